#include "weather/choosereport.h"

#include "aviation/metar.h"
#include "aviation/position.h"
#include "aviation/synop.h"
#include "weather/weatherwrapper.h"

ChosenReport ChooseReport(const ReportPair& reports, const ReportLimits& limits)
{
    const bool nearer = reports.synopUsable && reports.metarDistance > reports.synopDistance &&
                        reports.metarDistance > limits.nearerSynopBeyond;
    const bool metarOld = reports.synopUsable && limits.oldMetarGivesWay && !reports.metarCurrent;
    // A METAR far away loses to a SYNOP close by, even one whose decode fell short.
    const bool farAgainstNear = reports.metarDistance > limits.farMetar && reports.synopDistance < limits.nearSynop;
    return nearer || metarOld || farAgainstNear ? ChosenReport::Synop : ChosenReport::Metar;
}

ReportLimits ReportLimits::AtPlace()
{
    ReportLimits limits;
    limits.nearerSynopBeyond = 10;
    limits.farMetar = 100;
    limits.nearSynop = 50;
    limits.oldMetarGivesWay = true;
    return limits;
}

ReportLimits ReportLimits::ModelPoint()
{
    ReportLimits limits;
    limits.farMetar = 20;
    limits.nearSynop = 20;
    return limits;
}

ReportLimits ReportLimits::OldMetarOnly()
{
    ReportLimits limits;
    limits.oldMetarGivesWay = true;
    return limits;
}

ReportLimits ReportLimits::WindlessMetar()
{
    ReportLimits limits;
    // The METAR without wind stands at distance kNoReport, any other at 0.
    limits.farMetar = 0;
    limits.nearSynop = 50;
    return limits;
}

bool UseReportAt(const aviation::Position& place, aviation::weather::Metar& metar,
                 const aviation::weather::Synop& synop)
{
    const bool synopPlaced = synop.GetLatitude() != 0.0 || synop.GetLongitude() != 0.0;
    if (!synopPlaced) {
        return false;
    }
    aviation::weather::Synop decoded = synop;
    if (!decoded.IsDecoded()) {
        decoded.Decode();
    }
    const bool metarPlaced = metar.GetLatitude() != 0.0 || metar.GetLongitude() != 0.0;
    ReportPair reports;
    reports.metarDistance = metarPlaced ? aviation::Position::Distance(metar, place) : ReportPair::kNoReport;
    // By the whole observation date: a METAR of the previous evening is old after midnight too.
    reports.metarCurrent = metarPlaced && WeatherWrapper::IsFresh(metar.GetTimeText());
    reports.synopDistance = aviation::Position::Distance(decoded, place);
    reports.synopUsable = decoded.IsDecoded();
    if (ChooseReport(reports, ReportLimits::AtPlace()) != ChosenReport::Synop) {
        return false;
    }
    decoded.ToMetar(metar);
    return true;
}

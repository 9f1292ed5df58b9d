#include "weather/choosereport.h"

ChosenReport ChooseReport(const ReportPair& reports, const ReportLimits& limits)
{
    const bool nearer = reports.synopUsable && reports.metarDistance > reports.synopDistance &&
                        reports.metarDistance > limits.nearerSynopBeyond;
    const bool metarOld = reports.synopUsable && limits.oldMetarGivesWay && !reports.metarCurrent;
    // A METAR far away loses to a SYNOP close by, even one whose decode fell short.
    const bool farAgainstNear =
        reports.metarDistance > limits.farMetar && reports.synopDistance < limits.nearSynop;
    return nearer || metarOld || farAgainstNear ? ChosenReport::Synop : ChosenReport::Metar;
}

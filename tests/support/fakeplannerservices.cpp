#include "support/fakeplannerservices.h"

#include <QSignalSpy>

#include "services/settings.h"
#include "support/programsettings.h"
#include "weather/weatherwrapper.h"

namespace testsupport {

FakePlannerServices::FakePlannerServices() : settings(ProgramSettings())
{
}

FakePlannerServices::~FakePlannerServices() = default;

bool FakePlannerServices::GetAirport(const QString& ident, aviation::weather::Station& out)
{
    for (const aviation::weather::Station& station : stations) {
        if (station.GetICAO() == ident.toStdWString()) {
            out = station;
            return true;
        }
    }
    return false;
}

int FakePlannerServices::GetWeatherAtPosition(const aviation::Position& position, aviation::weather::Metar& metar,
                                              aviation::weather::Synop& synop, aviation::weather::Grib& grib)
{
    weatherAsked.append(position);
    return weather ? weather(position, metar, synop, grib) : 1;
}

void FakePlannerServices::AnswerFrom(WeatherWrapper& stores)
{
    weather = [&stores](const aviation::Position& position, aviation::weather::Metar& metar,
                        aviation::weather::Synop& synop, aviation::weather::Grib& grib) {
        return stores.GetReports(position, metar, synop, grib).metar ? 0 : 1;
    };
}

aviation::weather::Station FakePlannerServices::Station(const QString& ident, double lat, double lon, int elevation)
{
    return aviation::weather::Station(ident.toStdWString(), (ident + QStringLiteral(" STATION")).toStdWString(),
                                      L"Testland", elevation, aviation::Position(lat, lon));
}

QStringList Idents(const QVector<QWaypoint>& points)
{
    QStringList idents;
    for (const QWaypoint& point : points) {
        idents << point.ident.trimmed();
    }
    return idents;
}

QStringList Idents(const QList<QWaypoint>& points)
{
    return Idents(points.toVector());
}

bool WaitForJob(const FlightplanWorker& worker)
{
    if (!worker.JobRunning()) {
        return true;
    }
    QSignalSpy ended(&worker, &FlightplanWorker::sigJobEnded);
    return ended.wait(10000);
}

QStringList LogLines(const QSignalSpy& spy)
{
    QStringList lines;
    for (const QList<QVariant>& line : spy) {
        lines << QStringLiteral("%1 %2").arg(line.at(1).toInt()).arg(line.at(0).toString());
    }
    return lines;
}

CalculatedPlans::CalculatedPlans(FlightplanWorker& worker)
{
    m_connection = QObject::connect(&worker, &FlightplanWorker::sigFlightplanCalculated,
                                    [this](const QFlightplan& plan) { append(plan); });
}

CalculatedPlans::~CalculatedPlans()
{
    QObject::disconnect(m_connection);
}

PlannerSampleRig::PlannerSampleRig()
{
    FillPlannerSample(navdata);
    services.navdata = &navdata;
}

} // namespace testsupport

/*
 * Stands in for the services the planner engine is given, with every answer set from test code:
 * airports from a station list, weather from a replaceable function, settings read in a temporary
 * home. AnswerFrom and SameWeatherEverywhere build the weather function and, for AnswerFrom, the
 * version function too. Every position asked for is logged before an answer is tried. The free
 * helpers around it turn the engine's results into comparable strings and wait for its jobs.
 * PlannerSampleRig wires sample navdata, these services, a worker and a plan collector together.
 */
#include "support/fakeplannerservices.h"

#include <QSignalSpy>
#include <QStringList>

#include "aviation/grib.h"
#include "aviation/metar.h"

#include "services/settings.h"
#include "support/programsettings.h"
#include "weather/weatherwrapper.h"

namespace testsupport {

// Members are built in declaration order, so the temporary home exists before ProgramSettings runs
// and the settings are read there.
FakePlannerServices::FakePlannerServices() : settings(ProgramSettings())
{
}

FakePlannerServices::~FakePlannerServices() = default;

bool FakePlannerServices::GetAirport(const QString& ident, aviation::weather::Station& out)
{
    for (const aviation::weather::Station& station : stations) {
        // An exact, case-sensitive match against the wide ICAO; the first station that matches
        // wins and out is left untouched when none does.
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
    // Recorded before answering, so positions show up even when no weather function is set.
    weatherAsked.append(position);
    // Without a weather function the result is 1, the same value AnswerFrom's function gives when
    // the stores have no METAR.
    return weather ? weather(position, metar, synop, grib) : 1;
}

void FakePlannerServices::AnswerFrom(WeatherWrapper& stores)
{
    // Both functions capture the facade by reference and keep only its address.
    weather = [&stores](const aviation::Position& position, aviation::weather::Metar& metar,
                        aviation::weather::Synop& synop, aviation::weather::Grib& grib) {
        // 0 when the stores give back a METAR for the position, 1 otherwise; the synop and grib
        // are filled by the same GetReports call.
        return stores.GetReports(position, metar, synop, grib).metar ? 0 : 1;
    };
    version = [&stores] { return stores.ReportsVersion(); };
}

FakePlannerServices::WeatherAnswer FakePlannerServices::SameWeatherEverywhere(const QString& wind,
                                                                            const QString& surfaceWind)
{
    // A report of the planner's route fixtures: header, surface, fourteen levels, the maximum wind
    // and the tropopause, each level's wind the third group; then the clouds.
    QStringList groups =
        QStringLiteral("GRIB 13120 12000 99500 10086 99012 08224 24012 0000111 07420 24012 9200762 03237 24018 "
                       "8501457 01355 24524 7003012 11557 24530 6004206 19159 25036 5005574 28160 25542 4007185 "
                       "38562 25548 3009164 51564 26054 2510363 56566 26060 2011784 56567 26566 1513608 56569 "
                       "27072 1016180 56571 27078 7711200 55300 27092 8811500 57100 27052 L3000 M5000 H2000")
            .split(QLatin1Char(' '));
    // Starts at index 7 and steps by three. The bound i + 3 < size leaves the last three groups as
    // they are.
    for (int i = 7; i + 3 < groups.size(); i += 3) {
        groups[i] = wind;
    }
    const std::wstring upperAir = groups.join(QLatin1Char(' ')).toStdWString();
    // An empty surfaceWind falls back to the upper wind, and "KT" follows it, so "27020" becomes
    // "27020KT".
    const std::wstring report = (QStringLiteral("EDDF 131150Z ") + (surfaceWind.isEmpty() ? wind : surfaceWind) +
                                 QStringLiteral("KT 9999 08/04 Q1012"))
                                    .toStdWString();
    // The lambda holds its own copies of both strings. It ignores the position and the synop,
    // rebuilds and decodes the METAR on every call, and always returns 0.
    return [upperAir, report](const aviation::Position&, aviation::weather::Metar& metar, aviation::weather::Synop&,
                              aviation::weather::Grib& grib) {
        metar = aviation::weather::Metar(report);
        metar.Decode();
        grib = aviation::weather::Grib(upperAir, true);
        return 0;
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
        // Trimmed so that padded idents compare equal to plain strings.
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
    // The spy first: a job that ends between the look and the spy would otherwise be waited for in vain.
    QSignalSpy ended(&worker, &FlightplanWorker::sigJobEnded);
    if (!worker.JobRunning()) {
        return true;
    }
    // Waits at most 60 s and returns false if the signal has not come by then.
    return ended.wait(60000);
}

QStringList LogLines(const QSignalSpy& spy)
{
    QStringList lines;
    for (const QList<QVariant>& line : spy) {
        // Argument 1 is the level and argument 0 the text, so a level 2 line "done" reads "2
        // done".
        lines << QStringLiteral("%1 %2").arg(line.at(1).toInt()).arg(line.at(0).toString());
    }
    return lines;
}

CalculatedPlans::CalculatedPlans(FlightplanWorker& worker)
{
    // The lambda keeps this, which is why copying is deleted and the destructor disconnects before
    // the list goes.
    m_connection = QObject::connect(&worker, &FlightplanWorker::sigFlightplanCalculated,
                                    [this](const QFlightplan& plan) { append(plan); });
}

CalculatedPlans::~CalculatedPlans()
{
    QObject::disconnect(m_connection);
}

PlannerSampleRig::PlannerSampleRig()
{
    // The sample is filled before the services point at it. The worker member is already built by
    // the time this body runs.
    FillPlannerSample(navdata);
    services.navdata = &navdata;
}

} // namespace testsupport

#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <memory>
#include <vector>

#include "aviation/position.h"
#include "aviation/station.h"
#include "flightplanner/flightplanworker.h"
#include "flightplanner/plannerservices.h"
#include "navdata/qflightplan.h"
#include "support/memorynavdata.h"
#include "support/temporaryhome.h"

class QSignalSpy;
class WeatherWrapper;

namespace testsupport {

// The program around the planner engine for tests: no navigation source until one is set, the
// weather-station airports as given, the settings of "nimbrava.ini" in a temporary home and weather
// answered by a function (no METAR by default).
class FakePlannerServices : public PlannerServices
{
public:
    using WeatherAnswer = std::function<int(const aviation::Position&, aviation::weather::Metar&,
                                            aviation::weather::Synop&, aviation::weather::Grib&)>;

    FakePlannerServices();
    ~FakePlannerServices() override;

    NavdataBase* GetNavdata() const override { return navdata; }
    std::vector<aviation::weather::Station> GetAirports() override { return stations; }
    bool GetAirport(const QString& ident, aviation::weather::Station& out) override;
    int GetWeatherAtPosition(const aviation::Position& position, aviation::weather::Metar& metar,
                             aviation::weather::Synop& synop, aviation::weather::Grib& grib) override;
    Settings* GetSettings() const override { return settings.get(); }
    quint64 WeatherVersion() const override { return version ? version() : 0; }
    QString WhyNoUpperAir() const override { return whyNoUpperAir; }

    // Answers the weather from the stores of a real facade, as the controller does when nothing is
    // left to download, and their version; the facade outlives the services.
    void AnswerFrom(WeatherWrapper& stores);

    // The same weather at every place: a METAR with the surface wind (direction and knots,
    // "27020"; the upper wind when none is given) and an upper-air report with the upper wind on
    // every level.
    static WeatherAnswer SameWeatherEverywhere(const QString& wind, const QString& surfaceWind = QString());

    // A weather-station airport as the weather facade holds it.
    static aviation::weather::Station Station(const QString& ident, double lat, double lon, int elevation = 0);

    // Not owned.
    NavdataBase* navdata = nullptr;
    std::vector<aviation::weather::Station> stations;
    WeatherAnswer weather;
    // The weather's version; 0 without.
    std::function<quint64()> version;
    // Why a place with weather has no upper air; empty: the services cannot tell.
    QString whyNoUpperAir;
    // Every position the weather was asked for, in order.
    QList<aviation::Position> weatherAsked;
    TemporaryHome home;
    std::unique_ptr<Settings> settings;
};

// Every plan an engine hands back from a finished calculation, in order; it listens from its
// construction to its end.
class CalculatedPlans : public QList<QFlightplan>
{
public:
    explicit CalculatedPlans(FlightplanWorker& worker);
    ~CalculatedPlans();
    CalculatedPlans(const CalculatedPlans&) = delete;
    CalculatedPlans& operator=(const CalculatedPlans&) = delete;

private:
    QMetaObject::Connection m_connection;
};

// An engine over the planner's sample data (FillPlannerSample), with the fake services around it.
struct PlannerSampleRig
{
    PlannerSampleRig();

    FakePlannerServices services;
    MemoryNavdata navdata;
    FlightplanWorker worker{&services, nullptr};
    CalculatedPlans calculatedPlans{worker};
};

// The idents of the points, trimmed, in order.
QStringList Idents(const QVector<QWaypoint>& points);
QStringList Idents(const QList<QWaypoint>& points);
// The engine's log caught by a spy on sigDebugString, as "level text" lines in order.
QStringList LogLines(const QSignalSpy& spy);
// Waits until the engine's running job (a calculation, a route lookup) has ended; true at once
// without one, false when it does not end.
bool WaitForJob(const FlightplanWorker& worker);

} // namespace testsupport

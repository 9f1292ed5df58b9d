// The flown plan: the weather at every point and per leg the wind-corrected heading, ground speed,
// time and fuel at the aircraft's cruise speed; and the weather the planner map shows on a route.

#include "flightplanner/flightplanworker.h"

#include <QHash>
#include <QScopedValueRollback>
#include <QThread>

#include <algorithm>
#include <cmath>

#include "aviation/grib.h"
#include "aviation/metar.h"
#include "aviation/position.h"
#include "aviation/synop.h"
#include "flightplanner/plannerservices.h"
#include "navdata/qwaypoint.h"

namespace {

constexpr std::uint8_t kSourceMetar = 1;
constexpr std::uint8_t kSourceUpperAir = 3;
// The wind speed of a point without a report: no barb, no wind in the table and the log.
constexpr std::int16_t kNoWind = -1;

QString NoWeatherLine()
{
    return QStringLiteral("Please first download the weather");
}

QString Raw(const aviation::weather::WeatherBase& report)
{
    return QString::fromStdWString(report.GetRawText());
}

aviation::Position PositionOf(const QWaypoint& point)
{
    return aviation::Position(point.lat, point.lon);
}

// The stored wind: direction and speed truncated toward zero.
void SetWind(QWaypoint& point, const aviation::weather::Wind& wind)
{
    point.windDirection = static_cast<std::int16_t>(wind.GetDirection());
    point.windSpeed = static_cast<std::int16_t>(wind.GetSpeed());
}

} // namespace

QString FlightplanWorker::ProfileName(const aviation::structs::Aircraft& aircraft)
{
    QString name = QString::fromStdWString(aircraft.manufacturer) + QLatin1Char(' ') +
                   QString::fromStdWString(aircraft.atcType);
    name.remove(QLatin1Char('"'));
    return name.trimmed();
}

namespace {

// A point's place, kind and altitude: a point of the kept plan with the same key had the same
// weather looked up for it.
struct PlacedPoint
{
    QString ident;
    WaypointKind type;
    double lat;
    double lon;
    int elevation;

    explicit PlacedPoint(const QWaypoint& point)
        : ident(point.ident), type(point.type), lat(point.lat), lon(point.lon), elevation(point.elevation)
    {
    }
    bool operator==(const PlacedPoint& other) const
    {
        return lat == other.lat && lon == other.lon && elevation == other.elevation && type == other.type &&
               ident == other.ident;
    }
};

uint qHash(const PlacedPoint& point, uint seed = 0)
{
    return ::qHash(point.lat, seed) ^ (::qHash(point.lon, seed) * 31U) ^ ::qHash(point.ident, seed) ^
           uint(point.elevation) ^ (uint(KindValue(point.type)) << 24);
}

// "FL350" for 35,000 ft.
QString Level(int feet)
{
    return QStringLiteral("FL%1").arg(std::max(feet, 0) / 100, 3, 10, QLatin1Char('0'));
}

// How the lines of a calculation name the aircraft profile, at the start of a sentence or within.
QString ProfileText(const aviation::structs::Aircraft& aircraft, bool sentenceStart)
{
    const QString name = FlightplanWorker::ProfileName(aircraft);
    if (name.isEmpty()) {
        return sentenceStart ? QStringLiteral("The aircraft profile") : QStringLiteral("the aircraft profile");
    }
    return (sentenceStart ? QStringLiteral("Profile \"%1\"") : QStringLiteral("profile \"%1\"")).arg(name);
}

} // namespace

bool FlightplanWorker::CheckCruiseLevel(QFlightplan& plan, int departureElevation)
{
    // A maximum altitude of 0 is none set.
    if (aircraft.maxAltitude > 0 && plan.cruisingAltitude > aircraft.maxAltitude) {
        const int capped = aircraft.cruiseAltitude > 0 && aircraft.cruiseAltitude <= aircraft.maxAltitude
                               ? aircraft.cruiseAltitude
                               : aircraft.maxAltitude;
        OnDebugString(QStringLiteral("(Flightplanworker) - %1 lies above the maximum altitude %2 of %3: the plan "
                                     "flies %4")
                          .arg(Level(plan.cruisingAltitude), Level(aircraft.maxAltitude),
                               ProfileText(aircraft, false), Level(capped)),
                      2);
        plan.cruisingAltitude = capped;
    }
    // Only the points between the airports fly the cruise level.
    if (plan.waypoints.size() <= 2 || (plan.cruisingAltitude > 0 && plan.cruisingAltitude >= departureElevation)) {
        return true;
    }
    // A level typed below the field is named as it is: "no level" would contradict the altitude box.
    const QString missing = plan.cruisingAltitude > 0
                                ? QStringLiteral("Cruise level %1 lies below the departure's field elevation of %2 ft")
                                      .arg(Level(plan.cruisingAltitude))
                                      .arg(departureElevation)
                                : QStringLiteral("No cruise level set");
    if (aircraft.cruiseAltitude > 0 && aircraft.cruiseAltitude >= departureElevation) {
        OnDebugString(QStringLiteral("(Flightplanworker) - %1: the plan flies the cruise level %2 of the aircraft "
                                     "profile")
                          .arg(missing, Level(aircraft.cruiseAltitude)),
                      2);
        plan.cruisingAltitude = aircraft.cruiseAltitude;
        return true;
    }
    const QString why = plan.cruisingAltitude > 0
                            ? QStringLiteral("(Flightplanworker) - %1. Please enter a cruise level above it and "
                                             "calculate again")
                                  .arg(missing)
                            : QStringLiteral("(Flightplanworker) - %1: the points between the airports would lie "
                                             "below the departure's field elevation of %2 ft. Please enter the "
                                             "cruise level and calculate again")
                                  .arg(missing)
                                  .arg(departureElevation);
    OnDebugString(why, 3);
    QFlightplan shown = plan;
    ClearCalculation(shown.waypoints);
    emit sigFlightplanNotCalculated(shown, why);
    return false;
}

void FlightplanWorker::ClearCalculation(QVector<QWaypoint>& points)
{
    for (QWaypoint& point : points) {
        point.legCourse = -1.0f;
        point.legDistance = -1.0f;
        point.tas = -1;
        point.groundSpeed = -1;
        point.heading = -1;
        point.legMinutes = -1;
        point.fuel = -1;
        // The weather belongs to the calculation too: none is shown for a point it did not reach.
        point.weatherSource = 0;
        point.windSpeed = kNoWind;
        point.metarText.clear();
        point.reportText.clear();
        point.upperAirText.clear();
    }
}

bool FlightplanWorker::Calculate(QFlightplan& plan, Reuse reuse)
{
    if (WeatherRunRefused()) {
        return false;
    }
    const QScopedValueRollback<bool> running(m_weatherRunning, true);
    if (plan.waypoints.isEmpty()) {
        return false;
    }
    QVector<QWaypoint> points;
    QVector<int> lookUp;
    QVector<int> keptAt;
    if (!PrepareCalculation(plan, reuse, points, lookUp, keptAt)) {
        return false;
    }
    AttachWeather(points, lookUp);
    FinishCalculation(plan, points, keptAt);
    return true;
}

bool FlightplanWorker::PrepareCalculation(QFlightplan& plan, Reuse reuse, QVector<QWaypoint>& points,
                                          QVector<int>& lookUp, QVector<int>& keptAt)
{
    points = plan.waypoints;
    // The departure's field elevation is where the points between the airports must lie above.
    SetAltitudes(points, plan.cruisingAltitude);
    if (!CheckCruiseLevel(plan, points.first().elevation)) {
        return false;
    }
    // The altitudes this calculation flies come first: the winds and temperatures are read there,
    // so that the same plan calculated again gives the same result.
    for (int i = 1; i + 1 < points.size(); ++i) {
        points[i].elevation = plan.cruisingAltitude;
    }

    QHash<PlacedPoint, int> kept;
    if (reuse == Reuse::UnchangedPoints) {
        kept.reserve(flightplan.waypoints.size());
        for (int i = 0; i < flightplan.waypoints.size(); ++i) {
            // A point the kept calculation found no report for is looked up again.
            if (flightplan.waypoints.at(i).weatherSource != 0) {
                kept.insert(PlacedPoint(flightplan.waypoints.at(i)), i);
            }
        }
    }
    lookUp.clear();
    keptAt.fill(-1, points.size());
    for (int i = 0; i < points.size(); ++i) {
        const auto found = kept.isEmpty() ? kept.constEnd() : kept.constFind(PlacedPoint(points.at(i)));
        if (found == kept.constEnd()) {
            lookUp.append(i);
            continue;
        }
        keptAt[i] = found.value();
        const QWaypoint& was = flightplan.waypoints.at(found.value());
        QWaypoint& point = points[i];
        point.upperAirText = was.upperAirText;
        point.metarText = was.metarText;
        point.reportText = was.reportText;
        point.weatherSource = was.weatherSource;
        point.temperature = was.temperature;
        point.dewPoint = was.dewPoint;
        point.windDirection = was.windDirection;
        point.windSpeed = was.windSpeed;
    }
    return true;
}

void FlightplanWorker::FinishCalculation(QFlightplan& plan, QVector<QWaypoint>& points, const QVector<int>& keptAt)
{
    CalculateLegs(points, keptAt);
    emit sigProgressBar(0, 0, QString());
    plan.waypoints = points;
    flightplan = plan;
    m_keptCruiseSpeed = aircraft.cruiseSpeed;
    m_keptFuelFlow = aircraft.fuelFlow;
    emit sigFlightplanCalculated(plan);
}

bool FlightplanWorker::StartCalculation(QFlightplan plan, Reuse reuse)
{
    if (WeatherRunRefused() || plan.waypoints.isEmpty()) {
        return false;
    }
    QVector<QWaypoint> points;
    QVector<int> lookUp;
    QVector<int> keptAt;
    if (!PrepareCalculation(plan, reuse, points, lookUp, keptAt)) {
        return false;
    }
    std::shared_ptr<std::atomic_bool> cancel;
    const quint64 job = BeginJob(cancel);
    RunOnJobThread([this, job, cancel, plan, points, lookUp, keptAt]() mutable {
        if (!AttachWeather(points, lookUp, cancel.get())) {
            return;
        }
        // The kept plan stays as it is until this job hands its own out: no other runs meanwhile.
        Deliver(job, [this, plan, points, keptAt]() mutable {
            // Handed out while the job still counts as running, as Calculate does.
            FinishCalculation(plan, points, keptAt);
            EndJob();
            emit sigJobEnded(true);
        });
    });
    return true;
}

bool FlightplanWorker::StartRouteWinds(QList<QWaypoint> waypoints)
{
    if (WeatherRunRefused()) {
        return false;
    }
    ClearWinds(waypoints);
    StartRouteJob(std::move(waypoints), &FlightplanWorker::FillWind, &FlightplanWorker::sigRouteWinds);
    return true;
}

bool FlightplanWorker::StartRouteMetars(QList<QWaypoint> waypoints)
{
    if (WeatherRunRefused()) {
        return false;
    }
    StartRouteJob(std::move(waypoints), &FlightplanWorker::FillMetar, &FlightplanWorker::sigRouteMetars);
    return true;
}

void FlightplanWorker::StartRouteJob(QList<QWaypoint> waypoints, RouteWeatherFill fill, RouteSignal done)
{
    std::shared_ptr<std::atomic_bool> cancel;
    const quint64 job = BeginJob(cancel);
    RunOnJobThread([this, job, cancel, waypoints, fill, done]() mutable {
        const bool looked = LookUpRoute(waypoints, fill, cancel.get());
        if (cancel->load()) {
            return;
        }
        Deliver(job, [this, waypoints, looked, done] {
            EndJob();
            emit(this->*done)(waypoints, looked);
            emit sigJobEnded(true);
        });
    });
}

quint64 FlightplanWorker::BeginJob(std::shared_ptr<std::atomic_bool>& cancel)
{
    cancel = std::make_shared<std::atomic_bool>(false);
    m_jobCancel = cancel;
    m_weatherRunning = true;
    m_runningJob = ++m_jobSerial;
    return m_runningJob;
}

void FlightplanWorker::EndJob()
{
    m_runningJob = 0;
    m_weatherRunning = false;
    emit sigProgressBar(0, 0, QString());
}

void FlightplanWorker::RunOnJobThread(std::function<void()> work)
{
    if (!m_jobThread) {
        m_jobThread = new QThread(this);
        m_jobThread->setObjectName(QStringLiteral("planner jobs"));
        m_jobContext = new QObject;
        m_jobContext->moveToThread(m_jobThread);
        m_jobThread->start();
    }
    // One job after the other: one cancelled but still in a lookup finishes before the next starts.
    QMetaObject::invokeMethod(m_jobContext, std::move(work), Qt::QueuedConnection);
}

void FlightplanWorker::Deliver(quint64 job, std::function<void()> finish)
{
    // Posted to the engine; dropped with it when the engine is gone.
    QMetaObject::invokeMethod(
        this,
        [this, job, finish = std::move(finish)] {
            if (job == m_runningJob) {
                finish();
            }
        },
        Qt::QueuedConnection);
}

void FlightplanWorker::CancelJob()
{
    if (m_runningJob == 0) {
        return;
    }
    m_jobCancel->store(true);
    // A lookup waiting for its download ends now, so the next job does not wait behind it.
    if (m_jobThread)
        m_services->CancelWeatherLookups(m_jobThread);
    EndJob();
    OnDebugString(QStringLiteral("(Flightplanworker) - Cancelled: the plan and its totals stay as they were"), 1);
    emit sigJobEnded(false);
}

void FlightplanWorker::SetAltitudes(QVector<QWaypoint>& points, int cruisingAltitude)
{
    for (int i = 1; i + 1 < points.size(); ++i) {
        points[i].elevation = cruisingAltitude;
    }
    // A first or last point that is no airport lies at 0 ft.
    points.first().elevation = FindAirport(points.first().ident).elevation;
    points.last().elevation = FindAirport(points.last().ident).elevation;
}

bool FlightplanWorker::AttachWeather(QVector<QWaypoint>& points, const QVector<int>& indexes,
                                     const std::atomic_bool* cancel)
{
    for (int n = 0; n < indexes.size(); ++n) {
        if (cancel && cancel->load()) {
            return false;
        }
        QWaypoint& point = points[indexes.at(n)];
        // A job shows how far its lookups got; Calculate's bar counts the legs alone.
        if (cancel) {
            EmitProgress(n + 1, indexes.size(), QStringLiteral("Weather at waypoint: ") + point.ident);
        }
        // Reports of the point's own: a point no report answers for shows none, never those of the
        // point before.
        aviation::weather::Metar metar;
        aviation::weather::Synop synop;
        aviation::weather::Grib grib;
        if (m_services->GetWeatherAtPosition(PositionOf(point), metar, synop, grib) == 1) {
            OnDebugString(NoWeatherLine(), 2);
        }
        point.upperAirText = Raw(grib);
        point.metarText = Raw(metar);
        if (point.type == WaypointKind::Airport) {
            point.reportText = point.metarText;
            point.weatherSource = kSourceMetar;
            point.temperature = static_cast<std::int16_t>(metar.GetTemperature());
            point.dewPoint = static_cast<std::int16_t>(metar.GetDewPoint());
            SetWind(point, metar.GetWind());
            if (point.metarText.isEmpty()) {
                point.windSpeed = kNoWind;
            }
        } else {
            point.reportText = point.upperAirText;
            point.weatherSource = kSourceUpperAir;
            const aviation::weather::GribLayer layer = grib.GetLayer(point.elevation);
            point.temperature = layer.GetTemperature();
            point.dewPoint = layer.GetDewPoint();
            SetWind(point, layer.GetWind());
            if (grib.GetLayerCount() == 0) {
                point.windSpeed = kNoWind;
            }
        }
    }
    return true;
}

void FlightplanWorker::CalculateLegs(QVector<QWaypoint>& points, const QVector<int>& keptAt)
{
    const int legs = points.size() - 1;
    const int tas = aircraft.cruiseSpeed;
    // A profile without fuel flow (the key missing, or 0) gives no fuel: never 0 per leg.
    const bool fuelFlowSet = aircraft.fuelFlow > 0.0f;
    const double fuelFlow = aircraft.fuelFlow;
    if (legs > 0 && !fuelFlowSet) {
        OnDebugString(QStringLiteral("(Flightplanworker) - %1 has no fuel flow set (Fuel/FuelFlow): the fuel is not "
                                     "calculated")
                          .arg(ProfileText(aircraft, true)),
                      2);
    }
    // A leg between two points that follow each other unchanged in the kept plan, flown by the same
    // aircraft, has the values it had there.
    const bool sameAircraft = m_keptCruiseSpeed == aircraft.cruiseSpeed && m_keptFuelFlow == aircraft.fuelFlow;
    for (int i = 0; i < legs; ++i) {
        const int was = sameAircraft && i + 1 < keptAt.size() ? keptAt.at(i) : -1;
        const int wasTo = was >= 0 ? keptAt.at(i + 1) : -1;
        // Legs that could not be flown are calculated again, so that their line is logged again.
        if (was >= 0 && wasTo == was + 1 && flightplan.waypoints.at(wasTo).groundSpeed > 0) {
            const QWaypoint& leg = flightplan.waypoints.at(wasTo);
            QWaypoint& to = points[i + 1];
            to.legCourse = leg.legCourse;
            to.legDistance = leg.legDistance;
            to.tas = leg.tas;
            to.heading = leg.heading;
            to.groundSpeed = leg.groundSpeed;
            to.legMinutes = leg.legMinutes;
            to.fuel = leg.fuel;
            if (i == 0) {
                QWaypoint& first = points[0];
                first.legCourse = -1.0f;
                first.legDistance = -1.0f;
                first.tas = -1;
                first.groundSpeed = -1;
                first.heading = -1;
            }
            continue;
        }
        QWaypoint from = points.at(i);
        QWaypoint to = points.at(i + 1);
        emit sigProgressBar(i + 1, legs, QStringLiteral("Calculate waypoint: ") + points.at(i).ident);
        const double course = m_course(from, to);
        const double distance = m_distance(from, to);

        // The wind where the leg begins.
        QString failure;
        // A point without weather is flown in calm air.
        if (!from.CalcWindCorrection(course, tas, from.windDirection, std::max<int>(from.windSpeed, 0))) {
            failure = tas < 1 ? QStringLiteral("the aircraft has no cruise speed")
                              : QStringLiteral("the cross wind is stronger than the cruise speed");
        } else if (from.groundSpeed <= 0) {
            failure = QStringLiteral("no ground speed against the head wind");
        }

        if (i == 0) {
            // The first point ends no leg.
            QWaypoint first = from;
            first.legCourse = -1.0f;
            first.legDistance = -1.0f;
            first.tas = -1;
            first.groundSpeed = -1;
            first.heading = -1;
            points[0] = first;
        }

        to.legCourse = static_cast<float>(course);
        to.legDistance = static_cast<float>(distance);
        if (failure.isEmpty()) {
            const double groundSpeed = from.groundSpeed;
            to.tas = tas;
            to.heading = from.heading;
            to.groundSpeed = from.groundSpeed;
            to.legMinutes = static_cast<int>(std::ceil(distance / groundSpeed * 60.0));
            to.fuel = fuelFlowSet ? static_cast<int>(std::ceil(fuelFlow * (distance / groundSpeed))) : -1;
        } else {
            // Never the values of the leg before: they belong to another course and wind. A leg
            // that cannot be flown shows no speed either.
            to.tas = -1;
            to.heading = -1;
            to.groundSpeed = -1;
            to.legMinutes = -1;
            to.fuel = -1;
            OnDebugString(QStringLiteral("(Flightplanworker) - Leg %1 - %2 not calculated: %3")
                              .arg(from.ident, to.ident, failure),
                          2);
        }
        points[i + 1] = to;
    }
}

bool FlightplanWorker::WeatherRunRefused()
{
    if (!m_weatherRunning) {
        return false;
    }
    // The lookup's upper-air download spins a nested event loop: a click in it must not start
    // another pass over a plan the running one is filling.
    OnDebugString(QStringLiteral("(Flightplanworker) - Calculation already under way, not started again"), 2);
    return true;
}

bool FlightplanWorker::RouteWeather(QList<QWaypoint>& waypoints, const RouteWeatherFill& fill)
{
    if (WeatherRunRefused()) {
        return false;
    }
    const QScopedValueRollback<bool> running(m_weatherRunning, true);
    return LookUpRoute(waypoints, fill, nullptr);
}

bool FlightplanWorker::LookUpRoute(QList<QWaypoint>& waypoints, const RouteWeatherFill& fill,
                                   const std::atomic_bool* cancel)
{
    for (QWaypoint& point : waypoints) {
        if (cancel && cancel->load()) {
            return false;
        }
        aviation::weather::Metar metar;
        aviation::weather::Synop synop;
        aviation::weather::Grib grib;
        if (m_services->GetWeatherAtPosition(PositionOf(point), metar, synop, grib) == 1) {
            OnDebugString(NoWeatherLine(), 2);
            return false;
        }
        fill(point, metar, grib);
    }
    return true;
}

void FlightplanWorker::FillMetar(QWaypoint& point, aviation::weather::Metar& metar, aviation::weather::Grib&)
{
    point.reportText = Raw(metar);
    point.weatherSource = kSourceMetar;
}

bool FlightplanWorker::GetRouteMetars(QList<QWaypoint>& waypoints)
{
    return RouteWeather(waypoints, &FlightplanWorker::FillMetar);
}

void FlightplanWorker::ClearWinds(QList<QWaypoint>& waypoints)
{
    // A point without an upper-air report has no wind (-1), never a calm one.
    for (QWaypoint& point : waypoints) {
        point.windSpeed = kNoWind;
    }
}

void FlightplanWorker::FillWind(QWaypoint& point, aviation::weather::Metar&, aviation::weather::Grib& grib)
{
    const aviation::weather::GribLayer layer = grib.GetLayer(point.elevation);
    if (grib.GetLayerCount() > 0) {
        SetWind(point, layer.GetWind());
    }
}

bool FlightplanWorker::GetRouteWinds(QList<QWaypoint>& waypoints)
{
    ClearWinds(waypoints);
    return RouteWeather(waypoints, &FlightplanWorker::FillWind);
}

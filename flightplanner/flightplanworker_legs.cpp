// The flown plan: the weather at every point and per leg the wind-corrected heading, ground speed,
// time and fuel at the aircraft's cruise speed; and the weather the planner map shows on a route.

#include "flightplanner/flightplanworker.h"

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

bool FlightplanWorker::Calculate(QFlightplan& plan)
{
    if (WeatherRunRefused()) {
        return false;
    }
    const QScopedValueRollback<bool> running(m_weatherRunning, true);
    if (plan.waypoints.isEmpty()) {
        return false;
    }
    QVector<QWaypoint> points = PrepareCalculation(plan);
    AttachWeather(points);
    FinishCalculation(plan, points);
    return true;
}

QVector<QWaypoint> FlightplanWorker::PrepareCalculation(QFlightplan& plan)
{
    QVector<QWaypoint> points = plan.waypoints;
    // A profile without a maximum altitude (0) imposes its cruise altitude whenever it has one.
    if (aircraft.maxAltitude < plan.cruisingAltitude && aircraft.cruiseAltitude > 0) {
        plan.cruisingAltitude = aircraft.cruiseAltitude;
    }
    // The altitudes this calculation flies come first: the winds and temperatures are read there,
    // so that the same plan calculated again gives the same result.
    SetAltitudes(points, plan.cruisingAltitude);
    return points;
}

void FlightplanWorker::FinishCalculation(QFlightplan& plan, QVector<QWaypoint>& points)
{
    CalculateLegs(points);
    emit sigProgressBar(0, 0, QString());
    plan.waypoints = points;
    flightplan = plan;
    emit sigFlightplanCalculated(plan);
}

bool FlightplanWorker::StartCalculation(QFlightplan plan)
{
    if (WeatherRunRefused() || plan.waypoints.isEmpty()) {
        return false;
    }
    QVector<QWaypoint> points = PrepareCalculation(plan);
    std::shared_ptr<std::atomic_bool> cancel;
    const quint64 job = BeginJob(cancel);
    RunOnJobThread([this, job, cancel, plan, points]() mutable {
        if (!AttachWeather(points, cancel.get())) {
            return;
        }
        Deliver(job, [this, plan, points]() mutable {
            // Handed out while the job still counts as running, as Calculate does.
            FinishCalculation(plan, points);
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

bool FlightplanWorker::AttachWeather(QVector<QWaypoint>& points, const std::atomic_bool* cancel)
{
    // One set of reports for the whole pass: a point without a METAR keeps what the lookup left
    // of the point before.
    aviation::weather::Metar metar;
    aviation::weather::Synop synop;
    aviation::weather::Grib grib;
    for (int i = 0; i < points.size(); ++i) {
        if (cancel && cancel->load()) {
            return false;
        }
        QWaypoint& point = points[i];
        // A job shows how far its lookups got; Calculate's bar counts the legs alone.
        if (cancel) {
            EmitProgress(i + 1, points.size(), QStringLiteral("Weather at waypoint: ") + point.ident);
        }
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

void FlightplanWorker::CalculateLegs(QVector<QWaypoint>& points)
{
    const int legs = points.size() - 1;
    const int tas = aircraft.cruiseSpeed;
    const double fuelFlow = aircraft.fuelFlow;
    for (int i = 0; i < legs; ++i) {
        emit sigProgressBar(i + 1, legs, QStringLiteral("Calculate waypoint: ") + points.at(i).ident);
        QWaypoint from = points.at(i);
        QWaypoint to = points.at(i + 1);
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
        to.tas = tas;
        if (failure.isEmpty()) {
            const double groundSpeed = from.groundSpeed;
            to.heading = from.heading;
            to.groundSpeed = from.groundSpeed;
            to.legMinutes = static_cast<int>(std::ceil(distance / groundSpeed * 60.0));
            to.fuel = static_cast<int>(std::ceil(fuelFlow * (distance / groundSpeed)));
        } else {
            // Never the values of the leg before: they belong to another course and wind.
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

// The engine's jobs: a calculation or a route's winds or METARs, their weather looked up on the job
// thread and their results handed out on the engine's thread; the legs are the leg calculator's.

#include "flightplanner/flightplanworker.h"

#include <QScopedValueRollback>
#include <QThread>

#include "flightplanner/plannerservices.h"

namespace {

constexpr int kWindGridSide = 40;
constexpr double kWindGridStep = 0.5;

} // namespace

QString FlightplanWorker::ProfileName(const aviation::structs::Aircraft& aircraft)
{
    return LegCalculator::ProfileName(aircraft);
}

bool FlightplanWorker::CheckCruiseLevel(QFlightplan& plan, const Aircraft& aircraft)
{
    QString why;
    if (m_legs.CheckCruiseLevel(plan, aircraft, why)) {
        return true;
    }
    NotCalculated(plan, why);
    return false;
}

void FlightplanWorker::NotCalculated(const QFlightplan& plan, const QString& why)
{
    QFlightplan shown = plan;
    ClearCalculation(shown.waypoints);
    emit sigFlightplanNotCalculated(shown, why);
}

void FlightplanWorker::ClearCalculation(QVector<QWaypoint>& points)
{
    LegCalculator::ClearCalculation(points);
}

bool FlightplanWorker::Calculate(QFlightplan& plan, const Aircraft& aircraft, Reuse reuse)
{
    if (WeatherRunRefused()) {
        return false;
    }
    const QScopedValueRollback<bool> running(m_weatherRunning, true);
    if (plan.waypoints.isEmpty()) {
        return false;
    }
    LegCalculator::Prepared prepared;
    if (!PrepareCalculation(plan, aircraft, reuse, prepared)) {
        return false;
    }
    m_legs.AttachWeather(prepared);
    FinishCalculation(plan, prepared, aircraft);
    return true;
}

bool FlightplanWorker::PrepareCalculation(QFlightplan& plan, const Aircraft& aircraft, Reuse reuse,
                                          LegCalculator::Prepared& prepared)
{
    QString why;
    if (m_legs.Prepare(plan, aircraft, reuse, KeptCalculation(), prepared, why)) {
        return true;
    }
    NotCalculated(plan, why);
    return false;
}

LegCalculator::Kept FlightplanWorker::KeptCalculation() const
{
    return {flightplan, m_keptCruiseSpeed, m_keptFuelFlow, m_keptWeatherVersion};
}

void FlightplanWorker::FinishCalculation(QFlightplan& plan, LegCalculator::Prepared& prepared,
                                         const Aircraft& aircraft)
{
    m_legs.Finish(plan, prepared, aircraft, KeptCalculation());
    HandOut(plan, prepared, aircraft);
}

void FlightplanWorker::HandOut(const QFlightplan& plan, const LegCalculator::Prepared& prepared,
                               const Aircraft& aircraft)
{
    flightplan = plan;
    m_keptCruiseSpeed = aircraft.cruiseSpeed;
    m_keptFuelFlow = aircraft.fuelFlow;
    m_keptWeatherVersion = prepared.weatherVersion;
    emit sigFlightplanCalculated(plan);
}

bool FlightplanWorker::StartCalculation(QFlightplan plan, const Aircraft& aircraft, Reuse reuse)
{
    if (WeatherRunRefused() || plan.waypoints.isEmpty()) {
        return false;
    }
    LegCalculator::Prepared prepared;
    if (!PrepareCalculation(plan, aircraft, reuse, prepared)) {
        return false;
    }
    std::shared_ptr<std::atomic_bool> cancel;
    const quint64 job = BeginJob(cancel);
    // The kept plan stays as it is until this job hands its own out: no other runs meanwhile.
    const LegCalculator::Kept kept = KeptCalculation();
    RunOnJobThread([this, job, cancel, plan, prepared, aircraft, kept]() mutable {
        if (!m_legs.AttachWeather(prepared, cancel.get()) || cancel->load()) {
            return;
        }
        // The legs are flown here too: hundreds of them held the window for a good part of a pass,
        // their progress a step each.
        m_legs.Finish(plan, prepared, aircraft, kept);
        Deliver(job, [this, plan, prepared, aircraft] {
            // Handed out while the job still counts as running, as Calculate does.
            HandOut(plan, prepared, aircraft);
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
    LegCalculator::ClearWinds(waypoints);
    StartRouteJob(std::move(waypoints), &LegCalculator::FillWind, &FlightplanWorker::sigRouteWinds);
    return true;
}

QList<QWaypoint> FlightplanWorker::WindGrid(double centreLatitude, double centreLongitude, int altitude)
{
    QList<QWaypoint> points;
    points.reserve(kWindGridSide * kWindGridSide);
    // Counted rows and columns: half-degree steps added up would gain or lose a row.
    for (int row = 0; row < kWindGridSide; ++row) {
        for (int column = 0; column < kWindGridSide; ++column) {
            QWaypoint point;
            point.lat = centreLatitude - 10.0 + row * kWindGridStep;
            point.lon = centreLongitude - 10.0 + column * kWindGridStep;
            point.elevation = altitude;
            // No wind until the weather gives one.
            point.windSpeed = -1;
            points.append(point);
        }
    }
    return points;
}

bool FlightplanWorker::StartRouteMetars(QList<QWaypoint> waypoints)
{
    if (WeatherRunRefused()) {
        return false;
    }
    StartRouteJob(std::move(waypoints), &LegCalculator::FillMetar, &FlightplanWorker::sigRouteMetars);
    return true;
}

void FlightplanWorker::StartRouteJob(QList<QWaypoint> waypoints, LegCalculator::RouteFill fill, RouteSignal done)
{
    std::shared_ptr<std::atomic_bool> cancel;
    const quint64 job = BeginJob(cancel);
    RunOnJobThread([this, job, cancel, waypoints, fill, done]() mutable {
        const bool looked = m_legs.LookUpRoute(waypoints, fill, cancel.get());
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

bool FlightplanWorker::RouteWeather(QList<QWaypoint>& waypoints, const LegCalculator::RouteFill& fill)
{
    if (WeatherRunRefused()) {
        return false;
    }
    const QScopedValueRollback<bool> running(m_weatherRunning, true);
    return m_legs.LookUpRoute(waypoints, fill, nullptr);
}

bool FlightplanWorker::GetRouteMetars(QList<QWaypoint>& waypoints)
{
    return RouteWeather(waypoints, &LegCalculator::FillMetar);
}

bool FlightplanWorker::GetRouteWinds(QList<QWaypoint>& waypoints)
{
    LegCalculator::ClearWinds(waypoints);
    return RouteWeather(waypoints, &LegCalculator::FillWind);
}

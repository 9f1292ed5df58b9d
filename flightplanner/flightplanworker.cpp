// The engine's wiring and its lists: the airports, fixes and navaids of the active navigation data.

#include "flightplanner/flightplanworker.h"

#include <QThread>

#include "aviation/station.h"
#include "flightplanner/plannerservices.h"
#include "navdata/navdatabase.h"

FlightplanWorker::FlightplanWorker(PlannerServices* services, QObject* parent)
    : QObject(parent),
      m_services(services),
      m_resolver(services, Output()),
      m_legs(
          services, Output(), [this](const QString& ident) { return m_resolver.FindAirport(ident).elevation; },
          m_measures),
      m_files(services, Output()),
      m_sources(services, Output(), m_resolver, m_files, m_measures)
{
}

PlannerOutput FlightplanWorker::Output()
{
    return {[this](const QString& text, int level) { OnDebugString(text, level); },
            [this](qlonglong value, qlonglong maximum, const QString& text) { EmitProgress(value, maximum, text); }};
}

FlightplanWorker::~FlightplanWorker()
{
    StopJobs();
}

void FlightplanWorker::StopJobs()
{
    if (!m_jobThread) {
        return;
    }
    // A running job stops at its next point; the one lookup under way ends first.
    if (m_jobCancel) {
        m_jobCancel->store(true);
    }
    m_services->CancelWeatherLookups(m_jobThread);
    m_jobThread->quit();
    m_jobThread->wait();
    delete m_jobContext;
    m_jobContext = nullptr;
    delete m_jobThread;
    m_jobThread = nullptr;
    m_runningJob = 0;
    m_weatherRunning = false;
    // An airport load under way is dropped with the thread.
    m_airportsLoading = false;
}

void FlightplanWorker::OnProgressBar(qlonglong value, qlonglong maximum, QString text)
{
    EmitProgress(value, maximum, text);
}

void FlightplanWorker::EmitProgress(qlonglong value, qlonglong maximum, const QString& text)
{
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(
            this, [this, value, maximum, text] { emit sigProgressBar(value, maximum, text); }, Qt::QueuedConnection);
        return;
    }
    emit sigProgressBar(value, maximum, text);
}

void FlightplanWorker::OnDebugString(QString text, int level)
{
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(
            this, [this, text, level] { emit sigDebugString(text, level); }, Qt::QueuedConnection);
        return;
    }
    emit sigDebugString(text, level);
}

QVector<QAirport> FlightplanWorker::TakeAirports(std::function<bool(QVector<QAirport>&, QString&)>& runways)
{
    QVector<QAirport> list;
    NavdataBase* navdata = m_services->GetNavdata();
    if (!navdata) {
        OnDebugString(QStringLiteral("(Flightplanner) - no airports data available. Import an airac."), 2);
        for (const aviation::weather::Station& station : m_services->GetAirports()) {
            list.append(QAirport(station));
        }
        return list;
    }
    OnDebugString(QStringLiteral("(Flightplanner) - get airports from airac"), 1);
    runways = navdata->Runways();
    return navdata->Airports();
}

void FlightplanWorker::PublishAirports(const QVector<QAirport>& list, bool runwaysRead, const QString& error)
{
    if (!runwaysRead) {
        OnDebugString(QStringLiteral("(Flightplanner) - runways not read: ") + error, 2);
    }
    airports = list;
    m_airportsLoading = false;
}

bool FlightplanWorker::LoadAirports()
{
    // A load under way gives way to this one.
    ++m_airportLoad;
    NavdataBase::RunwayReader runways;
    QVector<QAirport> list = TakeAirports(runways);
    QString error;
    const bool read = !runways || runways(list, error);
    PublishAirports(list, read, error);
    return true;
}

void FlightplanWorker::StartLoadAirports()
{
    const quint64 load = ++m_airportLoad;
    NavdataBase::RunwayReader runways;
    QVector<QAirport> list = TakeAirports(runways);
    if (!runways) {
        PublishAirports(list, true, QString());
        emit sigAirportsLoaded();
        return;
    }
    m_airportsLoading = true;
    RunOnJobThread([this, load, list, runways]() mutable {
        QString error;
        const bool read = runways(list, error);
        QMetaObject::invokeMethod(
            this,
            [this, load, list, read, error] {
                if (load != m_airportLoad) {
                    return;
                }
                PublishAirports(list, read, error);
                emit sigAirportsLoaded();
            },
            Qt::QueuedConnection);
    });
}

bool FlightplanWorker::LoadWaypointsAndNavaids()
{
    NavdataBase* navdata = m_services->GetNavdata();
    if (!navdata) {
        OnDebugString(QStringLiteral("(Flightplanner) - no waypoints data available. Import an airac."), 2);
        return false;
    }
    m_waypoints.clear();
    OnDebugString(QStringLiteral("(Flightplanner) - get waypoints from airac"), 1);
    m_waypoints = navdata->Waypoints();
    if (m_waypoints.isEmpty()) {
        navdata->LoadWaypoints(QString());
        m_waypoints = navdata->Waypoints();
    }
    OnDebugString(QStringLiteral("(Flightplanner) - get navaids from airac"), 1);
    QVector<QWaypoint> navaids = navdata->Navaids();
    if (navaids.isEmpty()) {
        navdata->LoadNavaids(QString());
        navaids = navdata->Navaids();
    }
    if (navaids.isEmpty()) {
        OnDebugString(QStringLiteral("(Flightplanner) - no waypoints found"), 3);
        return false;
    }
    m_waypoints += navaids;
    return true;
}

// The engine's wiring and its lists: the airports, fixes and navaids of the active navigation data.

#include "flightplanner/flightplanworker.h"

#include <QPointer>
#include <QThread>

#include "aviation/station.h"
#include "flightplanner/plannerservices.h"
#include "navdata/navdatabase.h"

// The parts are built in their declaration order (m_measures, m_resolver, m_legs, m_files,
// m_sources), so m_sources receives a resolver, plan files and measures that already exist. The
// leg calculator's lambda asks the resolver for an airport's elevation each time it is called.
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

// Both callbacks go through this object, so log lines and progress from any part, on any thread,
// end up as this engine's signals.
PlannerOutput FlightplanWorker::Output()
{
    return {[this](const QString& text, int level) { OnDebugString(text, level); },
            [this](qlonglong value, qlonglong maximum, const QString& text) { EmitProgress(value, maximum, text); }};
}

FlightplanWorker::~FlightplanWorker()
{
    // The job thread has to be stopped while the parts and services its work uses are still alive.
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
    // The services are told to cancel lookups bound to the job thread before quit and wait, so the
    // wait does not outlast them.
    m_services->CancelWeatherLookups(m_jobThread);
    m_jobThread->quit();
    m_jobThread->wait();
    // The context lives on the job thread and is deleted only after wait returns, when no queued
    // work can still run on it.
    delete m_jobContext;
    m_jobContext = nullptr;
    delete m_jobThread;
    m_jobThread = nullptr;
    // With the job number at 0, JobRunning turns false and a new job can begin on a fresh thread.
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
    // Off the engine's thread only the latest value is kept, with at most one queued post pending.
    // For example, steps 1, 2 and 3 arriving before the engine's thread runs give one post that
    // emits step 3.
    if (QThread::currentThread() != thread()) {
        QMutexLocker lock(&m_progressMutex);
        const bool posted = m_progress.posted;
        m_progress = {value, maximum, text, true};
        // A post already pending will read this newer value when it runs, so nothing more is
        // queued.
        if (posted) {
            return;
        }
        // The lock is released before queueing, so it is never held across invokeMethod.
        lock.unlock();
        QMetaObject::invokeMethod(
            this,
            [this] {
                PostedProgress latest;
                {
                    QMutexLocker taken(&m_progressMutex);
                    latest = m_progress;
                    // Clearing the flag under the lock lets the next update from the job thread
                    // queue a fresh post.
                    m_progress.posted = false;
                }
                emit sigProgressBar(latest.value, latest.maximum, latest.text);
            },
            Qt::QueuedConnection);
        return;
    }
    emit sigProgressBar(value, maximum, text);
}

void FlightplanWorker::OnDebugString(QString text, int level)
{
    if (QThread::currentThread() != thread()) {
        // Unlike progress, every log line is copied into its own queued call, so none is dropped.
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
    // Without navigation data, the weather-station airports stand in and runways stays empty.
    if (!navdata) {
        OnDebugString(QStringLiteral("(Flightplanner) - no airports data available. Import an airac."), 2);
        for (const aviation::weather::Station& station : m_services->GetAirports()) {
            list.append(QAirport(station));
        }
        return list;
    }
    OnDebugString(QStringLiteral("(Flightplanner) - get airports from airac"), 1);
    // The runway reader is handed back rather than run here, so the caller chooses the thread that
    // reads the runways.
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
    // An empty reader counts as a successful read; otherwise the runways are read here, on the
    // caller's thread.
    const bool read = !runways || runways(list, error);
    PublishAirports(list, read, error);
    return true;
}

void FlightplanWorker::StartLoadAirports()
{
    // Each start takes a new number. The answer of an older load, for example load 1 finishing
    // after load 2 began, is dropped when it arrives.
    const quint64 load = ++m_airportLoad;
    NavdataBase::RunwayReader runways;
    QVector<QAirport> list = TakeAirports(runways);
    if (!runways) {
        PublishAirports(list, true, QString());
        emit sigAirportsLoaded();
        return;
    }
    m_airportsLoading = true;
    // list and runways are captured by value, so the job thread fills its own copy. Only the
    // queued call on the engine's thread writes airports.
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

void FlightplanWorker::StartRead(std::function<void()> read, std::function<void()> done)
{
    RunOnJobThread([this, read = std::move(read), done = std::move(done)]() mutable {
        read();
        // With this object as context, done runs on the engine's thread after read has returned.
        QMetaObject::invokeMethod(this, std::move(done), Qt::QueuedConnection);
    });
}

void FlightplanWorker::StartLoadPoints()
{
    NavdataBase* navdata = m_services->GetNavdata();
    // Nothing is read ahead without a source, or when the source already holds fixes or navaids.
    if (!navdata || !navdata->Waypoints().isEmpty() || !navdata->Navaids().isEmpty()) {
        return;
    }
    const NavdataBase::PointReader reader = navdata->Points();
    if (!reader) {
        return;
    }
    struct Read
    {
        QVector<QWaypoint> fixes;
        QVector<QWaypoint> navaids;
        QString error;
        bool read = false;
    };
    // Both closures share the result. read fills it on the job thread, and done only reads it
    // after read has finished and done has been posted back.
    auto result = std::make_shared<Read>();
    // The QPointer turns null if the source is destroyed before done runs.
    const QPointer<NavdataBase> source(navdata);
    StartRead([reader, result] { result->read = reader(result->fixes, result->navaids, result->error); },
              [this, source, result] {
                  // Another source may have taken over meanwhile; its points are its own.
                  if (!source || source != m_services->GetNavdata()) {
                      return;
                  }
                  if (!result->read) {
                      OnDebugString(QStringLiteral("(Flightplanner) - fixes and navaids not read ahead: ") +
                                        result->error,
                                    2);
                      return;
                  }
                  source->AdoptPoints(result->fixes, result->navaids);
                  OnDebugString(QStringLiteral("(Flightplanner) - fixes and navaids read ahead: %1 fixes, %2 navaids")
                                    .arg(result->fixes.size())
                                    .arg(result->navaids.size()),
                                1);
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
    // When the source holds no fixes yet, they are loaded and taken again.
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
    // Missing navaids fail the call even when fixes were found; m_waypoints then holds the fixes
    // alone.
    if (navaids.isEmpty()) {
        OnDebugString(QStringLiteral("(Flightplanner) - no waypoints found"), 3);
        return false;
    }
    // The fixes come first and the navaids are appended after them.
    m_waypoints += navaids;
    return true;
}

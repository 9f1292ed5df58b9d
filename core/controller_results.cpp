// Where the two worker threads' job results end: the result classes, one per concern, are made here
// and each registers its handlers by job kind as it is made; every end goes to the handler of its
// kind, and a connection job then reaches the common end, which logs it and disconnects after a
// time-out.

#include "core/controller.h"

#include <QTimer>

#include "core/aircraftresults.h"
#include "core/backendbase.h"
#include "core/connectionresults.h"
#include "core/nearestweatherresults.h"
#include "core/plannerresults.h"
#include "core/simulatorweatherresults.h"
#include "core/weathersetresults.h"
#include "fsinterface/connectworker.h"
#include "fsinterface/connectworkerjob.h"
#include "fsinterface/fsinterfacebase.h"
#include "recorder/recorderworker.h"
#include "services/job.h"
#include "weather/weatherjobresult.h"
#include "weather/weatherworker.h"
#include "weather/weatherworkerjob.h"
#include "weather/weatherwrapper.h"

std::function<void(const QString& text, int level)> Controller::LogAsOwn()
{
    return [this](const QString& text, int level) { EmitDebugString(text, level); };
}

void Controller::MakeAircraftResults()
{
    // The one writer of the aircraft record, which the rest reads through it.
    AircraftResults::Parts parts;
    parts.frame = &m_window->Frame();
    parts.liveData = &m_window->LiveData();
    parts.loadEditor = &m_window->LoadEditor();
    parts.settings = m_settings;
    parts.recorder = [this] { return m_recorder; };
    parts.recordFromBridge = [this] { return m_connection->UdpBound() && !m_connection->DatagramsSilent(); };
    parts.log = LogAsOwn();
    m_aircraftResults = std::make_unique<AircraftResults>(parts);
    m_aircraftResults->Register(m_connectHandlers);
}

void Controller::MakeSimulatorWeatherResults()
{
    SimulatorWeatherResults::Parts parts;
    parts.frame = &m_window->Frame();
    parts.settings = m_settings;
    parts.connection = m_connectWorker;
    parts.cycle = m_cycle;
    parts.upperAir = m_upperAir;
    parts.log = LogAsOwn();
    parts.after = [this](int milliseconds, std::function<void()> then) { After(milliseconds, std::move(then)); };
    m_simulatorWeather = std::make_unique<SimulatorWeatherResults>(parts);
    m_simulatorWeather->Register(m_weatherHandlers);
}

void Controller::MakeNearestWeatherResults()
{
    NearestWeatherResults::Parts parts;
    parts.panel = &m_window->WeatherPanel();
    parts.status = m_window;
    parts.settings = m_settings;
    parts.connection = m_connectWorker;
    parts.stores = m_weather;
    parts.downloads = m_downloads;
    parts.directWind = m_directWind;
    parts.aircraft = m_aircraftResults.get();
    parts.cycle = m_cycle;
    parts.log = LogAsOwn();
    parts.stationChanged = [this] { TickSoon(); };
    parts.baseWeatherTaken = [this] { StepWindOnNewBase(); };
    parts.lookUpStation = [this](const QString& icao) {
        m_nearestWeather->StationSearched(icao);
        m_weatherWorker->AddJob(WeatherWorkerJob::StationInStores(icao, GetAircraftData()));
        m_weatherWorker->start();
    };
    m_nearestWeather = std::make_unique<NearestWeatherResults>(parts);
    m_nearestWeather->Register(m_weatherHandlers);
    // The METAR panel follows every change of the weather in use, whoever made it and on whichever
    // thread.
    connect(m_weather, &WeatherWrapper::sigReportsChanged, this,
            [this](quint64 version) { m_nearestWeather->WeatherInUseChanged(version); }, Qt::QueuedConnection);
}

void Controller::MakeConnectionResults()
{
    ConnectionResults::Parts parts;
    parts.status = m_window;
    parts.liveData = &m_window->LiveData();
    parts.frame = &m_window->Frame();
    parts.settings = m_settings;
    parts.connection = m_connectWorker;
    parts.worker = m_weatherWorker;
    parts.cycle = m_cycle;
    parts.downloads = m_downloads;
    parts.aircraft = m_aircraftResults.get();
    parts.recorder = [this] { return m_recorder; };
    parts.log = LogAsOwn();
    parts.logNow = [this](const QString& text, int level) { OnDebugString(text, level); };
    parts.clearWeather = [this] { OnClearWX(); };
    parts.connected = [this](InterfaceType interfaceType) {
        m_nearestWeather->Connected();
        emit sigIsConnected(interfaceType);
    };
    parts.finish = [this](const ConnectJobResult& result) { FinishConnectJob(result); };
    m_connection = new ConnectionResults(parts, this);
    m_connection->SetPrompt(m_prompt);
    m_connection->Register(m_connectHandlers);
}

void Controller::MakeWeatherSetResults()
{
    WeatherSetResults::Parts parts;
    parts.frame = &m_window->Frame();
    parts.dialogs = &m_window->Dialogs();
    parts.connection = m_connectWorker;
    parts.worker = m_weatherWorker;
    parts.cycle = m_cycle;
    parts.aircraft = m_aircraftResults.get();
    parts.log = LogAsOwn();
    m_weatherSets = std::make_unique<WeatherSetResults>(parts);
    m_weatherSets->Register(m_connectHandlers);
}

void Controller::MakePlannerResults()
{
    m_plannerResults = std::make_unique<PlannerResults>(m_connectWorker, LogAsOwn());
    m_plannerResults->Register(m_connectHandlers);
}

void Controller::SetPauseFunction(DelayFunction delay)
{
    m_pause = std::move(delay);
}

void Controller::After(int milliseconds, std::function<void()> then)
{
    if (m_pause)
        m_pause(milliseconds, std::move(then));
    else
        QTimer::singleShot(milliseconds, this, std::move(then));
}

const aviation::structs::AircraftData& Controller::GetAircraftData() const
{
    return m_aircraftResults->Aircraft();
}

void Controller::OnJobWeatherWorkerFinished(const WeatherJobResult& result)
{
    if (const auto* handler = m_weatherHandlers.Find(result.id))
        (*handler)(result);
}

void Controller::OnJobConnectWorkerFinished(const ConnectJobResult& result)
{
    std::optional<int> error = result.code;
    if (const auto* handler = m_connectHandlers.Find(result.id))
        error = (*handler)(result);
    // The handling ended without the common end.
    if (!error)
        return;
    if (*error == result.code) {
        FinishConnectJob(result);
        return;
    }
    ConnectJobResult reported = result;
    reported.code = *error;
    FinishConnectJob(reported);
}

void Controller::FinishConnectJob(const ConnectJobResult& result)
{
    const int jobId = result.id;
    const QString& jobName = result.name;
    const int error = result.code;
    emit sigFinishJobForAircraftEditor(result);
    if (error == FsInterfaceBase::NoError) {
        EmitDebugString(
            QStringLiteral("(Controller) - JobID:%1 JobName:%2  Finished").arg(QString::number(jobId), jobName), 0);
        return;
    }
    // The code stays for the log; the words say what it means.
    EmitDebugString(QStringLiteral("(Controller) - JobID:%1 JobName:%2  Finished, Error: %3")
                            .arg(QString::number(jobId), jobName, QString::number(error)) +
                        QStringLiteral(" (%1)").arg(FsInterfaceBase::ReasonText(error)),
                    3);
    // The worker dropped the interface on the time-out; only a connection still marked open is
    // closed: the later ends of jobs queued before the drop carry the same code and must not
    // connect again.
    if (error == FsInterfaceBase::TimeOut && m_connectWorker->IsConnected()) {
        m_connection->OnConnectionLost();
        OnConnectClicked();
    }
}

void Controller::OnNewJobConnectworker(const Job& job)
{
    m_connectWorker->AddJob(m_aircraftResults->WithLoad(job));
    m_connectWorker->start();
}

void Controller::ShowLandingRate(int status)
{
    if (status != RecorderWorker::Landing || !m_connectWorker->IsConnected() || !m_recorder)
        return;
    // Runs with the worker's next start, at the latest the next one-second tick.
    m_connectWorker->AddJob(
        connectjobs::ShowText(QStringLiteral("Landing rate: %1 ft/min").arg(m_recorder->GetLandingRate())));
}

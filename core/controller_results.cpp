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

void Controller::MakeResults()
{
    const auto log = [this](const QString& text, int level) { EmitDebugString(text, level); };
    const auto recorder = [this] { return m_recorder; };

    // The one writer of the aircraft record, which the rest reads through it.
    AircraftResults::Parts aircraft;
    aircraft.frame = &m_window->Frame();
    aircraft.liveData = &m_window->LiveData();
    aircraft.loadEditor = &m_window->LoadEditor();
    aircraft.settings = m_settings;
    aircraft.recorder = recorder;
    aircraft.recordFromBridge = [this] { return m_connection->UdpBound() && !m_connection->DatagramsSilent(); };
    aircraft.log = log;
    m_aircraftResults = std::make_unique<AircraftResults>(aircraft);
    m_aircraftResults->Register(m_connectHandlers);

    SimulatorWeatherResults::Parts simulatorWeather;
    simulatorWeather.frame = &m_window->Frame();
    simulatorWeather.settings = m_settings;
    simulatorWeather.connection = m_connectWorker;
    simulatorWeather.cycle = m_cycle;
    simulatorWeather.upperAir = m_upperAir;
    simulatorWeather.log = log;
    simulatorWeather.after = [this](int milliseconds, std::function<void()> then) {
        After(milliseconds, std::move(then));
    };
    m_simulatorWeather = std::make_unique<SimulatorWeatherResults>(simulatorWeather);
    m_simulatorWeather->Register(m_weatherHandlers);

    NearestWeatherResults::Parts nearest;
    nearest.panel = &m_window->WeatherPanel();
    nearest.status = m_window;
    nearest.settings = m_settings;
    nearest.connection = m_connectWorker;
    nearest.stores = m_weather;
    nearest.downloads = m_downloads;
    nearest.directWind = m_directWind;
    nearest.aircraft = m_aircraftResults.get();
    nearest.log = log;
    m_nearestWeather = std::make_unique<NearestWeatherResults>(nearest);
    m_nearestWeather->Register(m_weatherHandlers);

    ConnectionResults::Parts connection;
    connection.status = m_window;
    connection.liveData = &m_window->LiveData();
    connection.frame = &m_window->Frame();
    connection.settings = m_settings;
    connection.connection = m_connectWorker;
    connection.worker = m_weatherWorker;
    connection.cycle = m_cycle;
    connection.downloads = m_downloads;
    connection.aircraft = m_aircraftResults.get();
    connection.recorder = recorder;
    connection.log = log;
    connection.logNow = [this](const QString& text, int level) { OnDebugString(text, level); };
    connection.clearWeather = [this] { OnClearWX(); };
    connection.connected = [this](InterfaceType interfaceType) {
        m_nearestWeather->Connected();
        emit sigIsConnected(interfaceType);
    };
    connection.finish = [this](const ConnectJobResult& result) { FinishConnectJob(result); };
    m_connection = new ConnectionResults(connection, this);
    m_connection->SetPrompt(m_prompt);
    m_connection->Register(m_connectHandlers);

    WeatherSetResults::Parts weatherSets;
    weatherSets.frame = &m_window->Frame();
    weatherSets.dialogs = &m_window->Dialogs();
    weatherSets.connection = m_connectWorker;
    weatherSets.worker = m_weatherWorker;
    weatherSets.cycle = m_cycle;
    weatherSets.aircraft = m_aircraftResults.get();
    weatherSets.log = log;
    m_weatherSets = std::make_unique<WeatherSetResults>(weatherSets);
    m_weatherSets->Register(m_connectHandlers);

    m_plannerResults = std::make_unique<PlannerResults>(m_connectWorker, log);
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

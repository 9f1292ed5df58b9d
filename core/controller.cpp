// The controller's wiring: it creates the workers, the weather facade and their collaborators and
// connects them, one step each (the result classes are made in controller_results.cpp); the folders
// at the start and the log relay.

#include "core/controller.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include "aviation/grib.h"
#include "aviation/metar.h"
#include "aviation/synop.h"
#include "core/aircraftresults.h"
#include "core/backendbase.h"
#include "core/connectionresults.h"
#include "core/controllerhistorywx.h"
#include "core/controllerplugin.h"
#include "core/enginehost.h"
#include "core/nearestweatherresults.h"
#include "core/plannerresults.h"
#include "core/simulatorweatherresults.h"
#include "core/updater.h"
#include "core/upperairfetcher.h"
#include "core/weathercycle.h"
#include "core/weatherdownloads.h"
#include "core/weathersetresults.h"
#include "flightplanner/flightplanworker.h"
#include "fsinterface/connectworker.h"
#include "services/inifile.h"
#include "services/settings.h"
#include "services/userprompt.h"
#include "weather/modeldirectwindcontrol.h"
#include "weather/weatherchoice.h"
#include "weather/weatherwrapper.h"

#include "weather/weatherworker.h"

namespace {

// Stands in while the window has set no prompt: nobody can answer, so every question is a No and
// every message goes to the log instead.
class UnansweredPrompt : public UserPrompt
{
public:
    using Log = std::function<void(const QString& text, int level)>;

    explicit UnansweredPrompt(Log log) : m_log(std::move(log)) {}

    void Show(Icon, const QString& title, const QString& text) override
    {
        m_log(QStringLiteral("(Controller) - %1: %2").arg(title, text), 2);
    }
    void Notify(Icon icon, const QString& title, const QString& text) override { Show(icon, title, text); }
    bool Ask(const QString& title, const QString& text) override
    {
        m_log(QStringLiteral("(Controller) - %1: %2 - no").arg(title, text), 2);
        return false;
    }

private:
    Log m_log;
};

} // namespace

Controller::Controller(BackendBase* window, Settings* settings, QObject* parent)
    : QObject(parent), m_window(window), m_settings(settings),
      m_defaultPrompt(std::make_unique<UnansweredPrompt>(LogAsOwn())), m_prompt(m_defaultPrompt.get())
{
    qRegisterMetaType<Job>("Job");
    qRegisterMetaType<InterfaceType>();
    m_cycle = new WeatherCycle(m_settings, this);
    m_directWind = new ModelDirectWindControl(m_settings);

    RelayOwnLines();
    MakeConnectionWorker();
    MakeWeatherWorker();
    MakeHistory();
    MakeUpperAir();
    MakeDownloads();
    MakeUpdater();
    // What each job's end means, by concern: each result class registers its handlers as it is made.
    MakeAircraftResults();
    MakeSimulatorWeatherResults();
    MakeNearestWeatherResults();
    MakeConnectionResults();
    MakeWeatherSetResults();
    MakePlannerResults();

    QTimer::singleShot(200, this, &Controller::OnStart);

    CheckFolders();
    EmptyTempFolder();
    RemoveInterruptedSettingsSaves();
}

void Controller::RelayOwnLines()
{
    // Queued even from the GUI thread: a line emitted here reaches the window after lines passed
    // to OnDebugString directly in the same handler, and lines from worker threads arrive safely.
    connect(this, qOverload<QString, int>(&Controller::sigDebugString), this,
            qOverload<QString, int>(&Controller::OnDebugString), Qt::QueuedConnection);
    connect(this, &Controller::sigProgress, this, qOverload<qlonglong, qlonglong, QString>(&Controller::OnProgressBar),
            Qt::QueuedConnection);
}

void Controller::MakeConnectionWorker()
{
    m_connectWorker = new ConnectWorker(this, m_settings);
    connect(m_connectWorker, &ConnectWorker::sigJobResult, this, &Controller::OnConnectWorkerJobEnded);
    connect(m_connectWorker, &ConnectWorker::sigOutputDebugString, this,
            qOverload<QString, int>(&Controller::OnDebugString), Qt::QueuedConnection);
    connect(m_connectWorker, &ConnectWorker::sigProgressBar, this,
            qOverload<qlonglong, qlonglong, QString>(&Controller::OnProgressBar), Qt::QueuedConnection);

    connect(m_cycle, &WeatherCycle::sigOneSecond, this, &Controller::OnTimerOneSecond);
    m_cycle->StartPolling();
}

void Controller::MakeWeatherWorker()
{
    m_weather = new WeatherWrapper(this);
    // "Deactivate Grib": the winds come from the surface reports only. A switch of it, whichever door
    // made it (the settings dialog, a profile), changes what every look-up answers: the weather in
    // use changed, so the simulator gets it with the next tick and every view follows it.
    m_weather->SetUpperAirOff(m_settings->getGribOff());
    connect(m_settings, &Settings::valueChanged, this, [this](SettingKey key) {
        if (key != SettingKey::GribOff || !m_weather->SetUpperAirOff(m_settings->getGribOff()))
            return;
        m_cycle->NewWeatherInUse(false);
        ShowUpperAirInUse(m_upperAir->InUseText());
    });
    connect(m_weather, &WeatherWrapper::sigProgress, this,
            qOverload<qlonglong, qlonglong, QString>(&Controller::OnProgressBar), Qt::QueuedConnection);
    connect(m_weather, &WeatherWrapper::sigDebugString, this, qOverload<QString, int>(&Controller::OnDebugString),
            Qt::QueuedConnection);
    // What the planner draws from the weather in use follows every change of it, whoever made it
    // (a decode, an upper-air file, a history pick) and on whichever thread.
    connect(
        m_weather, &WeatherWrapper::sigReportsChanged, this, [this] { m_window->Planner().PlannerWeatherChanged(); },
        Qt::QueuedConnection);

    m_engines = std::make_unique<EngineHost>(m_settings, m_weather, m_cycle);
    m_weatherWorker = new WeatherWorker(m_weather, this, m_settings, m_engines.get());
    m_choice = std::make_shared<WeatherChoice>();
    m_weatherWorker->SetChoice(m_choice);
    // Every end arrives with its results, the decode's too.
    connect(m_weatherWorker, &WeatherWorker::sigJobResult, this, &Controller::OnJobWeatherWorkerFinished);
    connect(m_weatherWorker, &WeatherWorker::sigProgress, this,
            qOverload<qlonglong, qlonglong, QString>(&Controller::OnProgressBar), Qt::QueuedConnection);
    connect(m_weatherWorker, &WeatherWorker::sigDebugString, this, qOverload<QString, int>(&Controller::OnDebugString),
            Qt::QueuedConnection);
    // The search dialogs hear of matches and of the search's end from the controller. Matches
    // come queued from the worker's thread, ahead of the end of their job.
    connect(m_weatherWorker, &WeatherWorker::sigMetarsFromWeatherSearch, this, &Controller::sigWeatherSearchMetars);
    connect(m_weatherWorker, &WeatherWorker::sigFinishedJob, this, [this](int job, QString, int) {
        if (job != WeatherWorkerJob::JobWeatherSearch)
            return;
        // The search counted the METARs through on the bar; done, it leaves none standing full.
        m_window->OnProgressBar(0, 0, QString());
        emit sigWeatherSearchFinished();
    });
}

void Controller::MakeHistory()
{
    // The history knows the stores and the window's dialogs, but not the controller: its log lines
    // go out as the controller's own, and its changes of mode reach the upper-air downloads at once.
    ControllerHistoryWX::Parts history;
    history.settings = m_settings;
    history.dialogs = &m_window->Dialogs();
    history.status = m_window;
    history.stores = m_weather;
    history.aircraftPosition = [this] { return GetAircraftData().position; };
    history.upperAirToStore = [this] { return m_upperAir->UpperAirToStore(); };
    history.choice = m_choice;
    m_history = new ControllerHistoryWX(history, this);
    m_history->SetPrompt(m_prompt);
    connect(m_history, &ControllerHistoryWX::sigDebugString, this, qOverload<QString, int>(&Controller::sigDebugString),
            Qt::DirectConnection);
    connect(m_history, &ControllerHistoryWX::sigStateChanged, this, &Controller::PublishUpperAirState,
            Qt::DirectConnection);
    m_plugin = new ControllerPlugin(this);

    // The weather timer has its interval and waits for the first decoded weather.
    connect(m_cycle, &WeatherCycle::sigWeatherTick, this, &Controller::OnTimerWeather);
}

// The collaborators' log lines and progress go out as the controller's own; the download managers'
// progress and errors reach the window from the GUI thread.
template <typename Collaborator> void Controller::RelayCollaborator(Collaborator* collaborator)
{
    connect(collaborator, &Collaborator::sigDebugString, this, qOverload<QString, int>(&Controller::sigDebugString),
            Qt::DirectConnection);
    connect(collaborator, &Collaborator::sigDownloadProgress, this,
            qOverload<qlonglong, qlonglong, QString>(&Controller::OnProgressBar), Qt::DirectConnection);
}

void Controller::MakeUpperAir()
{
    m_upperAir = new UpperAirFetcher(m_settings, m_weather, m_connectWorker, this);
    m_upperAir->SetElapsedClock([cycle = m_cycle] { return cycle->ElapsedNow(); });
    m_engines->SetUpperAir(m_upperAir);
    // The upper air is the weather in use's: its source follows the choice whose bundle took over,
    // not one still being downloaded.
    m_upperAir->SetChoice(m_choice);
    m_upperAir->SetStateSource([this](const WeatherChoice::Choice& inUse) {
        UpperAirFetcher::State state;
        state.historical = inUse.kind == WeatherChoice::Kind::Historical;
        state.stored = inUse.kind == WeatherChoice::Kind::Stored;
        // Current weather reads no history file: asking would only report one missing.
        if (state.historical || state.stored) {
            const auto past = inUse.what.value<ControllerHistoryWX::PastChoice>();
            state.gribFileFound = m_history->GribFileOf(past, state.gribFile);
            if (!state.gribFileFound)
                state.gribMissing = m_history->NoGribFileText(past);
        }
        return state;
    });
    m_upperAir->SetPrompt(m_prompt);
    RelayCollaborator(m_upperAir);
    connect(m_upperAir, &UpperAirFetcher::sigProgress, this, &Controller::sigProgress, Qt::DirectConnection);
    connect(m_upperAir, &UpperAirFetcher::sigDownloadError, this, &Controller::OnDownloadError, Qt::DirectConnection);
    // A newer file of the upper air's source: the next tick sends it, and the direct wind takes it.
    connect(m_upperAir, &UpperAirFetcher::sigUpperAirReplaced, this, [this] { m_cycle->NewWeatherInUse(false); });
    connect(m_upperAir, &UpperAirFetcher::sigUpperAirInUse, this, &Controller::ShowUpperAirInUse);
}

void Controller::ShowUpperAirInUse(const QString& text)
{
    // Switched off, none is in use, whatever was fetched before.
    const QString shown =
        m_settings->getGribOff() ? QStringLiteral("No upper air in use: it is switched off (\"Deactivate Grib\")") : text;
    m_window->LiveData().SetUpperAirInfo(shown);
    m_window->WeatherPanel().SetUpperAirInfo(shown);
}

void Controller::MakeDownloads()
{
    WeatherDownloads::Parts parts;
    parts.settings = m_settings;
    parts.status = m_window;
    parts.panel = &m_window->WeatherPanel();
    parts.frame = &m_window->Frame();
    parts.planner = &m_window->Planner();
    parts.worker = m_weatherWorker;
    parts.stores = m_weather;
    parts.history = m_history;
    parts.connection = m_connectWorker;
    parts.cycle = m_cycle;
    parts.upperAir = m_upperAir;
    parts.choice = m_choice;
    parts.aircraftPosition = [this] { return GetAircraftData().position; };
    m_downloads = new WeatherDownloads(parts, this);
    m_downloads->SetPrompt(m_prompt);
    RelayCollaborator(m_downloads);
}

void Controller::MakeUpdater()
{
    m_updater = new Updater(m_settings, m_window, &m_window->Dialogs(), this);
    m_updater->SetPrompt(m_prompt);
    RelayCollaborator(m_updater);
}

Controller::~Controller()
{
    // An end that passed no window close (a quit from elsewhere) still keeps the flight.
    SaveFlightAtProgramEnd();
    m_cycle->Stop();
    // A job waiting for upper air is let go at once, not after its download's time limit.
    m_upperAir->Close();
    // The planner's lookups call into the engine host: they end before it goes.
    if (m_flightplanWorker)
        m_flightplanWorker->StopJobs();
    EndWorkers();
    delete m_directWind;
    m_directWind = nullptr;
}

void Controller::EndWorkers()
{
    // Nothing queues jobs once the timers stand; the queued jobs are dropped, a running one stops
    // at its next step.
    m_connectWorker->RequestStop();
    m_weatherWorker->RequestStop();
    QDeadlineTimer deadline(kWorkerEndMs);
    const bool connectionEnded = m_connectWorker->wait(deadline);
    const bool weatherEnded = m_weatherWorker->wait(deadline);
    // The end is not held for them: they go on without what they work on being taken from them.
    const QString late = QStringLiteral("(Main) - The %1 did not stop within %2 s; the program ends without it");
    if (!connectionEnded) {
        OnDebugString(late.arg(QStringLiteral("connection worker")).arg(kWorkerEndMs / 1000), 2);
        m_connectWorker->LeaveRunning({});
    }
    if (!weatherEnded) {
        OnDebugString(late.arg(QStringLiteral("weather worker")).arg(kWorkerEndMs / 1000), 2);
        m_weatherWorker->LeaveRunning({m_weather});
    }
}

void Controller::SetPrompt(UserPrompt* prompt)
{
    m_prompt = prompt ? prompt : m_defaultPrompt.get();
    m_history->SetPrompt(m_prompt);
    m_upperAir->SetPrompt(m_prompt);
    m_downloads->SetPrompt(m_prompt);
    m_updater->SetPrompt(m_prompt);
    m_connection->SetPrompt(m_prompt);
}

UserPrompt* Controller::GetPrompt() const
{
    return m_prompt;
}

void Controller::CheckFolders()
{
    const QString work = m_settings->getWorkFolder();
    const QStringList folders{m_settings->getTempFolder(),          work,
                              m_settings->getAircraftFilesFolder(), m_settings->getWeatherFilesFolder(),
                              m_settings->getProfilesFolder(),      m_settings->getFlightsFolder(),
                              m_settings->getResFolder(),           m_settings->getChartsFolder(),
                              m_settings->getStoredWxFolder(),      m_settings->getBackupsFolder()};
    for (const QString& path : folders) {
        if (QDir(path).exists()) {
            EmitDebugString(QStringLiteral("(Main) - Folder founded: ") + path, 1);
            continue;
        }
        // With its parents: on a first start the Documents folder may hold nothing of ours yet.
        // The lines carry no markup: the log file is plain text and the dock shows text as it stands.
        if (QDir().mkpath(path))
            EmitDebugString(QStringLiteral("(Main) - Folder created: ") + path, 1);
        else
            EmitDebugString(QStringLiteral("(Main) -Cannot create folder: ") + path, 3);
    }
}

void Controller::EmptyTempFolder()
{
    QDir temp(m_settings->getTempFolder());
    if (!temp.exists())
        return;
    const QStringList files = temp.entryList(QStringList{QStringLiteral("*.*")}, QDir::Files | QDir::Hidden);
    for (const QString& name : files) {
        QFile file(temp.filePath(name));
        if (file.remove())
            EmitDebugString(QStringLiteral("(Main) - file deleted: %1").arg(name), 0);
        else
            EmitDebugString(QStringLiteral("(Main) -can not delete file: %1 , %2").arg(name, file.errorString()), 3);
    }
}

void Controller::RemoveInterruptedSettingsSaves()
{
    // The settings file beside the program is this program's alone (one program per file); the
    // work folder's profiles may be another program's, whose save would be under way only now.
    QStringList removed;
    QStringList failed;
    RemoveInterruptedSaves(QDir::currentPath(), 0, removed, failed);
    for (const QString& folder : {m_settings->getProfilesFolder(), m_settings->getBackupsFolder(),
                                  m_settings->getBackupsFolder() + QStringLiteral("profiles")})
        RemoveInterruptedSaves(folder, 300, removed, failed);
    for (const QString& path : qAsConst(removed))
        EmitDebugString(QStringLiteral("(Main) - removed the unfinished file of an interrupted settings save: ") + path,
                        1);
    for (const QString& line : qAsConst(failed))
        EmitDebugString(QStringLiteral("(Main) - the unfinished file of an interrupted settings save cannot be "
                                       "removed: ") +
                            line,
                        2);
}

void Controller::EmitDebugString(const QString& text, int level)
{
    emit sigDebugString(text, level);
}

void Controller::OnDebugString(QString item, int level)
{
    const QString line =
        QDateTime::currentDateTimeUtc().toString(QStringLiteral("hh:mm:ss:zzz")) + QStringLiteral(" - ") + item;
    if (m_window)
        m_window->OnOutputDebugstring(line, level);
}

void Controller::OnDebugString(QString item)
{
    OnDebugString(item, 0);
}

void Controller::OnProgressBar(qlonglong value, qlonglong total, QString text)
{
    m_window->OnProgressBar(value, total, text);
}

void Controller::OnProgressBar(qlonglong value, qlonglong total)
{
    OnProgressBar(value, total, QString());
}

void Controller::AddAirport(const aviation::weather::Station& airport)
{
    m_weather->AddAirport(airport);
}

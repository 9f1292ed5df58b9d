#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <memory>
#include <optional>

#include "aviation/aircraft.h"
#include "aviation/grib.h"
#include "aviation/metar.h"
#include "aviation/position.h"
#include "core/jobhandlers.h"
#include "fsinterface/connectjobresult.h"
#include "recorder/flightsaver.h"
#include "services/job.h"
#include "services/settingsweather.h"
#include "services/simulatorids.h"

class AircraftConfigStore;
class AircraftResults;
class BackendBase;
class ConnectionResults;
class ConnectWorker;
class ControllerEventWX;
class ControllerHistoryWX;
class ControllerPlugin;
class DesktopShell;
class EngineHost;
class FlightplanWorker;
class InstallerVerifier;
class ModelDirectWindControl;
class NavdataBase;
class NearestWeatherResults;
class PlannerResults;
class RecorderWorker;
class Settings;
class SimulatorWeatherResults;
class Updater;
class UpperAirFetcher;
class UserPrompt;
class WeatherCycle;
class WeatherDownloads;
struct WeatherDecodeResult;
struct WeatherJobResult;
struct WeatherSearchPayload;
class WeatherSetResults;
class WeatherChoice;
class WeatherWorker;
class WeatherWrapper;

namespace aviation::weather {
class Synop;
}

// The application core: owns the two worker threads, the weather facade, the navigation data and
// its collaborators (the weather cycle with the timers, the weather downloads, the upper-air
// fetcher and the updater) and wires them. Every menu action ends in one of its slots; every job
// result goes to the handler that the result class of its concern (core/*results.h) registered for
// its job kind. Its implementation is split by concern into controller_*.cpp files. The engines
// below it (the planner, the recorder and the weather worker's upper-air fetches) reach the program
// through its engine host, never through the controller.
class Controller : public QObject
{
    Q_OBJECT

public:
    // The window and the settings are not owned and outlive the controller.
    Controller(BackendBase* window, Settings* settings, QObject* parent = nullptr);
    ~Controller() override;

    // How long the end waits for the two workers to stop their jobs: a worker still running then
    // (a job in a call that cannot be cut short) is left to end on its own, and the program ends.
    static constexpr int kWorkerEndMs = 3000;

    // What the window and the program use. Tests reach the parts, the seams and the operations
    // the controller keeps to itself through ControllerTestAccess (core/controllertestseam.h).

    // The aircraft record last received (the radar's heading).
    const aviation::structs::AircraftData& GetAircraftData() const;
    // Why the radar can get no cloud picture now ("not connected", or an interface without cloud
    // pictures); empty when it can.
    QString CloudPicturesUnavailable() const;

    // Seam for every message box of the core; not owned. The window sets its own; null leaves the
    // core without one: questions are then answered No and messages only logged.
    void SetPrompt(UserPrompt* prompt);
    UserPrompt* GetPrompt() const;

    // The weather-station airports (copies).
    std::vector<aviation::weather::Station> GetAirports();
    bool GetAirport(const QString& ident, aviation::weather::Station& out);
    // An airport the user adds, placed in the weather stores at once.
    void AddAirport(const aviation::weather::Station& airport);

    // The program ends (closed, terminated, the session ends): the flight under way is saved as a
    // disconnect saves it, for a connection of a later start to go on with. The saver when it
    // keeps flights it could not write (a full disk), else null.
    FlightSaver* SaveFlightAtProgramEnd();
    // Nobody is there to ask: the flights still kept go where there is room, under the names the
    // next start offers to restore; the paths written.
    QStringList RescueKeptFlights();
    // The program goes on after all (the user kept it open, the session's end was called off):
    // the recorder takes the aircraft's records again and goes on with the flight.
    void FlightGoesOn();
    // A flight left at an earlier end was restored into this flight file: the recording of the
    // connected aircraft goes on as that flight when it is the same one.
    void FlightRestored(const QString& path);
    // Refills the planner's airports when it holds fewer than 10; always true.
    bool LoadFlightplannerResource();

    // What checks installers and addresses, and what the desktop does for the updater and the
    // weather events. The shell is not owned; null puts the program's back.
    const InstallerVerifier& Verifier();
    DesktopShell& Shell();
    void SetDesktopShell(DesktopShell* shell);

    // The criteria as entered: the weather codes are searched upper-cased.
    void StartWeatherSearch(const WeatherSearchPayload& criteria);

    // Milliseconds of a monotonic clock; the weather tick's counters run on it.
    using ElapsedClock = std::function<qint64()>;
    // A wait on the GUI thread that never blocks it: runs then once the milliseconds have passed.
    // The program's form is a single-shot timer; a test's may run then at once or record the wait.
    using DelayFunction = std::function<void(int milliseconds, std::function<void()> then)>;

signals:
    void sigProgress(qlonglong value, qlonglong total, QString text);
    void sigDebugString(QString item, int level);
    void sigDebugString(QString item);
    void sigFinishedJob(int job, QString jobname);
    void sigFinishedJob(int job);
    void sigFinishJobForAircraftEditor(const ConnectJobResult& result);
    // Spelled out: the type is registered by its full name.
    void sigIsConnected(connection::InterfaceType interfaceType);
    // The weather search's matches, METAR texts in batches, and its end (weather job 16).
    void sigWeatherSearchMetars(QStringList metars);
    void sigWeatherSearchFinished();
    // A recorded flight could not be saved and is kept (kept > 0), or the kept ones are saved now:
    // the words for the user; the window offers another folder while flights are kept.
    // The saver keeps them and takes another folder.
    void sigFlightsUnsaved(QString text, int kept, FlightSaver* saver);
    // Whole flights found at the start in temporary files of a save the program's end cut off, or
    // left elsewhere when the flights folder had no room; restored into flightsFolder (empty: each
    // beside its file).
    void sigInterruptedFlightSaves(QStringList paths, QString flightsFolder);

public slots:
    // Log relay: UTC time "hh:mm:ss:zzz - " in front, then to the window. GUI thread only.
    void OnDebugString(QString item, int level);
    void OnDebugString(QString item);
    void OnProgressBar(qlonglong value, qlonglong total, QString text);
    void OnProgressBar(qlonglong value, qlonglong total);

    // The menu's and the window's actions.
    void OnClickedSetWX();
    void OnNewJobConnectworker(const Job& job);
    void OnConnectClicked();
    void OnGetMetarClicked(QString icao);
    void OnClearWX();
    void OnSendFlightplan(QString filename);
    void OnShowMetarStationsFailed();
    void OnShowSynopStationsFailed();
    void OnTestFunction();
    void OnRequestCloudsRGB(int range = 100, int tilt = 0);
    void OnOpenFlights();
    void OnOpenAircraftEditor();
    // The live-data dock's recorder restart button.
    void OnRestartRecorder();
    void OnDlgAircraftconfigClosed();
    void OnDialogAirportList();
    void OnDownloadWeather();
    void onCheckNewVersion();
    void OnDownloadHistoryXML();
    void OnLoadWX();
    void OnSaveWX();
    void OnWeatherEventsClicked();
    // Weather search dialog: opened by the Tools menu entry; its search runs as weather job 16.
    void OnDlgWeatherSearch();

private slots:
    void OnStart();

    // Timers.
    void OnTimerOneSecond();
    void OnTimerWeather();

    // Job results.
    void OnJobWeatherWorkerFinished(const WeatherJobResult& result);
    void OnJobConnectWorkerFinished(const ConnectJobResult& result);
    // Every end of a connection job comes here first: during a connect wait it is held back and
    // handled after the wait, in the order the ends came.
    void OnConnectWorkerJobEnded(const ConnectJobResult& result);
    void ShowLandingRate(int status);

    void DoDisplayMetar(aviation::weather::Metar metar);
    void OnTableGribUpdate(aviation::weather::Grib grib);

    // Weather downloads and decoding.
    void OnDownloadWeatherFinished(QString filename, int error);
    void OnDownloadError(int errNum, QString errStr);
    void OnJobWeatherWorkerFinishedDecodeWeatherdata(const WeatherDecodeResult& decode);

    // Info file and history list.
    void onDownloadFileInfo();
    void OnDownloadFileInfoFinished(QString filename, int error);
    void OnDownloadHistoryXmlFinished(const QString& filename, int error, const QString& reason = QString());

private:
    friend struct ControllerTestAccess;

    // The wiring, in the order the constructor runs it: each step makes its parts once what they
    // take is there; a result class registers its job handlers as it is made.
    void RelayOwnLines();
    void MakeConnectionWorker();
    void MakeWeatherWorker();
    void MakeHistory();
    void MakeUpperAir();
    void MakeDownloads();
    void MakeUpdater();
    // The result classes (controller_results.cpp), each made once the parts it takes are there.
    void MakeAircraftResults();
    void MakeSimulatorWeatherResults();
    void MakeNearestWeatherResults();
    void MakeConnectionResults();
    void MakeWeatherSetResults();
    void MakePlannerResults();
    // The result classes' log lines go out as the controller's own.
    std::function<void(const QString& text, int level)> LogAsOwn();
    template <typename Collaborator> void RelayCollaborator(Collaborator* collaborator);

    void EmitDebugString(const QString& text, int level);

    // Start step: navigation data, airports, built-in lists, planner engine and recorder. A
    // database's airports are read away from the window: the rest follows when they are in.
    void LoadResources();
    NavdataBase* CreateNavdataSource();
    // The start step from the source's airports on: extra airports, the fall-back, the weather
    // stores' airports, stations, planner engine and recorder; then FinishStart.
    void LoadResourcesWithAirports(NavdataBase* navdata);
    // The end of the start step: the window, the info file, the weather server's line, the
    // download and the connection the settings ask for.
    void FinishStart();
    void ShowSplashText(const QString& text);

    void CheckFolders();
    // Files that a save of the settings killed half-way left behind.
    void RemoveInterruptedSettingsSaves();
    void EmptyTempFolder();
    // Tells of whole flights left by saves cut off at the program's end, or left outside the flights
    // folder for want of room, for the window to offer.
    void OfferInterruptedFlightSaves();
    void OfferFoundFlightSaves(const QStringList& cutOff, const QStringList& leftElsewhere);
    // Removes the empty files and locks such saves left, which no restore can use.
    void RemoveUnusableFlightSaves();
    // The end: both workers told to stop and waited for, together no longer than kWorkerEndMs.
    void EndWorkers();

    // Nearest METAR, SYNOP and upper-air report; downloads upper air when none covers the
    // position, unless a download for its area brought nothing in the last minutes (on the
    // elapsed clock). 1 when no METAR was found, before any download; else 0. GUI thread only.
    int GetWeatherAtPosition(const aviation::Position& position, aviation::weather::Metar& metar,
                             aviation::weather::Synop& synop, aviation::weather::Grib& grib);
    // Upper-air data for a position: 1 fetched, 0 failed, -1 stored wind file missing. Off the GUI
    // thread it waits on that thread for the fetch; on the GUI thread it starts it and returns 0.
    int DownloadGrib(const aviation::Position& position, bool single);
    void DownloadXPlaneGribFiles();
    void DownloadWeather(WeatherSource source);
    bool SwitchWeatherServer();
    void UpdateWindAtAircraft();
    void SetXPlaneVisibility();

    // Simulator connection (controller_connection.cpp): the connect slot's wait, a step of 500 ms,
    // then more while the connection worker runs.
    void WaitForConnectWorker();
    void EndConnectWait();
    void QueueWeatherUpdate(InterfaceType interfaceType, SimulatorId simulatorId);
    // The nearest weather at the aircraft for the METAR panel and the simulator's message line.
    void QueueNearestWeather();
    // A weather tick now rather than at the timer's next: a search found another station nearest,
    // so the update it makes due goes with the panel it changed. Not while the timer stands.
    void TickSoon();
    // The direct wind steps at once on its new base weather, so that it changes with the frame.
    void StepWindOnNewBase();
    // The Data dock's and the METAR panel's words on the upper air in use (UpperAirFetcher's
    // InUseText), or that it is switched off.
    void ShowUpperAirInUse(const QString& text);
    // GUI thread: publishes the history controller's state to the upper-air downloads, which may
    // run on the weather worker's thread; the history tells each change of its modes or time.
    void PublishUpperAirState();
    // Runs then after the milliseconds without blocking the GUI thread.
    void After(int milliseconds, std::function<void()> then);
    // The common end; the result carries the code its finish line reports.
    void FinishConnectJob(const ConnectJobResult& result);

    // Seams for tests, through ControllerTestAccess: the clock (an empty one is the steady clock);
    // the connect slot's wait step (500 ms; an empty function puts the timer back); the GUI
    // thread's waits before the X-Plane and theme hand-overs (an empty function puts the timer
    // back); how long the GRIB converter may run before it counts as failed (100 s); what checks
    // installers and addresses (null puts the program's back).
    void SetElapsedClock(ElapsedClock clock);
    void SetConnectPause(DelayFunction delay);
    void SetPauseFunction(DelayFunction delay);
    void SetGribConverterTimeout(int milliseconds);
    void SetInstallerVerifier(std::shared_ptr<const InstallerVerifier> verifier);

    BackendBase* m_window;
    Settings* m_settings;
    ControllerHistoryWX* m_history = nullptr;
    ControllerPlugin* m_plugin = nullptr;
    // Null until the weather events were first asked for.
    ControllerEventWX* m_eventWx = nullptr;
    ConnectWorker* m_connectWorker = nullptr;
    FlightplanWorker* m_flightplanWorker = nullptr;
    RecorderWorker* m_recorder = nullptr;
    // The two timers and the update schedule.
    WeatherCycle* m_cycle = nullptr;
    ModelDirectWindControl* m_directWind = nullptr;
    WeatherWorker* m_weatherWorker = nullptr;
    WeatherWrapper* m_weather = nullptr;
    // The weather to fly: the downloads choose, the weather worker lets only its bundles take over.
    std::shared_ptr<WeatherChoice> m_choice;
    UpperAirFetcher* m_upperAir = nullptr;
    WeatherDownloads* m_downloads = nullptr;
    Updater* m_updater = nullptr;

    // What the job results mean, by concern; each registers its handlers once.
    std::unique_ptr<AircraftResults> m_aircraftResults;
    ConnectionResults* m_connection = nullptr;
    std::unique_ptr<SimulatorWeatherResults> m_simulatorWeather;
    std::unique_ptr<NearestWeatherResults> m_nearestWeather;
    std::unique_ptr<WeatherSetResults> m_weatherSets;
    std::unique_ptr<PlannerResults> m_plannerResults;

    // What each job's end means, by job kind; filled once by the result classes, one per concern.
    // A connection job's handler gives the code its finish line reports, or none when the handling
    // ends without the common end.
    JobHandlers<WeatherJobResult, void> m_weatherHandlers;
    JobHandlers<ConnectJobResult, std::optional<int>> m_connectHandlers;

    // The missing weather was told; again after it was there.
    bool m_noWeatherSaid = false;
    // The update waiting for a download was logged.
    bool m_updateWaitSaid = false;

    std::unique_ptr<UserPrompt> m_defaultPrompt;
    // What the engines call; it goes after them (they are stopped in the destructor).
    std::unique_ptr<EngineHost> m_engines;
    UserPrompt* m_prompt = nullptr;

    // Work of the controller's own that spins a nested event loop on the GUI thread and must not
    // start again inside it; the bits of what is spinning now.
    enum NestedWork : quint32 {
        NestedWeatherEvents = 1,
    };
    quint32 m_nestedWork = 0;

    DelayFunction m_connectPause;
    // True from a connect or disconnect click until the connection worker's run has ended and
    // the results that came meanwhile have been handled.
    bool m_connectWaiting = false;
    // Ends of connection jobs held back during a connect wait, oldest first.
    std::deque<ConnectJobResult> m_heldConnectResults;

    DelayFunction m_pause;
};

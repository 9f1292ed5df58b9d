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

    // The aircraft record last received (the radar's heading). Tests reach the parts through
    // ControllerTestAccess (core/controllertestseam.h).
    const aviation::structs::AircraftData& GetAircraftData() const;
    // Why the radar can get no cloud picture now ("not connected", or an interface without cloud
    // pictures); empty when it can.
    QString CloudPicturesUnavailable() const;

    // Seam for every message box of the core; not owned. The window sets its own; null leaves the
    // core without one: questions are then answered No and messages only logged.
    void SetPrompt(UserPrompt* prompt);
    UserPrompt* GetPrompt() const;

    // Nearest METAR, SYNOP and upper-air report; downloads upper air when none covers the
    // position, unless a download for its area brought nothing in the last minutes (on the
    // elapsed clock). 1 when no METAR was found, before any download; else 0. GUI thread only.
    int GetWeatherAtPosition(const aviation::Position& position, aviation::weather::Metar& metar,
                             aviation::weather::Synop& synop, aviation::weather::Grib& grib);

    // The weather-station airports (copies).
    std::vector<aviation::weather::Station> GetAirports();
    bool GetAirport(const QString& ident, aviation::weather::Station& out);
    // An airport the user adds, placed in the weather stores at once.
    void AddAirport(const aviation::weather::Station& airport);

    void EmitDebugString(const QString& text, int level);

    // Start step: navigation data, airports, built-in lists, planner engine and recorder. A
    // database's airports are read away from the window: the rest follows when they are in.
    void LoadResources();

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
    // Refills the planner's airports when it holds fewer than 10; always true.
    bool LoadFlightplannerResource();

    // Upper-air data for a position: 1 fetched, 0 failed, -1 stored wind file missing. Off the GUI
    // thread it waits on that thread for the fetch; on the GUI thread it starts it and returns 0.
    int DownloadGrib(const aviation::Position& position, bool single);
    void DownloadXPlaneGribFiles();

    void DownloadWeather(WeatherSource source);
    bool SwitchWeatherServer();

    void UpdateWindAtAircraft();
    void SetXPlaneVisibility();

    // Updater and weather events: what checks installers and addresses, and what the desktop does
    // for them. Tests put in their own; the shell is not owned, null puts the program's back.
    void SetInstallerVerifier(std::shared_ptr<const InstallerVerifier> verifier);
    void SetDesktopShell(DesktopShell* shell);
    // Null until the weather events were first asked for.
    ControllerEventWX* GetEventWX() const { return m_eventWx; }

signals:
    void sigProgress(qlonglong value, qlonglong total, QString text);
    void sigDebugString(QString item, int level);
    void sigDebugString(QString item);
    void sigFinishedJob(int job, QString jobname);
    void sigFinishedJob(int job);
    void sigFinishJobForAircraftEditor(const ConnectJobResult& result);
    // Spelled out: the type is registered by its full name.
    void sigIsConnected(connection::InterfaceType interfaceType);
    // The weather search's matches, one METAR text each, and its end (weather job 16).
    void sigWeatherSearchMetar(QString metar);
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
    void OnStart();

    // Log relay: UTC time "hh:mm:ss:zzz - " in front, then to the window. GUI thread only.
    void OnDebugString(QString item, int level);
    void OnDebugString(QString item);
    void OnProgressBar(qlonglong value, qlonglong total, QString text);
    void OnProgressBar(qlonglong value, qlonglong total);

    // Timers.
    void OnTimerOneSecond();
    void OnTimerWeather();
    void OnClickedSetWX();

    // Job results.
    void OnJobWeatherWorkerFinished(const WeatherJobResult& result);
    void OnJobConnectWorkerFinished(const ConnectJobResult& result);
    void OnNewJobConnectworker(const Job& job);
    void ShowLandingRate(int status);

    // Simulator connection.
    void OnConnectClicked();

    // The user's weather actions.
    void OnGetMetarClicked(QString icao);
    void DoDisplayMetar(aviation::weather::Metar metar);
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
    void OnTableGribUpdate(aviation::weather::Grib grib);
    void OnDialogAirportList();

    // Weather downloads and decoding.
    void OnDownloadWeather();
    void OnDownloadWeatherFinished(QString filename, int error);
    void OnDownloadError(int errNum, QString errStr);
    void OnJobWeatherWorkerFinishedDecodeWeatherdata(const WeatherDecodeResult& decode);

    // Info file and updater.
    void onDownloadFileInfo();
    void OnDownloadFileInfoFinished(QString filename, int error);
    void onCheckNewVersion();

    // History, stored weather and weather events.
    void OnDownloadHistoryXML();
    void OnDownloadHistoryXmlFinished(const QString& filename, int error, const QString& reason = QString());
    void OnLoadWX();
    void OnSaveWX();
    void OnWeatherEventsClicked();

    // Weather search dialog: opened by the Tools menu entry; its search runs as weather job 16.
public slots:
    void OnDlgWeatherSearch();

public:
    // The criteria as entered: the weather codes are searched upper-cased.
    void StartWeatherSearch(const WeatherSearchPayload& criteria);

private:
    friend struct ControllerTestAccess;

    void CheckFolders();
    // Files that a save of the settings killed half-way left behind.
    void RemoveInterruptedSettingsSaves();
    void EmptyTempFolder();
    // Tells of whole flights left by saves cut off at the program's end, or left outside the flights
    // folder for want of room, for the window to offer.
    void OfferInterruptedFlightSaves();
    // Removes the empty files and locks such saves left, which no restore can use.
    void RemoveUnusableFlightSaves();
    // The end: both workers told to stop and waited for, together no longer than kWorkerEndMs.
    void EndWorkers();
    NavdataBase* CreateNavdataSource();
    // The start step from the source's airports on: extra airports, the fall-back, the weather
    // stores' airports, stations, planner engine and recorder; then FinishStart.
    void LoadResourcesWithAirports(NavdataBase* navdata);
    // The end of the start step: the window, the info file, the weather server's line, the
    // download and the connection the settings ask for.
    void FinishStart();
    void ShowSplashText(const QString& text);

    BackendBase* m_window;
    Settings* m_settings;
    ControllerHistoryWX* m_history = nullptr;
    ControllerPlugin* m_plugin = nullptr;
    ControllerEventWX* m_eventWx = nullptr;
    ConnectWorker* m_connectWorker = nullptr;
    FlightplanWorker* m_flightplanWorker = nullptr;
    RecorderWorker* m_recorder = nullptr;
    // The two timers and the update schedule.
    WeatherCycle* m_cycle = nullptr;
    ModelDirectWindControl* m_directWind = nullptr;
    WeatherWorker* m_weatherWorker = nullptr;
    WeatherWrapper* m_weather = nullptr;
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

    // The missing weather was told; again after it was there.
    bool m_noWeatherSaid = false;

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

    // Simulator connection and the two timers (controller_connection.cpp, controller_timers.cpp).
public:
    // Milliseconds of a monotonic clock; the weather tick's counters run on it.
    using ElapsedClock = std::function<qint64()>;
    // A wait on the GUI thread that never blocks it: runs then once the milliseconds have passed.
    // The program's form is a single-shot timer; a test's may run then at once or record the wait.
    using DelayFunction = std::function<void(int milliseconds, std::function<void()> then)>;
    // Seams for tests: the clock (an empty one is the steady clock) and the connect slot's wait
    // step (500 ms; an empty function puts the timer back).
    void SetElapsedClock(ElapsedClock clock);
    void SetConnectPause(DelayFunction delay);
    // True from a connect or disconnect click until the connection worker's run has ended and
    // the results that came meanwhile have been handled.
    bool ConnectWaitRunning() const { return m_connectWaiting; }

private slots:
    // Every end of a connection job comes here first: during a connect wait it is held back and
    // handled after the wait, in the order the ends came.
    void OnConnectWorkerJobEnded(const ConnectJobResult& result);

private:
    // The connect slot's wait: a step of 500 ms, then more while the connection worker runs.
    void WaitForConnectWorker();
    void EndConnectWait();
    void QueueWeatherUpdate(InterfaceType interfaceType, SimulatorId simulatorId);

    DelayFunction m_connectPause;
    bool m_connectWaiting = false;
    // Ends of connection jobs held back during a connect wait, oldest first.
    std::deque<ConnectJobResult> m_heldConnectResults;

public:
    // What checks installers and addresses, and what the desktop does for the updater.
    const InstallerVerifier& Verifier();
    DesktopShell& Shell();

    // Upper-air downloads.
    // Seam: how long the GRIB converter may run before it counts as failed (100 s).
    void SetGribConverterTimeout(int milliseconds);

private:
    // GUI thread: publishes the history controller's state to the upper-air downloads, which may
    // run on the weather worker's thread; the history tells each change of its modes or time.
    void PublishUpperAirState();

    // Job results and the user's weather actions.
public:
    // Seam for the GUI thread's waits before the X-Plane and theme hand-overs (milliseconds); an
    // empty function puts the timer back.
    void SetPauseFunction(DelayFunction delay);
    // The aircraft profile list the title check and the editors reload.
    AircraftConfigStore* GetAircraftConfigs();

private:
    // Runs then after the milliseconds without blocking the GUI thread.
    void After(int milliseconds, std::function<void()> then);
    // The common end; the result carries the code its finish line reports.
    void FinishConnectJob(const ConnectJobResult& result);

    // What each job's end means, by job kind; filled once by the result classes, one per concern.
    // A connection job's handler gives the code its finish line reports, or none when the handling
    // ends without the common end.
    JobHandlers<WeatherJobResult, void> m_weatherHandlers;
    JobHandlers<ConnectJobResult, std::optional<int>> m_connectHandlers;

    DelayFunction m_pause;
};

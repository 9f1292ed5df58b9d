#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QThreadPool>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "aviation/metarlist.h"
#include "services/jobpayload.h"
#include "services/settingsweather.h"
#include "weather/weatherchoice.h"

class ConnectWorker;
class ControllerHistoryWX;
class DownloadManager;
class MainFrameView;
class PlannerView;
class Settings;
class StatusView;
class UpperAirFetcher;
class UserPrompt;
class WeatherCycle;
struct WeatherDecodeResult;
class WeatherPanelView;
class WeatherWorker;
class WeatherWrapper;

namespace aviation {
class Position;
}

namespace aviation::weather {
class Metar;
}

// The weather downloads: the data set from the selected server, the user's own addresses, or
// historical and stored weather, each handed to the weather worker as one bundle to decode; the
// end of the decode with its exports and the fall-back to the next data set; and the switch to the
// other server when a download fails. Failed downloads and bundles with too few METARs share one
// count of failures in a row, which a bundle that decodes sets back to 0. A failed download is
// tried again on the other server at once, then on a growing delay up to the download interval,
// for as long as it takes; the weather in use keeps reaching the simulator meanwhile. GUI thread
// only.
class WeatherDownloads : public QObject
{
    Q_OBJECT

public:
    // What the downloads work with; none of it is owned.
    struct Parts
    {
        Settings* settings = nullptr;
        // The window's parts: the status bar, the METAR panel, the frame's actions and tray, and
        // the planner's METARs.
        StatusView* status = nullptr;
        WeatherPanelView* panel = nullptr;
        MainFrameView* frame = nullptr;
        PlannerView* planner = nullptr;
        WeatherWorker* worker = nullptr;
        WeatherWrapper* stores = nullptr;
        ControllerHistoryWX* history = nullptr;
        ConnectWorker* connection = nullptr;
        WeatherCycle* cycle = nullptr;
        UpperAirFetcher* upperAir = nullptr;
        // Which weather is to be flown; shared with the weather worker, which applies its take-over.
        std::shared_ptr<WeatherChoice> choice;
        // Where the aircraft is: the upper air of a new choice is fetched there.
        std::function<aviation::Position()> aircraftPosition;
    };

    explicit WeatherDownloads(const Parts& parts, QObject* parent = nullptr);

    // Every box of the downloads; not owned, never null.
    void SetPrompt(UserPrompt* prompt) { m_prompt = prompt; }

    // The download action: asks before historical or stored weather is discarded.
    void OnDownloadWeather();
    // The one way the weather to fly changes (Download WX back to current, a history pick, Load
    // WX; the history controller holds the picked time or stored file already): the history's
    // modes follow the choice, a download under way for the choice before is dropped and the new
    // choice's download starts. The weather in use (METARs, upper air, the panel's time) stays
    // until the new choice's bundle takes over, and then changes whole. Whatever was downloaded
    // for an earlier choice never becomes the weather in use.
    void Choose(WeatherChoice::Kind kind);
    // A download the program starts (data set 1 VATSIM, 2 IVAO, 3 NOAA): its failures go to the
    // status bar and the log, never into a box. It takes the place of a retry that waits.
    void DownloadWeather(WeatherSource source);
    // Always true.
    bool SwitchWeatherServer();
    // The end of the worker's decode job.
    void OnDecodeFinished(const WeatherDecodeResult& decode);
    // The start step has handed the stores their airports: a past weather read before has its
    // METARs placed now.
    void AirportsLoaded();
    // A download's progress goes to the progress bar, its errors to the log.
    void ShowDownload(DownloadManager& manager);
    // False when no weather-data server is selected, after telling the user which settings set
    // it: the own addresses of the settings dialog, or for the history (which only a server has)
    // the server addresses of the ini. In a notice that does not wait, once until a server is set.
    bool RequireWeatherServer(bool forHistory = false);
    // How long a download may go without data, and how long it may take whole, before it fails
    // (0: the download manager's defaults, TransferLimits::Download); seams for tests. A download
    // takes them when it starts.
    void SetTransferTimeout(int milliseconds) { m_transferTimeoutMs = milliseconds; }
    void SetWholeTransferTimeout(int milliseconds) { m_wholeTransferMs = milliseconds; }

    // The data set the fall-back goes on from (weather/source at the start step).
    void SetDataSet(WeatherSource dataSet) { m_dataSet = dataSet; }
    WeatherSource DataSet() const { return m_dataSet; }
    int FailureCount() const { return m_failureCount; }
    // The first retry after a failure in a row goes to the other server at once; each later one
    // waits twice as long as the one before, from firstMs (15 s) up to the download interval. A
    // seam for tests.
    void SetRetryDelay(int firstMs) { m_firstRetryDelayMs = firstMs; }
    // A retry waits for its time.
    bool RetryPending() const { return m_retryTimer.isActive(); }
    // The milliseconds the retry after `retries` failed ones in a row waits (0: at once).
    static qint64 RetryDelayMs(int retries, int firstMs, qint64 intervalMs);
    // Downloads have failed since the weather in use came (or since the start, when none came).
    bool Stale() const { return m_staleSince.isValid(); }
    // What the status bar says while they fail: since when the weather is stale, why, and when
    // the next try comes. Empty while nothing failed.
    QString StaleText() const;
    // From the start of a download until its bundle is handed to the decoder (or it failed).
    bool DownloadRunning() const { return m_downloadRunning || m_bundlesReading > 0; }
    // A download runs or its bundle waits for the end of its decode: an update now would send the
    // weather that is about to be replaced.
    bool WeatherComing() const { return DownloadRunning() || m_decodesPending > 0; }
    // A decode job ended without a result (cut short at the program's end).
    void DecodeLost();
    // A simulator connected: with no weather in the stores yet, the cycle's download starts now (unless
    // one is under way), and the status bar says that the simulator has no weather from here yet.
    void SimulatorConnected();
    // Once a bundle was decoded.
    bool WeatherDecoded() const { return m_weatherDecoded; }
    // The weather in use is past weather (historical or stored), old by the user's choice: read from
    // the choice whose bundle took over, whatever is chosen since.
    bool PastWeatherInUse() const;

    // The status bar's words while a connected simulator has no weather from this program.
    static QString NoWeatherInSimulatorText();

    // A downloaded bundle as read off the window's thread: inflated into weather.txt (unless it came
    // plain), read, checked for size and exported; error holds the log's words of a failure.
    struct DownloadedBundle
    {
        enum class Outcome { Read, InflateFailed, OpenFailed, TooLarge };
        Outcome outcome = Outcome::OpenFailed;
        QString error;
        qint64 size = 0;
        // The export's failure as the log says it; empty when it worked or none is set.
        QString exportError;
        QString bundle;
    };

    // The short names of the two weather-data servers in the log.
    static QString ServerLabel(bool primary);
    // "VATSIM", "IVAO", "NOAA".
    static QString DataSetName(WeatherSource dataSet);

signals:
    void sigDebugString(QString item, int level);
    // A download manager's progress.
    void sigDownloadProgress(qlonglong value, qlonglong total, QString text);

public slots:
    void OnDownloadWeatherFinished(QString filename, int error);
    // The retry's time has come.
    void OnRetryDue();
    // Every download's errors: logged for debugging, without user info or query.
    void OnDownloadError(int errNum, QString errStr);

private:
    // The end of a server download started for the weather choice of that generation.
    void ServerDownloadFinished(const QString& filename, int error, int choice);
    // The end of a server download once its bundle was read: handed to the decoder, or the failure.
    void OnBundleRead(const DownloadedBundle& read, int choice);
    // False, with a line in the log, when what a download of the choice of that generation brought
    // is no longer wanted: the user chose other weather since.
    bool ForChoiceInUse(int choice, const QString& what);
    // The past weather chosen cannot be had: the choice whose weather is in use is the choice again
    // and the history's mode and time its (current weather when the failed choice was that one, or
    // current weather was chosen before it). The weather in use changes in nothing. Returns what
    // the log and the box say stays.
    QString BackToWeatherInUse();
    // The connect's download and status text (SimulatorConnected).
    void DownloadForConnectedSimulator();
    // Every line it writes is tagged with this class.
    void Log(const QString& text, int level);
    bool IsFs2020Connected() const;
    // Historical or stored weather: one bundle from the history files (fetched one after the
    // other, without waiting) or the stored file, then decoded.
    void DownloadHistoryWeather(int choice);
    void DecodeHistoryFiles(const QDateTime& historyTime, const QByteArray& metar, const QByteArray& synop, int choice);
    // The user's own METAR and SYNOP addresses, fetched one after the other without waiting, then
    // decoded as one bundle; a section is absent when its address is refused.
    void DownloadUserAddresses(int choice);
    // The next download is of the user's own addresses: they are set, and neither historical nor
    // stored weather is in use.
    bool OwnAddressesInUse() const;
    void DecodeUserAddresses(const std::optional<QByteArray>& metar, const std::optional<QByteArray>& synop,
                             const QString& metarAddress, int choice);
    // The manager of a bundle built here (own addresses, history files); EndBundleFetch when its
    // last file has come, which also ends the download.
    DownloadManager* StartBundleFetch(int choice);
    void EndBundleFetch();
    // The fetch of a bundle for an earlier choice goes, unfinished.
    void DropBundleFetchOfEarlierChoice();
    // Queues the decode job for a bundle; the job carries where the bundle came from and the choice
    // it was downloaded for to its end.
    void DecodeBundle(const QString& bundle, BundleOrigin origin, int choice);
    // A download manager with the transfer limits of this object.
    void Configure(DownloadManager& manager) const;
    // Starts a download; a retry or fall-back keeps who asked for the first one.
    void StartDownload(WeatherSource source);
    // The end of a failed server download: the other server, or the stop after too many.
    void HandleFailedDownload(const QString& errorText, int error);
    // Tells a failed download (the status bar and the log; a notice for the user's own, once
    // until a download works again) and goes on with the other server, or waits for a retry.
    void ReportFailure(const QString& reason, const QString& details);
    // The end of a decode by where its bundle came from. A bundle of enough METARs ends the
    // failures in a row, whatever its origin; with too few, the user's own addresses are told
    // once, past weather is read again or refused, and a server's data set falls back to the next.
    // Those of own addresses and a server return what the status bar says then (empty: nothing).
    void FreshWeatherDecoded();
    QString FewOwnMetars(const WeatherDecodeResult& decode);
    void FewPastMetars(const WeatherDecodeResult& decode);
    QString FewServerMetars(const WeatherDecodeResult& decode);
    // What every decode's end shows: the status bar, the weather timer, the Get button, the
    // planner's METARs; status (when not empty) has the last word in the status bar.
    void ShowDecodeEnd(const aviation::weather::MetarList& metars, const QString& status);
    // The METARs in use to metar.txt in the export folder, when one is set.
    void ExportMetars(const std::vector<aviation::weather::Metar>& metars);
    // A past (historical or stored) bundle brought too few METARs to take over: back to current
    // weather, the user told.
    void PastWeatherRefused(int metars);
    // The box's text when past weather cannot be used: "Metar not found", why, and what stays (as
    // BackToWeatherInUse says it).
    static QString NotFoundText(const QString& why, const QString& stays);
    // After a decode or a download that ended early: the weather timer runs again, so the cycle
    // goes on.
    void ResumeWeatherCycle();
    // The newest of the METARs in use (m_newestInUse) outdated: logged once per report, and the
    // status bar's words returned; empty while it is fresh or the weather is past weather.
    QString TellOutdatedWeather(const std::vector<aviation::weather::Metar>& metars);

    Parts m_parts;
    Settings* m_settings;
    StatusView* m_status;
    WeatherPanelView* m_panel;
    MainFrameView* m_frame;
    PlannerView* m_planner;
    UserPrompt* m_prompt = nullptr;
    bool m_downloadRunning = false;
    bool m_weatherDecoded = false;
    // Decode jobs queued whose end has not come yet.
    int m_decodesPending = 0;
    // Downloaded bundles being read on m_bundleReader.
    int m_bundlesReading = 0;
    // The retry after a failed download waits here; the data set it asks for.
    QTimer m_retryTimer;
    WeatherSource m_retrySource = WeatherSource::Noaa;
    int m_firstRetryDelayMs = 15000;
    // Failed downloads since the weather in use came; the first is retried at once.
    int m_retries = 0;
    // When the first of them failed (invalid while none did), why the last one failed, and when
    // the next try comes.
    QDateTime m_staleSince;
    QString m_staleReason;
    QDateTime m_nextTry;
    // Why the METAR export failed last (told once); empty while it works.
    QString m_exportError;
    // The no-server notice was given; again only after a server was set.
    bool m_noServerSaid = false;
    // The user started the downloads failing now; their box was shown.
    bool m_userAsked = false;
    bool m_boxShown = false;
    int m_transferTimeoutMs = 0;
    int m_wholeTransferMs = 0;
    // Failed downloads and short bundles since the last bundle that decoded.
    qint32 m_failureCount = 0;
    WeatherSource m_dataSet = WeatherSource::Noaa;
    // The METAR address of the last download of the own addresses as it may be logged; empty when
    // it was not set.
    QString m_ownMetarAddress;
    // Too few METARs from the own addresses were reported; again only after a good decode.
    bool m_fewOwnMetarsSaid = false;
    // Re-reads of the past weather in use since it was picked (its own count: failed downloads do
    // not raise it); one waits for the start step's airports.
    int m_pastRereads = 0;
    bool m_pastRereadWaiting = false;
    // The time the panel shows for the weather in use, set when its bundle took over; empty for
    // current weather.
    QString m_weatherTimeShown;
    // The outdated report last logged (station and time); empty while the weather is fresh.
    QString m_outdatedSaid;
    // The METARs of the weather in use as the last decode that took over handed them.
    aviation::weather::MetarList m_metarsInUse;
    // Its newest report (an index; -1 none), found where the list was made.
    int m_newestInUse = -1;
    bool m_airportsLoaded = false;
    // The historical bundle written last, in the temp folder.
    QString m_lastHistoryFile;
    // The own addresses or history files being fetched (owned); null otherwise. The generation of the
    // choice it fetches for.
    DownloadManager* m_bundleFetch = nullptr;
    int m_bundleFetchChoice = 0;
    // The weather to fly (shared with the weather worker).
    std::shared_ptr<WeatherChoice> m_choice;
    // Why the historical weather being downloaded comes without its SYNOPs; empty when they come.
    QString m_synopsMissing;
    // A start is under way: nothing it calls starts a second one inside it.
    bool m_starting = false;
    // Reads downloaded bundles one at a time; last, so that its end (which waits for a read under
    // way) comes before any other member's.
    QThreadPool m_bundleReader;
};

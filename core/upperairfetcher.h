#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

#include "aviation/position.h"
#include "core/wxfiledata.h"
#include "services/downloadmanager.h"
#include "weather/weatherchoice.h"

class ConnectWorker;
class QThread;
class QUrl;
class Settings;
class UserPrompt;
class WeatherWrapper;

// Fetches upper air into the weather stores: the report for a position from the selected server,
// the history's or a stored snapshot's file, or a GRIB2 file from the user's own address through
// the converter; and the global wind file X-Plane gets after an update. The upper air is that of the
// weather in use (the weather choice's): its source follows the choice in use, and what a fetch
// brings lands only while the upper air it was asked for is the one in use. Nothing here waits on
// the window's thread: its fetches end by signal. A weather job or the planner's job that needs
// upper air waits on its own thread while the fetch runs on the fetcher's network thread. No store
// lock is held across a fetch; the stores take theirs only to take the data.
class UpperAirFetcher : public QObject
{
    Q_OBJECT

public:
    // What a download needs of the past choice in use: its mode and the upper-air file for now.
    struct State
    {
        bool historical = false;
        bool stored = false;
        bool gribFileFound = false;
        QString gribFile;
        // Why there is no file, for the log.
        QString gribMissing;
        // The generation of the upper air in use it was read for (WeatherChoice::UpperAirGeneration).
        int epoch = 0;
    };
    // The state of the choice in use (its past choice read from the history controller); called on
    // the GUI thread only. The epoch is the fetcher's business.
    using StateSource = std::function<State(const WeatherChoice::Choice& inUse)>;
    // The end of a fetch: 1 fetched, 0 failed, -1 stored wind file missing.
    using Done = std::function<void(int result)>;

    // Where a download for a position goes.
    enum class Source {
        OwnAddress, // the user's GRIB2 address, converted to CSV
        Server,     // the selected server's report for the position
        History,    // the server's file for the history time (compressed)
        Stored,     // the stored snapshot's local wind file (compressed)
    };
    struct Request
    {
        Source source = Source::Server;
        // The address or local file; empty when the history names none for now.
        QString address;
        // Then why not.
        QString missing;
        // The weather in use the request was made for (State::epoch).
        int epoch = 0;
        // The scheduled check of the upper air in use: asked again whatever was answered lately,
        // conditionally where the source named its version; a changed file replaces the upper air
        // whole.
        bool refresh = false;
    };

    // None of the parts is owned; the weather stores lock themselves.
    UpperAirFetcher(Settings* settings, WeatherWrapper* stores, ConnectWorker* connection, QObject* parent = nullptr);
    // A fetch under way goes with it, without calling back.
    ~UpperAirFetcher() override;
    // GUI thread, at the program's end: stops the network thread and releases the jobs waiting for
    // it with "failed", so that they can be joined at once. No fetch runs after it.
    void Close();

    void SetStateSource(StateSource source);
    // The weather choice whose weather in use the upper air belongs to (shared with the weather
    // worker and the downloads); one of its own until set. Set before the first fetch.
    void SetChoice(std::shared_ptr<WeatherChoice> choice);
    // GUI thread: takes the state of the choice in use for the downloads on any thread; call after
    // changing the history's time or lists.
    void PublishState();
    // Where a download's warnings go on the GUI thread; not owned.
    void SetPrompt(UserPrompt* prompt) { m_prompt = prompt; }
    // How long the GRIB converter may run before it counts as failed (100 s).
    void SetConverterTimeout(int milliseconds) { m_converterTimeoutMs = milliseconds; }
    // The limits of every download here, from the next one on (TransferLimits::Download); a seam
    // for tests.
    void SetTransferLimits(const TransferLimits& limits);
    // Milliseconds of a monotonic clock (the steady clock when empty), read on any thread: how
    // long ago a request ended. Set before the first fetch.
    void SetElapsedClock(std::function<qint64()> clock) { m_elapsedClock = std::move(clock); }

    // The user's own upper-air address is set (Settings::usesOwnUpperAirAddress) and wins over
    // every other source.
    bool UsesOwnAddress() const;
    // The generation of the upper air in use (the weather choice's); any thread.
    int UpperAirGeneration() const { return m_choice->UpperAirGeneration(); }
    // GUI thread: a fetch started there has not ended yet.
    bool DownloadRunning() const { return m_fetchRunning && m_fetchEpoch == m_choice->UpperAirGeneration(); }
    // GUI thread: the global wind file is being fetched.
    bool GlobalWindRunning() const { return m_globalWindFetch != nullptr; }

    // The request a download for the position makes in the given history state.
    Request Choose(const aviation::Position& position, bool single, const State& state) const;

    // What a fetch answers when CancelWaits ended its wait (the fetch was aborted), or when what it
    // asked for or brought is of a weather no longer in use: neither says anything about the server.
    static constexpr int kCancelled = -2;
    // 1 fetched, 0 failed, -1 stored wind file missing, kCancelled. Off the GUI thread (a weather
    // job, the planner's job) it waits, on that thread, for the fetch's end. On the GUI thread it
    // waits for nothing: it starts FetchGrib and returns 0; the data reach the stores when it ends.
    int DownloadGrib(const aviation::Position& position, bool single);
    // GUI thread: starts a fetch for the position and returns at once; done (when given) runs with
    // the result when it has ended, then sigGribFetched follows. While one runs a second start is
    // refused: done gets 0 at once.
    void FetchGrib(const aviation::Position& position, bool single, Done done = Done());
    // GUI thread: the fetches the given thread waits for (the planner's cancelled lookup) are
    // aborted, and the thread goes on at once with kCancelled.
    void CancelWaits(QThread* waiting);
    // The server address of an upper-air request as it is sent: its access key (key=) only over
    // https or to this computer; keyWithheld tells when it was taken out.
    static QString KeyOnlyWhereSafe(const QString& address, bool* keyWithheld = nullptr);
    // GUI thread, when a bundle took over: when it was another choice's weather (the choice then
    // dropped the stores' upper air and counted its generation up), the fetches follow the choice
    // now in use: its state is published, what is said of the upper air before goes, and the new
    // upper air is fetched at once when it comes from a history or stored file (one file for every
    // place), else with the next weather lookup that needs it. A fetch made for the weather in use
    // before that lands afterwards is dropped.
    void FollowWeatherInUse(const aviation::Position& position);
    // GUI thread, with each scheduled download: the source of the upper air in use (the own address,
    // or the server's report at the aircraft, else where it was fetched last) is asked again, with
    // If-Modified-Since or If-None-Match where it gave Last-Modified or an ETag. Unchanged, the upper
    // air stays; changed, it is replaced whole and sigUpperAirReplaced follows. Past weather's
    // files do not change: nothing is asked for them.
    void Refresh(const aviation::Position& aircraft);
    // What the Data dock and the METAR panel say of the upper air in use: its time and source, or
    // that there is none; empty before any came.
    QString InUseText() const;
    // GUI thread: the upper air in use as Save WX stores it beside the weather: the converted own
    // file, the stored weather's wind file, or the server's file for it.
    using ToStore = StoredUpperAir;
    ToStore UpperAirToStore();
    // The valid time in the first line of upper-air reports ("TIME:<seconds since 1970>", UTC);
    // invalid when it names none.
    static QDateTime ValidTimeOf(const QString& reports);

    // GUI thread: the global wind file to X-Plane, fetched once per selected server and run; the
    // job for the simulator is queued when the file has come.
    void DownloadXPlaneGribFiles();

    // The converter's record selection: the variables of the upper-air table, at every pressure
    // level of the file and the table's other levels.
    static QString GribMatchPattern();
    // A stored snapshot's wind file as it lies on disk (gzip; other bytes give nothing) read into
    // the stores as upper-air reports.
    static void TakeStoredWindFile(const QByteArray& fileBytes, WeatherWrapper& stores);

signals:
    void sigDebugString(QString item, int level);
    void sigProgress(qlonglong value, qlonglong total, QString text);
    // A download manager's progress and errors, delivered on the GUI thread.
    void sigDownloadProgress(qlonglong value, qlonglong total, QString text);
    void sigDownloadError(int errNum, QString errStr);
    // The end of a fetch started on the GUI thread, with its result.
    void sigGribFetched(int result);
    // The upper air of the weather in use was replaced by a newer file of its source: the next
    // update and the direct wind are to take it. From any thread.
    void sigUpperAirReplaced();
    // InUseText changed. From any thread.
    void sigUpperAirInUse(QString text);

private:
    struct Waiter;

    void Log(const QString& text, int level);
    bool OnGuiThread() const;
    State TakeState();
    void ShowDownload(DownloadManager& manager);
    // A download manager of the calling thread held to the limits set, its progress and errors
    // shown.
    DownloadManager* NewManager(QObject* owner);
    TransferLimits Limits() const;
    // Runs the request on the calling thread without waiting; owner is the parent of what the
    // fetch needs on the way (a manager, the converter), done runs on that thread at the end.
    void Run(const Request& request, const aviation::Position& position, QObject* owner, Done done);
    // A weather job's or the planner's fetch, run on the network thread while the caller waits.
    int WaitForFetch(const Request& request, const aviation::Position& position);
    void Release(const std::shared_ptr<Waiter>& waiter, int result);
    // The own address's fetch on the calling thread: one at a time, a request meanwhile takes its
    // result (on its owner's thread).
    void RunOwnFetch(const Request& request, QObject* owner, Done done);
    void DownloadOwnGrib(const Request& request, QObject* owner, Done done);
    // A newly fetched own file's reports in place of the upper air in use, unless the weather in use
    // changed meanwhile; 1 when taken.
    int TakeOwnFile(const Request& request, const DownloadManager::Validators& validators, const QByteArray& digest,
                    const QString& reports);
    // The own file in use was found unchanged (a 304, or the same bytes): 1.
    int OwnFileUnchanged(const Request& request, const DownloadManager::Validators& validators, bool notModified);
    // The own address's file was fetched for this weather in use since the last scheduled check:
    // a place it does not cover waits for the next one.
    bool OwnFileAskedInCycle(const Request& request);
    // InUseText set from what is known now and told when it changed; a text of the upper air of an
    // earlier generation (epoch) is not told.
    void TellInUse(const QString& text, int epoch);
    // An answer that was no upper air (instead: what it was) said beside the upper air in use, until
    // the next answer that is; not for an earlier generation's (epoch).
    void TellNotUpperAir(const QString& instead, int epoch);
    static QDateTime UtcNow();
    // "Upper air of 2026-12-13 18:00 UTC (own address), checked 18:15 UTC".
    static QString InUseLine(const QString& source, const QDateTime& valid, const QDateTime& checked);
    // Starts the converter; done gets 1 when it wrote its CSV, 0 otherwise.
    void RunGribConverter(const QString& gribFile, const QString& csvFile, QObject* owner, Done done);
    // The converter's CSV read as upper-air reports; 1 when any level was read.
    int ReadConvertedGrib(const QString& csvFile, QString& reports);
    // Fetches an upper-air report; inflate for gzip files. Hands it to the stores.
    void FetchServerGrib(const Request& request, const QString& address, bool inflate,
                         const aviation::Position& position, QObject* owner, Done done);
    // error: the transfer's error text when code is not 0.
    struct ServerAnswer
    {
        int code = 0;
        QByteArray reply;
        bool notModified = false;
        DownloadManager::Validators validators;
        QString error;
    };
    int TakeServerGrib(const Request& request, ServerAnswer answer, const QString& address, bool inflate,
                       const aviation::Position& position);
    int ReadStoredGrib(const QString& path, int epoch);
    // On whichever thread the download runs; the stores take their lock for the merge. Runs take
    // (which puts upper air into the stores) unless epoch is of a weather no longer in use: then
    // false, and it is dropped.
    bool TakeForWeatherInUse(int epoch, const std::function<void()>& take);
    // The global wind file has come: to the simulator, or into its folder.
    void TakeGlobalWind(const QString& turbulence, const QByteArray& wind);
    // A text for the log without the address's query and user info or the access key.
    QString ForLog(const QString& text, const QString& address) const;
    // The same request ended a moment ago (the weather jobs at start each miss the same upper air):
    // done gets its result at once and true is returned; nothing is asked again.
    bool AnsweredLately(const Request& request, const Done& done);
    // done, noting the request's result for AnsweredLately.
    Done NotingAnswer(const Request& request, Done done);

    Settings* m_settings;
    WeatherWrapper* m_stores;
    ConnectWorker* m_connection;
    UserPrompt* m_prompt = nullptr;
    StateSource m_stateSource;
    mutable QMutex m_stateLock;
    State m_state;
    int m_converterTimeoutMs = 100000;
    // Read when a download starts, on either thread.
    mutable QMutex m_limitsLock;
    TransferLimits m_transferLimits = TransferLimits::Download();
    // Address of the turbulence file at the last global wind fetch (once per server and run).
    QString m_lastGlobalWindFetch;
    // A fetch started on the GUI thread is under way, for the weather in use of that epoch; one for
    // a weather replaced since refuses no other.
    bool m_fetchRunning = false;
    int m_fetchEpoch = 0;
    // Owns the upper air's generation; its lock is held while upper air goes into the stores.
    std::shared_ptr<WeatherChoice> m_choice;
    // GUI thread: the upper air's generation the fetches last followed (FollowWeatherInUse).
    int m_followed = 0;
    // The global wind file's transfer (a child); null when none runs.
    DownloadManager* m_globalWindFetch = nullptr;
    // Serves the fetches of the other threads: an event loop of its own, so that neither the
    // window's thread nor the waiting job's turns one for them.
    QThread* m_networkThread = nullptr;
    // Lives on the network thread; the parent of what its fetches need.
    QObject* m_networkContext = nullptr;
    // The jobs waiting for a fetch; released with 0 when the fetcher goes first.
    QMutex m_waitersLock;
    QList<std::shared_ptr<Waiter>> m_waiters;
    bool m_closing = false;
    // The own address's fetch writes fixed files in the temp folder: one runs at a time, on either
    // thread, and a request meanwhile takes its result on its own thread (its owner's).
    struct Follower
    {
        QObject* owner;
        Done done;
    };
    QMutex m_ownFetchLock;
    bool m_ownFetchRunning = false;
    QList<Follower> m_ownFetchFollowers;
    // Said once until it changes: no server for the upper air, the key withheld over plain http.
    std::atomic_bool m_noServerSaid{false};
    // The requests that ended lately, by source and address: their result and when they ended.
    struct Answer
    {
        int result = 0;
        qint64 endedMs = 0;
        // The upper air's generation it was asked for: no answer for another.
        int epoch = 0;
    };
    qint64 ElapsedNow() const;
    std::function<qint64()> m_elapsedClock;
    QMutex m_answersLock;
    QHash<QString, Answer> m_answers;
    std::atomic_bool m_keyWithheldSaid{false};
    // The version of a file in the stores: what the refresh asks about and Save WX stores. epoch:
    // of the weather in use it came for (-1: none).
    struct Version
    {
        QString address;
        DownloadManager::Validators validators;
        QByteArray digest;
        // The own file's converted reports.
        QString reports;
        QDateTime valid;
        QDateTime checked;
        aviation::Position position;
        int epoch = -1;
        // Own file: asked since the last scheduled check.
        bool askedInCycle = false;
    };
    mutable QMutex m_versionLock;
    Version m_own;
    Version m_server;
    QString m_inUseText;
    // The upper air's generation InUseText is of.
    int m_inUseEpoch = 0;
    // The upper air's generation for which a stored weather without upper air was said; again for
    // the next one.
    std::atomic_int m_noStoredUpperAirSaidFor{-1};
    bool m_noGlobalWindServerSaid = false;
};

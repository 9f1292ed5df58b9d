#pragma once

#include <QMutex>
#include <QObject>
#include <QString>

#include <functional>

class ConnectWorker;
class DownloadManager;
class Settings;
class UserPrompt;
class WeatherWrapper;

namespace aviation {
class Position;
}

// Fetches upper air into the weather stores: the report for a position from the selected server,
// the history's or a stored snapshot's file, or a GRIB2 file from the user's own address through
// the converter; and the global wind file X-Plane gets after an update. A download runs on its
// caller's thread (the GUI thread or a weather job's) with no store lock held, and takes that lock
// only to hand its data over.
class UpperAirFetcher : public QObject
{
    Q_OBJECT

public:
    // What a download needs of the history controller: its modes and the upper-air file for now.
    struct State
    {
        bool historical = false;
        bool stored = false;
        bool gribFileFound = false;
        QString gribFile;
    };
    // Reads the history controller; called on the GUI thread only.
    using StateSource = std::function<State()>;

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
    };

    // None of the parts is owned; the weather stores lock themselves.
    UpperAirFetcher(Settings* settings, WeatherWrapper* stores, ConnectWorker* connection, QObject* parent = nullptr);

    void SetStateSource(StateSource source);
    // GUI thread: takes the history's state for the downloads on any thread; call after changing
    // its modes or time.
    void PublishState();
    // Where a download's warnings go on the GUI thread; not owned.
    void SetPrompt(UserPrompt* prompt) { m_prompt = prompt; }
    // How long the GRIB converter may run before it counts as failed (100 s).
    void SetConverterTimeout(int milliseconds) { m_converterTimeoutMs = milliseconds; }

    // The user's own upper-air address is set and wins over every other source.
    bool UsesOwnAddress() const;
    // GUI thread: an upper-air download spins its event loop below the caller.
    bool DownloadRunning() const;

    // The request a download for the position makes in the given history state.
    Request Choose(const aviation::Position& position, bool single, const State& state) const;

    // Blocking, on the caller's thread: 1 fetched, 0 failed, -1 stored wind file missing.
    int DownloadGrib(const aviation::Position& position, bool single);
    // GUI thread: the global wind file to X-Plane, fetched once per selected server and run.
    void DownloadXPlaneGribFiles();

    // The converter's record selection: variables and levels of the upper-air table.
    static QString GribMatchPattern();

signals:
    void sigDebugString(QString item, int level);
    void sigProgress(qlonglong value, qlonglong total, QString text);
    // A download manager's progress and errors, delivered on the GUI thread.
    void sigDownloadProgress(qlonglong value, qlonglong total, QString text);
    void sigDownloadError(int errNum, QString errStr);

private:
    void Log(const QString& text, int level);
    bool OnGuiThread() const;
    State TakeState();
    void ShowDownload(DownloadManager& manager);
    int DownloadOwnGrib(const QString& address);
    int RunGribConverter(const QString& gribFile, const QString& csvFile);
    // The converter's CSV into the stores as upper-air reports; 1 when any level was read.
    int ReadConvertedGrib(const QString& csvFile);
    // Blocking fetch of an upper-air report; inflate for gzip files. Hands it to the stores.
    int FetchServerGrib(const QString& address, bool inflate);
    int ReadStoredGrib(const QString& path);
    // On whichever thread the download runs; the stores take their lock for the merge.
    void HandGribToStores(const QString& text);
    // A text for the log without the address's query and user info or the access key.
    QString ForLog(const QString& text, const QString& address) const;

    Settings* m_settings;
    WeatherWrapper* m_stores;
    ConnectWorker* m_connection;
    UserPrompt* m_prompt = nullptr;
    StateSource m_stateSource;
    mutable QMutex m_stateLock;
    State m_state;
    int m_converterTimeoutMs = 100000;
    // Address of the turbulence file at the last global wind fetch (once per server and run).
    QString m_lastGlobalWindFetch;
    // Downloads spinning a nested event loop on the GUI thread (NestedLoopGuard).
    quint32 m_nestedWork = 0;
};

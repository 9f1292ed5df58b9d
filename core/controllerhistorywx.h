#pragma once

#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

#include <cstdint>
#include <functional>
#include <memory>

#include "aviation/position.h"
#include "core/historyentry.h"
#include "core/viewtypes.h"
#include "core/wxfiledata.h"

class DialogsView;
class StatusView;
class QIODevice;
class Settings;
class UserPrompt;
class WeatherChoice;
class WeatherWrapper;

// Weather history and stored weather: the server's history list and the time the user picked in
// it, the user's stored snapshots, and which files every weather and upper-air download reads
// while one of the two is in use. Its dialogs are the window's; it hands them values and reads
// back the answers. It is handed what it works with; its log lines and its changes of mode go out
// as signals.
class ControllerHistoryWX : public QObject
{
    Q_OBJECT

public:
    // What it works with; nothing of it is owned, and all of it outlives this object.
    struct Parts
    {
        Settings* settings = nullptr;
        // The window's dialogs and progress dialogs, and the status bar's progress.
        DialogsView* dialogs = nullptr;
        StatusView* status = nullptr;
        // The weather stores: a snapshot is saved from them, and they know the airports.
        WeatherWrapper* stores = nullptr;
        // Where the aircraft is now: a snapshot is named after the airport within 20 NM of it.
        std::function<aviation::Position()> aircraftPosition;
        // The upper air in use, stored with a snapshot; unset: the server's global wind file.
        std::function<StoredUpperAir()> upperAirToStore;
        // Whose weather is in use (a past choice made here, or current weather); unset: the choice
        // made here is taken for it.
        std::shared_ptr<const WeatherChoice> choice;
    };

    // The parent is the application core.
    ControllerHistoryWX(const Parts& parts, QObject* parent);
    ~ControllerHistoryWX() override;

    // Asks and tells the user; not owned, never null.
    void SetPrompt(UserPrompt* prompt);

    // Years of files are a few megabytes; a larger list is not read.
    static constexpr qint64 kMaxHistoryListSize = 64 * 1024 * 1024;

    // Parses the history list beside the window, behind its progress window, then has then told
    // whether the XML had no error. A list handed over while one is parsed replaces it: the
    // earlier one never ends.
    void ParseHistoryXml(const QString& text, std::function<void(bool read)> then);
    // Parses whose thread has not ended yet, replaced ones included.
    int ParsesRunning() const { return m_parsesRunning; }

    struct HistoryLists
    {
        QVector<HistoryEntry> metar;
        QVector<HistoryEntry> synop;
        QVector<HistoryEntry> grib;
    };
    // Reads the server's history list into lists by file type; progress gets the reader's character
    // offset as it goes. False when the XML has an error (the lists hold what came before it).
    static bool ReadHistoryList(const QString& text, HistoryLists& lists, const std::function<void(qint64)>& progress);
    int CountHistoryEntries(int type) const;
    const QVector<HistoryEntry>& GetMetarHistory() const { return m_metarHistory; }
    const QVector<HistoryEntry>& GetSynopHistory() const { return m_synopHistory; }
    const QVector<HistoryEntry>& GetGribHistory() const { return m_gribHistory; }

    // Has the window run the history picker over the list's METAR dates, opened at the latest
    // time that has weather; 1 when accepted. Cancelled, the picked time and the modes stay.
    int showDialog();
    // The spans in which a list has a file (each entry up to the next one's time, the newest for
    // as long as the one before it), joined where they meet.
    static QVector<HistorySpan> Spans(const QVector<HistoryEntry>& list);
    // The spans as the user reads them: "2026-12-13 09:30 to 11:00 UTC", several joined by ", ".
    static QString SpansText(const QVector<HistorySpan>& spans);
    // Why getMetarFilename or getSynopFilename found no file, for the log.
    QString NoMetarFileText() const;
    QString NoSynopFileText() const;
    // The time of the weather in use (of the choice whose bundle took over), historical or stored
    // (UTC); null for current weather.
    QDateTime WeatherInUseTime() const;
    // The picked time (taken as UTC) plus what has elapsed since; null when none was picked.
    QDateTime GetHistoryTime() const;
    // Sets the picked time and starts the history clock at the program's UTC now.
    void SetHistoryTime(const QDateTime& picked);

    // The file to read now. Historical weather: the path below the server's "history/", each name
    // percent-encoded for a URL. Stored weather: the local file in "storedwx/".
    bool getMetarFilename(QString& out) const;
    bool getSynopFilename(QString& out) const;
    bool getGribFilename(QString& out) const;

    // Every change of mode, time or lists is told by sigStateChanged.
    bool IsHistoryWeather() const { return m_historical; }
    void SetHistoryWeather(bool on);
    bool IsStoredWeather() const { return m_stored; }
    void SetStoredWeather(bool on);
    bool IsSynopWanted() const { return m_withSynop; }
    const WXFileData& GetSelectedStoredWeather() const { return m_selectedStored; }

    // What identifies the past weather chosen now, so that it can be the choice again when a later
    // pick fails: the modes, the picked time and when its clock started, the SYNOPs wanted, the
    // stored weather.
    struct PastChoice
    {
        bool historical = false;
        bool stored = false;
        QDateTime historyTime;
        std::int64_t historyClockStart = 0;
        bool withSynop = false;
        WXFileData storedWeather;
    };
    PastChoice Chosen() const;
    // The choice again, its history clock running on from where it started.
    void Restore(const PastChoice& choice);
    // For a past choice, whether or not it is the one chosen now: the time its weather stands for
    // now (UTC; null for none), the upper-air file to read now (as getGribFilename) and why there
    // is none.
    static QDateTime WeatherTimeOf(const PastChoice& choice);
    bool GribFileOf(const PastChoice& choice, QString& out) const;
    QString NoGribFileText(const PastChoice& choice) const;

    // "Save WX": describes and writes the stores' reports with the upper air in use (fetched first
    // where it is the server's file).
    void SaveWX();
    // "Load WX": true when the dialog was accepted (a selected file becomes the stored weather).
    bool LoadWX();
    // One describing XML; false on an open or XML error or a data file name that is not a bare
    // name inside "storedwx/" (that name is then left empty).
    bool ReadWxFile(const QString& path, WXFileData& data);
    // The describing XML read from the device: false on an XML error. A data file name that is not a
    // bare name inside folder goes to refused and is left empty.
    static bool ReadWxXml(QIODevice& file, const QString& folder, WXFileData& data, QStringList& refused);
    // "Delete" in the stored-weather list for the XML file name in folder: asks, then removes the
    // snapshot's three files. True when the user confirmed: the entry then leaves the list, even
    // when a file could not be removed (that is reported).
    bool DeleteWxFile(const QString& name, const QString& folder);

signals:
    void sigDebugString(QString item, int level);
    // The mode, the picked time or the lists changed: the upper-air downloads, which may run on
    // the weather worker's thread, must learn it before the next one starts.
    void sigStateChanged();

public slots:
    void OnDownloadWindFinished(QString filename, int error);

private:
    // The picked time plus what has elapsed since; null when none was picked.
    static QDateTime HistoryTimeOf(const PastChoice& choice);
    bool FileAt(const QVector<HistoryEntry>& list, const QDateTime& time, QString& out, const char* function) const;
    QString NoFileText(const PastChoice& choice, const QVector<HistoryEntry>& list, const QString& what,
                       const QString& storedName) const;
    bool StoredFile(const QString& name, QString& out) const;
    QString StoredWxFolder() const;
    // Writes the describing XML and the weather file; what could not be written goes to m_saveMissing.
    void WriteStoredWeather(const StoredWeatherDescription& description, const QString& stamp, const QString& bundle);
    // The end of a save: what could not be stored, and a note (no upper air) for the user and the log.
    void TellSaved(const QStringList& missing, const QString& note);

    Parts m_parts;
    UserPrompt* m_prompt = nullptr;
    // The last parse started; an earlier one's end is dropped.
    quint64 m_parse = 0;
    int m_parsesRunning = 0;
    QDateTime m_historyTime;
    // UTC seconds at which the history clock started; meaningful only with a history time.
    std::int64_t m_historyClockStart = 0;
    bool m_historical = false;
    bool m_withSynop = false;
    QVector<HistoryEntry> m_metarHistory;
    QVector<HistoryEntry> m_synopHistory;
    QVector<HistoryEntry> m_gribHistory;
    QString m_windFileName;
    WXFileData m_selectedStored;
    bool m_stored = false;

    // Parts of the last save that could not be written, for the message at its end.
    QStringList m_saveMissing;
};

Q_DECLARE_METATYPE(ControllerHistoryWX::PastChoice)

#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

#include "recorder/flight.h"

class QTimer;

// Writes the recorder's flights into their files. A flight whose file cannot be written (a full
// disk, a write-protected folder) is kept and tried again every half minute until it is written,
// or written into another folder the user chooses: nothing recorded is dropped while the program
// runs. What is still kept when the program ends is written wherever there is room, under the
// name of a save cut off. Also finds the whole flights that a save cut off by the program's end
// left in such files. GUI thread only.
class FlightSaver : public QObject
{
    Q_OBJECT

public:
    explicit FlightSaver(QObject* parent = nullptr);
    // Kept flights are tried a last time, then rescued; what still cannot be written is named in the
    // debug output.
    ~FlightSaver() override;

    // Writes the flight at path; replace allows a file there to be replaced (the unfinished part
    // of a flight that went on), otherwise a taken name gets a number. note follows the path in
    // the log line, level is the line's level on success. The path written, or empty when the
    // flight is kept to be tried again.
    // A file of an older state of the flight (supersedes) goes once a kept flight is written later.
    QString Save(const Flight& flight, const QString& path, bool replace, const QString& note, int level,
                 const QString& supersedes = QString());

    int KeptCount() const { return static_cast<int>(m_kept.size()); }
    // The files the kept flights are to be written to.
    QStringList KeptPaths() const;
    // Why the last try failed, in words.
    QString LastReason() const { return m_lastReason; }
    // Tries every kept flight again; true when none is left.
    bool Retry();
    // Writes every kept flight into the folder under its own file name; false, with the reason,
    // when one could not be written there (that one stays kept).
    bool SaveTo(const QString& folder, QString& error);
    // The kept flight at path is carried on by a flight that goes on: it is no longer written.
    void Forget(const QString& path);
    // The program ends and nobody is asked: every kept flight is written into the first of the
    // rescue folders with room, as "<name>.flt.XXXXXX", the name the next start offers to restore;
    // those written are no longer kept. The paths written.
    QStringList Rescue();
    // Where flights go at the program's end when their own folder has no room: the temporary
    // folder and the home folder (read from the environment each time).
    static QStringList RescueFolders();
    // Seam: other rescue folders; an empty list puts those above back.
    void SetRescueFolders(const QStringList& folders);
    // Seam: the pause between tries (30 s).
    void SetRetryInterval(int milliseconds);

    // A free flight file name in the folder (which ends with a separator): the base name with
    // ".flt", or with a number added when a file has that name.
    static QString FreePath(const QString& folder, const QString& baseName);
    // Whole flights left in temporary files ("<name>.flt.XXXXXX") in the folder by a save that
    // was cut off or by a rescue; a temporary file that holds no whole flight, a link, or a file of
    // another user is not among them.
    static QStringList InterruptedSaves(const QString& folder);
    // Turns such a file into the flight file it was being written as, in the folder given (by
    // default its own; a free name there when that name is taken); the path of the flight file, or
    // empty with the reason.
    static QString RestoreInterruptedSave(const QString& temporaryPath, QString& error,
                                          const QString& intoFolder = QString());
    // Removes what a cut-off save left that no restore can use: empty temporary flight files and
    // the lock files of flight saves, older than minAgeSeconds (another program's save may be under
    // way). The paths removed, and those that could not be with the reason.
    static void RemoveUnusableSaves(const QString& folder, qint64 minAgeSeconds, QStringList& removed,
                                    QStringList& failed);

signals:
    void sigDebugString(QString text, int level);
    // Words for the user: a flight could not be saved and is kept (kept > 0), or the kept
    // flights are written now (kept 0).
    void sigNotice(QString text, int kept);

private:
    struct Kept
    {
        Flight flight;
        QString path;
        bool replace = false;
        QString note;
        int level = 1;
        QString supersedes;
    };

    // One try; false with the reason when the file could not be written.
    bool Write(const Kept& kept, QString& path, QString& reason) const;
    // A try into the first of the folders with room, under a restore name; the path, or empty with
    // the reason of the last folder.
    static QString WriteForRestore(const Kept& kept, const QStringList& folders, QString& reason);
    // Writes every kept flight, where place puts it (none: its own path); those not written stay
    // kept, and error, when given, names the last of them. True when none is left.
    bool WriteKept(const std::function<Kept(const Kept&)>& place, QString* error);
    void UpdateTimer();

    // Where Rescue writes; the temporary and home folders.
    QStringList Rescuing() const;

    QList<Kept> m_kept;
    QString m_lastReason;
    QStringList m_rescueFolders;
    QTimer* m_retryTimer;
};

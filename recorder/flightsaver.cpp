/*
 * Keeps flights whose save failed and writes them to disk later. Save tries once; on failure the
 * flight joins m_kept, the retry timer runs while that list is not empty (UpdateTimer after each
 * change), and Retry or SaveTo send the list through WriteKept, which keeps only those that still
 * fail. Rescue and the destructor write what is left as name.flt.XXXXXX files in rescue folders.
 * At a later start InterruptedSaves finds those files that load as whole flights,
 * RestoreInterruptedSave turns one back into a .flt file, and RemoveUnusableSaves deletes old
 * empty leftovers and stale lock files.
 */
#include "recorder/flightsaver.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QTimer>

#include "services/replacefile.h"

namespace {

// Kept flights are tried again every 30 seconds until none is left; SetRetryInterval changes this.
constexpr int kRetryMs = 30000;
// A flight file names its header within this many bytes of its start.
constexpr qint64 kHeadBytes = 4096;

// What a save cut off leaves: the flight file's name and one or more ".XXXXXX" of the files it
// was being written through.
const QRegularExpression& TemporaryName()
{
    // Example: "trip.flt.a1B2c3" captures "trip", and "trip.flt.a1B2c3.Zz9yX8" captures "trip"
    // too. A suffix of five characters does not match.
    static const QRegularExpression name(QStringLiteral("^(.+)\\.flt(\\.[A-Za-z0-9]{6})+$"));
    return name;
}

QString FolderOf(const QString& path)
{
    // The trailing slash lets callers append a file name directly.
    return QFileInfo(path).absolutePath() + QLatin1Char('/');
}

QString BaseNameOf(const QString& path)
{
    QString name = QFileInfo(path).fileName();
    // Only a ".flt" suffix is removed: "trip.txt" stays "trip.txt".
    if (name.endsWith(QLatin1String(".flt")))
        name.chop(4);
    return name;
}

// The start of the file holds a flight's header: only then is the whole file read.
bool BeginsAsFlight(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(kHeadBytes);
    // "[Flight]" must appear at the start or right after a line break within the first 4096 bytes;
    // this cheap test runs before Load reads the whole file.
    return head.startsWith("[Flight]") || head.contains("\n[Flight]");
}

bool SameBytes(const QString& a, const QString& b)
{
    QFile first(a);
    QFile second(b);
    // Both files are read whole into memory; the result is false when either one cannot be opened.
    return first.open(QIODevice::ReadOnly) && second.open(QIODevice::ReadOnly) && first.readAll() == second.readAll();
}

} // namespace

FlightSaver::FlightSaver(QObject* parent) : QObject(parent), m_retryTimer(new QTimer(this))
{
    m_retryTimer->setInterval(kRetryMs);
    connect(m_retryTimer, &QTimer::timeout, this, &FlightSaver::Retry);
}

FlightSaver::~FlightSaver()
{
    // Each kept flight is tried at its own place first, then in the rescue folders. The results
    // are only logged, and m_kept is left as it is.
    if (m_kept.isEmpty())
        return;
    QString path;
    QString reason;
    for (const Kept& kept : qAsConst(m_kept)) {
        if (Write(kept, path, reason))
            continue;
        const QString rescued = WriteForRestore(kept, Rescuing(), reason);
        if (!rescued.isEmpty()) {
            qWarning().noquote() << QStringLiteral("(Rec) - flight left for restore at the next start: %1 (%2 could "
                                                   "not be written)")
                                        .arg(rescued, kept.path);
        } else {
            qWarning().noquote() << QStringLiteral(
                                        "(Rec) - flight lost at the program's end, it could not be saved: %1 (%2)")
                                        .arg(kept.path, reason);
        }
    }
}

QString FlightSaver::FreePath(const QString& folder, const QString& baseName)
{
    QString path = folder + baseName + QStringLiteral(".flt");
    // Numbering starts at 2 and has no upper bound. Example: with trip.flt and trip_2.flt taken,
    // the result is trip_3.flt.
    for (int number = 2; QFileInfo::exists(path); ++number)
        path = folder + baseName + QStringLiteral("_%1.flt").arg(number);
    return path;
}

bool FlightSaver::Write(const Kept& kept, QString& path, QString& reason) const
{
    path = kept.path;
    // Without replace, an existing file is never overwritten; the flight goes under a free name
    // beside it.
    if (!kept.replace && QFileInfo::exists(path))
        path = FreePath(FolderOf(path), BaseNameOf(path));
    // A missing folder is made; when that fails the save says why.
    QDir().mkpath(QFileInfo(path).absolutePath());
    return kept.flight.Save(path, &reason);
}

QString FlightSaver::Save(const Flight& flight, const QString& path, bool replace, const QString& note, int level,
                          const QString& supersedes)
{
    Kept kept{flight, path, replace, note, level, supersedes};
    QString written;
    QString reason;
    if (Write(kept, written, reason)) {
        emit sigDebugString(QStringLiteral("(Rec) - flight saved. ") + written + note, level);
        return written;
    }
    // The last failure is kept so that Rescue can say why a flight had to be rescued.
    m_lastReason = reason;
    m_kept.append(kept);
    UpdateTimer();
    emit sigDebugString(
        QStringLiteral("(Rec) - flight not saved. %1%2 (%3; it is kept and tried again)").arg(path, note, reason), 3);
    // The notice carries the number of flights now kept.
    emit sigNotice(tr("A recorded flight could not be saved (%1). It is kept and saved as soon as the disk has "
                      "room, or into another folder you choose.")
                       .arg(reason),
                   KeptCount());
    return QString();
}

QStringList FlightSaver::KeptPaths() const
{
    QStringList paths;
    for (const Kept& kept : m_kept)
        paths << kept.path;
    return paths;
}

bool FlightSaver::WriteKept(const std::function<Kept(const Kept&)>& place, QString* error)
{
    QList<Kept> left;
    QStringList saved;
    for (const Kept& kept : qAsConst(m_kept)) {
        // place maps each kept flight to a new target, but on failure the original entry goes back
        // into the list. A failed SaveTo therefore keeps the original path and replace flag.
        const Kept target = place ? place(kept) : kept;
        QString path;
        QString reason;
        if (Write(target, path, reason)) {
            emit sigDebugString(QStringLiteral("(Rec) - flight saved. ") + path + kept.note, kept.level);
            saved << path;
            // The superseded file is removed only after the new one is written, and not when the
            // write landed on that same path.
            if (!kept.supersedes.isEmpty() && kept.supersedes != path)
                QFile::remove(kept.supersedes);
            continue;
        }
        m_lastReason = reason;
        // The reason and the log line are produced only when error is given, so Retry fails
        // silently. With several failures, error holds the last one.
        if (error) {
            *error = tr("%1 could not be written: %2").arg(target.path, reason);
            emit sigDebugString(QStringLiteral("(Rec) - flight not saved. %1 (%2)").arg(target.path, reason), 3);
        }
        left << kept;
    }
    m_kept = left;
    UpdateTimer();
    if (!saved.isEmpty()) {
        emit sigNotice(tr("The recorded flight that could not be saved before is saved now: %1")
                           .arg(saved.join(QStringLiteral(", "))),
                       KeptCount());
    }
    return m_kept.isEmpty();
}

bool FlightSaver::Retry()
{
    // With nothing kept this succeeds without writing anything.
    return m_kept.isEmpty() || WriteKept(nullptr, nullptr);
}

bool FlightSaver::SaveTo(const QString& folder, QString& error)
{
    // File names are kept and the folder is replaced. replace is cleared, so a file of the same
    // name in the chosen folder gets a numbered name (trip_2.flt) instead of being overwritten.
    const QString target = QDir(folder).absolutePath() + QLatin1Char('/');
    return WriteKept(
        [&target](const Kept& kept) {
            Kept moved = kept;
            moved.path = target + QFileInfo(kept.path).fileName();
            moved.replace = false;
            return moved;
        },
        &error);
}

void FlightSaver::Forget(const QString& path)
{
    // The loop runs backwards so that removeAt does not skip the element after a removed one;
    // every entry with this path is removed.
    for (int i = m_kept.size() - 1; i >= 0; --i) {
        if (m_kept.at(i).path == path)
            m_kept.removeAt(i);
    }
    UpdateTimer();
}

QStringList FlightSaver::RescueFolders()
{
    // The default rescue folders, tried in this order: the temporary folder, then the home folder.
    return {QDir::tempPath(), QDir::homePath()};
}

QString FlightSaver::WriteForRestore(const Kept& kept, const QStringList& folders, QString& reason)
{
    for (const QString& folder : folders) {
        // The name is made free here and filled by the save, which replaces it only when whole.
        QTemporaryFile reserved(QDir(folder).absolutePath() + QLatin1Char('/') + BaseNameOf(kept.path) +
                                QStringLiteral(".flt.XXXXXX"));
        // Without this, the reserved name would vanish when the file is closed.
        reserved.setAutoRemove(false);
        if (!reserved.open()) {
            reason = reserved.errorString();
            continue;
        }
        const QString path = reserved.fileName();
        // The file is closed so that Save can write through its own path.
        reserved.close();
        if (kept.flight.Save(path, &reason))
            return path;
        // The empty reservation is removed and the next folder is tried; reason ends up describing
        // the last folder's failure.
        QFile::remove(path);
    }
    return QString();
}

void FlightSaver::SetRescueFolders(const QStringList& folders)
{
    m_rescueFolders = folders;
}

QStringList FlightSaver::Rescuing() const
{
    // An empty list set through SetRescueFolders means the defaults.
    return m_rescueFolders.isEmpty() ? RescueFolders() : m_rescueFolders;
}

QStringList FlightSaver::Rescue()
{
    const QStringList folders = Rescuing();
    QStringList written;
    QList<Kept> left;
    for (const Kept& kept : qAsConst(m_kept)) {
        QString reason;
        const QString path = WriteForRestore(kept, folders, reason);
        if (path.isEmpty()) {
            m_lastReason = reason;
            emit sigDebugString(QStringLiteral("(Rec) - flight lost at the program's end, it could not be saved "
                                               "anywhere: %1 (%2)")
                                    .arg(kept.path, reason),
                                3);
            // A flight that could not be rescued stays kept, so the destructor tries it once more.
            left << kept;
            continue;
        }
        emit sigDebugString(QStringLiteral("(Rec) - flight left for restore at the next start: %1 (%2 could not be "
                                           "written: %3)")
                                .arg(path, kept.path, m_lastReason),
                            2);
        written << path;
    }
    m_kept = left;
    UpdateTimer();
    return written;
}

void FlightSaver::SetRetryInterval(int milliseconds)
{
    m_retryTimer->setInterval(milliseconds);
}

void FlightSaver::UpdateTimer()
{
    // An active timer is not restarted, so each new failure does not push back the next retry.
    if (m_kept.isEmpty())
        m_retryTimer->stop();
    else if (!m_retryTimer->isActive())
        m_retryTimer->start();
}

QStringList FlightSaver::InterruptedSaves(const QString& folder)
{
    QStringList whole;
    const QDir dir(folder);
    // The temporary and home folders are looked through too: only the user's own files count.
    const uint user = QFileInfo(QDir::homePath()).ownerId();
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden, QDir::Name)) {
        if (!TemporaryName().match(name).hasMatch())
            continue;
        const QString path = dir.absoluteFilePath(name);
        const QFileInfo info(path);
        if (info.isSymLink() || info.ownerId() != user || info.size() > Flight::MaxFileBytes ||
            !BeginsAsFlight(path))
            continue;
        Flight flight;
        // Load must succeed, so leftovers that are cut short or damaged are not offered for
        // restore.
        if (flight.Load(path))
            whole << path;
    }
    return whole;
}

void FlightSaver::RemoveUnusableSaves(const QString& folder, qint64 minAgeSeconds, QStringList& removed,
                                      QStringList& failed)
{
    // Files modified after this moment are left alone.
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-minAgeSeconds);
    const QDir dir(folder);
    for (const QFileInfo& file : dir.entryInfoList(QDir::Files | QDir::Hidden, QDir::Name)) {
        const QString name = file.fileName();
        const bool emptyTemporary = file.size() == 0 && TemporaryName().match(name).hasMatch();
        // The settings layer's lock beside a flight file or its temporary file.
        const QString locked = name.endsWith(QLatin1String(".lock")) ? name.chopped(5) : QString();
        const bool lock = !locked.isEmpty() &&
                          (locked.endsWith(QLatin1String(".flt")) || TemporaryName().match(locked).hasMatch());
        // Only empty temporary files and these locks are removed, and only when they are older
        // than minAgeSeconds.
        if ((!emptyTemporary && !lock) || file.lastModified().toUTC() > before)
            continue;
        RemoveLeftover(file.absoluteFilePath(), removed, failed);
    }
}

QString FlightSaver::RestoreInterruptedSave(const QString& temporaryPath, QString& error, const QString& intoFolder)
{
    const QFileInfo info(temporaryPath);
    const QRegularExpressionMatch match = TemporaryName().match(info.fileName());
    if (!match.hasMatch()) {
        error = tr("%1 is not a flight file left by an interrupted save").arg(temporaryPath);
        return QString();
    }
    // The flight goes into intoFolder when one is given, otherwise beside the temporary file.
    const QString folder = (intoFolder.isEmpty() ? info.absolutePath() : QDir(intoFolder).absolutePath()) +
                           QLatin1Char('/');
    const QString original = folder + match.captured(1) + QStringLiteral(".flt");
    // The save had finished its file after all: the copy goes.
    if (QFileInfo::exists(original) && SameBytes(original, temporaryPath)) {
        QFile::remove(temporaryPath);
        return original;
    }
    // A different file already at the original name keeps its place; the restored flight gets a
    // numbered name such as trip_2.flt.
    const QString target = FreePath(folder, match.captured(1));
    QDir().mkpath(folder);
    // Across disks the move is a copy: the rescued flight goes only once its copy is whole on disk.
    QString reason;
    if (!MoveFileOver(temporaryPath, target, reason)) {
        // A full disk gets its own message; in either case the leftover file stays where it is.
        error = IsNoRoomError(reason)
                    ? tr("The folder %1 is full: there is no room for the flight (%2). It is kept in %3.")
                          .arg(QDir::toNativeSeparators(folder), reason, QDir::toNativeSeparators(temporaryPath))
                    : tr("%1 could not be restored as %2: %3. It is kept where it is.")
                          .arg(QDir::toNativeSeparators(temporaryPath), QDir::toNativeSeparators(target), reason);
        return QString();
    }
    // The file a save made aside is its owner's only; a restored flight is a flight file as any.
    if (!GiveNewFileMode(target, reason))
        qWarning().noquote() << QStringLiteral("(Rec) - ") + reason;
    return target;
}

/*
 * Rebuilds the navigation database into a side file with a ".rebuild" suffix and swaps it in only
 * after it has been synced, reopened and checked. Begin claims that path in a process-wide set,
 * removes leftovers and connects a NavDbRebuild over a fresh DbManager. Finish fills the file,
 * closes it, compares row counts with what was committed, and moves it over the database. Every
 * other outcome goes through Discard, which deletes the side file unless the program-end hook asks
 * to leave it for RemoveUnfinished at the next start. The claim keeps that clean-up and a second
 * build away from a file in use.
 */
#include "navdata/navdbbuild.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>

#include <cerrno>
#include <cstring>

#ifndef Q_OS_WIN
#include <fcntl.h>
#include <unistd.h>
#endif

#include "navdata/dbmanager.h"
#include "services/replacefile.h"

namespace {

const QString kPrefix = QStringLiteral("(SQL-DB) - ");

// The builds of this program under way, by the path they write: the start's clean-up leaves them.
QMutex buildsLock;
// Keys are absolute paths, so two spellings of one file share a single claim.
QSet<QString> builds;

QString Key(const QString& path)
{
    return QFileInfo(path).absoluteFilePath();
}

bool Claimed(const QString& building)
{
    const QMutexLocker lock(&buildsLock);
    return builds.contains(Key(building));
}

// The file and the journal SQLite keeps beside it while a transaction is open.
QStringList BuildingFiles(const QString& building)
{
    return {building, building + QStringLiteral("-journal")};
}

// Removes what is there of them; the reasons of those that stay.
QStringList RemoveFiles(const QStringList& paths)
{
    QStringList failed;
    for (const QString& path : paths) {
        QFile file(path);
        // A file that is not there is no failure, so a clean folder yields an empty list.
        if (file.exists() && !file.remove()) {
            failed << QDir::toNativeSeparators(path) + QStringLiteral(": ") + file.errorString();
        }
    }
    return failed;
}

#ifndef Q_OS_WIN
// What is written goes to the disk before the step that relies on it.
bool SyncPath(const QString& path, bool folder, QString& problem)
{
    // A folder is opened with O_DIRECTORY so that its entries, and with them the rename, can be
    // synced.
    const int fd = ::open(QFile::encodeName(path).constData(), folder ? O_RDONLY | O_DIRECTORY : O_RDONLY);
    if (fd < 0 || ::fsync(fd) != 0) {
        // The message is built from errno before close runs, since close may change errno.
        problem = QStringLiteral("cannot write %1 to the disk: %2")
                      .arg(QDir::toNativeSeparators(path), QString::fromLocal8Bit(std::strerror(errno)));
        if (fd >= 0) {
            ::close(fd);
        }
        return false;
    }
    ::close(fd);
    return true;
}
#else
// On Windows nothing is synced and the step always succeeds.
bool SyncPath(const QString&, bool, QString&)
{
    return true;
}
#endif

} // namespace

NavDbBuild::NavDbBuild(QString database, QObject* parent)
    : QObject(parent), m_database(std::move(database)), m_building(BuildingPath(m_database))
{
}

NavDbBuild::~NavDbBuild()
{
    // Discard runs while the claim is still held. Dropping the claim afterwards lets later builds
    // and RemoveUnfinished touch the path again.
    Discard();
    if (m_claimed) {
        const QMutexLocker lock(&buildsLock);
        builds.remove(Key(m_building));
    }
}

QString NavDbBuild::BuildingPath(const QString& database)
{
    return database + QStringLiteral(".rebuild");
}

QString NavDbBuild::RemoveUnfinished(const QString& database)
{
    const QString building = BuildingPath(database);
    // A build in this process is writing the file, so it is not unfinished and nothing is said or
    // removed.
    if (Claimed(building)) {
        return QString();
    }
    const QStringList files = BuildingFiles(building);
    // Either the file or its journal alone is enough to report.
    if (!QFileInfo::exists(files.at(0)) && !QFileInfo::exists(files.at(1))) {
        return QString();
    }
    const QString text = QObject::tr("A navigation database update did not finish (the program ended during it). Its "
                                     "unfinished file %1 is not used: the previous database %2 is kept as it was. Run "
                                     "Update DB again for the new data.")
                             .arg(QDir::toNativeSeparators(building), QDir::toNativeSeparators(database));
    const QStringList failed = RemoveFiles(files);
    if (failed.isEmpty()) {
        return text;
    }
    // The message goes out even when removal fails, with the reason for each file that stayed.
    return text + QLatin1Char(' ') + QObject::tr("It could not be removed: %1").arg(failed.join(QStringLiteral("; ")));
}

void NavDbBuild::Report(const QString& status, const QString& line, int level)
{
    emit sigStatus(status);
    emit sigDebugString(line, level);
}

bool NavDbBuild::Begin()
{
    {
        const QMutexLocker lock(&buildsLock);
        // The check and the insert happen under one lock, so two builds of the same database
        // cannot both pass.
        if (builds.contains(Key(m_building))) {
            const QString text = tr("Database update already under way");
            Report(text, kPrefix + text, 3);
            return false;
        }
        builds.insert(Key(m_building));
        m_claimed = true;
    }
    // An earlier build cut short: this one starts anew.
    const QStringList failed = RemoveFiles(BuildingFiles(m_building));
    // A leftover that cannot be removed stops the build. The claim is kept until the destructor.
    if (!failed.isEmpty()) {
        const QString text = tr("Cannot start the update: %1").arg(failed.join(QStringLiteral("; ")));
        Report(text, kPrefix + text, 3);
        return false;
    }
    m_db = std::make_unique<DbManager>(m_building);
    m_rebuild = std::make_unique<NavDbRebuild>(*m_db);
    // The rebuild's status and debug lines are forwarded, so listeners only need to connect to
    // this object.
    connect(m_rebuild.get(), &NavDbRebuild::sigStatus, this, &NavDbBuild::sigStatus);
    connect(m_rebuild.get(), &NavDbRebuild::sigDebugString, this, &NavDbBuild::sigDebugString);
    return m_rebuild->Connect();
}

void NavDbBuild::SetHooks(NavDbRebuild::Hooks hooks)
{
    // Before Begin, or after Finish, there is no rebuild and the hooks are dropped.
    if (m_rebuild) {
        m_rebuild->SetHooks(std::move(hooks));
    }
}

NavDbRebuild::Result NavDbBuild::Finish(const NavDbRebuild::Lists& lists)
{
    if (!m_rebuild) {
        return NavDbRebuild::Result::Failed;
    }
    const NavDbRebuild::Result result = m_rebuild->Fill(lists);
    // The counts are read before the reset, since they live in the rebuild object.
    const NavDbRebuild::Counts committed = m_rebuild->Committed();
    // Closed here: the check reads the file as the next start will.
    m_rebuild.reset();
    m_db.reset();
    QString problem;
    // Short-circuit order: the file is checked only after a finished fill, and moved only after
    // the check passes.
    if (result == NavDbRebuild::Result::Finished && CheckBuilt(committed, problem) && PutInPlace(problem)) {
        emit sigDebugString(kPrefix + tr("New database in place: %1 airports, %2 runways, %3 navaids, %4 waypoints")
                                          .arg(committed.airports)
                                          .arg(committed.runways)
                                          .arg(committed.navaids)
                                          .arg(committed.waypoints),
                            1);
        return result;
    }
    // Canceled, NoAirports, Failed and a failed check or move all end here, so the side file never
    // replaces the database.
    Discard();
    const QString kept = tr("The previous database %1 is kept as it was.").arg(QDir::toNativeSeparators(m_database));
    if (result != NavDbRebuild::Result::Finished) {
        // The rebuild has already reported its own error. Here a cancel logs at level 1 and any
        // other stop at level 2.
        emit sigDebugString(kPrefix + kept, result == NavDbRebuild::Result::Canceled ? 1 : 2);
        return result;
    }
    // Only a finished fill whose check or move failed reaches here, reported at level 3.
    const QString text = tr("The new database is not whole (%1). %2").arg(problem, kept);
    Report(text, kPrefix + text, 3);
    return NavDbRebuild::Result::Failed;
}

bool NavDbBuild::CheckBuilt(const NavDbRebuild::Counts& committed, QString& problem)
{
    // The file is synced first, so the check and the rename work on data that is on disk.
    if (!SyncPath(m_building, false, problem)) {
        return false;
    }
    DbManager check(m_building);
    if (!check.Open() || !check.CheckIntegrity()) {
        problem = check.LastError();
        return false;
    }
    // Each table must hold exactly what was committed. For example, 9000 airports committed but
    // 8999 read gives "8999 of 9000 airports on the disk".
    const struct
    {
        const char* table;
        qint64 rows;
    } expected[] = {{"airports", committed.airports},
                    {"runways", committed.runways},
                    {"navaids", committed.navaids},
                    {"waypoints", committed.waypoints}};
    for (const auto& table : expected) {
        const qint64 rows = check.RowCount(QLatin1String(table.table));
        if (rows != table.rows) {
            // A negative count means the query failed, and its error is reported instead of the
            // numbers.
            problem = rows < 0 ? check.LastError()
                               : tr("%1 of %2 %3 on the disk").arg(rows).arg(table.rows).arg(QLatin1String(table.table));
            return false;
        }
    }
    return true;
}

bool NavDbBuild::PutInPlace(QString& problem)
{
    // A journal left by a cut write of the old database would be played into the new one: the old
    // one is opened and read first, which rolls it back.
    const QString journal = m_database + QStringLiteral("-journal");
    if (QFileInfo::exists(journal)) {
        DbManager old(m_database);
        if (old.Open()) {
            old.RowCount(QStringLiteral("airports"));
        }
    }
    // The journal is checked again after the read. If the old database could not be opened or the
    // journal stayed, the swap is refused.
    if (QFileInfo::exists(journal)) {
        problem = tr("the journal %1 of the old database is in the way").arg(QDir::toNativeSeparators(journal));
        return false;
    }
    if (!MoveFileOver(m_building, m_database, problem)) {
        return false;
    }
    // The name is switched on the disk too, before the update is called finished.
    QString synced;
    // A failed folder sync is only logged at level 2, because the file has already been moved.
    if (!SyncPath(QFileInfo(m_database).absolutePath(), true, synced)) {
        emit sigDebugString(kPrefix + synced, 2);
    }
    return true;
}

void NavDbBuild::SetLeftForNextStart(std::function<bool()> programEnds)
{
    m_programEnds = std::move(programEnds);
}

void NavDbBuild::Discard()
{
    m_rebuild.reset();
    m_db.reset();
    // Closed, never used: the next start finds it, says so and removes it.
    if (m_programEnds && m_programEnds()) {
        return;
    }
    // Without a claim the file may belong to another build, so nothing is removed.
    if (m_claimed) {
        const QStringList failed = RemoveFiles(BuildingFiles(m_building));
        if (!failed.isEmpty()) {
            emit sigDebugString(kPrefix + tr("Unfinished database not removed: %1").arg(failed.join(QStringLiteral("; "))),
                                2);
        }
    }
}

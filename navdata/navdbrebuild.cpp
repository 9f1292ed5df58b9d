/*
 * Fills an open database in three steps: airports with runways, then navaids, then waypoints. Each
 * step runs in its own transaction, which first clears the table and then inserts the list.
 * Optional hooks supply a cancel test, a clock, the item count and progress, and these are
 * consulted every hundred records. A cancel before a table leaves it untouched, a cancel during
 * one commits what was inserted, and a failure rolls the table back. The counts of each committed
 * table are kept for the caller to check against the file.
 */
#include "navdata/navdbrebuild.h"

#include <QDir>
#include <QFileInfo>
#include <QTime>

#include "navdata/dbmanager.h"

namespace {

const QString kPrefix = QStringLiteral("(SQL-DB) - ");
// Progress, the cancel test and events only this often: each costs more than an insert.
constexpr qint64 kStepRecords = 100;

// Runways are summed only for airports. The overload lets FillTable stay a single template.
qint64 RunwaysOf(const QAirport& airport)
{
    return airport.runways.size();
}

qint64 RunwaysOf(const QWaypoint&)
{
    return 0;
}

} // namespace

NavDbRebuild::NavDbRebuild(DbManager& db, QObject* parent) : QObject(parent), m_db(db)
{
    m_timer.start();
}

NavDbRebuild::~NavDbRebuild() = default;

void NavDbRebuild::SetHooks(Hooks hooks)
{
    m_hooks = std::move(hooks);
}

QString NavDbRebuild::CanceledText()
{
    return QStringLiteral("Database update was canceled!");
}

void NavDbRebuild::Report(const QString& status, const QString& line, int level)
{
    emit sigStatus(status);
    emit sigDebugString(line, level);
}

bool NavDbRebuild::Canceled() const
{
    // Without a cancel hook the build never cancels.
    return m_hooks.canceled && m_hooks.canceled();
}

qint64 NavDbRebuild::Restart()
{
    const qint64 now = m_hooks.clock ? m_hooks.clock() : m_timer.elapsed();
    // Returns milliseconds since the previous call and moves the mark. For example, ticks at 1000
    // and then 1600 give 600. The clock hook, when set, replaces the timer.
    const qint64 elapsed = now - m_lastTick;
    m_lastTick = now;
    return elapsed;
}

QString NavDbRebuild::ErrorText() const
{
    // A full disk gets a message naming the folder. Other errors pass through as they are.
    if (!m_db.LastErrorIsNoRoom()) {
        return m_db.LastError();
    }
    return tr("No room on the disk: the folder %1 is full, so the navigation database could not be written (%2). "
              "Make room there and run Update DB again.")
        .arg(QDir::toNativeSeparators(QFileInfo(m_db.Path()).absolutePath()), m_db.LastError());
}

bool NavDbRebuild::Connect()
{
    // An already open database is reused.
    if (!m_db.IsOpen() && !m_db.Open()) {
        Report(ErrorText(), kPrefix + ErrorText(), 3);
        return false;
    }
    Report(QStringLiteral("DB connected"), kPrefix + QStringLiteral("DB connected"), 1);

    // A new database has no tables yet: making them is part of its first build, no failure.
    const bool tablesMissing = !m_db.MissingTables().isEmpty();
    // CreateTables runs for existing databases too, and a failure stops the build.
    if (!m_db.CreateTables()) {
        Report(ErrorText(), kPrefix + ErrorText(), 3);
        return false;
    }
    if (tablesMissing) {
        Report(QStringLiteral("Tables created"), kPrefix + QStringLiteral("Tables created"), 1);
        return true;
    }
    // A lookup that finds nothing is no SQL error and leaves the last error as it was: tables of
    // another data set, which the build replaces. A table that cannot be read is an error.
    const QString before = m_db.LastError();
    if (!m_db.TestFindAirport()) {
        const bool failed = m_db.LastError() != before;
        const QString text = failed ? m_db.LastError() : QStringLiteral("Airport EDDB not found");
        // Only a changed last error counts as a failure at level 3. A plain miss is logged at
        // level 1 and the build goes on.
        Report(text, kPrefix + text, failed ? 3 : 1);
    }
    return true;
}

NavDbRebuild::Result NavDbRebuild::Fail(bool rollback)
{
    const QString error = ErrorText();
    Report(error, kPrefix + error, 3);
    // Rollback happens only when a transaction was opened; Fail(false) follows a failed
    // Transaction call.
    if (rollback) {
        m_db.Rollback();
    }
    return Result::Failed;
}

NavDbRebuild::Result NavDbRebuild::Cancel(bool commit)
{
    emit sigStatus(CanceledText());
    // Committing keeps the records inserted so far. A failed commit turns into a failure and rolls
    // back.
    if (commit && !m_db.Commit()) {
        return Fail(true);
    }
    return Result::Canceled;
}

NavDbRebuild::Result NavDbRebuild::Fill(const Lists& lists)
{
    // Deleting first would leave every table empty.
    if (lists.airports.isEmpty()) {
        const QString text = QStringLiteral("No airports read from %1. Database unchanged.").arg(lists.folder);
        Report(text, kPrefix + text, 3);
        return Result::NoAirports;
    }
    Result result = FillTable(Table::Airports, lists.airports);
    // Each table runs only if the previous one finished, so a cancel or failure leaves the later
    // tables untouched.
    if (result == Result::Finished) {
        result = FillTable(Table::Navaids, lists.navaids);
    }
    if (result == Result::Finished) {
        result = FillTable(Table::Waypoints, lists.waypoints);
    }
    return result;
}

bool NavDbRebuild::Clear(Table table)
{
    switch (table) {
    case Table::Airports:
        // Runways are cleared together with airports, inside the airports transaction.
        return m_db.DeleteAirports() && m_db.DeleteRunways();
    case Table::Navaids:
        return m_db.DeleteNavaids();
    case Table::Waypoints:
        return m_db.DeleteWaypoints();
    }
    return false;
}

bool NavDbRebuild::Insert(Table, const QAirport& airport)
{
    return m_db.AddAirport(airport);
}

// Navaids go to their own table; any other table value adds a waypoint.
bool NavDbRebuild::Insert(Table table, const QWaypoint& point)
{
    return table == Table::Navaids ? m_db.AddNavaid(point) : m_db.AddWaypoint(point);
}

template <typename Item> NavDbRebuild::Result NavDbRebuild::FillTable(Table table, const QVector<Item>& items)
{
    // A Cancel pressed before the table begins leaves it untouched.
    if (Canceled()) {
        return Cancel(false);
    }
    if (!m_db.Transaction()) {
        return Fail(false);
    }
    if (!Clear(table)) {
        return Fail(true);
    }
    QString label;
    QString name;
    switch (table) {
    case Table::Airports:
        Report(QStringLiteral("DB airprots deleted"), kPrefix + QStringLiteral("airprots deleted"), 1);
        label = QStringLiteral("Insert airport %1 from %2\nTime elapsed: %3");
        name = QStringLiteral("airports");
        // The interval timer runs on from table to table.
        Restart();
        break;
    case Table::Navaids:
        emit sigStatus(QStringLiteral("DB navaids deleted"));
        label = QStringLiteral("Insert navaids %1 from %2\nTime elapsed: %3");
        name = QStringLiteral("navaids");
        break;
    case Table::Waypoints:
        emit sigStatus(QStringLiteral("DB waypoints deleted"));
        label = QStringLiteral("Insert waypoints %1 from %2\nTime elapsed: %3");
        name = QStringLiteral("waypoints");
        break;
    }

    const qint64 count = items.size();
    // The range hook gets the item count before the first insert.
    if (m_hooks.range) {
        m_hooks.range(count);
    }
    qint64 skipped = 0;
    qint64 inserted = 0;
    qint64 runways = 0;
    QString skipError;
    const auto reportSkipped = [&] {
        if (skipped > 0) {
            emit sigDebugString(
                kPrefix + QStringLiteral("%1 of %2 %3 not inserted: %4").arg(skipped).arg(count).arg(name, skipError),
                2);
        }
    };
    qint64 last = 0;
    for (qint64 i = 0; i < count; ++i) {
        if (!Insert(table, items.at(static_cast<int>(i)))) {
            // One airport missing would break every route through it, and a full disk takes every
            // record after it: the table stays as it was.
            if (table == Table::Airports || m_db.LastErrorIsNoRoom()) {
                return Fail(true);
            }
            // A navaid or waypoint that fails for another reason is skipped, and its error is kept
            // for the summary.
            ++skipped;
            skipError = m_db.LastError();
        } else {
            ++inserted;
            runways += RunwaysOf(items.at(static_cast<int>(i)));
        }
        // This is first true at i = 100, then every 100 records; for example, after last = 100 the
        // next check is at 200.
        if (last + kStepRecords <= i) {
            const qint64 elapsed = Restart();
            if (Canceled()) {
                reportSkipped();
                // The table keeps the records inserted so far, but m_committed is not updated; a
                // canceled build is never checked or put in place.
                return Cancel(true);
            }
            if (m_hooks.step) {
                // The remaining records at the pace of the last ones.
                const auto seconds = static_cast<int>(static_cast<double>(count - i) / kStepRecords * elapsed / 1000.0);
                m_hooks.step(i, count,
                             label.arg(i).arg(count).arg(QTime(0, 0).addSecs(seconds).toString(QStringLiteral("hh:mm:ss"))));
            }
            last = i;
        }
    }
    reportSkipped();
    // The commit makes the whole table visible at once; a failed commit rolls back.
    if (!m_db.Commit()) {
        return Fail(true);
    }
    // Counts are kept only for committed tables, and CheckBuilt compares them with the rows on
    // disk.
    switch (table) {
    case Table::Airports:
        m_committed.airports = inserted;
        m_committed.runways = runways;
        break;
    case Table::Navaids:
        m_committed.navaids = inserted;
        break;
    case Table::Waypoints:
        m_committed.waypoints = inserted;
        break;
    }
    return Result::Finished;
}

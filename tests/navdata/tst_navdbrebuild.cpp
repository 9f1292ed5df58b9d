/*
 * Checks the two ways the navigation database file is refilled from read lists of airports,
 * navaids and fixes. NavDbRebuild works on a DbManager: Connect opens the file and creates or
 * probes its tables, then Fill empties and refills those tables in place. Both report through
 * sigStatus and sigDebugString, and Hooks can take progress, range, clock and cancel calls.
 * NavDbBuild writes a new file at BuildingPath between Begin and Finish and puts it in place only
 * when the file on disk holds every record. On a failed check, cancel or full disk the old file
 * stays and Finish removes the building files; after a crash the next NavdataDB start removes
 * them.
 */
#include <QtTest>

#include <memory>

#ifdef Q_OS_LINUX
#include <sys/mount.h>
#endif

#include "navdata/dbmanager.h"
#include "navdata/navdatadb.h"
#include "navdata/navdbbuild.h"
#include "navdata/navdbrebuild.h"
#include "support/memorynavdata.h"
#include "support/navdbfile.h"

using testsupport::MakeAirport;
using testsupport::MakeFix;
using testsupport::MakeNavaid;
using testsupport::TableIdents;

namespace {

// Identifiers prefix + 0, 1, ... count - 1, as the lists are made below.
QStringList Idents(const QString& prefix, int count)
{
    QStringList idents;
    for (int i = 0; i < count; ++i) {
        idents << prefix + QString::number(i);
    }
    return idents;
}

// New airports A0... (each with runway 18), navaids N0..., fixes W0....
NavDbRebuild::Lists MakeLists(int airports, int navaids, int waypoints)
{
    NavDbRebuild::Lists lists;
    for (const QString& ident : Idents(QStringLiteral("A"), airports)) {
        // Every airport gets the one runway "18", so the runways table holds one row per airport.
        lists.airports << MakeAirport(ident, 50.0, 8.0, 300, {"18"});
    }
    for (const QString& ident : Idents(QStringLiteral("N"), navaids)) {
        lists.navaids << MakeNavaid(ident, 50.0, 8.0);
    }
    for (const QString& ident : Idents(QStringLiteral("W"), waypoints)) {
        lists.waypoints << MakeFix(ident, 50.0, 8.0);
    }
    // The folder appears in the message for an empty airport list.
    lists.folder = QStringLiteral("/addon/navdata/");
    return lists;
}

// A rebuild on one file with every status and log line it gives.
struct Run
{
    // Connects before any test call, so every status and log line of Connect and Fill is kept,
    // each log line as "level|text".
    explicit Run(const QString& path) : db(path), rebuild(db)
    {
        QObject::connect(&rebuild, &NavDbRebuild::sigStatus, [this](const QString& text) { statuses << text; });
        QObject::connect(&rebuild, &NavDbRebuild::sigDebugString,
                         [this](const QString& text, int level) { lines << QStringLiteral("%1|%2").arg(level).arg(text); });
    }

    // Declared before rebuild so that it is built first: rebuild is constructed from it, and
    // members are initialized in declaration order.
    DbManager db;
    NavDbRebuild rebuild;
    QStringList statuses;
    QStringList lines;
};

// A build of the database into a file beside it, with its statuses and log lines.
struct Build
{
    // The same capture, for a NavDbBuild made on the database path.
    explicit Build(const QString& path) : build(path)
    {
        QObject::connect(&build, &NavDbBuild::sigStatus, [this](const QString& text) { statuses << text; });
        QObject::connect(&build, &NavDbBuild::sigDebugString,
                         [this](const QString& text, int level) { lines << QStringLiteral("%1|%2").arg(level).arg(text); });
    }

    NavDbBuild build;
    QStringList statuses;
    QStringList lines;
};

// The four tables of the database an earlier rebuild left (testsupport::WriteOldDatabase).
void VerifyOldDatabase(const QString& path)
{
    QCOMPARE(TableIdents(path, QStringLiteral("airports")), (QStringList{"OLD1", "OLD2"}));
    QCOMPARE(TableIdents(path, QStringLiteral("runways")), QStringList{"OLD1"});
    QCOMPARE(TableIdents(path, QStringLiteral("navaids")), QStringList{"OLDN"});
    QCOMPARE(TableIdents(path, QStringLiteral("waypoints")), QStringList{"OLDW"});
}

// What a build leaves beside the database while it runs.
QStringList BuildFiles(const QString& database)
{
    const QString building = NavDbBuild::BuildingPath(database);
    QStringList present;
    // The building file, and the SQLite rollback journal named after it with "-journal".
    for (const QString& path : {building, building + QStringLiteral("-journal")}) {
        if (QFileInfo::exists(path)) {
            present << QFileInfo(path).fileName();
        }
    }
    return present;
}

} // namespace

class TestNavDbRebuild : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void connect_data();
    void connect();
    void fillReplacesEveryTable();
    void progressLabels();
    void failedAirportKeepsOldRows();
    void failedNavaidsAreSkipped();
    void noAirportsChangesNothing();
    void cancel_data();
    void cancel();

    void buildReplacesWhenWhole_data();
    void buildReplacesWhenWhole();
    void buildNotWholeKeepsDatabase();
    void cutBuildKeepsDatabase_data();
    void cutBuildKeepsDatabase();
    void fullDiskSaidInWords_data();
    void fullDiskSaidInWords();

private:
    // The database path inside this test's own folder.
    QString File() const { return m_dir->filePath(QStringLiteral("airac.dat")); }
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestNavDbRebuild::init()
{
    // QtTest calls init before each test function and each data row, so every run starts in an
    // empty folder.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestNavDbRebuild::connect_data()
{
    // lines is the expected log; "{error}" is replaced by DbManager::LastError() once Connect has
    // run.
    QTest::addColumn<QString>("database");
    QTest::addColumn<bool>("connected");
    QTest::addColumn<QStringList>("lines");

    // A new file gets its tables: no failure, no error line.
    QTest::newRow("new file: tables made")
        << "new" << true << QStringList{"1|(SQL-DB) - DB connected", "1|(SQL-DB) - Tables created"};
    // Tables of another data set, without EDDB, are filled anew, not refused.
    QTest::newRow("tables without EDDB")
        << "old" << true << QStringList{"1|(SQL-DB) - DB connected", "1|(SQL-DB) - Airport EDDB not found"};
    // Only a waypoints table exists, so the missing ones are created.
    QTest::newRow("some tables missing") << "partial" << true
                                         << QStringList{"1|(SQL-DB) - DB connected", "1|(SQL-DB) - Tables created"};
    // A table of another form is an error.
    QTest::newRow("airports table of another form")
        << "broken" << false << QStringList{"1|(SQL-DB) - DB connected", "3|(SQL-DB) - {error}"};
    QTest::newRow("tables with EDDB") << "with EDDB" << true << QStringList{"1|(SQL-DB) - DB connected"};
    // The folder of the file does not exist, so the file cannot be opened and only the error line
    // comes out.
    QTest::newRow("folder missing") << "unopenable" << false << QStringList{"3|(SQL-DB) - {error}"};
}

void TestNavDbRebuild::connect()
{
    QFETCH(QString, database);
    QFETCH(bool, connected);
    QFETCH(QStringList, lines);
    QString path = File();
    if (database == QLatin1String("old")) {
        QVERIFY(testsupport::WriteOldDatabase(path));
    } else if (database == QLatin1String("with EDDB")) {
        DbManager db(path);
        QVERIFY(db.Open() && db.CreateTables() && db.AddAirport(MakeAirport(QStringLiteral("EDDB"), 52.4, 13.5, 157)));
    } else if (database == QLatin1String("unopenable")) {
        path = m_dir->filePath(QStringLiteral("missing/airac.dat"));
    } else if (database == QLatin1String("partial")) {
        QVERIFY(testsupport::RunStatements(path, {QStringLiteral("CREATE TABLE [waypoints] ([Id] INTEGER PRIMARY KEY "
                                                                 "AUTOINCREMENT NOT NULL, [icao] text NOT NULL, [name] "
                                                                 "text NOT NULL, [lat] real NOT NULL, [lon] real NOT "
                                                                 "NULL, [region] text NOT NULL)")}));
    } else if (database == QLatin1String("broken")) {
        // All four tables exist, but each has only a code column.
        QVERIFY(testsupport::RunStatements(path, {QStringLiteral("CREATE TABLE [airports] ([code] text)"),
                                                  QStringLiteral("CREATE TABLE [runways] ([code] text)"),
                                                  QStringLiteral("CREATE TABLE [navaids] ([code] text)"),
                                                  QStringLiteral("CREATE TABLE [waypoints] ([code] text)")}));
    }

    Run run(path);
    QCOMPARE(run.rebuild.Connect(), connected);
    for (QString& line : lines) {
        line.replace(QStringLiteral("{error}"), run.db.LastError());
    }
    QCOMPARE(run.lines, lines);
    // The status shows the text of the line of the probe, or of the only one.
    const QString shown = lines.value(1, lines.last());
    // The status drops the prefix: from "1|(SQL-DB) - Tables created" it keeps what follows " - ",
    // i.e. "Tables created".
    QCOMPARE(run.statuses.last(), shown.mid(shown.indexOf(QStringLiteral(" - ")) + 3));
    if (connected) {
        // Any connected database takes a fill, whatever it held before.
        QCOMPARE(run.rebuild.Fill(MakeLists(2, 1, 1)), NavDbRebuild::Result::Finished);
        QCOMPARE(TableIdents(path, QStringLiteral("airports")), (QStringList{"A0", "A1"}));
    }
}

void TestNavDbRebuild::fillReplacesEveryTable()
{
    QVERIFY(testsupport::WriteOldDatabase(File()));
    Run run(File());
    QVERIFY(run.rebuild.Connect());
    // Clearing here leaves only what Fill emits to be compared below.
    run.statuses.clear();
    run.lines.clear();
    NavDbRebuild::Lists lists = MakeLists(2, 2, 3);
    // Texts are data: a quote goes in as it stands.
    lists.airports << MakeAirport(QStringLiteral("O'HR"), 41.9, -87.9, 668, {"10L"});

    QCOMPARE(run.rebuild.Fill(lists), NavDbRebuild::Result::Finished);
    QCOMPARE(TableIdents(File(), QStringLiteral("airports")), (QStringList{"A0", "A1", "O'HR"}));
    // One runway row per airport, listed by its airport ident; the old OLD1 runway is gone.
    QCOMPARE(TableIdents(File(), QStringLiteral("runways")), (QStringList{"A0", "A1", "O'HR"}));
    QCOMPARE(TableIdents(File(), QStringLiteral("navaids")), (QStringList{"N0", "N1"}));
    QCOMPARE(TableIdents(File(), QStringLiteral("waypoints")), (QStringList{"W0", "W1", "W2"}));
    // Three statuses, one per group emptied, while only the first is also logged.
    QCOMPARE(run.statuses, (QStringList{"DB airprots deleted", "DB navaids deleted", "DB waypoints deleted"}));
    QCOMPARE(run.lines, QStringList{"1|(SQL-DB) - airprots deleted"});
}

void TestNavDbRebuild::progressLabels()
{
    Run run(File());
    QVERIFY(run.rebuild.Connect());
    // An hour between two readings of the clock.
    qint64 now = 0;
    QList<qint64> ranges;
    QStringList steps;
    NavDbRebuild::Hooks hooks;
    // Each read of the clock moves it on by an hour, so every hundred records takes one hour.
    hooks.clock = [&now] { return now += 3600 * 1000; };
    // range is told the size of each table before that table is filled.
    hooks.range = [&ranges](qint64 total) { ranges << total; };
    hooks.canceled = [] { return false; };
    hooks.step = [&steps](qint64 value, qint64 total, const QString& label) {
        steps << QStringLiteral("%1/%2 %3").arg(value).arg(total).arg(label);
    };
    run.rebuild.SetHooks(hooks);

    QCOMPARE(run.rebuild.Fill(MakeLists(250, 150, 100)), NavDbRebuild::Result::Finished);
    QCOMPARE(ranges, (QList<qint64>{250, 150, 100}));
    // The records left at the pace of the last hundred: 150 at an hour each hundred, then 50.
    // A table of 100 records or fewer shows none.
    QCOMPARE(steps, (QStringList{"100/250 Insert airport 100 from 250\nTime elapsed: 01:30:00",
                                 "200/250 Insert airport 200 from 250\nTime elapsed: 00:30:00",
                                 "100/150 Insert navaids 100 from 150\nTime elapsed: 00:30:00"}));
    // All the waypoints are written, though no step was shown for them.
    QCOMPARE(TableIdents(File(), QStringLiteral("waypoints")).size(), 100);
}

void TestNavDbRebuild::failedAirportKeepsOldRows()
{
    QVERIFY(testsupport::WriteOldDatabase(File()));
    // The helper makes the database refuse the insert of airport A150.
    QVERIFY(testsupport::RefuseInsert(File(), QStringLiteral("airports"), QStringLiteral("A150")));
    Run run(File());
    QVERIFY(run.rebuild.Connect());
    run.lines.clear();

    // One refused airport fails the whole fill, and every table, navaids and waypoints included,
    // keeps its old rows.
    QCOMPARE(run.rebuild.Fill(MakeLists(200, 3, 3)), NavDbRebuild::Result::Failed);
    QCOMPARE(TableIdents(File(), QStringLiteral("airports")), (QStringList{"OLD1", "OLD2"}));
    QCOMPARE(TableIdents(File(), QStringLiteral("runways")), QStringList{"OLD1"});
    QCOMPARE(TableIdents(File(), QStringLiteral("navaids")), QStringList{"OLDN"});
    QCOMPARE(TableIdents(File(), QStringLiteral("waypoints")), QStringList{"OLDW"});
    QVERIFY2(run.statuses.last().contains(QStringLiteral("refused A150")), qPrintable(run.statuses.last()));
    // The status is also logged at level 3 with the SQL-DB prefix.
    QCOMPARE(run.lines.last(), QStringLiteral("3|(SQL-DB) - ") + run.statuses.last());
}

void TestNavDbRebuild::failedNavaidsAreSkipped()
{
    QVERIFY(testsupport::WriteOldDatabase(File()));
    QVERIFY(testsupport::RefuseInsert(File(), QStringLiteral("navaids"), QStringLiteral("N1")));
    QVERIFY(testsupport::RefuseInsert(File(), QStringLiteral("waypoints"), QStringLiteral("W0")));
    Run run(File());
    QVERIFY(run.rebuild.Connect());
    run.lines.clear();

    // Refused navaids and fixes are skipped and the fill still finishes, with the rest inserted.
    QCOMPARE(run.rebuild.Fill(MakeLists(1, 3, 2)), NavDbRebuild::Result::Finished);
    QCOMPARE(TableIdents(File(), QStringLiteral("navaids")), (QStringList{"N0", "N2"}));
    QCOMPARE(TableIdents(File(), QStringLiteral("waypoints")), QStringList{"W1"});
    // One line from the fill, then one level-2 line for each table that lost rows, giving the
    // count and the reason.
    QCOMPARE(run.lines.size(), 3);
    QVERIFY2(run.lines.at(1).startsWith(QStringLiteral("2|(SQL-DB) - 1 of 3 navaids not inserted: refused N1")),
             qPrintable(run.lines.at(1)));
    QVERIFY2(run.lines.at(2).startsWith(QStringLiteral("2|(SQL-DB) - 1 of 2 waypoints not inserted: refused W0")),
             qPrintable(run.lines.at(2)));
}

void TestNavDbRebuild::noAirportsChangesNothing()
{
    QVERIFY(testsupport::WriteOldDatabase(File()));
    Run run(File());
    QVERIFY(run.rebuild.Connect());
    run.lines.clear();

    // An empty airport list stops the fill before any table is touched, though navaids and fixes
    // were given.
    QCOMPARE(run.rebuild.Fill(MakeLists(0, 5, 5)), NavDbRebuild::Result::NoAirports);
    const QString text = QStringLiteral("No airports read from /addon/navdata/. Database unchanged.");
    QCOMPARE(run.statuses.last(), text);
    QCOMPARE(run.lines, QStringList{QStringLiteral("3|(SQL-DB) - ") + text});
    QCOMPARE(TableIdents(File(), QStringLiteral("airports")), (QStringList{"OLD1", "OLD2"}));
    QCOMPARE(TableIdents(File(), QStringLiteral("navaids")), QStringList{"OLDN"});
    QCOMPARE(TableIdents(File(), QStringLiteral("waypoints")), QStringList{"OLDW"});
}

void TestNavDbRebuild::cancel_data()
{
    QTest::addColumn<QString>("pressedAt"); // the step whose label begins so; empty: before the start
    QTest::addColumn<int>("airports");
    QTest::addColumn<int>("navaids");

    // Seen at the next hundred: what was inserted up to it is kept, later tables as they were.
    QTest::newRow("before the start") << QString() << 0 << 0;
    QTest::newRow("during the airports") << "Insert airport 100 " << 201 << 0;
    // Pressed during the navaids: all 250 airports are in, and the navaids stop at 201, as the
    // airports did in the row before.
    QTest::newRow("during the navaids") << "Insert navaids 100 " << 250 << 201;
    // The last hundred of the navaids: seen only as the waypoints begin, which stay as they were.
    QTest::newRow("at the navaids' last step") << "Insert navaids 200 " << 250 << 250;
}

void TestNavDbRebuild::cancel()
{
    QFETCH(QString, pressedAt);
    QFETCH(int, airports);
    QFETCH(int, navaids);
    QVERIFY(testsupport::WriteOldDatabase(File()));
    Run run(File());
    QVERIFY(run.rebuild.Connect());

    // An empty pressedAt cancels from the first check on.
    bool pressed = pressedAt.isEmpty();
    NavDbRebuild::Hooks hooks;
    hooks.canceled = [&pressed] { return pressed; };
    // Once a step label starts with pressedAt, the flag stays set.
    hooks.step = [&](qint64, qint64, const QString& label) { pressed = pressed || label.startsWith(pressedAt); };
    run.rebuild.SetHooks(hooks);

    // A cancel keeps what was inserted before it, unlike the refused airport, which left every old
    // row.
    QCOMPARE(run.rebuild.Fill(MakeLists(250, 250, 250)), NavDbRebuild::Result::Canceled);
    QCOMPARE(run.statuses.last(), QStringLiteral("Database update was canceled!"));
    // A count of 0 means the table kept its old single row.
    const auto expected = [](int count, const QString& prefix, const QString& old) {
        return count == 0 ? QStringList{old} : Idents(prefix, count);
    };
    // The airports table had two old rows, which expected cannot give, so they are spelled out
    // here.
    QCOMPARE(TableIdents(File(), QStringLiteral("airports")),
             airports == 0 ? (QStringList{"OLD1", "OLD2"}) : Idents(QStringLiteral("A"), airports));
    QCOMPARE(TableIdents(File(), QStringLiteral("runways")), expected(airports, QStringLiteral("A"), "OLD1"));
    QCOMPARE(TableIdents(File(), QStringLiteral("navaids")), expected(navaids, QStringLiteral("N"), "OLDN"));
    // The fill never gets past the navaids before it stops, so the fixes are untouched in every
    // row.
    QCOMPARE(TableIdents(File(), QStringLiteral("waypoints")), QStringList{"OLDW"});
}

void TestNavDbRebuild::buildReplacesWhenWhole_data()
{
    QTest::addColumn<QString>("before");
    QTest::newRow("over the old database") << "old";
    QTest::newRow("no database yet") << "";
    // What a build cut short left is no start for this one.
    QTest::newRow("a cut build left beside it") << "leftover";
}

void TestNavDbRebuild::buildReplacesWhenWhole()
{
    QFETCH(QString, before);
    if (!before.isEmpty()) {
        QVERIFY(testsupport::WriteOldDatabase(File()));
    }
    if (before == QLatin1String("leftover")) {
        // A leftover build file with a three-byte journal of junk, as a cut build could leave
        // behind.
        QVERIFY(testsupport::WriteOldDatabase(NavDbBuild::BuildingPath(File())));
        QFile journal(NavDbBuild::BuildingPath(File()) + QStringLiteral("-journal"));
        QVERIFY(journal.open(QIODevice::WriteOnly) && journal.write("cut") == 3);
        journal.close();
    }
    Build run(File());
    // Begin starts the new file at BuildingPath.
    QVERIFY(run.build.Begin());
    // Until the build is whole, the old database is there as it was.
    NavDbRebuild::Hooks hooks;
    QStringList seenDuring;
    // seenDuring keeps the live airports as read at the last step.
    hooks.step = [&](qint64, qint64, const QString&) { seenDuring = TableIdents(File(), QStringLiteral("airports")); };
    run.build.SetHooks(hooks);
    QCOMPARE(run.build.Finish(MakeLists(150, 120, 130)), NavDbRebuild::Result::Finished);

    // With no old file the helper gives "<unreadable>"; otherwise it gives the old airports.
    QCOMPARE(seenDuring, before.isEmpty() ? QStringList{"<unreadable>"} : (QStringList{"OLD1", "OLD2"}));
    QCOMPARE(TableIdents(File(), QStringLiteral("airports")), Idents(QStringLiteral("A"), 150));
    QCOMPARE(TableIdents(File(), QStringLiteral("runways")), Idents(QStringLiteral("A"), 150));
    QCOMPARE(TableIdents(File(), QStringLiteral("navaids")), Idents(QStringLiteral("N"), 120));
    QCOMPARE(TableIdents(File(), QStringLiteral("waypoints")), Idents(QStringLiteral("W"), 130));
    // Once the new file is in place, neither the building file nor its journal is left.
    QCOMPARE(BuildFiles(File()), QStringList());
    QCOMPARE(run.lines.last(),
             QStringLiteral("1|(SQL-DB) - New database in place: 150 airports, 150 runways, 120 navaids, 130 waypoints"));
}

// A build whose file on the disk does not hold what went in is not put in place.
void TestNavDbRebuild::buildNotWholeKeepsDatabase()
{
    QVERIFY(testsupport::WriteOldDatabase(File()));
    Build run(File());
    QVERIFY(run.build.Begin());
    // One fix goes in and is gone again, as a page the disk lost.
    QVERIFY(testsupport::RunStatements(NavDbBuild::BuildingPath(File()),
                                       {QStringLiteral("CREATE TRIGGER [lose] AFTER INSERT ON [waypoints] WHEN NEW.[icao] "
                                                       "= 'W5' BEGIN DELETE FROM [waypoints] WHERE [Id] = NEW.[Id]; END")}));
    // The trigger drops W5, so only 129 of 130 fixes reach the disk and Finish refuses the file.
    QCOMPARE(run.build.Finish(MakeLists(20, 10, 130)), NavDbRebuild::Result::Failed);

    VerifyOldDatabase(File());
    // The refused file and its journal are removed.
    QCOMPARE(BuildFiles(File()), QStringList());
    const QString text = QStringLiteral("The new database is not whole (129 of 130 waypoints on the disk). The previous "
                                        "database %1 is kept as it was.")
                             .arg(QDir::toNativeSeparators(File()));
    QCOMPARE(run.statuses.last(), text);
    QCOMPARE(run.lines.last(), QStringLiteral("3|(SQL-DB) - ") + text);
}

void TestNavDbRebuild::cutBuildKeepsDatabase_data()
{
    QTest::addColumn<int>("percent");
    QTest::newRow("10 %, in the airports") << 10;
    QTest::newRow("50 %, in the navaids") << 50;
    QTest::newRow("90 %, in the waypoints") << 90;
}

// A rebuild ended part way: by the program's end (which stops it at its next step) and by a crash
// (the disk as it is at that moment, copied aside), then the next start on what the crash left.
void TestNavDbRebuild::cutBuildKeepsDatabase()
{
    QFETCH(int, percent);
    QVERIFY(testsupport::WriteOldDatabase(File()));
    const QString crashed = m_dir->filePath(QStringLiteral("crashed"));
    QVERIFY(QDir().mkpath(crashed));

    // 2200 records: 600 airports, 600 navaids, 1000 fixes.
    const NavDbRebuild::Lists lists = MakeLists(600, 600, 1000);
    // The sum of the three list sizes: the whole build in records.
    const qint64 records = 2200;
    qint64 offset = 0;
    qint64 tableTotal = 0;
    bool ended = false;
    QStringList copied;
    NavDbRebuild::Hooks hooks;
    // range is called before each table, and offset adds up the tables already done, so offset +
    // value counts records across the whole build.
    hooks.range = [&](qint64 total) {
        offset += tableTotal;
        tableTotal = total;
    };
    hooks.canceled = [&ended] { return ended; };
    hooks.step = [&](qint64 value, qint64, const QString&) {
        // The first step at or past percent of 2200 ends the run. Steps come each hundred, so 10 %
        // (220) fires at airport 300, 50 % (1100) at navaid 500 (600 + 500) and 90 % (1980) at fix
        // 800 (1200 + 800).
        if (ended || (offset + value) * 100 < percent * records) {
            return;
        }
        ended = true;
        // The user's database is untouched while the new one is written.
        VerifyOldDatabase(File());
        // The folder is copied as it is at this moment, as a crash would leave it.
        for (const QString& name : QDir(m_dir->path()).entryList(QDir::Files)) {
            QVERIFY(QFile::copy(m_dir->filePath(name), crashed + QLatin1Char('/') + name));
            copied << name;
        }
    };
    Build run(File());
    QVERIFY(run.build.Begin());
    run.build.SetHooks(hooks);
    // ended makes canceled return true, so the build stops at its next check, as at the program's
    // end.
    QCOMPARE(run.build.Finish(lists), NavDbRebuild::Result::Canceled);

    QVERIFY(ended);
    VerifyOldDatabase(File());
    QCOMPARE(BuildFiles(File()), QStringList());
    QCOMPARE(run.statuses.last(), NavDbRebuild::CanceledText());
    QCOMPARE(run.lines.last(), QStringLiteral("1|(SQL-DB) - The previous database %1 is kept as it was.")
                                   .arg(QDir::toNativeSeparators(File())));

    // The crash left the unfinished file, in the middle of a transaction.
    QVERIFY2(copied.contains(QStringLiteral("airac.dat.rebuild")) &&
                 copied.contains(QStringLiteral("airac.dat.rebuild-journal")),
             qPrintable(copied.join(' ')));
    // A NavdataDB started on the copied folder finds the unfinished build beside airac.dat.
    const QString database = crashed + QStringLiteral("/airac.dat");
    NavdataDB start;
    start.SetWorkFolder(crashed);
    QSignalSpy log(&start, &NavdataBase::sigDebugString);
    QVERIFY(start.LoadAirports(QString()));
    QVERIFY(start.LoadWaypoints(QString()));
    QStringList airports;
    for (const QAirport& airport : start.Airports()) {
        airports << airport.ident;
    }
    QCOMPARE(airports, (QStringList{"OLD1", "OLD2"}));
    QCOMPARE(start.Waypoints().size(), 1);
    QCOMPARE(start.Waypoints().first().ident, QStringLiteral("OLDW"));
    // Its first log line, at level 3, says the unfinished file is not used.
    QVERIFY(!log.isEmpty());
    QCOMPARE(log.first().at(1).toInt(), 3);
    QCOMPARE(log.first().at(0).toString(),
             QStringLiteral("(NavDB) - A navigation database update did not finish (the program ended during it). Its "
                            "unfinished file %1 is not used: the previous database %2 is kept as it was. Run Update DB "
                            "again for the new data.")
                 .arg(QDir::toNativeSeparators(NavDbBuild::BuildingPath(database)), QDir::toNativeSeparators(database)));
    // The start removes the leftover build file and its journal and reads the old data.
    QCOMPARE(BuildFiles(database), QStringList());
    VerifyOldDatabase(database);
}

void TestNavDbRebuild::fullDiskSaidInWords_data()
{
    QTest::addColumn<QString>("disk");
    // A small file system of its own, filled by the build (needs the right to mount one). A limit
    // of the file size is no stand-in: SQLite takes the refused write for an I/O error, as it is.
    QTest::newRow("tmpfs of 256 KiB") << "tmpfs";
}

// A build the disk has no room for says so in words, with the folder; the old database stays.
void TestNavDbRebuild::fullDiskSaidInWords()
{
    QFETCH(QString, disk);
    QString folder = m_dir->path();
    bool mounted = false;
    if (disk == QLatin1String("tmpfs")) {
        folder = m_dir->filePath(QStringLiteral("small"));
        QVERIFY(QDir().mkpath(folder));
#ifdef Q_OS_LINUX
        // Mounting a 256 KiB tmpfs on the folder needs the right to mount; without it the row is
        // skipped.
        mounted = ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, "size=256k") == 0;
#endif
        if (!mounted)
            QSKIP("no tmpfs can be mounted here; the file size limit row stands in");
    }
    // Unmounts when the function ends, also after a failed QVERIFY; MNT_DETACH detaches it even
    // while a file there is still open.
    const auto unmount = qScopeGuard([&] {
#ifdef Q_OS_LINUX
        if (mounted)
            ::umount2(QFile::encodeName(folder).constData(), MNT_DETACH);
#endif
    });
    const QString database = folder + QStringLiteral("/airac.dat");
    QVERIFY(testsupport::WriteOldDatabase(database));
    Build run(database);
    QVERIFY(run.build.Begin());
    // Finish is expected to fail on 9000 records in 256 KiB.
    QCOMPARE(run.build.Finish(MakeLists(3000, 3000, 3000)), NavDbRebuild::Result::Failed);
    const QString said = QStringLiteral("No room on the disk: the folder %1 is full, so the navigation database could "
                                        "not be written (")
                             .arg(QDir::toNativeSeparators(folder));
    QVERIFY2(run.statuses.last().startsWith(said), qPrintable(run.statuses.last()));
    QVERIFY2(run.statuses.last().endsWith(QStringLiteral("). Make room there and run Update DB again.")),
             qPrintable(run.statuses.last()));
    // The full-disk text is logged at level 3; the last line, at level 2, says the old file is
    // kept.
    QVERIFY(run.lines.contains(QStringLiteral("3|(SQL-DB) - ") + run.statuses.last()));
    QCOMPARE(run.lines.last(), QStringLiteral("2|(SQL-DB) - The previous database %1 is kept as it was.")
                                   .arg(QDir::toNativeSeparators(database)));
    VerifyOldDatabase(database);
    QCOMPARE(BuildFiles(database), QStringList());
}

QTEST_GUILESS_MAIN(TestNavDbRebuild)
#include "tst_navdbrebuild.moc"

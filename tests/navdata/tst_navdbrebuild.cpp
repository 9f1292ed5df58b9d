#include <QtTest>

#include <memory>

#include "navdata/dbmanager.h"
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
        lists.airports << MakeAirport(ident, 50.0, 8.0, 300, {"18"});
    }
    for (const QString& ident : Idents(QStringLiteral("N"), navaids)) {
        lists.navaids << MakeNavaid(ident, 50.0, 8.0);
    }
    for (const QString& ident : Idents(QStringLiteral("W"), waypoints)) {
        lists.waypoints << MakeFix(ident, 50.0, 8.0);
    }
    lists.folder = QStringLiteral("/addon/navdata/");
    return lists;
}

// A rebuild on one file with every status and log line it gives.
struct Run
{
    explicit Run(const QString& path) : db(path), rebuild(db)
    {
        QObject::connect(&rebuild, &NavDbRebuild::sigStatus, [this](const QString& text) { statuses << text; });
        QObject::connect(&rebuild, &NavDbRebuild::sigDebugString,
                         [this](const QString& text, int level) { lines << QStringLiteral("%1|%2").arg(level).arg(text); });
    }

    DbManager db;
    NavDbRebuild rebuild;
    QStringList statuses;
    QStringList lines;
};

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

private:
    QString File() const { return m_dir->filePath(QStringLiteral("airac.dat")); }
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestNavDbRebuild::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestNavDbRebuild::connect_data()
{
    QTest::addColumn<QString>("database");
    QTest::addColumn<bool>("connected");
    QTest::addColumn<QStringList>("lines");

    // A new file gets its tables: no failure, no error line.
    QTest::newRow("new file: tables made")
        << "new" << true << QStringList{"1|(SQL-DB) - DB connected", "1|(SQL-DB) - Tables created"};
    // Tables of another data set, without EDDB, are filled anew, not refused.
    QTest::newRow("tables without EDDB")
        << "old" << true << QStringList{"1|(SQL-DB) - DB connected", "1|(SQL-DB) - Airport EDDB not found"};
    QTest::newRow("some tables missing") << "partial" << true
                                         << QStringList{"1|(SQL-DB) - DB connected", "1|(SQL-DB) - Tables created"};
    // A table of another form is an error.
    QTest::newRow("airports table of another form")
        << "broken" << false << QStringList{"1|(SQL-DB) - DB connected", "3|(SQL-DB) - {error}"};
    QTest::newRow("tables with EDDB") << "with EDDB" << true << QStringList{"1|(SQL-DB) - DB connected"};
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
    QCOMPARE(run.statuses.last(), shown.mid(shown.indexOf(QStringLiteral(" - ")) + 3));
    if (connected) {
        QCOMPARE(run.rebuild.Fill(MakeLists(2, 1, 1)), NavDbRebuild::Result::Finished);
        QCOMPARE(TableIdents(path, QStringLiteral("airports")), (QStringList{"A0", "A1"}));
    }
}

void TestNavDbRebuild::fillReplacesEveryTable()
{
    QVERIFY(testsupport::WriteOldDatabase(File()));
    Run run(File());
    QVERIFY(run.rebuild.Connect());
    run.statuses.clear();
    run.lines.clear();
    NavDbRebuild::Lists lists = MakeLists(2, 2, 3);
    // Texts are data: a quote goes in as it stands.
    lists.airports << MakeAirport(QStringLiteral("O'HR"), 41.9, -87.9, 668, {"10L"});

    QCOMPARE(run.rebuild.Fill(lists), NavDbRebuild::Result::Finished);
    QCOMPARE(TableIdents(File(), QStringLiteral("airports")), (QStringList{"A0", "A1", "O'HR"}));
    QCOMPARE(TableIdents(File(), QStringLiteral("runways")), (QStringList{"A0", "A1", "O'HR"}));
    QCOMPARE(TableIdents(File(), QStringLiteral("navaids")), (QStringList{"N0", "N1"}));
    QCOMPARE(TableIdents(File(), QStringLiteral("waypoints")), (QStringList{"W0", "W1", "W2"}));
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
    hooks.clock = [&now] { return now += 3600 * 1000; };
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
    QCOMPARE(TableIdents(File(), QStringLiteral("waypoints")).size(), 100);
}

void TestNavDbRebuild::failedAirportKeepsOldRows()
{
    QVERIFY(testsupport::WriteOldDatabase(File()));
    QVERIFY(testsupport::RefuseInsert(File(), QStringLiteral("airports"), QStringLiteral("A150")));
    Run run(File());
    QVERIFY(run.rebuild.Connect());
    run.lines.clear();

    QCOMPARE(run.rebuild.Fill(MakeLists(200, 3, 3)), NavDbRebuild::Result::Failed);
    QCOMPARE(TableIdents(File(), QStringLiteral("airports")), (QStringList{"OLD1", "OLD2"}));
    QCOMPARE(TableIdents(File(), QStringLiteral("runways")), QStringList{"OLD1"});
    QCOMPARE(TableIdents(File(), QStringLiteral("navaids")), QStringList{"OLDN"});
    QCOMPARE(TableIdents(File(), QStringLiteral("waypoints")), QStringList{"OLDW"});
    QVERIFY2(run.statuses.last().contains(QStringLiteral("refused A150")), qPrintable(run.statuses.last()));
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

    QCOMPARE(run.rebuild.Fill(MakeLists(1, 3, 2)), NavDbRebuild::Result::Finished);
    QCOMPARE(TableIdents(File(), QStringLiteral("navaids")), (QStringList{"N0", "N2"}));
    QCOMPARE(TableIdents(File(), QStringLiteral("waypoints")), QStringList{"W1"});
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

    bool pressed = pressedAt.isEmpty();
    NavDbRebuild::Hooks hooks;
    hooks.canceled = [&pressed] { return pressed; };
    hooks.step = [&](qint64, qint64, const QString& label) { pressed = pressed || label.startsWith(pressedAt); };
    run.rebuild.SetHooks(hooks);

    QCOMPARE(run.rebuild.Fill(MakeLists(250, 250, 250)), NavDbRebuild::Result::Canceled);
    QCOMPARE(run.statuses.last(), QStringLiteral("Database update was canceled!"));
    const auto expected = [](int count, const QString& prefix, const QString& old) {
        return count == 0 ? QStringList{old} : Idents(prefix, count);
    };
    QCOMPARE(TableIdents(File(), QStringLiteral("airports")),
             airports == 0 ? (QStringList{"OLD1", "OLD2"}) : Idents(QStringLiteral("A"), airports));
    QCOMPARE(TableIdents(File(), QStringLiteral("runways")), expected(airports, QStringLiteral("A"), "OLD1"));
    QCOMPARE(TableIdents(File(), QStringLiteral("navaids")), expected(navaids, QStringLiteral("N"), "OLDN"));
    QCOMPARE(TableIdents(File(), QStringLiteral("waypoints")), QStringList{"OLDW"});
}

QTEST_GUILESS_MAIN(TestNavDbRebuild)
#include "tst_navdbrebuild.moc"

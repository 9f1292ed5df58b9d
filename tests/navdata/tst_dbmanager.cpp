/*
 * Exercises the navigation database manager against a temporary file per test. The Carenado text
 * fixture is loaded, written into fresh tables through a rebuild, and then read back whole or
 * looked up by identifier. Because init gives every test function its own temporary folder, tests
 * never share a database file. The checks cover what survives storage (single-precision
 * coordinates, dropped fields), how lookups append to or reset their out-parameters, and that
 * quotes or SQL text in an identifier are matched as plain values. They also cover how progress
 * signals are spaced, that two managers keep separate files, and the error text each operation
 * leaves when the tables are absent.
 */
#include <QtTest>

#include <memory>

#include "navdata/dbmanager.h"
#include "navdata/navdatacarenado.h"
#include "navdata/navdbrebuild.h"
#include "support/testdata.h"

namespace {

// Single precision is what a read gives back.
double Stored(double value)
{
    // Rounds through float so an exact QCOMPARE against a stored value holds: 50.033333 comes back
    // as the nearest float, not the nearest double. That is why roundTrip also checks a 1e-5
    // tolerance against the fixture text.
    return static_cast<double>(static_cast<float>(value));
}

// A database rebuilt from the Carenado fixture the way the settings dialog rebuilds it.
bool Rebuild(DbManager& db)
{
    // If any of the three loads fails, the function stops before the database is touched, so a
    // missing fixture shows as a false return rather than as an empty database.
    NavdataCarenado source;
    source.SetPath(testsupport::DataPath(QStringLiteral("navdata/carenado/")));
    if (!source.LoadAirports(QString()) || !source.LoadNavaids(QString()) || !source.LoadWaypoints(QString())) {
        return false;
    }
    // The && chain stops at the first failure, so Fill only runs once Open and CreateTables have
    // succeeded. The final step is the lookup check that failures() shows returning false on a
    // database lacking the airport it looks for.
    NavDbRebuild rebuild(db);
    return db.Open() && db.CreateTables() &&
           rebuild.Fill({source.Airports(), source.Navaids(), source.Waypoints(), source.Path()}) ==
               NavDbRebuild::Result::Finished &&
           db.TestFindAirport();
}

} // namespace

// init runs before each test function and gives it a new folder, so a DbManager built from File()
// starts from a path that does not exist yet.
class TestDbManager : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void roundTrip();
    void rebuildTwiceKeepsOneCopy();
    void lookups();
    void identifiersAreData_data();
    void identifiersAreData();
    void readProgress();
    void twoManagersAtOnce();
    void failures();

private:
    // Replaced in init; destroying the previous QTemporaryDir removes the previous test's folder
    // and its files.
    std::unique_ptr<QTemporaryDir> dir;
    // Gives a path inside the current test's folder, so it is only usable after init has set dir.
    QString File(const QString& name = QStringLiteral("airac.dat")) const { return dir->filePath(name); }
};

void TestDbManager::init()
{
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
}

void TestDbManager::roundTrip()
{
    DbManager db(File());
    QVERIFY(db.LastError().isEmpty());
    QVERIFY(Rebuild(db));
    QVERIFY(db.LastError().isEmpty());

    QVector<QAirport> airports;
    QVERIFY(db.ReadAirports(airports));
    // Six airports, the same count the loader keeps, so storage neither drops nor duplicates rows.
    QCOMPARE(airports.size(), 6);
    const QAirport& eddf = airports.at(0);
    QCOMPARE(eddf.ident, QStringLiteral("EDDF"));
    QCOMPARE(eddf.name, QStringLiteral("FRANKFURT MAIN"));
    // The exact comparison needs the float-rounded value; the next line confirms the stored value
    // is still within 1e-5 of the fixture text.
    QCOMPARE(eddf.lat, Stored(50.033333));
    QVERIFY(qAbs(eddf.lat - 50.033333) < 1e-5);
    QCOMPARE(eddf.lon, Stored(8.570556));
    QCOMPARE(eddf.elevation, 364);
    QCOMPARE(eddf.longestRunway, std::int16_t(13123));
    QVERIFY(eddf.runways.isEmpty()); // whole-table reads carry no runways
    QCOMPARE(eddf.auxValue, 0);      // not kept
    // A negative longitude survives storage; index 2 is KSFO in loader order.
    QCOMPARE(airports.at(2).lon, Stored(-122.374889));

    QAirport airport;
    // Unlike the whole-table read, a single-airport lookup fills the runway list as well.
    QVERIFY(db.FindAirport(QStringLiteral("EDDF"), airport));
    QCOMPARE(airport.name, QStringLiteral("FRANKFURT MAIN"));
    QCOMPARE(airport.runways.size(), 2);
    const QRunway& rwy = airport.runways.at(1);
    QCOMPARE(rwy.designator, QStringLiteral("25C"));
    QCOMPARE(rwy.heading, std::uint16_t(0)); // not kept
    QCOMPARE(rwy.length, std::uint16_t(13123));
    QCOMPARE(rwy.position.lat, Stored(50.045147));
    QCOMPARE(rwy.position.lon, Stored(8.586975));
    QCOMPARE(rwy.elevation, 362u);
    QCOMPARE(rwy.radioType, std::uint8_t(1));
    QCOMPARE(rwy.frequency, QStringLiteral("111.55"));

    QVector<QWaypoint> navaids;
    QVERIFY(db.ReadNavaids(navaids));
    QCOMPARE(navaids.size(), 7);
    QCOMPARE(navaids.at(0).type, WaypointKind::VorDme);
    QCOMPARE(navaids.at(0).frequency, QStringLiteral("114.200"));
    QCOMPARE(navaids.at(0).name, QStringLiteral("FRANKFURT"));
    QCOMPARE(navaids.at(4).type, WaypointKind::OtherNavaid);

    QVector<QWaypoint> fixes;
    QVERIFY(db.ReadWaypoints(fixes));
    QCOMPARE(fixes.size(), 5);
    QCOMPARE(fixes.at(0).ident, QStringLiteral("ABGAS"));
    QCOMPARE(fixes.at(0).region, QStringLiteral("ED"));
    QCOMPARE(fixes.at(0).type, WaypointKind::Fix);
    QCOMPARE(fixes.at(0).lat, Stored(49.753333));
    // An empty region is stored and read back as empty, not replaced by anything.
    QVERIFY(fixes.at(1).region.isEmpty());
}

void TestDbManager::rebuildTwiceKeepsOneCopy()
{
    {
        // Scoped so the first manager is destroyed before the second one opens the same file.
        DbManager db(File());
        QVERIFY(Rebuild(db));
    }
    // Tables exist already: creation is a no-op, the deletes empty them before the inserts.
    DbManager db(File());
    QVERIFY(Rebuild(db));
    // CreateTables still reports success on tables that already exist.
    QVERIFY(db.CreateTables());
    QVector<QAirport> airports;
    QVERIFY(db.ReadAirports(airports));
    // Still six airports and two EDDF runways: the second fill did not add to the first fill's
    // rows.
    QCOMPARE(airports.size(), 6);
    QAirport airport;
    QVERIFY(db.FindAirport(QStringLiteral("EDDF"), airport));
    QCOMPARE(airport.runways.size(), 2);
}

void TestDbManager::lookups()
{
    DbManager db(File());
    QVERIFY(Rebuild(db));

    // Seeded with an identifier and a runway, so the test can show that a failed lookup resets the
    // whole airport.
    QAirport airport(QStringLiteral("KEEP"));
    airport.AddRunway(QRunway());
    QVERIFY(!db.FindAirport(QStringLiteral("ZZZZ"), airport));
    QVERIFY(airport.ident.isEmpty()); // emptied, not left as it was
    QVERIFY(airport.runways.isEmpty());
    // Compared as passed: no upper-casing, no trimming.
    QVERIFY(!db.FindAirport(QStringLiteral("eddf"), airport));
    QVERIFY(!db.FindAirport(QStringLiteral(" EDDF"), airport));
    // EDDH has no runway rows, so its list stays empty after a successful lookup.
    QVERIFY(db.FindAirport(QStringLiteral("EDDH"), airport));
    QVERIFY(airport.runways.isEmpty());

    QAirport target(QStringLiteral("EDDM"));
    // FindRunways appends to what the airport already holds and returns true even when nothing
    // matches. EDDM has one runway, so two calls give two, and the ZZZZ call adds none.
    QVERIFY(db.FindRunways(QStringLiteral("EDDM"), target));
    QVERIFY(db.FindRunways(QStringLiteral("EDDM"), target));
    QCOMPARE(target.runways.size(), 2); // appended each time
    QVERIFY(db.FindRunways(QStringLiteral("ZZZZ"), target));
    QCOMPARE(target.runways.size(), 2);

    // Starts with one placeholder entry; the two FFM rows are added after it, giving three.
    QList<QWaypoint> navaids{QWaypoint()};
    QVERIFY(db.FindNavaid(QStringLiteral("FFM"), navaids));
    QCOMPARE(navaids.size(), 3); // appended after what the list held
    QCOMPARE(navaids.at(1).name, QStringLiteral("FRANKFURT"));
    QCOMPARE(navaids.at(2).name, QStringLiteral("FRANKFURT TWO"));
    // A miss returns false and leaves the list as it was.
    QVERIFY(!db.FindNavaid(QStringLiteral("NONE"), navaids));
    QCOMPARE(navaids.size(), 3);

    // The single-waypoint overloads overwrite the target on a hit and leave it untouched on a
    // miss, as the UNOKO and NONE calls below show.
    QWaypoint point(WaypointKind::Fix, QStringLiteral("X"), QStringLiteral("X"), QString(), 0, 0, 0, QString());
    QVERIFY(db.FindNavaid(QStringLiteral("FFM"), point));
    QCOMPARE(point.name, QStringLiteral("FRANKFURT")); // the first row
    QVERIFY(db.FindWaypoint(QStringLiteral("UNOKO"), point));
    QCOMPARE(point.type, WaypointKind::Fix);
    QCOMPARE(point.region, QStringLiteral("ED"));
    QVERIFY(!db.FindWaypoint(QStringLiteral("NONE"), point));
    QCOMPARE(point.ident, QStringLiteral("UNOKO")); // untouched
    QList<QWaypoint> fixes;
    QVERIFY(db.FindWaypoint(QStringLiteral("ABCDE"), fixes));
    QCOMPARE(fixes.size(), 1);
    QVERIFY(!db.FindWaypoint(QStringLiteral("NONE"), fixes));
    // Misses are not errors: no error text remains after any of these lookups.
    QVERIFY(db.LastError().isEmpty());
}

void TestDbManager::identifiersAreData_data()
{
    // Each row puts a quote, a clause or a second statement inside the identifier, and every one
    // must be compared as plain text. Only O'HR exists in the fixture, so only that row is found.
    QTest::addColumn<QString>("ident");
    QTest::addColumn<bool>("found");
    QTest::newRow("quote in the identifier") << QStringLiteral("O'HR") << true;
    QTest::newRow("lone quote") << QStringLiteral("'") << false;
    QTest::newRow("always-true clause") << QStringLiteral("x' OR '1'='1") << false;
    QTest::newRow("second statement") << QStringLiteral("x'; DROP TABLE airports; --") << false;
    QTest::newRow("square brackets") << QStringLiteral("[icao]") << false;
}

void TestDbManager::identifiersAreData()
{
    QFETCH(QString, ident);
    QFETCH(bool, found);
    DbManager db(File());
    QVERIFY(Rebuild(db));
    QAirport airport;
    QCOMPARE(db.FindAirport(ident, airport), found);
    QList<QWaypoint> points;
    // No navaid or waypoint has any of these identifiers, so both lookups return false without
    // setting an error.
    QVERIFY(!db.FindNavaid(ident, points));
    QVERIFY(!db.FindWaypoint(ident, points));
    QVERIFY(db.LastError().isEmpty());
    QVector<QAirport> airports;
    // Still six airports after the lookups, so nothing inside an identifier changed the tables.
    QVERIFY(db.ReadAirports(airports));
    QCOMPARE(airports.size(), 6);
    if (found) {
        QCOMPARE(airport.ident, ident);
        QCOMPARE(airport.name, QStringLiteral("QUOTE FIELD"));
    }
}

void TestDbManager::readProgress()
{
    DbManager db(File());
    QVERIFY(db.Open());
    QVERIFY(db.CreateTables());
    // All inserts run inside one transaction that is committed before any reading starts.
    db.Transaction();
    for (int i = 0; i < 25; ++i) {
        QVERIFY(
            db.AddAirport(QAirport(QStringLiteral("Field %1").arg(i),
                                   QStringLiteral("X%1").arg(i, 3, 10, QLatin1Char('0')), QString(), 50.0, 8.0, i, 0)));
    }
    for (int i = 0; i < 250; ++i) {
        QVERIFY(db.AddWaypoint(QWaypoint(WaypointKind::Fix, QStringLiteral("F%1").arg(i), QStringLiteral("F%1").arg(i),
                                         QStringLiteral("ED"), 50.0, 8.0, 0, QString())));
    }
    QVERIFY(db.Commit());

    // The spy is attached only after the fill, so it records read signals alone.
    QSignalSpy progress(&db, &DbManager::sigProgressBar);
    QVector<QAirport> airports;
    QVERIFY(db.ReadAirports(airports));
    QCOMPARE(airports.size(), 25);
    QCOMPARE(airports.at(24).elevation, 24);
    QVector<qint64> indexes;
    // Every signal but the last carries the row index, the total of 25 and the reading label; the
    // last one is the end signal.
    for (int i = 0; i < progress.count() - 1; ++i) {
        QCOMPARE(progress.at(i).at(1).toLongLong(), 25);
        QCOMPARE(progress.at(i).at(2).toString(), QStringLiteral("reading airports"));
        indexes << progress.at(i).at(0).toLongLong();
    }
    QVector<qint64> expected;
    // Indexes that are multiples of 10 get no signal. For 25 rows that is 1 to 25 without 10 and
    // 20, which is 23 signals before the end signal.
    for (qint64 i = 1; i <= 25; ++i) {
        if (i % 10 != 0) {
            expected << i;
        }
    }
    QCOMPARE(indexes, expected);
    // The end signal carries two zeros and an empty string.
    QCOMPARE(progress.last(), (QList<QVariant>{qint64(0), qint64(0), QString()}));

    progress.clear();
    QVector<QWaypoint> fixes;
    QVERIFY(db.ReadWaypoints(fixes));
    QCOMPARE(fixes.size(), 250);
    QCOMPARE(progress.count(), 250 - 2 + 1); // not at 100 and 200, one end signal
    QCOMPARE(progress.at(0).at(2).toString(), QStringLiteral("reading waypoints"));
}

void TestDbManager::twoManagersAtOnce()
{
    // Held in a unique_ptr so it can be destroyed in the middle of the test while the second
    // manager stays open.
    auto first = std::make_unique<DbManager>(File(QStringLiteral("first.dat")));
    QVERIFY(Rebuild(*first));
    DbManager second(File(QStringLiteral("second.dat")));
    QVERIFY(second.Open());
    QVERIFY(second.CreateTables());
    QVERIFY(second.AddAirport(QAirport(QStringLiteral("Only"), QStringLiteral("ONLY"), QString(), 1, 2, 3, 4)));

    // Each keeps its own file.
    QAirport airport;
    QVERIFY(first->FindAirport(QStringLiteral("EDDF"), airport));
    QVERIFY(!second.FindAirport(QStringLiteral("EDDF"), airport));
    QVERIFY(second.FindAirport(QStringLiteral("ONLY"), airport));
    QVERIFY(!first->FindAirport(QStringLiteral("ONLY"), airport));

    // Closing one leaves the other working.
    first.reset();
    QVERIFY(second.FindAirport(QStringLiteral("ONLY"), airport));
    QVector<QAirport> airports;
    QVERIFY(second.ReadAirports(airports));
    QCOMPARE(airports.size(), 1);
}

void TestDbManager::failures()
{
    // A folder that does not exist cannot hold the file.
    DbManager closed(dir->filePath(QStringLiteral("missing/airac.dat")));
    // The open failure is printed to debug output. ignoreMessage keeps it out of the log and fails
    // the test if the message is never printed.
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^Error: connection with database fail")));
    QVERIFY(!closed.Open());
    QVERIFY(!closed.LastError().isEmpty());

    // An open database without tables: every operation fails with its own report and error text.
    DbManager empty(File(QStringLiteral("empty.dat")));
    QVERIFY(empty.Open());
    // Each case pairs a call with the exact start of the debug line it prints; the two spaces
    // after the colon are part of the expected prefix.
    const struct
    {
        std::function<bool()> call;
        const char* prefix;
    } cases[] = {
        {[&] { return empty.DeleteAirports(); }, "DB delete Airports error:  "},
        {[&] { return empty.DeleteRunways(); }, "DB delete Runways error:  "},
        {[&] { return empty.DeleteNavaids(); }, "DB delete Navaids error:  "},
        {[&] { return empty.DeleteWaypoints(); }, "DB delete Waypoints error:  "},
        {[&] { return empty.AddAirport(QAirport(QStringLiteral("EDDF"))); }, "addAirport error:  "},
        {[&] { return empty.AddNavaid(QWaypoint()); }, "addNavaid error:  "},
        {[&] { return empty.AddWaypoint(QWaypoint()); }, "addWaypoint error:  "},
        {[&] {
             QVector<QAirport> list;
             return empty.ReadAirports(list);
         },
         "DB read Airport error:  "},
        {[&] {
             QVector<QWaypoint> list;
             return empty.ReadNavaids(list);
         },
         "DB read Navaids error:  "},
        {[&] {
             QVector<QWaypoint> list;
             return empty.ReadWaypoints(list);
         },
         "DB read waypoint error:  "},
        {[&] {
             QAirport airport;
             return empty.FindAirport(QStringLiteral("EDDF"), airport);
         },
         "DB read Airport error:  "},
        {[&] {
             QAirport airport;
             return empty.FindRunways(QStringLiteral("EDDF"), airport);
         },
         "DB read Runway error:  "},
        {[&] {
             QWaypoint point;
             return empty.FindNavaid(QStringLiteral("FFM"), point);
         },
         "DB read Navaid error:  "},
        {[&] {
             QList<QWaypoint> points;
             return empty.FindWaypoint(QStringLiteral("ABGAS"), points);
         },
         "DB read Waypoint error:  "},
    };
    // Every call must print its prefix with the driver's "no such table" text somewhere after it,
    // return false, and leave that text in LastError.
    for (const auto& c : cases) {
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^") +
                                                            QRegularExpression::escape(QString::fromLatin1(c.prefix)) +
                                                            QStringLiteral(".*no such table")));
        QVERIFY2(!c.call(), c.prefix);
        QVERIFY2(empty.LastError().contains(QStringLiteral("no such table")), c.prefix);
    }
    // TestFindAirport prints the read error and then its own not-found line, in that order.
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^DB read Airport error:  ")));
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^Error: airport not found")));
    QVERIFY(!empty.TestFindAirport());

    // Success leaves the last error as it was.
    QVERIFY(empty.CreateTables());
    QVERIFY(empty.LastError().contains(QStringLiteral("no such table")));
    // A rebuilt database without EDDB fails the check.
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^Error: airport not found")));
    QVERIFY(!empty.TestFindAirport());
}

QTEST_GUILESS_MAIN(TestDbManager)
#include "tst_dbmanager.moc"

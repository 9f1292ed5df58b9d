/*
 * Tests NavdataDB, a navdata source that reads an SQLite airac.dat from its work folder.
 * WriteDatabase builds a small database through DbManager, and each test points a fresh NavdataDB
 * at a temporary folder. Loads fill the in-memory lists and report through sigDebugString, with
 * level 1 for counts and level 3 for errors, and through sigProgressBar. Lookups are answered by
 * the database only after a load has opened it. Once fixes and navaids are read, the lists must
 * give the same answers as the database. AirportsAway and Points hand out readers that run on
 * another thread, and AdoptAirports and AdoptPoints take their results back.
 */
#include <QtSql>
#include <QtTest>

#include <thread>

#include "navdata/dbmanager.h"
#include "navdata/navdatadb.h"

namespace {

// Writes a small airac.dat: two airports (one with two runways), two navaids, three fixes.
bool WriteDatabase(const QString& file)
{
    // Open and CreateTables must both succeed before any add; a failure in either makes the helper
    // return false, so the caller's QVERIFY stops the test.
    DbManager db(file);
    if (!db.Open() || !db.CreateTables()) {
        return false;
    }
    // ABGAS is written twice, with regions ED and LF, so an ident lookup can yield two fixes; EDDM
    // gets no runways.
    QAirport eddf(QStringLiteral("FRANKFURT MAIN"), QStringLiteral("EDDF"), QString(), 50.0333333, 8.570556, 364,
                  13123);
    eddf.AddRunway(QRunway(QStringLiteral("07C"), 69, 13123, 50.032644, 8.534628, 1, QStringLiteral("111.15"), 328));
    eddf.AddRunway(QRunway(QStringLiteral("25C"), 249, 13123, 50.045147, 8.586975, 1, QStringLiteral("111.55"), 362));
    const QAirport eddm(QStringLiteral("MUENCHEN"), QStringLiteral("EDDM"), QString(), 48.353783, 11.786086, 1487, 0);
    // The && chain stops at the first add that fails and returns false.
    return db.AddAirport(eddf) && db.AddAirport(eddm) &&
           db.AddNavaid(QWaypoint(WaypointKind::VorDme, QStringLiteral("FRANKFURT"), QStringLiteral("FFM"), QString(), 50.053611, 8.637222,
                                  0, QStringLiteral("114.20"))) &&
           db.AddNavaid(QWaypoint(WaypointKind::Ndb, QStringLiteral("CHARLIE"), QStringLiteral("CHA"), QString(), 50.006667, 8.425, 0,
                                  QStringLiteral("328.00"))) &&
           db.AddWaypoint(QWaypoint(WaypointKind::Fix, QStringLiteral("ABGAS"), QStringLiteral("ABGAS"), QStringLiteral("ED"),
                                    49.753333, 6.203611, 0, QString())) &&
           db.AddWaypoint(QWaypoint(WaypointKind::Fix, QStringLiteral("ANEKI"), QStringLiteral("ANEKI"), QStringLiteral("ED"),
                                    49.983333, 8.683333, 0, QString())) &&
           db.AddWaypoint(QWaypoint(WaypointKind::Fix, QStringLiteral("ABGAS"), QStringLiteral("ABGAS"), QStringLiteral("LF"), 45.0,
                                    5.0, 0, QString()));
}

// Collects the text argument (index 0) of each recorded signal whose level argument (index 1)
// equals level, in emission order.
QStringList Texts(const QSignalSpy& spy, int level)
{
    QStringList texts;
    for (const QList<QVariant>& signal : spy) {
        if (signal.at(1).toInt() == level) {
            texts << signal.at(0).toString();
        }
    }
    return texts;
}

} // namespace

class TestNavdataDB : public QObject
{
    Q_OBJECT

private slots:
    void loadsFromTheWorkFolder();
    void lookupsGoToTheDatabase();
    void noDatabaseOpen();
    void missingFolder();
    void waypointsFailWithTheNavaids();
    void readListsAnswerAsTheDatabase_data();
    void readListsAnswerAsTheDatabase();
    void readAwayFromTheWindow();
    void readAwayWithoutDatabase();
};

void TestNavdataDB::loadsFromTheWorkFolder()
{
    const QTemporaryDir dir;
    QVERIFY(WriteDatabase(dir.filePath(QStringLiteral("airac.dat"))));

    NavdataDB navdata;
    navdata.SetWorkFolder(dir.path());
    QSignalSpy debug(&navdata, &NavdataBase::sigDebugString);
    QSignalSpy progress(&navdata, &NavdataBase::sigProgressBar);
    // The path argument is not used; the database comes from the work folder set above.
    QVERIFY(navdata.LoadAirports(QStringLiteral("ignored")));
    QCOMPARE(navdata.Airports().size(), 2);
    QVERIFY(qAbs(navdata.Airports().at(0).lat - 50.03333) < 1e-5); // single precision on the way out
    // Runways are not read with the airport list; FindAirport fetches them later.
    QVERIFY(navdata.Airports().at(0).runways.isEmpty());
    QCOMPARE(Texts(debug, 1), QStringList{QStringLiteral("(NavDB) airports: 2")});
    // The manager's progress comes out of the source.
    QCOMPARE(progress.count(), 3);
    QCOMPARE(progress.at(0), (QList<QVariant>{qint64(1), qint64(2), QStringLiteral("reading airports")}));
    QCOMPARE(progress.last(), (QList<QVariant>{qint64(0), qint64(0), QString()}));

    // Cleared so that only the messages of the waypoint load are compared next.
    debug.clear();
    QVERIFY(navdata.LoadWaypoints(QString()));
    QCOMPARE(navdata.Waypoints().size(), 3);
    QCOMPARE(navdata.Navaids().size(), 2); // the navaids come with the fixes
    QCOMPARE(Texts(debug, 1),
             (QStringList{QStringLiteral("(NavDB) waypoints: 3"), QStringLiteral("(NavDB) navaids: 2")}));
    QVERIFY(navdata.LoadAirportNames(QString()));

    // The lists only grow.
    QVERIFY(navdata.LoadAirports(QString()));
    // 2 + 2 = 4: the second load appends the same two airports again instead of replacing them.
    QCOMPARE(navdata.Airports().size(), 4);
}

void TestNavdataDB::lookupsGoToTheDatabase()
{
    const QTemporaryDir dir;
    QVERIFY(WriteDatabase(dir.filePath(QStringLiteral("airac.dat"))));
    NavdataDB navdata;
    navdata.SetWorkFolder(dir.path());
    QVERIFY(navdata.LoadAirports(QString()));

    // Nothing but the airports is in memory: the lookups ask the database.
    QAirport airport;
    QVERIFY(navdata.FindAirport(QStringLiteral("EDDF"), airport));
    QCOMPARE(airport.runways.size(), 2);
    QCOMPARE(airport.runways.at(0).designator, QStringLiteral("07C"));
    // The ident is matched case-sensitively, so lower-case "eddf" finds nothing.
    QVERIFY(!navdata.FindAirport(QStringLiteral("eddf"), airport)); // as passed
    QAirport eddm(QStringLiteral("EDDM"));
    // The runways come from the ident passed, EDDF, and not from the ident of the QAirport that
    // receives them.
    QVERIFY(navdata.FindRunways(QStringLiteral("EDDF"), eddm));
    QCOMPARE(eddm.runways.size(), 2);

    QList<QWaypoint> fixes;
    // The list overload returns both ABGAS rows, ED and LF.
    QVERIFY(navdata.FindWaypoint(QStringLiteral("ABGAS"), fixes));
    QCOMPARE(fixes.size(), 2);
    QWaypoint point;
    QVERIFY(navdata.FindWaypoint(QStringLiteral("ANEKI"), point));
    QCOMPARE(point.region, QStringLiteral("ED"));
    QVERIFY(navdata.FindNavaid(QStringLiteral("CHA"), point));
    QCOMPARE(point.type, WaypointKind::Ndb);
    QCOMPARE(point.frequency, QStringLiteral("328.00"));
    QList<QWaypoint> navaids;
    QVERIFY(navdata.FindNavaid(QStringLiteral("FFM"), navaids));
    QCOMPARE(navaids.size(), 1);
    // Lookups answered by the database leave the in-memory fix list empty.
    QVERIFY(navdata.Waypoints().isEmpty());
}

void TestNavdataDB::noDatabaseOpen()
{
    const QTemporaryDir dir;
    QVERIFY(WriteDatabase(dir.filePath(QStringLiteral("airac.dat"))));
    NavdataDB navdata;
    navdata.SetWorkFolder(dir.path());
    // Before the first load there is no database to ask.
    QAirport airport;
    QWaypoint point;
    QList<QWaypoint> points;
    // Every lookup overload returns false here, and the list overload leaves its list empty.
    QVERIFY(!navdata.FindAirport(QStringLiteral("EDDF"), airport));
    QVERIFY(!navdata.FindRunways(QStringLiteral("EDDF"), airport));
    QVERIFY(!navdata.FindNavaid(QStringLiteral("FFM"), point));
    QVERIFY(!navdata.FindNavaid(QStringLiteral("FFM"), points));
    QVERIFY(!navdata.FindWaypoint(QStringLiteral("ABGAS"), point));
    QVERIFY(!navdata.FindWaypoint(QStringLiteral("ABGAS"), points));
    QVERIFY(points.isEmpty());
}

void TestNavdataDB::missingFolder()
{
    const QTemporaryDir dir;
    NavdataDB navdata;
    navdata.SetWorkFolder(dir.filePath(QStringLiteral("gone")));
    QSignalSpy debug(&navdata, &NavdataBase::sigDebugString);
    // The qDebug line must be emitted; ignoreMessage also keeps it out of the test output.
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^Error: connection with database fail")));
    QVERIFY(!navdata.LoadAirports(QString()));
    QCOMPARE(debug.count(), 1);
    // Exactly one level-3 message, and its text is not empty.
    QCOMPARE(debug.at(0).at(1).toInt(), 3);
    QVERIFY(!debug.at(0).at(0).toString().isEmpty());

    // The unopened manager stays: later loads fail at their query with an error, without a new open.
    debug.clear();
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^DB read waypoint error:  ")));
    QVERIFY(!navdata.LoadWaypoints(QString()));
    QCOMPARE(debug.count(), 1);
    QCOMPARE(debug.at(0).at(1).toInt(), 3);
    QAirport airport;
    QVERIFY(!navdata.FindAirport(QStringLiteral("EDDF"), airport));
    // The failed open did not create the file or the missing folder.
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("gone/airac.dat"))));
}

void TestNavdataDB::waypointsFailWithTheNavaids()
{
    const QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("airac.dat"));
    QVERIFY(WriteDatabase(file));
    {
        // Uses its own named connection. The braces destroy the query and the handle before
        // removeDatabase, because Qt warns when a connection is removed while it is still in use.
        QSqlDatabase raw = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw"));
        raw.setDatabaseName(file);
        QVERIFY(raw.open());
        QSqlQuery drop(raw);
        QVERIFY(drop.exec(QStringLiteral("DROP TABLE [navaids]")));
        raw.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("raw"));

    NavdataDB navdata;
    navdata.SetWorkFolder(dir.path());
    QSignalSpy debug(&navdata, &NavdataBase::sigDebugString);
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^DB read Navaids error:  .*no such table")));
    // LoadWaypoints returns false once the navaid read fails, but the fixes it read before that
    // stay in the list.
    QVERIFY(!navdata.LoadWaypoints(QString()));
    QCOMPARE(navdata.Waypoints().size(), 3); // the fixes were read
    QCOMPARE(Texts(debug, 1), QStringList{QStringLiteral("(NavDB) waypoints: 3")});
    QCOMPARE(Texts(debug, 3).size(), 1);
    QVERIFY(Texts(debug, 3).at(0).contains(QStringLiteral("no such table")));
}

// Each row gives an ident and says whether it goes to the fix lookups (true) or to the navaid
// lookups (false).
void TestNavdataDB::readListsAnswerAsTheDatabase_data()
{
    QTest::addColumn<QString>("ident");
    QTest::addColumn<bool>("fix");

    QTest::newRow("fix twice") << "ABGAS" << true;
    QTest::newRow("fix once") << "ANEKI" << true;
    // The lower-case and blank-prefixed rows check that the lists do not fold case or trim where
    // the database does not.
    QTest::newRow("fix in lower case") << "abgas" << true;
    QTest::newRow("fix with a blank") << " ABGAS" << true;
    QTest::newRow("no such fix") << "NOPE" << true;
    QTest::newRow("navaid") << "FFM" << false;
    QTest::newRow("navaid in lower case") << "cha" << false;
    // ABGAS is only a fix, so the navaid lookups must fail for it.
    QTest::newRow("a fix is no navaid") << "ABGAS" << false;
}

void TestNavdataDB::readListsAnswerAsTheDatabase()
{
    // Once the fixes and navaids are read, a route's lookups answer from the lists, as the database
    // would: every point of the identifier exactly as passed, in table order.
    QFETCH(QString, ident);
    QFETCH(bool, fix);
    const QTemporaryDir dir;
    QVERIFY(WriteDatabase(dir.filePath(QStringLiteral("airac.dat"))));
    // Runs the list overload and then the single overload, and returns their two found flags as a
    // pair.
    const auto lookUp = [&ident, fix](NavdataDB& navdata, QList<QWaypoint>& all, QWaypoint& first) {
        const bool found = fix ? navdata.FindWaypoint(ident, all) : navdata.FindNavaid(ident, all);
        const bool single = fix ? navdata.FindWaypoint(ident, first) : navdata.FindNavaid(ident, first);
        return QPair<bool, bool>(found, single);
    };
    // Reduces each point to ident, region, coordinates and kind value, so the two results are
    // compared on those fields.
    const auto describe = [](const QList<QWaypoint>& points) {
        QStringList texts;
        for (const QWaypoint& point : points) {
            texts << QStringLiteral("%1 %2 %3 %4 %5")
                         .arg(point.ident, point.region)
                         .arg(point.lat)
                         .arg(point.lon)
                         .arg(int(KindValue(point.type)));
        }
        return texts;
    };

    NavdataDB database;
    database.SetWorkFolder(dir.path());
    // This instance loads airports only, so its lookups go to the database, as the empty list
    // checked below confirms.
    QVERIFY(database.LoadAirports(QString()));
    QList<QWaypoint> fromDatabase;
    QWaypoint firstFromDatabase;
    const QPair<bool, bool> asked = lookUp(database, fromDatabase, firstFromDatabase);
    QVERIFY(database.Waypoints().isEmpty());

    NavdataDB lists;
    lists.SetWorkFolder(dir.path());
    QVERIFY(lists.LoadAirports(QString()));
    QVERIFY(lists.LoadWaypoints(QString()));
    QList<QWaypoint> fromLists;
    QWaypoint firstFromLists;
    // Both found flags must match the database's answers before the points themselves are
    // compared.
    QCOMPARE(lookUp(lists, fromLists, firstFromLists), asked);
    QCOMPARE(describe(fromLists), describe(fromDatabase));
    QCOMPARE(describe({firstFromLists}), describe({firstFromDatabase}));
}

void TestNavdataDB::readAwayFromTheWindow()
{
    // The start reads a database's airports, and then its fixes and navaids, on another thread;
    // the source takes them over as its own loads would have read them.
    const QTemporaryDir dir;
    QVERIFY(WriteDatabase(dir.filePath(QStringLiteral("airac.dat"))));
    NavdataDB navdata;
    navdata.SetWorkFolder(dir.path());
    QSignalSpy debug(&navdata, &NavdataBase::sigDebugString);

    // The reader must be a callable that is not empty; it fills airports and error through the
    // references it is given.
    const NavdataBase::AirportReader readAirports = navdata.AirportsAway();
    QVERIFY(readAirports);
    QVector<QAirport> airports;
    QString error;
    bool read = false;
    // The thread is joined at once, so read, airports and error are set before they are checked.
    std::thread([&] { read = readAirports(airports, error); }).join();
    QVERIFY2(read, qPrintable(error));
    // Adopting the airports reports the same level-1 count message that LoadAirports would.
    navdata.AdoptAirports(airports, read, error);
    QCOMPARE(navdata.Airports().size(), 2);
    QCOMPARE(navdata.Airports().at(1).ident, QStringLiteral("EDDM"));
    QCOMPARE(Texts(debug, 1), QStringList{QStringLiteral("(NavDB) airports: 2")});
    // The window's own connection answers the lookups.
    QAirport eddf;
    QVERIFY(navdata.FindAirport(QStringLiteral("EDDF"), eddf));
    QCOMPARE(eddf.runways.size(), 2);

    const NavdataBase::PointReader readPoints = navdata.Points();
    QVERIFY(readPoints);
    QVector<QWaypoint> fixes;
    QVector<QWaypoint> navaids;
    std::thread([&] { read = readPoints(fixes, navaids, error); }).join();
    QVERIFY2(read, qPrintable(error));
    // The fixes and navaids go straight into the lists, after which list lookups such as ABGAS
    // return both rows.
    navdata.AdoptPoints(fixes, navaids);
    QCOMPARE(navdata.Waypoints().size(), 3);
    QCOMPARE(navdata.Navaids().size(), 2);
    QList<QWaypoint> abgas;
    QVERIFY(navdata.FindWaypoint(QStringLiteral("ABGAS"), abgas));
    QCOMPARE(abgas.size(), 2);
    // Lists a load on demand read meanwhile stay as they are: no point twice.
    navdata.AdoptPoints(fixes, navaids);
    QCOMPARE(navdata.Waypoints().size(), 3);
    QCOMPARE(navdata.Navaids().size(), 2);
}

void TestNavdataDB::readAwayWithoutDatabase()
{
    // A database that cannot be opened is told once, as by a load, and gives no airports.
    const QTemporaryDir dir;
    NavdataDB navdata;
    navdata.SetWorkFolder(dir.filePath(QStringLiteral("gone")));
    QSignalSpy debug(&navdata, &NavdataBase::sigDebugString);
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^Error: connection with database fail")));
    // A reader is still handed out even though the folder does not exist; the failure shows up
    // only when it runs.
    const NavdataBase::AirportReader readAirports = navdata.AirportsAway();
    QVERIFY(readAirports);
    QVector<QAirport> airports;
    QString error;
    bool read = true;
    std::thread([&] { read = readAirports(airports, error); }).join();
    QVERIFY(!read);
    navdata.AdoptAirports(airports, read, error);
    QVERIFY(navdata.Airports().isEmpty());
    // Running the reader and adopting its result together produce a single level-3 message.
    QCOMPARE(debug.count(), 1);
    QCOMPARE(debug.at(0).at(1).toInt(), 3);
    // After a failed airport read, Points gives an empty reader.
    QVERIFY(!navdata.Points());
}

// Runs the tests under a QCoreApplication; the moc include is needed because the Q_OBJECT class is
// declared in this .cpp.
QTEST_GUILESS_MAIN(TestNavdataDB)
#include "tst_navdatadb.moc"

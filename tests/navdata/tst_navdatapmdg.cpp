/*
 * Checks NavdataPMDG, which reads airports from airports.dat and wpNavAPT.txt, navaids from
 * wpNavAID.txt and fixes from wpNavFIX.txt into lists kept by NavdataBase. Each test sets a folder
 * prefix with SetPath, then calls a Load method with an empty name for the default file or with a
 * file name. It then inspects the lists, the sigProgressBar and sigDebugString signals through
 * QSignalSpy, and the process output through OutputCapture. The fixture folder holds fixed-column
 * text files whose short, long and repeated lines pin what is kept; other tests write their own
 * files into a QTemporaryDir. Loads append to the lists, so each test starts from a fresh object.
 */
#include <QtTest>

#include "navdata/navdatapmdg.h"
#include "support/outputcapture.h"
#include "support/testdata.h"
#include "support/textfile.h"

namespace {

// Ends in a slash, as every path these tests hand to SetPath does, since it is the folder part put
// before each file name.
QString FixtureFolder()
{
    return testsupport::DataPath(QStringLiteral("navdata/pmdg/"));
}

// Builds one fix line in fixed columns. A negative width left-aligns, so the ident fills 5
// columns, 19 blank ones follow, then the ident again in 5, then latitude and longitude, each
// right-aligned in 10 with 6 decimals and a blank between. Fix("GOOD1", 3.5, -4.25) gives
// 5+19+5+10+1+10 = 50 characters ending "  3.500000  -4.250000", one more than the 49-character
// fixture line that is skipped.
QString Fix(const QString& ident, double lat, double lon)
{
    return QStringLiteral("%1%2%3%4 %5")
        .arg(ident, -5)
        .arg(QString(), -19)
        .arg(ident, -5)
        .arg(lat, 10, 'f', 6)
        .arg(lon, 10, 'f', 6);
}

} // namespace

// Each private slot is a test function; a slot ending in _data supplies the rows, and QtTest runs
// its namesake once per row.
class TestNavdataPMDG : public QObject
{
    Q_OBJECT

private slots:
    void airportsMergeBothFiles();
    void airportProgressAndMessages();
    void missingFiles_data();
    void missingFiles();
    void navaidTypeTable_data();
    void navaidTypeTable();
    void navaidsKeepColumnsAsTheyStand();
    void waypointsAndLineLimits();
    void lookupsOfTheBase();
    void fileNameArgumentAndShortPath();
};

void TestNavdataPMDG::airportsMergeBothFiles()
{
    NavdataPMDG navdata;
    navdata.SetPath(FixtureFolder());
    // An empty name loads the default files of the folder.
    QVERIFY(navdata.LoadAirports(QString()));
    const QVector<QAirport> airports = navdata.Airports();

    // Two runway lines of EDDF in a row give one airport; EDDF again after KSFO is added again;
    // ZZZZ is not in airports.dat, EDDB's only line is one character short, the 24-character
    // EDDH line of airports.dat is skipped.
    QStringList idents;
    for (const QAirport& airport : airports) {
        idents << airport.ident;
    }
    QCOMPARE(idents, (QStringList{"EDDF", "EDDM", "KSFO", "EDDF", "LOWW"}));

    const QAirport& eddf = airports.at(0);
    QCOMPARE(eddf.name, QStringLiteral("FRANKFURT MAIN          ")); // padding kept
    QCOMPARE(eddf.elevation, 364);
    QCOMPARE(eddf.lat, 50.033333); // the first EDDF of airports.dat, not the later one
    QCOMPARE(eddf.lon, 8.570556);
    // This reader fills no region, runways or longest runway, so these keep their empty and zero
    // defaults.
    QVERIFY(eddf.region.isEmpty());
    QVERIFY(eddf.runways.isEmpty());
    QCOMPARE(eddf.longestRunway, std::int16_t(0));
    QCOMPARE(airports.at(3).lat, 50.033333);
    // Positions come from airports.dat and elevations from the trailing number of the wpNavAPT.txt
    // lines, as the 399 read back for K399 in airportProgressAndMessages also shows.
    QCOMPARE(airports.at(2).lon, -122.37489);
    QCOMPARE(airports.at(2).elevation, 13);
    QCOMPARE(airports.at(1).elevation, 1487);

    // The lists only grow.
    QVERIFY(navdata.LoadAirports(QString()));
    // The second load appends the same five airports to the first five, giving 10.
    QCOMPARE(navdata.Airports().size(), 10);
    // LoadAirportNames is not served by this reader and returns false.
    QVERIFY(!navdata.LoadAirportNames(QString()));
}

void TestNavdataPMDG::airportProgressAndMessages()
{
    const QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Enough lines to pass the 5000-byte progress step several times.
    QStringList positions;
    QStringList names;
    // Builds 400 airports, K000 to K399. An airports.dat line is the ident, the latitude in 10
    // columns, a blank and the longitude in 10, e.g. "K000 30.000000  -90.00000": 25 characters,
    // one over the 24-character line that is skipped.
    for (int i = 0; i < 400; ++i) {
        const QString ident = QStringLiteral("K%1").arg(i, 3, 10, QLatin1Char('0'));
        positions << QStringLiteral("%1%2 %3").arg(ident).arg(30.0 + i * 0.01, 10, 'f', 6).arg(-90.0, 10, 'f', 5);
        // A wpNavAPT.txt line is "FIELD" padded to 24 columns, the ident, 41 blanks and the index
        // right-aligned in 5, which the reader returns as the elevation.
        names << QStringLiteral("%1%2%3%4").arg(QStringLiteral("FIELD"), -24).arg(ident).arg(QString(), 41).arg(i, 5);
    }
    testsupport::WriteTextFile(dir.filePath(QStringLiteral("airports.dat")), positions);
    testsupport::WriteTextFile(dir.filePath(QStringLiteral("wpNavAPT.txt")), names);

    NavdataPMDG navdata;
    // dir.path() has no trailing slash, so one is added for the prefix.
    navdata.SetPath(dir.path() + QLatin1Char('/'));
    QSignalSpy progress(&navdata, &NavdataBase::sigProgressBar);
    QSignalSpy debug(&navdata, &NavdataBase::sigDebugString);
    QVERIFY(navdata.LoadAirports(QString()));
    QCOMPARE(navdata.Airports().size(), 400);
    QCOMPARE(navdata.Airports().at(399).elevation, 399);

    // A single debug line at level 1 covers the whole load, however many records it reads.
    QCOMPARE(debug.count(), 1);
    QCOMPARE(debug.at(0).at(0).toString(), QStringLiteral("(NavData) - reading airports"));
    QCOMPARE(debug.at(0).at(1).toInt(), 1);

    const qint64 positionsSize = QFileInfo(dir.filePath(QStringLiteral("airports.dat"))).size();
    // The first report starts at 0 and has the byte size of airports.dat as its total.
    QCOMPARE(progress.first().at(0).toLongLong(), 0);
    QCOMPARE(progress.first().at(1).toLongLong(), positionsSize);
    QCOMPARE(progress.first().at(2).toString(), QStringLiteral("Reading airports"));
    // Each report is more than 5000 bytes after the one before it, never per line.
    qint64 last = 0;
    int steps = 0;
    for (const QList<QVariant>& signal : progress) {
        const qint64 value = signal.at(0).toLongLong();
        // A zero value starts a run of reports anew, so each run is measured from its own start.
        if (value == 0) {
            last = 0;
            continue;
        }
        QVERIFY(value - last > 5000);
        last = value;
        ++steps;
    }
    QVERIFY(steps >= 3);
}

void TestNavdataPMDG::missingFiles_data()
{
    // Operation 0 is LoadAirports, 1 LoadNavaids and 2 LoadWaypoints; existing names the one
    // fixture file copied into the otherwise empty folder.
    QTest::addColumn<QString>("existing");
    QTest::addColumn<int>("operation");
    QTest::addColumn<QString>("failure");
    QTest::newRow("no airports.dat") << QString() << 0 << QStringLiteral("(NavData) - can not read airport file. ");
    // Even with airports.dat present, a missing wpNavAPT.txt fails the whole load with the same
    // text.
    QTest::newRow("no wpNavAPT.txt") << QStringLiteral("airports.dat") << 0
                                     << QStringLiteral("(NavData) - can not read airport file. ");
    QTest::newRow("no wpNavAID.txt") << QString() << 1 << QStringLiteral("(NavData) - can not read waypoint file. ");
    QTest::newRow("no wpNavFIX.txt") << QString() << 2 << QStringLiteral("(NavData) - can not read waypoint file. ");
}

void TestNavdataPMDG::missingFiles()
{
    QFETCH(QString, existing);
    QFETCH(int, operation);
    QFETCH(QString, failure);
    const QTemporaryDir dir;
    if (!existing.isEmpty()) {
        QVERIFY(QFile::copy(FixtureFolder() + existing, dir.filePath(existing)));
    }
    NavdataPMDG navdata;
    navdata.SetPath(dir.path() + QLatin1Char('/'));
    QSignalSpy debug(&navdata, &NavdataBase::sigDebugString);
    // Expects the qDebug line that each failed open writes; QtTest fails the test if that line
    // never appears.
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^Can not read File: ")));
    bool result = true;
    switch (operation) {
    case 0:
        result = navdata.LoadAirports(QString());
        break;
    case 1:
        result = navdata.LoadNavaids(QString());
        break;
    default:
        result = navdata.LoadWaypoints(QString());
    }
    QVERIFY(!result);
    // The second of the two debug lines is the failure, at level 3.
    QCOMPARE(debug.count(), 2);
    QVERIFY(debug.at(1).at(0).toString().startsWith(failure));
    QVERIFY(debug.at(1).at(0).toString().size() > failure.size()); // carries the error text
    QCOMPARE(debug.at(1).at(1).toInt(), 3);
    // A failed load adds nothing to any list, even when airports.dat could be read.
    QVERIFY(navdata.Airports().isEmpty());
    QVERIFY(navdata.Navaids().isEmpty());
    QVERIFY(navdata.Waypoints().isEmpty());
}

void TestNavdataPMDG::navaidTypeTable_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("type");
    // Codes are four characters, with a trailing blank where needed. Only exact upper-case matches
    // map; any other text gets the same 8 as "TAC ".
    QTest::newRow("VORD") << "VORD" << 3;
    QTest::newRow("VOR") << "VOR " << 2;
    QTest::newRow("NDB") << "NDB " << 5;
    QTest::newRow("NDBM") << "NDBM" << 5;
    QTest::newRow("NDBO") << "NDBO" << 5;
    QTest::newRow("ILS") << "ILS " << 6;
    QTest::newRow("ILSD") << "ILSD" << 7;
    QTest::newRow("DME") << "DME " << 4;
    QTest::newRow("TACAN") << "TAC " << 8;
    QTest::newRow("VOR without blank") << "VOR" << 8;
    QTest::newRow("lower case") << "vord" << 8;
}

void TestNavdataPMDG::navaidTypeTable()
{
    QFETCH(QString, text);
    QFETCH(int, type);
    // NavaidType is called on the class, with no object.
    QCOMPARE(int(NavdataPMDG::NavaidType(text)), type);
}

void TestNavdataPMDG::navaidsKeepColumnsAsTheyStand()
{
    NavdataPMDG navdata;
    navdata.SetPath(FixtureFolder());
    QSignalSpy progress(&navdata, &NavdataBase::sigProgressBar);
    QSignalSpy debug(&navdata, &NavdataBase::sigDebugString);
    // Captures everything written to the process output during the load, so the test can check
    // that no record logs a line of its own.
    testsupport::OutputCapture output;
    QVERIFY(navdata.LoadNavaids(QString()));
    QVERIFY2(!output.text().contains(QStringLiteral("Waypoint")), qPrintable(output.text()));
    const QVector<QWaypoint> navaids = navdata.Navaids();
    QCOMPARE(navaids.size(), 10); // the 59-character line is skipped

    QVector<int> types;
    for (const QWaypoint& navaid : navaids) {
        types << int(KindValue(navaid.type));
    }
    QCOMPARE(types, (QVector<int>{3, 2, 5, 5, 5, 6, 7, 4, 8, 2}));

    const QWaypoint& ffm = navaids.at(0);
    QCOMPARE(ffm.ident, QStringLiteral("FFM  ")); // five columns
    // Name and frequency are kept as text at their column widths; elevation stays 0 and region
    // stays empty.
    QCOMPARE(ffm.name, QStringLiteral("FRANKFURT               "));
    QCOMPARE(ffm.frequency, QStringLiteral("114.20"));
    QCOMPARE(ffm.lat, 50.053611);
    QCOMPARE(ffm.lon, 8.637222);
    QCOMPARE(ffm.elevation, 0);
    QVERIFY(ffm.region.isEmpty());

    // The last report is (0, 0, "Reading Navaids"): navaid progress carries no total, unlike the
    // airports.
    QCOMPARE(progress.last().at(0).toLongLong(), 0);
    QCOMPARE(progress.last().at(1).toLongLong(), 0);
    QCOMPARE(progress.last().at(2).toString(), QStringLiteral("Reading Navaids"));
    // The load opens with the text "reading waypoints" and closes with the count of the whole
    // list.
    QCOMPARE(debug.first().at(0).toString(), QStringLiteral("(NavData) - reading waypoints"));
    QCOMPARE(debug.last().at(0).toString(), QStringLiteral("(NavData) - Navaids: 10"));

    // Loading twice doubles the list.
    QVERIFY(navdata.LoadNavaids(QString()));
    QCOMPARE(navdata.Navaids().size(), 20);
    // The count is the size of the list after appending, 20, not the 10 of this load.
    QCOMPARE(debug.last().at(0).toString(), QStringLiteral("(NavData) - Navaids: 20"));
}

void TestNavdataPMDG::waypointsAndLineLimits()
{
    NavdataPMDG navdata;
    navdata.SetPath(FixtureFolder());
    QSignalSpy progress(&navdata, &NavdataBase::sigProgressBar);
    QSignalSpy debug(&navdata, &NavdataBase::sigDebugString);
    testsupport::OutputCapture output;
    QVERIFY(navdata.LoadWaypoints(QString()));
    // A rebuild reads hundreds of thousands of records: none writes a line of its own.
    QVERIFY2(!output.text().contains(QStringLiteral("Waypoint")), qPrintable(output.text()));
    const QVector<QWaypoint> fixes = navdata.Waypoints();
    QCOMPARE(fixes.size(), 5); // comment, empty and 49-character lines skipped
    QCOMPARE(fixes.at(0).ident, QStringLiteral("ABGAS"));
    // A fix has no separate name: the name repeats the ident with its padding, and the frequency
    // stays empty.
    QCOMPARE(fixes.at(0).name, QStringLiteral("ABGAS"));
    QCOMPARE(fixes.at(0).type, WaypointKind::Fix);
    QCOMPARE(fixes.at(0).lat, 49.753333);
    QCOMPARE(fixes.at(0).lon, 6.203611);
    QVERIFY(fixes.at(0).frequency.isEmpty());
    // Short idents keep the padding of their five columns, here "KR" plus three blanks.
    QCOMPARE(fixes.at(3).ident, QStringLiteral("KR   "));
    QCOMPARE(fixes.at(3).name, QStringLiteral("KR   "));
    QCOMPARE(progress.last().at(2).toString(), QStringLiteral("Reading waypoints"));
    // As with the navaids, progress reports no total.
    QCOMPARE(progress.last().at(1).toLongLong(), 0);
    QCOMPARE(debug.last().at(0).toString(), QStringLiteral("(NavData) - Waypoints: 5"));

    // Malformed numbers read as 0 and never stop the read.
    const QTemporaryDir dir;
    // The first line gets "1.0x0000" in its latitude columns. replace() leaves the longitude
    // alone, since it reads "  2.000000".
    testsupport::WriteTextFile(
        dir.filePath(QStringLiteral("fixes.txt")),
        {Fix(QStringLiteral("BADNR"), 1.0, 2.0).replace(QStringLiteral("  1.000000"), QStringLiteral("  1.0x0000")),
         Fix(QStringLiteral("GOOD1"), 3.5, -4.25)});
    NavdataPMDG other;
    other.SetPath(dir.path() + QLatin1Char('/'));
    // A file name given with the folder prefix takes the place of the default fix file.
    QVERIFY(other.LoadWaypoints(QStringLiteral("fixes.txt")));
    QCOMPARE(other.Waypoints().size(), 2);
    // Each coordinate is parsed on its own: the bad latitude becomes 0, while its longitude still
    // reads 2.
    QCOMPARE(other.Waypoints().at(0).lat, 0.0);
    QCOMPARE(other.Waypoints().at(0).lon, 2.0);
    QCOMPARE(other.Waypoints().at(1).lon, -4.25);
}

void TestNavdataPMDG::lookupsOfTheBase()
{
    NavdataPMDG navdata;
    navdata.SetPath(FixtureFolder());
    QVERIFY(navdata.LoadAirports(QString()));
    QVERIFY(navdata.LoadNavaids(QString()));
    QVERIFY(navdata.LoadWaypoints(QString()));

    QAirport airport;
    // " ksfo " finds KSFO, so the base lookup trims blanks and ignores case.
    QVERIFY(navdata.FindAirport(QStringLiteral(" ksfo "), airport));
    QCOMPARE(airport.ident, QStringLiteral("KSFO"));

    // The padding of a three-letter navaid does not hide it from the base lookups.
    QList<QWaypoint> found;
    // Both navaids named "FFM  " match; their names keep their padding, hence the trimmed() below.
    QVERIFY(navdata.FindNavaid(QStringLiteral("ffm"), found));
    QCOMPARE(found.size(), 2);
    QCOMPARE(found.at(1).name.trimmed(), QStringLiteral("FRANKFURT TWO"));
    QList<QWaypoint> fixes;
    QVERIFY(navdata.FindWaypoint(QStringLiteral("ABGAS"), fixes));
    QCOMPARE(fixes.size(), 2);

    // This source has no single fix lookup and no runways.
    QWaypoint fix;
    QVERIFY(!navdata.FindWaypoint(QStringLiteral("ABGAS"), fix));
    QVERIFY(fix.ident.isEmpty());
    // FindRunways also fails and leaves the runways of the airport found above empty.
    QVERIFY(!navdata.FindRunways(QStringLiteral("EDDF"), airport));
    QVERIFY(airport.runways.isEmpty());
}

void TestNavdataPMDG::fileNameArgumentAndShortPath()
{
    // A path of two characters or fewer is not used: the file name stands alone.
    const QString previous = QDir::currentPath();
    // Switching the working folder lets the bare file name resolve to the fixture file.
    QVERIFY(QDir::setCurrent(FixtureFolder()));
    NavdataPMDG navdata;
    // "x/" has two characters, so it is dropped and "wpNavAID.txt" is opened from the working
    // folder.
    navdata.SetPath(QStringLiteral("x/"));
    const bool loaded = navdata.LoadNavaids(QStringLiteral("wpNavAID.txt"));
    // Restored before QVERIFY, which returns at once on failure and would otherwise leave the
    // working folder changed for later tests.
    QDir::setCurrent(previous);
    QVERIFY(loaded);
    QCOMPARE(navdata.Navaids().size(), 10);

    NavdataPMDG named;
    named.SetPath(FixtureFolder());
    // With the full fixture prefix, naming airports.dat gives the same five airports as the
    // default load.
    QVERIFY(named.LoadAirports(QStringLiteral("airports.dat")));
    QCOMPARE(named.Airports().size(), 5);
}

// Supplies main() with a QCoreApplication, which is enough for signals and spies.
QTEST_GUILESS_MAIN(TestNavdataPMDG)
#include "tst_navdatapmdg.moc"

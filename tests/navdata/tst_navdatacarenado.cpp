/*
 * Loads Carenado text navdata, either from a fixture folder or from files written into temporary
 * folders, and checks what each loader keeps, skips and reports. Airports come in blocks of an
 * airport line followed by its runway lines, after a first line that may carry the AIRAC cycle.
 * Navaid kinds come from a pair of VOR and DME flags, and a waypoint keeps its region only when
 * its line has exactly four fields. Lookups are checked for exact identifier matching and for when
 * they use memory or read the file. Debug and progress signals are checked for their text, count
 * and spacing.
 */
#include <QtTest>

#include "navdata/navdatacarenado.h"
#include "support/outputcapture.h"
#include "support/testdata.h"
#include "support/textfile.h"

namespace {

// Ends in a slash, the same form the temporary-folder tests build with dir.path() + '/' before
// calling SetPath.
QString FixtureFolder()
{
    return testsupport::DataPath(QStringLiteral("navdata/carenado/"));
}

// Collects identifiers in list order, so a single comparison checks both which airports were kept
// and in what order.
QStringList Idents(const QVector<QAirport>& airports)
{
    QStringList idents;
    for (const QAirport& airport : airports) {
        idents << airport.ident;
    }
    return idents;
}

} // namespace

class TestNavdataCarenado : public QObject
{
    Q_OBJECT

private slots:
    void airportsWithRunwayBlocks();
    void headerLine_data();
    void headerLine();
    void navaidTypeFromFlags_data();
    void navaidTypeFromFlags();
    void navaidsAndWaypoints();
    void missingFiles();
    void findAirportInMemoryAndFile();
    void findAirportMatchesIdentifierExactly();
    void findWaypointInFileAndMemory();
    void progressSteps();
    void airportNames();
};

void TestNavdataCarenado::airportsWithRunwayBlocks()
{
    NavdataCarenado navdata;
    navdata.SetPath(FixtureFolder());
    QSignalSpy debug(&navdata, &NavdataBase::sigDebugString);
    QVERIFY(navdata.LoadAirports(QString()));
    const QVector<QAirport> airports = navdata.Airports();
    // KOAK follows KSFO's runway without an empty line in between and is lost; the last
    // airport of the file ends its block with the end of the file.
    QCOMPARE(Idents(airports), (QStringList{"EDDF", "EDDM", "KSFO", "EDDB", "O'HR", "EDDH"}));

    const QAirport& eddf = airports.at(0);
    QCOMPARE(eddf.name, QStringLiteral("FRANKFURT MAIN"));
    // The loader keeps the doubles parsed from the text, so these compare exactly, unlike the
    // float-rounded values the database returns.
    QCOMPARE(eddf.lat, 50.033333);
    QCOMPARE(eddf.lon, 8.570556);
    QCOMPARE(eddf.elevation, 364);
    // auxValue (5000) and the runway heading (249) are kept in memory, while the database read
    // gives 0 for both.
    QCOMPARE(eddf.auxValue, 5000);
    QCOMPARE(eddf.longestRunway, std::int16_t(13123));
    QVERIFY(eddf.region.isEmpty());
    QCOMPARE(eddf.runways.size(), 2);
    const QRunway& rwy = eddf.runways.at(1);
    QCOMPARE(rwy.designator, QStringLiteral("25C"));
    QCOMPARE(rwy.heading, std::uint16_t(249));
    QCOMPARE(rwy.length, std::uint16_t(13123));
    QCOMPARE(rwy.radioType, std::uint8_t(1));
    QCOMPARE(rwy.frequency, QStringLiteral("111.55"));
    QCOMPARE(rwy.position.lat, 50.045147);
    QCOMPARE(rwy.position.lon, 8.586975);
    QCOMPARE(rwy.elevation, 362u);

    // A runway line of 10 fields is skipped; the elevation comes from the field after the position.
    QCOMPARE(airports.at(1).runways.size(), 1);
    QCOMPARE(airports.at(1).runways.at(0).elevation, 1460u);
    // KOAK's runway line stays in KSFO's block.
    QCOMPARE(airports.at(2).runways.size(), 2);
    QCOMPARE(airports.at(2).runways.at(1).designator, QStringLiteral("30"));
    QCOMPARE(airports.at(2).lon, -122.374889);
    QVERIFY(airports.at(4).runways.isEmpty());

    // The count is the last debug signal and counts only the airports kept, so KOAK is not among
    // the 6.
    QCOMPARE(debug.last().at(0).toString(), QStringLiteral("(NavData) - Airports: 6"));
    // The cycle is taken from the fixture file's first line.
    QCOMPARE(navdata.AiracCycle(), QStringLiteral("2313"));
}

void TestNavdataCarenado::headerLine_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("cycle");
    QTest::addColumn<QString>("validity");
    QTest::addColumn<int>("airports");
    // Each row's line is written ahead of two airports, with cycle and validity taken from its
    // second and third comma fields. X,2401,A (8 characters) yields no cycle, while X,240100000
    // and X,2401, followed by four spaces (11 characters each) do.
    QTest::newRow("header") << "X,2401,25JAN2024/21FEB2024"
                            << "2401"
                            << "25JAN2024/21FEB2024" << 2;
    QTest::newRow("header without validity") << "X,2401,    "
                                             << "2401"
                                             << "    " << 2;
    QTest::newRow("no validity field") << "X,240100000"
                                       << "240100000"
                                       << "" << 2;
    QTest::newRow("too short for a header") << "X,2401,A"
                                            << ""
                                            << "" << 2;
    // The first line is consumed even when it is an airport line.
    QTest::newRow("airport first") << "A,EDDK,KOELN BONN,50.865917,7.142744,302,5000,0,12516"
                                   << ""
                                   << "" << 2;
}

void TestNavdataCarenado::headerLine()
{
    QFETCH(QString, first);
    QFETCH(QString, cycle);
    QFETCH(QString, validity);
    QFETCH(int, airports);
    const QTemporaryDir dir;
    // Empty lines close each airport block, so both airports are taken whatever the first line
    // holds.
    testsupport::WriteTextFile(dir.filePath(QStringLiteral("airports.txt")),
                               {first, QString(),
                                QStringLiteral("A,EDDL,DUESSELDORF,51.289453,6.766775,147,5000,0,9842"), QString(),
                                QStringLiteral("A,EDDS,STUTTGART,48.689878,9.221964,1276,5000,0,10974")});
    NavdataCarenado navdata;
    navdata.SetPath(dir.path() + QLatin1Char('/'));
    QSignalSpy debug(&navdata, &NavdataBase::sigDebugString);
    QVERIFY(navdata.LoadAirports(QString()));
    QCOMPARE(navdata.Airports().size(), airports);
    QCOMPARE(navdata.Airports().at(0).ident, QStringLiteral("EDDL"));
    QCOMPARE(navdata.AiracCycle(), cycle);
    QCOMPARE(navdata.AiracValidity(), validity);
    // An Airac debug line appears only when a cycle was read, and it then carries both the cycle
    // and the validity.
    bool airacReported = false;
    for (const QList<QVariant>& signal : debug) {
        if (signal.at(0).toString().startsWith(QStringLiteral("(NavData) - Airac:"))) {
            QCOMPARE(signal.at(0).toString(), QStringLiteral("(NavData) - Airac:%1 , %2").arg(cycle, validity));
            airacReported = true;
        }
    }
    QCOMPARE(airacReported, !cycle.isEmpty());
}

void TestNavdataCarenado::navaidTypeFromFlags_data()
{
    QTest::addColumn<int>("vor");
    QTest::addColumn<int>("dme");
    QTest::addColumn<int>("type");
    // With flags of 0 and 1, the pairs map as 1/1 to 3, 1/0 to 2, 0/1 to 4 and 0/0 to 5. With VOR
    // set, a DME flag of 2 still gives 2, while 0/2 and 2/1 give 9.
    QTest::newRow("VOR-DME") << 1 << 1 << 3;
    QTest::newRow("VOR") << 1 << 0 << 2;
    QTest::newRow("VOR, odd DME flag") << 1 << 2 << 2;
    QTest::newRow("DME") << 0 << 1 << 4;
    QTest::newRow("NDB") << 0 << 0 << 5;
    QTest::newRow("odd DME flag") << 0 << 2 << 9;
    QTest::newRow("odd VOR flag") << 2 << 1 << 9;
}

void TestNavdataCarenado::navaidTypeFromFlags()
{
    QFETCH(int, vor);
    QFETCH(int, dme);
    QFETCH(int, type);
    QCOMPARE(int(NavdataCarenado::NavaidType(vor, dme)), type);
}

void TestNavdataCarenado::navaidsAndWaypoints()
{
    NavdataCarenado navdata;
    navdata.SetPath(FixtureFolder());
    QSignalSpy debug(&navdata, &NavdataBase::sigDebugString);
    QSignalSpy progress(&navdata, &NavdataBase::sigProgressBar);
    QVERIFY(navdata.LoadNavaids(QString()));
    const QVector<QWaypoint> navaids = navdata.Navaids();
    QCOMPARE(navaids.size(), 7); // the nine-field line is skipped
    QVector<int> types;
    for (const QWaypoint& navaid : navaids) {
        types << int(KindValue(navaid.type));
    }
    QCOMPARE(types, (QVector<int>{3, 2, 4, 5, 9, 9, 2}));
    QCOMPARE(navaids.at(0).ident, QStringLiteral("FFM"));
    QCOMPARE(navaids.at(0).name, QStringLiteral("FRANKFURT"));
    QCOMPARE(navaids.at(0).frequency, QStringLiteral("114.200"));
    QCOMPARE(navaids.at(0).lat, 50.053611);
    QCOMPARE(navaids.at(0).lon, 8.637222);
    // The region of the tenth field, which the plan files carry.
    for (const QWaypoint& navaid : navaids) {
        QCOMPARE(navaid.region, QStringLiteral("ED"));
    }
    QCOMPARE(debug.first().at(0).toString(), QStringLiteral("(NavData) - reading navaids"));
    QCOMPARE(debug.last().at(0).toString(), QStringLiteral("(NavData) - Navaids: 7"));
    // The progress label is capitalised, unlike the debug line for the same step.
    QCOMPARE(progress.last().at(2).toString(), QStringLiteral("Reading navaids"));

    // output.text() is checked below for any Waypoint line printed while the waypoints load.
    testsupport::OutputCapture output;
    QVERIFY(navdata.LoadWaypoints(QString()));
    // A rebuild reads hundreds of thousands of records: none writes a line of its own.
    QVERIFY2(!output.text().contains(QStringLiteral("Waypoint")), qPrintable(output.text()));
    const QVector<QWaypoint> fixes = navdata.Waypoints();
    QCOMPARE(fixes.size(), 5); // the two-field line is skipped
    QCOMPARE(fixes.at(0).ident, QStringLiteral("ABGAS"));
    QCOMPARE(fixes.at(0).name, QStringLiteral("ABGAS"));
    QCOMPARE(fixes.at(0).region, QStringLiteral("ED")); // exactly four fields
    QVERIFY(fixes.at(1).region.isEmpty());              // a fifth field drops the region
    QVERIFY(fixes.at(2).region.isEmpty());              // three fields
    // 50.0 and 8.0 are still read from the second and third fields even when a fifth field is
    // present.
    QCOMPARE(fixes.at(1).lat, 50.0);
    QCOMPARE(fixes.at(1).lon, 8.0);
    QCOMPARE(fixes.at(4).type, WaypointKind::Fix);
    QCOMPARE(debug.last().at(0).toString(), QStringLiteral("(NavData) - Waypoints: 5"));
}

void TestNavdataCarenado::missingFiles()
{
    const QTemporaryDir dir;
    NavdataCarenado navdata;
    navdata.SetPath(dir.path() + QLatin1Char('/'));
    QSignalSpy debug(&navdata, &NavdataBase::sigDebugString);
    // On an empty folder, every load and file-backed lookup fails the same way: a start message,
    // then a failure message whose second argument is 3.
    const struct
    {
        std::function<bool()> call;
        const char* start;
        const char* failure;
    } cases[] = {
        {[&] { return navdata.LoadAirports(QString()); }, "(NavData) - reading airports",
         "(NavData) - can not read airport file. "},
        {[&] { return navdata.LoadNavaids(QString()); }, "(NavData) - reading navaids",
         "(NavData) - can not read navaids file. "},
        {[&] { return navdata.LoadWaypoints(QString()); }, "(NavData) - reading waypoints",
         "(NavData) - can not read waypoint file. "},
        {[&] {
             QAirport airport;
             return navdata.FindAirport(QStringLiteral("EDDF"), airport);
         },
         "(NavData) - reading airports", "(NavData) - can not read airport file. "},
        {[&] {
             QWaypoint fix;
             return navdata.FindWaypoint(QStringLiteral("ABGAS"), fix);
         },
         "(NavData) - reading waypoints", "(NavData) - can not read waypoint file. "},
    };
    for (const auto& c : cases) {
        debug.clear();
        // Each failed open also prints a "Can not read File" line to debug output.
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^Can not read File: ")));
        QVERIFY(!c.call());
        QCOMPARE(debug.count(), 2);
        QCOMPARE(debug.at(0).at(0).toString(), QString::fromLatin1(c.start));
        QVERIFY(debug.at(1).at(0).toString().startsWith(QString::fromLatin1(c.failure)));
        QCOMPARE(debug.at(1).at(1).toInt(), 3);
    }
    // Failed loads leave both lists empty.
    QVERIFY(navdata.Airports().isEmpty());
    QVERIFY(navdata.Waypoints().isEmpty());
}

void TestNavdataCarenado::findAirportInMemoryAndFile()
{
    const QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("airports.txt"));
    // Works on a copy so the file can be removed without touching the fixture.
    QVERIFY(QFile::copy(FixtureFolder() + QStringLiteral("airports.txt"), file));
    NavdataCarenado navdata;
    navdata.SetPath(dir.path() + QLatin1Char('/'));
    QVERIFY(navdata.LoadAirports(QString()));

    // In memory with runways: the file is not read again, even when it is gone.
    QVERIFY(QFile::remove(file));
    QSignalSpy debug(&navdata, &NavdataBase::sigDebugString);
    QAirport airport;
    // The in-memory search trims the query and ignores case, so " eddf" finds EDDF. No debug
    // signal fires, which shows the removed file was not opened.
    QVERIFY(navdata.FindAirport(QStringLiteral(" eddf"), airport));
    QCOMPARE(airport.runways.size(), 2);
    QCOMPARE(debug.count(), 0);

    // In memory without runways and no file: the memory airport, still found.
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^Can not read File: ")));
    QVERIFY(navdata.FindAirport(QStringLiteral("EDDH"), airport));
    QCOMPARE(airport.ident, QStringLiteral("EDDH"));

    // Not loaded at all: read from the file with its runways; runway elevation as on load.
    QVERIFY(QFile::copy(FixtureFolder() + QStringLiteral("airports.txt"), file));
    NavdataCarenado fresh;
    fresh.SetPath(dir.path() + QLatin1Char('/'));
    QSignalSpy freshProgress(&fresh, &NavdataBase::sigProgressBar);
    // Lowercase eddm also matches when the file is read. That read emits progress and sets the
    // cycle, yet Airports() stays empty.
    QVERIFY(fresh.FindAirport(QStringLiteral("eddm"), airport));
    QCOMPARE(airport.ident, QStringLiteral("EDDM"));
    QCOMPARE(airport.runways.size(), 1);
    QCOMPARE(airport.runways.at(0).elevation, 1460u);
    QCOMPARE(fresh.AiracCycle(), QStringLiteral("2313"));
    QCOMPARE(freshProgress.first().at(2).toString(), QStringLiteral("Reading airports"));
    QVERIFY(fresh.Airports().isEmpty()); // a lookup does not add to the list
}

void TestNavdataCarenado::findAirportMatchesIdentifierExactly()
{
    NavdataCarenado navdata;
    navdata.SetPath(FixtureFolder());
    QAirport airport(QStringLiteral("KEEP"));
    // EDD is part of several identifiers but the identifier of none.
    QVERIFY(!navdata.FindAirport(QStringLiteral("EDD"), airport));
    QCOMPARE(airport.ident, QStringLiteral("KEEP"));
    QVERIFY(!navdata.FindAirport(QStringLiteral("ZZZZ"), airport));
    QCOMPARE(airport.ident, QStringLiteral("KEEP"));
    // A name containing the identifier is no match either: FRANKFURT MAIN is not "MAIN".
    QVERIFY(!navdata.FindAirport(QStringLiteral("MAIN"), airport));
    QVERIFY(navdata.FindAirport(QStringLiteral("EDDB"), airport));
    QCOMPARE(airport.name, QStringLiteral("BERLIN BRANDENBURG"));
    // Case is ignored in the file search too: o'hr finds O'HR.
    QVERIFY(navdata.FindAirport(QStringLiteral("o'hr"), airport));
    QCOMPARE(airport.ident, QStringLiteral("O'HR"));
}

void TestNavdataCarenado::findWaypointInFileAndMemory()
{
    NavdataCarenado navdata;
    navdata.SetPath(FixtureFolder());
    QWaypoint fix;
    // ABGASX begins with ABGAS but is another fix; the identifier field is matched whole.
    QVERIFY(navdata.FindWaypoint(QStringLiteral("ABGAS"), fix));
    QCOMPARE(fix.lat, 49.753333);
    QVERIFY(navdata.FindWaypoint(QStringLiteral("ABGASX"), fix));
    QCOMPARE(fix.lat, 10.0);
    QCOMPARE(navdata.Waypoints().size(), 2); // found fixes are kept

    // The file lookup takes the query as passed.
    QSignalSpy debug(&navdata, &NavdataBase::sigDebugString);
    QWaypoint untouched(WaypointKind::Fix, QStringLiteral("X"), QStringLiteral("X"), QString(), 1.0, 1.0, 0, QString());
    // With only two fixes in memory, the file is searched with the query as passed, so lowercase
    // abgas misses and the target keeps its X identifier.
    QVERIFY(!navdata.FindWaypoint(QStringLiteral("abgas"), untouched));
    QCOMPARE(untouched.ident, QStringLiteral("X"));
    QVERIFY(!navdata.FindWaypoint(QStringLiteral("NOFIX"), untouched));
    // The last debug line still reports the two fixes kept earlier; the misses add nothing.
    QCOMPARE(debug.last().at(0).toString(), QStringLiteral("(NavData) - Waypoints: 2"));

    // More than 200 fixes in memory: memory only, with the normalised query.
    const QTemporaryDir dir;
    QStringList lines;
    // 201 fixes, F0000 to F0200, which is one more than the 200 the memory-only path needs.
    for (int i = 0; i < 201; ++i) {
        lines << QStringLiteral("F%1,%2,8.0").arg(i, 4, 10, QLatin1Char('0')).arg(45.0 + i * 0.01);
    }
    testsupport::WriteTextFile(dir.filePath(QStringLiteral("waypoints.txt")), lines);
    NavdataCarenado many;
    many.SetPath(dir.path() + QLatin1Char('/'));
    QVERIFY(many.LoadWaypoints(QString()));
    QVERIFY(QFile::remove(dir.filePath(QStringLiteral("waypoints.txt"))));
    QSignalSpy manyDebug(&many, &NavdataBase::sigDebugString);
    // " f0200" is trimmed and upper-cased to F0200. The file is gone and no debug signal fires, so
    // only memory was searched.
    QVERIFY(many.FindWaypoint(QStringLiteral(" f0200"), fix));
    QCOMPARE(fix.ident, QStringLiteral("F0200"));
    // ABGAS is not among the 201 fixes, and the removed file is not consulted.
    QVERIFY(!many.FindWaypoint(QStringLiteral("ABGAS"), fix));
    QCOMPARE(manyDebug.count(), 0);
}

void TestNavdataCarenado::progressSteps()
{
    const QTemporaryDir dir;
    QStringList lines;
    for (int i = 0; i < 300; ++i) {
        // Each line such as W0000,45.000000,8.0,ED is 22 characters plus its line end, so 300
        // lines come to about 6900 bytes.
        lines << QStringLiteral("W%1,%2,8.0,ED").arg(i, 4, 10, QLatin1Char('0')).arg(45.0 + i * 0.01, 0, 'f', 6);
    }
    testsupport::WriteTextFile(dir.filePath(QStringLiteral("waypoints.txt")), lines);
    NavdataCarenado navdata;
    navdata.SetPath(dir.path() + QLatin1Char('/'));
    QSignalSpy progress(&navdata, &NavdataBase::sigProgressBar);
    QVERIFY(navdata.LoadWaypoints(QString()));
    const qint64 size = QFileInfo(dir.filePath(QStringLiteral("waypoints.txt"))).size();
    // The first signal is 0 out of the file size in bytes.
    QCOMPARE(progress.first().at(0).toLongLong(), 0);
    QCOMPARE(progress.first().at(1).toLongLong(), size);
    qint64 last = 0;
    for (int i = 1; i < progress.count() - 1; ++i) {
        const qint64 value = progress.at(i).at(0).toLongLong();
        // Between the first and last signals, each value is 1000 to 1100 bytes past the previous
        // one. About 6900 bytes therefore give six or so steps, which the count check below relies
        // on.
        QVERIFY(value - last > 1000);
        QVERIFY(value - last < 1100); // about every 1000 bytes, not per line
        QCOMPARE(progress.at(i).at(1).toLongLong(), size);
        last = value;
    }
    QVERIFY(progress.count() > 5);
    // The last signal resets both the value and the total to 0.
    QCOMPARE(progress.last().at(0).toLongLong(), 0);
    QCOMPARE(progress.last().at(1).toLongLong(), 0);
}

void TestNavdataCarenado::airportNames()
{
    NavdataCarenado navdata;
    navdata.SetPath(FixtureFolder());
    QVERIFY(navdata.LoadAirportNames(QString()));
    const QVector<QAirport> airports = navdata.Airports();
    // Every airport line, KOAK included; the identifier holds the name field.
    QCOMPARE(airports.size(), 7);
    QCOMPARE(airports.at(0).ident, QStringLiteral("FRANKFURT MAIN"));
    QVERIFY(airports.at(0).runways.isEmpty());
    // No AIRAC cycle is read by this loader.
    QVERIFY(navdata.AiracCycle().isEmpty());
}

QTEST_GUILESS_MAIN(TestNavdataCarenado)
#include "tst_navdatacarenado.moc"

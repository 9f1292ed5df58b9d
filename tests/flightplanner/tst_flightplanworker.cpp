/*
 * Exercises FlightplanWorker with Qt Test: loading airport, waypoint and navaid lists, looking up
 * single airports and waypoints, turning typed route text into a QFlightplan, and placing given
 * plan points. Most tests build a FakePlannerServices with a MemoryNavdata or the built-in
 * NavdataIntern, point services.navdata at it, and check the results together with the
 * sigDebugString lines a QSignalSpy caught, which LogLines renders as "level text". Several tests
 * swap services.navdata between two loads to show that the second load replaces the first list.
 * Data-driven cases pair a _data slot that adds columns and rows with a body that QFETCHes the
 * same columns by name.
 */
#include <QtTest>

#include <algorithm>
#include <thread>

#include "flightplanner/flightplanworker.h"
#include "navdata/navdataintern.h"
#include "services/settings.h"
#include "support/fakeplannerservices.h"
#include "support/memorynavdata.h"
#include "support/testdata.h"

using testsupport::FakePlannerServices;
using testsupport::FillTwoContinents;
using testsupport::Idents;
using testsupport::LogLines;
using testsupport::MakeAirport;
using testsupport::MakeFix;
using testsupport::MakeNavaid;
using testsupport::MemoryNavdata;
using testsupport::PlannerSampleRig;

namespace {

// Path of the navdata/carenado test data folder; the airport chain rows use it as the Carenado or
// the Aerosoft folder.
QString CarenadoFolder()
{
    return testsupport::DataPath(QStringLiteral("navdata/carenado"));
}

// Each point as its ident, type and the hemisphere of its longitude ("TAU 2 E").
QStringList Described(const QVector<QWaypoint>& points)
{
    QStringList described;
    for (const QWaypoint& point : points) {
        // The type is printed as its integer, so rows compare numbers such as 1 for airports and 8
        // for points made by MakeFix; the ident is trimmed because idents may carry trailing
        // blanks.
        described << QStringLiteral("%1 %2 %3")
                         .arg(point.ident.trimmed())
                         .arg(int(point.type))
                         .arg(point.lon < 0 ? QLatin1Char('W') : QLatin1Char('E'));
    }
    return described;
}

// Sums DistanceTo over each pair of neighbouring points, so an empty or one-point list gives 0;
// the rows compare the sum after qRound as totalNm.
double RouteLength(const QVector<QWaypoint>& points)
{
    double total = 0.0;
    for (int i = 1; i < points.size(); ++i) {
        total += points.at(i - 1).DistanceTo(points.at(i));
    }
    return total;
}

// An engine over the idents repeated on two continents.
struct TwoContinentsRig
{
    // The members are built before this body runs, so worker already exists when services.navdata
    // is set here; the worker therefore has to read services.navdata on each call, which the other
    // tests also rely on when they swap it.
    TwoContinentsRig()
    {
        FillTwoContinents(navdata);
        services.navdata = &navdata;
    }

    FakePlannerServices services;
    MemoryNavdata navdata;
    // Declared last so that it is built after services and navdata; it has no parent, so the rig
    // owns it.
    FlightplanWorker worker{&services, nullptr};
};

// The points left out, each as "IDENT why".
QStringList Named(const LeftOutList& leftOut)
{
    QStringList named;
    for (const LeftOut& point : leftOut) {
        // Any reason other than TooFar or TooLong is named "not found".
        named << point.ident + (point.why == LeftOut::Why::TooFar    ? QStringLiteral(" too far")
                                : point.why == LeftOut::Why::TooLong ? QStringLiteral(" too long")
                                                                     : QStringLiteral(" not found"));
    }
    return named;
}

// Every level-3 line names each ident refused for lying too far.
void VerifyRefusalsLogged(const QSignalSpy& spy, const QStringList& leftOut)
{
    // Only the word before the first blank of each "too far" entry is kept, so "XAMER too far"
    // gives XAMER.
    QStringList refused;
    for (const QString& named : leftOut) {
        if (named.endsWith(QLatin1String(" too far"))) {
            refused << named.section(QLatin1Char(' '), 0, 0);
        }
    }
    QStringList errors;
    for (const QString& line : LogLines(spy)) {
        // LogLines puts the level first, so level-3 lines are the ones that start with "3 ".
        if (line.startsWith(QLatin1String("3 "))) {
            errors << line;
        }
    }
    // The counts must match, so a level-3 line without a refusal, or a refusal without a line,
    // fails; the refusals must also come in the same order as the lines.
    QCOMPARE(errors.size(), refused.size());
    for (int i = 0; i < refused.size(); ++i) {
        // The ident is matched with a blank on each side, so WUR cannot match inside a longer
        // word; a failing line is printed with the message.
        QVERIFY2(errors.at(i).contains(QStringLiteral(" %1 ").arg(refused.at(i))), qPrintable(errors.at(i)));
    }
}

} // namespace

// Qt Test runs the private slots in declaration order, and each _data slot feeds its rows to the
// slot of the same name without the suffix.
class TestFlightplanWorker : public QObject
{
    Q_OBJECT

private slots:
    void startsEmpty();
    void logAndProgressRelays();
    void jobThreadProgressLatestWins();
    void loadAirportsFromTheSource();
    void loadAirportsWithoutSource();
    void loadWaypointsAndNavaids_data();
    void loadWaypointsAndNavaids();
    void airportChain_data();
    void airportChain();
    void chainLeavesNoReaderBehind();
    void airportsWithoutSource();
    void findWaypointOrder_data();
    void findWaypointOrder();
    void findWaypointWithoutSource();
    void routeTexts_data();
    void routeTexts();
    void routeTextAppends();
    void routeTextWithoutSource();
    void routeTextLongWord_data();
    void routeTextLongWord();
    void repeatedIdents_data();
    void repeatedIdents();
    void planPointsAtTheirPositions_data();
    void planPointsAtTheirPositions();
    void routeTextReadsTheSourcesFiles();
};

// A new worker takes the given parent, holds empty airport and waypoint lists, and its last plan
// has no waypoints and planId -1.
void TestFlightplanWorker::startsEmpty()
{
    FakePlannerServices services;
    QObject owner;
    // The QObject parent owns the worker, so owner deletes it when it leaves scope.
    auto* worker = new FlightplanWorker(&services, &owner);
    QCOMPARE(worker->parent(), &owner);
    QVERIFY(worker->Airports().isEmpty());
    QVERIFY(worker->Waypoints().isEmpty());
    QVERIFY(worker->LastPlan().waypoints.isEmpty());
    QCOMPARE(worker->LastPlan().planId, -1);
}

void TestFlightplanWorker::logAndProgressRelays()
{
    FakePlannerServices services;
    FlightplanWorker worker(&services, nullptr);
    QSignalSpy log(&worker, &FlightplanWorker::sigDebugString);
    QSignalSpy progress(&worker, &FlightplanWorker::sigProgressBar);
    // The slots are invoked by name, so OnDebugString and OnProgressBar must stay invokable with
    // exactly these argument types; called on the worker's own thread, each relays to its signal
    // at once, so the checks need no wait.
    QVERIFY(QMetaObject::invokeMethod(&worker, "OnDebugString", Q_ARG(QString, QStringLiteral("line")), Q_ARG(int, 2)));
    QVERIFY(QMetaObject::invokeMethod(&worker, "OnProgressBar", Q_ARG(qlonglong, 3), Q_ARG(qlonglong, 9),
                                      Q_ARG(QString, QStringLiteral("step"))));
    // OnDebugString with "line" and level 2 arrives as the single log line "2 line".
    QCOMPARE(LogLines(log), QStringList{"2 line"});
    QCOMPARE(progress.count(), 1);
    QCOMPARE(progress[0][0].toLongLong(), 3);
    QCOMPARE(progress[0][1].toLongLong(), 9);
    QCOMPARE(progress[0][2].toString(), QStringLiteral("step"));
}

void TestFlightplanWorker::jobThreadProgressLatestWins()
{
    // The lookups of a long route report a step per point from the job thread: the window is
    // handed the latest step once, not every step in one go when it next runs its events.
    FakePlannerServices services;
    FlightplanWorker worker(&services, nullptr);
    QSignalSpy progress(&worker, &FlightplanWorker::sigProgressBar);
    // After 800 steps only one signal, carrying the 800th step, is expected.
    const int points = 800;
    // The engine's parts report through its slot, on the thread they run on.
    const auto report = [&worker](qlonglong value, qlonglong total, const QString& text) {
        // DirectConnection runs the slot on the job thread itself, as the engine's parts do,
        // instead of queueing the call to the worker's thread.
        QMetaObject::invokeMethod(&worker, "OnProgressBar", Qt::DirectConnection, Q_ARG(qlonglong, value),
                                  Q_ARG(qlonglong, total), Q_ARG(QString, text));
    };
    std::thread job([&report, points] {
        for (int i = 1; i <= points; ++i) {
            report(i, points, QStringLiteral("Calculate waypoint: WP%1").arg(i));
        }
    });
    // join makes sure every step has been reported before the counts are checked.
    job.join();
    // Nothing has been emitted yet: the relay waits for this thread's event loop.
    QCOMPARE(progress.count(), 0);
    // QTRY_COMPARE runs the event loop until the one combined emission arrives or the wait times
    // out.
    QTRY_COMPARE(progress.count(), 1);
    QCOMPARE(progress[0][0].toLongLong(), points);
    QCOMPARE(progress[0][1].toLongLong(), points);
    QCOMPARE(progress[0][2].toString(), QStringLiteral("Calculate waypoint: WP%1").arg(points));
    // A step after that one is handed on again.
    std::thread later([&report] { report(0, 0, QString()); });
    later.join();
    QTRY_COMPARE(progress.count(), 2);
    QCOMPARE(progress[1][1].toLongLong(), 0);
}

// LoadAirports copies the source's airports, gives them the runways the source keeps apart in one
// read, and replaces a list loaded earlier.
void TestFlightplanWorker::loadAirportsFromTheSource()
{
    PlannerSampleRig rig;
    // As the database source: the runways kept apart come in one read for every airport.
    rig.navdata.SetRunways(QStringLiteral("EDDM"), {QRunway(QStringLiteral("08L"), 83, 13123, 48.34, 11.75, 1,
                                                            QStringLiteral("109.50"), 1460)});
    // A list loaded before, from other data, is replaced.
    MemoryNavdata earlier;
    // A source of one airport, so the later count of five shows that the list was replaced, not
    // appended to.
    earlier.AddAirport(MakeAirport(QStringLiteral("OLD"), 1, 1, 0));
    rig.services.navdata = &earlier;
    QVERIFY(rig.worker.LoadAirports());
    QCOMPARE(rig.worker.Airports().size(), 1);
    // Swapped after the first load: the worker reads services.navdata on each call.
    rig.services.navdata = &rig.navdata;
    // The spy is made after the first load, so only the second load's lines are checked.
    QSignalSpy log(&rig.worker, &FlightplanWorker::sigDebugString);

    QVERIFY(rig.worker.LoadAirports());
    QStringList idents;
    for (const QAirport& airport : qAsConst(rig.worker.Airports())) {
        idents << airport.ident;
    }
    // The worker keeps the source's order.
    QCOMPARE(idents, (QStringList{"EDDF", "EGLL", "EDFH", "EDDM", "LFPG"}));
    // One runway read serves all five airports.
    QCOMPARE(rig.navdata.RunwayReads(), 1);
    // EDDF keeps its own two runways, EDDM at index 3 gains 08L from SetRunways, and LFPG has
    // none.
    QCOMPARE(rig.worker.Airports().at(0).runways.size(), 2);
    QCOMPARE(rig.worker.Airports().at(3).runways.size(), 1);
    QCOMPARE(rig.worker.Airports().at(3).runways.at(0).designator, QStringLiteral("08L"));
    QVERIFY(rig.worker.Airports().at(4).runways.isEmpty());
    // The source keeps its own list.
    QVERIFY(rig.navdata.Airports().at(3).runways.isEmpty());
    QCOMPARE(LogLines(log), QStringList{"1 (Flightplanner) - get airports from airac"});
}

// With no navdata set, LoadAirports builds airports from the services' stations, returns true and
// logs a level-2 hint to import an airac.
void TestFlightplanWorker::loadAirportsWithoutSource()
{
    FakePlannerServices services;
    services.stations = {FakePlannerServices::Station(QStringLiteral("EDDB"), 52.36, 13.5, 157),
                         FakePlannerServices::Station(QStringLiteral("EDDH"), 53.63, 9.98, 53)};
    FlightplanWorker worker(&services, nullptr);
    QSignalSpy log(&worker, &FlightplanWorker::sigDebugString);
    QVERIFY(worker.LoadAirports());
    QCOMPARE(worker.Airports().size(), 2);
    QCOMPARE(worker.Airports().at(0).ident, QStringLiteral("EDDB"));
    QCOMPARE(worker.Airports().at(0).name, QStringLiteral("EDDB STATION"));
    QCOMPARE(worker.Airports().at(0).region, QStringLiteral("Testland"));
    QCOMPARE(worker.Airports().at(0).elevation, 157);
    QCOMPARE(worker.Airports().at(1).lat, 53.63);
    QCOMPARE(LogLines(log), QStringList{"2 (Flightplanner) - no airports data available. Import an airac."});

    // An empty station list still succeeds and leaves the list empty, replacing the two airports
    // loaded before.
    services.stations.clear();
    QVERIFY(worker.LoadAirports());
    QVERIFY(worker.Airports().isEmpty());
}

// Each row says where fixes and navaids are held, added to memory or only in the source's files,
// and gives the expected result, the idents in Waypoints and the last log line.
void TestFlightplanWorker::loadWaypointsAndNavaids_data()
{
    QTest::addColumn<bool>("fixesInMemory");
    QTest::addColumn<bool>("fixFile");
    QTest::addColumn<bool>("navaidsInMemory");
    QTest::addColumn<bool>("navaidFile");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QStringList>("idents");
    QTest::addColumn<QString>("lastLine");

    const QString navaids = QStringLiteral("1 (Flightplanner) - get navaids from airac");
    // Waypoints lists the fixes first, then the navaids.
    QTest::newRow("both in memory") << true << false << true << false << true << QStringList{"FIXA", "VORA"}
                                    << navaids;
    // Lists held only in the source's files are read from them.
    QTest::newRow("both read from the files")
        << false << true << false << true << true << QStringList{"FIXB", "VORB"} << navaids;
    // Without fixes the load still succeeds on the navaids alone.
    QTest::newRow("no fixes anywhere") << false << false << true << false << true << QStringList{"VORA"} << navaids;
    // Without navaids the load fails with a level-3 line, yet the fixes already read stay in
    // Waypoints.
    QTest::newRow("no navaids anywhere: the fixes stay")
        << true << false << false << false << false << QStringList{"FIXA"}
        << QStringLiteral("3 (Flightplanner) - no waypoints found");
}

void TestFlightplanWorker::loadWaypointsAndNavaids()
{
    QFETCH(bool, fixesInMemory);
    QFETCH(bool, fixFile);
    QFETCH(bool, navaidsInMemory);
    QFETCH(bool, navaidFile);
    QFETCH(bool, result);
    QFETCH(QStringList, idents);
    QFETCH(QString, lastLine);

    FakePlannerServices services;
    MemoryNavdata navdata;
    services.navdata = &navdata;
    if (fixesInMemory) {
        navdata.AddFix(MakeFix(QStringLiteral("FIXA"), 50, 8));
    }
    if (fixFile) {
        navdata.SetFixFile({MakeFix(QStringLiteral("FIXB"), 50, 8)});
    }
    if (navaidsInMemory) {
        navdata.AddNavaid(MakeNavaid(QStringLiteral("VORA"), 50, 9));
    }
    if (navaidFile) {
        navdata.SetNavaidFile({MakeNavaid(QStringLiteral("VORB"), 50, 9)});
    }
    // The first load, from earlier, fills OLD and OLDV, so each row's load must replace them, the
    // failing row included.
    FlightplanWorker worker(&services, nullptr);
    // A list loaded before, from other data, is replaced.
    MemoryNavdata earlier;
    earlier.AddFix(MakeFix(QStringLiteral("OLD"), 1, 1));
    earlier.AddNavaid(MakeNavaid(QStringLiteral("OLDV"), 1, 2));
    services.navdata = &earlier;
    QVERIFY(worker.LoadWaypointsAndNavaids());
    QCOMPARE(Idents(worker.Waypoints()), (QStringList{"OLD", "OLDV"}));
    services.navdata = &navdata;
    QSignalSpy log(&worker, &FlightplanWorker::sigDebugString);

    QCOMPARE(worker.LoadWaypointsAndNavaids(), result);
    QCOMPARE(Idents(worker.Waypoints()), idents);
    // Each load starts with the same level-1 line, whatever it then finds.
    QCOMPARE(LogLines(log).first(), QStringLiteral("1 (Flightplanner) - get waypoints from airac"));
    QCOMPARE(LogLines(log).last(), lastLine);
}

// FindAirport looks in the source first; an airport the source holds without runways is read again
// from the add-on folder chosen by the Carenado and Aerosoft settings, and the call returns true
// only if that gives runways.
void TestFlightplanWorker::airportChain_data()
{
    QTest::addColumn<QString>("ident");
    QTest::addColumn<bool>("carenado");
    QTest::addColumn<QString>("carenadoPath");
    QTest::addColumn<bool>("aerosoft");
    QTest::addColumn<QString>("aerosoftPath");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QString>("recordIdent");
    QTest::addColumn<QStringList>("runways");

    const QString files = CarenadoFolder();
    // An ident the source lacks returns false and leaves the record default, even with a folder
    // set.
    QTest::newRow("not found") << "ZZZZ" << true << files << false << QString() << false << QString() << QStringList();
    // The ident is upper-cased, so eddf finds EDDF, which has runways, so no folder is read.
    QTest::newRow("found with runways")
        << "eddf" << false << QString() << false << QString() << true << "EDDF" << QStringList{"07C", "25C"};
    // Paths without their flags are ignored: the source's record without runways comes back, but
    // the call returns false.
    QTest::newRow("without runways, no add-on folder set")
        << "EDDM" << false << files << false << files << false << "EDDM" << QStringList();
    // The comma files hold EDDM with one runway line that reads.
    QTest::newRow("without runways, read again from the Carenado folder")
        << "EDDM" << true << files << false << QString() << true << "EDDM" << QStringList{"08L"};
    QTest::newRow("without runways, read again from the Aerosoft folder")
        << "EDDM" << false << QString() << true << files << true << "EDDM" << QStringList{"08L"};
    // With both flags set, the Carenado folder is the one read, so the Aerosoft path may point
    // nowhere.
    QTest::newRow("both set: the Carenado folder")
        << "EDDM" << true << files << true << QStringLiteral("/nowhere") << true << "EDDM" << QStringList{"08L"};
    // Each flag reads only its own path: Aerosoft with an empty path fails although the Carenado
    // path is set.
    QTest::newRow("Aerosoft set: its own folder, not the Carenado one")
        << "EDDM" << false << files << true << QString() << false << "EDDM" << QStringList();
    // The mirror case: Carenado with an empty path fails although the Aerosoft path is set.
    QTest::newRow("Carenado set without a folder: no second look")
        << "EDDM" << true << QString() << false << files << false << "EDDM" << QStringList();
    // LFPG is not in the files, so the call fails but the source's record is kept.
    QTest::newRow("not in the files: the source's record stays")
        << "LFPG" << true << files << false << QString() << false << "LFPG" << QStringList();
    // A folder that does not exist fails like one that lacks the airport.
    QTest::newRow("folder without files")
        << "EDDM" << true << QStringLiteral("/nowhere") << false << QString() << false << "EDDM" << QStringList();
}

void TestFlightplanWorker::airportChain()
{
    QFETCH(QString, ident);
    QFETCH(bool, carenado);
    QFETCH(QString, carenadoPath);
    QFETCH(bool, aerosoft);
    QFETCH(QString, aerosoftPath);
    QFETCH(bool, result);
    QFETCH(QString, recordIdent);
    QFETCH(QStringList, runways);

    PlannerSampleRig rig;
    // The settings go on the rig's services before the lookup, which reads them on each call.
    rig.services.settings->setAiracCarenado(carenado);
    rig.services.settings->setAiracCarenadoPath(carenadoPath);
    rig.services.settings->setAiracAerosoft(aerosoft);
    rig.services.settings->setAiracAerosoftPath(aerosoftPath);

    QAirport airport;
    QCOMPARE(rig.worker.FindAirport(ident, airport), result);
    QCOMPARE(airport.ident, recordIdent);
    QStringList designators;
    for (const QRunway& runway : qAsConst(airport.runways)) {
        designators << runway.designator;
    }
    QCOMPARE(designators, runways);

    // The second form gives the record the chain filled, or a default one.
    const QAirport record = rig.worker.FindAirport(ident);
    QCOMPARE(record.ident, recordIdent);
    QCOMPARE(record.runways.size(), runways.size());
    // A failed lookup with no record gives a default QAirport, whose elevation is 0.
    if (recordIdent.isEmpty()) {
        QCOMPARE(record.elevation, 0);
    }
}

void TestFlightplanWorker::chainLeavesNoReaderBehind()
{
    PlannerSampleRig rig;
    rig.services.settings->setAiracCarenado(true);
    rig.services.settings->setAiracCarenadoPath(CarenadoFolder());
    // Each round makes one failing read (LFPG) and one successful read (EDDM) of the folder; after
    // all 100 reads the worker must have no child objects left.
    for (int i = 0; i < 50; ++i) {
        QAirport airport;
        QVERIFY(!rig.worker.FindAirport(QStringLiteral("LFPG"), airport));
        QVERIFY(rig.worker.FindAirport(QStringLiteral("EDDM"), airport));
    }
    QVERIFY(rig.worker.children().isEmpty());
}

// Without navdata, FindAirport falls back on the stations: a hit gives the station as an airport
// without runways and logs nothing, and a miss logs one level-1 line.
void TestFlightplanWorker::airportsWithoutSource()
{
    FakePlannerServices services;
    services.stations = {FakePlannerServices::Station(QStringLiteral("EDDB"), 52.36, 13.5, 157)};
    FlightplanWorker worker(&services, nullptr);
    QSignalSpy log(&worker, &FlightplanWorker::sigDebugString);

    QAirport airport;
    QVERIFY(worker.FindAirport(QStringLiteral("EDDB"), airport));
    QCOMPARE(airport.ident, QStringLiteral("EDDB"));
    QCOMPARE(airport.elevation, 157);
    QVERIFY(airport.runways.isEmpty());
    QVERIFY(log.isEmpty());

    QVERIFY(!worker.FindAirport(QStringLiteral("EDDX"), airport));
    QCOMPARE(LogLines(log), QStringList{"1 (Flightplanworker) - No nav data enabled"});
}

void TestFlightplanWorker::findWaypointOrder_data()
{
    QTest::addColumn<QString>("ident");
    QTest::addColumn<bool>("result");
    // "type latitude" of each point after the one the list held.
    QTest::addColumn<QStringList>("points");

    // EGLL gives both added fixes, then the added navaid, then the airport itself at its own
    // latitude.
    QTest::newRow("fixes, then navaids, then the airport")
        << "EGLL" << true << QStringList{"8 51.5", "8 51.6", "2 51.4", "1 51.4775"};
    // A lower-case ident finds every ABGAS fix in the source's order, however far apart they are.
    QTest::newRow("every fix of the ident, in list order") << "abgas" << true << QStringList{"8 49.7533", "8 41"};
    QTest::newRow("fix and navaid") << "TAU" << true << QStringList{"8 50.3", "2 50.2731"};
    // Only the airport, added with no runways needed.
    QTest::newRow("airport alone, without runways") << "LFPG" << true << QStringList{"1 49.0097"};
    // Nothing found returns false and appends nothing.
    QTest::newRow("nothing") << "NONE" << false << QStringList();
}

void TestFlightplanWorker::findWaypointOrder()
{
    QFETCH(QString, ident);
    QFETCH(bool, result);
    QFETCH(QStringList, points);

    PlannerSampleRig rig;
    // The navaid is added before the fixes, so the fixes-first order in the rows comes from the
    // worker, not from the order of insertion.
    rig.navdata.AddNavaid(MakeNavaid(QStringLiteral("EGLL"), 51.4, -0.4));
    rig.navdata.AddFix(MakeFix(QStringLiteral("EGLL"), 51.5, -0.5));
    rig.navdata.AddFix(MakeFix(QStringLiteral("EGLL"), 51.6, -0.6));

    // found holds one point beforehand: FindWaypoint appends, so KEPT must stay first.
    QList<QWaypoint> found{MakeFix(QStringLiteral("KEPT"), 1, 1)};
    QCOMPARE(rig.worker.FindWaypoint(ident, found), result);
    QCOMPARE(found.first().ident, QStringLiteral("KEPT"));
    QStringList described;
    for (int i = 1; i < found.size(); ++i) {
        // The 'g' format with 6 significant digits prints 51.4775 as it is and 41 without
        // decimals.
        described << QStringLiteral("%1 %2").arg(int(found.at(i).type)).arg(found.at(i).lat, 0, 'g', 6);
        // Each appended point's trimmed ident is the upper-cased query.
        QCOMPARE(found.at(i).ident.trimmed(), ident.toUpper());
    }
    QCOMPARE(described, points);
}

// Without navdata, FindWaypoint fails, adds nothing and logs at level 3, while the FindAirport
// fallback logs at level 1; LoadWaypointsAndNavaids then fails and logs a level-2 hint last.
void TestFlightplanWorker::findWaypointWithoutSource()
{
    FakePlannerServices services;
    FlightplanWorker worker(&services, nullptr);
    QSignalSpy log(&worker, &FlightplanWorker::sigDebugString);
    QList<QWaypoint> found;
    QVERIFY(!worker.FindWaypoint(QStringLiteral("TAU"), found));
    QVERIFY(found.isEmpty());
    QCOMPARE(LogLines(log), QStringList{"3 (Flightplanworker) - No nav data enabled"});
    QVERIFY(!worker.LoadWaypointsAndNavaids());
    QCOMPARE(LogLines(log).last(), QStringLiteral("2 (Flightplanner) - no waypoints data available. Import an airac."));
}

void TestFlightplanWorker::routeTexts_data()
{
    QTest::addColumn<bool>("builtInList");
    QTest::addColumn<bool>("singleFixLookup");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("result");
    // "ident type" of each point.
    QTest::addColumn<QStringList>("points");
    QTest::addColumn<QString>("departure");
    QTest::addColumn<QString>("destination");
    QTest::addColumn<QStringList>("log");

    // The log texts are matched exactly as the worker writes them, spelling included.
    const QString dep = QStringLiteral("1 (Flightplanworker) - Dep airport founded: %1");
    const QString dest = QStringLiteral("1 (Flightplanworker) - Dest airport founded: %1");
    const QString fix = QStringLiteral("1 (Flightplanworker) - Waypoint founded: %1");
    const QString navaid = QStringLiteral("1 (Flightplanworker) - navaid founded: %1");
    const QString missing = QStringLiteral("1 (Flightplanworker) - Waypoint not found: %1");
    const QStringList both{"EDDF 1", "EGLL 1"};
    const QStringList bothLog{dep.arg("EDDF"), dest.arg("EGLL")};

    // A blank or a hyphen separates the tokens, and the text is upper-cased.
    QTest::newRow("blank") << false << true << "EDDF EGLL" << true << both << "EDDF"
                           << "EGLL" << bothLog;
    QTest::newRow("hyphen") << false << true << "EDDF-EGLL" << true << both << "EDDF"
                            << "EGLL" << bothLog;
    QTest::newRow("lower case") << false << true << "eddf egll" << true << both << "EDDF"
                                << "EGLL" << bothLog;
    // One token makes no route: false, nothing set and nothing logged.
    QTest::newRow("one token") << false << true << "EDDF" << false << QStringList() << QString() << QString()
                               << QStringList();
    // A hyphen splits only when there is no blank, so "EDDF-EGLL" stays one unknown token, no
    // departure is set and EDDM becomes the destination alone.
    QTest::newRow("hyphen and blank: the blank splits") << false << true << "EDDF-EGLL EDDM" << true
                                                        << QStringList{"EDDM 1"} << QString() << "EDDM"
                                                        << QStringList{missing.arg("EDDF-EGLL"), dest.arg("EDDM")};
    // Two blanks give an empty middle token, which is logged as not found and skipped.
    QTest::newRow("two blanks: an empty token")
        << false << true << "EDDF  EGLL" << true << both << "EDDF"
        << "EGLL" << QStringList{dep.arg("EDDF"), missing.arg(QString()), dest.arg("EGLL")};
    // Of the several ABGAS fixes, the one nearest the departure is kept.
    QTest::newRow("middle fix: the one of its ident nearest the departure")
        << false << true << "EDDF ABGAS EGLL" << true << QStringList{"EDDF 1", "ABGAS 8", "EGLL 1"} << "EDDF"
        << "EGLL" << QStringList{dep.arg("EDDF"), fix.arg("ABGAS"), dest.arg("EGLL")};
    QTest::newRow("of a fix and a navaid of one ident the nearer")
        << false << true << "EDDF TAU EGLL" << true << QStringList{"EDDF 1", "TAU 2", "EGLL 1"} << "EDDF"
        << "EGLL" << QStringList{dep.arg("EDDF"), navaid.arg("TAU"), dest.arg("EGLL")};
    // G0512 is a navaid of type 3.
    QTest::newRow("middle navaid")
        << false << true << "EDDF G0512 EGLL" << true << QStringList{"EDDF 1", "G0512 3", "EGLL 1"} << "EDDF"
        << "EGLL" << QStringList{dep.arg("EDDF"), navaid.arg("G0512"), dest.arg("EGLL")};
    // An unknown middle token is dropped and logged, yet the route still parses.
    QTest::newRow("unknown middle token")
        << false << true << "EDDF XYZZY EGLL" << true << both << "EDDF"
        << "EGLL" << QStringList{dep.arg("EDDF"), missing.arg("XYZZY"), dest.arg("EGLL")};
    // An airport between the ends stays in the points as type 1 and is logged as en route.
    QTest::newRow("an airport in the middle, flown over")
        << false << true << "EDDF EDDM EGLL" << true << QStringList{"EDDF 1", "EDDM 1", "EGLL 1"} << "EDDF"
        << "EGLL"
        << QStringList{dep.arg("EDDF"), QStringLiteral("1 (Flightplanworker) - Airport en route founded: EDDM"),
                       dest.arg("EGLL")};
    // A first token that is no airport leaves the departure empty, but the point is kept.
    QTest::newRow("first token a fix") << false << true << "ABGAS EGLL" << true << QStringList{"ABGAS 8", "EGLL 1"}
                                       << QString() << "EGLL" << QStringList{fix.arg("ABGAS"), dest.arg("EGLL")};
    QTest::newRow("airports held without runways")
        << false << true << "EDDM LFPG" << true << QStringList{"EDDM 1", "LFPG 1"} << "EDDM"
        << "LFPG" << QStringList{dep.arg("EDDM"), dest.arg("LFPG")};
    // With the source's single fix lookup turned off, the same points and log lines still result.
    QTest::newRow("source without the single fix lookup")
        << false << false << "EDDF ABGAS TAU EGLL" << true << QStringList{"EDDF 1", "ABGAS 8", "TAU 2", "EGLL 1"}
        << "EDDF"
        << "EGLL" << QStringList{dep.arg("EDDF"), fix.arg("ABGAS"), navaid.arg("TAU"), dest.arg("EGLL")};
    QTest::newRow("built-in list") << true << true << "EDDF EGLL" << true << both << "EDDF"
                                   << "EGLL" << bothLog;
    // The built-in list turns 5a8 into "5A8 " with a trailing blank; departure.ident keeps the
    // blank, while the points and log lines show the ident trimmed.
    QTest::newRow("built-in list, three-letter code")
        << true << true << "5a8 EGLL" << true << QStringList{"5A8 1", "EGLL 1"} << "5A8 "
        << "EGLL" << QStringList{dep.arg("5A8"), dest.arg("EGLL")};
}

void TestFlightplanWorker::routeTexts()
{
    QFETCH(bool, builtInList);
    QFETCH(bool, singleFixLookup);
    QFETCH(QString, text);
    QFETCH(bool, result);
    QFETCH(QStringList, points);
    QFETCH(QString, departure);
    QFETCH(QString, destination);
    QFETCH(QStringList, log);

    PlannerSampleRig rig;
    NavdataIntern builtIn;
    // NavdataIntern loads its built-in airports from an empty path and then stands in for
    // rig.navdata as the source.
    if (builtInList) {
        QVERIFY(builtIn.LoadAirports(QString()));
        rig.services.navdata = &builtIn;
    }
    rig.navdata.SetSingleFixLookupOffered(singleFixLookup);
    QSignalSpy spy(&rig.worker, &FlightplanWorker::sigDebugString);

    QFlightplan plan;
    QCOMPARE(rig.worker.ParseRouteText(text, plan), result);
    QStringList described;
    for (const QWaypoint& point : qAsConst(plan.waypoints)) {
        described << QStringLiteral("%1 %2").arg(point.ident.trimmed()).arg(int(point.type));
    }
    QCOMPARE(described, points);
    QCOMPARE(plan.departure.ident, departure);
    QCOMPARE(plan.destination.ident, destination);
    QCOMPARE(LogLines(spy), log);
    // When a departure is found, the first waypoint carries its latitude and elevation.
    if (!departure.isEmpty()) {
        QCOMPARE(plan.waypoints.first().lat, plan.departure.lat);
        QCOMPARE(plan.waypoints.first().elevation, plan.departure.elevation);
    }
}

void TestFlightplanWorker::routeTextAppends()
{
    PlannerSampleRig rig;
    QFlightplan plan;
    plan.cruisingAltitude = 12000;
    // A point already in the plan stays first: parsing appends after it and leaves
    // cruisingAltitude alone.
    plan.waypoints.append(MakeFix(QStringLiteral("FIRST"), 49.9, 8.4));
    QVERIFY(rig.worker.ParseRouteText(QStringLiteral("EDDF G0512 EGLL"), plan));
    QCOMPARE(Idents(plan.waypoints), (QStringList{"FIRST", "EDDF", "G0512", "EGLL"}));
    QCOMPARE(plan.cruisingAltitude, 12000);

    // A text of one token changes nothing.
    const QFlightplan before = plan;
    QVERIFY(!rig.worker.ParseRouteText(QStringLiteral("EDDM"), plan));
    // Empty text fails the same way.
    QVERIFY(!rig.worker.ParseRouteText(QString(), plan));
    QCOMPARE(Idents(plan.waypoints), Idents(before.waypoints));
    // The departure and destination from the earlier parse remain.
    QCOMPARE(plan.departure.ident, QStringLiteral("EDDF"));
    QCOMPARE(plan.destination.ident, QStringLiteral("EGLL"));
}

// Without navdata, airports come from the stations and other tokens are not found, yet the route
// parses with its two ends.
void TestFlightplanWorker::routeTextWithoutSource()
{
    FakePlannerServices services;
    services.stations = {FakePlannerServices::Station(QStringLiteral("EDDB"), 52.36, 13.5, 157),
                         FakePlannerServices::Station(QStringLiteral("EDDH"), 53.63, 9.98, 53)};
    FlightplanWorker worker(&services, nullptr);
    QSignalSpy log(&worker, &FlightplanWorker::sigDebugString);
    QFlightplan plan;
    QVERIFY(worker.ParseRouteText(QStringLiteral("eddb tau eddh"), plan));
    QCOMPARE(Idents(plan.waypoints), (QStringList{"EDDB", "EDDH"}));
    QCOMPARE(LogLines(log), (QStringList{"1 (Flightplanworker) - Dep airport founded: EDDB",
                                      "1 (Flightplanworker) - Waypoint not found: TAU",
                                      "1 (Flightplanworker) - Dest airport founded: EDDH"}));
}

// A word of 256 characters is still looked up and named whole; from 257 on it is refused as too
// long and named by its first 16 characters, an ellipsis and its length.
void TestFlightplanWorker::routeTextLongWord_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("named");

    QTest::newRow("at the bound: looked up") << 256 << QString(256, QLatin1Char('W')) + " not found";
    QTest::newRow("one beyond") << 257 << QString(16, QLatin1Char('W')) + "... (257 characters) too long";
    // 1 << 20 is 1048576 characters.
    QTest::newRow("1 MB") << (1 << 20) << QString(16, QLatin1Char('W')) + "... (1048576 characters) too long";
}

// A word of the typed route longer than any ident is left out and named, cut, in the box; the log
// holds no line that long.
void TestFlightplanWorker::routeTextLongWord()
{
    QFETCH(int, length);
    QFETCH(QString, named);
    TwoContinentsRig rig;
    QSignalSpy log(&rig.worker, &FlightplanWorker::sigDebugString);
    QFlightplan plan;
    LeftOutList left;
    // The long word sits between known points, so the route around it must still be built.
    QVERIFY(rig.worker.ParseRouteText(QStringLiteral("EDDF TAU %1 WUR EDDM").arg(QString(length, QLatin1Char('W'))),
                                      plan, &left));
    QCOMPARE(Idents(plan.waypoints), (QStringList{"EDDF", "TAU", "WUR", "EDDM"}));
    QCOMPARE(Named(left), QStringList{named});
    // Even the 256-character name keeps LeftOutText below 400 characters.
    QVERIFY(LeftOutText(left).size() < 400);
    for (const QString& line : LogLines(log)) {
        // A failing line is printed cut to 200 characters.
        QVERIFY2(line.size() < 400, qPrintable(line.left(200)));
    }
}

// The idents exist on both continents; each point must resolve to the entry near the route,
// checked by its type and hemisphere and by the rounded total length.
void TestFlightplanWorker::repeatedIdents_data()
{
    QTest::addColumn<QString>("departure");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("points");
    QTest::addColumn<int>("totalNm");
    QTest::addColumn<QStringList>("refused");

    // On the German route TAU and DKB are navaids (2), WUR and AUB type 3, all east.
    QTest::newRow("a German route over idents that America lists first")
        << QString() << "EDDF TAU WUR DKB AUB EDDM"
        << QStringList{"EDDF 1 E", "TAU 2 E", "WUR 3 E", "DKB 2 E", "AUB 3 E", "EDDM 1 E"} << 214 << QStringList();
    // Between KMCI and KORD the same idents resolve west, with DKB as a fix and WUR as type 5.
    QTest::newRow("the same idents between American airports")
        << QString() << "KMCI DKB TAU WUR KORD"
        << QStringList{"KMCI 1 W", "DKB 8 W", "TAU 2 W", "WUR 5 W", "KORD 1 W"} << 355 << QStringList();
    // MID resolves to the entry near London; EGLL lies west of 0 and EDDF east.
    QTest::newRow("MID near London, not in Mexico")
        << QString() << "EGLL MID EDDF" << QStringList{"EGLL 1 W", "MID 3 W", "EDDF 1 E"} << 383 << QStringList();
    // With no airport in the text, EDDF, set as the plan's departure beforehand, anchors the first
    // lookup but is not added to the points.
    QTest::newRow("a route without airports starts near the window's departure")
        << "EDDF"
        << "TAU WUR EDDM" << QStringList{"TAU 2 E", "WUR 3 E", "EDDM 1 E"} << 183 << QStringList();
    // With no departure at all, WUR is looked for near the route's last point, EDDM.
    QTest::newRow("a first point without departure is looked for near the last")
        << QString() << "WUR EDDM" << QStringList{"WUR 3 E", "EDDM 1 E"} << 109 << QStringList();
    // XAMER exists only in America, so on a German route it is left out as too far and logged at
    // level 3, and the total drops to 199.
    QTest::newRow("an ident only in America is refused on a German route")
        << QString() << "EDDF TAU XAMER EDDM" << QStringList{"EDDF 1 E", "TAU 2 E", "EDDM 1 E"} << 199
        << QStringList{"XAMER too far"};
    // The unknown and the far ident are both named, in route order.
    QTest::newRow("an unknown ident and a far one are both named")
        << QString() << "EDDF XYZZY TAU XAMER EDDM" << QStringList{"EDDF 1 E", "TAU 2 E", "EDDM 1 E"} << 199
        << QStringList{"XYZZY not found", "XAMER too far"};
    // Departure and destination are both EDDF, and all four points stay.
    QTest::newRow("a round trip measures nothing and keeps its points")
        << QString() << "EDDF TAU WUR EDDF" << QStringList{"EDDF 1 E", "TAU 2 E", "WUR 3 E", "EDDF 1 E"} << 148
        << QStringList();
}

void TestFlightplanWorker::repeatedIdents()
{
    QFETCH(QString, departure);
    QFETCH(QString, text);
    QFETCH(QStringList, points);
    QFETCH(int, totalNm);
    QFETCH(QStringList, refused);

    TwoContinentsRig rig;
    QSignalSpy log(&rig.worker, &FlightplanWorker::sigDebugString);
    QFlightplan plan;
    // The plan gets a departure before parsing only when the row names one.
    if (!departure.isEmpty()) {
        QVERIFY(rig.navdata.FindAirport(departure, plan.departure));
    }
    LeftOutList left;
    QVERIFY(rig.worker.ParseRouteText(text, plan, &left));
    QCOMPARE(Described(plan.waypoints), points);
    // Rounded to compare with the whole numbers in totalNm.
    QCOMPARE(qRound(RouteLength(plan.waypoints)), totalNm);
    QCOMPARE(Named(left), refused);
    VerifyRefusalsLogged(log, refused);
}

void TestFlightplanWorker::planPointsAtTheirPositions_data()
{
    QTest::addColumn<QVector<QWaypoint>>("given");
    QTest::addColumn<QString>("departure");
    QTest::addColumn<QStringList>("points");
    QTest::addColumn<QStringList>("refused");
    QTest::addColumn<QString>("placedDeparture");
    QTest::addColumn<QString>("placedDestination");

    // As a pasted route or a plan file gives them: fixes at the source's positions.
    const QWaypoint eddf = MakeFix(QStringLiteral("EDDF "), 50.0331, 8.5706);
    const QWaypoint eddm = MakeFix(QStringLiteral("EDDM"), 48.3538, 11.7861);
    const QWaypoint kmci = MakeFix(QStringLiteral("KMCI"), 39.2976, -94.7139);
    const QWaypoint kord = MakeFix(QStringLiteral("KORD"), 41.9786, -87.9048);

    // ResolvePlanPoints gives each point the type of the entry at its position, so KMCI and KORD
    // become airports and TAU a navaid, all west.
    QTest::newRow("each ident at its position, whichever continent")
        << QVector<QWaypoint>{kmci, MakeFix(QStringLiteral("TAU"), 40.51, -92.0), kord} << QString()
        << QStringList{"KMCI 1 W", "TAU 2 W", "KORD 1 W"} << QStringList() << "KMCI 39.2976 -94.7139"
        << "KORD 41.9786 -87.9048";
    QTest::newRow("a European TAU where Europe's is")
        << QVector<QWaypoint>{eddf, MakeFix(QStringLiteral("TAU"), 50.2731, 8.2628), eddm} << QString()
        << QStringList{"EDDF 1 E", "TAU 2 E", "EDDM 1 E"} << QStringList() << "EDDF 50.0331 8.5706"
        << "EDDM 48.3538 11.7861";
    // 4830N01130E is not in the data, and TAU at 45/9 matches no TAU there, so both stay as given,
    // type 8.
    QTest::newRow("a point the data does not hold there stays as given")
        << QVector<QWaypoint>{eddf, MakeFix(QStringLiteral("4830N01130E"), 48.5, 11.5),
                              MakeFix(QStringLiteral("TAU"), 45.0, 9.0), eddm}
        << QString() << QStringList{"EDDF 1 E", "4830N01130E 8 E", "TAU 8 E", "EDDM 1 E"} << QStringList()
        << "EDDF 50.0331 8.5706"
        << "EDDM 48.3538 11.7861";
    // WUR at 0/0 lies too far from the route, so it is dropped, named and logged.
    QTest::newRow("a point at 0/0 on a German route is refused")
        << QVector<QWaypoint>{eddf, MakeFix(QStringLiteral("WUR"), 0.0, 0.0), eddm} << QString()
        << QStringList{"EDDF 1 E", "EDDM 1 E"} << QStringList{"WUR too far"} << "EDDF 50.0331 8.5706"
        << "EDDM 48.3538 11.7861";
    // Only departure.ident is set, so the departure takes its position from the first point.
    QTest::newRow("a named departure without a position takes the first point's")
        << QVector<QWaypoint>{eddf, eddm} << "EDDF" << QStringList{"EDDF 1 E", "EDDM 1 E"} << QStringList()
        << "EDDF 50.0331 8.5706"
        << "EDDM 48.3538 11.7861";
    // No airport at either end, so both airports keep an empty ident and 0/0, printed as " 0 0".
    QTest::newRow("ends that are no airports leave the airports empty")
        << QVector<QWaypoint>{MakeFix(QStringLiteral("WUR"), 49.7194, 9.9469), MakeFix(QStringLiteral("DKB"), 49.1425, 10.2397)}
        << QString() << QStringList{"WUR 3 E", "DKB 2 E"} << QStringList() << " 0 0"
        << " 0 0";
}

void TestFlightplanWorker::planPointsAtTheirPositions()
{
    QFETCH(QVector<QWaypoint>, given);
    QFETCH(QString, departure);
    QFETCH(QStringList, points);
    QFETCH(QStringList, refused);
    QFETCH(QString, placedDeparture);
    QFETCH(QString, placedDestination);

    TwoContinentsRig rig;
    QSignalSpy log(&rig.worker, &FlightplanWorker::sigDebugString);
    QFlightplan plan;
    plan.waypoints = given;
    plan.departure.ident = departure;
    // ResolvePlanPoints edits the plan in place and returns the points it left out.
    QCOMPARE(Named(rig.worker.ResolvePlanPoints(plan)), refused);
    QCOMPARE(Described(plan.waypoints), points);
    VerifyRefusalsLogged(log, refused);
    // The source's positions stay: the data only says what each point is.
    for (const QWaypoint& point : qAsConst(plan.waypoints)) {
        // Matched by trimmed ident, so "EDDF " in given matches the trimmed point.
        const auto source = std::find_if(given.cbegin(), given.cend(), [&point](const QWaypoint& g) {
            return g.ident.trimmed() == point.ident.trimmed();
        });
        QVERIFY(source != given.cend());
        QCOMPARE(point.lat, source->lat);
        QCOMPARE(point.lon, source->lon);
    }
    // Prints ident, latitude and longitude with default formatting, so 0 prints as 0.
    const auto placed = [](const QAirport& airport) {
        return QStringLiteral("%1 %2 %3").arg(airport.ident).arg(airport.lat).arg(airport.lon);
    };
    QCOMPARE(placed(plan.departure), placedDeparture);
    QCOMPARE(placed(plan.destination), placedDestination);
}

void TestFlightplanWorker::routeTextReadsTheSourcesFiles()
{
    // Fixes and navaids still in the source's files: nothing has asked for them yet.
    FakePlannerServices services;
    MemoryNavdata navdata;
    navdata.AddAirport(MakeAirport(QStringLiteral("EDDF"), 50.0333, 8.5706, 364, {"07C"}));
    navdata.AddAirport(MakeAirport(QStringLiteral("EDDM"), 48.3538, 11.7861, 1487, {"08L"}));
    // Two TAU navaids, one west and one east; the east one, near EDDF, must be chosen.
    navdata.SetNavaidFile({MakeNavaid(QStringLiteral("TAU"), 40.5, -92.0), MakeNavaid(QStringLiteral("TAU"), 50.2731, 8.2628)});
    navdata.SetFixFile({MakeFix(QStringLiteral("ROKEM"), 49.9, 9.2)});
    services.navdata = &navdata;
    FlightplanWorker worker(&services, nullptr);

    QFlightplan plan;
    QVERIFY(worker.ParseRouteText(QStringLiteral("EDDF TAU ROKEM EDDM"), plan));
    QCOMPARE(Described(plan.waypoints), (QStringList{"EDDF 1 E", "TAU 2 E", "ROKEM 8 E", "EDDM 1 E"}));
    // The navaid file is read only once, however many lookups need it.
    QCOMPARE(navdata.NavaidLoads(), 1);
}

// QTEST_GUILESS_MAIN runs the slots under a QCoreApplication with no widgets; the moc include
// builds the Q_OBJECT class declared in this file.
QTEST_GUILESS_MAIN(TestFlightplanWorker)
#include "tst_flightplanworker.moc"

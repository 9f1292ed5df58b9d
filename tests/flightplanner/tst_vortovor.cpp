/*
 * Tests how FlightplanWorker::BuildRoute builds VOR-to-VOR routes from in-memory navdata behind
 * fake planner services. Each test sets up a plan, a MemoryNavdata and a worker, then calls
 * BuildRoute with a route type. It checks the resulting waypoint idents, leg courses, station
 * altitudes, navaid load count or logged line. searchLimits swaps in flat distance and course
 * functions through SetRouteMeasures, so candidates can sit exactly on a limit. The other tests
 * use the sample airports and VOR grid. The worker reads navdata through services.navdata, so each
 * test sets or swaps that pointer before BuildRoute.
 */
#include <QtTest>

#include <cmath>

#include "flightplanner/flightplanworker.h"
#include "support/fakeplannerservices.h"
#include "support/memorynavdata.h"

using testsupport::FakePlannerServices;
using testsupport::Idents;
using testsupport::MakeAirport;
using testsupport::MakeFix;
using testsupport::MakeNavaid;
using testsupport::MemoryNavdata;
using testsupport::PlannerSampleRig;

namespace {

// Flat measures, so that a candidate can lie exactly on a search limit (the great circle's steps
// near 10 NM are far coarser than a double's): a point's latitude is read as nautical miles north
// and its longitude as nautical miles east. Courses listed as "FROM>TO" win over the flat ones.
struct FlatMeasures
{
    // Straight-line distance on the flat plane; e.g. from (0,0) to latitude 100, longitude 30
    // gives hypot(30, 100) ≈ 104.4 NM.
    double Distance(const QStation& from, const QStation& to) const
    {
        return std::hypot(to.lon - from.lon, to.lat - from.lat);
    }

    // Returns the listed course for the "FROM>TO" key if there is one, otherwise the flat bearing
    // measured clockwise from north.
    double Course(const QStation& from, const QStation& to) const
    {
        const auto listed = courses.constFind(from.ident + QLatin1Char('>') + to.ident);
        if (listed != courses.constEnd()) {
            return listed.value();
        }
        // atan2 takes the east offset first, so due north gives 0 and due east 90; a point 100 NM
        // north and 100 NM west gives -45.
        const double degrees = std::atan2(to.lon - from.lon, to.lat - from.lat) * 180.0 / M_PI;
        // Folds negative bearings into 0..360, so the -45 above becomes 315.
        return degrees < 0 ? degrees + 360.0 : degrees;
    }

    // Keyed by "FROM>TO" idents and filled from the courses column; searchLimits uses it to set
    // the course from a candidate to the destination, which drives the turn-limit rows.
    QHash<QString, double> courses;
};

// A plan from the sample's airports, with a point from an earlier route text.
QFlightplan SamplePlan(const QString& departure, const QString& destination, int cruise, MemoryNavdata& navdata)
{
    // FindAirport's result is not checked, so callers rely on navdata holding both idents.
    QFlightplan plan;
    navdata.FindAirport(departure, plan.departure);
    navdata.FindAirport(destination, plan.destination);
    plan.cruisingAltitude = cruise;
    // ABGAS plays a point left from an earlier route; tests check whether a build drops it or
    // keeps it.
    plan.waypoints = {QWaypoint(plan.departure), MakeFix(QStringLiteral("ABGAS"), 49.75, 6.2),
                      QWaypoint(plan.destination)};
    return plan;
}

// VORs given as "IDENT LAT LON", and enough NDBs (never candidates) at ndbLatitude that nothing is
// loaded.
void AddVors(MemoryNavdata& navdata, const QStringList& vors, double ndbLatitude)
{
    // Each entry is split on single spaces into ident, latitude and longitude.
    for (const QString& vor : vors) {
        const QStringList fields = vor.split(QLatin1Char(' '));
        navdata.AddNavaid(MakeNavaid(fields[0], fields[1].toDouble(), fields[2].toDouble(), WaypointKind::Vor));
    }
    // Ten NDBs named NDB0..NDB9 at longitudes 20..29, so navdata holds at least ten navaids even
    // when no VOR is given.
    for (int i = 0; i < 10; ++i) {
        navdata.AddNavaid(MakeNavaid(QStringLiteral("NDB%1").arg(i), ndbLatitude, 20 + i, WaypointKind::Ndb));
    }
}

} // namespace

// Qt test class; each slot with a _data partner runs once per row of that table.
class TestVorToVor : public QObject
{
    Q_OBJECT

private slots:
    void searchLimits_data();
    void searchLimits();
    void routeOnTheGrid();
    void closeAirportsGiveTwoPoints();
    void directRouteIsSaid_data();
    void directRouteIsSaid();
    void stationAltitude_data();
    void stationAltitude();
    void departureIdentNeverChosen();
    void navaidsToLoad_data();
    void navaidsToLoad();
    void otherRouteTypes_data();
    void otherRouteTypes();
    void withoutSource();
};

void TestVorToVor::searchLimits_data()
{
    // Destination as (north, east) NM from the departure at the origin; x becomes latitude and y
    // longitude when the airport is made.
    QTest::addColumn<QPointF>("destination");
    // "IDENT north east", in list order; all VORs.
    QTest::addColumn<QStringList>("candidates");
    // "FROM>TO degrees".
    QTest::addColumn<QStringList>("courses");
    // Expected waypoint idents after the build, the departure and destination included.
    QTest::addColumn<QStringList>("route");

    // Destination 500 NM due north, so every candidate on the north line has a course of 0 to it
    // and only the distance limits decide.
    const QPointF far(500, 0);
    const QStringList direct{"DEP", "DST"};
    const QStringList one{"DEP", "V1", "DST"};
    const QStringList two{"DEP", "V1", "V2", "DST"};

    // First leg from the departure: 10.0 NM counts and 200.0 NM does not, so the window is 10 <= d
    // < 200.
    QTest::newRow("10.0 NM: inside the first window") << far << QStringList{"V1 10 0"} << QStringList() << one;
    QTest::newRow("under 10.0 NM: outside") << far << QStringList{"V1 9.99 0"} << QStringList() << direct;
    QTest::newRow("200.0 NM: outside the first window") << far << QStringList{"V1 200 0"} << QStringList() << direct;
    QTest::newRow("under 200.0 NM: inside") << far << QStringList{"V1 199.99 0"} << QStringList() << one;
    // At 1000 NM north, V2 stays far over 100 NM from the destination, so the later-leg limits
    // measured from V1 are tested alone.
    const QPointF farther(1000, 0);
    // V2 at 150 is 50 NM past V1 and taken; 149.99 gives 49.99 and is refused, 400 gives 300 and
    // is refused, 399.99 gives 299.99 and is taken, so later legs use 50 <= d < 300.
    QTest::newRow("then 50.0 NM: inside") << farther << QStringList{"V1 100 0", "V2 150 0"} << QStringList() << two;
    QTest::newRow("then under 50.0 NM: outside")
        << farther << QStringList{"V1 100 0", "V2 149.99 0"} << QStringList() << one;
    QTest::newRow("then 300.0 NM: outside") << farther << QStringList{"V1 100 0", "V2 400 0"} << QStringList() << one;
    QTest::newRow("then under 300.0 NM: inside")
        << farther << QStringList{"V1 100 0", "V2 399.99 0"} << QStringList() << two;
    // The course V1>DST is overridden while the leg to V1 runs at 0, so 60 and 300 are turns of
    // exactly 60 degrees and pass, while 60.5 and 299.5 exceed the limit and leave the route
    // direct.
    QTest::newRow("turn of +60.0 degrees") << far << QStringList{"V1 100 0"} << QStringList{"V1>DST 60"} << one;
    QTest::newRow("turn of -60.0 degrees") << far << QStringList{"V1 100 0"} << QStringList{"V1>DST 300"} << one;
    QTest::newRow("turn of +60.5 degrees") << far << QStringList{"V1 100 0"} << QStringList{"V1>DST 60.5"} << direct;
    QTest::newRow("turn of -60.5 degrees") << far << QStringList{"V1 100 0"} << QStringList{"V1>DST 299.5"} << direct;
    // A taken A ends the search at once (it lies within 100 NM of the destination); B only
    // counts when A is refused.
    QTest::newRow("rest of exactly 20.0 NM: refused")
        << QPointF(210, 0) << QStringList{"A 190 0", "B 100 0"} << QStringList() << QStringList{"DEP", "B", "DST"};
    // In the row above, A is exactly 20 NM short of the destination and is refused; B at 100 is
    // taken, and from B, A is 90 NM on but still 20 short, so it stays out. Here A is 20.5 short
    // and is taken, and because it lies within 100 NM of the destination the route stays direct.
    QTest::newRow("rest of 20.5 NM: taken")
        << QPointF(210, 0) << QStringList{"A 189.5 0", "B 100 0"} << QStringList() << direct;
    // Both candidates are hypot(100, 30) ≈ 104.4 NM from the departure; the tie keeps whichever
    // comes first in the list, as the swapped row shows.
    QTest::newRow("equal distance: the first stays") << QPointF(1000, 100) << QStringList{"A 100 -30", "B 100 30"}
                                                     << QStringList() << QStringList{"DEP", "A", "DST"};
    QTest::newRow("equal distance, the other order") << QPointF(1000, 100) << QStringList{"B 100 30", "A 100 -30"}
                                                     << QStringList() << QStringList{"DEP", "B", "DST"};
    // A (hypot(150, 20) ≈ 151.3 NM) comes first, but B at 100 NM replaces it; from B, A is
    // hypot(50, 20) ≈ 53.9 NM on, so it follows as the second station.
    QTest::newRow("a nearer candidate with a lower score replaces the choice")
        << QPointF(1000, 0) << QStringList{"A 150 20", "B 100 0"} << QStringList()
        << QStringList{"DEP", "B", "A", "DST"};
    // A VOR named DEP at 100 is refused for its ident, V1 at 150 is taken, and the second V1, 150
    // NM further on and in range, is refused because V1 is already in the route.
    QTest::newRow("idents already in the route, the departure's included")
        << farther << QStringList{"DEP 100 0", "V1 150 0", "V1 300 0"} << QStringList() << one;
    QStringList chain;
    QStringList chainRoute{"DEP"};
    for (int i = 1; i <= 15; ++i) {
        // Pads the number to two digits (V01..V15) and puts station i at 190*i NM north, so every
        // leg is 190 NM, inside both windows.
        chain << QStringLiteral("V%1 %2 0").arg(i, 2, 10, QLatin1Char('0')).arg(190 * i);
        if (i <= 10) {
            chainRoute << QStringLiteral("V%1").arg(i, 2, 10, QLatin1Char('0'));
        }
    }
    // Fifteen stations pass every range, turn and rest limit (V15 at 2850 still lies 150 NM from
    // the destination at 3000), yet only V01..V10 are expected, so the cut comes from the score
    // limit alone.
    chainRoute << QStringLiteral("DST");
    // The distances from the departure add up until no score stays under 10000.
    QTest::newRow("the score limit ends a long search") << QPointF(3000, 0) << chain << QStringList() << chainRoute;
}

void TestVorToVor::searchLimits()
{
    QFETCH(QPointF, destination);
    QFETCH(QStringList, candidates);
    QFETCH(QStringList, courses);
    QFETCH(QStringList, route);

    FakePlannerServices services;
    MemoryNavdata navdata;
    services.navdata = &navdata;
    // The ten NDBs keep the navaid count at ten or more, which is why the load count checked at
    // the end stays 0.
    AddVors(navdata, candidates, 0.0);
    FlatMeasures measures;
    for (const QString& course : courses) {
        const QStringList fields = course.split(QLatin1Char(' '));
        // Key "FROM>TO", value the course in degrees.
        measures.courses.insert(fields[0], fields[1].toDouble());
    }
    FlightplanWorker worker(&services, nullptr);
    // Both lambdas capture measures by reference, so measures must stay alive for as long as the
    // worker builds with them.
    worker.SetRouteMeasures([&measures](const QStation& a, const QStation& b) { return measures.Distance(a, b); },
                            [&measures](const QStation& a, const QStation& b) { return measures.Course(a, b); });

    QFlightplan plan;
    plan.departure = MakeAirport(QStringLiteral("DEP"), 0, 0, 0);
    // x is north (latitude) and y is east (longitude) in the flat measures.
    plan.destination = MakeAirport(QStringLiteral("DST"), destination.x(), destination.y(), 0);
    plan.cruisingAltitude = 9000;
    QVERIFY(worker.BuildRoute(FlightplanWorker::RouteVorToVor, plan));
    QCOMPARE(Idents(plan.waypoints), route);
    QCOMPARE(navdata.NavaidLoads(), 0);
}

void TestVorToVor::routeOnTheGrid()
{
    PlannerSampleRig rig;
    MemoryNavdata& navdata = rig.navdata;
    FlightplanWorker& worker = rig.worker;
    // Sample data from EDDF to EGLL at 12000 ft, with ABGAS as the old middle point.
    QFlightplan plan = SamplePlan(QStringLiteral("EDDF"), QStringLiteral("EGLL"), 12000, navdata);

    QVERIFY(worker.BuildRoute(FlightplanWorker::RouteVorToVor, plan));
    const QVector<QWaypoint>& route = plan.waypoints;
    // Fixed result for the sample grid: ABGAS is replaced by three grid VORs.
    QCOMPARE(Idents(route), (QStringList{"EDDF", "G0412", "G0410", "G0508", "EGLL"}));
    QCOMPARE(route.first().type, WaypointKind::Airport);
    QCOMPARE(route.last().type, WaypointKind::Airport);
    // The airports keep their own elevations, while intermediate stations take the cruise
    // altitude.
    QCOMPARE(route.first().elevation, 364);
    QCOMPARE(route.last().elevation, 83);
    // The departure has no inbound leg, so its course is 0; every later point holds the course
    // from the point before it.
    QCOMPARE(route.first().legCourse, 0.0f);
    for (int i = 1; i < route.size(); ++i) {
        const QWaypoint& point = route.at(i);
        QCOMPARE(point.legCourse, float(route.at(i - 1).CourseTo(point)));
        if (i + 1 < route.size()) {
            QVERIFY2(point.type == WaypointKind::Vor || point.type == WaypointKind::VorDme, qPrintable(point.ident));
            QCOMPARE(point.elevation, 12000);
            const double leg = route.at(i - 1).DistanceTo(point);
            // The first leg must fall in 10..200 NM and later legs in 50..300 NM, the same windows
            // that searchLimits probes with flat measures.
            QVERIFY2(leg >= (i == 1 ? 10.0 : 50.0) && leg < (i == 1 ? 200.0 : 300.0), qPrintable(point.ident));
            // No kept station lies within 100 NM of the destination; such a station ends the
            // search instead of joining the route.
            QVERIFY(point.DistanceTo(route.last()) >= 100.0);
        }
    }
    QCOMPARE(plan.departure.ident, QStringLiteral("EDDF"));
    QCOMPARE(plan.cruisingAltitude, 12000);
}

void TestVorToVor::closeAirportsGiveTwoPoints()
{
    PlannerSampleRig rig;
    MemoryNavdata& navdata = rig.navdata;
    FlightplanWorker& worker = rig.worker;
    QFlightplan plan = SamplePlan(QStringLiteral("EDDF"), QStringLiteral("EDFH"), 8000, navdata);
    // Guards the premise that the airports lie under 100 NM apart, which leaves only the two
    // airports in the route.
    QVERIFY(plan.departure.DistanceTo(plan.destination) < 100.0);

    QVERIFY(worker.BuildRoute(FlightplanWorker::RouteVorToVor, plan));
    QCOMPARE(Idents(plan.waypoints), (QStringList{"EDDF", "EDFH"}));
    // The single leg still gets its course, from departure to destination.
    QCOMPARE(plan.waypoints.last().legCourse, float(plan.departure.CourseTo(plan.destination)));
}

void TestVorToVor::directRouteIsSaid_data()
{
    QTest::addColumn<double>("destinationLon");
    QTest::addColumn<QStringList>("vors");
    QTest::addColumn<QStringList>("route");
    QTest::addColumn<QString>("line");

    // From 50 N 8 E east along the parallel; "IDENT lat lon".
    const QString said = QStringLiteral("2 (Flightplanworker) - VOR to VOR took no station between DEP and DST: the "
                                        "route is direct, as %1");
    // One degree of longitude at 50 N is about 38.6 NM, so ALO at 9 E lies about 39 NM from each
    // airport; it is taken first, and because it lies within 100 NM of the destination the search
    // ends.
    QTest::newRow("the only VOR on the way within 100 NM of the destination")
        << 10.0 << QStringList{"ALO 50.0 9.0", "OFF 51.0 9.0"} << QStringList{"DEP", "DST"}
        << said.arg("ALO, the station the search took first, lies within 100 NM of the destination, where the "
                    "search ends. VORs along the way: ALO");
    // NEAR at 8.1 E is about 3.9 NM from the departure, under the 10 NM floor, yet it is still
    // named as a VOR along the way, while OFF a degree north is not.
    QTest::newRow("the only VOR on the way within 10 NM of the departure")
        << 10.0 << QStringList{"NEAR 50.0 8.1", "OFF 51.0 9.0"} << QStringList{"DEP", "DST"}
        << said.arg("no VOR lies 10 to 200 NM from the departure within 60 degrees of the way on and more than 20 "
                    "NM before the destination. VORs along the way: NEAR");
    // With only OFF, the line gives the reason but lists no VORs.
    QTest::newRow("no VOR anywhere near")
        << 10.0 << QStringList{"OFF 52.0 9.0"} << QStringList{"DEP", "DST"}
        << said.arg("no VOR lies 10 to 200 NM from the departure within 60 degrees of the way on and more than 20 "
                    "NM before the destination");
    // With the destination at 18 E, MID at 13 E lies about 193 NM from each airport: inside the
    // first window and beyond 100 NM of the destination, so it is taken and nothing is logged.
    QTest::newRow("a VOR taken: nothing to say")
        << 18.0 << QStringList{"MID 50.0 13.0"} << QStringList{"DEP", "MID", "DST"} << QString();
}

// A VOR-to-VOR route that takes no station says so, why, and which VORs lie along the way.
void TestVorToVor::directRouteIsSaid()
{
    QFETCH(double, destinationLon);
    QFETCH(QStringList, vors);
    QFETCH(QStringList, route);
    QFETCH(QString, line);

    FakePlannerServices services;
    MemoryNavdata navdata;
    services.navdata = &navdata;
    // The NDBs sit at latitude -40, far from the line between the airports.
    AddVors(navdata, vors, -40.0);
    FlightplanWorker worker(&services, nullptr);
    // Records every sigDebugString; LogLines turns the recorded signals into text lines for the
    // comparison.
    QSignalSpy log(&worker, &FlightplanWorker::sigDebugString);
    QFlightplan plan;
    plan.departure = MakeAirport(QStringLiteral("DEP"), 50.0, 8.0, 0);
    plan.destination = MakeAirport(QStringLiteral("DST"), 50.0, destinationLon, 0);
    plan.cruisingAltitude = 9000;

    QVERIFY(worker.BuildRoute(FlightplanWorker::RouteVorToVor, plan));
    QCOMPARE(Idents(plan.waypoints), route);
    // An empty expected line means no signal at all, not one empty line.
    QCOMPARE(testsupport::LogLines(log), line.isEmpty() ? QStringList() : QStringList{line});
}

void TestVorToVor::stationAltitude_data()
{
    QTest::addColumn<int>("cruise");
    QTest::addColumn<int>("stationElevation");
    QTest::addColumn<int>("altitude");

    // With cruise 0, stations get 5000 whatever their elevation; with a cruise set, a station at
    // elevation 0 gets the cruise and a station with an elevation gets that elevation.
    QTest::newRow("cruise 0") << 0 << 0 << 5000;
    QTest::newRow("cruise 0, station with an elevation") << 0 << 1500 << 5000;
    QTest::newRow("cruise set") << 12000 << 0 << 12000;
    QTest::newRow("cruise set, station with an elevation") << 12000 << 1500 << 1500;
}

void TestVorToVor::stationAltitude()
{
    QFETCH(int, cruise);
    QFETCH(int, stationElevation);
    QFETCH(int, altitude);

    FakePlannerServices services;
    MemoryNavdata navdata;
    navdata.AddAirport(MakeAirport(QStringLiteral("EDDF"), 50.033333, 8.570556, 364, {"07C"}));
    navdata.AddAirport(MakeAirport(QStringLiteral("EGLL"), 51.4775, -0.461389, 83, {"09L"}));
    // Every grid station carries the row's elevation, so each candidate the worker sees has it.
    for (const QWaypoint& navaid : testsupport::VorGrid(46, -4, 11, 19, stationElevation)) {
        navdata.AddNavaid(navaid);
    }
    services.navdata = &navdata;
    FlightplanWorker worker(&services, nullptr);
    QFlightplan plan = SamplePlan(QStringLiteral("EDDF"), QStringLiteral("EGLL"), cruise, navdata);

    QVERIFY(worker.BuildRoute(FlightplanWorker::RouteVorToVor, plan));
    QVERIFY(plan.waypoints.size() > 2);
    // Only the stations between the airports are checked; the airports keep their own elevations.
    for (int i = 1; i + 1 < plan.waypoints.size(); ++i) {
        QCOMPARE(plan.waypoints.at(i).elevation, altitude);
    }
    // The plan's cruise altitude is left as given, even when it is 0.
    QCOMPARE(plan.cruisingAltitude, cruise);
}

void TestVorToVor::departureIdentNeverChosen()
{
    PlannerSampleRig rig;
    FakePlannerServices& services = rig.services;
    MemoryNavdata& navdata = rig.navdata;
    FlightplanWorker& worker = rig.worker;
    QFlightplan plan = SamplePlan(QStringLiteral("EDDF"), QStringLiteral("EGLL"), 12000, navdata);
    QVERIFY(worker.BuildRoute(FlightplanWorker::RouteVorToVor, plan));
    // The first station chosen from the unchanged sample.
    const QWaypoint first = plan.waypoints.at(1);

    // The same stations behind a twin of the first choice under the departure's ident: at the
    // same place and first in the list, only its ident keeps it out.
    MemoryNavdata renamed;
    // A copy of that station under the departure's ident, with its elevation set to 0.
    QWaypoint twin = first;
    twin.ident = QStringLiteral("EDDF");
    twin.elevation = 0;
    // Added before the sample, so it stands first in navdata at the same place and the tie rule
    // alone would choose it.
    renamed.AddNavaid(twin);
    testsupport::FillPlannerSample(renamed);
    // The worker reads navaids through services, so the pointer is swapped before building, and
    // the plan is rebuilt from renamed as well.
    services.navdata = &renamed;
    plan = SamplePlan(QStringLiteral("EDDF"), QStringLiteral("EGLL"), 12000, renamed);
    QVERIFY(worker.BuildRoute(FlightplanWorker::RouteVorToVor, plan));
    const QStringList idents = Idents(plan.waypoints);
    // EDDF appears only as the departure, the original first station is still chosen, and no ident
    // repeats.
    QCOMPARE(idents.count(QStringLiteral("EDDF")), 1);
    QCOMPARE(idents.at(1), first.ident);
    QCOMPARE(QSet<QString>(idents.begin(), idents.end()).size(), idents.size());
}

void TestVorToVor::navaidsToLoad_data()
{
    QTest::addColumn<int>("inMemory");
    QTest::addColumn<bool>("file");
    QTest::addColumn<bool>("result");
    QTest::addColumn<int>("loads");

    // With fewer than 10 navaids held, the worker loads once; if that brings nothing, BuildRoute
    // returns false although 9 are held. With 10 held, nothing is loaded.
    QTest::newRow("9 held, none to load") << 9 << false << false << 1;
    QTest::newRow("9 held, more in the file") << 9 << true << true << 1;
    QTest::newRow("none held, the file") << 0 << true << true << 1;
    QTest::newRow("10 held: nothing loaded") << 10 << false << true << 0;
}

void TestVorToVor::navaidsToLoad()
{
    QFETCH(int, inMemory);
    QFETCH(bool, file);
    QFETCH(bool, result);
    QFETCH(int, loads);

    FakePlannerServices services;
    MemoryNavdata navdata;
    navdata.AddAirport(MakeAirport(QStringLiteral("EDDF"), 50.033333, 8.570556, 364, {"07C"}));
    navdata.AddAirport(MakeAirport(QStringLiteral("EGLL"), 51.4775, -0.461389, 83, {"09L"}));
    // The grid must hold at least ten stations for the loop below.
    const QVector<QWaypoint> grid = testsupport::VorGrid(46, -4, 11, 19);
    for (int i = 0; i < inMemory; ++i) {
        navdata.AddNavaid(grid.at(i));
    }
    if (file) {
        // The whole grid goes into the file, so a load brings every grid station.
        navdata.SetNavaidFile(grid);
    }
    services.navdata = &navdata;
    FlightplanWorker worker(&services, nullptr);
    QFlightplan plan = SamplePlan(QStringLiteral("EDDF"), QStringLiteral("EGLL"), 12000, navdata);
    const QStringList before = Idents(plan.waypoints);

    QCOMPARE(worker.BuildRoute(FlightplanWorker::RouteVorToVor, plan), result);
    QCOMPARE(navdata.NavaidLoads(), loads);
    // A failed build leaves the old route, ABGAS included; a successful one keeps the airports and
    // drops ABGAS.
    if (!result) {
        QCOMPARE(Idents(plan.waypoints), before);
    } else {
        QCOMPARE(plan.waypoints.first().ident, QStringLiteral("EDDF"));
        QCOMPARE(plan.waypoints.last().ident, QStringLiteral("EGLL"));
        QVERIFY(!Idents(plan.waypoints).contains(QStringLiteral("ABGAS")));
    }
}

void TestVorToVor::otherRouteTypes_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("result");

    // Direct GPS returns true, while Airways, 7 and -1 return false; the test body checks that
    // each of them leaves EDDF, ABGAS, EGLL as they were.
    QTest::newRow("Direct GPS") << int(FlightplanWorker::RouteDirectGps) << true;
    QTest::newRow("Airways") << int(FlightplanWorker::RouteAirways) << false;
    QTest::newRow("unknown") << 7 << false;
    QTest::newRow("negative") << -1 << false;
}

void TestVorToVor::otherRouteTypes()
{
    QFETCH(int, type);
    QFETCH(bool, result);

    PlannerSampleRig rig;
    MemoryNavdata& navdata = rig.navdata;
    FlightplanWorker& worker = rig.worker;
    QFlightplan plan = SamplePlan(QStringLiteral("EDDF"), QStringLiteral("EGLL"), 12000, navdata);
    // The type goes in as a plain int, so out-of-range values reach BuildRoute unchanged.
    QCOMPARE(worker.BuildRoute(type, plan), result);
    QCOMPARE(Idents(plan.waypoints), (QStringList{"EDDF", "ABGAS", "EGLL"}));
}

void TestVorToVor::withoutSource()
{
    // services.navdata is left as the fake constructs it and is never set here.
    FakePlannerServices services;
    FlightplanWorker worker(&services, nullptr);
    QFlightplan plan;
    plan.waypoints = {MakeFix(QStringLiteral("ABGAS"), 49.75, 6.2)};
    // VOR to VOR fails and keeps the single fix, while Direct GPS still succeeds on the same plan.
    QVERIFY(!worker.BuildRoute(FlightplanWorker::RouteVorToVor, plan));
    QCOMPARE(Idents(plan.waypoints), QStringList{"ABGAS"});
    QVERIFY(worker.BuildRoute(FlightplanWorker::RouteDirectGps, plan));
}

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestVorToVor)
#include "tst_vortovor.moc"

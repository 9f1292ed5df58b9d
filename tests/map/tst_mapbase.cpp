/*
 * Checks that the scene-placed copies of map data keep what the map draws and drop the rest.
 * AirportXY and WaypointXY are each built from a filled source record and are expected to take
 * over identity, position and elevation, while their scene coordinates start at 0,0. A copy must
 * keep coordinates set later. A default MapTrack and its Point are expected to start empty and at
 * 0,0.
 */
#include <QtTest>

#include "map/mapbase.h"

class TestMapBase : public QObject
{
    Q_OBJECT

private slots:
    void airportWithSceneCoordinates();
    void waypointWithSceneCoordinates();
    void trackTheMapTakes();
};

void TestMapBase::airportWithSceneCoordinates()
{
    QAirport airport(QStringLiteral("Frankfurt Main"), QStringLiteral("EDDF"), QStringLiteral("ED"), 50.03, 8.57, 364,
                     13123);
    airport.AddRunway(QRunway(QStringLiteral("07C"), 70, 13123, 50.03, 8.53, 1, QStringLiteral("111.35"), 364));
    airport.AddRunway(QRunway(QStringLiteral("25C"), 250, 13123, 50.04, 8.59, 1, QStringLiteral("111.55"), 364));
    airport.procedures.append(QProcedure(QStringLiteral("SID,TOBAK1,25C\nTF,TOBAK,50.1,8.2")));
    airport.metarText = QStringLiteral("EDDF 121220Z 25010KT CAVOK 12/05 Q1015");
    airport.auxValue = 7;

    // The constructor takes the airport's identity, position, elevation, longest runway and runway
    // list, and leaves the scene coordinates for the map to set.
    AirportXY placed(airport);
    QCOMPARE(placed.lat, 50.03);
    QCOMPARE(placed.lon, 8.57);
    QCOMPARE(placed.name, airport.name);
    QCOMPARE(placed.ident, airport.ident);
    QCOMPARE(placed.region, airport.region);
    QCOMPARE(placed.elevation, 364);
    QCOMPARE(int(placed.longestRunway), 13123);
    // Runways come over in the order they were added, so index 1 is the second one, 25C.
    QCOMPARE(placed.runways.size(), 2);
    QCOMPARE(placed.runways.at(1).designator, QStringLiteral("25C"));
    // What only the planner or the tooltips fill starts empty.
    QVERIFY(placed.procedures.isEmpty());
    QVERIFY(placed.metarText.isEmpty());
    QCOMPARE(placed.auxValue, 0);
    QCOMPARE(placed.x, 0);
    QCOMPARE(placed.y, 0);

    // Scene coordinates set after construction must survive a plain copy, along with the runway
    // list.
    placed.x = 22800;
    placed.y = 15000;
    const AirportXY copy = placed;
    QCOMPARE(copy.x, 22800);
    QCOMPARE(copy.y, 15000);
    QCOMPARE(copy.runways.size(), 2);
}

void TestMapBase::waypointWithSceneCoordinates()
{
    QWaypoint navaid(WaypointKind::VorDme, QStringLiteral("Frankfurt"), QStringLiteral("FFM"), QStringLiteral("ED"),
                     50.05, 8.64, 400, QStringLiteral("114.20"));
    navaid.windSpeed = 35;
    navaid.tas = 420;
    navaid.remarks = QStringLiteral("check");

    // The navaid's frequency is passed to its constructor, yet the placed copy is expected to
    // leave it empty, like the wind, TAS and remarks set above.
    const WaypointXY placed(navaid);
    QCOMPARE(placed.type, WaypointKind::VorDme);
    QCOMPARE(placed.name, navaid.name);
    QCOMPARE(placed.ident, navaid.ident);
    QCOMPARE(placed.region, navaid.region);
    QCOMPARE(placed.lat, 50.05);
    QCOMPARE(placed.lon, 8.64);
    QCOMPARE(placed.elevation, 400);
    // The rest keeps a new waypoint's values.
    QVERIFY(placed.frequency.isEmpty());
    QCOMPARE(int(placed.windSpeed), 0);
    // A new waypoint's TAS is -1, not 0, which is why this check differs from the wind speed's.
    QCOMPARE(placed.tas, -1);
    QVERIFY(placed.remarks.isEmpty());
    QCOMPARE(placed.x, 0);
    QCOMPARE(placed.y, 0);
}

void TestMapBase::trackTheMapTakes()
{
    const MapTrack track;
    QVERIFY(track.from.isEmpty() && track.to.isEmpty());
    QVERIFY(track.points.isEmpty());

    const MapTrack::Point sample;
    QCOMPARE(sample.lat, 0.0);
    QCOMPARE(sample.lon, 0.0);
}

QTEST_GUILESS_MAIN(TestMapBase)
#include "tst_mapbase.moc"

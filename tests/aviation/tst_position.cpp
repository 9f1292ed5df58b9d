/*
 * Qt Test cases for the Position great-circle helpers and the unit and angle functions next to
 * them: distance, bearing, moving a point, intermediate points, angle difference, metre to
 * hundredth-mile conversion, degree normalisation, and the precision at which Wind stores its
 * values. Each data-driven slot gets its rows from its _data function. Where an instance method
 * and a static form both exist, the body checks that they give exactly the same value. Tolerances
 * are set per row or per check, because the formulas work in floating point.
 */
#include <QtTest>

#include <cmath>

#include "aviation/position.h"
#include "aviation/units.h"
#include "aviation/wind.h"

using aviation::Position;
using aviation::units::kKmPerNm;

class TestPosition : public QObject
{
    Q_OBJECT

private slots:
    void distance_data();
    void distance();
    void getDistanceNoPosition_data();
    void getDistanceNoPosition();
    void bearing_data();
    void bearing();
    void move_data();
    void move();
    void intermediate_data();
    void intermediate();
    void angleDifference_data();
    void angleDifference();
    void metersToHundredthMiles_data();
    void metersToHundredthMiles();
    void normalizeDegrees_data();
    void normalizeDegrees();
    void windDefaultsAndNarrowing();
};

void TestPosition::distance_data()
{
    QTest::addColumn<double>("lat1");
    QTest::addColumn<double>("lon1");
    QTest::addColumn<double>("lat2");
    QTest::addColumn<double>("lon2");
    QTest::addColumn<double>("expectedNm");
    QTest::addColumn<double>("tolerance");

    // Identical points must give exactly 0, with zero tolerance.
    QTest::newRow("same point") << 47.5 << 8.5 << 47.5 << 8.5 << 0.0 << 0.0;
    // One degree on the equator is 6378.137 km × π/180 = 111.32 km, about 60.1 nm.
    QTest::newRow("one degree of arc") << 0.0 << 0.0 << 0.0 << 1.0 << 60.1 << 0.05;
    // A real route between two airports needs to be correct only to within 5 nm.
    QTest::newRow("EDDF to EGLL") << 50.0333 << 8.5706 << 51.4775 << -0.4614 << 353.0 << 5.0;
    // acos of a value a hair below -1 would be NaN: antipodes must still give half the circumference.
    QTest::newRow("antipodes") << 45.0 << 10.0 << -45.0 << -170.0 << M_PI * 6378.137 / kKmPerNm << 0.01;
    // Pole to pole must give the same half circumference as the antipodes row.
    QTest::newRow("pole to pole") << 90.0 << 0.0 << -90.0 << 0.0 << M_PI * 6378.137 / kKmPerNm << 0.01;
}

void TestPosition::distance()
{
    QFETCH(double, lat1);
    QFETCH(double, lon1);
    QFETCH(double, lat2);
    QFETCH(double, lon2);
    QFETCH(double, expectedNm);
    QFETCH(double, tolerance);

    // The two forms must agree exactly, and neither may be NaN.
    const double viaPositions = Position(lat1, lon1).DistanceTo(Position(lat2, lon2));
    const double viaDoubles = Position::Distance(lat1, lon1, lat2, lon2);
    QVERIFY(!std::isnan(viaPositions));
    QVERIFY2(std::fabs(viaPositions - expectedNm) <= tolerance, qPrintable(QString::number(viaPositions)));
    QCOMPARE(viaDoubles, viaPositions);
}

void TestPosition::getDistanceNoPosition_data()
{
    QTest::addColumn<double>("fromLat");
    QTest::addColumn<double>("fromLon");
    QTest::addColumn<double>("toLat");
    QTest::addColumn<double>("toLon");
    QTest::addColumn<int>("unit");
    QTest::addColumn<double>("expected");

    // A position at 0,0 counts as no position: distances from it come back as 99999 in either
    // unit.
    QTest::newRow("from origin nm") << 0.0 << 0.0 << 10.0 << 10.0 << 0 << 99999.0;
    QTest::newRow("from origin km") << 0.0 << 0.0 << 10.0 << 10.0 << 1 << 99999.0;
    QTest::newRow("origin to origin") << 0.0 << 0.0 << 0.0 << 0.0 << 1 << 99999.0;
    // A point other than 0,0 compared with itself gives 0.
    QTest::newRow("same point") << 10.0 << 10.0 << 10.0 << 10.0 << 1 << 0.0;
    // Going to 0,0 from elsewhere is computed normally, and unit 1 multiplies the nautical miles
    // by kKmPerNm.
    QTest::newRow("to origin nm") << 0.0 << 1.0 << 0.0 << 0.0 << 0 << Position::Distance(0, 1, 0, 0);
    QTest::newRow("to origin km") << 0.0 << 1.0 << 0.0 << 0.0 << 1 << Position::Distance(0, 1, 0, 0) * kKmPerNm;
}

void TestPosition::getDistanceNoPosition()
{
    QFETCH(double, fromLat);
    QFETCH(double, fromLon);
    QFETCH(double, toLat);
    QFETCH(double, toLon);
    QFETCH(int, unit);
    QFETCH(double, expected);

    const Position from(fromLat, fromLon);
    // Both overloads must return the same value, with the unit passed as an unsigned char.
    QCOMPARE(from.GetDistance(Position(toLat, toLon), static_cast<unsigned char>(unit)), expected);
    QCOMPARE(from.GetDistance(toLat, toLon, static_cast<unsigned char>(unit)), expected);
}

void TestPosition::bearing_data()
{
    QTest::addColumn<double>("lat1");
    QTest::addColumn<double>("lon1");
    QTest::addColumn<double>("lat2");
    QTest::addColumn<double>("lon2");
    QTest::addColumn<double>("expected");

    // Bearings along the equator and along a meridian must come out within 1e-9 of the cardinal
    // values.
    QTest::newRow("east") << 0.0 << 0.0 << 0.0 << 1.0 << 90.0;
    QTest::newRow("west") << 0.0 << 1.0 << 0.0 << 0.0 << 270.0;
    QTest::newRow("north") << 0.0 << 0.0 << 1.0 << 0.0 << 0.0;
    QTest::newRow("south") << 1.0 << 0.0 << 0.0 << 0.0 << 180.0;
    // Identical points give 0 instead of an undefined direction.
    QTest::newRow("identical") << 12.0 << 34.0 << 12.0 << 34.0 << 0.0;
}

void TestPosition::bearing()
{
    QFETCH(double, lat1);
    QFETCH(double, lon1);
    QFETCH(double, lat2);
    QFETCH(double, lon2);
    QFETCH(double, expected);

    const double result = Position(lat1, lon1).BearingTo(Position(lat2, lon2));
    // The result must lie in [0, 360), so north is 0 and never 360.
    QVERIFY(result >= 0.0 && result < 360.0);
    QVERIFY2(std::fabs(result - expected) < 1e-9, qPrintable(QString::number(result)));
    QCOMPARE(Position::Bearing(lat1, lon1, lat2, lon2), result);
}

void TestPosition::move_data()
{
    QTest::addColumn<double>("lat");
    QTest::addColumn<double>("lon");
    QTest::addColumn<double>("bearing");
    QTest::addColumn<double>("distance");
    QTest::addColumn<double>("expectedLat");
    QTest::addColumn<double>("expectedLon");

    // 60 nm is 111.12 km, and one degree here spans 111.32 km, so the move is 0.99821 degrees.
    QTest::newRow("north 60 nm") << 0.0 << 0.0 << 0.0 << 60.0 << 0.99821 << 0.0;
    // The longitude is deliberately not wrapped into -180..180.
    QTest::newRow("across the date line") << 0.0 << 179.5 << 90.0 << 60.0 << 0.0 << 180.49821;
}

void TestPosition::move()
{
    QFETCH(double, lat);
    QFETCH(double, lon);
    QFETCH(double, bearing);
    QFETCH(double, distance);
    QFETCH(double, expectedLat);
    QFETCH(double, expectedLon);

    Position p(lat, lon);
    p.Move(bearing, distance);
    QVERIFY2(std::fabs(p.GetLatitude() - expectedLat) < 1e-4, qPrintable(QString::number(p.GetLatitude(), 'f', 6)));
    QVERIFY2(std::fabs(p.GetLongitude() - expectedLon) < 1e-4, qPrintable(QString::number(p.GetLongitude(), 'f', 6)));
}

void TestPosition::intermediate_data()
{
    QTest::addColumn<double>("lat1");
    QTest::addColumn<double>("lon1");
    QTest::addColumn<double>("lat2");
    QTest::addColumn<double>("lon2");
    QTest::addColumn<double>("fraction");
    QTest::addColumn<double>("expectedLat");
    QTest::addColumn<double>("expectedLon");

    // Points on the equator move along it, so half of 10 degrees is 5.
    QTest::newRow("half the equator's 10 degrees") << 0.0 << 0.0 << 0.0 << 10.0 << 0.5 << 0.0 << 5.0;
    QTest::newRow("a third up a meridian") << 0.0 << 20.0 << 90.0 << 20.0 << 1.0 / 3.0 << 30.0 << 20.0;
    QTest::newRow("start") << 49.0 << 2.5 << 38.8 << -9.1 << 0.0 << 49.0 << 2.5;
    QTest::newRow("end") << 49.0 << 2.5 << 38.8 << -9.1 << 1.0 << 38.8 << -9.1;
    // A quarter of the way from 170 E to 170 W takes the short way over the date line: 170 + 5 =
    // 175.
    QTest::newRow("across the date line") << 0.0 << 170.0 << 0.0 << -170.0 << 0.25 << 0.0 << 175.0;
    // A circle between two places at 60 N bulges north of the parallel: at its middle, between
    // 0 and 90 E, it crosses the 45 E meridian at atan(tan 60 / cos 45) = 67.79 N.
    QTest::newRow("great circle north of the parallel") << 60.0 << 0.0 << 60.0 << 90.0 << 0.5 << 67.792345 << 45.0;
    // Equal endpoints give that same point for any fraction.
    QTest::newRow("one place") << 50.0 << 8.0 << 50.0 << 8.0 << 0.5 << 50.0 << 8.0;
}

void TestPosition::intermediate()
{
    QFETCH(double, lat1);
    QFETCH(double, lon1);
    QFETCH(double, lat2);
    QFETCH(double, lon2);
    QFETCH(double, fraction);
    QFETCH(double, expectedLat);
    QFETCH(double, expectedLon);

    const Position from(lat1, lon1);
    const Position to(lat2, lon2);
    const Position at = Position::Intermediate(from, to, fraction);
    QVERIFY2(std::fabs(at.GetLatitude() - expectedLat) < 1e-6, qPrintable(QString::number(at.GetLatitude(), 'f', 7)));
    QVERIFY2(std::fabs(at.GetLongitude() - expectedLon) < 1e-6, qPrintable(QString::number(at.GetLongitude(), 'f', 7)));
    // The point divides the circle's length at the fraction.
    const double whole = Position::Distance(from, to);
    // Both parts of the circle are checked to within 1e-3 nm.
    QVERIFY(std::fabs(Position::Distance(from, at) - fraction * whole) < 1e-3);
    QVERIFY(std::fabs(Position::Distance(at, to) - (1.0 - fraction) * whole) < 1e-3);
}

void TestPosition::angleDifference_data()
{
    QTest::addColumn<double>("a");
    QTest::addColumn<double>("b");
    QTest::addColumn<double>("expected");

    // AngleDifference returns a − b brought into −180..180: 10 − 350 = −340, plus 360 gives 20.
    QTest::newRow("across north clockwise") << 10.0 << 350.0 << 20.0;
    QTest::newRow("across north counter") << 350.0 << 10.0 << -20.0;
    // Exactly 180 and −180 keep their sign instead of folding to one value.
    QTest::newRow("plus 180 kept") << 180.0 << 0.0 << 180.0;
    QTest::newRow("minus 180 kept") << 0.0 << 180.0 << -180.0;
    QTest::newRow("plain") << 100.0 << 40.0 << 60.0;
}

void TestPosition::angleDifference()
{
    QFETCH(double, a);
    QFETCH(double, b);
    QFETCH(double, expected);
    QCOMPARE(Position::AngleDifference(a, b), expected);
}

void TestPosition::metersToHundredthMiles_data()
{
    QTest::addColumn<int>("metres");
    QTest::addColumn<uint>("expected");

    QTest::newRow("zero") << 0 << 0u;
    // 1609 m is 99.98 hundredths and 9999 m is 621.3, and the expected values are 100 and 622, so
    // the result is rounded up.
    QTest::newRow("one mile") << 1609 << 100u;
    QTest::newRow("9999") << 9999 << 622u;
    // 2000000 m would be 124274 hundredths, which is held at 65535, the largest 16-bit value.
    QTest::newRow("capped") << 2000000 << 65535u;
}

void TestPosition::metersToHundredthMiles()
{
    QFETCH(int, metres);
    QFETCH(uint, expected);
    QCOMPARE(aviation::MetersToHundredthMiles(metres), expected);
}

void TestPosition::normalizeDegrees_data()
{
    QTest::addColumn<double>("angle");
    QTest::addColumn<double>("expected");

    // Negative angles wrap upward: −10 + 360 = 350.
    QTest::newRow("negative") << -10.0 << 350.0;
    QTest::newRow("full turn") << 360.0 << 0.0;
    QTest::newRow("two turns and five") << 725.0 << 5.0;
    QTest::newRow("in range") << 123.5 << 123.5;
    // Infinity must give 0, and the huge finite angle below must give exactly what std::fmod
    // gives, with neither case hanging.
    QTest::newRow("infinity does not hang") << qInf() << 0.0;
    QTest::newRow("huge does not hang") << 3.6e20 << std::fmod(3.6e20, 360.0);
}

void TestPosition::normalizeDegrees()
{
    QFETCH(double, angle);
    QFETCH(double, expected);
    QCOMPARE(aviation::NormalizeDegrees(angle), expected);
}

void TestPosition::windDefaultsAndNarrowing()
{
    // A default Wind is zero in direction, speed and gust.
    const aviation::weather::Wind calm;
    QCOMPARE(calm.GetDirection(), 0.0);
    QCOMPARE(calm.GetSpeed(), 0.0);
    QCOMPARE(calm.GetGust(), 0.0);

    // Speed and direction are stored as float, so 12.3 comes back as 12.3f widened to double, and
    // comparing against a plain 12.3 would fail. The gust of -1.0 passes through unchanged.
    aviation::weather::Wind wind(270.0, 12.3, -1.0, 0.0);
    QCOMPARE(wind.GetSpeed(), static_cast<double>(12.3f));
    QCOMPARE(wind.GetGust(), -1.0);
    wind.SetDirection(90.1);
    QCOMPARE(wind.GetDirection(), static_cast<double>(90.1f));
}

// QTEST_GUILESS_MAIN creates a core application object without any GUI before running the tests.
QTEST_GUILESS_MAIN(TestPosition)
#include "tst_position.moc"

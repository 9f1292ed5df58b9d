/*
 * Checks the plain navigation records: the defaults of QWaypoint, QFlightplan, QAirport and
 * QProcedure, the course and distance between QStation objects, the wind correction that
 * QWaypoint::CalcWindCorrection writes into heading and groundSpeed, the text for each waypoint
 * kind, the route string a plan builds from its waypoints, and that copies of a QAirport stand on
 * their own. Each data-driven slot has a _data twin that QtTest runs first to fill the rows the
 * slot reads with QFETCH. No slot depends on state left by another.
 */
#include <QtTest>

#include <cmath>

#include "aviation/station.h"
#include "navdata/qairport.h"
#include "navdata/qflightplan.h"
#include "navdata/qwaypoint.h"

class TestNavRecords : public QObject
{
    Q_OBJECT

private slots:
    void defaults();
    void courseAndDistance();
    void windCorrection_data();
    void windCorrection();
    void windCorrectionRejected_data();
    void windCorrectionRejected();
    void typeText_data();
    void typeText();
    void routeString_data();
    void routeString();
    void airportConversionsAndCopies();
};

void TestNavRecords::defaults()
{
    const QWaypoint wp;
    QCOMPARE(wp.type, WaypointKind::Unknown);
    // The weather defaults are compared through int, so only their whole-number parts are fixed
    // here.
    QCOMPARE(int(wp.temperature), 13);
    QCOMPARE(int(wp.dewPoint), 5);
    QCOMPARE(int(wp.windDirection), 0);
    QCOMPARE(int(wp.windSpeed), 0);
    QCOMPARE(int(wp.weatherSource), 0);
    QCOMPARE(wp.legCourse, 0.0f);
    QCOMPARE(wp.legDistance, 0.0f);
    // The leg values all start at -1 rather than 0; tas is compared as an integer, while the three
    // in the loop and the two after it are doubles.
    QCOMPARE(wp.tas, -1);
    for (double value : {wp.groundSpeed, wp.heading, wp.legWindSpeed}) {
        QCOMPARE(value, -1.0);
    }
    QCOMPARE(wp.legMinutes, -1.0);
    QCOMPARE(wp.fuel, -1.0);
    QVERIFY(wp.ident.isEmpty() && wp.name.isEmpty() && wp.remarks.isEmpty());

    const QFlightplan plan;
    QCOMPARE(plan.planId, -1);
    QCOMPARE(plan.userId, -1);
    QCOMPARE(plan.fuelWeightUnit, 1);
    QCOMPARE(plan.fuelVolumeUnit, 1);
    QCOMPARE(plan.cruisingAltitude, 0);
    QVERIFY(plan.waypoints.isEmpty());
    // An empty plan still holds three airport values, each with an empty ident.
    QVERIFY(plan.departure.ident.isEmpty() && plan.destination.ident.isEmpty() && plan.alternate.ident.isEmpty());

    const QAirport airport;
    QCOMPARE(int(airport.longestRunway), 0);
    QCOMPARE(airport.elevation, 0);
    QCOMPARE(airport.lat, 0.0);

    // A default procedure has kind 0, the same kind the reader gives a header keyword it does not
    // know, and no legs.
    const QProcedure procedure;
    QCOMPARE(procedure.kind, 0);
    QVERIFY(procedure.legs.isEmpty());
}

void TestNavRecords::courseAndDistance()
{
    const QStation eddf(QStringLiteral("Frankfurt"), QStringLiteral("EDDF"), QStringLiteral("Germany"), 50.0333, 8.5706,
                        364);
    const QStation eddm(QStringLiteral("Muenchen"), QStringLiteral("EDDM"), QStringLiteral("Germany"), 48.3538, 11.7861,
                        1487);
    // About 163 NM on a course of about 127 degrees.
    QVERIFY(qAbs(eddf.DistanceTo(eddm) - 163.0) < 2.0);
    // The course back is not the course out plus 180 (127 + 180 = 307, not 309), because the
    // starting course of a great circle depends on where it starts.
    QVERIFY(qAbs(eddf.CourseTo(eddm) - 127.0) < 2.0);
    QVERIFY(qAbs(eddm.CourseTo(eddf) - 309.0) < 2.0);
    // The same start and end must give exactly zero, with no rounding remainder.
    QCOMPARE(eddf.DistanceTo(eddf), 0.0);

    const QStation north(QStringLiteral("N"), QStringLiteral("N"), QString(), 1.0, 0.0, 0);
    const QStation origin(QStringLiteral("O"), QStringLiteral("O"), QString(), 0.0, 0.0, 0);
    // One degree of latitude along a meridian is about 60 NM, which ties DistanceTo's result to
    // nautical miles.
    QVERIFY(qAbs(origin.DistanceTo(north) - 60.0) < 0.2);
    const double back = north.CourseTo(origin);
    // Due south along a meridian must come out as 180 within 1e-6.
    QVERIFY(qAbs(back - 180.0) < 1e-6);
    // Due north must come out at or just above 0: neither negative nor wrapped round to 360.
    QVERIFY(origin.CourseTo(north) >= 0.0 && origin.CourseTo(north) < 1e-6);
}

void TestNavRecords::windCorrection_data()
{
    QTest::addColumn<double>("course");
    QTest::addColumn<double>("tas");
    QTest::addColumn<double>("windDirection");
    QTest::addColumn<double>("windSpeed");
    QTest::addColumn<double>("heading");
    QTest::addColumn<double>("groundSpeed");

    // The wind direction is where the wind comes from. Along the course the heading stays on the
    // course and ground speed is TAS plus or minus the wind: 200 + 30 = 230 from behind, 200 - 30
    // = 170 head on.
    QTest::newRow("tail wind") << 90.0 << 200.0 << 270.0 << 30.0 << 90.0 << 230.0;
    QTest::newRow("head wind") << 90.0 << 200.0 << 90.0 << 30.0 << 90.0 << 170.0;
    // With no wind the heading equals the course and the ground speed equals TAS.
    QTest::newRow("calm") << 45.0 << 120.0 << 0.0 << 0.0 << 45.0 << 120.0;
    // 100 kt from the right at 90 degrees to the course: asin(0.25) = 14.4775 degrees, and
    // 400 x sqrt(1 - 0.25^2) = 387.298 kt, neither cut to a whole number.
    QTest::newRow("cross wind from the right") << 0.0 << 400.0 << 90.0 << 100.0 << 14.477512 << 387.298335;
    // Correction of asin(0.0875) = 5.0198 degrees on a course of 359 crosses north.
    QTest::newRow("crosses north") << 359.0 << 200.0 << 89.0 << 17.5 << 4.019800 << 199.232904;
    // Correction of -asin(0.175) = -10.0787 degrees below 0 wraps to the 350s.
    QTest::newRow("left below north") << 2.0 << 200.0 << 272.0 << 35.0 << 351.921342 << 196.913687;
}

void TestNavRecords::windCorrection()
{
    QFETCH(double, course);
    QFETCH(double, tas);
    QFETCH(double, windDirection);
    QFETCH(double, windSpeed);
    QFETCH(double, heading);
    QFETCH(double, groundSpeed);

    QWaypoint wp;
    // A successful call returns true and writes heading and groundSpeed; tas keeps its -1 default,
    // so the TAS argument is used but not stored.
    QVERIFY(wp.CalcWindCorrection(course, tas, windDirection, windSpeed));
    // The 1e-5 tolerance checks the full unrounded result; on failure the message prints the value
    // to six places.
    QVERIFY2(std::abs(wp.heading - heading) < 1e-5, qPrintable(QString::number(wp.heading, 'f', 6)));
    QVERIFY2(std::abs(wp.groundSpeed - groundSpeed) < 1e-5, qPrintable(QString::number(wp.groundSpeed, 'f', 6)));
    QCOMPARE(wp.tas, -1);
}

void TestNavRecords::windCorrectionRejected_data()
{
    QTest::addColumn<double>("tas");
    QTest::addColumn<double>("windSpeed");
    QTest::addColumn<QString>("message");

    // TAS under 1 and wind faster than TAS are both refused, each with its own debug text.
    QTest::newRow("tas below 1") << 0.5 << 10.0 << QStringLiteral("FlightPlanner: WindCorrectionHeading - TAS < 1");
    QTest::newRow("wind stronger than tas") << 50.0 << 80.0 << QStringLiteral("Flight planner - Error-Wind is to high");
}

void TestNavRecords::windCorrectionRejected()
{
    QFETCH(double, tas);
    QFETCH(double, windSpeed);
    QFETCH(QString, message);

    QWaypoint wp;
    // Values set beforehand show that a refused call writes neither field.
    wp.heading = 123;
    wp.groundSpeed = 321;
    // QTest fails the test if this exact debug message is not printed, so the wording is part of
    // what is checked.
    QTest::ignoreMessage(QtDebugMsg, qPrintable(message));
    QVERIFY(!wp.CalcWindCorrection(10.0, tas, 100.0, windSpeed));
    QCOMPARE(wp.heading, 123.0);
    QCOMPARE(wp.groundSpeed, 321.0);
}

void TestNavRecords::typeText_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("text");

    // Only kind 0 gives the lower-case "unknown"; the DME kind, 9 and any number without a name
    // give "Unknown".
    QTest::newRow("0") << 0 << QStringLiteral("unknown");
    QTest::newRow("1") << 1 << QStringLiteral("Airport");
    QTest::newRow("2") << 2 << QStringLiteral("VOR");
    // Both VOR kinds give the same text.
    QTest::newRow("3") << 3 << QStringLiteral("VOR");
    QTest::newRow("4 DME") << 4 << QStringLiteral("Unknown");
    QTest::newRow("5") << 5 << QStringLiteral("NDB");
    QTest::newRow("6") << 6 << QStringLiteral("ILS");
    QTest::newRow("7") << 7 << QStringLiteral("ILSD");
    QTest::newRow("8") << 8 << QStringLiteral("Intersection");
    QTest::newRow("9") << 9 << QStringLiteral("Unknown");
    // 200 still fits the uint8_t the slot casts to, so KindFromNumber receives it unchanged.
    QTest::newRow("200") << 200 << QStringLiteral("Unknown");
}

void TestNavRecords::typeText()
{
    QFETCH(int, type);
    QFETCH(QString, text);
    QWaypoint wp;
    wp.type = KindFromNumber(static_cast<std::uint8_t>(type));
    QCOMPARE(wp.TypeText(), text);
}

void TestNavRecords::routeString_data()
{
    QTest::addColumn<QStringList>("idents");
    QTest::addColumn<QString>("route");

    // The route string joins the waypoint idents with single blanks.
    QTest::newRow("three points") << QStringList{"EDDF", "TAU", "EDDM"} << QStringLiteral("EDDF TAU EDDM");
    QTest::newRow("one point") << QStringList{"EDDF"} << QStringLiteral("EDDF");
    // An empty plan gives an empty string.
    QTest::newRow("empty plan") << QStringList{} << QString();
    // Idents as a column file pads them.
    QTest::newRow("padded idents") << QStringList{"EDDF", "TAU  ", "WUR  ", "EDDM"} << QStringLiteral("EDDF TAU WUR EDDM");
    // An ident of blanks alone trims to nothing and is left out together with its separator, so no
    // double blank appears.
    QTest::newRow("a point without an ident") << QStringList{"EDDF", " ", "EDDM"} << QStringLiteral("EDDF EDDM");
}

void TestNavRecords::routeString()
{
    QFETCH(QStringList, idents);
    QFETCH(QString, route);
    QFlightplan plan;
    for (const QString& ident : idents) {
        // The same text is passed as both name and ident; the position arguments are zero.
        plan.waypoints.append(QWaypoint(WaypointKind::Fix, ident, ident, QString(), 0, 0, 0, QString()));
    }
    QCOMPARE(plan.RouteString(), route);
}

void TestNavRecords::airportConversionsAndCopies()
{
    // The weather station is built from wide strings and a position; QAirport takes ident, name,
    // region, elevation and position from it as QString and number fields.
    const aviation::weather::Station station(L"EDDF", L"Frankfurt", L"Germany", 364, aviation::Position(50.03, 8.57));
    QAirport airport(station);
    QCOMPARE(airport.ident, QStringLiteral("EDDF"));
    QCOMPARE(airport.name, QStringLiteral("Frankfurt"));
    QCOMPARE(airport.region, QStringLiteral("Germany"));
    QCOMPARE(airport.elevation, 364);
    QCOMPARE(airport.lat, 50.03);
    QCOMPARE(airport.lon, 8.57);
    // A station carries no runways, so the airport built from it has none.
    QVERIFY(airport.runways.isEmpty());

    airport.AddRunway(QRunway(QStringLiteral("25R"), 250, 13123, 50.04, 8.58, 3, QStringLiteral("110.70"), 364));
    // A header line and one IF leg, so each copy must hold one procedure with one leg.
    airport.procedures.append(QProcedure(QStringLiteral("SID,ABC1A,25R,1\nIF,ABC,50.1,8.5\n")));
    airport.metarText = QStringLiteral("EDDF 131150Z 25010KT");
    airport.auxValue = 7;
    airport.longestRunway = 13123;

    // The copy and the assignment are taken before the original's runway is renamed; each must
    // still read "25R", so neither shares runway data with the original.
    QAirport copy(airport);
    QAirport assigned;
    assigned = airport;
    airport.runways[0].designator = QStringLiteral("07L");
    // Every field set above must reach both the copy-constructed and the assigned airport.
    for (const QAirport* a : {&copy, &assigned}) {
        QCOMPARE(a->runways.size(), 1);
        QCOMPARE(a->runways[0].designator, QStringLiteral("25R"));
        QCOMPARE(a->procedures.size(), 1);
        QCOMPARE(a->procedures[0].legs.size(), 1);
        QCOMPARE(a->metarText, QStringLiteral("EDDF 131150Z 25010KT"));
        QCOMPARE(a->auxValue, 7);
        QCOMPARE(int(a->longestRunway), 13123);
    }

    // Turning an airport into a waypoint sets kind Airport and keeps ident and elevation; tas
    // stays at -1.
    const QWaypoint fromAirport(copy);
    QCOMPARE(fromAirport.type, WaypointKind::Airport);
    QCOMPARE(fromAirport.ident, QStringLiteral("EDDF"));
    QCOMPARE(fromAirport.elevation, 364);
    QCOMPARE(fromAirport.tas, -1);
}

QTEST_APPLESS_MAIN(TestNavRecords)
#include "tst_navrecords.moc"

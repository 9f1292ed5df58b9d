#include <QtTest>

#include <array>
#include <cmath>
#include <iterator>
#include <utility>

#include "aviation/grib.h"
#include "aviation/metar.h"
#include "aviation/position.h"
#include "aviation/synop.h"
#include "flightplanner/flightplanworker.h"
#include "flightplanner/plantotals.h"
#include "support/fakeplannerservices.h"
#include "support/fixedclock.h"
#include "support/memorynavdata.h"
#include "support/testdata.h"
#include "weather/weatherwrapper.h"

using aviation::Position;
using testsupport::LogLines;
using testsupport::MakeFix;
using testsupport::MakeNavaid;

namespace {

const QString kNoWeather = QStringLiteral("2 Please first download the weather");

// The planner's sample engine with the route fixtures in a real weather facade behind its
// services, flying a jet: 400 kt, 5000 lbs per hour, cruise 35,000 ft, at most 41,000 ft.
struct LegRig : testsupport::PlannerSampleRig
{
    LegRig()
    {
        for (const QAirport& airport : navdata.Airports()) {
            stores.AddAirport(airport);
        }
        stores.Initialize(Fixture(QStringLiteral("route_metars.txt")), WeatherWrapper::SectionKind::Metar);
        stores.Initialize(Fixture(QStringLiteral("route_upperair.txt")), WeatherWrapper::SectionKind::Grib);
        services.AnswerFrom(stores);
        aircraft.cruiseSpeed = 400;
        aircraft.fuelFlow = 5000.0f;
        aircraft.cruiseAltitude = 35000;
        aircraft.maxAltitude = 41000;
    }

    static QString Fixture(const QString& name)
    {
        return QString::fromUtf8(testsupport::ReadData(QStringLiteral("flightplanner/") + name));
    }

    QWaypoint Airport(const QString& ident)
    {
        QAirport airport;
        navdata.FindAirport(ident, airport);
        return QWaypoint(airport);
    }

    QFlightplan Plan(const QVector<QWaypoint>& points, int cruise = 35000)
    {
        QFlightplan plan;
        plan.waypoints = points;
        plan.cruisingAltitude = cruise;
        return plan;
    }

    // The raw text of the report the stores hold nearest to the place.
    QString MetarNear(double lat, double lon)
    {
        aviation::weather::Metar metar;
        stores.GetMetar(Position(lat, lon), metar);
        return QString::fromStdWString(metar.GetRawText());
    }
    QString UpperAirNear(double lat, double lon)
    {
        aviation::weather::Grib grib;
        stores.GetGrib(Position(lat, lon), grib);
        return QString::fromStdWString(grib.GetRawText());
    }

    // The weather time of the fixtures.
    testsupport::FixedClock clock{2026, 12, 13, 12, 30};
    WeatherWrapper stores;

    // The profile the calculations fly.
    aviation::structs::Aircraft aircraft;
};

// The point at the fraction of the great circle from a to b.
QWaypoint OnGreatCircle(const QString& ident, const QStation& a, const QStation& b, double fraction)
{
    const auto vector = [](const QStation& point) {
        const double lat = qDegreesToRadians(point.lat);
        const double lon = qDegreesToRadians(point.lon);
        return std::array<double, 3>{std::cos(lat) * std::cos(lon), std::cos(lat) * std::sin(lon), std::sin(lat)};
    };
    const std::array<double, 3> from = vector(a);
    const std::array<double, 3> to = vector(b);
    const double angle = std::acos(from[0] * to[0] + from[1] * to[1] + from[2] * to[2]);
    const double wa = std::sin((1.0 - fraction) * angle) / std::sin(angle);
    const double wb = std::sin(fraction * angle) / std::sin(angle);
    std::array<double, 3> at{};
    for (int k = 0; k < 3; ++k) {
        at[k] = wa * from[k] + wb * to[k];
    }
    return MakeFix(ident, qRadiansToDegrees(std::atan2(at[2], std::hypot(at[0], at[1]))),
                   qRadiansToDegrees(std::atan2(at[1], at[0])));
}

QWaypoint At(QWaypoint point, int altitude)
{
    point.elevation = altitude;
    return point;
}

// Every point answers with one METAR of the given wind group ("27020KT") and upper air of that
// wind on every level.
testsupport::FakePlannerServices::WeatherAnswer MetarWind(const QString& wind)
{
    return testsupport::FakePlannerServices::SameWeatherEverywhere(wind.left(5));
}

// Two calculations of the same points hold the same altitudes, weather and legs.
void VerifySameCalculation(const QFlightplan& plan, const QFlightplan& other)
{
    QCOMPARE(plan.waypoints.size(), other.waypoints.size());
    for (int i = 0; i < plan.waypoints.size(); ++i) {
        const QWaypoint& point = plan.waypoints.at(i);
        const QWaypoint& again = other.waypoints.at(i);
        QCOMPARE(point.ident, again.ident);
        QCOMPARE(point.elevation, again.elevation);
        QCOMPARE(point.metarText, again.metarText);
        QCOMPARE(point.upperAirText, again.upperAirText);
        QCOMPARE(point.windDirection, again.windDirection);
        QCOMPARE(point.windSpeed, again.windSpeed);
        QCOMPARE(point.temperature, again.temperature);
        QCOMPARE(point.legCourse, again.legCourse);
        QCOMPARE(point.legDistance, again.legDistance);
        QCOMPARE(point.tas, again.tas);
        QCOMPARE(point.heading, again.heading);
        QCOMPARE(point.groundSpeed, again.groundSpeed);
        QCOMPARE(point.legMinutes, again.legMinutes);
        QCOMPARE(point.fuel, again.fuel);
    }
}

struct Progress
{
    qlonglong value;
    qlonglong maximum;
    QString text;
    bool operator==(const Progress& other) const
    {
        return value == other.value && maximum == other.maximum && text == other.text;
    }
};

QList<Progress> Steps(const QSignalSpy& spy)
{
    QList<Progress> steps;
    for (const QList<QVariant>& step : spy) {
        steps.append({step.at(0).toLongLong(), step.at(1).toLongLong(), step.at(2).toString()});
    }
    return steps;
}

} // namespace

namespace QTest {
template <> char* toString(const Progress& step)
{
    return qstrdup(qPrintable(QStringLiteral("(%1, %2, \"%3\")").arg(step.value).arg(step.maximum).arg(step.text)));
}
} // namespace QTest

class TestLegCalculation : public QObject
{
    Q_OBJECT

private slots:
    void twoAirports();
    void legValues_data();
    void legValues();
    void failedLegAfterAGoodOne_data();
    void failedLegAfterAGoodOne();
    void cruiseCap_data();
    void cruiseCap();
    void missingCruiseLevel_data();
    void missingCruiseLevel();
    void cruiseLevelClearsEveryField_data();
    void cruiseLevelClearsEveryField();
    void profileWithoutFuelFlow_data();
    void profileWithoutFuelFlow();
    void recalculationKeepsWhatTheEditLeft_data();
    void recalculationKeepsWhatTheEditLeft();
    void newWeatherMakesTheKeptWeatherStale_data();
    void newWeatherMakesTheKeptWeatherStale();
    void pointWithoutUpperAirIsNeverFlownInCalmAir();
    void upperAirWithoutTheCruiseLevel_data();
    void upperAirWithoutTheCruiseLevel();
    void directPlanFliesAsTheRouteWithPoints_data();
    void directPlanFliesAsTheRouteWithPoints();
    void directPlanAtAnotherLevelIsFlownAgain();
    void firstLegClimbsIntoTheCruiseWind_data();
    void firstLegClimbsIntoTheCruiseWind();
    void weatherOfEveryKindOfPoint();
    void calculatingTwiceGivesTheSame();
    void singlePoint();
    void emptyPlan();
    void progress();
    void pointsWithoutMetarShowNoneOfAnothers();
    void pointsWithoutWeatherHaveNoWind();
    void nestedCallRefused_data();
    void nestedCallRefused();
    void routeWeather_data();
    void routeWeather();
};

void TestLegCalculation::twoAirports()
{
    LegRig rig;
    const QWaypoint eddf = rig.Airport(QStringLiteral("EDDF"));
    const QWaypoint egll = rig.Airport(QStringLiteral("EGLL"));
    QFlightplan plan = rig.Plan({eddf, egll});

    QVERIFY(rig.worker.Calculate(plan, rig.aircraft));
    QCOMPARE(plan.waypoints.size(), 2);
    const QWaypoint& first = plan.waypoints.at(0);
    QCOMPARE(first.legCourse, -1.0f);
    QCOMPARE(first.legDistance, -1.0f);
    QCOMPARE(first.tas, -1);
    QCOMPARE(first.groundSpeed, -1.0);
    QCOMPARE(first.heading, -1.0);
    QCOMPARE(first.legMinutes, -1.0);
    QCOMPARE(first.fuel, -1.0);
    QCOMPARE(first.elevation, 364);
    QCOMPARE(first.metarText, rig.MetarNear(eddf.lat, eddf.lon));
    QVERIFY(first.metarText.startsWith(QStringLiteral("EDDF 131150Z 24012KT")));
    QCOMPARE(first.reportText, first.metarText);
    QCOMPARE(first.upperAirText, rig.UpperAirNear(eddf.lat, eddf.lon));
    QVERIFY(first.upperAirText.startsWith(QStringLiteral("GRIB 13120 12000 99500 10086")));
    QCOMPARE(int(first.weatherSource), 1);
    QCOMPARE(int(first.temperature), 8);
    QCOMPARE(int(first.dewPoint), 4);
    QCOMPARE(int(first.windDirection), 240);
    QCOMPARE(int(first.windSpeed), 12);

    // The one leg is flown as every first leg: climbed to 35,000 ft, its first piece in the upper air
    // there above EDDF (261/61), not in the METAR's 240/12; 287.7 degrees over 354 NM.
    const QWaypoint& second = plan.waypoints.at(1);
    QCOMPARE(second.legCourse, float(eddf.CourseTo(egll)));
    QCOMPARE(second.legDistance, float(eddf.DistanceTo(egll)));
    QCOMPARE(qRound(second.legCourse), 288);
    QCOMPARE(qRound(second.legDistance), 354);
    QCOMPARE(second.tas, 400);
    // Along its great circle in 18 pieces of 19.7 NM, each in the course at its middle and the
    // upper air nearest to where it begins.
    const Position from(eddf.lat, eddf.lon);
    const Position to(egll.lat, egll.lon);
    const double distance = eddf.DistanceTo(egll);
    const int pieces = 18;
    double hours = 0.0;
    double firstHeading = 0.0;
    for (int k = 0; k < pieces; ++k) {
        const Position start = Position::Intermediate(from, to, double(k) / pieces);
        aviation::weather::Grib grib(rig.UpperAirNear(start.GetLatitude(), start.GetLongitude()).toStdWString(), true);
        const aviation::weather::Wind wind = grib.GetLayer(35000).GetWind();
        const double course = Position::Bearing(Position::Intermediate(from, to, (k + 0.5) / pieces),
                                                Position::Intermediate(from, to, (k + 1.0) / pieces));
        const double off = qDegreesToRadians(wind.GetDirection() - course);
        const double cross = wind.GetSpeed() * std::sin(off);
        hours += distance / pieces / (std::sqrt(400.0 * 400.0 - cross * cross) - wind.GetSpeed() * std::cos(off));
        if (k == 0) {
            QCOMPARE(qRound(wind.GetDirection()), 261);
            QCOMPARE(qRound(wind.GetSpeed()), 61);
            firstHeading = course + qRadiansToDegrees(std::asin(cross / 400.0));
        }
    }
    QVERIFY2(qAbs(second.heading - firstHeading) < 1e-6, qPrintable(QString::number(second.heading)));
    // Time and fuel unrounded; the ground speed shown is the leg's mean, unrounded too.
    QVERIFY2(qAbs(second.legMinutes - hours * 60.0) < 1e-6, qPrintable(QString::number(second.legMinutes)));
    QVERIFY(qAbs(second.fuel - hours * 5000.0) < 1e-6);
    QVERIFY(qAbs(second.groundSpeed - distance / hours) < 1e-6);
    QCOMPARE(second.elevation, 83);
    QCOMPARE(int(second.weatherSource), 1);
    QVERIFY(second.metarText.startsWith(QStringLiteral("EGLL 131150Z 27018MPS")));
    // 18 m/s are 34.99 kt: kept as they are, not cut to 34.
    QCOMPARE(second.windDirection, 270.0);
    QVERIFY2(qAbs(second.windSpeed - 34.989) < 0.001, qPrintable(QString::number(second.windSpeed)));
    QCOMPARE(int(second.temperature), -3);
    QCOMPARE(int(second.dewPoint), -7);

    // The engine keeps the plan and hands it to the planner window.
    QCOMPARE(testsupport::Idents(rig.worker.LastPlan().waypoints), (QStringList{"EDDF", "EGLL"}));
    QCOMPARE(rig.worker.LastPlan().waypoints.at(1).legMinutes, second.legMinutes);
    QCOMPARE(rig.calculatedPlans.size(), 1);
    QCOMPARE(rig.calculatedPlans.first().waypoints.at(1).fuel, second.fuel);
}

void TestLegCalculation::legValues_data()
{
    QTest::addColumn<int>("cruiseSpeed");
    QTest::addColumn<double>("distance");
    QTest::addColumn<QString>("wind");
    QTest::addColumn<double>("heading");
    QTest::addColumn<double>("groundSpeed");
    QTest::addColumn<double>("minutes");
    QTest::addColumn<double>("fuel");
    QTest::addColumn<QString>("failure");

    // A course of 0 degrees; fuel flow 5000 lbs per hour. Time and fuel are kept unrounded.
    QTest::newRow("100 NM at 400 kt") << 400 << 100.0 << "00000KT" << 0.0 << 400.0 << 15.0 << 1250.0 << QString();
    QTest::newRow("101 NM at 400 kt") << 400 << 101.0 << "00000KT" << 0.0 << 400.0 << 15.15 << 1262.5 << QString();
    // 9 kt across: asin(0.0225) = 1.289 degrees off, 400 x sqrt(1 - 0.0225^2) = 399.899 kt; the
    // time is taken at that speed, not at 399 kt (15.04 min, 1 % slow on every leg).
    QTest::newRow("399.9 kt is kept") << 400 << 100.0 << "09009KT" << 1.289264 << 399.898737 << 15.003798
                                      << 1250.316526 << QString();
    QTest::newRow("tail wind") << 400 << 100.0 << "18050KT" << 0.0 << 450.0 << 6000.0 / 450.0 << 500000.0 / 450.0
                               << QString();
    // A slow aircraft across the wind: 38.73 kt, 2 % slow if cut to 38.
    QTest::newRow("38.73 kt") << 40 << 10.0 << "09010KT" << 14.477512 << 38.729833 << 15.491933 << 1290.994449
                              << QString();
    QTest::newRow("no cruise speed") << 0 << 100.0 << "00000KT" << -1.0 << -1.0 << -1.0 << -1.0
                                     << "the aircraft has no cruise speed";
    QTest::newRow("cross wind above the airspeed") << 40 << 100.0 << "09050KT" << -1.0 << -1.0 << -1.0 << -1.0
                                                   << "the cross wind is stronger than the cruise speed";
    QTest::newRow("head wind above the airspeed") << 40 << 100.0 << "36050KT" << -1.0 << -1.0 << -1.0 << -1.0
                                                  << "no ground speed against the head wind";
}

void TestLegCalculation::legValues()
{
    QFETCH(int, cruiseSpeed);
    QFETCH(double, distance);
    QFETCH(QString, wind);
    QFETCH(double, heading);
    QFETCH(double, groundSpeed);
    QFETCH(double, minutes);
    QFETCH(double, fuel);
    QFETCH(QString, failure);
    LegRig rig;
    rig.services.weather = MetarWind(wind);
    rig.aircraft.cruiseSpeed = cruiseSpeed;
    rig.worker.SetRouteMeasures([distance](const QStation&, const QStation&) { return distance; },
                                [](const QStation&, const QStation&) { return 0.0; });
    QSignalSpy log(&rig.worker, &FlightplanWorker::sigDebugString);
    QFlightplan plan = rig.Plan({rig.Airport(QStringLiteral("EDDF")), rig.Airport(QStringLiteral("EGLL"))});

    QVERIFY(rig.worker.Calculate(plan, rig.aircraft));
    const QWaypoint& leg = plan.waypoints.at(1);
    QCOMPARE(leg.legCourse, 0.0f);
    QCOMPARE(leg.legDistance, float(distance));
    // A leg that cannot be flown shows no airspeed either ("0kt" for a profile without one).
    QCOMPARE(leg.tas, failure.isEmpty() ? cruiseSpeed : -1);
    QVERIFY2(qAbs(leg.heading - heading) < 1e-6, qPrintable(QString::number(leg.heading, 'f', 6)));
    QVERIFY2(qAbs(leg.groundSpeed - groundSpeed) < 1e-6, qPrintable(QString::number(leg.groundSpeed, 'f', 6)));
    QVERIFY2(qAbs(leg.legMinutes - minutes) < 1e-6, qPrintable(QString::number(leg.legMinutes, 'f', 6)));
    QVERIFY2(qAbs(leg.fuel - fuel) < 1e-6, qPrintable(QString::number(leg.fuel, 'f', 6)));
    QCOMPARE(plan.waypoints.at(0).heading, -1.0);
    QCOMPARE(plan.waypoints.at(0).groundSpeed, -1.0);
    const QStringList expected =
        failure.isEmpty()
            ? QStringList()
            : QStringList{QStringLiteral("2 (Flightplanworker) - Leg EDDF - EGLL not calculated: ") + failure};
    QCOMPARE(LogLines(log), expected);
}

void TestLegCalculation::failedLegAfterAGoodOne_data()
{
    QTest::addColumn<QString>("wind");
    QTest::addColumn<QString>("failure");

    QTest::newRow("cross wind") << "09050KT"
                                << "the cross wind is stronger than the cruise speed";
    QTest::newRow("head wind") << "36050KT"
                               << "no ground speed against the head wind";
}

void TestLegCalculation::failedLegAfterAGoodOne()
{
    QFETCH(QString, wind);
    QFETCH(QString, failure);
    LegRig rig;
    // Calm from EDDF to short of EDFH, the row's wind from EDFH on west; 40 kt, legs of 100 NM due
    // north.
    const QWaypoint eddf = rig.Airport(QStringLiteral("EDDF"));
    const QWaypoint edfh = rig.Airport(QStringLiteral("EDFH"));
    const auto calm = MetarWind(QStringLiteral("00000KT"));
    const auto windy = MetarWind(wind);
    rig.services.weather = [&](const Position& position, aviation::weather::Metar& metar,
                               aviation::weather::Synop& synop, aviation::weather::Grib& grib) {
        return position.GetLongitude() > edfh.lon ? calm(position, metar, synop, grib)
                                                  : windy(position, metar, synop, grib);
    };
    rig.aircraft.cruiseSpeed = 40;
    rig.worker.SetRouteMeasures([](const QStation&, const QStation&) { return 100.0; },
                                [](const QStation&, const QStation&) { return 0.0; });
    QSignalSpy log(&rig.worker, &FlightplanWorker::sigDebugString);
    QFlightplan plan = rig.Plan({eddf, rig.Airport(QStringLiteral("EDFH")), rig.Airport(QStringLiteral("EGLL"))});

    QVERIFY(rig.worker.Calculate(plan, rig.aircraft));
    const QWaypoint& first = plan.waypoints.at(1);
    QCOMPARE(first.heading, 0.0);
    QCOMPARE(first.groundSpeed, 40.0);
    QCOMPARE(first.legMinutes, 150.0);
    QCOMPARE(first.fuel, 12500.0);
    // Not the values of the leg before.
    const QWaypoint& second = plan.waypoints.at(2);
    QCOMPARE(second.heading, -1.0);
    QCOMPARE(second.groundSpeed, -1.0);
    QCOMPARE(second.legMinutes, -1.0);
    QCOMPARE(second.fuel, -1.0);
    QCOMPARE(second.tas, -1);
    QCOMPARE(second.legDistance, 100.0f);
    QCOMPARE(LogLines(log),
             QStringList{QStringLiteral("2 (Flightplanworker) - Leg EDFH - EGLL not calculated: ") + failure});
}

void TestLegCalculation::cruiseCap_data()
{
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("profileCruise");
    QTest::addColumn<int>("planCruise");
    QTest::addColumn<int>("cruise");
    QTest::addColumn<QString>("line");

    const QString capped = QStringLiteral("2 (Flightplanworker) - %1 lies above the maximum altitude %2 of profile "
                                          "\"Cessna 172 Skyhawk\": the plan flies %3");
    QTest::newRow("above the maximum") << 25000 << 22000 << 35000 << 22000 << capped.arg("FL350", "FL250", "FL220");
    QTest::newRow("below the maximum") << 25000 << 22000 << 20000 << 20000 << QString();
    // An imported FL350 stays for a profile that sets no limit.
    QTest::newRow("0 is no maximum") << 0 << 22000 << 35000 << 35000 << QString();
    QTest::newRow("no profile cruise: the maximum") << 25000 << 0 << 35000 << 25000
                                                    << capped.arg("FL350", "FL250", "FL250");
    QTest::newRow("profile cruise above its maximum") << 25000 << 30000 << 35000 << 25000
                                                      << capped.arg("FL350", "FL250", "FL250");
}

void TestLegCalculation::cruiseCap()
{
    QFETCH(int, maximum);
    QFETCH(int, profileCruise);
    QFETCH(int, planCruise);
    QFETCH(int, cruise);
    QFETCH(QString, line);
    LegRig rig;
    rig.aircraft.manufacturer = L"Cessna";
    rig.aircraft.atcType = L"172 Skyhawk";
    rig.aircraft.maxAltitude = maximum;
    rig.aircraft.cruiseAltitude = profileCruise;
    QSignalSpy log(&rig.worker, &FlightplanWorker::sigDebugString);
    QFlightplan plan = rig.Plan({rig.Airport(QStringLiteral("EDDF")), MakeNavaid(QStringLiteral("MID"), 50.8, 4.0),
                                 rig.Airport(QStringLiteral("EGLL"))},
                                planCruise);

    QVERIFY(rig.worker.Calculate(plan, rig.aircraft));
    QCOMPARE(LogLines(log), line.isEmpty() ? QStringList() : QStringList{line});
    QCOMPARE(plan.cruisingAltitude, cruise);
    QCOMPARE(rig.worker.LastPlan().cruisingAltitude, cruise);
    QCOMPARE(plan.waypoints.at(0).elevation, 364);
    QCOMPARE(plan.waypoints.at(1).elevation, cruise);
    QCOMPARE(plan.waypoints.at(2).elevation, 83);
}

void TestLegCalculation::missingCruiseLevel_data()
{
    QTest::addColumn<int>("planCruise");
    QTest::addColumn<int>("profileCruise");
    QTest::addColumn<bool>("withPointBetween");
    QTest::addColumn<int>("cruise");
    QTest::addColumn<QString>("line");

    const QString taken =
        QStringLiteral("2 (Flightplanworker) - %1: the plan flies the cruise level %2 of the aircraft profile");
    const QString none = QStringLiteral("No cruise level set");
    const QString below = QStringLiteral("Cruise level FL003 lies below the departure's field elevation of 1649 ft");
    // A direct plan is checked as one with a point between: its leg is flown at the cruise level.
    for (const bool between : {false, true}) {
        const char* points = between ? "one point between" : "direct";
        // A plan after Clear, or a pasted one: the chosen profile's level.
        QTest::addRow("none: the profile's, %s", points) << 0 << 6500 << between << 6500 << taken.arg(none, "FL065");
        QTest::addRow("below the field: the profile's, %s", points)
            << 349 << 6500 << between << 6500 << taken.arg(below, "FL065");
        QTest::addRow("none anywhere: refused, %s", points)
            << 0 << 0 << between << 0
            << "3 (Flightplanworker) - No cruise level set: the legs would be flown below the departure's field "
               "elevation of 1649 ft. Please enter the cruise level and calculate again";
        // 1,300 ft below the field.
        QTest::addRow("profile below the field: refused, %s", points)
            << 349 << 1500 << between << 349
            << "3 (Flightplanworker) - Cruise level FL003 lies below the departure's field elevation of 1649 ft. "
               "Please enter a cruise level above it and calculate again";
        QTest::addRow("above the field, %s", points) << 6500 << 0 << between << 6500 << QString();
    }
}

void TestLegCalculation::missingCruiseLevel()
{
    QFETCH(int, planCruise);
    QFETCH(int, profileCruise);
    QFETCH(bool, withPointBetween);
    QFETCH(int, cruise);
    QFETCH(QString, line);
    LegRig rig;
    rig.aircraft.cruiseAltitude = profileCruise;
    QSignalSpy log(&rig.worker, &FlightplanWorker::sigDebugString);
    QSignalSpy notCalculated(&rig.worker, &FlightplanWorker::sigFlightplanNotCalculated);
    // From EDFH, 1,649 ft.
    QVector<QWaypoint> points{rig.Airport(QStringLiteral("EDFH")), rig.Airport(QStringLiteral("EGLL"))};
    if (withPointBetween) {
        points.insert(1, MakeNavaid(QStringLiteral("MID"), 50.8, 4.0));
    }
    QFlightplan plan = rig.Plan(points, planCruise);

    const bool refused = line.startsWith(QLatin1Char('3'));
    QCOMPARE(rig.worker.Calculate(plan, rig.aircraft), !refused);
    QStringList lines = LogLines(log);
    lines.removeAll(kNoWeather);
    QCOMPARE(lines, line.isEmpty() ? QStringList() : QStringList{line});
    QCOMPARE(plan.cruisingAltitude, cruise);
    if (refused) {
        // Nothing calculated at 0 ft: the plan goes out with its points and no legs.
        QVERIFY(rig.calculatedPlans.isEmpty());
        QVERIFY(rig.services.weatherAsked.isEmpty());
        QCOMPARE(notCalculated.size(), 1);
        const QFlightplan shown = notCalculated.first().first().value<QFlightplan>();
        QCOMPARE(testsupport::Idents(shown.waypoints), testsupport::Idents(points));
        for (const QWaypoint& point : shown.waypoints) {
            QCOMPARE(point.groundSpeed, -1.0);
            QCOMPARE(point.legMinutes, -1.0);
        }
        QCOMPARE(notCalculated.first().at(1).toString(), line.mid(2));
        return;
    }
    QCOMPARE(notCalculated.size(), 0);
    for (int i = 1; i + 1 < plan.waypoints.size(); ++i) {
        QCOMPARE(plan.waypoints.at(i).elevation, cruise);
    }
    QVERIFY(plan.waypoints.last().legMinutes > 0);
}

void TestLegCalculation::cruiseLevelClearsEveryField_data()
{
    QTest::addColumn<QString>("route");
    QTest::addColumn<int>("planCruise");
    QTest::addColumn<int>("profileCruise");
    QTest::addColumn<int>("cruise");
    QTest::addColumn<QString>("line");

    // Denver 5,431 ft, Aspen 7,820 ft, Grand Junction 4,858 ft.
    const QString refused = QStringLiteral("3 (Flightplanworker) - Cruise level FL065 lies below %1. Please enter a "
                                           "cruise level above it and calculate again");
    const QString taken = QStringLiteral("2 (Flightplanworker) - Cruise level FL065 lies below %1: the plan flies the "
                                         "cruise level FL095 of the aircraft profile");
    const QString departure = QStringLiteral("the departure's field elevation of 7820 ft");
    const QString destination = QStringLiteral("the destination's field elevation of 7820 ft");
    const QString enRoute = QStringLiteral("the field elevation of 7820 ft of KASE, an airport on the route");
    QTest::newRow("below the departure") << "KASE KDEN" << 6500 << 0 << 6500 << refused.arg(departure);
    QTest::newRow("below the destination") << "KDEN KASE" << 6500 << 0 << 6500 << refused.arg(destination);
    QTest::newRow("below an airport on the route") << "KDEN KASE KGJT" << 6500 << 0 << 6500 << refused.arg(enRoute);
    QTest::newRow("below the departure: the profile's") << "KASE KDEN" << 6500 << 9500 << 9500 << taken.arg(departure);
    QTest::newRow("below the destination: the profile's")
        << "KDEN KASE" << 6500 << 9500 << 9500 << taken.arg(destination);
    QTest::newRow("below an airport on the route: the profile's")
        << "KDEN KASE KGJT" << 6500 << 9500 << 9500 << taken.arg(enRoute);
    // A profile level that clears the departure but not the destination is no way out.
    QTest::newRow("profile below the destination") << "KDEN KASE" << 6500 << 6000 << 6500 << refused.arg(destination);
    QTest::newRow("none set, an airport on the route the highest")
        << "KDEN KASE KGJT" << 0 << 0 << 0
        << "3 (Flightplanworker) - No cruise level set: the legs would be flown below " + enRoute +
               ". Please enter the cruise level and calculate again";
    QTest::newRow("above every field") << "KDEN KASE KGJT" << 8500 << 0 << 8500 << QString();
    QTest::newRow("above every field, the other way") << "KGJT KASE KDEN" << 8500 << 0 << 8500 << QString();
}

void TestLegCalculation::cruiseLevelClearsEveryField()
{
    QFETCH(QString, route);
    QFETCH(int, planCruise);
    QFETCH(int, profileCruise);
    QFETCH(int, cruise);
    QFETCH(QString, line);
    LegRig rig;
    rig.navdata.AddAirport(testsupport::MakeAirport(QStringLiteral("KDEN"), 39.861656, -104.673178, 5431));
    rig.navdata.AddAirport(testsupport::MakeAirport(QStringLiteral("KASE"), 39.223200, -106.868800, 7820));
    rig.navdata.AddAirport(testsupport::MakeAirport(QStringLiteral("KGJT"), 39.122413, -108.526735, 4858));
    rig.services.weather = testsupport::FakePlannerServices::SameWeatherEverywhere(QStringLiteral("27020"));
    rig.aircraft.cruiseSpeed = 122;
    rig.aircraft.fuelFlow = 54.0f;
    rig.aircraft.cruiseAltitude = profileCruise;
    rig.aircraft.maxAltitude = 14000;
    QSignalSpy log(&rig.worker, &FlightplanWorker::sigDebugString);
    QSignalSpy notCalculated(&rig.worker, &FlightplanWorker::sigFlightplanNotCalculated);
    QVector<QWaypoint> points;
    for (const QString& ident : route.split(QLatin1Char(' '))) {
        points << rig.Airport(ident);
    }
    QFlightplan plan = rig.Plan(points, planCruise);

    const bool refused = line.startsWith(QLatin1Char('3'));
    QCOMPARE(rig.worker.Calculate(plan, rig.aircraft), !refused);
    QCOMPARE(LogLines(log), line.isEmpty() ? QStringList() : QStringList{line});
    QCOMPARE(plan.cruisingAltitude, cruise);
    if (refused) {
        QCOMPARE(notCalculated.size(), 1);
        QCOMPARE(notCalculated.first().at(1).toString(), line.mid(2));
        QVERIFY(rig.services.weatherAsked.isEmpty());
        return;
    }
    QCOMPARE(notCalculated.size(), 0);
    QVERIFY(PlanTotals::Of(plan).timeKnown);
}

void TestLegCalculation::profileWithoutFuelFlow_data()
{
    QTest::addColumn<float>("fuelFlow");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("line");

    const QString line = QStringLiteral("2 (Flightplanworker) - %1 has no fuel flow set (Fuel/FuelFlow): the fuel is "
                                        "not calculated");
    // As the aircraft-folder scan writes it, or with the key missing (read as 0).
    QTest::newRow("0") << 0.0f << "Cessna|172 Skyhawk" << line.arg("Profile \"Cessna 172 Skyhawk\"");
    QTest::newRow("below 0") << -54.0f << "|" << line.arg("The aircraft profile");
    QTest::newRow("set") << 54.0f << "Cessna|172 Skyhawk" << QString();
}

void TestLegCalculation::profileWithoutFuelFlow()
{
    QFETCH(float, fuelFlow);
    QFETCH(QString, name);
    QFETCH(QString, line);
    LegRig rig;
    rig.aircraft.fuelFlow = fuelFlow;
    rig.aircraft.manufacturer = name.section(QLatin1Char('|'), 0, 0).toStdWString();
    rig.aircraft.atcType = name.section(QLatin1Char('|'), 1).toStdWString();
    QSignalSpy log(&rig.worker, &FlightplanWorker::sigDebugString);
    QFlightplan plan = rig.Plan({rig.Airport(QStringLiteral("EDDF")), MakeNavaid(QStringLiteral("MID"), 50.8, 4.0),
                                 rig.Airport(QStringLiteral("EGLL"))});

    QVERIFY(rig.worker.Calculate(plan, rig.aircraft));
    QCOMPARE(LogLines(log), line.isEmpty() ? QStringList() : QStringList{line});
    for (int i = 1; i < plan.waypoints.size(); ++i) {
        const QWaypoint& leg = plan.waypoints.at(i);
        // The time is known; the fuel is not, and is never 0.
        QVERIFY(leg.legMinutes > 0);
        QCOMPARE(leg.fuel > 0, line.isEmpty());
        if (!line.isEmpty()) {
            QCOMPARE(leg.fuel, -1.0);
        }
    }
}

void TestLegCalculation::recalculationKeepsWhatTheEditLeft_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QStringList>("lookedUp");

    // EDDF, TAU, G0310, MID, EGLL calculated; then one edit.
    QTest::newRow("a point deleted") << "delete" << QStringList();
    QTest::newRow("a point inserted") << "insert" << QStringList{"G0408"};
    QTest::newRow("two points swapped") << "swap" << QStringList();
    QTest::newRow("the cruise level changed") << "level" << QStringList{"TAU", "G0310", "MID"};
}

void TestLegCalculation::recalculationKeepsWhatTheEditLeft()
{
    QFETCH(QString, edit);
    QFETCH(QStringList, lookedUp);
    LegRig rig;
    QList<QWaypoint> grid;
    rig.worker.FindWaypoint(QStringLiteral("G0310"), grid);
    rig.worker.FindWaypoint(QStringLiteral("G0408"), grid);
    QCOMPARE(grid.size(), 2);
    QFlightplan plan = rig.Plan({rig.Airport(QStringLiteral("EDDF")), MakeNavaid(QStringLiteral("TAU"), 50.27, 8.26),
                                 grid.at(0), MakeNavaid(QStringLiteral("MID"), 51.05, -0.63),
                                 rig.Airport(QStringLiteral("EGLL"))});
    QVERIFY(rig.worker.Calculate(plan, rig.aircraft));

    if (edit == QLatin1String("delete")) {
        plan.waypoints.remove(2);
    } else if (edit == QLatin1String("insert")) {
        plan.waypoints.insert(2, grid.at(1));
    } else if (edit == QLatin1String("swap")) {
        plan.waypoints.move(1, 2);
    } else {
        plan.cruisingAltitude = 24000;
    }
    QFlightplan fresh = plan;
    rig.services.weatherAsked.clear();
    QVERIFY(rig.worker.Calculate(plan, rig.aircraft, FlightplanWorker::Reuse::UnchangedPoints));

    // Only the points the edit changed asked for their weather.
    QStringList asked;
    for (const Position& position : qAsConst(rig.services.weatherAsked)) {
        for (const QWaypoint& point : qAsConst(plan.waypoints)) {
            if (Position(point.lat, point.lon) == position) {
                asked << point.ident.trimmed();
            }
        }
    }
    QCOMPARE(asked, lookedUp);

    // And the plan is the one a calculation from scratch gives.
    FlightplanWorker::ClearCalculation(fresh.waypoints);
    QVERIFY(rig.worker.Calculate(fresh, rig.aircraft));
    VerifySameCalculation(plan, fresh);
}

void TestLegCalculation::newWeatherMakesTheKeptWeatherStale_data()
{
    QTest::addColumn<QString>("arrived");

    QTest::newRow("upper air") << "upper air";
    QTest::newRow("METARs") << "METARs";
    QTest::newRow("both") << "both";
}

void TestLegCalculation::newWeatherMakesTheKeptWeatherStale()
{
    QFETCH(QString, arrived);
    LegRig rig;
    const QWaypoint eddf = rig.Airport(QStringLiteral("EDDF"));
    QFlightplan plan = rig.Plan({eddf, MakeNavaid(QStringLiteral("TAU"), 50.27, 8.26),
                                 MakeNavaid(QStringLiteral("MID"), 51.05, -0.63), rig.Airport(QStringLiteral("EGLL"))});
    QVERIFY(rig.worker.Calculate(plan, rig.aircraft));
    QCOMPARE(int(plan.waypoints.at(1).windDirection), 261);
    QCOMPARE(int(plan.waypoints.at(0).windDirection), 240);

    // The next download: every upper-air place blows 090/80, every airport reports an east wind.
    if (arrived != QLatin1String("METARs")) {
        QStringList lines = LegRig::Fixture(QStringLiteral("route_upperair.txt")).split(QLatin1Char('\n'));
        for (QString& line : lines) {
            if (line.startsWith(QLatin1String("GRIB "))) {
                QStringList groups = line.split(QLatin1Char(' '));
                for (int i = 7; i + 3 < groups.size(); i += 3) {
                    groups[i] = QStringLiteral("09080");
                }
                line = groups.join(QLatin1Char(' '));
            }
        }
        rig.stores.Initialize(lines.join(QLatin1Char('\n')), WeatherWrapper::SectionKind::Grib);
    }
    if (arrived != QLatin1String("upper air")) {
        rig.stores.Initialize(QStringLiteral("2026/12/13 12:20\nEDDF 131220Z 09015KT 9999 FEW030 07/04 Q1013\n"
                                             "2026/12/13 12:20\nEGLL 131220Z 09010KT 9999 SCT020 M02/M07 Q1004\n"
                                             "2026/12/13 12:20\nEDFH 131220Z 09005KT CAVOK 05/M01 Q1015\n"),
                              WeatherWrapper::SectionKind::Metar);
    }
    QSignalSpy log(&rig.worker, &FlightplanWorker::sigDebugString);
    // An edit after the download: MID moves a little; every point looks its weather up again.
    plan.waypoints[2].lat += 0.01;
    QFlightplan fresh = plan;
    rig.services.weatherAsked.clear();
    QVERIFY(rig.worker.Calculate(plan, rig.aircraft, FlightplanWorker::Reuse::UnchangedPoints));
    // Every point, and the points where the long legs' pieces begin.
    for (const QWaypoint& point : plan.waypoints) {
        QVERIFY(rig.services.weatherAsked.contains(Position(point.lat, point.lon)));
    }
    QVERIFY(LogLines(log).contains(QStringLiteral("1 (Flightplanworker) - New weather since the last calculation: "
                                                  "the weather of every point is looked up again")));
    for (int i = 0; i < plan.waypoints.size(); ++i) {
        const QWaypoint& point = plan.waypoints.at(i);
        QCOMPARE(point.metarText, rig.MetarNear(point.lat, point.lon));
        QCOMPARE(point.upperAirText, rig.UpperAirNear(point.lat, point.lon));
        const bool atField = i == 0 || i + 1 == plan.waypoints.size();
        if (!atField && arrived != QLatin1String("METARs")) {
            QCOMPARE(QStringLiteral("%1/%2").arg(point.windDirection).arg(point.windSpeed), QStringLiteral("90/80"));
        }
        if (atField && arrived != QLatin1String("upper air")) {
            QCOMPARE(int(point.windDirection), 90);
        }
    }
    // The plan is the one a calculation from scratch gives in the weather in use.
    FlightplanWorker::ClearCalculation(fresh.waypoints);
    QVERIFY(rig.worker.Calculate(fresh, rig.aircraft));
    VerifySameCalculation(plan, fresh);

    // In the same weather the next edit looks up only what it changed: the point, and where the
    // pieces of its two legs begin (every 20 NM at most).
    plan.waypoints[2].lat -= 0.01;
    rig.services.weatherAsked.clear();
    QVERIFY(rig.worker.Calculate(plan, rig.aircraft, FlightplanWorker::Reuse::UnchangedPoints));
    const QVector<QWaypoint>& points = plan.waypoints;
    const auto piecesAfterTheFirst = [](const QWaypoint& a, const QWaypoint& b) {
        return int(std::ceil(a.DistanceTo(b) / 20.0)) - 1;
    };
    QCOMPARE(rig.services.weatherAsked.size(),
             1 + piecesAfterTheFirst(points.at(1), points.at(2)) + piecesAfterTheFirst(points.at(2), points.at(3)));
    QCOMPARE(rig.services.weatherAsked.first(), Position(points.at(2).lat, points.at(2).lon));
    for (int i : {0, 1, 3}) {
        QVERIFY(!rig.services.weatherAsked.contains(Position(points.at(i).lat, points.at(i).lon)));
    }
}

void TestLegCalculation::pointWithoutUpperAirIsNeverFlownInCalmAir()
{
    LegRig rig;
    // METARs everywhere, but no upper air for TAU: its download failed or was cancelled.
    const QWaypoint tau = MakeNavaid(QStringLiteral("TAU"), 50.27, 8.26);
    const auto answer = rig.services.weather;
    bool tauHasUpperAir = false;
    rig.services.weather = [&](const Position& position, aviation::weather::Metar& metar,
                               aviation::weather::Synop& synop, aviation::weather::Grib& grib) {
        const int found = answer(position, metar, synop, grib);
        if (position == Position(tau.lat, tau.lon) && !tauHasUpperAir) {
            grib = aviation::weather::Grib();
        }
        return found;
    };
    QSignalSpy log(&rig.worker, &FlightplanWorker::sigDebugString);
    QFlightplan plan = rig.Plan({rig.Airport(QStringLiteral("EDDF")), tau, MakeNavaid(QStringLiteral("MID"), 51.05, -0.63),
                                 rig.Airport(QStringLiteral("EGLL"))});

    QVERIFY(rig.worker.Calculate(plan, rig.aircraft));
    // The leg from TAU is not flown at GS = TAS: it shows no figures, and the line names TAU.
    const QWaypoint& fromTau = plan.waypoints.at(2);
    QCOMPARE(int(plan.waypoints.at(1).windSpeed), -1);
    QCOMPARE(fromTau.groundSpeed, -1.0);
    QCOMPARE(fromTau.legMinutes, -1.0);
    QCOMPARE(fromTau.fuel, -1.0);
    QCOMPARE(LogLines(log), QStringList{QStringLiteral("2 (Flightplanworker) - No upper-air report for TAU: the legs "
                                                       "from there are not calculated; none came for them")});
    // The other legs are flown in their winds.
    QVERIFY(plan.waypoints.at(1).groundSpeed > 0);
    QVERIFY(plan.waypoints.at(3).groundSpeed > 0);

    // Once TAU's upper air is there, an edit elsewhere looks TAU up again and flies its leg.
    tauHasUpperAir = true;
    plan.waypoints[2].lat += 0.01;
    rig.services.weatherAsked.clear();
    QVERIFY(rig.worker.Calculate(plan, rig.aircraft, FlightplanWorker::Reuse::UnchangedPoints));
    QVERIFY(rig.services.weatherAsked.contains(Position(tau.lat, tau.lon)));
    QCOMPARE(int(plan.waypoints.at(1).windDirection), 261);
    QVERIFY(plan.waypoints.at(2).groundSpeed > 0);
    QVERIFY(plan.waypoints.at(2).legMinutes > 0.0);
}

namespace {

// The route of a row: two airports at their real positions and field elevations.
struct Route
{
    QAirport from;
    QAirport to;
};

Route RouteNamed(const QString& name)
{
    using testsupport::MakeAirport;
    if (name == QLatin1String("EDDF-LSZH")) {
        // Near due south, a few tenths of a degree of turn.
        return {MakeAirport(QStringLiteral("EDDF"), 50.033333, 8.570556, 364),
                MakeAirport(QStringLiteral("LSZH"), 47.464722, 8.549167, 1416)};
    }
    if (name == QLatin1String("LFPG-LPPT")) {
        // From 223.7 degrees at Paris to about 216 at Lisbon.
        return {MakeAirport(QStringLiteral("LFPG"), 49.009722, 2.547778, 392),
                MakeAirport(QStringLiteral("LPPT"), 38.781311, -9.135919, 374)};
    }
    // Oslo to Keflavik, far north: from about 291 degrees to about 250, a turn of 40.
    return {MakeAirport(QStringLiteral("ENGM"), 60.193917, 11.100361, 681),
            MakeAirport(QStringLiteral("BIKF"), 63.985000, -22.605556, 171)};
}

// The test's own flight along the great circle: a unit-vector walk in many small steps, each
// flown in the course at its middle, with the wind triangle at the unrounded ground speed; the
// distance on the sphere of the program's earth radius, 6378.137 km, in miles of 1,852 m.
struct HandFlight
{
    double distance = 0.0;
    double minutes = 0.0;
};

HandFlight FlyByHand(const QStation& from, const QStation& to, double tas, double windFrom, double windSpeed)
{
    constexpr int kSteps = 20000;
    constexpr double kRadiusNm = 6378.137 / 1.852;
    using Vector = std::array<double, 3>;
    const auto unit = [](double lat, double lon) {
        const double phi = qDegreesToRadians(lat);
        const double lambda = qDegreesToRadians(lon);
        return Vector{std::cos(phi) * std::cos(lambda), std::cos(phi) * std::sin(lambda), std::sin(phi)};
    };
    const Vector a = unit(from.lat, from.lon);
    const Vector b = unit(to.lat, to.lon);
    const double angle = std::acos(a[0] * b[0] + a[1] * b[1] + a[2] * b[2]);
    const auto at = [&](double f) {
        const double wa = std::sin((1.0 - f) * angle) / std::sin(angle);
        const double wb = std::sin(f * angle) / std::sin(angle);
        return Vector{wa * a[0] + wb * b[0], wa * a[1] + wb * b[1], wa * a[2] + wb * b[2]};
    };
    HandFlight flight;
    flight.distance = angle * kRadiusNm;
    const double step = flight.distance / kSteps;
    for (int k = 0; k < kSteps; ++k) {
        // The track at the step's middle: its direction of travel against north and east there.
        const Vector p = at((k + 0.5) / kSteps);
        const Vector ahead = at((k + 0.5) / kSteps + 1e-6);
        const Vector d{ahead[0] - p[0], ahead[1] - p[1], ahead[2] - p[2]};
        const double lambda = std::atan2(p[1], p[0]);
        const double phi = std::asin(p[2]);
        const Vector east{-std::sin(lambda), std::cos(lambda), 0.0};
        const Vector north{-std::sin(phi) * std::cos(lambda), -std::sin(phi) * std::sin(lambda), std::cos(phi)};
        const double track = std::atan2(d[0] * east[0] + d[1] * east[1] + d[2] * east[2],
                                        d[0] * north[0] + d[1] * north[1] + d[2] * north[2]);
        // The wind's angle off the track: its cross part is flown off, its head part subtracted.
        const double off = qDegreesToRadians(windFrom) - track;
        const double cross = windSpeed * std::sin(off);
        const double groundSpeed = std::sqrt(tas * tas - cross * cross) - windSpeed * std::cos(off);
        flight.minutes += step / groundSpeed * 60.0;
    }
    return flight;
}

} // namespace

namespace {

// One pressure level of an upper-air report: hPa, height in metres, its groups as sent.
struct UpperLevel
{
    int hpa;
    int metres;
    const char* groups;
};

// The levels of the route fixtures, each with a wind of its own, so that a level lent for another
// height shows in the time.
const UpperLevel kUpperLevels[] = {
    {1000, 111, "0000111 07420 24012"},  {925, 762, "9200762 03237 24018"},   {850, 1457, "8501457 01355 24524"},
    {700, 3012, "7003012 11557 25030"},  {600, 4206, "6004206 19159 26040"},  {500, 5574, "5005574 28160 26550"},
    {400, 7185, "4007185 38562 27060"},  {300, 9164, "3009164 51564 28070"},  {250, 10363, "2510363 56566 28580"},
    {200, 11784, "2011784 56567 29090"}, {150, 13608, "1513608 56569 29595"}, {100, 16180, "1016180 56571 30000"},
};

// An upper-air report with the levels from lowestHpa up to highestHpa.
QString UpperAirOf(int lowestHpa, int highestHpa)
{
    QString text = QStringLiteral("GRIB 13120 12000 99500 10086 99012 08224 24012");
    for (const UpperLevel& level : kUpperLevels) {
        if (level.hpa <= lowestHpa && level.hpa >= highestHpa) {
            text += QLatin1Char(' ') + QLatin1String(level.groups);
        }
    }
    return text + QStringLiteral(" L3000 M5000 H2000");
}

// The wind on the line between the two levels around the altitude, as the test works it out: the
// heights in whole feet, direction and speed each on its line.
aviation::weather::Wind WindBetweenLevels(int altitude)
{
    const auto feet = [](int metres) { return int(metres / 0.3048); };
    const auto wind = [](const UpperLevel& level) {
        const QString group = QString::fromLatin1(level.groups).section(QLatin1Char(' '), 2);
        return std::pair<double, double>(group.left(3).toDouble(), group.mid(3).toDouble());
    };
    for (std::size_t i = 0; i + 1 < std::size(kUpperLevels); ++i) {
        const UpperLevel& lower = kUpperLevels[i];
        const UpperLevel& upper = kUpperLevels[i + 1];
        if (feet(lower.metres) <= altitude && altitude < feet(upper.metres)) {
            const double share = double(altitude - feet(lower.metres)) / (feet(upper.metres) - feet(lower.metres));
            const auto [lowDirection, lowSpeed] = wind(lower);
            const auto [highDirection, highSpeed] = wind(upper);
            return aviation::weather::Wind(lowDirection + (highDirection - lowDirection) * share,
                                           lowSpeed + (highSpeed - lowSpeed) * share, -1.0, 0.0);
        }
    }
    return aviation::weather::Wind();
}

} // namespace

void TestLegCalculation::upperAirWithoutTheCruiseLevel_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("onlyAtP1");
    QTest::addColumn<int>("cruise");
    QTest::addColumn<QString>("why");

    const QString starts = QStringLiteral("the upper air there starts at 9,900 ft (700 hPa)");
    const QString ends = QStringLiteral("the upper air there ends at FL339 (250 hPa)");
    QTest::newRow("700-200 hPa, 6,500 ft: below") << "700-200" << false << 6500 << starts;
    QTest::newRow("700-200 hPa, 12,000 ft: within") << "700-200" << false << 12000 << QString();
    QTest::newRow("1000-250 hPa, FL400: above") << "1000-250" << false << 40000 << ends;
    QTest::newRow("1000-250 hPa, FL300: within") << "1000-250" << false << 30000 << QString();
    // Upper air of every level elsewhere: the legs from the other points are flown, the total is
    // not the route's.
    QTest::newRow("700-200 hPa at P1 alone, 6,500 ft") << "700-200" << true << 6500 << starts;
    QTest::newRow("1000-250 hPa at P1 alone, FL400") << "1000-250" << true << 40000 << ends;
}

void TestLegCalculation::upperAirWithoutTheCruiseLevel()
{
    QFETCH(QString, file);
    QFETCH(bool, onlyAtP1);
    QFETCH(int, cruise);
    QFETCH(QString, why);
    // EDDF to LSZH through a point halfway along the great circle, in the jet at 400 kt.
    LegRig rig;
    const Route airports = RouteNamed(QStringLiteral("EDDF-LSZH"));
    rig.navdata.AddAirport(airports.from);
    rig.navdata.AddAirport(airports.to);
    const QWaypoint from = rig.Airport(airports.from.ident);
    const QWaypoint to = rig.Airport(airports.to.ident);
    const QWaypoint p1 = OnGreatCircle(QStringLiteral("P1"), from, to, 0.5);
    const QString cut = file == QLatin1String("700-200") ? UpperAirOf(700, 200) : UpperAirOf(1000, 250);
    const QString whole = UpperAirOf(1000, 100);
    rig.services.weather = [&](const Position& position, aviation::weather::Metar& metar, aviation::weather::Synop&,
                               aviation::weather::Grib& grib) {
        metar = aviation::weather::Metar(L"EDDF 131150Z 09015KT 9999 08/04 Q1012");
        metar.Decode();
        const bool atP1 = position == Position(p1.lat, p1.lon);
        grib = aviation::weather::Grib(((!onlyAtP1 || atP1) ? cut : whole).toStdWString(), true);
        return 0;
    };
    QSignalSpy log(&rig.worker, &FlightplanWorker::sigDebugString);
    QFlightplan plan = rig.Plan({from, p1, to}, cruise);

    QVERIFY(rig.worker.Calculate(plan, rig.aircraft));
    const PlanTotals totals = PlanTotals::Of(plan);
    const QWaypoint& atP1 = plan.waypoints.at(1);
    if (why.isEmpty()) {
        // Within the file: flown in the wind between its two levels around the cruise altitude, the
        // time that of the great circle flown by hand in it.
        const aviation::weather::Wind wind = WindBetweenLevels(cruise);
        QVERIFY(totals.timeKnown && totals.fuelKnown);
        const HandFlight byHand = FlyByHand(from, to, 400.0, wind.GetDirection(), wind.GetSpeed());
        QVERIFY2(
            qAbs(totals.minutes - byHand.minutes) < 0.05,
            qPrintable(
                QStringLiteral("%1 min, by hand %2").arg(totals.minutes, 0, 'f', 3).arg(byHand.minutes, 0, 'f', 3)));
        QVERIFY(qAbs(totals.fuel - byHand.minutes / 60.0 * 5000.0) < 5.0);
        QVERIFY(qAbs(atP1.windDirection - wind.GetDirection()) < 1e-6);
        QVERIFY(qAbs(atP1.windSpeed - wind.GetSpeed()) < 1e-6);
        for (int i = 1; i < plan.waypoints.size(); ++i) {
            QVERIFY(qAbs(plan.waypoints.at(i).legWindSpeed - wind.GetSpeed()) < 1e-6);
        }
        QCOMPARE(LogLines(log), QStringList());
        return;
    }
    // Outside it: no level lent from below or above. The legs from the points whose file says
    // nothing at that altitude have no figures, the total reads "--", and the line names the
    // points and says where their upper air ends.
    QCOMPARE(int(atP1.windSpeed), -1);
    if (!onlyAtP1) {
        QCOMPARE(atP1.groundSpeed, -1.0);
    }
    QCOMPARE(plan.waypoints.at(2).groundSpeed, -1.0);
    QCOMPARE(plan.waypoints.at(2).legMinutes, -1.0);
    QCOMPARE(plan.waypoints.at(2).fuel, -1.0);
    QVERIFY(!totals.timeKnown && !totals.fuelKnown);
    const QString named = onlyAtP1 ? QStringLiteral("P1") : QStringLiteral("EDDF, P1");
    QCOMPARE(LogLines(log), QStringList{QStringLiteral("2 (Flightplanworker) - No upper air at %1 for %2: the legs "
                                                       "from there are not calculated; %3")
                                            .arg(cruise >= 10000 ? QStringLiteral("FL%1").arg(cruise / 100)
                                                                 : QStringLiteral("FL0%1").arg(cruise / 100),
                                                 named, why)});
    if (onlyAtP1) {
        // The leg from EDDF is flown in its own upper air; the total names the leg left out.
        QVERIFY(atP1.groundSpeed > 0.0);
        QCOMPARE(totals.LeftOutNote(), QStringLiteral("without figures for the leg P1 - LSZH"));
    }
}

void TestLegCalculation::directPlanFliesAsTheRouteWithPoints_data()
{
    QTest::addColumn<QString>("route");
    QTest::addColumn<int>("points");
    QTest::addColumn<QString>("upperWind");

    // Under a surface wind of 15 kt from the east everywhere: a leg flown in the METAR's wind, or on
    // its first course, or at a ground speed cut to whole knots, is off.
    for (const int points : {2, 3, 50, 800}) {
        QTest::addRow("EDDF-LSZH, %d points, calm aloft", points) << "EDDF-LSZH" << points << "00000";
        QTest::addRow("EDDF-LSZH, %d points, 20 kt from the west aloft", points) << "EDDF-LSZH" << points << "27020";
        QTest::addRow("LFPG-LPPT, %d points, 50 kt from the west aloft", points) << "LFPG-LPPT" << points << "27050";
        QTest::addRow("ENGM-BIKF, %d points, 50 kt from the west aloft", points) << "ENGM-BIKF" << points << "27050";
        QTest::addRow("ENGM-BIKF, %d points, 45 kt from the north aloft", points) << "ENGM-BIKF" << points << "36045";
    }
}

void TestLegCalculation::directPlanFliesAsTheRouteWithPoints()
{
    QFETCH(QString, route);
    QFETCH(int, points);
    QFETCH(QString, upperWind);
    // A direct plan, and the same great circle with points between, in the C172 at 6,500 ft:
    // 122 kt, 54 lbs an hour.
    LegRig rig;
    const Route airports = RouteNamed(route);
    rig.navdata.AddAirport(airports.from);
    rig.navdata.AddAirport(airports.to);
    rig.services.weather = testsupport::FakePlannerServices::SameWeatherEverywhere(upperWind, QStringLiteral("09015"));
    rig.aircraft.cruiseSpeed = 122;
    rig.aircraft.fuelFlow = 54.0f;
    rig.aircraft.cruiseAltitude = 6500;
    rig.aircraft.maxAltitude = 14000;
    const QWaypoint from = rig.Airport(airports.from.ident);
    const QWaypoint to = rig.Airport(airports.to.ident);
    QVector<QWaypoint> waypoints{from};
    for (int k = 1; k + 1 < points; ++k) {
        waypoints << OnGreatCircle(QStringLiteral("P%1").arg(k), from, to, double(k) / (points - 1));
    }
    waypoints << to;
    QFlightplan plan = rig.Plan(waypoints, 6500);

    QVERIFY(rig.worker.Calculate(plan, rig.aircraft));
    const PlanTotals totals = PlanTotals::Of(plan);
    QVERIFY(totals.timeKnown && totals.fuelKnown);
    const HandFlight byHand = FlyByHand(from, to, 122.0, upperWind.left(3).toDouble(),
                                        upperWind.mid(3).toDouble());
    QVERIFY2(qAbs(totals.distance - byHand.distance) < 0.01,
             qPrintable(QStringLiteral("%1 NM, by hand %2").arg(totals.distance).arg(byHand.distance)));
    // However many points: the time and fuel of the great circle flown by hand, well within the
    // rounding of what is shown.
    QVERIFY2(qAbs(totals.minutes - byHand.minutes) < 0.05,
             qPrintable(QStringLiteral("%1 min, by hand %2").arg(totals.minutes, 0, 'f', 3).arg(byHand.minutes, 0, 'f', 3)));
    const double fuel = byHand.minutes / 60.0 * 54.0;
    QVERIFY2(qAbs(totals.fuel - fuel) < 0.05,
             qPrintable(QStringLiteral("%1 lbs, by hand %2").arg(totals.fuel, 0, 'f', 3).arg(fuel, 0, 'f', 3)));
    // Every leg flown in the upper wind at 6,500 ft, never in the METAR's 090/15; its mean ground
    // speed is its distance over its time.
    for (int i = 1; i < plan.waypoints.size(); ++i) {
        const QWaypoint& leg = plan.waypoints.at(i);
        QCOMPARE(qRound(leg.legWindDirection) % 360, upperWind.left(3).toInt() % 360);
        QCOMPARE(qRound(leg.legWindSpeed), upperWind.mid(3).toInt());
        QVERIFY(qAbs(leg.groundSpeed - double(leg.legDistance) / leg.legMinutes * 60.0) < 1e-3);
    }
}

void TestLegCalculation::directPlanAtAnotherLevelIsFlownAgain()
{
    // The direct plan's points stay where they were at another level; its leg climbs elsewhere.
    LegRig rig;
    QFlightplan plan = rig.Plan({rig.Airport(QStringLiteral("EDDF")), rig.Airport(QStringLiteral("EGLL"))}, 35000);
    QVERIFY(rig.worker.Calculate(plan, rig.aircraft));
    const int high = plan.waypoints.at(1).groundSpeed;
    QFlightplan lower = rig.Plan({rig.Airport(QStringLiteral("EDDF")), rig.Airport(QStringLiteral("EGLL"))}, 10000);
    QVERIFY(rig.worker.Calculate(lower, rig.aircraft, FlightplanWorker::Reuse::UnchangedPoints));
    QFlightplan fresh = rig.Plan({rig.Airport(QStringLiteral("EDDF")), rig.Airport(QStringLiteral("EGLL"))}, 10000);
    LegRig other;
    QVERIFY(other.worker.Calculate(fresh, other.aircraft));
    QVERIFY(fresh.waypoints.at(1).groundSpeed != high);
    QCOMPARE(lower.waypoints.at(1).groundSpeed, fresh.waypoints.at(1).groundSpeed);
    QCOMPARE(lower.waypoints.at(1).legMinutes, fresh.waypoints.at(1).legMinutes);
}

void TestLegCalculation::firstLegClimbsIntoTheCruiseWind_data()
{
    QTest::addColumn<QString>("weather");

    QTest::newRow("upper air at the departure") << "upper air";
    QTest::newRow("no upper air at the departure") << "no upper air";
    QTest::newRow("no weather downloaded") << "none";
}

void TestLegCalculation::firstLegClimbsIntoTheCruiseWind()
{
    QFETCH(QString, weather);
    LegRig rig;
    const QWaypoint eddf = rig.Airport(QStringLiteral("EDDF"));
    const auto answer = rig.services.weather;
    rig.services.weather = [&](const Position& position, aviation::weather::Metar& metar,
                               aviation::weather::Synop& synop, aviation::weather::Grib& grib) {
        if (weather == QLatin1String("none")) {
            return 1;
        }
        const int found = answer(position, metar, synop, grib);
        if (weather == QLatin1String("no upper air") && position == Position(eddf.lat, eddf.lon)) {
            grib = aviation::weather::Grib();
        }
        return found;
    };
    QSignalSpy log(&rig.worker, &FlightplanWorker::sigDebugString);
    QFlightplan plan =
        rig.Plan({eddf, MakeNavaid(QStringLiteral("MID"), 51.05, -0.63), rig.Airport(QStringLiteral("EGLL"))});

    QVERIFY(rig.worker.Calculate(plan, rig.aircraft));
    const QWaypoint& departure = plan.waypoints.at(0);
    const QWaypoint& leg = plan.waypoints.at(1);
    if (weather == QLatin1String("none")) {
        // Said for every point: the legs are flown in calm air.
        QCOMPARE(leg.groundSpeed, 400.0);
        return;
    }
    // EDDF shows the weather at its field: the METAR's 240/12.
    QCOMPARE(QStringLiteral("%1/%2").arg(departure.windDirection).arg(departure.windSpeed), QStringLiteral("240/12"));
    if (weather == QLatin1String("no upper air")) {
        // Never flown in the surface wind at the cruise level: no figures, and EDDF named.
        QCOMPARE(leg.groundSpeed, -1.0);
        QCOMPARE(leg.legMinutes, -1.0);
        QVERIFY2(LogLines(log).contains(QStringLiteral("2 (Flightplanworker) - No upper-air report for EDDF: the legs "
                                                       "from there are not calculated; none came for them")),
                 qPrintable(LogLines(log).join('\n')));
        return;
    }
    // The leg climbs to 35,000 ft: its first piece flown in the upper air there above EDDF
    // (261/61), not in 240/12, in the course at the piece's middle.
    const Position from(eddf.lat, eddf.lon);
    const Position to(51.05, -0.63);
    const int pieces = int(std::ceil(eddf.DistanceTo(plan.waypoints.at(1)) / 20.0));
    const double course = Position::Bearing(Position::Intermediate(from, to, 0.5 / pieces),
                                            Position::Intermediate(from, to, 1.0 / pieces));
    aviation::weather::Grib grib(rig.UpperAirNear(eddf.lat, eddf.lon).toStdWString(), true);
    const aviation::weather::Wind aloft = grib.GetLayer(35000).GetWind();
    QCOMPARE(qRound(aloft.GetDirection()), 261);
    QCOMPARE(qRound(aloft.GetSpeed()), 61);
    QWaypoint expected = eddf;
    QVERIFY(expected.CalcWindCorrection(course, 400, aloft.GetDirection(), aloft.GetSpeed()));
    QVERIFY2(qAbs(leg.heading - expected.heading) < 1e-9, qPrintable(QString::number(leg.heading, 'f', 6)));
    QWaypoint surface = eddf;
    QVERIFY(surface.CalcWindCorrection(course, 400, 240, 12));
    QVERIFY(qAbs(leg.heading - surface.heading) > 1.0);
}

void TestLegCalculation::weatherOfEveryKindOfPoint()
{
    LegRig rig;
    // A fix first and last, an airport and a VOR between; whatever altitude the points held
    // before, the upper-air levels are read at those this calculation sets: the ends at 0 ft (no
    // airport), the points between at the cruise altitude.
    QFlightplan plan = rig.Plan({At(MakeFix(QStringLiteral("WPTA"), 50.5, 4.0), 35000),
                                 rig.Airport(QStringLiteral("EDFH")), MakeNavaid(QStringLiteral("MID"), 50.0, 8.6),
                                 At(MakeFix(QStringLiteral("WPTB"), 51.5, -0.5), 10000)});

    QVERIFY(rig.worker.Calculate(plan, rig.aircraft));
    const QWaypoint& fixA = plan.waypoints.at(0);
    QCOMPARE(int(fixA.weatherSource), 3);
    QCOMPARE(fixA.upperAirText, rig.UpperAirNear(50.5, 4.0));
    QVERIFY(fixA.upperAirText.startsWith(QStringLiteral("GRIB 13120 12000 99505 10040")));
    QCOMPARE(fixA.reportText, fixA.upperAirText);
    QVERIFY(fixA.metarText.startsWith(QStringLiteral("EDFH ")));
    // At 0 ft, below the lowest level (1000 hPa, 364 ft, 230/11): the file's own wind at 10 m,
    // never that level's.
    QCOMPARE(int(fixA.windDirection), 240);
    QCOMPARE(int(fixA.windSpeed), 12);
    QCOMPARE(fixA.elevation, 0);

    // An airport flown over at the cruise level has the weather there: the upper air at 35,000 ft
    // (261/61, -56), not its METAR's surface wind 310/5 and 06/M01.
    const QWaypoint& airport = plan.waypoints.at(1);
    QCOMPARE(int(airport.weatherSource), 3);
    QVERIFY(airport.metarText.startsWith(QStringLiteral("EDFH 131150Z 31005KT")));
    QVERIFY(airport.upperAirText.startsWith(QStringLiteral("GRIB 13120 12000 99500 10086")));
    QCOMPARE(airport.reportText, airport.upperAirText);
    QCOMPARE(int(airport.windDirection), 261);
    QCOMPARE(int(airport.windSpeed), 61);
    QCOMPARE(int(airport.temperature), -56);
    QCOMPARE(airport.elevation, 35000);

    const QWaypoint& vor = plan.waypoints.at(2);
    QCOMPARE(int(vor.weatherSource), 3);
    QVERIFY(vor.reportText.startsWith(QStringLiteral("GRIB 13120 12000 99500 10086")));
    // 35,000 ft lies between 250 hPa (33,999 ft, 260/60) and 200 hPa: the wind there.
    QCOMPARE(int(vor.windDirection), 261);
    QCOMPARE(int(vor.windSpeed), 61);
    QCOMPARE(int(vor.temperature), -56);
    QCOMPARE(vor.elevation, 35000);

    const QWaypoint& fixB = plan.waypoints.at(3);
    QVERIFY(fixB.reportText.startsWith(QStringLiteral("GRIB 13120 12000 99515 70005")));
    QCOMPARE(int(fixB.windDirection), 220);
    QCOMPARE(int(fixB.windSpeed), 18);
    QCOMPARE(fixB.elevation, 0);
}

void TestLegCalculation::calculatingTwiceGivesTheSame()
{
    LegRig rig;
    // As a typed route leaves them: every point at 0 ft. The fix lies where the upper air blows
    // 230/11 at the ground and 275/34 at 250 hPa (33,999 ft): a foot above, 274.99 degrees.
    QFlightplan plan = rig.Plan({rig.Airport(QStringLiteral("EDDF")), At(MakeFix(QStringLiteral("WPTA"), 50.5, 4.0), 0),
                                 rig.Airport(QStringLiteral("EGLL"))},
                                34000);

    QVERIFY(rig.worker.Calculate(plan, rig.aircraft));
    const QFlightplan first = plan;
    QCOMPARE(QStringLiteral("%1/%2").arg(first.waypoints.at(1).windDirection, 0, 'f', 2).arg(first.waypoints.at(1).windSpeed, 0, 'f', 2),
             QStringLiteral("275.00/34.01"));

    QVERIFY(rig.worker.Calculate(plan, rig.aircraft));
    VerifySameCalculation(plan, first);
    double minutes = 0.0;
    double fuel = 0.0;
    for (const QWaypoint& point : qAsConst(plan.waypoints)) {
        minutes += qMax(point.legMinutes, 0.0);
        fuel += qMax(point.fuel, 0.0);
    }
    QVERIFY(minutes > 0);
    QVERIFY(fuel > 0);
}

void TestLegCalculation::singlePoint()
{
    LegRig rig;
    QSignalSpy progress(&rig.worker, &FlightplanWorker::sigProgressBar);
    QFlightplan plan = rig.Plan({rig.Airport(QStringLiteral("EDFH"))});

    QVERIFY(rig.worker.Calculate(plan, rig.aircraft));
    QCOMPARE(rig.services.weatherAsked.size(), 1);
    QCOMPARE(Steps(progress), (QList<Progress>{{0, 0, QString()}}));
    const QWaypoint& point = plan.waypoints.first();
    QCOMPARE(point.elevation, 1649);
    QVERIFY(point.metarText.startsWith(QStringLiteral("EDFH ")));
    QCOMPARE(point.legMinutes, -1.0);
    QCOMPARE(point.heading, -1.0);
    QCOMPARE(rig.calculatedPlans.size(), 1);
}

void TestLegCalculation::emptyPlan()
{
    LegRig rig;
    rig.aircraft.maxAltitude = 25000;
    rig.aircraft.cruiseAltitude = 22000;
    QSignalSpy progress(&rig.worker, &FlightplanWorker::sigProgressBar);
    QFlightplan plan = rig.Plan({});
    plan.departure = QAirport(QStringLiteral("EDDF"));

    QVERIFY(!rig.worker.Calculate(plan, rig.aircraft));
    QCOMPARE(plan.cruisingAltitude, 35000);
    QVERIFY(plan.waypoints.isEmpty());
    QVERIFY(rig.services.weatherAsked.isEmpty());
    QVERIFY(rig.calculatedPlans.isEmpty());
    QCOMPARE(progress.count(), 0);
    QVERIFY(rig.worker.LastPlan().departure.ident.isEmpty());
}

void TestLegCalculation::progress()
{
    LegRig rig;
    QSignalSpy progress(&rig.worker, &FlightplanWorker::sigProgressBar);
    QFlightplan plan = rig.Plan({rig.Airport(QStringLiteral("EDDF")), MakeNavaid(QStringLiteral("MID"), 50.8, 4.0),
                                 rig.Airport(QStringLiteral("EGLL"))});

    QVERIFY(rig.worker.Calculate(plan, rig.aircraft));
    QCOMPARE(Steps(progress), (QList<Progress>{{1, 2, QStringLiteral("Calculate waypoint: EDDF")},
                                               {2, 2, QStringLiteral("Calculate waypoint: MID")},
                                               {0, 0, QString()}}));
}

void TestLegCalculation::pointsWithoutMetarShowNoneOfAnothers()
{
    LegRig rig;
    // The first point finds its weather; the lookups after it find no METAR and no upper air.
    const QWaypoint eddf = rig.Airport(QStringLiteral("EDDF"));
    rig.services.weather = [&rig, eddf](const Position& position, aviation::weather::Metar& metar,
                                        aviation::weather::Synop& synop, aviation::weather::Grib& grib) {
        if (position != Position(eddf.lat, eddf.lon)) {
            return 1;
        }
        rig.stores.GetReports(position, metar, synop, grib);
        return 0;
    };
    QSignalSpy log(&rig.worker, &FlightplanWorker::sigDebugString);
    QFlightplan plan =
        rig.Plan({eddf, MakeNavaid(QStringLiteral("MID"), 50.8, 4.0), rig.Airport(QStringLiteral("EGLL"))});

    QVERIFY(rig.worker.Calculate(plan, rig.aircraft));
    QCOMPARE(LogLines(log), (QStringList{kNoWeather, kNoWeather}));
    QVERIFY(plan.waypoints.first().metarText.startsWith(QStringLiteral("EDDF ")));
    QCOMPARE(int(plan.waypoints.first().windDirection), 240);
    // Never EDDF's report or wind shown for a point that found none of its own.
    for (int i = 1; i < plan.waypoints.size(); ++i) {
        const QWaypoint& point = plan.waypoints.at(i);
        QVERIFY2(point.metarText.isEmpty(), qPrintable(point.metarText));
        QVERIFY2(point.upperAirText.isEmpty(), qPrintable(point.upperAirText));
        QCOMPARE(int(point.windSpeed), -1);
        QVERIFY(point.legMinutes > 0);
    }
}

void TestLegCalculation::pointsWithoutWeatherHaveNoWind()
{
    LegRig rig;
    // Nothing downloaded: every lookup leaves its reports empty.
    rig.services.weather = nullptr;
    QFlightplan plan = rig.Plan({rig.Airport(QStringLiteral("EDDF")), MakeNavaid(QStringLiteral("MID"), 50.8, 4.0),
                                 rig.Airport(QStringLiteral("EGLL"))});

    QVERIFY(rig.worker.Calculate(plan, rig.aircraft));
    for (const QWaypoint& point : qAsConst(plan.waypoints)) {
        // No wind is shown as a wind: the table, the log and the map leave it out.
        QCOMPARE(int(point.windSpeed), -1);
    }
    // The legs are flown in calm air.
    for (int i = 1; i < plan.waypoints.size(); ++i) {
        QCOMPARE(plan.waypoints.at(i).groundSpeed, 400.0);
        QVERIFY(plan.waypoints.at(i).legMinutes > 0);
    }
}

void TestLegCalculation::nestedCallRefused_data()
{
    QTest::addColumn<int>("inner");

    QTest::newRow("Calculate") << 0;
    QTest::newRow("GetRouteMetars") << 1;
    QTest::newRow("GetRouteWinds") << 2;
}

void TestLegCalculation::nestedCallRefused()
{
    QFETCH(int, inner);
    LegRig rig;
    QFlightplan other = rig.Plan({rig.Airport(QStringLiteral("EGLL")), rig.Airport(QStringLiteral("EDDF"))});
    QList<QWaypoint> route = other.waypoints.toList();
    const auto callInner = [&rig, &other, &route, inner] {
        if (inner == 0) {
            return rig.worker.Calculate(other, rig.aircraft);
        }
        return inner == 1 ? rig.worker.GetRouteMetars(route) : rig.worker.GetRouteWinds(route);
    };
    // The lookup of the running calculation stands for a download's nested event loop, in which
    // the user starts another pass.
    QList<bool> innerResults;
    const auto answer = rig.services.weather;
    rig.services.weather = [&](const Position& position, aviation::weather::Metar& metar,
                               aviation::weather::Synop& synop, aviation::weather::Grib& grib) {
        if (innerResults.isEmpty()) {
            innerResults.append(callInner());
        }
        return answer(position, metar, synop, grib);
    };
    QSignalSpy log(&rig.worker, &FlightplanWorker::sigDebugString);
    QFlightplan plan = rig.Plan({rig.Airport(QStringLiteral("EDDF")), rig.Airport(QStringLiteral("EGLL"))});

    QVERIFY(rig.worker.Calculate(plan, rig.aircraft));
    QCOMPARE(innerResults, QList<bool>{false});
    QCOMPARE(LogLines(log),
             QStringList{QStringLiteral("2 (Flightplanworker) - Calculation already under way, not started again")});
    QVERIFY(other.waypoints.at(1).legMinutes < 0);
    QVERIFY(other.waypoints.at(1).metarText.isEmpty());
    QVERIFY(route.at(0).reportText.isEmpty());
    QCOMPARE(rig.calculatedPlans.size(), 1);
    QCOMPARE(rig.worker.LastPlan().waypoints.first().ident, QStringLiteral("EDDF"));

    // Once the calculation has ended, the same call runs.
    rig.services.weather = answer;
    QVERIFY(callInner());
}

void TestLegCalculation::routeWeather_data()
{
    QTest::addColumn<bool>("winds");

    QTest::newRow("METARs") << false;
    QTest::newRow("winds") << true;
}

void TestLegCalculation::routeWeather()
{
    QFETCH(bool, winds);
    LegRig rig;
    QSignalSpy log(&rig.worker, &FlightplanWorker::sigDebugString);
    // The third point lies out of every METAR's reach; the caller set the altitudes, within the
    // upper air's levels (364 ft is its 1000 hPa level's height).
    QList<QWaypoint> route{
        At(MakeNavaid(QStringLiteral("MID"), 50.0, 8.6), 364), At(MakeFix(QStringLiteral("WPTB"), 51.5, -0.5), 10000),
        MakeFix(QStringLiteral("PACIF"), 0.0, -150.0), At(MakeFix(QStringLiteral("LAST"), 50.0, 8.6), 364)};

    QVERIFY(!(winds ? rig.worker.GetRouteWinds(route) : rig.worker.GetRouteMetars(route)));
    QCOMPARE(LogLines(log), QStringList{kNoWeather});
    QCOMPARE(rig.services.weatherAsked.size(), 3);
    if (winds) {
        QCOMPARE(QStringLiteral("%1/%2").arg(route.at(0).windDirection).arg(route.at(0).windSpeed),
                 QStringLiteral("240/12"));
        // Unrounded, between the levels.
        QCOMPARE(QStringLiteral("%1/%2").arg(route.at(1).windDirection, 0, 'f', 1).arg(route.at(1).windSpeed, 0, 'f', 1),
                 QStringLiteral("225.2/36.2"));
        QVERIFY(route.at(0).reportText.isEmpty());
    } else {
        QVERIFY(route.at(0).reportText.startsWith(QStringLiteral("EDDF 131150Z")));
        QVERIFY(route.at(1).reportText.startsWith(QStringLiteral("EGLL 131150Z")));
        QCOMPARE(int(route.at(0).weatherSource), 1);
        QCOMPARE(int(route.at(1).weatherSource), 1);
        QCOMPARE(int(route.at(0).windSpeed), 0);
    }
    // The points from the first without a METAR on get no report; asked for winds they have none
    // (-1), never a calm one.
    for (int i = 2; i < route.size(); ++i) {
        QVERIFY(route.at(i).reportText.isEmpty());
        QCOMPARE(int(route.at(i).weatherSource), 0);
        QCOMPARE(int(route.at(i).windSpeed), winds ? -1 : 0);
    }

    // Without that point every one is filled.
    route.removeAt(2);
    QVERIFY(winds ? rig.worker.GetRouteWinds(route) : rig.worker.GetRouteMetars(route));
    QCOMPARE(winds ? int(route.at(2).windDirection) : int(route.at(2).weatherSource), winds ? 240 : 1);

    if (winds) {
        // Where the report at 50.5 N 4 E says 240/12 at 10 m and 230/11 at 1000 hPa (364 ft): its
        // own wind at the surface and on its levels, none between the ground and its lowest level
        // nor above its highest (100 hPa, 53,083 ft): never a level's lent to another height.
        QList<QWaypoint> heights{
            MakeFix(QStringLiteral("GROUND"), 50.5, 4.0), At(MakeFix(QStringLiteral("LOW"), 50.5, 4.0), 200),
            At(MakeFix(QStringLiteral("LOWEST"), 50.5, 4.0), 364), At(MakeFix(QStringLiteral("TOP"), 50.5, 4.0), 53083),
            At(MakeFix(QStringLiteral("HIGH"), 50.5, 4.0), 53100)};
        QVERIFY(rig.worker.GetRouteWinds(heights));
        QStringList shown;
        for (const QWaypoint& point : heights) {
            shown << QStringLiteral("%1/%2").arg(point.windDirection).arg(point.windSpeed);
        }
        QCOMPARE(shown.at(0), QStringLiteral("240/12"));
        QCOMPARE(int(heights.at(1).windSpeed), -1);
        QCOMPARE(shown.at(2), QStringLiteral("230/11"));
        QCOMPARE(shown.at(3), QStringLiteral("270/78"));
        QCOMPARE(int(heights.at(4).windSpeed), -1);
    }
}

QTEST_MAIN(TestLegCalculation)
#include "tst_legcalculation.moc"

/*
 * Checks how the map view draws its overlays: flight plan routes, flown tracks, airport and navaid
 * labels, METAR texts matched to airports, runway bars, wind symbols, cloud cells and the aircraft
 * symbol. Every test builds a fresh MapProbe and feeds it plans, tracks and lists made by the
 * helpers in the anonymous namespace. It then zooms with ZoomTo and asserts on the scene items the
 * probe exposes. ShowAirports and ShowNavaids only record positions; labels and symbols appear
 * after UpdateVisibleLabels lays them out for the current zoom and view. Long label and METAR
 * lists are checked as they arrive over event loop passes, with QTRY macros and explicit
 * processEvents calls.
 */
#include <QtTest>

#include <QGraphicsPathItem>
#include <QGraphicsPixmapItem>
#include <QGraphicsPolygonItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QTextDocument>

#include <cmath>
#include <memory>

#include "aviation/aircraft.h"
#include "aviation/metar.h"
#include "map/mercator.h"
#include "platform/debugoutput.h"
#include "services/memorycredentialstore.h"
#include "services/settings.h"
#include "support/mapprobe.h"
#include "support/temporaryhome.h"

using testsupport::MapProbe;
using testsupport::Projected;
using testsupport::Truncated;

namespace {

// Each coordinate is checked on its own against the inclusive tolerance, so the accepted region is
// a square box rather than a circle; with the default, (0, 0) and (1e-6, 1e-6) still count as
// near.
bool Near(const QPointF& a, const QPointF& b, double tolerance = 1e-6)
{
    return std::abs(a.x() - b.x()) <= tolerance && std::abs(a.y() - b.y()) <= tolerance;
}

// The name is the ident plus " name" and the region is "ED"; the type number is narrowed to uint8
// before KindFromNumber maps it to a WaypointKind, and the tests pass values from 0 to 9.
QWaypoint Point(int type, const QString& ident, double lat, double lon)
{
    QWaypoint waypoint(KindFromNumber(std::uint8_t(type)), ident + QStringLiteral(" name"), ident, QStringLiteral("ED"),
                       lat, lon, 0, QString());
    return waypoint;
}

// Departure and destination airports with fixes between them, half a degree apart going east.
QFlightplan Plan(int waypoints)
{
    QFlightplan plan;
    for (int index = 0; index < waypoints; ++index) {
        // Only the first and last entries get type 1, which the route tests expect as square
        // markers; the middle ones get type 8 and triangles. With a single waypoint, index 0 is
        // both ends. Plan(4) gives types 1, 8, 8, 1 at longitudes 8.0, 8.5, 9.0 and 9.5.
        const bool end = index == 0 || index == waypoints - 1;
        plan.waypoints.append(Point(end ? 1 : 8, QStringLiteral("WP%1").arg(index), 50.0, 8.0 + 0.5 * index));
    }
    return plan;
}

// One waypoint at 48N 11E carrying the given wind; both values are narrowed to int16, and a speed
// of -1 stands for a point without wind data in winds_data.
QFlightplan WindPlan(int direction, int speed)
{
    QFlightplan plan;
    QWaypoint point = Point(8, QStringLiteral("WIND"), 48.0, 11.0);
    point.windDirection = std::int16_t(direction);
    point.windSpeed = std::int16_t(speed);
    plan.waypoints.append(point);
    return plan;
}

// Samples step half a degree south and half a degree east from 50N 8.5E, so Track(3) runs (50,
// 8.5), (49.5, 9.0), (49, 9.5); from and to supply the texts of the track's end labels.
MapTrack Track(int samples)
{
    MapTrack track;
    track.from = QStringLiteral("EDDF");
    track.to = QStringLiteral("EDDM");
    for (int index = 0; index < samples; ++index) {
        track.points.append({50.0 - 0.5 * index, 8.5 + 0.5 * index});
    }
    return track;
}

// Every runway is placed at the airport's own coordinates, so runway bars can only differ in
// rotation; an empty list gives an airport without runways and so without bars.
QAirport Airport(const QString& ident, double lat, double lon, const QStringList& runways = {})
{
    QAirport airport(ident + QStringLiteral(" airport"), ident, QStringLiteral("ED"), lat, lon, 300, 3000);
    for (const QString& designator : runways) {
        airport.AddRunway(QRunway(designator, 0, 3000, lat, lon, 0, QString(), 300));
    }
    return airport;
}

aviation::weather::Metar MetarOf(const QString& text)
{
    // The Metar constructor takes a wide string, and only DecodeHeader is called on it before it
    // is returned by value.
    aviation::weather::Metar metar(text.toStdWString());
    metar.DecodeHeader();
    return metar;
}

aviation::weather::MetarList MetarsOf(const QStringList& texts)
{
    std::vector<aviation::weather::Metar> metars;
    for (const QString& text : texts) {
        metars.push_back(MetarOf(text));
    }
    // The vector is wrapped as a shared pointer to const, the MetarList form SetMetars takes; an
    // empty text list still yields a valid, empty list rather than a null pointer.
    return std::make_shared<const std::vector<aviation::weather::Metar>>(std::move(metars));
}

// Zooms so that the scene's width is zoom times the visible width, with the point in the middle.
void ZoomTo(MapProbe& map, double zoom, const QPointF& centre)
{
    // The scale is zoom times viewport width over the scene's width of 43200; for a 400-pixel
    // viewport at zoom 100 that is 100 * 400 / 43200, about 0.926 pixels per scene unit. Centring
    // comes after the transform so that it uses the new scale.
    const double scale = zoom * map.viewport()->width() / 43200.0;
    map.setTransform(QTransform::fromScale(scale, scale));
    map.centerOn(centre);
}

// What a tooltip shows once its markup is rendered; line breaks as "\n".
QString Rendered(const QString& tooltip)
{
    QTextDocument document;
    document.setHtml(tooltip);
    // A forced line break in the markup comes out of QTextDocument as QChar::LineSeparator;
    // mapping it to a newline lets the expected tooltips be written with \n.
    return document.toPlainText().replace(QChar::LineSeparator, QLatin1Char('\n'));
}

// The returned object owns the Settings; a MapProbe given its raw pointer must be destroyed before
// it, which the tests get by declaring the map after the settings. The wind tests create a
// TemporaryHome before calling this.
std::unique_ptr<Settings> MapSettings(bool wind)
{
    Settings::Environment environment;
    environment.credentials = std::make_shared<MemoryCredentialStore>();
    auto settings = std::make_unique<Settings>(QStringLiteral("nimbrava.ini"), environment);
    settings->setMapWind(wind);
    return settings;
}

} // namespace

// Qt Test fixture: each private slot runs as a test, and a slot whose name ends in _data supplies
// the rows its namesake runs once per row, with init and cleanup around every run.
class TestMapOverlays : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void route_data();
    void route();
    void routeReplaced();
    void longRouteLabelsFollow();
    void flight_data();
    void flight();
    void flightReplacesFlight();
    void airportsAndNavaidsAppend();
    void metars_data();
    void metars();
    void metarsFollowTheAirportList();
    void longMetarListGoesInOverPasses();
    void labelZoom_data();
    void labelZoom();
    void overlappingLabelsLeftOut();
    void areaShownWhole();
    void layoutKeepsWhatStaysInView();
    void runwayBars_data();
    void runwayBars();
    void airportTooltip_data();
    void airportTooltip();
    void navaids_data();
    void navaids();
    void winds_data();
    void winds();
    void windsSwitchedOff();
    void clouds_data();
    void clouds();
    void cloudsCleared();
    void aircraft();
    void centreOnStation();
};

void TestMapOverlays::init()
{
    // The map's load lines are not what these tests look at.
    platform::SetDebugOutputSink([](const std::string&) {});
}

void TestMapOverlays::cleanup()
{
    // Pairs with init, running after every test row so the sink set there ends with that row.
    platform::SetDebugOutputSink(nullptr);
}

void TestMapOverlays::route_data()
{
    // shapes holds one character per waypoint, S for a square marker and T for a triangle; centre
    // is passed to DrawRoute as its last argument and decides whether the view moves to the first
    // waypoint.
    QTest::addColumn<int>("waypoints");
    QTest::addColumn<QString>("shapes");
    QTest::addColumn<bool>("centre");

    QTest::newRow("one waypoint draws nothing") << 1 << QString() << true;
    QTest::newRow("two waypoints, both ends square") << 2 << "SS" << true;
    QTest::newRow("four, the middle ones triangles") << 4 << "STTS" << true;
    QTest::newRow("not centred") << 3 << "STS" << false;
}

void TestMapOverlays::route()
{
    QFETCH(int, waypoints);
    QFETCH(QString, shapes);
    QFETCH(bool, centre);

    // No parent widget and no settings; the tests that need settings pass a Settings pointer as
    // the second argument.
    MapProbe map(nullptr, nullptr);
    // Gives the view a fixed size and shows it, so that the viewport and scene centre checks below
    // have real geometry to work with.
    QVERIFY(map.showFixed(400));
    // A route already on the map goes whatever the new plan holds.
    map.DrawRoute(Plan(3), Qt::green, 2.0, false);
    // Moved well away from the route so the final centring check can tell whether DrawRoute moved
    // the view.
    map.centerOn(1000, 1000);

    const QFlightplan plan = Plan(waypoints);
    const QColor colour(200, 30, 120);
    map.DrawRoute(plan, colour, 3.5, centre);

    QCOMPARE(map.plan().waypoints.size(), waypoints);
    QCOMPARE(map.routeColour(), colour);
    QCOMPARE(map.routeWidth(), 3.5);
    QCOMPARE(map.routeShown(), waypoints > 1);
    // A one-point plan is still stored and coloured but draws nothing, not even the line; the
    // three-point route drawn before is gone from the scene as well.
    if (waypoints < 2) {
        QVERIFY(map.routeLine() == nullptr);
        QVERIFY(map.waypointMarkers().isEmpty());
        QVERIFY(map.routeLabels().isEmpty());
        QVERIFY(map.scene()->items().isEmpty());
        return;
    }
    // One path for the line plus a marker and a label per waypoint: four waypoints give 1 + 8 = 9
    // items, and nothing of the earlier three-point route remains.
    QCOMPARE(map.scene()->items().size(), 1 + 2 * waypoints);

    const QPen pen = map.routeLine()->pen();
    QCOMPARE(pen.color(), colour);
    QCOMPARE(pen.widthF(), 3.5);
    QCOMPARE(pen.style(), Qt::SolidLine);
    QCOMPARE(pen.capStyle(), Qt::SquareCap);
    QCOMPARE(pen.joinStyle(), Qt::BevelJoin);
    QCOMPARE(map.routeLine()->brush().style(), Qt::NoBrush);
    const QPainterPath line = map.routeLine()->path();
    // One element per waypoint: a moveTo for the first and a lineTo for each further point, so the
    // path runs through the waypoints in plan order.
    QCOMPARE(line.elementCount(), waypoints);
    QVERIFY(line.elementAt(0).isMoveTo());

    QCOMPARE(map.waypointMarkers().size(), waypoints);
    QCOMPARE(map.routeLabels().size(), waypoints);
    for (int index = 0; index < waypoints; ++index) {
        const QWaypoint& waypoint = plan.waypoints[index];
        const QPointF point = Projected(waypoint.lat, waypoint.lon);
        QVERIFY(Near(line.elementAt(index), point));

        const QGraphicsPathItem* marker = map.waypointMarkers()[index];
        // A square has four corners and closes, a triangle three.
        QCOMPARE(marker->path().elementCount(), shapes[index] == QLatin1Char('S') ? 5 : 4);
        // Markers are drawn in a 5 by 5 box from the item's origin; the position then moves the
        // origin 2.5 up and left so the shape's middle sits on the projected waypoint.
        QCOMPARE(marker->path().boundingRect(), QRectF(0, 0, 5, 5));
        QVERIFY(Near(marker->pos(), point - QPointF(2.5, 2.5)));
        QCOMPARE(marker->pen().color(), QColor(Qt::blue));
        QCOMPARE(marker->pen().widthF(), 1.0);
        QCOMPARE(marker->brush().color(), QColor(Qt::blue));
        QCOMPARE(marker->brush().style(), Qt::SolidPattern);
        QVERIFY(marker->acceptHoverEvents());
        // Data keys 0 to 5 carry the waypoint's type, ident, name, index in the plan, latitude and
        // longitude, alongside the hover events the marker accepts.
        QCOMPARE(marker->data(0).toInt(), int(waypoint.type));
        QCOMPARE(marker->data(1).toString(), waypoint.ident);
        QCOMPARE(marker->data(2).toString(), waypoint.name);
        QCOMPARE(marker->data(3).toInt(), index);
        QCOMPARE(marker->data(4).toDouble(), waypoint.lat);
        QCOMPARE(marker->data(5).toDouble(), waypoint.lon);

        const QGraphicsTextItem* label = map.routeLabels()[index];
        QCOMPARE(label->toPlainText(), waypoint.ident);
        QCOMPARE(label->font().pixelSize(), 12);
        QCOMPARE(label->defaultTextColor(), QColor(Qt::red));
        QVERIFY(label->flags().testFlag(QGraphicsItem::ItemIgnoresTransformations));
        // Each label sits 5 scene units above its waypoint; ignoring transformations keeps its
        // 12-pixel font the same size at every zoom.
        QVERIFY(Near(label->pos(), point - QPointF(0, 5)));
    }

    const QPointF first = Projected(plan.waypoints.first().lat, plan.waypoints.first().lon);
    // Two scene units of slack allow for the view centring to whole pixels; without centring the
    // view stays near (1000, 1000), far from the first waypoint.
    QCOMPARE(Near(map.sceneCentre(), first, 2.0), centre);
}

void TestMapOverlays::routeReplaced()
{
    MapProbe map(nullptr, nullptr);
    map.DrawRoute(Plan(4), Qt::green, 2.0, false);
    QFlightplan second = Plan(2);
    second.waypoints[1].ident = QStringLiteral("LAST");
    map.DrawRoute(second, Qt::red, 2.0, false);

    // Plan(2) gives one line, two markers and two labels, so 5 items; none of the nine items of
    // the four-point route are left.
    QCOMPARE(map.scene()->items().size(), 5);
    QCOMPARE(map.routeLabels().last()->toPlainText(), QStringLiteral("LAST"));
    QCOMPARE(map.routeLine()->pen().color(), QColor(Qt::red));
}

void TestMapOverlays::longRouteLabelsFollow()
{
    // The labels of a route longer than a pass's worth come from the event loop, in order; a route
    // drawn again moves the labels of the idents it keeps instead of making them anew.
    MapProbe map(nullptr, nullptr);
    QVERIFY(map.showFixed(400));
    // Fifty more than three passes' worth, so the labels need four passes: the first inside
    // DrawRoute and three from the event loop.
    const int points = 3 * GraphicViewMap::kRouteLabelsPerPass + 50;
    QFlightplan plan;
    for (int index = 0; index < points; ++index) {
        const bool end = index == 0 || index == points - 1;
        plan.waypoints.append(Point(end ? 1 : 8, QStringLiteral("P%1").arg(index), 50.0, 8.0 + 0.01 * index));
    }
    // Counts every text item on the scene; with no airports or navaids shown, only route labels
    // can be QGraphicsTextItems here.
    const auto labelsOnScene = [&map] {
        int count = 0;
        for (QGraphicsItem* item : map.scene()->items()) {
            count += dynamic_cast<QGraphicsTextItem*>(item) != nullptr ? 1 : 0;
        }
        return count;
    };
    map.DrawRoute(plan, Qt::red, 2.0, false);
    // Markers all come at once; only the labels are spread over passes, so just the first pass's
    // worth exists right after DrawRoute.
    QCOMPARE(map.waypointMarkers().size(), points);
    QCOMPARE(map.routeLabels().size(), GraphicViewMap::kRouteLabelsPerPass);
    // QTRY_COMPARE spins the event loop until the later passes have added the rest, failing after
    // its timeout.
    QTRY_COMPARE(map.routeLabels().size(), points);
    for (int index = 0; index < points; ++index) {
        QCOMPARE(map.routeLabels()[index]->toPlainText(), plan.waypoints[index].ident);
    }
    QCOMPARE(labelsOnScene(), points);

    const QVector<QGraphicsTextItem*> first = map.routeLabels();
    map.DrawRoute(plan, Qt::red, 2.0, false);
    QTRY_COMPARE(map.routeLabels().size(), points);
    // The same pointers in the same order show that redrawing an unchanged plan moved the existing
    // label items rather than creating new ones.
    QCOMPARE(map.routeLabels(), first);
    QCOMPARE(labelsOnScene(), points);

    // A shorter route, drawn while the labels of a long one still come, leaves none of them.
    map.DrawRoute(plan, Qt::red, 2.0, false);
    map.DrawRoute(Plan(3), Qt::red, 2.0, false);
    QCOMPARE(map.routeLabels().size(), 3);
    QCOMPARE(labelsOnScene(), 3);
    // No pass of the long route's labels is left to come.
    QCoreApplication::processEvents();
    QCOMPARE(map.routeLabels().size(), 3);
    QCOMPARE(labelsOnScene(), 3);
}

void TestMapOverlays::flight_data()
{
    QTest::addColumn<int>("samples");
    QTest::addColumn<QStringList>("labels");

    QTest::newRow("track") << 3 << QStringList{"EDDF", "EDDM"};
    QTest::newRow("one sample: departure only") << 1 << QStringList{"EDDF"};
    QTest::newRow("no samples") << 0 << QStringList{};
}

// The expected labels are the track's from and to idents: both for a track, only the departure for
// a single sample, none for an empty track.
void TestMapOverlays::flight()
{
    QFETCH(int, samples);
    QFETCH(QStringList, labels);

    // As the flight map window has it: no settings and no base layers.
    MapProbe map(nullptr, nullptr);
    QVERIFY(map.showFixed(400));
    // Moved away from the track so the centring checks below show that ShowFlight moved the view.
    map.centerOn(20000, 20000);
    const MapTrack flight = Track(samples);
    map.ShowFlight(flight);

    // ShowFlight always leaves a line item, even for an empty track, whose path then has no
    // elements.
    QVERIFY(map.routeLine() != nullptr);
    const QPen pen = map.routeLine()->pen();
    QCOMPARE(pen.color(), QColor(Qt::black));
    QCOMPARE(pen.widthF(), 1.0);
    QCOMPARE(pen.capStyle(), Qt::SquareCap);
    QCOMPARE(pen.joinStyle(), Qt::BevelJoin);
    QCOMPARE(map.routeLine()->brush().style(), Qt::NoBrush);
    const QPainterPath track = map.routeLine()->path();
    // A single sample leaves nothing to draw but its label.
    QCOMPARE(track.elementCount(), samples > 1 ? samples : 0);
    for (int index = 0; index < track.elementCount(); ++index) {
        QVERIFY(Near(track.elementAt(index), Projected(flight.points[index].lat, flight.points[index].lon)));
    }
    // ShowFlight leaves routeShown as it was: false on this fresh map, still true after the
    // DrawRoute in flightReplacesFlight.
    QVERIFY(!map.routeShown());

    QStringList texts;
    for (const QGraphicsTextItem* label : map.routeLabels()) {
        texts.append(label->toPlainText());
        QCOMPARE(label->font().pixelSize(), 12);
        QCOMPARE(label->defaultTextColor(), QColor(Qt::red));
        QVERIFY(label->flags().testFlag(QGraphicsItem::ItemIgnoresTransformations));
    }
    QCOMPARE(texts, labels);
    if (samples == 0) {
        // Centred on the scene's origin: the view shows the scene's top-left corner.
        QVERIFY(Near(map.mapToScene(QPoint(0, 0)), QPointF(0, 0), 1.0));
        return;
    }
    const QPointF first = Projected(flight.points.first().lat, flight.points.first().lon);
    // The end labels sit 5 scene units above the first and last samples, as route labels do above
    // waypoints.
    QVERIFY(Near(map.routeLabels().first()->pos(), first - QPointF(0, 5)));
    const QPointF last = Projected(flight.points.last().lat, flight.points.last().lon);
    QVERIFY(Near(map.routeLabels().last()->pos(), last - QPointF(0, 5)));
    // The view is centred on the first sample, within the same two-unit rounding slack as the
    // route test.
    QVERIFY(Near(map.sceneCentre(), first, 2.0));
}

void TestMapOverlays::flightReplacesFlight()
{
    MapProbe map(nullptr, nullptr);
    map.DrawRoute(Plan(3), Qt::green, 2.0, false);
    const QVector<QGraphicsPathItem*> markers = map.waypointMarkers();
    map.ShowFlight(Track(3));
    MapTrack second = Track(2);
    second.from = QStringLiteral("LOWW");
    second.to = QStringLiteral("LOWI");
    map.ShowFlight(second);

    // The second track and its two labels, and the route's markers left from before.
    QCOMPARE(map.scene()->items().size(), 1 + 2 + 3);
    QCOMPARE(map.routeLine()->path().elementCount(), 2);
    QCOMPARE(map.routeLabels().size(), 2);
    QCOMPARE(map.routeLabels().first()->toPlainText(), QStringLiteral("LOWW"));
    // The route's markers survive both ShowFlight calls as the same items, still on the scene,
    // while its line and labels are replaced by the track's.
    QCOMPARE(map.waypointMarkers(), markers);
    for (QGraphicsPathItem* marker : markers) {
        QCOMPARE(marker->scene(), map.scene());
    }
    QVERIFY(map.routeShown());
}

void TestMapOverlays::airportsAndNavaidsAppend()
{
    MapProbe map(nullptr, nullptr);
    const QVector<QAirport> airports = {Airport(QStringLiteral("EDDF"), 50.03, 8.57),
                                        Airport(QStringLiteral("EDDM"), 48.35, 11.78)};
    const QVector<QWaypoint> navaids = {Point(2, QStringLiteral("FFM"), 50.05, 8.64)};
    map.ShowAirports(airports, QPen());
    // A second call with the same list appends rather than replaces, so the list holds four
    // entries and index 2 is the first airport of the second call.
    map.ShowAirports(airports, QPen());
    map.ShowNavaids(navaids, QPen());
    map.ShowNavaids(navaids, QPen());

    QCOMPARE(map.airports().size(), 4);
    QCOMPARE(map.airports().at(2).ident, QStringLiteral("EDDF"));
    // AirportXY stores whole-number scene coordinates; the expectation truncates the projection to
    // int the same way.
    const QPointF eddf = Truncated(50.03, 8.57);
    QCOMPARE(map.airports().at(2).x, int(eddf.x()));
    QCOMPARE(map.airports().at(2).y, int(eddf.y()));
    const QVector<WaypointXY> placed = map.GetNavaids();
    QCOMPARE(placed.size(), 2);
    QCOMPARE(placed.at(1).ident, QStringLiteral("FFM"));
    // Type 2 from the Point helper comes back as WaypointKind::Vor.
    QCOMPARE(placed.at(1).type, WaypointKind::Vor);
    QCOMPARE(placed.at(1).x, int(Truncated(50.05, 8.64).x()));
    // Nothing is drawn until the labels are laid out.
    QVERIFY(map.scene()->items().isEmpty());
}

void TestMapOverlays::metars_data()
{
    QTest::addColumn<QStringList>("metars");
    QTest::addColumn<QStringList>("texts");

    const QString eddf = QStringLiteral("EDDF 121220Z 25010KT CAVOK 12/05 Q1015");
    const QString later = QStringLiteral("EDDF 121250Z 26012KT CAVOK 13/05 Q1014");
    // Each expected list has one entry per airport in metars(): two airports called EDDF, then
    // EDDM. Only the first EDDF gets the report, and the second stays empty.
    QTest::newRow("first of two airports with the ident") << QStringList{eddf} << QStringList{eddf, "", ""};
    QTest::newRow("a later METAR replaces the text") << QStringList{eddf, later} << QStringList{later, "", ""};
    QTest::newRow("idents compare case-sensitively")
        << QStringList{"eddf 121220Z 25010KT CAVOK 12/05 Q1015"} << QStringList{"", "", ""};
    QTest::newRow("unknown station skipped")
        << QStringList{"LOWW 121220Z 25010KT CAVOK 12/05 Q1015"} << QStringList{"", "", ""};
}

void TestMapOverlays::metars()
{
    QFETCH(QStringList, metars);
    QFETCH(QStringList, texts);

    MapProbe map(nullptr, nullptr);
    // Two airports share the ident EDDF, so the rows can check which of the duplicates a report is
    // matched to.
    map.ShowAirports({Airport(QStringLiteral("EDDF"), 50.03, 8.57), Airport(QStringLiteral("EDDF"), 50.0, 8.5),
                      Airport(QStringLiteral("EDDM"), 48.35, 11.78)},
                     QPen());
    map.SetMetars(MetarsOf(metars));
    // A list this short goes in entirely inside SetMetars, leaving nothing for later passes.
    QVERIFY(!map.MetarsPending());

    QStringList placed;
    for (const AirportXY& airport : map.airports()) {
        placed.append(airport.metarText);
    }
    QCOMPARE(placed, texts);
}

void TestMapOverlays::metarsFollowTheAirportList()
{
    MapProbe map(nullptr, nullptr);
    QVERIFY(map.showFixed(400));
    map.ShowAirports({Airport(QStringLiteral("EDDF"), 50.03, 8.57)}, QPen());
    map.SetMetars(MetarsOf({QStringLiteral("EDDF 121220Z 25010KT CAVOK 12/05 Q1015")}));
    // Zoom 100 centred on the airport brings its label into view, so there is a label whose
    // tooltip can be checked after the new reports.
    ZoomTo(map, 100, Projected(50.03, 8.57));
    map.UpdateVisibleLabels();
    QCOMPARE(map.airportLabels().size(), 1);

    // Airports added later are matched as well; the first of an ident keeps getting the reports,
    // and a label in view shows a new report without waiting for the next layout.
    map.ShowAirports({Airport(QStringLiteral("LOWW"), 48.11, 16.57), Airport(QStringLiteral("EDDF"), 50.0, 8.5)},
                     QPen());
    const QString later = QStringLiteral("EDDF 121250Z 26012KT CAVOK 13/05 Q1014");
    const QString loww = QStringLiteral("LOWW 121250Z 16005KT CAVOK 15/07 Q1016");
    map.SetMetars(MetarsOf({later, loww}));
    QStringList placed;
    for (const AirportXY& airport : map.airports()) {
        placed.append(airport.metarText);
    }
    // The list is now EDDF, LOWW and the second EDDF: the later report replaces the first EDDF's
    // text, LOWW gets its own, and the duplicate EDDF stays empty.
    QCOMPARE(placed, (QStringList{later, loww, QString()}));
    // The tooltip combines the name from the Airport helper and the new report, shown without
    // another UpdateVisibleLabels.
    QCOMPARE(Rendered(map.airportLabels().first()->toolTip()), QStringLiteral("EDDF airport\n") + later);
}

// A bundle's METARs go in a pass of the event loop at a time, in their order, so that the window
// answers meanwhile; newer weather handed over meanwhile replaces what was left of the list.
void TestMapOverlays::longMetarListGoesInOverPasses()
{
    MapProbe map(nullptr, nullptr);
    map.ShowAirports({Airport(QStringLiteral("EDDF"), 50.03, 8.57), Airport(QStringLiteral("EDDM"), 48.35, 11.78)},
                     QPen());
    const auto report = [](const QString& station, int minute) {
        // The minute is taken modulo 60 and padded to two digits, so i = 5 gives "EDDF 121205Z
        // ..."; with large passes the minutes repeat, which the checks do not depend on.
        return QStringLiteral("%1 1212%2Z 25010KT CAVOK 12/05 Q1015").arg(station).arg(minute % 60, 2, 10, QLatin1Char('0'));
    };
    // Three passes' worth: EDDF's reports every minute, EDDM's once, in the last pass.
    QStringList texts;
    // 2k + 10 EDDF reports and one EDDM report, with k the pass size, make 2k + 11 entries; the
    // third pass holds the last 11.
    for (int i = 0; i < 2 * GraphicViewMap::kMetarsPerPass + 10; ++i) {
        texts << report(QStringLiteral("EDDF"), i);
    }
    texts << report(QStringLiteral("EDDM"), 7);
    map.SetMetars(MetarsOf(texts));
    QVERIFY(map.MetarsPending());
    // The first pass is in at once.
    QCOMPARE(map.airports().at(0).metarText, report(QStringLiteral("EDDF"), GraphicViewMap::kMetarsPerPass - 1));
    QVERIFY(map.airports().at(1).metarText.isEmpty());
    QTRY_VERIFY(!map.MetarsPending());
    // The second-to-last entry is the final EDDF report; the last is EDDM's only one.
    QCOMPARE(map.airports().at(0).metarText, texts.at(texts.size() - 2));
    QCOMPARE(map.airports().at(1).metarText, texts.last());

    // Newer weather while a list goes in: the rest of the older list stays out.
    QStringList older;
    for (int i = 0; i < 2 * GraphicViewMap::kMetarsPerPass; ++i) {
        older << report(QStringLiteral("EDDM"), i);
    }
    // Only the first pass of this list, EDDM's reports 0 to k - 1, goes in before the next call
    // replaces the rest.
    map.SetMetars(MetarsOf(older));
    // The newer one-entry list goes in at once and leaves nothing pending, which also drops the
    // queued part of the older list.
    map.SetMetars(MetarsOf({report(QStringLiteral("EDDF"), 59)}));
    QVERIFY(!map.MetarsPending());
    QCOMPARE(map.airports().at(0).metarText, report(QStringLiteral("EDDF"), 59));
    QCOMPARE(map.airports().at(1).metarText, report(QStringLiteral("EDDM"), GraphicViewMap::kMetarsPerPass - 1));
    // Two passes are enough to carry the older list's remaining k reports if they were still
    // queued; EDDM's text stays at entry k - 1.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QCOMPARE(map.airports().at(1).metarText, report(QStringLiteral("EDDM"), GraphicViewMap::kMetarsPerPass - 1));
}

void TestMapOverlays::layoutKeepsWhatStaysInView()
{
    MapProbe map(nullptr, nullptr);
    QVERIFY(map.showFixed(400));
    map.showNavaids = true;
    map.ShowAirports({Airport(QStringLiteral("WEST"), 50.0, 8.5, {"09", "27"}),
                      Airport(QStringLiteral("MIDL"), 50.0, 8.9, {"09", "27"}),
                      Airport(QStringLiteral("EAST"), 50.0, 11.5, {"09", "27"})},
                     QPen());
    map.ShowNavaids({Point(2, QStringLiteral("VOR"), 50.02, 8.95)}, QPen());
    // At zoom 100 the view spans 3.6 degrees of longitude.
    ZoomTo(map, 100, Projected(50.0, 8.6));
    map.UpdateVisibleLabels();
    const auto texts = [](const auto& labels) {
        QStringList shown;
        for (const QGraphicsSimpleTextItem* label : labels) {
            shown.append(label->text());
        }
        return shown;
    };
    // At zoom 100 centred on 8.6E the view runs from 6.8E to 10.4E, so WEST at 8.5E and MIDL at
    // 8.9E are in and EAST at 11.5E is out.
    QCOMPARE(texts(map.airportLabels()), (QStringList{"WEST", "MIDL"}));
    // The items are kept to compare pointers after the scroll, which shows whether the layout
    // reused them or made new ones.
    QGraphicsSimpleTextItem* middle = map.airportLabels().at(1);
    QGraphicsPixmapItem* middleBar = map.runwaySymbols().at(1);
    QGraphicsPixmapItem* vor = map.navaidSymbols().first();
    QGraphicsSimpleTextItem* vorLabel = map.navaidLabels().first();

    // A scroll step east: one airport leaves, one comes in, the others keep their items.
    map.centerOn(Projected(50.0, 10.4));
    map.UpdateVisibleLabels();
    QCOMPARE(texts(map.airportLabels()), (QStringList{"MIDL", "EAST"}));
    QCOMPARE(map.airportLabels().first(), middle);
    // Each airport has one 09/27 pair and so one bar; two airports in view give two bars, MIDL's
    // kept at the front.
    QCOMPARE(map.runwaySymbols().size(), 2);
    QCOMPARE(map.runwaySymbols().first(), middleBar);
    QCOMPARE(map.navaidSymbols(), QVector<QGraphicsPixmapItem*>{vor});
    QCOMPARE(map.navaidLabels(), QVector<QGraphicsSimpleTextItem*>{vorLabel});
    // Nothing of the airport that left stays on the scene.
    QCOMPARE(map.scene()->items().size(), 2 + 2 + 2);

    // After a zoom step the navaids are placed for the new zoom, kept or not.
    const double zoom = 60.0;
    // At zoom 60 the view spans 3.6 * 100 / 60 = 6 degrees around 10.4E, wide enough for all three
    // airports.
    ZoomTo(map, zoom, Projected(50.0, 10.4));
    map.UpdateVisibleLabels();
    QCOMPARE(texts(map.airportLabels()), (QStringList{"WEST", "MIDL", "EAST"}));
    QCOMPARE(map.navaidSymbols().size(), 1);
    const WaypointXY navaid = map.GetNavaids().first();
    const QSizeF size = map.navaidSymbols().first()->pixmap().size();
    // The symbol is shifted by half the pixmap size times 10 / zoom; at zoom 60 a pixmap w pixels
    // wide moves w / 12 scene units left.
    QVERIFY(Near(map.navaidSymbols().first()->pos(),
                 QPointF(navaid.x - size.width() * 0.5 * 10 / zoom, navaid.y - size.height() * 0.5 * 10 / zoom), 1e-3));
    // The label sits w * 20 / zoom scene units right of the navaid, w / 3 at zoom 60, on the
    // navaid's own row.
    QVERIFY(Near(map.navaidLabels().first()->pos(), QPointF(navaid.x + size.width() * 20 / zoom, navaid.y), 1e-3));

    // Zoomed out below the airports' threshold, everything goes.
    ZoomTo(map, 20, Projected(50.0, 8.9));
    map.UpdateVisibleLabels();
    QVERIFY(map.airportLabels().isEmpty() && map.runwaySymbols().isEmpty() && map.navaidSymbols().isEmpty());
    QCOMPARE(map.scene()->items().size(), 0);
}

void TestMapOverlays::labelZoom_data()
{
    QTest::addColumn<double>("zoom");
    QTest::addColumn<int>("airports");
    QTest::addColumn<int>("navaids");

    // Airports appear only above zoom 30 and navaids only above zoom 40, so 29.9 shows nothing and
    // 35 shows airports alone.
    QTest::newRow("whole continent: nothing") << 20.0 << 0 << 0;
    QTest::newRow("just at 30: nothing") << 29.9 << 0 << 0;
    QTest::newRow("above 30: airports") << 35.0 << 2 << 0;
    QTest::newRow("above 40: navaids as well") << 60.0 << 2 << 1;
}

void TestMapOverlays::labelZoom()
{
    QFETCH(double, zoom);
    QFETCH(int, airports);
    QFETCH(int, navaids);

    MapProbe map(nullptr, nullptr);
    QVERIFY(map.showFixed(400));
    map.showNavaids = true;
    // Two airports near the middle of the view, one far outside it.
    map.ShowAirports({Airport(QStringLiteral("EDDF"), 50.03, 8.57), Airport(QStringLiteral("EDFE"), 49.96, 8.64),
                      Airport(QStringLiteral("KJFK"), 40.64, -73.78)},
                     QPen());
    map.ShowNavaids({Point(2, QStringLiteral("FFM"), 50.05, 8.64), Point(2, QStringLiteral("JFK"), 40.6, -73.7)},
                    QPen());
    ZoomTo(map, zoom, Projected(50.0, 8.6));
    map.UpdateVisibleLabels();

    QCOMPARE(map.airportLabels().size(), airports);
    // The airportsShown flag follows the threshold itself, not whether any airport was in view.
    QCOMPARE(map.airportsShown(), zoom > 30);
    QCOMPARE(map.navaidSymbols().size(), navaids);
    QCOMPARE(map.navaidLabels().size(), navaids);
    // Laid out again from scratch: the count stays with what is in view.
    map.UpdateVisibleLabels();
    QCOMPARE(map.airportLabels().size(), airports);
    // These airports have no runways, so runwaySymbols is empty; the scene holds the airport
    // labels plus a symbol and a label per navaid, with no duplicates left by the second layout.
    QCOMPARE(map.scene()->items().size(), airports + map.runwaySymbols().size() + 2 * navaids);
}

namespace {

// Where each label shown in the view is on the screen; labels keep their size in pixels at every
// zoom.
QList<QPair<QString, QRectF>> ShownLabels(const MapProbe& map)
{
    QList<QPair<QString, QRectF>> shown;
    const auto add = [&map, &shown](const QGraphicsItem* label, const QString& text, double margin) {
        // A QGraphicsTextItem's bounding rectangle includes its document margin on every side, so
        // route labels are trimmed to their text; simple text items pass a margin of 0.
        const QRectF size = label->boundingRect().adjusted(margin, margin, -margin, -margin);
        // The labels ignore transformations, so their bounding rectangles are already in pixels
        // and only their anchor needs mapping from scene to viewport.
        const QRectF onScreen(map.mapFromScene(label->scenePos()) + size.topLeft(), size.size());
        // Hidden labels, labels taken off the scene and labels outside the viewport are not
        // counted as shown.
        if (label->isVisible() && label->scene() != nullptr && onScreen.intersects(map.viewport()->rect())) {
            shown.append({text, onScreen});
        }
    };
    for (const QGraphicsTextItem* label : map.routeLabels()) {
        add(label, label->toPlainText(), label->document()->documentMargin());
    }
    for (const auto* labels : {&map.airportLabels(), &map.navaidLabels()}) {
        for (const QGraphicsSimpleTextItem* label : *labels) {
            add(label, label->text(), 0.0);
        }
    }
    return shown;
}

} // namespace

void TestMapOverlays::overlappingLabelsLeftOut()
{
    MapProbe map(nullptr, nullptr);
    QVERIFY(map.showFixed(400));
    map.showNavaids = true;
    // Airports a little apart in a row, a VOR among them; the route runs north over the last one,
    // its first two points close together.
    map.ShowAirports({Airport(QStringLiteral("AAAA"), 50.0, 8.0), Airport(QStringLiteral("BBBB"), 50.0, 8.02),
                      Airport(QStringLiteral("CCCC"), 50.0, 8.04), Airport(QStringLiteral("DDDD"), 50.0, 8.06)},
                     QPen());
    map.ShowNavaids({Point(2, QStringLiteral("VOR"), 50.0, 8.03)}, QPen());
    QFlightplan plan;
    plan.waypoints = {Point(1, QStringLiteral("EDDF"), 49.5, 8.06), Point(8, QStringLiteral("NEAR"), 49.5, 8.07),
                      Point(1, QStringLiteral("EDDM"), 50.5, 8.06)};
    map.DrawRoute(plan, Qt::darkRed, 2.0, false);

    // Sorted, so the comparison does not depend on the order in which the label lists were built.
    const auto texts = [](const QList<QPair<QString, QRectF>>& labels) {
        QStringList shown;
        for (const auto& label : labels) {
            shown << label.first;
        }
        shown.sort();
        return shown;
    };
    // Checks every pair once and names the first overlapping pair in a warning, so a failure shows
    // which labels collided.
    const auto noneOverlap = [](const QList<QPair<QString, QRectF>>& labels) {
        for (int i = 0; i < labels.size(); ++i) {
            for (int j = i + 1; j < labels.size(); ++j) {
                if (labels[i].second.intersects(labels[j].second)) {
                    qWarning("%s overlaps %s", qPrintable(labels[i].first), qPrintable(labels[j].first));
                    return false;
                }
            }
        }
        return true;
    };

    // At zoom 100 the airports are two pixels apart: only the one on the route keeps its label, and
    // of the route's own the ends.
    ZoomTo(map, 100, Projected(50.0, 8.03));
    map.UpdateVisibleLabels();
    QList<QPair<QString, QRectF>> shown = ShownLabels(map);
    QCOMPARE(texts(shown), (QStringList{"DDDD", "EDDF", "EDDM"}));
    QVERIFY(noneOverlap(shown));

    // Zoomed in, they stand apart: every label is back.
    ZoomTo(map, 4000, Projected(50.0, 8.03));
    map.UpdateVisibleLabels();
    shown = ShownLabels(map);
    QCOMPARE(texts(shown), (QStringList{"AAAA", "BBBB", "CCCC", "DDDD", "VOR"}));
    QVERIFY(noneOverlap(shown));
}

void TestMapOverlays::areaShownWhole()
{
    MapProbe map(nullptr, nullptr);
    QVERIFY(map.showFixed(400));
    const QPointF northWest = Projected(50.0, 2.0);
    const QPointF southEast = Projected(48.0, 16.0);
    const auto fitted = [&map, &northWest, &southEast] {
        // The viewport rectangle mapped into the scene, which is the part of the map currently
        // visible.
        const QRectF view = map.mapToScene(map.viewport()->rect()).boundingRect();
        // Wider than high: the area spans the view from side to side.
        return view.contains(QRectF(northWest, southEast).adjusted(1, 1, -1, -1)) &&
               view.width() < (southEast.x() - northWest.x()) * 1.02;
    };
    // Called with 48 and 2 for the southwest corner and 50 and 16 for the northeast, the same area
    // the two projected corners above describe.
    map.ShowArea(48.0, 2.0, 50.0, 16.0);
    QVERIFY(fitted());

    // Kept as the widget changes size, as a window shown for the first time does.
    map.setFixedSize(700, 500);
    // The new size reaches the viewport through the event loop, so the check waits for it before
    // testing the fit.
    QTRY_VERIFY(map.viewport()->width() > 600);
    QVERIFY(fitted());
    // Until the user zooms: then the map stays where the user put it.
    map.slideZoom(1);
    map.setFixedSize(300, 300);
    QTRY_VERIFY(map.viewport()->width() < 400);
    // After the zoom step and resize the area no longer fills the view, showing the fit is no
    // longer redone on resize.
    QVERIFY(!fitted());
}

void TestMapOverlays::runwayBars_data()
{
    QTest::addColumn<QStringList>("designators");
    QTest::addColumn<QVector<double>>("rotations");

    // Each pair of designators gives one bar, turned by ten times the first one's number plus 90:
    // 18 gives 270, 09 gives 180 and 04 gives 130. A designator without digits counts as 0 and
    // gives 90.
    QTest::newRow("18/36: one bar, north-south") << QStringList{"18", "36"} << QVector<double>{270};
    QTest::newRow("09/27: one bar") << QStringList{"09", "27"} << QVector<double>{180};
    QTest::newRow("09L/27R: one bar in the runway's direction") << QStringList{"09L", "27R"} << QVector<double>{180};
    QTest::newRow("two runways") << QStringList{"04", "22", "13", "31"} << QVector<double>{130, 220};
    QTest::newRow("parallels") << QStringList{"07L", "25R", "07R", "25L"} << QVector<double>{160, 160};
    QTest::newRow("designator without a number") << QStringList{"N"} << QVector<double>{90};
    QTest::newRow("no runways") << QStringList{} << QVector<double>{};
}

void TestMapOverlays::runwayBars()
{
    QFETCH(QStringList, designators);
    QFETCH(QVector<double>, rotations);

    MapProbe map(nullptr, nullptr);
    QVERIFY(map.showFixed(400));
    map.ShowAirports({Airport(QStringLiteral("EDDF"), 50.03, 8.57, designators)}, QPen());
    ZoomTo(map, 100, Projected(50.0, 8.6));
    map.UpdateVisibleLabels();

    const AirportXY& airport = map.airports().first();
    QVector<double> drawn;
    for (const QGraphicsPixmapItem* bar : map.runwaySymbols()) {
        drawn.append(bar->rotation());
        // Bars sit on the airport's whole-number scene position and keep their pixel size at every
        // zoom.
        QCOMPARE(bar->pos(), QPointF(airport.x, airport.y));
        QVERIFY(bar->flags().testFlag(QGraphicsItem::ItemIgnoresTransformations));
        QCOMPARE(bar->pixmap().cacheKey(), map.icon(MapProbe::IconRunway).cacheKey());
        // The rotation turns the bar about the middle of its pixmap, so it stays centred on the
        // airport at any angle.
        QCOMPARE(bar->transformOriginPoint(), QRectF(bar->pixmap().rect()).center());
    }
    QCOMPARE(drawn, rotations);
}

void TestMapOverlays::airportTooltip_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("metar");
    QTest::addColumn<QString>("shown");

    const QString eddf = QStringLiteral("EDDF 121220Z 25010KT CAVOK 12/05 Q1015");
    // The tooltip shows the airport's name and, on the next line, its report or "no metar"; markup
    // in either is expected to show as literal text.
    QTest::newRow("no metar") << "Frankfurt" << QString() << "Frankfurt\nno metar";
    QTest::newRow("metar") << "Frankfurt" << eddf << QStringLiteral("Frankfurt\n") + eddf;
    QTest::newRow("markup shows as it stands")
        << "Fly <b>here</b> & there" << QStringLiteral("EDDF 121220Z <i>25010KT</i> CAVOK")
        << "Fly <b>here</b> & there\nEDDF 121220Z <i>25010KT</i> CAVOK";
}

void TestMapOverlays::airportTooltip()
{
    QFETCH(QString, name);
    QFETCH(QString, metar);
    QFETCH(QString, shown);

    MapProbe map(nullptr, nullptr);
    QVERIFY(map.showFixed(400));
    QAirport airport = Airport(QStringLiteral("EDDF"), 50.03, 8.57);
    airport.name = name;
    map.ShowAirports({airport}, QPen());
    if (!metar.isEmpty()) {
        map.SetMetars(MetarsOf({metar}));
    }
    ZoomTo(map, 100, Projected(50.03, 8.57));
    map.UpdateVisibleLabels();

    QCOMPARE(map.airportLabels().size(), 1);
    const QGraphicsSimpleTextItem* label = map.airportLabels().first();
    QCOMPARE(label->text(), QStringLiteral("EDDF"));
    QCOMPARE(label->font().pixelSize(), 10);
    QVERIFY(label->flags().testFlag(QGraphicsItem::ItemIgnoresTransformations));
    QCOMPARE(label->pos(), QPointF(map.airports().first().x, map.airports().first().y));
    // The tooltip is rich text, which is why markup in the name or report must be escaped to show
    // as typed.
    QVERIFY(Qt::mightBeRichText(label->toolTip()));
    QCOMPARE(Rendered(label->toolTip()), shown);
}

void TestMapOverlays::navaids_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("navaids");
    QTest::addColumn<bool>("intersections");
    // -1: nothing drawn.
    QTest::addColumn<int>("icon");

    // Types 2 to 5 need the navaid switch and type 8 needs the intersection switch, and neither
    // switch covers the other's types; types 0, 1, 6 and 9 are never drawn.
    QTest::newRow("VOR") << 2 << true << false << int(MapProbe::IconVor);
    QTest::newRow("VOR-DME") << 3 << true << false << int(MapProbe::IconDvor);
    QTest::newRow("DME") << 4 << true << false << int(MapProbe::IconDme);
    QTest::newRow("NDB") << 5 << true << false << int(MapProbe::IconNdb);
    QTest::newRow("VOR without the navaid switch") << 2 << false << true << -1;
    QTest::newRow("NDB without the navaid switch") << 5 << false << false << -1;
    QTest::newRow("intersection") << 8 << false << true << int(MapProbe::IconIntersection);
    QTest::newRow("intersection without its switch") << 8 << true << false << -1;
    QTest::newRow("ILS never") << 6 << true << true << -1;
    QTest::newRow("airport never") << 1 << true << true << -1;
    QTest::newRow("other navaid never") << 9 << true << true << -1;
    QTest::newRow("unclassified never") << 0 << true << true << -1;
}

void TestMapOverlays::navaids()
{
    QFETCH(int, type);
    QFETCH(bool, navaids);
    QFETCH(bool, intersections);
    QFETCH(int, icon);

    MapProbe map(nullptr, nullptr);
    QVERIFY(map.showFixed(400));
    map.showNavaids = navaids;
    map.showIntersections = intersections;
    map.ShowNavaids({Point(type, QStringLiteral("NAV"), 50.05, 8.64)}, QPen());
    // Zoom 80 is above the navaid threshold of 40, so the switches and the type alone decide
    // whether anything is drawn.
    const double zoom = 80.0;
    ZoomTo(map, zoom, Projected(50.0, 8.6));
    map.UpdateVisibleLabels();

    if (icon < 0) {
        QVERIFY(map.navaidSymbols().isEmpty());
        QVERIFY(map.navaidLabels().isEmpty());
        return;
    }
    QCOMPARE(map.navaidSymbols().size(), 1);
    QCOMPARE(map.navaidLabels().size(), 1);
    const WaypointXY navaid = map.GetNavaids().first();
    const QGraphicsPixmapItem* symbol = map.navaidSymbols().first();
    const QPixmap expected = map.icon(MapProbe::Icon(icon));
    QCOMPARE(symbol->pixmap().cacheKey(), expected.cacheKey());
    QVERIFY(symbol->flags().testFlag(QGraphicsItem::ItemIgnoresTransformations));
    const double w = expected.width();
    const double h = expected.height();
    // At zoom 80 the symbol moves w / 16 scene units left and h / 16 up for a w by h pixmap, and
    // the label at 864 sits w / 4 units right of the navaid.
    QVERIFY(Near(symbol->pos(), QPointF(navaid.x - w * 0.5 * 10 / zoom, navaid.y - h * 0.5 * 10 / zoom), 1e-3));
    const QGraphicsSimpleTextItem* label = map.navaidLabels().first();
    QCOMPARE(label->text(), QStringLiteral("NAV"));
    QCOMPARE(label->font().pixelSize(), 10);
    QVERIFY(label->flags().testFlag(QGraphicsItem::ItemIgnoresTransformations));
    QVERIFY(Near(label->pos(), QPointF(navaid.x + w * 20 / zoom, navaid.y), 1e-3));
}

void TestMapOverlays::winds_data()
{
    QTest::addColumn<int>("speed");
    // 0: a symbol without an image; -1: no symbol.
    QTest::addColumn<int>("barb");

    // The barb number is 1 up to 5 kt, then one more for each further 5 kt: 6 kt gives 2, 15 kt 3
    // and 125 kt 25. Above 125 kt the symbol has no image, and a negative speed gives no symbol.
    QTest::newRow("calm") << 0 << 1;
    QTest::newRow("5 kt") << 5 << 1;
    QTest::newRow("6 kt") << 6 << 2;
    QTest::newRow("15 kt") << 15 << 3;
    QTest::newRow("125 kt") << 125 << 25;
    QTest::newRow("126 kt: no image") << 126 << 0;
    QTest::newRow("no wind data") << -1 << -1;
}

void TestMapOverlays::winds()
{
    QFETCH(int, speed);
    QFETCH(int, barb);

    // The home, settings and map are destroyed in reverse order, so the map goes first and never
    // outlives the Settings it points to.
    testsupport::TemporaryHome home;
    QVERIFY(home.isValid());
    const std::unique_ptr<Settings> settings = MapSettings(true);
    MapProbe map(nullptr, settings.get());
    map.DrawWinds(WindPlan(250, speed));

    if (barb < 0) {
        QVERIFY(map.windSymbols().isEmpty());
        QVERIFY(map.scene()->items().isEmpty());
        return;
    }
    QCOMPARE(map.windSymbols().size(), 1);
    const QGraphicsPixmapItem* symbol = map.windSymbols().first();
    if (barb == 0) {
        QVERIFY(symbol->pixmap().isNull());
    } else {
        // Barb number n uses the pixmap at index n - 1 of the map's barb images.
        QCOMPARE(symbol->pixmap().cacheKey(), map.windBarbs().at(barb - 1).cacheKey());
    }
    // A wind from 250 degrees gives a rotation of 340, that is 250 plus 90, taken about the item's
    // origin.
    QCOMPARE(symbol->rotation(), 340.0);
    QCOMPARE(symbol->transformOriginPoint(), QPointF(0, 0));
    QVERIFY(symbol->flags().testFlag(QGraphicsItem::ItemIgnoresTransformations));
    const QPointF point = Projected(48.0, 11.0);
    // The symbol sits 15 scene units above the waypoint and keeps its pixel size at every zoom.
    QVERIFY(Near(symbol->pos(), point - QPointF(0, 15)));
    // The tooltip gives the direction in three digits and the speed in knots, as the 005° case in
    // windsSwitchedOff shows.
    QCOMPARE(symbol->toolTip(), QStringLiteral("250°/%1 kt").arg(speed));
}

void TestMapOverlays::windsSwitchedOff()
{
    testsupport::TemporaryHome home;
    QVERIFY(home.isValid());
    const std::unique_ptr<Settings> settings = MapSettings(true);
    MapProbe map(nullptr, settings.get());
    QFlightplan plan = WindPlan(270, 15);
    // Both waypoints come from WindPlan and so share one position; they differ only in their
    // winds.
    plan.waypoints.append(WindPlan(5, 30).waypoints.first());
    map.DrawWinds(plan);
    QCOMPARE(map.windSymbols().size(), 2);
    QCOMPARE(map.windSymbols().first()->toolTip(), QStringLiteral("270°/15 kt"));
    QCOMPARE(map.windSymbols().last()->toolTip(), QStringLiteral("005°/30 kt"));

    // The switch is read when DrawWinds runs: turned off after the first draw, the next draw
    // removes every wind symbol.
    settings->setMapWind(false);
    map.DrawWinds(plan);
    QVERIFY(map.windSymbols().isEmpty());
    QVERIFY(map.scene()->items().isEmpty());

    // Without settings the winds count as switched off.
    MapProbe without(nullptr, nullptr);
    without.DrawWinds(plan);
    QVERIFY(without.windSymbols().isEmpty());
}

void TestMapOverlays::clouds_data()
{
    QTest::addColumn<QString>("metar");
    // 0: no cell.
    QTest::addColumn<int>("grey");

    // Grey falls with coverage: 200 for FEW, 150 for SCT, 100 for BKN, 50 for OVC. The largest
    // coverage of all layers counts, but a first layer at 10,000 ft or higher gives no cell even
    // with a lower overcast listed after it.
    QTest::newRow("few") << "EDDF 121220Z 25010KT 9999 FEW020 12/05 Q1015" << 200;
    QTest::newRow("scattered") << "EDDF 121220Z 25010KT 9999 SCT020 12/05 Q1015" << 150;
    QTest::newRow("broken") << "EDDF 121220Z 25010KT 9999 BKN020 12/05 Q1015" << 100;
    QTest::newRow("overcast") << "EDDF 121220Z 25010KT 9999 OVC020 12/05 Q1015" << 50;
    QTest::newRow("largest coverage of all layers")
        << "EDDF 121220Z 25010KT 9999 FEW008 SCT030 OVC090 12/05 Q1015" << 50;
    QTest::newRow("first layer at 10,000 ft") << "EDDF 121220Z 25010KT 9999 FEW100 12/05 Q1015" << 0;
    QTest::newRow("first layer high, lower overcast behind")
        << "EDDF 121220Z 25010KT 9999 SCT120 OVC020 12/05 Q1015" << 0;
    QTest::newRow("no clouds") << "EDDF 121220Z 25010KT CAVOK 12/05 Q1015" << 0;
    QTest::newRow("not a METAR") << "no report at this point" << 0;
    QTest::newRow("empty") << "" << 0;
}

void TestMapOverlays::clouds()
{
    QFETCH(QString, metar);
    QFETCH(int, grey);

    MapProbe map(nullptr, nullptr);
    QWaypoint point = Point(8, QStringLiteral("CLOUD"), 50.0, 8.0);
    point.reportText = metar;
    // The report is read from the waypoint's reportText, so an empty or unparsable text has to
    // give no cell.
    map.DrawClouds({point});

    if (grey == 0) {
        QVERIFY(map.cloudCells().isEmpty());
        return;
    }
    QCOMPARE(map.cloudCells().size(), 1);
    const QGraphicsPolygonItem* cell = map.cloudCells().first();
    QCOMPARE(cell->brush().style(), Qt::SolidPattern);
    // Fill and outline share the grey with alpha 100, so cells let the map show through.
    QCOMPARE(cell->brush().color(), QColor(grey, grey, grey, 100));
    QCOMPARE(cell->pen().widthF(), 0.5);
    QCOMPARE(cell->pen().color(), QColor(grey, grey, grey, 100));
    QCOMPARE(cell->pen().capStyle(), Qt::SquareCap);
    QCOMPARE(cell->pen().joinStyle(), Qt::BevelJoin);
    // West of the point over half a degree of longitude, south of it over half a degree of latitude.
    const QPointF corner = Projected(50.0, 8.0);
    const QPointF opposite = Projected(50.5, 8.5);
    const QRectF area = cell->polygon().boundingRect();
    // The cell's top edge lies on the point's latitude and its right edge on its longitude; the
    // far corners mirror the point half a degree further on, west and south.
    QVERIFY(Near(area.topLeft(), QPointF(2 * corner.x() - opposite.x(), corner.y()), 1e-6));
    QVERIFY(Near(area.bottomRight(), QPointF(corner.x(), 2 * corner.y() - opposite.y()), 1e-6));
}

void TestMapOverlays::cloudsCleared()
{
    MapProbe map(nullptr, nullptr);
    QList<QWaypoint> points;
    for (int index = 0; index < 3; ++index) {
        QWaypoint point = Point(8, QStringLiteral("CLOUD"), 50.0, 8.0 + index);
        point.reportText = QStringLiteral("EDDF 121220Z 25010KT 9999 BKN020 12/05 Q1015");
        points.append(point);
    }
    map.DrawClouds(points);
    QCOMPARE(map.cloudCells().size(), 3);
    // Each call replaces every cell, so drawing two of the three points leaves exactly two cells
    // on the scene.
    map.DrawClouds(points.mid(1));
    QCOMPARE(map.cloudCells().size(), 2);
    QCOMPARE(map.scene()->items().size(), 2);
    // An empty list clears all cells.
    map.DrawClouds({});
    QVERIFY(map.cloudCells().isEmpty());
    QVERIFY(map.scene()->items().isEmpty());
}

void TestMapOverlays::aircraft()
{
    MapProbe map(nullptr, nullptr);
    QVERIFY(map.showFixed(400));
    // Moved away from the aircraft so the first check can show the view did not follow it.
    map.centerOn(1000, 1000);
    aviation::structs::AircraftData data;
    data.position = aviation::Position(48.35, 11.78);
    data.heading = 245.0;
    // The last argument false keeps the view where it is; true at 1029 centres it on the aircraft.
    map.SetAircraftPosition(data, QPen(), false);

    QGraphicsPixmapItem* symbol = map.aircraftSymbol();
    QVERIFY(symbol != nullptr);
    // The pixmap is 20 pixels high, and its offset puts its middle on the item's origin so the
    // heading turns it about the position.
    QCOMPARE(symbol->pixmap().height(), 20);
    QCOMPARE(symbol->toolTip(), QStringLiteral("your Aircraft"));
    // Its middle on the position: the image lies around the item's origin, which it turns about.
    QCOMPARE(symbol->offset(), -QRectF(symbol->pixmap().rect()).center());
    QCOMPARE(symbol->transformOriginPoint(), QPointF());
    QVERIFY(Near(symbol->pos(), Projected(48.35, 11.78)));
    QCOMPARE(symbol->rotation(), 245.0);
    QVERIFY(Near(map.sceneCentre(), QPointF(1000, 1000), 2.0));

    data.position = aviation::Position(50.03, 8.57);
    data.heading = 90.0;
    map.SetAircraftPosition(data, QPen(), true);
    // Still the one symbol, moved, turned and in the middle of the view.
    QCOMPARE(map.aircraftSymbol(), symbol);
    // Updating the position moves and turns the one existing symbol; the scene never holds a
    // second one.
    QCOMPARE(map.scene()->items().size(), 1);
    QVERIFY(Near(symbol->pos(), Projected(50.03, 8.57)));
    QCOMPARE(symbol->rotation(), 90.0);
    QVERIFY(Near(map.sceneCentre(), Projected(50.03, 8.57), 2.0));
}

void TestMapOverlays::centreOnStation()
{
    MapProbe map(nullptr, nullptr);
    QVERIFY(map.showFixed(400));
    // CenterOn taking a QStation centres the view on the station's coordinates, within the usual
    // two-unit pixel rounding.
    map.CenterOn(QStation(QStringLiteral("Munich"), QStringLiteral("EDDM"), QStringLiteral("ED"), 48.35, 11.78, 0));
    QVERIFY(Near(map.sceneCentre(), Projected(48.35, 11.78), 2.0));
}

// Creates the application object the widgets need and runs every private slot; the moc include is
// needed because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestMapOverlays)
#include "tst_mapoverlays.moc"

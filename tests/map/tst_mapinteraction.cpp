/*
 * Drives the map view through MapProbe the way a user would: wheel and slider zoom, scrolling,
 * left and right clicks and the dataset context menu. Each test checks scale, where items stand
 * and what is left in the scene. A ScriptedRunner is set as the map's modal runner, so menus go to
 * it; it counts and names them and picks an entry through its onMenu callback. init routes debug
 * output into m_debug and cleanup releases it, so tests can check what the map logged. Tests that
 * need the base map write its fixture under a TemporaryHome before InitMap, which then yields six
 * layer items.
 */
#include <QtTest>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QGraphicsEllipseItem>
#include <QGraphicsPathItem>
#include <QGraphicsPixmapItem>
#include <QGraphicsPolygonItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QMenu>
#include <QScrollBar>
#include <QWheelEvent>

#include <cmath>

#include "aviation/aircraft.h"
#include "map/mercator.h"
#include "platform/debugoutput.h"
#include "support/mapprobe.h"
#include "support/scriptedrunner.h"
#include "support/shapefiles.h"
#include "support/temporaryhome.h"

using testsupport::MapProbe;
using testsupport::Projected;
using testsupport::OnScreen;
using testsupport::RightClick;
using testsupport::ScriptedRunner;

namespace {

// Zoom factor the tests expect per wheel notch or slider step. One step in scales by 1.15, one
// step out by 1/1.15 ≈ 0.8696, and two steps in give 1.3225.
const double kStep = 1.15;

// Builds a waypoint whose name and ident are the same text, with no region, elevation 0 and no
// frequency; the kind comes from KindFromNumber applied to the given number.
QWaypoint Point(int type, const QString& ident, double lat, double lon)
{
    return QWaypoint(KindFromNumber(std::uint8_t(type)), ident, ident, QString(), lat, lon, 0, QString());
}

// Departure, fixes A, B and A again, destination; 60 scene units apart going east.
QFlightplan PlanWithTwins()
{
    // With lon = -4.0 + 0.5 * index, the five waypoints sit at -4.0, -3.5, -3.0, -2.5 and -2.0 on
    // latitude 2. The two A fixes at indices 1 and 3 let the delete tests tell twins apart by
    // marker.
    QFlightplan plan;
    const QStringList idents = {"DEP", "A", "B", "A", "DEST"};
    for (int index = 0; index < idents.size(); ++index) {
        // Only the first and last entries take kind number 1; the three middle ones take 8.
        const bool end = index == 0 || index == idents.size() - 1;
        plan.waypoints.append(Point(end ? 1 : 8, idents[index], 2.0, -4.0 + 0.5 * index));
    }
    return plan;
}

// Reduces a plan to its idents in order, so a whole plan can be compared against one QStringList.
QStringList Idents(const QFlightplan& plan)
{
    QStringList idents;
    for (const QWaypoint& waypoint : plan.waypoints) {
        idents.append(waypoint.ident);
    }
    return idents;
}

// Returns the first action whose text matches exactly, or nullptr, which the onMenu callbacks then
// hand back when the wanted entry is absent.
QAction* Entry(QMenu& menu, const QString& text)
{
    for (QAction* action : menu.actions()) {
        if (action->text() == text) {
            return action;
        }
    }
    return nullptr;
}

// The entries as shown: a checkable one with ":on" or ":off", a separator empty.
QStringList Entries(QMenu& menu)
{
    QStringList entries;
    for (const QAction* action : menu.actions()) {
        QString entry = action->text();
        if (action->isCheckable()) {
            entry += action->isChecked() ? QStringLiteral(":on") : QStringLiteral(":off");
        }
        entries.append(entry);
    }
    return entries;
}

// Sends a vertical wheel event with the given angle delta at a viewport point, with no pixel delta
// and no modifiers; one standard notch is 120.
void WheelAt(MapProbe& map, int delta, const QPoint& at)
{
    QWheelEvent event(QPointF(at), QPointF(map.viewport()->mapToGlobal(at)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(map.viewport(), &event);
}

// Where the middle of the aircraft symbol stands in the view, and where its position does.
QPointF SymbolOnScreen(MapProbe& map)
{
    const QGraphicsPixmapItem* symbol = map.aircraftSymbol();
    return map.viewportTransform().map(symbol->mapToScene(symbol->boundingRect().center()));
}

QPointF PositionOnScreen(MapProbe& map, double lat, double lon)
{
    return map.viewportTransform().map(Projected(lat, lon));
}

// Same as WheelAt but at the viewport's middle, so these zoom checks do not depend on a mouse
// offset.
void Wheel(MapProbe& map, int delta)
{
    const QPoint at = map.viewport()->rect().center();
    QWheelEvent event(QPointF(at), QPointF(map.viewport()->mapToGlobal(at)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(map.viewport(), &event);
}

// Gathers a layer's items in a fixed order, paths then polygons then points, so two collections of
// the same layers compare equal as lists.
QList<QGraphicsItem*> LayerItems(const ShapeLayerXY& layer)
{
    QList<QGraphicsItem*> items;
    for (QGraphicsItem* item : layer.pathItems) {
        items.append(item);
    }
    for (QGraphicsItem* item : layer.polygonItems) {
        items.append(item);
    }
    for (QGraphicsItem* item : layer.pointItems) {
        items.append(item);
    }
    return items;
}

// Returns true for an empty list, and false as soon as one item belongs to another scene or to
// none.
bool AllOn(const QList<QGraphicsItem*>& items, const QGraphicsScene* scene)
{
    for (const QGraphicsItem* item : items) {
        if (item->scene() != scene) {
            return false;
        }
    }
    return true;
}

// An item taken out of its scene reports no scene, so this tells hidden items apart from ones
// still present; an empty list also passes.
bool AllOff(const QList<QGraphicsItem*>& items)
{
    for (const QGraphicsItem* item : items) {
        if (item->scene() != nullptr) {
            return false;
        }
    }
    return true;
}

// Widens a vector of a concrete item type into a QList of base pointers, so different item kinds
// can be joined with + and checked together.
template <typename Item> QList<QGraphicsItem*> Items(const QVector<Item*>& items)
{
    QList<QGraphicsItem*> all;
    for (Item* item : items) {
        all.append(item);
    }
    return all;
}

} // namespace

class TestMapInteraction : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void wheel_data();
    void wheel();
    void aircraftStaysOnItsPosition_data();
    void aircraftStaysOnItsPosition();
    void baseLayersStayWhileMoving();
    void rightClick_data();
    void rightClick();
    void leftClickDrags();
    void deleteWaypoint_data();
    void deleteWaypoint();
    void contextMenu_data();
    void contextMenu();
    void switchFlightPath();
    void switchFlightPathWithoutRoute();
    void switchAirports();
    void switchLayer_data();
    void switchLayer();
    void slideZoom_data();
    void slideZoom();

private:
    // Debug lines the map wrote during the current test; init clears it, so contains() checks see
    // only this test's output.
    QStringList m_debug;
};

void TestMapInteraction::init()
{
    m_debug.clear();
    platform::SetDebugOutputSink([this](const std::string& text) { m_debug.append(QString::fromStdString(text)); });
}

void TestMapInteraction::cleanup()
{
    // Dropping the sink keeps later output from reaching a lambda that holds this test object.
    platform::SetDebugOutputSink(nullptr);
}

void TestMapInteraction::wheel_data()
{
    QTest::addColumn<int>("delta");
    QTest::addColumn<double>("factor");

    // A delta of 0 counts as zooming out, the same as a negative one: only a positive delta zooms
    // in.
    QTest::newRow("forward zooms in") << 120 << kStep;
    QTest::newRow("zero zooms out") << 0 << 1.0 / kStep;
    QTest::newRow("back zooms out") << -120 << 1.0 / kStep;
}

void TestMapInteraction::wheel()
{
    QFETCH(int, delta);
    QFETCH(double, factor);

    MapProbe map(nullptr, nullptr);
    QVERIFY(map.showFixed(400));
    aviation::structs::AircraftData data;
    data.position = aviation::Position(50.0, 8.6);
    map.SetAircraftPosition(data, QPen(), true);
    map.ShowAirports({QAirport(QStringLiteral("Frankfurt"), QStringLiteral("EDDF"), QString(), 50.03, 8.57, 0, 0)},
                     QPen());

    Wheel(map, delta);
    // m11 and m22 are the view's horizontal and vertical scale. Starting from 1, one step must
    // give exactly the factor, e.g. 1.15 for delta 120.
    QVERIFY(std::abs(map.transform().m11() - factor) < 1e-9);
    QVERIFY(std::abs(map.transform().m22() - factor) < 1e-9);
    // The aircraft keeps its size on the screen.
    const QTransform onScreen = map.aircraftSymbol()->deviceTransform(map.viewportTransform());
    QVERIFY(std::abs(onScreen.m11() - 1.0) < 1e-9);
    QVERIFY(std::abs(onScreen.m22() - 1.0) < 1e-9);
    // The labels were laid out for the new view.
    QCOMPARE(map.airportLabels().size(), 1);

    Wheel(map, delta);
    // Steps multiply: two forward notches give 1.15 × 1.15 = 1.3225, and two back give 1/1.3225 ≈
    // 0.756.
    QVERIFY(std::abs(map.transform().m11() - factor * factor) < 1e-9);
    QVERIFY(std::abs(map.aircraftSymbol()->deviceTransform(map.viewportTransform()).m11() - 1.0) < 1e-9);
}

void TestMapInteraction::aircraftStaysOnItsPosition_data()
{
    QTest::addColumn<QList<int>>("wheel");
    // Where the mouse turns the wheel, from the view's middle.
    QTest::addColumn<QPoint>("mouse");
    QTest::addColumn<double>("heading");

    // An empty wheel list checks only the placement right after SetAircraftPosition. The other
    // rows mix directions, mouse offsets from the middle and headings, because zooming about the
    // mouse shifts the view and a heading rotates the symbol.
    QTest::newRow("no zoom") << QList<int>() << QPoint() << 0.0;
    QTest::newRow("three in at the middle") << QList<int>{120, 120, 120} << QPoint() << 0.0;
    QTest::newRow("five in beside the aircraft, heading 90")
        << QList<int>{120, 120, 120, 120, 120} << QPoint(-150, 80) << 90.0;
    QTest::newRow("in and out in a corner, heading 270")
        << QList<int>{120, 120, -120, 120, 120, 120, -120} << QPoint(250, -250) << 270.0;
    // QVector<int>(12, 120) is twelve forward notches, about 1.15^12 ≈ 5.35 times the starting
    // scale.
    QTest::newRow("twelve in, heading 45") << QVector<int>(12, 120).toList() << QPoint(40, 40) << 45.0;
    QTest::newRow("four out, heading 180") << QVector<int>(4, -120).toList() << QPoint(-200, 0) << 180.0;
}

// The aircraft over EDDF, the map showing a route's area: at every wheel step the middle of the
// symbol stands on EDDF, and on the aircraft's next position too.
void TestMapInteraction::aircraftStaysOnItsPosition()
{
    QFETCH(QList<int>, wheel);
    QFETCH(QPoint, mouse);
    QFETCH(double, heading);

    MapProbe map(nullptr, nullptr);
    QVERIFY(map.showFixed(600));
    map.ShowArea(44.0, 0.0, 56.0, 16.0);
    aviation::structs::AircraftData data;
    data.position = aviation::Position(50.0333, 8.5706);
    data.heading = heading;
    map.SetAircraftPosition(data, QPen(), false);
    // Within one pixel counts as standing on the position; the text lambda puts both points into
    // the failure message.
    const auto near = [](const QPointF& a, const QPointF& b) { return QLineF(a, b).length() < 1.0; };
    const auto text = [](const QPointF& a, const QPointF& b) {
        return QStringLiteral("symbol at %1, %2; aircraft at %3, %4").arg(a.x()).arg(a.y()).arg(b.x()).arg(b.y());
    };
    QPointF shown = SymbolOnScreen(map);
    QPointF wanted = PositionOnScreen(map, 50.0333, 8.5706);
    QVERIFY2(near(shown, wanted), qPrintable(text(shown, wanted)));
    // The mouse offset is the same for every step, so each notch zooms about one fixed screen
    // point.
    const QPoint at = map.viewport()->rect().center() + mouse;
    for (const int delta : wheel) {
        WheelAt(map, delta, at);
        shown = SymbolOnScreen(map);
        wanted = PositionOnScreen(map, 50.0333, 8.5706);
        QVERIFY2(near(shown, wanted), qPrintable(text(shown, wanted)));
    }
    // The symbol keeps its size on the screen: 20 pixels high however near.
    const QRectF onScreen = map.viewportTransform().mapRect(map.aircraftSymbol()->sceneBoundingRect());
    // The 40-pixel limit leaves room for a rotated symbol, whose scene bounding rectangle grows
    // with the heading.
    QVERIFY2(std::max(onScreen.width(), onScreen.height()) < 40.0, qPrintable(QString::number(onScreen.height())));

    // The aircraft moves on: the symbol with it.
    data.position = aviation::Position(50.1, 8.4);
    // Moving the aircraft after the zoom steps checks that the symbol follows a new position at
    // the zoomed scale.
    map.SetAircraftPosition(data, QPen(), false);
    shown = SymbolOnScreen(map);
    wanted = PositionOnScreen(map, 50.1, 8.4);
    QVERIFY2(near(shown, wanted), qPrintable(text(shown, wanted)));
}

void TestMapInteraction::baseLayersStayWhileMoving()
{
    testsupport::TemporaryHome home;
    QVERIFY(home.isValid());
    // The fixture must be written under the temporary home before InitMap, which then yields the
    // six layer items counted below.
    QVERIFY(testsupport::WriteBaseMapFixture());
    MapProbe map(nullptr, nullptr);
    QVERIFY(map.showFixed(400));
    map.InitMap();
    map.ShowAirports({QAirport(QStringLiteral("Middle"), QStringLiteral("ZZZZ"), QString(), 0.0, 0.0, 0, 0)}, QPen());
    map.centerOn(Projected(0.0, 0.0));
    QList<QGraphicsItem*> base;
    for (const ShapeLayerXY& layer : map.shapeLayers()) {
        base += LayerItems(layer);
    }
    QCOMPARE(base.size(), 6);

    for (int step = 0; step < 5; ++step) {
        // Alternating out and in, with small scroll moves between steps. The list comparison after
        // the loop is by pointer, so the same layer item objects must remain, not recreated
        // copies.
        Wheel(map, step % 2 == 0 ? -120 : 120);
        map.horizontalScrollBar()->setValue(map.horizontalScrollBar()->value() + 3);
        map.verticalScrollBar()->setValue(map.verticalScrollBar()->value() - 2);
    }
    QList<QGraphicsItem*> after;
    for (const ShapeLayerXY& layer : map.shapeLayers()) {
        after += LayerItems(layer);
    }
    QCOMPARE(after, base);
    QVERIFY(AllOn(base, map.scene()));
    // Every step laid the labels out afresh: one airport in view, one label.
    QCOMPARE(map.airportLabels().size(), 1);
    // Six layer items plus the one airport label; an airport without runways adds nothing else.
    QCOMPARE(map.scene()->items().size(), 6 + 1);
}

void TestMapInteraction::rightClick_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("underLabel");
    QTest::addColumn<QString>("menu");

    // index picks a marker of PlanWithTwins; menu is the title the runner should see, empty where
    // only the dataset context menu comes up.
    QTest::newRow("departure airport: no menu") << 0 << false << QString();
    QTest::newRow("destination airport: no menu") << 4 << false << QString();
    QTest::newRow("fix") << 2 << false << "B";
    QTest::newRow("fix under its label") << 1 << true << "A";
}

void TestMapInteraction::rightClick()
{
    QFETCH(int, index);
    QFETCH(bool, underLabel);
    QFETCH(QString, menu);

    MapProbe map(nullptr, nullptr);
    ScriptedRunner runner;
    runner.pickFirst = false;
    map.SetModalRunner(&runner);
    QVERIFY(map.showFixed(400));
    map.DrawRoute(PlanWithTwins(), Qt::magenta, 1.0, false);
    map.centerOn(map.waypointMarkers()[2]->sceneBoundingRect().center());

    const QGraphicsPathItem* marker = map.waypointMarkers()[index];
    // From the marker's on-screen point, one pixel down and right lands on its route label and two
    // pixels left on the marker itself. The QVERIFYs make sure the click hits the intended item
    // before the menu is tested.
    QPoint at = OnScreen(map, marker);
    if (underLabel) {
        at += QPoint(1, 1);
        QVERIFY(map.itemAt(at) == map.routeLabels()[index]);
    } else {
        at -= QPoint(2, 0);
        QVERIFY(map.itemAt(at) == marker);
    }
    RightClick(map, at);

    if (menu.isEmpty()) {
        // Departure and destination cannot be deleted here; the click asks for the context menu.
        QCOMPARE(runner.menus, 1);
        QCOMPARE(runner.menuTitle, QStringLiteral("Dataset"));
        return;
    }
    // The waypoint menu only: that same click brings up no context menu afterwards.
    QCOMPARE(runner.menus, 1);
    QCOMPARE(runner.menuTitle, menu);
    // The title entry, a separator with empty text, then Delete.
    QCOMPARE(runner.menuTexts, (QStringList{menu, QString(), "Delete"}));
    QVERIFY(m_debug.contains(QStringLiteral("item: ") + menu));
    // Once the menu closes, the cursor is back to the arrow and not left in a drag shape.
    QCOMPARE(map.viewport()->cursor().shape(), Qt::ArrowCursor);

    // The next right-click elsewhere gets its context menu again.
    RightClick(map, QPoint(5, 5));
    QCOMPARE(runner.menus, 2);
    QCOMPARE(runner.menuTitle, QStringLiteral("Dataset"));
}

void TestMapInteraction::leftClickDrags()
{
    MapProbe map(nullptr, nullptr);
    ScriptedRunner runner;
    map.SetModalRunner(&runner);
    QVERIFY(map.showFixed(400));
    map.DrawRoute(PlanWithTwins(), Qt::magenta, 1.0, false);
    map.centerOn(map.waypointMarkers()[2]->sceneBoundingRect().center());
    // Two pixels left of the marker's point, as in rightClick, so the press lands on a waypoint
    // marker; the left button must still start a drag rather than open its menu.
    const QPoint at = OnScreen(map, map.waypointMarkers()[2]) - QPoint(2, 0);

    QTest::mousePress(map.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QCOMPARE(map.viewport()->cursor().shape(), Qt::ClosedHandCursor);
    QTest::mouseRelease(map.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QCOMPARE(map.viewport()->cursor().shape(), Qt::ArrowCursor);
    // The left button brought up neither the waypoint menu nor the context menu.
    QCOMPARE(runner.menus, 0);
}

void TestMapInteraction::deleteWaypoint_data()
{
    QTest::addColumn<QList<int>>("markers");
    QTest::addColumn<QStringList>("plan");

    // Each row lists the marker indices right-clicked in turn, each answered with Delete, and the
    // idents expected afterwards. Markers 1 and 3 are the two A fixes, so deleting by marker must
    // remove that very position.
    QTest::newRow("first of two with the ident") << QList<int>{1} << QStringList{"DEP", "B", "A", "DEST"};
    QTest::newRow("second of two with the ident") << QList<int>{3} << QStringList{"DEP", "A", "B", "DEST"};
    QTest::newRow("only one with the ident") << QList<int>{2} << QStringList{"DEP", "A", "A", "DEST"};
    // The plan moved under the marker: the first waypoint of its ident goes.
    QTest::newRow("plan changed since drawn") << QList<int>{2, 3} << QStringList{"DEP", "A", "DEST"};
    // Marker 2 twice: the first click removes B and the second finds no B left. The plan stays DEP
    // A A DEST, yet the signal still fires twice.
    QTest::newRow("nothing matches: plan unchanged") << QList<int>{2, 2} << QStringList{"DEP", "A", "A", "DEST"};
}

void TestMapInteraction::deleteWaypoint()
{
    QFETCH(QList<int>, markers);
    QFETCH(QStringList, plan);

    MapProbe map(nullptr, nullptr);
    ScriptedRunner runner;
    runner.onMenu = [](QMenu& menu) { return Entry(menu, QStringLiteral("Delete")); };
    map.SetModalRunner(&runner);
    QVERIFY(map.showFixed(400));
    const QFlightplan drawn = PlanWithTwins();
    map.DrawRoute(drawn, Qt::magenta, 1.0, false);
    map.centerOn(map.waypointMarkers()[2]->sceneBoundingRect().center());
    // The spy records each sigFlighplanChanged with the plan as its first argument; the last one
    // holds the final plan.
    QSignalSpy changed(&map, &GraphicViewMap::sigFlighplanChanged);

    for (int marker : markers) {
        RightClick(map, OnScreen(map, map.waypointMarkers()[marker]) - QPoint(2, 0));
    }
    // Emitted for every "Delete", whether or not it found the waypoint.
    QCOMPARE(changed.size(), markers.size());
    const QFlightplan emitted = changed.last().at(0).value<QFlightplan>();
    QCOMPARE(Idents(emitted), plan);
    // The map's own plan is expected to match what it emitted.
    QCOMPARE(Idents(map.plan()), plan);
    // The rest of the plan travels along.
    QCOMPARE(emitted.waypoints.first().lat, drawn.waypoints.first().lat);
    // The map leaves redrawing to the planner.
    QCOMPARE(map.waypointMarkers().size(), drawn.waypoints.size());
    // Each marker carries a string in data role 1, and the test expects the last clicked marker's
    // string in the debug output.
    QVERIFY(m_debug.contains(map.waypointMarkers()[markers.last()]->data(1).toString()));
}

void TestMapInteraction::contextMenu_data()
{
    QTest::addColumn<bool>("full");
    QTest::addColumn<QStringList>("entries");

    // The strings follow Entries: checkable entries end in :on or :off, and the empty string is a
    // separator. On a map never shown, both switches are off and no layer entries follow.
    QTest::newRow("empty map") << false << QStringList{"Datasets", "Flight path:off", "Airports:off", ""};
    // The land has no entry.
    QTest::newRow("base map, route and airports")
        << true << QStringList{"Datasets",  "Flight path:on", "Airports:on",      "", "Lakes:on", "Urban Areas:on",
                               "Rivers:on", "Boundary:on",    "Major airports:on"};
}

void TestMapInteraction::contextMenu()
{
    QFETCH(bool, full);
    QFETCH(QStringList, entries);

    testsupport::TemporaryHome home;
    QVERIFY(home.isValid());
    MapProbe map(nullptr, nullptr);
    ScriptedRunner runner;
    QStringList shown;
    runner.onMenu = [&shown](QMenu& menu) {
        shown = Entries(menu);
        return nullptr;
    };
    map.SetModalRunner(&runner);
    // Hidden, the map has laid nothing out.
    if (full) {
        QVERIFY(map.showFixed(400));
        QVERIFY(testsupport::WriteBaseMapFixture());
        map.InitMap();
        map.DrawRoute(PlanWithTwins(), Qt::magenta, 1.0, true);
        map.UpdateVisibleLabels();
    }
    // contextMenu is called directly at a viewport point instead of through a mouse click.
    map.contextMenu(QPoint(10, 10));

    QCOMPARE(runner.menus, 1);
    QCOMPARE(runner.menuTitle, QStringLiteral("Dataset"));
    QCOMPARE(shown, entries);
}

void TestMapInteraction::switchFlightPath()
{
    MapProbe map(nullptr, nullptr);
    ScriptedRunner runner;
    runner.onMenu = [](QMenu& menu) { return Entry(menu, QStringLiteral("Flight path")); };
    map.SetModalRunner(&runner);
    // The map is never shown here; the switch acts on the drawn items all the same.
    map.DrawRoute(PlanWithTwins(), Qt::magenta, 1.0, false);
    const QList<QGraphicsItem*> route =
        QList<QGraphicsItem*>{map.routeLine()} + Items(map.routeLabels()) + Items(map.waypointMarkers());

    // The Flight path entry toggles; this first choice takes the route line, labels and markers
    // off the scene.
    map.contextMenu(QPoint(10, 10));
    QVERIFY(!map.routeShown());
    QVERIFY(AllOff(route));
    QVERIFY(map.scene()->items().isEmpty());
    // Hidden items are kept, not deleted, so all five markers remain for showing again.
    QCOMPARE(map.waypointMarkers().size(), 5);

    // Drawn meanwhile: the route comes back above it.
    QWaypoint cloudy = Point(8, QStringLiteral("C"), 2.0, -3.0);
    cloudy.reportText = QStringLiteral("EDDF 121220Z 25010KT 9999 OVC020 12/05 Q1015");
    map.DrawClouds({cloudy});
    map.contextMenu(QPoint(10, 10));
    QVERIFY(map.routeShown());
    QVERIFY(AllOn(route, map.scene()));
    const QList<QGraphicsItem*> stack = map.scene()->items(Qt::AscendingOrder);
    // Ascending order lists items bottom first. A smaller index for the first cloud cell means the
    // route line was put back above the clouds drawn while the route was hidden.
    QVERIFY(stack.indexOf(map.cloudCells().first()) < stack.indexOf(map.routeLine()));
}

void TestMapInteraction::switchFlightPathWithoutRoute()
{
    MapProbe map(nullptr, nullptr);
    ScriptedRunner runner;
    runner.onMenu = [](QMenu& menu) { return Entry(menu, QStringLiteral("Flight path")); };
    map.SetModalRunner(&runner);
    map.DrawRoute(PlanWithTwins(), Qt::magenta, 1.0, false);
    QFlightplan single;
    single.waypoints.append(Point(1, QStringLiteral("DEP"), 2.0, -4.0));
    // Replacing the route with a one-waypoint plan leaves nothing in the scene. Toggling
    // afterwards must leave the route marked as shown and still add no items.
    map.DrawRoute(single, Qt::magenta, 1.0, false);

    map.contextMenu(QPoint(10, 10));
    QVERIFY(map.routeShown());
    QVERIFY(map.scene()->items().isEmpty());
}

void TestMapInteraction::switchAirports()
{
    testsupport::TemporaryHome home;
    QVERIFY(home.isValid());
    QVERIFY(testsupport::WriteBaseMapFixture());
    MapProbe map(nullptr, nullptr);
    ScriptedRunner runner;
    runner.onMenu = [](QMenu& menu) { return Entry(menu, QStringLiteral("Airports")); };
    map.SetModalRunner(&runner);
    QVERIFY(map.showFixed(400));
    map.InitMap();
    QAirport airport(QStringLiteral("Middle"), QStringLiteral("ZZZZ"), QString(), 0.0, 0.0, 0, 0);
    airport.AddRunway(QRunway(QStringLiteral("09"), 90, 3000, 0.0, 0.0, 0, QString(), 0));
    map.ShowAirports({airport}, QPen());
    map.centerOn(Projected(0.0, 0.0));
    map.UpdateVisibleLabels();
    // One runway symbol and one label for the single airport.
    const QList<QGraphicsItem*> airports = Items(map.runwaySymbols()) + Items(map.airportLabels());
    QCOMPARE(airports.size(), 2);
    QVERIFY(map.airportsShown());

    map.contextMenu(QPoint(10, 10));
    QVERIFY(!map.airportsShown());
    QVERIFY(AllOff(airports));
    // No layer is called "Airports": the base map stays.
    QCOMPARE(map.scene()->items().size(), 6);
    for (const ShapeLayerXY& layer : map.shapeLayers()) {
        QVERIFY(layer.visible);
    }

    map.contextMenu(QPoint(10, 10));
    QVERIFY(map.airportsShown());
    QVERIFY(AllOn(airports, map.scene()));
}

void TestMapInteraction::switchLayer_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("layer");

    // The layer column is the index in shapeLayers that the entry switches. Each of these layers
    // holds exactly one item from the fixture, and index 0 is not switched here.
    QTest::newRow("lakes") << "Lakes" << 1;
    QTest::newRow("urban areas") << "Urban Areas" << 2;
    QTest::newRow("rivers") << "Rivers" << 3;
    QTest::newRow("boundary") << "Boundary" << 4;
    QTest::newRow("major airports") << "Major airports" << 5;
}

void TestMapInteraction::switchLayer()
{
    QFETCH(QString, entry);
    QFETCH(int, layer);

    testsupport::TemporaryHome home;
    QVERIFY(home.isValid());
    QVERIFY(testsupport::WriteBaseMapFixture());
    MapProbe map(nullptr, nullptr);
    ScriptedRunner runner;
    runner.onMenu = [&entry](QMenu& menu) { return Entry(menu, entry); };
    map.SetModalRunner(&runner);
    map.InitMap();
    const QList<QGraphicsItem*> switched = LayerItems(map.shapeLayers()[layer]);
    QCOMPARE(switched.size(), 1);

    map.contextMenu(QPoint(10, 10));
    QVERIFY(!map.shapeLayers()[layer].visible);
    QVERIFY(AllOff(switched));
    // Five of the six layer items remain, and every other layer stays visible with its items on
    // the scene.
    QCOMPARE(map.scene()->items().size(), 5);
    for (int other = 0; other < map.shapeLayers().size(); ++other) {
        if (other != layer) {
            QVERIFY(map.shapeLayers()[other].visible);
            QVERIFY(AllOn(LayerItems(map.shapeLayers()[other]), map.scene()));
        }
    }

    // Choosing the same entry a second time shows the layer again with its original item.
    map.contextMenu(QPoint(10, 10));
    QVERIFY(map.shapeLayers()[layer].visible);
    QVERIFY(AllOn(switched, map.scene()));
    QCOMPARE(map.scene()->items().size(), 6);
}

void TestMapInteraction::slideZoom_data()
{
    QTest::addColumn<QList<int>>("values");
    QTest::addColumn<double>("scale");

    // Slider values are fed in order, starting from 0. A value above the previous one zooms in one
    // step, while an equal or lower value zooms out. Trace for 2, 4, 3: in, in, out gives 1.15 ×
    // 1.15 / 1.15 = 1.15.
    QTest::newRow("up from the start") << QList<int>{5} << kStep;
    QTest::newRow("zero at the start zooms out") << QList<int>{0} << 1.0 / kStep;
    // 5 then 5: in to 1.15, then the equal value zooms out, back to 1.0.
    QTest::newRow("same value zooms out") << QList<int>{5, 5} << 1.0;
    QTest::newRow("up, up, down") << QList<int>{2, 4, 3} << kStep;
    // -1 is below the start of 0 and -2 is below -1, so two steps out give 1/1.3225 ≈ 0.756.
    QTest::newRow("down below the start") << QList<int>{-1, -2} << 1.0 / (kStep * kStep);
}

void TestMapInteraction::slideZoom()
{
    QFETCH(QList<int>, values);
    QFETCH(double, scale);

    // slideZoom works on a map that is never shown, starting from scale 1.
    MapProbe map(nullptr, nullptr);
    for (int value : values) {
        map.slideZoom(value);
    }
    QVERIFY2(std::abs(map.transform().m11() - scale) < 1e-9, qPrintable(QString::number(map.transform().m11())));
    QVERIFY(std::abs(map.transform().m22() - scale) < 1e-9);
}

QTEST_MAIN(TestMapInteraction)
#include "tst_mapinteraction.moc"

/*
 * Qt Test suite for the map view, driven through MapProbe. It checks how the view is built, how
 * latitude and longitude project into a 43200-unit square scene, how shapefile records turn into
 * polygon, path and ellipse items, and how InitMap loads the six base layers and falls back to the
 * resource copies. init routes every debug text into m_debug and cleanup detaches the sink, so
 * each test sees only its own lines. Each data-driven test pairs a _data table with a body that
 * fetches its columns. Picture tests grab the viewport and compare pixel colours at projected
 * points.
 */
#include <QtTest>

#include <QGraphicsEllipseItem>
#include <QGraphicsPathItem>
#include <QGraphicsPolygonItem>
#include <QGraphicsScene>
#include <QPainterPathStroker>

#include <cmath>
#include <limits>
#include <memory>
#include <shapefil.h>
#include <string>

#include "aviation/aircraft.h"
#include "map/baselayers.h"
#include "map/graphicviewmap.h"
#include "map/mercator.h"
#include "map/shapelayer.h"
#include "platform/debugoutput.h"
#include "services/memorycredentialstore.h"
#include "services/settings.h"
#include "support/mapprobe.h"
#include "support/shapefiles.h"
#include "support/temporaryhome.h"

using testsupport::MapProbe;
using testsupport::Projected;
using testsupport::Truncated;
using testsupport::ShapeRecord;

namespace {

// Fed in as a coordinate to reach the paths that reject values that are not numbers.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
// The scene size: 360 degrees of longitude span 43200 units, 120 per degree, so longitude 10 lands
// at 21600 + 1200 = 22800.
const QSizeF kScene(43200, 43200);
// The sea colour is the scene background and also the lake pen and fill, so lakes and open sea
// read alike.
const QColor kSea(170, 218, 255);

// Takes every element of the path, move-to and line-to alike, in order, so a path item can be
// compared vertex by vertex with an expected outline.
QVector<QPointF> PathPoints(const QPainterPath& path)
{
    QVector<QPointF> points;
    for (int index = 0; index < path.elementCount(); ++index) {
        points.append(path.elementAt(index));
    }
    return points;
}

// Base-layer paths in table order; initMap matches its letters and baseLayers its expected list
// against this same order.
QStringList Paths()
{
    QStringList paths;
    for (const BaseLayer& layer : BaseLayers()) {
        paths.append(layer.path);
    }
    return paths;
}

} // namespace

// The private slots run in declaration order, each wrapped by init and cleanup.
class TestGraphicViewMap : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void construction();
    void settingsKept();
    void projection_data();
    void projection();
    void drawShapeLayer_data();
    void drawShapeLayer();
    void layerRecord();
    void baseLayers();
    void initMap_data();
    void initMap();
    void initMapTwice();
    void baseMapPicture();
    void shippedMapOverEurope();

private:
    // One entry per text handed to the debug sink during the current test.
    QStringList m_debug;
};

// Clearing first lets counts such as the 25 load lines in construction see only this test's
// output.
void TestGraphicViewMap::init()
{
    m_debug.clear();
    // The sink captures this, which is why cleanup resets it after every test.
    platform::SetDebugOutputSink([this](const std::string& text) { m_debug.append(QString::fromStdString(text)); });
}

void TestGraphicViewMap::cleanup()
{
    platform::SetDebugOutputSink(nullptr);
}

// No settings are passed; the view must still build its scene and pixmaps.
void TestGraphicViewMap::construction()
{
    QWidget parent;
    MapProbe map(&parent, nullptr);
    QCOMPARE(map.parentWidget(), &parent);
    QCOMPARE(map.objectName(), QStringLiteral("graphicsView_map"));
    QCOMPARE(map.contextMenuPolicy(), Qt::CustomContextMenu);
    QCOMPARE(map.dragMode(), QGraphicsView::ScrollHandDrag);
    QVERIFY(map.renderHints().testFlag(QPainter::Antialiasing));
    QVERIFY(map.renderHints().testFlag(QPainter::TextAntialiasing));
    QVERIFY(map.renderHints().testFlag(QPainter::SmoothPixmapTransform));
    QVERIFY(map.transform().isIdentity());

    QGraphicsScene* scene = map.scene();
    QVERIFY(scene != nullptr);
    // The scene is a child of the map, so it is destroyed with it.
    QCOMPARE(scene->parent(), static_cast<QObject*>(&map));
    QCOMPARE(scene->sceneRect(), QRectF(0, 0, 43200, 43200));
    QCOMPARE(scene->backgroundBrush().style(), Qt::SolidPattern);
    QCOMPARE(scene->backgroundBrush().color(), kSea);
    QVERIFY(scene->items().isEmpty());

    // 25 barbs, matching the 25 load lines checked at the end of this test.
    QCOMPARE(map.windBarbs().size(), 25);
    for (const QPixmap& barb : map.windBarbs()) {
        // The shaft lies horizontal.
        QVERIFY(barb.width() > barb.height());
    }
    // Expected width of each icon by position; only the seventh is 10 pixels wide.
    const QVector<int> widths = {20, 20, 20, 20, 20, 20, 10, 20};
    const QVector<QPixmap> icons = map.icons();
    QCOMPARE(icons.size(), widths.size());
    for (int icon = 0; icon < icons.size(); ++icon) {
        QVERIFY2(!icons[icon].isNull(), qPrintable(QString::number(icon)));
        QCOMPARE(icons[icon].width(), widths[icon]);
    }
    // The runway bar lies east-west: the layout turns it to the runway.
    QVERIFY(icons.last().height() < 10);

    // The load lines go to the debug output: one per barb, no failures.
    QCOMPARE(m_debug.size(), 25);
    // The load lines come in barb order, from the first to the 25th.
    QCOMPARE(m_debug.first(), QStringLiteral("pixmap resource loaded: :wind/wind1"));
    QCOMPARE(m_debug.last(), QStringLiteral("pixmap resource loaded: :wind/wind25"));
}

// The map keeps the settings it is given by address; the comparison is on the pointer.
void TestGraphicViewMap::settingsKept()
{
    testsupport::TemporaryHome home;
    QVERIFY(home.isValid());
    // Credentials are held in memory for this Settings object.
    Settings::Environment environment;
    environment.credentials = std::make_shared<MemoryCredentialStore>();
    Settings settings(QStringLiteral("nimbrava.ini"), environment);
    const MapProbe withSettings(nullptr, &settings);
    QCOMPARE(withSettings.settings(), &settings);
    const MapProbe without(nullptr, nullptr);
    QVERIFY(without.settings() == nullptr);
}

void TestGraphicViewMap::projection_data()
{
    QTest::addColumn<double>("lat");
    QTest::addColumn<double>("lon");
    QTest::addColumn<bool>("placed");
    QTest::addColumn<QPointF>("point");

    // Longitude maps linearly: x = (lon + 180) / 360 * 43200, with no wrap, so 270 gives 450 / 360
    // * 43200 = 54000.
    QTest::newRow("origin") << 0.0 << 0.0 << true << QPointF(21600, 21600);
    QTest::newRow("west edge") << 0.0 << -180.0 << true << QPointF(0, 21600);
    QTest::newRow("east edge") << 0.0 << 180.0 << true << QPointF(43200, 21600);
    QTest::newRow("beyond the east edge") << 0.0 << 270.0 << true << QPointF(54000, 21600);
    // The latitude at which the Mercator y reaches 0; latitudes beyond it, up to the pole and past
    // it, are clamped to the top or bottom edge.
    QTest::newRow("scene's northern limit") << 85.0511287798066 << 0.0 << true << QPointF(21600, 0);
    QTest::newRow("north pole held at the top") << 90.0 << 0.0 << true << QPointF(21600, 0);
    // Longitude 90 gives (90 + 180) / 360 * 43200 = 32400 while the pole clamps y to 43200.
    QTest::newRow("south pole held at the bottom") << -90.0 << 90.0 << true << QPointF(32400, 43200);
    QTest::newRow("past the pole") << -120.0 << 0.0 << true << QPointF(21600, 43200);
    // Any coordinate that is NaN or infinite makes the call return false.
    QTest::newRow("latitude not a number") << kNaN << 0.0 << false << QPointF();
    QTest::newRow("longitude not a number") << 0.0 << kNaN << false << QPointF();
    QTest::newRow("longitude infinite") << 0.0 << std::numeric_limits<double>::infinity() << false << QPointF();
}

void TestGraphicViewMap::projection()
{
    QFETCH(double, lat);
    QFETCH(double, lon);
    QFETCH(bool, placed);
    QFETCH(QPointF, point);

    // Preset to an impossible value so a rejected call can be seen to leave the output untouched.
    QPointF result(-1, -1);
    QCOMPARE(ProjectMercator(lat, lon, kScene, result), placed);
    if (!placed) {
        QCOMPARE(result, QPointF(-1, -1));
        return;
    }
    // A 1e-6 tolerance absorbs floating rounding; the message prints nine decimals of the actual
    // point.
    QVERIFY2(std::abs(result.x() - point.x()) < 1e-6 && std::abs(result.y() - point.y()) < 1e-6,
             qPrintable(QStringLiteral("%1, %2").arg(result.x(), 0, 'f', 9).arg(result.y(), 0, 'f', 9)));
    // Every latitude stays inside the scene.
    QVERIFY(result.y() >= 0.0 && result.y() <= 43200.0);
}

void TestGraphicViewMap::drawShapeLayer_data()
{
    // Records hold points as (longitude, latitude) while Projected takes latitude first, hence the
    // swapped arguments in the expected outlines.
    QTest::addColumn<int>("type");
    QTest::addColumn<QVector<ShapeRecord>>("records");
    QTest::addColumn<int>("polygons");
    QTest::addColumn<int>("paths");
    QTest::addColumn<int>("points");
    // The first item's outline: polygon corners, path elements, or the ellipse's corners.
    QTest::addColumn<QVector<QPointF>>("outline");

    const QVector<QPointF> triangle = {QPointF(0, 0), QPointF(10, 0), QPointF(0, 10)};
    // One part gives one polygon item whose corners keep the record's vertex order.
    QTest::newRow("polygon") << int(SHPT_POLYGON) << QVector<ShapeRecord>{{triangle}} << 1 << 0 << 0
                             << QVector<QPointF>{Projected(0, 0), Projected(0, 10), Projected(10, 0)};
    // The first part stops at its NaN vertex, leaving only two corners; the second part is still
    // drawn as a second polygon item.
    QTest::newRow("polygon part ends at a NaN, the next part is drawn")
        << int(SHPT_POLYGON)
        << QVector<ShapeRecord>{{{QPointF(0, 0), QPointF(10, 0), QPointF(kNaN, 5), QPointF(0, 10)}, triangle}} << 2
        << 0 << 0 << QVector<QPointF>{Projected(0, 0), Projected(0, 10)};
    // Latitude -90 clamps to y 43200 and longitudes -180 and 180 give x 0 and 43200.
    QTest::newRow("pole vertex on the bottom edge")
        << int(SHPT_POLYGON) << QVector<ShapeRecord>{{{QPointF(-180, -90), QPointF(180, -90), QPointF(0, -60)}}}
        << 1 << 0 << 0 << QVector<QPointF>{QPointF(0, 43200), QPointF(43200, 43200), Projected(-60, 0)};
    // Ten degrees east of the origin: 21600 + 10 * 120 = 22800.
    QTest::newRow("line") << int(SHPT_ARC) << QVector<ShapeRecord>{{{QPointF(0, 0), QPointF(10, 0)}}} << 0 << 1 << 0
                          << QVector<QPointF>{QPointF(21600, 21600), QPointF(22800, 21600)};
    // Longitude 0.004 is 0.48 units east of 21600; the row expects that to be cut to whole units,
    // as Truncated gives.
    QTest::newRow("line vertices are whole units")
        << int(SHPT_ARC) << QVector<ShapeRecord>{{{QPointF(0.004, 1), QPointF(10, 2)}}} << 0 << 1 << 0
        << QVector<QPointF>{Truncated(1, 0.004), Truncated(2, 10)};
    // The one-vertex part makes no path item, so the count stays at one.
    QTest::newRow("one-vertex line part adds nothing")
        << int(SHPT_ARC) << QVector<ShapeRecord>{{{QPointF(5, 5)}, {QPointF(0, 0), QPointF(10, 0)}}} << 0 << 1 << 0
        << QVector<QPointF>{QPointF(21600, 21600), QPointF(22800, 21600)};
    // Longitude 200 lies past the east edge; the line joins the 10 and 20 degree vertices, 22800
    // and 24000, directly.
    QTest::newRow("vertex east of the edge is left out")
        << int(SHPT_ARC) << QVector<ShapeRecord>{{{QPointF(10, 0), QPointF(200, 0), QPointF(20, 0)}}} << 0 << 1 << 0
        << QVector<QPointF>{QPointF(22800, 21600), QPointF(24000, 21600)};
    QTest::newRow("line starting east of the edge starts at the next vertex")
        << int(SHPT_ARC) << QVector<ShapeRecord>{{{QPointF(200, 0), QPointF(10, 0), QPointF(20, 0)}}} << 0 << 1 << 0
        << QVector<QPointF>{QPointF(22800, 21600), QPointF(24000, 21600)};
    // The NaN ends the line: the vertex at 30 degrees after it is not drawn and no second path is
    // started.
    QTest::newRow("line ends at a NaN")
        << int(SHPT_ARC) << QVector<ShapeRecord>{{{QPointF(0, 0), QPointF(10, 0), QPointF(20, kNaN), QPointF(30, 0)}}}
        << 0 << 1 << 0 << QVector<QPointF>{QPointF(21600, 21600), QPointF(22800, 21600)};
    // The record stores this point as (8.57, 50.03), longitude first.
    const QPointF airport = Projected(50.03, 8.57);
    // Each point becomes an ellipse whose rectangle is one unit square, centred on the projected
    // point; two records give two items.
    QTest::newRow("point is a unit circle on it")
        << int(SHPT_POINT) << QVector<ShapeRecord>{{{QPointF(8.57, 50.03)}}, {{QPointF(0, 0)}}} << 0 << 0 << 2
        << QVector<QPointF>{airport - QPointF(0.5, 0.5), airport + QPointF(0.5, 0.5)};
    // Only the origin point is drawn, so its rectangle spans 21599.5 to 21600.5 on both axes.
    QTest::newRow("point that is no number is left out")
        << int(SHPT_POINT) << QVector<ShapeRecord>{{{QPointF(kNaN, 0)}}, {{QPointF(0, 0)}}} << 0 << 0 << 1
        << QVector<QPointF>{QPointF(21599.5, 21599.5), QPointF(21600.5, 21600.5)};
    // Types the map does not draw give no items and an empty outline, leaving first null below.
    QTest::newRow("multipoint adds nothing") << int(SHPT_MULTIPOINT)
                                             << QVector<ShapeRecord>{{{QPointF(0, 0), QPointF(1, 1)}}} << 0 << 0 << 0
                                             << QVector<QPointF>{};
    QTest::newRow("PolygonZ adds nothing") << int(SHPT_POLYGONZ) << QVector<ShapeRecord>{{triangle}} << 0 << 0 << 0
                                           << QVector<QPointF>{};
}

void TestGraphicViewMap::drawShapeLayer()
{
    QFETCH(int, type);
    QFETCH(QVector<ShapeRecord>, records);
    QFETCH(int, polygons);
    QFETCH(int, paths);
    QFETCH(int, points);
    QFETCH(QVector<QPointF>, outline);

    // The directory and the written shapefile are removed when it goes out of scope.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("layer.shp"));
    QVERIFY(testsupport::WriteShapeFile(path, type, records));
    const ShapeLayer layer(path, QStringLiteral("Layer"));
    // An empty error text means the file was read.
    QVERIFY(layer.ErrorText().isEmpty());

    MapProbe map(nullptr, nullptr);
    // Square caps and a half-unit width make the stroke reach past the end vertices, which the
    // bounds check at the end must cover.
    const QPen pen(QBrush(Qt::red), 0.5, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    const QBrush brush(Qt::green);
    map.DrawShapeLayer(layer, pen, brush);

    QCOMPARE(map.shapeLayers().size(), 1);
    const ShapeLayerXY& drawn = map.shapeLayers().first();
    QCOMPARE(drawn.polygonItems.size(), polygons);
    QCOMPARE(drawn.pathItems.size(), paths);
    QCOMPARE(drawn.pointItems.size(), points);
    // The scene holds only this layer's items, one per drawn shape.
    QCOMPARE(map.scene()->items().size(), polygons + paths + points);

    QAbstractGraphicsShapeItem* first = nullptr;
    QVector<QPointF> drawnOutline;
    // The first item of the first non-empty kind, checked polygons, then paths, then points.
    if (!drawn.polygonItems.isEmpty()) {
        first = drawn.polygonItems.first();
        drawnOutline = drawn.polygonItems.first()->polygon();
    } else if (!drawn.pathItems.isEmpty()) {
        first = drawn.pathItems.first();
        drawnOutline = PathPoints(drawn.pathItems.first()->path());
    } else if (!drawn.pointItems.isEmpty()) {
        first = drawn.pointItems.first();
        const QRectF rect = drawn.pointItems.first()->rect();
        // The ellipse is reduced to two corners to match the outline column.
        drawnOutline = {rect.topLeft(), rect.bottomRight()};
    }
    QCOMPARE(drawnOutline.size(), outline.size());
    for (int index = 0; index < outline.size(); ++index) {
        QVERIFY2(std::abs(drawnOutline[index].x() - outline[index].x()) < 1e-6 &&
                     std::abs(drawnOutline[index].y() - outline[index].y()) < 1e-6,
                 qPrintable(QStringLiteral("vertex %1: %2, %3")
                                .arg(index)
                                .arg(drawnOutline[index].x(), 0, 'f', 6)
                                .arg(drawnOutline[index].y(), 0, 'f', 6)));
    }
    // Rows that draw nothing leave first null, so pen and brush are checked only when an item
    // exists.
    if (first != nullptr) {
        QCOMPARE(first->pen(), pen);
        QCOMPARE(first->brush(), brush);
    }
    // The bounds an outline gives the scene hold all it paints: its stroke with the pen, taken
    // exactly here (the map takes them from the points, as stroking is too slow for the coastlines).
    const auto holdsStroke = [](const QGraphicsItem* item, QPainterPath path, const QPen& itemPen) {
        // The stroke is joined with the path itself so the fill area counts as painted too.
        const QRectF painted = (QPainterPathStroker(itemPen).createStroke(path) + path).controlPointRect();
        // A margin of 1e-9 absorbs rounding between the two rectangles.
        return item->boundingRect().adjusted(-1e-9, -1e-9, 1e-9, 1e-9).contains(painted);
    };
    for (const QGraphicsPolygonItem* item : drawn.polygonItems) {
        QPainterPath path;
        path.addPolygon(item->polygon());
        QVERIFY(holdsStroke(item, path, item->pen()));
    }
    for (const QGraphicsPathItem* item : drawn.pathItems) {
        QVERIFY(holdsStroke(item, item->path(), item->pen()));
    }
}

// Checks what the map records for each drawn layer, whether or not its file could be read.
void TestGraphicViewMap::layerRecord()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("rivers.shp"));
    QVERIFY(testsupport::WriteShapeFile(path, SHPT_ARC, {{{QPointF(0, 0), QPointF(1, 1)}}}));
    const ShapeLayer layer(path, QStringLiteral("Rivers"));
    const QPen pen(Qt::blue);

    MapProbe map(nullptr, nullptr);
    // A line layer is drawn with no fill.
    map.DrawShapeLayer(layer, pen, QBrush(Qt::NoBrush));
    // A layer that could not be read is kept too, with nothing drawn.
    map.DrawShapeLayer(ShapeLayer(dir.filePath(QStringLiteral("none.shp")), QStringLiteral("None")), pen,
                       QBrush(Qt::NoBrush));

    // Both layers are recorded, the unreadable one included.
    QCOMPARE(map.shapeLayers().size(), 2);
    const ShapeLayerXY& rivers = map.shapeLayers().at(0);
    QVERIFY(rivers.visible);
    QCOMPARE(rivers.path, path);
    QCOMPARE(rivers.name, QStringLiteral("Rivers"));
    // The stored shape yields the same line parts as the layer it was drawn from.
    QCOMPARE(rivers.shape.LineParts(), layer.LineParts());
    QCOMPARE(rivers.pen, pen);
    QCOMPARE(rivers.brush.style(), Qt::NoBrush);
    const ShapeLayerXY& none = map.shapeLayers().at(1);
    QVERIFY(none.visible);
    QCOMPARE(none.name, QStringLiteral("None"));
    QVERIFY(none.pathItems.isEmpty() && none.polygonItems.isEmpty() && none.pointItems.isEmpty());
    // Only the river's one path is in the scene; the missing file added nothing.
    QCOMPARE(map.scene()->items().size(), 1);
}

// The table's order is the order InitMap draws the layers in.
void TestGraphicViewMap::baseLayers()
{
    const QVector<BaseLayer> layers = BaseLayers();
    QCOMPARE(Paths(), (QStringList{QStringLiteral("./Resources/shape/ne_50m_land.shp"),
                                   QStringLiteral("./Resources/shape/ne_50m_lakes.shp"),
                                   QStringLiteral("./Resources/shape/ne_50m_urban_areas.shp"),
                                   QStringLiteral("./Resources/shape/ne_50m_rivers_lake_centerlines.shp"),
                                   QStringLiteral("./Resources/shape/ne_50m_admin_0_boundary_lines_land.shp"),
                                   QStringLiteral("./Resources/shape/ne_50m_airports.shp")}));
    // Land, borders and major airports ship; the others are the user's additions.
    QStringList shipped;
    for (const BaseLayer& layer : layers) {
        shipped.append(layer.shipped);
    }
    // An empty string marks a layer with no shipped copy.
    QCOMPARE(shipped, (QStringList{QStringLiteral(":/shape/ne_50m_land.shp"), QString(), QString(), QString(),
                                   QStringLiteral(":/shape/ne_50m_admin_0_boundary_lines_land.shp"),
                                   QStringLiteral(":/shape/ne_50m_airports.shp")}));
    // The land layer has an empty name.
    const QStringList names = {QString(), "Lakes", "Urban Areas", "Rivers", "Boundary", "Major airports"};
    // Lakes use the sea colour for pen and fill so they look like open water.
    const QVector<QColor> penColours = {Qt::black, kSea, Qt::black, Qt::blue, Qt::black, Qt::red};
    const QVector<double> widths = {0.25, 0.2, 0.2, 1.0, 0.25, 1.0};
    const QVector<QBrush> brushes = {QBrush(QColor(255, 231, 131)), QBrush(kSea), QBrush(QColor(192, 192, 192)),
                                     QBrush(Qt::NoBrush), QBrush(Qt::NoBrush), QBrush(Qt::NoBrush)};
    // The expected vectors run parallel to the table, one entry per layer.
    for (int index = 0; index < layers.size(); ++index) {
        const BaseLayer& layer = layers[index];
        QCOMPARE(layer.name, names[index]);
        QCOMPARE(layer.pen.color(), penColours[index]);
        QCOMPARE(layer.pen.widthF(), widths[index]);
        QCOMPARE(layer.pen.style(), Qt::SolidLine);
        QCOMPARE(layer.pen.capStyle(), Qt::SquareCap);
        QCOMPARE(layer.pen.joinStyle(), Qt::BevelJoin);
        QCOMPARE(layer.pen.brush().style(), Qt::SolidPattern);
        QCOMPARE(layer.brush, brushes[index]);
    }
}

namespace {

// The lines of the layer loading, each as its level, a blank and its text.
QString Read(const QString& path)
{
    // Level 0, then the text; the same shape initMap builds from each signal.
    return QStringLiteral("0 (Flightplanner) - reading ") + path;
}
QString Unreadable(const QString& path)
{
    // Level 3: the file exists but cannot be opened.
    return QStringLiteral("3 Can not open file ") + path;
}
QString Absent(const QString& path)
{
    // Level 1: an optional layer whose file is absent.
    return QStringLiteral("1 (Flightplanner) - optional map layer not present, the map goes on without it: ") + path;
}
QString Own(const char* layer)
{
    // The user's copy, relative to the working directory.
    return QStringLiteral("./Resources/shape/") + QLatin1String(layer) + QStringLiteral(".shp");
}
// The copy in the Qt resources.
QString Shipped(const char* layer)
{
    return QStringLiteral(":/shape/") + QLatin1String(layer) + QStringLiteral(".shp");
}

} // namespace

void TestGraphicViewMap::initMap_data()
{
    // One letter per layer in table order: 'y' the user's file is there, '-' it is not, 'x' the
    // .shp is there without its index, so it cannot be read.
    QTest::addColumn<QString>("files");
    // The debug lines InitMap must send, in order.
    QTest::addColumn<QStringList>("lines");
    // Items per layer; -1: the shipped layer's many.
    QTest::addColumn<QVector<int>>("items");

    // With every user file present each layer reads its own copy and draws the fixture's one item.
    QTest::newRow("user's base map") << "yyyyyy"
                                     << QStringList{Read(Own("ne_50m_land")),
                                                    Read(Own("ne_50m_lakes")),
                                                    Read(Own("ne_50m_urban_areas")),
                                                    Read(Own("ne_50m_rivers_lake_centerlines")),
                                                    Read(Own("ne_50m_admin_0_boundary_lines_land")),
                                                    Read(Own("ne_50m_airports"))}
                                     << QVector<int>{1, 1, 1, 1, 1, 1};
    // A fresh working folder: the shipped layers, quiet lines for the optional ones.
    QTest::newRow("no Resources folder") << "------"
                                         << QStringList{Read(Shipped("ne_50m_land")),
                                                        Absent(Own("ne_50m_lakes")),
                                                        Absent(Own("ne_50m_urban_areas")),
                                                        Absent(Own("ne_50m_rivers_lake_centerlines")),
                                                        Read(Shipped("ne_50m_admin_0_boundary_lines_land")),
                                                        Read(Shipped("ne_50m_airports"))}
                                         << QVector<int>{-1, 0, 0, 0, -1, -1};
    // The user's land is used; boundary and airports fall back to their shipped copies and the
    // optional layers are absent.
    QTest::newRow("user's land only") << "y-----"
                                      << QStringList{Read(Own("ne_50m_land")),
                                                     Absent(Own("ne_50m_lakes")),
                                                     Absent(Own("ne_50m_urban_areas")),
                                                     Absent(Own("ne_50m_rivers_lake_centerlines")),
                                                     Read(Shipped("ne_50m_admin_0_boundary_lines_land")),
                                                     Read(Shipped("ne_50m_airports"))}
                                      << QVector<int>{1, 0, 0, 0, -1, -1};
    // The lakes layer has no shipped copy, so the unreadable file leaves it empty while the others
    // load.
    QTest::newRow("unreadable optional layer") << "yxyyyy"
                                               << QStringList{Read(Own("ne_50m_land")),
                                                              Unreadable(Own("ne_50m_lakes")),
                                                              Read(Own("ne_50m_urban_areas")),
                                                              Read(Own("ne_50m_rivers_lake_centerlines")),
                                                              Read(Own("ne_50m_admin_0_boundary_lines_land")),
                                                              Read(Own("ne_50m_airports"))}
                                               << QVector<int>{1, 0, 1, 1, 1, 1};
    // Named as the error, then the shipped land instead.
    QTest::newRow("unreadable user's land") << "xyyyyy"
                                            << QStringList{Unreadable(Own("ne_50m_land")),
                                                           Read(Shipped("ne_50m_land")),
                                                           Read(Own("ne_50m_lakes")),
                                                           Read(Own("ne_50m_urban_areas")),
                                                           Read(Own("ne_50m_rivers_lake_centerlines")),
                                                           Read(Own("ne_50m_admin_0_boundary_lines_land")),
                                                           Read(Own("ne_50m_airports"))}
                                            << QVector<int>{-1, 1, 1, 1, 1, 1};
}

// Sets up the files a row names, runs InitMap and compares the debug lines and the items of each
// layer.
void TestGraphicViewMap::initMap()
{
    QFETCH(QString, files);
    QFETCH(QStringList, lines);
    QFETCH(QVector<int>, items);

    testsupport::TemporaryHome home;
    QVERIFY(home.isValid());
    // The fixture writes all six user layers; the loop below removes what the row marks.
    QVERIFY(testsupport::WriteBaseMapFixture());
    const QStringList paths = Paths();
    for (int layer = 0; layer < paths.size(); ++layer) {
        // A '-' removes both files; an 'x' removes only the index, leaving the .shp in place.
        if (files[layer] == QLatin1Char('-')) {
            QVERIFY(QFile::remove(paths[layer]));
        }
        if (files[layer] != QLatin1Char('y')) {
            // A copy is taken because replace changes its string in place and paths is const.
            QVERIFY(QFile::remove(QString(paths[layer]).replace(QStringLiteral(".shp"), QStringLiteral(".shx"))));
        }
    }
    // Without settings the map works all the same.
    MapProbe map(nullptr, nullptr);
    // The spy records each signal's arguments: the text first, the level second.
    QSignalSpy debug(&map, &GraphicViewMap::sigDebugString);
    map.InitMap();

    QStringList texts;
    for (const QList<QVariant>& line : debug) {
        // Level, a blank, then the text, matching the Read, Unreadable and Absent helpers.
        texts.append(line.at(1).toString() + QLatin1Char(' ') + line.at(0).toString());
    }
    QCOMPARE(texts, lines);
    QVERIFY(map.settings() == nullptr);
    QCOMPARE(map.scene()->backgroundBrush().color(), kSea);

    QStringList names;
    for (const ShapeLayerXY& layer : map.shapeLayers()) {
        names.append(layer.name);
    }
    // All six layers are recorded in table order whatever files exist.
    QCOMPARE(names, (QStringList{QString(), "Lakes", "Urban Areas", "Rivers", "Boundary", "Major airports"}));
    for (int layer = 0; layer < items.size(); ++layer) {
        const ShapeLayerXY& drawn = map.shapeLayers().at(layer);
        const int count = drawn.polygonItems.size() + drawn.pathItems.size() + drawn.pointItems.size();
        // A negative entry means the shipped layer, with far more items than the fixture's one;
        // the path names a failing layer.
        if (items[layer] < 0) {
            QVERIFY2(count > 100, qPrintable(drawn.path));
        } else {
            QCOMPARE(count, items[layer]);
        }
    }
    // Only with every user file present do both land and lakes have a polygon to compare.
    if (files == QLatin1String("yyyyyy")) {
        // Lowest first: the land lies under the lake.
        const QList<QGraphicsItem*> stack = map.scene()->items(Qt::AscendingOrder);
        // Ascending order is painting order, so a lower index lies beneath.
        QVERIFY(stack.indexOf(map.shapeLayers().at(0).polygonItems.first()) <
                stack.indexOf(map.shapeLayers().at(1).polygonItems.first()));
    }
}

// A second InitMap appends another six layers rather than replacing the first: 12 lines, 12
// layers, and with one fixture item each, 12 items.
void TestGraphicViewMap::initMapTwice()
{
    testsupport::TemporaryHome home;
    QVERIFY(home.isValid());
    QVERIFY(testsupport::WriteBaseMapFixture());
    MapProbe map(nullptr, nullptr);
    QSignalSpy debug(&map, &GraphicViewMap::sigDebugString);
    map.InitMap();
    map.InitMap();
    QCOMPARE(debug.size(), 12);
    QCOMPARE(map.shapeLayers().size(), 12);
    QCOMPARE(map.scene()->items().size(), 12);
    // Index 7 is the lakes layer of the second round, 6 + 1.
    QCOMPARE(map.shapeLayers().at(7).name, QStringLiteral("Lakes"));
}

// Renders the fixture base map and checks colours at known places, then adds a route and the
// aircraft.
void TestGraphicViewMap::baseMapPicture()
{
    testsupport::TemporaryHome home;
    QVERIFY(home.isValid());
    QVERIFY(testsupport::WriteBaseMapFixture());
    MapProbe map(nullptr, nullptr);
    map.InitMap();
    // A fixed size with no scroll bars keeps the viewport and the fitted scale the same on every
    // run.
    map.setFixedSize(400, 400);
    map.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    map.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    map.show();
    // The viewport is only painted once the window is exposed, so grabbing waits for it.
    QVERIFY(QTest::qWaitForWindowExposed(&map));
    // Projected(lat, lon) gives the north-west and south-east corners: 15 degrees each way around
    // the origin.
    map.fitInView(QRectF(Projected(15, -15), Projected(-15, 15)), Qt::KeepAspectRatio);

    const QImage picture = map.viewport()->grab().toImage();
    // When set, the grabbed pictures are saved to this folder for inspection.
    const QString folder = qEnvironmentVariable("NIMBRAVA_TEST_PICTURES");
    if (!folder.isEmpty()) {
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(picture.save(QDir(folder).filePath(QStringLiteral("basemap.png"))));
    }

    struct Probe
    {
        const char* what;
        double lat;
        double lon;
        QColor colour;
    };
    // Each probe pairs a latitude and longitude with the fill colour the fixture gives that place.
    const Probe probes[] = {
        {"sea", -13, 13, kSea},
        {"sea", 12, -13, kSea},
        {"land", 4, -6, QColor(255, 231, 131)},
        {"land", -5, 5, QColor(255, 231, 131)},
        {"lake on the land", 0, 0, kSea},
        {"lake on the land", 2, -2, kSea},
        {"urban area", 7, 7, QColor(192, 192, 192)},
    };
    for (const Probe& probe : probes) {
        // mapFromScene gives the viewport pixel; it must lie inside the grabbed picture.
        const QPoint pixel = map.mapFromScene(Projected(probe.lat, probe.lon));
        QVERIFY(picture.rect().contains(pixel));
        QCOMPARE(QColor(picture.pixel(pixel)), probe.colour);
    }

    // A route and the aircraft over the land, seen close up.
    QFlightplan plan;
    // Three waypoints along latitude 5, from longitude -8 to -6, with the middle one at -7.
    plan.waypoints = {QWaypoint(WaypointKind::Airport, "Departure", "DEP", QString(), 5, -8, 0, QString()),
                      QWaypoint(WaypointKind::Fix, "Fix", "FIX", QString(), 5, -7, 0, QString()),
                      QWaypoint(WaypointKind::Airport, "Destination", "DEST", QString(), 5, -6, 0, QString())};
    const QColor routeColour(200, 0, 200);
    // The route is drawn three units wide in its own colour.
    map.DrawRoute(plan, routeColour, 3.0, false);
    aviation::structs::AircraftData aircraft;
    aircraft.position = aviation::Position(4.5, -7.5);
    map.SetAircraftPosition(aircraft, QPen(), false);
    // A close-up 1.5 degrees across around the route.
    map.fitInView(QRectF(Projected(5.75, -7.75), Projected(4.25, -6.25)), Qt::KeepAspectRatio);

    const QImage route = map.viewport()->grab().toImage();
    if (!folder.isEmpty()) {
        QVERIFY(route.save(QDir(folder).filePath(QStringLiteral("routemap.png"))));
    }
    const auto at = [&map](const QPointF& point) { return map.mapFromScene(point); };
    // Midpoints of the two legs: -6.5 on the second leg and -7.25 on the first.
    QCOMPARE(QColor(route.pixel(at(Projected(5, -6.5)))), routeColour);
    QCOMPARE(QColor(route.pixel(at(Projected(5, -7.25)))), routeColour);
    // The fix's triangle; its label lies to the right of it.
    QCOMPARE(QColor(route.pixel(at(Projected(5, -7)) + QPoint(-1, 1))), QColor(Qt::blue));
    // A quarter degree south of the route the land shows, so the line does not reach that far.
    QCOMPARE(QColor(route.pixel(at(Projected(4.75, -6.5)))), QColor(255, 231, 131));
    // The centre of the aircraft symbol is checked loosely as mostly red, since antialiasing
    // blends its edge.
    const QColor plane(route.pixel(at(map.aircraftSymbol()->sceneBoundingRect().center())));
    QVERIFY2(plane.red() > 150 && plane.green() < 100 && plane.blue() < 100, qPrintable(plane.name()));
}

// No fixture is written, so InitMap falls back to the resource copies of land, borders and
// airports.
void TestGraphicViewMap::shippedMapOverEurope()
{
    // A fresh working folder: the map draws the base map that ships.
    testsupport::TemporaryHome home;
    QVERIFY(home.isValid());
    MapProbe map(nullptr, nullptr);
    map.InitMap();
    // Fixed size and no scroll bars keep the fitted view the same on every run.
    map.setFixedSize(600, 450);
    map.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    map.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    map.show();
    QVERIFY(QTest::qWaitForWindowExposed(&map));
    // The view spans 62 to 35 degrees north and 15 degrees west to 55 degrees east.
    map.fitInView(QRectF(Projected(62, -15), Projected(35, 55)), Qt::KeepAspectRatio);

    const QImage picture = map.viewport()->grab().toImage();
    const QString folder = qEnvironmentVariable("NIMBRAVA_TEST_PICTURES");
    if (!folder.isEmpty()) {
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(picture.save(QDir(folder).filePath(QStringLiteral("europe.png"))));
    }
    struct Probe
    {
        const char* what;
        double lat;
        double lon;
        QColor colour;
    };
    // Two cities on land and three seas, one of them enclosed by the land.
    const Probe probes[] = {
        {"Frankfurt", 50.11, 8.68, QColor(255, 231, 131)},
        {"Madrid", 40.42, -3.70, QColor(255, 231, 131)},
        {"sea west of Brittany", 48.0, -8.0, kSea},
        {"Mediterranean", 38.0, 5.0, kSea},
        // A sea inside the land: the land's one hole stays open.
        {"Caspian Sea", 42.0, 50.5, kSea},
    };
    for (const Probe& probe : probes) {
        const QPoint pixel = map.mapFromScene(Projected(probe.lat, probe.lon));
        QVERIFY2(picture.rect().contains(pixel), probe.what);
        // QVERIFY2 names the failing place, which QCOMPARE would not.
        QVERIFY2(QColor(picture.pixel(pixel)) == probe.colour, probe.what);
    }
}

// QTEST_MAIN creates the application and runs every slot; the moc include is needed because the
// Q_OBJECT class is declared in this file.
QTEST_MAIN(TestGraphicViewMap)
#include "tst_graphicviewmap.moc"

/*
 * Tests the flight map window: its fixed form, how its base layers are read and drawn with and
 * without the optional shape files, how each shown flight replaces the last one's track and
 * labels, that closing only hides it, and how TrackOf turns a flight into a map track. Each test
 * builds its own window and inspects the map's scene through two helpers: one lists the text
 * labels and one counts the track lines by their pen. Only the tests that call Init read base
 * layers, and they first set up a temporary home so the layer files come from a known place.
 */
#include <QtTest>

#include <QAbstractGraphicsShapeItem>
#include <QGraphicsPathItem>
#include <QGraphicsScene>
#include <QGraphicsTextItem>

#include "map/baselayers.h"
#include "map/graphicviewmap.h"
#include "recorderui/widgetflightmap.h"
#include "support/flightfiles.h"
#include "support/shapefiles.h"
#include "support/temporaryhome.h"

using testsupport::NumberedFlight;

namespace {

// Collects the plain text of every text item in the scene. It sorts the list so the result does
// not depend on the scene's item order; a shown flight 3, for example, gives {"A03", "D03"}.
QStringList Labels(const QGraphicsScene& scene)
{
    QStringList labels;
    for (QGraphicsItem* item : scene.items()) {
        if (auto* text = dynamic_cast<QGraphicsTextItem*>(item)) {
            labels << text->toPlainText();
        }
    }
    labels.sort();
    return labels;
}

// The lines drawn with the track's pen (the base layers use others).
int Tracks(const QGraphicsScene& scene)
{
    int tracks = 0;
    for (QGraphicsItem* item : scene.items()) {
        auto* path = dynamic_cast<QGraphicsPathItem*>(item);
        // All three tests must hold at once, so a shape with the same black pen but a brush, or
        // with another width, is not counted as a track.
        if (path && path->pen().color() == Qt::black && path->pen().widthF() == 1.0 &&
            path->brush().style() == Qt::NoBrush) {
            ++tracks;
        }
    }
    return tracks;
}

} // namespace

class TestWidgetFlightMap : public QObject
{
    Q_OBJECT

private slots:
    void form();
    void baseLayers_data();
    void baseLayers();
    void secondFlightReplacesFirst();
    void emptyFlightRemovesTrack();
    void closeHidesForReuse();
    void trackOfFlight_data();
    void trackOfFlight();
};

// Without Init the window reads no files, so this runs without a temporary home.
void TestWidgetFlightMap::form()
{
    WidgetFlightMap window;
    QCOMPARE(window.windowTitle(), QStringLiteral("Map"));
    QCOMPARE(window.windowModality(), Qt::WindowModal);
    QCOMPARE(window.GetMap()->objectName(), QStringLiteral("graphicsView_map"));
    QCOMPARE(window.GetMap()->parentWidget(), &window);
    // Nothing is read before Init: the window's owner connects its log first.
    QCOMPARE(window.GetMap()->scene()->items().size(), 0);
}

void TestWidgetFlightMap::baseLayers_data()
{
    QTest::addColumn<bool>("withFiles");
    QTest::addColumn<QVector<int>>("levels");

    // Each level belongs to the layer at the same index in BaseLayers(). Without files, layers 0,
    // 4 and 5 still log level 0 because they are read from the shipped copies. Those three are the
    // ones whose colours make up the shipped list further down.
    QTest::newRow("shape files present") << true << QVector<int>{0, 0, 0, 0, 0, 0};
    // The shipped layers are read; the optional ones are missed in a quiet line.
    QTest::newRow("no shape files") << false << QVector<int>{0, 1, 1, 1, 0, 0};
}

void TestWidgetFlightMap::baseLayers()
{
    QFETCH(bool, withFiles);
    QFETCH(QVector<int>, levels);

    // The temporary home keeps the test away from the user's own shape files, so whether the
    // optional layers exist depends only on WriteBaseMapFixture.
    testsupport::TemporaryHome home;
    QVERIFY(home.isValid());
    if (withFiles) {
        QVERIFY(testsupport::WriteBaseMapFixture());
    }
    WidgetFlightMap window;
    // The spy is connected before Init, and the log is read straight after Init without waiting,
    // so every line must already have been emitted during that call.
    QSignalSpy log(&window, &WidgetFlightMap::sigDebugString);
    window.Init();

    QStringList expected;
    QStringList lines;
    const QVector<BaseLayer> layers = BaseLayers();
    for (int layer = 0; layer < layers.size(); ++layer) {
        // Builds one line per layer as its level, a space and its table path, in table order.
        expected << QString::number(levels[layer]) + QLatin1Char(' ') + layers[layer].path;
    }
    for (const QList<QVariant>& line : log) {
        // Every line names its file at the end, the user's or the shipped copy.
        const QString text = line.at(0).toString();
        // mid from the last '/' keeps the slash and the file name. Prefixing "./Resources/shape"
        // then makes a line from the user's folder and one from the shipped folder compare the
        // same way against the table path.
        const QString file = text.mid(text.lastIndexOf(QLatin1Char('/')));
        lines << line.at(1).toString() + QStringLiteral(" ./Resources/shape") + file;
    }
    QCOMPARE(lines, expected);

    // Lowest first, in the order of the layer table.
    QStringList drawn;
    // Ascending order lists the lowest item in the stacking order first. Only runs of equal pen
    // and brush colours are merged, so a layer drawn out of place would show up as an extra entry.
    for (QGraphicsItem* item : window.GetMap()->scene()->items(Qt::AscendingOrder)) {
        if (auto* shape = dynamic_cast<QAbstractGraphicsShapeItem*>(item)) {
            const QString colours = shape->pen().color().name() + QLatin1Char('/') +
                                    (shape->brush().style() == Qt::NoBrush ? QStringLiteral("none")
                                                                            : shape->brush().color().name());
            // One entry per layer, however many shapes it has.
            if (drawn.isEmpty() || drawn.last() != colours) {
                drawn << colours;
            }
        }
    }
    // These are pen and brush colours of the six layers in table order. The shipped list is the
    // first, fifth and sixth of them, matching the level-0 entries in the "no shape files" row.
    const QStringList all = {"#000000/#ffe783", "#aadaff/#aadaff", "#000000/#c0c0c0",
                             "#0000ff/none",    "#000000/none",    "#ff0000/none"};
    const QStringList shipped = {"#000000/#ffe783", "#000000/none", "#ff0000/none"};
    QCOMPARE(drawn, withFiles ? all : shipped);

    // Tracks are drawn with or without a base map.
    window.ShowFlight(NumberedFlight(3));
    // Exactly one track plus the two airport labels of flight 3 are added on top of the base
    // layers.
    QCOMPARE(Tracks(*window.GetMap()->scene()), 1);
    QCOMPARE(Labels(*window.GetMap()->scene()), (QStringList{"A03", "D03"}));
}

void TestWidgetFlightMap::secondFlightReplacesFirst()
{
    WidgetFlightMap window;
    window.ShowFlight(NumberedFlight(1));
    window.ShowFlight(NumberedFlight(2));
    // After two ShowFlight calls, one track and only flight 2's labels remain, so the first
    // flight's items are removed rather than stacked.
    QCOMPARE(Tracks(*window.GetMap()->scene()), 1);
    QCOMPARE(Labels(*window.GetMap()->scene()), (QStringList{"A02", "D02"}));
}

void TestWidgetFlightMap::emptyFlightRemovesTrack()
{
    WidgetFlightMap window;
    window.ShowFlight(NumberedFlight(1));
    // A default Flight has no positions and no airports, so it must clear the labels and leave any
    // path item empty.
    window.ShowFlight(Flight());
    QCOMPARE(Labels(*window.GetMap()->scene()), QStringList{});
    // No Init was called, so there are no base-layer paths here and any path item found must be
    // the emptied track.
    for (QGraphicsItem* item : window.GetMap()->scene()->items()) {
        if (auto* path = dynamic_cast<QGraphicsPathItem*>(item)) {
            QVERIFY(path->path().isEmpty());
        }
    }
}

void TestWidgetFlightMap::closeHidesForReuse()
{
    testsupport::TemporaryHome home;
    QVERIFY(home.isValid());
    QVERIFY(testsupport::WriteBaseMapFixture());
    WidgetFlightMap window;
    window.Init();
    GraphicViewMap* map = window.GetMap();
    // This counts the base layer items once, after Init and before any flight is shown.
    const int baseItems = map->scene()->items().size();

    window.show();
    window.ShowFlight(NumberedFlight(1));
    // close() returning false together with isHidden shows the window turns the close into a hide,
    // so the same window and map can be shown again.
    QVERIFY(window.close() == false);
    QVERIFY(window.isHidden());

    window.show();
    window.ShowFlight(NumberedFlight(2));
    QVERIFY(window.isVisible());
    QCOMPARE(window.GetMap(), map);
    // The base layers stay drawn once; only the track and its two labels come on top.
    QCOMPARE(map->scene()->items().size(), baseItems + 3);
    QCOMPARE(Labels(*map->scene()), (QStringList{"A02", "D02"}));
}

void TestWidgetFlightMap::trackOfFlight_data()
{
    QTest::addColumn<bool>("recorded");
    QTest::newRow("new record") << false;
    QTest::newRow("recorded flight") << true;
}

void TestWidgetFlightMap::trackOfFlight()
{
    QFETCH(bool, recorded);
    Flight flight;
    // The unrecorded case checks that a default Flight and FlightPosition start empty and zeroed,
    // so TrackOf is also tried on a flight with no positions.
    if (!recorded) {
        // A new record: no airports, no places, nothing else set.
        QVERIFY(flight.dep.isEmpty() && flight.dest.isEmpty());
        QCOMPARE(flight.id, 0);
        QCOMPARE(flight.landingRate, 0);
        QVERIFY(flight.takeOffTime.isNull() && flight.landingTime.isNull());
        const FlightPosition sample;
        QCOMPARE(sample.lat, 0.0);
        QCOMPARE(sample.lon, 0.0);
        QVERIFY(sample.time.isNull());
    } else {
        flight = NumberedFlight(2);
    }

    // TrackOf is static and takes only the flight. The checks require it to copy dep and dest and
    // each position's lat and lon, in order and one point per position.
    const MapTrack track = WidgetFlightMap::TrackOf(flight);
    QCOMPARE(track.from, flight.dep);
    QCOMPARE(track.to, flight.dest);
    QCOMPARE(track.points.size(), flight.positions.size());
    for (int index = 0; index < track.points.size(); ++index) {
        QCOMPARE(track.points.at(index).lat, flight.positions.at(index).lat);
        QCOMPARE(track.points.at(index).lon, flight.positions.at(index).lon);
    }
}

QTEST_MAIN(TestWidgetFlightMap)
#include "tst_widgetflightmap.moc"

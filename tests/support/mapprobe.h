#pragma once

#include <QApplication>
#include <QContextMenuEvent>
#include <QGraphicsItem>
#include <QPixmap>
#include <QPoint>
#include <QPointF>
#include <QSizeF>
#include <QTest>
#include <QVector>

#include <cmath>

#include "map/graphicviewmap.h"
#include "map/mercator.h"

namespace testsupport {

// Where the vector map puts a position on its scene.
inline QPointF Projected(double lat, double lon)
{
    QPointF point;
    ProjectMercator(lat, lon, QSizeF(43200, 43200), point);
    return point;
}

// Line vertices and placed airports and navaids are whole scene units.
inline QPointF Truncated(double lat, double lon)
{
    const QPointF point = Projected(lat, lon);
    return QPointF(std::trunc(point.x()), std::trunc(point.y()));
}

// A vector map whose own state and protected slots the map tests can reach.
class MapProbe : public GraphicViewMap
{
public:
    using GraphicViewMap::GraphicViewMap;
    using GraphicViewMap::Icon;
    using GraphicViewMap::IconDme;
    using GraphicViewMap::IconDvor;
    using GraphicViewMap::IconIntersection;
    using GraphicViewMap::IconNdb;
    using GraphicViewMap::IconRunway;
    using GraphicViewMap::IconVor;

    Settings* settings() const { return m_settings; }
    const QVector<QPixmap>& windBarbs() const { return m_windBarbs; }
    // VOR, VOR-DME, DME, NDB, VORTAC, TACAN, intersection, runway bar.
    QVector<QPixmap> icons() const { return QVector<QPixmap>(m_icons.begin(), m_icons.end()); }
    QPixmap icon(Icon which) const { return m_icons[which]; }
    const QVector<ShapeLayerXY>& shapeLayers() const { return m_shapeLayers; }

    const QFlightplan& plan() const { return m_plan; }
    QColor routeColour() const { return m_routeColour; }
    double routeWidth() const { return m_routeWidth; }
    QGraphicsPathItem* routeLine() const { return m_routeLine; }
    const QVector<QGraphicsTextItem*>& routeLabels() const { return m_routeLabels; }
    const QVector<QGraphicsPathItem*>& waypointMarkers() const { return m_waypointMarkers; }
    const QVector<QGraphicsPixmapItem*>& windSymbols() const { return m_windSymbols; }
    bool routeShown() const { return m_routeShown; }
    const QVector<AirportXY>& airports() const { return m_airports; }
    const QList<QGraphicsPolygonItem*>& cloudCells() const { return m_cloudCells; }

    QGraphicsPixmapItem* aircraftSymbol() const { return m_aircraftSymbol; }
    const QVector<QGraphicsPixmapItem*>& runwaySymbols() const { return m_runwaySymbols; }
    const QVector<QGraphicsSimpleTextItem*>& airportLabels() const { return m_airportLabels; }
    const QVector<QGraphicsPixmapItem*>& navaidSymbols() const { return m_navaidSymbols; }
    const QVector<QGraphicsSimpleTextItem*>& navaidLabels() const { return m_navaidLabels; }
    bool airportsShown() const { return m_airportsShown; }

    // On screen at a fixed square size without scroll bars, so scene and pixels line up.
    bool showFixed(int side)
    {
        setFixedSize(side, side);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        show();
        return QTest::qWaitForWindowExposed(this);
    }
    // The scene point in the middle of the view.
    QPointF sceneCentre() const { return mapToScene(viewport()->rect().center()); }

    void slideZoom(int value) { onSlideZoom(value); }
    void contextMenu(const QPoint& point) { ShowContextMenu(point); }
};

// Where an item of the map's scene is on screen.
inline QPoint OnScreen(const GraphicViewMap& map, const QGraphicsItem* item)
{
    return map.mapFromScene(item->sceneBoundingRect().center());
}

// A right-click as the platform delivers it: the press, then the request for a context menu.
inline void RightClick(GraphicViewMap& map, const QPoint& at)
{
    QTest::mousePress(map.viewport(), Qt::RightButton, Qt::NoModifier, at);
    QTest::mouseRelease(map.viewport(), Qt::RightButton, Qt::NoModifier, at);
    QContextMenuEvent request(QContextMenuEvent::Mouse, at, map.viewport()->mapToGlobal(at));
    QApplication::sendEvent(map.viewport(), &request);
}

// A map factory for the planner window: the map it makes is a probe, handed back through map.
inline auto MapProbeFactory(MapProbe*& map)
{
    return [&map](int, QWidget* tab, QWidget*, Settings* settings) -> MapBase* {
        map = new MapProbe(tab, settings);
        return map;
    };
}

} // namespace testsupport

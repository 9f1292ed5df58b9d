#pragma once

#include <QBrush>
#include <QGraphicsView>
#include <QHash>
#include <QMultiHash>
#include <QStringList>
#include <QTimer>
#include <QPen>
#include <QPixmap>
#include <QPoint>
#include <QRectF>
#include <QString>
#include <QVector>
#include <array>

#include "map/mapbase.h"
#include "map/scenegrid.h"
#include "map/shapelayer.h"
#include "services/passbudget.h"

class ModalRunner;
class QAction;
class QGraphicsEllipseItem;
class QMenu;
class QGraphicsScene;
class QGraphicsSimpleTextItem;
class QMouseEvent;
class QResizeEvent;
class QWheelEvent;

// One base layer on the vector map's scene: the data read from its file and the items drawn from it.
struct ShapeLayerXY
{
    bool visible = true;
    ShapeLayer shape;
    QString path;
    QString name;
    QPen pen;
    QBrush brush;
    QVector<QGraphicsPathItem*> pathItems;
    QVector<QGraphicsPolygonItem*> polygonItems;
    QVector<QGraphicsEllipseItem*> pointItems;
};

// The vector map: the whole world on one Mercator scene, its base map drawn from shape files,
// with the route, a recorded flight, airports, navaids, the aircraft, winds and clouds above it.
class GraphicViewMap : public QGraphicsView, public MapBase
{
    Q_OBJECT

public:
    // Labels a route draws at once; those of a longer route follow from the event loop, as many at
    // each pass as its budget for such steps leaves.
    static constexpr int kRouteLabelsPerPass = 25;
    // METARs put at their airports at once; those of a longer list follow from the event loop, as
    // many again at each pass.
    static constexpr int kMetarsPerPass = 4000;
    // Without settings the map works all the same; only the winds consult them.
    GraphicViewMap(QWidget* parent, Settings* settings);
    ~GraphicViewMap() override;

    // Reads and draws the six base layers.
    void InitMap() override;
    void DrawRoute(QFlightplan plan, QColor colour, double width, bool centre) override;
    void ShowFlight(MapTrack track) override;
    // The pens of these three are not used.
    void ShowAirports(QVector<QAirport> airports, QPen pen) override;
    void ShowNavaids(QVector<QWaypoint> navaids, QPen pen) override;
    void SetAircraftPosition(aviation::structs::AircraftData& data, QPen pen, bool centre) override;
    void DrawWinds(QFlightplan plan) override;
    void DrawClouds(QList<QWaypoint> points) override;
    void CenterOn(QStation station) override;
    // A long list goes in over passes of the event loop; a new list replaces one still going in.
    void SetMetars(aviation::weather::MetarList metars) override;
    // Whether METARs handed over are still being put at their airports.
    bool MetarsPending() const;

    // Puts one loaded layer on the scene, projected, and keeps it among the shape layers.
    void DrawShapeLayer(const ShapeLayer& layer, const QPen& pen, const QBrush& brush);
    // Airport and navaid symbols and labels for the visible area; the owner calls it after
    // changing the navaid flags.
    void UpdateVisibleLabels() override;
    QVector<WaypointXY> GetNavaids() const;
    void ShowArea(double south, double west, double north, double east) override;

    // The map's menus run through the runner when one is set, else on their own.
    void SetModalRunner(ModalRunner* runner);

signals:
    // The stored plan after a waypoint was deleted on the map.
    void sigFlighplanChanged(QFlightplan flightplan);
    void sigDebugString(QString text, int level);

protected slots:
    void onSlideZoom(int value);
    void ShowContextMenu(QPoint point);
    void OnChangeDisplayShader();
    void OnDeleteWaypoint();

protected:
    // Item data keys of a waypoint marker.
    enum MarkerData {
        MarkerType = 0,
        MarkerIdent = 1,
        MarkerName = 2,
        MarkerIndex = 3,
        MarkerLatitude = 4,
        MarkerLongitude = 5
    };
    enum Icon { IconVor, IconDvor, IconDme, IconNdb, IconVortac, IconTacan, IconIntersection, IconRunway, IconCount };

    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent* event) override;

    // Scene coordinates of a position; false where a walk over points has to end.
    bool Project(double latitude, double longitude, QPointF& point) const;

    QGraphicsPixmapItem* m_aircraftSymbol = nullptr;
    QVector<QGraphicsPixmapItem*> m_runwaySymbols;
    // Rebuilt at every scroll step: the light kind of text item.
    QVector<QGraphicsSimpleTextItem*> m_airportLabels;
    QVector<QGraphicsPixmapItem*> m_navaidSymbols;
    QVector<QGraphicsSimpleTextItem*> m_navaidLabels;
    bool m_airportsShown = false;
    // In the order drawn.
    QVector<ShapeLayerXY> m_shapeLayers;
    double m_zoomSliderValue = 0.0;
    std::array<QPixmap, IconCount> m_icons;
    QGraphicsScene* m_scene = nullptr;
    ModalRunner* m_modalRunner = nullptr;
    // The last press opened the waypoint menu; its context-menu request is not answered.
    bool m_waypointMenuShown = false;
    // Where the airports and navaids lie, so that a layout visits only those near the view.
    SceneGrid m_airportGrid;
    SceneGrid m_navaidGrid;
    // What the label layout has on the scene, by index into the airport and navaid lists: a scroll
    // step only adds what comes into view and deletes what leaves it.
    struct AirportItems
    {
        QVector<QGraphicsPixmapItem*> runways;
        QGraphicsSimpleTextItem* label = nullptr;
    };
    struct NavaidItems
    {
        QGraphicsPixmapItem* symbol = nullptr;
        QGraphicsSimpleTextItem* label = nullptr;
    };
    QHash<int, AirportItems> m_laidOutAirports;
    QHash<int, NavaidItems> m_laidOutNavaids;
    // The first airport of each ident, for the METARs; extended as the list grows.
    QHash<QString, int> m_airportByIdent;
    int m_identsIndexed = 0;
    // The scene area ShowArea keeps in view; empty once the map was moved.
    QRectF m_shownArea;

private:
    void LoadWindPixmaps();
    void LoadIcons();
    // Deletes the route line (or a flight's track) and the route labels.
    void DiscardRoute();
    QAction* RunMenu(QMenu& menu, const QPoint& globalPosition);
    // Brings the laid-out airports and navaids to those given, in list order, reusing the items
    // of those still in view.
    void LayOutAirports(const QVector<int>& inView);
    void LayOutNavaids(const QVector<QPair<int, const QPixmap*>>& inView, double zoom);
    AirportItems AddAirportItems(const AirportXY& airport);
    // The view's zoom changed: the aircraft keeps its size on the screen, the labels are laid out.
    void ZoomChanged();
    // Fits the view to the shown area, while there is one.
    void FitShownArea();
    // Labels keep their size on the screen whatever the zoom, so they run into each other as the
    // map zooms out: of labels that would overlap only the first is shown, the route's own first
    // (its ends before the points between), then those nearer to the route.
    void LeaveOutOverlappingLabels();
    // Puts the next route labels on, reusing the labels of the same idents the route had before:
    // kRouteLabelsPerPass with the route, then from the timer what the pass's budget for such steps
    // leaves (PassBudget), a few at least; the timer brings the rest.
    void AddRouteLabels(bool withRoute);
    // Puts the next METARs of the list at their airports, up to kMetarsPerPass; the timer brings
    // the rest.
    void PutMetars();

    // The labels still to put on: the route's idents and points from the next one on, and the
    // labels of the route before that are free to be moved there.
    QStringList m_labelIdents;
    QVector<QPointF> m_labelPoints;
    QMultiHash<QString, QGraphicsTextItem*> m_unusedLabels;
    QTimer m_labelTimer;
    PassStep m_labelStep;
    // The METAR list going in and how many of it are in; null once all are.
    aviation::weather::MetarList m_metars;
    std::size_t m_metarsDone = 0;
    QTimer m_metarTimer;
};

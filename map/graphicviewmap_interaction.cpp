/*
 * Handles the vector map's mouse, wheel, slider and resize input and runs its two menus. A press
 * over a route marker opens a waypoint menu with Delete. The context menu switches the route, the
 * airports and the named base layers on and off. Every zoom ends in ZoomChanged, which keeps the
 * aircraft's screen size and lays the labels out again. m_shownArea is set by ShowArea, cleared by
 * a left press, the wheel or the slider, and refitted on resize while set. m_waypointMenuShown
 * carries a right press over to the context-menu request that follows it. A switched-off item is
 * taken off the scene but stays in the map's vectors.
 */
#include "map/graphicviewmap.h"

#include <QAction>
#include <QGraphicsEllipseItem>
#include <QGraphicsPathItem>
#include <QGraphicsPixmapItem>
#include <QGraphicsPolygonItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QMenu>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QWheelEvent>

#include "platform/debugoutput.h"
#include "services/modalrunner.h"

namespace {

// Each wheel notch or slider step scales by this or its inverse: two steps in give 1.15² = 1.3225.
const double kZoomStep = 1.15;
// The Delete action carries the ident and the plan index under these names; OnDeleteWaypoint reads
// them back through sender().
const char* const kWaypointProperty = "waypoint";
// Which waypoint of the plan the marker stood for when the menu opened.
const char* const kIndexProperty = "waypointIndex";

// A menu entry shows an ident as it stands: an ampersand is no shortcut mark.
QString EntryText(const QString& text)
{
    QString entry = text;
    // "A&B" becomes "A&&B"; OnChangeDisplayShader undoes this before comparing with layer names.
    return entry.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

void PutOn(QGraphicsScene& scene, QGraphicsItem* item)
{
    // Only an item on no scene is added, so switching on twice, or a null pointer, does nothing.
    if (item != nullptr && item->scene() == nullptr) {
        scene.addItem(item);
    }
}

void TakeOff(QGraphicsScene& scene, QGraphicsItem* item)
{
    // Only an item on this scene is removed.
    if (item != nullptr && item->scene() == &scene) {
        scene.removeItem(item);
    }
}

template <typename Items> void Show(QGraphicsScene& scene, const Items& items, bool shown)
{
    // Works on vectors of any item pointer type, each converted to QGraphicsItem*.
    for (QGraphicsItem* item : items) {
        if (shown) {
            PutOn(scene, item);
        } else {
            TakeOff(scene, item);
        }
    }
}

} // namespace

QAction* GraphicViewMap::RunMenu(QMenu& menu, const QPoint& globalPosition)
{
    if (m_modalRunner != nullptr) {
        // The callers ignore the returned action: the menu entries act through their triggered
        // connections.
        return m_modalRunner->Exec(menu, globalPosition);
    }
    return menu.exec(globalPosition);
}

void GraphicViewMap::mousePressEvent(QMouseEvent* event)
{
    // Cleared on every press so that a stale flag cannot swallow a later context menu.
    m_waypointMenuShown = false;
    if (event->button() == Qt::LeftButton) {
        // The user takes the map: the area shown before is no longer kept in view.
        m_shownArea = QRectF();
        // With ScrollHandDrag the base class starts the pan; other buttons never reach it.
        QGraphicsView::mousePressEvent(event);
        viewport()->setCursor(Qt::ClosedHandCursor);
        return;
    }
    viewport()->setCursor(Qt::ArrowCursor);

    // Labels may lie above a marker: look through everything under the press, topmost first.
    QGraphicsPathItem* marker = nullptr;
    // items() takes viewport coordinates and returns the topmost first; each item is checked
    // against every marker.
    for (QGraphicsItem* item : items(event->pos())) {
        for (QGraphicsPathItem* candidate : qAsConst(m_waypointMarkers)) {
            if (candidate == item) {
                marker = candidate;
                break;
            }
        }
        if (marker != nullptr) {
            break;
        }
    }
    // Departure and destination airports stay in the plan.
    if (marker == nullptr || KindFromNumber(std::uint8_t(marker->data(MarkerType).toInt())) == WaypointKind::Airport) {
        return;
    }

    const QString ident = marker->data(MarkerIdent).toString();
    platform::OutputDebugText(QStringLiteral("item: %1").arg(ident).toStdString());
    QMenu menu(this);
    menu.setTitle(ident);
    menu.addAction(EntryText(ident));
    menu.addSeparator();
    QAction* remove = menu.addAction(tr("Delete"));
    remove->setProperty(kWaypointProperty, ident);
    // The index lets the deletion hit this exact waypoint when the plan holds the same ident
    // twice.
    remove->setProperty(kIndexProperty, marker->data(MarkerIndex));
    connect(remove, &QAction::triggered, this, &GraphicViewMap::OnDeleteWaypoint);
    // The same click must not bring up the context menu as well once this one closes.
    m_waypointMenuShown = event->button() == Qt::RightButton;
    RunMenu(menu, viewport()->mapToGlobal(event->pos()));
}

void GraphicViewMap::mouseMoveEvent(QMouseEvent* event)
{
    QGraphicsView::mouseMoveEvent(event);
}

void GraphicViewMap::mouseReleaseEvent(QMouseEvent* event)
{
    QGraphicsView::mouseReleaseEvent(event);
    viewport()->setCursor(Qt::ArrowCursor);
}

void GraphicViewMap::wheelEvent(QWheelEvent* event)
{
    m_shownArea = QRectF();
    setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
    // Only the sign counts: any positive delta is one step in, and zero or negative is one step
    // out.
    const double factor = event->angleDelta().y() > 0 ? kZoomStep : 1.0 / kZoomStep;
    scale(factor, factor);
    ZoomChanged();
}

void GraphicViewMap::ZoomChanged()
{
    if (m_aircraftSymbol != nullptr) {
        // The aircraft keeps its size on the screen.
        m_aircraftSymbol->setTransform(transform().inverted());
    }
    UpdateVisibleLabels();
}

void GraphicViewMap::scrollContentsBy(int dx, int dy)
{
    QGraphicsView::scrollContentsBy(dx, dy);
    // Hand-drag panning scrolls through here, so the labels follow at every step.
    UpdateVisibleLabels();
}

void GraphicViewMap::ShowArea(double south, double west, double north, double east)
{
    QPointF northWest;
    QPointF southEast;
    // If either corner cannot be projected, the previous area and view stay as they are.
    if (!Project(north, west, northWest) || !Project(south, east, southEast)) {
        return;
    }
    // normalized() gives a positive size even if south and north were given the other way round.
    m_shownArea = QRectF(northWest, southEast).normalized();
    FitShownArea();
}

void GraphicViewMap::FitShownArea()
{
    // An empty area means the user has moved the map since, so nothing is fitted.
    if (m_shownArea.isEmpty()) {
        return;
    }
    fitInView(m_shownArea, Qt::KeepAspectRatio);
    ZoomChanged();
}

void GraphicViewMap::resizeEvent(QResizeEvent* event)
{
    QGraphicsView::resizeEvent(event);
    // A window shown for the first time has its size only now.
    if (!m_shownArea.isEmpty()) {
        FitShownArea();
    } else {
        LeaveOutOverlappingLabels();
    }
}

void GraphicViewMap::onSlideZoom(int value)
{
    m_shownArea = QRectF();
    setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
    // Only the direction counts: a slider going from 3 to 5 zooms in one step, and an unchanged
    // value zooms out.
    const double factor = value > m_zoomSliderValue ? kZoomStep : 1.0 / kZoomStep;
    scale(factor, factor);
    m_zoomSliderValue = value;
    ZoomChanged();
}

void GraphicViewMap::ShowContextMenu(QPoint point)
{
    // Swallows only the one request that follows a right-press waypoint menu.
    if (m_waypointMenuShown) {
        m_waypointMenuShown = false;
        return;
    }
    QMenu menu(this);
    menu.setTitle(tr("Context menu"));
    menu.setTitle(tr("Dataset"));
    menu.addAction(tr("Datasets"));

    const auto addSwitch = [this, &menu](const QString& text, bool checked) {
        QAction* entry = menu.addAction(text);
        entry->setCheckable(true);
        entry->setChecked(checked);
        // Every switch goes to the same slot, which tells them apart by their text.
        connect(entry, &QAction::triggered, this, &GraphicViewMap::OnChangeDisplayShader);
    };
    addSwitch(tr("Flight path"), m_routeShown);
    addSwitch(tr("Airports"), m_airportsShown);
    menu.addSeparator();
    for (const ShapeLayerXY& layer : qAsConst(m_shapeLayers)) {
        // Layers without a name, such as the land, get no entry.
        if (!layer.name.isEmpty()) {
            addSwitch(EntryText(layer.name), layer.visible);
        }
    }
    RunMenu(menu, mapToGlobal(point));
}

void GraphicViewMap::OnChangeDisplayShader()
{
    const QAction* entry = qobject_cast<QAction*>(sender());
    if (entry == nullptr) {
        return;
    }
    // The entry shows a layer's name with its ampersands doubled.
    const QString text = QString(entry->text()).replace(QStringLiteral("&&"), QStringLiteral("&"));
    const bool shown = entry->isChecked();

    if (text == tr("Flight path")) {
        // A null route line is skipped by PutOn and TakeOff.
        Show(*m_scene, QVector<QGraphicsItem*>{m_routeLine}, shown);
        Show(*m_scene, m_routeLabels, shown);
        Show(*m_scene, m_waypointMarkers, shown);
        m_routeShown = shown;
        LeaveOutOverlappingLabels();
        return;
    }
    if (text == tr("Airports")) {
        Show(*m_scene, m_runwaySymbols, shown);
        Show(*m_scene, m_airportLabels, shown);
        m_airportsShown = shown;
        LeaveOutOverlappingLabels();
    }
    for (ShapeLayerXY& layer : m_shapeLayers) {
        // A layer matches on its path or its name, and every layer that matches is switched.
        if (layer.path != text && layer.name != text) {
            continue;
        }
        Show(*m_scene, layer.pathItems, shown);
        Show(*m_scene, layer.polygonItems, shown);
        Show(*m_scene, layer.pointItems, shown);
        layer.visible = shown;
        viewport()->update();
    }
}

void GraphicViewMap::OnDeleteWaypoint()
{
    const QObject* entry = sender();
    if (entry == nullptr) {
        return;
    }
    const QString ident = entry->property(kWaypointProperty).toString();
    platform::OutputDebugText(ident.toStdString());

    QVector<QWaypoint> waypoints = m_plan.waypoints;
    bool indexKnown = false;
    const int index = entry->property(kIndexProperty).toInt(&indexKnown);
    // The stored index is used only while it is in range and the waypoint there still has the same
    // ident.
    if (indexKnown && index >= 0 && index < waypoints.size() && waypoints[index].ident == ident) {
        waypoints.remove(index);
    } else {
        // The plan changed since the marker was drawn: the first waypoint of that ident goes.
        for (int candidate = 0; candidate < waypoints.size(); ++candidate) {
            if (waypoints[candidate].ident == ident) {
                waypoints.remove(candidate);
                break;
            }
        }
    }
    // The map's own plan changes first; the signal carries it, and the route is not redrawn here.
    m_plan.waypoints = waypoints;
    emit sigFlighplanChanged(m_plan);
}

#include "map/graphicviewmap.h"

#include <QElapsedTimer>
#include <QFont>
#include <QGraphicsPathItem>
#include <QGraphicsPixmapItem>
#include <QGraphicsPolygonItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QMultiHash>
#include <QPainterPath>
#include <QPolygonF>
#include <QTextDocument>

#include <algorithm>
#include <cmath>

#include "aviation/aircraft.h"
#include "aviation/metar.h"
#include "aviation/wind.h"
#include "services/passbudget.h"
#include "services/settings.h"

namespace {

const double kMarkerSize = 5.0;
const int kRouteLabelPixels = 12;
const int kMapLabelPixels = 10;
const int kAirportZoom = 30;
const int kNavaidZoom = 40;
const int kCloudCeiling = 10000;
const double kCloudCell = 0.5;

QPen SolidPen(const QColor& colour, double width)
{
    return QPen(QBrush(colour, Qt::SolidPattern), width, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}

// Idents, names and METARs come from outside: always plain text, never markup.
template <typename Label> Label* Styled(Label* label, int pixels, const QPointF& at)
{
    QFont font = label->font();
    font.setPixelSize(pixels);
    label->setFont(font);
    label->setFlag(QGraphicsItem::ItemIgnoresTransformations);
    label->setPos(at);
    return label;
}

// A route label's place: just above its point.
QPointF RouteLabelPlace(const QPointF& point)
{
    return QPointF(point.x(), point.y() - 5.0);
}

void MoveRouteLabel(QGraphicsScene& scene, QGraphicsTextItem& label, const QPointF& point)
{
    label.setPos(RouteLabelPlace(point));
    // A label taken off with the route layer comes back with the new route, as a new one would.
    if (label.scene() == nullptr) {
        scene.addItem(&label);
    }
}

QGraphicsTextItem* AddRouteLabel(QGraphicsScene& scene, const QString& text, const QPointF& point)
{
    // Made whole before it joins the scene, its font set once and before its text: the scene's own
    // addText sets a font of its own first, and each font set lays the label out again, which for
    // the hundreds of labels of a dense route held the window.
    auto* label = new QGraphicsTextItem();
    QFont font;
    font.setPixelSize(kRouteLabelPixels);
    label->setFont(font);
    label->setPlainText(text);
    label->setDefaultTextColor(Qt::red);
    label->setFlag(QGraphicsItem::ItemIgnoresTransformations);
    label->setPos(RouteLabelPlace(point));
    scene.addItem(label);
    return label;
}

QGraphicsSimpleTextItem* AddMapLabel(QGraphicsScene& scene, const QString& text, const QPointF& at)
{
    return Styled(scene.addSimpleText(text), kMapLabelPixels, at);
}

// The runway's direction from the designator's leading number: "09L" is 90 degrees. A designator
// without a number gives 0.
int RunwayHeading(const QString& designator)
{
    int digits = 0;
    while (digits < designator.size() && designator.at(digits).isDigit()) {
        ++digits;
    }
    return designator.leftRef(digits).toInt() * 10;
}

// The airport's name and METAR on two lines; markup in either shows as it stands.
QString AirportTooltip(const AirportXY& airport)
{
    const QString metar = airport.metarText.isEmpty() ? QStringLiteral("no metar") : airport.metarText;
    return Qt::convertFromPlainText(airport.name + QLatin1Char('\n') + metar, Qt::WhiteSpaceNormal);
}

// Cells per side of the grids that find the airports and navaids near the view.
const int kGridCells = 80;

// Brings the grid up to the list, which only ever grows; a list that shrank starts it afresh.
template <typename Points> void Sync(SceneGrid& grid, const Points& points, double sceneSide)
{
    if (grid.Size() > points.size() || grid.SceneSide() != sceneSide) {
        grid = SceneGrid(sceneSide, kGridCells);
    }
    for (int index = grid.Size(); index < points.size(); ++index) {
        grid.Append(points[index].x, points[index].y);
    }
}

// The scene points of a walk over positions, up to the first that cannot be placed.
template <typename Positions, typename Projection>
QVector<QPointF> ScenePoints(const Positions& positions, Projection project)
{
    QVector<QPointF> points;
    points.reserve(positions.size());
    QPointF point;
    for (const auto& position : positions) {
        if (!project(position.lat, position.lon, point)) {
            break;
        }
        points.append(point);
    }
    return points;
}

QPainterPath Polyline(const QVector<QPointF>& points)
{
    QPainterPath line;
    for (int index = 0; index < points.size(); ++index) {
        if (index == 0) {
            line.moveTo(points[index]);
        } else {
            line.lineTo(points[index]);
        }
    }
    return line;
}

template <typename Item> void DeleteAll(QVector<Item*>& items)
{
    qDeleteAll(items);
    items.clear();
}

} // namespace

void GraphicViewMap::DiscardRoute()
{
    delete m_routeLine;
    m_routeLine = nullptr;
    DeleteAll(m_routeLabels);
    m_labelTimer.stop();
    m_labelIdents.clear();
    m_labelPoints.clear();
    qDeleteAll(m_unusedLabels);
    m_unusedLabels.clear();
}

void GraphicViewMap::DrawRoute(QFlightplan plan, QColor colour, double width, bool centre)
{
    m_routeWidth = width;
    m_plan = plan;
    m_routeColour = colour;

    delete m_routeLine;
    m_routeLine = nullptr;
    // The labels of the idents the route keeps are moved, not made again: a label costs more than
    // the rest of the route, and a route calculated again keeps all of them.
    m_labelTimer.stop();
    for (QGraphicsTextItem* label : qAsConst(m_routeLabels)) {
        // Out of sight until it is used again, in place.
        label->setVisible(false);
        m_unusedLabels.insert(label->toPlainText(), label);
    }
    m_routeLabels.clear();
    m_labelIdents.clear();
    m_labelPoints.clear();

    m_routeShown = false;
    if (plan.waypoints.size() < 2) {
        DeleteAll(m_waypointMarkers);
        qDeleteAll(m_unusedLabels);
        m_unusedLabels.clear();
        return;
    }
    m_routeShown = true;

    const auto project = [this](double lat, double lon, QPointF& point) { return Project(lat, lon, point); };
    const QVector<QPointF> points = ScenePoints(plan.waypoints, project);
    m_routeLine = m_scene->addPath(Polyline(points), SolidPen(colour, width), QBrush(Qt::NoBrush));

    QPainterPath square;
    square.addPolygon(QPolygonF({QPointF(0, 0), QPointF(kMarkerSize, 0), QPointF(kMarkerSize, kMarkerSize),
                                 QPointF(0, kMarkerSize), QPointF(0, 0)}));
    QPainterPath triangle;
    triangle.addPolygon(QPolygonF({QPointF(kMarkerSize / 2.0, 0), QPointF(kMarkerSize, kMarkerSize),
                                   QPointF(0, kMarkerSize), QPointF(kMarkerSize / 2.0, 0)}));
    const int last = plan.waypoints.size() - 1;
    // The markers of the route before are used again, in place: making and deleting the hundreds of
    // markers of a dense route cost the window's thread more than the rest of the route.
    while (m_waypointMarkers.size() > points.size()) {
        delete m_waypointMarkers.takeLast();
    }
    for (int index = 0; index < points.size(); ++index) {
        const QWaypoint& waypoint = plan.waypoints[index];
        const bool end = index == 0 || index == last;
        const QPainterPath& shape = end ? square : triangle;
        QGraphicsPathItem* marker = nullptr;
        if (index < m_waypointMarkers.size()) {
            marker = m_waypointMarkers[index];
            if (marker->path() != shape) {
                marker->setPath(shape);
            }
            // A marker taken off with the route layer comes back with the new route, as a new one would.
            if (marker->scene() == nullptr) {
                m_scene->addItem(marker);
            }
        } else {
            marker = m_scene->addPath(shape, QPen(Qt::blue, 1.0), QBrush(Qt::blue));
            marker->setAcceptHoverEvents(true);
            m_waypointMarkers.append(marker);
        }
        marker->setData(MarkerType, int(KindValue(waypoint.type)));
        marker->setData(MarkerIdent, waypoint.ident);
        marker->setData(MarkerName, waypoint.name);
        // Which of several waypoints with the same ident the marker stands for.
        marker->setData(MarkerIndex, index);
        marker->setData(MarkerLatitude, waypoint.lat);
        marker->setData(MarkerLongitude, waypoint.lon);
        marker->setPos(points[index].x() - kMarkerSize / 2.0, points[index].y() - kMarkerSize / 2.0);
    }
    // The line is new, the markers may be older: they stay on top of it.
    if (!m_waypointMarkers.isEmpty()) {
        m_routeLine->stackBefore(m_waypointMarkers.first());
    }

    for (int index = 0; index < points.size(); ++index) {
        m_labelIdents.append(plan.waypoints[index].ident);
    }
    m_labelPoints = points;

    if (centre && !points.isEmpty()) {
        m_shownArea = QRectF();
        centerOn(points.first());
    }
    AddRouteLabels(true);
}

void GraphicViewMap::AddRouteLabels(bool withRoute)
{
    // A few between looks at the clock, and at least that many a pass.
    constexpr int kLabelsPerLook = 5;
    QElapsedTimer step;
    step.start();
    const qint64 budget = withRoute ? 0 : PassBudget::LeftMs();
    const int count = m_labelIdents.size();
    for (int index = m_routeLabels.size(), added = 0; index < count; ++index, ++added) {
        if (withRoute ? added == kRouteLabelsPerPass
                      : added > 0 && added % kLabelsPerLook == 0 && step.elapsed() >= budget) {
            break;
        }
        const QString& ident = m_labelIdents.at(index);
        QGraphicsTextItem* label = m_unusedLabels.take(ident);
        if (label) {
            MoveRouteLabel(*m_scene, *label, m_labelPoints.at(index));
        } else {
            label = AddRouteLabel(*m_scene, ident, m_labelPoints.at(index));
        }
        m_routeLabels.append(label);
    }
    if (m_routeLabels.size() < m_labelIdents.size()) {
        m_labelTimer.start();
    } else {
        qDeleteAll(m_unusedLabels);
        m_unusedLabels.clear();
    }
    LeaveOutOverlappingLabels();
}

void GraphicViewMap::ShowFlight(MapTrack track)
{
    // The route's markers stay; its line and labels make way for the track.
    DiscardRoute();

    const auto project = [this](double lat, double lon, QPointF& point) { return Project(lat, lon, point); };
    const QVector<QPointF> points = ScenePoints(track.points, project);
    m_routeLine = m_scene->addPath(Polyline(points), SolidPen(Qt::black, 1.0), QBrush(Qt::NoBrush));

    if (!points.isEmpty()) {
        m_routeLabels.append(AddRouteLabel(*m_scene, track.from, points.first()));
    }
    if (points.size() > 1) {
        m_routeLabels.append(AddRouteLabel(*m_scene, track.to, points.last()));
    }

    centerOn(points.isEmpty() ? QPointF(0, 0) : points.first());
}

void GraphicViewMap::ShowAirports(QVector<QAirport> airports, QPen /*pen*/)
{
    m_airports.reserve(m_airports.size() + airports.size());
    QPointF point;
    for (const QAirport& airport : qAsConst(airports)) {
        AirportXY placed(airport);
        Project(airport.lat, airport.lon, point);
        placed.x = std::int32_t(point.x());
        placed.y = std::int32_t(point.y());
        m_airports.append(placed);
    }
    // Placed in the grid now, not at the first scroll.
    Sync(m_airportGrid, m_airports, m_scene->sceneRect().width());
}

void GraphicViewMap::ShowNavaids(QVector<QWaypoint> navaids, QPen /*pen*/)
{
    m_navaids.reserve(m_navaids.size() + navaids.size());
    QPointF point;
    for (const QWaypoint& navaid : qAsConst(navaids)) {
        WaypointXY placed(navaid);
        Project(navaid.lat, navaid.lon, point);
        placed.x = std::int32_t(point.x());
        placed.y = std::int32_t(point.y());
        m_navaids.append(placed);
    }
    Sync(m_navaidGrid, m_navaids, m_scene->sceneRect().width());
}

void GraphicViewMap::SetMetars(aviation::weather::MetarList metars)
{
    // Newer weather: what was left of the list before is not put in.
    m_metarTimer.stop();
    m_metars = metars && !metars->empty() ? std::move(metars) : nullptr;
    m_metarsDone = 0;
    if (m_metars) {
        PutMetars();
    }
}

void GraphicViewMap::PutMetars()
{
    // The index only ever grows with the list; a list that shrank is indexed afresh. Looked at in
    // every pass: the airports may have changed since the last.
    if (m_identsIndexed > m_airports.size()) {
        m_airportByIdent.clear();
        m_identsIndexed = 0;
    }
    for (; m_identsIndexed < m_airports.size(); ++m_identsIndexed) {
        // Of two airports with one ident, the first gets the reports.
        const QString& ident = m_airports.at(m_identsIndexed).ident;
        if (!m_airportByIdent.contains(ident)) {
            m_airportByIdent.insert(ident, m_identsIndexed);
        }
    }
    const std::size_t end = std::min(m_metars->size(), m_metarsDone + std::size_t(kMetarsPerPass));
    for (; m_metarsDone < end; ++m_metarsDone) {
        const aviation::weather::Metar& metar = (*m_metars)[m_metarsDone];
        const auto found = m_airportByIdent.constFind(QString::fromStdWString(metar.GetICAO()));
        if (found == m_airportByIdent.constEnd()) {
            continue;
        }
        AirportXY& airport = m_airports[found.value()];
        airport.metarText = QString::fromStdWString(metar.GetRawText());
        // A label in view shows the new report at once.
        const auto laidOut = m_laidOutAirports.constFind(found.value());
        if (laidOut != m_laidOutAirports.constEnd()) {
            laidOut->label->setToolTip(AirportTooltip(airport));
        }
    }
    if (m_metarsDone < m_metars->size()) {
        m_metarTimer.start();
    } else {
        m_metars.reset();
    }
}

bool GraphicViewMap::MetarsPending() const
{
    return m_metars != nullptr;
}

GraphicViewMap::AirportItems GraphicViewMap::AddAirportItems(const AirportXY& airport)
{
    AirportItems items;
    const QPixmap& bar = m_icons[IconRunway];
    bool first = true;
    int previous = 0;
    for (const QRunway& runway : airport.runways) {
        const int heading = RunwayHeading(runway.designator);
        // The other end of the runway just drawn.
        if (!first && heading == previous + 180) {
            continue;
        }
        QGraphicsPixmapItem* symbol = m_scene->addPixmap(bar);
        symbol->setTransformOriginPoint(bar.width() / 2.0, bar.height() / 2.0);
        symbol->setRotation(heading + 90);
        symbol->setFlag(QGraphicsItem::ItemIgnoresTransformations);
        symbol->setPos(airport.x, airport.y);
        items.runways.append(symbol);
        previous = heading;
        first = false;
    }
    items.label = AddMapLabel(*m_scene, airport.ident, QPointF(airport.x, airport.y));
    items.label->setToolTip(AirportTooltip(airport));
    return items;
}

void GraphicViewMap::LayOutAirports(const QVector<int>& inView)
{
    QHash<int, AirportItems> laidOut;
    laidOut.reserve(inView.size());
    m_runwaySymbols.clear();
    m_airportLabels.clear();
    for (int index : inView) {
        AirportItems items;
        const auto kept = m_laidOutAirports.find(index);
        if (kept != m_laidOutAirports.end()) {
            items = kept.value();
            m_laidOutAirports.erase(kept);
            // Switched off in the context menu: the layout shows them again.
            for (QGraphicsPixmapItem* symbol : qAsConst(items.runways)) {
                if (symbol->scene() == nullptr) {
                    m_scene->addItem(symbol);
                }
            }
            if (items.label->scene() == nullptr) {
                m_scene->addItem(items.label);
            }
        } else {
            items = AddAirportItems(m_airports.at(index));
        }
        m_runwaySymbols += items.runways;
        m_airportLabels.append(items.label);
        laidOut.insert(index, items);
    }
    // What is left has gone out of view.
    for (const AirportItems& gone : qAsConst(m_laidOutAirports)) {
        qDeleteAll(gone.runways);
        delete gone.label;
    }
    m_laidOutAirports.swap(laidOut);
}

void GraphicViewMap::LayOutNavaids(const QVector<QPair<int, const QPixmap*>>& inView, double zoom)
{
    QHash<int, NavaidItems> laidOut;
    laidOut.reserve(inView.size());
    m_navaidSymbols.clear();
    m_navaidLabels.clear();
    for (const QPair<int, const QPixmap*>& entry : inView) {
        const WaypointXY& navaid = m_navaids.at(entry.first);
        NavaidItems items;
        const auto kept = m_laidOutNavaids.find(entry.first);
        if (kept != m_laidOutNavaids.end()) {
            items = kept.value();
            m_laidOutNavaids.erase(kept);
        } else {
            items.symbol = m_scene->addPixmap(*entry.second);
            items.symbol->setFlag(QGraphicsItem::ItemIgnoresTransformations);
            items.label = AddMapLabel(*m_scene, navaid.ident, QPointF());
        }
        // The offsets shrink as the zoom grows: placed again at every layout, which is cheap.
        const QSizeF size = items.symbol->boundingRect().size();
        items.symbol->setPos(navaid.x - size.width() * 0.5 * 10.0 / zoom, navaid.y - size.height() * 0.5 * 10.0 / zoom);
        items.label->setPos(navaid.x + size.width() * 20.0 / zoom, navaid.y);
        m_navaidSymbols.append(items.symbol);
        m_navaidLabels.append(items.label);
        laidOut.insert(entry.first, items);
    }
    for (const NavaidItems& gone : qAsConst(m_laidOutNavaids)) {
        delete gone.symbol;
        delete gone.label;
    }
    m_laidOutNavaids.swap(laidOut);
}

void GraphicViewMap::UpdateVisibleLabels()
{
    m_airportsShown = false;
    if (m_scene == nullptr) {
        return;
    }
    const QRectF visible =
        QRectF(mapToScene(QPoint(0, 0)), mapToScene(QPoint(viewport()->width(), viewport()->height()))).normalized();
    const double zoom = visible.width() > 0.0 ? m_scene->sceneRect().width() / visible.width() : 0.0;

    // Strictly inside: a point on the edge is not laid out.
    const auto inside = [&visible](std::int32_t x, std::int32_t y) {
        return x > visible.left() && x < visible.right() && y > visible.top() && y < visible.bottom();
    };

    const double sceneSide = m_scene->sceneRect().width();
    QVector<int> airportsInView;
    if (zoom > kAirportZoom) {
        m_airportsShown = true;
        Sync(m_airportGrid, m_airports, sceneSide);
        for (int index : m_airportGrid.Candidates(visible)) {
            if (inside(m_airports.at(index).x, m_airports.at(index).y)) {
                airportsInView.append(index);
            }
        }
    }
    LayOutAirports(airportsInView);

    QVector<QPair<int, const QPixmap*>> navaidsInView;
    if (zoom > kNavaidZoom) {
        Sync(m_navaidGrid, m_navaids, sceneSide);
        for (int index : m_navaidGrid.Candidates(visible)) {
            const WaypointXY& navaid = m_navaids.at(index);
            const QPixmap* icon = nullptr;
            switch (navaid.type) {
            case WaypointKind::Vor:
                icon = showNavaids ? &m_icons[IconVor] : nullptr;
                break;
            case WaypointKind::VorDme:
                icon = showNavaids ? &m_icons[IconDvor] : nullptr;
                break;
            case WaypointKind::Dme:
                icon = showNavaids ? &m_icons[IconDme] : nullptr;
                break;
            case WaypointKind::Ndb:
                icon = showNavaids ? &m_icons[IconNdb] : nullptr;
                break;
            case WaypointKind::Fix:
                icon = showIntersections ? &m_icons[IconIntersection] : nullptr;
                break;
            default:
                break;
            }
            if (icon != nullptr && inside(navaid.x, navaid.y)) {
                navaidsInView.append(qMakePair(index, icon));
            }
        }
    }
    LayOutNavaids(navaidsInView, zoom);
    LeaveOutOverlappingLabels();
}

void GraphicViewMap::LeaveOutOverlappingLabels()
{
    if (m_scene == nullptr) {
        return;
    }
    // The route on the screen, to measure how near a label is to it; without one the middle of
    // the view stands in.
    QVector<QPointF> route;
    if (m_routeShown && m_routeLine != nullptr && m_routeLine->scene() != nullptr) {
        const QPainterPath& path = m_routeLine->path();
        route.reserve(path.elementCount());
        for (int index = 0; index < path.elementCount(); ++index) {
            route.append(mapFromScene(QPointF(path.elementAt(index).x, path.elementAt(index).y)));
        }
    }
    if (route.isEmpty()) {
        route.append(QPointF(viewport()->rect().center()));
    }
    const auto distanceToRoute = [&route](const QPointF& point) {
        double best = std::hypot(point.x() - route.first().x(), point.y() - route.first().y());
        for (int index = 1; index < route.size(); ++index) {
            const QPointF a = route[index - 1];
            const QPointF b = route[index];
            const QPointF ab = b - a;
            const double length = ab.x() * ab.x() + ab.y() * ab.y();
            const double t =
                length > 0.0 ? std::clamp(QPointF::dotProduct(point - a, ab) / length, 0.0, 1.0) : 0.0;
            const QPointF nearest = a + ab * t;
            best = std::min(best, std::hypot(point.x() - nearest.x(), point.y() - nearest.y()));
        }
        return best;
    };

    struct Candidate
    {
        QGraphicsItem* item;
        // 0 the route's ends, 1 its other points, 2 airports and navaids.
        int rank;
        double distance;
        QRectF rect;
    };
    QVector<Candidate> candidates;
    candidates.reserve(m_routeLabels.size() + m_airportLabels.size() + m_navaidLabels.size());
    const auto screenRect = [this](const QGraphicsItem* item, double margin) {
        return item->deviceTransform(viewportTransform())
            .mapRect(item->boundingRect())
            .adjusted(margin, margin, -margin, -margin);
    };
    for (int index = 0; index < m_routeLabels.size(); ++index) {
        QGraphicsTextItem* label = m_routeLabels[index];
        if (label->scene() == nullptr) {
            continue;
        }
        // The text's own margin is no part of what is seen.
        const double margin = label->document()->documentMargin();
        const bool end = index == 0 || index == m_routeLabels.size() - 1;
        candidates.append({label, end ? 0 : 1, double(index), screenRect(label, margin)});
    }
    for (const auto* labels : {&m_airportLabels, &m_navaidLabels}) {
        for (QGraphicsSimpleTextItem* label : *labels) {
            if (label->scene() == nullptr) {
                continue;
            }
            const QRectF rect = screenRect(label, 0.0);
            candidates.append({label, 2, distanceToRoute(rect.topLeft()), rect});
        }
    }
    std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        return a.rank != b.rank ? a.rank < b.rank : a.distance < b.distance;
    });

    // The labels shown so far, by the cells of a coarse screen grid they cover.
    constexpr double kCell = 64.0;
    QHash<quint64, QVector<QRectF>> shown;
    const auto cells = [](const QRectF& rect, const auto& visit) {
        const int left = int(std::floor(rect.left() / kCell));
        const int right = int(std::floor(rect.right() / kCell));
        const int top = int(std::floor(rect.top() / kCell));
        const int bottom = int(std::floor(rect.bottom() / kCell));
        for (int x = left; x <= right; ++x) {
            for (int y = top; y <= bottom; ++y) {
                if (!visit((quint64(quint32(x)) << 32) | quint32(y))) {
                    return false;
                }
            }
        }
        return true;
    };
    const QRectF screen = viewport()->rect();
    for (const Candidate& candidate : qAsConst(candidates)) {
        const QRectF& rect = candidate.rect;
        // Out of sight, a label is in no one's way.
        if (!screen.intersects(rect)) {
            candidate.item->setVisible(true);
            continue;
        }
        const bool free = cells(rect, [&shown, &rect](quint64 cell) {
            const auto found = shown.constFind(cell);
            if (found == shown.constEnd()) {
                return true;
            }
            return std::none_of(found->cbegin(), found->cend(),
                                [&rect](const QRectF& other) { return other.intersects(rect); });
        });
        candidate.item->setVisible(free);
        if (free) {
            cells(rect, [&shown, &rect](quint64 cell) {
                shown[cell].append(rect);
                return true;
            });
        }
    }
}

void GraphicViewMap::SetAircraftPosition(aviation::structs::AircraftData& data, QPen /*pen*/, bool centre)
{
    if (m_aircraftSymbol == nullptr) {
        const QPixmap image = QPixmap(QStringLiteral(":/images/airplane")).scaledToHeight(20, Qt::SmoothTransformation);
        m_aircraftSymbol = m_scene->addPixmap(image);
        // The image's middle is the item's origin, the point the zoom's counter-scale and the
        // heading turn about: the symbol stands on the aircraft's position at every zoom.
        m_aircraftSymbol->setOffset(-image.width() / 2.0, -image.height() / 2.0);
        m_aircraftSymbol->setTransform(transform().inverted());
        m_aircraftSymbol->setToolTip(QStringLiteral("your Aircraft"));
    }
    QPointF point;
    if (!Project(data.position.GetLatitude(), data.position.GetLongitude(), point)) {
        return;
    }
    m_aircraftSymbol->setPos(point);
    if (centre) {
        m_shownArea = QRectF();
        centerOn(point);
    }
    m_aircraftSymbol->setRotation(data.heading);
}

void GraphicViewMap::CenterOn(QStation station)
{
    QPointF point;
    if (Project(station.lat, station.lon, point)) {
        m_shownArea = QRectF();
        centerOn(point);
    }
}

void GraphicViewMap::DrawWinds(QFlightplan plan)
{
    DeleteAll(m_windSymbols);
    // Without settings there is no switch to turn the winds on.
    if (m_settings == nullptr || !m_settings->getMapWind()) {
        return;
    }
    QPointF point;
    for (const QWaypoint& waypoint : plan.waypoints) {
        if (!Project(waypoint.lat, waypoint.lon, point)) {
            break;
        }
        // Unrounded: the tooltip rounds it as the table and the log do.
        const double speed = waypoint.windSpeed;
        // -1: the point has no wind data.
        if (speed < 0) {
            continue;
        }
        // The smallest barb of at least this speed; none above the last one.
        const int step = std::max(1, int(std::ceil(speed / 5.0)));
        QPixmap barb;
        if (step <= m_windBarbs.size()) {
            barb = m_windBarbs[step - 1];
        }
        QGraphicsPixmapItem* symbol = m_scene->addPixmap(barb);
        // A variable wind has no direction to point the barb: it stands upright, its tooltip says VRB.
        symbol->setRotation(waypoint.windVariable ? 0 : waypoint.windDirection + 90);
        symbol->setFlag(QGraphicsItem::ItemIgnoresTransformations);
        symbol->setPos(point.x(), point.y() - 15.0);
        symbol->setToolTip(
            QString::fromStdWString(aviation::weather::WindText(waypoint.windDirection, speed, waypoint.windVariable)));
        m_windSymbols.append(symbol);
    }
}

void GraphicViewMap::DrawClouds(QList<QWaypoint> points)
{
    qDeleteAll(m_cloudCells);
    m_cloudCells.clear();

    QPointF corner;
    QPointF opposite;
    for (const QWaypoint& point : points) {
        if (!Project(point.lat, point.lon, corner)) {
            break;
        }
        if (!Project(point.lat + kCloudCell, point.lon + kCloudCell, opposite)) {
            continue;
        }
        aviation::weather::Metar metar(point.reportText.toStdWString());
        metar.Decode();
        const std::vector<aviation::weather::CloudLayer> layers = metar.GetClouds();
        if (layers.empty() || layers.front().GetBase() >= kCloudCeiling) {
            continue;
        }
        int coverage = 0;
        for (const aviation::weather::CloudLayer& layer : layers) {
            coverage = std::max(coverage, int(layer.GetCoverage()));
        }
        const int grey = coverage < 3 ? 200 : coverage < 5 ? 150 : coverage < 8 ? 100 : 50;
        const QBrush brush(QColor(grey, grey, grey, 100), Qt::SolidPattern);
        const QPen pen(brush, 0.5, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
        const QRectF cell(corner.x(), corner.y(), corner.x() - opposite.x(), corner.y() - opposite.y());
        m_cloudCells.append(m_scene->addPolygon(QPolygonF(cell), pen, brush));
    }
}

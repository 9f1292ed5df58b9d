#include "map/graphicviewmap.h"

#include <QGraphicsEllipseItem>
#include <QGraphicsPathItem>
#include <QGraphicsPixmapItem>
#include <QGraphicsPolygonItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QPainterPath>
#include <QPolygonF>

#include <cmath>

#include "map/baselayers.h"
#include "map/mercator.h"
#include "platform/debugoutput.h"
#include "resources/nimbravaresources.h"

namespace {

const double kSceneSize = 43200.0;
const QColor kSea(170, 218, 255);
const int kWindBarbs = 25;

// Bounds of a base-map outline from its points and the pen's reach, which a bevel join or a square
// cap never passes. Qt's own item finds them by stroking the whole outline with the pen: for the
// coastlines that is a good part of a second on the window's thread, spent when the scene first
// indexes its items (a few seconds after the map was drawn) or first paints them. The items are
// never changed after they are made, so the bounds are taken once.
QRectF OutlineBounds(const QRectF& points, const QPen& pen)
{
    const qreal reach = pen.style() == Qt::NoPen ? 0.0 : pen.widthF() * M_SQRT1_2;
    return points.adjusted(-reach, -reach, reach, reach);
}

// A base-map item whose bounds are given once, from its points.
template <typename Item, typename Shape> class OutlineItem : public Item
{
public:
    OutlineItem(const Shape& shape, const QRectF& points, const QPen& pen, const QBrush& brush) : Item(shape)
    {
        this->setPen(pen);
        this->setBrush(brush);
        m_bounds = OutlineBounds(points, pen);
    }
    QRectF boundingRect() const override { return m_bounds; }

private:
    QRectF m_bounds;
};

struct IconSource
{
    const char* resource;
    int width;
    // Empty: a failed load is not reported.
    const char* failure;
};

// In the order of GraphicViewMap::Icon.
const IconSource kIconSources[] = {
    {":navi/VOR", 20, "can not load ICON VOR"},
    {":navi/DVOR", 20, "can not load ICON DVOR"},
    {":navi/DME", 20, "can not load ICON DME"},
    {":navi/NDB", 20, "can not load ICON NDB"},
    {":navi/VORTAC", 20, "can not load ICON VORTAC"},
    {":navi/TACAN", 20, "can not load ICON TACAN"},
    {":images/waypoint", 10, "can not load ICON Intersection"},
    {":navi/airport", 20, ""},
};

void Debug(const QString& text)
{
    platform::OutputDebugText(text.toStdString());
}

} // namespace

GraphicViewMap::GraphicViewMap(QWidget* parent, Settings* settings) : QGraphicsView(parent)
{
    nimbrava::InitNimbravaResources();
    // The edited plan may travel to a planner on a queued connection.
    qRegisterMetaType<QFlightplan>();
    if (settings != nullptr) {
        SetSettings(settings);
    }
    setObjectName(QStringLiteral("graphicsView_map"));
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, &GraphicViewMap::ShowContextMenu);
    // High-quality antialiasing is plain antialiasing in Qt 5.15.
    setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    setDragMode(QGraphicsView::ScrollHandDrag);

    m_scene = new QGraphicsScene(this);
    setScene(m_scene);
    m_labelTimer.setSingleShot(true);
    m_labelTimer.setInterval(0);
    connect(&m_labelTimer, &QTimer::timeout, this, [this] {
        // A pass whose budget other work took has the labels follow in the next.
        if (!m_labelStep.Due()) {
            m_labelTimer.start();
            return;
        }
        AddRouteLabels(false);
    });
    m_metarTimer.setSingleShot(true);
    m_metarTimer.setInterval(0);
    connect(&m_metarTimer, &QTimer::timeout, this, &GraphicViewMap::PutMetars);
    m_scene->setSceneRect(0.0, 0.0, kSceneSize, kSceneSize);
    m_scene->setBackgroundBrush(QBrush(kSea, Qt::SolidPattern));

    LoadWindPixmaps();
    LoadIcons();
}

GraphicViewMap::~GraphicViewMap()
{
    // Items switched off in the context menu are off the scene but still the map's; the scene
    // deletes the rest.
    const auto release = [](const auto& items) {
        for (QGraphicsItem* item : items) {
            if (item != nullptr && item->scene() == nullptr) {
                delete item;
            }
        }
    };
    release(QVector<QGraphicsItem*>{m_routeLine});
    release(m_routeLabels);
    release(m_unusedLabels.values());
    release(m_waypointMarkers);
    release(m_runwaySymbols);
    release(m_airportLabels);
    for (ShapeLayerXY& layer : m_shapeLayers) {
        release(layer.pathItems);
        release(layer.polygonItems);
        release(layer.pointItems);
    }
}

void GraphicViewMap::LoadWindPixmaps()
{
    for (int speedStep = 1; speedStep <= kWindBarbs; ++speedStep) {
        const QString path = QStringLiteral(":wind/wind%1").arg(speedStep);
        QPixmap barb;
        if (barb.load(path)) {
            m_windBarbs.append(barb);
            Debug(QStringLiteral("pixmap resource loaded: ") + path);
        } else {
            Debug(QStringLiteral("can not load pixmap ") + path);
        }
    }
}

void GraphicViewMap::LoadIcons()
{
    for (int icon = 0; icon < IconCount; ++icon) {
        const IconSource& source = kIconSources[icon];
        QPixmap image;
        if (image.load(QString::fromLatin1(source.resource))) {
            m_icons[icon] = image.scaledToWidth(source.width, Qt::SmoothTransformation);
        } else {
            m_icons[icon] = QPixmap();
            if (*source.failure != '\0') {
                Debug(QString::fromLatin1(source.failure));
            }
        }
    }
}

bool GraphicViewMap::Project(double latitude, double longitude, QPointF& point) const
{
    return ProjectMercator(latitude, longitude, m_scene->sceneRect().size(), point);
}

void GraphicViewMap::InitMap()
{
    DrawBaseLayers(*this, [this](const QString& text, int level) { emit sigDebugString(text, level); });
}

void GraphicViewMap::DrawShapeLayer(const ShapeLayer& layer, const QPen& pen, const QBrush& brush)
{
    ShapeLayerXY drawn;
    drawn.shape = layer;
    drawn.path = layer.Path();
    drawn.name = layer.Name();
    drawn.pen = pen;
    drawn.brush = brush;

    QPointF point;
    switch (layer.ShapeType()) {
    case ShapeLayer::kPolygon:
        for (const QVector<QPointF>& part : layer.PolygonParts()) {
            QPolygonF polygon;
            polygon.reserve(part.size());
            for (const QPointF& vertex : part) {
                if (!Project(vertex.y(), vertex.x(), point)) {
                    break;
                }
                polygon.append(point);
            }
            auto* item = new OutlineItem<QGraphicsPolygonItem, QPolygonF>(polygon, polygon.boundingRect(), pen, brush);
            m_scene->addItem(item);
            drawn.polygonItems.append(item);
        }
        break;
    case ShapeLayer::kPolyLine:
        for (const QVector<QPointF>& part : layer.LineParts()) {
            if (part.size() < 2) {
                continue;
            }
            QPainterPath path;
            bool started = false;
            for (const QPointF& vertex : part) {
                if (!Project(vertex.y(), vertex.x(), point)) {
                    break;
                }
                const double x = std::trunc(point.x());
                const double y = std::trunc(point.y());
                // East of the scene (longitudes beyond 180): left out, the line goes on to the next.
                if (x > kSceneSize) {
                    continue;
                }
                // The first vertex kept starts the line; a line to it would start at the origin.
                if (started) {
                    path.lineTo(x, y);
                } else {
                    path.moveTo(x, y);
                    started = true;
                }
            }
            auto* item = new OutlineItem<QGraphicsPathItem, QPainterPath>(path, path.controlPointRect(), pen, brush);
            m_scene->addItem(item);
            drawn.pathItems.append(item);
        }
        break;
    case ShapeLayer::kPoint:
        for (const QPointF& vertex : layer.Points()) {
            // Each point is a shape of its own: one that cannot be placed ends nothing else.
            if (!Project(vertex.y(), vertex.x(), point)) {
                continue;
            }
            drawn.pointItems.append(m_scene->addEllipse(point.x() - 0.5, point.y() - 0.5, 1.0, 1.0, pen, brush));
        }
        break;
    default:
        break;
    }

    m_shapeLayers.append(drawn);
    viewport()->update();
}

QVector<WaypointXY> GraphicViewMap::GetNavaids() const
{
    return m_navaids;
}

void GraphicViewMap::SetModalRunner(ModalRunner* runner)
{
    m_modalRunner = runner;
}

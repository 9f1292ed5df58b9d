/*
 * Lists the six base-map layers and draws them onto the map, lowest first. For each layer
 * DrawBaseLayers picks between the user's shape file, looked up relative to the working directory,
 * and the copy built into the program's resources. It registers those resources before any layer
 * is read. Report turns each read into one log line through the caller's callback, and the map's
 * DrawShapeLayer puts the layer on the scene whether or not it was read.
 */
#include "map/baselayers.h"

#include <QFileInfo>

#include "map/graphicviewmap.h"
#include "map/shapelayer.h"
#include "resources/basemapresources.h"

namespace {

// Widths are scene units, so the lines scale with the zoom.
QPen LayerPen(const QColor& colour, double width)
{
    // The square cap and bevel join keep the stroke within width × √½ of the points, which is the
    // reach OutlineBounds in graphicviewmap.cpp relies on when it sizes the items once.
    return QPen(QBrush(colour, Qt::SolidPattern), width, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}

void Report(const ShapeLayer& layer, const std::function<void(const QString& text, int level)>& report)
{
    // An empty error text is taken as a successful read.
    if (layer.ErrorText().isEmpty()) {
        report(QStringLiteral("(Flightplanner) - reading ") + layer.Path(), 0);
    } else {
        report(layer.ErrorText(), 3);
    }
}

} // namespace

QVector<BaseLayer> BaseLayers()
{
    // The same colour as the scene's sea background, so the lakes blend with the sea.
    const QColor water(170, 218, 255);
    return {
        {QStringLiteral("./Resources/shape/ne_50m_land.shp"), QStringLiteral(":/shape/ne_50m_land.shp"), QString(),
         LayerPen(Qt::black, 0.25), QBrush(QColor(255, 231, 131), Qt::SolidPattern)},
        {QStringLiteral("./Resources/shape/ne_50m_lakes.shp"), QString(), QStringLiteral("Lakes"),
         LayerPen(water, 0.2), QBrush(water, Qt::SolidPattern)},
        {QStringLiteral("./Resources/shape/ne_50m_urban_areas.shp"), QString(), QStringLiteral("Urban Areas"),
         LayerPen(Qt::black, 0.2), QBrush(Qt::lightGray, Qt::SolidPattern)},
        {QStringLiteral("./Resources/shape/ne_50m_rivers_lake_centerlines.shp"), QString(), QStringLiteral("Rivers"),
         LayerPen(Qt::blue, 1.0), QBrush(Qt::NoBrush)},
        {QStringLiteral("./Resources/shape/ne_50m_admin_0_boundary_lines_land.shp"),
         QStringLiteral(":/shape/ne_50m_admin_0_boundary_lines_land.shp"), QStringLiteral("Boundary"),
         LayerPen(Qt::black, 0.25), QBrush(Qt::NoBrush)},
        {QStringLiteral("./Resources/shape/ne_50m_airports.shp"), QStringLiteral(":/shape/ne_50m_airports.shp"),
         QStringLiteral("Major airports"), LayerPen(Qt::red, 1.0), QBrush(Qt::NoBrush)},
    };
}

void DrawBaseLayers(GraphicViewMap& map, const std::function<void(const QString& text, int level)>& report)
{
    nimbrava::InitBaseMapResources();
    for (const BaseLayer& base : BaseLayers()) {
        // The user's own file wins, layer by layer.
        const bool own = QFileInfo::exists(base.path);
        // Which file is used: the user's file when it exists, else the shipped copy if there is
        // one, else the missing user path. For example, the lakes with no user file take the path
        // "./Resources/shape/ne_50m_lakes.shp" and fall into the optional-layer branch.
        ShapeLayer layer(own || base.shipped.isEmpty() ? base.path : base.shipped, base.name);
        if (!own && base.shipped.isEmpty()) {
            // Not an error: the optional layers are the user's own addition.
            report(QStringLiteral("(Flightplanner) - optional map layer not present, the map goes on without it: ") +
                       base.path,
                   1);
        } else {
            Report(layer, report);
            // The shipped copy is tried only after the user's own file failed and a shipped copy
            // exists. Both attempts are reported, so such a layer logs two lines.
            if (own && !layer.ErrorText().isEmpty() && !base.shipped.isEmpty()) {
                layer = ShapeLayer(base.shipped, base.name);
                Report(layer, report);
            }
        }
        // A layer that could not be read has no shapes and adds nothing.
        map.DrawShapeLayer(layer, base.pen, base.brush);
    }
}

#pragma once

#include <QBrush>
#include <QPen>
#include <QString>
#include <QVector>
#include <functional>

class GraphicViewMap;

// One layer of the base map: the shape file, the name the context menu shows (none for the land,
// which always stays) and how it is drawn.
struct BaseLayer
{
    QString path;
    QString name;
    QPen pen;
    QBrush brush;
};

// The six base layers, lowest first. The files are optional and stay relative to the working
// directory; a missing one leaves its layer empty.
QVector<BaseLayer> BaseLayers();

// Reads and draws the base layers in order, reporting each as read ("(Flightplanner) - reading "
// and the path, level 0) or its error text (level 3).
void DrawBaseLayers(GraphicViewMap& map, const std::function<void(const QString& text, int level)>& report);

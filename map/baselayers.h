#pragma once

#include <QBrush>
#include <QPen>
#include <QString>
#include <QVector>
#include <functional>

class GraphicViewMap;

// One layer of the base map: the user's shape file, the copy that ships with the program (none
// for the optional layers a user may add), the name the context menu shows (none for the land,
// which always stays) and how it is drawn.
struct BaseLayer
{
    QString path;
    QString shipped;
    QString name;
    QPen pen;
    QBrush brush;
};

// The six base layers, lowest first. The user's paths stay relative to the working directory.
QVector<BaseLayer> BaseLayers();

// Reads and draws the base layers in order: the user's file where there is one, else the shipped
// copy. Each is reported as read ("(Flightplanner) - reading " and the path, level 0) or with its
// error text (level 3), and a user's file that cannot be read gives way to the shipped copy. A
// missing optional layer is one line at level 1.
void DrawBaseLayers(GraphicViewMap& map, const std::function<void(const QString& text, int level)>& report);

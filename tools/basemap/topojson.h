#pragma once

#include <QJsonObject>
#include <QPointF>
#include <QString>
#include <QVector>

// Geometry of one TopoJSON topology: its arcs decoded to degrees (x longitude, y latitude).
class Topology
{
public:
    // False with a reason when the document is no quantized topology.
    bool Read(const QJsonObject& document, QString& error);

    using Ring = QVector<QPointF>;
    // One polygon: the outer ring first, then its holes.
    using Polygon = QVector<Ring>;

    // Every polygon of the named object (Polygon and MultiPolygon geometries, also inside a
    // GeometryCollection), in file order.
    QVector<Polygon> Polygons(const QString& object) const;
    // The arcs that two different geometries of the named object share: the borders between them.
    QVector<Ring> SharedArcs(const QString& object) const;

private:
    Ring Stitch(const QJsonArray& arcIndices) const;
    QVector<QPointF> Arc(int index) const;

    QJsonObject m_objects;
    QVector<QVector<QPointF>> m_arcs;
};

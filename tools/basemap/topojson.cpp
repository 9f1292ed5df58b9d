/*
 * Reads a quantized TopoJSON topology and turns its shared arcs back into coordinates. Read
 * decodes every arc from delta-encoded grid steps into rounded longitude/latitude points and keeps
 * the document's objects for later queries. Polygons walks one object's geometries and stitches
 * each ring from its arc indices, where a negative index means the arc is walked backwards.
 * SharedArcs returns the arcs that more than one geometry of an object uses, which are the borders
 * between them. Both queries read only m_arcs and m_objects, so they return nothing useful until
 * Read has succeeded.
 */
#include "topojson.h"

#include <QJsonArray>
#include <QMap>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace {

// The input is quantized to about 1e-3 degrees; six decimals keep the output the same on every run.
double Rounded(double value)
{
    // For example, 8.4999996 becomes 8.5, so tiny floating-point differences between runs do not
    // change the written file.
    return std::round(value * 1e6) / 1e6;
}

// Every polygon of one geometry, as lists of rings of arc indices.
void CollectPolygons(const QJsonObject& geometry, QVector<QJsonArray>& polygons)
{
    // Any other geometry type, such as a point, a line or a null geometry, adds no polygon.
    const QString type = geometry.value(QStringLiteral("type")).toString();
    if (type == QLatin1String("GeometryCollection")) {
        for (const QJsonValue& child : geometry.value(QStringLiteral("geometries")).toArray()) {
            CollectPolygons(child.toObject(), polygons);
        }
    } else if (type == QLatin1String("Polygon")) {
        polygons.append(geometry.value(QStringLiteral("arcs")).toArray());
    } else if (type == QLatin1String("MultiPolygon")) {
        for (const QJsonValue& polygon : geometry.value(QStringLiteral("arcs")).toArray()) {
            polygons.append(polygon.toArray());
        }
    }
}

// ~index is -index - 1, so -1 maps to arc 0 and -3 maps to arc 2.
int ArcNumber(int index)
{
    // A negative index is the arc ~index walked backwards.
    return index < 0 ? ~index : index;
}

} // namespace

bool Topology::Read(const QJsonObject& document, QString& error)
{
    if (document.value(QStringLiteral("type")).toString() != QLatin1String("Topology")) {
        error = QStringLiteral("not a TopoJSON topology");
        return false;
    }
    const QJsonObject transform = document.value(QStringLiteral("transform")).toObject();
    const QJsonArray scale = transform.value(QStringLiteral("scale")).toArray();
    const QJsonArray translate = transform.value(QStringLiteral("translate")).toArray();
    // Without a scale and a translate, the positions could not be turned into degrees, so only
    // quantized topologies are accepted.
    if (scale.size() != 2 || translate.size() != 2) {
        error = QStringLiteral("the topology is not quantized (no transform)");
        return false;
    }
    m_objects = document.value(QStringLiteral("objects")).toObject();
    // Cleared first, so that calling Read a second time replaces the arcs instead of appending to
    // them.
    m_arcs.clear();
    for (const QJsonValue& arc : document.value(QStringLiteral("arcs")).toArray()) {
        // Positions are deltas of the quantized grid from the arc's previous position.
        double x = 0;
        // For example, deltas [10,5] then [2,-1] give grid positions (10,5) and then (12,4); each
        // position is then scaled and translated.
        double y = 0;
        QVector<QPointF> points;
        for (const QJsonValue& position : arc.toArray()) {
            const QJsonArray delta = position.toArray();
            x += delta.at(0).toDouble();
            y += delta.at(1).toDouble();
            points.append(QPointF(Rounded(x * scale.at(0).toDouble() + translate.at(0).toDouble()),
                                  Rounded(y * scale.at(1).toDouble() + translate.at(1).toDouble())));
        }
        m_arcs.append(points);
    }
    return true;
}

QVector<QPointF> Topology::Arc(int index) const
{
    const int number = ArcNumber(index);
    // An index outside the arc list yields an empty arc, and Stitch then adds nothing for it.
    if (number < 0 || number >= m_arcs.size()) {
        return {};
    }
    QVector<QPointF> points = m_arcs[number];
    if (index < 0) {
        std::reverse(points.begin(), points.end());
    }
    return points;
}

Topology::Ring Topology::Stitch(const QJsonArray& arcIndices) const
{
    Ring ring;
    for (const QJsonValue& index : arcIndices) {
        const QVector<QPointF> points = Arc(index.toInt());
        // Each arc begins where the one before ended.
        for (int point = ring.isEmpty() ? 0 : 1; point < points.size(); ++point) {
            ring.append(points[point]);
        }
    }
    return ring;
}

QVector<Topology::Polygon> Topology::Polygons(const QString& object) const
{
    QVector<QJsonArray> sources;
    // An object name that is not present gives an empty object with no type, and so no polygons.
    CollectPolygons(m_objects.value(object).toObject(), sources);
    QVector<Polygon> polygons;
    for (const QJsonArray& rings : sources) {
        Polygon polygon;
        for (const QJsonValue& ring : rings) {
            polygon.append(Stitch(ring.toArray()));
        }
        polygons.append(polygon);
    }
    return polygons;
}

QVector<Topology::Ring> Topology::SharedArcs(const QString& object) const
{
    // For every arc, the geometries whose rings use it.
    QMap<int, QSet<int>> users;
    // A geometry's position in this array identifies it. Because users is a set, a geometry that
    // uses an arc twice, or in both directions, still counts only once.
    const QJsonArray geometries = m_objects.value(object).toObject().value(QStringLiteral("geometries")).toArray();
    for (int geometry = 0; geometry < geometries.size(); ++geometry) {
        QVector<QJsonArray> polygons;
        CollectPolygons(geometries.at(geometry).toObject(), polygons);
        for (const QJsonArray& rings : polygons) {
            for (const QJsonValue& ring : rings) {
                for (const QJsonValue& index : ring.toArray()) {
                    users[ArcNumber(index.toInt())].insert(geometry);
                }
            }
        }
    }
    QVector<Ring> shared;
    // QMap iterates in arc-number order, so the output order is the same on every run. The key is
    // never negative, so each arc comes out in its stored direction.
    for (auto arc = users.cbegin(); arc != users.cend(); ++arc) {
        if (arc.value().size() > 1) {
            shared.append(Arc(arc.key()));
        }
    }
    return shared;
}

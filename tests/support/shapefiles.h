#pragma once

#include <QPointF>
#include <QString>
#include <QVector>

namespace testsupport {

// One shape record: its parts, each a list of vertices (x longitude, y latitude). A point record
// is one part of one vertex; a multipoint record one part of all its points.
using ShapeRecord = QVector<QVector<QPointF>>;

// Writes a shape file (.shp and its .shx index) of the given type with shapelib, creating the
// folder; false when it cannot be written.
bool WriteShapeFile(const QString& path, int shapeType, const QVector<ShapeRecord>& records);

// The six base-map files at the map's layer paths below the working directory: land from -10 to
// 10 degrees with a lake from -3 to 3 at 0/0, an urban area from 6 to 8, a river from (-8,-8) to
// (-4,-6), a border at longitude -9 and an airport at (8,-8) (longitude, latitude).
bool WriteBaseMapFixture();

} // namespace testsupport

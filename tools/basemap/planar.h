#pragma once

#include <QPointF>
#include <QVector>

// The map draws every ring of a shape file as a polygon of its own on a flat world from -180 to 180
// degrees; the spherical input's polygons become such rings here.
using Ring = QVector<QPointF>;

// A polygon's rings (outer first, then holes) as closed flat rings: holes joined to the outer ring
// along a seam so that filling the ring leaves them empty, rings that cross the 180th meridian cut
// there, a ring around a pole closed along the pole's latitude, rings without area dropped.
QVector<Ring> PlanarRings(const QVector<Ring>& polygon);

#pragma once

#include <QPointF>
#include <QSizeF>

// The vector map's projection: longitude -180..180 spans the scene's width, the equator lies at
// half its height. Latitudes are held inside the scene (about +-85.05 deg for a square scene), so a
// pole lands on the edge instead of at infinity. False, with nothing written, when the latitude,
// the longitude or the result is not a number: a walk over points ends there.
bool ProjectMercator(double latitude, double longitude, const QSizeF& scene, QPointF& point);

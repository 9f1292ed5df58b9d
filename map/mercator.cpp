#include "map/mercator.h"

#include <algorithm>
#include <cmath>

namespace {

const double kPi = 3.14159265358979323846;

// The latitude that lands on the scene's top edge.
double LatitudeLimit(const QSizeF& scene)
{
    return (std::atan(std::exp(kPi * scene.height() / scene.width())) - kPi / 4.0) * 360.0 / kPi;
}

} // namespace

bool ProjectMercator(double latitude, double longitude, const QSizeF& scene, QPointF& point)
{
    if (std::isnan(latitude) || std::isnan(longitude)) {
        return false;
    }
    const double width = scene.width();
    const double height = scene.height();
    const double limit = LatitudeLimit(scene);
    const double phi = std::clamp(latitude, -limit, limit);
    // The modulus leaves every longitude up to 360 as it is.
    const double x = std::fmod((longitude + 180.0) * width / 360.0, 1.5 * width);
    double y = height / 2.0 - std::log(std::tan(phi * kPi / 360.0 + kPi / 4.0)) * width / (2.0 * kPi);
    if (std::isnan(x) || std::isnan(y)) {
        return false;
    }
    // At the limit rounding could leave the point a hair outside the scene.
    y = std::clamp(y, 0.0, height);
    point = QPointF(x, y);
    return true;
}

/*
 * Derives an upper-air level at a requested altitude from two neighbouring levels by a straight
 * line, snapping to a level when close and falling back to the lower level for ground or far-below
 * requests. FitsShort and FitsFloat guard the results before a GribLayer is built, so an
 * extrapolation that overflows yields false instead of a wrapped value.
 */
#include "weather/weathermodellevels.h"

#include <cmath>
#include <limits>

#include "aviation/griblayer.h"
#include "aviation/position.h"
#include "aviation/units.h"
#include "weather/conversionmath.h"

using aviation::weather::GribLayer;
using aviation::weather::Wind;

namespace {

bool FitsShort(double value)
{
    // The bounds are exclusive at one past each limit, so 32767.5 fits while 32768 does not.
    return std::isfinite(value) && value > std::numeric_limits<short>::min() - 1.0 &&
           value < std::numeric_limits<short>::max() + 1.0;
}

bool FitsFloat(double value)
{
    return std::isfinite(value) && std::fabs(value) <= std::numeric_limits<float>::max();
}

} // namespace

bool InterpolateLevel(const GribLayer& lower, const GribLayer& upper, int altitude, GribLayer& out)
{
    const double a0 = lower.GetAltitude();
    const double a1 = upper.GetAltitude();
    // The snap window is exclusive: 19 ft off the level snaps to it, 20 ft does not.
    if (altitude > a0 - 20 && altitude < a0 + 20) {
        out = lower;
        return true;
    }
    if (altitude > a1 - 20 && altitude < a1 + 20) {
        out = upper;
        return true;
    }
    if (altitude == 0 || altitude < a0 - 500) {
        // Setting altitude to a0 makes t equal to -span, and the line then returns the lower
        // values exactly: u - (l - u) / span * (-span) = l.
        altitude = lower.GetAltitude();
    }
    const double span = a1 - a0;
    if (span == 0.0) {
        out = lower;
        return true;
    }
    // Measured from the upper level. With levels at 1000 and 3000 ft and altitude 2000, t = -1000,
    // and temperatures 10 and -2 give -2 + 12 / 2000 * 1000 = 4.
    const double t = altitude - a1;
    const auto line = [span, t](double l, double u) { return u - (l - u) / span * t; };

    const Wind lw = lower.GetWind();
    const Wind uw = upper.GetWind();
    // Turn the short way between the two directions.
    const double turn = aviation::Position::AngleDifference(lw.GetDirection(), uw.GetDirection());
    const double direction = uw.GetDirection() - turn / span * t;
    // Extrapolating can push the speed below zero, so its magnitude is taken.
    const double speed = std::fabs(line(lw.GetSpeed(), uw.GetSpeed()));
    // Between the exact values, rounded once when given.
    const double temperature = line(lower.GetExactTemperature(), upper.GetExactTemperature());
    const double dewPoint = line(lower.GetExactDewPoint(), upper.GetExactDewPoint());
    const double humidity = line(lower.GetHumidity(), upper.GetHumidity());
    const double pressure = line(lower.GetPressure(), upper.GetPressure());

    if (!FitsFloat(direction) || !FitsFloat(speed) || !FitsFloat(humidity) || !FitsFloat(pressure) ||
        !FitsShort(temperature) || !FitsShort(dewPoint)) {
        return false;
    }
    // The altitude stored is the one used for the line, so it is the lower level's altitude when
    // the fallback applied.
    out = GribLayer::WithTenths(altitude, Wind(conversionmath::WrapDegrees(direction), speed, -1.0, 0.0), temperature,
                                dewPoint, static_cast<float>(pressure), static_cast<float>(humidity));
    return true;
}

#include "aviation/griblayer.h"

#include <algorithm>
#include <cmath>

#include "aviation/units.h"

namespace aviation::weather {

GribLayer::GribLayer() : m_altitude(0), m_temperature(-99), m_dewPoint(-99), m_humidity(0.0f), m_pressure(1013.0f)
{
}

GribLayer::GribLayer(int altitude, Wind wind, short temperature, short dewPoint, float pressure, float humidity)
    : m_altitude(altitude), m_wind(wind), m_temperature(temperature), m_dewPoint(dewPoint), m_humidity(humidity),
      m_pressure(pressure)
{
    if (!(dewPoint == -99 && temperature == -99 && humidity == -1.0f)) {
        m_humidity = static_cast<float>(100.0 * SaturationPressure(dewPoint) / SaturationPressure(temperature));
    }
}

namespace {

constexpr short kNotSet = -99;

short Line(short lower, short upper, double share)
{
    if (lower == kNotSet || upper == kNotSet) {
        return kNotSet;
    }
    return static_cast<short>(units::WholeDegrees(lower + (upper - lower) * share));
}

} // namespace

GribLayer GribLayer::Between(const GribLayer& lower, const GribLayer& upper, int altitude)
{
    const double span = static_cast<double>(upper.m_altitude) - lower.m_altitude;
    if (span <= 0.0) {
        return lower;
    }
    const double share = std::clamp((altitude - lower.m_altitude) / span, 0.0, 1.0);
    const Wind low = lower.m_wind;
    const Wind high = upper.m_wind;
    double turn = high.GetDirection() - low.GetDirection();
    while (turn > 180.0) {
        turn -= 360.0;
    }
    while (turn < -180.0) {
        turn += 360.0;
    }
    double direction = low.GetDirection() + turn * share;
    if (direction < 0.0) {
        direction += 360.0;
    } else if (direction >= 360.0) {
        direction -= 360.0;
    }
    const double speed = low.GetSpeed() + (high.GetSpeed() - low.GetSpeed()) * share;
    double pressure = lower.m_pressure + (upper.m_pressure - lower.m_pressure) * share;
    if (lower.m_pressure > 0.0f && upper.m_pressure > 0.0f) {
        pressure =
            std::exp(std::log(lower.m_pressure) + (std::log(upper.m_pressure) - std::log(lower.m_pressure)) * share);
    }
    const short temperature = Line(lower.m_temperature, upper.m_temperature, share);
    const short dewPoint = Line(lower.m_dewPoint, upper.m_dewPoint, share);
    return GribLayer(altitude, Wind(direction, speed, -1.0, 0.0), temperature, dewPoint, static_cast<float>(pressure),
                     -1.0f);
}

double GribLayer::SaturationPressure(int celsius)
{
    const double t = celsius;
    const double a = t >= 0 ? 7.5 : 7.6;
    const double b = t >= 0 ? 237.3 : 240.7;
    return 6.1078 * std::pow(10.0, a * t / (b + t));
}

} // namespace aviation::weather

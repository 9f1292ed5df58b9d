/*
 * Holds the values of one upper-air level and derives new ones from it. Relative humidity comes
 * from the ratio of the saturation pressures at the dew point and at the temperature. Between
 * builds the level at an altitude lying between two given levels. WithTenths is the common path
 * that every constructed or interpolated level goes through, so the humidity rule lives in one
 * place.
 */
#include "aviation/griblayer.h"

#include <algorithm>
#include <cmath>

#include "aviation/units.h"

namespace aviation::weather {

// -99 marks temperature and dew point as not set; Line and WithTenths test for exactly that value.
GribLayer::GribLayer() : m_altitude(0), m_temperature(-99), m_dewPoint(-99), m_humidity(0.0f), m_pressure(1013.0f)
{
}

// The whole degrees widen to doubles and go through WithTenths, so the humidity is filled in by
// the same rule.
GribLayer::GribLayer(int altitude, Wind wind, short temperature, short dewPoint, float pressure, float humidity)
    : GribLayer(WithTenths(altitude, wind, temperature, dewPoint, pressure, humidity))
{
}

GribLayer GribLayer::WithTenths(int altitude, Wind wind, double temperature, double dewPoint, float pressure,
                                float humidity)
{
    GribLayer layer;
    layer.m_altitude = altitude;
    layer.m_wind = wind;
    layer.m_temperature = static_cast<float>(temperature);
    layer.m_dewPoint = static_cast<float>(dewPoint);
    layer.m_pressure = pressure;
    layer.m_humidity = humidity;
    // The humidity passed in is kept only when all three hold; any other input has it recomputed
    // from the two temperatures.
    if (!(dewPoint == -99.0 && temperature == -99.0 && humidity == -1.0f)) {
        layer.m_humidity = static_cast<float>(100.0 * SaturationPressure(dewPoint) / SaturationPressure(temperature));
    }
    return layer;
}

namespace {

constexpr float kNotSet = -99.0f;

double Line(float lower, float upper, double share)
{
    if (lower == kNotSet || upper == kNotSet) {
        return kNotSet;
    }
    return lower + (static_cast<double>(upper) - lower) * share;
}

short Whole(double celsius)
{
    return static_cast<short>(units::WholeDegrees(celsius));
}

} // namespace

short GribLayer::GetTemperature() const
{
    return Whole(m_temperature);
}

short GribLayer::GetDewPoint() const
{
    return Whole(m_dewPoint);
}

GribLayer GribLayer::Between(const GribLayer& lower, const GribLayer& upper, int altitude)
{
    // With no height between the two levels, lower comes back unchanged, keeping its own altitude
    // rather than the one asked for.
    const double span = static_cast<double>(upper.m_altitude) - lower.m_altitude;
    if (span <= 0.0) {
        return lower;
    }
    // Clamping means an altitude outside the pair gets the nearer level's values, but still
    // carries the altitude asked for.
    const double share = std::clamp((altitude - lower.m_altitude) / span, 0.0, 1.0);
    const Wind low = lower.m_wind;
    const Wind high = upper.m_wind;
    // Wraps the turn into -180..180 so the wind turns the short way: from 350 to 10 the turn is
    // -340 wrapped to +20, and at share 0.5 this gives 360, which becomes 0.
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
    // The pressure falls roughly exponentially with height, so it is interpolated on its
    // logarithm: 1000 and 500 at share 0.5 give about 707.1. The logarithm needs both pressures
    // above zero; otherwise the linear value stands.
    if (lower.m_pressure > 0.0f && upper.m_pressure > 0.0f) {
        pressure =
            std::exp(std::log(lower.m_pressure) + (std::log(upper.m_pressure) - std::log(lower.m_pressure)) * share);
    }
    const double temperature = Line(lower.m_temperature, upper.m_temperature, share);
    const double dewPoint = Line(lower.m_dewPoint, upper.m_dewPoint, share);
    // Humidity -1 makes WithTenths compute it from the interpolated temperature and dew point.
    return WithTenths(altitude, Wind(direction, speed, -1.0, 0.0), temperature, dewPoint, static_cast<float>(pressure),
                      -1.0f);
}

// Magnus-type formula, with the constants for water at or above 0 C and for ice below it; at 0 C
// it gives 6.1078 hPa.
double GribLayer::SaturationPressure(double celsius)
{
    const double t = celsius;
    const double a = t >= 0 ? 7.5 : 7.6;
    const double b = t >= 0 ? 237.3 : 240.7;
    return 6.1078 * std::pow(10.0, a * t / (b + t));
}

} // namespace aviation::weather

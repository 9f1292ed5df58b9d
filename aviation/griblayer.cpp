#include "aviation/griblayer.h"

#include <cmath>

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

double GribLayer::SaturationPressure(int celsius)
{
    const double t = celsius;
    const double a = t >= 0 ? 7.5 : 7.6;
    const double b = t >= 0 ? 237.3 : 240.7;
    return 6.1078 * std::pow(10.0, a * t / (b + t));
}

} // namespace aviation::weather

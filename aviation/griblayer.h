#pragma once

#include "aviation/wind.h"

namespace aviation::weather {

// One upper-air level: altitude (feet), wind, temperature and dew point (whole degrees C, -99 when
// not set), relative humidity (percent) and pressure (hPa).
class GribLayer
{
public:
    // The level used wherever none can be found: calm, -99 degrees, humidity 0, 1013 hPa.
    GribLayer();
    // Note the order: pressure before humidity. The humidity is computed from temperature and dew
    // point unless both are -99 and the humidity given is -1.
    GribLayer(int altitude, Wind wind, short temperature, short dewPoint, float pressure, float humidity);

    int GetAltitude() const { return m_altitude; }
    void SetAltitude(int feet) { m_altitude = feet; }
    Wind GetWind() const { return m_wind; }
    void SetWind(const Wind& wind) { m_wind = wind; }
    short GetTemperature() const { return m_temperature; }
    void SetTemperature(short celsius) { m_temperature = celsius; }
    short GetDewPoint() const { return m_dewPoint; }
    void SetDewPoint(short celsius) { m_dewPoint = celsius; }
    float GetHumidity() const { return m_humidity; }
    void SetHumidity(float percent) { m_humidity = percent; }
    float GetPressure() const { return m_pressure; }
    void SetPressure(float hpa) { m_pressure = hpa; }

    // Saturation vapour pressure (hPa) over water or ice at t whole degrees C.
    static double SaturationPressure(int celsius);
    // The values at altitude between two levels (lower below, upper above): each value on the
    // straight line between theirs (the pressure on a logarithmic one), the wind turning the short
    // way round; a temperature or dew point that either level lacks (-99) stays unknown.
    static GribLayer Between(const GribLayer& lower, const GribLayer& upper, int altitude);

private:
    int m_altitude;
    Wind m_wind;
    short m_temperature;
    short m_dewPoint;
    float m_humidity;
    float m_pressure;
};

} // namespace aviation::weather

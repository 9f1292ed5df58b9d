#pragma once

#include "aviation/wind.h"

namespace aviation::weather {

// One upper-air level: altitude (feet), wind, temperature and dew point (degrees C as decoded, in
// tenths, given in whole degrees rounded as a report rounds them; -99 when not set), relative
// humidity (percent) and pressure (hPa).
class GribLayer
{
public:
    // The level used wherever none can be found: calm, -99 degrees, humidity 0, 1013 hPa.
    GribLayer();
    // Note the order: pressure before humidity. The humidity is computed from temperature and dew
    // point unless both are -99 and the humidity given is -1.
    GribLayer(int altitude, Wind wind, short temperature, short dewPoint, float pressure, float humidity);
    // The same with temperature and dew point as decoded or computed, tenths kept (the humidity
    // from them too).
    static GribLayer WithTenths(int altitude, Wind wind, double temperature, double dewPoint, float pressure,
                                float humidity);

    int GetAltitude() const { return m_altitude; }
    void SetAltitude(int feet) { m_altitude = feet; }
    Wind GetWind() const { return m_wind; }
    void SetWind(const Wind& wind) { m_wind = wind; }
    // Whole degrees: the nearest, a half up (-0.6 C is -1).
    short GetTemperature() const;
    void SetTemperature(short celsius) { m_temperature = celsius; }
    short GetDewPoint() const;
    void SetDewPoint(short celsius) { m_dewPoint = celsius; }
    // The values as decoded, tenths kept. The values between two levels lie on the line between
    // these, so that a value there is rounded to whole degrees once, when it is given.
    double GetExactTemperature() const { return m_temperature; }
    // Leaves the humidity as it is.
    void SetExactTemperature(double celsius) { m_temperature = static_cast<float>(celsius); }
    double GetExactDewPoint() const { return m_dewPoint; }
    float GetHumidity() const { return m_humidity; }
    void SetHumidity(float percent) { m_humidity = percent; }
    float GetPressure() const { return m_pressure; }
    void SetPressure(float hpa) { m_pressure = hpa; }

    // Saturation vapour pressure (hPa) over water or ice at t degrees C.
    static double SaturationPressure(double celsius);
    // The values at altitude between two levels (lower below, upper above): each value on the
    // straight line between theirs (the pressure on a logarithmic one, temperature and dew point
    // between the exact values), the wind turning the short way round; a temperature or dew point
    // that either level lacks (-99) stays unknown.
    static GribLayer Between(const GribLayer& lower, const GribLayer& upper, int altitude);

private:
    int m_altitude;
    Wind m_wind;
    float m_temperature;
    float m_dewPoint;
    float m_humidity;
    float m_pressure;
};

} // namespace aviation::weather

#pragma once

#include <string>
#include <utility>
#include <vector>

#include "weather/choosereport.h"
#include "weather/conversionsettings.h"

namespace aviation::weather {
class Metar;
class WeatherBase;
} // namespace aviation::weather

// What a report did not state and what a builder gives the simulator in its place, said once per
// conversion in the log:
//   "(Weather Converter) - EDDF for FSUIPC: not reported: temperature (standard atmosphere: 13 C
//   used), QNH (1013 hPa used)".
class NotReported
{
public:
    NotReported(std::wstring station, std::wstring builder);

    void Add(const std::wstring& what, const std::wstring& instead);
    bool Empty() const { return m_entries.empty(); }
    std::wstring Text() const;
    // Writes Text() at level 1 when anything was added.
    void Log(const ConversionLog& log) const;

    // The standard atmosphere's temperature at a station elevation (feet), whole degrees C, the
    // builders' default for a temperature not reported; a dew point not reported is taken 10 C
    // below the temperature, as for upper air without humidity.
    static double StandardTemperature(int elevationFeet);
    static constexpr double kDewPointDepression = 10.0;
    // The report's temperature and dew point at its station, or these defaults.
    static double Temperature(const aviation::weather::WeatherBase& report);
    static double DewPoint(const aviation::weather::WeatherBase& report);
    // The temperature and dew point the weather in use holds at a station of that elevation
    // (SurfaceValuesOf), or these defaults where it holds none; the dew point never above the
    // temperature.
    static double Temperature(const SurfaceValues& values, int elevationFeet);
    static double DewPoint(const SurfaceValues& values, int elevationFeet);
    // A temperature as the log gives it, in the whole degrees sent: "-1 C" for -0.6.
    static std::wstring DegreesText(double celsius);
    // A pressure as the log gives it: "1002 hPa", "1014.9 hPa".
    static std::wstring HectopascalText(double hpa);
    // Notes a value the report lacks: the one the weather in use gave in its place and where from
    // (shown: the value as the log gives it, "1002 hPa"), else what the builder did instead.
    void AddStandIn(const std::wstring& what, const SurfaceValues& values, const SurfaceValue& value,
                    const std::wstring& shown, const std::wstring& otherwise);
    // Notes temperature and dew point when the report lacks them: where they came from, or the
    // defaults used.
    void AddTemperatures(const SurfaceValues& values, int elevationFeet);
    // Notes the cloud groups of unknown base and what became of them.
    void AddCloudBases(const aviation::weather::Metar& report);

private:
    std::wstring m_station;
    std::wstring m_builder;
    std::vector<std::pair<std::wstring, std::wstring>> m_entries;
};

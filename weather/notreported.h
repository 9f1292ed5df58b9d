#pragma once

#include <string>
#include <utility>
#include <vector>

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
    // Notes temperature and dew point when the report lacks them, with the defaults used.
    void AddTemperatures(const aviation::weather::WeatherBase& report);
    // Notes the cloud groups of unknown base and what became of them.
    void AddCloudBases(const aviation::weather::Metar& report);

private:
    std::wstring m_station;
    std::wstring m_builder;
    std::vector<std::pair<std::wstring, std::wstring>> m_entries;
};

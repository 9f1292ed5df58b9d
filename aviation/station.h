#pragma once

#include <cstdint>
#include <string>

#include "aviation/position.h"

namespace aviation::weather {

// A named place that weather belongs to: an airport (ICAO code), a synoptic station (WMO
// number) or, through WeatherBase, a decoded report itself.
class Station : public aviation::Position
{
public:
    Station();
    Station(std::wstring icao, std::wstring name, std::wstring country, int elevationFeet, aviation::Position position);
    Station(const Station& other) = default;
    // Moved when a store's list grows, instead of copied.
    Station(Station&& other) noexcept = default;
    ~Station() override;

    Station& operator=(const Station& other);

    const std::wstring& GetICAO() const { return m_icao; }
    void SetICAO(const std::wstring& icao) { m_icao = icao; }
    std::wstring GetName() const { return m_name; }
    void SetName(const std::wstring& name) { m_name = name; }
    std::wstring GetCountry() const { return m_country; }
    void SetCountry(const std::wstring& country) { m_country = country; }
    int GetElevation() const { return m_elevation; }
    void SetElevation(int feet) { m_elevation = feet; }
    std::int64_t GetObservationTime() const { return m_observationTime; }
    void SetObservationTime(std::int64_t secondsSince1970) { m_observationTime = secondsSince1970; }
    // Day of month, hour and minute (UTC) of a report, placed in this or the previous month.
    void SetObservationTime(int day, int hour, int minute);
    // Distance in nautical miles, filled by searches that rank stations.
    double GetDistanceNm() const { return m_distance; }
    void SetDistanceNm(double nm) { m_distance = nm; }

    // One line of the built-in weather-station list; false (station unchanged) for a line too
    // short to hold the fields up to the longitude.
    bool DecodeStationLine(const std::wstring& line);

protected:
    std::wstring m_name;
    std::wstring m_icao;
    std::wstring m_country;
    std::int64_t m_observationTime;
    int m_elevation;
    double m_distance;
};

} // namespace aviation::weather

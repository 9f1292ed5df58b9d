#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "aviation/gribmanager.h"
#include "aviation/managerindex.h"
#include "aviation/metarmanager.h"
#include "aviation/station.h"
#include "aviation/stationindex.h"
#include "aviation/synopmanager.h"
#include "aviation/tafmanager.h"

namespace aviation {
class Position;
}

namespace aviation::weather {

// All weather the program holds: the four stores, the airports METARs are placed at and the
// synoptic stations SYNOPs are placed at. Loads bundle sections and answers airport queries.
// Holds no lock: the caller serialises loading and querying.
class WeatherManager : public MetarManager, public SynopManager, public GribManager, public TafManager
{
public:
    // The store a bundle section loads into; the numbers are those the sections have always had.
    enum class SectionKind { Metar = 1, Synop = 2, Grib = 3, Taf = 5 };

    WeatherManager();
    ~WeatherManager() override;

    void AddAirport(const Station& airport);
    // A place for METARs of an airport the airports lack (the navigation data chosen may not hold
    // every airport that reports): FindAirport and GetAirport fall back on these; they are no
    // station of their own for the simulators.
    void AddFallbackAirport(const Station& airport);
    int GetFallbackAirportCount() const { return static_cast<int>(m_fallbackAirports.size()); }
    int GetAirportCount() const { return static_cast<int>(m_airports.size()); }
    int GetWeatherStationCount() const { return static_cast<int>(m_weatherStations.size()); }
    std::vector<Station> GetAirports() const { return m_airports; }
    // False, out untouched, for an unknown identifier; the fallback places after the airports.
    bool GetAirport(const std::wstring& identifier, Station& out) const;
    // The airports closer than radiusNm, nearest first; appended to out.
    void GetAirportsInRadius(const aviation::Position& position, int radiusNm, std::vector<Station>& out) const;

    // The synoptic station list, one station a line in fixed columns; appends to the list.
    void DecodeWeatherStations(const std::wstring& text);
    // The reports an upper-air text holds (lines whose position reads), as the upper-air section
    // would load them; 0 for a server's error line, an empty text or one of other lines only.
    static std::size_t UpperAirReportCount(const std::wstring& text);
    // Loads one bundle section into the store of its kind; a number outside the kinds does nothing.
    void Initialize(const std::wstring& text, SectionKind kind, bool dropDuplicates);

    // A bundle can be decoded into a second manager that places its reports where this one does,
    // and then traded in whole: the places are copied, the reports swapped.
    void CopyPlacesFrom(const WeatherManager& other);
    // Trades the METAR, SYNOP and TAF stores and their lists of unplaced reports with other's; the
    // places and the upper air stay.
    void SwapReports(WeatherManager& other);

    // Gives the report the station part of its airport (or fallback place) or synoptic station;
    // false when unknown.
    bool FindAirport(Station& report) const;
    bool FindWeatherStation(Station& report) const;

    const std::vector<std::wstring>& GetMetarStationsFailed() const { return m_metarFailed; }
    const std::vector<std::wstring>& GetSynopStationsFailed() const { return m_synopFailed; }

protected:
    void NotifyProgress(int value, int total, const std::wstring& text) override;
    void NotifyDebugString(const std::wstring& text, int level) override;
    // Asked before each report of a METAR, SYNOP or upper-air section is read: false ends the
    // section there (the program ends), with the reports read so far.
    virtual bool GoesOn() { return true; }

private:
    void LoadMetarSection(const std::wstring& text, bool dropDuplicates);
    void LoadSynopSection(const std::wstring& text);
    void LoadGribSection(const std::wstring& text);
    static bool PlaceAt(const std::vector<Station>& stations, const StationIndex& index, Station& report);

    std::vector<Station> m_airports;
    StationIndex m_airportIndex;
    mutable ManagerIndex m_airportPositions;
    std::vector<Station> m_weatherStations;
    StationIndex m_weatherStationIndex;
    // Beside each synoptic station: the ICAO code of the airport it stands on, or empty.
    std::vector<std::wstring> m_weatherStationCodes;
    std::vector<Station> m_fallbackAirports;
    StationIndex m_fallbackAirportIndex;
    std::vector<std::wstring> m_metarFailed;
    std::vector<std::wstring> m_synopFailed;
};

} // namespace aviation::weather

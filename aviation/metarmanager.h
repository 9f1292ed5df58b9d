#pragma once

#include <string>
#include <vector>

#include "aviation/managerindex.h"
#include "aviation/metar.h"
#include "aviation/stationindex.h"

namespace aviation {
class Position;
}

namespace aviation::weather {

// The METARs of the last bundle, placed at their airports, with the nearest-METAR query.
class MetarManager
{
public:
    MetarManager();
    virtual ~MetarManager();
    MetarManager(const MetarManager&) = delete;
    MetarManager& operator=(const MetarManager&) = delete;

    // Destroys all METARs and empties the index.
    virtual void Clear();
    // Trades the METARs with other's.
    void SwapMetars(MetarManager& other);

    int GetMetarCount() const { return static_cast<int>(m_metars.size()); }
    const std::vector<Metar>& GetMetars() const { return m_metars; }
    // 1-based position of the last stored METAR of the station, 0 when none.
    std::size_t GetMetarIndex(const std::wstring& identifier) const;

    // A decoded copy of the nearest METAR within 3000 NM; false and an empty METAR when none.
    bool GetNearestMetar(const aviation::Position& position, Metar& out) const;
    // Flags the first stored METAR of the station as old; false when there is none.
    bool MarkMetarOutdated(const std::wstring& identifier);

protected:
    virtual void NotifyProgress(int value, int total, const std::wstring& text) = 0;
    virtual void NotifyDebugString(const std::wstring& text, int level) = 0;

    void AddMetar(Metar metar);
    void ReserveMetars(std::size_t count);

    // Decoded in place on first use and kept so (the caller serialises every use of the store), so
    // that a query is a search and a copy.
    mutable std::vector<Metar> m_metars;
    StationIndex m_metarIndex;
    mutable ManagerIndex m_metarPositions;
};

} // namespace aviation::weather

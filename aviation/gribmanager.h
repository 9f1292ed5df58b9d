#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "aviation/grib.h"
#include "aviation/managerindex.h"

namespace aviation {
class Position;
}

namespace aviation::weather {

// The upper-air reports, one per grid point (position code); a newer report of a point
// replaces the older one.
class GribManager
{
public:
    GribManager();
    virtual ~GribManager();
    GribManager(const GribManager&) = delete;
    GribManager& operator=(const GribManager&) = delete;

    int GetGribCount() const { return static_cast<int>(m_gribs.size()); }
    const std::vector<Grib>& GetGribs() const { return m_gribs; }

    // A decoded copy of the nearest report within 250 NM and its status (0 decoded); without
    // one, an empty report and its status 1.
    int GetGrib(const aviation::Position& position, Grib& out) const;
    void AddGrib(const Grib& report);
    // Drops every report: upper air of another time no longer applies.
    void ClearGribs();

protected:
    virtual void NotifyProgress(int value, int total, const std::wstring& text) = 0;
    virtual void NotifyDebugString(const std::wstring& text, int level) = 0;

    // Decoded in place on first use and kept so (the caller serialises every use of the store), so
    // that a query is a search and a copy.
    mutable std::vector<Grib> m_gribs;
    std::unordered_map<std::wstring, std::size_t> m_gribIndex;
    mutable ManagerIndex m_gribPositions;
};

} // namespace aviation::weather

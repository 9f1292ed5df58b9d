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

    // The grid a file of reports covers: its outermost points (degrees, east positive) and the
    // distance between two points along each side. A step of 0 is not known (a single row).
    struct GridArea
    {
        double south = 0.0;
        double north = 0.0;
        double west = 0.0;
        double east = 0.0;
        double latitudeStep = 0.0;
        double longitudeStep = 0.0;
    };

    // A decoded copy of the nearest report within 250 NM and its status (0 decoded); without
    // one, an empty report and its status 1. A place farther outside the grid of the nearest
    // report's file than one grid step has none from that file: the edge's values are not its own.
    // Not const: the first place found outside a grid is said in the log.
    int GetGrib(const aviation::Position& position, Grib& out);
    // area: the grid the report's file covers, from AddGridArea; -1 when not known (the server's
    // reports for a position).
    void AddGrib(const Grib& report, int area = -1);
    // The number to hand to AddGrib for the reports of a file of this grid.
    int AddGridArea(const GridArea& area);
    // Drops every report: upper air of another time no longer applies.
    void ClearGribs();

protected:
    virtual void NotifyProgress(int value, int total, const std::wstring& text) = 0;
    virtual void NotifyDebugString(const std::wstring& text, int level) = 0;

    // Decoded in place on first use and kept so (the caller serialises every use of the store), so
    // that a query is a search and a copy.
    mutable std::vector<Grib> m_gribs;
    // The grid area of each report (index into m_areas, -1 none), in the order of m_gribs.
    std::vector<int> m_gribAreas;
    struct KnownArea
    {
        GridArea grid;
        // A place outside it has been named in the log.
        bool outsideSaid = false;
    };
    std::vector<KnownArea> m_areas;
    std::unordered_map<std::wstring, std::size_t> m_gribIndex;
    mutable ManagerIndex m_gribPositions;
};

} // namespace aviation::weather

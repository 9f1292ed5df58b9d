/*
 * Stores upper-air reports, one per position code. A map from position code to vector slot lets a
 * newer report replace the older one. A parallel vector ties each report to the grid area of its
 * file. A latitude-band index finds the nearest report and is rebuilt lazily after any add or
 * clear marks it invalid. GetGrib uses that index, refuses places too far outside the report's
 * grid, decodes the stored report in place once, and hands out a copy.
 */
#include "aviation/gribmanager.h"

#include <algorithm>
#include <cmath>
#include <cwchar>

#include "aviation/position.h"

namespace aviation::weather {

namespace {

// Passed to Nearest as a strict upper bound, so a report at exactly 250 NM is not found.
constexpr double kGribBoundNm = 250.0;
// Grid points are placed to a tenth of a degree: a place exactly one step out stays in.
constexpr double kPlacing = 0.05;

// How far the place lies outside the area, in degrees of latitude and of longitude (0 inside);
// longitudes are compared the short way round.
void OutsideBy(const GribManager::GridArea& area, double latitude, double longitude, double& north, double& east)
{
    // Zero inside the latitude range; otherwise the distance past the nearer edge. With an area
    // from 50 to 60 and latitude 48, the result is 2.
    north = std::max({0.0, area.south - latitude, latitude - area.north});
    east = 360.0;
    // Tries the longitude shifted by a full turn each way and keeps the smallest overshoot. With
    // an area from 170 to 180 and longitude -175, the shift to 185 gives 5.
    for (const double turn : {-360.0, 0.0, 360.0}) {
        const double at = longitude + turn;
        east = std::min(east, std::max({0.0, area.west - at, at - area.east}));
    }
}

std::wstring Degrees(double value, wchar_t positive, wchar_t negative)
{
    wchar_t text[32] = {};
    // One decimal with a hemisphere letter; for example -12.34 with N/S gives 12.3S.
    std::swprintf(text, sizeof text / sizeof text[0], L"%.1f%lc", std::fabs(value), value < 0.0 ? negative : positive);
    return text;
}

} // namespace

GribManager::GribManager() = default;

GribManager::~GribManager() = default;

int GribManager::GetGrib(const aviation::Position& position, Grib& out)
{
    double distance = 0.0;
    // Nearest first rebuilds the index if an add or clear invalidated it.
    const std::size_t nearest = m_gribPositions.Nearest(m_gribs, position, kGribBoundNm, distance);
    if (nearest == ManagerIndex::npos) {
        out = Grib();
        return out.GetStatus();
    }
    // -1 (no area check) also covers a slot that m_gribAreas does not reach.
    const int area = nearest < m_gribAreas.size() ? m_gribAreas[nearest] : -1;
    if (area >= 0) {
        KnownArea& known = m_areas[static_cast<std::size_t>(area)];
        const GridArea& grid = known.grid;
        // A side of one point takes the other side's step; a grid of one point has none.
        const double latitudeStep = grid.latitudeStep > 0.0 ? grid.latitudeStep : grid.longitudeStep;
        const double longitudeStep = grid.longitudeStep > 0.0 ? grid.longitudeStep : grid.latitudeStep;
        double north = 0.0;
        double east = 0.0;
        OutsideBy(grid, position.GetLatitude(), position.GetLongitude(), north, east);
        // A grid with both steps 0 is never refused. With a step of 0.5, a place 0.55 outside is
        // kept and one 0.56 outside is refused.
        if (latitudeStep > 0.0 && (north > latitudeStep + kPlacing || east > longitudeStep + kPlacing)) {
            // The flag sits on the area, so the message is logged once per area, not once per
            // query.
            if (!known.outsideSaid) {
                known.outsideSaid = true;
                NotifyDebugString(L"(WeatherManager) - " + Degrees(position.GetLatitude(), L'N', L'S') + L" " +
                                      Degrees(position.GetLongitude(), L'E', L'W') +
                                      L" lies more than one grid step outside the upper-air grid of " +
                                      Degrees(grid.south, L'N', L'S') + L".." + Degrees(grid.north, L'N', L'S') + L" " +
                                      Degrees(grid.west, L'E', L'W') + L".." + Degrees(grid.east, L'E', L'W') +
                                      L": no upper air there from that file (said once for the file)",
                                  2);
            }
            out = Grib();
            return out.GetStatus();
        }
    }
    // Decodes the stored report itself, so later queries only copy it.
    Grib& stored = m_gribs[nearest];
    if (!stored.IsDecoded()) {
        stored.Decode();
    }
    out = stored;
    return out.GetStatus();
}

void GribManager::AddGrib(const Grib& report, int area)
{
    const auto it = m_gribIndex.find(report.GetPositionCode());
    // A known position code overwrites its slot and area in place, leaving the indices of the
    // other reports unchanged.
    if (it != m_gribIndex.end() && it->second < m_gribs.size()) {
        m_gribs[it->second] = report;
        m_gribAreas[it->second] = area;
    } else {
        m_gribs.push_back(report);
        m_gribAreas.push_back(area);
        m_gribIndex[report.GetPositionCode()] = m_gribs.size() - 1;
    }
    // Any add changes the positions, so the next query rebuilds the band index.
    m_gribPositions.Invalidate();
}

int GribManager::AddGridArea(const GridArea& area)
{
    // The same file fetched again covers the same grid: one area, said outside once.
    for (std::size_t i = 0; i < m_areas.size(); ++i) {
        const GridArea& known = m_areas[i].grid;
        // Exact comparison of every bound and step; the same grid read again yields the same
        // doubles.
        if (known.south == area.south && known.north == area.north && known.west == area.west &&
            known.east == area.east && known.latitudeStep == area.latitudeStep &&
            known.longitudeStep == area.longitudeStep) {
            return static_cast<int>(i);
        }
    }
    m_areas.push_back(KnownArea{area, false});
    return static_cast<int>(m_areas.size() - 1);
}

void GribManager::ClearGribs()
{
    m_gribs.clear();
    m_gribAreas.clear();
    // Area numbers handed out earlier no longer name an area after this; new ones must come from
    // AddGridArea.
    m_areas.clear();
    m_gribIndex.clear();
    m_gribPositions.Invalidate();
}

} // namespace aviation::weather

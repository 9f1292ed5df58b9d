#include "aviation/gribmanager.h"

#include "aviation/position.h"

namespace aviation::weather {

namespace {
constexpr double kGribBoundNm = 250.0;
}

GribManager::GribManager() = default;

GribManager::~GribManager() = default;

int GribManager::GetGrib(const aviation::Position& position, Grib& out) const
{
    double distance = 0.0;
    const std::size_t nearest = m_gribPositions.Nearest(m_gribs, position, kGribBoundNm, distance);
    if (nearest == ManagerIndex::npos) {
        out = Grib();
        return out.GetStatus();
    }
    Grib& stored = m_gribs[nearest];
    if (!stored.IsDecoded()) {
        stored.Decode();
    }
    out = stored;
    return out.GetStatus();
}

void GribManager::AddGrib(const Grib& report)
{
    const auto it = m_gribIndex.find(report.GetPositionCode());
    if (it != m_gribIndex.end() && it->second < m_gribs.size()) {
        m_gribs[it->second] = report;
    } else {
        m_gribs.push_back(report);
        m_gribIndex[report.GetPositionCode()] = m_gribs.size() - 1;
    }
    m_gribPositions.Invalidate();
}

void GribManager::ClearGribs()
{
    m_gribs.clear();
    m_gribIndex.clear();
    m_gribPositions.Invalidate();
}

} // namespace aviation::weather

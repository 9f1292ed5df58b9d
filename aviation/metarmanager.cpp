/*
 * Keeps the METARs in a vector. m_metarIndex maps a station to its 1-based place in that vector,
 * and m_metarPositions answers the nearest query against the same vector. Every call that adds,
 * clears or swaps the METARs invalidates m_metarPositions, because it describes the vector it was
 * built on. A nearest query decodes the chosen METAR in place through the mutable vector and hands
 * out a copy.
 */
#include "aviation/metarmanager.h"

#include "aviation/position.h"

#include <utility>

namespace aviation::weather {

namespace {
// The search bound, in nautical miles, passed to Nearest.
constexpr double kMetarBoundNm = 3000.0;
}

MetarManager::MetarManager() = default;

MetarManager::~MetarManager() = default;

void MetarManager::Clear()
{
    m_metars.clear();
    m_metarIndex.Clear();
    m_metarPositions.Invalidate();
}

void MetarManager::SwapMetars(MetarManager& other)
{
    m_metars.swap(other.m_metars);
    m_metarIndex.Swap(other.m_metarIndex);
    // Each manager now holds the other's vector, so both position indexes are invalidated.
    m_metarPositions.Invalidate();
    other.m_metarPositions.Invalidate();
}

std::size_t MetarManager::GetMetarIndex(const std::wstring& identifier) const
{
    return m_metarIndex.Find(identifier);
}

void MetarManager::AddMetar(Metar metar)
{
    m_metars.push_back(std::move(metar));
    // The vector's size after push_back is the new METAR's 1-based place. Adding a station again
    // overwrites its entry, so the index names the last one stored.
    m_metarIndex.Set(m_metars.back().GetICAO(), m_metars.size());
    m_metarPositions.Invalidate();
}

void MetarManager::ReserveMetars(std::size_t count)
{
    m_metars.reserve(count);
    m_metarIndex.Reserve(count);
}

bool MetarManager::GetNearestMetar(const aviation::Position& position, Metar& out) const
{
    double distance = 0.0;
    const std::size_t nearest = m_metarPositions.Nearest(m_metars, position, kMetarBoundNm, distance);
    if (nearest == ManagerIndex::npos) {
        out = Metar();
        return false;
    }
    // The METAR is decoded once and kept decoded in the vector, so later queries only copy it.
    Metar& stored = m_metars[nearest];
    if (!stored.IsDecoded()) {
        stored.Decode();
    }
    out = stored;
    return true;
}

bool MetarManager::MarkMetarOutdated(const std::wstring& identifier)
{
    const std::wstring key = StationKey(identifier);
    // A linear scan over the vector that stops at the first match, unlike the index, which keeps
    // the last.
    for (Metar& metar : m_metars) {
        if (StationKey(metar.GetICAO()) == key) {
            // An age of one second over a limit of zero sets the flag.
            metar.IsOutdated(metar.GetObservationTime() + 1, 0);
            return true;
        }
    }
    return false;
}

} // namespace aviation::weather

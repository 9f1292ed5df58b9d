/*
 * Keeps the stored SYNOPs with a position index over them, answers nearest-report queries and
 * purges old or unusable reports. Every change to the list (add, clear, swap, purge) marks the
 * index stale. A query decodes the report it finds in place before copying it out, which is why
 * the list and the index are mutable. PurgeOutdated decodes each report, keeps only those that are
 * current and carry cloud and visibility data, and reports progress through the derived class
 * every hundred reports.
 */
#include "aviation/synopmanager.h"

#include <cstdio>
#include <utility>

#include "aviation/clock.h"
#include "aviation/position.h"

namespace aviation::weather {

namespace {
// Search bound of GetNearestSynop in nautical miles; a report farther away counts as none.
constexpr double kSynopBoundNm = 1000.0;
// Observation times below this were never set.
constexpr std::int64_t kTimeNotSet = 1500000;
} // namespace

SynopManager::SynopManager() = default;

SynopManager::~SynopManager() = default;

void SynopManager::Clear()
{
    m_synops.clear();
    m_synopPositions.Invalidate();
}

void SynopManager::SwapSynops(SynopManager& other)
{
    m_synops.swap(other.m_synops);
    m_synopPositions.Invalidate();
    // Both lists changed hands, so both indexes are stale.
    other.m_synopPositions.Invalidate();
}

void SynopManager::AddSynop(Synop synop)
{
    m_synops.push_back(std::move(synop));
    m_synopPositions.Invalidate();
}

bool SynopManager::GetNearestSynop(const aviation::Position& position, Synop& out) const
{
    double distance = 0.0;
    const std::size_t nearest = m_synopPositions.Nearest(m_synops, position, kSynopBoundNm, distance);
    if (nearest == ManagerIndex::npos) {
        out = Synop();
        return false;
    }
    // The stored element is decoded, not the copy, so the decode is kept for later queries.
    Synop& stored = m_synops[nearest];
    if (!stored.IsDecoded()) {
        stored.Decode();
    }
    out = stored;
    return true;
}

int SynopManager::PurgeOutdated(int maxAgeSeconds)
{
    const std::int64_t now = aviation::UtcNow();
    const int total = GetSynopCount();
    int deleted = 0;
    // Survivors are moved into a new list: erasing one by one would copy the rest each time.
    std::vector<Synop> kept;
    kept.reserve(m_synops.size());
    int i = 0;
    for (Synop& synop : m_synops) {
        ++i;
        // A report whose time was never set is decoded first, so IsOutdated compares its real
        // observation time and not a near-zero one.
        if (synop.GetObservationTime() < kTimeNotSet) {
            synop.Decode();
        }
        if (!synop.IsDecoded()) {
            synop.Decode();
        }
        const bool outdated = synop.IsOutdated(now, maxAgeSeconds);
        if (outdated || !synop.IsCloudsKnown() || !synop.IsVisibilityKnown()) {
            ++deleted;
        } else {
            kept.push_back(std::move(synop));
        }
        if (i % 100 == 0) {
            wchar_t text[128];
            std::swprintf(text, sizeof(text) / sizeof(text[0]),
                          L"check of additional weather data %i from %i, deleted: %i", i, total, deleted);
            NotifyProgress(i, total, text);
        }
    }
    m_synops = std::move(kept);
    m_synopPositions.Invalidate();
    return deleted;
}

} // namespace aviation::weather

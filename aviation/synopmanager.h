#pragma once

#include <string>
#include <vector>

#include "aviation/managerindex.h"
#include "aviation/synop.h"

namespace aviation {
class Position;
}

namespace aviation::weather {

// The SYNOPs of the last bundle, placed at their stations (ships at their own position), with
// the nearest-SYNOP query and the purge of old or unusable reports.
class SynopManager
{
public:
    SynopManager();
    virtual ~SynopManager();
    SynopManager(const SynopManager&) = delete;
    SynopManager& operator=(const SynopManager&) = delete;

    virtual void Clear();
    // Trades the SYNOPs with other's.
    void SwapSynops(SynopManager& other);

    int GetSynopCount() const { return static_cast<int>(m_synops.size()); }
    const std::vector<Synop>& GetSynops() const { return m_synops; }

    // A decoded copy of the nearest SYNOP within 1000 NM; false and an empty SYNOP when none.
    bool GetNearestSynop(const aviation::Position& position, Synop& out) const;
    // Decodes the stored SYNOPs and deletes those older than maxAgeSeconds or without cloud or
    // visibility information; returns how many were deleted.
    int PurgeOutdated(int maxAgeSeconds);

protected:
    virtual void NotifyProgress(int value, int total, const std::wstring& text) = 0;
    virtual void NotifyDebugString(const std::wstring& text, int level) = 0;

    void AddSynop(Synop synop);

    // Decoded in place on first use and kept so (the caller serialises every use of the store), so
    // that a query is a search and a copy.
    mutable std::vector<Synop> m_synops;
    mutable ManagerIndex m_synopPositions;
};

} // namespace aviation::weather

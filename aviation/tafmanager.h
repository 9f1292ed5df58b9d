#pragma once

#include <string>
#include <vector>

#include "aviation/stationindex.h"

namespace aviation::weather {

// The TAF texts of the last bundle by station.
class TafManager
{
public:
    TafManager();
    virtual ~TafManager();
    TafManager(const TafManager&) = delete;
    TafManager& operator=(const TafManager&) = delete;

    int GetTafCount() const { return static_cast<int>(m_tafs.size()); }
    // Trades the TAFs with other's.
    void SwapTafs(TafManager& other);
    // The stored text (without the word TAF); empty when the station has none.
    std::wstring GetTaf(const std::wstring& identifier) const;

protected:
    virtual void NotifyProgress(int value, int total, const std::wstring& text) = 0;
    virtual void NotifyDebugString(const std::wstring& text, int level) = 0;

    void ClearTafs();
    // Cuts a TAF section into blocks and stores each under its station.
    void LoadTafSection(const std::wstring& text);

    std::vector<std::wstring> m_tafs;
    StationIndex m_tafIndex;
};

} // namespace aviation::weather

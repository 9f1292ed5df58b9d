#pragma once

#include <string>

namespace aviation::weather {

// One cloud layer as every decoder produces it. Type: 0 plain, 1 cirrus, 10 cumulonimbus,
// 11 towering cumulus. Heights in feet; a top of -1 is unknown.
class CloudLayer
{
public:
    CloudLayer(int base, unsigned char coverage, unsigned char type, int baseAboveSeaLevel);

    int GetBase() const { return m_base; }
    void SetBase(int base) { m_base = base; }
    int GetTop() const { return m_top; }
    void SetTop(int top) { m_top = top; }
    unsigned char GetType() const { return m_type; }
    void SetType(unsigned char type) { m_type = type; }
    unsigned char GetCoverage() const { return m_coverage; }
    // Refuses more than 8 oktas.
    bool SetCoverage(unsigned int oktas);
    int GetBaseAboveSeaLevel() const { return m_baseAboveSeaLevel; }
    void SetBaseAboveSeaLevel(int feet) { m_baseAboveSeaLevel = feet; }

    // The layer as a METAR cloud group, e.g. SCT025 or BKN012CB.
    std::wstring ToMetarGroup() const;

private:
    unsigned char m_type;
    unsigned char m_coverage;
    int m_base;
    int m_top;
    int m_baseAboveSeaLevel;
};

} // namespace aviation::weather

/*
 * Builds a cloud layer and writes it as a METAR group. Coverage in oktas picks the prefix, the
 * base goes in hundreds of feet, and the type adds a suffix.
 */
#include "aviation/cloudlayer.h"

#include <cwchar>

namespace aviation::weather {

CloudLayer::CloudLayer(int base, unsigned char coverage, unsigned char type, int baseAboveSeaLevel)
    : m_type(type), m_coverage(coverage), m_base(base), m_top(-1), m_baseAboveSeaLevel(baseAboveSeaLevel)
{
}

bool CloudLayer::SetCoverage(unsigned int oktas)
{
    // A refused value leaves the old coverage in place.
    if (oktas > 8) {
        return false;
    }
    m_coverage = static_cast<unsigned char>(oktas);
    return true;
}

std::wstring CloudLayer::ToMetarGroup() const
{
    const wchar_t* cover = L"";
    switch (m_coverage) {
    case 1:
    case 2:
        cover = L"FEW";
        break;
    case 3:
    case 4:
        cover = L"SCT";
        break;
    case 5:
    case 6:
    case 7:
        cover = L"BKN";
        break;
    case 8:
        cover = L"OVC";
        break;
    // Coverage 0 gives no prefix. So does a value above 8, which only the constructor can set,
    // since it does not check coverage. A base of 2500 then writes just "025".
    default:
        break;
    }
    wchar_t group[32] = {};
    // Coverage 5, base 1250 and type 10 give "BKN" then 1250/100 = 12 padded to "012", then "CB":
    // "BKN012CB". The division truncates, so 1299 ft also writes 012.
    std::swprintf(group, sizeof group / sizeof group[0], L"%ls%03i", cover, m_base / 100);
    std::wstring text(group);
    switch (m_type) {
    case 1:
        text += L"CI";
        break;
    case 10:
        text += L"CB";
        break;
    case 11:
        text += L"TCU";
        break;
    default:
        break;
    }
    return text;
}

} // namespace aviation::weather

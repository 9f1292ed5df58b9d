/*
 * Turns a METAR's cloud groups into the layers sent to simulators and into the log's wording about
 * them. Of the groups of unknown base, only a convective one is carried. Its strongest type, CB
 * over TCU, either marks a layer based under 30000 ft or, when no layer has a base, becomes a
 * layer of its own at a base drawn from the temperature spread. LayersToSend and UnknownBases
 * reach that choice through the same helpers, so the log matches what was sent.
 */
#include "weather/reportedclouds.h"

#include <algorithm>
#include <cmath>

#include "aviation/metar.h"
#include "weather/notreported.h"

using aviation::weather::CloudLayer;

namespace reportedclouds {

namespace {

constexpr unsigned char kTypeCb = 10;
constexpr unsigned char kTypeTcu = 11;
constexpr int kStormBaseBelow = 30000;
constexpr int kFeetPerDegreeOfSpread = 400;
constexpr int kLowestConvectiveBase = 1000;
constexpr unsigned char kFewOktas = 2;

bool HasType(const std::vector<CloudLayer>& clouds, unsigned char type)
{
    for (const CloudLayer& layer : clouds) {
        if (layer.GetType() == type) {
            return true;
        }
    }
    return false;
}

// The strongest convective type among the groups of unknown base: CB, else TCU, else 0.
unsigned char UnknownConvection(const aviation::weather::Metar& report)
{
    // A CB returns at once, but a TCU is only remembered, since a later CB in the list still
    // outranks it.
    unsigned char type = 0;
    for (const CloudLayer& layer : report.GetCloudsOfUnknownBase()) {
        if (layer.GetType() == kTypeCb) {
            return kTypeCb;
        }
        if (layer.GetType() == kTypeTcu) {
            type = kTypeTcu;
        }
    }
    return type;
}

// The layer the unknown-base type goes to, or -1 when it has nowhere to go (or a layer has it).
int MarkedLayer(const std::vector<CloudLayer>& clouds, unsigned char type)
{
    // No convective group, a layer already of that type, or a TCU where a layer is already CB: in
    // each case nothing is marked.
    if (type == 0 || HasType(clouds, type) || (type == kTypeTcu && HasType(clouds, kTypeCb))) {
        return -1;
    }
    return ThunderstormLayer(clouds);
}

// The group of unknown base the type comes from (the first of it), for its cover.
const CloudLayer* ConvectiveGroup(const std::vector<CloudLayer>& unknown, unsigned char type)
{
    for (const CloudLayer& layer : unknown) {
        // The type check keeps 0 from matching every group that has no type.
        if (type != 0 && layer.GetType() == type) {
            return &layer;
        }
    }
    return nullptr;
}

// The METAR word of a cover in oktas; empty for none.
std::wstring CoverWord(const CloudLayer& layer)
{
    static const wchar_t* const kWords[] = {L"", L"FEW", L"FEW", L"SCT", L"SCT", L"BKN", L"BKN", L"BKN", L"OVC"};
    return layer.GetCoverage() <= 8 ? kWords[layer.GetCoverage()] : L"";
}

std::wstring CoverText(const CloudLayer& layer)
{
    std::wstring text = CoverWord(layer);
    const std::wstring type = layer.GetType() == kTypeCb ? L"CB" : layer.GetType() == kTypeTcu ? L"TCU" : L"";
    // Cover and type are joined by a space, and either stands alone when the other is empty: 6
    // oktas TCU gives "BKN TCU".
    return text.empty() ? type : type.empty() ? text : text + L" " + type;
}

} // namespace

int ThunderstormLayer(const std::vector<CloudLayer>& clouds)
{
    for (std::size_t i = 0; i < clouds.size(); ++i) {
        if (clouds[i].GetBase() < kStormBaseBelow) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int ConvectiveBase(const aviation::weather::Metar& report)
{
    // A dew point above the temperature clamps the spread to 0. Example: 15 C and 9.5 C give 5.5,
    // truncated to 5, so 2000 ft; 20 C and 19 C give 400 ft, raised to 1000.
    const double spread = std::max(0.0, NotReported::Temperature(report) - NotReported::DewPoint(report));
    return std::max(kLowestConvectiveBase, static_cast<int>(std::trunc(spread)) * kFeetPerDegreeOfSpread);
}

std::vector<CloudLayer> LayersToSend(const aviation::weather::Metar& report)
{
    std::vector<CloudLayer> clouds = report.GetClouds();
    const unsigned char type = UnknownConvection(report);
    if (clouds.empty() && type != 0) {
        // The storm cloud is all the report says of its sky: it is sent, not dropped for want of a base.
        const std::vector<CloudLayer> unknown = report.GetCloudsOfUnknownBase();
        const CloudLayer* group = ConvectiveGroup(unknown, type);
        // A group with cover 0, or no group found, goes as FEW (2 oktas).
        const unsigned char cover = group && group->GetCoverage() != 0 ? group->GetCoverage() : kFewOktas;
        const int base = ConvectiveBase(report);
        clouds.emplace_back(base, cover, type, base + report.GetElevation());
        return clouds;
    }
    const int marked = MarkedLayer(clouds, type);
    if (marked >= 0) {
        clouds[static_cast<std::size_t>(marked)].SetType(type);
    }
    return clouds;
}

std::vector<std::wstring> GroupsWithoutBase(const aviation::weather::Metar& report)
{
    std::vector<std::wstring> groups;
    // With any based layer, LayersToSend's layers go and no raw groups are needed.
    if (!report.GetClouds().empty()) {
        return groups;
    }
    for (const CloudLayer& layer : report.GetCloudsOfUnknownBase()) {
        const std::wstring cover = CoverWord(layer);
        // A missing cover is written as ///, so a CB group with none becomes //////CB.
        std::wstring group = (cover.empty() ? L"///" : cover) + L"///";
        if (layer.GetType() == kTypeCb) {
            group += L"CB";
        } else if (layer.GetType() == kTypeTcu) {
            group += L"TCU";
        }
        groups.push_back(group);
    }
    return groups;
}

std::wstring UnknownBases(const aviation::weather::Metar& report)
{
    const std::vector<CloudLayer> unknown = report.GetCloudsOfUnknownBase();
    if (unknown.empty()) {
        return std::wstring();
    }
    const std::vector<CloudLayer> clouds = report.GetClouds();
    const unsigned char type = UnknownConvection(report);
    const int marked = MarkedLayer(clouds, type);
    // This is set only when no layer has a base, matching the layer LayersToSend makes from this
    // same group.
    const CloudLayer* alone = clouds.empty() ? ConvectiveGroup(unknown, type) : nullptr;
    std::wstring text;
    for (const CloudLayer& layer : unknown) {
        if (!text.empty()) {
            text += L", ";
        }
        // Only a group of the strongest convective type is carried; a TCU beside a CB group is
        // not, and ends as left out.
        const bool carried = layer.GetType() == type && type != 0;
        if (&layer == alone) {
            text += CoverText(layer) + L" sent as a layer at " + std::to_wstring(ConvectiveBase(report)) +
                    L" ft, 400 ft per degree of spread" + (layer.GetCoverage() == 0 ? L", FEW" : L"");
        } else if (carried && marked >= 0) {
            // Example: a CB group with layers based at 2000 and 5000 ft, none of them CB, reads
            // "CB set on the layer at 2000 ft".
            text += CoverText(layer) + L" set on the layer at " +
                    std::to_wstring(clouds[static_cast<std::size_t>(marked)].GetBase()) + L" ft";
        } else if (carried && HasType(clouds, type)) {
            text += CoverText(layer) + L" already on a layer";
        } else {
            // This also covers a second group of the chosen type when no layer has a base, since
            // only the first one became a layer.
            text += CoverText(layer) + L" left out";
        }
    }
    return text;
}

} // namespace reportedclouds

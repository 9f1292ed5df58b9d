#include "weather/reportedclouds.h"

#include "aviation/metar.h"

using aviation::weather::CloudLayer;

namespace reportedclouds {

namespace {

constexpr unsigned char kTypeCb = 10;
constexpr unsigned char kTypeTcu = 11;
constexpr int kStormBaseBelow = 30000;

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
    if (type == 0 || HasType(clouds, type) || (type == kTypeTcu && HasType(clouds, kTypeCb))) {
        return -1;
    }
    return ThunderstormLayer(clouds);
}

std::wstring CoverText(const CloudLayer& layer)
{
    static const wchar_t* const kWords[] = {L"", L"FEW", L"FEW", L"SCT", L"SCT", L"BKN", L"BKN", L"BKN", L"OVC"};
    std::wstring text = layer.GetCoverage() <= 8 ? kWords[layer.GetCoverage()] : L"";
    const std::wstring type = layer.GetType() == kTypeCb ? L"CB" : layer.GetType() == kTypeTcu ? L"TCU" : L"";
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

std::vector<CloudLayer> LayersToSend(const aviation::weather::Metar& report)
{
    std::vector<CloudLayer> clouds = report.GetClouds();
    const unsigned char type = UnknownConvection(report);
    const int marked = MarkedLayer(clouds, type);
    if (marked >= 0) {
        clouds[static_cast<std::size_t>(marked)].SetType(type);
    }
    return clouds;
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
    std::wstring text;
    for (const CloudLayer& layer : unknown) {
        if (!text.empty()) {
            text += L", ";
        }
        const bool carried = layer.GetType() == type && type != 0;
        if (carried && marked >= 0) {
            text += CoverText(layer) + L" set on the layer at " +
                    std::to_wstring(clouds[static_cast<std::size_t>(marked)].GetBase()) + L" ft";
        } else if (carried && HasType(clouds, type)) {
            text += CoverText(layer) + L" already on a layer";
        } else {
            text += CoverText(layer) + L" left out";
        }
    }
    return text;
}

} // namespace reportedclouds

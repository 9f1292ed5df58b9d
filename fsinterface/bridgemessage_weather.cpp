// Weather texts of the bridge: the new-weather record and its visibility layers.
#include "fsinterface/bridgemessage.h"

#include <algorithm>

#include "fsinterface/newweather.h"
#include "fsinterface/payloadtext.h"

using payloadtext::Int;

namespace {

// Layers a counter lists: none when negative, never more than the record holds.
int Listed(std::int32_t counter, int capacity)
{
    // With a capacity of 4, for example, a counter of -2 lists no layers, 3 lists three and 9
    // lists four.
    return std::clamp<std::int32_t>(counter, 0, capacity);
}

// A counter above the record's capacity is sent as the number of layers that follow, so the
// bridge never reads past its own arrays.
std::int32_t SentCounter(std::int32_t counter, int capacity)
{
    // Only the upper bound applies: a counter of -2 goes out as "-2", while Listed writes no
    // layers after it.
    return std::min<std::int32_t>(counter, capacity);
}

std::string TempLayerText(const NewWeatherTempLayer& layer)
{
    return "Alt=" + Int(layer.Alt) + ":Day=" + Int(layer.Day) + ":DayNightVar=" + Int(layer.DayNightVar) +
           ":Dew=" + Int(layer.Dew);
}

std::string WindLayerText(const NewWeatherWindLayer& layer)
{
    return "UpperAlt=" + Int(layer.UpperAlt) + ":Speed=" + Int(layer.Speed) + ":Gust=" + Int(layer.Gust) +
           ":Dir=" + Int(layer.Dir) + ":Turbulence=" + Int(layer.Turbulence) + ":Shear=" + Int(layer.Shear) +
           ":Variance=" + Int(layer.Variance) + ":SpeedFract=" + Int(layer.SpeedFract) +
           ":CapAbove=" + Int(layer.CapAbove);
}

std::string CloudLayerText(const NewWeatherCloudLayer& layer)
{
    return "UpperAlt=" + Int(layer.UpperAlt) + ":LowerAlt=" + Int(layer.LowerAlt) + ":Dev=" + Int(layer.Dev) +
           ":Cover=" + Int(layer.Cover) + ":Type=" + Int(layer.Type) + ":Turbulence=" + Int(layer.Turbulence) +
           ":Icing=" + Int(layer.Icing) + ":PrecipBase=" + Int(layer.PrecipBase) +
           ":PrecipType=" + Int(layer.PrecipType) + ":PrecipRate=" + Int(layer.PrecipRate) +
           ":TopShape=" + Int(layer.TopShape);
}

} // namespace

BridgeMessage::BridgeMessage(std::uint8_t command, const NewWeather& weather)
    : m_command(command), m_msgId(7), m_data(FromNewWeather(weather))
{
    m_length = static_cast<std::int64_t>(m_data.size());
}

std::string BridgeMessage::FromVisLayer(const NewWeatherVisLayer& layer)
{
    return "UpperAlt=" + Int(layer.UpperAlt) + ":LowerAlt=" + Int(layer.LowerAlt) + ":Range=" + Int(layer.Range);
}

std::string BridgeMessage::FromNewWeather(const NewWeather& weather)
{
    // Copies up to the first NUL, or the whole array when there is none, so an unterminated code
    // is not read past its end.
    const std::string icao(weather.Icao, std::find(weather.Icao, weather.Icao + sizeof weather.Icao, '\0'));
    // Each fixed field is "key=value" followed by ':', so the text can be extended directly with
    // the next key.
    std::string text = "Command=" + Int(weather.Command) + ":Flag=" + Int(weather.Flag) +
                       ":Signature=" + Int(static_cast<std::int32_t>(weather.Signature)) +
                       ":Icao=" + payloadtext::CleanText(icao) + ":Dynamic=" + Int(weather.Dynamic) +
                       ":Seconds=" + Int(weather.Seconds) + ":Lat=" + payloadtext::Fixed(weather.Lat, 6) +
                       ":Lon=" + payloadtext::Fixed(weather.Lon, 6) + ":Elev=" + Int(weather.Elev) +
                       ":Timestamp=" + Int(static_cast<std::int32_t>(weather.Timestamp)) + ":";
    text += "Press=" + Int(weather.Press) + ":Drift=" + Int(weather.Drift) + ":";
    // The surface visibility uses the same three-key text as each upper visibility layer.
    text += FromVisLayer(weather.Vis) + ":";
    // All four counters come before any layer list, in the order temperature, wind, cloud, upper
    // visibility.
    text += "nTempCtr=" + Int(SentCounter(weather.nTempCtr, NewWeather::kTempLayers)) + ":";
    text += "nWindCtr=" + Int(SentCounter(weather.nWindCtr, NewWeather::kWindLayers)) + ":";
    text += "nCloudCtr=" + Int(SentCounter(weather.nCloudCtr, NewWeather::kCloudLayers)) + ":";
    text += "nUpperVisCtr=" + Int(SentCounter(weather.nUpperVisCtr, NewWeather::kUpperVisLayers)) + ":";

    // Layers use ':' inside them just as the record does, so the braces mark where a list starts
    // and ends. Every layer, the last one included, ends with '|'. For example, two temperature
    // layers give "TempLayer{Alt=..:Dew=..|Alt=..:Dew=..|}".
    text += "TempLayer{";
    for (int i = 0; i < Listed(weather.nTempCtr, NewWeather::kTempLayers); ++i) {
        text += TempLayerText(weather.TempLayer[i]) + "|";
    }
    text += "}:WindLayer{";
    for (int i = 0; i < Listed(weather.nWindCtr, NewWeather::kWindLayers); ++i) {
        text += WindLayerText(weather.WindLayer[i]) + "|";
    }
    // The upper visibility list is written before the cloud list, unlike the order of the
    // counters.
    text += "}:VisLayer{";
    for (int i = 0; i < Listed(weather.nUpperVisCtr, NewWeather::kUpperVisLayers); ++i) {
        text += FromVisLayer(weather.VisLayer[i]) + "|";
    }
    text += "}:CloudLayer{";
    for (int i = 0; i < Listed(weather.nCloudCtr, NewWeather::kCloudLayers); ++i) {
        text += CloudLayerText(weather.CloudLayer[i]) + "|";
    }
    // Closes the cloud list; the record ends here without a trailing ':'.
    text += "}";
    return text;
}

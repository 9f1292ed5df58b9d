// X-Plane weather and wind-layer texts of the bridge.
#include "fsinterface/bridgemessage.h"

#include <vector>

#include "fsinterface/payloadtext.h"
#include "services/xplaneweather.h"
#include "services/xplanewindlayer.h"

using payloadtext::Fixed;

namespace {

// Everything before the cloud layers; both X-Plane texts share it.
std::string WeatherValues(const XPlaneWeather& weather)
{
    // Each value has its own number of decimals, and the keys are written exactly as spelled here,
    // including "ThunderstromPercent" and "WaveLenght". The text ends with the last value and no
    // separator.
    return "Press=" + Fixed(weather.Press, 2) + ":Vis=" + Fixed(weather.Vis, 1) + ":Temp=" + Fixed(weather.Temp, 1) +
           ":Dew=" + Fixed(weather.Dew, 1) + ":RainPercent=" + Fixed(weather.RainPercent, 1) +
           ":ThunderstromPercent=" + Fixed(weather.ThunderstromPercent, 6) +
           ":WindTurbulencePercent=" + Fixed(weather.WindTurbulencePercent, 6) +
           ":RateChangePercent=" + Fixed(weather.RateChangePercent, 1) + ":WaveDir=" + Fixed(weather.WaveDir, 0) +
           ":WaveHeight=" + Fixed(weather.WaveHeight, 1) + ":WaveSpeed=" + Fixed(weather.WaveSpeed, 1) +
           ":WaveLenght=" + Fixed(weather.WaveLenght, 1) + ":TempTropo=" + Fixed(weather.TempTropo, 1) +
           ":TropoAltMeter=" + Fixed(weather.TropoAltMeter, 1);
}

std::string CloudLayers(const XPlaneWeather& weather)
{
    std::string text = "Cloudlayer{";
    // Writes one entry per element of Cloudlayer, each ending with '|'.
    for (const auto& layer : weather.Cloudlayer) {
        text += "Type=" + payloadtext::Int(layer.Type) + ":Coverage=" + Fixed(layer.Coverage, 2) +
                ":Base=" + Fixed(layer.Base, 0) + ":Top=" + Fixed(layer.Top, 0) + "|";
    }
    // The closing brace is followed by ':', so a wind list can be appended straight after it.
    return text + "}:";
}

} // namespace

BridgeMessage::BridgeMessage(std::uint8_t command, std::uint8_t msgId, const XPlaneWeather& weather)
    : m_command(command), m_msgId(msgId),
      m_data(msgId == 28 ? FromXPlaneWeather12(weather) : FromXPlaneWeather(weather))
{
    m_length = static_cast<std::int64_t>(m_data.size());
}

BridgeMessage::BridgeMessage(std::uint8_t command, std::uint8_t msgId, const std::vector<XPlaneWindLayer>& layers)
    : m_command(command), m_msgId(msgId), m_data(FromWindLayers(layers))
{
    m_length = static_cast<std::int64_t>(m_data.size());
}

std::string BridgeMessage::FromXPlaneWeather(const XPlaneWeather& weather)
{
    return WeatherValues(weather) + CloudLayers(weather) + FromWindLayers(weather.WindLayer);
}

std::string BridgeMessage::FromXPlaneWeather12(const XPlaneWeather& weather)
{
    // WX passes through CleanText and sits between ':' separators, ahead of the cloud list.
    return WeatherValues(weather) + ":WX=" + payloadtext::CleanText(weather.WX) + ":" + CloudLayers(weather) +
           FromWindLayersCompact(weather.WindLayer);
}

std::string BridgeMessage::FromWindLayers(const std::vector<XPlaneWindLayer>& layers)
{
    std::string text = "WindLayer{";
    for (const XPlaneWindLayer& layer : layers) {
        // Six "key=value" pairs per layer, each layer ending with '|'. An empty vector gives
        // "WindLayer{}".
        text += "Alt=" + Fixed(layer.Alt, 0) + ":Dir=" + Fixed(layer.Dir, 1) + ":Speed=" + Fixed(layer.Speed, 0) +
                ":Turbulence=" + Fixed(layer.Turbulence, 1) + ":ShearDir=" + Fixed(layer.ShearDir, 1) +
                ":ShearSpeed=" + Fixed(layer.ShearSpeed, 1) + "|";
    }
    return text + "}";
}

std::string BridgeMessage::FromWindLayersCompact(const std::vector<XPlaneWindLayer>& layers)
{
    std::string text = "WindLayer{";
    for (const XPlaneWindLayer& layer : layers) {
        // Without keys the reader depends on position: eight values per layer in this order,
        // adding temperature deviation and dew point to the keyed six.
        text += Fixed(layer.Alt, 0) + ":" + Fixed(layer.Dir, 1) + ":" + Fixed(layer.Speed, 0) + ":" +
                Fixed(layer.Turbulence, 1) + ":" + Fixed(layer.ShearDir, 1) + ":" + Fixed(layer.ShearSpeed, 1) + ":" +
                Fixed(layer.TempDeviation, 1) + ":" + Fixed(layer.DewPoint, 1) + "|";
    }
    return text + "}";
}

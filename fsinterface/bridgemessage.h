#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct NewWeather;
struct NewWeatherVisLayer;
struct XPlaneWeather;
struct XPlaneWindLayer;

namespace aviation::weather {
class Wind;
}

namespace aviation::structs {
class AircraftFuel;
class AircraftPayload;
struct RadioFrequencys;
} // namespace aviation::structs

// One unit exchanged with the bridge server over TCP or UDP: command, message id, announced
// length and data, framed as "@CCCC;IIII;LLLLLLLL;" followed by the data bytes.
class BridgeMessage
{
public:
    // The 8-digit length field cannot announce more.
    static constexpr std::int64_t kMaxDataLength = 99999999;

    BridgeMessage() = default;
    // The text without its NUL; a null text gives empty data.
    BridgeMessage(std::uint8_t command, std::uint8_t msgId, const char* text);
    // Exactly count bytes, NUL bytes included; a null pointer or a negative count gives empty data.
    BridgeMessage(std::uint8_t command, std::uint8_t msgId, const char* bytes, std::int32_t count);

    // Typed messages: the data is the payload's text, the message id its fixed one.
    BridgeMessage(std::uint8_t command, const aviation::structs::AircraftFuel& fuel);       // id 3
    BridgeMessage(std::uint8_t command, const aviation::structs::AircraftPayload& payload); // id 4
    BridgeMessage(std::uint8_t command, const aviation::weather::Wind& wind);               // id 6
    BridgeMessage(std::uint8_t command, const NewWeather& weather);                         // id 7
    // Id 28 sends the X-Plane 12 text, any other id the older one.
    BridgeMessage(std::uint8_t command, std::uint8_t msgId, const XPlaneWeather& weather);
    // The client sends wind layers with id 13.
    BridgeMessage(std::uint8_t command, std::uint8_t msgId, const std::vector<XPlaneWindLayer>& layers);

    // Parses a received frame. Too short (under 15 bytes) or not starting with "@" gives the empty
    // message; the announced length is kept as read and never used to size or cut the data.
    static BridgeMessage FromString(const std::string& frame);
    static BridgeMessage FromReceived(const char* bytes, std::int32_t count);

    std::uint8_t GetCommand() const { return m_command; }
    std::uint8_t GetMsgId() const { return m_msgId; }
    // The length field as announced (or as set by the constructor).
    std::int64_t GetLength() const { return m_length; }
    // The data and its own byte count, which need not equal the announced length.
    const char* GetData(std::uint32_t& size) const;
    std::string GetDataString() const { return m_data; }
    std::string GetCommandName() const;
    static std::string GetCommandName(std::uint8_t command);

    // False when the length does not fit the frame's length field.
    bool CanFrame() const;
    // Header and every data byte; empty when the message cannot be framed.
    std::string ToString() const;

    // Payload texts read from the bridge's answers. Malformed answers give what was read before the
    // fault (or the defaults); they never throw.
    aviation::structs::AircraftFuel ToAircraftFuel() const;
    aviation::structs::AircraftPayload ToAircraftPayload() const;
    aviation::structs::RadioFrequencys ToRadioFrequencys() const;
    // Seconds since 1970-01-01 00:00 UTC; 0 when the answer is too short.
    std::int32_t ToDateTime() const;

    // Payload texts sent to the bridge.
    static std::string FromAircraftFuel(const aviation::structs::AircraftFuel& fuel);
    static std::string FromAircraftPayload(const aviation::structs::AircraftPayload& payload);
    static std::string FromRadioFrequencys(const aviation::structs::RadioFrequencys& radios);
    static std::string FromWind(const aviation::weather::Wind& wind);
    static std::string FromNewWeather(const NewWeather& weather);
    static std::string FromVisLayer(const NewWeatherVisLayer& layer);
    static std::string FromXPlaneWeather(const XPlaneWeather& weather);
    static std::string FromXPlaneWeather12(const XPlaneWeather& weather);
    static std::string FromWindLayers(const std::vector<XPlaneWindLayer>& layers);
    // Eight values of each layer without keys; the X-Plane 12 text ends with it.
    static std::string FromWindLayersCompact(const std::vector<XPlaneWindLayer>& layers);

private:
    std::uint8_t m_command = 0;
    std::uint8_t m_msgId = 0;
    std::int64_t m_length = 0;
    std::string m_data;
};

// Aircraft fuel, payload, wind, radio and time texts of the bridge.
#include "fsinterface/bridgemessage.h"

#include <vector>

#include "aviation/aircraft.h"
#include "aviation/wind.h"
#include "aviation/wstringhelpers.h"
#include "fsinterface/payloadtext.h"

using aviation::structs::AircraftFuel;
using aviation::structs::AircraftFuelTank;
using aviation::structs::AircraftPayload;
using aviation::structs::AircraftPayloadStation;
using aviation::structs::RadioFrequencys;
using payloadtext::Fixed;
using payloadtext::Int;

namespace {

// Wraps SplitString's out-parameter so each reader gets the pieces back as a returned value it can
// bind to a const vector.
std::vector<std::string> Split(const std::string& text, char delimiter)
{
    std::vector<std::string> fields;
    aviation::SplitString(text, delimiter, fields);
    return fields;
}

} // namespace

BridgeMessage::BridgeMessage(std::uint8_t command, const AircraftFuel& fuel)
    : m_command(command), m_msgId(3), m_data(FromAircraftFuel(fuel))
{
    // The length is the byte count of the text built in the initializer list, so it matches m_data
    // as soon as the message exists.
    m_length = static_cast<std::int64_t>(m_data.size());
}

BridgeMessage::BridgeMessage(std::uint8_t command, const AircraftPayload& payload)
    : m_command(command), m_msgId(4), m_data(FromAircraftPayload(payload))
{
    m_length = static_cast<std::int64_t>(m_data.size());
}

BridgeMessage::BridgeMessage(std::uint8_t command, const aviation::weather::Wind& wind)
    : m_command(command), m_msgId(6), m_data(FromWind(wind))
{
    m_length = static_cast<std::int64_t>(m_data.size());
}

std::string BridgeMessage::FromAircraftFuel(const AircraftFuel& fuel)
{
    const std::vector<AircraftFuelTank> tanks = fuel.GetTanks();
    // The header gives the tank count and the weight per gallon, then one ':' field per tank with
    // '|' between its four values. For example, two tanks give
    // "NumOfStation=2:FuelWeight=<w>:StationID=<id>|Name=<n>|Capacity=<c>|Level=<l>:StationID=...",
    // which is the layout ToAircraftFuel reads back.
    std::string text = "NumOfStation=" + Int(static_cast<std::int32_t>(tanks.size())) +
                       ":FuelWeight=" + Fixed(fuel.GetWeightPerGallon(), 6);
    for (const AircraftFuelTank& tank : tanks) {
        text += ":StationID=" + Int(static_cast<std::int32_t>(tank.id));
        // The name is converted to Latin-1 and passed through CleanText before it sits between
        // separators; ToAircraftFuel reverses only the Latin-1 step.
        text += "|Name=" + payloadtext::CleanText(payloadtext::ToLatin1(tank.name));
        text += "|Capacity=" + Fixed(tank.capacity, 6);
        text += "|Level=" + Fixed(tank.level, 6);
    }
    return text;
}

std::string BridgeMessage::FromAircraftPayload(const AircraftPayload& payload)
{
    // The payload text has a single header field, so its stations start at field 1, where the fuel
    // text's tanks start at field 2.
    std::string text = "NumOfStation=" + Int(payload.GetStationCount());
    for (const AircraftPayloadStation& station : payload.GetStations()) {
        text += ":StationName=" + payloadtext::CleanText(payloadtext::ToLatin1(station.name));
        text += "|Type=" + Int(static_cast<std::int32_t>(station.type));
        text += "|MaxWeight=" + Fixed(station.maxWeight, 6);
        text += "|Weight=" + Fixed(station.weight, 6);
    }
    return text;
}

std::string BridgeMessage::FromWind(const aviation::weather::Wind& wind)
{
    return "Dir=" + Fixed(wind.GetDirection(), 2) + ":Speed=" + Fixed(wind.GetSpeed(), 2) +
           ":Gust=" + Fixed(wind.GetGust(), 2);
}

std::string BridgeMessage::FromRadioFrequencys(const RadioFrequencys& radios)
{
    // Ten fields in a fixed order, with adf before transponder; ToRadioFrequencys reads them back
    // by position.
    return "comm1active=" + Int(radios.com1Active) + ":comm1standby=" + Int(radios.com1Standby) +
           ":comm2active=" + Int(radios.com2Active) + ":comm2standby=" + Int(radios.com2Standby) +
           ":nav1active=" + Int(radios.nav1Active) + ":nav1standby=" + Int(radios.nav1Standby) +
           ":nav2active=" + Int(radios.nav2Active) + ":nav2standby=" + Int(radios.nav2Standby) +
           ":adf=" + Int(radios.adf) + ":transponder=" + Int(radios.transponder);
}

AircraftFuel BridgeMessage::ToAircraftFuel() const
{
    AircraftFuel fuel;
    const std::vector<std::string> fields = Split(m_data, ':');
    // Both header fields are needed before any tank is read; with fewer, the result is the
    // default, empty fuel record.
    if (fields.size() < 2) {
        return fuel;
    }
    std::string value;
    // 13 and 11 are the lengths of "NumOfStation=" and "FuelWeight=", the keys FromAircraftFuel
    // writes. A false from ValueAfter returns the record as built so far.
    if (!payloadtext::ValueAfter(fields[0], 13, value)) {
        return fuel;
    }
    const long long count = payloadtext::ReadInt(value);
    if (!payloadtext::ValueAfter(fields[1], 11, value)) {
        return fuel;
    }
    fuel.SetWeightPerGallon(payloadtext::ReadReal(value));
    // The loop ends at the last field present, whatever count the bridge announced.
    for (long long i = 0; i < count && static_cast<std::size_t>(i) + 2 < fields.size(); ++i) {
        const std::vector<std::string> parts = Split(fields[static_cast<std::size_t>(i) + 2], '|');
        // A tank that splits into more or fewer than four parts, such as a name holding '|', stops
        // the loop and keeps the tanks added before it.
        if (parts.size() != 4) {
            break;
        }
        std::string id, name, capacity, level;
        // 10, 5, 9 and 6 are the lengths of "StationID=", "Name=", "Capacity=" and "Level=".
        if (!payloadtext::ValueAfter(parts[0], 10, id) || !payloadtext::ValueAfter(parts[1], 5, name) ||
            !payloadtext::ValueAfter(parts[2], 9, capacity) || !payloadtext::ValueAfter(parts[3], 6, level)) {
            break;
        }
        // The tank constructor takes level before capacity, then id and name, which is the reverse
        // of their order in the text.
        fuel.AddTank(AircraftFuelTank(payloadtext::ReadReal(level), payloadtext::ReadReal(capacity),
                                      static_cast<unsigned>(payloadtext::ReadInt(id)), payloadtext::FromLatin1(name)));
    }
    return fuel;
}

AircraftPayload BridgeMessage::ToAircraftPayload() const
{
    AircraftPayload payload;
    const std::vector<std::string> fields = Split(m_data, ':');
    std::string value;
    // An empty text, or a first field that ValueAfter rejects, gives an empty payload.
    if (fields.empty() || !payloadtext::ValueAfter(fields[0], 13, value)) {
        return payload;
    }
    const long long count = payloadtext::ReadInt(value);
    // The same two bounds as the fuel loop apply, offset by the single header field.
    for (long long i = 0; i < count && static_cast<std::size_t>(i) + 1 < fields.size(); ++i) {
        const std::vector<std::string> parts = Split(fields[static_cast<std::size_t>(i) + 1], '|');
        if (parts.size() != 4) {
            break;
        }
        std::string name, type, maxWeight, weight;
        // 12, 5, 10 and 7 are the lengths of "StationName=", "Type=", "MaxWeight=" and "Weight=".
        if (!payloadtext::ValueAfter(parts[0], 12, name) || !payloadtext::ValueAfter(parts[1], 5, type) ||
            !payloadtext::ValueAfter(parts[2], 10, maxWeight) || !payloadtext::ValueAfter(parts[3], 7, weight)) {
            break;
        }
        // The weights are read back with ReadFloat, and the constructor takes name, weight,
        // maxWeight and type in that order.
        payload.AddStation(AircraftPayloadStation(payloadtext::FromLatin1(name), payloadtext::ReadFloat(weight),
                                                  payloadtext::ReadFloat(maxWeight),
                                                  static_cast<unsigned>(payloadtext::ReadInt(type))));
    }
    return payload;
}

RadioFrequencys BridgeMessage::ToRadioFrequencys() const
{
    // These are returned whole when the text lacks a field or has one that ValueAfter rejects;
    // they equal StartRadios in connectworker.cpp.
    const RadioFrequencys defaults{11800, 11800, 11800, 11800, 10800, 10800, 10800, 10800, 7000, 384, 384};
    const std::vector<std::string> fields = Split(m_data, ':');
    // Exactly ten fields are read, and any beyond the tenth are ignored.
    if (fields.size() < 10) {
        return defaults;
    }
    // These are the lengths of the keys FromRadioFrequencys writes, from "comm1active=" (12)
    // through "transponder=" (12).
    static const std::size_t kKeyLengths[10] = {12, 13, 12, 13, 11, 12, 11, 12, 4, 12};
    std::uint16_t values[10];
    for (std::size_t i = 0; i < 10; ++i) {
        std::string value;
        if (!payloadtext::ValueAfter(fields[i], kKeyLengths[i], value)) {
            // Half a radio set is worse than none.
            return defaults;
        }
        // The value is narrowed to 16 bits, so for example 70000 becomes 4464.
        values[i] = static_cast<std::uint16_t>(payloadtext::ReadInt(value));
    }
    // Text field 8 is adf and field 9 is transponder; they go into the record swapped, in the
    // slots where StartRadios puts 7000 and 384, and the last slot is always 384.
    return RadioFrequencys{values[0], values[1], values[2], values[3], values[4], values[5],
                           values[6], values[7], values[9], values[8], 384};
}

std::int32_t BridgeMessage::ToDateTime() const
{
    std::string value;
    // The whole text is one field: ValueAfter is given 5 as the key length and the rest is read as
    // an integer. A text it rejects gives 0.
    if (!payloadtext::ValueAfter(m_data, 5, value)) {
        return 0;
    }
    return static_cast<std::int32_t>(payloadtext::ReadInt(value));
}

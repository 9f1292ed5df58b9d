/*
 * Parses the ':'-separated data of the bridge's aircraft answer into an AircraftData record, by
 * field position. FromString splits the text and hands the fields to a FieldReader, which reads
 * them strictly in order, cuts each field's key by the length kKeyLengths gives for its position,
 * and converts the rest. ReadMain fills fields 0 to 24, and FromString then reads the landing
 * rate, simulator time and outside temperature. The first missing or malformed field makes the
 * reader fail for good, writes one diagnostic line, and leaves the record with what was stored
 * before it.
 */
#include "fsinterface/caircraft.h"

#include <string>
#include <vector>

#include "aviation/aircraft.h"
#include "aviation/wstringhelpers.h"
#include "fsinterface/bridgemessage.h"
#include "fsinterface/payloadtext.h"
#include "platform/debugoutput.h"

using aviation::structs::AircraftData;

namespace {

// Length of each field's key with its "=", by position; the bridge names the keys.
constexpr std::size_t kKeyLengths[28] = {7,  4,  4,  3, 4, 3, 10, 12, 7,  4,  4,  4, 11, 12,
                                         17, 11, 18, 5, 4, 8, 5,  9,  12, 15, 12, 9, 7,  4};

// Walks the fields in order; the first missing or too short field ends the walk.
class FieldReader
{
public:
    // Holds a reference, so the vector must outlive the reader; FromString keeps both in the same
    // scope.
    explicit FieldReader(const std::vector<std::string>& fields) : m_fields(fields) {}

    bool Next(std::string& value)
    {
        // After a failure every call returns false without logging again, so one parse writes at
        // most one diagnostic line.
        if (m_failed) {
            return false;
        }
        // The index advances even when this field then fails.
        const std::size_t index = m_index++;
        if (index >= m_fields.size()) {
            Fail("field " + std::to_string(index) + " missing");
            return false;
        }
        // The key's text is not compared; only its length by position is used to cut it off.
        if (!payloadtext::ValueAfter(m_fields[index], kKeyLengths[index], value)) {
            Fail("field " + std::to_string(index) + " shorter than its key");
            return false;
        }
        return true;
    }

    bool Int(std::int32_t& out)
    {
        std::string value;
        if (!Next(value)) {
            return false;
        }
        out = static_cast<std::int32_t>(payloadtext::ReadInt(value));
        return true;
    }

    bool Real(double& out)
    {
        std::string value;
        if (!Next(value)) {
            return false;
        }
        out = payloadtext::ReadReal(value);
        return true;
    }

    bool Float(float& out)
    {
        std::string value;
        if (!Next(value)) {
            return false;
        }
        out = payloadtext::ReadFloat(value);
        return true;
    }

    bool Flag(std::uint8_t& out)
    {
        std::string value;
        if (!Next(value)) {
            return false;
        }
        // Only an exact "1" sets the flag; "0", "true" and " 1" all give 0.
        out = value == "1" ? 1 : 0;
        return true;
    }

    bool Text(std::wstring& out)
    {
        std::string value;
        if (!Next(value)) {
            return false;
        }
        out = payloadtext::FromLatin1(value);
        return true;
    }

private:
    void Fail(const std::string& reason)
    {
        m_failed = true;
        platform::OutputDebugText("\nError in CAIRCRAFT::FromString - " + reason + "\n");
    }

    const std::vector<std::string>& m_fields;
    std::size_t m_index = 0;
    bool m_failed = false;
};

// Fields 0 to 24; false when one of them is malformed.
bool ReadMain(FieldReader& reader, AircraftData& aircraft)
{
    if (!reader.Int(aircraft.heightAboveGround) || !reader.Int(aircraft.altitude) ||
        !reader.Int(aircraft.trueAirspeed) || !reader.Int(aircraft.groundSpeed) || !reader.Real(aircraft.heading) ||
        !reader.Int(aircraft.verticalSpeed)) {
        return false;
    }
    // The wind is set only when both direction and speed were read; otherwise it keeps its
    // default.
    float direction = 0.0f;
    float speed = 0.0f;
    if (!reader.Float(direction) || !reader.Float(speed)) {
        return false;
    }
    aircraft.wind = aviation::weather::Wind(direction, speed, -1.0, 0.0);
    double latitude = 0.0;
    double longitude = 0.0;
    if (!reader.Float(aircraft.magneticVariation) || !reader.Float(aircraft.visibility) || !reader.Real(latitude)) {
        return false;
    }
    // Latitude is stored before longitude is read, so a bad longitude field leaves the latitude
    // set.
    aircraft.position.SetLatitude(latitude);
    if (!reader.Real(longitude)) {
        return false;
    }
    aircraft.position.SetLongitude(longitude);
    if (!reader.Flag(aircraft.onGround) || !reader.Flag(aircraft.engineOff) || !reader.Flag(aircraft.landingLight) ||
        !reader.Flag(aircraft.doorOpen) || !reader.Flag(aircraft.parkingBrake)) {
        return false;
    }
    // The four texts are stored only after all four were read, so a bad airline or type field
    // keeps all four at their defaults.
    std::wstring title, atcId, airline, type;
    if (!reader.Text(title) || !reader.Text(atcId) || !reader.Text(airline) || !reader.Text(type)) {
        return false;
    }
    aircraft.title = std::move(title);
    aircraft.atcId = std::move(atcId);
    aircraft.atcAirline = std::move(airline);
    aircraft.atcType = std::move(type);
    // Reads fields 21 to 24; the && chain stops at the first failure and keeps the floats read
    // before it.
    return reader.Float(aircraft.fuelFlow) && reader.Float(aircraft.emptyWeight) &&
           reader.Float(aircraft.maxGrossWeight) && reader.Float(aircraft.totalWeight);
}

} // namespace

AircraftData CAIRCRAFT::FromString(const BridgeMessage& message)
{
    AircraftData aircraft;
    std::vector<std::string> fields;
    aviation::SplitString(message.GetDataString(), ':', fields);
    // Fewer than 17 fields (up to the parking brake) gives the default record with no diagnostic.
    // With 17 to 24 fields, ReadMain fails at the first missing one and logs "field N missing".
    if (fields.size() < 17) {
        return aircraft;
    }
    FieldReader reader(fields);
    // Fields 25 and 26 need 27 fields; with 25 or 26, the record keeps the main values and no
    // diagnostic is written.
    if (!ReadMain(reader, aircraft) || fields.size() < 27) {
        return aircraft;
    }
    std::int32_t simulatorTime = 0;
    if (!reader.Int(aircraft.landingRate) || !reader.Int(simulatorTime)) {
        return aircraft;
    }
    // The signed value is reinterpreted as unsigned, so for example -1 becomes 4294967295.
    aircraft.simulatorTime = static_cast<std::uint32_t>(simulatorTime);
    // Field 27 is optional: when it is absent the reader logs "field 27 missing" and
    // outsideTemperature keeps its default.
    reader.Float(aircraft.outsideTemperature);
    return aircraft;
}

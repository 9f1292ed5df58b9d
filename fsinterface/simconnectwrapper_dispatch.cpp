// Received messages: what Dispatch does with each kind, and the records built from object data.
#include <cmath>
#include <cstdarg>
#include <ctime>
#include <limits>

#include "aviation/wstringhelpers.h"
#include "fsinterface/simconnectwrapper.h"
#include "fsinterface/simconnectwrapper_definitions.h"

using namespace simconnectdefs;

namespace {

// Writes into a fixed buffer of 2048 wide characters. vswprintf returns a negative length when the
// output would not fit or cannot be formatted, and then the result is an empty string rather than
// a cut one.
std::wstring Format(const wchar_t* format, ...)
{
    wchar_t buffer[2048];
    va_list args;
    va_start(args, format);
    const int length = std::vswprintf(buffer, sizeof(buffer) / sizeof(buffer[0]), format, args);
    va_end(args);
    return length < 0 ? std::wstring() : std::wstring(buffer, static_cast<std::size_t>(length));
}

std::wstring Wide(const std::string& text)
{
    return aviation::MultiByteToWString(text.c_str());
}

// Toward zero, held inside the target's range (simulators send odd values while loading).
template <typename Int> Int Truncate(double value)
{
    // NaN gives 0. Values at or past either end of the range clamp to that end, so 3e10 as int32
    // gives 2147483647. Any other value drops its fraction, so -12.7 gives -12.
    if (std::isnan(value)) {
        return 0;
    }
    if (value <= static_cast<double>(std::numeric_limits<Int>::min())) {
        return std::numeric_limits<Int>::min();
    }
    if (value >= static_cast<double>(std::numeric_limits<Int>::max())) {
        return std::numeric_limits<Int>::max();
    }
    return static_cast<Int>(value);
}

template <typename Int> Int Round(double value)
{
    // Rounds half away from zero before clamping, so an unsigned target turns a negative value
    // into 0. NaN is passed through unrounded so that Truncate turns it into 0.
    return Truncate<Int>(std::isnan(value) ? value : std::round(value));
}

// Seconds since 1970 UTC from the zulu date and time of day; 0 when outside the record's range.
std::uint32_t ZuluTime(std::int64_t year, std::int64_t month, std::int64_t day, std::int64_t seconds)
{
    // The day is only checked against 1..31, not against the month.
    if (year < 1970 || year > 2105 || month < 1 || month > 12 || day < 1 || day > 31) {
        return 0;
    }
    std::tm date = {};
    date.tm_year = static_cast<int>(year - 1900);
    date.tm_mon = static_cast<int>(month - 1);
    date.tm_mday = static_cast<int>(day);
    // The date is taken at midnight UTC and the zulu seconds of the day are added. For example,
    // 1970-01-02 with 3600 seconds gives 86400 + 3600 = 90000.
    const std::int64_t value = static_cast<std::int64_t>(timegm(&date)) + seconds;
    // A negative sum, or one past 4294967295, also gives 0.
    if (value < 0 || value > static_cast<std::int64_t>(std::numeric_limits<std::uint32_t>::max())) {
        return 0;
    }
    return static_cast<std::uint32_t>(value);
}

} // namespace

int SimConnectWrapper::Dispatch()
{
    simconnect::Message message;
    std::uint32_t size = 0;
    // A failed fetch is reported as Nothing, the same code as a message that needs no action.
    if (simconnect::Failed(simconnect::GetNextDispatch(m_handle, &message, &size))) {
        return Nothing;
    }
    // Each case returns one of the wrapper's result codes. The Null kind, and any kind not listed,
    // ends in Nothing.
    switch (message.kind) {
    case simconnect::ReceiveKind::Exception:
        return HandleException(message, size);
    case simconnect::ReceiveKind::Open:
        return HandleOpen(message);
    case simconnect::ReceiveKind::Event:
        // Events only leave a trace, and every event id, known or not, returns Nothing.
        if (message.eventId == kSimStopEvent) {
            Trace(L"Sim Stop");
        } else if (message.eventId == kSimStartEvent) {
            Trace(L"Sim Start");
        } else if (message.eventId == kPauseEvent) {
            Trace(L"Sim Pause");
        }
        return Nothing;
    case simconnect::ReceiveKind::ObjectData:
        return HandleObjectData(message);
    case simconnect::ReceiveKind::WeatherObservation:
        // Observations that answer another request id are ignored, and m_metar keeps its earlier
        // text.
        if (message.requestId != kObservationRequest) {
            return Nothing;
        }
        m_metar = Wide(message.metar);
        Trace(L"\nWEATHER OBSERVATION: " + m_metar);
        return ObservationReceived;
    case simconnect::ReceiveKind::CloudState:
        if (message.requestId != kCloudStateRequest) {
            return Nothing;
        }
        // The whole cloud block is stored, but the trace lists only its non-zero bytes with their
        // index.
        m_cloudBytes = message.data;
        for (std::size_t i = 0; i < m_cloudBytes.size(); ++i) {
            if (m_cloudBytes[i] != 0) {
                Trace(Format(L"pos:%d, val:%d \n", static_cast<int>(i), m_cloudBytes[i]));
            }
        }
        return CloudStateReceived;
    case simconnect::ReceiveKind::SystemState:
        if (message.requestId != kSimStateRequest) {
            return Nothing;
        }
        // A state value of 1 counts as running and gives Nothing. Any other value gives
        // SimNotRunning.
        return message.stateInteger == 1 ? Nothing : SimNotRunning;
    case simconnect::ReceiveKind::Null:
        break;
    }
    return Nothing;
}

int SimConnectWrapper::HandleException(const simconnect::Message& message, std::uint32_t size)
{
    // The text is stored for callers as well as traced. The size printed as cbData is the size
    // GetNextDispatch reported for the message.
    m_exceptionText =
        Format(L"***** %ls EXCEPTION=%u  SendID=%u  Index=%u  cbData=%u", GetExceptionName(message.exception).c_str(),
               message.exception, message.sendId, message.index, size);
    Trace(m_exceptionText + L"\n");
    return ExceptionReceived;
}

int SimConnectWrapper::HandleOpen(const simconnect::Message& message)
{
    const simconnect::Version& app = message.application;
    const simconnect::Version& sc = message.simConnect;
    // The name and both version strings are stored apart from the combined trace text, and the
    // simulator version is stored without a prefix.
    m_appName = Wide(message.applicationName);
    m_openText =
        Format(L"\nOpen: AppName=\"%ls\"  AppVersion=%u.%u.%u.%u  SimConnectVersion=%u.%u.%u.%u\n", m_appName.c_str(),
               app.major, app.minor, app.buildMajor, app.buildMinor, sc.major, sc.minor, sc.buildMajor, sc.buildMinor);
    m_appVersionText = Format(L"AppVersion=%u.%u.%u.%u", app.major, app.minor, app.buildMajor, app.buildMinor);
    m_simConnectVersionText = Format(L"%u.%u.%u.%u", sc.major, sc.minor, sc.buildMajor, sc.buildMinor);
    Trace(m_openText);
    return Opened;
}

bool SimConnectWrapper::Decode(std::uint32_t definitionId, const std::vector<std::uint8_t>& bytes,
                               SimConnectPackedData& data) const
{
    // Data for a definition we never declared cannot be laid out.
    const auto definition = m_definitions.find(definitionId);
    // The short-circuit order dereferences the iterator only after it is known to be valid, and
    // refuses an empty field list before decoding.
    return definition != m_definitions.end() && !definition->second.empty() && data.Decode(definition->second, bytes);
}

int SimConnectWrapper::HandleObjectData(const simconnect::Message& message)
{
    // Messages are routed by request id. Each reader then decodes with its own fixed definition
    // id, so each request must be made with the definition its reader expects.
    switch (message.requestId) {
    case kAircraftRequest:
        return ReadAircraft(message.data) ? AircraftReceived : Nothing;
    case kFuelRequest:
        return ReadFuel(message.data) ? FuelReceived : Nothing;
    case kPayloadRequest:
        return ReadPayload(message.data) ? PayloadReceived : Nothing;
    case kRadioRequest:
        return ReadRadios(message.data) ? RadiosReceived : Nothing;
    default:
        return Nothing;
    }
}

bool SimConnectWrapper::ReadAircraft(const std::vector<std::uint8_t>& bytes)
{
    SimConnectPackedData data;
    // On failure this returns before any field of m_aircraft is changed, so the earlier record
    // stays intact.
    if (!Decode(kAircraftDefinition, bytes, data)) {
        Trace(L"aircraft data do not match their definition");
        return false;
    }
    aviation::structs::AircraftData& a = m_aircraft;
    a.position = aviation::Position(data.Number("Plane Latitude"), data.Number("Plane Longitude"));
    a.altitude = Truncate<std::int32_t>(data.Number("PLANE ALTITUDE"));
    a.heightAboveGround = Truncate<std::int32_t>(data.Number("PLANE ALT ABOVE GROUND"));
    a.trueAirspeed = Truncate<std::int32_t>(data.Number("AIRSPEED TRUE"));
    a.groundSpeed = Truncate<std::int32_t>(data.Number("GROUND VELOCITY"));
    // Converts radians to degrees, so 1.5708 becomes about 90.
    a.heading = data.Number("PLANE HEADING DEGREES TRUE") * 180.0 / 3.141592653589793;
    // Feet per second times 60 gives feet per minute, so -8.5 becomes -510. The unclamped double
    // is kept for the landing rate below.
    const double verticalSpeed = data.Number("VERTICAL SPEED") * 60.0;
    a.verticalSpeed = Truncate<std::int32_t>(verticalSpeed);
    a.wind =
        aviation::weather::Wind(data.Number("AMBIENT WIND DIRECTION"), data.Number("AMBIENT WIND VELOCITY"), -1.0, 0.0);
    a.outsideTemperature = static_cast<float>(data.Number("AMBIENT TEMPERATURE"));
    // Kilometres with their fraction: 800 m is 0.8 km, not 0.
    a.visibility = static_cast<float>(data.Number("AMBIENT VISIBILITY") / 1000.0);
    a.magneticVariation = static_cast<float>(data.Number("MAGVAR"));
    // Each flag is stored as 0 or 1 whatever non-zero value arrives. The engine flag is inverted:
    // engineOff is 1 when combustion reads 0.
    a.onGround = data.Integer("SIM ON GROUND") != 0 ? 1 : 0;
    a.parkingBrake = data.Number("BRAKE PARKING POSITION") != 0.0 ? 1 : 0;
    a.engineOff = data.Number("GENERAL ENG COMBUSTION:1") == 0.0 ? 1 : 0;
    a.landingLight = data.Number("LIGHT LANDING") != 0.0 ? 1 : 0;
    a.doorOpen = 0;
    // doorOpen becomes 1 when any of the six exits reads non-zero, even 0.05 of fully open.
    for (int exit = 0; exit < 6; ++exit) {
        if (data.Number("EXIT OPEN:" + std::to_string(exit)) != 0.0) {
            a.doorOpen = 1;
        }
    }
    a.title = Wide(data.Text("TITLE"));
    a.atcType = Wide(data.Text("ATC TYPE"));
    a.atcId = Wide(data.Text("ATC ID"));
    a.atcModel = Wide(data.Text("ATC MODEL"));
    a.atcAirline = Wide(data.Text("ATC AIRLINE"));
    a.fuelFlow = static_cast<float>(data.Integer("ESTIMATED FUEL FLOW"));
    a.emptyWeight = static_cast<float>(data.Number("EMPTY WEIGHT"));
    a.maxGrossWeight = static_cast<float>(data.Number("MAX GROSS WEIGHT"));
    a.totalWeight = static_cast<float>(data.Number("TOTAL WEIGHT"));
    a.simulatorTime = ZuluTime(data.Integer("ZULU YEAR"), data.Integer("ZULU MONTH OF YEAR"),
                               data.Integer("ZULU DAY OF MONTH"), data.Integer("ZULU TIME"));

    // The landing rate is the last vertical speed seen in the air before the wheels touched.
    if (a.onGround == 0) {
        m_lastAirborneVerticalSpeed = verticalSpeed;
        a.landingRate = 0;
    } else if (m_lastAirborneVerticalSpeed != 0.0) {
        a.landingRate = Truncate<std::int32_t>(m_lastAirborneVerticalSpeed);
        m_lastAirborneVerticalSpeed = 0.0;
    }

    Trace(Format(L"\nLat=%f  Lon=%f  IndAlt=%f Height=%f TAS=%f GS=%f WDir=%f WSp=%f Vis=%f, SimOnGround=%i",
                 data.Number("Plane Latitude"), data.Number("Plane Longitude"), data.Number("PLANE ALTITUDE"),
                 data.Number("PLANE ALT ABOVE GROUND"), data.Number("AIRSPEED TRUE"), data.Number("GROUND VELOCITY"),
                 data.Number("AMBIENT WIND DIRECTION"), data.Number("AMBIENT WIND VELOCITY"),
                 data.Number("AMBIENT VISIBILITY"), static_cast<int>(a.onGround)));
    return true;
}

bool SimConnectWrapper::ReadFuel(const std::vector<std::uint8_t>& bytes)
{
    SimConnectPackedData data;
    if (!Decode(kFuelDefinition, bytes, data)) {
        Trace(L"fuel data do not match their definition");
        return false;
    }
    aviation::structs::AircraftFuel fuel;
    for (const FuelTank& tank : FuelTanks()) {
        const double capacity = data.Number(FuelCapacityVariable(tank));
        // Tanks with no capacity are left out of the record. The level arrives as a fraction and
        // becomes a percentage, so 0.25 becomes 25.
        if (capacity > 0.0) {
            fuel.AddTank(aviation::structs::AircraftFuelTank(data.Number(FuelLevelVariable(tank)) * 100.0, capacity,
                                                             tank.id, std::wstring()));
        }
    }
    fuel.SetWeightPerGallon(data.Number("FUEL WEIGHT PER GALLON"));
    // The record is built locally and assigned only once every tank has been read, so m_fuel is
    // replaced whole.
    m_fuel = fuel;
    return true;
}

bool SimConnectWrapper::ReadPayload(const std::vector<std::uint8_t>& bytes)
{
    SimConnectPackedData data;
    if (!Decode(kPayloadDefinition, bytes, data)) {
        Trace(L"payload data do not match their definition");
        return false;
    }
    aviation::structs::AircraftPayload payload;
    // The count is capped at the 50 declared stations, and a count of 0 or below adds no station.
    const std::int64_t count = std::min<std::int64_t>(data.Integer("PAYLOAD STATION COUNT"), kMaxPayloadStations);
    for (int station = 1; station <= count; ++station) {
        payload.AddStation(aviation::structs::AircraftPayloadStation(
            Wide(data.Text(PayloadNameVariable(station))),
            static_cast<float>(data.Integer(PayloadWeightVariable(station))), 0.0f, 0));
    }
    m_payload = payload;
    return true;
}

bool SimConnectWrapper::ReadRadios(const std::vector<std::uint8_t>& bytes)
{
    SimConnectPackedData data;
    if (!Decode(kRadioDefinition, bytes, data)) {
        Trace(L"radio data do not match their definition");
        return false;
    }
    // Rounded: a float of 121.899994 MHz is 121.90 on the panel.
    const auto hundredths = [&data](const char* variable) {
        // Hundredths that fall outside 0..65535 clamp to that range, so a negative frequency gives
        // 0.
        return Round<std::uint16_t>(data.Number(variable) * 100.0);
    };
    m_radios.com1Active = hundredths("COM ACTIVE FREQUENCY:1");
    m_radios.com1Standby = hundredths("COM STANDBY FREQUENCY:1");
    m_radios.com2Active = hundredths("COM ACTIVE FREQUENCY:2");
    m_radios.com2Standby = hundredths("COM STANDBY FREQUENCY:2");
    m_radios.nav1Active = hundredths("NAV ACTIVE FREQUENCY:1");
    m_radios.nav1Standby = hundredths("NAV STANDBY FREQUENCY:1");
    m_radios.nav2Active = hundredths("NAV ACTIVE FREQUENCY:2");
    m_radios.nav2Standby = hundredths("NAV STANDBY FREQUENCY:2");
    // kHz, as the FSUIPC side keeps it; Hz would not fit the 16-bit word.
    m_radios.adf = Round<std::uint16_t>(data.Number("ADF ACTIVE FREQUENCY:1") / 1000.0);
    // Only the low 16 bits of the decoded code are kept.
    m_radios.transponder = static_cast<std::uint16_t>(data.Integer("TRANSPONDER CODE:1") & 0xFFFF);

    Trace(Format(L"\nCom1Activ=%i  Com1Standby=%i  Com2Activ=%i  Com2Standby=%i", m_radios.com1Active,
                 m_radios.com1Standby, m_radios.com2Active, m_radios.com2Standby));
    return true;
}

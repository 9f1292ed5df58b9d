/*
 * Wraps one SimConnect connection. Open replaces any earlier handle and forgets the stored
 * layouts. Init then declares the aircraft, radio, fuel, fuel-write and payload layouts and
 * subscribes to the sim events. The Request calls ask once for one layout on the user aircraft,
 * and the replies are decoded by walking m_definitions. Fuel is written as one packed block, and
 * payload station by station through a temporary definition. Weather and text calls copy their
 * strings into zeroed fixed buffers, and some calls trace to debug output.
 */
#include "fsinterface/simconnectwrapper.h"

#include <cstring>

#include <QString>

#include "aviation/wstringhelpers.h"
#include "fsinterface/simconnectwrapper_definitions.h"
#include "platform/debugoutput.h"

using namespace simconnectdefs;

// These are the radio values GetRadios returns while nothing else has been stored in m_radios.
SimConnectWrapper::SimConnectWrapper()
{
    m_radios.com1Active = 11800;
    m_radios.com1Standby = 11800;
    m_radios.com2Active = 11800;
    m_radios.com2Standby = 11800;
    m_radios.nav1Active = 10800;
    m_radios.nav1Standby = 10800;
    m_radios.nav2Active = 10800;
    m_radios.nav2Standby = 10800;
    m_radios.transponder = 4696;
    m_radios.adf = 384;
    m_radios.eleventh = 384;
}

SimConnectWrapper::~SimConnectWrapper()
{
    Close();
}

void SimConnectWrapper::Trace(const std::wstring& line)
{
    // The wide text passes through QString to reach the narrow string OutputDebugText takes.
    platform::OutputDebugText(QString::fromStdWString(line).toStdString());
}

simconnect::Result SimConnectWrapper::Open()
{
    // A second open replaces the first connection instead of leaving it behind.
    Close();
    // The handle is stored only on success, so after a failed open the wrapper stays closed with a
    // null handle.
    simconnect::Handle handle = nullptr;
    const simconnect::Result result = simconnect::Open(&handle, "FSInterface", nullptr, 0, nullptr, 0);
    if (!simconnect::Failed(result)) {
        m_handle = handle;
        m_open = true;
        // Layouts belong to the old connection, so Init must run again to declare them on this
        // one.
        m_definitions.clear();
    }
    return result;
}

simconnect::Result SimConnectWrapper::Close()
{
    if (!m_open) {
        return simconnect::kOk;
    }
    // The handle and the flag are reset even when the close call fails, so the stale handle is
    // never used again.
    const simconnect::Result result = simconnect::Close(m_handle);
    m_handle = nullptr;
    m_open = false;
    return result;
}

std::uint32_t SimConnectWrapper::GetLastSentPacketId() const
{
    std::uint32_t id = 0;
    // The call's result is not checked; id starts at 0 in case it is not filled in.
    simconnect::GetLastSentPacketID(m_handle, &id);
    return id;
}

simconnect::Result SimConnectWrapper::Define(std::uint32_t definitionId, const std::vector<SimConnectField>& fields)
{
    simconnect::Result result = simconnect::kOk;
    // Fields are added in vector order, and the result returned is only that of the last field.
    for (const SimConnectField& field : fields) {
        result = simconnect::AddToDataDefinition(m_handle, definitionId, field.variable.c_str(),
                                                 field.unit.empty() ? nullptr : field.unit.c_str(), field.type, 0.0f,
                                                 simconnect::kNoDatum);
        // Only what the simulator took is part of the layout its data will have.
        if (!simconnect::Failed(result)) {
            // operator[] creates the entry on first use, so a definition whose fields were all
            // refused has no entry.
            m_definitions[definitionId].push_back(field);
        }
    }
    return result;
}

simconnect::Result SimConnectWrapper::Init()
{
    // None of these results is checked, so a refused definition shows only as missing fields in
    // m_definitions.
    Define(kAircraftDefinition, AircraftFields());
    Define(kRadioDefinition, RadioFields());
    Define(kFuelDefinition, FuelFields());
    Define(kFuelWriteDefinition, FuelWriteFields());
    Define(kPayloadDefinition, PayloadFields());
    simconnect::SubscribeToSystemEvent(m_handle, kSimEvent, "Sim");
    simconnect::SubscribeToSystemEvent(m_handle, kPauseEvent, "Pause");
    simconnect::SubscribeToSystemEvent(m_handle, kSimStartEvent, "SimStart");
    return simconnect::SubscribeToSystemEvent(m_handle, kSimStopEvent, "SimStop");
}

simconnect::Result SimConnectWrapper::RequestData(std::uint32_t requestId, std::uint32_t definitionId)
{
    // Each call asks for a single delivery for the user's aircraft; fresh data needs a new
    // request.
    return simconnect::RequestDataOnSimObject(m_handle, requestId, definitionId, simconnect::kUserAircraft,
                                              simconnect::kPeriodOnce, 0, 0, 0, 0);
}

simconnect::Result SimConnectWrapper::RequestSystemState()
{
    return simconnect::RequestSystemState(m_handle, kSimStateRequest, "Sim");
}

simconnect::Result SimConnectWrapper::RequestAircraftData()
{
    return RequestData(kAircraftRequest, kAircraftDefinition);
}

simconnect::Result SimConnectWrapper::RequestFuel()
{
    return RequestData(kFuelRequest, kFuelDefinition);
}

simconnect::Result SimConnectWrapper::RequestPayload()
{
    return RequestData(kPayloadRequest, kPayloadDefinition);
}

simconnect::Result SimConnectWrapper::RequestRadios()
{
    return RequestData(kRadioRequest, kRadioDefinition);
}

simconnect::Result SimConnectWrapper::WeatherSetModeCustom()
{
    return simconnect::WeatherSetModeCustom(m_handle);
}

simconnect::Result SimConnectWrapper::WeatherSetModeTheme(const std::string& themePath)
{
    Trace(L"set weather " + aviation::MultiByteToWString(themePath.c_str()));
    return simconnect::WeatherSetModeTheme(m_handle, themePath.c_str());
}

simconnect::Result SimConnectWrapper::ClearWeather()
{
    simconnect::WeatherSetModeTheme(m_handle, "");
    return simconnect::WeatherSetModeCustom(m_handle);
}

simconnect::Result SimConnectWrapper::WeatherSetObservation(const std::wstring& metar, std::uint32_t seconds)
{
    // The >= check keeps one byte for the terminator: a METAR of 1023 characters fits and one of
    // 1024 does not.
    if (metar.size() >= kBufferSize) {
        return simconnect::kFail;
    }
    char buffer[kBufferSize] = {};
    for (std::size_t i = 0; i < metar.size(); ++i) {
        // Only the low byte of each character is kept, so U+0141 becomes 0x41 ('A') instead of the
        // '?' ToLatin1 would give.
        buffer[i] = static_cast<char>(static_cast<unsigned char>(metar[i] & 0xFF));
    }
    // Cleared first, so any exception text present afterwards did not come from an earlier call.
    m_exceptionText.clear();
    const simconnect::Result result = simconnect::WeatherSetObservation(m_handle, seconds, buffer);
    Trace(metar);
    // The packet id lets an exception report be matched to this send in the debug output.
    Trace(aviation::NumberToWString(GetLastSentPacketId()));
    return result;
}

simconnect::Result SimConnectWrapper::WeatherRequestObservationAtNearestStation(float latitude, float longitude)
{
    // The old METAR is dropped, so GetMetar returns an empty string until a new observation is
    // stored.
    m_metar.clear();
    return simconnect::WeatherRequestObservationAtNearestStation(m_handle, kObservationRequest, latitude, longitude);
}

simconnect::Result SimConnectWrapper::WeatherCreateStation(const char* icao, const char* name, float latitude,
                                                           float longitude, float altitude)
{
    return simconnect::WeatherCreateStation(m_handle, kStationRequest, icao, name, latitude, longitude, altitude);
}

simconnect::Result SimConnectWrapper::WeatherRequestCloudState(float minLatitude, float minLongitude, float minAltitude,
                                                               float maxLatitude, float maxLongitude, float maxAltitude)
{
    return simconnect::WeatherRequestCloudState(m_handle, kCloudStateRequest, minLatitude, minLongitude, minAltitude,
                                                maxLatitude, maxLongitude, maxAltitude, 0);
}

simconnect::Result SimConnectWrapper::Text(const std::string& text, float seconds)
{
    if (text.size() >= kBufferSize) {
        return simconnect::kFail;
    }
    char buffer[kBufferSize] = {};
    // The zeroed buffer provides the terminator, and the full kBufferSize is passed as the size
    // whatever the text's length.
    std::memcpy(buffer, text.data(), text.size());
    return simconnect::Text(m_handle, simconnect::kTextPrintWhite, seconds, kTextEvent, kBufferSize, buffer);
}

simconnect::Result SimConnectWrapper::FlightPlanLoad(const std::string& path)
{
    return simconnect::FlightPlanLoad(m_handle, path.c_str());
}

bool SimConnectWrapper::SetPayload(const aviation::structs::AircraftPayload& payload)
{
    // Station i goes to the simulator's station i + 1, so the first station uses
    // PayloadWeightVariable(1).
    const auto stations = payload.GetStations();
    for (std::size_t i = 0; i < stations.size(); ++i) {
        const std::string variable = PayloadWeightVariable(static_cast<int>(i) + 1);
        const double weight = stations[i].weight;
        // For each station a one-field definition carrying one Float64 in pounds is built, written
        // and then cleared.
        const simconnect::Result added =
            simconnect::AddToDataDefinition(m_handle, kPayloadStationDefinition, variable.c_str(), "Pounds",
                                            simconnect::DataType::Float64, 0.0f, simconnect::kNoDatum);
        const simconnect::Result set = simconnect::SetDataOnSimObject(
            m_handle, kPayloadStationDefinition, simconnect::kUserAircraft, 0, 0, sizeof(weight), &weight);
        const simconnect::Result cleared = simconnect::ClearDataDefinition(m_handle, kPayloadStationDefinition);
        // All three calls run before this check, so the definition is cleared even when the write
        // failed. The stations before a failure stay written.
        if (simconnect::Failed(added) || simconnect::Failed(set) || simconnect::Failed(cleared)) {
            return false;
        }
    }
    return true;
}

bool SimConnectWrapper::SetFuel(const aviation::structs::AircraftFuel& fuel)
{
    // Slots follow the order of FuelTanks(), and the packed block is sent as the data of
    // kFuelWriteDefinition.
    const auto& order = FuelTanks();
    std::vector<double> levels(order.size(), 0.0);
    const auto tanks = fuel.GetTanks();
    for (std::size_t place = 0; place < order.size(); ++place) {
        for (const auto& tank : tanks) {
            // The first tank in the record with the slot's id is used; later duplicates are
            // ignored.
            if (tank.id == order[place].id) {
                // A level of 75 becomes 0.75, but a tank with zero capacity stays at 0 whatever
                // its level.
                if (tank.capacity != 0.0) {
                    levels[place] = tank.level / 100.0;
                }
                break;
            }
        }
    }
    const std::vector<std::uint8_t> block = PackDoubles(levels);
    return !simconnect::Failed(simconnect::SetDataOnSimObject(m_handle, kFuelWriteDefinition, simconnect::kUserAircraft,
                                                              0, 0, static_cast<std::uint32_t>(block.size()),
                                                              block.data()));
}

std::wstring SimConnectWrapper::GetExceptionName(std::uint32_t exception)
{
    // Four codes have names here; any other code gives the prefix plus its number, so 5 gives
    // SIMCONNECT_EXCEPTION_5.
    switch (exception) {
    case 0:
        return L"SIMCONNECT_EXCEPTION_NONE";
    case 14:
        return L"SIMCONNECT_EXCEPTION_WEATHER_INVALID_METAR";
    case 24:
        return L"SIMCONNECT_EXCEPTION_OPERATION_INVALID_FOR_OJBECT_TYPE";
    case 37:
        return L"SIMCONNECT_EXCEPTION_OBJECT_SCHEDULE";
    default:
        return L"SIMCONNECT_EXCEPTION_" + aviation::NumberToWString(exception);
    }
}

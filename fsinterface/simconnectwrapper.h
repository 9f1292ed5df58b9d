#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "aviation/aircraft.h"
#include "fsinterface/simconnectwrapper_packed.h"
#include "platform/simconnect/simconnect.h"

// The program's own layer over the SimConnect client API: declares the data it needs, issues
// requests and weather calls, and turns each received message into the aircraft records.
class SimConnectWrapper
{
public:
    // What Dispatch found in one received message.
    enum MessageCode {
        Nothing = 0,
        ExceptionReceived = 1,
        Opened = 2,
        AircraftReceived = 3,
        FuelReceived = 4,
        PayloadReceived = 5,
        RadiosReceived = 6,
        ObservationReceived = 7,
        SimNotRunning = 8,
        CloudStateReceived = 11,
    };

    // Fixed size of the text and METAR buffers; longer texts are refused.
    static constexpr std::size_t kBufferSize = 1024;

    SimConnectWrapper();
    // Closes a connection still open.
    ~SimConnectWrapper();
    SimConnectWrapper(const SimConnectWrapper&) = delete;
    SimConnectWrapper& operator=(const SimConnectWrapper&) = delete;

    simconnect::Result Open();
    // 0 without calling anything when no connection is open.
    simconnect::Result Close();
    bool IsOpen() const { return m_open; }
    std::uint32_t GetLastSentPacketId() const;
    // Declares the data definitions and subscribes the system events; the last subscription's result.
    simconnect::Result Init();

    simconnect::Result RequestSystemState();
    simconnect::Result RequestAircraftData();
    simconnect::Result RequestFuel();
    simconnect::Result RequestPayload();
    simconnect::Result RequestRadios();

    simconnect::Result WeatherSetModeCustom();
    simconnect::Result WeatherSetModeTheme(const std::string& themePath);
    // Theme mode with no theme, then custom mode; the result of the second.
    simconnect::Result ClearWeather();
    // Fails without calling the simulator when the METAR does not fit the buffer.
    simconnect::Result WeatherSetObservation(const std::wstring& metar, std::uint32_t seconds);
    simconnect::Result WeatherRequestObservationAtNearestStation(float latitude, float longitude);
    simconnect::Result WeatherCreateStation(const char* icao, const char* name, float latitude, float longitude,
                                            float altitude);
    simconnect::Result WeatherRequestCloudState(float minLatitude, float minLongitude, float minAltitude,
                                                float maxLatitude, float maxLongitude, float maxAltitude);
    // Fails without calling the simulator when the text does not fit the buffer.
    simconnect::Result Text(const std::string& text, float seconds);
    simconnect::Result FlightPlanLoad(const std::string& path);

    // Handles at most one received message.
    int Dispatch();

    // False at the first failed call.
    bool SetPayload(const aviation::structs::AircraftPayload& payload);
    // Tanks the record lacks are set empty. False when the simulator refused the levels.
    bool SetFuel(const aviation::structs::AircraftFuel& fuel);

    static std::wstring GetExceptionName(std::uint32_t exception);

    const std::wstring& GetExceptionText() const { return m_exceptionText; }
    const std::wstring& GetOpenText() const { return m_openText; }
    const std::wstring& GetAppVersionText() const { return m_appVersionText; }
    const std::wstring& GetAppName() const { return m_appName; }
    const std::wstring& GetSimConnectVersionText() const { return m_simConnectVersionText; }
    const aviation::structs::AircraftData& GetAircraftData() const { return m_aircraft; }
    const aviation::structs::AircraftFuel& GetFuel() const { return m_fuel; }
    const aviation::structs::AircraftPayload& GetPayload() const { return m_payload; }
    const aviation::structs::RadioFrequencys& GetRadios() const { return m_radios; }
    const std::wstring& GetMetar() const { return m_metar; }
    const std::vector<std::uint8_t>& GetCloudBytes() const { return m_cloudBytes; }

private:
    // Diagnostics for the platform's debug output, never the program's log.
    static void Trace(const std::wstring& line);
    simconnect::Result Define(std::uint32_t definitionId, const std::vector<SimConnectField>& fields);
    simconnect::Result RequestData(std::uint32_t requestId, std::uint32_t definitionId);
    int HandleException(const simconnect::Message& message, std::uint32_t size);
    int HandleOpen(const simconnect::Message& message);
    bool Decode(std::uint32_t definitionId, const std::vector<std::uint8_t>& bytes, SimConnectPackedData& data) const;
    int HandleObjectData(const simconnect::Message& message);
    bool ReadAircraft(const std::vector<std::uint8_t>& bytes);
    bool ReadFuel(const std::vector<std::uint8_t>& bytes);
    bool ReadPayload(const std::vector<std::uint8_t>& bytes);
    bool ReadRadios(const std::vector<std::uint8_t>& bytes);

    simconnect::Handle m_handle = nullptr;
    bool m_open = false;
    std::wstring m_exceptionText;
    std::wstring m_openText;
    std::wstring m_appVersionText;
    std::wstring m_appName;
    std::wstring m_simConnectVersionText;
    aviation::structs::AircraftData m_aircraft;
    aviation::structs::AircraftFuel m_fuel;
    aviation::structs::AircraftPayload m_payload;
    aviation::structs::RadioFrequencys m_radios;
    std::wstring m_metar;
    double m_lastAirborneVerticalSpeed = 0.0; // ft/min
    std::vector<std::uint8_t> m_cloudBytes;
    // The definitions as declared, by id; received data are read by walking them.
    std::map<std::uint32_t, std::vector<SimConnectField>> m_definitions;
};

#pragma once

#include <cstdint>
#include <string>

struct NewWeather;

namespace aviation::structs {
struct AircraftData;
class AircraftPayload;
struct AircraftFuelTank;
} // namespace aviation::structs
namespace aviation::weather {
class Wind;
}

// Our layer over the process-wide FSUIPC link: knows every offset the program uses and turns them
// into the aircraft, fuel, payload and radio records and back. Results are FSUIPC codes (0 success).
// Each operation holds one process-wide lock, so the worker and the settings dialog's connection test
// never mix their requests on the shared link.
class FsuipcWrapper
{
public:
    FsuipcWrapper();
    // Releases this wrapper's hold on the link.
    ~FsuipcWrapper();
    FsuipcWrapper(const FsuipcWrapper&) = delete;
    FsuipcWrapper& operator=(const FsuipcWrapper&) = delete;

    // 1 when the link is already open (this wrapper then shares it), else the link's code.
    int Open();
    // The link closes when the last wrapper holding it lets go.
    void Close();
    int IdentifySimulator(std::wstring* simulatorName, std::wstring* versionText);
    std::wstring GetSimName() const { return m_simulatorName; }
    std::uint32_t GetSimFamily() const { return m_simulatorId; }
    static std::wstring GetErrorText(int code);

    int ReadInMenuFlag(std::uint32_t* flag);
    int ReadAircraftData(aviation::structs::AircraftData& data);
    // "d.M.yyyy H:m:s" of the last successful aircraft read; empty before.
    std::string GetSimDateTimeText() const { return m_simDateTime; }
    int ShowText(const char* text, std::uint16_t seconds);

    int ReadFuel(std::uint32_t tankId, aviation::structs::AircraftFuelTank& tank);
    int WriteFuel(std::uint32_t tankId, const aviation::structs::AircraftFuelTank& tank);
    int ReadFuelWeight(double* poundsPerGallon);
    int ReadPayload(aviation::structs::AircraftPayload& payload);
    int WritePayload(const aviation::structs::AircraftPayload& payload);
    int ReadRadios(std::uint16_t words[10]);
    int WriteRadios(const std::uint16_t words[10]);

    int WriteWeatherCommand(std::uint16_t command);
    int WriteWindAtAircraft(const aviation::weather::Wind& wind);
    // The status word, or -1 when it could not be read.
    std::int32_t ReadWeatherStatus();
    int ReadSimMetar(std::wstring* text);
    // Writes the record and waits up to 11 x 50 ms for the simulator to acknowledge it (11 when it
    // does not; the record has been written all the same).
    int WriteNewWeather(const NewWeather& weather);
    // The next WriteNewWeather takes the status it finds as acknowledged, as the first one of the
    // process does (for a fresh simulator in tests).
    static void ResetWeatherAcknowledgement();

    // Payload stations the simulator's station area holds.
    static constexpr int kMaxPayloadStations = 61;

private:
    int LinkFailure() const;

    std::wstring m_simulatorName;
    std::uint32_t m_simulatorId = 0;
    std::int32_t m_weatherStatus = 0;
    std::string m_simDateTime;
    bool m_holdsLink = false;
    std::uint64_t m_generation = 0;
};

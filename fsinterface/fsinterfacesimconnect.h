#pragma once

#include <QString>

#include <functional>
#include <vector>

#include "aviation/aircraft.h"
#include "fsinterface/fsinterfacebase.h"
#include "fsinterface/fsinterfaceoperations.h"
#include "fsinterface/simconnectwrapper.h"

// The simulator interface over SimConnect (interface type 2): issues a request, polls for its
// answer and maps the client's results to interface codes; also sends METAR weather, themes,
// stations and flight plans, and fetches the simulator's METAR and cloud grid.
class FsInterfaceSimConnect : public FsInterfaceBase, public SimConnectWeatherOperations
{
    Q_OBJECT

public:
    // Code of a request whose answer did not come in time.
    static constexpr int kNoAnswer = SimCallFailed;

    explicit FsInterfaceSimConnect(QObject* parent = nullptr);
    ~FsInterfaceSimConnect() override;

    // 2 without opening anything when already connected.
    int Connect() override;
    int Disconnect() override;
    int ClearWeather() override;
    int GetFsVersion(SimulatorId* simId, QString* simName) override;
    int GetInterfaceName(InterfaceType* interfaceId, QString* interfaceName) override;
    int ShowText(std::string text, int seconds) override;
    int GetAircraftData(aviation::structs::AircraftData& data) override;
    int GetAircraftPayload(aviation::structs::AircraftPayload& payload) override;
    int SetAircraftPayload(aviation::structs::AircraftPayload& payload) override;
    int GetAircraftFuel(aviation::structs::AircraftFuel& fuel) override;
    int SetAircraftFuel(aviation::structs::AircraftFuel& fuel) override;
    int SetWeatherText(QString text) override;
    int SetWeatherTheme(std::string themePath) override;
    int GetSimMetar(QString* metar, double latitude, double longitude) override;
    int CreateWeatherStation(const char* icao, const char* name, float latitude, float longitude,
                             float altitude) override;
    int GetRadios(aviation::structs::RadioFrequencys& radios) override;
    int LoadFlightplan(QString path) override;

    int SetWeatherModeCustom() override;
    int RequestCloudState(float minLatitude, float minLongitude, float minAltitude, float maxLatitude,
                          float maxLongitude, float maxAltitude, std::vector<unsigned char>& cloudBytes) override;

    // Polls the client up to 10 times, 50 ms apart, for a message it can use; the last message code.
    int Dispatch();

    // Seam for the waits between polls and after opening (milliseconds); a real sleep by default.
    void SetWaitFunction(std::function<void(int milliseconds)> wait);

private:
    void Log(const QString& text, int level);
    // Up to five dispatch runs for the wanted message code.
    bool AwaitAnswer(int wanted);

    SimConnectWrapper m_simConnect;
    aviation::structs::AircraftData m_aircraft;
    aviation::structs::AircraftFuel m_fuel;
    aviation::structs::AircraftPayload m_payload;
    std::vector<unsigned char> m_cloudBytes;
    int m_stateCheck = 0;
    std::function<void(int)> m_wait;
};

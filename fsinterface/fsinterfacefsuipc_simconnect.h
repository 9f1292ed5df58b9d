#pragma once

#include <QString>

#include <functional>
#include <vector>

#include "fsinterface/fsinterfacebase.h"
#include "fsinterface/fsinterfacefsuipc.h"
#include "fsinterface/fsinterfaceoperations.h"
#include "fsinterface/fsinterfacesimconnect.h"

// FSUIPC and SimConnect at once (interface type 3): aircraft, fuel, payload, radios and the
// new-weather records go through FSUIPC; texts, METAR weather, themes, stations and flight plans
// through SimConnect.
class FsInterfaceFSUIPC_SimConnect : public FsInterfaceBase, public SimConnectWeatherOperations
{
    Q_OBJECT

public:
    explicit FsInterfaceFSUIPC_SimConnect(QObject* parent = nullptr);
    ~FsInterfaceFSUIPC_SimConnect() override;

    // Both are always tried; the FSUIPC failure wins, a SimConnect failure gives 1.
    int Connect() override;
    // Closes both connections.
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
    int SetNewWeather(NewWeather& weather) override;
    int SetWeatherTheme(std::string themePath) override;
    int SetWindAtAircraft(aviation::weather::Wind& wind) override;
    int GetSimMetar(QString* metar, double latitude, double longitude) override;
    int CreateWeatherStation(const char* icao, const char* name, float latitude, float longitude,
                             float altitude) override;
    int GetRadios(aviation::structs::RadioFrequencys& radios) override;
    int SetRadios(aviation::structs::RadioFrequencys& radios) override;
    int LoadFlightplan(QString path) override;

    int SetWeatherModeCustom() override;
    int RequestCloudState(float minLatitude, float minLongitude, float minAltitude, float maxLatitude,
                          float maxLongitude, float maxAltitude, std::vector<unsigned char>& cloudBytes) override;

    // The SimConnect member's wait seam.
    void SetWaitFunction(std::function<void(int milliseconds)> wait);

private:
    FSInterfaceFSUIPC m_fsuipc;
    FsInterfaceSimConnect m_simConnect;
};

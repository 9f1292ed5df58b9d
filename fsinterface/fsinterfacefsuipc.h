#pragma once

#include <QString>

#include "fsinterface/fsinterfacebase.h"
#include "fsinterface/fsinterfaceoperations.h"
#include "fsinterface/fsuipcwrapper.h"

// The simulator interface over FSUIPC (interface type 1): each operation is one or a few wrapper
// calls, their FSUIPC codes mapped to interface codes (0 and 1 succeed, anything else "Not Connected").
class FSInterfaceFSUIPC : public FsInterfaceBase, public FsuipcWeatherOperations
{
    Q_OBJECT

public:
    explicit FSInterfaceFSUIPC(QObject* parent = nullptr);
    ~FSInterfaceFSUIPC() override;

    int Connect() override;
    int Disconnect() override;
    int ClearWeather() override;
    int GetFsVersion(SimulatorId* simId, QString* simName) override;
    int GetInterfaceName(InterfaceType* interfaceId, QString* interfaceName) override;
    // Always shown for 5 seconds.
    int ShowText(std::string text, int seconds) override;
    int GetAircraftData(aviation::structs::AircraftData& data) override;
    int GetAircraftPayload(aviation::structs::AircraftPayload& payload) override;
    int SetAircraftPayload(aviation::structs::AircraftPayload& payload) override;
    int GetAircraftFuel(aviation::structs::AircraftFuel& fuel) override;
    int SetAircraftFuel(aviation::structs::AircraftFuel& fuel) override;
    int SetNewWeather(NewWeather& weather) override;
    int SetWindAtAircraft(aviation::weather::Wind& wind) override;
    // Reads the simulator's weather text and drops it; metar stays as it is.
    int GetSimMetar(QString* metar, double latitude, double longitude) override;
    int GetRadios(aviation::structs::RadioFrequencys& radios) override;
    int SetRadios(aviation::structs::RadioFrequencys& radios) override;

    int WriteWeatherCommand(std::uint16_t command) override;

    // Set by Connect.
    QString GetSimulatorName() const { return m_simulatorName; }
    QString GetFsuipcVersionText() const { return m_fsuipcVersion; }

private:
    static int MapResult(int fsuipcCode);

    FsuipcWrapper m_fsuipc;
    QString m_simulatorName;
    QString m_fsuipcVersion;
    bool m_open = false;
};

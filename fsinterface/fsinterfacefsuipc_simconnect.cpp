/*
 * Combines an FSUIPC interface and a SimConnect interface behind one FsInterfaceBase. Each call
 * goes to one of the two members, and the member's code comes back, sometimes remapped. Debug
 * strings from both members are forwarded through this object's OnDebugString, so listeners need
 * only watch this object. Reading the version also stores the simulator id in m_simId.
 * SetWeatherText runs an extra SimConnect Dispatch after the member's own single poll.
 */
#include "fsinterface/fsinterfacefsuipc_simconnect.h"

namespace {

bool Connected(int code)
{
    // AlreadyConnected counts as up, so calling Connect again on an open member does not fail the
    // pair.
    return code == FsInterfaceBase::NoError || code == FsInterfaceBase::AlreadyConnected;
}

} // namespace

FsInterfaceFSUIPC_SimConnect::FsInterfaceFSUIPC_SimConnect(QObject* parent) : FsInterfaceBase(parent)
{
    connect(&m_fsuipc, &FsInterfaceBase::sigDebugString, this, &FsInterfaceBase::OnDebugString);
    connect(&m_simConnect, &FsInterfaceBase::sigDebugString, this, &FsInterfaceBase::OnDebugString);
}

FsInterfaceFSUIPC_SimConnect::~FsInterfaceFSUIPC_SimConnect() = default;

void FsInterfaceFSUIPC_SimConnect::SetWaitFunction(std::function<void(int)> wait)
{
    m_simConnect.SetWaitFunction(std::move(wait));
}

int FsInterfaceFSUIPC_SimConnect::Connect()
{
    // Both connects run before any result is checked, so the SimConnect member is opened even when
    // FSUIPC has already failed.
    const int fsuipc = m_fsuipc.Connect();
    const int simConnect = m_simConnect.Connect();
    // FSUIPC's own code is passed on unchanged. Any SimConnect failure, whatever its code, becomes
    // NotConnected.
    if (!Connected(fsuipc)) {
        return fsuipc;
    }
    if (!Connected(simConnect)) {
        return NotConnected;
    }
    // m_connected is set only when both members report up.
    m_connected = 1;
    return NoError;
}

int FsInterfaceFSUIPC_SimConnect::Disconnect()
{
    // Neither connection outlives the other.
    m_simConnect.Disconnect();
    m_connected = 0;
    // The result is FSUIPC's; the result of the SimConnect disconnect is dropped.
    return m_fsuipc.Disconnect();
}

int FsInterfaceFSUIPC_SimConnect::ClearWeather()
{
    return m_fsuipc.ClearWeather();
}

int FsInterfaceFSUIPC_SimConnect::GetFsVersion(SimulatorId* simId, QString* simName)
{
    SimulatorId id = SimulatorId::None;
    // The version comes from FSUIPC only. id starts as None, so m_simId gets None whenever the
    // FSUIPC call leaves id unset.
    const int result = m_fsuipc.GetFsVersion(&id, simName);
    m_simId = id;
    if (simId) {
        *simId = id;
    }
    return result;
}

int FsInterfaceFSUIPC_SimConnect::GetInterfaceName(InterfaceType* interfaceId, QString* interfaceName)
{
    InterfaceType id = InterfaceType::Automatic;
    QString fsuipcName;
    QString simConnectName;
    // Both members write into the same id, which is then ignored; the combined type is reported
    // instead. The name joins both members' names with " + ". Only the SimConnect call's code is
    // returned.
    m_fsuipc.GetInterfaceName(&id, &fsuipcName);
    const int result = m_simConnect.GetInterfaceName(&id, &simConnectName);
    if (interfaceId) {
        *interfaceId = InterfaceType::FsuipcSimConnect;
    }
    if (interfaceName) {
        *interfaceName = fsuipcName + QStringLiteral(" + ") + simConnectName;
    }
    return result;
}

int FsInterfaceFSUIPC_SimConnect::ShowText(std::string text, int seconds)
{
    return m_simConnect.ShowText(std::move(text), seconds);
}

int FsInterfaceFSUIPC_SimConnect::GetAircraftData(aviation::structs::AircraftData& data)
{
    return m_fsuipc.GetAircraftData(data);
}

int FsInterfaceFSUIPC_SimConnect::GetAircraftPayload(aviation::structs::AircraftPayload& payload)
{
    return m_fsuipc.GetAircraftPayload(payload);
}

int FsInterfaceFSUIPC_SimConnect::SetAircraftPayload(aviation::structs::AircraftPayload& payload)
{
    return m_fsuipc.SetAircraftPayload(payload);
}

int FsInterfaceFSUIPC_SimConnect::GetAircraftFuel(aviation::structs::AircraftFuel& fuel)
{
    return m_fsuipc.GetAircraftFuel(fuel);
}

int FsInterfaceFSUIPC_SimConnect::SetAircraftFuel(aviation::structs::AircraftFuel& fuel)
{
    return m_fsuipc.SetAircraftFuel(fuel);
}

int FsInterfaceFSUIPC_SimConnect::GetRadios(aviation::structs::RadioFrequencys& radios)
{
    return m_fsuipc.GetRadios(radios);
}

int FsInterfaceFSUIPC_SimConnect::SetRadios(aviation::structs::RadioFrequencys& radios)
{
    return m_fsuipc.SetRadios(radios);
}

int FsInterfaceFSUIPC_SimConnect::SetNewWeather(NewWeather& weather)
{
    return m_fsuipc.SetNewWeather(weather);
}

int FsInterfaceFSUIPC_SimConnect::SetWindAtAircraft(aviation::weather::Wind& wind)
{
    return m_fsuipc.SetWindAtAircraft(wind);
}

int FsInterfaceFSUIPC_SimConnect::SetWeatherText(QString text)
{
    const int result = m_simConnect.SetWeatherText(std::move(text));
    // The member sends the observation and polls once. This Dispatch polls again so later
    // SimConnect messages, such as exceptions, are taken and logged.
    m_simConnect.Dispatch();
    return result;
}

int FsInterfaceFSUIPC_SimConnect::SetWeatherTheme(std::string themePath)
{
    // Any failure code from the member collapses to kNoAnswer; GetSimMetar uses the same mapping.
    return m_simConnect.SetWeatherTheme(std::move(themePath)) != NoError ? FsInterfaceSimConnect::kNoAnswer : NoError;
}

int FsInterfaceFSUIPC_SimConnect::GetSimMetar(QString* metar, double latitude, double longitude)
{
    return m_simConnect.GetSimMetar(metar, latitude, longitude) != NoError ? FsInterfaceSimConnect::kNoAnswer : NoError;
}

int FsInterfaceFSUIPC_SimConnect::CreateWeatherStation(const char* icao, const char* name, float latitude,
                                                       float longitude, float altitude)
{
    return m_simConnect.CreateWeatherStation(icao, name, latitude, longitude, altitude);
}

int FsInterfaceFSUIPC_SimConnect::LoadFlightplan(QString path)
{
    return m_simConnect.LoadFlightplan(std::move(path));
}

int FsInterfaceFSUIPC_SimConnect::SetWeatherModeCustom()
{
    // The member's result is not looked at; this always gives NoError.
    m_simConnect.SetWeatherModeCustom();
    return NoError;
}

int FsInterfaceFSUIPC_SimConnect::RequestCloudState(float minLatitude, float minLongitude, float minAltitude,
                                                    float maxLatitude, float maxLongitude, float maxAltitude,
                                                    std::vector<unsigned char>& cloudBytes)
{
    return m_simConnect.RequestCloudState(minLatitude, minLongitude, minAltitude, maxLatitude, maxLongitude,
                                          maxAltitude, cloudBytes);
}

/*
 * Drives a simulator through the FSUIPC wrapper. Connect opens the link and records the simulator
 * name and the FSUIPC version; each later call goes to m_fsuipc, and MapResult folds the wrapper's
 * codes into NoError or NotConnected. Fuel and radios need conversion between the wrapper's raw
 * values and the aviation records: fuel is read tank by tank, and radios travel as ten BCD words.
 * GetAircraftData answers SimInPause while the simulator sits in a menu, and it takes the
 * simulator time from the date text when that text parses.
 */
#include "fsinterface/fsinterfacefsuipc.h"

#include <QDateTime>

#include <limits>

#include "aviation/aircraft.h"
#include "aviation/wind.h"
#include "fsinterface/newweather.h"

namespace {

constexpr std::uint16_t kClearWeather = 3;
constexpr std::uint16_t kTextSeconds = 5;
constexpr std::uint16_t kRadioBase = 10000; // the leading 1 of COM and NAV frequencies

} // namespace

FSInterfaceFSUIPC::FSInterfaceFSUIPC(QObject* parent) : FsInterfaceBase(parent)
{
}

FSInterfaceFSUIPC::~FSInterfaceFSUIPC() = default;

int FSInterfaceFSUIPC::MapResult(int fsuipcCode)
{
    return fsuipcCode == 0 || fsuipcCode == 1 ? NoError : NotConnected;
}

int FSInterfaceFSUIPC::Connect()
{
    // A second Connect leaves the open link alone and answers AlreadyConnected. Only Disconnect
    // clears m_open.
    if (m_open) {
        return AlreadyConnected;
    }
    const int code = m_fsuipc.Open();
    // On failure the code and the wrapper's own text for it are logged at level 3 (error), and the
    // name and version are not read.
    if (code != 0 && code != 1) {
        emit sigDebugString(QStringLiteral("(Interface FSUIPC) - Connect FAILED, %1 : %2")
                                .arg(code)
                                .arg(QString::fromStdWString(FsuipcWrapper::GetErrorText(code))),
                            3);
        return NotConnected;
    }
    std::wstring simulatorName;
    std::wstring versionText;
    m_fsuipc.IdentifySimulator(&simulatorName, &versionText);
    m_simulatorName = QString::fromStdWString(simulatorName);
    m_fsuipcVersion = QString::fromStdWString(versionText);
    m_open = true;
    return NoError;
}

int FSInterfaceFSUIPC::Disconnect()
{
    // Closes the link and clears m_open whatever the state, then answers NoError.
    m_fsuipc.Close();
    m_open = false;
    return NoError;
}

int FSInterfaceFSUIPC::ClearWeather()
{
    return WriteWeatherCommand(kClearWeather);
}

int FSInterfaceFSUIPC::WriteWeatherCommand(std::uint16_t command)
{
    return MapResult(m_fsuipc.WriteWeatherCommand(command));
}

int FSInterfaceFSUIPC::GetFsVersion(SimulatorId* simId, QString* simName)
{
    // The family is stored in m_simId before the out-parameters are filled. A null pointer skips
    // its output.
    m_simId = SimulatorIdFromInt(static_cast<int>(m_fsuipc.GetSimFamily()));
    if (simId != nullptr) {
        *simId = m_simId;
    }
    if (simName != nullptr) {
        *simName = QString::fromStdWString(m_fsuipc.GetSimName());
    }
    return NoError;
}

int FSInterfaceFSUIPC::GetInterfaceName(InterfaceType* interfaceId, QString* interfaceName)
{
    if (interfaceId != nullptr) {
        *interfaceId = InterfaceType::Fsuipc;
    }
    if (interfaceName != nullptr) {
        *interfaceName = QStringLiteral("FSUIPC");
    }
    return NoError;
}

int FSInterfaceFSUIPC::ShowText(std::string text, int)
{
    return MapResult(m_fsuipc.ShowText(text.c_str(), kTextSeconds));
}

int FSInterfaceFSUIPC::GetAircraftData(aviation::structs::AircraftData& data)
{
    std::uint32_t inMenu = 0;
    m_fsuipc.ReadInMenuFlag(&inMenu);
    // The menu flag is checked first. A nonzero flag ends the call with SimInPause and leaves data
    // untouched.
    if (inMenu != 0) {
        return SimInPause;
    }
    const int code = m_fsuipc.ReadAircraftData(data);
    if (code == 0 || code == 1) {
        // A date the simulator did not give sensibly leaves the record's time alone.
        const QDateTime time = QDateTime::fromString(QString::fromStdString(m_fsuipc.GetSimDateTimeText()),
                                                     QStringLiteral("d.M.yyyy H:m:s"));
        const qint64 seconds = time.isValid() ? time.toSecsSinceEpoch() : -1;
        // Only times from the epoch up to just below 2^32 seconds fit the 32-bit field. A parse
        // failure (seconds -1) or a time out of range keeps the old simulatorTime.
        if (seconds >= 0 && seconds < qint64(std::numeric_limits<std::uint32_t>::max())) {
            data.simulatorTime = static_cast<std::uint32_t>(seconds);
        }
    }
    return MapResult(code);
}

int FSInterfaceFSUIPC::GetAircraftPayload(aviation::structs::AircraftPayload& payload)
{
    return MapResult(m_fsuipc.ReadPayload(payload));
}

int FSInterfaceFSUIPC::SetAircraftPayload(aviation::structs::AircraftPayload& payload)
{
    return MapResult(m_fsuipc.WritePayload(payload));
}

int FSInterfaceFSUIPC::GetAircraftFuel(aviation::structs::AircraftFuel& fuel)
{
    double weightPerGallon = fuel.GetWeightPerGallon();
    // Tanks 1 to 11 are read in turn, and a tank with zero capacity is not added. The first
    // failing read ends the call with its mapped code, and the tanks already added stay in fuel.
    for (std::uint32_t id = 1; id <= 11; ++id) {
        aviation::structs::AircraftFuelTank tank;
        int code = m_fsuipc.ReadFuel(id, tank);
        if (code != 0) {
            return MapResult(code);
        }
        if (tank.capacity != 0.0) {
            fuel.AddTank(tank);
        }
        code = m_fsuipc.ReadFuelWeight(&weightPerGallon);
        if (code != 0) {
            return MapResult(code);
        }
        fuel.SetWeightPerGallon(weightPerGallon);
    }
    m_fsuipc.ReadFuelWeight(&weightPerGallon);
    fuel.SetWeightPerGallon(weightPerGallon);
    return NoError;
}

int FSInterfaceFSUIPC::SetAircraftFuel(aviation::structs::AircraftFuel& fuel)
{
    // Each tank is written under its own id. The first failure stops the remaining writes, and the
    // tanks written before it stay written.
    for (const aviation::structs::AircraftFuelTank& tank : fuel.GetTanks()) {
        const int code = m_fsuipc.WriteFuel(tank.id, tank);
        if (code != 0) {
            return MapResult(code);
        }
    }
    return NoError;
}

int FSInterfaceFSUIPC::SetNewWeather(NewWeather& weather)
{
    return MapResult(m_fsuipc.WriteNewWeather(weather));
}

int FSInterfaceFSUIPC::SetWindAtAircraft(aviation::weather::Wind& wind)
{
    return MapResult(m_fsuipc.WriteWindAtAircraft(wind));
}

int FSInterfaceFSUIPC::GetSimMetar(QString*, double, double)
{
    std::wstring text;
    return MapResult(m_fsuipc.ReadSimMetar(&text));
}

int FSInterfaceFSUIPC::GetRadios(aviation::structs::RadioFrequencys& radios)
{
    std::uint16_t words[10] = {};
    const int code = m_fsuipc.ReadRadios(words);
    if (code != 0) {
        return MapResult(code);
    }
    // A COM or NAV word holds four BCD digits without the leading 1: 0x2250 reads as 2250, and
    // adding 10000 gives 12250. The transponder and ADF words get no base, so 0x7000 gives 7000.
    const auto frequency = [&words](int index) { return std::uint16_t(BcdToInt(words[index]) + kRadioBase); };
    radios.com1Active = frequency(0);
    radios.com1Standby = frequency(1);
    radios.com2Active = frequency(2);
    radios.com2Standby = frequency(3);
    radios.nav1Active = frequency(4);
    radios.nav1Standby = frequency(5);
    radios.nav2Active = frequency(6);
    radios.nav2Standby = frequency(7);
    radios.transponder = std::uint16_t(BcdToInt(words[8]));
    radios.adf = std::uint16_t(BcdToInt(words[9]));
    return NoError;
}

int FSInterfaceFSUIPC::SetRadios(aviation::structs::RadioFrequencys& radios)
{
    // This reverses GetRadios: 12250 - 10000 = 2250, packed to 0x2250. COM and NAV values must lie
    // between 10000 and 19999 so the remainder fits four BCD digits.
    const auto word = [](std::uint16_t frequency) { return IntToBcd(std::uint16_t(frequency - kRadioBase)); };
    const std::uint16_t words[10] = {word(radios.com1Active),  word(radios.com1Standby), word(radios.com2Active),
                                     word(radios.com2Standby), word(radios.nav1Active),  word(radios.nav1Standby),
                                     word(radios.nav2Active),  word(radios.nav2Standby), IntToBcd(radios.transponder),
                                     IntToBcd(radios.adf)};
    return MapResult(m_fsuipc.WriteRadios(words));
}

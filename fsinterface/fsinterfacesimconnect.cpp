/*
 * Implements the SimConnect interface on top of SimConnectWrapper. Each read sends a request and
 * then polls the wrapper through Dispatch. Dispatch copies any aircraft, fuel, payload or cloud
 * record that has arrived into the matching member, and the caller copies it out from there.
 * Writes and weather calls map the wrapper's result straight to an interface code. Every pause
 * goes through m_wait, so the sleeps can be replaced.
 */
#include "fsinterface/fsinterfacesimconnect.h"

#include <QDebug>
#include <QThread>

namespace {

// Dispatch polls at most this many times per call. With kDispatchWaitMs, one call waits at most 9
// × 50 = 450 ms.
constexpr int kDispatchPasses = 10;
constexpr int kDispatchWaitMs = 50;
// Pause between Open and Init.
constexpr int kOpenWaitMs = 1000;
// AwaitAnswer repeats Dispatch this many times: up to 50 polls and 5 × 450 = 2250 ms of waiting.
constexpr int kAnswerRuns = 5;
// GetAircraftData asks for the system state whenever its counter, stepped modulo this value, is 0.
constexpr int kStateCheckPeriod = 11;

QString Text(const std::wstring& text)
{
    return QString::fromStdWString(text);
}

} // namespace

FsInterfaceSimConnect::FsInterfaceSimConnect(QObject* parent)
    : FsInterfaceBase(parent),
      m_wait([](int milliseconds) { QThread::msleep(static_cast<unsigned long>(milliseconds)); })
{
}

FsInterfaceSimConnect::~FsInterfaceSimConnect() = default;

void FsInterfaceSimConnect::SetWaitFunction(std::function<void(int)> wait)
{
    m_wait = std::move(wait);
}

void FsInterfaceSimConnect::Log(const QString& text, int level)
{
    emit sigDebugString(QStringLiteral("(Interface SimConnect) - ") + text, level);
}

int FsInterfaceSimConnect::Dispatch()
{
    int code = SimConnectWrapper::Nothing;
    for (int pass = 1; pass <= kDispatchPasses; ++pass) {
        code = m_simConnect.Dispatch();
        // Data codes return at once, after the record is copied from the wrapper into this object.
        // RadiosReceived returns without a copy, because GetRadios reads the wrapper itself.
        switch (code) {
        case SimConnectWrapper::Opened:
            Log(Text(m_simConnect.GetOpenText()), 1);
            return code;
        case SimConnectWrapper::AircraftReceived:
            m_aircraft = m_simConnect.GetAircraftData();
            return code;
        case SimConnectWrapper::FuelReceived:
            m_fuel = m_simConnect.GetFuel();
            return code;
        case SimConnectWrapper::PayloadReceived:
            m_payload = m_simConnect.GetPayload();
            return code;
        case SimConnectWrapper::CloudStateReceived:
            m_cloudBytes = m_simConnect.GetCloudBytes();
            return code;
        case SimConnectWrapper::RadiosReceived:
        case SimConnectWrapper::SimNotRunning:
            return code;
        // An exception is logged and polling goes on, so one exception does not end the wait for
        // the answer.
        case SimConnectWrapper::ExceptionReceived:
            Log(Text(m_simConnect.GetExceptionText()), 3);
            break;
        default:
            break;
        }
        // There is no wait after the last pass, so a call that finds nothing ends right after its
        // tenth poll.
        if (pass < kDispatchPasses) {
            m_wait(kDispatchWaitMs);
        }
    }
    // Reached only when no pass hit a returning case: the code of the tenth poll, e.g.
    // ExceptionReceived.
    return code;
}

bool FsInterfaceSimConnect::AwaitAnswer(int wanted)
{
    for (int run = 0; run < kAnswerRuns; ++run) {
        // Stops on the first run whose Dispatch ends on the wanted code. A run that ends on
        // another data code, e.g. CloudStateReceived while fuel is wanted, still uses up one of
        // the five runs.
        if (Dispatch() == wanted) {
            return true;
        }
    }
    return false;
}

int FsInterfaceSimConnect::Connect()
{
    // Only this flag guards against opening twice; Disconnect clears it.
    if (m_connected != 0) {
        return AlreadyConnected;
    }
    if (simconnect::Failed(m_simConnect.Open())) {
        Log(QStringLiteral("Connect HRESULT FAILED"), 3);
        return NotConnected;
    }
    m_wait(kOpenWaitMs);
    // If Init fails, the connection that Open made is closed again, so a later Connect starts
    // over.
    if (simconnect::Failed(m_simConnect.Init())) {
        Log(QStringLiteral("Init HRESULT FAILED"), 3);
        m_simConnect.Close();
        return NotConnected;
    }
    // One Dispatch takes the open message and logs it; its code is not checked.
    Dispatch();
    m_connected = 1;
    return NoError;
}

int FsInterfaceSimConnect::Disconnect()
{
    m_simConnect.Close();
    m_connected = 0;
    return NoError;
}

int FsInterfaceSimConnect::ClearWeather()
{
    return simconnect::Failed(m_simConnect.ClearWeather()) ? kNoAnswer : NoError;
}

int FsInterfaceSimConnect::GetFsVersion(SimulatorId* simId, QString* simName)
{
    if (simName) {
        *simName = Text(m_simConnect.GetAppName());
    }
    // "AppVersion=" and the version; the number before the first "." is the major version.
    const QString version = Text(m_simConnect.GetAppVersionText()).mid(11);
    bool ok = false;
    // E.g. "AppVersion=4.5.14" gives "4.5.14", and the text before the first dot is "4", so P3dV4.
    // With no dot, indexOf is -1 and left returns the whole text, so "10" still parses.
    const int major = version.left(version.indexOf(QLatin1Char('.'))).toInt(&ok);
    // Text that does not parse, or a null simId, leaves simId unchanged and still returns NoError.
    // An unlisted major number does the same.
    if (!ok || !simId) {
        return NoError;
    }
    switch (major) {
    case 2:
        *simId = SimulatorId::P3d;
        break;
    case 3:
        *simId = SimulatorIdFromInt(5);
        break;
    case 4:
        *simId = SimulatorId::P3dV4;
        break;
    case 5:
    case 6:
        *simId = SimulatorId::P3dV5;
        break;
    case 10:
        *simId = SimulatorId::Fsx;
        break;
    case 11:
        *simId = SimulatorId::Fs2020;
        break;
    default:
        break;
    }
    return NoError;
}

int FsInterfaceSimConnect::GetInterfaceName(InterfaceType* interfaceId, QString* interfaceName)
{
    if (interfaceId) {
        *interfaceId = InterfaceType::SimConnect;
    }
    if (interfaceName) {
        *interfaceName = QStringLiteral("SimConnect");
    }
    return NoError;
}

int FsInterfaceSimConnect::ShowText(std::string text, int seconds)
{
    if (simconnect::Failed(m_simConnect.Text(text, static_cast<float>(seconds)))) {
        Log(QStringLiteral("error: %1").arg(Text(m_simConnect.GetExceptionText())), 3);
        return kNoAnswer;
    }
    return NoError;
}

int FsInterfaceSimConnect::GetAircraftData(aviation::structs::AircraftData& data)
{
    m_simConnect.RequestAircraftData();
    qDebug().noquote() << QStringLiteral("Request Aircraft, SentId: %1").arg(m_simConnect.GetLastSentPacketId());
    // There is only one Dispatch, and the message it ends on decides the result.
    const int code = Dispatch();
    if (code == SimConnectWrapper::AircraftReceived) {
        data = m_aircraft;
        // The simulation state is asked on every eleventh read, and on every read while it is not running.
        if (m_stateCheck == 0) {
            m_simConnect.RequestSystemState();
            if (Dispatch() == SimConnectWrapper::SimNotRunning) {
                // Returning before the counter moves keeps it at 0, so the state is asked again on
                // the next read.
                return SimInPause;
            }
        }
        m_stateCheck = (m_stateCheck + 1) % kStateCheckPeriod;
        return NoError;
    }
    // A cloud grid that arrived first is kept in m_cloudBytes by Dispatch; data is left as it was.
    if (code == SimConnectWrapper::CloudStateReceived) {
        return CloudsReceived;
    }
    if (code == SimConnectWrapper::SimNotRunning) {
        return SimInPause;
    }
    Log(QStringLiteral("Get Aircraft Data failed"), 3);
    return kNoAnswer;
}

int FsInterfaceSimConnect::GetAircraftFuel(aviation::structs::AircraftFuel& fuel)
{
    m_simConnect.RequestFuel();
    qDebug().noquote() << QStringLiteral("Request AircraftFuel, SentId: %1").arg(m_simConnect.GetLastSentPacketId());
    // Fuel and payload reads allow up to five Dispatch runs, unlike the aircraft and radio reads.
    if (!AwaitAnswer(SimConnectWrapper::FuelReceived)) {
        Log(QStringLiteral("Get Aircraft Fuel failed"), 3);
        return kNoAnswer;
    }
    fuel = m_fuel;
    return NoError;
}

int FsInterfaceSimConnect::GetAircraftPayload(aviation::structs::AircraftPayload& payload)
{
    m_simConnect.RequestPayload();
    qDebug().noquote() << QStringLiteral("Request AircraftPayload, SentId: %1").arg(m_simConnect.GetLastSentPacketId());
    if (!AwaitAnswer(SimConnectWrapper::PayloadReceived)) {
        Log(QStringLiteral("Get Aircraft Payload failed"), 3);
        return kNoAnswer;
    }
    payload = m_payload;
    return NoError;
}

int FsInterfaceSimConnect::SetAircraftFuel(aviation::structs::AircraftFuel& fuel)
{
    // The wrapper gives a bool here, not a result code.
    return m_simConnect.SetFuel(fuel) ? NoError : kNoAnswer;
}

int FsInterfaceSimConnect::SetAircraftPayload(aviation::structs::AircraftPayload& payload)
{
    return m_simConnect.SetPayload(payload) ? NoError : kNoAnswer;
}

int FsInterfaceSimConnect::GetRadios(aviation::structs::RadioFrequencys& radios)
{
    m_simConnect.RequestRadios();
    qDebug().noquote() << QStringLiteral("Request Aircraft, SentId: %1").arg(m_simConnect.GetLastSentPacketId());
    // Any other code, timeouts included, becomes NotImplemented and leaves radios as it was.
    if (Dispatch() != SimConnectWrapper::RadiosReceived) {
        return NotImplemented;
    }
    radios = m_simConnect.GetRadios();
    // The wrapper delivers the transponder as BCD; BcdToInt turns it into a plain number.
    radios.transponder = static_cast<std::uint16_t>(BcdToInt(radios.transponder));
    return NoError;
}

int FsInterfaceSimConnect::GetSimMetar(QString* metar, double latitude, double longitude)
{
    if (simconnect::Failed(m_simConnect.WeatherRequestObservationAtNearestStation(static_cast<float>(latitude),
                                                                                  static_cast<float>(longitude)))) {
        return kNoAnswer;
    }
    // This is a single wrapper poll, not Dispatch. If the observation is not the next message,
    // metar keeps its old value and NoError is still returned.
    if (m_simConnect.Dispatch() == SimConnectWrapper::ObservationReceived && metar) {
        *metar = Text(m_simConnect.GetMetar());
    }
    return NoError;
}

int FsInterfaceSimConnect::CreateWeatherStation(const char* icao, const char* name, float latitude, float longitude,
                                                float altitude)
{
    const simconnect::Result result = m_simConnect.WeatherCreateStation(icao, name, latitude, longitude, altitude);
    return simconnect::Failed(result) ? StationNotCreated : NoError;
}

int FsInterfaceSimConnect::LoadFlightplan(QString path)
{
    // toStdString converts the path to UTF-8.
    return simconnect::Failed(m_simConnect.FlightPlanLoad(path.toStdString())) ? FlightplanNotLoaded : NoError;
}

int FsInterfaceSimConnect::SetWeatherText(QString text)
{
    if (simconnect::Failed(m_simConnect.WeatherSetObservation(text.toStdWString(), 0))) {
        return kNoAnswer;
    }
    // Only one wrapper poll; an exception is logged, and NoError is still returned.
    if (m_simConnect.Dispatch() == SimConnectWrapper::ExceptionReceived) {
        Log(QStringLiteral("error: %1").arg(Text(m_simConnect.GetExceptionText())), 3);
    }
    return NoError;
}

int FsInterfaceSimConnect::SetWeatherTheme(std::string themePath)
{
    return simconnect::Failed(m_simConnect.WeatherSetModeTheme(themePath)) ? kNoAnswer : NoError;
}

int FsInterfaceSimConnect::SetWeatherModeCustom()
{
    // The wrapper's result is not looked at.
    m_simConnect.WeatherSetModeCustom();
    return NoError;
}

int FsInterfaceSimConnect::RequestCloudState(float minLatitude, float minLongitude, float minAltitude,
                                             float maxLatitude, float maxLongitude, float maxAltitude,
                                             std::vector<unsigned char>& cloudBytes)
{
    if (simconnect::Failed(m_simConnect.WeatherRequestCloudState(minLatitude, minLongitude, minAltitude, maxLatitude,
                                                                 maxLongitude, maxAltitude))) {
        return CloudStateFailed;
    }
    qDebug().noquote() << QStringLiteral("Request Cloud state, SentId: %1").arg(m_simConnect.GetLastSentPacketId());
    // There is one Dispatch. The grid is copied out only on CloudStateReceived, and success
    // returns CloudsReceived rather than NoError.
    if (Dispatch() != SimConnectWrapper::CloudStateReceived) {
        Log(QStringLiteral("Get cloud state failed"), 3);
        return kNoAnswer;
    }
    cloudBytes = m_cloudBytes;
    return CloudsReceived;
}

/*
 * Scripted simulator interfaces for tests. Each ScriptedFsInterface hands its calls to a
 * ScriptedFsState it shares with the test. The state logs each operation with chosen arguments and
 * answers with a result code the test picked, and getters copy back values the test set. The state
 * is held by shared_ptr, so the log and the destruction marker stay readable after the interface
 * is deleted. ScriptedFsInterfaceFactory makes one interface and one fresh state per Create, runs
 * the test's script for that type on the state, and keeps every state it made. Each state's
 * members are read and written under its own mutex.
 */
#include "support/scriptedfsinterface.h"

#include <QMutexLocker>

#include <algorithm>

#include "aviation/wind.h"
#include "fsinterface/newweather.h"
#include "services/job.h"
#include "services/xplaneweather.h"

namespace testsupport {

// A fixed code answers every call of that operation once its queue is empty. Setting it again
// replaces the earlier code.
void ScriptedFsState::SetResult(const QString& operation, int code)
{
    QMutexLocker locker(&lock);
    m_fixed[operation] = code;
}

// Codes are appended to any still waiting and are used one per call, oldest first, before the
// fixed code.
void ScriptedFsState::QueueResults(const QString& operation, const QList<int>& codes)
{
    QMutexLocker locker(&lock);
    m_queued[operation] += codes;
}

// A marked operation gets the base class answer instead and is left out of the log. Only the
// overrides that run the unsupported check honour this.
void ScriptedFsState::SetUnsupported(const QString& operation)
{
    QMutexLocker locker(&lock);
    m_unsupported.insert(operation);
}

void ScriptedFsState::SetFsVersion(SimulatorId id, const QString& name)
{
    QMutexLocker locker(&lock);
    simId = id;
    simName = name;
}

void ScriptedFsState::SetInterface(InterfaceType id, const QString& name)
{
    QMutexLocker locker(&lock);
    interfaceId = id;
    interfaceName = name;
}

void ScriptedFsState::SetAircraftData(const aviation::structs::AircraftData& data)
{
    QMutexLocker locker(&lock);
    aircraft = data;
}

void ScriptedFsState::SetAircraftFuel(const aviation::structs::AircraftFuel& value)
{
    QMutexLocker locker(&lock);
    fuel = value;
}

void ScriptedFsState::SetAircraftPayload(const aviation::structs::AircraftPayload& value)
{
    QMutexLocker locker(&lock);
    payload = value;
}

void ScriptedFsState::SetRadios(const aviation::structs::RadioFrequencys& value)
{
    QMutexLocker locker(&lock);
    radios = value;
}

void ScriptedFsState::SetSimDateTime(const QDateTime& when)
{
    QMutexLocker locker(&lock);
    simDateTime = when;
}

void ScriptedFsState::SetSimMetar(const QString& metar)
{
    QMutexLocker locker(&lock);
    simMetar = metar;
}

void ScriptedFsState::SetCloudBytes(const std::vector<unsigned char>& bytes)
{
    QMutexLocker locker(&lock);
    cloudBytes = bytes;
}

void ScriptedFsState::SetStringAnswer(const QString& answer)
{
    QMutexLocker locker(&lock);
    stringAnswer = answer;
}

// The callback runs on whichever thread makes the call, after the call is logged and before its
// code is chosen.
void ScriptedFsState::SetOnCall(std::function<void(const QString&)> onCall)
{
    QMutexLocker locker(&lock);
    m_onCall = std::move(onCall);
}

// Returns a copy taken under the lock, so the caller can read it while calls continue.
QVector<ScriptedCall> ScriptedFsState::Calls() const
{
    QMutexLocker locker(&lock);
    return m_calls;
}

QStringList ScriptedFsState::Operations() const
{
    QMutexLocker locker(&lock);
    QStringList operations;
    for (const ScriptedCall& call : m_calls) {
        operations << call.operation;
    }
    return operations;
}

// Scans from the newest call, so repeated calls give the latest arguments. An operation never
// called gives an empty list.
QVariantList ScriptedFsState::LastArguments(const QString& operation) const
{
    QMutexLocker locker(&lock);
    for (auto it = m_calls.crbegin(); it != m_calls.crend(); ++it) {
        if (it->operation == operation) {
            return it->arguments;
        }
    }
    return {};
}

// Counts through Operations, which takes the lock itself, so the lock is not taken twice here.
int ScriptedFsState::CountOf(const QString& operation) const
{
    return Operations().count(operation);
}

bool ScriptedFsState::IsConnected() const
{
    QMutexLocker locker(&lock);
    return m_connected;
}

bool ScriptedFsState::IsDestroyed() const
{
    QMutexLocker locker(&lock);
    return m_destroyed;
}

QThread* ScriptedFsState::DestroyedOn() const
{
    QMutexLocker locker(&lock);
    return m_destroyedOn;
}

// The answer comes from the queue first, then the fixed code, then 0. For example, after
// QueueResults("Connect", {5, 7}) and SetResult("Connect", 1), successive calls get 5, 7, 1, 1.
int ScriptedFsState::Record(const QString& operation, const QVariantList& arguments)
{
    std::function<void(const QString&)> onCall;
    {
        QMutexLocker locker(&lock);
        m_calls.push_back({operation, arguments});
        onCall = m_onCall;
    }
    // The lock is released before the callback so that it can call back into this state, for
    // example SetResult, without blocking on the same mutex. A code it sets then answers this very
    // call.
    if (onCall) {
        onCall(operation);
    }
    QMutexLocker locker(&lock);
    // operator[] adds an empty queue the first time an operation is seen. With nothing queued, the
    // fixed code answers, or 0 if none was set.
    QList<int>& queued = m_queued[operation];
    if (!queued.isEmpty()) {
        return queued.takeFirst();
    }
    return m_fixed.value(operation, 0);
}

bool ScriptedFsState::Unsupported(const QString& operation) const
{
    QMutexLocker locker(&lock);
    return m_unsupported.contains(operation);
}

void ScriptedFsState::MarkConnected(bool connected)
{
    QMutexLocker locker(&lock);
    m_connected = connected;
}

// Logs "~" as a pseudo call so that Operations shows where destruction fell among the calls. It
// also notes the thread the interface was deleted on.
void ScriptedFsState::MarkDestroyed()
{
    QMutexLocker locker(&lock);
    m_calls.push_back({QStringLiteral("~"), {}});
    m_destroyed = true;
    m_destroyedOn = QThread::currentThread();
}

// The state is shared with the test and the factory, so it outlives this interface.
ScriptedFsInterface::ScriptedFsInterface(std::shared_ptr<ScriptedFsState> state) : m_state(std::move(state))
{
}

ScriptedFsInterface::~ScriptedFsInterface()
{
    m_state->MarkDestroyed();
}

// Unsupported operations answer as the base class does; everything else is recorded.
#define SCRIPTED_UNSUPPORTED(operation, ...)                                                                           \
    if (m_state->Unsupported(QStringLiteral(#operation))) {                                                            \
        return FsInterfaceBase::operation(__VA_ARGS__);                                                                \
    }

int ScriptedFsInterface::Connect()
{
    // If Connect is marked unsupported, the macro returns the base class answer before anything is
    // logged, so neither the log nor the connected flag changes.
    SCRIPTED_UNSUPPORTED(Connect)
    emit sigDebugString(QStringLiteral("(Scripted) - Connect"), 0);
    // The flag is read before logging. A second Connect is still logged and uses up a scripted
    // code, but it answers AlreadyConnected whatever that code is.
    const bool already = m_state->IsConnected();
    const int code = m_state->Record(QStringLiteral("Connect"));
    if (already) {
        return AlreadyConnected;
    }
    // Only a NoError answer marks the state connected; any other code leaves it as it was.
    if (code == NoError) {
        m_state->MarkConnected(true);
    }
    return code;
}

int ScriptedFsInterface::Disconnect()
{
    SCRIPTED_UNSUPPORTED(Disconnect)
    const int code = m_state->Record(QStringLiteral("Disconnect"));
    // The flag is cleared whatever code was scripted, so the next Connect runs as a first one even
    // after a failing Disconnect.
    m_state->MarkConnected(false);
    return code;
}

int ScriptedFsInterface::ClearWeather()
{
    SCRIPTED_UNSUPPORTED(ClearWeather)
    return m_state->Record(QStringLiteral("ClearWeather"));
}

int ScriptedFsInterface::GetFsVersion(SimulatorId* simId, QString* simName)
{
    // There is no unsupported check here, so this call is always logged. Both outputs are filled
    // even when the scripted code is an error, and both pointers must be valid.
    const int code = m_state->Record(QStringLiteral("GetFsVersion"));
    QMutexLocker locker(&m_state->lock);
    *simId = m_state->simId;
    *simName = m_state->simName;
    return code;
}

int ScriptedFsInterface::GetInterfaceName(InterfaceType* interfaceId, QString* interfaceName)
{
    const int code = m_state->Record(QStringLiteral("GetInterfaceName"));
    QMutexLocker locker(&m_state->lock);
    *interfaceId = m_state->interfaceId;
    *interfaceName = m_state->interfaceName;
    return code;
}

int ScriptedFsInterface::ShowText(std::string text, int seconds)
{
    // c_str cuts the text at its first NUL, and the rest is read as Latin-1.
    return m_state->Record(QStringLiteral("ShowText"), {QString::fromLatin1(text.c_str()), seconds});
}

int ScriptedFsInterface::GetAircraftData(aviation::structs::AircraftData& data)
{
    SCRIPTED_UNSUPPORTED(GetAircraftData, data)
    const int code = m_state->Record(QStringLiteral("GetAircraftData"));
    QMutexLocker locker(&m_state->lock);
    data = m_state->aircraft;
    return code;
}

int ScriptedFsInterface::GetAircraftPayload(aviation::structs::AircraftPayload& payload)
{
    SCRIPTED_UNSUPPORTED(GetAircraftPayload, payload)
    const int code = m_state->Record(QStringLiteral("GetAircraftPayload"));
    QMutexLocker locker(&m_state->lock);
    payload = m_state->payload;
    return code;
}

int ScriptedFsInterface::SetAircraftPayload(aviation::structs::AircraftPayload& payload)
{
    SCRIPTED_UNSUPPORTED(SetAircraftPayload, payload)
    QVariantList weights;
    // Only the station weights are logged, as doubles, one per station in order.
    for (const auto& station : payload.GetStations()) {
        weights << double(station.weight);
    }
    return m_state->Record(QStringLiteral("SetAircraftPayload"), weights);
}

int ScriptedFsInterface::GetAircraftFuel(aviation::structs::AircraftFuel& fuel)
{
    SCRIPTED_UNSUPPORTED(GetAircraftFuel, fuel)
    const int code = m_state->Record(QStringLiteral("GetAircraftFuel"));
    QMutexLocker locker(&m_state->lock);
    fuel = m_state->fuel;
    return code;
}

int ScriptedFsInterface::SetAircraftFuel(aviation::structs::AircraftFuel& fuel)
{
    SCRIPTED_UNSUPPORTED(SetAircraftFuel, fuel)
    QVariantList levels;
    // Only the tank levels are logged, one per tank in order.
    for (const auto& tank : fuel.GetTanks()) {
        levels << tank.level;
    }
    return m_state->Record(QStringLiteral("SetAircraftFuel"), levels);
}

int ScriptedFsInterface::GetSimDateTime(QDateTime& dateTime)
{
    SCRIPTED_UNSUPPORTED(GetSimDateTime, dateTime)
    const int code = m_state->Record(QStringLiteral("GetSimDateTime"));
    QMutexLocker locker(&m_state->lock);
    dateTime = m_state->simDateTime;
    return code;
}

// Only the pressure and the simulator id are logged.
int ScriptedFsInterface::SetXPlaneWeather(XPlaneWeather& weather, SimulatorId simId)
{
    SCRIPTED_UNSUPPORTED(SetXPlaneWeather, weather, simId)
    return m_state->Record(QStringLiteral("SetXPlaneWeather"), {double(weather.Press), ToInt(simId)});
}

int ScriptedFsInterface::SetWeatherText(QString text)
{
    SCRIPTED_UNSUPPORTED(SetWeatherText, text)
    return m_state->Record(QStringLiteral("SetWeatherText"), {text});
}

int ScriptedFsInterface::SetNewWeather(NewWeather& weather)
{
    SCRIPTED_UNSUPPORTED(SetNewWeather, weather)
    const char* end = std::find(weather.Icao, weather.Icao + sizeof(weather.Icao), '\0');
    return m_state->Record(QStringLiteral("SetNewWeather"),
                           {QString::fromLatin1(weather.Icao, static_cast<int>(end - weather.Icao))});
}

int ScriptedFsInterface::SetWeatherTheme(std::string themePath)
{
    SCRIPTED_UNSUPPORTED(SetWeatherTheme, themePath)
    return m_state->Record(QStringLiteral("SetWeatherTheme"), {QString::fromStdString(themePath)});
}

// Logs each layer's altitude, in order, and nothing else about the layer.
int ScriptedFsInterface::SetXPlaneWind(const std::vector<XPlaneWindLayer>& layers)
{
    SCRIPTED_UNSUPPORTED(SetXPlaneWind, layers)
    QVariantList altitudes;
    for (const XPlaneWindLayer& layer : layers) {
        altitudes << double(layer.Alt);
    }
    return m_state->Record(QStringLiteral("SetXPlaneWind"), altitudes);
}

int ScriptedFsInterface::SetWindAtAircraft(aviation::weather::Wind& wind)
{
    SCRIPTED_UNSUPPORTED(SetWindAtAircraft, wind)
    return m_state->Record(QStringLiteral("SetWindAtAircraft"), {wind.GetDirection(), wind.GetSpeed(), wind.GetGust()});
}

int ScriptedFsInterface::SetVisibility(int metres)
{
    SCRIPTED_UNSUPPORTED(SetVisibility, metres)
    return m_state->Record(QStringLiteral("SetVisibility"), {metres});
}

int ScriptedFsInterface::SetGlobalWindFile(QByteArray contents)
{
    SCRIPTED_UNSUPPORTED(SetGlobalWindFile, contents)
    return m_state->Record(QStringLiteral("SetGlobalWindFile"), {contents});
}

int ScriptedFsInterface::SetTurbulenceWindFile(QByteArray contents)
{
    SCRIPTED_UNSUPPORTED(SetTurbulenceWindFile, contents)
    return m_state->Record(QStringLiteral("SetTurbulenceWindFile"), {contents});
}

int ScriptedFsInterface::ActivateWeather()
{
    SCRIPTED_UNSUPPORTED(ActivateWeather)
    return m_state->Record(QStringLiteral("ActivateWeather"));
}

int ScriptedFsInterface::GetSimMetar(QString* metar, double latitude, double longitude)
{
    // The requested position is logged, but the same scripted METAR comes back for any position.
    SCRIPTED_UNSUPPORTED(GetSimMetar, metar, latitude, longitude)
    const int code = m_state->Record(QStringLiteral("GetSimMetar"), {latitude, longitude});
    QMutexLocker locker(&m_state->lock);
    *metar = m_state->simMetar;
    return code;
}

int ScriptedFsInterface::CreateWeatherStation(const char* icao, const char* name, float latitude, float longitude,
                                              float altitude)
{
    SCRIPTED_UNSUPPORTED(CreateWeatherStation, icao, name, latitude, longitude, altitude)
    return m_state->Record(
        QStringLiteral("CreateWeatherStation"),
        {QString::fromLatin1(icao), QString::fromLatin1(name), double(latitude), double(longitude), double(altitude)});
}

int ScriptedFsInterface::GetRadios(aviation::structs::RadioFrequencys& radios)
{
    SCRIPTED_UNSUPPORTED(GetRadios, radios)
    const int code = m_state->Record(QStringLiteral("GetRadios"));
    QMutexLocker locker(&m_state->lock);
    radios = m_state->radios;
    return code;
}

int ScriptedFsInterface::SetRadios(aviation::structs::RadioFrequencys& radios)
{
    // Only the active COM1 value and the transponder value are logged, as ints.
    SCRIPTED_UNSUPPORTED(SetRadios, radios)
    return m_state->Record(QStringLiteral("SetRadios"), {int(radios.com1Active), int(radios.transponder)});
}

int ScriptedFsInterface::LoadFlightplan(QString path)
{
    SCRIPTED_UNSUPPORTED(LoadFlightplan, path)
    return m_state->Record(QStringLiteral("LoadFlightplan"), {path});
}

#undef SCRIPTED_UNSUPPORTED

// The derived interfaces' own operations have no unsupported check, so SetUnsupported does not
// affect them.
int ScriptedSimConnectInterface::SetWeatherModeCustom()
{
    return m_state->Record(QStringLiteral("SetWeatherModeCustom"));
}

int ScriptedSimConnectInterface::RequestCloudState(float minLatitude, float minLongitude, float minAltitude,
                                                   float maxLatitude, float maxLongitude, float maxAltitude,
                                                   std::vector<unsigned char>& cloudBytes)
{
    // The requested box is logged as six doubles. The bytes set with SetCloudBytes come back for
    // any box.
    const int code = m_state->Record(QStringLiteral("RequestCloudState"),
                                     {double(minLatitude), double(minLongitude), double(minAltitude),
                                      double(maxLatitude), double(maxLongitude), double(maxAltitude)});
    QMutexLocker locker(&m_state->lock);
    cloudBytes = m_state->cloudBytes;
    return code;
}

int ScriptedFsuipcInterface::WriteWeatherCommand(std::uint16_t command)
{
    return m_state->Record(QStringLiteral("WriteWeatherCommand"), {int(command)});
}

int ScriptedBridgeInterface::SendFile(const std::string& path)
{
    return m_state->Record(QStringLiteral("SendFile"), {QString::fromStdString(path)});
}

// The answer is always emptied, and no scripted text reaches it.
int ScriptedBridgeInterface::RequestConfigFile(QString& answer)
{
    answer.clear();
    return m_state->Record(QStringLiteral("RequestConfigFile"));
}

int ScriptedBridgeInterface::RequestString(QString& text)
{
    // The text sent is logged before it is replaced with the scripted answer. LastArguments
    // therefore shows the request, while the caller sees the reply.
    const int code = m_state->Record(QStringLiteral("RequestString"), {text});
    QMutexLocker locker(&m_state->lock);
    text = m_state->stringAnswer;
    return code;
}

// The script is copied under the factory lock and run after the lock is released, so a script can
// call the factory without blocking.
FsInterfaceBase* ScriptedFsInterfaceFactory::Create(InterfaceType type, const FsInterfaceParams& params)
{
    std::function<void(ScriptedFsState&)> script;
    {
        QMutexLocker locker(&m_lock);
        // Types marked unavailable, or outside Fsuipc to Bridge in enum order, give nullptr and
        // leave no record.
        if (m_unavailable.count(ToInt(type)) || type < InterfaceType::Fsuipc || type > InterfaceType::Bridge) {
            return nullptr;
        }
        script = m_scripts.value(ToInt(type));
    }
    // Each interface gets a new state, so an earlier interface's calls never show in a later one's
    // log.
    auto state = std::make_shared<ScriptedFsState>();
    ScriptedFsInterface* fs = nullptr;
    switch (type) {
    case InterfaceType::Fsuipc:
        state->SetInterface(InterfaceType::Fsuipc, QStringLiteral("FSUIPC"));
        fs = new ScriptedFsuipcInterface(state);
        break;
    case InterfaceType::SimConnect:
        state->SetInterface(InterfaceType::SimConnect, QStringLiteral("SimConnect"));
        fs = new ScriptedSimConnectInterface(state);
        break;
    // This type uses the SimConnect class too; only its interface name differs.
    case InterfaceType::FsuipcSimConnect:
        state->SetInterface(InterfaceType::FsuipcSimConnect, QStringLiteral("FSUIPC + SimConnect"));
        fs = new ScriptedSimConnectInterface(state);
        break;
    // Any other in-range type becomes a Bridge interface.
    default:
        state->SetInterface(InterfaceType::Bridge, QStringLiteral("Bridge"));
        fs = new ScriptedBridgeInterface(state);
        break;
    }
    // The script runs after the interface name is set, so it can replace that name, and before the
    // caller gets the interface.
    if (script) {
        script(*state);
    }
    QMutexLocker locker(&m_lock);
    m_created.push_back({type, params, state});
    // The caller owns the returned object; the factory keeps only the type, the params and the
    // state.
    return fs;
}

// A later script for the same type replaces the earlier one and applies only to interfaces created
// afterwards.
void ScriptedFsInterfaceFactory::Script(InterfaceType type, std::function<void(ScriptedFsState&)> script)
{
    QMutexLocker locker(&m_lock);
    m_scripts[ToInt(type)] = std::move(script);
}

void ScriptedFsInterfaceFactory::SetUnavailable(InterfaceType type)
{
    QMutexLocker locker(&m_lock);
    m_unavailable.insert(ToInt(type));
}

std::vector<ScriptedFsInterfaceFactory::Created> ScriptedFsInterfaceFactory::CreatedInterfaces() const
{
    QMutexLocker locker(&m_lock);
    return m_created;
}

// Returns nullptr while nothing has been created.
std::shared_ptr<ScriptedFsState> ScriptedFsInterfaceFactory::Last() const
{
    QMutexLocker locker(&m_lock);
    return m_created.empty() ? nullptr : m_created.back().state;
}

} // namespace testsupport

/*
 * Provides an in-memory Backend for tests: constructing one installs it, and destroying it retires
 * it. It keeps simulation variables under case-insensitive names, one Client per open connection
 * with its data definitions and reply queue, and lists of every accepted call that tests read
 * back. Tests inject failures per Operation, queue exceptions, drop replies, or delay delivery by
 * a number of GetNextDispatch polls. Every public method takes m_mutex. The helpers Begin, Send,
 * Pack and Unpack take no lock and expect it to be held.
 */
#include "platform/simconnect/simulatedsimulator.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <limits>

namespace simconnect {

namespace {

// Upper-cases each byte, so "plane altitude" and "PLANE ALTITUDE" name the same variable.
std::string Key(const std::string& name)
{
    std::string key = name;
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::toupper(c); });
    return key;
}

// NaN becomes 0 and out-of-range values saturate, so 3e9 as Int32 gives 2147483647. The
// static_cast then truncates toward zero, so 2.9 gives 2.
template <typename Int> Int Clamped(double value)
{
    if (std::isnan(value)) {
        return 0;
    }
    const double low = static_cast<double>(std::numeric_limits<Int>::min());
    const double high = static_cast<double>(std::numeric_limits<Int>::max());
    return static_cast<Int>(std::clamp(value, low, high));
}

// Copies the value's bytes in host byte order.
template <typename T> void Append(std::vector<std::uint8_t>& out, T value)
{
    std::uint8_t bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    out.insert(out.end(), bytes, bytes + sizeof(T));
}

// memcpy lets at be unaligned; at must have sizeof(T) readable bytes.
template <typename T> T Read(const std::uint8_t* at)
{
    T value;
    std::memcpy(&value, at, sizeof(T));
    return value;
}

// Sizes as a client would see them on the wire; only shown in diagnostics.
std::uint32_t WireSize(const Message& message)
{
    constexpr std::uint32_t header = 12;
    switch (message.kind) {
    case ReceiveKind::Exception:
        return header + 16;
    case ReceiveKind::Open:
        return header + 256 + 2 * 16 + 12;
    case ReceiveKind::Event:
        return header + 12;
    case ReceiveKind::ObjectData:
        return header + 28 + static_cast<std::uint32_t>(message.data.size());
    case ReceiveKind::WeatherObservation:
        return header + 4 + static_cast<std::uint32_t>(message.metar.size()) + 1;
    case ReceiveKind::CloudState:
        return header + 8 + static_cast<std::uint32_t>(message.data.size());
    case ReceiveKind::SystemState:
        return header + 12 + 256;
    case ReceiveKind::Null:
        break;
    }
    return header;
}

} // namespace

// Replaces any backend installed before it.
SimulatedSimulator::SimulatedSimulator()
{
    InstallBackend(this);
}

// Detaches handles before members are destroyed, so no API call can reach a half-destroyed
// simulator.
SimulatedSimulator::~SimulatedSimulator()
{
    Retire();
}

void SimulatedSimulator::SetApplication(const std::string& name, Version application, Version simConnect)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_appName = name;
    m_application = application;
    m_simConnect = simConnect;
}

// Numbers and texts are separate maps, so one name can hold both a number and a text.
void SimulatedSimulator::SetVariable(const std::string& name, double value)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_numbers[Key(name)] = value;
}

void SimulatedSimulator::SetTextVariable(const std::string& name, const std::string& value)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_textVariables[Key(name)] = value;
}

// An unset name reads as 0.0, the same as one set to zero; HasVariable tells the two apart.
double SimulatedSimulator::Variable(const std::string& name) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_numbers.find(Key(name));
    return found != m_numbers.end() ? found->second : 0.0;
}

bool SimulatedSimulator::HasVariable(const std::string& name) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_numbers.count(Key(name)) > 0 || m_textVariables.count(Key(name)) > 0;
}

std::string SimulatedSimulator::TextVariable(const std::string& name) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_textVariables.find(Key(name));
    return found != m_textVariables.end() ? found->second : std::string();
}

void SimulatedSimulator::SetRunning(bool running)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_running = running;
}

void SimulatedSimulator::SetNearestMetar(const std::string& metar)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_nearestMetar = metar;
}

void SimulatedSimulator::SetCloudState(const std::vector<std::uint8_t>& bytes)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_cloudState = bytes;
}

// Negative counts become 0. Only messages queued afterwards get the new delay; queued ones keep
// theirs.
void SimulatedSimulator::SetReplyDelay(int polls)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_replyDelay = std::max(polls, 0);
}

// Suppresses replies that go through Send, including the Open message; QueueMessage ignores it.
void SimulatedSimulator::SetSilent(bool silent)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_silent = silent;
}

// A failing operation is rejected by Begin before it counts a packet or queues an injected
// exception. Open and Close check the set themselves.
void SimulatedSimulator::SetFailing(Operation operation, bool failing)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (failing) {
        m_failing.insert(operation);
    } else {
        m_failing.erase(operation);
    }
}

// Replaces any earlier injection for the operation. Every accepted call of it queues the exception
// until ClearException is called.
void SimulatedSimulator::SetException(Operation operation, std::uint32_t exception, std::uint32_t index)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_exceptions[operation] = Injected{exception, index};
}

void SimulatedSimulator::ClearException(Operation operation)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_exceptions.erase(operation);
}

// Each client open now gets its own copy with the current delay; clients opened later get none.
// Silence does not apply here.
void SimulatedSimulator::QueueMessage(const Message& message)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto& entry : m_clients) {
        entry.second.queue.push_back(Pending{message, m_replyDelay});
    }
}

// Close erases the client even when it reports failure, so a failing close still lowers the count.
int SimulatedSimulator::OpenHandles() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return static_cast<int>(m_clients.size());
}

std::vector<std::string> SimulatedSimulator::OpenedNames() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_openedNames;
}

// Reads the definition from the most recently opened connection only. It returns empty if that
// connection is closed or the id is unknown.
std::vector<SimulatedSimulator::Field> SimulatedSimulator::Definition(std::uint32_t definitionId) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto client = m_clients.find(m_latestConnection);
    if (client == m_clients.end()) {
        return {};
    }
    const auto found = client->second.definitions.find(definitionId);
    return found != client->second.definitions.end() ? found->second : std::vector<Field>();
}

std::vector<SimulatedSimulator::Subscription> SimulatedSimulator::Subscriptions() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_subscriptions;
}

std::vector<SimulatedSimulator::DataRequest> SimulatedSimulator::DataRequests() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_dataRequests;
}

std::vector<std::string> SimulatedSimulator::SystemStateRequests() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_stateRequests;
}

std::vector<std::string> SimulatedSimulator::WeatherModes() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_weatherModes;
}

std::vector<SimulatedSimulator::Observation> SimulatedSimulator::Observations() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_observations;
}

std::vector<SimulatedSimulator::Station> SimulatedSimulator::Stations() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_stations;
}

std::vector<SimulatedSimulator::ShownText> SimulatedSimulator::Texts() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_shownTexts;
}

std::vector<std::string> SimulatedSimulator::FlightPlans() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_flightPlans;
}

std::vector<SimulatedSimulator::CloudRequest> SimulatedSimulator::CloudRequests() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_cloudRequests;
}

// Counts delayed messages too, across all clients.
int SimulatedSimulator::PendingMessages() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::size_t count = 0;
    for (const auto& entry : m_clients) {
        count += entry.second.queue.size();
    }
    return static_cast<int>(count);
}

// Returns null for an unknown connection or a failing operation, before any side effect. Otherwise
// each accepted call advances lastPacket, even if the caller then fails it, so an injected
// exception carries the packet number of the call that triggered it.
SimulatedSimulator::Client* SimulatedSimulator::Begin(std::uint32_t connection, Operation operation)
{
    const auto client = m_clients.find(connection);
    if (client == m_clients.end() || m_failing.count(operation) > 0) {
        return nullptr;
    }
    ++client->second.lastPacket;
    const auto injected = m_exceptions.find(operation);
    if (injected != m_exceptions.end()) {
        Message exception;
        exception.kind = ReceiveKind::Exception;
        exception.exception = injected->second.exception;
        exception.index = injected->second.index;
        exception.sendId = client->second.lastPacket;
        Send(client->second, exception);
    }
    return &client->second;
}

// Messages dropped while silent are lost, not held back.
void SimulatedSimulator::Send(Client& client, Message message)
{
    if (!m_silent) {
        client.queue.push_back(Pending{std::move(message), m_replyDelay});
    }
}

// Packs fields in definition order with no padding. A variable with no number packs as 0, and a
// text field with no text packs as all zeros.
std::vector<std::uint8_t> SimulatedSimulator::Pack(const std::vector<Field>& fields) const
{
    std::vector<std::uint8_t> out;
    for (const Field& field : fields) {
        const std::string key = Key(field.variable);
        const auto number = m_numbers.find(key);
        const double value = number != m_numbers.end() ? number->second : 0.0;
        switch (field.type) {
        case DataType::Int32:
            Append(out, Clamped<std::int32_t>(value));
            break;
        case DataType::Int64:
            Append(out, Clamped<std::int64_t>(value));
            break;
        case DataType::Float32:
            Append(out, static_cast<float>(value));
            break;
        case DataType::Float64:
            Append(out, value);
            break;
        case DataType::String32:
        case DataType::String64:
        case DataType::String256: {
            // A text as long as its field fills it without a terminator.
            const auto text = m_textVariables.find(key);
            const std::string chars = text != m_textVariables.end() ? text->second : std::string();
            std::vector<std::uint8_t> bytes(DataTypeSize(field.type), 0);
            std::memcpy(bytes.data(), chars.data(), std::min(chars.size(), bytes.size()));
            out.insert(out.end(), bytes.begin(), bytes.end());
            break;
        }
        }
    }
    return out;
}

// Checks the total size first, so a short buffer changes no variable; extra trailing bytes are
// ignored. For example, Int32 plus Float64 needs 12 bytes.
bool SimulatedSimulator::Unpack(const std::vector<Field>& fields, const std::vector<std::uint8_t>& data)
{
    std::size_t needed = 0;
    for (const Field& field : fields) {
        needed += DataTypeSize(field.type);
    }
    if (data.size() < needed) {
        return false;
    }
    const std::uint8_t* at = data.data();
    for (const Field& field : fields) {
        const std::string key = Key(field.variable);
        switch (field.type) {
        case DataType::Int32:
            m_numbers[key] = Read<std::int32_t>(at);
            break;
        case DataType::Int64:
            m_numbers[key] = static_cast<double>(Read<std::int64_t>(at));
            break;
        case DataType::Float32:
            m_numbers[key] = Read<float>(at);
            break;
        case DataType::Float64:
            m_numbers[key] = Read<double>(at);
            break;
        case DataType::String32:
        case DataType::String64:
        case DataType::String256: {
            const char* chars = reinterpret_cast<const char*>(at);
            // The text ends at the first zero byte or at the field size, whichever comes first.
            m_textVariables[key] = std::string(chars, strnlen(chars, DataTypeSize(field.type)));
            break;
        }
        }
        // Advances by the field's fixed size whatever its content, keeping later fields aligned
        // with Pack's layout.
        at += DataTypeSize(field.type);
    }
    return true;
}

// configIndex is ignored.
Result SimulatedSimulator::Open(const std::string& name, std::uint32_t /*configIndex*/, std::uint32_t* connection)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Recorded before the failure check, so failed attempts also appear in OpenedNames.
    m_openedNames.push_back(name);
    if (m_failing.count(Operation::Open) > 0) {
        return kFail;
    }
    // Ids are never reused within one simulator, even after Close.
    const std::uint32_t id = m_nextConnection++;
    Client& client = m_clients[id];
    m_latestConnection = id;
    Message open;
    open.kind = ReceiveKind::Open;
    open.applicationName = m_appName;
    open.application = m_application;
    open.simConnect = m_simConnect;
    // Sent through Send, so a silent simulator gives a new connection no Open message.
    Send(client, open);
    *connection = id;
    return kOk;
}

Result SimulatedSimulator::Close(std::uint32_t connection)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The handle is gone either way; a failing close only reports it.
    const bool known = m_clients.erase(connection) > 0;
    return known && m_failing.count(Operation::Close) == 0 ? kOk : kFail;
}

// Bypasses Begin, so it neither counts a packet nor obeys injected failures.
Result SimulatedSimulator::GetLastSentPacketID(std::uint32_t connection, std::uint32_t* id)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto client = m_clients.find(connection);
    if (client == m_clients.end()) {
        return kFail;
    }
    *id = client->second.lastPacket;
    return kOk;
}

// epsilon and datumId are ignored. An unknown type fails only after Begin has counted the packet.
Result SimulatedSimulator::AddToDataDefinition(std::uint32_t connection, std::uint32_t definitionId,
                                               const std::string& variable, const std::string& unit, DataType type,
                                               float /*epsilon*/, std::uint32_t /*datumId*/)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Client* client = Begin(connection, Operation::AddToDataDefinition);
    if (client == nullptr || DataTypeSize(type) == 0) {
        return kFail;
    }
    // Repeated adds append, and the order of fields here sets the packing order.
    client->definitions[definitionId].push_back(Field{variable, unit, type});
    return kOk;
}

Result SimulatedSimulator::ClearDataDefinition(std::uint32_t connection, std::uint32_t definitionId)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Client* client = Begin(connection, Operation::ClearDataDefinition);
    if (client == nullptr) {
        return kFail;
    }
    client->definitions.erase(definitionId);
    return kOk;
}

// The request is recorded and the packet counted before the checks below, so a request for an
// unknown definition or a non-user object still shows in DataRequests.
Result SimulatedSimulator::RequestDataOnSimObject(std::uint32_t connection, std::uint32_t requestId,
                                                  std::uint32_t definitionId, std::uint32_t objectId,
                                                  std::uint32_t period)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Client* client = Begin(connection, Operation::RequestDataOnSimObject);
    if (client == nullptr) {
        return kFail;
    }
    m_dataRequests.push_back(DataRequest{requestId, definitionId, objectId, period});
    const auto definition = client->definitions.find(definitionId);
    if (definition == client->definitions.end() || objectId != kUserAircraft) {
        return kFail;
    }
    Message answer;
    answer.kind = ReceiveKind::ObjectData;
    answer.requestId = requestId;
    // Values are read when the request is made, not when the reply is dispatched.
    answer.data = Pack(definition->second);
    Send(*client, std::move(answer));
    return kOk;
}

// Only the user aircraft is writable, and data must cover every field of the definition.
Result SimulatedSimulator::SetDataOnSimObject(std::uint32_t connection, std::uint32_t definitionId,
                                              std::uint32_t objectId, const std::vector<std::uint8_t>& data)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Client* client = Begin(connection, Operation::SetDataOnSimObject);
    if (client == nullptr || objectId != kUserAircraft) {
        return kFail;
    }
    const auto definition = client->definitions.find(definitionId);
    if (definition == client->definitions.end() || !Unpack(definition->second, data)) {
        return kFail;
    }
    return kOk;
}

Result SimulatedSimulator::SubscribeToSystemEvent(std::uint32_t connection, std::uint32_t eventId,
                                                  const std::string& eventName)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (Begin(connection, Operation::SubscribeToSystemEvent) == nullptr) {
        return kFail;
    }
    m_subscriptions.push_back(Subscription{eventId, eventName});
    return kOk;
}

Result SimulatedSimulator::RequestSystemState(std::uint32_t connection, std::uint32_t requestId,
                                              const std::string& state)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Client* client = Begin(connection, Operation::RequestSystemState);
    if (client == nullptr) {
        return kFail;
    }
    m_stateRequests.push_back(state);
    Message answer;
    answer.kind = ReceiveKind::SystemState;
    answer.requestId = requestId;
    // Reports only whether the simulator is running, whatever state name was asked for.
    answer.stateInteger = m_running ? 1 : 0;
    Send(*client, std::move(answer));
    return kOk;
}

Result SimulatedSimulator::WeatherSetModeCustom(std::uint32_t connection)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (Begin(connection, Operation::WeatherSetModeCustom) == nullptr) {
        return kFail;
    }
    m_weatherModes.push_back("custom");
    return kOk;
}

Result SimulatedSimulator::WeatherSetModeTheme(std::uint32_t connection, const std::string& themeName)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (Begin(connection, Operation::WeatherSetModeTheme) == nullptr) {
        return kFail;
    }
    m_weatherModes.push_back("theme:" + themeName);
    return kOk;
}

Result SimulatedSimulator::WeatherSetObservation(std::uint32_t connection, std::uint32_t seconds,
                                                 const std::string& metar)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (Begin(connection, Operation::WeatherSetObservation) == nullptr) {
        return kFail;
    }
    m_observations.push_back(Observation{seconds, metar});
    return kOk;
}

Result SimulatedSimulator::WeatherCreateStation(std::uint32_t connection, std::uint32_t requestId,
                                                const std::string& icao, const std::string& name, float latitude,
                                                float longitude, float altitude)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (Begin(connection, Operation::WeatherCreateStation) == nullptr) {
        return kFail;
    }
    m_stations.push_back(Station{requestId, icao, name, latitude, longitude, altitude});
    return kOk;
}

// Position is ignored: every request answers with the single METAR set by SetNearestMetar.
Result SimulatedSimulator::WeatherRequestObservationAtNearestStation(std::uint32_t connection, std::uint32_t requestId,
                                                                     float /*latitude*/, float /*longitude*/)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Client* client = Begin(connection, Operation::WeatherRequestObservationAtNearestStation);
    if (client == nullptr) {
        return kFail;
    }
    Message answer;
    answer.kind = ReceiveKind::WeatherObservation;
    answer.requestId = requestId;
    answer.metar = m_nearestMetar;
    Send(*client, std::move(answer));
    return kOk;
}

// The requested box is only recorded; the reply always carries the bytes set by SetCloudState.
Result SimulatedSimulator::WeatherRequestCloudState(std::uint32_t connection, std::uint32_t requestId,
                                                    float minLatitude, float minLongitude, float minAltitude,
                                                    float maxLatitude, float maxLongitude, float maxAltitude)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Client* client = Begin(connection, Operation::WeatherRequestCloudState);
    if (client == nullptr) {
        return kFail;
    }
    m_cloudRequests.push_back(
        CloudRequest{requestId, minLatitude, minLongitude, minAltitude, maxLatitude, maxLongitude, maxAltitude});
    Message answer;
    answer.kind = ReceiveKind::CloudState;
    answer.requestId = requestId;
    answer.data = m_cloudState;
    Send(*client, std::move(answer));
    return kOk;
}

Result SimulatedSimulator::Text(std::uint32_t connection, std::uint32_t type, float seconds, std::uint32_t eventId,
                                const std::string& text)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (Begin(connection, Operation::Text) == nullptr) {
        return kFail;
    }
    m_shownTexts.push_back(ShownText{type, seconds, eventId, text});
    return kOk;
}

Result SimulatedSimulator::FlightPlanLoad(std::uint32_t connection, const std::string& path)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (Begin(connection, Operation::FlightPlanLoad) == nullptr) {
        return kFail;
    }
    m_flightPlans.push_back(path);
    return kOk;
}

// Only the front message counts down its delay, so later messages wait behind it. With a delay of
// 2, the first two polls fail and the third delivers.
Result SimulatedSimulator::GetNextDispatch(std::uint32_t connection, Message* message, std::uint32_t* size)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto client = m_clients.find(connection);
    if (client == m_clients.end() || client->second.queue.empty()) {
        return kFail;
    }
    Pending& next = client->second.queue.front();
    if (next.pollsLeft > 0) {
        --next.pollsLeft;
        return kFail;
    }
    *message = std::move(next.message);
    *size = WireSize(*message);
    client->second.queue.pop_front();
    return kOk;
}

} // namespace simconnect

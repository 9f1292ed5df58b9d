/*
 * Implements the C-style client API by checking pointers, copying C strings and buffers, and
 * forwarding each call to the backend behind a handle. A process-wide registry owns every
 * Connection; a Handle is a raw pointer into it, valid only while the registry still lists it.
 * Open binds a new connection to whichever backend is installed at that moment, or to the built-in
 * NoSimulator. One registry mutex covers the handle table, installation, retirement and every
 * backend call. A backend that retires leaves its connections listed but unbound, so their calls
 * fail until Close removes them.
 */
#include "platform/simconnect/simconnect.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>

#include "platform/simconnect/backend.h"

namespace simconnect {

// The object a Handle points to: the backend chosen at Open and the id that backend gave the
// connection.
struct Connection
{
    // Cleared by Backend::Retire; WithConnection and Close treat null as failure without calling
    // anything.
    Backend* backend = nullptr; // null once its backend is gone
    std::uint32_t id = 0;
};

namespace {

// This platform runs no simulator: nothing can be opened.
class NoSimulator : public Backend
{
public:
    // Every method fails, Open included, so no connection is ever bound to this backend.
    Result Open(const std::string&, std::uint32_t, std::uint32_t*) override { return kFail; }
    Result Close(std::uint32_t) override { return kFail; }
    Result GetLastSentPacketID(std::uint32_t, std::uint32_t*) override { return kFail; }
    Result AddToDataDefinition(std::uint32_t, std::uint32_t, const std::string&, const std::string&, DataType, float,
                               std::uint32_t) override
    {
        return kFail;
    }
    Result ClearDataDefinition(std::uint32_t, std::uint32_t) override { return kFail; }
    Result RequestDataOnSimObject(std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) override
    {
        return kFail;
    }
    Result SetDataOnSimObject(std::uint32_t, std::uint32_t, std::uint32_t, const std::vector<std::uint8_t>&) override
    {
        return kFail;
    }
    Result SubscribeToSystemEvent(std::uint32_t, std::uint32_t, const std::string&) override { return kFail; }
    Result RequestSystemState(std::uint32_t, std::uint32_t, const std::string&) override { return kFail; }
    Result WeatherSetModeCustom(std::uint32_t) override { return kFail; }
    Result WeatherSetModeTheme(std::uint32_t, const std::string&) override { return kFail; }
    Result WeatherSetObservation(std::uint32_t, std::uint32_t, const std::string&) override { return kFail; }
    Result WeatherCreateStation(std::uint32_t, std::uint32_t, const std::string&, const std::string&, float, float,
                                float) override
    {
        return kFail;
    }
    Result WeatherRequestObservationAtNearestStation(std::uint32_t, std::uint32_t, float, float) override
    {
        return kFail;
    }
    Result WeatherRequestCloudState(std::uint32_t, std::uint32_t, float, float, float, float, float, float) override
    {
        return kFail;
    }
    Result Text(std::uint32_t, std::uint32_t, float, std::uint32_t, const std::string&) override { return kFail; }
    Result FlightPlanLoad(std::uint32_t, const std::string&) override { return kFail; }
    Result GetNextDispatch(std::uint32_t, Message*, std::uint32_t*) override { return kFail; }
};

// One lock for the handle table and every backend call, so a backend cannot go away mid-call.
struct Registry
{
    // Held across each backend call; a backend method that re-enters this API would block on it.
    std::mutex mutex;
    // Null means Open falls back to PlatformBackend.
    Backend* installed = nullptr;
    // Owns the Connection objects whose addresses are handed out as Handles; erasing an entry
    // invalidates that handle.
    std::vector<std::unique_ptr<Connection>> connections;
};

Registry& TheRegistry()
{
    // Never destroyed: backends living in other statics may still detach at exit.
    static Registry* registry = new Registry;
    return *registry;
}

// Heap-allocated and never deleted, so its Backend destructor, which would retire it, never runs.
Backend& PlatformBackend()
{
    static NoSimulator* backend = new NoSimulator;
    return *backend;
}

// Compares only addresses, so a stale or foreign handle is rejected without being dereferenced.
// Must be called with the registry mutex held.
bool Known(const Registry& registry, Handle handle)
{
    return handle != nullptr &&
           std::any_of(registry.connections.begin(), registry.connections.end(),
                       [handle](const std::unique_ptr<Connection>& c) { return c.get() == handle; });
}

// Order matters: the handle must be found in the table before handle->backend is read. The call
// then runs under the lock, so a concurrent Retire waits until it returns.
template <typename Call> Result WithConnection(Handle handle, Call&& call)
{
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    if (!Known(registry, handle) || handle->backend == nullptr) {
        return kFail;
    }
    return call(*handle->backend, handle->id);
}

// Used for optional string arguments, which become empty when null; required ones are checked for
// null and fail instead.
std::string Copy(const char* text)
{
    return text != nullptr ? std::string(text) : std::string();
}

} // namespace

// Runs after any derived destructor has already retired; a second pass finds nothing left to
// detach.
Backend::~Backend()
{
    Retire();
}

// Connections stay in the table with a null backend, so later calls fail and Close still removes
// them. The backend is uninstalled only if it is still the installed one.
void Backend::Retire()
{
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    for (auto& connection : registry.connections) {
        if (connection->backend == this) {
            connection->backend = nullptr;
        }
    }
    if (registry.installed == this) {
        registry.installed = nullptr;
    }
}

// Affects only later Opens; existing connections keep the backend they were opened on.
void InstallBackend(Backend* backend)
{
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    registry.installed = backend;
}

// Values outside the enumerators, such as 5 cast to DataType, fall through to 0, which callers
// treat as an unknown type.
std::size_t DataTypeSize(DataType type)
{
    switch (type) {
    case DataType::Int32:
    case DataType::Float32:
        return 4;
    case DataType::Int64:
    case DataType::Float64:
        return 8;
    case DataType::String32:
        return 32;
    case DataType::String64:
        return 64;
    case DataType::String256:
        return 256;
    }
    return 0;
}

// window, userEventId and eventHandle are ignored. *handle is cleared first so a caller sees null
// on any failure after the null checks.
Result Open(Handle* handle, const char* name, void* /*window*/, std::uint32_t /*userEventId*/, void* /*eventHandle*/,
            std::uint32_t configIndex)
{
    if (handle == nullptr || name == nullptr) {
        return kFail;
    }
    *handle = nullptr;
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    // Chosen under the lock so an InstallBackend or Retire cannot race with binding the
    // connection.
    Backend* backend = registry.installed != nullptr ? registry.installed : &PlatformBackend();
    std::uint32_t id = 0;
    const Result result = backend->Open(name, configIndex, &id);
    // The backend's result is returned unchanged, and no Connection is created for it.
    if (Failed(result)) {
        return result;
    }
    // The Connection is added only after the backend accepted, so every listed handle has a valid
    // id.
    auto connection = std::make_unique<Connection>();
    connection->backend = backend;
    connection->id = id;
    *handle = connection.get();
    registry.connections.push_back(std::move(connection));
    return result;
}

// The entry is erased even when the backend fails or is gone, so the handle is invalid after any
// Close of a listed handle.
Result Close(Handle handle)
{
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    auto found = std::find_if(registry.connections.begin(), registry.connections.end(),
                              [handle](const std::unique_ptr<Connection>& c) { return c.get() == handle; });
    // A null handle is never in the table, so checking it after the search gives the same kFail.
    if (handle == nullptr || found == registry.connections.end()) {
        return kFail;
    }
    const Result result = handle->backend != nullptr ? handle->backend->Close(handle->id) : kFail;
    registry.connections.erase(found);
    return result;
}

Result GetLastSentPacketID(Handle handle, std::uint32_t* id)
{
    if (id == nullptr) {
        return kFail;
    }
    return WithConnection(handle, [&](Backend& b, std::uint32_t c) { return b.GetLastSentPacketID(c, id); });
}

// variable is required, while unit is optional and becomes empty when null.
Result AddToDataDefinition(Handle handle, std::uint32_t definitionId, const char* variable, const char* unit,
                           DataType type, float epsilon, std::uint32_t datumId)
{
    if (variable == nullptr) {
        return kFail;
    }
    return WithConnection(handle, [&](Backend& b, std::uint32_t c) {
        return b.AddToDataDefinition(c, definitionId, variable, Copy(unit), type, epsilon, datumId);
    });
}

Result ClearDataDefinition(Handle handle, std::uint32_t definitionId)
{
    return WithConnection(handle, [&](Backend& b, std::uint32_t c) { return b.ClearDataDefinition(c, definitionId); });
}

// flags, origin, interval and limit are dropped and never reach the backend.
Result RequestDataOnSimObject(Handle handle, std::uint32_t requestId, std::uint32_t definitionId,
                              std::uint32_t objectId, std::uint32_t period, std::uint32_t /*flags*/,
                              std::uint32_t /*origin*/, std::uint32_t /*interval*/, std::uint32_t /*limit*/)
{
    return WithConnection(handle, [&](Backend& b, std::uint32_t c) {
        return b.RequestDataOnSimObject(c, requestId, definitionId, objectId, period);
    });
}

// flags is ignored. The buffer is copied before the lock is taken, so data must hold the full
// computed size.
Result SetDataOnSimObject(Handle handle, std::uint32_t definitionId, std::uint32_t objectId, std::uint32_t /*flags*/,
                          std::uint32_t arrayCount, std::uint32_t unitSize, const void* data)
{
    if (data == nullptr || unitSize == 0) {
        return kFail;
    }
    // An arrayCount of 0 counts as 1: unitSize 16 gives 16 bytes for a count of 0 or 1, and 48 for
    // a count of 3.
    const std::size_t size = static_cast<std::size_t>(unitSize) * std::max<std::uint32_t>(arrayCount, 1);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    const std::vector<std::uint8_t> copy(bytes, bytes + size);
    return WithConnection(
        handle, [&](Backend& b, std::uint32_t c) { return b.SetDataOnSimObject(c, definitionId, objectId, copy); });
}

Result SubscribeToSystemEvent(Handle handle, std::uint32_t eventId, const char* eventName)
{
    if (eventName == nullptr) {
        return kFail;
    }
    return WithConnection(handle,
                          [&](Backend& b, std::uint32_t c) { return b.SubscribeToSystemEvent(c, eventId, eventName); });
}

Result RequestSystemState(Handle handle, std::uint32_t requestId, const char* state)
{
    if (state == nullptr) {
        return kFail;
    }
    return WithConnection(handle,
                          [&](Backend& b, std::uint32_t c) { return b.RequestSystemState(c, requestId, state); });
}

Result WeatherSetModeCustom(Handle handle)
{
    return WithConnection(handle, [&](Backend& b, std::uint32_t c) { return b.WeatherSetModeCustom(c); });
}

// A null themeName becomes an empty theme name rather than failing.
Result WeatherSetModeTheme(Handle handle, const char* themeName)
{
    return WithConnection(handle,
                          [&](Backend& b, std::uint32_t c) { return b.WeatherSetModeTheme(c, Copy(themeName)); });
}

Result WeatherSetObservation(Handle handle, std::uint32_t seconds, const char* metar)
{
    if (metar == nullptr) {
        return kFail;
    }
    return WithConnection(handle,
                          [&](Backend& b, std::uint32_t c) { return b.WeatherSetObservation(c, seconds, metar); });
}

// icao is required and name is optional.
Result WeatherCreateStation(Handle handle, std::uint32_t requestId, const char* icao, const char* name, float latitude,
                            float longitude, float altitude)
{
    if (icao == nullptr) {
        return kFail;
    }
    return WithConnection(handle, [&](Backend& b, std::uint32_t c) {
        return b.WeatherCreateStation(c, requestId, icao, Copy(name), latitude, longitude, altitude);
    });
}

Result WeatherRequestObservationAtNearestStation(Handle handle, std::uint32_t requestId, float latitude,
                                                 float longitude)
{
    return WithConnection(handle, [&](Backend& b, std::uint32_t c) {
        return b.WeatherRequestObservationAtNearestStation(c, requestId, latitude, longitude);
    });
}

Result WeatherRequestCloudState(Handle handle, std::uint32_t requestId, float minLatitude, float minLongitude,
                                float minAltitude, float maxLatitude, float maxLongitude, float maxAltitude,
                                std::uint32_t /*flags*/)
{
    return WithConnection(handle, [&](Backend& b, std::uint32_t c) {
        return b.WeatherRequestCloudState(c, requestId, minLatitude, minLongitude, minAltitude, maxLatitude,
                                          maxLongitude, maxAltitude);
    });
}

// The size check rejects a call before any backend sees it, even if the handle is valid.
Result Text(Handle handle, std::uint32_t type, float seconds, std::uint32_t eventId, std::uint32_t size,
            const void* text)
{
    if (text == nullptr || size == 0) {
        return kFail;
    }
    const char* chars = static_cast<const char*>(text);
    // Stops at the first zero byte or at size bytes: "Hello\0..." with size 64 gives "Hello", and
    // "HelloWorld" with size 5 gives "Hello".
    const std::string copy(chars, strnlen(chars, size));
    return WithConnection(handle, [&](Backend& b, std::uint32_t c) { return b.Text(c, type, seconds, eventId, copy); });
}

Result FlightPlanLoad(Handle handle, const char* path)
{
    if (path == nullptr) {
        return kFail;
    }
    return WithConnection(handle, [&](Backend& b, std::uint32_t c) { return b.FlightPlanLoad(c, path); });
}

// Both out-pointers are passed straight to the backend, which fills them.
Result GetNextDispatch(Handle handle, Message* message, std::uint32_t* size)
{
    if (message == nullptr || size == nullptr) {
        return kFail;
    }
    return WithConnection(handle, [&](Backend& b, std::uint32_t c) { return b.GetNextDispatch(c, message, size); });
}

} // namespace simconnect

#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Our own client API for a simulator reached over SimConnect: the operations the program needs,
// answered by the installed backend (none on this platform, a simulated simulator in tests).
namespace simconnect {

// HRESULT-like: 0 success, negative failure.
using Result = std::int32_t;
constexpr Result kOk = 0;
constexpr Result kFail = static_cast<Result>(0x80004005u);
inline bool Failed(Result result)
{
    return result < 0;
}

// Opaque; valid from a successful Open to its Close.
struct Connection;
using Handle = Connection*;

enum class DataType : std::uint32_t {
    Int32 = 1,
    Int64 = 2,
    Float32 = 3,
    Float64 = 4,
    String32 = 6,
    String64 = 7,
    String256 = 9,
};

// Bytes a value of the type takes in packed object data; 0 for a type we do not know.
std::size_t DataTypeSize(DataType type);

enum class ReceiveKind : std::uint32_t {
    Null = 0,
    Exception = 1,
    Open = 2,
    Event = 4,
    ObjectData = 8,
    WeatherObservation = 10,
    CloudState = 11,
    SystemState = 15,
};

constexpr std::uint32_t kUserAircraft = 0;
constexpr std::uint32_t kPeriodOnce = 1;
constexpr std::uint32_t kNoDatum = 0xFFFFFFFFu;
constexpr std::uint32_t kTextPrintWhite = 0x101;

struct Version
{
    std::uint32_t major = 0;
    std::uint32_t minor = 0;
    std::uint32_t buildMajor = 0;
    std::uint32_t buildMinor = 0;
};

// One received message; which fields mean something depends on the kind.
struct Message
{
    ReceiveKind kind = ReceiveKind::Null;
    // Exception
    std::uint32_t exception = 0;
    std::uint32_t sendId = 0;
    std::uint32_t index = 0;
    // Open
    std::string applicationName;
    Version application;
    Version simConnect;
    // Event
    std::uint32_t eventId = 0;
    // Object data, weather observation, cloud state, system state
    std::uint32_t requestId = 0;
    // Object data: the values packed in definition order, no padding, little-endian numbers,
    // strings in fixed-size zero-padded fields. Cloud state: the grid bytes.
    std::vector<std::uint8_t> data;
    std::string metar;
    std::int32_t stateInteger = 0;
};

Result Open(Handle* handle, const char* name, void* window, std::uint32_t userEventId, void* eventHandle,
            std::uint32_t configIndex);
Result Close(Handle handle);
Result GetLastSentPacketID(Handle handle, std::uint32_t* id);
Result AddToDataDefinition(Handle handle, std::uint32_t definitionId, const char* variable, const char* unit,
                           DataType type, float epsilon, std::uint32_t datumId);
Result ClearDataDefinition(Handle handle, std::uint32_t definitionId);
Result RequestDataOnSimObject(Handle handle, std::uint32_t requestId, std::uint32_t definitionId,
                              std::uint32_t objectId, std::uint32_t period, std::uint32_t flags, std::uint32_t origin,
                              std::uint32_t interval, std::uint32_t limit);
Result SetDataOnSimObject(Handle handle, std::uint32_t definitionId, std::uint32_t objectId, std::uint32_t flags,
                          std::uint32_t arrayCount, std::uint32_t unitSize, const void* data);
Result SubscribeToSystemEvent(Handle handle, std::uint32_t eventId, const char* eventName);
Result RequestSystemState(Handle handle, std::uint32_t requestId, const char* state);
Result WeatherSetModeCustom(Handle handle);
Result WeatherSetModeTheme(Handle handle, const char* themeName);
Result WeatherSetObservation(Handle handle, std::uint32_t seconds, const char* metar);
Result WeatherCreateStation(Handle handle, std::uint32_t requestId, const char* icao, const char* name, float latitude,
                            float longitude, float altitude);
Result WeatherRequestObservationAtNearestStation(Handle handle, std::uint32_t requestId, float latitude,
                                                 float longitude);
Result WeatherRequestCloudState(Handle handle, std::uint32_t requestId, float minLatitude, float minLongitude,
                                float minAltitude, float maxLatitude, float maxLongitude, float maxAltitude,
                                std::uint32_t flags);
// The text is read up to its terminator, never past size bytes.
Result Text(Handle handle, std::uint32_t type, float seconds, std::uint32_t eventId, std::uint32_t size,
            const void* text);
Result FlightPlanLoad(Handle handle, const char* path);
// Fails when no message is waiting; size is the received message's size in bytes.
Result GetNextDispatch(Handle handle, Message* message, std::uint32_t* size);

} // namespace simconnect

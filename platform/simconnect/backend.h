#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/simconnect/simconnect.h"

namespace simconnect {

// What answers the client API. The API checks handles and pointers and turns C arguments into
// copies before a backend sees them; calls arrive one at a time.
class Backend
{
public:
    Backend() = default;
    // Handles still open on this backend stop working (their calls fail).
    virtual ~Backend();
    Backend(const Backend&) = delete;
    Backend& operator=(const Backend&) = delete;

    // Returns a connection id for the new handle on success.
    virtual Result Open(const std::string& name, std::uint32_t configIndex, std::uint32_t* connection) = 0;
    virtual Result Close(std::uint32_t connection) = 0;
    virtual Result GetLastSentPacketID(std::uint32_t connection, std::uint32_t* id) = 0;
    virtual Result AddToDataDefinition(std::uint32_t connection, std::uint32_t definitionId,
                                       const std::string& variable, const std::string& unit, DataType type,
                                       float epsilon, std::uint32_t datumId) = 0;
    virtual Result ClearDataDefinition(std::uint32_t connection, std::uint32_t definitionId) = 0;
    virtual Result RequestDataOnSimObject(std::uint32_t connection, std::uint32_t requestId, std::uint32_t definitionId,
                                          std::uint32_t objectId, std::uint32_t period) = 0;
    virtual Result SetDataOnSimObject(std::uint32_t connection, std::uint32_t definitionId, std::uint32_t objectId,
                                      const std::vector<std::uint8_t>& data) = 0;
    virtual Result SubscribeToSystemEvent(std::uint32_t connection, std::uint32_t eventId,
                                          const std::string& eventName) = 0;
    virtual Result RequestSystemState(std::uint32_t connection, std::uint32_t requestId, const std::string& state) = 0;
    virtual Result WeatherSetModeCustom(std::uint32_t connection) = 0;
    virtual Result WeatherSetModeTheme(std::uint32_t connection, const std::string& themeName) = 0;
    virtual Result WeatherSetObservation(std::uint32_t connection, std::uint32_t seconds, const std::string& metar) = 0;
    virtual Result WeatherCreateStation(std::uint32_t connection, std::uint32_t requestId, const std::string& icao,
                                        const std::string& name, float latitude, float longitude, float altitude) = 0;
    virtual Result WeatherRequestObservationAtNearestStation(std::uint32_t connection, std::uint32_t requestId,
                                                             float latitude, float longitude) = 0;
    virtual Result WeatherRequestCloudState(std::uint32_t connection, std::uint32_t requestId, float minLatitude,
                                            float minLongitude, float minAltitude, float maxLatitude,
                                            float maxLongitude, float maxAltitude) = 0;
    virtual Result Text(std::uint32_t connection, std::uint32_t type, float seconds, std::uint32_t eventId,
                        const std::string& text) = 0;
    virtual Result FlightPlanLoad(std::uint32_t connection, const std::string& path) = 0;
    virtual Result GetNextDispatch(std::uint32_t connection, Message* message, std::uint32_t* size) = 0;

protected:
    // Detaches the open handles and uninstalls the backend; a derived destructor calls it first,
    // so no call can reach its members while they are torn down.
    void Retire();
};

// Makes the backend answer every Open from now on; nullptr restores the platform's own, which
// has no simulator (Open fails). The caller keeps ownership.
void InstallBackend(Backend* backend);

} // namespace simconnect

#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/simconnect/backend.h"

namespace simconnect {

// An in-process simulator for tests. While it lives it answers every Open: it keeps the data
// definitions its clients declare, holds simulation variables by name, answers data requests with
// the variables packed by the requested definition, delivers its messages after a delay counted in
// dispatch polls, and records weather, station, text and flight-plan calls. Failures, exceptions
// and silence can be switched on per operation.
class SimulatedSimulator : public Backend
{
public:
    enum class Operation {
        Open,
        Close,
        AddToDataDefinition,
        ClearDataDefinition,
        RequestDataOnSimObject,
        SetDataOnSimObject,
        SubscribeToSystemEvent,
        RequestSystemState,
        WeatherSetModeCustom,
        WeatherSetModeTheme,
        WeatherSetObservation,
        WeatherCreateStation,
        WeatherRequestObservationAtNearestStation,
        WeatherRequestCloudState,
        Text,
        FlightPlanLoad,
    };

    struct Field
    {
        std::string variable;
        std::string unit;
        DataType type = DataType::Int32;
    };
    struct DataRequest
    {
        std::uint32_t requestId = 0;
        std::uint32_t definitionId = 0;
        std::uint32_t objectId = 0;
        std::uint32_t period = 0;
    };
    struct Subscription
    {
        std::uint32_t eventId = 0;
        std::string name;
    };
    struct Observation
    {
        std::uint32_t seconds = 0;
        std::string metar;
    };
    struct Station
    {
        std::uint32_t requestId = 0;
        std::string icao;
        std::string name;
        float latitude = 0;
        float longitude = 0;
        float altitude = 0;
    };
    struct ShownText
    {
        std::uint32_t type = 0;
        float seconds = 0;
        std::uint32_t eventId = 0;
        std::string text;
    };
    struct CloudRequest
    {
        std::uint32_t requestId = 0;
        float minLatitude = 0, minLongitude = 0, minAltitude = 0;
        float maxLatitude = 0, maxLongitude = 0, maxAltitude = 0;
    };

    SimulatedSimulator();
    ~SimulatedSimulator() override;

    // The simulator's side, set by tests.
    void SetApplication(const std::string& name, Version application, Version simConnect);
    // Variable names are matched without regard to letter case.
    void SetVariable(const std::string& name, double value);
    void SetTextVariable(const std::string& name, const std::string& value);
    double Variable(const std::string& name) const;
    bool HasVariable(const std::string& name) const;
    std::string TextVariable(const std::string& name) const;
    // Whether a "Sim" state request answers that the simulation runs.
    void SetRunning(bool running);
    void SetNearestMetar(const std::string& metar);
    void SetCloudState(const std::vector<std::uint8_t>& bytes);
    // Every message is handed out only after this many empty dispatch polls.
    void SetReplyDelay(int polls);
    // A silent simulator accepts every call but sends nothing back.
    void SetSilent(bool silent);
    void SetFailing(Operation operation, bool failing);
    // The operation succeeds and an exception message follows it, until cleared.
    void SetException(Operation operation, std::uint32_t exception, std::uint32_t index = 0);
    void ClearException(Operation operation);
    // Queues a message on every open connection, as if the simulator sent it unasked.
    void QueueMessage(const Message& message);

    // What the clients did.
    int OpenHandles() const;
    std::vector<std::string> OpenedNames() const;
    // The definition as the most recently opened connection declared it.
    std::vector<Field> Definition(std::uint32_t definitionId) const;
    std::vector<Subscription> Subscriptions() const;
    std::vector<DataRequest> DataRequests() const;
    std::vector<std::string> SystemStateRequests() const;
    // "custom", or "theme:" and the theme name, in call order.
    std::vector<std::string> WeatherModes() const;
    std::vector<Observation> Observations() const;
    std::vector<Station> Stations() const;
    std::vector<ShownText> Texts() const;
    std::vector<std::string> FlightPlans() const;
    std::vector<CloudRequest> CloudRequests() const;
    int PendingMessages() const;

    // Backend
    Result Open(const std::string& name, std::uint32_t configIndex, std::uint32_t* connection) override;
    Result Close(std::uint32_t connection) override;
    Result GetLastSentPacketID(std::uint32_t connection, std::uint32_t* id) override;
    Result AddToDataDefinition(std::uint32_t connection, std::uint32_t definitionId, const std::string& variable,
                               const std::string& unit, DataType type, float epsilon, std::uint32_t datumId) override;
    Result ClearDataDefinition(std::uint32_t connection, std::uint32_t definitionId) override;
    Result RequestDataOnSimObject(std::uint32_t connection, std::uint32_t requestId, std::uint32_t definitionId,
                                  std::uint32_t objectId, std::uint32_t period) override;
    Result SetDataOnSimObject(std::uint32_t connection, std::uint32_t definitionId, std::uint32_t objectId,
                              const std::vector<std::uint8_t>& data) override;
    Result SubscribeToSystemEvent(std::uint32_t connection, std::uint32_t eventId,
                                  const std::string& eventName) override;
    Result RequestSystemState(std::uint32_t connection, std::uint32_t requestId, const std::string& state) override;
    Result WeatherSetModeCustom(std::uint32_t connection) override;
    Result WeatherSetModeTheme(std::uint32_t connection, const std::string& themeName) override;
    Result WeatherSetObservation(std::uint32_t connection, std::uint32_t seconds, const std::string& metar) override;
    Result WeatherCreateStation(std::uint32_t connection, std::uint32_t requestId, const std::string& icao,
                                const std::string& name, float latitude, float longitude, float altitude) override;
    Result WeatherRequestObservationAtNearestStation(std::uint32_t connection, std::uint32_t requestId, float latitude,
                                                     float longitude) override;
    Result WeatherRequestCloudState(std::uint32_t connection, std::uint32_t requestId, float minLatitude,
                                    float minLongitude, float minAltitude, float maxLatitude, float maxLongitude,
                                    float maxAltitude) override;
    Result Text(std::uint32_t connection, std::uint32_t type, float seconds, std::uint32_t eventId,
                const std::string& text) override;
    Result FlightPlanLoad(std::uint32_t connection, const std::string& path) override;
    Result GetNextDispatch(std::uint32_t connection, Message* message, std::uint32_t* size) override;

private:
    struct Pending
    {
        Message message;
        int pollsLeft = 0;
    };
    struct Client
    {
        std::map<std::uint32_t, std::vector<Field>> definitions;
        std::deque<Pending> queue;
        std::uint32_t lastPacket = 0;
    };
    struct Injected
    {
        std::uint32_t exception = 0;
        std::uint32_t index = 0;
    };

    // Common start of every call that sends a packet: the client, or null when the call fails.
    Client* Begin(std::uint32_t connection, Operation operation);
    void Send(Client& client, Message message);
    std::vector<std::uint8_t> Pack(const std::vector<Field>& fields) const;
    bool Unpack(const std::vector<Field>& fields, const std::vector<std::uint8_t>& data);

    mutable std::mutex m_mutex;
    std::map<std::uint32_t, Client> m_clients;
    std::uint32_t m_nextConnection = 1;
    std::uint32_t m_latestConnection = 0;
    std::string m_appName = "Simulated Simulator";
    Version m_application{4, 5, 12, 30293};
    Version m_simConnect{4, 5, 0, 0};
    std::map<std::string, double> m_numbers;
    std::map<std::string, std::string> m_textVariables;
    bool m_running = true;
    std::string m_nearestMetar;
    std::vector<std::uint8_t> m_cloudState;
    int m_replyDelay = 0;
    bool m_silent = false;
    std::set<Operation> m_failing;
    std::map<Operation, Injected> m_exceptions;

    std::vector<std::string> m_openedNames;
    std::vector<Subscription> m_subscriptions;
    std::vector<DataRequest> m_dataRequests;
    std::vector<std::string> m_stateRequests;
    std::vector<std::string> m_weatherModes;
    std::vector<Observation> m_observations;
    std::vector<Station> m_stations;
    std::vector<ShownText> m_shownTexts;
    std::vector<std::string> m_flightPlans;
    std::vector<CloudRequest> m_cloudRequests;
};

} // namespace simconnect

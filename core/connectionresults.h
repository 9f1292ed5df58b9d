#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

#include "aviation/aircraft.h"
#include "core/jobhandlers.h"
#include "services/simulatorids.h"

class AircraftResults;
class BridgeReceiver;
class ConnectWorker;
class LiveDataView;
class MainFrameView;
class RecorderWorker;
class Settings;
class StatusView;
class UserPrompt;
class WeatherCycle;
class WeatherDownloads;
class WeatherWorker;
struct ConnectJobResult;

// The connection to the simulator as its jobs end: a connect or disconnect updates the window,
// the recorder and the weather cycle; the bridge's answer with its UDP port opens the receiver of
// its aircraft datagrams; a lost connection is told. GUI thread only.
class ConnectionResults : public QObject
{
public:
    using Log = std::function<void(const QString& text, int level)>;

    struct Parts
    {
        // The status bar and connect action, the live-data dock's connection fields, the Set WX action.
        StatusView* status = nullptr;
        LiveDataView* liveData = nullptr;
        MainFrameView* frame = nullptr;
        Settings* settings = nullptr;
        ConnectWorker* connection = nullptr;
        WeatherWorker* worker = nullptr;
        WeatherCycle* cycle = nullptr;
        WeatherDownloads* downloads = nullptr;
        AircraftResults* aircraft = nullptr;
        // Null until the start step has made the recorder.
        std::function<RecorderWorker*()> recorder;
        // The log line goes out queued, as the controller's own; logNow hands it to the window at
        // once.
        Log log;
        Log logNow;
        // The weather is cleared at connect (the start-up setting).
        std::function<void()> clearWeather;
        // Connected, through the interface of the settings.
        std::function<void(InterfaceType)> connected;
        // The common end of a connection job, for the bridge's aircraft records.
        std::function<void(const ConnectJobResult&)> finish;
    };

    // None of the parts is owned.
    explicit ConnectionResults(Parts parts, QObject* parent = nullptr);
    ~ConnectionResults() override;

    void Register(JobHandlers<ConnectJobResult, std::optional<int>>& table);
    // The connect failure's box; not owned, never null.
    void SetPrompt(UserPrompt* prompt) { m_prompt = prompt; }

    // The open connection's interface type; the bridge stays the bridge whatever id it reports.
    InterfaceType ConnectedInterfaceType() const;
    // The bridge's datagrams are received, from the UDP-port answer until the disconnect.
    bool UdpBound() const { return m_udpBound; }
    // The bridge's datagrams stopped coming: the one-second tick asks the bridge itself, which
    // either answers or shows the connection lost.
    bool DatagramsSilent() const;
    void CloseBridgeReceiver();
    // A job found the simulator gone: the recorder keeps the flight so far and the window says
    // so; the disconnect follows.
    void OnConnectionLost();

private:
    // Each returns the code the job's finish line reports.
    int HandleConnectResult(int error);
    // True when the link was closed already (after a lost connection): no error then.
    bool HandleDisconnectResult(int error);
    void HandleUdpPortResult(const ConnectJobResult& result);
    // Handled like the aircraft job's result.
    void OnBridgeAircraftData(const aviation::structs::AircraftData& aircraft);

    StatusView* m_status;
    LiveDataView* m_liveData;
    MainFrameView* m_frame;
    Settings* m_settings;
    ConnectWorker* m_connectWorker;
    WeatherWorker* m_weatherWorker;
    WeatherCycle* m_cycle;
    WeatherDownloads* m_downloads;
    AircraftResults* m_aircraft;
    std::function<RecorderWorker*()> m_recorder;
    Log m_log;
    Log m_logNow;
    std::function<void()> m_clearWeather;
    std::function<void(InterfaceType)> m_connected;
    std::function<void(const ConnectJobResult&)> m_finish;
    UserPrompt* m_prompt = nullptr;

    BridgeReceiver* m_bridgeReceiver = nullptr;
    bool m_udpBound = false;
    // The connection was opened through the bridge (the interface setting at connect).
    bool m_bridgeConnection = false;
    // Elapsed-clock time of the last datagram (or of the bind).
    qint64 m_lastDatagramMs = 0;
    // The connection ended by a loss, not by the user, until the next connect.
    bool m_connectionLost = false;
    // The status bar says a disconnect cut a flight, until the next connect.
    bool m_flightCutByDisconnect = false;
};

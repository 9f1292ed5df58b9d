#pragma once

#include <QString>

#include <functional>
#include <optional>

#include "core/jobhandlers.h"

class AircraftResults;
class ConnectWorker;
class DialogsView;
class MainFrameView;
class WeatherCycle;
class WeatherWorker;
struct ConnectJobResult;

// The ends of the connection worker's weather jobs: the weather set in the simulator restarts the
// weather timer, a created station asks for its weather, the simulator's METAR names the Set WX
// action, cloud pictures go to the radar.
class WeatherSetResults
{
public:
    using Log = std::function<void(const QString& text, int level)>;

    struct Parts
    {
        // The Set WX action, and the radar's cloud pictures.
        MainFrameView* frame = nullptr;
        DialogsView* dialogs = nullptr;
        ConnectWorker* connection = nullptr;
        WeatherWorker* worker = nullptr;
        WeatherCycle* cycle = nullptr;
        const AircraftResults* aircraft = nullptr;
        Log log;
    };

    // None of the parts is owned.
    explicit WeatherSetResults(Parts parts);

    void Register(JobHandlers<ConnectJobResult, std::optional<int>>& table);

private:
    // False when the handling ends without the common end.
    bool HandleStationCreated(const ConnectJobResult& result);

    MainFrameView* m_frame;
    DialogsView* m_dialogs;
    ConnectWorker* m_connectWorker;
    WeatherWorker* m_weatherWorker;
    WeatherCycle* m_cycle;
    const AircraftResults* m_aircraft;
    Log m_log;
};

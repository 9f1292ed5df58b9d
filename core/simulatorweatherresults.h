#pragma once

#include <QString>
#include <QStringList>

#include <functional>

#include "core/jobhandlers.h"

class ConnectWorker;
class MainFrameView;
class Settings;
class UpperAirFetcher;
class WeatherCycle;
struct WeatherJobResult;
struct XPlaneWeather;

// The ends of the weather worker's conversions for the simulator: each becomes the connection
// worker's job that sets it, or X-Plane's weather files.
class SimulatorWeatherResults
{
public:
    using Log = std::function<void(const QString& text, int level)>;
    // Runs then once the milliseconds have passed, without blocking the GUI thread.
    using Delay = std::function<void(int milliseconds, std::function<void()> then)>;

    struct Parts
    {
        // The tray tells of each update.
        MainFrameView* frame = nullptr;
        Settings* settings = nullptr;
        ConnectWorker* connection = nullptr;
        WeatherCycle* cycle = nullptr;
        UpperAirFetcher* upperAir = nullptr;
        Log log;
        Delay after;
    };

    // The one pause of every hand-over to the simulator: after the tray has said "update weather in
    // FS", the simulator is given a second before it gets the new weather, is told to load the new
    // theme file, or has the X-Plane files written. A wait, never a block: the window serves its
    // events meanwhile.
    static constexpr int kHandOverMs = 1000;

    // None of the parts is owned.
    explicit SimulatorWeatherResults(Parts parts);

    void Register(JobHandlers<WeatherJobResult, void>& table);

    // Metres of the X-Plane weather last sent; -1 = none sent yet, or sent as text.
    float XPlaneVisibility() const { return m_xplaneVisibility; }

private:
    void ForwardXPlaneValues(int connectJob, const QString& jobName, XPlaneWeather values);
    void ForwardXPlaneFiles(const QStringList& metarLines, const QStringList& windLines);
    // False when a file could not be written.
    bool WriteXPlaneFiles(const QStringList& metarLines, const QStringList& windLines);

    MainFrameView* m_frame;
    Settings* m_settings;
    ConnectWorker* m_connectWorker;
    WeatherCycle* m_cycle;
    UpperAirFetcher* m_upperAir;
    Log m_log;
    Delay m_after;
    float m_xplaneVisibility = -1.0F;
};

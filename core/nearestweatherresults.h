#pragma once

#include <QString>

#include <functional>

#include "core/jobhandlers.h"

class AircraftResults;
class ConnectWorker;
class ModelDirectWindControl;
class Settings;
class StatusView;
class WeatherCycle;
class WeatherDownloads;
class WeatherPanelView;
class WeatherWrapper;
struct NearestReports;
struct WeatherJobResult;

namespace aviation::weather {
class Metar;
}

// The weather worker's searches end here: the decode goes to the weather downloads, the direct
// wind's base weather to the direct wind, the nearest weather and a station's weather to the
// METAR panel and the simulator's message line.
class NearestWeatherResults
{
public:
    using Log = std::function<void(const QString& text, int level)>;

    struct Parts
    {
        // The METAR panel and the status bar.
        WeatherPanelView* panel = nullptr;
        StatusView* status = nullptr;
        Settings* settings = nullptr;
        ConnectWorker* connection = nullptr;
        WeatherWrapper* stores = nullptr;
        WeatherDownloads* downloads = nullptr;
        ModelDirectWindControl* directWind = nullptr;
        const AircraftResults* aircraft = nullptr;
        // Told the station the aircraft flies in after each search.
        WeatherCycle* cycle = nullptr;
        Log log;
        // A search found another station nearest than the one sent: the update is due now.
        std::function<void()> stationChanged;
        // The direct wind has its new base weather: it steps on it at once.
        std::function<void()> baseWeatherTaken;
        // Looks the station up again in the weather in use, for the METAR panel (StationSearched
        // follows as the search is queued).
        std::function<void(const QString& icao)> lookUpStation;
    };

    // None of the parts is owned.
    explicit NearestWeatherResults(Parts parts);

    void Register(JobHandlers<WeatherJobResult, void>& table);

    // The METAR panel shows the report; a connected simulator shows a new one in its message line.
    void DisplayMetar(aviation::weather::Metar metar);
    // A connect, a reconnect too: the simulator has not been shown the METAR in use yet.
    void Connected();
    // The METAR panel follows the weather in use: the user asked for the station's weather (Get
    // Metar), its search waits for the upper air there; the search of the station was queued now.
    void StationAsked(const QString& icao);
    void StationSearched(const QString& icao);
    // The weather in use changed (WeatherWrapper::ReportsVersion moved on to version): the panel
    // shows its station's reports from it. With a simulator connected the update that follows the
    // change brings them with its own search; without one, the station is looked up again, once
    // for every change its last search did not see.
    void WeatherInUseChanged(quint64 version);
    // The status bar's words on the age of the weather in use at the aircraft once it is outdated;
    // empty while it is fresh.
    QString OutdatedText() const { return m_outdatedInUse; }

private:
    void ShowNearestWeather(int error, NearestReports last);
    // Once until upper air is found again: no winds aloft here, and what to set to get them.
    void SayNoUpperAir();
    void ShowStationWeather(const QString& icao, int error, NearestReports last);
    // The age of the METAR the aircraft flies in, said and logged once it is outdated.
    void TellAgeInUse(const aviation::weather::Metar& metar);
    // The search found the report in use at the aircraft (none: empty).
    void TellStation(const QString& station);

    WeatherPanelView* m_panel;
    StatusView* m_status;
    Settings* m_settings;
    ConnectWorker* m_connectWorker;
    WeatherWrapper* m_weather;
    WeatherDownloads* m_downloads;
    ModelDirectWindControl* m_directWind;
    const AircraftResults* m_aircraft;
    WeatherCycle* m_cycle;
    Log m_log;
    std::function<void()> m_stationChanged;
    std::function<void()> m_baseWeatherTaken;
    std::function<void(const QString& icao)> m_lookUpStation;

    // The METAR text the simulator was shown last on this connection; empty after a connect.
    QString m_lastShownMetar;
    // The missing upper air was told; again after it was there.
    bool m_noUpperAirSaid = false;
    // The outdated report in use at the aircraft: the status bar's words, and the report last
    // logged (station and time).
    QString m_outdatedInUse;
    QString m_outdatedSaid;
    // The station whose reports the panel shows (the one asked for last, or the nearest METAR's),
    // the version of the weather in use when its search was queued, and whether a search asked
    // for waits for its upper air.
    QString m_panelStation;
    quint64 m_panelVersion = 0;
    bool m_panelSearchWaits = false;
};

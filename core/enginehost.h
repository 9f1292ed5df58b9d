#pragma once

#include <QtGlobal>

#include <vector>

#include "core/upperairmisses.h"
#include "flightplanner/plannerservices.h"
#include "recorder/recorderhost.h"
#include "weather/gribdownloader.h"

class QThread;
class UpperAirFetcher;
class WeatherCycle;
class WeatherWrapper;

// What the engines below the core reach the program through: the planner engine, the flight
// recorder and the weather worker's upper-air fetches. It holds only the parts they use, so no
// engine calls back into the controller. Made and owned by the controller, on the GUI thread.
class EngineHost : public PlannerServices, public RecorderHost, public GribDownloader
{
public:
    // None is owned; all outlive the host. The clock is the weather cycle's elapsed clock.
    EngineHost(Settings* settings, WeatherWrapper* weather, const WeatherCycle* clock);
    ~EngineHost() override;

    // Set once they exist; until then no navigation data and no upper-air download.
    void SetUpperAir(UpperAirFetcher* upperAir) { m_upperAir = upperAir; }
    void SetNavdata(NavdataBase* navdata) { m_navdata = navdata; }

    // Both the planner's and the recorder's.
    Settings* GetSettings() const override { return m_settings; }

    NavdataBase* GetNavdata() const override { return m_navdata; }
    std::vector<aviation::weather::Station> GetAirports() override;
    bool GetAirport(const QString& ident, aviation::weather::Station& out) override;
    // Downloads upper air when none covers the position, unless a download for its area brought
    // nothing in the last minutes; 1 when no METAR was found, before any download; else 0.
    int GetWeatherAtPosition(const aviation::Position& position, aviation::weather::Metar& metar,
                             aviation::weather::Synop& synop, aviation::weather::Grib& grib) override;

    void GetNearestAirport(const aviation::Position& position, aviation::weather::Station& out) override;
    qint64 GetElapsedMilliseconds() const override;

    quint64 WeatherVersion() const override;
    QString WhyNoUpperAir() const override;
    void CancelWeatherLookups(QThread* jobThread) override;

    int DownloadGrib(const aviation::Position& position, bool single) override;

private:
    Settings* m_settings;
    WeatherWrapper* m_weather;
    const WeatherCycle* m_clock;
    QThread* m_guiThread;
    UpperAirFetcher* m_upperAir = nullptr;
    NavdataBase* m_navdata = nullptr;
    UpperAirMisses m_upperAirMisses;
};

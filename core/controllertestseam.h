#pragma once

#include "core/controller.h"
#include "core/enginehost.h"

// What tests reach inside a controller: the parts it created and wired. Product code is handed
// what it needs and never includes this.
struct ControllerTestAccess
{
    // The controller behind a plain or an owning pointer.
    template <typename P> static const Controller* Of(const P& c) { return &*c; }

    template <typename P> static EngineHost* GetEngines(const P& c) { return Of(c)->m_engines.get(); }
    template <typename P> static Settings* GetSettings(const P& c) { return Of(c)->m_settings; }
    template <typename P> static BackendBase* GetView(const P& c) { return Of(c)->m_window; }
    template <typename P> static ConnectWorker* GetConnectWorker(const P& c) { return Of(c)->m_connectWorker; }
    // Null until the start step has opened a source.
    template <typename P> static NavdataBase* GetNavdata(const P& c) { return Of(c)->m_engines->GetNavdata(); }
    template <typename P> static WeatherWrapper* GetWeatherWrapper(const P& c) { return Of(c)->m_weather; }
    template <typename P> static WeatherWorker* GetWeatherWorker(const P& c) { return Of(c)->m_weatherWorker; }
    template <typename P> static FlightplanWorker* GetFlightplanWorker(const P& c) { return Of(c)->m_flightplanWorker; }
    template <typename P> static RecorderWorker* GetRecorder(const P& c) { return Of(c)->m_recorder; }
    template <typename P> static ControllerHistoryWX* GetHistory(const P& c) { return Of(c)->m_history; }
    template <typename P> static WeatherCycle* GetWeatherCycle(const P& c) { return Of(c)->m_cycle; }
    template <typename P> static WeatherDownloads* GetWeatherDownloads(const P& c) { return Of(c)->m_downloads; }
    template <typename P> static UpperAirFetcher* GetUpperAirFetcher(const P& c) { return Of(c)->m_upperAir; }
};

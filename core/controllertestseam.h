#pragma once

#include <memory>
#include <utility>

#include "core/aircraftresults.h"
#include "core/controller.h"
#include "core/enginehost.h"

// What tests reach inside a controller: the parts it created and wired, the seams for time and
// pauses, and the operations and job ends it keeps to itself. Product code is handed what it needs
// and never includes this.
struct ControllerTestAccess
{
    // The controller behind a plain or an owning pointer.
    template <typename P> static const Controller* Of(const P& c) { return &*c; }
    template <typename P> static Controller* To(const P& c) { return &*c; }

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
    template <typename P> static WeatherChoice* GetWeatherChoice(const P& c) { return Of(c)->m_choice.get(); }
    // Null until the weather events were first asked for.
    template <typename P> static ControllerEventWX* GetEventWX(const P& c) { return Of(c)->m_eventWx; }
    // The aircraft profile list the title check and the editors reload.
    template <typename P> static AircraftConfigStore* GetAircraftConfigs(const P& c)
    {
        return Of(c)->m_aircraftResults->Configs();
    }
    // True from a connect or disconnect click until the connection worker's run has ended and the
    // results that came meanwhile have been handled.
    template <typename P> static bool ConnectWaitRunning(const P& c) { return Of(c)->m_connectWaiting; }

    // The seams: the elapsed clock, the connect slot's wait step, the waits before the X-Plane and
    // theme hand-overs, the GRIB converter's time limit, the installer and address check.
    template <typename P> static void SetElapsedClock(const P& c, Controller::ElapsedClock clock)
    {
        To(c)->SetElapsedClock(std::move(clock));
    }
    template <typename P> static void SetConnectPause(const P& c, Controller::DelayFunction delay)
    {
        To(c)->SetConnectPause(std::move(delay));
    }
    template <typename P> static void SetPauseFunction(const P& c, Controller::DelayFunction delay)
    {
        To(c)->SetPauseFunction(std::move(delay));
    }
    template <typename P> static void SetGribConverterTimeout(const P& c, int milliseconds)
    {
        To(c)->SetGribConverterTimeout(milliseconds);
    }
    template <typename P>
    static void SetInstallerVerifier(const P& c, std::shared_ptr<const InstallerVerifier> verifier)
    {
        To(c)->SetInstallerVerifier(std::move(verifier));
    }

    // The ticks of the two timers, as the weather cycle gives them.
    template <typename P> static void OnTimerOneSecond(const P& c) { To(c)->OnTimerOneSecond(); }
    template <typename P> static void OnTimerWeather(const P& c) { To(c)->OnTimerWeather(); }

    // The ends of jobs and downloads, as the workers and download managers hand them over.
    template <typename P> static void OnJobWeatherWorkerFinished(const P& c, const WeatherJobResult& result)
    {
        To(c)->OnJobWeatherWorkerFinished(result);
    }
    template <typename P> static void OnJobConnectWorkerFinished(const P& c, const ConnectJobResult& result)
    {
        To(c)->OnJobConnectWorkerFinished(result);
    }
    template <typename P>
    static void OnJobWeatherWorkerFinishedDecodeWeatherdata(const P& c, const WeatherDecodeResult& decode)
    {
        To(c)->OnJobWeatherWorkerFinishedDecodeWeatherdata(decode);
    }
    template <typename P> static void OnDownloadWeatherFinished(const P& c, const QString& filename, int error)
    {
        To(c)->OnDownloadWeatherFinished(filename, error);
    }
    template <typename P> static void OnDownloadFileInfoFinished(const P& c, const QString& filename, int error)
    {
        To(c)->OnDownloadFileInfoFinished(filename, error);
    }
    template <typename P> static void OnDownloadHistoryXmlFinished(const P& c, const QString& filename, int error)
    {
        To(c)->OnDownloadHistoryXmlFinished(filename, error);
    }
    // The recorder's status change.
    template <typename P> static void ShowLandingRate(const P& c, int status) { To(c)->ShowLandingRate(status); }

    // What the engines and the timers ask of the controller.
    template <typename P>
    static int GetWeatherAtPosition(const P& c, const aviation::Position& position, aviation::weather::Metar& metar,
                                    aviation::weather::Synop& synop, aviation::weather::Grib& grib)
    {
        return To(c)->GetWeatherAtPosition(position, metar, synop, grib);
    }
    template <typename P> static int DownloadGrib(const P& c, const aviation::Position& position, bool single)
    {
        return To(c)->DownloadGrib(position, single);
    }
    template <typename P> static void DownloadXPlaneGribFiles(const P& c) { To(c)->DownloadXPlaneGribFiles(); }
    template <typename P> static void DownloadWeather(const P& c, WeatherSource source) { To(c)->DownloadWeather(source); }
    template <typename P> static bool SwitchWeatherServer(const P& c) { return To(c)->SwitchWeatherServer(); }
    template <typename P> static void SetXPlaneVisibility(const P& c) { To(c)->SetXPlaneVisibility(); }
    template <typename P> static void DoDisplayMetar(const P& c, const aviation::weather::Metar& metar)
    {
        To(c)->DoDisplayMetar(metar);
    }
    template <typename P> static void EmitDebugString(const P& c, const QString& text, int level)
    {
        To(c)->EmitDebugString(text, level);
    }
};

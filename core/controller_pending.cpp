// Slots whose concern has no implementation file yet. Each does nothing until its concern's
// controller_*.cpp takes it over; the function then moves out of this file.

#include "core/controller.h"

#include "aviation/grib.h"
#include "aviation/metar.h"

// Timers and weather-update scheduling.
void Controller::OnTimerOneSecond()
{
}
void Controller::OnTimerWeather()
{
}
void Controller::OnClickedSetWX()
{
}
void Controller::UpdateWindAtAircraft()
{
}
void Controller::SetXPlaneVisibility()
{
}

// Job results.
void Controller::OnJobWeatherWorkerFinished(int, QString, int)
{
}
void Controller::OnJobConnectWorkerFinished(int, QString, int)
{
}
void Controller::OnNewJobConnectworker(const Job&)
{
}
void Controller::ShowLandingRate(int)
{
}

// Simulator connection.
void Controller::udpReadReady()
{
}

// The user's weather actions.
void Controller::OnGetMetarClicked(QString)
{
}
void Controller::DoDisplayMetar(aviation::weather::Metar)
{
}
void Controller::OnClearWX()
{
}
void Controller::OnSendFlightplan(QString)
{
}
void Controller::OnShowMetarStationsFailed()
{
}
void Controller::OnShowSynopStationsFailed()
{
}
void Controller::OnOpenFlights()
{
}
void Controller::OnOpenAircraftEditor()
{
}
void Controller::OnDlgAircraftconfigClosed()
{
}
void Controller::OnTableGribUpdate(aviation::weather::Grib)
{
}

// Upper-air downloads: no source yet, so every request fails.
int Controller::DownloadGrib(const aviation::Position&, bool)
{
    return 0;
}
void Controller::DownloadXPlaneGribFiles()
{
}

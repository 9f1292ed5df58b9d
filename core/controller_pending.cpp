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

// Simulator connection.
void Controller::udpReadReady()
{
}

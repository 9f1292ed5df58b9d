// Slots whose concern has no implementation file yet. Each does nothing until its concern's
// controller_*.cpp takes it over; the function then moves out of this file.

#include "core/controller.h"

#include "aviation/grib.h"
#include "aviation/metar.h"

// Info file and updater.
void Controller::onDownloadFileInfo()
{
}
void Controller::OnDownloadFileInfoFinished(QString, int)
{
}
void Controller::onCheckNewVersion()
{
}

// Weather events.
void Controller::OnWeatherEventsClicked()
{
}

// Slots whose concern has no implementation file yet. Each does nothing until its concern's
// controller_*.cpp takes it over; the function then moves out of this file.

#include "core/controller.h"

#include "aviation/grib.h"
#include "aviation/metar.h"

// Historical and stored upper air. Historical: FetchServerGrib(server base + "history/" +
// state.gribFile, true). Stored: read state.gribFile whole (-1 when it cannot be opened), inflate,
// HandGribToStores, log "(WeatherManager) Grib decoded" and return 1. Until then: nothing fetched.
int Controller::DownloadHistoryGrib(const UpperAirState&)
{
    emit sigProgress(0, 0, QString());
    return 0;
}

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

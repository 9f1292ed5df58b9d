// Weather and upper-air downloads: the operations the window, the start step, the timers and the
// weather worker call, handed to the weather downloads and the upper-air fetcher.

#include "core/controller.h"

#include "core/upperairfetcher.h"
#include "core/weatherdownloads.h"

void Controller::OnDownloadWeather()
{
    m_downloads->OnDownloadWeather();
    // Fresh weather asked for by hand: its upper air is asked again too (past weather's stays).
    m_upperAir->Refresh(GetAircraftData().position);
}

void Controller::DownloadWeather(WeatherSource source)
{
    m_downloads->DownloadWeather(source);
}

void Controller::OnDownloadWeatherFinished(QString filename, int error)
{
    m_downloads->OnDownloadWeatherFinished(filename, error);
}

void Controller::OnDownloadError(int errNum, QString errStr)
{
    m_downloads->OnDownloadError(errNum, errStr);
}

bool Controller::SwitchWeatherServer()
{
    return m_downloads->SwitchWeatherServer();
}

void Controller::OnJobWeatherWorkerFinishedDecodeWeatherdata(const WeatherDecodeResult& decode)
{
    m_downloads->OnDecodeFinished(decode);
}

int Controller::DownloadGrib(const aviation::Position& position, bool single)
{
    return m_upperAir->DownloadGrib(position, single);
}

void Controller::DownloadXPlaneGribFiles()
{
    m_upperAir->DownloadXPlaneGribFiles();
}

void Controller::PublishUpperAirState()
{
    m_upperAir->PublishState();
}

void Controller::SetGribConverterTimeout(int milliseconds)
{
    m_upperAir->SetConverterTimeout(milliseconds);
}

// What the planner engine reaches the program through: the weather at a place and the
// weather-station airports.

#include "core/controller.h"

#include <QThread>

#include "aviation/station.h"
#include "aviation/synop.h"
#include "core/backendbase.h"
#include "core/upperairfetcher.h"
#include "weather/weatherwrapper.h"

int Controller::GetWeatherAtPosition(const aviation::Position& position, aviation::weather::Metar& metar,
                                     aviation::weather::Synop& synop, aviation::weather::Grib& grib)
{
    const WeatherWrapper::ReportsFound found = m_weather->GetReports(position, metar, synop, grib);
    // Without a METAR no weather has been downloaded yet: nothing is fetched.
    if (!found.metar)
        return 1;
    if (found.grib)
        return 0;
    // An area whose download brought nothing lately is not asked again; a download spinning
    // below this call on the GUI thread would refuse the fetch anyway, and that is no miss. The
    // planner's job thread downloads on its own.
    const bool wholeWorld = m_upperAir->UsesOwnAddress();
    const bool onGuiThread = QThread::currentThread() == thread();
    if (m_upperAirMisses.Covers(position, wholeWorld, GetElapsedMilliseconds()) ||
        (onGuiThread && m_upperAir->DownloadRunning()))
        return 0;
    // The download hands its data to the stores itself.
    DownloadGrib(position, false);
    if (!m_weather->GetGrib(position, grib))
        m_upperAirMisses.Remember(position, wholeWorld, GetElapsedMilliseconds());
    return 0;
}

std::vector<aviation::weather::Station> Controller::GetAirports()
{
    return m_weather->GetAirports();
}

bool Controller::GetAirport(const QString& ident, aviation::weather::Station& out)
{
    return m_weather->GetAirport(ident, out);
}

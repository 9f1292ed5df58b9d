/*
 * Runs job 11 by handing the worker's services to a WeatherModelJob as callbacks: a record builder
 * using the running job's conversion settings, an upper-air download when a downloader exists, and
 * logging and progress through the worker's signals. The job then runs on the theme file, the
 * aircraft, the configured range and the weather model that the worker's state keeps between runs.
 */
#include "weather/fsuipcweatherbuilder.h"
#include "weather/gribdownloader.h"
#include "weather/weathermodeljob.h"
#include "weather/weatherworker.h"
#include "weather/weatherworker_p.h"
#include "weather/weatherwrapper.h"

#include "services/settings.h"

// Job 11: the weather-model theme files around the aircraft.
int WeatherWorker::NewJobWeatherFile()
{
    State& s = *m_state;
    WeatherModelJob::Environment environment;
    // A builder is made for each record and reads s.conversion, which RunJob fills from the
    // settings before this job because job 11 ends its conversion range.
    environment.createRecord = [this, &s](const aviation::weather::Metar& metar, const aviation::weather::Synop& synop,
                                          const aviation::weather::Grib& grib, NewWeather* record,
                                          float directionOffset, aviation::weather::Station* station,
                                          RecordHeights* heights) {
        FsuipcWeatherBuilder(s.conversion, m_weather->Random(), FacadeLog())
            .CreateFsuipcWeather(metar, synop, grib, record, directionOffset, station, heights);
    };
    if (m_grib != nullptr) {
        environment.downloadGrib = [this](const aviation::Position& place) { m_grib->DownloadGrib(place, false); };
    }
    environment.log = [this](const QString& text, int level) { Log(text, level); };
    environment.progress = [this](qint64 value, qint64 total, const QString& text) {
        emit sigProgress(value, total, text);
    };
    WeatherModelJob modelJob(m_weather, environment);
    return modelJob.Run(s.place, s.aircraft, m_settings->getWeatherRange(), s.weatherModel);
}

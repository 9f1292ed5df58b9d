// Nearest weather (jobs 13, 14, 15, 17) and the weather search (job 16). The stores are read
// through their locked calls; an upper-air fetch runs with no lock held.

#include <QDebug>
#include <QStringList>

#include <utility>

#include "aviation/station.h"
#include "services/job.h"
#include "weather/gribdownloader.h"
#include "weather/progresspace.h"
#include "weather/weatherworker.h"
#include "weather/weatherworker_p.h"
#include "weather/weatherwrapper.h"

int WeatherWorker::SearchNearstWeather(const Job& job)
{
    qDebug() << "(WeatherWorker) nearest weather begin:" << job.getId() << job.getName();
    State& s = *m_state;
    const int id = job.getId();
    aviation::Position place;
    if (id == WeatherWorkerJob::JobNearestWeatherStation) {
        aviation::weather::Station station;
        if (!FindAirport(m_state->place, station)) {
            // An unknown station has no place to search; its weather is none.
            s.last = NearestReports();
            return WeatherWorkerJob::NoWeather;
        }
        place = station.GetPosition();
    } else if (id == WeatherWorkerJob::JobNearestWeatherLatLon) {
        const auto* at = job.getPayload<PositionPayload>();
        if (!at) {
            s.last = NearestReports();
            return WeatherWorkerJob::NoWeather;
        }
        place = aviation::Position(at->latitude, at->longitude);
    } else {
        place = s.aircraft.position;
    }

    s.last = NearestReports();
    const WeatherWrapper::ReportsFound found = m_weather->GetReports(place, s.last.metar, s.last.synop, s.last.grib);
    const bool metarFound = found.metar;
    const bool synopFound = found.synop;
    bool gribFound = found.grib;
    if (!metarFound && !synopFound && !gribFound) {
        return WeatherWorkerJob::NoWeather;
    }
    int code = WeatherWorkerJob::NoMetarsFound;
    if (metarFound) {
        code = synopFound ? WeatherWorkerJob::NoError : WeatherWorkerJob::NoSynopsFound;
    }
    if (!gribFound) {
        if (m_grib != nullptr && !s.storesOnly) {
            // Blocking, with no lock held: the download hands its data to the stores under the lock.
            m_grib->DownloadGrib(place, false);
            gribFound = m_weather->GetGrib(place, s.last.grib);
        }
        if (!gribFound) {
            code = WeatherWorkerJob::NoGribsFound;
        }
    }
    qDebug() << "(WeatherWorker) nearest weather end:" << job.getId() << code;
    if ((id == WeatherWorkerJob::JobNearestWeatherStation || id == WeatherWorkerJob::JobNearestMetar) && metarFound &&
        gribFound) {
        return WeatherWorkerJob::NoError;
    }
    return code;
}

int WeatherWorker::NewJobWeatherSearch(const Job& job)
{
    const auto* criteria = job.getPayload<WeatherSearchPayload>();
    if (!criteria) {
        return WeatherWorkerJob::NoWeather;
    }
    const int windMin = criteria->windMin;
    const int windMax = criteria->windMax;
    const int visibilityMin = criteria->visibilityMin;
    const int visibilityMax = criteria->visibilityMax;
    const std::wstring codes = criteria->weatherCodes.toUpper().toStdWString();
    const std::wstring prefix = criteria->icaoPrefix.toUpper().toStdWString();

    std::vector<aviation::weather::Metar> metars = m_weather->GetMetars();
    const qlonglong total = static_cast<qlonglong>(metars.size());
    qlonglong i = 0;
    // Counted through on the bar as the stores count a load, the matches handed over with each step:
    // over tens of thousands of METARs a signal for each would flood the window's queue.
    ProgressPace pace;
    QStringList found;
    for (aviation::weather::Metar& metar : metars) {
        if (Stopping()) {
            break;
        }
        if (pace.Sends(++i, total)) {
            emit sigProgress(i, total, QString());
            if (!found.isEmpty())
                emit sigMetarsFromWeatherSearch(std::exchange(found, QStringList()));
        }
        if (!metar.IsDecoded()) {
            metar.Decode();
        }
        const double speed = metar.GetWind().GetSpeed();
        // By what the report means: 9999 is 10 km or more.
        if (speed < windMin || speed > windMax || !metar.VisibilityMayLieWithin(visibilityMin, visibilityMax)) {
            continue;
        }
        if (codes.size() >= 2 && metar.GetWeatherText().find(codes) == std::wstring::npos) {
            continue;
        }
        if (!prefix.empty() && metar.GetICAO().compare(0, prefix.size(), prefix) != 0) {
            continue;
        }
        found << QString::fromStdWString(metar.GetRawText());
    }
    if (!found.isEmpty())
        emit sigMetarsFromWeatherSearch(found);
    return WeatherWorkerJob::NoError;
}

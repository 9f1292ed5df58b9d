// Nearest weather (jobs 13, 14, 15, 17) and the weather search (job 16); run under the worker mutex.

#include <QDebug>

#include "aviation/station.h"
#include "services/job.h"
#include "weather/gribdownloader.h"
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
        if (!m_weather->GetAirport(job.getName(), station)) {
            // An unknown station has no place to search; its weather is none.
            s.last = LastWeather();
            return WeatherWorkerJob::NoWeather;
        }
        place = station.GetPosition();
    } else if (id == WeatherWorkerJob::JobNearestWeatherLatLon) {
        const QStringList parts = job.getName().split(QLatin1Char(','));
        if (parts.size() < 2) {
            s.last = LastWeather();
            return WeatherWorkerJob::NoWeather;
        }
        // A part that is not a number reads as 0.
        place = aviation::Position(parts.at(0).trimmed().toDouble(), parts.at(1).trimmed().toDouble());
    } else {
        place = s.aircraft.position;
    }

    s.last = LastWeather();
    const bool metarFound = m_weather->GetMetar(place, s.last.metar);
    const bool synopFound = m_weather->GetSynop(place, s.last.synop);
    bool gribFound = m_weather->GetGrib(place, s.last.grib);
    if (!metarFound && !synopFound && !gribFound) {
        return WeatherWorkerJob::NoWeather;
    }
    int code = WeatherWorkerJob::NoMetarsFound;
    if (metarFound) {
        code = synopFound ? WeatherWorkerJob::NoError : WeatherWorkerJob::NoSynopsFound;
    }
    if (!gribFound) {
        if (m_grib != nullptr) {
            m_grib->DownloadGrib(place, false);
        }
        gribFound = m_weather->GetGrib(place, s.last.grib);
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
    const QStringList fields = job.getName().split(QLatin1Char(';'));
    if (fields.size() < 6) {
        return WeatherWorkerJob::NoWeather;
    }
    // A field that is not a number reads as 0.
    const int windMin = fields.at(0).trimmed().toInt();
    const int windMax = fields.at(1).trimmed().toInt();
    const int visibilityMin = fields.at(2).trimmed().toInt();
    const int visibilityMax = fields.at(3).trimmed().toInt();
    const std::wstring codes = fields.at(4).toUpper().toStdWString();
    const std::wstring prefix = fields.at(5).toUpper().toStdWString();

    std::vector<aviation::weather::Metar> metars = m_weather->GetMetars();
    const qlonglong total = static_cast<qlonglong>(metars.size());
    qlonglong i = 0;
    for (aviation::weather::Metar& metar : metars) {
        emit sigProgress(++i, total, QString());
        if (!metar.IsDecoded()) {
            metar.Decode();
        }
        const double speed = metar.GetWind().GetSpeed();
        const int visibility = metar.GetVisibility();
        if (speed < windMin || speed > windMax || visibility < visibilityMin || visibility > visibilityMax) {
            continue;
        }
        if (codes.size() >= 2 && metar.GetWeatherText().find(codes) == std::wstring::npos) {
            continue;
        }
        if (!prefix.empty() && metar.GetICAO().compare(0, prefix.size(), prefix) != 0) {
            continue;
        }
        emit sigMetarFromWeatherSearch(QString::fromStdWString(metar.GetRawText()));
    }
    return WeatherWorkerJob::NoError;
}

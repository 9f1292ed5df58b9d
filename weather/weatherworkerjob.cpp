/*
 * Builds the Job records the weather worker runs and turns its result codes into text. Each
 * factory chooses the job id, a name that the log shows and a payload holding the values that job
 * needs, then passes all three to Job. ErrorText maps a finished job's code back to a readable
 * line.
 */
#include "weather/weatherworkerjob.h"

#include <QLocale>
#include <QString>

#include "aviation/aircraft.h"
#include "services/job.h"

QString WeatherWorkerJob::ErrorText(int code)
{
    // A code outside the table, such as 11 or 99, falls to the default text.
    switch (code) {
    case NoError:
        return QStringLiteral("No Error");
    case DecodeError:
        return QStringLiteral("Decode Error");
    case PrepareWeatherError:
        return QStringLiteral("Prepare weather Error");
    case NoPositionError:
        return QStringLiteral("Prepare weather no position Error");
    case NoGribError:
        return QStringLiteral("Prepare weather no grib Error");
    case CreateFileError:
        return QStringLiteral("can not create file error");
    case UnknownJobId:
        return QStringLiteral("unknown job ID");
    case NoMetarsFound:
        return QStringLiteral("no metars found");
    case NoSynopsFound:
        return QStringLiteral("no synops found");
    case NoGribsFound:
        return QStringLiteral("no gribs found");
    case NoWeather:
        return QStringLiteral("no weather");
    case DecodeVisibilityError:
        return QStringLiteral("Decode visibility error");
    case DecodeCloudError:
        return QStringLiteral("Decode cloud error");
    default:
        return QStringLiteral("unknown error");
    }
}

Job WeatherWorkerJob::Search(const WeatherSearchPayload& criteria)
{
    // The two-string arg overload fills %5 and %6 in one call. For example, wind 5 to 20 and
    // visibility 1000 to 9999 give a name that starts "5;20;1000;9999;", followed by the codes and
    // the prefix.
    const QString name = QStringLiteral("%1;%2;%3;%4;%5;%6")
                             .arg(criteria.windMin)
                             .arg(criteria.windMax)
                             .arg(criteria.visibilityMin)
                             .arg(criteria.visibilityMax)
                             .arg(criteria.weatherCodes, criteria.icaoPrefix);
    return Job(JobWeatherSearch, name, criteria);
}

Job WeatherWorkerJob::Decode(const QString& text, BundleOrigin origin, int choice)
{
    return Job(JobDecodeWeatherData, QStringLiteral("decode weather data"), DecodePayload{text, origin, choice});
}

Job WeatherWorkerJob::WithAircraft(int id, const QString& name, const aviation::structs::AircraftData& aircraft,
                                   const QString& place)
{
    // The aircraft is copy-constructed into a shared pointer to const, so the job carries its own
    // record, independent of the caller's object.
    return Job(id, name,
               AircraftRecordPayload{std::make_shared<const aviation::structs::AircraftData>(aircraft), place});
}

Job WeatherWorkerJob::StationInStores(const QString& icao, const aviation::structs::AircraftData& aircraft)
{
    AircraftRecordPayload payload{std::make_shared<const aviation::structs::AircraftData>(aircraft), icao};
    // The brace initialization above fills only the record and the place. storesOnly is set
    // afterwards, and the icao serves as both the place and the job's name.
    payload.storesOnly = true;
    return Job(JobNearestWeatherStation, icao, std::move(payload));
}

Job WeatherWorkerJob::NearestAt(double latitude, double longitude)
{
    // QString::number uses shortest round-trip digits whatever the locale, so 47.5 and 8.25 give
    // the name "47.5,8.25".
    const QString name = QString::number(latitude, 'g', QLocale::FloatingPointShortest) + QLatin1Char(',') +
                         QString::number(longitude, 'g', QLocale::FloatingPointShortest);
    return Job(JobNearestWeatherLatLon, name, PositionPayload{latitude, longitude});
}

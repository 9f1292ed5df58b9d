#include "weather/weatherworkerjob.h"

#include <QString>

QString WeatherWorkerJob::ErrorText(int code)
{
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

/*
 * Builds the jobs the connection worker runs. Each function pairs a ConnectWorkerJob id with a
 * name for the log and a typed payload that carries the job's values. Large records (fuel,
 * payload, radios, weather and wind layers) are copied once into a shared pointer to a const
 * value, so the job can be passed on without those records being copied again, and the payload
 * cannot be changed through it. Names built from numbers go through Shortest, so a given value
 * always gives the same text.
 */
#include "fsinterface/connectworkerjob.h"

#include <QLocale>

#include <memory>

#include "aviation/aircraft.h"
#include "fsinterface/newweather.h"
#include "services/job.h"
#include "services/xplaneweather.h"

namespace {

// Uses the fewest digits that still read back as the same double, so 51.5 gives "51.5" and not
// "51.500000".
QString Shortest(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

} // namespace

namespace connectjobs {

Job SetXPlaneVisibility(int metres)
{
    // The name is the metres in decimal, so 5000 gives "5000". The payload carries the same number
    // as an int.
    return Job(JobSetXPlaneVisibility, QString::number(metres), VisibilityPayload{metres});
}

Job CreateStation(const StationPayload& station)
{
    // The multi-argument arg fills %1 to %5 in one pass, so a '%' inside an ICAO code or station
    // name is not substituted again. For example, "EDDF", "Frankfurt", 50.0333, 8.5706 and 364
    // give "EDDF:Frankfurt:50.0333:8.5706:364".
    const QString name = QStringLiteral("%1:%2:%3:%4:%5")
                             .arg(station.icao, station.name, Shortest(station.latitude), Shortest(station.longitude),
                                  Shortest(station.altitude));
    return Job(JobCreateStations, name, station);
}

Job GetSimMetar(double latitude, double longitude)
{
    // A semicolon joins the two values here, where the other names use a colon, so 50.5 and 8.25
    // give "50.5;8.25".
    return Job(JobGetSimMetar, Shortest(latitude) + QLatin1Char(';') + Shortest(longitude),
               PositionPayload{latitude, longitude});
}

Job GetCloudsRGB(int range, int tilt)
{
    // A range of 20 and a tilt of 5 give "20:5".
    return Job(JobGetCloudsRGB, QStringLiteral("%1:%2").arg(range).arg(tilt), CloudBoxPayload{range, tilt});
}

Job SetWindAtAircraft(double direction, double speed)
{
    // A direction of 270 and a speed of 15.5 give "270:15.5".
    return Job(JobSetWindAtAircraft, Shortest(direction) + QLatin1Char(':') + Shortest(speed),
               WindPayload{direction, speed});
}

Job SetFuel(const aviation::structs::AircraftFuel& fuel, const QString& name)
{
    // The fuel is copied here, so changes the caller makes to its record afterwards do not reach
    // the job.
    return Job(JobSetFuel, name, FuelPayload{std::make_shared<const aviation::structs::AircraftFuel>(fuel)});
}

Job SetPayload(const aviation::structs::AircraftPayload& payload, const QString& name, int id)
{
    // The id lets this one builder make job 12 as well as the default job 9.
    return Job(id, name, LoadPayload{std::make_shared<const aviation::structs::AircraftPayload>(payload)});
}

Job SetRadios(const aviation::structs::RadioFrequencys& radios, const QString& name)
{
    return Job(JobSetRadios, name, RadiosPayload{std::make_shared<const aviation::structs::RadioFrequencys>(radios)});
}

// The records are taken by value and moved into the shared vector, so a caller that passes them
// with std::move pays for no copy.
Job SetFsuipcWeather(std::vector<NewWeather> records)
{
    WeatherSetPayload weather;
    weather.records = std::make_shared<const std::vector<NewWeather>>(std::move(records));
    return Job(JobSetWeather, QStringLiteral("Set FSUIPC Weather"), std::move(weather));
}

Job SetSimConnectWeather(const QStringList& metarLines)
{
    WeatherSetPayload weather;
    weather.metarLines = metarLines;
    return Job(JobSetWeather, QStringLiteral("Set SimConnect Weather"), std::move(weather));
}

Job SetXPlaneWeatherText(const QStringList& metarLines, const QStringList& windLines)
{
    WeatherSetPayload weather;
    weather.metarLines = metarLines;
    weather.windLines = windLines;
    return Job(JobSetXPlaneWeatherText, QStringLiteral("Set XPWeather"), std::move(weather));
}

Job SetXPlaneWeather(const XPlaneWeather& weather, const QString& name, int id)
{
    // The id chooses job 15 or job 16. The weather is copied into a shared const value.
    return Job(id, name, XPlaneWeatherPayload{std::make_shared<const XPlaneWeather>(weather)});
}

Job SetXPlaneWind(const std::vector<XPlaneWindLayer>& layers)
{
    return Job(JobSetXPlaneWind, QStringLiteral("Set XPWind"),
               WindLayersPayload{std::make_shared<const std::vector<XPlaneWindLayer>>(layers)});
}

Job SetWindFile(const QByteArray& bytes, const QString& name, int id)
{
    // The id chooses job 22 or job 23. The name is whatever the caller passes.
    return Job(id, name, FileBytesPayload{bytes});
}

Job SetWeatherTheme(const QString& file)
{
    return Job(JobSetWeatherTheme, file, TextPayload{file});
}

Job LoadFlightplan(const QString& file)
{
    return Job(JobLoadFlightplan, file, TextPayload{file});
}

Job ShowText(const QString& text)
{
    return Job(JobShowText, text, TextPayload{text});
}

Job RequestUdpPort(const QString& address)
{
    return Job(JobRequestString, address, TextPayload{address});
}

} // namespace connectjobs

#pragma once

#include <QString>
#include <QStringList>

#include <memory>

#include "aviation/grib.h"
#include "aviation/metar.h"
#include "aviation/synop.h"
#include "aviation/units.h"
#include "fsinterface/newweather.h"
#include "services/memorycredentialstore.h"
#include "services/settings.h"

// Reports for the converter tests, built from text the way the stores decode them, and the record
// behind the golden theme files.
namespace weatherfixtures {

constexpr double kLatitude = 50.0;
constexpr double kLongitude = 8.5;

// A decoded METAR at the test station (50N 8.5E) with the given elevation in feet.
inline aviation::weather::Metar MakeMetar(const QString& raw, int elevation = 0)
{
    aviation::weather::Metar metar(raw.toStdWString());
    metar.SetElevation(elevation);
    metar.Decode();
    metar.SetLatitude(kLatitude);
    metar.SetLongitude(kLongitude);
    return metar;
}

// A decoded SYNOP placed the given distance north of the test station.
inline aviation::weather::Synop MakeSynop(const QString& raw, double distanceNm)
{
    aviation::weather::Synop synop(raw.toStdWString());
    synop.Decode();
    aviation::Position place(kLatitude, kLongitude);
    place.Move(0.0, distanceNm);
    synop.SetLatitude(place.GetLatitude());
    synop.SetLongitude(place.GetLongitude());
    return synop;
}

// One upper-air level group of a pressure level (hPa; 1000 and 925 as the server codes them):
// height in metres, whole degrees C, dew-point spread in whole degrees.
inline QString PressureLevel(int hpa, int metres, int celsius, int spread, int direction, int speed)
{
    const int tenths = celsius >= 0 ? celsius * 10 : -celsius * 10 + 1;
    const int spreadCode = spread <= 5 ? spread * 10 : spread + 50;
    const int code = hpa == 1000 ? 0 : hpa == 925 ? 92 : hpa / 10;
    return QStringLiteral("%1%2 %3%4 %5%6")
        .arg(code, 2, 10, QLatin1Char('0'))
        .arg(metres, 5, 10, QLatin1Char('0'))
        .arg(tenths, 3, 10, QLatin1Char('0'))
        .arg(spreadCode, 2, 10, QLatin1Char('0'))
        .arg(direction, 3, 10, QLatin1Char('0'))
        .arg(speed, 2, 10, QLatin1Char('0'));
}

// One upper-air level group marked 850 hPa, whatever its height.
inline QString Level(int metres, int celsius, int spread, int direction, int speed)
{
    return PressureLevel(850, metres, celsius, spread, direction, speed);
}

// A decoded upper-air report with surface wind 270/15 at 15 degrees and the given levels.
inline aviation::weather::Grib MakeGrib(const QStringList& levels, const QString& surfaceWind = "27015")
{
    QStringList parts{"GRIB 13120 12000 99500 10085", "99013 15234 " + surfaceWind};
    parts += levels;
    return aviation::weather::Grib(parts.join(QLatin1Char(' ')).toStdWString(), true);
}

// The altitude a level of that height decodes to, in feet.
inline int LevelFeet(int metres)
{
    return static_cast<int>(aviation::units::MetresToFeet(metres));
}

// The settings object on "nimbrava.ini" of the current (temporary) home, credentials kept in memory.
inline std::unique_ptr<Settings> MakeSettings()
{
    Settings::Environment environment;
    environment.credentials = std::make_shared<MemoryCredentialStore>();
    environment.random = [] { return 0u; };
    return std::make_unique<Settings>(QStringLiteral("nimbrava.ini"), environment);
}

// The record behind the golden files (tests/data/weather/wtb/make_golden.py): station at 100 m.
inline NewWeather GoldenRecord()
{
    NewWeather record;
    record.Elev = 100 * 65536;
    record.nWindCtr = 2;
    record.WindLayer[0] = {600, 10, 5, 16384, 2, 1, 1820, 0, 0};
    record.WindLayer[1] = {3000, 30, 0, 32868, 0, 0, 0, 0, 0};
    record.Vis = {500, -100, 1000, 0};
    record.nUpperVisCtr = 1;
    record.VisLayer[0] = {9000, 5000, 2000, 0};
    record.nCloudCtr = 1;
    record.CloudLayer[0] = {2000, 1000, 150, 5, 8, 1, 2, -50, 1, 3, 2, 0};
    record.nTempCtr = 2;
    record.TempLayer[0] = {100, 15, 0, 10};
    record.TempLayer[1] = {4000, 25, 0, -5};
    return record;
}

} // namespace weatherfixtures

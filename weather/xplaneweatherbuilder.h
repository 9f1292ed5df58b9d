#pragma once

#include <QString>

#include "weather/conversionsettings.h"

class QRandomGenerator;
struct XPlaneWeather;

namespace aviation {
namespace structs {
struct AircraftData;
}
namespace weather {
class Grib;
class Metar;
class Station;
class Synop;
} // namespace weather
} // namespace aviation

// X-Plane's weather from one station's METAR, nearest SYNOP and upper-air report: the values sent
// over the bridge (up to X-Plane 11 and for X-Plane 12) and the lines of X-Plane's own real-weather
// files. Deterministic apart from the cirrus draw from the generator it is given; "now" is
// aviation::UtcNow(). The number argument of each call is not read.
class XPlaneWeatherBuilder
{
public:
    XPlaneWeatherBuilder(const ConversionSettings& settings, QRandomGenerator& random, ConversionLog log = {});

    // Values for the region around the aircraft; only the aircraft's position is read. Always 0.
    int CreateXPlaneWeather(const aviation::weather::Metar& metar, const aviation::weather::Synop& synop,
                            const aviation::weather::Grib& grib, XPlaneWeather* out, float unused,
                            const aviation::structs::AircraftData& aircraft) const;
    int CreateXPlane12Weather(const aviation::weather::Metar& metar, const aviation::weather::Synop& synop,
                              const aviation::weather::Grib& grib, XPlaneWeather* out, float unused,
                              const aviation::structs::AircraftData& aircraft) const;

    // One airport's METAR.rwx entry (date line and METAR line), appended to out; always 0.
    int CreateXPlaneMetarLine(const aviation::weather::Station& airport, const aviation::weather::Metar& metar,
                              const aviation::weather::Synop& synop, const aviation::weather::Grib& grib, QString& out,
                              float unused, const aviation::structs::AircraftData& aircraft) const;
    // One airport's WINDS.rwx line; replaces out; always 0.
    static int CreateXPlaneWindsLine(const aviation::weather::Station& airport, const aviation::weather::Metar& metar,
                                     const aviation::weather::Synop& synop, const aviation::weather::Grib& grib,
                                     QString& out, float unused, const aviation::structs::AircraftData& aircraft);

private:
    // One conversion, both codings: twelve selects the X-Plane 12 one.
    void Convert(const aviation::weather::Metar& metar, const aviation::weather::Synop& synop,
                 const aviation::weather::Grib& grib, XPlaneWeather* out,
                 const aviation::structs::AircraftData& aircraft, bool twelve) const;
    void Log(const std::wstring& text, int level) const;

    ConversionSettings m_settings;
    QRandomGenerator* m_random;
    ConversionLog m_log;
};

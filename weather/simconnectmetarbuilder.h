#pragma once

#include <QString>

#include <cstdint>

#include "weather/conversionsettings.h"

struct NewWeather;
struct RecordHeights;

namespace aviation::weather {
class Grib;
class Metar;
class Synop;
} // namespace aviation::weather

// SimConnect's extended METAR: a new-weather record rendered with its METAR as one string (layer
// heights and thicknesses after "&", winds aloft after "@@@"). Reads no settings, keeps no state.
class SimConnectMetarBuilder
{
public:
    // The record built from that METAR, rendered with the METAR's station, time, CAVOK flag,
    // phenomena (intensity signs as reported) and elevation; the QNH, and whether the wind and the
    // visibility are given at all, by the record's rule (SurfaceValuesOf of the report in use):
    // what the weather in use does not hold is left out, and said in the log. heights: the layers'
    // heights as the builder made them (those under sea level, which the record holds at 0 m);
    // none: the record's own.
    static QString CreateSimConnectMetar(const aviation::weather::Metar& metar, const aviation::weather::Synop& synop,
                                         const aviation::weather::Grib& grib, const NewWeather& record,
                                         const RecordHeights* heights = nullptr, const ConversionLog& log = {});
    // Turbulence letter: N, L, M, H, S for 0 to 4, N otherwise.
    static QString GetIntensityCode(std::uint16_t code);
};

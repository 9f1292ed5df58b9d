#pragma once

#include <QString>

#include <cstdint>

struct NewWeather;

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
    // what the weather in use does not hold is left out.
    static QString CreateSimConnectMetar(const aviation::weather::Metar& metar, const aviation::weather::Synop& synop,
                                         const aviation::weather::Grib& grib, const NewWeather& record);
    // Turbulence letter: N, L, M, H, S for 0 to 4, N otherwise.
    static QString GetIntensityCode(std::uint16_t code);
};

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
    // phenomena (intensity signs as reported), elevation and QNH; the SYNOP only decides, as for the
    // record, whether the METAR's variable sector is the one in use. The upper air is not read.
    static QString CreateSimConnectMetar(const aviation::weather::Metar& metar, const aviation::weather::Synop& synop,
                                         const aviation::weather::Grib& grib, const NewWeather& record);
    // Turbulence letter: N, L, M, H, S for 0 to 4, N otherwise.
    static QString GetIntensityCode(std::uint16_t code);
};

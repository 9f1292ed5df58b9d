#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "weather/conversionsettings.h"

class QRandomGenerator;
struct NewWeather;
struct NewWeatherCloudLayer;
struct RecordHeights;

namespace aviation::weather {
class CloudLayer;
class Grib;
class Metar;
class Station;
class Synop;
} // namespace aviation::weather

// Turns one station's METAR, nearest SYNOP and upper-air report into the simulator's new-weather
// record (also the intermediate form of the SimConnect and weather-model conversions).
// Deterministic apart from the cirrus draw from the generator it is given; "now" is aviation::UtcNow().
class FsuipcWeatherBuilder
{
public:
    FsuipcWeatherBuilder(const ConversionSettings& settings, QRandomGenerator& random, ConversionLog log = {});

    // Fills the whole record the caller constructed; always 0. Its layers lie at their heights above
    // sea level, those under it held at 0 m; heights (when given) gets every layer's own.
    int CreateFsuipcWeather(const aviation::weather::Metar& metar, const aviation::weather::Synop& synop,
                            const aviation::weather::Grib& grib, NewWeather* record, float directionOffset,
                            aviation::weather::Station* station, RecordHeights* heights = nullptr) const;
    void SetFsuipcWindLayers(const aviation::weather::Metar& report, const aviation::weather::Synop& synop,
                             const aviation::weather::Grib& grib, NewWeather* record, float directionOffset,
                             RecordHeights* heights = nullptr) const;
    void SetFsuipcVisibility(const aviation::weather::Metar& report, const aviation::weather::Synop& synop,
                             const aviation::weather::Grib& grib, NewWeather* record) const;
    void SetFsuipcCloudLayers(const aviation::weather::Metar& report, const aviation::weather::Synop& synop,
                              const aviation::weather::Grib& grib, NewWeather* record,
                              RecordHeights* heights = nullptr) const;
    // The entry as the cloud builder works it out (WorkingLiftAtFeet higher at a station below sea
    // level). stormCloud: the entry belongs to the layer a thunderstorm in the phenomena makes a storm
    // cloud (StormLayers); other entries only get its precipitation.
    void SetCloudPrecipitation(const aviation::weather::Metar& report, const aviation::weather::Grib& grib,
                               NewWeatherCloudLayer& entry, bool stormCloud) const;
    // Which of the report's layers are thunderstorm clouds: each whose own group says CB; without
    // one, and with a thunderstorm in the phenomena, only the lowest layer under 30000 ft.
    static std::vector<bool> StormLayers(const std::vector<aviation::weather::CloudLayer>& clouds,
                                         const std::wstring& phenomena);

    // Raises the top through the moist upper-air levels above the base (metres above sea level).
    // lift: the metres by which the entry is worked out higher (WorkingLiftAtFeet).
    static void SetFsuipcCloudTop(const aviation::weather::Grib& grib, NewWeatherCloudLayer& entry, int lift = 0);
    // The same walk in feet for one decoded layer; storms and precipitation raise the top further.
    static void SetCloudLayerTop(const aviation::weather::Metar& metar, const aviation::weather::Grib& grib,
                                 aviation::weather::CloudLayer& layer);
    static std::string NewWeatherToString(const NewWeather& record);

    // The METAR when it is at most three hours old, else the SYNOP as a METAR when one was decoded.
    static aviation::weather::Metar ReportInUse(const aviation::weather::Metar& metar,
                                                const aviation::weather::Synop& synop);
    // The sea-level pressure (hPa) of the record and the theme point: the QNH of the report in use
    // by the one rule (SurfaceValuesOf), 1013 where the weather in use holds none (or one under
    // 900 hPa).
    static double SeaLevelPressure(const aviation::weather::Metar& metar, const aviation::weather::Synop& synop,
                                   const aviation::weather::Grib& grib);
    // Visibility in hundredths of a statute mile moved up to the simulator's next visibility step
    // (the layers above the surface, which grow clearer with height).
    static int VisibilityStep(int range);
    // The simulator's step at or below the visibility (the surface); below the lowest step the
    // value stays.
    static int VisibilityStepAtOrBelow(int range);

private:
    // One SYNOP cloud-code row applied to entry j; returns the extra entry's index, or -1.
    int ApplyLowCloudCode(int code, NewWeather* record, int j, int b) const;
    int ApplyMiddleCloudCode(int code, NewWeather* record, int j) const;
    static void ApplyHighCloudCode(int code, NewWeatherCloudLayer& entry);
    int AddExtraEntry(NewWeather* record, int j, int type, int thickness, int topShape, int dev) const;
    // Brings the entries worked out lift metres higher down to their heights above sea level.
    static void LowerToSeaLevel(NewWeather* record, int lift, RecordHeights* heights);
    void Log(const std::wstring& text, int level) const;

    ConversionSettings m_settings;
    QRandomGenerator* m_random;
    ConversionLog m_log;
};

#pragma once

#include <QRandomGenerator>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "aviation/griblayer.h"
#include "aviation/wind.h"
#include "services/xplanewindlayer.h"

class Settings;
struct SurfaceValues;

namespace aviation {
namespace structs {
struct AircraftData;
}
namespace weather {
class Grib;
class GribLayer;
class Metar;
class Synop;
} // namespace weather
} // namespace aviation

// Computes the wind set directly at the aircraft about once a second: the base weather's wind at the
// aircraft's altitude, a small random variation near the ground, and a change towards it limited to
// the configured degrees and knots per second. For X-Plane it builds three wind layers instead.
// GUI thread only; time comes from the clock it is given, randomness from its own seedable generator.
class ModelDirectWindControl
{
public:
    // Milliseconds since 1970, UTC.
    using Clock = std::function<qint64()>;

    // An empty clock is the system clock.
    explicit ModelDirectWindControl(Settings* settings, Clock clock = Clock());
    ~ModelDirectWindControl();
    ModelDirectWindControl(const ModelDirectWindControl&) = delete;
    ModelDirectWindControl& operator=(const ModelDirectWindControl&) = delete;

    void SetWeather(const aviation::weather::Metar& metar, const aviation::weather::Synop& synop,
                    const aviation::weather::Grib& grib);
    void SetAircraftData(aviation::structs::AircraftData aircraft);
    void Update();
    aviation::weather::Wind GetWind() const { return m_currentWind; }
    // False where the weather in use holds no wind at the aircraft's altitude (no surface wind
    // under the first level, above the highest level, no weather yet): the simulator keeps its own.
    bool HasTargetWind() const { return m_hasTarget; }
    void UpdateWindLayers();
    std::vector<XPlaneWindLayer> GetWindLayers() const { return m_windLayers; }

    void SeedRandom(quint32 seed) { m_random.seed(seed); }
    aviation::weather::Wind GetTargetWind() const { return m_targetWind; }

private:
    void CalcWeatherAtAircraft();
    void CalcWindAtAircraft();
    aviation::weather::Wind CalcRandomVariation(const aviation::weather::Wind& base);
    aviation::weather::Wind LimitWindChange(const aviation::weather::Wind& goal, const aviation::weather::Wind& start);
    void BuildWindLayers();

    // The report that stands for the weather at the aircraft, by the choice every other door makes;
    // false without any (no base weather yet).
    bool ReportInUse(aviation::weather::Metar& report) const;
    // The upper-air levels above a field of that elevation (feet), lowest first.
    std::vector<aviation::weather::GribLayer> LevelsAbove(int elevation) const;
    // The level at the report's field with the surface values of the weather in use (the wind's
    // direction turned by the offset; a calm or variable wind takes the lowest level's direction);
    // none when the weather in use holds no surface wind.
    std::optional<aviation::weather::GribLayer> SurfaceLevel(const aviation::weather::Metar& report,
                                                             const SurfaceValues& values,
                                                             const std::vector<aviation::weather::GribLayer>& above,
                                                             double directionOffset) const;
    // The values at the altitude on the line from the surface level up through the levels above;
    // none above the highest of them, nor below the lowest level without a surface level. When the
    // line may not start at the surface (the file starts above the field), the surface level holds
    // at the field alone and nothing lies between it and the lowest level.
    static std::optional<aviation::weather::GribLayer>
    OnLine(const std::optional<aviation::weather::GribLayer>& surface,
           const std::vector<aviation::weather::GribLayer>& above, int altitude, bool lineFromSurface = true);
    qint64 StepMilliseconds() const;
    qint64 NowSeconds() const { return m_clock() / 1000; }
    // A value in [0, range) in steps of 0.01.
    double Draw(double range);

    Settings* m_settings;
    Clock m_clock;
    // Start of the running step in clock milliseconds; none until the first SetWeather.
    std::optional<qint64> m_stepStart;
    aviation::weather::Wind m_currentWind;
    aviation::weather::Wind m_startWind;
    aviation::weather::Wind m_targetWind;
    bool m_hasTarget = false;
    aviation::weather::Wind m_lastVariation;
    std::unique_ptr<aviation::weather::Metar> m_metar;
    std::unique_ptr<aviation::weather::Synop> m_synop;
    std::unique_ptr<aviation::weather::Grib> m_grib;
    std::unique_ptr<aviation::structs::AircraftData> m_aircraft;
    std::vector<XPlaneWindLayer> m_windLayers;

    aviation::weather::Wind m_variationInUse;
    std::optional<qint64> m_variationTakenAt;
    std::optional<qint64> m_variationDrawnAt;
    QRandomGenerator m_random;
};

// Cloud entries of the new-weather record and the cloud-top search through the upper-air humidity.
#include "weather/fsuipcweatherbuilder.h"

#include <QRandomGenerator>

#include <cmath>
#include <vector>

#include "aviation/cloudlayer.h"
#include "aviation/grib.h"
#include "aviation/griblayer.h"
#include "aviation/metar.h"
#include "aviation/synop.h"
#include "aviation/units.h"
#include "fsinterface/newweather.h"
#include "services/simulatorids.h"
#include "weather/conversionmath.h"
#include "weather/recordheights.h"
#include "weather/reportedclouds.h"

using aviation::weather::CloudLayer;
using aviation::weather::Grib;
using aviation::weather::GribLayer;
using aviation::weather::Metar;
using aviation::weather::Synop;
using namespace conversionmath;

namespace {

// Builds the cloud entries of the new-weather record from the report's decoded layers, the nearby
// SYNOP's cloud codes and the upper-air humidity. SetFsuipcCloudLayers clears the record, may put
// a fog sheet and a CAVOK cumulus first, then fills one entry per reported layer, offset by every
// entry added so far. When the SYNOP lies closer than this range, the code tables reshape entries
// and may add one entry above through AddExtraEntry. A random cirrus, a pass that pulls apart
// overlapping entries and LowerToSeaLevel finish the record. All work runs in metres lifted by the
// station's depth until that last step.
constexpr double kSynopCloudRangeNm = 200.0;
constexpr float kMoistHumidity = 90.0f;
constexpr int kTypeCirrus = 1;
constexpr int kTypeStratus = 8;
constexpr int kTypeCumulus = 9;
constexpr int kTypeStorm = 10;
constexpr int kMetarTypeCb = 10;
constexpr int kMetarTypeTcu = 11;

// Resets every field to its value-initialised default, so a reused record keeps nothing from an
// earlier build.
void Clear(NewWeatherCloudLayer& entry)
{
    entry = NewWeatherCloudLayer{};
}

// Every top goes through ClampU16, so a negative or oversized sum cannot wrap in the 16-bit field.
void SetTop(NewWeatherCloudLayer& entry, int top)
{
    entry.UpperAlt = ClampU16(top);
}

// The humidity walk shared by both cloud-top searches: heights in the unit of base.
template <typename Height>
bool FindMoistTop(const std::vector<GribLayer>& levels, double base, Height height, double& top)
{
    // The walk begins only at a level at or below the base, and a dry level (90% or less) stops
    // it. Above the base, a level becomes the top while it is not 10 points moister than the last
    // top. Example: base 1000, levels 500/95%, 1500/96%, 2500/97%, 3500/80% give top 2500. If the
    // first level already lies above the base, nothing is found. Callers must pass a non-empty
    // vector because of front().
    bool found = false;
    float best = levels.front().GetHumidity();
    bool started = false;
    for (const GribLayer& level : levels) {
        const double at = height(level);
        const float humidity = level.GetHumidity();
        if (at <= base) {
            started = true;
            if (humidity <= kMoistHumidity) {
                break;
            }
        } else if (started && humidity <= kMoistHumidity) {
            break;
        }
        if (started && at > base && humidity < best + 10.0f) {
            top = at;
            best = humidity;
            found = true;
        }
    }
    return found;
}

// What one SYNOP cloud code makes of a layer's entry, and the entry it adds above where clouds
// may mix.
struct CloudCodeRow
{
    // The record's cloud type, one of the kType constants; not the METAR's type numbering, which
    // uses kMetarTypeCb and kMetarTypeTcu.
    int type;
    // The top is this far above the base the caller names (the low codes mostly the layer's base
    // rounded down, CL 5 and 9 and the middle and high codes the entry's lower altitude).
    bool aboveLower;
    int thickness;
    int topShape;
    int turbulence; // -1: left as it is
    int dev;        // -1: left as it is
    // A non-zero type makes the caller ask AddExtraEntry for an entry just above this one, with
    // the three extra fields below.
    int extraType;  // 0: no extra entry
    int extraThickness = 0;
    int extraTopShape = 0;
    int extraDev = 0;
};

// CL 0 to 9; the extra stratus of CL 9 comes after the precipitation, from the caller.
constexpr CloudCodeRow kLowRows[] = {
    {kTypeCumulus, false, 300, 0, -1, -1, 0},                          // 0
    {kTypeCumulus, false, 300, 0, -1, -1, 0},                          // 1
    {kTypeCumulus, false, 1000, 0, -1, -1, 0},                         // 2
    {kTypeCumulus, false, 6000, 1, -1, -1, 0},                         // 3
    {kTypeCumulus, false, 500, 1, -1, -1, kTypeCumulus, 300, 1, 0},    // 4
    {kTypeStratus, true, 250, 0, -1, -1, kTypeCumulus, 250, 1, 50},    // 5
    {kTypeStratus, false, 1000, 0, -1, -1, 0},                         // 6
    {kTypeStratus, false, 200, 0, -1, -1, kTypeCumulus, 1000, 0, 0},   // 7
    {kTypeStratus, false, 200, 1, -1, 50, kTypeCumulus, 1000, 0, 200}, // 8
    {kTypeCumulus, true, 3000, 2, 3, 2000, 0},                         // 9
};
// Replaces row 4 of kLowRows when mixed clouds are on: the entry becomes stratus, and a cumulus is
// added above it.
constexpr CloudCodeRow kLowMixedRow4 = {kTypeStratus, false, 200, 0, -1, -1, kTypeCumulus, 300, 1, 0};

// CM 0 to 9.
constexpr CloudCodeRow kMiddleRows[] = {
    {kTypeStratus, true, 500, 0, -1, -1, 0},                         // 0
    {kTypeStratus, true, 500, 0, -1, -1, 0},                         // 1
    {kTypeStratus, true, 3000, 0, -1, -1, 0},                        // 2
    {kTypeCumulus, true, 500, 0, -1, -1, 0},                         // 3
    {kTypeCumulus, true, 500, 0, -1, -1, 0},                         // 4
    {kTypeCumulus, true, 500, 0, -1, -1, 0},                         // 5
    {kTypeCumulus, true, 500, 0, -1, -1, 0},                         // 6
    {kTypeCumulus, true, 500, 0, -1, -1, kTypeStratus, 500, 0, 0},   // 7
    {kTypeCumulus, true, 1000, 1, -1, -1, 0},                        // 8
    {kTypeCumulus, true, 2000, 1, -1, -1, kTypeStratus, 2000, 0, 0}, // 9
};

// CH 0 to 9.
constexpr CloudCodeRow kHighRows[] = {
    {kTypeCirrus, true, 50, 0, -1, -1, 0},   // 0
    {kTypeCirrus, true, 50, 0, -1, -1, 0},   // 1
    {kTypeCirrus, true, 300, 0, -1, -1, 0},  // 2
    {kTypeCirrus, true, 600, 0, -1, -1, 0},  // 3
    {kTypeCirrus, true, 100, 0, -1, -1, 0},  // 4
    {kTypeCirrus, true, 300, 0, -1, -1, 0},  // 5
    {kTypeCirrus, true, 1000, 0, -1, -1, 0}, // 6
    {kTypeStratus, true, 100, 0, -1, -1, 0}, // 7
    {kTypeStratus, true, 100, 0, -1, -1, 0}, // 8
    {kTypeCumulus, true, 300, 0, -1, -1, 0}, // 9
};

// The row's own values on the entry; b is the layer's base rounded down (metres).
void ApplyToEntry(const CloudCodeRow& row, NewWeatherCloudLayer& entry, int b)
{
    // Example: CL 3 with b = 304 gives a cumulus with its top at 6304 m and TopShape 1; rows
    // holding -1 keep the entry's turbulence and Dev.
    entry.Type = static_cast<decltype(entry.Type)>(row.type);
    SetTop(entry, (row.aboveLower ? entry.LowerAlt : b) + row.thickness);
    entry.TopShape = static_cast<decltype(entry.TopShape)>(row.topShape);
    if (row.turbulence >= 0) {
        entry.Turbulence = static_cast<decltype(entry.Turbulence)>(row.turbulence);
    }
    if (row.dev >= 0) {
        entry.Dev = static_cast<decltype(entry.Dev)>(row.dev);
    }
}

} // namespace

std::vector<bool> FsuipcWeatherBuilder::StormLayers(const std::vector<CloudLayer>& clouds,
                                                    const std::wstring& phenomena)
{
    // The result is index-aligned with clouds, so callers can read storm[i] for the layer they are
    // filling.
    std::vector<bool> storm(clouds.size(), false);
    bool reportedCb = false;
    for (std::size_t i = 0; i < clouds.size(); ++i) {
        storm[i] = clouds[i].GetType() == kMetarTypeCb;
        reportedCb = reportedCb || storm[i];
    }
    // A thunderstorm without a CB group has one storm cloud.
    const int lowest = reportedclouds::ThunderstormLayer(clouds);
    // The fallback is used only when no layer was a CB and ThunderstormLayer found an index.
    if (!reportedCb && Contains(phenomena, L"TS") && lowest >= 0) {
        storm[static_cast<std::size_t>(lowest)] = true;
    }
    return storm;
}

void FsuipcWeatherBuilder::SetFsuipcCloudLayers(const Metar& report, const Synop& synop, const Grib& grib,
                                                NewWeather* record, RecordHeights* heights) const
{
    // All slots are cleared, not just those about to be used, because the tidy pass and
    // LowerToSeaLevel read them all.
    for (NewWeatherCloudLayer& entry : record->CloudLayer) {
        Clear(entry);
    }
    const double synopDistance = synop.GetDistance(report, 0);
    const bool synopNear = synopDistance < kSynopCloudRangeNm;
    const std::vector<CloudLayer> clouds = reportedclouds::LayersToSend(report);
    const int elevation = report.GetElevation();
    const std::wstring phenomena = report.GetWeatherText();
    const int intensity = report.GetIntensity();
    const float temperature = report.GetTemperature();
    const bool turbulence = m_settings.turbulenceInCloud;
    bool lowCloud = false;
    for (const CloudLayer& cloud : clouds) {
        lowCloud = lowCloud || cloud.GetBase() < 1000;
    }
    const std::vector<bool> storm = StormLayers(clouds, phenomena);
    // Below sea level the entries are worked out higher by the station's depth and lowered when done
    // (LowerToSeaLevel): a cloud 1000 ft above LLMZ (-1266 ft) lies 81 m under sea level, no higher.
    const int lift = WorkingLiftAtFeet(elevation);
    // Two roundings of one height: metresUp rounds the base up for LowerAlt, and metresDown
    // truncates for b, the base the code tables measure tops from. For example, 1000 ft gives 305
    // and 304, each plus the lift.
    const auto metresUp = [lift](double feet) {
        return static_cast<int>(std::ceil(aviation::units::FeetToMetres(feet))) + lift;
    };
    const auto metresDown = [lift](double feet) {
        return static_cast<int>(std::trunc(aviation::units::FeetToMetres(feet))) + lift;
    };

    // Counts entries placed before or between the reported layers; each reported layer i lands at
    // slot i + inserted.
    int inserted = 0;
    // A fog or mist sheet in slot 0 is made only for FS2004, when stratus generation is on,
    // visibility is under 2000 and no layer is below 1000 ft. It starts 1 m above the field, is
    // 300 m thick and fully covered.
    if ((Contains(phenomena, L"FG") || Contains(phenomena, L"BR")) && report.GetVisibility() < 2000 &&
        m_settings.generateStratus && !lowCloud && m_settings.simulatorId == SimulatorId::Fs2004) {
        NewWeatherCloudLayer& fog = record->CloudLayer[0];
        fog.Cover = 8;
        fog.Type = kTypeStratus;
        fog.LowerAlt = ClampU16(std::trunc(aviation::units::FeetToMetres(elevation) + 1.0) + lift);
        SetTop(fog, fog.LowerAlt + 300);
        ++inserted;
    }
    if (clouds.empty() && report.IsCavok() && m_settings.cavokCover > 0) {
        // Fair-weather cumulus at 400 ft per degree of spread, only where CAVOK allows cloud: above 5000 ft.
        const int spreadHeight = static_cast<int>(std::trunc(temperature - report.GetDewPoint())) * 400;
        if (spreadHeight > 5000) {
            NewWeatherCloudLayer& cavok = record->CloudLayer[inserted];
            cavok.Type = kTypeCumulus;
            cavok.LowerAlt = ClampU16(metresUp(elevation + static_cast<double>(spreadHeight)));
            SetTop(cavok, cavok.LowerAlt + 100);
            cavok.Cover = static_cast<std::uint8_t>(std::clamp(m_settings.cavokCover, 0, 255));
            ++inserted;
        }
    }

    bool highFromSynop = false;
    for (std::size_t i = 0; i < clouds.size(); ++i) {
        const int j = static_cast<int>(i) + inserted;
        // Reported layers that no longer fit after the inserted entries are dropped.
        if (j >= NewWeather::kCloudLayers) {
            break;
        }
        const CloudLayer& cloud = clouds[i];
        const int base = cloud.GetBase();
        NewWeatherCloudLayer& entry = record->CloudLayer[j];
        // A layer without a decoded coverage takes the configured CAVOK cover, clamped into the
        // byte.
        entry.Cover = cloud.GetCoverage() != 0 ? cloud.GetCoverage()
                                               : static_cast<std::uint8_t>(std::clamp(m_settings.cavokCover, 0, 255));
        const int lower = metresUp(static_cast<double>(base) + elevation);
        const int b = metresDown(static_cast<double>(base) + elevation);
        entry.LowerAlt = ClampU16(lower);
        entry.Dev = 0;
        entry.Turbulence = 0;
        entry.Icing = 0;
        entry.PrecipType = 0;
        entry.PrecipRate = 0;
        if (temperature < 3.0f) {
            entry.Icing = 1;
        }
        if (turbulence) {
            entry.Turbulence = 1;
        }
        SetTop(entry, lower + 500);
        // The precipitation rules run in order, and the last match wins: rain or drizzle, then
        // snow, then showers. The shower top is a fixed 6000 m above sea level rather than above
        // the base.
        if ((Contains(phenomena, L"RA") || Contains(phenomena, L"DZ")) && base < 10000) {
            entry.PrecipType = 1;
            entry.PrecipRate = static_cast<std::uint8_t>(intensity);
            SetTop(entry, lower + 4000);
            if (turbulence) {
                entry.Turbulence = 2;
            }
        }
        if ((Contains(phenomena, L"SN") || Contains(phenomena, L"SG")) && base < 10000) {
            entry.PrecipType = 2;
            entry.PrecipRate = static_cast<std::uint8_t>(intensity);
            SetTop(entry, lower + 3000);
            entry.Icing = 2;
            if (turbulence) {
                entry.Turbulence = 1;
            }
        }
        if (Contains(phenomena, L"SH") && base < 10000) {
            entry.PrecipType = temperature <= 0.0f ? 2 : 1;
            entry.PrecipRate = static_cast<std::uint8_t>(intensity);
            SetTop(entry, 6000 + lift);
            if (turbulence) {
                entry.Turbulence = 1;
            }
        }
        // PrecipBase is 1 m above the field without the lift, and LowerToSeaLevel does not lower
        // it.
        entry.PrecipBase = ClampI16(std::trunc(aviation::units::FeetToMetres(elevation) + 1.0));
        entry.TopShape = 0;
        entry.Type = kTypeCumulus;
        // stormStep is set only for a layer StormLayers marked, and only while TS is in the
        // phenomena and the base is below 30000 ft.
        const bool stormStep = storm[i] && Contains(phenomena, L"TS") && base < 30000;
        if (stormStep) {
            entry.PrecipType = 1;
            entry.PrecipRate = static_cast<std::uint8_t>(std::trunc(intensity * 1.6));
            SetTop(entry, 10000 + lift);
            entry.Type = kTypeStorm;
            entry.TopShape = 2;
            if (turbulence) {
                entry.Turbulence = 3;
            }
        }
        // The base plus the elevation, in feet, decides this: above 28000 the entry becomes cirrus
        // with no turbulence or precipitation.
        if (base + elevation > 28000) {
            entry.Type = kTypeCirrus;
            entry.Turbulence = 0;
            entry.PrecipType = 0;
        }
        // The top is cut to about 1 m above the next reported layer's base, worked out in the same
        // lifted metres.
        if (i + 1 < clouds.size()) {
            const double nextBase =
                aviation::units::FeetToMetres(clouds[i + 1].GetBase() + static_cast<double>(elevation)) + lift;
            if (entry.UpperAlt > nextBase) {
                SetTop(entry, static_cast<int>(std::trunc(nextBase + 1.0)));
            }
        }
        // The METAR's own cloud type comes after that cut, so a TCU top of b + 4000 can reach past
        // the next layer until the tidy pass below.
        switch (cloud.GetType()) {
        case kMetarTypeTcu:
            entry.Type = kTypeCumulus;
            entry.Turbulence = 3;
            entry.TopShape = 1;
            SetTop(entry, b + 4000);
            break;
        case kMetarTypeCb:
            // The report's own CB: a thunderstorm cloud, as tall as the storm makes it.
            entry.Type = kTypeStorm;
            entry.TopShape = 2;
            // A CB that already got the storm step keeps the storm top of 10000 m; otherwise it is
            // only 2000 m above b.
            if (!stormStep) {
                entry.Turbulence = 1;
                SetTop(entry, b + 2000);
            }
            break;
        case kTypeCumulus:
            entry.Type = kTypeCumulus;
            entry.Turbulence = 2;
            entry.TopShape = 1;
            SetTop(entry, b + 1000);
            break;
        default:
            break;
        }

        if (!synopNear) {
            continue;
        }
        // Low codes apply only to layers up to 8000 ft whose METAR gave no cloud type. Code 9
        // takes its own path: its precipitation is set on the entry before the stratus is added
        // above.
        if (base <= 8000 && cloud.GetType() == 0) {
            const int code = synop.GetCloudTypeLow();
            if (code == 9) {
                ApplyLowCloudCode(code, record, j, b);
                SetCloudPrecipitation(report, grib, entry, storm[i]);
                if (m_settings.mixedClouds && AddExtraEntry(record, j, kTypeStratus, 300, 2, 0) >= 0) {
                    ++inserted;
                }
                continue;
            }
            // When a code adds an entry, only that extra entry gets precipitation. Codes outside 0
            // to 9 change nothing and get none.
            const int extra = ApplyLowCloudCode(code, record, j, b);
            if (extra >= 0) {
                ++inserted;
                SetCloudPrecipitation(report, grib, record->CloudLayer[extra], storm[i]);
            } else if (code >= 0 && code <= 8) {
                SetCloudPrecipitation(report, grib, entry, storm[i]);
            }
        } else if (base > 8000 && base <= 25000 && cloud.GetType() == 0) {
            if (ApplyMiddleCloudCode(synop.GetCloudTypeMiddle(), record, j) >= 0) {
                ++inserted;
            }
        } else if (base > 25000) {
            entry.TopShape = 0;
            highFromSynop = true;
            ApplyHighCloudCode(synop.GetCloudTypeHigh(), entry);
        }
    }

    // At most kCloudLayers - 1 entries are kept here, so one slot stays free for the cirrus.
    int count = std::min(inserted + static_cast<int>(clouds.size()), m_settings.maxCloudLayers);
    count = std::clamp(count, 0, NewWeather::kCloudLayers - 1);

    if (m_settings.generateCirrus && !highFromSynop) {
        // Both draws are made even when the cover comes out 0, so each build with cirrus on uses
        // exactly two values. The base lies between 33000 and 52999 ft, taken without the
        // elevation.
        const quint32 height = m_random->generate() % 20000 + 33000;
        const quint32 cover = m_random->generate() % 8;
        if (cover > 0) {
            NewWeatherCloudLayer& cirrus = record->CloudLayer[count];
            Clear(cirrus);
            cirrus.Cover = static_cast<std::uint8_t>(cover);
            cirrus.Type = kTypeCirrus;
            cirrus.LowerAlt = ClampU16(metresDown(height));
            SetTop(cirrus, cirrus.LowerAlt + 100);
            ++count;
        }
    }
    record->nCloudCtr = count;

    // Every slot's cover is capped at 8, including slots past count.
    for (NewWeatherCloudLayer& entry : record->CloudLayer) {
        entry.Cover = std::min<std::uint8_t>(entry.Cover, 8);
    }
    // Entries are processed in order. A top that reaches the next base is pulled 3 m under it, an
    // inverted entry gets a 100 m thickness, and the next base is pushed 3 m above the top.
    // Example: 300–797 against a next base of 800 stays; a base of 900 with top 797 becomes
    // 900–1000, and the next base moves to 1003.
    for (int k = 0; k < count; ++k) {
        NewWeatherCloudLayer& entry = record->CloudLayer[k];
        const bool last = k == count - 1;
        if (!last) {
            NewWeatherCloudLayer& next = record->CloudLayer[k + 1];
            if (entry.UpperAlt >= next.LowerAlt) {
                SetTop(entry, next.LowerAlt - 3);
            }
        }
        if (entry.LowerAlt > entry.UpperAlt) {
            SetTop(entry, entry.LowerAlt + 100);
        }
        if (!last) {
            NewWeatherCloudLayer& next = record->CloudLayer[k + 1];
            if (next.LowerAlt < entry.UpperAlt) {
                next.LowerAlt = ClampU16(entry.UpperAlt + 3);
            }
        }
        // Precipitation is dropped above 9000 m (lifted), and stratus is held to 4000 m thick.
        if (entry.LowerAlt > 9000 + lift) {
            entry.PrecipType = 0;
        }
        if (entry.Type == kTypeStratus && entry.UpperAlt - entry.LowerAlt > 4000) {
            SetTop(entry, entry.LowerAlt + 4000);
        }
        if (!m_settings.icingInClouds) {
            entry.Icing = 0;
        }
        if (!turbulence) {
            entry.Turbulence = 0;
        }
    }
    LowerToSeaLevel(record, lift, heights);
}

void FsuipcWeatherBuilder::LowerToSeaLevel(NewWeather* record, int lift, RecordHeights* heights)
{
    // Each entry where the report puts it above the field; the record holds what lies under sea
    // level at 0 m, and the heights keep it.
    for (int k = 0; k < NewWeather::kCloudLayers; ++k) {
        NewWeatherCloudLayer& entry = record->CloudLayer[k];
        // Unused slots, cleared to 0, come out negative here and are stored at 0, while heights
        // keeps the signed value.
        const int base = entry.LowerAlt - lift;
        const int top = entry.UpperAlt - lift;
        entry.LowerAlt = ClampU16(base);
        entry.UpperAlt = ClampU16(top);
        if (heights != nullptr) {
            heights->cloudBase[static_cast<std::size_t>(k)] = base;
            heights->cloudTop[static_cast<std::size_t>(k)] = top;
        }
    }
}

int FsuipcWeatherBuilder::AddExtraEntry(NewWeather* record, int j, int type, int thickness, int topShape, int dev) const
{
    // Fails with -1 when mixed clouds are off or j is the last slot; the caller then does not
    // count an inserted entry.
    if (!m_settings.mixedClouds || j + 1 >= NewWeather::kCloudLayers) {
        return -1;
    }
    const NewWeatherCloudLayer& current = record->CloudLayer[j];
    NewWeatherCloudLayer& extra = record->CloudLayer[j + 1];
    // The slot above is overwritten. It is the next free slot, because the caller's inserted count
    // moves later layers one further up.
    Clear(extra);
    extra.Cover = current.Cover;
    // The extra entry starts 1 m above the current top and copies only the cover; every other
    // field is cleared first.
    extra.LowerAlt = ClampU16(current.UpperAlt + 1);
    extra.Type = static_cast<std::uint8_t>(type);
    SetTop(extra, extra.LowerAlt + thickness);
    extra.TopShape = static_cast<std::uint8_t>(topShape);
    extra.Dev = static_cast<std::uint16_t>(dev);
    return j + 1;
}

int FsuipcWeatherBuilder::ApplyLowCloudCode(int code, NewWeather* record, int j, int b) const
{
    // Out-of-range codes leave the entry untouched, and -1 tells the caller that no entry was
    // added.
    if (code < 0 || code > 9) {
        return -1;
    }
    // CL 4 is a stratus sheet under the cumulus where the two may mix.
    const CloudCodeRow& row = code == 4 && m_settings.mixedClouds ? kLowMixedRow4 : kLowRows[code];
    ApplyToEntry(row, record->CloudLayer[j], b);
    return row.extraType == 0
               ? -1
               : AddExtraEntry(record, j, row.extraType, row.extraThickness, row.extraTopShape, row.extraDev);
}

int FsuipcWeatherBuilder::ApplyMiddleCloudCode(int code, NewWeather* record, int j) const
{
    if (code < 0 || code > 9) {
        return -1;
    }
    const CloudCodeRow& row = kMiddleRows[code];
    // Every middle and high row measures from the entry's LowerAlt, so the base passed here is the
    // entry's own.
    ApplyToEntry(row, record->CloudLayer[j], record->CloudLayer[j].LowerAlt);
    return row.extraType == 0
               ? -1
               : AddExtraEntry(record, j, row.extraType, row.extraThickness, row.extraTopShape, row.extraDev);
}

void FsuipcWeatherBuilder::ApplyHighCloudCode(int code, NewWeatherCloudLayer& entry)
{
    if (code < 0 || code > 9) {
        return;
    }
    ApplyToEntry(kHighRows[code], entry, entry.LowerAlt);
}

void FsuipcWeatherBuilder::SetCloudPrecipitation(const Metar& report, const Grib& grib, NewWeatherCloudLayer& entry,
                                                 bool stormCloud) const
{
    // An entry more than 3000 m above the lift loses only its rate, and its top stays as it is.
    const int lift = WorkingLiftAtFeet(report.GetElevation());
    if (entry.LowerAlt > 3000 + lift) {
        entry.PrecipRate = 0;
        return;
    }
    const std::wstring phenomena = report.GetWeatherText();
    const int intensity = report.GetIntensity();
    const bool cold = report.GetTemperature() < 1.0f;
    // Each matching group overrides the last in this order: rain or drizzle, snow, thunderstorm,
    // showers. Example: RA at intensity 2 sets the top to LowerAlt + 4000.
    entry.PrecipBase = 0;
    entry.PrecipRate = static_cast<std::uint8_t>(intensity);
    entry.PrecipType = 0;
    if (Contains(phenomena, L"RA") || Contains(phenomena, L"DZ")) {
        entry.PrecipType = 1;
        SetTop(entry, entry.LowerAlt + intensity * 2000);
        entry.Dev = 0;
    }
    if (Contains(phenomena, L"SN")) {
        entry.PrecipType = 2;
        SetTop(entry, entry.LowerAlt + intensity * 2000);
        entry.Dev = 100;
    }
    if (Contains(phenomena, L"TS")) {
        entry.PrecipType = cold ? 2 : 1;
        // Only the storm cloud gets the storm type and the taller top; other entries keep their
        // type and get only the precipitation type.
        if (stormCloud) {
            entry.Type = kTypeStorm;
            SetTop(entry, entry.LowerAlt + intensity * 3000);
            entry.Dev = 100;
            if (m_settings.turbulenceInCloud) {
                entry.Turbulence = 3;
            }
        }
    }
    if (Contains(phenomena, L"SH")) {
        SetTop(entry, entry.LowerAlt + intensity * 2000);
        entry.PrecipType = cold ? 2 : 1;
    }
    // The humidity search then replaces the top when a moist top is found, and it may lower it as
    // well as raise it.
    if (entry.Cover <= 11) {
        SetFsuipcCloudTop(grib, entry, lift);
    } else {
        entry.Cover = 7;
    }
}

void FsuipcWeatherBuilder::SetFsuipcCloudTop(const Grib& grib, NewWeatherCloudLayer& entry, int lift)
{
    const std::vector<GribLayer> levels = grib.GetLayers();
    if (levels.empty()) {
        return;
    }
    double top = 0.0;
    // The levels' altitudes are turned into lifted metres so they compare with LowerAlt.
    if (FindMoistTop(
            levels, entry.LowerAlt,
            [lift](const GribLayer& level) { return aviation::units::FeetToMetres(level.GetAltitude()) + lift; },
            top)) {
        SetTop(entry, static_cast<int>(std::trunc(top)));
    }
}

void FsuipcWeatherBuilder::SetCloudLayerTop(const Metar& metar, const Grib& grib, CloudLayer& layer)
{
    const std::vector<GribLayer> levels = grib.GetLayers();
    // Fewer than four levels skip the humidity search, though the phenomena floors below still
    // apply.
    if (levels.size() >= 4) {
        double top = 0.0;
        if (FindMoistTop(
                levels, layer.GetBase(),
                [](const GribLayer& level) { return static_cast<double>(level.GetAltitude()); }, top)) {
            // The level's altitude is truncated to int before it is stored as the top.
            layer.SetTop(static_cast<int>(top));
        }
    }
    // Layers at or above 28000 ft keep their top. Below that, a thunderstorm makes the top at
    // least 20000 ft, and rain, showers or snow make it at least 10000 ft.
    if (layer.GetBase() >= 28000) {
        return;
    }
    const std::wstring phenomena = metar.GetWeatherText();
    if (Contains(phenomena, L"TS")) {
        layer.SetTop(std::max(layer.GetTop(), 20000));
    } else if (Contains(phenomena, L"RA") || Contains(phenomena, L"SH") || Contains(phenomena, L"SN")) {
        layer.SetTop(std::max(layer.GetTop(), 10000));
    }
}

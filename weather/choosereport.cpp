/*
 * Picks between a METAR and a SYNOP for a place, and collects the surface values a builder uses,
 * each taken from the first source that states it. ChooseReport applies three SYNOP-preferring
 * rules to a ReportPair under given limits. UseReportAt fills that pair from positions and
 * freshness, and turns the SYNOP into the METAR when it wins. SurfaceValuesOf decodes copies of
 * the SYNOP and the upper-air file, then takes each value from the report, else the SYNOP in
 * reach, else the file's surface. WindOf tries the file before the SYNOP. The last functions look
 * up levels of the upper-air file by altitude.
 */
#include "weather/choosereport.h"

#include <algorithm>
#include <cmath>

#include "aviation/grib.h"
#include "aviation/griblayer.h"
#include "aviation/metar.h"
#include "aviation/position.h"
#include "aviation/standardatmosphere.h"
#include "aviation/synop.h"
#include "weather/weatherwrapper.h"

ChosenReport ChooseReport(const ReportPair& reports, const ReportLimits& limits)
{
    // With AtPlace limits, a METAR 30 NM away against a usable SYNOP 12 NM away gives 30 > 12 and
    // 30 > 10, so the SYNOP wins. Under the default kNever, no distance reaches the limit,
    // kNoReport included.
    const bool nearer = reports.synopUsable && reports.metarDistance > reports.synopDistance &&
                        reports.metarDistance > limits.nearerSynopBeyond;
    // Needs both a usable SYNOP and a preset that lets an old METAR give way, as both presets do.
    const bool metarOld = reports.synopUsable && limits.oldMetarGivesWay && !reports.metarCurrent;
    // A METAR far away loses to a SYNOP close by, even one whose decode fell short.
    const bool farAgainstNear = reports.metarDistance > limits.farMetar && reports.synopDistance < limits.nearSynop;
    // The default nearSynop of 0 can never be beaten by a distance, so farAgainstNear is off
    // unless a preset sets it. With AtPlace, a METAR at 120 NM and a SYNOP at 40 NM pick the
    // SYNOP.
    return nearer || metarOld || farAgainstNear ? ChosenReport::Synop : ChosenReport::Metar;
}

ReportLimits ReportLimits::AtPlace()
{
    ReportLimits limits;
    // The limits are in nautical miles, the unit of ReportPair's distances.
    limits.nearerSynopBeyond = 10;
    limits.farMetar = 100;
    limits.nearSynop = 50;
    limits.oldMetarGivesWay = true;
    return limits;
}

ReportLimits ReportLimits::OldMetarOnly()
{
    ReportLimits limits;
    limits.oldMetarGivesWay = true;
    return limits;
}

bool UseReportAt(const aviation::Position& place, aviation::weather::Metar& metar,
                 const aviation::weather::Synop& synop)
{
    // A SYNOP at exactly 0,0 counts as unplaced; returning false leaves metar untouched.
    const bool synopPlaced = synop.GetLatitude() != 0.0 || synop.GetLongitude() != 0.0;
    if (!synopPlaced) {
        return false;
    }
    // Decoding works on a copy, so the caller's SYNOP stays as given.
    aviation::weather::Synop decoded = synop;
    if (!decoded.IsDecoded()) {
        decoded.Decode();
    }
    const bool metarPlaced = metar.GetLatitude() != 0.0 || metar.GetLongitude() != 0.0;
    ReportPair reports;
    // An unplaced METAR is kNoReport (99999 NM) away and not current. A usable SYNOP then wins by
    // the nearer rule: 99999 exceeds both the SYNOP's distance and 10.
    reports.metarDistance = metarPlaced ? aviation::Position::Distance(metar, place) : ReportPair::kNoReport;
    // By the whole observation date: a METAR of the previous evening is old after midnight too.
    reports.metarCurrent = metarPlaced && WeatherWrapper::IsFresh(metar.GetTimeText());
    reports.synopDistance = aviation::Position::Distance(decoded, place);
    // Only whether the decode succeeded counts here. A SYNOP that failed to decode can still win
    // by farAgainstNear.
    reports.synopUsable = decoded.IsDecoded();
    if (ChooseReport(reports, ReportLimits::AtPlace()) != ChosenReport::Synop) {
        return false;
    }
    // Overwrites the caller's METAR with the SYNOP's content.
    decoded.ToMetar(metar);
    return true;
}

namespace {

// A sea-level pressure that can be; anything else holds none.
bool PlausibleQnh(double hpa)
{
    // Bounds are inclusive. Only the SYNOP and file values go through this check; the report's own
    // QNH is taken unchecked.
    return hpa >= 800.0 && hpa <= 1300.0;
}

SurfaceValue From(double value, SurfaceSource source)
{
    SurfaceValue out;
    out.value = value;
    out.source = source;
    return out;
}

// The surface wind by SurfaceWindOf's rule, with its source; synop and grib decoded.
aviation::weather::Wind WindOf(const aviation::weather::Metar& report, const aviation::weather::Synop& synop,
                               const aviation::weather::Grib& grib, bool synopInReach, SurfaceSource& source)
{
    // A report that was never decoded (none found) states no wind, whatever its record holds.
    const aviation::weather::Wind reported = report.GetWind();
    // A negative speed counts as no wind, even when the wind is flagged as known.
    if (report.IsWindKnown() && reported.GetSpeed() >= 0.0) {
        source = SurfaceSource::Report;
        return reported;
    }
    // The file's own wind at 10 m, never a level's standing in for it.
    const aviation::weather::Wind upperAir = grib.GetSurfaceLayer().GetWind();
    if (grib.IsDecoded() && grib.IsWindKnown() && upperAir.GetSpeed() >= 0.0) {
        source = SurfaceSource::UpperAir;
        return upperAir;
    }
    const aviation::weather::Wind synopWind = synop.GetWind();
    if (synopInReach && synop.IsWindKnown() && synopWind.GetSpeed() >= 0.0) {
        source = SurfaceSource::Synop;
        return synopWind;
    }
    source = SurfaceSource::None;
    // Speed -1, the same "no wind" value as SurfaceValues' default.
    return aviation::weather::Wind(0.0, -1.0, 0.0, 0.0);
}

} // namespace

SurfaceValues SurfaceValuesOf(const aviation::weather::Metar& report, const aviation::weather::Synop& synop,
                              const aviation::weather::Grib& grib)
{
    // Both inputs are const, so decoding happens on copies.
    aviation::weather::Synop nearSynop = synop;
    if (!nearSynop.IsDecoded()) {
        nearSynop.Decode();
    }
    aviation::weather::Grib upperAir = grib;
    if (!upperAir.IsDecoded()) {
        upperAir.Decode();
    }
    SurfaceValues values;
    values.synopDistance = nearSynop.GetDistance(report, 0);
    // The range test is strict: a SYNOP at 49.9 NM is in reach, one at 50 NM is not. A SYNOP that
    // fails to decode is never in reach, whatever its distance.
    const bool synopInReach = nearSynop.IsDecoded() && values.synopDistance < SurfaceValues::kSynopRangeNm;
    const bool fileSurface = upperAir.IsDecoded();

    // Each value below follows the same order: the report, then a SYNOP in reach, then the decoded
    // file's surface.
    if (report.IsQnhKnown()) {
        values.qnh = From(report.GetQNH(), SurfaceSource::Report);
    } else if (synopInReach && nearSynop.IsQnhKnown() && PlausibleQnh(nearSynop.GetQNH())) {
        values.qnh = From(nearSynop.GetQNH(), SurfaceSource::Synop);
    } else if (fileSurface && upperAir.IsQnhKnown() && PlausibleQnh(upperAir.GetQNH())) {
        values.qnh = From(upperAir.GetQNH(), SurfaceSource::UpperAir);
    }

    if (report.IsTemperatureKnown()) {
        values.temperature = From(report.GetTemperature(), SurfaceSource::Report);
    } else if (synopInReach && nearSynop.IsTemperatureKnown()) {
        values.temperature = From(nearSynop.GetTemperature(), SurfaceSource::Synop);
    } else if (fileSurface && upperAir.IsTemperatureKnown()) {
        values.temperature = From(upperAir.GetTemperature(), SurfaceSource::UpperAir);
    }

    if (report.IsDewPointKnown()) {
        values.dewPoint = From(report.GetDewPoint(), SurfaceSource::Report);
    } else if (synopInReach && nearSynop.IsDewPointKnown()) {
        values.dewPoint = From(nearSynop.GetDewPoint(), SurfaceSource::Synop);
    } else if (fileSurface && upperAir.IsDewPointKnown()) {
        values.dewPoint = From(upperAir.GetDewPoint(), SurfaceSource::UpperAir);
    }
    // Air holds no more water than saturates it: a dew point from elsewhere stays at or under the
    // temperature in use.
    if (values.dewPoint.source != SurfaceSource::Report && values.dewPoint.Known() && values.temperature.Known()) {
        // Example: a SYNOP dew point of 12 with a report temperature of 10 becomes 10. A dew point
        // from the report itself stays as reported.
        values.dewPoint.value = std::min(values.dewPoint.value, values.temperature.value);
    }

    // CAVOK counts as a stated visibility even without a visibility group. The file has no
    // visibility branch, so visibility can stay None.
    if (report.IsVisibilityKnown() || report.IsCavok()) {
        values.visibility = From(report.GetVisibility(), SurfaceSource::Report);
    } else if (synopInReach && nearSynop.IsVisibilityKnown()) {
        values.visibility = From(nearSynop.GetVisibility(), SurfaceSource::Synop);
    }

    values.wind = WindOf(report, nearSynop, upperAir, synopInReach, values.windSource);
    return values;
}

aviation::weather::Wind SurfaceWindOf(const aviation::weather::Metar& report, const aviation::weather::Synop& synop,
                                      const aviation::weather::Grib& grib)
{
    // Computes every surface value and keeps only the wind.
    return SurfaceValuesOf(report, synop, grib).wind;
}

std::optional<aviation::weather::GribLayer> LowestLevelAbove(const aviation::weather::Grib& grib, int elevation)
{
    // Returns the first layer, in GetLayers order, that lies strictly above the field. A layer
    // exactly at the elevation does not count.
    for (const aviation::weather::GribLayer& level : grib.GetLayers()) {
        if (level.GetAltitude() > elevation) {
            return level;
        }
    }
    return std::nullopt;
}

std::optional<aviation::weather::GribLayer> LevelWithinFile(aviation::weather::Grib& grib, int altitudeFeet)
{
    if (!grib.IsDecoded()) {
        grib.Decode();
    }
    const std::vector<aviation::weather::GribLayer> levels = grib.GetLayers();
    if (levels.empty()) {
        return std::nullopt;
    }
    const auto [lowest, highest] = std::minmax_element(
        levels.begin(), levels.end(), [](const aviation::weather::GribLayer& a, const aviation::weather::GribLayer& b) {
            return a.GetAltitude() < b.GetAltitude();
        });
    // Both ends are inclusive. Example: for a file spanning 1000 to 39000 ft, a request for 500 ft
    // gives none, and one for 1000 ft gives a layer.
    if (altitudeFeet < lowest->GetAltitude() || altitudeFeet > highest->GetAltitude()) {
        return std::nullopt;
    }
    return grib.GetLayer(altitudeFeet);
}

bool FileStartsAboveField(const aviation::weather::Grib& grib, int elevation)
{
    // The pressure levels of a full file, as the weather server sends them.
    static constexpr int kFullFileLevels[] = {1000, 925, 850, 700, 600, 500, 400, 300, 250, 200, 150, 100};
    const std::vector<aviation::weather::GribLayer> levels = grib.GetLayers();
    if (levels.empty()) {
        return false;
    }
    const aviation::weather::GribLayer& lowest = *std::min_element(
        levels.begin(), levels.end(), [](const aviation::weather::GribLayer& a, const aviation::weather::GribLayer& b) {
            return a.GetAltitude() < b.GetAltitude();
        });
    // Any level at or below the field means the file reaches the ground.
    if (lowest.GetAltitude() <= elevation) {
        return false;
    }
    // The table runs from 1000 hPa upward, so the first level whose standard-atmosphere height
    // lies above the field is the one checked.
    for (const int hpa : kFullFileLevels) {
        const int feet = aviation::standardatmosphere::LevelFeet(hpa);
        if (feet <= elevation) {
            continue;
        }
        // The first level a full file has above the field: the file starts above the field when it
        // lacks that level.
        const float pressure = lowest.GetPressure();
        // A lowest layer with a pressure is compared in hPa. At a sea-level field, a file starting
        // at 700 gives 700 < 1000, so true; 999.6 rounds to 1000, so false. Without a pressure,
        // altitudes are compared instead.
        return pressure > 0.0f ? std::lround(pressure) < hpa : lowest.GetAltitude() > feet;
    }
    // Reached only when the field lies above every listed level.
    return false;
}

double VariableWindDirection(const aviation::weather::Grib& grib, int elevation)
{
    const std::optional<aviation::weather::GribLayer> level = LowestLevelAbove(grib, elevation);
    // A grib with no layer above the field gives 0.
    return level ? level->GetWind().GetDirection() : 0.0;
}

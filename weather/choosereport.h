#pragma once

#include <optional>

#include "aviation/griblayer.h"
#include "aviation/wind.h"

namespace aviation {
class Position;
namespace weather {
class Grib;
class Metar;
class Synop;
} // namespace weather
} // namespace aviation

// Which report stands for the weather at a place: the nearest METAR, or the nearest SYNOP made
// into a METAR. The rules are the same everywhere; the limits of each place that chooses are named
// presets of ReportLimits.

// What one choice knows of the two reports. Distances are in nautical miles from the place; a
// report that is missing is kNoReport away.
struct ReportPair
{
    static constexpr double kNoReport = 99999.0;

    double metarDistance = kNoReport;
    // Observed recently enough to count as the weather now.
    bool metarCurrent = true;
    double synopDistance = kNoReport;
    // The SYNOP could be decoded, so that it can stand in for the METAR.
    bool synopUsable = false;
};

// A limit left at its default never picks the SYNOP.
struct ReportLimits
{
    static constexpr double kNever = 1e12;

    // The usable SYNOP when it is nearer than the METAR and the METAR lies beyond this.
    double nearerSynopBeyond = kNever;
    // The SYNOP when the METAR lies beyond farMetar and the SYNOP within nearSynop (strictly).
    double farMetar = kNever;
    double nearSynop = 0.0;
    // The usable SYNOP when the METAR is no longer current.
    bool oldMetarGivesWay = false;

    // The weather at a place, as the panel shows it and the simulator gets it: the SYNOP when it is
    // nearer and the METAR lies more than 10 NM away, when the METAR lies beyond 100 NM and the
    // SYNOP within 50 NM, or when the METAR is old.
    static ReportLimits AtPlace();
    // The FSUIPC record: only an old METAR gives way.
    static ReportLimits OldMetarOnly();
};

enum class ChosenReport {
    Metar,
    Synop,
};

ChosenReport ChooseReport(const ReportPair& reports, const ReportLimits& limits);

// Makes metar the report that stands for the weather at place by the AtPlace rule: the SYNOP made
// into a METAR (named by its own station) where the rule prefers it, else the METAR as it is.
// True when the SYNOP was taken. The SYNOP is decoded on a copy when it is not yet. The panel, the
// simulator's weather at the aircraft and at its stations, the theme file's points and the direct
// wind all choose with it, so that they never name two stations for one place.
bool UseReportAt(const aviation::Position& place, aviation::weather::Metar& metar,
                 const aviation::weather::Synop& synop);

// Where a surface value of the weather in use comes from.
enum class SurfaceSource {
    Report,
    Synop,
    UpperAir,
    None,
};

// One surface value and where it comes from; no value with the source None.
struct SurfaceValue
{
    double value = 0.0;
    SurfaceSource source = SurfaceSource::None;

    bool Known() const { return source != SurfaceSource::None; }
};

// What the weather in use holds at a report's station for each value its surface groups carry.
// A value the report states is the report's. One it leaves out (no group, or a group of slashes)
// comes from the nearest SYNOP when that lies within 50 NM of the report's station and states it,
// else from the upper-air file's own surface values at the place (its sea-level pressure, its 2 m
// temperature and the dew point of its 2 m humidity); the file holds no visibility. None when
// neither holds it: a builder then leaves the value to the simulator where its format allows, and
// where the format must carry one it sends its fallback and says so in the log. A dew point that
// stands in is never above the temperature. The wind is SurfaceWindOf's.
struct SurfaceValues
{
    static constexpr double kSynopRangeNm = 50.0;

    SurfaceValue qnh;         // hPa at sea level
    SurfaceValue temperature; // degrees C at the station
    SurfaceValue dewPoint;    // degrees C
    SurfaceValue visibility;  // metres, as the report holds its own
    // A speed of -1 without one.
    aviation::weather::Wind wind{0.0, -1.0, 0.0, 0.0};
    SurfaceSource windSource = SurfaceSource::None;
    // Nautical miles from the report's station to the SYNOP, for the log.
    double synopDistance = ReportPair::kNoReport;
};

// Every builder (the record, the SimConnect string, METAR.rwx, the X-Plane values, the theme
// point and the direct wind) takes the surface values of the report in use from here. The SYNOP
// and the upper air are decoded on copies when they are not yet.
SurfaceValues SurfaceValuesOf(const aviation::weather::Metar& report, const aviation::weather::Synop& synop,
                              const aviation::weather::Grib& grib);

// The surface wind of the report in use: its own when it states one; where it states none, the
// upper-air file's own wind at 10 m, else the nearest SYNOP's when that lies within 50 NM of the
// report's station and states one; a speed of -1 when none has one, which X-Plane takes as "keep
// your own". No level aloft ever stands in for it. Every builder takes it from here.
aviation::weather::Wind SurfaceWindOf(const aviation::weather::Metar& report, const aviation::weather::Synop& synop,
                                      const aviation::weather::Grib& grib);

// The lowest upper-air level above a field of that elevation (feet); none without one.
std::optional<aviation::weather::GribLayer> LowestLevelAbove(const aviation::weather::Grib& grib, int elevation);

// The file's values at an altitude (feet) from its lowest level to its highest; none below or above
// them, where the file says nothing: no level stands in for another height. Decodes first when needed.
std::optional<aviation::weather::GribLayer> LevelWithinFile(aviation::weather::Grib& grib, int altitudeFeet);

// The file starts above the field: it has levels, none at or below the field, and it lacks the
// first pressure level a full file has above the field (1000 hPa at a field by the sea, 700 hPa at
// Denver's 5434 ft). Such a file (700 to 200 hPa at Frankfurt, say) says nothing of the heights
// between the field and its lowest level; a full file's line from the report's wind up to that level
// is the file's own.
bool FileStartsAboveField(const aviation::weather::Grib& grib, int elevation);

// Where a variable or calm surface wind is said to blow from: the lowest level's direction above
// the field, so that nothing turns towards north on the way up; 0 without upper air (a variable
// wind is then sent all round).
double VariableWindDirection(const aviation::weather::Grib& grib, int elevation);

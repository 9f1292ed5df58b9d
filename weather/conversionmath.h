#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "aviation/metar.h"
#include "aviation/position.h"
#include "aviation/units.h"

// Unit helpers shared by the weather converters.
namespace conversionmath {

// X-Plane's direction shear of a variable wind: half a circle either way, so from anywhere.
constexpr float kVariableWindShear = 180.0f;

// Record fields are unsigned 16 bits: a value outside is held at the nearest end instead of wrapping.
inline std::uint16_t ClampU16(double value)
{
    if (!(value > 0.0)) {
        return 0;
    }
    return static_cast<std::uint16_t>(std::min(value, 65535.0));
}

inline std::int16_t ClampI16(double value)
{
    return static_cast<std::int16_t>(std::clamp(value, -32768.0, 32767.0));
}

// Metres above sea level from feet, truncated.
inline std::uint16_t FeetToMetres(double feet)
{
    return ClampU16(std::trunc(aviation::units::FeetToMetres(feet)));
}

// Cloud bases are raised to the next whole metre.
inline std::uint16_t FeetToMetresUp(double feet)
{
    return ClampU16(std::ceil(aviation::units::FeetToMetres(feet)));
}

// The record's encoding of a variable wind: from one degree, over a sector of 359 degrees.
constexpr std::uint16_t kVariableDir = 182;
constexpr std::uint16_t kVariableVariance = 65353;

// Degrees in the record's unit (65536 = 360), rounded to the nearest unit, so that reading it back
// with DirectionDegrees gives the same whole degree; a full turn wraps like a compass.
inline std::uint16_t DirectionUnits(double degrees)
{
    const double units = std::round(degrees * 65536.0 / 360.0);
    if (!std::isfinite(units)) {
        return 0;
    }
    const auto whole = static_cast<std::int64_t>(std::fmod(units, 65536.0));
    return static_cast<std::uint16_t>(whole & 0xFFFF);
}

// Whole degrees [0, 360) of a direction in the record's unit, rounded.
inline int DirectionDegrees(int units)
{
    return static_cast<int>(std::lround(units * 360.0 / 65536.0)) % 360;
}

// Whole degrees of a sector width in the record's unit, rounded.
inline int WidthDegrees(int units)
{
    return static_cast<int>(std::lround(units * 360.0 / 65536.0));
}

// A sector width in the record's unit, rounded (a whole circle is held at the largest value).
inline std::uint16_t WidthUnits(double degrees)
{
    return ClampU16(std::round(degrees * 65536.0 / 360.0));
}

// The report's wind group says calm (00000KT): no wind, no gust, not variable.
inline bool IsReportedCalm(const aviation::weather::Metar& report)
{
    const aviation::weather::Wind wind = report.GetWind();
    return report.IsWindKnown() && wind.GetSpeed() == 0.0 && wind.GetGust() <= 0.0 && !wind.IsVariable();
}

// The record holds heights as metres above sea level, none under 0 m. Its cloud entries are worked
// out in those unsigned fields; at a station below sea level they are worked out this many metres
// higher (from the station's depth), so that nothing between the field and sea level is cut on the
// way, and lowered again when they are done.
inline int WorkingLiftAtFeet(int elevationFeet)
{
    const int stationMetres = static_cast<int>(std::trunc(aviation::units::FeetToMetres(elevationFeet)));
    return stationMetres < 0 ? -stationMetres : 0;
}

// Every direction a converter makes (interpolated, offset, turned) goes through here into [0, 360).
inline double WrapDegrees(double degrees)
{
    return aviation::NormalizeDegrees(degrees);
}

// Whole degrees into [0, 360).
inline int WrapDegrees(int degrees)
{
    return ((degrees % 360) + 360) % 360;
}

// The width of a reported sector (350V030 is 40 degrees wide, 320V040 80); -1 when none was reported.
inline int SectorWidth(const aviation::weather::Metar& report)
{
    const int from = report.GetWindVariableFrom();
    const int to = report.GetWindVariableTo();
    if (from == -1 || to == -1) {
        return -1;
    }
    return WrapDegrees(to - from);
}

// Metres in hundredths of a statute mile, never more: the whole hundredths below (100 m is 6,
// 96.6 m, not 7, 112.7 m). Whole metres stand for a value up to half a metre more (3SM, 4828.03 m,
// is held as 4828 m and stays 300).
inline std::uint16_t HundredthsAtMost(double metres)
{
    return ClampU16(
        std::floor((std::clamp(metres, 0.0, 1.0e7) + 0.5) / (aviation::units::kMetresPerStatuteMile / 100.0)));
}

// The report's visibility in hundredths of a statute mile, never more than reported. A visibility
// reported as more than a value (P6SM) is at least that value, also where the simulator reads the
// hundredths back with its own 15.92 m.
inline std::uint16_t VisibilityHundredths(const aviation::weather::Metar& report)
{
    if (report.IsVisibilityMoreThan()) {
        return ClampU16(std::ceil(std::clamp(static_cast<double>(report.GetVisibility()), 0.0, 1.0e7) / 15.92));
    }
    return HundredthsAtMost(report.GetVisibility());
}

inline bool Contains(const std::wstring& text, const wchar_t* part)
{
    return text.find(part) != std::wstring::npos;
}

} // namespace conversionmath

#pragma once

#include <cmath>

// The unit definitions every library shares: one value each, the international definitions.
namespace aviation::units {

constexpr double kMetresPerFoot = 0.3048;
constexpr double kFeetPerMetre = 1.0 / kMetresPerFoot;
constexpr double kMetresPerNm = 1852.0;
constexpr double kKmPerNm = kMetresPerNm / 1000.0;
constexpr double kMetresPerStatuteMile = 1609.344;
constexpr double kKilogramsPerPound = 0.45359237;

// 0.3048 is 381/1250; going through that ratio keeps a whole result whole (381 m is exactly 1250 ft,
// not 1249.99...), which matters wherever a caller truncates.
constexpr double FeetToMetres(double feet)
{
    return feet * 381.0 / 1250.0;
}

constexpr double MetresToFeet(double metres)
{
    return metres * 1250.0 / 381.0;
}

// A temperature in whole degrees C as a report gives it: the nearest whole degree, a half up
// (-0.6 is -1, -0.5 is 0, 2.5 is 3). Every value sent or shown in whole degrees goes through here,
// never cut towards zero.
inline double WholeDegrees(double celsius)
{
    return std::floor(celsius + 0.5);
}

} // namespace aviation::units

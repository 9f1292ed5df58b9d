#pragma once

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

} // namespace aviation::units

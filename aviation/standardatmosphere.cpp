#include "aviation/standardatmosphere.h"

#include <cmath>

#include "aviation/units.h"

namespace aviation::standardatmosphere {

namespace {

constexpr double kSeaLevelHpa = 1013.25;
constexpr double kSeaLevelKelvin = 288.15;
constexpr double kLapseRate = 0.0065;
// g * M / (R * L), the exponent of the troposphere's pressure law.
constexpr double kExponent = 5.25588;
constexpr double kTropopauseMetres = 11000.0;
constexpr double kTropopauseHpa = 226.32;
constexpr double kTropopauseKelvin = 216.65;
// R * T / (g * M) at the tropopause: metres per e-fold of pressure above it.
constexpr double kScaleHeight = 6341.62;

} // namespace

int LevelMetres(int hpa)
{
    if (hpa <= 0) {
        return 0;
    }
    double metres = 0.0;
    if (hpa >= kTropopauseHpa) {
        metres = kSeaLevelKelvin / kLapseRate * (1.0 - std::pow(hpa / kSeaLevelHpa, 1.0 / kExponent));
    } else {
        metres = kTropopauseMetres + kScaleHeight * std::log(kTropopauseHpa / hpa);
    }
    return static_cast<int>(std::lround(metres));
}

int LevelFeet(int hpa)
{
    return static_cast<int>(aviation::units::MetresToFeet(LevelMetres(hpa)));
}

double TemperatureAt(double metres)
{
    const double height = metres < kTropopauseMetres ? metres : kTropopauseMetres;
    return kSeaLevelKelvin - kLapseRate * height - 273.15;
}

} // namespace aviation::standardatmosphere

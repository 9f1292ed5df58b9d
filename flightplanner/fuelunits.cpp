#include "flightplanner/fuelunits.h"

#include <cmath>

namespace {

// The factors in single precision, as the profiles hold their fuel figures.
const double kKilogramsPerPound = double(0.4535924f);
const double kKilogramsPerLitre = double(0.78f);
const double kGallonsPerLitre = double(0.26417205f);

// Halves away from zero.
int Nearest(double value)
{
    return int(std::lround(value));
}

} // namespace

DisplayedFuel DisplayFuel(double pounds, int weightUnit, int volumeUnit)
{
    if (weightUnit != 0) {
        if (weightUnit == 1) {
            return {Nearest(pounds), QStringLiteral("lbs")};
        }
        return {Nearest(pounds * kKilogramsPerPound), QStringLiteral("kg")};
    }
    if (volumeUnit != 0) {
        const double litres = pounds * kKilogramsPerPound / kKilogramsPerLitre;
        if (volumeUnit == 1) {
            return {Nearest(litres * kGallonsPerLitre), QStringLiteral("gal")};
        }
        return {Nearest(litres), QStringLiteral("l")};
    }
    return {};
}

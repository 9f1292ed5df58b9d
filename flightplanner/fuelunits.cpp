#include "flightplanner/fuelunits.h"

#include <cmath>

namespace {

// Single precision, as the profiles hold their fuel figures.
const float kKilogramsPerPound = 0.4535924f;
const float kKilogramsPerLitre = 0.78f;
const float kGallonsPerLitre = 0.26417205f;

int RoundUp(float value)
{
    return int(std::ceil(value));
}

} // namespace

DisplayedFuel DisplayFuel(float pounds, int weightUnit, int volumeUnit)
{
    if (weightUnit != 0) {
        if (weightUnit == 1) {
            return {RoundUp(pounds), QStringLiteral("lbs")};
        }
        return {RoundUp(pounds * kKilogramsPerPound), QStringLiteral("kg")};
    }
    if (volumeUnit != 0) {
        const float litres = pounds * kKilogramsPerPound / kKilogramsPerLitre;
        if (volumeUnit == 1) {
            return {RoundUp(litres * kGallonsPerLitre), QStringLiteral("gal")};
        }
        return {RoundUp(litres), QStringLiteral("l")};
    }
    return {};
}

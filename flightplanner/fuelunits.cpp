/*
 * Converts a fuel amount held in pounds into the unit a plan shows and rounds it to a whole number
 * with its unit text. The weight unit is checked first, and the volume unit counts only when no
 * weight unit is set.
 */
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

double FuelAmount(double pounds, int weightUnit, int volumeUnit)
{
    if (weightUnit != 0) {
        return weightUnit == 1 ? pounds : pounds * kKilogramsPerPound;
    }
    if (volumeUnit != 0) {
        // Pounds to kilograms to litres: 100 lb gives 45.359 kg and 58.153 l, or about 15.36 US
        // gallons.
        const double litres = pounds * kKilogramsPerPound / kKilogramsPerLitre;
        return volumeUnit == 1 ? litres * kGallonsPerLitre : litres;
    }
    return 0.0;
}

QString FuelUnit(int weightUnit, int volumeUnit)
{
    if (weightUnit != 0) {
        return weightUnit == 1 ? QStringLiteral("lbs") : QStringLiteral("kg");
    }
    if (volumeUnit != 0) {
        return volumeUnit == 1 ? QStringLiteral("gal") : QStringLiteral("l");
    }
    return QString();
}

DisplayedFuel DisplayFuel(double pounds, int weightUnit, int volumeUnit)
{
    const QString unit = FuelUnit(weightUnit, volumeUnit);
    // No unit gives a default DisplayedFuel: value 0 and an empty unit.
    if (unit.isEmpty()) {
        return {};
    }
    return {Nearest(FuelAmount(pounds, weightUnit, volumeUnit)), unit};
}

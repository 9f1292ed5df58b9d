#pragma once

#include <QString>

// Fuel as the planner shows it: pounds as they are, or in kilograms, US gallons or litres (the
// fuel weighing 0.78 kg a litre), rounded to the nearest whole number.
struct DisplayedFuel
{
    int value = 0;
    // "lbs", "kg", "gal" or "l"; empty when the plan shows fuel in no unit.
    QString unit;

    QString Text() const { return QString::number(value) + unit; }
};

// Weight unit 0 none, 1 pounds, other kilograms; with no weight unit, volume unit 0 none, 1 US
// gallons, other litres. A sum is converted as it is and rounded once.
DisplayedFuel DisplayFuel(double pounds, int weightUnit, int volumeUnit);
// The same amount unrounded in the unit DisplayFuel shows; 0 without a unit.
double FuelAmount(double pounds, int weightUnit, int volumeUnit);
QString FuelUnit(int weightUnit, int volumeUnit);

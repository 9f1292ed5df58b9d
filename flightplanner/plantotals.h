#pragma once

#include <QString>

class QFlightplan;

// The totals of a plan, one for every view (waypoint table, flight log, PDF): the distance summed
// from the unrounded legs and rounded once for display; the time and fuel of the legs that were
// calculated.
struct PlanTotals
{
    // Nautical miles, unrounded.
    double distance = 0.0;
    int minutes = 0;
    // Pounds.
    int fuel = 0;
    // Some leg was calculated: its time, its fuel (a profile without fuel flow leaves it unknown).
    bool timeKnown = false;
    bool fuelKnown = false;

    static PlanTotals Of(const QFlightplan& plan);
    // The great-circle length of the leg that ends at the point; 0 for the first.
    static double LegDistance(const QFlightplan& plan, int index);
    // "%1NM" with the distance rounded.
    QString DistanceText() const;
};

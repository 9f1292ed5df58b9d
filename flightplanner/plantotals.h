#pragma once

#include <QString>

class QFlightplan;

// The totals of a plan, one for every view (waypoint table, flight log, PDF): each summed from the
// unrounded legs and rounded once for display, so that the same route gives the same totals
// however many points describe it; the time and fuel of the legs that were calculated.
struct PlanTotals
{
    // Nautical miles, unrounded.
    double distance = 0.0;
    // Minutes and pounds, unrounded.
    double minutes = 0.0;
    double fuel = 0.0;
    // Some leg was calculated: its time, its fuel (a profile without fuel flow leaves it unknown).
    bool timeKnown = false;
    bool fuelKnown = false;

    static PlanTotals Of(const QFlightplan& plan);
    // The great-circle length of the leg that ends at the point; 0 for the first.
    static double LegDistance(const QFlightplan& plan, int index);
    // "%1NM" with the distance rounded.
    QString DistanceText() const;
    // A leg's or a total's time as shown: to the nearest whole minute.
    static int ShownMinutes(double minutes);
    // "HH:MM" of the total time rounded once.
    QString TimeText() const;
};

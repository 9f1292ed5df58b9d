#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

class QFlightplan;

// The totals of a plan, one for every view (waypoint table, flight log, PDF): each summed from the
// unrounded legs and rounded once for display, so that the same route gives the same totals
// however many points describe it. A time or fuel total is known only when it is the whole
// route's: a leg left without figures beside calculated ones (no upper air, a wind it cannot fly)
// makes both unknown, and names the leg.
struct PlanTotals
{
    // Nautical miles, unrounded.
    double distance = 0.0;
    // Minutes and pounds, unrounded: the sums of the legs that have them.
    double minutes = 0.0;
    double fuel = 0.0;
    // Every leg has its time, its fuel (a profile without fuel flow leaves the fuel unknown).
    bool timeKnown = false;
    bool fuelKnown = false;
    // The legs without figures beside legs with them, "FROM - TO" in order; none for a plan that
    // has no figures at all.
    QStringList legsLeftOut;

    static PlanTotals Of(const QFlightplan& plan);
    // The great-circle length of the leg that ends at the point; 0 for the first.
    static double LegDistance(const QFlightplan& plan, int index);
    // "%1NM" with the distance rounded.
    QString DistanceText() const;
    // A leg's or a total's time as shown: to the nearest whole minute.
    static int ShownMinutes(double minutes);
    // "HH:MM" of the total time rounded once.
    QString TimeText() const;
    // What a total that leaves legs out says beside its "--": "without figures for the legs A - B,
    // B - C"; empty when none is left out.
    QString LeftOutNote() const;
    // Names in a line: the first few, and how many more.
    static QString Named(const QStringList& names);
};

// The distance, time and fuel of every leg as the views show them: distances in tenths, time and
// fuel in whole units, or tenths when some leg is under a few units (hundreds of short legs would
// each read 0). Each leg is the step between the running sums rounded at that precision, so that
// the column adds up to the total rounded once; a leg shown lies within one last digit of its own
// value.
class LegFigures
{
public:
    explicit LegFigures(const QFlightplan& plan);

    // The leg ending at the point, as shown; -1 for none (the first point, a leg not flown).
    double Distance(int index) const { return m_distance.value(index, -1.0); }
    double Minutes(int index) const { return m_minutes.value(index, -1.0); }
    double Fuel(int index) const { return m_fuel.value(index, -1.0); }
    int MinuteDecimals() const { return m_minuteDecimals; }
    int FuelDecimals() const { return m_fuelDecimals; }
    // "12min", "0.4min"; "HH:MM" and "HH:MM.m" in the flight log; "12lbs", "0.4kg"; empty for none.
    QString MinutesText(int index) const;
    QString HourMinuteText(int index) const;
    QString FuelText(int index) const;
    // "12.3" nautical miles; empty for the first point.
    QString DistanceText(int index) const;

private:
    QVector<double> m_distance;
    QVector<double> m_minutes;
    QVector<double> m_fuel;
    int m_minuteDecimals = 0;
    int m_fuelDecimals = 0;
    QString m_fuelUnit;
};

/*
 * Turns a plan into the figures its views show: PlanTotals::Of sums each leg's unrounded distance,
 * minutes and fuel and decides whether the time and fuel totals cover the whole route, while
 * LegFigures rounds each leg as the step between rounded running sums. Both count a leg as flown
 * only when its ground speed is not -1 and its minutes are not negative; legs without figures hold
 * -1 in LegFigures and add no time or fuel to PlanTotals.
 */
#include "flightplanner/plantotals.h"

#include <QtGlobal>

#include <cmath>

#include "flightplanner/fuelunits.h"
#include "navdata/qflightplan.h"
#include "services/timehelpers.h"

namespace {

// A leg under this many minutes or fuel units is shown in tenths, and its column with it.
constexpr double kFewUnits = 10.0;

// A leg the calculation gave its figures.
bool Flown(const QWaypoint& point)
{
    // Both must hold: a leg with minutes but ground speed -1, or the reverse, is not flown.
    return point.groundSpeed != -1 && point.legMinutes >= 0.0;
}

// The legs' values shown at the fewest decimals (0 or 1, or at least those given) that keep every
// leg readable, each the step between the running sums rounded; -1 stays -1.
QVector<double> RunningSteps(const QVector<double>& values, int& decimals, int leastDecimals = 0)
{
    // Tenths as soon as any known value, 0 included, is under 10; otherwise the least decimals
    // asked for.
    decimals = leastDecimals;
    for (const double value : values) {
        if (value >= 0.0 && value < kFewUnits) {
            decimals = 1;
        }
    }
    const double scale = decimals == 0 ? 1.0 : 10.0;
    QVector<double> shown(values.size(), -1.0);
    double sum = 0.0;
    qint64 before = 0;
    // Example at tenths: 0.34, 0.34, 0.34 give running sums of 3, 7 and 10 tenths, so the legs
    // read 0.3, 0.4 and 0.3 and add up to 1.0, the rounded total of 1.02. A -1 keeps its slot at
    // -1 and leaves the sum unchanged.
    for (int i = 0; i < values.size(); ++i) {
        if (values.at(i) < 0.0) {
            continue;
        }
        sum += values.at(i);
        const qint64 now = std::llround(sum * scale);
        shown[i] = double(now - before) / scale;
        before = now;
    }
    return shown;
}

} // namespace

double PlanTotals::LegDistance(const QFlightplan& plan, int index)
{
    // Index 0 and any index past the end give 0.
    if (index <= 0 || index >= plan.waypoints.size()) {
        return 0.0;
    }
    return plan.waypoints.at(index - 1).DistanceTo(plan.waypoints.at(index));
}

PlanTotals PlanTotals::Of(const QFlightplan& plan)
{
    PlanTotals totals;
    bool fuelOnEveryLeg = true;
    for (int i = 1; i < plan.waypoints.size(); ++i) {
        // Distance counts every leg, flown or not; only time and fuel depend on the figures.
        totals.distance += LegDistance(plan, i);
        const QWaypoint& point = plan.waypoints.at(i);
        // A leg the calculation could not fly (-1) adds nothing, whatever else it holds.
        if (!Flown(point)) {
            totals.legsLeftOut << plan.waypoints.at(i - 1).ident.trimmed() + QStringLiteral(" - ") +
                                      point.ident.trimmed();
            continue;
        }
        totals.minutes += point.legMinutes;
        totals.timeKnown = true;
        if (point.fuel >= 0.0) {
            totals.fuel += point.fuel;
            totals.fuelKnown = true;
        } else {
            fuelOnEveryLeg = false;
        }
    }
    // A plan not calculated leaves out no leg: it has no figures at all.
    if (!totals.timeKnown) {
        totals.legsLeftOut.clear();
    }
    // The sums of some legs are not the route's.
    if (!totals.legsLeftOut.isEmpty()) {
        totals.timeKnown = false;
        totals.fuelKnown = false;
    }
    // Fuel is known only when some flown leg had fuel and no flown leg lacked it: legs of 10 and
    // -1 pounds leave it unknown.
    totals.fuelKnown = totals.fuelKnown && fuelOnEveryLeg;
    return totals;
}

QString PlanTotals::DistanceText() const
{
    // The unrounded sum is rounded once: legs of 10.4 and 10.4 NM show 21NM, not 20.
    return QStringLiteral("%1NM").arg(qRound64(distance));
}

int PlanTotals::ShownMinutes(double minutes)
{
    // Halves round up for positive values: 12.5 minutes show as 13.
    return int(qRound64(minutes));
}

QString PlanTotals::TimeText() const
{
    return MinutesToHourMinute(ShownMinutes(minutes));
}

QString PlanTotals::LeftOutNote() const
{
    if (legsLeftOut.isEmpty()) {
        return QString();
    }
    return (legsLeftOut.size() == 1 ? QStringLiteral("without figures for the leg %1")
                                    : QStringLiteral("without figures for the legs %1"))
        .arg(Named(legsLeftOut));
}

QString PlanTotals::Named(const QStringList& names)
{
    // Example: seven names give the first five joined with commas and " and 2 more".
    constexpr int kNamed = 5;
    if (names.size() <= kNamed) {
        return names.join(QStringLiteral(", "));
    }
    return names.mid(0, kNamed).join(QStringLiteral(", ")) + QStringLiteral(" and %1 more").arg(names.size() - kNamed);
}

LegFigures::LegFigures(const QFlightplan& plan) : m_fuelUnit(FuelUnit(plan.fuelWeightUnit, plan.fuelVolumeUnit))
{
    const int count = plan.waypoints.size();
    QVector<double> distance(count, -1.0);
    QVector<double> minutes(count, -1.0);
    QVector<double> fuel(count, -1.0);
    for (int i = 1; i < count; ++i) {
        distance[i] = PlanTotals::LegDistance(plan, i);
        const QWaypoint& point = plan.waypoints.at(i);
        if (!Flown(point)) {
            continue;
        }
        minutes[i] = point.legMinutes;
        // Fuel stays -1 when the plan has no fuel unit to show; otherwise it is converted into
        // that unit.
        if (point.fuel >= 0.0 && !m_fuelUnit.isEmpty()) {
            fuel[i] = FuelAmount(point.fuel, plan.fuelWeightUnit, plan.fuelVolumeUnit);
        }
    }
    // Distances are always shown in tenths; the decimals reported back are not kept.
    int distanceDecimals = 1;
    m_distance = RunningSteps(distance, distanceDecimals, 1);
    m_minutes = RunningSteps(minutes, m_minuteDecimals);
    m_fuel = RunningSteps(fuel, m_fuelDecimals);
}

QString LegFigures::MinutesText(int index) const
{
    const double minutes = Minutes(index);
    return minutes < 0.0 ? QString() : QString::number(minutes, 'f', m_minuteDecimals) + QStringLiteral("min");
}

QString LegFigures::HourMinuteText(int index) const
{
    const double minutes = Minutes(index);
    if (minutes < 0.0) {
        return QString();
    }
    if (m_minuteDecimals == 0) {
        return MinutesToHourMinute(int(std::llround(minutes)));
    }
    // Tenths of the minute after the hours: "00:00.4".
    const qint64 tenths = std::llround(minutes * 10.0);
    // Example: 65.43 minutes are 654 tenths, 1 hour and 54 tenths left, shown "01:05.4"; the
    // minutes are padded to four characters.
    return QStringLiteral("%1:%2")
        .arg(tenths / 600, 2, 10, QLatin1Char('0'))
        .arg(double(tenths % 600) / 10.0, 4, 'f', 1, QLatin1Char('0'));
}

QString LegFigures::DistanceText(int index) const
{
    const double distance = Distance(index);
    return distance < 0.0 ? QString() : QString::number(distance, 'f', 1);
}

QString LegFigures::FuelText(int index) const
{
    const double fuel = Fuel(index);
    // Empty for a leg without fuel, and so for every leg when the plan had no fuel unit.
    return fuel < 0.0 ? QString() : QString::number(fuel, 'f', m_fuelDecimals) + m_fuelUnit;
}

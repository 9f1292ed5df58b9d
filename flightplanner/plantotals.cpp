#include "flightplanner/plantotals.h"

#include <QtGlobal>

#include "navdata/qflightplan.h"
#include "services/timehelpers.h"

double PlanTotals::LegDistance(const QFlightplan& plan, int index)
{
    if (index <= 0 || index >= plan.waypoints.size()) {
        return 0.0;
    }
    return plan.waypoints.at(index - 1).DistanceTo(plan.waypoints.at(index));
}

PlanTotals PlanTotals::Of(const QFlightplan& plan)
{
    PlanTotals totals;
    for (int i = 1; i < plan.waypoints.size(); ++i) {
        totals.distance += LegDistance(plan, i);
        const QWaypoint& point = plan.waypoints.at(i);
        // A leg the calculation could not fly (-1) adds nothing, whatever else it holds.
        if (point.groundSpeed == -1) {
            continue;
        }
        if (point.legMinutes >= 0.0) {
            totals.minutes += point.legMinutes;
            totals.timeKnown = true;
        }
        if (point.fuel >= 0.0) {
            totals.fuel += point.fuel;
            totals.fuelKnown = true;
        }
    }
    return totals;
}

QString PlanTotals::DistanceText() const
{
    return QStringLiteral("%1NM").arg(qRound64(distance));
}

int PlanTotals::ShownMinutes(double minutes)
{
    return int(qRound64(minutes));
}

QString PlanTotals::TimeText() const
{
    return MinutesToHourMinute(ShownMinutes(minutes));
}

#pragma once

#include <QString>
#include <QStringList>

#include "navdata/qflightplan.h"

namespace testsupport {

// The plans the plan-file goldens of tests/data/flightplanner/planfiles/ were written from.
//
// "twoairports": EDDF to EDDM, the two airports alone, cruise 35,000 ft, alternate EDDN; both
// points carry an upper-air report (the first and third of route_upperair.txt).
QFlightplan TwoAirportsPlan();
// "pacific": YSSY (33.9425 S 151.1753 E, elevation -12 ft, a name with "ü" and "Ω") to KSEA
// (47.4499 N 122.3118 W) over the VOR SY, the NDB RIC and the fix ALDOM, cruise 39,000 ft, the
// en-route points at that altitude; only SY carries an upper-air report.
QFlightplan PacificPlan();

// The golden's file name below tests/data/flightplanner/planfiles/ for a plan and a format
// ("fs9", "fsx", "fms", "flp", "wx").
QString GoldenName(const QString& plan, const QString& format);
// The formats, in the order above.
QStringList PlanFormats();

} // namespace testsupport

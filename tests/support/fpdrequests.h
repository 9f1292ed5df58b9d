#pragma once

#include <QList>
#include <QString>

#include "navdata/qflightplan.h"

class RouteFPD;

namespace testsupport {

// The flight-plan database's requests run to their end: each starts the provider's request and
// waits (in the event loop, up to 10 s) for its signal. A request refused or not answered in time
// gives false or -1.
bool CheckService(RouteFPD& provider);
// The user query's result (0 or 2), -1 when none came.
int FetchUser(RouteFPD& provider);
// The search's result (0 or 2), its plans appended to out; -1 when none came.
int SearchPlans(RouteFPD& provider, const QString& from, const QString& to, QList<QFlightplan>& out, int limit);

} // namespace testsupport

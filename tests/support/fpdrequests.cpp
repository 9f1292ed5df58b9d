/*
 * Drives the flight-plan provider's asynchronous requests to completion from a test. Each helper
 * attaches a QSignalSpy before starting the request, then waits in the event loop for that signal
 * or the timeout, and reads the result from the signal's arguments.
 */
#include "support/fpdrequests.h"

#include <QSignalSpy>

#include "flightplanner/routefpd.h"

namespace testsupport {

namespace {

constexpr int kWaitMs = 10000;

} // namespace

bool CheckService(RouteFPD& provider)
{
    // The spy exists before the request starts, so a signal emitted during the call is still
    // caught.
    QSignalSpy checked(&provider, &RouteFPD::sigServiceChecked);
    if (!provider.checkRouteDataBase() || !checked.wait(kWaitMs)) {
        return false;
    }
    return checked.first().first().toBool();
}

int FetchUser(RouteFPD& provider)
{
    QSignalSpy fetched(&provider, &RouteFPD::sigUserFetched);
    // A refused start returns 2 without waiting.
    if (provider.fetchUser() != 0) {
        return 2;
    }
    return fetched.wait(kWaitMs) ? fetched.first().first().toInt() : -1;
}

int SearchPlans(RouteFPD& provider, const QString& from, const QString& to, QList<QFlightplan>& out, int limit)
{
    QSignalSpy found(&provider, &RouteFPD::sigFlightplans);
    // The call's own list is ignored; the plans come from the signal's second argument.
    QList<QFlightplan> unused;
    if (provider.getFlightplans(from, to, unused, limit) != 0) {
        return 2;
    }
    if (!found.wait(kWaitMs)) {
        return -1;
    }
    out += found.first().at(1).value<QList<QFlightplan>>();
    return found.first().first().toInt();
}

} // namespace testsupport

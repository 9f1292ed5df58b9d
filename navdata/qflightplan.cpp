#include "navdata/qflightplan.h"

QString QFlightplan::RouteString() const
{
    QString route;
    for (const QWaypoint& point : waypoints) {
        route += point.ident + QLatin1Char(' ');
    }
    route.chop(1);
    return route;
}

#include "navdata/qflightplan.h"

#include <QStringList>

QString QFlightplan::RouteString() const
{
    // Idents of column files keep their padding ("TAU  "); the route names each once.
    QStringList idents;
    idents.reserve(waypoints.size());
    for (const QWaypoint& point : waypoints) {
        const QString ident = point.ident.trimmed();
        if (!ident.isEmpty()) {
            idents << ident;
        }
    }
    return idents.join(QLatin1Char(' '));
}

#include "flightplanner/leftout.h"

#include <QStringList>

QString LeftOutText(const LeftOutList& leftOut)
{
    QStringList named;
    for (const LeftOut& point : leftOut) {
        // An empty token (two blanks in a row) names nothing the user could look for.
        if (point.ident.trimmed().isEmpty()) {
            continue;
        }
        named << QStringLiteral("%1 (%2)").arg(point.ident.trimmed(),
                                               point.why == LeftOut::Why::NotFound
                                                   ? QStringLiteral("not found in the navigation data")
                                                   : QStringLiteral("too far from the rest of the route"));
    }
    if (named.isEmpty()) {
        return QString();
    }
    return QStringLiteral("Left out of the route: %1").arg(named.join(QStringLiteral(", ")));
}

/*
 * Builds the one-line message that names the route points a source left out, each with its reason,
 * skipping blank idents.
 */
#include "flightplanner/leftout.h"

#include <QStringList>

namespace {

QString Why(LeftOut::Why why)
{
    switch (why) {
    case LeftOut::Why::NotFound:
        return QStringLiteral("not found in the navigation data");
    case LeftOut::Why::TooFar:
        return QStringLiteral("too far from the rest of the route");
    case LeftOut::Why::TooLong:
        // TooLong breaks out to the final return, which also answers any value outside the listed
        // cases.
        break;
    }
    return QStringLiteral("longer than any ident");
}

} // namespace

QString LeftOutText(const LeftOutList& leftOut)
{
    QStringList named;
    for (const LeftOut& point : leftOut) {
        // An empty token (two blanks in a row) names nothing the user could look for.
        if (point.ident.trimmed().isEmpty()) {
            continue;
        }
        // Duplicates are not merged: each entry is listed as often as it occurs.
        named << QStringLiteral("%1 (%2)").arg(point.ident.trimmed(), Why(point.why));
    }
    if (named.isEmpty()) {
        return QString();
    }
    // Example: "Left out of the route: ABC (not found in the navigation data), XYZ (too far from
    // the rest of the route)".
    return QStringLiteral("Left out of the route: %1").arg(named.join(QStringLiteral(", ")));
}

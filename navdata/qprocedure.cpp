#include "navdata/qprocedure.h"

#include <QStringList>

namespace {

bool IsFixLeg(const QString& code)
{
    return code == QLatin1String("DF") || code == QLatin1String("TF") || code == QLatin1String("IF") ||
           code == QLatin1String("CF") || code == QLatin1String("HM") || code == QLatin1String("PI");
}

} // namespace

QProcedure::QProcedure(const QString& blockText) : text(blockText)
{
    const QStringList lines = blockText.split(QLatin1Char('\n'));
    if (lines.size() < 2) {
        return;
    }
    const QStringList header = lines.first().split(QLatin1Char(','));
    if (header.size() >= 3) {
        if (header[0] == QLatin1String("SID")) {
            kind = 1;
        } else if (header[0] == QLatin1String("STAR")) {
            kind = 2;
        } else if (header[0] == QLatin1String("FINAL")) {
            kind = 3;
        }
        name = header[1];
        runway = header[2];
    }
    for (int i = 1; i < lines.size(); ++i) {
        const QStringList fields = lines[i].split(QLatin1Char(','));
        // "CA" and "CI" legs have no fix of their own; neither has any other code but these six.
        if (fields.size() < 4 || !IsFixLeg(fields[0])) {
            continue;
        }
        // A text that is no number would put the fix at 0 degrees: it has no position at all.
        bool latitudeRead = false;
        bool longitudeRead = false;
        const double latitude = fields[2].trimmed().toDouble(&latitudeRead);
        const double longitude = fields[3].trimmed().toDouble(&longitudeRead);
        if (!latitudeRead || !longitudeRead || !(latitude >= -90.0 && latitude <= 90.0) ||
            !(longitude >= -180.0 && longitude <= 180.0)) {
            unreadable.append(fields[1]);
            continue;
        }
        legs.append(QWaypoint(WaypointKind::Unknown, fields[1], fields[1], QString(), latitude, longitude, 0, QString()));
    }
}

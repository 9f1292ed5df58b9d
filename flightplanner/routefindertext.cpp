#include "flightplanner/routefindertext.h"

#include <QStringList>

#include "flightplanner/flightplanworker.h"

namespace routefindertext {

namespace {

bool StartsWithOneOf(const QString& text, QLatin1String letters)
{
    return !text.isEmpty() && QString(letters).contains(text.at(0));
}

} // namespace

const QString kEndMarker = QStringLiteral("Tracks are magnetic");

QVector<QWaypoint> ReadWaypoints(const QString& text)
{
    QVector<QWaypoint> points;
    for (QString line : text.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r'))) {
            line.chop(1);
        }
        // Looked for before the length, so that a footer of any length ends the list and is never
        // read as a point.
        if (line.contains(kEndMarker)) {
            break;
        }
        if (line.size() < kMinLineLength) {
            continue;
        }
        const QString latitude = line.mid(kLatitudeColumn, kLatitudeLength);
        const QString longitude = line.mid(kLongitudeColumn, kLongitudeLength);
        // A heading or a note as long as a waypoint line would otherwise become a point at 0/0.
        if (!StartsWithOneOf(latitude, QLatin1String("NS")) || !StartsWithOneOf(longitude, QLatin1String("EW"))) {
            continue;
        }
        const QWaypoint position =
            FlightplanWorker::ParseCoordinate(latitude + QLatin1Char(',') + longitude + QLatin1String(",0.0"));
        points.append(QWaypoint(WaypointKind::Fix, line.mid(kNameColumn).trimmed(), line.mid(kIdentColumn, kIdentLength),
                                QString(), position.lat, position.lon, 0, QString()));
    }
    return points;
}

} // namespace routefindertext

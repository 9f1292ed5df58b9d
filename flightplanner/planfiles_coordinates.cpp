// Coordinate texts of the simulators' plan files: "N47* 30' 0\",W122* 15' 0\",+429.00".

#include "flightplanner/planfiles.h"

#include <QStringList>

#include <cmath>
#include <limits>

#include "navdata/qwaypoint.h"

namespace {

const QChar kDegreeSign(0x00B0);

// A decimal number with "." in every locale; a text that does not read, or reads as no finite
// number, counts as 0.
double Number(const QString& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0.0;
}

// Truncated toward zero into the range of the result.
template <typename Integer>
Integer Whole(double value)
{
    if (!std::isfinite(value)) {
        return 0;
    }
    const double truncated = std::trunc(value);
    if (truncated <= static_cast<double>(std::numeric_limits<Integer>::min())) {
        return std::numeric_limits<Integer>::min();
    }
    if (truncated >= static_cast<double>(std::numeric_limits<Integer>::max())) {
        return std::numeric_limits<Integer>::max();
    }
    return static_cast<Integer>(truncated);
}

// Takes the text up to the delimiter (all of it when there is none) off the front of rest.
QString TakePart(QString& rest, QChar delimiter)
{
    const int end = rest.indexOf(delimiter);
    if (end < 0) {
        const QString part = rest;
        rest.clear();
        return part;
    }
    const QString part = rest.left(end);
    rest = rest.mid(end + 1).trimmed();
    return part;
}

} // namespace

double PlanFiles::DmsToDecimal(QString text, QChar degreeMark)
{
    text = text.trimmed();
    if (text.isEmpty()) {
        return 0.0;
    }
    const QChar hemisphere = text.at(0);
    QString rest = text.mid(1);
    const double degrees = Number(TakePart(rest, degreeMark));
    const double minutes = Number(TakePart(rest, QLatin1Char('\'')));
    const double seconds = Number(TakePart(rest, QLatin1Char('"')));
    double value = degrees + minutes / 60 + seconds / 3600;
    if (!std::isfinite(value)) {
        return 0.0;
    }
    if (hemisphere == QLatin1Char('S') || hemisphere == QLatin1Char('W')) {
        value = -value;
    }
    return value;
}

QString PlanFiles::DecimalToDms(double value, QChar degreeMark)
{
    if (value < 0) {
        return QLatin1Char('-') + DecimalToDms(-value, degreeMark);
    }
    // To the nearest second, carried into the minutes and degrees (59.6" is the next minute): cut
    // seconds would put every point up to a second (100 ft) south-west of where it is.
    const double totalSeconds = std::round(value * 3600.0);
    constexpr double kExactSeconds = 9.0e15;
    qint64 degrees = 0;
    qint64 minutes = 0;
    qint64 seconds = 0;
    if (std::isfinite(totalSeconds) && totalSeconds < kExactSeconds) {
        const auto whole = static_cast<qint64>(totalSeconds);
        degrees = whole / 3600;
        minutes = whole % 3600 / 60;
        seconds = whole % 60;
    } else {
        // No coordinate: its degrees alone.
        degrees = Whole<qint64>(value);
    }
    return QString::number(degrees) + degreeMark + QLatin1Char(' ') + QString::number(minutes) + QLatin1String("' ") +
           QString::number(seconds) + QLatin1Char('"');
}

QString PlanFiles::FormatPlnPosition(const QWaypoint& waypoint, QChar degreeMark, bool spacedSeparator)
{
    const QLatin1String separator(spacedSeparator ? ", " : ",");
    QString text = QLatin1String(waypoint.lat < 0 ? "S" : "N") + DecimalToDms(std::fabs(waypoint.lat), degreeMark) +
                   separator + QLatin1String(waypoint.lon < 0 ? "W" : "E") +
                   DecimalToDms(std::fabs(waypoint.lon), degreeMark) + separator;
    // A negative altitude carries its own sign.
    if (waypoint.elevation >= 0) {
        text += QLatin1Char('+');
    }
    return text + QString::number(static_cast<double>(waypoint.elevation), 'f', 2);
}

QWaypoint PlanFiles::ParseCoordinate(QString text)
{
    const QChar mark = text.contains(kDegreeSign) ? kDegreeSign : QLatin1Char('*');
    // A text of fewer than three parts reads its missing parts as 0.
    const QStringList parts = text.split(QLatin1Char(','), Qt::KeepEmptyParts);
    const double lat = DmsToDecimal(parts.value(0), mark);
    const double lon = DmsToDecimal(parts.value(1), mark);

    const QString altitudeText = parts.value(2).trimmed();
    double altitude = 0.0;
    if (altitudeText.startsWith(QLatin1Char('+'))) {
        altitude = Number(altitudeText.mid(1));
    } else if (altitudeText.startsWith(QLatin1Char('*'))) {
        altitude = -Number(altitudeText.mid(1));
    } else {
        altitude = Number(altitudeText);
    }
    return QWaypoint(WaypointKind::Unknown, QString(), QString(), QString(), lat, lon, Whole<int>(altitude),
                     QString());
}

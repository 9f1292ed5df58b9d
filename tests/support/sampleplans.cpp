/*
 * Builds the two sample plans the plan-file goldens were written from, and names each golden file.
 * A waypoint's upper-air text comes from one line of a data file, which is read again on every
 * lookup.
 */
#include "support/sampleplans.h"

#include "support/testdata.h"

namespace testsupport {

namespace {

// The upper-air line of route_upperair.txt at that index (0 is the first line after the header).
QString UpperAir(int index)
{
    const QStringList lines =
        QString::fromUtf8(ReadData(QStringLiteral("flightplanner/route_upperair.txt"))).split(QLatin1Char('\n'));
    return lines.value(index + 1).trimmed();
}

// The ident is passed twice, and the other two text arguments are empty.
QWaypoint EnRoute(WaypointKind type, const QString& ident, double lat, double lon, int altitude)
{
    return QWaypoint(type, ident, ident, QString(), lat, lon, altitude, QString());
}

} // namespace

QFlightplan TwoAirportsPlan()
{
    QFlightplan plan;
    plan.cruisingAltitude = 35000;
    plan.departure = QAirport(QStringLiteral("Frankfurt Main"), QStringLiteral("EDDF"), QStringLiteral("ED"),
                              50.033333, 8.570556, 364, 13000);
    plan.destination = QAirport(QStringLiteral("Muenchen"), QStringLiteral("EDDM"), QStringLiteral("ED"), 48.353783,
                                11.786086, 1487, 13100);
    plan.alternate = QAirport(QStringLiteral("Nuernberg"), QStringLiteral("EDDN"), QStringLiteral("ED"), 49.4987,
                              11.078, 1046, 8858);
    // The upper-air text is set on the waypoint copies only. plan.departure and plan.destination
    // themselves stay without it.
    QWaypoint departure(plan.departure);
    departure.upperAirText = UpperAir(0);
    QWaypoint destination(plan.destination);
    // Line index 1 is skipped here because PacificPlan gives it to SY.
    destination.upperAirText = UpperAir(2);
    plan.waypoints = {departure, destination};
    return plan;
}

QFlightplan PacificPlan()
{
    QFlightplan plan;
    plan.cruisingAltitude = 39000;
    // The string is built with fromUtf8 so that the name holds the non-ASCII characters.
    plan.departure = QAirport(QString::fromUtf8("Mascot S\u00fcd \u03a9"), QStringLiteral("YSSY"), QStringLiteral("YM"),
                              -33.9425, 151.1753, -12, 13000);
    plan.destination = QAirport(QStringLiteral("Seattle-Tacoma Intl"), QStringLiteral("KSEA"), QStringLiteral("K1"),
                                47.4499, -122.3118, 433, 11901);
    QWaypoint vor = EnRoute(WaypointKind::Vor, QStringLiteral("SY"), -33.9364, 151.1731, 39000);
    vor.upperAirText = UpperAir(1);
    plan.waypoints = {
        QWaypoint(plan.departure), vor, EnRoute(WaypointKind::Ndb, QStringLiteral("RIC"), -20.5133, 165.2708, 39000),
        EnRoute(WaypointKind::Fix, QStringLiteral("ALDOM"), 21.3187, -157.9225, 39000), QWaypoint(plan.destination)};
    return plan;
}

// For example, ("pacific", "wx") gives YSSYKSEA.wx, and any other plan with "wx" gives
// EDDFEDDM.wx. ("twoairports", "fsx") gives twoairports_fsx.pln. ("pacific", "fms") gives
// pacific.fms, as does any unlisted format.
QString GoldenName(const QString& plan, const QString& format)
{
    if (format == QLatin1String("wx")) {
        return plan == QLatin1String("pacific") ? QStringLiteral("YSSYKSEA.wx") : QStringLiteral("EDDFEDDM.wx");
    }
    if (format == QLatin1String("fs9") || format == QLatin1String("fsx")) {
        return plan + QLatin1Char('_') + format + QStringLiteral(".pln");
    }
    return plan + QLatin1Char('.') + format;
}

QStringList PlanFormats()
{
    return {QStringLiteral("fs9"), QStringLiteral("fsx"), QStringLiteral("fms"), QStringLiteral("flp"),
            QStringLiteral("wx")};
}

} // namespace testsupport

/*
 * Builds route points and navaids, names their kinds, and solves the wind triangle of the leg into
 * a point, storing that leg's heading and ground speed.
 */
#include "navdata/qwaypoint.h"

#include <QDebug>
#include <cmath>

#include "navdata/qairport.h"

namespace {
constexpr double kPi = 3.141592653589793;
}

QWaypoint::QWaypoint(WaypointKind type, const QString& name, const QString& ident, const QString& region, double lat,
                     double lon, int elevation, const QString& frequency)
    : QStation(name, ident, region, lat, lon, elevation), type(type), frequency(frequency)
{
}

// Copies only the station part of the airport, so its runways and procedures are not carried over.
QWaypoint::QWaypoint(const QAirport& airport)
    : QStation(static_cast<const QStation&>(airport)), type(WaypointKind::Airport)
{
}

QWaypoint::~QWaypoint() = default;

QString QWaypoint::TypeText() const
{
    switch (type) {
    case WaypointKind::Unknown:
        return QStringLiteral("unknown");
    case WaypointKind::Airport:
        return QStringLiteral("Airport");
    case WaypointKind::Vor:
    case WaypointKind::VorDme:
        return QStringLiteral("VOR");
    case WaypointKind::Ndb:
        return QStringLiteral("NDB");
    case WaypointKind::Ils:
        return QStringLiteral("ILS");
    case WaypointKind::IlsDme:
        return QStringLiteral("ILSD");
    case WaypointKind::Fix:
        return QStringLiteral("Intersection");
    case WaypointKind::User:
        return QStringLiteral("User");
    default:
        return QStringLiteral("Unknown");
    }
}

bool QWaypoint::CalcWindCorrection(double course, double tas, double windDirection, double windSpeed)
{
    if (tas < 1) {
        qDebug().noquote() << "FlightPlanner: WindCorrectionHeading - TAS < 1";
        return false;
    }
    // d is the wind's angle off the course. x is the sine of the correction angle, the crosswind
    // over the airspeed, and it must lie within ±1 for asin.
    const double d = (windDirection - course) * kPi / 180.0;
    const double x = std::sin(d) * windSpeed / tas;
    if (std::fabs(x) > 1) {
        qDebug().noquote() << "Flight planner - Error-Wind is to high";
        return false;
    }
    // For example, with course 90, tas 100 and wind from 0 at 20 knots, d is -90°, x is -0.2, the
    // heading comes out near 78.5° and the ground speed near 98 knots. The heading is then folded
    // into 0..2π.
    double h = std::asin(x) + course * kPi / 180.0;
    if (h < 0) {
        h += 2 * kPi;
    }
    if (h >= 2 * kPi) {
        h -= 2 * kPi;
    }
    // Unrounded: a leg's time is its distance over this speed.
    heading = h * 180.0 / kPi;
    groundSpeed = tas * std::sqrt(1 - x * x) - windSpeed * std::cos(d);
    return true;
}

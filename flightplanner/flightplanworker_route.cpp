// Route texts and the en-route part of a plan: direct, or a greedy search from VOR to VOR.

#include "flightplanner/flightplanworker.h"

#include <QSet>
#include <QStringList>

#include "aviation/position.h"
#include "flightplanner/plannerservices.h"
#include "navdata/navdatabase.h"

namespace {

// A source this small has not read its navaid file yet.
constexpr int kMinimumNavaids = 10;
constexpr double kFirstWindowMinimum = 10.0;
constexpr double kFirstWindowMaximum = 200.0;
constexpr double kWindowMinimum = 50.0;
constexpr double kWindowMaximum = 300.0;
constexpr double kMaximumTurn = 60.0;
constexpr double kStartScore = 10000.0;
// A station this near the destination is no step on the way.
constexpr double kMinimumRest = 20.0;
// The search ends once its choice lies this near the destination.
constexpr double kArrivalDistance = 100.0;
constexpr int kDefaultStationAltitude = 5000;

double GreatCircleDistance(const QStation& from, const QStation& to)
{
    return from.DistanceTo(to);
}

double GreatCircleCourse(const QStation& from, const QStation& to)
{
    return from.CourseTo(to);
}

bool IsVor(const QWaypoint& navaid)
{
    return navaid.type == 2 || navaid.type == 3;
}

} // namespace

void FlightplanWorker::SetRouteMeasures(Measure distance, Measure course)
{
    m_distance = distance ? std::move(distance) : Measure(&GreatCircleDistance);
    m_course = course ? std::move(course) : Measure(&GreatCircleCourse);
}

bool FlightplanWorker::ParseRouteText(const QString& text, QFlightplan& plan)
{
    QStringList parts = text.split(QLatin1Char(' '), Qt::KeepEmptyParts);
    if (parts.size() < 2) {
        parts = text.split(QLatin1Char('-'), Qt::KeepEmptyParts);
    }
    if (parts.size() < 2) {
        return false;
    }
    NavdataBase* navdata = m_services->GetNavdata();
    const int last = parts.size() - 1;
    for (int i = 0; i <= last; ++i) {
        const QString token = parts.at(i).toUpper();
        if (token.isEmpty()) {
            // Blank idents can stand in broken data files; an empty token matches none of them.
            OnDebugString(QStringLiteral("(Flightplanworker) - Waypoint not found: %1").arg(token), 1);
            continue;
        }
        if (i == 0 || i == last) {
            QAirport airport;
            // A source without runways fills the record and answers false: the airport is
            // still the one the text names.
            const bool found = FindAirport(token, airport) ||
                               airport.ident.trimmed().compare(token, Qt::CaseInsensitive) == 0;
            if (found) {
                if (i == 0) {
                    plan.departure = airport;
                    OnDebugString(QStringLiteral("(Flightplanworker) - Dep airport founded: %1").arg(token), 1);
                } else {
                    plan.destination = airport;
                    OnDebugString(QStringLiteral("(Flightplanworker) - Dest airport founded: %1").arg(token), 1);
                }
                plan.waypoints.append(QWaypoint(airport));
                continue;
            }
        }
        QWaypoint point;
        if (navdata && FindFix(*navdata, token, point)) {
            plan.waypoints.append(point);
            OnDebugString(QStringLiteral("(Flightplanworker) - Waypoint founded: %1").arg(token), 1);
        } else if (navdata && navdata->FindNavaid(token, point)) {
            plan.waypoints.append(point);
            OnDebugString(QStringLiteral("(Flightplanworker) - navaid founded: %1").arg(token), 1);
        } else {
            OnDebugString(QStringLiteral("(Flightplanworker) - Waypoint not found: %1").arg(token), 1);
        }
    }
    return true;
}

bool FlightplanWorker::BuildRoute(int routeType, QFlightplan& plan)
{
    if (routeType == RouteDirectGps) {
        return true;
    }
    if (routeType != RouteVorToVor) {
        return false;
    }
    NavdataBase* navdata = m_services->GetNavdata();
    if (!navdata) {
        return false;
    }
    QVector<QWaypoint> navaids = navdata->Navaids();
    if (navaids.size() < kMinimumNavaids) {
        if (!navdata->LoadNavaids(QString())) {
            return false;
        }
        navaids = navdata->Navaids();
    }

    const QWaypoint departure(plan.departure);
    QWaypoint destination(plan.destination);
    QVector<QWaypoint> route{departure};
    // The idents of the route so far: a station is never chosen twice.
    QSet<QString> used{departure.ident};
    QWaypoint current = departure;
    double accumulated = 0.0;
    double minimum = kFirstWindowMinimum;
    double maximum = kFirstWindowMaximum;

    for (;;) {
        double bestScore = kStartScore;
        int choice = -1;
        for (int i = 0; i < navaids.size(); ++i) {
            const QWaypoint& candidate = navaids.at(i);
            if (!IsVor(candidate)) {
                continue;
            }
            const double distance = m_distance(current, candidate);
            if (distance < minimum || distance >= maximum || used.contains(candidate.ident)) {
                continue;
            }
            const double courseOut = m_course(current, candidate);
            const double courseOn = m_course(candidate, destination);
            const double turn = aviation::Position::AngleDifference(courseOn, courseOut);
            if (turn < -kMaximumTurn || turn > kMaximumTurn) {
                continue;
            }
            const double rest = m_distance(candidate, destination);
            const double score = distance + accumulated + rest;
            if (score < bestScore && rest > kMinimumRest) {
                bestScore = score;
                // A later candidate must lie strictly nearer to win.
                maximum = distance;
                choice = i;
            }
        }
        if (choice < 0) {
            break;
        }
        QWaypoint chosen = navaids.at(choice);
        if (m_distance(chosen, destination) < kArrivalDistance) {
            break;
        }
        chosen.legCourse = static_cast<float>(m_course(current, chosen));
        if (plan.cruisingAltitude == 0) {
            chosen.elevation = kDefaultStationAltitude;
        } else if (chosen.elevation == 0) {
            chosen.elevation = plan.cruisingAltitude;
        }
        route.append(chosen);
        used.insert(chosen.ident);
        current = chosen;
        minimum = kWindowMinimum;
        maximum = kWindowMaximum;
        accumulated = 0.0;
        for (const QWaypoint& point : qAsConst(route)) {
            if (point.ident != departure.ident) {
                accumulated += m_distance(departure, point);
            }
        }
    }

    destination.legCourse = static_cast<float>(m_course(current, destination));
    route.append(destination);
    plan.waypoints = route;
    return true;
}

// Route texts, imported plan files and the en-route part of a plan: direct, or a greedy search
// from VOR to VOR.

#include "flightplanner/routesources.h"

#include <QSet>
#include <QStringList>
#include <QtMath>

#include <algorithm>
#include <cmath>

#include "aviation/position.h"
#include "flightplanner/planfiles.h"
#include "flightplanner/plannerservices.h"
#include "flightplanner/plantotals.h"
#include "flightplanner/routeresolver.h"
#include "navdata/navdatabase.h"
#include "navdata/plantextlimit.h"
#include "navdata/qwaypoint.h"

namespace {

// A source this small has not read its navaid file yet.
constexpr int kMinimumNavaids = 10;
// The distance window, in NM, for the first station from the departure: a VOR counts only when 10
// <= distance < 200.
constexpr double kFirstWindowMinimum = 10.0;
constexpr double kFirstWindowMaximum = 200.0;
// The window for every later station, measured from the station before it: 50 <= distance < 300.
constexpr double kWindowMinimum = 50.0;
constexpr double kWindowMaximum = 300.0;
// The course to a candidate may differ from its course on to the destination by at most this many
// degrees; beyond ±60 the candidate is skipped.
constexpr double kMaximumTurn = 60.0;
// A candidate wins only with a score below the best so far, so a score of 10000 or more is never
// taken.
constexpr double kStartScore = 10000.0;
// A station this near the destination is no step on the way.
constexpr double kMinimumRest = 20.0;
// The search ends once its choice lies this near the destination.
constexpr double kArrivalDistance = 100.0;
// The elevation every station gets when the plan has no cruising altitude.
constexpr int kDefaultStationAltitude = 5000;
// A VOR this near the great circle between the airports lies along the way.
constexpr double kAlongTheWay = 10.0;
// The earth's radius in nautical miles of the great-circle distances (6378.137 km).
constexpr double kEarthRadiusNm = 6378.137 / 1.852;

// Only VOR and VOR-DME count as stations, both for the search and for the list of VORs along the
// way.
bool IsVor(const QWaypoint& navaid)
{
    return navaid.type == WaypointKind::Vor || navaid.type == WaypointKind::VorDme;
}

} // namespace

RouteSources::RouteSources(PlannerServices* services, PlannerOutput output, RouteResolver& resolver, PlanFiles& files,
                           const RouteMeasures& measures)
    : m_services(services), m_output(std::move(output)), m_resolver(resolver), m_files(files), m_measures(measures)
{
}

bool RouteSources::ReadImport(const QString& fileName, QFlightplan& plan, LeftOutList* leftOut, QString& why)
{
    // On a failed read the resolver is not called and leftOut is not written.
    if (!m_files.ReadPlanFile(fileName, plan, why)) {
        return false;
    }
    // The points are resolved whether or not the caller asked for the left-out list.
    const LeftOutList left = m_resolver.ResolvePlanPoints(plan);
    if (leftOut) {
        *leftOut = left;
    }
    return true;
}

bool RouteSources::ParseRouteText(const QString& text, QFlightplan& plan, LeftOutList* leftOut)
{
    // Empty parts are kept, so two blanks in a row give an empty token that goes on to the
    // resolver.
    QStringList parts = text.split(QLatin1Char(' '), Qt::KeepEmptyParts);
    // Only a text with no blank is split on "-": "EDDF-EDDM" gives two tokens, while a single word
    // such as "EDDF" fails both splits.
    if (parts.size() < 2) {
        parts = text.split(QLatin1Char('-'), Qt::KeepEmptyParts);
    }
    if (parts.size() < 2) {
        return false;
    }
    QVector<RouteResolver::RoutePoint> points;
    points.reserve(parts.size());
    LeftOutList tooLong;
    for (const QString& part : qAsConst(parts)) {
        // Never looked up nor logged whole: the log and the box would lay out a word of any length.
        if (!PlanTextLimit::Fits(part)) {
            m_output.log(QStringLiteral("(Flightplanworker) - Waypoint left out, longer than any ident: %1")
                             .arg(PlanTextLimit::Shown(part)),
                         2);
            tooLong.append({PlanTextLimit::Shown(part), LeftOut::Why::TooLong});
            continue;
        }
        // Tokens are uppercased before the resolver sees them.
        points.append({part.toUpper(), false, QWaypoint()});
    }
    const LeftOutList left = m_resolver.ResolveRoute(points, plan);
    if (leftOut) {
        *leftOut = tooLong + left;
    }
    return true;
}

namespace {

QStringList RouteIdents(const QString& text)
{
    // simplified() folds runs of whitespace, so " a  b " gives A and B; unlike ParseRouteText, "-"
    // does not split here.
    return text.simplified().toUpper().split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

} // namespace

bool RouteSources::IsOwnRoute(const QString& text, const QFlightplan& plan)
{
    const QString departure = plan.departure.ident.trimmed().toUpper();
    const QString destination = plan.destination.ident.trimmed().toUpper();
    const QStringList idents = RouteIdents(text);
    // Empty text gives false, and so does "EDDF EDDM" when those are the plan's airports; with
    // both airport idents empty, any ident makes the route the user's own.
    return std::any_of(idents.cbegin(), idents.cend(), [&](const QString& ident) {
        return ident != departure && ident != destination;
    });
}

bool RouteSources::RouteBetweenAirports(const QString& text, QFlightplan& plan, LeftOutList* leftOut)
{
    QStringList idents = RouteIdents(text);
    if (idents.isEmpty()) {
        return false;
    }
    QAirport airport;
    const QString departure = plan.departure.ident.trimmed().toUpper();
    const QString destination = plan.destination.ident.trimmed().toUpper();
    // The departure goes first only when the plan has one, the text does not start with it and its
    // first ident is no airport the resolver finds: with departure EDDF, "ABC DEF" becomes "EDDF
    // ABC DEF".
    if (!departure.isEmpty() && idents.first() != departure && !m_resolver.FindRouteAirport(idents.first(), airport)) {
        idents.prepend(departure);
    }
    // The same rule puts the destination at the end.
    if (!destination.isEmpty() && idents.last() != destination && !m_resolver.FindRouteAirport(idents.last(), airport)) {
        idents.append(destination);
    }
    // A single ident with no airport to add, for example, leaves one.
    if (idents.size() < 2) {
        return false;
    }
    // Parsed into a copy without points, since ParseRouteText appends: the plan keeps its points
    // when parsing fails.
    QFlightplan route = plan;
    route.waypoints.clear();
    if (!ParseRouteText(idents.join(QLatin1Char(' ')), route, leftOut)) {
        return false;
    }
    plan = route;
    return true;
}

bool RouteSources::BuildRoute(int routeType, QFlightplan& plan)
{
    // Direct leaves the plan's points as they are; Airways and any unknown type give false.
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
    // Fewer than ten navaids makes the source load them (with an empty path), after which the list
    // is read again.
    if (navaids.size() < kMinimumNavaids) {
        if (!navdata->LoadNavaids(QString())) {
            return false;
        }
        navaids = navdata->Navaids();
    }
    // A source that reads but holds no navaid builds no VOR route either: the caller says so, as for
    // one that cannot be read.
    if (navaids.isEmpty()) {
        return false;
    }

    const QWaypoint departure(plan.departure);
    QWaypoint destination(plan.destination);
    QVector<QWaypoint> route{departure};
    // The idents of the route so far: a station is never chosen twice.
    QSet<QString> used{departure.ident};
    QWaypoint current = departure;
    // The sum of the distances from the departure to every station taken, not the length flown; it
    // is part of each score.
    double accumulated = 0.0;
    double minimum = kFirstWindowMinimum;
    double maximum = kFirstWindowMaximum;
    // Why the search took no station, for the line that says the route stays direct.
    QString nothingTaken;

    // Each pass scans every navaid for one station; the used set grows by one each pass, so the
    // loop ends at the latest when no candidate is left.
    for (;;) {
        double bestScore = kStartScore;
        int choice = -1;
        for (int i = 0; i < navaids.size(); ++i) {
            const QWaypoint& candidate = navaids.at(i);
            if (!IsVor(candidate)) {
                continue;
            }
            const double distance = m_measures.distance(current, candidate);
            // The window is half-open: a VOR at exactly the maximum is skipped.
            if (distance < minimum || distance >= maximum || used.contains(candidate.ident)) {
                continue;
            }
            const double courseOut = m_measures.course(current, candidate);
            const double courseOn = m_measures.course(candidate, destination);
            const double turn = aviation::Position::AngleDifference(courseOn, courseOut);
            if (turn < -kMaximumTurn || turn > kMaximumTurn) {
                continue;
            }
            const double rest = m_measures.distance(candidate, destination);
            // The score adds the leg length, the accumulated sum and what remains to the
            // destination.
            const double score = distance + accumulated + rest;
            // Since the window shrinks on each win, the pick depends on scan order: after A at 150
            // NM with score 900, B at 160 NM with score 850 is skipped.
            if (score < bestScore && rest > kMinimumRest) {
                bestScore = score;
                // A later candidate must lie strictly nearer to win.
                maximum = distance;
                choice = i;
            }
        }
        // This text reaches the log only while the route holds the departure alone, that is on the
        // first pass, which is why it quotes the first window.
        if (choice < 0) {
            nothingTaken = QStringLiteral("no VOR lies %1 to %2 NM from the departure within %3 degrees of the way "
                                          "on and more than %4 NM before the destination")
                               .arg(kFirstWindowMinimum)
                               .arg(kFirstWindowMaximum)
                               .arg(kMaximumTurn)
                               .arg(kMinimumRest);
            break;
        }
        QWaypoint chosen = navaids.at(choice);
        // A station under 100 NM from the destination ends the search without being added.
        if (m_measures.distance(chosen, destination) < kArrivalDistance) {
            nothingTaken = QStringLiteral("%1, the station the search took first, lies within %2 NM of the "
                                          "destination, where the search ends")
                               .arg(chosen.ident.trimmed())
                               .arg(kArrivalDistance);
            break;
        }
        // Each station's course is taken from the point before it.
        chosen.legCourse = static_cast<float>(m_measures.course(current, chosen));
        // Without a cruising altitude every station gets 5000; otherwise a station keeps its own
        // elevation unless that is 0.
        if (plan.cruisingAltitude == 0) {
            chosen.elevation = kDefaultStationAltitude;
        } else if (chosen.elevation == 0) {
            chosen.elevation = plan.cruisingAltitude;
        }
        route.append(chosen);
        used.insert(chosen.ident);
        current = chosen;
        // Later passes use the wider window and rebuild the accumulated sum from scratch.
        minimum = kWindowMinimum;
        maximum = kWindowMaximum;
        accumulated = 0.0;
        // Stations 100 and 250 NM from the departure give an accumulated 350; the departure itself
        // is left out by its ident.
        for (const QWaypoint& point : qAsConst(route)) {
            if (point.ident != departure.ident) {
                accumulated += m_measures.distance(departure, point);
            }
        }
    }

    // The final leg's course is from the last station, or from the departure when none was taken.
    destination.legCourse = static_cast<float>(m_measures.course(current, destination));
    // The direct line is logged only when no station was taken.
    if (route.size() == 1) {
        SayDirect(departure, destination, navaids, nothingTaken);
    }
    route.append(destination);
    // The plan's points are replaced and true is returned even when the route stays direct, as
    // departure then destination.
    plan.waypoints = route;
    return true;
}

void RouteSources::SayDirect(const QWaypoint& departure, const QWaypoint& destination,
                             const QVector<QWaypoint>& navaids, const QString& why)
{
    // The VORs near the great circle between the airports, ahead of the departure and short of the
    // destination: cross- and along-track distances on the sphere.
    const double length = m_measures.distance(departure, destination);
    const double course = m_measures.course(departure, destination);
    QStringList along;
    for (const QWaypoint& navaid : navaids) {
        // A VOR under an ident already named is not named again.
        if (!IsVor(navaid) || along.contains(navaid.ident.trimmed())) {
            continue;
        }
        // Angular distance in radians on a sphere of kEarthRadiusNm.
        const double away = m_measures.distance(departure, navaid) / kEarthRadiusNm;
        const double turn = qDegreesToRadians(m_measures.course(departure, navaid) - course);
        // Cross-track angle, asin(sin d · sin θ): a VOR 60 NM out and 5 degrees off the course
        // gives about 0.00152 rad, 5.2 NM abeam.
        const double across = std::asin(std::sin(away) * std::sin(turn));
        const double cosine = std::cos(away) / std::cos(across);
        // Along-track distance, acos(cos d / cos xt), with the cosine clamped to [-1, 1] against
        // rounding; the VOR above lies about 59.8 NM ahead.
        const double ahead = std::acos(std::max(-1.0, std::min(1.0, cosine))) * kEarthRadiusNm;
        // The VOR must be within 10 NM abeam, in front of the departure (turn under 90 degrees)
        // and short of the destination.
        if (std::fabs(across) * kEarthRadiusNm <= kAlongTheWay && std::cos(turn) > 0.0 && ahead > 0.0 &&
            ahead < length) {
            along << navaid.ident.trimmed();
        }
    }
    QString line = QStringLiteral("(Flightplanworker) - VOR to VOR took no station between %1 and %2: the route is "
                                  "direct, as %3")
                       .arg(departure.ident.trimmed(), destination.ident.trimmed(), why);
    if (!along.isEmpty()) {
        line += QStringLiteral(". VORs along the way: %1").arg(PlanTotals::Named(along));
    }
    // Logged at level 2, like the other left-out lines.
    m_output.log(line, 2);
}

// Idents of route sources turned into plan points. Navigation data repeats idents around the world
// (VORs, NDBs and fixes alike), so every source goes through one rule: the candidate nearest to
// where the route is, and no leg that leaves the route's region.

#include "flightplanner/routeresolver.h"

#include <QStringList>

#include <algorithm>

#include "aviation/station.h"
#include "flightplanner/plannerservices.h"
#include "navdata/qwaypoint.h"
#include "navdata/navdatabase.h"
#include "navdata/navdatacarenado.h"
#include "services/settings.h"

namespace {

// What one point of a source became.
struct Choice
{
    enum Kind { NotFound, Airport, Fix, Navaid, AsGiven };
    Kind kind = NotFound;
    QWaypoint point;
    QAirport airport;
};

// A candidate of an ident with what it is and how far it lies from the reference.
struct Candidate
{
    QWaypoint point;
    Choice::Kind kind = Choice::Fix;
    double distance = 0.0;
};

// A point of the navigation data at the place the source gives: it says what the point is, the
// source keeps where it is and the altitude planned there.
QWaypoint AtGivenPlace(QWaypoint found, const QWaypoint& given)
{
    found.lat = given.lat;
    found.lon = given.lon;
    found.elevation = given.elevation;
    found.procedureKind = given.procedureKind;
    return found;
}

} // namespace

RouteResolver::RouteResolver(PlannerServices* services, PlannerOutput output)
    : m_services(services), m_output(std::move(output))
{
}

bool RouteResolver::FindAirport(const QString& ident, QAirport& out)
{
    NavdataBase* navdata = m_services->GetNavdata();
    if (!navdata) {
        aviation::weather::Station station;
        if (m_services->GetAirport(ident, station)) {
            out = QAirport(station);
            return true;
        }
        m_output.log(QStringLiteral("(Flightplanworker) - No nav data enabled"), 1);
        return false;
    }
    if (!navdata->FindAirport(ident, out)) {
        return false;
    }
    if (!out.runways.isEmpty()) {
        return true;
    }
    return FindAirportWithRunways(ident, out);
}

bool RouteResolver::FindAirportWithRunways(const QString& ident, QAirport& out)
{
    const Settings* settings = m_services->GetSettings();
    if (!settings) {
        return false;
    }
    QString folder;
    if (settings->getAiracCarenado()) {
        folder = settings->getAiracCarenadoPath();
    } else if (settings->getAiracAerosoft()) {
        folder = settings->getAiracAerosoftPath();
    } else {
        return false;
    }
    // Without a folder the reader would look for "/airports.txt" at the root.
    if (folder.isEmpty()) {
        return false;
    }
    // A reader of its own for this one look, gone when the look ends whatever it found.
    NavdataCarenado files;
    files.SetPath(folder + QLatin1Char('/'));
    return files.FindAirport(ident, out);
}

QAirport RouteResolver::FindAirport(const QString& ident)
{
    QAirport airport;
    FindAirport(ident, airport);
    return airport;
}

bool RouteResolver::FindWaypoint(const QString& ident, QList<QWaypoint>& out)
{
    NavdataBase* navdata = m_services->GetNavdata();
    if (!navdata) {
        m_output.log(QStringLiteral("(Flightplanworker) - No nav data enabled"), 3);
        return false;
    }
    const bool fix = navdata->FindWaypoint(ident, out);
    const bool navaid = navdata->FindNavaid(ident, out);
    QAirport airport;
    const bool airportFound = navdata->FindAirport(ident, airport);
    if (airportFound) {
        out.append(QWaypoint(airport));
    }
    return fix || navaid || airportFound;
}

QVector<QWaypoint> RouteResolver::FixesAndNavaids(NavdataBase* navdata, const QString& ident, int& fixCount)
{
    QVector<QWaypoint> candidates;
    fixCount = 0;
    if (!navdata) {
        return candidates;
    }
    // A source reads its fix and navaid files when they are first needed: a route typed before
    // any map layer or VOR route asked for them would otherwise find none of its points.
    if (navdata->Waypoints().isEmpty()) {
        navdata->LoadWaypoints(QString());
    }
    if (navdata->Navaids().isEmpty()) {
        navdata->LoadNavaids(QString());
    }
    QList<QWaypoint> fixes;
    navdata->FindWaypoint(ident, fixes);
    QWaypoint single;
    // A source that reads its fixes on demand lists none it has not read yet.
    if (fixes.isEmpty() && navdata->FindWaypoint(ident, single)) {
        fixes.append(single);
    }
    QList<QWaypoint> navaids;
    navdata->FindNavaid(ident, navaids);
    if (navaids.isEmpty() && navdata->FindNavaid(ident, single)) {
        navaids.append(single);
    }
    fixCount = fixes.size();
    candidates.reserve(fixes.size() + navaids.size());
    for (const QWaypoint& fix : qAsConst(fixes)) {
        candidates.append(fix);
    }
    for (const QWaypoint& navaid : qAsConst(navaids)) {
        candidates.append(navaid);
    }
    return candidates;
}

namespace {

// Every fix and navaid of the ident (and the airport the source holds, when asked), the nearest to
// the reference first; between equally far ones, and without a reference, in the source's order.
QVector<Candidate> SortedCandidates(const QVector<QWaypoint>& points, int fixCount, const QAirport* airport,
                                    const QStation* reference)
{
    QVector<Candidate> candidates;
    candidates.reserve(points.size() + 1);
    for (int i = 0; i < points.size(); ++i) {
        candidates.append({points.at(i), i < fixCount ? Choice::Fix : Choice::Navaid, 0.0});
    }
    if (airport) {
        candidates.append({QWaypoint(*airport), Choice::Airport, 0.0});
    }
    if (reference) {
        for (Candidate& candidate : candidates) {
            candidate.distance = reference->DistanceTo(candidate.point);
        }
        std::stable_sort(candidates.begin(), candidates.end(),
                         [](const Candidate& a, const Candidate& b) { return a.distance < b.distance; });
    }
    return candidates;
}

} // namespace

QVector<QWaypoint> RouteResolver::Candidates(const QString& ident, const QStation* reference, bool withAirport)
{
    NavdataBase* navdata = m_services->GetNavdata();
    if (!navdata) {
        m_output.log(QStringLiteral("(Flightplanworker) - No nav data enabled"), 3);
        return {};
    }
    int fixCount = 0;
    const QVector<QWaypoint> points = FixesAndNavaids(navdata, ident, fixCount);
    QAirport airport;
    const bool airportFound = withAirport && navdata->FindAirport(ident, airport);
    QVector<QWaypoint> sorted;
    for (const Candidate& candidate : SortedCandidates(points, fixCount, airportFound ? &airport : nullptr, reference)) {
        sorted.append(candidate.point);
    }
    return sorted;
}

const QStation* RouteResolver::PointBefore(const QFlightplan& plan, int index)
{
    if (index >= 1 && index <= plan.waypoints.size()) {
        return &plan.waypoints.at(index - 1);
    }
    if (!plan.departure.ident.trimmed().isEmpty() && (plan.departure.lat != 0.0 || plan.departure.lon != 0.0)) {
        return &plan.departure;
    }
    return nullptr;
}

double RouteResolver::LegLimit(double routeLength)
{
    return std::max(3.0 * routeLength, kMinimumLegLimit);
}

bool RouteResolver::AcceptLeg(const QStation& previous, const QWaypoint& point, double routeLength,
                                 LeftOutList* leftOut)
{
    const double leg = previous.DistanceTo(point);
    if (leg <= LegLimit(routeLength)) {
        return true;
    }
    const QString ident = point.ident.trimmed();
    if (leftOut) {
        leftOut->append({ident, LeftOut::Why::TooFar});
    }
    m_output.log(QStringLiteral("(Flightplanworker) - Waypoint refused: %1 lies %2 NM from %3, more "
                                 "than three times the route's %4 NM")
                      .arg(ident)
                      .arg(qRound(leg))
                      .arg(previous.ident.trimmed())
                      .arg(qRound(routeLength)),
                  3);
    return false;
}

bool RouteResolver::AcceptInsertedPoint(const QFlightplan& plan, int index, const QWaypoint& point,
                                           LeftOutList* leftOut)
{
    const QStation* previous = PointBefore(plan, index);
    if (!previous) {
        return true;
    }
    const double routeLength =
        plan.waypoints.size() >= 2 ? plan.waypoints.first().DistanceTo(plan.waypoints.last()) : 0.0;
    return AcceptLeg(*previous, point, routeLength, leftOut);
}

bool RouteResolver::FindRouteAirport(const QString& ident, QAirport& out)
{
    // A source without runways fills the record and answers false: the airport is still the one
    // the route names.
    return FindAirport(ident, out) || (!ident.isEmpty() && out.ident.trimmed().compare(ident, Qt::CaseInsensitive) == 0);
}

LeftOutList RouteResolver::ResolveRoute(const QVector<RoutePoint>& points, QFlightplan& plan)
{
    const QStation* start = nullptr;
    if (!plan.waypoints.isEmpty()) {
        start = &plan.waypoints.last();
    } else if (!plan.departure.ident.trimmed().isEmpty()) {
        start = &plan.departure;
    }
    // The start may live in the plan's list, which grows below.
    const QStation startCopy = start ? *start : QStation();
    return ResolvePoints(points, plan, start ? &startCopy : nullptr, true);
}

LeftOutList RouteResolver::ResolvePoints(const QVector<RoutePoint>& points, QFlightplan& plan,
                                            const QStation* start, bool typed)
{
    LeftOutList leftOut;
    if (points.isEmpty()) {
        return leftOut;
    }
    NavdataBase* navdata = m_services->GetNavdata();
    const int last = points.size() - 1;

    const auto choose = [this, navdata](const RoutePoint& source, bool end, const QStation* reference) {
        Choice choice;
        const QString ident = source.ident.trimmed();
        if (ident.isEmpty()) {
            if (source.hasPosition) {
                choice.kind = Choice::AsGiven;
                choice.point = source.given;
            }
            return choice;
        }
        if (source.hasPosition) {
            reference = &source.given;
        }
        QAirport airport;
        if (end && FindRouteAirport(ident, airport) &&
            (!source.hasPosition || source.given.DistanceTo(airport) <= kPositionTolerance)) {
            choice.kind = Choice::Airport;
            choice.airport = airport;
            choice.point = source.hasPosition ? AtGivenPlace(QWaypoint(airport), source.given) : QWaypoint(airport);
            return choice;
        }
        int fixCount = 0;
        const QVector<QWaypoint> found = FixesAndNavaids(navdata, ident, fixCount);
        // A point between may be an airport of the navigation data flown over; looked for only
        // when no fix or navaid has the ident, so that a long route asks once per point at most.
        const bool airportBetween = !end && navdata && found.isEmpty() && FindRouteAirport(ident, airport);
        const QVector<Candidate> candidates =
            SortedCandidates(found, fixCount, airportBetween ? &airport : nullptr, reference);
        if (!candidates.isEmpty() && (!source.hasPosition || candidates.first().distance <= kPositionTolerance)) {
            const Candidate& nearest = candidates.first();
            choice.kind = nearest.kind;
            choice.point = source.hasPosition ? AtGivenPlace(nearest.point, source.given) : nearest.point;
        } else if (source.hasPosition) {
            choice.kind = Choice::AsGiven;
            choice.point = source.given;
        }
        return choice;
    };

    // The ends first: the route's length bounds every leg, and an end without a reference of its
    // own is looked for near the other one.
    Choice first;
    Choice lastChoice;
    if (start) {
        first = choose(points.first(), true, start);
        lastChoice = choose(points.at(last), true, first.kind != Choice::NotFound ? &first.point : start);
    } else {
        lastChoice = choose(points.at(last), true, nullptr);
        first = choose(points.first(), true, lastChoice.kind != Choice::NotFound ? &lastChoice.point : nullptr);
        if (last > 0 && first.kind != Choice::NotFound) {
            lastChoice = choose(points.at(last), true, &first.point);
        }
    }
    const double routeLength = first.kind != Choice::NotFound && lastChoice.kind != Choice::NotFound
                                   ? first.point.DistanceTo(lastChoice.point)
                                   : 0.0;

    bool havePrevious = start != nullptr;
    QWaypoint previous;
    if (start) {
        previous.lat = start->lat;
        previous.lon = start->lon;
        previous.ident = start->ident;
    }
    for (int i = 0; i <= last; ++i) {
        const RoutePoint& source = points.at(i);
        const QString ident = source.ident.trimmed();
        const Choice choice = i == 0      ? first
                              : i == last ? lastChoice
                                          : choose(source, false, havePrevious ? &previous : nullptr);
        if (choice.kind == Choice::NotFound) {
            if (typed) {
                m_output.log(QStringLiteral("(Flightplanworker) - Waypoint not found: %1").arg(source.ident), 1);
                leftOut.append({ident, LeftOut::Why::NotFound});
            }
            continue;
        }
        if (havePrevious && !AcceptLeg(previous, choice.point, routeLength, &leftOut)) {
            continue;
        }
        if (typed) {
            if (choice.kind == Choice::Airport && (i == 0 || i == last)) {
                if (i == 0) {
                    plan.departure = choice.airport;
                    m_output.log(QStringLiteral("(Flightplanworker) - Dep airport founded: %1").arg(ident), 1);
                } else {
                    plan.destination = choice.airport;
                    m_output.log(QStringLiteral("(Flightplanworker) - Dest airport founded: %1").arg(ident), 1);
                }
            } else if (choice.kind == Choice::Airport) {
                m_output.log(QStringLiteral("(Flightplanworker) - Airport en route founded: %1").arg(ident), 1);
            } else if (choice.kind == Choice::Fix) {
                m_output.log(QStringLiteral("(Flightplanworker) - Waypoint founded: %1").arg(ident), 1);
            } else {
                m_output.log(QStringLiteral("(Flightplanworker) - navaid founded: %1").arg(ident), 1);
            }
        }
        plan.waypoints.append(choice.point);
        previous = choice.point;
        havePrevious = true;
    }
    return leftOut;
}

LeftOutList RouteResolver::ResolvePlanPoints(QFlightplan& plan)
{
    QVector<RoutePoint> points;
    points.reserve(plan.waypoints.size());
    for (const QWaypoint& point : qAsConst(plan.waypoints)) {
        points.append({point.ident, true, point});
    }
    plan.waypoints.clear();
    const LeftOutList leftOut = ResolvePoints(points, plan, nullptr, false);

    // An airport the source names without a position (or none at all) is taken from the end of
    // the route it begins or ends, or else from the airport lookup.
    const auto fillEnd = [this](QAirport& airport, const QWaypoint* end) {
        const QString ident = airport.ident.trimmed();
        const bool placed = airport.lat != 0.0 || airport.lon != 0.0;
        if (!ident.isEmpty() && placed) {
            return;
        }
        const bool endIsIt = end && end->type == WaypointKind::Airport &&
                             (ident.isEmpty() || end->ident.trimmed().compare(ident, Qt::CaseInsensitive) == 0);
        const QString wanted = endIsIt ? end->ident.trimmed() : ident;
        if (wanted.isEmpty()) {
            return;
        }
        QAirport found;
        const bool known = FindRouteAirport(wanted, found);
        if (!known && !endIsIt) {
            return;
        }
        const QString name = airport.name;
        if (known) {
            airport = found;
        } else {
            airport = QAirport(end->name, wanted, end->region, end->lat, end->lon, end->elevation, 0);
        }
        if (endIsIt) {
            airport.lat = end->lat;
            airport.lon = end->lon;
        }
        // The name the source gives stays.
        if (!name.isEmpty()) {
            airport.name = name;
        }
    };
    fillEnd(plan.departure, plan.waypoints.isEmpty() ? nullptr : &plan.waypoints.first());
    fillEnd(plan.destination, plan.waypoints.isEmpty() ? nullptr : &plan.waypoints.last());
    return leftOut;
}

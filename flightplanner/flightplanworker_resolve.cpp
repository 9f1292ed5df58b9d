// The engine's lookups and its one rule for route points: the route resolver's work.

#include "flightplanner/flightplanworker.h"

// Each method here hands its arguments unchanged to m_resolver or to RouteResolver's static
// members and returns what they return, so the worker keeps no lookup state of its own.
bool FlightplanWorker::FindAirport(const QString& ident, QAirport& out)
{
    return m_resolver.FindAirport(ident, out);
}

// This overload returns the airport by value instead of filling an out parameter and returning a
// found flag.
QAirport FlightplanWorker::FindAirport(const QString& ident)
{
    return m_resolver.FindAirport(ident);
}

bool FlightplanWorker::FindWaypoint(const QString& ident, QList<QWaypoint>& out)
{
    return m_resolver.FindWaypoint(ident, out);
}

LeftOutList FlightplanWorker::ResolveRoute(const QVector<RoutePoint>& points, QFlightplan& plan)
{
    return m_resolver.ResolveRoute(points, plan);
}

LeftOutList FlightplanWorker::ResolvePlanPoints(QFlightplan& plan)
{
    return m_resolver.ResolvePlanPoints(plan);
}

QVector<QWaypoint> FlightplanWorker::Candidates(const QString& ident, const QStation* reference, bool withAirport)
{
    return m_resolver.Candidates(ident, reference, withAirport);
}

// Called on the RouteResolver type, not on m_resolver, so it reads nothing but the plan and index
// it is given.
const QStation* FlightplanWorker::PointBefore(const QFlightplan& plan, int index)
{
    return RouteResolver::PointBefore(plan, index);
}

double FlightplanWorker::LegLimit(double routeLength)
{
    return RouteResolver::LegLimit(routeLength);
}

// leftOut is passed on as the same pointer, so a null one reaches AcceptLeg as null.
bool FlightplanWorker::AcceptLeg(const QStation& previous, const QWaypoint& point, double routeLength,
                                 LeftOutList* leftOut)
{
    return m_resolver.AcceptLeg(previous, point, routeLength, leftOut);
}

bool FlightplanWorker::AcceptInsertedPoint(const QFlightplan& plan, int index, const QWaypoint& point,
                                           LeftOutList* leftOut)
{
    return m_resolver.AcceptInsertedPoint(plan, index, point, leftOut);
}

#pragma once

#include <QList>
#include <QString>
#include <QVector>

#include "flightplanner/leftout.h"
#include "flightplanner/planneroutput.h"
#include "navdata/qairport.h"
#include "navdata/qflightplan.h"
#include "navdata/qwaypoint.h"

class NavdataBase;
class PlannerServices;

// Idents turned into plan points: the airport, fix and navaid lookups of the active navigation
// data, the nearest-to-previous rule every route source goes through, and the leg limit.
class RouteResolver
{
public:
    // The services are not owned and outlive the resolver.
    RouteResolver(PlannerServices* services, PlannerOutput output);

    // The airport with its runways: the active source first; an airport it holds without runways
    // is read again from the comma files of the configured Carenado or Aerosoft folder. False for
    // an airport without runways, even when the record was filled. Without a source, the
    // weather-station airports.
    bool FindAirport(const QString& ident, QAirport& out);
    // The same lookup; the record the chain filled, a default one when nothing was found.
    QAirport FindAirport(const QString& ident);
    // Every fix, every navaid and the airport with that ident, appended in that order.
    bool FindWaypoint(const QString& ident, QList<QWaypoint>& out);

    // One point of a route source: its ident alone, as typed, or with the point the source gives
    // for it (position, type, name, altitude).
    struct RoutePoint
    {
        QString ident;
        bool hasPosition = false;
        QWaypoint given;
    };
    // The one rule by which every route source becomes plan points, since idents repeat around the
    // world. An ident alone becomes the first of its Candidates, the one nearest to the route's
    // previous point (the plan's departure, or its last point, for the first); at either end of the
    // route the airport of that ident comes first and becomes the plan's departure or destination.
    // A point with a position becomes the fix, navaid or (at an end) airport of that ident at that
    // position, or stays as the source gives it when there is none. A point whose leg from the
    // previous one breaks the leg limit (AcceptLeg) is left out. The points are appended to the
    // plan; the idents left out are returned with why.
    LeftOutList ResolveRoute(const QVector<RoutePoint>& points, QFlightplan& plan);
    // The plan's own points, each with the position it holds, resolved again by that rule; then the
    // departure and destination, when the plan names none or holds no position for one, come from
    // the first and last points when those are airports, or from the airport lookup.
    LeftOutList ResolvePlanPoints(QFlightplan& plan);
    // Every fix and navaid of the ident (and its airport when asked), the nearest to the reference
    // first; in the order of the navigation data without one, or between points as far away.
    QVector<QWaypoint> Candidates(const QString& ident, const QStation* reference, bool withAirport);
    // The point before the one put in at index of the plan's points, from which candidates are
    // measured and whose leg the limit bounds: the point above, else the departure when it has a
    // position, else none.
    static const QStation* PointBefore(const QFlightplan& plan, int index);
    // The leg limit of a route between two ends: three times their great-circle distance, at least
    // kMinimumLegLimit.
    static double LegLimit(double routeLength);
    // Whether a point may follow the one before it on a route of that length: false (the refusal
    // logged, the ident added to leftOut) when the leg is longer than LegLimit.
    bool AcceptLeg(const QStation& previous, const QWaypoint& point, double routeLength, LeftOutList* leftOut);
    // The same rule for a point the user puts into the plan's points at index (waypoint table, map):
    // the leg from PointBefore, on the route from the plan's first to its last point.
    bool AcceptInsertedPoint(const QFlightplan& plan, int index, const QWaypoint& point, LeftOutList* leftOut);
    // Nautical miles: a leg up to this long is never refused, so that a round trip (whose route
    // measures 0) keeps its points.
    static constexpr double kMinimumLegLimit = 250.0;
    // Nautical miles between a source's position and the point of the navigation data it names.
    static constexpr double kPositionTolerance = 5.0;
    // The airport of an ident at an end of a route: found by the lookup chain, or filled by a
    // source that holds it without runways.
    bool FindRouteAirport(const QString& ident, QAirport& out);

private:
    // Every fix, then every navaid of the ident; the single lookups when a source lists none.
    static QVector<QWaypoint> FixesAndNavaids(NavdataBase* navdata, const QString& ident, int& fixCount);
    // ResolveRoute from a given start (none: the first point needs none); typed points are logged
    // as found or not found and their end airports set the plan's departure and destination.
    LeftOutList ResolvePoints(const QVector<RoutePoint>& points, QFlightplan& plan, const QStation* start, bool typed);
    // The second look at an airport held without runways; false when no folder is configured.
    bool FindAirportWithRunways(const QString& ident, QAirport& out);

    PlannerServices* m_services;
    PlannerOutput m_output;
};

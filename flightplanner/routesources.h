#pragma once

#include <QString>
#include <QVector>

#include <functional>

#include "flightplanner/leftout.h"
#include "flightplanner/planneroutput.h"
#include "flightplanner/routemeasures.h"
#include "navdata/qairport.h"
#include "navdata/qflightplan.h"
#include "navdata/qprocedure.h"
#include "navdata/qwaypoint.h"

class PlanFiles;
class PlannerServices;
class RouteResolver;

// Where a plan's points come from: a typed route text, an imported plan file, a built route
// (direct or VOR to VOR) and an airport's procedures. The points of a text or a file go through
// the resolver's rule and a procedure's legs through its leg limit; a VOR-to-VOR route takes the
// navaids as the navigation data holds them.
class RouteSources
{
public:
    // The argument of BuildRoute; the route menu carries it as its actions' "Type" property.
    enum RouteType {
        RouteDirectGps = 0,
        RouteVorToVor = 1,
        RouteAirways = 2,
    };
    // None is owned; all outlive the sources. The VOR search measures with the measures.
    RouteSources(PlannerServices* services, PlannerOutput output, RouteResolver& resolver, PlanFiles& files,
                 const RouteMeasures& measures);

    // Appends the points of a route text (idents separated by blanks, or two joined by "-") to
    // the plan, resolved by the resolver's ResolveRoute; the first and last may be airports. False
    // for fewer than two tokens, the plan then unchanged. The idents left out, and why, into leftOut.
    bool ParseRouteText(const QString& text, QFlightplan& plan, LeftOutList* leftOut = nullptr);
    // A typed route between the plan's departure and destination replaces the plan's points: the
    // text's first and last idents are the airports when they name airports; otherwise the plan's
    // own airports are put before and after the text's points. False when that leaves fewer than
    // two idents (the plan unchanged).
    bool RouteBetweenAirports(const QString& text, QFlightplan& plan, LeftOutList* leftOut = nullptr);
    // Whether a route text names any point besides the plan's two airports: a route of the user's
    // own, which no route type may replace.
    static bool IsOwnRoute(const QString& text, const QFlightplan& plan);
    // Direct GPS keeps the plan; VOR to VOR replaces its points by departure, VOR stations and
    // destination (false, the plan unchanged, when the source holds no navaids, loaded or not);
    // Airways builds nothing (false).
    bool BuildRoute(int routeType, QFlightplan& plan);

    // A plan file read by the plan files and its points resolved (ResolvePlanPoints, the idents
    // left out into leftOut). False, with why naming the file, when no plan was read.
    bool ReadImport(const QString& fileName, QFlightplan& plan, LeftOutList* leftOut, QString& why);

    // The airport's SIDs or STARs from the procedure file of the active navigation data, replacing
    // its procedure list. False without a source or a readable file; the airport is then unchanged.
    bool ReadSIDs(const QString& ident, QAirport& airport);
    bool ReadSTARs(const QString& ident, QAirport& airport);
    // Replaces the plan's legs of the procedure's kind: a SID's legs follow the first point that
    // belongs to no SID; any other kind only removes its legs. An empty plan is first seeded with
    // its departure and destination. A leg without a readable position is left out, and so is one
    // that breaks the leg limit, each with a line naming the procedure and the point. Always true.
    bool InsertProcedure(QFlightplan& plan, const QProcedure& procedure);

private:
    // The line that a VOR-to-VOR route took no station, why, and the VORs that lie along the way.
    void SayDirect(const QWaypoint& departure, const QWaypoint& destination, const QVector<QWaypoint>& navaids,
                   const QString& why);
    // Reads the keyword's blocks of the airport's procedure file into the airport.
    bool ReadProcedures(const QString& ident, const QString& keyword, QAirport& airport);

    PlannerServices* m_services;
    PlannerOutput m_output;
    RouteResolver& m_resolver;
    PlanFiles& m_files;
    const RouteMeasures& m_measures;
};

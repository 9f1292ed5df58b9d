// The engine's route sources: route texts, built routes, procedures and imported plan files.

#include "flightplanner/flightplanworker.h"

// Both measures are moved into m_measures, so the caller's Measure objects are left moved-from.
void FlightplanWorker::SetRouteMeasures(Measure distance, Measure course)
{
    m_measures.Set(std::move(distance), std::move(course));
}

bool FlightplanWorker::ParseRouteText(const QString& text, QFlightplan& plan, LeftOutList* leftOut)
{
    return m_sources.ParseRouteText(text, plan, leftOut);
}

bool FlightplanWorker::RouteBetweenAirports(const QString& text, QFlightplan& plan, LeftOutList* leftOut)
{
    return m_sources.RouteBetweenAirports(text, plan, leftOut);
}

// A static call on RouteSources: it uses only the text and plan given, not m_sources.
bool FlightplanWorker::IsOwnRoute(const QString& text, const QFlightplan& plan)
{
    return RouteSources::IsOwnRoute(text, plan);
}

bool FlightplanWorker::BuildRoute(int routeType, QFlightplan& plan)
{
    return m_sources.BuildRoute(routeType, plan);
}

bool FlightplanWorker::ReadSIDs(const QString& ident, QAirport& airport)
{
    return m_sources.ReadSIDs(ident, airport);
}

bool FlightplanWorker::ReadSTARs(const QString& ident, QAirport& airport)
{
    return m_sources.ReadSTARs(ident, airport);
}

bool FlightplanWorker::InsertProcedure(QFlightplan& plan, const QProcedure& procedure)
{
    return m_sources.InsertProcedure(plan, procedure);
}

// The plan is read into a local QFlightplan, and m_importError is handed to ReadImport with it. On
// a failed read the result is 0 and no calculation starts.
int FlightplanWorker::Import(const QString& fileName, const Aircraft& aircraft, LeftOutList* leftOut)
{
    QFlightplan plan;
    if (!m_sources.ReadImport(fileName, plan, leftOut, m_importError)) {
        return 0;
    }
    // Only a plan that ReadImport accepted is calculated, with the aircraft given; the result is
    // then 1.
    Calculate(plan, aircraft);
    return 1;
}

int FlightplanWorker::StartImport(const QString& fileName, const Aircraft& aircraft, LeftOutList* leftOut)
{
    QFlightplan plan;
    if (!m_sources.ReadImport(fileName, plan, leftOut, m_importError)) {
        return 0;
    }
    // Same path as Import, except that the read plan goes to StartCalculation instead of
    // Calculate.
    StartCalculation(plan, aircraft);
    return 1;
}

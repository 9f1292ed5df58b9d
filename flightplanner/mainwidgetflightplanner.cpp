/*
 * Holds the worker, airport list and flight plan it is handed; each setter replaces its value
 * whole and the matching getter returns it.
 */
#include "flightplanner/mainwidgetflightplanner.h"

MainWidgetFlightplanner::MainWidgetFlightplanner(QWidget* parent) : QWidget(parent)
{
}

MainWidgetFlightplanner::~MainWidgetFlightplanner() = default;

void MainWidgetFlightplanner::SetWorker(FlightplanWorker* worker)
{
    // The widget never deletes the worker, so the worker must outlive any use through GetWorker.
    m_worker = worker;
}

void MainWidgetFlightplanner::SetAirports(QVector<QAirport> airports)
{
    // Taken by value and moved in: a caller passing a temporary or using std::move copies no list.
    m_airports = std::move(airports);
}

void MainWidgetFlightplanner::SetMetars(const std::vector<aviation::weather::Metar>&)
{
}

void MainWidgetFlightplanner::SetAircraftData(aviation::structs::AircraftData&)
{
}

void MainWidgetFlightplanner::LoadAircraftList()
{
}

void MainWidgetFlightplanner::SetFlightplan(const QFlightplan& plan)
{
    m_flightplan = plan;
}

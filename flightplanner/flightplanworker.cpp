#include "flightplanner/flightplanworker.h"

#include "navdata/navdatabase.h"

FlightplanWorker::FlightplanWorker(QObject* parent) : QObject(parent)
{
}

FlightplanWorker::~FlightplanWorker() = default;

void FlightplanWorker::SetNavdata(NavdataBase* navdata)
{
    m_navdata = navdata;
}

void FlightplanWorker::LoadAirports()
{
    if (m_navdata)
        airports = m_navdata->Airports();
}

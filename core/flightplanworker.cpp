#include "core/flightplanworker.h"

#include "core/controller.h"
#include "navdata/navdatabase.h"

FlightplanWorker::FlightplanWorker(QObject* parent) : QObject(parent)
{
}

FlightplanWorker::~FlightplanWorker() = default;

void FlightplanWorker::LoadAirports()
{
    auto* controller = qobject_cast<Controller*>(parent());
    NavdataBase* navdata = controller ? controller->GetNavdata() : nullptr;
    if (navdata)
        airports = navdata->Airports();
}

#include "flightplanner/plannerservices.h"

PlannerServices::~PlannerServices() = default;

void PlannerServices::CancelWeatherLookups(QThread*)
{
}

#include "flightplanner/plannerservices.h"

PlannerServices::~PlannerServices() = default;

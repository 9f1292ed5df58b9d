/*
 * Defaults for the optional hooks: weather version 0, no upper-air reason, nothing cancelled.
 */
#include "flightplanner/plannerservices.h"

PlannerServices::~PlannerServices() = default;

void PlannerServices::CancelWeatherLookups(QThread*)
{
}

quint64 PlannerServices::WeatherVersion() const
{
    return 0;
}

QString PlannerServices::WhyNoUpperAir() const
{
    return QString();
}

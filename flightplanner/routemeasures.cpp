/*
 * Gives RouteMeasures its great-circle defaults, taken from the station's own DistanceTo and
 * CourseTo, and puts them back wherever Set is handed an empty function.
 */
#include "flightplanner/routemeasures.h"

#include <utility>

#include "navdata/qstation.h"

namespace {

double GreatCircleDistance(const QStation& from, const QStation& to)
{
    return from.DistanceTo(to);
}

double GreatCircleCourse(const QStation& from, const QStation& to)
{
    return from.CourseTo(to);
}

} // namespace

RouteMeasures::RouteMeasures()
{
    Set(Measure(), Measure());
}

void RouteMeasures::Set(Measure distanceMeasure, Measure courseMeasure)
{
    // An empty std::function tests false, so the constructor's empty pair installs both defaults.
    distance = distanceMeasure ? std::move(distanceMeasure) : Measure(&GreatCircleDistance);
    course = courseMeasure ? std::move(courseMeasure) : Measure(&GreatCircleCourse);
}

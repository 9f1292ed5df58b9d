#pragma once

#include <functional>

class QStation;

// What the VOR search and the leg calculation measure with between two points: distance in
// nautical miles and initial true course in degrees; the great circle of the records unless set.
// The engine keeps one for both, so that they always measure alike.
struct RouteMeasures
{
    using Measure = std::function<double(const QStation& from, const QStation& to)>;

    RouteMeasures();
    // An empty function puts the great circle back.
    void Set(Measure distanceMeasure, Measure courseMeasure);

    Measure distance;
    Measure course;
};

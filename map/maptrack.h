#pragma once

#include <QString>
#include <QVector>

// A track to draw on a map: the places it went through in order, labelled at its ends. The map
// knows no recorded flight; whoever shows one hands it over in this form.
struct MapTrack
{
    struct Point
    {
        double lat = 0.0;
        double lon = 0.0;
    };
    // The labels at the first and the last point.
    QString from;
    QString to;
    QVector<Point> points;
};

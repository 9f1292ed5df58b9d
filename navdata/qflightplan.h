#pragma once

#include <QMetaType>
#include <QString>
#include <QVector>

#include "navdata/qairport.h"
#include "navdata/qwaypoint.h"

// A flight plan: its route points and what the planner, plan files and the online plan database add.
class QFlightplan
{
public:
    // The route identifiers, without the blanks a column file pads them with, separated by single
    // blanks; a point without an ident leaves no word.
    QString RouteString() const;

    QVector<QWaypoint> waypoints;
    // Online plan database id; -1 when the plan did not come from there.
    int planId = -1;
    QString title;
    QString type;
    QString routeType;
    int cruisingAltitude = 0;
    QAirport departure;
    QAirport destination;
    QAirport alternate;
    // The runways chosen for departure and arrival, as their designators ("25C"); empty for none.
    QString departureRunway;
    QString destinationRunway;
    double distance = 0.0;
    int likes = 0;
    int maxAltitude = 0;
    QString notes;
    int userId = -1;
    QString userName;
    // 0 not as weight, 1 pounds, other kilograms.
    int fuelWeightUnit = 1;
    // With fuelWeightUnit 0: 0 not as volume, 1 US gallons, other litres.
    int fuelVolumeUnit = 1;
};

Q_DECLARE_METATYPE(QFlightplan)

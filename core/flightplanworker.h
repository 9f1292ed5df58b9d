#pragma once

#include <QObject>
#include <QVector>

#include "navdata/qairport.h"
#include "navdata/qflightplan.h"

class NavdataBase;

// Stand-in for the planner engine until the flight planner exists: it holds the airports of the
// active navigation source and an empty flight plan. The planner's own FlightplanWorker replaces
// this file.
class FlightplanWorker : public QObject
{
    Q_OBJECT

public:
    // The parent is the controller, whose navigation source LoadAirports copies.
    explicit FlightplanWorker(QObject* parent);
    ~FlightplanWorker() override;

    void LoadAirports();

    QVector<QAirport> airports;
    QFlightplan flightplan;
};

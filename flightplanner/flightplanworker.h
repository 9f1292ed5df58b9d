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
    explicit FlightplanWorker(QObject* parent);
    ~FlightplanWorker() override;

    // The active navigation source (not owned; may be null), whose airports LoadAirports copies.
    void SetNavdata(NavdataBase* navdata);
    void LoadAirports();

    QVector<QAirport> airports;
    QFlightplan flightplan;

private:
    NavdataBase* m_navdata = nullptr;
};

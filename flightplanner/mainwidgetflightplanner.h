#pragma once

#include <QList>
#include <QVector>
#include <QWidget>

#include "navdata/qairport.h"
#include "navdata/qflightplan.h"

class FlightplanWorker;

namespace aviation::structs {
struct AircraftData;
}
namespace aviation::weather {
class Metar;
}

// Stand-in for the flight-planner window until the planner window exists: it keeps what the core
// hands it and shows nothing. The planner's own window replaces this file.
class MainWidgetFlightplanner : public QWidget
{
    Q_OBJECT

public:
    explicit MainWidgetFlightplanner(QWidget* parent = nullptr);
    ~MainWidgetFlightplanner() override;

    void SetWorker(FlightplanWorker* worker);
    FlightplanWorker* GetWorker() const { return m_worker; }
    void SetAirports(QVector<QAirport> airports);
    QVector<QAirport> GetAirports() const { return m_airports; }
    void SetMetars(const std::vector<aviation::weather::Metar>& metars);
    void SetAircraftData(aviation::structs::AircraftData& data);
    void LoadAircraftList();
    // The plan to show; kept until the window can show it.
    void SetFlightplan(const QFlightplan& plan);
    QFlightplan GetFlightplan() const { return m_flightplan; }

signals:
    void sigSendFlightplan(const QString& file);
    void sigDebugString(const QString& text, int level);

private:
    FlightplanWorker* m_worker = nullptr;
    QVector<QAirport> m_airports;
    QFlightplan m_flightplan;
};

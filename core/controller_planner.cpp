// What the planner engine reaches the program through: weather-station airports and the plan sink.

#include "core/controller.h"

#include <QMutexLocker>

#include "aviation/station.h"
#include "core/backendbase.h"
#include "weather/weatherwrapper.h"

std::vector<aviation::weather::Station> Controller::GetAirports()
{
    QMutexLocker lock(StoreMutex());
    return m_weather->GetAirports();
}

bool Controller::GetAirport(const QString& ident, aviation::weather::Station& out)
{
    QMutexLocker lock(StoreMutex());
    return m_weather->GetAirport(ident, out);
}

void Controller::ShowFlightplan(const QFlightplan& plan)
{
    m_window->SetPlannerFlightplan(plan);
}

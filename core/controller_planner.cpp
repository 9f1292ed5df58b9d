// What the planner engine reaches the program through, for the callers that hold the controller:
// the engine host answers.

#include "core/controller.h"

#include "aviation/station.h"
#include "core/enginehost.h"

int Controller::GetWeatherAtPosition(const aviation::Position& position, aviation::weather::Metar& metar,
                                     aviation::weather::Synop& synop, aviation::weather::Grib& grib)
{
    return m_engines->GetWeatherAtPosition(position, metar, synop, grib);
}

std::vector<aviation::weather::Station> Controller::GetAirports()
{
    return m_engines->GetAirports();
}

bool Controller::GetAirport(const QString& ident, aviation::weather::Station& out)
{
    return m_engines->GetAirport(ident, out);
}

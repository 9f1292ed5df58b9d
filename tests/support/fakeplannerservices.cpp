#include "support/fakeplannerservices.h"

#include "services/settings.h"
#include "support/controllerrig.h"

namespace testsupport {

FakePlannerServices::FakePlannerServices() : settings(ProgramSettings())
{
}

FakePlannerServices::~FakePlannerServices() = default;

bool FakePlannerServices::GetAirport(const QString& ident, aviation::weather::Station& out)
{
    for (const aviation::weather::Station& station : stations) {
        if (station.GetICAO() == ident.toStdWString()) {
            out = station;
            return true;
        }
    }
    return false;
}

int FakePlannerServices::GetWeatherAtPosition(const aviation::Position& position, aviation::weather::Metar& metar,
                                              aviation::weather::Synop& synop, aviation::weather::Grib& grib)
{
    weatherAsked.append(position);
    return weather ? weather(position, metar, synop, grib) : 1;
}

aviation::weather::Station FakePlannerServices::Station(const QString& ident, double lat, double lon, int elevation)
{
    return aviation::weather::Station(ident.toStdWString(), (ident + QStringLiteral(" STATION")).toStdWString(),
                                      L"Testland", elevation, aviation::Position(lat, lon));
}

PlannerSampleRig::PlannerSampleRig()
{
    FillPlannerSample(navdata);
    services.navdata = &navdata;
}

} // namespace testsupport

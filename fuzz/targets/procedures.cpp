// An airport's procedure file in the navigation data's "PROC" folder, read for its SIDs and STARs as
// the planner engine reads it, and every SID put into a plan and replaced by the next.
#include <QVector>

#include <vector>

#include "aviation/station.h"
#include "flightplanner/flightplanworker.h"
#include "flightplanner/plannerservices.h"
#include "fuzz/support/fuzzsupport.h"
#include "navdata/navdatapmdg.h"
#include "navdata/qprocedure.h"

namespace {

// The engine reaches only the navigation folder here.
class FolderOnly : public PlannerServices
{
public:
    explicit FolderOnly(NavdataBase* navdata) : m_navdata(navdata) {}

    NavdataBase* GetNavdata() const override { return m_navdata; }
    std::vector<aviation::weather::Station> GetAirports() override { return {}; }
    bool GetAirport(const QString&, aviation::weather::Station&) override { return false; }
    int GetWeatherAtPosition(const aviation::Position&, aviation::weather::Metar&, aviation::weather::Synop&,
                             aviation::weather::Grib&) override
    {
        return 1;
    }
    Settings* GetSettings() const override { return nullptr; }

private:
    NavdataBase* m_navdata;
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzsupport::WriteFile(QStringLiteral("navdata/PROC/EDDT.txt"), fuzzsupport::Bytes(data, size));
    NavdataPMDG navdata;
    navdata.SetPath(fuzzsupport::Folder() + QStringLiteral("/navdata"));
    FolderOnly services(&navdata);
    FlightplanWorker worker(&services, nullptr);

    QAirport departure(QStringLiteral("EDDT"));
    QAirport destination(QStringLiteral("EDDM"));
    worker.ReadSTARs(QStringLiteral("eddt "), destination);
    worker.ReadSIDs(QStringLiteral("EDDT"), departure);
    QFlightplan plan;
    plan.departure = departure;
    plan.destination = destination;
    for (const QProcedure& sid : qAsConst(departure.procedures)) {
        worker.InsertProcedure(plan, sid);
    }
    if (!destination.procedures.isEmpty()) {
        worker.InsertProcedure(plan, destination.procedures.first());
    }
    return 0;
}

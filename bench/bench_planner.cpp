#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <random>
#include <vector>

#include "aviation/station.h"
#include "flightplanner/flightplanworker.h"
#include "flightplanner/plannerservices.h"
#include "navdata/dbmanager.h"
#include "navdata/navdatacarenado.h"
#include "navdata/navdatadb.h"
#include "navdata/navdatapmdg.h"
#include "navdatasets.h"

// The planner engine over an add-on-sized data set (15,000 airports, 10,000 navaids, 100,000
// fixes): a VOR-to-VOR route of about 2,500 NM, a route text of 50 tokens, the engine's airport
// list from the database (one runway query per airport) and single lookups by ident.
namespace {

using navdatasets::Folder;

// The engine needs only the navigation data here: no weather, no settings, no window.
class NavdataOnly : public PlannerServices
{
public:
    explicit NavdataOnly(NavdataBase* navdata) : m_navdata(navdata) {}

    NavdataBase* GetNavdata() const override { return m_navdata; }
    std::vector<aviation::weather::Station> GetAirports() override { return {}; }
    bool GetAirport(const QString&, aviation::weather::Station&) override { return false; }
    int GetWeatherAtPosition(const aviation::Position&, aviation::weather::Metar&, aviation::weather::Synop&,
                             aviation::weather::Grib&) override
    {
        return 1;
    }
    Settings* GetSettings() const override { return nullptr; }
    void ShowFlightplan(const QFlightplan&) override {}

private:
    NavdataBase* m_navdata;
};

// Sources loaded once: the PMDG files for the engine, the comma files for the database.
struct Loaded
{
    NavdataPMDG pmdg;
    NavdataCarenado carenado;
    QTemporaryDir workFolder;
    bool databaseReady = false;
    // Two airports about 2,500 NM apart.
    QAirport departure;
    QAirport destination;
    QStringList airportIdents;
    QStringList fixIdents;
    QStringList navaidIdents;

    Loaded()
    {
        pmdg.SetPath(Folder("pmdg"));
        pmdg.LoadAirports(QString());
        pmdg.LoadNavaids(QString());
        pmdg.LoadWaypoints(QString());
        carenado.SetPath(Folder("carenado"));
        carenado.LoadAirports(QString());
        carenado.LoadWaypoints(QString());

        const QVector<QAirport> airports = pmdg.Airports();
        if (airports.isEmpty() || pmdg.Navaids().isEmpty() || pmdg.Waypoints().isEmpty()) {
            return;
        }
        departure = airports.first();
        double best = 1e9;
        for (const QAirport& airport : airports) {
            const double off = std::abs(departure.DistanceTo(airport) - 2500.0);
            if (off < best) {
                best = off;
                destination = airport;
            }
        }
        for (const QAirport& airport : airports) {
            airportIdents << airport.ident.trimmed();
        }
        for (const QWaypoint& fix : pmdg.Waypoints()) {
            fixIdents << fix.ident.trimmed();
        }
        for (const QWaypoint& navaid : pmdg.Navaids()) {
            navaidIdents << navaid.ident.trimmed();
        }
        // Lookups hit all over the lists.
        std::mt19937 random(7);
        std::shuffle(airportIdents.begin(), airportIdents.end(), random);
        std::shuffle(fixIdents.begin(), fixIdents.end(), random);
        std::shuffle(navaidIdents.begin(), navaidIdents.end(), random);

        DbManager db(workFolder.filePath(QStringLiteral("airac.dat")));
        databaseReady = navdatasets::Rebuild(db, carenado, pmdg);
    }

    bool Ready() const { return !airportIdents.isEmpty(); }
};

Loaded& Data()
{
    static Loaded loaded;
    return loaded;
}

QFlightplan RoutePlan()
{
    QFlightplan plan;
    plan.departure = Data().departure;
    plan.destination = Data().destination;
    plan.cruisingAltitude = 35000;
    return plan;
}

void BM_VorToVor(benchmark::State& state)
{
    if (!Data().Ready()) {
        state.SkipWithError("no navigation data generated");
        return;
    }
    NavdataOnly services(&Data().pmdg);
    FlightplanWorker worker(&services, nullptr);
    std::size_t points = 0;
    for (auto _ : state) {
        QFlightplan plan = RoutePlan();
        if (!worker.BuildRoute(FlightplanWorker::RouteVorToVor, plan)) {
            state.SkipWithError("no route");
            break;
        }
        points = static_cast<std::size_t>(plan.waypoints.size());
    }
    state.counters["route_nm"] = Data().departure.DistanceTo(Data().destination);
    state.counters["points"] = static_cast<double>(points);
}
BENCHMARK(BM_VorToVor)->Unit(benchmark::kMillisecond);

// Departure, 24 fixes and 24 navaids by turns, destination.
QString RouteText()
{
    const Loaded& data = Data();
    QStringList tokens{data.departure.ident.trimmed()};
    for (int i = 0; i < 48; ++i) {
        tokens << (i % 2 == 0 ? data.fixIdents.at(i) : data.navaidIdents.at(i));
    }
    tokens << data.destination.ident.trimmed();
    return tokens.join(QLatin1Char(' '));
}

void BM_RouteText50(benchmark::State& state)
{
    if (!Data().Ready()) {
        state.SkipWithError("no navigation data generated");
        return;
    }
    NavdataOnly services(&Data().pmdg);
    FlightplanWorker worker(&services, nullptr);
    const QString text = RouteText();
    for (auto _ : state) {
        QFlightplan plan;
        worker.ParseRouteText(text, plan);
        if (plan.waypoints.size() != 50) {
            state.SkipWithError("route text points missing");
            break;
        }
    }
}
BENCHMARK(BM_RouteText50)->Unit(benchmark::kMillisecond);

void BM_LoadAirportsFromDatabase(benchmark::State& state)
{
    if (!Data().databaseReady) {
        state.SkipWithError("database not built");
        return;
    }
    NavdataDB navdata;
    navdata.SetWorkFolder(Data().workFolder.path());
    navdata.LoadAirports(QString());
    NavdataOnly services(&navdata);
    FlightplanWorker worker(&services, nullptr);
    for (auto _ : state) {
        worker.LoadAirports();
        if (worker.airports.size() != Data().airportIdents.size() || worker.airports.first().runways.isEmpty()) {
            state.SkipWithError("airports or runways missing");
            break;
        }
    }
    state.counters["airports"] = static_cast<double>(worker.airports.size());
}
BENCHMARK(BM_LoadAirportsFromDatabase)->Unit(benchmark::kMillisecond)->Iterations(3);

enum class Lookup { Airport, Fix, Navaid };

// One lookup per iteration in a loaded source; the fix through the comma source, whose single
// lookup answers from memory once it holds more than a few fixes.
void BM_Lookup(benchmark::State& state, Lookup kind)
{
    Loaded& data = Data();
    if (!data.Ready() || data.carenado.Waypoints().isEmpty()) {
        state.SkipWithError("no navigation data generated");
        return;
    }
    const QStringList& idents =
        kind == Lookup::Airport ? data.airportIdents : (kind == Lookup::Fix ? data.fixIdents : data.navaidIdents);
    int i = 0;
    for (auto _ : state) {
        const QString& ident = idents.at(i++ % idents.size());
        bool found = false;
        if (kind == Lookup::Airport) {
            QAirport airport;
            found = data.pmdg.FindAirport(ident, airport);
        } else {
            QWaypoint point;
            found = kind == Lookup::Fix ? data.carenado.FindWaypoint(ident, point) : data.pmdg.FindNavaid(ident, point);
        }
        if (!found) {
            state.SkipWithError("ident not found");
            break;
        }
    }
}
BENCHMARK_CAPTURE(BM_Lookup, Airport, Lookup::Airport)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Lookup, Fix, Lookup::Fix)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Lookup, Navaid, Lookup::Navaid)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return navdatasets::RunBenchmarks(argc, argv);
}

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QList>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "aviation/grib.h"
#include "aviation/metar.h"
#include "aviation/position.h"
#include "aviation/station.h"
#include "aviation/synop.h"
#include "flightplanner/flightplanworker.h"
#include "flightplanner/plannerservices.h"
#include "navdata/dbmanager.h"
#include "navdata/navdatacarenado.h"
#include "navdata/navdatadb.h"
#include "navdata/navdatapmdg.h"
#include "navdatasets.h"
#include "noaabundle.h"
#include "weather/weatherwrapper.h"

// The planner engine over an add-on-sized data set (15,000 airports, 10,000 navaids, 100,000
// fixes): a VOR-to-VOR route of about 2,500 NM, a route text of 50 tokens, the engine's airport
// list from the database (all runways in one read), single lookups by ident, and the leg
// calculation of a 200-leg plan (also again after an edit) and the winds of the planner map's 1,600-point grid against the
// weather stores holding a NOAA-sized bundle.
namespace {

using navdatasets::Folder;

// The engine needs the navigation data here, and for the calculation the weather stores, which
// answer as the controller's lookup does when nothing is left to download: no settings, no window.
class NavdataOnly : public PlannerServices
{
public:
    explicit NavdataOnly(NavdataBase* navdata, WeatherWrapper* weather = nullptr)
        : m_navdata(navdata), m_weather(weather)
    {
    }

    NavdataBase* GetNavdata() const override { return m_navdata; }
    std::vector<aviation::weather::Station> GetAirports() override { return {}; }
    bool GetAirport(const QString&, aviation::weather::Station&) override { return false; }
    int GetWeatherAtPosition(const aviation::Position& position, aviation::weather::Metar& metar,
                             aviation::weather::Synop& synop, aviation::weather::Grib& grib) override
    {
        if (!m_weather) {
            return 1;
        }
        const WeatherWrapper::ReportsFound found = m_weather->GetReports(position, metar, synop, grib);
        // The controller would download these.
        lookupsWithoutUpperAir += found.grib ? 0 : 1;
        return found.metar ? 0 : 1;
    }
    Settings* GetSettings() const override { return nullptr; }

    int lookupsWithoutUpperAir = 0;

private:
    NavdataBase* m_navdata;
    WeatherWrapper* m_weather;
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

// Departure, 24 fixes and 24 navaids by turns, destination: each the point of its kind nearest to
// its step along the way from the departure to the destination, so that every leg stays within
// the route's leg limit whichever copy of a repeated ident is taken.
QString RouteText()
{
    Loaded& data = Data();
    const QVector<QWaypoint> fixes = data.pmdg.Waypoints();
    const QVector<QWaypoint> navaids = data.pmdg.Navaids();
    const aviation::Position end(data.destination.lat, data.destination.lon);
    aviation::Position at(data.departure.lat, data.departure.lon);
    QStringList tokens{data.departure.ident.trimmed()};
    for (int i = 0; i < 48; ++i) {
        at.Move(aviation::Position::Bearing(at, end), aviation::Position::Distance(at, end) / (49 - i));
        const QStation step(QString(), QString(), QString(), at.GetLatitude(),
                            aviation::NormalizeDegrees(at.GetLongitude() + 180.0) - 180.0, 0);
        const QVector<QWaypoint>& points = i % 2 == 0 ? fixes : navaids;
        const auto nearest = std::min_element(points.cbegin(), points.cend(), [&step](const QWaypoint& a, const QWaypoint& b) {
            return step.DistanceTo(a) < step.DistanceTo(b);
        });
        tokens << nearest->ident.trimmed();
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
        LeftOutList leftOut;
        worker.ParseRouteText(text, plan, &leftOut);
        if (plan.waypoints.size() != 50) {
            state.SkipWithError(qPrintable(QStringLiteral("route text points missing: ") + LeftOutText(leftOut)));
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
        if (worker.Airports().size() != Data().airportIdents.size() || worker.Airports().first().runways.isEmpty()) {
            state.SkipWithError("airports or runways missing");
            break;
        }
    }
    state.counters["airports"] = static_cast<double>(worker.Airports().size());
}
BENCHMARK(BM_LoadAirportsFromDatabase)->Unit(benchmark::kMillisecond)->Iterations(3);

// A load of the database's airports on the thread that asks (its progress going to a receiver, as
// to the controller) and the engine's copy, whose runways it reads on its job thread: what a load
// on demand costs. The start itself reads the airports away from the window (bench_plannerwindow,
// BM_StartWithDatabase). Budget: 100 ms in Release; the job thread's part is timed apart (job_ms)
// and not in the budget.
void BM_StartAirportsFromDatabase(benchmark::State& state)
{
    if (!Data().databaseReady) {
        state.SkipWithError("database not built");
        return;
    }
    double jobMs = 0.0;
    int loads = 0;
    for (auto _ : state) {
        auto navdata = std::make_unique<NavdataDB>();
        navdata->SetWorkFolder(Data().workFolder.path());
        qint64 progress = 0;
        QObject::connect(navdata.get(), &NavdataBase::sigProgressBar,
                         [&progress](qint64 value, qint64, QString) { progress += value; });
        NavdataOnly services(navdata.get());
        auto worker = std::make_unique<FlightplanWorker>(&services, nullptr);
        navdata->LoadAirports(QString());
        worker->StartLoadAirports();
        state.PauseTiming();
        QElapsedTimer job;
        job.start();
        if (worker->AirportsLoading()) {
            QEventLoop loop;
            QObject::connect(worker.get(), &FlightplanWorker::sigAirportsLoaded, &loop, &QEventLoop::quit);
            loop.exec();
        }
        jobMs += job.elapsed();
        ++loads;
        const bool complete =
            worker->Airports().size() == Data().airportIdents.size() && !worker->Airports().first().runways.isEmpty();
        worker.reset();
        navdata.reset();
        state.ResumeTiming();
        if (!complete) {
            state.SkipWithError("airports or runways missing");
            break;
        }
    }
    state.counters["job_ms"] = loads > 0 ? jobMs / loads : 0.0;
}
BENCHMARK(BM_StartAirportsFromDatabase)->Unit(benchmark::kMillisecond)->Iterations(5);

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

// The stores as the program holds them after decoding the bundle.
void LoadStores(WeatherWrapper& stores)
{
    const noaabundle::Bundle& bundle = noaabundle::TheBundle();
    for (const aviation::weather::Station& airport : bundle.airports) {
        stores.AddAirport(airport);
    }
    stores.DecodeWeatherStations(QString::fromStdWString(bundle.stations));
    stores.Initialize(QString::fromStdWString(bundle.metars), WeatherWrapper::SectionKind::Metar, true);
    stores.Initialize(QString::fromStdWString(bundle.synops), WeatherWrapper::SectionKind::Synop);
    stores.Initialize(QString::fromStdWString(bundle.gribs), WeatherWrapper::SectionKind::Grib);
}

// Departure, legs - 1 points along the great circle (fixes and VORs by turns, at the cruise
// altitude) and destination: 200 legs of about 12 NM by default.
QFlightplan CalculationPlan(int legs = 200)
{
    QFlightplan plan = RoutePlan();
    const QWaypoint departure(plan.departure);
    const QWaypoint destination(plan.destination);
    plan.waypoints.append(departure);
    const aviation::Position end(destination.lat, destination.lon);
    aviation::Position at(departure.lat, departure.lon);
    for (int i = 1; i < legs; ++i) {
        at.Move(aviation::Position::Bearing(at, end), aviation::Position::Distance(at, end) / (legs + 1 - i));
        const WaypointKind type = i % 2 == 0 ? WaypointKind::Vor : WaypointKind::Fix;
        plan.waypoints.append(QWaypoint(type, QString(), QStringLiteral("P%1").arg(i), QString(), at.GetLatitude(),
                                        aviation::NormalizeDegrees(at.GetLongitude() + 180.0) - 180.0,
                                        plan.cruisingAltitude, QString()));
    }
    plan.waypoints.append(destination);
    return plan;
}

// The engine flying a jet against the stores holding the bundle.
struct CalculationRig
{
    CalculationRig()
    {
        LoadStores(stores);
        aircraft.cruiseSpeed = 450;
        aircraft.fuelFlow = 5000.0f;
        aircraft.cruiseAltitude = 35000;
        aircraft.maxAltitude = 41000;
    }

    noaabundle::Clock clock;
    WeatherWrapper stores;
    NavdataOnly services{&Data().pmdg, &stores};
    FlightplanWorker worker{&services, nullptr};
    FlightplanWorker::Aircraft aircraft;
};

void BM_Calculate200Legs(benchmark::State& state)
{
    if (!Data().Ready()) {
        state.SkipWithError("no navigation data generated");
        return;
    }
    CalculationRig rig;
    const QFlightplan start = CalculationPlan();
    for (auto _ : state) {
        QFlightplan plan = start;
        if (!rig.worker.Calculate(plan, rig.aircraft) || plan.waypoints.last().legMinutes < 0) {
            state.SkipWithError("plan not calculated");
            break;
        }
    }
    if (rig.services.lookupsWithoutUpperAir > 0) {
        state.SkipWithError("a point without upper air would have downloaded");
    }
    state.counters["legs"] = static_cast<double>(start.waypoints.size() - 1);
    state.counters["route_nm"] = Data().departure.DistanceTo(Data().destination);
}
BENCHMARK(BM_Calculate200Legs)->Unit(benchmark::kMillisecond);

// What the planner does after an edit of a calculated plan (a point deleted, one inserted): the
// plan calculated again as the window does after an edit, keeping the weather and legs of the
// points the edit left alone. Budget for 200 legs: 20 ms in Release; the cost follows the edit, not
// the plan's length (50, 200 and 800 legs).
void BM_RecalculateLegsAfterEdit(benchmark::State& state)
{
    if (!Data().Ready()) {
        state.SkipWithError("no navigation data generated");
        return;
    }
    CalculationRig rig;
    const QFlightplan calculated = CalculationPlan(static_cast<int>(state.range(0)));
    QFlightplan kept = calculated;
    if (!rig.worker.Calculate(kept, rig.aircraft)) {
        state.SkipWithError("plan not calculated");
        return;
    }
    int edit = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Each edit starts from the plan the last calculation left, as the user's next edit would.
        QFlightplan plan = rig.worker.LastPlan();
        // A different point each time, so that no leg's values are simply those of the last run.
        const int at = 1 + edit++ % (plan.waypoints.size() - 2);
        const QWaypoint moved = plan.waypoints.takeAt(at);
        plan.waypoints.insert(at + 1 < plan.waypoints.size() ? at + 1 : at, moved);
        state.ResumeTiming();
        if (!rig.worker.Calculate(plan, rig.aircraft, FlightplanWorker::Reuse::UnchangedPoints) ||
            plan.waypoints.last().legMinutes < 0) {
            state.SkipWithError("plan not calculated");
            break;
        }
    }
    if (rig.services.lookupsWithoutUpperAir > 0) {
        state.SkipWithError("a point without upper air would have downloaded");
    }
    state.counters["legs"] = static_cast<double>(calculated.waypoints.size() - 1);
}
BENCHMARK(BM_RecalculateLegsAfterEdit)->Arg(50)->Arg(200)->Arg(800)->Unit(benchmark::kMillisecond);

// The winds of the planner map's grid at FL100 over central Europe, where the bundle has METARs and upper air
// everywhere, so that the lookup would download nothing.
struct WindGridRig
{
    WindGridRig() { LoadStores(stores); }

    // After the runs: nothing would have been downloaded.
    void Check(benchmark::State& state) const
    {
        if (services.lookupsWithoutUpperAir > 0) {
            state.SkipWithError("a point without upper air would have downloaded");
        }
        state.counters["points"] = static_cast<double>(start.size());
    }

    noaabundle::Clock clock;
    WeatherWrapper stores;
    NavdataOnly services{nullptr, &stores};
    FlightplanWorker worker{&services, nullptr};
    const QList<QWaypoint> start = FlightplanWorker::WindGrid(50.0, 8.5, 10000);
};

void BM_RouteWinds1600(benchmark::State& state)
{
    WindGridRig rig;
    for (auto _ : state) {
        QList<QWaypoint> grid = rig.start;
        if (!rig.worker.GetRouteWinds(grid) || grid.last().windSpeed <= 0) {
            state.SkipWithError("winds not filled");
            break;
        }
    }
    rig.Check(state);
}
BENCHMARK(BM_RouteWinds1600)->Unit(benchmark::kMillisecond);

// The same grid as the planner window has it looked up: on the engine's job thread, the points
// handed back by a queued call. Budget: 250 ms in Release; the window never waits on it, this is
// how long the grid takes to appear.
void BM_WindGrid1600OnJobThread(benchmark::State& state)
{
    WindGridRig rig;
    for (auto _ : state) {
        QList<QWaypoint> grid;
        QEventLoop loop;
        QObject::connect(&rig.worker, &FlightplanWorker::sigRouteWinds, &loop,
                         [&grid](const QList<QWaypoint>& points, bool looked) {
                             if (looked) {
                                 grid = points;
                             }
                         });
        QObject::connect(&rig.worker, &FlightplanWorker::sigJobEnded, &loop, &QEventLoop::quit);
        if (!rig.worker.StartRouteWinds(rig.start)) {
            state.SkipWithError("grid not started");
            break;
        }
        loop.exec();
        if (grid.size() != rig.start.size() || grid.last().windSpeed <= 0) {
            state.SkipWithError("winds not filled");
            break;
        }
    }
    rig.Check(state);
}
BENCHMARK(BM_WindGrid1600OnJobThread)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return navdatasets::RunBenchmarks(argc, argv);
}

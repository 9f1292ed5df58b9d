#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "aviation/clock.h"
#include "aviation/grib.h"
#include "aviation/metar.h"
#include "aviation/position.h"
#include "aviation/station.h"
#include "aviation/synop.h"
#include "aviation/weathermanager.h"
#include "noaabundle.h"

// The NOAA-sized bundle in the stores. Loading runs the header decodes only; the purge decodes
// every SYNOP; queries scan the stores.
namespace {

using aviation::Position;
using noaabundle::Clock;
using noaabundle::kMetars;
using noaabundle::kSynops;
using noaabundle::TheBundle;
using Bundle = noaabundle::Bundle;
using aviation::weather::Station;
using aviation::weather::WeatherManager;

void Prepare(WeatherManager& manager)
{
    const Bundle& b = TheBundle();
    for (const Station& airport : b.airports) {
        manager.AddAirport(airport);
    }
    manager.DecodeWeatherStations(b.stations);
}

std::vector<Position> QueryPositions()
{
    std::mt19937 random(7);
    std::uniform_real_distribution<double> latitude(-60.0, 75.0);
    std::uniform_real_distribution<double> longitude(-180.0, 180.0);
    std::vector<Position> positions;
    for (int i = 0; i < 1024; ++i) {
        positions.emplace_back(latitude(random), longitude(random));
    }
    return positions;
}

// Per line: items are the report lines of the section.
void BM_LoadMetarSection(benchmark::State& state)
{
    Clock clock;
    WeatherManager manager;
    Prepare(manager);
    for (auto _ : state) {
        manager.Initialize(TheBundle().metars, WeatherManager::SectionKind::Metar, true);
    }
    state.SetItemsProcessed(state.iterations() * kMetars);
    state.counters["stored"] = manager.GetMetarCount();
}
BENCHMARK(BM_LoadMetarSection)->Unit(benchmark::kMillisecond);

void BM_LoadSynopSection(benchmark::State& state)
{
    Clock clock;
    WeatherManager manager;
    Prepare(manager);
    for (auto _ : state) {
        manager.Initialize(TheBundle().synops, WeatherManager::SectionKind::Synop, false);
    }
    state.SetItemsProcessed(state.iterations() * kSynops);
    state.counters["stored"] = manager.GetSynopCount();
}
BENCHMARK(BM_LoadSynopSection)->Unit(benchmark::kMillisecond);

void BM_LoadUpperAirSection(benchmark::State& state)
{
    Clock clock;
    WeatherManager manager;
    for (auto _ : state) {
        manager.Initialize(TheBundle().gribs, WeatherManager::SectionKind::Grib, false);
    }
    state.SetItemsProcessed(state.iterations() * manager.GetGribCount());
    state.counters["stored"] = manager.GetGribCount();
}
BENCHMARK(BM_LoadUpperAirSection)->Unit(benchmark::kMillisecond);

// A bundle's METAR section of n reports at as many airports (the NOAA bundle's report bodies), for
// the load's growth with its size.
struct SizedBundle
{
    std::vector<Station> airports;
    std::wstring metars;
};

const SizedBundle& BundleOf(int n)
{
    static std::vector<std::pair<int, SizedBundle>> made;
    for (const auto& entry : made) {
        if (entry.first == n) {
            return entry.second;
        }
    }
    SizedBundle b;
    std::mt19937 random(42);
    noaabundle::AddMetars(n, random, b.airports, b.metars);
    made.emplace_back(n, std::move(b));
    return made.back().second;
}

// Per METAR: loading a section of 5,000, 20,000 and 80,000 reports into a new store each time, as
// the program loads a download (a staged store given the places, traded in whole); the time per
// report should not grow with the size. Making the store and dropping it are not counted. One load
// before the timed ones: the first use of memory the process has never touched is the system's
// cost, paid once (on a virtual machine it can take longer than the whole load).
void BM_LoadMetarSectionOfSize(benchmark::State& state)
{
    Clock clock;
    const SizedBundle& b = BundleOf(static_cast<int>(state.range(0)));
    WeatherManager places;
    for (const Station& airport : b.airports) {
        places.AddAirport(airport);
    }
    const auto staged = [&places]() {
        auto store = std::make_unique<WeatherManager>();
        store->CopyPlacesFrom(places);
        return store;
    };
    staged()->Initialize(b.metars, WeatherManager::SectionKind::Metar, true);
    int stored = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto store = staged();
        state.ResumeTiming();
        store->Initialize(b.metars, WeatherManager::SectionKind::Metar, true);
        state.PauseTiming();
        stored = store->GetMetarCount();
        store.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["stored"] = stored;
}
BENCHMARK(BM_LoadMetarSectionOfSize)->Arg(5000)->Arg(20000)->Arg(80000)->Unit(benchmark::kMillisecond);

// Per SYNOP: the purge decodes every stored report in full.
void BM_PurgeSynops(benchmark::State& state)
{
    Clock clock;
    WeatherManager manager;
    Prepare(manager);
    int kept = 0;
    for (auto _ : state) {
        state.PauseTiming();
        manager.Initialize(TheBundle().synops, WeatherManager::SectionKind::Synop, false);
        state.ResumeTiming();
        benchmark::DoNotOptimize(manager.PurgeOutdated(25200));
        kept = manager.GetSynopCount();
    }
    state.SetItemsProcessed(state.iterations() * kSynops);
    state.counters["kept"] = kept;
}
BENCHMARK(BM_PurgeSynops)->Unit(benchmark::kMillisecond);

// Per query: the nearest report to a random position, decoded on the copy.
template <class Report, class Query>
void RunQueries(benchmark::State& state, WeatherManager::SectionKind kind, const std::wstring& section, Query query)
{
    Clock clock;
    WeatherManager manager;
    Prepare(manager);
    manager.Initialize(section, kind, false);
    const std::vector<Position> positions = QueryPositions();
    std::size_t i = 0;
    int found = 0;
    for (auto _ : state) {
        Report out;
        found += query(manager, positions[i++ % positions.size()], out) ? 1 : 0;
        benchmark::DoNotOptimize(out);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["found"] = benchmark::Counter(found, benchmark::Counter::kAvgIterations);
}

void BM_NearestMetar(benchmark::State& state)
{
    RunQueries<aviation::weather::Metar>(
        state, WeatherManager::SectionKind::Metar, TheBundle().metars,
        [](WeatherManager& m, const Position& p, aviation::weather::Metar& out) { return m.GetNearestMetar(p, out); });
}
BENCHMARK(BM_NearestMetar)->Unit(benchmark::kMicrosecond);

void BM_NearestSynop(benchmark::State& state)
{
    RunQueries<aviation::weather::Synop>(
        state, WeatherManager::SectionKind::Synop, TheBundle().synops,
        [](WeatherManager& m, const Position& p, aviation::weather::Synop& out) { return m.GetNearestSynop(p, out); });
}
BENCHMARK(BM_NearestSynop)->Unit(benchmark::kMicrosecond);

void BM_NearestUpperAir(benchmark::State& state)
{
    RunQueries<aviation::weather::Grib>(
        state, WeatherManager::SectionKind::Grib, TheBundle().gribs,
        [](WeatherManager& m, const Position& p, aviation::weather::Grib& out) { return m.GetGrib(p, out) == 0; });
}
BENCHMARK(BM_NearestUpperAir)->Unit(benchmark::kMicrosecond);

// The whole-list scan the band index replaces, for comparison.
void BM_NearestMetarLinearScan(benchmark::State& state)
{
    Clock clock;
    WeatherManager manager;
    Prepare(manager);
    manager.Initialize(TheBundle().metars, WeatherManager::SectionKind::Metar, false);
    const std::vector<Position> positions = QueryPositions();
    std::size_t i = 0;
    for (auto _ : state) {
        const Position& at = positions[i++ % positions.size()];
        double best = 3000.0;
        std::size_t nearest = manager.GetMetars().size();
        for (std::size_t k = 0; k < manager.GetMetars().size(); ++k) {
            const double d = manager.GetMetars()[k].GetDistance(at, 0);
            if (d < best) {
                best = d;
                nearest = k;
            }
        }
        benchmark::DoNotOptimize(nearest);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NearestMetarLinearScan)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();

/*
 * Times a nearest-report search: each iteration takes the minimum distance from one fixed aircraft
 * position to 8000 generated positions.
 */
#include <benchmark/benchmark.h>

#include "aviation/position.h"

// A nearest-report query runs the distance formula over every stored report.
static void BM_DistanceOverThousands(benchmark::State& state)
{
    const aviation::Position aircraft(50.03, 8.57);
    std::vector<aviation::Position> reports;
    for (int i = 0; i < 8000; ++i) {
        // Latitudes cycle over -80 to 79 and longitudes step by 7 over -179 to 178, so i = 1 gives
        // (-79, -172).
        reports.emplace_back(-80.0 + (i % 160), -179.0 + (i * 7 % 358));
    }
    for (auto _ : state) {
        double nearest = 1e9;
        for (const auto& report : reports) {
            nearest = std::min(nearest, aircraft.DistanceTo(report));
        }
        // Keeps the minimum live so the loop is not optimised away.
        benchmark::DoNotOptimize(nearest);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(reports.size()));
}
BENCHMARK(BM_DistanceOverThousands);

BENCHMARK_MAIN();

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>
#include <vector>

#include "aviation/metar.h"

// A worldwide bundle holds a few thousand METARs: loading runs the header decode of each,
// a nearest-weather query the full decode of one copy.
namespace {

const std::vector<std::wstring>& Lines()
{
    static const std::vector<std::wstring> lines = [] {
        std::vector<std::wstring> result;
        std::ifstream file(NIMBRAVA_BENCH_DATA_DIR "/metars.txt");
        std::string line;
        while (std::getline(file, line)) {
            if (!line.empty()) {
                result.emplace_back(line.begin(), line.end());
            }
        }
        return result;
    }();
    return lines;
}

void RunOverLines(benchmark::State& state, bool full)
{
    const auto& lines = Lines();
    if (lines.empty()) {
        state.SkipWithError("no bench data: run tools/gen_metar_bench.py");
        return;
    }
    for (auto _ : state) {
        for (const std::wstring& line : lines) {
            aviation::weather::Metar report(line);
            benchmark::DoNotOptimize(full ? report.Decode() : report.DecodeHeader());
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(lines.size()));
    state.counters["per_line"] = benchmark::Counter(static_cast<double>(state.iterations() * lines.size()),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_MetarHeaderDecode(benchmark::State& state)
{
    RunOverLines(state, false);
}

void BM_MetarFullDecode(benchmark::State& state)
{
    RunOverLines(state, true);
}

} // namespace

BENCHMARK(BM_MetarHeaderDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MetarFullDecode)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

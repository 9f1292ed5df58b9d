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

// Garbled lines of growing length, made for a matcher that backtracks: a run of letters inside a
// broken visibility group (a line a fuzzer found: 20 letters once cost minutes), and runs of
// letters, digits and slashes cut into short groups. The time must grow with the length and no
// faster (the complexity fit below prints N): about 1 ms per 1,000 characters in Release.
std::wstring GarbledLine(int kind, std::size_t length)
{
    std::wstring line = L"XAGJ 122350Z 0500";
    switch (kind) {
    case 0:
        // One long group: 0500NNNN...NNNN4KD.
        line += std::wstring(length > 25 ? length - 25 : 1, L'N') + L"4KD 1H Y";
        return line;
    case 1:
        // Many short groups no rule reads.
        while (line.size() < length) {
            line += L" NNNN4KD";
        }
        break;
    default:
        // Groups that look like runway ranges and clouds to the letter, and then do not fit.
        while (line.size() < length) {
            line += L" R27////NNNN/// BKN///NNNN 0500NESWNDVNE";
        }
        break;
    }
    return line.substr(0, length);
}

void BM_MetarGarbledLine(benchmark::State& state)
{
    const std::wstring line = GarbledLine(static_cast<int>(state.range(0)), static_cast<std::size_t>(state.range(1)));
    for (auto _ : state) {
        aviation::weather::Metar report(line);
        benchmark::DoNotOptimize(report.Decode());
    }
    state.SetComplexityN(state.range(1));
}

} // namespace

BENCHMARK(BM_MetarHeaderDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MetarFullDecode)->Unit(benchmark::kMillisecond);
// Each kind by itself: the fit is over the lengths of one kind.
BENCHMARK(BM_MetarGarbledLine)
    ->ArgsProduct({{0}, {32, 64, 128, 256, 512, 1000}})
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MetarGarbledLine)
    ->ArgsProduct({{1}, {32, 64, 128, 256, 512, 1000}})
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MetarGarbledLine)
    ->ArgsProduct({{2}, {32, 64, 128, 256, 512, 1000}})
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();

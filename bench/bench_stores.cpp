#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "aviation/clock.h"
#include "aviation/grib.h"
#include "aviation/metar.h"
#include "aviation/position.h"
#include "aviation/station.h"
#include "aviation/synop.h"
#include "aviation/weathermanager.h"

// A NOAA-sized bundle: about 5,000 METARs and 10,000 SYNOPs, plus a 5-degree upper-air grid.
// Loading runs the header decodes only; the purge decodes every SYNOP; queries scan the stores.
namespace {

using aviation::Position;
using aviation::weather::Station;
using aviation::weather::WeatherManager;

constexpr int kMetars = 5000;
constexpr int kSynops = 10000;
// 13 December 2026 14:00 UTC: the SYNOPs of 12:00 are two hours old.
constexpr std::int64_t kNow = 1797170400;

std::wstring Code(int i)
{
    std::wstring code(4, L'A');
    for (int k = 3; k >= 0; --k) {
        code[k] = static_cast<wchar_t>(L'A' + i % 26);
        i /= 26;
    }
    return code;
}

std::wstring Dm(double value, int width, wchar_t positive, wchar_t negative)
{
    const int minutes = static_cast<int>(std::abs(value) * 60.0 + 0.5);
    wchar_t text[16];
    std::swprintf(text, 16, L"%0*d%02d%lc", width, minutes / 60, minutes % 60, value >= 0 ? positive : negative);
    return text;
}

struct Bundle
{
    std::vector<Station> airports;
    std::wstring stations;
    std::wstring metars;
    std::wstring synops;
    std::wstring gribs;
};

const Bundle& TheBundle()
{
    static const Bundle bundle = [] {
        Bundle b;
        std::mt19937 random(42);
        std::uniform_real_distribution<double> latitude(-55.0, 70.0);
        std::uniform_real_distribution<double> longitude(-180.0, 180.0);
        const wchar_t* bodies[] = {L"24012KT 9999 FEW030 BKN045 08/04 Q1012 NOSIG",
                                   L"31012KT 10SM FEW250 M02/M13 A3012 RMK AO2 SLP199",
                                   L"24005MPS 6000 -SN OVC010 M03/M05 Q1018 NOSIG", L"VRB02KT CAVOK 23/12 Q1016"};
        for (int i = 0; i < kMetars; ++i) {
            const std::wstring code = Code(i);
            b.airports.emplace_back(code, L"Airport", L"Country", 100, Position(latitude(random), longitude(random)));
            b.metars += L"2026/12/13 11:50\n" + code + L" 131150Z " + bodies[i % 4] + L"\n";
        }
        for (int i = 0; i < kSynops; ++i) {
            const double lat = latitude(random);
            const double lon = longitude(random);
            wchar_t line[96];
            std::swprintf(line, 96, L"%05d0        STATION %-11d XX %ls %ls 0100\n", 10000 + i, i,
                          Dm(lat, 2, L'N', L'S').c_str(), Dm(lon, 3, L'E', L'W').c_str());
            b.stations += line;
            std::swprintf(line, 96, L"AAXX 13121 %05d 41560 82412 10080 20040 39987 40123 58012\n", 10000 + i);
            b.synops += std::wstring(line) + L"60001 70211 84570 333 84630 555 00082 10345 =\n";
        }
        b.gribs = L"# upper air TIME:1797163200\n";
        for (int lat = -85; lat <= 85; lat += 5) {
            for (int lon = -175; lon <= 180; lon += 5) {
                const int quadrant = lat >= 0 ? (lon >= 0 ? 1 : 7) : (lon >= 0 ? 3 : 5);
                wchar_t head[64];
                std::swprintf(head, 64, L"GRIB 13120 12000 99%03d %d%04d ", std::abs(lat) * 10, quadrant,
                              std::abs(lon) * 10);
                b.gribs += std::wstring(head) +
                           L"99012 08224 24012 0000111 07420 24012 9200762 03237 24018 8501457 01355 24524 "
                           L"7003012 11557 24530 6004206 19159 25036 5005574 28160 25542 4007185 38562 25548 "
                           L"3009164 51564 26054 2510363 55763 26560 2011784 55765 27066 1513608 56167 27572 "
                           L"1016180 57169 28078 L3000 M5000 H2000\n";
            }
        }
        return b;
    }();
    return bundle;
}

struct Clock
{
    Clock()
    {
        aviation::SetUtcClock([] { return kNow; });
    }
    ~Clock() { aviation::SetUtcClock({}); }
};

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
        manager.Initialize(TheBundle().metars, WeatherManager::SectionMetar, true);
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
        manager.Initialize(TheBundle().synops, WeatherManager::SectionSynop, false);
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
        manager.Initialize(TheBundle().gribs, WeatherManager::SectionGrib, false);
    }
    state.SetItemsProcessed(state.iterations() * manager.GetGribCount());
    state.counters["stored"] = manager.GetGribCount();
}
BENCHMARK(BM_LoadUpperAirSection)->Unit(benchmark::kMillisecond);

// Per SYNOP: the purge decodes every stored report in full.
void BM_PurgeSynops(benchmark::State& state)
{
    Clock clock;
    WeatherManager manager;
    Prepare(manager);
    int kept = 0;
    for (auto _ : state) {
        state.PauseTiming();
        manager.Initialize(TheBundle().synops, WeatherManager::SectionSynop, false);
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
void RunQueries(benchmark::State& state, int kind, const std::wstring& section, Query query)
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
        state, WeatherManager::SectionMetar, TheBundle().metars,
        [](WeatherManager& m, const Position& p, aviation::weather::Metar& out) { return m.GetNearestMetar(p, out); });
}
BENCHMARK(BM_NearestMetar)->Unit(benchmark::kMicrosecond);

void BM_NearestSynop(benchmark::State& state)
{
    RunQueries<aviation::weather::Synop>(
        state, WeatherManager::SectionSynop, TheBundle().synops,
        [](WeatherManager& m, const Position& p, aviation::weather::Synop& out) { return m.GetNearestSynop(p, out); });
}
BENCHMARK(BM_NearestSynop)->Unit(benchmark::kMicrosecond);

void BM_NearestUpperAir(benchmark::State& state)
{
    RunQueries<aviation::weather::Grib>(
        state, WeatherManager::SectionGrib, TheBundle().gribs,
        [](WeatherManager& m, const Position& p, aviation::weather::Grib& out) { return m.GetGrib(p, out) == 0; });
}
BENCHMARK(BM_NearestUpperAir)->Unit(benchmark::kMicrosecond);

// The whole-list scan the band index replaces, for comparison.
void BM_NearestMetarLinearScan(benchmark::State& state)
{
    Clock clock;
    WeatherManager manager;
    Prepare(manager);
    manager.Initialize(TheBundle().metars, WeatherManager::SectionMetar, false);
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

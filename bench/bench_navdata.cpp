/*
 * The benchmarks share one lazily built Loaded, reached through Data(). It loads the Carenado
 * airports and the PMDG airports, navaids and fixes, collects the Carenado airport idents and
 * rebuilds a database into its own temporary folder. The file-load benchmarks build a fresh source
 * on every iteration. The memory, file and database lookups walk the shared idents in a shuffled
 * order through Ident(). The database benchmarks skip unless the rebuild succeeded, and they point
 * each NavdataDB at the shared folder.
 */
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <memory>
#include <random>

#include "navdata/dbmanager.h"
#include "navdata/navdatacarenado.h"
#include "navdata/navdatadb.h"
#include "navdata/navdatapmdg.h"
#include "navdata/navdbrebuild.h"
#include "navdatasets.h"

// An add-on-sized data set (15,000 airports with runways, 10,000 navaids, 100,000 fixes) that
// tools/gen_navdata_bench.py writes into the build folder: loading each source, rebuilding the
// database from it (plain and as the settings dialog does), and single lookups in memory, in the
// files and in the database.
namespace {

using navdatasets::Folder;
using navdatasets::Rebuild;

// Sources loaded once for the rebuild and the lookups.
struct Loaded
{
    NavdataCarenado carenado;
    NavdataPMDG pmdg;
    QTemporaryDir workFolder;
    // True only when airports were found and the rebuild succeeded; BM_DbLoad and BM_DbLookup skip
    // otherwise.
    bool databaseReady = false;
    // The Carenado airports' idents, used by the PMDG memory lookup, the Carenado file lookup and
    // the database lookups alike.
    QStringList idents;

    // Each source gets its path before its loads. The database file lives in workFolder, a member,
    // so it outlives this constructor for the later NavdataDB readers.
    Loaded()
    {
        carenado.SetPath(Folder("carenado"));
        carenado.LoadAirports(QString());
        pmdg.SetPath(Folder("pmdg"));
        pmdg.LoadAirports(QString());
        pmdg.LoadNavaids(QString());
        pmdg.LoadWaypoints(QString());
        for (const QAirport& airport : carenado.Airports()) {
            idents << airport.ident;
        }
        DbManager db(workFolder.filePath(QStringLiteral("airac.dat")));
        // The rebuild is not attempted when no airports were loaded, thanks to the short-circuit.
        databaseReady = !idents.isEmpty() && Rebuild(db, carenado, pmdg);
    }
};

Loaded& Data()
{
    // Built on the first call and kept for the whole run, so the loading and rebuild are paid
    // once, before the timed loop of the first benchmark that asks.
    static Loaded loaded;
    return loaded;
}

// Identifiers in a fixed random order, so lookups hit all over the lists.
QString Ident(std::size_t i)
{
    // Built once on the first call. Callers check that idents is not empty first, since
    // order.size() is the divisor below.
    static const std::vector<int> order = [] {
        std::vector<int> o(static_cast<std::size_t>(Data().idents.size()));
        for (std::size_t k = 0; k < o.size(); ++k) {
            o[k] = static_cast<int>(k);
        }
        // The fixed seed gives every run the same lookup sequence.
        std::shuffle(o.begin(), o.end(), std::mt19937(7));
        return o;
    }();
    // The index wraps around: with 15,000 idents, i = 15,003 takes order[3].
    return Data().idents.at(order[i % order.size()]);
}

void BM_PmdgLoadAirports(benchmark::State& state)
{
    for (auto _ : state) {
        // A fresh source each pass, so every iteration parses the files from scratch.
        NavdataPMDG navdata;
        navdata.SetPath(Folder("pmdg"));
        if (!navdata.LoadAirports(QString())) {
            state.SkipWithError("no PMDG data");
        }
        benchmark::DoNotOptimize(navdata.Airports().size());
    }
}
BENCHMARK(BM_PmdgLoadAirports)->Unit(benchmark::kMillisecond);

void BM_PmdgLoadNavaidsAndFixes(benchmark::State& state)
{
    for (auto _ : state) {
        NavdataPMDG navdata;
        navdata.SetPath(Folder("pmdg"));
        // Fixes are not loaded when the navaids fail, because of the short-circuit.
        if (!navdata.LoadNavaids(QString()) || !navdata.LoadWaypoints(QString())) {
            state.SkipWithError("no PMDG data");
        }
        benchmark::DoNotOptimize(navdata.Waypoints().size());
    }
}
BENCHMARK(BM_PmdgLoadNavaidsAndFixes)->Unit(benchmark::kMillisecond);

void BM_CarenadoLoadAirports(benchmark::State& state)
{
    for (auto _ : state) {
        NavdataCarenado navdata;
        navdata.SetPath(Folder("carenado"));
        if (!navdata.LoadAirports(QString())) {
            state.SkipWithError("no Carenado data");
        }
        benchmark::DoNotOptimize(navdata.Airports().size());
    }
}
BENCHMARK(BM_CarenadoLoadAirports)->Unit(benchmark::kMillisecond);

void BM_MemoryFindAirport(benchmark::State& state)
{
    NavdataPMDG& navdata = Data().pmdg;
    if (Data().idents.isEmpty()) {
        state.SkipWithError("no airports generated");
        return;
    }
    std::size_t i = 0;
    for (auto _ : state) {
        QAirport airport;
        benchmark::DoNotOptimize(navdata.FindAirport(Ident(i++), airport));
    }
}
BENCHMARK(BM_MemoryFindAirport)->Unit(benchmark::kMicrosecond);

void BM_CarenadoFindAirportInFile(benchmark::State& state)
{
    // Only the path is set and nothing is loaded, so each FindAirport works from the files.
    NavdataCarenado navdata;
    navdata.SetPath(Folder("carenado"));
    if (Data().idents.isEmpty()) {
        state.SkipWithError("no airports generated");
        return;
    }
    std::size_t i = 0;
    for (auto _ : state) {
        QAirport airport;
        benchmark::DoNotOptimize(navdata.FindAirport(Ident(i++), airport));
    }
}
BENCHMARK(BM_CarenadoFindAirportInFile)->Unit(benchmark::kMillisecond);

void BM_DbRebuild(benchmark::State& state)
{
    Loaded& data = Data();
    for (auto _ : state) {
        // A new folder each pass, so every rebuild starts without an existing file; the folder is
        // removed at the end of the pass, inside the timing.
        QTemporaryDir folder;
        DbManager db(folder.filePath(QStringLiteral("airac.dat")));
        if (!Rebuild(db, data.carenado, data.pmdg)) {
            state.SkipWithError(qPrintable(db.LastError()));
        }
    }
}
BENCHMARK(BM_DbRebuild)->Unit(benchmark::kMillisecond)->Iterations(3);

// The settings dialog's rebuild of the same data: the tables checked first, and every 100 records
// the label, the cancel test and the events the progress window needs. Within 1.25 times
// BM_DbRebuild of the same run.
void BM_DbRebuildWithProgress(benchmark::State& state)
{
    Loaded& data = Data();
    for (auto _ : state) {
        QTemporaryDir folder;
        DbManager db(folder.filePath(QStringLiteral("airac.dat")));
        NavDbRebuild rebuild(db);
        qint64 shown = 0;
        QString label;
        NavDbRebuild::Hooks hooks;
        hooks.range = [&shown](qint64 total) { shown = total; };
        // Never cancels, so Fill runs to the end as an uncancelled dialog would.
        hooks.canceled = [] { return false; };
        hooks.step = [&shown, &label](qint64 value, qint64, const QString& text) {
            shown = value;
            label = text;
            // Handles pending events on each step, as the progress window needs.
            QCoreApplication::processEvents();
        };
        rebuild.SetHooks(hooks);
        // Connect must succeed before Fill is tried; a failure of either skips with the database's
        // last error.
        if (!rebuild.Connect() ||
            rebuild.Fill({data.carenado.Airports(), data.pmdg.Navaids(), data.pmdg.Waypoints(), QString()}) !=
                NavDbRebuild::Result::Finished) {
            state.SkipWithError(qPrintable(db.LastError()));
        }
        benchmark::DoNotOptimize(shown);
    }
}
BENCHMARK(BM_DbRebuildWithProgress)->Unit(benchmark::kMillisecond)->Iterations(3);

// Airports alone, or fixes with the navaids that come with them.
void BM_DbLoad(benchmark::State& state, bool (NavdataBase::*load)(QString))
{
    if (!Data().databaseReady) {
        state.SkipWithError("database not built");
        return;
    }
    for (auto _ : state) {
        NavdataDB navdata;
        // Every pass reads the one database built by Loaded; the member pointer picks LoadAirports
        // or LoadWaypoints through NavdataBase.
        navdata.SetWorkFolder(Data().workFolder.path());
        benchmark::DoNotOptimize((navdata.*load)(QString()));
    }
}
BENCHMARK_CAPTURE(BM_DbLoad, Airports, &NavdataBase::LoadAirports)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DbLoad, WaypointsAndNavaids, &NavdataBase::LoadWaypoints)->Unit(benchmark::kMillisecond);

// One airport with its runways, or the runways alone, per call.
void BM_DbLookup(benchmark::State& state, bool (NavdataBase::*find)(const QString&, QAirport&))
{
    NavdataDB navdata;
    navdata.SetWorkFolder(Data().workFolder.path());
    // The airports are loaded once outside the loop, so only the single lookups are timed.
    if (!Data().databaseReady || !navdata.LoadAirports(QString())) {
        state.SkipWithError("database not built");
        return;
    }
    std::size_t i = 0;
    for (auto _ : state) {
        QAirport airport;
        (navdata.*find)(Ident(i++), airport);
        // A lookup that leaves no runways ends the run at once instead of timing failures.
        if (airport.runways.isEmpty()) {
            state.SkipWithError("runways missing");
            break;
        }
    }
}
BENCHMARK_CAPTURE(BM_DbLookup, FindAirport, &NavdataBase::FindAirport)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_DbLookup, FindRunways, &NavdataBase::FindRunways)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return navdatasets::RunBenchmarks(argc, argv);
}

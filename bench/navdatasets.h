#pragma once

// The add-on-sized navigation data set that tools/gen_navdata_bench.py writes into the build
// folder (15,000 airports with runways, 10,000 navaids, 100,000 fixes), and the database rebuilt
// from it, for the benchmarks that read navigation data.

#include <QCoreApplication>
#include <QString>
#include <QtGlobal>

#include <cstdio>

#include <benchmark/benchmark.h>

#include "navdata/dbmanager.h"
#include "navdata/navdatabase.h"
#include "navdata/navdbrebuild.h"

namespace navdatasets {

inline QString Folder(const char* source)
{
    return QStringLiteral(NIMBRAVA_NAVDATA_BENCH_DIR) + QLatin1Char('/') + QLatin1String(source) + QLatin1Char('/');
}

// The readers trace every point to the debug output; that is not what is measured.
inline void QuietDebug(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type != QtDebugMsg) {
        std::fprintf(stderr, "%s\n", qPrintable(text));
    }
}

// The database from the airports (with runways) of one source and the points of another, as the
// settings dialog rebuilds it but without progress or Cancel.
inline bool Rebuild(DbManager& db, NavdataBase& airports, NavdataBase& points)
{
    NavDbRebuild rebuild(db);
    return db.Open() && db.CreateTables() &&
           rebuild.Fill({airports.Airports(), points.Navaids(), points.Waypoints(), airports.Path()}) ==
               NavDbRebuild::Result::Finished;
}

// The benchmarks' main: a Qt application for the readers, their trace kept out of the output.
template <typename Application = QCoreApplication> int RunBenchmarks(int argc, char** argv)
{
    Application app(argc, argv);
    qInstallMessageHandler(QuietDebug);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace navdatasets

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

// One table of a rebuild: emptied, then filled inside one transaction.
template <typename List, typename Item>
bool Fill(DbManager& db, bool (DbManager::*clear)(), const List& list, bool (DbManager::*add)(const Item&))
{
    if (!(db.*clear)()) {
        return false;
    }
    db.Transaction();
    for (const Item& item : list) {
        if (!(db.*add)(item)) {
            return false;
        }
    }
    return db.Commit();
}

// The database from the airports (with runways) of one source and the points of another.
inline bool Rebuild(DbManager& db, NavdataBase& airports, NavdataBase& points)
{
    return db.Open() && db.CreateTables() && db.DeleteRunways() &&
           Fill(db, &DbManager::DeleteAirports, airports.Airports(), &DbManager::AddAirport) &&
           Fill(db, &DbManager::DeleteNavaids, points.Navaids(), &DbManager::AddNavaid) &&
           Fill(db, &DbManager::DeleteWaypoints, points.Waypoints(), &DbManager::AddWaypoint);
}

// The benchmarks' main: a Qt application for the readers, their trace kept out of the output.
inline int RunBenchmarks(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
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

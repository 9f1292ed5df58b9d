#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include "aviation/gribmanager.h"

// The GRIB2 converter's CSV of a file from the user's own upper-air address, made into upper-air
// reports in the server's line layout, one per grid point, so that the stores, and every lookup
// on them, take them as they take the server's. A CSV line is
//   "<reference time>","<valid time>","<variable>","<level>",<longitude>,<latitude>,<value>
// A pressure level is kept where the file gives its wind (UGRD and VGRD) and temperature (TMP);
// height (HGT) and humidity (RH) are taken when there. Every level of the file that is not kept
// (one the layout has no code for, one without wind or temperature) is named in the notes. The
// surface takes the file's sea-level pressure (PRMSL), 10 m wind and 2 m temperature and humidity,
// each where the file gives it, and is written as not given ("99///", "/////", "TTT//") where not:
// no level, standard pressure or made-up dew point stands in for the file's. Grid
// points are placed to a tenth of a degree, as the report layout writes them; only the first valid
// time of the file is read.
class UpperAirCsv
{
public:
    struct Result
    {
        // A header line with the valid time and the grid's area and step, then one report a grid
        // point; empty without any.
        QString reports;
        int points = 0;
        // hPa, from the ground up.
        QList<int> levels;
        // The grid the reports cover; a step is 0 with a single row or column.
        aviation::weather::GribManager::GridArea area;
        // UTC; invalid when the file gave none.
        QDateTime reference;
        QDateTime valid;
        // What stood in for values the file lacks and what was left out, in plain words.
        QStringList notes;

        // "<n> grid points, levels 1000, 850 hPa, area 50.0N..51.0N 8.0E..9.0E, valid 2026-12-13
        // 18:00 UTC (run of 2026-12-13 12:00 UTC)".
        QString Summary() const;
    };

    static Result Read(const QByteArray& csv);

    // The wind a U (towards east) and V (towards north) component in m/s make: the direction it
    // blows from, whole degrees 1..360 (0 when calm), and its speed in whole knots.
    static void WindFromComponents(double u, double v, int& directionDeg, int& speedKt);
};

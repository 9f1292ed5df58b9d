#pragma once

#include <QString>

#include <vector>

namespace testsupport {

// One GRIB2 record made with ecCodes from its GRIB2 sample, on a 2 x 2 grid (51N..50N, 8E..9E),
// values row by row from the north-west point: (8E 51N), (9E 51N), (8E 50N), (9E 50N).
struct GribField
{
    long category;
    long number;
    // Code table 4.5 (100 isobaric in Pa, 101 mean sea level, 103 above ground, 1 surface).
    long surface;
    // -1: the surface has no value.
    long scaledValue;
    long scaleFactor;
    std::vector<double> values;
    long centre = 7;
    bool withBitmap = false;
};

// Writes the records one after another; reference time 2026-12-13 06:00 UTC, analysis, unless
// the date, time (hhmm) and forecast hours are given. False when ecCodes or the file failed.
bool WriteGrib2(const QString& path, const std::vector<GribField>& fields, long date = 20261213, long time = 600,
                long forecastHours = 0);

} // namespace testsupport

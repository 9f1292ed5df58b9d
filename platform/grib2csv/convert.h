#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

// The converter's work, apart from its command line: the GRIB2 records of a file's bytes whose
// inventory line matches a pattern, written as CSV lines (see main.cpp for the layout).
namespace grib2csv {

enum Exit { Written = 0, Usage = 1, InputUnreadable = 2, BadPattern = 3, OutputFailed = 4, NotGrib = 5 };

// What one conversion may cost. A damaged file may claim a grid of billions of points or a record
// longer than the file; real upper-air files for a flight hold far less than these.
struct Limits
{
    // Grid points of one record, and of all records written together.
    std::size_t pointsPerRecord = 16u * 1024 * 1024;
    std::size_t pointsInAll = 64u * 1024 * 1024;
    // Records looked at (written or not).
    int records = 100000;
    // Seconds the whole conversion may take; 0 for no limit.
    double seconds = 80;
};

// Records found in the bytes, and those written.
struct Counts
{
    int records = 0;
    int written = 0;
};

// Converts the bytes of a GRIB file; pattern may be null (every record). Inventory lines go to
// inventory when it is not null, the reason of a failure to message. One of Exit.
int Convert(const unsigned char* data, std::size_t size, const char* pattern, std::FILE* out, std::FILE* inventory,
            std::string& message, Counts& counts, const Limits& limits = Limits());

} // namespace grib2csv

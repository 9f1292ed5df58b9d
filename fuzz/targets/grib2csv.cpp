// A GRIB file from the user's own upper-air address through the converter's own entry: every
// record found, checked and, where its grid holds, written as CSV.
#include <cstdio>
#include <string>

#include "fuzz/support/fuzzsupport.h"
#include "platform/grib2csv/convert.h"

namespace {

std::FILE* Sink()
{
    static std::FILE* sink = std::fopen("/dev/null", "w");
    return sink;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string message;
    grib2csv::Counts counts;
    // The program's own limits, but for the time: a fuzz input that runs long is a finding.
    grib2csv::Limits limits;
    limits.seconds = 0;
    grib2csv::Convert(data, size, "(HGT|TMP|UGRD|VGRD|RH):", Sink(), nullptr, message, counts, limits);
    grib2csv::Convert(data, size, nullptr, Sink(), nullptr, message, counts, limits);
    return 0;
}

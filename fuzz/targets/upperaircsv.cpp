// The GRIB2 converter's CSV of a file from the user's own upper-air address: read into upper-air
// reports, summed up for the log, loaded into the stores and the nearest report to each grid corner
// decoded and looked up by altitude.
#include "core/upperaircsv.h"
#include "aviation/grib.h"
#include "aviation/position.h"
#include "fuzz/support/fuzzsupport.h"
#include "weather/weatherwrapper.h"

namespace {

const int kAltitudes[] = {0, 5000, 18000, 34000};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::Quiet();
    fuzzsupport::EnsureApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const UpperAirCsv::Result result = UpperAirCsv::Read(fuzzsupport::Bytes(data, size));
    result.Summary();
    if (result.points == 0) {
        return 0;
    }
    WeatherWrapper weather;
    weather.Initialize(result.reports, WeatherWrapper::SectionKind::Grib);
    for (const aviation::Position& corner : {aviation::Position(result.area.south, result.area.west),
                                             aviation::Position(result.area.north, result.area.east)}) {
        aviation::weather::Grib nearest;
        if (weather.GetGrib(corner, nearest)) {
            for (int altitude : kAltitudes) {
                nearest.GetLayer(altitude);
            }
        }
    }
    return 0;
}

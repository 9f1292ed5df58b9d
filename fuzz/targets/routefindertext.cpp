// A route text pasted from the RouteFinder site, read into plan points.
#include "flightplanner/routefindertext.h"
#include "fuzz/support/fuzzsupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    routefindertext::ReadWaypoints(QString::fromUtf8(fuzzsupport::Bytes(data, size)));
    return 0;
}

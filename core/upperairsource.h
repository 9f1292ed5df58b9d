#pragma once

// What the weather worker calls for upper-air data at a place its stores do not cover; the
// controller implements it. It is the worker's own interface once the worker is in the tree.

#include "core/availableparts.h"

#if NIMBRAVA_HAS_WEATHER_WORKER
#include "weather/gribdownloader.h"
using UpperAirSource = GribDownloader;
#else
namespace aviation {
class Position;
}

class UpperAirSource
{
public:
    virtual ~UpperAirSource() = default;
    virtual int DownloadGrib(const aviation::Position& position, bool single) = 0;
};
#endif

#pragma once

// What the weather worker calls for upper-air data at a place its stores do not cover; the
// controller implements it.
#include "weather/gribdownloader.h"
using UpperAirSource = GribDownloader;

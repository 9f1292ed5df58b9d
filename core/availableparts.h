#pragma once

// Parts of the program the core uses that are built after it. Until one is in the tree the core
// builds without it and leaves its calls out; these switches go once every part is in.

#if __has_include("weather/weatherworker.h")
#define NIMBRAVA_HAS_WEATHER_WORKER 1
#else
#define NIMBRAVA_HAS_WEATHER_WORKER 0
#endif

#if __has_include("ui/mainwidgetweather.h") && __has_include("ui/dockwidgetdata.h")
#define NIMBRAVA_HAS_PANELS 1
#else
#define NIMBRAVA_HAS_PANELS 0
#endif

#if __has_include("navdata/navdatadb.h") && __has_include("navdata/navdatapmdg.h") &&                                  \
                                                          __has_include("navdata/navdatacarenado.h")
#define NIMBRAVA_HAS_NAVDATA_FILES 1
#else
#define NIMBRAVA_HAS_NAVDATA_FILES 0
#endif

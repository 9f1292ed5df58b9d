#pragma once

// Parts of the program the core uses that are built after it. Until one is in the tree the core
// builds without it and leaves its calls out; core/CMakeLists.txt sets the switches (so a part
// that arrives rebuilds the core), and they go once every part is in.

#ifndef NIMBRAVA_HAS_WEATHER_WORKER
#define NIMBRAVA_HAS_WEATHER_WORKER 0
#endif

#ifndef NIMBRAVA_HAS_PANELS
#define NIMBRAVA_HAS_PANELS 0
#endif

#ifndef NIMBRAVA_HAS_NAVDATA_FILES
#define NIMBRAVA_HAS_NAVDATA_FILES 0
#endif

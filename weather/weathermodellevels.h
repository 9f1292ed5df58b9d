#pragma once

namespace aviation::weather {
class GribLayer;
}

// The upper-air level at altitude (feet) on the straight line through two levels, also beyond them.
// Within 20 ft of a level that level itself; altitude 0 or more than 500 ft below the lower level
// gives the lower level. A zero altitude span gives the lower level. The direction turns the short
// way and comes out in [0, 360). False (out untouched) when a value comes out non-finite or a
// temperature does not fit its field.
bool InterpolateLevel(const aviation::weather::GribLayer& lower, const aviation::weather::GribLayer& upper,
                      int altitude, aviation::weather::GribLayer& out);

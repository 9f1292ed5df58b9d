#pragma once

namespace aviation::standardatmosphere {

// The one table of pressure-level heights the whole program uses: the GRIB2 converter writes
// them for a file without heights, the upper-air decoder takes them for a level whose height is
// missing, and the simulators' layers are put at them, so that a layer and the level it stands
// for meet at the same height.

// Height of a pressure level in the standard atmosphere, whole metres (troposphere up to 226.32 hPa,
// isothermal above).
int LevelMetres(int hpa);
// The same in feet as the upper-air decoder reads a level's metres (cut toward zero).
int LevelFeet(int hpa);
// Temperature of the standard atmosphere at a height in metres, degrees C.
double TemperatureAt(double metres);

// The pressure levels of X-Plane 12's nine upper wind layers, from the ground up.
constexpr int kXPlane12Levels[] = {900, 800, 700, 600, 500, 400, 300, 250, 200};

} // namespace aviation::standardatmosphere

#pragma once

#include <string>

// Names of GRIB2 records as the converter's inventory and CSV show them: short variable names
// ("TMP", "UGRD"), levels ("500 mb", "2 m above ground", "surface") and forecast times ("anl").
namespace grib2csv {

// From the product's discipline, parameter category and number; centre 7 adds its local numbers.
std::string VariableName(long discipline, long category, long number, long centre);

// A fixed surface of code table 4.5; hasValue is false when the value is missing.
std::string LevelName(long type, bool hasValue, double value);

// unit follows code table 4.4 (0 minute, 1 hour, 2 day).
std::string ForecastName(long unit, long time);

} // namespace grib2csv

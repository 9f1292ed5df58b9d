/*
 * Turns the numeric identifiers of a GRIB2 record into the text shown for it: the variable comes
 * from small lookup tables, and the level and forecast time come from switches over code values.
 * Each function falls back to a generic name built from its raw numbers, so any input gets a name
 * and none is rejected.
 */
#include "platform/grib2csv/gribnames.h"

#include <cstdio>

namespace grib2csv {

namespace {

// One table row: a parameter's category and number within discipline 0, mapped to its short name.
struct Parameter
{
    long category;
    long number;
    const char* name;
};

// Meteorological products (discipline 0) of the international parameter table.
const Parameter kMeteorological[] = {
    {0, 0, "TMP"},    {0, 1, "VTMP"},   {0, 2, "POT"},    {0, 4, "TMAX"},   {0, 5, "TMIN"},   {0, 6, "DPT"},
    {0, 7, "DEPR"},   {1, 0, "SPFH"},   {1, 1, "RH"},     {1, 3, "PWAT"},   {1, 7, "PRATE"},  {1, 8, "APCP"},
    {1, 11, "SNOD"},  {1, 22, "CLWMR"}, {1, 33, "CRAIN"}, {1, 34, "CFRZR"}, {1, 35, "CICEP"}, {1, 36, "CSNOW"},
    {1, 37, "CPRAT"}, {2, 0, "WDIR"},   {2, 1, "WIND"},   {2, 2, "UGRD"},   {2, 3, "VGRD"},   {2, 8, "VVEL"},
    {2, 10, "ABSV"},  {2, 22, "GUST"},  {3, 0, "PRES"},   {3, 1, "PRMSL"},  {3, 5, "HGT"},    {6, 1, "TCDC"},
    {6, 3, "LCDC"},   {6, 4, "MCDC"},   {6, 5, "HCDC"},   {6, 6, "CWAT"},   {7, 6, "CAPE"},   {7, 7, "CIN"},
    {19, 0, "VIS"},
};

// Local numbers (192 and up) of the US weather service's centre, where global models come from.
const Parameter kCentre7Local[] = {
    {1, 192, "CRAIN"}, {1, 193, "CFRZR"}, {1, 194, "CICEP"}, {1, 195, "CSNOW"}, {1, 196, "CPRAT"},
};

constexpr long kCentreWithLocalTable = 7;

// "%g" drops trailing zeros and keeps six significant digits, so 2.0 gives "2", 0.995 gives
// "0.995" and 1234567 gives "1.23457e+06".
std::string Number(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

} // namespace

// The general table is searched first, so a pair present in both tables gets the general name. The
// local table is consulted only for discipline 0 and centre 7. Anything unmatched becomes, for
// example, discipline 10, category 3, number 0 giving "var10_3_0".
std::string VariableName(long discipline, long category, long number, long centre)
{
    if (discipline == 0) {
        for (const Parameter& p : kMeteorological) {
            if (p.category == category && p.number == number)
                return p.name;
        }
        if (centre == kCentreWithLocalTable) {
            for (const Parameter& p : kCentre7Local) {
                if (p.category == category && p.number == number)
                    return p.name;
            }
        }
    }
    return "var" + std::to_string(discipline) + "_" + std::to_string(category) + "_" + std::to_string(number);
}

// Types with a fixed name ignore hasValue and value. The numeric types below are named only when a
// value is present; otherwise type 100 without a value gives "level 100", and type 105 with value
// 3 gives "level 105 value 3".
std::string LevelName(long type, bool hasValue, double value)
{
    switch (type) {
    case 1:
        return "surface";
    case 2:
        return "cloud base";
    case 3:
        return "cloud top";
    case 4:
        return "0C isotherm";
    case 6:
        return "max wind";
    case 7:
        return "tropopause";
    case 8:
        return "top of atmosphere";
    case 10:
        return "entire atmosphere";
    case 101:
        return "mean sea level";
    case 200:
        return "entire atmosphere (considered as a single layer)";
    case 211:
        return "boundary layer cloud layer";
    case 212:
        return "low cloud bottom level";
    case 213:
        return "low cloud top level";
    case 214:
        return "low cloud layer";
    case 222:
        return "middle cloud bottom level";
    case 223:
        return "middle cloud top level";
    case 224:
        return "middle cloud layer";
    case 232:
        return "high cloud bottom level";
    case 233:
        return "high cloud top level";
    case 234:
        return "high cloud layer";
    default:
        break;
    }
    if (hasValue) {
        switch (type) {
        // For example, 85000 Pa gives "850 mb" and 50000 gives "500 mb".
        case 100:
            // Pressure comes in Pa; levels are named in hPa.
            return Number(value / 100.0) + " mb";
        case 102:
            return Number(value) + " m above mean sea level";
        case 103:
            return Number(value) + " m above ground";
        case 104:
            return Number(value) + " sigma level";
        case 106:
            return Number(value) + " m below ground";
        default:
            break;
        }
    }
    return "level " + std::to_string(type) + (hasValue ? " value " + Number(value) : std::string());
}

// A zero time is "anl" whatever the unit. Otherwise unit 1 with time 6 gives "6 hour fcst", and an
// unlisted unit 13 with time 30 gives "30 unit 13 fcst".
std::string ForecastName(long unit, long time)
{
    if (time == 0)
        return "anl";
    switch (unit) {
    case 0:
        return std::to_string(time) + " min fcst";
    case 1:
        return std::to_string(time) + " hour fcst";
    case 2:
        return std::to_string(time) + " day fcst";
    default:
        return std::to_string(time) + " unit " + std::to_string(unit) + " fcst";
    }
}

} // namespace grib2csv

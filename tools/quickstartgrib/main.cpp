// Writes the quick start's upper-air file: GRIB2 records as a public forecast service's filter
// gives them for a region (height, temperature, humidity and wind at twelve pressure levels from
// 1000 to 100 hPa, 2 m temperature and humidity, 10 m wind, sea-level pressure) on a 0.5 degree grid from 51N 7E to
// 46.5N 13E, which holds Frankfurt (EDDF) and Munich (EDDM) with the route between them. The
// values are made, not observed: the standard atmosphere's heights, its temperatures a few
// degrees colder, sea-level pressure about 1014 hPa, a westerly wind that turns and grows with height to a jet of about
// 90 kt at 250 hPa, and humidity falling with height; reference time 2026-12-13 12:00 UTC, the quick start's METARs'
// time. Another region, grid step or reference time gives a file of the same making, as a user's regional file would be
// (the benchmarks take one of 0.25 degrees over Europe):
//
//   nimbrava-quickstartgrib <output file> [--area NORTH SOUTH WEST EAST STEP] [--time HHMM]
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <eccodes.h>

namespace {

// The grid and the reference time: the quick start's unless the command line says otherwise.
struct Area
{
    double north = 51.0;
    double south = 46.5;
    double west = 7.0;
    double east = 13.0;
    double step = 0.5;
    long time = 1200;
};
Area area;
constexpr double kPi = 3.14159265358979323846;
constexpr double kKnot = 0.514444;

const int kLevels[] = {1000, 925, 850, 700, 600, 500, 400, 300, 250, 200, 150, 100};

int Columns()
{
    return static_cast<int>(std::lround((area.east - area.west) / area.step)) + 1;
}

int Rows()
{
    return static_cast<int>(std::lround((area.north - area.south) / area.step)) + 1;
}

// The standard atmosphere's height (m) of a pressure (hPa).
double StandardHeight(double hpa)
{
    if (hpa >= 226.32) {
        return 44330.8 * (1.0 - std::pow(hpa / 1013.25, 0.190263));
    }
    return 11000.0 + 6341.62 * std::log(226.32 / hpa);
}

// Kelvin at a height (m): the standard atmosphere 6 degrees colder, as in December (the METARs say
// 8 and 5 degrees at Frankfurt and Munich), isothermal above 11 km.
double Temperature(double height, double lat)
{
    const double standard = height < 11000.0 ? 288.15 - 0.0065 * height : 216.65;
    // A little warmer to the south.
    return standard - 6.0 + (area.north - lat) * 0.4;
}

// Wind speed (kt) at a pressure level: growing to the jet at 250 hPa, weaker above.
double SpeedKnots(int hpa, double lat, double lon)
{
    const double base = hpa >= 250 ? 12.0 + (1000.0 - hpa) / 750.0 * 78.0 : 90.0 - (250.0 - hpa) / 150.0 * 30.0;
    // Stronger to the north and a little to the east: no two grid points alike.
    return base * (1.0 + (lat - area.south) * 0.03 + (lon - area.west) * 0.01);
}

// Where the wind blows from (degrees): south-west near the ground, west aloft.
double DirectionDegrees(int hpa, double lat, double lon)
{
    return 235.0 + (1000.0 - hpa) / 900.0 * 40.0 + (lat - area.south) * 1.5 - (lon - area.west) * 0.8;
}

struct Record
{
    long category;
    long number;
    long surface;
    long value;
    std::vector<double> values;
};

std::vector<double> Field(double (*at)(int, double, double), int hpa)
{
    std::vector<double> values;
    for (int row = 0; row < Rows(); ++row) {
        const double lat = area.north - row * area.step;
        for (int column = 0; column < Columns(); ++column) {
            values.push_back(at(hpa, lat, area.west + column * area.step));
        }
    }
    return values;
}

double Height(int hpa, double lat, double)
{
    // The levels lie a little higher in the warmer south.
    return StandardHeight(hpa) + (area.north - lat) * 8.0 + 40.0;
}

double TemperatureAt(int hpa, double lat, double lon)
{
    return Temperature(Height(hpa, lat, lon), lat);
}

double Humidity(int hpa, double lat, double)
{
    return std::max(10.0, 85.0 - (1000.0 - hpa) / 900.0 * 65.0 + (area.north - lat) * 1.0);
}

double U(int hpa, double lat, double lon)
{
    const double from = DirectionDegrees(hpa, lat, lon) * kPi / 180.0;
    return -SpeedKnots(hpa, lat, lon) * kKnot * std::sin(from);
}

double V(int hpa, double lat, double lon)
{
    const double from = DirectionDegrees(hpa, lat, lon) * kPi / 180.0;
    return -SpeedKnots(hpa, lat, lon) * kKnot * std::cos(from);
}

// Near the ground: 1000 hPa's values at 2 m and 10 m.
double Temperature2m(int, double lat, double lon)
{
    return TemperatureAt(1000, lat, lon) - 1.0;
}

double Humidity2m(int, double lat, double lon)
{
    return Humidity(1000, lat, lon);
}

double U10m(int, double lat, double lon)
{
    return U(1000, lat, lon) * 0.7;
}

double V10m(int, double lat, double lon)
{
    return V(1000, lat, lon) * 0.7;
}

// Pa, a little higher to the south-east.
double SeaLevelPressure(int, double lat, double lon)
{
    return 101400.0 + (area.north - lat) * 60.0 + (lon - area.west) * 20.0;
}

bool Write(std::FILE* out, const Record& record)
{
    codes_handle* h = codes_grib_handle_new_from_samples(nullptr, "GRIB2");
    if (!h) {
        return false;
    }
    bool ok = true;
    const auto set = [&ok, h](const char* key, long value) {
        ok = ok && codes_set_long(h, key, value) == CODES_SUCCESS;
    };
    const auto setDouble = [&ok, h](const char* key, double value) {
        ok = ok && codes_set_double(h, key, value) == CODES_SUCCESS;
    };
    set("centre", 7);
    set("dataDate", 20261213);
    set("dataTime", area.time);
    set("discipline", 0);
    set("parameterCategory", record.category);
    set("parameterNumber", record.number);
    set("typeOfFirstFixedSurface", record.surface);
    if (record.value >= 0) {
        set("scaleFactorOfFirstFixedSurface", 0);
        set("scaledValueOfFirstFixedSurface", record.value);
    } else {
        // Mean sea level has no value.
        ok = ok && codes_set_missing(h, "scaleFactorOfFirstFixedSurface") == CODES_SUCCESS &&
             codes_set_missing(h, "scaledValueOfFirstFixedSurface") == CODES_SUCCESS;
    }
    set("indicatorOfUnitOfTimeRange", 1);
    set("forecastTime", 0);
    set("Ni", Columns());
    set("Nj", Rows());
    setDouble("latitudeOfFirstGridPointInDegrees", area.north);
    setDouble("longitudeOfFirstGridPointInDegrees", area.west);
    setDouble("latitudeOfLastGridPointInDegrees", area.south);
    setDouble("longitudeOfLastGridPointInDegrees", area.east);
    setDouble("iDirectionIncrementInDegrees", area.step);
    setDouble("jDirectionIncrementInDegrees", area.step);
    set("bitsPerValue", 16);
    ok = ok && codes_set_double_array(h, "values", record.values.data(), record.values.size()) == CODES_SUCCESS;
    const void* message = nullptr;
    size_t size = 0;
    ok = ok && codes_get_message(h, &message, &size) == CODES_SUCCESS;
    ok = ok && std::fwrite(message, 1, size, out) == size;
    codes_handle_delete(h);
    return ok;
}

} // namespace

// The options after the file name; false when they do not read.
bool ReadOptions(int argc, char** argv)
{
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--area") == 0 && i + 5 < argc) {
            double* const sides[] = {&area.north, &area.south, &area.west, &area.east, &area.step};
            for (double* side : sides) {
                *side = std::atof(argv[++i]);
            }
        } else if (std::strcmp(argv[i], "--time") == 0 && i + 1 < argc) {
            area.time = std::atol(argv[++i]);
        } else {
            return false;
        }
    }
    return area.north > area.south && area.east > area.west && area.step > 0.0 && area.time >= 0 && area.time < 2400 &&
           area.time % 100 < 60;
}

int main(int argc, char** argv)
{
    if (argc < 2 || !ReadOptions(argc, argv)) {
        std::fprintf(stderr, "usage: nimbrava-quickstartgrib <output file> [--area NORTH SOUTH WEST EAST STEP] "
                             "[--time HHMM]\n");
        return 1;
    }
    std::vector<Record> records;
    constexpr long kIsobaric = 100;
    constexpr long kAboveGround = 103;
    for (const int hpa : kLevels) {
        const long pascal = hpa * 100L;
        records.push_back({3, 5, kIsobaric, pascal, Field(Height, hpa)});
        records.push_back({0, 0, kIsobaric, pascal, Field(TemperatureAt, hpa)});
        records.push_back({1, 1, kIsobaric, pascal, Field(Humidity, hpa)});
        records.push_back({2, 2, kIsobaric, pascal, Field(U, hpa)});
        records.push_back({2, 3, kIsobaric, pascal, Field(V, hpa)});
    }
    records.push_back({0, 0, kAboveGround, 2, Field(Temperature2m, 0)});
    records.push_back({1, 1, kAboveGround, 2, Field(Humidity2m, 0)});
    records.push_back({2, 2, kAboveGround, 10, Field(U10m, 0)});
    records.push_back({2, 3, kAboveGround, 10, Field(V10m, 0)});
    constexpr long kMeanSeaLevel = 101;
    records.push_back({3, 1, kMeanSeaLevel, -1, Field(SeaLevelPressure, 0)});

    std::FILE* out = std::fopen(argv[1], "wb");
    if (!out) {
        std::perror(argv[1]);
        return 2;
    }
    bool ok = true;
    for (const Record& record : records) {
        ok = ok && Write(out, record);
    }
    ok = std::fclose(out) == 0 && ok;
    if (!ok) {
        std::fprintf(stderr, "%s: not written\n", argv[1]);
        return 2;
    }
    std::printf("%s: %zu records, %d x %d points\n", argv[1], records.size(), Columns(), Rows());
    return 0;
}

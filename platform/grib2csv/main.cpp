// nimbrava-grib2csv <file> [-match <pattern>] -csv <out>
//
// Writes the grid values of the GRIB2 records of <file> whose inventory line matches the extended
// regular expression <pattern> to <out>, one line per grid point:
//   "<reference time>","<valid time>","<variable>","<level>",<longitude>,<latitude>,<value>
// The inventory line of a record is "<n>:d=<YYYYMMDDHH>:<variable>:<level>:<forecast>:", so a
// pattern such as "(TMP:(500|850))|(PRMSL:(mean sea level))" selects by variable and level.
// Exit status: 0 written, 1 usage, 2 input unreadable, 3 bad pattern, 4 output not written,
// 5 no GRIB2 record or a record that cannot be decoded.

#include <eccodes.h>
#include <regex.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "platform/grib2csv/gribnames.h"

namespace {

enum Exit { Written = 0, Usage = 1, InputUnreadable = 2, BadPattern = 3, OutputFailed = 4, NotGrib = 5 };

struct FileCloser
{
    void operator()(FILE* file) const
    {
        if (file)
            std::fclose(file);
    }
};
using File = std::unique_ptr<FILE, FileCloser>;

struct HandleDeleter
{
    void operator()(codes_handle* handle) const { codes_handle_delete(handle); }
};
using Handle = std::unique_ptr<codes_handle, HandleDeleter>;

struct Record
{
    long edition = 0;
    long discipline = 0;
    long category = 0;
    long number = 0;
    long centre = 0;
    long levelType = 0;
    bool levelHasValue = false;
    double levelValue = 0;
    long unit = 1;
    long forecast = 0;
    long dataDate = 0;
    long dataTime = 0;
    long validityDate = 0;
    long validityTime = 0;
};

long GetLong(codes_handle* h, const char* key, long fallback)
{
    long value = fallback;
    if (codes_get_long(h, key, &value) != CODES_SUCCESS)
        return fallback;
    return value;
}

bool IsMissing(codes_handle* h, const char* key)
{
    int err = 0;
    const int missing = codes_is_missing(h, key, &err);
    return err != CODES_SUCCESS || missing != 0;
}

Record ReadRecord(codes_handle* h)
{
    Record r;
    r.edition = GetLong(h, "edition", 0);
    r.discipline = GetLong(h, "discipline", -1);
    r.category = GetLong(h, "parameterCategory", -1);
    r.number = GetLong(h, "parameterNumber", -1);
    r.centre = GetLong(h, "centre", 0);
    r.levelType = GetLong(h, "typeOfFirstFixedSurface", 255);
    if (!IsMissing(h, "scaledValueOfFirstFixedSurface") && !IsMissing(h, "scaleFactorOfFirstFixedSurface")) {
        const long scaled = GetLong(h, "scaledValueOfFirstFixedSurface", 0);
        const long factor = GetLong(h, "scaleFactorOfFirstFixedSurface", 0);
        r.levelHasValue = true;
        r.levelValue = double(scaled) * std::pow(10.0, -double(factor));
    }
    r.unit = GetLong(h, "indicatorOfUnitOfTimeRange", 1);
    r.forecast = GetLong(h, "forecastTime", 0);
    r.dataDate = GetLong(h, "dataDate", 0);
    r.dataTime = GetLong(h, "dataTime", 0);
    r.validityDate = GetLong(h, "validityDate", r.dataDate);
    r.validityTime = GetLong(h, "validityTime", r.dataTime);
    return r;
}

// "YYYY-MM-DD hh:mm:00" from ecCodes' YYYYMMDD and hhmm.
std::string Timestamp(long date, long time)
{
    char text[64];
    std::snprintf(text, sizeof text, "%04ld-%02ld-%02ld %02ld:%02ld:00", date / 10000, date / 100 % 100, date % 100,
                  time / 100, time % 100);
    return text;
}

std::string Inventory(int index, const Record& r, const std::string& variable, const std::string& level)
{
    char hour[64];
    std::snprintf(hour, sizeof hour, "%08ld%02ld", r.dataDate, r.dataTime / 100);
    return std::to_string(index) + ":d=" + hour + ":" + variable + ":" + level + ":" +
           grib2csv::ForecastName(r.unit, r.forecast) + ":";
}

// Writes every defined grid point of the record; false when the grid cannot be walked.
bool WritePoints(codes_handle* h, FILE* out, const std::string& prefix)
{
    int err = 0;
    codes_iterator* it = codes_grib_iterator_new(h, 0, &err);
    if (!it || err != CODES_SUCCESS)
        return false;
    const bool hasBitmap = GetLong(h, "bitmapPresent", 0) != 0;
    double missing = 9999;
    codes_get_double(h, "missingValue", &missing);
    double lat = 0;
    double lon = 0;
    double value = 0;
    while (codes_grib_iterator_next(it, &lat, &lon, &value)) {
        if (hasBitmap && value == missing)
            continue;
        std::fprintf(out, "%s%g,%g,%g\n", prefix.c_str(), lon, lat, value);
    }
    codes_grib_iterator_delete(it);
    return true;
}

int Fail(int code, const std::string& text)
{
    std::fprintf(stderr, "nimbrava-grib2csv: %s\n", text.c_str());
    return code;
}

} // namespace

int main(int argc, char** argv)
{
    const char* input = nullptr;
    const char* pattern = nullptr;
    const char* output = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-match") == 0 && i + 1 < argc)
            pattern = argv[++i];
        else if (std::strcmp(argv[i], "-csv") == 0 && i + 1 < argc)
            output = argv[++i];
        else if (!input && argv[i][0] != '-')
            input = argv[i];
        else
            return Fail(Usage, std::string("unexpected argument ") + argv[i]);
    }
    if (!input || !output)
        return Fail(Usage, "usage: nimbrava-grib2csv <file> [-match <pattern>] -csv <out>");

    regex_t re;
    if (pattern) {
        const int err = regcomp(&re, pattern, REG_EXTENDED | REG_NOSUB);
        if (err != 0) {
            char text[256];
            regerror(err, &re, text, sizeof text);
            return Fail(BadPattern, std::string("bad -match pattern: ") + text);
        }
    }
    struct PatternFree
    {
        regex_t* re;
        ~PatternFree()
        {
            if (re)
                regfree(re);
        }
    } patternFree{pattern ? &re : nullptr};

    File in(std::fopen(input, "rb"));
    if (!in)
        return Fail(InputUnreadable, std::string("cannot open ") + input + ": " + std::strerror(errno));
    File out(std::fopen(output, "w"));
    if (!out)
        return Fail(OutputFailed, std::string("cannot write ") + output + ": " + std::strerror(errno));

    int records = 0;
    int written = 0;
    for (;;) {
        int err = 0;
        Handle h(codes_handle_new_from_file(nullptr, in.get(), PRODUCT_GRIB, &err));
        if (err != CODES_SUCCESS)
            return Fail(NotGrib,
                        std::string("record ") + std::to_string(records + 1) + ": " + codes_get_error_message(err));
        if (!h)
            break;
        ++records;
        const Record r = ReadRecord(h.get());
        if (r.edition != 2) {
            std::fprintf(stderr, "nimbrava-grib2csv: record %d skipped: GRIB edition %ld\n", records, r.edition);
            continue;
        }
        const std::string variable = grib2csv::VariableName(r.discipline, r.category, r.number, r.centre);
        const std::string level = grib2csv::LevelName(r.levelType, r.levelHasValue, r.levelValue);
        const std::string line = Inventory(records, r, variable, level);
        if (pattern && regexec(&re, line.c_str(), 0, nullptr, 0) != 0)
            continue;
        const std::string prefix = "\"" + Timestamp(r.dataDate, r.dataTime) + "\",\"" +
                                   Timestamp(r.validityDate, r.validityTime) + "\",\"" + variable + "\",\"" + level +
                                   "\",";
        if (!WritePoints(h.get(), out.get(), prefix))
            return Fail(NotGrib, "record " + std::to_string(records) + ": grid cannot be read");
        std::printf("%s\n", line.c_str());
        ++written;
    }
    if (records == 0)
        return Fail(NotGrib, std::string("no GRIB record in ") + input);
    if (std::fflush(out.get()) != 0 || std::ferror(out.get()) || std::fclose(out.release()) != 0)
        return Fail(OutputFailed, std::string("cannot write ") + output);
    std::printf("%d of %d records written to %s\n", written, records, output);
    return Written;
}

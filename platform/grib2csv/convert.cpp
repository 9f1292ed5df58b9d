// The converter's work: each GRIB message is found and checked here before ecCodes reads it, so a
// damaged length or grid cannot make it allocate or walk more than the file holds.

#include "platform/grib2csv/convert.h"

#include <eccodes.h>
#include <regex.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "platform/grib2csv/gribnames.h"

namespace grib2csv {

namespace {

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

// Code table 4.4: minute, hour, day, month, year, decade, normal, century, 3, 6 and 12 hours, second.
bool KnownTimeUnit(long unit)
{
    return (unit >= 0 && unit <= 7) || (unit >= 10 && unit <= 13);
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
    r.validityDate = r.dataDate;
    r.validityTime = r.dataTime;
    // ecCodes' validity for a unit of time it does not know never returns: such a record is refused
    // before it is asked.
    if (KnownTimeUnit(r.unit)) {
        r.validityDate = GetLong(h, "validityDate", r.dataDate);
        r.validityTime = GetLong(h, "validityTime", r.dataTime);
    }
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
           ForecastName(r.unit, r.forecast) + ":";
}

// A GRIB message found in the bytes: where it starts, how long it says it is and its edition.
struct Message
{
    std::size_t start = 0;
    std::size_t length = 0;
    int edition = 0;
};

std::uint64_t BigEndian(const unsigned char* bytes, int count)
{
    std::uint64_t value = 0;
    for (int i = 0; i < count; ++i)
        value = (value << 8) | bytes[i];
    return value;
}

// The next message from position on: false when no "GRIB" follows. A message whose stated length
// runs past the bytes or does not end in "7777" is refused with a reason.
bool NextMessage(const unsigned char* data, std::size_t size, std::size_t& position, Message& message,
                 std::string& refused)
{
    refused.clear();
    static const unsigned char kStart[] = {'G', 'R', 'I', 'B'};
    const unsigned char* found = nullptr;
    if (position < size)
        found = static_cast<const unsigned char*>(memmem(data + position, size - position, kStart, 4));
    if (!found)
        return false;
    message.start = static_cast<std::size_t>(found - data);
    const std::size_t left = size - message.start;
    if (left < 16) {
        refused = "the file ends inside a record's first section";
        position = size;
        return true;
    }
    message.edition = found[7];
    std::uint64_t length = 0;
    if (message.edition == 2)
        length = BigEndian(found + 8, 8);
    else if (message.edition == 1)
        length = BigEndian(found + 4, 3);
    if (length < 16 || length > left) {
        refused = "the record says it is " + std::to_string(length) + " bytes long, the file holds " +
                  std::to_string(left) + " from its start";
        position = message.start + 4;
        return true;
    }
    message.length = static_cast<std::size_t>(length);
    position = message.start + message.length;
    if (std::memcmp(found + message.length - 4, "7777", 4) != 0)
        refused = "the record does not end where its length says";
    return true;
}

bool GetSize(codes_handle* h, const char* key, long& value)
{
    return codes_get_long(h, key, &value) == CODES_SUCCESS;
}

// Whether ecCodes read the record through to its end mark: with a template it does not know it
// reads on from the wrong place, and the record's keys come out missing or wrong. An empty reason
// when it did.
std::string UnreadRecord(codes_handle* h)
{
    long value = 0;
    const bool whole = GetSize(h, "section8Length", value) && GetSize(h, "discipline", value) &&
                       GetSize(h, "parameterCategory", value) && GetSize(h, "parameterNumber", value) &&
                       GetSize(h, "typeOfFirstFixedSurface", value);
    if (whole)
        return std::string();
    std::string templates;
    for (const auto& [key, name] : {std::pair<const char*, const char*>{"gridDefinitionTemplateNumber", "grid"},
                                    {"productDefinitionTemplateNumber", "product"},
                                    {"dataRepresentationTemplateNumber", "data"}}) {
        templates += std::string(templates.empty() ? "" : ", ") + name + " " +
                     (GetSize(h, key, value) ? std::to_string(value) : std::string("unreadable"));
    }
    return "ecCodes cannot read it to its end (templates: " + templates + "): a template it does not know, or damage";
}

// Bytes of the file no record holds, named by where they lie.
std::string Unclaimed(std::size_t from, std::size_t to, int recordsBefore)
{
    const std::string where =
        recordsBefore == 0 ? std::string("before the first record") : "after record " + std::to_string(recordsBefore);
    return "bytes " + std::to_string(from) + " to " + std::to_string(to - 1) + " (" + where +
           ") belong to no GRIB record: a record's start damaged, or other data in the file";
}

// Whether the record's grid can be walked within the limits: its point count against the grid's
// own sides and the bits its data section holds. An empty reason when it can.
std::string GridProblem(codes_handle* h, const Limits& limits)
{
    long points = 0;
    if (!GetSize(h, "numberOfDataPoints", points) || points <= 0)
        return "the grid has no points";
    if (static_cast<unsigned long>(points) > limits.pointsPerRecord)
        return "the grid claims " + std::to_string(points) + " points, more than " +
               std::to_string(limits.pointsPerRecord);
    // The grids a model's file for an area comes in: rows and columns of points, whose product is
    // the point count. Others are not walked.
    char gridType[64] = {0};
    std::size_t typeLength = sizeof gridType;
    if (codes_get_string(h, "gridType", gridType, &typeLength) != CODES_SUCCESS ||
        (std::strcmp(gridType, "regular_ll") != 0 && std::strcmp(gridType, "regular_gg") != 0 &&
         std::strcmp(gridType, "rotated_ll") != 0))
        return std::string("its grid type ") + (gridType[0] ? gridType : "(none)") + " is not one the converter reads";
    long ni = 0;
    long nj = 0;
    if (!GetSize(h, "Ni", ni) || !GetSize(h, "Nj", nj) || ni <= 0 || nj <= 0 ||
        static_cast<long double>(ni) * nj != static_cast<long double>(points))
        return "the grid's sides (" + std::to_string(ni) + " x " + std::to_string(nj) + ") do not give its " +
               std::to_string(points) + " points";
    long values = 0;
    if (GetSize(h, "numberOfValues", values) && (values < 0 || values > points))
        return "the record holds " + std::to_string(values) + " values for " + std::to_string(points) + " points";
    char packing[64] = {0};
    std::size_t length = sizeof packing;
    long bits = 0;
    long section = 0;
    if (codes_get_string(h, "packingType", packing, &length) == CODES_SUCCESS &&
        std::strcmp(packing, "grid_simple") == 0 && GetSize(h, "bitsPerValue", bits) &&
        GetSize(h, "section7Length", section) && bits > 0 &&
        static_cast<long double>(bits) * values > 8.0L * (section - 5))
        return "the data section is too short for its values";
    return std::string();
}

using Clock = std::chrono::steady_clock;

bool PastDeadline(const Clock::time_point& deadline, const Limits& limits)
{
    return limits.seconds > 0 && Clock::now() > deadline;
}

// Writes every defined grid point of the record; false with a reason when the grid cannot be
// walked or the work runs past its limits.
bool WritePoints(codes_handle* h, std::FILE* out, const std::string& prefix, std::size_t& pointsWritten,
                 const Limits& limits, const Clock::time_point& deadline, std::string& reason)
{
    int err = 0;
    codes_iterator* it = codes_grib_iterator_new(h, 0, &err);
    if (!it || err != CODES_SUCCESS) {
        reason = "grid cannot be read";
        return false;
    }
    const bool hasBitmap = GetLong(h, "bitmapPresent", 0) != 0;
    double missing = 9999;
    codes_get_double(h, "missingValue", &missing);
    double lat = 0;
    double lon = 0;
    double value = 0;
    bool ok = true;
    while (codes_grib_iterator_next(it, &lat, &lon, &value)) {
        if (++pointsWritten > limits.pointsInAll) {
            reason = "more than " + std::to_string(limits.pointsInAll) + " grid points in all";
            ok = false;
            break;
        }
        if (pointsWritten % 65536 == 0 && PastDeadline(deadline, limits)) {
            reason = "the conversion takes longer than its limit";
            ok = false;
            break;
        }
        if (hasBitmap && value == missing)
            continue;
        std::fprintf(out, "%s%g,%g,%g\n", prefix.c_str(), lon, lat, value);
    }
    codes_grib_iterator_delete(it);
    return ok;
}

struct PatternFree
{
    regex_t* re;
    ~PatternFree()
    {
        if (re)
            regfree(re);
    }
};

} // namespace

int Convert(const unsigned char* data, std::size_t size, const char* pattern, std::FILE* out, std::FILE* inventory,
            std::string& message, Counts& counts, const Limits& limits)
{
    counts = Counts();
    const Clock::time_point deadline =
        Clock::now() + std::chrono::milliseconds(static_cast<long long>(limits.seconds * 1000));
    regex_t re;
    if (pattern) {
        const int err = regcomp(&re, pattern, REG_EXTENDED | REG_NOSUB);
        if (err != 0) {
            char text[256];
            regerror(err, &re, text, sizeof text);
            message = std::string("bad -match pattern: ") + text;
            return BadPattern;
        }
    }
    const PatternFree patternFree{pattern ? &re : nullptr};

    int records = 0;
    std::size_t points = 0;
    std::size_t position = 0;
    // Where the last record ended: the next one starts right there. Bytes in between would be a
    // record whose start mark is damaged, and it would go missing unnamed.
    std::size_t end = 0;
    Message found;
    std::string refused;
    while (NextMessage(data, size, position, found, refused)) {
        if (found.start != end) {
            message = Unclaimed(end, found.start, records);
            return NotGrib;
        }
        ++records;
        const std::string record = "record " + std::to_string(records) + ": ";
        if (!refused.empty()) {
            message = record + refused;
            return NotGrib;
        }
        end = found.start + found.length;
        if (records > limits.records || PastDeadline(deadline, limits)) {
            message = record + "more records than the converter reads, or it takes longer than its limit";
            return NotGrib;
        }
        if (found.edition != 2) {
            if (inventory)
                std::fprintf(inventory, "record %d skipped: GRIB edition %d\n", records, found.edition);
            continue;
        }
        // The bytes stay ours: ecCodes reads the message where it lies.
        Handle h(codes_handle_new_from_message(nullptr, data + found.start, found.length));
        if (!h) {
            message = record + "it cannot be decoded";
            return NotGrib;
        }
        const std::string unread = UnreadRecord(h.get());
        if (!unread.empty()) {
            message = record + unread;
            return NotGrib;
        }
        const Record r = ReadRecord(h.get());
        if (!KnownTimeUnit(r.unit)) {
            message = record + "its unit of forecast time (" + std::to_string(r.unit) + ") is not a known one";
            return NotGrib;
        }
        const std::string variable = VariableName(r.discipline, r.category, r.number, r.centre);
        const std::string level = LevelName(r.levelType, r.levelHasValue, r.levelValue);
        const std::string line = Inventory(records, r, variable, level);
        // A damaged record fails the file whether it is selected or not: its damage may be what
        // keeps it from matching, and a file with fewer records than asked must not pass as written.
        const std::string problem = GridProblem(h.get(), limits);
        if (!problem.empty()) {
            message = record + problem;
            return NotGrib;
        }
        if (pattern && regexec(&re, line.c_str(), 0, nullptr, 0) != 0) {
            if (inventory)
                std::fprintf(inventory, "record %d skipped: not selected: %s\n", records, line.c_str());
            continue;
        }
        const std::string prefix = "\"" + Timestamp(r.dataDate, r.dataTime) + "\",\"" +
                                   Timestamp(r.validityDate, r.validityTime) + "\",\"" + variable + "\",\"" + level +
                                   "\",";
        std::string reason;
        if (!WritePoints(h.get(), out, prefix, points, limits, deadline, reason)) {
            message = record + reason;
            return NotGrib;
        }
        if (inventory)
            std::fprintf(inventory, "%s\n", line.c_str());
        ++counts.written;
    }
    counts.records = records;
    if (records == 0) {
        message = "no GRIB record";
        return NotGrib;
    }
    if (end < size) {
        message = Unclaimed(end, size, records);
        return NotGrib;
    }
    return Written;
}

} // namespace grib2csv

/*
 * Builds GRIB2 test files with ecCodes. For each field a fresh handle is made from the GRIB2
 * sample, its keys are set to the field's parameter, level, reference time and the fixed 2 x 2
 * grid, and the encoded message is appended to one file. After a failure no later message is
 * written, but the file is still closed.
 */
#include "support/gribfile.h"

#include <cstdio>

#include <eccodes.h>

namespace testsupport {

bool WriteGrib2(const QString& path, const std::vector<GribField>& fields, long date, long time, long forecastHours)
{
    FILE* out = std::fopen(path.toLocal8Bit().constData(), "wb");
    if (!out)
        return false;
    bool ok = true;
    for (const GribField& f : fields) {
        codes_handle* h = codes_grib_handle_new_from_samples(nullptr, "GRIB2");
        if (!h) {
            ok = false;
            break;
        }
        codes_set_long(h, "centre", f.centre);
        codes_set_long(h, "dataDate", date);
        codes_set_long(h, "dataTime", time);
        codes_set_long(h, "discipline", 0);
        codes_set_long(h, "parameterCategory", f.category);
        codes_set_long(h, "parameterNumber", f.number);
        codes_set_long(h, "typeOfFirstFixedSurface", f.surface);
        // A negative scaled value means the surface has no level, so both level keys are set
        // missing instead of to numbers.
        if (f.scaledValue >= 0) {
            codes_set_long(h, "scaleFactorOfFirstFixedSurface", f.scaleFactor);
            codes_set_long(h, "scaledValueOfFirstFixedSurface", f.scaledValue);
        } else {
            codes_set_missing(h, "scaleFactorOfFirstFixedSurface");
            codes_set_missing(h, "scaledValueOfFirstFixedSurface");
        }
        // Unit 1 of code table 4.4 is the hour, so forecastTime counts hours.
        codes_set_long(h, "indicatorOfUnitOfTimeRange", 1);
        codes_set_long(h, "forecastTime", forecastHours);
        codes_set_long(h, "Ni", 2);
        codes_set_long(h, "Nj", 2);
        codes_set_double(h, "latitudeOfFirstGridPointInDegrees", 51);
        codes_set_double(h, "longitudeOfFirstGridPointInDegrees", 8);
        codes_set_double(h, "latitudeOfLastGridPointInDegrees", 50);
        codes_set_double(h, "longitudeOfLastGridPointInDegrees", 9);
        codes_set_double(h, "iDirectionIncrementInDegrees", 1);
        codes_set_double(h, "jDirectionIncrementInDegrees", 1);
        // With a bitmap, points whose value equals 9999 are encoded as missing.
        if (f.withBitmap) {
            codes_set_double(h, "missingValue", 9999);
            codes_set_long(h, "bitmapPresent", 1);
        }
        // Each step runs only while ok holds, so after one failure the loop just creates and frees
        // handles.
        ok = ok && codes_set_double_array(h, "values", f.values.data(), f.values.size()) == CODES_SUCCESS;
        const void* message = nullptr;
        size_t size = 0;
        ok = ok && codes_get_message(h, &message, &size) == CODES_SUCCESS;
        ok = ok && std::fwrite(message, 1, size, out) == size;
        codes_handle_delete(h);
    }
    // The close result counts too, because buffered data may only fail to reach the file at close.
    return std::fclose(out) == 0 && ok;
}

} // namespace testsupport

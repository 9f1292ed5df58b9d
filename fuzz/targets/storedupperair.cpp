// A stored snapshot's wind file as it lies on disk: inflated (gzip) and read into the stores as the
// program reads it, then the nearest report at the place each of the first lines names, decoded,
// its levels looked up by altitude and shown in the panel's table.
#include <QStringList>

#include "aviation/grib.h"
#include "aviation/position.h"
#include "core/upperairfetcher.h"
#include "fuzz/support/fuzzsupport.h"
#include "services/stringhelpers.h"
#include "services/uncompress.h"
#include "ui/tablewidgetgrid.h"
#include "weather/weatherwrapper.h"

namespace {

constexpr int kMaxQueries = 8;
const int kAltitudes[] = {-1000, 0, 1500, 5000, 18000, 34000, 60000};

TableWidgetGrid* g_table = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::Quiet();
    fuzzsupport::EnsureApplication(true);
    g_table = new TableWidgetGrid();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = fuzzsupport::Bytes(data, size);
    WeatherWrapper weather;
    UpperAirFetcher::TakeStoredWindFile(bytes, weather);
    // The places the file names, to ask the stores for.
    const QStringList lines = QString::fromUtf8(gUncompress(bytes)).split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size() && i < kMaxQueries; ++i) {
        const aviation::weather::Grib named(QStringToWString(lines.at(i)), false);
        aviation::weather::Grib nearest;
        if (!weather.GetGrib(aviation::Position(named.GetLatitude(), named.GetLongitude()), nearest)) {
            continue;
        }
        for (int altitude : kAltitudes) {
            nearest.GetLayer(altitude);
        }
        g_table->SetGrib(nearest);
    }
    return 0;
}

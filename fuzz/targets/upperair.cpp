// Upper-air reports as the server sends them: loaded into the stores, then the nearest report at the
// place each of the first lines names, decoded, its levels looked up by altitude and shown in the
// panel's table.
#include <QStringList>

#include "aviation/grib.h"
#include "aviation/position.h"
#include "fuzz/support/fuzzsupport.h"
#include "services/stringhelpers.h"
#include "ui/tablewidgetgrid.h"
#include "weather/weatherwrapper.h"

namespace {

constexpr int kGribSection = 3;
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
    const QString text = QString::fromUtf8(fuzzsupport::Bytes(data, size));
    WeatherWrapper weather;
    weather.Initialize(text, kGribSection);
    const QStringList lines = text.split(QLatin1Char('\n'));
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

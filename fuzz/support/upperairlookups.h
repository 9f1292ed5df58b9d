#pragma once

#include <QStringList>

#include "aviation/grib.h"
#include "aviation/position.h"
#include "services/stringhelpers.h"
#include "ui/tablewidgetgrid.h"
#include "weather/weatherwrapper.h"

namespace fuzzsupport {

// The panel's upper-air table, made once the application stands (kept for the whole run).
inline TableWidgetGrid& UpperAirTable()
{
    static TableWidgetGrid* table = new TableWidgetGrid();
    return *table;
}

// What the program does with upper air in the stores: the nearest report at the place each of the
// first lines names, decoded, its levels looked up by altitude and shown in the panel's table.
inline void LookUpUpperAir(WeatherWrapper& weather, const QStringList& lines)
{
    TableWidgetGrid& table = UpperAirTable();
    constexpr int kMaxQueries = 8;
    static const int kAltitudes[] = {-1000, 0, 1500, 5000, 18000, 34000, 60000};
    for (int i = 0; i < lines.size() && i < kMaxQueries; ++i) {
        const aviation::weather::Grib named(QStringToWString(lines.at(i)), false);
        aviation::weather::Grib nearest;
        if (!weather.GetGrib(aviation::Position(named.GetLatitude(), named.GetLongitude()), nearest)) {
            continue;
        }
        for (int altitude : kAltitudes) {
            nearest.GetLayer(altitude);
        }
        table.SetGrib(nearest);
    }
}

} // namespace fuzzsupport

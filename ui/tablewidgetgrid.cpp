#include "ui/tablewidgetgrid.h"

#include <QColor>
#include <QHeaderView>
#include <QStringList>
#include <QTableWidgetItem>

#include "aviation/grib.h"
#include "aviation/griblayer.h"

namespace {

const QChar kDegree(0x00B0);

enum Column { Height, Pressure, WindColumn, Temp, Dew, Humidity, ColumnCount };

QString HeightText(const aviation::weather::GribLayer& layer)
{
    return QString::asprintf("%i ft", layer.GetAltitude());
}

QString WindText(const aviation::weather::GribLayer& layer)
{
    const aviation::weather::Wind wind = layer.GetWind();
    return QString::asprintf("%03.0f", wind.GetDirection()) + kDegree + QString::asprintf("/%.1f kt", wind.GetSpeed());
}

// -99 is a temperature or dew point the report does not give.
QString DegreesText(int celsius)
{
    if (celsius == -99) {
        return QStringLiteral("--");
    }
    return QString::number(celsius) + QLatin1Char(' ') + kDegree + QLatin1Char('C');
}

QString HumidityText(float percent)
{
    return percent < 0.0f ? QStringLiteral("--") : QString::asprintf("%.1f", static_cast<double>(percent));
}

// The maximum-wind and tropopause rows come from levels the report marks; a report without them
// holds the default level (no altitude, -99 degrees), which is no data.
bool HasData(const aviation::weather::GribLayer& layer)
{
    return layer.GetAltitude() != 0 || layer.GetTemperature() != -99;
}

void SetCell(QTableWidget* table, int row, int column, const QString& text, const QColor* background)
{
    auto* item = new QTableWidgetItem(text);
    if (background) {
        item->setBackground(*background);
    }
    table->setItem(row, column, item);
}

// Level of maximum wind and tropopause: Dew and Humidity stay empty, no colour.
void SetSummaryRow(QTableWidget* table, int row, const aviation::weather::GribLayer& layer, const QString& label)
{
    SetCell(table, row, Height, HeightText(layer), nullptr);
    SetCell(table, row, Pressure, label, nullptr);
    SetCell(table, row, WindColumn, WindText(layer), nullptr);
    SetCell(table, row, Temp, DegreesText(layer.GetTemperature()), nullptr);
}

} // namespace

TableWidgetGrid::TableWidgetGrid(QWidget* parent) : QTableWidget(parent)
{
    setColumnCount(ColumnCount);
    setHorizontalHeaderLabels(QStringList() << tr("Height") << tr("Pressure") << tr("Wind") << tr("Temp") << tr("Dew")
                                            << tr("Humidity"));
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Each column as wide as what it shows ("-4500 ft", "max Wind Level", "270°/105.0 kt"); the last
    // one takes what is left.
    horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    horizontalHeader()->setStretchLastSection(true);
}

void TableWidgetGrid::SetGrib(const aviation::weather::Grib& grib)
{
    const std::vector<aviation::weather::GribLayer> layers = grib.GetLayers();
    const int levels = static_cast<int>(layers.size());

    const aviation::weather::GribLayer maxWind = grib.GetMaxWindLayer();
    const aviation::weather::GribLayer tropopause = grib.GetTropopauseLayer();
    const int summaries = (HasData(maxWind) ? 1 : 0) + (HasData(tropopause) ? 1 : 0);

    // Dropping every row first leaves no cell of an earlier report behind.
    setRowCount(0);
    setRowCount(levels + summaries);

    const QColor white(255, 255, 255);
    const QColor grey(220, 220, 220);
    for (int row = 0; row < levels; ++row) {
        const aviation::weather::GribLayer& layer = layers[static_cast<std::size_t>(row)];
        const QColor* background = (row % 2 == 0) ? &white : &grey;
        SetCell(this, row, Height, HeightText(layer), background);
        SetCell(this, row, Pressure, QString::asprintf("%.0f mb", static_cast<double>(layer.GetPressure())),
                background);
        SetCell(this, row, WindColumn, WindText(layer), background);
        SetCell(this, row, Temp, DegreesText(layer.GetTemperature()), background);
        SetCell(this, row, Dew, DegreesText(layer.GetDewPoint()), background);
        SetCell(this, row, Humidity, HumidityText(layer.GetHumidity()), background);
    }
    int row = levels;
    if (HasData(maxWind)) {
        SetSummaryRow(this, row++, maxWind, tr("max Wind Level"));
    }
    if (HasData(tropopause)) {
        SetSummaryRow(this, row, tropopause, tr("Tropopause"));
    }
}

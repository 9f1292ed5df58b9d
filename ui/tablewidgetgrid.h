#pragma once

#include <QTableWidget>

namespace aviation::weather {
class Grib;
}

// The upper-air table: one row per level of the report in use, then the level of maximum wind and
// the tropopause where the report has them; a value the report lacks shows "--".
class TableWidgetGrid : public QTableWidget
{
    Q_OBJECT

public:
    explicit TableWidgetGrid(QWidget* parent = nullptr);

    // Replaces the whole content with the report's levels.
    void SetGrib(const aviation::weather::Grib& grib);
};

#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "weather/weathermodelpoint.h"

class QByteArray;

// The square grid of weather profiles around the aircraft that becomes the simulator's weather theme:
// a file of raw little-endian values (".WTB") and its text header (".wt").
class WeatherModel
{
public:
    WeatherModel();
    ~WeatherModel();

    void AddPoint(const WeatherModelPoint& point);
    // A default point when i is not the index of a point.
    WeatherModelPoint GetPoint(int i) const;
    int GetPointCount() const { return static_cast<int>(m_points.size()); }
    void SetPoint(int i, const WeatherModelPoint& point);

    std::int32_t GetColumns() const { return m_columns; }
    void SetColumns(std::int32_t columns) { m_columns = columns; }
    std::int32_t GetRows() const { return m_rows; }
    void SetRows(std::int32_t rows) { m_rows = rows; }

    // Writes name + ".WTB" and name + ".wt", each replaced whole or left as it was; false (and
    // "no good file failed! " on the standard output) when either cannot be written.
    bool WriteWtbFile(const std::string& name) const;

    // The contents of the two files; the header's date is formed from utcSeconds.
    QByteArray WtbBytes() const;
    static QByteArray HeaderText(std::int64_t utcSeconds);

private:
    std::int32_t m_columns = 0;
    std::int32_t m_rows = 0;
    std::vector<WeatherModelPoint> m_points;
};

/*
 * Turns a grid of weather points into the simulator's two theme files: a binary body of raw
 * little-endian values and a CR LF text header. WtbBytes walks the points in order and hands each
 * to WritePoint through one LittleEndianWriter that appends to a single byte array, adding an
 * extra block after the first point only. HeaderText builds the text, dating it with AscTime.
 * WriteWtbFile produces both contents in memory, then writes and commits them through QSaveFile,
 * reporting each failure on the standard output.
 */
#include "weather/weathermodel.h"

#include <QByteArray>
#include <QSaveFile>
#include <QString>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <iostream>

#include "aviation/clock.h"

namespace {

const char kWebAddress[] = "https://www.nimbrava.example";

// Raw little-endian values, whatever the host's byte order.
class LittleEndianWriter
{
public:
    // Holds a reference, so the byte array must outlive the writer; every call appends at the end.
    explicit LittleEndianWriter(QByteArray& out) : m_out(out) {}

    void U8(std::uint8_t value) { m_out.append(static_cast<char>(value)); }
    // Low byte first: U16(0x1234) appends 0x34, then 0x12.
    void U16(std::uint16_t value)
    {
        U8(static_cast<std::uint8_t>(value & 0xFF));
        U8(static_cast<std::uint8_t>(value >> 8));
    }
    // Built from two U16 calls, so U32(0x12345678) appends 78 56 34 12.
    void U32(std::uint32_t value)
    {
        U16(static_cast<std::uint16_t>(value & 0xFFFF));
        U16(static_cast<std::uint16_t>(value >> 16));
    }
    void I32(std::int32_t value) { U32(static_cast<std::uint32_t>(value)); }
    // Copies the float's bit pattern unchanged; memcpy avoids the aliasing that a pointer cast
    // would need.
    void F32(float value)
    {
        std::uint32_t bits = 0;
        static_assert(sizeof(bits) == sizeof(value));
        std::memcpy(&bits, &value, sizeof(bits));
        U32(bits);
    }
    // The number of bytes written so far, which is the position the next value will take.
    int Offset() const { return m_out.size(); }

private:
    QByteArray& m_out;
};

void WriteWind(LittleEndianWriter& out, const WeatherModelPoint::WindBlock& block)
{
    out.F32(block.height);
    out.F32(block.speed);
    out.F32(block.gust);
    out.F32(block.direction);
    out.F32(block.variance);
    out.U32(block.turbulence);
    out.U32(block.shear);
}

// The counts in the header decide how many layer blocks follow, so they must match the layers the
// point holds. Each count is followed by a zero U16, and a zero U32 comes before the marker.
void WritePoint(LittleEndianWriter& out, const WeatherModelPoint& point)
{
    const WeatherModelPoint::Header& header = point.GetHeader();
    out.U16(header.windCount);
    out.U16(0);
    out.U16(header.visibilityCount);
    out.U16(0);
    out.U16(header.cloudCount);
    out.U16(0);
    out.U16(header.temperatureCount);
    out.U16(0);
    out.U32(0);
    for (char c : header.marker) {
        out.U8(static_cast<std::uint8_t>(c));
    }
    out.I32(header.markerValue);

    // The surface wind is always written, ahead of the counted wind layers.
    WriteWind(out, point.GetSurfaceWind());
    for (int i = 0; i < header.windCount; ++i) {
        WriteWind(out, point.GetWindLayer(i));
    }
    for (int i = 0; i < header.visibilityCount; ++i) {
        const WeatherModelPoint::VisibilityBlock& block = point.GetVisibilityLayer(i);
        out.F32(block.range);
        out.F32(block.lowerAltitude);
        out.F32(block.upperAltitude);
    }
    for (int i = 0; i < header.cloudCount; ++i) {
        const WeatherModelPoint::CloudBlock& block = point.GetCloudLayer(i);
        out.U16(block.type);
        out.U16(0);
        out.F32(block.base);
        out.F32(block.top);
        // The simulator takes no deviation from this file.
        out.F32(0.0f);
        out.U32(block.coverage);
        out.U32(block.topShape);
        out.U32(block.turbulence);
        out.U32(block.precipitationType);
        out.F32(block.precipitationBase);
        out.U32(block.precipitationRate);
        out.U32(block.icing);
    }
    for (int i = 0; i < header.temperatureCount; ++i) {
        const WeatherModelPoint::TemperatureBlock& block = point.GetTemperatureLayer(i);
        out.F32(block.height);
        out.F32(block.temperature);
        out.F32(block.constant);
        out.F32(block.dewPoint);
        if (block.height > 3000 && block.temperature > 20) {
            std::cout << "Temp to height: " << block.height << "m, " << block.temperature << "C" << std::endl;
        }
    }
    // A zero U32 closes the layers, and the point's pressure comes last.
    out.U32(0);
    out.F32(point.GetPressure());
}

// The C library's asctime form ("Mon Dec 14 18:22:50 2026\n"), independent of the locale; empty when
// the time cannot be broken down.
QByteArray AscTime(std::int64_t utcSeconds)
{
    // These arrays are indexed only after the checks below keep weekday and month in range.
    static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const std::time_t time = static_cast<std::time_t>(utcSeconds);
    // gmtime_r breaks the seconds down as UTC into the caller's own struct.
    std::tm parts{};
    if (gmtime_r(&time, &parts) == nullptr || parts.tm_wday < 0 || parts.tm_wday > 6 || parts.tm_mon < 0 ||
        parts.tm_mon > 11) {
        return QByteArray();
    }
    char text[64];
    // %3d pads the day of the month to three characters, so the 4th of December reads "Dec  4".
    const int length = std::snprintf(text, sizeof(text), "%.3s %.3s%3d %.2d:%.2d:%.2d %d\n", kDays[parts.tm_wday],
                                     kMonths[parts.tm_mon], parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec,
                                     1900 + parts.tm_year);
    // A non-positive or truncated result gives an empty array rather than a partial date.
    if (length <= 0 || length >= static_cast<int>(sizeof(text))) {
        return QByteArray();
    }
    return QByteArray(text, length);
}

void ReportOpenFailure()
{
    std::fputs("no good file failed! \n", stdout);
    std::fflush(stdout);
}

} // namespace

WeatherModel::WeatherModel() = default;

WeatherModel::~WeatherModel() = default;

void WeatherModel::AddPoint(const WeatherModelPoint& point)
{
    m_points.push_back(point);
}

// Returns a copy, so changing the result does not change the model; use SetPoint to store it.
WeatherModelPoint WeatherModel::GetPoint(int i) const
{
    if (i < 0 || i >= GetPointCount()) {
        return WeatherModelPoint();
    }
    return m_points[static_cast<std::size_t>(i)];
}

// An index outside the points is silently ignored.
void WeatherModel::SetPoint(int i, const WeatherModelPoint& point)
{
    if (i >= 0 && i < GetPointCount()) {
        m_points[static_cast<std::size_t>(i)] = point;
    }
}

// Opens with a U32 and two marker bytes. After the first point only, it writes a float, two more
// bytes, the column and row counts, a U16 of 1 and a 16-bit position. Every point, the first
// included, is then followed by the float 3.0.
QByteArray WeatherModel::WtbBytes() const
{
    QByteArray bytes;
    LittleEndianWriter out(bytes);
    out.U32(9);
    out.U8(0x01);
    out.U8(0xFD);
    bool first = true;
    for (const WeatherModelPoint& point : m_points) {
        WritePoint(out, point);
        if (first) {
            first = false;
            out.F32(3.0f);
            out.U8(0x02);
            out.U8(0xFD);
            out.I32(m_columns);
            out.I32(m_rows);
            // The position where the U16 of 1 lands. Nine is added and the sum cut to 16 bits, so
            // an offset of 70000 is stored as 70009 & 0xFFFF = 4473.
            const int offset = out.Offset();
            out.U16(1);
            out.U16(static_cast<std::uint16_t>((offset + 9) & 0xFFFF));
        }
        out.F32(3.0f);
    }
    return bytes;
}

QByteArray WeatherModel::HeaderText(std::int64_t utcSeconds)
{
    // The simulator's own platform writes its text files with CR LF.
    QByteArray text;
    text += "[Main]\r\n";
    text += "Title = \"Nimbrava\"\r\n";
    text += "Description = \"This is the weather model of Nimbrava. For further information ";
    text += kWebAddress;
    text += ". Size:  Date: ";
    // The date's trailing newline becomes CR LF, so the line break falls before the closing quote
    // of the description.
    QByteArray date = AscTime(utcSeconds);
    date.replace("\n", "\r\n");
    text += date;
    text += "\"\r\n";
    // The last line is left without a line end.
    text += "Version = 9.00";
    return text;
}

bool WeatherModel::WriteWtbFile(const std::string& name) const
{
    // Both files are written beside their final names and only then put in place, so a failure
    // never leaves a half-written pair for the simulator to load.
    QSaveFile wtb(QString::fromStdString(name + ".WTB"));
    QSaveFile header(QString::fromStdString(name + ".wt"));
    // When the body cannot be opened, the header is never tried. Files left uncommitted are
    // dropped when the QSaveFile objects go out of scope.
    if (!wtb.open(QIODevice::WriteOnly) || !header.open(QIODevice::WriteOnly)) {
        ReportOpenFailure();
        return false;
    }
    const QByteArray bytes = WtbBytes();
    // The header is dated with the current UTC time.
    const QByteArray text = HeaderText(aviation::UtcNow());
    if (wtb.write(bytes) != bytes.size() || header.write(text) != text.size()) {
        ReportOpenFailure();
        return false;
    }
    // Flushed and checked first: the commit does not notice bytes that a full disk refused.
    if (!wtb.flush() || !header.flush() || !wtb.commit() || !header.commit()) {
        ReportOpenFailure();
        return false;
    }
    return true;
}

#include "core/upperaircsv.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <utility>

#include "aviation/standardatmosphere.h"

namespace {

constexpr double kKnotsPerMps = 1.943844492;
constexpr double kKelvin = 273.15;
// Written for a level where the file has no humidity: dry enough that no cloud is made of it.
constexpr double kDepressionWithoutHumidity = 10.0;
// A surface group of the report layout whose value the file does not give.
const QString kNotGiven = QStringLiteral("/////");
const QString kNoSeaLevelPressure = QStringLiteral("99///");

struct Level
{
    std::optional<double> height;
    std::optional<double> temperature;
    std::optional<double> humidity;
    std::optional<double> u;
    std::optional<double> v;
};

struct Point
{
    // hPa -> values.
    std::map<int, Level> levels;
    std::optional<double> seaLevelPressure;
    std::optional<double> temperature;
    std::optional<double> humidity;
    std::optional<double> u;
    std::optional<double> v;
};

// The fields of one CSV line; quoted fields may hold commas.
QList<QByteArray> Fields(const QByteArray& line)
{
    QList<QByteArray> fields;
    QByteArray field;
    bool quoted = false;
    for (int i = 0; i < line.size(); ++i) {
        const char c = line.at(i);
        if (c == '"') {
            quoted = !quoted;
        } else if (c == ',' && !quoted) {
            fields << field;
            field.clear();
        } else if (c != '\r') {
            field += c;
        }
    }
    fields << field;
    return fields;
}

std::optional<double> Number(const QByteArray& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QDateTime Time(const QByteArray& text)
{
    QDateTime time = QDateTime::fromString(QString::fromLatin1(text.trimmed()), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    time.setTimeSpec(Qt::UTC);
    return time;
}

// "500 mb" -> 500, "97.5 mb" -> 97.5; none for any other level.
std::optional<double> PressureLevel(const QByteArray& level)
{
    if (!level.endsWith(" mb"))
        return std::nullopt;
    bool ok = false;
    const double hpa = level.left(level.size() - 3).toDouble(&ok);
    if (!ok || !std::isfinite(hpa) || hpa < 0.0)
        return std::nullopt;
    return hpa;
}

QString Hpa(double hpa)
{
    return QString::number(hpa, 'g', 6) + QStringLiteral(" hPa");
}

// The report layout's two-digit level code: 1000 hPa 00, 925 hPa 92, else tens of hPa; 77 and 88
// mark the maximum-wind and tropopause levels, so 770 and 880 hPa cannot be written. -1: none.
int PressureCode(int hpa)
{
    if (hpa == 1000)
        return 0;
    if (hpa == 925)
        return 92;
    if (hpa < 10 || hpa > 999)
        return -1;
    const int code = hpa / 10;
    return code == 77 || code == 88 ? -1 : code;
}

// The pressure a level code reads back as.
int PressureOfCode(int code)
{
    return code == 0 ? 1000 : code == 92 ? 925 : code * 10;
}

// What a level lacks to be written: its wind and temperature.
QString Missing(bool u, bool v, bool temperature)
{
    QStringList missing;
    if (!u && !v)
        missing << QStringLiteral("wind (UGRD, VGRD)");
    else if (!u || !v)
        missing << (u ? QStringLiteral("wind (VGRD)") : QStringLiteral("wind (UGRD)"));
    if (!temperature)
        missing << QStringLiteral("temperature (TMP)");
    return missing.join(QStringLiteral(" and "));
}

// Dew point from temperature and relative humidity (Magnus formula over water).
double DewPoint(double celsius, double humidity)
{
    constexpr double a = 17.62;
    constexpr double b = 243.12;
    const double gamma = std::log(std::clamp(humidity, 1.0, 100.0) / 100.0) + a * celsius / (b + celsius);
    return b * gamma / (a - gamma);
}

// TTTDD: the temperature in tenths, even above zero and odd below, and the dew-point depression
// (tenths up to 5 degrees, else whole degrees + 50); TTT// without a dew point.
QString TemperatureGroup(double celsius, std::optional<double> dewPoint)
{
    int tenths = static_cast<int>(std::lround(std::fabs(celsius) * 10.0));
    if (celsius >= 0.0 && tenths % 2 != 0)
        tenths -= 1;
    if (celsius < 0.0 && tenths % 2 == 0)
        tenths += 1;
    tenths = std::min(tenths, 999);
    const QString temperature = QStringLiteral("%1").arg(tenths, 3, 10, QLatin1Char('0'));
    if (!dewPoint)
        return temperature + QStringLiteral("//");
    const double depression = std::max(0.0, celsius - *dewPoint);
    int code = static_cast<int>(std::lround(depression * 10.0));
    if (code > 50)
        code = std::min(99, static_cast<int>(std::lround(depression)) + 50);
    return temperature + QStringLiteral("%1").arg(code, 2, 10, QLatin1Char('0'));
}

// dddff for the surface (100 kt and more: direction + 360, speed - 100); dddff or dddfff for a level.
QString WindGroup(double u, double v, bool surface)
{
    int direction = 0;
    int speed = 0;
    UpperAirCsv::WindFromComponents(u, v, direction, speed);
    if (surface && speed >= 100) {
        direction += 360;
        speed = std::min(speed - 100, 99);
    }
    speed = std::min(speed, 999);
    return QStringLiteral("%1%2")
        .arg(direction, 3, 10, QLatin1Char('0'))
        .arg(speed, speed >= 100 ? 3 : 2, 10, QLatin1Char('0'));
}

QString Degrees(double value, char positive, char negative)
{
    return QString::number(std::fabs(value), 'f', 1) + QLatin1Char(value < 0.0 ? negative : positive);
}

} // namespace

void UpperAirCsv::WindFromComponents(double u, double v, int& directionDeg, int& speedKt)
{
    speedKt = static_cast<int>(std::lround(std::hypot(u, v) * kKnotsPerMps));
    if (speedKt == 0) {
        directionDeg = 0;
        return;
    }
    // The wind blows from the side opposite to where its components point.
    double from = std::atan2(-u, -v) * 180.0 / M_PI;
    if (from < 0.0)
        from += 360.0;
    directionDeg = static_cast<int>(std::lround(from));
    if (directionDeg == 0)
        directionDeg = 360;
}

QString UpperAirCsv::Result::Summary() const
{
    QStringList hpa;
    for (int level : levels)
        hpa << QString::number(level);
    QString text = QStringLiteral("%1 grid points, levels %2 hPa, area %3..%4 %5..%6")
                       .arg(points)
                       .arg(hpa.join(QStringLiteral(", ")), Degrees(area.south, 'N', 'S'),
                            Degrees(area.north, 'N', 'S'), Degrees(area.west, 'E', 'W'), Degrees(area.east, 'E', 'W'));
    if (valid.isValid())
        text +=
            QStringLiteral(", valid ") + valid.toString(QStringLiteral("yyyy-MM-dd HH:mm")) + QStringLiteral(" UTC");
    if (reference.isValid() && reference != valid)
        text += QStringLiteral(" (run of ") + reference.toString(QStringLiteral("yyyy-MM-dd HH:mm")) +
                QStringLiteral(" UTC)");
    return text;
}

UpperAirCsv::Result UpperAirCsv::Read(const QByteArray& csv)
{
    Result result;
    // (tenths of latitude, tenths of longitude) -> values.
    std::map<std::pair<int, int>, Point> points;
    QByteArray validText;
    int otherTimes = 0;
    int unreadable = 0;
    // Pressure levels the report layout cannot hold, by pressure (from the ground up when read
    // backwards), with the reason.
    std::map<double, QString> unusable;

    int from = 0;
    while (from < csv.size()) {
        int to = csv.indexOf('\n', from);
        if (to < 0)
            to = csv.size();
        const QByteArray line = csv.mid(from, to - from);
        from = to + 1;
        if (line.trimmed().isEmpty())
            continue;
        const QList<QByteArray> f = Fields(line);
        const std::optional<double> lon = f.size() == 7 ? Number(f.at(4)) : std::nullopt;
        const std::optional<double> lat = f.size() == 7 ? Number(f.at(5)) : std::nullopt;
        const std::optional<double> value = f.size() == 7 ? Number(f.at(6)) : std::nullopt;
        if (!lon || !lat || !value || std::fabs(*lat) > 90.0 || *lon < -180.0 || *lon > 360.0) {
            ++unreadable;
            continue;
        }
        if (validText.isEmpty()) {
            validText = f.at(1);
            result.reference = Time(f.at(0));
            result.valid = Time(f.at(1));
        } else if (f.at(1) != validText) {
            ++otherTimes;
            continue;
        }
        // Models give longitudes 0..360 east.
        const double east = *lon > 180.0 ? *lon - 360.0 : *lon;
        Point& point = points[{static_cast<int>(std::lround(*lat * 10.0)), static_cast<int>(std::lround(east * 10.0))}];
        const QByteArray& variable = f.at(2);
        const QByteArray& levelName = f.at(3);
        const std::optional<double> pressure = PressureLevel(levelName);
        if (pressure) {
            // Beyond any air pressure (the layout's codes end at 1000 hPa): not rounded at all.
            const int hpa = *pressure <= 2000.0 ? static_cast<int>(std::lround(*pressure)) : -1;
            if (hpa < 0 || std::fabs(*pressure - hpa) > 1e-6 || PressureCode(hpa) < 0) {
                unusable.emplace(*pressure, QStringLiteral("the report layout has no level code for it"));
                continue;
            }
            Level& level = point.levels[hpa];
            if (variable == "HGT")
                level.height = *value;
            else if (variable == "TMP")
                level.temperature = *value - kKelvin;
            else if (variable == "RH")
                level.humidity = *value;
            else if (variable == "UGRD")
                level.u = *value;
            else if (variable == "VGRD")
                level.v = *value;
        } else if (variable == "PRMSL" && levelName == "mean sea level") {
            point.seaLevelPressure = *value / 100.0;
        } else if (variable == "TMP" && (levelName == "2 m above ground" || levelName == "surface")) {
            if (!point.temperature || levelName == "2 m above ground")
                point.temperature = *value - kKelvin;
        } else if (variable == "RH" && levelName == "2 m above ground") {
            point.humidity = *value;
        } else if (variable == "UGRD" && levelName == "10 m above ground") {
            point.u = *value;
        } else if (variable == "VGRD" && levelName == "10 m above ground") {
            point.v = *value;
        }
    }

    // Two levels of one code would read back as one pressure: the one that reads back as itself
    // is kept (10 hPa before 15 hPa, 970 before 975), else the one nearer the ground.
    std::map<int, int> levelOfCode;
    for (const auto& [place, point] : points) {
        for (auto it = point.levels.rbegin(); it != point.levels.rend(); ++it) {
            const int hpa = it->first;
            const int code = PressureCode(hpa);
            auto kept = levelOfCode.find(code);
            if (kept == levelOfCode.end()) {
                levelOfCode.emplace(code, hpa);
            } else if (kept->second != hpa && PressureOfCode(code) == hpa) {
                kept->second = hpa;
            }
        }
    }
    for (const auto& [place, point] : points) {
        for (const auto& entry : point.levels) {
            const int kept = levelOfCode.at(PressureCode(entry.first));
            if (kept != entry.first)
                unusable.emplace(entry.first,
                                 QStringLiteral("the report layout writes it with the code of %1").arg(Hpa(kept)));
        }
    }
    // Levels left out for want of wind or temperature: at how many grid points, and what they lack.
    struct Incomplete
    {
        int points = 0;
        QString missing;
    };
    std::map<int, Incomplete> incomplete;

    const QDateTime valid = result.valid;
    const QString dayHour =
        valid.isValid() ? valid.toString(QStringLiteral("ddHH")) + QLatin1Char('0') : QStringLiteral("00000");
    QStringList lines;
    std::map<int, bool> levelsWritten;
    int withoutSeaLevelPressure = 0;
    int withoutSurfaceHumidity = 0;
    int withoutSurfaceWind = 0;
    int withoutSurfaceTemperature = 0;
    bool standInHumidity = false;
    bool standInHeight = false;
    int pointsWithoutLevels = 0;
    bool first = true;
    // The rows and columns of the grid written, in tenths of a degree.
    std::set<int> latitudes;
    std::set<int> longitudes;
    for (const auto& [place, point] : points) {
        QStringList levelGroups;
        const Level* lowest = nullptr;
        // From the ground up: the highest pressure first.
        for (auto it = point.levels.rbegin(); it != point.levels.rend(); ++it) {
            const int hpa = it->first;
            const Level& level = it->second;
            const int code = PressureCode(hpa);
            if (code < 0 || levelOfCode.at(code) != hpa)
                continue;
            if (!level.u || !level.v || !level.temperature) {
                Incomplete& left = incomplete[hpa];
                ++left.points;
                const QString missing =
                    Missing(level.u.has_value(), level.v.has_value(), level.temperature.has_value());
                if (!left.missing.contains(missing))
                    left.missing += (left.missing.isEmpty() ? QString() : QStringLiteral("; ")) + missing;
                continue;
            }
            if (!lowest)
                lowest = &level;
            standInHeight = standInHeight || !level.height;
            standInHumidity = standInHumidity || !level.humidity;
            const double metres =
                std::clamp(level.height.value_or(aviation::standardatmosphere::LevelMetres(hpa)), 0.0, 99999.0);
            const double dewPoint = level.humidity ? DewPoint(*level.temperature, *level.humidity)
                                                   : *level.temperature - kDepressionWithoutHumidity;
            levelGroups << QStringLiteral("%1%2 %3 %4")
                               .arg(code, 2, 10, QLatin1Char('0'))
                               .arg(static_cast<int>(std::lround(metres)), 5, 10, QLatin1Char('0'))
                               .arg(TemperatureGroup(*level.temperature, dewPoint),
                                    WindGroup(*level.u, *level.v, false));
            levelsWritten[hpa] = true;
        }
        if (!lowest) {
            ++pointsWithoutLevels;
            continue;
        }
        const double lat = place.first / 10.0;
        const double lon = place.second / 10.0;
        if (first) {
            result.area.south = result.area.north = lat;
            result.area.west = result.area.east = lon;
            first = false;
        }
        latitudes.insert(place.first);
        longitudes.insert(place.second);
        result.area.south = std::min(result.area.south, lat);
        result.area.north = std::max(result.area.north, lat);
        result.area.west = std::min(result.area.west, lon);
        result.area.east = std::max(result.area.east, lon);

        // The surface: the file's own sea-level pressure, 10 m wind and 2 m temperature and humidity,
        // each where the file has it. What it lacks is written as not given: no level's wind or
        // temperature passes for the ground's, and no standard pressure or dew point passes for the
        // file's, so that the stores fall back only where the weather in use holds nothing.
        QString seaLevelPressure = kNoSeaLevelPressure;
        if (point.seaLevelPressure) {
            const int pressure = static_cast<int>(std::lround(*point.seaLevelPressure));
            seaLevelPressure =
                QStringLiteral("99%1").arg(std::clamp(pressure, 0, 1999) % 1000, 3, 10, QLatin1Char('0'));
        } else {
            ++withoutSeaLevelPressure;
        }
        QString surfaceTemperature = kNotGiven;
        if (point.temperature) {
            const double temperature = *point.temperature;
            if (!point.humidity)
                ++withoutSurfaceHumidity;
            surfaceTemperature = TemperatureGroup(
                temperature,
                point.humidity ? std::optional<double>(DewPoint(temperature, *point.humidity)) : std::nullopt);
        } else {
            ++withoutSurfaceTemperature;
        }
        QString surfaceWind = kNotGiven;
        if (point.u && point.v)
            surfaceWind = WindGroup(*point.u, *point.v, true);
        else
            ++withoutSurfaceWind;
        const int quadrant = lat >= 0.0 ? (lon >= 0.0 ? 1 : 7) : (lon >= 0.0 ? 3 : 5);
        lines << QStringLiteral("GRIB %1 00000 99%2 %3%4 %5 %6 %7 ")
                         .arg(dayHour)
                         .arg(std::abs(place.first), 3, 10, QLatin1Char('0'))
                         .arg(quadrant)
                         .arg(std::abs(place.second), 4, 10, QLatin1Char('0'))
                         .arg(seaLevelPressure, surfaceTemperature, surfaceWind) +
                     levelGroups.join(QLatin1Char(' '));
    }

    for (auto it = levelsWritten.rbegin(); it != levelsWritten.rend(); ++it)
        result.levels << it->first;
    result.points = lines.size();
    if (!lines.isEmpty()) {
        // Points are placed to a tenth of a degree: the mean distance between rows (columns) is
        // the grid's step, where a single one gives none.
        const auto step = [](const std::set<int>& rows, double from, double to) {
            return rows.size() > 1 ? (to - from) / double(rows.size() - 1) : 0.0;
        };
        result.area.latitudeStep = step(latitudes, result.area.south, result.area.north);
        result.area.longitudeStep = step(longitudes, result.area.west, result.area.east);
        const qint64 seconds = valid.isValid() ? valid.toSecsSinceEpoch() : 0;
        // The area tells the stores where the file's upper air ends.
        result.reports = QStringLiteral("# own upper-air address TIME:%1 AREA:%2,%3,%4,%5 STEP:%6,%7\n")
                             .arg(seconds)
                             .arg(result.area.south, 0, 'f', 1)
                             .arg(result.area.north, 0, 'f', 1)
                             .arg(result.area.west, 0, 'f', 1)
                             .arg(result.area.east, 0, 'f', 1)
                             .arg(result.area.latitudeStep, 0, 'f', 4)
                             .arg(result.area.longitudeStep, 0, 'f', 4) +
                         lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
    }
    // Every level of the file that does not reach the stores is named, from the ground up.
    std::map<double, QString> leftOut = unusable;
    for (const auto& [hpa, left] : incomplete) {
        const bool nowhere = levelsWritten.find(hpa) == levelsWritten.end();
        leftOut.emplace(hpa, (nowhere ? QString() : QStringLiteral("at %1 grid point(s), ").arg(left.points)) +
                                 QStringLiteral("no ") + left.missing);
    }
    for (auto it = leftOut.rbegin(); it != leftOut.rend(); ++it)
        result.notes << QStringLiteral("level %1 left out: %2").arg(Hpa(it->first), it->second);
    if (pointsWithoutLevels > 0)
        result.notes << QStringLiteral("%1 grid point(s) without any level of wind and temperature left out")
                            .arg(pointsWithoutLevels);
    if (standInHeight)
        result.notes << QStringLiteral("no height (HGT) for some levels: the standard atmosphere's height used");
    if (standInHumidity)
        result.notes << QStringLiteral("no humidity (RH) for some levels: dew point taken 10 C below the temperature");
    if (withoutSurfaceWind > 0)
        result.notes << QStringLiteral("no 10 m wind (UGRD, VGRD) at %1 grid point(s): no wind at the ground from it")
                            .arg(withoutSurfaceWind);
    if (withoutSurfaceTemperature > 0)
        result.notes << QStringLiteral(
                            "no 2 m temperature (TMP) at %1 grid point(s): no temperature at the ground from it")
                            .arg(withoutSurfaceTemperature);
    if (withoutSurfaceHumidity > 0)
        result.notes << QStringLiteral("no 2 m humidity (RH) at %1 grid point(s): no dew point at the ground from it")
                            .arg(withoutSurfaceHumidity);
    if (withoutSeaLevelPressure > 0)
        result.notes << QStringLiteral("no sea-level pressure (PRMSL) at %1 grid point(s): no pressure at the ground "
                                       "from it")
                            .arg(withoutSeaLevelPressure);
    if (otherTimes > 0)
        result.notes << QStringLiteral("%1 line(s) of later valid times left out").arg(otherTimes);
    if (unreadable > 0)
        result.notes << QStringLiteral("%1 line(s) that are no CSV record left out").arg(unreadable);
    return result;
}

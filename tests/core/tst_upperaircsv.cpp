#include <QtTest>

#include <cmath>
#include <limits>

#include "aviation/grib.h"
#include "core/upperaircsv.h"

using aviation::weather::Grib;

namespace {

// One CSV line of the converter at the given time.
QByteArray Line(const char* variable, const char* level, double lon, double lat, double value,
                const char* valid = "2026-12-13 18:00:00")
{
    return QByteArray("\"2026-12-13 12:00:00\",\"") + valid + "\",\"" + variable + "\",\"" + level + "\"," +
           QByteArray::number(lon) + "," + QByteArray::number(lat) + "," + QByteArray::number(value, 'g', 10) + "\n";
}

// Wind and temperature of one pressure level at a point.
QByteArray LevelLines(const char* level, double lon, double lat, double u, double v, double kelvin,
                      const char* valid = "2026-12-13 18:00:00")
{
    return Line("UGRD", level, lon, lat, u, valid) + Line("VGRD", level, lon, lat, v, valid) +
           Line("TMP", level, lon, lat, kelvin, valid);
}

// The reports read back as the stores read them.
QList<Grib> Decoded(const UpperAirCsv::Result& result)
{
    QList<Grib> reports;
    const QStringList lines = result.reports.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (int i = 1; i < lines.size(); ++i)
        reports.append(Grib(lines.at(i).toStdWString(), true));
    return reports;
}

} // namespace

class TestUpperAirCsv : public QObject
{
    Q_OBJECT

private slots:
    void levelValues_data();
    void levelValues();
    void surfaceValues_data();
    void surfaceValues();
    void whatIsLeftOut();
    void gridInTheHeader_data();
    void gridInTheHeader();
    void unusableLevelsNamed_data();
    void unusableLevelsNamed();
};

void TestUpperAirCsv::levelValues_data()
{
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<double>("latitude");
    QTest::addColumn<double>("longitude");
    QTest::addColumn<double>("direction");
    QTest::addColumn<double>("speed");
    QTest::addColumn<int>("temperature");
    QTest::addColumn<float>("pressure");

    QTest::newRow("east longitude beyond 180 is west")
        << LevelLines("500 mb", 350.25, 51.5, 10, 0, 250.15) << 51.5 << -9.8 << 270.0 << 19.0 << -23 << 500.0f;
    QTest::newRow("south-west quadrant, warm")
        << LevelLines("850 mb", -58.5, -34.5, 0, -10, 288.15) << -34.5 << -58.5 << 360.0 << 19.0 << 15 << 850.0f;
    QTest::newRow("south-east quadrant, quoted numbers")
        << QByteArray(
               "\"2026-12-13 12:00:00\",\"2026-12-13 18:00:00\",\"UGRD\",\"300 mb\",\"151.25\",\"-33.9\",\"-60\"\n"
               "\"2026-12-13 12:00:00\",\"2026-12-13 18:00:00\",\"VGRD\",\"300 mb\",151.25,-33.9,0\n"
               "\"2026-12-13 12:00:00\",\"2026-12-13 18:00:00\",\"TMP\",\"300 mb\",151.25,-33.9,228.15\n")
        << -33.9 << 151.3 << 90.0 << 117.0 << -45 << 300.0f;
    // 975 hPa has no code of its own in the report layout: it reads as 970.
    QTest::newRow("975 hPa") << LevelLines("975 mb", 8, 50, 3, 4, 275.15) << 50.0 << 8.0 << 217.0 << 10.0 << 2
                             << 970.0f;
    QTest::newRow("1000 hPa") << LevelLines("1000 mb", 8, 50, 3, 4, 275.15) << 50.0 << 8.0 << 217.0 << 10.0 << 2
                              << 1000.0f;
    QTest::newRow("925 hPa") << LevelLines("925 mb", 8, 50, 3, 4, 275.15) << 50.0 << 8.0 << 217.0 << 10.0 << 2
                             << 925.0f;
}

// Each level's wind, temperature and place come back from the report as the file gave them.
void TestUpperAirCsv::levelValues()
{
    QFETCH(QByteArray, csv);
    QFETCH(double, latitude);
    QFETCH(double, longitude);
    QFETCH(double, direction);
    QFETCH(double, speed);
    QFETCH(int, temperature);
    QFETCH(float, pressure);

    const UpperAirCsv::Result result = UpperAirCsv::Read(csv);
    QCOMPARE(result.points, 1);
    const QList<Grib> reports = Decoded(result);
    QCOMPARE(reports.size(), 1);
    const Grib& report = reports.first();
    QVERIFY(std::fabs(report.GetLatitude() - latitude) < 1e-5);
    QVERIFY(std::fabs(report.GetLongitude() - longitude) < 1e-5);
    QCOMPARE(int(report.GetLayerCount()), 1);
    const aviation::weather::GribLayer level = report.GetLayers().front();
    QCOMPARE(level.GetWind().GetDirection(), direction);
    QCOMPARE(level.GetWind().GetSpeed(), speed);
    QCOMPARE(int(level.GetTemperature()), temperature);
    QCOMPARE(level.GetPressure(), pressure);
}

void TestUpperAirCsv::surfaceValues_data()
{
    QTest::addColumn<QByteArray>("surface");
    // 0: no sea-level pressure.
    QTest::addColumn<float>("qnh");
    QTest::addColumn<double>("direction");
    // -1: no wind at the ground.
    QTest::addColumn<double>("speed");
    // NaN: no temperature at the ground.
    QTest::addColumn<float>("temperature");
    // NaN: no dew point at the ground.
    QTest::addColumn<float>("dewPoint");
    // The notes on what the surface lacks.
    QTest::addColumn<QStringList>("notes");

    const QByteArray pressure = Line("PRMSL", "mean sea level", 8, 50, 98750);
    const QByteArray temperature = Line("TMP", "2 m above ground", 8, 50, 263.65);
    const QByteArray humidity = Line("RH", "2 m above ground", 8, 50, 80);
    const QByteArray wind = Line("UGRD", "10 m above ground", 8, 50, 0) + Line("VGRD", "10 m above ground", 8, 50, -60);
    const float none = std::numeric_limits<float>::quiet_NaN();
    // -9.5 C at 80 %: Magnus's dew point -12.3 C, carried to the tenth.
    const float dewPoint = -12.3f;
    QTest::newRow("the file's own, 117 kt")
        << pressure + temperature + humidity + wind << 988.0f << 360.0 << 117.0 << -9.5f << dewPoint << QStringList();
    // Each of the 10 m wind and the 2 m temperature is used where it is: a file with one of them
    // keeps it. The lowest level (1000 hPa, 270/19, +2 C) stands in for neither.
    QTest::newRow("10 m wind only") << pressure + wind << 988.0f << 360.0 << 117.0 << none << none
                                    << QStringList{QStringLiteral("no 2 m temperature (TMP) at 1 grid point(s)")};
    // Without the 2 m humidity the ground has a temperature and no dew point: none is made up.
    QTest::newRow("2 m temperature only")
        << pressure + temperature << 988.0f << 0.0 << -1.0 << -9.5f << none
        << QStringList{QStringLiteral("no 10 m wind (UGRD, VGRD) at 1 grid point(s)"),
                       QStringLiteral("no 2 m humidity (RH) at 1 grid point(s): no dew point at the ground from it")};
    // Without PRMSL the report says so: no standard pressure passes for the file's.
    QTest::newRow("no sea-level pressure")
        << temperature + humidity + wind << 0.0f << 360.0 << 117.0 << -9.5f << dewPoint
        << QStringList{
               QStringLiteral("no sea-level pressure (PRMSL) at 1 grid point(s): no pressure at the ground from it")};
    QTest::newRow("none in the file") << QByteArray() << 0.0f << 0.0 << -1.0 << none << none
                                      << QStringList{
                                             QStringLiteral("no 10 m wind (UGRD, VGRD) at 1 grid point(s)"),
                                             QStringLiteral("no 2 m temperature (TMP) at 1 grid point(s)"),
                                             QStringLiteral("no sea-level pressure (PRMSL) at 1 grid point(s)")};
}

void TestUpperAirCsv::surfaceValues()
{
    QFETCH(QByteArray, surface);
    QFETCH(float, qnh);
    QFETCH(double, direction);
    QFETCH(double, speed);
    QFETCH(float, temperature);
    QFETCH(float, dewPoint);
    QFETCH(QStringList, notes);

    const UpperAirCsv::Result result = UpperAirCsv::Read(surface + LevelLines("1000 mb", 8, 50, 10, 0, 275.15));
    const QList<Grib> reports = Decoded(result);
    QCOMPARE(reports.size(), 1);
    const Grib& report = reports.first();
    QCOMPARE(report.IsQnhKnown(), qnh > 0.0f);
    if (report.IsQnhKnown())
        QCOMPARE(report.GetQNH(), qnh);
    QCOMPARE(report.GetWind().GetDirection(), direction);
    QCOMPARE(report.GetWind().GetSpeed(), speed);
    QCOMPARE(report.IsWindKnown(), speed >= 0.0);
    QCOMPARE(report.IsTemperatureKnown(), !std::isnan(temperature));
    if (report.IsTemperatureKnown())
        QCOMPARE(report.GetTemperature(), temperature);
    QCOMPARE(report.IsDewPointKnown(), !std::isnan(dewPoint));
    if (report.IsDewPointKnown())
        QVERIFY2(std::fabs(report.GetDewPoint() - dewPoint) < 1e-4, qPrintable(QString::number(report.GetDewPoint())));
    // The level itself is there as the file gave it.
    QCOMPARE(int(report.GetLayerCount()), 1);
    QCOMPARE(report.GetLayers().front().GetWind().GetDirection(), 270.0);
    const QStringList said = result.notes.filter(QRegularExpression(QStringLiteral("^no (10 m|2 m|sea-level)")));
    QCOMPARE(said.size(), notes.size());
    for (int i = 0; i < notes.size(); ++i)
        QVERIFY2(said.at(i).startsWith(notes.at(i)), qPrintable(said.join(QLatin1Char('\n'))));
}

// Points without a whole level, later times, other levels and lines that are no record stay out
// and are counted; what was read is summed up.
void TestUpperAirCsv::whatIsLeftOut()
{
    const QByteArray csv = LevelLines("500 mb", 8, 50, 10, 0, 250.15) +
                           LevelLines("500 mb", 8, 50, 99, 99, 300, "2026-12-13 21:00:00") +
                           // Wind without temperature, and 880 hPa, which the layout cannot write.
                           Line("UGRD", "700 mb", 9, 50, 5) + Line("VGRD", "700 mb", 9, 50, 5) +
                           LevelLines("880 mb", 9, 50, 5, 5, 280) + Line("TCDC", "entire atmosphere", 8, 50, 50) +
                           "<html>not a record</html>\n\n" + Line("TMP", "500 mb", 8, 95, 250);
    const UpperAirCsv::Result result = UpperAirCsv::Read(csv);
    QCOMPARE(result.points, 1);
    QCOMPARE(result.levels, QList<int>{500});
    QCOMPARE(result.Summary(), QStringLiteral("1 grid points, levels 500 hPa, area 50.0N..50.0N 8.0E..8.0E, valid "
                                              "2026-12-13 18:00 UTC (run of 2026-12-13 12:00 UTC)"));
    QVERIFY(
        result.notes.contains(QStringLiteral("1 grid point(s) without any level of wind and temperature left out")));
    QVERIFY(result.notes.contains(QStringLiteral("3 line(s) of later valid times left out")));
    QVERIFY(result.notes.contains(QStringLiteral("2 line(s) that are no CSV record left out")));
    // Each level that does not reach the stores is named, from the ground up.
    QCOMPARE(result.notes.filter(QRegularExpression(QStringLiteral("^level "))),
             (QStringList{QStringLiteral("level 880 hPa left out: the report layout has no level code for it"),
                          QStringLiteral("level 700 hPa left out: no temperature (TMP)")}));
    QVERIFY2(result.reports.startsWith(QStringLiteral("# own upper-air address TIME:1797184800 AREA:50.0,50.0,8.0,8.0 "
                                                      "STEP:0.0000,0.0000\nGRIB 13180 ")),
             qPrintable(result.reports));

    QCOMPARE(UpperAirCsv::Read(QByteArray()).points, 0);
    QVERIFY(UpperAirCsv::Read("garbage\n").reports.isEmpty());
}

void TestUpperAirCsv::gridInTheHeader_data()
{
    QTest::addColumn<double>("step");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");
    QTest::addColumn<QString>("header");

    QTest::newRow("one degree, 3 x 2") << 1.0 << 3 << 2 << "AREA:-35.0,-33.0,150.0,151.0 STEP:1.0000,1.0000";
    // Points are placed to a tenth of a degree: the step is the mean distance between rows.
    QTest::newRow("quarter degree, 5 x 3") << 0.25 << 5 << 3 << "AREA:-35.0,-34.0,150.0,150.5 STEP:0.2500,0.2500";
    QTest::newRow("a single row") << 0.5 << 1 << 4 << "AREA:-35.0,-35.0,150.0,151.5 STEP:0.0000,0.5000";
}

// The header names the grid the reports cover, so that the stores know where its upper air ends.
void TestUpperAirCsv::gridInTheHeader()
{
    QFETCH(double, step);
    QFETCH(int, rows);
    QFETCH(int, columns);
    QFETCH(QString, header);
    QByteArray csv;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column)
            csv += LevelLines("500 mb", 150.0 + column * step, -35.0 + row * step, 10, 0, 250.15);
    }
    const UpperAirCsv::Result result = UpperAirCsv::Read(csv);
    QCOMPARE(result.points, rows * columns);
    const QString first = result.reports.section(QLatin1Char('\n'), 0, 0);
    QVERIFY2(first.endsWith(QLatin1Char(' ') + header), qPrintable(first));
}

void TestUpperAirCsv::unusableLevelsNamed_data()
{
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QList<int>>("levels");
    QTest::addColumn<QString>("note");

    const QByteArray base = LevelLines("500 mb", 8, 50, 10, 0, 250.15);
    QTest::newRow("a part of a hPa") << base + LevelLines("97.5 mb", 8, 50, 10, 0, 210) << QList<int>{500}
                                     << QStringLiteral("level 97.5 hPa left out: the report layout has no level code "
                                                       "for it");
    QTest::newRow("below 10 hPa") << base + LevelLines("5 mb", 8, 50, 10, 0, 210) << QList<int>{500}
                                  << QStringLiteral("level 5 hPa left out: the report layout has no level code for it");
    QTest::newRow("770 hPa, the maximum wind's code")
        << base + LevelLines("770 mb", 8, 50, 10, 0, 270) << QList<int>{500}
        << QStringLiteral("level 770 hPa left out: the report layout has no level code for it");
    QTest::newRow("15 hPa beside 10 hPa")
        << base + LevelLines("15 mb", 8, 50, 10, 0, 210) + LevelLines("10 mb", 8, 50, 10, 0, 220) << QList<int>{500, 10}
        << QStringLiteral("level 15 hPa left out: the report layout writes it with the code of "
                          "10 hPa");
    QTest::newRow("250 hPa without its V wind")
        << base + Line("UGRD", "250 mb", 8, 50, 30) + Line("TMP", "250 mb", 8, 50, 223.15) << QList<int>{500}
        << QStringLiteral("level 250 hPa left out: no wind (VGRD)");
    QTest::newRow("250 hPa without wind at one of two points")
        << base + LevelLines("250 mb", 8, 50, 30, 0, 223.15) + LevelLines("500 mb", 9, 50, 10, 0, 250.15) +
               Line("TMP", "250 mb", 9, 50, 223.15)
        << QList<int>{500, 250} << QStringLiteral("level 250 hPa left out: at 1 grid point(s), no wind (UGRD, VGRD)");
}

// A level of the file that cannot reach the stores is named; the others are read.
void TestUpperAirCsv::unusableLevelsNamed()
{
    QFETCH(QByteArray, csv);
    QFETCH(QList<int>, levels);
    QFETCH(QString, note);

    const UpperAirCsv::Result result = UpperAirCsv::Read(csv);
    QCOMPARE(result.levels, levels);
    QVERIFY2(result.notes.contains(note), qPrintable(result.notes.join(QLatin1Char('\n'))));
    for (const Grib& report : Decoded(result))
        for (const aviation::weather::GribLayer& layer : report.GetLayers())
            QVERIFY(levels.contains(int(layer.GetPressure())));
}

QTEST_MAIN(TestUpperAirCsv)
#include "tst_upperaircsv.moc"

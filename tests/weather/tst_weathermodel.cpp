/*
 * Tests how WeatherModelPoint fills itself from a NewWeather record, how WeatherModel stores its
 * points and writes the .WTB and .wt file pair, and how InterpolateLevel mixes two GribLayers.
 * SmallestModel gives a fixed two-point model whose written bytes are compared with stored golden
 * files. The write tests also require that a failed write leaves files from an earlier write
 * unchanged and leaves no extra files. The interpolation rows use one lower level at 1000 ft and
 * vary the upper level to cover snapping to a level, straight-line mixing, extrapolation and a
 * zero span.
 */
#include <QtTest>

#include <cmath>
#include <limits>

#include "aviation/griblayer.h"
#include "fsinterface/newweather.h"
#include "support/filesizelimit.h"
#include "support/fixedclock.h"
#include "support/testdata.h"
#include "support/textfile.h"
#include "weather/weathermodel.h"
#include "weather/weathermodellevels.h"
#include "weatherfixtures.h"

using aviation::weather::GribLayer;
using aviation::weather::Wind;

namespace {

// The same point at 50N 8E, built from the golden record at 1012 hPa, is added twice. The golden
// files and the write-failure tests depend on exactly this content.
WeatherModel SmallestModel()
{
    WeatherModelPoint point(aviation::Position(50.0, 8.0));
    point.FillFromRecord(weatherfixtures::GoldenRecord(), 1012.0f);
    WeatherModel model;
    model.AddPoint(point);
    model.AddPoint(point);
    return model;
}

// The dew point is always five degrees below the temperature, which interpolation() checks on its
// output.
GribLayer Level(int altitude, double direction, double speed, short temperature, float pressure)
{
    return GribLayer(altitude, Wind(direction, speed, 0.0, 0.0), temperature, static_cast<short>(temperature - 5),
                     pressure, -1.0f);
}

} // namespace

class TestWeatherModel : public QObject
{
    Q_OBJECT

private slots:
    void newPoint();
    void pointFromRecord();
    void moreLayersThanRoom();
    void modelPoints();
    void goldenSmallestModel();
    void headerText_data();
    void headerText();
    void failedWriteLeavesFilesAsTheyWere();
    void interpolation_data();
    void interpolation();
    void interpolationRejectsNonFinite();
};

void TestWeatherModel::newPoint()
{
    // A default point has zero position and empty counts, and its marker is four spaces with value
    // 127.
    const WeatherModelPoint point;
    QCOMPARE(point.GetLatitude(), 0.0);
    QCOMPARE(point.GetLongitude(), 0.0);
    QCOMPARE(point.GetHeader().windCount, 0);
    QCOMPARE(point.GetHeader().visibilityCount, 0);
    QCOMPARE(point.GetHeader().cloudCount, 0);
    QCOMPARE(point.GetHeader().temperatureCount, 0);
    QCOMPARE(QByteArray(point.GetHeader().marker.data(), 4), QByteArray("    "));
    QCOMPARE(point.GetHeader().markerValue, 127);
    QCOMPARE(point.GetCloudLayer(15).second, 0);
}

void TestWeatherModel::pointFromRecord()
{
    WeatherModelPoint point;
    point.FillFromRecord(weatherfixtures::GoldenRecord(), 1012.5f);

    // These counts come from the golden record's own counters.
    QCOMPARE(point.GetHeader().windCount, 2);
    QCOMPARE(point.GetHeader().visibilityCount, 2);
    QCOMPARE(point.GetHeader().cloudCount, 1);
    QCOMPARE(point.GetHeader().temperatureCount, 2);

    // Surface: gust includes the speed, directions in exact degrees.
    const WeatherModelPoint::WindBlock& surface = point.GetSurfaceWind();
    QCOMPARE(surface.height, 500.0f);
    QCOMPARE(surface.gust, 15.0f);
    QCOMPARE(surface.direction, 90.0f);
    // The surface keeps the exact converted variance: 1820 * 360 / 65536 is about 9.9976 degrees,
    // while the upper layers round the same kind of value to 10.
    QCOMPARE(surface.variance, float(1820 * 360.0 / 65536.0));
    QCOMPARE(surface.turbulence, 2u);
    QCOMPARE(surface.shear, 1u);
    // Layers: the gust alone, whole degrees rounded (9.997 give 10, 180.55 give 181).
    QCOMPARE(point.GetWindLayer(0).gust, 5.0f);
    QCOMPARE(point.GetWindLayer(0).variance, 10.0f);
    QCOMPARE(point.GetWindLayer(1).direction, 181.0f);
    QCOMPARE(point.GetWindLayer(1).height, 2900.0f);

    // Visibility keeps its altitudes; ranges in metres.
    QCOMPARE(point.GetVisibilityLayer(0).range, float(10 * 1609.344));
    QCOMPARE(point.GetVisibilityLayer(0).lowerAltitude, -100.0f);
    QCOMPARE(point.GetVisibilityLayer(1).upperAltitude, 9000.0f);

    const WeatherModelPoint::CloudBlock& cloud = point.GetCloudLayer(0);
    QCOMPARE(cloud.type, 8);
    QCOMPARE(cloud.base, 900.0f);
    QCOMPARE(cloud.top, 1900.0f);
    QCOMPARE(cloud.deviation, 150.0f);
    QCOMPARE(cloud.precipitationBase, -50.0f);
    QCOMPARE(cloud.icing, 2u);
    QCOMPARE(cloud.topShape, 2u);

    QCOMPARE(point.GetTemperatureLayer(1).height, 3900.0f);
    QCOMPARE(point.GetTemperatureLayer(1).constant, 3.0f);
    QCOMPARE(point.GetTemperatureLayer(1).dewPoint, -5.0f);
    QCOMPARE(point.GetPressure(), 1012.5f);
}

void TestWeatherModel::moreLayersThanRoom()
{
    NewWeather record;
    record.nWindCtr = NewWeather::kWindLayers;
    record.nTempCtr = NewWeather::kTempLayers;
    record.nUpperVisCtr = NewWeather::kUpperVisLayers;
    // Full counters are capped at 16, 16 and 13, and a negative cloud count gives zero clouds.
    record.nCloudCtr = -3;
    WeatherModelPoint point;
    point.FillFromRecord(record, 1013.0f);
    QCOMPARE(point.GetHeader().windCount, 16);
    QCOMPARE(point.GetHeader().temperatureCount, 16);
    QCOMPARE(point.GetHeader().visibilityCount, 13);
    QCOMPARE(point.GetHeader().cloudCount, 0);
}

void TestWeatherModel::modelPoints()
{
    WeatherModel model;
    QCOMPARE(model.GetColumns(), 0);
    QCOMPARE(model.GetRows(), 0);
    QCOMPARE(model.GetPointCount(), 0);
    model.AddPoint(WeatherModelPoint(aviation::Position(1.0, 2.0)));
    QCOMPARE(model.GetPointCount(), 1);
    // An index past the last point, or a negative one, returns a default point instead of failing.
    QCOMPARE(model.GetPoint(0).GetLongitude(), 2.0);
    // Past the last point: a new point.
    QCOMPARE(model.GetPoint(1).GetLatitude(), 0.0);
    QCOMPARE(model.GetPoint(-1).GetHeader().markerValue, 127);
}

void TestWeatherModel::goldenSmallestModel()
{
    // The clock is fixed because the header file carries a date, as headerText shows.
    testsupport::FixedClock clock(2026, 12, 14, 18, 22, 50);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString name = dir.filePath(QStringLiteral("nimbrava"));
    // WriteWtbFile takes a base name and appends ".WTB" and ".wt" itself.
    QVERIFY(SmallestModel().WriteWtbFile(name.toStdString()));

    QCOMPARE(testsupport::ReadFile(name + ".WTB"), testsupport::ReadData(QStringLiteral("weather/wtb/smallest.WTB")));
    QCOMPARE(testsupport::ReadFile(name + ".wt"), testsupport::ReadData(QStringLiteral("weather/wtb/smallest.wt")));
    // Only the two files, no temporaries left behind.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 2);

    // The offset after the first point moves with the point's size.
    WeatherModel bigger = SmallestModel();
    NewWeather record = weatherfixtures::GoldenRecord();
    // A second cloud layer makes the first point larger, which shifts every offset after it.
    record.nCloudCtr = 2;
    WeatherModelPoint first;
    first.FillFromRecord(record, 1000.0f);
    bigger.SetPoint(0, first);
    bigger.SetColumns(5);
    bigger.SetRows(5);
    const QByteArray bytes = bigger.WtbBytes();
    // marker + 9 is 293 here, so the next two checks expect the bytes 0x25 and 0x01, low byte
    // first.
    const int marker = 6 + 220 + 44 + 14;
    // The eight bytes before the marker hold columns and then rows, each as a 32-bit little-endian
    // 5.
    QCOMPARE(bytes.mid(marker - 8, 8), QByteArray::fromHex("0500000005000000"));
    QCOMPARE(quint8(bytes[marker + 2]), quint8((marker + 9) & 0xFF));
    QCOMPARE(quint8(bytes[marker + 3]), quint8((marker + 9) >> 8));
}

void TestWeatherModel::headerText_data()
{
    QTest::addColumn<qint64>("now");
    QTest::addColumn<QByteArray>("date");

    // The date uses the asctime layout, which pads a single-digit day with a space.
    QTest::newRow("single-digit day") << qint64(testsupport::FixedClock::Seconds(2027, 1, 3, 4, 5, 6))
                                      << QByteArray("Date: Sun Jan  3 04:05:06 2027\r\n\"\r\nVersion = 9.00");
    // A time too large to convert leaves the date empty, but the rest of the header stays.
    QTest::newRow("no date") << std::numeric_limits<qint64>::max() << QByteArray("Date: \"\r\nVersion = 9.00");
}

void TestWeatherModel::headerText()
{
    QFETCH(qint64, now);
    QFETCH(QByteArray, date);
    const QByteArray text = WeatherModel::HeaderText(now);
    QVERIFY(
        text.startsWith("[Main]\r\nTitle = \"Nimbrava\"\r\nDescription = \"This is the weather model of Nimbrava."));
    QVERIFY2(text.endsWith(date), text.constData());
}

void TestWeatherModel::failedWriteLeavesFilesAsTheyWere()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString name = dir.filePath(QStringLiteral("nimbrava"));
    {
        QFile old(name + ".WTB");
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old theme");
    }
    // The header's name is taken by a folder: neither file can be replaced.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("nimbrava.wt")));
    // The write fails, the old .WTB keeps its content, and no other file is created.
    QVERIFY(!SmallestModel().WriteWtbFile(name.toStdString()));
    QCOMPARE(testsupport::ReadFile(name + ".WTB"), QByteArray("old theme"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("nimbrava.WTB")});

    // A folder that does not exist.
    QVERIFY(!SmallestModel().WriteWtbFile(dir.filePath(QStringLiteral("missing/nimbrava")).toStdString()));

    // A full disk: no file may grow past 4 bytes. The last whole pair stays.
    QVERIFY(QDir(dir.path()).rmdir(QStringLiteral("nimbrava.wt")));
    // Once the folder is removed the write succeeds; its two files become the reference for the
    // full-disk case.
    QVERIFY(SmallestModel().WriteWtbFile(name.toStdString()));
    const QByteArray wtb = testsupport::ReadFile(name + ".WTB");
    const QByteArray header = testsupport::ReadFile(name + ".wt");
    {
        testsupport::FileSizeLimit limit;
        // The limit applies only inside this block and is lifted when it ends, before the files
        // are read back.
        limit.Apply(4);
        QVERIFY(!SmallestModel().WriteWtbFile(name.toStdString()));
    }
    // Both files still hold the last successful write byte for byte, and no partial file is left.
    QCOMPARE(testsupport::ReadFile(name + ".WTB"), wtb);
    QCOMPARE(testsupport::ReadFile(name + ".wt"), header);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files, QDir::Name),
             (QStringList{QStringLiteral("nimbrava.WTB"), QStringLiteral("nimbrava.wt")}));
}

void TestWeatherModel::interpolation_data()
{
    QTest::addColumn<int>("upperAltitude");
    QTest::addColumn<double>("lowerSpeed");
    QTest::addColumn<int>("altitude");
    QTest::addColumn<int>("altitudeOut");
    QTest::addColumn<double>("direction");
    QTest::addColumn<double>("speed");
    QTest::addColumn<double>("gust");
    QTest::addColumn<int>("temperature");
    QTest::addColumn<double>("pressure");

    // Lower level: 1000 ft, 350 degrees, 10 C, 900 hPa; upper: 3000 ft, 10 degrees 30 kt, 0 C, 800 hPa.
    QTest::newRow("19 ft above the lower: the lower")
        << 3000 << 10.0 << 1019 << 1000 << 350.0 << 10.0 << 0.0 << 10 << 900.0;
    QTest::newRow("19 ft below the lower: the lower")
        << 3000 << 10.0 << 981 << 1000 << 350.0 << 10.0 << 0.0 << 10 << 900.0;
    QTest::newRow("10 ft below the upper: the upper")
        << 3000 << 10.0 << 2990 << 3000 << 10.0 << 30.0 << 0.0 << 0 << 800.0;
    // Direction through north the short way, brought back into [0, 360).
    QTest::newRow("half way") << 3000 << 10.0 << 2000 << 2000 << 0.0 << 20.0 << -1.0 << 5 << 850.0;
    // Just past the 19 ft snap distance, the value follows the line through both levels. Per 2000
    // ft of span it changes by 20 degrees, 20 kt, -10 C and -100 hPa, so 20 ft below gives 349.8,
    // 9.8 and 901. Interpolated rows report gust -1, while snapped rows keep 0.
    QTest::newRow("20 ft below the lower: a line") << 3000 << 10.0 << 980 << 980 << 349.8 << 9.8 << -1.0 << 10 << 901.0;
    // 400 ft down: 350 - 4 = 346 degrees, 10 - 4 = 6 kt, 10 + 2 = 12 C and 900 + 20 = 920 hPa.
    QTest::newRow("400 ft below the lower: a line")
        << 3000 << 10.0 << 600 << 600 << 346.0 << 6.0 << -1.0 << 12 << 920.0;
    QTest::newRow("altitude 0: the lower's values")
        << 3000 << 10.0 << 0 << 1000 << 350.0 << 10.0 << -1.0 << 10 << 900.0;
    // More than 500 ft below the lower level, and at altitude 0, the lower level's values and
    // altitude are returned.
    QTest::newRow("501 ft below the lower: its values")
        << 3000 << 10.0 << 499 << 1000 << 350.0 << 10.0 << -1.0 << 10 << 900.0;
    // 2000 ft above the upper level the same slope gives 30 degrees, 50 kt, -10 C and 700 hPa.
    QTest::newRow("above the upper: extrapolated")
        << 3000 << 10.0 << 5000 << 5000 << 30.0 << 50.0 << -1.0 << -10 << 700.0;
    // From 70 kt down to 30 kt over 2000 ft, extending to 5000 ft gives -10. The result is 10 kt
    // with the direction unchanged.
    QTest::newRow("extrapolated speed stays positive")
        << 3000 << 70.0 << 5000 << 5000 << 30.0 << 10.0 << -1.0 << -10 << 700.0;
    // With both levels at 1000 ft there is no span to divide by, so the lower level is returned as
    // it is.
    QTest::newRow("zero span: the lower") << 1000 << 10.0 << 3000 << 1000 << 350.0 << 10.0 << 0.0 << 10 << 900.0;
}

void TestWeatherModel::interpolation()
{
    QFETCH(int, upperAltitude);
    QFETCH(double, lowerSpeed);
    QFETCH(int, altitude);
    QFETCH(int, altitudeOut);
    QFETCH(double, direction);
    QFETCH(double, speed);
    QFETCH(double, gust);
    QFETCH(int, temperature);
    QFETCH(double, pressure);

    const GribLayer lower = Level(1000, 350.0, lowerSpeed, 10, 900.0f);
    const GribLayer upper = Level(upperAltitude, 10.0, 30.0, 0, 800.0f);
    GribLayer out;
    // InterpolateLevel reports success and writes its result into out.
    QVERIFY(InterpolateLevel(lower, upper, altitude, out));
    QCOMPARE(out.GetAltitude(), altitudeOut);
    QVERIFY2(qAbs(out.GetWind().GetDirection() - direction) < 0.001,
             qPrintable(QString::number(out.GetWind().GetDirection())));
    QVERIFY2(qAbs(out.GetWind().GetSpeed() - speed) < 0.001, qPrintable(QString::number(out.GetWind().GetSpeed())));
    QCOMPARE(out.GetWind().GetGust(), gust);
    QCOMPARE(int(out.GetTemperature()), temperature);
    QCOMPARE(int(out.GetDewPoint()), temperature - 5);
    QVERIFY(qAbs(out.GetPressure() - pressure) < 0.001);
    // The humidity follows temperature and dew point, as interpolated (before their whole degrees).
    QVERIFY(qAbs(out.GetHumidity() - 100.0 * GribLayer::SaturationPressure(out.GetExactDewPoint()) /
                                         GribLayer::SaturationPressure(out.GetExactTemperature())) < 0.01);
}

void TestWeatherModel::interpolationRejectsNonFinite()
{
    const GribLayer lower = Level(1000, 350.0, 10.0, 10, std::numeric_limits<float>::infinity());
    const GribLayer upper = Level(3000, 10.0, 30.0, 0, 800.0f);
    // Filling out with sevens shows that a refused call leaves it untouched.
    GribLayer out = Level(7, 7.0, 7.0, 7, 7.0f);
    QVERIFY(!InterpolateLevel(lower, upper, 2000, out));
    QCOMPARE(out.GetAltitude(), 7);

    // A temperature past what its field holds is refused too.
    const GribLayer steep = Level(1000, 0.0, 10.0, 30000, 900.0f);
    // The two levels 1 ft apart, at 30000 C and -30000 C, give a slope that at 30000 ft
    // extrapolates far beyond a short, so the call fails.
    QVERIFY(!InterpolateLevel(steep, Level(1001, 0.0, 10.0, -30000, 900.0f), 30000, out));
}

QTEST_GUILESS_MAIN(TestWeatherModel)
#include "tst_weathermodel.moc"

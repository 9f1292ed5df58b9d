/*
 * Tests the decoder for GRIB text reports and its layers. A report is one line of groups: a header
 * giving the position, a surface group (99 plus QNH, then temperature/dew point and wind), then
 * pressure levels (pressure code and height in metres, temperature/dew point, wind), with marked
 * levels and optional L/M/H cloud groups. The constructor's bool either decodes the whole line at
 * once or reads only the header, leaving Decode, or the first GetLayer, to do the rest. Lookups by
 * altitude or by pressure level take a report's own level or interpolate between two. Error text
 * and code record faults without stopping the decode.
 */
#include <QtTest>

#include <cmath>

#include "aviation/grib.h"
#include "aviation/griblayer.h"

using aviation::weather::Grib;
using aviation::weather::GribLayer;
using aviation::weather::Wind;

namespace {

// The last group carries the quadrant digit (1 here, north east) and the longitude 0134, which
// reads as 13.4. The last three digits of the group before it, 523, give the latitude 52.3.
const QString kHeader = QStringLiteral("GRIB 13120 12000 99523 10134");
const QString kSurface = QStringLiteral("99013 15234 27015");

// Eleven ordinary levels, ascending, enough for a report without the too-few-layers error.
const QStringList kLevels = {"0000111 15038 26012", "9200762 11034 26515", "8501457 06527 27020", "7003012 00152 27525",
                             "6004206 07755 28030", "5005574 17358 28535", "4007185 29359 29040", "3009164 44561 29550",
                             "2510363 51363 30055", "2011784 56763 30560", "1513608 58165 31045"};

// The decoder takes a wide string of groups separated by single spaces.
std::wstring Line(const QStringList& parts)
{
    return parts.join(QLatin1Char(' ')).toStdWString();
}

// Eleven levels avoid the too-few-layers error. The optional tail appends groups, such as clouds,
// after the last level.
std::wstring FullLine(const QString& tail = QString())
{
    QStringList parts{kHeader, kSurface};
    parts += kLevels;
    if (!tail.isEmpty()) {
        parts << tail;
    }
    return Line(parts);
}

// Level groups whose heights in metres give the wanted altitudes in feet.
std::wstring LineWithHeights(const QList<int>& metres)
{
    // Each level reads "85" followed by the height padded to five digits, so 762 gives "8500762",
    // and all levels share the 850 hPa code.
    QStringList parts{kHeader, kSurface};
    for (int m : metres) {
        parts << QStringLiteral("85%1 06527 28525").arg(m, 5, 10, QLatin1Char('0'));
    }
    return Line(parts);
}

QString Text(const std::wstring& text)
{
    return QString::fromStdWString(text);
}

} // namespace

class TestGrib : public QObject
{
    Q_OBJECT

private slots:
    void defaults();
    void header_data();
    void header();
    void headerDecodeLeavesStatus();
    void surface_data();
    void surface();
    void surfaceNotGiven_data();
    void surfaceNotGiven();
    void level_data();
    void level();
    void markedLevels();
    void tenLevelsRecordError();
    void slashInWindEndsLevels();
    void tooShortTextStaysUndecoded();
    void clouds_data();
    void clouds();
    void layerByAltitude_data();
    void layerByAltitude();
    void layerBetweenLevels_data();
    void layerBetweenLevels();
    void layerBetweenTurnsTheShortWay();
    void layerAtLevel();
    void layerOfOneLevelReport();
    void surfaceLayer();
    void humidityRule_data();
    void humidityRule();
    void copyCarriesDecodedState();
    void overlongLineIsCut();
};

// Before any text the status is 1 and nothing is decoded. The tropopause temperature is -99, the
// value other tests give for a temperature not known. Each cloud reads coverage 0, base 0, and -1
// for its top and its base above sea level.
void TestGrib::defaults()
{
    const Grib grib;
    QCOMPARE(grib.GetKind(), 3);
    QCOMPARE(grib.GetStatus(), 1);
    QVERIFY(!grib.IsDecoded());
    QVERIFY(grib.GetPositionCode().empty());
    QCOMPARE(grib.GetLayerCount(), std::size_t(0));
    QCOMPARE(grib.GetTropopauseLayer().GetTemperature(), short(-99));
    QCOMPARE(grib.GetMaxWindLayer().GetPressure(), 1013.0f);
    for (const auto& cloud : {grib.GetLowCloud(), grib.GetMediumCloud(), grib.GetHighCloud()}) {
        QCOMPARE(int(cloud.GetCoverage()), 0);
        QCOMPARE(cloud.GetBase(), 0);
        QCOMPARE(cloud.GetTop(), -1);
        QCOMPARE(cloud.GetBaseAboveSeaLevel(), -1);
    }
}

void TestGrib::header_data()
{
    QTest::addColumn<QString>("header");
    QTest::addColumn<double>("latitude");
    QTest::addColumn<double>("longitude");
    QTest::addColumn<QString>("code");

    // The expected values go through float because the decoder holds coordinates as float. 52.3 as
    // a float widens to 52.29999923706055, which is the double that QCOMPARE sees.
    const double lat = static_cast<float>(52.3);
    const double lon = static_cast<float>(13.4);
    // The quadrant digit sets the signs: 1 north east, 3 south east, 5 south west, 7 north west.
    // The position code is the latitude digits followed by the whole last group.
    QTest::newRow("north east") << "GRIB 13120 12000 99523 10134" << lat << lon << "52310134";
    QTest::newRow("south west") << "GRIB 13120 12000 99523 50134" << -lat << -lon << "52350134";
    QTest::newRow("north west") << "GRIB 13120 12000 99523 70134" << lat << -lon << "52370134";
    QTest::newRow("south east") << "GRIB 13120 12000 99523 30134" << -lat << lon << "52330134";
    // Quadrant digit 2 leaves both coordinates positive. Latitude 004 reads 0.4 and longitude 1795
    // reads 179.5.
    QTest::newRow("other quadrant") << "GRIB 13120 12000 99004 21795" << double(static_cast<float>(0.4))
                                    << double(static_cast<float>(179.5)) << "00421795";
}

void TestGrib::header()
{
    QFETCH(QString, header);
    QFETCH(double, latitude);
    QFETCH(double, longitude);
    QFETCH(QString, code);

    // Reading only the header is enough for the position.
    Grib grib(Line({header, kSurface}), false);
    QCOMPARE(grib.GetLatitude(), latitude);
    QCOMPARE(grib.GetLongitude(), longitude);
    QCOMPARE(Text(grib.GetPositionCode()), code);
}

void TestGrib::headerDecodeLeavesStatus()
{
    // Built with false, the grib has its header read but keeps status 1 and no layers. Decode then
    // returns 0, sets status 0 and yields all eleven levels. A second Decode, or a DecodeHeader
    // after decoding, returns 1.
    Grib grib(FullLine(), false);
    QCOMPARE(grib.GetLatitude(), 52.29999923706055);
    QCOMPARE(grib.GetStatus(), 1);
    QVERIFY(!grib.IsDecoded());
    QCOMPARE(grib.GetLayerCount(), std::size_t(0));

    QCOMPARE(grib.Decode(), 0);
    QCOMPARE(grib.GetStatus(), 0);
    QCOMPARE(grib.GetLayerCount(), std::size_t(11));
    QCOMPARE(grib.Decode(), 1);
    QCOMPARE(grib.DecodeHeader(), 1);

    // A four-digit first group (1312) is not taken as a header. The error text says so, the error
    // code is 3, and the latitude and position code stay empty.
    Grib broken(L"GRIB 1312 12000 99523 10134 99013 15234 27015", false);
    QCOMPARE(Text(broken.GetErrorText()), QStringLiteral("(GribDecoder) - no Grib header found"));
    QCOMPARE(broken.GetErrorCode(), 3);
    QCOMPARE(broken.GetLatitude(), 0.0);
    QVERIFY(broken.GetPositionCode().empty());
}

void TestGrib::surface_data()
{
    QTest::addColumn<QString>("surface");
    QTest::addColumn<float>("qnh");
    QTest::addColumn<float>("temperature");
    QTest::addColumn<float>("dewPoint");
    QTest::addColumn<double>("direction");
    QTest::addColumn<double>("speed");

    QTest::newRow("plain") << "99013 15234 27015" << 1013.0f << 15.2f << 11.8f << 270.0 << 15.0;
    // QNH 987 stays 987 and 002 reads 1002, so only low values gain 1000.
    QTest::newRow("below 1000 hPa") << "99987 15234 27015" << 987.0f << 15.2f << 11.8f << 270.0 << 15.0;
    // In 02150, TTT 021 is odd, so the temperature is -2.1 C. A depression of 50 tenths gives a
    // dew point of -7.1 C. For 10056, 56 - 50 = 6 whole degrees gives 4.0 C, and 10051 gives 9.0
    // C.
    QTest::newRow("odd tenths negative") << "99013 02150 27015" << 1013.0f << -2.1f << -7.1f << 270.0 << 15.0;
    QTest::newRow("depression 50") << "99013 10050 27015" << 1013.0f << 10.0f << 5.0f << 270.0 << 15.0;
    QTest::newRow("depression 56") << "99013 10056 27015" << 1013.0f << 10.0f << 4.0f << 270.0 << 15.0;
    QTest::newRow("depression 51") << "99013 10051 27015" << 1013.0f << 10.0f << 9.0f << 270.0 << 15.0;
    // Direction digits 400 read as 40 degrees, and the 20 kt speed becomes 120.
    QTest::newRow("wind above 360") << "99013 15234 40020" << 1013.0f << 15.2f << 11.8f << 40.0 << 120.0;
    // A file without its own surface wind says so; the rest of the surface holds.
    QTest::newRow("no surface wind") << "99013 15234 /////" << 1013.0f << 15.2f << 11.8f << 0.0 << -1.0;
}

void TestGrib::surface()
{
    QFETCH(QString, surface);
    QFETCH(float, qnh);
    QFETCH(float, temperature);
    QFETCH(float, dewPoint);
    QFETCH(double, direction);
    QFETCH(double, speed);

    // A surface group never gives a gust, so it reads -1. IsWindKnown follows the speed, and
    // "/////" gives speed -1.
    Grib grib(Line({kHeader, surface}), true);
    QCOMPARE(grib.GetQNH(), qnh);
    QVERIFY(std::fabs(grib.GetTemperature() - temperature) < 1e-4);
    QVERIFY2(std::fabs(grib.GetDewPoint() - dewPoint) < 1e-4, qPrintable(QString::number(grib.GetDewPoint())));
    QCOMPARE(grib.GetWind().GetDirection(), direction);
    QCOMPARE(grib.GetWind().GetSpeed(), speed);
    QCOMPARE(grib.GetWind().GetGust(), -1.0);
    QCOMPARE(grib.IsWindKnown(), speed >= 0.0);
}

void TestGrib::surfaceNotGiven_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("temperatureGiven");
    QTest::addColumn<bool>("dewPointGiven");
    // hPa; 0: no sea-level pressure.
    QTest::addColumn<float>("qnh");
    QTest::addColumn<double>("speed");

    // An own file's grid point without its 10 m wind, without its 2 m temperature, without both,
    // without its sea-level pressure, without its 2 m humidity (the temperature's dew point).
    QTest::newRow("no wind") << Text(L"GRIB 13120 12000 99523 10134 99013 15234 ///// 8501457 02038 12027") << true
                             << true << 1013.0f << -1.0;
    // Without the TTTDD group the dew point goes as well, since both values come from that group.
    QTest::newRow("no temperature") << Text(L"GRIB 13120 12000 99523 10134 99987 ///// 27015 8501457 02038 12027")
                                    << false << false << 987.0f << 15.0;
    QTest::newRow("neither") << Text(L"GRIB 13120 12000 99523 10134 99013 ///// ///// 8501457 02038 12027") << false
                             << false << 1013.0f << -1.0;
    // "99///" means no sea-level pressure, and IsQnhKnown is false. "152//" keeps the temperature
    // but drops the depression.
    QTest::newRow("no sea-level pressure")
        << Text(L"GRIB 13120 12000 99523 10134 99/// 15234 27015 8501457 02038 12027") << true << true << 0.0f << 15.0;
    QTest::newRow("no dew point") << Text(L"GRIB 13120 12000 99523 10134 99002 152// 27015 8501457 02038 12027") << true
                                  << false << 1002.0f << 15.0;
    QTest::newRow("nothing at the ground")
        << Text(L"GRIB 13120 12000 99523 10134 99/// ///// ///// 8501457 02038 12027") << false << false << 0.0f
        << -1.0;
}

// A surface value the line does not give is none: no calm, no 0 C, no standard pressure, no
// saturated air; the levels after it are read.
void TestGrib::surfaceNotGiven()
{
    QFETCH(QString, line);
    QFETCH(bool, temperatureGiven);
    QFETCH(bool, dewPointGiven);
    QFETCH(float, qnh);
    QFETCH(double, speed);

    Grib grib(line.toStdWString(), true);
    // Status 0 even with surface values missing: a value not given is not a decoding failure, and
    // the error text says nothing about the surface.
    QCOMPARE(grib.GetStatus(), 0);
    QCOMPARE(grib.IsTemperatureKnown(), temperatureGiven);
    QCOMPARE(grib.IsDewPointKnown(), dewPointGiven);
    if (temperatureGiven) {
        QVERIFY(std::fabs(grib.GetTemperature() - 15.2f) < 1e-4);
    }
    if (dewPointGiven) {
        QVERIFY(std::fabs(grib.GetDewPoint() - 11.8f) < 1e-4);
    }
    QCOMPARE(grib.IsQnhKnown(), qnh > 0.0f);
    if (grib.IsQnhKnown()) {
        QCOMPARE(grib.GetQNH(), qnh);
    }
    QCOMPARE(grib.GetSurfaceLayer().GetWind().GetSpeed(), speed);
    QCOMPARE(int(grib.GetLayerCount()), 1);
    QCOMPARE(grib.GetLayers().front().GetWind().GetDirection(), 120.0);
    QVERIFY2(!Text(grib.GetErrorText()).contains(QStringLiteral("surface")), qPrintable(Text(grib.GetErrorText())));
}

void TestGrib::level_data()
{
    QTest::addColumn<QString>("level");
    QTest::addColumn<float>("pressure");
    QTest::addColumn<int>("altitude");
    QTest::addColumn<int>("temperature");
    QTest::addColumn<int>("dewPoint");
    QTest::addColumn<double>("direction");
    QTest::addColumn<double>("speed");

    // 85 is 850 hPa, and 1500 m is 4921 ft. TTT 065 is odd, so -6.5 C, and a depression of 2.7
    // gives -9.2 C. In whole degrees these are -6 (a half rounds up) and -9.
    QTest::newRow("850 hPa") << "8501500 06527 28525" << 850.0f << 4921 << -6 << -9 << 285.0 << 25.0;
    // Pressure codes 00 and // both mean 1000 hPa, and 111 m is 364 ft.
    QTest::newRow("code 00") << "0000111 15038 26012" << 1000.0f << 364 << 15 << 11 << 260.0 << 12.0;
    QTest::newRow("code //") << "//00111 15038 26012" << 1000.0f << 364 << 15 << 11 << 260.0 << 12.0;
    // The dew point 7.6 C is 8 in whole degrees, not cut to 7.
    QTest::newRow("code 92") << "9200762 11034 26515" << 925.0f << 2500 << 11 << 8 << 265.0 << 15.0;
    // Code 15 is 150 hPa and code 92, above, is 925 hPa.
    QTest::newRow("code 15") << "1513608 58165 31045" << 150.0f << 44645 << -58 << -73 << 310.0 << 45.0;
    QTest::newRow("wind above 360") << "3009164 44561 40020" << 300.0f << 30065 << -44 << -55 << 40.0 << 120.0;
    // A six-digit wind group gives a three-digit speed: 270 degrees at 115 kt.
    QTest::newRow("six-digit wind") << "2510363 51363 270115" << 250.0f << 33999 << -51 << -64 << 270.0 << 115.0;
    // A level without its height stands at the standard atmosphere's height of its pressure.
    QTest::newRow("500 hPa, no height") << "50///// 17358 28535" << 500.0f << 18287 << -17 << -25 << 285.0 << 35.0;
    QTest::newRow("850 hPa, no height") << "85///// 06527 28525" << 850.0f << 4780 << -6 << -9 << 285.0 << 25.0;
    // Whole degrees as a report gives them: -0.7 is -1 (dew point -1.7, -2), 0.4 is 0 (dew point -0.6,
    // -1), -8.9 is -9; -6.5 goes a half up to -6.
    QTest::newRow("-0.7 C") << "8501500 00710 28525" << 850.0f << 4921 << -1 << -2 << 285.0 << 25.0;
    QTest::newRow("0.4 C") << "8501500 00410 28525" << 850.0f << 4921 << 0 << -1 << 285.0 << 25.0;
    QTest::newRow("-8.9 C") << "8501500 08900 28525" << 850.0f << 4921 << -9 << -9 << 285.0 << 25.0;
}

void TestGrib::level()
{
    QFETCH(QString, level);
    QFETCH(float, pressure);
    QFETCH(int, altitude);
    QFETCH(int, temperature);
    QFETCH(int, dewPoint);
    QFETCH(double, direction);
    QFETCH(double, speed);

    // The surface is not counted among the layers, so one level group gives exactly one layer.
    Grib grib(Line({kHeader, kSurface, level}), true);
    QCOMPARE(grib.GetStatus(), 0);
    const auto layers = grib.GetLayers();
    QCOMPARE(layers.size(), std::size_t(1));
    const GribLayer& layer = layers.front();
    QCOMPARE(layer.GetPressure(), pressure);
    QCOMPARE(layer.GetAltitude(), altitude);
    QCOMPARE(int(layer.GetTemperature()), temperature);
    QCOMPARE(int(layer.GetDewPoint()), dewPoint);
    QCOMPARE(layer.GetWind().GetDirection(), direction);
    QCOMPARE(layer.GetWind().GetSpeed(), speed);
    QCOMPARE(layer.GetWind().GetGust(), -1.0);
    // The humidity from the tenths of the TTTDD group, not from the whole degrees: an odd TTT is
    // below zero, DD tenths of depression up to 50, whole degrees + 50 above.
    const QString group = level.section(QLatin1Char(' '), 1, 1);
    const int tenths = group.left(3).toInt();
    const double exact = (tenths % 2 != 0 ? -tenths : tenths) / 10.0;
    const int code = group.mid(3, 2).toInt();
    // For 11034, 110 is even and gives 11.0 C, and 34 is at most 50, so the depression is 3.4 and
    // the dew point 7.6 C.
    const double exactDew = exact - (code <= 50 ? code / 10.0 : code - 50.0);
    QVERIFY(std::fabs(layer.GetExactTemperature() - exact) < 1e-4);
    QVERIFY(std::fabs(layer.GetExactDewPoint() - exactDew) < 1e-4);
    // The relative humidity is 100 times the saturation pressure at the dew point over that at the
    // temperature.
    const double expectedHumidity =
        100.0 * GribLayer::SaturationPressure(exactDew) / GribLayer::SaturationPressure(exact);
    QVERIFY(std::fabs(layer.GetHumidity() - expectedHumidity) < 1e-3);
    if (level.contains(QLatin1String(" 06527 "))) {
        // -6.5 C and -9.2 C over ice.
        QVERIFY2(std::fabs(layer.GetHumidity() - 81.08) < 0.02, qPrintable(QString::number(layer.GetHumidity())));
    }
}

void TestGrib::markedLevels()
{
    // Groups 77 and 88 carry a height instead of a pressure. 77 becomes the max-wind layer and 88
    // the tropopause, so only the 500 hPa group becomes a layer. 11500 m reads 37729 ft.
    Grib grib(Line({kHeader, kSurface, "7711500 55570 31075", "8801000 52355 29040", "8811800 60155 30020",
                    "5005574 17358 28535"}),
              true);
    QCOMPARE(grib.GetLayerCount(), std::size_t(1));
    const GribLayer maxWind = grib.GetMaxWindLayer();
    QCOMPARE(maxWind.GetAltitude(), 37729);
    QCOMPARE(int(maxWind.GetTemperature()), -55);
    QCOMPARE(maxWind.GetWind().GetDirection(), 310.0);
    QCOMPARE(maxWind.GetWind().GetSpeed(), 75.0);
    // The max-wind layer has no pressure of its own and reads -1.
    QCOMPARE(maxWind.GetPressure(), -1.0f);
    // A later tropopause replaces the earlier one; 11800 m are 38713.9 ft.
    const GribLayer tropopause = grib.GetTropopauseLayer();
    QCOMPARE(tropopause.GetAltitude(), 38713);
    QCOMPARE(int(tropopause.GetTemperature()), -60);
    QCOMPARE(tropopause.GetWind().GetSpeed(), 20.0);
}

void TestGrib::tenLevelsRecordError()
{
    QStringList parts{kHeader, kSurface};
    parts += kLevels.mid(0, 10);
    const std::wstring raw = Line(parts);
    // Ten levels still decode with status 0, yet an error is recorded: the message, a newline and
    // a space, then the raw line. Eleven levels are the fewest that record none.
    Grib grib(raw, true);
    QCOMPARE(grib.GetStatus(), 0);
    QVERIFY(grib.IsDecoded());
    QCOMPARE(grib.GetLayerCount(), std::size_t(10));
    QCOMPARE(Text(grib.GetErrorText()), QStringLiteral("(GribDecoder) - too few layers of Level\n ") + Text(raw));
    QCOMPARE(grib.GetErrorCode(), 3);

    Grib full(FullLine(), true);
    QVERIFY(full.GetErrorText().empty());
}

void TestGrib::slashInWindEndsLevels()
{
    QStringList parts{kHeader, kSurface};
    parts += kLevels.mid(0, 3);
    parts << "7003012 00152 27/25";
    parts += kLevels.mid(4);
    parts << "L7000 M2999 H1000";
    // A slash in the fourth level's wind ends the levels there. The three before it become layers,
    // nothing after it is read, and the trailing cloud groups therefore keep coverage 0.
    Grib grib(Line(parts), true);
    QCOMPARE(grib.GetStatus(), 0);
    QCOMPARE(grib.GetLayerCount(), std::size_t(3));
    QCOMPARE(int(grib.GetLowCloud().GetCoverage()), 0);
    QCOMPARE(int(grib.GetHighCloud().GetCoverage()), 0);
}

void TestGrib::tooShortTextStaysUndecoded()
{
    // "GRIB" alone is too short for a header, so it stays undecoded. GetLayer then returns a
    // default layer: altitude 0, temperature -99, pressure 1013.
    Grib grib(L"GRIB", true);
    QCOMPARE(grib.GetStatus(), 1);
    QVERIFY(!grib.IsDecoded());
    QCOMPARE(grib.Decode(), 0);
    const GribLayer layer = grib.GetLayer(5000);
    QCOMPARE(layer.GetAltitude(), 0);
    QCOMPARE(int(layer.GetTemperature()), -99);
    QCOMPARE(layer.GetPressure(), 1013.0f);
}

void TestGrib::clouds_data()
{
    QTest::addColumn<QString>("groups");
    QTest::addColumn<int>("low");
    QTest::addColumn<int>("medium");
    QTest::addColumn<int>("high");

    // The first digit after the letter is the coverage, so L7000 gives 7 and M2999 gives 2.
    QTest::newRow("all three") << "L7000 M2999 H1000" << 7 << 2 << 1;
    QTest::newRow("medium alone") << "M5000" << 0 << 5 << 0;
    // "[" reads as 0, so L[000 gives no low cloud.
    QTest::newRow("bracket reads 0") << "L[000 M3[00" << 0 << 3 << 0;
    // A low group after a high group is not read: H is 4 and L stays 0.
    QTest::newRow("out of order") << "H4000 L3000" << 0 << 0 << 4;
}

void TestGrib::clouds()
{
    QFETCH(QString, groups);
    QFETCH(int, low);
    QFETCH(int, medium);
    QFETCH(int, high);

    Grib grib(FullLine(groups), true);
    QCOMPARE(int(grib.GetLowCloud().GetCoverage()), low);
    QCOMPARE(int(grib.GetMediumCloud().GetCoverage()), medium);
    QCOMPARE(int(grib.GetHighCloud().GetCoverage()), high);
    // The base does not follow the digits: every medium and high cloud here has base 18000 and
    // every low cloud 5000. The medium base above sea level stays -1.
    if (medium > 0) {
        QCOMPARE(grib.GetMediumCloud().GetBase(), 18000);
        QCOMPARE(grib.GetMediumCloud().GetBaseAboveSeaLevel(), -1);
    }
    if (low > 0) {
        QCOMPARE(grib.GetLowCloud().GetBase(), 5000);
    }
    if (high > 0) {
        QCOMPARE(grib.GetHighCloud().GetBase(), 18000);
    }
}

void TestGrib::layerByAltitude_data()
{
    QTest::addColumn<int>("altitude");
    QTest::addColumn<int>("expected");

    // Levels at 360, 2500 and 5000 ft (110, 762 and 1524 m): a place on a level takes that level,
    // one between two the values there (its own altitude), one below or above all the nearest level.
    QTest::newRow("below the first") << 0 << 360;
    QTest::newRow("at the first") << 360 << 360;
    QTest::newRow("just above the first") << 361 << 361;
    QTest::newRow("at the middle") << 2500 << 2500;
    QTest::newRow("between middle and top") << 3000 << 3000;
    QTest::newRow("just below the top") << 4999 << 4999;
    QTest::newRow("at the top") << 5000 << 5000;
    QTest::newRow("above the top") << 30000 << 5000;
}

void TestGrib::layerByAltitude()
{
    QFETCH(int, altitude);
    QFETCH(int, expected);

    // The grib is built without decoding, and the first GetLayer decodes it, as IsDecoded then
    // shows.
    Grib grib(LineWithHeights({110, 762, 1524}), false);
    QCOMPARE(grib.GetLayer(altitude).GetAltitude(), expected);
    QVERIFY(grib.IsDecoded());
}

// The values between two levels lie on the line between theirs: 850 hPa at 4780 ft with 120/27 kt
// and +2.0 C, 500 hPa at 18287 ft with 239/57 kt and -23.1 C; the temperature between the tenths,
// in whole degrees rounded once (half way -10.55 C, -11).
void TestGrib::layerBetweenLevels_data()
{
    QTest::addColumn<int>("altitude");
    QTest::addColumn<double>("direction");
    QTest::addColumn<double>("speed");
    QTest::addColumn<int>("temperature");

    QTest::newRow("on 850 hPa") << 4780 << 120.0 << 27.0 << 2;
    QTest::newRow("on 500 hPa") << 18287 << 239.0 << 57.0 << -23;
    // 11533 is half of 4780 + 18287, rounded down. The direction is (120 + 239) / 2 = 179.5 and
    // the speed (27 + 57) / 2 = 42.
    QTest::newRow("half way") << 11533 << 179.5 << 42.0 << -11;
    // 8157 is about 4780 + 13507 / 4. That gives a direction of 120 + 119 / 4 = 149.75, a speed of
    // 27 + 30 / 4 = 34.5, and a temperature of 2.0 - 25.1 / 4 = -4.275, which is -4.
    QTest::newRow("a quarter up") << 8157 << 149.75 << 34.5 << -4;
}

void TestGrib::layerBetweenLevels()
{
    QFETCH(int, altitude);
    // 1457 m is 4780 ft and 5574 m is 18287 ft. TTT 020 is even, so +2.0 C, and TTT 231 is odd, so
    // -23.1 C.
    Grib grib(Line({kHeader, kSurface, "8501457 02038 12027", "5005574 23145 23957"}), false);
    const GribLayer layer = grib.GetLayer(altitude);
    QCOMPARE(layer.GetAltitude(), altitude);
    // Rounding to hundredths lets the interpolated doubles compare exactly with the rows.
    QTEST(std::round(layer.GetWind().GetDirection() * 100.0) / 100.0, "direction");
    QTEST(std::round(layer.GetWind().GetSpeed() * 100.0) / 100.0, "speed");
    QTEST(int(layer.GetTemperature()), "temperature");
    QCOMPARE(layer.GetWind().GetGust(), -1.0);
}

// Between 350 and 10 degrees the wind turns the short way, through north.
void TestGrib::layerBetweenTurnsTheShortWay()
{
    Grib grib(Line({kHeader, kSurface, "8501457 02038 35020", "7003012 00152 01020"}), false);
    // The wind is 350 degrees at 850 hPa and 10 degrees at 700 hPa (3012 m, 9881 ft). Half way, a
    // plain mean would give 180, while the short way lies near 0/360.
    const double direction = grib.GetLayer((4780 + 9881) / 2).GetWind().GetDirection();
    QVERIFY2(direction < 1.0 || direction > 359.0, qPrintable(QString::number(direction)));
    // A temperature one level lacks is not made up between them.
    Grib unknown(Line({kHeader, kSurface, "8501457 02038 35020"}), false);
    // A copy of a real layer is moved to 9881 ft with temperature -99. Between it and the 4780 ft
    // layer, at 7000 ft, the temperature stays -99 instead of lying between 2 and -99.
    GribLayer lower = unknown.GetLayer(4780);
    GribLayer upper = lower;
    upper.SetAltitude(9881);
    upper.SetTemperature(-99);
    QCOMPARE(int(GribLayer::Between(lower, upper, 7000).GetTemperature()), -99);
}

// A pressure level's values: the report's own level of that pressure wherever it lies, else those
// at the level's standard height.
void TestGrib::layerAtLevel()
{
    // 500 hPa at 5600 m (18372 ft), above its standard height of 18287 ft.
    Grib grib(Line({kHeader, kSurface, "8501457 02038 12027", "5005600 23145 23957"}), false);
    // The report's own 500 hPa level is returned as it is: at 5600 m, 18372 ft, not at the
    // standard 18287.
    const GribLayer own = grib.GetLayerAtLevel(500);
    QCOMPARE(own.GetAltitude(), 18372);
    QCOMPARE(int(own.GetTemperature()), -23);
    QCOMPARE(own.GetWind().GetSpeed(), 57.0);
    // The report has no 700 hPa level, so the values at its standard height, 9881 ft, are taken
    // between 850 and 500 hPa. Its pressure is therefore interpolated too.
    const GribLayer between = grib.GetLayerAtLevel(700);
    QCOMPARE(between.GetAltitude(), 9881);
    QCOMPARE(between.GetPressure() < 850.0f && between.GetPressure() > 500.0f, true);
}

void TestGrib::layerOfOneLevelReport()
{
    // With one level, GetLayer returns that level, at 2500 ft and -6 C, for every altitude below,
    // at or above it.
    Grib grib(LineWithHeights({762}), false);
    for (int altitude : {0, 2500, 10000}) {
        const GribLayer layer = grib.GetLayer(altitude);
        QCOMPARE(layer.GetAltitude(), 2500);
        QCOMPARE(int(layer.GetTemperature()), -6);
    }
    // With no levels, the layer's temperature reads -99.
    Grib empty(Line({kHeader, kSurface}), false);
    QCOMPARE(int(empty.GetLayer(1000).GetTemperature()), -99);
}

void TestGrib::surfaceLayer()
{
    // In 15211, a depression of 1.1 from 15.2 C gives a dew point of 14.1 C.
    Grib grib(Line({kHeader, "99013 15211 27015"}), true);
    QVERIFY(std::fabs(grib.GetDewPoint() - 14.1f) < 1e-4);
    // 15.2 C and 14.6 C are 15 C in whole degrees (cut, the dew point would be 14).
    grib.SetDewPoint(14.6f);
    const GribLayer surface = grib.GetSurfaceLayer();
    QCOMPARE(surface.GetAltitude(), 0);
    QCOMPARE(int(surface.GetTemperature()), 15);
    QCOMPARE(int(surface.GetDewPoint()), 15);
    QVERIFY(std::fabs(surface.GetHumidity() -
                      100.0 * GribLayer::SaturationPressure(14.6) / GribLayer::SaturationPressure(15.2)) < 0.01);
    // The surface layer sits at altitude 0 with the QNH as its pressure and the surface wind.
    QCOMPARE(surface.GetPressure(), 1013.0f);
    QCOMPARE(surface.GetWind().GetDirection(), 270.0);
}

void TestGrib::humidityRule_data()
{
    QTest::addColumn<int>("temperature");
    QTest::addColumn<int>("dewPoint");
    QTest::addColumn<float>("humidity");
    QTest::addColumn<double>("expected");

    // With both temperature and dew point at -99, the given humidity of -1 stays.
    QTest::newRow("both unset keeps -1") << -99 << -99 << -1.0f << -1.0;
    QTest::newRow("saturated") << 10 << 10 << -1.0f << 100.0;
    // A -99 dew point still goes into the ratio, giving almost 0, as the check below requires.
    QTest::newRow("dew point unset") << 20 << -99 << -1.0f
                                     << 100.0 * GribLayer::SaturationPressure(-99) / GribLayer::SaturationPressure(20);
    // Once the temperature is known, a given humidity of 55 is replaced by the computed one.
    QTest::newRow("given humidity replaced")
        << 20 << 10 << 55.0f << 100.0 * GribLayer::SaturationPressure(10) / GribLayer::SaturationPressure(20);
}

void TestGrib::humidityRule()
{
    QFETCH(int, temperature);
    QFETCH(int, dewPoint);
    QFETCH(float, humidity);
    QFETCH(double, expected);

    const GribLayer layer(1000, Wind(0, 0, -1, 0), short(temperature), short(dewPoint), 900.0f, humidity);
    QVERIFY2(std::fabs(layer.GetHumidity() - expected) < 1e-3, qPrintable(QString::number(layer.GetHumidity())));
    QVERIFY(layer.GetHumidity() < 1.0f || dewPoint != -99 || temperature == -99);
    // The pressure passed in is kept unchanged.
    QCOMPARE(layer.GetPressure(), 900.0f);
}

void TestGrib::copyCarriesDecodedState()
{
    // Copy construction and assignment both carry the decoded state: status, layers, position code
    // and clouds. A lookup on the copy matches the original.
    Grib original(FullLine("L7000"), true);
    Grib copy(original);
    QVERIFY(copy.IsDecoded());
    QCOMPARE(copy.GetLayerCount(), std::size_t(11));
    QCOMPARE(Text(copy.GetPositionCode()), QStringLiteral("52310134"));
    QCOMPARE(int(copy.GetLowCloud().GetCoverage()), 7);

    Grib assigned;
    assigned = original;
    QCOMPARE(assigned.GetStatus(), 0);
    QCOMPARE(assigned.GetLayer(5000).GetAltitude(), original.GetLayer(5000).GetAltitude());
}

void TestGrib::overlongLineIsCut()
{
    std::wstring raw = FullLine();
    // This appends 20000 more 500 hPa groups. Because the line is cut before decoding, the layer
    // count lands above 11 but below 300, and the status is still 0.
    for (int i = 0; i < 20000; ++i) {
        raw += L" 5005574 17358 28535";
    }
    Grib grib(raw, true);
    QCOMPARE(grib.GetStatus(), 0);
    // Only what fits the cut is decoded: far fewer than the 20,011 levels of the line.
    QVERIFY(grib.GetLayerCount() > 11);
    QVERIFY(grib.GetLayerCount() < 300);
}

// The slots run without an application object.
QTEST_APPLESS_MAIN(TestGrib)
#include "tst_grib.moc"

/*
 * Checks the text that XPlaneWeatherBuilder produces for X-Plane's METAR.rwx and WINDS.rwx files,
 * and the writing of those files. CreateXPlaneMetarLine turns a station, a METAR, an optional
 * SYNOP and GRIB data into a date line plus a METAR line. It adds gusts and wind sectors, and
 * takes visibility, clouds and wind from a SYNOP where distance rules allow. CreateXPlaneWindsLine
 * builds a winds-aloft line from GRIB levels. xplaneweatherfiles::Folder picks the target folder
 * per simulator, and Write replaces both files, returning an empty string or an error message.
 */
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include "aviation/aircraft.h"
#include "support/fixedclock.h"
#include "weather/conversionsettings.h"
#include "weather/xplaneweatherbuilder.h"
#include "weather/xplaneweatherfiles.h"
#include "weatherfixtures.h"

using aviation::weather::Grib;
using aviation::weather::Metar;
using aviation::weather::Station;
using aviation::weather::Synop;
using namespace weatherfixtures;

namespace {

// The date line every METAR output starts with, matching the time the fixed clock is set to in
// initTestCase.
const QString kDate = "2026/12/01 12:00\n";

// Frankfurt at elevation 364. windsLine passes other coordinates to check signed latitude and
// longitude in the line.
Station Airport(double latitude = kLatitude, double longitude = kLongitude)
{
    return Station(L"EDDF", L"Frankfurt", L"DE", 364, aviation::Position(latitude, longitude));
}

// Cirrus off keeps random cirrus groups out of the lines that metarLine and synopRules compare.
// cirrusDraw uses default settings instead.
ConversionSettings NoCirrus()
{
    ConversionSettings settings;
    settings.generateCirrus = false;
    return settings;
}

// A SYNOP with cloud base digit 4 and the given visibility code, low and high cloud types.
Synop SynopAt(double distanceNm, const QString& visibility = "98", int low = 5, int high = 0, int gust = -1)
{
    // low and high fill the cloud group after 87, with 0 between them. synopRules shows the
    // resulting SCT020 low layer and, with high 2, SCT320CI.
    QString text = "AAXX 01124 10384 415" + visibility + " 62710 10125 20083 40123 58010 8" +
                   QString("7%1%2%3").arg(low).arg(0).arg(high);
    if (gust >= 0) {
        // A gust of 0 or more is appended as a 911 group in section 333 with two zero-padded
        // digits, so 7 becomes 07.
        text += QString(" 333 911%1").arg(gust, 2, 10, QLatin1Char('0'));
    }
    return MakeSynop(text, distanceNm);
}

} // namespace

class TestXPlaneWeatherFiles : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void metarLine_data();
    void metarLine();
    void synopRules_data();
    void synopRules();
    void cirrusDraw();
    void windsLine_data();
    void windsLine();
    void files();
    void unwritableFolder();

private:
    std::unique_ptr<testsupport::FixedClock> m_clock;
};

void TestXPlaneWeatherFiles::initTestCase()
{
    // Kept alive as a member so the date line stays the same for every test function.
    m_clock = std::make_unique<testsupport::FixedClock>(2026, 12, 1, 12, 0);
}

void TestXPlaneWeatherFiles::metarLine_data()
{
    QTest::addColumn<QString>("groups");
    QTest::addColumn<QString>("line");

    // A METAR without gust or sector gets G17KT, 2 kt above the 15 kt mean, and 260V280, 10
    // degrees either side of 270.
    QTest::newRow("airport's own METAR") << "27015KT 9999 FEW030 12/08 Q1013"
                                         << "EDDF 011150Z  27015G17KT 260V280 9999  FEW030  12/08 Q1013";
    QTest::newRow("gust") << "27015G25KT 9999 FEW030 12/08 Q1013"
                          << "EDDF 011150Z  27015G25KT 260V280 9999  FEW030  12/08 Q1013";
    // A calm gets G00KT and a sector wrapped around north, 350V010.
    QTest::newRow("calm") << "00000KT 9999 FEW030 12/08 Q1013"
                          << "EDDF 011150Z  00000G00KT 350V010 9999  FEW030  12/08 Q1013";
    QTest::newRow("reported sector") << "27015KT 240V300 9999 FEW030 12/08 Q1013"
                                     << "EDDF 011150Z  27015G17KT 240V300 9999  FEW030  12/08 Q1013";
    QTest::newRow("CAVOK") << "27015KT CAVOK 12/08 Q1013"
                           << "EDDF 011150Z  27015G17KT 260V280 CAVOK   12/08 Q1013";
    QTest::newRow("below zero") << "27015KT 9999 FEW030 M03/M07 Q1013"
                                << "EDDF 011150Z  27015G17KT 260V280 9999  FEW030  M03/M07 Q1013";
    QTest::newRow("mixed signs, QNH") << "27015KT 9999 FEW030 02/M03 Q0998"
                                      << "EDDF 011150Z  27015G17KT 260V280 9999  FEW030  02/M03 Q0998";
    // Groups within a section are single spaced and sections double spaced, and weather groups and
    // layers keep their METAR order.
    QTest::newRow("weather and layers") << "27015KT 4000 -RA BR FEW030 BKN045 OVC080 12/08 Q1013"
                                        << "EDDF 011150Z  27015G17KT 260V280 4000 -RA BR  FEW030 BKN045 OVC080  "
                                           "12/08 Q1013";
    // With no cloud group at all, the line gets FEW050 from the CAVOK cover of the settings.
    QTest::newRow("no cloud group, CAVOK cover") << "27015KT 9999 12/08 Q1013"
                                                 << "EDDF 011150Z  27015G17KT 260V280 9999  FEW050  12/08 Q1013";
}

void TestXPlaneWeatherFiles::metarLine()
{
    QFETCH(QString, groups);
    Metar metar = MakeMetar("EDDF 011150Z " + groups);
    QRandomGenerator random;
    QString out;
    // CreateXPlaneMetarLine returns 0 here and leaves the date line and the METAR line together in
    // out.
    QCOMPARE(
        XPlaneWeatherBuilder(NoCirrus(), random)
            .CreateXPlaneMetarLine(Airport(), metar, Synop(), Grib(), out, 0.0f, aviation::structs::AircraftData()),
        0);
    QFETCH(QString, line);
    QCOMPARE(out, kDate + line);
}

void TestXPlaneWeatherFiles::synopRules_data()
{
    QTest::addColumn<QString>("groups");
    QTest::addColumn<double>("synopDistance");
    QTest::addColumn<double>("metarDistance");
    QTest::addColumn<int>("high");
    QTest::addColumn<QString>("expected");

    // METAR at the airport and SYNOP 10 NM away: the SYNOP visibility still wins.
    QTest::newRow("SYNOP visibility nearby") << "27015KT 9999 FEW030 12/08 Q1013" << 10.0 << 0.0 << 0 << " 15SM ";
    // At 50 NM the SYNOP is nearer than the METAR at 60 NM, and its 25 km is written as 15SM. With
    // the METAR at 40 NM, its 9999 stays.
    QTest::newRow("SYNOP nearer than the METAR") << "27015KT 9999 FEW030 12/08 Q1013" << 50.0 << 60.0 << 0 << " 15SM ";
    QTest::newRow("METAR nearer") << "27015KT 9999 FEW030 12/08 Q1013" << 50.0 << 40.0 << 0 << " 9999 ";
    // When the METAR has no cloud group, the SYNOP's low cloud gives SCT020.
    QTest::newRow("low cloud from the SYNOP") << "27015KT 9999 12/08 Q1013" << 30.0 << 0.0 << 0 << "  SCT020  ";
    // High cloud digit 2 adds SCT320CI after the METAR's own layer.
    QTest::newRow("high cloud from the SYNOP")
        << "27015KT 9999 FEW030 12/08 Q1013" << 30.0 << 0.0 << 2 << " FEW030 SCT320CI  12";
    // No wind, and no sector around a wind nobody reported; the wind of a SYNOP within 50 NM (as
    // for every builder) brings its own gust and sector.
    QTest::newRow("no wind group, no SYNOP near") << "9999 FEW030 12/08 Q1013" << 90.0 << 0.0 << 0 << "Z    9999 ";
    QTest::newRow("no wind group, SYNOP wind")
        << "9999 FEW030 12/08 Q1013" << 45.0 << 0.0 << 0 << "Z  27010G12KT 260V280 ";
    QTest::newRow("no wind group, SYNOP 60 NM away") << "9999 FEW030 12/08 Q1013" << 60.0 << 0.0 << 0 << "Z    9999 ";
}

void TestXPlaneWeatherFiles::synopRules()
{
    QFETCH(QString, groups);
    QFETCH(double, synopDistance);
    QFETCH(double, metarDistance);
    QFETCH(int, high);
    QFETCH(QString, expected);

    Metar metar = MakeMetar("EDDF 011150Z " + groups);
    aviation::Position place(kLatitude, kLongitude);
    // Bearing 180 moves the METAR position metarDistance NM south of the airport, so its distance
    // can be weighed against the SYNOP's.
    place.Move(180.0, metarDistance);
    metar.SetLatitude(place.GetLatitude());
    metar.SetLongitude(place.GetLongitude());
    // The SYNOP reports 25 km (visibility code 75).
    const Synop synop = SynopAt(synopDistance, "75", 5, high);
    // The rows only mean something if the SYNOP visibility was parsed.
    QVERIFY(synop.IsVisibilityKnown());
    QRandomGenerator random;
    QString out;
    XPlaneWeatherBuilder(NoCirrus(), random)
        .CreateXPlaneMetarLine(Airport(), metar, synop, Grib(), out, 0.0f, aviation::structs::AircraftData());
    QVERIFY2(out.contains(expected), qPrintable(out));
}

void TestXPlaneWeatherFiles::cirrusDraw()
{
    const Metar metar = MakeMetar("EDDF 011150Z 27015KT 9999 FEW030 12/08 Q1013");
    ConversionSettings settings;
    for (quint32 seed = 1; seed < 20; ++seed) {
        QRandomGenerator random(seed);
        // Repeats the builder's draws. With the same seed the first value gives a height of 33000
        // to 52999 ft and the second a cover of 0 to 7, so the builder must draw them in that
        // order.
        const int height = 33000 + static_cast<int>(random.generate() % 20000);
        const int cover = static_cast<int>(random.generate() % 8);
        // A second generator with the same seed goes to the builder, so both sequences start
        // alike.
        QRandomGenerator drawn(seed);
        QString out;
        XPlaneWeatherBuilder(settings, drawn)
            .CreateXPlaneMetarLine(Airport(), metar, Synop(), Grib(), out, 0.0f, aviation::structs::AircraftData());
        const QString cirrus = QString::fromStdWString(
            aviation::weather::CloudLayer(height, static_cast<unsigned char>(cover), 1, height).ToMetarGroup());
        // Cover 0 adds no cirrus group, leaving the double space before the temperature.
        if (cover > 0) {
            QVERIFY2(out.contains(" FEW030 " + cirrus + "  12/08"), qPrintable(out));
        } else {
            QVERIFY2(out.contains(" FEW030  12/08"), qPrintable(out));
        }
    }
}

void TestXPlaneWeatherFiles::windsLine_data()
{
    QTest::addColumn<QStringList>("levels");
    QTest::addColumn<double>("latitude");
    QTest::addColumn<double>("longitude");
    QTest::addColumn<QString>("line");

    // Without upper air there is no line: a calm at -99 degrees is nothing a report says.
    QTest::newRow("no upper air") << QStringList{} << 50.033 << 8.571 << "";
    // Levels at 9002 ft (+5, 270/20) and 18044 ft (-20, 250/40): a height between them takes the
    // values there (18,000 ft is -20, not the +05 of the level below). Below the lowest level the
    // file says nothing: 3000, 6000 and 9000 ft are left blank in their columns (4, 7 and 7
    // characters), and the line stops at the highest level; nothing is borrowed from another height.
    const QStringList levels{Level(2744, 5, 2, 270, 20), Level(5500, -20, 2, 250, 40)};
    // Twenty-one spaces: the blank 4-, 7- and 7-character columns for 3000, 6000 and 9000 ft, each
    // preceded by a space.
    const QString blank(5 + 8 + 8, QLatin1Char(' '));
    QTest::newRow("two levels") << levels << 50.033 << 8.571 << "DEG 50.033 8.571" + blank + " 2626-03 2539-20";
    // Southern and western coordinates keep their minus signs in the DEG part, while the groups
    // are unchanged.
    QTest::newRow("southern, western") << levels << -33.946 << -151.177
                                       << "DEG -33.946 -151.177" + blank + " 2626-03 2539-20";
    // A file up to 250 hPa (34,000 ft and more) fills every group above its lowest level.
    QTest::newRow("up to 250 hPa") << (levels + QStringList{Level(10400, -52, 2, 260, 60), Level(12000, -55, 2, 270, 70)})
                                   << 50.033 << 8.571
                                   << "DEG 50.033 8.571" + blank + " 2626-03 2539-20 2547-32 2554-44 255952 266955";
    // A level at 3000 ft itself fills its group; a file wholly above 39,000 ft leaves none.
    QTest::newRow("from 3000 ft") << (QStringList{Level(914, 12, 2, 240, 10)} + levels) << 50.033 << 8.571
                                  << "DEG 50.033 8.571 2410 2515+09 2619+05 2626-03 2539-20";
    QTest::newRow("wholly above") << QStringList{Level(12000, -55, 2, 270, 70), Level(14000, -56, 2, 270, 60)}
                                  << 50.033 << 8.571 << "DEG 50.033 8.571";
}

void TestXPlaneWeatherFiles::windsLine()
{
    QFETCH(QStringList, levels);
    QFETCH(double, latitude);
    QFETCH(double, longitude);
    // Starting from "old" shows the line is replaced, not appended to, and that no upper air gives
    // an empty string.
    QString out = "old";
    // Called on the class with an empty Metar and Synop. An empty level list passes a default Grib
    // rather than MakeGrib of nothing.
    XPlaneWeatherBuilder::CreateXPlaneWindsLine(Airport(latitude, longitude), Metar(), Synop(),
                                                levels.isEmpty() ? Grib() : MakeGrib(levels), out, 0.0f,
                                                aviation::structs::AircraftData());
    QTEST(out, "line");
}

void TestXPlaneWeatherFiles::files()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Folder appends Output/real weather for X-Plane 12 and returns the root unchanged for X-Plane
    // up to 11.
    QCOMPARE(xplaneweatherfiles::Folder("C:/X-Plane 12", SimulatorId::XPlane12),
             QString("C:/X-Plane 12/Output/real weather"));
    QCOMPARE(xplaneweatherfiles::Folder("C:/X-Plane 11", SimulatorId::XPlaneUpTo11Code9), QString("C:/X-Plane 11"));

    // An existing empty METAR.rwx checks that Write replaces a file already present.
    QVERIFY(QFile(dir.path() + "/METAR.rwx").open(QIODevice::WriteOnly));
    // Write takes the METAR texts and the winds lines and returns an empty string when both files
    // are written.
    QCOMPARE(
        xplaneweatherfiles::Write(dir.path(), {"2026/12/01 12:00\nEDDF 011150Z a", "date\nEDDM b"}, {"DEG 1", "DEG 2"}),
        QString());
    QFile metar(dir.path() + "/METAR.rwx");
    QVERIFY(metar.open(QIODevice::ReadOnly));
    // Every line ends in CR LF, the last one too and the date line inside the first METAR text as
    // well.
    QCOMPARE(metar.readAll(), QByteArray("2026/12/01 12:00\r\nEDDF 011150Z a\r\ndate\r\nEDDM b\r\n"));
    QFile winds(dir.path() + "/WINDS.rwx");
    QVERIFY(winds.open(QIODevice::ReadOnly));
    QCOMPARE(winds.readAll(), QByteArray("DEG 1\r\nDEG 2\r\n"));

    // Rewritten whole: a shorter list leaves nothing of the last one.
    QCOMPARE(xplaneweatherfiles::Write(dir.path(), {}, {}), QString());
    QCOMPARE(QFileInfo(dir.path() + "/METAR.rwx").size(), 0);
    QCOMPARE(QFileInfo(dir.path() + "/WINDS.rwx").size(), 0);
}

void TestXPlaneWeatherFiles::unwritableFolder()
{
    QTemporaryDir dir;
    const QString missing = dir.path() + "/missing";
    // The error text names the first file that could not be opened.
    QCOMPARE(xplaneweatherfiles::Write(missing, {"a"}, {"b"}),
             "(WeatherManager)  Weather Xplane: Can not open File: " + missing + "/METAR.rwx");
    // Write stops at METAR.rwx, so WINDS.rwx is never created.
    QVERIFY(!QFile::exists(missing + "/WINDS.rwx"));

    // WINDS.rwx a folder of that name: METAR.rwx is written, WINDS.rwx left as it is.
    QVERIFY(QDir(dir.path()).mkdir("WINDS.rwx"));
    QCOMPARE(xplaneweatherfiles::Write(dir.path(), {"a"}, {"b"}),
             "(WeatherManager)  Weather Xplane: Can not open File: " + dir.path() + "/WINDS.rwx");
    // METAR.rwx holds a, CR and LF, three bytes, although the call as a whole reported an error.
    QCOMPARE(QFileInfo(dir.path() + "/METAR.rwx").size(), 3);
}

QTEST_GUILESS_MAIN(TestXPlaneWeatherFiles)
#include "tst_xplaneweatherfiles.moc"

/*
 * Checks how XPlaneWeatherBuilder turns a METAR, an optional SYNOP and optional upper-air GRIB
 * data into the XPlaneWeather struct. It covers CreateXPlaneWeather for X-Plane up to 11 and
 * CreateXPlane12Weather for X-Plane 12. Each test builds reports with the weatherfixtures helpers
 * and passes them through Convert with settings from ForSimulator, adjusted field by field. It
 * then inspects pressure, visibility, cloud layers, precipitation, wind layers and the log. The
 * clock is fixed in initTestCase for the whole test case.
 */
#include <QRandomGenerator>
#include <QtTest>

#include "aviation/aircraft.h"
#include "aviation/units.h"
#include "services/xplaneweather.h"
#include "support/fixedclock.h"
#include "weather/conversionsettings.h"
#include "weather/xplaneweatherbuilder.h"
#include "weatherfixtures.h"

using aviation::units::FeetToMetres;
using aviation::weather::Grib;
using aviation::weather::Metar;
using aviation::weather::Synop;
using namespace weatherfixtures;

namespace {

// Cirrus generation is switched off so the cloud layers checked below come from the reports alone.
ConversionSettings ForSimulator(SimulatorId simulatorId)
{
    ConversionSettings settings;
    settings.generateCirrus = false;
    settings.simulatorId = simulatorId;
    return settings;
}

aviation::structs::AircraftData Aircraft()
{
    aviation::structs::AircraftData aircraft;
    aircraft.position = aviation::Position(kLatitude, kLongitude);
    return aircraft;
}

// Runs one conversion into a fresh struct and returns it. twelve picks the X-Plane 12 entry point.
// log, when given, collects every logged text, and the int passed along with each text is ignored.
XPlaneWeather Convert(const ConversionSettings& settings, const Metar& metar, bool twelve, const Synop& synop = Synop(),
                      const Grib& grib = Grib(), QStringList* log = nullptr)
{
    // A default-constructed QRandomGenerator has a fixed seed, so any random draw repeats on every
    // run.
    QRandomGenerator random;
    const XPlaneWeatherBuilder builder(settings, random, [log](const std::wstring& text, int) {
        if (log != nullptr) {
            log->append(QString::fromStdWString(text));
        }
    });
    XPlaneWeather out;
    // Setting RainPercent to 0.9 lets the pressure test prove the converter writes the field
    // rather than leaving a stale value.
    out.RainPercent = 0.9f; // nothing of an earlier conversion stays
    const int result = twelve ? builder.CreateXPlane12Weather(metar, synop, grib, &out, 0.0f, Aircraft())
                              : builder.CreateXPlaneWeather(metar, synop, grib, &out, 0.0f, Aircraft());
    // A non-zero result only warns, so the test goes on and fails on the struct's fields instead.
    if (result != 0) {
        qWarning("converter returned %d", result);
    }
    return out;
}

// Prefixes station EDDF and the time 131150Z, day 13 at 11:50Z, the day of the fixed clock.
// elevation goes to MakeMetar, and cloud bases then sit at elevation plus the reported height.
Metar Report(const QString& groups, int elevation = 0)
{
    return MakeMetar("EDDF 131150Z " + groups, elevation);
}

// visibility completes the group that starts with 415, and low is inserted after 87 in the cloud
// group. cavokLayer reads low as the low cloud amount in oktas.
Synop SynopAt(double distanceNm, const QString& visibility, int low)
{
    return MakeSynop("AAXX 13124 10384 415" + visibility + " 62710 10125 20083 40123 58010 87" + QString::number(low) +
                         "00",
                     distanceNm);
}

} // namespace

class TestXPlaneWeather : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void pressure();
    void visibility_data();
    void visibility();
    void cloudCoding_data();
    void cloudCoding();
    void cavokLayer();
    void moreThanThreeClouds();
    void overlapEndsBelowTheNextBase();
    void stratusAndRain();
    void thunderstorm();
    void surfaceWind_data();
    void surfaceWind();
    void upperWinds();
    void noUpperAirLeavesTheLayersAloft_data();
    void noUpperAirLeavesTheLayersAloft();

private:
    std::unique_ptr<testsupport::FixedClock> m_clock;
};

void TestXPlaneWeather::initTestCase()
{
    // Kept alive as a member so the fixed time holds for every test function of this object.
    m_clock = std::make_unique<testsupport::FixedClock>(2026, 12, 13, 12, 0);
}

void TestXPlaneWeather::pressure()
{
    Metar metar = Report("27010KT 9999 FEW030 15/08 Q1013");
    // SetQNH replaces the Q1013 of the report, so the 1013.2 hPa checked below comes from the
    // setter.
    metar.SetQNH(1013.2f);
    // X-Plane up to 11 receives inches of mercury, 1013.2 hPa being about 29.92 inHg, while
    // X-Plane 12 keeps hectopascals.
    QCOMPARE(Convert(ForSimulator(SimulatorId::XPlaneUpTo11Code9), metar, false).Press, 29.92f);
    QCOMPARE(Convert(ForSimulator(SimulatorId::XPlane12), metar, true).Press, 1013.2f);
    const XPlaneWeather out = Convert(ForSimulator(SimulatorId::XPlaneUpTo11Code9), metar, false);
    QCOMPARE(out.Temp, metar.GetTemperatureSeaLevel());
    QCOMPARE(out.Dew, metar.GetDewPointSeaLevel());
    // 0.0 despite the 0.9 that Convert put in, as the report has no precipitation.
    QCOMPARE(out.RainPercent, 0.0f);
    QCOMPARE(out.RateChangePercent, 0.6f);
    QCOMPARE(Convert(ForSimulator(SimulatorId::XPlane12), metar, true).RateChangePercent, 0.0f);
}

void TestXPlaneWeather::visibility_data()
{
    QTest::addColumn<QString>("visibility");
    QTest::addColumn<QString>("synopCode");
    QTest::addColumn<double>("synopDistance");
    QTest::addColumn<int>("visMin");
    QTest::addColumn<int>("visMax");
    QTest::addColumn<float>("expected");

    // A 9999 METAR and a SYNOP reporting 25 km give 25000 m at 20 NM, while the same pair gives
    // 30000 m at 60 NM.
    QTest::newRow("SYNOP 20 NM away") << "9999"
                                      << "75" << 20.0 << 0 << 100000 << 25000.0f;
    QTest::newRow("SYNOP 60 NM away") << "9999"
                                      << "75" << 60.0 << 0 << 100000 << 30000.0f;
    // 300 m is raised to the visMin of 800 m.
    QTest::newRow("lower bound") << "0300"
                                 << "75" << 60.0 << 800 << 100000 << 800.0f;
    // With code 89 the result is 75000 m when visMax allows it and is capped at a visMax of 50000
    // otherwise.
    QTest::newRow("upper bound") << "9999"
                                 << "89" << 20.0 << 0 << 50000 << 50000.0f;
    QTest::newRow("no upper bound") << "9999"
                                    << "89" << 20.0 << 0 << 100000 << 75000.0f;
}

void TestXPlaneWeather::visibility()
{
    QFETCH(QString, visibility);
    QFETCH(QString, synopCode);
    QFETCH(double, synopDistance);
    QFETCH(int, visMin);
    QFETCH(int, visMax);
    ConversionSettings settings = ForSimulator(SimulatorId::XPlaneUpTo11Code9);
    settings.visMin = visMin;
    settings.visMax = visMax;
    // Only the visibility group and the SYNOP vary; wind, cloud, temperature and pressure are the
    // same in every row.
    const XPlaneWeather out = Convert(settings, Report("27010KT " + visibility + " FEW030 15/08 Q1013"), false,
                                      SynopAt(synopDistance, synopCode, 0));
    QTEST(out.Vis, "expected");
}

void TestXPlaneWeather::cloudCoding_data()
{
    QTest::addColumn<QString>("cloud");
    QTest::addColumn<SimulatorId>("simulatorId");
    QTest::addColumn<bool>("twelve");
    QTest::addColumn<int>("type");
    QTest::addColumn<float>("coverage");

    // For X-Plane up to 11, FEW, SCT, BKN and OVC map to types 1 to 4 with coverage 1, 3, 4 and 5.
    QTest::newRow("BKN, X-Plane 11") << "BKN025" << SimulatorId::XPlaneUpTo11Code9 << false << 3 << 4.0f;
    // X-Plane 12 uses type 2 with coverage as a fraction instead, 0.875 for BKN and 1.0 for OVC.
    QTest::newRow("BKN, id 13") << "BKN025" << SimulatorId::XPlane12 << true << 2 << 0.875f;
    QTest::newRow("FEW, X-Plane 11") << "FEW025" << SimulatorId::XPlaneUpTo11Code9 << false << 1 << 1.0f;
    QTest::newRow("SCT, X-Plane 11") << "SCT025" << SimulatorId::XPlaneUpTo11Code9 << false << 2 << 3.0f;
    QTest::newRow("OVC, X-Plane 11") << "OVC025" << SimulatorId::XPlaneUpTo11Code9 << false << 4 << 5.0f;
    QTest::newRow("OVC, id 13") << "OVC025" << SimulatorId::XPlane12 << true << 2 << 1.0f;
    QTest::newRow("high, X-Plane 11") << "FEW290" << SimulatorId::XPlaneUpTo11Code9 << false << 1 << 1.0f;
    // A FEW layer at 29,000 ft becomes type 0 with coverage 0.25 for X-Plane 12, while X-Plane 11
    // keeps type 1.
    QTest::newRow("high, id 13") << "FEW290" << SimulatorId::XPlane12 << true << 0 << 0.25f;
    // CB gives type 3 only through CreateXPlane12Weather. The older entry point with the same
    // simulator id keeps type 2.
    QTest::newRow("CB, X-Plane 12") << "BKN025CB" << SimulatorId::XPlane12 << true << 3 << 0.875f;
    QTest::newRow("CB, older converter with id 13") << "BKN025CB" << SimulatorId::XPlane12 << false << 2 << 0.875f;
    QTest::newRow("CB, X-Plane 11") << "BKN025CB" << SimulatorId::XPlaneUpTo11Code9 << false << 3 << 4.0f;
}

void TestXPlaneWeather::cloudCoding()
{
    QFETCH(QString, cloud);
    QFETCH(SimulatorId, simulatorId);
    QFETCH(bool, twelve);
    const XPlaneWeather out =
        Convert(ForSimulator(simulatorId), Report("27010KT 9999 " + cloud + " 15/08 Q1013", 1000), twelve);
    QTEST(out.Cloudlayer[0].Type, "type");
    QTEST(out.Cloudlayer[0].Coverage, "coverage");
    if (cloud == "BKN025") {
        // The base is elevation 1000 ft plus 2500 ft, so 3500 ft = 1066.8 m, compared at 0.1 m as
        // 10668. The top, 12192, is 1219.2 m = 4000 ft, 500 ft above the base.
        QCOMPARE(qRound(out.Cloudlayer[0].Base * 10), 10668);
        QCOMPARE(qRound(out.Cloudlayer[0].Top * 10), 12192);
    }
    // A single reported layer leaves the second slot empty, with type 0 and base 0.
    QCOMPARE(out.Cloudlayer[1].Type, 0);
    QCOMPARE(out.Cloudlayer[1].Base, 0.0f);
}

void TestXPlaneWeather::cavokLayer()
{
    ConversionSettings settings = ForSimulator(SimulatorId::XPlaneUpTo11Code9);
    // A cavokCover of 0 adds no layer for CAVOK, leaving the first base at 0.
    settings.cavokCover = 0;
    QCOMPARE(Convert(settings, Report("27010KT CAVOK 15/08 Q1013"), false).Cloudlayer[0].Base, 0.0f);

    settings.cavokCover = 2;
    // With a SYNOP 40 NM away reporting 6 oktas, CAVOK gets a type 3 layer at 5000 ft.
    XPlaneWeather out = Convert(settings, Report("27010KT CAVOK 15/08 Q1013"), false, SynopAt(40.0, "75", 6));
    QCOMPARE(out.Cloudlayer[0].Type, 3); // 6 oktas
    QCOMPARE(qRound(out.Cloudlayer[0].Base), qRound(FeetToMetres(5000)));
    settings.simulatorId = SimulatorId::XPlane12;
    out = Convert(settings, Report("27010KT CAVOK 15/08 Q1013"), true, SynopAt(40.0, "75", 9));
    QCOMPARE(out.Cloudlayer[0].Coverage, 1.0f); // the digit 9 gives no more than 8 oktas
    out = Convert(settings, Report("27010KT CAVOK 15/08 Q1013"), true);
    // Without a SYNOP only the cavokCover of 2 remains, giving coverage 0.25.
    QCOMPARE(out.Cloudlayer[0].Coverage, 0.25f);
}

void TestXPlaneWeather::moreThanThreeClouds()
{
    QStringList log;
    const XPlaneWeather out =
        Convert(ForSimulator(SimulatorId::XPlaneUpTo11Code9),
                Report("27010KT 9999 FEW010 SCT020 BKN030 OVC040 15/08 Q1013"), false, Synop(), Grib(), &log);
    // The third slot holds the BKN030 layer, type 3. OVC040 gets no slot, and the log reports the
    // overflow.
    QCOMPARE(out.Cloudlayer[2].Type, 3);
    // filter keeps every log line containing "clouds", so the comparison also proves the warning
    // is logged exactly once.
    QCOMPARE(log.filter("clouds"), QStringList{"(Weather Converter) - XPlane clouds > 3"});
}

void TestXPlaneWeather::overlapEndsBelowTheNextBase()
{
    const Metar metar = Report("27010KT 9999 BKN010 BKN012 15/08 Q1013");
    XPlaneWeather out = Convert(ForSimulator(SimulatorId::XPlane12), metar, true);
    // BKN010 and BKN012 lie 200 ft apart, and the first top is set 10 m below the second base.
    QCOMPARE(out.Cloudlayer[0].Top, out.Cloudlayer[1].Base - 10.0f);
    // Up to X-Plane 11 each layer has its own top as well.
    out = Convert(ForSimulator(SimulatorId::XPlaneUpTo11Code9), metar, false);
    QCOMPARE(out.Cloudlayer[0].Top, out.Cloudlayer[1].Base - 10.0f);
}

void TestXPlaneWeather::stratusAndRain()
{
    ConversionSettings settings = ForSimulator(SimulatorId::XPlaneUpTo11Code9);
    settings.generateStratus = true;
    // Temperature 15 with dew point 14, light rain and mist give the stratus layer that
    // generateStratus enables.
    const XPlaneWeather out = Convert(settings, Report("27010KT 3000 -RA BR 15/14 Q1013"), false);
    // Type 5 with coverage 0 marks the stratus layer. Its base is 100 ft above elevation 0 and its
    // top 500 m higher.
    QCOMPARE(out.Cloudlayer[0].Type, 5);
    QCOMPARE(out.Cloudlayer[0].Coverage, 0.0f);
    QCOMPARE(qRound(out.Cloudlayer[0].Base), qRound(FeetToMetres(100)));
    QCOMPARE(out.Cloudlayer[0].Top, out.Cloudlayer[0].Base + 500.0f);
    QCOMPARE(out.Cloudlayer[1].Type, 0);
    // Light rain gives 0.2. Moderate showers give 0.25 and heavy thunderstorm rain 1.0, as the
    // thunderstorm test shows.
    QCOMPARE(out.RainPercent, 0.2f);
    QCOMPARE(out.ThunderstromPercent, 0.0f);
}

void TestXPlaneWeather::thunderstorm()
{
    XPlaneWeather out =
        Convert(ForSimulator(SimulatorId::XPlane12), Report("27010KT 9999 +TSRA BKN020CB 22/19 Q1013"), true);
    QCOMPARE(out.ThunderstromPercent, 0.8f);
    QCOMPARE(out.RainPercent, 1.0f);
    // The weather as reported, its intensity kept.
    QCOMPARE(QString::fromStdString(out.WX).trimmed(), QString("+TSRA"));
    out = Convert(ForSimulator(SimulatorId::XPlane12), Report("27010KT 9999 SHRA BKN020 22/19 Q1013"), true);
    QCOMPARE(out.ThunderstromPercent, 0.0f);
    QCOMPARE(out.RainPercent, 0.25f);
}

void TestXPlaneWeather::surfaceWind_data()
{
    QTest::addColumn<bool>("twelve");
    QTest::addColumn<bool>("gusty");
    QTest::addColumn<float>("turbulence");
    QTest::addColumn<float>("shearDir");
    QTest::addColumn<float>("shearSpeed");

    // A gust 10 kt above the mean shows up as a shear speed of 10. X-Plane 11 gets turbulence 0.5
    // and a shear direction of 5, X-Plane 12 turbulence 0.125 and no shear direction.
    QTest::newRow("X-Plane 11") << false << true << 0.5f << 5.0f << 10.0f;
    QTest::newRow("X-Plane 12") << true << true << 0.125f << 0.0f << 10.0f;
    // With gustySurfaceWind off, the gust adds no turbulence or shear.
    QTest::newRow("gusty off") << false << false << 0.0f << 0.0f << 0.0f;
}

void TestXPlaneWeather::surfaceWind()
{
    QFETCH(bool, twelve);
    QFETCH(bool, gusty);
    ConversionSettings settings = ForSimulator(twelve ? SimulatorId::XPlane12 : SimulatorId::XPlaneUpTo11Code9);
    settings.gustySurfaceWind = gusty;
    // Elevation 1000 ft puts the surface wind layer at 304.8 m, compared at 0.1 m.
    const XPlaneWeather out = Convert(settings, Report("27015G25KT 9999 FEW030 15/08 Q1013", 1000), twelve);
    const XPlaneWindLayer& surface = out.WindLayer.at(0);
    QCOMPARE(surface.Dir, 270.0f);
    // Speed keeps the 15 kt mean, not the 25 kt gust.
    QCOMPARE(surface.Speed, 15.0f);
    QCOMPARE(qRound(surface.Alt * 10), qRound(FeetToMetres(1000) * 10));
    QCOMPARE(surface.Temperature, -100.0f);
    QTEST(surface.Turbulence, "turbulence");
    QTEST(surface.ShearDir, "shearDir");
    QTEST(surface.ShearSpeed, "shearSpeed");
    QCOMPARE(surface.TempDeviation, twelve ? 0.0f : 0.0f);
    QCOMPARE(surface.DewPoint, twelve ? -7.0f : 0.0f);
}

void TestXPlaneWeather::upperWinds()
{
    // Two levels and an older X-Plane: the layers aloft left to X-Plane, no tropopause.
    const Grib two = MakeGrib({Level(3000, 0, 2, 280, 30), Level(9000, 30, 2, 290, 60)});
    XPlaneWeather out = Convert(ForSimulator(SimulatorId::XPlaneUpTo11Code9), Report("27010KT 9999 FEW030 15/08 Q1013"),
                                false, Synop(), two);
    // X-Plane up to 11 gets three wind layers: the surface one and two aloft.
    QCOMPARE(int(out.WindLayer.size()), 3);
    QCOMPARE(out.WindLayer[1].Speed, -1.0f);
    QCOMPARE(out.WindLayer[2].Speed, -1.0f);
    QCOMPARE(out.TempTropo, -99.0f);
    QCOMPARE(out.TropoAltMeter, 100000.0f);

    // Id 13 without upper-air data: ten layers at the standard heights of 900 to 200 hPa,
    // temperatures "none".
    out = Convert(ForSimulator(SimulatorId::XPlane12), Report("27010KT 9999 FEW030 15/08 Q1013"), true);
    QCOMPARE(int(out.WindLayer.size()), 10);
    // Layer 1 at 989 m and layer 9 at 11784 m are the 900 and 200 hPa heights also named in
    // noUpperAirLeavesTheLayersAloft.
    QCOMPARE(out.WindLayer[1].Alt, 989.0f);
    QCOMPARE(out.WindLayer[5].Alt, 5574.0f);
    QCOMPARE(out.WindLayer[9].Alt, 11784.0f);
    for (int i = 1; i < 10; ++i) {
        QCOMPARE(out.WindLayer[i].Temperature, -100.0f);
        QCOMPARE(out.WindLayer[i].TempDeviation, 0.0f);
    }
}

void TestXPlaneWeather::noUpperAirLeavesTheLayersAloft_data()
{
    QTest::addColumn<bool>("twelve");
    QTest::addColumn<int>("simulator");
    QTest::addColumn<int>("layers");

    // Three layers for X-Plane 11 and ten for X-Plane 12, as in upperWinds.
    QTest::newRow("X-Plane 11") << false << int(SimulatorId::XPlaneUpTo11Code9) << 3;
    QTest::newRow("X-Plane 12") << true << int(SimulatorId::XPlane12) << 10;
}

// Without upper air the layers aloft are left to X-Plane (speed -1, as the direct wind leaves its
// own), not sent as the surface wind with its gusts nor as a still sky of the standard atmosphere;
// the log says so. With upper air they carry the file's wind where the file reaches.
void TestXPlaneWeather::noUpperAirLeavesTheLayersAloft()
{
    QFETCH(bool, twelve);
    QFETCH(int, simulator);
    QFETCH(int, layers);
    const ConversionSettings settings = ForSimulator(static_cast<SimulatorId>(simulator));
    QStringList log;
    // The gusty 15 kt surface wind must not be copied aloft: only layer 0 carries 15 kt.
    XPlaneWeather out = Convert(settings, Report("27015G25KT 9999 FEW030 15/08 Q1013"), twelve, Synop(), Grib(), &log);
    QCOMPARE(int(out.WindLayer.size()), layers);
    QCOMPARE(out.WindLayer[0].Speed, 15.0f);
    for (int i = 1; i < layers; ++i) {
        QCOMPARE(out.WindLayer[i].Speed, -1.0f);
        QCOMPARE(out.WindLayer[i].Turbulence, 0.0f);
        QCOMPARE(out.WindLayer[i].ShearSpeed, 0.0f);
        QCOMPARE(out.WindLayer[i].DewPoint, -100.0f);
        // Altitudes rise from layer to layer even though no wind is sent.
        QVERIFY(out.WindLayer[i].Alt > out.WindLayer[i - 1].Alt);
    }
    // Exactly one matching log line means the note is written once per conversion, not once per
    // layer.
    QCOMPARE(log.filter(QStringLiteral(": no upper air here: the layers aloft sent with speed -1")).size(), 1);

    // Levels from 1000 m (850 hPa) to 11000 m (250 hPa).
    const Grib grib = MakeGrib({PressureLevel(850, 1000, 5, 2, 280, 30), PressureLevel(500, 5500, -20, 4, 290, 60),
                                PressureLevel(250, 11000, -50, 6, 300, 90)});
    // The same settings are used again; the GRIB is what differs from the first conversion, along
    // with a surface wind without gust.
    out = Convert(settings, Report("27010KT 9999 FEW030 15/08 Q1013"), twelve, Synop(), grib);
    for (int i = 1; i < layers; ++i) {
        const XPlaneWindLayer& layer = out.WindLayer[i];
        // X-Plane 12's 900 hPa layer (989 m) lies under the file's lowest level, its 200 hPa layer
        // (11784 m) and X-Plane 11's 50000 ft layer above the highest: left alone.
        const bool inFile = layer.Alt > 1000.0f && layer.Alt < 11100.0f;
        // Every wind in the file is 30 kt or more, so a layer with at least 30 shows it took the
        // file's wind rather than -1 or the 10 kt surface wind. The failure message gives the
        // altitude and speed.
        QVERIFY2(inFile ? layer.Speed >= 30.0f : layer.Speed == -1.0f,
                 qPrintable(QStringLiteral("%1 m: %2").arg(layer.Alt).arg(layer.Speed)));
    }
}

QTEST_GUILESS_MAIN(TestXPlaneWeather)
#include "tst_xplaneweather.moc"

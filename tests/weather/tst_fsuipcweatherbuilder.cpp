/*
 * Tests FsuipcWeatherBuilder::CreateFsuipcWeather end to end. A METAR, an optional SYNOP and GRIB,
 * and ConversionSettings go in; the filled NewWeather record and the builder's log lines are
 * checked. Build wires a fixed-seed generator and a logging callback into the builder and keeps
 * both outputs, while Units turns degrees into the record's 65536-per-turn angles. The tests cover
 * the choice between a stale METAR and a SYNOP, the header, surface and upper wind and temperature
 * layers, visibility, and the record's one-line text form, each under a FixedClock so report ages
 * are fixed.
 */
#include <QRandomGenerator>
#include <QtTest>

#include <cmath>

#include "aviation/units.h"
#include "fsinterface/newweather.h"
#include "support/fixedclock.h"
#include "weather/fsuipcweatherbuilder.h"
#include "weatherfixtures.h"

using aviation::weather::Grib;
using aviation::weather::Metar;
using aviation::weather::Synop;
using testsupport::FixedClock;
using namespace weatherfixtures;

namespace {

// A SYNOP with no 8-group, so it brings no cloud codes; its temperature, wind and pressure replace
// a stale METAR's.
const QString kSynop = "AAXX 13124 10384 41598 62710 10125 20083 40123 58010";

ConversionSettings Quiet()
{
    ConversionSettings settings;
    settings.generateCirrus = false;
    return settings;
}

struct Built
{
    NewWeather record;
    // Each logged line as level, colon and text, in call order.
    QStringList log;
};

Built Build(const Metar& metar, const Synop& synop, const Grib& grib, const ConversionSettings& settings,
            float offset = 0.0f)
{
    Built built;
    // Seed 7 makes any random draw repeatable.
    QRandomGenerator random(7);
    FsuipcWeatherBuilder builder(settings, random, [&built](const std::wstring& text, int level) {
        built.log << QString::number(level) + ":" + QString::fromStdWString(text);
    });
    aviation::weather::Station station;
    const int result = builder.CreateFsuipcWeather(metar, synop, grib, &built.record, offset, &station);
    // A nonzero result only warns; the test still checks whatever was written to the record.
    if (result != 0) {
        qWarning("CreateFsuipcWeather returned %d", result);
    }
    return built;
}

Built Build(const Metar& metar, const ConversionSettings& settings = Quiet())
{
    return Build(metar, Synop(), Grib(), settings);
}

// Degrees to the record's angle units, 65536 per turn, rounded: 270 gives 49152, 285 gives 51883.
int Units(double degrees)
{
    return static_cast<int>(std::lround(degrees * 65536.0 / 360.0));
}

} // namespace

class TestFsuipcWeatherBuilder : public QObject
{
    Q_OBJECT

private slots:
    void reportInUse_data();
    void reportInUse();
    void staleMetarKeepsItsIdentifier();
    void header_data();
    void header();
    void surfaceWind_data();
    void surfaceWind();
    void gustAndTurbulence_data();
    void gustAndTurbulence();
    void variance_data();
    void variance();
    void temperatureLayers();
    void upperLevels_data();
    void upperLevels();
    void visibility_data();
    void visibility();
    void upperVisibility_data();
    void upperVisibility();
    void textOfKnownRecord();
};

void TestFsuipcWeatherBuilder::reportInUse_data()
{
    QTest::addColumn<qint64>("now");
    QTest::addColumn<QString>("time");
    QTest::addColumn<bool>("synopDecoded");
    QTest::addColumn<bool>("metarKept");

    // With the clock at 12:30, a METAR stamped 130930 is exactly 3 hours old and kept, while
    // 130929 is a minute older and replaced by the SYNOP.
    const qint64 noon = FixedClock::Seconds(2026, 12, 13, 12, 30);
    QTest::newRow("2h40 old") << noon << "130950" << true << true;
    QTest::newRow("exactly 3h old") << noon << "130930" << true << true;
    QTest::newRow("3h01 old") << noon << "130929" << true << false;
    QTest::newRow("3h40 old") << noon << "130850" << true << false;
    QTest::newRow("yesterday, same hour") << noon << "121230" << true << false;
    // Without a decoded SYNOP, even a stale METAR stays in use.
    QTest::newRow("stale, no SYNOP") << noon << "130850" << false << true;
    const qint64 night = FixedClock::Seconds(2026, 12, 13, 1, 0);
    // Across a day boundary: at 01:00, a day-12 stamp of 2300 is 2 hours old. On the first of a
    // month, a day-30 stamp is read as the previous month's last day.
    QTest::newRow("before midnight, 2h old") << night << "122300" << true << true;
    QTest::newRow("after midnight") << night << "130030" << true << true;
    QTest::newRow("before midnight, 4h old") << night << "122100" << true << false;
    const qint64 firstOfMonth = FixedClock::Seconds(2026, 12, 1, 1, 0);
    QTest::newRow("last day of the last month") << firstOfMonth << "302330" << true << true;
}

void TestFsuipcWeatherBuilder::reportInUse()
{
    QFETCH(qint64, now);
    QFETCH(QString, time);
    QFETCH(bool, synopDecoded);
    QFETCH(bool, metarKept);
    FixedClock clock(now);

    const Metar metar = MakeMetar("EDDF " + time + "Z 27010KT 9999 FEW030 15/08 Q1013");
    const Synop synop = synopDecoded ? MakeSynop(kSynop, 5.0) : Synop();
    const Metar report = FsuipcWeatherBuilder::ReportInUse(metar, synop);
    // Kept means the same raw text; otherwise the report is built from the SYNOP.
    QCOMPARE(report.GetRawText() == metar.GetRawText(), metarKept);
    if (!metarKept) {
        // The SYNOP's 12.5 C in whole degrees, a half up.
        QCOMPARE(report.GetTemperature(), 13.0f);
        QCOMPARE(report.GetWind().GetDirection(), 270.0);
    }
}

void TestFsuipcWeatherBuilder::staleMetarKeepsItsIdentifier()
{
    FixedClock clock(2026, 12, 13, 18, 0);
    const Metar metar = MakeMetar("EDDF 130850Z 09005KT 9999 FEW030 25/08 Q1013");
    const Built built = Build(metar, MakeSynop(kSynop, 5.0), Grib(), Quiet());
    // Only the station identifier is taken from the stale METAR.
    QCOMPARE(QByteArray(built.record.Icao, 4), QByteArray("EDDF"));
    // Everything else comes from the SYNOP: 12.5 degrees (13 in whole degrees), 270/10, 1012.3 hPa.
    QCOMPARE(built.record.TempLayer[0].Day, 13);
    QCOMPARE(int(built.record.WindLayer[0].Dir), Units(270));
    QCOMPARE(int(built.record.WindLayer[0].Speed), 10);
}

void TestFsuipcWeatherBuilder::header_data()
{
    QTest::addColumn<QString>("icao");
    QTest::addColumn<int>("elevation");
    QTest::addColumn<SimulatorId>("simulatorId");
    QTest::addColumn<float>("qnh");
    QTest::addColumn<QByteArray>("storedIcao");
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("elev");
    QTest::addColumn<int>("press");

    // Press is QNH in sixteenths of a hectopascal: 1013 × 16 = 16208, 990.5 × 16 = 15848, 1020 ×
    // 16 = 16320.
    QTest::newRow("sea level") << "EDDF" << 0 << SimulatorId::P3dV4 << 1013.0f << QByteArray("EDDF") << 2 << 0 << 16208;
    // FS2004 gets Command 258, that is 2 plus 256.
    QTest::newRow("FS2004 family") << "EDDF" << 0 << SimulatorId::Fs2004 << 1013.0f << QByteArray("EDDF") << 258 << 0
                                   << 16208;
    // Elev is metres in 65536ths: 1000 ft is 304.8 m, and × 65536 truncates to 19975372; -11 ft
    // gives -219729.
    QTest::newRow("1000 ft") << "EDDF" << 1000 << SimulatorId::P3dV4 << 990.5f << QByteArray("EDDF") << 2 << 19975372
                             << 15848;
    QTest::newRow("below sea level") << "EHAM" << -11 << SimulatorId::P3dV4 << 1020.0f << QByteArray("EHAM") << 2
                                     << -219729 << 16320;
    // 40000 ft times 65536 leaves 32 bits before the division.
    // 40000 ft are 12192 m.
    QTest::newRow("high station") << "SLLP" << 40000 << SimulatorId::P3dV4 << 1013.0f << QByteArray("SLLP") << 2
                                  << 12192 * 65536 << 16208;
    // A GLOB station gets Elev 0 whatever its elevation.
    QTest::newRow("global station") << "GLOB" << 1000 << SimulatorId::P3dV4 << 1013.0f << QByteArray("GLOB") << 2 << 0
                                    << 16208;
    // A QNH under 900 is not used, and Press falls back to 16208.
    QTest::newRow("QNH below 900") << "EDDF" << 0 << SimulatorId::P3dV4 << 899.9f << QByteArray("EDDF") << 2 << 0
                                   << 16208;
    // Icao is exactly four bytes: a short code is padded with zero bytes and a long one is cut to
    // four.
    QTest::newRow("short code") << "XY" << 0 << SimulatorId::P3dV4 << 1013.0f << QByteArray("XY\0\0", 4) << 2 << 0
                                << 16208;
    QTest::newRow("long code") << "ABCDE" << 0 << SimulatorId::P3dV4 << 1013.0f << QByteArray("ABCD") << 2 << 0
                               << 16208;
}

void TestFsuipcWeatherBuilder::header()
{
    QFETCH(QString, icao);
    QFETCH(int, elevation);
    QFETCH(SimulatorId, simulatorId);
    QFETCH(float, qnh);
    FixedClock clock(2026, 12, 13, 12, 0);

    Metar metar = MakeMetar(icao + " 131150Z 27010KT 9999 FEW030 15/08 Q1013", elevation);
    // Identifier and QNH are set after parsing, so rows can give values the METAR text does not
    // carry.
    metar.SetICAO(icao.toStdWString());
    metar.SetQNH(qnh);
    ConversionSettings settings = Quiet();
    settings.simulatorId = simulatorId;
    const NewWeather record = Build(metar, settings).record;

    QTEST(QByteArray(record.Icao, 4), "storedIcao");
    QTEST(int(record.Command), "command");
    QTEST(int(record.Elev), "elev");
    QTEST(int(record.Press), "press");
    // Every other header field is zero in all rows.
    QCOMPARE(int(record.Flag), 0);
    QCOMPARE(int(record.Dynamic), 0);
    QCOMPARE(int(record.Seconds), 0);
    QCOMPARE(record.Lat, 0.0);
    QCOMPARE(record.Lon, 0.0);
    QCOMPARE(int(record.Drift), 0);
    QCOMPARE(record.Signature, 0u);
    QCOMPARE(record.Timestamp, 0u);
}

void TestFsuipcWeatherBuilder::surfaceWind_data()
{
    QTest::addColumn<QString>("wind");
    QTest::addColumn<double>("synopDistance");
    QTest::addColumn<QString>("surfaceWind");
    QTest::addColumn<float>("offset");
    QTest::addColumn<int>("dir0");
    QTest::addColumn<int>("speed0");
    QTest::addColumn<int>("dir1");
    QTest::addColumn<int>("speed1");

    // -1 for the SYNOP distance: none; an empty upper-air wind: no upper-air report.
    QTest::newRow("reported") << "27010KT" << -1.0 << "" << 0.0f << Units(270) << 10 << Units(285) << 12;
    // An observed calm stays calm in both surface layers, whatever blows near it.
    QTest::newRow("calm, SYNOP within 20 NM") << "00000KT" << 10.0 << "" << 0.0f << 0 << 0 << 0 << 0;
    QTest::newRow("calm, upper-air surface wind") << "00000KT" << 25.0 << "09020" << 0.0f << 0 << 0 << 0 << 0;
    QTest::newRow("calm, nothing else") << "00000KT" << -1.0 << "" << 0.0f << 0 << 0 << 0 << 0;
    // A wind not reported takes the SYNOP's or the upper air's; the second layer turns from that.
    QTest::newRow("not reported, SYNOP within 20 NM")
        << "/////KT" << 10.0 << "" << 0.0f << Units(270) << 10 << Units(285) << 12;
    // At 25 NM the SYNOP is passed over and the GRIB's 090 at 20 kt is used, turned to 105 at 22
    // kt in the second layer.
    QTest::newRow("not reported, upper-air surface wind")
        << "/////KT" << 25.0 << "09020" << 0.0f << Units(90) << 20 << Units(105) << 22;
    // With neither source, a missing wind becomes calm in both layers.
    QTest::newRow("not reported, nothing else") << "/////KT" << -1.0 << "" << 0.0f << 0 << 0 << 0 << 0;
    // A variable wind blows from 1 degree all round, the second layer from the lowest level's
    // direction above the field (0 without upper air, as X-Plane takes it), never from a number made
    // of the variable wind's -1; with a speed it keeps it, whatever the SYNOP says.
    QTest::newRow("variable") << "VRB03KT" << 10.0 << "" << 0.0f << 182 << 3 << 0 << 5;
    // The variable wind's second layer takes the offset alone, 0 + 10, and speed 3 + 2.
    QTest::newRow("variable, offset") << "VRB03KT" << -1.0 << "" << 10.0f << 182 << 3 << Units(10) << 5;
    // The offset is added to each direction: 270 + 10 = 280 at the surface and 295 above, and 355
    // + 10 wraps to 5.
    QTest::newRow("offset") << "27010KT" << -1.0 << "" << 10.0f << Units(280) << 10 << Units(295) << 12;
    QTest::newRow("offset across north") << "35510KT" << -1.0 << "" << 10.0f << Units(5) << 10 << Units(20) << 12;
    // The second layer turns 15 degrees and blows 2 kt faster: 350 becomes 5, and 10 kt becomes
    // 12.
    QTest::newRow("turned across north") << "35010KT" << -1.0 << "" << 0.0f << Units(350) << 10 << Units(5) << 12;
}

void TestFsuipcWeatherBuilder::surfaceWind()
{
    QFETCH(QString, wind);
    QFETCH(double, synopDistance);
    QFETCH(QString, surfaceWind);
    QFETCH(float, offset);
    FixedClock clock(2026, 12, 13, 12, 0);

    const Metar metar = MakeMetar("EDDF 131150Z " + wind + " 9999 FEW030 15/08 Q1013");
    const Synop synop = synopDistance < 0 ? Synop() : MakeSynop(kSynop, synopDistance);
    // MakeGrib with no levels carries only the surface wind.
    const Grib grib = surfaceWind.isEmpty() ? Grib() : MakeGrib({}, surfaceWind);
    const NewWeather record = Build(metar, synop, grib, Quiet(), offset).record;

    QTEST(int(record.WindLayer[0].Dir), "dir0");
    QTEST(int(record.WindLayer[0].Speed), "speed0");
    QTEST(int(record.WindLayer[1].Dir), "dir1");
    QTEST(int(record.WindLayer[1].Speed), "speed1");
    // Both surface layers end 100 and 300 m above the station, here at sea level.
    QCOMPARE(int(record.WindLayer[0].UpperAlt), 100);
    QCOMPARE(int(record.WindLayer[1].UpperAlt), 300);
    QCOMPARE(int(record.WindLayer[0].CapAbove), 500);
    QCOMPARE(int(record.WindLayer[0].SpeedFract), 65000);
    QCOMPARE(int(record.WindLayer[1].SpeedFract), 65000);
}

void TestFsuipcWeatherBuilder::gustAndTurbulence_data()
{
    QTest::addColumn<QString>("wind");
    QTest::addColumn<bool>("gusty");
    QTest::addColumn<bool>("dwc");
    QTest::addColumn<int>("gust");
    QTest::addColumn<int>("turbulence");

    // Gust is the reported gust minus the mean, 25 − 15 = 10; with gusty wind on and no gust it is
    // 5, and with gusty wind off it is 0.
    QTest::newRow("gust 25 on 15") << "27015G25KT" << true << true << 10 << 2;
    QTest::newRow("no gust, gusty on") << "27015KT" << true << true << 5 << 2;
    QTest::newRow("gust, gusty off") << "27015G25KT" << false << true << 0 << 0;
    // Turbulence follows the mean speed in 5 kt bands, under 10 kt 0, 10–14 1, 15–19 2, 20–24 3,
    // 25 and up 4; the row with a gust and gusty wind off has none.
    QTest::newRow("gusty off, direct wind off") << "27015KT" << false << false << 0 << 2;
    QTest::newRow("9 kt") << "27009KT" << true << true << 5 << 0;
    QTest::newRow("10 kt") << "27010KT" << true << true << 5 << 1;
    QTest::newRow("14 kt") << "27014KT" << true << true << 5 << 1;
    QTest::newRow("19 kt") << "27019KT" << true << true << 5 << 2;
    QTest::newRow("20 kt") << "27020KT" << true << true << 5 << 3;
    QTest::newRow("24 kt") << "27024KT" << true << true << 5 << 3;
    QTest::newRow("25 kt") << "27025KT" << true << true << 5 << 4;
    QTest::newRow("60 kt") << "27060KT" << true << true << 5 << 4;
}

void TestFsuipcWeatherBuilder::gustAndTurbulence()
{
    QFETCH(QString, wind);
    QFETCH(bool, gusty);
    QFETCH(bool, dwc);
    FixedClock clock(2026, 12, 13, 12, 0);

    ConversionSettings settings = Quiet();
    settings.gustySurfaceWind = gusty;
    settings.fsWindDwc = dwc;
    const NewWeather record = Build(MakeMetar("EDDF 131150Z " + wind + " 9999 FEW030 15/08 Q1013"), settings).record;
    QTEST(int(record.WindLayer[0].Gust), "gust");
    QTEST(int(record.WindLayer[0].Turbulence), "turbulence");
    // The second surface layer is a copy apart from direction, height and speed.
    QTEST(int(record.WindLayer[1].Gust), "gust");
    QTEST(int(record.WindLayer[1].Turbulence), "turbulence");
}

void TestFsuipcWeatherBuilder::variance_data()
{
    QTest::addColumn<QString>("wind");
    QTest::addColumn<bool>("gusty");
    QTest::addColumn<int>("variance");

    // A sector's width in angle units: 350V030 spans 40 degrees, 7282, and 180V240 spans 60,
    // 10923, with gusty wind on or off.
    QTest::newRow("sector across north") << "35010KT 350V030" << true << 7282;
    QTest::newRow("sector 180 to 240") << "21010KT 180V240" << true << 10923;
    QTest::newRow("sector, gusty off") << "21010KT 180V240" << false << 10923;
    // Without a sector, the value depends on the gusty-wind setting: 3640 when on, 0 when off.
    QTest::newRow("no sector") << "27010KT" << true << 3640;
    QTest::newRow("no sector, gusty off") << "27010KT" << false << 0;
    // A variable wind gets 65353 in every row, gust or not.
    QTest::newRow("variable") << "VRB03KT" << true << 65353;
    QTest::newRow("variable, gusty off") << "VRB03KT" << false << 65353;
    QTest::newRow("variable with gust") << "VRB03G15KT" << true << 65353;
}

void TestFsuipcWeatherBuilder::variance()
{
    QFETCH(QString, wind);
    QFETCH(bool, gusty);
    FixedClock clock(2026, 12, 13, 12, 0);

    ConversionSettings settings = Quiet();
    settings.gustySurfaceWind = gusty;
    const NewWeather record = Build(MakeMetar("EDDF 131150Z " + wind + " 9999 FEW030 15/08 Q1013"), settings).record;
    QTEST(int(record.WindLayer[0].Variance), "variance");
    QTEST(int(record.WindLayer[1].Variance), "variance");
}

void TestFsuipcWeatherBuilder::temperatureLayers()
{
    FixedClock clock(2026, 12, 13, 12, 0);
    // 1000 ft is 304.8 m, truncated to 304. Temperature layers sit at 304 + 10 and 304 + 210, wind
    // layer tops at 304 + 100 and 304 + 300, and the upper temperature and dew point are each one
    // degree lower.
    NewWeather record = Build(MakeMetar("EDDF 131150Z 27010KT 9999 FEW030 M02/M06 Q1013", 1000)).record;
    QCOMPARE(record.nTempCtr, 2);
    QCOMPARE(record.nWindCtr, 2);
    QCOMPARE(int(record.TempLayer[0].Alt), 314);
    QCOMPARE(int(record.TempLayer[0].Day), -2);
    QCOMPARE(int(record.TempLayer[0].Dew), -6);
    QCOMPARE(int(record.TempLayer[1].Alt), 514);
    QCOMPARE(int(record.TempLayer[1].Day), -3);
    QCOMPARE(int(record.TempLayer[1].Dew), -7);
    QCOMPARE(int(record.WindLayer[0].UpperAlt), 404);
    QCOMPARE(int(record.WindLayer[1].UpperAlt), 604);

    // A station below sea level (-11 ft, -3 m) has its layers from there.
    record = Build(MakeMetar("EHAM 131150Z 27010KT 9999 FEW030 15/08 Q1013", -11)).record;
    QCOMPARE(int(record.TempLayer[0].Alt), 7);
    QCOMPARE(int(record.WindLayer[0].UpperAlt), 97);
    QCOMPARE(int(record.TempLayer[1].Alt), 207);
    QCOMPARE(int(record.WindLayer[1].UpperAlt), 297);
}

void TestFsuipcWeatherBuilder::upperLevels_data()
{
    QTest::addColumn<int>("levelCount");
    QTest::addColumn<bool>("lowLevels");
    QTest::addColumn<WeatherMode>("mode");
    QTest::addColumn<int>("count");

    // Two surface layers plus one per usable level: 12 levels give 14 entries, weather-model mode
    // gives 9, and 30 levels stop at 24.
    QTest::newRow("12 levels") << 12 << false << WeatherMode::Direct << 14;
    QTest::newRow("12 levels, weather-model mode") << 12 << false << WeatherMode::File << 9;
    QTest::newRow("levels under the floor") << 12 << true << WeatherMode::Direct << 14;
    QTest::newRow("more than the record holds") << 30 << false << WeatherMode::Direct << 24;
    QTest::newRow("no levels") << 0 << false << WeatherMode::Direct << 2;
}

void TestFsuipcWeatherBuilder::upperLevels()
{
    QFETCH(int, levelCount);
    QFETCH(bool, lowLevels);
    QFETCH(WeatherMode, mode);
    FixedClock clock(2026, 12, 13, 12, 0);

    // The station lies at 1000 ft, so levels below 2000 ft are not used.
    QStringList levels;
    if (lowLevels) {
        // Two levels under the 2000 ft floor, which must be skipped, leaving the count unchanged.
        levels << Level(100, 14, 1, 200, 5) << Level(500, 12, 1, 210, 8);
    }
    for (int i = 0; i < levelCount; ++i) {
        // Each level is one degree colder, one degree further round and 1 kt faster than the one
        // below, so the entry after the first shows which level came next.
        levels << Level(700 + 500 * i, 10 - i, 2, 220 + i, 10 + i);
    }
    ConversionSettings settings = Quiet();
    settings.weatherMode = mode;
    const Metar metar = MakeMetar("EDDF 131150Z 27010KT 9999 FEW030 15/08 Q1013", 1000);
    const NewWeather record = Build(metar, Synop(), MakeGrib(levels), settings).record;

    QTEST(int(record.nWindCtr), "count");
    QTEST(int(record.nTempCtr), "count");
    if (levelCount == 0) {
        return;
    }
    const NewWeatherWindLayer& first = record.WindLayer[2];
    QCOMPARE(int(first.UpperAlt), static_cast<int>(aviation::units::FeetToMetres(LevelFeet(700))));
    QCOMPARE(int(first.Speed), 10);
    QCOMPARE(int(first.Dir), Units(220));
    // Upper wind layers carry only height, speed and direction; their other fields are zero.
    QCOMPARE(int(first.Gust) + first.Turbulence + first.Shear + first.Variance + first.SpeedFract, 0);
    // Temperature and wind entries share the level's height; dew point is the temperature minus
    // the spread of 2.
    QCOMPARE(int(record.TempLayer[2].Alt), int(first.UpperAlt));
    QCOMPARE(int(record.TempLayer[2].Day), 10);
    QCOMPARE(int(record.TempLayer[2].Dew), 8);
    // In weather-model mode the second usable level (index 3 of the list) is the next one.
    const int next = mode == WeatherMode::File ? 2 : 1;
    QCOMPARE(int(record.WindLayer[3].Speed), 10 + next);
    QCOMPARE(int(record.TempLayer[3].Day), 10 - next);
}

void TestFsuipcWeatherBuilder::visibility_data()
{
    QTest::addColumn<QString>("groups");
    QTest::addColumn<int>("elevation");
    QTest::addColumn<int>("vis9999");
    QTest::addColumn<int>("visMin");
    QTest::addColumn<int>("synopVisibility");
    QTest::addColumn<double>("synopDistance");
    QTest::addColumn<int>("range");
    QTest::addColumn<int>("upperAlt");

    // The step at or below: 30 km (1865) takes the 16 km step (994); a 9999 says 10 km or more,
    // so 10 km (622) takes the 16 km step too, not the 8 km one.
    QTest::newRow("9999, 10 km") << "9999 FEW070" << 0 << 10 << 0 << 0 << 0.0 << 994 << 609;
    QTest::newRow("9999, 30 km") << "9999 FEW070" << 0 << 30 << 0 << 0 << 0.0 << 994 << 609;
    // 35 km lies past the 30 km step and takes the next, 2175.
    QTest::newRow("9999, 35 km") << "9999 FEW070" << 0 << 35 << 0 << 0 << 0.0 << 2175 << 609;
    // Whole hundredths of a mile at or below the report: 800 m is 49 (789 m), not 50 (805 m).
    QTest::newRow("800 m stays below the ladder") << "0800 FEW070" << 0 << 30 << 0 << 0 << 0.0 << 49 << 609;
    // Reports under the ladder's lowest step are converted directly: 5000 m is 310, 6000 m is 372.
    QTest::newRow("5000 m stays below the ladder") << "5000 FEW070" << 0 << 30 << 0 << 0 << 0.0 << 310 << 609;
    QTest::newRow("6000 m") << "6000 FEW070" << 0 << 30 << 0 << 0 << 0.0 << 372 << 609;
    // visMin raises the 800 m report to 1000 m, giving 63.
    QTest::newRow("lower bound") << "0800 FEW070" << 0 << 30 << 1000 << 0 << 0.0 << 63 << 609;
    // A SYNOP within 50 NM replaces a 9999 only when its visibility is larger: 12 km keeps the 16
    // km step, while 40 km gives 2175.
    QTest::newRow("SYNOP 12 km within 50 NM") << "9999 FEW070" << 0 << 10 << 0 << 12000 << 40.0 << 994 << 609;
    QTest::newRow("SYNOP 40 km within 50 NM") << "9999 FEW070" << 0 << 10 << 0 << 40000 << 40.0 << 2175 << 609;
    QTest::newRow("SYNOP 40 km 60 NM away") << "9999 FEW070" << 0 << 10 << 0 << 40000 << 60.0 << 994 << 609;
    // A SYNOP visibility of 99999 is ignored, and one of 9999 does not lift the report either.
    QTest::newRow("SYNOP visibility to ignore") << "9999 FEW070" << 0 << 10 << 0 << 99999 << 10.0 << 994 << 609;
    QTest::newRow("SYNOP not above 9999") << "9999 FEW070" << 0 << 10 << 0 << 9999 << 10.0 << 994 << 609;
    // Vis.UpperAlt follows the first layer: a base at 1200 ft gives 500, one at 3000 ft gives its
    // height, 914, and FEW070 gives 609.
    QTest::newRow("low first base") << "9999 BKN012" << 0 << 30 << 0 << 0 << 0.0 << 994 << 500;
    QTest::newRow("first base 3000 ft") << "9999 BKN030" << 0 << 30 << 0 << 0 << 0.0 << 994 << 914;
    QTest::newRow("station at 9000 ft, base 2000 ft") << "9999 BKN020" << 9000 << 30 << 0 << 0 << 0.0 << 994 << 500;
    QTest::newRow("station at 31000 ft") << "9999 FEW070" << 31000 << 30 << 0 << 0 << 0.0 << 621 << 0;
}

void TestFsuipcWeatherBuilder::visibility()
{
    QFETCH(QString, groups);
    QFETCH(int, elevation);
    QFETCH(int, vis9999);
    QFETCH(int, visMin);
    QFETCH(int, synopVisibility);
    QFETCH(double, synopDistance);
    FixedClock clock(2026, 12, 13, 12, 0);

    Synop synop;
    if (synopVisibility > 0) {
        synop = MakeSynop(kSynop, synopDistance);
        synop.SetVisibility(synopVisibility);
    }
    ConversionSettings settings = Quiet();
    settings.vis9999 = vis9999;
    settings.visMin = visMin;
    const Metar metar = MakeMetar("EDDF 131150Z 27010KT " + groups + " 15/08 Q1013", elevation);
    const NewWeather record = Build(metar, synop, Grib(), settings).record;
    QTEST(int(record.Vis.Range), "range");
    QTEST(int(record.Vis.UpperAlt), "upperAlt");
    // In every row the band starts at -500 and no upper layers are made.
    QCOMPARE(int(record.Vis.LowerAlt), -500);
    QCOMPARE(record.nUpperVisCtr, 0);
}

void TestFsuipcWeatherBuilder::upperVisibility_data()
{
    QTest::addColumn<SimulatorId>("simulatorId");
    QTest::addColumn<int>("elevation");
    QTest::addColumn<int>("visMax");
    QTest::addColumn<InterfaceType>("interfaceType");
    // Lower, upper and range of every layer made.
    QTest::addColumn<QList<int>>("layers");
    QTest::addColumn<QString>("log");

    // From the surface's 16 km step (994) upwards, each layer moved up to the next step.
    const QList<int> five{610, 732, 2175, 732, 854, 3977, 854, 976, 6214, 976, 1098, 6214, 1098, 1220, 6214};
    // P3dV4, FSX and the code 8 X-Plane id get the same five layers; FS2004 and P3dV5 get none,
    // even with a limit.
    QTest::newRow("id 6") << SimulatorId::P3dV4 << 0 << 100000 << InterfaceType::Fsuipc << five << "";
    QTest::newRow("id 3") << SimulatorId::Fsx << 0 << 100000 << InterfaceType::Fsuipc << five << "";
    QTest::newRow("id 8") << SimulatorId::XPlaneUpTo11Code8 << 0 << 100000 << InterfaceType::Fsuipc << five << "";
    QTest::newRow("id 2") << SimulatorId::Fs2004 << 0 << 100000 << InterfaceType::Fsuipc << QList<int>{} << "";
    QTest::newRow("id 10") << SimulatorId::P3dV5 << 0 << 100000 << InterfaceType::Fsuipc << QList<int>{} << "";
    QTest::newRow("id 10 with a limit") << SimulatorId::P3dV5 << 0 << 20000 << InterfaceType::SimConnect << QList<int>{}
                                        << "";
    // A visMax under 100000 adds a sixth layer from 1220 m and one log line giving the limit in
    // whole km; 50500 m is logged as 50km.
    QTest::newRow("limit, SimConnect") << SimulatorId::P3dV4 << 0 << 20000 << InterfaceType::SimConnect
                                       << five + QList<int>{1220, 27780, 7457}
                                       << "0:(WeatherWrapper) - set max vis: 20km";
    QTest::newRow("limit, FSUIPC") << SimulatorId::P3dV4 << 0 << 50500 << InterfaceType::Fsuipc
                                   << five + QList<int>{1220, 30470, 9352} << "0:(WeatherWrapper) - set max vis: 50km";
    QTest::newRow("high station, one layer")
        << SimulatorId::P3dV4 << 15000 << 100000 << InterfaceType::Fsuipc << QList<int>{5182, 6219, 2175} << "";
}

void TestFsuipcWeatherBuilder::upperVisibility()
{
    QFETCH(SimulatorId, simulatorId);
    QFETCH(int, elevation);
    QFETCH(int, visMax);
    QFETCH(InterfaceType, interfaceType);
    QFETCH(QList<int>, layers);
    QFETCH(QString, log);
    FixedClock clock(2026, 12, 13, 12, 0);

    ConversionSettings settings = Quiet();
    settings.simulatorId = simulatorId;
    settings.visMax = visMax;
    settings.interfaceType = interfaceType;
    const Built built =
        Build(MakeMetar("EDDF 131150Z 27010KT 9999 FEW070 15/08 Q1013", elevation), Synop(), Grib(), settings);
    const NewWeather& record = built.record;
    // Each layer takes three numbers in the list, so the list's size over 3 is the count.
    QCOMPARE(record.nUpperVisCtr, int(layers.size() / 3));
    for (int i = 0; i < record.nUpperVisCtr; ++i) {
        QCOMPARE(int(record.VisLayer[i].LowerAlt), layers[3 * i]);
        QCOMPARE(int(record.VisLayer[i].UpperAlt), layers[3 * i + 1]);
        QCOMPARE(int(record.VisLayer[i].Range), layers[3 * i + 2]);
        QCOMPARE(int(record.VisLayer[i].reserved), 0);
    }
    // The record's text line is logged in every row; the limit message, when made, comes first.
    QCOMPARE(built.log.size(), log.isEmpty() ? 1 : 2);
    if (!log.isEmpty()) {
        QCOMPARE(built.log.first(), log);
    }
}

void TestFsuipcWeatherBuilder::textOfKnownRecord()
{
    FixedClock clock(2026, 12, 13, 12, 0);
    // Plain BKN012 at sea level with cirrus off gives one cloud entry, 366 to 866 m, and Press
    // 16208 for 1013 hPa.
    const Built built = Build(MakeMetar("EDDF 131150Z 27010KT 9999 BKN012 15/10 Q1013"));
    const QString expected =
        "Command=2:Flag=0:Signature=0:Icao=EDDF:Dynamic=0:Seconds=0:Lat=0.000000:Lon=0.000000:Elev=0:Timestamp=0:"
        "Press=16208:Drift=0:UpperAlt=500:LowerAlt=-500:Range=994:"
        "nTempCtr=2:nWindCtr=2:nCloudCtr=1:nUpperVisCtr=0:"
        "TempLayer{Alt=10:Day=15:DayNightVar=0:Dew=10|Alt=210:Day=14:DayNightVar=0:Dew=9|}:"
        "WindLayer{UpperAlt=100:Speed=10:Gust=5:Dir=49152:Turbulence=1:Shear=0:Variance=3640:SpeedFract=65000:"
        "CapAbove=500|UpperAlt=300:Speed=12:Gust=5:Dir=51883:Turbulence=1:Shear=0:Variance=3640:"
        "SpeedFract=65000:CapAbove=500|}:"
        "VisLayer{}:"
        "CloudLayer{UpperAlt=866:LowerAlt=366:Dev=0:Cover=7:Type=9:Turbulence=1:Icing=0:PrecipBase=1:"
        "PrecipType=0:PrecipRate=0:TopShape=0|}";
    // NewWeatherToString is static, so it formats any record without a builder instance.
    QCOMPARE(QString::fromStdString(FsuipcWeatherBuilder::NewWeatherToString(built.record)), expected);
    // The record goes to the log as that one line, at the debug level.
    QCOMPARE(built.log, QStringList{"0:" + expected});
}

QTEST_GUILESS_MAIN(TestFsuipcWeatherBuilder)
#include "tst_fsuipcweatherbuilder.moc"

#include <QRandomGenerator>
#include <QtTest>

#include <cmath>

#include "aviation/aircraft.h"
#include "aviation/station.h"
#include "fsinterface/newweather.h"
#include "services/simulatorids.h"
#include "services/xplaneweather.h"
#include "support/fixedclock.h"
#include "weather/conversionsettings.h"
#include "weather/fsuipcweatherbuilder.h"
#include "weather/simconnectmetarbuilder.h"
#include "weather/xplaneweatherbuilder.h"
#include "weatherfixtures.h"

using aviation::weather::Grib;
using aviation::weather::Metar;
using aviation::weather::Synop;
using namespace weatherfixtures;

namespace {

// The SYNOP's wind group goes between these, 10 NM from the station.
const QString kSynopHead = QStringLiteral("AAXX 13124 10384 41598 ");
const QString kSynopTail = QStringLiteral(" 10125 20083 40123 58010");

ConversionSettings Settings(SimulatorId simulatorId)
{
    ConversionSettings settings;
    settings.generateCirrus = false;
    settings.simulatorId = simulatorId;
    return settings;
}

int Units(double degrees)
{
    return static_cast<int>(std::lround(degrees * 65536.0 / 360.0));
}

aviation::structs::AircraftData Aircraft()
{
    aviation::structs::AircraftData aircraft;
    aircraft.position = aviation::Position(kLatitude, kLongitude);
    return aircraft;
}

// One wind through every converter.
struct Converted
{
    NewWeather record;
    QString simConnect;
    XPlaneWeather xplane;
    XPlaneWeather xplane12;
    QString rwx;
};

Converted ConvertAll(const Metar& metar, const Synop& synop)
{
    Converted out;
    QRandomGenerator random(7);
    aviation::weather::Station station;
    FsuipcWeatherBuilder(Settings(SimulatorId::P3dV4), random)
        .CreateFsuipcWeather(metar, synop, Grib(), &out.record, 0.0f, &station);
    out.simConnect = SimConnectMetarBuilder::CreateSimConnectMetar(metar, synop, Grib(), out.record);
    XPlaneWeatherBuilder(Settings(SimulatorId::XPlaneUpTo11Code8), random)
        .CreateXPlaneWeather(metar, synop, Grib(), &out.xplane, 0.0f, Aircraft());
    XPlaneWeatherBuilder(Settings(SimulatorId::XPlane12), random)
        .CreateXPlane12Weather(metar, synop, Grib(), &out.xplane12, 0.0f, Aircraft());
    aviation::weather::Station airport;
    airport.SetICAO(L"EDDF");
    airport.SetLatitude(kLatitude);
    airport.SetLongitude(kLongitude);
    XPlaneWeatherBuilder(Settings(SimulatorId::XPlaneUpTo11Code8), random)
        .CreateXPlaneMetarLine(airport, metar, synop, Grib(), out.rwx, 0.0f, Aircraft());
    return out;
}

} // namespace

// A wind through the FSUIPC record, the SimConnect METAR, X-Plane's values and X-Plane's METAR
// file: a variable wind must reach each as a wind from all round, a sector as that sector.
class TestWindConversion : public QObject
{
    Q_OBJECT

private slots:
    void throughEveryConverter_data();
    void throughEveryConverter();
};

void TestWindConversion::throughEveryConverter_data()
{
    QTest::addColumn<QString>("wind");
    QTest::addColumn<QString>("time");
    // The SYNOP's Nddff group; empty: no SYNOP.
    QTest::addColumn<QString>("synopWind");
    // FSUIPC: surface layer's direction, speed, gust and variance, the second layer's direction.
    QTest::addColumn<int>("dir0");
    QTest::addColumn<int>("speed0");
    QTest::addColumn<int>("gust0");
    QTest::addColumn<int>("variance0");
    QTest::addColumn<int>("dir1");
    // SimConnect: the surface wind and sector groups.
    QTest::addColumn<QString>("simConnect");
    // X-Plane up to 11, and 12: the surface layer.
    QTest::addColumn<float>("xpDir");
    QTest::addColumn<float>("xpShearDir");
    QTest::addColumn<float>("xpShearSpeed");
    QTest::addColumn<float>("xp12ShearDir");
    // X-Plane's METAR.rwx: wind and sector groups.
    QTest::addColumn<QString>("rwx");

    const int variableDir = 182;
    const int allRound = 65353;
    // Above a variable wind the second layer blows from the lowest level's direction above the
    // field; without upper air that is 0, as X-Plane's surface layer takes it.
    const int kNoLevelDir = 0;
    // clang-format off
    QTest::newRow("variable") << "VRB03KT" << "131150" << ""
        << variableDir << 3 << 5 << allRound << kNoLevelDir
        << "00003G08KT&D100NG 181V179 "
        << 0.0f << 180.0f << 5.0f << 180.0f
        << "VRB03G05KT  9999";
    QTest::newRow("variable, gust") << "VRB03G15KT" << "131150" << ""
        << variableDir << 3 << 12 << allRound << kNoLevelDir
        << "00003G15KT&D100NG 181V179 "
        << 0.0f << 180.0f << 12.0f << 180.0f
        << "VRB03G15KT  9999";
    // An observed calm gets no gusts or sector of the setting's own make.
    QTest::newRow("calm") << "00000KT" << "131150" << ""
        << 0 << 0 << 0 << 0 << 0
        << "00000KT&D100NG 16KM"
        << 0.0f << 0.0f << 0.0f << 0.0f
        << "00000G00KT 350V010 9999";
    // The reported sector goes as reported; X-Plane's shear is its width.
    QTest::newRow("sector") << "27010KT 240V300" << "131150" << ""
        << Units(270) << 10 << 5 << 10923 << Units(285)
        << "27010G15KT&D100LG 240V300 "
        << 270.0f << 60.0f << 5.0f << 60.0f
        << "27010G12KT 240V300 9999";
    QTest::newRow("gust") << "27010G25KT" << "131150" << ""
        << Units(270) << 10 << 15 << 3640 << Units(285)
        << "27010G25KT&D100LG 260V280 "
        << 270.0f << 5.0f << 15.0f << 0.0f
        << "27010G25KT 260V280 9999";
    // A speed to report: the SYNOP's steady wind does not stand in for the variable one. (X-Plane's
    // file takes the near SYNOP's 20 km for the METAR's 9999: 12SM, never more.)
    QTest::newRow("variable near a SYNOP wind") << "VRB03KT" << "131150" << "62710"
        << variableDir << 3 << 5 << allRound << kNoLevelDir
        << "00003G08KT&D100NG 181V179 "
        << 0.0f << 180.0f << 5.0f << 180.0f
        << "VRB03G05KT  12SM";
    // An observed calm stays calm, whatever the SYNOP near it says.
    QTest::newRow("calm near a variable SYNOP wind") << "00000KT" << "131150" << "69910"
        << 0 << 0 << 0 << 0 << 0
        << "00000KT&D100NG 16KM"
        << 0.0f << 0.0f << 0.0f << 0.0f
        << "00000G00KT 350V010 12SM";
    // An old METAR gives way to the SYNOP, written as a METAR with its variable wind.
    QTest::newRow("old METAR, variable SYNOP") << "27010KT" << "130850" << "69904"
        << variableDir << 4 << 5 << allRound << kNoLevelDir
        << "00004G09KT&D100NG 181V179 "
        << 270.0f << 5.0f << 5.0f << 0.0f
        << "27010G12KT 260V280 12SM";
    // clang-format on
}

void TestWindConversion::throughEveryConverter()
{
    QFETCH(QString, wind);
    QFETCH(QString, time);
    QFETCH(QString, synopWind);
    testsupport::FixedClock clock(2026, 12, 13, 12, 0);

    const Metar metar = MakeMetar("EDDF " + time + "Z " + wind + " 9999 FEW030 15/08 Q1013");
    const Synop synop = synopWind.isEmpty() ? Synop() : MakeSynop(kSynopHead + synopWind + kSynopTail, 10.0);
    const Converted out = ConvertAll(metar, synop);

    const NewWeatherWindLayer& surface = out.record.WindLayer[0];
    QTEST(int(surface.Dir), "dir0");
    QTEST(int(surface.Speed), "speed0");
    QTEST(int(surface.Gust), "gust0");
    QTEST(int(surface.Variance), "variance0");
    QTEST(int(out.record.WindLayer[1].Dir), "dir1");
    // The second surface layer is as wide as the first.
    QTEST(int(out.record.WindLayer[1].Variance), "variance0");

    QFETCH(QString, simConnect);
    const QString header = "EDDF " + time + "Z ";
    QVERIFY2(out.simConnect.startsWith(header + simConnect), qPrintable(out.simConnect));

    const XPlaneWindLayer& xp = out.xplane.WindLayer.front();
    QTEST(xp.Dir, "xpDir");
    QTEST(xp.ShearDir, "xpShearDir");
    QTEST(xp.ShearSpeed, "xpShearSpeed");
    QTEST(out.xplane12.WindLayer.front().ShearDir, "xp12ShearDir");

    QFETCH(QString, rwx);
    const QString line = out.rwx.section(QLatin1Char('\n'), 1);
    QVERIFY2(line.startsWith("EDDF " + time + "Z  " + rwx + " "), qPrintable(line));
}

QTEST_MAIN(TestWindConversion)
#include "tst_windconversion.moc"

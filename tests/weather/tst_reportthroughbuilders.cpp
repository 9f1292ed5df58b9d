// One METAR through every way it reaches a simulator: the FSUIPC record, the SimConnect string,
// X-Plane's METAR.rwx and WINDS.rwx lines and values, the weather-model theme point and the direct
// wind control's layers. Each value must say what the report says.
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QtTest>

#include <cmath>
#include <memory>
#include <optional>

#include "aviation/aircraft.h"
#include "fsinterface/newweather.h"
#include "services/settings.h"
#include "services/xplaneweather.h"
#include "support/fixedclock.h"
#include "support/temporaryhome.h"
#include "weather/fsuipcweatherbuilder.h"
#include "weather/modeldirectwindcontrol.h"
#include "weather/recordheights.h"
#include "weather/simconnectmetarbuilder.h"
#include "weather/weathermodelpoint.h"
#include "weather/xplaneweatherbuilder.h"
#include "weatherfixtures.h"

using aviation::weather::Grib;
using aviation::weather::Metar;
using aviation::weather::Station;
using aviation::weather::Synop;
using namespace weatherfixtures;

namespace {

const QString kThunderstorm = "KJFK 161320Z 31022G35KT 3SM -TSRA BR FEW008 SCT025CB BKN040TCU OVC100 18/16 A2992";
const QString kCalmFog = "EGLL 161320Z 00000KT 0200 R27L/0350N FG VV/// 05/05 Q1025";

// Upper air with a surface wind of 270/15 and winds aloft of 280/30 at 2000 m and 290/40 at 3500 m.
Grib UpperAir()
{
    return MakeGrib({Level(2000, 2, 3, 280, 30), Level(3500, -8, 4, 290, 40)}, "27015");
}

// The height of a pressure level in the standard atmosphere, metres: the troposphere's pressure law
// up to 11 km (226.32 hPa), isothermal above.
double StandardMetres(int hpa)
{
    if (hpa >= 226.32) {
        return 288.15 / 0.0065 * (1.0 - std::pow(hpa / 1013.25, 0.0065 * 287.053 / 9.80665));
    }
    return 11000.0 + 287.053 * 216.65 / 9.80665 * std::log(226.32 / hpa);
}

// A file of the given pressure levels at their standard heights, each with its own wind and
// temperature (280 degrees; 20 kt plus 5 per level; 15 C minus 6.5 per km).
Grib StandardFile(const QList<int>& hpas, const QString& surfaceWind = "24008")
{
    QStringList levels;
    for (int i = 0; i < hpas.size(); ++i) {
        const double metres = StandardMetres(hpas[i]);
        levels << PressureLevel(hpas[i], qRound(metres), qRound(15.0 - 6.5 * metres / 1000.0), 5, 280, 20 + 5 * i);
    }
    return MakeGrib(levels, surfaceWind);
}

// Record degrees in whole degrees, as any reader of the record takes them.
int Degrees(int units)
{
    return static_cast<int>(std::lround(units * 360.0 / 65536.0)) % 360;
}

// The metres of a visibility in hundredths of a statute mile.
double Metres(int range)
{
    return range * 16.09344;
}

// What each way makes of one report.
struct Outputs
{
    NewWeather record;
    QString simConnect;
    QString metarLine;
    QString windsLine;
    XPlaneWeather xplane11;
    XPlaneWeather xplane12;
    WeatherModelPoint point;
    std::vector<XPlaneWindLayer> directWind;
    // The direct wind control's wind for an aircraft standing at the station (or at the altitude
    // asked), and whether it has one there.
    aviation::weather::Wind directWindAtStation;
    bool directWindHasTarget = false;
    // What the builders logged.
    QStringList log;
};

// The dew point of air at t degrees C and rh percent relative humidity by the Magnus formula over
// water (Sonntag's constants 17.62 and 243.12 C).
double MagnusDewPoint(double t, double rh)
{
    const double gamma = std::log(rh / 100.0) + 17.62 * t / (243.12 + t);
    return 243.12 * gamma / (17.62 - gamma);
}

// The upper-air layout's TTTDD group: the temperature in tenths (an odd number below zero, an even
// one above) and the dew-point depression in tenths up to 5.0 C, else in whole degrees plus 50.
QString TemperatureGroup(double celsius, double dewPoint)
{
    const int tenths = qRound(std::abs(celsius) * 10.0);
    Q_ASSERT((tenths % 2 != 0) == (celsius < 0.0));
    const double depression = celsius - dewPoint;
    const int code = depression <= 5.0 ? qRound(depression * 10.0) : qRound(depression) + 50;
    return QString::asprintf("%03d%02d", tenths, code);
}

// Oslo Gardermoen, 681 ft. The file's 2 m values: -8.3 C at 78 % humidity, sea-level pressure
// 998 hPa, 10 m wind 270/15; its lowest level (1000 hPa) lies 303 ft above the field.
constexpr int kEngmFeet = 681;
constexpr double kFileTemperature = -8.3;
constexpr double kFileHumidity = 78.0;

// The depression as the group carries it, in tenths.
double FileDewPoint()
{
    const double depression = kFileTemperature - MagnusDewPoint(kFileTemperature, kFileHumidity);
    return kFileTemperature - qRound(depression * 10.0) / 10.0;
}

// What the file gives at the ground: all its surface values, none (a source without a surface
// group), all but the sea-level pressure, or all but the 2 m humidity (a temperature without its
// dew point), each as the converter writes an own file's grid point.
enum class FileSurface {
    All,
    None,
    NoPressure,
    NoHumidity,
};

Grib EngmFile(FileSurface surface)
{
    QStringList parts{"GRIB 13120 12000 99500 10085"};
    if (surface != FileSurface::None) {
        const QString temperature = TemperatureGroup(kFileTemperature, MagnusDewPoint(kFileTemperature, kFileHumidity));
        parts << (surface == FileSurface::NoPressure ? "99/// " : "99998 ") +
                     (surface == FileSurface::NoHumidity ? temperature.left(3) + "//" : temperature) + " 27015";
    }
    parts << PressureLevel(1000, 300, -7, 3, 250, 12) << PressureLevel(925, 900, -9, 3, 260, 20)
          << PressureLevel(850, 1500, -12, 4, 270, 28) << PressureLevel(700, 3000, -20, 6, 280, 40)
          << PressureLevel(500, 5600, -35, 10, 290, 55);
    return Grib(parts.join(QLatin1Char(' ')).toStdWString(), true);
}

// A SYNOP (knots) giving 4500 m, 230/18 kt, -6.4 C, dew point -9.7 C and 1003.4 hPa at sea level.
Synop EngmSynop(double distanceNm)
{
    return MakeSynop("AAXX 16134 01384 11445 72318 11064 21097 39950 40034 58007=", distanceNm);
}

// Whole degrees as a report gives them: the nearest, a half up (my own rule, not the program's).
int Whole(double celsius)
{
    return static_cast<int>(std::floor(celsius + 0.5));
}

// A METAR's temperature group: M below zero, two digits.
QString MetarDegrees(double celsius)
{
    return QString(celsius < 0.0 ? "M" : "") + QString::asprintf("%02d", std::abs(Whole(celsius)));
}

// The SimConnect string's surface temperature group up to its height: -05/-08&A, 00/-01&A.
QString SimConnectPair(double temperature, double dewPoint)
{
    const int day = Whole(temperature);
    const int dew = Whole(dewPoint);
    return QString::asprintf(day < 0 ? "%03i/" : "%02i/", day) + QString::asprintf(dew < 0 ? "%03i&A" : "%02i&A", dew);
}

// The SimConnect cloud group of the layer based at the given hundreds of feet.
QRegularExpressionMatch CloudGroup(const QString& text, const QString& hundreds)
{
    // Cover, type, base & type, 000, top shape, turbulence, rate, precipitation type, base, icing.
    static const QRegularExpression group(
        QStringLiteral(" (\\d)([A-Z]*)(\\d{3})&\\g{2}000([FRA])([NLMHS])([VLMHD]?)([NRS]?)(\\d{3})([NTLMS]?) "));
    QRegularExpressionMatchIterator it = group.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        if (match.captured(3) == hundreds) {
            return match;
        }
    }
    return QRegularExpressionMatch();
}

} // namespace

Q_DECLARE_METATYPE(FileSurface)

class TestReportThroughBuilders : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cloudTypes_data();
    void cloudTypes();
    void intensity_data();
    void intensity();
    void calmStaysCalm_data();
    void calmStaysCalm();
    void directions_data();
    void directions();
    void windlessReport_data();
    void windlessReport();
    void noWindAnywhere_data();
    void noWindAnywhere();
    void roundedTemperatures_data();
    void roundedTemperatures();
    void visibility_data();
    void visibility();
    void pressure_data();
    void pressure();
    void mpsWinds_data();
    void mpsWinds();
    void belowSeaLevel();
    void fieldsBelowSeaLevel_data();
    void fieldsBelowSeaLevel();
    void fileEndingAt500hPa();
    void fileStartingAt700hPa();
    void highFieldsAscend_data();
    void highFieldsAscend();
    void missingGroup_data();
    void missingGroup();
    void variableWindAloft_data();
    void variableWindAloft();

private:
    Outputs Run(const QString& text, int elevation = 0, const Grib& grib = UpperAir(),
                ConversionSettings settings = ConversionSettings(), const Synop& synop = Synop(),
                std::optional<int> altitude = std::nullopt);

    std::unique_ptr<testsupport::FixedClock> m_clock;
    std::unique_ptr<testsupport::TemporaryHome> m_home;
    std::unique_ptr<Settings> m_settings;
};

void TestReportThroughBuilders::initTestCase()
{
    m_clock = std::make_unique<testsupport::FixedClock>(2026, 12, 16, 14, 0);
    m_home = std::make_unique<testsupport::TemporaryHome>();
    QVERIFY(m_home->isValid());
    m_settings = weatherfixtures::MakeSettings();
    m_settings->setGustySurfaceWind(true);
}

void TestReportThroughBuilders::cleanupTestCase()
{
    m_settings.reset();
    m_home.reset();
}

Outputs TestReportThroughBuilders::Run(const QString& text, int elevation, const Grib& grib,
                                       ConversionSettings settings, const Synop& synop, std::optional<int> altitude)
{
    Outputs out;
    const Metar metar = MakeMetar(text, elevation);
    settings.generateCirrus = false;
    settings.simulatorId = SimulatorId::P3dV4;
    QRandomGenerator random(3);
    const ConversionLog log = [&out](const std::wstring& line, int) { out.log << QString::fromStdWString(line); };
    Station station;
    RecordHeights heights;
    FsuipcWeatherBuilder(settings, random, log)
        .CreateFsuipcWeather(metar, synop, grib, &out.record, 0.0f, &station, &heights);
    out.simConnect = SimConnectMetarBuilder::CreateSimConnectMetar(metar, synop, grib, out.record, &heights, log);
    out.point.FillFromRecord(out.record, heights,
                             static_cast<float>(FsuipcWeatherBuilder::SeaLevelPressure(metar, synop, grib)));

    const Station airport(metar.GetICAO(), L"", L"", elevation, aviation::Position(kLatitude, kLongitude));
    aviation::structs::AircraftData aircraft;
    aircraft.position = aviation::Position(kLatitude, kLongitude);
    aircraft.altitude = altitude.value_or(elevation);
    XPlaneWeatherBuilder files(settings, random, log);
    files.CreateXPlaneMetarLine(airport, metar, synop, grib, out.metarLine, 0.0f, aircraft);
    out.metarLine = out.metarLine.section(QLatin1Char('\n'), 1);
    XPlaneWeatherBuilder::CreateXPlaneWindsLine(airport, metar, synop, grib, out.windsLine, 0.0f, aircraft);
    settings.simulatorId = SimulatorId::XPlaneUpTo11Code8;
    XPlaneWeatherBuilder(settings, random, log).CreateXPlaneWeather(metar, synop, grib, &out.xplane11, 0.0f, aircraft);
    settings.simulatorId = SimulatorId::XPlane12;
    XPlaneWeatherBuilder(settings, random, log)
        .CreateXPlane12Weather(metar, synop, grib, &out.xplane12, 0.0f, aircraft);

    const qint64 nowMs = m_clock->Now() * 1000;
    ModelDirectWindControl directWind(m_settings.get(), [nowMs] { return nowMs; });
    directWind.SetWeather(metar, synop, grib);
    directWind.SetAircraftData(aircraft);
    directWind.UpdateWindLayers();
    out.directWind = directWind.GetWindLayers();
    directWind.Update();
    out.directWindAtStation = directWind.GetTargetWind();
    out.directWindHasTarget = directWind.HasTargetWind();
    return out;
}

void TestReportThroughBuilders::cloudTypes_data()
{
    QTest::addColumn<QString>("metar");
    // Per layer: the record's type, the SimConnect group's start, whether X-Plane 12 draws a storm
    // cloud; the groups in METAR.rwx.
    QTest::addColumn<QList<int>>("types");
    QTest::addColumn<QStringList>("simConnect");
    QTest::addColumn<QList<bool>>("storms");
    QTest::addColumn<QString>("metarFile");

    QTest::newRow("CB and TCU on their own layers")
        << kThunderstorm << QList<int>{9, 10, 9, 9} << QStringList{"2CU008&", "4CB025&", "7CU040&", "8CU100&"}
        << QList<bool>{false, true, false} << "FEW008 SCT025CB BKN040TCU OVC100";
    QTest::newRow("thunderstorm without a CB group: the lowest layer")
        << "EDDF 161320Z 27010KT 9999 TSRA FEW030 BKN080 18/16 Q1013" << QList<int>{10, 9}
        << QStringList{"2CB030&", "7CU080&"} << QList<bool>{false, false} << "FEW030 BKN080";
    QTest::newRow("CB without a thunderstorm")
        << "EDDF 161320Z 27010KT 9999 SCT030CB BKN080 18/16 Q1013" << QList<int>{10, 9}
        << QStringList{"4CB030&", "7CU080&"} << QList<bool>{true, false} << "SCT030CB BKN080";
    QTest::newRow("no thunderstorm") << "EDDF 161320Z 27010KT 9999 -RA FEW030 BKN080 18/16 Q1013" << QList<int>{9, 9}
                                     << QStringList{"2CU030&", "7CU080&"} << QList<bool>{false, false}
                                     << "FEW030 BKN080";
    // A layer of unknown base is not sent 100 ft up; the CB of unknown base and amount is not lost:
    // it makes the layer the thunderstorm rule picks its storm cloud.
    QTest::newRow("FEW///, CB of unknown base")
        << "ENBR 161320Z 14012KT 9999 FEW/// BKN020 //////CB 08/06 Q0995" << QList<int>{10} << QStringList{"7CB020&"}
        << QList<bool>{true} << "BKN020CB";
    QTest::newRow("CB of unknown base over the lowest layer")
        << "ENBR 161320Z 14012KT 9999 -SHRA SCT015 BKN030 //////CB 08/06 Q0995" << QList<int>{10, 9}
        << QStringList{"4CB015&", "7CU030&"} << QList<bool>{true, false} << "SCT015CB BKN030";
    QTest::newRow("CB of unknown base, a CB layer reported")
        << "ENBR 161320Z 14012KT 9999 SCT015 BKN030CB //////CB 08/06 Q0995" << QList<int>{9, 10}
        << QStringList{"4CU015&", "7CB030&"} << QList<bool>{false, true} << "SCT015 BKN030CB";
    // The only groups have no base: the CB or TCU is kept as a layer where the spread puts a cumulus
    // base (400 ft a degree, at least 1000 ft), with its group's cover, FEW for none; the other
    // groups stay out. METAR.rwx gives X-Plane the groups as reported, and no stand-in layer.
    QTest::newRow("only layers of unknown base, a CB")
        << "ENBR 161320Z 14012KT 9999 FEW/// //////CB 08/06 Q0995" << QList<int>{10} << QStringList{"2CB010&"}
        << QList<bool>{true} << "FEW/// //////CB";
    QTest::newRow("only layers of unknown base, a TCU")
        << "ENBR 161320Z 14012KT 9999 FEW/// BKN///TCU 12/03 Q0995" << QList<int>{9} << QStringList{"7CU036&"}
        << QList<bool>{false} << "FEW/// BKN///TCU";
    QTest::newRow("a CB alone, no temperature reported") << "ENBR 161320Z 14012KT 9999 //////CB Q0995" << QList<int>{10}
                                                         << QStringList{"2CB040&"} << QList<bool>{true} << "//////CB";
}

void TestReportThroughBuilders::cloudTypes()
{
    QFETCH(QString, metar);
    QFETCH(QList<int>, types);
    QFETCH(QStringList, simConnect);
    QFETCH(QList<bool>, storms);
    QFETCH(QString, metarFile);
    const Outputs out = Run(metar);

    QCOMPARE(out.record.nCloudCtr, types.size());
    for (int i = 0; i < types.size(); ++i) {
        QCOMPARE(int(out.record.CloudLayer[i].Type), types[i]);
        // The theme file takes the record's layers as they are.
        QCOMPARE(int(out.point.GetCloudLayer(i).type), types[i]);
        QVERIFY2(out.simConnect.contains(" " + simConnect[i]), qPrintable(out.simConnect));
    }
    QVERIFY2(out.metarLine.contains(" " + metarFile + " "), qPrintable(out.metarLine));
    // Nothing at 100 ft made up for a base not reported, and no stand-in cloud in METAR.rwx.
    QVERIFY2(!out.simConnect.contains(QRegularExpression(" \\d[A-Z]*001&")), qPrintable(out.simConnect));
    QVERIFY2(!out.metarLine.contains("001 ") && !out.metarLine.contains("001CB"), qPrintable(out.metarLine));
    QCOMPARE(out.metarLine.count(QRegularExpression(" (FEW|SCT|BKN|OVC|///)[0-9/]{3}")),
             metarFile.split(' ', Qt::SkipEmptyParts).size());
    // X-Plane 12 draws the reported CB layers as storm clouds (type 3) and only those.
    for (int i = 0; i < std::min<int>(types.size(), 3); ++i) {
        QCOMPARE(out.xplane12.Cloudlayer[i].Type == 3, storms[i]);
    }
    // X-Plane gets the layers reported, no more; each ends below the next one's base, up to
    // X-Plane 11 as for X-Plane 12 (the storm's top does not carry FEW008 to 6,100 m).
    for (const XPlaneWeather* values : {&out.xplane11, &out.xplane12}) {
        for (int i = 0; i < 3; ++i) {
            const XPlaneCloudLayer& layer = values->Cloudlayer[i];
            QCOMPARE(layer.Base > 0.0f, i < types.size());
            if (i + 1 < std::min<int>(types.size(), 3)) {
                QVERIFY2(layer.Top < values->Cloudlayer[i + 1].Base,
                         qPrintable(QStringLiteral("layer %1 top %2").arg(i).arg(layer.Top)));
            }
        }
    }
}

void TestReportThroughBuilders::intensity_data()
{
    QTest::addColumn<QString>("weather");
    QTest::addColumn<QString>("rate");

    QTest::newRow("light thunderstorm with rain, mist") << "-TSRA BR"
                                                        << "L";
    QTest::newRow("light rain") << "-RA"
                                << "L";
    QTest::newRow("moderate rain") << "RA"
                                   << "M";
    QTest::newRow("heavy rain") << "+RA"
                                << "H";
    QTest::newRow("heavy snow, mist") << "+SN BR"
                                      << "H";
}

void TestReportThroughBuilders::intensity()
{
    QFETCH(QString, weather);
    QFETCH(QString, rate);
    const Outputs out = Run("EDDF 161320Z 27010KT 4000 " + weather + " BKN012 02/01 Q1013");

    // The groups as reported, each with its own sign.
    QVERIFY2(out.simConnect.contains(" " + weather + " "), qPrintable(out.simConnect));
    QVERIFY2(out.metarLine.contains(" " + weather + " "), qPrintable(out.metarLine));
    QCOMPARE(QString::fromStdString(out.xplane12.WX).trimmed(), weather);
    // The rain or snow from the layer at its reported rate: L light, M moderate, H heavy.
    const QRegularExpressionMatch group = CloudGroup(out.simConnect, "012");
    QVERIFY2(group.hasMatch(), qPrintable(out.simConnect));
    QCOMPARE(group.captured(6), rate);
    QVERIFY(group.captured(7) == "R" || group.captured(7) == "S");
}

void TestReportThroughBuilders::calmStaysCalm_data()
{
    QTest::addColumn<QString>("metar");
    QTest::addColumn<bool>("gusty");
    QTest::newRow("calm fog, gusty surface wind on") << kCalmFog << true;
    QTest::newRow("calm fog, gusty surface wind off") << kCalmFog << false;
}

// An upper-air surface wind of 270/15 stands in for no observed calm.
void TestReportThroughBuilders::calmStaysCalm()
{
    QFETCH(QString, metar);
    QFETCH(bool, gusty);
    ConversionSettings settings;
    settings.gustySurfaceWind = gusty;
    m_settings->setGustySurfaceWind(gusty);
    const Outputs out = Run(metar, 80, UpperAir(), settings);
    m_settings->setGustySurfaceWind(true);

    for (int layer : {0, 1}) {
        QCOMPARE(int(out.record.WindLayer[layer].Speed), 0);
        QCOMPARE(int(out.record.WindLayer[layer].Gust), 0);
        QCOMPARE(int(out.record.WindLayer[layer].Variance), 0);
    }
    // The winds aloft start above the surface layers, as the upper air gives them.
    QCOMPARE(Degrees(out.record.WindLayer[2].Dir), 280);
    QCOMPARE(int(out.record.WindLayer[2].Speed), 30);
    QVERIFY2(out.simConnect.startsWith("EGLL 161320Z 00000KT&D124NG 0191M"), qPrintable(out.simConnect));
    QVERIFY2(out.metarLine.startsWith("EGLL 161320Z  00000G00KT "), qPrintable(out.metarLine));
    QCOMPARE(out.point.GetSurfaceWind().speed, 0.0f);
    QCOMPARE(out.point.GetSurfaceWind().gust, 0.0f);
    for (const XPlaneWeather* values : {&out.xplane11, &out.xplane12}) {
        const XPlaneWindLayer& surface = values->WindLayer.front();
        QCOMPARE(surface.Speed, 0.0f);
        QCOMPARE(surface.ShearSpeed, 0.0f);
        QCOMPARE(surface.Turbulence, 0.0f);
    }
    QCOMPARE(out.directWind.front().Speed, 0.0f);
    QCOMPARE(out.directWind.front().ShearSpeed, 0.0f);
    QCOMPARE(out.directWindAtStation.GetSpeed(), 0.0);
}

void TestReportThroughBuilders::directions_data()
{
    QTest::addColumn<QString>("wind");
    QTest::addColumn<int>("direction");
    // The sector as reported (true degrees, as the METAR's wind), empty for none.
    QTest::addColumn<QString>("sector");
    QTest::addColumn<int>("sectorWidth");

    QTest::newRow("310 with gusts") << "31022G35KT" << 310 << "" << 0;
    QTest::newRow("250") << "25010KT" << 250 << "" << 0;
    QTest::newRow("sector 220V290") << "25012KT 220V290" << 250 << "220V290" << 70;
    QTest::newRow("sector 240V300") << "27010KT 240V300" << 270 << "240V300" << 60;
    QTest::newRow("sector from 000") << "03010KT 000V060" << 30 << "000V060" << 60;
    QTest::newRow("sector across north") << "35010KT 340V020" << 350 << "340V020" << 40;
    QTest::newRow("gusts, sector 350V030") << "35015G28KT 350V030" << 350 << "350V030" << 40;
    QTest::newRow("gusts, sector 320V040") << "35015G28KT 320V040" << 350 << "320V040" << 80;
}

void TestReportThroughBuilders::directions()
{
    QFETCH(QString, wind);
    QFETCH(int, direction);
    QFETCH(QString, sector);
    QFETCH(int, sectorWidth);
    const Outputs out = Run("EDDF 161320Z " + wind + " 9999 FEW030 18/10 Q1013");

    // Rounded once through the record's 65536/360 unit.
    QCOMPARE(Degrees(out.record.WindLayer[0].Dir), direction);
    QCOMPARE(qRound(out.point.GetSurfaceWind().direction), direction);
    QCOMPARE(int(out.point.GetWindLayer(0).direction), direction);
    const QString group = QString::asprintf("%03i", direction) + wind.mid(3, wind.indexOf("KT") - 3);
    QVERIFY2(out.simConnect.contains("Z " + group), qPrintable(out.simConnect));
    QVERIFY2(out.metarLine.contains(" " + QString::asprintf("%03i", direction)), qPrintable(out.metarLine));
    QCOMPARE(out.xplane11.WindLayer.front().Dir, float(direction));
    QCOMPARE(out.directWind.front().Dir, float(direction));
    QCOMPARE(out.directWindAtStation.GetDirection(), double(direction));
    if (!sector.isEmpty()) {
        QVERIFY2(out.simConnect.contains("G " + sector + " "), qPrintable(out.simConnect));
        QVERIFY2(out.metarLine.contains(" " + sector + " "), qPrintable(out.metarLine));
        QCOMPARE(qRound(out.record.WindLayer[0].Variance * 360.0 / 65536.0), sectorWidth);
        // One rule everywhere: the sector's width.
        QCOMPARE(out.directWind.front().ShearDir, float(sectorWidth));
        QCOMPARE(out.xplane11.WindLayer.front().ShearDir, float(sectorWidth));
        QCOMPARE(out.xplane12.WindLayer.front().ShearDir, float(sectorWidth));
        QCOMPARE(qRound(out.point.GetSurfaceWind().variance), sectorWidth);
    }

    // Winds aloft 280 and 290 go as 280 and 290.
    QVERIFY2(out.simConnect.contains(QRegularExpression(" \\d+ -?\\d+ 280 30 \\| \\d+ -?\\d+ 290 40$")),
             qPrintable(out.simConnect));
    QCOMPARE(Degrees(out.record.WindLayer[2].Dir), 280);
    QCOMPARE(Degrees(out.record.WindLayer[3].Dir), 290);
    QCOMPARE(int(out.point.GetWindLayer(2).direction), 280);
    QCOMPARE(int(out.point.GetWindLayer(3).direction), 290);
    // WINDS.rwx stops at 9000 ft, under the highest level (3500 m, 11482 ft); 3000 and 6000 ft lie
    // under the lowest (2000 m, 6561 ft) and are left blank in their columns.
    QVERIFY2(out.windsLine.endsWith(QString(5 + 8, QLatin1Char(' ')) + " 2834-03"), qPrintable(out.windsLine));
}

void TestReportThroughBuilders::windlessReport_data()
{
    QTest::addColumn<QString>("fileWind");
    QTest::addColumn<bool>("synop");
    QTest::addColumn<double>("direction");
    // -1: none to be had, X-Plane keeps its own.
    QTest::addColumn<double>("speed");

    // The upper air's levels lie 6,200 ft and more above the field (364 ft): none stands in.
    QTest::newRow("the file's own 10 m wind") << "27015" << false << 270.0 << 15.0;
    QTest::newRow("the file's own 10 m wind before a SYNOP") << "27015" << true << 270.0 << 15.0;
    QTest::newRow("no 10 m wind, SYNOP 20 NM away") << "/////" << true << 280.0 << 19.44;
    QTest::newRow("no 10 m wind, no SYNOP") << "/////" << false << 0.0 << -1.0;
    QTest::newRow("no upper air, no SYNOP") << "" << false << 0.0 << -1.0;
}

// A METAR without a wind group: every builder takes one wind, the file's own at 10 m, else the
// SYNOP's, else none (left to the simulator); no level aloft, and no turbulence or shear below zero.
void TestReportThroughBuilders::windlessReport()
{
    QFETCH(QString, fileWind);
    QFETCH(bool, synop);
    QFETCH(double, direction);
    QFETCH(double, speed);
    const Synop near = synop ? MakeSynop("AAXX 16121 10637 11560 82810 10042 20011 30124 40149 58007=", 20.0) : Synop();
    const Grib grib =
        fileWind.isEmpty() ? Grib() : MakeGrib({Level(2000, 2, 3, 280, 30), Level(3500, -8, 4, 290, 40)}, fileWind);
    const Outputs out = Run("EDDF 161320Z 9999 FEW030 18/10 Q1013", 364, grib, ConversionSettings(), near);

    QCOMPARE(int(out.directWind.size()), 3);
    for (const XPlaneWindLayer* surface :
         {&out.xplane11.WindLayer.front(), &out.xplane12.WindLayer.front(), &out.directWind.front()}) {
        QCOMPARE(qRound(surface->Speed * 100), qRound(speed * 100));
        if (speed >= 0.0) {
            QCOMPARE(surface->Dir, float(direction));
        }
        QVERIFY2(surface->Turbulence >= 0.0f && surface->ShearDir >= 0.0f && surface->ShearSpeed >= 0.0f,
                 qPrintable(QStringLiteral("%1 %2 %3").arg(surface->Turbulence).arg(surface->ShearDir).arg(surface->ShearSpeed)));
        if (speed < 0.0) {
            QCOMPARE(surface->Turbulence + surface->ShearDir + surface->ShearSpeed, 0.0f);
        }
    }
    QCOMPARE(out.directWindHasTarget, speed >= 0.0);
    if (speed >= 0.0) {
        QCOMPARE(qRound(out.directWindAtStation.GetSpeed() * 100), qRound(speed * 100));
        QCOMPARE(out.directWindAtStation.GetDirection(), direction);
        QCOMPARE(Degrees(out.record.WindLayer[0].Dir), qRound(direction));
        QVERIFY2(out.simConnect.contains(QString::asprintf("Z %03d%02d", qRound(direction), qRound(speed))),
                 qPrintable(out.simConnect));
    } else {
        // The record can only say calm; the SimConnect string leaves the wind out.
        QCOMPARE(int(out.record.WindLayer[0].Speed), 0);
        QVERIFY2(!out.simConnect.contains("KT&D"), qPrintable(out.simConnect));
        QVERIFY2(out.metarLine.startsWith("EDDF 161320Z   "), qPrintable(out.metarLine));
    }
}

void TestReportThroughBuilders::noWindAnywhere_data()
{
    QTest::addColumn<QString>("metar");
    QTest::addColumn<int>("elevation");
    // The file's pressure levels (none: no upper air); the file has no 10 m wind.
    QTest::addColumn<QList<int>>("hpas");

    const QString innsbruck = "LOWI 161320Z 9999 FEW045 M03/M06 Q1008";
    const QList<int> from700{700, 600, 500, 400, 300, 250, 200};
    QTest::newRow("LOWI, no upper air") << innsbruck << 1906 << QList<int>{};
    QTest::newRow("LOWI, full file") << innsbruck << 1906
                                     << QList<int>{1000, 925, 850, 700, 600, 500, 400, 300, 250, 200};
    QTest::newRow("RJTT, 700 to 200 hPa") << "RJTT 161330Z 9999 FEW030 22/14 Q1012" << 21 << from700;
    QTest::newRow("SEQM, 700 to 200 hPa") << "SEQM 161330Z 9999 SCT030 14/08 Q1027" << 7841 << from700;
}

// No wind in the report, no SYNOP, no 10 m wind in the file: the SimConnect string sends no wind at
// the field, nor the calm the record keeps in its second surface layer (which would blend up into
// the first level aloft); its winds aloft are the file's levels 1000 ft and more above the field, as
// the file gives them, and its log says what it left out.
void TestReportThroughBuilders::noWindAnywhere()
{
    QFETCH(QString, metar);
    QFETCH(int, elevation);
    QFETCH(QList<int>, hpas);
    const Outputs out = Run(metar, elevation, hpas.isEmpty() ? Grib() : StandardFile(hpas, "/////"));

    QVERIFY2(!out.simConnect.contains("KT&D"), qPrintable(out.simConnect));
    // The file's levels: 280 degrees at 20 kt plus 5 a level.
    QStringList expected;
    for (int i = 0; i < hpas.size(); ++i) {
        if (LevelFeet(qRound(StandardMetres(hpas[i]))) >= elevation + 1000) {
            expected << QStringLiteral(" 280 %1").arg(20 + 5 * i);
        }
    }
    const QStringList aloft =
        out.simConnect.section(QStringLiteral("@@@ "), 1).split(QStringLiteral(" | "), Qt::SkipEmptyParts);
    QCOMPARE(aloft.size(), expected.size());
    for (int i = 0; i < aloft.size(); ++i) {
        QVERIFY2(aloft[i].endsWith(expected[i]), qPrintable(out.simConnect));
    }
    QVERIFY2(!hpas.isEmpty() || out.simConnect.endsWith("@@@ "), qPrintable(out.simConnect));
    const QString said = "(Weather Converter) - " + metar.left(4) +
                         " for the SimConnect string: not reported: wind (group and the layer above it left out: "
                         "the simulator keeps its own)";
    QVERIFY2(out.log.contains(said), qPrintable(out.log.join(" / ")));
    // Nor does any other builder send a wind at the field.
    QCOMPARE(out.xplane12.WindLayer.front().Speed, -1.0f);
    QVERIFY2(!out.metarLine.contains("KT"), qPrintable(out.metarLine));
    QVERIFY(!out.directWindHasTarget);
}

void TestReportThroughBuilders::roundedTemperatures_data()
{
    // The SYNOP's temperature and dew-point groups; it lies 10 NM away (in reach) or 60 NM (not).
    QTest::addColumn<QString>("synopGroups");
    QTest::addColumn<double>("synopNm");
    // The file's 2 m temperature and dew point; none: the file has no surface values.
    QTest::addColumn<QList<double>>("file");
    QTest::addColumn<double>("temperature");
    QTest::addColumn<double>("dewPoint");
    QTest::addColumn<QString>("source");

    const QString synop = "of the SYNOP 10 NM away used";
    const QString file = "of the upper-air file used";
    QTest::newRow("SYNOP -0.6, -8.9") << "11006 21089" << 10.0 << QList<double>{} << -0.6 << -8.9 << synop;
    QTest::newRow("SYNOP 0.4, -0.6") << "10004 21006" << 10.0 << QList<double>{} << 0.4 << -0.6 << synop;
    QTest::newRow("file 0.4, -0.6") << "11006 21089" << 60.0 << QList<double>{0.4, -0.6} << 0.4 << -0.6 << file;
    QTest::newRow("file -8.9, -8.9") << "10004 21006" << 60.0 << QList<double>{-8.9, -8.9} << -8.9 << -8.9 << file;
}

// A report without its temperature group at Oslo (681 ft): the SYNOP's or the file's tenths go in
// whole degrees rounded, as a report gives them (-0.6 is M01, -8.9 M09, 0.4 00), wherever whole
// degrees are sent, and the log names the degrees sent; X-Plane's values keep the tenths. The file's
// 850 hPa level at -8.9 C is -9 in the record.
void TestReportThroughBuilders::roundedTemperatures()
{
    QFETCH(QString, synopGroups);
    QFETCH(double, synopNm);
    QFETCH(QList<double>, file);
    QFETCH(double, temperature);
    QFETCH(double, dewPoint);
    QFETCH(QString, source);
    QStringList parts{"GRIB 13120 12000 99500 10085"};
    if (!file.isEmpty()) {
        parts << "99998 " + TemperatureGroup(file[0], file[1]) + " 27015";
    }
    parts << PressureLevel(1000, 300, -7, 3, 250, 12) << PressureLevel(925, 900, -9, 3, 260, 20)
          << "8501500 08900 27028" << PressureLevel(700, 3000, -20, 6, 280, 40);
    const Grib grib(parts.join(QLatin1Char(' ')).toStdWString(), true);
    const Synop synop = MakeSynop("AAXX 16134 01384 11445 72318 " + synopGroups + " 39950 40034 58007=", synopNm);
    const Outputs out =
        Run("ENGM 161320Z AUTO 24010KT 9999 FEW030 ///// Q1002", kEngmFeet, grib, ConversionSettings(), synop);

    const int day = Whole(temperature);
    const int dew = Whole(dewPoint);
    QCOMPARE(int(out.record.TempLayer[0].Day), day);
    QCOMPARE(int(out.record.TempLayer[0].Dew), dew);
    QCOMPARE(int(out.record.TempLayer[1].Day), day - 1);
    QCOMPARE(int(out.record.TempLayer[1].Dew), dew - 1);
    QCOMPARE(out.point.GetTemperatureLayer(0).temperature, float(day));
    QCOMPARE(out.point.GetTemperatureLayer(0).dewPoint, float(dew));
    QVERIFY2(out.simConnect.contains(" " + SimConnectPair(temperature, dewPoint)), qPrintable(out.simConnect));
    QVERIFY2(out.metarLine.endsWith(" " + MetarDegrees(temperature) + "/" + MetarDegrees(dewPoint) + " Q1002"),
             qPrintable(out.metarLine));
    // The 850 hPa level (4921 ft) is the record's second level above the field (1000 hPa lies under
    // 1000 ft above it).
    QCOMPARE(int(out.record.WindLayer[3].UpperAlt), 1500 - 1);
    QCOMPARE(int(out.record.TempLayer[3].Day), -9);
    QCOMPARE(int(out.record.TempLayer[3].Dew), -9);
    // X-Plane's values keep the tenths, reduced to sea level (two degrees a thousand feet).
    const double seaLevelTerm = kEngmFeet / 100.0 * 0.2;
    for (const XPlaneWeather* values : {&out.xplane11, &out.xplane12}) {
        QVERIFY(qAbs(values->Temp - (temperature + seaLevelTerm)) < 1e-4);
        QVERIFY(qAbs(values->Dew - (dewPoint + seaLevelTerm)) < 1e-4);
    }
    QVERIFY(qAbs(out.xplane12.WindLayer.front().TempDeviation - (temperature - 15.0)) < 1e-4);
    // Each log gives the degrees its builder sent.
    for (const QString& builder : {QStringLiteral("the simulator's weather record"), QStringLiteral("X-Plane 12"),
                                   QStringLiteral("METAR.rwx"), QStringLiteral("the SimConnect string")}) {
        const QStringList lines = out.log.filter("(Weather Converter) - ENGM for " + builder + ": not reported: ");
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.first().contains(QStringLiteral("temperature (%1 C %2)").arg(day).arg(source)),
                 qPrintable(lines.first()));
    }
}

void TestReportThroughBuilders::visibility_data()
{
    QTest::addColumn<QString>("groups");
    QTest::addColumn<int>("reported");
    QTest::addColumn<int>("range");
    QTest::addColumn<QString>("simConnect");

    // The simulator's steps lie at 372 (6 km), 497 (8 km) and 994 (16 km) hundredths of a mile;
    // below the first one the value is taken as it is.
    QTest::newRow("3SM") << "3SM" << 4828 << 300 << " 4776M&B-500&D";
    QTest::newRow("0100 m") << "0100" << 100 << 6 << " 0096M&B-500&D";
    QTest::newRow("1/16SM") << "1/16SM" << 100 << 6 << " 0096M&B-500&D";
    QTest::newRow("0200 m") << "0200" << 200 << 12 << " 0191M&B-500&D";
    QTest::newRow("5000 m") << "5000" << 5000 << 310 << " 4935M&B-500&D";
    QTest::newRow("6000 m") << "6000" << 6000 << 372 << " 5922M&B-500&D";
    QTest::newRow("8000 m") << "8000" << 8000 << 497 << " 7912M&B-500&D";
    QTest::newRow("9000 m") << "9000" << 9000 << 497 << " 7912M&B-500&D";
    QTest::newRow("9999 taken as 30 km") << "9999" << 30000 << 994 << " 16KM&B-500&D";
    // Less than a quarter mile stays under 402 m in every builder.
    QTest::newRow("M1/4SM") << "M1/4SM" << 386 << 24 << " 0382M&B-500&D";
    QTest::newRow("1/4SM") << "1/4SM" << 402 << 25 << " 0398M&B-500&D";
    // More than 6 SM is at least 6 SM (9656 m) wherever it is read back, 15.92 m a hundredth too.
    QTest::newRow("P6SM") << "P6SM" << 9657 << 607 << " 9663M&B-500&D";
}

void TestReportThroughBuilders::visibility()
{
    QFETCH(QString, groups);
    QFETCH(int, reported);
    const Outputs out = Run("EDDF 161320Z 27010KT " + groups + " FEW070 18/10 Q1013");
    QTEST(int(out.record.Vis.Range), "range");
    // Never more than the report says (whole metres stand for up to half a metre more), a visibility
    // of more than 6 SM never less than 6 SM.
    if (groups.startsWith('P')) {
        QVERIFY(Metres(out.record.Vis.Range) >= 6 * aviation::units::kMetresPerStatuteMile);
        QVERIFY(out.record.Vis.Range * 15.92 >= 6 * aviation::units::kMetresPerStatuteMile);
    } else if (reported < 9999) {
        QVERIFY(Metres(out.record.Vis.Range) <= reported + 0.5);
        QVERIFY(out.point.GetVisibilityLayer(0).range <= reported + 0.5);
    }
    QFETCH(QString, simConnect);
    QVERIFY2(out.simConnect.contains(simConnect), qPrintable(out.simConnect));
    // The theme file's surface visibility is the record's.
    QCOMPARE(qRound(out.point.GetVisibilityLayer(0).range), qRound(Metres(out.record.Vis.Range)));
    // Below 10 km X-Plane's values and METAR.rwx carry the reported metres.
    if (reported < 9999) {
        QCOMPARE(out.xplane11.Vis, float(reported));
        QCOMPARE(out.xplane12.Vis, float(reported));
        QVERIFY2(out.metarLine.contains(QString::asprintf(" %04d ", reported)), qPrintable(out.metarLine));
    }
}

void TestReportThroughBuilders::mpsWinds_data()
{
    QTest::addColumn<QString>("wind");
    QTest::addColumn<double>("knots");
    // The whole knots the text builders write: speed and gust.
    QTest::addColumn<int>("speed");
    QTest::addColumn<int>("gust");

    // 8 m/s is 15.55 kt: 16, not 15; 4 m/s is 7.78 kt: 8, not 7.
    QTest::newRow("05008MPS") << "05008MPS" << 15.55 << 16 << 0;
    QTest::newRow("08004MPS") << "08004MPS" << 7.78 << 8 << 0;
    QTest::newRow("18005G10MPS") << "18005G10MPS" << 9.72 << 10 << 19;
}

void TestReportThroughBuilders::mpsWinds()
{
    QFETCH(QString, wind);
    QFETCH(double, knots);
    QFETCH(int, speed);
    QFETCH(int, gust);
    const Outputs out = Run("UUEE 161320Z " + wind + " 9999 FEW030 18/10 Q1013");

    const QString direction = wind.left(3);
    QCOMPARE(int(out.record.WindLayer[0].Speed), speed);
    QCOMPARE(int(out.record.WindLayer[0].Gust), gust > 0 ? gust - speed : 5);
    // With gusty surface wind on, a wind without its own gust gets 5 kt of gusts.
    const QString group = direction + QString::asprintf("%02dG%02d", speed, gust > 0 ? gust : speed + 5);
    QVERIFY2(out.simConnect.contains("Z " + group + "KT&D"), qPrintable(out.simConnect));
    // METAR.rwx writes every wind with a gust: the reported one, else the speed + 2.
    const int fileGust = gust > 0 ? gust : qRound(knots + 2.0);
    QVERIFY2(out.metarLine.contains(" " + direction + QString::asprintf("%02dG%02dKT ", speed, fileGust)),
             qPrintable(out.metarLine));
    // The values keep the fraction.
    QVERIFY(qAbs(out.xplane12.WindLayer.front().Speed - knots) < 0.01);
    QVERIFY(qAbs(out.directWind.front().Speed - knots) < 0.01);
    QVERIFY(qAbs(out.directWindAtStation.GetSpeed() - knots) < 0.01);
}

void TestReportThroughBuilders::pressure_data()
{
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("q");
    QTest::addColumn<double>("inches");

    QTest::newRow("A3012 is 1019.99 hPa") << "A3012"
                                          << "Q1020" << 30.12;
    QTest::newRow("A2992") << "A2992"
                           << "Q1013" << 29.92;
    QTest::newRow("Q0998") << "Q0998"
                           << "Q0998" << 29.47;
}

void TestReportThroughBuilders::pressure()
{
    QFETCH(QString, group);
    QFETCH(QString, q);
    QFETCH(double, inches);
    const Outputs out = Run("KJFK 161320Z 27010KT 9999 FEW030 18/10 " + group);
    QVERIFY2(out.metarLine.endsWith(" " + q), qPrintable(out.metarLine));
    QVERIFY2(out.simConnect.contains(" " + q + " @@@"), qPrintable(out.simConnect));
    QVERIFY(qAbs(out.xplane11.Press - inches) < 0.01);
}

// Schiphol lies 11 ft below sea level: its surface layers start there, not 200 m up.
void TestReportThroughBuilders::belowSeaLevel()
{
    const Outputs out = Run("EHAM 161325Z 24012KT 9999 -RA BKN012 08/06 Q1012", -11);
    QCOMPARE(int(out.record.WindLayer[0].UpperAlt), 97);
    QCOMPARE(int(out.record.WindLayer[1].UpperAlt), 297);
    QCOMPARE(int(out.record.TempLayer[0].Alt), 7);
    QCOMPARE(int(out.record.TempLayer[1].Alt), 207);
    // The theme file counts its heights from the same station, 3 m below sea level.
    QCOMPARE(out.point.GetSurfaceWind().height, 100.0f);
    QCOMPARE(out.point.GetTemperatureLayer(0).height, 10.0f);
    QVERIFY2(out.simConnect.startsWith("EHAM 161325Z 24012G17KT&D97LG "), qPrintable(out.simConnect));
    // The rain's base lies 2 m below sea level in the record; the group holds no sign.
    QCOMPARE(int(out.record.CloudLayer[0].PrecipBase), -2);
    const QRegularExpressionMatch cloud = CloudGroup(out.simConnect, "012");
    QVERIFY2(cloud.hasMatch(), qPrintable(out.simConnect));
    QCOMPARE(cloud.captured(8), QStringLiteral("000"));
    QVERIFY2(out.simConnect.contains(" 08/06&A00007 "), qPrintable(out.simConnect));
}

// A GFS file that ends at 500 hPa (5570 m, -24 degrees): nothing above it is made up. X-Plane's
// layers there are left alone, the other builders' winds aloft stop at 500 hPa.
void TestReportThroughBuilders::fileEndingAt500hPa()
{
    const Grib grib = MakeGrib({PressureLevel(1000, 110, 14, 3, 240, 10), PressureLevel(925, 760, 10, 3, 250, 18),
                                PressureLevel(850, 1460, 6, 4, 260, 25), PressureLevel(700, 3010, -4, 6, 270, 35),
                                PressureLevel(600, 4200, -12, 8, 275, 42), PressureLevel(500, 5570, -24, 10, 280, 50)},
                               "24008");
    const Outputs out =
        Run("EDDF 161320Z 24008KT 9999 FEW030 18/10 Q1013", 364, grib, ConversionSettings(), Synop(), 25000);

    // X-Plane 12: 900 to 500 hPa from the file, 400 to 200 hPa left alone.
    QCOMPARE(int(out.xplane12.WindLayer.size()), 10);
    for (int i = 1; i <= 5; ++i) {
        QVERIFY(out.xplane12.WindLayer[i].Speed > 0.0f);
    }
    // The tenths the file gives (-24 C written -24.1).
    QCOMPARE(out.xplane12.WindLayer[5].Temperature, -24.1f);
    for (int i = 6; i < 10; ++i) {
        const XPlaneWindLayer& layer = out.xplane12.WindLayer[i];
        QCOMPARE(layer.Speed, -1.0f);
        QCOMPARE(layer.Temperature, -100.0f);
        QCOMPARE(layer.DewPoint, -100.0f);
        QCOMPARE(layer.TempDeviation, 0.0f);
    }
    // X-Plane 11: its layers about 30000 and 50000 ft lie above the file.
    QCOMPARE(int(out.xplane11.WindLayer.size()), 3);
    QCOMPARE(out.xplane11.WindLayer[1].Speed, -1.0f);
    QCOMPARE(out.xplane11.WindLayer[2].Speed, -1.0f);
    QVERIFY(out.xplane11.WindLayer[1].Alt < out.xplane11.WindLayer[2].Alt);
    // The file holds no tropopause: X-Plane keeps its own.
    QCOMPARE(out.xplane11.TropoAltMeter, XPlaneWeather().TropoAltMeter);

    // WINDS.rwx up to 18000 ft (500 hPa lies at 18274 ft), nothing from 24000 ft up.
    QCOMPARE(out.windsLine.split(' ').size(), 3 + 5);
    QVERIFY2(out.windsLine.split(' ').last().startsWith("27"), qPrintable(out.windsLine));
    // The record and the SimConnect string end with 500 hPa.
    QCOMPARE(int(out.record.nWindCtr), 2 + 5);
    QCOMPARE(int(out.record.WindLayer[6].UpperAlt), 5569);
    QCOMPARE(int(out.record.TempLayer[6].Day), -24);
    QVERIFY2(out.simConnect.endsWith(" | 182 -24 280 50"), qPrintable(out.simConnect));

    // The direct wind at FL250: no wind to set; X-Plane's layer about the aircraft is left alone, above
    // the file's top level.
    QVERIFY(!out.directWindHasTarget);
    QCOMPARE(int(out.directWind.size()), 3);
    QCOMPARE(out.directWind[1].Speed, 50.0f);
    QCOMPARE(out.directWind[2].Speed, -1.0f);
    QVERIFY(out.directWind[1].Alt < out.directWind[2].Alt);
}

// A file of 700 to 200 hPa at Frankfurt (364 ft): 700 hPa lies at 3012 m, 9881 ft. Below it the
// file says nothing, and no builder borrows its wind for the heights under it.
void TestReportThroughBuilders::fileStartingAt700hPa()
{
    const QList<int> hpas{700, 600, 500, 400, 300, 250, 200};
    const Grib grib = StandardFile(hpas);
    const int lowestFeet = LevelFeet(qRound(StandardMetres(700)));
    QCOMPARE(lowestFeet, 9881);
    const QString report = "EDDF 161320Z 24008KT 9999 FEW030 18/10 Q1013";
    const Outputs out = Run(report, 364, grib);

    // WINDS.rwx: 3000, 6000 and 9000 ft blank in their columns, the groups from 12000 ft where a
    // full file has them (after "DEG 50.000 8.500", 5 + 8 + 8 characters).
    const QString line = out.windsLine;
    QVERIFY2(line.startsWith("DEG 50.000 8.500" + QString(21, QLatin1Char(' ')) + " "), qPrintable(line));
    const QStringList groups = line.mid(16).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // 12000 to 34000 ft; 200 hPa (38662 ft) ends the line before 39000.
    QCOMPARE(groups.size(), 5);
    // 12000 ft between 700 hPa (280/20, 3012 m) and 600 hPa (280/25): my own line between them.
    const double feet600 = LevelFeet(qRound(StandardMetres(600)));
    const double share = (12000.0 - lowestFeet) / (feet600 - lowestFeet);
    const int speed = static_cast<int>(20.0 + 5.0 * share);
    const int t700 = qRound(15.0 - 6.5 * qRound(StandardMetres(700)) / 1000.0);
    const int t600 = qRound(15.0 - 6.5 * qRound(StandardMetres(600)) / 1000.0);
    const int temperature = static_cast<int>(std::lround(t700 + (t600 - t700) * share));
    QCOMPARE(groups.first(), QString::asprintf("28%02d%03d", speed, temperature));

    // X-Plane 12: 900 and 800 hPa lie below the file and are left alone; 700 hPa is the file's.
    const std::vector<XPlaneWindLayer>& layers = out.xplane12.WindLayer;
    QCOMPARE(int(layers.size()), 10);
    QCOMPARE(layers[1].Speed, -1.0f);
    QCOMPARE(layers[2].Speed, -1.0f);
    QCOMPARE(layers[3].Speed, 20.0f);
    QVERIFY(qAbs(layers[3].Alt - StandardMetres(700)) < 1.0);

    // The record and the SimConnect string: the two surface layers, then 700 hPa, nothing between.
    QCOMPARE(int(out.record.nWindCtr), 2 + hpas.size());
    QCOMPARE(int(out.record.WindLayer[2].UpperAlt), qRound(StandardMetres(700)) - 1);
    QCOMPARE(int(out.record.WindLayer[2].Speed), 20);
    const QStringList aloft = out.simConnect.section(QStringLiteral("@@@ "), 1).split(QStringLiteral(" | "));
    QCOMPARE(aloft.size(), 1 + hpas.size());
    QCOMPARE(aloft.at(1), QStringLiteral("98 %1 280 20").arg(t700));
    QCOMPARE(out.point.GetWindLayer(2).speed, 20.0f);

    // The direct wind: the report's wind at the field; between the field and 700 hPa nothing (X-Plane's
    // layer about the aircraft, 5000 ft above the field, is left alone).
    QVERIFY(out.directWindHasTarget);
    QCOMPARE(out.directWindAtStation.GetSpeed(), 8.0);
    QCOMPARE(out.directWind[1].Speed, -1.0f);
    QVERIFY(qAbs(out.directWind[1].Alt - (364 + 5000) / 3.28084) < 1.0);
    const Outputs climbing = Run(report, 364, grib, ConversionSettings(), Synop(), 3000);
    QVERIFY(!climbing.directWindHasTarget);
    const Outputs above = Run(report, 364, grib, ConversionSettings(), Synop(), 12000);
    QVERIFY(above.directWindHasTarget);
    QCOMPARE(qRound(above.directWindAtStation.GetSpeed()), qRound(20.0 + 5.0 * share));
}

void TestReportThroughBuilders::fieldsBelowSeaLevel_data()
{
    QTest::addColumn<QString>("metar");
    QTest::addColumn<int>("elevation");
    // The cloud bases as reported, hundreds of feet above the field.
    QTest::addColumn<QList<int>>("bases");

    QTest::newRow("URWA, 65 ft below") << "URWA 161320Z 09004MPS 9999 BKN002 OVC010 12/11 Q1016" << -65
                                       << QList<int>{2, 10};
    QTest::newRow("KTRM, 115 ft below") << "KTRM 161320Z 32008KT 10SM FEW012 BKN050 24/M02 A2990" << -115
                                        << QList<int>{12, 50};
    QTest::newRow("LLMZ, 1266 ft below") << "LLMZ 161320Z 18012MPS 3000 DU BKN010 OVC025 38/05 Q1005" << -1266
                                         << QList<int>{10, 25};
}

// Fields 20, 35 and 386 m below sea level. Each layer lies where the report puts it above the field:
// the record holds metres above sea level and keeps what lies under sea level at 0 m, its limit;
// the SimConnect string (which holds signed heights), the theme file, X-Plane and METAR.rwx carry
// each height as it is. The upper air's level at 2000 m (6561 ft) stays at its own height.
void TestReportThroughBuilders::fieldsBelowSeaLevel()
{
    QFETCH(QString, metar);
    QFETCH(int, elevation);
    QFETCH(QList<int>, bases);
    const Outputs out = Run(metar, elevation);
    const double field = elevation / 3.28084;
    // The field in whole metres, as the record's surface layers count from it.
    const int station = static_cast<int>(std::trunc(field));
    const auto held = [](double metres) { return static_cast<int>(std::max(0.0, metres)); };

    QVERIFY(qAbs(out.record.Elev / 65536.0 - field) < 0.01);
    QCOMPARE(int(out.record.nCloudCtr), bases.size());
    for (int i = 0; i < bases.size(); ++i) {
        const int feet = bases[i] * 100;
        // Raised to the next whole metre above sea level.
        const int base = static_cast<int>(std::ceil((feet + elevation) / 3.28084));
        QCOMPARE(int(out.record.CloudLayer[i].LowerAlt), held(base));
        const QString hundreds = QString::asprintf("%03d", bases[i]);
        QVERIFY2(out.simConnect.contains(QRegularExpression(" \\d[A-Z]*" + hundreds + "&")),
                 qPrintable(out.simConnect));
        QVERIFY2(qAbs(out.point.GetCloudLayer(i).base - feet / 3.28084) < 1.0,
                 qPrintable(QString::number(out.point.GetCloudLayer(i).base)));
        QVERIFY(out.point.GetCloudLayer(i).top > out.point.GetCloudLayer(i).base);
        for (const XPlaneWeather* values : {&out.xplane11, &out.xplane12}) {
            QVERIFY2(qAbs(values->Cloudlayer[i].Base - (feet + elevation) / 3.2808) < 0.1,
                     qPrintable(QString::number(values->Cloudlayer[i].Base)));
        }
    }
    QVERIFY(out.record.CloudLayer[0].UpperAlt < out.record.CloudLayer[1].LowerAlt);
    QVERIFY2(out.metarLine.contains(
                 QRegularExpression(QString::asprintf(" [A-Z]{3}%03d [A-Z]{3}%03d ", bases[0], bases[1]))),
             qPrintable(out.metarLine));

    // The surface layers their depth above the field, the level aloft at its own 1999 m.
    QCOMPARE(int(out.record.WindLayer[0].UpperAlt), held(station + 100));
    QCOMPARE(int(out.record.WindLayer[1].UpperAlt), held(station + 300));
    QCOMPARE(int(out.record.TempLayer[0].Alt), held(station + 10));
    QCOMPARE(int(out.record.TempLayer[1].Alt), held(station + 210));
    const int level = static_cast<int>(std::trunc(LevelFeet(2000) / 3.28084));
    QCOMPARE(level, 1999);
    QCOMPARE(int(out.record.WindLayer[2].UpperAlt), level);
    QCOMPARE(int(out.record.TempLayer[2].Alt), level);
    QVERIFY2(out.simConnect.contains(QStringLiteral("KT&D%1").arg(station + 100)), qPrintable(out.simConnect));
    QVERIFY2(out.simConnect.contains(QString::asprintf("&A%05d ", station + 10)), qPrintable(out.simConnect));
    QVERIFY2(out.simConnect.contains(QString::asprintf("&A%05d ", station + 210)), qPrintable(out.simConnect));
    const QStringList aloft = out.simConnect.section(QStringLiteral("@@@ "), 1).split(QStringLiteral(" | "));
    QCOMPARE(aloft.size(), 3);
    QCOMPARE(aloft.at(0).section(QLatin1Char(' '), 0, 0).toInt(),
             static_cast<int>(std::trunc((station + 300) * 3.28084 / 100.0)));
    QCOMPARE(aloft.at(1).section(QLatin1Char(' '), 0, 0).toInt(),
             static_cast<int>(std::trunc(level * 3.28084 / 100.0)));
    // The theme file counts from the field: the surface layer 100 m deep, the level 1999 m above sea level.
    QCOMPARE(out.point.GetSurfaceWind().height, 100.0f);
    QCOMPARE(out.point.GetTemperatureLayer(0).height, 10.0f);
    QCOMPARE(out.point.GetWindLayer(2).height, float(level - station));
    // X-Plane and the direct wind put the surface where the field is.
    QCOMPARE(qRound(out.xplane12.WindLayer.front().Alt), qRound(elevation / 3.2808));
    QCOMPARE(qRound(out.directWind.front().Alt), qRound(elevation / 3.2808));
}

void TestReportThroughBuilders::highFieldsAscend_data()
{
    QTest::addColumn<QString>("metar");
    QTest::addColumn<int>("elevation");

    QTest::newRow("Brasilia, 3497 ft") << "SBBR 161300Z 33008KT 9999 SCT040 27/15 Q1017" << 3497;
    QTest::newRow("Bogota, 8360 ft") << "SKBO 161300Z 27008KT 9999 BKN020 14/09 Q1027" << 8360;
    QTest::newRow("Cuzco, 10860 ft") << "SPZO 161300Z 09008KT 9999 FEW030 15/02 Q1030" << 10860;
}

// A full file (1000 to 200 hPa) under a high field: the levels under the field are under the ground.
// Every builder's layers ascend from the field, X-Plane 12's at the standard heights of their
// pressure levels (my own calculation), and none under the field is sent.
void TestReportThroughBuilders::highFieldsAscend()
{
    QFETCH(QString, metar);
    QFETCH(int, elevation);
    const QList<int> hpas{1000, 925, 850, 700, 600, 500, 400, 300, 250, 200};
    const Outputs out = Run(metar, elevation, StandardFile(hpas));
    const double field = elevation / 3.2808;

    const std::vector<XPlaneWindLayer>& layers = out.xplane12.WindLayer;
    QVERIFY(qAbs(layers.front().Alt - field) < 0.5);
    QList<int> expected;
    for (int hpa : {900, 800, 700, 600, 500, 400, 300, 250, 200}) {
        if (StandardMetres(hpa) > field) {
            expected << hpa;
        }
    }
    QCOMPARE(int(layers.size()), 1 + expected.size());
    for (int i = 1; i < int(layers.size()); ++i) {
        QVERIFY2(layers[i].Alt > layers[i - 1].Alt, qPrintable(QString::number(i)));
        QVERIFY(qAbs(layers[i].Alt - StandardMetres(expected[i - 1])) < 1.0);
        QVERIFY(layers[i].Speed > 0.0f);
    }
    for (int i = 1; i < int(out.xplane11.WindLayer.size()); ++i) {
        QVERIFY(out.xplane11.WindLayer[i].Alt > out.xplane11.WindLayer[i - 1].Alt);
    }
    for (int i = 1; i < out.record.nWindCtr; ++i) {
        QVERIFY(out.record.WindLayer[i].UpperAlt > out.record.WindLayer[i - 1].UpperAlt);
        QVERIFY(out.point.GetWindLayer(i).height > out.point.GetWindLayer(i - 1).height);
    }
    // The record's first level aloft lies at least 1000 ft above the field.
    QVERIFY(out.record.WindLayer[2].UpperAlt >= (elevation + 1000) / 3.28084 - 1);
    for (std::size_t i = 1; i < out.directWind.size(); ++i) {
        QVERIFY(out.directWind[i].Alt > out.directWind[i - 1].Alt);
    }
}

void TestReportThroughBuilders::missingGroup_data()
{
    QTest::addColumn<QString>("metar");
    // QNH, temperature (with the dew point), dew point, wind or visibility.
    QTest::addColumn<QString>("group");
    QTest::addColumn<double>("synopNm");
    QTest::addColumn<FileSurface>("fileSurface");
    // What the weather in use holds for the group: hPa; C and C; C; degrees and knots; metres. Empty
    // where it holds none.
    QTest::addColumn<QList<double>>("expected");
    // Where it comes from as the log names it.
    QTest::addColumn<QString>("source");

    const QString noQnh = "ENGM 161320Z 24010KT 9999 FEW030 M08/M11";
    const QString noTemperature = "ENGM 161320Z AUTO 24010KT 9999 FEW030 ///// Q1002";
    const QString noDewPoint = "ENGM 161320Z 24010KT 9999 FEW030 M02/ Q1002";
    const QString noWind = "ENGM 161320Z 9999 FEW030 M08/M11 Q1002";
    const QString noVisibility = "ENGM 161320Z 24010KT //// FEW030 M08/M11 Q1002";
    const QString synop = "of the SYNOP 10 NM away used";
    const QString file = "of the upper-air file used";
    const double fileDew = FileDewPoint();

    // A SYNOP 10 NM away is in reach, one 60 NM away is not; the file's surface values come next.
    QTest::newRow("QNH: SYNOP, file") << noQnh << "QNH" << 10.0 << FileSurface::All << QList<double>{1003.4} << synop;
    QTest::newRow("QNH: SYNOP, no file surface")
        << noQnh << "QNH" << 10.0 << FileSurface::None << QList<double>{1003.4} << synop;
    QTest::newRow("QNH: SYNOP far, file") << noQnh << "QNH" << 60.0 << FileSurface::All << QList<double>{998.0} << file;
    QTest::newRow("QNH: none") << noQnh << "QNH" << 60.0 << FileSurface::None << QList<double>{} << "";
    // A file without sea-level pressure holds none: the fallback, said as one, not the file's.
    QTest::newRow("QNH: SYNOP, file without PRMSL")
        << noQnh << "QNH" << 10.0 << FileSurface::NoPressure << QList<double>{1003.4} << synop;
    QTest::newRow("QNH: SYNOP far, file without PRMSL")
        << noQnh << "QNH" << 60.0 << FileSurface::NoPressure << QList<double>{} << "";
    QTest::newRow("Q////: file") << noQnh + " Q////"
                                 << "QNH" << 60.0 << FileSurface::All << QList<double>{998.0} << file;

    QTest::newRow("temperature: SYNOP, file")
        << noTemperature << "temperature" << 10.0 << FileSurface::All << QList<double>{-6.4, -9.7} << synop;
    QTest::newRow("temperature: SYNOP, no file surface")
        << noTemperature << "temperature" << 10.0 << FileSurface::None << QList<double>{-6.4, -9.7} << synop;
    QTest::newRow("temperature: SYNOP far, file") << noTemperature << "temperature" << 60.0 << FileSurface::All
                                                  << QList<double>{kFileTemperature, fileDew} << file;
    QTest::newRow("temperature: none") << noTemperature << "temperature" << 60.0 << FileSurface::None << QList<double>{}
                                       << "";

    QTest::newRow("dew point: SYNOP, file")
        << noDewPoint << "dew point" << 10.0 << FileSurface::All << QList<double>{-9.7} << synop;
    QTest::newRow("dew point: SYNOP, no file surface")
        << noDewPoint << "dew point" << 10.0 << FileSurface::None << QList<double>{-9.7} << synop;
    QTest::newRow("dew point: SYNOP far, file")
        << noDewPoint << "dew point" << 60.0 << FileSurface::All << QList<double>{fileDew} << file;
    QTest::newRow("dew point: none") << noDewPoint << "dew point" << 60.0 << FileSurface::None << QList<double>{} << "";
    // Nor does a file without 2 m humidity hold a dew point.
    QTest::newRow("dew point: SYNOP far, file without 2 m humidity")
        << noDewPoint << "dew point" << 60.0 << FileSurface::NoHumidity << QList<double>{} << "";
    // The SYNOP's -9.7 C would lie above the reported -12 C: saturated air, -12 C.
    QTest::newRow("dew point: SYNOP's above the temperature")
        << "ENGM 161320Z 24010KT 9999 FEW030 M12/ Q1002"
        << "dew point" << 10.0 << FileSurface::All << QList<double>{-12.0} << synop;

    // The file's own 10 m wind comes before the SYNOP's, as it always has.
    QTest::newRow("wind: SYNOP, file") << noWind << "wind" << 10.0 << FileSurface::All << QList<double>{270.0, 15.0}
                                       << file;
    QTest::newRow("wind: SYNOP, no file surface")
        << noWind << "wind" << 10.0 << FileSurface::None << QList<double>{230.0, 18.0} << synop;
    QTest::newRow("wind: SYNOP far, file")
        << noWind << "wind" << 60.0 << FileSurface::All << QList<double>{270.0, 15.0} << file;
    QTest::newRow("wind: none") << noWind << "wind" << 60.0 << FileSurface::None << QList<double>{} << "";

    // The file holds no visibility.
    QTest::newRow("visibility: SYNOP, file")
        << noVisibility << "visibility" << 10.0 << FileSurface::All << QList<double>{4500.0} << synop;
    QTest::newRow("visibility: SYNOP, no file surface")
        << noVisibility << "visibility" << 10.0 << FileSurface::None << QList<double>{4500.0} << synop;
    QTest::newRow("visibility: SYNOP far, file")
        << noVisibility << "visibility" << 60.0 << FileSurface::All << QList<double>{} << "";
    QTest::newRow("visibility: none") << noVisibility << "visibility" << 60.0 << FileSurface::None << QList<double>{}
                                      << "";
    QTest::newRow("no visibility group: SYNOP")
        << "ENGM 161320Z 24010KT FEW030 M08/M11 Q1002"
        << "visibility" << 10.0 << FileSurface::None << QList<double>{4500.0} << synop;
}

// A report that lacks a group: every builder sends what the weather in use holds for it by the one
// rule (a SYNOP within 50 NM, else the upper-air file's surface values), or leaves it to the
// simulator; where a format must carry a value, it sends its fallback and the log says so.
void TestReportThroughBuilders::missingGroup()
{
    QFETCH(QString, metar);
    QFETCH(QString, group);
    QFETCH(double, synopNm);
    QFETCH(FileSurface, fileSurface);
    QFETCH(QList<double>, expected);
    QFETCH(QString, source);
    const bool held = !expected.isEmpty();
    const Outputs out = Run(metar, kEngmFeet, EngmFile(fileSurface), ConversionSettings(), EngmSynop(synopNm));
    const QString simConnectGroups = out.simConnect.section(QStringLiteral("@@@"), 0, 0);
    // Two degrees per thousand feet, as X-Plane's values reduce the station's to sea level.
    const double seaLevelTerm = kEngmFeet / 100.0 * 0.2;

    // The log of each builder that has to carry a value says where it came from, or that it fell back.
    const auto said = [&out, &group](const QString& builder, const QString& text) {
        const QStringList lines =
            out.log.filter("(Weather Converter) - ENGM for " + builder + ": not reported: ").filter(group + " (");
        return lines.size() == 1 && lines.first().contains(text);
    };
    for (const QString& builder : {QStringLiteral("the simulator's weather record"), QStringLiteral("X-Plane 12"),
                                   QStringLiteral("METAR.rwx")}) {
        QVERIFY2(said(builder, held ? source : QString()), qPrintable(builder + ": " + out.log.join(" / ")));
    }

    if (group == "QNH") {
        // The record counts sixteenths of a hPa; the fallback is the standard 1013 hPa.
        const double hpa = held ? expected[0] : 1013.0;
        QCOMPARE(int(out.record.Press), static_cast<int>(std::trunc(hpa * 16.0)));
        QCOMPARE(out.point.GetPressure(), float(hpa));
        QCOMPARE(out.xplane12.Press, float(held ? expected[0] : 1013.25));
        QVERIFY(qAbs(out.xplane11.Press - (held ? expected[0] : 1013.25) / 1013.2 * 29.92) < 1e-4);
        // The texts carry it as reported or leave it out.
        const QString q = held ? QString::asprintf("Q%04d", qRound(expected[0])) : QString();
        QCOMPARE(out.simConnect.contains(QRegularExpression(" Q\\d{4} @@@")), held);
        QCOMPARE(out.metarLine.contains(QRegularExpression(" Q\\d{4}$")), held);
        if (held) {
            QVERIFY2(out.simConnect.contains(" " + q + " @@@"), qPrintable(out.simConnect));
            QVERIFY2(out.metarLine.endsWith(" " + q), qPrintable(out.metarLine));
        }
        QVERIFY2(said("the simulator's weather record", held ? source : "1013 hPa used"), qPrintable(out.log.join(" / ")));
        QVERIFY2(said("X-Plane 12", held ? source : "the standard 1013 hPa sent"), qPrintable(out.log.join(" / ")));
        QVERIFY2(said("METAR.rwx", held ? source : "group left out"), qPrintable(out.log.join(" / ")));
    } else if (group == "temperature" || group == "dew point") {
        const bool both = group == "temperature";
        // The temperature where only the dew point is missing is the report's own.
        const double reported = metar.contains("M12/") ? -12.0 : -2.0;
        // The fallback: the standard atmosphere at 681 ft (15 C less 6.5 C a km), whole degrees; a dew
        // point 10 C below the temperature.
        const double standard = Whole(15.0 - 6.5 * kEngmFeet * 0.3048 / 1000.0);
        QCOMPARE(standard, 14.0);
        const double temperature = both ? (held ? expected[0] : standard) : reported;
        const double dewPoint = held ? expected.last() : temperature - 10.0;
        // The record and the theme point in whole degrees, rounded; the layer above one degree cooler.
        QCOMPARE(int(out.record.TempLayer[0].Day), Whole(temperature));
        QCOMPARE(int(out.record.TempLayer[0].Dew), Whole(dewPoint));
        QCOMPARE(int(out.record.TempLayer[1].Day), Whole(temperature) - 1);
        QCOMPARE(out.point.GetTemperatureLayer(0).temperature, float(Whole(temperature)));
        QCOMPARE(out.point.GetTemperatureLayer(0).dewPoint, float(Whole(dewPoint)));
        QVERIFY2(simConnectGroups.contains(" " + SimConnectPair(temperature, dewPoint)), qPrintable(out.simConnect));
        // X-Plane reduced to sea level; X-Plane 12's surface layer the station's less 15 C.
        for (const XPlaneWeather* values : {&out.xplane11, &out.xplane12}) {
            QVERIFY(qAbs(values->Temp - (temperature + seaLevelTerm)) < 1e-4);
            QVERIFY(qAbs(values->Dew - (dewPoint + seaLevelTerm)) < 1e-4);
        }
        QVERIFY(qAbs(out.xplane12.WindLayer.front().TempDeviation - (temperature - 15.0)) < 1e-4);
        QVERIFY(qAbs(out.xplane12.WindLayer.front().DewPoint - (dewPoint - 15.0)) < 1e-4);
        // The file's dew point is the one its 2 m temperature and humidity give (the group holds a
        // tenth of a degree).
        if (source.contains("upper-air")) {
            QVERIFY(qAbs(out.xplane12.WindLayer.front().DewPoint -
                         (MagnusDewPoint(kFileTemperature, kFileHumidity) - 15.0)) < 0.06);
        }
        // METAR.rwx: the group as the weather in use gives it; left out without a temperature, the
        // dew point left out of its group without one.
        const QString fileGroup =
            both && !held ? QString() : MetarDegrees(temperature) + "/" + (held ? MetarDegrees(dewPoint) : "");
        if (fileGroup.isEmpty()) {
            QVERIFY2(!out.metarLine.contains(QRegularExpression(" M?\\d\\d/")), qPrintable(out.metarLine));
        } else {
            QVERIFY2(out.metarLine.contains(" " + fileGroup + " Q1002"), qPrintable(out.metarLine));
        }
        QVERIFY2(said("the simulator's weather record", held ? source : both ? "standard atmosphere" : "10 C below"),
                 qPrintable(out.log.join(" / ")));
    } else if (group == "wind") {
        QCOMPARE(out.directWindHasTarget, held);
        for (const XPlaneWindLayer* surface :
             {&out.xplane11.WindLayer.front(), &out.xplane12.WindLayer.front(), &out.directWind.front()}) {
            QCOMPARE(surface->Speed, float(held ? expected[1] : -1.0));
            if (held) {
                QCOMPARE(surface->Dir, float(expected[0]));
            }
        }
        if (held) {
            QCOMPARE(Degrees(out.record.WindLayer[0].Dir), qRound(expected[0]));
            QCOMPARE(int(out.record.WindLayer[0].Speed), qRound(expected[1]));
            QCOMPARE(qRound(out.point.GetSurfaceWind().direction), qRound(expected[0]));
            QCOMPARE(out.point.GetSurfaceWind().speed, float(expected[1]));
            const QString wind = QString::asprintf("%03d%02d", qRound(expected[0]), qRound(expected[1]));
            QVERIFY2(out.simConnect.startsWith("ENGM 161320Z " + wind + "G"), qPrintable(out.simConnect));
            QVERIFY2(out.metarLine.startsWith("ENGM 161320Z  " + wind + "G"), qPrintable(out.metarLine));
            QCOMPARE(out.directWindAtStation.GetDirection(), expected[0]);
            QCOMPARE(out.directWindAtStation.GetSpeed(), expected[1]);
        } else {
            // The record has no "not given": calm, without gusts or a sector of the setting's make.
            for (int layer : {0, 1}) {
                QCOMPARE(int(out.record.WindLayer[layer].Speed), 0);
                QCOMPARE(int(out.record.WindLayer[layer].Gust), 0);
                QCOMPARE(int(out.record.WindLayer[layer].Variance), 0);
            }
            QCOMPARE(out.point.GetSurfaceWind().speed, 0.0f);
            QCOMPARE(out.point.GetSurfaceWind().gust, 0.0f);
            QCOMPARE(out.point.GetSurfaceWind().variance, 0.0f);
            // The texts leave it out; no level 303 ft above the field stands in for it anywhere.
            QVERIFY2(!out.simConnect.contains("KT&D"), qPrintable(out.simConnect));
            QVERIFY2(!out.metarLine.contains("KT"), qPrintable(out.metarLine));
            QVERIFY2(said("the simulator's weather record", "calm sent"), qPrintable(out.log.join(" / ")));
            QVERIFY2(said("X-Plane 12", "speed -1 sent"), qPrintable(out.log.join(" / ")));
        }
    } else {
        QCOMPARE(group, QStringLiteral("visibility"));
        if (held) {
            // The record's hundredths of a statute mile, never more than the metres (4500 m: 279.6).
            const int range = static_cast<int>(std::floor((expected[0] + 0.5) / 16.09344));
            QCOMPARE(range, 279);
            QCOMPARE(int(out.record.Vis.Range), range);
            QVERIFY(qAbs(out.point.GetVisibilityLayer(0).range - range * 16.09344) < 0.5);
            // Read back with the simulator's own 15.92 m.
            QVERIFY2(simConnectGroups.contains(QString::asprintf(" %04.0fM&B-500&D", range * 15.92)),
                     qPrintable(out.simConnect));
            QCOMPARE(out.xplane11.Vis, float(expected[0]));
            QCOMPARE(out.xplane12.Vis, float(expected[0]));
            QVERIFY2(out.metarLine.contains(QString::asprintf(" %04d ", qRound(expected[0]))), qPrintable(out.metarLine));
        } else {
            // The record and X-Plane must carry one: weather/vis9999 (30 km), logged. The SimConnect
            // string and METAR.rwx leave it out.
            QCOMPARE(out.xplane12.Vis, 30000.0f);
            QCOMPARE(out.xplane11.Vis, 30000.0f);
            QVERIFY2(!simConnectGroups.contains(QRegularExpression("(M|KM)&B")), qPrintable(out.simConnect));
            QVERIFY2(out.metarLine.contains(QRegularExpression("KT 230V250  +FEW030 ")), qPrintable(out.metarLine));
            QVERIFY2(said("the simulator's weather record", "weather/vis9999 used"), qPrintable(out.log.join(" / ")));
            QVERIFY2(said("X-Plane 12", "weather/vis9999 sent"), qPrintable(out.log.join(" / ")));
            QVERIFY2(said("METAR.rwx", "group left out"), qPrintable(out.log.join(" / ")));
        }
    }
}

void TestReportThroughBuilders::variableWindAloft_data()
{
    QTest::addColumn<QString>("wind");
    QTest::addColumn<int>("speed");
    QTest::newRow("VRB12G22KT") << "VRB12G22KT" << 12;
    QTest::newRow("VRB03KT") << "VRB03KT" << 3;
}

// A variable wind at Brasilia (3497 ft): the layer above the surface blows from the lowest level's
// direction above the field (280 degrees at 2000 m), as X-Plane's surface layer and the direct wind
// take it, never from a direction made from the variable wind's nominal value.
void TestReportThroughBuilders::variableWindAloft()
{
    QFETCH(QString, wind);
    QFETCH(int, speed);
    const Outputs out = Run("SBBR 161300Z " + wind + " 9999 SCT040 27/15 Q1017", 3497);

    QCOMPARE(Degrees(out.record.WindLayer[1].Dir), 280);
    QCOMPARE(int(out.record.WindLayer[1].Speed), speed + 2);
    QCOMPARE(int(out.point.GetWindLayer(1).direction), 280);
    // The first winds-aloft group is that layer: 280 degrees, not 014.
    const QStringList aloft = out.simConnect.section(QStringLiteral("@@@ "), 1).split(QStringLiteral(" | "));
    QVERIFY2(aloft.first().endsWith(QStringLiteral(" 280 %1").arg(speed + 2)), qPrintable(out.simConnect));
    QCOMPARE(out.xplane12.WindLayer.front().Dir, 280.0f);
    QCOMPARE(out.directWind.front().Dir, 280.0f);
}

QTEST_GUILESS_MAIN(TestReportThroughBuilders)
#include "tst_reportthroughbuilders.moc"

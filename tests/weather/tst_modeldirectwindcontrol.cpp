#include <QtTest>

#include <cmath>
#include <memory>

#include "aviation/aircraft.h"
#include "aviation/grib.h"
#include "aviation/metar.h"
#include "aviation/synop.h"
#include "aviation/units.h"
#include "services/settings.h"
#include "support/fixedclock.h"
#include "support/temporaryhome.h"
#include "weather/modeldirectwindcontrol.h"
#include "weatherfixtures.h"

using aviation::weather::Grib;
using aviation::weather::Metar;
using aviation::weather::Synop;
using aviation::weather::Wind;

namespace {

// Levels at 3280, 9842 and 16404 ft (1000, 3000 and 5000 m) with the given winds, over a full
// file's 1000 hPa level at sea level, which takes no part.
Grib MakeGrib(int d1, int s1, int d2, int s2, int d3, int s3)
{
    const auto group = [](int d, int s) {
        return QStringLiteral("%1%2").arg(d, 3, 10, QLatin1Char('0')).arg(s, s < 100 ? 2 : 3, 10, QLatin1Char('0'));
    };
    const QString line = QStringLiteral("GRIB 13120 12000 99500 10086 99012 08224 24012 0000000 08224 24012 "
                                        "8501000 01355 %1 "
                                        "7003000 11557 %2 5005000 28160 %3")
                             .arg(group(d1, s1), group(d2, s2), group(d3, s3));
    Grib grib(line.toStdWString(), true);
    return grib;
}

Metar MakeMetar(const QString& text)
{
    Metar metar(text.toStdWString());
    metar.Decode();
    metar.SetElevation(364);
    metar.SetLatitude(50.03);
    metar.SetLongitude(8.57);
    return metar;
}

// 280 degrees, 10 kt; observed on the 14th at 12 UTC, 20 km from the METAR's airport.
Synop MakeSynop()
{
    Synop synop(L"AAXX 14121 10637 11560 82810 10042 20011 30124 40149 58007=");
    synop.Decode();
    synop.SetLatitude(50.2);
    synop.SetLongitude(8.57);
    return synop;
}

// The server's levels as it sends them for a real place: 1000 hPa at 111 m (364 ft), 925 hPa at
// 762 m (2500 ft), 850 hPa at 1457 m (4780 ft), 700 hPa at 3012 m (9882 ft) and on up.
const QStringList kServerLevels = {"0000111 15038 26012", "9200762 11034 26515", "8501457 06527 27020",
                                   "7003012 00152 27525", "6004206 07755 28030", "5005574 17358 28535",
                                   "4007185 29359 29040", "3009164 44561 29550", "2510363 51363 30055"};

Grib ServerGrib(const QStringList& levels)
{
    return Grib(("GRIB 13120 12000 99500 10086 99012 08224 24012 " + levels.join(' ')).toStdWString(), true);
}

bool Near(double a, double b)
{
    return qAbs(a - b) < 0.01;
}

double Normalized(double angle)
{
    return std::fmod(std::fmod(angle, 360.0) + 360.0, 360.0);
}

} // namespace

class TestModelDirectWindControl : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void targetWindAtAltitude_data();
    void targetWindAtAltitude();
    void targetWindAtRealFields_data();
    void targetWindAtRealFields();
    void changeIsLimitedPerSecond();
    void turnsTheShortWayThroughNorth();
    void randomVariationNearTheGround();
    void gustySurfaceWindOffAddsNoVariation();
    void staleMetarReplacedBySynop_data();
    void staleMetarReplacedBySynop();
    void speedOutOfBoundsKeepsPreviousWind();
    void windLayersForXPlane();
    void variableWindAtAircraft_data();
    void variableWindAtAircraft();
    void variableWindLayerForXPlane_data();
    void variableWindLayerForXPlane();
    void levelsAcrossNorth_data();
    void levelsAcrossNorth();
    void calmOrVariableUnderALevel_data();
    void calmOrVariableUnderALevel();
    void reportWithoutWind_data();
    void reportWithoutWind();
    void layersFollowTheWeatherInUse();

private:
    std::unique_ptr<ModelDirectWindControl> MakeModel();
    void Step(ModelDirectWindControl& model, int altitude, int seconds = 1);
    // X-Plane's layers for an aircraft at that altitude.
    static std::vector<XPlaneWindLayer> Layers(ModelDirectWindControl& model, int altitude);

    std::unique_ptr<testsupport::TemporaryHome> m_home;
    std::unique_ptr<Settings> m_settings;
    std::unique_ptr<testsupport::FixedClock> m_clock;
    qint64 m_nowMs = 0;
    int m_heightAboveGround = 500;
    float m_magneticVariation = 0.0f;
};

void TestModelDirectWindControl::init()
{
    m_home = std::make_unique<testsupport::TemporaryHome>();
    QVERIFY(m_home->isValid());
    m_settings = weatherfixtures::MakeSettings();
    m_settings->setGustySurfaceWind(false);
    m_nowMs = testsupport::FixedClock::Seconds(2026, 12, 14, 12, 0) * 1000;
    // The program's freshness check of the METAR reads the aviation clock.
    m_clock = std::make_unique<testsupport::FixedClock>(m_nowMs / 1000);
    m_heightAboveGround = 500;
    m_magneticVariation = 0.0f;
}

void TestModelDirectWindControl::cleanup()
{
    m_clock.reset();
    m_settings.reset();
    m_home.reset();
}

std::unique_ptr<ModelDirectWindControl> TestModelDirectWindControl::MakeModel()
{
    return std::make_unique<ModelDirectWindControl>(m_settings.get(), [this] { return m_nowMs; });
}

void TestModelDirectWindControl::Step(ModelDirectWindControl& model, int altitude, int seconds)
{
    m_nowMs += seconds * 1000;
    aviation::structs::AircraftData aircraft;
    aircraft.altitude = altitude;
    aircraft.heightAboveGround = m_heightAboveGround;
    aircraft.magneticVariation = m_magneticVariation;
    model.SetAircraftData(aircraft);
    model.Update();
}

std::vector<XPlaneWindLayer> TestModelDirectWindControl::Layers(ModelDirectWindControl& model, int altitude)
{
    aviation::structs::AircraftData aircraft;
    aircraft.altitude = altitude;
    model.SetAircraftData(aircraft);
    model.UpdateWindLayers();
    return model.GetWindLayers();
}

void TestModelDirectWindControl::targetWindAtAltitude_data()
{
    QTest::addColumn<int>("altitude");
    // -1: the weather holds no wind there, the simulator keeps its own.
    QTest::addColumn<double>("direction");
    QTest::addColumn<double>("speed");

    QTest::newRow("at a level") << 3280 << 10.0 << 20.0;
    QTest::newRow("19 ft above a level") << 3299 << 10.0 << 20.0;
    QTest::newRow("at the middle level") << 9842 << 30.0 << 40.0;
    QTest::newRow("half way") << 6561 << 20.0 << 30.0;
    QTest::newRow("19 ft above the top") << 16423 << 90.0 << 60.0;
    QTest::newRow("above the top: nothing made up") << 22966 << -1.0 << -1.0;
    // Between the station (364 ft, METAR 250 + 2 variation) and the lowest level, across north.
    QTest::newRow("below the lowest level") << 1822 << 311.0 << 15.0;
    // The METAR's wind with the variation.
    QTest::newRow("altitude 0: the METAR") << 0 << 252.0 << 10.0;
    QTest::newRow("600 ft below the station: the METAR") << -236 << 252.0 << 10.0;
}

void TestModelDirectWindControl::targetWindAtAltitude()
{
    QFETCH(int, altitude);
    QFETCH(double, direction);
    QFETCH(double, speed);

    m_magneticVariation = 2.0f;
    auto model = MakeModel();
    model->SetWeather(MakeMetar(QStringLiteral("EDDF 141150Z 25010KT 9999 FEW030 08/03 Q1015")), Synop(),
                      MakeGrib(10, 20, 30, 40, 90, 60));
    Step(*model, altitude);
    QCOMPARE(model->HasTargetWind(), speed >= 0.0);
    if (speed < 0.0) {
        return;
    }
    QVERIFY2(Near(model->GetTargetWind().GetDirection(), direction),
             qPrintable(QString::number(model->GetTargetWind().GetDirection())));
    QVERIFY2(Near(model->GetTargetWind().GetSpeed(), speed),
             qPrintable(QString::number(model->GetTargetWind().GetSpeed())));
}

void TestModelDirectWindControl::targetWindAtRealFields_data()
{
    QTest::addColumn<QString>("metar");
    QTest::addColumn<int>("elevation");
    QTest::addColumn<QStringList>("levels");
    QTest::addColumn<int>("altitude");
    QTest::addColumn<double>("direction");
    QTest::addColumn<double>("speed");

    // At the field the wind is the report's, whatever the levels under it say.
    QTest::newRow("LFPG 392 ft, 05008MPS") << "LFPG 141200Z 05008MPS 9999 FEW030 08/03 Q1015" << 392 << kServerLevels
                                            << 392 << 50.0 << 15.55;
    QTest::newRow("KORD 672 ft, 03012KT") << "KORD 141151Z 03012KT 10SM FEW050 08/03 A3002" << 672 << kServerLevels
                                          << 672 << 30.0 << 12.0;
    QTest::newRow("EDDM 1487 ft, 08004MPS") << "EDDM 141150Z 08004MPS 9999 FEW030 08/03 Q1015" << 1487
                                            << kServerLevels << 1487 << 80.0 << 7.78;
    QTest::newRow("KDEN 5434 ft, 36010KT") << "KDEN 141153Z 36010KT 10SM FEW080 08/03 A3002" << 5434
                                           << kServerLevels << 5434 << 0.0 << 10.0;
    // Both levels lie under the field: none takes part; above the field nothing is known.
    QTest::newRow("KDEN, two levels under the field") << "KDEN 141153Z 36010KT 10SM FEW080 08/03 A3002" << 5434
                                                      << QStringList(kServerLevels.mid(0, 2)) << 5434 << 0.0 << 10.0;
    QTest::newRow("KDEN, two levels under the field, 9000 ft")
        << "KDEN 141153Z 36010KT 10SM FEW080 08/03 A3002" << 5434 << QStringList(kServerLevels.mid(0, 2)) << 9000
        << -1.0 << -1.0;
    // Half way from the field (392 ft, 050/15.55) to 925 hPa (2500 ft, 265/15), the short way round;
    // 1000 hPa at 364 ft lies under the field.
    QTest::newRow("LFPG, half way to the first level above") << "LFPG 141200Z 05008MPS 9999 FEW030 08/03 Q1015" << 392
                                                             << kServerLevels << 1446 << 337.5 << 15.27;
}

// The aircraft at a real field with upper air at the server's level heights.
void TestModelDirectWindControl::targetWindAtRealFields()
{
    QFETCH(QString, metar);
    QFETCH(int, elevation);
    QFETCH(QStringList, levels);
    QFETCH(int, altitude);
    QFETCH(double, direction);
    QFETCH(double, speed);

    Metar report(metar.toStdWString());
    report.SetElevation(elevation);
    report.Decode();
    report.SetLatitude(48.0);
    report.SetLongitude(2.5);
    auto model = MakeModel();
    model->SetWeather(report, Synop(), ServerGrib(levels));
    m_heightAboveGround = altitude - elevation;
    Step(*model, altitude);
    const Wind target = model->GetTargetWind();
    QCOMPARE(model->HasTargetWind(), speed >= 0.0);
    if (speed >= 0.0) {
        QVERIFY2(Near(target.GetDirection(), direction) && qAbs(target.GetSpeed() - speed) < 0.01,
                 qPrintable(QStringLiteral("%1/%2").arg(target.GetDirection()).arg(target.GetSpeed())));
    }

    // X-Plane's layers: the report's wind at the field, nothing under it, and without a level above
    // the field nothing aloft but layers left to X-Plane.
    const std::vector<XPlaneWindLayer> layers = Layers(*model, altitude);
    const bool levelAbove = levels.size() > 2;
    QCOMPARE(int(layers.size()), 3);
    for (const XPlaneWindLayer& layer : layers) {
        QVERIFY2(layer.Alt >= float(aviation::units::FeetToMetres(elevation)) - 0.5f, qPrintable(QString::number(layer.Alt)));
        QVERIFY2(layer.Dir >= 0.0f && layer.Dir < 360.0f, qPrintable(QString::number(layer.Dir)));
    }
    QCOMPARE(qRound(layers.front().Dir), qRound(report.GetWind().GetDirection()) % 360);
    QVERIFY(Near(layers.front().Speed, report.GetWind().GetSpeed()));
    if (!levelAbove) {
        QCOMPARE(layers[1].Speed, -1.0f);
        QCOMPARE(layers[2].Speed, -1.0f);
    }
    // 1000 ft or more above the field the layer about the aircraft is the wind there, on the same
    // line up from the report.
    if (levelAbove && altitude - elevation >= 1000) {
        QVERIFY2(Near(Normalized(layers[1].Dir), direction) && qAbs(layers[1].Speed - speed) < 0.01,
                 qPrintable(QStringLiteral("%1/%2").arg(layers[1].Dir).arg(layers[1].Speed)));
    }
}

void TestModelDirectWindControl::changeIsLimitedPerSecond()
{
    auto model = MakeModel();
    // Before any base weather nothing moves.
    Step(*model, 3280);
    QCOMPARE(model->GetWind().GetSpeed(), 0.0);
    QCOMPARE(model->GetWind().GetDirection(), 0.0);

    model->SetWeather(MakeMetar(QStringLiteral("EDDF 141150Z 25010KT 9999 FEW030 08/03 Q1015")), Synop(),
                      MakeGrib(10, 20, 30, 40, 90, 60));
    // Steps 1..5 s after the weather may move 1..5 of each; later ones 1 per step.
    const QList<QPair<double, double>> expected = {{1, 1}, {3, 3}, {6, 6}, {10, 10}, {10, 15}, {10, 16}, {10, 17}};
    for (const auto& wind : expected) {
        Step(*model, 3280);
        QVERIFY2(
            Near(model->GetWind().GetDirection(), wind.first) && Near(model->GetWind().GetSpeed(), wind.second),
            qPrintable(QStringLiteral("%1/%2").arg(model->GetWind().GetDirection()).arg(model->GetWind().GetSpeed())));
    }
    // Several seconds between two steps still count as one.
    Step(*model, 3280, 9);
    QVERIFY(Near(model->GetWind().GetSpeed(), 18));
}

void TestModelDirectWindControl::turnsTheShortWayThroughNorth()
{
    auto model = MakeModel();
    m_settings->setFsWindDegreesPerSecond(30);
    m_settings->setFsWindKnotsPerSecond(30);
    const Metar metar = MakeMetar(QStringLiteral("EDDF 141150Z 25010KT 9999 FEW030 08/03 Q1015"));
    model->SetWeather(metar, Synop(), MakeGrib(350, 20, 30, 40, 90, 60));
    Step(*model, 3280);
    QVERIFY(Near(model->GetWind().GetDirection(), 350.0));

    m_settings->setFsWindDegreesPerSecond(1);
    model->SetWeather(metar, Synop(), MakeGrib(10, 20, 30, 40, 90, 60));
    m_nowMs += 6000;
    QList<int> seen;
    for (int i = 0; i < 25; ++i) {
        Step(*model, 3280);
        const double direction = model->GetWind().GetDirection();
        QVERIFY2(direction >= 350.0 || direction <= 10.0, qPrintable(QString::number(direction)));
        seen << qRound(direction);
    }
    QCOMPARE(seen.mid(0, 12), (QList<int>{351, 352, 353, 354, 355, 356, 357, 358, 359, 0, 1, 2}));
    QCOMPARE(seen.last(), 10);
}

void TestModelDirectWindControl::randomVariationNearTheGround()
{
    m_settings->setGustySurfaceWind(true);
    m_settings->setFsWindDegreesPerSecond(100);
    m_settings->setFsWindKnotsPerSecond(100);
    const Metar metar = MakeMetar(QStringLiteral("EDDF 141150Z 25010KT 9999 FEW030 08/03 Q1015"));
    const Grib grib = MakeGrib(10, 20, 30, 40, 90, 60);

    const auto run = [&](quint32 seed) {
        auto model = MakeModel();
        model->SeedRandom(seed);
        model->SetWeather(metar, Synop(), grib);
        QList<QPair<double, double>> winds;
        for (int i = 0; i < 16; ++i) {
            Step(*model, 3280);
            winds << qMakePair(model->GetWind().GetDirection(), model->GetWind().GetSpeed());
        }
        return winds;
    };
    const auto first = run(7);
    const auto again = run(7);
    QCOMPARE(first, again);
    QVERIFY(run(8) != first);

    // Within half the ranges (speed 20 kt: 10 degrees, 2.5 kt), renewed only every fourth second.
    int changes = 0;
    for (int i = 0; i < first.size(); ++i) {
        double turn = first[i].first - 10.0;
        turn = turn > 180 ? turn - 360 : turn;
        QVERIFY2(qAbs(turn) <= 10.0, qPrintable(QString::number(first[i].first)));
        QVERIFY(qAbs(first[i].second - 20.0) <= 2.5);
        if (i > 0 && first[i] != first[i - 1]) {
            ++changes;
        }
    }
    QVERIFY(changes <= 4);

    // High above the ground the renewal yields no variation.
    m_heightAboveGround = 3001;
    auto model = MakeModel();
    model->SeedRandom(7);
    model->SetWeather(metar, Synop(), grib);
    for (int i = 0; i < 6; ++i) {
        Step(*model, 3280);
        QVERIFY(Near(model->GetWind().GetDirection(), 10.0));
        QVERIFY(Near(model->GetWind().GetSpeed(), 20.0));
    }
}

void TestModelDirectWindControl::gustySurfaceWindOffAddsNoVariation()
{
    m_settings->setGustySurfaceWind(true);
    m_settings->setFsWindDegreesPerSecond(100);
    m_settings->setFsWindKnotsPerSecond(100);
    auto model = MakeModel();
    model->SeedRandom(11);
    model->SetWeather(MakeMetar(QStringLiteral("EDDF 141150Z 25010KT 9999 FEW030 08/03 Q1015")), Synop(),
                      MakeGrib(10, 20, 30, 40, 90, 60));
    bool varied = false;
    for (int i = 0; i < 12; ++i) {
        Step(*model, 3280);
        varied = varied || !Near(model->GetWind().GetSpeed(), 20.0) || !Near(model->GetWind().GetDirection(), 10.0);
    }
    QVERIFY(varied);

    // Switched off in flight: the variation drawn last is not added any more.
    m_settings->setGustySurfaceWind(false);
    Step(*model, 3280);
    QVERIFY(Near(model->GetWind().GetDirection(), 10.0));
    QVERIFY(Near(model->GetWind().GetSpeed(), 20.0));
}

void TestModelDirectWindControl::staleMetarReplacedBySynop_data()
{
    QTest::addColumn<qint64>("now");
    QTest::addColumn<QString>("timeGroup");
    QTest::addColumn<double>("direction");

    using testsupport::FixedClock;
    QTest::newRow("10 minutes old") << qint64(FixedClock::Seconds(2026, 12, 14, 12, 0)) << "141150" << 250.0;
    QTest::newRow("hour of now minus 3") << qint64(FixedClock::Seconds(2026, 12, 14, 12, 0)) << "140950" << 250.0;
    QTest::newRow("an hour earlier") << qint64(FixedClock::Seconds(2026, 12, 14, 12, 0)) << "140850" << 280.0;
    QTest::newRow("yesterday") << qint64(FixedClock::Seconds(2026, 12, 14, 12, 0)) << "131150" << 280.0;
    // Three hours ago was yesterday: today's reports and yesterday's late ones are current.
    QTest::newRow("after midnight, today") << qint64(FixedClock::Seconds(2026, 12, 15, 1, 0)) << "150020" << 250.0;
    QTest::newRow("after midnight, yesterday 23h")
        << qint64(FixedClock::Seconds(2026, 12, 15, 1, 0)) << "142320" << 250.0;
    QTest::newRow("after midnight, yesterday 20h")
        << qint64(FixedClock::Seconds(2026, 12, 15, 1, 0)) << "142050" << 280.0;
}

void TestModelDirectWindControl::staleMetarReplacedBySynop()
{
    QFETCH(qint64, now);
    QFETCH(QString, timeGroup);
    QFETCH(double, direction);

    m_nowMs = now * 1000;
    m_clock->Set(now);
    auto model = MakeModel();
    Metar metar = MakeMetar(QStringLiteral("EDDF %1Z 25010KT 9999 FEW030 08/03 Q1015").arg(timeGroup));
    model->SetWeather(metar, MakeSynop(), MakeGrib(10, 20, 30, 40, 90, 60));
    Step(*model, 0);
    QVERIFY2(Near(Normalized(model->GetTargetWind().GetDirection()), direction),
             qPrintable(QString::number(model->GetTargetWind().GetDirection())));
}

void TestModelDirectWindControl::speedOutOfBoundsKeepsPreviousWind()
{
    m_settings->setFsWindDegreesPerSecond(300);
    m_settings->setFsWindKnotsPerSecond(300);
    auto model = MakeModel();
    model->SetWeather(MakeMetar(QStringLiteral("EDDF 141150Z 25010KT 9999 FEW030 08/03 Q1015")), Synop(),
                      MakeGrib(10, 200, 30, 250, 90, 60));
    Step(*model, 3280);
    QCOMPARE(model->GetWind().GetSpeed(), 200.0);

    QTest::ignoreMessage(QtDebugMsg, "(DWC - WindAtAC) - Wind Speed Error: 30/250kt");
    Step(*model, 9842);
    QCOMPARE(model->GetWind().GetSpeed(), 200.0);
    QCOMPARE(model->GetWind().GetDirection(), 10.0);
}

void TestModelDirectWindControl::windLayersForXPlane()
{
    m_settings->setGustySurfaceWind(true);
    auto model = MakeModel();
    // Nothing to build from yet: nothing to send.
    model->UpdateWindLayers();
    QVERIFY(model->GetWindLayers().empty());

    model->SetWeather(MakeMetar(QStringLiteral("EDDF 141150Z 25015G28KT 340V020 9999 FEW030 08/03 Q1015")), Synop(),
                      MakeGrib(10, 20, 30, 40, 90, 60));
    aviation::structs::AircraftData aircraft;
    aircraft.altitude = 9842;
    model->SetAircraftData(aircraft);
    model->UpdateWindLayers();
    std::vector<XPlaneWindLayer> layers = model->GetWindLayers();
    QCOMPARE(int(layers.size()), 3);
    const XPlaneWindLayer& surface = layers[0];
    QVERIFY(Near(surface.Alt, aviation::units::FeetToMetres(364)));
    QCOMPARE(surface.Dir, 250.0f);
    QCOMPARE(surface.Speed, 15.0f);
    QCOMPARE(surface.Turbulence, 0.5f);
    // The sector across north is 40 degrees wide.
    QCOMPARE(surface.ShearDir, 40.0f);
    QCOMPARE(surface.ShearSpeed, 13.0f);
    QCOMPARE(surface.Temperature, -100.0f);
    QVERIFY(Near(layers[1].Alt, aviation::units::FeetToMetres(9842)));
    QCOMPARE(layers[1].Dir, 30.0f);
    QCOMPARE(layers[2].Speed, 60.0f);
    QCOMPARE(layers[2].Turbulence, 0.0f);
    QCOMPARE(layers[2].Temperature, -100.0f);

    // Less than 1000 ft above the station: the wind 5000 ft higher, at 6000 ft between the levels
    // at 3280 ft (010) and 9842 ft (030), and at that height.
    aircraft.altitude = 1000;
    model->SetAircraftData(aircraft);
    m_settings->setGustySurfaceWind(false);
    model->UpdateWindLayers();
    layers = model->GetWindLayers();
    QCOMPARE(qRound(layers[1].Dir * 10), 183);
    QVERIFY(Near(layers[1].Alt, aviation::units::FeetToMetres(6000)));
    QCOMPARE(layers[0].Turbulence, 0.0f);
    QCOMPARE(layers[0].ShearDir, 0.0f);
    QCOMPARE(layers[0].ShearSpeed, 0.0f);
}

void TestModelDirectWindControl::variableWindAtAircraft_data()
{
    QTest::addColumn<QString>("metar");
    QTest::addColumn<bool>("variableSynop");
    QTest::addColumn<int>("altitude");
    QTest::addColumn<double>("direction");
    QTest::addColumn<double>("speed");

    // A variable wind takes the lowest level's direction (10) and no magnetic variation: below that
    // level only the speed changes, from the METAR's at the station (364 ft) to the level's.
    QTest::newRow("variable, below the lowest level") << "141150Z VRB03KT" << false << 1822 << 10.0 << 11.5;
    QTest::newRow("variable, at the station") << "141150Z VRB03KT" << false << 0 << 10.0 << 3.0;
    QTest::newRow("variable, between two levels") << "141150Z VRB03KT" << false << 6561 << 20.0 << 30.0;
    // The old METAR gives way to the SYNOP's variable wind (10 kt, station at 0 ft).
    QTest::newRow("old METAR, variable SYNOP") << "140850Z 25010KT" << true << 1822 << 10.0 << 15.55;
}

void TestModelDirectWindControl::variableWindAtAircraft()
{
    QFETCH(QString, metar);
    QFETCH(bool, variableSynop);
    QFETCH(int, altitude);
    QFETCH(double, direction);
    QFETCH(double, speed);

    m_magneticVariation = 2.0f;
    Synop synop;
    if (variableSynop) {
        synop = Synop(L"AAXX 14124 10637 11560 89910 10042 20011 30124 40149 58007=");
        synop.Decode();
        synop.SetLatitude(50.2);
        synop.SetLongitude(8.57);
    }
    auto model = MakeModel();
    model->SetWeather(MakeMetar("EDDF " + metar + " 9999 FEW030 08/03 Q1015"), synop, MakeGrib(10, 20, 30, 40, 90, 60));
    Step(*model, altitude);
    QVERIFY2(Near(model->GetTargetWind().GetDirection(), direction),
             qPrintable(QString::number(model->GetTargetWind().GetDirection())));
    QVERIFY2(Near(model->GetTargetWind().GetSpeed(), speed),
             qPrintable(QString::number(model->GetTargetWind().GetSpeed())));
}

void TestModelDirectWindControl::variableWindLayerForXPlane_data()
{
    QTest::addColumn<QString>("wind");
    QTest::addColumn<bool>("gusty");
    QTest::addColumn<float>("shearDir");

    // A variable wind varies all round, also without the gusty surface wind.
    QTest::newRow("variable") << "VRB03KT" << true << 180.0f;
    QTest::newRow("variable, gusty off") << "VRB03KT" << false << 180.0f;
    QTest::newRow("variable with gust") << "VRB03G15KT" << true << 180.0f;
    QTest::newRow("steady") << "25015KT" << true << 0.0f;
    QTest::newRow("sector") << "25015KT 220V280" << true << 60.0f;
    QTest::newRow("sector, gusty off") << "25015KT 220V280" << false << 0.0f;
}

void TestModelDirectWindControl::variableWindLayerForXPlane()
{
    QFETCH(QString, wind);
    QFETCH(bool, gusty);

    m_settings->setGustySurfaceWind(gusty);
    auto model = MakeModel();
    model->SetWeather(MakeMetar("EDDF 141150Z " + wind + " 9999 FEW030 08/03 Q1015"), Synop(),
                      MakeGrib(10, 20, 30, 40, 90, 60));
    const std::vector<XPlaneWindLayer> layers = Layers(*model, 9842);
    QCOMPARE(int(layers.size()), 3);
    QTEST(layers[0].ShearDir, "shearDir");
    // The upper layers carry no shear.
    QCOMPARE(layers[1].ShearDir, 0.0f);
}

void TestModelDirectWindControl::levelsAcrossNorth_data()
{
    QTest::addColumn<QString>("metar");
    QTest::addColumn<int>("elevation");
    QTest::addColumn<QStringList>("levels");
    QTest::addColumn<int>("altitude");
    QTest::addColumn<float>("magneticVariation");
    QTest::addColumn<double>("direction");

    // 925 hPa at 762 m (2500 ft) and 850 hPa at 1457 m (4780 ft); at 4500 ft 87.7 % of the way up.
    QTest::newRow("sea level, 340 under 030") << "EHAM 141155Z 33010KT 9999 FEW030 08/03 Q1015" << -11
                                              << QStringList{"9200762 11034 34020", "8501457 06527 03030",
                                                             "7003012 00152 05040"}
                                              << 4500 << 0.0f << 23.86;
    QTest::newRow("sea level, 030 under 340") << "EHAM 141155Z 33010KT 9999 FEW030 08/03 Q1015" << -11
                                              << QStringList{"9200762 11034 03020", "8501457 06527 34030",
                                                             "7003012 00152 05040"}
                                              << 4500 << 0.0f << 346.14;
    // KDEN (5434 ft): from the report's 350 to 700 hPa at 3012 m (9881 ft), 46.5 % of the way up;
    // with 15 degrees of variation the surface lies at 5 degrees, not 365.
    const QStringList denver = {"7003012 00152 03030", "6004206 07755 04040", "5005574 17358 05050"};
    QTest::newRow("5434 ft field, surface under a level across north")
        << "KDEN 141153Z 35010KT 10SM FEW080 08/03 A3002" << 5434 << denver << 7500 << 0.0f << 8.58;
    QTest::newRow("5434 ft field, variation across north")
        << "KDEN 141153Z 35010KT 10SM FEW080 08/03 A3002" << 5434 << denver << 7500 << 15.0f << 16.61;
}

// Between two levels whose winds lie either side of north the wind turns the short way and its
// direction stays within [0, 360) in the target and in every layer X-Plane gets.
void TestModelDirectWindControl::levelsAcrossNorth()
{
    QFETCH(QString, metar);
    QFETCH(int, elevation);
    QFETCH(QStringList, levels);
    QFETCH(int, altitude);
    QFETCH(float, magneticVariation);
    QFETCH(double, direction);

    Metar report(metar.toStdWString());
    report.SetElevation(elevation);
    report.Decode();
    report.SetLatitude(50.0);
    report.SetLongitude(5.0);
    m_magneticVariation = magneticVariation;
    auto model = MakeModel();
    model->SetWeather(report, Synop(), ServerGrib(levels));
    m_heightAboveGround = altitude - elevation;
    Step(*model, altitude);
    const double target = model->GetTargetWind().GetDirection();
    QVERIFY2(target >= 0.0 && target < 360.0 && qAbs(target - direction) < 0.05, qPrintable(QString::number(target)));
    QVERIFY2(model->GetWind().GetDirection() >= 0.0 && model->GetWind().GetDirection() < 360.0,
             qPrintable(QString::number(model->GetWind().GetDirection())));

    const std::vector<XPlaneWindLayer> layers = Layers(*model, altitude);
    QCOMPARE(int(layers.size()), 3);
    for (const XPlaneWindLayer& layer : layers) {
        QVERIFY2(layer.Dir >= 0.0f && layer.Dir < 360.0f, qPrintable(QString::number(layer.Dir)));
    }
    // The layer about the aircraft lies on the line from the report's own direction (X-Plane's
    // surface has no variation added).
    if (magneticVariation == 0.0f) {
        QVERIFY2(qAbs(layers[1].Dir - direction) < 0.05, qPrintable(QString::number(layers[1].Dir)));
    }
}

void TestModelDirectWindControl::calmOrVariableUnderALevel_data()
{
    QTest::addColumn<QString>("wind");
    QTest::addColumn<int>("altitude");
    QTest::addColumn<double>("speed");

    // The field lies 390 ft under 1000 hPa (119 m, 270/20); half way up only the speed blends.
    QTest::newRow("calm, half way") << "00000KT" << 195 << 10.0;
    QTest::newRow("calm, at the field") << "00000KT" << 0 << 0.0;
    QTest::newRow("variable, half way") << "VRB04KT" << 195 << 12.0;
    QTest::newRow("variable with gust, half way") << "VRB04G12KT" << 195 << 12.0;
}

void TestModelDirectWindControl::calmOrVariableUnderALevel()
{
    QFETCH(QString, wind);
    QFETCH(int, altitude);
    QFETCH(double, speed);

    Metar report(("EHAM 141155Z " + wind + " 9999 FEW030 08/03 Q1015").toStdWString());
    report.SetElevation(0);
    report.Decode();
    report.SetLatitude(52.3);
    report.SetLongitude(4.76);
    m_magneticVariation = 2.0f;
    auto model = MakeModel();
    model->SetWeather(report, Synop(), ServerGrib({"0000119 15038 27020", "9200762 11034 28030"}));
    Step(*model, altitude);
    QVERIFY(model->HasTargetWind());
    QVERIFY2(Near(model->GetTargetWind().GetDirection(), 270.0),
             qPrintable(QString::number(model->GetTargetWind().GetDirection())));
    QVERIFY2(Near(model->GetTargetWind().GetSpeed(), speed), qPrintable(QString::number(model->GetTargetWind().GetSpeed())));

    // X-Plane's surface layer: a variable wind about the level's direction, never from north.
    const std::vector<XPlaneWindLayer> layers = Layers(*model, altitude);
    QCOMPARE(int(layers.size()), 3);
    if (wind.startsWith("VRB")) {
        QCOMPARE(layers[0].Dir, 270.0f);
        QCOMPARE(layers[0].ShearDir, 180.0f);
    }
}

void TestModelDirectWindControl::reportWithoutWind_data()
{
    QTest::addColumn<QString>("surfaceWind");
    QTest::addColumn<QStringList>("levels");
    // -1: left to the simulator.
    QTest::addColumn<double>("direction");
    QTest::addColumn<double>("speed");

    const QStringList far = {"8501457 06527 11722", "7003012 00152 27525"};
    // The field (364 ft) lies 4,400 ft under 850 hPa: its wind never reaches the runway.
    QTest::newRow("no 10 m wind, 850 hPa far above") << "/////" << far << -1.0 << -1.0;
    QTest::newRow("the file's own 10 m wind") << "24012" << far << 240.0 << 12.0;
    // 1000 hPa at 183 m (600 ft), 236 ft above the field, does not stand in either: every builder
    // leaves the wind at the field to the simulator.
    QTest::newRow("no 10 m wind, a level close above")
        << "/////" << (QStringList{"0000183 15038 26012"} + far) << -1.0 << -1.0;
}

// A METAR without a wind group: the file's own wind at 10 m, else nothing a level above says.
void TestModelDirectWindControl::reportWithoutWind()
{
    QFETCH(QString, surfaceWind);
    QFETCH(QStringList, levels);
    QFETCH(double, direction);
    QFETCH(double, speed);

    const Grib grib(("GRIB 13120 12000 99500 10086 99012 08224 " + surfaceWind + " " + levels.join(' ')).toStdWString(),
                    true);
    auto model = MakeModel();
    model->SetWeather(MakeMetar(QStringLiteral("EDDF 141150Z 9999 FEW030 08/03 Q1015")), Synop(), grib);
    m_heightAboveGround = 0;
    Step(*model, 364);
    QCOMPARE(model->HasTargetWind(), speed >= 0.0);
    if (speed >= 0.0) {
        QVERIFY2(Near(model->GetTargetWind().GetDirection(), direction) && Near(model->GetTargetWind().GetSpeed(), speed),
                 qPrintable(QStringLiteral("%1/%2").arg(model->GetTargetWind().GetDirection()).arg(model->GetTargetWind().GetSpeed())));
    }

    const std::vector<XPlaneWindLayer> layers = Layers(*model, 364);
    QCOMPARE(int(layers.size()), 3);
    // The surface layer is the file's 10 m wind or left to X-Plane, never 850 hPa's 117/22.
    if (surfaceWind == "/////") {
        QCOMPARE(layers[0].Speed, -1.0f);
    } else {
        QCOMPARE(layers[0].Dir, float(direction));
        QCOMPARE(layers[0].Speed, float(speed));
    }
}

// Weather in use without upper air (stored weather without its wind file): the layers aloft are
// left to X-Plane at once, not kept from the weather before.
void TestModelDirectWindControl::layersFollowTheWeatherInUse()
{
    auto model = MakeModel();
    const Metar metar = MakeMetar(QStringLiteral("EDDF 141150Z 25010KT 9999 FEW030 08/03 Q1015"));
    aviation::structs::AircraftData aircraft;
    aircraft.altitude = 9842;
    model->SetAircraftData(aircraft);
    model->SetWeather(metar, Synop(), MakeGrib(10, 20, 30, 40, 90, 60));
    model->UpdateWindLayers();
    QCOMPARE(model->GetWindLayers()[2].Speed, 60.0f);

    model->SetWeather(metar, Synop(), Grib());
    for (int second = 0; second < 2; ++second) {
        model->UpdateWindLayers();
        const std::vector<XPlaneWindLayer> layers = model->GetWindLayers();
        QCOMPARE(int(layers.size()), 3);
        QCOMPARE(layers[0].Dir, 250.0f);
        QCOMPARE(layers[0].Speed, 10.0f);
        for (std::size_t i = 1; i < layers.size(); ++i) {
            QCOMPARE(layers[i].Speed, -1.0f);
            QVERIFY(layers[i].Alt > layers[i - 1].Alt);
        }
    }
    // Nor does the wind set at the aircraft aloft come from the earlier upper air.
    Step(*model, 9842);
    QVERIFY(!model->HasTargetWind());
}

QTEST_GUILESS_MAIN(TestModelDirectWindControl)
#include "tst_modeldirectwindcontrol.moc"

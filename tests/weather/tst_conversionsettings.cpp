/*
 * Checks how ConversionSettings::FromSettings reads a Settings object opened on nimbrava.ini
 * inside a temporary home. One test writes no file and compares the snapshot with a
 * default-constructed ConversionSettings and with literal values. The other writes an ini with
 * every key changed and checks that each value comes through, including the simulator id, which is
 * set on the Settings object rather than read from the file.
 */
#include <QtTest>

#include "services/settings.h"
#include "support/temporaryhome.h"
#include "weather/conversionsettings.h"

class TestConversionSettings : public QObject
{
    Q_OBJECT

private slots:
    void defaults();
    void fromIniFile();
};

void TestConversionSettings::defaults()
{
    // The temporary home must exist before Settings is built so the ini name resolves inside it;
    // with no file written, every key takes its default.
    testsupport::TemporaryHome home;
    QVERIFY(home.isValid());
    Settings settings("nimbrava.ini");
    const ConversionSettings snapshot = ConversionSettings::FromSettings(settings);
    const ConversionSettings plain;
    // The first three fields are pinned to a default-constructed struct, so these defaults and
    // FromSettings' defaults must agree; the remaining fields are pinned to literals.
    QCOMPARE(snapshot.gustySurfaceWind, plain.gustySurfaceWind);
    QCOMPARE(snapshot.fsWindDwc, plain.fsWindDwc);
    QCOMPARE(snapshot.weatherMode, plain.weatherMode);
    QCOMPARE(snapshot.vis9999, 30);
    QCOMPARE(snapshot.visMin, 0);
    QCOMPARE(snapshot.visMax, 100000);
    QCOMPARE(snapshot.interfaceType, InterfaceType::Fsuipc);
    QCOMPARE(snapshot.mixedClouds, false);
    QCOMPARE(snapshot.generateStratus, false);
    QCOMPARE(snapshot.cavokCover, 1);
    QCOMPARE(snapshot.cavokHeight, 5000);
    QCOMPARE(snapshot.turbulenceInCloud, true);
    QCOMPARE(snapshot.icingInClouds, true);
    QCOMPARE(snapshot.generateCirrus, true);
    QCOMPARE(snapshot.maxCloudLayers, 8);
}

void TestConversionSettings::fromIniFile()
{
    testsupport::TemporaryHome home;
    QVERIFY(home.isValid());
    // Numeric codes map to enums: mode=1 is read as WeatherMode::File and interfacetype=3 as
    // InterfaceType::FsuipcSimConnect.
    QVERIFY(home.writeFile("nimbrava.ini", "[weather]\n"
                                           "gustysurfacewind=false\nfswinddwc=false\nmode=1\nvis9999=12\n"
                                           "vis_min=500\nvis_max=40000\nmixedclouds=true\ngeneratestratus=true\n"
                                           "cavok_cover=4\ncavok_height=3000\nturbulenceincloud=false\n"
                                           "icinginclouds=false\ngeneratecirrus=false\n"
                                           "[interface]\ninterfacetype=3\n"));
    Settings settings("nimbrava.ini");
    // The simulator id is not in the ini; it is set on Settings, and FromSettings copies it into
    // the snapshot.
    settings.setSimulatorId(SimulatorId::P3dV4);
    const ConversionSettings snapshot = ConversionSettings::FromSettings(settings);
    QCOMPARE(snapshot.gustySurfaceWind, false);
    QCOMPARE(snapshot.fsWindDwc, false);
    QCOMPARE(snapshot.weatherMode, WeatherMode::File);
    QCOMPARE(snapshot.vis9999, 12);
    QCOMPARE(snapshot.visMin, 500);
    QCOMPARE(snapshot.visMax, 40000);
    QCOMPARE(snapshot.interfaceType, InterfaceType::FsuipcSimConnect);
    QCOMPARE(snapshot.simulatorId, SimulatorId::P3dV4);
    QCOMPARE(snapshot.mixedClouds, true);
    QCOMPARE(snapshot.generateStratus, true);
    QCOMPARE(snapshot.cavokCover, 4);
    QCOMPARE(snapshot.cavokHeight, 3000);
    QCOMPARE(snapshot.turbulenceInCloud, false);
    QCOMPARE(snapshot.icingInClouds, false);
    QCOMPARE(snapshot.generateCirrus, false);
}

QTEST_GUILESS_MAIN(TestConversionSettings)
#include "tst_conversionsettings.moc"

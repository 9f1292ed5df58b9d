/*
 * Checks how Settings derives folder paths, weather server addresses and grib query paths, and
 * which values stay in memory instead of being written to the INI file. Each test builds a fresh
 * TemporaryHome and then a Settings through MakeSettings. MakeSettings fixes the random draw, so
 * the automatic server choice is repeatable. Tests that need stored values write nimbrava.ini
 * before constructing Settings, which picks up the server list and type from it. Persistence tests
 * call save and then read the file back with a plain QSettings.
 */
#include <QtTest>

#include <QGeoCoordinate>
#include <QSettings>

#include <memory>

#include "aviation/position.h"
#include "services/memorycredentialstore.h"
#include "services/settings.h"
#include "support/commalocale.h"
#include "support/temporaryhome.h"

using testsupport::TemporaryHome;

namespace {

// Builds a Settings with an in-memory credential store and a random source that always returns
// draw, so server selection does not depend on chance; the default draw 0 lands on the first
// server in automatic mode.
std::unique_ptr<Settings> MakeSettings(quint32 draw = 0)
{
    Settings::Environment environment;
    environment.credentials = std::make_shared<MemoryCredentialStore>();
    environment.random = [draw] { return draw; };
    return std::make_unique<Settings>("nimbrava.ini", environment);
}

// Two weather server bases, both ending in a slash; the serverChoice rows expect the first for
// reduced draws below 50 and the second from 50 up.
const QByteArray kServers = "[server]\nweatherurl1=http://one.example/\nweatherurl2=http://two.example/\n";

} // namespace

// Each slot ending in _data supplies the table rows that QtTest runs through the slot of the same
// name.
class TestSettingsPaths : public QObject
{
    Q_OBJECT

private slots:
    void folders();
    void workFolderWithoutSlashGluesNames();
    void serverChoice_data();
    void serverChoice();
    void weatherFileAddresses();
    void gribPath_data();
    void gribPath();
    void numbersIgnoreTheLocale();
    void simulatorIdAndCloudLayers();
};

void TestSettingsPaths::folders()
{
    TemporaryHome home;
    QVERIFY(home.isValid());
    auto settings = MakeSettings();
    // Every folder is the work folder with a subfolder name and trailing slash appended; the
    // default work folder sits under the documents folder of the temporary home.
    const QString work = home.documents() + "/NimbravaV3/";
    QCOMPARE(settings->getWorkFolder(), work);
    QCOMPARE(settings->getAircraftFilesFolder(), work + "aircraftfiles/");
    QCOMPARE(settings->getBackupsFolder(), work + "Backups/");
    QCOMPARE(settings->getChartsFolder(), work + "Charts/");
    QCOMPARE(settings->getWeatherFilesFolder(), work + "weatherfiles/");
    QCOMPARE(settings->getStoredWxFolder(), work + "storedwx/");
    QCOMPARE(settings->getProfilesFolder(), work + "profiles/");
    QCOMPARE(settings->getFlightsFolder(), work + "flights/");
    QCOMPARE(settings->getResFolder(), work + "res/");
    // This folder is a fixed relative path, not built on the work folder.
    QCOMPARE(settings->getPmdgWxFolder(), QString("PMDG/WX"));
    // One folder with the default work folder, whatever the file system's case rules.
    const QString temp = home.documents() + "/NimbravaV3//tmp/";
    QCOMPARE(settings->getTempFolder(), temp);
    // cleanPath collapses the doubled slash, showing the temp folder is the tmp subfolder of the
    // default work folder.
    QCOMPARE(QDir::cleanPath(settings->getTempFolder()), QDir::cleanPath(work + "tmp"));

    settings->setWorkFolder("/data/wx/");
    QCOMPARE(settings->getProfilesFolder(), QString("/data/wx/profiles/"));
    // The temp folder keeps its path based on the default work folder after setWorkFolder, unlike
    // the profiles folder just above.
    QCOMPARE(settings->getTempFolder(), temp);
}

void TestSettingsPaths::workFolderWithoutSlashGluesNames()
{
    TemporaryHome home;
    auto settings = MakeSettings();
    settings->setWorkFolder("/data/wx");
    // Names are appended with no separator added, so "/data/wx" plus "flights/" gives
    // "/data/wxflights/"; a work folder must end with a slash to get proper subfolders.
    QCOMPARE(settings->getFlightsFolder(), QString("/data/wxflights/"));
}

void TestSettingsPaths::serverChoice_data()
{
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<quint32>("draw");
    QTest::addColumn<QString>("expected");
    // Automatic type 0 reduces the draw modulo 100 and takes the first server below 50: 49 gives
    // the first, 50 the second, and 1249 becomes 49, the first.
    QTest::newRow("automatic, low draw") << QByteArray("0") << 49u << "http://one.example/";
    QTest::newRow("automatic, high draw") << QByteArray("0") << 50u << "http://two.example/";
    QTest::newRow("automatic, draw taken modulo 100") << QByteArray("0") << 1249u << "http://one.example/";
    // Type 3 also draws, so 99 picks the second; types 1 and 2 fix the server whatever the draw.
    QTest::newRow("own addresses draw like automatic") << QByteArray("3") << 99u << "http://two.example/";
    QTest::newRow("first") << QByteArray("1") << 99u << "http://one.example/";
    QTest::newRow("second") << QByteArray("2") << 0u << "http://two.example/";
    // A type out of range is read as the default 0: either server, here the first.
    QTest::newRow("out of range") << QByteArray("4") << 0u << "http://one.example/";
}

void TestSettingsPaths::serverChoice()
{
    QFETCH(QByteArray, type);
    QFETCH(quint32, draw);
    QFETCH(QString, expected);
    TemporaryHome home;
    // The INI is written before MakeSettings so the constructed Settings sees the server list and
    // this type.
    QVERIFY(home.writeFile("nimbrava.ini", kServers + "[weather]\nwxservertype=" + type + "\n"));
    auto settings = MakeSettings(draw);
    QCOMPARE(settings->getWeatherServerUrl(), expected);
    settings->setWeatherServerUrl("http://three.example/");
    QCOMPARE(settings->getWeatherServerUrl(), QString("http://three.example/"));
    // The selection lives in memory only.
    settings->save("nimbrava.ini");
    QVERIFY(!QSettings("nimbrava.ini", QSettings::IniFormat).allKeys().join(' ').contains("three"));
}

void TestSettingsPaths::weatherFileAddresses()
{
    TemporaryHome home;
    QVERIFY(home.writeFile("nimbrava.ini", kServers + "[weather]\nwxservertype=1\n"));
    auto settings = MakeSettings();
    // One slash between the base and the file, as for every other address on the server.
    QCOMPARE(settings->getUrlWeatherVatsim(true), QString("http://one.example/weather_vatsim.gz"));
    // The bool picks the compressed weather file when true and the plain-text metar file when
    // false.
    QCOMPARE(settings->getUrlWeatherVatsim(false), QString("http://one.example/metar_vatsim.txt"));
    QCOMPARE(settings->getUrlWeatherIvao(true), QString("http://one.example/weather_ivao.gz"));
    QCOMPARE(settings->getUrlWeatherIvao(false), QString("http://one.example/metar_ivao.txt"));
    QCOMPARE(settings->getUrlWeatherNoaa(true), QString("http://one.example/weather_noaa.gz"));
    QCOMPARE(settings->getUrlWeatherNoaa(false), QString("http://one.example/metar_noaa.txt"));
    QCOMPARE(settings->getUrlWeatherFs2020(), QString("http://one.example/metar_fs2020.txt"));
    QCOMPARE(settings->getWeatherServerAddress("history/m.gz"), QString("http://one.example/history/m.gz"));
    // A base written without its slash gives the same addresses.
    settings->setWeatherServerUrl("http://one.example");
    QCOMPARE(settings->getUrlWeatherNoaa(true), QString("http://one.example/weather_noaa.gz"));
    QCOMPARE(settings->getWeatherServerAddress("history/m.gz"), QString("http://one.example/history/m.gz"));

    // No server selected: a bare path, whose download fails.
    settings->setWeatherServerUrl(QString());
    QCOMPARE(settings->getUrlWeatherNoaa(true), QString("/weather_noaa.gz"));
}

void TestSettingsPaths::gribPath_data()
{
    QTest::addColumn<double>("latitude");
    QTest::addColumn<double>("longitude");
    QTest::addColumn<bool>("single");
    QTest::addColumn<QString>("expected");
    // Coordinates are formatted with two decimals, rounding -33.946 to -33.95 and 151.177 to
    // 151.18; the bool chooses mode=single or mode=multi, and the path carries no server base.
    QTest::newRow("single") << 51.3 << -0.5 << true << "/get_gribv3.php?lat=51.30&lon=-0.50&mode=single&key=60718";
    QTest::newRow("multi") << -33.946 << 151.177 << false
                           << "/get_gribv3.php?lat=-33.95&lon=151.18&mode=multi&key=60718";
    QTest::newRow("zero") << 0.0 << 0.0 << true << "/get_gribv3.php?lat=0.00&lon=0.00&mode=single&key=60718";
}

void TestSettingsPaths::gribPath()
{
    QFETCH(double, latitude);
    QFETCH(double, longitude);
    QFETCH(bool, single);
    QFETCH(QString, expected);
    TemporaryHome home;
    auto settings = MakeSettings();
    QCOMPARE(settings->getGribUrl(aviation::Position(latitude, longitude), single), expected);
}

void TestSettingsPaths::numbersIgnoreTheLocale()
{
    TemporaryHome home;
    // Keeps the current default locale so it can be restored before any comparison runs.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // CommaLocale tries to switch the C locale to one with decimal commas as well; where that is
    // not possible the test still runs with only the Qt default changed and logs why.
    auto cLocale = std::make_unique<testsupport::CommaLocale>();
    if (!cLocale->IsActive()) {
        qInfo("only the Qt default locale is German: %s", qPrintable(cLocale->Reason()));
    }

    auto settings = MakeSettings();
    const QString grib = settings->getGribUrl(aviation::Position(51.3, -0.5), true);
    settings->setMapLastPos(QGeoCoordinate(48.25, 11.5));
    settings->save("nimbrava.ini");
    // Saving and reloading sends the position through its stored text form, which must parse back
    // while the comma locale is active.
    settings->load("nimbrava.ini");
    const QGeoCoordinate position = settings->getMapLastPos();
    const QString stored = QSettings("nimbrava.ini", QSettings::IniFormat).value("map/lastpos").toString();

    // Both locales are restored before the QCOMPARE calls, because a failing QCOMPARE returns from
    // the test at once and would leave the German locale in force for later tests.
    cLocale.reset();
    QLocale::setDefault(previous);
    QCOMPARE(grib, QString("/get_gribv3.php?lat=51.30&lon=-0.50&mode=single&key=60718"));
    // The stored form is latitude and longitude joined by a colon, with dot decimals and no
    // trailing zeros.
    QCOMPARE(stored, QString("48.25:11.5"));
    QCOMPARE(position.latitude(), 48.25);
    QCOMPARE(position.longitude(), 11.5);
}

void TestSettingsPaths::simulatorIdAndCloudLayers()
{
    TemporaryHome home;
    auto settings = MakeSettings();
    QCOMPARE(settings->getSimulatorId(), SimulatorId::None);
    settings->setSimulatorId(SimulatorId::XPlane12);
    QCOMPARE(settings->getSimulatorId(), SimulatorId::XPlane12);
    // The maximum is 8 here, with no setting written beforehand.
    QCOMPARE(settings->getMaxCloudLayers(), 8);
    settings->save("nimbrava.ini");
    // The simulator id is held only in memory: no key containing "simulator" appears after save.
    QVERIFY(!QSettings("nimbrava.ini", QSettings::IniFormat).allKeys().join(' ').contains("simulator"));
}

QTEST_GUILESS_MAIN(TestSettingsPaths)
#include "tst_settingspaths.moc"

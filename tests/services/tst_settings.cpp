/*
 * Qt Test suite for Settings. It covers defaults, saving and loading the main file and profiles,
 * and the split between the application block and the profile block. It also covers change
 * signals, the checking of stored values, backups and last good copies of damaged files, saves
 * that the disk refuses, tokens kept in a CredentialStore, and getters read while another thread
 * loads. Each test gets a fresh TemporaryHome and builds Settings through MakeSettings. It writes
 * ini text, then checks getters, the LoadReport from takeLoadReport, and the files read back with
 * QSettings or ReadIniFile. Credential answers arrive through the event loop, so those tests wait
 * with CredentialsSettled or the QTRY macros before checking the store.
 */
#include <QtTest>

#include <QGeoCoordinate>
#include <QSettings>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "aviation/position.h"
#include "services/inifile.h"
#include "services/memorycredentialstore.h"
#include "services/settings.h"
#include "support/filesizelimit.h"
#include "support/latetickcounter.h"
#include "support/temporaryhome.h"
#include "support/testdata.h"
#include "support/textfile.h"

using testsupport::TemporaryHome;

namespace {

// Runs the event loop until every answer of the protected storage has come back.
bool CredentialsSettled(const Settings& settings)
{
    // qWaitFor spins the event loop and polls the lambda until it holds or 20000 ms pass. It
    // returns false on timeout, so callers wrap it in QVERIFY and a storage that never answers
    // fails the test instead of hanging it.
    return QTest::qWaitFor([&settings] { return settings.CredentialCallsPending() == 0; }, 20000);
}

using Getter = std::function<QVariant(const Settings&)>;

// Each call builds an independent Settings that reads the named file at once in its constructor.
// Tests that must look into the credential store afterwards pass their own and keep a pointer to
// it.
std::unique_ptr<Settings> MakeSettings(const QString& fileName, std::shared_ptr<CredentialStore> credentials = {})
{
    Settings::Environment environment;
    // An empty shared pointer, the default argument, is replaced by a fresh in-memory store, so
    // every Settings always has a store to talk to. Two Settings built without an argument never
    // share tokens.
    environment.credentials = credentials ? credentials : std::make_shared<MemoryCredentialStore>();
    // The random source always returns 0, so whatever Settings draws from it is the same on every
    // run.
    environment.random = [] { return 0u; };
    // The file name may be relative. The tests find a relative main file in the TemporaryHome's
    // working directory, as the paths they build afterwards show.
    return std::make_unique<Settings>(fileName, environment);
}

// The settings as a start leaves them with the file in use: the main file, or a profile loaded then.
std::unique_ptr<Settings> StartWith(const QString& file)
{
    // The main file is always read first, as at program start. Any other file is then loaded over
    // it, so its values meet the application block already in use.
    auto settings = MakeSettings("nimbrava.ini");
    // An exact, case-sensitive string comparison: only the bare main name skips the second load,
    // and a path such as "profiles/night.ini" is loaded on top.
    if (file != QLatin1String("nimbrava.ini"))
        settings->load(file);
    return settings;
}

// A new QSettings is opened on each call, so it sees the file as it is on disk now and not a
// cached view. Keys come back as "group/key", the same form the Getters table and the rows use.
QStringList KeysOf(const QString& fileName)
{
    // QSettings::allKeys lists every key of every group, so the tests can check both which keys
    // are present and which are absent.
    return QSettings(fileName, QSettings::IniFormat).allKeys();
}

// Reads one key through QSettings' own ini parsing. Callers convert the result with toString or
// toInt, so a number stored as text still compares equal.
QVariant StoredValue(const QString& fileName, const QString& key)
{
    return QSettings(fileName, QSettings::IniFormat).value(key);
}

// Scans every SettingKey from 0 up to SettingKeyCount for one whose ini name matches. A name that
// matches no key returns false, just as an application key does.
bool IsProfileKey(const QString& name)
{
    for (int i = 0; i < SettingKeyCount; ++i) {
        // The cast treats every integer below SettingKeyCount as a valid SettingKey, so the loop
        // visits each key exactly once.
        const SettingKeyInfo& info = SettingInfo(static_cast<SettingKey>(i));
        if (name == QLatin1String(info.name))
            return info.block == SettingBlock::Profile;
    }
    return false;
}

// Every cached key: its getter, so tables can name keys by their ini name.
const QHash<QString, Getter>& Getters()
{
    // A function-local static, built once on first use and then shared by reference across all
    // data rows. Each entry wraps a getter in a QVariant so tables can compare values as strings.
    // Enum getters go through ToInt, so rows give plain numbers for them.
    static const QHash<QString, Getter> getters = {
        {"paths/workfolder", [](const Settings& s) { return QVariant(s.getWorkFolder()); }},
        {"main/loggerlevel", [](const Settings& s) { return QVariant(s.getLoggerLevel()); }},
        {"main/windowstate", [](const Settings& s) { return QVariant(s.getWindowState()); }},
        {"main/windowgeometry", [](const Settings& s) { return QVariant(s.getWindowGeometry()); }},
        {"main/flightplannerwindowgeometry",
         [](const Settings& s) { return QVariant(s.getFlightplannerWindowGeometry()); }},
        {"main/profile", [](const Settings& s) { return QVariant(s.getProfile()); }},
        {"flightplan/flightplandatabaseauthkey",
         [](const Settings& s) { return QVariant(s.getFlightplanDatabaseAuthKey()); }},
        {"startup/windowsgeometry", [](const Settings& s) { return QVariant(s.getStartupWindowsGeometry()); }},
        {"startup/newversion", [](const Settings& s) { return QVariant(s.getStartupNewVersion()); }},
        {"startup/newversionbeta", [](const Settings& s) { return QVariant(s.getStartupNewVersionBeta()); }},
        {"map/type", [](const Settings& s) { return QVariant(s.getMapType()); }},
        {"map/center", [](const Settings& s) { return QVariant(s.getMapCenter()); }},
        {"map/wind", [](const Settings& s) { return QVariant(s.getMapWind()); }},
        {"map/airports", [](const Settings& s) { return QVariant(s.getMapAirports()); }},
        {"map/lastpos",
         [](const Settings& s) {
             // The coordinate is turned back into the stored "latitude:longitude" text so it
             // compares with row strings; the default 51.3 and 13.5 gives "51.3:13.5".
             const QGeoCoordinate c = s.getMapLastPos();
             return QVariant(QStringLiteral("%1:%2").arg(c.latitude()).arg(c.longitude()));
         }},
        {"units/weight", [](const Settings& s) { return QVariant(s.getUnitsWeight()); }},
        {"units/volume", [](const Settings& s) { return QVariant(s.getUnitsVolume()); }},
        {"rec/username", [](const Settings& s) { return QVariant(s.getRecUsername()); }},
        {"rec/userhash", [](const Settings& s) { return QVariant(s.getRecUserhash()); }},
        {"recorder/enable", [](const Settings& s) { return QVariant(s.getRecorderEnable()); }},
        {"rec/callsign", [](const Settings& s) { return QVariant(s.getRecCallsign()); }},
        {"rec/usefstime", [](const Settings& s) { return QVariant(s.getRecUseFsTime()); }},
        {"interface/serverupdatetimemin", [](const Settings& s) { return QVariant(s.getServerUpdateTimeMin()); }},
        {"interface/serverupdatetimemax", [](const Settings& s) { return QVariant(s.getServerUpdateTimeMax()); }},
        {"paths/exportmetarfile", [](const Settings& s) { return QVariant(s.getExportMetarFile()); }},
        {"server/weatherurl1", [](const Settings& s) { return QVariant(s.getWeatherServerUrl1()); }},
        {"server/weatherurl2", [](const Settings& s) { return QVariant(s.getWeatherServerUrl2()); }},
        {"server/accesskey", [](const Settings& s) { return QVariant(s.getWeatherServerAccessKey()); }},
        {"main/fsmessage", [](const Settings& s) { return QVariant(s.getFsMessage()); }},
        {"main/fsmessagetime", [](const Settings& s) { return QVariant(s.getFsMessageTime()); }},
        {"main/showtaf", [](const Settings& s) { return QVariant(s.getShowTaf()); }},
        {"main/showsysemtraymessage", [](const Settings& s) { return QVariant(s.getShowSystemTrayMessage()); }},
        {"main/minimizetotray", [](const Settings& s) { return QVariant(s.getMinimizeToTray()); }},
        {"paths/sim", [](const Settings& s) { return QVariant(s.getPathSim()); }},
        {"airac/use", [](const Settings& s) { return QVariant(s.getAiracUse()); }},
        {"airac/pmdg", [](const Settings& s) { return QVariant(s.getAiracPmdg()); }},
        {"airac/pmdg_path", [](const Settings& s) { return QVariant(s.getAiracPmdgPath()); }},
        {"airac/carenado", [](const Settings& s) { return QVariant(s.getAiracCarenado()); }},
        {"airac/carenado_path", [](const Settings& s) { return QVariant(s.getAiracCarenadoPath()); }},
        {"airac/aerosoft", [](const Settings& s) { return QVariant(s.getAiracAerosoft()); }},
        {"airac/aerosoft_path", [](const Settings& s) { return QVariant(s.getAiracAerosoftPath()); }},
        {"airac/usedb", [](const Settings& s) { return QVariant(s.getAiracUseDb()); }},
        {"pathsexport/aerosoftairubfp", [](const Settings& s) { return QVariant(s.getPathExportAerosoftAirbusFp()); }},
        {"paths/flightplanP3D", [](const Settings& s) { return QVariant(s.getPathFlightplanP3D()); }},
        {"paths/flightplanFSX", [](const Settings& s) { return QVariant(s.getPathFlightplanFSX()); }},
        {"paths/flightplanFS9", [](const Settings& s) { return QVariant(s.getPathFlightplanFS9()); }},
        {"paths/flightplanXPlane", [](const Settings& s) { return QVariant(s.getPathFlightplanXPlane()); }},
        {"paths/flightplanimport", [](const Settings& s) { return QVariant(s.getPathFlightplanImport()); }},
        {"interface/interfacetype", [](const Settings& s) { return QVariant(ToInt(s.getInterfaceType())); }},
        {"interface/ip", [](const Settings& s) { return QVariant(s.getInterfaceIp()); }},
        {"interface/port", [](const Settings& s) { return QVariant(s.getInterfacePort()); }},
        {"interface/myip", [](const Settings& s) { return QVariant(s.getInterfaceMyIp()); }},
        {"startup/clearwx", [](const Settings& s) { return QVariant(s.getStartupClearWx()); }},
        {"startup/downloadwx", [](const Settings& s) { return QVariant(s.getStartupDownloadWx()); }},
        {"startup/autoconnect", [](const Settings& s) { return QVariant(s.getStartupAutoConnect()); }},
        {"weather/source", [](const Settings& s) { return QVariant(ToInt(s.getWeatherSource())); }},
        {"weather/wxservertype", [](const Settings& s) { return QVariant(ToInt(s.getWxServerType())); }},
        {"waather/urlexternmetar", [](const Settings& s) { return QVariant(s.getUrlExternMetar()); }},
        {"waather/urlexternsynop", [](const Settings& s) { return QVariant(s.getUrlExternSynop()); }},
        {"waather/urlexterngrib", [](const Settings& s) { return QVariant(s.getUrlExternGrib()); }},
        {"weather/updatetime", [](const Settings& s) { return QVariant(s.getWeatherUpdateTime()); }},
        {"weather/downloadupdatetime", [](const Settings& s) { return QVariant(s.getWeatherDownloadUpdateTime()); }},
        {"weather/range", [](const Settings& s) { return QVariant(s.getWeatherRange()); }},
        {"weather/mode", [](const Settings& s) { return QVariant(ToInt(s.getWeatherMode())); }},
        {"weather/synopoff", [](const Settings& s) { return QVariant(s.getSynopOff()); }},
        {"weather/griboff", [](const Settings& s) { return QVariant(s.getGribOff()); }},
        {"weather/noupdateapproach", [](const Settings& s) { return QVariant(s.getNoUpdateApproach()); }},
        {"weather/gustysurfacewind", [](const Settings& s) { return QVariant(s.getGustySurfaceWind()); }},
        {"weather/fswinddwc", [](const Settings& s) { return QVariant(s.getFsWindDwc()); }},
        {"weather/fswinddegreespersecond", [](const Settings& s) { return QVariant(s.getFsWindDegreesPerSecond()); }},
        {"weather/fswindknotspersecond", [](const Settings& s) { return QVariant(s.getFsWindKnotsPerSecond()); }},
        {"weather/vis9999", [](const Settings& s) { return QVariant(s.getVis9999()); }},
        {"weather/vis_min", [](const Settings& s) { return QVariant(s.getVisMin()); }},
        {"weather/vis_max", [](const Settings& s) { return QVariant(s.getVisMax()); }},
        {"weather/cavok_cover", [](const Settings& s) { return QVariant(s.getCavokCover()); }},
        {"weather/cavok_height", [](const Settings& s) { return QVariant(s.getCavokHeight()); }},
        {"weather/turbulenceincloud", [](const Settings& s) { return QVariant(s.getTurbulenceInCloud()); }},
        {"weather/generatestratus", [](const Settings& s) { return QVariant(s.getGenerateStratus()); }},
        {"weather/mixedclouds", [](const Settings& s) { return QVariant(s.getMixedClouds()); }},
        {"weather/generatecirrus", [](const Settings& s) { return QVariant(s.getGenerateCirrus()); }},
        {"weather/icinginclouds", [](const Settings& s) { return QVariant(s.getIcingInClouds()); }},
    };
    // Returned by reference, so each caller looks keys up in the same table and no copy is made
    // per row.
    return getters;
}

// The keys a main-file save must write and a profile save must leave out.
// "main/flightplannerwindowstate" has no entry in Getters, so it is checked only on disk and never
// through a getter.
const QStringList kApplicationKeys = {
    "paths/workfolder",
    "main/loggerlevel",
    "main/windowstate",
    "main/windowgeometry",
    "main/flightplannerwindowstate",
    "main/flightplannerwindowgeometry",
    "main/profile",
    "startup/windowsgeometry",
    "startup/newversion",
    "startup/newversionbeta",
    "map/type",
    "map/center",
    "map/wind",
    "map/airports",
    "map/lastpos",
    "units/weight",
    "units/volume",
    "rec/username",
    "recorder/enable",
    "rec/callsign",
    "rec/usefstime",
    "interface/serverupdatetimemin",
    "interface/serverupdatetimemax",
    "paths/exportmetarfile",
    "server/weatherurl1",
    "server/weatherurl2",
    "server/accesskey",
};

} // namespace

// QTest runs the private slots in the order they are declared. Each slot whose name ends in _data
// fills the rows for the slot of the same name without the suffix, which then runs once per row.
class TestSettings : public QObject
{
    Q_OBJECT

private slots:
    void defaults_data();
    void defaults();
    void firstSaveWritesBothBlocks();
    void valuesSurviveSaveAndLoad();
    void profileFileGetsOnlyProfileBlock();
    void loadingProfileKeepsApplicationBlock();
    void changesAreTold_data();
    void changesAreTold();
    void ownAddresses_data();
    void ownAddresses();
    void fileNameDecidesApplicationBlock_data();
    void fileNameDecidesApplicationBlock();
    void setterWithoutSaveLeavesFile();
    void profileList();
    void failedSaveWarns();
    void liveAddressesFollowCurrentFile();
    void chosenProfileReadAtStart_data();
    void chosenProfileReadAtStart();
    void profileKeepsWhatItHolds();
    void damagedProfileReadInPart_data();
    void damagedProfileReadInPart();
    void lastGoodCopyKeepsWhatAFileLost();
    void copyFollowsUserSaves();
    void lostValuesRestored();
    void refusedProfileKeepsValuesInUse_data();
    void refusedProfileKeepsValuesInUse();
    void mapLastPosReading_data();
    void mapLastPosReading();
    void mapLastPosWriting_data();
    void mapLastPosWriting();
    void badValuesFallBackToDefaults_data();
    void badValuesFallBackToDefaults();
    void unreadableFileIsBackedUp_data();
    void unreadableFileIsBackedUp();
    void damagedFileWaitsForUserSave_data();
    void damagedFileWaitsForUserSave();
    void fullDiskSaveKeepsFile_data();
    void fullDiskSaveKeepsFile();
    void credentialMovesOutOfIniAtSave();
    void copiesKeepNoCredential_data();
    void copiesKeepNoCredential();
    void credentialsLoadFromProtectedStorage();
    void unavailableStorageKeepsTokenInMemoryOnly();
    void credentialsNeverHoldTheCaller_data();
    void credentialsNeverHoldTheCaller();
    void lateTokensLoseNothing();
    void tokensSavedLastReachStorage();
    void concurrentGettersRaceLoad();
};

// Rows are built before any test home for the row exists, so the documents folder cannot be known
// here and a placeholder stands in for it.
void TestSettings::defaults_data()
{
    TemporaryHome home;
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("expected");

    // The Documents folder differs from one temporary home to the next: rows name it "DOCS".
    const QString documents = "DOCS";
    const QList<QPair<QString, QVariant>> rows = {
        {"paths/workfolder", documents + "/NimbravaV3/"},
        {"main/loggerlevel", 1},
        {"main/windowstate", QByteArray()},
        {"main/windowgeometry", QByteArray()},
        {"main/flightplannerwindowgeometry", QByteArray()},
        {"main/profile", QString()},
        {"flightplan/flightplandatabaseauthkey", QString()},
        {"startup/windowsgeometry", true},
        {"startup/newversion", true},
        {"startup/newversionbeta", false},
        {"map/type", 0},
        {"map/center", true},
        {"map/wind", true},
        {"map/airports", true},
        {"map/lastpos", "51.3:13.5"},
        {"units/weight", 1},
        {"units/volume", 1},
        {"rec/username", QString()},
        {"rec/userhash", QString()},
        {"recorder/enable", false},
        {"rec/callsign", QString()},
        {"rec/usefstime", false},
        {"interface/serverupdatetimemin", 200},
        {"interface/serverupdatetimemax", 1000},
        {"paths/exportmetarfile", QString()},
        {"server/weatherurl1", QString()},
        {"server/weatherurl2", QString()},
        {"server/accesskey", "60718"},
        {"main/fsmessage", true},
        {"main/fsmessagetime", 5},
        {"main/showtaf", true},
        {"main/showsysemtraymessage", true},
        {"main/minimizetotray", true},
        {"paths/sim", QString()},
        {"airac/use", false},
        {"airac/pmdg", false},
        {"airac/pmdg_path", QString()},
        {"airac/carenado", false},
        {"airac/carenado_path", QString()},
        {"airac/aerosoft", false},
        {"airac/aerosoft_path", QString()},
        {"airac/usedb", false},
        {"pathsexport/aerosoftairubfp", documents + "/Aerosoft/General/A3XX Flightplans/"},
        {"paths/flightplanP3D", "./"},
        {"paths/flightplanFSX", "./"},
        {"paths/flightplanFS9", "./"},
        {"paths/flightplanXPlane", "./"},
        {"paths/flightplanimport", QString()},
        {"interface/interfacetype", 1},
        {"interface/ip", "127.0.0.1"},
        {"interface/port", 1234},
        {"interface/myip", "127.0.0.1"},
        {"startup/clearwx", true},
        {"startup/downloadwx", false},
        {"startup/autoconnect", false},
        {"weather/source", 3},
        {"weather/wxservertype", 0},
        {"waather/urlexternmetar", QString()},
        {"waather/urlexternsynop", QString()},
        {"waather/urlexterngrib", QString()},
        {"weather/updatetime", 600},
        {"weather/downloadupdatetime", 600},
        {"weather/range", 100},
        {"weather/mode", 0},
        {"weather/synopoff", false},
        {"weather/griboff", false},
        {"weather/noupdateapproach", false},
        {"weather/gustysurfacewind", true},
        {"weather/fswinddwc", true},
        {"weather/fswinddegreespersecond", 1},
        {"weather/fswindknotspersecond", 1},
        {"weather/vis9999", 30},
        {"weather/vis_min", 0},
        {"weather/vis_max", 100000},
        {"weather/cavok_cover", 1},
        {"weather/cavok_height", 5000},
        {"weather/turbulenceincloud", true},
        {"weather/generatestratus", false},
        {"weather/mixedclouds", false},
        {"weather/generatecirrus", true},
        {"weather/icinginclouds", true},
    };
    // Ties the table to Getters: if a getter is added without a default row, or a row is added
    // without a getter, the data slot fails before any row runs.
    QCOMPARE(rows.size(), Getters().size());
    for (const auto& row : rows) {
        // The ini key doubles as the row name, so a failing default is reported under the key it
        // belongs to.
        QTest::newRow(qPrintable(row.first)) << row.first << row.second;
    }
}

void TestSettings::defaults()
{
    QFETCH(QString, key);
    QFETCH(QVariant, expected);
    TemporaryHome home;
    QVERIFY(home.isValid());
    // A fresh home holds no main file, so every getter must return its built-in default.
    auto settings = MakeSettings("nimbrava.ini");
    QVERIFY2(Getters().contains(key), qPrintable(key));
    const QVariant actual = Getters().value(key)(*settings);
    // Values are compared as text after the placeholder is replaced by this home's documents
    // folder; "DOCS/Aerosoft/General/A3XX Flightplans/" becomes that folder followed by
    // "/Aerosoft/General/A3XX Flightplans/".
    QCOMPARE(actual.toString(), expected.toString().replace("DOCS", home.documents()));
    // The text comparison alone cannot tell an empty QByteArray from an empty QString, since both
    // give "". This check keeps the window-state and geometry getters returning bytes.
    QCOMPARE(actual.type() == QVariant::ByteArray, expected.type() == QVariant::ByteArray);
    // Building Settings and reading defaults must not create the main file; only an explicit save
    // writes it.
    QVERIFY(!QFile::exists(home.workingDirectory() + "/nimbrava.ini"));
}

void TestSettings::firstSaveWritesBothBlocks()
{
    TemporaryHome home;
    auto settings = MakeSettings("nimbrava.ini");
    // A first save of the main name writes the application block and the profile block together.
    settings->save("nimbrava.ini");
    const QString file = home.workingDirectory() + "/nimbrava.ini";
    QVERIFY(QFile::exists(file));
    const QStringList keys = KeysOf(file);
    for (const QString& key : kApplicationKeys) {
        QVERIFY2(keys.contains(key), qPrintable(key));
    }
    // "pathsexport/pmdg" has no getter, so only its presence on disk proves that it is written.
    for (const char* key : {"weather/icinginclouds", "waather/urlexternmetar", "pathsexport/pmdg", "airac/usedb"}) {
        QVERIFY2(keys.contains(key), qPrintable(key));
    }
    // Tokens never reach the ini file, and the live addresses are never written.
    QVERIFY(!keys.contains("rec/userhash"));
    QVERIFY(!keys.contains("flightplan/flightplandatabaseauthkey"));
    QVERIFY(!keys.contains("url/host"));
    QVERIFY(!keys.contains("url/flightplandatabase"));
    QVERIFY(!keys.contains("url/flightplandatabaseimages"));
    // The position is stored as one "latitude:longitude" string, not as two separate keys.
    QCOMPARE(StoredValue(file, "map/lastpos").toString(), QString("51.3:13.5"));
    // The default path text is written exactly as it stands; the save does not expand the braces
    // part.
    QCOMPARE(StoredValue(file, "pathsexport/pmdg").toString(), QString("{ FS } /PMDG"));
}

void TestSettings::valuesSurviveSaveAndLoad()
{
    TemporaryHome home;
    {
        auto settings = MakeSettings("nimbrava.ini");
        // Passing the length keeps the bytes after the leading zero byte; the constructor that
        // takes a bare char pointer would stop at that zero and store an empty array.
        settings->setWindowState(QByteArray("\x00\x01\xff state", 10));
        settings->setLoggerLevel(3);
        settings->setMapCenter(false);
        settings->setInterfaceIp("192.0.2.7");
        settings->setWeatherRange(250);
        // The percent signs must come back unchanged through the ini file, not be escaped or read
        // as placeholders by the save.
        settings->setUrlExternMetar("http://example.invalid/metar_%Y%m%d.txt");
        settings->save("nimbrava.ini");
    }
    // The first Settings has been destroyed with its scope, so this one reads only what the save
    // put on disk.
    auto settings = MakeSettings("nimbrava.ini");
    QCOMPARE(settings->getWindowState(), QByteArray("\x00\x01\xff state", 10));
    QCOMPARE(settings->getLoggerLevel(), 3);
    QCOMPARE(settings->getMapCenter(), false);
    QCOMPARE(settings->getInterfaceIp(), QString("192.0.2.7"));
    QCOMPARE(settings->getWeatherRange(), 250);
    QCOMPARE(settings->getUrlExternMetar(), QString("http://example.invalid/metar_%Y%m%d.txt"));
}

void TestSettings::profileFileGetsOnlyProfileBlock()
{
    TemporaryHome home;
    auto settings = MakeSettings("nimbrava.ini");
    settings->setRecCallsign("DABCD");
    settings->setWeatherSource(WeatherSource::Vatsim);
    // The profiles folder path ends with a separator, so a bare file name can be appended to it
    // directly.
    const QString profile = settings->getProfilesFolder() + "vatsim.ini";
    QVERIFY(QDir().mkpath(settings->getProfilesFolder()));
    // The target is not the main name, so only the profile block is written, whatever the
    // application values in memory hold.
    settings->save(profile);

    const QStringList keys = KeysOf(profile);
    for (const QString& key : kApplicationKeys) {
        QVERIFY2(!keys.contains(key), qPrintable(key));
    }
    QVERIFY(!keys.contains("rec/userhash"));
    // The weather source set above is stored as the number 1.
    QCOMPARE(StoredValue(profile, "weather/source").toInt(), 1);
    // A new profile file gets every profile key, including those still at their default, such as
    // the icing switch.
    QVERIFY(keys.contains("weather/icinginclouds"));
}

void TestSettings::loadingProfileKeepsApplicationBlock()
{
    TemporaryHome home;
    auto settings = MakeSettings("nimbrava.ini");
    // The profile also carries application keys, map/type and interface/serverupdatetimemax, which
    // the load must ignore.
    QVERIFY(home.writeFile(settings->getProfilesFolder() + "ivao.ini",
                           "[weather]\nsource=2\nrange=40\n[map]\ntype=1\n[interface]\nserverupdatetimemax=5\n"));
    settings->setMapType(0);
    settings->setUnitsWeight(2);
    settings->setRecorderEnable(true);
    settings->setExportMetarFile("/tmp/export/");
    settings->setWeatherUpdateTime(30);
    settings->setGribOff(true);

    settings->load(settings->getProfilesFolder() + "ivao.ini");

    // Profile keys: from the file; those it does not hold keep the values in use.
    QCOMPARE(settings->getWeatherSource(), WeatherSource::Ivao);
    QCOMPARE(settings->getWeatherRange(), 40);
    // The profile holds no update time, so the 30 set before the load stays in use.
    QCOMPARE(settings->getWeatherUpdateTime(), 30);
    QCOMPARE(settings->getGribOff(), true);
    // Application keys stay, even those the profile file carries.
    QCOMPARE(settings->getMapType(), 0);
    // 1000 is the default. The profile's value of 5 for this application key is not taken.
    QCOMPARE(settings->getServerUpdateTimeMax(), 1000);
    QCOMPARE(settings->getUnitsWeight(), 2);
    QCOMPARE(settings->getRecorderEnable(), true);
    QCOMPARE(settings->getExportMetarFile(), QString("/tmp/export/"));
    // Loading a profile never moves the work folder, which belongs to the application block.
    QCOMPARE(settings->getWorkFolder(), home.workFolder());
}

// Whatever changes a value in use tells of it, once, and only of values that changed: what follows a
// setting (the upper-air switch) learns of it from every door.
void TestSettings::changesAreTold_data()
{
    // Names how the change arrives: a setter call, choosing a profile, or putting back saved
    // values.
    QTest::addColumn<QString>("door");
    // What is told besides the switch.
    QTest::addColumn<QList<int>>("alsoTold");
    QTest::newRow("setter") << "setter" << QList<int>();
    // Choosing a profile also changes the Profile key itself, so that key is reported alongside
    // the switch.
    QTest::newRow("profile chosen") << "profile" << QList<int>{int(SettingKey::Profile)};
    // Restoring is driven by the snapshot taken before the switch is turned on, so it turns the
    // switch back off.
    QTest::newRow("dialog cancelled") << "restore" << QList<int>();
}

void TestSettings::changesAreTold()
{
    QFETCH(QString, door);
    QFETCH(QList<int>, alsoTold);
    TemporaryHome home;
    auto settings = MakeSettings("nimbrava.ini");
    // The range is set to 40 beforehand, so the profile's range=40 and the setter's 40 are no
    // change and must not be reported.
    settings->setWeatherRange(40);
    // The profile switches the upper air off and holds the range in use.
    QVERIFY(home.writeFile(settings->getProfilesFolder() + "noupperair.ini", "[weather]\ngriboff=true\nrange=40\n"));
    // A cancelled dialog puts back the values from before its opening: the upper air on.
    const Settings::Values before = settings->currentValues();
    if (door == QLatin1String("restore"))
        settings->setGribOff(true);
    // The spy is created after the setup, so only the changes made by the lambda are recorded.
    QSignalSpy told(settings.get(), &Settings::valueChanged);
    // The same lambda runs twice: once to make the change and once to check that repeating it
    // reports nothing.
    const auto change = [&] {
        if (door == QLatin1String("setter")) {
            settings->setGribOff(true);
            settings->setWeatherRange(40);
        } else if (door == QLatin1String("profile")) {
            QVERIFY(settings->useProfile("noupperair.ini"));
        } else {
            settings->restoreValues(before);
        }
    };
    change();
    // After a restore the switch is off again; through a setter or a profile it is on.
    QCOMPARE(settings->getGribOff(), door != QLatin1String("restore"));
    QList<int> keys;
    for (const QList<QVariant>& arguments : told)
        keys << int(arguments.at(0).value<SettingKey>());
    std::sort(keys.begin(), keys.end());
    // The switch is always expected; the profile row, for example, wants {Profile, GribOff}. Both
    // lists are sorted because the order of signals is not part of what is checked.
    QList<int> wanted = alsoTold << int(SettingKey::GribOff);
    std::sort(wanted.begin(), wanted.end());
    QCOMPARE(keys, wanted);

    // The same again changes nothing, and tells nothing.
    told.clear();
    // A second setter call with equal values, the same profile again, or the same snapshot again
    // must all leave every value as it is and stay silent.
    change();
    QCOMPARE(told.count(), 0);
}

// The stored numbers read as the weather choices they name; the own addresses are asked in one
// place each, for the weather and for the upper air.
void TestSettings::ownAddresses_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("grib");
    QTest::addColumn<bool>("ownAddresses");
    QTest::addColumn<bool>("ownUpperAir");
    QTest::addColumn<WxServerType>("serverType");
    const QString grib = "http://grib.example/a.grb2";
    const WxServerType own = WxServerType::OwnAddresses;
    // Stored values 0 to 2 name the fixed server types, and none of them uses own addresses.
    QTest::newRow("automatic") << "0" << grib << false << false << WxServerType::Automatic;
    QTest::newRow("primary") << "1" << grib << false << false << WxServerType::Primary;
    QTest::newRow("secondary") << "2" << grib << false << false << WxServerType::Secondary;
    // Stored value 3 selects own addresses, and a full upper-air address turns on the own
    // upper-air address as well.
    QTest::newRow("own, upper-air address") << "3" << grib << true << true << own;
    // By these rows an address of 6 characters counts as an own upper-air address, while 5
    // characters or an empty one does not.
    QTest::newRow("own, upper air of 6 characters") << "3" << "abcdef" << true << true << own;
    QTest::newRow("own, upper air of 5 characters") << "3" << "abcde" << true << false << own;
    QTest::newRow("own, no upper-air address") << "3" << "" << true << false << own;
    // A stored type of 7 is read as Automatic here, without turning on own addresses.
    QTest::newRow("out of range: automatic") << "7" << grib << false << false << WxServerType::Automatic;
}

void TestSettings::ownAddresses()
{
    QFETCH(QString, stored);
    QFETCH(QString, grib);
    QFETCH(bool, ownAddresses);
    QFETCH(bool, ownUpperAir);
    QFETCH(WxServerType, serverType);
    TemporaryHome home;
    auto settings = MakeSettings("nimbrava.ini");
    const QString file = settings->getProfilesFolder() + "own.ini";
    // The profile also sets source=2 and mode=1, so the last checks confirm that the rest of the
    // weather block is read in the same load.
    QVERIFY(home.writeFile(file, QStringLiteral("[weather]\nsource=2\nmode=1\nwxservertype=%1\n"
                                                "[waather]\nurlexterngrib=%2\n")
                                     .arg(stored, grib)
                                     .toUtf8()));
    // Loaded as a profile over the main file's defaults, so only the keys written above differ
    // from those defaults.
    settings->load(file);

    QCOMPARE(settings->getWxServerType(), serverType);
    QCOMPARE(settings->usesOwnAddresses(), ownAddresses);
    QCOMPARE(settings->usesOwnUpperAirAddress(), ownUpperAir);
    // source=2 is read as the WeatherSource value the test names, and mode=1 as WeatherMode::File.
    QCOMPARE(settings->getWeatherSource(), WeatherSource::Ivao);
    QCOMPARE(settings->getWeatherMode(), WeatherMode::File);
}

void TestSettings::fileNameDecidesApplicationBlock_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("carriesApplicationBlock");
    // The application block depends on the file's name alone, not on its folder, so the main name
    // inside the profiles folder still carries it.
    QTest::newRow("main file") << "nimbrava.ini" << true;
    QTest::newRow("main file in the profiles folder") << "profiles/nimbrava.ini" << true;
    // The comparison is case-sensitive: a differently cased name is treated as a profile.
    QTest::newRow("other letter case") << "Nimbrava.ini" << false;
    QTest::newRow("profile") << "profiles/ivao.ini" << false;
}

void TestSettings::fileNameDecidesApplicationBlock()
{
    QFETCH(QString, path);
    QFETCH(bool, carriesApplicationBlock);
    TemporaryHome home;
    // The file holds one application key and one profile key, so a single load shows which blocks
    // were taken from it.
    QVERIFY(home.writeFile(path, "[main]\nloggerlevel=3\n[weather]\nrange=55\n"));
    auto settings = MakeSettings("nimbrava.ini");
    settings->load(path);
    QCOMPARE(settings->getWeatherRange(), 55);
    // The logger level is taken only from a main-named file; otherwise the default 1 stays in use.
    QCOMPARE(settings->getLoggerLevel(), carriesApplicationBlock ? 3 : 1);

    settings->setLoggerLevel(2);
    settings->save(path);
    // A profile save neither writes the application key nor removes the file's own line, so a
    // profile file keeps its 3 while the main file gets the new 2.
    QCOMPARE(StoredValue(path, "main/loggerlevel").toInt(), carriesApplicationBlock ? 2 : 3);
}

void TestSettings::setterWithoutSaveLeavesFile()
{
    TemporaryHome home;
    auto settings = MakeSettings("nimbrava.ini");
    settings->save("nimbrava.ini");
    const QString file = home.workingDirectory() + "/nimbrava.ini";
    // The file's exact bytes are kept so a comparison later can catch any rewrite at all, even one
    // with equal values.
    QFile before(file);
    QVERIFY(before.open(QIODevice::ReadOnly));
    const QByteArray content = before.readAll();
    before.close();

    settings->setWeatherRange(12);
    settings->setMapLastPos(QGeoCoordinate(1, 2));
    // Destroying Settings after the setters must not write anything; values reach disk only
    // through save.
    settings.reset();

    QFile after(file);
    QVERIFY(after.open(QIODevice::ReadOnly));
    QCOMPARE(after.readAll(), content);
}

void TestSettings::profileList()
{
    TemporaryHome home;
    auto settings = MakeSettings("nimbrava.ini");
    // With no profiles folder content yet, the list is empty rather than an error.
    QCOMPARE(settings->getProfileList(), QStringList());
    const QString folder = settings->getProfilesFolder();
    QVERIFY(home.writeFile(folder + "ivao.ini", "[weather]\nsource=2\n"));
    QVERIFY(home.writeFile(folder + "VATSIM.INI", "[weather]\nsource=1\n"));
    QVERIFY(home.writeFile(folder + "notes.txt", "x"));
    // A file named just "ini" has no ".ini" suffix and must not be listed.
    QVERIFY(home.writeFile(folder + "ini", "x"));
    // A folder whose name ends in ".ini" is not a file and is left out.
    QVERIFY(QDir().mkpath(folder + "old.ini"));

    QStringList list = settings->getProfileList();
    list.sort();
    // "VATSIM.INI" is listed, so the suffix match ignores letter case. The list is sorted first
    // because the folder order is not fixed.
    QCOMPARE(list, QStringList({"VATSIM.INI", "ivao.ini"}));
}

void TestSettings::failedSaveWarns()
{
    TemporaryHome home;
    auto settings = MakeSettings("nimbrava.ini");
    // A folder where the file should be: nothing can be written there.
    QVERIFY(QDir().mkpath(settings->getProfilesFolder() + "blocked.ini"));
    // QTest fails the test if an expected message does not arrive, so this both silences the
    // warning and requires it.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Could not write .*blocked.ini"));
    settings->save(settings->getProfilesFolder() + "blocked.ini");
}

void TestSettings::liveAddressesFollowCurrentFile()
{
    TemporaryHome home;
    // The url group holds the live addresses. checklogin is a path that is read joined onto the
    // host, and fileinfo is a full address taken as it stands.
    QVERIFY(home.writeFile("nimbrava.ini", "[url]\nhost=https://main.example\nfileinfo=http://info.main.example/\n"
                                           "checklogin=/check\nflightplandatabase=http://127.0.0.1:8080\n"
                                           "flightplandatabaseimages=http://127.0.0.1:8081\n"));
    auto settings = MakeSettings("nimbrava.ini");
    QCOMPARE(settings->getUrlHost(), QString("https://main.example"));
    QCOMPARE(settings->getUrlFlightplanDatabase(), QString("http://127.0.0.1:8080"));
    QCOMPARE(settings->getUrlFlightplanDatabaseImages(), QString("http://127.0.0.1:8081"));
    QCOMPARE(settings->getUrlCheckLogin(), QString("https://main.example/check"));
    QCOMPARE(settings->getUrlFileInfo(), QString("http://info.main.example/"));

    const QString folder = settings->getProfilesFolder();
    QVERIFY(home.writeFile(folder + "plain.ini", "[weather]\nsource=1\n"));
    QVERIFY(home.writeFile(folder + "own.ini", "[url]\nhost=https://profile.example\n"));

    // A profile without them leaves the main file's in use, not the built-in ones.
    settings->setProfile("plain.ini");
    settings->load(folder + "plain.ini");
    QCOMPARE(settings->getUrlHost(), QString("https://main.example"));
    QCOMPARE(settings->getUrlCheckLogin(), QString("https://main.example/check"));
    QCOMPARE(settings->getUrlFileInfo(), QString("http://info.main.example/"));
    QCOMPARE(settings->getUrlFlightplanDatabase(), QString("http://127.0.0.1:8080"));
    QCOMPARE(settings->getUrlFlightplanDatabaseImages(), QString("http://127.0.0.1:8081"));

    // This profile has its own host, so it replaces the main file's host while it is the current
    // file.
    settings->load(folder + "own.ini");
    QCOMPARE(settings->getUrlHost(), QString("https://profile.example"));

    // Closing saves the profile, then the main file, which becomes current again.
    settings->save(folder + "own.ini");
    // Saving the profile keeps it current, so its host stays in use.
    QCOMPARE(settings->getUrlHost(), QString("https://profile.example"));
    settings->save("nimbrava.ini");
    // Saving the main file makes it current again, and its own host comes back.
    QCOMPARE(settings->getUrlHost(), QString("https://main.example"));
    // The main file's own url/host line is written back with its own value, not the profile's.
    QCOMPARE(StoredValue(home.workingDirectory() + "/nimbrava.ini", "url/host").toString(),
             QString("https://main.example"));
    // Set by setProfile, not by the loads, so the profile loaded last is not what gets recorded.
    QCOMPARE(StoredValue(home.workingDirectory() + "/nimbrava.ini", "main/profile").toString(), QString("plain.ini"));
}

namespace {

// A profile as a user writes one by hand: a few keys, a comment and blanks of their own.
const QByteArray kHandMadeProfile = "; trial with the bridge\n[interface]\ninterfacetype = 4\nport=18205\n\n"
                                    "[weather]\nrange=150\n[paths]\nsim=/sims/xp11\n";

} // namespace

void TestSettings::chosenProfileReadAtStart_data()
{
    // The raw bytes written as trial.ini.
    QTest::addColumn<QByteArray>("profile");
    // False means no trial.ini is written, so the chosen profile is gone.
    QTest::addColumn<bool>("exists");
    // What is in use after the start: the profile's values, or the copy in nimbrava.ini.
    QTest::addColumn<int>("range");
    // The profile still in use after the start; empty when it was refused.
    QTest::addColumn<QString>("chosen");
    // Text the refusal must contain; empty when the profile is accepted.
    QTest::addColumn<QString>("told");
    // Whether the refused file's bytes are copied to a backup.
    QTest::addColumn<bool>("backedUp");

    // Test data whose content the profile reader refuses; it is put in front of the hand-made
    // lines in the second row.
    const QByteArray typed = testsupport::ReadData("services/typedvalue.ini");
    // Accepted: the profile's range of 150 replaces the main file's 120.
    QTest::newRow("hand-made") << kHandMadeProfile << true << 150 << "trial.ini" << "" << false;
    // Refused, no profile is in use: nothing names it while the copy's values are the ones used.
    QTest::newRow("typed value") << typed + kHandMadeProfile << true << 120 << ""
                                 << "holds a typed value" << true;
    // Refused because the file does not exist, so the main file's 120 stays and no backup is made.
    QTest::newRow("gone") << QByteArray() << false << 120 << "" << "is not in" << false;
}

// The profile nimbrava.ini chooses is the one in use; a damaged one is refused with the values saved
// last in nimbrava.ini, and nothing writes fallback values over a profile.
void TestSettings::chosenProfileReadAtStart()
{
    QFETCH(QByteArray, profile);
    QFETCH(bool, exists);
    QFETCH(int, range);
    QFETCH(QString, chosen);
    QFETCH(QString, told);
    QFETCH(bool, backedUp);
    TemporaryHome home;
    // The main file chooses trial.ini and holds a range of 120 and a host, which are the values
    // used when the profile is refused.
    QVERIFY(home.writeFile("nimbrava.ini", "[main]\nprofile=trial.ini\n[weather]\nrange=120\n"
                                           "[url]\nhost=https://main.example\n"));
    const QString path = home.workFolder() + "profiles/trial.ini";
    if (exists)
        QVERIFY(home.writeFile(path, profile));
    auto settings = MakeSettings("nimbrava.ini");

    QCOMPARE(settings->getWeatherRange(), range);
    QCOMPARE(settings->getProfile(), chosen);
    if (told.isEmpty()) {
        // The hand-made "interfacetype = 4" with blanks around "=" is read, as
        // InterfaceType::Bridge.
        QCOMPARE(ToInt(settings->getInterfaceType()), ToInt(InterfaceType::Bridge));
        QCOMPARE(settings->getInterfacePort(), 18205);
        QCOMPARE(settings->getPathSim(), QString("/sims/xp11"));
    }
    // The main file's addresses stay in use beside a profile that has none.
    QCOMPARE(settings->getUrlHost(), QString("https://main.example"));
    const Settings::LoadReport report = settings->takeLoadReport();
    // Neither an accepted nor a refused profile produces value warnings; a refusal is reported
    // only under refused.
    QCOMPARE(report.warnings, QStringList());
    if (told.isEmpty())
        QCOMPARE(report.refused, QStringList());
    else
        QVERIFY2(report.refused.join('\n').contains(told), qPrintable(report.refused.join('\n')));
    // Only the refusal of an existing but unreadable file produces a backup, and the backup holds
    // exactly the refused bytes.
    QCOMPARE(report.backups.size(), backedUp ? 1 : 0);
    if (backedUp)
        QCOMPARE(testsupport::ReadFile(report.backups.first()), profile);

    // The program's own saves, as at closing: the profile stays as it was made, and nimbrava.ini
    // names the profile in use with its values.
    if (!chosen.isEmpty())
        QVERIFY(settings->save(path, Settings::SaveKind::Automatic));
    // An Automatic save stands for the program's own saves, as at closing, rather than one the
    // user asked for.
    QVERIFY(settings->save("nimbrava.ini", Settings::SaveKind::Automatic));
    if (exists)
        QCOMPARE(testsupport::ReadFile(path), profile);
    else
        QVERIFY(!QFileInfo::exists(path));
    const QString main = home.workingDirectory() + "/nimbrava.ini";
    // The main file records the profile in use, or an empty name after a refusal, together with
    // the range in use.
    QCOMPARE(StoredValue(main, "main/profile").toString(), chosen);
    QCOMPARE(StoredValue(main, "weather/range").toInt(), range);
}

void TestSettings::profileKeepsWhatItHolds()
{
    TemporaryHome home;
    const QString path = home.workFolder() + "profiles/trial.ini";
    QVERIFY(home.writeFile(path, kHandMadeProfile));
    // nimbrava.ini's own update time stays in use beside the profile, which does not hold one.
    QVERIFY(home.writeFile("nimbrava.ini", "[main]\nprofile=trial.ini\n[weather]\nupdatetime=900\n"));
    auto settings = MakeSettings("nimbrava.ini");
    QCOMPARE(settings->getWeatherUpdateTime(), 900);

    // Values it holds set again, and the rest at what the file leaves them: nothing is written.
    settings->setWeatherRange(150);
    settings->setWeatherUpdateTime(900);
    QVERIFY(settings->save(path, Settings::SaveKind::Automatic));
    // Neither an automatic save nor a user save rewrites the file when nothing changed, so its
    // hand-made bytes stay.
    QVERIFY(settings->save(path));
    QCOMPARE(testsupport::ReadFile(path), kHandMadeProfile);

    // What the user sets is written, also a setting the file did not hold; the rest stays unsaid.
    settings->setWeatherRange(200);
    settings->setInterfacePort(1234);
    // The download update time is not in the profile; because the user set it, it is added to the
    // file.
    settings->setWeatherDownloadUpdateTime(1200);
    QVERIFY(settings->save(path));
    const IniContents written = ReadIniFile(path);
    QCOMPARE(written.status, IniContents::Status::Ok);
    // Only the file's own keys and the newly set one are present. The update time came from the
    // main file unchanged, so it is not written into the profile.
    QCOMPARE(written.values.keys(), (QStringList{"interface/interfacetype", "interface/port", "paths/sim",
                                                 "weather/downloadupdatetime", "weather/range"}));
    QCOMPARE(written.values.value("weather/range").toString(), QString("200"));
    // Set to the default, it is written too: the file said otherwise.
    QCOMPARE(written.values.value("interface/port").toString(), QString("1234"));

    // A new profile gets every value.
    const QString copy = home.workFolder() + "profiles/copy.ini";
    // Saving to a profile that does not exist yet writes every profile key, not only the changed
    // ones.
    QVERIFY(settings->save(copy));
    QVERIFY(ReadIniFile(copy).values.contains("weather/icinginclouds"));
}

namespace {

// A profile as the program saves it, and the values nimbrava.ini has in use beside it.
const QByteArray kSavedProfile = "[interface]\ninterfacetype=4\nport=18205\n\n[paths]\nsim=/sims/xp11\n\n"
                                 "[weather]\nrange=150\nupdatetime=300\n";
// Every key here differs from the saved profile, so each getter shows whether its value came from
// the profile or stayed in use.
const QByteArray kMainBeside = "[main]\nprofile=trial.ini\n[interface]\ninterfacetype=2\nport=4711\n[paths]\n"
                               "sim=/sims/p3d\n[weather]\nrange=90\nupdatetime=450\n";

} // namespace

void TestSettings::damagedProfileReadInPart_data()
{
    QTest::addColumn<QByteArray>("damaged");
    QTest::addColumn<QStringList>("notRead");
    // The text ends 8 bytes after the start of "sim=", giving "sim=/sim", so the value is cut
    // mid-line and everything after it is missing.
    QTest::newRow("cut in a line") << kSavedProfile.left(kSavedProfile.indexOf("sim=") + 8)
                                   << QStringList{"paths/sim", "weather/range", "weather/updatetime"};
    // The file ends in a cut header "[pa", so the paths and weather groups are lost.
    QTest::newRow("cut at a line's end") << kSavedProfile.left(kSavedProfile.indexOf("[paths]")) + "[pa"
                                         << QStringList{"paths/sim", "weather/range", "weather/updatetime"};
    // Without "=" only the port line is lost; the rest of the file still reads.
    QTest::newRow("a line without \"=\"") << QByteArray(kSavedProfile).replace("port=18205", "port 18205")
                                          << QStringList{"interface/port"};
    // The literal is split so the hex escape ends after 03. Otherwise the following digits 5 and 0
    // would be taken into the escape as well.
    QTest::newRow("a control byte in a line") << QByteArray(kSavedProfile).replace("range=150", "range=1\x03" "50")
                                              << QStringList{"weather/range"};
    // A broken header loses every key under it, here both weather keys.
    QTest::newRow("a broken section name") << QByteArray(kSavedProfile).replace("[weather]", "[wea\xff\xfe")
                                           << QStringList{"weather/range", "weather/updatetime"};
    // Three faults on separate lines each lose only their own key; "range=far" is also not a
    // number.
    QTest::newRow("three bad lines") << QByteArray(kSavedProfile)
                                            .replace("port=18205", "port 18205")
                                            .replace("range=150", "range=far")
                                            .replace("sim=/sims/xp11", "sim=/sims/\x01xp11")
                                     << QStringList{"interface/port", "paths/sim", "weather/range"};
}

// A damaged profile gives what stands whole in it; every setting it could not give keeps the value
// in use and is named. The file and its last good copy stay as they are until the user saves.
void TestSettings::damagedProfileReadInPart()
{
    QFETCH(QByteArray, damaged);
    QFETCH(QStringList, notRead);
    TemporaryHome home;
    QVERIFY(home.writeFile("nimbrava.ini", kMainBeside));
    const QString path = home.workFolder() + "profiles/trial.ini";
    QVERIFY(home.writeFile(path, kSavedProfile));
    // A start that reads it whole keeps its copy.
    MakeSettings("nimbrava.ini");
    const QString copy = home.workFolder() + "Backups/profiles/trial.ini";
    QCOMPARE(testsupport::ReadFile(copy), kSavedProfile);
    QVERIFY(home.writeFile(path, damaged));
    // The main file's text is written again, so the second start sees exactly the values listed
    // under inUseBefore.
    QVERIFY(home.writeFile("nimbrava.ini", kMainBeside));

    auto settings = MakeSettings("nimbrava.ini");
    QCOMPARE(settings->getProfile(), QString("trial.ini"));
    const QHash<QString, QString> fromProfile{{"interface/interfacetype", "4"}, {"interface/port", "18205"},
                                              {"paths/sim", "/sims/xp11"},      {"weather/range", "150"},
                                              {"weather/updatetime", "300"}};
    const QHash<QString, QString> inUseBefore{{"interface/interfacetype", "2"}, {"interface/port", "4711"},
                                              {"paths/sim", "/sims/p3d"},       {"weather/range", "90"},
                                              {"weather/updatetime", "450"}};
    for (auto it = fromProfile.constBegin(); it != fromProfile.constEnd(); ++it) {
        // A key that could not be read keeps the main file's value; every other key takes the
        // profile's value.
        const QString expected = notRead.contains(it.key()) ? inUseBefore.value(it.key()) : it.value();
        QCOMPARE(Getters().value(it.key())(*settings).toString(), expected);
    }
    const Settings::LoadReport report = settings->takeLoadReport();
    // A partly read profile is still used, so nothing is refused; the losses appear as warnings.
    QCOMPARE(report.refused, QStringList());
    const QString told = report.warnings.join('\n');
    for (const QString& key : notRead)
        QVERIFY2(told.contains(key), qPrintable(key + " not in:\n" + told));
    // None that it gave is named.
    for (auto it = fromProfile.constBegin(); it != fromProfile.constEnd(); ++it) {
        if (!notRead.contains(it.key()))
            QVERIFY2(!told.contains(it.key()), qPrintable(it.key() + " in:\n" + told));
    }
    // The message tells the user that the damaged file is left as it is until they save.
    QVERIFY(report.Message().contains("The file is not written until you save the settings"));

    // What it promises holds: the program's own saves leave it, and its copy stays the good one.
    QVERIFY(settings->save(path, Settings::SaveKind::Automatic));
    QVERIFY(settings->save("nimbrava.ini", Settings::SaveKind::Automatic));
    // Automatic saves leave the damaged bytes in place; only a user save may rewrite the file.
    QCOMPARE(testsupport::ReadFile(path), damaged);
    auto next = MakeSettings("nimbrava.ini");
    // A further start that reads the damaged file does not overwrite the good copy.
    QCOMPARE(testsupport::ReadFile(copy), kSavedProfile);
    QCOMPARE(testsupport::ReadFile(path), damaged);
    // nimbrava.ini holds what was in use; its own copy the same.
    for (const QString& name : {QStringLiteral("nimbrava.ini"), QStringLiteral("Backups/nimbrava.ini")}) {
        // The backup lives under the work folder, while the main file lives in the working
        // directory.
        const QString file = name.startsWith("Backups") ? home.workFolder() + name : home.workingDirectory() + "/" + name;
        for (auto it = fromProfile.constBegin(); it != fromProfile.constEnd(); ++it) {
            const QString expected = notRead.contains(it.key()) ? inUseBefore.value(it.key()) : it.value();
            // Both the main file and its copy record the values that were in use after the partial
            // read.
            QCOMPARE(StoredValue(file, it.key()).toString(), expected);
        }
    }
}

// The last good copy is replaced only by a file read whole that lost none of its values.
void TestSettings::lastGoodCopyKeepsWhatAFileLost()
{
    TemporaryHome home;
    const QByteArray whole = "[interface]\nport=4711\n[weather]\nrange=90\nsource=3\n";
    QVERIFY(home.writeFile("nimbrava.ini", whole));
    // A start that reads the whole file stores it byte for byte as the last good copy.
    MakeSettings("nimbrava.ini");
    const QString copy = home.workFolder() + "Backups/nimbrava.ini";
    QCOMPARE(testsupport::ReadFile(copy), whole);

    // Cut at a line's end: read whole, but the port is gone; the copy keeps it, and the start names it.
    QVERIFY(home.writeFile("nimbrava.ini", "[weather]\nrange=90\nsource=3\n"));
    auto cut = MakeSettings("nimbrava.ini");
    QCOMPARE(testsupport::ReadFile(copy), whole);
    const Settings::LoadReport report = cut->takeLoadReport();
    // The copy held a port the file no longer does. It is reported as lost with the copy's 4711
    // beside the default 1234 now in use.
    QCOMPARE(report.lost.size(), 1);
    QCOMPARE(report.lost.first().shown, QStringLiteral("interface/port: 4711 in the copy, 1234 now"));
    QCOMPARE(report.lostCopy, copy);
    // Asks is true because there is a lost value to offer back.
    QVERIFY(report.Asks());

    // Whole again, and more: it replaces the copy.
    const QByteArray more = "[interface]\nport=4712\n[weather]\nrange=90\nsource=3\nupdatetime=900\n";
    // Every value of the copy is present again, even with a different port, plus a new key, so the
    // file replaces the copy.
    QVERIFY(home.writeFile("nimbrava.ini", more));
    MakeSettings("nimbrava.ini");
    QCOMPARE(testsupport::ReadFile(copy), more);

    // A line whose value is the default lost nothing: the file replaces the copy, and nobody is asked.
    const QByteArray withoutSource = "[interface]\nport=4712\n[weather]\nrange=90\nupdatetime=900\n";
    // The source line is removed, but the copy's 3 equals the default, so nothing is lost and the
    // file replaces the copy.
    QVERIFY(home.writeFile("nimbrava.ini", withoutSource));
    QVERIFY(!MakeSettings("nimbrava.ini")->takeLoadReport().Asks());
    QCOMPARE(testsupport::ReadFile(copy), withoutSource);
}

// A line removed by hand: the start names it with the copy's value; the program's own saves leave the
// file without it and the copy as it is, and each save of the user's replaces the copy's values.
void TestSettings::copyFollowsUserSaves()
{
    TemporaryHome home;
    const QString main = home.workingDirectory() + "/nimbrava.ini";
    const QString copy = home.workFolder() + "Backups/nimbrava.ini";
    QVERIFY(home.writeFile("nimbrava.ini", "[interface]\nport=4711\n[weather]\nrange=90\nupdatetime=900\n"));
    MakeSettings("nimbrava.ini");
    // Removing the range line makes the copy hold a value the file has lost.
    QVERIFY(home.writeFile("nimbrava.ini", "[interface]\nport=4711\n[weather]\nupdatetime=900\n"));

    auto settings = MakeSettings("nimbrava.ini");
    const Settings::LoadReport report = settings->takeLoadReport();
    QCOMPARE(report.lost.size(), 1);
    QCOMPARE(report.lost.first().name, QStringLiteral("weather/range"));
    // The copy's 90 is shown beside the default 100 now in use.
    QVERIFY(report.Message().contains("weather/range: 90 in the copy, 100 now"));
    QCOMPARE(settings->getWeatherRange(), 100);
    // The program's own save leaves the file without the range and leaves the copy untouched.
    QVERIFY(settings->save("nimbrava.ini", Settings::SaveKind::Automatic));
    QVERIFY(!KeysOf(main).contains("weather/range"));
    QCOMPARE(StoredValue(copy, "weather/range").toInt(), 90);

    // Each user save rewrites both the file and the copy; for example, range 150 stores port 15000
    // in both.
    for (const int range : {120, 150, 180}) {
        settings->setWeatherRange(range);
        settings->setInterfacePort(range * 100);
        QVERIFY(settings->save("nimbrava.ini"));
        QCOMPARE(StoredValue(main, "weather/range").toInt(), range);
        QCOMPARE(StoredValue(copy, "weather/range").toInt(), range);
        QCOMPARE(StoredValue(copy, "interface/port").toInt(), range * 100);
    }
    // A key the user never changed keeps its value in the copy across the user saves.
    QCOMPARE(StoredValue(copy, "weather/updatetime").toInt(), 900);

    // Nothing lost any more: the next start asks nothing, and the copy is the file.
    auto next = MakeSettings("nimbrava.ini");
    QVERIFY(!next->takeLoadReport().Asks());
    QCOMPARE(next->getWeatherRange(), 180);
    // The copy is byte for byte the file once a user save has written it.
    QCOMPARE(testsupport::ReadFile(copy), testsupport::ReadFile(main));
}

// Taking the copy's values puts back those not changed since the start, "Record flight" named first, and
// the keys the program does not know into the file's next save; a choice made since stays.
void TestSettings::lostValuesRestored()
{
    TemporaryHome home;
    const QString main = home.workingDirectory() + "/nimbrava.ini";
    // The start reads this file whole and keeps it as the copy; the file is then emptied so every
    // value looks lost.
    QVERIFY(home.writeFile("nimbrava.ini", "[recorder]\nenable=true\n[url]\nfileinfo=http://127.0.0.1:1/\n"
                                           "[weather]\nrange=90\nupdatetime=900\nsource=3\n"));
    MakeSettings("nimbrava.ini");
    QVERIFY(home.writeFile("nimbrava.ini", QByteArray()));

    auto settings = MakeSettings("nimbrava.ini");
    QStringList names;
    for (const Settings::LoadReport::Lost& lost : settings->takeLoadReport().lost)
        names << lost.name;
    // The recorder switch is listed first, under a readable name with its key. source=3 equals the
    // default, so it is not among the lost.
    QCOMPARE(names, QStringList({"Record flight (recorder/enable)", "url/fileinfo", "weather/range",
                                 "weather/updatetime"}));
    // The update time is changed after the start, so restoring must leave the user's 1200.
    settings->setWeatherUpdateTime(1200);
    QSignalSpy told(settings.get(), &Settings::valueChanged);
    // Three values come back: the recorder switch, the file-info address and the range; the
    // changed update time is left alone.
    QCOMPARE(settings->restoreLostValues(), 3);
    QList<SettingKey> keys;
    for (const QList<QVariant>& change : told)
        keys << change.at(0).value<SettingKey>();
    std::sort(keys.begin(), keys.end());
    // Only keys that have a SettingKey and changed are reported, so restoring the file-info
    // address sends no signal.
    QCOMPARE(keys, (QList<SettingKey>{SettingKey::RecorderEnable, SettingKey::WeatherRange}));
    QVERIFY(settings->getRecorderEnable());
    QCOMPARE(settings->getWeatherRange(), 90);
    QCOMPARE(settings->getWeatherUpdateTime(), 1200);
    QCOMPARE(settings->getUrlFileInfo(), QStringLiteral("http://127.0.0.1:1/"));
    QVERIFY(settings->save("nimbrava.ini"));
    // The restored key is written in the next user save.
    QCOMPARE(StoredValue(main, "url/fileinfo").toString(), QStringLiteral("http://127.0.0.1:1/"));
    QCOMPARE(StoredValue(main, "weather/updatetime").toInt(), 1200);
    // With every value restored and saved, a later start finds nothing lost.
    QVERIFY(!MakeSettings("nimbrava.ini")->takeLoadReport().Asks());
}

void TestSettings::refusedProfileKeepsValuesInUse_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QString>("told");
    QTest::addColumn<bool>("backedUp");
    QTest::newRow("typed value") << "b.ini" << testsupport::ReadData("services/typedvalue.ini")
                                 << "holds a typed value" << true;
    // No contents means the file is not written, so the profile is missing.
    QTest::newRow("gone since it was listed") << "b.ini" << QByteArray() << "does not exist" << false;
    // A name leading out of the profiles folder is refused before any file is read.
    QTest::newRow("outside the profiles folder") << "../b.ini" << QByteArray() << "not the name of a profile"
                                                 << false;
}

// A profile of which nothing can be read is refused: the profile and the values in use stay.
void TestSettings::refusedProfileKeepsValuesInUse()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, contents);
    QFETCH(QString, told);
    QFETCH(bool, backedUp);
    TemporaryHome home;
    // Profile a.ini, chosen by the main file, is the one in use, with a range of 300.
    QVERIFY(home.writeFile(home.workFolder() + "profiles/a.ini", "[weather]\nrange=300\n"));
    QVERIFY(home.writeFile("nimbrava.ini", "[main]\nprofile=a.ini\n"));
    const QString path = home.workFolder() + "profiles/" + name;
    if (!contents.isEmpty())
        QVERIFY(home.writeFile(path, contents));
    auto settings = MakeSettings("nimbrava.ini");
    QCOMPARE(settings->getWeatherRange(), 300);
    // The start's report is taken and dropped so each attempt below sees only its own report.
    settings->takeLoadReport();

    // Asked twice, told twice; the file is copied once.
    for (int attempt = 0; attempt < 2; ++attempt) {
        QVERIFY(!settings->useProfile(name));
        QCOMPARE(settings->getProfile(), QString("a.ini"));
        QCOMPARE(settings->getWeatherRange(), 300);
        const Settings::LoadReport report = settings->takeLoadReport();
        QVERIFY2(report.refused.join('\n').contains(told), qPrintable(report.refused.join('\n')));
        QCOMPARE(report.warnings, QStringList());
        QVERIFY(report.Message().contains("Nimbrava keeps the settings it had in use"));
    }
    // The backup's name starts with the profile's base name and an underscore.
    const QStringList copies = QDir(home.workFolder() + "Backups").entryList({"b_*"}, QDir::Files);
    QCOMPARE(copies.size(), backedUp ? 1 : 0);
    // The program's own saves leave it as it is.
    if (!contents.isEmpty()) {
        // The program's own save of a refused profile writes nothing into it.
        QVERIFY(settings->save(path, Settings::SaveKind::Automatic));
        QCOMPARE(testsupport::ReadFile(path), contents);
    }
}

void TestSettings::mapLastPosReading_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<double>("latitude");
    QTest::addColumn<double>("longitude");
    // Anything but two numbers on the globe is no position: the default stands.
    QTest::newRow("two numbers") << "48.5:-11.25" << 48.5 << -11.25;
    // The limits -90 and 180 are accepted as a position.
    QTest::newRow("the poles and the date line") << "-90:180" << -90.0 << 180.0;
    QTest::newRow("single number") << "48.5" << 51.3 << 13.5;
    QTest::newRow("three parts") << "1:2:3" << 51.3 << 13.5;
    QTest::newRow("no numbers") << "abc:def" << 51.3 << 13.5;
    QTest::newRow("empty parts") << ":" << 51.3 << 13.5;
    // "48,5" is not a number to this reader, so the default position stands.
    QTest::newRow("decimal comma is no number") << "48,5:11" << 51.3 << 13.5;
    // A latitude of 95 is off the globe, so the whole pair falls back to 51.3 and 13.5.
    QTest::newRow("off the globe") << "95:10" << 51.3 << 13.5;
}

void TestSettings::mapLastPosReading()
{
    QFETCH(QString, stored);
    QFETCH(double, latitude);
    QFETCH(double, longitude);
    TemporaryHome home;
    // The value is quoted so that under QSettings' ini rules a comma, as in the decimal-comma row,
    // stays part of one string instead of splitting it into a list.
    QVERIFY(home.writeFile("nimbrava.ini", "[map]\nlastpos=\"" + stored.toUtf8() + "\"\n"));
    auto settings = MakeSettings("nimbrava.ini");
    // QCOMPARE on doubles uses a fuzzy comparison, so parsed values such as 48.5 need not match
    // bit for bit.
    QCOMPARE(settings->getMapLastPos().latitude(), latitude);
    QCOMPARE(settings->getMapLastPos().longitude(), longitude);
}

void TestSettings::mapLastPosWriting_data()
{
    QTest::addColumn<double>("latitude");
    QTest::addColumn<double>("longitude");
    QTest::addColumn<QString>("expected");
    QTest::newRow("default") << 51.3 << 13.5 << "51.3:13.5";
    // Six significant digits: 48.123456789 becomes 48.1235 and -11.987654321 becomes -11.9877.
    QTest::newRow("six significant digits") << 48.123456789 << -11.987654321 << "48.1235:-11.9877";
    // Whole numbers are written without a decimal point, as "-33:151".
    QTest::newRow("whole numbers") << -33.0 << 151.0 << "-33:151";
}

void TestSettings::mapLastPosWriting()
{
    QFETCH(double, latitude);
    QFETCH(double, longitude);
    QFETCH(QString, expected);
    TemporaryHome home;
    auto settings = MakeSettings("nimbrava.ini");
    settings->setMapLastPos(QGeoCoordinate(latitude, longitude));
    settings->save("nimbrava.ini");
    // The position is written as one "latitude:longitude" text value.
    QCOMPARE(StoredValue(home.workingDirectory() + "/nimbrava.ini", "map/lastpos").toString(), expected);
}

void TestSettings::badValuesFallBackToDefaults_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");
    // The part of the warning line after the file name; empty: the value is taken, no warning.
    QTest::addColumn<QString>("warning");

    // Builds the expected warning after the file prefix; for example, ("weather/range", "0",
    // "100") gives "weather/range=0 is not a valid value; the default 100 is used".
    const auto bad = [](const char* key, const char* value, const char* fallback) {
        return QStringLiteral("%1=%2 is not a valid value; the default %3 is used").arg(key, value, fallback);
    };
    QTest::newRow("interface type that is no number")
        << QByteArray("[interface]\ninterfacetype=abc\n") << "interface/interfacetype" << "1"
        << bad("interface/interfacetype", "abc", "1");
    QTest::newRow("interface type out of range") << QByteArray("[interface]\ninterfacetype=7\n")
                                                 << "interface/interfacetype" << "1"
                                                 << bad("interface/interfacetype", "7", "1");
    QTest::newRow("negative update time") << QByteArray("[weather]\nupdatetime=-5\n") << "weather/updatetime"
                                          << "600" << bad("weather/updatetime", "-5", "600");
    // A range of 0 is rejected, while 600 is accepted as the top of the range.
    QTest::newRow("range 0") << QByteArray("[weather]\nrange=0\n") << "weather/range" << "100"
                             << bad("weather/range", "0", "100");
    QTest::newRow("range as a word") << QByteArray("[weather]\nrange=far\n") << "weather/range" << "100"
                                     << bad("weather/range", "far", "100");
    QTest::newRow("port with letters") << QByteArray("[interface]\nport=12x\n") << "interface/port" << "1234"
                                       << bad("interface/port", "12x", "1234");
    // 70000 is beyond the largest port number and falls back to 1234.
    QTest::newRow("port above 65535") << QByteArray("[interface]\nport=70000\n") << "interface/port" << "1234"
                                      << bad("interface/port", "70000", "1234");
    QTest::newRow("unknown data set") << QByteArray("[weather]\nsource=0\n") << "weather/source" << "3"
                                      << bad("weather/source", "0", "3");
    QTest::newRow("unknown server type") << QByteArray("[weather]\nwxservertype=4\n") << "weather/wxservertype"
                                         << "0" << bad("weather/wxservertype", "4", "0");
    QTest::newRow("logger level") << QByteArray("[main]\nloggerlevel=9\n") << "main/loggerlevel" << "1"
                                  << bad("main/loggerlevel", "9", "1");
    QTest::newRow("bool as a word") << QByteArray("[weather]\nsynopoff=maybe\n") << "weather/synopoff" << "false"
                                    << bad("weather/synopoff", "maybe", "false");
    QTest::newRow("last position as words") << QByteArray("[map]\nlastpos=north:east\n") << "map/lastpos"
                                            << "51.3:13.5" << bad("map/lastpos", "north:east", "51.3:13.5");
    // A minimum poll time of 5 is below the allowed floor and falls back to 200.
    QTest::newRow("polling faster than the simulator answers")
        << QByteArray("[interface]\nserverupdatetimemin=5\n") << "interface/serverupdatetimemin" << "200"
        << bad("interface/serverupdatetimemin", "5", "200");

    // Booleans accept 1 and any letter case, with no warning.
    QTest::newRow("bool as 1") << QByteArray("[weather]\nsynopoff=1\n") << "weather/synopoff" << "true" << "";
    QTest::newRow("bool in capitals") << QByteArray("[weather]\nsynopoff=TRUE\n") << "weather/synopoff" << "true"
                                      << "";
    QTest::newRow("range at its top") << QByteArray("[weather]\nrange=600\n") << "weather/range" << "600" << "";
    QTest::newRow("update time at its bottom") << QByteArray("[weather]\nupdatetime=300\n") << "weather/updatetime"
                                               << "300" << "";
    // Blanks inside the quotes around a number are trimmed away.
    QTest::newRow("number between blanks") << QByteArray("[interface]\nport=\" 4711 \"\n") << "interface/port"
                                           << "4711" << "";
    QTest::newRow("valid last position") << QByteArray("[map]\nlastpos=-33.9:151.2\n") << "map/lastpos"
                                         << "-33.9:151.2" << "";
    // Free-text keys are not checked, so any text is taken as it stands.
    QTest::newRow("text is taken as it stands") << QByteArray("[interface]\nip=not an address\n") << "interface/ip"
                                                << "not an address" << "";
    // Profiles are files of the profiles folder: a name that leads elsewhere is refused.
    const QString folderName = QStringLiteral("=%1 names a folder; a profile is a bare file name in the profiles "
                                              "folder, so no profile is used");
    QTest::newRow("profile up and out") << QByteArray("[main]\nprofile=../../x.ini\n") << "main/profile" << ""
                                        << "main/profile" + folderName.arg("../../x.ini");
    // The ini text has two backslashes, which QSettings reads as one, so the warning shows
    // "sub\x.ini".
    QTest::newRow("profile with a Windows folder") << QByteArray("[main]\nprofile=sub\\\\x.ini\n") << "main/profile"
                                                   << "" << "main/profile" + folderName.arg("sub\\x.ini");
    QTest::newRow("profile as a path") << QByteArray("[main]\nprofile=/etc/x.ini\n") << "main/profile" << ""
                                       << "main/profile" + folderName.arg("/etc/x.ini");
    QTest::newRow("bare profile name") << QByteArray("[main]\nprofile=night.ini\n") << "main/profile" << "night.ini"
                                       << "";
}

void TestSettings::badValuesFallBackToDefaults()
{
    QFETCH(QByteArray, ini);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    QFETCH(QString, warning);
    TemporaryHome home;
    QVERIFY(home.writeFile("nimbrava.ini", ini));
    // A profile that is there to be read.
    if (key == QLatin1String("main/profile") && !expected.isEmpty())
        QVERIFY(home.writeFile(home.workFolder() + "profiles/" + expected, QByteArray()));
    auto settings = MakeSettings("nimbrava.ini");
    QCOMPARE(Getters().value(key)(*settings).toString(), expected);

    const Settings::LoadReport report = settings->takeLoadReport();
    // A bad value is not an unreadable file, so it never produces a backup.
    QVERIFY(report.backups.isEmpty());
    if (warning.isEmpty()) {
        QCOMPARE(report.warnings, QStringList());
    } else {
        // The warning names the file it came from, "(Settings) - nimbrava.ini: ", followed by the
        // row's text.
        QCOMPARE(report.warnings, QStringList{QStringLiteral("(Settings) - nimbrava.ini: ") + warning});
    }
    // Taken once.
    QVERIFY(settings->takeLoadReport().warnings.isEmpty());

    // The same check applies to a profile, naming its file.
    QVERIFY(home.writeFile(settings->getProfilesFolder() + "p.ini", ini));
    settings->load(settings->getProfilesFolder() + "p.ini");
    const QStringList profileWarnings = settings->takeLoadReport().warnings;
    // Only keys of the profile block are checked in a profile; application keys there are skipped
    // without any warning.
    if (IsProfileKey(key)) {
        QCOMPARE(profileWarnings.size(), warning.isEmpty() ? 0 : 1);
        if (!warning.isEmpty())
            QCOMPARE(profileWarnings.first(), QStringLiteral("(Settings) - p.ini: ") + warning);
    } else {
        QVERIFY(profileWarnings.isEmpty());
    }
}

void TestSettings::unreadableFileIsBackedUp_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("backupStart");
    QTest::addColumn<QByteArray>("broken");
    // The port the program goes on with: what could be read, or the default.
    QTest::addColumn<int>("port");
    // A group header without its closing bracket: the rest of the file is still read.
    const QByteArray open = "[weather\nupdatetime=900\n[interface]\nport=4711\n";
    // A typed value: nothing of the file is used.
    const QByteArray typed = testsupport::ReadData("services/typedvalue.ini") + "[interface]\nport=4711\n";
    // An open group is kept going: the interface group below it still yields the port 4711.
    QTest::newRow("main file, open group") << "nimbrava.ini" << "nimbrava_" << open << 4711;
    QTest::newRow("profile, open group") << "profiles/night.ini" << "night_" << open << 4711;
    // A typed value makes the whole file unusable, so the port falls back to the default 1234.
    QTest::newRow("main file, typed value") << "nimbrava.ini" << "nimbrava_" << typed << 1234;
    QTest::newRow("profile, typed value") << "profiles/night.ini" << "night_" << typed << 1234;
}

void TestSettings::unreadableFileIsBackedUp()
{
    QFETCH(QString, file);
    QFETCH(QString, backupStart);
    QFETCH(QByteArray, broken);
    QFETCH(int, port);
    TemporaryHome home;
    QVERIFY(home.writeFile(file, broken));
    // The unreadable file is read at the start or loaded over the main file, depending on the row.
    auto settings = StartWith(file);

    const Settings::LoadReport report = settings->takeLoadReport();
    QCOMPARE(report.backups.size(), 1);
    const QFileInfo backup(report.backups.first());
    // Compares folders only: absolutePath of the backup gives its directory, and the same call on
    // the Backups path ending in a slash gives that folder.
    QCOMPARE(backup.absolutePath() + "/", QFileInfo(home.workFolder() + "Backups/").absolutePath() + "/");
    // Only the start and the end of the backup name are fixed; the part between them is not
    // checked.
    QVERIFY2(backup.fileName().startsWith(backupStart) && backup.fileName().endsWith(".ini"),
             qPrintable(backup.fileName()));
    QFile copy(backup.filePath());
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QCOMPARE(copy.readAll(), broken);
    // Why, and where the copy is.
    QCOMPARE(report.warnings.size(), 2);
    QVERIFY(report.warnings.first().contains(QFileInfo(file).fileName()));
    QVERIFY(report.warnings.last().contains(backup.filePath()));
    QCOMPARE(settings->getInterfacePort(), port);

    // Saved by the user, the file is written anew; the copy stays as it was, and the rewritten
    // file is read without a further copy.
    QVERIFY(settings->save(file));
    QVERIFY(copy.seek(0));
    QCOMPARE(copy.readAll(), broken);
    // The rewritten file must parse cleanly and keep the port that was in use.
    const IniContents written = ReadIniFile(QFileInfo(file).absoluteFilePath());
    QCOMPARE(written.status, IniContents::Status::Ok);
    QCOMPARE(written.values.value(QStringLiteral("interface/port")).toInt(), port);
    settings->load(file);
    // Reading the clean rewrite makes no further backup.
    QCOMPARE(settings->takeLoadReport().backups, QStringList());
    QCOMPARE(settings->getInterfacePort(), port);
}

void TestSettings::damagedFileWaitsForUserSave_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("damaged");
    QTest::addColumn<QString>("lastGoodCopy");
    // Cut in the middle of a line: the rest of the file (the interface, the servers) is gone.
    QTest::newRow("cut main file") << "nimbrava.ini" << QByteArray("[interface]\nport=4711\n[main]\nloggerlev")
                                   << "Backups/nimbrava.ini";
    QTest::newRow("garbage profile") << "profiles/night.ini" << QByteArray("\x01\x02 garbage\n[[[\n=\n")
                                     << "Backups/profiles/night.ini";
}

// A damaged file is told once, with its last good copy, and stays as it is until the user saves.
void TestSettings::damagedFileWaitsForUserSave()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, damaged);
    QFETCH(QString, lastGoodCopy);
    TemporaryHome home;
    const QByteArray good = "[interface]\nport=4711\n";
    QVERIFY(home.writeFile(file, good));
    // A start with the file whole keeps its copy.
    StartWith(file);
    const QString copyPath = home.workFolder() + lastGoodCopy;
    QCOMPARE(testsupport::ReadFile(copyPath), good);

    QVERIFY(home.writeFile(file, damaged));
    auto settings = StartWith(file);
    const Settings::LoadReport report = settings->takeLoadReport();
    // The report points to the last good copy so it can be offered to the user.
    QCOMPARE(report.lastGoodCopies, QStringList{copyPath});
    // The damaged bytes are also saved once as a backup.
    QCOMPARE(report.backups.size(), 1);
    QVERIFY(!report.warnings.isEmpty());
    // The copy of a good start is never replaced by a damaged file.
    QCOMPARE(testsupport::ReadFile(copyPath), good);

    // The program's own saves (closing, opening the settings) leave the file alone.
    settings->setInterfacePort(5000);
    // A changed value with an Automatic save still leaves the damaged file's bytes on disk.
    QVERIFY(settings->save(file, Settings::SaveKind::Automatic));
    QCOMPARE(testsupport::ReadFile(home.workingDirectory() + "/" + file), damaged);
    // Read again (a cancelled dialog), it is not told again.
    settings->load(file);
    const Settings::LoadReport again = settings->takeLoadReport();
    QCOMPARE(again.warnings, QStringList());
    QCOMPARE(again.backups, QStringList());

    // The user's save writes it.
    settings->setInterfacePort(5000);
    // A user save writes the file anew, after which it loads without warnings and holds port 5000.
    QVERIFY(settings->save(file));
    settings->load(file);
    QCOMPARE(settings->takeLoadReport().warnings, QStringList());
    QCOMPARE(settings->getInterfacePort(), 5000);
    QVERIFY(settings->save(file, Settings::SaveKind::Automatic));
}

void TestSettings::fullDiskSaveKeepsFile_data()
{
    QTest::addColumn<QString>("file");
    // The most bytes any file may grow to during the save.
    QTest::addColumn<qint64>("room");
    QTest::newRow("main file, full") << "nimbrava.ini" << qint64(0);
    QTest::newRow("main file, nearly full") << "nimbrava.ini" << qint64(300);
    QTest::newRow("profile, nearly full") << "profiles/night.ini" << qint64(300);
}

// A save the disk cannot take says so, and the file before it stays whole.
void TestSettings::fullDiskSaveKeepsFile()
{
    QFETCH(QString, file);
    QFETCH(qint64, room);
    TemporaryHome home;
    QVERIFY(home.writeFile(file, "[interface]\nport=4711\n"));
    auto settings = StartWith(file);
    const QString path = QFileInfo(file).absoluteFilePath();
    const QByteArray before = testsupport::ReadFile(path);
    QSignalSpy failed(settings.get(), &Settings::saveFailed);
    // An address of 400 characters makes the file larger than 300 bytes, so both room sizes refuse
    // it.
    settings->setInterfaceIp(QString(400, QLatin1Char('1')));
    bool saved = true;
    {
        testsupport::FileSizeLimit limit;
        // The limit object lives only inside this block, so it covers the save alone.
        limit.Apply(static_cast<rlim_t>(room));
        // The failed write must log its warning, naming the file.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Could not write .*" + QFileInfo(file).fileName()));
        saved = settings->save(file);
    }
    QVERIFY(!saved);
    // saveFailed is emitted once and carries the file's absolute path.
    QCOMPARE(failed.size(), 1);
    QVERIFY2(failed.first().first().toString().contains(path), qPrintable(failed.first().first().toString()));
    // The earlier file stays whole, byte for byte.
    QCOMPARE(testsupport::ReadFile(path), before);
    // The folder holds only the file afterwards, so no partial or side file is left from the
    // failed save.
    QCOMPARE(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files), QStringList{QFileInfo(path).fileName()});
}

void TestSettings::credentialMovesOutOfIniAtSave()
{
    TemporaryHome home;
    QVERIFY(home.writeFile("nimbrava.ini", "[rec]\nuserhash=secret-hash\nusername=pilot\n"
                                           "[flightplan]\nflightplandatabaseauthkey=fpd-key\n"));
    auto store = std::make_shared<MemoryCredentialStore>();
    auto settings = MakeSettings("nimbrava.ini", store);
    // Tokens still in the ini file from earlier are read and used.
    QCOMPARE(settings->getRecUserhash(), QString("secret-hash"));
    QCOMPARE(settings->getFlightplanDatabaseAuthKey(), QString("fpd-key"));

    settings->save("nimbrava.ini");
    const QString file = home.workingDirectory() + "/nimbrava.ini";
    // The save drops both token keys from the file but keeps ordinary rec keys such as the
    // username.
    QVERIFY(!KeysOf(file).contains("rec/userhash"));
    QVERIFY(!KeysOf(file).contains("flightplan/flightplandatabaseauthkey"));
    QCOMPARE(StoredValue(file, "rec/username").toString(), QString("pilot"));
    // The store is written through the event loop, so QTRY_COMPARE keeps processing events until
    // the value arrives.
    QTRY_COMPARE(store->Value("rec/userhash"), QString("secret-hash"));
    QTRY_COMPARE(store->Value("flightplan/flightplandatabaseauthkey"), QString("fpd-key"));
    QFile raw(file);
    QVERIFY(raw.open(QIODevice::ReadOnly));
    const QByteArray content = raw.readAll();
    // The raw bytes are searched too, so the secret does not appear anywhere in the file, not even
    // under another key.
    QVERIFY(!content.contains("secret-hash"));
    QVERIFY(!content.contains("fpd-key"));
}

void TestSettings::copiesKeepNoCredential_data()
{
    QTest::addColumn<QByteArray>("tail");
    QTest::addColumn<bool>("damaged");
    QTest::newRow("last good copy of a whole file") << QByteArray("[main]\nloggerlevel=1\n") << false;
    QTest::newRow("copy of a file cut short") << QByteArray("[main]\nloggerlev") << true;
}

// A settings file that still holds the Flight Plan Database key and the user hash in clear text
// (an older program wrote them there): every copy the program keeps of it leaves them out and
// keeps the rest.
void TestSettings::copiesKeepNoCredential()
{
    QFETCH(QByteArray, tail);
    QFETCH(bool, damaged);
    TemporaryHome home;
    QVERIFY(home.writeFile("nimbrava.ini", "[rec]\nuserhash=secret-hash\nusername=pilot\n"
                                           "[flightplan]\nflightplandatabaseauthkey=fpd-key\n" +
                                               tail));
    auto settings = MakeSettings("nimbrava.ini", std::make_shared<MemoryCredentialStore>());
    const Settings::LoadReport report = settings->takeLoadReport();
    // A damaged file's copy is named in the report's backups; a whole file's copy is the last good
    // copy under Backups.
    const QString copy = damaged ? report.backups.value(0) : home.workFolder() + "Backups/nimbrava.ini";
    QVERIFY2(QFile::exists(copy), qPrintable(copy));
    const QByteArray kept = testsupport::ReadFile(copy);
    // Neither the token values nor their key names are in the copy.
    QVERIFY2(!kept.contains("secret-hash") && !kept.contains("fpd-key") && !kept.contains("userhash") &&
                 !kept.contains("flightplandatabaseauthkey"),
             kept.constData());
    // Everything else, including the tail row, is kept in the copy.
    QVERIFY2(kept.contains("username=pilot") && kept.contains(tail), kept.constData());
    // The values themselves are still in use.
    QCOMPARE(settings->getRecUserhash(), QString("secret-hash"));
}

void TestSettings::credentialsLoadFromProtectedStorage()
{
    TemporaryHome home;
    auto store = std::make_shared<MemoryCredentialStore>();
    // The store already holds a hash before Settings starts, and the load picks it up.
    store->Write("rec/userhash", "stored-hash");
    {
        auto settings = MakeSettings("nimbrava.ini", store);
        QCOMPARE(settings->getRecUserhash(), QString("stored-hash"));
        QCOMPARE(settings->getFlightplanDatabaseAuthKey(), QString());
        settings->setFlightplanDatabaseAuthKey("new-key");
        // Clearing a token to an empty string removes it from the store at the next save.
        settings->setRecUserhash(QString());
        settings->save("nimbrava.ini");
    }
    // A cleared token leaves the storage too.
    QVERIFY(!store->Contains("rec/userhash"));
    auto settings = MakeSettings("nimbrava.ini", store);
    QCOMPARE(settings->getFlightplanDatabaseAuthKey(), QString("new-key"));
    QCOMPARE(settings->getRecUserhash(), QString());
}

void TestSettings::unavailableStorageKeepsTokenInMemoryOnly()
{
    TemporaryHome home;
    QVERIFY(home.writeFile("nimbrava.ini", "[rec]\nuserhash=legacy-hash\n"));
    auto store = std::make_shared<MemoryCredentialStore>();
    // The store refuses every read and write while it is unavailable.
    store->SetAvailable(false);
    auto settings = MakeSettings("nimbrava.ini", store);
    // The hash from the ini file is still in use for the session.
    QCOMPARE(settings->getRecUserhash(), QString("legacy-hash"));
    settings->setFlightplanDatabaseAuthKey("session-key");

    // What the log says is what happens: kept for this session, not in the file.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression("Could not store flightplan/flightplandatabaseauthkey.*kept for this "
                                            "session only and is not written to nimbrava.ini"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Could not store rec/userhash.*this session only"));
    // The save succeeds even though the tokens cannot be stored, and neither token goes into the
    // file.
    QVERIFY(settings->save("nimbrava.ini"));
    const QString file = home.workingDirectory() + "/nimbrava.ini";
    const QByteArray content = testsupport::ReadFile(file);
    QVERIFY(!content.contains("session-key"));
    QVERIFY(!content.contains("legacy-hash"));
    // The storage's answers are logged when they come.
    QVERIFY(CredentialsSettled(*settings));
    // The session keeps its tokens, also across a reload of the main file.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("not available.*flightplandatabaseauthkey"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("not available.*rec/userhash"));
    // Counts how often the token reads finish, even when they fail.
    QSignalSpy loaded(settings.get(), &Settings::sigCredentialsLoaded);
    settings->load("nimbrava.ini");
    QVERIFY(CredentialsSettled(*settings));
    // One signal per load, even though the storage answers that it is not available.
    QCOMPARE(loaded.count(), 1);
    // A failed read does not wipe the tokens held for this session.
    QCOMPARE(settings->getFlightplanDatabaseAuthKey(), QString("session-key"));
    QCOMPARE(settings->getRecUserhash(), QString("legacy-hash"));

    // Once the storage is back, the next save puts them there.
    store->SetAvailable(true);
    QVERIFY(settings->save("nimbrava.ini"));
    QVERIFY(CredentialsSettled(*settings));
    // Once the storage is available again, the next save moves both session tokens into it.
    QCOMPARE(store->Value("rec/userhash"), QString("legacy-hash"));
    QCOMPARE(store->Value("flightplan/flightplandatabaseauthkey"), QString("session-key"));
}

void TestSettings::credentialsNeverHoldTheCaller_data()
{
    QTest::addColumn<bool>("save");
    QTest::newRow("load of the main file") << false;
    QTest::newRow("save of the main file") << true;
}

// A slow protected storage never holds the thread that loads or saves (the window's): its loop
// keeps ticking, the tokens in use stay until the answer, and then the answer is applied.
void TestSettings::credentialsNeverHoldTheCaller()
{
    QFETCH(bool, save);
    TemporaryHome home;
    auto store = std::make_shared<MemoryCredentialStore>();
    store->Write("rec/userhash", "stored-hash");
    auto settings = MakeSettings("nimbrava.ini", store);
    QCOMPARE(settings->getRecUserhash(), QString("stored-hash"));
    // Changed meanwhile by another program, or by the user in this one.
    if (save)
        settings->setRecUserhash("saved-hash");
    else
        store->Write("rec/userhash", "newer-hash");
    QSignalSpy loaded(settings.get(), &Settings::sigCredentialsLoaded);

    // Hold makes the store keep every answer until Release, simulating a slow storage.
    store->Hold();
    if (save)
        QVERIFY(settings->save("nimbrava.ini"));
    else
        settings->load("nimbrava.ini");
    // Back at once (the file itself is read or written here), with the storage's answer still out;
    // the ticks count while the storage holds it.
    QCOMPARE(settings->CredentialCallsPending(), 1);
    // The storage holds its answer for 2 s; a wait for it would be a gap of 2 s.
    testsupport::LateTickCounter ticks(1000);
    ticks.Start();
    QTRY_VERIFY(store->Waiting() > 0);
    // Waits until the tick counter has covered at least 2000 ms while the answer is held.
    QTRY_VERIFY_WITH_TIMEOUT(ticks.SpanMs() >= 2000, 10000);
    // No load is reported while the answer is held back.
    QCOMPARE(loaded.count(), 0);
    // While the answer is held, the token in use is the one from before: the newly set one after a
    // save, the old stored one after a load.
    QCOMPARE(settings->getRecUserhash(), QString(save ? "saved-hash" : "stored-hash"));
    QCOMPARE(store->Value("rec/userhash"), QString(save ? "stored-hash" : "newer-hash"));

    store->Release();
    QVERIFY(CredentialsSettled(*settings));
    ticks.Stop();
    // Only a load reports loaded credentials; a save does not.
    QCOMPARE(loaded.count(), save ? 0 : 1);
    QCOMPARE(settings->getRecUserhash(), QString(save ? "saved-hash" : "newer-hash"));
    // After Release, the save row's value has reached the store and the load row's newer value is
    // in use.
    QCOMPARE(store->Value("rec/userhash"), QString(save ? "saved-hash" : "newer-hash"));
    const QByteArray ini = testsupport::ReadFile(home.workingDirectory() + "/nimbrava.ini");
    QVERIFY(!ini.contains("saved-hash"));
    QVERIFY(!ini.contains("newer-hash"));
    // No late ticks means the event loop never stalled while the storage held its answer.
    QVERIFY2(ticks.LateTicks() == 0, qPrintable(QString("longest gap %1 ms").arg(ticks.LongestGapMs())));
}

// A token asked for while it is set keeps the one set; a token that could not be read is not
// taken for an empty one: a save leaves the stored one, and the next load brings it.
void TestSettings::lateTokensLoseNothing()
{
    TemporaryHome home;
    auto store = std::make_shared<MemoryCredentialStore>();
    store->Write("rec/userhash", "stored-hash");
    store->SetAvailable(false);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("not available.*flightplandatabaseauthkey"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("not available.*rec/userhash"));
    // The store is unavailable at the start, so the hash cannot be read and both reads warn.
    auto settings = MakeSettings("nimbrava.ini", store);
    // The unread hash shows as empty, but it is not treated as a cleared token.
    QCOMPARE(settings->getRecUserhash(), QString());

    store->SetAvailable(true);
    settings->setFlightplanDatabaseAuthKey("typed-key");
    QVERIFY(settings->save("nimbrava.ini"));
    QVERIFY(CredentialsSettled(*settings));
    // The save keeps the stored hash instead of erasing it with the empty value from the failed
    // read.
    QCOMPARE(store->Value("rec/userhash"), QString("stored-hash"));
    QCOMPARE(store->Value("flightplan/flightplandatabaseauthkey"), QString("typed-key"));

    store->Hold();
    // The load's answer is held back, so the setter below runs while the read is still
    // outstanding.
    settings->load("nimbrava.ini");
    QTRY_VERIFY(store->Waiting() > 0);
    settings->setFlightplanDatabaseAuthKey("newer-key");
    store->Release();
    QVERIFY(CredentialsSettled(*settings));
    QCOMPARE(settings->getRecUserhash(), QString("stored-hash"));
    // The late answer brings the stored hash, but it does not overwrite the key the user set while
    // it was pending.
    QCOMPARE(settings->getFlightplanDatabaseAuthKey(), QString("newer-key"));
}

// The save at the program's end: the settings go right after it, and still the storage gets the
// token before they are gone.
void TestSettings::tokensSavedLastReachStorage()
{
    TemporaryHome home;
    auto store = std::make_shared<MemoryCredentialStore>();
    auto settings = MakeSettings("nimbrava.ini", store);
    settings->setRecUserhash("closing-hash");
    QVERIFY(settings->save("nimbrava.ini"));
    // Settings is destroyed right after the save, and the store holds the token without any event
    // loop turn.
    settings.reset();
    QCOMPARE(store->Value("rec/userhash"), QString("closing-hash"));
}

void TestSettings::concurrentGettersRaceLoad()
{
    TemporaryHome home;
    // File a moves the work folder elsewhere and file b does not, so the profiles folder flips
    // between two paths with each load.
    const QString other = home.documents() + "/elsewhere/";
    QVERIFY(home.writeFile("a/nimbrava.ini", "[paths]\nworkfolder=" + other.toUtf8() +
                                                 "\n[map]\nlastpos=\"10:20\"\n[url]\nhost=https://a.example\n"));
    QVERIFY(home.writeFile("b/nimbrava.ini", "[map]\nlastpos=\"30:40\"\n[url]\nhost=https://b.example\n"));
    auto settings = MakeSettings("a/nimbrava.ini");

    std::atomic<bool> stop{false};
    std::atomic<int> badReads{0};
    std::vector<std::thread> readers;
    // Four reader threads, each making at most 20000 passes or stopping when stop is set.
    for (int t = 0; t < 4; ++t) {
        readers.emplace_back([&] {
            for (int i = 0; i < 20000 && !stop.load(); ++i) {
                const QString profiles = settings->getProfilesFolder();
                const QGeoCoordinate position = settings->getMapLastPos();
                const QString host = settings->getUrlHost();
                // Every read must come entirely from one file; a value mixed from two loads counts
                // as a bad read.
                const bool folderWhole = profiles == other + "profiles/" || profiles == home.workFolder() + "profiles/";
                const bool positionWhole = (position.latitude() == 10 && position.longitude() == 20) ||
                                           (position.latitude() == 30 && position.longitude() == 40);
                const bool hostWhole = host == "https://a.example" || host == "https://b.example";
                if (!folderWhole || !positionWhole || !hostWhole) {
                    ++badReads;
                }
                // Called only to exercise these getters alongside the loads; their results are not
                // checked.
                settings->getGribUrl(aviation::Position(1, 2), true);
                settings->getProgramVersion();
            }
        });
    }
    // The main thread loads 200 times, b on even passes and a on odd ones, so the last load is
    // file a.
    for (int i = 0; i < 200; ++i) {
        settings->load(i % 2 ? "a/nimbrava.ini" : "b/nimbrava.ini");
    }
    // Tells the readers to stop, then joins them before the count is read.
    stop = true;
    for (auto& reader : readers) {
        reader.join();
    }
    // Any bad read means a getter saw a value from a load that was only partly applied.
    QCOMPARE(badReads.load(), 0);
}

// QTEST_GUILESS_MAIN creates a QCoreApplication, so signals and qWaitFor have an event loop
// without a GUI.
QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"

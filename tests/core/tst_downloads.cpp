/*
 * Drives the weather download path end to end against a local HTTP server. A rig writes an ini
 * file into a temporary home and starts the controller with a fixed clock, a fake view and a
 * scripted prompt. The tests then trigger downloads and check the requested paths, log lines,
 * status texts, prompts, stored reports and exported files. The WeatherBundle cases call its
 * static builders directly. Each test gets a fresh server in init(), and cleanup() clears the
 * interface factory default, because several tests point it at a factory that lives on their own
 * stack.
 */
#include <QtTest>

#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>
#include <optional>

#include "aviation/metar.h"
#include "aviation/position.h"
#include "core/controller.h"
#include "core/controllerhistorywx.h"
#include "core/controllertestseam.h"
#include "core/weatherbundle.h"
#include "core/weatherdownloads.h"
#include "fsinterface/connectworker.h"
#include "fsinterface/fsinterfacefactory.h"
#include "services/settings.h"
#include "services/stringhelpers.h"
#include "services/uncompress.h"
#include "support/controllerrig.h"
#include "support/fakeview.h"
#include "support/filesizelimit.h"
#include "support/fixedclock.h"
#include "support/localhttpserver.h"
#include "support/scriptedfsinterface.h"
#include "support/temporaryhome.h"
#include "support/testdata.h"
#include "support/textfile.h"
#include "weather/weatherworker.h"
#include "weather/weatherwrapper.h"

using testsupport::HttpResponse;
using testsupport::LocalHttpServer;

namespace {

// Prefix of the log line each finished decode writes; tests count these lines to know how many
// decodes have ended, and compare the text after it.
const QString kFinished = QStringLiteral("(WeatherDownloads) - finished initialization of weather data: ");
// Ten stations for CompressedBundle; at() asserts on an index past the list, so a count above ten
// is out of range.
const QStringList kAirports{"EDDF", "EGLL", "LFPG", "EHAM", "LOWW", "LSZH", "EDDM", "EKCH", "ESSA", "ENGM"};

// A bundle of count METARs (at most ten, each at a built-in airport), zlib-compressed as the
// data-set files may come.
QByteArray CompressedBundle(int count)
{
    // The METAR section starts on its own line, then one report per airport, each ending in a line
    // feed. CompressedBundle(9) gives nine such lines, EDDF through ESSA.
    QByteArray text = "[METAR]\n";
    for (int i = 0; i < count; ++i)
        text += kAirports.at(i).toUtf8() + " 131220Z 24012KT 9999 BKN040 08/03 Q1012\n";
    // An empty SYNOP section follows, so a bundle built here yields "N Metars, additional WX:0".
    text += "[/METAR]\n[SYNOP]\n[/SYNOP]\n";
    // qCompress puts the length in front of a zlib stream.
    return qCompress(text).mid(4);
}

// One program start in a temporary home: settings from the given values (on top of a primary and a
// secondary server below the local server, server type 1, NOAA, no start-up download), a fake
// window, the prompt seam and the controller, started with the built-in airports and stations.
struct Rig : testsupport::ProgramStart
{
    // The ini file must be written before ProgramSettings() reads it. Base members and the clock
    // and home members are already built when this body runs, so the fixed clock is in force and
    // the home folder exists.
    Rig(const LocalHttpServer& server, const QVariantMap& values = {})
    {
        // The file goes into the temporary home's working directory, where the program settings
        // look for it.
        QSettings ini(home.workingDirectory() + QStringLiteral("/nimbrava.ini"), QSettings::IniFormat);
        // Both servers point below the one local server, so its request log shows which server was
        // tried: paths under /one are the primary, under /two the secondary.
        ini.setValue(QStringLiteral("server/weatherurl1"), server.url(QStringLiteral("/one")));
        ini.setValue(QStringLiteral("server/weatherurl2"), server.url(QStringLiteral("/two")));
        ini.setValue(QStringLiteral("url/fileinfo"), testsupport::OfflineInfoFileAddress());
        ini.setValue(QStringLiteral("weather/wxservertype"), 1);
        ini.setValue(QStringLiteral("weather/source"), 3);
        ini.setValue(QStringLiteral("startup/downloadwx"), false);
        ini.setValue(QStringLiteral("startup/autoconnect"), false);
        ini.setValue(QStringLiteral("startup/clearwx"), false);
        // Caller values are written after the defaults, so a key such as server/weatherurl1 or
        // weather/wxservertype overrides the default set above.
        for (auto it = values.begin(); it != values.end(); ++it)
            ini.setValue(it.key(), it.value());
        // Flushes the ini to disk before the settings object opens the same file.
        ini.sync();

        settings = testsupport::ProgramSettings();
        CreateController();
        // Tests check started first; each test body assumes a controller that came up.
        started = WaitForStart();
    }

    // Ends the program start while home and clock are still alive; members are destroyed only
    // after this body.
    ~Rig() { End(); }

    // Runs the event loop until count decodes have finished (their log line has arrived).
    bool WaitForDecodes(int count)
    {
        // count is the total of finished lines seen so far, not new ones since the last call: the
        // second round of a loop waits for 2. Gives up after 20 s and returns false.
        return QTest::qWaitFor([this, count] { return view->LinesWith(kFinished).size() >= count; }, 20000);
    }

    QString LastFinishedLine() const
    {
        const auto lines = view->LinesWith(kFinished);
        // Cuts off whatever the view put before the prefix on that line, so a comparison starts at
        // kFinished. An empty string means no decode has finished yet.
        return lines.isEmpty() ? QString() : lines.last().text.mid(lines.last().text.indexOf(kFinished));
    }

    // Found by object name among the controller's children; null if no such timer exists, and the
    // tests dereference it directly.
    QTimer* WeatherTimer() const { return controller->findChild<QTimer*>(QStringLiteral("timerWeather")); }

    // Searches every view text and every shown prompt's title and text, which lets tests prove
    // that a key or password never reaches the user.
    bool HasText(const QString& fragment) const
    {
        for (const QString& text : view->Texts()) {
            if (text.contains(fragment))
                return true;
        }
        for (const auto& shown : prompt.shown) {
            if (shown.title.contains(fragment) || shown.text.contains(fragment))
                return true;
        }
        return false;
    }

    // Mid-December, around the fixtures' observation time, so no SYNOP is outdated.
    testsupport::FixedClock clock{2026, 12, 13, 12, 30};
    testsupport::TemporaryHome home;
    bool started = false;
};

// Request paths in arrival order, without the query: the test that needs the query reads
// request.target instead.
QStringList Paths(const LocalHttpServer& server)
{
    QStringList paths;
    for (const auto& request : server.requests())
        paths.append(QString::fromUtf8(request.path));
    return paths;
}

// Serves the same gzip fixture under every data-set name on both servers, and the plain fixture as
// the simulator text file, so any choice of file decodes to the same 12 METARs.
void ServeAllDataSets(LocalHttpServer& server)
{
    for (const QString& base : {QStringLiteral("/one"), QStringLiteral("/two")}) {
        for (const QString& name : {QStringLiteral("vatsim"), QStringLiteral("ivao"), QStringLiteral("noaa")})
            server.serveFixture(base + QStringLiteral("/weather_%1.gz").arg(name),
                                QStringLiteral("downloads/bundle.gz"));
        server.serveFixture(base + QStringLiteral("/metar_fs2020.txt"), QStringLiteral("downloads/bundle.txt"),
                            "text/plain");
    }
}

} // namespace

// Registers the types so QTest::addColumn and QFETCH can carry them in data rows.
Q_DECLARE_METATYPE(std::optional<QByteArray>)
Q_DECLARE_METATYPE(BundleOrigin)

class TestDownloads : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void dataSetFiles_data();
    void dataSetFiles();
    void decodeIntoStores();
    void userBundleFormat_data();
    void userBundleFormat();
    void historicalBundleFormat();
    void downloadedBundleFormat_data();
    void downloadedBundleFormat();
    void indentedTafSection_data();
    void indentedTafSection();
    void userAddresses_data();
    void userAddresses();
    void ownAddressBodies_data();
    void ownAddressBodies();
    void failuresRetryLaterEachTime();
    void downloadFaultsKeepWeather_data();
    void downloadFaultsKeepWeather();
    void oversizeBundleNotRead();
    void fewMetarsFallBack_data();
    void fewMetarsFallBack();
    void decodeEndFollowsItsOrigin_data();
    void decodeEndFollowsItsOrigin();
    void exports_data();
    void exports();
    void exportOnFullDisk();
    void discardHistoricalWeather_data();
    void discardHistoricalWeather();

private:
    // Rebuilt per test, so requests() and requestCount() start at zero in each one.
    std::unique_ptr<LocalHttpServer> m_server;
};

void TestDownloads::init()
{
    // A fresh server means a new port; the Rig reads its addresses from it, so the rig must be
    // built after init().
    m_server = std::make_unique<LocalHttpServer>();
    QVERIFY(m_server->isListening());
}

void TestDownloads::cleanup()
{
    // Tests set the default to a factory on their stack; clearing it here keeps the next test from
    // reaching a destroyed object.
    FsInterfaceFactory::SetDefault(nullptr);
    m_server.reset();
}

void TestDownloads::dataSetFiles_data()
{
    QTest::addColumn<WeatherSource>("source");
    QTest::addColumn<SimulatorId>("simulatorId");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("logLine");

    // Columns: the data set asked for, the simulator reported on connect, the one path expected on
    // the server, and the name that the "Download weather from" line must carry.
    QTest::newRow("VATSIM") << WeatherSource::Vatsim << SimulatorId::None << "/one/weather_vatsim.gz"
                            << "VATSIM";
    QTest::newRow("IVAO") << WeatherSource::Ivao << SimulatorId::None << "/one/weather_ivao.gz"
                          << "IVAO";
    QTest::newRow("NOAA") << WeatherSource::Noaa << SimulatorId::None << "/one/weather_noaa.gz"
                          << "NOAA";
    // A connected simulator of this id overrides the IVAO data set with its own text file and log
    // name.
    QTest::newRow("IVAO with FS2020 connected") << WeatherSource::Ivao << SimulatorId::Fs2020 << "/one/metar_fs2020.txt"
                                                << "MSFS2020";
    // A simulator id other than None or Fs2020 keeps the ordinary data-set file.
    QTest::newRow("NOAA with another simulator")
        << WeatherSource::Noaa << SimulatorIdFromInt(11) << "/one/weather_noaa.gz"
        << "NOAA";
}

// The file by data set and simulator; a .gz file is inflated into weather.txt, the FS2020 file is
// read as it came. Either way the export folder gets the plain bundle as weather.wx.
void TestDownloads::dataSetFiles()
{
    QFETCH(WeatherSource, source);
    QFETCH(SimulatorId, simulatorId);
    QFETCH(QString, path);
    QFETCH(QString, logLine);

    // Every file is served, so only the client's choice decides which path shows in the request
    // log.
    ServeAllDataSets(*m_server);
    testsupport::ScriptedFsInterfaceFactory factory;
    // The scripted interface reports the row's simulator on connect; interface type 2 in the
    // settings selects this scripted route.
    factory.Script(InterfaceType::SimConnect, [simulatorId](testsupport::ScriptedFsState& state) {
        state.SetFsVersion(simulatorId, QStringLiteral("Scripted"));
    });
    FsInterfaceFactory::SetDefault(&factory);
    QTemporaryDir exportDir;
    Rig rig(*m_server, {{QStringLiteral("interface/interfacetype"), 2},
                        {QStringLiteral("paths/exportmetarfile"), exportDir.path()}});
    QVERIFY(rig.started);
    // Connecting first matters: the file is chosen from the simulator id known at download time,
    // so the test waits for both the connection and the id.
    if (simulatorId != SimulatorId::None) {
        rig.controller->OnConnectClicked();
        QTRY_VERIFY_WITH_TIMEOUT(ControllerTestAccess::GetConnectWorker(rig.controller)->IsConnected(), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(ControllerTestAccess::GetConnectWorker(rig.controller)->GetSimulatorId(), simulatorId,
                                  20000);
    }

    ControllerTestAccess::DownloadWeather(rig.controller, source);
    QVERIFY(rig.WaitForDecodes(1));

    // Exactly one request: the bundle is good, so there is no fallback and no second server.
    QCOMPARE(Paths(*m_server), QStringList{path});
    QVERIFY(rig.view->HasLine(QStringLiteral("(WeatherDownloads) - Download weather from ") + logLine, 1));
    // The fixture bundle holds 12 METARs and 3 SYNOPs, the counts every decode of it reports.
    QCOMPARE(rig.LastFinishedLine(), kFinished + QStringLiteral("12 Metars, additional WX:3"));
    const QByteArray plain = testsupport::ReadData(QStringLiteral("downloads/bundle.txt"));
    const QString weatherTxt = rig.settings->getTempFolder() + QStringLiteral("weather.txt");
    // Only a gzip download is inflated into weather.txt in the temp folder; the text file is read
    // in place and leaves no weather.txt.
    if (path.endsWith(QLatin1String(".gz")))
        QCOMPARE(testsupport::ReadFile(weatherTxt), plain);
    else
        QVERIFY(!QFile::exists(weatherTxt));
    // Whatever the file type, weather.wx in the export folder equals the plain fixture.
    QCOMPARE(testsupport::ReadFile(exportDir.filePath(QStringLiteral("weather.wx"))), plain);
}

void TestDownloads::decodeIntoStores()
{
    m_server->serveFixture(QStringLiteral("/one/weather_noaa.gz"), QStringLiteral("downloads/bundle.gz"));
    Rig rig(*m_server);
    QVERIFY(rig.started);
    // Downloads at start are off in the rig, so the update timer has not started yet.
    QVERIFY(!rig.WeatherTimer()->isActive());

    ControllerTestAccess::DownloadWeather(rig.controller, WeatherSource::Noaa);
    // While a download runs, the update timer stays stopped and the get-METAR action is disabled;
    // both come back once the decode ends.
    QVERIFY(!rig.WeatherTimer()->isActive());
    QVERIFY(rig.view->trayMessages.contains(QStringLiteral("Download weather")));
    QVERIFY(!rig.view->getMetarEnabled);
    QVERIFY(rig.WaitForDecodes(1));

    QCOMPARE(rig.LastFinishedLine(), kFinished + QStringLiteral("12 Metars, additional WX:3"));
    // The finished line is logged at level 1.
    QCOMPARE(rig.view->LinesWith(kFinished).last().level, 1);
    QVERIFY(rig.view->HasLine(QStringLiteral("(WeatherDownloads) - Weather download finished"), 1));
    QVERIFY(rig.view->HasLine(QStringLiteral("(WeatherDownloads) - Initialize weather data"), 1));
    QVERIFY(rig.WeatherTimer()->isActive());
    QVERIFY(rig.view->statusTexts.contains(QStringLiteral("wait for connection to FS")));
    // After the decode, progress is reset to zero of zero.
    QCOMPARE(rig.view->progress.last().value, 0);
    QCOMPARE(rig.view->progress.last().total, 0);
    QVERIFY(rig.view->getMetarEnabled);
    // The planner gets the METARs too.
    QCOMPARE(rig.view->CallsOf(QStringLiteral("SetPlannerMetars")).last(), QVariantList{12});
    QVERIFY(rig.view->LinesWith(QStringLiteral("no metars founded")).isEmpty());

    WeatherWrapper* weather = ControllerTestAccess::GetWeatherWrapper(rig.controller);
    aviation::weather::Metar metar;
    // A position near Frankfurt returns EDDF as the nearest stored station, with its raw text
    // unchanged.
    QVERIFY(weather->GetMetar(aviation::Position(50.03, 8.56), metar));
    QCOMPARE(WStringToQString(metar.GetICAO()), QStringLiteral("EDDF"));
    QCOMPARE(WStringToQString(metar.GetRawText()), QStringLiteral("EDDF 131220Z 24012KT 9999 BKN040 08/03 Q1012"));
    // A position near New York finds KJFK, a station that exists only in the fixture, so the
    // lookup reads the decoded store.
    QVERIFY(weather->GetMetar(aviation::Position(40.64, -73.78), metar));
    QCOMPARE(WStringToQString(metar.GetICAO()), QStringLiteral("KJFK"));
    QVERIFY(weather->GetTaf(QStringLiteral("EDDF")).contains(QStringLiteral("TEMPO 1312/1318")));
    QCOMPARE(weather->GetSynopCount(), 3);
}

// Columns: METAR body, SYNOP body, expected bundle text. An empty optional stands for an address
// that was refused, and an empty byte array for a download that failed.
void TestDownloads::userBundleFormat_data()
{
    QTest::addColumn<std::optional<QByteArray>>("metar");
    QTest::addColumn<std::optional<QByteArray>>("synop");
    QTest::addColumn<QByteArray>("bundle");

    const std::optional<QByteArray> none;
    const QByteArray metars = "EDDF 131220Z 24012KT 9999 BKN040 08/03 Q1012\r\nEGLL 131220Z\n";
    const QByteArray synops = "AAXX 13121 10637 41560=\n";
    // Bodies are put straight after the opening marker with no added line feed; the CR LF inside
    // the METARs passes through unchanged.
    QTest::newRow("both") << std::optional<QByteArray>(metars) << std::optional<QByteArray>(synops)
                          << "[METAR]" + metars + "[/METAR]\n[SYNOP]" + synops + "[/SYNOP]\n";
    // A refused address drops its whole section, markers included.
    QTest::newRow("METAR address rejected")
        << none << std::optional<QByteArray>(synops) << "[SYNOP]" + synops + "[/SYNOP]\n";
    QTest::newRow("SYNOP address rejected")
        << std::optional<QByteArray>(metars) << none << "[METAR]" + metars + "[/METAR]\n";
    // A failed download keeps its section, empty.
    QTest::newRow("METAR download failed")
        << std::optional<QByteArray>(QByteArray()) << std::optional<QByteArray>(synops)
        << "[METAR][/METAR]\n[SYNOP]" + synops + "[/SYNOP]\n";
    // No line feed is added before a closing marker when a body lacks one.
    QTest::newRow("no line feed at the end of the text")
        << std::optional<QByteArray>("EDDF 131220Z") << std::optional<QByteArray>(QByteArray())
        << QByteArray("[METAR]EDDF 131220Z[/METAR]\n[SYNOP][/SYNOP]\n");
    // With both addresses refused the bundle is empty, so there is nothing to decode.
    QTest::newRow("both rejected") << none << none << QByteArray();
}

void TestDownloads::userBundleFormat()
{
    QFETCH(std::optional<QByteArray>, metar);
    QFETCH(std::optional<QByteArray>, synop);
    QFETCH(QByteArray, bundle);
    QCOMPARE(WeatherBundle::FromUserAddresses(metar, synop).toUtf8(), bundle);
}

void TestDownloads::historicalBundleFormat()
{
    // History bundles put a line feed after [METAR] but not after [SYNOP], and end without a final
    // line feed.
    QCOMPARE(WeatherBundle::FromHistory("EDDF 131220Z\n", "AAXX 13121 10637=\n").toUtf8(),
             QByteArray("[METAR]\nEDDF 131220Z\n[/METAR]\n[SYNOP]AAXX 13121 10637=\n[/SYNOP]"));
    QCOMPARE(WeatherBundle::FromHistory("EDDF 131220Z\n", QByteArray()).toUtf8(),
             QByteArray("[METAR]\nEDDF 131220Z\n[/METAR]\n[SYNOP][/SYNOP]"));
}

void TestDownloads::downloadedBundleFormat_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("bundle");
    // CR LF pairs become single line feeds.
    QTest::newRow("Windows line ends") << QByteArray("[METAR]\r\nEDDF 131220Z\r\n[/METAR]\r\n")
                                       << "[METAR]\nEDDF 131220Z\n[/METAR]\n";
    // A lone CR ends a line: a section of such lines keeps its reports apart.
    QTest::newRow("lone carriage return") << QByteArray("EDDF\r131220Z") << "EDDF\n131220Z";
    QTest::newRow("UTF-8") << QByteArray("Z\xc3\xbcrich") << QString::fromUtf8("Z\xc3\xbcrich");
    // A truncated UTF-8 sequence turns into one replacement character and does not drop the byte
    // before it.
    QTest::newRow("broken UTF-8") << QByteArray("A\xc3") << QStringLiteral("A\ufffd");
}

void TestDownloads::downloadedBundleFormat()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, bundle);
    QCOMPARE(WeatherBundle::FromDownload(bytes), bundle);
}

void TestDownloads::indentedTafSection_data()
{
    // The one TAF section is rebuilt with each of these line ends in turn.
    QTest::addColumn<QByteArray>("lineEnd");
    QTest::newRow("line feeds") << QByteArray("\n");
    QTest::newRow("CR LF") << QByteArray("\r\n");
    QTest::newRow("lone CRs") << QByteArray("\r");
}

// A TAF section whose TAF lines are indented as deep as their change groups (blanks or a tab),
// whatever ends its lines, comes through the download as one TAF a station.
void TestDownloads::indentedTafSection()
{
    QFETCH(QByteArray, lineEnd);
    const QByteArray fixture = testsupport::ReadData(QStringLiteral("downloads/bundle.txt"));
    // taf must be positive: indexOf returns -1 when the fixture has no TAF section, and left(-1)
    // would take the whole fixture.
    const int taf = fixture.indexOf("[TAF]");
    QVERIFY(taf > 0);
    // The text before [TAF] keeps the fixture's METAR and SYNOP sections. Each '|' then becomes
    // the row's line end, so one literal serves all three rows.
    const QByteArray bundle = fixture.left(taf) + QByteArray("[TAF]|  TAF LOWI 171700Z 1718/1824 VRB03KT 9999 FEW045|"
                                                             "  TEMPO 1718/1722 4000 -SN BKN020|"
                                                             "  TAF NZWN 171709Z 1718/1906 34025G40KT 9999 BKN025|"
                                                             "\tTAF RJTT 171704Z 1718/1824 33008KT 9999 FEW030|"
                                                             "\tFM180300 12010KT 9999 SCT020|[/TAF]|")
                                                      .replace('|', lineEnd);
    // Stripping the 4-byte length that qCompress adds leaves a raw zlib stream, like the data-set
    // files.
    m_server->serveData(QStringLiteral("/one/weather_noaa.gz"), qCompress(bundle).mid(4));
    Rig rig(*m_server);
    QVERIFY(rig.started);

    ControllerTestAccess::DownloadWeather(rig.controller, WeatherSource::Noaa);
    QVERIFY(rig.WaitForDecodes(1));

    WeatherWrapper* weather = ControllerTestAccess::GetWeatherWrapper(rig.controller);
    // An indented TEMPO line joins its TAF with one space; a new TAF line at the same indent
    // starts a new TAF. So three TAFs result, and the log reports 3.
    QCOMPARE(weather->GetTaf(QStringLiteral("LOWI")),
             QStringLiteral("LOWI 171700Z 1718/1824 VRB03KT 9999 FEW045 TEMPO 1718/1722 4000 -SN BKN020"));
    QCOMPARE(weather->GetTaf(QStringLiteral("NZWN")), QStringLiteral("NZWN 171709Z 1718/1906 34025G40KT 9999 BKN025"));
    QCOMPARE(weather->GetTaf(QStringLiteral("RJTT")),
             QStringLiteral("RJTT 171704Z 1718/1824 33008KT 9999 FEW030 FM180300 12010KT 9999 SCT020"));
    const auto said = rig.view->LinesWith(QStringLiteral("TAF initialization completed"));
    QVERIFY(!said.isEmpty());
    QVERIFY2(said.last().text.endsWith(QLatin1String("TAF initialization completed: 3")), qPrintable(said.last().text));
    // The METARs around them are read as ever.
    QCOMPARE(rig.LastFinishedLine(), kFinished + QStringLiteral("12 Metars, additional WX:3"));
}

void TestDownloads::userAddresses_data()
{
    // Columns: both user addresses, the server paths expected in order, the text after kFinished,
    // an error line with its log level, and the number of decodes to wait for (0 means the METARs
    // failed and nothing is decoded).
    QTest::addColumn<QString>("metarAddress");
    QTest::addColumn<QString>("synopAddress");
    QTest::addColumn<QStringList>("paths");
    QTest::addColumn<QString>("finished");
    QTest::addColumn<QString>("errorLine");
    QTest::addColumn<int>("errorLevel");
    QTest::addColumn<int>("decodes");

    // "@" stands for the local server's address.
    QTest::newRow("both") << "@/user/metar.txt?key=SECRET&day=%d"
                          << "@/user/synop.txt" << QStringList{"/user/metar.txt", "/user/synop.txt"}
                          << "12 Metars, additional WX:3" << QString() << 3 << 1;
    // A METAR-less bundle has no data set to fall back to: the same addresses would bring the same.
    QTest::newRow("METAR address of 5 characters")
        << "abcde"
        << "@/user/synop.txt" << QStringList{"/user/synop.txt"} << "0 Metars, additional WX:3"
        << "(WeatherDownloads) - Download Metar - Url-Errorabcde" << 3 << 1;
    // Three characters is refused as a SYNOP address, while four is tried (next rows). The METARs
    // still decode with WX 0.
    QTest::newRow("SYNOP address of 3 characters")
        << "@/user/metar.txt"
        << "abc" << QStringList{"/user/metar.txt"} << "12 Metars, additional WX:0"
        << "(WeatherDownloads) - Download Synop - Url-Errorabc" << 3 << 1;
    // An empty SYNOP address is only noted at level 1, not reported as a URL error.
    QTest::newRow("no SYNOP address") << "@/user/metar.txt"
                                      << "" << QStringList{"/user/metar.txt"} << "12 Metars, additional WX:0"
                                      << "(WeatherDownloads) - Download Synop - no address set" << 1 << 1;
    QTest::newRow("SYNOP address of 4 characters is tried")
        << "@/user/metar.txt"
        << "abcd" << QStringList{"/user/metar.txt"} << "12 Metars, additional WX:0"
        << "(WeatherDownloads) - Download Synop Error: " << 3 << 1;
    // Without the METARs nothing is decoded: the weather in use stays and a retry waits.
    QTest::newRow("METAR download fails") << "@/user/missing.txt?key=SECRET"
                                          << "@/user/synop.txt" << QStringList{"/user/missing.txt", "/user/synop.txt"}
                                          << QString() << "(WeatherDownloads) - Download Metar Error: " << 3 << 0;
}

// Server type 3: the user's own METAR and SYNOP addresses, decoded without weather.txt.
void TestDownloads::userAddresses()
{
    QFETCH(QString, metarAddress);
    QFETCH(QString, synopAddress);
    QFETCH(QStringList, paths);
    QFETCH(QString, finished);
    QFETCH(QString, errorLine);
    QFETCH(int, errorLevel);
    QFETCH(int, decodes);

    // The served bodies are the fixture's own sections without their markers, as a user's address
    // would return them.
    QByteArray plain = testsupport::ReadData(QStringLiteral("downloads/bundle.txt"));
    // Takes the text between the end of open and the start of close.
    const auto cut = [&plain](const QByteArray& open, const QByteArray& close) {
        const int start = plain.indexOf(open) + open.size();
        return plain.mid(start, plain.indexOf(close) - start);
    };
    m_server->serveData(QStringLiteral("/user/metar.txt"), cut("[METAR]", "[/METAR]"), "text/plain");
    m_server->serveData(QStringLiteral("/user/synop.txt"), cut("[SYNOP]", "[/SYNOP]"), "text/plain");
    const QString base = m_server->url(QString());
    // The row's "@" becomes the server's base address, so rows stay independent of the port.
    metarAddress.replace(QLatin1Char('@'), base);
    synopAddress.replace(QLatin1Char('@'), base);
    // The keys really are spelled "waather/" here; that spelling is what is written to the ini.
    Rig rig(*m_server, {{QStringLiteral("weather/wxservertype"), 3},
                        {QStringLiteral("waather/urlexternmetar"), metarAddress},
                        {QStringLiteral("waather/urlexternsynop"), synopAddress}});
    QVERIFY(rig.started);

    ControllerTestAccess::DownloadWeather(rig.controller, WeatherSource::Noaa);
    // Without METARs no finished line ever comes, so the test waits for the retry to be scheduled
    // instead and checks that one failure was counted.
    if (decodes == 0) {
        WeatherDownloads* downloads = ControllerTestAccess::GetWeatherDownloads(rig.controller);
        QTRY_VERIFY_WITH_TIMEOUT(downloads->RetryPending(), 20000);
        QCoreApplication::processEvents();
        QCOMPARE(Paths(*m_server), paths);
        QVERIFY(rig.view->HasLine(errorLine, errorLevel));
        QVERIFY(rig.view->LinesWith(kFinished).isEmpty());
        QVERIFY(!rig.HasText(QStringLiteral("SECRET")));
        // Own addresses have no second server to switch to.
        QVERIFY(rig.view->LinesWith(QStringLiteral("Switch to Weather server")).isEmpty());
        QCOMPARE(downloads->FailureCount(), 1);
        return;
    }
    QVERIFY(rig.WaitForDecodes(decodes));
    // Lets queued log lines reach the view before they are checked.
    QCoreApplication::processEvents();

    QStringList expectedPaths;
    // Each decode requests the row's paths once, in the same order.
    for (int i = 0; i < decodes; ++i)
        expectedPaths += paths;
    QCOMPARE(Paths(*m_server), expectedPaths);
    QCOMPARE(rig.LastFinishedLine(), kFinished + finished);
    QCOMPARE(rig.view->LinesWith(kFinished).size(), decodes);
    if (!errorLine.isEmpty()) {
        QVERIFY(rig.view->HasLine(errorLine, errorLevel));
    }
    // An address left empty on purpose is no error.
    QCOMPARE(rig.view->HasLine(QStringLiteral("Url-Error"), 3), errorLine.contains(QLatin1String("Url-Error")));
    if (metarAddress.contains(QLatin1String("day=%d"))) {
        // The target keeps the query, and it shows the %d replaced by 13.
        QCOMPARE(m_server->requests().first().target, QByteArray("/user/metar.txt?key=SECRET&day=13"));
        // The logged address ends at the path: the query with its key is left out, at level 0.
        QVERIFY(rig.view->HasLine(
            QStringLiteral("(WeatherDownloads) - Download Metar - ") + base + QStringLiteral("/user/metar.txt"), 0));
    }
    // Neither the access key in a query nor any downloaded file name of the server path.
    QVERIFY(!rig.HasText(QStringLiteral("SECRET")));
    QVERIFY(!QFile::exists(rig.settings->getTempFolder() + QStringLiteral("weather.txt")));
    QVERIFY(rig.WeatherTimer()->isActive());
    QVERIFY(rig.view->LinesWith(QStringLiteral("Switch to Weather server")).isEmpty());
    // Too few METARs are said once, with the address that gave them, and no data set is named.
    const auto few = rig.view->LinesWith(QStringLiteral("The own addresses gave 0 METARs, fewer than 10: "));
    // The short-METAR notice comes once, and only when the decode found no METARs at all, at level
    // 2.
    QCOMPARE(few.size(), finished.startsWith(QLatin1String("0 ")) ? 1 : 0);
    if (!few.isEmpty()) {
        QCOMPARE(few.first().level, 2);
        // When the METAR address itself was refused (shorter than 6 characters here), the notice
        // says so instead of naming an address.
        QVERIFY2(few.first().text.contains(metarAddress.size() < 6 ? QStringLiteral("the METAR address is refused")
                                                                   : base + QStringLiteral("/user/missing.txt")),
                 qPrintable(few.first().text));
    }
    QVERIFY(rig.view->LinesWith(QStringLiteral("no metars founded")).isEmpty());
    // No data-set name shows, since own addresses never fall back to one.
    QVERIFY(rig.view->LinesWith(QStringLiteral("VATSIM")).isEmpty());
    QCOMPARE(ControllerTestAccess::GetWeatherDownloads(rig.controller)->FailureCount(), 0);
}

void TestDownloads::ownAddressBodies_data()
{
    // Columns: the METAR and SYNOP bodies as served, the raw METAR texts expected in the store in
    // order, the SYNOP count, and an optional note the log must hold.
    QTest::addColumn<QByteArray>("metarBody");
    QTest::addColumn<QByteArray>("synopBody");
    QTest::addColumn<QStringList>("metars");
    QTest::addColumn<int>("synops");
    QTest::addColumn<QString>("note");

    const auto data = [](const char* name) { return testsupport::ReadData(QStringLiteral("downloads/") + name); };
    const QStringList three{"EDDF 131220Z 24012KT 9999 BKN040 08/03 Q1012",
                            "EGLL 131220Z 22018G28KT 9999 -RA BKN012 10/08 Q1006",
                            "LFPG 131230Z 23010KT 9999 SCT030 09/04 Q1010"};
    // The fixture's three SYNOPs: 7 is the length of "[SYNOP]", so the slice starts right after
    // the marker and ends before "[/SYNOP]".
    QByteArray synops = testsupport::ReadData(QStringLiteral("downloads/bundle.txt"));
    synops = synops.mid(synops.indexOf("[SYNOP]") + 7);
    synops = synops.left(synops.indexOf("[/SYNOP]"));
    // The same three reports as a bare list, one per line, used where only the other body is under
    // test.
    QByteArray plain;
    for (const QString& metar : three)
        plain += metar.toUtf8() + '\n';

    QTest::newRow("hourly cycle file") << data("own_cycle.txt") << synops << three << 3 << QString();
    QTest::newRow("plain list") << plain << synops << three << 3 << QString();
    // Stored from the station on: the simulator and Get Metar get the report without the words.
    QTest::newRow("type words before the station") << data("own_prefixed.txt") << synops << three << 3 << QString();
    // The note shows a CSV body yields its raw_text column, three reports.
    QTest::newRow("CSV cache") << data("own_metars.csv") << synops << three << 3
                               << QStringLiteral("METAR: CSV layout: 3 report(s) taken from the raw_text column");
    // A gzip body is detected and inflated, and the log notes the inflated size.
    QTest::newRow("CSV cache, gzip") << data("own_metars.csv.gz") << synops << three << 3
                                     << QStringLiteral("METAR: gzip body inflated to 461 bytes");
    QTest::newRow("SYNOPs one a line without =") << plain << data("own_synops_lines.txt") << three << 3 << QString();
    // A zero byte costs its own line only, never the SYNOP section after it.
    QTest::newRow("zero byte in the METARs")
        << QByteArray(plain.left(20) + QByteArray(1, '\0') + plain.mid(20)) << synops << QStringList(three.mid(1)) << 3
        << QStringLiteral("METAR: 1 line(s) holding a zero byte left out");
    QByteArray damaged = data("own_metars.csv.gz");
    // One byte of the compressed body is changed so that inflating fails; the METAR section is
    // then left empty while the SYNOPs still decode.
    damaged[40] = char(damaged[40] ^ 0x5A);
    QTest::newRow("damaged gzip body")
        << damaged << synops << QStringList() << 3
        << QStringLiteral("METAR: a gzip body that could not be inflated (cut or damaged): section left empty");
    QTest::newRow("SYNOPs one a line, gzip") << plain << data("own_synops_lines.txt.gz") << three << 3
                                             << QStringLiteral("SYNOP: gzip body inflated to 183 bytes");
    // Nine SYNOPs one a line, "=" on some of them, one over two lines: each its own report.
    const QByteArray mixed = data("own_synops_mixed.txt");
    QTest::newRow("SYNOPs one a line, = on some") << plain << mixed << three << 9 << QString();
    // A zero byte on a report's last line costs that line; the report ends there and the next one
    // stays its own.
    QByteArray zero = mixed;
    // The explicit length 12 keeps the embedded zero byte: "333 82630 =" has 11 characters, plus
    // the NUL makes 12. Without the length the array would end at the NUL.
    zero.replace("333 82630 =", QByteArray("333 8\0"
                                           "2630 =",
                                           12));
    QTest::newRow("zero byte on a SYNOP's last line")
        << plain << zero << three << 9 << QStringLiteral("SYNOP: 1 line(s) holding a zero byte left out");
}

// The own-address road from the bodies as public sources serve them into the stores.
void TestDownloads::ownAddressBodies()
{
    QFETCH(QByteArray, metarBody);
    QFETCH(QByteArray, synopBody);
    QFETCH(QStringList, metars);
    QFETCH(int, synops);
    QFETCH(QString, note);

    // Each body goes out with a generic binary content type, so its layout has to be found from
    // the bytes alone.
    m_server->serveData(QStringLiteral("/own/metar"), metarBody, "application/octet-stream");
    m_server->serveData(QStringLiteral("/own/synop"), synopBody, "application/octet-stream");
    Rig rig(*m_server, {{QStringLiteral("weather/wxservertype"), 3},
                        {QStringLiteral("waather/urlexternmetar"), m_server->url(QStringLiteral("/own/metar"))},
                        {QStringLiteral("waather/urlexternsynop"), m_server->url(QStringLiteral("/own/synop"))}});
    QVERIFY(rig.started);
    ControllerTestAccess::DownloadWeather(rig.controller, WeatherSource::Noaa);
    QVERIFY(rig.WaitForDecodes(1));
    QCoreApplication::processEvents();

    QCOMPARE(rig.LastFinishedLine(),
             kFinished + QStringLiteral("%1 Metars, additional WX:%2").arg(metars.size()).arg(synops));
    if (!note.isEmpty())
        QVERIFY2(!rig.view->LinesWith(QStringLiteral("(WeatherDownloads) - Own address ") + note).isEmpty(),
                 qPrintable(rig.view->Texts().join(QLatin1Char('\n'))));
    QStringList stored;
    // Raw texts in store order must match the expected list exactly, which also proves that
    // leading type words were cut off.
    for (const aviation::weather::Metar& metar : ControllerTestAccess::GetWeatherWrapper(rig.controller)->GetMetars())
        stored << WStringToQString(metar.GetRawText());
    QCOMPARE(stored, metars);
    QCOMPARE(ControllerTestAccess::GetWeatherWrapper(rig.controller)->GetSynopCount(), synops);
}

// A failed download is tried again on the other server at once, then there after a growing delay,
// for as long as it fails. Started by the program, the failures go to the log and the status bar
// only; one the user asked for gets one notice that does not wait.
void TestDownloads::failuresRetryLaterEachTime()
{
    // Every request fails with HTTP 500, on both servers.
    m_server->setHandler([](const testsupport::HttpRequest&) { return HttpResponse::Error(500); });
    // The primary server's address carries a password, which no log line or notice may show.
    const QString primary = m_server->url(QStringLiteral("/one"))
                                .replace(QStringLiteral("http://"), QStringLiteral("http://nimbrava:hunter2@"));
    Rig rig(*m_server, {{QStringLiteral("server/weatherurl1"), primary}});
    QVERIFY(rig.started);
    WeatherDownloads* downloads = ControllerTestAccess::GetWeatherDownloads(rig.controller);
    // A 50 ms delay lets five failed requests arrive quickly.
    downloads->SetRetryDelay(50);

    ControllerTestAccess::DownloadWeather(rig.controller, WeatherSource::Noaa);
    QTRY_VERIFY_WITH_TIMEOUT(m_server->requestCount() >= 5, 30000);
    // Once five requests have come, a ten-minute delay holds the next retry pending, so no more
    // requests arrive while the test checks.
    downloads->SetRetryDelay(600000);
    QTRY_VERIFY_WITH_TIMEOUT(downloads->RetryPending(), 20000);
    QCoreApplication::processEvents();

    const QStringList paths = Paths(*m_server);
    // One try on the primary, then a switch that stays: every later try goes to the secondary.
    QCOMPARE(paths.mid(0, 5), (QStringList{"/one/weather_noaa.gz", "/two/weather_noaa.gz", "/two/weather_noaa.gz",
                                           "/two/weather_noaa.gz", "/two/weather_noaa.gz"}));
    QVERIFY(rig.prompt.shown.isEmpty());
    // Started by the program, failures raise no box and no notice.
    QVERIFY(rig.prompt.notices.isEmpty());
    QVERIFY2(rig.view->statusTexts.last().startsWith(QStringLiteral("No weather yet: the server reported an error - ")),
             qPrintable(rig.view->statusTexts.last()));
    QCOMPARE(rig.view->LinesWith(QStringLiteral("(WeatherDownloads) - Switch to Weather server: ")).size(), 1);
    // Every request logs one failure line, so the counts match.
    QCOMPARE(rig.view->LinesWith(QStringLiteral("(WeatherDownloads) - Weather download failed: HTTP 500")).size(),
             paths.size());
    // Each wait is told, with the count of failures in a row; no weather is there to keep.
    QVERIFY(rig.view->HasLine(QStringLiteral("(WeatherDownloads) - 2 weather downloads failed in a row; no weather to "
                                             "send yet, next try at "),
                              2));
    // The count in a row grows with each failure; the second and fourth are checked at level 2.
    QVERIFY(rig.view->HasLine(QStringLiteral("(WeatherDownloads) - 4 weather downloads failed in a row"), 2));
    QVERIFY(!rig.WeatherTimer()->isActive());
    QVERIFY(rig.view->LinesWith(kFinished).isEmpty());
    QVERIFY(!rig.HasText(QStringLiteral("hunter2")));
    QVERIFY(rig.view->LinesWith(QStringLiteral("stopped")).isEmpty());

    // Asked for by the user, a further failure tells its reason in words in one notice, and the
    // retries go on after it.
    const int requests = m_server->requestCount();
    // A user-started download tries once at once, even with a retry pending, and only that failure
    // raises a notice.
    rig.controller->OnDownloadWeather();
    QTRY_COMPARE_WITH_TIMEOUT(rig.prompt.notices.size(), 1, 20000);
    QCoreApplication::processEvents();
    const auto& notice = rig.prompt.notices.first();
    QCOMPARE(notice.icon, UserPrompt::Icon::Warning);
    QCOMPARE(notice.title, QStringLiteral("Nimbrava - Download error"));
    QVERIFY2(
        notice.text.startsWith(QStringLiteral("The weather could not be downloaded: the server reported an error.")) &&
            notice.text.contains(QStringLiteral("\n\nHTTP 500 - ")),
        qPrintable(notice.text));
    QVERIFY(!notice.text.contains(QStringLiteral("hunter2")));
    QVERIFY(rig.prompt.shown.isEmpty());
    // Exactly one request proves the user's download did not also trigger the retry.
    QCOMPARE(m_server->requestCount(), requests + 1);
    QVERIFY(downloads->RetryPending());
}

// A download that fails on this computer or brings a broken bundle ends in an error naming the file
// and the reason, in the log and the status bar (no box: the program started it); the weather in
// use stays, and no temporary file is left behind.
void TestDownloads::downloadFaultsKeepWeather_data()
{
    // Columns: how the fault is made, the temp file it is about, and the error text with %1 for
    // that file's full path.
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("error");

    // The file's place is taken by a folder, so opening it to write fails; the reason varies, so
    // only the prefix is fixed.
    QTest::newRow("download file not writable") << "folder"
                                                << "weather_noaa.gz"
                                                << "cannot write %1: ";
    // Writes are capped in size, so saving the download fails with the error "File too large".
    QTest::newRow("disk full") << "full"
                               << "weather_noaa.gz"
                               << "cannot write %1: File too large";
    // Half of the compressed bundle is served, so inflating runs out of data.
    QTest::newRow("cut gzip") << "cut"
                              << "weather_noaa.gz"
                              << "%1 is broken: the compressed data ends before its end (the download was cut short)";
    // An HTML error page is served where the gzip should be.
    QTest::newRow("not gzip") << "garbage"
                              << "weather_noaa.gz"
                              << "%1 is broken: the data is not compressed data or is damaged";
    QTest::newRow("weather.txt not writable") << "folder"
                                              << "weather.txt"
                                              << "cannot write %1: ";
}

void TestDownloads::downloadFaultsKeepWeather()
{
    QFETCH(QString, fault);
    QFETCH(QString, file);
    QFETCH(QString, error);
    // The first decode uses the good bundle, giving 12 METARs that the fault must not lose.
    const QByteArray bundle = testsupport::ReadData(QStringLiteral("downloads/bundle.gz"));
    m_server->serveData(QStringLiteral("/one/weather_noaa.gz"), bundle);
    Rig rig(*m_server);
    QVERIFY(rig.started);
    ControllerTestAccess::DownloadWeather(rig.controller, WeatherSource::Noaa);
    QVERIFY(rig.WaitForDecodes(1));
    QCoreApplication::processEvents();
    const QString temp = rig.settings->getTempFolder();
    const QString path = temp + file;
    const QString eddf = QStringLiteral("EDDF 131220Z 24012KT 9999 BKN040 08/03 Q1012");

    // The primary server keeps its answer (cut, for that row), the secondary has none: after both
    // the next retry waits.
    if (fault == QLatin1String("cut"))
        m_server->serveData(QStringLiteral("/one/weather_noaa.gz"), bundle.left(bundle.size() / 2));
    if (fault == QLatin1String("garbage"))
        m_server->serveData(QStringLiteral("/one/weather_noaa.gz"), "<html>502 Bad Gateway</html>");
    if (fault == QLatin1String("folder")) {
        // The file must exist after the first decode; it is removed and replaced by a folder of
        // the same name.
        QVERIFY(QFile::remove(path));
        QVERIFY(QDir().mkpath(path));
    }
    {
        // The limit lasts only inside this block, and the workers are settled inside it, so every
        // write of this round sees the cap.
        testsupport::FileSizeLimit limit;
        if (fault == QLatin1String("full"))
            limit.Apply(100);
        ControllerTestAccess::DownloadWeather(rig.controller, WeatherSource::Noaa);
        QTRY_VERIFY_WITH_TIMEOUT(ControllerTestAccess::GetWeatherDownloads(rig.controller)->RetryPending(), 30000);
        QVERIFY(testsupport::SettleWorkers(*rig.controller));
    }

    // The expected text names the full path, temp folder plus file.
    const QString expected = error.arg(path);
    QVERIFY2(rig.view->HasLine(expected, 3), qPrintable(expected));
    // The reason follows the file's name.
    for (const auto& line : rig.view->LinesWith(expected))
        QVERIFY2(!line.text.endsWith(QStringLiteral(": ")), qPrintable(line.text));
    bool toldInStatus = false;
    for (const QString& status : rig.view->statusTexts)
        toldInStatus = toldInStatus || (status.startsWith(QStringLiteral("Weather stale since ")) &&
                                        status.contains(QStringLiteral(" UTC: ") + expected));
    QVERIFY(toldInStatus);
    QVERIFY(rig.prompt.shown.isEmpty());

    // Still one finished line: the faulty round decoded nothing, and the old weather with EDDF
    // stays in the store.
    QCOMPARE(rig.view->LinesWith(kFinished).size(), 1);
    QVERIFY(rig.WeatherTimer()->isActive());
    {
        WeatherWrapper* weather = ControllerTestAccess::GetWeatherWrapper(rig.controller);
        QCOMPARE(weather->GetMetarCount(), 12);
        aviation::weather::Metar metar;
        QVERIFY(weather->GetMetar(aviation::Position(50.03, 8.56), metar));
        QCOMPARE(WStringToQString(metar.GetRawText()), eddf);
    }
    // Downloads reuse their file's name: nothing piles up beside it.
    for (const QString& name : QDir(temp).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        QVERIFY2(name == QLatin1String("weather_noaa.gz") || name == QLatin1String("weather.txt"), qPrintable(name));
}

// A weather file far larger than any real bundle is not read: the cycle goes on with the weather
// it had. The FS2020 file is the one read as it came.
void TestDownloads::oversizeBundleNotRead()
{
    // Connecting the scripted Fs2020 simulator makes the finished file be read as plain text, not
    // inflated.
    testsupport::ScriptedFsInterfaceFactory factory;
    factory.Script(InterfaceType::SimConnect, [](testsupport::ScriptedFsState& state) {
        state.SetFsVersion(SimulatorId::Fs2020, QStringLiteral("Scripted"));
    });
    FsInterfaceFactory::SetDefault(&factory);
    Rig rig(*m_server, {{QStringLiteral("interface/interfacetype"), 2}});
    QVERIFY(rig.started);
    rig.controller->OnConnectClicked();
    QTRY_COMPARE_WITH_TIMEOUT(ControllerTestAccess::GetConnectWorker(rig.controller)->GetSimulatorId(),
                              SimulatorId::Fs2020, 20000);

    const QString path = rig.settings->getTempFolder() + QStringLiteral("metar_fs2020.txt");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Sparse: the size without the disk space.
    QVERIFY(file.resize(kMaxInflatedSize + 1));
    file.close();

    WeatherDownloads* downloads = ControllerTestAccess::GetWeatherDownloads(rig.controller);
    // Called straight on the downloads object with the local file, so no HTTP request is made.
    downloads->OnDownloadWeatherFinished(path, 0);
    // The file is read off the window's thread: until its end comes back, an update waits for it.
    QVERIFY(downloads->WeatherComing());
    QTRY_VERIFY_WITH_TIMEOUT(!downloads->WeatherComing(), 20000);
    // The log lines reach the window queued.
    QTRY_VERIFY(rig.view->HasLine(
        QStringLiteral("(WeatherDownloads) - weather file too large: %1 bytes").arg(kMaxInflatedSize + 1), 3));
    QVERIFY(rig.WeatherTimer()->isActive());
    // Without the "Initialize weather data" line no decode started, and the timer runs on with the
    // weather it had.
    QVERIFY(rig.view->LinesWith(QStringLiteral("(WeatherDownloads) - Initialize weather data")).isEmpty());
}

void TestDownloads::fewMetarsFallBack_data()
{
    // metars holds the METAR counts of the VATSIM, IVAO and NOAA bundles, in that order; files is
    // the sequence of data sets expected to be downloaded.
    QTest::addColumn<WeatherSource>("source");
    QTest::addColumn<QList<int>>("metars");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<bool>("stopped");

    // METARs in the VATSIM, IVAO and NOAA bundles.
    QTest::newRow("NOAA 10 stays") << WeatherSource::Noaa << QList<int>{10, 10, 10} << QStringList{"noaa"} << false;
    QTest::newRow("NOAA 9 falls back to VATSIM")
        << WeatherSource::Noaa << QList<int>{10, 10, 9} << QStringList{"noaa", "vatsim"} << false;
    // NOAA has 9, below ten, so VATSIM is tried; VATSIM's 9 leads on to IVAO, whose 10 stays:
    // three files and two switch lines.
    QTest::newRow("then IVAO") << WeatherSource::Noaa << QList<int>{9, 10, 9} << QStringList{"noaa", "vatsim", "ivao"}
                               << false;
    QTest::newRow("VATSIM 9 falls back to IVAO")
        << WeatherSource::Vatsim << QList<int>{9, 10, 10} << QStringList{"vatsim", "ivao"} << false;
    // After NOAA, VATSIM and IVAO all fall short, NOAA is tried once more, and then the downloads
    // stop.
    QTest::newRow("four short bundles stop")
        << WeatherSource::Noaa << QList<int>{0, 9, 9} << QStringList{"noaa", "vatsim", "ivao", "noaa"} << true;
}

void TestDownloads::fewMetarsFallBack()
{
    QFETCH(WeatherSource, source);
    QFETCH(QList<int>, metars);
    QFETCH(QStringList, files);
    QFETCH(bool, stopped);

    const QStringList names{"vatsim", "ivao", "noaa"};
    // names follows the order of the metars column, so index i pairs a bundle with its count.
    for (int i = 0; i < names.size(); ++i)
        m_server->serveData(QStringLiteral("/one/weather_%1.gz").arg(names.at(i)), CompressedBundle(metars.at(i)));
    // The configured source matches the one downloaded, so a fallback starts from the row's data
    // set.
    Rig rig(*m_server, {{QStringLiteral("weather/source"), ToInt(source)}});
    QVERIFY(rig.started);

    ControllerTestAccess::DownloadWeather(rig.controller, source);
    // Each file requested is decoded, so the wait is for one finished line per file.
    QVERIFY(rig.WaitForDecodes(files.size()));
    QCoreApplication::processEvents();

    QStringList expected;
    for (const QString& name : files)
        expected.append(QStringLiteral("/one/weather_%1.gz").arg(name));
    QCOMPARE(Paths(*m_server), expected);
    // Each download announces itself at once, so a download after the last decode would show here.
    QCOMPARE(rig.view->trayMessages.count(QStringLiteral("Download weather")), files.size());
    // A switch line follows each short bundle but the last; when stopped, the last one logs a
    // switch line too, plus the stop line.
    QCOMPARE(
        rig.view->LinesWith(QStringLiteral("(WeatherDownloads) - no metars founded, switch to another source")).size(),
        stopped ? files.size() : files.size() - 1);
    QCOMPARE(rig.view->HasLine(QStringLiteral("(WeatherDownloads) - no metars founded. Download stopped"), 3), stopped);
    QVERIFY(rig.WeatherTimer()->isActive());
}

void TestDownloads::decodeEndFollowsItsOrigin_data()
{
    // Columns: where the short bundle claims to come from, the log line and level it must cause,
    // and whether a VATSIM download follows.
    QTest::addColumn<BundleOrigin>("origin");
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("fallBack");

    QTest::newRow("own addresses") << BundleOrigin::OwnAddresses
                                   << "(WeatherDownloads) - The own addresses gave 3 METARs, fewer than 10: " << 2
                                   << false;
    QTest::newRow("server") << BundleOrigin::Server
                            << "(WeatherDownloads) - too few METARs (3), falling back to the VATSIM data set" << 1
                            << true;
    QTest::newRow("past weather") << BundleOrigin::Past
                                  << "holds 3 METARs of the airports known here; the weather in use stays" << 3
                                  << false;
}

// A short bundle's end goes by where that bundle came from, whatever was downloaded since: the own
// addresses are told, a server's data set falls back to the next, past weather is refused.
void TestDownloads::decodeEndFollowsItsOrigin()
{
    QFETCH(BundleOrigin, origin);
    QFETCH(QString, line);
    QFETCH(int, level);
    QFETCH(bool, fallBack);

    ServeAllDataSets(*m_server);
    Rig rig(*m_server);
    QVERIFY(rig.started);
    // The decode queued last is of a server's bundle.
    ControllerTestAccess::DownloadWeather(rig.controller, WeatherSource::Noaa);
    QVERIFY(rig.WaitForDecodes(1));
    WeatherDownloads* downloads = ControllerTestAccess::GetWeatherDownloads(rig.controller);
    QVERIFY(!downloads->DownloadRunning());
    QCOMPARE(downloads->FailureCount(), 0);

    // A made-up decode result of 3 METARs among the ten known airports, marked with the row's
    // origin, is fed straight into the handler.
    WeatherDecodeResult decoded;
    decoded.metars = 3;
    decoded.airports = int(kAirports.size());
    decoded.origin = origin;
    downloads->OnDecodeFinished(decoded);

    // Log lines reach the window through a queued signal.
    QTRY_VERIFY_WITH_TIMEOUT(rig.view->HasLine(line, level), 10000);
    // Only the server origin starts a download, counts it as one failure and moves the data set to
    // VATSIM; the other origins leave all three unchanged.
    QCOMPARE(downloads->DownloadRunning(), fallBack);
    QCOMPARE(downloads->FailureCount(), fallBack ? 1 : 0);
    QCOMPARE(downloads->DataSet(), fallBack ? WeatherSource::Vatsim : WeatherSource::Noaa);
    if (fallBack) {
        QVERIFY(rig.WaitForDecodes(3));
        QVERIFY(Paths(*m_server).contains(QStringLiteral("/one/weather_vatsim.gz")));
    }
}

void TestDownloads::exports_data()
{
    // Columns: the export folder below a temporary directory ("" for none set), and whether the
    // export files get replaced.
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("written");

    QTest::newRow("export folder") << "export" << true;
    QTest::newRow("no export folder") << "" << false;
    QTest::newRow("missing export folder") << "missing" << false;
}

// weather.wx and metar.txt replace what the export folder held, without leftovers; an unusable
// folder is reported.
void TestDownloads::exports()
{
    QFETCH(QString, folder);
    QFETCH(bool, written);

    m_server->serveFixture(QStringLiteral("/one/weather_noaa.gz"), QStringLiteral("downloads/bundle.gz"));
    QTemporaryDir dir;
    // "missing" names a folder that is never created, while "export" is always created, so only
    // the first row points to a usable folder.
    const QString exportFolder = folder.isEmpty() ? QString() : dir.filePath(folder);
    QDir(dir.path()).mkdir(QStringLiteral("export"));
    const QString oldWx = dir.filePath(QStringLiteral("export/weather.wx"));
    const QString oldMetars = dir.filePath(QStringLiteral("export/metar.txt"));
    {
        // Old files are planted first; 13 old METAR lines against 12 new ones would leave a line
        // behind if a rewrite did not replace the whole file.
        QFile file(oldWx);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[METAR]\nold\n[/METAR]\n");
        QFile metarsFile(oldMetars);
        QVERIFY(metarsFile.open(QIODevice::WriteOnly));
        metarsFile.write("OLD1\nOLD2\nOLD3\nOLD4\nOLD5\nOLD6\nOLD7\nOLD8\nOLD9\nOLD10\nOLD11\nOLD12\nOLD13\n");
    }
    Rig rig(*m_server, {{QStringLiteral("paths/exportmetarfile"), exportFolder}});
    QVERIFY(rig.started);

    // Two rounds show that each decode writes again, while a broken folder is reported only once.
    for (int round = 1; round <= 2; ++round) {
        ControllerTestAccess::DownloadWeather(rig.controller, WeatherSource::Noaa);
        QVERIFY(rig.WaitForDecodes(round));
        QCoreApplication::processEvents();
    }

    const QByteArray plain = testsupport::ReadData(QStringLiteral("downloads/bundle.txt"));
    // Every stored METAR's raw text in bundle order; the date line is no report.
    QByteArray metars;
    const int start = plain.indexOf("[METAR]") + 7;
    for (const QByteArray& line : plain.mid(start, plain.indexOf("[/METAR]") - start).split('\n')) {
        if (!line.isEmpty() && !line.startsWith("2026/"))
            metars += line + '\n';
    }
    QCOMPARE(metars.count('\n'), 12);
    const QStringList exported = QDir(dir.filePath(QStringLiteral("export"))).entryList(QDir::Files | QDir::Hidden);
    // Exactly these two names remain, hidden files included, so no temporary export file is left.
    QCOMPARE(exported, (QStringList{"metar.txt", "weather.wx"}));
    if (written) {
        QCOMPARE(testsupport::ReadFile(oldWx), plain);
        QCOMPARE(testsupport::ReadFile(oldMetars), metars);
        QCOMPARE(
            rig.view->LinesWith(QStringLiteral("(WeatherDownloads) - Export Metar, file written ") + oldMetars).size(),
            2);
        QVERIFY(rig.prompt.shown.isEmpty());
    } else {
        QVERIFY(testsupport::ReadFile(oldWx).contains("old"));
        QVERIFY(testsupport::ReadFile(oldMetars).startsWith("OLD1\n"));
        QVERIFY(rig.view->LinesWith(QStringLiteral("file written")).isEmpty());
    }
    // The folder is not created, and the failure gives one critical notice across both rounds.
    if (folder == QLatin1String("missing")) {
        // The same failure at each decode: told once, in a notice that does not wait.
        QVERIFY(rig.view->HasLine(QStringLiteral("(WeatherDownloads) - Export Metar, Can not open file. "), 3));
        QVERIFY(rig.prompt.shown.isEmpty());
        QCOMPARE(rig.prompt.notices.size(), 1);
        QCOMPARE(rig.prompt.notices.first().icon, UserPrompt::Icon::Critical);
        QCOMPARE(rig.prompt.notices.first().title, QStringLiteral("Nimbrava - Export Metar"));
        QVERIFY(rig.prompt.notices.first().text.startsWith(QStringLiteral("Can not open file.\n")));
        QVERIFY(!QDir(exportFolder).exists());
    } else if (folder.isEmpty()) {
        QVERIFY(rig.prompt.shown.isEmpty());
        // With no export folder set, nothing at all about exporting is logged.
        QVERIFY(rig.view->LinesWith(QStringLiteral("Export")).isEmpty());
    }
}

// A METAR list the full disk cut short is not put in place: the last whole one stays, and the
// failure is reported.
void TestDownloads::exportOnFullDisk()
{
    m_server->serveFixture(QStringLiteral("/one/weather_noaa.gz"), QStringLiteral("downloads/bundle.gz"));
    QTemporaryDir dir;
    Rig rig(*m_server, {{QStringLiteral("paths/exportmetarfile"), dir.path()}});
    QVERIFY(rig.started);
    WeatherDecodeResult decoded;
    // The controller is the context object, so the lambda runs on its thread and keeps the first
    // decode result to replay it later.
    QObject::connect(ControllerTestAccess::GetWeatherWorker(rig.controller), &WeatherWorker::sigJobResult,
                     rig.controller, [&decoded](const WeatherJobResult& result) {
                         if (result.decode)
                             decoded = *result.decode;
                     });
    ControllerTestAccess::DownloadWeather(rig.controller, WeatherSource::Noaa);
    QVERIFY(rig.WaitForDecodes(1));
    QCoreApplication::processEvents();
    // The first decode writes metar.txt whole: the 12 reports.
    const QString metars = dir.filePath(QStringLiteral("metar.txt"));
    const QByteArray whole = testsupport::ReadFile(metars);
    QCOMPARE(whole.count('\n'), 12);
    QVERIFY(rig.prompt.shown.isEmpty());

    {
        testsupport::FileSizeLimit limit;
        // Writes are capped at 16 bytes only while the same result is decoded again, so the new
        // list gets cut short.
        limit.Apply(16);
        ControllerTestAccess::OnJobWeatherWorkerFinishedDecodeWeatherdata(rig.controller, decoded);
    }
    QCoreApplication::processEvents();
    // The old file is unchanged and no partial copy is left next to it; the only "file written"
    // line is the one from the first decode.
    QCOMPARE(testsupport::ReadFile(metars), whole);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"metar.txt", "weather.wx"}));
    QCOMPARE(rig.view->LinesWith(QStringLiteral("(WeatherDownloads) - Export Metar, file written ")).size(), 1);
    QVERIFY(rig.view->HasLine(QStringLiteral("(WeatherDownloads) - Export Metar, Can not open file. "), 3));
    QVERIFY(rig.prompt.shown.isEmpty());
    QCOMPARE(rig.prompt.notices.size(), 1);
    QCOMPARE(rig.prompt.notices.first().title, QStringLiteral("Nimbrava - Export Metar"));
}

void TestDownloads::discardHistoricalWeather_data()
{
    QTest::addColumn<bool>("stored");
    QTest::addColumn<bool>("answer");

    QTest::newRow("historical, No") << false << false;
    QTest::newRow("historical, Yes") << false << true;
    QTest::newRow("stored, Yes") << true << true;
}

void TestDownloads::discardHistoricalWeather()
{
    QFETCH(bool, stored);
    QFETCH(bool, answer);

    // Source 2 in the settings leads to the IVAO file, so only that path is served.
    m_server->serveFixture(QStringLiteral("/one/weather_ivao.gz"), QStringLiteral("downloads/bundle.gz"));
    Rig rig(*m_server, {{QStringLiteral("weather/source"), 2}});
    QVERIFY(rig.started);
    ControllerHistoryWX* history = ControllerTestAccess::GetHistory(rig.controller);
    // Stored weather and historical weather lead to the same question.
    if (stored)
        history->SetStoredWeather(true);
    else
        history->SetHistoryWeather(true);
    // The scripted prompt gives this one answer to the first question.
    rig.prompt.answers = {answer};

    rig.controller->OnDownloadWeather();

    QCOMPARE(rig.prompt.questions.size(), 1);
    QVERIFY(rig.prompt.questions.first().contains(
        QStringLiteral("Would you like to discard the historical weather and download the current weather?")));
    if (answer) {
        // Yes clears both flags and the download runs.
        QVERIFY(!history->IsHistoryWeather());
        QVERIFY(!history->IsStoredWeather());
        QVERIFY(rig.WaitForDecodes(1));
        QCOMPARE(Paths(*m_server), QStringList{"/one/weather_ivao.gz"});
    } else {
        QVERIFY(history->IsHistoryWeather());
        QVERIFY(rig.view->trayMessages.isEmpty());
        // Lets any queued download start before the request count is read, so a request would not
        // slip past the check.
        QCoreApplication::processEvents();
        QCOMPARE(m_server->requestCount(), 0);
    }
}

// QTEST_MAIN supplies main(); the moc include is needed because the Q_OBJECT class lives in this
// .cpp file.
QTEST_MAIN(TestDownloads)
#include "tst_downloads.moc"

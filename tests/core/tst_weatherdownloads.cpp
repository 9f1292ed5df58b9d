#include <QtTest>

#include <QHostAddress>
#include <QMutex>
#include <QSignalSpy>
#include <QTcpServer>

#include <QRegularExpression>

#include <atomic>
#include <memory>

#include "aviation/grib.h"
#include "aviation/position.h"
#include "core/controller.h"
#include "core/controllerhistorywx.h"
#include "core/controllertestseam.h"
#include "core/upperairfetcher.h"
#include "core/weathercycle.h"
#include "core/weatherdownloads.h"
#include "fsinterface/bridgemessage.h"
#include "fsinterface/connectworker.h"
#include "fsinterface/fsinterfacefactory.h"
#include "services/settings.h"
#include "support/bridgepeer.h"
#include "support/controllerrig.h"
#include "support/fixedclock.h"
#include "support/gribfile.h"
#include "support/latetickcounter.h"
#include "support/localhttpserver.h"
#include "support/temporaryhome.h"
#include "support/testdata.h"
#include "weather/weatherwrapper.h"

using testsupport::BridgePeer;
using testsupport::HttpRequest;
using testsupport::HttpResponse;
using testsupport::LocalHttpServer;

namespace {

const QString kFinished = QStringLiteral("(WeatherDownloads) - finished initialization of weather data: ");

// The bundle of tests/data with Frankfurt's QNH changed: fresher weather than the fixture's.
QByteArray FresherBundle()
{
    QByteArray text = testsupport::ReadData(QStringLiteral("downloads/bundle.txt"));
    text.replace("EDDF 131220Z 24012KT 9999 BKN040 08/03 Q1012", "EDDF 131220Z 24012KT 9999 BKN040 08/03 Q1030");
    // A zlib stream, which the bundle's inflation takes like gzip.
    return qCompress(text).mid(4);
}

// The fixture's bundle with Frankfurt's QNH set to qnh hPa, plain.
QByteArray BundleWithQnh(int qnh)
{
    QByteArray text = testsupport::ReadData(QStringLiteral("downloads/bundle.txt"));
    text.replace("EDDF 131220Z 24012KT 9999 BKN040 08/03 Q1012",
                 "EDDF 131220Z 24012KT 9999 BKN040 08/03 Q" + QByteArray::number(qnh));
    return text;
}

// Compressed as the server serves its files: a zlib stream, which the program inflates like gzip.
QByteArray Served(const QByteArray& text)
{
    return qCompress(text).mid(4);
}

// The raw METAR of Frankfurt in the weather in use; empty when there is none.
QString FrankfurtInUse(WeatherWrapper& stores)
{
    for (const aviation::weather::Metar& metar : stores.GetMetars()) {
        if (metar.GetICAO() == L"EDDF")
            return QString::fromStdWString(metar.GetRawText());
    }
    return QString();
}

// The raw upper-air report at Frankfurt in the stores; empty when there is none.
QString FrankfurtUpperAir(WeatherWrapper& stores)
{
    aviation::weather::Grib grib;
    if (!stores.GetGrib(aviation::Position(50.03, 8.57), grib))
        return QString();
    return QString::fromStdWString(grib.GetRawText());
}

// The X-Plane frame the bridge received last, without its cloud layers (whose high layer is drawn
// at random with each update).
QString FrameWithoutClouds(const BridgePeer& peer)
{
    QString frame = QString::fromStdString(peer.Received(9).last().GetDataString());
    const int clouds = frame.indexOf(QStringLiteral("Cloudlayer{"));
    const int end = frame.indexOf(QLatin1Char('}'), clouds);
    if (clouds >= 0 && end > clouds)
        frame.remove(clouds, end + 1 - clouds);
    return frame;
}

// The METAR section of a bundle, as a history METAR file holds it.
QByteArray MetarSection(const QByteArray& bundle)
{
    const int begin = bundle.indexOf("[METAR]") + 7;
    return bundle.mid(begin, bundle.indexOf("[/METAR]") - begin);
}

// The winds aloft of the X-Plane frame the bridge received last (every layer but the surface's),
// each as "direction/speed" as sent; a layer left to X-Plane is "0.0/-1".
QStringList AloftWinds(const BridgePeer& peer)
{
    const QString frame = QString::fromStdString(peer.Received(9).last().GetDataString());
    const int begin = frame.indexOf(QStringLiteral("WindLayer{")) + 10;
    const QStringList layers =
        frame.mid(begin, frame.indexOf(QLatin1Char('}'), begin) - begin).split(QLatin1Char('|'), Qt::SkipEmptyParts);
    QStringList winds;
    for (int i = 1; i < layers.size(); ++i) {
        QString direction;
        QString speed;
        for (const QString& field : layers.at(i).split(QLatin1Char(':'))) {
            if (field.startsWith(QLatin1String("Dir=")))
                direction = field.mid(4);
            else if (field.startsWith(QLatin1String("Speed=")))
                speed = field.mid(6);
        }
        winds << direction + QLatin1Char('/') + speed;
    }
    return winds;
}

// The fixture's upper-air reports with one wind, dddff, at every level: whatever height a layer is
// sent for, its wind is that one.
QByteArray UpperAirWithOneWind(const QString& wind)
{
    QStringList lines = QString::fromUtf8(testsupport::ReadData(QStringLiteral("weather/upperair_section.txt")))
                            .split(QLatin1Char('\n'));
    for (QString& line : lines) {
        if (!line.startsWith(QLatin1String("GRIB ")))
            continue;
        QStringList groups = line.split(QLatin1Char(' '));
        // A level is three groups: pressure and height (7 digits), temperature, wind.
        for (int i = 0; i + 2 < groups.size(); ++i) {
            if (groups.at(i).size() == 7 && groups.at(i).at(0).isDigit())
                groups[i + 2] = wind;
        }
        line = groups.join(QLatin1Char(' '));
    }
    return lines.join(QLatin1Char('\n')).toUtf8();
}

// A port on this computer where nothing listens (until a test listens there).
quint16 ClosedPort()
{
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost) ? probe.serverPort() : 0;
}

// A started program whose primary weather server is the rig's local server and whose secondary one
// is another; NOAA is the configured data set.
struct TwoServers
{
    TwoServers()
        : rig(testsupport::QuietStart() + "[server]\nweatherurl2=" + secondary.url(QStringLiteral("/")).toUtf8() +
              "\n[weather]\nsource=3\n")
    {
        started = rig.WaitForStart();
        downloads = ControllerTestAccess::GetWeatherDownloads(rig.controller);
    }

    bool OnPrimary() const { return rig.settings->getWeatherServerUrl() == rig.server.url(QStringLiteral("/")); }
    bool OnSecondary() const { return rig.settings->getWeatherServerUrl() == secondary.url(QStringLiteral("/")); }
    int Decodes() const { return rig.view->LinesWith(kFinished).size(); }

    LocalHttpServer secondary;
    testsupport::ControllerRig rig;
    WeatherDownloads* downloads = nullptr;
    bool started = false;
};

// Every weather file the server is asked for gets the next answer of a script; the last answer
// stands once the script is used up.
struct ScriptedServer
{
    void Serve(LocalHttpServer& server)
    {
        server.setHandler([this](const HttpRequest& request) {
            QMutexLocker lock(&mutex);
            if (!request.path.contains("/weather_"))
                return HttpResponse::Error(404);
            asked << QString::fromUtf8(request.path);
            return script.size() > 1 ? script.takeFirst() : script.value(0, HttpResponse::Error(404));
        });
    }
    void Play(const QList<HttpResponse>& answers)
    {
        QMutexLocker lock(&mutex);
        script = answers;
    }

    QMutex mutex;
    QList<HttpResponse> script;
    QStringList asked;
};

// The program flying with X-Plane 11 through a loopback bridge, its weather from the rig's server
// (NOAA configured); the test ticks and updates by hand.
struct BridgeFlight
{
    // weatherIni: more lines of the [weather] group and the groups after it.
    explicit BridgeFlight(const QByteArray& weatherIni = "wxservertype=1\n")
        : clock(2026, 12, 13, 12, 30), rig(testsupport::QuietStart() +
                                           "[main]\nfsmessage=false\n[interface]\ninterfacetype=4\n[weather]\n"
                                           "source=3\nfswinddwc=false\n" +
                                           weatherIni)
    {
        udpPort = BridgePeer::FreeUdpPort();
        peer.SetUdpPort(udpPort);
        peer.SetSimulator(SimulatorId::XPlaneUpTo11Code8, QStringLiteral("X-Plane 11"), InterfaceType::Bridge,
                          QStringLiteral("Nimbrava Bridge"));
        peer.SetAircraft(BridgePeer::DefaultAircraft());
        rig.settings->setInterfaceIp(QStringLiteral("127.0.0.1"));
        rig.settings->setInterfacePort(peer.port());
        ControllerTestAccess::GetConnectWorker(rig.controller)->SetInterfaceFactory(&bridges);
        server.Serve(rig.server);
        downloads = ControllerTestAccess::GetWeatherDownloads(rig.controller);
    }

    // A download that meets a stalled server: it fails within half a second instead of a minute.
    // The download takes its time-out when it starts, so the ones after it (and before) keep the
    // default: a slow answer on a busy machine is never taken for a stall, whose retry would add
    // a request.
    void DownloadIntoStall()
    {
        downloads->SetTransferTimeout(500);
        ControllerTestAccess::DownloadWeather(rig.controller, WeatherSource::Noaa);
        downloads->SetTransferTimeout(0);
    }

    bool Start()
    {
        if (!rig.WaitForStart())
            return false;
        return rig.ConnectWithAircraft(peer, udpPort);
    }

    int Decodes() const { return rig.view->LinesWith(kFinished).size(); }

    // Current weather with Frankfurt at qnh hPa downloaded and decoded, then the flight started.
    bool StartWithCurrentWeather(int qnh)
    {
        server.Play({HttpResponse::Data(Served(BundleWithQnh(qnh)))});
        ControllerTestAccess::DownloadWeather(rig.controller, WeatherSource::Noaa);
        return QTest::qWaitFor([&] { return Decodes() == 1; }, 20000) && Start();
    }

    // A stored weather of 11:50 with this weather file, picked in Load WX's list; with its wind
    // file where one is given (the XML names none otherwise).
    bool StoreWeather(const QByteArray& bundle, const QByteArray& windFile = QByteArray())
    {
        const QString folder = rig.settings->getStoredWxFolder();
        const QByteArray wind = windFile.isEmpty() ? QByteArray() : QByteArrayLiteral("202612131150.gz");
        rig.view->storedAnswers = {StoredWeatherChoice{true, QStringLiteral("202612131150.xml")}};
        return rig.home.writeFile(folder + QStringLiteral("202612131150.xml"),
                                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<weather time=\"2026-12-13 11:50\">\n"
                                  "  <title>Weather for EDDF</title>\n  <location>EDDF</location>\n"
                                  "  <filewx>202612131150.wx</filewx>\n  <filewind>" +
                                      wind + "</filewind>\n</weather>\n") &&
               rig.home.writeFile(folder + QStringLiteral("202612131150.wx"), bundle) &&
               (windFile.isEmpty() || rig.home.writeFile(folder + QStringLiteral("202612131150.gz"), windFile));
    }

    int Asked()
    {
        QMutexLocker lock(&server.mutex);
        return server.asked.size();
    }

    // The X-Plane weather values the bridge received last, without the wind layers (empty: none).
    QString LastWeatherValues() const
    {
        const QList<BridgeMessage> writes = peer.Received(9);
        if (writes.isEmpty())
            return QString();
        const QString text = QString::fromStdString(writes.last().GetDataString());
        return text.left(text.indexOf(QStringLiteral("Cloudlayer{")));
    }

    // "Set WX" and one weather tick: the weather in use goes to the simulator.
    bool UpdateNow()
    {
        const int before = peer.Received(9).size();
        rig.controller->OnClickedSetWX();
        ControllerTestAccess::OnTimerWeather(rig.controller);
        // An update the scheduled tick queued before may arrive meanwhile too.
        return rig.Settle() && QTest::qWaitFor([&] { return peer.Received(9).size() > before; }, 20000);
    }

    testsupport::FixedClock clock;
    BridgePeer peer;
    quint16 udpPort = 0;
    StandardFsInterfaceFactory bridges;
    // Outlives the rig, whose server asks it until it stops.
    ScriptedServer server;
    testsupport::ControllerRig rig;
    WeatherDownloads* downloads = nullptr;
};

} // namespace

class TestWeatherDownloads : public QObject
{
    Q_OBJECT

private slots:
    void serverSwitch_data();
    void serverSwitch();
    void failureCount_data();
    void failureCount();
    void dataSetFallBack_data();
    void dataSetFallBack();
    void simulatorKeepsGoodWeather();
    void scheduledFaultsRecover_data();
    void scheduledFaultsRecover();
    void retryDelays_data();
    void retryDelays();
    void ownAddressFailureRetried();
    void ownAddressesReachTheSimulator_data();
    void ownAddressesReachTheSimulator();
    void stallKeepsWeatherFlowing();
    void failuresNeverStopDownloads();
    void noWeatherServerSaysSoOnce_data();
    void noWeatherServerSaysSoOnce();
    void automaticWorkOpensNoBox_data();
    void automaticWorkOpensNoBox();
    void failureSaysWhatFailed_data();
    void failureSaysWhatFailed();
    void slowServerLeavesWindowTurning_data();
    void slowServerLeavesWindowTurning();
    void outdatedDownloadSaysItsAge();
    void latestChoiceWins_data();
    void latestChoiceWins();
    void failedPickKeepsTheChoiceInUse_data();
    void failedPickKeepsTheChoiceInUse();
    void wayBackLeavesOneChoice_data();
    void wayBackLeavesOneChoice();
};

void TestWeatherDownloads::serverSwitch_data()
{
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("label");

    const QString primary = QStringLiteral("https://wx1.nimbrava.example/");
    const QString secondary = QStringLiteral("https://wx2.nimbrava.example/");
    QTest::newRow("primary to secondary") << primary << secondary << "Secondary";
    QTest::newRow("secondary to primary") << secondary << primary << "Primary";
    QTest::newRow("another address to primary") << QStringLiteral("https://own.example/") << primary << "Primary";
}

void TestWeatherDownloads::serverSwitch()
{
    QFETCH(QString, selected);
    QFETCH(QString, after);
    QFETCH(QString, label);
    // The switch needs nothing but the settings.
    testsupport::TemporaryHome home;
    home.writeFile(QStringLiteral("nimbrava.ini"),
                   "[server]\nweatherurl1=https://wx1.nimbrava.example/\nweatherurl2=https://wx2.nimbrava.example/\n");
    const std::unique_ptr<Settings> settings = testsupport::ProgramSettings();
    settings->setWeatherServerUrl(selected);
    WeatherDownloads::Parts parts;
    parts.settings = settings.get();
    WeatherDownloads downloads(parts);
    QSignalSpy log(&downloads, &WeatherDownloads::sigDebugString);

    QVERIFY(downloads.SwitchWeatherServer());
    QCOMPARE(settings->getWeatherServerUrl(), after);
    QCOMPARE(log.size(), 1);
    QCOMPARE(log.first().at(0).toString(), QStringLiteral("(WeatherDownloads) - Switch to Weather server: ") + label);
    QCOMPARE(log.first().at(1).toInt(), 1);
    // Neither a download nor a count goes with the switch alone.
    QCOMPARE(downloads.FailureCount(), 0);
    QVERIFY(!downloads.DownloadRunning());
}

void TestWeatherDownloads::failureCount_data()
{
    QTest::addColumn<int>("failures");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("onPrimary");
    QTest::addColumn<bool>("decoded");

    // The bundle that finally decodes sets the count back: it counts failures in a row. The first
    // failure moves to the other server; the retries stay there, however many it takes.
    QTest::newRow("one failure") << 1 << 0 << false << true;
    QTest::newRow("six failures") << 6 << 0 << false << true;
    QTest::newRow("nine failures: never given up") << 9 << 0 << false << true;
}

void TestWeatherDownloads::failureCount()
{
    QFETCH(int, failures);
    QFETCH(int, count);
    QFETCH(bool, onPrimary);
    QFETCH(bool, decoded);
    TwoServers servers;
    QVERIFY(servers.started);
    // The first requests fail whichever server gets them; later ones bring the bundle.
    std::atomic<int> requests{0};
    const QByteArray bundle = testsupport::ReadData(QStringLiteral("downloads/bundle.gz"));
    const LocalHttpServer::Handler handler = [&](const HttpRequest&) {
        return ++requests <= failures ? HttpResponse::Error(500) : HttpResponse::Data(bundle);
    };
    servers.rig.server.setHandler(handler);
    servers.secondary.setHandler(handler);
    // Retries after 10, 20, 40 ... ms: nine failures take about 2.5 s.
    servers.downloads->SetRetryDelay(10);

    servers.downloads->DownloadWeather(WeatherSource::Noaa);
    QVERIFY(servers.downloads->DownloadRunning());
    QVERIFY(QTest::qWaitFor([&] { return servers.Decodes() == 1; }, 30000));
    QVERIFY(servers.rig.Settle());

    QCOMPARE(servers.downloads->FailureCount(), count);
    QCOMPARE(servers.OnPrimary(), onPrimary);
    QCOMPARE(servers.OnSecondary(), !onPrimary);
    QCOMPARE(servers.downloads->WeatherDecoded(), decoded);
    // The program started these downloads: no box and no notice, however many failed.
    QVERIFY(servers.rig.prompt.shown.isEmpty());
    QVERIFY(servers.rig.prompt.notices.isEmpty());
    QVERIFY(!servers.downloads->Stale());
    QVERIFY(!servers.downloads->RetryPending());
    QCOMPARE(ControllerTestAccess::GetWeatherCycle(servers.rig.controller)->WeatherTimerRunning(), decoded);
    QVERIFY(!servers.downloads->DownloadRunning());
    QCOMPARE(requests.load(), failures + 1);
    QCOMPARE(servers.rig.view->LinesWith(QStringLiteral("(WeatherDownloads) - Switch to Weather server: ")).size(), 1);
    QCOMPARE(servers.rig.view->LinesWith(QStringLiteral("weather downloads work again")).size(), 1);
}

void TestWeatherDownloads::dataSetFallBack_data()
{
    QTest::addColumn<QStringList>("full");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<WeatherSource>("dataSet");
    QTest::addColumn<int>("count");

    // NOAA is configured; the data sets not listed as full bring no METAR. A full one sets the
    // count of failures in a row back to 0.
    QTest::newRow("NOAA full") << QStringList{"noaa"} << QStringList{"noaa"} << WeatherSource::Noaa << 0;
    QTest::newRow("VATSIM after a short NOAA")
        << QStringList{"vatsim"} << QStringList{"noaa", "vatsim"} << WeatherSource::Vatsim << 0;
    QTest::newRow("IVAO after two short ones")
        << QStringList{"ivao"} << QStringList{"noaa", "vatsim", "ivao"} << WeatherSource::Ivao << 0;
    QTest::newRow("four short ones stop")
        << QStringList() << QStringList{"noaa", "vatsim", "ivao", "noaa"} << WeatherSource::Vatsim << 4;
}

void TestWeatherDownloads::dataSetFallBack()
{
    QFETCH(QStringList, full);
    QFETCH(QStringList, files);
    QFETCH(WeatherSource, dataSet);
    QFETCH(int, count);
    TwoServers servers;
    QVERIFY(servers.started);
    QCOMPARE(servers.downloads->DataSet(), WeatherSource::Noaa);
    for (const QString& name : {QStringLiteral("vatsim"), QStringLiteral("ivao"), QStringLiteral("noaa")}) {
        const QString path = QStringLiteral("/weather_%1.gz").arg(name);
        if (full.contains(name))
            servers.rig.server.serveFixture(path, QStringLiteral("downloads/bundle.gz"));
        else
            servers.rig.server.serveData(path, qCompress("[METAR]\n[/METAR]\n").mid(4));
    }

    servers.downloads->DownloadWeather(WeatherSource::Noaa);
    QVERIFY(QTest::qWaitFor([&] { return servers.Decodes() == files.size(); }, 30000));
    QVERIFY(servers.rig.Settle());

    QStringList requested;
    for (const HttpRequest& request : servers.rig.server.requests()) {
        if (request.path.startsWith("/weather_"))
            requested << QString::fromUtf8(request.path).section(QLatin1Char('_'), 1).section(QLatin1Char('.'), 0, 0);
    }
    QCOMPARE(requested, files);
    QCOMPARE(servers.downloads->DataSet(), dataSet);
    QCOMPARE(servers.downloads->FailureCount(), count);
    QVERIFY(servers.downloads->WeatherDecoded());
    // The server stays: too few METARs switch the data set, not the server.
    QVERIFY(servers.OnPrimary());
    // Each fall-back is told as a notification and in the status bar, naming the data set asked.
    QStringList fallBacks;
    for (const auto& line : servers.rig.view->LinesWith(QStringLiteral("falling back to the ")))
        fallBacks << line.text.section(QStringLiteral("falling back to the "), 1).section(QLatin1Char(' '), 0, 0);
    QStringList expected;
    for (int i = 1; i < files.size() && i < 4; ++i)
        expected << files.at(i).toUpper();
    QCOMPARE(fallBacks, expected);
    for (const QString& dataSet : expected)
        QVERIFY(servers.rig.view->statusTexts.contains(
            QStringLiteral("Too few METARs - downloading %1 weather").arg(dataSet)));
}

void TestWeatherDownloads::simulatorKeepsGoodWeather()
{
    BridgeFlight flight;
    QVERIFY(flight.peer.isListening());
    // The airports are there before the first bundle, so that its METARs are placed.
    QVERIFY(flight.rig.WaitForStart());
    const QByteArray bundle = testsupport::ReadData(QStringLiteral("downloads/bundle.gz"));
    flight.server.Play({HttpResponse::Data(bundle)});
    ControllerTestAccess::DownloadWeather(flight.rig.controller, WeatherSource::Noaa);
    QVERIFY(QTest::qWaitFor([&] { return flight.Decodes() == 1; }, 20000));
    QVERIFY(flight.Start());
    QVERIFY(flight.UpdateNow());
    const QString good = flight.LastWeatherValues();
    QVERIFY2(good.startsWith(QStringLiteral("Press=")), qPrintable(good));

    // A server that stalls, an error page packed as the bundle is (too few METARs: the next data set
    // is asked), a body cut off, and errors from then on: the retries go on, each a little later.
    flight.downloads->SetRetryDelay(20);
    flight.server.Play({HttpResponse::Stalled(), HttpResponse::Data(qCompress("<html>502 Bad Gateway</html>").mid(4)),
                        HttpResponse::Truncated(bundle), HttpResponse::Error(500)});
    flight.DownloadIntoStall();
    QVERIFY(QTest::qWaitFor([&] { return flight.Asked() >= 7; }, 30000));
    {
        // The first is the good download before the faults.
        QMutexLocker lock(&flight.server.mutex);
        const QStringList asked = flight.server.asked.mid(0, 7);
        QVERIFY2(asked == (QStringList{"/weather_noaa.gz", "/weather_noaa.gz", "/weather_noaa.gz", "/weather_vatsim.gz",
                                       "/weather_noaa.gz", "/weather_noaa.gz", "/weather_noaa.gz"}),
                 qPrintable(asked.join(QLatin1Char(' '))));
    }
    QCOMPARE(flight.Decodes(), 2);
    QVERIFY(flight.rig.view->HasLine(QStringLiteral("The new weather data holds 0 METARs: the weather in use"), 2));
    QVERIFY(flight.downloads->Stale());

    // Through all of it the simulator gets the weather of the good bundle, and the weather timer
    // runs on: "Set WX" alone brings the next update.
    QVERIFY(ControllerTestAccess::GetWeatherCycle(flight.rig.controller)->WeatherTimerRunning());
    QVERIFY(flight.UpdateNow());
    QCOMPARE(flight.LastWeatherValues(), good);
    QVERIFY(flight.rig.prompt.shown.isEmpty());
    QVERIFY(flight.rig.prompt.notices.isEmpty());

    // The next retry that finds fresh weather decodes it by itself; the simulator gets it.
    flight.server.Play({HttpResponse::Data(FresherBundle())});
    QVERIFY(QTest::qWaitFor([&] { return flight.Decodes() == 3; }, 20000));
    QVERIFY(flight.rig.Settle());
    QCOMPARE(flight.downloads->FailureCount(), 0);
    QVERIFY(!flight.downloads->Stale());
    QVERIFY(flight.UpdateNow());
    QVERIFY2(flight.LastWeatherValues().startsWith(QStringLiteral("Press=30.42:")),
             qPrintable(flight.LastWeatherValues()));
    QVERIFY(flight.rig.prompt.shown.isEmpty());
}

void TestWeatherDownloads::scheduledFaultsRecover_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("reason");
    QTest::newRow("closed port") << "closed"
                                 << "the server refused the connection";
    QTest::newRow("server error") << "500"
                                  << "the server reported an error";
    QTest::newRow("cut gzip") << "cut"
                              << "the compressed data ends before its end";
    QTest::newRow("stall") << "stall"
                           << "the server did not answer in time";
    QTest::newRow("trickle") << "trickle"
                             << "the server did not answer in time";
}

// A scheduled download meets a server that fails, both servers alike: the retries go on by
// themselves, later each time, the status bar says since when the weather is stale and when the
// next try comes, a scheduled download still tries at its time, and the first good answer
// replaces the weather in use. Nobody is asked anything.
void TestWeatherDownloads::scheduledFaultsRecover()
{
    QFETCH(QString, fault);
    QFETCH(QString, reason);
    const quint16 port = ClosedPort();
    QVERIFY(port != 0);
    const QString path = QStringLiteral("/weather_noaa.gz");
    const QByteArray base = "http://127.0.0.1:" + QByteArray::number(port) + "/";
    auto weather = std::make_unique<LocalHttpServer>(port);
    QVERIFY(weather->isListening());
    const QByteArray bundle = testsupport::ReadData(QStringLiteral("downloads/bundle.gz"));
    weather->serveData(path, bundle);
    BridgeFlight flight("wxservertype=1\n[server]\nweatherurl1=" + base + "\nweatherurl2=" + base + "\n");
    QVERIFY(flight.rig.WaitForStart());
    ControllerTestAccess::DownloadWeather(flight.rig.controller, WeatherSource::Noaa);
    QVERIFY(QTest::qWaitFor([&] { return flight.Decodes() == 1; }, 20000));
    QVERIFY(flight.Start());
    QVERIFY(flight.UpdateNow());
    const QString before = flight.LastWeatherValues();
    QVERIFY2(before.startsWith(QStringLiteral("Press=29.88:")), qPrintable(before));

    // The fault, on both servers, from the scheduled download on.
    if (fault == QLatin1String("closed")) {
        weather.reset();
    } else if (fault == QLatin1String("500")) {
        weather->setResponse(path, HttpResponse::Error(500));
    } else if (fault == QLatin1String("cut")) {
        weather->serveData(path, bundle.left(bundle.size() / 2));
    } else if (fault == QLatin1String("stall")) {
        weather->setResponse(path, HttpResponse::Stalled());
        // The stall holds the answer until the server stops; a download fails after 2 s without data.
        flight.downloads->SetTransferTimeout(2000);
    } else {
        // The whole length announced, then a byte every 100 ms: never 3 s without data, so only the
        // whole transfer's limit of 1.5 s ends it.
        weather->setResponse(path, HttpResponse::Trickled(bundle, 100));
        flight.downloads->SetTransferTimeout(3000);
        flight.downloads->SetWholeTransferTimeout(1500);
    }
    flight.downloads->SetRetryDelay(300);
    const int interval = flight.rig.settings->getWeatherDownloadUpdateTime();
    flight.rig.Advance((interval + 1) * 1000);
    ControllerTestAccess::OnTimerWeather(flight.rig.controller);
    // The download at its time and the one on the other server at once have failed; the next
    // waits.
    QVERIFY(QTest::qWaitFor([&] { return flight.downloads->FailureCount() >= 2 && flight.downloads->RetryPending(); },
                            30000));
    const QString stale = flight.downloads->StaleText();
    QVERIFY2(stale.startsWith(QStringLiteral("Weather stale since 12:30 UTC: ")) && stale.contains(reason) &&
                 stale.contains(QStringLiteral(" - next try at 12:30:")),
             qPrintable(stale));
    QVERIFY(flight.rig.view->statusTexts.contains(stale));
    QTRY_VERIFY(flight.rig.view->HasLine(QStringLiteral("weather downloads failed in a row; the weather in use stays, "
                                                        "next try at "),
                                         2));
    // The weather in use still reaches the simulator.
    QVERIFY(flight.UpdateNow());
    QCOMPARE(flight.LastWeatherValues(), before);
    QVERIFY(flight.downloads->FailureCount() >= 2);

    // The server is back with fresher weather: a retry finds it by itself.
    if (fault == QLatin1String("closed")) {
        weather = std::make_unique<LocalHttpServer>(port);
        QVERIFY(weather->isListening());
    }
    weather->serveData(path, FresherBundle());
    flight.downloads->SetTransferTimeout(0);
    flight.downloads->SetWholeTransferTimeout(0);
    QVERIFY(QTest::qWaitFor([&] { return flight.Decodes() == 2; }, 30000));
    QVERIFY(flight.rig.Settle());
    QVERIFY(!flight.downloads->Stale());
    QCOMPARE(flight.downloads->FailureCount(), 0);
    QVERIFY(flight.UpdateNow());
    QVERIFY2(flight.LastWeatherValues().startsWith(QStringLiteral("Press=30.42:")),
             qPrintable(flight.LastWeatherValues()));
    QVERIFY(flight.rig.view->HasLine(QStringLiteral("weather downloads work again"), 1));
    QVERIFY(flight.rig.prompt.shown.isEmpty());
    QVERIFY(flight.rig.prompt.notices.isEmpty());
    // A transfer that failed is told as failed, never as finished (a cut file's transfer did end).
    if (fault != QLatin1String("cut"))
        QCOMPARE(flight.rig.view->LinesWith(QStringLiteral("(WeatherDownloads) - Weather download finished")).size(),
                 2);
    if (fault == QLatin1String("stall"))
        QVERIFY(flight.rig.view->HasLine(QStringLiteral("Transfer timed out"), 3));
    if (fault == QLatin1String("trickle"))
        QVERIFY(
            flight.rig.view->HasLine(QStringLiteral("Weather download failed: Transfer timed out: not complete after "
                                                    "1.5 s"),
                                     3));

    // The weather is fresh: the next tick counts down to the next scheduled download, not to a
    // second one at once.
    flight.rig.Advance(1000);
    const int requests = weather->requestCount();
    ControllerTestAccess::OnTimerWeather(flight.rig.controller);
    QVERIFY(flight.rig.Settle());
    QCOMPARE(weather->requestCount(), requests);
}

void TestWeatherDownloads::retryDelays_data()
{
    QTest::addColumn<int>("retries");
    QTest::addColumn<qint64>("delay");
    // The first retry goes to the other server at once, then 15 s doubling, at most the interval.
    QTest::newRow("first: at once") << 0 << qint64(0);
    QTest::newRow("second: 15 s") << 1 << qint64(15000);
    QTest::newRow("third: 30 s") << 2 << qint64(30000);
    QTest::newRow("fifth: 120 s") << 4 << qint64(120000);
    QTest::newRow("sixth: 240 s") << 5 << qint64(240000);
    QTest::newRow("seventh: the interval") << 6 << qint64(300000);
    QTest::newRow("hundredth: the interval") << 99 << qint64(300000);
}

void TestWeatherDownloads::retryDelays()
{
    QFETCH(int, retries);
    QFETCH(qint64, delay);
    QCOMPARE(WeatherDownloads::RetryDelayMs(retries, 15000, 300000), delay);
}

// An automatic download meets a server that does not answer while the simulator flies: the weather
// timer runs on, so the bridge keeps getting the weather in use, and no second download starts
// behind the first; the failure is told in the status bar and the log, in no box.
void TestWeatherDownloads::stallKeepsWeatherFlowing()
{
    BridgeFlight flight;
    QVERIFY(flight.peer.isListening());
    QVERIFY(flight.rig.WaitForStart());
    const QByteArray bundle = testsupport::ReadData(QStringLiteral("downloads/bundle.gz"));
    flight.server.Play({HttpResponse::Data(bundle)});
    ControllerTestAccess::DownloadWeather(flight.rig.controller, WeatherSource::Noaa);
    QVERIFY(QTest::qWaitFor([&] { return flight.Decodes() == 1; }, 20000));
    QVERIFY(flight.Start());
    QVERIFY(flight.UpdateNow());
    const QString good = flight.LastWeatherValues();
    QVERIFY2(good.startsWith(QStringLiteral("Press=")), qPrintable(good));

    // The server holds its answer until the test lets it go: a stall as long as the test needs.
    HttpResponse stall = HttpResponse::Error(503);
    stall.mode = HttpResponse::Mode::Hold;
    stall.holdLimitMs = 60000;
    flight.server.Play({stall, HttpResponse::Data(bundle)});
    const auto asked = [&flight] {
        QMutexLocker lock(&flight.server.mutex);
        return flight.server.asked.size();
    };
    const int requests = asked();
    ControllerTestAccess::DownloadWeather(flight.rig.controller, WeatherSource::Noaa);
    QVERIFY(QTest::qWaitFor([&] { return asked() == requests + 1; }, 20000));
    for (int update = 0; update < 2; ++update) {
        // "Set WX" alone: the weather timer's next tick sends the weather in use.
        const int sent = flight.peer.Received(9).size();
        flight.rig.controller->OnClickedSetWX();
        QVERIFY(QTest::qWaitFor([&] { return flight.peer.Received(9).size() > sent; }, 20000));
        QCOMPARE(flight.LastWeatherValues(), good);
    }
    QVERIFY(flight.downloads->DownloadRunning());
    QCOMPARE(asked(), requests + 1);

    // The stall ends in an error: told without a box, and the retry on the other server decodes.
    flight.rig.server.releaseHeld();
    QVERIFY(QTest::qWaitFor([&] { return flight.Decodes() == 2; }, 20000));
    QVERIFY(flight.rig.Settle());
    QVERIFY(flight.rig.prompt.shown.isEmpty());
    QVERIFY(flight.rig.view->HasLine(QStringLiteral("(WeatherDownloads) - Weather download failed: HTTP 503 - "), 3));
    QVERIFY(!flight.rig.view->LinesWith(QStringLiteral("the server is not available at the moment")).isEmpty());
    QVERIFY(ControllerTestAccess::GetWeatherCycle(flight.rig.controller)->WeatherTimerRunning());
    QVERIFY(flight.UpdateNow());
    QCOMPARE(flight.LastWeatherValues(), good);
}

// The user's own METAR address fails: there is no other server to ask, so the download is tried
// again after a wait, until the address answers.
void TestWeatherDownloads::ownAddressFailureRetried()
{
    BridgeFlight flight("wxservertype=3\n");
    QVERIFY(flight.rig.WaitForStart());
    flight.rig.settings->setUrlExternMetar(flight.rig.server.url(QStringLiteral("/own/metar")));
    flight.rig.settings->setUrlExternSynop(flight.rig.server.url(QStringLiteral("/own/synop")));
    flight.rig.server.setResponse(QStringLiteral("/own/metar"), HttpResponse::Error(503));
    flight.rig.server.serveData(QStringLiteral("/own/synop"), QByteArray(), "text/plain");
    flight.downloads->SetRetryDelay(200);
    ControllerTestAccess::DownloadWeather(flight.rig.controller, WeatherSource::Noaa);
    QVERIFY(QTest::qWaitFor([&] { return flight.downloads->RetryPending(); }, 20000));
    QCOMPARE(flight.downloads->FailureCount(), 1);
    QCOMPARE(flight.Decodes(), 0);
    QVERIFY(flight.rig.view->LinesWith(QStringLiteral("Switch to Weather server")).isEmpty());
    QVERIFY2(flight.downloads->StaleText().startsWith(
                 QStringLiteral("No weather yet: the server is not available at the moment - next try at ")),
             qPrintable(flight.downloads->StaleText()));

    QByteArray bundle = testsupport::ReadData(QStringLiteral("downloads/bundle.txt"));
    const int start = bundle.indexOf("[METAR]") + 7;
    flight.rig.server.serveData(QStringLiteral("/own/metar"), bundle.mid(start, bundle.indexOf("[/METAR]") - start),
                                "text/plain");
    QVERIFY(QTest::qWaitFor([&] { return flight.Decodes() == 1; }, 20000));
    QVERIFY(flight.rig.Settle());
    QVERIFY(!flight.downloads->Stale());
    QVERIFY(ControllerTestAccess::GetWeatherWrapper(flight.rig.controller)->GetMetarCount() >= 10);
    QVERIFY(flight.rig.prompt.shown.isEmpty());
    QVERIFY(flight.rig.prompt.notices.isEmpty());
}

void TestWeatherDownloads::ownAddressesReachTheSimulator_data()
{
    QTest::addColumn<bool>("upperAir");
    QTest::newRow("no upper-air address") << false;
    QTest::newRow("upper air from the own address") << true;
}

// Only the user's own addresses: the METAR found near the aircraft is shown and reaches the
// simulator whether or not there is upper air; upper air from the own GRIB2 address (made here,
// through the converter) gives the winds aloft the simulator gets.
void TestWeatherDownloads::ownAddressesReachTheSimulator()
{
    QFETCH(bool, upperAir);
    BridgeFlight flight("wxservertype=3\n");
    QVERIFY(flight.peer.isListening());
    QVERIFY(flight.rig.WaitForStart());
    flight.rig.settings->setFsMessage(true);
    flight.rig.settings->setUrlExternMetar(flight.rig.server.url(QStringLiteral("/own/metar")));
    flight.rig.settings->setUrlExternSynop(flight.rig.server.url(QStringLiteral("/own/synop")));
    QByteArray bundle = testsupport::ReadData(QStringLiteral("downloads/bundle.txt"));
    const auto cut = [&bundle](const QByteArray& open, const QByteArray& close) {
        const int start = bundle.indexOf(open) + open.size();
        return bundle.mid(start, bundle.indexOf(close) - start);
    };
    flight.rig.server.serveData(QStringLiteral("/own/metar"), cut("[METAR]", "[/METAR]"), "text/plain");
    flight.rig.server.serveData(QStringLiteral("/own/synop"), cut("[SYNOP]", "[/SYNOP]"), "text/plain");
    if (upperAir) {
        // 850, 500, 200 and 100 hPa around Frankfurt; the simulator's upper layers come from 500 and 200.
        const QString grib = flight.rig.home.workingDirectory() + QStringLiteral("/own.grib2");
        std::vector<testsupport::GribField> fields;
        const double heights[] = {1500, 5600, 11800, 16600};
        const long pascals[] = {85000, 50000, 20000, 10000};
        const double us[] = {10, 20, -30, 5};
        const double vs[] = {0, 20, 0, 5};
        for (int i = 0; i < 4; ++i) {
            fields.push_back({3, 5, 100, pascals[i], 0, std::vector<double>(4, heights[i])});
            fields.push_back({0, 0, 100, pascals[i], 0, std::vector<double>(4, 260.15 - 10 * i)});
            fields.push_back({2, 2, 100, pascals[i], 0, std::vector<double>(4, us[i])});
            fields.push_back({2, 3, 100, pascals[i], 0, std::vector<double>(4, vs[i])});
        }
        QVERIFY(testsupport::WriteGrib2(grib, fields, 20261213, 600, 6));
        QFile file(grib);
        QVERIFY(file.open(QIODevice::ReadOnly));
        flight.rig.server.serveData(QStringLiteral("/own/gfs.grib2"), file.readAll());
        flight.rig.settings->setUrlExternGrib(flight.rig.server.url(QStringLiteral("/own/gfs.grib2")));
        flight.rig.settings->setGribConverter(QStringLiteral(NIMBRAVA_GRIB2CSV));
    }

    // Only the own addresses: no weather-data server either.
    if (!upperAir)
        flight.rig.settings->setWeatherServerUrl(QString());
    QVERIFY(flight.Start());
    ControllerTestAccess::DownloadWeather(flight.rig.controller, WeatherSource::Noaa);
    QVERIFY(QTest::qWaitFor([&] { return flight.Decodes() == 1; }, 20000));
    QVERIFY(flight.UpdateNow());
    QVERIFY(flight.rig.Settle());

    // The panel and the simulator's text show the METAR of Frankfurt, never "NO WEATHER".
    const QString eddf = QStringLiteral("EDDF 131220Z 24012KT 9999 BKN040 08/03 Q1012");
    QCOMPARE(flight.rig.ShownMetar(), eddf);
    QStringList texts;
    for (const BridgeMessage& message : flight.peer.Received(20))
        texts << QString::fromStdString(message.GetDataString());
    QVERIFY2(texts.contains(eddf), qPrintable(texts.join(QLatin1Char('|'))));
    QVERIFY(!texts.join(QLatin1Char('|')).contains(QStringLiteral("NO WEATHER")));
    // Q1012 of Frankfurt in inches, not the 29.92 of no weather.
    QVERIFY2(flight.LastWeatherValues().startsWith(QStringLiteral("Press=29.88:")),
             qPrintable(flight.LastWeatherValues()));

    const QString sent = QString::fromStdString(flight.peer.Received(9).last().GetDataString());
    const auto noWindsAloft = flight.rig.view->LinesWith(QStringLiteral("no winds aloft reach the simulator"));
    if (upperAir) {
        QVERIFY(noWindsAloft.isEmpty());
        // The upper layers at 30,000 and 50,000 ft take the values between the levels around them:
        // 500 hPa (18,373 ft, 225 degrees 55 kt) and 200 hPa (38,714 ft, 90 degrees 58 kt), then
        // 200 hPa and 100 hPa (54,462 ft, 225 degrees 14 kt); never those of the level below.
        QVERIFY2(sent.contains(QStringLiteral("|Alt=9144:Dir=147.8:Speed=57:")), qPrintable(sent));
        QVERIFY2(sent.contains(QStringLiteral("|Alt=15240:Dir=186.8:Speed=26:")), qPrintable(sent));
    } else {
        // Said once, in words, with what to set.
        QCOMPARE(noWindsAloft.size(), 1);
        QCOMPARE(noWindsAloft.first().level, 2);
        QVERIFY(noWindsAloft.first().text.contains(QStringLiteral("set an upper-air address")));
        QVERIFY(flight.UpdateNow());
        QVERIFY(flight.rig.Settle());
        QCOMPARE(flight.rig.view->LinesWith(QStringLiteral("no winds aloft reach the simulator")).size(), 1);
        // Every lookup finds no upper-air source: said once, below the warning, never as an error.
        const auto noSource =
            flight.rig.view->LinesWith(QStringLiteral("(WeatherManager) Download Grib - no upper air"));
        QVERIFY(noSource.size() <= 1);
        for (const auto& line : noSource)
            QCOMPARE(line.level, 1);
        for (const auto& line : flight.rig.view->LinesWith(QStringLiteral("Download Grib")))
            QVERIFY2(line.level < 3, qPrintable(line.text));
    }
}

// Both servers fail from some time on: the automatic downloads go on trying, and a download the
// user asks for meanwhile tells its failure in one notice that does not wait.
void TestWeatherDownloads::failuresNeverStopDownloads()
{
    TwoServers servers;
    QVERIFY(servers.started);
    const QByteArray bundle = testsupport::ReadData(QStringLiteral("downloads/bundle.gz"));
    servers.rig.server.serveData(QStringLiteral("/weather_noaa.gz"), bundle);
    servers.secondary.serveData(QStringLiteral("/weather_noaa.gz"), bundle);
    servers.downloads->DownloadWeather(WeatherSource::Noaa);
    QVERIFY(QTest::qWaitFor([&] { return servers.Decodes() == 1; }, 20000));
    QVERIFY(servers.rig.Settle());

    servers.rig.server.setResponse(QStringLiteral("/weather_noaa.gz"), HttpResponse::Error(503));
    servers.secondary.setResponse(QStringLiteral("/weather_noaa.gz"), HttpResponse::Error(503));
    servers.downloads->SetRetryDelay(10);
    servers.downloads->DownloadWeather(WeatherSource::Noaa);
    QVERIFY(QTest::qWaitFor([&] { return servers.downloads->FailureCount() >= 8; }, 30000));
    QVERIFY(servers.rig.prompt.shown.isEmpty());
    QVERIFY(servers.rig.prompt.notices.isEmpty());
    QVERIFY(ControllerTestAccess::GetWeatherCycle(servers.rig.controller)->WeatherTimerRunning());
    QVERIFY(servers.downloads->Stale());

    // Asked for by the user: one notice, the reason in words first, however many retries follow.
    servers.downloads->SetRetryDelay(60000);
    servers.downloads->OnDownloadWeather();
    QVERIFY(QTest::qWaitFor([&] { return !servers.rig.prompt.notices.isEmpty(); }, 20000));
    QVERIFY(servers.rig.Settle());
    QCOMPARE(servers.rig.prompt.notices.size(), 1);
    QCOMPARE(servers.rig.prompt.notices.last().title, QStringLiteral("Nimbrava - Download error"));
    QVERIFY2(servers.rig.prompt.notices.last().text.startsWith(
                 QStringLiteral("The weather could not be downloaded: the server is not available at the moment.")),
             qPrintable(servers.rig.prompt.notices.last().text));
    QVERIFY(servers.rig.prompt.shown.isEmpty());
    QVERIFY(servers.downloads->RetryPending());
}

void TestWeatherDownloads::noWeatherServerSaysSoOnce_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QStringList>("named");
    QTest::addColumn<QString>("notNamed");
    // Download WX leads to the settings dialog's own addresses; only the history needs a server.
    QTest::newRow("download") << "download"
                              << QStringList{"Settings, tab \"Expert\"", "\"Extern Url\"", "\"Url Metar:\""}
                              << "nimbrava.ini";
    QTest::newRow("history list") << "history" << QStringList{"weatherurl1", "nimbrava.ini"} << "Extern Url";
}

void TestWeatherDownloads::noWeatherServerSaysSoOnce()
{
    QFETCH(QString, action);
    QFETCH(QStringList, named);
    QFETCH(QString, notNamed);
    TwoServers servers;
    QVERIFY(servers.started);
    servers.rig.settings->setWeatherServerUrl(QString());
    const int requests = servers.rig.server.requestCount();
    // A tick after a tick finds the same settings: told once, in a notice that does not wait.
    if (action == QLatin1String("download")) {
        servers.downloads->DownloadWeather(WeatherSource::Noaa);
        servers.downloads->DownloadWeather(WeatherSource::Noaa);
    } else {
        servers.rig.controller->OnDownloadHistoryXML();
    }
    QVERIFY(servers.rig.Settle());

    QVERIFY(servers.rig.prompt.shown.isEmpty());
    QCOMPARE(servers.rig.prompt.notices.size(), 1);
    QCOMPARE(servers.rig.prompt.notices.first().title, QStringLiteral("Nimbrava - Weather server"));
    // Said in words a user can act on, at warning level, without the ini's key names.
    const auto lines = servers.rig.view->LinesWith(action == QLatin1String("download")
                                                       ? QStringLiteral("No weather is downloaded: no weather source")
                                                       : QStringLiteral("No historical weather"));
    QCOMPARE(lines.size(), 1);
    QCOMPARE(lines.first().level, 2);
    QVERIFY(servers.rig.view->LinesWith(QStringLiteral("server/weatherurl1")).isEmpty());
    const QString text = servers.rig.prompt.notices.first().text;
    for (const QString& name : named)
        QVERIFY2(text.contains(name), qPrintable(text));
    QVERIFY2(!text.contains(notNamed), qPrintable(text));
    QCOMPARE(servers.rig.server.requestCount(), requests);
    QCOMPARE(servers.downloads->FailureCount(), 0);
    QVERIFY(!servers.downloads->DownloadRunning());
    QVERIFY(servers.rig.view->statusTexts.last().startsWith(QStringLiteral("No ")));

    // Asked for by the user, it is told again.
    if (action == QLatin1String("download")) {
        servers.downloads->OnDownloadWeather();
        QCOMPARE(servers.rig.prompt.notices.size(), 2);
    }
}

void TestWeatherDownloads::automaticWorkOpensNoBox_data()
{
    QTest::addColumn<QString>("flow");
    QTest::newRow("no weather server on a weather tick") << "server";
    QTest::newRow("export folder that cannot be written, at every decode") << "export";
}

// Work nobody clicked for finds something the user must mend: it is told in the status bar, the
// log and one notice that does not wait, never in a box that holds the program.
void TestWeatherDownloads::automaticWorkOpensNoBox()
{
    QFETCH(QString, flow);
    BridgeFlight flight;
    QVERIFY(flight.rig.WaitForStart());
    const QByteArray bundle = testsupport::ReadData(QStringLiteral("downloads/bundle.gz"));
    flight.server.Play({HttpResponse::Data(bundle)});
    if (flow == QLatin1String("export")) {
        // A file where the folder should be.
        const QString folder = flight.rig.home.workingDirectory() + QStringLiteral("/export");
        QVERIFY(flight.rig.home.writeFile(folder, "not a folder"));
        flight.rig.settings->setExportMetarFile(folder);
    }
    ControllerTestAccess::DownloadWeather(flight.rig.controller, WeatherSource::Noaa);
    QVERIFY(QTest::qWaitFor([&] { return flight.Decodes() == 1; }, 20000));
    QVERIFY(flight.Start());
    const int interval = flight.rig.settings->getWeatherDownloadUpdateTime();
    if (flow == QLatin1String("server"))
        flight.rig.settings->setWeatherServerUrl(QString());
    // The weather timer's clock starts counting at a tick.
    ControllerTestAccess::OnTimerWeather(flight.rig.controller);
    // Three scheduled downloads.
    for (int tick = 0; tick < 3; ++tick) {
        flight.rig.Advance((interval + 1) * 1000);
        ControllerTestAccess::OnTimerWeather(flight.rig.controller);
        if (flow == QLatin1String("export"))
            QVERIFY(QTest::qWaitFor([&] { return flight.Decodes() == tick + 2; }, 20000));
        QVERIFY(flight.rig.Settle());
    }

    QVERIFY(flight.rig.prompt.shown.isEmpty());
    QCOMPARE(flight.rig.prompt.notices.size(), 1);
    const QString told = flow == QLatin1String("server") ? QStringLiteral("No weather is downloaded")
                                                         : QStringLiteral("Export Metar, Can not open file.");
    const auto lines = flight.rig.view->LinesWith(told);
    if (flow == QLatin1String("server")) {
        QCOMPARE(lines.size(), 1);
    } else {
        // Each decode logs it, the first one as an error.
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines.first().level, 3);
        QCOMPARE(lines.last().level, 0);
        QVERIFY(flight.rig.view->statusTexts.join(QLatin1Char('|')).contains(QStringLiteral("METARs not exported")));
    }
}

void TestWeatherDownloads::failureSaysWhatFailed_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<bool>("userAsked");
    QTest::newRow("missing file") << 404 << "the server does not have the file" << true;
    // Logged with its HTTP status, never with Qt's error number (which read like "401").
    QTest::newRow("server error") << 500 << "the server reported an error" << true;
    QTest::newRow("server unavailable") << 503 << "the server is not available at the moment" << true;
    QTest::newRow("automatic download") << 503 << "the server is not available at the moment" << false;
}

void TestWeatherDownloads::failureSaysWhatFailed()
{
    QFETCH(int, status);
    QFETCH(QString, reason);
    QFETCH(bool, userAsked);
    TwoServers servers;
    QVERIFY(servers.started);
    servers.rig.server.setResponse(QStringLiteral("/weather_noaa.gz"), HttpResponse::Error(status));
    // The retry on the other server decodes.
    servers.secondary.serveFixture(QStringLiteral("/weather_noaa.gz"), QStringLiteral("downloads/bundle.gz"));
    if (userAsked)
        servers.downloads->OnDownloadWeather();
    else
        servers.downloads->DownloadWeather(WeatherSource::Noaa);
    QVERIFY(QTest::qWaitFor([&] { return servers.Decodes() == 1; }, 20000));
    QVERIFY(servers.rig.Settle());

    QVERIFY(servers.rig.view->statusTexts.join(QLatin1Char('|')).contains(QStringLiteral("No weather yet: ") + reason));
    // The log names the HTTP status and Qt's words, then the reason.
    const auto failed = servers.rig.view->LinesWith(QStringLiteral("(WeatherDownloads) - Weather download failed: "));
    QCOMPARE(failed.size(), 1);
    QCOMPARE(failed.first().level, 3);
    QVERIFY2(failed.first().text.contains(
                 QStringLiteral("(WeatherDownloads) - Weather download failed: HTTP %1 - ").arg(status)) &&
                 failed.first().text.endsWith(QStringLiteral("(") + reason + ")"),
             qPrintable(failed.first().text));
    QVERIFY(servers.rig.view->LinesWith(QStringLiteral("Network error")).isEmpty());
    // No box; a notice only for what the user asked for, in words first, Qt's text after.
    QVERIFY(servers.rig.prompt.shown.isEmpty());
    QCOMPARE(servers.rig.prompt.notices.size(), userAsked ? 1 : 0);
    if (!userAsked)
        return;
    const QString notice = servers.rig.prompt.notices.first().text;
    QVERIFY2(notice.startsWith(QStringLiteral("The weather could not be downloaded: ") + reason + "."),
             qPrintable(notice));
    QVERIFY(notice.contains(QStringLiteral("HTTP %1 - ").arg(status)));
}

void TestWeatherDownloads::slowServerLeavesWindowTurning_data()
{
    QTest::addColumn<bool>("ownAddresses");

    QTest::newRow("data set from the weather server") << false;
    QTest::newRow("own METAR and SYNOP addresses") << true;
}

// A server that takes its time: the download returns at once, the window's event loop goes on
// turning, and the bundle is decoded once its files have come.
void TestWeatherDownloads::slowServerLeavesWindowTurning()
{
    QFETCH(bool, ownAddresses);
    testsupport::ControllerRig rig(testsupport::QuietStart());
    QVERIFY(rig.WaitForStart());
    const QByteArray metars = testsupport::ReadData(QStringLiteral("weather/metar_section.txt"));
    const QByteArray synops = testsupport::ReadData(QStringLiteral("weather/synop_section.txt"));
    // Every answer comes two seconds after its request.
    const auto slow = [](const QByteArray& body) {
        HttpResponse response = HttpResponse::Held(body);
        response.holdLimitMs = 2000;
        return response;
    };
    if (ownAddresses) {
        rig.settings->setWxServerType(WxServerType::OwnAddresses);
        rig.settings->setUrlExternMetar(rig.server.url(QStringLiteral("/own_metar.txt")));
        rig.settings->setUrlExternSynop(rig.server.url(QStringLiteral("/own_synop.txt")));
        rig.server.setResponse(QStringLiteral("/own_metar.txt"), slow(metars));
        rig.server.setResponse(QStringLiteral("/own_synop.txt"), slow(synops));
    } else {
        // A zlib stream, which the bundle's inflation takes like gzip.
        const QByteArray bundle = "[METAR]\n" + metars + "[/METAR]\n[SYNOP]\n" + synops + "[/SYNOP]\n";
        rig.server.setHandler([slow, compressed = qCompress(bundle).mid(4)](const HttpRequest& request) {
            return request.path.endsWith("/weather_noaa.gz") ? slow(compressed) : HttpResponse::Error(404);
        });
    }
    WeatherDownloads* downloads = ControllerTestAccess::GetWeatherDownloads(rig.controller);

    // A second: a wait for the answer would stall the loop for two, while a busy machine under the
    // sanitizers has held it up for three quarters of a second without any wait of the program.
    testsupport::LateTickCounter ticks(1000);
    ticks.Start();
    ControllerTestAccess::DownloadWeather(rig.controller, WeatherSource::Noaa);
    QVERIFY(downloads->DownloadRunning());
    QTRY_VERIFY_WITH_TIMEOUT(!rig.view->LinesWith(kFinished).isEmpty(), 30000);
    ticks.Stop();

    QVERIFY2(
        ticks.LateTicks() == 0,
        qPrintable(
            QStringLiteral("%1 late ticks, the longest gap %2 ms").arg(ticks.LateTicks()).arg(ticks.LongestGapMs())));
    QVERIFY(!downloads->DownloadRunning());
    QCOMPARE(rig.server.requestCount(), ownAddresses ? 2 : 1);
    if (ownAddresses)
        QVERIFY(rig.server.requests().first().path.endsWith("/own_metar.txt"));
    QVERIFY(ControllerTestAccess::GetWeatherWrapper(rig.controller)->GetMetarCount() >= 10);
}

// A download whose newest METAR is four days old is weather of four days ago: the status bar says
// so while the program waits for the simulator, and the log once, however often the same file
// comes again. Weather of today says nothing, but the log says once that it is current again.
void TestWeatherDownloads::outdatedDownloadSaysItsAge()
{
    testsupport::FixedClock clock(2026, 12, 17, 12, 30);
    TwoServers servers;
    QVERIFY(servers.started);
    // Its newest report is LFPG's of 12:30 on the 13th.
    servers.rig.server.serveFixture(QStringLiteral("/weather_noaa.gz"),
                                    QStringLiteral("downloads/bundle_frankfurt.gz"));
    const QString shown = QStringLiteral("Outdated weather: LFPG of 13 Dec 12:30 UTC, 4 days 0 h old");
    const QString logged = QStringLiteral("(WeatherDownloads) - outdated weather: the newest METAR of the weather in "
                                          "use is LFPG 131230Z of 2026-12-13 12:30 UTC, 4 days 0 h old");
    for (int download = 1; download <= 2; ++download) {
        servers.downloads->DownloadWeather(WeatherSource::Noaa);
        QVERIFY(QTest::qWaitFor([&] { return servers.Decodes() == download; }, 30000));
        QVERIFY(servers.rig.Settle());
        QCOMPARE(servers.rig.view->statusTexts.last(), shown + QStringLiteral(" - wait for connection to FS"));
        QCOMPARE(servers.rig.view->LinesWith(logged).size(), 1);
        QCOMPARE(servers.rig.view->LinesWith(logged).first().level, 2);
    }

    // Current again: said once, so that a reader of the log knows the age after every decode.
    const QString current = QStringLiteral("(WeatherDownloads) - the weather in use is no longer outdated: its "
                                           "newest METAR is LFPG 131230Z");
    QVERIFY(servers.rig.view->LinesWith(current).isEmpty());
    clock.Set(testsupport::FixedClock::Seconds(2026, 12, 13, 13, 0));
    for (int download = 3; download <= 4; ++download) {
        servers.downloads->DownloadWeather(WeatherSource::Noaa);
        QVERIFY(QTest::qWaitFor([&] { return servers.Decodes() == download; }, 30000));
        QVERIFY(servers.rig.Settle());
        QCOMPARE(servers.rig.view->statusTexts.last(), QStringLiteral("wait for connection to FS"));
        QCOMPARE(servers.rig.view->LinesWith(current).size(), 1);
        QCOMPARE(servers.rig.view->LinesWith(logged).size(), 1);
    }
}

void TestWeatherDownloads::latestChoiceWins_data()
{
    QTest::addColumn<QString>("door");
    // The QNH of the user's latest choice at Frankfurt, and the pressure X-Plane 11 gets for it
    // (inHg: hPa x 0.02953, two decimals).
    QTest::addColumn<QString>("qnh");
    QTest::addColumn<QString>("pressure");
    // What the log says of the download for the choice before.
    QTest::addColumn<QString>("dropped");

    QTest::newRow("history pick while a scheduled download runs")
        << "pick" << "Q1024" << "Press=30.24:"
        << "a weather download from the server came for a weather choice no longer in use (the user chose historical "
           "weather since): dropped";
    QTest::newRow("Load WX while a scheduled download runs")
        << "load" << "Q1024" << "Press=30.24:"
        << "a weather download from the server came for a weather choice no longer in use (the user chose stored "
           "weather since): dropped";
    QTest::newRow("back to current weather while a pick's file is slow")
        << "current" << "Q1030" << "Press=30.42:" << "the weather download for an earlier choice is stopped";
}

// A choice made while a download for another choice runs (the server holding its answer until
// after the choice has come): the weather in use, the mode and what the bridge gets stay the
// user's latest choice, and the late answer never takes over.
void TestWeatherDownloads::latestChoiceWins()
{
    QFETCH(QString, door);
    QFETCH(QString, qnh);
    QFETCH(QString, pressure);
    QFETCH(QString, dropped);

    BridgeFlight flight;
    QVERIFY(flight.peer.isListening());
    QVERIFY(flight.rig.WaitForStart());
    Controller* controller = flight.rig.controller;
    ControllerHistoryWX* history = ControllerTestAccess::GetHistory(controller);
    WeatherWrapper* stores = ControllerTestAccess::GetWeatherWrapper(controller);
    // The weather in use: Frankfurt at 1012 hPa, 29.88 inHg.
    QVERIFY(flight.StartWithCurrentWeather(1012));
    QVERIFY(flight.UpdateNow());
    QVERIFY2(flight.LastWeatherValues().startsWith(QStringLiteral("Press=29.88:")),
             qPrintable(flight.LastWeatherValues()));

    // The past weather: Frankfurt at 1024 hPa, as the history's 10:00 METAR file and as a stored
    // weather.
    const QByteArray past = BundleWithQnh(1024);
    const int begin = past.indexOf("[METAR]") + 7;
    HttpResponse historyFile = HttpResponse::Data(Served(past.mid(begin, past.indexOf("[/METAR]") - begin)));
    flight.rig.server.serveFixture(QStringLiteral("/nimbrava_v3_history.php"),
                                   QStringLiteral("history/history_list.xml"));
    flight.rig.view->historyAnswers = {HistoryPick{1, QDateTime(QDate(2026, 12, 13), QTime(10, 15)), false}};
    QVERIFY(flight.StoreWeather(past));
    const auto asked = [&flight](const QByteArray& path) {
        for (const testsupport::HttpRequest& request : flight.rig.server.requests()) {
            if (request.path == path)
                return true;
        }
        return false;
    };

    if (door == QLatin1String("current")) {
        // The pick's METAR file is slow; the user goes back to current weather meanwhile, which
        // the server has at 1030 hPa.
        historyFile.mode = HttpResponse::Mode::Hold;
        historyFile.holdLimitMs = 60000;
        flight.rig.server.setResponse(QStringLiteral("/history/2026-12-13/metar_1000.gz"), historyFile);
        controller->OnDownloadHistoryXML();
        QVERIFY(QTest::qWaitFor([&] { return asked("/history/2026-12-13/metar_1000.gz"); }, 20000));
        QVERIFY(history->IsHistoryWeather());
        flight.server.Play({HttpResponse::Data(FresherBundle())});
        flight.rig.prompt.answers = {true};
        controller->OnDownloadWeather();
        QCOMPARE(flight.rig.prompt.questions.size(), 1);
    } else {
        // A scheduled download of current weather, 1006 hPa, is held by the server while the user
        // chooses past weather.
        flight.rig.server.setResponse(QStringLiteral("/history/2026-12-13/metar_1000.gz"), historyFile);
        HttpResponse held = HttpResponse::Data(Served(BundleWithQnh(1006)));
        held.mode = HttpResponse::Mode::Hold;
        held.holdLimitMs = 60000;
        flight.server.Play({held});
        const int before = flight.Asked();
        ControllerTestAccess::DownloadWeather(controller, WeatherSource::Noaa);
        QVERIFY(QTest::qWaitFor([&] { return flight.Asked() == before + 1; }, 20000));
        if (door == QLatin1String("pick"))
            controller->OnDownloadHistoryXML();
        else
            controller->OnLoadWX();
    }
    // The choice's weather is decoded, in use and sent.
    QVERIFY(QTest::qWaitFor([&] { return flight.Decodes() == 2; }, 20000));
    QVERIFY(flight.rig.Settle());
    QVERIFY2(FrankfurtInUse(*stores).contains(qnh), qPrintable(FrankfurtInUse(*stores)));
    QVERIFY(flight.UpdateNow());
    QVERIFY2(flight.LastWeatherValues().startsWith(pressure), qPrintable(flight.LastWeatherValues()));

    // The download for the choice before ends now: dropped, said in the log.
    flight.rig.server.releaseHeld();
    QVERIFY(QTest::qWaitFor([&] { return !flight.rig.view->LinesWith(dropped).isEmpty(); }, 20000));
    QVERIFY(flight.rig.Settle());
    QCOMPARE(flight.Decodes(), 2);
    QVERIFY2(FrankfurtInUse(*stores).contains(qnh), qPrintable(FrankfurtInUse(*stores)));
    // The mode is the choice's, and the next update sends its weather.
    QCOMPARE(history->IsHistoryWeather(), door == QLatin1String("pick"));
    QCOMPARE(history->IsStoredWeather(), door == QLatin1String("load"));
    QCOMPARE(flight.downloads->PastWeatherInUse(), door != QLatin1String("current"));
    QVERIFY(!flight.downloads->DownloadRunning());
    QVERIFY(flight.UpdateNow());
    QVERIFY2(flight.LastWeatherValues().startsWith(pressure), qPrintable(flight.LastWeatherValues()));
    QVERIFY(flight.rig.prompt.shown.isEmpty());
}

void TestWeatherDownloads::failedPickKeepsTheChoiceInUse_data()
{
    // The weather in use when the pick fails: current, historical of 10:15 or stored of 11:50.
    QTest::addColumn<QString>("inUse");
    // How the pick of 11:15 fails: its METAR file not on the server, a file of two METARs, or a
    // time for which the list has no METAR file (13:15, found before anything is asked).
    QTest::addColumn<QString>("failure");
    // What the box says stays.
    QTest::addColumn<QString>("stays");

    const QString historical = QStringLiteral("The weather in use stays (historical weather of 2026-12-13 10:15 UTC).");
    const QString current = QStringLiteral("The weather in use stays; current weather comes with the next download.");
    QTest::newRow("historical in use, the pick's file missing") << "history"
                                                                << "missing" << historical;
    QTest::newRow("historical in use, the pick's file short") << "history"
                                                              << "few" << historical;
    QTest::newRow("historical in use, no file for the pick's time") << "history"
                                                                    << "unlisted" << historical;
    QTest::newRow("stored in use, the pick's file missing")
        << "stored"
        << "missing" << QStringLiteral("The weather in use stays (stored weather of 2026-12-13 11:50 UTC).");
    QTest::newRow("current in use, the pick's file missing") << "current"
                                                             << "missing" << current;
    QTest::newRow("current in use, the pick's file short") << "current"
                                                           << "few" << current;
}

// A pick that fails leaves the user's choice whose weather is in use as it was: its mode, its time,
// the panel's time, its upper air and the frame the bridge gets. The pick's upper air is never asked
// for (it never became the weather in use), nor is that in use asked again; Download WX then goes
// back to current weather as ever.
void TestWeatherDownloads::failedPickKeepsTheChoiceInUse()
{
    QFETCH(QString, inUse);
    QFETCH(QString, failure);
    QFETCH(QString, stays);

    BridgeFlight flight;
    QVERIFY(flight.peer.isListening());
    QVERIFY(flight.rig.WaitForStart());
    Controller* controller = flight.rig.controller;
    ControllerHistoryWX* history = ControllerTestAccess::GetHistory(controller);
    WeatherWrapper* stores = ControllerTestAccess::GetWeatherWrapper(controller);
    UpperAirFetcher* upperAir = ControllerTestAccess::GetUpperAirFetcher(controller);
    LocalHttpServer& server = flight.rig.server;
    // Current weather: Frankfurt at 1012 hPa.
    QVERIFY(flight.StartWithCurrentWeather(1012));

    // The history list with its 12:00 upper-air file from 11:00 on: the pick of 11:15 has upper air
    // of its own, other winds than the 06:00 file of 10:15.
    QString list = QString::fromUtf8(testsupport::ReadData(QStringLiteral("history/history_list.xml")));
    list.replace(QStringLiteral("2026-12-13 12:00:00"), QStringLiteral("2026-12-13 11:00:00"));
    server.serveData(QStringLiteral("/nimbrava_v3_history.php"), list.toUtf8());
    server.setResponse(QStringLiteral("/history/2026-12-13/metar_1000.gz"),
                       HttpResponse::Data(Served(MetarSection(BundleWithQnh(1024)))));
    server.serveFixture(QStringLiteral("/history/grib/grib_0600.gz"), QStringLiteral("history/grib_0600.gz"));
    QString pickedUpperAir = QString::fromUtf8(testsupport::ReadData(QStringLiteral("weather/upperair_section.txt")));
    pickedUpperAir.replace(QRegularExpression(QStringLiteral(" 2(\\d{4})(?= )")), QStringLiteral(" 0\\1"));
    server.setResponse(QStringLiteral("/history/grib/grib_1200.gz"),
                       HttpResponse::Held(qCompress(pickedUpperAir.toUtf8()).mid(4)));
    const auto asked = [&server](const QByteArray& path) {
        int count = 0;
        for (const testsupport::HttpRequest& request : server.requests())
            count += request.path == path ? 1 : 0;
        return count;
    };
    QSignalSpy fetched(upperAir, &UpperAirFetcher::sigGribFetched);

    if (inUse == QLatin1String("history")) {
        flight.rig.view->historyAnswers = {HistoryPick{1, QDateTime(QDate(2026, 12, 13), QTime(10, 15)), false}};
        controller->OnDownloadHistoryXML();
        QVERIFY(QTest::qWaitFor([&] { return flight.Decodes() == 2 && !fetched.isEmpty(); }, 20000));
        QCOMPARE(fetched.first().first().toInt(), 1);
    } else if (inUse == QLatin1String("stored")) {
        // Stored weather of 11:50 at 1024 hPa, saved without upper air.
        QVERIFY(flight.StoreWeather(BundleWithQnh(1024)));
        controller->OnLoadWX();
        QVERIFY(QTest::qWaitFor([&] { return flight.Decodes() == 2; }, 20000));
    }
    QVERIFY(flight.rig.Settle());
    QVERIFY(flight.UpdateNow());
    const QString pressure =
        inUse == QLatin1String("current") ? QStringLiteral("Press=29.88:") : QStringLiteral("Press=30.24:");
    QVERIFY2(flight.LastWeatherValues().startsWith(pressure), qPrintable(flight.LastWeatherValues()));
    const QString frameInUse = FrameWithoutClouds(flight.peer);
    QVERIFY(frameInUse.contains(QStringLiteral("WindLayer{")));
    const QString upperAirInUse = FrankfurtUpperAir(*stores);
    QCOMPARE(upperAirInUse.isEmpty(), inUse != QLatin1String("history"));
    const QString weatherTimeInUse = flight.rig.view->weatherTime;
    QCOMPARE(weatherTimeInUse.isEmpty(), inUse == QLatin1String("current"));
    const bool historical = history->IsHistoryWeather();
    const bool stored = history->IsStoredWeather();
    const QDateTime historyTime = history->GetHistoryTime();
    QString metarFile;
    history->getMetarFilename(metarFile);
    const QString inUseFrankfurt = FrankfurtInUse(*stores);

    // The pick of 11:15 (13:15 for the list's gap) fails.
    if (failure == QLatin1String("missing"))
        server.setResponse(QStringLiteral("/history/metar_1100.gz"), HttpResponse::Error(404));
    else
        server.setResponse(QStringLiteral("/history/metar_1100.gz"),
                           HttpResponse::Data(Served("2026/12/13 11:20\n"
                                                     "EDDF 131120Z 24012KT 9999 BKN040 08/03 Q1040\n"
                                                     "EGLL 131120Z 22018G28KT 9999 -RA BKN012 10/08 Q1040\n")));
    const QTime picked = failure == QLatin1String("unlisted") ? QTime(13, 15) : QTime(11, 15);
    flight.rig.view->historyAnswers = {HistoryPick{1, QDateTime(QDate(2026, 12, 13), picked), false}};
    const int notices = flight.rig.prompt.notices.size();
    const int pastUpperAirAsked = asked("/history/grib/grib_0600.gz");
    fetched.clear();
    controller->OnDownloadHistoryXML();
    QVERIFY(QTest::qWaitFor([&] { return flight.rig.prompt.notices.size() == notices + 1; }, 20000));
    QVERIFY2(flight.rig.prompt.notices.last().text.endsWith(QStringLiteral("\n\n") + stays),
             qPrintable(flight.rig.prompt.notices.last().text));
    QVERIFY(flight.rig.Settle());
    QCOMPARE(asked("/history/grib/grib_1200.gz"), 0);
    QCOMPARE(asked("/history/grib/grib_0600.gz"), pastUpperAirAsked);
    QVERIFY(fetched.isEmpty());

    // The choice in use, as it was.
    QCOMPARE(history->IsHistoryWeather(), historical);
    QCOMPARE(history->IsStoredWeather(), stored);
    QCOMPARE(flight.downloads->PastWeatherInUse(), inUse != QLatin1String("current"));
    if (inUse != QLatin1String("current")) {
        QCOMPARE(history->GetHistoryTime(), historyTime);
        QString file;
        history->getMetarFilename(file);
        QCOMPARE(file, metarFile);
    }
    QCOMPARE(flight.rig.view->weatherTime, weatherTimeInUse);
    QCOMPARE(FrankfurtInUse(*stores), inUseFrankfurt);
    QCOMPARE(FrankfurtUpperAir(*stores), upperAirInUse);
    QVERIFY(!flight.downloads->DownloadRunning());
    QVERIFY(flight.UpdateNow());
    QCOMPARE(FrameWithoutClouds(flight.peer), frameInUse);

    // Download WX: current weather, 1030 hPa, after the question for past weather.
    flight.server.Play({HttpResponse::Data(FresherBundle())});
    const int decodes = flight.Decodes();
    flight.rig.prompt.answers = {true};
    controller->OnDownloadWeather();
    QCOMPARE(flight.rig.prompt.questions.size(), inUse == QLatin1String("current") ? 0 : 1);
    QVERIFY(QTest::qWaitFor([&] { return flight.Decodes() == decodes + 1; }, 20000));
    QVERIFY(flight.rig.Settle());
    QVERIFY(!history->IsHistoryWeather());
    QVERIFY(!history->IsStoredWeather());
    QVERIFY(!flight.downloads->PastWeatherInUse());
    QCOMPARE(flight.rig.view->weatherTime, QString());
    QVERIFY(flight.UpdateNow());
    QVERIFY2(flight.LastWeatherValues().startsWith(QStringLiteral("Press=30.42:")),
             qPrintable(flight.LastWeatherValues()));
}

void TestWeatherDownloads::wayBackLeavesOneChoice_data()
{
    // How the past weather in use is left: the history clock runs past the list's last METAR file
    // ("ranOut"), Download WX back to current weather meets a server answering 500
    // ("failedReturn"), or the stored weather's file is gone at its next download ("storedGone").
    QTest::addColumn<QString>("way");
    // The server has current upper air, 090/33 kt at every level; else it has none.
    QTest::addColumn<bool>("currentUpperAir");
    // What the box says stays; empty where no box of the way back comes.
    QTest::addColumn<QString>("stays");

    const QString history = QStringLiteral("The weather in use stays (historical weather of 2026-12-13 11:15 UTC) "
                                           "until current weather comes with the next download.");
    QTest::newRow("history run past its last file, current upper air") << "ranOut" << true << history;
    QTest::newRow("history run past its last file, no current upper air") << "ranOut" << false << history;
    QTest::newRow("failed return to current weather") << "failedReturn" << true << QString();
    QTest::newRow("stored weather whose file is gone")
        << "storedGone" << false
        << QStringLiteral("The weather in use stays (stored weather of 2026-12-13 11:50 UTC) until current weather "
                          "comes with the next download.");
}

// Past weather flown (its METARs at 1024 hPa, the winds aloft of its own file) is left by each way
// back: until current weather comes, the weather in use stays whole (its METARs, its upper air, the
// panel's time and the past flag), while current weather is the choice; the download that brings
// current weather (1030 hPa) brings its upper air with it, or none where the server has none: never
// the past day's winds under today's METARs.
void TestWeatherDownloads::wayBackLeavesOneChoice()
{
    QFETCH(QString, way);
    QFETCH(bool, currentUpperAir);
    QFETCH(QString, stays);

    BridgeFlight flight;
    QVERIFY(flight.peer.isListening());
    QVERIFY(flight.rig.WaitForStart());
    Controller* controller = flight.rig.controller;
    ControllerHistoryWX* history = ControllerTestAccess::GetHistory(controller);
    WeatherWrapper* stores = ControllerTestAccess::GetWeatherWrapper(controller);
    QSignalSpy fetched(ControllerTestAccess::GetUpperAirFetcher(controller), &UpperAirFetcher::sigGribFetched);
    LocalHttpServer& server = flight.rig.server;
    if (currentUpperAir)
        server.setResponse(QStringLiteral("/get_gribv3.php"),
                           HttpResponse::Data(UpperAirWithOneWind(QStringLiteral("09033"))));
    // Current weather: Frankfurt at 1012 hPa.
    QVERIFY(flight.StartWithCurrentWeather(1012));

    // The past weather: Frankfurt at 1024 hPa with the winds aloft of the history's 06:00 file,
    // picked for 11:15 (the list's last METAR file, of 11:00, holds until 11:30) or stored.
    server.serveFixture(QStringLiteral("/history/grib/grib_0600.gz"), QStringLiteral("history/grib_0600.gz"));
    const QString folder = flight.rig.settings->getStoredWxFolder();
    fetched.clear();
    if (way == QLatin1String("storedGone")) {
        QVERIFY(
            flight.StoreWeather(BundleWithQnh(1024), testsupport::ReadData(QStringLiteral("history/grib_0600.gz"))));
        controller->OnLoadWX();
    } else {
        server.serveFixture(QStringLiteral("/nimbrava_v3_history.php"), QStringLiteral("history/history_list.xml"));
        server.setResponse(QStringLiteral("/history/metar_1100.gz"),
                           HttpResponse::Data(Served(MetarSection(BundleWithQnh(1024)))));
        flight.rig.view->historyAnswers = {HistoryPick{1, QDateTime(QDate(2026, 12, 13), QTime(11, 15)), false}};
        controller->OnDownloadHistoryXML();
    }
    QVERIFY(QTest::qWaitFor([&] { return flight.Decodes() == 2 && !fetched.isEmpty(); }, 20000));
    QCOMPARE(fetched.first().first().toInt(), 1);
    QVERIFY(flight.rig.Settle());
    QVERIFY(flight.UpdateNow());
    QVERIFY2(flight.LastWeatherValues().startsWith(QStringLiteral("Press=30.24:")),
             qPrintable(flight.LastWeatherValues()));
    const QStringList pastWinds = AloftWinds(flight.peer);
    QCOMPARE(pastWinds.size(), 2);
    for (const QString& wind : pastWinds)
        QVERIFY2(!wind.endsWith(QLatin1String("/-1")) && wind != QLatin1String("90.0/33"), qPrintable(wind));
    const QString pastUpperAir = FrankfurtUpperAir(*stores);
    QVERIFY(!pastUpperAir.isEmpty());
    const QString pastTime = flight.rig.view->weatherTime;
    QCOMPARE(pastTime, way == QLatin1String("storedGone") ? QStringLiteral("2026-12-13 11:50 UTC")
                                                          : QStringLiteral("2026-12-13 11:15 UTC"));
    QVERIFY(flight.downloads->PastWeatherInUse());
    const QString pastUpperAirInfo = flight.rig.view->upperAirInfos.last();
    QVERIFY2(pastUpperAirInfo.contains(way == QLatin1String("storedGone") ? QStringLiteral("stored with the weather")
                                                                          : QStringLiteral("history file")),
             qPrintable(pastUpperAirInfo));

    // The way back.
    const int notices = flight.rig.prompt.notices.size();
    if (way == QLatin1String("ranOut")) {
        // Twenty minutes on, the history clock is at 11:35: the scheduled download finds no file.
        flight.clock.Set(flight.clock.Now() + 20 * 60);
        ControllerTestAccess::DownloadWeather(controller, WeatherSource::Noaa);
    } else if (way == QLatin1String("storedGone")) {
        QVERIFY(QFile::remove(folder + QStringLiteral("202612131150.wx")));
        ControllerTestAccess::DownloadWeather(controller, WeatherSource::Noaa);
    } else {
        // Download WX, confirmed; both servers answer 500, and the download waits for its retry.
        flight.server.Play({HttpResponse::Error(500)});
        flight.rig.prompt.answers = {true};
        controller->OnDownloadWeather();
        QCOMPARE(flight.rig.prompt.questions.size(), 1);
        QVERIFY(QTest::qWaitFor([&] { return flight.downloads->RetryPending(); }, 20000));
    }
    QVERIFY(QTest::qWaitFor([&] { return flight.rig.prompt.notices.size() == notices + 1; }, 20000));
    if (!stays.isEmpty())
        QVERIFY2(flight.rig.prompt.notices.last().text.endsWith(QStringLiteral("\n\n") + stays),
                 qPrintable(flight.rig.prompt.notices.last().text));
    QVERIFY(flight.rig.Settle());
    // Current weather is the choice; the past weather flies on whole until it comes.
    QVERIFY(!history->IsHistoryWeather());
    QVERIFY(!history->IsStoredWeather());
    QVERIFY(flight.downloads->PastWeatherInUse());
    QCOMPARE(flight.rig.view->weatherTime, pastTime);
    QCOMPARE(flight.rig.view->weatherAge, QString());
    QCOMPARE(FrankfurtUpperAir(*stores), pastUpperAir);
    QCOMPARE(flight.rig.view->upperAirInfos.last(), pastUpperAirInfo);
    QVERIFY(flight.UpdateNow());
    QVERIFY2(flight.LastWeatherValues().startsWith(QStringLiteral("Press=30.24:")),
             qPrintable(flight.LastWeatherValues()));
    QCOMPARE(AloftWinds(flight.peer), pastWinds);

    // The next download brings current weather, and with it current upper air or none.
    flight.server.Play({HttpResponse::Data(FresherBundle())});
    ControllerTestAccess::DownloadWeather(controller, WeatherSource::Noaa);
    QVERIFY(QTest::qWaitFor([&] { return flight.Decodes() == 3; }, 20000));
    QVERIFY(flight.rig.Settle());
    QVERIFY(flight.UpdateNow());
    QVERIFY2(flight.LastWeatherValues().startsWith(QStringLiteral("Press=30.42:")),
             qPrintable(flight.LastWeatherValues()));
    const QStringList currentWinds = currentUpperAir ? QStringList{QStringLiteral("90.0/33"), QStringLiteral("90.0/33")}
                                                     : QStringList{QStringLiteral("0.0/-1"), QStringLiteral("0.0/-1")};
    QCOMPARE(AloftWinds(flight.peer), currentWinds);
    QVERIFY(!history->IsHistoryWeather());
    QVERIFY(!history->IsStoredWeather());
    QVERIFY(!flight.downloads->PastWeatherInUse());
    QCOMPARE(flight.rig.view->weatherTime, QString());
    const QString upperAirInfo = flight.rig.view->upperAirInfos.last();
    QVERIFY2(currentUpperAir ? upperAirInfo.contains(QStringLiteral("(weather server)")) : upperAirInfo.isEmpty(),
             qPrintable(upperAirInfo));
    QCOMPARE(FrankfurtUpperAir(*stores).isEmpty(), !currentUpperAir);
    // Nothing of the past weather comes back with a later update.
    QVERIFY(flight.UpdateNow());
    QCOMPARE(AloftWinds(flight.peer), currentWinds);
}

QTEST_MAIN(TestWeatherDownloads)
#include "tst_weatherdownloads.moc"

#include <QtTest>

#include <QSignalSpy>

#include <atomic>
#include <memory>

#include "core/controller.h"
#include "core/weathercycle.h"
#include "core/weatherdownloads.h"
#include "services/settings.h"
#include "support/controllerrig.h"
#include "support/localhttpserver.h"
#include "support/temporaryhome.h"
#include "support/testdata.h"

using testsupport::HttpRequest;
using testsupport::HttpResponse;
using testsupport::LocalHttpServer;

namespace {

const QString kFinished = QStringLiteral("(WeatherManager) finished initialization of weather data: ");
const QString kStopped =
    QStringLiteral("Automatic weather download stopped.\nPlease contact the developers of Nimbrava.");

// A started program whose primary weather server is the rig's local server and whose secondary one
// is another; NOAA is the configured data set.
struct TwoServers
{
    TwoServers()
        : rig(testsupport::QuietStart() + "[server]\nweatherurl2=" + secondary.url(QStringLiteral("/")).toUtf8() +
              "\n[weather]\nsource=3\n")
    {
        started = rig.WaitForStart();
        downloads = rig.controller->GetWeatherDownloads();
    }

    bool OnPrimary() const { return rig.settings->getWeatherServerUrl() == rig.server.url(QStringLiteral("/")); }
    bool OnSecondary() const { return rig.settings->getWeatherServerUrl() == secondary.url(QStringLiteral("/")); }
    int Decodes() const { return rig.view->LinesWith(kFinished).size(); }
    bool StopShown() const
    {
        for (const auto& shown : rig.prompt.shown) {
            if (shown.text == kStopped)
                return true;
        }
        return false;
    }

    LocalHttpServer secondary;
    testsupport::ControllerRig rig;
    WeatherDownloads* downloads = nullptr;
    bool started = false;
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
    QCOMPARE(log.first().at(0).toString(), QStringLiteral("(Controller) - Switch to Weather server: ") + label);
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

    QTest::newRow("one failure") << 1 << 1 << false << true;
    QTest::newRow("six failures") << 6 << 6 << true << true;
    QTest::newRow("the seventh stops") << 7 << 6 << true << false;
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

    servers.downloads->DownloadWeather(3);
    QVERIFY(servers.downloads->DownloadRunning());
    QVERIFY(QTest::qWaitFor([&] { return servers.Decodes() == 1 || servers.StopShown(); }, 30000));
    QVERIFY(servers.rig.Settle());

    QCOMPARE(servers.downloads->FailureCount(), count);
    QCOMPARE(servers.OnPrimary(), onPrimary);
    QCOMPARE(servers.OnSecondary(), !onPrimary);
    QCOMPARE(servers.downloads->WeatherDecoded(), decoded);
    QCOMPARE(servers.StopShown(), !decoded);
    QCOMPARE(servers.rig.controller->GetWeatherCycle()->WeatherTimerRunning(), decoded);
    QVERIFY(!servers.downloads->DownloadRunning());
    QCOMPARE(requests.load(), decoded ? failures + 1 : failures);
}

void TestWeatherDownloads::dataSetFallBack_data()
{
    QTest::addColumn<QStringList>("full");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<int>("dataSet");
    QTest::addColumn<int>("count");

    // NOAA is configured; the data sets not listed as full bring no METAR.
    QTest::newRow("NOAA full") << QStringList{"noaa"} << QStringList{"noaa"} << 3 << 0;
    QTest::newRow("VATSIM after a short NOAA") << QStringList{"vatsim"} << QStringList{"noaa", "vatsim"} << 1 << 1;
    QTest::newRow("IVAO after two short ones")
        << QStringList{"ivao"} << QStringList{"noaa", "vatsim", "ivao"} << 2 << 2;
    QTest::newRow("four short ones stop") << QStringList() << QStringList{"noaa", "vatsim", "ivao", "noaa"} << 1 << 4;
}

void TestWeatherDownloads::dataSetFallBack()
{
    QFETCH(QStringList, full);
    QFETCH(QStringList, files);
    QFETCH(int, dataSet);
    QFETCH(int, count);
    TwoServers servers;
    QVERIFY(servers.started);
    QCOMPARE(servers.downloads->DataSet(), 3);
    for (const QString& name : {QStringLiteral("vatsim"), QStringLiteral("ivao"), QStringLiteral("noaa")}) {
        const QString path = QStringLiteral("/weather_%1.gz").arg(name);
        if (full.contains(name))
            servers.rig.server.serveFixture(path, QStringLiteral("downloads/bundle.gz"));
        else
            servers.rig.server.serveData(path, QByteArray());
    }

    servers.downloads->DownloadWeather(3);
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
}

QTEST_MAIN(TestWeatherDownloads)
#include "tst_weatherdownloads.moc"

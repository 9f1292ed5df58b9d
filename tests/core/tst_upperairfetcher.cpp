/*
 * These tests cover UpperAirFetcher, which picks the source of the upper-air (GRIB) data for a
 * position and downloads or reads it into the weather stores. Each test builds a Fetcher with its
 * own temporary home, settings file, empty stores and a spy on the debug log. The address test
 * calls Choose with a hand-made State. The download tests give the fetcher a state source and run
 * whole fetches against a local HTTP server, then check the requests, the stores and the log.
 * Further tests cover the published state seen by a worker thread, withholding the access key, and
 * cancelling a held download.
 */
#include <QtTest>

#include <QSignalSpy>
#include <QThread>

#include <memory>

#include "aviation/grib.h"
#include "aviation/position.h"
#include "core/upperairfetcher.h"
#include "services/settings.h"
#include "support/controllerrig.h"
#include "support/downloadwaits.h"
#include "support/fixedclock.h"
#include "support/localhttpserver.h"
#include "support/temporaryhome.h"
#include "support/testdata.h"
#include "weather/weatherwrapper.h"

using aviation::Position;
using Source = UpperAirFetcher::Source;
using State = UpperAirFetcher::State;
using testsupport::HttpRequest;

// QTest::addColumn<Source> and QFETCH need Source registered as a metatype, or the data columns of
// the test class will not compile.
Q_DECLARE_METATYPE(UpperAirFetcher::Source)

namespace {

// Every request is made for this point, so the expected addresses carry lat=50.03&lon=8.57.
const Position kFrankfurt(50.03, 8.57);

// A fetcher on its own: settings read from an "nimbrava.ini" of its own (the selected weather
// server is the given address), empty stores with their lock, and no connection.
struct Fetcher
{
    // The order matters. The ini is written before ProgramSettings reads it, and the fetcher needs
    // those settings. The spy can only connect once the fetcher exists. Lines in `ini` follow the
    // [weather] section, so they land in it unless they open a section of their own.
    explicit Fetcher(const QString& server, const QByteArray& ini = QByteArray())
    {
        home.writeFile(QStringLiteral("nimbrava.ini"),
                       "[server]\nweatherurl1=" + server.toUtf8() + "\n[weather]\nwxservertype=1\n" + ini);
        settings = testsupport::ProgramSettings();
        fetcher = std::make_unique<UpperAirFetcher>(settings.get(), &stores, nullptr);
        // The spy records every sigDebugString from construction on. Logged() turns these records
        // into plain texts.
        log = std::make_unique<QSignalSpy>(fetcher.get(), &UpperAirFetcher::sigDebugString);
    }

    // This is true only if the stores hold upper air that covers kFrankfurt. The Grib that is read
    // is thrown away.
    bool HasGrib()
    {
        aviation::weather::Grib grib;
        return stores.GetGrib(kFrankfurt, grib);
    }

    QStringList Logged() const
    {
        QStringList texts;
        // Each recorded emission is the list of signal arguments, and argument 0 is the logged
        // text.
        for (const QList<QVariant>& line : *log)
            texts << line.at(0).toString();
        return texts;
    }

    // Members are built in declaration order, so the clock is fixed before the constructor body
    // builds settings and the fetcher. At 12:30 on 2026-12-13 the own-address template below
    // expands to gfs_20261213_12.
    testsupport::FixedClock clock{2026, 12, 13, 12, 30};
    // The home must exist before the constructor body writes nimbrava.ini into it.
    testsupport::TemporaryHome home;
    std::unique_ptr<Settings> settings;
    WeatherWrapper stores;
    std::unique_ptr<UpperAirFetcher> fetcher;
    // The spy is declared after the fetcher, so it is destroyed first and never outlives the
    // object it watches.
    std::unique_ptr<QSignalSpy> log;
};

// gribFileFound is derived from the path, so an empty `file` models a history or stored time that
// has no upper-air file.
State HistoryState(bool historical, bool stored, const QString& file)
{
    State state;
    state.historical = historical;
    state.stored = stored;
    state.gribFileFound = !file.isEmpty();
    state.gribFile = file;
    return state;
}

} // namespace

class TestUpperAirFetcher : public QObject
{
    Q_OBJECT

private slots:
    // Each _data slot fills the rows that the slot of the same name runs once per row.
    void addressChoice_data();
    void addressChoice();
    void downloadBySource_data();
    void downloadBySource();
    void workerThreadReadsPublishedState();
    void accessKeyOnlyWhereSafe_data();
    void accessKeyOnlyWhereSafe();
    void cancelAbortsTheDownload();
};

void TestUpperAirFetcher::addressChoice_data()
{
    QTest::addColumn<WxServerType>("serverType");
    QTest::addColumn<QString>("ownAddress");
    QTest::addColumn<bool>("historical");
    QTest::addColumn<bool>("stored");
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("single");
    QTest::addColumn<Source>("source");
    QTest::addColumn<QString>("address");

    // %1 becomes "multi", or "single" when the row asks for one point. The key is appended as the
    // settings give it.
    const QString report = QStringLiteral("https://wx1.nimbrava.example/get_gribv3.php?lat=50.03&lon=8.57&mode=%1"
                                          "&key=60718");
    // %Y%m%d and %h are filled from the fixed clock: 2026-12-13 at 12:30 gives ownNow.
    const QString own = QStringLiteral("https://own.example/gfs_%Y%m%d_%h.grib2");
    const QString ownNow = QStringLiteral("https://own.example/gfs_20261213_12.grib2");
    QTest::newRow("server report") << WxServerType::Primary << QString() << false << false << QString() << false
                                   << Source::Server << report.arg(QStringLiteral("multi"));
    QTest::newRow("server report, one point") << WxServerType::Primary << QString() << false << false << QString()
                                              << true << Source::Server << report.arg(QStringLiteral("single"));
    QTest::newRow("own address") << WxServerType::OwnAddresses << own << false << false << QString() << false
                                 << Source::OwnAddress << ownNow;
    // The own address beats a history file: the row expects OwnAddress even with historical set
    // and a file named.
    QTest::newRow("own address over history")
        << WxServerType::OwnAddresses << own << true << false << QStringLiteral("grib/grib_0600.gz") << false
        << Source::OwnAddress << ownNow;
    // An own address of only five characters is not taken; Choose falls back to the server report.
    QTest::newRow("own address of 5 characters")
        << WxServerType::OwnAddresses << QStringLiteral("ab/cd") << false << false << QString() << false
        << Source::Server << report.arg(QStringLiteral("multi"));
    // An own address that is set is ignored unless the server type is OwnAddresses.
    QTest::newRow("own address, other server type") << WxServerType::Primary << own << false << false << QString()
                                                    << false << Source::Server << report.arg(QStringLiteral("multi"));
    QTest::newRow("history file") << WxServerType::Primary << QString() << true << false
                                  << QStringLiteral("grib/grib_0600.gz") << false << Source::History
                                  << QStringLiteral("https://wx1.nimbrava.example/history/grib/grib_0600.gz");
    // History with no file still selects History, but with an empty address, so nothing is
    // fetched.
    QTest::newRow("history time without a file")
        << WxServerType::Primary << QString() << true << false << QString() << false << Source::History << QString();
    // History has priority over stored weather when both flags are set.
    QTest::newRow("history wins over stored")
        << WxServerType::Primary << QString() << true << true << QStringLiteral("grib/grib_0600.gz") << false
        << Source::History << QStringLiteral("https://wx1.nimbrava.example/history/grib/grib_0600.gz");
    QTest::newRow("stored file") << WxServerType::Primary << QString() << false << true
                                 << QStringLiteral("/home/storedwx/1150.gz") << false << Source::Stored
                                 << QStringLiteral("/home/storedwx/1150.gz");
    QTest::newRow("stored without a file")
        << WxServerType::Primary << QString() << false << true << QString() << false << Source::Stored << QString();
    // Stored weather is flown with its own upper air, or with none: never with today's file.
    QTest::newRow("stored over the own address")
        << WxServerType::OwnAddresses << own << false << true << QStringLiteral("/home/storedwx/1150.gz") << false
        << Source::Stored << QStringLiteral("/home/storedwx/1150.gz");
    QTest::newRow("stored without a file over the own address")
        << WxServerType::OwnAddresses << own << false << true << QString() << false << Source::Stored << QString();
}

void TestUpperAirFetcher::addressChoice()
{
    QFETCH(WxServerType, serverType);
    QFETCH(QString, ownAddress);
    QFETCH(bool, historical);
    QFETCH(bool, stored);
    QFETCH(QString, file);
    QFETCH(bool, single);
    QFETCH(Source, source);
    QFETCH(QString, address);
    Fetcher fetcher(QStringLiteral("https://wx1.nimbrava.example/"));
    fetcher.settings->setWxServerType(serverType);
    fetcher.settings->setUrlExternGrib(ownAddress);

    // Choose is called directly with the state, so no state source and no network take part.
    const UpperAirFetcher::Request request =
        fetcher.fetcher->Choose(kFrankfurt, single, HistoryState(historical, stored, file));
    QCOMPARE(request.source, source);
    QCOMPARE(request.address, address);
}

void TestUpperAirFetcher::downloadBySource_data()
{
    QTest::addColumn<bool>("historical");
    QTest::addColumn<bool>("stored");
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("result");
    QTest::addColumn<QByteArray>("requested");
    QTest::addColumn<bool>("grib");
    QTest::addColumn<QString>("lastLine");

    // In these rows the result is 1 when upper air was decoded, 0 for a history time without a
    // file, and -1 for an unreadable stored file.
    QTest::newRow("server report") << false << false << QString() << 1 << QByteArray("/get_gribv3.php") << true
                                   << "(WeatherManager) Grib decoded";
    QTest::newRow("history file, inflated")
        << true << false << QStringLiteral("grib/grib_0600.gz") << 1 << QByteArray("/history/grib/grib_0600.gz") << true
        << "(WeatherManager) Grib decoded";
    QTest::newRow("history time without a file")
        << true << false << QString() << 0 << QByteArray() << false
        << "(WeatherManager) Download Grib - no upper-air file for the history time";
    // The placeholders stand for paths inside the temporary home, which only exists once the test
    // body runs.
    QTest::newRow("stored file, never the network")
        << false << true << QStringLiteral("<stored>") << 1 << QByteArray() << true << "(WeatherManager) Grib decoded";
    // The log says why no upper air came.
    QTest::newRow("stored file missing") << false << true << QStringLiteral("<missing>") << -1 << QByteArray() << false
                                         << "(WeatherManager) No upper air stored with this weather: the winds "
                                            "aloft are left to the simulator (cannot read <missing>)";
}

void TestUpperAirFetcher::downloadBySource()
{
    QFETCH(bool, historical);
    QFETCH(bool, stored);
    QFETCH(QString, file);
    QFETCH(int, result);
    QFETCH(QByteArray, requested);
    QFETCH(bool, grib);
    QFETCH(QString, lastLine);
    testsupport::LocalHttpServer server;
    server.serveFixture(QStringLiteral("/get_gribv3.php"), QStringLiteral("weather/upperair_section.txt"));
    server.serveFixture(QStringLiteral("/history/grib/grib_0600.gz"), QStringLiteral("history/grib_0600.gz"));
    Fetcher fetcher(server.url(QStringLiteral("/")));
    // The stored file gets the bytes of the history fixture, so reading it from disk decodes the
    // same gzipped GRIB as the history download.
    const QString storedFile = fetcher.home.workingDirectory() + QStringLiteral("/storedwx/1150.gz");
    QVERIFY(fetcher.home.writeFile(storedFile, testsupport::ReadData(QStringLiteral("history/grib_0600.gz"))));
    file.replace(QStringLiteral("<stored>"), storedFile);
    const QString missing = fetcher.home.workingDirectory() + QStringLiteral("/storedwx/none.gz");
    file.replace(QStringLiteral("<missing>"), missing);
    // The expected log line names the missing path, so it takes the same substitution as `file`.
    lastLine.replace(QStringLiteral("<missing>"), missing);
    // The lambda captures the fetched row values by reference; they live until the end of this
    // slot.
    fetcher.fetcher->SetStateSource(
        [&](const WeatherChoice::Choice&) { return HistoryState(historical, stored, file); });

    QCOMPARE(testsupport::FetchGribNow(*fetcher.fetcher, kFrankfurt), result);
    // Stored rows and the history row without a file must not reach the network at all, so their
    // count is zero.
    QCOMPARE(server.requestCount(), requested.isEmpty() ? 0 : 1);
    if (!requested.isEmpty())
        QVERIFY2(server.requests().first().path.endsWith(requested), server.requests().first().target.constData());
    QCOMPARE(fetcher.HasGrib(), grib);
    QVERIFY(!fetcher.Logged().isEmpty());
    QCOMPARE(fetcher.Logged().last(), lastLine);
}

void TestUpperAirFetcher::workerThreadReadsPublishedState()
{
    testsupport::LocalHttpServer server;
    server.serveFixture(QStringLiteral("/history/grib/grib_0600.gz"), QStringLiteral("history/grib_0600.gz"));
    Fetcher fetcher(server.url(QStringLiteral("/")));
    // Records the thread on which each call to the state source was made.
    QList<QThread*> askedOn;
    bool historical = true;
    fetcher.fetcher->SetStateSource([&](const WeatherChoice::Choice&) {
        askedOn << QThread::currentThread();
        return HistoryState(historical, false, QStringLiteral("grib/grib_0600.gz"));
    });
    // PublishState asks the state source on this thread and keeps the answer for worker threads.
    fetcher.fetcher->PublishState();
    // The history changes without publishing: a weather job still sees the last published state.
    historical = false;

    // -100 is a sentinel that no compared result takes, so a job that never assigned it fails the
    // check.
    int result = -100;
    // On a worker thread DownloadGrib blocks until the fetch ends and uses the published state,
    // which is still historical.
    QThread* job = QThread::create([&] { result = fetcher.fetcher->DownloadGrib(kFrankfurt, false); });
    job->start();
    // The 30 s bound turns a hang into a failure instead of a stuck test run.
    QVERIFY(job->wait(30000));
    delete job;
    QCOMPARE(result, 1);
    // Only the test thread ever called the state source; the job read the published copy.
    QCOMPARE(askedOn, QList<QThread*>{QThread::currentThread()});
    QCOMPARE(server.requestCount(), 1);
    QCOMPARE(server.requests().first().path, QByteArray("/history/grib/grib_0600.gz"));

    // On the GUI thread the download reads the history itself, and waits for nothing: it ends by
    // signal.
    QSignalSpy fetched(fetcher.fetcher.get(), &UpperAirFetcher::sigGribFetched);
    // Called on the test thread, it asks the state source again (now not historical), so it
    // requests the server report. It returns 0 at once while the download runs.
    QCOMPARE(fetcher.fetcher->DownloadGrib(kFrankfurt, false), 0);
    QCOMPARE(askedOn.size(), 2);
    QVERIFY(fetcher.fetcher->DownloadRunning());
    QVERIFY(fetched.wait(30000));
    QCOMPARE(fetched.first().at(0).toInt(), 0);
    QVERIFY(!fetcher.fetcher->DownloadRunning());
    QCOMPARE(server.requestCount(), 2);
    QVERIFY(server.requests().last().path.endsWith("/get_gribv3.php"));
}

void TestUpperAirFetcher::accessKeyOnlyWhereSafe_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("sent");
    QTest::addColumn<bool>("withheld");
    const QString query = QStringLiteral("/get_gribv3.php?lat=50.03&lon=8.57&mode=multi");
    // The key is kept over https and over plain http to 127.0.0.1. It is cut only over plain http
    // to another host. An empty key leaves nothing to withhold.
    QTest::newRow("https") << "https://wx.example" + query + "&key=60718" << "https://wx.example" + query + "&key=60718"
                           << false;
    QTest::newRow("plain http elsewhere") << "http://wx.example" + query + "&key=60718" << "http://wx.example" + query
                                          << true;
    QTest::newRow("plain http to this computer")
        << "http://127.0.0.1:8080" + query + "&key=60718" << "http://127.0.0.1:8080" + query + "&key=60718" << false;
    QTest::newRow("no key to withhold") << "http://wx.example" + query + "&key=" << "http://wx.example" + query + "&key="
                                        << false;
}

// The server's access key rides in the address: over plain http anyone on the way could read it.
void TestUpperAirFetcher::accessKeyOnlyWhereSafe()
{
    QFETCH(QString, address);
    QFETCH(QString, sent);
    QFETCH(bool, withheld);
    // `said` starts opposite to the expected value, so the comparison proves KeyOnlyWhereSafe
    // wrote it.
    bool said = !withheld;
    QCOMPARE(UpperAirFetcher::KeyOnlyWhereSafe(address, &said), sent);
    QCOMPARE(said, withheld);
}

// The planner's wind grid is cancelled while its lookup waits for a download the server holds
// (20 s): the lookup ends at once and its download is aborted, so the next job does not wait
// behind it.
void TestUpperAirFetcher::cancelAbortsTheDownload()
{
    testsupport::LocalHttpServer server;
    testsupport::HttpResponse held =
        testsupport::HttpResponse::Held(testsupport::ReadData(QStringLiteral("weather/upperair_section.txt")));
    // The server holds the answer for up to 20 s, much longer than the 10 s wait below.
    held.holdLimitMs = 20000;
    server.setResponse(QStringLiteral("/get_gribv3.php"), held);
    Fetcher fetcher(server.url(QStringLiteral("/")));

    int result = -100;
    QThread* job = QThread::create([&] { result = fetcher.fetcher->DownloadGrib(kFrankfurt, false); });
    job->start();
    // This waits until the request has reached the server, so the cancel hits a download that is
    // already running.
    QVERIFY(QTest::qWaitFor([&] { return server.requestCount() == 1; }, 10000));
    fetcher.fetcher->CancelWaits(job);
    // Half the hold: a lookup that waited for the answer would still be waiting.
    QVERIFY(job->wait(10000));
    delete job;
    // kCancelled, not the result of a finished fetch, shows that the lookup ended on the cancel.
    QCOMPARE(result, UpperAirFetcher::kCancelled);
    QVERIFY(fetcher.Logged().contains(QStringLiteral("(WeatherManager) Download Grib - cancelled, the download is "
                                                     "aborted")));
    QVERIFY(!fetcher.HasGrib());
    // This lets go of the held answer before the server is destroyed at the end of the slot.
    server.releaseHeld();
}

QTEST_MAIN(TestUpperAirFetcher)
#include "tst_upperairfetcher.moc"

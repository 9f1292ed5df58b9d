/*
 * Tests DownloadManager against a local HTTP server. It covers single transfers that report
 * through a callback (plain fetch, fetch into a file, fetch with a key, conditional fetch) and
 * chains built with append, which save each address into the temp folder, emit finished once and
 * then delete themselves. init gives every test a fresh temporary home, server and Settings backed
 * by an in-memory credential store, and cleanup tears them down in reverse order. The helpers keep
 * each callback's results in shared state and run the event loop until the callback fires.
 * LogCapture swaps the Qt message handler so tests can check what is logged and what never is,
 * such as keys, query values and cookies.
 */
#include <QtTest>

#include <QEventLoop>
#include <QNetworkReply>
#include <QPointer>
#include <QSemaphore>
#include <QThread>

#include <functional>
#include <memory>

#include "services/downloadmanager.h"
#include "services/memorycredentialstore.h"
#include "services/settings.h"
#include "support/fakeprompt.h"
#include "support/filesizelimit.h"
#include "support/localhttpserver.h"
#include "support/temporaryhome.h"
#include "support/testdata.h"
#include "support/textfile.h"

// Registering HttpResponse as a metatype lets it serve as a QTest data column.
Q_DECLARE_METATYPE(testsupport::HttpResponse)

using testsupport::HttpResponse;
using testsupport::LocalHttpServer;
using testsupport::TemporaryHome;

namespace {

// Collects every debug line while in scope, so tests can look for what must never be logged.
class LogCapture
{
public:
    // Only a lambda without captures converts to the QtMessageHandler function pointer. For this
    // reason the lines go into a static list that is cleared at the start of each capture.
    LogCapture()
    {
        s_lines.clear();
        // The handler that was installed before is kept and restored by the destructor, so
        // capturing ends with the scope.
        m_previous =
            qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) { s_lines << text; });
    }
    ~LogCapture() { qInstallMessageHandler(m_previous); }
    QString all() const { return s_lines.join('\n'); }

private:
    static QStringList s_lines;
    QtMessageHandler m_previous;
};

QStringList LogCapture::s_lines;

// The end of one transfer, as its callback gave it.
struct Ended
{
    bool ended = false;
    // The code starts at -100 because no test expects that value. The flag records whether the
    // callback ran at all.
    int code = -100;
    QByteArray body;
    QList<QByteArray> headerNames;
};

// Starts a transfer with start and runs the loop until it has called back (30 s at most). The
// state is shared, so that a callback after a failed wait finds it still there.
Ended RunToEnd(const std::function<void(const std::shared_ptr<Ended>&)>& start)
{
    // Each callback holds its own copy of this shared_ptr. If the 30 s wait gives up and the
    // function returns, a later callback still writes into a live object.
    const auto ended = std::make_shared<Ended>();
    start(ended);
    // qWaitFor runs events until the callback sets ended or 30000 ms pass. Callers check ended
    // themselves.
    QTest::qWaitFor([&ended] { return ended->ended; }, 30000);
    return *ended;
}

Ended Fetch(DownloadManager& manager, const QString& url)
{
    return RunToEnd([&](const std::shared_ptr<Ended>& ended) {
        manager.fetch(url, [ended](int code, const QByteArray& body) {
            ended->code = code;
            ended->body = body;
            ended->ended = true;
        });
    });
}

Ended FetchToFile(DownloadManager& manager, const QString& url, const QString& file)
{
    return RunToEnd([&](const std::shared_ptr<Ended>& ended) {
        manager.fetchToFile(url, file, [ended](int code) {
            ended->code = code;
            ended->ended = true;
        });
    });
}

Ended FetchWithAuth(DownloadManager& manager, const QString& url, const QString& key)
{
    return RunToEnd([&](const std::shared_ptr<Ended>& ended) {
        // The callback also gets the names of the response headers, which authorizationHeader
        // checks.
        manager.fetchWithAuth(url, key, [ended](int code, const QByteArray& body, const QList<QByteArray>& names) {
            ended->code = code;
            ended->body = body;
            ended->headerNames = names;
            ended->ended = true;
        });
    });
}

// A conditional fetch's end: the code, the body, whether the server said "not modified" and the
// version it named.
struct ConditionalEnded
{
    bool ended = false;
    int code = -100;
    QByteArray body;
    bool notModified = false;
    DownloadManager::Validators validators;
};

// This follows the same pattern as RunToEnd, with a result type that also carries the not-modified
// flag and the validators.
ConditionalEnded FetchIfChanged(DownloadManager& manager, const QString& url, const DownloadManager::Validators& known)
{
    const auto ended = std::make_shared<ConditionalEnded>();
    manager.fetchIfChanged(url, known,
                           [ended](int code, const QByteArray& body, bool notModified,
                                   const DownloadManager::Validators& validators) {
                               ended->code = code;
                               ended->body = body;
                               ended->notModified = notModified;
                               ended->validators = validators;
                               ended->ended = true;
                           });
    QTest::qWaitFor([&ended] { return ended->ended; }, 30000);
    return *ended;
}

} // namespace

class TestDownloadManager : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void fetchResults_data();
    void fetchResults();
    void everyRequestCarriesUserAgent();
    void unopenableFileSendsNothing_data();
    void unopenableFileSendsNothing();
    void stalledServerTimesOut();
    void truncatedBodyIsAnError();
    void authorizationHeader();
    void noKeyOverPlainRemoteHttp();
    void queryNeverLogged();
    void fetchOnWorkerThread();
    void chainFinishesOnceAndDeletesItself();
    void chainReusesItsFileName();
    void fileFaults_data();
    void fileFaults();
    void chainErrorThenSuccess();
    void chainSuccessThenError();
    void chainTimesOut();
    void trickleFailsWithinWholeLimit_data();
    void trickleFailsWithinWholeLimit();
    void chainTakesAppendWhileRunning();
    void emptyChainNeverStarts();
    void chainFileNames_data();
    void chainFileNames();
    void progressText_data();
    void progressText();
    void fetches_data();
    void fetches();
    void fetchToFile();
    void fetchToUnopenableFile();
    void fetchTimesOut();
    void heldFetchLeavesLoopFree();
    void deletedManagerDropsFetch();
    void conditionalFetch_data();
    void conditionalFetch();

private:
    std::unique_ptr<TemporaryHome> m_home;
    std::unique_ptr<LocalHttpServer> m_server;
    std::unique_ptr<Settings> m_settings;
};

void TestDownloadManager::init()
{
    m_home = std::make_unique<TemporaryHome>();
    QVERIFY(m_home->isValid());
    m_server = std::make_unique<LocalHttpServer>();
    QVERIFY(m_server->isListening());
    Settings::Environment environment;
    // An in-memory credential store keeps these tests away from the system keychain.
    environment.credentials = std::make_shared<MemoryCredentialStore>();
    m_settings = std::make_unique<Settings>("nimbrava.ini", environment);
}

void TestDownloadManager::cleanup()
{
    // The objects are torn down in the reverse order of init, so the settings and server are gone
    // before the temporary home is deleted.
    m_settings.reset();
    m_server.reset();
    m_home.reset();
}

void TestDownloadManager::fetchResults_data()
{
    QTest::addColumn<HttpResponse>("response");
    QTest::addColumn<int>("code");
    QTest::addColumn<QByteArray>("body");
    // Codes are QNetworkReply error values, where 0 is NoError. For example, a 404 from the server
    // arrives as ContentNotFoundError with no body.
    QTest::newRow("200") << HttpResponse::Data("METAR EDDF 141250Z", "text/plain") << int(QNetworkReply::NoError)
                         << QByteArray("METAR EDDF 141250Z");
    QTest::newRow("200 empty") << HttpResponse::Data("") << int(QNetworkReply::NoError) << QByteArray();
    QTest::newRow("404") << HttpResponse::Error(404, "gone") << int(QNetworkReply::ContentNotFoundError)
                         << QByteArray();
    QTest::newRow("500") << HttpResponse::Error(500) << int(QNetworkReply::InternalServerError) << QByteArray();
    QTest::newRow("401") << HttpResponse::Error(401) << int(QNetworkReply::AuthenticationRequiredError) << QByteArray();
}

void TestDownloadManager::fetchResults()
{
    QFETCH(HttpResponse, response);
    QFETCH(int, code);
    QFETCH(QByteArray, body);
    m_server->setResponse("/file", response);
    DownloadManager manager(m_settings.get());

    const Ended ended = Fetch(manager, m_server->url("/file"));
    QVERIFY(ended.ended);
    QCOMPARE(ended.code, code);
    // A failed transfer hands on no body.
    QCOMPARE(ended.body, code == 0 ? body : QByteArray());
    if (code == 0) {
        // After a successful transfer the last error reads "Unknown error", not an empty string.
        QCOMPARE(manager.getLastError(), QString("Unknown error"));
    } else {
        QVERIFY(!manager.getLastError().isEmpty());
    }
}

void TestDownloadManager::everyRequestCarriesUserAgent()
{
    m_server->serveData("/a", "x");
    DownloadManager manager(m_settings.get());
    QVERIFY(Fetch(manager, m_server->url("/a")).ended);
    QVERIFY(FetchToFile(manager, m_server->url("/a"), m_home->workingDirectory() + "/a.txt").ended);
    QVERIFY(FetchWithAuth(manager, m_server->url("/a"), "k").ended);
    // append starts a chain. Together with the three single transfers it makes four requests to
    // the server.
    manager.append(QUrl(m_server->url("/a")));
    QSignalSpy finished(&manager, &DownloadManager::finished);
    QVERIFY(finished.wait(10000));
    // All four kinds of transfer must reach the server as GET requests carrying the same
    // User-Agent.
    QCOMPARE(m_server->requestCount(), 4);
    for (const auto& request : m_server->requests()) {
        QCOMPARE(request.header("User-Agent"), QByteArray("Nimbrava 3.0"));
        QCOMPARE(request.method, QByteArray("GET"));
    }
}

void TestDownloadManager::unopenableFileSendsNothing_data()
{
    QTest::addColumn<bool>("withPrompt");
    QTest::newRow("a prompt shows the warning") << true;
    QTest::newRow("without a prompt it is logged") << false;
}

void TestDownloadManager::unopenableFileSendsNothing()
{
    QFETCH(bool, withPrompt);
    m_server->serveData("/a", "x");
    DownloadManager manager(m_settings.get());
    testsupport::FakePrompt prompt;
    if (withPrompt)
        manager.setPrompt(&prompt);
    // The target lies in folders that do not exist, so the file cannot be opened. The callback
    // gets -1, and since no request was counted, the file is opened before anything is sent.
    const QString target = m_home->workingDirectory() + "/no/such/folder/a.txt";
    LogCapture log;
    const Ended ended = FetchToFile(manager, m_server->url("/a"), target);
    QVERIFY(ended.ended);
    QCOMPARE(ended.code, -1);
    const QString warning = "Can not open file " + target + " (";
    // With a prompt the warning goes into a box. Without one, the same text is logged after the
    // title and ": ".
    QCOMPARE(prompt.shown.size(), withPrompt ? 1 : 0);
    if (withPrompt) {
        QCOMPARE(prompt.shown.first().icon, UserPrompt::Icon::Warning);
        QCOMPARE(prompt.shown.first().title, QString("Nimbrava - Download Error"));
        QVERIFY2(prompt.shown.first().text.startsWith(warning), qPrintable(prompt.shown.first().text));
    }
    QCOMPARE(log.all().contains("Nimbrava - Download Error: " + warning), !withPrompt);
    QVERIFY(manager.getLastError().startsWith("cannot write " + target + ": "));
    QCOMPARE(m_server->requestCount(), 0);
}

void TestDownloadManager::stalledServerTimesOut()
{
    m_server->setResponse("/stall", HttpResponse::Stalled());
    DownloadManager manager(m_settings.get());
    // The transfer timeout is 300 ms. A stalled server must end both a fetch and a fetch into a
    // file with TimeoutError.
    manager.setTransferTimeout(300);
    const Ended fetched = Fetch(manager, m_server->url("/stall"));
    QVERIFY(fetched.ended);
    QCOMPARE(fetched.code, int(QNetworkReply::TimeoutError));
    QCOMPARE(fetched.body, QByteArray());
    QVERIFY(manager.getLastError().contains("timed out"));
    const Ended written = FetchToFile(manager, m_server->url("/stall"), m_home->workingDirectory() + "/s.txt");
    QVERIFY(written.ended);
    QCOMPARE(written.code, int(QNetworkReply::TimeoutError));
}

void TestDownloadManager::truncatedBodyIsAnError()
{
    // The response announces a 20000-byte body and then cuts off. The transfer must fail and hand
    // on no body.
    m_server->setResponse("/cut", HttpResponse::Truncated(QByteArray(20000, 'w')));
    DownloadManager manager(m_settings.get());
    const Ended ended = Fetch(manager, m_server->url("/cut"));
    QVERIFY(ended.ended);
    QVERIFY(ended.code != 0);
    QCOMPARE(ended.body, QByteArray());
}

void TestDownloadManager::authorizationHeader()
{
    testsupport::HttpResponse response = HttpResponse::Data("{\"id\":1}", "application/json");
    // The cookie value must never appear in the log. The rate-limit header is logged as
    // "X-Rate-Limit:100".
    response.headers.append(qMakePair(QByteArray("Set-Cookie"), QByteArray("session=cookie-secret-value")));
    response.headers.append(qMakePair(QByteArray("X-Rate-Limit"), QByteArray("100")));
    m_server->setResponse("/me", response);
    DownloadManager manager(m_settings.get());
    LogCapture log;
    // The key goes as it is, not encoded further.
    const Ended ended = FetchWithAuth(manager, m_server->url("/me"), "user:key-123");
    QVERIFY(ended.ended);
    QCOMPARE(ended.code, 0);
    QCOMPARE(ended.body, QByteArray("{\"id\":1}"));
    QVERIFY(ended.headerNames.contains("Set-Cookie"));
    QVERIFY(ended.headerNames.contains("X-Rate-Limit"));
    // The Authorization header is "Basic " followed by the key exactly as passed.
    QCOMPARE(m_server->requests().value(0).header("Authorization"), QByteArray("Basic user:key-123"));
    QVERIFY(log.all().contains("X-Rate-Limit:100"));
    QVERIFY(!log.all().contains("cookie-secret-value"));
}

void TestDownloadManager::noKeyOverPlainRemoteHttp()
{
    DownloadManager manager(m_settings.get());
    LogCapture log;
    // A key is refused over plain http to a remote host. The error names https, and neither the
    // key nor the query value may appear in the log.
    const Ended ended = FetchWithAuth(manager, "http://flightplans.example/me?key=abc", "user:key-123");
    QVERIFY(ended.ended);
    QCOMPARE(ended.code, int(QNetworkReply::ProtocolInvalidOperationError));
    QCOMPARE(ended.body, QByteArray());
    QVERIFY(manager.getLastError().contains("https"));
    QVERIFY(!log.all().contains("key-123"));
    QVERIFY(!log.all().contains("key=abc"));
}

void TestDownloadManager::queryNeverLogged()
{
    DownloadManager manager(m_settings.get());
    LogCapture log;
    QCOMPARE(Fetch(manager, m_server->url("/get_gribv3.php?lat=1.00&lon=2.00&mode=single&key=60718")).code,
             int(QNetworkReply::ContentNotFoundError));
    manager.append(QUrl(m_server->url("/weather_noaa.gz?key=60718")));
    // Nor a password in the address of a chain download that failed.
    manager.append(QUrl(m_server->url("/weather_ivao.gz").replace("http://", "http://nimbrava:hunter2@")));
    QSignalSpy finished(&manager, &DownloadManager::finished);
    QVERIFY(finished.wait(10000));
    QVERIFY(log.all().contains("/get_gribv3.php"));
    QVERIFY(log.all().contains("/weather_ivao.gz"));
    // The query's key value must not appear in the log, although the path does.
    QVERIFY(!log.all().contains("60718"));
    QVERIFY(!log.all().contains("hunter2"));
}

// A manager made on a worker thread calls back there, in that thread's loop.
void TestDownloadManager::fetchOnWorkerThread()
{
    m_server->serveData("/upper", "GRIB text");
    int code = -100;
    QByteArray bytes;
    int fileCode = 0;
    testsupport::FakePrompt prompt;
    Settings* settings = m_settings.get();
    const QString url = m_server->url("/upper");
    const QString badFile = m_home->workingDirectory() + "/no/such/folder/a.txt";
    // The manager, its event loop and both callbacks live on the worker thread. The fetch into a
    // file starts from the first callback, and the second callback quits the loop.
    QThread* worker = QThread::create([&] {
        DownloadManager manager(settings);
        manager.setPrompt(&prompt);
        QEventLoop loop;
        manager.fetch(url, [&](int result, const QByteArray& body) {
            code = result;
            bytes = body;
            manager.fetchToFile(url, badFile, [&](int written) {
                fileCode = written;
                loop.quit();
            });
        });
        loop.exec();
    });
    worker->start();
    // The main thread reads the captured results only after wait returns, when the worker has
    // finished.
    QVERIFY(worker->wait(30000));
    delete worker;
    QCOMPARE(code, 0);
    QCOMPARE(bytes, QByteArray("GRIB text"));
    // No box on a worker thread: the error is only returned.
    QCOMPARE(fileCode, -1);
    QVERIFY(prompt.shown.isEmpty());
}

void TestDownloadManager::chainFinishesOnceAndDeletesItself()
{
    m_server->serveData("/one.txt", "1");
    m_server->serveData("/two.txt", "22");
    // The manager is created with new because a finished chain deletes itself. The QPointer turns
    // null once that has happened.
    QPointer<DownloadManager> manager = new DownloadManager(m_settings.get());
    QSignalSpy finished(manager.data(), &DownloadManager::finished);
    QSignalSpy errors(manager.data(), &DownloadManager::sigDownloadError);
    manager->append(QUrl(m_server->url("/one.txt")));
    manager->append(QUrl(m_server->url("/two.txt")), "not used");
    QVERIFY(finished.wait(10000));
    QTRY_VERIFY(manager.isNull());
    QCOMPARE(finished.count(), 1);
    QCOMPARE(errors.count(), 0);
    const QString temp = m_settings->getTempFolder();
    // The first argument of finished is the last download's file in the temp folder, and the
    // second is its code.
    QCOMPARE(finished[0][0].toString(), temp + "two.txt");
    QCOMPARE(finished[0][1].toInt(), 0);
    // Each download in the chain is saved under its own name in the temp folder, not only the last
    // one.
    QCOMPARE(testsupport::ReadFile(temp + "one.txt"), QByteArray("1"));
    QCOMPARE(testsupport::ReadFile(temp + "two.txt"), QByteArray("22"));
    QCOMPARE(m_server->requestCount(), 2);
}

// A file name comes back with every download of it: the next one replaces it (a failed one leaves
// it as it was), so the temp folder holds one file per name however often it is fetched.
void TestDownloadManager::chainReusesItsFileName()
{
    const QString temp = m_settings->getTempFolder();
    // The first round saves "first bundle" and the second round replaces it with "second". Each
    // round fetches the same address twice and still leaves one file.
    for (const QByteArray& body : {QByteArray("first bundle"), QByteArray("second")}) {
        m_server->serveData("/weather_noaa.gz", body);
        auto* manager = new DownloadManager(m_settings.get());
        QSignalSpy finished(manager, &DownloadManager::finished);
        manager->append(QUrl(m_server->url("/weather_noaa.gz")));
        manager->append(QUrl(m_server->url("/weather_noaa.gz")));
        QVERIFY(finished.wait(10000));
        QCOMPARE(finished[0][0].toString(), temp + "weather_noaa.gz");
        QCOMPARE(testsupport::ReadFile(temp + "weather_noaa.gz"), body);
    }
    m_server->setResponse("/weather_noaa.gz", HttpResponse::Truncated(QByteArray(20000, 'w')));
    auto* manager = new DownloadManager(m_settings.get());
    QSignalSpy finished(manager, &DownloadManager::finished);
    manager->append(QUrl(m_server->url("/weather_noaa.gz")));
    QVERIFY(finished.wait(10000));
    QVERIFY(finished[0][1].toInt() != 0);
    // The truncated download fails and leaves the earlier "second" in place.
    QCOMPARE(testsupport::ReadFile(temp + "weather_noaa.gz"), QByteArray("second"));
    // Listing hidden files as well shows that no temporary file is left over.
    QCOMPARE(QDir(temp).entryList(QDir::Files | QDir::Hidden), QStringList{"weather_noaa.gz"});
}

// A download this computer cannot keep fails in words that name the file and the reason, in the
// chain and in a fetch into a file, and leaves neither a cut file nor a temporary one behind.
void TestDownloadManager::fileFaults_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("reason");
    // In the first row a folder occupies the target name. In the second, a size limit stops the 64
    // KiB body, and the reason text is "File too large".
    QTest::newRow("a folder holds the name") << "folder" << "";
    QTest::newRow("the disk is full") << "full" << "File too large";
}

void TestDownloadManager::fileFaults()
{
    QFETCH(QString, fault);
    QFETCH(QString, reason);
    const QByteArray body(64 * 1024, 'w');
    m_server->serveData("/weather_noaa.gz", body);
    const QString temp = m_settings->getTempFolder();
    QVERIFY(QDir().mkpath(temp));
    const QString target = temp + "weather_noaa.gz";
    if (fault == "folder")
        QVERIFY(QDir().mkpath(target));
    testsupport::FileSizeLimit limit;
    if (fault == "full")
        limit.Apply(1000);

    auto* manager = new DownloadManager(m_settings.get());
    QSignalSpy finished(manager, &DownloadManager::finished);
    QSignalSpy errors(manager, &DownloadManager::sigDownloadError);
    manager->append(QUrl(m_server->url("/weather_noaa.gz")));
    QVERIFY(finished.wait(10000));
    const QString text = finished[0][0].toString();
    // The text must start with "cannot write", the path and the expected reason, and must not end
    // in ": ". So some reason always follows the colon, even in the folder row where the expected
    // reason is empty.
    QVERIFY2(text.startsWith("cannot write " + target + ": " + reason) && !text.endsWith(": "), qPrintable(text));
    QCOMPARE(finished[0][1].toInt(), DownloadManager::kLocalFileError);
    QCOMPARE(errors.size(), 1);
    // The second argument of the error signal repeats the text that finished gave.
    QCOMPARE(errors[0][1].toString(), text);
    // After the failure the temp folder holds nothing, neither a cut file nor a temporary one.
    QCOMPARE(QDir(temp).entryList(QDir::Files | QDir::Hidden), QStringList());

    // A fetch into a file of its own.
    const QString own = fault == "folder" ? target : temp + "grib.grib";
    DownloadManager single(m_settings.get());
    const Ended ended = FetchToFile(single, m_server->url("/weather_noaa.gz"), own);
    QVERIFY(ended.ended);
    QCOMPARE(ended.code, DownloadManager::kLocalFileError);
    QVERIFY2(single.getLastError().startsWith("cannot write " + own + ": " + reason),
             qPrintable(single.getLastError()));
}

void TestDownloadManager::chainErrorThenSuccess()
{
    m_server->serveData("/info.txt", "info");
    auto* manager = new DownloadManager(m_settings.get());
    QSignalSpy finished(manager, &DownloadManager::finished);
    QSignalSpy errors(manager, &DownloadManager::sigDownloadError);
    manager->append(QUrl(m_server->url("/missing.txt")));
    manager->append(QUrl(m_server->url("/info.txt")));
    QVERIFY(finished.wait(10000));
    QCOMPARE(errors.count(), 1);
    // The failed first address raises one error with its code, and the chain goes on to the next
    // address.
    QCOMPARE(errors[0][0].toInt(), int(QNetworkReply::ContentNotFoundError));
    QCOMPARE(finished[0][0].toString(), m_settings->getTempFolder() + "info.txt");
    // finished reports the last download, info.txt, with code 0.
    QCOMPARE(finished[0][1].toInt(), 0);
}

void TestDownloadManager::chainSuccessThenError()
{
    m_server->serveData("/info.txt", "info");
    auto* manager = new DownloadManager(m_settings.get());
    QSignalSpy finished(manager, &DownloadManager::finished);
    QSignalSpy errors(manager, &DownloadManager::sigDownloadError);
    manager->append(QUrl(m_server->url("/info.txt")));
    manager->append(QUrl(m_server->url("/missing.txt")));
    QVERIFY(finished.wait(10000));
    QCOMPARE(errors.count(), 1);
    // The error text stands where the file name would be.
    QCOMPARE(finished[0][0].toString(), errors[0][1].toString());
    QVERIFY(!finished[0][0].toString().contains(m_settings->getTempFolder()));
    // When the last address fails, finished carries the error text and code in place of a file
    // name and 0.
    QCOMPARE(finished[0][1].toInt(), int(QNetworkReply::ContentNotFoundError));
}

void TestDownloadManager::chainTimesOut()
{
    m_server->setResponse("/stall", HttpResponse::Stalled());
    auto* manager = new DownloadManager(m_settings.get());
    // A chain stuck on a stalled server ends with TimeoutError after 300 ms without data.
    manager->setTransferTimeout(300);
    QSignalSpy finished(manager, &DownloadManager::finished);
    manager->append(QUrl(m_server->url("/stall")));
    QVERIFY(finished.wait(10000));
    QCOMPARE(finished[0][1].toInt(), int(QNetworkReply::TimeoutError));
}

void TestDownloadManager::trickleFailsWithinWholeLimit_data()
{
    QTest::addColumn<QString>("form");
    QTest::newRow("fetch") << "fetch";
    QTest::newRow("into a file") << "file";
    QTest::newRow("chain, then the next address") << "chain";
}

// A server that announces its whole body and then sends a byte every 100 ms never stalls (3 s
// without data): the whole transfer's limit of 1 s ends it, as a time-out that says so. A chain goes
// on with its next address.
void TestDownloadManager::trickleFailsWithinWholeLimit()
{
    QFETCH(QString, form);
    // The server sends one of 20000 bytes every 100 ms, which would take 2000 s in all. The 1 s
    // limit on the whole transfer ends it after only about ten bytes, well inside the 3 s stall
    // limit.
    m_server->setResponse("/trickle", HttpResponse::Trickled(QByteArray(20000, 'w'), 100));
    m_server->serveData("/next.txt", "next");
    auto* manager = new DownloadManager(m_settings.get());
    manager->setTransferLimits(TransferLimits{3000, 1000});
    QSignalSpy progress(manager, &DownloadManager::sigDownloadProgress);
    const QString wholeText = QStringLiteral("Transfer timed out: not complete after 1 s");
    if (form == QLatin1String("chain")) {
        QSignalSpy finished(manager, &DownloadManager::finished);
        QSignalSpy errors(manager, &DownloadManager::sigDownloadError);
        manager->append(QUrl(m_server->url("/trickle")));
        manager->append(QUrl(m_server->url("/next.txt")));
        QVERIFY(finished.wait(20000));
        QCOMPARE(errors.count(), 1);
        QCOMPARE(errors[0][0].toInt(), int(QNetworkReply::TimeoutError));
        QCOMPARE(errors[0][1].toString(), wholeText);
        QCOMPARE(finished[0][0].toString(), m_settings->getTempFolder() + "next.txt");
        QCOMPARE(finished[0][1].toInt(), 0);
        // The timed-out chain entry leaves no file under its name.
        QVERIFY(!QFile::exists(m_settings->getTempFolder() + "trickle"));
    } else {
        const Ended ended = form == QLatin1String("file") ? FetchToFile(*manager, m_server->url("/trickle"),
                                                                        m_home->workingDirectory() + "/t.txt")
                                                          : Fetch(*manager, m_server->url("/trickle"));
        QVERIFY(ended.ended);
        QCOMPARE(ended.code, int(QNetworkReply::TimeoutError));
        QCOMPARE(ended.body, QByteArray());
        QCOMPARE(manager->getLastError(), wholeText);
        // Single transfers do not delete the manager, so the test deletes it. In the chain form it
        // deletes itself.
        delete manager;
    }
    // Data came all along: it was no stall.
    QVERIFY(!progress.isEmpty());
    // The last progress report gave a byte count above zero, so data arrived before the time-out.
    QVERIFY(progress.last().at(0).toLongLong() > 0);
}

void TestDownloadManager::chainTakesAppendWhileRunning()
{
    // The first download is held until the second address has been appended, however slow the
    // machine is.
    QSemaphore appended;
    // The handler holds the answer to /slow.txt until the semaphore is released or 30 s pass, and
    // answers 404 to any other path.
    m_server->setHandler([&appended](const testsupport::HttpRequest& request) {
        if (request.path != "/slow.txt") {
            return HttpResponse::Error(404);
        }
        appended.tryAcquire(1, 30000);
        return HttpResponse::Data("slow");
    });
    m_server->serveData("/late.txt", "late");
    QPointer<DownloadManager> manager = new DownloadManager(m_settings.get());
    QSignalSpy finished(manager.data(), &DownloadManager::finished);
    manager->append(QUrl(m_server->url("/slow.txt")));
    // The test waits until the server has the first request before appending, so the second
    // address joins a chain that is already running.
    QTRY_COMPARE(m_server->requestCount(), 1);
    manager->append(QUrl(m_server->url("/late.txt")));
    appended.release();
    // The appended address runs before the chain finishes. finished fires once and names late.txt.
    QVERIFY(finished.wait(10000));
    QTRY_VERIFY(manager.isNull());
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished[0][0].toString(), m_settings->getTempFolder() + "late.txt");
    QCOMPARE(testsupport::ReadFile(m_settings->getTempFolder() + "late.txt"), QByteArray("late"));
    QCOMPARE(m_server->requestCount(), 2);
}

void TestDownloadManager::emptyChainNeverStarts()
{
    QPointer<DownloadManager> manager = new DownloadManager(m_settings.get());
    QSignalSpy finished(manager.data(), &DownloadManager::finished);
    // Without any append, nothing starts. After 50 ms there is no finished and the manager still
    // exists, so the test deletes it.
    QTest::qWait(50);
    QCOMPARE(finished.count(), 0);
    QVERIFY(!manager.isNull());
    delete manager.data();
}

void TestDownloadManager::chainFileNames_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");
    // The name is the last path segment after decoding, without the query. A name that is empty,
    // "..", holds a backslash or holds a control character becomes "download".
    QTest::newRow("plain") << "/data/weather_ivao.gz"
                           << "weather_ivao.gz";
    QTest::newRow("query is no part of the name") << "/weather_noaa.gz?key=60718"
                                                  << "weather_noaa.gz";
    QTest::newRow("encoded space") << "/metar%20file.txt"
                                   << "metar file.txt";
    QTest::newRow("no name") << "/folder/"
                             << "download";
    QTest::newRow("dot dot") << "/%2E%2E"
                             << "download";
    QTest::newRow("backslash") << "/a%5C..%5Cb"
                               << "download";
    QTest::newRow("control character") << "/bad%01name"
                                       << "download";
}

void TestDownloadManager::chainFileNames()
{
    QFETCH(QString, path);
    QFETCH(QString, name);
    // The handler answers every path with the same body, so only the saved name differs between
    // rows.
    m_server->setHandler([](const testsupport::HttpRequest&) { return HttpResponse::Data("content"); });
    auto* manager = new DownloadManager(m_settings.get());
    QSignalSpy finished(manager, &DownloadManager::finished);
    manager->append(QUrl(m_server->url(path)));
    QVERIFY(finished.wait(10000));
    const QString temp = m_settings->getTempFolder();
    QCOMPARE(finished[0][0].toString(), temp + name);
    QCOMPARE(testsupport::ReadFile(temp + name), QByteArray("content"));
    // Exactly one file, under the expected name, is created in the temp folder.
    QCOMPARE(QDir(temp).entryList(QDir::Files), QStringList({name}));
}

void TestDownloadManager::progressText_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<qint64>("milliseconds");
    QTest::addColumn<QString>("text");
    // For example, 2048 bytes in 1000 ms is 2048 bytes/s, which shows as 2.0 kB/s. 1023 bytes in
    // 1000 ms stays in bytes/sec because it is below 1024. 3 × 1048576 bytes in 2000 ms is 1.5
    // MB/s.
    QTest::newRow("kB/s") << qint64(2048) << qint64(1000) << "Downloading...2.0 kB/s";
    QTest::newRow("bytes/sec") << qint64(1000) << qint64(1000) << "Downloading...1000.0 bytes/sec";
    QTest::newRow("field of three") << qint64(1) << qint64(1000) << "Downloading...1.0 bytes/sec";
    QTest::newRow("just below 1 kB/s") << qint64(1023) << qint64(1000) << "Downloading...1023.0 bytes/sec";
    QTest::newRow("MB/s") << qint64(3 * 1048576) << qint64(2000) << "Downloading...1.5 MB/s";
    QTest::newRow("nothing yet") << qint64(0) << qint64(10) << "Downloading...0.0 bytes/sec";
    // 512 bytes at 0 ms gives 500.0 kB/s, which equals 512 bytes in 1 ms. So a zero duration is
    // counted as 1 ms.
    QTest::newRow("within the first millisecond") << qint64(512) << qint64(0) << "Downloading...500.0 kB/s";
}

void TestDownloadManager::progressText()
{
    QFETCH(qint64, bytes);
    QFETCH(qint64, milliseconds);
    QFETCH(QString, text);
    QCOMPARE(DownloadManager::ProgressText(bytes, milliseconds), text);
}

void TestDownloadManager::fetches_data()
{
    // The rows are the same as for fetchResults.
    fetchResults_data();
}

// A fetch ends by calling back, never inside the call.
void TestDownloadManager::fetches()
{
    QFETCH(HttpResponse, response);
    QFETCH(int, code);
    QFETCH(QByteArray, body);
    m_server->setResponse("/file", response);
    DownloadManager manager(m_settings.get());

    QList<QPair<int, QByteArray>> ended;
    manager.fetch(m_server->url("/file"), [&ended](int result, const QByteArray& data) { ended.append({result, data}); });
    // The callback has not run when fetch returns, then runs exactly once.
    QVERIFY(ended.isEmpty());
    QTRY_COMPARE(ended.size(), 1);
    QCOMPARE(ended.first().first, code);
    QCOMPARE(ended.first().second, code == 0 ? body : QByteArray());
    if (code != 0) {
        QVERIFY(!manager.getLastError().isEmpty());
    }
    QCOMPARE(m_server->requests().first().header("User-Agent"), QByteArray("Nimbrava 3.0"));
}

void TestDownloadManager::fetchToFile()
{
    const QByteArray gzip = testsupport::ReadData("services/bundle.txt.gz");
    m_server->serveData("/weather_noaa.gz", gzip);
    DownloadManager manager(m_settings.get());
    const QString target = m_home->workingDirectory() + "/weather.gz";
    QList<int> codes;
    manager.fetchToFile(m_server->url("/weather_noaa.gz"), target, [&codes](int code) { codes << code; });
    QTRY_COMPARE(codes, QList<int>{0});
    // The gzip fixture must arrive byte for byte, with nothing decoded on the way.
    QCOMPARE(testsupport::ReadFile(target), gzip);

    manager.fetchToFile(m_server->url("/missing"), target, [&codes](int code) { codes << code; });
    QTRY_COMPARE(codes.size(), 2);
    QCOMPARE(codes.last(), int(QNetworkReply::ContentNotFoundError));
    // A 404 into the same file leaves it empty, unlike a chain, which keeps the earlier file.
    QCOMPARE(testsupport::ReadFile(target), QByteArray());
}

void TestDownloadManager::fetchToUnopenableFile()
{
    m_server->serveData("/a", "x");
    DownloadManager manager(m_settings.get());
    testsupport::FakePrompt prompt;
    manager.setPrompt(&prompt);
    const QString target = m_home->workingDirectory() + "/no/such/folder/a.txt";
    QList<int> codes;
    manager.fetchToFile(m_server->url("/a"), target, [&codes](int code) { codes << code; });
    // Even a local failure is reported through the callback later, not during the call, and no
    // request is sent.
    QVERIFY(codes.isEmpty());
    QTRY_COMPARE(codes, QList<int>{DownloadManager::kLocalFileError});
    QVERIFY(manager.getLastError().startsWith("cannot write " + target + ": "));
    QCOMPARE(m_server->requestCount(), 0);
}

void TestDownloadManager::fetchTimesOut()
{
    m_server->setResponse("/stall", HttpResponse::Stalled());
    DownloadManager manager(m_settings.get());
    manager.setTransferTimeout(300);
    QList<int> codes;
    manager.fetch(m_server->url("/stall"), [&codes](int code, const QByteArray&) { codes << code; });
    QTRY_COMPARE(codes, QList<int>{int(QNetworkReply::TimeoutError)});
    // After a stalled transfer times out, the last error text says "timed out".
    QVERIFY(manager.getLastError().contains("timed out"));
}

// While the server holds its answer the thread's loop runs on: the fetch waits nowhere.
void TestDownloadManager::heldFetchLeavesLoopFree()
{
    m_server->setResponse("/held", HttpResponse::Held("late"));
    DownloadManager manager(m_settings.get());
    QByteArray body;
    bool ended = false;
    manager.fetch(m_server->url("/held"), [&](int, const QByteArray& data) {
        body = data;
        ended = true;
    });
    // The test waits until the server holds the request. A zero-delay timer must then run while
    // the fetch is still waiting for its answer.
    QTRY_COMPARE(m_server->requestCount(), 1);
    bool timerRan = false;
    QTimer::singleShot(0, [&timerRan] { timerRan = true; });
    QTRY_VERIFY(timerRan);
    QVERIFY(!ended);
    m_server->releaseHeld();
    QTRY_VERIFY(ended);
    QCOMPARE(body, QByteArray("late"));
}

void TestDownloadManager::deletedManagerDropsFetch()
{
    m_server->setResponse("/held", HttpResponse::Held("late"));
    bool called = false;
    {
        // The manager is destroyed while its request is held. Once the answer is released and
        // posted events run, the callback must never be called.
        DownloadManager manager(m_settings.get());
        manager.fetch(m_server->url("/held"), [&called](int, const QByteArray&) { called = true; });
        QTRY_COMPARE(m_server->requestCount(), 1);
    }
    m_server->releaseHeld();
    QCoreApplication::sendPostedEvents();
    QVERIFY(!called);
}

QTEST_GUILESS_MAIN(TestDownloadManager)
#include "tst_downloadmanager.moc"

void TestDownloadManager::conditionalFetch_data()
{
    QTest::addColumn<QByteArray>("lastModified");
    QTest::addColumn<QByteArray>("etag");
    QTest::addColumn<bool>("notModified");
    QTest::addColumn<QByteArray>("body");

    // Rows: with nothing known the whole file comes back. A matching ETag or a matching
    // Last-Modified gives 304. Older validators get the whole file.
    const QByteArray modified("Sun, 13 Dec 2026 18:00:00 GMT");
    QTest::newRow("nothing known: the whole file") << QByteArray() << QByteArray() << false << QByteArray("GRIB v2");
    QTest::newRow("same ETag: 304") << QByteArray() << QByteArray("\"v2\"") << true << QByteArray();
    QTest::newRow("same Last-Modified: 304") << modified << QByteArray() << true << QByteArray();
    QTest::newRow("older version: the whole file")
        << QByteArray("Sun, 13 Dec 2026 12:00:00 GMT") << QByteArray("\"v1\"") << false << QByteArray("GRIB v2");
}

// A server that names its file's version answers a request for that version with 304: no body,
// and the version stays known; another version gets the whole file and its new validators.
void TestDownloadManager::conditionalFetch()
{
    QFETCH(QByteArray, lastModified);
    QFETCH(QByteArray, etag);
    QFETCH(bool, notModified);
    QFETCH(QByteArray, body);
    const QByteArray modified("Sun, 13 Dec 2026 18:00:00 GMT");
    // The handler answers 304 with no body when either sent validator matches the current version.
    // Otherwise it sends the body with both validators.
    m_server->setHandler([modified](const testsupport::HttpRequest& request) {
        if (request.header("If-None-Match") == "\"v2\"" || request.header("If-Modified-Since") == modified) {
            HttpResponse response;
            response.status = 304;
            return response;
        }
        HttpResponse response = HttpResponse::Data("GRIB v2");
        response.headers = {{"ETag", "\"v2\""}, {"Last-Modified", modified}};
        return response;
    });
    DownloadManager manager(m_settings.get());
    DownloadManager::Validators known;
    known.lastModified = lastModified;
    known.etag = etag;

    const ConditionalEnded ended = FetchIfChanged(manager, m_server->url("/gfs.grib2"), known);
    QVERIFY(ended.ended);
    QCOMPARE(ended.code, int(QNetworkReply::NoError));
    QCOMPARE(ended.notModified, notModified);
    QCOMPARE(ended.body, body);
    // Sent only what was known.
    const testsupport::HttpRequest sent = m_server->requests().last();
    // Only the validators that were known are sent. An unknown one compares as an empty array.
    QCOMPARE(sent.header("If-None-Match"), etag);
    QCOMPARE(sent.header("If-Modified-Since"), lastModified);
    // A 304 that repeats nothing keeps the version asked about.
    QCOMPARE(ended.validators.etag, notModified ? etag : QByteArray("\"v2\""));
    QCOMPARE(ended.validators.lastModified, notModified ? lastModified : modified);
}

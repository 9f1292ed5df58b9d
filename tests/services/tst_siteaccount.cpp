/*
 * Checks the site account helpers that build form bodies and addresses, the credential rule for
 * URLs, the parsers for the two kinds of site reply, and SiteRequest posting. The pure helpers are
 * tested on strings alone. The Post tests run a LocalHttpServer, start a request, and wait on the
 * finished signal. Post either refuses at once, returning false with no signal, or starts and
 * later emits finished. After that, Error, ErrorText and Body hold the outcome.
 */
#include <QtTest>

#include <QNetworkReply>
#include <QUrlQuery>

#include "services/downloadmanager.h"
#include "services/siteaccount.h"
#include "support/localhttpserver.h"

using siteaccount::AccountReply;
using testsupport::HttpResponse;
using testsupport::LocalHttpServer;

namespace {

// The id and hash hold characters that have meaning in a form body (&, space, +, =, /) and a
// non-ASCII letter, so every test exercises the percent-encoding.
const QString kUserId = QStringLiteral("a&b c");
const QString kHash = QStringLiteral("x+y=z/\u00e9");

// A form body as the site's decoder reads it.
QString Decoded(const QByteArray& body, const QString& key)
{
    // Drops the leading '?' that some bodies carry, so the first key is not read as "?empty"; the
    // escapes are plain ASCII, so reading the bytes as Latin-1 loses nothing before QUrlQuery
    // decodes them to the original text.
    QByteArray query = body;
    if (query.startsWith('?'))
        query.remove(0, 1);
    return QUrlQuery(QString::fromLatin1(query)).queryItemValue(key, QUrl::FullyDecoded);
}

} // namespace

class TestSiteAccount : public QObject
{
    Q_OBJECT

private slots:
    void bodies();
    void uploadBody();
    void addresses();
    void credentialRule_data();
    void credentialRule();
    void loginReply_data();
    void loginReply();
    void accountReply_data();
    void accountReply();
    void postDecodesBackAtTheServer();
    void postRefusedWithoutEncryption();
    void postTimesOut();
    void postReportsTheServerError();
};

void TestSiteAccount::bodies()
{
    // Values are percent-encoded as UTF-8, so "a&b c" becomes a%26b%20c and the accented letter
    // becomes %C3%A9. The login body starts with "?empty=1&", while the account body has no prefix
    // and ends with "&".
    QCOMPARE(siteaccount::LoginCheckBody(kUserId, kHash),
             QByteArray("?empty=1&userid=a%26b%20c&recorderhash=x%2By%3Dz%2F%C3%A9"));
    QCOMPARE(siteaccount::AccountCheckBody(kUserId, kHash), QByteArray("userid=a%26b%20c&recorderhash=x%2By%3Dz%2F%C3%A9&"));
    // Empty id and hash still produce both keys, with empty values.
    QCOMPARE(siteaccount::LoginCheckBody(QString(), QString()), QByteArray("?empty=1&userid=&recorderhash="));
}

void TestSiteAccount::uploadBody()
{
    const QString content = QStringLiteral("[Aircraft]\ntitle=B737 & co\n");
    const QByteArray body = siteaccount::UploadBody(QStringLiteral("pilot1_acconfig_b737.cfg"), content);
    // The prefix carries an empty id and type 3 ahead of the file name; the content is checked by
    // decoding, so the & and newlines must survive the round trip.
    QVERIFY(body.startsWith("?empty=1&id=&type=3&filename=pilot1_acconfig_b737.cfg&content="));
    QCOMPARE(Decoded(body, QStringLiteral("content")), content);
}

void TestSiteAccount::addresses()
{
    // The check address appends a query path to a base that ends in a slash, while the upload
    // address adds the slash itself to a base without one.
    QCOMPARE(siteaccount::AccountCheckAddress(QStringLiteral("https://site.example/")),
             QStringLiteral("https://site.example/index.php?option=com_nimbrava_user&view=checklogin"));
    QCOMPARE(siteaccount::UploadAddress(QStringLiteral("http://127.0.0.1:8080")),
             QStringLiteral("http://127.0.0.1:8080/newfile.php"));
}

void TestSiteAccount::credentialRule_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("https") << "https://site.example/x" << true;
    QTest::newRow("loopback v4") << "http://127.0.0.1:8080/x" << true;
    QTest::newRow("loopback v6") << "http://[::1]:8080/x" << true;
    QTest::newRow("localhost") << "http://localhost/x" << true;
    QTest::newRow("plain http elsewhere") << "http://site.example/x" << false;
    QTest::newRow("private network") << "http://192.168.1.2/x" << false;
    QTest::newRow("loopback look-alike") << "http://127.0.0.1.site.example/x" << false;
    QTest::newRow("other scheme") << "ftp://127.0.0.1/x" << false;
}

void TestSiteAccount::credentialRule()
{
    QFETCH(QString, address);
    QFETCH(bool, allowed);
    QCOMPARE(DownloadManager::MayCarryCredentials(QUrl(address)), allowed);
}

void TestSiteAccount::loginReply_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("problem");
    QTest::addColumn<QString>("userName");
    // A numeric userid comes back as the text "7", and the folder comes from aircraftconfigfolder.
    QTest::newRow("account") << QByteArray(R"({"userid": 7, "username": "pilot1", "aircraftconfigfolder": "x"})")
                             << QString() << "pilot1";
    // Each failure has its own problem text, and IsLogin is true exactly when the problem is
    // empty.
    QTest::newRow("empty object") << QByteArray("{}") << "JSON object is empty." << QString();
    QTest::newRow("array") << QByteArray("[1, 2]") << "JSON is not an object." << QString();
    QTest::newRow("no JSON") << QByteArray("<html>error</html>") << "Failed to create JSON doc." << QString();
    // A user id alone is not a login, nor is a username that is an object instead of text.
    QTest::newRow("no user name") << QByteArray(R"({"userid": "7"})") << "The server's answer holds no user name."
                                  << QString();
    QTest::newRow("user name not a text") << QByteArray(R"({"username": {"a": 1}})")
                                          << "The server's answer holds no user name." << QString();
}

void TestSiteAccount::loginReply()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, problem);
    QFETCH(QString, userName);
    const siteaccount::LoginReply reply = siteaccount::ReadLoginReply(body);
    QCOMPARE(reply.problem, problem);
    QCOMPARE(reply.IsLogin(), problem.isEmpty());
    QCOMPARE(reply.userName, userName);
    if (reply.IsLogin()) {
        QCOMPARE(reply.userId, QStringLiteral("7"));
        QCOMPARE(reply.folder, QStringLiteral("x"));
    }
}

void TestSiteAccount::accountReply_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("text");
    const QString notUnderstood = QStringLiteral("Wrong Format - the site's answer was not understood");
    // An accepted reply reads as "success UserID:N"; a missing or non-numeric UserID gives 0, and
    // where several appear the last one wins.
    QTest::newRow("accepted") << QByteArray("Login=success\nUserID=42") << "success UserID:42";
    QTest::newRow("accepted without user id") << QByteArray("Login=success") << "success UserID:0";
    // Lines are split on newlines, with carriage returns and surrounding blanks trimmed before the
    // key is read.
    QTest::newRow("CR LF") << QByteArray("Login=success\r\nUserID=42\r\n") << "success UserID:42";
    QTest::newRow("blanks around the line") << QByteArray("  Login=success \n") << "success UserID:0";
    QTest::newRow("later UserID counts") << QByteArray("UserID=1\nLogin=success\nUserID=2") << "success UserID:2";
    QTest::newRow("UserID not a number") << QByteArray("Login=success\nUserID=abc") << "success UserID:0";
    QTest::newRow("rejected") << QByteArray("Login=failed") << "Login failed...";
    QTest::newRow("rejected with CR LF") << QByteArray("Login=failed\r\n") << "Login failed...";
    // A Login line whose value is not exactly "success" is a rejection, including a bare "Login"
    // line or a value in a different case.
    QTest::newRow("bare Login") << QByteArray("UserID=5\nLogin") << "Login failed...";
    QTest::newRow("success in other case") << QByteArray("Login=Success") << "Login failed...";
    // Any line with more than one '=' makes the whole reply not understood, even when a Login line
    // follows; so does a reply with no Login line at all.
    QTest::newRow("three parts") << QByteArray("a=b=c") << notUnderstood;
    QTest::newRow("format checked before login") << QByteArray("x=y=z\nLogin=failed") << notUnderstood;
    QTest::newRow("empty") << QByteArray() << notUnderstood;
    QTest::newRow("only other keys") << QByteArray("Name=x\n\nLevel=3\n") << notUnderstood;
    QTest::newRow("user id without login") << QByteArray("UserID=5") << notUnderstood;
    QTest::newRow("HTML page") << QByteArray("<!DOCTYPE html>\n<html>\n<body>Not found</body>\n</html>\n")
                               << notUnderstood;
    // Here the key is "<p>Login", which is not a Login line, so HTML wrapped around the words is
    // not understood.
    QTest::newRow("login word inside a line") << QByteArray("<p>Login=success</p>") << notUnderstood;
}

void TestSiteAccount::accountReply()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, text);
    QCOMPARE(siteaccount::ReadAccountReply(body).Text(), text);
}

void TestSiteAccount::postDecodesBackAtTheServer()
{
    LocalHttpServer server;
    server.serveData(QStringLiteral("/check"), "Login=success");
    SiteRequest request;
    QSignalSpy finished(&request, &SiteRequest::finished);
    // With the last argument true the address must meet the credential rule, which a loopback http
    // server does; the third argument is the timeout in milliseconds.
    QVERIFY(request.Post(QUrl(server.url(QStringLiteral("/check"))), siteaccount::AccountCheckBody(kUserId, kHash),
                         15000, true));
    QVERIFY(finished.wait(15000));
    QCOMPARE(finished.count(), 1);
    QCOMPARE(request.Error(), 0);
    QCOMPARE(request.Body(), QByteArray("Login=success"));
    QCOMPARE(server.requestCount(), 1);
    // The server records what arrived, so decoding the received body checks the encoding end to
    // end, including the non-ASCII letter.
    const testsupport::HttpRequest received = server.requests().first();
    QCOMPARE(received.method, QByteArray("POST"));
    QCOMPARE(received.header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
    QCOMPARE(Decoded(received.body, QStringLiteral("userid")), kUserId);
    QCOMPARE(Decoded(received.body, QStringLiteral("recorderhash")), kHash);
}

void TestSiteAccount::postRefusedWithoutEncryption()
{
    SiteRequest request;
    QSignalSpy finished(&request, &SiteRequest::finished);
    // Plain http to a non-loopback host with the last argument true is refused inside Post, which
    // returns false and sets the refusal text without starting a request.
    QVERIFY(!request.Post(QUrl(QStringLiteral("http://site.example/check")), "userid=1&", 15000, true));
    QCOMPARE(request.ErrorText(), siteaccount::RefusalText());
    QVERIFY(!request.IsRunning());
    // Nothing was sent, so nothing ends later either.
    QCoreApplication::sendPostedEvents();
    QCOMPARE(finished.count(), 0);
}

void TestSiteAccount::postTimesOut()
{
    LocalHttpServer server;
    // The stalled response never answers, so the 100 ms timeout ends the request instead of the
    // server; the 15000 ms wait only bounds the test.
    server.setResponse(QStringLiteral("/check"), HttpResponse::Stalled());
    SiteRequest request;
    QSignalSpy finished(&request, &SiteRequest::finished);
    QVERIFY(request.Post(QUrl(server.url(QStringLiteral("/check"))), "userid=1&", 100, true));
    QVERIFY(finished.wait(15000));
    QCOMPARE(request.Error(), int(QNetworkReply::TimeoutError));
    QCOMPARE(request.ErrorText(), QStringLiteral("The server did not answer in time."));
    QVERIFY(request.Body().isEmpty());
}

void TestSiteAccount::postReportsTheServerError()
{
    LocalHttpServer server;
    server.setResponse(QStringLiteral("/newfile.php"), HttpResponse::Error(500, "broken"));
    SiteRequest request;
    QSignalSpy finished(&request, &SiteRequest::finished);
    // The address carries a query parameter so the error text can be checked for it below.
    QVERIFY(request.Post(QUrl(server.url(QStringLiteral("/newfile.php?token=1"))), "?empty=1", 15000, false));
    QVERIFY(finished.wait(15000));
    QCOMPARE(request.Error(), int(QNetworkReply::InternalServerError));
    // The error text includes the HTTP reason phrase, and the message argument prints the text if
    // the check fails.
    QVERIFY2(request.ErrorText().contains(QStringLiteral("Internal Server Error")), qPrintable(request.ErrorText()));
    // The query string of the requested address is kept out of the error text.
    QVERIFY(!request.ErrorText().contains(QStringLiteral("token")));
}

QTEST_MAIN(TestSiteAccount)
#include "tst_siteaccount.moc"

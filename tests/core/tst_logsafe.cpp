// Addresses in log lines and notices lose their user info, query and fragment; texts a server may
// have made (a reason phrase of thousands of characters) are cleaned in one pass over the text.

#include <QtTest>

#include "core/logsafe.h"

class TestLogSafe : public QObject
{
    Q_OBJECT

private slots:
    void cleaned_data();
    void cleaned();
    void longTextsInOnePass_data();
    void longTextsInOnePass();
};

void TestLogSafe::cleaned_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("safe");

    QTest::newRow("user and password") << "Download http://nimbrava:hunter2@127.0.0.1:8000/one/weather.gz failed"
                                       << "Download http://127.0.0.1:8000/one/weather.gz failed";
    QTest::newRow("query") << "https://wx.example/get.php?key=60718&lat=50 - Not Found"
                           << "https://wx.example/get.php - Not Found";
    QTest::newRow("fragment") << "http://wx.example/a#token=1" << "http://wx.example/a";
    QTest::newRow("both, twice") << "from https://u:p@a.example/x?k=1 and ftp://b@c.example/y#z end"
                                 << "from https://a.example/x and ftp://c.example/y end";
    QTest::newRow("a scheme of digits only is none") << "1://u@host/x" << "1://u@host/x";
    QTest::newRow("a scheme with its signs") << "svn+ssh://me@host/repo" << "svn+ssh://host/repo";
    QTest::newRow("an at sign after the path stays") << "http://host/a@b" << "http://host/a@b";
    QTest::newRow("no address") << "HTTP 500 - internal error" << "HTTP 500 - internal error";
    QTest::newRow("an address at the end") << "address: http://host/x?" << "address: http://host/x";
    QTest::newRow("empty") << "" << "";
}

void TestLogSafe::cleaned()
{
    QFETCH(QString, text);
    QFETCH(QString, safe);
    QCOMPARE(LogSafe(text), safe);
}

void TestLogSafe::longTextsInOnePass_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("end");
    // What made a matcher that tries every start slow: scheme letters without "://", and "://" again
    // and again in one word without a query.
    QTest::newRow("scheme letters") << "abcdefgh" << "://host/x";
    QTest::newRow("scheme ends in one word") << "://" << " end";
    QTest::newRow("user info without its at sign") << "a:b" << "";
}

void TestLogSafe::longTextsInOnePass()
{
    QFETCH(QString, unit);
    QFETCH(QString, end);
    // A hundred thousand units: read in one pass they cost milliseconds (a matcher trying every
    // start would take minutes); nothing in them is an address to clean.
    const QString text = unit.repeated(100000) + end;
    QCOMPARE(LogSafe(text), text);
    QCOMPARE(LogSafe(unit.repeated(100000) + QStringLiteral(" http://u:p@host/?k=1")),
             unit.repeated(100000) + QStringLiteral(" http://host/"));
}

QTEST_APPLESS_MAIN(TestLogSafe)
#include "tst_logsafe.moc"

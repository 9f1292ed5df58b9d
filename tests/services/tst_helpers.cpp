/*
 * Unit tests for small service helpers: minutes shown as hours and minutes, date placeholders
 * expanded in text, conversion between Qt and standard strings, joining a base address with a
 * path, reading a version record appended to a program file, and the program version that Settings
 * reports. Most checks are data-driven. Each *_data slot builds a table of rows, and its partner
 * slot fetches one row per run, so a new case is just a new row. The placeholder rows are tied to
 * the moment a FixedClock sets. The version tests write their own files into a QTemporaryDir,
 * which is removed when it goes out of scope.
 */
#include <QtTest>

#include <QTemporaryDir>

#include "platform/versionrecord.h"
#include "services/fileversioninfo.h"
#include "services/memorycredentialstore.h"
#include "services/settings.h"
#include "services/stringhelpers.h"
#include "services/timehelpers.h"
#include "support/fixedclock.h"
#include "support/temporaryhome.h"

#include "nimbrava_version.h"

using testsupport::FixedClock;

class TestHelpers : public QObject
{
    Q_OBJECT

private slots:
    void minutesToHourMinute_data();
    void minutesToHourMinute();
    void placeholders_data();
    void placeholders();
    void stringConversions();
    void joinAddress_data();
    void joinAddress();
    void fileVersion_data();
    void fileVersion();
    void fileWithoutRecord();
    void programVersion();
};

void TestHelpers::minutesToHourMinute_data()
{
    QTest::addColumn<int>("minutes");
    QTest::addColumn<QString>("expected");
    QTest::newRow("zero") << 0 << "00:00";
    QTest::newRow("59") << 59 << "00:59";
    QTest::newRow("60") << 60 << "01:00";
    // Hours are not wrapped at 24. 125 minutes is 2 hours and 5 minutes, each padded to two digits
    // as "02:05". 6000 minutes gives 100 hours, so the hour part grows past two digits.
    QTest::newRow("125") << 125 << "02:05";
    QTest::newRow("6000") << 6000 << "100:00";
}

void TestHelpers::minutesToHourMinute()
{
    QFETCH(int, minutes);
    QFETCH(QString, expected);
    QCOMPARE(MinutesToHourMinute(minutes), expected);
}

void TestHelpers::placeholders_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // The fixed moment: 2026-03-07 04:05:09 UTC.
    QTest::newRow("all in the middle") << "http://x/%Y/%m/%d/%h%i%s_%y.txt"
                                       << "http://x/2026/03/07/040509_26.txt";
    // The rows show which sequences expand: %Y gives the four-digit year and %y its last two
    // digits, while %m, %d, %h, %i and %s each give two zero-padded digits. %Y is the only
    // upper-case letter taken, and a sequence may repeat.
    QTest::newRow("leading year month day") << "%Y%m%d.TXT"
                                            << "20260307.TXT";
    QTest::newRow("repeated") << "%d-%d"
                              << "07-07";
    // A doubled percent is no escape: in "a%%d" the first percent stays and the second starts %d.
    // Unknown sequences such as %2 or %x, and a lone trailing percent, stay as written.
    QTest::newRow("percent before the day") << "a%%d"
                                            << "a%07";
    QTest::newRow("upper case is no placeholder") << "%M%H%D%S"
                                                  << "%M%H%D%S";
    QTest::newRow("other percent sequences stay") << "q=%20%x%"
                                                  << "q=%20%x%";
    QTest::newRow("no placeholders") << "metar.txt"
                                     << "metar.txt";
    QTest::newRow("empty") << ""
                           << "";
}

void TestHelpers::placeholders()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    // The clock object must exist before the expansion and live until it returns, since every
    // expected string in the table was written for the moment it fixes.
    FixedClock clock(2026, 3, 7, 4, 5, 9);
    QCOMPARE(ExpandDateTimePlaceholders(text), expected);
}

void TestHelpers::stringConversions()
{
    const QString text = QString::fromUtf8("K\xc3\xb6ln \xf0\x9f\x8c\xa9 EDDK");
    const std::wstring wide = QStringToWString(text);
    // One wchar_t per character on this platform: the thunder cloud is one code point.
    QCOMPARE(int(wide.size()), 11);
    QCOMPARE(wide[1], wchar_t(0xF6));
    // Index 5 holds a code point above U+FFFF. It fits in one element only when wchar_t is 32 bits
    // wide; with a 16-bit wchar_t it would take a surrogate pair and shift the size and every
    // later index.
    QCOMPARE(wide[5], wchar_t(0x1F329));
    QCOMPARE(WStringToQString(wide), text);
    QCOMPARE(StringToQString(std::string("K\xc3\xb6ln")), QString::fromUtf8("K\xc3\xb6ln"));
    // An empty wide string must give an empty QString, not fail.
    QCOMPARE(WStringToQString(std::wstring()), QString());
}

void TestHelpers::joinAddress_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("joined");

    QTest::newRow("base with slash, path with slash") << "http://wx.example/" << "/weather_noaa.gz"
                                                      << "http://wx.example/weather_noaa.gz";
    QTest::newRow("base with slash, bare path") << "http://wx.example/" << "history/m.gz"
                                                << "http://wx.example/history/m.gz";
    QTest::newRow("base without slash, bare path") << "http://wx.example" << "history/m.gz"
                                                   << "http://wx.example/history/m.gz";
    QTest::newRow("base without slash, path with slash") << "https://wx.example/v3" << "/get_gribv3.php?lat=1"
                                                         << "https://wx.example/v3/get_gribv3.php?lat=1";
    // Runs of slashes at the join collapse to one: the base's trailing pair and the path's leading
    // pair become a single slash. A slash inside the query, as the next row shows, is left alone.
    QTest::newRow("doubled slashes") << "http://wx.example//" << "//grib_1x1.gz" << "http://wx.example/grib_1x1.gz";
    QTest::newRow("a slash inside the query stays") << "http://wx.example/" << "x.php?a=b/c"
                                                    << "http://wx.example/x.php?a=b/c";
    // An empty path still gets the separator, so the result ends in a slash. With an empty base,
    // the path comes back unchanged, leading slash included.
    QTest::newRow("empty path") << "http://wx.example" << "" << "http://wx.example/";
    QTest::newRow("no base: the path as it stands") << "" << "/weather_noaa.gz" << "/weather_noaa.gz";
}

void TestHelpers::joinAddress()
{
    QFETCH(QString, base);
    QFETCH(QString, path);
    QFETCH(QString, joined);
    QCOMPARE(JoinAddress(base, path), joined);
}

void TestHelpers::fileVersion_data()
{
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::addColumn<int>("build");
    QTest::addColumn<int>("revision");
    QTest::addColumn<QString>("expected");
    QTest::newRow("3.2.7.1") << 3 << 2 << 7 << 1 << "3,2,7,1";
    // Each part is cast to quint16, so 65535 is the largest value that round-trips. The text joins
    // the four parts with commas and no spaces.
    QTest::newRow("largest parts") << 65535 << 65535 << 65535 << 65535 << "65535,65535,65535,65535";
    QTest::newRow("zeros") << 0 << 0 << 0 << 0 << "0,0,0,0";
}

void TestHelpers::fileVersion()
{
    QFETCH(int, major);
    QFETCH(int, minor);
    QFETCH(int, build);
    QFETCH(int, revision);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    const QString file = dir.filePath("tool.exe");
    QFile program(file);
    QVERIFY(program.open(QIODevice::WriteOnly));
    // The filler bytes come before the appended record, so the reader has to find the record after
    // a body rather than at the start of the file.
    program.write(QByteArray(300, 'x'));
    program.close();
    QVERIFY(platform::AppendVersionRecord(
        file, platform::MakeVersionRecord(quint16(major), quint16(minor), quint16(build), quint16(revision))));

    FileVersionInfo info;
    QVERIFY(info.load(file));
    QCOMPARE(info.getFileVersion(), expected);
    // All three rows expect the same translation value, so it does not depend on the version
    // parts.
    QCOMPARE(info.getTranslation(), quint32(0x040904B0));
}

void TestHelpers::fileWithoutRecord()
{
    QTemporaryDir dir;
    const QString file = dir.filePath("plain.exe");
    QFile program(file);
    QVERIFY(program.open(QIODevice::WriteOnly));
    program.write("just bytes, NVRE");
    program.close();
    FileVersionInfo info;
    // A failed load returns false and leaves the version text empty. The same holds for a path
    // that does not exist, tried on the same object after the first failure.
    QVERIFY(!info.load(file));
    QCOMPARE(info.getFileVersion(), QString());
    QVERIFY(!info.load(dir.filePath("missing.exe")));
    QCOMPARE(info.getFileVersion(), QString());
}

void TestHelpers::programVersion()
{
    testsupport::TemporaryHome home;
    // Settings takes its credential store from the Environment it is constructed with, so the
    // store is set before Settings is built.
    Settings::Environment environment;
    environment.credentials = std::make_shared<MemoryCredentialStore>();
    Settings settings("nimbrava.ini", environment);
    const QString expected = QStringLiteral("%1.%2.%3.0")
                                 .arg(NIMBRAVA_VERSION_MAJOR)
                                 .arg(NIMBRAVA_VERSION_MINOR)
                                 .arg(NIMBRAVA_VERSION_PATCH);
    QCOMPARE(settings.getProgramVersion(), expected);
}

QTEST_GUILESS_MAIN(TestHelpers)
#include "tst_helpers.moc"

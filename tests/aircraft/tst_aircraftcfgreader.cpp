/*
 * Tests how AircraftConfigStore reads the simulator's aircraft configuration text and how it
 * matches single key lines. In readsFixtures, each row names a file under the aircraft/cfg test
 * data and one field. ReadSimAircraftCfg fills a fresh record from that file, and AircraftField
 * renders the field as text for comparison. matchCfgKey passes single lines to the static
 * MatchCfgKey and checks two things: its verdict and what it leaves in the string it was given.
 * The last pair checks that a path that cannot be opened fails, names the path in the error and
 * leaves the caller's record as it was.
 */
#include <QtTest>

#include <QTemporaryDir>

#include "aircraft/aircraftconfigstore.h"
#include "aviation/aircraft.h"
#include "support/aircraftfields.h"
#include "support/testdata.h"

using aviation::structs::Aircraft;
using testsupport::AircraftField;

class TestAircraftCfgReader : public QObject
{
    Q_OBJECT

private slots:
    void readsFixtures_data();
    void readsFixtures();
    void matchCfgKey_data();
    void matchCfgKey();
    void unreadableFileLeavesRecord_data();
    void unreadableFileLeavesRecord();
};

// One row per fixture and field: what the reader makes of the simulator's file.
void TestAircraftCfgReader::readsFixtures_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("expected");

    // Fields with several values are joined with '|': sections.cfg yields three titles, the single
    // title is the first of them, and the type reads as that of the last section.
    QTest::newRow("three sections: every title") << "sections.cfg" << "titles" << "A|B|C";
    QTest::newRow("three sections: the first title") << "sections.cfg" << "title" << "A";
    QTest::newRow("three sections: the last type") << "sections.cfg" << "type" << "Type C";
    QTest::newRow("three sections: model") << "sections.cfg" << "code" << "B738";
    // A file without a title line gives "not found" as the title but an empty titles list.
    QTest::newRow("no title") << "notitle.cfg" << "title" << "not found";
    QTest::newRow("no title: no titles") << "notitle.cfg" << "titles" << "";
    QTest::newRow("quoted manufacturer with a comment") << "manufacturer.cfg" << "manufacturer" << "Boeing";
    QTest::newRow("title= inside a description is no title") << "manufacturer.cfg" << "titles" << "Jetliner";
    // Nothing names the type: the title does, so that no profile reads as "unknown".
    QTest::newRow("ui_type= inside a text and ui_typerole are no type") << "manufacturer.cfg" << "type" << "Jetliner";
    // The weights text is empty/max take-off/max landing/max ramp/fifth slot; here the gross
    // weight 174200 fills all four slots after the empty weight 91300.
    QTest::newRow("max gross sets four weights") << "weights.cfg" << "weights" << "91300/174200/174200/174200/174200";
    // The speeds text is cruise altitude/cruise speed/maximum altitude; only the cruise speed is
    // set, and it comes out as a whole number.
    QTest::newRow("cruise speed rounded") << "weights.cfg" << "speeds" << "0/453/0";
    // New stations take the type their names suggest.
    QTest::newRow("four-part load named by its name line, five-part by itself")
        << "stations.cfg" << "payload" << "Pilot:170:0:1;Cargo:40:0:5";
    // Without the ui_ keys the aircraft is named by what air traffic control calls it.
    QTest::newRow("manufacturer from atc_type") << "atc.cfg" << "manufacturer" << "Cessna";
    // Without ui_ keys, atc_model serves as both type and ICAO code, so both read 172.
    QTest::newRow("type from atc_model") << "atc.cfg" << "type" << "172";
    QTest::newRow("ICAO code from atc_model") << "atc.cfg" << "code" << "172";
    QTest::newRow("registration of the first variant") << "atc.cfg" << "registration" << "D-EABC";
    QTest::newRow("atc: every title") << "atc.cfg" << "titles" << "Cessna 172 Skyhawk|Cessna 172 Skyhawk Floats";
    // sections.cfg holds both kinds of key: the ui_ type wins, while the manufacturer comes from
    // atc_type because no ui_manufacturer is given.
    QTest::newRow("ui_ keys before atc_ ones") << "sections.cfg" << "type" << "Type C";
    QTest::newRow("atc_type where no ui_manufacturer") << "sections.cfg" << "manufacturer" << "BOEING";
    // A missing registration reads "unknown", whereas a missing manufacturer reads as empty.
    QTest::newRow("no registration given") << "sections.cfg" << "registration" << "unknown";
    // One station entry with only three parts ends the payload list, so nothing is listed.
    QTest::newRow("a three-part load stops the list") << "shortload.cfg" << "payload" << "";
    QTest::newRow("comment lines skipped, blanks and comment around the title")
        << "comments.cfg" << "titles" << "Real Title";
    QTest::newRow("commented type skipped") << "comments.cfg" << "type" << "Shown";
    QTest::newRow("commented manufacturer skipped") << "comments.cfg" << "manufacturer" << "";
    // Windows-1252, UTF-8 with a byte-order mark and UTF-16 with a byte-order mark must all decode
    // to the same Unicode text.
    QTest::newRow("Windows-1252 title") << "windows1252.cfg" << "title" << QString::fromUtf8("Café Crème €");
    QTest::newRow("Windows-1252 manufacturer") << "windows1252.cfg" << "manufacturer" << QString::fromUtf8("Süd");
    QTest::newRow("UTF-8 with a byte-order mark") << "utf8bom.cfg" << "title" << QString::fromUtf8("Café");
    QTest::newRow("UTF-8 manufacturer") << "utf8bom.cfg" << "manufacturer" << QString::fromUtf8("Zürich");
    QTest::newRow("UTF-16 with a byte-order mark") << "utf16.cfg" << "type" << QString::fromUtf8("Rød");
}

void TestAircraftCfgReader::readsFixtures()
{
    QFETCH(QString, fixture);
    QFETCH(QString, field);
    QFETCH(QString, expected);
    AircraftConfigStore store;
    Aircraft record;
    // The path is aircraft/cfg/ plus the fixture name; a successful read returns true and fills
    // only the record passed in.
    QVERIFY(store.ReadSimAircraftCfg(testsupport::DataPath(QStringLiteral("aircraft/cfg/") + fixture), record));
    QCOMPARE(AircraftField(record, field), expected);
    // A successful read leaves no error text behind.
    QVERIFY(store.GetLastError().isEmpty());
    // The store's own fields stay as they were.
    QVERIFY(store.file.isEmpty());
    QCOMPARE(AircraftField(store.GetAircraft(), QStringLiteral("title")), QStringLiteral("unknown"));
}

// The after column is what the line holds after the call, because MatchCfgKey edits the string it
// receives.
void TestAircraftCfgReader::matchCfgKey_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("matches");
    QTest::addColumn<QString>("after");

    QTest::newRow("plain") << "empty_weight=91300" << "empty_weight=" << true << "91300";
    QTest::newRow("blanks in the key part") << "ui_manufacturer = \"Boeing\" " << "ui_manufacturer="
                                            << true << "\"Boeing\"";
    // On a match the line becomes the value alone: the // comment and the surrounding blanks are
    // removed, while quotes such as those around Boeing stay.
    QTest::newRow("trailing comment cut") << "empty_weight=5 // lbs" << "empty_weight=" << true << "5";
    // The key is compared with the end of the part before '=', so xempty_weight= counts as
    // empty_weight=.
    QTest::newRow("key part ending with the key") << "xempty_weight=5" << "empty_weight=" << true << "5";
    // Matching is case-sensitive, and a line that does not match keeps its text apart from a
    // comment cut.
    QTest::newRow("letter case counts") << "Empty_Weight=5" << "empty_weight=" << false << "Empty_Weight=5";
    QTest::newRow("comment line unchanged") << "// empty_weight=5" << "empty_weight=" << false
                                            << "// empty_weight=5";
    // Without a match the line is still cut at "//" and keeps the blank before it, whereas a line
    // that is all comment is left whole.
    QTest::newRow("no match still cuts the comment") << "description=x // empty_weight=5" << "empty_weight="
                                                     << false << "description=x ";
    QTest::newRow("equals sign first") << "=5" << "empty_weight=" << false << "=5";
    QTest::newRow("no equals sign") << "empty_weight" << "empty_weight=" << false << "empty_weight";
    QTest::newRow("value with commas") << "station_load.0=170, 11.0, -1.5, 0.0" << "station_load.0=" << true
                                       << "170, 11.0, -1.5, 0.0";
    // station_load.10= does not end with station_load.0=, so a station with a longer number is not
    // taken for station 0.
    QTest::newRow("another station") << "station_load.10=1,2,3,4" << "station_load.0=" << false
                                     << "station_load.10=1,2,3,4";
}

void TestAircraftCfgReader::matchCfgKey()
{
    QFETCH(QString, line);
    QFETCH(QString, key);
    QFETCH(bool, matches);
    QFETCH(QString, after);
    QCOMPARE(AircraftConfigStore::MatchCfgKey(line, key), matches);
    QCOMPARE(line, after);
}

void TestAircraftCfgReader::unreadableFileLeavesRecord_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("missing") << "missing.cfg";
    QTest::newRow("a folder") << "folder";
}

void TestAircraftCfgReader::unreadableFileLeavesRecord()
{
    QFETCH(QString, name);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The folder is made in every row, so the "folder" row's path names a directory rather than a
    // file.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    const QString path = dir.filePath(name);
    AircraftConfigStore store;
    // The record starts from NewProfileRecord, so paxAsWeight 1 shows that the failed read changed
    // no field.
    Aircraft record = AircraftConfigStore::NewProfileRecord();
    record.title = L"Kept";
    QVERIFY(!store.ReadSimAircraftCfg(path, record));
    QCOMPARE(AircraftField(record, QStringLiteral("title")), QStringLiteral("Kept"));
    QCOMPARE(AircraftField(record, QStringLiteral("titles")), QString());
    QCOMPARE(AircraftField(record, QStringLiteral("paxAsWeight")), QStringLiteral("1"));
    // The error must name the path, and the message is printed if the check fails.
    QVERIFY2(store.GetLastError().contains(path), qPrintable(store.GetLastError()));
}

// No GUI is needed, so the test runs on a QCoreApplication.
QTEST_GUILESS_MAIN(TestAircraftCfgReader)
#include "tst_aircraftcfgreader.moc"

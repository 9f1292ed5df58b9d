/*
 * Tests AircraftConfigStore's two files: an aircraft profile, whose keys Keys reads back through
 * QSettings' INI format, and the aircraft list of entries grouped by file. Helpers write raw
 * bytes, list a file's keys, build list entries and fill a record in every field. Most tests save
 * or write a file in a fresh temporary folder, load it with a second store and compare fields
 * rendered by AircraftField, so what the writer produced is checked through the reader. The
 * remaining tests cover lookups by title and name, path building, error texts, and saves that fail
 * or change nothing leaving the file's bytes as they were.
 */
#include <QtTest>

#include <QSettings>
#include <QTemporaryDir>

#include "aircraft/aircraftconfigstore.h"
#include "aviation/aircraft.h"
#include "support/aircraftfields.h"
#include "support/filesizelimit.h"
#include "support/testdata.h"
#include "support/textfile.h"

using aviation::structs::Aircraft;
using aviation::structs::AircraftPayloadStation;
using aviation::structs::PerformancePoint;
using testsupport::AircraftField;
using testsupport::ReadFile;

namespace {

// roundTrip gives one row to each of these fields, and saveRewritesKeys compares every one of
// them; roundTrip_data pairs them by index with its expected texts, so both lists must keep the
// same order and the same length of 17.
const QStringList kFields{QStringLiteral("title"),        QStringLiteral("manufacturer"), QStringLiteral("type"),
                          QStringLiteral("code"),         QStringLiteral("airline"),      QStringLiteral("registration"),
                          QStringLiteral("author"),       QStringLiteral("version"),      QStringLiteral("checklist"),
                          QStringLiteral("paxAsWeight"),  QStringLiteral("paxWeight"),    QStringLiteral("weights"),
                          QStringLiteral("fuel"),         QStringLiteral("speeds"),       QStringLiteral("climb"),
                          QStringLiteral("descent"),      QStringLiteral("payload")};

// Replaces any old content with the exact bytes, for instance CRLF line ends; true only if the
// file opened and every byte was written.
bool WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Every key of the file as the INI layer spells it, with its value as text.
QMap<QString, QString> Keys(const QString& path)
{
    QMap<QString, QString> keys;
    // QSettings joins group and key with '/', and array items written as 1\Name read back as
    // Payload/1/Name; the present and absent lists use this spelling.
    const QSettings settings(path, QSettings::IniFormat);
    for (const QString& key : settings.allKeys())
        keys.insert(key, settings.value(key).toString());
    return keys;
}

// Sets only the four fields the list tests use; group and the rest stay at their defaults.
AircraftConfigEntry Entry(const QString& filename, const QString& manufacturer, const QString& type,
                          const QStringList& variations)
{
    AircraftConfigEntry entry;
    entry.filename = filename;
    entry.manufacturer = manufacturer;
    entry.type = type;
    entry.variations = variations;
    return entry;
}

// The profile a full record gives, as each field reads back.
Aircraft FullRecord()
{
    // Built from NewProfileRecord; quotes in the texts, fractional pounds and fractional climb
    // fuel flows show what the writer drops, rounds or keeps.
    Aircraft record = AircraftConfigStore::NewProfileRecord();
    record.title = L"\"Jumbo\" 747-400";
    record.manufacturer = L"\"Boeing\"";
    record.atcType = L"747-400";
    record.atcModel = L"B744";
    record.atcAirline = L"Lufthansa";
    record.atcId = L"D-ABVM";
    record.author = L"Pilot \"P\"";
    record.version = L"2.1";
    record.checklistPath = L"C:/Check \"lists\"/b744.pdf";
    record.paxWeight = 190;
    record.emptyWeight = 398000.4f;
    record.maxTakeOffWeight = 174200.9f;
    record.maxLandingWeight = 630000.0f;
    record.maxRampWeight = 877000.0f;
    record.maxGrossWeight = 900000.0f;
    record.fuelFlow = 24000.7f;
    record.extraFuel = 5000.0f;
    record.taxiFuel = 1500.0f;
    record.holdingFuel = 9000.0f;
    record.cruiseAltitude = 35000;
    record.cruiseSpeed = 490;
    record.maxAltitude = 45100;
    record.climbTable = {PerformancePoint{10000, 250, 2500, 30000.5f}, PerformancePoint{30000, 320, 1500, 26000.0f}};
    record.descentTable = {PerformancePoint{10000, 250, 1800, 5000.0f}, PerformancePoint{20000, 300, 2200, 4000.0f},
                           PerformancePoint{35000, 320, 2500, 3000.25f}};
    // The arguments are name, a current weight of 800, a maximum of 1200.9 and the type; the
    // payload text reads back only the maximum, as 1201.
    record.payload.AddStation(AircraftPayloadStation(L"Crew", 800.0f, 1200.9f, 1));
    record.payload.AddStation(AircraftPayloadStation(L"Main \"deck\"", 30000.0f, 90000.0f, 3));
    return record;
}

} // namespace

class TestAircraftConfigStore : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void profileKeys_data();
    void profileKeys();
    void saveRewritesKeys_data();
    void saveRewritesKeys();
    void unchangedSaveLeavesFile_data();
    void unchangedSaveLeavesFile();
    void weightsRounded_data();
    void weightsRounded();
    void missingProfileKeepsRecord();
    void newProfileRecord();
    void findEntry_data();
    void findEntry();
    void displayNames();
    void listNamesTellApart();
    void listRoundTrip();
    void emptyListLeavesNoKey();
    void missingListIsEmpty();
    void profilePath_data();
    void profilePath();
    void failures_data();
    void failures();
    void fullDisk_data();
    void fullDisk();
    void sizeBound_data();
    void sizeBound();
};

// Per-point fuel flows keep their fractions (30000.5, 3000.25), unlike the record's fuel flow,
// which goes from 24000.7 to 24001.
void TestAircraftConfigStore::roundTrip_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("expected");
    const QStringList expected{QStringLiteral("Jumbo 747-400"),
                               QStringLiteral("Boeing"),
                               QStringLiteral("747-400"),
                               QStringLiteral("B744"),
                               QStringLiteral("Lufthansa"),
                               QStringLiteral("D-ABVM"),
                               QStringLiteral("Pilot P"),
                               QStringLiteral("2.1"),
                               QStringLiteral("C:/Check \"lists\"/b744.pdf"),
                               QStringLiteral("1"),
                               QStringLiteral("190"),
                               QStringLiteral("398000/174201/630000/877000/0"),
                               QStringLiteral("24001/5000/1500/9000"),
                               QStringLiteral("35000/490/45100"),
                               QStringLiteral("10000/250/2500/30000.5;30000/320/1500/26000"),
                               QStringLiteral("10000/250/1800/5000;20000/300/2200/4000;35000/320/2500/3000.25"),
                               QStringLiteral("Crew:0:1201:1;Main \"deck\":0:90000:3")};
    // Each row is named by its field, so a failure names the field that differs.
    for (int i = 0; i < kFields.size(); ++i)
        QTest::newRow(qPrintable(kFields.at(i))) << kFields.at(i) << expected.at(i);
}

// Saved and loaded again: the writer spells "Name", "Manufacturer", ...; weights go whole pounds,
// rounded (174200.9 lbs is 174201, 398000.4 lbs 398000), quotes
// leave the texts but not the checklist path, current station weights and the gross weight stay out.
void TestAircraftConfigStore::roundTrip()
{
    QFETCH(QString, field);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("B744.cfg"));
    AircraftConfigStore store;
    QVERIFY(store.SaveAircraftConfig(path, FullRecord()));
    // A save records its path in file even though the store's own record was not touched.
    QCOMPARE(store.file, path);
    // The store's own record is not the one saved.
    QCOMPARE(AircraftField(store.GetAircraft(), QStringLiteral("title")), QStringLiteral("unknown"));

    const QMap<QString, QString> keys = Keys(path);
    // These checks read the writer's key spellings straight from the file: the units, a group key,
    // and array sizes 2 and 3 from the two tables.
    QCOMPARE(keys.value(QStringLiteral("Name")), QStringLiteral("Jumbo 747-400"));
    QCOMPARE(keys.value(QStringLiteral("UnitWeight")), QStringLiteral("lbs"));
    QCOMPARE(keys.value(QStringLiteral("UnitVolume")), QStringLiteral("gal"));
    QCOMPARE(keys.value(QStringLiteral("Weights/maxTakeOffWeight")), QStringLiteral("174201"));
    QCOMPARE(keys.value(QStringLiteral("Speeds/ClimbRates/size")), QStringLiteral("2"));
    QCOMPARE(keys.value(QStringLiteral("Speeds/DescentRates/size")), QStringLiteral("3"));
    // The boolean is written as the word true.
    QCOMPARE(keys.value(QStringLiteral("PaxAsWeight")), QStringLiteral("true"));
    // The climb fuel flow is a float that QSettings writes in its @Variant form; the raw bytes are
    // searched because Keys converts values to text.
    QVERIFY(ReadFile(path).contains("fuelflow=@Variant("));

    AircraftConfigStore reader;
    // A second store loads the file, so nothing of the save's state carries over.
    QVERIFY(reader.LoadAircraftConfig(path));
    QCOMPARE(AircraftField(reader.GetAircraft(), field), expected);
    // Loading again gives the same record: nothing accumulates.
    QVERIFY(reader.LoadAircraftConfig(path));
    QCOMPARE(AircraftField(reader.GetAircraft(), field), expected);
}

// A profile's text and what the loaded record holds in one field.
void TestAircraftConfigStore::profileKeys_data()
{
    // Each row's bytes are the whole profile; keys are read whatever their letter case.
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("expected");

    QTest::newRow("writer's spelling") << QByteArray("Name=Foo\n") << "title" << "Foo";
    QTest::newRow("lower case") << QByteArray("name=Foo\ntype=T\ncode=C\nairline=A\n") << "code" << "C";
    QTest::newRow("upper case group and key") << QByteArray("[WEIGHTS]\nEMPTYWEIGHT=1000\n") << "weights"
                                              << "1000/0/0/0/0";
    // When spellings clash, the writer's own spelling (Name, Weights/EmptyWeight) wins wherever it
    // sits in the file.
    QTest::newRow("twin keys: the writer's spelling wins")
        << QByteArray("name=Bar\nName=Foo\nNAME=Baz\n") << "title" << "Foo";
    QTest::newRow("twin keys in a group") << QByteArray("[weights]\nemptyweight=1\n[Weights]\nEmptyWeight=2\n")
                                          << "weights" << "2/0/0/0/0";
    // The INI escape \" gives a literal quote, which the loader then removes from the
    // manufacturer.
    QTest::newRow("manufacturer loses quotes") << QByteArray("Manufacturer=\\\"Boeing\\\"\n") << "manufacturer"
                                               << "Boeing";
    // Without pax keys a loaded profile counts passengers as weight at 175 each, not the 180 that
    // NewProfileRecord starts with.
    QTest::newRow("no pax keys: as weight") << QByteArray("Name=Foo\n") << "paxAsWeight" << "1";
    QTest::newRow("no pax keys: 175 each") << QByteArray("Name=Foo\n") << "paxWeight" << "175";
    QTest::newRow("pax keys") << QByteArray("PaxAsWeight=false\nPaxWeight=190\n") << "paxAsWeight" << "0";
    // Old ClimbSpeedN/ClimbRateN pairs become entries at height N, placed before the ClimbRates
    // items; the 5000 ft pair, whose rate is 0, yields no entry.
    QTest::newRow("older climb form ahead of the entries")
        << QByteArray("[Speeds]\nClimbSpeed10000=250\nClimbRate10000=2000\nClimbSpeed5000=230\nClimbRate5000=0\n"
                      "ClimbRates\\1\\height=20000\nClimbRates\\1\\speed=280\nClimbRates\\1\\rate=1500\n"
                      "ClimbRates\\size=1\n")
        << "climb" << "10000/250/2000/0;20000/280/1500/0";
    QTest::newRow("older descent keys give nothing")
        << QByteArray("[Speeds]\nDescentSpeed=250\nDescentRate=1500\n") << "descent" << "";
    // The encoded row and the decimal row expect the same climb text, so both spellings must load
    // alike.
    QTest::newRow("fuel flow in the INI layer's float form")
        << QByteArray("[Speeds]\nClimbRates\\1\\fuelflow=@Variant(\\0\\0\\0\\x87\\x41H\\0\\0)\nClimbRates\\size=1\n")
        << "climb" << "0/0/0/12.5";
    QTest::newRow("fuel flow as a decimal")
        << QByteArray("[Speeds]\nClimbRates\\1\\fuelflow=12.5\nClimbRates\\size=1\n") << "climb" << "0/0/0/12.5";
    // The payload text is name:current:max:type; the maximum 300.7 is held as a float and so
    // prints as 300.7000122.
    QTest::newRow("stations") << QByteArray("[Payload]\n1\\Name=Pilot\n1\\maxWeight=300.7\n1\\Type=1\nsize=1\n")
                              << "payload" << "Pilot:0:300.7000122:1";
    // A size counts only entries actually present: 2000000000 yields one station, and a negative
    // or non-numeric size yields none. A size of 3 over items 1 and 3 yields three stations, the
    // middle one empty.
    QTest::newRow("absurd size counts only the entries")
        << QByteArray("[Payload]\n1\\Name=Pilot\n1\\Type=1\nsize=2000000000\n") << "payload" << "Pilot:0:0:1";
    QTest::newRow("negative size") << QByteArray("[Payload]\n1\\Name=Pilot\nsize=-3\n") << "payload" << "";
    QTest::newRow("size past a gap") << QByteArray("[Payload]\n1\\Name=A\n3\\Name=C\nsize=3\n") << "payload"
                                     << "A:0:0:0;:0:0:0;C:0:0:0";
    QTest::newRow("size that is no number") << QByteArray("[Payload]\n1\\Name=A\nsize=many\n") << "payload" << "";
    // A station type outside the known range reads as 0.
    QTest::newRow("station type outside the table") << QByteArray("[Payload]\n1\\Name=A\n1\\Type=99\nsize=1\n")
                                                    << "payload" << "A:0:0:0";
    // A word, inf, nan and 1e300 (which overflows a float) all read as 0.
    QTest::newRow("weights that are no numbers")
        << QByteArray("[Weights]\nEmptyWeight=heavy\nmaxTakeOffWeight=inf\nmaxLandingWeight=nan\n"
                      "maxRampWeight=1e300\n")
        << "weights" << "0/0/0/0/0";
    // CruiseAlt 12.5 is not whole and cruiseSpeed overflows an int, so both give 0; blanks around
    // 41000 are accepted.
    QTest::newRow("whole numbers that are not") << QByteArray("PaxWeight=many\n[Speeds]\nCruiseAlt=12.5\n"
                                                              "cruiseSpeed=99999999999\nmaxAlt= 41000 \n")
                                                << "speeds" << "0/0/41000";
    // An empty file loads successfully with an empty title, not the "unknown" of a fresh store.
    QTest::newRow("empty file") << QByteArray() << "title" << "";
}

void TestAircraftConfigStore::profileKeys()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, field);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("profile.cfg"));
    QVERIFY(WriteBytes(path, text));
    AircraftConfigStore store;
    QVERIFY(store.LoadAircraftConfig(path));
    QCOMPARE(AircraftField(store.GetAircraft(), field), expected);
    // Loading never writes.
    QCOMPARE(ReadFile(path), text);
}

// A profile saved over an older one: which keys the file then holds and which it lost.
void TestAircraftConfigStore::saveRewritesKeys_data()
{
    // before is the old file text and source the profile loaded and saved over it. present lists
    // key=value pairs the file must then hold, and absent lists keys it must no longer hold.
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("absent");

    // Four climb pairs and one descent pair in the old layout.
    const QByteArray older("[Speeds]\nClimbSpeed5000=230\nClimbRate5000=0\nClimbSpeed10000=250\nClimbRate10000=2000\n"
                           "ClimbSpeed20000=0\nClimbRate20000=0\nClimbSpeed30000=0\nClimbRate30000=0\n"
                           "DescentSpeed=280\nDescentRate=1800\n");
    QStringList olderKeys;
    // The eight old climb keys, plus the two descent keys, all expected to be gone after the save.
    for (const char* height : {"5000", "10000", "20000", "30000"})
        olderKeys << QStringLiteral("Speeds/ClimbSpeed%1").arg(QLatin1String(height))
                  << QStringLiteral("Speeds/ClimbRate%1").arg(QLatin1String(height));
    olderKeys << QStringLiteral("Speeds/DescentSpeed") << QStringLiteral("Speeds/DescentRate");
    // Saved with an edit: a save of the profile as it is leaves it alone.
    QTest::newRow("older climb keys move into the entries")
        << older << QByteArray("Name=Edited\n") + older
        << QStringList{"Speeds/ClimbRates/1/height=10000", "Speeds/ClimbRates/1/speed=250",
                       "Speeds/ClimbRates/1/rate=2000", "Speeds/ClimbRates/size=1", "Speeds/DescentRates/size=0"}
        << olderKeys;

    // Five stations, each with maximum 100 and type 2, that a save of two must trim.
    QByteArray five("[Payload]\n");
    for (int i = 1; i <= 5; ++i)
        five += QByteArray::number(i) + "\\Name=S" + QByteArray::number(i) + "\n" + QByteArray::number(i) +
                "\\maxWeight=100\n" + QByteArray::number(i) + "\\Type=2\n";
    five += "size=5\n";
    QTest::newRow("two stations over five")
        << five << QByteArray("[Payload]\n1\\Name=A\n1\\Type=1\n2\\Name=B\n2\\Type=5\nsize=2\n")
        << QStringList{"Payload/size=2", "Payload/1/Name=A", "Payload/2/Name=B", "Payload/2/Type=5"}
        << QStringList{"Payload/3/Name", "Payload/4/Name", "Payload/5/Name", "Payload/3/Type", "Payload/5/maxWeight"};
    // An empty source writes Payload/size=0 and removes the lower-case payload group along with
    // its keys.
    QTest::newRow("payload twins go with the group")
        << QByteArray("[payload]\n1\\name=old\nsize=1\n") << QByteArray()
        << QStringList{"Payload/size=0"} << QStringList{"payload/1/name", "payload/size"};
    QTest::newRow("twin keys removed")
        << QByteArray("name=Old\nNAME=Older\n[weights]\nemptyweight=5\n") << QByteArray("Name=New\n")
        << QStringList{"Name=New", "Weights/EmptyWeight=0"} << QStringList{"name", "NAME", "weights/emptyweight"};
    QTest::newRow("keys nobody writes stay")
        << QByteArray("Custom=1\n[Extra]\nx=2\n") << QByteArray("Name=New\n")
        << QStringList{"Custom=1", "Extra/x=2", "Name=New"} << QStringList();
    // Climb items past the new size stay in the file, and only size=1 hides item 3 from readers;
    // surplus payload items, by contrast, are removed.
    QTest::newRow("a smaller climb list hides the entries after it")
        << QByteArray("[Speeds]\nClimbRates\\1\\height=1\nClimbRates\\2\\height=2\nClimbRates\\3\\height=3\n"
                      "ClimbRates\\size=3\n")
        << QByteArray("[Speeds]\nClimbRates\\1\\height=9\nClimbRates\\size=1\n")
        << QStringList{"Speeds/ClimbRates/size=1", "Speeds/ClimbRates/1/height=9", "Speeds/ClimbRates/3/height=3"}
        << QStringList();
}

void TestAircraftConfigStore::saveRewritesKeys()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, source);
    QFETCH(QStringList, present);
    QFETCH(QStringList, absent);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString sourcePath = dir.filePath(QStringLiteral("source.cfg"));
    const QString path = dir.filePath(QStringLiteral("profile.cfg"));
    QVERIFY(WriteBytes(sourcePath, source));
    QVERIFY(WriteBytes(path, before));
    AircraftConfigStore store;
    QVERIFY(store.LoadAircraftConfig(sourcePath));
    QVERIFY(store.SaveAircraftConfig(path, store.GetAircraft()));

    const QMap<QString, QString> keys = Keys(path);
    for (const QString& pair : present) {
        // Splitting at the first '=' keeps any later '=' as part of the value.
        const QString key = pair.section(QLatin1Char('='), 0, 0);
        QVERIFY2(keys.contains(key), qPrintable(key));
        QCOMPARE(keys.value(key), pair.section(QLatin1Char('='), 1));
    }
    for (const QString& key : absent)
        QVERIFY2(!keys.contains(key), qPrintable(key));
    // Read again, the profile is the record that was saved.
    AircraftConfigStore reader;
    // The rewritten file must load into the same record across every field in kFields.
    QVERIFY(reader.LoadAircraftConfig(path));
    for (const QString& field : kFields)
        QCOMPARE(AircraftField(reader.GetAircraft(), field), AircraftField(store.GetAircraft(), field));
}

void TestAircraftConfigStore::unchangedSaveLeavesFile_data()
{
    // Each profile differs from what the writer would produce: CRLF line ends, comments,
    // lower-case or old keys, 1 for a boolean, a weight with decimals. Any rewrite would therefore
    // show up in the bytes.
    QTest::addColumn<QByteArray>("profile");

    QTest::newRow("hand-made, the pilot in economy")
        << QByteArray("Name=Trainer\r\n[Payload]\r\n1\\Name=Pilot\r\n1\\Type=3\r\n1\\maxWeight=400\r\n"
                      "size=1\r\n");
    QTest::newRow("comments, blanks and lower-case keys")
        << QByteArray("; my own\nname = Trainer\ntype=C172\n\n[weights]\nemptyweight = 1691\n");
    QTest::newRow("older climb keys")
        << QByteArray("[Speeds]\nClimbSpeed10000=250\nClimbRate10000=2000\nDescentSpeed=280\n");
    QTest::newRow("passengers as 1 and a weight with decimals")
        << QByteArray("PaxAsWeight=1\nPaxWeight=190\n[Weights]\nEmptyWeight=1691.4\n");
    QTest::newRow("keys nobody writes") << QByteArray("Name=A\nCustom=1\n[Extra]\nx=2\n");
}

// A profile saved as it was loaded, without an edit, is left byte for byte as it was, whoever
// wrote it; an edit is written.
void TestAircraftConfigStore::unchangedSaveLeavesFile()
{
    QFETCH(QByteArray, profile);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("profile.cfg"));
    QVERIFY(WriteBytes(path, profile));
    AircraftConfigStore store;
    QVERIFY(store.LoadAircraftConfig(path));
    // The save reports success while the file's bytes stay unchanged.
    QVERIFY(store.SaveAircraftConfig(path, store.GetAircraft()));
    QCOMPARE(ReadFile(path), profile);

    // A profile the program wrote itself, too.
    const QString written = dir.filePath(QStringLiteral("written.cfg"));
    // A file the writer produced itself, reloaded by a fresh store and saved unchanged, must also
    // keep its exact bytes.
    QVERIFY(store.SaveAircraftConfig(written, store.GetAircraft()));
    const QByteArray first = ReadFile(written);
    AircraftConfigStore again;
    QVERIFY(again.LoadAircraftConfig(written));
    QVERIFY(again.SaveAircraftConfig(written, again.GetAircraft()));
    QCOMPARE(ReadFile(written), first);

    // Changing the empty weight to 1700 must be written out, and the payload read from the
    // hand-made file must survive that rewrite.
    Aircraft edited = store.GetAircraft();
    edited.emptyWeight = 1700.0f;
    QVERIFY(store.SaveAircraftConfig(path, edited));
    QVERIFY(ReadFile(path) != profile);
    AircraftConfigStore reader;
    QVERIFY(reader.LoadAircraftConfig(path));
    QCOMPARE(reader.GetAircraft().emptyWeight, 1700.0f);
    QCOMPARE(AircraftField(reader.GetAircraft(), QStringLiteral("payload")),
             AircraftField(store.GetAircraft(), QStringLiteral("payload")));
}

void TestAircraftConfigStore::weightsRounded_data()
{
    // Rows divide kilograms by 0.45359237: 800.4 kg is 1764.59 lbs and rounds up to 1765, and 0.3
    // kg is 0.66 lbs and rounds to 1 rather than being cut to 0.
    QTest::addColumn<double>("kilograms");
    QTest::addColumn<QString>("stored");

    // Typed in kilograms, kept in whole pounds: the nearest one.
    QTest::newRow("800.5 kg is 1764.8 lbs") << 800.5 << "1765";
    QTest::newRow("800.4 kg is 1764.6 lbs") << 800.4 << "1765";
    QTest::newRow("800.3 kg is 1764.3 lbs") << 800.3 << "1764";
    QTest::newRow("0.2 kg is 0.44 lbs") << 0.2 << "0";
    QTest::newRow("0.3 kg is 0.66 lbs") << 0.3 << "1";
}

// Weights, station maxima and fuel figures are stored in whole pounds, rounded to the nearest.
void TestAircraftConfigStore::weightsRounded()
{
    QFETCH(double, kilograms);
    QFETCH(QString, stored);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("profile.cfg"));
    // The pounds are computed as a float, like the record's fields.
    const auto pounds = float(kilograms / 0.45359237);
    Aircraft record = AircraftConfigStore::NewProfileRecord();
    // One figure goes into a weight, a fuel figure and a station maximum, so each row checks all
    // three kinds of value.
    record.emptyWeight = pounds;
    record.taxiFuel = pounds;
    record.payload.AddStation(AircraftPayloadStation(L"Pilot", 0.0f, pounds, 1));
    QVERIFY(AircraftConfigStore().SaveAircraftConfig(path, record));
    const QMap<QString, QString> keys = Keys(path);
    QCOMPARE(keys.value(QStringLiteral("Weights/EmptyWeight")), stored);
    QCOMPARE(keys.value(QStringLiteral("Fuel/TaxiFuel")), stored);
    QCOMPARE(keys.value(QStringLiteral("Payload/1/maxWeight")), stored);
}

void TestAircraftConfigStore::missingProfileKeepsRecord()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("a.cfg"));
    QVERIFY(WriteBytes(path, "Name=Kept\n"));
    AircraftConfigStore store;
    QVERIFY(store.LoadAircraftConfig(path));
    const QString missing = dir.filePath(QStringLiteral("missing.cfg"));
    // A missing file fails yet still sets file to its path, and the record loaded from a.cfg
    // stays.
    QVERIFY(!store.LoadAircraftConfig(missing));
    QCOMPARE(store.file, missing);
    QCOMPARE(AircraftField(store.GetAircraft(), QStringLiteral("title")), QStringLiteral("Kept"));
    // A missing profile is the caller's to report.
    QVERIFY(store.GetLastError().isEmpty());
}

// The plain record carries no passengers as weight; a new profile starts with them.
void TestAircraftConfigStore::newProfileRecord()
{
    QCOMPARE(int(Aircraft().paxAsWeight), 0);
    const Aircraft record = AircraftConfigStore::NewProfileRecord();
    QCOMPARE(int(record.paxAsWeight), 1);
    // 180 per passenger, against 175 for a loaded profile that lacks the key.
    QCOMPARE(record.paxWeight, 180);
}

void TestAircraftConfigStore::findEntry_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("filename");

    // Titles match only whole and with the same letter case; "Shared", listed in both entries,
    // finds C172.cfg, the first one saved.
    QTest::newRow("assigned") << "Cessna 172" << "C172.cfg";
    QTest::newRow("letter case differs") << "cessna 172" << "";
    QTest::newRow("assigned twice: the first entry") << "Shared" << "C172.cfg";
    QTest::newRow("second entry") << "Warrior" << "PA28.cfg";
    QTest::newRow("empty title") << "" << "";
}

void TestAircraftConfigStore::findEntry()
{
    QFETCH(QString, title);
    QFETCH(QString, filename);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // ListPath gives the list file's path inside the given folder.
    const QString path = AircraftConfigStore::ListPath(dir.path());
    AircraftConfigStore writer;
    QVERIFY(writer.SaveAircraftList({Entry(QStringLiteral("C172.cfg"), QStringLiteral("Cessna"), QStringLiteral("172"),
                                           {QStringLiteral("Cessna 172"), QStringLiteral("Shared")}),
                                     Entry(QStringLiteral("PA28.cfg"), QStringLiteral("Piper"), QStringLiteral("28"),
                                           {QStringLiteral("Shared"), QStringLiteral("Warrior")})},
                                    path));
    AircraftConfigStore store;
    QVERIFY(store.LoadAircraftList(path));
    AircraftConfigEntry entry;
    // The marker shows that a miss leaves the entry exactly as it was.
    entry.filename = QStringLiteral("untouched");
    QCOMPARE(store.FindEntryByTitle(title, entry), !filename.isEmpty());
    // ContainsTitle must agree with FindEntryByTitle on every title.
    QCOMPARE(store.ContainsTitle(title), !filename.isEmpty());
    QCOMPARE(entry.filename, filename.isEmpty() ? QStringLiteral("untouched") : filename);
}

void TestAircraftConfigStore::displayNames()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = AircraftConfigStore::ListPath(dir.path());
    AircraftConfigStore store;
    // Names are manufacturer and type joined by a blank with quotes removed; they come back with
    // Airbus first, although Boeing was saved first.
    QVERIFY(store.SaveAircraftList({Entry(QStringLiteral("B738.cfg"), QStringLiteral("\"Boeing\""),
                                          QStringLiteral("737-800 \"NG\""), {}),
                                    Entry(QStringLiteral("A320.cfg"), QStringLiteral("Airbus"), QStringLiteral("A320"),
                                          {})},
                                   path));
    AircraftConfigStore reader;
    QVERIFY(reader.LoadAircraftList(path));
    QCOMPARE(reader.GetAircraftNames(), (QStringList{QStringLiteral("Airbus A320"), QStringLiteral("Boeing 737-800 NG")}));
    AircraftConfigEntry entry;
    QVERIFY(reader.FindEntryByName(QStringLiteral("Boeing 737-800 NG"), entry));
    QCOMPARE(entry.manufacturer, QStringLiteral("Boeing"));
    QCOMPARE(entry.type, QStringLiteral("737-800 NG"));
    QCOMPARE(entry.filename, QStringLiteral("B738.cfg"));
    // Lookup by name accepts only the cleaned form, not the quoted spelling.
    QVERIFY(!reader.FindEntryByName(QStringLiteral("\"Boeing\" 737-800 \"NG\""), entry));
}

// Every aircraft is listed by a name of its own: one without manufacturer and type by its file,
// and profiles that share a name each with its file beside it.
void TestAircraftConfigStore::listNamesTellApart()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = AircraftConfigStore::ListPath(dir.path());
    AircraftConfigStore store;
    // The three Cessna entries share a name once case and blanks are ignored ("cessna", " 172"),
    // so each gets its file in parentheses. mystery.cfg has neither field and is named by its
    // file's base name.
    QVERIFY(store.SaveAircraftList(
        {Entry(QStringLiteral("c172_floats.cfg"), QStringLiteral("Cessna"), QStringLiteral("172"), {"A"}),
         Entry(QStringLiteral("c172.cfg"), QStringLiteral("Cessna"), QStringLiteral("172"), {"B"}),
         Entry(QStringLiteral("pa28.cfg"), QStringLiteral("Piper"), QStringLiteral("PA-28"), {"C"}),
         Entry(QStringLiteral("mystery.cfg"), QString(), QString(), {"D"}),
         Entry(QStringLiteral("c172_old.cfg"), QStringLiteral("cessna"), QStringLiteral(" 172"), {"E"})},
        path));
    AircraftConfigStore reader;
    QVERIFY(reader.LoadAircraftList(path));
    const QStringList names = reader.GetAircraftNames();
    // In the list's order, which is its groups'.
    QCOMPARE(names, (QStringList{"Cessna 172 (c172.cfg)", "Cessna 172 (c172_floats.cfg)", "cessna 172 (c172_old.cfg)",
                                 "mystery", "Piper PA-28"}));
    const QVector<AircraftConfigEntry> entries = reader.GetEntries();
    // Each name finds the entry at the same index of GetEntries, and ListName gives that name back
    // from the entry.
    for (int i = 0; i < names.size(); ++i) {
        AircraftConfigEntry entry;
        QVERIFY2(reader.FindEntryByName(names.at(i), entry), qPrintable(names.at(i)));
        QCOMPARE(entry.filename, entries.at(i).filename);
        QCOMPARE(reader.ListName(entries.at(i)), names.at(i));
    }
}

// Files that share a base name keep an entry each; every entry reads back as written.
void TestAircraftConfigStore::listRoundTrip()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = AircraftConfigStore::ListPath(dir.path());
    // A320 and a320 differ only in case, and .cfg has an empty base name; every entry must still
    // get a group of its own, even with groups compared in lower case.
    const QVector<AircraftConfigEntry> list{
        Entry(QStringLiteral("A320.cfg"), QStringLiteral("Airbus"), QStringLiteral("A320"),
              {QStringLiteral("Airbus A320"), QStringLiteral("Airbus A320, sharklets")}),
        Entry(QStringLiteral("A320.old.cfg"), QStringLiteral("Airbus"), QStringLiteral("A320 old"),
              {QStringLiteral("Airbus A320 classic")}),
        Entry(QStringLiteral("A320_2.cfg"), QStringLiteral("Airbus"), QStringLiteral("A320 two"), {}),
        Entry(QStringLiteral("a320.cfg"), QStringLiteral("Airbus"), QStringLiteral("A320 lower"), {}),
        Entry(QStringLiteral(".cfg"), QStringLiteral("Nobody"), QStringLiteral("unnamed"), {QStringLiteral("X")}),
    };
    AircraftConfigStore store;
    QVERIFY(store.SaveAircraftList(list, path));
    QCOMPARE(store.GetEntries().size(), list.size());

    QVector<AircraftConfigEntry> read;
    AircraftConfigStore reader;
    // ReadAircraftList fills the given vector as well as the store's own entries.
    QVERIFY(reader.ReadAircraftList(read, path));
    QCOMPARE(reader.GetEntries().size(), read.size());
    QStringList written;
    QStringList readBack;
    QSet<QString> groups;
    for (const AircraftConfigEntry& entry : list)
        written << entry.filename + QLatin1Char('|') + entry.type + QLatin1Char('|') + entry.variations.join('|');
    for (const AircraftConfigEntry& entry : read) {
        readBack << entry.filename + QLatin1Char('|') + entry.type + QLatin1Char('|') + entry.variations.join('|');
        groups.insert(entry.group.toLower());
    }
    // Both lists are sorted because the read order follows the groups, not the order of the save.
    written.sort();
    readBack.sort();
    QCOMPARE(readBack, written);
    QCOMPARE(groups.size(), list.size());
    AircraftConfigEntry entry;
    QVERIFY(reader.FindEntryByTitle(QStringLiteral("Airbus A320 classic"), entry));
    QCOMPARE(entry.filename, QStringLiteral("A320.old.cfg"));
    // A variation containing a comma comes back whole and still finds its file.
    QVERIFY(reader.FindEntryByTitle(QStringLiteral("Airbus A320, sharklets"), entry));
    QCOMPARE(entry.filename, QStringLiteral("A320.cfg"));
}

void TestAircraftConfigStore::emptyListLeavesNoKey()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = AircraftConfigStore::ListPath(dir.path());
    AircraftConfigStore store;
    QVERIFY(store.SaveAircraftList({Entry(QStringLiteral("A.cfg"), QStringLiteral("M"), QStringLiteral("T"),
                                          {QStringLiteral("A")})},
                                   path));
    QVERIFY(!Keys(path).isEmpty());
    // Saving an empty list leaves no key at all in the file, and reading that file clears a vector
    // that held one entry.
    QVERIFY(store.SaveAircraftList({}, path));
    QVERIFY(Keys(path).isEmpty());
    QVERIFY(store.GetEntries().isEmpty());
    QVector<AircraftConfigEntry> read{AircraftConfigEntry()};
    QVERIFY(store.ReadAircraftList(read, path));
    QVERIFY(read.isEmpty());
}

void TestAircraftConfigStore::missingListIsEmpty()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    AircraftConfigStore store;
    // A missing list counts as an empty list loaded without error, unlike a missing profile, which
    // fails.
    QVERIFY(store.LoadAircraftList(AircraftConfigStore::ListPath(dir.path())));
    QVERIFY(store.GetEntries().isEmpty());
    QVERIFY(store.GetLastError().isEmpty());
}

void TestAircraftConfigStore::profilePath_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("filename");
    QTest::addColumn<QString>("path");

    // ProfilePath keeps only the last part of filename, split at either separator, and joins it to
    // folder with one slash. It gives an empty path when that last part is empty or "..".
    QTest::newRow("plain") << "/w/aircraftfiles/" << "B738.cfg" << "/w/aircraftfiles/B738.cfg";
    QTest::newRow("folder without slash") << "/w/aircraftfiles" << "B738.cfg" << "/w/aircraftfiles/B738.cfg";
    QTest::newRow("up and out") << "/w/aircraftfiles/" << "../../x.cfg" << "/w/aircraftfiles/x.cfg";
    QTest::newRow("up and out, Windows separators") << "/w/aircraftfiles/" << "..\\..\\x.cfg"
                                                    << "/w/aircraftfiles/x.cfg";
    QTest::newRow("absolute") << "/w/aircraftfiles/" << "/etc/passwd" << "/w/aircraftfiles/passwd";
    QTest::newRow("subfolder") << "/w/aircraftfiles/" << "sub/A.cfg" << "/w/aircraftfiles/A.cfg";
    QTest::newRow("parent alone") << "/w/aircraftfiles/" << ".." << "";
    QTest::newRow("folder alone") << "/w/aircraftfiles/" << "sub/" << "";
    QTest::newRow("empty") << "/w/aircraftfiles/" << "" << "";
    // The list file's own name is not refused.
    QTest::newRow("the list") << "/w/aircraftfiles/" << "aircrafts.cfg" << "/w/aircraftfiles/aircrafts.cfg";
}

void TestAircraftConfigStore::profilePath()
{
    QFETCH(QString, folder);
    QFETCH(QString, filename);
    QFETCH(QString, path);
    QCOMPARE(AircraftConfigStore::ProfilePath(folder, filename), path);
}

void TestAircraftConfigStore::failures_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QByteArray>("content");

    // No content: a folder stands where the file should be.
    const QByteArray badlyFormed("[Speeds\nName=Half\n[Payload]\nsize=1\n");
    // Each of the four operations gets three contents: a folder standing in for the file, an
    // unclosed group header, and a file from the test data that holds a typed value, with a list
    // group appended.
    for (const char* operation : {"load profile", "save profile", "read list", "save list"}) {
        QTest::newRow(qPrintable(QStringLiteral("%1: a folder").arg(QLatin1String(operation))))
            << operation << QByteArray();
        QTest::newRow(qPrintable(QStringLiteral("%1: badly formed").arg(QLatin1String(operation))))
            << operation << badlyFormed;
        // Files shared between users never reach the decoding of typed values.
        QTest::newRow(qPrintable(QStringLiteral("%1: typed value").arg(QLatin1String(operation))))
            << operation << testsupport::ReadData(QStringLiteral("services/typedvalue.ini")) + "[x]\nfilename=a.cfg\n";
    }
}

// Each fails with a text naming the file, loses nothing and rewrites nothing.
void TestAircraftConfigStore::failures()
{
    QFETCH(QString, operation);
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Every operation uses the same path, aircrafts.cfg.
    const QString path = dir.filePath(QStringLiteral("aircrafts.cfg"));
    if (content.isEmpty())
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("aircrafts.cfg")));
    else
        QVERIFY(WriteBytes(path, content));
    const QString kept = dir.filePath(QStringLiteral("kept.cfg"));
    // kept.cfg is loaded both as a profile and as a list, so a failure that lost either one would
    // show.
    QVERIFY(WriteBytes(kept, "Name=Kept\n[x]\nfilename=kept.cfg\n"));

    AircraftConfigStore store;
    QVERIFY(store.LoadAircraftConfig(kept));
    QVERIFY(store.LoadAircraftList(kept));
    bool result = true;
    if (operation == QLatin1String("load profile")) {
        result = store.LoadAircraftConfig(path);
    } else if (operation == QLatin1String("save profile")) {
        result = store.SaveAircraftConfig(path, FullRecord());
    } else if (operation == QLatin1String("read list")) {
        // The vector starts with one entry, so the failed read is seen to empty it.
        QVector<AircraftConfigEntry> list{AircraftConfigEntry()};
        result = store.ReadAircraftList(list, path);
        QVERIFY(list.isEmpty());
        QVERIFY(store.GetEntries().isEmpty());
    } else {
        // A failed list save still leaves the store holding one entry.
        result = store.SaveAircraftList({Entry(QStringLiteral("B.cfg"), QString(), QString(), {})}, path);
        QCOMPARE(store.GetEntries().size(), 1);
    }
    QVERIFY(!result);
    QVERIFY2(store.GetLastError().contains(path), qPrintable(store.GetLastError()));
    QCOMPARE(AircraftField(store.GetAircraft(), QStringLiteral("title")), QStringLiteral("Kept"));
    // The folder is still a folder, and a file keeps its exact bytes.
    if (content.isEmpty())
        QVERIFY(QFileInfo(path).isDir());
    else
        QCOMPARE(ReadFile(path), content);
}

void TestAircraftConfigStore::sizeBound_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("read");
    // 1048576 bytes is still read; one byte more is refused.
    QTest::newRow("1 MB") << 1024 * 1024 << true;
    QTest::newRow("1 MB and a byte") << 1024 * 1024 + 1 << false;
}

// A profile holds a few kB: up to 1 MB a file is read as one (here its rest a comment), a larger one
// is refused unread, by the open and by a save over it alike, and stays as it is.
void TestAircraftConfigStore::sizeBound()
{
    QFETCH(int, size);
    QFETCH(bool, read);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("padded.cfg"));
    QByteArray content = "Name=Padded\n[Speeds]\ncruiseSpeed=130\n;";
    // The header is 38 bytes up to the ';', so the padding is size minus 39 x's plus the final
    // newline: 1048537 x's for the 1 MB row.
    content += QByteArray(size - content.size() - 1, 'x') + '\n';
    QCOMPARE(content.size(), size);
    QVERIFY(WriteBytes(path, content));

    AircraftConfigStore store;
    QCOMPARE(store.LoadAircraftConfig(path), read);
    if (read)
        QCOMPARE(store.GetAircraft().cruiseSpeed, 130);
    // A save over a file that was refused is refused too, and a save over a readable one succeeds.
    QCOMPARE(store.SaveAircraftConfig(path, FullRecord()), read);
    if (read) {
        QVERIFY(store.LoadAircraftConfig(path));
        QCOMPARE(store.GetAircraft().cruiseSpeed, FullRecord().cruiseSpeed);
        return;
    }
    // The message gives the path and the file's actual size in bytes.
    QCOMPARE(
        store.GetLastError(),
        QStringLiteral("The aircraft profile %1 cannot be read or is badly formed; it is left as it is. Reason: it "
                       "holds %2 bytes, far more than an aircraft profile does (at most 1048576), so it was not "
                       "read")
            .arg(path)
            .arg(size));
    QCOMPARE(ReadFile(path), content);
}

void TestAircraftConfigStore::fullDisk_data()
{
    QTest::addColumn<bool>("list");
    QTest::newRow("profile") << false;
    QTest::newRow("list") << true;
}

// A disk that takes no more: the save says so and the file before it stays as it was.
void TestAircraftConfigStore::fullDisk()
{
    QFETCH(bool, list);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(list ? QStringLiteral("aircrafts.cfg") : QStringLiteral("B744.cfg"));
    AircraftConfigStore store;
    const QVector<AircraftConfigEntry> before{
        Entry(QStringLiteral("C172.cfg"), QStringLiteral("Cessna"), QStringLiteral("172"), {QStringLiteral("C")})};
    QVERIFY(list ? store.SaveAircraftList(before, path) : store.SaveAircraftConfig(path, Aircraft()));
    const QByteArray old = ReadFile(path);
    // The old file is larger than the 16-byte limit applied next, so the new save cannot fit.
    QVERIFY(old.size() > 16);

    {
        // FileSizeLimit is a test helper; its object lives only inside these braces.
        testsupport::FileSizeLimit limit;
        limit.Apply(16);
        QVector<AircraftConfigEntry> longer = before;
        longer.append(Entry(QStringLiteral("B744.cfg"), QStringLiteral("Boeing"), QStringLiteral("747"),
                            {QStringLiteral("Boeing 747-400")}));
        const bool saved = list ? store.SaveAircraftList(longer, path) : store.SaveAircraftConfig(path, FullRecord());
        QVERIFY(!saved);
    }
    QVERIFY2(store.GetLastError().contains(path), qPrintable(store.GetLastError()));
    QCOMPARE(ReadFile(path), old);
    // A failed list save keeps the store's one earlier entry, while the profile store never loaded
    // a list.
    QCOMPARE(store.GetEntries().size(), list ? 1 : 0);
    // No half-written copy is left beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QFileInfo(path).fileName()});
}

// The tests need no GUI, so they run on a QCoreApplication.
QTEST_GUILESS_MAIN(TestAircraftConfigStore)
#include "tst_aircraftconfigstore.moc"

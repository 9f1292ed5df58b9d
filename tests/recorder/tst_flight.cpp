/*
 * Tests Flight's Save, Load and LoadHeader in temporary folders. Flights built in code are saved
 * and read back, and hand-written or damaged files are loaded to see which are refused and with
 * what reason. Saving is checked to replace a file whole and to leave nothing behind when writing
 * fails. Sample and Recorded build the fixture flight, and WithSamples grows it to any number of
 * samples. Kept with SamePosition compares a sample read back with what the file keeps of the
 * original. Each test makes its own QTemporaryDir, so files from one test never reach another.
 */
#include <QtTest>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "aviation/aircraft.h"
#include "recorder/flight.h"
#include "support/filesizelimit.h"
#include "support/testdata.h"
#include "support/textfile.h"

// Lets a Flight travel through a QTest data column in roundTrip_data and roundTrip.
Q_DECLARE_METATYPE(Flight)

namespace {

// Builds a sample through FlightPosition's constructor from aircraft data. Speeds, heading and
// track are fixed, so sampleFromAircraft can check they are copied and roundTrip can check the
// file drops them.
FlightPosition Sample(double lat, double lon, int height, QTime time, int state)
{
    aviation::structs::AircraftData data;
    data.position = aviation::Position(lat, lon);
    data.heightAboveGround = height;
    data.trueAirspeed = 110;
    data.groundSpeed = 120;
    // Fractional heading and track show in sampleFromAircraft that neither is rounded on the way
    // in.
    data.heading = 271.5;
    data.groundTrack = 268.25;
    return FlightPosition(data, time, state);
}

// The fixture flight has three samples, from a start at height 0 in state 4 to a landing at height
// 12 in state 9, with times counted from the start.
Flight Recorded()
{
    Flight flight;
    flight.id = 7;
    flight.aircraftName = QStringLiteral("Cessna 172 Skyhawk");
    flight.aircraftReg = QStringLiteral("D-EABC");
    flight.dep = QStringLiteral("EDDF");
    flight.dest = QStringLiteral("EDDK");
    flight.takeOffTime = QDateTime(QDate(2025, 12, 14), QTime(11, 40, 5));
    flight.landingTime = QDateTime(QDate(2025, 12, 14), QTime(12, 31, 59));
    flight.landingRate = -180;
    flight.positions = {Sample(50.036521, 8.561268, 0, QTime(0, 0), 4),
                        Sample(50.2, 8.25, 4500, QTime(0, 10, 0), 6),
                        Sample(50.865898, 7.14274, 12, QTime(0, 51, 54), 9)};
    return flight;
}

// A flight with n samples, about 60 bytes each in the file.
Flight WithSamples(int n)
{
    Flight flight = Recorded();
    // Clears the three fixture samples. Sample k, counted from 1 in the file, then has height
    // (k-1)*10, so 40 samples end at 390, which roundTrip_data looks for.
    flight.positions.clear();
    for (int i = 0; i < n; ++i)
        flight.positions.append(Sample(50.0 + i * 0.001, 8.0 - i * 0.001, i * 10, QTime(0, 0).addSecs(i * 10), 6));
    return flight;
}

// What a file keeps of a sample: the speeds, heading and track come back as 0.
FlightPosition Kept(const FlightPosition& sample)
{
    // A default FlightPosition supplies the zeros for the fields the file does not keep.
    FlightPosition kept;
    kept.lat = sample.lat;
    kept.lon = sample.lon;
    kept.height = sample.height;
    kept.time = sample.time;
    kept.state = sample.state;
    return kept;
}

bool SamePosition(const FlightPosition& a, const FlightPosition& b)
{
    // Every field is compared, including those Kept leaves at 0, so a reader that filled them in
    // would fail roundTrip.
    return a.lat == b.lat && a.lon == b.lon && a.height == b.height && a.trueAirspeed == b.trueAirspeed &&
           a.groundSpeed == b.groundSpeed && a.heading == b.heading && a.groundTrack == b.groundTrack &&
           a.time == b.time && a.time.isNull() == b.time.isNull() && a.state == b.state;
}

QStringList FilesIn(const QString& folder)
{
    // Lists hidden entries and folders too, so a leftover temporary file or folder from Save shows
    // up in the comparison.
    return QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

} // namespace

// QTest calls each private slot in turn; a slot ending in _data supplies the rows for the slot of
// the same name.
class TestFlight : public QObject
{
    Q_OBJECT

private slots:
    void newRecord();
    void sampleFromAircraft();
    void roundTrip_data();
    void roundTrip();
    void fileLayout();
    void loadHeaderDropsSamples();
    void damagedFiles_data();
    void damagedFiles();
    void saveReplacesWholeFile();
    void fullDiskLeavesNoFile();
};

void TestFlight::newRecord()
{
    const Flight flight;
    QCOMPARE(flight.id, 0);
    QVERIFY(flight.aircraftName.isEmpty() && flight.aircraftReg.isEmpty() && flight.dep.isEmpty() &&
            flight.dest.isEmpty() && flight.fileName.isEmpty());
    QVERIFY(flight.takeOffTime.isNull() && flight.landingTime.isNull());
    QCOMPARE(flight.landingRate, 0);
    QVERIFY(flight.positions.isEmpty());
}

void TestFlight::sampleFromAircraft()
{
    const FlightPosition sample = Sample(50.5, 7.5, 3200, QTime(0, 1, 30), 6);
    QCOMPARE(sample.lat, 50.5);
    QCOMPARE(sample.lon, 7.5);
    QCOMPARE(sample.height, 3200);
    QCOMPARE(sample.trueAirspeed, 110);
    QCOMPARE(sample.groundSpeed, 120);
    QCOMPARE(sample.heading, 271.5);
    QCOMPARE(sample.groundTrack, 268.25);
    QCOMPARE(sample.time, QTime(0, 1, 30));
    QCOMPARE(sample.state, 6);
}

void TestFlight::roundTrip_data()
{
    QTest::addColumn<Flight>("flight");
    QTest::addColumn<QByteArray>("line");

    // Each row pairs a flight with text that must appear in the saved file, proving the case was
    // written as meant before it is read back.
    QTest::newRow("whole flight") << Recorded() << QByteArray("TakeOffTime=14.12.2025 11:40:05");
    Flight inTheAir = Recorded();
    inTheAir.takeOffTime = QDateTime();
    inTheAir.dep.clear();
    // A null take-off time is written as an empty value; the newline in the expected text proves
    // nothing follows the equals sign.
    QTest::newRow("began in the air") << inTheAir << QByteArray("TakeOffTime=\n");
    Flight noSamples = Recorded();
    noSamples.positions.clear();
    QTest::newRow("no samples") << noSamples << QByteArray("size=0");
    Flight nullTime = Recorded();
    nullTime.positions[1].time = QTime();
    // The second sample's null time is written empty under key 2\time, which shows samples are
    // numbered from 1.
    QTest::newRow("sample without time") << nullTime << QByteArray("2\\time=\n");
    QTest::newRow("order of many samples") << WithSamples(40) << QByteArray("40\\height=390");
    // Saved when the program ended in the air: where it stood, for a later start to go on.
    Flight cut = Recorded();
    cut.landingTime = QDateTime();
    cut.dest.clear();
    // Only a flight with resume set gets a [Resume] section; roundTrip then compares each of its
    // fields.
    cut.resume = FlightResume{QStringLiteral("Cessna 172 Skyhawk"), 50.2, 8.25, 1765713000, Recorded().takeOffTime,
                              1600, false};
    QTest::newRow("cut at the program's end") << cut << QByteArray("[Resume]");
    Flight text = Recorded();
    // Commas, quotes, an equals sign, a semicolon, a hash and non-ASCII letters must all come back
    // unchanged.
    text.aircraftName = QStringLiteral("Airbus A320, \"Neo\" = ÄÖÜ; #1");
    text.aircraftReg = QStringLiteral("[D-AI/ZZ]");
    QTest::newRow("text that needs quoting") << text << QByteArray("[Flight]");
}

void TestFlight::roundTrip()
{
    QFETCH(Flight, flight);
    QFETCH(QByteArray, line);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("flight.flt"));
    QVERIFY(flight.Save(path));
    QVERIFY2(testsupport::ReadFile(path).contains(line), testsupport::ReadFile(path).constData());

    Flight read;
    // id and a stale sample are set before Load to show that Load keeps id and replaces the
    // samples rather than appending to them.
    read.id = 42;
    read.positions.append(Sample(1, 2, 3, QTime(1, 2, 3), 4));
    QVERIFY(read.Load(path));
    QCOMPARE(read.id, 42);
    // Load records the path it read as fileName.
    QCOMPARE(read.fileName, path);
    QCOMPARE(read.aircraftName, flight.aircraftName);
    QCOMPARE(read.aircraftReg, flight.aircraftReg);
    QCOMPARE(read.dep, flight.dep);
    QCOMPARE(read.dest, flight.dest);
    QCOMPARE(read.takeOffTime, flight.takeOffTime);
    QCOMPARE(read.takeOffTime.isNull(), flight.takeOffTime.isNull());
    QCOMPARE(read.landingTime, flight.landingTime);
    QCOMPARE(read.landingRate, flight.landingRate);
    QCOMPARE(read.resume.has_value(), flight.resume.has_value());
    if (flight.resume) {
        QCOMPARE(read.resume->aircraftTitle, flight.resume->aircraftTitle);
        QCOMPARE(read.resume->lat, flight.resume->lat);
        QCOMPARE(read.resume->lon, flight.resume->lon);
        QCOMPARE(read.resume->simulatorTime, flight.resume->simulatorTime);
        QCOMPARE(read.resume->flightTimeFrom, flight.resume->flightTimeFrom);
        QCOMPARE(read.resume->fieldElevation, flight.resume->fieldElevation);
        QCOMPARE(read.resume->airportListTrusted, flight.resume->airportListTrusted);
    }
    QCOMPARE(read.positions.size(), flight.positions.size());
    // Compared with Kept, not the original, since the file holds no speeds, heading or track.
    for (int i = 0; i < flight.positions.size(); ++i)
        QVERIFY2(SamePosition(read.positions.at(i), Kept(flight.positions.at(i))), qPrintable(QString::number(i)));
}

void TestFlight::fileLayout()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("layout.flt"));
    Flight flight = Recorded();
    // A fileName pointing elsewhere must not reach the file; Save writes only to the path it is
    // given.
    flight.fileName = QStringLiteral("/elsewhere/old.flt");
    QVERIFY(flight.Save(path));
    const QByteArray text = testsupport::ReadFile(path);
    // %23 is the written form of the hash in the comment's key, and size=3 matches the three
    // samples.
    for (const char* line : {"[General]", "%23Comment=Landingrate in ft/min", "[Flight]", "AircraftName=Cessna 172 Skyhawk",
                             "AircraftReg=D-EABC", "Dep=EDDF", "Dest=EDDK", "LandingTime=14.12.2025 12:31:59",
                             "LandingRate=-180", "[Positions]", "1\\lat=50.036521", "1\\lon=8.561268", "1\\height=0",
                             "1\\time=00:00:00", "1\\state=4", "3\\time=00:51:54", "size=3"})
        QVERIFY2(text.contains(line), line);
    // Neither the list number nor the path read from is written.
    QVERIFY(!text.contains("elsewhere"));
    QVERIFY(!text.contains("id="));
}

void TestFlight::loadHeaderDropsSamples()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("many.flt"));
    // 500 samples at about 60 bytes each make a file of roughly 30 kilobytes, none of which
    // LoadHeader may turn into positions.
    QVERIFY(WithSamples(500).Save(path));

    Flight header;
    header.id = 3;
    header.positions.append(Sample(1, 2, 3, QTime(1, 2, 3), 4));
    // LoadHeader fills the header fields and fileName, keeps id and clears any samples the record
    // already held.
    QVERIFY(header.LoadHeader(path));
    QCOMPARE(header.id, 3);
    QCOMPARE(header.fileName, path);
    QCOMPARE(header.aircraftName, QStringLiteral("Cessna 172 Skyhawk"));
    QCOMPARE(header.dest, QStringLiteral("EDDK"));
    QCOMPARE(header.takeOffTime, Recorded().takeOffTime);
    QCOMPARE(header.landingRate, -180);
    QVERIFY(header.positions.isEmpty());
}

void TestFlight::damagedFiles_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("kind");
    // Why the whole file is refused; empty when it loads.
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("dest");
    QTest::addColumn<int>("samples");
    QTest::addColumn<int>("lastHeight");
    // The header reads (the flights list shows it); otherwise the file holds no flight at all.
    QTest::addColumn<bool>("listed");
    // What the header read says of the rest: "whole", "cut" or "damaged".
    QTest::addColumn<QString>("state");

    // A valid header shared by most rows; its Dest value EDDK is what the listed rows expect back.
    const QByteArray header = "[Flight]\nAircraftName=Twin\nDest=EDDK\nLandingRate=-90\n";
    // Two whole samples with no count line; rows append a size line to make the file whole, absurd
    // or negative.
    const QByteArray two = "[Positions]\n1\\lat=50\n1\\lon=8\n1\\height=100\n1\\time=00:00:10\n1\\state=6\n"
                           "2\\lat=51\n2\\lon=7\n2\\height=200\n2\\time=00:00:20\n2\\state=7\n";
    const QString cut = "the file is cut short: its list of positions has no end";

    // The count comes last in a written file: a file without it was cut.
    QTest::newRow("cut mid-line") << header + "[Positions]\n1\\lat=50\n1\\height=100\n2\\lat=51\n2\\hei"
                                  << "file" << cut << "EDDK" << 0 << 0 << true << "cut";
    // Both samples are whole, but with no size line the file still counts as cut.
    QTest::newRow("cut before the count") << header + two << "file" << cut << "EDDK" << 0 << 0 << true << "cut";
    QTest::newRow("cut in the header") << QByteArray("[Flight]\nAircraftName=Tw") << "file" << cut << "" << 0 << 0
                                       << true << "cut";
    // Control and high bytes make this binary, so the file is refused and not even listed, unlike
    // a cut text file.
    static const char junk[] = "\x00\xff\x13[[[=\n\x01\x02=\xfe\xfd]\n\\\\\\=\n";
    QTest::newRow("junk bytes") << QByteArray(junk, sizeof(junk) - 1) << "file"
                                << "it is not a flight file: it holds binary data"
                                << "" << 0 << 0 << false << "whole";
    QTest::newRow("position without a latitude")
        << header + "[Positions]\n1\\lat=50\n1\\lon=8\n2\\lat=north\n2\\lon=7\nsize=2\n"
        << "file"
        << "position 2 has no valid latitude or longitude"
        << "EDDK" << 0 << 0 << true << "damaged";
    // A count far above the samples held is damage, not a cut, because the count line is present.
    QTest::newRow("absurd size") << header + two + "size=2000000000\n"
                                 << "file"
                                 << "the file names 2000000000 positions but holds 2"
                                 << "EDDK" << 0 << 0 << true << "damaged";
    QTest::newRow("negative size") << header + two + "size=-1\n"
                                   << "file"
                                   << "its list of positions has a count of -1"
                                   << "EDDK" << 0 << 0 << true << "damaged";
    QTest::newRow("size larger than the elements") << header + two + "size=5\n"
                                                   << "file"
                                                   << "the file names 5 positions but holds 2"
                                                   << "EDDK" << 0 << 0 << true << "damaged";
    QTest::newRow("no [Flight]") << two + "size=2\n"
                                 << "file"
                                 << "it holds no [Flight] section"
                                 << "" << 0 << 0 << false << "whole";
    // Empty, folder and missing rows all fail both reads, and the header stays as it was.
    QTest::newRow("empty file") << QByteArray() << "file"
                                << "the file is empty"
                                << "" << 0 << 0 << false << "whole";
    QTest::newRow("folder in place of the file") << QByteArray() << "folder"
                                                 << "it is a folder, not a file"
                                                 << "" << 0 << 0 << false << "whole";
    QTest::newRow("missing file") << QByteArray() << "missing"
                                  << "the file does not exist"
                                  << "" << 0 << 0 << false << "whole";
    // What does not read in a whole file is empty, null or 0.
    QTest::newRow("malformed values")
        << header + "TakeOffTime=yesterday\n[Positions]\n1\\lat=50\n1\\lon=8\n1\\height=x\n1\\time=25:99:00\nsize=1\n"
        << "file"
        << ""
        << "EDDK" << 1 << 0 << true << "whole";
    // A count of 0 with no samples is a whole flight that loads with no positions.
    QTest::newRow("no positions") << header + "[Positions]\nsize=0\n"
                                  << "file"
                                  << ""
                                  << "EDDK" << 0 << 0 << true << "whole";
    // Missing write permission must not stop a load; this is the only row that loads samples, the
    // last at height 200.
    QTest::newRow("read-only file") << header + two + "size=2\n"
                                    << "read-only"
                                    << ""
                                    << "EDDK" << 2 << 200 << true << "whole";
    // A typed value is never decoded: the file is listed as holding no flight, and says why.
    QTest::newRow("typed value") << header + testsupport::ReadData(QStringLiteral("services/typedvalue.ini")) + two +
                                        "size=2\n"
                                 << "file"
                                 << "it holds a typed value (\"@Variant\" or \"@DateTime\") that Nimbrava does not read"
                                 << "" << 0 << 0 << false << "whole";
    // Bytes of no text file, even with what looks like a header in them, are no flight cut short.
    QByteArray garbage = header + two;
    // Byte i is (i*37+11) mod 256: 11, 48, 85 and so on. Since 37 is odd, the 600 bytes run
    // through all 256 values, control bytes included.
    for (int i = 0; i < 600; ++i)
        garbage.append(char((i * 37 + 11) % 256));
    QTest::newRow("binary garbage") << garbage << "file"
                                    << "it is not a flight file: it holds binary data"
                                    << "" << 0 << 0 << false << "whole";
    // Cut inside the count's line ("size=2" of "size=25"): digits of it may be gone.
    QTest::newRow("cut in the count") << header + two + "size=2" << "file" << cut << "EDDK" << 0 << 0 << true
                                      << "cut";
    // The first 300 bytes of a flight file: its header is whole, its positions are not.
    QTemporaryDir dir;
    const QString saved = dir.filePath(QStringLiteral("whole.flt"));
    // If Save fails, the row gets an empty file, which is refused as empty rather than cut.
    const QByteArray first300 = Recorded().Save(saved) ? testsupport::ReadFile(saved).left(300) : QByteArray();
    QTest::newRow("head -c 300") << first300 << "file" << cut << "EDDK" << 0 << 0 << true << "cut";
}

void TestFlight::damagedFiles()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, kind);
    QFETCH(QString, error);
    QFETCH(QString, dest);
    QFETCH(int, samples);
    QFETCH(int, lastHeight);
    QFETCH(bool, listed);
    QFETCH(QString, state);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("damaged.flt"));
    // The folder and missing kinds write nothing; read-only writes the content and then removes
    // write permission.
    if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(path));
    } else if (kind != QLatin1String("missing")) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(content), qint64(content.size()));
        file.close();
        if (kind == QLatin1String("read-only"))
            QVERIFY(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    }
    // Only the file and read-only kinds leave something at the path that could be listed.
    const bool exists = kind == QLatin1String("file") || kind == QLatin1String("read-only");

    // A refused file leaves the record as it was and says why.
    const Flight before = Recorded();
    Flight flight = before;
    // A sentinel shows that a successful Load leaves reason alone, while a refusal overwrites it
    // with the message.
    QString reason = QStringLiteral("untouched");
    QCOMPARE(flight.Load(path, &reason), error.isEmpty());
    QCOMPARE(reason, error.isEmpty() ? QStringLiteral("untouched") : error);
    if (!error.isEmpty()) {
        QCOMPARE(flight.aircraftName, before.aircraftName);
        QCOMPARE(flight.positions.size(), before.positions.size());
        // A refused Load sets no fileName, so the old record cannot pass for the file's.
        QVERIFY(flight.fileName.isEmpty());
    } else {
        QCOMPARE(flight.fileName, path);
        QCOMPARE(flight.dest, dest);
        QCOMPARE(flight.positions.size(), samples);
        if (samples > 0)
            QCOMPARE(flight.positions.last().height, lastHeight);
    }
    // Only the malformed values row contains yesterday. There the bad take-off time, height x and
    // time 25:99:00 read as null and 0.
    if (content.contains("yesterday")) {
        QVERIFY(flight.takeOffTime.isNull());
        QCOMPARE(flight.positions.first().height, 0);
        QVERIFY(flight.positions.first().time.isNull());
    }

    // The header alone is read from every file that has one, so that the list shows it; a file
    // without one says why.
    Flight header = before;
    QString headerReason;
    // headerReason is empty exactly when the header is listed, and only an existing file can be
    // listed.
    QCOMPARE(header.LoadHeader(path, &headerReason), listed);
    QCOMPARE(headerReason.isEmpty(), listed);
    QVERIFY(exists || !listed);
    if (listed) {
        QCOMPARE(header.dest, dest);
        QVERIFY(header.positions.isEmpty());
        // The list knows what a whole read would refuse, so that it shows no landing of a cut file.
        QCOMPARE(header.damage, error);
        // Maps the row's state word to FileState; a word missing from the map would give QMap's
        // default value.
        const QMap<QString, Flight::FileState> states{{"whole", Flight::FileState::Whole},
                                                      {"cut", Flight::FileState::CutShort},
                                                      {"damaged", Flight::FileState::Damaged}};
        QCOMPARE(int(header.fileState), int(states.value(state)));
    } else {
        // An unlisted file leaves the record's fields and samples as they were.
        QCOMPARE(header.dest, before.dest);
        QCOMPARE(header.positions.size(), before.positions.size());
    }
}

void TestFlight::saveReplacesWholeFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("again.flt"));
    QVERIFY(WithSamples(30).Save(path));
    // Overwrites the saved file with stale lines, a higher index and size=31 among them, which a
    // Save that merged with the old file would keep.
    testsupport::WriteTextFile(path, {"[Stale]", "left=over", "[Positions]", "31\\lat=1", "size=31"});

    QVERIFY(Recorded().Save(path));
    const QByteArray text = testsupport::ReadFile(path);
    QVERIFY(!text.contains("Stale"));
    QVERIFY(!text.contains("31\\"));
    Flight read;
    QVERIFY(read.Load(path));
    // Only the three new samples read back, so nothing of the stale count of 31 survives.
    QCOMPARE(read.positions.size(), 3);
    // Nothing but the file is left in the folder.
    QCOMPARE(FilesIn(dir.path()), QStringList{QStringLiteral("again.flt")});
}

void TestFlight::fullDiskLeavesNoFile()
{
    QTemporaryDir dir;
    const QString existing = dir.filePath(QStringLiteral("existing.flt"));
    QVERIFY(Recorded().Save(existing));
    const QByteArray before = testsupport::ReadFile(existing);
    const QString fresh = dir.filePath(QStringLiteral("fresh.flt"));
    bool savedExisting = true;
    bool savedFresh = true;
    {
        // Scoped to this block, so the reads and listing below run after the limit is gone.
        testsupport::FileSizeLimit disk;
        // Room for small files only; a flight of 200 samples needs kilobytes.
        disk.Apply(512);
        // Both saves fail. The existing file keeps its old bytes, the fresh one is never created,
        // and no partial or temporary file is left in the folder.
        savedExisting = WithSamples(200).Save(existing);
        savedFresh = WithSamples(200).Save(fresh);
    }
    QVERIFY(!savedExisting);
    QVERIFY(!savedFresh);
    QCOMPARE(testsupport::ReadFile(existing), before);
    QCOMPARE(FilesIn(dir.path()), QStringList{QStringLiteral("existing.flt")});
}

QTEST_GUILESS_MAIN(TestFlight)
#include "tst_flight.moc"

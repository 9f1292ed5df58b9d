/*
 * Checks the station mapping file format end to end. RecordFor turns a Station into a
 * WxMappingRecord, RecordBytes serialises it, the bytes are compared with those built by
 * testsupport::WxMappingBytes, and ReadRecord parses them back from a QBuffer. The readers are
 * driven in loops. ReadIdentifier returns true for each identifier of the list file. ReadRecord
 * returns Record for each parsed record, then End at a clean end or Cut when the buffer stops
 * inside a record. EndsWithWholeRecord must agree with that outcome, and IdentifierBytes and Key
 * convert between an ICAO string, its four written bytes and the lookup key.
 */
#include <QtTest>

#include <QBuffer>

#include "aviation/station.h"
#include "support/wxstationbytes.h"
#include "weather/wxstationfiles.h"

namespace {

// Builds the expected record bytes from the identifier, latitude, longitude, elevation in metres
// as a float, and the name text. The rows pass the name with the country already appended, since
// RecordFor joins name, comma, space and country.
const auto Record = testsupport::WxMappingBytes;

aviation::weather::Station Airport(const QString& icao, const QString& name, const QString& country, int feet,
                                   double latitude, double longitude)
{
    return aviation::weather::Station(icao.toStdWString(), name.toStdWString(), country.toStdWString(), feet,
                                      aviation::Position(latitude, longitude));
}

} // namespace

class TestWxStationFiles : public QObject
{
    Q_OBJECT

private slots:
    void airportRecord_data();
    void airportRecord();
    void readFiles_data();
    void readFiles();
    void identifiers_data();
    void identifiers();
};

void TestWxStationFiles::airportRecord_data()
{
    QTest::addColumn<QString>("icao");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("feet");
    QTest::addColumn<double>("latitude");
    QTest::addColumn<double>("longitude");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("readIdentifier");
    QTest::addColumn<QString>("shownLongitude");

    // 196 letters plus ", UK" make a 200-byte name. 150 letters of two UTF-8 bytes each make 300
    // bytes before the country is added.
    const QString nameOf200 = QString(196, QLatin1Char('N'));
    const QString umlauts = QString(150, QChar(0x00C4));
    // 202 ft × 0.3048 = 61.57 m, written as 62.0. The longitude -0.5 is written as 359.5, and
    // ShownLongitude turns it back into -0.5.
    QTest::newRow("west of Greenwich, stored plus 360")
        << "EGKK" << "GATWICK" << 202 << 51.148 << -0.5
        << Record("EGKK", 51.148f, 359.5f, 62.0f, "GATWICK, UK") << QByteArray("EGKK") << "-0.5";
    // A longitude of exactly 180 is written as 180.0 and shown as 180, with no wrap.
    QTest::newRow("on the date line") << "NFFN" << "NADI" << 59 << -17.75 << 180.0
                                      << Record("NFFN", -17.75f, 180.0f, 18.0f, "NADI, UK") << QByteArray("NFFN")
                                      << "180";
    // Identifiers take four bytes: a shorter one is padded with NUL, which ReadRecord drops again.
    QTest::newRow("three letters padded, read without the NUL")
        << "ABC" << "FIELD" << 364 << 50.0 << 8.5 << Record(QByteArray("ABC\0", 4), 50.0f, 8.5f, 111.0f, "FIELD, UK")
        << QByteArray("ABC") << "8.5";
    // An identifier longer than four characters loses the rest; 0 ft gives 0.0 m.
    QTest::newRow("longer identifier, its first four bytes")
        << "EDDF1" << "X" << 0 << 50.0 << 8.5 << Record("EDDF", 50.0f, 8.5f, 0.0f, "X, UK") << QByteArray("EDDF")
        << "8.5";
    // -5 ft × 0.3048 = -1.52 m, written as -2.0, not truncated towards zero to -1.
    QTest::newRow("below the sea, rounded to the nearest metre")
        << "OJAQ" << "DEAD SEA" << -5 << 31.5 << 35.5 << Record("OJAQ", 31.5f, 35.5f, -2.0f, "DEAD SEA, UK")
        << QByteArray("OJAQ") << "35.5";
    // 196 letters and ", UK": the length byte 200 is unsigned.
    QTest::newRow("name of 200 bytes") << "EDDM" << nameOf200 << 1487 << 48.35 << 11.78
                                       << Record("EDDM", 48.35f, 11.78f, 453.0f, nameOf200.toUtf8() + ", UK")
                                       << QByteArray("EDDM") << "11.78";
    // 300 bytes of two-byte letters: cut at 254, not inside the 128th letter.
    QTest::newRow("non-ASCII name over 255 bytes")
        << "EDDB" << umlauts << 157 << 52.36 << 13.5
        << Record("EDDB", 52.36f, 13.5f, 48.0f, QString(127, QChar(0x00C4)).toUtf8()) << QByteArray("EDDB") << "13.5";
}

void TestWxStationFiles::airportRecord()
{
    QFETCH(QString, icao);
    QFETCH(QString, name);
    QFETCH(int, feet);
    QFETCH(double, latitude);
    QFETCH(double, longitude);
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, readIdentifier);
    QFETCH(QString, shownLongitude);

    // The country is UK for every row, so each expected name ends in ", UK" unless the name is
    // cut.
    const WxMappingRecord record =
        wxstationfiles::RecordFor(Airport(icao, name, QStringLiteral("UK"), feet, latitude, longitude));
    QByteArray written = wxstationfiles::RecordBytes(record);
    // Hex strings with space-separated bytes make a failure show which byte differs.
    QCOMPARE(written.toHex(' '), bytes.toHex(' '));
    // Byte 16 follows the 4-byte identifier and three 4-byte floats and holds the name length. It
    // is read as unsigned so that lengths of 128 to 255, such as the 200-byte name, compare
    // correctly.
    QCOMPARE(static_cast<unsigned char>(written.at(16)), static_cast<unsigned char>(written.size() - 17));

    // QBuffer reads the written bytes in place, giving ReadRecord the same QIODevice interface a
    // file would.
    QBuffer file(&written);
    QVERIFY(file.open(QIODevice::ReadOnly));
    WxMappingRecord back;
    QCOMPARE(wxstationfiles::ReadRecord(file, back), wxstationfiles::RecordRead::Record);
    QCOMPARE(back.identifier, readIdentifier);
    QCOMPARE(back.name, record.name);
    // Decoding and re-encoding changes the bytes if the cut split a multi-byte character, so
    // equality shows the cut fell between characters.
    QVERIFY(QString::fromUtf8(back.name).toUtf8() == back.name); // whole characters only
    // QString::number's default six significant digits print 11.78 for the float 11.78f and drop
    // trailing zeros, so the strings compare exactly.
    QCOMPARE(QString::number(wxstationfiles::ShownLongitude(back.longitude)), shownLongitude);
    // A second read of the exhausted buffer must report End, not Cut, because the record ended at
    // the last byte.
    QCOMPARE(wxstationfiles::ReadRecord(file, back), wxstationfiles::RecordRead::End);
}

void TestWxStationFiles::readFiles_data()
{
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<QByteArrayList>("entries");
    QTest::addColumn<QByteArray>("mapping");
    QTest::addColumn<int>("records");
    QTest::addColumn<bool>("whole");

    const QByteArray eddf = Record("EDDF", 50.03f, 8.57f, 111.0f, "FRANKFURT");
    // With an empty name this record has the 17-byte minimum: the 16-byte head plus a zero length
    // byte.
    const QByteArray abc = Record(QByteArray("ABC\0", 4), 1.0f, 359.0f, 2.0f, "");
    QTest::newRow("empty files") << QByteArray() << QByteArrayList() << QByteArray() << 0 << true;
    // The list file holds identifiers back to back with no separator, so eight bytes give two
    // entries.
    QTest::newRow("whole files") << QByteArray("EDDFABC\0", 8) << QByteArrayList{"EDDF", QByteArray("ABC\0", 4)}
                                 << eddf + abc << 2 << true;
    // A trailing piece shorter than four bytes is still returned as an entry, here KS.
    QTest::newRow("short list tail") << QByteArray("EDDFKS") << QByteArrayList{"EDDF", "KS"} << eddf << 1 << true;
    // Ten bytes stop inside the head of the second record, so only the first counts and the read
    // ends in Cut.
    QTest::newRow("record cut in its head") << QByteArray() << QByteArrayList() << eddf + abc.left(10) << 1 << false;
    // Dropping the last byte leaves a length byte that promises one more name byte than the buffer
    // holds.
    QTest::newRow("record cut in its name") << QByteArray() << QByteArrayList() << abc + eddf.chopped(1) << 1
                                            << false;
}

void TestWxStationFiles::readFiles()
{
    QFETCH(QByteArray, list);
    QFETCH(QByteArrayList, entries);
    QFETCH(QByteArray, mapping);
    QFETCH(int, records);
    QFETCH(bool, whole);

    QBuffer listFile(&list);
    QVERIFY(listFile.open(QIODevice::ReadOnly));
    QByteArrayList read;
    QByteArray entry;
    while (wxstationfiles::ReadIdentifier(listFile, entry)) {
        read << entry;
    }
    QCOMPARE(read, entries);

    QBuffer mappingFile(&mapping);
    QVERIFY(mappingFile.open(QIODevice::ReadOnly));
    WxMappingRecord record;
    int count = 0;
    wxstationfiles::RecordRead last = wxstationfiles::RecordRead::Record;
    // last keeps the status that ended the loop, so Cut and End can be told apart after counting.
    while ((last = wxstationfiles::ReadRecord(mappingFile, record)) == wxstationfiles::RecordRead::Record) {
        ++count;
    }
    QCOMPARE(count, records);
    QCOMPARE(last, whole ? wxstationfiles::RecordRead::End : wxstationfiles::RecordRead::Cut);
    // The loop has consumed the buffer, so it is rewound before EndsWithWholeRecord reads it.
    QVERIFY(mappingFile.seek(0));
    QCOMPARE(wxstationfiles::EndsWithWholeRecord(mappingFile), whole);
}

void TestWxStationFiles::identifiers_data()
{
    QTest::addColumn<QString>("icao");
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<QByteArray>("key");

    // In each row IdentifierBytes yields four bytes, padded with NUL or truncated, and Key strips
    // that padding again.
    QTest::newRow("four letters") << "EDDF" << QByteArray("EDDF") << QByteArray("EDDF");
    QTest::newRow("three letters") << "ABC" << QByteArray("ABC\0", 4) << QByteArray("ABC");
    QTest::newRow("two letters") << "KS" << QByteArray("KS\0\0", 4) << QByteArray("KS");
    QTest::newRow("five letters") << "EDDFX" << QByteArray("EDDF") << QByteArray("EDDF");
    QTest::newRow("none") << "" << QByteArray(4, '\0') << QByteArray();
}

void TestWxStationFiles::identifiers()
{
    QFETCH(QString, icao);
    QFETCH(QByteArray, written);
    QFETCH(QByteArray, key);
    QCOMPARE(wxstationfiles::IdentifierBytes(icao), written);
    QCOMPARE(wxstationfiles::Key(written), key);
}

QTEST_GUILESS_MAIN(TestWxStationFiles)
#include "tst_wxstationfiles.moc"

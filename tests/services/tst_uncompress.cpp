/*
 * Tests the gzip and zlib decoding: gUncompress on byte arrays, Inflate when the caller needs the
 * reason for a failure, and UncompressFile from one file to another. Input comes from the test
 * data files and from in-memory zlib streams made with qCompress. Each failing case must give an
 * empty result. Some cases must also give an exact warning, which QTest::ignoreMessage declares
 * before the call. The file test checks the reported text and that the old output file is left as
 * it was.
 */
#include <QtTest>

#include <QTemporaryDir>

#include "services/uncompress.h"
#include "support/testdata.h"
#include "support/textfile.h"

using testsupport::DataPath;
using testsupport::ReadData;

namespace {

// zlib form of the data: qCompress puts a 4-byte length in front of a zlib stream.
QByteArray Zlib(const QByteArray& data)
{
    // The 4 dropped bytes are Qt's own length prefix; what remains is a complete zlib stream with
    // its header and trailing check sum, and no gzip header.
    return qCompress(data).mid(4);
}

} // namespace

// Each slot is one QtTest case; a slot with a matching "_data" slot runs once per row added there.
class TestUncompress : public QObject
{
    Q_OBJECT

private slots:
    void gzipAndZlibAgree();
    void chunkBoundaries_data();
    void chunkBoundaries();
    void shortInputIsTruncated_data();
    void shortInputIsTruncated();
    void damagedInputGivesNothing_data();
    void damagedInputGivesNothing();
    void cutStreamIsBroken_data();
    void cutStreamIsBroken();
    void onlyFirstGzipMember();
    void inflationBound_data();
    void inflationBound();
    void uncompressFile_data();
    void uncompressFile();
};

// One text is decoded from a gzip file and from a zlib stream of the same text, so both container
// formats are covered against a single expected result.
void TestUncompress::gzipAndZlibAgree()
{
    const QByteArray plain = ReadData("services/bundle.txt");
    // Guards the test data itself: a text over 4096 bytes cannot be decoded in one 1024-byte step,
    // and inflationBound depends on the same size.
    QVERIFY(plain.size() > 4096);
    QCOMPARE(gUncompress(ReadData("services/bundle.txt.gz")), plain);
    QCOMPARE(gUncompress(Zlib(plain)), plain);
}

// Sizes sit on both sides of multiples of 1024 bytes, the unit the row names call a chunk: 1023,
// 1024, 2048 and 2049 test the ends of the first and second chunk, and 1 byte is the smallest
// input.
void TestUncompress::chunkBoundaries_data()
{
    QTest::addColumn<int>("size");
    QTest::newRow("one byte") << 1;
    QTest::newRow("one chunk less one") << 1023;
    QTest::newRow("exactly one chunk") << 1024;
    QTest::newRow("exactly two chunks") << 2048;
    QTest::newRow("two chunks and one") << 2049;
}

void TestUncompress::chunkBoundaries()
{
    QFETCH(int, size);
    QByteArray data(size, '\0');
    for (int i = 0; i < size; ++i) {
        // A repeating pattern of letters instead of zeros, so that a byte lost or doubled at a
        // chunk edge shifts the text and shows in the comparison.
        data[i] = char('A' + (i * 7) % 26);
    }
    QCOMPARE(gUncompress(Zlib(data)), data);
}

void TestUncompress::shortInputIsTruncated_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::newRow("empty") << QByteArray();
    // Four bytes are part of a real gzip header, so this case is too short to decode even though
    // its start is valid.
    QTest::newRow("4 bytes of a gzip header") << ReadData("services/bundle.txt.gz").left(4);
}

void TestUncompress::shortInputIsTruncated()
{
    QFETCH(QByteArray, input);
    // The exact warning text must appear once; otherwise ignoreMessage fails the test.
    QTest::ignoreMessage(QtWarningMsg, "gUncompress: Input data is truncated");
    QVERIFY(gUncompress(input).isEmpty());
}

void TestUncompress::damagedInputGivesNothing_data()
{
    QTest::addColumn<QByteArray>("input");
    // Plain text with no compression header at all.
    QTest::newRow("plain text") << QByteArray("METAR EDDF 141250Z 27010KT 9999 FEW030 08/02 Q1015");
    QByteArray gzip = ReadData("services/bundle.txt.gz");
    // Two bytes inside the gzip file are flipped by XOR, so the bytes differ from the original
    // without being zeroed.
    gzip[40] = char(gzip[40] ^ 0x5A);
    gzip[41] = char(gzip[41] ^ 0xA5);
    QTest::newRow("gzip with damaged data") << gzip;
    QByteArray zlib = Zlib(QByteArray(3000, 'x'));
    // Overwrites the first byte of the zlib header so that the header no longer checks.
    zlib[0] = 0x79;
    QTest::newRow("zlib with damaged header") << zlib;
}

void TestUncompress::damagedInputGivesNothing()
{
    QFETCH(QByteArray, input);
    QVERIFY(gUncompress(input).isEmpty());
}

void TestUncompress::cutStreamIsBroken_data()
{
    QTest::addColumn<QByteArray>("input");
    const QByteArray gzip = ReadData("services/bundle.txt.gz");
    QTest::newRow("gzip cut in half") << gzip.left(gzip.size() / 2);
    // All data is there, the check sum and length at the end are not.
    QTest::newRow("gzip without its last byte") << gzip.left(gzip.size() - 1);
    const QByteArray zlib = Zlib(ReadData("services/bundle.txt"));
    QTest::newRow("zlib cut in half") << zlib.left(zlib.size() / 2);
}

void TestUncompress::cutStreamIsBroken()
{
    // A beginning of the weather is no weather to use: a cut stream gives nothing, and says why.
    QFETCH(QByteArray, input);
    // Starts non-empty so the test can see that Inflate clears the output on failure and does not
    // keep or append to it.
    QByteArray out("old");
    QString reason;
    QVERIFY(!Inflate(input, out, reason));
    QVERIFY(out.isEmpty());
    // The reason is printed with the failure so that a wrong message can be seen in the test log.
    QVERIFY2(reason.contains("cut short"), qPrintable(reason));
    // gUncompress must refuse the same cut input.
    QVERIFY(gUncompress(input).isEmpty());
}

void TestUncompress::onlyFirstGzipMember()
{
    // The file holds two gzip members one after the other; only the text of the first one is
    // returned.
    QCOMPARE(gUncompress(ReadData("services/two_members.gz")), QByteArray("first member\n"));
}

void TestUncompress::inflationBound_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<qint64>("maxSize");
    QTest::addColumn<bool>("inflated");
    // A few kilobytes of zeros stand for data that inflates far beyond its own size.
    const QByteArray zeros(5000, '\0');
    // 5000 bytes allowed for 5000 bytes of output passes, so the bound is inclusive; 4999 fails by
    // a single byte.
    QTest::newRow("exactly the bound") << Zlib(zeros) << qint64(5000) << true;
    QTest::newRow("one byte over") << Zlib(zeros) << qint64(4999) << false;
    // A bound of 10 is below what the first step of decoding produces, so the limit must be
    // checked before output is kept.
    QTest::newRow("over in the first chunk") << Zlib(zeros) << qint64(10) << false;
    // 1 << 20 is 1048576 bytes, well above the text; 4096 is below it, as gzipAndZlibAgree
    // requires.
    QTest::newRow("gzip under the bound") << ReadData("services/bundle.txt.gz") << qint64(1 << 20) << true;
    QTest::newRow("gzip over the bound") << ReadData("services/bundle.txt.gz") << qint64(4096) << false;
}

void TestUncompress::inflationBound()
{
    QFETCH(QByteArray, input);
    QFETCH(qint64, maxSize);
    QFETCH(bool, inflated);
    if (!inflated) {
        // The expected warning names the bound, for example "exceeds 4999 bytes" for the second
        // row.
        QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("gUncompress: inflated data exceeds %1 bytes")
                                                          .arg(maxSize)));
    }
    const QByteArray result = gUncompress(input, maxSize);
    QCOMPARE(!result.isEmpty(), inflated);
    // Holds on success and failure alike; on failure the result is empty, so its size is 0.
    QVERIFY(result.size() <= maxSize);
}

void TestUncompress::uncompressFile_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("error");
    // Columns: the input file name, the output file name and the start of the expected error text,
    // where "%in" and "%out" stand for the full paths and an empty text means success.
    QTest::newRow("whole") << "whole.gz"
                           << "weather.txt"
                           << "";
    QTest::newRow("cut") << "cut.gz"
                         << "weather.txt"
                         << "%in is broken: the compressed data ends before its end (the download was cut short)";
    QTest::newRow("not gzip") << "plain.gz"
                              << "weather.txt"
                              << "%in is broken: the data is not compressed data or is damaged";
    QTest::newRow("input missing") << "missing.gz"
                                   << "weather.txt"
                                   << "cannot read %in: No such file or directory";
    // "folder" is created below as a plain file, so no file can be written beneath it.
    QTest::newRow("output not writable") << "whole.gz"
                                         << "folder/weather.txt"
                                         << "cannot write %out: ";
}

void TestUncompress::uncompressFile()
{
    QFETCH(QString, input);
    QFETCH(QString, output);
    QFETCH(QString, error);
    QTemporaryDir dir;
    const QByteArray gzip = ReadData("services/bundle.txt.gz");
    // QVERIFY inside the lambda only leaves the lambda, so a failed open marks the test failed and
    // the test goes on.
    const auto write = [&dir](const QString& name, const QByteArray& data) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(data);
    };
    write("whole.gz", gzip);
    write("cut.gz", gzip.left(gzip.size() / 2));
    write("plain.gz", "METAR EDDF 141250Z 27010KT 9999 FEW030 08/02 Q1015");
    // A file named "folder" stands where the output's folder would be.
    write("folder", "a file");
    // 10000 bytes of 'o' stand for the last good output; a failed run must leave them unchanged.
    const QByteArray old(10000, 'o');
    write("weather.txt", old);
    const QString in = dir.filePath(input);
    const QString out = dir.filePath(output);

    QString text;
    // The returned bool must be true exactly for the row with no expected error.
    QCOMPARE(UncompressFile(in, out, &text), error.isEmpty());
    if (error.isEmpty()) {
        QCOMPARE(testsupport::ReadFile(out), ReadData("services/bundle.txt"));
        return;
    }
    const QString expected = QString(error).replace("%in", in).replace("%out", out);
    // The error must not end with the bare ": ", so the reason from the operating system has to
    // follow "cannot write".
    QVERIFY2(text.startsWith(expected) && !text.endsWith(": "), qPrintable(text));
    // The weather of the last good file stays, and nothing is left beside it.
    QCOMPARE(testsupport::ReadFile(dir.filePath("weather.txt")), old);
    // Hidden files are listed too, so a temporary file left beside the output makes this fail; the
    // QDir default sorting is by name, which gives the order expected here.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
             (QStringList{"cut.gz", "folder", "plain.gz", "weather.txt", "whole.gz"}));
}

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, since no widgets are used.
QTEST_GUILESS_MAIN(TestUncompress)
#include "tst_uncompress.moc"

#include <QtTest>

#include <QTemporaryDir>

#include "services/uncompress.h"
#include "support/testdata.h"

using testsupport::DataPath;
using testsupport::ReadData;

namespace {

// zlib form of the data: qCompress puts a 4-byte length in front of a zlib stream.
QByteArray Zlib(const QByteArray& data)
{
    return qCompress(data).mid(4);
}

} // namespace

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
    void truncatedStreamGivesItsBeginning();
    void onlyFirstGzipMember();
    void inflationBound_data();
    void inflationBound();
    void uncompressFile();
    void unreadableInputGivesEmptyFile();
};

void TestUncompress::gzipAndZlibAgree()
{
    const QByteArray plain = ReadData("services/bundle.txt");
    QVERIFY(plain.size() > 4096);
    QCOMPARE(gUncompress(ReadData("services/bundle.txt.gz")), plain);
    QCOMPARE(gUncompress(Zlib(plain)), plain);
}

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
        data[i] = char('A' + (i * 7) % 26);
    }
    QCOMPARE(gUncompress(Zlib(data)), data);
}

void TestUncompress::shortInputIsTruncated_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("4 bytes of a gzip header") << ReadData("services/bundle.txt.gz").left(4);
}

void TestUncompress::shortInputIsTruncated()
{
    QFETCH(QByteArray, input);
    QTest::ignoreMessage(QtWarningMsg, "gUncompress: Input data is truncated");
    QVERIFY(gUncompress(input).isEmpty());
}

void TestUncompress::damagedInputGivesNothing_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::newRow("plain text") << QByteArray("METAR EDDF 141250Z 27010KT 9999 FEW030 08/02 Q1015");
    QByteArray gzip = ReadData("services/bundle.txt.gz");
    gzip[40] = char(gzip[40] ^ 0x5A);
    gzip[41] = char(gzip[41] ^ 0xA5);
    QTest::newRow("gzip with damaged data") << gzip;
    QByteArray zlib = Zlib(QByteArray(3000, 'x'));
    zlib[0] = 0x79;
    QTest::newRow("zlib with damaged header") << zlib;
}

void TestUncompress::damagedInputGivesNothing()
{
    QFETCH(QByteArray, input);
    QVERIFY(gUncompress(input).isEmpty());
}

void TestUncompress::truncatedStreamGivesItsBeginning()
{
    // A cut stream inflates as far as it goes: a true beginning of the data, never more.
    const QByteArray plain = ReadData("services/bundle.txt");
    const QByteArray gzip = ReadData("services/bundle.txt.gz");
    const QByteArray inflated = gUncompress(gzip.left(gzip.size() / 2));
    QVERIFY(inflated.size() < plain.size());
    QVERIFY(plain.startsWith(inflated));
}

void TestUncompress::onlyFirstGzipMember()
{
    QCOMPARE(gUncompress(ReadData("services/two_members.gz")), QByteArray("first member\n"));
}

void TestUncompress::inflationBound_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<qint64>("maxSize");
    QTest::addColumn<bool>("inflated");
    // A few kilobytes of zeros stand for data that inflates far beyond its own size.
    const QByteArray zeros(5000, '\0');
    QTest::newRow("exactly the bound") << Zlib(zeros) << qint64(5000) << true;
    QTest::newRow("one byte over") << Zlib(zeros) << qint64(4999) << false;
    QTest::newRow("over in the first chunk") << Zlib(zeros) << qint64(10) << false;
    QTest::newRow("gzip under the bound") << ReadData("services/bundle.txt.gz") << qint64(1 << 20) << true;
    QTest::newRow("gzip over the bound") << ReadData("services/bundle.txt.gz") << qint64(4096) << false;
}

void TestUncompress::inflationBound()
{
    QFETCH(QByteArray, input);
    QFETCH(qint64, maxSize);
    QFETCH(bool, inflated);
    if (!inflated) {
        QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("gUncompress: inflated data exceeds %1 bytes")
                                                          .arg(maxSize)));
    }
    const QByteArray result = gUncompress(input, maxSize);
    QCOMPARE(!result.isEmpty(), inflated);
    QVERIFY(result.size() <= maxSize);
}

void TestUncompress::uncompressFile()
{
    QTemporaryDir dir;
    const QString out = dir.filePath("weather.txt");
    QFile old(out);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write(QByteArray(10000, 'o'));
    old.close();
    UncompressFile(DataPath("services/bundle.txt.gz"), out);
    QFile result(out);
    QVERIFY(result.open(QIODevice::ReadOnly));
    QCOMPARE(result.readAll(), ReadData("services/bundle.txt"));
}

void TestUncompress::unreadableInputGivesEmptyFile()
{
    QTemporaryDir dir;
    const QString out = dir.filePath("weather.txt");
    QTest::ignoreMessage(QtWarningMsg, "gUncompress: Input data is truncated");
    UncompressFile(dir.filePath("missing.gz"), out);
    QVERIFY(QFile::exists(out));
    QCOMPARE(QFileInfo(out).size(), qint64(0));
}

QTEST_GUILESS_MAIN(TestUncompress)
#include "tst_uncompress.moc"

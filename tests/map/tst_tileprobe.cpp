// The online map's probe of the tile server: a reply brings tiles when it carries a picture of a
// tile's size. A picture that claims a huge size is refused by its header, before it is decoded.

#include <QtTest>

#include <QBuffer>
#include <QImage>
#include <QtEndian>

#include "map/tileprobe.h"

namespace {

QByteArray Png(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(170, 211, 223));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

quint32 Crc32(const QByteArray& bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        crc ^= static_cast<quint8>(c);
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

// A tile whose header (with a sound checksum) claims width x height points.
QByteArray Claiming(int width, int height)
{
    QByteArray png = Png(16, 16);
    // Signature (8), length (4), "IHDR" (4), then width and height.
    qToBigEndian<quint32>(static_cast<quint32>(width), png.data() + 16);
    qToBigEndian<quint32>(static_cast<quint32>(height), png.data() + 20);
    qToBigEndian<quint32>(Crc32(png.mid(12, 17)), png.data() + 29);
    return png;
}

} // namespace

class TestTileProbe : public QObject
{
    Q_OBJECT

private slots:
    void answered_data();
    void answered();
};

void TestTileProbe::answered_data()
{
    QTest::addColumn<bool>("transferOk");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("tileServer");
    QTest::addColumn<bool>("answered");

    const QByteArray tile = Png(256, 256);
    QTest::newRow("a tile") << true << tile << true << true;
    QTest::newRow("the largest tile taken") << true << Png(tileprobe::kLargestTileSide, 1) << true << true;
    QTest::newRow("a picture larger than a tile") << true << Png(tileprobe::kLargestTileSide + 1, 1) << true << false;
    QTest::newRow("a header claiming billions of points") << true << Claiming(100000, 100000) << true << false;
    QTest::newRow("a tile cut in half") << true << tile.left(tile.size() / 2) << true << false;
    QTest::newRow("a page") << true << QByteArray("<html><body>404 Not Found</body></html>") << true << false;
    QTest::newRow("nothing") << true << QByteArray() << true << false;
    QTest::newRow("a transfer error") << false << tile << true << false;
    // The plug-in's provider list is text, read by the plug-in.
    QTest::newRow("the provider list") << true << QByteArray("UrlTemplate=http://tile/%z/%x/%y.png\n") << false << true;
    QTest::newRow("the provider list not sent") << false << QByteArray("partial") << false << false;
}

void TestTileProbe::answered()
{
    QFETCH(bool, transferOk);
    QFETCH(QByteArray, body);
    QFETCH(bool, tileServer);
    QFETCH(bool, answered);
    QCOMPARE(tileprobe::Answered(transferOk, body, tileServer), answered);
}

QTEST_MAIN(TestTileProbe)
#include "tst_tileprobe.moc"

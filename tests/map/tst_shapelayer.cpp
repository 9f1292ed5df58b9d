/*
 * Tests ShapeLayer, which reads a shapefile pair (the .shp records and the .shx index) through
 * shapelib. It collects polygon parts, line parts or points, together with the shape type, bounds,
 * path, name and error text. Each test writes files with testsupport::WriteShapeFile into one
 * temporary directory and then loads them, either through the constructor or through Load.
 * Repeated loads add to the geometry already held. Damaged files are made by cutting them, or by
 * patching 32-bit fields at offsets taken from the record layout, and the test checks which whole
 * records are still read. m_debug gathers the loader's debug output.
 */
#include <QtEndian>
#include <QtTest>

#include <shapefil.h>
#include <string>

#include "map/shapelayer.h"
#include "platform/debugoutput.h"
#include "support/shapefiles.h"

using testsupport::ShapeRecord;

namespace {

QVector<QPointF> Ring(const QVector<QPointF>& corners)
{
    QVector<QPointF> ring = corners;
    ring.append(corners.first());
    return ring;
}

// Three one-part squares of five vertices, west to east: 100 bytes of header, then 136 bytes a record.
QVector<ShapeRecord> ThreeSquares()
{
    QVector<ShapeRecord> records;
    // Squares with their west edges at x 0, 10 and 20, each 5 wide, so the file's bounds run from
    // x 0 to 25 and from y 0 to 5.
    for (int index = 0; index < 3; ++index) {
        const double west = 10.0 * index;
        records.append({Ring({QPointF(west, 0), QPointF(west, 5), QPointF(west + 5, 5), QPointF(west + 5, 0)})});
    }
    return records;
}

// Record contents are little-endian, the index and the record headers big-endian.
bool Patch(const QString& path, qint64 offset, qint32 value, bool bigEndian)
{
    // Writes 4 bytes at the offset in the byte order asked for; it returns false if the file
    // cannot be opened, the seek fails or the write is short.
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite) || !file.seek(offset)) {
        return false;
    }
    char bytes[4];
    if (bigEndian) {
        qToBigEndian(value, bytes);
    } else {
        qToLittleEndian(value, bytes);
    }
    return file.write(bytes, 4) == 4;
}

} // namespace

class TestShapeLayer : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void polygonRecordParts();
    void lineAndPointRecords();
    void typesWithoutGeometry_data();
    void typesWithoutGeometry();
    void missingFile();
    void secondLoadAppends();
    void damagedFiles_data();
    void damagedFiles();
    void damagedIndexNamed();
    void debugOutput();

private:
    // A single member directory serves every test function of this object, so the files are told
    // apart by name and same-named files are overwritten.
    QTemporaryDir m_dir;
    QStringList m_debug;
};

void TestShapeLayer::init()
{
    QVERIFY(m_dir.isValid());
    m_debug.clear();
    platform::SetDebugOutputSink([this](const std::string& text) { m_debug.append(QString::fromStdString(text)); });
}

void TestShapeLayer::cleanup()
{
    // Clears the sink, which captures this.
    platform::SetDebugOutputSink(nullptr);
}

void TestShapeLayer::polygonRecordParts()
{
    const QString path = m_dir.filePath(QStringLiteral("parts.shp"));
    const QVector<QPointF> outer = Ring({QPointF(0, 0), QPointF(0, 10), QPointF(10, 10), QPointF(10, 0)});
    const QVector<QPointF> hole = Ring({QPointF(2, 2), QPointF(4, 2), QPointF(4, 4), QPointF(2, 4)});
    // Three vertices and not closed: the island is kept exactly as stored.
    const QVector<QPointF> island = {QPointF(20, 20), QPointF(21, 22), QPointF(22, 20)};
    QVERIFY(testsupport::WriteShapeFile(path, SHPT_POLYGON, {{outer, hole, island}}));

    const ShapeLayer layer(path, QStringLiteral("Land"));
    QVERIFY(layer.ErrorText().isEmpty());
    // 5 is the polygon type (SHPT_POLYGON).
    QCOMPARE(layer.ShapeType(), 5);
    QCOMPARE(layer.Path(), path);
    QCOMPARE(layer.Name(), QStringLiteral("Land"));
    // The bounds cover all three parts, reaching the island's corner at (22, 22).
    QCOMPARE(layer.Bounds(), QRectF(QPointF(0, 0), QPointF(22, 22)));
    // Parts as stored: the hole is a part of its own, the last one ends at the record's last vertex.
    QCOMPARE(layer.PolygonParts(), (QVector<QVector<QPointF>>{outer, hole, island}));
    QVERIFY(layer.LineParts().isEmpty());
    QVERIFY(layer.Points().isEmpty());
}

void TestShapeLayer::lineAndPointRecords()
{
    const QString lines = m_dir.filePath(QStringLiteral("rivers.shp"));
    const QVector<QPointF> first = {QPointF(1, 1), QPointF(2, 3)};
    const QVector<QPointF> second = {QPointF(5, 5), QPointF(6, 5), QPointF(7, 4)};
    // Two records, the first with two parts; the parts come out flattened in record order, so
    // "second" appears twice.
    QVERIFY(testsupport::WriteShapeFile(lines, SHPT_ARC, {{first, second}, {second}}));
    const QString points = m_dir.filePath(QStringLiteral("airports.shp"));
    QVERIFY(testsupport::WriteShapeFile(points, SHPT_POINT, {{{QPointF(8.5, 50.0)}}, {{QPointF(-73.8, 40.6)}}}));

    const ShapeLayer lineLayer(lines, QString());
    QCOMPARE(lineLayer.ShapeType(), 3);
    QCOMPARE(lineLayer.LineParts(), (QVector<QVector<QPointF>>{first, second, second}));
    QVERIFY(lineLayer.PolygonParts().isEmpty());

    const ShapeLayer pointLayer(points, QString());
    QCOMPARE(pointLayer.ShapeType(), 1);
    QCOMPARE(pointLayer.Points(), (QVector<QPointF>{QPointF(8.5, 50.0), QPointF(-73.8, 40.6)}));
    // For points the bounds are the box around them: x from -73.8 to 8.5, y from 40.6 to 50.0.
    QCOMPARE(pointLayer.Bounds(), QRectF(QPointF(-73.8, 40.6), QPointF(8.5, 50.0)));
}

void TestShapeLayer::typesWithoutGeometry_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<ShapeRecord>("record");
    QTest::addColumn<QRectF>("bounds");

    const QVector<QPointF> vertices = {QPointF(1, 2), QPointF(3, 4), QPointF(5, 1), QPointF(1, 2)};
    const QRectF box(QPointF(1, 1), QPointF(5, 4));
    // Types other than plain polygon, line and point still give their type and bounds but add no
    // geometry. The box runs from the smallest to the largest vertex coordinate: x 1 to 5, y 1 to
    // 4.
    QTest::newRow("multipoint") << int(SHPT_MULTIPOINT) << ShapeRecord{vertices} << box;
    QTest::newRow("PolygonZ") << int(SHPT_POLYGONZ) << ShapeRecord{vertices} << box;
    QTest::newRow("PolyLineM") << int(SHPT_ARCM) << ShapeRecord{vertices} << box;
    QTest::newRow("PointZ") << int(SHPT_POINTZ) << ShapeRecord{{QPointF(3, 4)}} << QRectF(QPointF(3, 4), QPointF(3, 4));
}

void TestShapeLayer::typesWithoutGeometry()
{
    QFETCH(int, type);
    QFETCH(ShapeRecord, record);
    QFETCH(QRectF, bounds);
    const QString path = m_dir.filePath(QStringLiteral("other.shp"));
    QVERIFY(testsupport::WriteShapeFile(path, type, {record}));

    ShapeLayer layer;
    QVERIFY(layer.Load(path));
    QCOMPARE(layer.ShapeType(), type);
    QCOMPARE(layer.Bounds(), bounds);
    QVERIFY(layer.PolygonParts().isEmpty());
    QVERIFY(layer.LineParts().isEmpty());
    QVERIFY(layer.Points().isEmpty());
}

void TestShapeLayer::missingFile()
{
    const QString path = m_dir.filePath(QStringLiteral("none.shp"));
    const ShapeLayer layer(path, QStringLiteral("Lakes"));
    // The constructor records the failure with the path in the error text, and the type stays 0
    // with null bounds.
    QCOMPARE(layer.ErrorText(), QStringLiteral("Can not open file ") + path);
    QCOMPARE(layer.ShapeType(), 0);
    QVERIFY(layer.Bounds().isNull());
    QCOMPARE(layer.Name(), QStringLiteral("Lakes"));
    QCOMPARE(layer.Path(), path);
    QVERIFY(layer.PolygonParts().isEmpty() && layer.LineParts().isEmpty() && layer.Points().isEmpty());

    // Without its index the file cannot be opened either.
    const QString lonely = m_dir.filePath(QStringLiteral("lonely.shp"));
    QVERIFY(testsupport::WriteShapeFile(lonely, SHPT_POLYGON, ThreeSquares()));
    QVERIFY(QFile::remove(m_dir.filePath(QStringLiteral("lonely.shx"))));
    ShapeLayer withoutIndex;
    // Through Load a failure shows only in the return value and a type of 0; the error text stays
    // empty here.
    QVERIFY(!withoutIndex.Load(lonely));
    QCOMPARE(withoutIndex.ShapeType(), 0);
    QVERIFY(withoutIndex.ErrorText().isEmpty());
}

void TestShapeLayer::secondLoadAppends()
{
    const QString squares = m_dir.filePath(QStringLiteral("squares.shp"));
    QVERIFY(testsupport::WriteShapeFile(squares, SHPT_POLYGON, ThreeSquares()));
    const QString rivers = m_dir.filePath(QStringLiteral("rivers.shp"));
    const QVector<QPointF> river = {QPointF(-5, -5), QPointF(-4, -3)};
    QVERIFY(testsupport::WriteShapeFile(rivers, SHPT_ARC, {{river}}));

    ShapeLayer layer(squares, QStringLiteral("Both"));
    // The constructor has already loaded the squares, so loading them again doubles the parts to
    // 6, and part 3 repeats part 0.
    QVERIFY(layer.Load(squares));
    QCOMPARE(layer.PolygonParts().size(), 6);
    QCOMPARE(layer.PolygonParts().at(3), layer.PolygonParts().at(0));
    QVERIFY(layer.Load(rivers));
    // The last file names the path, type and bounds; the geometry of all three stays.
    QCOMPARE(layer.Path(), rivers);
    QCOMPARE(layer.ShapeType(), 3);
    QCOMPARE(layer.Bounds(), QRectF(QPointF(-5, -5), QPointF(-4, -3)));
    QCOMPARE(layer.PolygonParts().size(), 6);
    QCOMPARE(layer.LineParts(), (QVector<QVector<QPointF>>{river}));
    QCOMPARE(layer.Name(), QStringLiteral("Both"));

    // Copies keep everything.
    const ShapeLayer copy = layer;
    QCOMPARE(copy.PolygonParts(), layer.PolygonParts());
    QCOMPARE(copy.LineParts(), layer.LineParts());
    QCOMPARE(copy.Name(), layer.Name());
}

void TestShapeLayer::damagedFiles_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<qint64>("offset");
    // -1: the file is cut at the offset; otherwise the 32-bit value is written there.
    QTest::addColumn<qint32>("value");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<QVector<double>>("wests");

    // Record n starts at 100 + 136 n: 8 bytes of record header, then type, box, part and vertex
    // counts, the part starts and the vertices.
    QTest::newRow("cut inside the last record") << "shp" << qint64(100 + 2 * 136 + 60) << -1 << true
                                                << QVector<double>{0, 10};
    // Only the 100-byte header is left: the file opens and has no records.
    QTest::newRow("cut after the header") << "shp" << qint64(100) << -1 << true << QVector<double>{};
    QTest::newRow("cut inside the header") << "shp" << qint64(60) << -1 << false << QVector<double>{};
    // A damaged index makes the whole file unreadable.
    QTest::newRow("index cut") << "shx" << qint64(100 + 8 + 4) << -1 << false << QVector<double>{};
    // Offset 100 + 136 + 52 is the part start of the second record. The second record is dropped,
    // and the squares at x 0 and 20 remain.
    QTest::newRow("part start past the vertices") << "shp" << qint64(100 + 136 + 52) << 1000 << true
                                                  << QVector<double>{0, 20};
    QTest::newRow("negative part start") << "shp" << qint64(100 + 136 + 52) << -7 << true
                                         << QVector<double>{0, 20};
    QTest::newRow("more vertices than the record holds") << "shp" << qint64(100 + 136 + 48) << 100000 << true
                                                         << QVector<double>{0, 20};
    QTest::newRow("more parts than the record holds") << "shp" << qint64(100 + 136 + 44) << 30 << true
                                                      << QVector<double>{0, 20};
    QTest::newRow("negative vertex count") << "shp" << qint64(100 + 136 + 48) << -5 << true
                                           << QVector<double>{0, 20};
    // Offset 100 + 16 is the third index entry's record offset. Only that record is lost, and the
    // squares at x 0 and 10 remain.
    QTest::newRow("index points past the file") << "shx" << qint64(100 + 8 * 2) << 0x7ffffff0 << true
                                                << QVector<double>{0, 10};
    QTest::newRow("record length past the file") << "shx" << qint64(100 + 8 * 2 + 4) << 0x7ffffff0 << false
                                                  << QVector<double>{};
    // The stated length (in 16-bit words) would size tables of 27 million records: refused unread.
    QTest::newRow("index states more records than it holds")
        << "shx" << qint64(24) << qint32((100 + 8 * 27000000) / 2) << false << QVector<double>{};
    QTest::newRow("index states one record too many")
        << "shx" << qint64(24) << qint32((100 + 8 * 4) / 2) << false << QVector<double>{};
}

void TestShapeLayer::damagedFiles()
{
    QFETCH(QString, file);
    QFETCH(qint64, offset);
    QFETCH(qint32, value);
    QFETCH(bool, opens);
    QFETCH(QVector<double>, wests);

    const QString path = m_dir.filePath(QStringLiteral("damaged.shp"));
    QVERIFY(testsupport::WriteShapeFile(path, SHPT_POLYGON, ThreeSquares()));
    const QString target = m_dir.filePath(QStringLiteral("damaged.") + file);
    // -1 means cut the file; every other value is patched, big-endian in the index and
    // little-endian in the .shp.
    if (value == -1) {
        QVERIFY(QFile::resize(target, offset));
    } else {
        QVERIFY(Patch(target, offset, value, file == QLatin1String("shx")));
    }

    ShapeLayer layer;
    QCOMPARE(layer.Load(path), opens);
    // The records that can be read are kept, each whole; a damaged one is left out.
    QVector<double> read;
    for (const QVector<QPointF>& part : layer.PolygonParts()) {
        // Five vertices show that each part was read whole; its first x tells which square it came
        // from.
        QCOMPARE(part.size(), 5);
        read.append(part.first().x());
    }
    QCOMPARE(read, wests);
}

void TestShapeLayer::damagedIndexNamed()
{
    const QString path = m_dir.filePath(QStringLiteral("land.shp"));
    QVERIFY(testsupport::WriteShapeFile(path, SHPT_POLYGON, ThreeSquares()));
    // Claims 27000000 records, while the index's 124 bytes, 100 of header plus 3 × 8, hold 3.
    QVERIFY(Patch(m_dir.filePath(QStringLiteral("land.shx")), 24, (100 + 8 * 27000000) / 2, true));

    const ShapeLayer layer(path, QStringLiteral("Land"));
    QCOMPARE(layer.ErrorText(), QStringLiteral("Can not open file ") + path +
                                    QStringLiteral(": the index land.shx is damaged: it states 27000000 records, "
                                                   "its 124 bytes hold 3"));
    QCOMPARE(layer.ShapeType(), 0);
    QVERIFY(layer.Bounds().isNull());
    QCOMPARE(layer.Name(), QStringLiteral("Land"));

    // With the stated length mended the pair reads whole.
    QVERIFY(Patch(m_dir.filePath(QStringLiteral("land.shx")), 24, (100 + 8 * 3) / 2, true));
    ShapeLayer again;
    QVERIFY(again.Load(path));
    QCOMPARE(again.PolygonParts().size(), 3);
}

void TestShapeLayer::debugOutput()
{
    const QString path = m_dir.filePath(QStringLiteral("squares.shp"));
    QVERIFY(testsupport::WriteShapeFile(path, SHPT_POLYGON, ThreeSquares()));
    ShapeLayer layer;
    QVERIFY(layer.Load(path));
    // The file length of 508 is 100 + 3 × 136, and X max is 25, the east edge of the square at x
    // 20.
    QCOMPARE(m_debug, (QStringList{QStringLiteral("File open: ") + path, QStringLiteral("File length: 508"),
                                   QStringLiteral("Shape Type: 5 Polygon"), QStringLiteral("Bounding X Min: 0"),
                                   QStringLiteral("Bounding Y Min: 0"), QStringLiteral("Bounding X Max: 25"),
                                   QStringLiteral("Bounding Y Max: 5"), QStringLiteral("Number of records: 3")}));
}

QTEST_GUILESS_MAIN(TestShapeLayer)
#include "tst_shapelayer.moc"

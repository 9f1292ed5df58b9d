#include "map/shapelayer.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <algorithm>
#include <memory>
#include <shapefil.h>
#include <string>

#include "map/shapefileio.h"
#include "platform/debugoutput.h"

namespace {

QString TypeName(int type)
{
    switch (type) {
    case 1:
        return QStringLiteral("Point");
    case 3:
        return QStringLiteral("PolyLine");
    case 5:
        return QStringLiteral("Polygon");
    case 8:
        return QStringLiteral("MultiPoint");
    case 11:
        return QStringLiteral("PointZ");
    case 13:
        return QStringLiteral("PolyLineZ");
    case 15:
        return QStringLiteral("PolygonZ");
    case 18:
        return QStringLiteral("MultiPointZ");
    case 21:
        return QStringLiteral("PointM");
    case 23:
        return QStringLiteral("PolyLineM");
    case 25:
        return QStringLiteral("PolygonM");
    case 28:
        return QStringLiteral("MultiPointM");
    case 31:
        return QStringLiteral("MultiPatch");
    default:
        return QStringLiteral("Null Shape");
    }
}

void Debug(const QString& text)
{
    platform::OutputDebugText(text.toStdString());
}

struct CloseShapeFile
{
    void operator()(SHPInfo* handle) const { SHPClose(handle); }
};

struct DestroyShape
{
    void operator()(SHPObject* shape) const { SHPDestroyObject(shape); }
};

// The parts of one record. A shape file is outside input: part starts are held inside the record's
// vertices whatever the file says, so a damaged record never reads beyond its arrays.
void AppendParts(const SHPObject& shape, QVector<QVector<QPointF>>& parts)
{
    const int vertices = std::max(shape.nVertices, 0);
    if (vertices == 0 || shape.padfX == nullptr || shape.padfY == nullptr) {
        return;
    }
    const int partCount = shape.panPartStart == nullptr ? 0 : std::max(shape.nParts, 0);
    for (int part = 0; part < partCount; ++part) {
        const int begin = std::clamp(shape.panPartStart[part], 0, vertices);
        const int end = part + 1 < partCount ? std::clamp(shape.panPartStart[part + 1], begin, vertices) : vertices;
        QVector<QPointF> points;
        points.reserve(end - begin);
        for (int vertex = begin; vertex < end; ++vertex) {
            points.append(QPointF(shape.padfX[vertex], shape.padfY[vertex]));
        }
        parts.append(points);
    }
}

// The file of the pair with the given extension, found as the shape library finds it: the path
// without its extension, then the extension in lower or upper case.
QString PairFile(const QString& path, const QString& extension)
{
    const QFileInfo info(path);
    QString base = path;
    const int dot = info.fileName().lastIndexOf(QLatin1Char('.'));
    if (dot >= 0) {
        base.chop(info.fileName().size() - dot);
    }
    const QString lower = base + QLatin1Char('.') + extension;
    return QFileInfo::exists(lower) ? lower : base + QLatin1Char('.') + extension.toUpper();
}

constexpr qint64 kHeaderSize = 100;
constexpr qint64 kIndexEntrySize = 8;

// The shape library sizes its record tables by the length the index's header states; a damaged
// header would make it allocate hundreds of megabytes for a file of a few bytes. The stated length
// must fit the index file as it is. Empty when the pair may be read (or cannot be opened at all,
// which the library reports itself), else the reason in words.
QString CheckIndexSize(const QString& path)
{
    QFile index(PairFile(path, QStringLiteral("shx")));
    if (!QFileInfo::exists(PairFile(path, QStringLiteral("shp"))) || !index.open(QIODevice::ReadOnly)) {
        return QString();
    }
    const QString name = QFileInfo(index.fileName()).fileName();
    const QByteArray header = index.read(kHeaderSize);
    if (header.size() < kHeaderSize) {
        return QStringLiteral("the index %1 is too short (%2 bytes)").arg(name).arg(index.size());
    }
    // The length in 16-bit words, big-endian, as the format stores it.
    const qint64 stated = qint64(qFromBigEndian<quint32>(header.constData() + 24)) * 2;
    const qint64 statedRecords = stated >= kHeaderSize ? (stated - kHeaderSize) / kIndexEntrySize : 0;
    const qint64 heldRecords = (index.size() - kHeaderSize) / kIndexEntrySize;
    if (stated > index.size()) {
        return QStringLiteral("the index %1 is damaged: it states %2 records, its %3 bytes hold %4")
            .arg(name)
            .arg(statedRecords)
            .arg(index.size())
            .arg(heldRecords);
    }
    return QString();
}

} // namespace

ShapeLayer::ShapeLayer() = default;

ShapeLayer::ShapeLayer(const QString& path, const QString& name)
{
    if (!Load(path)) {
        m_errorText = QStringLiteral("Can not open file ") + path;
        if (!m_refusal.isEmpty()) {
            m_errorText += QStringLiteral(": ") + m_refusal;
        }
    }
    m_name = name;
}

ShapeLayer::ShapeLayer(const ShapeLayer& other) = default;

ShapeLayer& ShapeLayer::operator=(const ShapeLayer& other) = default;

ShapeLayer::~ShapeLayer() = default;

bool ShapeLayer::Load(const QString& path)
{
    m_path = path;
    m_refusal = CheckIndexSize(path);
    if (!m_refusal.isEmpty()) {
        return false;
    }
    // Through QFile, so the shipped layers are read from the program's resources alike.
    SAHooks hooks = QFileShapeHooks();
    const std::unique_ptr<SHPInfo, CloseShapeFile> handle(SHPOpenLL(path.toUtf8().constData(), "rb", &hooks));
    if (!handle) {
        return false;
    }

    int records = 0;
    int type = 0;
    double minimum[4] = {0.0, 0.0, 0.0, 0.0};
    double maximum[4] = {0.0, 0.0, 0.0, 0.0};
    SHPGetInfo(handle.get(), &records, &type, minimum, maximum);
    m_shapeType = type;
    m_bounds = QRectF(QPointF(minimum[0], minimum[1]), QPointF(maximum[0], maximum[1]));

    Debug(QStringLiteral("File open: ") + path);
    Debug(QStringLiteral("File length: ") + QString::number(handle->nFileSize));
    Debug(QStringLiteral("Shape Type: ") + QString::number(m_shapeType) + QLatin1Char(' ') + TypeName(m_shapeType));
    Debug(QStringLiteral("Bounding X Min: ") + QString::number(minimum[0]));
    Debug(QStringLiteral("Bounding Y Min: ") + QString::number(minimum[1]));
    Debug(QStringLiteral("Bounding X Max: ") + QString::number(maximum[0]));
    Debug(QStringLiteral("Bounding Y Max: ") + QString::number(maximum[1]));
    Debug(QStringLiteral("Number of records: ") + QString::number(records));

    // The header's file length may lie as well: a record is read only when it lies inside the file.
    const qint64 fileSize = QFileInfo(PairFile(path, QStringLiteral("shp"))).size();
    for (int index = 0; index < records; ++index) {
        if (qint64(handle->panRecOffset[index]) + handle->panRecSize[index] + 8 > fileSize) {
            continue;
        }
        // A record that cannot be read comes back null and is skipped.
        const std::unique_ptr<SHPObject, DestroyShape> shape(SHPReadObject(handle.get(), index));
        if (!shape) {
            continue;
        }
        switch (shape->nSHPType) {
        case kPoint:
            if (shape->nVertices > 0 && shape->padfX != nullptr && shape->padfY != nullptr) {
                m_points.append(QPointF(shape->padfX[0], shape->padfY[0]));
            }
            break;
        case kPolygon:
            AppendParts(*shape, m_polygonParts);
            break;
        case kPolyLine:
            AppendParts(*shape, m_lineParts);
            break;
        default:
            break;
        }
    }
    return true;
}

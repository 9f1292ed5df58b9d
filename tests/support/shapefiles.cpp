/*
 * Writes shapefile fixtures through shapelib: WriteShapeFile flattens each record's parts into
 * flat x/y arrays with part start offsets and appends them one record at a time, and
 * WriteBaseMapFixture fills the six base-map layer paths with small known shapes.
 */
#include "support/shapefiles.h"

#include <QDir>
#include <QFileInfo>

#include <memory>
#include <shapefil.h>
#include <vector>

#include "map/baselayers.h"

namespace testsupport {

namespace {

// Deleter that lets the unique_ptr close the file on every early return as well as at the end.
struct CloseShapeFile
{
    void operator()(SHPInfo* handle) const { SHPClose(handle); }
};

// Closed ring of five vertices, the first repeated at the end, running south-west, north-west,
// north-east, south-east; e.g. Square(-3,-3,3,3) starts and ends at (-3,-3).
ShapeRecord Square(double west, double south, double east, double north)
{
    return {{QPointF(west, south), QPointF(west, north), QPointF(east, north), QPointF(east, south),
             QPointF(west, south)}};
}

bool IsPointType(int shapeType)
{
    return shapeType == SHPT_POINT || shapeType == SHPT_POINTZ || shapeType == SHPT_POINTM;
}

bool IsMultiPointType(int shapeType)
{
    return shapeType == SHPT_MULTIPOINT || shapeType == SHPT_MULTIPOINTZ || shapeType == SHPT_MULTIPOINTM;
}

} // namespace

bool WriteShapeFile(const QString& path, int shapeType, const QVector<ShapeRecord>& records)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        return false;
    }
    const std::unique_ptr<SHPInfo, CloseShapeFile> handle(SHPCreate(path.toUtf8().constData(), shapeType));
    if (!handle) {
        return false;
    }
    // Point and multipoint shapes are written without part arrays; every other type passes one
    // start per part.
    const bool partless = IsPointType(shapeType) || IsMultiPointType(shapeType);
    for (const ShapeRecord& record : records) {
        std::vector<int> starts;
        std::vector<double> x;
        std::vector<double> y;
        for (const QVector<QPointF>& part : record) {
            // A part starts at the index its first vertex gets in the flat arrays; e.g. parts of 5
            // and 4 vertices give starts {0, 5} and 9 vertices in all.
            starts.push_back(static_cast<int>(x.size()));
            for (const QPointF& vertex : part) {
                x.push_back(vertex.x());
                y.push_back(vertex.y());
            }
        }
        SHPObject* shape = SHPCreateObject(shapeType, -1, partless ? 0 : static_cast<int>(starts.size()),
                                           partless ? nullptr : starts.data(), nullptr, static_cast<int>(x.size()),
                                           x.data(), y.data(), nullptr, nullptr);
        if (shape == nullptr) {
            return false;
        }
        const int written = SHPWriteObject(handle.get(), -1, shape);
        // Destroyed before the result is checked, so a failed write still frees the object.
        SHPDestroyObject(shape);
        if (written < 0) {
            return false;
        }
    }
    return true;
}

bool WriteBaseMapFixture()
{
    const QVector<BaseLayer> layers = BaseLayers();
    if (layers.size() != 6) {
        return false;
    }
    return WriteShapeFile(layers[0].path, SHPT_POLYGON, {Square(-10, -10, 10, 10)}) &&
           WriteShapeFile(layers[1].path, SHPT_POLYGON, {Square(-3, -3, 3, 3)}) &&
           WriteShapeFile(layers[2].path, SHPT_POLYGON, {Square(6, 6, 8, 8)}) &&
           WriteShapeFile(layers[3].path, SHPT_ARC, {{{QPointF(-8, -8), QPointF(-4, -6)}}}) &&
           WriteShapeFile(layers[4].path, SHPT_ARC, {{{QPointF(-9, -10), QPointF(-9, 10)}}}) &&
           WriteShapeFile(layers[5].path, SHPT_POINT, {{{QPointF(8, -8)}}});
}

} // namespace testsupport

#pragma once

#include <QPointF>
#include <QRectF>
#include <QString>
#include <QVector>
#include <cstdint>

// One shape file read into memory as plain geometry in the file's own coordinates (x longitude,
// y latitude): polygon parts, line parts and points. It neither projects nor draws.
class ShapeLayer
{
public:
    ShapeLayer();
    // Reads the file; when it cannot be opened the error text names it. The name is kept either way.
    ShapeLayer(const QString& path, const QString& name);
    ShapeLayer(const ShapeLayer& other);
    ShapeLayer& operator=(const ShapeLayer& other);
    ~ShapeLayer();

    // Appends the file's geometry to what the layer holds; false when it cannot be opened or its
    // index is damaged (the error text then says why).
    bool Load(const QString& path);

    std::int32_t ShapeType() const { return m_shapeType; }
    QRectF Bounds() const { return m_bounds; }
    QString Path() const { return m_path; }
    QString ErrorText() const { return m_errorText; }
    QString Name() const { return m_name; }
    const QVector<QVector<QPointF>>& PolygonParts() const { return m_polygonParts; }
    const QVector<QVector<QPointF>>& LineParts() const { return m_lineParts; }
    const QVector<QPointF>& Points() const { return m_points; }

    // The file format's codes of the types drawn; the others load without geometry.
    static constexpr std::int32_t kPoint = 1;
    static constexpr std::int32_t kPolyLine = 3;
    static constexpr std::int32_t kPolygon = 5;

private:
    // 0: null shape, also while nothing was read.
    std::int32_t m_shapeType = 0;
    QRectF m_bounds;
    QString m_path;
    QString m_errorText;
    // Why the last Load refused the file, in words; empty when it was read or could not be opened.
    QString m_refusal;
    QString m_name;
    QVector<QVector<QPointF>> m_polygonParts;
    QVector<QVector<QPointF>> m_lineParts;
    QVector<QPointF> m_points;
};

#pragma once

#include <QRectF>
#include <QVector>
#include <cstdint>

// Finds the points of a long list that lie in a small part of the vector map's scene without
// walking the whole list: each point's index is kept in the cell of a coarse grid it falls into.
class SceneGrid
{
public:
    // Holds nothing and has no cells.
    SceneGrid() = default;
    // A square scene of the given side, cut into cells x cells.
    SceneGrid(double sceneSide, int cells);

    // The next index of the list, at scene coordinates (x, y); points off the scene go to the
    // nearest edge cell.
    void Append(std::int32_t x, std::int32_t y);
    // Indices, ascending, of the points in every cell the rectangle touches: a superset of those
    // inside it.
    QVector<int> Candidates(const QRectF& area) const;
    int Size() const { return m_size; }
    double SceneSide() const { return m_cellSide * m_cells; }

private:
    int Cell(double coordinate) const;

    double m_cellSide = 0.0;
    int m_cells = 0;
    int m_size = 0;
    QVector<QVector<int>> m_grid;
};

/*
 * Buckets point indices by the grid cell of a square scene and answers rectangle queries from the
 * cells touched.
 */
#include "map/scenegrid.h"

#include <algorithm>
#include <cmath>

SceneGrid::SceneGrid(double sceneSide, int cells) : m_cellSide(sceneSide / cells), m_cells(cells), m_grid(cells * cells)
{
}

int SceneGrid::Cell(double coordinate) const
{
    // Negative, zero and NaN coordinates fall into cell 0, since the test is also true for NaN.
    if (!(coordinate > 0.0)) {
        return 0;
    }
    // A side of 1000 cut into 10 gives cells of 100: x 250 lands in cell 2, x 1200 is capped at 9.
    return std::min(m_cells - 1, int(coordinate / m_cellSide));
}

void SceneGrid::Append(std::int32_t x, std::int32_t y)
{
    m_grid[Cell(y) * m_cells + Cell(x)].append(m_size);
    ++m_size;
}

QVector<int> SceneGrid::Candidates(const QRectF& area) const
{
    QVector<int> found;
    const int left = Cell(area.left());
    const int right = Cell(area.right());
    const int top = Cell(area.top());
    const int bottom = Cell(area.bottom());
    for (int row = top; row <= bottom; ++row) {
        for (int column = left; column <= right; ++column) {
            found += m_grid[row * m_cells + column];
        }
    }
    // The list's own order, so that the layout stacks its items as the list has them.
    std::sort(found.begin(), found.end());
    return found;
}

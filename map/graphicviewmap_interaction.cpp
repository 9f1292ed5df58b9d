#include "map/graphicviewmap.h"

#include <QMouseEvent>
#include <QWheelEvent>

// The map answers the mouse as a plain scrolling view for now: dragging scrolls, the wheel
// scrolls, and there are no menus yet.

void GraphicViewMap::mousePressEvent(QMouseEvent* event)
{
    QGraphicsView::mousePressEvent(event);
}

void GraphicViewMap::mouseMoveEvent(QMouseEvent* event)
{
    QGraphicsView::mouseMoveEvent(event);
}

void GraphicViewMap::mouseReleaseEvent(QMouseEvent* event)
{
    QGraphicsView::mouseReleaseEvent(event);
}

void GraphicViewMap::wheelEvent(QWheelEvent* event)
{
    QGraphicsView::wheelEvent(event);
}

void GraphicViewMap::scrollContentsBy(int dx, int dy)
{
    QGraphicsView::scrollContentsBy(dx, dy);
}

void GraphicViewMap::onSlideZoom(int /*value*/) {}

void GraphicViewMap::ShowContextMenu(QPoint /*point*/) {}

void GraphicViewMap::OnChangeDisplayShader() {}

void GraphicViewMap::OnDeleteWaypoint() {}

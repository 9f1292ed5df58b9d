/*
 * Builds left-button mouse events at a given x on a widget and delivers them at once with
 * QApplication::sendEvent; ClickBar first fixes the width, so x maps to a known place on the bar.
 */
#include "support/barmouse.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

namespace testsupport {

void SendBarMouse(QWidget* widget, QEvent::Type type, int x)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    // The button counts as held for presses and moves and is released only by the release event.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(x, 5), button, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

void ClickBar(QWidget* widget, int x)
{
    widget->setFixedWidth(202);
    SendBarMouse(widget, QEvent::MouseButtonPress, x);
    SendBarMouse(widget, QEvent::MouseButtonRelease, x);
}

} // namespace testsupport

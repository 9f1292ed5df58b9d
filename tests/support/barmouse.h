#pragma once

#include <QEvent>

class QWidget;

namespace testsupport {

// One mouse event of the left button at x in the widget, as a user's press, drag step (button
// held) or release sends it to a level bar.
void SendBarMouse(QWidget* widget, QEvent::Type type, int x);

// A press and release at x, after the widget was made 202 pixels wide (200 inside its border).
void ClickBar(QWidget* widget, int x);

} // namespace testsupport

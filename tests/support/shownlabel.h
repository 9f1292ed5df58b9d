#pragma once

#include <QString>

class QLabel;
class QWidget;

namespace testsupport {

// What a label (a message box's text, a tooltip) shows, as plain text: its text read as markup
// when its format says so (for the automatic format, when Qt takes the text for markup), as the
// label itself decides. Line breaks come back as "\n".
QString ShownText(const QLabel& label);

// Shows the tooltip text over the widget as the user would see it and returns what its label
// shows (see ShownText); empty when no tooltip appeared.
QString ShownToolTip(const QString& toolTip, QWidget& widget);

} // namespace testsupport

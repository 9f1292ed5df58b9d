#pragma once

#include <QString>

// A tooltip for text from outside (a METAR, the simulator's aircraft title, a stored-weather
// description): Qt shows a tooltip that looks like markup as rich text, so such a text is turned
// into rich text that shows it as it stands. Other texts are kept as they are.
QString PlainToolTip(const QString& text);

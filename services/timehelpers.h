#pragma once

#include <QString>

// "hh:mm" for a duration in minutes; hours may exceed two digits (6000 gives "100:00").
QString MinutesToHourMinute(int minutes);

// Replaces %d %m %Y %y %h %i %s by the current UTC day, month, year, two-digit year, hour, minute
// and second, as the user's own weather addresses use them. Other text stays as it is.
QString ExpandDateTimePlaceholders(const QString& text);

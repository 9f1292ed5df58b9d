/*
 * Formats minute counts as hours and minutes, and fills date and time placeholders from the
 * aviation clock's current UTC seconds.
 */
#include "services/timehelpers.h"

#include <QDateTime>
#include <QLocale>

#include "aviation/clock.h"

QString MinutesToHourMinute(int minutes)
{
    // Example: 125 gives 2 hours and a rest of 5, padded to "02:05".
    const int hours = minutes / 60;
    const int rest = minutes - 60 * hours;
    return QStringLiteral("%1:%2").arg(hours, 2, 10, QLatin1Char('0')).arg(rest, 2, 10, QLatin1Char('0'));
}

QString ExpandDateTimePlaceholders(const QString& text)
{
    static const struct
    {
        const char* placeholder;
        const char* format;
    } kPlaceholders[] = {
        {"%d", "dd"}, {"%m", "MM"}, {"%Y", "yyyy"}, {"%y", "yy"}, {"%h", "hh"}, {"%i", "mm"}, {"%s", "ss"},
    };
    // One moment for every placeholder, so a minute cannot roll over half-way.
    const QDateTime now = QDateTime::fromSecsSinceEpoch(aviation::UtcNow(), Qt::UTC);
    QString result = text;
    for (const auto& entry : kPlaceholders) {
        const QString placeholder = QLatin1String(entry.placeholder);
        if (result.contains(placeholder)) {
            // The C locale keeps the digits ASCII whatever the user's locale is. Each inserted
            // text is digits only, so no replacement can form a later placeholder.
            result.replace(placeholder, QLocale::c().toString(now, QLatin1String(entry.format)));
        }
    }
    return result;
}

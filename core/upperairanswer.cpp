#include "core/upperairanswer.h"

#include "weather/weatherwrapper.h"

namespace {

// What is quoted of an answer: enough to know it again, never a page.
constexpr int kQuotedLength = 80;
// Where an HTML page's title is looked for.
constexpr int kTitleSearchLength = 4096;

QString Quoted(const QString& text)
{
    const QString simple = text.simplified();
    return simple.size() > kQuotedLength ? simple.left(kQuotedLength) + QStringLiteral("...") : simple;
}

// The title of an HTML page, found by plain search in its head; empty when it has none.
QString PageTitle(const QString& page)
{
    const QString head = page.left(kTitleSearchLength);
    const int open = head.indexOf(QLatin1String("<title"), 0, Qt::CaseInsensitive);
    if (open < 0)
        return QString();
    const int start = head.indexOf(QLatin1Char('>'), open);
    const int end = head.indexOf(QLatin1String("</title"), start, Qt::CaseInsensitive);
    return start < 0 || end < 0 ? QString() : Quoted(head.mid(start + 1, end - start - 1));
}

QString WhatInstead(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("an empty answer");
    if (trimmed.startsWith(QLatin1Char('<'))) {
        const QString title = PageTitle(trimmed);
        return title.isEmpty() ? QStringLiteral("an HTML page") : QStringLiteral("an HTML page (%1)").arg(title);
    }
    const QString first = trimmed.section(QLatin1Char('\n'), 0, 0);
    if (first.contains(QLatin1String("Error")))
        return QStringLiteral("the server's error (%1)").arg(Quoted(first));
    const int lines = trimmed.count(QLatin1Char('\n')) + 1;
    if (lines == 1 && first.contains(QLatin1Char('#')))
        return QStringLiteral("its first line alone, without a report");
    return QStringLiteral("%1 line(s) without an upper-air report, beginning \"%2\"").arg(lines).arg(Quoted(first));
}

} // namespace

UpperAirAnswer UpperAirAnswer::Of(const QString& text)
{
    UpperAirAnswer answer;
    answer.m_reports = WeatherWrapper::UpperAirReportCount(text);
    if (answer.m_reports == 0)
        answer.m_instead = WhatInstead(text);
    return answer;
}

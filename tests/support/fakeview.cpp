/*
 * Builds the fake main window from the part fakes, all writing into one call log so the order of
 * calls holds across parts. Log lines from the core are kept with their level and can be searched
 * or stripped of their time prefix.
 */
#include "support/fakeview.h"

#include <QRegularExpression>

namespace testsupport {

// The parts keep only the address of the shared list until they record into it.
FakeView::FakeView()
    : FakeWeatherPanel(&m_calls), FakeLiveData(&m_calls), FakeFrame(&m_calls), FakePlanner(&m_calls),
      FakeLoadEditor(&m_calls), FakeDialogs(&m_calls)
{
}

FakeView::~FakeView() = default;

QList<FakeView::LogLine> FakeView::LinesWith(const QString& fragment) const
{
    QList<LogLine> found;
    for (const LogLine& line : logLines) {
        if (line.text.contains(fragment))
            found.append(line);
    }
    return found;
}

bool FakeView::HasLine(const QString& fragment, int level) const
{
    for (const LogLine& line : logLines) {
        // The level must match exactly as well as the fragment.
        if (line.level == level && line.text.contains(fragment))
            return true;
    }
    return false;
}

QStringList FakeView::Texts() const
{
    // Strips a leading "12:34:56:789 - " style stamp; lines without it stay as they are.
    static const QRegularExpression prefix(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d:\\d\\d\\d - "));
    QStringList texts;
    for (const LogLine& line : logLines)
        texts.append(QString(line.text).remove(prefix));
    return texts;
}

void FakeView::OnOutputDebugstring(QString item, int level)
{
    logLines.append({item, level});
}

bool FakeView::checkStart()
{
    return true;
}

} // namespace testsupport

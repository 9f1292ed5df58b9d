/*
 * Builds a WeatherAge from a station and its DDHHMM time text, taking freshness and the
 * observation time from WeatherWrapper and the age from aviation::UtcNow, then renders it as
 * panel, status-bar and log text. Every text is empty while the report is fresh. NewestOf turns
 * WeatherWrapper's index into a pointer into the given vector.
 */
#include "core/weatherage.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLocale>

#include <optional>

#include "aviation/clock.h"
#include "aviation/metar.h"
#include "services/stringhelpers.h"
#include "weather/weatherwrapper.h"

namespace {

QString Tr(const char* text)
{
    return QCoreApplication::translate("WeatherAge", text);
}

QDateTime Utc(std::int64_t seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
}

} // namespace

// A report at exactly 0,0 gives a default WeatherAge, which is not outdated.
WeatherAge WeatherAge::Of(const aviation::weather::Metar& report)
{
    // "No weather" and a report nobody placed carry no time of weather in use.
    if (report.GetLatitude() == 0.0 && report.GetLongitude() == 0.0)
        return WeatherAge();
    return Of(WStringToQString(report.GetICAO()), report.GetTimeText());
}

WeatherAge WeatherAge::Of(const QString& station, const std::wstring& timeText)
{
    WeatherAge age;
    age.m_station = station;
    age.m_timeText = WStringToQString(timeText);
    // Outdated and time known are separate: a report whose time cannot be read may be outdated yet
    // have no age.
    age.m_outdated = !WeatherWrapper::IsFresh(timeText);
    const std::optional<std::int64_t> observed = WeatherWrapper::ObservedAt(timeText);
    age.m_timeKnown = observed.has_value();
    if (observed) {
        age.m_observed = *observed;
        // Negative when the report lies ahead of the clock; Text and LogText then say "ahead".
        age.m_age = aviation::UtcNow() - *observed;
    }
    return age;
}

WeatherAge::Newest WeatherAge::NewestOf(const std::vector<aviation::weather::Metar>& reports)
{
    const WeatherWrapper::Newest found = WeatherWrapper::NewestOf(reports);
    Newest newest;
    if (found.index >= 0) {
        // The pointer points into reports and is only valid while that vector stays unchanged.
        newest.report = &reports[static_cast<std::size_t>(found.index)];
        newest.observed = found.observed;
    }
    return newest;
}

// Truncates to whole minutes. 2700 s gives "45 min"; 18600 s is 310 min, giving "5 h 10 min";
// below 48 h it stays in hours; 180000 s is 50 h, giving "2 days 2 h".
QString WeatherAge::Duration(std::int64_t seconds)
{
    const std::int64_t minutes = seconds / 60;
    if (minutes < 60)
        return Tr("%1 min").arg(minutes);
    const std::int64_t hours = minutes / 60;
    if (hours < 48)
        return Tr("%1 h %2 min").arg(hours).arg(minutes % 60);
    return Tr("%1 days %2 h").arg(hours / 24).arg(hours % 24);
}

QString WeatherAge::Text() const
{
    if (!m_outdated)
        return QString();
    if (!m_timeKnown)
        return Tr("%1, its time \"%2\" cannot be read").arg(m_station, m_timeText);
    // The same date form in every language: the report's own time is UTC.
    const QString when =
        QLocale::c().toString(Utc(m_observed), QStringLiteral("dd MMM HH:mm")) + QStringLiteral(" UTC");
    if (m_age < 0)
        return Tr("%1 of %2, %3 ahead of this computer's clock").arg(m_station, when, Duration(-m_age));
    return Tr("%1 of %2, %3 old").arg(m_station, when, Duration(m_age));
}

QString WeatherAge::Shown() const
{
    if (!m_outdated)
        return QString();
    return Tr("Outdated weather: %1").arg(Text());
}

QString WeatherAge::LogText() const
{
    if (!m_outdated)
        return QString();
    const QString when = m_timeKnown
                             ? Utc(m_observed).toString(QStringLiteral("yyyy-MM-dd HH:mm")) + QStringLiteral(" UTC")
                             : QStringLiteral("an unreadable time");
    QString age;
    if (!m_timeKnown)
        age = QStringLiteral("of unknown age");
    else if (m_age < 0)
        age = QStringLiteral("%1 ahead of this computer's clock").arg(Duration(-m_age));
    else
        age = QStringLiteral("%1 old").arg(Duration(m_age));
    // Appends Z to the raw time text and names the rule's span through Duration(kFreshSeconds).
    return QStringLiteral("%1 %2 of %3, %4 (a report counts as outdated %5 after its time)")
        .arg(m_station, m_timeText + QLatin1Char('Z'), when, age, Duration(WeatherWrapper::kFreshSeconds));
}

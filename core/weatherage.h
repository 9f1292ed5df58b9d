#pragma once

#include <QString>

#include <cstdint>
#include <string>
#include <vector>

namespace aviation::weather {
class Metar;
}

// The age of a report of the weather in use, once the stores' freshness rule counts it outdated
// (observed more than three hours before now, or at a time that is no time): what the METAR panel,
// the status bar and the log say of it. Every door that shows or sends weather asks this one.
class WeatherAge
{
public:
    // The report's age at the clock's now (aviation::UtcNow, as the rule reads it); a report that
    // names no place is not looked at.
    static WeatherAge Of(const aviation::weather::Metar& report);
    // The age of a report of that station and time text ("DDHHMM"), as Of gives it.
    static WeatherAge Of(const QString& station, const std::wstring& timeText);

    bool Outdated() const { return m_outdated; }
    // "EDDF of 09 Dec 12:20 UTC, 4 days 0 h old"; empty while the report is fresh.
    QString Text() const;
    // The panel's and the status bar's words: "Outdated weather: " and Text(); empty while fresh.
    QString Shown() const;
    // The log line, with the full date and the rule; empty while fresh.
    QString LogText() const;
    // Station and time, to tell one outdated report from the next.
    QString Key() const { return m_station + QLatin1Char(' ') + m_timeText; }

    // "45 min", "5 h 10 min", "4 days 2 h".
    static QString Duration(std::int64_t seconds);

    // Weather is as new as its newest report: the one observed last among those whose time reads,
    // with that time (UTC seconds, placed as the freshness rule places it); no report when none
    // reads.
    struct Newest
    {
        const aviation::weather::Metar* report = nullptr;
        std::int64_t observed = 0;
    };
    static Newest NewestOf(const std::vector<aviation::weather::Metar>& reports);

private:
    bool m_outdated = false;
    bool m_timeKnown = false;
    QString m_station;
    QString m_timeText;
    std::int64_t m_observed = 0;
    std::int64_t m_age = 0;
};

#pragma once

#include <QString>

// An upper-air answer as the stores would read it: how many reports it holds, and where it holds
// none (an empty 200, an error page, a file cut after its first line), what it was instead, in
// words for the log and the Data dock. Such an answer never takes the place of the upper air in
// use.
class UpperAirAnswer
{
public:
    static UpperAirAnswer Of(const QString& text);

    bool IsUpperAir() const { return m_reports > 0; }
    int Reports() const { return m_reports; }
    // "an empty answer", "an HTML page (502 Bad Gateway)", "its first line alone, without a
    // report", ...; empty for upper air.
    QString Instead() const { return m_instead; }

private:
    int m_reports = 0;
    QString m_instead;
};

/*
 * Checks WeatherAge::Of against a fixed clock. Each data row decodes a METAR, and the resulting
 * age's Outdated flag, Shown text and LogText must all agree with the row's expected panel text.
 * The rows cover a fresh report, the edge at exactly three hours, old reports, a day of the
 * previous month, a report timed after the clock, and an unreadable time group. A separate test
 * covers a report with no weather.
 */
#include <QtTest>

#include "aviation/metar.h"
#include "core/weatherage.h"
#include "support/fixedclock.h"

class TestWeatherAge : public QObject
{
    Q_OBJECT

private slots:
    void ageOfTheReport_data();
    void ageOfTheReport();
    void reportOfNoPlace();
};

void TestWeatherAge::ageOfTheReport_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QString>("report");
    // The panel's and the status bar's words; empty while the report is fresh.
    QTest::addColumn<QString>("shown");

    // Times are built in UTC, so the expected ages do not depend on the machine's time zone.
    const auto at = [](int year, int month, int day, int hour, int minute) {
        return QDateTime(QDate(year, month, day), QTime(hour, minute), Qt::UTC);
    };
    const QString frankfurt = QStringLiteral("EDDF 131220Z 24012KT 9999 BKN040 08/03 Q1012");
    QTest::newRow("ten minutes") << at(2026, 12, 13, 12, 30) << frankfurt << QString();
    // Exactly three hours old still counts as fresh; one minute more, in the next row, is
    // outdated.
    QTest::newRow("three hours") << at(2026, 12, 13, 15, 20) << frankfurt << QString();
    QTest::newRow("three hours and a minute")
        << at(2026, 12, 13, 15, 21) << frankfurt
        << QStringLiteral("Outdated weather: EDDF of 13 Dec 12:20 UTC, 3 h 1 min old");
    QTest::newRow("four days") << at(2026, 12, 17, 12, 20) << frankfurt
                               << QStringLiteral("Outdated weather: EDDF of 13 Dec 12:20 UTC, 4 days 0 h old");
    // A day after today's is of the month before.
    QTest::newRow("last month's day") << at(2027, 1, 1, 0, 10)
                                      << QStringLiteral("LFPG 311230Z 23010KT 9999 SCT030 09/04 Q1010")
                                      << QStringLiteral("Outdated weather: LFPG of 31 Dec 12:30 UTC, 11 h 40 min old");
    // A computer's clock behind the report's time.
    QTest::newRow("ahead of the clock")
        << at(2026, 12, 13, 12, 0) << QStringLiteral("EDDF 131250Z 24012KT 9999 BKN040 08/03 Q1012")
        << QStringLiteral("Outdated weather: EDDF of 13 Dec 12:50 UTC, 50 min ahead of this computer's clock");
    // Hour 24 and minute 60 are out of range, so the text quotes the raw group instead of a time.
    QTest::newRow("no time of day") << at(2026, 12, 13, 12, 0)
                                    << QStringLiteral("EDDF 132460Z 24012KT 9999 BKN040 08/03 Q1012")
                                    << QStringLiteral("Outdated weather: EDDF, its time \"132460\" cannot be read");
}

// The stores' freshness rule decides; the words say the report's own UTC time and how old it is.
void TestWeatherAge::ageOfTheReport()
{
    QFETCH(QDateTime, now);
    QFETCH(QString, report);
    QFETCH(QString, shown);
    // Built from the row's time in seconds since the epoch and kept alive until every check below
    // has run.
    testsupport::FixedClock clock(now.toSecsSinceEpoch());
    aviation::weather::Metar metar(report.toStdWString());
    metar.Decode();
    metar.SetLatitude(50.03);
    metar.SetLongitude(8.57);

    const WeatherAge age = WeatherAge::Of(metar);
    // Outdated must be true exactly when there is panel text, and the log text must be present
    // exactly then too.
    QCOMPARE(age.Outdated(), !shown.isEmpty());
    QCOMPARE(age.Shown(), shown);
    QCOMPARE(age.LogText().isEmpty(), shown.isEmpty());
    // Every outdated log line ends by stating the three-hour rule.
    if (!shown.isEmpty())
        QVERIFY2(age.LogText().endsWith(QStringLiteral("(a report counts as outdated 3 h 0 min after its time)")),
                 qPrintable(age.LogText()));
}

// "No weather" is no weather in use of any age.
void TestWeatherAge::reportOfNoPlace()
{
    testsupport::FixedClock clock(2026, 12, 17, 12, 0);
    aviation::weather::Metar metar(L"NO WEATHER");
    QVERIFY(!WeatherAge::Of(metar).Outdated());
    QVERIFY(WeatherAge::Of(metar).Shown().isEmpty());
}

QTEST_MAIN(TestWeatherAge)
#include "tst_weatherage.moc"

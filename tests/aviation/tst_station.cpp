/*
 * Checks the weather Station class in four ways: turning a report's day, hour and minute into a
 * full time against a pinned clock; decoding one fixed-column line of the station list; refusing
 * short lines without touching the station; and copying by assignment. Each data function fills
 * rows that the slot of the same stem fetches by column name.
 */
#include <QtTest>

#include <cmath>

#include "aviation/station.h"
#include "support/fixedclock.h"

using aviation::weather::Station;
using testsupport::FixedClock;

class TestStation : public QObject
{
    Q_OBJECT

private slots:
    void observationTime_data();
    void observationTime();
    void stationLine_data();
    void stationLine();
    void shortLineGivesNoStation();
    void copyKeepsEveryField();
};

void TestStation::observationTime_data()
{
    QTest::addColumn<qint64>("now");
    QTest::addColumn<int>("day");
    QTest::addColumn<int>("hour");
    QTest::addColumn<int>("minute");
    QTest::addColumn<qint64>("expected");

    // Seconds of "now" are kept; the report's day, hour and minute replace the rest.
    QTest::newRow("same day this month") << qint64(FixedClock::Seconds(2026, 6, 15, 12, 0, 7)) << 15 << 9 << 50
                                         << qint64(FixedClock::Seconds(2026, 6, 15, 9, 50, 7));
    // Day 16 is later than today's 15th, so the report belongs to the month before: June 15 gives
    // May 16.
    QTest::newRow("later day previous month") << qint64(FixedClock::Seconds(2026, 6, 15, 12, 0, 0)) << 16 << 23 << 20
                                              << qint64(FixedClock::Seconds(2026, 5, 16, 23, 20, 0));
    QTest::newRow("31st after a 31-day month") << qint64(FixedClock::Seconds(2026, 8, 1, 0, 10, 0)) << 31 << 23 << 50
                                               << qint64(FixedClock::Seconds(2026, 7, 31, 23, 50, 0));
    // June has 30 days: June 31st rolls over into July 1st.
    QTest::newRow("31st after a 30-day month") << qint64(FixedClock::Seconds(2026, 7, 1, 0, 10, 0)) << 31 << 23 << 50
                                               << qint64(FixedClock::Seconds(2026, 7, 1, 23, 50, 0));
    // Day 31 seen on January 1st steps back across the year boundary as well as the month.
    QTest::newRow("January back to December") << qint64(FixedClock::Seconds(2027, 1, 1, 0, 5, 0)) << 31 << 23 << 55
                                              << qint64(FixedClock::Seconds(2026, 12, 31, 23, 55, 0));
}

void TestStation::observationTime()
{
    QFETCH(qint64, now);
    QFETCH(int, day);
    QFETCH(int, hour);
    QFETCH(int, minute);
    QFETCH(qint64, expected);

    // The fixed clock supplies the "now" that SetObservationTime reads. Each row's expected value
    // depends on this clock, so it is set up before the call.
    FixedClock clock(now);
    Station station;
    station.SetObservationTime(day, hour, minute);
    QCOMPARE(qint64(station.GetObservationTime()), expected);
}

void TestStation::stationLine_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("latitude");
    QTest::addColumn<double>("longitude");
    QTest::addColumn<int>("elevation");

    // Worked numbers: the id is the first five characters ("010010" gives "01001"). The name keeps
    // its trailing blanks. 7056N gives 70 + 56/60 = 70.9333, and W makes 00840 negative, -(8 +
    // 40/60) = -8.6667. The expected elevations are the last field times about 3.28, rounded down:
    // 0009 gives 29 and 0112 gives 367.
    QTest::newRow("north west") << "010010 ENJA   JAN MAYEN(NOR-NAVY) NO 7056N 00840W 0009"
                                << "01001"
                                << "JAN MAYEN(NOR-NAVY)" << 70.9333 << -8.6667 << 29;
    QTest::newRow("south west") << "917650 NSTU   PAGO PAGO/INT.AIRP  US 1420S 17043W 0003"
                                << "91765"
                                << "PAGO PAGO/INT.AIRP " << -14.3333 << -170.7167 << 9;
    QTest::newRow("south west minutes") << "917660 XXXX   APIA                WS 1403S 17127W 0002"
                                        << "91766"
                                        << "APIA               " << -14.05 << -171.45 << 6;
    QTest::newRow("north east") << "106370 EDDF   FRANKFURT/MAIN      DL 5002N 00834E 0112"
                                << "10637"
                                << "FRANKFURT/MAIN     " << 50.0333 << 8.5667 << 367;
    QTest::newRow("south east") << "947670 YSSY   SYDNEY AIRPORT      AU 3357S 15111E 0006"
                                << "94767"
                                << "SYDNEY AIRPORT     " << -33.95 << 151.1833 << 19;
    // The line is one character shorter than the full 54, so the elevation field is cut off and
    // reads as 0 while every other field still decodes.
    QTest::newRow("53 characters, no elevation") << "106370 EDDF   FRANKFURT/MAIN      DL 5002N 00834E 011"
                                                 << "10637"
                                                 << "FRANKFURT/MAIN     " << 50.0333 << 8.5667 << 0;
    QTest::newRow("blank elevation") << "999990        LAST STATION        XX 0100N 00100E     "
                                     << "99999"
                                     << "LAST STATION       " << 1.0 << 1.0 << 0;
    // A trailing CR, as left when CRLF text is split on LF, must not change any field.
    QTest::newRow("carriage return") << "010010 ENJA   JAN MAYEN(NOR-NAVY) NO 7056N 00840W 0009\r"
                                     << "01001"
                                     << "JAN MAYEN(NOR-NAVY)" << 70.9333 << -8.6667 << 29;
}

void TestStation::stationLine()
{
    QFETCH(QString, line);
    QFETCH(QString, id);
    QFETCH(QString, name);
    QFETCH(double, latitude);
    QFETCH(double, longitude);
    QFETCH(int, elevation);

    Station station;
    // DecodeStationLine takes a wide string and reports whether the line gave a station.
    QVERIFY(station.DecodeStationLine(line.toStdWString()));
    QCOMPARE(QString::fromStdWString(station.GetICAO()), id);
    QCOMPARE(QString::fromStdWString(station.GetName()), name);
    // The coordinates are built from degrees and minutes, so they are compared within 1e-3, and
    // the actual value is printed if the check fails.
    QVERIFY2(std::fabs(station.GetLatitude() - latitude) < 1e-3, qPrintable(QString::number(station.GetLatitude())));
    QVERIFY2(std::fabs(station.GetLongitude() - longitude) < 1e-3, qPrintable(QString::number(station.GetLongitude())));
    QCOMPARE(station.GetElevation(), elevation);
}

void TestStation::shortLineGivesNoStation()
{
    // The station gets known fields first so the test can see that a failed decode leaves them as
    // they were.
    Station station(L"EDDF", L"Frankfurt", L"DE", 364, aviation::Position(50.0, 8.5));
    // This line stops inside the longitude field, and the empty line below has no fields at all.
    QVERIFY(!station.DecodeStationLine(L"010010 ENJA   JAN MAYEN(NOR-NAVY) NO 7056N 008"));
    QVERIFY(!station.DecodeStationLine(L""));
    QVERIFY(station.GetICAO() == L"EDDF");
    QCOMPARE(station.GetLatitude(), 50.0);
}

void TestStation::copyKeepsEveryField()
{
    Station original(L"LSZH", L"Zurich", L"CH", 1416, aviation::Position(47.46, 8.55));
    // This overload takes the time in seconds directly, so the copy can be checked for it as well.
    original.SetObservationTime(std::int64_t(1700000000));
    Station copy;
    // The copy is default-constructed and then assigned, so this exercises copy assignment rather
    // than the copy constructor.
    copy = original;
    QVERIFY(copy.GetICAO() == L"LSZH");
    QVERIFY(copy.GetName() == L"Zurich");
    QVERIFY(copy.GetCountry() == L"CH");
    QCOMPARE(copy.GetElevation(), 1416);
    QCOMPARE(qint64(copy.GetObservationTime()), qint64(1700000000));
    QVERIFY(copy.GetPosition() == aviation::Position(47.46, 8.55));
}

QTEST_GUILESS_MAIN(TestStation)
#include "tst_station.moc"

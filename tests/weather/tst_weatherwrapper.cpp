/*
 * Checks the weather store through its public calls. initTestCase loads the built-in airports
 * once, MakeWrapper builds a new store holding all of them for each test, and cleanup destroys
 * that store after each test. Report sections are cut from a fixture bundle by Section and fed to
 * Initialize by kind. The tests then check look-ups by position or code, freshness, progress and
 * debug signals, upper-air replacement and switching, and the seeded generator. Tests that depend
 * on report age create a FixedClock before loading, so ages are measured against that fixed time.
 */
#include <QtTest>

#include <memory>

#include "aviation/clock.h"
#include "aviation/grib.h"
#include "aviation/metar.h"
#include "aviation/synop.h"
#include "navdata/navdataintern.h"
#include "support/fixedclock.h"
#include "support/testdata.h"
#include "weather/weatherwrapper.h"

using aviation::Position;
using aviation::weather::Metar;
using aviation::weather::Station;
using testsupport::FixedClock;

namespace {

// Close to the built-in EDDF entry (latitude about 50.0365), so look-ups around it find EDDF
// first.
const Position kFrankfurt(50.03, 8.57);
// An open-ocean point where the tests expect no airport within 20 NM.
const Position kMidAtlantic(30.0, -40.0);

// One section of the fixture bundle, without its markers.
QString Section(const QString& name)
{
    // The whole bundle is read again on each call.
    const QString bundle = QString::fromUtf8(testsupport::ReadData(QStringLiteral("navdata/weather_airports.txt")));
    const QString open = QStringLiteral("[%1]\n").arg(name);
    // For name "METAR" the marker "[METAR]\n" is 8 characters long, so from points at the first
    // character after the marker's line, and mid stops just before "[/METAR]".
    const int from = bundle.indexOf(open) + open.size();
    const int to = bundle.indexOf(QStringLiteral("[/%1]").arg(name));
    return bundle.mid(from, to - from);
}

// Turns the station's wide-string code into a QString so it can be compared against QStringLiteral
// values.
QString Identifier(const Station& station)
{
    return QString::fromStdWString(station.GetICAO());
}

} // namespace

// Each private slot is one test case, and a slot with a _data twin runs once per row added there.
class TestWeatherWrapper : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void airportsOfTheBuiltInList();
    void metarSectionAtBuiltInAirports_data();
    void metarSectionAtBuiltInAirports();
    void largeLoadPacesItsProgress();
    void nearestMetarAndAirport();
    void freshness_data();
    void freshness();
    void staleReportIsFlaggedInTheStore();
    void synopsAndStations();
    void upperAirAndTaf();
    void replaceTakesOnlyUpperAir_data();
    void replaceTakesOnlyUpperAir();
    void upperAirSwitchIsAChange();
    void debugHookAndRandom();

private:
    // Replaces any earlier store, so each test starts with exactly the built-in airports. The
    // returned pointer stays valid until cleanup resets m_wrapper.
    WeatherWrapper* MakeWrapper();

    // Owns the store under test; cleanup releases it after every test, so no state or signal
    // connections carry over.
    std::unique_ptr<WeatherWrapper> m_wrapper;
    // Filled once in initTestCase and reused by every MakeWrapper call.
    QVector<QAirport> m_airports;
};

void TestWeatherWrapper::initTestCase()
{
    NavdataIntern navdata;
    // Loads with an empty path. A failure here aborts the whole run, since every later count is
    // compared against m_airports.
    QVERIFY(navdata.LoadAirports(QString()));
    m_airports = navdata.Airports();
}

void TestWeatherWrapper::cleanup()
{
    // Runs after each test function and each data row, so the next MakeWrapper never sees an old
    // store.
    m_wrapper.reset();
}

WeatherWrapper* TestWeatherWrapper::MakeWrapper()
{
    m_wrapper = std::make_unique<WeatherWrapper>();
    for (const QAirport& airport : m_airports) {
        m_wrapper->AddAirport(airport);
    }
    return m_wrapper.get();
}

void TestWeatherWrapper::airportsOfTheBuiltInList()
{
    WeatherWrapper* wrapper = MakeWrapper();
    QCOMPARE(wrapper->GetAirportCount(), m_airports.size());
    QCOMPARE(int(wrapper->GetAirports().size()), m_airports.size());

    Station eddf;
    QVERIFY(wrapper->GetAirport(QStringLiteral("EDDF"), eddf));
    QCOMPARE(QString::fromStdWString(eddf.GetName()), QStringLiteral("Frankfurt Airport"));
    QCOMPARE(QString::fromStdWString(eddf.GetCountry()), QStringLiteral("Germany"));
    QCOMPARE(eddf.GetElevation(), 364);
    QVERIFY(qAbs(eddf.GetLatitude() - 50.0365) < 0.001);

    // Pre-filled so the failed look-up below can show that the out parameter is left unchanged.
    Station untouched(L"KEEP", L"", L"", 0, Position(1, 1));
    QVERIFY(!wrapper->GetAirport(QStringLiteral("XXXX"), untouched));
    QCOMPARE(Identifier(untouched), QStringLiteral("KEEP"));

    // A station record goes in unchanged; a later airport of the same code is the one found.
    wrapper->AddAirport(Station(L"EDDF", L"Moved", L"Germany", 1, Position(50.5, 8.5)));
    // Adding a second EDDF grows the count instead of replacing the first entry.
    QCOMPARE(wrapper->GetAirportCount(), m_airports.size() + 1);
    QVERIFY(wrapper->GetAirport(QStringLiteral("EDDF"), eddf));
    QCOMPARE(QString::fromStdWString(eddf.GetName()), QStringLiteral("Moved"));

    std::vector<Station> near;
    // Results are checked pairwise: nearest first, and each one strictly inside the radius.
    wrapper->GetAirportsInRadius(kFrankfurt, 30, near);
    QVERIFY(near.size() >= 2);
    // The original EDDF lies much nearer kFrankfurt than the added one at 50.5, 8.5, so it still
    // leads the list.
    QCOMPARE(Identifier(near.front()), QStringLiteral("EDDF"));
    for (std::size_t i = 1; i < near.size(); ++i) {
        QVERIFY(near[i - 1].DistanceTo(kFrankfurt) <= near[i].DistanceTo(kFrankfurt));
        QVERIFY(near[i].DistanceTo(kFrankfurt) < 30.0);
    }
}

void TestWeatherWrapper::metarSectionAtBuiltInAirports_data()
{
    QTest::addColumn<WeatherSource>("weatherSource");
    QTest::addColumn<int>("stored");

    // NOAA data repeats lines; the duplicate EDDF line is then dropped.
    QTest::newRow("NOAA drops duplicates") << WeatherSource::Noaa << 4;
    QTest::newRow("VATSIM keeps them") << WeatherSource::Vatsim << 5;
    QTest::newRow("IVAO keeps them") << WeatherSource::Ivao << 5;
}

void TestWeatherWrapper::metarSectionAtBuiltInAirports()
{
    QFETCH(WeatherSource, weatherSource);
    QFETCH(int, stored);

    // Without the fixed clock, the fixture reports' ages would depend on when the test runs.
    FixedClock clock(2026, 12, 13, 14, 10);
    WeatherWrapper* wrapper = MakeWrapper();
    QSignalSpy progress(wrapper, &WeatherWrapper::sigProgress);
    QSignalSpy debug(wrapper, &WeatherWrapper::sigDebugString);

    // DropsDuplicateMetars turns the data row's source into the third argument, so the row alone
    // decides whether the repeated line is stored.
    wrapper->Initialize(Section(QStringLiteral("METAR")), WeatherWrapper::SectionKind::Metar,
                        WeatherWrapper::DropsDuplicateMetars(weatherSource));
    QCOMPARE(wrapper->GetMetarCount(), stored);
    QCOMPARE(int(wrapper->GetMetars().size()), stored);
    // The one line the store could not use is kept verbatim in the failed list.
    QCOMPARE(wrapper->GetMetarStationsFailed(),
             QStringList{QStringLiteral("ZZZQ 131150Z 00000KT 9999 SKC 10/05 Q1013")});

    QVERIFY(progress.count() >= 2);
    // Progress arguments are done, total and text: the first signal is 0 of 1, the last is 0 of 0
    // with the completion text.
    QCOMPARE(progress.first().at(0).toLongLong(), 0);
    QCOMPARE(progress.first().at(1).toLongLong(), 1);
    QCOMPARE(progress.last().at(0).toLongLong(), 0);
    QCOMPARE(progress.last().at(1).toLongLong(), 0);
    QCOMPARE(progress.last().at(2).toString(), QStringLiteral("metar initialization completed"));
    // The last debug message carries the stored count and level 1.
    QCOMPARE(debug.last().at(0).toString(),
             QStringLiteral("(WeatherManager) - metar initialization completed: %1").arg(stored));
    QCOMPARE(debug.last().at(1).toInt(), 1);

    // An empty section empties the store.
    wrapper->Initialize(QString(), WeatherWrapper::SectionKind::Metar);
    QCOMPARE(wrapper->GetMetarCount(), 0);
}

// A load of tens of thousands of reports tells its start and its end, and between them no more
// than a step every kProgressStepMs: the window's thread takes them from its queue, and frees their
// texts, without holding still (unpaced, this load sends 3,000 steps).
void TestWeatherWrapper::largeLoadPacesItsProgress()
{
    FixedClock clock(2026, 12, 13, 14, 10);
    WeatherWrapper* wrapper = MakeWrapper();
    QString lines;
    // Six codes are cycled with minute i % 60, zero-padded. For example, i = 7 gives "EDDM 131107Z
    // ...". All 30000 lines are counted below, so none is dropped here although codes and times
    // repeat.
    const QStringList stations{"EDDF", "EDDM", "EDDH", "LOWW", "EGLL", "LFPG"};
    for (int i = 0; i < 30000; ++i)
        lines += QStringLiteral("%1 1311%2Z 24012KT 9999 FEW030 08/04 Q1012\n")
                     .arg(stations.at(i % stations.size()))
                     .arg(i % 60, 2, 10, QLatin1Char('0'));
    QSignalSpy progress(wrapper, &WeatherWrapper::sigProgress);
    QElapsedTimer took;
    took.start();
    wrapper->Initialize(lines, WeatherWrapper::SectionKind::Metar);
    // The elapsed time sets the budget for intermediate steps: one per kProgressStepMs, plus two.
    const qint64 ms = took.elapsed();
    QCOMPARE(wrapper->GetMetarCount(), 30000);

    QVERIFY(progress.count() >= 2);
    QCOMPARE(progress.first().at(0).toLongLong(), 0);
    QCOMPARE(progress.first().at(1).toLongLong(), 1);
    QCOMPARE(progress.last().at(2).toString(), QStringLiteral("metar initialization completed"));
    // Between them: the first step, one a step time after it at most, and the full count.
    const int steps = progress.count() - 2;
    // For example, if kProgressStepMs were 100 and the load took 1000 ms, up to 12 intermediate
    // steps would pass.
    QVERIFY2(steps <= ms / WeatherWrapper::kProgressStepMs + 2,
             qPrintable(QStringLiteral("%1 steps in %2 ms").arg(steps).arg(ms)));
    // Each intermediate step reports a done count above zero and no more than the number of lines.
    for (int i = 1; i + 1 < progress.count(); ++i)
        QVERIFY(progress.at(i).at(0).toLongLong() > 0 && progress.at(i).at(0).toLongLong() <= 30000);
}

void TestWeatherWrapper::nearestMetarAndAirport()
{
    FixedClock clock(2026, 12, 13, 14, 10);
    WeatherWrapper* wrapper = MakeWrapper();
    wrapper->Initialize(Section(QStringLiteral("METAR")), WeatherWrapper::SectionKind::Metar);

    Metar metar;
    QVERIFY(wrapper->GetMetar(kFrankfurt, metar));
    QCOMPARE(Identifier(metar), QStringLiteral("EDDF"));
    QVERIFY(metar.IsDecoded());
    QCOMPARE(metar.GetWind().GetDirection(), 250.0);
    QCOMPARE(metar.GetWind().GetSpeed(), 10.0);
    // Placed at the built-in airport.
    QVERIFY(qAbs(metar.GetLatitude() - 50.0365) < 0.001);

    // A look-up near KJFK picks that report over the European ones.
    QVERIFY(wrapper->GetMetar(Position(40.7, -73.8), metar));
    QCOMPARE(Identifier(metar), QStringLiteral("KJFK"));

    Station airport;
    // Returns nothing; the result is only seen in the out parameter.
    wrapper->GetNearestAirport(Position(50.05, 8.58), airport);
    QCOMPARE(Identifier(airport), QStringLiteral("EDDF"));

    // No airport within 20 NM: out stays as it was.
    Station keep(L"KEEP", L"", L"", 0, Position(1, 1));
    wrapper->GetNearestAirport(kMidAtlantic, keep);
    QCOMPARE(Identifier(keep), QStringLiteral("KEEP"));
    std::vector<Station> none;
    wrapper->GetAirportsInRadius(kMidAtlantic, 20, none);
    QVERIFY(none.empty());
}

void TestWeatherWrapper::freshness_data()
{
    QTest::addColumn<qint64>("now");
    QTest::addColumn<QString>("timeText");
    QTest::addColumn<bool>("fresh");

    // Builds the now value, in seconds, for a day and time in one year; FixedClock then reports it
    // as the current time.
    const auto at = [](int month, int day, int hour, int minute) {
        return qint64(FixedClock::Seconds(2026, month, day, hour, minute));
    };
    // A report time is day, hour and minute. "131150" against 14:10 on day 13 is 2h20 old, inside
    // the three-hour limit.
    QTest::newRow("2h20 old") << at(12, 13, 14, 10) << "131150" << true;
    QTest::newRow("3h20 old") << at(12, 13, 14, 10) << "131050" << false;
    // 11:10 against 14:10 is exactly three hours old and still fresh, so the limit is inclusive;
    // one minute more fails.
    QTest::newRow("exactly 3h") << at(12, 13, 14, 10) << "131110" << true;
    QTest::newRow("3h01 old") << at(12, 13, 14, 10) << "131109" << false;
    // Around midnight the report is of the day before.
    QTest::newRow("after midnight, 1h old") << at(12, 14, 0, 20) << "132320" << true;
    QTest::newRow("after midnight, 2h50 old") << at(12, 14, 2, 40) << "132350" << true;
    QTest::newRow("after midnight, 3h30 old") << at(12, 14, 2, 40) << "132310" << false;
    // Day 30 at 23:30, read at 00:30 on day 1, is one hour old, so the day steps back across a
    // month end.
    QTest::newRow("new month") << at(12, 1, 0, 30) << "302330" << true;
    // Day 31 at 23:00, read at 01:00 on day 1 of the next year, is two hours old.
    QTest::newRow("new year") << qint64(FixedClock::Seconds(2027, 1, 1, 1, 0)) << "312300" << true;
    // The same text read a day later is 24 hours old.
    QTest::newRow("yesterday same hour") << at(12, 14, 11, 50) << "131150" << false;
    // Later today than now: a report from the future is not fresh.
    QTest::newRow("future") << at(12, 13, 10, 0) << "131150" << false;
    // Empty text, non-digits or an hour of 24 give false rather than an error.
    QTest::newRow("no time") << at(12, 13, 14, 10) << "" << false;
    QTest::newRow("not digits") << at(12, 13, 14, 10) << "13X150" << false;
    QTest::newRow("hour 24") << at(12, 13, 14, 10) << "132410" << false;
}

void TestWeatherWrapper::freshness()
{
    QFETCH(qint64, now);
    QFETCH(QString, timeText);
    QFETCH(bool, fresh);

    // IsFresh is static, so it reads the clock and not any store.
    FixedClock clock(now);
    QCOMPARE(WeatherWrapper::IsFresh(timeText.toStdWString()), fresh);
}

void TestWeatherWrapper::staleReportIsFlaggedInTheStore()
{
    FixedClock clock(2026, 12, 13, 14, 10);
    WeatherWrapper* wrapper = MakeWrapper();
    wrapper->Initialize(Section(QStringLiteral("METAR")), WeatherWrapper::SectionKind::Metar);

    // Reads the flag from the store's own copy, so it shows whether GetMetar changed the stored
    // report and not just the one it returned. An unknown code gives false.
    const auto outdated = [wrapper](const QString& icao) {
        for (const Metar& stored : wrapper->GetMetars()) {
            if (Identifier(stored) == icao) {
                return stored.GetOutdated();
            }
        }
        return false;
    };

    Metar metar;
    // EDDF 131150Z is 2h20 old: fresh, the store is not changed.
    QVERIFY(wrapper->GetMetar(kFrankfurt, metar));
    QVERIFY(!outdated(QStringLiteral("EDDF")));
    // BIGJ 131100Z is 3h10 old: still handed out, and flagged in the store.
    QVERIFY(wrapper->GetMetar(Position(66.0, -21.3), metar));
    QCOMPARE(Identifier(metar), QStringLiteral("BIGJ"));
    QVERIFY(outdated(QStringLiteral("BIGJ")));
    QVERIFY(!outdated(QStringLiteral("EDDF")));

    // Just after midnight the METARs of 23:xx the day before are fresh.
    clock.Set(FixedClock::Seconds(2026, 12, 14, 0, 30));
    // With now at 00:30, a report of 23:50 on the day before is 40 minutes old.
    wrapper->Initialize(QStringLiteral("EDDM 132350Z 24008KT CAVOK 06/01 Q1017\n"), WeatherWrapper::SectionKind::Metar);
    QVERIFY(wrapper->GetMetar(kFrankfurt, metar));
    QCOMPARE(Identifier(metar), QStringLiteral("EDDM"));
    QVERIFY(!outdated(QStringLiteral("EDDM")));

    // Nothing stored: false and an empty METAR.
    wrapper->Initialize(QString(), WeatherWrapper::SectionKind::Metar);
    QVERIFY(!wrapper->GetMetar(kFrankfurt, metar));
    QVERIFY(metar.GetLatitude() == 0.0 && metar.GetLongitude() == 0.0);
}

void TestWeatherWrapper::synopsAndStations()
{
    FixedClock clock(2026, 12, 13, 13, 0);
    WeatherWrapper* wrapper = MakeWrapper();
    // One weather station is decoded from the fixture before the SYNOP section is loaded.
    wrapper->DecodeWeatherStations(
        QString::fromUtf8(testsupport::ReadData(QStringLiteral("navdata/wxstations_berlin.txt"))));
    QCOMPARE(wrapper->GetWeatherStationCount(), 1);

    QSignalSpy debug(wrapper, &WeatherWrapper::sigDebugString);
    wrapper->Initialize(Section(QStringLiteral("SYNOP")), WeatherWrapper::SectionKind::Synop);
    QCOMPARE(wrapper->GetSynopCount(), 1);
    QCOMPARE(int(wrapper->GetSynops().size()), 1);
    const QStringList failed = wrapper->GetSynopStationsFailed();
    QCOMPARE(failed.size(), 1);
    // The rejected entry is the line that contains 99999.
    QVERIFY(failed.first().contains(QStringLiteral("99999")));
    QVERIFY(!debug.isEmpty());
    QCOMPARE(debug.last().at(1).toInt(), 1);

    aviation::weather::Synop synop;
    // A position near the station finds SYNOP 10384, and a far position finds nothing.
    QVERIFY(wrapper->GetSynop(Position(52.47, 13.4), synop));
    QCOMPARE(QString::fromStdWString(synop.GetICAO()), QStringLiteral("10384"));
    QVERIFY(!wrapper->GetSynop(Position(-40.0, -100.0), synop));

    // Observed 12:00 on the 13th: kept at 13:00 with a limit of seven hours, gone a day later.
    QCOMPARE(wrapper->PurgeOutdatedSynops(25200), 0);
    clock.Set(FixedClock::Seconds(2026, 12, 14, 13, 0));
    // 25200 s is seven hours. At 13:00 the next day the report is 25 hours old and is removed, and
    // the return value counts the removed reports.
    QCOMPARE(wrapper->PurgeOutdatedSynops(25200), 1);
    QCOMPARE(wrapper->GetSynopCount(), 0);
}

void TestWeatherWrapper::upperAirAndTaf()
{
    WeatherWrapper* wrapper = MakeWrapper();
    wrapper->Initialize(QStringLiteral("# TIME:1765630200\nGRIB 12345 12345 99501 10086 99013 08204 25010\n"),
                        WeatherWrapper::SectionKind::Grib);

    aviation::weather::Grib grib;
    // The record carries its own grid point near 50.1, 8.6, not the requested position.
    QVERIFY(wrapper->GetGrib(kFrankfurt, grib));
    QVERIFY(qAbs(grib.GetLatitude() - 50.1) < 0.01);
    QVERIFY(qAbs(grib.GetLongitude() - 8.6) < 0.01);
    QCOMPARE(grib.GetWind().GetDirection(), 250.0);
    // Beyond 250 NM there is no upper-air data.
    QVERIFY(!wrapper->GetGrib(Position(40.7, -73.8), grib));
    // A failed look-up still sets the record's status to 1.
    QCOMPARE(grib.GetStatus(), 1);

    wrapper->Initialize(Section(QStringLiteral("TAF")), WeatherWrapper::SectionKind::Taf);
    // Each ignoreMessage is used up by one matching debug message, so one is set before every
    // GetTaf call.
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("GetTaf")));
    QVERIFY(wrapper->GetTaf(QStringLiteral("EDDF")).startsWith(QStringLiteral("EDDF 131100Z")));
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("GetTaf")));
    QVERIFY(wrapper->GetTaf(QStringLiteral("EDDM")).startsWith(QStringLiteral("EDDM")));
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("GetTaf")));
    // A code without a TAF gives an empty string.
    QVERIFY(wrapper->GetTaf(QStringLiteral("KJFK")).isEmpty());

    // A number outside the kinds (1, 2, 3 and 5) does nothing.
    wrapper->Initialize(QStringLiteral("EDDF 131150Z 25010KT 9999 FEW030 08/03 Q1015\n"),
                        static_cast<WeatherWrapper::SectionKind>(4));
    // A count of 0 shows the text was not taken in as METARs.
    QCOMPARE(wrapper->GetMetarCount(), 0);
}

void TestWeatherWrapper::replaceTakesOnlyUpperAir_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("reports");
    QTest::addColumn<double>("direction");
    // Every row but the last counts zero reports and leaves the loaded 250 report in use; the last
    // holds two reports and replaces it with 310.
    QTest::newRow("empty") << QString() << 0 << 250.0;
    QTest::newRow("HTML page") << "<html><head><title>502 Bad Gateway</title></head>\n<body>502</body></html>\n"
                               << 0 << 250.0;
    QTest::newRow("first line alone") << "# TIME:1765630300\n" << 0 << 250.0;
    // A server error line makes the whole text count as no reports, even with a GRIB line after
    // it.
    QTest::newRow("server's error") << "# upper air Error: no data for 50.0 8.6\nGRIB 12345 12345 99501 10086\n"
                                    << 0 << 250.0;
    QTest::newRow("lines without a position") << "GRIB\nno data\r\n" << 0 << 250.0;
    QTest::newRow("two reports") << "# TIME:1765630300\nGRIB 12345 12345 99501 10086 99013 08204 31010\r\n"
                                    "GRIB 12345 12345 99481 10115 99013 08204 31012\n"
                                 << 2 << 310.0;
}

// The upper air in use is replaced only by a text that holds reports; anything else leaves it as it
// was, not emptied.
void TestWeatherWrapper::replaceTakesOnlyUpperAir()
{
    QFETCH(QString, text);
    QFETCH(int, reports);
    QFETCH(double, direction);
    WeatherWrapper* wrapper = MakeWrapper();
    wrapper->Initialize(QStringLiteral("# TIME:1765630200\nGRIB 12345 12345 99501 10086 99013 08204 25010\n"),
                        WeatherWrapper::SectionKind::Grib);
    // Taken before the replace, so the last check can show the version moves only when reports
    // were taken in.
    const quint64 version = wrapper->ReportsVersion();

    // The static counter and ReplaceGribs agree on the count for every row.
    QCOMPARE(WeatherWrapper::UpperAirReportCount(text), reports);
    QCOMPARE(wrapper->ReplaceGribs(text), reports);
    aviation::weather::Grib grib;
    // The direction shows which report answers: 250 after a rejected text, 310 after the
    // two-report text.
    QVERIFY(wrapper->GetGrib(kFrankfurt, grib));
    QCOMPARE(grib.GetWind().GetDirection(), direction);
    QCOMPARE(wrapper->ReportsVersion() != version, reports > 0);
}

// Switching the upper air off or on changes what every look-up answers, so it is a change of the
// weather in use, told as one; setting it as it is changes nothing. The reports stay stored.
void TestWeatherWrapper::upperAirSwitchIsAChange()
{
    WeatherWrapper* wrapper = MakeWrapper();
    wrapper->Initialize(QStringLiteral("# TIME:1765630200\nGRIB 12345 12345 99501 10086 99013 08204 25010\n"),
                        WeatherWrapper::SectionKind::Grib);
    QSignalSpy changed(wrapper, &WeatherWrapper::sigReportsChanged);
    const quint64 start = wrapper->ReportsVersion();
    aviation::weather::Metar metar;
    aviation::weather::Synop synop;
    aviation::weather::Grib grib;

    const struct
    {
        bool off;
        bool switched;
    } steps[] = {{false, false}, {true, true}, {true, false}, {false, true}};
    quint64 version = start;
    for (const auto& step : steps) {
        QCOMPARE(wrapper->SetUpperAirOff(step.off), step.switched);
        QCOMPARE(wrapper->ReportsVersion() != version, step.switched);
        version = wrapper->ReportsVersion();
        QCOMPARE(wrapper->GetGrib(kFrankfurt, grib), !step.off);
        // The grib flag of GetReports follows the switch just as GetGrib does.
        QCOMPARE(wrapper->GetReports(kFrankfurt, metar, synop, grib).grib, !step.off);
    }
    // Only the two real switches emit, and the last signal carries the final version.
    QCOMPARE(changed.count(), 2);
    QCOMPARE(changed.last().at(0).toULongLong(), version);
    // After switching back on, the record again holds the stored 250 wind.
    QCOMPARE(grib.GetWind().GetDirection(), 250.0);
}

void TestWeatherWrapper::debugHookAndRandom()
{
    // A bare instance without airports is enough, since no look-up is made.
    WeatherWrapper wrapper;
    QSignalSpy debug(&wrapper, &WeatherWrapper::sigDebugString);
    QSignalSpy progress(&wrapper, &WeatherWrapper::sigProgress);
    wrapper.NotifyDebugString(L"(Controller) - Grüße", 2);
    QCOMPARE(debug.count(), 1);
    // Non-ASCII text survives the conversion from the wide string.
    QCOMPARE(debug[0][0].toString(), QStringLiteral("(Controller) - Grüße"));
    QCOMPARE(debug[0][1].toInt(), 2);
    wrapper.NotifyProgress(3, 7, L"step");
    QCOMPARE(progress.count(), 1);
    QCOMPARE(progress[0][0].toLongLong(), 3);
    QCOMPARE(progress[0][1].toLongLong(), 7);

    // A seeded generator repeats its draws, on any thread.
    wrapper.SeedRandom(42);
    // Reseeding with the same value restarts the sequence, so first and second recur in order.
    const quint32 first = wrapper.Random().generate();
    const quint32 second = wrapper.Random().generate();
    wrapper.SeedRandom(42);
    QCOMPARE(wrapper.Random().generate(), first);
    QCOMPARE(wrapper.Random().generate(), second);

    // Signals are emitted on the calling thread and reach a receiver of another thread queued.
    QObject receiver;
    QString received;
    // The receiver lives on the test's thread. The queued lambda runs only when that thread's
    // event loop runs, which QTRY_COMPARE provides while it polls.
    QObject::connect(
        &wrapper, &WeatherWrapper::sigDebugString, &receiver,
        [&received](const QString& text, int) { received = text; }, Qt::QueuedConnection);
    // The worker only emits the signal; wait gives it at most 5 s before the queued slot is
    // checked.
    std::unique_ptr<QThread> caller(QThread::create([&wrapper] { wrapper.NotifyDebugString(L"from worker", 0); }));
    caller->start();
    QVERIFY(caller->wait(5000));
    QTRY_COMPARE(received, QStringLiteral("from worker"));
}

// Uses QCoreApplication, whose event loop QSignalSpy and the queued connection rely on.
QTEST_GUILESS_MAIN(TestWeatherWrapper)
#include "tst_weatherwrapper.moc"

/*
 * Exercises the weather store through its public calls. It covers decoding the station list,
 * airport lookup and the identifier index. It also covers Initialize for each section kind (METAR,
 * SYNOP, upper air, TAF), nearest-report queries with their distance bounds, and purging by age.
 * RecordingManager overrides the progress and debug hooks so tests can compare the exact texts and
 * levels the store emits. Airports, and for SYNOP also the weather stations, are loaded before a
 * section is initialized, since reports are placed from those lists. FixedClock pins the current
 * time wherever observation times or ages matter.
 */
#include <QtTest>

#include <cmath>

#include "aviation/grib.h"
#include "aviation/metar.h"
#include "aviation/position.h"
#include "aviation/station.h"
#include "aviation/stationindex.h"
#include "aviation/synop.h"
#include "aviation/units.h"
#include "aviation/weathermanager.h"
#include "support/fixedclock.h"
#include "support/testdata.h"

using aviation::Position;
using aviation::units::kKmPerNm;
using aviation::weather::Grib;
using aviation::weather::Metar;
using aviation::weather::Station;
using aviation::weather::StationIndex;
using aviation::weather::Synop;
using aviation::weather::WeatherManager;
using testsupport::FixedClock;

// Registering SectionKind lets it be a QTest data column, as reportBounds_data uses it.
Q_DECLARE_METATYPE(aviation::weather::WeatherManager::SectionKind)

namespace {

// Holds the arguments of one NotifyProgress call.
struct Progress
{
    int value;
    int total;
    QString text;
};

// Keeps what the stores report through their two hooks.
class RecordingManager : public WeatherManager
{
public:
    // One entry per NotifyProgress call, in the order the store made them.
    QList<Progress> progress;
    // Each debug text with its level. Most tests look only at the last entry.
    QList<QPair<QString, int>> debug;

    // Gives the texts alone, for tests that check which messages came and in what order but not
    // the counts.
    QStringList ProgressTexts() const
    {
        QStringList texts;
        for (const auto& p : progress) {
            texts << p.text;
        }
        return texts;
    }

protected:
    // Each hook call appends one entry, so list order is call order.
    void NotifyProgress(int value, int total, const std::wstring& text) override
    {
        progress.append({value, total, QString::fromStdWString(text)});
    }
    void NotifyDebugString(const std::wstring& text, int level) override
    {
        debug.append({QString::fromStdWString(text), level});
    }
};

std::wstring Fixture(const QString& name)
{
    // Reads weather/<name> from the test data as UTF-8 and widens it, the form that Initialize and
    // DecodeWeatherStations take.
    return QString::fromUtf8(testsupport::ReadData(QStringLiteral("weather/") + name)).toStdWString();
}

// The airport fixture has the built-in list's columns: icao;name;country;elev;lat;lon;...
void AddFixtureAirports(WeatherManager& manager)
{
    // The airport fixture is split on CRLF only. A line ended by a lone LF would stay joined to
    // the next one and be read with wrong fields.
    const QStringList lines = QString::fromUtf8(testsupport::ReadData("weather/airports.txt")).split("\r\n");
    for (const QString& line : lines) {
        const QStringList f = line.split(QLatin1Char(';'));
        // Comment lines, and lines with fewer than six fields such as the empty piece after the
        // last CRLF, are skipped. Any fields after the sixth are ignored.
        if (line.startsWith(QLatin1Char('#')) || f.size() < 6) {
            continue;
        }
        manager.AddAirport(Station(f[0].toStdWString(), f[1].toStdWString(), f[2].toStdWString(), f[3].toInt(),
                                   Position(f[4].toDouble(), f[5].toDouble())));
    }
}

void LoadFixtureStations(WeatherManager& manager)
{
    AddFixtureAirports(manager);
    // Both lists are loaded, since SYNOP placement and station codes draw on them.
    manager.DecodeWeatherStations(Fixture("wxstations.txt"));
}

// A point due north of from whose computed distance is just at or above nm.
Position NorthOf(const Position& from, double nm)
{
    // First guess: nm times kKmPerNm gives kilometres. Dividing by 6378.137 (the Earth's
    // equatorial radius in km) gives radians, and 180/pi turns them into degrees of latitude along
    // the meridian.
    Position to(from.GetLatitude() + nm * kKmPerNm / 6378.137 * 180.0 / M_PI, from.GetLongitude());
    double step = 1e-13;
    // Rounding can leave the guess a hair short, and the two argument orders are both checked.
    // Latitude grows by a step that doubles each time, from 1e-13, so the result overshoots nm by
    // no more than the last step.
    while (Position::Distance(to, from) < nm || Position::Distance(from, to) < nm) {
        to.SetLatitude(to.GetLatitude() + step);
        step *= 2.0;
    }
    return to;
}

// A query point at the Frankfurt airport position that tests also use as the EDDF airport or
// report position.
const Position kFrankfurt(50.033333, 8.570556);

} // namespace

// One slot per behaviour. Each *_data slot fills the rows for the slot of the same stem.
class TestStores : public QObject
{
    Q_OBJECT

private slots:
    void stationList();
    void stationListProgress();
    void shippedStationList();
    void airportLookup();
    void stationIndexAcrossGrowth();
    void placingKeepsObservationTime();
    void airportsInRadius();
    void metarSection_data();
    void metarSection();
    void metarTypeWord_data();
    void metarTypeWord();
    void nearestMetarTakesFirstOfEqual();
    void metarsPlacedByFallback();
    void failedListsFollowTheLastSection();
    void reportBounds_data();
    void reportBounds();
    void nearestMatchesLinearScan();
    void synopSection();
    void synopOneReportALine_data();
    void synopOneReportALine();
    void purge_data();
    void purge();
    void upperAirSection();
    void upperAirHeaders_data();
    void upperAirHeaders();
    void upperAirReplaced();
    void upperAirNoneNearby();
    void upperAirOutsideTheGrid_data();
    void upperAirOutsideTheGrid();
    void tafSection();
    void tafLayouts_data();
    void tafLayouts();
    void otherKindsDoNothing();
};

void TestStores::stationList()
{
    RecordingManager manager;
    manager.DecodeWeatherStations(Fixture("wxstations.txt"));
    // The line of five characters is skipped.
    QCOMPARE(manager.GetWeatherStationCount(), 8);
    Synop report;
    report.SetICAO(L"94767");
    // FindWeatherStation looks the report up by the block number set as its ICAO and copies the
    // station's name, position and elevation into it.
    QVERIFY(manager.FindWeatherStation(report));
    QCOMPARE(QString::fromStdWString(report.GetName()), QStringLiteral("SYDNEY AIRPORT     "));
    QVERIFY(std::fabs(report.GetLatitude() + 33.95) < 1e-9);
    QCOMPARE(report.GetElevation(), 19);
    // This short list gives a single progress call, the closing one with total 0.
    QCOMPARE(manager.progress.size(), 1);
    QCOMPARE(manager.progress.last().total, 0);

    // Empty text adds nothing, but decoding the same list again appends, so the count doubles to
    // 16 rather than staying at 8.
    manager.DecodeWeatherStations(std::wstring());
    QCOMPARE(manager.GetWeatherStationCount(), 8);
    manager.DecodeWeatherStations(Fixture("wxstations.txt"));
    QCOMPARE(manager.GetWeatherStationCount(), 16);
}

void TestStores::stationListProgress()
{
    std::wstring text;
    // 1200 copies of one valid CRLF line, enough to trigger the numbered progress reports.
    for (int i = 0; i < 1200; ++i) {
        text += L"106370 EDDF   FRANKFURT/MAIN      DL 5003N 00836E 0112\r\n";
    }
    RecordingManager manager;
    manager.DecodeWeatherStations(text);
    QCOMPARE(manager.GetWeatherStationCount(), 1200);
    // Two numbered reports, 501 lines apart, carry the total 1200. The third is the closing call
    // with value 0.
    QCOMPARE(manager.progress.size(), 3);
    QCOMPARE(manager.progress[0].value, 502);
    QCOMPARE(manager.progress[0].total, 1200);
    QCOMPARE(manager.progress[0].text, QStringLiteral("Decoding Weather Station"));
    QCOMPARE(manager.progress[1].value, 1003);
    QCOMPARE(manager.progress[2].value, 0);
}

void TestStores::shippedStationList()
{
    // The station list shipped with the application, read from the resources directory.
    const QByteArray list = testsupport::ReadData("../../resources/files/wxstations");
    // Each line gives one station, so the newline count is the expected station count.
    const int lines = list.count('\n');
    QVERIFY(lines > 100);
    WeatherManager manager;
    // The shipped file is widened byte for byte as Latin-1.
    manager.DecodeWeatherStations(QString::fromLatin1(list).toStdWString());
    QCOMPARE(manager.GetWeatherStationCount(), lines);
    Synop report;
    report.SetICAO(L"10637");
    QVERIFY(manager.FindWeatherStation(report));
    // Spot checks of three known stations: positions within 3.0 of their known places and a
    // plausible elevation.
    QVERIFY(report.DistanceTo(kFrankfurt) < 3.0);
    QVERIFY(report.GetElevation() > 300 && report.GetElevation() < 400);
    report.SetICAO(L"94767");
    QVERIFY(manager.FindWeatherStation(report));
    QVERIFY(report.DistanceTo(Position(-33.946, 151.177)) < 3.0);
    report.SetICAO(L"72503");
    QVERIFY(manager.FindWeatherStation(report));
    QVERIFY(report.GetLongitude() < -73.0);
}

void TestStores::airportLookup()
{
    WeatherManager manager;
    AddFixtureAirports(manager);
    // The fixture holds 13 usable airport lines.
    QCOMPARE(manager.GetAirportCount(), 13);

    // "out" holds recognisable values so the test can see that a failed lookup leaves it
    // untouched.
    Station out(L"KEEP", L"untouched", L"", 0, Position(1, 2));
    // A lookup with no match returns false and changes nothing.
    QVERIFY(!manager.GetAirport(L"XXXX", out));
    QCOMPARE(QString::fromStdWString(out.GetICAO()), QStringLiteral("KEEP"));

    // Three-letter codes are padded with a blank in the lists; a lookup finds them either way.
    QVERIFY(manager.GetAirport(L"1A9", out));
    QCOMPARE(QString::fromStdWString(out.GetName()), QStringLiteral("Prattville Grouby"));
    QVERIFY(manager.GetAirport(L"1A9 ", out));

    // A later airport of the same code is the one found.
    manager.AddAirport(Station(L"EDDF", L"Frankfurt new", L"Germany", 360, Position(50.04, 8.56)));
    // Adding a second EDDF makes the later entry the one returned by lookup.
    QVERIFY(manager.GetAirport(L"EDDF", out));
    QCOMPARE(QString::fromStdWString(out.GetName()), QStringLiteral("Frankfurt new"));
    // Both EDDF entries stay in the airport list: adding never replaces.
    QCOMPARE(int(manager.GetAirports().size()), 14);
}

// Identifiers of every shape (codes packed into a number, long or non-ASCII ones kept apart) are
// found at their place after the table has grown many times, and nothing else is.
void TestStores::stationIndexAcrossGrowth()
{
    std::vector<std::wstring> ids;
    for (int i = 0; i < 3000; ++i) {
        // QString::arg with base 36 and width 3 zero-pads each number: 35 gives "K00Z" and 36
        // gives "K010", up to 2999 as "K2B7".
        ids.push_back(QStringLiteral("K%1").arg(i, 3, 36, QLatin1Char('0')).toUpper().toStdWString());
    }
    // Nine characters (the most packed), the same with a tenth, and codes that differ only at the end.
    for (const wchar_t* id : {L"ABCDEFGHI", L"ABCDEFGHIJ", L"ABCDEFGHJ", L"106370", L"10637", L"Z\u00FCRI", L"~", L""}) {
        ids.emplace_back(id);
    }
    StationIndex index;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        // Each value is its position plus one, so 0 stays free to mean "not found", which the
        // unknown checks below depend on.
        index.Set(ids[i], i + 1);
    }
    for (std::size_t i = 0; i < ids.size(); ++i) {
        QCOMPARE(index.Find(ids[i]), i + 1);
        // Trailing blanks are ignored in lookup, as with the padded three-letter codes in the
        // lists.
        QCOMPARE(index.Find(ids[i] + L"  "), i + 1);
    }
    // Each unknown is a prefix, an extension or a near neighbour of a stored id, so a match on
    // part of the key would show up here.
    for (const wchar_t* unknown : {L"KZZZZ", L"ABCDEFGH", L"ABCDEFGHIK", L"Z\u00FCR", L"1063"}) {
        QCOMPARE(index.Find(unknown), std::size_t(0));
    }
    // A later entry replaces the earlier; a cleared index knows nothing, and fills again.
    index.Set(L"K000 ", 7);
    QCOMPARE(index.Find(L"K000"), std::size_t(7));
    index.Clear();
    QCOMPARE(index.Find(L"K001"), std::size_t(0));
    QCOMPARE(index.Find(L"ABCDEFGHIJ"), std::size_t(0));
    index.Set(L"K001", 1);
    QCOMPARE(index.Find(L"K001"), std::size_t(1));
}

void TestStores::placingKeepsObservationTime()
{
    WeatherManager manager;
    AddFixtureAirports(manager);
    // A METAR whose header gives the station code for the airport lookup.
    Metar report(L"EGLL 131150Z 22018KT 9999 BKN012 10/08 Q1006");
    // DecodeHeader returns 0 for this report.
    QCOMPARE(report.DecodeHeader(), 0);
    report.SetObservationTime(std::int64_t(1797162600));
    // FindAirport copies the airport's name, position and elevation into the report but keeps the
    // report's own observation time and raw text.
    QVERIFY(manager.FindAirport(report));
    QCOMPARE(report.GetObservationTime(), std::int64_t(1797162600));
    QCOMPARE(QString::fromStdWString(report.GetName()), QStringLiteral("London Heathrow"));
    QCOMPARE(report.GetElevation(), 83);
    QCOMPARE(report.GetLongitude(), -0.461389);
    QCOMPARE(QString::fromStdWString(report.GetRawText()).left(4), QStringLiteral("EGLL"));

    Metar unknown(L"ZZZZ 131150Z 00000KT CAVOK 10/05 Q1013");
    // An unknown code gives false and leaves the position at 0.
    unknown.SetICAO(L"ZZZZ");
    QVERIFY(!manager.FindAirport(unknown));
    QCOMPARE(unknown.GetLatitude(), 0.0);
}

void TestStores::airportsInRadius()
{
    const Position centre(47.0, 11.0);
    WeatherManager manager;
    // Airports are added out of distance order so the result's order can be checked.
    manager.AddAirport(Station(L"AOUT", L"20.0 NM", L"", 0, NorthOf(centre, 20.0)));
    manager.AddAirport(Station(L"AIN1", L"19.9 NM", L"", 0, NorthOf(centre, 19.9)));
    manager.AddAirport(Station(L"AFAR", L"far", L"", 0, Position(10.0, 11.0)));
    manager.AddAirport(Station(L"AIN2", L"5 NM", L"", 0, NorthOf(centre, 5.0)));
    manager.AddAirport(Station(L"AHER", L"here", L"", 0, centre));

    std::vector<Station> found;
    // The radius is in nautical miles, since NorthOf places the points by NM.
    manager.GetAirportsInRadius(centre, 20, found);
    QStringList ids;
    for (const Station& s : found) {
        ids << QString::fromStdWString(s.GetICAO());
    }
    // The result is sorted nearest first. The point at 20.0 NM is left out while 19.9 NM is kept,
    // so the radius is exclusive.
    QCOMPARE(ids, QStringList({"AHER", "AIN2", "AIN1"}));
    // Each returned station carries its distance in GetDistanceNm.
    QVERIFY(std::fabs(found[2].GetDistanceNm() - 19.9) < 1e-6);

    found.clear();
    // No airport lies within 20 NM of this point, so nothing is added.
    manager.GetAirportsInRadius(Position(-60.0, 100.0), 20, found);
    QVERIFY(found.empty());
}

void TestStores::metarSection_data()
{
    QTest::addColumn<bool>("dropDuplicates");
    QTest::addColumn<QString>("lineEnd");
    QTest::addColumn<int>("stored");
    QTest::addColumn<QStringList>("numbered");

    // Line 10 repeats line 2 exactly; line 30 is a date line.
    QTest::newRow("duplicates dropped") << true << "\n" << 12
                                        << QStringList({"Initialize of metar data 20 from 31"});
    QTest::newRow("duplicates kept") << false << "\n" << 13
                                     << QStringList({"Initialize of metar data 10 from 31",
                                                     "Initialize of metar data 20 from 31"});
    // Whatever system wrote the section, a line is a line: a lone CR joins no two reports.
    QTest::newRow("CR LF line ends") << true << "\r\n" << 12
                                     << QStringList({"Initialize of metar data 20 from 31"});
    QTest::newRow("lone CR line ends") << true << "\r" << 12
                                       << QStringList({"Initialize of metar data 20 from 31"});
}

void TestStores::metarSection()
{
    QFETCH(bool, dropDuplicates);
    QFETCH(QString, lineEnd);
    QFETCH(int, stored);
    QFETCH(QStringList, numbered);

    RecordingManager manager;
    AddFixtureAirports(manager);
    // The fixture uses LF, so each LF is swapped for the row's line end.
    const QString section = QString::fromStdWString(Fixture("metar_section.txt")).replace("\n", lineEnd);
    // The last argument decides whether an exact repeat of an earlier line is dropped.
    manager.Initialize(section.toStdWString(), WeatherManager::SectionKind::Metar, dropDuplicates);

    QCOMPARE(manager.GetMetarCount(), stored);
    QStringList failed;
    // Lines that could not be placed are kept whole and in section order. Only their first four
    // characters are compared.
    for (const auto& line : manager.GetMetarStationsFailed()) {
        failed << QString::fromStdWString(line).left(4);
    }
    QCOMPARE(failed, QStringList({"1A9 ", "ZZZZ"}));

    const QStringList texts = manager.ProgressTexts();
    QCOMPARE(texts.first(), QStringLiteral("Initialize of metar data"));
    QCOMPARE(texts.last(), QStringLiteral("metar initialization completed"));
    QCOMPARE(texts.mid(1, texts.size() - 2), numbered);
    // The closing debug line names the stored count and has level 1.
    QCOMPARE(manager.debug.last().first,
             QStringLiteral("(WeatherManager) - metar initialization completed: %1").arg(stored));
    QCOMPARE(manager.debug.last().second, 1);

    // Reports are placed at their airports and keep their own text.
    const Metar& first = manager.GetMetars().front();
    // Reports are stored undecoded. Decoding waits for a query.
    QCOMPARE(QString::fromStdWString(first.GetName()), QStringLiteral("Frankfurt Main"));
    QCOMPARE(first.GetLatitude(), 50.033333);
    QVERIFY(!first.IsDecoded());
    // The index points at the last report of a station.
    QCOMPARE(manager.GetMetarIndex(L"EDDF"), std::size_t(dropDuplicates ? 4 : 5));

    Metar out;
    // The query decodes the report it returns, as the CAVOK flag shows.
    QVERIFY(manager.GetNearestMetar(Position(-33.9, 151.2), out));
    QCOMPARE(QString::fromStdWString(out.GetICAO()), QStringLiteral("YSSY"));
    QVERIFY(out.IsDecoded());
    QVERIFY(out.IsCavok());
    // The report found stays decoded in the store for the next query; no other was decoded.
    int decoded = 0;
    // Only the store's YSSY report was decoded, by the query above. Every other report stays raw.
    for (const Metar& metar : manager.GetMetars()) {
        if (metar.IsDecoded()) {
            ++decoded;
            QCOMPARE(QString::fromStdWString(metar.GetICAO()), QStringLiteral("YSSY"));
        }
    }
    QCOMPARE(decoded, 1);
}

void TestStores::metarTypeWord_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("stored");

    const QString report = QStringLiteral("EDDF 131220Z 24012KT 9999 BKN040 08/03 Q1012");
    // A line with no type word is stored unchanged.
    QTest::newRow("plain") << report << report;
    QTest::newRow("METAR") << "METAR " + report << report;
    QTest::newRow("SPECI") << "SPECI " + report << report;
    QTest::newRow("METAR COR") << "METAR COR " + report << report;
    QTest::newRow("COR alone, two blanks") << "COR  " + report << report;
    QTest::newRow("carriage return") << "METAR " + report + "\r" << report;
    // Only whole words before the station: a station named like a type word stays as it is.
    QTest::newRow("word without blank") << "METAREDDF 131220Z 24012KT" << QString();
    // A type word with nothing after it holds no station, so nothing is stored.
    QTest::newRow("type word only") << QStringLiteral("METAR ") << QString();
    // Only one type word (with an optional COR) is stripped. METAR followed by SPECI leaves a line
    // that is not stored.
    QTest::newRow("two type words") << "METAR SPECI " + report << QString();
}

// Lines with a type word are stored from the station on; lines that are no report stay out.
void TestStores::metarTypeWord()
{
    QFETCH(QString, line);
    QFETCH(QString, stored);

    WeatherManager manager;
    AddFixtureAirports(manager);
    // Each case is a one-line section ended by LF.
    manager.Initialize((line + "\n").toStdWString(), WeatherManager::SectionKind::Metar, false);
    // An empty expected text means the line must give no report at all.
    if (stored.isEmpty()) {
        QCOMPARE(manager.GetMetarCount(), 0);
        return;
    }
    QCOMPARE(manager.GetMetarCount(), 1);
    // The stored raw text begins at the station. Type words and the trailing CR are gone.
    QCOMPARE(QString::fromStdWString(manager.GetMetars().front().GetRawText()), stored);
    QCOMPARE(QString::fromStdWString(manager.GetMetars().front().GetICAO()), QStringLiteral("EDDF"));
}

// Navigation data that lack an airport: its METAR is placed by the fallback list (the built-in
// one) instead of being dropped; the airports keep their own places.
void TestStores::metarsPlacedByFallback()
{
    WeatherManager manager;
    // EDDF is in both lists, at different positions, to show which list wins.
    manager.AddAirport(Station(L"EDDF", L"Frankfurt Main", L"Germany", 364, kFrankfurt));
    manager.AddFallbackAirport(Station(L"EDDF", L"Frankfurt (list)", L"Germany", 364, Position(50.0, 8.0)));
    manager.AddFallbackAirport(Station(L"EGLL", L"London Heathrow", L"United Kingdom", 83, Position(51.4775, -0.461389)));
    // ZZZZ is in neither list, so it is the only failure.
    manager.Initialize(L"EDDF 131150Z 24012KT 9999 FEW030 08/04 Q1012\n"
                       L"EGLL 131150Z 22018KT 9999 BKN012 10/08 Q1006\n"
                       L"ZZZZ 131150Z 22018KT 9999 BKN012 10/08 Q1006\n",
                       WeatherManager::SectionKind::Metar, false);

    QCOMPARE(manager.GetMetarCount(), 2);
    // EDDF keeps the airport list's position rather than the fallback's 50.0.
    QCOMPARE(manager.GetMetars()[0].GetLatitude(), kFrankfurt.GetLatitude());
    QCOMPARE(QString::fromStdWString(manager.GetMetars()[1].GetName()), QStringLiteral("London Heathrow"));
    QCOMPARE(manager.GetMetars()[1].GetLatitude(), 51.4775);
    QCOMPARE(int(manager.GetMetarStationsFailed().size()), 1);
    Metar out;
    // The fallback-placed EGLL report takes part in nearest queries like any other.
    QVERIFY(manager.GetNearestMetar(Position(51.5, -0.4), out));
    QCOMPARE(QString::fromStdWString(out.GetICAO()), QStringLiteral("EGLL"));
    // Found by its code, but no station the simulators are given.
    Station london;
    // GetAirport also searches the fallback list.
    QVERIFY(manager.GetAirport(L"EGLL", london));
    std::vector<Station> around;
    // The fallback list is left out of radius searches.
    manager.GetAirportsInRadius(Position(51.4775, -0.461389), 20, around);
    QVERIFY(around.empty());
}

void TestStores::nearestMetarTakesFirstOfEqual()
{
    WeatherManager manager;
    AddFixtureAirports(manager);
    manager.Initialize(Fixture("metar_section.txt"), WeatherManager::SectionKind::Metar, true);
    Metar out;
    // The fixture's EDDF reports lie at one place and so at equal distance. The first one stored
    // wins, with time 131150 and wind from 240.
    QVERIFY(manager.GetNearestMetar(kFrankfurt, out));
    QCOMPARE(QString::fromStdWString(out.GetTimeText()), QStringLiteral("131150"));
    QCOMPARE(out.GetWind().GetDirection(), 240.0);

    // Returns true when a report of the station is found.
    QVERIFY(manager.MarkMetarOutdated(L"EDDF"));
    // The report at index 0 is marked. The report at index 3 keeps its flag clear.
    QVERIFY(manager.GetMetars()[0].GetOutdated());
    QVERIFY(!manager.GetMetars()[3].GetOutdated());
    // An unknown station gives false.
    QVERIFY(!manager.MarkMetarOutdated(L"ZZZZ"));
}

void TestStores::failedListsFollowTheLastSection()
{
    WeatherManager manager;
    LoadFixtureStations(manager);
    // Each section kind keeps its own failed list, so the SYNOP load leaves the METAR failures in
    // place.
    manager.Initialize(Fixture("metar_section.txt"), WeatherManager::SectionKind::Metar, false);
    manager.Initialize(Fixture("synop_section.txt"), WeatherManager::SectionKind::Synop, false);
    QCOMPARE(int(manager.GetMetarStationsFailed().size()), 2);
    QCOMPARE(int(manager.GetSynopStationsFailed().size()), 1);

    // A new METAR section replaces both the METAR store and its failed list.
    manager.Initialize(L"EDDM 131220Z 26008KT 9999 SCT035 06/02 Q1014 NOSIG\n", WeatherManager::SectionKind::Metar,
                       false);
    QCOMPARE(manager.GetMetarCount(), 1);
    QVERIFY(manager.GetMetarStationsFailed().empty());
    // An empty section empties its store.
    manager.Initialize(std::wstring(), WeatherManager::SectionKind::Synop, false);
    QCOMPARE(manager.GetSynopCount(), 0);
    QVERIFY(manager.GetSynopStationsFailed().empty());
    // Initializing the SYNOP kind leaves the METAR store as it was.
    QCOMPARE(manager.GetMetarCount(), 1);
}

void TestStores::reportBounds_data()
{
    QTest::addColumn<WeatherManager::SectionKind>("kind");
    QTest::addColumn<double>("bound");

    // The bounds are in nautical miles and differ by kind.
    QTest::newRow("METAR 3000 NM") << WeatherManager::SectionKind::Metar << 3000.0;
    QTest::newRow("SYNOP 1000 NM") << WeatherManager::SectionKind::Synop << 1000.0;
    QTest::newRow("upper air 250 NM") << WeatherManager::SectionKind::Grib << 250.0;
}

void TestStores::reportBounds()
{
    QFETCH(WeatherManager::SectionKind, kind);
    QFETCH(double, bound);

    WeatherManager manager;
    LoadFixtureStations(manager);
    Position report;
    // One report is placed for each kind, and its position is used as the centre for the bound.
    if (kind == WeatherManager::SectionKind::Metar) {
        manager.Initialize(L"EDDF 131150Z 24012KT 9999 FEW030 08/04 Q1012\n", kind, false);
        report = manager.GetMetars().front().GetPosition();
    } else if (kind == WeatherManager::SectionKind::Synop) {
        manager.Initialize(L"AAXX 13121 10637 41560 82412 10080 20040 40123 84570 333 84630=", kind, false);
        report = manager.GetSynops().front().GetPosition();
    } else {
        manager.Initialize(Fixture("upperair_section.txt"), kind, false);
        report = manager.GetGribs().front().GetPosition();
    }
    // Nearest queries measure from the asked position to the report.
    const Position inside = NorthOf(report, bound - 0.01);
    // The outside point is at the bound or a hair beyond, which shows whether the bound itself
    // counts as inside.
    const Position outside = NorthOf(report, bound);
    // The geometry is confirmed first, so a failure below is the store's fault and not the
    // points'.
    QVERIFY(Position::Distance(inside, report) < bound);
    QVERIFY(Position::Distance(outside, report) >= bound);

    if (kind == WeatherManager::SectionKind::Metar) {
        Metar out;
        QVERIFY(manager.GetNearestMetar(inside, out));
        // A report exactly at the bound is not found, so the bound is exclusive.
        QVERIFY(!manager.GetNearestMetar(outside, out));
        // A query that finds nothing clears "out": empty text and latitude 0.
        QVERIFY(out.GetRawText().empty());
        QCOMPARE(out.GetLatitude(), 0.0);
    } else if (kind == WeatherManager::SectionKind::Synop) {
        Synop out;
        QVERIFY(manager.GetNearestSynop(inside, out));
        // A SYNOP returned by the query is already decoded.
        QVERIFY(out.IsDecoded());
        QVERIFY(!manager.GetNearestSynop(outside, out));
        QVERIFY(out.GetRawText().empty());
    } else {
        Grib out;
        // GetGrib returns 0 when a report is found and 1 when none is within the bound.
        QCOMPARE(manager.GetGrib(inside, out), 0);
        QCOMPARE(manager.GetGrib(outside, out), 1);
        QVERIFY(out.GetRawText().empty());
    }
}

void TestStores::nearestMatchesLinearScan()
{
    // Many reports, several at one place: the banded search must give what a scan gives.
    WeatherManager manager;
    std::wstring section;
    std::vector<Position> places;
    // A fixed seed makes the run the same each time.
    unsigned seed = 12345;
    auto next = [&seed]() {
        // The next value is seed times 1103515245 plus 12345, wrapping in unsigned. Dropping the
        // low 8 bits and taking the rest modulo 100000 gives a value in [0, 1) in steps of 1e-5.
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % 100000 / 100000.0;
    };
    for (int i = 0; i < 600; ++i) {
        // Airports stay within 89.5 degrees of the equator, while queries below reach the poles.
        const Position p(-89.5 + 179.0 * next(), -180.0 + 360.0 * next());
        wchar_t code[8];
        // The format gives "Q000" up to "Q599", which fits the 8-wide buffer with its terminator.
        std::swprintf(code, 8, L"Q%03d", i);
        // Every 50th airport sits at the default Position, so many reports share one spot.
        manager.AddAirport(Station(code, L"", L"", 0, i % 50 == 0 ? Position() : p));
        section += std::wstring(code) + L" 131150Z 24012KT 9999 FEW030 08/04 Q1012\n";
        // Every 7th station also gets an earlier report at the same place, giving ties that only
        // the order can break.
        if (i % 7 == 0) {
            section += std::wstring(code) + L" 131120Z 23012KT 9999 FEW030 08/04 Q1012\n";
        }
    }
    manager.Initialize(section, WeatherManager::SectionKind::Metar, false);
    const auto& metars = manager.GetMetars();
    for (int q = 0; q < 300; ++q) {
        // Every 10th query stands exactly on a stored report, at distance 0.
        const Position at =
            q % 10 == 0 ? metars[q].GetPosition() : Position(-90.0 + 180.0 * next(), -180.0 + 360.0 * next());
        // The scan starts at the 3000 NM METAR bound and uses a strict less-than, so ties go to
        // the earlier report and a report at exactly 3000 is not found.
        double best = 3000.0;
        int expected = -1;
        for (std::size_t i = 0; i < metars.size(); ++i) {
            // GetDistance gives the same distance the store uses, so the scan and the store agree
            // on ties.
            const double d = metars[i].GetDistance(at, 0);
            if (d < best) {
                best = d;
                expected = int(i);
            }
        }
        Metar out;
        const bool found = manager.GetNearestMetar(at, out);
        QCOMPARE(found, expected >= 0);
        if (found) {
            // Reports at one place differ only in their text, so the text shows which one was
            // chosen.
            QCOMPARE(out.GetRawText(), metars[expected].GetRawText());
        }
    }
}

void TestStores::synopSection()
{
    // The clock is pinned so the day-and-hour report times resolve into December 2026.
    FixedClock clock(2026, 12, 13, 18, 0, 0);
    RecordingManager manager;
    LoadFixtureStations(manager);
    manager.Initialize(Fixture("synop_section.txt"), WeatherManager::SectionKind::Synop, false);

    QCOMPARE(manager.GetSynopCount(), 7);
    // One report's station is missing from the lists, so the whole report is kept as failed.
    QCOMPARE(int(manager.GetSynopStationsFailed().size()), 1);
    QVERIFY(QString::fromStdWString(manager.GetSynopStationsFailed().front()).startsWith("AAXX 13121 16999"));
    QCOMPARE(manager.debug.last().first,
             QStringLiteral("(WeatherManager) - additional weather data initialization completed: 7"));

    const auto& synops = manager.GetSynops();
    // The station list gives a station's ICAO code where it has one (Munich's has none).
    QCOMPARE(QString::fromStdWString(synops[0].GetStationCode()), QStringLiteral("EDDF"));
    // The ICAO field still holds the five-digit block number from the report.
    QCOMPARE(QString::fromStdWString(synops[0].GetICAO()), QStringLiteral("10637"));
    QVERIFY(synops[1].GetStationCode().empty());
    // A report over two lines keeps its groups apart.
    QVERIFY(QString::fromStdWString(synops[0].GetRawText()).contains("60001 70211"));
    QCOMPARE(synops[0].GetLatitude(), 50.05);
    // The 13121 group gives day 13 and hour 12, which the pinned clock turns into December 13 at
    // 12:00.
    QCOMPARE(synops[0].GetObservationTime(), std::int64_t(FixedClock::Seconds(2026, 12, 13, 12, 0, 0)));
    // The ship is placed at its own position.
    const Synop& ship = synops[5];
    // The ship report is recognised by its type.
    QCOMPARE(ship.GetSynopType(), int(Synop::TypeShip));
    QVERIFY(std::fabs(ship.GetLatitude() - 54.3) < 1e-9);
    QVERIFY(std::fabs(ship.GetLongitude() + 6.5) < 1e-9);

    Synop out;
    // The nearest report to this sea point is the ship, named DBBH.
    QVERIFY(manager.GetNearestSynop(Position(54.0, -6.0), out));
    QCOMPARE(QString::fromStdWString(out.GetName()), QStringLiteral("DBBH"));
}

void TestStores::synopOneReportALine_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QStringList>("stored");

    const QString frankfurt = QStringLiteral("AAXX 13121 10637 41560 82412 10080 20040 39987 40123 58012");
    const QString munich = QStringLiteral("AAXX 13121 10865 31470 62404 10060 20022 39523 40140 52005");
    // No report here ends with "="; each line ending ends one report.
    QTest::newRow("one a line, no =") << frankfurt + "\r\n" + munich + "\n" << QStringList{frankfurt, munich};
    QTest::newRow("one a line, blank lines") << "\n" + frankfurt + "\n\n" + munich << QStringList{frankfurt, munich};
    QTest::newRow("lone CR line ends") << frankfurt + "\r" + munich + "\r" << QStringList{frankfurt, munich};
    const QString sydney = QStringLiteral("AAXX 13121 94767 31570 51305 10226 20120 40160 57007 85200");
    // A report starts at each AAXX at the start of a line, whether or not others end with "=".
    QTest::newRow("= on some lines") << frankfurt + "\n" + munich + "=\n" + sydney + "\n"
                                     << QStringList{frankfurt, munich, sydney};
    // An "=" inside a line ends a report, and the AAXX after it starts the next.
    QTest::newRow("= in the middle of a line") << frankfurt + "= " + munich + "=\n"
                                               << QStringList{frankfurt, munich};
    // A report over two lines: the line without AAXX goes on the report before it.
    QTest::newRow("over two lines") << frankfurt + "\n333 84630\n" + munich + "\n"
                                    << QStringList{frankfurt + " 333 84630", munich};
    // A zero byte leaves out its line, and the report ends there: the next is no part of it.
    QTest::newRow("zero byte on a report's last line")
        << frankfurt + "\n333 846" + QChar(0) + "30 =\n" + munich + "\n" << QStringList{frankfurt, munich};
    // A bulletin: the header line, then each station's report from its station group on; indented
    // lines go on the report before them.
    QTest::newRow("bulletin") << "AAXX 13121\n10637 41560 82412 10080 20040\n      39987 40123=\n"
                                 "10865 31470 62404 10060=\n"
                              << QStringList{"AAXX 13121 10637 41560 82412 10080 20040 39987 40123",
                                             "AAXX 13121 10865 31470 62404 10060"};
}

void TestStores::synopOneReportALine()
{
    QFETCH(QString, section);
    QFETCH(QStringList, stored);

    WeatherManager manager;
    LoadFixtureStations(manager);
    // Both lists are loaded, since every row's stations must be placeable.
    manager.Initialize(section.toStdWString(), WeatherManager::SectionKind::Synop, false);
    QStringList texts;
    for (const Synop& synop : manager.GetSynops()) {
        texts << QString::fromStdWString(synop.GetRawText());
    }
    QStringList failed;
    for (const std::wstring& report : manager.GetSynopStationsFailed()) {
        failed << QString::fromStdWString(report);
    }
    // Stored texts come first, then failed ones, so the split into reports is checked even for a
    // report that could not be placed.
    QCOMPARE(texts + failed, stored);
}

void TestStores::purge_data()
{
    QTest::addColumn<int>("hour");
    QTest::addColumn<int>("minute");
    QTest::addColumn<int>("second");
    QTest::addColumn<int>("deleted");

    // Every report was observed at 12:00; two lack visibility or cloud information.
    QTest::newRow("6 h 59 min") << 18 << 59 << 0 << 2;
    // An age of exactly 25200 s is kept, so only ages above the limit are purged.
    QTest::newRow("exactly 7 h") << 19 << 0 << 0 << 2;
    // One minute past the limit, all 7 reports are removed.
    QTest::newRow("7 h 1 min") << 19 << 1 << 0 << 7;
}

void TestStores::purge()
{
    QFETCH(int, hour);
    QFETCH(int, minute);
    QFETCH(int, second);
    QFETCH(int, deleted);

    // The reports are loaded at 13:00 so their 12:00 time falls on the same day.
    FixedClock clock(2026, 12, 13, 13, 0, 0);
    RecordingManager manager;
    LoadFixtureStations(manager);
    manager.Initialize(Fixture("synop_section.txt"), WeatherManager::SectionKind::Synop, false);
    // The clock is moved forward after loading, so only the purge sees the later time.
    clock.Set(FixedClock::Seconds(2026, 12, 13, hour, minute, second));

    // 25200 seconds is 7 hours. The return value is the number of reports removed.
    QCOMPARE(manager.PurgeOutdated(25200), deleted);
    QCOMPARE(manager.GetSynopCount(), 7 - deleted);
    // The purge decodes every remaining report and leaves none marked outdated.
    for (const Synop& synop : manager.GetSynops()) {
        QVERIFY(synop.IsDecoded());
        QVERIFY(!synop.GetOutdated());
    }
    if (deleted == 2) {
        // Decoded once by the purge; the query's copy is not decoded again.
        Synop out;
        // The 10637 report survives and gives its single cloud group.
        QVERIFY(manager.GetNearestSynop(Position(50.05, 8.6), out));
        QCOMPARE(QString::fromStdWString(out.GetICAO()), QStringLiteral("10637"));
        QCOMPARE(int(out.GetClouds().size()), 1);
        // 03772 is one of the removed reports, so a query at its place gives another report or
        // none.
        QVERIFY(!manager.GetNearestSynop(Position(51.48, -0.45), out) ||
                QString::fromStdWString(out.GetICAO()) != QStringLiteral("03772"));
    }
}

void TestStores::upperAirSection()
{
    RecordingManager manager;
    // Upper-air reports carry their own positions, so no station list is loaded.
    manager.Initialize(Fixture("upperair_section.txt"), WeatherManager::SectionKind::Grib, false);
    // The fixture has 8 report lines, and 7 reports are stored from them.
    QCOMPARE(manager.GetGribCount(), 7);
    for (const Grib& grib : manager.GetGribs()) {
        // Every report takes the time from the section's header line.
        QCOMPARE(grib.GetObservationTime(), std::int64_t(1797163200));
        QVERIFY(!grib.IsDecoded());
    }
    // Numbered progress covers reports 1 and 7 of 8.
    QCOMPARE(manager.ProgressTexts(),
             QStringList({"Initalize wind data", "Initialize of wind data 1 from 8", "Initialize of wind data 7 from 8",
                          "grib data initialization completed"}));

    Grib out;
    QCOMPARE(manager.GetGrib(kFrankfurt, out), 0);
    // The position code of the report nearest Frankfurt.
    QCOMPARE(QString::fromStdWString(out.GetPositionCode()), QStringLiteral("50010086"));
    QCOMPARE(out.GetLayerCount(), std::size_t(12));
    // Decoded once, kept decoded in the store; the others wait for their first use.
    QVERIFY(manager.GetGribs().front().IsDecoded());
    QVERIFY(!manager.GetGribs().back().IsDecoded());

    // The ten-level report is usable; it only records the error.
    QCOMPARE(manager.GetGrib(Position(64.0, -22.6), out), 0);
    // The report keeps its ten layers and records its error text.
    QCOMPARE(out.GetLayerCount(), std::size_t(10));
    QVERIFY(QString::fromStdWString(out.GetErrorText()).startsWith("(GribDecoder) - too few layers of Level"));

    // Loading the same section again keeps one report per position.
    manager.Initialize(Fixture("upperair_section.txt"), WeatherManager::SectionKind::Grib, false);
    QCOMPARE(manager.GetGribCount(), 7);
}

void TestStores::upperAirHeaders_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("stored");
    QTest::addColumn<qint64>("time");

    const QString line = "GRIB 13120 12000 99500 10086 99012 08224 24012 0000111 07420 24012";
    const QString other = QString(line).replace("99500", "99510");
    // The two lines differ in their point, so both are stored. Without a header the time is 0.
    QTest::newRow("no header") << line + "\n" + other << 2 << qint64(0);
    // A header without TIME leaves the time at 0, and the CRLF ending does not break the line that
    // follows.
    QTest::newRow("header without time") << "# upper air\r\n" + line << 1 << qint64(0);
    QTest::newRow("time in a longer header") << "# x TIME:1797163200 more\n" + line << 1 << qint64(1797163200);
    // Only ten digits are read after TIME:, so the eleventh is dropped.
    QTest::newRow("time with eleven digits") << "#TIME:17971632001\n" + line << 1 << qint64(1797163200);
    // Empty lines before and after the report are skipped.
    QTest::newRow("empty lines skipped") << "#TIME:100\n\n" + line + "\n\n" << 1 << qint64(100);
}

void TestStores::upperAirHeaders()
{
    QFETCH(QString, text);
    QFETCH(int, stored);
    QFETCH(qint64, time);

    WeatherManager manager;
    manager.Initialize(text.toStdWString(), WeatherManager::SectionKind::Grib, false);
    QCOMPARE(manager.GetGribCount(), stored);
    // The time is read from the first stored report.
    QCOMPARE(qint64(manager.GetGribs().front().GetObservationTime()), time);
}

void TestStores::upperAirReplaced()
{
    RecordingManager manager;
    manager.Initialize(Fixture("upperair_section.txt"), WeatherManager::SectionKind::Grib, false);
    // A section that holds only an error leaves the stored reports as they were.
    manager.Initialize(Fixture("upperair_error.txt"), WeatherManager::SectionKind::Grib, false);
    QCOMPARE(manager.GetGribCount(), 7);
    // The error text, trimmed, goes to the debug hook at level 0.
    QCOMPARE(manager.debug.last().first, QString::fromStdWString(Fixture("upperair_error.txt")).trimmed());
    QCOMPARE(manager.debug.last().second, 0);

    // A newer report of a point replaces the stored one in its place.
    manager.Initialize(L"#TIME:1797166800\nGRIB 13120 12000 99484 10118 99020 04024 18030",
                       WeatherManager::SectionKind::Grib, false);
    // The count stays at 7: the newer report replaces the old one at its index rather than adding.
    QCOMPARE(manager.GetGribCount(), 7);
    const Grib& replaced = manager.GetGribs()[1];
    QCOMPARE(replaced.GetObservationTime(), std::int64_t(1797166800));
    Grib out;
    QCOMPARE(manager.GetGrib(Position(48.4, 11.8), out), 0);
    // The QNH comes from the newer line, which the lookup decodes afresh.
    QCOMPARE(out.GetQNH(), 1020.0f);
}

void TestStores::upperAirNoneNearby()
{
    WeatherManager manager;
    manager.Initialize(Fixture("upperair_section.txt"), WeatherManager::SectionKind::Grib, false);
    Grib out;
    QCOMPARE(manager.GetGrib(kFrankfurt, out), 0);
    QVERIFY(out.IsDecoded());
    // No stored report lies within the bound of this mid-ocean point.
    QCOMPARE(manager.GetGrib(Position(0.5, -30.0), out), 1);
    // A failed lookup resets "out": undecoded and with no layers.
    QVERIFY(!out.IsDecoded());
    QCOMPARE(out.GetLayerCount(), std::size_t(0));
}

void TestStores::upperAirOutsideTheGrid_data()
{
    QTest::addColumn<QString>("header");
    QTest::addColumn<double>("latitude");
    QTest::addColumn<double>("longitude");
    QTest::addColumn<int>("status");

    // A converted file of 50N..51N, 8E..9E, half a degree apart.
    const QString grid = QStringLiteral("# own upper-air address TIME:100 AREA:50.0,51.0,8.0,9.0 STEP:0.5000,0.5000");
    // Worked steps on the 0.5-degree grid: 51.5 N is 0.5 beyond 51, one step, and is kept. 7.2 E
    // is 0.8 west of 8, 1.6 steps, and is refused. 49.0 N and 10.0 E are each 1.0 out, two steps,
    // and are refused.
    QTest::newRow("inside") << grid << 50.5 << 8.5 << 0;
    QTest::newRow("on the edge") << grid << 51.0 << 9.0 << 0;
    QTest::newRow("one step north") << grid << 51.5 << 8.5 << 0;
    QTest::newRow("one step off a corner") << grid << 49.5 << 9.5 << 0;
    QTest::newRow("1.6 steps west") << grid << 50.5 << 7.2 << 1;
    QTest::newRow("two steps south") << grid << 49.0 << 8.0 << 1;
    QTest::newRow("two steps east, in the bound") << grid << 50.5 << 10.0 << 1;
    // Without an area (the server's reports) the 250 NM bound alone holds.
    QTest::newRow("no area, far east") << QStringLiteral("#TIME:100") << 50.5 << 12.0 << 0;
    // If the area cannot be read, only the distance bound applies.
    QTest::newRow("a damaged area is none")
        << QStringLiteral("#TIME:100 AREA:50.0,51.0,x STEP:0.5,0.5") << 50.5 << 12.0 << 0;
    // A single point gives no step to measure by.
    QTest::newRow("single point") << QStringLiteral("#TIME:100 AREA:50.0,50.0,8.0,8.0 STEP:0.0000,0.0000") << 51.0
                                  << 10.0 << 0;
    // Longitudes are compared the short way round.
    QTest::newRow("across 180") << QStringLiteral("#TIME:100 AREA:50.0,51.0,-180.0,-179.0 STEP:0.5,0.5") << 50.5
                                << 179.6 << 0;
    // 179.0 lies 1.0 west of -180 the short way round, two steps, and is refused. 179.6 in the row
    // above is 0.4 away, 0.8 of a step.
    QTest::newRow("two steps across 180")
        << QStringLiteral("#TIME:100 AREA:50.0,51.0,-180.0,-179.0 STEP:0.5,0.5") << 50.5 << 179.0 << 1;
}

// A place farther outside a converted file's grid than one grid step has no upper air from it, not
// the edge's; the log says so once for the file.
void TestStores::upperAirOutsideTheGrid()
{
    QFETCH(QString, header);
    QFETCH(double, latitude);
    QFETCH(double, longitude);
    QFETCH(int, status);

    // The rows that cross 180 need points next to the west edge of that grid.
    const bool west = header.contains(QStringLiteral("-180"));
    QStringList lines{header};
    // Each string supplies the point groups of one report line on the grid.
    for (const QString& point : west ? QStringList{"99500 71800", "99510 71790"}
                                     : QStringList{"99500 10080", "99500 10090", "99510 10080", "99510 10090"}) {
        lines << QStringLiteral("GRIB 13120 12000 %1 99012 08224 24012 8501457 06527 27020").arg(point);
    }
    RecordingManager manager;
    manager.Initialize(lines.join(QLatin1Char('\n')).toStdWString(), WeatherManager::SectionKind::Grib, false);
    // Three lookups show the result does not change once the grid has been judged.
    for (int lookup = 0; lookup < 3; ++lookup) {
        Grib out;
        QCOMPARE(manager.GetGrib(Position(latitude, longitude), out), status);
        QCOMPARE(int(out.GetLayerCount()), status == 0 ? 1 : 0);
    }
    // Counts the level-2 debug lines that report a place outside the grid.
    const auto said = [&manager] {
        int lines = 0;
        for (const auto& line : qAsConst(manager.debug)) {
            lines += line.first.contains(QStringLiteral("outside the upper-air grid")) && line.second == 2 ? 1 : 0;
        }
        return lines;
    };
    // The message appears once for the file however many lookups there are, and never when the
    // place is accepted.
    QCOMPARE(said(), status);

    // The same file fetched again is the same grid: not said again.
    manager.Initialize(lines.join(QLatin1Char('\n')).toStdWString(), WeatherManager::SectionKind::Grib, false);
    Grib out;
    QCOMPARE(manager.GetGrib(Position(latitude, longitude), out), status);
    QCOMPARE(said(), status);
}

void TestStores::tafSection()
{
    RecordingManager manager;
    manager.Initialize(Fixture("taf_section.txt"), WeatherManager::SectionKind::Taf, false);
    // Five TAFs are stored from the fixture's blocks.
    QCOMPARE(manager.GetTafCount(), 5);

    // Looked up by station code. The stored text starts at the station, without the word TAF.
    const QString eddf = QString::fromStdWString(manager.GetTaf(L"EDDF"));
    QVERIFY2(eddf.startsWith("EDDF 131100Z 1312/1418"), qPrintable(eddf));
    // The indented change groups follow after one blank.
    QVERIFY2(eddf.contains("BKN040 TEMPO 1312/1318 4000 RA BKN012 BECMG 1402/1404"), qPrintable(eddf));
    // Line ends inside a TAF become blanks, so the stored text is one line.
    QVERIFY(!eddf.contains(QLatin1Char('\r')) && !eddf.contains(QLatin1Char('\n')));
    // Amended and corrected forecasts are found by their station and stored as sent.
    QVERIFY(QString::fromStdWString(manager.GetTaf(L"EDDM")).startsWith("AMD EDDM 131130Z"));
    QVERIFY(QString::fromStdWString(manager.GetTaf(L"KJFK")).startsWith("COR KJFK"));
    // The last block needs no blank line after it.
    QVERIFY(QString::fromStdWString(manager.GetTaf(L"UUEE")).endsWith("1500 -SN BKN006"));
    // An unknown station gives an empty string.
    QVERIFY(manager.GetTaf(L"ZZZZ").empty());

    // The numbered progress names block 1 of 6.
    QCOMPARE(manager.ProgressTexts(),
             QStringList({"Initialize of TAF", "Initialize of TAF 1 from 6", "TAF initialization completed"}));
    QCOMPARE(manager.debug.last().first, QStringLiteral("(WeatherManager) - TAF initialization completed: 5"));

    // A new TAF section replaces the whole store, so EDDM is gone afterwards.
    manager.Initialize(L"TAF EDDF 131700Z 1318/1424 25010KT 9999 SCT030\n\n", WeatherManager::SectionKind::Taf, false);
    QCOMPARE(manager.GetTafCount(), 1);
    QVERIFY(manager.GetTaf(L"EDDM").empty());
    QVERIFY(QString::fromStdWString(manager.GetTaf(L"EDDF")).contains("131700Z"));
}

// Each station keeps its own TAF however the section lays the TAFs out: one a line, change groups
// on indented or wrapped lines, a report without the word TAF, date lines between them.
void TestStores::tafLayouts_data()
{
    QTest::addColumn<QString>("section");
    // Station, then the stored text; the count of stored TAFs is the number of rows.
    QTest::addColumn<QStringList>("expected");

    const QString eddf = "TAF EDDF 171500Z 1715/1818 09025G35KT 1200 +RA BKN005";
    const QString eham = "TAF EHAM 171500Z 1715/1818 31045G60KT 9999 FEW020 TEMPO 1715/1720 32050G70KT";
    const QString eddm = "TAF EDDM 171500Z 1715/1818 24008KT CAVOK";
    // mid(4) drops the leading "TAF ", leaving the text as stored.
    const QStringList three{"EDDF", eddf.mid(4), "EHAM", eham.mid(4), "EDDM", eddm.mid(4)};
    QTest::newRow("one a line") << eddf + "\n" + eham + "\n" + eddm + "\n" << three;
    // A last line with no line end is still stored.
    QTest::newRow("one a line, Windows line ends, none after the last")
        << eddf + "\r\n" + eham + "\r\n" + eddm << three;
    QTest::newRow("change groups on indented lines")
        << "TAF EDDF 171500Z 1715/1818 09025G35KT 1200 +RA BKN005\n     BECMG 1718/1720 27010KT\n"
           "TAF EHAM 171500Z 1715/1818 31045G60KT 9999 FEW020\n\tTEMPO 1715/1720 32050G70KT\n"
           "TAF EDDM 171500Z 1715/1818 24008KT CAVOK\n"
        << QStringList{"EDDF", "EDDF 171500Z 1715/1818 09025G35KT 1200 +RA BKN005 BECMG 1718/1720 27010KT", "EHAM",
                       eham.mid(4), "EDDM", eddm.mid(4)};
    // A change group that starts at the margin still joins the TAF above it.
    QTest::newRow("a wrapped line continues at the margin")
        << "TAF EHAM 171500Z 1715/1818 31045G60KT 9999 FEW020\nTEMPO 1715/1720 32050G70KT\n" + eddm
        << QStringList{"EHAM", eham.mid(4), "EDDM", eddm.mid(4)};
    QTest::newRow("a station's report without the word TAF")
        << eham + "\nEDDM 171500Z 1715/1818 24008KT CAVOK\nEDDS 1715/1818 22005KT 9999 SCT030\n"
        << QStringList{"EHAM", eham.mid(4), "EDDM", eddm.mid(4), "EDDS", "EDDS 1715/1818 22005KT 9999 SCT030"};
    QTest::newRow("amended, the station on the next line")
        << "TAF AMD\nEDDF 171530Z 1716/1818 09025G35KT 1200 +RA BKN005\n" + eddm
        << QStringList{"EDDF", "AMD EDDF 171530Z 1716/1818 09025G35KT 1200 +RA BKN005", "EDDM", eddm.mid(4)};
    QTest::newRow("date lines between the reports")
        << "2026/12/17 15:00\n" + eham + "\n2026/12/17 15:00\n" + eddm + "\n"
        << QStringList{"EHAM", eham.mid(4), "EDDM", eddm.mid(4)};
    // Blank lines between TAFs change nothing.
    QTest::newRow("blank lines, as before") << eddf + "\n\n" + eham + "\n\n\n" + eddm + "\n\n" << three;

    // TAF lines indented as deep as their change groups, by blanks or a tab, and lines ended by a
    // lone CR: every TAF its own, its change groups with it.
    const QStringList innsbruckWellingtonTokyo{
        "LOWI", "LOWI 171700Z 1718/1824 VRB03KT 9999 FEW045 TEMPO 1718/1722 4000 -SN BKN020",
        "NZWN", "NZWN 171709Z 1718/1906 34025G40KT 9999 BKN025 BECMG 1800/1802 36015KT",
        "RJTT", "RJTT 171704Z 1718/1824 33008KT 9999 FEW030 FM180300 12010KT 9999 SCT020"};
    // Pairs of a TAF line and its change-group line, reused with different indents and line ends.
    const QStringList lines{"TAF LOWI 171700Z 1718/1824 VRB03KT 9999 FEW045",    "TEMPO 1718/1722 4000 -SN BKN020",
                            "TAF NZWN 171709Z 1718/1906 34025G40KT 9999 BKN025", "BECMG 1800/1802 36015KT",
                            "TAF RJTT 171704Z 1718/1824 33008KT 9999 FEW030",    "FM180300 12010KT 9999 SCT020"};
    // When every line carries the same indent, the indent cannot be what tells a TAF from a change
    // group.
    QTest::newRow("all lines indented by two blanks") << "  " + lines.join("\n  ") + "\n" << innsbruckWellingtonTokyo;
    QTest::newRow("all lines indented by a tab, Windows line ends") << "\t" + lines.join("\r\n\t") + "\r\n"
                                                                    << innsbruckWellingtonTokyo;
    // The TAF lines are indented deeper than their change groups, so depth alone cannot decide.
    QTest::newRow("TAF lines deeper than their change groups")
        << "      " + lines.at(0) + "\n  " + lines.at(1) + "\n      " + lines.at(2) + "\n  " + lines.at(3) +
               "\n      " + lines.at(4) + "\n  " + lines.at(5)
        << innsbruckWellingtonTokyo;
    // Lone CR line ends split the lines just as LF does.
    QTest::newRow("lone CR line ends") << lines.join("\r") + "\r" << innsbruckWellingtonTokyo;
    QTest::newRow("lone CR line ends, indented, blank lines between")
        << "  " + lines.mid(0, 2).join("\r  ") + "\r\r  " + lines.mid(2, 2).join("\r  ") + "\r\r  " +
               lines.mid(4).join("\r  ")
        << innsbruckWellingtonTokyo;
    // A station's report without the word TAF begins one however indented, and so does a TAF whose
    // station comes on the next line.
    QStringList withoutWord = lines;
    // The NZWN line loses its word TAF.
    withoutWord[2] = lines.at(2).mid(4);
    // RJTT is given as "TAF AMD" with the station on the next, tab-indented line, so its stored
    // text starts with "AMD ".
    withoutWord[4] = "TAF AMD\n\t" + lines.at(4).mid(4);
    QTest::newRow("indented reports without the word TAF")
        << "\t" + withoutWord.join("\n\t")
        << innsbruckWellingtonTokyo.mid(0, 4) + QStringList{"RJTT", "AMD " + innsbruckWellingtonTokyo.at(5)};
}

void TestStores::tafLayouts()
{
    QFETCH(QString, section);
    QFETCH(QStringList, expected);

    RecordingManager manager;
    manager.Initialize(section.toStdWString(), WeatherManager::SectionKind::Taf, false);
    // The expected list holds a station and a text for each TAF, so the count is half its length.
    const int count = expected.size() / 2;
    QCOMPARE(manager.GetTafCount(), count);
    for (int i = 0; i < expected.size(); i += 2) {
        QCOMPARE(QString::fromStdWString(manager.GetTaf(expected.at(i).toStdWString())), expected.at(i + 1));
    }
    // The closing debug line reports the same count.
    QCOMPARE(manager.debug.last().first,
             QStringLiteral("(WeatherManager) - TAF initialization completed: %1").arg(count));
}

void TestStores::otherKindsDoNothing()
{
    RecordingManager manager;
    AddFixtureAirports(manager);
    manager.Initialize(Fixture("metar_section.txt"), WeatherManager::SectionKind::Metar, false);
    const int before = manager.GetMetarCount();
    manager.progress.clear();
    // These values stand for section kinds that Initialize ignores: no store changes and no
    // progress.
    for (int kind : {0, 4, 6, -1}) {
        manager.Initialize(Fixture("metar_section.txt"), static_cast<WeatherManager::SectionKind>(kind), false);
    }
    QCOMPARE(manager.GetMetarCount(), before);
    // The progress list was cleared before the loop, so any call from these kinds would show here.
    QVERIFY(manager.progress.isEmpty());
}

QTEST_APPLESS_MAIN(TestStores)
#include "tst_stores.moc"

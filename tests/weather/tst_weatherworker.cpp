/*
 * Runs the weather worker thread end to end against stores filled from fixture files, a fake
 * upper-air downloader and a fixed clock. init builds fresh stores, settings, downloader and
 * worker for each test and appends each sigJobResult to m_results. Run queues jobs, adding the
 * current m_aircraft where a job takes one, starts the thread and waits until the finished-job spy
 * has grown by exactly the number of ends expected. Tests then read the (id, name, code) of each
 * end, the per-job results, the stores and the downloader's recorded requests. cleanup waits for
 * the thread and fails the test if any upper-air download saw the store lock held.
 */
#include <QRandomGenerator>
#include <QtTest>

#include <QSemaphore>

#include <atomic>
#include <cstring>
#include <memory>
#include <thread>

#include "aviation/aircraft.h"
#include "aviation/grib.h"
#include "aviation/metar.h"
#include "aviation/station.h"
#include "aviation/synop.h"
#include "fsinterface/newweather.h"
#include "services/job.h"
#include "services/settings.h"
#include "support/fakegribdownloader.h"
#include "support/fixedclock.h"
#include "support/temporaryhome.h"
#include "support/testdata.h"
#include "weather/conversionsettings.h"
#include "weather/fsuipcweatherbuilder.h"
#include "weather/progresspace.h"
#include "weather/weatherchoice.h"
#include "weather/weatherworker.h"
#include "weather/weatherwrapper.h"
#include "weatherfixtures.h"

using aviation::Position;
using aviation::weather::Station;
using testsupport::FakeGribDownloader;
using testsupport::FixedClock;

namespace {

// Aircraft position in many tests and the point that upper-air requests are measured against with
// DistanceTo; the nearest METAR expected there is EDDF.
const Position kFrankfurt(50.033333, 8.570556);

// Reads a file under the test data's weather folder as UTF-8; the METAR, SYNOP, TAF, upper-air,
// airport and weather-station lists used by the tests all come through here.
QString Fixture(const QString& name)
{
    return QString::fromUtf8(testsupport::ReadData(QStringLiteral("weather/") + name));
}

// Wraps the three report fixtures in their [METAR], [SYNOP] and [TAF] markers, the form a decode
// job cuts its sections from. The three-argument arg fills %1, %2 and %3 in one pass, so a percent
// sign inside fixture text is not substituted again.
QString Bundle()
{
    return QStringLiteral("[METAR]\n%1[/METAR]\n[SYNOP]\n%2[/SYNOP]\n[TAF]\n%3[/TAF]\n")
        .arg(Fixture(QStringLiteral("metar_section.txt")), Fixture(QStringLiteral("synop_section.txt")),
             Fixture(QStringLiteral("taf_section.txt")));
}

// As a set of trimmed ICAO codes, a station with two stored reports (EDDF in the fixture) counts
// once, so comparisons ignore duplicates and store order.
QSet<QString> MetarStations(WeatherWrapper& weather)
{
    QSet<QString> stations;
    for (const aviation::weather::Metar& metar : weather.GetMetars()) {
        stations << QString::fromStdWString(metar.GetICAO()).trimmed();
    }
    return stations;
}

QStringList Identifiers(const std::vector<NewWeather>& records)
{
    QStringList identifiers;
    for (const NewWeather& record : records) {
        // Icao is a fixed char array that need not end in a NUL: qstrnlen stops at the array's
        // size, so a four-letter code filling the field reads as four characters, while a
        // NUL-padded "1A9" reads as three.
        identifiers << QString::fromLatin1(record.Icao, int(qstrnlen(record.Icao, sizeof record.Icao)));
    }
    return identifiers;
}

// The weather search's matches in the order found, across the batches they came in.
QStringList Matches(const QSignalSpy& batches)
{
    QStringList metars;
    // Each emission carries one batch as a string list in its first argument; appending in spy
    // order keeps the order in which matches were found.
    for (const QList<QVariant>& batch : batches)
        metars << batch.at(0).toStringList();
    return metars;
}

// Stops the run loop right after it decided to return, until released.
class HeldWorker : public WeatherWorker
{
public:
    using WeatherWorker::WeatherWorker;
    // Released once by the end hook when hold is set; the test acquires it to know the loop is now
    // paused at its end.
    QSemaphore ending;
    // The hook blocks on this, so the loop stays between deciding to return and returning until
    // the test releases it.
    QSemaphore release;
    // Atomic because the test thread sets it and the worker thread clears it; exchange to false
    // means only the first loop end after setting it pauses.
    std::atomic<bool> hold{false};

protected:
    // Called by the worker as its loop is about to return. The exchange makes the pause one-shot,
    // and releasing ending before acquiring release tells the test the pause has begun before it
    // queues more work.
    void RunLoopEnding() override
    {
        if (hold.exchange(false)) {
            ending.release();
            release.acquire();
        }
    }
};

} // namespace

// Every slot runs between init and cleanup, so stores, choice objects, spies and the temporary
// home never carry over between tests; each _data slot feeds rows read with QFETCH.
class TestWeatherWorker : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void errorTexts_data();
    void errorTexts();
    void sectionCutting_data();
    void sectionCutting();
    void bundleFromFixtures();
    void badBundleKeepsWeatherInUse_data();
    void badBundleKeepsWeatherInUse();
    void earlierChoiceNeverTakesOver_data();
    void earlierChoiceNeverTakesOver();
    void failedChoiceGivesWayToTheOneInUse_data();
    void failedChoiceGivesWayToTheOneInUse();
    void upperAirGoesWithItsChoice_data();
    void upperAirGoesWithItsChoice();
    void repeatedMetarLinesBySource_data();
    void repeatedMetarLinesBySource();
    void synopSwitchAndHistoricalFlag_data();
    void synopSwitchAndHistoricalFlag();
    void finishedSignalsInOrder();
    void jobAppendedWhileRunEnds();
    void resultsStayWithTheirJob();
    void placeTravelsBesideTheName_data();
    void placeTravelsBesideTheName();
    void queuedJobsKeepTheirAircraft_data();
    void queuedJobsKeepTheirAircraft();
    void nearestWeatherCodes_data();
    void nearestWeatherCodes();
    void nearestWeatherPlaces_data();
    void nearestWeatherPlaces();
    void stationInStoresDownloadsNothing();
    void weatherSearch_data();
    void weatherSearch();
    void largeSearchPacesItsProgress();
    void searchPresentWeatherSequence();
    void fsuipcStationList_data();
    void fsuipcStationList();
    void paddedSimStationIsListed();
    void fsuipcSingleStations();
    void fsuipcRecordUsesFacadeRandomAndLog();
    void simConnectStrings();
    void xplaneJobs();
    void stationJobsWithoutPosition_data();
    void stationJobsWithoutPosition();
    void upperAirOncePerJob_data();
    void upperAirOncePerJob();
    void handOversWhileUpperAirIsFetched();

private:
    // Queues the jobs, starts the worker and waits for all their ends.
    bool Run(const QList<Job>& jobs);
    // Only the aircraft's position is set.
    void SetAircraft(const Position& position);
    // A job of 2 to 11 or 13 to 15 queued by id and name: the fixture's aircraft goes with it, and
    // the name is the station, destination or theme file it is about.
    Job WithAircraft(const Job& job) const;

    // Frozen clock that fixture report times are read against; synopSwitchAndHistoricalFlag moves
    // it to make SYNOPs old.
    std::unique_ptr<FixedClock> m_clock;
    // Temporary home directory; simulator paths point below it and writeFile places station list
    // files there.
    std::unique_ptr<testsupport::TemporaryHome> m_home;
    std::unique_ptr<Settings> m_settings;
    // Stores shared by the worker, the fake downloader and the tests' direct reads and loads.
    std::unique_ptr<WeatherWrapper> m_weather;
    // Fake upper-air download: it records each requested position in requests, matching entries in
    // singles and lockFree, and brings what SetText gave it; SetHold makes a fetch wait on
    // release.
    std::unique_ptr<FakeGribDownloader> m_grib;
    std::unique_ptr<WeatherWorker> m_worker;
    // Spy on sigFinishedJob: each end's arguments are read by index, 0 the id, 1 the name, 2 the
    // code.
    std::unique_ptr<QSignalSpy> m_finished;
    // Aircraft that WithAircraft attaches to queued jobs; changing it after a job is queued must
    // not change that job.
    aviation::structs::AircraftData m_aircraft;
    // What each ended job handed over, in the order of their ends.
    QList<WeatherJobResult> m_results;
};

void TestWeatherWorker::init()
{
    // The clock is created first so everything built after it reads the fixed time.
    m_clock = std::make_unique<FixedClock>(2026, 12, 13, 12, 30);
    m_home = std::make_unique<testsupport::TemporaryHome>();
    QVERIFY(m_home->isValid());
    m_settings = weatherfixtures::MakeSettings();
    m_weather = std::make_unique<WeatherWrapper>();
    // Airport lines are ';'-separated: identifier, two text fields, an integer and latitude and
    // longitude in fields 4 and 5.
    const QStringList lines = Fixture(QStringLiteral("airports.txt")).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        const QStringList f = line.trimmed().split(QLatin1Char(';'));
        // The '#' check looks at the untrimmed line while the field count uses the trimmed one; a
        // line with fewer than six fields is skipped in any case.
        if (line.startsWith(QLatin1Char('#')) || f.size() < 6) {
            continue;
        }
        // Only the identifier is trimmed; the text fields keep whatever spaces surround them in
        // the file.
        m_weather->AddAirport(Station(f[0].trimmed().toStdWString(), f[1].toStdWString(), f[2].toStdWString(),
                                      f[3].toInt(), Position(f[4].toDouble(), f[5].toDouble())));
    }
    m_weather->DecodeWeatherStations(Fixture(QStringLiteral("wxstations.txt")));
    // The fake downloader is given the same stores the worker uses.
    m_grib = std::make_unique<FakeGribDownloader>(m_weather.get());
    // The second argument is null for both worker kinds built in these tests.
    m_worker = std::make_unique<WeatherWorker>(m_weather.get(), nullptr, m_settings.get(), m_grib.get());
    // From here on the fake notes at each download whether the store lock was free, which cleanup
    // checks.
    m_grib->SetCheckStoreLock(true);
    // Created before any job so its count starts at zero; Run measures its target from the current
    // count.
    m_finished = std::make_unique<QSignalSpy>(m_worker.get(), &WeatherWorker::sigFinishedJob);
    m_results.clear();
    // Results are appended in emission order, so m_results.last() is the latest ended job's
    // result.
    connect(m_worker.get(), &WeatherWorker::sigJobResult, this,
            [this](const WeatherJobResult& result) { m_results << result; });
}

void TestWeatherWorker::cleanup()
{
    if (m_worker) {
        // Waits for the thread before anything is freed, since the worker reaches the stores,
        // settings and downloader through raw pointers.
        m_worker->wait();
    }
    // No job holds the store lock across an upper-air download.
    const bool lockFreeAtDownloads = !m_grib || !m_grib->lockFree.contains(false);
    // The spy goes first as it watches the worker; the worker goes before the downloader and
    // stores it points to.
    m_finished.reset();
    m_worker.reset();
    m_grib.reset();
    m_weather.reset();
    m_settings.reset();
    m_home.reset();
    m_clock.reset();
    QVERIFY(lockFreeAtDownloads);
}

bool TestWeatherWorker::Run(const QList<Job>& jobs)
{
    // The target counts from the spy's current total, so a test can call Run again: after 2 ends,
    // a Run of one job waits for 3.
    const int expected = m_finished->count() + jobs.size();
    for (const Job& job : jobs) {
        m_worker->AddJob(WithAircraft(job));
    }
    m_worker->start();
    // qWaitFor spins the event loop up to 20 seconds; the final equality check also fails the run
    // when more ends arrive than jobs were queued.
    return QTest::qWaitFor([&] { return m_finished->count() >= expected; }, 20000) && m_finished->count() == expected;
}

void TestWeatherWorker::SetAircraft(const Position& position)
{
    // The whole record is reset to a default so no field of an earlier aircraft lingers; only the
    // position is set.
    m_aircraft = aviation::structs::AircraftData();
    m_aircraft.position = position;
}

Job TestWeatherWorker::WithAircraft(const Job& job) const
{
    const int id = job.getId();
    // Ids from the FSUIPC list job up to the nearest-METAR job take the aircraft, except the
    // GRIB-decode job; a job whose payload variant is already past its first alternative, such as
    // NearestAt or Search, is returned as it is.
    if (id < WeatherWorkerJob::JobWeatherFsuipcList || id > WeatherWorkerJob::JobNearestMetar ||
        id == WeatherWorkerJob::JobDecodeGrib || job.payload.index() != 0) {
        return job;
    }
    // The job's name is passed twice: once as the name the log and finished signal show, once as
    // the place the job is about.
    return WeatherWorkerJob::WithAircraft(id, job.getName(), m_aircraft, job.getName());
}

void TestWeatherWorker::errorTexts_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    // Each code maps to a fixed text; 12 and -1 have none of their own and both give "unknown
    // error".
    QTest::newRow("0") << 0 << "No Error";
    QTest::newRow("3") << 3 << "Prepare weather no position Error";
    QTest::newRow("5") << 5 << "can not create file error";
    QTest::newRow("6") << 6 << "unknown job ID";
    QTest::newRow("7") << 7 << "no metars found";
    QTest::newRow("8") << 8 << "no synops found";
    QTest::newRow("9") << 9 << "no gribs found";
    QTest::newRow("10") << 10 << "no weather";
    QTest::newRow("100") << 100 << "Decode visibility error";
    QTest::newRow("101") << 101 << "Decode cloud error";
    QTest::newRow("12") << 12 << "unknown error";
    QTest::newRow("-1") << -1 << "unknown error";
}

void TestWeatherWorker::errorTexts()
{
    QFETCH(int, code);
    QFETCH(QString, text);
    QCOMPARE(WeatherWorker::GetErrorText(code), text);
}

void TestWeatherWorker::sectionCutting_data()
{
    const QString london = QStringLiteral("EGLL 131150Z 22018G28KT 9999 -RA BKN012 OVC025 10/08 Q1006\n");
    const QString germany = QStringLiteral("EDDF 131150Z 24012KT 9999 FEW030 BKN045 08/04 Q1012\n"
                                           "EDDM 131150Z 26008KT 9999 SCT035 06/02 Q1014\n");
    const QStringList both{QStringLiteral("EDDF"), QStringLiteral("EDDM")};
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("stations");

    QTest::newRow("one section") << "[METAR]\n" + germany + "[/METAR]\n" << both;
    // Of two METAR sections the last is cut, and London after its closing marker is not read.
    QTest::newRow("last of two, text after it ignored")
        << "[METAR]\n" + london + "[/METAR]\n[METAR]\n" + germany + "[/METAR]\n" + london << both;
    QTest::newRow("no closing marker runs to the end") << "[SYNOP]\n[/SYNOP]\n[METAR]\n" + germany << both;
    // A closing marker ahead of the opening one is not taken as the section's end.
    QTest::newRow("closing marker before the opening one") << london + "[/METAR]\n[METAR]\n" + germany << both;
    // An empty section brings nothing, and nothing never replaces the weather in use.
    const QStringList kept{QStringLiteral("EGLL"), QStringLiteral("KJFK"), QStringLiteral("YSSY")};
    // Without an opening marker nothing is cut, so the three METARs stored before stay.
    QTest::newRow("no opening marker is empty") << germany + "[/METAR]\n" << kept;
    QTest::newRow("no markers at all is empty") << germany << kept;
    // Lower-case markers are not recognised, so this text decodes as empty.
    QTest::newRow("markers are case-sensitive") << "[metar]\n" + germany + "[/metar]\n" << kept;
    QTest::newRow("empty text") << QString() << kept;
}

void TestWeatherWorker::sectionCutting()
{
    QFETCH(QString, text);
    QFETCH(QStringList, stations);

    // Stores filled before with too few METARs to count as weather: every decode that brings a
    // METAR replaces them.
    m_weather->Initialize(QStringLiteral("EGLL 131150Z 22018G28KT 9999 -RA BKN012 OVC025 10/08 Q1006\n"
                                         "KJFK 131151Z 31012KT 10SM FEW250 M02/M13 A3012\n"
                                         "YSSY 131200Z 13010KT CAVOK 23/12 Q1016\n"),
                          WeatherWrapper::SectionKind::Metar);
    // Three METARs are below the good-weather count, so the station set after the decode shows
    // exactly which section was cut.
    QCOMPARE(m_weather->GetMetarCount(), 3);

    // Rows with an empty section still finish the decode job; the difference shows only in the
    // stations that remain.
    QVERIFY(Run({WeatherWorkerJob::Decode(text, BundleOrigin::Server)}));
    // Code of the first end; 0 means no error even when nothing was taken over.
    QCOMPARE(m_finished->at(0).at(2).toInt(), 0);
    QCOMPARE(MetarStations(*m_weather), QSet<QString>(stations.begin(), stations.end()));
}

void TestWeatherWorker::bundleFromFixtures()
{
    // A second wrapper fed the same airports and station list and loaded section by section
    // without the worker gives the counts the decode job must match.
    WeatherWrapper direct;
    for (const Station& airport : m_weather->GetAirports()) {
        direct.AddAirport(airport);
    }
    direct.DecodeWeatherStations(Fixture(QStringLiteral("wxstations.txt")));
    // The default weather source is NOAA's, whose repeated METAR lines are stored once.
    direct.Initialize(Fixture(QStringLiteral("metar_section.txt")), WeatherWrapper::SectionKind::Metar, true);
    direct.Initialize(Fixture(QStringLiteral("synop_section.txt")), WeatherWrapper::SectionKind::Synop);
    direct.Initialize(Fixture(QStringLiteral("taf_section.txt")), WeatherWrapper::SectionKind::Taf);
    // SYNOPs older than 25200 seconds, seven hours, are purged here, as the decode job is expected
    // to do for a bundle from the server.
    direct.PurgeOutdatedSynops(25200);
    QVERIFY(direct.GetMetarCount() > 0);
    QVERIFY(direct.GetSynopCount() > 0);
    // A non-empty TAF for EDDF shows the TAF section was decoded too.
    QVERIFY(!direct.GetTaf(QStringLiteral("EDDF")).isEmpty());

    QStringList order;
    // The worker emits from its own thread, so these lambdas run queued on the test's thread in
    // emission order.
    connect(m_worker.get(), &WeatherWorker::sigFinishedDecodeWeatherData, this,
            [&] { order << QStringLiteral("decoded"); });
    connect(m_worker.get(), &WeatherWorker::sigFinishedJob, this, [&](int id, const QString& name, int code) {
        order << QStringLiteral("%1 %2 %3").arg(id).arg(name).arg(code);
    });

    QVERIFY(Run({WeatherWorkerJob::Decode(Bundle(), BundleOrigin::Server)}));
    // The decode's own signal comes before its end, which carries id 1, the name "decode weather
    // data" and code 0.
    QCOMPARE(order, (QStringList{QStringLiteral("decoded"), QStringLiteral("1 decode weather data 0")}));
    QCOMPARE(m_weather->GetMetarCount(), direct.GetMetarCount());
    QCOMPARE(m_weather->GetSynopCount(), direct.GetSynopCount());
    QCOMPARE(m_weather->GetTaf(QStringLiteral("EDDF")), direct.GetTaf(QStringLiteral("EDDF")));
}

void TestWeatherWorker::badBundleKeepsWeatherInUse_data()
{
    // Sections by name: "good" is the fixture's (more than 10 METARs at known airports), "short"
    // two METARs, "garbage" no report at all, "none" nothing.
    QTest::addColumn<QString>("inUse");
    QTest::addColumn<QString>("bundle");
    QTest::addColumn<bool>("adopted");

    QTest::newRow("good weather stays over garbage") << "good"
                                                     << "garbage" << false;
    QTest::newRow("good weather stays over a short bundle") << "good"
                                                            << "short" << false;
    QTest::newRow("good weather stays over a bundle without METARs") << "good"
                                                                     << "none" << false;
    QTest::newRow("good weather gives way to good weather") << "good"
                                                            << "good" << true;
    // Nothing decoded never replaces weather: the simulator would get made-up values.
    QTest::newRow("short weather stays over garbage") << "short"
                                                      << "garbage" << false;
    // Two METARs replace two METARs: weather that is itself short gives way to any bundle that
    // decodes at least one report.
    QTest::newRow("short weather gives way to a short bundle") << "short"
                                                               << "short" << true;
    // With no METARs in use, even two decoded METARs take over.
    QTest::newRow("no weather gives way to a short bundle") << "none"
                                                            << "short" << true;
}

void TestWeatherWorker::earlierChoiceNeverTakesOver_data()
{
    QTest::addColumn<bool>("duringDecode");
    QTest::newRow("chosen before the decode starts") << false;
    QTest::newRow("chosen while the decode runs") << true;
}

// A bundle downloaded for a weather choice the user has replaced since never takes over the
// weather in use, also when the new choice comes in the middle of its decode; a bundle of the
// latest choice does.
void TestWeatherWorker::earlierChoiceNeverTakesOver()
{
    QFETCH(bool, duringDecode);
    // Shared choice object the worker consults; Choose returns the generation a bundle must carry
    // to count as the latest choice.
    auto choice = std::make_shared<WeatherChoice>();
    m_worker->SetChoice(choice);
    const int current = choice->Choose(WeatherChoice::Kind::Current);
    // The first decode carries the current generation and takes over.
    QVERIFY(Run({WeatherWorkerJob::Decode(Bundle(), BundleOrigin::Server, current)}));
    QVERIFY(m_results.last().decode);
    QVERIFY(m_results.last().decode->adopted);
    QCOMPARE(m_results.last().decode->choice, current);
    // Used as a change counter: an unchanged value later shows no store was replaced.
    const quint64 version = m_weather->ReportsVersion();
    // Enough METARs from the fixture to count as good weather, so only the choice can keep the
    // next bundle out.
    QVERIFY(m_weather->GetMetarCount() >= WeatherWrapper::kGoodWeatherMetars);

    // The same good bundle again, downloaded for current weather, while the user picks a past one.
    std::atomic<bool> chosen{false};
    if (duringDecode) {
        // The pause hook runs at the decode's report points; exchange makes it choose Historical
        // only on its first call, so the choice changes mid-decode and later calls do nothing.
        m_worker->SetReportPause([&] {
            if (!chosen.exchange(true))
                choice->Choose(WeatherChoice::Kind::Historical);
        });
    } else {
        // Chosen before the job is queued: the bundle is out of date from the start.
        choice->Choose(WeatherChoice::Kind::Historical);
        chosen = true;
    }
    QVERIFY(Run({WeatherWorkerJob::Decode(Bundle(), BundleOrigin::Server, current)}));
    QVERIFY(chosen);
    QVERIFY(m_results.last().decode);
    QVERIFY(m_results.last().decode->outdated);
    QVERIFY(!m_results.last().decode->adopted);
    // An out-of-date bundle hands no METARs in use to the window.
    QVERIFY(!m_results.last().decode->metarsInUse);
    QCOMPARE(m_weather->ReportsVersion(), version);

    // The bundle of the latest choice takes over.
    QVERIFY(Run({WeatherWorkerJob::Decode(Bundle(), BundleOrigin::Past, choice->Generation())}));
    // Generation() is the newest generation handed out, so this bundle matches the latest choice
    // and takes over with a new reports version.
    QVERIFY(m_results.last().decode->adopted);
    QVERIFY(!m_results.last().decode->outdated);
    QVERIFY(m_weather->ReportsVersion() != version);
}

void TestWeatherWorker::failedChoiceGivesWayToTheOneInUse_data()
{
    QTest::addColumn<bool>("pastInUse");
    QTest::newRow("past weather in use") << true;
    QTest::newRow("current weather in use") << false;
}

// The choice whose bundle took over is known: a later choice that cannot be had gives way to it,
// under a generation of its own, so that what still comes for the failed one never lands. A bundle
// that did not take over changes nothing; a choice whose own weather can be had no more gives way
// to current weather, while its weather stays in use until another bundle takes over.
void TestWeatherWorker::failedChoiceGivesWayToTheOneInUse()
{
    QFETCH(bool, pastInUse);
    using Kind = WeatherChoice::Kind;
    auto choice = std::make_shared<WeatherChoice>();
    m_worker->SetChoice(choice);
    QCOMPARE(choice->InUse().kind, Kind::Current);
    const Kind kind = pastInUse ? Kind::Historical : Kind::Current;
    // A past pick carries a time as what; current weather carries an invalid QVariant.
    const QVariant what = pastInUse ? QVariant(QStringLiteral("10:15")) : QVariant();
    const int inUse = choice->Choose(kind, what);
    QVERIFY(Run({WeatherWorkerJob::Decode(Bundle(), BundleOrigin::Past, inUse)}));
    QVERIFY(m_results.last().decode->adopted);
    // Taking over records the bundle's generation as the one in use.
    QCOMPARE(choice->InUse().generation, inUse);

    // A stored weather whose file holds no weather: kept out, the choice in use stays known.
    const int failed = choice->Choose(Kind::Stored, QStringLiteral("11:50"));
    QVERIFY(
        Run({WeatherWorkerJob::Decode(QStringLiteral("[METAR]\ngarbage\n[/METAR]\n"), BundleOrigin::Past, failed)}));
    // The garbage bundle neither takes over nor counts as out of date: its generation was the
    // latest.
    QVERIFY(!m_results.last().decode->adopted);
    QVERIFY(!m_results.last().decode->outdated);
    QCOMPARE(choice->InUse().generation, inUse);
    QCOMPARE(choice->InUse().kind, kind);

    // Falls back to the kind and what in use under a new, higher generation, so anything still
    // arriving for the failed generation is no longer the latest.
    const WeatherChoice::Choice back = choice->BackToWeatherInUse();
    QCOMPARE(back.kind, kind);
    QCOMPARE(back.what, what);
    QVERIFY(back.generation > failed);
    QCOMPARE(choice->Chosen(), kind);
    QVERIFY(choice->IsLatest(back.generation));
    // The generation in use moves to the fallback's, while kind and what stay.
    QCOMPARE(choice->InUse().generation, back.generation);
    // The failed choice's good bundle, late: dropped.
    const quint64 version = m_weather->ReportsVersion();
    QVERIFY(Run({WeatherWorkerJob::Decode(Bundle(), BundleOrigin::Past, failed)}));
    QVERIFY(m_results.last().decode->outdated);
    QCOMPARE(m_weather->ReportsVersion(), version);

    // Now the choice in use fails itself (its next download): current weather is the choice.
    const WeatherChoice::Choice current = choice->BackToWeatherInUse();
    QCOMPARE(current.kind, Kind::Current);
    QVERIFY(!current.what.isValid());
    // Each fallback counts the generation up again.
    QVERIFY(current.generation > back.generation);
    QCOMPARE(choice->Chosen(), Kind::Current);
    // What is in use stays the past choice until a bundle takes over, while Chosen already says
    // Current.
    QCOMPARE(choice->InUse().kind, kind);
    QCOMPARE(choice->InUse().what, what);
}

void TestWeatherWorker::upperAirGoesWithItsChoice_data()
{
    // The weather in use: "current" or "past" (a history pick).
    QTest::addColumn<QString>("inUse");
    // What comes next: the bundle of current weather downloaded again ("current"), of the past
    // choice in use downloaded again ("again"), of a new history pick ("pick"), of current weather
    // chosen over it ("return"), of the choice in use once a later pick failed ("back"), of current
    // weather once a pick failed while it was chosen and not yet in use ("pending"), or a new
    // pick's bundle that does not decode ("garbage").
    QTest::addColumn<QString>("next");
    // The upper air in use stays.
    QTest::addColumn<bool>("keeps");

    QTest::newRow("current weather downloaded again") << "current"
                                                      << "current" << true;
    QTest::newRow("past weather downloaded again") << "past"
                                                   << "again" << true;
    QTest::newRow("a history pick over current weather") << "current"
                                                         << "pick" << false;
    QTest::newRow("a history pick over past weather") << "past"
                                                      << "pick" << false;
    QTest::newRow("current weather over past weather") << "past"
                                                       << "return" << false;
    QTest::newRow("past weather in use again after a failed pick") << "past"
                                                                   << "back" << true;
    QTest::newRow("current weather in use again after a failed pick") << "current"
                                                                      << "back" << true;
    // Current was chosen over past weather, then a pick failed before a current bundle came: the
    // fallback is Current, not the past weather in use, so its bundle drops the upper air.
    QTest::newRow("current weather chosen, a pick failed meanwhile") << "past"
                                                                     << "pending" << false;
    // A bundle that decodes nothing never takes over, so the upper air in use stays.
    QTest::newRow("a pick that does not decode") << "past"
                                                 << "garbage" << true;
}

// The upper air in the stores is the weather in use's: the bundle of another choice drops it in the
// same step as it takes over (the upper air's generation counts up), the same weather's next bundle
// keeps it, and upper air fetched for the weather before lands only while it is still in use.
void TestWeatherWorker::upperAirGoesWithItsChoice()
{
    QFETCH(QString, inUse);
    QFETCH(QString, next);
    QFETCH(bool, keeps);
    using Kind = WeatherChoice::Kind;
    auto choice = std::make_shared<WeatherChoice>();
    m_worker->SetChoice(choice);
    const bool past = inUse == QLatin1String("past");
    const int first =
        choice->Choose(past ? Kind::Historical : Kind::Current, past ? QVariant(QStringLiteral("10:15")) : QVariant());
    // The first bundle is taken over, so the choice in use is the row's inUse kind.
    QVERIFY(Run({WeatherWorkerJob::Decode(Bundle(), BundleOrigin::Past, first)}));
    QVERIFY(m_results.last().decode->adopted);
    const QString upperAir = Fixture(QStringLiteral("upperair_section.txt"));
    // take loads the upper-air fixture into the stores; TakeUpperAir runs it when the given
    // generation is still the upper air's, as the later checks show.
    const auto take = [&] { m_weather->Initialize(upperAir, WeatherWrapper::SectionKind::Grib); };
    // Upper-air generation before the next bundle; compared after it to see whether the takeover
    // dropped the upper air.
    const int generation = choice->UpperAirGeneration();
    QVERIFY(choice->TakeUpperAir(generation, take));
    aviation::weather::Grib grib;
    QVERIFY(m_weather->GetGrib(kFrankfurt, grib));

    int bundleFor = first;
    QString bundle = Bundle();
    // Choosing Current over current weather keeps the same weather, so the upper air stays; over
    // past weather ("return") it is another weather and the upper air goes.
    if (next == QLatin1String("current") || next == QLatin1String("return")) {
        bundleFor = choice->Choose(Kind::Current);
    } else if (next == QLatin1String("pick")) {
        bundleFor = choice->Choose(Kind::Historical, QStringLiteral("11:15"));
    } else if (next == QLatin1String("back")) {
        // A stored pick that then falls back: the bundle carries the fallback's generation, of the
        // same kind and what as the weather in use.
        choice->Choose(Kind::Stored, QStringLiteral("11:50"));
        bundleFor = choice->BackToWeatherInUse().generation;
    } else if (next == QLatin1String("pending")) {
        choice->Choose(Kind::Current);
        choice->Choose(Kind::Historical, QStringLiteral("11:15"));
        const WeatherChoice::Choice back = choice->BackToWeatherInUse();
        QCOMPARE(back.kind, Kind::Current);
        QCOMPARE(choice->InUse().kind, Kind::Historical);
        bundleFor = back.generation;
    } else if (next == QLatin1String("garbage")) {
        bundleFor = choice->Choose(Kind::Historical, QStringLiteral("11:15"));
        bundle = QStringLiteral("[METAR]\ngarbage\n[/METAR]\n");
    }
    // Until a bundle takes over, nothing of the weather in use changes.
    QVERIFY(m_weather->GetGrib(kFrankfurt, grib));
    QCOMPARE(choice->UpperAirGeneration(), generation);
    QVERIFY(Run({WeatherWorkerJob::Decode(bundle, BundleOrigin::Past, bundleFor)}));
    QCOMPARE(m_results.last().decode->adopted, next != QLatin1String("garbage"));

    // keeps decides both whether a grib is still found at Frankfurt and whether the upper air's
    // generation stayed the same.
    QCOMPARE(m_weather->GetGrib(kFrankfurt, grib), keeps);
    QCOMPARE(choice->UpperAirGeneration() == generation, keeps);
    // The choice in use records the upper-air generation, in step with the choice's own counter.
    QCOMPARE(choice->InUse().upperAir, choice->UpperAirGeneration());
    // Upper air fetched for the weather before, late: it lands only where that weather is still in
    // use; fetched for the new one, it lands.
    QCOMPARE(choice->TakeUpperAir(generation, take), keeps);
    QCOMPARE(m_weather->GetGrib(kFrankfurt, grib), keeps);
    // Upper air taken under the present upper-air generation lands in either case.
    QVERIFY(choice->TakeUpperAir(choice->UpperAirGeneration(), take));
    QVERIFY(m_weather->GetGrib(kFrankfurt, grib));
}

void TestWeatherWorker::badBundleKeepsWeatherInUse()
{
    QFETCH(QString, inUse);
    QFETCH(QString, bundle);
    QFETCH(bool, adopted);
    // Section texts by row name; "garbage" is an HTML error page followed by non-text bytes,
    // "none" an empty string.
    const QHash<QString, QString> sections{
        {QStringLiteral("good"), Fixture(QStringLiteral("metar_section.txt"))},
        {QStringLiteral("short"), QStringLiteral("EDDF 131150Z 24012KT 9999 FEW030 BKN045 08/04 Q1012\n"
                                                 "EDDM 131150Z 26008KT 9999 SCT035 06/02 Q1014\n")},
        {QStringLiteral("garbage"), QStringLiteral("<html><body>502 Bad Gateway</body></html>\n\x01\x02\x03\n")},
        {QStringLiteral("none"), QString()}};
    // Only "good" brings SYNOPs, so the SYNOP count before shows whether good weather was in use.
    const auto bundleOf = [&](const QString& name) {
        return QStringLiteral("[METAR]\n%1[/METAR]\n[SYNOP]\n%2[/SYNOP]\n")
            .arg(sections.value(name),
                 name == QLatin1String("good") ? Fixture(QStringLiteral("synop_section.txt")) : QString());
    };
    // The first decode sets up the weather in use; every row's inUse case is taken over here, as
    // checked just below.
    QVERIFY(Run({WeatherWorkerJob::Decode(bundleOf(inUse), BundleOrigin::Server)}));
    const QSet<QString> stationsBefore = MetarStations(*m_weather);
    const int synopsBefore = m_weather->GetSynopCount();
    QVERIFY(m_results.last().decode);
    QCOMPARE(m_results.last().decode->adopted, true);
    // Created after the first decode so only the second decode's log lines are counted.
    QSignalSpy log(m_worker.get(), &WeatherWorker::sigDebugString);

    QVERIFY(Run({WeatherWorkerJob::Decode(bundleOf(bundle), BundleOrigin::Server)}));
    // The job ends with code 0 whether or not its bundle was taken.
    QCOMPARE(m_finished->last().at(2).toInt(), 0);
    QVERIFY(m_results.last().decode);
    const WeatherDecodeResult result = *m_results.last().decode;
    QCOMPARE(result.adopted, adopted);
    // The counts are the new bundle's, whether it was taken or not.
    WeatherWrapper direct;
    for (const Station& airport : m_weather->GetAirports())
        direct.AddAirport(airport);
    // Loaded with repeated lines stored once, as the default weather source does in the worker.
    direct.Initialize(sections.value(bundle), WeatherWrapper::SectionKind::Metar, true);
    QCOMPARE(result.metars, direct.GetMetarCount());

    // The window takes the METARs in use from the result, copied on the worker: the new ones when
    // the bundle took over, none when the weather in use stayed.
    QCOMPARE(bool(result.metarsInUse), adopted);
    if (adopted) {
        QCOMPARE(MetarStations(*m_weather), MetarStations(direct));
        QCOMPARE(int(result.metarsInUse->size()), m_weather->GetMetarCount());
        QStringList shared;
        for (const aviation::weather::Metar& metar : *result.metarsInUse)
            shared << QString::fromStdWString(metar.GetRawText());
        QStringList stored;
        for (const aviation::weather::Metar& metar : m_weather->GetMetars())
            stored << QString::fromStdWString(metar.GetRawText());
        QCOMPARE(shared, stored);
        // Its newest report was looked for there too: the latest time group (one month here).
        QVERIFY(result.newestInUse >= 0);
        // The second field's first six digits are day, hour and minute: "131150Z" gives 131150, so
        // the largest number is the newest report within one month.
        int latest = -1;
        for (const QString& raw : shared)
            latest = std::max(latest, raw.section(QLatin1Char(' '), 1, 1).left(6).toInt());
        QCOMPARE(shared.value(result.newestInUse).section(QLatin1Char(' '), 1, 1).left(6).toInt(), latest);
    } else {
        // Nothing of the bundle reached the stores: neither its METARs nor its (missing) SYNOPs.
        QCOMPARE(MetarStations(*m_weather), stationsBefore);
        QCOMPARE(m_weather->GetSynopCount(), synopsBefore);
        QCOMPARE(synopsBefore > 0, inUse == QLatin1String("good"));
    }
    bool keptLine = false;
    // A log line naming the weather in use appears exactly when a bundle was kept out.
    for (const QList<QVariant>& line : log)
        keptLine = keptLine || line.at(0).toString().contains(QStringLiteral("the weather in use"));
    QCOMPARE(keptLine, !adopted);
}

void TestWeatherWorker::repeatedMetarLinesBySource_data()
{
    QTest::addColumn<WeatherSource>("weatherSource");
    QTest::addColumn<int>("stored");

    // The fixture holds "EDDF 131150Z ..." twice; NOAA data repeats lines.
    QTest::newRow("NOAA stores it once") << WeatherSource::Noaa << 1;
    // VATSIM and IVAO keep both copies of the repeated line.
    QTest::newRow("VATSIM stores it twice") << WeatherSource::Vatsim << 2;
    QTest::newRow("IVAO stores it twice") << WeatherSource::Ivao << 2;
}

void TestWeatherWorker::repeatedMetarLinesBySource()
{
    QFETCH(WeatherSource, weatherSource);
    QFETCH(int, stored);

    // The source is set before the job is queued, and decides whether the decode drops repeated
    // lines.
    m_settings->setWeatherSource(weatherSource);
    QVERIFY(Run({WeatherWorkerJob::Decode(Bundle(), BundleOrigin::Server)}));
    int found = 0;
    for (const aviation::weather::Metar& metar : m_weather->GetMetars()) {
        // rfind from position 0 only matches the prefix at the start of the raw text, so each copy
        // of the repeated line counts once.
        found += metar.GetRawText().rfind(L"EDDF 131150Z", 0) == 0 ? 1 : 0;
    }
    QCOMPARE(found, stored);
}

void TestWeatherWorker::synopSwitchAndHistoricalFlag_data()
{
    QTest::addColumn<bool>("synopOff");
    QTest::addColumn<bool>("historical");
    QTest::addColumn<int>("hour");
    QTest::addColumn<bool>("synopsLeft");

    // At 14:30 the fixture's SYNOPs are fresh; at 20:30 they are past the seven-hour purge unless
    // the bundle comes from the past.
    QTest::newRow("fresh SYNOPs are kept") << false << false << 14 << true;
    QTest::newRow("synopoff empties the store") << true << false << 14 << false;
    QTest::newRow("synopoff also with historical weather") << true << true << 14 << false;
    QTest::newRow("older than 7 hours are purged") << false << false << 20 << false;
    QTest::newRow("historical weather keeps old SYNOPs") << false << true << 20 << true;
}

void TestWeatherWorker::synopSwitchAndHistoricalFlag()
{
    QFETCH(bool, synopOff);
    QFETCH(bool, historical);
    QFETCH(int, hour);
    QFETCH(bool, synopsLeft);

    // SYNOPs loaded beforehand so the synopoff rows show the store emptied, not merely left
    // unfilled.
    m_weather->Initialize(Fixture(QStringLiteral("synop_section.txt")), WeatherWrapper::SectionKind::Synop);
    QVERIFY(m_weather->GetSynopCount() > 0);
    // Only the hour varies across rows; Seconds turns the wall time into the clock's value.
    m_clock->Set(FixedClock::Seconds(2026, 12, 13, hour, 30));
    m_settings->setSynopOff(synopOff);
    // Past origin marks historical weather, which keeps old SYNOPs.
    const BundleOrigin origin = historical ? BundleOrigin::Past : BundleOrigin::Server;
    QVERIFY(Run({WeatherWorkerJob::Decode(Bundle(), origin)}));
    // The decode's end says where its bundle came from.
    QVERIFY(m_results.last().decode);
    QCOMPARE(m_results.last().decode->origin, origin);
    QCOMPARE(m_weather->GetSynopCount() > 0, synopsLeft);
    QVERIFY(m_weather->GetMetarCount() > 0);
}

void TestWeatherWorker::finishedSignalsInOrder()
{
    m_weather->Initialize(Fixture(QStringLiteral("metar_section.txt")), WeatherWrapper::SectionKind::Metar);
    m_weather->Initialize(Fixture(QStringLiteral("upperair_section.txt")), WeatherWrapper::SectionKind::Grib);
    // Id 16 with too few ';' fields, -1, a position job, an unknown id 99, id 12 with an empty
    // name, a station job and an empty decode, in this queue order.
    const QList<Job> jobs{Job(16, QStringLiteral("too;few")),
                          Job(-1, QStringLiteral("no job")),
                          WeatherWorkerJob::NearestAt(50.03, 8.57),
                          Job(99, QStringLiteral("odd")),
                          Job(12, QString()),
                          Job(14, QStringLiteral("EDDF")),
                          WeatherWorkerJob::Decode(QString(), BundleOrigin::Server)};
    // The empty marker gets no end of its own.
    const int expected = jobs.size() - 1;
    for (const Job& job : jobs) {
        m_worker->AddJob(WithAircraft(job));
    }
    m_worker->start();
    // QTRY waits for the count; wait then makes sure the thread has returned, and the recount
    // shows no extra end came after.
    QTRY_COMPARE_WITH_TIMEOUT(m_finished->count(), expected, 20000);
    QVERIFY(m_worker->wait(10000));
    QCOMPARE(m_finished->count(), expected);

    QList<QStringList> ends;
    for (const QList<QVariant>& end : *m_finished) {
        ends << QStringList{end.at(0).toString(), end.at(1).toString(), end.at(2).toString()};
    }
    // -1 gets no end; the position job ends 8 "no synops found", 99 and 12 end 6 "unknown job ID",
    // the too-short search 10 "no weather", and the empty decode 0.
    const QList<QStringList> wanted{{"16", "too;few", "10"}, {"17", "50.03,8.57", "8"},
                                    {"99", "odd", "6"},      {"12", "", "6"},
                                    {"14", "EDDF", "0"},     {"1", "decode weather data", "0"}};
    QCOMPARE(ends, wanted);
    // Each end's results came with the same job, just before its finished signal.
    QList<QStringList> results;
    for (const WeatherJobResult& result : m_results) {
        results << QStringList{QString::number(result.id), result.name, QString::number(result.code)};
    }
    QCOMPARE(results, wanted);
    QVERIFY(m_results.last().decode);
    // Index 4 is the EDDF station job, whose nearest weather is set.
    QVERIFY(m_results.at(4).nearest);
}

void TestWeatherWorker::jobAppendedWhileRunEnds()
{
    // Replaces the fixture worker; the fixture's spy is dropped first as it watches the old
    // worker, which the reset then deletes.
    auto* worker = new HeldWorker(m_weather.get(), nullptr, m_settings.get(), m_grib.get());
    m_finished.reset();
    m_worker.reset(worker);
    QSignalSpy finished(worker, &WeatherWorker::sigFinishedJob);

    // Only the first loop end pauses.
    worker->hold = true;
    worker->AddJob(Job(16, QStringLiteral("first")));
    worker->start();
    // Blocks until the loop has decided to return and sits paused in RunLoopEnding.
    worker->ending.acquire();

    // The run has decided to return: this job and this start must still lead to a run.
    worker->AddJob(Job(16, QStringLiteral("second")));
    QSemaphore starting;
    // starting confirms the second thread is running before the pause is lifted, so its start call
    // and the loop's return overlap, the case under test.
    std::thread starter([&] {
        starting.release();
        worker->start();
    });
    starting.acquire();
    worker->release.release();
    starter.join();

    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 2, 20000);
    // The second job ran in a later run: its name is on the second end.
    QCOMPARE(finished.at(1).at(1).toString(), QStringLiteral("second"));
    QVERIFY(worker->wait(10000));
}

void TestWeatherWorker::resultsStayWithTheirJob()
{
    m_weather->Initialize(Fixture(QStringLiteral("metar_section.txt")), WeatherWrapper::SectionKind::Metar);
    QStringList seen;
    connect(m_worker.get(), &WeatherWorker::sigJobResult, this, [&](const WeatherJobResult& result) {
        seen << result.name + QLatin1Char('=') +
                    (result.nearest ? QString::fromStdWString(result.nearest->metar.GetICAO()) : QString());
    });
    m_worker->AddJob(WeatherWorkerJob::NearestAt(50.03, 8.57));
    // Sydney's position: its nearest METAR is YSSY, unlike the first job's.
    m_worker->AddJob(WeatherWorkerJob::NearestAt(-33.95, 151.18));
    m_worker->AddJob(WithAircraft(Job(14, QStringLiteral("EGLL"))));
    m_worker->start();
    // Every job has run before the first end is handled here.
    QVERIFY(m_worker->wait(20000));
    // Results reach this thread queued, and no events have been processed since start, so none has
    // arrived; QTRY then spins the loop.
    QCOMPARE(seen.size(), 0);
    QTRY_COMPARE(seen.size(), 3);
    // Each name pairs with the station found for it, so no job showed another job's result.
    QCOMPARE(seen, (QStringList{"50.03,8.57=EDDF", "-33.95,151.18=YSSY", "EGLL=EGLL"}));
}

void TestWeatherWorker::placeTravelsBesideTheName_data()
{
    QTest::addColumn<int>("job");
    QTest::addColumn<QString>("place");
    QTest::addColumn<QString>("station");
    QTest::addColumn<QString>("themeFile");
    const QString none = QStringLiteral("<none>");
    QTest::newRow("station's nearest weather") << int(WeatherWorkerJob::JobNearestWeatherStation) << "EGLL"
                                               << "EGLL" << none;
    QTest::newRow("unknown station") << int(WeatherWorkerJob::JobNearestWeatherStation) << "ZZZZ"
                                     << "ZZZZ" << none;
    // {home} is replaced with the temporary home in the test function.
    QTest::newRow("weather-model files") << int(WeatherWorkerJob::JobWeatherFile) << "{home}/nimbrava" << none
                                         << "{home}/nimbrava";
    // An empty place gives an empty theme file and no station.
    QTest::newRow("weather-model files through the bridge")
        << int(WeatherWorkerJob::JobWeatherFile) << "" << none << "";
    // The nearest METAR job carries neither a station nor a theme file in its result.
    QTest::newRow("nearest METAR") << int(WeatherWorkerJob::JobNearestMetar) << "EDDF" << none << none;
}

void TestWeatherWorker::placeTravelsBesideTheName()
{
    QFETCH(int, job);
    QFETCH(QString, place);
    QFETCH(QString, station);
    QFETCH(QString, themeFile);
    const QString home = m_home->workingDirectory();
    place.replace(QStringLiteral("{home}"), home);
    themeFile.replace(QStringLiteral("{home}"), home);
    m_weather->Initialize(Fixture(QStringLiteral("metar_section.txt")), WeatherWrapper::SectionKind::Metar);
    SetAircraft(kFrankfurt);
    // The name is only what the log shows: the place comes from the job's record.
    const QString name = QStringLiteral("the log's name");
    // Name and place differ here, unlike the fixture's WithAircraft, which passes the job's name
    // as both.
    m_worker->AddJob(WeatherWorkerJob::WithAircraft(job, name, m_aircraft, place));
    m_worker->start();
    QTRY_COMPARE_WITH_TIMEOUT(m_results.size(), 1, 20000);
    const WeatherJobResult& result = m_results.first();
    QCOMPARE(result.name, name);
    QCOMPARE(result.station.value_or(QStringLiteral("<none>")), station);
    QCOMPARE(result.themeFile.value_or(QStringLiteral("<none>")), themeFile);
    QCOMPARE(m_finished->first().at(1).toString(), name);
}

void TestWeatherWorker::queuedJobsKeepTheirAircraft_data()
{
    QTest::addColumn<int>("job");
    QTest::newRow("nearest METAR") << int(WeatherWorkerJob::JobNearestMetar);
    QTest::newRow("direct wind's base weather") << int(WeatherWorkerJob::JobNearestWeatherDwc);
}

void TestWeatherWorker::queuedJobsKeepTheirAircraft()
{
    QFETCH(int, job);
    m_weather->Initialize(Fixture(QStringLiteral("metar_section.txt")), WeatherWrapper::SectionKind::Metar);
    // Upper air stored as well, so the jobs need no download.
    m_weather->Initialize(Fixture(QStringLiteral("upperair_section.txt")), WeatherWrapper::SectionKind::Grib);
    // Both wait in the queue before the worker starts: each searches where its own aircraft was.
    SetAircraft(kFrankfurt);
    m_worker->AddJob(WithAircraft(Job(job, QStringLiteral("first"))));
    // Heathrow's position: the second job must find EGLL although m_aircraft changed after the
    // first job was queued.
    SetAircraft(Position(51.4775, -0.461389));
    m_worker->AddJob(WithAircraft(Job(job, QStringLiteral("second"))));
    m_worker->start();
    QTRY_COMPARE_WITH_TIMEOUT(m_results.size(), 2, 20000);
    QStringList found;
    for (const WeatherJobResult& result : m_results) {
        QVERIFY(result.nearest);
        found << result.name + QLatin1Char('=') + QString::fromStdWString(result.nearest->metar.GetICAO());
    }
    QCOMPARE(found, (QStringList{"first=EDDF", "second=EGLL"}));
}

void TestWeatherWorker::nearestWeatherCodes_data()
{
    QTest::addColumn<bool>("metar");
    QTest::addColumn<bool>("synop");
    QTest::addColumn<bool>("upperAir");
    QTest::addColumn<bool>("download");
    QTest::addColumn<QList<int>>("codes"); // jobs 13, 14, 15, 17
    QTest::addColumn<int>("downloads");

    // With METAR, SYNOP and upper air stored, all four jobs end 0 and nothing is downloaded.
    QTest::newRow("all three") << true << true << true << false << QList<int>{0, 0, 0, 0} << 0;
    // Without SYNOPs, jobs 13 and 17 end 8 "no synops found" while 14 and 15 end 0.
    QTest::newRow("METAR and upper air") << true << false << true << false << QList<int>{8, 0, 0, 8} << 0;
    // No upper air and a download that brings none: each of the four jobs tries once and ends 9
    // "no gribs found".
    QTest::newRow("no upper air, download fails") << true << true << false << false << QList<int>{9, 9, 9, 9} << 4;
    // A download that brings upper air: the first job's fetch covers the other three, one request
    // in all.
    QTest::newRow("no upper air, download brings it") << true << true << false << true << QList<int>{0, 0, 0, 0} << 1;
    QTest::newRow("METAR only, download fails") << true << false << false << false << QList<int>{9, 9, 9, 9} << 4;
    // Without METARs the jobs end 7 "no metars found"; upper air is stored, so nothing is
    // downloaded.
    QTest::newRow("SYNOP and upper air") << false << true << true << false << QList<int>{7, 7, 7, 7} << 0;
    // SYNOPs only: each job still tries a download and ends 9, not 7.
    QTest::newRow("SYNOP only") << false << true << false << false << QList<int>{9, 9, 9, 9} << 4;
    QTest::newRow("upper air only") << false << false << true << false << QList<int>{7, 7, 7, 7} << 0;
    // With nothing stored, each ends 10 "no weather" and no download is tried although one would
    // bring data.
    QTest::newRow("nothing, no download tried") << false << false << false << true << QList<int>{10, 10, 10, 10} << 0;
}

void TestWeatherWorker::nearestWeatherCodes()
{
    QFETCH(bool, metar);
    QFETCH(bool, synop);
    QFETCH(bool, upperAir);
    QFETCH(bool, download);
    QFETCH(QList<int>, codes);
    QFETCH(int, downloads);

    if (metar) {
        m_weather->Initialize(Fixture(QStringLiteral("metar_section.txt")), WeatherWrapper::SectionKind::Metar);
    }
    if (synop) {
        m_weather->Initialize(Fixture(QStringLiteral("synop_section.txt")), WeatherWrapper::SectionKind::Synop);
    }
    if (upperAir) {
        m_weather->Initialize(Fixture(QStringLiteral("upperair_section.txt")), WeatherWrapper::SectionKind::Grib);
    }
    if (download) {
        m_grib->SetText(Fixture(QStringLiteral("upperair_section.txt")));
    }
    SetAircraft(kFrankfurt);
    // Jobs 13, 14 and 15 use the aircraft at Frankfurt and 17 carries Frankfurt's coordinates, so
    // every request should lie near Frankfurt.
    QVERIFY(Run({Job(13, QStringLiteral("search nearest weather for DWC")), Job(14, QStringLiteral("EDDF")),
                 Job(15, QStringLiteral("Search nearst metar")), WeatherWorkerJob::NearestAt(50.033333, 8.570556)}));
    QList<int> got;
    for (const QList<QVariant>& end : *m_finished) {
        got << end.at(2).toInt();
    }
    QCOMPARE(got, codes);
    QCOMPARE(m_grib->requests.size(), downloads);
    for (int i = 0; i < m_grib->requests.size(); ++i) {
        // Each request lies within 1 of Frankfurt by DistanceTo, and none has singles set.
        QVERIFY(m_grib->requests.at(i).DistanceTo(kFrankfurt) < 1.0);
        QCOMPARE(m_grib->singles.at(i), false);
    }
}

void TestWeatherWorker::nearestWeatherPlaces_data()
{
    QTest::addColumn<Job>("job");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("station");

    QTest::newRow("station") << Job(14, QStringLiteral("EGLL")) << 0 << "EGLL";
    // An unknown station ends 10 and its result's METAR has an empty ICAO.
    QTest::newRow("unknown station") << Job(14, QStringLiteral("QQQQ")) << 10 << "";
    // A position near Munich with no SYNOPs stored ends 8 yet still finds EDDM.
    QTest::newRow("position") << WeatherWorkerJob::NearestAt(48.35, 11.79) << 8 << "EDDM";
    // Built from id and name only, the job's payload holds no position, and WithAircraft passes id
    // 17 through unchanged: code 10, no station.
    QTest::newRow("position without its place") << Job(17, QStringLiteral("48.35,11.79")) << 10 << "";
    // The aircraft set in the test is nearest to LFPG.
    QTest::newRow("aircraft") << Job(15, QStringLiteral("Search nearst metar")) << 0 << "LFPG";
}

void TestWeatherWorker::nearestWeatherPlaces()
{
    QFETCH(Job, job);
    QFETCH(int, code);
    QFETCH(QString, station);

    m_weather->Initialize(Fixture(QStringLiteral("metar_section.txt")), WeatherWrapper::SectionKind::Metar);
    m_grib->SetText(Fixture(QStringLiteral("upperair_section.txt")));
    SetAircraft(Position(49.0, 2.55));
    // A job before it leaves results that an unknown place must not show.
    QVERIFY(Run({WeatherWorkerJob::NearestAt(52.3, 4.76), job}));
    QCOMPARE(m_finished->at(1).at(2).toInt(), code);
    // The nearest result is present even for an unknown place; its METAR is then empty rather than
    // the earlier Amsterdam-area job's.
    QVERIFY(m_results.at(1).nearest);
    QCOMPARE(QString::fromStdWString(m_results.at(1).nearest->metar.GetICAO()), station);
}

// A station looked up again in the weather in use downloads no upper air where none is stored: it
// says so, where the user's own search would have fetched it.
void TestWeatherWorker::stationInStoresDownloadsNothing()
{
    m_weather->Initialize(Fixture(QStringLiteral("metar_section.txt")), WeatherWrapper::SectionKind::Metar);
    m_weather->Initialize(Fixture(QStringLiteral("synop_section.txt")), WeatherWrapper::SectionKind::Synop);
    m_grib->SetText(Fixture(QStringLiteral("upperair_section.txt")));
    SetAircraft(kFrankfurt);
    // A job that looks at EDDF in the stores only, with the aircraft attached.
    const Job again = WeatherWorkerJob::StationInStores(QStringLiteral("EDDF"), m_aircraft);
    QVERIFY(Run({again, Job(14, QStringLiteral("EDDF")), again}));
    QList<int> codes;
    for (const QList<QVariant>& end : *m_finished)
        codes << end.at(2).toInt();
    // First look-up: no upper air stored and no download, so NoGribsFound; job 14 downloads it;
    // the second look-up then finds it and ends NoError.
    QCOMPARE(codes, (QList<int>{WeatherWorkerJob::NoGribsFound, WeatherWorkerJob::NoError, WeatherWorkerJob::NoError}));
    // Only job 14 asked for upper air.
    QCOMPARE(m_grib->requests.size(), 1);
    for (const WeatherJobResult& result : m_results) {
        QCOMPARE(result.station.value_or(QString()), QStringLiteral("EDDF"));
        QVERIFY(result.nearest);
        QCOMPARE(QString::fromStdWString(result.nearest->metar.GetICAO()), QStringLiteral("EDDF"));
    }
    // The first result has no grib layers, the last one has the layers fetched meanwhile.
    QVERIFY(m_results.first().nearest->grib.GetLayers().empty());
    QVERIFY(!m_results.last().nearest->grib.GetLayers().empty());
}

void TestWeatherWorker::weatherSearch_data()
{
    QTest::addColumn<Job>("search");
    QTest::addColumn<int>("code");
    QTest::addColumn<QStringList>("stations");

    // Search payload in order: wind minimum and maximum, visibility minimum and maximum, weather
    // codes and ICAO prefix.
    auto search = [](int windMin, int windMax, int visibilityMin, int visibilityMax, const char* codes,
                     const char* prefix) {
        return WeatherWorkerJob::Search(
            {windMin, windMax, visibilityMin, visibilityMax, QString::fromUtf8(codes), QString::fromUtf8(prefix)});
    };
    // A lower-case prefix still matches the upper-case identifiers.
    QTest::newRow("prefix, lower case") << search(0, 99, 0, 99999, "", "ed") << 0 << QStringList{"EDDF", "EDDM"};
    QTest::newRow("weather code") << search(0, 99, 0, 99999, "RA", "") << 0 << QStringList{"EGLL"};
    QTest::newRow("weather code lower case") << search(0, 99, 0, 99999, "sn", "") << 0 << QStringList{"ULLI"};
    QTest::newRow("intensity sign is not in the text") << search(0, 99, 0, 99999, "-RA", "") << 0 << QStringList();
    // "R" alone is dropped as a criterion, leaving the prefix EG.
    QTest::newRow("one letter is no criterion") << search(0, 99, 0, 99999, "R", "EG") << 0 << QStringList{"EGLL"};
    QTest::newRow("wind bounds inclusive") << search(8, 8, 0, 99999, "", "ED") << 0 << QStringList{"EDDM"};
    QTest::newRow("visibility bounds inclusive") << search(0, 99, 8000, 8000, "", "") << 0 << QStringList{"LFPG"};
    // Calm wind and zero visibility together match no fixture METAR.
    QTest::newRow("nothing calm without visibility") << search(0, 0, 0, 0, "", "") << 0 << QStringList();
    QTest::newRow("minimum below zero") << search(-5, 99, 0, 99999, "", "EGLL") << 0 << QStringList{"EGLL"};
    // Id 16 with its criteria in the name instead of a Search payload ends 10 and finds nothing.
    QTest::newRow("without criteria") << Job(16, QStringLiteral("0;99;0;99999;RA;")) << 10 << QStringList();
}

void TestWeatherWorker::weatherSearch()
{
    QFETCH(Job, search);
    QFETCH(int, code);
    QFETCH(QStringList, stations);

    m_weather->Initialize(Fixture(QStringLiteral("metar_section.txt")), WeatherWrapper::SectionKind::Metar);
    QSignalSpy found(m_worker.get(), &WeatherWorker::sigMetarsFromWeatherSearch);
    QSignalSpy progress(m_worker.get(), &WeatherWorker::sigProgress);
    QVERIFY(Run({search}));
    QCOMPARE(m_finished->at(0).at(2).toInt(), code);
    // Every stored report of a matching station is found (EDDF has two).
    int reports = 0;
    for (const aviation::weather::Metar& metar : m_weather->GetMetars()) {
        reports += stations.contains(QString::fromStdWString(metar.GetICAO())) ? 1 : 0;
    }
    // Matches come in queued batches, so QTRY waits for all of them.
    QTRY_COMPARE(Matches(found).size(), reports);
    QSet<QString> matched;
    for (const QString& hit : Matches(found)) {
        // The first space-separated field of a match is its station.
        matched << hit.section(QLatin1Char(' '), 0, 0);
    }
    QCOMPARE(matched, QSet<QString>(stations.begin(), stations.end()));

    // The bar counts the METARs through: its first step and its last always, in order.
    const int total = code == 0 ? m_weather->GetMetarCount() : 0;
    if (total == 0) {
        QCOMPARE(progress.count(), 0);
        return;
    }
    QTRY_COMPARE(progress.last().at(0).toLongLong(), qlonglong(total));
    // Steps start at 1, not 0, rise strictly, carry the total as second argument and an empty
    // label.
    QCOMPARE(progress.first().at(0).toLongLong(), 1);
    qlonglong before = 0;
    for (const QList<QVariant>& step : progress) {
        QVERIFY(step.at(0).toLongLong() > before);
        before = step.at(0).toLongLong();
        QCOMPARE(step.at(1).toLongLong(), qlonglong(total));
        QCOMPARE(step.at(2).toString(), QString());
    }
}

// A search through tens of thousands of METARs paces its steps as a load of the stores does: the
// first and the last, and between them no more than one every step time; its matches go with the
// steps (unpaced: 18,000 steps and 6,000 matches queued for the window's thread one by one).
void TestWeatherWorker::largeSearchPacesItsProgress()
{
    const QStringList stations{"EDDF", "EDDM", "EGLL", "LFPG", "EHAM", "KJFK"};
    QString lines;
    // 18,000 lines cycling six stations, 3,000 each; the minute field cycles 00 to 59 so the times
    // differ.
    for (int i = 0; i < 18000; ++i)
        lines += QStringLiteral("%1 1311%2Z 24012KT 9999 -RA FEW030 08/04 Q1012\n")
                     .arg(stations.at(i % stations.size()))
                     .arg(i % 60, 2, 10, QLatin1Char('0'));
    m_weather->Initialize(lines, WeatherWrapper::SectionKind::Metar);
    QCOMPARE(m_weather->GetMetarCount(), 18000);
    QSignalSpy found(m_worker.get(), &WeatherWorker::sigMetarsFromWeatherSearch);
    QSignalSpy progress(m_worker.get(), &WeatherWorker::sigProgress);
    QElapsedTimer took;
    took.start();
    // The prefix EDD matches EDDF and EDDM, so a third of the lines match: 6,000.
    QVERIFY(Run({WeatherWorkerJob::Search({0, 99, 0, 99999, QStringLiteral("RA"), QStringLiteral("EDD")})}));
    // Elapsed time bounds how many steps the pace allows.
    const qint64 ms = took.elapsed();
    QCOMPARE(m_finished->at(0).at(2).toInt(), 0);
    QTRY_COMPARE(Matches(found).size(), 18000 / 3);

    QVERIFY(progress.count() >= 2);
    QCOMPARE(progress.first().at(0).toLongLong(), 1);
    QCOMPARE(progress.last().at(0).toLongLong(), 18000);
    const int between = progress.count() - 2;
    // One step per kStepMs plus one for rounding: at a step time of 100 ms, a 500 ms search allows
    // at most 6 steps between the first and the last.
    QVERIFY2(between <= ms / ProgressPace::kStepMs + 1,
             qPrintable(QStringLiteral("%1 steps between the first and the last in %2 ms").arg(between).arg(ms)));
    // The matches come with those steps, and the rest at the end: no signal for each.
    QVERIFY2(found.count() <= progress.count(),
             qPrintable(QStringLiteral("%1 batches of matches, %2 steps").arg(found.count()).arg(progress.count())));
}

void TestWeatherWorker::searchPresentWeatherSequence()
{
    m_weather->Initialize(QStringLiteral("EDDF 131150Z 24012KT 9999 VCTS BKN045 08/04 Q1012\n"
                                         "EDDM 131150Z 26008KT 9999 TSRA SCT035CB 06/02 Q1014\n"
                                         "EGLL 131150Z 22018KT 9999 -SHRA TS BKN012 10/08 Q1006\n"
                                         "LFPG 131130Z 20010KT 8000 BR SCT008 09/08 Q1010\n"),
                          WeatherWrapper::SectionKind::Metar);
    QSignalSpy found(m_worker.get(), &WeatherWorker::sigMetarsFromWeatherSearch);
    // "TS" is found within VCTS, TSRA and TS; "SHRA TS" matches only EGLL, whose report has -SHRA
    // followed by TS.
    QVERIFY(Run({WeatherWorkerJob::Search({0, 99, 0, 99999, QStringLiteral("TS"), QString()}),
                 WeatherWorkerJob::Search({0, 99, 0, 99999, QStringLiteral("SHRA TS"), QString()})}));
    QTRY_COMPARE(Matches(found).size(), 4);
    QStringList first;
    for (int i = 0; i < 3; ++i) {
        first << Matches(found).at(i).left(4);
    }
    // Sorted so only which stations the first search found matters, not their order.
    first.sort();
    QCOMPARE(first, (QStringList{"EDDF", "EDDM", "EGLL"}));
    // The fourth match is the second search's, which ran after the first.
    QCOMPARE(Matches(found).at(3).left(4), QStringLiteral("EGLL"));
}

void TestWeatherWorker::fsuipcStationList_data()
{
    QTest::addColumn<int>("range");
    QTest::addColumn<QByteArray>("simStations"); // empty: no station file
    QTest::addColumn<QString>("destination");
    QTest::addColumn<QStringList>("records");

    // Ten four-letter identifiers, 40 bytes; a file of ten entries does not filter the list.
    const QByteArray ten = "EDDFEGLLLFPGEHAMKJFKKLAXUUEEULLIYSSYSAEZ";
    // EDDH makes eleven entries, so the file filters, and EDDM, not in it, drops out.
    const QByteArray elevenWithoutEddm = ten + "EDDH";
    const QByteArray elevenWithoutEddf = "EDDMEGLLLFPGEHAMKJFKKLAXUUEEULLIYSSYSAEZEDDH";
    QTest::newRow("no station file") << 180 << QByteArray() << "" << QStringList{"GLOB", "EDDF", "EDDM"};
    QTest::newRow("10 identifiers do not filter") << 180 << ten << "" << QStringList{"GLOB", "EDDF", "EDDM"};
    QTest::newRow("11 identifiers filter") << 180 << elevenWithoutEddm << "" << QStringList{"GLOB", "EDDF"};
    QTest::newRow("first station filtered") << 180 << elevenWithoutEddf << "" << QStringList{"GLOB", "EDDM"};
    // Two trailing bytes of an unfinished entry are ignored: the same list as eleven entries.
    QTest::newRow("truncated file") << 180 << elevenWithoutEddm + "ED"
                                    << "" << QStringList{"GLOB", "EDDF"};
    // EGLL lies beyond range 100, yet as the destination it is appended.
    QTest::newRow("destination beyond range") << 100 << QByteArray() << "EGLL" << QStringList{"GLOB", "EDDF", "EGLL"};
    // EDDM is in range and also the destination, so it is listed twice.
    QTest::newRow("destination within range twice")
        << 180 << QByteArray() << "EDDM" << QStringList{"GLOB", "EDDF", "EDDM", "EDDM"};
    // An unknown destination adds nothing.
    QTest::newRow("unknown destination") << 100 << QByteArray() << "QQQQ" << QStringList{"GLOB", "EDDF"};
    // With range 1 no station is in range and the list is empty, not even GLOB.
    QTest::newRow("nothing in range") << 1 << QByteArray() << "" << QStringList();
}

void TestWeatherWorker::fsuipcStationList()
{
    QFETCH(int, range);
    QFETCH(QByteArray, simStations);
    QFETCH(QString, destination);
    QFETCH(QStringList, records);

    const QString sim = m_home->workingDirectory() + QStringLiteral("/sim");
    m_settings->setPathSim(sim);
    if (!simStations.isEmpty()) {
        // Without this write the station file is missing, which the log shows.
        QVERIFY(m_home->writeFile(sim + QStringLiteral("/Weather/wxstationlist.bin"), simStations));
    }
    m_settings->setWeatherRange(range);
    m_weather->Initialize(Fixture(QStringLiteral("metar_section.txt")), WeatherWrapper::SectionKind::Metar);
    m_weather->Initialize(Fixture(QStringLiteral("upperair_section.txt")), WeatherWrapper::SectionKind::Grib);
    SetAircraft(Position(50.0, 8.6));
    QSignalSpy debug(m_worker.get(), &WeatherWorker::sigDebugString);
    // Job 2 with the destination as its name.
    QVERIFY(Run({Job(2, destination)}));
    QCOMPARE(m_finished->at(0).at(2).toInt(), 0);

    QVERIFY(m_results.at(0).fsuipc);
    const std::vector<NewWeather> got = *m_results.at(0).fsuipc;
    QCOMPARE(Identifiers(got), records);
    if (!got.empty()) {
        // The global record is a copy of the first one.
        NewWeather global = got.at(0);
        // Copy the first station's ICAO into the global record; every other byte must then equal
        // that station's.
        std::memcpy(global.Icao, got.at(1).Icao, sizeof global.Icao);
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(&global), sizeof global),
                 QByteArray(reinterpret_cast<const char*>(&got.at(1)), sizeof global));
    }
    // No download: upper air is stored.
    QCOMPARE(m_grib->requests.size(), 0);
    QTRY_VERIFY(!debug.isEmpty());
    int fileErrors = 0;
    for (const QList<QVariant>& line : debug) {
        fileErrors +=
            line.at(0).toString().startsWith(QStringLiteral("(WeatherWorker)  - FS Station File: ")) ||
                    line.at(0).toString() == QStringLiteral("(WeatherWorker)  - Path to Sim not found: ") + sim
                ? 1
                : 0;
    }
    // Without a station file two log lines appear, the station-file error and the missing sim
    // path; with one, none.
    QCOMPARE(fileErrors, simStations.isEmpty() ? 2 : 0);
}

void TestWeatherWorker::paddedSimStationIsListed()
{
    // The simulator pads a three-letter identifier with NULs: "1A9\0" lists the airport 1A9.
    const QString sim = m_home->workingDirectory() + QStringLiteral("/sim");
    m_settings->setPathSim(sim);
    QVERIFY(m_home->writeFile(sim + QStringLiteral("/Weather/wxstationlist.bin"),
                              QByteArray("EDDFEGLLLFPGEHAMKJFKKLAXUUEEULLIYSSYSAEZ") + QByteArray("1A9\0", 4)));
    m_settings->setWeatherRange(100);
    // Range and position are set so that 1A9 is the only station in range.
    SetAircraft(Position(32.4, -86.5));
    QVERIFY(Run({Job(2, QString())}));
    QCOMPARE(m_finished->at(0).at(2).toInt(), 0);
    QVERIFY(m_results.at(0).fsuipc);
    QCOMPARE(Identifiers(*m_results.at(0).fsuipc), (QStringList{"GLOB", "1A9"}));
}

void TestWeatherWorker::fsuipcSingleStations()
{
    m_settings->setWeatherRange(100);
    m_weather->Initialize(Fixture(QStringLiteral("metar_section.txt")), WeatherWrapper::SectionKind::Metar);
    m_grib->SetText(Fixture(QStringLiteral("upperair_section.txt")));
    SetAircraft(Position(50.0, 8.6));
    QSignalSpy progress(m_worker.get(), &WeatherWorker::sigProgress);
    QList<QStringList> lists;
    connect(m_worker.get(), &WeatherWorker::sigJobResult, this, [&](const WeatherJobResult& result) {
        lists << Identifiers(result.fsuipc.value_or(std::vector<NewWeather>()));
    });
    // Job 2 builds the list, job 3 adds EGLL, job 4 adds a station; the unknown QQQQ leaves the
    // list as it was.
    QVERIFY(Run({Job(2, QString()), Job(3, QStringLiteral("EGLL")), Job(4, QStringLiteral("QQQQ")),
                 Job(4, QStringLiteral("EDDM"))}));
    for (const QList<QVariant>& end : *m_finished) {
        QCOMPARE(end.at(2).toInt(), 0);
    }
    const QList<QStringList> wanted{
        {"GLOB", "EDDF"}, {"GLOB", "EDDF", "EGLL"}, {"GLOB", "EDDF", "EGLL"}, {"GLOB", "EDDF", "EGLL", "EDDM"}};
    QCOMPARE(lists, wanted);
    // No upper air at first: one download, at the first station; later places are covered by it.
    QCOMPARE(m_grib->requests.size(), 1);
    QVERIFY(m_grib->requests.at(0).DistanceTo(kFrankfurt) < 5.0);
    QTRY_VERIFY(progress.size() >= 5);
    // The first progress label names the job; the second adds the count and station.
    QCOMPARE(progress.at(0).at(2).toString(), QStringLiteral("Prepare Weather FSUIPC"));
    QCOMPARE(progress.at(1).at(2).toString(), QStringLiteral("Prepare Weather FSUIPC 1 of 1, EDDF"));
}

void TestWeatherWorker::fsuipcRecordUsesFacadeRandomAndLog()
{
    // A METAR and no upper air: the record depends on the report, the settings and the cirrus draw.
    m_weather->Initialize(QStringLiteral("EDDF 131150Z 27010KT 9999 BKN012 15/10 Q1013\n"),
                          WeatherWrapper::SectionKind::Metar);
    SetAircraft(kFrankfurt);
    // Seeds the cirrus draw so the direct conversion below, with a generator of the same seed,
    // must give the same record.
    m_weather->SeedRandom(11);
    QSignalSpy log(m_weather.get(), &WeatherWrapper::sigDebugString);
    QVERIFY(Run({Job(WeatherWorkerJob::JobWeatherFsuipcStation, QStringLiteral("EDDF"))}));
    QCOMPARE(m_finished->at(0).at(2).toInt(), 0);
    QVERIFY(m_results.at(0).fsuipc);
    const std::vector<NewWeather> records = *m_results.at(0).fsuipc;
    QCOMPARE(records.size(), std::size_t(1));

    // The same conversion run directly, with a generator of the same seed.
    Station eddf;
    QVERIFY(m_weather->GetAirport(QStringLiteral("EDDF"), eddf));
    aviation::weather::Metar metar;
    aviation::weather::Synop synop;
    aviation::weather::Grib grib;
    QVERIFY(m_weather->GetMetar(eddf.GetPosition(), metar));
    // The METAR gets the airport's ICAO before conversion, so the direct record can match the
    // worker's byte for byte.
    metar.SetICAO(eddf.GetICAO());
    m_weather->GetSynop(eddf.GetPosition(), synop);
    // No upper air is stored, so the conversion runs with an empty grib.
    QVERIFY(!m_weather->GetGrib(eddf.GetPosition(), grib));
    QRandomGenerator random(11);
    NewWeather direct;
    FsuipcWeatherBuilder(ConversionSettings::FromSettings(*m_settings), random)
        .CreateFsuipcWeather(metar, synop, grib, &direct, 0.0f, &eddf);
    // Compared as raw bytes, padding included.
    QVERIFY(std::memcmp(&records.front(), &direct, sizeof(NewWeather)) == 0);

    // The record's text goes out through the facade's debug signal.
    const QString text = QString::fromStdString(FsuipcWeatherBuilder::NewWeatherToString(direct));
    int logged = 0;
    for (const QList<QVariant>& line : log) {
        // Counts lines whose text is the record's and whose second argument is 0; exactly one is
        // expected.
        logged += line.at(0).toString() == text && line.at(1).toInt() == 0 ? 1 : 0;
    }
    QCOMPARE(logged, 1);
}

void TestWeatherWorker::simConnectStrings()
{
    m_settings->setWeatherRange(30);
    m_weather->Initialize(Fixture(QStringLiteral("metar_section.txt")), WeatherWrapper::SectionKind::Metar);
    m_weather->Initialize(Fixture(QStringLiteral("upperair_section.txt")), WeatherWrapper::SectionKind::Grib);
    // Hamburg has no METAR of its own: a neighbour's stands in.
    SetAircraft(Position(53.63, 9.99));
    QList<QStringList> lists;
    connect(m_worker.get(), &WeatherWorker::sigJobResult, this,
            [&](const WeatherJobResult& result) { lists << result.simConnect.value_or(QStringList()); });
    // EDDF and EDDM add their stations; the unknown QQQQ adds none.
    QVERIFY(Run({Job(5, QStringLiteral("EDDF")), Job(6, QStringLiteral("EDDM")), Job(7, QStringLiteral("QQQQ"))}));
    for (const QList<QVariant>& end : *m_finished) {
        QCOMPARE(end.at(2).toInt(), 0);
    }
    QCOMPARE(lists.size(), 3);
    auto leading = [](const QStringList& texts) {
        QStringList identifiers;
        for (const QString& text : texts) {
            identifiers << text.section(QLatin1Char(' '), 0, 0);
        }
        return identifiers;
    };
    // GLOB first, then EDDH standing in at the aircraft, then EDDF.
    QCOMPARE(leading(lists.at(0)), (QStringList{"GLOB", "EDDH", "EDDF"}));
    QCOMPARE(leading(lists.at(1)), (QStringList{"GLOB", "EDDH", "EDDF", "EDDM"}));
    // The unknown station leaves the list as EDDM's job left it.
    QCOMPARE(lists.at(2), lists.at(1));
    const QStringList& texts = lists.at(0);
    // After its four-character identifier, GLOB's text equals the first station's.
    QCOMPARE(texts.at(0).mid(4), texts.at(1).mid(4));
    QVERIFY(texts.at(1).size() > 10);
}

void TestWeatherWorker::xplaneJobs()
{
    m_settings->setWeatherRange(180);
    m_weather->Initialize(Fixture(QStringLiteral("metar_section.txt")), WeatherWrapper::SectionKind::Metar);
    m_grib->SetText(Fixture(QStringLiteral("upperair_section.txt")));
    // Nearer to Munich: the store's order is not the job's, which lists the nearest first.
    SetAircraft(Position(49.0, 10.9));
    QList<float> pressures;
    connect(m_worker.get(), &WeatherWorker::sigJobResult, this, [&](const WeatherJobResult& result) {
        if (result.xplane)
            pressures << result.xplane->Press;
    });
    QSignalSpy progress(m_worker.get(), &WeatherWorker::sigProgress);
    QVERIFY(Run({Job(8, QString()), Job(9, QString()), Job(10, QString())}));
    for (const QList<QVariant>& end : *m_finished) {
        QCOMPARE(end.at(2).toInt(), 0);
    }
    // Inches of mercury up to X-Plane 11, hPa for X-Plane 12.
    QVERIFY(pressures.at(0) > 29.0f && pressures.at(0) < 31.0f);
    // The second job is X-Plane 12's, so its pressure is in hPa.
    QVERIFY(pressures.at(1) > 1000.0f && pressures.at(1) < 1030.0f);

    // Job 10 hands back METAR lines and wind lines.
    QVERIFY(m_results.at(2).xplaneMetarLines && m_results.at(2).xplaneWindLines);
    const QStringList metarLines = *m_results.at(2).xplaneMetarLines;
    const QStringList windLines = *m_results.at(2).xplaneWindLines;
    QCOMPARE(metarLines.size(), 2);
    QCOMPARE(windLines.size(), 2);
    QVERIFY(metarLines.at(0).contains(QStringLiteral("EDDM")));
    QVERIFY(metarLines.at(1).contains(QStringLiteral("EDDF")));
    QVERIFY(!windLines.at(0).isEmpty());
    QTRY_VERIFY(progress.size() >= 3);
    // Progress names the nearest station first: EDDM, then EDDF.
    QCOMPARE(progress.at(progress.size() - 2).at(2).toString(), QStringLiteral("Prepare Weather Xplane 1 of 2, EDDM"));
    QCOMPARE(progress.last().at(2).toString(), QStringLiteral("Prepare Weather Xplane 2 of 2, EDDF"));
}

void TestWeatherWorker::stationJobsWithoutPosition_data()
{
    QTest::addColumn<int>("job");
    // Station jobs that need the aircraft's position; 3 and 4 are not listed.
    for (int job : {2, 5, 6, 7, 8, 9, 10, 11}) {
        QTest::newRow(qPrintable(QString::number(job))) << job;
    }
}

void TestWeatherWorker::stationJobsWithoutPosition()
{
    QFETCH(int, job);
    m_weather->Initialize(Fixture(QStringLiteral("metar_section.txt")), WeatherWrapper::SectionKind::Metar);
    // A default Position stands for no known position.
    SetAircraft(Position());
    QVERIFY(Run({Job(job, QStringLiteral("EDDF"))}));
    // Code 3, "Prepare weather no position Error", and no output or download.
    QCOMPARE(m_finished->at(0).at(2).toInt(), 3);
    const WeatherJobResult& result = m_results.at(0);
    QVERIFY(result.fsuipc.value_or(std::vector<NewWeather>()).empty());
    QVERIFY(result.simConnect.value_or(QStringList()).isEmpty());
    QVERIFY(result.xplaneMetarLines.value_or(QStringList()).isEmpty());
    QCOMPARE(m_grib->requests.size(), 0);
}

void TestWeatherWorker::upperAirOncePerJob_data()
{
    QTest::addColumn<int>("job");
    QTest::addColumn<QString>("destination");
    QTest::addColumn<bool>("fetchBrings");
    QTest::addColumn<QStringList>("fetchedAt");

    // Frankfurt and Munich are in range; the destination Frankfurt is in the list twice.
    const QStringList both{QStringLiteral("EDDF"), QStringLiteral("EDDM")};
    // Nothing arrives: each station in range fetches once, and the destination listed twice adds
    // no request.
    QTest::newRow("FSUIPC, nothing comes: each place once") << 2 << "EDDF" << false << both;
    // The first answer stores upper air that covers the remaining stations.
    QTest::newRow("FSUIPC, the first answer covers the rest") << 2 << "EDDF" << true << QStringList{"EDDF"};
    QTest::newRow("SimConnect, nothing comes") << 5 << "" << false << both;
    QTest::newRow("X-Plane files, nothing comes") << 10 << "" << false << both;
    QTest::newRow("X-Plane files, the first answer covers the rest") << 10 << "" << true << QStringList{"EDDF"};
}

void TestWeatherWorker::upperAirOncePerJob()
{
    QFETCH(int, job);
    QFETCH(QString, destination);
    QFETCH(bool, fetchBrings);
    QFETCH(QStringList, fetchedAt);

    m_settings->setPathSim(m_home->workingDirectory() + QStringLiteral("/sim"));
    m_settings->setWeatherRange(180);
    m_weather->Initialize(Fixture(QStringLiteral("metar_section.txt")), WeatherWrapper::SectionKind::Metar);
    if (fetchBrings) {
        m_grib->SetText(Fixture(QStringLiteral("upperair_section.txt")));
    }
    SetAircraft(Position(50.0, 8.6));
    QVERIFY(Run({Job(job, destination)}));
    QCOMPARE(m_finished->at(0).at(2).toInt(), 0);

    QStringList got;
    for (const Position& place : m_grib->requests) {
        aviation::weather::Station airport;
        // Each request is mapped back to its nearest airport to name where it was made.
        m_weather->GetNearestAirport(place, airport);
        got << QString::fromStdWString(airport.GetICAO()).trimmed();
    }
    QCOMPARE(got, fetchedAt);
    // Every fetch happened with the store lock free.
    QCOMPARE(m_grib->lockFree, QVector<bool>(fetchedAt.size(), true));
}

void TestWeatherWorker::handOversWhileUpperAirIsFetched()
{
    m_weather->Initialize(Fixture(QStringLiteral("metar_section.txt")), WeatherWrapper::SectionKind::Metar);
    m_grib->SetText(Fixture(QStringLiteral("upperair_section.txt")));
    // Held fetches wait on release; entered is released when one begins.
    m_grib->SetHold(true);
    QStringList seen;
    connect(m_worker.get(), &WeatherWorker::sigJobResult, this, [&](const WeatherJobResult& result) {
        const QString icao = result.nearest ? QString::fromStdWString(result.nearest->metar.GetICAO()) : QString();
        seen << QStringLiteral("%1 %2").arg(icao).arg(result.code);
    });
    SetAircraft(kFrankfurt);
    m_worker->AddJob(WithAircraft(Job(15, QStringLiteral("Search nearst metar"))));
    m_worker->start();
    // Waits until the first job is inside its fetch.
    QVERIFY(m_grib->entered.tryAcquire(1, 20000));

    // While the fetch is held open, queueing a job and a store read return: none waits for the job.
    QSemaphore done;
    int metars = 0;
    aviation::structs::AircraftData munich;
    munich.position = Position(48.353783, 11.786086);
    // Plays the window's thread: it queues a job and reads the stores while the fetch is held.
    std::thread window([&] {
        m_worker->AddJob(WeatherWorkerJob::WithAircraft(15, QStringLiteral("Search nearst metar"), munich, QString()));
        metars = m_weather->GetMetarCount();
        done.release();
    });
    // Waits up to 20 seconds; false if either call blocked behind the held job.
    const bool returned = done.tryAcquire(1, 20000);
    // Two permits, enough for the held fetch and a second one should it come; only one request is
    // expected.
    m_grib->release.release(2);
    window.join();
    QVERIFY(returned);
    QVERIFY(metars > 0);

    // Each job searches at the position it was queued with; the first ends with the fetched data.
    QTRY_COMPARE_WITH_TIMEOUT(seen.size(), 2, 20000);
    QCOMPARE(seen, (QStringList{QStringLiteral("EDDF 0"), QStringLiteral("EDDM 0")}));
    // The Munich job used upper air fetched by the first job.
    QCOMPARE(m_grib->requests.size(), 1);
    QVERIFY(m_grib->requests.first().DistanceTo(kFrankfurt) < 1.0);
}

QTEST_MAIN(TestWeatherWorker)
#include "tst_weatherworker.moc"

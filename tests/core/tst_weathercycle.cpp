/*
 * Drives WeatherCycle through a settings file and a millisecond clock that the test owns. Each
 * test checks which actions a count finds due and the texts the cycle derives. The Cycle helper
 * writes the ini, builds the settings, then builds the cycle on them and replaces its elapsed
 * clock with its own now field, so a test moves time by adding to now before calling Count. Count
 * decides, the Due queries read what it decided, and Tick then plays the controller by calling
 * each matching completion method, which leaves nothing due. The static rules for poll interval,
 * job number, visibility, countdown text and no position are checked directly from data tables.
 */
#include <QtTest>

#include <QPoint>
#include <QTimer>

#include <limits>
#include <memory>

#include "aviation/position.h"
#include "core/weathercycle.h"
#include "services/settings.h"
#include "support/controllerrig.h"
#include "support/temporaryhome.h"

using aviation::Position;

namespace {

// Start position for most tests; Move(heading, distance) shifts copies of it, with heading 90
// going east by the given nautical miles.
const Position kStart(50.0, 8.0);

// A cycle on settings read from an "nimbrava.ini" of its own, with a clock the test moves.
struct Cycle
{
    explicit Cycle(const QByteArray& ini = QByteArray())
    {
        // Sets a 600 s update and download interval, range 100 (shown as a 50 NM update distance
        // in the countdowns) and poll bounds 250 and 1500. Extra text is appended after the
        // [interface] section, so keys without their own header land there.
        home.writeFile(QStringLiteral("nimbrava.ini"), "[weather]\nupdatetime=600\ndownloadupdatetime=600\nrange=100\n"
                                                       "[interface]\nserverupdatetimemin=250\n"
                                                       "serverupdatetimemax=1500\n" +
                                                           ini);
        // Created only after the ini is written, so that it can pick the file up.
        settings = testsupport::ProgramSettings();
        cycle = std::make_unique<WeatherCycle>(settings.get());
        // The clock reads now through the captured this pointer, so moving that field forward is
        // how every test advances time.
        cycle->SetElapsedClock([this] { return now; });
    }

    // A tick at the position; what it found due is done, as the controller does it.
    WeatherCycle::Countdown Tick(const Position& aircraft = kStart, bool approach = false)
    {
        // Count comes first; the due queries after it only read what this count decided.
        const WeatherCycle::Countdown countdown = cycle->Count(aircraft);
        if (cycle->DownloadDue())
            cycle->DownloadStarted();
        if (cycle->DirectWindDue())
            cycle->DirectWindStepped();
        if (cycle->NearestDue())
            cycle->NearestQueued();
        // Handled after the nearest step, so NearestQueuedThisTick already knows whether this tick
        // queued a search.
        if (cycle->UpdateDue(approach)) {
            // Every update has a search of its own with the same aircraft.
            if (!cycle->NearestQueuedThisTick())
                cycle->NearestQueued();
            // Queuing the update with this aircraft restarts both its time and its distance from
            // here, as forcedUpdateOnce shows.
            cycle->UpdateQueued(aircraft);
        }
        if (cycle->VisibilityDue())
            cycle->VisibilitySent();
        return countdown;
    }

    // The actions the last count found due, in the tick's order.
    QString Due(bool approach = false) const
    {
        // Same order as Tick, and the expected strings in the data rows depend on that order.
        QStringList due;
        if (cycle->DownloadDue())
            due << QStringLiteral("download");
        if (cycle->DirectWindDue())
            due << QStringLiteral("wind");
        if (cycle->NearestDue())
            due << QStringLiteral("nearest");
        if (cycle->UpdateDue(approach))
            due << QStringLiteral("update");
        if (cycle->VisibilityDue())
            due << QStringLiteral("visibility");
        return due.join(QLatin1Char(' '));
    }

    // Members are destroyed in reverse order, so the cycle goes before the settings whose pointer
    // it was given, and the temporary home goes last.
    testsupport::TemporaryHome home;
    std::unique_ptr<Settings> settings;
    std::unique_ptr<WeatherCycle> cycle;
    // Fake elapsed time in ms; tests only ever move it forward.
    qint64 now = 100000;
};

} // namespace

class TestWeatherCycle : public QObject
{
    Q_OBJECT

private slots:
    void timersAfterConstruction();
    void firstTick();
    void dueAfterTheFirstTick_data();
    void dueAfterTheFirstTick();
    void countdowns_data();
    void countdowns();
    void forcedUpdateOnce();
    void connectMakesTheWeatherDue();
    void newWeatherMakesItDue_data();
    void newWeatherMakesItDue();
    void baseWeather_data();
    void baseWeather();
    void stationChange_data();
    void stationChange();
    void pollFollowsAircraft_data();
    void pollFollowsAircraft();
    void pollIntervalRule_data();
    void pollIntervalRule();
    void downloadCountdownText_data();
    void downloadCountdownText();
    void updateJobRule_data();
    void updateJobRule();
    void xplaneVisibilityRule_data();
    void xplaneVisibilityRule();
    void noPosition_data();
    void noPosition();
};

void TestWeatherCycle::timersAfterConstruction()
{
    Cycle cycle;
    // Timers are looked up by object name, so renaming them inside the cycle breaks this lookup.
    auto* oneSecond = cycle.cycle->findChild<QTimer*>(QStringLiteral("timerOneSecond"));
    auto* weather = cycle.cycle->findChild<QTimer*>(QStringLiteral("timerWeather"));
    QVERIFY(oneSecond && weather);
    QVERIFY(!oneSecond->isActive());
    QCOMPARE(weather->interval(), 1000);
    QVERIFY(!cycle.cycle->WeatherTimerRunning());

    cycle.cycle->StartPolling();
    QVERIFY(oneSecond->isActive());
    // 1500 is serverupdatetimemax from the ini, the slow interval in pollFollowsAircraft.
    QCOMPARE(cycle.cycle->PollInterval(), 1500);
    cycle.cycle->StartWeatherTimer();
    QVERIFY(cycle.cycle->WeatherTimerRunning());
    cycle.cycle->StopWeatherTimer();
    QVERIFY(!weather->isActive());
    cycle.cycle->StartWeatherTimer();
    cycle.cycle->Stop();
    QVERIFY(!oneSecond->isActive() && !weather->isActive());
}

void TestWeatherCycle::firstTick()
{
    // Every counter starts at "due at once"; the download and the visibility wait their interval.
    Cycle cycle;
    // Count without Tick, so Due reports the very first decision, before any counter is reset.
    cycle.cycle->Count(kStart);
    QCOMPARE(cycle.Due(), QStringLiteral("wind nearest update"));
    // An approach holds the update back; nothing else.
    QCOMPARE(cycle.Due(true), QStringLiteral("wind nearest"));
}

void TestWeatherCycle::dueAfterTheFirstTick_data()
{
    QTest::addColumn<qint64>("elapsed");
    QTest::addColumn<double>("movedNm");
    QTest::addColumn<bool>("approach");
    QTest::addColumn<QString>("due");

    QTest::newRow("a second") << qint64(1000) << 0.0 << false << "";
    // A counter needs strictly more than its interval: 1000 ms is not due for the wind, but 1001
    // ms is.
    QTest::newRow("just over a second") << qint64(1001) << 0.0 << false << "wind";
    QTest::newRow("10999 ms") << qint64(10999) << 0.0 << false << "wind";
    // The download and visibility counters were never reset: they count from -1.
    QTest::newRow("11 s") << qint64(11000) << 0.0 << false << "wind";
    QTest::newRow("11001 ms") << qint64(11001) << 0.0 << false << "wind visibility";
    QTest::newRow("60999 ms") << qint64(60999) << 0.0 << false << "wind visibility";
    QTest::newRow("61 s") << qint64(61000) << 0.0 << false << "wind nearest visibility";
    // 600999 ms is still 600 whole seconds; 601000 ms is the first value past the 600 s update
    // interval. The nearest search at 61 s follows the same rule.
    QTest::newRow("600 s is not past 600 s") << qint64(600999) << 0.0 << false << "wind nearest visibility";
    QTest::newRow("601 s") << qint64(601000) << 0.0 << false << "wind nearest update visibility";
    QTest::newRow("601001 ms") << qint64(601001) << 0.0 << false << "download wind nearest update visibility";
    QTest::newRow("601001 ms on an approach") << qint64(601001) << 0.0 << true << "download wind nearest visibility";
    // The update distance here is 50 NM: 49 NM falls short and 51 NM passes it, and the approach
    // holds back the update by distance as well.
    QTest::newRow("49 NM away") << qint64(1000) << 49.0 << false << "";
    QTest::newRow("51 NM away") << qint64(1000) << 51.0 << false << "update";
    QTest::newRow("51 NM away on an approach") << qint64(1000) << 51.0 << true << "";
    // The counters stop at the top instead of wrapping round.
    QTest::newRow("forty days") << qint64(40) * 24 * 3600 * 1000 << 0.0 << false
                                << "download wind nearest update visibility";
}

void TestWeatherCycle::dueAfterTheFirstTick()
{
    QFETCH(qint64, elapsed);
    QFETCH(double, movedNm);
    QFETCH(bool, approach);
    QFETCH(QString, due);
    Cycle cycle;
    // One full tick leaves nothing due, so the row's elapsed time and distance are measured from
    // it.
    cycle.Tick();
    QCOMPARE(cycle.Due(), QString());

    cycle.now += elapsed;
    Position aircraft = kStart;
    aircraft.Move(90.0, movedNm);
    cycle.cycle->Count(aircraft);
    QCOMPARE(cycle.Due(approach), due);
}

void TestWeatherCycle::countdowns_data()
{
    QTest::addColumn<qint64>("elapsed");
    QTest::addColumn<double>("movedNm");
    QTest::addColumn<QString>("info");
    QTest::addColumn<QString>("progress");
    QTest::addColumn<int>("elapsedSeconds");
    QTest::addColumn<QString>("download");

    // With 120 s and 20.5 NM gone, 480 s and 29.5 NM are left, and 29.5 is truncated to 29. A
    // remaining 480 s is shown as 8min and 50 s as 50s; when the download is due, its text is
    // empty.
    QTest::newRow("at the update") << qint64(0) << 0.0 << "Weather update in 600s / 50NM"
                                   << "Weather update in 600s/50NM" << 0 << "Weather download in 10min";
    QTest::newRow("120 s on, 20.5 NM away") << qint64(120000) << 20.5 << "Weather update in 480s / 29NM"
                                            << "Weather update in 480s/29NM" << 120 << "Weather download in 8min";
    QTest::newRow("550 s on") << qint64(550000) << 0.0 << "Weather update in 50s / 50NM"
                              << "Weather update in 50s/50NM" << 550 << "Weather download in 50s";
    QTest::newRow("download due") << qint64(600000) << 0.0 << "Weather update in 0s / 50NM"
                                  << "Weather update in 0s/50NM" << 600 << "";
}

void TestWeatherCycle::countdowns()
{
    QFETCH(qint64, elapsed);
    QFETCH(double, movedNm);
    QFETCH(QString, info);
    QFETCH(QString, progress);
    QFETCH(int, elapsedSeconds);
    QFETCH(QString, download);
    Cycle cycle;
    cycle.Tick();
    // As if the tick had downloaded too.
    cycle.cycle->DownloadStarted();

    cycle.now += elapsed;
    Position aircraft = kStart;
    aircraft.Move(90.0, movedNm);
    const WeatherCycle::Countdown countdown = cycle.cycle->Count(aircraft);
    QCOMPARE(countdown.UpdateInfo(), info);
    QCOMPARE(countdown.ProgressText(), progress);
    QCOMPARE(countdown.elapsedSeconds, elapsedSeconds);
    // updateTime stays the configured 600 however much time has passed.
    QCOMPARE(countdown.updateTime, 600);
    QCOMPARE(countdown.download, download);
}

// After a connect, a reconnect too, the next tick sends the weather and looks up the nearest one
// at once, as the first tick does; an approach still holds the update back, as it does then.
void TestWeatherCycle::connectMakesTheWeatherDue()
{
    // Two ticks 30 s apart and then half a second more leave nothing due, so whatever is due
    // afterwards comes from Connected alone.
    Cycle cycle;
    cycle.Tick();
    cycle.now += 30000;
    cycle.Tick();
    cycle.now += 500;
    cycle.cycle->Count(kStart);
    QCOMPARE(cycle.Due(), QString());

    cycle.cycle->Connected();
    cycle.now += 1000;
    cycle.cycle->Count(kStart);
    QCOMPARE(cycle.Due(), QStringLiteral("wind nearest update"));
    QVERIFY(!cycle.cycle->UpdateDue(true));
    // A connect makes the update due without setting the flag that ForceUpdate sets.
    QVERIFY(!cycle.cycle->UpdateForced());
}

void TestWeatherCycle::newWeatherMakesItDue_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("approach");
    QTest::addColumn<QString>("due");
    QTest::newRow("downloaded") << "cycle" << false << "nearest update";
    // The approach holds back what the cycle brought, not what the user chose.
    QTest::newRow("downloaded, on the approach") << "cycle" << true << "nearest";
    QTest::newRow("chosen, on the approach") << "user" << true << "nearest update";
    // A failed pick: the weather stays, its upper air is looked up again; no update.
    QTest::newRow("upper air renewed") << "upper air" << false << "nearest";
}

// A new weather in use is sent with the next tick and looked up anew; the base weather of the
// direct wind too.
void TestWeatherCycle::newWeatherMakesItDue()
{
    QFETCH(QString, change);
    QFETCH(bool, approach);
    QFETCH(QString, due);
    Cycle cycle;
    cycle.Tick();
    // Marking the base weather requested clears it, so the final check shows that the change made
    // it due again.
    cycle.cycle->BaseWeatherRequested();
    cycle.now += 30000;
    cycle.Tick();
    QVERIFY(!cycle.cycle->BaseWeatherDue());

    if (change == QLatin1String("upper air"))
        cycle.cycle->UpperAirRenewed();
    else
        cycle.cycle->NewWeatherInUse(change == QLatin1String("user"));
    cycle.now += 500;
    cycle.cycle->Count(kStart);
    QCOMPARE(cycle.Due(approach), due);
    QVERIFY(cycle.cycle->BaseWeatherDue());
}

void TestWeatherCycle::forcedUpdateOnce()
{
    Cycle cycle;
    cycle.Tick();
    cycle.cycle->ForceUpdate();
    QVERIFY(cycle.cycle->UpdateForced());
    cycle.now += 1000;
    // Only one second after the tick, so time alone would not make the update due.
    cycle.cycle->Count(kStart);
    // "Set WX" wins over the approach too.
    QVERIFY(cycle.cycle->UpdateDue(true));

    // The update counts the next time and distance from its own position.
    Position away = kStart;
    away.Move(90.0, 40.0);
    cycle.cycle->UpdateQueued(away);
    QVERIFY(!cycle.cycle->UpdateForced());
    cycle.now += 1000;
    Position further = away;
    further.Move(90.0, 40.0);
    // Taken from DistanceTo rather than from the 40 NM asked of Move, and truncated the way the
    // countdown shows 29.5 NM as 29.
    const int milesLeft = static_cast<int>(50 - away.DistanceTo(further));
    // 599 s because one second has passed since the update was queued at away.
    QCOMPARE(cycle.cycle->Count(further).UpdateInfo(), QStringLiteral("Weather update in 599s / %1NM").arg(milesLeft));
    // further lies 80 NM east of kStart but only 40 NM from away, so no update by distance is due.
    QVERIFY(!cycle.cycle->UpdateDue(false));
}

void TestWeatherCycle::baseWeather_data()
{
    QTest::addColumn<QString>("event");
    QTest::addColumn<bool>("due");
    // The direct wind's report is the one the simulator was sent: it comes with each update and
    // with each new weather in use, never by time alone.
    QTest::newRow("an hour on, the approach holding the update") << "approach hour" << false;
    QTest::newRow("update by time") << "update time" << true;
    QTest::newRow("update by distance") << "update distance" << true;
    QTest::newRow("update for a new nearest station") << "new station" << true;
    QTest::newRow("new nearest station on the approach") << "new station, approach" << false;
    QTest::newRow("new weather in use") << "new weather" << true;
    QTest::newRow("connect") << "connect" << true;
    QTest::newRow("upper air renewed") << "upper air" << true;
}

void TestWeatherCycle::baseWeather()
{
    QFETCH(QString, event);
    QFETCH(bool, due);
    Cycle cycle;
    // The first wind step asks for its base weather at once.
    QVERIFY(cycle.cycle->BaseWeatherDue());
    cycle.Tick();
    // EDDM is the first answer and so becomes the station sent. Requesting the base weather clears
    // its due flag, so each event below has to raise it again.
    cycle.cycle->NearestStationFound(QStringLiteral("EDDM"));
    cycle.cycle->BaseWeatherRequested();
    QVERIFY(!cycle.cycle->BaseWeatherDue());

    Position aircraft = kStart;
    bool approach = false;
    if (event == QLatin1String("approach hour")) {
        // An hour exceeds every interval, but the approach keeps the update from being sent, so
        // the base weather stays not due.
        cycle.now += 3600000;
        approach = true;
    } else if (event == QLatin1String("update time")) {
        cycle.now += 601000;
    } else if (event == QLatin1String("update distance")) {
        cycle.now += 1100;
        aircraft.Move(0.0, 51.0);
    } else if (event.startsWith(QLatin1String("new station"))) {
        // At 61 s the nearest search is due and this tick queues it. The answer EDDN differs from
        // EDDM, which makes the update due, and the tick 1.1 s later sends it unless on the
        // approach.
        cycle.now += 61000;
        cycle.Tick();
        cycle.cycle->NearestStationFound(QStringLiteral("EDDN"));
        cycle.now += 1100;
        approach = event.endsWith(QLatin1String("approach"));
    } else if (event == QLatin1String("new weather")) {
        cycle.cycle->NewWeatherInUse(false);
    } else if (event == QLatin1String("connect")) {
        cycle.cycle->Connected();
    } else {
        cycle.cycle->UpperAirRenewed();
    }
    cycle.Tick(aircraft, approach);
    QCOMPARE(cycle.cycle->BaseWeatherDue(), due);
}

void TestWeatherCycle::stationChange_data()
{
    // Steps separated by "; ": "tick" (a weather tick doing what is due), "approach" (the same
    // with the approach holding the update back), "wait N" (ms), "found ICAO" (a search's answer,
    // "found" alone: no report there), "connect", "new weather".
    QTest::addColumn<QString>("steps");
    // flown is StationFlown, the station whose report was sent; nearest is the last search's
    // answer; due is UpdateDue without an approach.
    QTest::addColumn<QString>("flown");
    QTest::addColumn<QString>("nearest");
    QTest::addColumn<bool>("due");
    QTest::addColumn<QString>("approachText");
    // Common lead-in: a first tick whose answer EDDM becomes the station flown, then a tick 61 s
    // later that queues a new nearest search.
    const QString start = QStringLiteral("tick; found EDDM; wait 61000; tick; ");
    QTest::newRow("first answer names the station sent")
        << "tick; found EDDM"
        << "EDDM"
        << "EDDM" << false << "No Update, Approach - flying in EDDM weather";
    QTest::newRow("the same station again") << start + "found EDDM"
                                            << "EDDM"
                                            << "EDDM" << false << "No Update, Approach - flying in EDDM weather";
    QTest::newRow("another station nearest")
        << start + "found EDDN"
        << "EDDM"
        << "EDDN" << true << "No Update, Approach - flying in EDDM weather (EDDN nearest)";
    QTest::newRow("sent with the next tick") << start + "found EDDN; wait 1100; tick"
                                             << "EDDN"
                                             << "EDDN" << false << "No Update, Approach - flying in EDDN weather";
    QTest::newRow("back at the station sent before the update")
        << start + "found EDDN; found EDDM"
        << "EDDM"
        << "EDDM" << false << "No Update, Approach - flying in EDDM weather";
    // An empty answer leaves nearest empty and does not make the update due.
    QTest::newRow("no report near the aircraft") << start + "found"
                                                 << "EDDM"
                                                 << "" << false << "No Update, Approach - flying in EDDM weather";
    // Update and search in one tick, with the same aircraft: the answer names what was sent.
    QTest::newRow("update and search together") << "tick; found EDDM; wait 601000; tick; found EDDN"
                                                << "EDDN"
                                                << "EDDN" << false << "No Update, Approach - flying in EDDN weather";
    // An update by distance between two searches: its own search names what it sent.
    QTest::newRow("update by distance") << "tick; found EDDM; wait 1100; far; found EDDN"
                                        << "EDDN"
                                        << "EDDN" << false << "No Update, Approach - flying in EDDN weather";
    // A search still under way when an update comes answers first, for where the aircraft was.
    QTest::newRow("an older search answers before the update's own")
        << start + "wait 601000; tick; found EDDN; found EDVE"
        << "EDVE"
        << "EDVE" << false << "No Update, Approach - flying in EDVE weather";
    // The second approach tick comes more than 600 s after the first, past the update interval,
    // yet the update stays unsent.
    QTest::newRow("held on the approach")
        << start + "found EDDN; wait 1100; approach; wait 600000; approach"
        << "EDDM"
        << "EDDN" << true << "No Update, Approach - flying in EDDM weather (EDDN nearest)";
    // Nothing was sent on this connection yet: whose weather the simulator flies is not known.
    QTest::newRow("approach from the first tick") << "approach; found EDDM"
                                                  << ""
                                                  << "EDDM" << true << "No Update, Approach";
    // After a connect, both stations are empty and the update is due, as on the first tick.
    QTest::newRow("connect forgets both") << start + "found EDDN; connect"
                                          << ""
                                          << "" << true << "No Update, Approach";
    // New weather in use clears the nearest station and makes the update due, but keeps the
    // station flown.
    QTest::newRow("new weather in use asks again") << start + "found EDDN; new weather"
                                                   << "EDDM"
                                                   << "" << true << "No Update, Approach - flying in EDDM weather";
    QTest::newRow("new weather in use, then its nearest station")
        << start + "found EDDN; new weather; wait 1100; tick; found EDDN"
        << "EDDN"
        << "EDDN" << false << "No Update, Approach - flying in EDDN weather";
}

// A search that finds another station nearest than the one whose report was sent makes the update
// due at once; the update sends that station.
void TestWeatherCycle::stationChange()
{
    QFETCH(QString, steps);
    QFETCH(QString, flown);
    QFETCH(QString, nearest);
    QFETCH(bool, due);
    QFETCH(QString, approachText);
    Cycle cycle;
    for (const QString& step : steps.split(QStringLiteral("; "))) {
        if (step == QLatin1String("tick") || step == QLatin1String("approach"))
            cycle.Tick(kStart, step == QLatin1String("approach"));
        else if (step == QLatin1String("far"))
            cycle.Tick(Position(kStart.GetLatitude() + 51.0 / 60.0, kStart.GetLongitude()));
        else if (step.startsWith(QLatin1String("wait ")))
            cycle.now += step.mid(5).toLongLong();
        else if (step.startsWith(QLatin1String("found")))
            cycle.cycle->NearestStationFound(step.mid(6));
        else if (step == QLatin1String("connect"))
            cycle.cycle->Connected();
        else if (step == QLatin1String("new weather"))
            cycle.cycle->NewWeatherInUse(false);
        else
            QFAIL(qPrintable(step));
    }
    QCOMPARE(cycle.cycle->StationFlown(), flown);
    QCOMPARE(cycle.cycle->StationNearest(), nearest);
    QCOMPARE(cycle.cycle->UpdateDue(false), due);
    // The approach holds back whatever made it due.
    QVERIFY(!cycle.cycle->UpdateDue(true));
    // ApproachText is static and needs only the two station names.
    QCOMPARE(WeatherCycle::ApproachText(cycle.cycle->StationFlown(), cycle.cycle->StationNearest()), approachText);
}

void TestWeatherCycle::pollFollowsAircraft_data()
{
    QTest::addColumn<QList<QPoint>>("records");
    QTest::addColumn<int>("interval");
    // Each record as height above the ground (ft) and ground speed (kt).
    QTest::newRow("climb-out") << QList<QPoint>{{150, 150}} << 250;
    QTest::newRow("through 200 ft") << QList<QPoint>{{150, 150}, {200, 150}} << 250;
    QTest::newRow("above 200 ft") << QList<QPoint>{{150, 150}, {200, 150}, {250, 150}} << 1500;
    QTest::newRow("taxi at 20 kt") << QList<QPoint>{{0, 20}} << 1500;
    // 80 kt on the ground switches to the fast 250, exactly 20 kt keeps it, and a stop returns to
    // 1500.
    QTest::newRow("take-off roll, then stopped") << QList<QPoint>{{0, 80}, {0, 20}, {0, 0}} << 1500;
}

void TestWeatherCycle::pollFollowsAircraft()
{
    QFETCH(QList<QPoint>, records);
    QFETCH(int, interval);
    Cycle cycle;
    cycle.cycle->StartPolling();
    for (const QPoint& record : records)
        cycle.cycle->FollowAircraft(record.x(), record.y());
    QCOMPARE(cycle.cycle->PollInterval(), interval);
}

void TestWeatherCycle::pollIntervalRule_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("speed");
    QTest::addColumn<int>("expected");
    // The rows fit this rule: the fast interval is chosen below 200 ft and above 20 kt, and the
    // slow one above 200 ft or below 20 kt. Exactly 200 ft or exactly 20 kt keeps whichever
    // interval was current.
    QTest::newRow("climb-out below 200 ft") << 1000 << 150 << 150 << 200;
    QTest::newRow("exactly 200 ft keeps fast") << 200 << 200 << 150 << 200;
    QTest::newRow("exactly 200 ft keeps slow") << 1000 << 200 << 150 << 1000;
    QTest::newRow("above 200 ft") << 200 << 201 << 150 << 1000;
    QTest::newRow("taxi at 20 kt stays slow") << 1000 << 0 << 20 << 1000;
    QTest::newRow("rolling at 21 kt") << 1000 << 0 << 21 << 200;
    QTest::newRow("exactly 20 kt keeps fast") << 200 << 0 << 20 << 200;
    QTest::newRow("slowing to 19 kt") << 200 << 0 << 19 << 1000;
    // An interval equal to neither bound comes back unchanged, although 300 ft and 10 kt would
    // otherwise pick the slow one.
    QTest::newRow("another interval is left alone") << 700 << 300 << 10 << 700;
}

void TestWeatherCycle::pollIntervalRule()
{
    QFETCH(int, current);
    QFETCH(int, height);
    QFETCH(int, speed);
    QFETCH(int, expected);
    QCOMPARE(WeatherCycle::PollInterval(current, height, speed, 200, 1000), expected);
}

void TestWeatherCycle::downloadCountdownText_data()
{
    QTest::addColumn<int>("remaining");
    QTest::addColumn<QString>("text");
    // Above 100 s the text is in whole minutes, truncated: 101 s gives 1min and 120 s gives 2min.
    // From 100 s down it is in seconds; zero and below give no text.
    QTest::newRow("ten minutes") << 600 << "Weather download in 10min";
    QTest::newRow("480 s since the download") << 120 << "Weather download in 2min";
    QTest::newRow("just above 100 s") << 101 << "Weather download in 1min";
    QTest::newRow("100 s") << 100 << "Weather download in 100s";
    QTest::newRow("550 s since the download") << 50 << "Weather download in 50s";
    QTest::newRow("one second") << 1 << "Weather download in 1s";
    QTest::newRow("due") << 0 << "";
    QTest::newRow("overdue") << -3 << "";
}

void TestWeatherCycle::downloadCountdownText()
{
    QFETCH(int, remaining);
    QFETCH(QString, text);
    QCOMPARE(WeatherCycle::DownloadCountdown(remaining), text);
}

void TestWeatherCycle::updateJobRule_data()
{
    QTest::addColumn<InterfaceType>("interfaceType");
    QTest::addColumn<SimulatorId>("simulatorId");
    QTest::addColumn<WeatherMode>("mode");
    QTest::addColumn<int>("job");
    // Each row pairs an interface, a simulator and a weather mode with the number UpdateJob
    // returns. The FSUIPC rows give the same number for both modes, while the bridge rows vary
    // with the simulator and the mode.
    QTest::newRow("SimConnect direct") << InterfaceType::SimConnect << SimulatorId::P3dV5 << WeatherMode::Direct << 5;
    QTest::newRow("SimConnect file") << InterfaceType::SimConnect << SimulatorId::P3dV5 << WeatherMode::File << 11;
    QTest::newRow("both direct") << InterfaceType::FsuipcSimConnect << SimulatorId::P3dV4 << WeatherMode::Direct << 5;
    QTest::newRow("both file") << InterfaceType::FsuipcSimConnect << SimulatorId::P3dV4 << WeatherMode::File << 11;
    QTest::newRow("FSUIPC direct") << InterfaceType::Fsuipc << SimulatorId::XPlaneUpTo11Code8 << WeatherMode::Direct
                                   << 2;
    QTest::newRow("FSUIPC file") << InterfaceType::Fsuipc << SimulatorId::XPlaneUpTo11Code8 << WeatherMode::File << 2;
    QTest::newRow("bridge X-Plane 10") << InterfaceType::Bridge << SimulatorId::XPlaneUpTo11Code8 << WeatherMode::Direct
                                       << 8;
    QTest::newRow("bridge X-Plane 11") << InterfaceType::Bridge << SimulatorId::XPlaneUpTo11Code9 << WeatherMode::Direct
                                       << 8;
    QTest::newRow("bridge X-Plane 11 files")
        << InterfaceType::Bridge << SimulatorId::XPlaneUpTo11Code9 << WeatherMode::File << 10;
    QTest::newRow("bridge X-Plane 12") << InterfaceType::Bridge << SimulatorId::XPlane12 << WeatherMode::Direct << 9;
    QTest::newRow("bridge X-Plane 12 files")
        << InterfaceType::Bridge << SimulatorId::XPlane12 << WeatherMode::File << 10;
    QTest::newRow("bridge X-Plane 9") << InterfaceType::Bridge << SimulatorId::XPlaneUpTo11Code7 << WeatherMode::Direct
                                      << 0;
    QTest::newRow("bridge other") << InterfaceType::Bridge << SimulatorId::P3dV5 << WeatherMode::File << 0;
    QTest::newRow("no interface") << InterfaceType::Automatic << SimulatorId::XPlaneUpTo11Code8 << WeatherMode::Direct
                                  << 0;
    // Built from a raw int rather than a named interface; like the rows without an interface, it
    // maps to 0.
    QTest::newRow("unknown interface") << InterfaceTypeFromInt(5) << SimulatorId::XPlane12 << WeatherMode::Direct << 0;
}

void TestWeatherCycle::updateJobRule()
{
    QFETCH(InterfaceType, interfaceType);
    QFETCH(SimulatorId, simulatorId);
    QFETCH(WeatherMode, mode);
    QFETCH(int, job);
    QCOMPARE(WeatherCycle::UpdateJob(interfaceType, simulatorId, mode), job);
}

void TestWeatherCycle::xplaneVisibilityRule_data()
{
    QTest::addColumn<float>("stored");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("visMax");
    QTest::addColumn<int>("expected");
    // The rows fit this rule. Below 100 ft, the stored value is truncated and returned unchanged.
    // From 100 ft up, it is the truncated value plus twice the height (8000 + 2 × 100 = 8200),
    // capped at visMax unless visMax is 100000.
    QTest::newRow("on the ground") << 8000.7f << 0 << 100000 << 8000;
    QTest::newRow("below 100 ft, not limited") << 8000.0f << 99 << 5000 << 8000;
    QTest::newRow("100 ft") << 8000.0f << 100 << 100000 << 8200;
    QTest::newRow("truncated") << 8000.9f << 1000 << 100000 << 10000;
    QTest::newRow("limited") << 8000.0f << 1000 << 9000 << 9000;
    QTest::newRow("limit below the stored value") << 8000.0f << 500 << 5000 << 5000;
    QTest::newRow("100000 is no limit") << 80000.0f << 35000 << 100000 << 150000;
    // 8000 + 2 × 2,000,000,000 exceeds the int range, and the result stops at 2,147,483,647.
    QTest::newRow("absurd height") << 8000.0f << 2000000000 << 100000 << 2147483647;
}

void TestWeatherCycle::xplaneVisibilityRule()
{
    QFETCH(float, stored);
    QFETCH(int, height);
    QFETCH(int, visMax);
    QFETCH(int, expected);
    QCOMPARE(WeatherCycle::XPlaneVisibility(stored, height, visMax), expected);
}

void TestWeatherCycle::noPosition_data()
{
    QTest::addColumn<double>("latitude");
    QTest::addColumn<double>("longitude");
    QTest::addColumn<bool>("none");
    // Exactly 0/0 counts as no position, as does a NaN or infinite coordinate; a zero latitude on
    // its own does not.
    QTest::newRow("0/0") << 0.0 << 0.0 << true;
    QTest::newRow("on the equator") << 0.0 << 8.57 << false;
    QTest::newRow("latitude not a number") << std::numeric_limits<double>::quiet_NaN() << 8.57 << true;
    QTest::newRow("longitude infinite") << 50.03 << -std::numeric_limits<double>::infinity() << true;
    QTest::newRow("Frankfurt") << 50.03 << 8.57 << false;
}

void TestWeatherCycle::noPosition()
{
    QFETCH(double, latitude);
    QFETCH(double, longitude);
    QFETCH(bool, none);
    QCOMPARE(WeatherCycle::IsNoPosition(Position(latitude, longitude)), none);
}

QTEST_MAIN(TestWeatherCycle)
#include "tst_weathercycle.moc"

#include <QtTest>

#include <QSemaphore>
#include <QSignalSpy>
#include <QTimer>

#include <algorithm>
#include <limits>
#include <memory>

#include "aviation/station.h"
#include "core/controller.h"
#include "core/controllertestseam.h"
#include "core/weatherdownloads.h"
#include "fsinterface/connectworker.h"
#include "recorder/recorderworker.h"
#include "services/settings.h"
#include "support/controllerrig.h"
#include "support/downloadwaits.h"
#include "support/fixedclock.h"
#include "support/flightprofile.h"
#include "support/localhttpserver.h"
#include "support/scriptedfsinterface.h"
#include "support/testdata.h"
#include "weather/weatherchoice.h"
#include "weather/weatherworker.h"
#include "weather/weatherworkerjob.h"
#include "weather/weatherwrapper.h"

using testsupport::ControllerRig;
using testsupport::FlightProfile;
using testsupport::ScriptedFsInterfaceFactory;
using testsupport::ScriptedFsState;

namespace {

aviation::structs::AircraftData Aircraft(int heightAboveGround, int groundSpeed,
                                         const aviation::Position& position = aviation::Position(50.0333, 8.5706))
{
    aviation::structs::AircraftData data;
    data.heightAboveGround = heightAboveGround;
    data.groundSpeed = groundSpeed;
    data.position = position;
    data.title = L"Test Aircraft";
    return data;
}

// The live-data dock's field as the core last set it.
QString DockText(ControllerRig& rig, const char* name)
{
    return rig.view->dock.value(QLatin1String(name), QStringLiteral("<no field %1>").arg(QLatin1String(name)));
}

const QString kFrankfurtMetar = QStringLiteral("EDDF 131220Z 24012KT 9999 BKN040 08/03 Q1012\n");

// A controller connected to a scripted simulator; the test hands the aircraft in through the
// one-second poll and records every weather job the controller queues.
struct Session
{
    // interfaceType: the interface/interfacetype setting; reportedInterface: the interface id the
    // connection reports (Automatic: the type itself).
    // withUpperAir: the upper air around the METAR is loaded too, so that no tick fetches any.
    Session(InterfaceType interfaceType, SimulatorId simulatorId, const QByteArray& ini = QByteArray(),
            InterfaceType reportedInterface = InterfaceType::Automatic, bool withUpperAir = true)
        : rig(QStringLiteral("[interface]\ninterfacetype=%1\nmyip=\n[startup]\nclearwx=false\n[main]\nfsmessage="
                             "false\n")
                  .arg(ToInt(interfaceType))
                  .toUtf8() +
              ini)
    {
        factory.Script(interfaceType, [simulatorId, reportedInterface](ScriptedFsState& state) {
            state.SetFsVersion(simulatorId, QStringLiteral("Sim %1").arg(ToInt(simulatorId)));
            if (reportedInterface != InterfaceType::Automatic)
                state.SetInterface(reportedInterface, QStringLiteral("Reported %1").arg(ToInt(reportedInterface)));
        });
        ControllerTestAccess::GetConnectWorker(rig.controller)->SetInterfaceFactory(&factory);
        jobs = std::make_unique<QSignalSpy>(ControllerTestAccess::GetWeatherWorker(rig.controller),
                                            &WeatherWorker::sigFinishedJob);
        weatherTimer = rig.controller->findChild<QTimer*>(QStringLiteral("timerWeather"));
        oneSecond = rig.controller->findChild<QTimer*>(QStringLiteral("timerOneSecond"));
        // An update needs weather to send: one METAR at its airport.
        ControllerTestAccess::GetWeatherWrapper(rig.controller)
            ->AddAirport(aviation::weather::Station(L"EDDF", L"Frankfurt Main", L"Germany", 364,
                                                    aviation::Position(50.033333, 8.570556)));
        rig.LoadWeather(kFrankfurtMetar, QString(),
                        withUpperAir
                            ? QString::fromUtf8(testsupport::ReadData(QStringLiteral("weather/upperair_section.txt")))
                            : QString());
    }

    bool Connect()
    {
        rig.controller->OnConnectClicked();
        return rig.SettleConnection() && factory.Last();
    }

    // One poll of the aircraft through the connection worker.
    bool Fly(const aviation::structs::AircraftData& data)
    {
        factory.Last()->SetAircraftData(data);
        ControllerTestAccess::OnTimerOneSecond(rig.controller);
        return rig.SettleConnection();
    }

    // One weather tick; then the weather jobs it queued, as "id:name".
    QStringList Tick(qint64 advanceMs = 0)
    {
        rig.Advance(advanceMs);
        jobs->clear();
        ControllerTestAccess::OnTimerWeather(rig.controller);
        // The end of a set job restarts it soon after.
        timerRanAfterTick = weatherTimer->isActive();
        WeatherWorker* worker = ControllerTestAccess::GetWeatherWorker(rig.controller);
        if (!QTest::qWaitFor([worker] { return !worker->isRunning(); }, 20000))
            return {QStringLiteral("<weather worker still busy>")};
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        QStringList queued;
        for (const QList<QVariant>& job : *jobs)
            queued.append(QStringLiteral("%1:%2").arg(job.at(0).toInt()).arg(job.at(1).toString()));
        return queued;
    }

    ControllerRig rig;
    ScriptedFsInterfaceFactory factory;
    std::unique_ptr<QSignalSpy> jobs;
    QTimer* weatherTimer = nullptr;
    QTimer* oneSecond = nullptr;
    bool timerRanAfterTick = false;
};

const QString kNearest = QStringLiteral("15:Search nearst metar");

} // namespace

class TestTimers : public QObject
{
    Q_OBJECT

private slots:
    void pollIntervalFollowsAircraft();
    void pollsQueueUpWhileWorkerBusy();
    void noPollWhileNotConnected();
    void weatherTickBeforeItCanRun();
    void positionThatIsNoNumber_data();
    void positionThatIsNoNumber();
    void firstCompleteTick();
    void downloadDueTimes();
    void nearestWeatherEvery61Seconds();
    void updateByTimeDistanceAndForce();
    void updateJobByConnection_data();
    void updateJobByConnection();
    void updateWithoutJobKeepsCycle();
    void noWeatherNoUpdate();
    void fsuipcFileModeWarning();
    void approachExemption_data();
    void approachExemption();
    void approachSaysWhoseWeatherIsFlown();
    void fs2020();
    void visibilityNeedsXPlaneValues();
    void counterClockRunsWhileStopped();
    void directWind_data();
    void directWind();
    void windowTurnsWhileUpperAirIsFetched();
    void tickDuringATicksDownloadStartsNoOther();
    void outdatedWeatherSaysItsAge_data();
    void outdatedWeatherSaysItsAge();
};

void TestTimers::pollIntervalFollowsAircraft()
{
    Session session(InterfaceType::Fsuipc, SimulatorId::XPlaneUpTo11Code8,
                    "[interface]\nserverupdatetimemin=250\nserverupdatetimemax=1500\n");
    QVERIFY(session.Connect());
    QCOMPARE(session.oneSecond->interval(), 1500);

    // Climbing through 200 ft at 150 kt; the interval follows the record of the previous poll.
    const QList<QPair<int, int>> climb{{150, 250}, {200, 250}, {250, 1500}};
    for (const auto& step : climb) {
        QVERIFY(session.Fly(Aircraft(step.first, 150)));
        ControllerTestAccess::OnTimerOneSecond(session.rig.controller);
        QCOMPARE(session.oneSecond->interval(), step.second);
        QVERIFY(session.rig.SettleConnection());
    }
    QVERIFY(session.factory.Last()->CountOf(QStringLiteral("GetAircraftData")) >= 6);
}

void TestTimers::pollsQueueUpWhileWorkerBusy()
{
    Session session(InterfaceType::Fsuipc, SimulatorId::XPlaneUpTo11Code8);
    QVERIFY(session.Connect());
    QSemaphore entered;
    QSemaphore release;
    session.factory.Last()->SetOnCall([&](const QString& operation) {
        if (operation == QLatin1String("GetAircraftData")) {
            entered.release();
            release.acquire();
        }
    });
    // Every tick queues a poll, also while the earlier ones still wait; the dock shows the queue.
    ControllerTestAccess::OnTimerOneSecond(session.rig.controller);
    QVERIFY(entered.tryAcquire(1, 10000));
    ControllerTestAccess::OnTimerOneSecond(session.rig.controller);
    QCOMPARE(DockText(session.rig, "jobCount"), QStringLiteral("1"));
    ControllerTestAccess::OnTimerOneSecond(session.rig.controller);
    QCOMPARE(DockText(session.rig, "jobCount"), QStringLiteral("2"));
    release.release(3);
    QVERIFY(session.rig.SettleConnection());
    QCOMPARE(session.factory.Last()->CountOf(QStringLiteral("GetAircraftData")), 3);
}

void TestTimers::noPollWhileNotConnected()
{
    Session session(InterfaceType::Fsuipc, SimulatorId::XPlaneUpTo11Code8);
    ControllerTestAccess::OnTimerOneSecond(session.rig.controller);
    QCOMPARE(ControllerTestAccess::GetConnectWorker(session.rig.controller)->GetJobCount(), 0);
    QVERIFY(!ControllerTestAccess::GetConnectWorker(session.rig.controller)->isRunning());
    QVERIFY(!session.factory.Last());
}

void TestTimers::weatherTickBeforeItCanRun()
{
    Session session(InterfaceType::Fsuipc, SimulatorId::XPlaneUpTo11Code8);
    QCOMPARE(session.Tick(900000), QStringList());
    QCOMPARE(session.rig.view->trayMessages, QStringList{QStringLiteral("wait for connect")});

    QVERIFY(session.Connect());
    session.factory.Last()->SetResult(QStringLiteral("GetAircraftData"), 19);
    ControllerTestAccess::OnTimerOneSecond(session.rig.controller);
    QVERIFY(session.rig.SettleConnection());
    QCOMPARE(session.Tick(1000), QStringList());
    QCOMPARE(session.rig.view->statusTexts.last(), QStringLiteral("Sim not ready"));
    // The pause is no failure and is not logged as one.
    QVERIFY(session.rig.view->LinesWith(QStringLiteral("JobID:4")).isEmpty());

    session.factory.Last()->SetResult(QStringLiteral("GetAircraftData"), 0);
    QVERIFY(session.Fly(Aircraft(0, 0, aviation::Position(0.0, 0.0))));
    QCOMPARE(session.Tick(1000), QStringList());
    QVERIFY(session.rig.view->HasLine(QStringLiteral(" - (Controller Weather) - no aircraft data from fs"), 0));

    // None of that counted: the first real tick still finds everything due at once.
    QVERIFY(session.Fly(Aircraft(3000, 120)));
    QCOMPARE(session.Tick(), (QStringList{kNearest, QStringLiteral("2:")}));
}

void TestTimers::positionThatIsNoNumber_data()
{
    QTest::addColumn<double>("latitude");
    QTest::addColumn<double>("longitude");
    QTest::newRow("latitude not a number") << std::numeric_limits<double>::quiet_NaN() << 8.57;
    QTest::newRow("longitude infinite") << 50.03 << -std::numeric_limits<double>::infinity();
}

void TestTimers::positionThatIsNoNumber()
{
    QFETCH(double, latitude);
    QFETCH(double, longitude);
    // A simulator still loading may report "nan": that is no position to fly the weather to.
    Session session(InterfaceType::Fsuipc, SimulatorId::XPlaneUpTo11Code8);
    QVERIFY(session.Connect());
    QVERIFY(session.Fly(Aircraft(3000, 120, aviation::Position(latitude, longitude))));
    QCOMPARE(session.Tick(1000), QStringList());
    QVERIFY(session.rig.view->HasLine(QStringLiteral(" - (Controller Weather) - no aircraft data from fs"), 0));

    // Nothing was counted or stored from it: the first good position finds everything due.
    QVERIFY(session.Fly(Aircraft(3000, 120)));
    QCOMPARE(session.Tick(), (QStringList{kNearest, QStringLiteral("2:")}));
    QCOMPARE(DockText(session.rig, "weatherUpdateInfo"), QStringLiteral("Weather update in 600s / 50NM"));
    session.Tick(1000);
    QCOMPARE(DockText(session.rig, "weatherUpdateInfo"), QStringLiteral("Weather update in 599s / 50NM"));
}

void TestTimers::firstCompleteTick()
{
    // Frankfurt's METAR ten minutes old: the status bar says the countdown alone.
    testsupport::FixedClock clock(2026, 12, 13, 12, 30);
    testsupport::LocalHttpServer server;
    server.setResponse(QStringLiteral("/weather_noaa.gz"), testsupport::HttpResponse::Stalled());
    Session session(InterfaceType::Fsuipc, SimulatorId::XPlaneUpTo11Code8);
    session.rig.settings->setWeatherServerUrl(server.url(QStringLiteral("/")));
    QVERIFY(session.Connect());
    QVERIFY(session.Fly(Aircraft(3000, 120)));
    session.weatherTimer->start();

    // Nearest weather and the update at once; no download and no visibility yet.
    QCOMPARE(session.Tick(), (QStringList{kNearest, QStringLiteral("2:")}));
    QVERIFY(!session.timerRanAfterTick);
    QVERIFY(!session.rig.view->trayMessages.contains(QStringLiteral("Download weather")));
    QVERIFY(server.requests().isEmpty());
    QVERIFY(session.rig.view->LinesWith(QStringLiteral("set visibility")).isEmpty());
    QCOMPARE(DockText(session.rig, "weatherUpdateInfo"), QStringLiteral("Weather update in 600s / 50NM"));
    QCOMPARE(DockText(session.rig, "info"), QStringLiteral("Weather download in 10min"));
    QCOMPARE(session.rig.view->statusTexts.last(), QStringLiteral("Weather download in 10min"));
    const QString progressText = QStringLiteral("Weather update in 600s/50NM");
    QTRY_VERIFY(std::any_of(session.rig.view->progress.cbegin(), session.rig.view->progress.cend(),
                            [&](const auto& p) { return p.text == progressText; }));
    for (const auto& p : session.rig.view->progress) {
        if (p.text == progressText) {
            QCOMPARE(p.value, 0);
            QCOMPARE(p.total, 600);
        }
    }
}

void TestTimers::downloadDueTimes()
{
    testsupport::LocalHttpServer server;
    // The server holds its answer: while a download runs, the timer starts no second one.
    testsupport::HttpResponse held = testsupport::HttpResponse::Error(404);
    held.mode = testsupport::HttpResponse::Mode::Hold;
    held.holdLimitMs = 60000;
    server.setResponse(QStringLiteral("/weather_noaa.gz"), held);
    Session session(InterfaceType::Fsuipc, SimulatorId::XPlaneUpTo11Code8,
                    "[weather]\ndownloadupdatetime=600\nupdatetime=3600\n");
    session.rig.settings->setWeatherServerUrl(server.url(QStringLiteral("/")));
    QVERIFY(session.Connect());
    QVERIFY(session.Fly(Aircraft(3000, 120)));
    session.Tick();
    QCOMPARE(DockText(session.rig, "info"), QStringLiteral("Weather download in 10min"));
    // The first download of the timer, on the first tick past 600 s.
    session.Tick(600000);
    QCOMPARE(session.rig.view->trayMessages.count(QStringLiteral("Download weather")), 0);
    session.Tick(2000);
    QCOMPARE(session.rig.view->trayMessages.count(QStringLiteral("Download weather")), 1);
    QTRY_COMPARE(server.requests().size(), 1);
    QCOMPARE(server.requests().first().path, QByteArray("/weather_noaa.gz"));

    session.Tick(600000);
    QCOMPARE(session.rig.view->trayMessages.count(QStringLiteral("Download weather")), 1);
    QCOMPARE(server.requests().size(), 1);
    server.releaseHeld();
    QTRY_VERIFY(!ControllerTestAccess::GetWeatherDownloads(session.rig.controller)->DownloadRunning() ||
                session.rig.view->trayMessages.count(QStringLiteral("Download weather")) > 1);
}

void TestTimers::nearestWeatherEvery61Seconds()
{
    Session session(InterfaceType::Fsuipc, SimulatorId::XPlaneUpTo11Code8, "[weather]\nupdatetime=3600\n");
    QVERIFY(session.Connect());
    QVERIFY(session.Fly(Aircraft(3000, 120)));
    QVERIFY(session.Tick().contains(kNearest));
    QCOMPARE(session.Tick(60000), QStringList());
    QCOMPARE(session.Tick(999), QStringList());
    QCOMPARE(session.Tick(1), QStringList{kNearest});
    QCOMPARE(session.Tick(30000), QStringList());
}

void TestTimers::updateByTimeDistanceAndForce()
{
    // No download falls due meanwhile (an update would wait for it).
    Session session(InterfaceType::Fsuipc, SimulatorId::XPlaneUpTo11Code8,
                    "[weather]\nupdatetime=600\nrange=100\ndownloadupdatetime=7200\n");
    QVERIFY(session.Connect());
    const aviation::Position start(50.0, 8.0);
    QVERIFY(session.Fly(Aircraft(3000, 120, start)));
    QVERIFY(session.Tick().contains(QStringLiteral("2:")));

    // Time: due on the first tick past weather/updatetime.
    QVERIFY(!session.Tick(300000).contains(QStringLiteral("2:")));
    QCOMPARE(DockText(session.rig, "weatherUpdateInfo"), QStringLiteral("Weather update in 300s / 50NM"));
    QVERIFY(!session.Tick(300000).contains(QStringLiteral("2:")));
    QVERIFY(session.Tick(1000).contains(QStringLiteral("2:")));

    // Distance: more than half the range from the last update's position.
    aviation::Position away = start;
    away.Move(90.0, 40.0);
    QVERIFY(session.Fly(Aircraft(3000, 120, away)));
    QVERIFY(!session.Tick(1000).contains(QStringLiteral("2:")));
    const int milesLeft = static_cast<int>(50 - start.DistanceTo(away));
    QVERIFY(milesLeft == 9 || milesLeft == 10);
    QCOMPARE(DockText(session.rig, "weatherUpdateInfo"),
             QStringLiteral("Weather update in 599s / %1NM").arg(milesLeft));
    away.Move(90.0, 10.5);
    QVERIFY(session.Fly(Aircraft(3000, 120, away)));
    QVERIFY(session.Tick(1000).contains(QStringLiteral("2:")));
    // The next distance counts from here.
    QVERIFY(!session.Tick(1000).contains(QStringLiteral("2:")));

    // "Set WX" forces one update, once.
    session.rig.controller->OnClickedSetWX();
    QVERIFY(session.Tick(1000).contains(QStringLiteral("2:")));
    QVERIFY(!session.Tick(1000).contains(QStringLiteral("2:")));
    session.rig.controller->OnClickedSetWX();
    QVERIFY(session.Tick(1000).contains(QStringLiteral("2:")));
}

void TestTimers::updateJobByConnection_data()
{
    QTest::addColumn<InterfaceType>("interfaceType");
    QTest::addColumn<InterfaceType>("reported");
    QTest::addColumn<SimulatorId>("simulatorId");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("job");
    // The station name is the planner's destination: none here.
    QTest::newRow("FSUIPC") << InterfaceType::Fsuipc << InterfaceType::Automatic << SimulatorId::XPlaneUpTo11Code8 << 0
                            << "2:";
    QTest::newRow("SimConnect") << InterfaceType::SimConnect << InterfaceType::Automatic << SimulatorId::P3dV5 << 0
                                << "5:";
    QTest::newRow("both, theme file") << InterfaceType::FsuipcSimConnect << InterfaceType::Automatic
                                      << SimulatorId::P3dV4 << 1 << "11:<sim>/Weather/themes/nimbrava";
    QTest::newRow("bridge X-Plane 12") << InterfaceType::Bridge << InterfaceType::Automatic << SimulatorId::XPlane12
                                       << 0 << "9:";
    QTest::newRow("bridge X-Plane 11 files")
        << InterfaceType::Bridge << InterfaceType::Automatic << SimulatorId::XPlaneUpTo11Code9 << 1 << "10:";
    // The bridge is the bridge whatever interface id it reports.
    QTest::newRow("bridge reporting id 2")
        << InterfaceType::Bridge << InterfaceType::SimConnect << SimulatorId::XPlaneUpTo11Code8 << 0 << "8:";
    QTest::newRow("bridge reporting id 7")
        << InterfaceType::Bridge << InterfaceTypeFromInt(7) << SimulatorId::XPlane12 << 0 << "9:";
}

void TestTimers::updateJobByConnection()
{
    QFETCH(InterfaceType, interfaceType);
    QFETCH(InterfaceType, reported);
    QFETCH(SimulatorId, simulatorId);
    QFETCH(int, mode);
    QFETCH(QString, job);
    Session session(interfaceType, simulatorId,
                    QStringLiteral("[weather]\nmode=%1\nfswinddwc=false\n").arg(mode).toUtf8(), reported);
    const QString sim = session.rig.home.workingDirectory() + QStringLiteral("/sim");
    session.rig.settings->setPathSim(sim);
    job.replace(QStringLiteral("<sim>"), sim);
    QVERIFY(session.Connect());
    QVERIFY(session.Fly(Aircraft(3000, 120)));
    session.weatherTimer->start();

    const QStringList queued = session.Tick();
    QCOMPARE(queued.size(), 2);
    QCOMPARE(queued.at(0), kNearest);
    QCOMPARE(queued.at(1), job);
    QVERIFY(!session.timerRanAfterTick);
}

void TestTimers::updateWithoutJobKeepsCycle()
{
    // A bridge to a simulator without a weather job (X-Plane 9).
    Session session(InterfaceType::Bridge, SimulatorId::XPlaneUpTo11Code7, "[weather]\nupdatetime=600\n");
    QVERIFY(session.Connect());
    QVERIFY(session.Fly(Aircraft(3000, 120)));
    session.weatherTimer->start();
    QCOMPARE(session.Tick(), QStringList{kNearest});
    QVERIFY(session.timerRanAfterTick);
    QVERIFY(session.rig.view->HasLine(QStringLiteral("No weather update for interface 4, simulator 7"), 2));
    // The cycle starts over: the next update is due after weather/updatetime again.
    QCOMPARE(DockText(session.rig, "weatherUpdateInfo"), QStringLiteral("Weather update in 600s / 50NM"));
    session.Tick(10000);
    QCOMPARE(DockText(session.rig, "weatherUpdateInfo"), QStringLiteral("Weather update in 590s / 50NM"));
    QCOMPARE(session.rig.view->LinesWith(QStringLiteral("No weather update for interface")).size(), 1);
}

// Without a report the update would send made-up values: it waits, says so once, and comes on
// the first tick after weather has arrived.
void TestTimers::noWeatherNoUpdate()
{
    Session session(InterfaceType::Bridge, SimulatorId::XPlaneUpTo11Code8,
                    "[weather]\nupdatetime=600\nfswinddwc=false\n");
    session.rig.LoadWeather(QString());
    QVERIFY(session.Connect());
    QVERIFY(session.Fly(Aircraft(3000, 120)));
    session.weatherTimer->start();
    QCOMPARE(session.Tick(), QStringList{kNearest});
    session.rig.controller->OnClickedSetWX();
    QCOMPARE(session.Tick(1000), QStringList());
    // The line says what is done: no weather job ran, and the message line was told "NO WEATHER".
    const auto said = session.rig.view->LinesWith(
        QStringLiteral("no weather decoded: no weather is set in the simulator until a download brings some; its "
                       "message line says \"NO WEATHER\""));
    QCOMPARE(said.size(), 1);
    QCOMPARE(said.first().level, 2);

    session.rig.LoadWeather(kFrankfurtMetar);
    // The update with its own search, which names the report it sends to the panel.
    QCOMPARE(session.Tick(1000), (QStringList{kNearest, QStringLiteral("8:")}));
}

void TestTimers::fsuipcFileModeWarning()
{
    Session session(InterfaceType::Fsuipc, SimulatorId::XPlaneUpTo11Code8, "[weather]\nmode=1\n");
    QVERIFY(session.Connect());
    QVERIFY(session.Fly(Aircraft(3000, 120)));
    for (int i = 0; i < 2; ++i) {
        session.rig.controller->OnClickedSetWX();
        QVERIFY(session.Tick(1000).contains(QStringLiteral("2:")));
    }
    const auto warnings = session.rig.view->LinesWith(
        QStringLiteral("(Controller) - Wrong Weather mode. With FSUIPC no WeatherModefile can be created. Please "
                       "change Weather Mode or change the interface to \"Simconnect\" or \"FSUIPC & Simconnect\"."));
    QCOMPARE(warnings.size(), 2);
    QCOMPARE(warnings.first().level, 2);
}

void TestTimers::approachExemption_data()
{
    QTest::addColumn<bool>("setting");
    // The profile is flown up to and with this stage; a touch-and-go adds one record airborne again.
    QTest::addColumn<int>("lastStage");
    QTest::addColumn<bool>("touchAndGo");
    QTest::addColumn<int>("phase");
    QTest::addColumn<bool>("exempt");
    QTest::newRow("approach") << true << int(FlightProfile::Approach) << false << 9 << true;
    QTest::newRow("landing") << true << int(FlightProfile::Touchdown) << false << 10 << true;
    QTest::newRow("go around") << true << int(FlightProfile::Touchdown) << true << 11 << true;
    QTest::newRow("take-off") << true << int(FlightProfile::TakeOff) << false << 5 << false;
    QTest::newRow("cruise") << true << int(FlightProfile::Cruise) << false << 7 << false;
    QTest::newRow("descent") << true << int(FlightProfile::Descent) << false << 8 << false;
    QTest::newRow("setting off") << false << int(FlightProfile::Approach) << false << 9 << false;
}

void TestTimers::approachExemption()
{
    QFETCH(bool, setting);
    QFETCH(int, lastStage);
    QFETCH(bool, touchAndGo);
    QFETCH(int, phase);
    QFETCH(bool, exempt);
    Session session(InterfaceType::Fsuipc, SimulatorId::XPlaneUpTo11Code8,
                    QStringLiteral("[weather]\nnoupdateapproach=%1\n").arg(setting).toUtf8());
    QVERIFY(session.rig.WaitForStart());
    QVERIFY(ControllerTestAccess::GetRecorder(session.rig.controller));
    QVERIFY(session.Connect());
    // A short flight: the recorder reaches the phase from the aircraft it is given.
    FlightProfile profile;
    profile.seconds = {{1, 1, 3, 2, 1, 2, 2, 1, 1, 1}};
    std::vector<aviation::structs::AircraftData> flight =
        FlightProfile::Data(profile.Records(FlightProfile::Parked, static_cast<FlightProfile::Stage>(lastStage)));
    if (touchAndGo) {
        aviation::structs::AircraftData again = flight.back();
        again.onGround = 0;
        again.heightAboveGround = 200;
        again.altitude += 200;
        again.groundSpeed = 80;
        flight.push_back(again);
    }
    for (const aviation::structs::AircraftData& data : flight)
        QVERIFY(session.Fly(data));
    QCOMPARE(ControllerTestAccess::GetRecorder(session.rig.controller)->GetPhase(), phase);
    QCOMPARE(DockText(session.rig, "flightStatus"), RecorderWorker::StatusText(phase));

    QCOMPARE(session.Tick().contains(QStringLiteral("2:")), !exempt);
    QCOMPARE(session.rig.view->statusTexts.contains(QStringLiteral("No Update, Approach")), exempt);
    if (exempt) {
        QCOMPARE(DockText(session.rig, "info"), QStringLiteral("No Update, Approach"));
        // Neither time nor distance, only "Set WX".
        QVERIFY(!session.Tick(3600000).contains(QStringLiteral("2:")));
        session.rig.controller->OnClickedSetWX();
        QVERIFY(session.Tick(1000).contains(QStringLiteral("2:")));
    }
}

// From Frankfurt to Cologne with "No weather update in approach": the weather sent near Frankfurt
// stays on the approach, and the status bar says so once the panel shows Cologne's report.
void TestTimers::approachSaysWhoseWeatherIsFlown()
{
    testsupport::FixedClock clock(2026, 12, 13, 12, 30);
    Session session(InterfaceType::Fsuipc, SimulatorId::XPlaneUpTo11Code8, "[weather]\nnoupdateapproach=true\n");
    ControllerTestAccess::GetWeatherWrapper(session.rig.controller)
        ->AddAirport(aviation::weather::Station(L"EDDK", L"Cologne Bonn", L"Germany", 302,
                                                aviation::Position(50.865917, 7.142744)));
    session.rig.LoadWeather(kFrankfurtMetar + QStringLiteral("EDDK 131220Z 31006KT 9999 SCT030 07/02 Q1019\n"),
                            QString(),
                            QString::fromUtf8(testsupport::ReadData(QStringLiteral("weather/upperair_section.txt"))));
    QVERIFY(session.rig.WaitForStart());
    QVERIFY(session.Connect());
    FlightProfile profile;
    profile.seconds = {{1, 1, 3, 2, 1, 2, 2, 1, 1, 1}};
    for (const FlightProfile::Record& record : profile.Records(FlightProfile::Parked, FlightProfile::Climb))
        QVERIFY(session.Fly(record.data));
    // Climbing out of Frankfurt: Frankfurt's weather is sent.
    QVERIFY(session.Tick().contains(QStringLiteral("2:")));
    QCOMPARE(session.rig.ShownMetar().left(4), QStringLiteral("EDDF"));

    for (const FlightProfile::Record& record : profile.Records(FlightProfile::Cruise, FlightProfile::Approach))
        QVERIFY(session.Fly(record.data));
    QCOMPARE(ControllerTestAccess::GetRecorder(session.rig.controller)->GetPhase(), int(RecorderWorker::Approach));
    QVERIFY(!session.Tick(61000).contains(QStringLiteral("2:")));
    QCOMPARE(session.rig.ShownMetar().left(4), QStringLiteral("EDDK"));
    QVERIFY(!session.Tick(1000).contains(QStringLiteral("2:")));
    const QString held = QStringLiteral("No Update, Approach - flying in EDDF weather (EDDK nearest)");
    QCOMPARE(session.rig.view->statusTexts.last(), held);
    QCOMPARE(DockText(session.rig, "info"), held);

    // "Set WX" sends the nearest station's weather all the same.
    session.rig.controller->OnClickedSetWX();
    QVERIFY(session.Tick(1000).contains(QStringLiteral("2:")));
    QVERIFY(!session.Tick(1000).contains(QStringLiteral("2:")));
    QCOMPARE(session.rig.view->statusTexts.last(), QStringLiteral("No Update, Approach - flying in EDDK weather"));
}

void TestTimers::fs2020()
{
    // Frankfurt's METAR ten minutes old: nothing else to say in the status bar.
    testsupport::FixedClock clock(2026, 12, 13, 12, 30);
    Session session(InterfaceType::SimConnect, SimulatorId::Fs2020);
    QVERIFY(session.Connect());
    QVERIFY(session.Fly(Aircraft(3000, 120)));
    session.rig.controller->OnClickedSetWX();
    QCOMPARE(session.Tick(), QStringList{kNearest});
    QCOMPARE(session.rig.view->statusTexts.last(), QStringLiteral("No weather update in FS2020"));
    QCOMPARE(DockText(session.rig, "info"), QStringLiteral("No weather update in FS2020"));
    QCOMPARE(session.Tick(3600000), QStringList{kNearest});
}

void TestTimers::visibilityNeedsXPlaneValues()
{
    // X-Plane 11 through the bridge: nothing to widen until X-Plane values were sent.
    Session session(InterfaceType::Bridge, SimulatorId::XPlaneUpTo11Code9,
                    "[weather]\nfswinddwc=false\nupdatetime=3600\nvis_max=20000\n");
    QVERIFY(session.Connect());
    QVERIFY(session.Fly(Aircraft(3000, 120)));
    ControllerTestAccess::SetXPlaneVisibility(session.rig.controller);
    QVERIFY(session.rig.SettleConnection());
    QVERIFY(session.rig.view->LinesWith(QStringLiteral("set visibility xplane")).isEmpty());

    // The update's X-Plane values keep their visibility; the send is due every 11 s from then on.
    QVERIFY(session.Tick().contains(QStringLiteral("8:")));
    QVERIFY(session.rig.Settle());
    QVERIFY(session.rig.view->LinesWith(QStringLiteral("set visibility xplane")).isEmpty());
    session.Tick(10999);
    QVERIFY(session.rig.SettleConnection());
    QVERIFY(session.rig.view->LinesWith(QStringLiteral("set visibility xplane")).isEmpty());
    session.Tick(2);
    QVERIFY(session.rig.SettleConnection());
    QTRY_VERIFY(session.rig.view->HasLine(QStringLiteral(" - (WeatherManager)  set visibility xplane: 20000 m"), 0));
    QCOMPARE(session.factory.Last()->LastArguments(QStringLiteral("SetVisibility")).value(0).toInt(), 20000);
    session.Tick(5000);
    QVERIFY(session.rig.SettleConnection());
    QCOMPARE(session.factory.Last()->CountOf(QStringLiteral("SetVisibility")), 1);
}

void TestTimers::counterClockRunsWhileStopped()
{
    // The clock keeps running while the weather timer stands: the first tick after a pause adds
    // the whole pause.
    Session session(InterfaceType::Fsuipc, SimulatorId::XPlaneUpTo11Code8, "[weather]\nupdatetime=600\n");
    QVERIFY(session.Connect());
    QVERIFY(session.Fly(Aircraft(3000, 120)));
    session.Tick();
    session.rig.Advance(400000);
    QVERIFY(!session.Tick(1000).contains(QStringLiteral("2:")));
    QCOMPARE(DockText(session.rig, "weatherUpdateInfo"), QStringLiteral("Weather update in 199s / 50NM"));
}

void TestTimers::directWind_data()
{
    QTest::addColumn<InterfaceType>("interfaceType");
    QTest::addColumn<SimulatorId>("simulatorId");
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QString>("operation");
    // How many wind steps reach the simulator over the test's ticks: one a tick, and one on each
    // new base weather.
    QTest::addColumn<int>("sent");
    // 7, 8, 9 and 13 are X-Plane codes for the wind step, whatever the interface.
    QTest::newRow("FSUIPC") << InterfaceType::Fsuipc << SimulatorIdFromInt(11) << QByteArray() << "SetWindAtAircraft"
                            << 6;
    QTest::newRow("both") << InterfaceType::FsuipcSimConnect << SimulatorIdFromInt(11) << QByteArray()
                          << "SetWindAtAircraft" << 6;
    // The bundle has no SYNOP near the aircraft: the METAR and the upper air are base weather
    // enough, and the wind layers go out as the wind steps do.
    QTest::newRow("X-Plane 12, no SYNOP near")
        << InterfaceType::Bridge << SimulatorId::XPlane12 << QByteArray() << "SetXPlaneWind" << 6;
    QTest::newRow("SimConnect alone") << InterfaceType::SimConnect << SimulatorId::XPlaneUpTo11Code8 << QByteArray()
                                      << "" << 0;
    QTest::newRow("P3D v5") << InterfaceType::FsuipcSimConnect << SimulatorId::P3dV5 << QByteArray() << "" << 0;
    QTest::newRow("control off") << InterfaceType::Fsuipc << SimulatorId::XPlaneUpTo11Code8
                                 << QByteArray("[weather]\nfswinddwc=false\n") << "" << 0;
    QTest::newRow("X-Plane 11 file mode")
        << InterfaceType::Bridge << SimulatorId::XPlaneUpTo11Code9 << QByteArray("[weather]\nmode=1\n") << "" << 0;
}

void TestTimers::directWind()
{
    QFETCH(InterfaceType, interfaceType);
    QFETCH(SimulatorId, simulatorId);
    QFETCH(QByteArray, ini);
    QFETCH(QString, operation);
    QFETCH(int, sent);
    Session session(interfaceType, simulatorId, ini);
    session.rig.server.serveFixture(QStringLiteral("/weather_noaa.gz"), QStringLiteral("downloads/bundle.gz"));
    QVERIFY(session.rig.WaitForStart());
    QVERIFY(session.Connect());
    QVERIFY(session.Fly(Aircraft(3000, 120)));
    // Before any decoded weather there is no direct wind.
    QVERIFY(!session.Tick().contains(QStringLiteral("13:search nearest weather for DWC")));

    ControllerTestAccess::DownloadWeather(session.rig.controller, WeatherSource::Noaa);
    QVERIFY(QTest::qWaitFor(
        [&] {
            return !session.rig.view->LinesWith(QStringLiteral("finished initialization of weather data")).isEmpty();
        },
        20000));
    // The test ticks by hand.
    session.weatherTimer->stop();
    QVERIFY(session.rig.Settle());

    const bool active = !operation.isEmpty();
    const QString baseWeather = QStringLiteral("13:search nearest weather for DWC");
    // The base weather first, then the wind about every second; the base weather again with the
    // next update (here by distance) and in its tick, whatever the time meanwhile. The wind steps
    // on a new base weather at once, so that it changes with the update's frame.
    QCOMPARE(session.Tick(1001).contains(baseWeather), active);
    QVERIFY(session.rig.Settle());
    if (active)
        QCOMPARE(session.factory.Last()->CountOf(operation), 1);
    session.Tick(1001);
    QVERIFY(session.rig.Settle());
    if (active)
        QCOMPARE(session.factory.Last()->CountOf(operation), 2);
    QVERIFY(!session.Tick(117000).contains(baseWeather));
    QVERIFY(!session.Tick(2001).contains(baseWeather));
    aviation::Position away(50.0333, 8.5706);
    away.Move(0.0, 51.0);
    QVERIFY(session.Fly(Aircraft(3000, 120, away)));
    QCOMPARE(session.Tick(1001).contains(baseWeather), active);
    QVERIFY(session.rig.Settle());
    QCOMPARE(session.factory.Last()->CountOf(QStringLiteral("SetWindAtAircraft")) +
                 session.factory.Last()->CountOf(QStringLiteral("SetXPlaneWind")),
             sent);
    if (interfaceType == InterfaceType::Bridge && !active)
        QCOMPARE(DockText(session.rig, "directWind"), QStringLiteral("no DWC, XPlane weather file mode"));
}

void TestTimers::windowTurnsWhileUpperAirIsFetched()
{
    // FS2020 gets no update, so the weather timer keeps running; every tick looks up the nearest
    // weather, which needs upper air the stores do not hold. No download falls due meanwhile.
    Session session(InterfaceType::Fsuipc, SimulatorId::Fs2020, "[weather]\ndownloadupdatetime=7200\n",
                    InterfaceType::Automatic, false);
    QVERIFY(session.rig.WaitForStart());
    QVERIFY(session.Connect());
    QVERIFY(session.Fly(Aircraft(3000, 250)));
    session.rig.LoadWeather(QString::fromUtf8(testsupport::ReadData(QStringLiteral("weather/metar_section.txt"))));
    const QString upperAirPath = QStringLiteral("/get_gribv3.php");
    testsupport::HttpResponse held =
        testsupport::HttpResponse::Held(testsupport::ReadData(QStringLiteral("weather/upperair_section.txt")));
    // Released by the test below; the limit only bounds a hang.
    held.holdLimitMs = 120000;
    session.rig.server.setResponse(upperAirPath, held);
    WeatherWorker* worker = ControllerTestAccess::GetWeatherWorker(session.rig.controller);
    QSignalSpy finished(worker, &WeatherWorker::sigFinishedJob);

    // Each tick sees a minute more than the last, so each hands the aircraft to the weather worker
    // and queues another search while the first one waits for its upper air. Counted after the
    // controller's own handler, so a count means the tick was handled.
    int ticks = 0;
    QObject::connect(session.weatherTimer, &QTimer::timeout, [&] {
        ++ticks;
        session.rig.Advance(61000);
    });
    auto fetches = [&session, &upperAirPath] {
        int count = 0;
        for (const testsupport::HttpRequest& request : session.rig.server.requests())
            count += request.path.endsWith(upperAirPath.toUtf8()) ? 1 : 0;
        return count;
    };
    session.weatherTimer->start(200);
    QTRY_COMPARE_WITH_TIMEOUT(fetches(), 1, 60000);
    // The window goes on serving its timer while the fetch is held: more ticks come and are handled.
    const int ticksBefore = ticks;
    QTRY_VERIFY_WITH_TIMEOUT(ticks >= ticksBefore + 5, 60000);
    session.weatherTimer->stop();

    // The first search still waits for its answer; the later ones wait behind it.
    QCOMPARE(finished.count(), 0);

    // Once the answer comes, the search ends with the upper air, and the later ones need no fetch.
    session.rig.server.releaseHeld();
    QVERIFY(session.rig.Settle());
    QVERIFY(finished.count() >= 6);
    QCOMPARE(finished.first().at(0).toInt(), int(WeatherWorkerJob::JobNearestMetar));
    QCOMPARE(finished.first().at(2).toInt(), 0);
    QCOMPARE(fetches(), 1);
    QVERIFY(!session.rig.ShownMetar().isEmpty());
}

void TestTimers::tickDuringATicksDownloadStartsNoOther()
{
    // The user's own addresses: the tick's download runs on until the server answers.
    Session session(InterfaceType::Fsuipc, SimulatorId::XPlaneUpTo11Code8,
                    "[weather]\ndownloadupdatetime=600\nupdatetime=3600\nwxservertype=3\n");
    QVERIFY(session.Connect());
    QVERIFY(session.Fly(Aircraft(3000, 120)));
    session.Tick();
    const QString metarPath = QStringLiteral("/own_metar.txt");
    session.rig.settings->setUrlExternMetar(session.rig.server.url(metarPath));
    session.rig.server.setResponse(metarPath, testsupport::HttpResponse::Held(QByteArray()));
    auto metarRequests = [&session, &metarPath] {
        int count = 0;
        for (const testsupport::HttpRequest& request : session.rig.server.requests())
            count += request.path == metarPath.toUtf8() ? 1 : 0;
        return count;
    };
    WeatherDownloads* downloads = ControllerTestAccess::GetWeatherDownloads(session.rig.controller);

    // The tick returns with its download under way.
    session.rig.Advance(602000);
    ControllerTestAccess::OnTimerWeather(session.rig.controller);
    QVERIFY(downloads->DownloadRunning());
    QTRY_COMPARE(metarRequests(), 1);

    // The next tick while it runs does its own work, and starts no second download.
    QVERIFY(session.Tick(61000).contains(kNearest));
    QVERIFY(downloads->DownloadRunning());
    QCOMPARE(metarRequests(), 1);

    session.rig.server.releaseHeld();
    QVERIFY(testsupport::SettleDownload(*session.rig.controller));
    QCOMPARE(metarRequests(), 1);
}

void TestTimers::outdatedWeatherSaysItsAge_data()
{
    QTest::addColumn<int>("day");
    QTest::addColumn<QTime>("now");
    QTest::addColumn<bool>("past");
    // The panel's and the status bar's words; empty while the weather is not outdated.
    QTest::addColumn<QString>("shown");

    // Frankfurt's METAR of the 13th, 12:20 UTC.
    QTest::newRow("ten minutes old") << 13 << QTime(12, 30) << false << QString();
    QTest::newRow("three hours old, the last fresh minute") << 13 << QTime(15, 20) << false << QString();
    QTest::newRow("three hours and a minute old")
        << 13 << QTime(15, 21) << false << QStringLiteral("Outdated weather: EDDF of 13 Dec 12:20 UTC, 3 h 1 min old");
    QTest::newRow("four days old") << 17 << QTime(12, 20) << false
                                   << QStringLiteral("Outdated weather: EDDF of 13 Dec 12:20 UTC, 4 days 0 h old");
    // A history pick or a stored weather is old by the user's choice.
    QTest::newRow("four days old, past weather") << 17 << QTime(12, 20) << true << QString();
}

// Weather in use that is outdated by the stores' rule says its age where the user looks: in the
// METAR panel, in the status bar with every tick, and once in the log.
void TestTimers::outdatedWeatherSaysItsAge()
{
    QFETCH(int, day);
    QFETCH(QTime, now);
    QFETCH(bool, past);
    QFETCH(QString, shown);
    testsupport::FixedClock clock(2026, 12, day, now.hour(), now.minute());
    Session session(InterfaceType::Fsuipc, SimulatorId::XPlaneUpTo11Code8, "[weather]\nupdatetime=3600\n");
    if (past) {
        // Decoded as past weather, as a history pick's bundle is: for a past choice.
        WeatherWorker* worker = ControllerTestAccess::GetWeatherWorker(session.rig.controller);
        const int pick =
            ControllerTestAccess::GetWeatherChoice(session.rig.controller)->Choose(WeatherChoice::Kind::Historical);
        worker->AddJob(WeatherWorkerJob::Decode(
            QStringLiteral("[METAR]\n") + kFrankfurtMetar + QStringLiteral("[/METAR]\n"), BundleOrigin::Past, pick));
        worker->start();
        QVERIFY(session.rig.Settle());
        QVERIFY(ControllerTestAccess::GetWeatherDownloads(session.rig.controller)->PastWeatherInUse());
        // The test ticks by hand.
        session.weatherTimer->stop();
    }
    QVERIFY(session.Connect());
    QVERIFY(session.Fly(Aircraft(3000, 120)));
    QVERIFY(session.Tick().contains(kNearest));
    QTRY_COMPARE(session.rig.ShownMetar(), kFrankfurtMetar.trimmed());
    QCOMPARE(session.rig.view->weatherAge, shown);

    // The next ticks keep saying it before the countdown; the next search logs nothing new.
    session.Tick(1000);
    const QString status = session.rig.view->statusTexts.last();
    QCOMPARE(session.Tick(60000), QStringList{kNearest});
    const auto logged = session.rig.view->LinesWith(QStringLiteral("outdated weather in use at the aircraft: "));
    if (shown.isEmpty()) {
        QVERIFY2(!status.contains(QStringLiteral("Outdated")), qPrintable(status));
        QVERIFY(logged.isEmpty());
        return;
    }
    QVERIFY2(status.startsWith(shown + QStringLiteral(" - Weather download in ")), qPrintable(status));
    QCOMPARE(logged.size(), 1);
    QCOMPARE(logged.first().level, 2);
    QVERIFY2(logged.first().text.contains(QStringLiteral(": EDDF 131220Z of 2026-12-13 12:20 UTC, ") +
                                          shown.section(QStringLiteral(", "), 1) +
                                          QStringLiteral(" (a report counts as outdated 3 h 0 min after its time)")),
             qPrintable(logged.first().text));
}

QTEST_MAIN(TestTimers)
#include "tst_timers.moc"

#include <QRegularExpression>
#include <QtTest>

#include <QSignalSpy>
#include <QTimer>

#include "aircraft/aircraftconfigstore.h"
#include "aviation/aircraft.h"
#include "aviation/metar.h"
#include "core/aircraftresults.h"
#include "core/backendbase.h"
#include "core/controller.h"
#include "core/controllertestseam.h"
#include "core/jobhandlers.h"
#include "core/simulatorweatherresults.h"
#include "core/upperairfetcher.h"
#include "core/weathercycle.h"
#include "core/weathersetresults.h"
#include "fsinterface/bridgemessage.h"
#include "fsinterface/connectworker.h"
#include "fsinterface/connectworkerjob.h"
#include "fsinterface/fsinterfacefactory.h"
#include "recorder/recorderworker.h"
#include "services/job.h"
#include "services/settings.h"
#include "support/bridgepeer.h"
#include "support/controllerrig.h"
#include "support/fakeparts.h"
#include "support/fixedclock.h"
#include "support/flightprofile.h"
#include "support/heldpause.h"
#include "support/scriptedfsinterface.h"
#include "support/testdata.h"
#include "weather/weatherjobresult.h"
#include "weather/weatherworker.h"
#include "weather/weatherworkerjob.h"
#include "weather/weatherwrapper.h"

using testsupport::ControllerRig;

namespace {

QByteArray Ini(const QByteArray& more = QByteArray())
{
    return testsupport::QuietStart() + "[main]\nfsmessage=true\n" + more;
}

QString Section(const QString& fixture)
{
    return QString::fromUtf8(testsupport::ReadData(QStringLiteral("weather/") + fixture));
}

QTimer* WeatherTimer(Controller* controller)
{
    return controller->findChild<QTimer*>(QStringLiteral("timerWeather"));
}

// The weather's hand-over to the simulator on its own parts: the simulator-weather results that
// queue the set jobs and the weather-set results that take their ends, on the program's settings
// in a temporary home with every server address on a loopback server that knows no path, a
// connection worker without a simulator, the weather cycle, the upper-air fetcher on empty stores,
// and the fakes of the window's parts. The hand-over waits are recorded and end at once unless a
// test puts in its own; the log lines are kept.
struct HandOverRig
{
    explicit HandOverRig(const QByteArray& ini)
    {
        testsupport::WriteLoopbackIni(home, server, ini);
        settings = testsupport::ProgramSettings();
        connection = std::make_unique<ConnectWorker>(nullptr, settings.get());
        // No pauses between the stations it sets.
        connection->SetPauseFunction([](int) {});
        cycle = std::make_unique<WeatherCycle>(settings.get());
        upperAir = std::make_unique<UpperAirFetcher>(settings.get(), &stores, connection.get());
        worker = std::make_unique<WeatherWorker>(&stores, nullptr, settings.get());
        const auto keep = [this](const QString& text, int level) { log.append({text, level}); };

        SimulatorWeatherResults::Parts parts;
        parts.frame = &frame;
        parts.settings = settings.get();
        parts.connection = connection.get();
        parts.cycle = cycle.get();
        parts.upperAir = upperAir.get();
        parts.log = keep;
        parts.after = [this](int milliseconds, std::function<void()> then) { pause(milliseconds, std::move(then)); };
        results = std::make_unique<SimulatorWeatherResults>(parts);
        results->Register(handlers);

        AircraftResults::Parts flown;
        flown.frame = &frame;
        flown.liveData = &liveData;
        flown.loadEditor = &loadEditor;
        flown.settings = settings.get();
        flown.recorder = [] { return nullptr; };
        flown.recordFromBridge = [] { return false; };
        flown.log = keep;
        aircraft = std::make_unique<AircraftResults>(flown);
        WeatherSetResults::Parts sets;
        sets.frame = &frame;
        sets.dialogs = &dialogs;
        sets.connection = connection.get();
        sets.worker = worker.get();
        sets.cycle = cycle.get();
        sets.aircraft = aircraft.get();
        sets.log = keep;
        weatherSets = std::make_unique<WeatherSetResults>(sets);
        weatherSets->Register(setEnds);
        QObject::connect(connection.get(), &ConnectWorker::sigJobResult,
                         [this](const ConnectJobResult& end) { EndConnectionJob(end); });
    }
    ~HandOverRig()
    {
        upperAir->Close();
        connection->RequestStop();
        connection->wait();
    }

    // The end of a weather job, as the controller hands it over: only the kinds registered here
    // are handled.
    void End(const WeatherJobResult& result)
    {
        if (const auto* handler = handlers.Find(result.id))
            (*handler)(result);
    }
    // The end of a connection job, as the controller hands it over, without its common end.
    void EndConnectionJob(const ConnectJobResult& result)
    {
        if (const auto* handler = setEnds.Find(result.id))
            (*handler)(result);
    }
    // Lets the connection worker run out and its ends arrive.
    bool Settle()
    {
        for (int round = 0; round < 3; ++round) {
            if (!connection->wait(20000))
                return false;
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
        return !connection->isRunning();
    }
    bool HasLine(const QString& fragment, int level) const
    {
        return std::any_of(log.cbegin(), log.cend(), [&](const testsupport::FakeView::LogLine& line) {
            return line.level == level && line.text.contains(fragment);
        });
    }
    bool WeatherTimerActive() const { return cycle->findChild<QTimer*>(QStringLiteral("timerWeather"))->isActive(); }

    testsupport::LocalHttpServer server;
    testsupport::TemporaryHome home;
    std::unique_ptr<Settings> settings;
    std::unique_ptr<ConnectWorker> connection;
    std::unique_ptr<WeatherCycle> cycle;
    WeatherWrapper stores;
    std::unique_ptr<UpperAirFetcher> upperAir;
    std::unique_ptr<WeatherWorker> worker;
    testsupport::FakeFrame frame;
    testsupport::FakeLiveData liveData;
    testsupport::FakeLoadEditor loadEditor;
    testsupport::FakeDialogs dialogs;
    QList<testsupport::FakeView::LogLine> log;
    QList<int> pauses;
    testsupport::HeldPause::Function pause = [this](int milliseconds, std::function<void()> then) {
        pauses.append(milliseconds);
        then();
    };
    JobHandlers<WeatherJobResult, void> handlers;
    std::unique_ptr<SimulatorWeatherResults> results;
    std::unique_ptr<AircraftResults> aircraft;
    JobHandlers<ConnectJobResult, std::optional<int>> setEnds;
    std::unique_ptr<WeatherSetResults> weatherSets;
};

// The jobs a connection worker ran, as "id name".
QStringList Ends(const QSignalSpy& spy)
{
    QStringList ends;
    for (const QList<QVariant>& end : spy)
        ends << QStringLiteral("%1 %2").arg(end.at(0).toInt()).arg(end.at(1).toString());
    return ends;
}

// The ends the controller relayed to the aircraft editor, as id, name and code.
QList<QList<QVariant>> Relayed(const QSignalSpy& spy)
{
    QList<QList<QVariant>> relayed;
    for (const QList<QVariant>& end : spy) {
        const auto result = qvariant_cast<ConnectJobResult>(end.at(0));
        relayed << QList<QVariant>{result.id, result.name, result.code};
    }
    return relayed;
}

// The end of a simulator-METAR job that brought that text.
ConnectJobResult SimMetarEnd(const QString& metar)
{
    ConnectJobResult end = testsupport::ConnectJobEnd(JobGetSimMetar, metar, 0);
    end.simMetar = metar;
    return end;
}

// The texts the simulator was asked to show, in order.
QStringList ShownTexts(const testsupport::ScriptedFsState& state)
{
    QStringList texts;
    for (const testsupport::ScriptedCall& call : state.Calls()) {
        if (call.operation == QLatin1String("ShowText"))
            texts << call.arguments.value(0).toString();
    }
    return texts;
}

aviation::structs::AircraftData AircraftAt(double latitude, double longitude, const QString& title = QString())
{
    aviation::structs::AircraftData aircraft;
    aircraft.position = aviation::Position(latitude, longitude);
    aircraft.altitude = 3000;
    aircraft.heightAboveGround = 2500;
    aircraft.title = title.toStdWString();
    return aircraft;
}

// A controller and a scripted FSUIPC interface that reports an aircraft of that title near
// Frankfurt; Start waits for the start step and connects.
struct TitleRig
{
    explicit TitleRig(const QString& title) : rig(Ini("[interface]\ninterfacetype=1\n"))
    {
        factory.Script(InterfaceType::Fsuipc, [title](testsupport::ScriptedFsState& state) {
            state.SetAircraftData(AircraftAt(50.0, 8.5, title));
        });
        ControllerTestAccess::GetConnectWorker(rig.controller)->SetInterfaceFactory(&factory);
    }

    bool Start() { return rig.WaitForStart() && rig.Connect(); }

    testsupport::ScriptedFsInterfaceFactory factory;
    ControllerRig rig;
};

// One aircraft-data poll through the connection worker, run out and its result handled.
bool PollAircraft(ControllerRig& rig)
{
    ConnectWorker* worker = ControllerTestAccess::GetConnectWorker(rig.controller);
    worker->AddJob(Job(JobAircraftData, QStringLiteral("Aircraft data")));
    worker->start();
    return rig.Settle();
}

} // namespace

class TestResults : public QObject
{
    Q_OBJECT

private slots:
    void weatherResultBecomesConnectionJob_data();
    void weatherResultBecomesConnectionJob();
    void handOverWaitsOnATimer_data();
    void handOverWaitsOnATimer();
    void directWindKeepsTheLayerAtTheAircraft_data();
    void directWindKeepsTheLayerAtTheAircraft();
    void xplaneFiles_data();
    void xplaneFiles();
    void xplaneFileFailureResumesTheCycle();
    void connectionResults_data();
    void connectionResults();
    void simulatorMetarLabelsSetWx();
    void aircraftResults();
    void profileLookup_data();
    void profileLookup();
    void closedEditorLooksTitleUpAgain();
    void lostConnectionDisconnectsOnce();
    void lostConnectionWithNewTitleDisconnects();
    void landingRate();
    void jobsFromTheLoadEditor();
    void stationCreatedAsksForItsWeather_data();
    void stationCreatedAsksForItsWeather();
};

void TestResults::weatherResultBecomesConnectionJob_data()
{
    QTest::addColumn<int>("job");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("connectionJob");
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("pause");

    const QString fsuipc = QStringLiteral("(WeatherManager)  Weather FSUIPC created");
    const QString simconnect = QStringLiteral("(WeatherManager)  Weather SimConnect created");
    const QString xplane = QStringLiteral("(WeatherManager)  Weather Xplane created");
    QTest::newRow("fsuipc list") << 2 << ""
                                 << "13 Set FSUIPC Weather" << fsuipc << 0;
    QTest::newRow("fsuipc station") << 3 << "EDDF"
                                    << "13 Set FSUIPC Weather" << fsuipc << 0;
    QTest::newRow("fsuipc station 2") << 4 << "EDDF"
                                      << "13 Set FSUIPC Weather" << fsuipc << 0;
    QTest::newRow("simconnect list") << 5 << ""
                                     << "13 Set SimConnect Weather" << simconnect << 0;
    QTest::newRow("simconnect station") << 6 << "EDDF"
                                        << "13 Set SimConnect Weather" << simconnect << 0;
    QTest::newRow("simconnect station 2") << 7 << "EDDF"
                                          << "13 Set SimConnect Weather" << simconnect << 0;
    QTest::newRow("x-plane") << 8 << ""
                             << "15 Set XPWeather" << xplane << 1000;
    QTest::newRow("x-plane 12") << 9 << ""
                                << "16 Set XPWeather12"
                                << "(WeatherManager)  Weather XPlane12 created" << 1000;
    // No simulator folder set: the lines go through the bridge.
    QTest::newRow("x-plane files") << 10 << ""
                                   << "17 Set XPWeather" << xplane << 1000;
    QTest::newRow("theme") << 11 << "/tmp/nimbrava"
                           << "14 /tmp/nimbrava.WTB"
                           << "(WeatherManager)  Weather Model File created" << 1000;
    QTest::newRow("decode") << 1 << "Decode"
                            << ""
                            << "" << 0;
    QTest::newRow("direct wind base") << 13 << "dwc"
                                      << ""
                                      << "" << 0;
    QTest::newRow("search") << 16 << "EDDF"
                            << ""
                            << "" << 0;
    QTest::newRow("lat lon") << 17 << ""
                             << ""
                             << "" << 0;
}

void TestResults::weatherResultBecomesConnectionJob()
{
    QFETCH(int, job);
    QFETCH(QString, name);
    QFETCH(QString, connectionJob);
    QFETCH(QString, line);
    QFETCH(int, pause);

    HandOverRig rig(Ini());
    QSignalSpy ends(rig.connection.get(), &ConnectWorker::sigJobFinish);
    QVERIFY(!rig.WeatherTimerActive());

    // Forwarded whatever the code; without a connection the set job ends with its error. The
    // searches and the decode are not the simulator's weather.
    rig.End(testsupport::WeatherJobEnd(job, name, 2));
    QVERIFY(rig.Settle());

    QCOMPARE(Ends(ends), connectionJob.isEmpty() ? QStringList() : QStringList{connectionJob});
    QCOMPARE(rig.pauses, pause ? QList<int>{pause} : QList<int>());
    if (line.isEmpty()) {
        QVERIFY(!rig.frame.trayMessages.contains(QStringLiteral("update weather in FS")));
        QVERIFY(!rig.WeatherTimerActive());
        return;
    }
    QVERIFY(rig.HasLine(line, 1));
    QCOMPARE(rig.frame.trayMessages.value(0), QStringLiteral("update weather in FS"));
    QCOMPARE(rig.frame.trayMessages.count(QStringLiteral("update weather in FS")), 1);
    // The set job's end starts the weather cycle again.
    QVERIFY(rig.WeatherTimerActive());
}

void TestResults::handOverWaitsOnATimer_data()
{
    QTest::addColumn<int>("job");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("connectionJob");

    QTest::newRow("x-plane") << 8 << ""
                             << "15 Set XPWeather";
    QTest::newRow("x-plane 12") << 9 << ""
                                << "16 Set XPWeather12";
    QTest::newRow("x-plane files through the bridge") << 10 << ""
                                                      << "17 Set XPWeather";
    QTest::newRow("theme") << 11 << "/tmp/nimbrava"
                           << "14 /tmp/nimbrava.WTB";
}

void TestResults::handOverWaitsOnATimer()
{
    QFETCH(int, job);
    QFETCH(QString, name);
    QFETCH(QString, connectionJob);

    HandOverRig rig(Ini());
    // The wait ends when the test lets it.
    testsupport::HeldPause pause;
    rig.pause = pause.AsFunction();
    QSignalSpy ends(rig.connection.get(), &ConnectWorker::sigJobFinish);

    rig.End(testsupport::WeatherJobEnd(job, name, 0));
    // The handler returns at once: the tray message is out, the set job not yet queued, a second's
    // wait asked for.
    QCOMPARE(rig.frame.trayMessages.value(0), QStringLiteral("update weather in FS"));
    QCOMPARE(rig.connection->GetJobCount(), 0);
    QCOMPARE(pause.Requested(), QList<int>{1000});
    // While it waits the window serves its events and nothing reaches the simulator.
    QVERIFY(testsupport::ServesEventsWhile(rig.cycle.get(), [&pause] { return pause.Holding(); }));
    QVERIFY(rig.Settle());
    QVERIFY(Ends(ends).isEmpty());

    // The wait's end queues the set job.
    QVERIFY(pause.ReleaseOne());
    QVERIFY(rig.Settle());
    QCOMPARE(Ends(ends), QStringList{connectionJob});
    QVERIFY(!pause.Holding());
}

void TestResults::directWindKeepsTheLayerAtTheAircraft_data()
{
    QTest::addColumn<bool>("directWind");
    QTest::newRow("direct wind") << true;
    QTest::newRow("weather winds only") << false;
}

void TestResults::directWindKeepsTheLayerAtTheAircraft()
{
    QFETCH(bool, directWind);
    testsupport::FixedClock clock(2026, 12, 13, 12, 30);
    testsupport::BridgePeer peer;
    QVERIFY(peer.isListening());
    StandardFsInterfaceFactory bridges;
    ControllerRig rig(
        Ini("[interface]\ninterfacetype=4\n[weather]\nfswinddwc=" + QByteArray(directWind ? "true" : "false") + "\n"));
    rig.settings->setInterfacePort(peer.port());
    rig.settings->setInterfaceIp(QStringLiteral("127.0.0.1"));
    ControllerTestAccess::GetConnectWorker(rig.controller)->SetInterfaceFactory(&bridges);
    QVERIFY(rig.WaitForStart());
    QVERIFY(rig.Connect());
    rig.settings->setSimulatorId(SimulatorId::XPlaneUpTo11Code8);
    rig.LoadWeather(Section(QStringLiteral("metar_section.txt")), Section(QStringLiteral("synop_section.txt")),
                    Section(QStringLiteral("upperair_section.txt")));

    WeatherWorker* worker = ControllerTestAccess::GetWeatherWorker(rig.controller);
    worker->AddJob(WeatherWorkerJob::WithAircraft(WeatherWorkerJob::JobWeatherXPlane, QString(),
                                                  AircraftAt(50.03, 8.57), QString()));
    worker->start();
    QVERIFY(rig.Settle());

    const QList<BridgeMessage> sent = peer.Received(9);
    QCOMPARE(sent.size(), 1);
    const QString text = QString::fromStdString(sent.first().GetDataString());
    const QString winds = text.mid(text.indexOf(QStringLiteral("WindLayer{")) + 10);
    const QStringList layers = winds.split(QLatin1Char('|'), Qt::SkipEmptyParts);
    QVERIFY2(layers.size() >= 3, qPrintable(text));
    const QString untouched = QStringLiteral(":Dir=0.0:Speed=-1:Turbulence=0.0:ShearDir=0.0:ShearSpeed=0.0");
    QCOMPARE(layers.at(1).endsWith(untouched), directWind);
    QVERIFY(!layers.at(0).endsWith(untouched));
    // Left alone at its own height: the layers still ascend.
    double below = -1e9;
    for (const QString& layer : layers.filter(QRegularExpression(QStringLiteral("^Alt=")))) {
        const double alt = layer.section(QLatin1Char(':'), 0, 0).mid(4).toDouble();
        QVERIFY2(alt > below, qPrintable(text));
        below = alt;
    }
}

void TestResults::xplaneFiles_data()
{
    QTest::addColumn<SimulatorId>("simulator");
    QTest::addColumn<QString>("subfolder");
    QTest::newRow("x-plane 11") << SimulatorId::XPlaneUpTo11Code8 << "";
    QTest::newRow("x-plane 12") << SimulatorId::XPlane12 << "/Output/real weather";
}

void TestResults::xplaneFiles()
{
    QFETCH(SimulatorId, simulator);
    QFETCH(QString, subfolder);
    testsupport::FixedClock clock(2026, 12, 13, 12, 30);
    QTemporaryDir sim;
    QVERIFY(sim.isValid());
    QVERIFY(QDir().mkpath(sim.path() + subfolder));
    ControllerRig rig(Ini());
    QVERIFY(rig.WaitForStart());
    rig.settings->setPathSim(sim.path());
    rig.settings->setSimulatorId(simulator);
    rig.LoadWeather(Section(QStringLiteral("metar_section.txt")), Section(QStringLiteral("synop_section.txt")),
                    Section(QStringLiteral("upperair_section.txt")));
    QSignalSpy ends(ControllerTestAccess::GetConnectWorker(rig.controller), &ConnectWorker::sigJobFinish);

    WeatherWorker* worker = ControllerTestAccess::GetWeatherWorker(rig.controller);
    worker->AddJob(WeatherWorkerJob::WithAircraft(WeatherWorkerJob::JobWeatherXPlaneFiles, QString(),
                                                  AircraftAt(50.03, 8.57), QString()));
    worker->start();
    QVERIFY(rig.Settle());

    QFile metars(sim.path() + subfolder + QStringLiteral("/METAR.rwx"));
    QVERIFY(metars.open(QIODevice::ReadOnly));
    const QByteArray metarText = metars.readAll();
    QVERIFY2(metarText.contains("EDDF 131150Z"), metarText.constData());
    QVERIFY(metarText.endsWith('\n'));
    QFile winds(sim.path() + subfolder + QStringLiteral("/WINDS.rwx"));
    QVERIFY(winds.open(QIODevice::ReadOnly));
    QVERIFY(!winds.readAll().isEmpty());
    // Written here, not sent: no connection job, and the weather cycle goes on.
    QCOMPARE(ends.size(), 0);
    QVERIFY(WeatherTimer(rig.controller)->isActive());
    QCOMPARE(rig.pauses, QList<int>{1000});
}

void TestResults::xplaneFileFailureResumesTheCycle()
{
    QTemporaryDir sim;
    QVERIFY(sim.isValid());
    // METAR.rwx is a folder, so it cannot be opened for writing.
    QVERIFY(QDir().mkpath(sim.path() + QStringLiteral("/METAR.rwx")));
    HandOverRig rig(Ini());
    rig.settings->setPathSim(sim.path());
    rig.settings->setSimulatorId(SimulatorId::XPlaneUpTo11Code8);
    QSignalSpy ends(rig.connection.get(), &ConnectWorker::sigJobFinish);

    rig.End(testsupport::WeatherJobEnd(WeatherWorkerJob::JobWeatherXPlaneFiles, QString(), 0));
    QVERIFY(rig.Settle());
    QVERIFY(rig.HasLine(QStringLiteral("(WeatherManager)  Weather Xplane: Can not open File: ") + sim.path() +
                            QStringLiteral("/METAR.rwx"),
                        3));
    QCOMPARE(ends.size(), 0);
    QVERIFY(rig.WeatherTimerActive());
    QVERIFY(!QFile::exists(sim.path() + QStringLiteral("/WINDS.rwx")));
}

void TestResults::connectionResults_data()
{
    QTest::addColumn<int>("job");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("code");
    // Lines without their time prefix, each "level text".
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<bool>("relayed");
    QTest::addColumn<QString>("queued");

    const auto finished = [](int job, const QString& name) {
        return QStringLiteral("0 (Controller) - JobID:%1 JobName:%2  Finished").arg(QString::number(job), name);
    };
    const auto failed = [](int job, const QString& name, int code) {
        return QStringLiteral("3 (Controller) - JobID:%1 JobName:%2  Finished, Error: %3")
            .arg(QString::number(job), name, QString::number(code));
    };
    QTest::newRow("show text") << 33 << "hello" << 0 << QStringList{finished(33, "hello")} << true << "";
    QTest::newRow("show text failed") << 33 << "hello" << 14 << QStringList{failed(33, "hello", 14)} << true << "";
    // A job name holding a placeholder stays as it is.
    QTest::newRow("placeholder in the name")
        << 32 << "C:/plans/%3.pln" << 5
        << QStringList{"3 (Flightplanner) - flight plan sent, Error:5 - C:/plans/%3.pln",
                       failed(32, "C:/plans/%3.pln", 5)}
        << true << "";
    QTest::newRow("flight plan sent") << 32 << "/plans/a.pln" << 0
                                      << QStringList{"1 (Flightplanner) - flight plan sent: /plans/a.pln",
                                                     finished(32, "/plans/a.pln")}
                                      << true << "33 Nimbrava: flight plan imported";
    QTest::newRow("turbulence file") << 23 << "turb" << 0
                                     << QStringList{"1 (ConnectWorker) Activate weather XPlane", finished(23, "turb")}
                                     << true << "24 activate weather xplane";
    // No station job ran, so no station came back: only the first line (a created station is
    // stationCreatedAsksForItsWeather).
    QTest::newRow("station without its station")
        << 26 << "EDDF:Frankfurt:50:8:364" << 0
        << QStringList{"1 (ConnectWorker) Station created: EDDF:Frankfurt:50:8:364"} << false << "";
    QTest::newRow("direct wind rejected")
        << 35 << "400:20" << 2 << QStringList{"3 (Controller) DWC-ErrorNum:2", failed(35, "400:20", 2)} << true << "";
    QTest::newRow("direct wind") << 35 << "270:20" << 0 << QStringList{finished(35, "270:20")} << true << "";
    // The cloud bytes arrived, but no radar window is open: only the code is logged.
    QTest::newRow("clouds without radar") << 30 << "100:0" << 20 << QStringList{failed(30, "100:0", 20)} << true << "";
    QTest::newRow("aircraft in pause") << 4 << "Aircraft data" << 19 << QStringList{} << false << "";
    QTest::newRow("fuel read") << 7 << "fuel" << 0 << QStringList{finished(7, "fuel")} << true << "";
    QTest::newRow("payload read") << 10 << "payload" << 0 << QStringList{finished(10, "payload")} << true << "";
}

void TestResults::connectionResults()
{
    QFETCH(int, job);
    QFETCH(QString, name);
    QFETCH(int, code);
    QFETCH(QStringList, lines);
    QFETCH(bool, relayed);
    QFETCH(QString, queued);

    ControllerRig rig(Ini());
    QVERIFY(rig.WaitForStart());
    rig.view->logLines.clear();
    QSignalSpy relay(rig.controller, &Controller::sigFinishJobForAircraftEditor);
    QSignalSpy ends(ControllerTestAccess::GetConnectWorker(rig.controller), &ConnectWorker::sigJobFinish);
    QSignalSpy weatherJobs(ControllerTestAccess::GetWeatherWorker(rig.controller), &WeatherWorker::sigFinishedJob);

    ControllerTestAccess::OnJobConnectWorkerFinished(rig.controller, testsupport::ConnectJobEnd(job, name, code));
    QVERIFY(rig.Settle());

    int finishLines = 0;
    for (const QString& line : lines) {
        QVERIFY2(rig.view->HasLine(line.mid(2), line.left(1).toInt()), qPrintable(line));
        finishLines += line.contains(QStringLiteral("JobID:")) ? 1 : 0;
    }
    QCOMPARE(rig.view->LinesWith(QStringLiteral("JobID:%1 ").arg(job)).size(), finishLines);
    // The job queued from this result relays its own end.
    QList<QList<QVariant>> relays;
    for (const QList<QVariant>& end : Relayed(relay)) {
        if (end.at(0).toInt() == job)
            relays << end;
    }
    QCOMPARE(relays.size(), relayed ? 1 : 0);
    if (relayed)
        QCOMPARE(relays.first(), (QList<QVariant>{job, name, code}));
    QCOMPARE(Ends(ends), queued.isEmpty() ? QStringList() : QStringList{queued});
    // Without a connection there is no interface type, so no station weather is asked for.
    QCOMPARE(weatherJobs.size(), 0);
}

void TestResults::simulatorMetarLabelsSetWx()
{
    HandOverRig rig(Ini());
    const auto setWx = BackendBase::FormAction::SetWxIcao;
    rig.EndConnectionJob(SimMetarEnd(QStringLiteral("EDDF 131150Z 24012KT 9999")));
    QCOMPARE(rig.frame.actionEnabled.value(setWx), true);
    QCOMPARE(rig.frame.actionText.value(setWx), QStringLiteral("Set WX EDDF"));
    QVERIFY(rig.Settle());
    QVERIFY(rig.HasLine(QStringLiteral("(Controller) SimMetar: EDDF 131150Z 24012KT 9999"), 0));

    rig.EndConnectionJob(SimMetarEnd(QStringLiteral("ED")));
    QCOMPARE(rig.frame.actionEnabled.value(setWx), false);
    QVERIFY(rig.Settle());
    QVERIFY(rig.HasLine(QStringLiteral("(Controller) SimMetar: No Metar"), 0));
}

void TestResults::aircraftResults()
{
    TitleRig flying(QStringLiteral("Cessna Skyhawk"));
    ControllerRig& rig = flying.rig;
    QVERIFY(flying.Start());
    QSignalSpy relay(rig.controller, &Controller::sigFinishJobForAircraftEditor);
    const QString finished = QStringLiteral("(Controller) - JobID:4 JobName:Aircraft data  Finished");

    // A title no profile lists: the field shows it and the result ends there.
    QVERIFY(PollAircraft(rig));
    QCOMPARE(rig.view->aircraftTitle, QStringLiteral("Cessna Skyhawk"));
    QCOMPARE(rig.controller->GetAircraftData().position, aviation::Position(50.0, 8.5));
    QCOMPARE(rig.view->aircraftRecords, 1);
    QVERIFY(rig.view->LinesWith(finished).isEmpty());
    QCOMPARE(relay.size(), 0);
    QCOMPARE(rig.view->CountOf(QStringLiteral("SetAircraftTitle")), 0);

    // The same title again: the field keeps it, and the result reaches the common end.
    QVERIFY(PollAircraft(rig));
    QCOMPARE(rig.view->CountOf(QStringLiteral("ShowAircraftTitle")), 1);
    QCOMPARE(rig.view->aircraftRecords, 2);
    QCOMPARE(rig.view->LinesWith(finished).size(), 1);
    QCOMPARE(relay.size(), 1);

    // The simulator in pause: nothing reaches the window, nothing is logged or relayed.
    flying.factory.Last()->SetResult(QStringLiteral("GetAircraftData"), 19);
    QVERIFY(PollAircraft(rig));
    QCOMPARE(rig.view->aircraftRecords, 2);
    QCOMPARE(rig.view->LinesWith(QStringLiteral("JobID:4 ")).size(), 1);
    QCOMPARE(relay.size(), 1);
}

void TestResults::profileLookup_data()
{
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("assigned");
    QTest::addColumn<QString>("checklist");
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("level");

    const QString checklist = QStringLiteral("/home/pilot/checklists/c172.pdf");
    // An empty list stands for the fixture's.
    QTest::newRow("listed") << QByteArray() << "Cessna 172 Skyhawk Floats" << true << checklist << QString() << 0;
    QTest::newRow("unlisted") << QByteArray() << "Cessna Skyhawk" << false << QString() << QString() << 0;
    QTest::newRow("letter case differs") << QByteArray() << "cessna 172 skyhawk" << false << QString() << QString()
                                         << 0;
    QTest::newRow("profile named outside the folder loads from it")
        << QByteArray("[Up]\nfilename=../../C172.cfg\nvariations\\1\\name=Up\nvariations\\size=1\n") << "Up" << true
        << checklist << QString() << 0;
    QTest::newRow("listed without a profile")
        << QByteArray("[Ghost]\nfilename=Ghost.cfg\nvariations\\1\\name=Ghost\nvariations\\size=1\n") << "Ghost" << true
        << QString() << "(Controller) - Aircraft profile not found: %1Ghost.cfg" << 2;
    QTest::newRow("badly formed profile")
        << QByteArray("[Broken]\nfilename=Broken.cfg\nvariations\\1\\name=Broken\nvariations\\size=1\n") << "Broken"
        << true << QString() << "(Controller) - The aircraft profile %1Broken.cfg cannot be read" << 3;
    QTest::newRow("badly formed list") << QByteArray("[C172\nfilename=C172.cfg\n") << "Cessna 172 Skyhawk" << false
                                       << QString() << "(Controller) - The aircraft list %1aircrafts.cfg cannot be read"
                                       << 3;
}

// A new simulator title is looked up in the profile list of the aircraft files folder: an
// assigned one reaches the window with its profile's checklist.
void TestResults::profileLookup()
{
    QFETCH(QByteArray, list);
    QFETCH(QString, title);
    QFETCH(bool, assigned);
    QFETCH(QString, checklist);
    QFETCH(QString, line);
    QFETCH(int, level);
    TitleRig flying(title);
    ControllerRig& rig = flying.rig;
    const QString folder = rig.settings->getAircraftFilesFolder();
    QVERIFY(testsupport::CopyDataFolder(QStringLiteral("aircraft/profiles"), folder));
    QVERIFY(rig.home.writeFile(folder + QStringLiteral("Broken.cfg"), "[Speeds\nPath_Checklist=/broken.pdf\n"));
    // A profile of that name above the folder is never the one read.
    QVERIFY(rig.home.writeFile(QDir(folder).absoluteFilePath(QStringLiteral("../../C172.cfg")),
                               "Path_Checklist=/elsewhere.pdf\n"));
    if (!list.isEmpty())
        QVERIFY(rig.home.writeFile(folder + QStringLiteral("aircrafts.cfg"), list));
    QVERIFY(flying.Start());
    QVERIFY(PollAircraft(rig));

    QCOMPARE(rig.view->CallsOf(QStringLiteral("ShowAircraftTitle")), (QList<QVariantList>{{title}}));
    const QList<QVariantList> titles = rig.view->CallsOf(QStringLiteral("SetAircraftTitle"));
    const QList<QVariantList> expected =
        assigned ? QList<QVariantList>{{title, checklist, true}} : QList<QVariantList>();
    QCOMPARE(titles, expected);
    if (!line.isEmpty())
        QVERIFY2(rig.view->HasLine(line.arg(folder), level), qPrintable(rig.view->Texts().join('\n')));
}

// A profile made in the aircraft editor for the aircraft flown counts once the editor closes,
// although the simulator's title stays the same.
void TestResults::closedEditorLooksTitleUpAgain()
{
    TitleRig flying(QStringLiteral("Cessna 172 Skyhawk"));
    ControllerRig& rig = flying.rig;
    QVERIFY(flying.Start());
    QVERIFY(PollAircraft(rig));
    // Assigned while the editor is open: the same title is not looked up again yet.
    QVERIFY(testsupport::CopyDataFolder(QStringLiteral("aircraft/profiles"), rig.settings->getAircraftFilesFolder()));
    QVERIFY(PollAircraft(rig));
    QCOMPARE(rig.view->CountOf(QStringLiteral("SetAircraftTitle")), 0);

    rig.controller->OnDlgAircraftconfigClosed();
    QVERIFY(PollAircraft(rig));
    const QList<QVariantList> expected{
        {QStringLiteral("Cessna 172 Skyhawk"), QStringLiteral("/home/pilot/checklists/c172.pdf"), true}};
    QCOMPARE(rig.view->CallsOf(QStringLiteral("SetAircraftTitle")), expected);
    QVERIFY(PollAircraft(rig));
    QCOMPARE(rig.view->CountOf(QStringLiteral("SetAircraftTitle")), 1);
}

void TestResults::lostConnectionDisconnectsOnce()
{
    testsupport::ScriptedFsInterfaceFactory factory;
    ControllerRig rig(Ini("[interface]\ninterfacetype=1\n"));
    ControllerTestAccess::GetConnectWorker(rig.controller)->SetInterfaceFactory(&factory);
    QVERIFY(rig.WaitForStart());
    QVERIFY(rig.Connect());

    // Two jobs were queued before the connection was lost; both end with 13.
    ControllerTestAccess::OnJobConnectWorkerFinished(
        rig.controller, testsupport::ConnectJobEnd(JobGetRadios, QStringLiteral("Radios"), 13));
    QVERIFY(rig.Settle());
    QVERIFY(!ControllerTestAccess::GetConnectWorker(rig.controller)->IsConnected());
    ControllerTestAccess::OnJobConnectWorkerFinished(
        rig.controller, testsupport::ConnectJobEnd(JobGetRadios, QStringLiteral("Radios"), 13));
    QVERIFY(rig.Settle());

    QVERIFY(!ControllerTestAccess::GetConnectWorker(rig.controller)->IsConnected());
    QCOMPARE(factory.CreatedInterfaces().size(), std::size_t(1));
    QCOMPARE(factory.Last()->CountOf(QStringLiteral("Connect")), 1);
    QCOMPARE(factory.Last()->CountOf(QStringLiteral("Disconnect")), 1);
    QCOMPARE(rig.view->LinesWith(QStringLiteral("JobID:36 JobName:Radios  Finished, Error: 13")).size(), 2);
}

void TestResults::lostConnectionWithNewTitleDisconnects()
{
    testsupport::ScriptedFsInterfaceFactory factory;
    factory.Script(InterfaceType::Fsuipc, [](testsupport::ScriptedFsState& state) {
        state.SetAircraftData(AircraftAt(50.0, 8.5, QStringLiteral("Unlisted Twin")));
    });
    ControllerRig rig(Ini("[interface]\ninterfacetype=1\n"));
    ControllerTestAccess::GetConnectWorker(rig.controller)->SetInterfaceFactory(&factory);
    QVERIFY(rig.WaitForStart());
    QVERIFY(rig.Connect());

    // The title step would end the result early; the lost connection must still be closed.
    ControllerTestAccess::OnJobConnectWorkerFinished(
        rig.controller, testsupport::ConnectJobEnd(JobAircraftData, QStringLiteral("Aircraft data"), 13));
    QVERIFY(rig.Settle());
    QVERIFY(!ControllerTestAccess::GetConnectWorker(rig.controller)->IsConnected());
    QCOMPARE(factory.Last()->CountOf(QStringLiteral("Disconnect")), 1);
    QCOMPARE(rig.view->LinesWith(QStringLiteral("JobID:4 JobName:Aircraft data  Finished, Error: 13")).size(), 1);
}

void TestResults::landingRate()
{
    testsupport::ScriptedFsInterfaceFactory factory;
    ControllerRig rig(Ini("[interface]\ninterfacetype=1\n"));
    ControllerTestAccess::GetConnectWorker(rig.controller)->SetInterfaceFactory(&factory);
    QVERIFY(rig.WaitForStart());
    ConnectWorker* worker = ControllerTestAccess::GetConnectWorker(rig.controller);

    // Not connected: nothing is queued.
    ControllerTestAccess::ShowLandingRate(rig.controller, 10);
    QCOMPARE(worker->GetJobCount(), 0);

    QVERIFY(rig.Connect());
    const int waiting = worker->GetJobCount();
    ControllerTestAccess::ShowLandingRate(rig.controller, 9);
    ControllerTestAccess::ShowLandingRate(rig.controller, 11);
    QCOMPARE(worker->GetJobCount(), waiting);
    // The recorder sees the touchdown: queued without a start, it goes with the worker's next run.
    testsupport::FlightProfile profile;
    profile.landingRate = -180;
    for (const auto& record : profile.Records(testsupport::FlightProfile::Parked, testsupport::FlightProfile::RollOut))
        ControllerTestAccess::GetRecorder(rig.controller)->setAircraftData(record.data);
    QCOMPARE(worker->GetJobCount(), waiting + 1);
    QVERIFY(rig.Settle());
    QVERIFY(!ShownTexts(*factory.Last()).contains(QStringLiteral("Landing rate: -180 ft/min")));
    worker->start();
    QVERIFY(rig.Settle());
    QVERIFY(ShownTexts(*factory.Last()).contains(QStringLiteral("Landing rate: -180 ft/min")));
}

void TestResults::jobsFromTheLoadEditor()
{
    testsupport::ScriptedFsInterfaceFactory factory;
    ControllerRig rig(Ini("[interface]\ninterfacetype=1\n"));
    ControllerTestAccess::GetConnectWorker(rig.controller)->SetInterfaceFactory(&factory);
    QVERIFY(rig.WaitForStart());
    QVERIFY(rig.Connect());
    QSignalSpy ends(ControllerTestAccess::GetConnectWorker(rig.controller), &ConnectWorker::sigJobFinish);

    // Without a load-editor dock the jobs still run, with what the worker holds.
    rig.controller->OnNewJobConnectworker(Job(JobSetFuel, QStringLiteral("Set fuel")));
    rig.controller->OnNewJobConnectworker(Job(JobGetPayload, QStringLiteral("Get payload")));
    QVERIFY(rig.Settle());
    QCOMPARE(Ends(ends), (QStringList{QStringLiteral("8 Set fuel"), QStringLiteral("10 Get payload")}));
    QCOMPARE(factory.Last()->CountOf(QStringLiteral("SetAircraftFuel")), 1);
    QCOMPARE(factory.Last()->CountOf(QStringLiteral("GetAircraftPayload")), 1);
}

void TestResults::stationCreatedAsksForItsWeather_data()
{
    QTest::addColumn<InterfaceType>("interfaceType");
    QTest::addColumn<QString>("weatherJob");
    QTest::addColumn<QString>("setJob");
    QTest::newRow("FSUIPC") << InterfaceType::Fsuipc << "3:EDDF"
                            << "13 Set FSUIPC Weather";
    QTest::newRow("SimConnect") << InterfaceType::SimConnect << "6:EDDF"
                                << "13 Set SimConnect Weather";
    QTest::newRow("both") << InterfaceType::FsuipcSimConnect << "6:EDDF"
                          << "13 Set SimConnect Weather";
}

void TestResults::stationCreatedAsksForItsWeather()
{
    QFETCH(InterfaceType, interfaceType);
    QFETCH(QString, weatherJob);
    QFETCH(QString, setJob);
    testsupport::ScriptedFsInterfaceFactory factory;
    factory.Script(interfaceType, [](testsupport::ScriptedFsState& state) {
        state.SetFsVersion(SimulatorId::P3dV5, QStringLiteral("P3D v5"));
    });
    ControllerRig rig(Ini(QStringLiteral("[interface]\ninterfacetype=%1\n").arg(ToInt(interfaceType)).toUtf8()));
    ControllerTestAccess::GetConnectWorker(rig.controller)->SetInterfaceFactory(&factory);
    QVERIFY(rig.WaitForStart());
    QVERIFY(rig.Connect());
    QSignalSpy weatherJobs(ControllerTestAccess::GetWeatherWorker(rig.controller), &WeatherWorker::sigFinishedJob);
    QSignalSpy ends(ControllerTestAccess::GetConnectWorker(rig.controller), &ConnectWorker::sigJobFinish);
    QSignalSpy relay(rig.controller, &Controller::sigFinishJobForAircraftEditor);

    // The new station's weather is made for the connected interface and then set like an update.
    ControllerTestAccess::GetConnectWorker(rig.controller)
        ->AddJob(connectjobs::CreateStation({QStringLiteral("EDDF"), QStringLiteral("Frankfurt"), 50.03, 8.57, 364}));
    ControllerTestAccess::GetConnectWorker(rig.controller)->start();
    QVERIFY(rig.Settle());
    QStringList jobs;
    for (const QList<QVariant>& job : weatherJobs)
        jobs << QStringLiteral("%1:%2").arg(job.at(0).toInt()).arg(job.at(1).toString());
    QCOMPARE(jobs, QStringList{weatherJob});
    QCOMPARE(Ends(ends), (QStringList{QStringLiteral("26 EDDF:Frankfurt:50.03:8.57:364"), setJob}));
    QVERIFY(rig.view->HasLine(QStringLiteral("(ConnectWorker) Station created: EDDF:Frankfurt:50.03:8.57:364"), 1));
    QVERIFY(rig.view->HasLine(QStringLiteral("(Controller) - JobID:26 JobName:EDDF:Frankfurt:50.03:8.57:364  Finished"),
                              0));
    QCOMPARE(Relayed(relay).first(), (QList<QVariant>{26, QStringLiteral("EDDF:Frankfurt:50.03:8.57:364"), 0}));
}

QTEST_MAIN(TestResults)
#include "tst_results.moc"

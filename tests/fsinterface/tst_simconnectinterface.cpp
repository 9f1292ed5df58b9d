/*
 * Tests FsInterfaceSimConnect against a SimulatedSimulator. The wait function records milliseconds
 * into m_waits instead of sleeping, and every sigDebugString line is kept with its level in
 * m_lines, so tests can assert both the polling pattern and the log. init builds a simulator with
 * application info and a few variables, then the interface. The Open helper connects and clears
 * both records, so a test sees only what its own calls caused. The simulator's reply delay,
 * silence, failing operations and queued messages drive the interface's dispatch loop through its
 * success, timeout, foreign-message and exception paths, and each path shows up as a distinct
 * return code.
 */
#include <QtTest>

#include <memory>

#include "fsinterface/fsinterfacesimconnect.h"
#include "platform/debugoutput.h"
#include "platform/simconnect/simulatedsimulator.h"

using simconnect::SimulatedSimulator;
using Op = SimulatedSimulator::Operation;

// The SimConnect interface against the simulated simulator, its waits recorded instead of slept.
class TestSimConnectInterface : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void connectAndDisconnect();
    void connectFailures();
    void versionAndName_data();
    void versionAndName();
    void aircraftDataAndStateCheck();
    void aircraftDataWhilePaused();
    void aircraftDataWithoutAnswer();
    void cloudGridInsteadOfAircraft();
    void dispatchLoopLimits_data();
    void dispatchLoopLimits();
    void exceptionsAreLoggedWhilePolling();
    void fuelAndPayload();
    void fuelAndPayloadWithoutAnswer();
    void writesFuelAndPayload();
    void radios();
    void simMetar();
    void weatherText();
    void weatherCalls();
    void cloudState();
    void releaseClosesConnection();

private:
    // One captured debug line with the level it was emitted at.
    struct Line
    {
        QString text;
        int level;
    };
    // True only when some captured line matches both the exact text and the level.
    bool Logged(const QString& text, int level) const;
    void Open();

    std::unique_ptr<SimulatedSimulator> m_sim;
    std::unique_ptr<FsInterfaceSimConnect> m_fs;
    // Milliseconds passed to each wait, in the order the waits were requested.
    std::vector<int> m_waits;
    std::vector<Line> m_lines;
};

void TestSimConnectInterface::initTestCase()
{
    // The client's diagnostics would only crowd the test output.
    platform::SetDebugOutputSink([](const std::string&) {});
}

void TestSimConnectInterface::init()
{
    m_sim = std::make_unique<SimulatedSimulator>();
    // These version numbers appear verbatim in the Open log line checked in connectAndDisconnect.
    m_sim->SetApplication("Simulated Sim", {4, 5, 12, 30293}, {4, 5, 0, 0});
    m_sim->SetVariable("PLANE LATITUDE", 50.0333);
    m_sim->SetVariable("PLANE ALTITUDE", 3000);
    m_sim->SetVariable("ZULU YEAR", 2026);
    m_fs = std::make_unique<FsInterfaceSimConnect>();
    // Records instead of sleeping, so a timed-out dispatch loop costs no real time.
    m_fs->SetWaitFunction([this](int ms) { m_waits.push_back(ms); });
    connect(m_fs.get(), &FsInterfaceBase::sigDebugString, this, [this](QString text, int level) {
        m_lines.push_back({text, level});
    });
    // Starts each test with empty records, even though the vectors outlive the tests.
    m_waits.clear();
    m_lines.clear();
}

void TestSimConnectInterface::cleanup()
{
    // The interface is destroyed first so that its close on release still reaches a live simulator
    // (see releaseClosesConnection).
    m_fs.reset();
    m_sim.reset();
}

bool TestSimConnectInterface::Logged(const QString& text, int level) const
{
    return std::any_of(m_lines.begin(), m_lines.end(),
                       [&](const Line& line) { return line.text == text && line.level == level; });
}

void TestSimConnectInterface::Open()
{
    // Connect must succeed; the records are then cleared so that the connection's own wait and log
    // lines do not count.
    QCOMPARE(m_fs->Connect(), 0);
    m_waits.clear();
    m_lines.clear();
}

void TestSimConnectInterface::connectAndDisconnect()
{
    QCOMPARE(m_fs->Connect(), 0);
    QCOMPARE(m_sim->OpenHandles(), 1);
    // The client always opens under the name "FSInterface".
    QCOMPARE(m_sim->OpenedNames(), std::vector<std::string>{"FSInterface"});
    // A successful connect waits 1000 ms first.
    QCOMPARE(m_waits.front(), 1000);
    QVERIFY(Logged("(Interface SimConnect) - \nOpen: AppName=\"Simulated Sim\"  AppVersion=4.5.12.30293  "
                   "SimConnectVersion=4.5.0.0\n",
                   1));
    // Connect leaves four system-event subscriptions behind.
    QCOMPARE(m_sim->Subscriptions().size(), std::size_t(4));

    // Already connected: nothing new is opened.
    QCOMPARE(m_fs->Connect(), 2);
    QCOMPARE(m_sim->OpenHandles(), 1);
    QCOMPARE(m_sim->OpenedNames().size(), std::size_t(1));

    // After Disconnect the handle is closed and a fresh Connect opens a new one.
    QCOMPARE(m_fs->Disconnect(), 0);
    QCOMPARE(m_sim->OpenHandles(), 0);
    QCOMPARE(m_fs->Connect(), 0);
    QCOMPARE(m_sim->OpenHandles(), 1);
}

void TestSimConnectInterface::connectFailures()
{
    // A failed Open gives 1, logs at level 3 and never reaches the 1000 ms wait.
    m_sim->SetFailing(Op::Open, true);
    QCOMPARE(m_fs->Connect(), 1);
    QVERIFY(Logged("(Interface SimConnect) - Connect HRESULT FAILED", 3));
    QVERIFY(m_waits.empty());

    m_sim->SetFailing(Op::Open, false);
    // Open succeeds but subscribing fails, which is logged as an Init failure.
    m_sim->SetFailing(Op::SubscribeToSystemEvent, true);
    QCOMPARE(m_fs->Connect(), 1);
    QVERIFY(Logged("(Interface SimConnect) - Init HRESULT FAILED", 3));
    // The half-made connection is not left behind.
    QCOMPARE(m_sim->OpenHandles(), 0);

    // This platform's own client has no simulator at all.
    m_sim.reset();
    // Built after the simulator is gone, so Open has nothing to reach.
    FsInterfaceSimConnect alone;
    alone.SetWaitFunction([](int) {});
    QCOMPARE(alone.Connect(), 1);
}

void TestSimConnectInterface::versionAndName_data()
{
    // Maps the application's major version to the SimulatorId expected back; only the major number
    // varies.
    QTest::addColumn<uint>("major");
    QTest::addColumn<SimulatorId>("simId");

    QTest::newRow("2") << 2u << SimulatorId::P3d;
    QTest::newRow("3") << 3u << SimulatorIdFromInt(5);
    QTest::newRow("4.5") << 4u << SimulatorId::P3dV4;
    QTest::newRow("5.1") << 5u << SimulatorId::P3dV5;
    QTest::newRow("6") << 6u << SimulatorId::P3dV5;
    QTest::newRow("10") << 10u << SimulatorId::Fsx;
    QTest::newRow("11") << 11u << SimulatorId::Fs2020;
    // An unmapped major leaves the preset value of -5 unchanged.
    QTest::newRow("7.0 unknown") << 7u << SimulatorIdFromInt(-5);
}

void TestSimConnectInterface::versionAndName()
{
    QFETCH(uint, major);
    QFETCH(SimulatorId, simId);

    m_sim->SetApplication("Sim Name", {major, 1, 0, 0}, {4, 0, 0, 0});
    Open();
    // An unknown version leaves the caller's value alone.
    SimulatorId id = SimulatorIdFromInt(-5);
    QString name;
    QCOMPARE(m_fs->GetFsVersion(&id, &name), 0);
    QCOMPARE(id, simId);
    QCOMPARE(name, QString("Sim Name"));

    InterfaceType interfaceId = InterfaceType::Automatic;
    QString interfaceName;
    QCOMPARE(m_fs->GetInterfaceName(&interfaceId, &interfaceName), 0);
    QCOMPARE(interfaceId, InterfaceType::SimConnect);
    QCOMPARE(interfaceName, QString("SimConnect"));
}

void TestSimConnectInterface::aircraftDataAndStateCheck()
{
    Open();
    aviation::structs::AircraftData data;
    // Twelve reads are enough to reach the second simulation-state check counted below; every read
    // succeeds while the simulator runs.
    for (int read = 1; read <= 12; ++read) {
        QCOMPARE(m_fs->GetAircraftData(data), 0);
    }
    QCOMPARE(data.altitude, 3000);
    QCOMPARE(data.position.GetLatitude(), 50.0333);
    // Asked on the first read and again on the twelfth.
    QCOMPARE(m_sim->SystemStateRequests().size(), std::size_t(2));
}

void TestSimConnectInterface::aircraftDataWhilePaused()
{
    Open();
    // While paused, every read returns 19 and asks for the state again: two reads give two
    // requests. Once running, the first read asks once more (three in total) and the next does
    // not.
    m_sim->SetRunning(false);
    aviation::structs::AircraftData data;
    QCOMPARE(m_fs->GetAircraftData(data), 19);
    QCOMPARE(m_fs->GetAircraftData(data), 19);
    QCOMPARE(m_sim->SystemStateRequests().size(), std::size_t(2));
    m_sim->SetRunning(true);
    QCOMPARE(m_fs->GetAircraftData(data), 0);
    QCOMPARE(m_fs->GetAircraftData(data), 0);
    QCOMPARE(m_sim->SystemStateRequests().size(), std::size_t(3));
}

void TestSimConnectInterface::aircraftDataWithoutAnswer()
{
    Open();
    m_sim->SetSilent(true);
    aviation::structs::AircraftData data;
    // A sentinel that shows the failed read did not touch the structure.
    data.altitude = -1;
    QCOMPARE(m_fs->GetAircraftData(data), 8);
    QCOMPARE(data.altitude, -1);
    QVERIFY(Logged("(Interface SimConnect) - Get Aircraft Data failed", 3));
    // A silent simulator exhausts the loop: nine 50 ms waits, then 8.
    QCOMPARE(m_waits, std::vector<int>(9, 50));
}

void TestSimConnectInterface::cloudGridInsteadOfAircraft()
{
    Open();
    // A CloudState reply with request id 6 is queued ahead of the aircraft reply.
    simconnect::Message grid;
    grid.kind = simconnect::ReceiveKind::CloudState;
    grid.requestId = 6;
    grid.data = {1, 2};
    m_sim->QueueMessage(grid);
    aviation::structs::AircraftData data;
    // The foreign message ends this read with 20.
    QCOMPARE(m_fs->GetAircraftData(data), 20);
    // The aircraft answer still waits and is taken by the next read.
    QCOMPARE(m_fs->GetAircraftData(data), 0);
}

void TestSimConnectInterface::dispatchLoopLimits_data()
{
    QTest::addColumn<int>("delay");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("waits");

    // The delay is the number of empty polls. The loop polls at most ten times with a 50 ms wait
    // between polls: delay 9 is answered on the tenth poll after nine waits, while delay 10 leaves
    // that poll empty too, giving 8 after the same nine waits.
    QTest::newRow("answer at once") << 0 << 0 << 0;
    QTest::newRow("answer on the last pass") << 9 << 0 << 9;
    QTest::newRow("answer too late") << 10 << 8 << 9;
}

void TestSimConnectInterface::dispatchLoopLimits()
{
    QFETCH(int, delay);
    QFETCH(int, result);
    QFETCH(int, waits);

    Open();
    aviation::structs::AircraftData data;
    QCOMPARE(m_fs->GetAircraftData(data), 0); // the first read also checks the simulation state
    // The delay is set only after the first read, so the state check that read makes is not
    // affected by it.
    m_sim->SetReplyDelay(delay);
    m_waits.clear();
    QCOMPARE(m_fs->GetAircraftData(data), result);
    QCOMPARE(m_waits, std::vector<int>(std::size_t(waits), 50));
}

void TestSimConnectInterface::exceptionsAreLoggedWhilePolling()
{
    Open();
    simconnect::Message exception;
    exception.kind = simconnect::ReceiveKind::Exception;
    exception.exception = 24;
    // The exception is ahead of the aircraft reply; the read still returns 0 and logs the
    // exception by name at level 3.
    m_sim->QueueMessage(exception);
    aviation::structs::AircraftData data;
    QCOMPARE(m_fs->GetAircraftData(data), 0);
    QVERIFY(std::any_of(m_lines.begin(), m_lines.end(), [](const Line& line) {
        return line.level == 3 &&
               line.text.startsWith("(Interface SimConnect) - ***** "
                                    "SIMCONNECT_EXCEPTION_OPERATION_INVALID_FOR_OJBECT_TYPE EXCEPTION=24");
    }));
}

void TestSimConnectInterface::fuelAndPayload()
{
    m_sim->SetVariable("FUEL TANK CENTER CAPACITY", 100);
    // The tank level is expected back as 50.0, which is 0.5 of the 100 capacity.
    m_sim->SetVariable("FUEL TANK CENTER LEVEL", 0.5);
    m_sim->SetVariable("FUEL WEIGHT PER GALLON", 6.7);
    m_sim->SetVariable("PAYLOAD STATION COUNT", 2);
    // The text is read back as the name of the second station (index 1) out of a count of 2.
    m_sim->SetTextVariable("PAYLOAD STATION NAME:2", "Cargo");
    m_sim->SetVariable("PAYLOAD STATION WEIGHT:2", 500);
    Open();
    // The answer comes only in the second dispatch run.
    m_sim->SetReplyDelay(12);

    aviation::structs::AircraftFuel fuel;
    // With a delay of 12, the first run of ten polls finds nothing and the reply arrives in a
    // later run, still giving 0.
    QCOMPARE(m_fs->GetAircraftFuel(fuel), 0);
    QCOMPARE(fuel.GetTanks().size(), std::size_t(1));
    QCOMPARE(fuel.GetTanks()[0].level, 50.0);
    QCOMPARE(fuel.GetWeightPerGallon(), 6.7);

    aviation::structs::AircraftPayload payload;
    QCOMPARE(m_fs->GetAircraftPayload(payload), 0);
    QCOMPARE(payload.GetStationCount(), 2);
    QVERIFY(payload.GetStations()[1].name == L"Cargo");
}

void TestSimConnectInterface::fuelAndPayloadWithoutAnswer()
{
    Open();
    m_sim->SetSilent(true);
    aviation::structs::AircraftFuel fuel;
    // Preset tank that must survive the failed read unchanged.
    fuel.AddTank({10, 20, 4, L""});
    QCOMPARE(m_fs->GetAircraftFuel(fuel), 8);
    QCOMPARE(fuel.GetTanks().size(), std::size_t(1));
    QVERIFY(Logged("(Interface SimConnect) - Get Aircraft Fuel failed", 3));
    // Five runs of the loop.
    QCOMPARE(m_waits.size(), std::size_t(45));

    aviation::structs::AircraftPayload payload;
    payload.AddStation({});
    // Like fuel: 8, the preset single station is kept, and the failure is logged.
    QCOMPARE(m_fs->GetAircraftPayload(payload), 8);
    QCOMPARE(payload.GetStationCount(), 1);
    QVERIFY(Logged("(Interface SimConnect) - Get Aircraft Payload failed", 3));
}

void TestSimConnectInterface::writesFuelAndPayload()
{
    Open();
    aviation::structs::AircraftFuel fuel;
    // This tank's level of 40 out of 100 is written as 0.4.
    fuel.AddTank({40, 100, 3, L""});
    QCOMPARE(m_fs->SetAircraftFuel(fuel), 0);
    QCOMPARE(m_sim->Variable("FUEL TANK LEFT MAIN LEVEL"), 0.4);
    aviation::structs::AircraftPayload payload;
    // Weight 190 lands in the variable for station 1.
    payload.AddStation({L"Pilot", 190, 0, 1});
    QCOMPARE(m_fs->SetAircraftPayload(payload), 0);
    QCOMPARE(m_sim->Variable("PAYLOAD STATION WEIGHT:1"), 190.0);

    // A refused write is reported, not passed off as done.
    m_sim->SetFailing(Op::SetDataOnSimObject, true);
    // With writes refused, both setters return 8.
    QCOMPARE(m_fs->SetAircraftFuel(fuel), 8);
    QCOMPARE(m_fs->SetAircraftPayload(payload), 8);
}

void TestSimConnectInterface::radios()
{
    // Transponder 0x1200 comes back as the decimal 1200, and COM frequency 122.8 comes back as
    // 12280, which is 122.8 times 100.
    m_sim->SetVariable("TRANSPONDER CODE:1", 0x1200);
    m_sim->SetVariable("COM ACTIVE FREQUENCY:1", 122.8);
    Open();
    aviation::structs::RadioFrequencys radios{};
    QCOMPARE(m_fs->GetRadios(radios), 0);
    QCOMPARE(int(radios.transponder), 1200);
    QCOMPARE(int(radios.com1Active), 12280);
    QCOMPARE(int(radios.eleventh), 384);

    m_sim->SetSilent(true);
    radios.transponder = 7000;
    // A silent simulator makes GetRadios return 200 and leaves the structure as it was.
    QCOMPARE(m_fs->GetRadios(radios), 200);
    QCOMPARE(int(radios.transponder), 7000);
}

void TestSimConnectInterface::simMetar()
{
    m_sim->SetNearestMetar("EDDF 141250Z 24008KT CAVOK 08/02 Q1018");
    Open();
    QString metar = "old";
    QCOMPARE(m_fs->GetSimMetar(&metar, 50.03, 8.57), 0);
    QCOMPARE(metar, QString("EDDF 141250Z 24008KT CAVOK 08/02 Q1018"));

    // One look only: an answer not there at once leaves the text as it was.
    m_sim->SetReplyDelay(1);
    metar = "old";
    QCOMPARE(m_fs->GetSimMetar(&metar, 50.03, 8.57), 0);
    QCOMPARE(metar, QString("old"));

    // Only a failed request gives 8.
    m_sim->SetFailing(Op::WeatherRequestObservationAtNearestStation, true);
    QCOMPARE(m_fs->GetSimMetar(&metar, 50.03, 8.57), 8);
}

void TestSimConnectInterface::weatherText()
{
    Open();
    QCOMPARE(m_fs->SetWeatherText("EDDF 141250Z 27015KT 9999 FEW030 05/01 Q1012"), 0);
    QCOMPARE(m_sim->Observations().size(), std::size_t(1));
    // Observations are sent with 0 seconds.
    QCOMPARE(m_sim->Observations()[0].seconds, 0u);

    // The simulator rejects the METAR: logged, and still 0.
    m_sim->SetException(Op::WeatherSetObservation, 14);
    QCOMPARE(m_fs->SetWeatherText("EDDF BROKEN"), 0);
    QVERIFY(std::any_of(m_lines.begin(), m_lines.end(), [](const Line& line) {
        return line.level == 3 && line.text.startsWith("(Interface SimConnect) - error: ***** "
                                                       "SIMCONNECT_EXCEPTION_WEATHER_INVALID_METAR");
    }));

    m_sim->SetFailing(Op::WeatherSetObservation, true);
    QCOMPARE(m_fs->SetWeatherText("EDDF"), 8);
    m_sim->SetFailing(Op::WeatherSetObservation, false);
    // Too long for the client's buffer: a failure, never sent.
    QCOMPARE(m_fs->SetWeatherText(QString(1024, 'A')), 8);
    // Two recorded: the first METAR and the one answered with an exception. The failing call and
    // the overlong text recorded none.
    QCOMPARE(m_sim->Observations().size(), std::size_t(2));
}

void TestSimConnectInterface::weatherCalls()
{
    Open();
    QCOMPARE(m_fs->SetWeatherModeCustom(), 0);
    QCOMPARE(m_fs->SetWeatherTheme("themes/storm.wt"), 0);
    QCOMPARE(m_fs->ClearWeather(), 0);
    // ClearWeather shows up as an empty theme followed by custom mode.
    QCOMPARE(m_sim->WeatherModes(), (std::vector<std::string>{"custom", "theme:themes/storm.wt", "theme:", "custom"}));

    QCOMPARE(m_fs->CreateWeatherStation("EDDF", "Frankfurt", 50.03f, 8.57f, 364.0f), 0);
    QCOMPARE(m_sim->Stations().size(), std::size_t(1));
    QCOMPARE(m_fs->LoadFlightplan("C:/Plans/EDDF-EGLL"), 0);
    QCOMPARE(m_sim->FlightPlans(), std::vector<std::string>{"C:/Plans/EDDF-EGLL"});
    QCOMPARE(m_fs->ShowText("Weather updated", 7), 0);
    QCOMPARE(m_sim->Texts().size(), std::size_t(1));
    QCOMPARE(m_sim->Texts()[0].seconds, 7.0f);

    m_sim->SetFailing(Op::WeatherSetModeTheme, true);
    QCOMPARE(m_fs->SetWeatherTheme("themes/storm.wt"), 8);
    m_sim->SetFailing(Op::WeatherSetModeCustom, true);
    // ClearWeather fails at its custom-mode step and returns 8.
    QCOMPARE(m_fs->ClearWeather(), 8);
    QCOMPARE(m_fs->SetWeatherModeCustom(), 0);
    m_sim->SetFailing(Op::WeatherCreateStation, true);
    QCOMPARE(m_fs->CreateWeatherStation("EDDF", "Frankfurt", 50.03f, 8.57f, 364.0f), 6);
    m_sim->SetFailing(Op::FlightPlanLoad, true);
    QCOMPARE(m_fs->LoadFlightplan("C:/Plans/EDDF-EGLL"), 9);
    m_sim->SetFailing(Op::Text, true);
    QCOMPARE(m_fs->ShowText("Weather updated", 7), 8);
    // A failed Text is logged as "error: " with nothing after it.
    QVERIFY(Logged("(Interface SimConnect) - error: ", 3));
}

void TestSimConnectInterface::cloudState()
{
    m_sim->SetCloudState({0, 9, 0, 4});
    Open();
    std::vector<unsigned char> bytes;
    // Success returns 20 with the bytes copied out, and one cloud request is recorded.
    QCOMPARE(m_fs->RequestCloudState(49, 7, 0, 51, 9, 20000, bytes), 20);
    QCOMPARE(bytes, (std::vector<unsigned char>{0, 9, 0, 4}));
    QCOMPARE(m_sim->CloudRequests().size(), std::size_t(1));

    m_sim->SetSilent(true);
    // No reply gives 8 and a log line; a refused request gives 18.
    QCOMPARE(m_fs->RequestCloudState(49, 7, 0, 51, 9, 20000, bytes), 8);
    QVERIFY(Logged("(Interface SimConnect) - Get cloud state failed", 3));
    m_sim->SetFailing(Op::WeatherRequestCloudState, true);
    QCOMPARE(m_fs->RequestCloudState(49, 7, 0, 51, 9, 20000, bytes), 18);
}

void TestSimConnectInterface::releaseClosesConnection()
{
    Open();
    QCOMPARE(m_sim->OpenHandles(), 1);
    // Destroying the interface closes its handle.
    m_fs.reset();
    QCOMPARE(m_sim->OpenHandles(), 0);
}

QTEST_GUILESS_MAIN(TestSimConnectInterface)
#include "tst_simconnectinterface.moc"

/*
 * Tests FsInterfaceFSUIPC_SimConnect with a SimulatedFsuipc installed as the FSUIPC backend and a
 * SimulatedSimulator on the SimConnect side. init builds fresh simulations before each test and
 * cleanup removes them, so every test starts with nothing open and no recorded calls. The tests
 * check that Connect always tries both members and reduces their results to one code, that
 * aircraft data and ClearWeather go only through FSUIPC, that weather, text, flight plans and
 * cloud state go only through SimConnect, and that SimConnect failures come back as the
 * interface's numeric codes.
 */
#include <QtTest>

#include <memory>

#include "aviation/aircraft.h"
#include "fsinterface/fsinterfacefactory.h"
#include "fsinterface/fsinterfacefsuipc_simconnect.h"
#include "fsinterface/fsuipcwrapper.h"
#include "platform/debugoutput.h"
#include "platform/fsuipc/fsuipclink.h"
#include "platform/fsuipc/sim/simulatedfsuipc.h"
#include "platform/simconnect/simulatedsimulator.h"

using platform::fsuipc::SimulatedFsuipc;
using simconnect::SimulatedSimulator;
using Op = SimulatedSimulator::Operation;

// The combined interface against both simulated simulators at once.
class TestSimConnectCombined : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void connectOpensBoth();
    void connectFailures_data();
    void connectFailures();
    void disconnectAndReleaseCloseBoth();
    void identity();
    void aircraftSideGoesThroughFsuipc();
    void weatherSideGoesThroughSimConnect();
    void simConnectFailuresMapped();
    void membersLogThroughTheCombinedObject();

private:
    // Builds the interface with a wait function that returns at once, so no test actually sleeps.
    std::unique_ptr<FsInterfaceFSUIPC_SimConnect> Make();

    // Shared ownership because the same object is also handed to platform::fsuipc::SetBackend.
    std::shared_ptr<SimulatedFsuipc> m_fsuipc;
    std::unique_ptr<SimulatedSimulator> m_simConnect;
};

void TestSimConnectCombined::initTestCase()
{
    // Debug output is sent to a sink that discards it.
    platform::SetDebugOutputSink([](const std::string&) {});
}

void TestSimConnectCombined::init()
{
    m_fsuipc = std::make_shared<SimulatedFsuipc>();
    // Version code 8 is what identity() expects to be reported as SimulatorId::Fsx.
    m_fsuipc->SetVersions(8, 0x49990000u);
    platform::fsuipc::SetBackend(m_fsuipc);
    // The acknowledgement state sits on the class rather than on an instance, so it is reset
    // before each test to stop earlier tests from leaking into later ones.
    FsuipcWrapper::ResetWeatherAcknowledgement();
    m_simConnect = std::make_unique<SimulatedSimulator>();
    // Application name and version 4.5; identity() shows that the simulator id is not taken from
    // these.
    m_simConnect->SetApplication("Lockheed Martin Prepar3D v4", {4, 5, 0, 0}, {4, 5, 0, 0});
}

void TestSimConnectCombined::cleanup()
{
    // The backend is detached before the simulations are destroyed, so the platform layer holds no
    // FSUIPC simulation between tests.
    platform::fsuipc::SetBackend(nullptr);
    m_fsuipc.reset();
    m_simConnect.reset();
}

std::unique_ptr<FsInterfaceFSUIPC_SimConnect> TestSimConnectCombined::Make()
{
    auto fs = std::make_unique<FsInterfaceFSUIPC_SimConnect>();
    fs->SetWaitFunction([](int) {});
    return fs;
}

void TestSimConnectCombined::connectOpensBoth()
{
    auto fs = Make();
    // Connect opens the FSUIPC link and exactly one SimConnect handle.
    QCOMPARE(fs->Connect(), 0);
    QVERIFY(platform::fsuipc::IsOpen());
    QCOMPARE(m_simConnect->OpenHandles(), 1);
    // Connected already: both members answer 2 and nothing new is opened.
    QCOMPARE(fs->Connect(), 0);
    QCOMPARE(m_simConnect->OpenedNames().size(), std::size_t(1));
    QCOMPARE(m_simConnect->OpenHandles(), 1);

    // The default factory builds this combined class for InterfaceType::FsuipcSimConnect.
    std::unique_ptr<FsInterfaceBase> made(FsInterfaceFactory::Default()->Create(InterfaceType::FsuipcSimConnect, {}));
    QVERIFY(dynamic_cast<FsInterfaceFSUIPC_SimConnect*>(made.get()) != nullptr);
}

void TestSimConnectCombined::connectFailures_data()
{
    // fsuipcOpen is the result the FSUIPC simulation gives to open (0 for success); the other
    // columns give the SimConnect outcome and the expected state afterwards.
    QTest::addColumn<int>("fsuipcOpen");
    QTest::addColumn<bool>("simConnectFails");
    QTest::addColumn<bool>("fsuipcOpenAfter");
    QTest::addColumn<int>("simConnectHandlesAfter");

    // Both are always tried, whatever the first one answered.
    QTest::newRow("fsuipc fails") << 7 << false << false << 1;
    // SimConnect fails while FSUIPC stays open until Disconnect.
    QTest::newRow("simconnect fails") << 0 << true << true << 0;
    // Both fail: nothing is open, yet both are still attempted.
    QTest::newRow("both fail") << 7 << true << false << 0;
}

void TestSimConnectCombined::connectFailures()
{
    QFETCH(int, fsuipcOpen);
    QFETCH(bool, simConnectFails);
    QFETCH(bool, fsuipcOpenAfter);
    QFETCH(int, simConnectHandlesAfter);

    m_fsuipc->SetOpenResult(fsuipcOpen);
    m_simConnect->SetFailing(Op::Open, simConnectFails);
    auto fs = Make();
    // A failure in either member gives 1. OpenedNames having one entry shows that SimConnect was
    // tried even when FSUIPC failed first.
    QCOMPARE(fs->Connect(), 1);
    QCOMPARE(platform::fsuipc::IsOpen(), fsuipcOpenAfter);
    QCOMPARE(m_simConnect->OpenHandles(), simConnectHandlesAfter);
    QCOMPARE(m_simConnect->OpenedNames().size(), std::size_t(1));

    // What the caller does with a failed interface: disconnect, then release. Nothing stays open.
    fs->Disconnect();
    // Releasing the interface after Disconnect must not leave either side open.
    fs.reset();
    QVERIFY(!platform::fsuipc::IsOpen());
    QCOMPARE(m_simConnect->OpenHandles(), 0);
}

void TestSimConnectCombined::disconnectAndReleaseCloseBoth()
{
    auto fs = Make();
    QCOMPARE(fs->Connect(), 0);
    // Disconnect closes both sides. The reconnect that follows shows that destruction alone also
    // closes both.
    QCOMPARE(fs->Disconnect(), 0);
    QVERIFY(!platform::fsuipc::IsOpen());
    QCOMPARE(m_simConnect->OpenHandles(), 0);

    QCOMPARE(fs->Connect(), 0);
    fs.reset();
    QVERIFY(!platform::fsuipc::IsOpen());
    QCOMPARE(m_simConnect->OpenHandles(), 0);
}

void TestSimConnectCombined::identity()
{
    auto fs = Make();
    QCOMPARE(fs->Connect(), 0);
    InterfaceType interfaceId = InterfaceType::Automatic;
    QString name;
    // Reports the combined interface type and its display name.
    QCOMPARE(fs->GetInterfaceName(&interfaceId, &name), 0);
    QCOMPARE(interfaceId, InterfaceType::FsuipcSimConnect);
    QCOMPARE(name, QString("FSUIPC + SimConnect"));
    // The simulator id comes from FSUIPC (version code 8), not from SimConnect's 4.5.
    SimulatorId simId = SimulatorId::None;
    QString simName;
    QCOMPARE(fs->GetFsVersion(&simId, &simName), 0);
    QCOMPARE(simId, SimulatorId::Fsx);
}

void TestSimConnectCombined::aircraftSideGoesThroughFsuipc()
{
    auto fs = Make();
    QCOMPARE(fs->Connect(), 0);
    // Baseline, so the check below counts only the exchanges these calls cause.
    const int exchanges = m_fsuipc->ExchangeCount();
    aviation::structs::AircraftData data;
    QCOMPARE(fs->GetAircraftData(data), 0);
    aviation::structs::AircraftFuel fuel;
    QCOMPARE(fs->GetAircraftFuel(fuel), 0);
    aviation::structs::AircraftPayload payload;
    QCOMPARE(fs->GetAircraftPayload(payload), 0);
    aviation::structs::RadioFrequencys radios{};
    QCOMPARE(fs->GetRadios(radios), 0);
    QCOMPARE(fs->SetRadios(radios), 0);
    QCOMPARE(fs->ClearWeather(), 0);
    // Every aircraft call and ClearWeather reached FSUIPC. ClearWeather is sent as FSUIPC weather
    // command 3, and SimConnect saw neither data requests nor weather modes.
    QVERIFY(m_fsuipc->ExchangeCount() > exchanges);
    QCOMPARE(m_fsuipc->WeatherCommands(), std::vector<std::uint16_t>{3});
    QVERIFY(m_simConnect->DataRequests().empty());
    QVERIFY(m_simConnect->WeatherModes().empty());
}

void TestSimConnectCombined::weatherSideGoesThroughSimConnect()
{
    m_simConnect->SetNearestMetar("EDDF 141250Z 24008KT CAVOK 08/02 Q1018");
    // Cloud bytes returned by the simulation; RequestCloudState below must hand back exactly
    // these.
    m_simConnect->SetCloudState({0, 1, 2});
    auto fs = Make();
    QCOMPARE(fs->Connect(), 0);
    // Writes from Connect are discarded so the check at the end covers only the weather calls.
    m_fsuipc->ClearWrites();

    QCOMPARE(fs->ShowText("Weather updated", 9), 0);
    QCOMPARE(m_simConnect->Texts().size(), std::size_t(1));
    QCOMPARE(m_simConnect->Texts()[0].seconds, 9.0f); // the seconds are honoured here
    QCOMPARE(fs->SetWeatherModeCustom(), 0);
    QCOMPARE(fs->SetWeatherText("EDDF 141250Z 27015KT 9999 FEW030 05/01 Q1012"), 0);
    QCOMPARE(m_simConnect->Observations().size(), std::size_t(1));
    QCOMPARE(fs->SetWeatherTheme("themes/storm.wt"), 0);
    // Modes are recorded as "custom" and "theme:" followed by the theme path.
    QCOMPARE(m_simConnect->WeatherModes(), (std::vector<std::string>{"custom", "theme:themes/storm.wt"}));
    QString metar;
    QCOMPARE(fs->GetSimMetar(&metar, 50.03, 8.57), 0);
    QCOMPARE(metar, QString("EDDF 141250Z 24008KT CAVOK 08/02 Q1018"));
    QCOMPARE(fs->CreateWeatherStation("EDDF", "Frankfurt", 50.03f, 8.57f, 364.0f), 0);
    QCOMPARE(m_simConnect->Stations().size(), std::size_t(1));
    QCOMPARE(fs->LoadFlightplan("C:/Plans/EDDF-EGLL"), 0);
    QCOMPARE(m_simConnect->FlightPlans().size(), std::size_t(1));
    std::vector<unsigned char> bytes;
    // A successful cloud request returns 20 rather than 0, with the simulator's bytes copied out.
    QCOMPARE(fs->RequestCloudState(49, 7, 0, 51, 9, 20000, bytes), 20);
    QCOMPARE(bytes, (std::vector<unsigned char>{0, 1, 2}));
    // None of these weather-side calls wrote to FSUIPC.
    QVERIFY(m_fsuipc->Writes().empty());
}

void TestSimConnectCombined::simConnectFailuresMapped()
{
    auto fs = Make();
    QCOMPARE(fs->Connect(), 0);
    m_simConnect->SetFailing(Op::WeatherRequestObservationAtNearestStation, true);
    QString metar;
    // A failed nearest-station observation request is reported as 8.
    QCOMPARE(fs->GetSimMetar(&metar, 50.03, 8.57), 8);
    m_simConnect->SetFailing(Op::WeatherSetModeTheme, true);
    QCOMPARE(fs->SetWeatherTheme("themes/storm.wt"), 8);
    m_simConnect->SetFailing(Op::WeatherCreateStation, true);
    // A failed station creation maps to 6 and a failed flight-plan load to 9; theme and METAR
    // failures map to 8.
    QCOMPARE(fs->CreateWeatherStation("EDDF", "Frankfurt", 50.03f, 8.57f, 364.0f), 6);
    m_simConnect->SetFailing(Op::FlightPlanLoad, true);
    QCOMPARE(fs->LoadFlightplan("plan"), 9);
    m_simConnect->SetFailing(Op::WeatherSetObservation, true);
    QCOMPARE(fs->SetWeatherText("EDDF"), 8);
}

void TestSimConnectCombined::membersLogThroughTheCombinedObject()
{
    m_simConnect->SetFailing(Op::Open, true);
    m_fsuipc->SetOpenResult(7);
    auto fs = Make();
    // Records every sigDebugString emitted by the combined object, including the lines passed up
    // from its two members.
    QSignalSpy log(fs.get(), &FsInterfaceBase::sigDebugString);
    QCOMPARE(fs->Connect(), 1);
    QStringList lines;
    for (const auto& entry : log) {
        lines << entry.at(0).toString();
    }
    // Each member's line keeps its own "(Interface …)" prefix, and the FSUIPC line includes the
    // open result 7 with its message.
    QVERIFY(lines.contains("(Interface FSUIPC) - Connect FAILED, 7 : Incorrect version of FSUIPC, or not FSUIPC"));
    QVERIFY(lines.contains("(Interface SimConnect) - Connect HRESULT FAILED"));
}

QTEST_GUILESS_MAIN(TestSimConnectCombined)
#include "tst_simconnectcombined.moc"

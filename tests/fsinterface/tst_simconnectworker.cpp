/*
 * Runs the connection worker's jobs against a simulated SimConnect simulator and a simulated
 * FSUIPC backend, both built fresh in init and torn down in cleanup. Each test queues jobs, starts
 * the worker thread and waits for it through Run, then reads job codes and results from signal
 * spies on sigJobFinish and sigJobResult. The worker's pauses are recorded instead of slept, so
 * weather pacing is checked without delay. A connect job has to run before jobs that need a
 * connection, and cleanup fails the test if any simulator handle or FSUIPC link is still open.
 */
#include <QCoreApplication>
#include <QSignalSpy>
#include <QtTest>

#include <memory>
#include <mutex>

#include "aviation/aircraft.h"
#include "fsinterface/connectworker.h"
#include "fsinterface/connectworkerjob.h"
#include "fsinterface/fsuipcwrapper.h"
#include "platform/debugoutput.h"
#include "platform/fsuipc/fsuipclink.h"
#include "platform/fsuipc/sim/simulatedfsuipc.h"
#include "platform/simconnect/simulatedsimulator.h"
#include "services/job.h"
#include "services/memorycredentialstore.h"
#include "services/settings.h"
#include "support/nowaitfactory.h"
#include "support/temporaryhome.h"

using platform::fsuipc::SimulatedFsuipc;
using simconnect::SimulatedSimulator;
using Op = SimulatedSimulator::Operation;

namespace {

// Builds the settings environment with a credential store held in memory, so each test's Settings
// gets its own store.
Settings::Environment Environment()
{
    Settings::Environment environment;
    environment.credentials = std::make_shared<MemoryCredentialStore>();
    return environment;
}

} // namespace

// The SimConnect and combined interfaces driven through the connection worker, against the
// simulated simulators; at the end of each test no connection may be left open.
class TestSimConnectWorker : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void simConnectJobs();
    void simConnectWeatherJobs();
    void combinedJobs();
    void automaticChoice_data();
    void automaticChoice();
    void connectFailures_data();
    void connectFailures();
    void noAnswers();

private:
    // Queues the jobs, runs the worker thread once over them and reports whether it ended in time.
    bool Run(const std::vector<Job>& jobs);
    // The finish signal's arguments are job id, name and code; these two read the code and name of
    // the job that finished last.
    int LastCode() const { return m_finished->last().at(2).toInt(); }
    QString LastName() const { return m_finished->last().at(1).toString(); }
    // Code of the most recent finish with that job id, or -1 if that job never finished.
    int CodeOf(int job) const;
    // What the last job with that id brought back.
    ConnectJobResult ResultOf(int job) const;
    // Sets the interface type in settings and runs one connect job; true when it ended with code 0
    // or 2.
    bool Connect(InterfaceType type);
    void ExpectNothingOpen();

    std::unique_ptr<testsupport::TemporaryHome> m_home;
    std::unique_ptr<Settings> m_settings;
    std::shared_ptr<SimulatedFsuipc> m_fsuipc;
    std::unique_ptr<SimulatedSimulator> m_simConnect;
    testsupport::NoWaitFactory m_factory;
    std::unique_ptr<ConnectWorker> m_worker;
    std::unique_ptr<QSignalSpy> m_finished;
    std::unique_ptr<QSignalSpy> m_results;
    // Guards m_pauses, which the worker thread appends to while the test thread reads it.
    std::mutex m_pauseLock;
    // Pause lengths in milliseconds the worker asked for.
    std::vector<int> m_pauses;
};

void TestSimConnectWorker::initTestCase()
{
    // Drops the client's debug output for the whole run.
    platform::SetDebugOutputSink([](const std::string&) {});
}

void TestSimConnectWorker::init()
{
    m_home = std::make_unique<testsupport::TemporaryHome>();
    // Created after m_home, so the settings are opened while the temporary home is in place.
    m_settings = std::make_unique<Settings>(QStringLiteral("nimbrava.ini"), Environment());
    m_fsuipc = std::make_shared<SimulatedFsuipc>();
    // With FSUIPC version code 8 the automatic choice takes FSUIPC plus SimConnect, and the
    // combined interface reports the simulator as Fsx (see automaticChoice and combinedJobs).
    m_fsuipc->SetVersions(8, 0x49990000u);
    // Routes FSUIPC calls to the simulated backend; cleanup detaches it again before that backend
    // is destroyed.
    platform::fsuipc::SetBackend(m_fsuipc);
    // Cleared so a weather acknowledgement from an earlier test does not carry into this one.
    FsuipcWrapper::ResetWeatherAcknowledgement();
    m_simConnect = std::make_unique<SimulatedSimulator>();
    // Reported back by GetSimulatorName, and mapped to SimulatorId::P3dV4 when SimConnect alone is
    // used.
    m_simConnect->SetApplication("Lockheed Martin Prepar3D v4", {4, 5, 12, 30293}, {4, 5, 0, 0});
    // Position and altitude that the cloud request box in simConnectWeatherJobs is built around.
    m_simConnect->SetVariable("PLANE ALTITUDE", 4500);
    m_simConnect->SetVariable("PLANE LATITUDE", 50.0);
    m_simConnect->SetVariable("PLANE LONGITUDE", 8.5);
    m_worker = std::make_unique<ConnectWorker>(nullptr, m_settings.get());
    m_worker->SetInterfaceFactory(&m_factory);
    m_pauses.clear();
    // Records each pause instead of sleeping, under the lock because the call comes from the
    // worker thread.
    m_worker->SetPauseFunction([this](int ms) {
        std::lock_guard<std::mutex> lock(m_pauseLock);
        m_pauses.push_back(ms);
    });
    // Spies are made before any job runs, so no signal from the first Run is missed.
    m_finished = std::make_unique<QSignalSpy>(m_worker.get(), &ConnectWorker::sigJobFinish);
    m_results = std::make_unique<QSignalSpy>(m_worker.get(), &ConnectWorker::sigJobResult);
}

void TestSimConnectWorker::cleanup()
{
    // The worker releases its interface: no connection may outlive it.
    m_worker->wait();
    // The spies go before the worker they watch.
    m_finished.reset();
    m_results.reset();
    m_worker.reset();
    // Carries out pending deleteLater requests, so objects the worker scheduled for deletion are
    // gone before the handle check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ExpectNothingOpen();
    // Detached before m_fsuipc is reset, so no FSUIPC call can reach a destroyed backend.
    platform::fsuipc::SetBackend(nullptr);
    m_simConnect.reset();
    m_fsuipc.reset();
    m_settings.reset();
    m_home.reset();
}

// Fails the current test if a SimConnect handle or the FSUIPC link is still open.
void TestSimConnectWorker::ExpectNothingOpen()
{
    QCOMPARE(m_simConnect->OpenHandles(), 0);
    QVERIFY(!platform::fsuipc::IsOpen());
}

bool TestSimConnectWorker::Run(const std::vector<Job>& jobs)
{
    // Every job is queued before the thread starts, so a single pass works through the whole list
    // in order.
    for (const Job& job : jobs) {
        m_worker->AddJob(job);
    }
    m_worker->start();
    // Up to 20 s; false means the worker did not end in time.
    const bool ended = m_worker->wait(20000);
    // Flushes events posted during the run before the spies are read.
    QCoreApplication::sendPostedEvents();
    return ended;
}

int TestSimConnectWorker::CodeOf(int job) const
{
    // Searches backwards, so a job id that ran in several Runs yields its latest code.
    for (int i = m_finished->count() - 1; i >= 0; --i) {
        if (m_finished->at(i).at(0).toInt() == job) {
            return m_finished->at(i).at(2).toInt();
        }
    }
    return -1;
}

ConnectJobResult TestSimConnectWorker::ResultOf(int job) const
{
    for (int i = m_results->count() - 1; i >= 0; --i) {
        const auto result = qvariant_cast<ConnectJobResult>(m_results->at(i).at(0));
        if (result.id == job) {
            return result;
        }
    }
    // Default result when no sigJobResult carried that id; its aircraft, fuel and similar members
    // then test false.
    return {};
}

bool TestSimConnectWorker::Connect(InterfaceType type)
{
    // The connect job reads the interface type from settings.
    m_settings->setInterfaceType(type);
    // An interface the automatic choice left connected answers 2 to the connect step's own connect.
    return Run({Job(JobConnect, QStringLiteral("Connect"))}) && (LastCode() == 0 || LastCode() == 2);
}

void TestSimConnectWorker::simConnectJobs()
{
    // Center tank with capacity 100 and level 0.5, which the fuel job reports as level 50.0.
    m_simConnect->SetVariable("FUEL TANK CENTER CAPACITY", 100);
    m_simConnect->SetVariable("FUEL TANK CENTER LEVEL", 0.5);
    m_simConnect->SetVariable("PAYLOAD STATION COUNT", 1);
    m_simConnect->SetTextVariable("PAYLOAD STATION NAME:1", "Pilot");
    m_simConnect->SetVariable("PAYLOAD STATION WEIGHT:1", 180);
    // Set as 0x7000; the radios job reports it as 7000, each hex digit kept as a decimal digit.
    m_simConnect->SetVariable("TRANSPONDER CODE:1", 0x7000);
    QVERIFY(Connect(InterfaceType::SimConnect));
    QVERIFY(m_worker->IsConnected());
    QCOMPARE(m_worker->GetInterfaceType(), InterfaceType::SimConnect);
    QCOMPARE(m_worker->GetInterfaceName(), QString("SimConnect"));
    QCOMPARE(m_worker->GetSimulatorId(), SimulatorId::P3dV4);
    QCOMPARE(m_worker->GetSimulatorName(), QString("Lockheed Martin Prepar3D v4"));
    // SimConnect alone: one simulator handle and no FSUIPC link.
    QCOMPARE(m_simConnect->OpenHandles(), 1);
    QVERIFY(!platform::fsuipc::IsOpen());

    QVERIFY(Run({Job(JobAircraftData, "Aircraft data")}));
    QCOMPARE(LastCode(), 0);
    QVERIFY(ResultOf(JobAircraftData).aircraft);
    QCOMPARE(ResultOf(JobAircraftData).aircraft->altitude, 4500);

    QVERIFY(Run({Job(JobGetFuel, "Loadeditor request fuel")}));
    QCOMPARE(LastCode(), 0);
    QVERIFY(ResultOf(JobGetFuel).fuel);
    aviation::structs::AircraftFuel fuel = *ResultOf(JobGetFuel).fuel;
    QCOMPARE(fuel.GetTanks().size(), std::size_t(1));
    QCOMPARE(fuel.GetTanks()[0].level, 50.0);

    QVERIFY(Run({Job(JobGetPayload, "Loadeditor request payload")}));
    QCOMPARE(LastCode(), 0);
    QVERIFY(ResultOf(JobGetPayload).payload);
    aviation::structs::AircraftPayload payload = *ResultOf(JobGetPayload).payload;
    QCOMPARE(payload.GetStationCount(), 1);
    QVERIFY(payload.GetStations()[0].name == L"Pilot");

    QVERIFY(Run({Job(JobGetRadios, "radios")}));
    QCOMPARE(LastCode(), 0);
    QCOMPARE(int(ResultOf(JobGetRadios).radios->transponder), 7000);

    // Tank id 4 is the center tank, so 25.0 is written back as level 0.25.
    fuel.SetTankLevel(4, 25.0);
    // Weight 210 replaces the 180 the simulator started with.
    payload.SetStation({L"Pilot", 210.0f, 0.0f, 1}, 0);
    // Both set jobs run in one worker pass; CodeOf picks each job's code out of the shared finish
    // list.
    QVERIFY(Run({connectjobs::SetFuel(fuel, "Loadeditor set fuel"),
                 connectjobs::SetPayload(payload, "Loadeditor set payload")}));
    QCOMPARE(CodeOf(JobSetFuel), 0);
    QCOMPARE(CodeOf(JobSetPayload), 0);
    QCOMPARE(m_simConnect->Variable("FUEL TANK CENTER LEVEL"), 0.25);
    QCOMPARE(m_simConnect->Variable("PAYLOAD STATION WEIGHT:1"), 210.0);

    // Radios cannot be set through SimConnect.
    QVERIFY(Run({connectjobs::SetRadios(aviation::structs::RadioFrequencys{}, "Set frequency data")}));
    // Code 200 is how the worker reports the radio set refused.
    QCOMPARE(LastCode(), 200);

    // Messages enabled and shown for 6 s, which arrive at the simulator as seconds 6.0.
    m_settings->setFsMessage(true);
    m_settings->setFsMessageTime(6);
    QVERIFY(Run({connectjobs::ShowText("Weather updated"), connectjobs::LoadFlightplan("C:/Plans/EDDF-EGLL")}));
    QCOMPARE(CodeOf(JobShowText), 0);
    QCOMPARE(CodeOf(JobLoadFlightplan), 0);
    QCOMPARE(m_simConnect->Texts().size(), std::size_t(1));
    QCOMPARE(m_simConnect->Texts()[0].text, std::string("Weather updated"));
    QCOMPARE(m_simConnect->Texts()[0].seconds, 6.0f);
    QCOMPARE(m_simConnect->FlightPlans(), std::vector<std::string>{"C:/Plans/EDDF-EGLL"});

    // Disconnect closes the simulator handle as well as clearing the connected state.
    QVERIFY(Run({Job(JobDisconnect, "Disconnect")}));
    QCOMPARE(LastCode(), 0);
    QVERIFY(!m_worker->IsConnected());
    QCOMPARE(m_simConnect->OpenHandles(), 0);
}

void TestSimConnectWorker::simConnectWeatherJobs()
{
    // METAR the simulator returns for the nearest station, which GetSimMetar hands back below; the
    // cloud state is what GetCloudsRGB returns.
    m_simConnect->SetNearestMetar("EDDF 141250Z 24008KT CAVOK 08/02 Q1018");
    m_simConnect->SetCloudState({0, 5, 0});
    QVERIFY(Connect(InterfaceType::SimConnect));

    // Two METARs: the job switches to custom weather once and sends one observation per METAR.
    QVERIFY(Run({connectjobs::SetSimConnectWeather(
        {"EDDF 141250Z 27015KT 9999 FEW030 05/01 Q1012", "EDDM 141250Z 09005KT CAVOK 03/M01 Q1020"})}));
    QCOMPARE(LastCode(), 0);
    QCOMPARE(m_simConnect->WeatherModes(), std::vector<std::string>{"custom"});
    const auto observations = m_simConnect->Observations();
    QCOMPARE(observations.size(), std::size_t(2));
    QCOMPARE(observations[1].metar, std::string("EDDM 141250Z 09005KT CAVOK 03/M01 Q1020"));
    {
        // One 100 ms pause per observation sent.
        std::lock_guard<std::mutex> lock(m_pauseLock);
        QCOMPARE(m_pauses, (std::vector<int>{100, 100}));
    }

    // Six jobs run in queue order in a single pass.
    QVERIFY(
        Run({connectjobs::SetWeatherTheme("themes/storm.wt"), Job(JobClearWeather, "Clear WX"),
             connectjobs::CreateStation({"EDDF", "Frankfurt", 50.03, 8.57, 364}), connectjobs::GetSimMetar(50.03, 8.57),
             Job(JobAircraftData, "Aircraft data"), connectjobs::GetCloudsRGB(60, 4000)}));
    QCOMPARE(CodeOf(JobSetWeatherTheme), 0);
    QCOMPARE(CodeOf(JobClearWeather), 0);
    QCOMPARE(CodeOf(JobCreateStations), 0);
    QCOMPARE(CodeOf(JobGetSimMetar), 0);
    // The clouds job finishes with code 20 yet still delivers the cloud bytes checked below.
    QCOMPARE(CodeOf(JobGetCloudsRGB), 20);
    // The theme job sets its theme; the clear job sets an empty theme followed by custom mode,
    // giving the last two entries.
    QCOMPARE(m_simConnect->WeatherModes(),
             (std::vector<std::string>{"custom", "theme:themes/storm.wt", "theme:", "custom"}));
    QCOMPARE(m_simConnect->Stations().size(), std::size_t(1));
    QCOMPARE(m_simConnect->Stations()[0].icao, std::string("EDDF"));
    QCOMPARE(m_simConnect->Stations()[0].altitude, 364.0f);
    // GetSimMetar carries the METAR text in the name argument of its finish signal, not in a
    // result.
    bool metarNamed = false;
    for (const auto& finished : *m_finished) {
        metarNamed |= finished.at(0).toInt() == JobGetSimMetar &&
                      finished.at(1).toString() == "EDDF 141250Z 24008KT CAVOK 08/02 Q1018";
    }
    QVERIFY(metarNamed);
    QCOMPARE(ResultOf(JobGetCloudsRGB).clouds, (std::vector<unsigned char>{0, 5, 0}));
    // The box around the aircraft at 4500 ft: 2000 ft below, 4002 ft above.
    const auto box = m_simConnect->CloudRequests();
    QCOMPARE(box.size(), std::size_t(1));
    QCOMPARE(box[0].minAltitude, 2500.0f);
    QCOMPARE(box[0].maxAltitude, 8502.0f);
    // The latitude bounds only need to enclose the aircraft's 50.0.
    QVERIFY(box[0].minLatitude < 50.0f && box[0].maxLatitude > 50.0f);

    QVERIFY(Run({Job(JobDisconnect, "Disconnect")}));
}

void TestSimConnectWorker::combinedJobs()
{
    QVERIFY(Connect(InterfaceType::FsuipcSimConnect));
    QCOMPARE(m_worker->GetInterfaceType(), InterfaceType::FsuipcSimConnect);
    QCOMPARE(m_worker->GetInterfaceName(), QString("FSUIPC + SimConnect"));
    // Fsx here, although the SimConnect application is Prepar3D v4: the combined interface takes
    // the id from the FSUIPC version code 8.
    QCOMPARE(m_worker->GetSimulatorId(), SimulatorId::Fsx);
    QVERIFY(platform::fsuipc::IsOpen());
    QCOMPARE(m_simConnect->OpenHandles(), 1);

    // Aircraft and radio data must come through FSUIPC: the exchange count grows while SimConnect
    // sees no data request.
    const int exchanges = m_fsuipc->ExchangeCount();
    QVERIFY(Run({Job(JobAircraftData, "Aircraft data"), Job(JobGetRadios, "radios")}));
    QCOMPARE(CodeOf(JobAircraftData), 0);
    QCOMPARE(CodeOf(JobGetRadios), 0);
    QVERIFY(m_fsuipc->ExchangeCount() > exchanges);
    QVERIFY(m_simConnect->DataRequests().empty());

    // Weather, text and clouds go through SimConnect in the combined interface.
    m_settings->setFsMessage(true);
    QVERIFY(Run({connectjobs::SetSimConnectWeather({"EDDF 141250Z 27015KT 9999 FEW030 05/01 Q1012"}),
                 connectjobs::ShowText("hello"), connectjobs::GetCloudsRGB(60, 4000)}));
    QCOMPARE(CodeOf(JobSetWeather), 0);
    QCOMPARE(CodeOf(JobShowText), 0);
    QCOMPARE(CodeOf(JobGetCloudsRGB), 20);
    QCOMPARE(m_simConnect->WeatherModes(), std::vector<std::string>{"custom"});
    QCOMPARE(m_simConnect->Observations().size(), std::size_t(1));
    QCOMPARE(m_simConnect->Texts().size(), std::size_t(1));

    QVERIFY(Run({Job(JobDisconnect, "Disconnect")}));
    QCOMPARE(LastCode(), 0);
    QVERIFY(!m_worker->IsConnected());
    ExpectNothingOpen();
}

void TestSimConnectWorker::automaticChoice_data()
{
    QTest::addColumn<int>("fsuipcVersionCode");
    QTest::addColumn<bool>("simConnectFails");
    QTest::addColumn<InterfaceType>("type");
    // Counts open attempts the simulator recorded, a refused one included.
    QTest::addColumn<int>("simConnectOpens");

    QTest::newRow("sim speaks SimConnect: both") << 8 << false << InterfaceType::FsuipcSimConnect << 1;
    // Version code 12 also leads to the combined interface.
    QTest::newRow("Prepar3D v4: both") << 12 << false << InterfaceType::FsuipcSimConnect << 1;
    // With version code 7 SimConnect is not tried at all.
    QTest::newRow("older sim: FSUIPC alone") << 7 << false << InterfaceType::Fsuipc << 0;
    // The refused open still counts as an attempt but leaves no handle.
    QTest::newRow("SimConnect refuses: FSUIPC alone") << 8 << true << InterfaceType::Fsuipc << 1;
}

void TestSimConnectWorker::automaticChoice()
{
    QFETCH(int, fsuipcVersionCode);
    QFETCH(bool, simConnectFails);
    QFETCH(InterfaceType, type);
    QFETCH(int, simConnectOpens);

    m_fsuipc->SetVersions(std::uint32_t(fsuipcVersionCode), 0x49990000u);
    m_simConnect->SetFailing(Op::Open, simConnectFails);
    QVERIFY(Connect(InterfaceType::Automatic));
    QCOMPARE(m_worker->GetInterfaceType(), type);
    // The connect step's second connect reuses the connection the choice made.
    QCOMPARE(int(m_simConnect->OpenedNames().size()), simConnectOpens);
    QCOMPARE(m_simConnect->OpenHandles(), type == InterfaceType::FsuipcSimConnect ? 1 : 0);
    QVERIFY(platform::fsuipc::IsOpen());

    QVERIFY(Run({Job(JobAircraftData, "Aircraft data")}));
    QCOMPARE(LastCode(), 0);
    QVERIFY(Run({Job(JobDisconnect, "Disconnect")}));
    ExpectNothingOpen();
}

void TestSimConnectWorker::connectFailures_data()
{
    QTest::addColumn<InterfaceType>("type");
    QTest::addColumn<bool>("fsuipcFails");
    QTest::addColumn<bool>("simConnectFails");

    QTest::newRow("SimConnect refuses") << InterfaceType::SimConnect << false << true;
    QTest::newRow("both: SimConnect refuses") << InterfaceType::FsuipcSimConnect << false << true;
    QTest::newRow("both: FSUIPC refuses") << InterfaceType::FsuipcSimConnect << true << false;
    QTest::newRow("automatic: nothing there") << InterfaceType::Automatic << true << true;
}

void TestSimConnectWorker::connectFailures()
{
    QFETCH(InterfaceType, type);
    QFETCH(bool, fsuipcFails);
    QFETCH(bool, simConnectFails);

    if (fsuipcFails) {
        // Open result 7 makes the simulated FSUIPC refuse to open.
        m_fsuipc->SetOpenResult(7);
    }
    m_simConnect->SetFailing(Op::Open, simConnectFails);
    m_settings->setInterfaceType(type);
    QVERIFY(Run({Job(JobConnect, "Connect")}));
    // A failed connect finishes with code 1.
    QCOMPARE(LastCode(), 1);
    QVERIFY(!m_worker->IsConnected());
    // The failed interface is gone with its connections.
    ExpectNothingOpen();
    // A job that needs a connection, run without one, finishes with code 14.
    QVERIFY(Run({Job(JobAircraftData, "Aircraft data")}));
    QCOMPARE(LastCode(), 14);
}

void TestSimConnectWorker::noAnswers()
{
    QVERIFY(Connect(InterfaceType::SimConnect));
    // From here the simulator takes requests but never answers.
    m_simConnect->SetSilent(true);
    QVERIFY(Run({Job(JobAircraftData, "Aircraft data"), Job(JobGetFuel, "Loadeditor request fuel"),
                 Job(JobGetPayload, "Loadeditor request payload"), Job(JobGetRadios, "radios")}));
    // Data requests that get no answer finish with 8.
    QCOMPARE(CodeOf(JobAircraftData), 8);
    QCOMPARE(CodeOf(JobGetFuel), 8);
    QCOMPARE(CodeOf(JobGetPayload), 8);
    // The radio job finishes with 200 instead, the same code the SimConnect radio set gave.
    QCOMPARE(CodeOf(JobGetRadios), 200);
    QVERIFY(Run({Job(JobDisconnect, "Disconnect")}));
}

QTEST_GUILESS_MAIN(TestSimConnectWorker)
#include "tst_simconnectworker.moc"

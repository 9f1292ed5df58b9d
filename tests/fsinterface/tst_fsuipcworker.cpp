/*
 * Drives the FSUIPC interface through ConnectWorker, the thread that runs queued jobs, with a
 * SimulatedFsuipc as backend. FsuipcRig builds settings inside a temporary home, a worker bound to
 * those settings, and spies on its result, finish and log signals. Run queues jobs, starts the
 * thread, waits up to 20 seconds and returns the code from the last finish signal. One rig runs
 * several batches in turn, so a connection made by one Run stays open for the ones after it. init
 * presets a P3D v4.5 identity with FSUIPC 5.006, so connects succeed unless a test changes the
 * simulator first.
 */
#include <QtTest>

#include <cstring>
#include <memory>

#include "aviation/aircraft.h"
#include "fsinterface/connectworker.h"
#include "fsinterface/fsuipcwrapper.h"
#include "fsinterface/newweather.h"
#include "platform/fsuipc/fsuipclink.h"
#include "platform/fsuipc/sim/simulatedfsuipc.h"
#include "services/job.h"
#include "services/memorycredentialstore.h"
#include "services/settings.h"
#include "support/temporaryhome.h"

using platform::fsuipc::SimulatedFsuipc;

namespace {

Settings::Environment TestEnvironment()
{
    Settings::Environment environment;
    environment.credentials = std::make_shared<MemoryCredentialStore>();
    return environment;
}

// The program's own connection worker, with its own interfaces, on the simulated simulator.
struct FsuipcRig
{
    // Members are built in declaration order: home exists before settings are created, and the
    // spies come after the worker whose signals they watch.
    explicit FsuipcRig(InterfaceType interfaceType = InterfaceType::Fsuipc)
        : settings(QStringLiteral("nimbrava.ini"), TestEnvironment()), worker(nullptr, &settings),
          results(&worker, &ConnectWorker::sigJobResult), finished(&worker, &ConnectWorker::sigJobFinish),
          log(&worker, &ConnectWorker::sigOutputDebugString)
    {
        settings.setInterfaceType(interfaceType);
        // Pauses that jobs request return at once, so waits inside jobs do not slow the run.
        worker.SetPauseFunction([](int) {});
    }
    // Waits for the thread before any member is destroyed, so the worker never runs against freed
    // settings.
    ~FsuipcRig() { worker.wait(); }

    // Runs the jobs and returns the code of the last one.
    int Run(const std::vector<Job>& jobs)
    {
        for (const Job& job : jobs) {
            worker.AddJob(job);
        }
        worker.start();
        // A run that has not ended after 20 seconds answers -1.
        if (!worker.wait(20000)) {
            return -1;
        }
        // Events that the run posted to this thread are handled before the spies are read.
        QCoreApplication::sendPostedEvents();
        // Column 2 of sigJobFinish carries the job's code; -1 also covers a run that finished no
        // job.
        return finished.isEmpty() ? -1 : finished.last().at(2).toInt();
    }
    int Run(int id, const QString& name) { return Run({Job(id, name)}); }
    // What the last job brought back.
    ConnectJobResult LastResult() const
    {
        // Column 0 of sigJobResult is a ConnectJobResult inside a QVariant; without any result an
        // empty one is returned.
        return results.isEmpty() ? ConnectJobResult() : qvariant_cast<ConnectJobResult>(results.last().at(0));
    }

    QStringList Lines() const
    {
        QStringList lines;
        for (const QList<QVariant>& line : log) {
            // Only column 0, the text, is kept; the level in column 1 is dropped.
            lines << line.at(0).toString();
        }
        return lines;
    }

    testsupport::TemporaryHome home;
    Settings settings;
    ConnectWorker worker;
    QSignalSpy results;
    QSignalSpy finished;
    QSignalSpy log;
};

NewWeather Record(const char* icao)
{
    NewWeather record;
    // Exactly four bytes are copied into Icao, so no terminator is written.
    std::memcpy(record.Icao, icao, 4);
    return record;
}

} // namespace

// The FSUIPC interface as the connection worker drives it (interface type 1).
class TestFsuipcWorker : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void connectAndDisconnect();
    void connectWithoutSimulator();
    void automaticChoiceFallsBackToFsuipc();
    void aircraftDataJobs();
    void loadJobs();
    void radioJobs();
    void setWeather_data();
    void setWeather();
    void textAndWindJobs();

private:
    std::shared_ptr<SimulatedFsuipc> m_sim;
};

void TestFsuipcWorker::init()
{
    m_sim = std::make_shared<SimulatedFsuipc>();
    m_sim->SetVersions(12, 0x50060000u);
    // Own-version byte 45 with version code 12 identifies P3D v4.5.
    m_sim->SetU8(0x3124, 45);
    platform::fsuipc::SetBackend(m_sim);
    FsuipcWrapper::ResetWeatherAcknowledgement();
}

void TestFsuipcWorker::cleanup()
{
    platform::fsuipc::SetBackend(nullptr);
    m_sim.reset();
}

void TestFsuipcWorker::connectAndDisconnect()
{
    FsuipcRig rig;
    QCOMPARE(rig.Run(JobConnect, "Connect"), 0);
    QVERIFY(rig.worker.IsConnected());
    QCOMPARE(rig.worker.GetInterfaceType(), InterfaceType::Fsuipc);
    QCOMPARE(rig.worker.GetInterfaceName(), QString("FSUIPC"));
    QCOMPARE(rig.worker.GetSimulatorId(), SimulatorId::P3dV4);
    QCOMPARE(rig.worker.GetSimulatorName(), QString("P3D v4.5"));
    // On success the worker logs the simulator and interface names in one line.
    QVERIFY(rig.Lines().contains("FS: P3D v4.5, Interface: FSUIPC"));
    QVERIFY(m_sim->IsConnected());

    QCOMPARE(rig.Run(JobDisconnect, "Disconnect"), 0);
    QVERIFY(!rig.worker.IsConnected());
    QVERIFY(!m_sim->IsConnected());
    // After disconnect the worker has no interface, so a data job answers 14.
    QCOMPARE(rig.Run(JobAircraftData, "Aircraft data"), 14);
}

void TestFsuipcWorker::connectWithoutSimulator()
{
    // Without the simulator the platform backend answers 2 and the connect job fails with 1.
    platform::fsuipc::SetBackend(nullptr);
    FsuipcRig rig;
    QCOMPARE(rig.Run(JobConnect, "Connect"), 1);
    QVERIFY(!rig.worker.IsConnected());
    const QStringList lines = rig.Lines();
    const int failed = lines.indexOf("(Interface FSUIPC) - Connect FAILED, 2 : not connected");
    QVERIFY(failed >= 0);
    // The worker's own failure line must come after the interface's line.
    QVERIFY(lines.indexOf("(ConnectWorker) - not connected, Sim not Found") > failed);
    // The interface is gone: the next job has none.
    QCOMPARE(rig.Run(JobGetRadios, "Radios"), 14);
}

void TestFsuipcWorker::automaticChoiceFallsBackToFsuipc()
{
    // FSX over FSUIPC: the worker tries both interfaces, finds no SimConnect here and keeps FSUIPC.
    m_sim->SetVersions(8, 0x49990000u);
    m_sim->SetU8(0x3124, 0);
    FsuipcRig rig(InterfaceType::Automatic);
    QCOMPARE(rig.Run(JobConnect, "Connect"), 0);
    QVERIFY(rig.worker.IsConnected());
    QCOMPARE(rig.worker.GetInterfaceType(), InterfaceType::Fsuipc);
    QCOMPARE(rig.worker.GetSimulatorId(), SimulatorId::Fsx);
    QVERIFY(rig.Lines().contains("(ConnectWorker) - FSUIPC connected, FS = FSX, try connect to SimConnect "));
    // The FSUIPC link stays open after the fallback and serves the next job, as command 3 from
    // ClearWeather shows.
    QVERIFY(platform::fsuipc::IsOpen());
    QCOMPARE(rig.Run(JobClearWeather, "Clear WX"), 0);
    QCOMPARE(m_sim->WeatherCommands(), std::vector<std::uint16_t>{3});
}

void TestFsuipcWorker::aircraftDataJobs()
{
    m_sim->SetText(0x3D00, "Beech Baron 58", 256);
    // 180 * 128 at 0x02B8 reads back as a true airspeed of 180.
    m_sim->SetI32(0x02B8, 180 * 128);
    FsuipcRig rig;
    QCOMPARE(rig.Run(JobConnect, "Connect"), 0);
    QCOMPARE(rig.Run(JobAircraftData, "Aircraft data"), 0);
    QVERIFY(rig.LastResult().aircraft);
    const aviation::structs::AircraftData data = *rig.LastResult().aircraft;
    QCOMPARE(QString::fromStdWString(data.title), QString("Beech Baron 58"));
    QCOMPARE(data.trueAirspeed, 180);

    // In the simulator's menu: 19, not logged as a failure.
    m_sim->SetU8(0x3365, 1);
    const int before = rig.log.count();
    QCOMPARE(rig.Run(JobAircraftData, "Aircraft data"), 19);
    // 19 is not a failure: every line logged during that run has a level below 3, the level that
    // connect failures use.
    for (int i = before; i < rig.log.count(); ++i) {
        QVERIFY(rig.log.at(i).at(1).toInt() < 3);
    }
}

void TestFsuipcWorker::loadJobs()
{
    m_sim->SetI32(0x0B80, 40);      // left main capacity
    m_sim->SetI32(0x0B7C, 8388608); // full
    m_sim->SetU16(0x0AF4, 1715);
    m_sim->SetI32(0x13FC, 1);
    m_sim->SetText(0x1420, "Pilot", 16);
    m_sim->SetDouble(0x1400, 170.0);
    FsuipcRig rig;
    QCOMPARE(rig.Run(JobConnect, "Connect"), 0);

    QCOMPARE(rig.Run(JobGetFuel, "Loadeditor request fuel"), 0);
    QVERIFY(rig.LastResult().fuel);
    aviation::structs::AircraftFuel fuel = *rig.LastResult().fuel;
    QCOMPARE(int(fuel.GetTanks().size()), 1);
    QCOMPARE(fuel.GetTanks()[0].level, 100.0);
    fuel.SetTankLevel(3, 50.0);
    QCOMPARE(rig.Run({connectjobs::SetFuel(fuel, "Loadeditor set fuel")}), 0);
    // Tank 3 set to 50 percent is written as 4194304, half of 8388608.
    QCOMPARE(m_sim->GetI32(0x0B7C), 4194304);

    QCOMPARE(rig.Run(JobGetPayload, "Loadeditor request payload"), 0);
    QVERIFY(rig.LastResult().payload);
    aviation::structs::AircraftPayload payload = *rig.LastResult().payload;
    QCOMPARE(int(payload.GetStations().size()), 1);
    aviation::structs::AircraftPayloadStation pilot = payload.GetStations()[0];
    pilot.weight = 210.0f;
    // A maximum above 0 makes the station writable; stations read from the simulator carry maximum
    // 0 and would be skipped.
    pilot.maxWeight = 300.0f;
    payload.SetStation(pilot, 0);
    QCOMPARE(rig.Run({connectjobs::SetPayload(payload, "Loadeditor set payload")}), 0);
    QCOMPARE(m_sim->GetDouble(0x1400), 210.0);
}

void TestFsuipcWorker::radioJobs()
{
    m_sim->SetU16(0x034E, 0x2250);
    m_sim->SetU16(0x0354, 0x7000);
    FsuipcRig rig;
    QCOMPARE(rig.Run(JobConnect, "Connect"), 0);
    QCOMPARE(rig.Run(JobGetRadios, "Radios"), 0);
    QVERIFY(rig.LastResult().radios);
    aviation::structs::RadioFrequencys radios = *rig.LastResult().radios;
    QCOMPARE(int(radios.com1Active), 12250);
    QCOMPARE(int(radios.transponder), 7000);
    radios.com2Active = 13297;
    radios.transponder = 2000;
    QCOMPARE(rig.Run({connectjobs::SetRadios(radios, "Set frequency data")}), 0);
    // COM2 active 13297 is written as 0x3297 and transponder 2000 as 0x2000.
    QCOMPARE(m_sim->GetU16(0x3118), std::uint16_t(0x3297));
    QCOMPARE(m_sim->GetU16(0x0354), std::uint16_t(0x2000));
}

void TestFsuipcWorker::setWeather_data()
{
    QTest::addColumn<uint>("versionCode");
    QTest::addColumn<int>("acknowledgeAfterPolls");
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("finalCommand");
    // Version code 7 (FS2004) gets command 256 after the records, code 8 does not; with no
    // acknowledgement the job answers 1.
    QTest::newRow("FS2004 gets the closing command") << 7u << 1 << 0 << true;
    QTest::newRow("FSX does not") << 8u << 1 << 0 << false;
    QTest::newRow("never acknowledged") << 8u << -1 << 1 << false;
}

void TestFsuipcWorker::setWeather()
{
    QFETCH(uint, versionCode);
    QFETCH(int, acknowledgeAfterPolls);
    QFETCH(int, code);
    QFETCH(bool, finalCommand);
    m_sim->SetVersions(versionCode, 0x39990000u);
    m_sim->SetU8(0x3124, 0);
    m_sim->AcknowledgeAfterPolls(acknowledgeAfterPolls);
    FsuipcRig rig;
    QCOMPARE(rig.Run(JobConnect, "Connect"), 0);
    QCOMPARE(rig.Run({connectjobs::SetFsuipcWeather({Record("GLOB"), Record("EDDF"), Record("EDDM")})}), code);
    const auto records = m_sim->WeatherRecords();
    QCOMPARE(int(records.size()), 3);
    // The ICAO field starts 8 bytes into each recorded record.
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(records[1].data()) + 8, 4), QByteArray("EDDF"));
    QCOMPARE(m_sim->WeatherCommands(), finalCommand ? std::vector<std::uint16_t>{256} : std::vector<std::uint16_t>{});
    // All three records are written even when none is acknowledged, but the log line for the last
    // station appears only on success.
    QCOMPARE(rig.Lines().contains("Set Weather EDDM"), code == 0);
}

void TestFsuipcWorker::textAndWindJobs()
{
    FsuipcRig rig;
    rig.settings.setFsMessage(true);
    rig.settings.setFsMessageTime(30);
    QCOMPARE(rig.Run(JobConnect, "Connect"), 0);
    QCOMPARE(rig.Run({connectjobs::ShowText("Weather updated")}), 0);
    const auto text = m_sim->GetBytes(0x3380, 16);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(text.data())), QByteArray("Weather updated"));
    // The configured 30 seconds has no effect: the interface always shows text for 5.
    QCOMPARE(m_sim->GetU16(0x32FA), std::uint16_t(5));

    QCOMPARE(rig.Run({connectjobs::SetWindAtAircraft(270, 35)}), 0);
    QCOMPARE(m_sim->GetDouble(0x2DE0), 270.0);
    QCOMPARE(m_sim->GetDouble(0x2DE8), 35.0);
    // The worker allows up to 400 kt; the simulator takes at most 200 and the job still succeeds.
    QCOMPARE(rig.Run({connectjobs::SetWindAtAircraft(90, 300)}), 0);
    QCOMPARE(m_sim->GetDouble(0x2DE8), 35.0);
}

QTEST_GUILESS_MAIN(TestFsuipcWorker)
#include "tst_fsuipcworker.moc"

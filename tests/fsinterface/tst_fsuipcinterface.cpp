/*
 * Checks FSInterfaceFSUIPC, the interface layer above FsuipcWrapper, against a SimulatedFsuipc
 * installed as the process-wide backend. Each test gets a fresh simulator from init, which presets
 * a version identity and clears the wrapper's weather acknowledgement, so no state carries over
 * from one test to the next; cleanup removes the backend again. Tests preload simulator offsets,
 * connect through Connected or directly, call one interface method and compare its code with the
 * bytes the simulator recorded. The expected codes show the mapping this layer applies: 0 on
 * success, 1 for any wrapper failure or a closed link, 2 for a repeated connect, 19 while the
 * simulator is in its menu and 200 for operations this interface does not serve.
 */
#include <QtTest>

#include <memory>

#include "aviation/aircraft.h"
#include "aviation/wind.h"
#include "fsinterface/fsinterfacefactory.h"
#include "fsinterface/fsinterfacefsuipc.h"
#include "fsinterface/newweather.h"
#include "platform/fsuipc/fsuipclink.h"
#include "platform/fsuipc/sim/simulatedfsuipc.h"

using namespace aviation::structs;
using platform::fsuipc::SimulatedFsuipc;

// The FSUIPC interface on its own, against the simulated simulator.
class TestFsuipcInterface : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void connectIdentifiesSimulator();
    void connectFailures_data();
    void connectFailures();
    void sharedLinkSurvivesOtherDisconnect();
    void resultMapping();
    void notServedOperations();
    void factoryMakesTypeOne();

    void aircraftDataInMenu();
    void aircraftDataTime_data();
    void aircraftDataTime();
    void fuelRead();
    void fuelReadFailure();
    void fuelWrite();
    void payload();
    void radios();
    void showTextAlwaysFiveSeconds();
    void weatherOperations();
    void newWeatherTimeOutIsNotConnected();
    void simMetarIsDropped();

private:
    // Returns the interface even when Connect fails and only logs a warning, so the test still
    // runs and fails on its own comparisons.
    std::unique_ptr<FSInterfaceFSUIPC> Connected();

    std::shared_ptr<SimulatedFsuipc> m_sim;
};

void TestFsuipcInterface::init()
{
    m_sim = std::make_shared<SimulatedFsuipc>();
    // Version code 8 with FSUIPC word 0x49990000 is the default identity; tests that need another
    // simulator overwrite it before they connect.
    m_sim->SetVersions(8, 0x49990000u);
    platform::fsuipc::SetBackend(m_sim);
    // The acknowledgement state is static in FsuipcWrapper, so without this reset a status seen in
    // an earlier test would change how the next SetNewWeather waits.
    FsuipcWrapper::ResetWeatherAcknowledgement();
}

void TestFsuipcInterface::cleanup()
{
    // The next test then starts from the platform backend rather than this simulator.
    platform::fsuipc::SetBackend(nullptr);
    m_sim.reset();
}

std::unique_ptr<FSInterfaceFSUIPC> TestFsuipcInterface::Connected()
{
    auto fs = std::make_unique<FSInterfaceFSUIPC>();
    const int code = fs->Connect();
    if (code != 0) {
        qWarning("connect answered %d", code);
    }
    return fs;
}

void TestFsuipcInterface::connectIdentifiesSimulator()
{
    // Version code 12 together with own-version byte 45 at 0x3124 identifies P3D v4.5, and the
    // word 0x50060000 shows as FSUIPC 5.006.
    m_sim->SetVersions(12, 0x50060000u);
    m_sim->SetU8(0x3124, 45);
    FSInterfaceFSUIPC fs;
    QSignalSpy log(&fs, &FsInterfaceBase::sigDebugString);
    QCOMPARE(fs.Connect(), 0);
    QCOMPARE(fs.GetSimulatorName(), QString("P3D v4.5"));
    QCOMPARE(fs.GetFsuipcVersionText(), QString("FSUIPC-Ver: 5.006"));
    SimulatorId simId = SimulatorId::None;
    QString simName;
    QCOMPARE(fs.GetFsVersion(&simId, &simName), 0);
    QCOMPARE(simId, SimulatorId::P3dV4);
    QCOMPARE(simName, QString("P3D v4.5"));
    InterfaceType interfaceId = InterfaceType::Automatic;
    QString interfaceName;
    QCOMPARE(fs.GetInterfaceName(&interfaceId, &interfaceName), 0);
    QCOMPARE(interfaceId, InterfaceType::Fsuipc);
    QCOMPARE(interfaceName, QString("FSUIPC"));
    // A second connect of the same interface opens nothing new.
    QCOMPARE(fs.Connect(), 2);
    // A successful connect, even a repeated one, emits no debug line.
    QCOMPARE(log.count(), 0);
    QCOMPARE(fs.Disconnect(), 0);
    // Disconnect by the only user closes the process-wide link.
    QVERIFY(!platform::fsuipc::IsOpen());
}

void TestFsuipcInterface::connectFailures_data()
{
    QTest::addColumn<bool>("platformBackend");
    QTest::addColumn<int>("openCode");
    QTest::addColumn<QString>("line");
    // With platformBackend set, the simulator is removed and the platform backend answers 2; the
    // other rows make the simulator refuse the open with their code. Each failure gives Connect 1
    // and exactly one log line of level 3 naming the code and its text.
    QTest::newRow("no simulator on this platform")
        << true << 0 << "(Interface FSUIPC) - Connect FAILED, 2 : not connected";
    QTest::newRow("wrong version")
        << false << 7 << "(Interface FSUIPC) - Connect FAILED, 7 : Incorrect version of FSUIPC, or not FSUIPC";
    QTest::newRow("server without simulator")
        << false << 14
        << "(Interface FSUIPC) - Connect FAILED, 14 : Maybe running on WideClient, but FS not running on Server, or "
           "wrong FSUIPC";
}

void TestFsuipcInterface::connectFailures()
{
    QFETCH(bool, platformBackend);
    QFETCH(int, openCode);
    QFETCH(QString, line);
    if (platformBackend) {
        platform::fsuipc::SetBackend(nullptr);
    }
    m_sim->SetOpenResult(openCode);
    FSInterfaceFSUIPC fs;
    QSignalSpy log(&fs, &FsInterfaceBase::sigDebugString);
    // After a failed connect the name and version texts stay empty and later reads answer 1.
    QCOMPARE(fs.Connect(), 1);
    QCOMPARE(log.count(), 1);
    QCOMPARE(log.at(0).at(0).toString(), line);
    QCOMPARE(log.at(0).at(1).toInt(), 3);
    QVERIFY(fs.GetSimulatorName().isEmpty());
    QVERIFY(fs.GetFsuipcVersionText().isEmpty());
    AircraftData data;
    QCOMPARE(fs.GetAircraftData(data), 1);
}

void TestFsuipcInterface::sharedLinkSurvivesOtherDisconnect()
{
    // worker keeps its connection while two other interfaces open and release the same link; since
    // the link is counted per user, neither release may close it while worker still uses it.
    auto worker = Connected();
    // The settings dialog's connection test uses the same process-wide link.
    {
        FSInterfaceFSUIPC test;
        QCOMPARE(test.Connect(), 0);
        QCOMPARE(test.Disconnect(), 0);
    }
    // This one is destroyed at scope end without Disconnect; the link is still open here because
    // worker holds it.
    FSInterfaceFSUIPC deletedWithoutDisconnect;
    QCOMPARE(deletedWithoutDisconnect.Connect(), 0);
    QVERIFY(platform::fsuipc::IsOpen());
    RadioFrequencys radios{};
    QCOMPARE(worker->GetRadios(radios), 0);
}

void TestFsuipcInterface::resultMapping()
{
    auto fs = Connected();
    // Every following exchange now fails with wrapper code 12, and each interface call turns that
    // into 1.
    m_sim->FailExchanges(12);
    AircraftData data;
    AircraftPayload payload;
    AircraftFuel fuel;
    RadioFrequencys radios{};
    aviation::weather::Wind wind(270, 10, -1, 0);
    QCOMPARE(fs->GetAircraftData(data), 1);
    QCOMPARE(fs->GetAircraftPayload(payload), 1);
    QCOMPARE(fs->GetAircraftFuel(fuel), 1);
    QCOMPARE(fs->GetRadios(radios), 1);
    QCOMPARE(fs->SetRadios(radios), 1);
    QCOMPARE(fs->SetWindAtAircraft(wind), 1);
    QCOMPARE(fs->ClearWeather(), 1);
    QCOMPARE(fs->ShowText("x", 5), 1);
    m_sim->FailExchanges(0);
    QCOMPARE(fs->Disconnect(), 0);
    // Closed link: 9 from the wrapper, "Not Connected" here.
    QCOMPARE(fs->GetRadios(radios), 1);
    QCOMPARE(fs->SetWindAtAircraft(wind), 1);
}

void TestFsuipcInterface::notServedOperations()
{
    auto fs = Connected();
    QDateTime time;
    // 200 marks operations this interface does not serve; none of them may write anything to the
    // simulator.
    QCOMPARE(fs->GetSimDateTime(time), 200);
    QCOMPARE(fs->SetWeatherText("EDDF 121250Z 27010KT"), 200);
    QCOMPARE(fs->SetWeatherTheme("theme.wtb"), 200);
    QCOMPARE(fs->CreateWeatherStation("EDDF", "Frankfurt", 50.0f, 8.5f, 364.0f), 200);
    QCOMPARE(fs->LoadFlightplan("plan.pln"), 200);
    QCOMPARE(fs->SetVisibility(5000), 200);
    QVERIFY(m_sim->Writes().empty());
}

void TestFsuipcInterface::factoryMakesTypeOne()
{
    StandardFsInterfaceFactory factory;
    std::unique_ptr<FsInterfaceBase> fs(factory.Create(InterfaceType::Fsuipc, FsInterfaceParams()));
    // Creating InterfaceType::Fsuipc must yield an object that is both the FSUIPC interface and a
    // FsuipcWeatherOperations.
    QVERIFY(dynamic_cast<FSInterfaceFSUIPC*>(fs.get()) != nullptr);
    QVERIFY(dynamic_cast<FsuipcWeatherOperations*>(fs.get()) != nullptr);
}

void TestFsuipcInterface::aircraftDataInMenu()
{
    auto fs = Connected();
    m_sim->SetText(0x3D00, "Learjet 45", 256);
    // A nonzero byte at 0x3365 means the simulator is in its menu: GetAircraftData answers 19 and
    // the title falls back to "unknown" instead of the preloaded one.
    m_sim->SetU8(0x3365, 1);
    AircraftData data;
    QCOMPARE(fs->GetAircraftData(data), 19);
    QCOMPARE(QString::fromStdWString(data.title), QString("unknown"));
    m_sim->SetU8(0x3365, 0);
    QCOMPARE(fs->GetAircraftData(data), 0);
    QCOMPARE(QString::fromStdWString(data.title), QString("Learjet 45"));
}

void TestFsuipcInterface::aircraftDataTime_data()
{
    QTest::addColumn<int>("day");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("year");
    QTest::addColumn<QDateTime>("expected");
    // kept is an invalid QDateTime; rows using it expect simulatorTime to keep its preset 12345
    // because no valid date can be built.
    const QDateTime kept;
    QTest::newRow("summer afternoon") << 5 << 7 << 2019 << QDateTime(QDate(2019, 7, 5), QTime(14, 3, 9));
    QTest::newRow("new year") << 1 << 1 << 2021 << QDateTime(QDate(2021, 1, 1), QTime(14, 3, 9));
    // Month 13 and an all-zero date are not valid dates, and 1969 lies before the epoch, so none
    // of these changes simulatorTime.
    QTest::newRow("month 13") << 5 << 13 << 2019 << kept;
    QTest::newRow("nothing set") << 0 << 0 << 0 << kept;
    QTest::newRow("before 1970") << 5 << 7 << 1969 << kept;
}

void TestFsuipcInterface::aircraftDataTime()
{
    QFETCH(int, day);
    QFETCH(int, month);
    QFETCH(int, year);
    QFETCH(QDateTime, expected);
    // The bytes at 0x023A are second, hour and minute, giving 14:03:09 for every row.
    m_sim->SetBytes(0x023A, {9, 14, 3});
    m_sim->SetU8(0x023D, std::uint8_t(day));
    m_sim->SetU16(0x0240, std::uint16_t(year));
    m_sim->SetU8(0x0242, std::uint8_t(month));
    auto fs = Connected();
    AircraftData data;
    data.simulatorTime = 12345;
    QCOMPARE(fs->GetAircraftData(data), 0);
    // The simulator's clock is read as local time.
    QCOMPARE(data.simulatorTime, expected.isValid() ? std::uint32_t(expected.toSecsSinceEpoch()) : 12345u);
}

void TestFsuipcInterface::fuelRead()
{
    m_sim->SetI32(0x0B78, 100);     // center capacity
    // Levels are scaled so that 8388608 is full, which makes 4194304 exactly 50 percent.
    m_sim->SetI32(0x0B74, 4194304); // half full
    m_sim->SetI32(0x0B98, 50);      // right main capacity
    m_sim->SetI32(0x0B94, 8388608); // full
    // A tank with a level but no capacity is left out of the result.
    m_sim->SetI32(0x1254, 8388608); // external1 level without capacity
    // 1715 at 0x0AF4 divided by 256 gives about 6.70 per gallon.
    m_sim->SetU16(0x0AF4, 1715);
    auto fs = Connected();
    AircraftFuel fuel;
    QCOMPARE(fs->GetAircraftFuel(fuel), 0);
    const auto tanks = fuel.GetTanks();
    // Only the two tanks with a capacity appear, in id order: center (4) then right main (7).
    QCOMPARE(int(tanks.size()), 2);
    QCOMPARE(tanks[0].id, 4u);
    QCOMPARE(QString::fromStdWString(tanks[0].name), QString("Center"));
    QCOMPARE(tanks[0].level, 50.0);
    QCOMPARE(tanks[0].capacity, 100.0);
    QCOMPARE(tanks[1].id, 7u);
    QCOMPARE(QString::fromStdWString(tanks[1].name), QString("Right Main"));
    QCOMPARE(tanks[1].level, 100.0);
    QCOMPARE(fuel.GetWeightPerGallon(), 1715 / 256.0);
}

void TestFsuipcInterface::fuelReadFailure()
{
    m_sim->SetI32(0x0B90, 10);
    auto fs = Connected();
    // The second argument lets that many exchanges succeed before the failures start; the next
    // tank's read then fails, the call answers 1, and the tank already read stays in the result.
    m_sim->FailExchanges(12, 3); // tank 1 and its weight read, then tank 2 fails
    AircraftFuel fuel;
    QCOMPARE(fs->GetAircraftFuel(fuel), 1);
    QCOMPARE(int(fuel.GetTanks().size()), 1);
}

void TestFsuipcInterface::fuelWrite()
{
    auto fs = Connected();
    AircraftFuel empty;
    // An empty fuel set makes no write and still answers 0.
    QCOMPARE(fs->SetAircraftFuel(empty), 0);
    QVERIFY(m_sim->Writes().empty());

    AircraftFuel fuel;
    fuel.AddTank(AircraftFuelTank(25.0, 100.0, 3, L""));
    fuel.AddTank(AircraftFuelTank(75.0, 100.0, 8, L""));
    QCOMPARE(fs->SetAircraftFuel(fuel), 0);
    // 25 percent of full is 2097152 at tank 3's level offset 0x0B7C; 75 percent gives 6291456 at
    // 0x0B9C for tank 8.
    QCOMPARE(m_sim->GetI32(0x0B7C), 2097152);
    QCOMPARE(m_sim->GetI32(0x0B9C), 6291456);

    m_sim->ClearWrites();
    m_sim->FailExchanges(12);
    // With exchanges failing the call answers 1 and the simulator records no write at all.
    QCOMPARE(fs->SetAircraftFuel(fuel), 1);
    QVERIFY(m_sim->Writes().empty());
}

void TestFsuipcInterface::payload()
{
    // 0x13FC holds the station count; each station's weight is a double with its name 0x20 bytes
    // further on, here 0x1400 and 0x1420.
    m_sim->SetI32(0x13FC, 1);
    m_sim->SetDouble(0x1400, 180.0);
    m_sim->SetText(0x1420, "Pilot", 16);
    auto fs = Connected();
    AircraftPayload payload;
    QCOMPARE(fs->GetAircraftPayload(payload), 0);
    QCOMPARE(int(payload.GetStations().size()), 1);
    QCOMPARE(payload.GetStations()[0].weight, 180.0f);

    // Stations read from the simulator carry maximum 0 and are never written back.
    QCOMPARE(fs->SetAircraftPayload(payload), 0);
    QVERIFY(m_sim->Writes().empty());
    AircraftPayload edited;
    // A maximum of 300 makes the station writable, so its weight 200 reaches the first station's
    // offset.
    edited.AddStation(AircraftPayloadStation(L"Pilot", 200.0f, 300.0f, 1));
    QCOMPARE(fs->SetAircraftPayload(edited), 0);
    QCOMPARE(m_sim->GetDouble(0x1400), 200.0);
}

void TestFsuipcInterface::radios()
{
    // Each word holds the frequency digits in BCD without the leading 1, so 0x2250 reads back as
    // 12250 for COM1 active; transponder and ADF take the plain digits, 0x7000 as 7000 and 0x0345
    // as 345.
    m_sim->SetU16(0x034E, 0x2250);
    m_sim->SetU16(0x311A, 0x1800);
    m_sim->SetU16(0x3118, 0x3297);
    m_sim->SetU16(0x311C, 0x2190);
    m_sim->SetU16(0x0350, 0x1030);
    m_sim->SetU16(0x311E, 0x0800);
    m_sim->SetU16(0x0352, 0x1175);
    m_sim->SetU16(0x3120, 0x1135);
    m_sim->SetU16(0x0354, 0x7000);
    m_sim->SetU16(0x034C, 0x0345);
    auto fs = Connected();
    RadioFrequencys radios{};
    // eleventh is not read from the simulator, so 384 must survive GetRadios unchanged.
    radios.eleventh = 384;
    QCOMPARE(fs->GetRadios(radios), 0);
    QCOMPARE(int(radios.com1Active), 12250);
    QCOMPARE(int(radios.com1Standby), 11800);
    QCOMPARE(int(radios.com2Active), 13297);
    QCOMPARE(int(radios.com2Standby), 12190);
    QCOMPARE(int(radios.nav1Active), 11030);
    QCOMPARE(int(radios.nav1Standby), 10800);
    QCOMPARE(int(radios.nav2Active), 11175);
    QCOMPARE(int(radios.nav2Standby), 11135);
    QCOMPARE(int(radios.transponder), 7000);
    QCOMPARE(int(radios.adf), 345);
    QCOMPARE(int(radios.eleventh), 384);

    RadioFrequencys set = radios;
    // Writing drops the leading 1 again: 11870 becomes 0x1870 and 11300 becomes 0x1300 at NAV2
    // standby, ADF 1025 is written as 0x1025, and unchanged fields such as COM2 active keep their
    // words.
    set.com1Active = 11870;
    set.nav2Standby = 11300;
    set.transponder = 1200;
    set.adf = 1025;
    QCOMPARE(fs->SetRadios(set), 0);
    QCOMPARE(m_sim->GetU16(0x034E), std::uint16_t(0x1870));
    QCOMPARE(m_sim->GetU16(0x3120), std::uint16_t(0x1300));
    QCOMPARE(m_sim->GetU16(0x3118), std::uint16_t(0x3297));
    QCOMPARE(m_sim->GetU16(0x0354), std::uint16_t(0x1200));
    QCOMPARE(m_sim->GetU16(0x034C), std::uint16_t(0x1025));
    RadioFrequencys back{};
    QCOMPARE(fs->GetRadios(back), 0);
    QCOMPARE(int(back.com1Active), 11870);
    QCOMPARE(int(back.adf), 1025);
}

void TestFsuipcInterface::showTextAlwaysFiveSeconds()
{
    auto fs = Connected();
    // The requested 20 seconds is replaced by 5 at 0x32FA, while the text lands at 0x3380.
    QCOMPARE(fs->ShowText("Weather updated", 20), 0);
    QCOMPARE(m_sim->GetU16(0x32FA), std::uint16_t(5));
    const auto text = m_sim->GetBytes(0x3380, 16);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(text.data())), QByteArray("Weather updated"));
}

void TestFsuipcInterface::weatherOperations()
{
    auto fs = Connected();
    // ClearWeather sends command 3 and WriteWeatherCommand passes 256 through, so the recorded
    // commands are 3 then 256.
    QCOMPARE(fs->ClearWeather(), 0);
    QCOMPARE(fs->WriteWeatherCommand(256), 0);
    QCOMPARE(m_sim->WeatherCommands(), (std::vector<std::uint16_t>{3, 256}));

    NewWeather weather;
    // Only the ICAO field is set; the record is accepted as given and written once.
    std::memcpy(weather.Icao, "GLOB", 4);
    QCOMPARE(fs->SetNewWeather(weather), 0);
    QCOMPARE(int(m_sim->WeatherRecords().size()), 1);

    aviation::weather::Wind wind(250, 35, -1, 0);
    QCOMPARE(fs->SetWindAtAircraft(wind), 0);
    // Direction and speed land as doubles at 0x2DE0 and 0x2DE8.
    QCOMPARE(m_sim->GetDouble(0x2DE0), 250.0);
    QCOMPARE(m_sim->GetDouble(0x2DE8), 35.0);
    aviation::weather::Wind tooStrong(250, 250, -1, 0);
    // A speed of 250 is over the limit: nothing is written, the earlier 35 stays, and the call
    // still answers 0.
    QCOMPARE(fs->SetWindAtAircraft(tooStrong), 0);
    QCOMPARE(m_sim->GetDouble(0x2DE8), 35.0);
}

void TestFsuipcInterface::newWeatherTimeOutIsNotConnected()
{
    // -1 means the simulator never acknowledges; the record is still written, and the timeout of
    // the wait comes back as 1.
    m_sim->AcknowledgeAfterPolls(-1);
    auto fs = Connected();
    NewWeather weather;
    QCOMPARE(fs->SetNewWeather(weather), 1);
    QCOMPARE(int(m_sim->WeatherRecords().size()), 1);
}

void TestFsuipcInterface::simMetarIsDropped()
{
    m_sim->SetText(0xB800, "EDDF 121250Z 27010KT CAVOK 12/05 Q1015", 2000);
    auto fs = Connected();
    QString metar;
    // The simulator holds a METAR at 0xB800, yet the interface returns 0 with an empty string.
    QCOMPARE(fs->GetSimMetar(&metar, 50.0, 8.5), 0);
    QVERIFY(metar.isEmpty());
}

QTEST_GUILESS_MAIN(TestFsuipcInterface)
#include "tst_fsuipcinterface.moc"

/*
 * Exercises SimConnectWrapper against a simulated simulator: opening and closing, the data
 * definitions and events Init declares, and how each request's answer is decoded when Dispatch
 * handles it. A wrapper has to be opened, initialised and then dispatched once to reach the Opened
 * state before its requests work, which the Connect helper does. A request only sends; its answer
 * arrives through a later Dispatch, whose return value names what was received, and the getters
 * then read the decoded state. Failure cases switch single simulator operations off, silence the
 * simulator or queue messages by hand, checking that foreign, stray or short replies leave the
 * last decoded state unchanged.
 */
#include <QtTest>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <map>

#include "fsinterface/simconnectwrapper.h"
#include "platform/debugoutput.h"
#include "platform/simconnect/simulatedsimulator.h"
#include "support/fixedclock.h"

using simconnect::SimulatedSimulator;
using Op = SimulatedSimulator::Operation;

// The wrapper against the simulated simulator, which answers from the definitions it declares.
class TestSimConnectWrapper : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void openAndClose();
    void initDeclaresDefinitionsAndEvents();
    void aircraftRead_data();
    void aircraftRead();
    void aircraftTexts();
    void zuluTimeIsUtc();
    void touchdownRate();
    void fuelRead();
    void fuelWrite();
    void payloadRead_data();
    void payloadRead();
    void payloadWrite();
    void radios_data();
    void radios();
    void weatherObservation();
    void observationAtNearestStation();
    void stationsModesAndClouds();
    void textAndFlightPlan();
    void systemState();
    void dispatchWaitsForDelayedReplies_data();
    void dispatchWaitsForDelayedReplies();
    void exceptions();
    void exceptionNames_data();
    void exceptionNames();
    void failures();
    void foreignOrShortMessages();
};

namespace {

// Brings a wrapper to the connected state: Open, then Init to declare definitions and events, then
// one Dispatch that must return Opened.
void Connect(SimConnectWrapper& wrapper)
{
    QCOMPARE(wrapper.Open(), simconnect::kOk);
    QCOMPARE(wrapper.Init(), simconnect::kOk);
    QCOMPARE(wrapper.Dispatch(), int(SimConnectWrapper::Opened));
}

// A plausible airborne state; rows of the aircraft table change one variable of it.
void SetKnownState(SimulatedSimulator& sim)
{
    // The values make each decoded field differ visibly: fractions show truncation, radians show
    // the degree conversion, and feet per second show the per-minute conversion.
    const std::map<std::string, double> state = {
        {"PLANE ALTITUDE", 12345.9},
        {"PLANE LATITUDE", 50.0333},
        {"PLANE LONGITUDE", 8.5706},
        {"PLANE ALT ABOVE GROUND", 11980.4},
        {"AIRSPEED TRUE", 250.7},
        {"GROUND VELOCITY", 265.2},
        {"VERTICAL SPEED", 10.0},
        {"AMBIENT WIND DIRECTION", 270.0},
        {"AMBIENT WIND VELOCITY", 35.0},
        {"AMBIENT TEMPERATURE", -9.5},
        {"MAGVAR", 2.5},
        {"AMBIENT VISIBILITY", 20000.0},
        {"PLANE HEADING DEGREES TRUE", M_PI / 2},
        {"PLANE HEADING DEGREES MAGNETIC", M_PI},
        {"SIM ON GROUND", 0},
        {"BRAKE PARKING POSITION", 0},
        {"GENERAL ENG COMBUSTION:1", 1},
        {"LIGHT LANDING", 0},
        {"ESTIMATED FUEL FLOW", 5200},
        {"EMPTY WEIGHT", 91000},
        {"MAX GROSS WEIGHT", 174200},
        {"TOTAL WEIGHT", 140500.5},
        {"ZULU TIME", 45296},
        {"ZULU DAY OF MONTH", 14},
        {"ZULU MONTH OF YEAR", 12},
        {"ZULU YEAR", 2026},
    };
    for (const auto& entry : state) {
        sim.SetVariable(entry.first, entry.second);
    }
}

// Picks one decoded field by the name the aircraft table uses; an unknown name gives NaN, which
// fails the tolerance check in aircraftRead.
double Field(const aviation::structs::AircraftData& a, const QString& name)
{
    const std::map<QString, std::function<double()>> fields = {
        {"latitude", [&] { return a.position.GetLatitude(); }},
        {"longitude", [&] { return a.position.GetLongitude(); }},
        {"altitude", [&] { return a.altitude; }},
        {"height", [&] { return a.heightAboveGround; }},
        {"tas", [&] { return a.trueAirspeed; }},
        {"gs", [&] { return a.groundSpeed; }},
        {"heading", [&] { return a.heading; }},
        {"vs", [&] { return a.verticalSpeed; }},
        {"windDirection", [&] { return a.wind.GetDirection(); }},
        {"windSpeed", [&] { return a.wind.GetSpeed(); }},
        {"gust", [&] { return a.wind.GetGust(); }},
        {"temperature", [&] { return a.outsideTemperature; }},
        {"visibility", [&] { return a.visibility; }},
        {"magvar", [&] { return a.magneticVariation; }},
        {"onGround", [&] { return a.onGround; }},
        {"parkingBrake", [&] { return a.parkingBrake; }},
        {"engineOff", [&] { return a.engineOff; }},
        {"landingLight", [&] { return a.landingLight; }},
        {"doorOpen", [&] { return a.doorOpen; }},
        {"fuelFlow", [&] { return a.fuelFlow; }},
        {"emptyWeight", [&] { return a.emptyWeight; }},
        {"maxGrossWeight", [&] { return a.maxGrossWeight; }},
        {"totalWeight", [&] { return a.totalWeight; }},
        {"time", [&] { return a.simulatorTime; }},
    };
    const auto found = fields.find(name);
    return found != fields.end() ? found->second() : std::nan("");
}

// The client's diagnostics would only crowd the test output.
void Quiet(const std::string&)
{
}

} // namespace

void TestSimConnectWrapper::initTestCase()
{
    // Installed for the whole run; tests that capture lines set Quiet back afterwards.
    platform::SetDebugOutputSink(Quiet);
}

void TestSimConnectWrapper::openAndClose()
{
    {
        // This platform has no simulator.
        SimConnectWrapper wrapper;
        // No SimulatedSimulator exists yet, so Open fails; Close on a wrapper that never opened
        // still returns kOk.
        QCOMPARE(wrapper.Open(), simconnect::kFail);
        QVERIFY(!wrapper.IsOpen());
        QCOMPARE(wrapper.Close(), simconnect::kOk);
    }

    SimulatedSimulator sim;
    // These values come back through the open text and the version getters below.
    sim.SetApplication("Sim X", {4, 5, 12, 30293}, {4, 5, 0, 0});
    {
        SimConnectWrapper wrapper;
        Connect(wrapper);
        QVERIFY(wrapper.IsOpen());
        // The wrapper opens under the client name FSInterface.
        QCOMPARE(sim.OpenedNames(), std::vector<std::string>{"FSInterface"});
        QCOMPARE(sim.OpenHandles(), 1);
        // App name in quotes, then both versions as four dotted parts, framed by newlines.
        QVERIFY(wrapper.GetOpenText() ==
                L"\nOpen: AppName=\"Sim X\"  AppVersion=4.5.12.30293  SimConnectVersion=4.5.0.0\n");
        QVERIFY(wrapper.GetAppVersionText() == L"AppVersion=4.5.12.30293");
        QVERIFY(wrapper.GetAppName() == L"Sim X");
        QVERIFY(wrapper.GetSimConnectVersionText() == L"4.5.0.0");

        // Opening again replaces the connection rather than leaving one behind.
        QCOMPARE(wrapper.Open(), simconnect::kOk);
        QCOMPARE(sim.OpenHandles(), 1);

        QCOMPARE(wrapper.Close(), simconnect::kOk);
        QVERIFY(!wrapper.IsOpen());
        QCOMPARE(sim.OpenHandles(), 0);
        // A second Close on a closed wrapper also returns kOk.
        QCOMPARE(wrapper.Close(), simconnect::kOk);

        // Left open so that the destructor has something to close.
        QCOMPARE(wrapper.Open(), simconnect::kOk);
        QCOMPARE(sim.OpenHandles(), 1);
    }
    // The destructor closed what was still open.
    QCOMPARE(sim.OpenHandles(), 0);

    sim.SetFailing(Op::Open, true);
    SimConnectWrapper wrapper;
    // A refused open leaves the wrapper closed.
    QCOMPARE(wrapper.Open(), simconnect::kFail);
    QVERIFY(!wrapper.IsOpen());
}

void TestSimConnectWrapper::initDeclaresDefinitionsAndEvents()
{
    SimulatedSimulator sim;
    SimConnectWrapper wrapper;
    Connect(wrapper);

    // Definition 0 is the aircraft block: 38 variables from PLANE ALTITUDE to ZULU YEAR, the true
    // heading read in radians and TITLE as a 256-character string.
    const auto aircraft = sim.Definition(0);
    QCOMPARE(aircraft.size(), std::size_t(38));
    QCOMPARE(aircraft.front().variable, std::string("PLANE ALTITUDE"));
    QCOMPARE(aircraft[12].variable, std::string("PLANE HEADING DEGREES TRUE"));
    QCOMPARE(aircraft[12].unit, std::string("Radians"));
    QCOMPARE(aircraft[24].variable, std::string("TITLE"));
    QCOMPARE(aircraft[24].type, simconnect::DataType::String256);
    QCOMPARE(aircraft.back().variable, std::string("ZULU YEAR"));

    // Definition 1 is fuel: 22 tank variables, with the weight per gallon last.
    const auto fuel = sim.Definition(1);
    QCOMPARE(fuel.size(), std::size_t(23));
    QCOMPARE(fuel[0].variable, std::string("FUEL TANK CENTER LEVEL"));
    QCOMPARE(fuel[21].variable, std::string("FUEL TANK EXTERNAL2 CAPACITY"));
    QCOMPARE(fuel[22].variable, std::string("FUEL WEIGHT PER GALLON"));
    QCOMPARE(sim.Definition(2).size(), std::size_t(11));
    const auto payload = sim.Definition(3);
    // 101 entries, the last being the weight of station 50; this sets the 50-station ceiling seen
    // in payloadRead.
    QCOMPARE(payload.size(), std::size_t(101));
    QCOMPARE(payload[100].variable, std::string("PAYLOAD STATION WEIGHT:50"));
    // Definition 7 is the radios: 10 entries, the last read in unit BCO16.
    const auto radios = sim.Definition(7);
    QCOMPARE(radios.size(), std::size_t(10));
    QCOMPARE(radios[9].unit, std::string("BCO16"));

    // Init subscribes four system events in this order; event 5 is the Pause that
    // foreignOrShortMessages sees logged.
    const auto events = sim.Subscriptions();
    QCOMPARE(events.size(), std::size_t(4));
    const std::vector<std::pair<std::uint32_t, std::string>> expected = {
        {0, "Sim"}, {5, "Pause"}, {2, "SimStart"}, {1, "SimStop"}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        QCOMPARE(events[i].eventId, expected[i].first);
        QCOMPARE(events[i].name, expected[i].second);
    }
}

void TestSimConnectWrapper::aircraftRead_data()
{
    QTest::addColumn<QString>("variable");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("field");
    QTest::addColumn<double>("expected");

    // An empty variable keeps the known state; a named one overrides that single variable first.
    QTest::newRow("latitude") << "" << 0.0 << "latitude" << 50.0333;
    QTest::newRow("longitude") << "" << 0.0 << "longitude" << 8.5706;
    // 12345.9 ft is cut to 12345, not rounded.
    QTest::newRow("altitude truncated") << "" << 0.0 << "altitude" << 12345.0;
    // Truncation goes toward zero: -12.7 becomes -12.
    QTest::newRow("negative altitude toward zero") << "PLANE ALTITUDE" << -12.7 << "altitude" << -12.0;
    QTest::newRow("height") << "" << 0.0 << "height" << 11980.0;
    QTest::newRow("true airspeed") << "" << 0.0 << "tas" << 250.0;
    QTest::newRow("ground speed") << "" << 0.0 << "gs" << 265.0;
    // π/2 radians of true heading give 90 degrees.
    QTest::newRow("true heading in degrees") << "" << 0.0 << "heading" << 90.0;
    // 10 ft/s times 60 gives 600 ft/min.
    QTest::newRow("climb ft/s to ft/min") << "" << 0.0 << "vs" << 600.0;
    // -2.555 ft/s times 60 is -153.3, truncated to -153.
    QTest::newRow("descent truncated") << "VERTICAL SPEED" << -2.555 << "vs" << -153.0;
    QTest::newRow("wind direction") << "" << 0.0 << "windDirection" << 270.0;
    QTest::newRow("wind speed") << "" << 0.0 << "windSpeed" << 35.0;
    // No gust is read, so the gust field holds -1.
    QTest::newRow("no gust") << "" << 0.0 << "gust" << -1.0;
    QTest::newRow("temperature") << "" << 0.0 << "temperature" << -9.5;
    // Metres become km: 20000 m gives 20.0, 800 m gives 0.8, and 12345 m keeps its fraction as
    // 12.345.
    QTest::newRow("visibility km") << "" << 0.0 << "visibility" << 20.0;
    QTest::newRow("visibility 800 m") << "AMBIENT VISIBILITY" << 800.0 << "visibility" << 0.8;
    QTest::newRow("visibility fraction") << "AMBIENT VISIBILITY" << 12345.0 << "visibility" << 12.345;
    QTest::newRow("magnetic variation") << "" << 0.0 << "magvar" << 2.5;
    QTest::newRow("airborne") << "" << 0.0 << "onGround" << 0.0;
    QTest::newRow("on ground") << "SIM ON GROUND" << 1.0 << "onGround" << 1.0;
    // Any nonzero brake position counts as set.
    QTest::newRow("brake half set") << "BRAKE PARKING POSITION" << 0.5 << "parkingBrake" << 1.0;
    QTest::newRow("brake off") << "" << 0.0 << "parkingBrake" << 0.0;
    QTest::newRow("engine running") << "" << 0.0 << "engineOff" << 0.0;
    // Combustion 0 on engine 1 reports the engine off.
    QTest::newRow("engine off") << "GENERAL ENG COMBUSTION:1" << 0.0 << "engineOff" << 1.0;
    QTest::newRow("landing light") << "LIGHT LANDING" << 1.0 << "landingLight" << 1.0;
    QTest::newRow("doors shut") << "" << 0.0 << "doorOpen" << 0.0;
    // An exit open by any amount above 0 marks the door open; exits 3 and 5 both count.
    QTest::newRow("fourth exit ajar") << "EXIT OPEN:3" << 0.2 << "doorOpen" << 1.0;
    QTest::newRow("last exit open") << "EXIT OPEN:5" << 1.0 << "doorOpen" << 1.0;
    QTest::newRow("fuel flow") << "" << 0.0 << "fuelFlow" << 5200.0;
    QTest::newRow("empty weight") << "" << 0.0 << "emptyWeight" << 91000.0;
    QTest::newRow("max gross weight") << "" << 0.0 << "maxGrossWeight" << 174200.0;
    QTest::newRow("total weight") << "" << 0.0 << "totalWeight" << 140500.5;
    // ZULU TIME 45296 s is 12*3600 + 34*60 + 56, so the expected value is FixedClock's seconds for
    // 14 December 2026, 12:34:56.
    QTest::newRow("simulator time") << "" << 0.0 << "time"
                                    << double(testsupport::FixedClock::Seconds(2026, 12, 14, 12, 34, 56));
    // A year of 0 means no date yet, and the time field reads 0.
    QTest::newRow("no date yet") << "ZULU YEAR" << 0.0 << "time" << 0.0;
}

void TestSimConnectWrapper::aircraftRead()
{
    QFETCH(QString, variable);
    QFETCH(double, value);
    QFETCH(QString, field);
    QFETCH(double, expected);

    SimulatedSimulator sim;
    SetKnownState(sim);
    if (!variable.isEmpty()) {
        sim.SetVariable(variable.toStdString(), value);
    }
    SimConnectWrapper wrapper;
    Connect(wrapper);
    QCOMPARE(wrapper.RequestAircraftData(), simconnect::kOk);
    QCOMPARE(wrapper.Dispatch(), int(SimConnectWrapper::AircraftReceived));
    const double actual = Field(wrapper.GetAircraftData(), field);
    // Compared within 1e-4 because the fields are floating point; the message prints both values
    // on failure.
    QVERIFY2(std::fabs(actual - expected) < 1e-4, qPrintable(QString("%1 != %2").arg(actual).arg(expected)));
}

void TestSimConnectWrapper::aircraftTexts()
{
    SimulatedSimulator sim;
    SetKnownState(sim);
    sim.SetTextVariable("TITLE", "Airbus A320 Nimbrava Air");
    sim.SetTextVariable("ATC TYPE", "AIRBUS");
    // Exactly as long as its 32-byte field: no terminator arrives.
    sim.SetTextVariable("ATC ID", std::string(32, 'D'));
    sim.SetTextVariable("ATC MODEL", "A320");
    sim.SetTextVariable("ATC AIRLINE", "Nimbrava");
    SimConnectWrapper wrapper;
    Connect(wrapper);
    wrapper.RequestAircraftData();
    QCOMPARE(wrapper.Dispatch(), int(SimConnectWrapper::AircraftReceived));
    const auto& a = wrapper.GetAircraftData();
    QVERIFY(a.title == L"Airbus A320 Nimbrava Air");
    QVERIFY(a.atcType == L"AIRBUS");
    // All 32 bytes are kept even though no terminator follows them.
    QVERIFY(a.atcId == std::wstring(32, L'D'));
    QVERIFY(a.atcModel == L"A320");
    QVERIFY(a.atcAirline == L"Nimbrava");
}

void TestSimConnectWrapper::zuluTimeIsUtc()
{
    // A zone far from UTC: a local-time conversion would be off by hours.
    const QByteArray oldZone = qgetenv("TZ");
    // NZST-12NZDT puts local time twelve or more hours ahead of UTC.
    qputenv("TZ", "NZST-12NZDT");
    // tzset makes the C library reread TZ before the wrapper converts the time.
    tzset();
    SimulatedSimulator sim;
    SetKnownState(sim);
    // 23:59:30 on 31 December: a local conversion would move the result into another day and year.
    sim.SetVariable("ZULU TIME", 23 * 3600 + 59 * 60 + 30);
    sim.SetVariable("ZULU DAY OF MONTH", 31);
    sim.SetVariable("ZULU MONTH OF YEAR", 12);
    sim.SetVariable("ZULU YEAR", 2026);
    SimConnectWrapper wrapper;
    Connect(wrapper);
    wrapper.RequestAircraftData();
    QCOMPARE(wrapper.Dispatch(), int(SimConnectWrapper::AircraftReceived));
    const std::uint32_t time = wrapper.GetAircraftData().simulatorTime;
    // TZ is restored before the comparison, because a failing QCOMPARE returns at once and would
    // leave the zone changed for later tests.
    if (oldZone.isNull()) {
        qunsetenv("TZ");
    } else {
        qputenv("TZ", oldZone);
    }
    tzset();
    QCOMPARE(std::int64_t(time), testsupport::FixedClock::Seconds(2026, 12, 31, 23, 59, 30));
}

void TestSimConnectWrapper::touchdownRate()
{
    SimulatedSimulator sim;
    SetKnownState(sim);
    SimConnectWrapper wrapper;
    Connect(wrapper);
    // Sets the ground state and vertical speed, reads one aircraft sample and returns its landing
    // rate, or -99999 when no aircraft data came back.
    const auto sample = [&](bool onGround, double feetPerSecond) {
        sim.SetVariable("SIM ON GROUND", onGround ? 1 : 0);
        sim.SetVariable("VERTICAL SPEED", feetPerSecond);
        wrapper.RequestAircraftData();
        if (wrapper.Dispatch() != SimConnectWrapper::AircraftReceived) {
            return -99999;
        }
        return int(wrapper.GetAircraftData().landingRate);
    };

    QCOMPARE(sample(true, 0.0), 0); // standing before the flight
    // While airborne the rate reads 0.
    QCOMPARE(sample(false, 20.0), 0);
    QCOMPARE(sample(false, -5.0), 0);
    QCOMPARE(sample(false, -3.1), 0);
    // On touchdown the rate comes from the last airborne vertical speed: -3.1 ft/s times 60 gives
    // -186, not the -30 of the touching sample.
    QCOMPARE(sample(true, -0.5), -186);
    QCOMPARE(sample(true, 0.0), -186); // kept while rolling out
    // Taking off again clears the kept rate to 0.
    QCOMPARE(sample(false, 15.0), 0);
    QCOMPARE(sample(false, -2.0), 0);
    // The last airborne -2.0 ft/s times 60 gives -120.
    QCOMPARE(sample(true, 0.0), -120); // the second landing's rate
}

void TestSimConnectWrapper::fuelRead()
{
    SimulatedSimulator sim;
    SimConnectWrapper wrapper;
    Connect(wrapper);
    sim.SetVariable("FUEL WEIGHT PER GALLON", 6.7);

    // Every capacity 0: no tanks, but the weight per gallon.
    QCOMPARE(wrapper.RequestFuel(), simconnect::kOk);
    QCOMPARE(wrapper.Dispatch(), int(SimConnectWrapper::FuelReceived));
    QVERIFY(wrapper.GetFuel().GetTanks().empty());
    QCOMPARE(wrapper.GetFuel().GetWeightPerGallon(), 6.7);

    // Three tanks get a capacity, with levels 0.25, 0.5 and 1.0.
    sim.SetVariable("FUEL TANK LEFT MAIN CAPACITY", 50);
    sim.SetVariable("FUEL TANK LEFT MAIN LEVEL", 0.25);
    sim.SetVariable("FUEL TANK CENTER CAPACITY", 100);
    sim.SetVariable("FUEL TANK CENTER LEVEL", 0.5);
    sim.SetVariable("FUEL TANK EXTERNAL2 CAPACITY", 20);
    sim.SetVariable("FUEL TANK EXTERNAL2 LEVEL", 1.0);
    sim.SetVariable("FUEL TANK RIGHT TIP LEVEL", 0.9); // no capacity: not a tank
    wrapper.RequestFuel();
    QCOMPARE(wrapper.Dispatch(), int(SimConnectWrapper::FuelReceived));
    const auto tanks = wrapper.GetFuel().GetTanks();
    QCOMPARE(tanks.size(), std::size_t(3));
    // Tanks come back in definition order, center first, with ids 4, 3 and 11 and the level
    // fraction times 100.
    QCOMPARE(tanks[0].id, 4u);
    QVERIFY(tanks[0].name == L"Center");
    QCOMPARE(tanks[0].level, 50.0);
    QCOMPARE(tanks[0].capacity, 100.0);
    QCOMPARE(tanks[1].id, 3u);
    QVERIFY(tanks[1].name == L"Left Main");
    QCOMPARE(tanks[1].level, 25.0);
    QCOMPARE(tanks[2].id, 11u);
    QVERIFY(tanks[2].name == L"External2");
    QCOMPARE(tanks[2].level, 100.0);
}

void TestSimConnectWrapper::fuelWrite()
{
    SimulatedSimulator sim;
    SimConnectWrapper wrapper;
    Connect(wrapper);
    // Both start at 0.5, so the overwrite is visible.
    sim.SetVariable("FUEL TANK RIGHT MAIN LEVEL", 0.5);
    sim.SetVariable("FUEL TANK LEFT TIP LEVEL", 0.5);

    aviation::structs::AircraftFuel fuel;
    // Levels go in as percent and out as fractions: 80 for id 4 becomes 0.8, and 45 for id 1
    // becomes 0.45.
    fuel.AddTank({80.0, 100.0, 4, L""});
    fuel.AddTank({10.0, 100.0, 4, L""}); // only the first tank of an id counts
    fuel.AddTank({30.0, 0.0, 7, L""});   // no capacity: set empty
    fuel.AddTank({45.0, 20.0, 1, L""});
    QVERIFY(wrapper.SetFuel(fuel));

    QCOMPARE(sim.Variable("FUEL TANK CENTER LEVEL"), 0.8);
    QCOMPARE(sim.Variable("FUEL TANK LEFT TIP LEVEL"), 0.45);
    QCOMPARE(sim.Variable("FUEL TANK RIGHT MAIN LEVEL"), 0.0);
    // External2 was never set on the simulator, so its presence shows that the write also covers
    // tanks the fuel object does not list.
    QVERIFY(sim.HasVariable("FUEL TANK EXTERNAL2 LEVEL"));
    QCOMPARE(sim.Variable("FUEL TANK EXTERNAL2 LEVEL"), 0.0);

    // A refused write makes SetFuel return false.
    sim.SetFailing(Op::SetDataOnSimObject, true);
    QVERIFY(!wrapper.SetFuel(fuel));
}

void TestSimConnectWrapper::payloadRead_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("stations");

    // count is the simulator's station count; stations is how many the wrapper keeps.
    QTest::newRow("none") << 0 << 0;
    QTest::newRow("three") << 3 << 3;
    QTest::newRow("all fifty") << 50 << 50;
    // Counts above the 50 declared stations are capped at 50; a negative count gives none.
    QTest::newRow("more than declared") << 60 << 50;
    QTest::newRow("negative") << -2 << 0;
}

void TestSimConnectWrapper::payloadRead()
{
    QFETCH(int, count);
    QFETCH(int, stations);

    SimulatedSimulator sim;
    SimConnectWrapper wrapper;
    Connect(wrapper);
    sim.SetVariable("PAYLOAD STATION COUNT", count);
    sim.SetTextVariable("PAYLOAD STATION NAME:1", "Pilot");
    sim.SetVariable("PAYLOAD STATION WEIGHT:1", 170);
    sim.SetTextVariable("PAYLOAD STATION NAME:3", "Forward cargo");
    sim.SetVariable("PAYLOAD STATION WEIGHT:3", 1250);
    QCOMPARE(wrapper.RequestPayload(), simconnect::kOk);
    QCOMPARE(wrapper.Dispatch(), int(SimConnectWrapper::PayloadReceived));
    const auto payload = wrapper.GetPayload();
    QCOMPARE(payload.GetStationCount(), stations);
    // Only stations 1 and 3 have data, so station 2 comes back with an empty name.
    if (stations >= 3) {
        const auto list = payload.GetStations();
        QVERIFY(list[0].name == L"Pilot");
        QCOMPARE(list[0].weight, 170.0f);
        // Max weight and type are not read, so they stay 0.
        QCOMPARE(list[0].maxWeight, 0.0f);
        QCOMPARE(list[0].type, 0u);
        QVERIFY(list[1].name.empty());
        QVERIFY(list[2].name == L"Forward cargo");
        QCOMPARE(list[2].weight, 1250.0f);
    }
}

void TestSimConnectWrapper::payloadWrite()
{
    SimulatedSimulator sim;
    SimConnectWrapper wrapper;
    Connect(wrapper);

    aviation::structs::AircraftPayload payload;
    payload.AddStation({L"Pilot", 170.5f, 0.0f, 1});
    payload.AddStation({L"Cargo", 900.0f, 500.0f, 5}); // written whatever its maximum
    // Stations are written by position: the first to weight 1 and the second to weight 2.
    QVERIFY(wrapper.SetPayload(payload));
    QCOMPARE(sim.Variable("PAYLOAD STATION WEIGHT:1"), 170.5);
    QCOMPARE(sim.Variable("PAYLOAD STATION WEIGHT:2"), 900.0);
    // Definition 5 is cleared again after the write.
    QVERIFY(sim.Definition(5).empty());

    sim.SetFailing(Op::SetDataOnSimObject, true);
    QVERIFY(!wrapper.SetPayload(payload));
    sim.SetFailing(Op::SetDataOnSimObject, false);
    sim.SetFailing(Op::ClearDataDefinition, true);
    // A failed definition clear also makes SetPayload return false.
    QVERIFY(!wrapper.SetPayload(payload));
}

void TestSimConnectWrapper::radios_data()
{
    QTest::addColumn<QString>("variable");
    QTest::addColumn<float>("value");
    QTest::addColumn<int>("word");
    QTest::addColumn<int>("expected");

    // Frequencies are kept as MHz times 100: 122.5 gives 12250, and 121.899994 rounds to 12190
    // rather than being truncated to 12189.
    QTest::newRow("com1 active") << "COM ACTIVE FREQUENCY:1" << 122.5f << 0 << 12250;
    QTest::newRow("com1 rounded") << "COM ACTIVE FREQUENCY:1" << 121.899994f << 0 << 12190;
    // 118.025 rounds up to 11803.
    QTest::newRow("com1 standby") << "COM STANDBY FREQUENCY:1" << 118.025f << 1 << 11803;
    QTest::newRow("com2 active") << "COM ACTIVE FREQUENCY:2" << 131.725f << 2 << 13173;
    QTest::newRow("com2 standby") << "COM STANDBY FREQUENCY:2" << 119.1f << 3 << 11910;
    QTest::newRow("nav1 active") << "NAV ACTIVE FREQUENCY:1" << 110.3f << 4 << 11030;
    QTest::newRow("nav1 standby") << "NAV STANDBY FREQUENCY:1" << 113.75f << 5 << 11375;
    QTest::newRow("nav2 active") << "NAV ACTIVE FREQUENCY:2" << 108.2f << 6 << 10820;
    QTest::newRow("nav2 standby") << "NAV STANDBY FREQUENCY:2" << 117.95f << 7 << 11795;
    // The transponder's BCD value passes through unchanged.
    QTest::newRow("transponder bcd") << "TRANSPONDER CODE:1" << float(0x1200) << 8 << 0x1200;
    // ADF arrives in Hz and is kept in kHz, rounded: 1750500 Hz gives 1751.
    QTest::newRow("adf in kHz") << "ADF ACTIVE FREQUENCY:1" << 384000.0f << 9 << 384;
    QTest::newRow("adf top of band") << "ADF ACTIVE FREQUENCY:1" << 1750500.0f << 9 << 1751;
}

void TestSimConnectWrapper::radios()
{
    QFETCH(QString, variable);
    QFETCH(float, value);
    QFETCH(int, word);
    QFETCH(int, expected);

    SimulatedSimulator sim;
    SimConnectWrapper wrapper;
    Connect(wrapper);
    // Before any answer the defaults stand.
    const auto defaults = wrapper.GetRadios();
    QCOMPARE(int(defaults.com2Standby), 11800);
    QCOMPARE(int(defaults.nav1Active), 10800);
    QCOMPARE(int(defaults.transponder), 4696);
    QCOMPARE(int(defaults.adf), 384);
    QCOMPARE(int(defaults.eleventh), 384);

    sim.SetVariable(variable.toStdString(), value);
    QCOMPARE(wrapper.RequestRadios(), simconnect::kOk);
    QCOMPARE(wrapper.Dispatch(), int(SimConnectWrapper::RadiosReceived));
    const auto radios = wrapper.GetRadios();
    // The words in the order the word column counts them, index 0 to 10.
    const std::uint16_t words[] = {radios.com1Active,  radios.com1Standby, radios.com2Active, radios.com2Standby,
                                   radios.nav1Active,  radios.nav1Standby, radios.nav2Active, radios.nav2Standby,
                                   radios.transponder, radios.adf,         radios.eleventh};
    QCOMPARE(int(words[word]), expected);
    // The eleventh word stays 384 whatever was set.
    QCOMPARE(int(radios.eleventh), 384);
}

void TestSimConnectWrapper::weatherObservation()
{
    SimulatedSimulator sim;
    SimConnectWrapper wrapper;
    Connect(wrapper);

    const std::wstring metar = L"EDDF 141250Z 27015G25KT 9999 FEW030 05/01 Q1012";
    QCOMPARE(wrapper.WeatherSetObservation(metar, 0), simconnect::kOk);
    // 1023 characters are the longest accepted; the second argument reaches the simulator as the
    // observation's seconds.
    QCOMPARE(wrapper.WeatherSetObservation(std::wstring(1023, L'A'), 30), simconnect::kOk);
    // Too long for the buffer: refused, nothing sent.
    QCOMPARE(wrapper.WeatherSetObservation(std::wstring(1024, L'B'), 0), simconnect::kFail);

    // Only the two accepted observations arrive, narrowed from wide strings.
    const auto sent = sim.Observations();
    QCOMPARE(sent.size(), std::size_t(2));
    QCOMPARE(sent[0].seconds, 0u);
    QCOMPARE(sent[0].metar, std::string("EDDF 141250Z 27015G25KT 9999 FEW030 05/01 Q1012"));
    QCOMPARE(sent[1].seconds, 30u);
    QCOMPARE(sent[1].metar, std::string(1023, 'A'));
}

void TestSimConnectWrapper::observationAtNearestStation()
{
    SimulatedSimulator sim;
    sim.SetNearestMetar("EDDF 141250Z 24008KT CAVOK 08/02 Q1018");
    SimConnectWrapper wrapper;
    Connect(wrapper);
    // The answer arrives only through Dispatch, so until then the METAR is empty.
    QCOMPARE(wrapper.WeatherRequestObservationAtNearestStation(50.03f, 8.57f), simconnect::kOk);
    QVERIFY(wrapper.GetMetar().empty());
    QCOMPARE(wrapper.Dispatch(), int(SimConnectWrapper::ObservationReceived));
    QVERIFY(wrapper.GetMetar() == L"EDDF 141250Z 24008KT CAVOK 08/02 Q1018");

    // A new request empties the last observation until its answer comes.
    sim.SetSilent(true);
    wrapper.WeatherRequestObservationAtNearestStation(50.03f, 8.57f);
    // A silent simulator yields Nothing, and the earlier METAR does not come back.
    QCOMPARE(wrapper.Dispatch(), int(SimConnectWrapper::Nothing));
    QVERIFY(wrapper.GetMetar().empty());
}

void TestSimConnectWrapper::stationsModesAndClouds()
{
    SimulatedSimulator sim;
    SimConnectWrapper wrapper;
    Connect(wrapper);

    // Sent with request id 7; the name, position and altitude reach the simulator unchanged.
    QCOMPARE(wrapper.WeatherCreateStation("EDDF", "Frankfurt", 50.03f, 8.57f, 364.0f), simconnect::kOk);
    const auto stations = sim.Stations();
    QCOMPARE(stations.size(), std::size_t(1));
    QCOMPARE(stations[0].requestId, 7u);
    QCOMPARE(stations[0].icao, std::string("EDDF"));
    QCOMPARE(stations[0].name, std::string("Frankfurt"));
    QCOMPARE(stations[0].latitude, 50.03f);
    QCOMPARE(stations[0].altitude, 364.0f);

    QCOMPARE(wrapper.WeatherSetModeCustom(), simconnect::kOk);
    QCOMPARE(wrapper.WeatherSetModeTheme("Weather/themes/storm.wt"), simconnect::kOk);
    // ClearWeather shows up as an empty theme followed by custom mode, the last two entries.
    QCOMPARE(wrapper.ClearWeather(), simconnect::kOk);
    const std::vector<std::string> modes = {"custom", "theme:Weather/themes/storm.wt", "theme:", "custom"};
    QCOMPARE(sim.WeatherModes(), modes);

    // Cloud bytes are copied exactly as they arrive, 255 included.
    const std::vector<std::uint8_t> grid = {0, 3, 0, 0, 255, 7};
    sim.SetCloudState(grid);
    // Arguments are min latitude, min longitude and min altitude, then the three maxima; the
    // request goes out with id 6.
    QCOMPARE(wrapper.WeatherRequestCloudState(49.0f, 7.0f, 0.0f, 51.0f, 9.0f, 20000.0f), simconnect::kOk);
    const auto requests = sim.CloudRequests();
    QCOMPARE(requests.size(), std::size_t(1));
    QCOMPARE(requests[0].requestId, 6u);
    QCOMPARE(requests[0].minLongitude, 7.0f);
    QCOMPARE(requests[0].maxAltitude, 20000.0f);
    QCOMPARE(wrapper.Dispatch(), int(SimConnectWrapper::CloudStateReceived));
    QCOMPARE(wrapper.GetCloudBytes(), grid);
}

void TestSimConnectWrapper::textAndFlightPlan()
{
    SimulatedSimulator sim;
    SimConnectWrapper wrapper;
    Connect(wrapper);

    // 1023 characters are accepted; 1024 are refused and never reach the simulator.
    QCOMPARE(wrapper.Text("Weather updated", 5.0f), simconnect::kOk);
    QCOMPARE(wrapper.Text(std::string(1023, 'x'), 1.0f), simconnect::kOk);
    QCOMPARE(wrapper.Text(std::string(1024, 'y'), 1.0f), simconnect::kFail);
    const auto texts = sim.Texts();
    QCOMPARE(texts.size(), std::size_t(2));
    // Each text is sent with type 0x101, the given seconds and event id 3.
    QCOMPARE(texts[0].type, 0x101u);
    QCOMPARE(texts[0].seconds, 5.0f);
    QCOMPARE(texts[0].eventId, 3u);
    QCOMPARE(texts[0].text, std::string("Weather updated"));
    QCOMPARE(texts[1].text.size(), std::size_t(1023));

    QCOMPARE(wrapper.FlightPlanLoad("C:/Plans/EDDF-EGLL"), simconnect::kOk);
    QCOMPARE(sim.FlightPlans(), std::vector<std::string>{"C:/Plans/EDDF-EGLL"});
}

void TestSimConnectWrapper::systemState()
{
    SimulatedSimulator sim;
    SimConnectWrapper wrapper;
    Connect(wrapper);
    // A running simulator's answer to the state request yields Nothing; only a stopped one yields
    // SimNotRunning.
    QCOMPARE(wrapper.RequestSystemState(), simconnect::kOk);
    QCOMPARE(wrapper.Dispatch(), int(SimConnectWrapper::Nothing));
    sim.SetRunning(false);
    wrapper.RequestSystemState();
    QCOMPARE(wrapper.Dispatch(), int(SimConnectWrapper::SimNotRunning));
    // Both requests asked for the Sim state.
    QCOMPARE(sim.SystemStateRequests(), (std::vector<std::string>{"Sim", "Sim"}));
}

void TestSimConnectWrapper::dispatchWaitsForDelayedReplies_data()
{
    QTest::addColumn<int>("delay");
    QTest::addColumn<int>("pass");

    // A reply held back for delay passes arrives on pass delay plus one: 9 gives 10, and 10 gives
    // 11.
    QTest::newRow("at once") << 0 << 1;
    QTest::newRow("on the tenth pass") << 9 << 10;
    QTest::newRow("after ten passes") << 10 << 11;
}

void TestSimConnectWrapper::dispatchWaitsForDelayedReplies()
{
    QFETCH(int, delay);
    QFETCH(int, pass);

    SimulatedSimulator sim;
    SetKnownState(sim);
    SimConnectWrapper wrapper;
    Connect(wrapper);
    sim.SetReplyDelay(delay);
    wrapper.RequestAircraftData();
    int received = 0;
    // Polls at most 20 times and remembers the pass on which the aircraft data arrived.
    for (int i = 1; i <= 20 && received == 0; ++i) {
        if (wrapper.Dispatch() == SimConnectWrapper::AircraftReceived) {
            received = i;
        }
    }
    QCOMPARE(received, pass);
}

void TestSimConnectWrapper::exceptions()
{
    SimulatedSimulator sim;
    SimConnectWrapper wrapper;
    Connect(wrapper);
    std::vector<std::string> lines;
    // Captures debug lines so the logged exception text can be checked.
    platform::SetDebugOutputSink([&lines](const std::string& line) { lines.push_back(line); });

    // The next observation draws exception 14 with index 2, while the send itself still succeeds.
    sim.SetException(Op::WeatherSetObservation, 14, 2);
    QCOMPARE(wrapper.WeatherSetObservation(L"EDDF BAD", 0), simconnect::kOk);
    // Packet id of this send, which the exception text has to repeat as SendID.
    const std::uint32_t sendId = wrapper.GetLastSentPacketId();
    QCOMPARE(wrapper.Dispatch(), int(SimConnectWrapper::ExceptionReceived));
    // Exception name, number, SendID, Index and the message size, separated by double spaces.
    const std::wstring expected = L"***** SIMCONNECT_EXCEPTION_WEATHER_INVALID_METAR EXCEPTION=14  SendID=" +
                                  std::to_wstring(sendId) + L"  Index=2  cbData=28";
    QVERIFY(wrapper.GetExceptionText() == expected);
    // The same text, ending in a newline, goes to the debug output.
    QVERIFY(std::find(lines.begin(), lines.end(), QString::fromStdWString(expected + L"\n").toStdString()) !=
            lines.end());

    // Sending the next observation forgets the last exception.
    sim.ClearException(Op::WeatherSetObservation);
    wrapper.WeatherSetObservation(L"EDDF 141250Z 27015KT CAVOK 05/01 Q1012", 0);
    QVERIFY(wrapper.GetExceptionText().empty());
    // Back to Quiet before lines goes out of scope, since the capturing sink holds a reference to
    // it.
    platform::SetDebugOutputSink(Quiet);
}

void TestSimConnectWrapper::exceptionNames_data()
{
    QTest::addColumn<uint>("id");
    QTest::addColumn<QString>("name");

    QTest::newRow("none") << 0u << "SIMCONNECT_EXCEPTION_NONE";
    QTest::newRow("invalid metar") << 14u << "SIMCONNECT_EXCEPTION_WEATHER_INVALID_METAR";
    QTest::newRow("object type, as spelled") << 24u << "SIMCONNECT_EXCEPTION_OPERATION_INVALID_FOR_OJBECT_TYPE";
    QTest::newRow("last named") << 37u << "SIMCONNECT_EXCEPTION_OBJECT_SCHEDULE";
    // Ids without a name, inside or beyond the table, fall back to the prefix followed by the
    // number.
    QTest::newRow("unnamed") << 5u << "SIMCONNECT_EXCEPTION_5";
    QTest::newRow("beyond the list") << 38u << "SIMCONNECT_EXCEPTION_38";
}

void TestSimConnectWrapper::exceptionNames()
{
    QFETCH(uint, id);
    QFETCH(QString, name);
    QCOMPARE(QString::fromStdWString(SimConnectWrapper::GetExceptionName(id)), name);
}

void TestSimConnectWrapper::failures()
{
    SimulatedSimulator sim;
    {
        // Never opened: every call fails and nothing arrives.
        SimConnectWrapper wrapper;
        QVERIFY(simconnect::Failed(wrapper.Init()));
        QVERIFY(simconnect::Failed(wrapper.RequestAircraftData()));
        QVERIFY(simconnect::Failed(wrapper.WeatherSetModeCustom()));
        QVERIFY(simconnect::Failed(wrapper.Text("hello", 1.0f)));
        // A payload with one default station still fails on a wrapper that is not open.
        QVERIFY(!wrapper.SetPayload([] {
            aviation::structs::AircraftPayload p;
            p.AddStation({});
            return p;
        }()));
        QCOMPARE(wrapper.Dispatch(), int(SimConnectWrapper::Nothing));
        // Nothing was sent, so the last sent packet id is 0.
        QCOMPARE(wrapper.GetLastSentPacketId(), 0u);
    }

    SimConnectWrapper wrapper;
    Connect(wrapper);
    sim.SetFailing(Op::RequestDataOnSimObject, true);
    QVERIFY(simconnect::Failed(wrapper.RequestAircraftData()));
    // Radio requests fail too, so they go through the same object-data request as the aircraft.
    QVERIFY(simconnect::Failed(wrapper.RequestRadios()));
    sim.SetFailing(Op::RequestDataOnSimObject, false);
    sim.SetFailing(Op::WeatherCreateStation, true);
    QVERIFY(simconnect::Failed(wrapper.WeatherCreateStation("EDDF", "Frankfurt", 50, 8, 364)));
    sim.SetFailing(Op::FlightPlanLoad, true);
    QVERIFY(simconnect::Failed(wrapper.FlightPlanLoad("plan")));
    sim.SetFailing(Op::WeatherSetModeCustom, true);
    // ClearWeather ends by setting custom mode, so refusing that mode makes the whole call fail.
    QVERIFY(simconnect::Failed(wrapper.ClearWeather()));

    // A silent simulator takes the request and never answers, however long we poll.
    sim.SetSilent(true);
    QCOMPARE(wrapper.RequestAircraftData(), simconnect::kOk);
    for (int i = 0; i < 10; ++i) {
        QCOMPARE(wrapper.Dispatch(), int(SimConnectWrapper::Nothing));
    }
}

void TestSimConnectWrapper::foreignOrShortMessages()
{
    SimulatedSimulator sim;
    SetKnownState(sim);
    SimConnectWrapper wrapper;
    Connect(wrapper);
    wrapper.RequestAircraftData();
    QCOMPARE(wrapper.Dispatch(), int(SimConnectWrapper::AircraftReceived));

    std::vector<std::string> lines;
    platform::SetDebugOutputSink([&lines](const std::string& line) { lines.push_back(line); });
    // Object data under request id 0, the id the aircraft data is matched by, but only 100 bytes:
    // shorter than the aircraft block.
    simconnect::Message shortData;
    shortData.kind = simconnect::ReceiveKind::ObjectData;
    shortData.requestId = 0;
    shortData.data.assign(100, 0xFF);
    sim.QueueMessage(shortData);
    simconnect::Message otherRequest = shortData;
    // The same data under request id 4, which no request in this test used.
    otherRequest.requestId = 4;
    sim.QueueMessage(otherRequest);
    simconnect::Message strayObservation;
    strayObservation.kind = simconnect::ReceiveKind::WeatherObservation;
    // Observation and cloud replies under request ids other than the ones their requests use are
    // ignored.
    strayObservation.requestId = 3;
    strayObservation.metar = "KJFK";
    sim.QueueMessage(strayObservation);
    simconnect::Message strayClouds;
    strayClouds.kind = simconnect::ReceiveKind::CloudState;
    strayClouds.requestId = 1;
    strayClouds.data = {1, 2, 3};
    sim.QueueMessage(strayClouds);
    simconnect::Message pause;
    pause.kind = simconnect::ReceiveKind::Event;
    // Event 5 is the Pause subscription; it is only logged.
    pause.eventId = 5;
    sim.QueueMessage(pause);

    // Each Dispatch consumes one queued message, so five passes empty the queue.
    for (int i = 0; i < 5; ++i) {
        QCOMPARE(wrapper.Dispatch(), int(SimConnectWrapper::Nothing));
    }
    QCOMPARE(sim.PendingMessages(), 0);
    // The short block was refused, not read past its end: the last state stands.
    QCOMPARE(wrapper.GetAircraftData().altitude, 12345);
    QVERIFY(wrapper.GetMetar().empty());
    QVERIFY(wrapper.GetCloudBytes().empty());
    // The pause event was logged as Sim Pause.
    QVERIFY(std::find(lines.begin(), lines.end(), "Sim Pause") != lines.end());
    platform::SetDebugOutputSink(Quiet);

    // Without its definitions a wrapper cannot lay out object data, whatever its size.
    SimConnectWrapper undeclared;
    // Opened but not initialised, so no definitions are declared.
    QCOMPARE(undeclared.Open(), simconnect::kOk);
    QCOMPARE(undeclared.Dispatch(), int(SimConnectWrapper::Opened));
    simconnect::Message aircraft = shortData;
    aircraft.data.assign(2000, 0);
    sim.QueueMessage(aircraft);
    QCOMPARE(undeclared.Dispatch(), int(SimConnectWrapper::Nothing));
    // The fields keep their defaults: altitude 0 and title unknown.
    QCOMPARE(undeclared.GetAircraftData().altitude, 0);
    QVERIFY(undeclared.GetAircraftData().title == L"unknown");
}

QTEST_GUILESS_MAIN(TestSimConnectWrapper)
#include "tst_simconnectwrapper.moc"

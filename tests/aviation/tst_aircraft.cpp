/*
 * Checks the aircraft structures of the aviation library by what they show after use: the defaults
 * a new aircraft and payload station carry, how the payload and fuel lists add, replace and rename
 * entries, and how copying and moving carry every part. Each slot builds its own objects, so no
 * state passes from one slot to the next. The data-driven slots take their rows from the matching
 * _data function, and QFETCH reads the row's columns by name.
 */
#include <QtTest>

#include <utility>

#include "aviation/aircraft.h"

using namespace aviation::structs;

class TestAircraft : public QObject
{
    Q_OBJECT

private slots:
    void defaults();
    void payloadStation();
    void setStationBounds_data();
    void setStationBounds();
    void tankNames_data();
    void tankNames();
    void tankLevel();
    void copyCarriesPayloadAndFuel();
    void detailMoveEmptiesSource();
};

// A default aircraft: the gust reads -1, the title and the ATC airline both start as L"unknown"
// while the manufacturer stays empty, and the position is the origin (0, 0).
void TestAircraft::defaults()
{
    const Aircraft aircraft;
    QCOMPARE(aircraft.wind.GetGust(), -1.0);
    QCOMPARE(aircraft.outsideTemperature, 13.0f);
    QCOMPARE(aircraft.visibility, 99999.0f);
    QCOMPARE(aircraft.paxWeight, 180);
    QCOMPARE(int(aircraft.paxAsWeight), 0);
    QCOMPARE(int(aircraft.reserved8[8]), 10);
    QCOMPARE(int(aircraft.reserved8[7]), 0);
    QVERIFY(aircraft.title == L"unknown");
    QVERIFY(aircraft.atcAirline == L"unknown");
    QVERIFY(aircraft.manufacturer.empty());
    QVERIFY(aircraft.position == aviation::Position(0, 0));
}

// The default and the four-argument constructors both fill the same seven type names, so a station
// built either way can be indexed from 0 to 6.
void TestAircraft::payloadStation()
{
    const AircraftPayloadStation station;
    QVERIFY(station.name == L"unknow");
    QCOMPARE(station.typeNames.size(), std::size_t(7));
    QVERIFY(station.typeNames[4] == L"Buisness Class");
    QVERIFY(station.typeNames[6] == L"Baggage");

    // The third argument, 2000, becomes maxWeight.
    const AircraftPayloadStation cargo(L"Fwd hold", 120.0f, 2000.0f, 5);
    QCOMPARE(cargo.typeNames.size(), std::size_t(7));
    QCOMPARE(cargo.maxWeight, 2000.0f);
}

// Each row adds `stations` equal seats and then asks SetStation to replace the one at `index`.
// Only an index inside [0, stations) changes anything.
void TestAircraft::setStationBounds_data()
{
    QTest::addColumn<int>("stations");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("changed");

    QTest::newRow("inside") << 3 << 1 << true;
    QTest::newRow("past the end") << 3 << 5 << false;
    QTest::newRow("negative") << 3 << -1 << false;
    QTest::newRow("empty payload") << 0 << 0 << false;
}

void TestAircraft::setStationBounds()
{
    QFETCH(int, stations);
    QFETCH(int, index);
    QFETCH(bool, changed);

    AircraftPayload payload;
    for (int i = 0; i < stations; ++i) {
        payload.AddStation(AircraftPayloadStation(L"Seat", 100.0f, 200.0f, 2));
    }
    QCOMPARE(payload.GetStationCount(), stations);
    // An index that is negative, past the end, or used on an empty payload leaves the list
    // untouched. The size check below shows that nothing was appended in its place either.
    payload.SetStation(AircraftPayloadStation(L"Changed", 1.0f, 2.0f, 1), index);
    bool found = false;
    for (const auto& station : payload.GetStations()) {
        found = found || station.name == L"Changed";
    }
    QCOMPARE(found, changed);
    QCOMPARE(int(payload.GetStations().size()), stations);
}

// Ids 1 to 11 give fixed tank names whatever name the tank was built with. Ids 0 and 12 fall
// outside that range and keep the given L"X".
void TestAircraft::tankNames_data()
{
    QTest::addColumn<uint>("id");
    QTest::addColumn<QString>("expected");

    QTest::newRow("left tip") << 1u << "Left Tip";
    QTest::newRow("center") << 4u << "Center";
    QTest::newRow("right main") << 7u << "Right Main";
    QTest::newRow("external2") << 11u << "External2";
    QTest::newRow("unknown id keeps name") << 12u << "X";
    QTest::newRow("zero keeps name") << 0u << "X";
}

void TestAircraft::tankNames()
{
    QFETCH(uint, id);
    QFETCH(QString, expected);

    AircraftFuel fuel;
    fuel.AddTank(AircraftFuelTank(50.0, 100.0, id, L"X"));
    QCOMPARE(QString::fromStdWString(fuel.GetTanks().at(0).name), expected);
}

void TestAircraft::tankLevel()
{
    AircraftFuel fuel;
    fuel.AddTank(AircraftFuelTank(10.0, 100.0, 3, L""));
    fuel.AddTank(AircraftFuelTank(20.0, 100.0, 7, L""));
    fuel.AddTank(AircraftFuelTank(30.0, 50.0, 3, L""));
    // SetTankLevel sets every tank with that id, not only the first. Tanks 0 and 2 share id 3 and
    // both become 75, though their capacities (100 and 50) differ, while tank 1, with id 7, keeps
    // 20.
    fuel.SetTankLevel(3, 75.0);
    const auto tanks = fuel.GetTanks();
    QCOMPARE(tanks[0].level, 75.0);
    QCOMPARE(tanks[1].level, 20.0);
    QCOMPARE(tanks[2].level, 75.0);
}

// Assignment and copy construction both carry the payload stations, the fuel tanks with their
// weight per gallon, and plain fields such as altitude and author.
void TestAircraft::copyCarriesPayloadAndFuel()
{
    Aircraft aircraft;
    aircraft.payload.AddStation(AircraftPayloadStation(L"Pilot", 180.0f, 250.0f, 1));
    aircraft.fuel.AddTank(AircraftFuelTank(80.0, 40.0, 4, L""));
    aircraft.fuel.SetWeightPerGallon(6.7);
    aircraft.altitude = 35000;
    aircraft.author = L"me";

    Aircraft copy;
    copy = aircraft;
    QCOMPARE(copy.payload.GetStationCount(), 1);
    QCOMPARE(copy.fuel.GetTanks().size(), std::size_t(1));
    QCOMPARE(copy.fuel.GetWeightPerGallon(), 6.7);
    QCOMPARE(copy.altitude, 35000);
    QVERIFY(copy.author == L"me");

    const Aircraft constructed(aircraft);
    QCOMPARE(constructed.fuel.GetWeightPerGallon(), 6.7);
}

// After move assignment, every string and list of the moved-from detail that is checked here reads
// empty.
void TestAircraft::detailMoveEmptiesSource()
{
    AircraftDetail source;
    source.title = L"Cessna";
    source.climbTable.push_back(PerformancePoint{1000, 80, 700, 9.5f});
    source.texts.push_back(L"x");
    AircraftDetail target;
    target = std::move(source);
    QVERIFY(target.title == L"Cessna");
    QCOMPARE(target.climbTable.size(), std::size_t(1));
    QVERIFY(source.title.empty());
    QVERIFY(source.atcType.empty());
    QVERIFY(source.climbTable.empty());
    QVERIFY(source.texts.empty());
}

QTEST_GUILESS_MAIN(TestAircraft)
#include "tst_aircraft.moc"

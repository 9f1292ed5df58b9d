/*
 * Checks the payload side of the bridge protocol: reading the aircraft, fuel, payload, radio and
 * time answers out of a BridgeMessage's data, writing fuel, payload, wind and radio text, and the
 * payloadtext number helpers used in both directions. Answers are colon-separated key=value
 * fields, and stations are split further by '|'. The aircraft answer comes from a test data file
 * cut into fields, so rows can truncate it or replace single fields. init installs a sink that
 * collects every debug line and cleanup removes it; tests count those lines to see when a reader
 * reported a fault.
 */
#include <QtTest>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "aviation/aircraft.h"
#include "aviation/wind.h"
#include "fsinterface/bridgemessage.h"
#include "fsinterface/caircraft.h"
#include "fsinterface/payloadtext.h"
#include "platform/debugoutput.h"
#include "support/commalocale.h"
#include "support/testdata.h"

using namespace aviation::structs;
using namespace std::string_literals;

// The std::string columns carry raw wire text, including Latin-1 bytes.
Q_DECLARE_METATYPE(std::string)

namespace {

// Wraps text as an answer frame with command 7. Each test passes the id that matches the answer it
// builds: 2 aircraft, 3 fuel, 4 payload, 18 radio, 23 time.
BridgeMessage Answer(std::uint8_t msgId, const std::string& data)
{
    return BridgeMessage(7, msgId, data.c_str());
}

// Reads the reference aircraft answer and splits it at every ':' into single fields, so a test can
// address one field by index, such as 12 for IsOnGround.
std::vector<std::string> AircraftFields()
{
    const QList<QByteArray> parts = testsupport::ReadData(QStringLiteral("bridge/aircraft_answer.txt")).split(':');
    std::vector<std::string> fields;
    for (const QByteArray& part : parts) {
        fields.push_back(part.toStdString());
    }
    return fields;
}

// Rejoins the first count fields with ':'. A count beyond the list uses all fields, so
// Join({"a","b"}, 5) gives "a:b".
std::string Join(const std::vector<std::string>& fields, std::size_t count)
{
    std::string text;
    for (std::size_t i = 0; i < count && i < fields.size(); ++i) {
        text += (i ? ":" : "") + fields[i];
    }
    return text;
}

} // namespace

class TestBridgeMessagePayloads : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup() { platform::SetDebugOutputSink({}); }

    void aircraftComplete();
    void aircraftFieldCount_data();
    void aircraftFieldCount();
    void aircraftFlag_data();
    void aircraftFlag();
    void aircraftMalformedField_data();
    void aircraftMalformedField();

    void fuelAnswer_data();
    void fuelAnswer();
    void payloadAnswer_data();
    void payloadAnswer();
    void radioAnswer_data();
    void radioAnswer();
    void timeAnswer_data();
    void timeAnswer();

    void fuelText();
    void payloadText();
    void namesCannotShiftFields();
    void windText();
    void radioText();
    void typedMessages();
    void decimalCommaLocale();
    void numbersAsPrintf_data();
    void numbersAsPrintf();
    void readNumbers_data();
    void readNumbers();

private:
    std::vector<std::string> m_debugLines;
};

// Clearing here keeps lines from one test out of another test's counts.
void TestBridgeMessagePayloads::init()
{
    m_debugLines.clear();
    platform::SetDebugOutputSink([this](const std::string& line) { m_debugLines.push_back(line); });
}

// With all 28 fields every value is filled and no debug line is logged.
void TestBridgeMessagePayloads::aircraftComplete()
{
    const AircraftData aircraft = CAIRCRAFT::FromString(Answer(2, Join(AircraftFields(), 28)));
    QCOMPARE(aircraft.heightAboveGround, 1520);
    QCOMPARE(aircraft.altitude, 3250);
    QCOMPARE(aircraft.trueAirspeed, 142);
    QCOMPARE(aircraft.groundSpeed, 151);
    QCOMPARE(aircraft.heading, 273.25);
    QCOMPARE(aircraft.verticalSpeed, -500);
    QCOMPARE(aircraft.wind.GetDirection(), 250.5);
    QCOMPARE(aircraft.wind.GetSpeed(), 12.25);
    QCOMPARE(aircraft.wind.GetGust(), -1.0);
    QCOMPARE(aircraft.magneticVariation, -2.5f);
    QCOMPARE(aircraft.visibility, 16.09f);
    QCOMPARE(aircraft.position.GetLatitude(), 50.033333);
    QCOMPARE(aircraft.position.GetLongitude(), 8.570556);
    QCOMPARE(int(aircraft.onGround), 0);
    QCOMPARE(int(aircraft.engineOff), 0);
    QCOMPARE(int(aircraft.landingLight), 1);
    QCOMPARE(int(aircraft.doorOpen), 0);
    QCOMPARE(int(aircraft.parkingBrake), 1);
    QVERIFY(aircraft.title == L"Cessna 172 Skyhawk");
    QVERIFY(aircraft.atcId == L"D-EABC");
    QVERIFY(aircraft.atcAirline == L"Privat Fl\u00fcge"); // Latin-1 on the wire
    QVERIFY(aircraft.atcType == L"C172");
    QCOMPARE(aircraft.fuelFlow, 54.5f);
    QCOMPARE(aircraft.emptyWeight, 1691.0f);
    QCOMPARE(aircraft.maxGrossWeight, 2550.0f);
    QCOMPARE(aircraft.totalWeight, 2301.5f);
    QCOMPARE(aircraft.landingRate, -142);
    QCOMPARE(aircraft.simulatorTime, 1765712400u);
    QCOMPARE(aircraft.outsideTemperature, 8.5f);
    QCOMPARE(m_debugLines.size(), std::size_t(0));
}

// A block of fields is kept only when all of its fields are present. Below 17 fields nothing is
// read and nothing is logged. From 17 to 20 only the main block is kept, with one logged line. 21
// adds the texts. 25 and 26 add the weights without a log line. 27 adds the times but logs. 28
// reads everything.
void TestBridgeMessagePayloads::aircraftFieldCount_data()
{
    QTest::addColumn<int>("fields");
    QTest::addColumn<bool>("mainRead");  // fields 0 to 16
    QTest::addColumn<bool>("textsRead"); // fields 17 to 20
    QTest::addColumn<bool>("tailRead");  // fields 21 to 24
    QTest::addColumn<bool>("timesRead"); // fields 25 and 26
    QTest::addColumn<bool>("oatRead");   // field 27
    QTest::addColumn<int>("errorLines");

    QTest::newRow("16") << 16 << false << false << false << false << false << 0;
    QTest::newRow("17") << 17 << true << false << false << false << false << 1;
    QTest::newRow("20") << 20 << true << false << false << false << false << 1;
    QTest::newRow("21") << 21 << true << true << false << false << false << 1;
    QTest::newRow("25") << 25 << true << true << true << false << false << 0;
    QTest::newRow("26") << 26 << true << true << true << false << false << 0;
    QTest::newRow("27") << 27 << true << true << true << true << false << 1;
    QTest::newRow("28") << 28 << true << true << true << true << true << 0;
}

void TestBridgeMessagePayloads::aircraftFieldCount()
{
    QFETCH(int, fields);
    QFETCH(bool, mainRead);
    QFETCH(bool, textsRead);
    QFETCH(bool, tailRead);
    QFETCH(bool, timesRead);
    QFETCH(bool, oatRead);
    QFETCH(int, errorLines);

    const AircraftData aircraft = CAIRCRAFT::FromString(Answer(2, Join(AircraftFields(), std::size_t(fields))));
    QCOMPARE(aircraft.heightAboveGround, mainRead ? 1520 : 0);
    QCOMPARE(int(aircraft.parkingBrake), mainRead ? 1 : 0);
    QCOMPARE(aircraft.title == L"Cessna 172 Skyhawk", textsRead);
    QCOMPARE(aircraft.atcType == L"C172", textsRead);
    QCOMPARE(aircraft.totalWeight, tailRead ? 2301.5f : 0.0f);
    QCOMPARE(aircraft.simulatorTime, timesRead ? 1765712400u : 0u);
    // The temperature is 13.0 whenever field 27 is not read.
    QCOMPARE(aircraft.outsideTemperature, oatRead ? 8.5f : 13.0f);
    QCOMPARE(int(m_debugLines.size()), errorLines);
    if (errorLines > 0) {
        // The first logged line starts with a newline followed by the reader's name.
        QVERIFY(QString::fromStdString(m_debugLines[0]).startsWith("\nError in CAIRCRAFT::FromString - "));
    }
}

// Only the exact text "1" counts as set. "01", "true", a trailing space and an empty value all
// read as 0.
void TestBridgeMessagePayloads::aircraftFlag_data()
{
    QTest::addColumn<std::string>("value");
    QTest::addColumn<int>("onGround");
    QTest::newRow("1") << "1"s << 1;
    QTest::newRow("0") << "0"s << 0;
    QTest::newRow("true") << "true"s << 0;
    QTest::newRow("01") << "01"s << 0;
    QTest::newRow("1 space") << "1 "s << 0;
    QTest::newRow("empty") << ""s << 0;
}

void TestBridgeMessagePayloads::aircraftFlag()
{
    QFETCH(std::string, value);
    QFETCH(int, onGround);
    std::vector<std::string> fields = AircraftFields();
    fields[12] = "IsOnGround=" + value;
    const AircraftData aircraft = CAIRCRAFT::FromString(Answer(2, Join(fields, 28)));
    QCOMPARE(int(aircraft.onGround), onGround);
    // The last field still reads 8.5, so an unusual flag value does not stop the rest of the
    // answer from being read.
    QCOMPARE(aircraft.outsideTemperature, 8.5f);
}

// Each row spoils one field with a cut-short or empty key, and reading stops there. With field 3
// spoiled, TAS from field 2 is still 142 but the wind speed in field 7 stays 0. A spoiled field 18
// also loses the title in field 17, because fields 17 to 20 are kept or dropped together.
void TestBridgeMessagePayloads::aircraftMalformedField_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<std::string>("text");
    QTest::addColumn<int>("trueAirspeed");
    QTest::addColumn<double>("windSpeed");
    QTest::addColumn<bool>("titleRead");

    QTest::newRow("ground speed key only partly") << 3 << "GS"s << 142 << 0.0 << false;
    QTest::newRow("wind speed short") << 7 << "Wind"s << 142 << 0.0 << false;
    QTest::newRow("registration short") << 18 << "Re"s << 142 << 12.25 << false;
    QTest::newRow("fuel flow short") << 21 << ""s << 142 << 12.25 << true;
}

void TestBridgeMessagePayloads::aircraftMalformedField()
{
    QFETCH(int, field);
    QFETCH(std::string, text);
    QFETCH(int, trueAirspeed);
    QFETCH(double, windSpeed);
    QFETCH(bool, titleRead);

    std::vector<std::string> fields = AircraftFields();
    fields[std::size_t(field)] = text;
    const AircraftData aircraft = CAIRCRAFT::FromString(Answer(2, Join(fields, 28)));
    QCOMPARE(aircraft.trueAirspeed, trueAirspeed);
    QCOMPARE(aircraft.wind.GetSpeed(), windSpeed);
    QCOMPARE(aircraft.wind.GetGust(), -1.0);
    QCOMPARE(aircraft.title == L"Cessna 172 Skyhawk", titleRead);
    // atcId keeps "unknown" whenever the text block is not read.
    QCOMPARE(aircraft.atcId == L"unknown", !titleRead);
    // Nothing after the faulty field is read.
    QCOMPARE(aircraft.outsideTemperature, 13.0f);
    QCOMPARE(aircraft.fuelFlow, 0.0f);
    // Exactly one line is logged for the faulty field.
    QCOMPARE(m_debugLines.size(), std::size_t(1));
}

// Tank names here come from the station ID, not from the Name part on the wire: 3 reads as "Left
// Main", 4 as "Center", 12 as "Aft Aux" and 1 as "Left Tip". The count is capped by the stations
// present, so 2147483647 still reads the one station there. With count 2, a third station is
// ignored, and a negative count reads none.
void TestBridgeMessagePayloads::fuelAnswer_data()
{
    QTest::addColumn<std::string>("data");
    QTest::addColumn<QStringList>("tanks"); // "id name capacity level"
    QTest::addColumn<double>("perGallon");

    QTest::newRow("second station missing") << "NumOfStation=2:FuelWeight=6.0:StationID=3|Name=X|Capacity=40|Level=50"s
                                            << QStringList{"3 Left Main 40 50"} << 6.0;
    QTest::newRow("three parts") << "NumOfStation=1:FuelWeight=6.0:StationID=3|Name=X|Capacity=40"s << QStringList{}
                                 << 6.0;
    QTest::newRow("one field") << "NumOfStation=0"s << QStringList{} << 0.0;
    QTest::newRow("empty") << ""s << QStringList{} << 0.0;
    QTest::newRow("two tanks, extra field ignored")
        << "NumOfStation=2:FuelWeight=6.7:StationID=12|Name=Aft Aux|Capacity=12.5|Level=80:"
           "StationID=4|Name=C|Capacity=100|Level=10.25:StationID=5|Name=Z|Capacity=1|Level=1"s
        << QStringList{"12 Aft Aux 12.5 80", "4 Center 100 10.25"} << 6.7;
    // A station with a cut-short key or only three parts yields no tank, but a FuelWeight already
    // read is kept. A spoiled first or second key leaves the weight at 0.
    QTest::newRow("short key in part") << "NumOfStation=2:FuelWeight=6.0:StationID=3|Name=X|Capacity=40|Lev"s
                                       << QStringList{} << 6.0;
    QTest::newRow("short first key") << "NumOf:FuelWeight=6.0"s << QStringList{} << 0.0;
    QTest::newRow("short second key") << "NumOfStation=1:Fuel"s << QStringList{} << 0.0;
    QTest::newRow("absurd count") << "NumOfStation=2147483647:FuelWeight=6:StationID=1|Name=|Capacity=2|Level=3"s
                                  << QStringList{"1 Left Tip 2 3"} << 6.0;
    QTest::newRow("negative count") << "NumOfStation=-5:FuelWeight=6:StationID=1|Name=|Capacity=2|Level=3"s
                                    << QStringList{} << 6.0;
}

void TestBridgeMessagePayloads::fuelAnswer()
{
    QFETCH(std::string, data);
    QFETCH(QStringList, tanks);
    QFETCH(double, perGallon);

    // Each tank becomes "id name capacity level" text so that a row can list the expected tanks as
    // strings.
    const AircraftFuel fuel = Answer(3, data).ToAircraftFuel();
    QStringList read;
    for (const AircraftFuelTank& tank : fuel.GetTanks()) {
        read << QStringLiteral("%1 %2 %3 %4")
                    .arg(tank.id)
                    .arg(QString::fromStdWString(tank.name))
                    .arg(tank.capacity)
                    .arg(tank.level);
    }
    QCOMPARE(read, tanks);
    QCOMPARE(fuel.GetWeightPerGallon(), perGallon);
}

// Payload station names are read from the wire, and Latin-1 bytes become the matching wide
// characters, so 0xE4 becomes U+00E4. Reading stops at the first station that lacks exactly four
// parts or has a cut-short key. A count above the stations present reads only those present.
void TestBridgeMessagePayloads::payloadAnswer_data()
{
    QTest::addColumn<std::string>("data");
    QTest::addColumn<QStringList>("stations"); // "name type maxWeight weight"

    QTest::newRow("none") << "NumOfStation=0"s << QStringList{};
    QTest::newRow("empty") << ""s << QStringList{};
    QTest::newRow("two") << "NumOfStation=2:StationName=Pilot|Type=1|MaxWeight=300|Weight=170.5:"
                            "StationName=Fwd Cargo|Type=5|MaxWeight=1200|Weight=0"s
                         << QStringList{"Pilot 1 300 170.5", "Fwd Cargo 5 1200 0"};
    QTest::newRow("count above fields") << "NumOfStation=3:StationName=A|Type=2|MaxWeight=9|Weight=8"s
                                        << QStringList{"A 2 9 8"};
    QTest::newRow("five parts stop") << "NumOfStation=2:StationName=A|Type=2|MaxWeight=9|Weight=8:"
                                        "StationName=B|Type=2|MaxWeight=9|Weight=8|x"s
                                     << QStringList{"A 2 9 8"};
    QTest::newRow("short name key") << "NumOfStation=1:Station|Type=2|MaxWeight=9|Weight=8"s << QStringList{};
    QTest::newRow("short count key") << "Num:StationName=A|Type=2|MaxWeight=9|Weight=8"s << QStringList{};
    QTest::newRow("latin1 name") << "NumOfStation=1:StationName=G\xe4ste|Type=2|MaxWeight=9|Weight=8"s
                                 << QStringList{QStringLiteral("G\u00e4ste 2 9 8")};
}

void TestBridgeMessagePayloads::payloadAnswer()
{
    QFETCH(std::string, data);
    QFETCH(QStringList, stations);

    const AircraftPayload payload = Answer(4, data).ToAircraftPayload();
    QStringList read;
    for (const AircraftPayloadStation& station : payload.GetStations()) {
        read << QStringLiteral("%1 %2 %3 %4")
                    .arg(QString::fromStdWString(station.name))
                    .arg(station.type)
                    .arg(double(station.maxWeight))
                    .arg(double(station.weight));
    }
    QCOMPARE(read, stations);
    // The station count reflects the stations actually read, not the announced count.
    QCOMPARE(payload.GetStationCount(), std::int32_t(stations.size()));
}

// All ten fields must be present and well formed, otherwise every value keeps its default, as the
// nine-field and short-key rows show. Values wrap to 16 bits, so 77536 - 65536 gives 12000. The
// eleventh value is not read from the answer and stays 384.
void TestBridgeMessagePayloads::radioAnswer_data()
{
    QTest::addColumn<std::string>("data");
    QTest::addColumn<QList<int>>("values");

    const QList<int> defaults{11800, 11800, 11800, 11800, 10800, 10800, 10800, 10800, 7000, 384, 384};
    QTest::newRow("nine fields") << "comm1active=12345:comm1standby=1:comm2active=2:comm2standby=3:nav1active=4:"
                                    "nav1standby=5:nav2active=6:nav2standby=7:adf=8"s
                                 << defaults;
    QTest::newRow("ten fields") << "comm1active=12345:comm1standby=12170:comm2active=12880:comm2standby=13200:"
                                   "nav1active=11030:nav1standby=10850:nav2active=11310:nav2standby=11700:adf=355:"
                                   "transponder=2000"s
                                << QList<int>{12345, 12170, 12880, 13200, 11030, 10850, 11310, 11700, 2000, 355, 384};
    QTest::newRow("beyond 16 bits") << "comm1active=77536:comm1standby=0:comm2active=0:comm2standby=0:nav1active=0:"
                                       "nav1standby=0:nav2active=0:nav2standby=0:adf=0:transponder=0"s
                                    << QList<int>{12000, 0, 0, 0, 0, 0, 0, 0, 0, 0, 384};
    QTest::newRow("short field") << "comm1active=1:comm1standby=1:comm2active=1:comm2standby=1:nav1active=1:"
                                    "nav1standby=1:nav2active=1:nav2standby=1:ad:transponder=1"s
                                 << defaults;
    QTest::newRow("empty") << ""s << defaults;
}

void TestBridgeMessagePayloads::radioAnswer()
{
    QFETCH(std::string, data);
    QFETCH(QList<int>, values);
    const RadioFrequencys r = Answer(18, data).ToRadioFrequencys();
    // Transponder comes before adf in this list, while the wire text has adf first.
    const QList<int> read{r.com1Active, r.com1Standby, r.com2Active,  r.com2Standby, r.nav1Active, r.nav1Standby,
                          r.nav2Active, r.nav2Standby, r.transponder, r.adf,         r.eleventh};
    QCOMPARE(read, values);
}

// The time answer is "Time=" followed by seconds. A cut-short key, a missing value or a
// non-numeric value gives 0.
void TestBridgeMessagePayloads::timeAnswer_data()
{
    QTest::addColumn<std::string>("data");
    QTest::addColumn<int>("seconds");
    QTest::newRow("time") << "Time=1765712400"s << 1765712400;
    QTest::newRow("key only") << "Time="s << 0;
    QTest::newRow("too short") << "Tim"s << 0;
    QTest::newRow("not a number") << "Time=soon"s << 0;
}

void TestBridgeMessagePayloads::timeAnswer()
{
    QFETCH(std::string, data);
    QFETCH(int, seconds);
    QCOMPARE(Answer(23, data).ToDateTime(), seconds);
}

// The written Name comes from the tank ID (3 is Left Main, 7 Right Main); the tank's own name is
// not written. The tank constructor takes level, capacity, ID and name in that order, as the 50
// and 40 in the text show. Numbers are written with six decimals.
void TestBridgeMessagePayloads::fuelText()
{
    AircraftFuel fuel;
    fuel.SetWeightPerGallon(6.0);
    fuel.AddTank(AircraftFuelTank(50.0, 40.0, 3, L"ignored"));
    fuel.AddTank(AircraftFuelTank(50.0, 40.0, 7, L"ignored"));
    const std::string text = BridgeMessage::FromAircraftFuel(fuel);
    QCOMPARE(text, "NumOfStation=2:FuelWeight=6.000000:StationID=3|Name=Left Main|Capacity=40.000000|Level=50.000000:"
                   "StationID=7|Name=Right Main|Capacity=40.000000|Level=50.000000"s);

    // What is written reads back.
    const AircraftFuel back = Answer(3, text).ToAircraftFuel();
    QCOMPARE(back.GetTanks().size(), std::size_t(2));
    QCOMPARE(back.GetTanks()[1].id, 7u);
    QCOMPARE(back.GetWeightPerGallon(), 6.0);
}

// The station constructor takes name, weight, maximum weight and type. An empty payload writes
// only NumOfStation=0.
void TestBridgeMessagePayloads::payloadText()
{
    AircraftPayload payload;
    payload.AddStation(AircraftPayloadStation(L"Pilot", 170.5f, 300.0f, 1));
    payload.AddStation(AircraftPayloadStation(L"Rear Cargo", 0.0f, 1200.0f, 5));
    const std::string text = BridgeMessage::FromAircraftPayload(payload);
    QCOMPARE(text, "NumOfStation=2:StationName=Pilot|Type=1|MaxWeight=300.000000|Weight=170.500000:"
                   "StationName=Rear Cargo|Type=5|MaxWeight=1200.000000|Weight=0.000000"s);
    QCOMPARE(BridgeMessage::FromAircraftPayload(AircraftPayload()), "NumOfStation=0"s);

    const AircraftPayload back = Answer(4, text).ToAircraftPayload();
    QCOMPARE(back.GetStationCount(), 2);
    QVERIFY(back.GetStations()[1].name == L"Rear Cargo");
    QCOMPARE(back.GetStations()[0].weight, 170.5f);
}

// Station names are cleaned before writing so that they cannot add separators. ':' and '|' become
// spaces and ',' becomes '.'. Latin-1 characters such as Ä are written as single bytes, and
// anything outside Latin-1 becomes '?'. Reading the text back still gives two stations with the
// cleaned names.
void TestBridgeMessagePayloads::namesCannotShiftFields()
{
    AircraftPayload payload;
    payload.AddStation(AircraftPayloadStation(L"Row 1:A|B, \u00c4ft \u4e2d", 10.0f, 20.0f, 2));
    payload.AddStation(AircraftPayloadStation(L"Last", 1.0f, 2.0f, 3));
    const std::string text = BridgeMessage::FromAircraftPayload(payload);
    QCOMPARE(text, "NumOfStation=2:StationName=Row 1 A B. \xc4"
                   "ft ?|Type=2|MaxWeight=20.000000|Weight=10.000000:"
                   "StationName=Last|Type=3|MaxWeight=2.000000|Weight=1.000000"s);
    const AircraftPayload back = Answer(4, text).ToAircraftPayload();
    QCOMPARE(back.GetStationCount(), 2);
    QVERIFY(back.GetStations()[0].name == L"Row 1 A B. \u00c4ft ?");
    QVERIFY(back.GetStations()[1].name == L"Last");

    // A tank whose name cannot be mapped is still written.
    AircraftFuel fuel;
    // The written name here is the tank's own text, cleaned the same way. FuelWeight is 0 because
    // no weight per gallon was set.
    fuel.AddTank(AircraftFuelTank(1.0, 2.0, 20, L"\u6cb9:\u7bb1"));
    QCOMPARE(BridgeMessage::FromAircraftFuel(fuel),
             "NumOfStation=1:FuelWeight=0.000000:StationID=20|Name=? ?|Capacity=2.000000|Level=1.000000"s);
}

// Wind values are written with two decimals as printf writes them: the exact tie 5.125 becomes
// 5.12 and 0.004 becomes 0.00.
void TestBridgeMessagePayloads::windText()
{
    QCOMPARE(BridgeMessage::FromWind(aviation::weather::Wind(270, 15, -1, 0)), "Dir=270.00:Speed=15.00:Gust=-1.00"s);
    QCOMPARE(BridgeMessage::FromWind(aviation::weather::Wind(5.125, 0.004, 22.5, 0)),
             "Dir=5.12:Speed=0.00:Gust=22.50"s);
}

void TestBridgeMessagePayloads::radioText()
{
    // An empty radio answer gives the defaults, and they must be written in the fixed key order
    // with adf before transponder.
    const RadioFrequencys defaults = Answer(18, "").ToRadioFrequencys();
    QCOMPARE(BridgeMessage::FromRadioFrequencys(defaults),
             "comm1active=11800:comm1standby=11800:comm2active=11800:comm2standby=11800:nav1active=10800:"
             "nav1standby=10800:nav2active=10800:nav2standby=10800:adf=384:transponder=7000"s);
    // The eleventh value 9 is not written, so it reads back as the default 384.
    const RadioFrequencys set{12345, 12170, 12880, 13200, 11030, 10850, 11310, 11700, 2000, 355, 9};
    const RadioFrequencys back = Answer(18, BridgeMessage::FromRadioFrequencys(set)).ToRadioFrequencys();
    QCOMPARE(back.transponder, std::uint16_t(2000));
    QCOMPARE(back.adf, std::uint16_t(355));
    QCOMPARE(back.nav2Standby, std::uint16_t(11700));
    QCOMPARE(back.eleventh, std::uint16_t(384));
}

// Building a message from a typed value picks the msgId by type: 3 for fuel, 4 for payload and 6
// for wind. The data is set to the matching From text. "NumOfStation=0" is 14 bytes and the wind
// text is 33, as the length fields show.
void TestBridgeMessagePayloads::typedMessages()
{
    AircraftFuel fuel;
    fuel.AddTank(AircraftFuelTank(10.0, 20.0, 4, L""));
    const BridgeMessage fuelMessage(5, fuel);
    QCOMPARE(int(fuelMessage.GetMsgId()), 3);
    QCOMPARE(fuelMessage.GetDataString(), BridgeMessage::FromAircraftFuel(fuel));
    QCOMPARE(fuelMessage.GetLength(), std::int64_t(fuelMessage.GetDataString().size()));

    const BridgeMessage payloadMessage(5, AircraftPayload());
    QCOMPARE(int(payloadMessage.GetMsgId()), 4);
    QCOMPARE(payloadMessage.ToString(), "@0005;0004;00000014;NumOfStation=0"s);

    const BridgeMessage windMessage(5, aviation::weather::Wind(270, 15, -1, 0));
    QCOMPARE(windMessage.ToString(), "@0005;0006;00000033;Dir=270.00:Speed=15.00:Gust=-1.00"s);
}

// Puts a decimal-comma locale in effect when the system has one and skips otherwise. Writing and
// reading must still use '.', so the results match those of the other tests.
void TestBridgeMessagePayloads::decimalCommaLocale()
{
    testsupport::CommaLocale locale;
    if (!locale.IsActive()) {
        QSKIP(qPrintable(locale.Reason()));
    }
    AircraftFuel fuel;
    fuel.SetWeightPerGallon(6.0);
    fuel.AddTank(AircraftFuelTank(50.5, 40.25, 3, L""));
    const std::string text = BridgeMessage::FromAircraftFuel(fuel);
    QCOMPARE(text, "NumOfStation=1:FuelWeight=6.000000:StationID=3|Name=Left Main|Capacity=40.250000|Level=50.500000"s);
    QCOMPARE(Answer(3, text).ToAircraftFuel().GetTanks().at(0).level, 50.5);
    QCOMPARE(BridgeMessage::FromWind(aviation::weather::Wind(270.5, 15, -1, 0)), "Dir=270.50:Speed=15.00:Gust=-1.00"s);

    const AircraftData aircraft = CAIRCRAFT::FromString(Answer(2, Join(AircraftFields(), 28)));
    QCOMPARE(aircraft.heading, 273.25);
    QCOMPARE(aircraft.position.GetLatitude(), 50.033333);
}

// The values include exact ties such as 0.5, 2.5 and 0.125, floats widened to double, near-ties
// such as 2.675, and magnitudes up to 1e300. The six-decimal text of 1e300 is about 308 characters
// and still fits the 512-byte buffer.
void TestBridgeMessagePayloads::numbersAsPrintf_data()
{
    QTest::addColumn<double>("value");
    const double values[] = {0.0,    -0.0,    0.5,   1.5,     2.5,      -2.5,        0.125, 0.05f,
                             29.92f, 1524.4f, 1e-7,  -1e-7,   123456.5, 99999999.99, 1e300, -1e22,
                             6.0,    1.0 / 3, 0.015, 1008.25, -56.5f,   4.35,        2.675, 1e15 + 0.3};
    int row = 0;
    for (const double value : values) {
        QTest::newRow(qPrintable(QString::number(row++))) << value;
    }
}

// The wire format is printf's in the C locale, built without the locale.
void TestBridgeMessagePayloads::numbersAsPrintf()
{
    QFETCH(double, value);
    // Each value is checked against snprintf at 0, 1, 2 and 6 decimals.
    for (const int decimals : {0, 1, 2, 6}) {
        char expected[512];
        std::snprintf(expected, sizeof expected, "%.*f", decimals, value);
        QCOMPARE(payloadtext::Fixed(value, decimals), std::string(expected));
    }
}

// Both readers skip leading whitespace, take one optional sign and then read as far as they can.
// ReadInt stops at '.' or 'e', so "1.5e3" gives 1 and 1500.0. A comma ends both, so "6,5" gives 6.
// No digits gives 0, overflow in ReadReal gives HUGE_VAL, and underflow gives a signed zero.
void TestBridgeMessagePayloads::readNumbers_data()
{
    QTest::addColumn<std::string>("text");
    QTest::addColumn<qlonglong>("integer");
    QTest::addColumn<double>("real");

    QTest::newRow("plain") << "42"s << 42LL << 42.0;
    QTest::newRow("decimals") << "6.75xyz"s << 6LL << 6.75;
    QTest::newRow("signs and space") << " \t-12.5"s << -12LL << -12.5;
    QTest::newRow("plus") << "+7.25"s << 7LL << 7.25;
    QTest::newRow("exponent") << "1.5e3"s << 1LL << 1500.0;
    QTest::newRow("comma stops") << "6,5"s << 6LL << 6.0;
    QTest::newRow("nothing") << "abc"s << 0LL << 0.0;
    QTest::newRow("empty") << ""s << 0LL << 0.0;
    QTest::newRow("sign only") << "-"s << 0LL << 0.0;
    QTest::newRow("plus minus") << "+-3"s << 0LL << 0.0;
    QTest::newRow("huge") << "1e999"s << 1LL << HUGE_VAL;
    QTest::newRow("tiny") << "-1e-999"s << -1LL << -0.0;
}

void TestBridgeMessagePayloads::readNumbers()
{
    QFETCH(std::string, text);
    QFETCH(qlonglong, integer);
    QFETCH(double, real);
    QCOMPARE(qlonglong(payloadtext::ReadInt(text)), integer);
    QCOMPARE(payloadtext::ReadReal(text), real);
    // Far too many digits wrap instead of overflowing.
    payloadtext::ReadInt(std::string(400, '9'));
    // ReadFloat turns a value beyond float's range into an infinity with the matching sign.
    QCOMPARE(payloadtext::ReadFloat("1e300"), std::numeric_limits<float>::infinity());
    QCOMPARE(payloadtext::ReadFloat("-1e300"), -std::numeric_limits<float>::infinity());
}

QTEST_GUILESS_MAIN(TestBridgeMessagePayloads)
#include "tst_bridgemessagepayloads.moc"

/*
 * Tests FsuipcWrapper, the layer that turns raw FSUIPC offsets into aircraft, fuel, payload, radio
 * and weather values, against a SimulatedFsuipc set as backend in init. Each test presets bytes at
 * offsets, opens a wrapper, calls one method and checks both the converted values and what the
 * simulator recorded: writes with their offset and bytes, weather commands, weather records and
 * the number of exchanges. Exchange counts pin down how calls batch their requests, and
 * FailExchanges injects an error after a chosen number of successful exchanges to show where a
 * method stops. The link is shared by all wrappers in the process and counted by Open and Close,
 * and it closes only when the last wrapper closes or is destroyed.
 */
#include <QtTest>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

#include "aviation/aircraft.h"
#include "aviation/wind.h"
#include "fsinterface/fsuipcwrapper.h"
#include "fsinterface/newweather.h"
#include "platform/fsuipc/fsuipclink.h"
#include "platform/fsuipc/sim/simulatedfsuipc.h"

using aviation::structs::AircraftData;
using aviation::structs::AircraftFuelTank;
using aviation::structs::AircraftPayload;
using aviation::structs::AircraftPayloadStation;
using platform::fsuipc::SimulatedFsuipc;

namespace {

// Copies a value's bytes in host order, which is how tests place a number at an offset.
template <typename T> QByteArray Raw(T value)
{
    return QByteArray(reinterpret_cast<const char*>(&value), sizeof(value));
}

std::vector<std::uint8_t> Bytes(const QByteArray& raw)
{
    return std::vector<std::uint8_t>(raw.begin(), raw.end());
}

QString Text(const std::wstring& text)
{
    return QString::fromStdWString(text);
}

// Matches writes by exact start offset, so a write that covers the offset from below is not
// returned.
std::vector<SimulatedFsuipc::Write> WritesAt(const SimulatedFsuipc& sim, std::uint32_t offset)
{
    std::vector<SimulatedFsuipc::Write> found;
    for (const SimulatedFsuipc::Write& write : sim.Writes()) {
        if (write.offset == offset) {
            found.push_back(write);
        }
    }
    return found;
}

} // namespace

class TestFsuipcWrapper : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void openTwiceSharesTheLink();
    void openFailures_data();
    void openFailures();
    void platformBackendFindsNoSimulator();
    void closedLinkAnswersNine();
    void errorTexts_data();
    void errorTexts();
    void identifySimulator_data();
    void identifySimulator();

    void aircraftRead_data();
    void aircraftRead();
    void aircraftTexts_data();
    void aircraftTexts();
    void aircraftDateTimeAndWind();
    void aircraftReadFailureLeavesRecord();
    void inMenuFlag();

    void readFuel_data();
    void readFuel();
    void readFuelOutsideTankIds();
    void readFuelLevelFailure();
    void writeFuelAndWeight();
    void readPayload();
    void payloadCount_data();
    void payloadCount();
    void writePayloadSkipsFixedStations();
    void writePayloadStopsAtFirstFailure();

    void radios();
    void windLimits_data();
    void windLimits();
    void showText();
    void weatherCommandAndSimMetar();
    void newWeatherAcknowledge_data();
    void newWeatherAcknowledge();
    void newWeatherStatusMovedElsewhere();
    void concurrentUseKeepsRequestsApart();

private:
    std::shared_ptr<SimulatedFsuipc> m_sim;
};

void TestFsuipcWrapper::init()
{
    m_sim = std::make_shared<SimulatedFsuipc>();
    platform::fsuipc::SetBackend(m_sim);
    // Weather acknowledgement is static state shared by all wrappers, so it is reset for each
    // test.
    FsuipcWrapper::ResetWeatherAcknowledgement();
}

void TestFsuipcWrapper::cleanup()
{
    platform::fsuipc::SetBackend(nullptr);
    m_sim.reset();
}

void TestFsuipcWrapper::openTwiceSharesTheLink()
{
    FsuipcWrapper first;
    FsuipcWrapper second;
    // The first Open answers 0; any further Open, by the same or another wrapper, answers 1 but
    // joins the link already open.
    QCOMPARE(first.Open(), 0);
    QCOMPARE(first.Open(), 1);
    QCOMPARE(second.Open(), 1);
    // One user letting go must not cut the other off.
    first.Close();
    QVERIFY(platform::fsuipc::IsOpen());
    double weight = 0.0;
    QCOMPARE(second.ReadFuelWeight(&weight), 0);
    // The link closes only when its last user closes.
    second.Close();
    QVERIFY(!platform::fsuipc::IsOpen());
    QVERIFY(!m_sim->IsConnected());

    {
        // Destroying an open wrapper releases its share of the link.
        FsuipcWrapper scoped;
        QCOMPARE(scoped.Open(), 0);
    }
    QVERIFY(!platform::fsuipc::IsOpen());
}

void TestFsuipcWrapper::openFailures_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    QTest::newRow("not connected") << 2 << "not connected";
    QTest::newRow("wrong version") << 7 << "Incorrect version of FSUIPC, or not FSUIPC";
    QTest::newRow("no server") << 14 << "Maybe running on WideClient, but FS not running on Server, or wrong FSUIPC";
}

void TestFsuipcWrapper::openFailures()
{
    QFETCH(int, code);
    QFETCH(QString, text);
    m_sim->SetOpenResult(code);
    FsuipcWrapper wrapper;
    // The open code is returned unchanged and the link stays closed, so a later Open can still
    // succeed.
    QCOMPARE(wrapper.Open(), code);
    QCOMPARE(Text(FsuipcWrapper::GetErrorText(code)), text);
    QVERIFY(!platform::fsuipc::IsOpen());
    m_sim->SetOpenResult(0);
    QCOMPARE(wrapper.Open(), 0);
}

void TestFsuipcWrapper::platformBackendFindsNoSimulator()
{
    platform::fsuipc::SetBackend(nullptr);
    FsuipcWrapper wrapper;
    // With no simulated backend the platform's own backend finds no simulator and answers 2.
    QCOMPARE(wrapper.Open(), 2);
    QVERIFY(!platform::fsuipc::IsOpen());
}

void TestFsuipcWrapper::closedLinkAnswersNine()
{
    FsuipcWrapper wrapper;
    AircraftData data;
    AircraftFuelTank tank;
    AircraftPayload payload;
    std::uint16_t radios[10] = {};
    std::uint32_t flag = 0;
    double weight = 0.0;
    std::wstring text;
    // Every call on a wrapper that never opened answers 9 without any exchange; ReadWeatherStatus
    // returns a status rather than a code and answers -1 instead.
    QCOMPARE(wrapper.IdentifySimulator(&text, &text), 9);
    QCOMPARE(wrapper.ReadInMenuFlag(&flag), 9);
    QCOMPARE(wrapper.ReadAircraftData(data), 9);
    QCOMPARE(wrapper.ShowText("x", 5), 9);
    QCOMPARE(wrapper.ReadFuel(1, tank), 9);
    QCOMPARE(wrapper.WriteFuel(1, tank), 9);
    QCOMPARE(wrapper.ReadFuelWeight(&weight), 9);
    QCOMPARE(wrapper.ReadPayload(payload), 9);
    QCOMPARE(wrapper.WritePayload(payload), 9);
    QCOMPARE(wrapper.ReadRadios(radios), 9);
    QCOMPARE(wrapper.WriteRadios(radios), 9);
    QCOMPARE(wrapper.WriteWeatherCommand(3), 9);
    QCOMPARE(wrapper.WriteWindAtAircraft(aviation::weather::Wind(270, 10, -1, 0)), 9);
    QCOMPARE(wrapper.ReadWeatherStatus(), -1);
    QCOMPARE(wrapper.ReadSimMetar(&text), 9);
    NewWeather weather;
    QCOMPARE(wrapper.WriteNewWeather(weather), 9);
    QCOMPARE(m_sim->ExchangeCount(), 0);
}

void TestFsuipcWrapper::errorTexts_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    QTest::newRow("0") << 0 << "Okay";
    QTest::newRow("1") << 1 << "Attempt to Open when already Open";
    QTest::newRow("9") << 9 << "Call cannot execute, link not Open";
    QTest::newRow("11") << 11 << "IPC timed out all retries";
    QTest::newRow("15") << 15 << "Read or Write request cannot be added, memory for Process is full";
    // Codes above 16 and negative codes share the fallback text.
    QTest::newRow("16") << 16 << "Wert nicht im Bereich";
    QTest::newRow("17") << 17 << "Error number not found";
    QTest::newRow("-1") << -1 << "Error number not found";
}

void TestFsuipcWrapper::errorTexts()
{
    QFETCH(int, code);
    QFETCH(QString, text);
    QCOMPARE(Text(FsuipcWrapper::GetErrorText(code)), text);
}

void TestFsuipcWrapper::identifySimulator_data()
{
    QTest::addColumn<uint>("versionCode");
    QTest::addColumn<int>("ownVersion");
    QTest::addColumn<uint>("fsuipcVersion");
    QTest::addColumn<QString>("simName");
    QTest::addColumn<QString>("outName");
    QTest::addColumn<QString>("outVersion");
    QTest::addColumn<uint>("simId");

    const QString keep = "(kept)";
    // Columns: version code and own-version byte set in the simulator, the FSUIPC word, the name
    // the wrapper keeps, the name and version text it returns, and the family number. The word
    // shows as its top hex digit, a dot and the next three, so 0x50060000 is 5.006.
    QTest::newRow("FS98") << 1u << 0 << 0x49990000u << "FS98"
                          << "FS98"
                          << "FSUIPC-Ver: 4.999" << 1u;
    QTest::newRow("FS2002") << 6u << 0 << 0x30000000u << "FS2002"
                            << "FS2002"
                            << "FSUIPC-Ver: 3.000" << 1u;
    // Version code 7 with own byte 3 keeps the name FSX inside the wrapper but returns FS2004.
    QTest::newRow("FS2004 own 3") << 7u << 3 << 0x50060000u << "FSX"
                                  << "FS2004"
                                  << "FSUIPC-Ver: 5.006" << 2u;
    QTest::newRow("FSX") << 8u << 0 << 0x49990000u << "FSX"
                         << "FSX"
                         << "FSUIPC-Ver: 4.999" << 3u;
    QTest::newRow("ESP") << 9u << 4 << 0x49990000u << "ESP"
                         << "ESP"
                         << "FSUIPC-Ver: 4.999" << 3u;
    QTest::newRow("P3Dv2") << 10u << 0 << 0x49990000u << "P3Dv2"
                           << "P3Dv2"
                           << "FSUIPC-Ver: 4.999" << 4u;
    QTest::newRow("P3Dv3") << 11u << 0 << 0x49990000u << "P3Dv3"
                           << "P3Dv3"
                           << "FSUIPC-Ver: 4.999" << 3u;
    // Own bytes 45 and 109 become P3D v4.5 and P3D v10.9, and 110 becomes FS2020 even over version
    // code 8; 111 is ignored and the version code alone decides.
    QTest::newRow("P3Dv4 own 45") << 12u << 45 << 0x50060000u << "P3D v4.5"
                                  << "P3D v4.5"
                                  << "FSUIPC-Ver: 5.006" << 6u;
    QTest::newRow("P3Dv5 own 109") << 13u << 109 << 0x60000000u << "P3D v10.9"
                                   << "P3D v10.9"
                                   << "FSUIPC-Ver: 6.000" << 12u;
    QTest::newRow("FSX own 110") << 8u << 110 << 0x70100000u << "FS2020"
                                 << "FS2020"
                                 << "FSUIPC-Ver: 7.010" << 3u;
    QTest::newRow("own 111 ignored") << 12u << 111 << 0x50060000u << "P3Dv4"
                                     << "P3Dv4"
                                     << "FSUIPC-Ver: 5.006" << 6u;
    // Codes 0 and 14 are not recognised: the kept name is "unknown", the family is 0, and the
    // output strings keep their earlier contents.
    QTest::newRow("code 0") << 0u << 45 << 0x50060000u << "unknown" << keep << keep << 0u;
    QTest::newRow("code 14") << 14u << 0 << 0x50060000u << "unknown" << keep << keep << 0u;
}

void TestFsuipcWrapper::identifySimulator()
{
    QFETCH(uint, versionCode);
    QFETCH(int, ownVersion);
    QFETCH(uint, fsuipcVersion);
    QFETCH(QString, simName);
    QFETCH(QString, outName);
    QFETCH(QString, outVersion);
    QFETCH(uint, simId);

    m_sim->SetVersions(versionCode, fsuipcVersion);
    m_sim->SetU8(0x3124, std::uint8_t(ownVersion));
    FsuipcWrapper wrapper;
    QCOMPARE(wrapper.Open(), 0);
    // The output strings start as "(kept)" so that rows can tell whether they were written.
    std::wstring name = L"(kept)";
    std::wstring version = L"(kept)";
    QCOMPARE(wrapper.IdentifySimulator(&name, &version), 0);
    QCOMPARE(Text(wrapper.GetSimName()), simName);
    QCOMPARE(Text(name), outName);
    QCOMPARE(Text(version), outVersion);
    QCOMPARE(uint(wrapper.GetSimFamily()), simId);
}

void TestFsuipcWrapper::aircraftRead_data()
{
    QTest::addColumn<uint>("offset");
    QTest::addColumn<QByteArray>("raw");
    QTest::addColumn<QString>("field");
    QTest::addColumn<double>("expected");
    QTest::addColumn<uint>("versionCode");

    // twoTo32 places a whole number in the upper 32 bits of a 64-bit value.
    const std::int64_t twoTo32 = std::int64_t(1) << 32;
    // 5000875 in the upper half gives 45 degrees of latitude, and its negative gives -45.
    QTest::newRow("latitude north") << 0x0560u << Raw<std::int64_t>(5000875 * twoTo32) << "latitude" << 45.0 << 8u;
    QTest::newRow("latitude south") << 0x0560u << Raw<std::int64_t>(-5000875 * twoTo32) << "latitude" << -45.0 << 8u;
    // The full 64-bit range spans 360 degrees of longitude, so 2^62 is 90.
    QTest::newRow("longitude east") << 0x0568u << Raw<std::int64_t>(std::int64_t(1) << 62) << "longitude" << 90.0 << 8u;
    QTest::newRow("longitude west") << 0x0568u << Raw<std::int64_t>(-(std::int64_t(1) << 62)) << "longitude" << -90.0
                                    << 8u;
    // 1000 in the upper half gives 3280 and -10 gives -32, so the converted value loses its
    // fraction toward zero.
    QTest::newRow("altitude") << 0x0570u << Raw<std::int64_t>(1000 * twoTo32) << "altitude" << 3280.0 << 8u;
    QTest::newRow("altitude below sea") << 0x0570u << Raw<std::int64_t>(-10 * twoTo32) << "altitude" << -32.0 << 8u;
    // 100 in the upper 16 bits gives 328 for height above ground and 194 for ground speed.
    QTest::newRow("height above ground") << 0x31E4u << Raw<std::int32_t>(100 * 65536) << "agl" << 328.0 << 8u;
    // 250 * 128 + 127 still yields 250: the value is divided by 128 and the fraction dropped.
    QTest::newRow("true airspeed") << 0x02B8u << Raw<std::int32_t>(250 * 128 + 127) << "tas" << 250.0 << 8u;
    QTest::newRow("ground speed") << 0x02B4u << Raw<std::int32_t>(100 * 65536) << "gs" << 194.0 << 8u;
    // 0xC0000000 is three quarters of 2^32 and so 270 degrees; the track, a double of pi/2,
    // becomes 90.
    QTest::newRow("heading") << 0x0580u << Raw<std::uint32_t>(0xC0000000u) << "heading" << 270.0 << 8u;
    QTest::newRow("ground track") << 0x6040u << Raw<double>(3.1415927 / 2) << "track" << 90.0 << 8u;
    // 256 gives 196 and -512 gives -393, toward zero from about -393.7.
    QTest::newRow("climbing") << 0x02C8u << Raw<std::int32_t>(256) << "vs" << 196.0 << 8u;
    QTest::newRow("descending") << 0x02C8u << Raw<std::int32_t>(-512) << "vs" << -393.0 << 8u;
    QTest::newRow("touchdown rate") << 0x030Cu << Raw<std::int32_t>(-256) << "landing" << -196.0 << 8u;
    QTest::newRow("wind direction") << 0x2DE0u << Raw<double>(275.5) << "winddir" << 275.5 << 8u;
    QTest::newRow("wind speed") << 0x2DE8u << Raw<double>(18.25) << "windspeed" << 18.25 << 8u;
    QTest::newRow("temperature") << 0x34A8u << Raw<double>(-15.5) << "temp" << -15.5 << 8u;
    // -16384 on a circle of 65536 is -90 degrees of variation.
    QTest::newRow("variation west") << 0x02A0u << Raw<std::int16_t>(-16384) << "magvar" << -90.0 << 8u;
    // Version codes 8 and 10 read the double at 0x2DF0 and divide by 1000; codes 7 and 12 read the
    // word at 0x0E8A, where 1000 becomes 16.09344 and 500 becomes 8.04672.
    QTest::newRow("visibility FSX metres") << 0x2DF0u << Raw<double>(12000.0) << "vis" << 12.0 << 8u;
    QTest::newRow("visibility P3Dv2 metres") << 0x2DF0u << Raw<double>(8000.0) << "vis" << 8.0 << 10u;
    QTest::newRow("visibility FS2004 miles") << 0x0E8Au << Raw<std::int16_t>(1000) << "vis" << 16.09344 << 7u;
    QTest::newRow("visibility P3Dv4 miles") << 0x0E8Au << Raw<std::int16_t>(500) << "vis" << 8.04672 << 12u;
    // Only the value 1 counts as on ground; 2 does not.
    QTest::newRow("on ground") << 0x0366u << Raw<std::int16_t>(1) << "ground" << 1.0 << 8u;
    QTest::newRow("on ground only 1") << 0x0366u << Raw<std::int16_t>(2) << "ground" << 0.0 << 8u;
    // A brake word of 32767 reads as set; the engine word is inverted into engineOff, and a light
    // word of 4 and a door byte of 2 read as true.
    QTest::newRow("parking brake") << 0x0BC8u << Raw<std::int16_t>(32767) << "brake" << 1.0 << 8u;
    QTest::newRow("engine running") << 0x0894u << Raw<std::int16_t>(1) << "engineoff" << 0.0 << 8u;
    QTest::newRow("engine off") << 0x0894u << Raw<std::int16_t>(0) << "engineoff" << 1.0 << 8u;
    QTest::newRow("landing light") << 0x028Cu << Raw<std::int16_t>(4) << "light" << 1.0 << 8u;
    QTest::newRow("door open") << 0x3367u << Raw<std::uint8_t>(2) << "door" << 1.0 << 8u;
    QTest::newRow("fuel flow") << 0x1270u << Raw<std::int32_t>(2400) << "fuelflow" << 2400.0 << 8u;
    // The weights at 0x1330 and 0x1334 are divided by 256, so 1500 * 256 + 128 is 1500.5.
    QTest::newRow("empty weight") << 0x1330u << Raw<std::int32_t>(1500 * 256 + 128) << "empty" << 1500.5 << 8u;
    QTest::newRow("max gross") << 0x1334u << Raw<std::int32_t>(2550 * 256) << "maxgross" << 2550.0 << 8u;
    QTest::newRow("total weight") << 0x30C0u << Raw<double>(2210.75) << "total" << 2210.75 << 8u;
}

void TestFsuipcWrapper::aircraftRead()
{
    QFETCH(uint, offset);
    QFETCH(QByteArray, raw);
    QFETCH(QString, field);
    QFETCH(double, expected);
    QFETCH(uint, versionCode);

    // Maps each row's field name to a getter, so one test body can check every row as a double.
    static const QMap<QString, std::function<double(const AircraftData&)>> fields = {
        {"latitude", [](const AircraftData& d) { return d.position.GetLatitude(); }},
        {"longitude", [](const AircraftData& d) { return d.position.GetLongitude(); }},
        {"altitude", [](const AircraftData& d) { return double(d.altitude); }},
        {"agl", [](const AircraftData& d) { return double(d.heightAboveGround); }},
        {"tas", [](const AircraftData& d) { return double(d.trueAirspeed); }},
        {"gs", [](const AircraftData& d) { return double(d.groundSpeed); }},
        {"heading", [](const AircraftData& d) { return d.heading; }},
        {"track", [](const AircraftData& d) { return d.groundTrack; }},
        {"vs", [](const AircraftData& d) { return double(d.verticalSpeed); }},
        {"landing", [](const AircraftData& d) { return double(d.landingRate); }},
        {"winddir", [](const AircraftData& d) { return d.wind.GetDirection(); }},
        {"windspeed", [](const AircraftData& d) { return d.wind.GetSpeed(); }},
        {"temp", [](const AircraftData& d) { return double(d.outsideTemperature); }},
        {"magvar", [](const AircraftData& d) { return double(d.magneticVariation); }},
        {"vis", [](const AircraftData& d) { return double(d.visibility); }},
        {"ground", [](const AircraftData& d) { return double(d.onGround); }},
        {"brake", [](const AircraftData& d) { return double(d.parkingBrake); }},
        {"engineoff", [](const AircraftData& d) { return double(d.engineOff); }},
        {"light", [](const AircraftData& d) { return double(d.landingLight); }},
        {"door", [](const AircraftData& d) { return double(d.doorOpen); }},
        {"fuelflow", [](const AircraftData& d) { return double(d.fuelFlow); }},
        {"empty", [](const AircraftData& d) { return double(d.emptyWeight); }},
        {"maxgross", [](const AircraftData& d) { return double(d.maxGrossWeight); }},
        {"total", [](const AircraftData& d) { return double(d.totalWeight); }},
    };
    QVERIFY(fields.contains(field));

    // The version code decides which visibility offset is read.
    m_sim->SetVersions(versionCode, 0x50060000u);
    m_sim->SetBytes(offset, Bytes(raw));
    FsuipcWrapper wrapper;
    QCOMPARE(wrapper.Open(), 0);
    // Identification runs first because the read depends on the simulator family it records; null
    // outputs are accepted.
    QCOMPARE(wrapper.IdentifySimulator(nullptr, nullptr), 0);
    AircraftData data;
    QCOMPARE(wrapper.ReadAircraftData(data), 0);
    // Compared as floats so fields stored in float do not fail against exact doubles.
    QCOMPARE(float(fields[field](data)), float(expected));
}

void TestFsuipcWrapper::aircraftTexts_data()
{
    QTest::addColumn<uint>("offset");
    QTest::addColumn<uint>("size");
    QTest::addColumn<QByteArray>("raw");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("expected");

    QTest::newRow("title") << 0x3D00u << 256u << QByteArray("Cessna Skyhawk 172SP") << "title"
                           << "Cessna Skyhawk 172SP";
    // Title bytes are taken as Latin-1: 0xE9, 0xE8 and 0xC4 become é, è and Ä.
    QTest::newRow("title Latin-1") << 0x3D00u << 256u << QByteArray("Caf\xe9 Cr\xe8me \xc4") << "title"
                                   << QString::fromUtf8("Caf\u00e9 Cr\u00e8me \u00c4");
    // A title filling all 256 bytes has no terminator and must stop at 256 although "AFTER"
    // follows.
    QTest::newRow("title fills field") << 0x3D00u << 256u << QByteArray(256, 'A') << "title" << QString(256, 'A');
    QTest::newRow("ATC id") << 0x313Cu << 12u << QByteArray("D-EFGH") << "atcid"
                            << "D-EFGH";
    // A full field has no terminator: the next field's bytes must not leak in.
    QTest::newRow("ATC id full") << 0x313Cu << 12u << QByteArray("ABCDEFGHIJKL") << "atcid"
                                 << "ABCDEFGHIJKL";
    QTest::newRow("ATC airline") << 0x3148u << 24u << QByteArray("Lufthansa") << "airline"
                                 << "Lufthansa";
    QTest::newRow("ATC type") << 0x3160u << 24u << QByteArray("C172") << "type"
                              << "C172";
}

void TestFsuipcWrapper::aircraftTexts()
{
    QFETCH(uint, offset);
    QFETCH(uint, size);
    QFETCH(QByteArray, raw);
    QFETCH(QString, field);
    QFETCH(QString, expected);

    // Neighbouring bytes first, so a missing bound shows in the field under test.
    m_sim->SetText(0x3148, "NEXTFIELD", 24);
    m_sim->SetText(0x3D00 + 256, "AFTER", 16);
    // The field under test is written last, over its own bytes only.
    m_sim->SetText(offset, raw.toStdString(), size);
    FsuipcWrapper wrapper;
    QCOMPARE(wrapper.Open(), 0);
    AircraftData data;
    QCOMPARE(wrapper.ReadAircraftData(data), 0);
    const std::wstring* text = field == "title"     ? &data.title
                               : field == "atcid"   ? &data.atcId
                               : field == "airline" ? &data.atcAirline
                                                    : &data.atcType;
    QCOMPARE(Text(*text), expected);
}

void TestFsuipcWrapper::aircraftDateTimeAndWind()
{
    m_sim->SetBytes(0x023A, {9, 14, 3}); // second, hour, minute
    m_sim->SetU8(0x023D, 5);
    m_sim->SetU16(0x0240, 2019);
    m_sim->SetU8(0x0242, 7);
    FsuipcWrapper wrapper;
    // The date text stays empty until a read succeeds.
    QVERIFY(wrapper.GetSimDateTimeText().empty());
    QCOMPARE(wrapper.Open(), 0);
    AircraftData data;
    QCOMPARE(wrapper.ReadAircraftData(data), 0);
    // Day, month and year, then hour, minute and second, all without zero padding.
    QCOMPARE(QString::fromStdString(wrapper.GetSimDateTimeText()), QString("5.7.2019 14:3:9"));
    // Gust is set to -1, the value these tests also pass for a wind value not given.
    QCOMPARE(data.wind.GetGust(), -1.0);
}

void TestFsuipcWrapper::aircraftReadFailureLeavesRecord()
{
    m_sim->SetText(0x3D00, "Some title", 256);
    m_sim->SetI64(0x0570, std::int64_t(1000) << 32);
    FsuipcWrapper wrapper;
    QCOMPARE(wrapper.Open(), 0);
    m_sim->FailExchanges(12);
    AircraftData data;
    // A failed exchange returns its code and leaves the record at its defaults: title "unknown",
    // altitude 0 and no date text.
    QCOMPARE(wrapper.ReadAircraftData(data), 12);
    QCOMPARE(Text(data.title), QString("unknown"));
    QCOMPARE(data.altitude, 0);
    QVERIFY(wrapper.GetSimDateTimeText().empty());
}

void TestFsuipcWrapper::inMenuFlag()
{
    FsuipcWrapper wrapper;
    QCOMPARE(wrapper.Open(), 0);
    std::uint32_t flag = 77;
    // The byte at 0x3365 is widened into the 32-bit flag, replacing the preset 77.
    QCOMPARE(wrapper.ReadInMenuFlag(&flag), 0);
    QCOMPARE(flag, 0u);
    m_sim->SetU8(0x3365, 4);
    QCOMPARE(wrapper.ReadInMenuFlag(&flag), 0);
    QCOMPARE(flag, 4u);
}

void TestFsuipcWrapper::readFuel_data()
{
    QTest::addColumn<uint>("tankId");
    QTest::addColumn<uint>("levelOffset");
    QTest::addColumn<int>("capacity");
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("present");
    QTest::addColumn<double>("percent");

    // Each tank's capacity lies 4 bytes after its level offset, and the level is a percentage of
    // 8388608.
    QTest::newRow("center full") << 4u << 0x0B74u << 120 << 8388608 << true << 100.0;
    QTest::newRow("left tip half") << 1u << 0x0B8Cu << 20 << 4194304 << true << 50.0;
    QTest::newRow("right main empty") << 7u << 0x0B94u << 50 << 0 << true << 0.0;
    QTest::newRow("external2 quarter") << 11u << 0x125Cu << 8 << 2097152 << true << 25.0;
    // A capacity of 0 or below means the tank is absent: the call still answers 0, but the tank
    // keeps its earlier id and name.
    QTest::newRow("center3 absent") << 6u << 0x124Cu << 0 << 8388608 << false << 0.0;
    QTest::newRow("negative capacity") << 5u << 0x1244u << -3 << 8388608 << false << 0.0;
}

void TestFsuipcWrapper::readFuel()
{
    QFETCH(uint, tankId);
    QFETCH(uint, levelOffset);
    QFETCH(int, capacity);
    QFETCH(int, level);
    QFETCH(bool, present);
    QFETCH(double, percent);

    m_sim->SetI32(levelOffset, level);
    m_sim->SetI32(levelOffset + 4, capacity);
    FsuipcWrapper wrapper;
    QCOMPARE(wrapper.Open(), 0);
    AircraftFuelTank tank(-1.0, -1.0, 99, L"untouched");
    QCOMPARE(wrapper.ReadFuel(tankId, tank), 0);
    if (present) {
        QCOMPARE(tank.id, tankId);
        QCOMPARE(tank.capacity, double(capacity));
        QCOMPARE(tank.level, percent);
        // A tank read from the simulator gets no name from the wrapper.
        QVERIFY(tank.name.empty());
    } else {
        QCOMPARE(tank.id, 99u);
        QCOMPARE(Text(tank.name), QString("untouched"));
    }
}

void TestFsuipcWrapper::readFuelOutsideTankIds()
{
    FsuipcWrapper wrapper;
    QCOMPARE(wrapper.Open(), 0);
    AircraftFuelTank tank;
    // Ids 0 and 12 lie outside 1 to 11, so read and write answer 0 without any exchange.
    QCOMPARE(wrapper.ReadFuel(0, tank), 0);
    QCOMPARE(wrapper.ReadFuel(12, tank), 0);
    QCOMPARE(wrapper.WriteFuel(12, AircraftFuelTank(50, 10, 12, L"")), 0);
    QCOMPARE(m_sim->ExchangeCount(), 0);
}

void TestFsuipcWrapper::readFuelLevelFailure()
{
    m_sim->SetI32(0x0B78, 100);
    FsuipcWrapper wrapper;
    QCOMPARE(wrapper.Open(), 0);
    // With one exchange allowed, the capacity read succeeds and the level read fails, so the call
    // answers 12 and the tank keeps its default id 0.
    m_sim->FailExchanges(12, 1); // the capacity arrives, the level does not
    AircraftFuelTank tank;
    QCOMPARE(wrapper.ReadFuel(4, tank), 12);
    QCOMPARE(tank.id, 0u);
}

void TestFsuipcWrapper::writeFuelAndWeight()
{
    FsuipcWrapper wrapper;
    QCOMPARE(wrapper.Open(), 0);
    // 50 percent in tank 3 becomes 4194304 at 0x0B7C, 100 percent in tank 9 becomes 8388608 at
    // 0x0BA4; the capacity of 30 is ignored and each call makes one write.
    QCOMPARE(wrapper.WriteFuel(3, AircraftFuelTank(50.0, 30.0, 3, L"")), 0);
    QCOMPARE(m_sim->GetI32(0x0B7C), 4194304);
    QCOMPARE(wrapper.WriteFuel(9, AircraftFuelTank(100.0, 30.0, 9, L"")), 0);
    QCOMPARE(m_sim->GetI32(0x0BA4), 8388608);
    QCOMPARE(m_sim->Writes().size(), std::size_t(2));
    QCOMPARE(WritesAt(*m_sim, 0x0B80).size(), std::size_t(0)); // capacity never written

    m_sim->SetU16(0x0AF4, 1715);
    double weight = 0.0;
    QCOMPARE(wrapper.ReadFuelWeight(&weight), 0);
    // 1715 / 256, about 6.70.
    QCOMPARE(weight, 1715 / 256.0);
}

void TestFsuipcWrapper::readPayload()
{
    m_sim->SetI32(0x13FC, 2);
    m_sim->SetDouble(0x1400, 170.5);
    m_sim->SetText(0x1420, "Pilot", 16);
    m_sim->SetDouble(0x1430, 1200.0);
    m_sim->SetText(0x1450, "Cargo forward 12", 16); // exactly 16 bytes, no terminator
    m_sim->SetDouble(0x1460, 999.0);                // a third station the count leaves out
    FsuipcWrapper wrapper;
    QCOMPARE(wrapper.Open(), 0);
    AircraftPayload payload;
    QCOMPARE(wrapper.ReadPayload(payload), 0);
    const auto stations = payload.GetStations();
    // The count 2 at 0x13FC limits the stations read; stations lie 0x30 apart, weight first and a
    // 16-byte name 0x20 further on.
    QCOMPARE(int(stations.size()), 2);
    QCOMPARE(payload.GetStationCount(), 2);
    QCOMPARE(Text(stations[0].name), QString("Pilot"));
    QCOMPARE(stations[0].weight, 170.5f);
    // Stations read from the simulator carry maximum 0 and type 0.
    QCOMPARE(stations[0].maxWeight, 0.0f);
    QCOMPARE(stations[0].type, 0u);
    QCOMPARE(Text(stations[1].name), QString("Cargo forward 12"));
    QCOMPARE(stations[1].weight, 1200.0f);
}

void TestFsuipcWrapper::payloadCount_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("stations");
    // Negative counts read as 0 and counts over 61 are cut to 61; exchanges are one for the count
    // plus one per station, so 1000 costs 62.
    QTest::newRow("none") << 0 << 0;
    QTest::newRow("negative") << -3 << 0;
    QTest::newRow("area full") << 61 << 61;
    QTest::newRow("beyond the area") << 1000 << 61;
}

void TestFsuipcWrapper::payloadCount()
{
    QFETCH(int, count);
    QFETCH(int, stations);
    m_sim->SetI32(0x13FC, count);
    FsuipcWrapper wrapper;
    QCOMPARE(wrapper.Open(), 0);
    AircraftPayload payload;
    QCOMPARE(wrapper.ReadPayload(payload), 0);
    QCOMPARE(int(payload.GetStations().size()), stations);
    QCOMPARE(m_sim->ExchangeCount(), 1 + stations);
}

void TestFsuipcWrapper::writePayloadSkipsFixedStations()
{
    AircraftPayload payload;
    // Stations with maximum 0 are skipped, but the others still write at their own index: the
    // second at 0x1430, the third at 0x1460.
    payload.AddStation(AircraftPayloadStation(L"Pilot", 170, 0, 1));
    payload.AddStation(AircraftPayloadStation(L"Pax", 250, 300, 2));
    payload.AddStation(AircraftPayloadStation(L"Cargo", 10.5f, 100, 5));
    FsuipcWrapper wrapper;
    QCOMPARE(wrapper.Open(), 0);
    QCOMPARE(wrapper.WritePayload(payload), 0);
    const auto writes = m_sim->Writes();
    QCOMPARE(int(writes.size()), 2);
    QCOMPARE(writes[0].offset, 0x1430u);
    QCOMPARE(writes[1].offset, 0x1460u);
    QCOMPARE(m_sim->GetDouble(0x1430), 250.0);
    QCOMPARE(m_sim->GetDouble(0x1460), 10.5);
    // The skipped first station stays unwritten.
    QCOMPARE(m_sim->GetDouble(0x1400), 0.0);

    m_sim->ClearWrites();
    AircraftPayload fixed;
    fixed.AddStation(AircraftPayloadStation(L"Pilot", 170, 0, 1));
    // A payload of fixed stations only makes no write.
    QCOMPARE(wrapper.WritePayload(fixed), 0);
    QVERIFY(m_sim->Writes().empty());
}

void TestFsuipcWrapper::writePayloadStopsAtFirstFailure()
{
    AircraftPayload payload;
    for (int i = 0; i < 3; ++i) {
        payload.AddStation(AircraftPayloadStation(L"Seat", 100.0f + i, 200, 2));
    }
    FsuipcWrapper wrapper;
    QCOMPARE(wrapper.Open(), 0);
    // One write is allowed, then code 13: the call stops there and returns it, leaving the later
    // stations unwritten.
    m_sim->FailExchanges(13, 1);
    QCOMPARE(wrapper.WritePayload(payload), 13);
    QCOMPARE(int(m_sim->Writes().size()), 1);
}

void TestFsuipcWrapper::radios()
{
    // The order of the ten words; the wrapper reads all of them in one exchange and writes all of
    // them in a second.
    const std::uint32_t offsets[10] = {0x034E, 0x311A, 0x3118, 0x311C, 0x0350, 0x311E, 0x0352, 0x3120, 0x0354, 0x034C};
    for (int i = 0; i < 10; ++i) {
        m_sim->SetU16(offsets[i], std::uint16_t(0x1000 + i));
    }
    FsuipcWrapper wrapper;
    QCOMPARE(wrapper.Open(), 0);
    std::uint16_t words[10] = {};
    QCOMPARE(wrapper.ReadRadios(words), 0);
    for (int i = 0; i < 10; ++i) {
        QCOMPARE(words[i], std::uint16_t(0x1000 + i));
    }
    QCOMPARE(m_sim->ExchangeCount(), 1);

    const std::uint16_t set[10] = {0x2250, 0x1800, 0x2800, 0x2190, 0x0930, 0x1030, 0x1170, 0x0800, 0x7000, 0x0345};
    QCOMPARE(wrapper.WriteRadios(set), 0);
    for (int i = 0; i < 10; ++i) {
        QCOMPARE(m_sim->GetU16(offsets[i]), set[i]);
    }
    QCOMPARE(m_sim->ExchangeCount(), 2);
}

void TestFsuipcWrapper::windLimits_data()
{
    QTest::addColumn<double>("direction");
    QTest::addColumn<double>("speed");
    QTest::addColumn<bool>("written");
    // A wind is written only with a direction given and a speed from 0 through 200; 200.5,
    // negative speeds and a direction of -1 are skipped, and every row still answers 0.
    QTest::newRow("speed 200") << 270.0 << 200.0 << true;
    QTest::newRow("calm") << 0.0 << 0.0 << true;
    QTest::newRow("speed 200.5") << 270.0 << 200.5 << false;
    QTest::newRow("speed not given") << 270.0 << -1.0 << false;
    QTest::newRow("negative speed") << 270.0 << -0.5 << false;
    QTest::newRow("direction not given") << -1.0 << 10.0 << false;
}

void TestFsuipcWrapper::windLimits()
{
    QFETCH(double, direction);
    QFETCH(double, speed);
    QFETCH(bool, written);
    FsuipcWrapper wrapper;
    QCOMPARE(wrapper.Open(), 0);
    QCOMPARE(wrapper.WriteWindAtAircraft(aviation::weather::Wind(direction, speed, -1, 0)), 0);
    // Two writes when accepted, one for each double.
    QCOMPARE(m_sim->Writes().size(), written ? std::size_t(2) : std::size_t(0));
    if (written) {
        QCOMPARE(m_sim->GetDouble(0x2DE0), direction);
        QCOMPARE(m_sim->GetDouble(0x2DE8), speed);
    }
}

void TestFsuipcWrapper::showText()
{
    FsuipcWrapper wrapper;
    QCOMPARE(wrapper.Open(), 0);
    // The text goes first as a 128-byte block at 0x3380 padded with zeros, then the duration as a
    // word at 0x32FA.
    QCOMPARE(wrapper.ShowText("Weather updated", 7), 0);
    auto writes = m_sim->Writes();
    QCOMPARE(int(writes.size()), 2);
    QCOMPARE(writes[0].offset, 0x3380u);
    QCOMPARE(int(writes[0].bytes.size()), 128);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(writes[0].bytes.data())), QByteArray("Weather updated"));
    QVERIFY(std::all_of(writes[0].bytes.begin() + 15, writes[0].bytes.end(), [](std::uint8_t b) { return b == 0; }));
    QCOMPARE(writes[1].offset, 0x32FAu);
    QCOMPARE(m_sim->GetU16(0x32FA), std::uint16_t(7));

    m_sim->ClearWrites();
    const std::string longText(300, 'x');
    // A 300-character text is cut to 127 characters, so byte 127 stays the terminator.
    QCOMPARE(wrapper.ShowText(longText.c_str(), 5), 0);
    writes = m_sim->Writes();
    QCOMPARE(int(writes[0].bytes.size()), 128);
    QCOMPARE(int(writes[0].bytes[126]), int('x'));
    QCOMPARE(int(writes[0].bytes[127]), 0);
}

void TestFsuipcWrapper::weatherCommandAndSimMetar()
{
    FsuipcWrapper wrapper;
    QCOMPARE(wrapper.Open(), 0);
    QCOMPARE(wrapper.WriteWeatherCommand(3), 0);
    QCOMPARE(wrapper.WriteWeatherCommand(256), 0);
    QCOMPARE(m_sim->WeatherCommands(), (std::vector<std::uint16_t>{3, 256}));

    // The METAR text is read as Latin-1 too: byte 0xB0 becomes the degree sign.
    m_sim->SetText(0xB800, "EDDF 121250Z 27010KT 9999 FEW030 12/05 Q1015 \xb0", 2000);
    std::wstring metar;
    QCOMPARE(wrapper.ReadSimMetar(&metar), 0);
    QCOMPARE(Text(metar), QString::fromUtf8("EDDF 121250Z 27010KT 9999 FEW030 12/05 Q1015 \u00b0"));

    m_sim->SetWeatherStatus(41);
    // ReadWeatherStatus returns the simulator's status value itself.
    QCOMPARE(wrapper.ReadWeatherStatus(), 41);
}

void TestFsuipcWrapper::newWeatherAcknowledge_data()
{
    QTest::addColumn<int>("acknowledgeAfterPolls");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("polls");
    // The wrapper re-reads the status up to 11 times: an answer at write time or within 11 polls
    // gives 0, a later one or none gives 11, the IPC timeout code; even an immediate answer costs
    // one re-read.
    QTest::newRow("on writing") << 0 << 0 << 1;
    QTest::newRow("first poll") << 1 << 0 << 1;
    QTest::newRow("last poll") << 11 << 0 << 11;
    QTest::newRow("one poll late") << 12 << 11 << 11;
    QTest::newRow("never") << -1 << 11 << 11;
}

void TestFsuipcWrapper::newWeatherAcknowledge()
{
    QFETCH(int, acknowledgeAfterPolls);
    QFETCH(int, result);
    QFETCH(int, polls);
    m_sim->SetWeatherStatus(300);
    m_sim->AcknowledgeAfterPolls(acknowledgeAfterPolls);
    NewWeather weather;
    std::memcpy(weather.Icao, "EDDF", 4);
    weather.Lat = 50.03;
    weather.nWindCtr = 1;
    weather.WindLayer[0].Speed = 12;
    FsuipcWrapper wrapper;
    QCOMPARE(wrapper.Open(), 0);
    QCOMPARE(wrapper.WriteNewWeather(weather), result);
    // Written either way, byte for byte.
    const auto records = m_sim->WeatherRecords();
    QCOMPARE(int(records.size()), 1);
    QVERIFY(std::memcmp(records[0].data(), &weather, sizeof(weather)) == 0);
    QCOMPARE(m_sim->ExchangeCount(), 2 + polls); // status, record, re-reads
}

void TestFsuipcWrapper::newWeatherStatusMovedElsewhere()
{
    FsuipcWrapper wrapper;
    QCOMPARE(wrapper.Open(), 0);
    NewWeather weather;
    // The first record raises the status from 0 to 1 once acknowledged.
    QCOMPARE(wrapper.WriteNewWeather(weather), 0);
    QCOMPARE(m_sim->WeatherStatus(), 1u);
    // A status that moved since the last acknowledgement counts as the answer at once.
    m_sim->SetWeatherStatus(50);
    const int before = m_sim->ExchangeCount();
    QCOMPARE(wrapper.WriteNewWeather(weather), 0);
    // Only the status read and the record write, with no polling.
    QCOMPARE(m_sim->ExchangeCount() - before, 2);
    QCOMPARE(int(m_sim->WeatherRecords().size()), 2);
    // The next record waits for the simulator again.
    QCOMPARE(wrapper.WriteNewWeather(weather), 0);
    // Acknowledged again, the status steps from 50 to 51.
    QCOMPARE(m_sim->WeatherStatus(), 51u);
}

void TestFsuipcWrapper::concurrentUseKeepsRequestsApart()
{
    FsuipcWrapper reader;
    FsuipcWrapper writer;
    QCOMPARE(reader.Open(), 0);
    // writer joins the link that reader opened, answering 1.
    QCOMPARE(writer.Open(), 1);
    std::atomic<int> failures{0};
    std::thread readThread([&] {
        for (int i = 0; i < 300; ++i) {
            std::uint16_t words[10];
            AircraftData data;
            if (reader.ReadRadios(words) != 0 || reader.ReadAircraftData(data) != 0) {
                ++failures;
            }
        }
    });
    std::thread writeThread([&] {
        for (int i = 0; i < 300; ++i) {
            const std::uint16_t words[10] = {0x2250, 0x1800, 0x2800, 0x2190, 0x0930,
                                             0x1030, 0x1170, 0x0800, 0x7000, 0x0345};
            if (writer.WriteRadios(words) != 0 || writer.ShowText("busy", 1) != 0) {
                ++failures;
            }
        }
    });
    readThread.join();
    writeThread.join();
    QCOMPARE(failures.load(), 0);
    // Two threads use the shared link at once; each of the four calls is one exchange, so 300
    // rounds per thread give 1200 exchanges with no failure.
    QCOMPARE(m_sim->ExchangeCount(), 4 * 300);
}

QTEST_GUILESS_MAIN(TestFsuipcWrapper)
#include "tst_fsuipcwrapper.moc"

/*
 * Checks the shared behaviour of FsInterfaceBase through a minimal subclass: the fixed table of
 * error texts, the conversion between plain integers and packed decimal in both directions, the
 * 200 answer every default operation gives, and the slot that re-emits debug lines as a signal.
 * Each data-driven check pairs a _data method that fills QTest rows with a method of the same name
 * that fetches each row and compares. No test opens a connection, because the subclass only fills
 * its out-parameters and returns 0.
 */
#include <QtTest>

#include <QDateTime>

#include "aviation/aircraft.h"
#include "aviation/wind.h"
#include "fsinterface/fsinterfacebase.h"
#include "fsinterface/newweather.h"
#include "services/job.h"
#include "services/xplaneweather.h"

namespace {

// Supplies only what every implementation must; everything else stays the base's.
class BareInterface : public FsInterfaceBase
{
public:
    int GetFsVersion(SimulatorId* simId, QString* simName) override
    {
        *simId = SimulatorId::Fs2020;
        *simName = QStringLiteral("bare");
        return 0;
    }
    // InterfaceTypeFromInt turns the raw number into the enum; no test here reads the resulting
    // value.
    int GetInterfaceName(InterfaceType* interfaceId, QString* interfaceName) override
    {
        *interfaceId = InterfaceTypeFromInt(7);
        *interfaceName = QStringLiteral("bare");
        return 0;
    }
    int ShowText(std::string, int) override { return 0; }
};

} // namespace

class TestFsInterfaceBase : public QObject
{
    Q_OBJECT

private slots:
    void errorText_data();
    void errorText();
    void intToBcd_data();
    void intToBcd();
    void bcdToInt_data();
    void bcdToInt();
    void bcdRoundTripOfRadioValues();
    void defaultOperationsAnswerNotImplemented();
    void debugSlotRelaysTheLine();
};

void TestFsInterfaceBase::errorText_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");

    // Each row holds a code and the exact text GetErrorText must return, compared character by
    // character, so any change to a message fails here.
    QTest::newRow("0") << 0 << "No Error";
    QTest::newRow("1") << 1 << "Not Connected";
    QTest::newRow("2") << 2 << "Is already connected";
    QTest::newRow("3") << 3 << "Connection lost";
    QTest::newRow("4") << 4 << "wrong FS version for this client";
    QTest::newRow("13") << 13 << "Time out. Connection lost";
    QTest::newRow("14") << 14 << "FSInterface not initalized";
    QTest::newRow("19") << 19 << "Sim in pause";
    QTest::newRow("200") << 200 << "Function is not implemented is this client";
    // Codes the implementations use without a text of their own.
    QTest::newRow("5") << 5 << "Error number not found";
    QTest::newRow("8") << 8 << "Error number not found";
    QTest::newRow("20") << 20 << "Error number not found";
    QTest::newRow("100") << 100 << "Error number not found";
    QTest::newRow("201") << 201 << "Error number not found";
    QTest::newRow("-1") << -1 << "Error number not found";
}

void TestFsInterfaceBase::errorText()
{
    QFETCH(int, code);
    QFETCH(QString, text);
    QCOMPARE(FsInterfaceBase::GetErrorText(code), text);
}

void TestFsInterfaceBase::intToBcd_data()
{
    QTest::addColumn<uint>("value");
    QTest::addColumn<uint>("bcd");

    // Each decimal digit goes into its own four-bit group, so the hex spelling of the result reads
    // like the decimal input: 2250 becomes 0x2250.
    QTest::newRow("zero") << 0u << 0u;
    QTest::newRow("one digit") << 7u << 0x7u;
    QTest::newRow("twelve") << 12u << 0x12u;
    QTest::newRow("com 122.50") << 2250u << 0x2250u;
    QTest::newRow("squawk 7000") << 7000u << 0x7000u;
    QTest::newRow("inner zeros") << 1005u << 0x1005u;
    QTest::newRow("adf 384") << 384u << 0x384u;
    // Five digits do not fit: the top digit is cut off at 16 bits.
    QTest::newRow("five digits") << 12345u << 0x2345u;
}

void TestFsInterfaceBase::intToBcd()
{
    QFETCH(uint, value);
    QFETCH(uint, bcd);
    // The column value is narrowed to std::uint16_t for the call, and the result is widened back
    // to uint to match the column type in QCOMPARE.
    QCOMPARE(uint(FsInterfaceBase::IntToBcd(static_cast<std::uint16_t>(value))), bcd);
}

void TestFsInterfaceBase::bcdToInt_data()
{
    QTest::addColumn<uint>("bcd");
    QTest::addColumn<int>("value");

    QTest::newRow("zero") << 0u << 0;
    QTest::newRow("com") << 0x2250u << 2250;
    QTest::newRow("leading zero") << 0x0345u << 345;
    QTest::newRow("1200") << 0x1200u << 1200;
    // BcdToInt takes a 32-bit value, so up to eight digits come back, as 0x99999999 giving
    // 99999999 shows.
    QTest::newRow("more than four digits") << 0x123456u << 123456;
    // Reading stops at the first hex digit above 9.
    QTest::newRow("letter after zeros") << 0x00A5u << 0;
    // 0x12A4 yields 12: the digits 1 and 2 are read, the A stops reading, and the trailing 4 is
    // never reached.
    QTest::newRow("letter inside") << 0x12A4u << 12;
    QTest::newRow("all bits") << 0xFFFFFFFFu << 0;
    QTest::newRow("largest decimal") << 0x99999999u << 99999999;
}

void TestFsInterfaceBase::bcdToInt()
{
    QFETCH(uint, bcd);
    QFETCH(int, value);
    QCOMPARE(FsInterfaceBase::BcdToInt(bcd), value);
}

void TestFsInterfaceBase::bcdRoundTripOfRadioValues()
{
    // Four-digit values pass through IntToBcd and then BcdToInt unchanged; the list covers single
    // digits, inner zeros and the top value 9999.
    for (std::uint16_t value : {1u, 10u, 99u, 1800u, 2250u, 3695u, 7000u, 7777u, 9999u}) {
        QCOMPARE(FsInterfaceBase::BcdToInt(FsInterfaceBase::IntToBcd(value)), int(value));
    }
}

void TestFsInterfaceBase::defaultOperationsAnswerNotImplemented()
{
    // Each output argument is preset to a recognisable value, so the closing checks can prove that
    // the defaults never wrote to it.
    BareInterface fs;
    aviation::structs::AircraftData data;
    data.altitude = 1234;
    aviation::structs::AircraftPayload payload;
    aviation::structs::AircraftFuel fuel;
    aviation::structs::RadioFrequencys radios{};
    radios.transponder = 0x7000;
    aviation::weather::Wind wind(270, 20, -1, 0);
    QDateTime when(QDate(2026, 1, 2), QTime(3, 4, 5), Qt::UTC);
    QString metar = QStringLiteral("untouched");

    // 200 is the code that errorText maps to the not-implemented message.
    QCOMPARE(fs.Connect(), 200);
    QCOMPARE(fs.Disconnect(), 200);
    QCOMPARE(fs.ClearWeather(), 200);
    QCOMPARE(fs.GetAircraftData(data), 200);
    QCOMPARE(fs.GetAircraftPayload(payload), 200);
    QCOMPARE(fs.SetAircraftPayload(payload), 200);
    QCOMPARE(fs.GetAircraftFuel(fuel), 200);
    QCOMPARE(fs.SetAircraftFuel(fuel), 200);
    QCOMPARE(fs.GetSimDateTime(when), 200);
    QCOMPARE(fs.SetWeatherText(QStringLiteral("EDDF 021250Z 27010KT")), 200);
    QCOMPARE(fs.SetWeatherTheme("theme.WTB"), 200);
    XPlaneWeather xplane;
    QCOMPARE(fs.SetXPlaneWeather(xplane, SimulatorId::XPlane12), 200);
    NewWeather record;
    QCOMPARE(fs.SetNewWeather(record), 200);
    QCOMPARE(fs.SetXPlaneWind(std::vector<XPlaneWindLayer>(2)), 200);
    QCOMPARE(fs.SetWindAtAircraft(wind), 200);
    QCOMPARE(fs.SetVisibility(9999), 200);
    QCOMPARE(fs.SetGlobalWindFile(QByteArray("GRIB")), 200);
    QCOMPARE(fs.SetTurbulenceWindFile(QByteArray("GRIB")), 200);
    QCOMPARE(fs.ActivateWeather(), 200);
    QCOMPARE(fs.GetSimMetar(&metar, 50.0, 8.5), 200);
    QCOMPARE(fs.CreateWeatherStation("ZZZZ", "Test", 50.0f, 8.0f, 100.0f), 200);
    QCOMPARE(fs.GetRadios(radios), 200);
    QCOMPARE(fs.SetRadios(radios), 200);
    QCOMPARE(fs.LoadFlightplan(QStringLiteral("plan.pln")), 200);

    // The defaults leave every output as it was.
    QCOMPARE(data.altitude, 1234);
    QVERIFY(fuel.GetTanks().empty());
    QCOMPARE(payload.GetStationCount(), 0);
    QCOMPARE(int(radios.transponder), 0x7000);
    QCOMPARE(when, QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5), Qt::UTC));
    QCOMPARE(metar, QStringLiteral("untouched"));
}

void TestFsInterfaceBase::debugSlotRelaysTheLine()
{
    BareInterface fs;
    // QSignalSpy records each emission's arguments as a list, with the text at index 0 and the
    // level at index 1.
    QSignalSpy spy(&fs, &FsInterfaceBase::sigDebugString);
    fs.OnDebugString(QStringLiteral("(Client) - hello"), 2);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("(Client) - hello"));
    QCOMPARE(spy.at(0).at(1).toInt(), 2);
}

QTEST_GUILESS_MAIN(TestFsInterfaceBase)
#include "tst_fsinterfacebase.moc"

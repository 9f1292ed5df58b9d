/*
 * Checks BridgeMessage framing: building frames from a command, a message id and bytes, parsing
 * them back with FromString and FromReceived, the command name table, the limit on framable
 * lengths, and a seeded run of random frames through the parser and the payload readers. A frame
 * is '@', a four-digit command, ';', a four-digit message id, ';', an eight-digit data length, ';'
 * and then the data, which starts at byte 20. Tests that install a debug output sink rely on
 * cleanup to remove it, so no sink outlives the locals it captures.
 */
#include <QtTest>

#include <random>
#include <string>

#include "aviation/aircraft.h"
#include "fsinterface/bridgemessage.h"
#include "fsinterface/caircraft.h"
#include "platform/debugoutput.h"

using namespace std::string_literals;

// QTest columns and QFETCH need std::string registered as a metatype; the parse rows hold frames
// with NUL bytes, which a std::string keeps.
Q_DECLARE_METATYPE(std::string)

class TestBridgeMessage : public QObject
{
    Q_OBJECT

private slots:
    // Clearing the sink after every test matters because randomFramesNeverCrash installs a lambda
    // that captures a local counter by reference.
    void cleanup() { platform::SetDebugOutputSink({}); }
    void serialise_data();
    void serialise();
    void binaryDataKept();
    void parse_data();
    void parse();
    void fromReceived();
    void roundTrip();
    void commandNames_data();
    void commandNames();
    void unframable();
    void randomFramesNeverCrash();
};

// Command and id are ints so that -1 can select the default-constructed message. The length field
// is the text's byte count: "Request Aircraft data" is 21 bytes, written as 00000021.
void TestBridgeMessage::serialise_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("msgId");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("frame");

    QTest::newRow("default") << -1 << -1 << QByteArray() << QByteArray("@0000;0000;00000000;");
    QTest::newRow("aircraft request") << 6 << 2 << QByteArray("Request Aircraft data")
                                      << QByteArray("@0006;0002;00000021;Request Aircraft data");
    QTest::newRow("connected question") << 2 << 80 << QByteArray("IS_FS_CONNECTED")
                                        << QByteArray("@0002;0080;00000015;IS_FS_CONNECTED");
    QTest::newRow("empty text") << 5 << 22 << QByteArray("") << QByteArray("@0005;0022;00000000;");
    QTest::newRow("largest ids") << 255 << 255 << QByteArray("x") << QByteArray("@0255;0255;00000001;x");
}

void TestBridgeMessage::serialise()
{
    QFETCH(int, command);
    QFETCH(int, msgId);
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, frame);

    // The ints are narrowed to the 8-bit fields, so 255 is the largest value a row can use.
    const BridgeMessage message = command < 0 ? BridgeMessage()
                                              : BridgeMessage(static_cast<std::uint8_t>(command),
                                                              static_cast<std::uint8_t>(msgId), text.constData());
    QCOMPARE(QByteArray::fromStdString(message.ToString()), frame);
    QCOMPARE(message.GetLength(), std::int64_t(text.size()));
}

// With an explicit count the bytes are taken as they are, so embedded NULs and 0xff survive in
// GetData, the length field and ToString.
void TestBridgeMessage::binaryDataKept()
{
    const char bytes[] = {'G', 'R', 0, 'I', 0, 0, 'B', '\xff'};
    const BridgeMessage message(5, 14, bytes, sizeof bytes);
    QCOMPARE(message.GetLength(), std::int64_t(8));
    std::uint32_t size = 0;
    const char* data = message.GetData(size);
    QCOMPARE(size, 8u);
    QCOMPARE(QByteArray(data, int(size)), QByteArray(bytes, sizeof bytes));
    QCOMPARE(message.ToString(), "@0005;0014;00000008;"s + std::string(bytes, sizeof bytes));

    // A negative count or no bytes are no data, not an allocation.
    QCOMPARE(BridgeMessage(5, 14, bytes, -1).GetDataString(), ""s);
    QCOMPARE(BridgeMessage(5, 14, nullptr, 100).GetLength(), std::int64_t(0));
    QCOMPARE(BridgeMessage(5, 14, static_cast<const char*>(nullptr)).GetDataString(), ""s);
}

// Each header field sits at a fixed offset and is read as a signed decimal number up to its first
// non-digit; leading spaces are allowed and separators are not checked. So "00x7" reads as 0 and
// "12z45678" as 12, while 263 and 300 wrap to 8 bits as 7 and 44, and "-02" becomes 254. The
// tested frames of 15 bytes or more yield a command and an id. A 14-byte frame or one without '@'
// yields all zeros.
void TestBridgeMessage::parse_data()
{
    QTest::addColumn<std::string>("frame");
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("msgId");
    QTest::addColumn<qint64>("length");
    QTest::addColumn<std::string>("data");

    // The data is everything from byte 20 on, whatever the length field says. An announced 99 or 2
    // is kept as it is, and the data stays "abcde".
    QTest::newRow("exact") << "@0007;0002;00000005;abcde"s << 7 << 2 << qint64(5) << "abcde"s;
    QTest::newRow("length beyond data") << "@0007;0002;00000099;abcde"s << 7 << 2 << qint64(99) << "abcde"s;
    QTest::newRow("bytes after data stay") << "@0007;0002;00000002;abcde"s << 7 << 2 << qint64(2) << "abcde"s;
    QTest::newRow("18 bytes") << "@0007;0002;0000000"s << 7 << 2 << qint64(0) << ""s;
    QTest::newRow("20 bytes") << "@0007;0081;00000000;"s << 7 << 81 << qint64(0) << ""s;
    QTest::newRow("15 bytes") << "@0007;0002;0000"s << 7 << 2 << qint64(0) << ""s;
    QTest::newRow("14 bytes") << "@0007;0002;000"s << 0 << 0 << qint64(0) << ""s;
    QTest::newRow("no at sign") << "x0007;0002;00000005;abcde"s << 0 << 0 << qint64(0) << ""s;
    QTest::newRow("empty") << ""s << 0 << 0 << qint64(0) << ""s;
    QTest::newRow("bad digits") << "@00x7;abcd;12z45678;data"s << 0 << 0 << qint64(12) << "data"s;
    QTest::newRow("above 8 bits") << "@0263;0300;00000001;d"s << 7 << 44 << qint64(1) << "d"s;
    QTest::newRow("negative length") << "@0007;0002;-0000001;d"s << 7 << 2 << qint64(-1) << "d"s;
    QTest::newRow("spaces and sign") << "@  +7; -02;     +12;"s << 7 << 254 << qint64(12) << ""s;
    QTest::newRow("separators unchecked") << "@0001x0001x00000003xabc"s << 1 << 1 << qint64(3) << "abc"s;
    QTest::newRow("nul in data") << "@0007;0002;00000003;a\0b"s << 7 << 2 << qint64(3) << "a\0b"s;
}

void TestBridgeMessage::parse()
{
    QFETCH(std::string, frame);
    QFETCH(int, command);
    QFETCH(int, msgId);
    QFETCH(qint64, length);
    QFETCH(std::string, data);

    const BridgeMessage message = BridgeMessage::FromString(frame);
    QCOMPARE(int(message.GetCommand()), command);
    QCOMPARE(int(message.GetMsgId()), msgId);
    QCOMPARE(qint64(message.GetLength()), length);
    QCOMPARE(message.GetDataString(), data);
    // Seeding size with 99 shows that GetData overwrites it even when there is no data.
    std::uint32_t size = 99;
    message.GetData(size);
    QCOMPARE(size, std::uint32_t(data.size()));
}

// The 25 bytes are the 20-byte header plus "Time=", which matches the announced length 5. A
// negative count or a null pointer yields command 0.
void TestBridgeMessage::fromReceived()
{
    const char bytes[] = "@0007;0023;00000005;Time=1700000000";
    // Only the bytes counted are looked at.
    const BridgeMessage message = BridgeMessage::FromReceived(bytes, 25);
    QCOMPARE(int(message.GetMsgId()), 23);
    QCOMPARE(message.GetDataString(), "Time="s);
    QCOMPARE(int(BridgeMessage::FromReceived(bytes, -5).GetCommand()), 0);
    QCOMPARE(int(BridgeMessage::FromReceived(nullptr, 25).GetCommand()), 0);
}

// An embedded NUL and control bytes, passed with an explicit size, must come back unchanged.
// Serialising the parsed message again must give the identical frame.
void TestBridgeMessage::roundTrip()
{
    const std::string data = "NumOfStation=0:FuelWeight=6.700000\0\x01\x7f"s;
    const BridgeMessage sent(7, 3, data.data(), static_cast<std::int32_t>(data.size()));
    const BridgeMessage received = BridgeMessage::FromString(sent.ToString());
    QCOMPARE(int(received.GetCommand()), 7);
    QCOMPARE(int(received.GetMsgId()), 3);
    QCOMPARE(received.GetLength(), std::int64_t(data.size()));
    QCOMPARE(received.GetDataString(), data);
    QCOMPARE(received.ToString(), sent.ToString());
}

// Codes 0 to 9 map to the table in order. Code 0, code 8 and the tested codes 10 and 255 all give
// "NCMD".
void TestBridgeMessage::commandNames_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<QString>("name");
    const char* const names[] = {"NCMD", "HELO", "COFS", "FSST", "READ", "WRIT", "REQUEST", "ANSW", "NCMD", "QUIT"};
    for (int code = 0; code < 10; ++code) {
        QTest::newRow(qPrintable(QString::number(code))) << code << QString::fromLatin1(names[code]);
    }
    QTest::newRow("10") << 10 << "NCMD";
    QTest::newRow("255") << 255 << "NCMD";
}

void TestBridgeMessage::commandNames()
{
    QFETCH(int, command);
    QFETCH(QString, name);
    const BridgeMessage message(static_cast<std::uint8_t>(command), 1, "x");
    QCOMPARE(QString::fromStdString(message.GetCommandName()), name);
}

void TestBridgeMessage::unframable()
{
    // A parsed frame keeps the length it announced; beyond 8 digits nothing can be framed.
    const std::string big(static_cast<std::size_t>(BridgeMessage::kMaxDataLength) + 1, 'x');
    // ToString of such a message returns an empty string rather than a partial frame.
    const BridgeMessage tooBig(5, 11, big.data(), static_cast<std::int32_t>(big.size()));
    QVERIFY(!tooBig.CanFrame());
    QCOMPARE(tooBig.ToString(), ""s);

    // The announced -1 is written back as "-0000001", still eight characters, so the frame text is
    // reproduced exactly.
    const BridgeMessage negative = BridgeMessage::FromString("@0007;0002;-0000001;d");
    QVERIFY(negative.CanFrame());
    QCOMPARE(negative.ToString(), "@0007;0002;-0000001;d"s);
}

// Random and mutated frames through the frame parser and every payload reader: nothing may crash,
// hang or trip the sanitizers. Seeded, so a failure repeats.
void TestBridgeMessage::randomFramesNeverCrash()
{
    // The sink only counts lines. The final check that at least one appeared shows that mutated
    // payloads reached the readers' error reporting.
    std::size_t lines = 0;
    platform::SetDebugOutputSink([&lines](const std::string&) { ++lines; });

    const std::string seeds[] = {
        "@0007;0002;00000120;AltAGL=10:Alt=1200:TAS=120:GS=118:HDG=90.5:VS=0:WindFromD=270:WindSpeedKt=10:"
        "MagVar=2:Vis=10:Lat=50.1:Lon=8.6:IsOnGround=0:EngineIsOff=0:LandingLightIsOn=1:DoorIsOpen=0:"
        "ParkingBrakeIsSet=0:Name=A:Reg=B:Airline=C:Type=D:FuelFlow=1:EmptyWeight=2:MaxGrossWeight=3:"
        "TotalWeight=4:LandRate=5:SimUTC=6:OAT=7",
        "@0007;0003;00000080;NumOfStation=2:FuelWeight=6.0:StationID=3|Name=X|Capacity=40|Level=50:"
        "StationID=7|Name=Y|Capacity=40|Level=50",
        "@0007;0004;00000060;NumOfStation=1:StationName=Pax|Type=2|MaxWeight=900|Weight=300",
        "@0007;0018;00000100;comm1active=11800:comm1standby=11800:comm2active=11800:comm2standby=11800:"
        "nav1active=10800:nav1standby=10800:nav2active=10800:nav2standby=10800:adf=384:transponder=7000",
        "@0007;0023;00000015;Time=1700000000",
    };
    // These bytes are used for replacements and insertions and include an embedded NUL and 0xff.
    // Subtracting one from sizeof leaves out only the terminating NUL.
    const char alphabet[] = "@;:|=0123456789-+. eE\0\xff{}abcXYZ";
    // A fixed seed makes every run produce the same 20000 frames.
    std::mt19937 random(20261214u);
    // pick(n) returns a uniform index in 0..n-1. Every call here passes a nonzero n; frame.size()
    // is guarded by the empty check in the edit loop.
    auto pick = [&random](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };

    for (int round = 0; round < 20000; ++round) {
        std::string frame = seeds[pick(std::size(seeds))];
        // Each round applies one to eight edits to a copy of a seed. An edit replaces one byte,
        // erases up to ten bytes, inserts up to five copies of one byte, or truncates at the
        // chosen position. The loop ends early once the frame is empty.
        const std::size_t edits = 1 + pick(8);
        for (std::size_t e = 0; e < edits && !frame.empty(); ++e) {
            const std::size_t at = pick(frame.size());
            switch (pick(4)) {
            case 0:
                frame[at] = alphabet[pick(sizeof alphabet - 1)];
                break;
            case 1:
                frame.erase(at, 1 + pick(10));
                break;
            case 2:
                frame.insert(at, 1 + pick(5), alphabet[pick(sizeof alphabet - 1)]);
                break;
            default:
                frame.resize(at);
                break;
            }
        }
        // Every tenth round throws the edits away and uses 0 to 39 fully random bytes instead.
        if (round % 10 == 0) {
            frame.resize(pick(40));
            for (char& c : frame) {
                c = static_cast<char>(pick(256));
            }
        }
        // All results are discarded; the calls only have to return.
        const BridgeMessage message = BridgeMessage::FromString(frame);
        CAIRCRAFT::FromString(message);
        message.ToAircraftFuel();
        message.ToAircraftPayload();
        message.ToRadioFrequencys();
        message.ToDateTime();
        std::uint32_t size = 0;
        message.GetData(size);
        // GetData and GetDataString must agree in size. The data can never be longer than the
        // frame it was cut from.
        QCOMPARE(std::size_t(size), message.GetDataString().size());
        QVERIFY(message.GetDataString().size() <= frame.size());
    }
    QVERIFY(lines > 0);
}

QTEST_GUILESS_MAIN(TestBridgeMessage)
#include "tst_bridgemessage.moc"

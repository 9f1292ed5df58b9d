/*
 * Checks that a NewWeather record is a fixed 1024-byte little-endian block and that BridgeMessage
 * turns it into colon-separated text. KnownRecord supplies a filled record that is compared
 * against stored text, once in the current locale and once under a decimal-comma locale. Other
 * slots cover the constructor's defaults, the byte offsets, ICAO character replacement, clamping
 * of the layer counters and the typed message wrapper.
 */
#include <QtTest>

#include <cstring>
#include <new>
#include <string>

#include "fsinterface/bridgemessage.h"
#include "fsinterface/newweather.h"
#include "support/commalocale.h"
#include "support/testdata.h"

using namespace std::string_literals;

namespace {

// The record of a station as the weather builder fills it: every kind of layer used.
NewWeather KnownRecord()
{
    NewWeather w;
    w.Command = 2;
    std::memcpy(w.Icao, "EDDF", 4);
    w.Signature = 0xFFFFFFFEu;
    w.Timestamp = 3000000000u;
    w.Lat = 50.033333;
    w.Lon = -8.5705556;
    w.Elev = 111 * 65536;
    w.Press = 16336;
    w.Drift = -3;
    w.Vis = {1100, -500, 994, 0};
    // Each counter matches the number of filled layers, so the text lists exactly these entries.
    w.nTempCtr = 2;
    w.TempLayer[0] = {121, 14, 0, 9};
    w.TempLayer[1] = {321, 13, 0, -8};
    w.nWindCtr = 2;
    w.WindLayer[0] = {211, 10, 5, 45511, 1, 0, 3640, 65000, 500};
    w.WindLayer[1] = {411, 12, 5, 48242, 1, 0, 3640, 65000, 500};
    w.nCloudCtr = 1;
    w.CloudLayer[0] = {1600, 700, 30, 5, 9, 2, 1, -500, 1, 2, 1, 0};
    w.nUpperVisCtr = 1;
    w.VisLayer[0] = {1600, 1101, 2175, 0};
    return w;
}

} // namespace

class TestNewWeather : public QObject
{
    Q_OBJECT

private slots:
    void constructorZeroesEveryByte();
    void byteLayout();
    void knownRecordText();
    void emptyRecordText();
    void icao_data();
    void icao();
    void windLayerText();
    void visLayerText();
    void countersBoundLayers_data();
    void countersBoundLayers();
    void typedMessage();
    void decimalCommaLocale();
};

void TestNewWeather::constructorZeroesEveryByte()
{
    // The buffer is filled with 0xAB first, so any byte the constructor leaves unset stays nonzero
    // and fails the loop below.
    alignas(NewWeather) unsigned char storage[sizeof(NewWeather)];
    std::memset(storage, 0xAB, sizeof storage);
    const NewWeather* weather = new (storage) NewWeather();
    QCOMPARE(weather->Press, std::uint16_t(16208));
    for (std::size_t i = 0; i < sizeof storage; ++i) {
        // Bytes 40 and 41 hold Press, which the constructor sets to 16208 (0x3F50). That puts 0x50
        // (80) at byte 40 and 0x3F (63) at byte 41.
        if (i == 40 || i == 41) {
            continue;
        }
        QVERIFY2(storage[i] == 0, qPrintable(QStringLiteral("byte %1").arg(i)));
    }
    QCOMPARE(int(storage[40]), 16208 & 0xFF);
    QCOMPARE(int(storage[41]), 16208 >> 8);
}

void TestNewWeather::byteLayout()
{
    // Little-endian values at the offsets the simulator reads.
    NewWeather w = KnownRecord();
    // 0x01020304 puts 0x04 at byte 52 and 0x01 at byte 55, which proves the counter is stored
    // little-endian at offset 52.
    w.nTempCtr = 0x01020304;
    w.TempLayer[23].Dew = -2;
    w.WindLayer[23].CapAbove = 0xBEEF;
    w.CloudLayer[15].TopShape = 7;
    w.VisLayer[11].Range = 0x1234;
    unsigned char bytes[1024];
    // The layout must be exactly 1024 bytes so the memcpy covers the whole record and nothing past
    // it.
    static_assert(sizeof(NewWeather) == sizeof bytes);
    std::memcpy(bytes, &w, sizeof bytes);

    QCOMPARE(int(bytes[0]), 2);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(bytes + 8), 4), QByteArray("EDDF"));
    double lat = 0;
    std::memcpy(&lat, bytes + 16, 8);
    QCOMPARE(lat, 50.033333);
    QCOMPARE(int(bytes[40]), 16336 & 0xFF);
    QCOMPARE(int(bytes[41]), 16336 >> 8);
    QCOMPARE(int(bytes[46]), 0x0C); // Vis.LowerAlt -500 = 0xFE0C
    QCOMPARE(int(bytes[47]), 0xFE);
    QCOMPARE(int(bytes[52]), 0x04);
    QCOMPARE(int(bytes[55]), 0x01);
    QCOMPARE(int(bytes[56]), 121);                  // TempLayer[0].Alt
    QCOMPARE(int(bytes[56 + 23 * 8 + 6]), 0xFE);    // TempLayer[23].Dew
    // 56 + 24 * 8 = 248, so the temperature array has 24 entries of 8 bytes before nWindCtr.
    QCOMPARE(int(bytes[248]), 2);                   // nWindCtr
    QCOMPARE(int(bytes[252 + 8]), 1);               // WindLayer[0].Turbulence
    QCOMPARE(int(bytes[252 + 23 * 16 + 14]), 0xEF); // WindLayer[23].CapAbove
    // 252 + 24 * 16 = 636, so the wind array has 24 entries of 16 bytes.
    QCOMPARE(int(bytes[636]), 1);                   // nCloudCtr
    QCOMPARE(int(bytes[640 + 6]), 5);               // CloudLayer[0].Cover
    QCOMPARE(int(bytes[640 + 10]), 0x0C);           // CloudLayer[0].PrecipBase -500
    QCOMPARE(int(bytes[640 + 15 * 16 + 14]), 7);    // CloudLayer[15].TopShape
    QCOMPARE(int(bytes[908]), 1);                   // nUpperVisCtr
    QCOMPARE(int(bytes[912 + 11 * 8 + 4]), 0x34);   // VisLayer[11].Range
    // 640 + 16 * 16 = 896 ends the cloud array. Bytes 896 to 907 must stay zero even though
    // CloudLayer[15] was written.
    for (int i = 896; i < 908; ++i) {
        QCOMPARE(int(bytes[i]), 0);
    }
    // 912 + 12 * 8 = 1008 ends the visibility array, and the last 16 bytes must stay zero.
    for (int i = 1008; i < 1024; ++i) {
        QCOMPARE(int(bytes[i]), 0);
    }
}

void TestNewWeather::knownRecordText()
{
    // The file contents are trimmed so that a trailing newline in the data file does not break the
    // comparison.
    const QByteArray expected = testsupport::ReadData(QStringLiteral("bridge/newweather_known.txt")).trimmed();
    QCOMPARE(QByteArray::fromStdString(BridgeMessage::FromNewWeather(KnownRecord())), expected);
}

void TestNewWeather::emptyRecordText()
{
    const std::string text = BridgeMessage::FromNewWeather(NewWeather());
    // A default record prints an empty Icao, the Press default of 16208 and six decimals for Lat
    // and Lon. Each layer list is an empty brace pair, in the order Temp, Wind, Vis, Cloud.
    QCOMPARE(text, "Command=0:Flag=0:Signature=0:Icao=:Dynamic=0:Seconds=0:Lat=0.000000:Lon=0.000000:Elev=0:"
                   "Timestamp=0:Press=16208:Drift=0:UpperAlt=0:LowerAlt=0:Range=0:"
                   "nTempCtr=0:nWindCtr=0:nCloudCtr=0:nUpperVisCtr=0:TempLayer{}:WindLayer{}:VisLayer{}:CloudLayer{}"s);
}

void TestNewWeather::icao_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown");
    // All four bytes are printed when there is no terminator.
    QTest::newRow("global") << QByteArray("GLOB", 4) << "Icao=GLOB:";
    // A NUL ends the code early.
    QTest::newRow("three letters") << QByteArray("KSF\0", 4) << "Icao=KSF:";
    // ':' and '|' become spaces and ',' becomes '.', so the code cannot break the field or layer
    // separators.
    QTest::newRow("separators") << QByteArray("A:|,", 4) << "Icao=A  .:";
}

void TestNewWeather::icao()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);
    NewWeather w;
    std::memcpy(w.Icao, bytes.constData(), 4);
    w.Dynamic = 7;
    const QString text = QString::fromStdString(BridgeMessage::FromNewWeather(w));
    // Requiring Dynamic=7 right after the code shows the Icao field stops at the shown characters.
    QVERIFY2(text.contains(shown + "Dynamic=7:"), qPrintable(text));
}

void TestNewWeather::windLayerText()
{
    NewWeather w;
    w.nWindCtr = 1;
    w.WindLayer[0].UpperAlt = 500;
    w.WindLayer[0].Speed = 10;
    w.WindLayer[0].Dir = 16384;
    const std::string text = BridgeMessage::FromNewWeather(w);
    // Every wind layer ends with '|' before the closing brace.
    QVERIFY(text.find("WindLayer{UpperAlt=500:Speed=10:Gust=0:Dir=16384:Turbulence=0:Shear=0:Variance=0:"
                      "SpeedFract=0:CapAbove=0|}:") != std::string::npos);
}

void TestNewWeather::visLayerText()
{
    // The fourth initializer never appears in the text. 65535 and -32768 check that the unsigned
    // and signed extremes print without sign errors.
    QCOMPARE(BridgeMessage::FromVisLayer(NewWeatherVisLayer{65535, -50, 65535, 9}),
             "UpperAlt=65535:LowerAlt=-50:Range=65535"s);
    QCOMPARE(BridgeMessage::FromVisLayer(NewWeatherVisLayer{0, -32768, 0, 0}), "UpperAlt=0:LowerAlt=-32768:Range=0"s);
}

void TestNewWeather::countersBoundLayers_data()
{
    QTest::addColumn<int>("counter");
    QTest::addColumn<QString>("sent");
    QTest::addColumn<int>("listed");
    // A negative counter is still printed as given, but no layers are listed.
    QTest::newRow("negative") << -3 << "nCloudCtr=-3:" << 0;
    QTest::newRow("full") << 16 << "nCloudCtr=16:" << 16;
    // Counters above 16 are printed as 16, and only 16 cloud layers are listed.
    QTest::newRow("above capacity") << 1000 << "nCloudCtr=16:" << 16;
    QTest::newRow("largest") << 2147483647 << "nCloudCtr=16:" << 16;
}

void TestNewWeather::countersBoundLayers()
{
    QFETCH(int, counter);
    QFETCH(QString, sent);
    QFETCH(int, listed);
    NewWeather w;
    w.nCloudCtr = counter;
    const QString text = QString::fromStdString(BridgeMessage::FromNewWeather(w));
    QVERIFY(text.contains(sent));
    // The cloud list comes last, so each '|' after "CloudLayer{" marks one listed layer.
    const int open = text.indexOf("CloudLayer{");
    QCOMPARE(text.mid(open).count('|'), listed);
    QVERIFY(text.endsWith("}"));
}

void TestNewWeather::typedMessage()
{
    const NewWeather w = KnownRecord();
    // The command comes from the first argument (5), while the message id 7 is fixed for a weather
    // record.
    const BridgeMessage message(5, w);
    QCOMPARE(int(message.GetCommand()), 5);
    QCOMPARE(int(message.GetMsgId()), 7);
    QCOMPARE(message.GetDataString(), BridgeMessage::FromNewWeather(w));
    // The length must equal the size of the data string.
    QCOMPARE(message.GetLength(), std::int64_t(message.GetDataString().size()));
}

void TestNewWeather::decimalCommaLocale()
{
    // If the decimal-comma locale cannot be set, the test is skipped with the reason given.
    // Otherwise the same expected file shows the output still uses '.' in decimals.
    testsupport::CommaLocale locale;
    if (!locale.IsActive()) {
        QSKIP(qPrintable(locale.Reason()));
    }
    const QByteArray expected = testsupport::ReadData(QStringLiteral("bridge/newweather_known.txt")).trimmed();
    QCOMPARE(QByteArray::fromStdString(BridgeMessage::FromNewWeather(KnownRecord())), expected);
}

// QTEST_GUILESS_MAIN runs the tests without a GUI. The moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestNewWeather)
#include "tst_newweather.moc"

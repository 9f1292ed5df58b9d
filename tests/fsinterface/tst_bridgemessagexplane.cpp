/*
 * Checks the text that BridgeMessage builds from X-Plane weather and wind layers, in both the
 * keyed and the compact layout, together with the framed messages that carry that text. Two
 * helpers supply the inputs: the `Thunderstorm` fixture for a full weather record and the `Layer`
 * builder for single wind layers. Each test compares the output with literal expected strings, so
 * those strings are the reference for field order, separators and rounding. The final test builds
 * the texts again under a decimal-comma locale and expects them unchanged.
 */
#include <QtTest>

#include <string>
#include <vector>

#include "fsinterface/bridgemessage.h"
#include "services/xplaneweather.h"
#include "services/xplanewindlayer.h"
#include "support/commalocale.h"

using namespace std::string_literals;

// QTest::addColumn and QFETCH in windLayers_data/windLayers need both types registered as
// metatypes.
Q_DECLARE_METATYPE(std::string)
Q_DECLARE_METATYPE(std::vector<XPlaneWindLayer>)

namespace {

// Default weather fields as the texts print them. Notice that the last field has no trailing
// colon, so in the older layout "Cloudlayer{" follows it directly.
const std::string kDefaultValues = "Press=29.92:Vis=80000.0:Temp=15.0:Dew=5.0:RainPercent=0.0:"
                                   "ThunderstromPercent=0.000000:WindTurbulencePercent=0.000000:"
                                   "RateChangePercent=0.0:WaveDir=0:WaveHeight=0.0:WaveSpeed=0.0:WaveLenght=0.0:"
                                   "TempTropo=-99.0:TropoAltMeter=100000.0";
// Three cloud layers are printed even when all are zero. Each layer ends in "|" and the block ends
// in "}:".
const std::string kDefaultClouds = "Cloudlayer{Type=0:Coverage=0.00:Base=0:Top=0|Type=0:Coverage=0.00:Base=0:Top=0|"
                                   "Type=0:Coverage=0.00:Base=0:Top=0|}:";

// Sets Reserved1 and Temperature to fixed values that appear in no expected text below, which
// shows that neither field reaches the output.
XPlaneWindLayer Layer(float alt, float dir, float speed, float turbulence, float shearDir, float shearSpeed,
                      float tempDeviation, float dewPoint)
{
    XPlaneWindLayer layer;
    layer.Alt = alt;
    layer.Dir = dir;
    layer.Speed = speed;
    layer.Turbulence = turbulence;
    layer.ShearDir = shearDir;
    layer.ShearSpeed = shearSpeed;
    layer.TempDeviation = tempDeviation;
    layer.DewPoint = dewPoint;
    layer.Reserved1 = 111;
    layer.Temperature = -100;
    return layer;
}

// A summer afternoon with a thunderstorm nearby.
XPlaneWeather Thunderstorm()
{
    XPlaneWeather weather;
    weather.Press = 1008.25f;
    weather.Vis = 9000;
    weather.Temp = 28.4f;
    weather.Dew = 19.6f;
    weather.RainPercent = 0.5f;
    weather.ThunderstromPercent = 0.25f;
    weather.WindTurbulencePercent = 0.125f;
    weather.RateChangePercent = 0.1f;
    weather.WaveDir = 225;
    weather.WaveHeight = 1.5f;
    weather.WaveSpeed = 4;
    weather.WaveLenght = 30;
    weather.TempTropo = -56.5f;
    weather.TropoAltMeter = 11000;
    // Base 1219.2 and Top 3048.6 are expected as 1219 and 3049, so cloud heights are rounded to
    // whole numbers. The third layer keeps its defaults.
    weather.Cloudlayer[0] = {9, 0.5f, 1219.2f, 3048.6f};
    weather.Cloudlayer[1] = {10, 0.75f, 1500, 12000};
    weather.WindLayer = {Layer(1524.4f, 270.5f, 15, 0.5f, 10, 2, -1.5f, 3)};
    // The colon, pipe and comma in this text collide with the message separators. weather12Text
    // checks how they are rewritten.
    weather.WX = "TSRA:BR|FEW040CB,x";
    return weather;
}

} // namespace

class TestBridgeMessageXPlane : public QObject
{
    Q_OBJECT

private slots:
    void defaultWeatherText();
    void weatherText();
    void weather12Text();
    void windLayers_data();
    void windLayers();
    void typedMessages();
    void decimalCommaLocale();
};

void TestBridgeMessageXPlane::defaultWeatherText()
{
    const XPlaneWeather weather;
    QCOMPARE(BridgeMessage::FromXPlaneWeather(weather), kDefaultValues + kDefaultClouds + "WindLayer{}");
    // The version-12 layout differs from the older one only by the ":WX=:" inserted after the
    // weather fields. With no layers, the wind block is empty in both layouts.
    QCOMPARE(BridgeMessage::FromXPlaneWeather12(weather), kDefaultValues + ":WX=:" + kDefaultClouds + "WindLayer{}");
}

void TestBridgeMessageXPlane::weatherText()
{
    const std::string text = BridgeMessage::FromXPlaneWeather(Thunderstorm());
    // The fractions print at different precisions: ThunderstromPercent and WindTurbulencePercent
    // use six decimals, Coverage uses two, and the rest use one. Only Alt and Speed of the wind
    // layer are integers.
    QCOMPARE(text, "Press=1008.25:Vis=9000.0:Temp=28.4:Dew=19.6:RainPercent=0.5:ThunderstromPercent=0.250000:"
                   "WindTurbulencePercent=0.125000:RateChangePercent=0.1:WaveDir=225:WaveHeight=1.5:WaveSpeed=4.0:"
                   "WaveLenght=30.0:TempTropo=-56.5:TropoAltMeter=11000.0"
                   "Cloudlayer{Type=9:Coverage=0.50:Base=1219:Top=3049|Type=10:Coverage=0.75:Base=1500:Top=12000|"
                   "Type=0:Coverage=0.00:Base=0:Top=0|}:"
                   "WindLayer{Alt=1524:Dir=270.5:Speed=15:Turbulence=0.5:ShearDir=10.0:ShearSpeed=2.0|}"s);
}

void TestBridgeMessageXPlane::weather12Text()
{
    const std::string text = BridgeMessage::FromXPlaneWeather12(Thunderstorm());
    // The free text cannot add fields.
    QVERIFY(text.find(":TropoAltMeter=11000.0:WX=TSRA BR FEW040CB.x:Cloudlayer{Type=9:") != std::string::npos);
    QVERIFY(text.size() > 31);
    // The version-12 text uses the compact wind form, which adds TempDeviation -1.5 and DewPoint
    // 3.0 after the keyed fields.
    QCOMPARE(text.substr(text.find("|}:WindLayer{")), "|}:WindLayer{1524:270.5:15:0.5:10.0:2.0:-1.5:3.0|}"s);
}

void TestBridgeMessageXPlane::windLayers_data()
{
    QTest::addColumn<std::vector<XPlaneWindLayer>>("layers");
    QTest::addColumn<std::string>("keyed");
    QTest::addColumn<std::string>("compact");

    QTest::newRow("none") << std::vector<XPlaneWindLayer>{} << "WindLayer{}"s
                          << "WindLayer{}"s;
    QTest::newRow("one") << std::vector<XPlaneWindLayer>{Layer(1524.4f, 270.5f, 15, 0, 0, 0, 0, 0)}
                         << "WindLayer{Alt=1524:Dir=270.5:Speed=15:Turbulence=0.0:ShearDir=0.0:ShearSpeed=0.0|}"s
                         << "WindLayer{1524:270.5:15:0.0:0.0:0.0:0.0:0.0|}"s;
    // Dir 359.96 rounds to 360.0 and is not wrapped to 0. ShearDir -0.04 keeps its sign as -0.0.
    // Speed 2.5 gives 2 while 120.6 gives 121, and -12.25 gives -12.2.
    QTest::newRow("rounding and signs")
        << std::vector<XPlaneWindLayer>{Layer(0.5f, 359.96f, 2.5f, 0.05f, -0.04f, 99.99f, -12.25f, -0.06f),
                                        Layer(12000, 0, 120.6f, 1, 45, 5, 0, -40)}
        << "WindLayer{Alt=0:Dir=360.0:Speed=2:Turbulence=0.1:ShearDir=-0.0:ShearSpeed=100.0|"
           "Alt=12000:Dir=0.0:Speed=121:Turbulence=1.0:ShearDir=45.0:ShearSpeed=5.0|}"s
        << "WindLayer{0:360.0:2:0.1:-0.0:100.0:-12.2:-0.1|12000:0.0:121:1.0:45.0:5.0:0.0:-40.0|}"s;
}

void TestBridgeMessageXPlane::windLayers()
{
    QFETCH(std::vector<XPlaneWindLayer>, layers);
    QFETCH(std::string, keyed);
    QFETCH(std::string, compact);
    QCOMPARE(BridgeMessage::FromWindLayers(layers), keyed);
    QCOMPARE(BridgeMessage::FromWindLayersCompact(layers), compact);
}

void TestBridgeMessageXPlane::typedMessages()
{
    const XPlaneWeather weather = Thunderstorm();
    // The first constructor argument becomes the first header field. With id 9 the data string is
    // the older weather text, and with id 28 it is the version-12 text.
    const BridgeMessage older(5, 9, weather);
    QCOMPARE(int(older.GetMsgId()), 9);
    QCOMPARE(older.GetDataString(), BridgeMessage::FromXPlaneWeather(weather));
    const BridgeMessage twelve(5, 28, weather);
    QCOMPARE(int(twelve.GetMsgId()), 28);
    QCOMPARE(twelve.GetDataString(), BridgeMessage::FromXPlaneWeather12(weather));
    // GetLength equals the size of the data string.
    QCOMPARE(twelve.GetLength(), std::int64_t(twelve.GetDataString().size()));

    const BridgeMessage wind(5, 13, weather.WindLayer);
    QCOMPARE(int(wind.GetMsgId()), 13);
    // The header holds "5" and "13" padded to four digits, then the length padded to eight digits.
    // The payload here is exactly 83 characters.
    QCOMPARE(wind.ToString(), "@0005;0013;00000083;WindLayer{Alt=1524:Dir=270.5:Speed=15:Turbulence=0.5:"
                              "ShearDir=10.0:ShearSpeed=2.0|}"s);
}

void TestBridgeMessageXPlane::decimalCommaLocale()
{
    // The reference texts are built before the locale object exists, so they use the default
    // decimal point.
    const std::string older = BridgeMessage::FromXPlaneWeather(Thunderstorm());
    const std::string twelve = BridgeMessage::FromXPlaneWeather12(Thunderstorm());
    testsupport::CommaLocale locale;
    // When the comma locale cannot be switched on, the test is skipped with the reason the helper
    // gives, rather than passing untested.
    if (!locale.IsActive()) {
        QSKIP(qPrintable(locale.Reason()));
    }
    QCOMPARE(BridgeMessage::FromXPlaneWeather(Thunderstorm()), older);
    QCOMPARE(BridgeMessage::FromXPlaneWeather12(Thunderstorm()), twelve);
    const std::vector<XPlaneWindLayer> layers{Layer(1524.4f, 270.5f, 15, 0, 0, 0, 0, 0)};
    QVERIFY(BridgeMessage::FromWindLayers(layers).find("Alt=1524:Dir=270.5") != std::string::npos);
}

QTEST_GUILESS_MAIN(TestBridgeMessageXPlane)
#include "tst_bridgemessagexplane.moc"

/*
 * Qt Test cases for the SYNOP decoder and its conversion to METAR. Each case builds a Synop from
 * raw text, runs ParseHeader, Decode or both (the Decoded helper does both), and checks the
 * getters against values from data-driven rows. A FixedClock is created before every test function
 * and deleted after it, so observation times resolve against a fixed date. The last cases pass a
 * decoded Synop's ToMetar a Metar target, then check the generated raw text and what that Metar
 * reports.
 */
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <string>

#include "aviation/metar.h"
#include "aviation/synop.h"
#include "support/fixedclock.h"

using aviation::weather::CloudLayer;
using aviation::weather::Metar;
using aviation::weather::Synop;

namespace {

// Renders each layer as coverage@base/type joined by spaces, so one layer with coverage 1, base
// 3000 and type 6 reads "1@3000/6", and an empty list gives an empty string; rows compare whole
// layer lists through this text.
QString CloudsText(const std::vector<CloudLayer>& clouds)
{
    QStringList layers;
    for (const CloudLayer& layer : clouds) {
        layers << QString("%1@%2/%3").arg(layer.GetCoverage()).arg(layer.GetBase()).arg(layer.GetType());
    }
    return layers.join(' ');
}

QString Q(const std::wstring& text)
{
    return QString::fromStdWString(text);
}

// Snaps a value to the nearest multiple of step so float results compare exactly against decimal
// literals: 1005.56 with step 0.1 becomes round(10055.6) * 0.1 = 1005.6. Pass 0.01 to keep two
// decimals, as for speeds converted to knots.
double Rounded(double value, double step = 0.1)
{
    return std::round(value / step) * step;
}

// Runs the two stages in order, header then body; neither status is checked here, so callers
// assert GetStatus themselves.
Synop Decoded(const QString& raw)
{
    Synop report(raw.toStdWString());
    report.ParseHeader();
    report.Decode();
    return report;
}

// A complete land report reused by several tests: header, section 1 groups for wind, temperature,
// dew point and pressures, then a section 3 with one 8-group cloud layer and a 911 gust group.
const char* const kLand = "AAXX 13124 10384 41598 62112 10125 20083 30056 40123 58010 333 81630 91120";

} // namespace

class TestSynop : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void fullLandReport();
    void windUnits_data();
    void windUnits();
    void visibilityCodes_data();
    void visibilityCodes();
    void temperaturesAndHumidity_data();
    void temperaturesAndHumidity();
    void pressureRule_data();
    void pressureRule();
    void shipAndMobileHeaders_data();
    void shipAndMobileHeaders();
    void shipSectionOneKept();
    void headerFailures_data();
    void headerFailures();
    void section3_data();
    void section3();
    void section5_data();
    void section5();
    void decodeTwiceIsNoOp();

    void toMetar_data();
    void toMetar();
    void toMetarPlacesTarget();
    void toMetarReusedTarget();

private:
    // Owned by the test object between init and cleanup, null outside a test function.
    testsupport::FixedClock* m_clock = nullptr;
};

void TestSynop::init()
{
    // Created anew for each test function; expected observation times use this clock's year and
    // month with the report's day 13 and hour 12.
    m_clock = new testsupport::FixedClock(2026, 12, 14, 12, 0, 0);
}

void TestSynop::cleanup()
{
    // Deleting and nulling after every test function keeps exactly one clock alive during a test.
    delete m_clock;
    m_clock = nullptr;
}

// Traces kLand through both stages: before ParseHeader the status is 6 and the time text is the
// zero placeholder; ParseHeader alone fills time, identifier and wind unit but leaves visibility
// at its 30000 default; only Decode sets status 0, replaces visibility with 20000 and fills wind,
// temperatures, pressures and clouds.
void TestSynop::fullLandReport()
{
    Synop report(QString(kLand).toStdWString());
    QCOMPARE(report.GetStatus(), 6);
    QCOMPARE(report.GetKind(), 2);
    QCOMPARE(Q(report.GetTimeText()), QString("000000Z"));

    QCOMPARE(report.ParseHeader(), 0);
    QVERIFY(report.IsHeaderDecoded());
    QVERIFY(!report.IsDecoded());
    QCOMPARE(Q(report.GetTimeText()), QString("131200Z"));
    QCOMPARE(Q(report.GetICAO()), QString("10384"));
    QCOMPARE(report.GetObservationTime(), testsupport::FixedClock::Seconds(2026, 12, 13, 12, 0));
    QCOMPARE(report.GetWindUnit(), 4);
    QCOMPARE(report.GetVisibility(), 30000);

    QCOMPARE(report.Decode(), 0);
    QCOMPARE(report.GetStatus(), 0);
    QVERIFY(report.IsDecoded());
    QCOMPARE(report.GetSynopType(), int(Synop::TypeLand));
    QCOMPARE(report.GetPrecipitationIndicator(), 4);
    QCOMPARE(report.GetLowCloudLayer().GetBase(), 3333);
    QCOMPARE(int(report.GetLowCloudLayer().GetCoverage()), 6);
    QCOMPARE(report.GetVisibility(), 20000);
    QCOMPARE(report.GetWind().GetDirection(), 210.0);
    QCOMPARE(report.GetWind().GetSpeed(), 12.0);
    QCOMPARE(report.GetWind().GetGust(), 20.0);
    QCOMPARE(report.GetTemperature(), 12.5f);
    QCOMPARE(report.GetDewPoint(), 8.3f);
    // Pressures are compared after rounding to tenths.
    QCOMPARE(Rounded(report.GetStationPressure()), 1005.6);
    QCOMPARE(Rounded(report.GetQNH()), 1012.3);
    QCOMPARE(CloudsText(report.GetClouds()), QString("1@3000/6"));
    QVERIFY(report.IsCloudsKnown());
    QVERIFY(report.IsVisibilityKnown());
    QVERIFY(report.IsWindKnown());
    QVERIFY(report.HasCloudGroups());
}

// Rows vary the wind-unit digit closing the day-hour group and the wind group. With indicator 0 or
// 1 a speed of 05 becomes 5 × 1.944 = 9.72, so metre-per-second speeds are turned into knots;
// indicator 3 or a slash keeps 5. With ff 99 the speed comes from the following 00fff group: 123
// knots, or 123 × 1.944 = 239.1 truncated to 239.
void TestSynop::windUnits_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<bool>("known");
    QTest::addColumn<double>("direction");
    QTest::addColumn<double>("speed");
    QTest::addColumn<int>("coverage");
    QTest::addColumn<bool>("variable");

    QTest::newRow("m/s, indicator 1") << "AAXX 13121 10384 41598 81005 10125" << true << 100.0 << 9.72 << 8 << false;
    QTest::newRow("m/s, indicator 0") << "AAXX 13120 10384 41598 81005 10125" << true << 100.0 << 9.72 << 8 << false;
    QTest::newRow("knots, indicator 3") << "AAXX 13123 10384 41598 81005 10125" << true << 100.0 << 5.0 << 8 << false;
    QTest::newRow("not given") << "AAXX 1312/ 10384 41598 31005 10125" << true << 100.0 << 5.0 << 3 << false;
    // A wind not given has no speed (-1), never a calm.
    QTest::newRow("missing wind") << "AAXX 13124 10384 41598 ///// 10125" << false << 0.0 << -1.0 << 0 << false;
    QTest::newRow("missing speed") << "AAXX 13124 10384 41598 927// 10125" << false << 0.0 << -1.0 << 8 << false;
    QTest::newRow("calm") << "AAXX 13124 10384 41598 00000 10125" << true << 0.0 << 0.0 << 0 << false;
    QTest::newRow("variable") << "AAXX 13124 10384 41598 29904 10125" << true << 0.0 << 4.0 << 2 << true;
    QTest::newRow("ff 99, knots") << "AAXX 13124 10384 41598 52799 00123 10125" << true << 270.0 << 123.0 << 5 << false;
    QTest::newRow("ff 99, m/s truncated")
        << "AAXX 13121 10384 41598 52799 00123 10125" << true << 270.0 << 239.0 << 5 << false;
    QTest::newRow("variable, ff 99") << "AAXX 13124 10384 41598 59999 00123 10125" << true << 0.0 << 123.0 << 5 << true;
}

void TestSynop::windUnits()
{
    QFETCH(QString, raw);
    // Decodes header and body together; every row, even one with missing wind, must still end with
    // status 0.
    const Synop report = Decoded(raw);
    QCOMPARE(report.GetStatus(), 0);
    QTEST(report.IsWindKnown(), "known");
    QTEST(report.GetWind().GetDirection(), "direction");
    QTEST(Rounded(report.GetWind().GetSpeed(), 0.01), "speed");
    // No row has a 911 group, so the gust stays at -1.
    QCOMPARE(report.GetWind().GetGust(), -1.0);
    QTEST(int(report.GetLowCloudLayer().GetCoverage()), "coverage");
    // dd 99 is a variable wind: direction 0, flagged; dd 00 is calm.
    QTEST(report.GetWind().IsVariable(), "variable");
    // The temperature group behind the wind is still read.
    QCOMPARE(report.GetTemperature(), 12.5f);
}

// Each row swaps in a different 4-group. Its last two digits select the visibility in metres from
// a code table (05 gives 500, 90 gives 40, 99 gives 60000) and its middle digit the low cloud
// base. Code 53 is unused and leaves the 30000 default, while slashes mark both visibility and
// clouds unknown with base 0.
void TestSynop::visibilityCodes_data()
{
    QTest::addColumn<QString>("group");
    QTest::addColumn<int>("visibility");
    QTest::addColumn<bool>("visibilityKnown");
    QTest::addColumn<bool>("cloudsKnown");
    QTest::addColumn<int>("lowBase");

    QTest::newRow("05") << "41005" << 500 << true << true << 166;
    QTest::newRow("50") << "41950" << 5000 << true << true << 10000;
    QTest::newRow("53 unused") << "41353" << 30000 << true << true << 1000;
    QTest::newRow("60") << "41660" << 10000 << true << true << 5000;
    QTest::newRow("81") << "41881" << 35000 << true << true << 8333;
    QTest::newRow("89") << "41289" << 75000 << true << true << 666;
    QTest::newRow("90") << "41190" << 40 << true << true << 333;
    QTest::newRow("94") << "41494" << 1000 << true << true << 2000;
    QTest::newRow("97") << "41797" << 10000 << true << true << 6666;
    QTest::newRow("99") << "41599" << 60000 << true << true << 3333;
    QTest::newRow("missing") << "41/// " << 30000 << false << false << 0;
}

void TestSynop::visibilityCodes()
{
    QFETCH(QString, group);
    // The wind and temperature groups after the swapped group are fixed, so a bad visibility read
    // would show up as a wrong wind below.
    const Synop report = Decoded("AAXX 13124 10384 " + group + " 62112 10125");
    QTEST(report.GetVisibility(), "visibility");
    QTEST(report.IsVisibilityKnown(), "visibilityKnown");
    QTEST(report.IsCloudsKnown(), "cloudsKnown");
    QTEST(report.GetLowCloudLayer().GetBase(), "lowBase");
    QCOMPARE(report.GetWind().GetDirection(), 210.0);
}

// Temperatures use a sign digit then tenths: 10215 is 21.5, 11021 is -2.1. Humidity stays 0
// without a 29 group. A report with a 29 group but no 1-group expects temperature 15.0 and a dew
// point of 0.5 computed from it.
void TestSynop::temperaturesAndHumidity_data()
{
    QTest::addColumn<QString>("groups");
    QTest::addColumn<double>("temperature");
    QTest::addColumn<double>("dewPoint");
    QTest::addColumn<double>("humidity");

    QTest::newRow("negative both") << "11021 21035" << -2.1 << -3.5 << 0.0;
    QTest::newRow("positive") << "10215 20112" << 21.5 << 11.2 << 0.0;
    // 29UUU is relative humidity; the dew point comes from the Magnus formula.
    QTest::newRow("humidity 50 at 20") << "10200 29050" << 20.0 << 9.3 << 50.0;
    QTest::newRow("humidity 85 below zero") << "11050 29085" << -5.0 << -7.1 << 85.0;
    QTest::newRow("saturated") << "10100 29100" << 10.0 << 10.0 << 100.0;
    QTest::newRow("humidity without temperature") << "29050 30056" << 15.0 << 0.5 << 50.0;
}

void TestSynop::temperaturesAndHumidity()
{
    QFETCH(QString, groups);
    const Synop report = Decoded("AAXX 13124 10384 41598 62112 " + groups);
    QCOMPARE(report.GetStatus(), 0);
    QTEST(Rounded(report.GetTemperature()), "temperature");
    QTEST(Rounded(report.GetDewPoint()), "dewPoint");
    QTEST(report.GetHumidity(), "humidity");
}

// Rows follow a fixed temperature and dew point. A leading 9 among the four digits stands for the
// 900s: 39987 is 998.7 and 49950 is 995.0; a slash in the tenths place gives whole hectopascals.
// Without a 3-group station pressure stays 0. A 4-group starting 41 is not read as QNH, so the
// expected 1013.2 there does not come from its digits.
void TestSynop::pressureRule_data()
{
    QTest::addColumn<QString>("groups");
    QTest::addColumn<double>("stationPressure");
    QTest::addColumn<double>("qnh");

    QTest::newRow("tenths") << "30123 40123" << 1012.3 << 1012.3;
    QTest::newRow("below 1000") << "39987 49950" << 998.7 << 995.0;
    QTest::newRow("whole hPa") << "3012/ 4001/" << 1012.0 << 1001.0;
    QTest::newRow("no station pressure") << "40056" << 0.0 << 1005.6;
    QTest::newRow("geopotential is not QNH") << "30123 41123 58010" << 1012.3 << 1013.2;
}

void TestSynop::pressureRule()
{
    QFETCH(QString, groups);
    const Synop report = Decoded("AAXX 13124 10384 41598 62112 10125 20083 " + groups);
    QTEST(Rounded(report.GetStationPressure()), "stationPressure");
    QTEST(Rounded(report.GetQNH()), "qnh");
}

// All rows share one section 1. The second position group's first digit is the quadrant: 7 gives
// north and west (negative longitude), 1 north and east, 3 south and east, 5 south and west; 2
// fails with status 2. Latitude 99123 gives 12.3 and 71234 gives 123.4 before the sign. The
// identifier joins both groups, and an eight-letter call sign fails with status 1, leaving every
// field empty.
void TestSynop::shipAndMobileHeaders_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<double>("latitude");
    QTest::addColumn<double>("longitude");
    QTest::addColumn<int>("type");

    const QString section1 = " 41/97 62112 10125";
    QTest::newRow("ship NW") << "BBXX WLGT 13124 99123 71234" + section1 << 0 << "WLGT"
                             << "9912371234" << 12.3 << -123.4 << 1;
    QTest::newRow("ship NE") << "BBXX WLGT 13124 99123 11234" + section1 << 0 << "WLGT"
                             << "9912311234" << 12.3 << 123.4 << 1;
    QTest::newRow("ship SE") << "BBXX WLGT 13124 99123 31234" + section1 << 0 << "WLGT"
                             << "9912331234" << -12.3 << 123.4 << 1;
    QTest::newRow("ship SW") << "BBXX WLGT 13124 99123 51234" + section1 << 0 << "WLGT"
                             << "9912351234" << -12.3 << -123.4 << 1;
    QTest::newRow("mobile") << "OOXX AB12 13124 99512 10080" + section1 << 0 << "AB12"
                            << "9951210080" << 51.2 << 8.0 << 2;
    QTest::newRow("no call sign") << "BBXX 13124 99123 71234" + section1 << 0 << ""
                                  << "9912371234" << 12.3 << -123.4 << 1;
    QTest::newRow("quadrant 2") << "BBXX WLGT 13124 99123 21234" + section1 << 2 << "WLGT"
                                << "9912321234" << 0.0 << 0.0 << 0;
    QTest::newRow("eight-letter call sign") << "BBXX WLGTABCD 13124 99123 71234" + section1 << 1 << ""
                                            << "" << 0.0 << 0.0 << 0;
}

// Each row is parsed twice: ParseHeader alone, then Decode alone on a fresh object, which still
// fills name, position and type, so Decode runs the header step when it has not run. Ship and
// mobile reports keep the zero time text even on success, while the observation time is set.
void TestSynop::shipAndMobileHeaders()
{
    QFETCH(QString, raw);
    QFETCH(int, status);

    Synop header(raw.toStdWString());
    QCOMPARE(header.ParseHeader(), status);
    QCOMPARE(header.GetStatus(), status);

    Synop report(raw.toStdWString());
    QCOMPARE(report.Decode(), status);
    QCOMPARE(report.IsDecoded(), status == 0);
    QTEST(Q(report.GetName()), "name");
    QTEST(Q(report.GetICAO()), "identifier");
    QTEST(Rounded(report.GetLatitude()), "latitude");
    QTEST(Rounded(report.GetLongitude()), "longitude");
    QTEST(report.GetSynopType(), "type");
    QCOMPARE(Q(report.GetTimeText()), QString("000000Z"));
    if (status == 0) {
        QCOMPARE(report.GetObservationTime(), testsupport::FixedClock::Seconds(2026, 12, 13, 12, 0));
    }
}

// A ship's section 1 still decodes: 41/97 gives visibility 10000 with the slashed base marking
// clouds unknown, and wind, temperature and QNH follow.
void TestSynop::shipSectionOneKept()
{
    const Synop report = Decoded("BBXX WLGT 13124 99123 71234 41/97 62112 10125 20083 40123");
    QVERIFY(report.IsVisibilityKnown());
    QCOMPARE(report.GetVisibility(), 10000);
    QVERIFY(!report.IsCloudsKnown());
    QCOMPARE(report.GetWind().GetDirection(), 210.0);
    QCOMPARE(report.GetTemperature(), 12.5f);
    QCOMPARE(Rounded(report.GetQNH()), 1012.3);
}

// Nine characters are rejected with status 6 and no error text; an unknown type group gives status
// 1 with a message. A slash in the station number passes ParseHeader but fails Decode. For a long
// text the message quotes only its first 80 characters: the 17-character prefix plus 63 ones.
void TestSynop::headerFailures_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<int>("headerStatus");
    QTest::addColumn<int>("decodeStatus");
    QTest::addColumn<QString>("headerError");

    QTest::newRow("nine characters") << "AAXX 1312" << 6 << 6 << "";
    QTest::newRow("no header") << "ZZXX 13124 10384 41598" << 1 << 1
                               << "(SynopDecoder) - Error: Header - No Synop Type founded: ZZXX 13124 10384 41598";
    QTest::newRow("station with slash") << "AAXX 13124 103/4 41598 62112" << 0 << 1 << "";
    QTest::newRow("too long") << "AAXX 13124 10384 " + QString(2000, '1') << 1 << 1
                              << "(SynopDecoder) - Error: Header - report too long: AAXX 13124 10384 " +
                                     QString(80 - 17, '1');
}

void TestSynop::headerFailures()
{
    QFETCH(QString, raw);
    QFETCH(int, decodeStatus);

    Synop header(raw.toStdWString());
    QTEST(header.ParseHeader(), "headerStatus");
    QTEST(Q(header.GetErrorText()), "headerError");

    Synop report(raw.toStdWString());
    QCOMPARE(report.Decode(), decodeStatus);
    QCOMPARE(report.GetStatus(), decodeStatus);
    // Whatever failed, the report stays undecoded and keeps the 30000 visibility default.
    QVERIFY(!report.IsDecoded());
    QCOMPARE(report.GetVisibility(), 30000);
}

// Section 3 8-groups become layers in report order; other 9-groups such as 907 and 914 are passed
// over while 91125 still sets gust 25. A 222 section before 333 is skipped. With indicator 1 a 911
// gust of 10 becomes 10 × 1.944 = 19.44; rows without 911 keep -1.
void TestSynop::section3_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<QString>("clouds");
    QTest::addColumn<double>("gust");

    QTest::newRow("layers and gust") << "AAXX 13124 10384 41598 62112 10125 333 10080 81630 85650 88896 91120"
                                     << "1@3000/6 5@5000/6 8@3328/8" << 20.0;
    QTest::newRow("gust in m/s") << "AAXX 13121 10384 41598 62112 10125 333 81630 91110"
                                 << "1@3000/6" << 19.44;
    QTest::newRow("other phenomena skipped") << "AAXX 13124 10384 41598 62112 10125 333 81630 90710 91420 91125"
                                             << "1@3000/6" << 25.0;
    QTest::newRow("special heights") << "AAXX 13124 10384 41598 62112 10125 333 81153 82192 83281"
                                     << "1@0/1 2@498/1 3@35000/2" << -1.0;
    QTest::newRow("sea section skipped") << "AAXX 13124 10384 41598 62112 10125 222// 00120 20402 333 81630"
                                         << "1@3000/6" << -1.0;
}

void TestSynop::section3()
{
    QFETCH(QString, raw);
    const Synop report = Decoded(raw);
    QCOMPARE(report.GetStatus(), 0);
    QTEST(CloudsText(report.GetClouds()), "clouds");
    QTEST(Rounded(report.GetWind().GetGust(), 0.01), "gust");
    QVERIFY(report.HasCloudGroups());
    QCOMPARE(report.GetWind().GetDirection(), 210.0);
}

// Section 5 follows a fixed section 1 whose temperature is 12.5. A 0-group replaces it (00012
// gives 1.2, 01012 gives -1.2); 21012 gives -1.2 and 20012 gives 1.2 in the second group. Without
// the 1-group the expected values show nothing from section 5 applied. 910 and 911 groups give
// whole gusts, a second 911 fills the third field, and trailing free text still ends with status
// 0.
void TestSynop::section5_data()
{
    QTest::addColumn<QString>("section5");
    QTest::addColumn<double>("temperature");
    QTest::addColumn<double>("group1");
    QTest::addColumn<double>("group2");
    QTest::addColumn<QString>("clouds");
    QTest::addColumn<int>("gust910");
    QTest::addColumn<int>("gust911");
    QTest::addColumn<int>("gust911Second");

    QTest::newRow("basic") << "555 00012 10345 21012 81730" << 1.2 << 3.4 << -1.2 << "1@3000/0" << 0 << 0 << 0;
    QTest::newRow("negative temperature") << "555 01012 10345 20012" << -1.2 << 3.4 << 1.2 << "" << 0 << 0 << 0;
    QTest::newRow("without group 1") << "555 00012 21012 81730" << 12.5 << 0.0 << 0.0 << "" << 0 << 0 << 0;
    // Five-character 23, 24 and 25 groups no longer block the cloud and gust groups.
    QTest::newRow("groups 23 to 25 whole") << "555 00012 10345 21012 23012 24010 25011 81730 91015 91120 91125" << 1.2
                                           << 3.4 << -1.2 << "1@3000/0" << 15 << 20 << 25;
    QTest::newRow("gusts and trailer") << "555 00012 10345 82630 91012 91108 PIC 12 BOT 12345" << 1.2 << 3.4 << 0.0
                                       << "2@3000/0" << 12 << 8 << 0;
}

void TestSynop::section5()
{
    QFETCH(QString, section5);
    // An unchanged 12.5 temperature here shows the section was not applied.
    const Synop report = Decoded("AAXX 13124 10384 41598 62112 10125 20083 " + section5);
    QCOMPARE(report.GetStatus(), 0);
    QTEST(Rounded(report.GetTemperature()), "temperature");
    QTEST(Rounded(report.GetSection5Group1()), "group1");
    QTEST(Rounded(report.GetSection5Group2()), "group2");
    QTEST(CloudsText(report.GetClouds()), "clouds");
    QTEST(report.GetGust910(), "gust910");
    QTEST(report.GetGust911(), "gust911");
    QTEST(report.GetGust911Second(), "gust911Second");
}

// A second Decode returns the first status and leaves one cloud layer, so layers are not appended
// twice; a failed decode stays failed on retry.
void TestSynop::decodeTwiceIsNoOp()
{
    Synop report(QString(kLand).toStdWString());
    QCOMPARE(report.Decode(), 0);
    QCOMPARE(report.Decode(), 0);
    QCOMPARE(CloudsText(report.GetClouds()), QString("1@3000/6"));

    Synop failed(L"AAXX 13124 103/4 41598 62112");
    QCOMPARE(failed.Decode(), 1);
    QCOMPARE(failed.Decode(), 1);
    QVERIFY(!failed.IsDecoded());
}

// Each row gives a SYNOP and the exact METAR text expected, trailing space included. Temperatures
// round to the nearest degree with halves away from zero and M below zero, so -0.3 gives M00. Calm
// is 00000KT, dd 99 gives VRB, and the 89630 layer (coverage 9) is not carried over. What the
// SYNOP lacks is left out or written as slashes.
void TestSynop::toMetar_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<QString>("metar");

    const QString land = "AAXX 13124 10384 41598 12112 10124 20083 30056 40123 58010 333 81630";
    QTest::newRow("land") << land << "LAND 131200Z 21012KT 20KM FEW030 12/08 Q1012 ";
    QTest::newRow("gust") << land + " 91120"
                          << "LAND 131200Z 21012G20KT 20KM FEW030 12/08 Q1012 ";
    // A variable wind stays variable in the METAR, with or without a gust.
    const QString variable = "AAXX 13124 10384 41598 19912 10124 20083 30056 40123 58010 333 81630";
    QTest::newRow("variable") << variable << "LAND 131200Z VRB12KT 20KM FEW030 12/08 Q1012 ";
    QTest::newRow("variable gust") << variable + " 91120"
                                   << "LAND 131200Z VRB12G20KT 20KM FEW030 12/08 Q1012 ";
    QTest::newRow("calm") << "AAXX 13124 10384 41598 10000 10124 20083 30056 40123 58010 333 81630"
                          << "LAND 131200Z 00000KT 20KM FEW030 12/08 Q1012 ";
    QTest::newRow("10 km") << "AAXX 13124 10384 41560 62112 10124 20083 40123"
                           << "LAND 131200Z 21012KT 10KM BKN033 12/08 Q1012 ";
    QTest::newRow("metres") << "AAXX 13124 10384 41508 02112 10124 20083 40123"
                            << "LAND 131200Z 21012KT 0800 12/08 Q1012 ";
    QTest::newRow("minus temperatures") << "AAXX 13124 10384 41599 82112 11003 21120 40123"
                                        << "LAND 131200Z 21012KT 60KM OVC033 M00/M12 Q1012 ";
    // Whole degrees as a report gives them: the nearest, a half up, never cut towards zero.
    QTest::newRow("-0.6 and -8.9") << "AAXX 13124 10384 41599 82112 11006 21089 40123"
                                   << "LAND 131200Z 21012KT 60KM OVC033 M01/M09 Q1012 ";
    QTest::newRow("0.4 and -0.6") << "AAXX 13124 10384 41599 82112 10004 21006 40123"
                                  << "LAND 131200Z 21012KT 60KM OVC033 00/M01 Q1012 ";
    QTest::newRow("obscured layer left out") << "AAXX 13124 10384 41598 92112 10124 20083 40123 333 89630 81850"
                                             << "LAND 131200Z 21012KT 20KM FEW050 12/08 Q1012 ";
    // 12.5 C is 13.
    QTest::newRow("ship") << "BBXX WLGT 13124 99123 71234 41/97 62112 10125 20083 40123"
                          << "SHIP 000000Z 21012KT 10KM BKN000 13/08 Q1012 ";
    QTest::newRow("mobile") << "OOXX AB12 13124 99512 10080 41/97 62112 10125 20083 40123"
                            << "MOBI 000000Z 21012KT 10KM BKN000 13/08 Q1012 ";
    // What the SYNOP does not report, the METAR does not either.
    QTest::newRow("no temperatures, no pressure") << "AAXX 13124 10384 41598 12112"
                                                  << "LAND 131200Z 21012KT 20KM FEW033 ///// ";
    QTest::newRow("groups without values") << "AAXX 13124 10384 41/// ///// 1//// 2//// 4////"
                                           << "LAND 131200Z /////KT //// ///// ";
    QTest::newRow("no dew point") << "AAXX 13124 10384 41598 12112 10124 40123"
                                  << "LAND 131200Z 21012KT 20KM FEW033 12/// Q1012 ";
}

// Beyond the text, each row checks that the Metar decodes with status 0 and reports the same known
// flags as the Synop, so nothing is invented or dropped; a missing gust of -1 appears in the Metar
// as 0.
void TestSynop::toMetar()
{
    QFETCH(QString, raw);
    const Synop report = Decoded(raw);
    Metar target;
    report.ToMetar(target);
    QTEST(Q(target.GetRawText()), "metar");
    QCOMPARE(target.GetWind().IsVariable(), report.GetWind().IsVariable());
    // The whole text decodes, down to the pressure group, and states just what the SYNOP states.
    QCOMPARE(target.GetStatus(), 0);
    QCOMPARE(target.IsWindKnown(), report.IsWindKnown());
    QCOMPARE(target.IsVisibilityKnown(), report.IsVisibilityKnown());
    QCOMPARE(target.IsTemperatureKnown(), report.IsTemperatureKnown());
    QCOMPARE(target.IsDewPointKnown(), report.IsDewPointKnown());
    QCOMPARE(target.IsQnhKnown(), report.IsQnhKnown());
    if (report.IsWindKnown())
        QCOMPARE(target.GetWind().GetGust(), std::max(report.GetWind().GetGust(), 0.0));
    if (report.IsQnhKnown())
        QCOMPARE(target.GetQNH(), 1012.0f);
}

// Position, name, country and elevation set on the Synop before Decode are copied onto the Metar
// with the decoded values. The Metar's layer reads 2@3000/0, not the Synop's 1@3000/6.
void TestSynop::toMetarPlacesTarget()
{
    Synop report(QString(kLand).toStdWString());
    report.SetLatitude(52.38);
    report.SetLongitude(13.52);
    report.SetName(L"BERLIN");
    report.SetCountry(L"DE");
    report.SetElevation(154);
    report.Decode();

    Metar target;
    report.ToMetar(target);
    QCOMPARE(target.GetStatus(), 0);
    QCOMPARE(Q(target.GetICAO()), QString("LAND"));
    QCOMPARE(target.GetObservationTime(), testsupport::FixedClock::Seconds(2026, 12, 13, 12, 0));
    QCOMPARE(target.GetLatitude(), 52.38);
    QCOMPARE(target.GetLongitude(), 13.52);
    QCOMPARE(Q(target.GetName()), QString("BERLIN"));
    QCOMPARE(Q(target.GetCountry()), QString("DE"));
    QCOMPARE(target.GetElevation(), 154);
    QCOMPARE(target.GetWind().GetGust(), 20.0);
    QCOMPARE(target.GetVisibility(), 20000);
    // 12.5 C, rounded as a report rounds it.
    QCOMPARE(target.GetTemperature(), 13.0f);
    QCOMPARE(target.GetQNH(), 1012.0f);
    QCOMPARE(CloudsText(target.GetClouds()), QString("2@3000/0"));

    // The METAR it is made from names another station (the nearest METAR's): the SYNOP's own code
    // stands in the text, as the station list gives it.
    Metar named;
    // ToMetar replaces an identifier already on the target; the code given to SetStationCode leads
    // the text instead of the default LAND.
    named.SetICAO(L"EKCH");
    report.SetStationCode(L"EDDB");
    report.ToMetar(named);
    QVERIFY(Q(named.GetRawText()).startsWith("EDDB 131200Z "));
    QCOMPARE(Q(named.GetICAO()), QString("EDDB"));
    QCOMPARE(named.GetLatitude(), 52.38);
    QCOMPARE(named.GetStatus(), 0);
}

// The target was already decoded with CAVOK, a variable wind range and a TAF; the test expects
// ToMetar to clear all three so nothing from the earlier report survives beside the SYNOP's
// values.
void TestSynop::toMetarReusedTarget()
{
    Metar target(L"EDDF 131150Z 27010KT 240V300 CAVOK 21/11 Q1021");
    target.Decode();
    target.SetTaf(L"TAF EDDF 131100Z 1312/1418 27010KT CAVOK");
    QVERIFY(target.IsCavok());

    // 41508 gives 800 metres, written 0800, with BKN033 right after it, so no CAVOK remains in the
    // text.
    const Synop report = Decoded("AAXX 13124 10384 41508 62112 10124 20083 40123");
    report.ToMetar(target);
    QVERIFY(Q(target.GetRawText()).startsWith("LAND 131200Z 21012KT 0800 BKN033 "));
    QVERIFY(!target.IsCavok());
    QCOMPARE(target.GetVisibility(), 800);
    QCOMPARE(target.GetWindVariableFrom(), -1);
    QVERIFY(target.GetTaf().empty());
    QCOMPARE(CloudsText(target.GetClouds()), QString("7@3300/0"));
}

// Runs the tests without creating an application object.
QTEST_APPLESS_MAIN(TestSynop)
#include "tst_synop.moc"

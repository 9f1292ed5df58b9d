/*
 * Checks that SimConnectMetarBuilder turns a parsed METAR and a NewWeather record into one
 * extended METAR string. Record() supplies a minimal record. Each groups() row changes one part of
 * that record, selected by a tag, renders it with the shared METAR and checks that one expected
 * substring appears. initTestCase must run first because it fixes the clock and parses the METAR
 * that groups() uses. builtRecord feeds a record from FsuipcWeatherBuilder straight into the
 * renderer, so the two builders are checked against one full expected string.
 */
#include <QRandomGenerator>
#include <QtTest>

#include "fsinterface/newweather.h"
#include "support/fixedclock.h"
#include "weather/fsuipcweatherbuilder.h"
#include "weather/simconnectmetarbuilder.h"
#include "weatherfixtures.h"

using aviation::weather::Grib;
using aviation::weather::Metar;
using aviation::weather::Synop;
using weatherfixtures::MakeMetar;

namespace {

// A record with only the surface wind layer and the base visibility set.
NewWeather Record()
{
    NewWeather record;
    // The other layer counters are left as the record is constructed, so only the surface wind and
    // the base visibility can add groups to the text.
    record.nWindCtr = 1;
    record.WindLayer[0] = NewWeatherWindLayer{110, 10, 0, 49152, 1, 0, 3640, 65000, 500};
    record.Vis = NewWeatherVisLayer{1209, -500, 994, 0};
    return record;
}

// An empty Synop and Grib are passed, so the output depends only on the METAR and the record.
QString Render(const Metar& metar, const NewWeather& record)
{
    return SimConnectMetarBuilder::CreateSimConnectMetar(metar, Synop(), Grib(), record);
}

} // namespace

class TestSimConnectMetar : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void intensityCode_data();
    void intensityCode();
    void groups_data();
    void groups();
    void cavok();
    void builtRecord();

private:
    // Held for the whole test case, so every slot renders under the same fixed time.
    std::unique_ptr<testsupport::FixedClock> m_clock;
    Metar m_metar;
};

void TestSimConnectMetar::initTestCase()
{
    m_clock = std::make_unique<testsupport::FixedClock>(2026, 12, 13, 12, 0);
    m_metar = MakeMetar("EDDF 131150Z 27010KT 9999 FEW030 15/08 Q1013");
}

// Codes 1 to 4 map to L, M, H and S. Zero and every code above 4, up to 65535 (the largest
// uint16_t), give N.
void TestSimConnectMetar::intensityCode_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("letter");
    QTest::newRow("0") << 0 << "N";
    QTest::newRow("1") << 1 << "L";
    QTest::newRow("2") << 2 << "M";
    QTest::newRow("3") << 3 << "H";
    QTest::newRow("4") << 4 << "S";
    QTest::newRow("5") << 5 << "N";
    QTest::newRow("65535") << 65535 << "N";
}

void TestSimConnectMetar::intensityCode()
{
    QFETCH(int, code);
    // The cast matches the builder's 16-bit parameter; QTEST compares the result with the row's
    // "letter" column.
    QTEST(SimConnectMetarBuilder::GetIntensityCode(static_cast<std::uint16_t>(code)), "letter");
}

// Each row pairs a tag that groups() acts on with a substring the text must contain; an empty tag
// keeps Record() unchanged. The spaces at either end pin down where each group starts and ends.
void TestSimConnectMetar::groups_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("group");

    // The record's own 20 degrees (3640) around the wind, rounded once.
    QTest::newRow("wind and sector") << ""
                                     << " 27010KT&D110LG 260V280 ";
    QTest::newRow("gust") << "gust"
                          << " 27010G15KT&D110LG 260V280 ";
    QTest::newRow("variable") << "variable"
                              << " 00003KT&D110LG 181V179 ";
    // With zero variance the sector group is dropped, so the visibility group follows the wind
    // group directly.
    QTest::newRow("no sector") << "nosector"
                               << " 27010KT&D110LG 16KM";
    QTest::newRow("16 km") << ""
                           << " 16KM&B-500&D1709 ";
    QTest::newRow("5922 m") << "range372"
                            << " 5922M&B-500&D1709 ";
    QTest::newRow("upper visibility") << "uppervis"
                                      << " 16KM&B-500&D1709 4728M&B1210&D0122 ";
    QTest::newRow("cloud") << "cloud"
                           << " 7CU012&CU000FLVN001N ";
    // Rate 3 is heavy rain, H.
    QTest::newRow("storm cloud") << "storm"
                                 << " 8CB020&CB000AHHR001L ";
    QTest::newRow("precipitation base below sea level") << "below"
                                                        << " 7CU012&CU000FLLR000N ";
    // The leading "Z" is the end of the time group, so this row also checks that the wind group
    // comes right after the time.
    QTest::newRow("direction rounded once") << "310"
                                            << "Z 31010KT&D110LG 300V320 ";
    QTest::newRow("temperature below zero") << "cold"
                                            << " -05/-08&A01234 Q1013 @@@ ";
    // Upper layers are listed after the @@@ marker and separated by " | ".
    QTest::newRow("winds aloft") << "aloft"
                                 << " @@@ 9 14 285 12 | 32 -2 300 25";
    // With only the surface wind layer, nothing but a space follows the marker.
    QTest::newRow("no winds aloft") << ""
                                    << " Q1013 @@@ ";
}

void TestSimConnectMetar::groups()
{
    QFETCH(QString, change);
    QFETCH(QString, group);
    // Each row starts from a fresh copy, so one row's change cannot reach the next.
    NewWeather record = Record();
    if (change == "gust") {
        record.WindLayer[0].Gust = 5;
    } else if (change == "variable") {
        record.WindLayer[0].Dir = 182;
        record.WindLayer[0].Variance = 65353;
        record.WindLayer[0].Speed = 3;
    } else if (change == "nosector") {
        record.WindLayer[0].Variance = 0;
    } else if (change == "range372") {
        record.Vis.Range = 372;
    } else if (change == "uppervis") {
        record.nUpperVisCtr = 1;
        record.VisLayer[0] = NewWeatherVisLayer{1332, 1210, 297, 0};
    } else if (change == "cloud") {
        record.nCloudCtr = 2;
        record.CloudLayer[0] = NewWeatherCloudLayer{866, 366, 0, 7, 9, 1, 0, 1, 0, 0, 0, 0};
        // An entry without cover gives no group.
        record.CloudLayer[1] = NewWeatherCloudLayer{2000, 1500, 0, 0, 9, 1, 0, 1, 0, 0, 0, 0};
    } else if (change == "storm") {
        record.nCloudCtr = 1;
        record.CloudLayer[0] = NewWeatherCloudLayer{10000, 610, 100, 8, 10, 3, 2, 1, 1, 3, 2, 0};
    } else if (change == "below") {
        record.nCloudCtr = 1;
        record.CloudLayer[0] = NewWeatherCloudLayer{866, 366, 0, 7, 9, 1, 0, -2, 1, 1, 0, 0};
    } else if (change == "310") {
        // 310 degrees, as the record builder writes them.
        record.WindLayer[0].Dir = 56434;
    } else if (change == "cold") {
        record.nTempCtr = 1;
        record.TempLayer[0] = NewWeatherTempLayer{1234, -5, 0, -8};
    } else if (change == "aloft") {
        // Raising both counters to 3 makes layers 1 and 2 readable; the third wind entry has no
        // sector fields.
        record.nWindCtr = 3;
        record.nTempCtr = 3;
        record.WindLayer[1] = NewWeatherWindLayer{300, 12, 5, 51882, 1, 0, 3640, 65000, 500};
        record.WindLayer[2] = NewWeatherWindLayer{1000, 25, 0, 54613, 0, 0, 0, 0, 0};
        record.TempLayer[1] = NewWeatherTempLayer{210, 14, 0, 9};
        record.TempLayer[2] = NewWeatherTempLayer{1000, -2, 0, -6};
    }
    const QString text = Render(m_metar, record);
    // On failure the message prints the whole rendered text.
    QVERIFY2(text.contains(group), qPrintable(text));
    // Whatever the change, the METAR's station and time must lead the text.
    QVERIFY(text.startsWith("EDDF 131150Z "));
}

void TestSimConnectMetar::cavok()
{
    const Metar metar = MakeMetar("EDDF 131150Z 27010KT CAVOK 15/08 Q1013");
    const QString text = Render(metar, Record());
    // CAVOK is kept as its own word between the wind sector and the record's visibility group.
    QCOMPARE(text, QString("EDDF 131150Z 27010KT&D110LG 260V280 CAVOK 16KM&B-500&D1709 Q1013 @@@ "));

    // Each weather group stays a group of its own, its sign kept; recent rain counts as rain.
    const Metar rain = MakeMetar("EDDF 131150Z 27010KT 9999 RERA BR FEW030 15/08 Q1013");
    QVERIFY2(Render(rain, Record()).contains(" 16KM&B-500&D1709 RA BR "), qPrintable(Render(rain, Record())));
    const Metar heavy = MakeMetar("EDDF 131150Z 27010KT 3000 +SHRA BCFG FEW030 15/08 Q1013");
    QVERIFY2(Render(heavy, Record()).contains(" 16KM&B-500&D1709 +SHRA FG "), qPrintable(Render(heavy, Record())));
}

void TestSimConnectMetar::builtRecord()
{
    // The METAR's light rain and broken layer go through the full record builder before being
    // rendered.
    const Metar metar = MakeMetar("EDDF 131150Z 27010KT 9999 -RA BKN012 15/10 Q1013");
    ConversionSettings settings;
    settings.generateCirrus = false;
    // A fixed seed, together with cirrus turned off, keeps the built record and so the expected
    // string repeatable.
    QRandomGenerator random(1);
    NewWeather record;
    aviation::weather::Station station;
    // The direction offset is zero; the station filled in by the builder is not checked.
    FsuipcWeatherBuilder(settings, random).CreateFsuipcWeather(metar, Synop(), Grib(), &record, 0.0f, &station);
    QCOMPARE(SimConnectMetarBuilder::CreateSimConnectMetar(metar, Synop(), Grib(), record),
             QString("EDDF 131150Z 27010G15KT&D100LG 260V280 16KM&B-500&D1000 -RA 7CU012&CU000FMLR001N "
                     "15/10&A00010 14/09&A00210 Q1013 @@@ 9 14 285 12"));
}

QTEST_GUILESS_MAIN(TestSimConnectMetar)
#include "tst_simconnectmetar.moc"

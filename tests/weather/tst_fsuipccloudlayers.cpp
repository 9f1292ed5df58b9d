/*
 * Tests FsuipcWeatherBuilder's cloud-layer conversion. A METAR, an optional SYNOP carrying low,
 * middle and high cloud codes, and optional GRIB levels go through SetFsuipcCloudLayers into a
 * NewWeather record, whose CloudLayer entries are compared field by field. Each call seeds its own
 * QRandomGenerator, so any cirrus layer the builder adds is repeatable, and CirrusDraw repeats the
 * two draws the tests expect, in the same order. Data rows cover phenomena, SYNOP cloud codes with
 * and without mixed clouds, the layer limit, fog, CAVOK, and the static top helpers
 * SetFsuipcCloudTop and SetCloudLayerTop.
 */
#include <QRandomGenerator>
#include <QtTest>

#include <cmath>

#include "aviation/cloudlayer.h"
#include "aviation/units.h"
#include "fsinterface/newweather.h"
#include "support/fixedclock.h"
#include "weather/fsuipcweatherbuilder.h"
#include "weatherfixtures.h"

using aviation::weather::CloudLayer;
using aviation::weather::Grib;
using aviation::weather::Metar;
using aviation::weather::Synop;
using testsupport::FixedClock;
using namespace weatherfixtures;

namespace {

// A SYNOP whose 8NhCLCMCH group carries the given low, middle and high cloud codes.
Synop CloudSynop(int low, int middle, int high, double distanceNm)
{
    // The distance decides whether the SYNOP's codes count: rows below use 150 NM or less to apply
    // them and 250 NM to have them ignored.
    return MakeSynop(
        QStringLiteral("AAXX 13124 10384 41598 62710 10125 20083 40123 58010 87%1%2%3").arg(low).arg(middle).arg(high),
        distanceNm);
}

// Cirrus off keeps the generator from adding a layer, so the count and the entries depend on the
// METAR and SYNOP alone.
ConversionSettings NoCirrus()
{
    ConversionSettings settings;
    settings.generateCirrus = false;
    return settings;
}

NewWeather Clouds(const Metar& report, const ConversionSettings& settings, const Synop& synop = Synop(),
                  const Grib& grib = Grib(), quint32 seed = 1)
{
    // A fresh generator per call makes each conversion depend only on its seed, not on earlier
    // tests.
    QRandomGenerator random(seed);
    NewWeather record;
    FsuipcWeatherBuilder(settings, random).SetFsuipcCloudLayers(report, synop, grib, &record);
    return record;
}

Metar Report(const QString& groups, int elevation = 0)
{
    // Group heights are above this elevation, while record heights are metres above sea level:
    // BKN060 at a 5000 ft station gives a base of MetresUp(11000).
    return MakeMetar("EDDF 131150Z 27010KT " + groups + " Q1013", elevation);
}

// Entry fields in the order of the record's text form.
QList<int> Fields(const NewWeatherCloudLayer& e)
{
    return {e.UpperAlt, e.LowerAlt,   e.Dev,        e.Cover,      e.Type,    e.Turbulence,
            e.Icing,    e.PrecipBase, e.PrecipType, e.PrecipRate, e.TopShape};
}

// The cirrus draw a generator seeded so would make: coverage (0 = none) and base in metres.
void CirrusDraw(quint32 seed, int& cover, int& lower)
{
    // Repeats the draws in the order the tests expect the builder to make them: first the height,
    // 33000 to 52999 ft, then the coverage, 0 to 7. Swapping the order in either place makes
    // cirrusFromSeed fail.
    QRandomGenerator random(seed);
    const quint32 height = random.generate() % 20000 + 33000;
    cover = static_cast<int>(random.generate() % 8);
    // The base is truncated to whole metres; the tests expect the cirrus top 100 m above it.
    lower = static_cast<int>(aviation::units::FeetToMetres(height));
}

quint32 SeedWithCirrus(bool wanted)
{
    // Tries seeds from 1 upward and returns the first whose coverage draw is zero or nonzero as
    // wanted; the loop has no upper bound.
    for (quint32 seed = 1;; ++seed) {
        int cover = 0;
        int lower = 0;
        CirrusDraw(seed, cover, lower);
        if ((cover > 0) == wanted) {
            return seed;
        }
    }
}

// All eleven fields zero, as left in slots past nCloudCtr.
const QList<int> kEmpty{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

// Cloud bases are rounded up to whole metres: 1200 ft is 365.76 m, so 366.
int MetresUp(double feet)
{
    return static_cast<int>(std::ceil(aviation::units::FeetToMetres(feet)));
}

// Truncating counterpart, for expectations built from a rounded-down height, such as a CB top at
// Metres(1500) + 2000.
int Metres(double feet)
{
    return static_cast<int>(aviation::units::FeetToMetres(feet));
}

} // namespace

class TestFsuipcCloudLayers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void singleLayer();
    void cirrusFromSeed();
    void phenomena_data();
    void phenomena();
    void overlappingLayers();
    void lowCloudCodes_data();
    void lowCloudCodes();
    void synopPrecipitation_data();
    void synopPrecipitation();
    void middleAndHighCodes_data();
    void middleAndHighCodes();
    void layerLimit();
    void icingAndTurbulenceOff();
    void fogAndCavok_data();
    void fogAndCavok();
    void humidityTop_data();
    void humidityTop();
    void cloudLayerTop_data();
    void cloudLayerTop();

private:
    // Holds the clock fixed for the whole test case, so every METAR stamped 131150Z is ten minutes
    // old.
    std::unique_ptr<FixedClock> m_clock;
};

void TestFsuipcCloudLayers::initTestCase()
{
    m_clock = std::make_unique<FixedClock>(2026, 12, 13, 12, 0);
    // Confirms the 8-group decodes into the three codes that the code tests below depend on.
    QCOMPARE(CloudSynop(5, 7, 6, 0.0).GetCloudTypeLow(), 5);
    QCOMPARE(CloudSynop(5, 7, 6, 0.0).GetCloudTypeMiddle(), 7);
    QCOMPARE(CloudSynop(5, 7, 6, 0.0).GetCloudTypeHigh(), 6);
}

void TestFsuipcCloudLayers::singleLayer()
{
    const NewWeather record = Clouds(Report("9999 BKN012 15/10"), NoCirrus());
    QCOMPARE(record.nCloudCtr, 1);
    // Worked: the base is 366 m, the top 500 m higher at 866, BKN gives coverage 7, and the type
    // is 9; PrecipBase is 1 with no precipitation type or rate.
    QCOMPARE(Fields(record.CloudLayer[0]), (QList<int>{866, 366, 0, 7, 9, 1, 0, 1, 0, 0, 0}));
    // Nothing beyond the counted entries.
    QCOMPARE(Fields(record.CloudLayer[1]), kEmpty);
}

void TestFsuipcCloudLayers::cirrusFromSeed()
{
    ConversionSettings settings;
    int cover = 0;
    int lower = 0;
    // Picks a seed whose draw yields a cirrus, so a second entry exists; the expected values come
    // from repeating that draw.
    const quint32 with = SeedWithCirrus(true);
    CirrusDraw(with, cover, lower);
    NewWeather record = Clouds(Report("9999 BKN012 15/10"), settings, Synop(), Grib(), with);
    QCOMPARE(record.nCloudCtr, 2);
    // The cirrus follows the METAR layer with the drawn coverage, type 1, a top 100 m above its
    // base, and every other field zero.
    QCOMPARE(Fields(record.CloudLayer[1]), (QList<int>{lower + 100, lower, 0, cover, 1, 0, 0, 0, 0, 0, 0}));
    QVERIFY(lower >= Metres(33000) && lower < Metres(53000));

    // A seed whose coverage draw is zero adds no entry.
    record = Clouds(Report("9999 BKN012 15/10"), settings, Synop(), Grib(), SeedWithCirrus(false));
    QCOMPARE(record.nCloudCtr, 1);

    // A high cloud from a near SYNOP takes the cirrus' place.
    record = Clouds(Report("9999 BKN300 15/10"), settings, CloudSynop(0, 0, 6, 100.0), Grib(), with);
    // One entry only: the BKN300 layer, typed 1 by CH 6, with no cirrus even under the seed that
    // otherwise makes one.
    QCOMPARE(record.nCloudCtr, 1);
    QCOMPARE(int(record.CloudLayer[0].Type), 1);
}

void TestFsuipcCloudLayers::phenomena_data()
{
    QTest::addColumn<QString>("groups");
    QTest::addColumn<QList<int>>("fields");

    // Tops are either fixed, 6000 for showers and 10000 for thunderstorms, or this base plus a
    // thickness: 4000 for rain and drizzle, 3000 for snow, and 500 above 10000 ft.
    const int l2000 = MetresUp(2000);
    // The last four fields are precipitation base, type (rain 1, snow 2), rate and top shape. The
    // rate follows intensity, light 1, moderate 2, heavy 3, with +TSRA at 4; icing is 2 for snow
    // below zero and 1 for drizzle at 02/01.
    QTest::newRow("showers of rain") << "9999 -SHRA BKN020 15/10" << QList<int>{6000, l2000, 0, 7, 9, 1, 0, 1, 1, 1, 0};
    QTest::newRow("snow showers") << "9999 SHSN BKN020 M02/M04" << QList<int>{6000, l2000, 0, 7, 9, 1, 2, 1, 2, 2, 0};
    QTest::newRow("rain") << "9999 RA BKN020 15/10" << QList<int>{l2000 + 4000, l2000, 0, 7, 9, 2, 0, 1, 1, 2, 0};
    QTest::newRow("drizzle, cold") << "9999 -DZ BKN020 02/01"
                                   << QList<int>{l2000 + 4000, l2000, 0, 7, 9, 2, 1, 1, 1, 1, 0};
    QTest::newRow("snow") << "9999 +SN BKN020 M02/M04" << QList<int>{l2000 + 3000, l2000, 0, 7, 9, 1, 2, 1, 2, 3, 0};
    // Above 10000 ft the rain leaves the layer: a 500 m thickness, turbulence 1, and no
    // precipitation type or rate.
    QTest::newRow("rain above 10000 ft") << "9999 RA BKN110 15/10"
                                         << QList<int>{
                                                MetresUp(11000) + 500, MetresUp(11000), 0, 7, 9, 1, 0, 1, 0, 0, 0};
    QTest::newRow("thunderstorm") << "9999 +TSRA BKN020 22/19" << QList<int>{10000, l2000, 0, 7, 10, 3, 0, 1, 1, 4, 2};
    // A CB group makes its layer a thunderstorm cloud; under a thunderstorm as tall as the storm.
    QTest::newRow("CB under a thunderstorm")
        << "9999 +TSRA BKN015CB 22/19" << QList<int>{10000, MetresUp(1500), 0, 7, 10, 3, 0, 1, 1, 4, 2};
    // Without the storm, a CB layer still gets type 10 and top shape 2, but its top is the
    // truncated base plus 2000 and it carries no precipitation.
    QTest::newRow("CB without a thunderstorm")
        << "9999 BKN015CB 22/19" << QList<int>{Metres(1500) + 2000, MetresUp(1500), 0, 7, 10, 1, 0, 1, 0, 0, 2};
    // SCT gives coverage 4; a TCU layer gets a top 4000 m above its base, turbulence 3 and top
    // shape 1.
    QTest::newRow("TCU") << "9999 SCT030TCU 22/19"
                         << QList<int>{Metres(3000) + 4000, MetresUp(3000), 0, 4, 9, 3, 0, 1, 0, 0, 1};
    // FEW gives coverage 2; at 29000 ft the layer is type 1 and 500 m thick.
    QTest::newRow("high layer") << "9999 FEW290 22/19"
                                << QList<int>{MetresUp(29000) + 500, MetresUp(29000), 0, 2, 1, 0, 0, 1, 0, 0, 0};
}

void TestFsuipcCloudLayers::phenomena()
{
    QFETCH(QString, groups);
    // With cirrus off, the single METAR group yields exactly one entry.
    const NewWeather record = Clouds(Report(groups), NoCirrus());
    QCOMPARE(record.nCloudCtr, 1);
    QTEST(Fields(record.CloudLayer[0]), "fields");
}

void TestFsuipcCloudLayers::overlappingLayers()
{
    // Only the highest layer keeps the rain's 4000 m thickness; the two below are cut short of the
    // next base.
    const NewWeather record = Clouds(Report("9999 RA FEW010 BKN015 OVC020 15/10"), NoCirrus());
    QCOMPARE(record.nCloudCtr, 3);
    // Each top ends 3 m below the next base.
    QCOMPARE(int(record.CloudLayer[0].LowerAlt), MetresUp(1000));
    QCOMPARE(int(record.CloudLayer[0].UpperAlt), MetresUp(1500) - 3);
    QCOMPARE(int(record.CloudLayer[1].LowerAlt), MetresUp(1500));
    QCOMPARE(int(record.CloudLayer[1].UpperAlt), MetresUp(2000) - 3);
    QCOMPARE(int(record.CloudLayer[2].LowerAlt), MetresUp(2000));
    QCOMPARE(int(record.CloudLayer[2].UpperAlt), MetresUp(2000) + 4000);
}

void TestFsuipcCloudLayers::lowCloudCodes_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("mixed");
    QTest::addColumn<double>("distance");
    // Type, top above the base (metres), top shape, Dev of the entry; then the extra entry's type,
    // thickness, top shape and Dev (type 0: no extra entry).
    QTest::addColumn<QList<int>>("expected");

    // The base of BKN012 lies at 365.76 m: B = 365, L = 366.
    QTest::newRow("SYNOP 250 NM away") << 5 << true << 250.0 << QList<int>{9, 500, 0, 0, 0, 0, 0, 0};
    // A code's thickness is added to the truncated base B, so a 300 m layer shows 299 above L: 365
    // + 300 − 366. The SYNOP 250 NM away leaves the plain layer, 500 above L.
    QTest::newRow("CL 0") << 0 << true << 150.0 << QList<int>{9, 299, 0, 0, 0, 0, 0, 0};
    QTest::newRow("CL 1") << 1 << false << 150.0 << QList<int>{9, 299, 0, 0, 0, 0, 0, 0};
    QTest::newRow("CL 2") << 2 << false << 150.0 << QList<int>{9, 999, 0, 0, 0, 0, 0, 0};
    QTest::newRow("CL 3") << 3 << false << 150.0 << QList<int>{9, 5999, 1, 0, 0, 0, 0, 0};
    QTest::newRow("CL 4") << 4 << false << 150.0 << QList<int>{9, 499, 1, 0, 0, 0, 0, 0};
    // With mixed clouds on, CL 4 splits the layer: a type 8 part 199 above L, then a 300 m type 9
    // entry with top shape 1.
    QTest::newRow("CL 4 mixed") << 4 << true << 150.0 << QList<int>{8, 199, 0, 0, 9, 300, 1, 0};
    QTest::newRow("CL 5") << 5 << false << 150.0 << QList<int>{8, 250, 0, 0, 0, 0, 0, 0};
    // Mixed CL 5 keeps its 250 m lower part and adds a 250 m type 9 entry with Dev 50.
    QTest::newRow("CL 5 mixed") << 5 << true << 150.0 << QList<int>{8, 250, 0, 0, 9, 250, 1, 50};
    // CL 6 adds no entry even with mixed clouds on.
    QTest::newRow("CL 6") << 6 << true << 150.0 << QList<int>{8, 999, 0, 0, 0, 0, 0, 0};
    QTest::newRow("CL 7") << 7 << false << 150.0 << QList<int>{8, 199, 0, 0, 0, 0, 0, 0};
    QTest::newRow("CL 7 mixed") << 7 << true << 150.0 << QList<int>{8, 199, 0, 0, 9, 1000, 0, 0};
    QTest::newRow("CL 8") << 8 << false << 150.0 << QList<int>{8, 199, 1, 50, 0, 0, 0, 0};
    QTest::newRow("CL 8 mixed") << 8 << true << 150.0 << QList<int>{8, 199, 1, 50, 9, 1000, 0, 200};
    // CL 9 makes a 3000 m type 9 layer with top shape 2 and Dev 2000; mixed, a 300 m type 8 entry
    // with top shape 2 sits on it.
    QTest::newRow("CL 9") << 9 << false << 150.0 << QList<int>{9, 3000, 2, 2000, 0, 0, 0, 0};
    QTest::newRow("CL 9 mixed") << 9 << true << 150.0 << QList<int>{9, 3000, 2, 2000, 8, 300, 2, 0};
}

void TestFsuipcCloudLayers::lowCloudCodes()
{
    QFETCH(int, code);
    QFETCH(bool, mixed);
    QFETCH(double, distance);
    QFETCH(QList<int>, expected);

    ConversionSettings settings = NoCirrus();
    settings.mixedClouds = mixed;
    const NewWeather record = Clouds(Report("9999 BKN012 15/10"), settings, CloudSynop(code, 0, 0, distance));
    // A nonzero type in the fifth column means the code adds a second entry, so two are counted.
    const bool extra = expected[4] != 0;
    QCOMPARE(record.nCloudCtr, extra ? 2 : 1);
    const NewWeatherCloudLayer& entry = record.CloudLayer[0];
    QCOMPARE(int(entry.LowerAlt), 366);
    QCOMPARE(int(entry.Type), expected[0]);
    QCOMPARE(entry.UpperAlt - entry.LowerAlt, expected[1]);
    QCOMPARE(int(entry.TopShape), expected[2]);
    QCOMPARE(int(entry.Dev), expected[3]);
    if (!extra) {
        return;
    }
    const NewWeatherCloudLayer& above = record.CloudLayer[1];
    QCOMPARE(int(above.Cover), 7);
    // The extra entry starts 1 m above the first one's top, has coverage 7, and carries no icing,
    // turbulence or precipitation type.
    QCOMPARE(int(above.LowerAlt), entry.UpperAlt + 1);
    QCOMPARE(int(above.Type), expected[4]);
    QCOMPARE(above.UpperAlt - above.LowerAlt, expected[5]);
    QCOMPARE(int(above.TopShape), expected[6]);
    QCOMPARE(int(above.Dev), expected[7]);
    QCOMPARE(int(above.Icing) + above.Turbulence + above.PrecipType, 0);
}

void TestFsuipcCloudLayers::synopPrecipitation_data()
{
    QTest::addColumn<int>("elevation");
    QTest::addColumn<QString>("groups");
    QTest::addColumn<QList<int>>("fields");

    // A near SYNOP's CL 2 makes the layer's precipitation come from the one-entry rules.
    QTest::newRow("no phenomena") << 0 << "9999 BKN012 15/10" << QList<int>{1365, 366, 0, 7, 9, 1, 0, 0, 0, 2, 0};
    // With rain, the top is L + 4000 rather than CL 2's thickness, while PrecipBase stays 0.
    QTest::newRow("rain") << 0 << "9999 RA BKN012 15/10" << QList<int>{366 + 4000, 366, 0, 7, 9, 2, 0, 0, 1, 2, 0};
    // Light snow below zero sets Dev 100, icing 2, precipitation type 2 and rate 1.
    QTest::newRow("light snow") << 0 << "9999 -SN BKN012 M01/M03"
                                << QList<int>{366 + 2000, 366, 100, 7, 9, 1, 2, 0, 2, 1, 0};
    // The rate is the plain intensity here, and the row's top shape stays.
    QTest::newRow("thunderstorm, cold") << 0 << "9999 +TSSN BKN012 00/M01"
                                        << QList<int>{366 + 9000, 366, 100, 7, 10, 3, 2, 0, 2, 3, 0};
    // Above 3000 m only the rate is cleared.
    QTest::newRow("base above 3000 m")
        << 5000 << "9999 RA BKN060 15/10"
        << QList<int>{Metres(11000) + 1000, MetresUp(11000), 0, 7, 9, 2, 0, Metres(5000) + 1, 1, 0, 0};
}

void TestFsuipcCloudLayers::synopPrecipitation()
{
    QFETCH(int, elevation);
    QFETCH(QString, groups);
    // The SYNOP at 10 NM carries only CL 2. In the first row, 1365 is 366 plus CL 2's 999.
    const NewWeather record = Clouds(Report(groups, elevation), NoCirrus(), CloudSynop(2, 0, 0, 10.0));
    QCOMPARE(record.nCloudCtr, 1);
    QTEST(Fields(record.CloudLayer[0]), "fields");
}

void TestFsuipcCloudLayers::middleAndHighCodes_data()
{
    QTest::addColumn<QString>("cloud");
    QTest::addColumn<int>("middle");
    QTest::addColumn<int>("high");
    // Type, thickness, top shape; then the extra entry's type and thickness (0: none).
    QTest::addColumn<QList<int>>("expected");

    // Middle codes act on a 12000 ft layer: 500 m by default, 3000 m for CM 2, 1000 or 2000 m with
    // top shape 1 for CM 8 and 9, and a type 8 entry above for CM 7 and 9.
    QTest::newRow("CM 0") << "BKN120" << 0 << 0 << QList<int>{8, 500, 0, 0, 0};
    QTest::newRow("CM 1") << "BKN120" << 1 << 0 << QList<int>{8, 500, 0, 0, 0};
    QTest::newRow("CM 2") << "BKN120" << 2 << 0 << QList<int>{8, 3000, 0, 0, 0};
    QTest::newRow("CM 3") << "BKN120" << 3 << 0 << QList<int>{9, 500, 0, 0, 0};
    QTest::newRow("CM 4") << "BKN120" << 4 << 0 << QList<int>{9, 500, 0, 0, 0};
    QTest::newRow("CM 5") << "BKN120" << 5 << 0 << QList<int>{9, 500, 0, 0, 0};
    QTest::newRow("CM 6") << "BKN120" << 6 << 0 << QList<int>{9, 500, 0, 0, 0};
    QTest::newRow("CM 7") << "BKN120" << 7 << 0 << QList<int>{9, 500, 0, 8, 500};
    QTest::newRow("CM 8") << "BKN120" << 8 << 0 << QList<int>{9, 1000, 1, 0, 0};
    QTest::newRow("CM 9") << "BKN120" << 9 << 0 << QList<int>{9, 2000, 1, 8, 2000};
    // Not a plain layer: the CB row applies, a storm cloud B + 2000 with B rounded down and the
    // base up.
    QTest::newRow("CM for a CB layer") << "BKN120CB" << 2 << 0 << QList<int>{10, 1999, 2, 0, 0};
    // High codes act on a 30000 ft layer: type 1 with thicknesses from 50 to 1000 m, type 8 for CH
    // 7 and 8, and type 9 for CH 9.
    QTest::newRow("CH 0") << "SCT300" << 0 << 0 << QList<int>{1, 50, 0, 0, 0};
    QTest::newRow("CH 1") << "SCT300" << 0 << 1 << QList<int>{1, 50, 0, 0, 0};
    QTest::newRow("CH 2") << "SCT300" << 0 << 2 << QList<int>{1, 300, 0, 0, 0};
    QTest::newRow("CH 3") << "SCT300" << 0 << 3 << QList<int>{1, 600, 0, 0, 0};
    QTest::newRow("CH 4") << "SCT300" << 0 << 4 << QList<int>{1, 100, 0, 0, 0};
    QTest::newRow("CH 5") << "SCT300" << 0 << 5 << QList<int>{1, 300, 0, 0, 0};
    QTest::newRow("CH 6") << "SCT300" << 0 << 6 << QList<int>{1, 1000, 0, 0, 0};
    QTest::newRow("CH 7") << "SCT300" << 0 << 7 << QList<int>{8, 100, 0, 0, 0};
    QTest::newRow("CH 8") << "SCT300" << 0 << 8 << QList<int>{8, 100, 0, 0, 0};
    QTest::newRow("CH 9") << "SCT300" << 0 << 9 << QList<int>{9, 300, 0, 0, 0};
}

void TestFsuipcCloudLayers::middleAndHighCodes()
{
    QFETCH(QString, cloud);
    QFETCH(int, middle);
    QFETCH(int, high);
    QFETCH(QList<int>, expected);

    ConversionSettings settings = NoCirrus();
    settings.mixedClouds = true;
    // Mixed clouds are on in every row, so codes that split a layer can add their second entry.
    const NewWeather record = Clouds(Report("9999 " + cloud + " 15/10"), settings, CloudSynop(0, middle, high, 150.0));
    QCOMPARE(record.nCloudCtr, expected[3] != 0 ? 2 : 1);
    const NewWeatherCloudLayer& entry = record.CloudLayer[0];
    QCOMPARE(int(entry.Type), expected[0]);
    QCOMPARE(entry.UpperAlt - entry.LowerAlt, expected[1]);
    QCOMPARE(int(entry.TopShape), expected[2]);
    if (expected[3] != 0) {
        QCOMPARE(int(record.CloudLayer[1].Type), expected[3]);
        QCOMPARE(int(record.CloudLayer[1].LowerAlt), entry.UpperAlt + 1);
        QCOMPARE(record.CloudLayer[1].UpperAlt - record.CloudLayer[1].LowerAlt, expected[4]);
    }
}

void TestFsuipcCloudLayers::layerLimit()
{
    // Nine cloud groups, one more than the METAR layers fill here.
    const QString nine = "9999 FEW010 FEW020 FEW030 FEW040 FEW050 SCT060 SCT070 BKN080 OVC090 15/10";
    NewWeather record = Clouds(Report(nine), NoCirrus());
    QCOMPARE(record.nCloudCtr, 8);
    // The eighth entry is the BKN080 layer, so the ninth group, OVC090, is not written.
    QCOMPARE(int(record.CloudLayer[7].LowerAlt), MetresUp(8000));

    ConversionSettings settings;
    int cover = 0;
    int lower = 0;
    const quint32 seed = SeedWithCirrus(true);
    CirrusDraw(seed, cover, lower);
    record = Clouds(Report(nine), settings, Synop(), Grib(), seed);
    // With cirrus the count reaches 9, the cirrus following the eight METAR layers.
    QCOMPARE(record.nCloudCtr, 9);
    // The cirrus takes the ninth place over the uncounted layer, cleared first.
    QCOMPARE(Fields(record.CloudLayer[8]), (QList<int>{lower + 100, lower, 0, cover, 1, 0, 0, 0, 0, 0, 0}));

    // Mixed clouds from a near SYNOP on every layer never write past the record's 16 entries.
    QString many = "9999";
    for (int i = 1; i <= 12; ++i) {
        // Twelve BKN groups from 500 to 6000 ft; with mixed clouds, CL 5 splits a layer into two
        // entries.
        many += QStringLiteral(" BKN%1").arg(i * 5, 3, 10, QLatin1Char('0'));
    }
    settings.mixedClouds = true;
    record = Clouds(Report(many + " 15/10"), settings, CloudSynop(5, 0, 0, 10.0), Grib(), seed);
    // The count still stops at 9; the first pair is CL 5's type 8 layer under its type 9 entry.
    QCOMPARE(record.nCloudCtr, 9);
    QCOMPARE(int(record.CloudLayer[0].Type), 8);
    QCOMPARE(int(record.CloudLayer[1].Type), 9);
}

void TestFsuipcCloudLayers::icingAndTurbulenceOff()
{
    ConversionSettings settings = NoCirrus();
    // Snow at M02 gives the lower layer icing 2, and the TCU gives the upper one turbulence 3.
    NewWeather record = Clouds(Report("9999 SN BKN020 BKN030TCU M02/M04"), settings);
    QCOMPARE(int(record.CloudLayer[0].Icing), 2);
    QCOMPARE(int(record.CloudLayer[1].Turbulence), 3);

    settings.icingInClouds = false;
    settings.turbulenceInCloud = false;
    record = Clouds(Report("9999 SN BKN020 BKN030TCU M02/M04"), settings);
    QCOMPARE(record.nCloudCtr, 2);
    // With both switches off, each counted entry has zero icing and zero turbulence despite the
    // snow and the TCU.
    for (int k = 0; k < record.nCloudCtr; ++k) {
        QCOMPARE(int(record.CloudLayer[k].Icing), 0);
        QCOMPARE(int(record.CloudLayer[k].Turbulence), 0);
    }
}

void TestFsuipcCloudLayers::fogAndCavok_data()
{
    QTest::addColumn<QString>("groups");
    QTest::addColumn<SimulatorId>("simulatorId");
    QTest::addColumn<bool>("stratus");
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<int>>("first");

    // The fog base is the station's elevation truncated to metres, plus 1: 300 ft is 91.44 m, so
    // 92.
    const int fogBase = Metres(300) + 1;
    // On FS2004 with stratus on, BR under the layer adds a 300 m entry (coverage 8, type 8) in
    // slot 0, so two are counted.
    QTest::newRow("fog, FS2004") << "0800 BR SCT020 15/14" << SimulatorId::Fs2004 << true << 2
                                 << QList<int>{fogBase + 300, fogBase, 0, 8, 8, 0, 0, 0, 0, 0, 0};
    QTest::newRow("fog, other simulator")
        << "0800 BR SCT020 15/14" << SimulatorId::P3dV4 << true << 1
        << QList<int>{MetresUp(2300) + 500, MetresUp(2300), 0, 4, 9, 1, 0, fogBase, 0, 0, 0};
    // With the layer at 800 ft no stratus entry is made; the METAR layer sits at 800 + 300 ft and
    // takes the fog base as its PrecipBase.
    QTest::newRow("fog under a low layer")
        << "0800 BR SCT008 15/14" << SimulatorId::Fs2004 << true << 1
        << QList<int>{MetresUp(1100) + 500, MetresUp(1100), 0, 4, 9, 1, 0, fogBase, 0, 0, 0};
    QTest::newRow("fog, stratus off") << "0800 FG SCT020 15/14" << SimulatorId::Fs2004 << false << 1
                                      << QList<int>{
                                             MetresUp(2300) + 500, MetresUp(2300), 0, 4, 9, 1, 0, fogBase, 0, 0, 0};
    // CAVOK with a wide spread: cumulus 400 ft per degree above the station.
    QTest::newRow("CAVOK, dry") << "CAVOK 25/05" << SimulatorId::P3dV4 << false << 1
                                << QList<int>{MetresUp(8300) + 100, MetresUp(8300), 0, 3, 9, 0, 0, 0, 0, 0, 0};
    // 25/05 is a 20 degree spread: 20 × 400 = 8000 ft above the 300 ft station, so 8300 ft, with
    // coverage 3 from cavokCover. The 5 degree spread of 15/10 gives no entry at all, so slot 0
    // stays empty.
    QTest::newRow("CAVOK, moist") << "CAVOK 15/10" << SimulatorId::P3dV4 << false << 0 << kEmpty;
}

void TestFsuipcCloudLayers::fogAndCavok()
{
    QFETCH(QString, groups);
    QFETCH(SimulatorId, simulatorId);
    QFETCH(bool, stratus);

    ConversionSettings settings = NoCirrus();
    settings.simulatorId = simulatorId;
    settings.generateStratus = stratus;
    settings.cavokCover = 3;
    // A station at 300 ft, so group heights and the fog base count from there.
    const NewWeather record = Clouds(Report(groups, 300), settings);
    QTEST(int(record.nCloudCtr), "count");
    QTEST(Fields(record.CloudLayer[0]), "first");
}

void TestFsuipcCloudLayers::humidityTop_data()
{
    QTest::addColumn<QStringList>("levels");
    QTest::addColumn<int>("lowerAlt");
    QTest::addColumn<int>("upperAlt");

    // Spread 0 is saturated, 1 degree at 10 degrees about 93 %, 3 degrees about 81 %.
    const QString moist300 = Level(300, 12, 0, 270, 10);
    const QString moist1000 = Level(1000, 10, 0, 270, 10);
    const QString moist1500 = Level(1500, 10, 0, 270, 10);
    const QString damp2000 = Level(2000, 10, 1, 270, 10);
    const QString dry2500 = Level(2500, 10, 3, 270, 10);
    // Expected top for the first row: the damp level's height truncated to metres; the dry level
    // above it ends the climb.
    const int top2000 = static_cast<int>(aviation::units::FeetToMetres(LevelFeet(2000)));
    QTest::newRow("climbs through moist levels")
        << QStringList{moist300, moist1000, moist1500, damp2000, dry2500} << 500 << top2000;
    // In this row and the ones below, the top stays at the 1000 it started with.
    QTest::newRow("dry level under the base")
        << QStringList{Level(300, 12, 3, 270, 10), moist1000, moist1500} << 500 << 1000;
    QTest::newRow("base under the lowest level") << QStringList{moist1000, moist1500} << 500 << 1000;
    QTest::newRow("dry right above the base") << QStringList{moist300, dry2500, moist1500} << 500 << 1000;
    QTest::newRow("no levels") << QStringList{} << 500 << 1000;
}

void TestFsuipcCloudLayers::humidityTop()
{
    QFETCH(QStringList, levels);
    QFETCH(int, lowerAlt);
    // A zeroed entry with base 500 and top 1000, so an unchanged top reads 1000.
    NewWeatherCloudLayer entry{};
    entry.LowerAlt = static_cast<std::uint16_t>(lowerAlt);
    entry.UpperAlt = 1000;
    const Grib grib = levels.isEmpty() ? Grib() : MakeGrib(levels);
    // Static, so no builder or generator is needed.
    FsuipcWeatherBuilder::SetFsuipcCloudTop(grib, entry);
    QTEST(int(entry.UpperAlt), "upperAlt");
}

void TestFsuipcCloudLayers::cloudLayerTop_data()
{
    QTest::addColumn<QString>("phenomena");
    QTest::addColumn<int>("base");
    QTest::addColumn<int>("levelCount");
    QTest::addColumn<int>("top");

    // Saturated levels from 300 m up every 500 m, then a dry one.
    QTest::newRow("humidity top") << "" << 2000 << 5 << LevelFeet(2300);
    // Tops are in feet. Five saturated levels from 300 reach 2300, which becomes the top; with
    // only two, the top stays -1.
    QTest::newRow("fewer than 4 levels") << "" << 2000 << 2 << -1;
    // Phenomena give fixed tops: 20000 ft for a thunderstorm, 10000 for rain or showers, the
    // latter even with no GRIB.
    QTest::newRow("thunderstorm") << "TSRA" << 2000 << 5 << 20000;
    QTest::newRow("rain") << "RA" << 2000 << 5 << 10000;
    QTest::newRow("showers, no levels") << "SHRA" << 2000 << 0 << 10000;
    // Thirty saturated levels reach 14800, and that humidity top is taken for the snow layer.
    QTest::newRow("snow above the raise") << "SN" << 2000 << 30 << LevelFeet(14800);
    // A base at 29000 ft gets no top, even with a thunderstorm.
    QTest::newRow("high base") << "TS" << 29000 << 0 << -1;
}

void TestFsuipcCloudLayers::cloudLayerTop()
{
    QFETCH(QString, phenomena);
    QFETCH(int, base);
    QFETCH(int, levelCount);

    QStringList levels;
    for (int i = 0; i < levelCount; ++i) {
        levels << Level(300 + 500 * i, 10, 0, 270, 10);
    }
    // A dry level closes the column right above the last saturated one; with a count of 0 an empty
    // Grib is passed instead.
    levels << Level(300 + 500 * levelCount, 10, 3, 270, 10);
    const Metar metar = Report("9999 " + phenomena + " BKN020 15/10");
    CloudLayer layer(base, 7, 0, base);
    FsuipcWeatherBuilder::SetCloudLayerTop(metar, levelCount == 0 ? Grib() : MakeGrib(levels), layer);
    QTEST(layer.GetTop(), "top");
}

QTEST_GUILESS_MAIN(TestFsuipcCloudLayers)
#include "tst_fsuipccloudlayers.moc"

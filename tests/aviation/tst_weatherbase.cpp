/*
 * A Qt Test suite that checks WeatherBase and CloudLayer through PlainReport, a concrete subclass
 * whose decode methods only raise flags. No real parsing happens, so each slot sees only the
 * base's own state handling: defaults, error text, the outdated flag, copying, cloud coverage
 * limits and METAR cloud groups. The data-driven slots come in pairs. Each `_data` function adds
 * named rows of columns, and QtTest runs the matching slot once per row, reading the columns back
 * with QFETCH.
 */
#include <QtTest>

#include "aviation/weatherbase.h"

using aviation::weather::CloudLayer;
using aviation::weather::WeatherBase;

namespace {

// The smallest concrete report: the base's own behaviour is what is tested.
class PlainReport : public WeatherBase
{
public:
    using WeatherBase::WeatherBase;
    // This sets the protected flag and reports success with 0. That lets copyCarriesFlags see
    // IsHeaderDecoded turn true without decoding anything.
    int DecodeHeader() override
    {
        m_headerDecoded = 1;
        return 0;
    }
    int Decode() override
    {
        m_decoded = 1;
        return 0;
    }
};

} // namespace

class TestWeatherBase : public QObject
{
    Q_OBJECT

private slots:
    void defaults();
    void setError_data();
    void setError();
    void outdatedAtBoundary_data();
    void outdatedAtBoundary();
    void copyCarriesFlags();
    void coverageBounds();
    void metarGroup_data();
    void metarGroup();
};

void TestWeatherBase::defaults()
{
    // The raw text is stored as given, but the constructor decodes nothing from it. The values
    // checked are the base defaults, such as visibility 30000 and QNH 1013.2, not the CAVOK and
    // Q1020 in the text.
    const PlainReport report(L"EDDF 141220Z 27010KT CAVOK 05/01 Q1020");
    QVERIFY(report.GetRawText() == L"EDDF 141220Z 27010KT CAVOK 05/01 Q1020");
    QCOMPARE(report.GetVisibility(), 30000);
    QCOMPARE(report.GetTemperature(), 15.0f);
    QCOMPARE(report.GetDewPoint(), 0.5f);
    QCOMPARE(report.GetQNH(), 1013.2f);
    QCOMPARE(report.GetWind().GetDirection(), 0.0);
    QCOMPARE(report.GetWind().GetSpeed(), 0.0);
    QCOMPARE(report.GetWind().GetGust(), 0.0);
    QCOMPARE(report.GetWindVariableFrom(), -1);
    QCOMPARE(report.GetWindVariableTo(), -1);
    QVERIFY(report.GetClouds().empty());
    QCOMPARE(report.GetStatus(), 0);
    QVERIFY(!report.IsDecoded());
    QVERIFY(!report.IsHeaderDecoded());
    QVERIFY(!report.IsCloudsKnown());
    QVERIFY(!report.IsVisibilityKnown());
    QVERIFY(!report.IsWindKnown());
    QVERIFY(!report.GetOutdated());
}

void TestWeatherBase::setError_data()
{
    QTest::addColumn<bool>("first");
    QTest::addColumn<bool>("secondAppends");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("expectedCode");

    // A call with append false replaces the text, and one with append true adds a newline and the
    // new text. The newline is added even when the text is empty, which gives "\nb". The code is
    // always the last one given, 3, whatever happened to the text.
    QTest::newRow("replace then append") << true << true << "a\nb" << 3;
    QTest::newRow("replace then replace") << true << false << "b" << 3;
    QTest::newRow("append to empty") << false << true << "\nb" << 3;
}

void TestWeatherBase::setError()
{
    QFETCH(bool, first);
    QFETCH(bool, secondAppends);
    QFETCH(QString, expected);
    QFETCH(int, expectedCode);

    PlainReport report;
    if (first) {
        report.SetError(L"a", 7, false);
    }
    report.SetError(L"b", 3, secondAppends);
    QCOMPARE(QString::fromStdWString(report.GetErrorText()), expected);
    QCOMPARE(report.GetErrorCode(), expectedCode);
}

void TestWeatherBase::outdatedAtBoundary_data()
{
    QTest::addColumn<qint64>("age");
    QTest::addColumn<bool>("outdated");

    QTest::newRow("younger") << qint64(3599) << false;
    QTest::newRow("exactly the maximum") << qint64(3600) << false;
    QTest::newRow("one second more") << qint64(3601) << true;
}

void TestWeatherBase::outdatedAtBoundary()
{
    QFETCH(qint64, age);
    QFETCH(bool, outdated);

    PlainReport report;
    // The observation is at 1800000000 and the maximum age is 3600. Rows at ages 3599 and 3600 are
    // not outdated and 3601 is, so only an age strictly above the maximum counts.
    report.SetObservationTime(std::int64_t(1800000000));
    // Start from the opposite flag so that both setting and clearing are seen.
    report.IsOutdated(outdated ? 1800000000 : 1900000000, 3600);
    // The returned value and the flag stored for GetOutdated must agree.
    QCOMPARE(report.IsOutdated(1800000000 + age, 3600), outdated);
    QCOMPARE(report.GetOutdated(), outdated);
}

void TestWeatherBase::copyCarriesFlags()
{
    PlainReport report(L"raw");
    report.DecodeHeader();
    report.Decode();
    report.AddCloud(CloudLayer(2500, 4, 0, 2900));
    report.SetError(L"oops", 2, false);
    report.SetWindVariable(200, 260);

    PlainReport copy;
    // The copy is default-constructed first, so this is the copy assignment. It must carry the
    // decode flags, the clouds, the error and the variable wind as well as the raw text.
    copy = report;
    QVERIFY(copy.IsDecoded());
    QVERIFY(copy.IsHeaderDecoded());
    QCOMPARE(copy.GetClouds().size(), std::size_t(1));
    QVERIFY(copy.GetErrorText() == L"oops");
    QCOMPARE(copy.GetErrorCode(), 2);
    QCOMPARE(copy.GetWindVariableTo(), 260);
    QVERIFY(copy.GetRawText() == L"raw");
}

void TestWeatherBase::coverageBounds()
{
    // Whatever the fourth argument is, the top reads back as -1.
    CloudLayer layer(1000, 3, 0, 1500);
    QCOMPARE(layer.GetTop(), -1);
    // A coverage of 9 is refused and leaves the old 3 in place. 8 is accepted, so 8 is the highest
    // allowed value.
    QVERIFY(!layer.SetCoverage(9));
    QCOMPARE(int(layer.GetCoverage()), 3);
    QVERIFY(layer.SetCoverage(8));
    QCOMPARE(int(layer.GetCoverage()), 8);
}

void TestWeatherBase::metarGroup_data()
{
    QTest::addColumn<int>("coverage");
    QTest::addColumn<int>("base");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("expected");

    // The base in feet is divided by 100 into three digits: 2500 gives 025, and 50 gives 000.
    // Coverage 1 and 2 give FEW, 4 gives SCT, 5 and 7 give BKN, 8 gives OVC, and 0 gives no word.
    // Type 10 adds CB, 11 adds TCU and 1 adds CI, while 0 and 9 add nothing.
    QTest::newRow("scattered") << 4 << 2500 << 0 << "SCT025";
    QTest::newRow("broken cumulonimbus") << 7 << 1200 << 10 << "BKN012CB";
    QTest::newRow("few towering") << 2 << 3000 << 11 << "FEW030TCU";
    QTest::newRow("cirrus") << 1 << 25000 << 1 << "FEW250CI";
    QTest::newRow("no cover word") << 0 << 3000 << 0 << "030";
    QTest::newRow("overcast on ground") << 8 << 50 << 0 << "OVC000";
    QTest::newRow("unknown type") << 5 << 800 << 9 << "BKN008";
}

void TestWeatherBase::metarGroup()
{
    QFETCH(int, coverage);
    QFETCH(int, base);
    QFETCH(int, type);
    QFETCH(QString, expected);

    const CloudLayer layer(base, static_cast<unsigned char>(coverage), static_cast<unsigned char>(type), 0);
    QCOMPARE(QString::fromStdWString(layer.ToMetarGroup()), expected);
}

QTEST_GUILESS_MAIN(TestWeatherBase)
#include "tst_weatherbase.moc"

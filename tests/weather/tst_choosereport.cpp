#include <QtTest>

#include "weather/choosereport.h"

namespace {

constexpr double kNone = ReportPair::kNoReport;

} // namespace

Q_DECLARE_METATYPE(ReportLimits)

class TestChooseReport : public QObject
{
    Q_OBJECT

private slots:
    void choose_data();
    void choose();
};

void TestChooseReport::choose_data()
{
    QTest::addColumn<ReportLimits>("limits");
    QTest::addColumn<double>("metarDistance");
    QTest::addColumn<bool>("metarCurrent");
    QTest::addColumn<double>("synopDistance");
    QTest::addColumn<bool>("synopUsable");
    QTest::addColumn<bool>("synop");

    // The METAR panel's nearest weather.
    QTest::newRow("shown: METAR nearer") << ReportLimits::AtPlace() << 5.0 << true << 30.0 << true << false;
    QTest::newRow("shown: SYNOP nearer, METAR within 10")
        << ReportLimits::AtPlace() << 10.0 << true << 2.0 << true << false;
    QTest::newRow("shown: SYNOP nearer, METAR beyond 10")
        << ReportLimits::AtPlace() << 10.5 << true << 2.0 << true << true;
    QTest::newRow("shown: SYNOP nearer, not decoded")
        << ReportLimits::AtPlace() << 40.0 << true << 2.0 << false << false;
    QTest::newRow("shown: equally far") << ReportLimits::AtPlace() << 40.0 << true << 40.0 << true << false;
    QTest::newRow("shown: old METAR, usable SYNOP") << ReportLimits::AtPlace() << 1.0 << false << 300.0 << true << true;
    QTest::newRow("shown: old METAR, no usable SYNOP")
        << ReportLimits::AtPlace() << 1.0 << false << 300.0 << false << false;
    QTest::newRow("shown: METAR 120, SYNOP 30") << ReportLimits::AtPlace() << 120.0 << true << 30.0 << true << true;
    QTest::newRow("shown: METAR 120, SYNOP 30 not decoded")
        << ReportLimits::AtPlace() << 120.0 << true << 30.0 << false << true;
    QTest::newRow("shown: METAR 100, SYNOP 30 not decoded")
        << ReportLimits::AtPlace() << 100.0 << true << 30.0 << false << false;
    QTest::newRow("shown: METAR 120, SYNOP 50 not decoded")
        << ReportLimits::AtPlace() << 120.0 << true << 50.0 << false << false;

    // A point of the weather model.
    QTest::newRow("model: METAR 25, SYNOP 15") << ReportLimits::ModelPoint() << 25.0 << true << 15.0 << true << true;
    QTest::newRow("model: METAR 20, SYNOP 15") << ReportLimits::ModelPoint() << 20.0 << true << 15.0 << true << false;
    QTest::newRow("model: METAR 25, SYNOP 20") << ReportLimits::ModelPoint() << 25.0 << true << 20.0 << true << false;
    QTest::newRow("model: no METAR, SYNOP 5") << ReportLimits::ModelPoint() << kNone << true << 5.0 << true << true;
    QTest::newRow("model: METAR 25, no SYNOP") << ReportLimits::ModelPoint() << 25.0 << true << kNone << false << false;
    QTest::newRow("model: old METAR stays") << ReportLimits::ModelPoint() << 1.0 << false << 5.0 << true << false;
    QTest::newRow("model: nearer SYNOP within 20 of both")
        << ReportLimits::ModelPoint() << 19.0 << true << 1.0 << true << false;

    // The FSUIPC record and the direct wind's base weather: only an old METAR gives way.
    QTest::newRow("old only: current METAR") << ReportLimits::OldMetarOnly() << kNone << true << kNone << true << false;
    QTest::newRow("old only: old METAR") << ReportLimits::OldMetarOnly() << kNone << false << kNone << true << true;
    QTest::newRow("old only: old METAR, SYNOP not decoded")
        << ReportLimits::OldMetarOnly() << kNone << false << kNone << false << false;

    // The direct wind's layers, seen from the METAR's station.
    QTest::newRow("windless: METAR with wind") << ReportLimits::WindlessMetar() << 0.0 << true << 10.0 << true << false;
    QTest::newRow("windless: no wind, SYNOP 49")
        << ReportLimits::WindlessMetar() << kNone << true << 49.0 << true << true;
    QTest::newRow("windless: no wind, SYNOP 50")
        << ReportLimits::WindlessMetar() << kNone << true << 50.0 << true << false;

    // Limits left at their defaults never pick the SYNOP.
    QTest::newRow("defaults") << ReportLimits() << kNone << false << 0.0 << true << false;
}

void TestChooseReport::choose()
{
    QFETCH(ReportLimits, limits);
    QFETCH(double, metarDistance);
    QFETCH(bool, metarCurrent);
    QFETCH(double, synopDistance);
    QFETCH(bool, synopUsable);
    QFETCH(bool, synop);

    ReportPair reports;
    reports.metarDistance = metarDistance;
    reports.metarCurrent = metarCurrent;
    reports.synopDistance = synopDistance;
    reports.synopUsable = synopUsable;
    QCOMPARE(ChooseReport(reports, limits) == ChosenReport::Synop, synop);
}

QTEST_APPLESS_MAIN(TestChooseReport)
#include "tst_choosereport.moc"

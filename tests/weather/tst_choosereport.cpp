/*
 * Table-driven tests of two choices made without a GUI. ChooseReport decides between a METAR and a
 * SYNOP from their distances, whether the METAR is current and whether the SYNOP is usable, under
 * a set of ReportLimits. SurfaceWindOf picks the surface wind from a METAR, an upper-air file and
 * a SYNOP in a fixed order of precedence.
 */
#include <QtTest>

#include "aviation/grib.h"
#include "aviation/metar.h"
#include "aviation/synop.h"
#include "weather/choosereport.h"
#include "weatherfixtures.h"

namespace {

// A distance that means no report of that kind is present.
constexpr double kNone = ReportPair::kNoReport;

} // namespace

// Lets ReportLimits be a QTest data column and be fetched with QFETCH.
Q_DECLARE_METATYPE(ReportLimits)

class TestChooseReport : public QObject
{
    Q_OBJECT

private slots:
    void choose_data();
    void choose();
    void surfaceWind_data();
    void surfaceWind();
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
    // A nearer SYNOP wins only if the METAR lies beyond 10: 10.0 keeps the METAR, 10.5 gives way.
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
    // Moving the METAR in to 100, or the SYNOP out to 50, makes the undecoded SYNOP lose again.
    QTest::newRow("shown: METAR 100, SYNOP 30 not decoded")
        << ReportLimits::AtPlace() << 100.0 << true << 30.0 << false << false;
    QTest::newRow("shown: METAR 120, SYNOP 50 not decoded")
        << ReportLimits::AtPlace() << 120.0 << true << 50.0 << false << false;

    // A point of the theme file takes the same choice as the panel for its place: one station for
    // the weather there, whichever way it reaches the simulator.
    QTest::newRow("theme point: METAR 25, SYNOP 15") << ReportLimits::AtPlace() << 25.0 << true << 15.0 << true << true;
    QTest::newRow("theme point: METAR 20, SYNOP 15") << ReportLimits::AtPlace() << 20.0 << true << 15.0 << true << true;
    QTest::newRow("theme point: METAR 25, SYNOP 20") << ReportLimits::AtPlace() << 25.0 << true << 20.0 << true << true;
    // With no METAR at all, a SYNOP at 5 is taken.
    QTest::newRow("theme point: no METAR, SYNOP 5") << ReportLimits::AtPlace() << kNone << true << 5.0 << true << true;
    QTest::newRow("theme point: METAR 25, no SYNOP")
        << ReportLimits::AtPlace() << 25.0 << true << kNone << false << false;
    QTest::newRow("theme point: old METAR gives way")
        << ReportLimits::AtPlace() << 1.0 << false << 5.0 << true << true;
    QTest::newRow("theme point: nearer SYNOP, METAR within 10")
        << ReportLimits::AtPlace() << 9.0 << true << 1.0 << true << false;

    // The FSUIPC record: only an old METAR gives way.
    QTest::newRow("old only: current METAR") << ReportLimits::OldMetarOnly() << kNone << true << kNone << true << false;
    QTest::newRow("old only: old METAR") << ReportLimits::OldMetarOnly() << kNone << false << kNone << true << true;
    QTest::newRow("old only: old METAR, SYNOP not decoded")
        << ReportLimits::OldMetarOnly() << kNone << false << kNone << false << false;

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
    // Each row only checks whether the choice is Synop.
    QCOMPARE(ChooseReport(reports, limits) == ChosenReport::Synop, synop);
}

void TestChooseReport::surfaceWind_data()
{
    QTest::addColumn<QString>("wind");
    QTest::addColumn<double>("synopDistance");
    QTest::addColumn<bool>("synopWind");
    // The upper-air file's surface wind group: its own wind at 10 m, ///// for none; empty: no file.
    QTest::addColumn<QString>("fileWind");
    QTest::addColumn<double>("direction");
    QTest::addColumn<double>("speed");

    // The METAR's own wind before anything else; without one the upper-air file's own wind at 10 m
    // (270/15), else the SYNOP's within 50 NM of its station (280 degrees, 10 m/s), else none: speed
    // -1, which X-Plane's values and the direct wind alike send as "keep your own". A level aloft
    // never stands in.
    QTest::newRow("METAR with wind") << "24012KT" << 10.0 << true << "27015" << 240.0 << 12.0;
    QTest::newRow("calm METAR") << "00000KT" << 10.0 << true << "27015" << 0.0 << 0.0;
    QTest::newRow("no wind, the file's 10 m wind before a SYNOP") << "" << 10.0 << true << "27015" << 270.0 << 15.0;
    QTest::newRow("no wind, no 10 m wind, SYNOP 49 NM") << "" << 49.0 << true << "/////" << 280.0 << 19.44;
    QTest::newRow("no wind, no 10 m wind, SYNOP 50 NM") << "" << 50.0 << true << "/////" << 0.0 << -1.0;
    QTest::newRow("no wind, no 10 m wind, SYNOP without wind") << "" << 10.0 << false << "/////" << 0.0 << -1.0;
    QTest::newRow("no wind, no SYNOP, no upper air") << "" << -1.0 << false << "" << 0.0 << -1.0;
}

void TestChooseReport::surfaceWind()
{
    QFETCH(QString, wind);
    QFETCH(double, synopDistance);
    QFETCH(bool, synopWind);
    QFETCH(QString, fileWind);

    using namespace weatherfixtures;
    // An empty wind string leaves the METAR without a wind group, which moves the choice on to the
    // file and the SYNOP.
    const aviation::weather::Metar metar = MakeMetar("EDDF 131150Z " + wind + " 9999 FEW030 08/03 Q1015");
    aviation::weather::Synop synop;
    // A negative distance stands for no SYNOP, and the default-built Synop is used.
    if (synopDistance >= 0.0) {
        synop = MakeSynop(synopWind ? "AAXX 13121 10637 11560 82810 10042 20011 30124 40149 58007="
                                    : "AAXX 13121 10637 11560 8//// 10042 20011 30124 40149 58007=",
                          synopDistance);
    }
    // An empty fileWind gives an empty Grib. Otherwise the file holds one level aloft plus the
    // surface group, and the level aloft must never be used as the surface wind.
    const aviation::weather::Grib grib =
        fileWind.isEmpty() ? aviation::weather::Grib() : MakeGrib({Level(2000, 2, 3, 280, 30)}, fileWind);
    const aviation::weather::Wind surface = SurfaceWindOf(metar, synop, grib);
    QTEST(surface.GetDirection(), "direction");
    // Rounded to two decimals to match the table: 10 m/s is 19.438 kt, times 100 gives 1943.8,
    // which rounds to 1944 and so to 19.44.
    QTEST(qRound(surface.GetSpeed() * 100) / 100.0, "speed");
}

QTEST_APPLESS_MAIN(TestChooseReport)
#include "tst_choosereport.moc"

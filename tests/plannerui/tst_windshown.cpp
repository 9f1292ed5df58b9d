#include <QtTest>

#include <QComboBox>
#include <QGraphicsPixmapItem>
#include <QLabel>
#include <QTemporaryDir>

#include "aviation/grib.h"
#include "aviation/metar.h"
#include "aviation/position.h"
#include "navdata/qflightplan.h"
#include "plannerui/mainwidgetflightplanner.h"
#include "plannerui/tablewidgetwaypoints.h"
#include "services/settings.h"
#include "support/fakeplannerservices.h"
#include "support/mapprobe.h"
#include "support/memorynavdata.h"
#include "support/pdftext.h"
#include "support/plannerwindowrig.h"

// A wind as each view of the planner shows it: the waypoint table's Wind cell, the flight log, its
// PDF and the map's barb.
class TestWindShown : public QObject
{
    Q_OBJECT

private slots:
    void variableWindAtEveryView_data();
    void variableWindAtEveryView();
    void directPlanShowsTheWindFlown();
    void noWindWhereTheUpperAirHasNoLevel();
};

void TestWindShown::variableWindAtEveryView_data()
{
    QTest::addColumn<QString>("surfaceWind");
    QTest::addColumn<QString>("shown");
    // The barb's turn: a variable wind has no direction to point it to.
    QTest::addColumn<double>("rotation");

    QTest::newRow("variable") << "VRB03"
                              << "VRB/3 kt" << 0.0;
    QTest::newRow("variable, gusts") << "VRB05G15"
                                     << "VRB/5 kt" << 0.0;
    QTest::newRow("from the north") << "36003" << QString::fromUtf8("360°/3 kt") << 450.0;
}

// EDDF's METAR of VRB03KT at the departure and the destination, a west wind of 20 kt aloft between:
// the departure's wind reads VRB in every view, never 000°/3; the rows of the legs read the wind
// they were flown in, the destination's too, beside the ground speed it gives.
void TestWindShown::variableWindAtEveryView()
{
    QFETCH(QString, surfaceWind);
    QFETCH(QString, shown);
    QFETCH(double, rotation);
    testsupport::MapProbe* map = nullptr;
    testsupport::PlannerWindowRig rig(true, testsupport::MapProbeFactory(map));
    QVERIFY(rig.ready);
    QVERIFY(map);
    rig.services.settings->setMapWind(true);
    rig.services.weather =
        testsupport::FakePlannerServices::SameWeatherEverywhere(QStringLiteral("27020"), surfaceWind);
    QFlightplan plan;
    plan.departure = rig.worker.FindAirport(QStringLiteral("EDDF"));
    plan.destination = rig.worker.FindAirport(QStringLiteral("EDDM"));
    plan.cruisingAltitude = 6500;
    plan.waypoints << QWaypoint(plan.departure) << testsupport::MakeFix(QStringLiteral("MID"), 49.2, 10.1)
                   << QWaypoint(plan.destination);
    rig.window->SetFlightplan(plan);
    rig.Combo("comboBox_aircraft_type")->setCurrentIndex(1);
    QVERIFY(rig.WaitForJob());
    QCOMPARE(rig.calculatedPlans.size(), 1);

    const QString aloft = QString::fromUtf8("270°/20 kt");
    auto* table = rig.Child<TableWidgetWaypoints>("tableWidget_waypoints");
    QCOMPARE(table->item(0, TableWidgetWaypoints::ColumnWind)->text(), shown);
    QCOMPARE(table->item(1, TableWidgetWaypoints::ColumnWind)->text(), aloft);
    QCOMPARE(table->item(2, TableWidgetWaypoints::ColumnWind)->text(), aloft);

    const QString log = rig.Log();
    QCOMPARE(log.count(QStringLiteral("<td>%1</td>").arg(shown)), 1);
    QCOMPARE(log.count(QStringLiteral("<td>%1</td>").arg(aloft)), 2);
    QVERIFY2(!log.contains(QString::fromUtf8("000°/")), qPrintable(log));

    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("plan.pdf"));
    rig.prompt.paths << pdf;
    rig.window->createPdfFlightplan();
    const QString text = testsupport::PdfText(pdf).simplified();
    QCOMPARE(text.count(shown), 1);
    QCOMPARE(text.count(aloft), 2);

    // The route's barbs: the departure's first.
    QTRY_COMPARE(map->windSymbols().size(), 3);
    const QGraphicsPixmapItem* barb = map->windSymbols().first();
    QCOMPARE(barb->toolTip(), shown);
    QCOMPARE(barb->rotation(), rotation);
    QCOMPARE(map->windSymbols().at(1)->toolTip(), aloft);
}

// A direct plan EDDF-EDDM at 6,500 ft, 15 kt from the east at the airports and 50 kt from the west
// aloft: the leg's row reads the wind it was flown in, which its ground speed comes from, never the
// destination's METAR; the departure's row, flying no leg, reads its METAR.
void TestWindShown::directPlanShowsTheWindFlown()
{
    testsupport::PlannerWindowRig rig(true);
    QVERIFY(rig.ready);
    rig.services.weather =
        testsupport::FakePlannerServices::SameWeatherEverywhere(QStringLiteral("27050"), QStringLiteral("09015"));
    QFlightplan plan;
    plan.departure = rig.worker.FindAirport(QStringLiteral("EDDF"));
    plan.destination = rig.worker.FindAirport(QStringLiteral("EDDM"));
    plan.cruisingAltitude = 6500;
    plan.waypoints << QWaypoint(plan.departure) << QWaypoint(plan.destination);
    rig.window->SetFlightplan(plan);
    rig.Combo("comboBox_aircraft_type")->setCurrentIndex(1);
    QVERIFY(rig.WaitForJob());
    QCOMPARE(rig.calculatedPlans.size(), 1);

    auto* table = rig.Child<TableWidgetWaypoints>("tableWidget_waypoints");
    const QString surface = QString::fromUtf8("090°/15 kt");
    const QString aloft = QString::fromUtf8("270°/50 kt");
    QCOMPARE(table->item(0, TableWidgetWaypoints::ColumnWind)->text(), surface);
    QCOMPARE(table->item(1, TableWidgetWaypoints::ColumnWind)->text(), aloft);
    // The leg runs east-southeast (about 130 degrees): 50 kt from 270 push it on.
    const QWaypoint leg = rig.window->GetFlightplan().waypoints.at(1);
    QVERIFY2(leg.groundSpeed > leg.tas + 25, qPrintable(QString::number(leg.groundSpeed)));
    const QString log = rig.Log();
    QCOMPARE(log.count(QStringLiteral("<td>%1</td>").arg(surface)), 1);
    QCOMPARE(log.count(QStringLiteral("<td>%1</td>").arg(aloft)), 1);
}

// EDDF-MID-EDDM at 6,500 ft, where MID's upper air starts at 700 hPa (9,882 ft): MID has no wind at
// the cruise level, in no view (no barb on the map, the level above never lent), and the leg from
// it has no figures: "--" named in the totals of the table, the flight log and the PDF, and the
// message line says why.
void TestWindShown::noWindWhereTheUpperAirHasNoLevel()
{
    testsupport::MapProbe* map = nullptr;
    testsupport::PlannerWindowRig rig(true, testsupport::MapProbeFactory(map));
    QVERIFY(rig.ready);
    QVERIFY(map);
    rig.services.settings->setMapWind(true);
    const auto same = testsupport::FakePlannerServices::SameWeatherEverywhere(QStringLiteral("27020"));
    const aviation::Position mid(49.2, 10.1);
    rig.services.weather = [same, mid](const aviation::Position& position, aviation::weather::Metar& metar,
                                       aviation::weather::Synop& synop, aviation::weather::Grib& grib) {
        const int found = same(position, metar, synop, grib);
        if (position == mid) {
            // The levels from 700 hPa up, with a wind of their own.
            const QString levels = QString::fromStdWString(grib.GetRawText()).section(QStringLiteral(" 7003012"), 1);
            grib = aviation::weather::Grib((QStringLiteral("GRIB 13120 12000 99492 10101 99012 08224 24012 7003012") +
                                            QString(levels).replace(QStringLiteral("27020"), QStringLiteral("09045")))
                                               .toStdWString(),
                                           true);
        }
        return found;
    };
    QFlightplan plan;
    plan.departure = rig.worker.FindAirport(QStringLiteral("EDDF"));
    plan.destination = rig.worker.FindAirport(QStringLiteral("EDDM"));
    plan.cruisingAltitude = 6500;
    plan.waypoints << QWaypoint(plan.departure)
                   << testsupport::MakeFix(QStringLiteral("MID"), mid.GetLatitude(), mid.GetLongitude())
                   << QWaypoint(plan.destination);
    rig.window->SetFlightplan(plan);
    rig.Combo("comboBox_aircraft_type")->setCurrentIndex(1);
    QVERIFY(rig.WaitForJob());
    QCOMPARE(rig.calculatedPlans.size(), 1);

    const QWaypoint atMid = rig.window->GetFlightplan().waypoints.at(1);
    QCOMPARE(int(atMid.windSpeed), -1);
    auto* table = rig.Child<TableWidgetWaypoints>("tableWidget_waypoints");
    // MID's row shows the leg flown to it from EDDF, in EDDF's upper air.
    QCOMPARE(table->item(1, TableWidgetWaypoints::ColumnWind)->text(), QString::fromUtf8("270°/20 kt"));
    QCOMPARE(table->item(2, TableWidgetWaypoints::ColumnTime)->text(), QStringLiteral("--"));
    const QString note = QStringLiteral("without figures for the leg MID - EDDM");
    const int total = table->rowCount() - 1;
    QCOMPARE(table->item(total, TableWidgetWaypoints::ColumnTime)->text(), QStringLiteral("--"));
    QCOMPARE(table->item(total, TableWidgetWaypoints::ColumnRemarks)->text(), note);
    const QString said = rig.Child<QLabel>("label_progress")->text();
    QVERIFY2(said.contains(QStringLiteral("No upper air at FL065 for MID: the legs from there are not calculated; the "
                                          "upper air there starts at 9,900 ft (700 hPa)")),
             qPrintable(said));

    const QString log = rig.Log();
    QVERIFY2(!log.contains(QString::fromUtf8("090°/45")), qPrintable(log));
    QVERIFY2(log.contains(QStringLiteral("<tr><td>Fuel Route:</td><td>-- (%1)</td></tr>").arg(note)), qPrintable(log));
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("plan.pdf"));
    rig.prompt.paths << pdf;
    rig.window->createPdfFlightplan();
    const QString text = testsupport::PdfText(pdf).simplified();
    QVERIFY2(text.contains(QStringLiteral("Fuel Route: -- (without")), qPrintable(text.right(1000)));
    QVERIFY2(!text.contains(QString::fromUtf8("090°/45")), qPrintable(text.right(1000)));

    // Barbs at the airports alone: MID has no wind at 6,500 ft.
    QTRY_COMPARE(map->windSymbols().size(), 2);
    for (const QGraphicsPixmapItem* barb : map->windSymbols()) {
        QVERIFY2(!barb->toolTip().contains(QStringLiteral("090")), qPrintable(barb->toolTip()));
    }
}

QTEST_MAIN(TestWindShown)
#include "tst_windshown.moc"

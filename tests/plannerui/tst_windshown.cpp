#include <QtTest>

#include <QComboBox>
#include <QGraphicsPixmapItem>
#include <QTemporaryDir>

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
// the airports' wind reads VRB in every view, never 000°/3.
void TestWindShown::variableWindAtEveryView()
{
    QFETCH(QString, surfaceWind);
    QFETCH(QString, shown);
    QFETCH(double, rotation);
    testsupport::MapProbe* map = nullptr;
    testsupport::PlannerWindowRig rig(true, [&map](int, QWidget* tab, QWidget*, Settings* settings) -> MapBase* {
        map = new testsupport::MapProbe(tab, settings);
        return map;
    });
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
    QCOMPARE(table->item(2, TableWidgetWaypoints::ColumnWind)->text(), shown);

    const QString log = rig.Log();
    QCOMPARE(log.count(QStringLiteral("<td>%1</td>").arg(shown)), 2);
    QVERIFY2(log.contains(QStringLiteral("<td>%1</td>").arg(aloft)), qPrintable(log));
    QVERIFY2(!log.contains(QString::fromUtf8("000°/")), qPrintable(log));

    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("plan.pdf"));
    rig.prompt.paths << pdf;
    rig.window->createPdfFlightplan();
    const QString text = testsupport::PdfText(pdf).simplified();
    QCOMPARE(text.count(shown), 2);

    // The route's barbs: the departure's first.
    QTRY_COMPARE(map->windSymbols().size(), 3);
    const QGraphicsPixmapItem* barb = map->windSymbols().first();
    QCOMPARE(barb->toolTip(), shown);
    QCOMPARE(barb->rotation(), rotation);
    QCOMPARE(map->windSymbols().at(1)->toolTip(), aloft);
}

QTEST_MAIN(TestWindShown)
#include "tst_windshown.moc"

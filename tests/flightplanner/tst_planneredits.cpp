/*
 * Checks that editing a calculated plan in the planner window starts a new calculation whose legs
 * and totals match a calculation run from scratch, and that an edit with no aircraft chosen clears
 * the leg values instead. The edits are deleting or inserting a row through the waypoint table's
 * menu and deleting a route marker through the map's menu. EditRig wraps a PlannerWindowRig whose
 * map factory builds a MapProbe and keeps a pointer to it, so markers can be found and clicked.
 * Its menu helpers install a chooser on the rig's runner before the menu opens, and the chooser
 * picks the action. Fresh and Legs let a test compare the window's result with the worker's own
 * Calculate on clean copies of the same points.
 */
#include <QtTest>

#include <QLabel>
#include <QMenu>
#include <QTableWidget>

#include "plannerui/mainwidgetflightplanner.h"
#include "plannerui/tablewidgetwaypoints.h"
#include "services/settings.h"
#include "support/mapprobe.h"
#include "support/plannerwindowrig.h"

using testsupport::Idents;

namespace {

// The planner window with the real vector map, shown, so that its route markers can be clicked.
struct EditRig
{
    // The factory lambda stores the probe it builds in map, so map is set only when the rig runs
    // the factory during its own construction; tests check map is not null before using it.
    EditRig()
        : rig(true, [this](int, QWidget* tab, QWidget*, Settings* settings) -> MapBase* {
              map = new testsupport::MapProbe(tab, settings);
              return map;
          })
    {
        // The window must be shown so that markers have screen positions for the right click in
        // MapDelete.
        rig.window->resize(1200, 800);
        rig.window->show();
    }

    TableWidgetWaypoints* Table() const { return rig.Child<TableWidgetWaypoints>("tableWidget_waypoints"); }

    QString Cell(int row, int column) const
    {
        // Empty cells have no item, so null gives an empty string rather than a crash.
        const QTableWidgetItem* item = Table()->item(row, column);
        return item ? item->text() : QString();
    }

    // Distance, time and fuel of the table's totals row.
    QStringList TableTotals() const
    {
        // The totals row is the table's last row; on an empty table row is -1, item() returns null
        // and all three cells read empty.
        const int row = Table()->rowCount() - 1;
        return {Cell(row, TableWidgetWaypoints::ColumnDistance), Cell(row, TableWidgetWaypoints::ColumnTime),
                Cell(row, TableWidgetWaypoints::ColumnFuel)};
    }

    // Opens the menu of a table row's ident as a right click does and takes the entry that
    // begins with the text.
    void TableMenu(int row, const QString& entry)
    {
        // The chooser runs when the menu opens; the first action whose text starts with entry is
        // taken, and nullptr chooses nothing.
        rig.runner.onMenu = [entry](QMenu& menu) -> QAction* {
            for (QAction* action : menu.actions()) {
                if (action->text().startsWith(entry)) {
                    return action;
                }
            }
            return nullptr;
        };
        // The point is the centre of the row's first-column cell, where a right click on the ident
        // would land.
        Table()->OnTableContextMenu(Table()->visualRect(Table()->model()->index(row, 0)).center());
    }

    void MapDelete(int marker)
    {
        // Unlike TableMenu, the text must equal "Delete" exactly.
        rig.runner.onMenu = [](QMenu& menu) -> QAction* {
            for (QAction* action : menu.actions()) {
                if (action->text() == QStringLiteral("Delete")) {
                    return action;
                }
            }
            return nullptr;
        };
        QGraphicsPathItem* item = map->waypointMarkers().at(marker);
        // Centring the view on the marker first puts it inside the viewport, so its on-screen
        // point can be clicked.
        map->centerOn(item->sceneBoundingRect().center());
        testsupport::RightClick(*map, testsupport::OnScreen(*map, item) - QPoint(2, 0));
    }

    QWaypoint Navaid(const QString& ident)
    {
        QList<QWaypoint> found;
        // value(0) gives a default QWaypoint when the ident finds nothing.
        rig.worker.FindWaypoint(ident, found);
        return found.value(0);
    }

    // EDDF, two VORs of the sample, EDDM.
    QFlightplan Plan()
    {
        QFlightplan plan;
        plan.departure = rig.worker.FindAirport(QStringLiteral("EDDF"));
        plan.destination = rig.worker.FindAirport(QStringLiteral("EDDM"));
        plan.cruisingAltitude = 8000;
        plan.waypoints = {QWaypoint(plan.departure), Navaid(QStringLiteral("G0313")), Navaid(QStringLiteral("G0214")),
                          QWaypoint(plan.destination)};
        return plan;
    }

    // Declared before rig so its nullptr initialiser runs first; the factory called from rig's
    // constructor then sets it. In the other order, this initialiser would overwrite the probe
    // pointer.
    testsupport::MapProbe* map = nullptr;
    testsupport::PlannerWindowRig rig;
};

// The same points as new records: nothing of an earlier calculation left on them.
QFlightplan Fresh(QFlightplan plan)
{
    // Each point is rebuilt from its type, name, ident, region, position and frequency only, so no
    // leg values of the window's calculation reach the worker's Calculate.
    for (QWaypoint& point : plan.waypoints) {
        point = QWaypoint(point.type, point.name, point.ident, point.region, point.lat, point.lon, 0, point.frequency);
    }
    return plan;
}

QStringList Legs(const QFlightplan& plan)
{
    QStringList legs;
    for (const QWaypoint& point : plan.waypoints) {
        // One line per point holding ident, ground speed, leg minutes and fuel; equal lists mean
        // equal per-leg results.
        legs << QStringLiteral("%1 %2kt %3min %4lbs")
                    .arg(point.ident)
                    .arg(point.groundSpeed)
                    .arg(point.legMinutes)
                    .arg(point.fuel);
    }
    return legs;
}

} // namespace

class TestPlannerEdits : public QObject
{
    Q_OBJECT

private slots:
    void editedPlanIsCalculatedAgain_data();
    void editedPlanIsCalculatedAgain();
    void editWithoutAircraftClearsTheLegs();
};

void TestPlannerEdits::editedPlanIsCalculatedAgain_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QStringList>("points");
    // Rows of the plan are EDDF 0, G0313 1, G0214 2, EDDM 3, so deleting row 2 removes G0214;
    // inserting at row 2 puts the new point before G0214.
    QTest::newRow("table delete") << "table delete" << QStringList{"EDDF", "G0313", "EDDM"};
    QTest::newRow("table insert") << "table insert" << QStringList{"EDDF", "G0313", "G0415", "G0214", "EDDM"};
    QTest::newRow("map delete") << "map delete" << QStringList{"EDDF", "G0313", "EDDM"};
}

void TestPlannerEdits::editedPlanIsCalculatedAgain()
{
    QFETCH(QString, edit);
    QFETCH(QStringList, points);
    EditRig rig;
    QVERIFY(rig.rig.ready);
    QVERIFY(rig.map);
    rig.rig.window->SetFlightplan(rig.Plan());
    // Choosing the aircraft calculates the plan shown.
    rig.rig.Combo("comboBox_aircraft_type")->setCurrentIndex(1);
    QVERIFY(rig.rig.WaitForJob());
    // Exactly one calculation so far; the edit must add exactly one more.
    QCOMPARE(rig.rig.calculatedPlans.size(), 1);
    const QStringList before = rig.TableTotals();

    if (edit == QLatin1String("table delete")) {
        rig.TableMenu(2, QStringLiteral("Delete Waypoint"));
    } else if (edit == QLatin1String("table insert")) {
        rig.TableMenu(2, QStringLiteral("Insert new row"));
        // The ident is typed in small letters; the expected list holds G0415, so the typed text is
        // matched regardless of case.
        rig.Table()->setItem(2, TableWidgetWaypoints::ColumnWaypoint, new QTableWidgetItem(QStringLiteral("g0415")));
    } else {
        rig.MapDelete(2);
    }
    // QTRY_COMPARE waits because the edit reaches the plan through the event loop.
    QTRY_COMPARE(Idents(rig.rig.window->GetFlightplan().waypoints), points);
    QVERIFY(rig.rig.WaitForJob());
    QCOMPARE(rig.rig.calculatedPlans.size(), 2);
    const QFlightplan edited = rig.rig.window->GetFlightplan();
    const QStringList totals = rig.TableTotals();
    // The totals must change, so a stale table would fail here.
    QVERIFY(totals != before);

    QFlightplan fresh = Fresh(edited);
    // The worker calculates the fresh copy directly; equal legs and totals show the window's
    // recalculation kept nothing from the earlier one.
    QVERIFY(rig.rig.worker.Calculate(fresh));
    QCOMPARE(Legs(edited), Legs(fresh));
    QCOMPARE(totals, rig.TableTotals());
    // "--" marks an uncalculated value, which a calculated plan must not show.
    QVERIFY(!totals.contains(QStringLiteral("--")));
}

void TestPlannerEdits::editWithoutAircraftClearsTheLegs()
{
    EditRig rig;
    QVERIFY(rig.rig.ready);
    // A plan calculated before: every leg holds its values.
    QFlightplan plan = rig.Plan();
    // Starting at 1 leaves the departure untouched; three legs of 30 min and 40 lbs give the
    // totals 01:30 and 120lbs.
    for (int i = 1; i < plan.waypoints.size(); ++i) {
        QWaypoint& point = plan.waypoints[i];
        point.legCourse = 120.0f;
        point.legDistance = 60.0f;
        point.tas = 120;
        point.groundSpeed = 120;
        point.heading = 118;
        point.legMinutes = 30;
        point.fuel = 40;
    }
    rig.rig.window->SetFlightplan(plan);
    // mid(1) drops the distance and keeps time and fuel.
    QCOMPARE(rig.TableTotals().mid(1), (QStringList{"01:30", "120lbs"}));

    // Row 1 is G0313.
    rig.TableMenu(1, QStringLiteral("Delete Waypoint"));
    QCOMPARE(Idents(rig.rig.window->GetFlightplan().waypoints), (QStringList{"EDDF", "G0214", "EDDM"}));
    // With no aircraft, every point, the departure included, carries -1, the marker of a value not
    // calculated.
    for (const QWaypoint& point : rig.rig.window->GetFlightplan().waypoints) {
        QCOMPARE(point.groundSpeed, -1);
        QCOMPARE(point.legMinutes, -1);
        QCOMPARE(point.fuel, -1);
    }
    QCOMPARE(rig.TableTotals().mid(1), (QStringList{"--", "--"}));
    // Row 2 is now EDDM, whose own leg time shows the same placeholder.
    QCOMPARE(rig.Cell(2, TableWidgetWaypoints::ColumnTime), QStringLiteral("--"));
    const QString log = rig.rig.Log();
    // The -1 markers must not leak into the log text.
    QVERIFY2(!log.contains(QStringLiteral("-1")), qPrintable(log));
    // No calculation ran, because no aircraft was chosen.
    QVERIFY(rig.rig.calculatedPlans.isEmpty());
    QVERIFY2(rig.rig.Child<QLabel>("label_progress")->text().contains(QStringLiteral("no aircraft selected")),
             qPrintable(rig.rig.Child<QLabel>("label_progress")->text()));
}

QTEST_MAIN(TestPlannerEdits)
#include "tst_planneredits.moc"

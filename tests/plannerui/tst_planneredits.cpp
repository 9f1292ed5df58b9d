#include <QtTest>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTableWidget>
#include <QTextBrowser>

#include "plannerui/dialogwaypoint.h"
#include "plannerui/mainwidgetflightplanner.h"
#include "plannerui/tablewidgetwaypoints.h"
#include "services/settings.h"
#include "support/mapprobe.h"
#include "support/plannerwindowrig.h"

using testsupport::Idents;
using testsupport::MakeNavaid;

namespace {

// The planner window with the real vector map, shown, so that its route markers can be clicked.
struct EditRig
{
    EditRig()
        : rig(true, testsupport::MapProbeFactory(map))
    {
        rig.window->resize(1200, 800);
        rig.window->show();
    }

    TableWidgetWaypoints* Table() const { return rig.Child<TableWidgetWaypoints>("tableWidget_waypoints"); }

    QString Cell(int row, int column) const
    {
        const QTableWidgetItem* item = Table()->item(row, column);
        return item ? item->text() : QString();
    }

    // Distance, time and fuel of the table's totals row.
    QStringList TableTotals() const
    {
        const int row = Table()->rowCount() - 1;
        return {Cell(row, TableWidgetWaypoints::ColumnDistance), Cell(row, TableWidgetWaypoints::ColumnTime),
                Cell(row, TableWidgetWaypoints::ColumnFuel)};
    }

    // Types an ident into the first cell of a row as the user does: the first key opens the
    // cell's editor, the rest go into it, Return ends the edit.
    void TypeIdent(int row, const QString& ident)
    {
        TableWidgetWaypoints* table = Table();
        table->setFocus();
        table->setCurrentCell(row, TableWidgetWaypoints::ColumnWaypoint);
        QTest::keyClick(table, ident.at(0).toLatin1());
        QPointer<QLineEdit> editor = table->findChild<QLineEdit*>();
        QVERIFY(editor);
        QTest::keyClicks(editor, ident.mid(1));
        QTest::keyClick(editor, Qt::Key_Return);
        // The edit is handed over, and handled, once the editor has closed.
        QTRY_VERIFY(editor.isNull());
    }

    // Opens the menu of a table row's ident as a right click does and takes the entry that
    // begins with the text.
    void TableMenu(int row, const QString& entry)
    {
        rig.runner.onMenu = [entry](QMenu& menu) -> QAction* {
            for (QAction* action : menu.actions()) {
                if (action->text().startsWith(entry)) {
                    return action;
                }
            }
            return nullptr;
        };
        Table()->OnTableContextMenu(Table()->visualRect(Table()->model()->index(row, 0)).center());
    }

    void MapDelete(int marker)
    {
        rig.runner.onMenu = [](QMenu& menu) -> QAction* {
            for (QAction* action : menu.actions()) {
                if (action->text() == QStringLiteral("Delete")) {
                    return action;
                }
            }
            return nullptr;
        };
        QGraphicsPathItem* item = map->waypointMarkers().at(marker);
        map->centerOn(item->sceneBoundingRect().center());
        testsupport::RightClick(*map, testsupport::OnScreen(*map, item) - QPoint(2, 0));
    }

    QWaypoint Navaid(const QString& ident)
    {
        QList<QWaypoint> found;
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

    testsupport::MapProbe* map = nullptr;
    testsupport::PlannerWindowRig rig;
};

QStringList Legs(const QFlightplan& plan)
{
    QStringList legs;
    for (const QWaypoint& point : plan.waypoints) {
        legs << QStringLiteral("%1 %2kt %3min %4lbs")
                    .arg(point.ident)
                    .arg(point.groundSpeed)
                    .arg(point.legMinutes)
                    .arg(point.fuel);
    }
    return legs;
}

// The same points as new records: nothing of an earlier calculation left on them.
QFlightplan Fresh(QFlightplan plan)
{
    for (QWaypoint& point : plan.waypoints) {
        point = QWaypoint(point.type, point.name, point.ident, point.region, point.lat, point.lon, 0, point.frequency);
    }
    return plan;
}

// The plan, calculated again from new records of its points at its cruise level, holds the same
// legs; the points between the airports fly that level.
void VerifyFreshCalculation(testsupport::PlannerWindowRig& rig, const QFlightplan& shown, int cruise)
{
    QCOMPARE(shown.cruisingAltitude, cruise);
    for (int i = 1; i + 1 < shown.waypoints.size(); ++i) {
        QCOMPARE(shown.waypoints.at(i).elevation, cruise);
    }
    QFlightplan fresh = Fresh(shown);
    QVERIFY(rig.worker.Calculate(fresh, rig.window->GetAircraft()));
    QCOMPARE(Legs(shown), Legs(fresh));
}

} // namespace

class TestPlannerEdits : public QObject
{
    Q_OBJECT

private slots:
    void editedPlanIsCalculatedAgain_data();
    void editedPlanIsCalculatedAgain();
    void editWithoutAircraftClearsTheLegs();
    void insertedIdentTakesTheNearest_data();
    void insertedIdentTakesTheNearest();
    void clearLeavesNothingOfThePlanButTheLevel();
};

void TestPlannerEdits::editedPlanIsCalculatedAgain_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QStringList>("points");
    QTest::newRow("table delete") << "table delete" << QStringList{"EDDF", "G0313", "EDDM"};
    QTest::newRow("table insert") << "table insert" << QStringList{"EDDF", "G0313", "G0415", "G0214", "EDDM"};
    // WUR is listed in America first: the table takes the one near the route.
    QTest::newRow("table insert of a repeated ident") << "table insert WUR"
                                                      << QStringList{"EDDF", "G0313", "WUR", "G0214", "EDDM"};
    QTest::newRow("map delete") << "map delete" << QStringList{"EDDF", "G0313", "EDDM"};
}

void TestPlannerEdits::editedPlanIsCalculatedAgain()
{
    QFETCH(QString, edit);
    QFETCH(QStringList, points);
    EditRig rig;
    QVERIFY(rig.rig.ready);
    QVERIFY(rig.map);
    rig.rig.navdata.AddNavaid(MakeNavaid(QStringLiteral("WUR"), 41.0, -90.5, WaypointKind::Ndb));
    rig.rig.navdata.AddNavaid(MakeNavaid(QStringLiteral("WUR"), 49.7194, 9.9469, WaypointKind::VorDme));
    rig.rig.window->SetFlightplan(rig.Plan());
    // Choosing the aircraft calculates the plan shown.
    rig.rig.Combo("comboBox_aircraft_type")->setCurrentIndex(1);
    QVERIFY(rig.rig.WaitForJob());
    QCOMPARE(rig.rig.calculatedPlans.size(), 1);
    const QStringList before = rig.TableTotals();

    if (edit == QLatin1String("table delete")) {
        rig.TableMenu(2, QStringLiteral("Delete Waypoint"));
    } else if (edit == QLatin1String("table insert")) {
        rig.TableMenu(2, QStringLiteral("Insert new row"));
        rig.TypeIdent(2, QStringLiteral("g0415"));
    } else if (edit == QLatin1String("table insert WUR")) {
        // OK on the chooser as it opens.
        rig.rig.runner.onDialog = [](QDialog&) { return int(QDialog::Accepted); };
        rig.TableMenu(2, QStringLiteral("Insert new row"));
        rig.TypeIdent(2, QStringLiteral("wur"));
    } else {
        rig.MapDelete(2);
    }
    QTRY_COMPARE(Idents(rig.rig.window->GetFlightplan().waypoints), points);
    QVERIFY(rig.rig.WaitForJob());
    QCOMPARE(rig.rig.calculatedPlans.size(), 2);
    const QFlightplan edited = rig.rig.window->GetFlightplan();
    const QStringList totals = rig.TableTotals();
    QVERIFY(totals != before);

    // The route box follows the plan.
    QCOMPARE(rig.rig.RouteText(), points.join(QLatin1Char(' ')));
    // The C172's cruise level, chosen with the aircraft.
    VerifyFreshCalculation(rig.rig, edited, 6500);
    QCOMPARE(totals, rig.TableTotals());
    QVERIFY(!totals.contains(QStringLiteral("--")));
}

void TestPlannerEdits::editWithoutAircraftClearsTheLegs()
{
    EditRig rig;
    QVERIFY(rig.rig.ready);
    // A plan calculated before: every leg holds its values.
    QFlightplan plan = rig.Plan();
    for (int i = 1; i < plan.waypoints.size(); ++i) {
        QWaypoint& point = plan.waypoints[i];
        point.weatherSource = 3;
        point.windDirection = 270;
        point.windSpeed = 35;
        point.temperature = -5;
        point.legCourse = 120.0f;
        point.legDistance = 60.0f;
        point.tas = 120;
        point.groundSpeed = 120;
        point.heading = 118;
        point.legMinutes = 30;
        point.fuel = 40;
    }
    rig.rig.window->SetFlightplan(plan);
    QCOMPARE(rig.TableTotals().mid(1), (QStringList{"01:30", "120lbs"}));

    rig.TableMenu(1, QStringLiteral("Delete Waypoint"));
    QCOMPARE(Idents(rig.rig.window->GetFlightplan().waypoints), (QStringList{"EDDF", "G0214", "EDDM"}));
    for (const QWaypoint& point : rig.rig.window->GetFlightplan().waypoints) {
        QCOMPARE(point.groundSpeed, -1);
        QCOMPARE(point.legMinutes, -1.0);
        QCOMPARE(point.fuel, -1.0);
    }
    QCOMPARE(rig.TableTotals().mid(1), (QStringList{"--", "--"}));
    QCOMPARE(rig.Cell(2, TableWidgetWaypoints::ColumnTime), QStringLiteral("--"));
    // Nor the winds and temperatures of the calculation before.
    QCOMPARE(rig.Cell(2, TableWidgetWaypoints::ColumnWind), QString());
    QCOMPARE(rig.Cell(2, TableWidgetWaypoints::ColumnTemperature), QString());
    const QString log = rig.rig.Log();
    QVERIFY2(!log.contains(QStringLiteral("-1")), qPrintable(log));
    QVERIFY2(!log.contains(QStringLiteral("/35 kt")), qPrintable(log));
    // No total time or route fuel for a plan none of whose legs is calculated.
    QVERIFY2(!log.contains(QStringLiteral("00:00")), qPrintable(log));
    QVERIFY2(log.contains(QStringLiteral("<b>Fuel Total:</b></td><td><b>--</b>")), qPrintable(log));
    QVERIFY(rig.rig.calculatedPlans.isEmpty());
    QVERIFY2(rig.rig.Child<QLabel>("label_progress")->text().contains(QStringLiteral("no aircraft selected")),
             qPrintable(rig.rig.Child<QLabel>("label_progress")->text()));
}

void TestPlannerEdits::insertedIdentTakesTheNearest_data()
{
    QTest::addColumn<int>("pick");
    QTest::addColumn<QStringList>("points");
    QTest::addColumn<QString>("box");

    QTest::newRow("the nearest, preselected") << 0 << QStringList{"EDDF", "G0313", "WUR", "G0214", "EDDM"}
                                              << QString();
    // The other WUR lies in America: the leg limit of every route source refuses it.
    QTest::newRow("the far one, refused") << 1 << QStringList{"EDDF", "G0313", "G0214", "EDDM"}
                                          << "Left out of the route: WUR (too far from the rest of the route)";
}

void TestPlannerEdits::insertedIdentTakesTheNearest()
{
    QFETCH(int, pick);
    QFETCH(QStringList, points);
    QFETCH(QString, box);
    EditRig rig;
    QVERIFY(rig.rig.ready);
    // In the order of the data, America first.
    rig.rig.navdata.AddNavaid(MakeNavaid(QStringLiteral("WUR"), 41.0, -90.5, WaypointKind::Ndb));
    rig.rig.navdata.AddNavaid(MakeNavaid(QStringLiteral("WUR"), 49.7194, 9.9469, WaypointKind::VorDme));
    rig.rig.window->SetFlightplan(rig.Plan());
    rig.rig.Combo("comboBox_aircraft_type")->setCurrentIndex(1);
    QVERIFY(rig.rig.WaitForJob());
    rig.rig.calculatedPlans.clear();

    QStringList entries;
    QString current;
    QString distance;
    rig.rig.runner.onDialog = [&](QDialog& dialog) {
        auto* combo = dialog.findChild<QComboBox*>(QStringLiteral("comboBox_waypoint"));
        for (int i = 0; i < combo->count(); ++i) {
            entries << combo->itemText(i);
        }
        current = combo->currentText();
        distance = dialog.findChild<QLabel*>(QStringLiteral("label_dist"))->text();
        combo->setCurrentIndex(pick);
        return int(QDialog::Accepted);
    };
    rig.TableMenu(2, QStringLiteral("Insert new row"));
    rig.TypeIdent(2, QStringLiteral("wur"));

    // Nearest to the point before first, with its distance from there.
    QCOMPARE(entries.size(), 2);
    QVERIFY2(entries.first().endsWith(QStringLiteral("49.7194/9.9469")), qPrintable(entries.first()));
    QVERIFY2(entries.last().endsWith(QStringLiteral("41/-90.5")), qPrintable(entries.last()));
    QCOMPARE(current, entries.first());
    QVERIFY2(distance.endsWith(QStringLiteral("NM from G0313")), qPrintable(distance));
    QVERIFY2(distance.section(QStringLiteral("NM"), 0, 0).toDouble() < 60.0, qPrintable(distance));

    QTRY_COMPARE(Idents(rig.rig.window->GetFlightplan().waypoints), points);
    QVERIFY(rig.rig.WaitForJob());
    QCOMPARE(rig.rig.prompt.shown.size(), box.isEmpty() ? 0 : 1);
    if (!box.isEmpty()) {
        QCOMPARE(rig.rig.prompt.shown.first().text, box);
        QVERIFY(rig.rig.calculatedPlans.isEmpty());
        // The row inserted for it goes too: the table lists the plan's points and nothing else.
        QCOMPARE(rig.rig.TablePoints(), points.size());
        QCOMPARE(rig.Cell(2, TableWidgetWaypoints::ColumnWaypoint), QStringLiteral("G0214"));
        return;
    }
    QCOMPARE(rig.rig.calculatedPlans.size(), 1);
    QCOMPARE(rig.rig.window->GetFlightplan().waypoints.at(2).lat, 49.7194);
    QCOMPARE(rig.rig.RouteText(), points.join(QLatin1Char(' ')));
    VerifyFreshCalculation(rig.rig, rig.rig.window->GetFlightplan(), 6500);
}

void TestPlannerEdits::clearLeavesNothingOfThePlanButTheLevel()
{
    EditRig rig;
    QVERIFY(rig.rig.ready);
    rig.rig.window->SetFlightplan(rig.Plan());
    rig.rig.Combo("comboBox_aircraft_type")->setCurrentIndex(1);
    QVERIFY(rig.rig.WaitForJob());
    QVERIFY(!rig.rig.Log().isEmpty());

    rig.rig.Button("pushButton_clear")->click();
    // No view keeps the old plan.
    QCOMPARE(rig.Table()->rowCount(), 0);
    QVERIFY(rig.rig.Child<QTextBrowser>("textBrowser_flightplan")->toPlainText().isEmpty());
    QVERIFY(rig.rig.WeatherTab().isEmpty());
    QVERIFY(rig.rig.RouteText().isEmpty());
    QVERIFY(rig.map->waypointMarkers().isEmpty());
    // The aircraft stays chosen, and its cruise level with it.
    QCOMPARE(rig.rig.Combo("comboBox_aircraft_type")->currentIndex(), 1);
    QCOMPARE(rig.rig.Edit("lineEdit_altitude")->text(), QStringLiteral("FL065"));

    // A PDF of no plan is refused with a word, before any file is asked for.
    rig.rig.window->createPdfFlightplan();
    QVERIFY(rig.rig.prompt.choosers.isEmpty());
    QCOMPARE(rig.rig.prompt.shown.size(), 1);
    QCOMPARE(rig.rig.prompt.shown.first().text,
             QStringLiteral("There is no flight plan to print. Create or import a route first."));

    // The next route, typed, flies that level.
    rig.rig.EnterAirports(QStringLiteral("EDDF"), QStringLiteral("EDDM"));
    auto* route = rig.rig.Child<QPlainTextEdit>("plainTextEdit_route");
    route->setFocus();
    QTest::keyClicks(route, QStringLiteral("G0313 G0214"));
    rig.rig.Button("toolButton_createRoute")->click();
    rig.rig.Button("pushButton_calculate")->click();
    QVERIFY(rig.rig.WaitForJob());
    const QFlightplan shown = rig.rig.window->GetFlightplan();
    QCOMPARE(Idents(shown.waypoints), (QStringList{"EDDF", "G0313", "G0214", "EDDM"}));
    VerifyFreshCalculation(rig.rig, shown, 6500);
    QVERIFY(!rig.rig.Log().contains(QStringLiteral("FL000")));
}

QTEST_MAIN(TestPlannerEdits)
#include "tst_planneredits.moc"

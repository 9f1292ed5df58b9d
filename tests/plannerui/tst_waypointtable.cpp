/*
 * Exercises the flight-plan waypoint table through TableRig. The rig gives the table the sample
 * lookup engine, a fake prompt that records message boxes, and a scripted runner that answers
 * menus and dialogs without showing them. It also feeds the table's changed-plan signal straight
 * back into setFlightplan, so each accepted edit is redrawn from the plan; tests that edit twice
 * depend on that loop. Plans are built in code: Calculated gives two airports around one fully
 * calculated leg, and Row gives fixes a chosen distance apart. The tests check cell texts, totals
 * and their rounding, step-wise filling of long plans, typed idents, the chooser, the context menu
 * and clicks.
 */
#include <QtTest>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>

#include <functional>

#include "flightplanner/plantotals.h"
#include "plannerui/dialogwaypoint.h"
#include "plannerui/tablewidgetwaypoints.h"
#include "support/fakeplannerservices.h"
#include "support/fakeprompt.h"
#include "support/memorynavdata.h"
#include "support/scriptedrunner.h"

using testsupport::Idents;
using testsupport::MakeAirport;
using testsupport::MakeFix;
using testsupport::MakeNavaid;

namespace {

using Setup = std::function<void(QFlightplan&)>;

// Every message box the table raises must carry this title; editedTextIsAnIdentInCapitals compares
// it for each box shown.
const QString kBoxTitle = QStringLiteral("Nimbrava - Flightplanner");
// Plan gives every plan this cruising altitude. Points inserted from the data are expected to take
// it as their elevation, as in typedIdentTakesThePlaceOfTheRow.
const int kCruise = 24000;

// The menu entry that begins with the text.
QAction* Entry(QMenu& menu, const QString& start)
{
    // Searched in menu order; the first action whose text starts with the given text wins. Returns
    // nullptr when none does.
    for (QAction* action : menu.actions()) {
        if (action->text().startsWith(start)) {
            return action;
        }
    }
    return nullptr;
}

// The table with the sample engine, its box and menus answered in place, and the planner's loop
// closed: every changed plan comes straight back to the table, as the planner window hands it.
struct TableRig : testsupport::PlannerSampleRig
{
    // Without the engine no worker is set, so typed idents and clicked points have no data to be
    // looked up in.
    explicit TableRig(bool withEngine = true)
    {
        if (withEngine) {
            table.SetWorker(&worker);
        }
        table.SetPrompt(&prompt);
        table.SetModalRunner(&runner);
        // This connection stands in for the planner window. Without it an accepted edit would be
        // signalled but never shown, and checks on row counts or on a second edit would fail.
        QObject::connect(&table, &TableWidgetWaypoints::sigFlighplanChanged, &table,
                         &TableWidgetWaypoints::setFlightplan);
        // The table is sized and shown so that visualRect gives real on-screen cells for the key
        // and mouse events the helpers send.
        table.resize(1400, 500);
        table.show();
    }

    QString Cell(int row, int column) const
    {
        const QTableWidgetItem* item = table.item(row, column);
        return item != nullptr ? item->text() : QStringLiteral("<none>");
    }

    // Types into a cell as the user does: the first key opens the cell's editor, the rest go into
    // it, Return ends the edit. False when the cell opens no editor.
    bool Type(int row, int column, const QString& text)
    {
        // Focus and the current cell are set first so that the key press lands on that cell. The
        // first character is sent as a Latin-1 key, so typed texts must start with one.
        table.setFocus();
        table.setCurrentCell(row, column);
        QTest::keyClick(&table, text.at(0).toLatin1());
        // Any line edit under the table is taken to be the cell's editor; a QPointer is kept so
        // its deletion can be detected.
        QPointer<QLineEdit> editor = table.findChild<QLineEdit*>();
        if (!editor) {
            return false;
        }
        QTest::keyClicks(editor, text.mid(1));
        QTest::keyClick(editor, Qt::Key_Return);
        // The edit is handed over, and handled, once the editor has closed.
        return QTest::qWaitFor([&editor] { return editor.isNull(); });
    }

    // A row inserted empty through the menu, as the user asks for one.
    void InsertRow(int row)
    {
        // Each menu shown is answered with its entry starting with "Insert".
        runner.onMenu = [](QMenu& shown) { return Entry(shown, QStringLiteral("Insert")); };
        // Only the waypoint column offers a menu, so the click goes there.
        RightClick(row, TableWidgetWaypoints::ColumnWaypoint);
    }

    // Opens the menu of a cell as a right click would; the runner answers it.
    void RightClick(int row, int column)
    {
        const QRect cell = table.visualRect(table.model()->index(row, column));
        // Calls the table's context-menu handler directly with the cell centre, without sending a
        // real right-click event.
        table.OnTableContextMenu(cell.center());
    }

    TableWidgetWaypoints table;
    testsupport::FakePrompt prompt;
    testsupport::ScriptedRunner runner;
};

QFlightplan Plan(const QVector<QWaypoint>& points)
{
    QFlightplan plan;
    plan.waypoints = points;
    plan.cruisingAltitude = kCruise;
    return plan;
}

// Three fixes on the equator, the given distance apart.
QFlightplan Row(double miles)
{
    // The step is the longitude, in degrees, that spans the requested miles along the equator: the
    // miles divided by the DistanceTo of one degree there. Because both use the same DistanceTo,
    // Row(10.4) yields two legs of exactly 10.4 NM.
    const double step = miles / QStation(QString(), QString(), QString(), 0.0, 0.0, 0)
                                    .DistanceTo(QStation(QString(), QString(), QString(), 0.0, 1.0, 0));
    return Plan({MakeFix(QStringLiteral("AAA"), 0.0, 0.0), MakeFix(QStringLiteral("BBB"), 0.0, step),
                 MakeFix(QStringLiteral("CCC"), 0.0, 2 * step)});
}

// EDDF, a calculated leg to the Taunus VOR, and EDDM.
QFlightplan Calculated()
{
    // Every calculated field is filled, so each leg column of row 1 has a figure. The elevation
    // set to kCruise reads "24000 ft".
    QWaypoint taunus = MakeNavaid(QStringLiteral("TAU"), 50.273056, 8.262778);
    taunus.elevation = kCruise;
    taunus.legCourse = 318.0f;
    taunus.heading = 320;
    taunus.tas = 250;
    taunus.groundSpeed = 240;
    taunus.legMinutes = 5;
    taunus.fuel = 500;
    taunus.windDirection = 270;
    taunus.windSpeed = 35;
    // A non-zero source makes the wind and temperature cells show; the row "no weather attached"
    // sets it to 0 and both go blank.
    taunus.weatherSource = 3;
    taunus.temperature = -5;
    taunus.dewPoint = -12;
    taunus.remarks = QStringLiteral("TOC");
    // The airport elevations 364 and 1487 become the height cells of the first and last rows.
    return Plan({QWaypoint(MakeAirport(QStringLiteral("EDDF"), 50.033333, 8.570556, 364)), taunus,
                 QWaypoint(MakeAirport(QStringLiteral("EDDM"), 48.353783, 11.786086, 1487))});
}

} // namespace

// Lets data rows carry a function that edits a copy of the sample plan before it is shown.
Q_DECLARE_METATYPE(Setup)

class TestWaypointTable : public QObject
{
    Q_OBJECT

private slots:
    void plansOfFewerThanTwoWaypointsLeaveTheTableEmpty();
    void cellsShowTheLegValues_data();
    void cellsShowTheLegValues();
    void totalsAddTheLegsThatHaveAGroundSpeed_data();
    void totalsAddTheLegsThatHaveAGroundSpeed();
    void distanceTotalIsRoundedOnce();
    void legsShownRoundedTotalsRoundedOnce_data();
    void legsShownRoundedTotalsRoundedOnce();
    void uncalculatedHeightIsUnset();
    void longPlanFillsInSteps();

    void editedTextIsAnIdentInCapitals_data();
    void editedTextIsAnIdentInCapitals();
    void typedIdentTakesThePlaceOfTheRow_data();
    void typedIdentTakesThePlaceOfTheRow();
    void onlyTheIdentCellTakesTyping_data();
    void onlyTheIdentCellTakesTyping();
    void refusedInsertLeavesNoRow_data();
    void refusedInsertLeavesNoRow();
    void severalHitsOpenTheChooser_data();
    void severalHitsOpenTheChooser();
    void chooserIsGivenTheWaypointBeforeTheRow_data();
    void chooserIsGivenTheWaypointBeforeTheRow();

    void menuOnlyOnTheWaypointColumnBelowTheFirstRow_data();
    void menuOnlyOnTheWaypointColumnBelowTheFirstRow();
    void menuInsertsAndDeletes_data();
    void menuInsertsAndDeletes();
    void clickReportsTheWaypoint_data();
    void clickReportsTheWaypoint();
};

void TestWaypointTable::plansOfFewerThanTwoWaypointsLeaveTheTableEmpty()
{
    TableRig rig;
    rig.table.setFlightplan(Calculated());
    // Three waypoints plus the totals row make four rows.
    QCOMPARE(rig.table.rowCount(), 4);

    QFlightplan single = Calculated();
    single.waypoints.resize(1);
    rig.table.setFlightplan(single);
    // One waypoint gives no leg, so no rows at all, yet GetFlightplan still returns the
    // single-point plan.
    QCOMPARE(rig.table.rowCount(), 0);
    QCOMPARE(rig.table.GetFlightplan().waypoints.size(), 1);
    rig.table.setFlightplan(QFlightplan());
    QCOMPARE(rig.table.rowCount(), 0);
}

void TestWaypointTable::cellsShowTheLegValues_data()
{
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("cells");

    // Leaves the sample plan as Calculated builds it.
    const auto none = [](QFlightplan&) {};
    // No weather was attached to it: no wind or temperature is shown.
    QTest::newRow("airport at the start") << Setup(none) << 0
                                          << QStringList{"EDDF", "50.0333", "8.5706", "364 ft", "--", "--",
                                                         "--", "--", "--", "--", "--", "", "", ""};
    // The distance is worked out by the table from the coordinates. Courses and headings show two
    // decimals and a degree sign, time one decimal, and coordinates four decimals.
    QTest::newRow("calculated leg") << Setup(none) << 1
                                    << QStringList{"TAU", "50.2731", "8.2628", "24000 ft", "18.7NM", "318.00°",
                                                   "320.00°", "250kt", "240kt", "5.0min", "500lbs", "270°/35 kt",
                                                   "-5°/-12°", "TOC"};
    // A whole heading of 87 is still printed with two decimals, as "87.00°", the same as the
    // fractional course.
    QTest::newRow("heading 87, course 86.5") << Setup([](QFlightplan& plan) {
        plan.waypoints[1].heading = 87;
        plan.waypoints[1].legCourse = 86.5f;
    }) << 1 << QStringList{"TAU", "50.2731", "8.2628", "24000 ft", "18.7NM", "86.50°", "87.00°", "250kt", "240kt",
                           "5.0min", "500lbs", "270°/35 kt", "-5°/-12°", "TOC"};
    // -1 marks an uncalculated figure, which reads "--". With ground speed -1, time and fuel also
    // read "--" although the leg keeps 5 minutes and 500 lbs, and the wind and temperature cells
    // stay empty.
    QTest::newRow("nothing calculated") << Setup([](QFlightplan& plan) {
        QWaypoint& point = plan.waypoints[1];
        point.legCourse = -1.0f;
        point.heading = -1;
        point.tas = -1;
        point.groundSpeed = -1;
        point.windDirection = 7;
        point.windSpeed = -1;
    }) << 1 << QStringList{"TAU", "50.2731", "8.2628", "24000 ft", "18.7NM", "--", "--", "--", "--", "--", "--", "",
                           "", "TOC"};
    // As a route source hands a point over: the course of a new record, nothing calculated.
    QTest::newRow("not calculated yet") << Setup([](QFlightplan& plan) {
        QWaypoint& point = plan.waypoints[1];
        // Rebuilding through the eight-argument constructor drops every calculated field and the
        // remarks. The height still reads 24000 ft because the elevation is passed on.
        point = QWaypoint(point.type, point.name, point.ident, point.region, point.lat, point.lon, point.elevation,
                          point.frequency);
    }) << 1 << QStringList{"TAU", "50.2731", "8.2628", "24000 ft", "18.7NM", "--", "--", "--", "--", "--", "--", "",
                           "", ""};
    QTest::newRow("no weather attached") << Setup([](QFlightplan& plan) { plan.waypoints[1].weatherSource = 0; })
                                         << 1
                                         << QStringList{"TAU", "50.2731", "8.2628", "24000 ft", "18.7NM", "318.00°",
                                                        "320.00°", "250kt", "240kt", "5.0min", "500lbs", "", "", "TOC"};
    // For this type the ident cell adds the navaid's frequency in brackets, with two decimals.
    QTest::newRow("other navaid with its frequency") << Setup([](QFlightplan& plan) {
        plan.waypoints[1].type = WaypointKind::OtherNavaid;
    }) << 1 << QStringList{"TAU (113.00)", "50.2731", "8.2628", "24000 ft", "18.7NM", "318.00°", "320.00°", "250kt",
                           "240kt", "5.0min", "500lbs", "270°/35 kt", "-5°/-12°", "TOC"};
    // 500 lbs at about 0.4536 kg per pound are 226.8 kg, shown rounded as "227kg".
    QTest::newRow("kilograms") << Setup([](QFlightplan& plan) { plan.fuelWeightUnit = 2; }) << 1
                               << QStringList{"TAU", "50.2731", "8.2628", "24000 ft", "18.7NM", "318.00°", "320.00°",
                                              "250kt", "240kt", "5.0min", "227kg", "270°/35 kt", "-5°/-12°", "TOC"};
    QTest::newRow("US gallons") << Setup([](QFlightplan& plan) {
        plan.fuelWeightUnit = 0;
        plan.fuelVolumeUnit = 1;
    }) << 1 << QStringList{"TAU", "50.2731", "8.2628", "24000 ft", "18.7NM", "318.00°", "320.00°", "250kt", "240kt",
                           "5.0min", "77gal", "270°/35 kt", "-5°/-12°", "TOC"};
    QTest::newRow("litres") << Setup([](QFlightplan& plan) {
        plan.fuelWeightUnit = 0;
        plan.fuelVolumeUnit = 2;
    }) << 1 << QStringList{"TAU", "50.2731", "8.2628", "24000 ft", "18.7NM", "318.00°", "320.00°", "250kt", "240kt",
                           "5.0min", "291l", "270°/35 kt", "-5°/-12°", "TOC"};
    // With neither a weight nor a volume unit, the fuel cell reads "--" whatever the leg's fuel.
    QTest::newRow("no fuel unit") << Setup([](QFlightplan& plan) {
        plan.fuelWeightUnit = 0;
        plan.fuelVolumeUnit = 0;
    }) << 1 << QStringList{"TAU", "50.2731", "8.2628", "24000 ft", "18.7NM", "318.00°", "320.00°", "250kt", "240kt",
                           "5.0min", "--", "270°/35 kt", "-5°/-12°", "TOC"};
}

void TestWaypointTable::cellsShowTheLegValues()
{
    QFETCH(Setup, setup);
    QFETCH(int, row);
    QFETCH(QStringList, cells);

    TableRig rig;
    QFlightplan plan = Calculated();
    // The setup edits this copy before the table sees it, so the plan compared below includes its
    // changes.
    setup(plan);
    rig.table.setFlightplan(plan);

    QStringList shown;
    for (int column = 0; column < TableWidgetWaypoints::ColumnCount; ++column) {
        shown << rig.Cell(row, column);
    }
    QCOMPARE(shown, cells);
    // The leg distance is the table's own; the plan keeps the one it brought.
    QCOMPARE(rig.table.GetFlightplan().waypoints.at(1).legDistance, plan.waypoints.at(1).legDistance);
}

void TestWaypointTable::totalsAddTheLegsThatHaveAGroundSpeed_data()
{
    QTest::addColumn<int>("lastGroundSpeed");
    QTest::addColumn<int>("lastMinutes");
    QTest::addColumn<int>("lastFuel");
    QTest::addColumn<int>("weightUnit");
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("fuel");
    QTest::addColumn<QString>("leftOut");

    QTest::newRow("both legs") << 240 << 120 << 700 << 1 << "02:05"
                               << "1200lbs" << QString();
    // The other legs' sums are not the route's: "--", the leg named.
    QTest::newRow("last leg without ground speed") << -1 << 120 << 700 << 1 << "--"
                                                   << "--" << "without figures for the leg TAU - EDDM";
    // 1,200 lbs are 544.3 kg: to the nearest kilogram.
    QTest::newRow("kilograms") << 240 << 120 << 700 << 2 << "02:05"
                               << "544kg" << QString();
    QTest::newRow("a leg without time and fuel") << 240 << -1 << -1 << 1 << "--"
                                                 << "--" << "without figures for the leg TAU - EDDM";
    // A profile without fuel flow leaves every leg's fuel unset (-1): never summed as a figure.
    QTest::newRow("a leg without fuel") << 240 << 120 << -1 << 1 << "02:05"
                                        << "--" << QString();
}

void TestWaypointTable::totalsAddTheLegsThatHaveAGroundSpeed()
{
    QFETCH(int, lastGroundSpeed);
    QFETCH(int, lastMinutes);
    QFETCH(int, lastFuel);
    QFETCH(int, weightUnit);
    QFETCH(QString, time);
    QFETCH(QString, fuel);
    QFETCH(QString, leftOut);

    TableRig rig;
    QFlightplan plan = Calculated();
    plan.fuelWeightUnit = weightUnit;
    // Only the row "a leg without fuel" clears the TAU leg's fuel too, so no leg has any fuel
    // figure. The row without time and fuel keeps TAU's 500 lbs.
    if (lastFuel == -1 && lastMinutes != -1) {
        plan.waypoints[1].fuel = -1.0;
    }
    QWaypoint& last = plan.waypoints[2];
    last.groundSpeed = lastGroundSpeed;
    last.legMinutes = lastMinutes;
    last.fuel = lastFuel;
    rig.table.setFlightplan(plan);

    // The totals row follows the three waypoint rows.
    QCOMPARE(rig.table.rowCount(), 4);
    QCOMPARE(rig.Cell(3, TableWidgetWaypoints::ColumnWaypoint), QStringLiteral("Total"));
    QCOMPARE(rig.Cell(3, TableWidgetWaypoints::ColumnRemarks), leftOut);
    // With the columns in the order of cellsShowTheLegValues, the spans join ident to height,
    // distance to ground speed, and fuel to temperature. Time and remarks keep cells of their own.
    QCOMPARE(rig.table.columnSpan(3, TableWidgetWaypoints::ColumnWaypoint), 4);
    QCOMPARE(rig.table.columnSpan(3, TableWidgetWaypoints::ColumnDistance), 5);
    QCOMPARE(rig.table.columnSpan(3, TableWidgetWaypoints::ColumnFuel), 3);
    QCOMPARE(rig.Cell(3, TableWidgetWaypoints::ColumnTime), time);
    QCOMPARE(rig.Cell(3, TableWidgetWaypoints::ColumnFuel), fuel);
    // The leg missing its ground speed shows "--" in its own row as well as in the totals.
    if (lastGroundSpeed == -1) {
        QCOMPARE(rig.Cell(2, TableWidgetWaypoints::ColumnTime), QStringLiteral("--"));
        QCOMPARE(rig.Cell(2, TableWidgetWaypoints::ColumnFuel), QStringLiteral("--"));
    }
}

void TestWaypointTable::distanceTotalIsRoundedOnce()
{
    // 20.8 NM in all: summed from the unrounded legs and rounded once, as the flight log does.
    TableRig rig;
    rig.table.setFlightplan(Row(10.4));
    QCOMPARE(rig.Cell(1, TableWidgetWaypoints::ColumnDistance), QStringLiteral("10.4NM"));
    QCOMPARE(rig.Cell(2, TableWidgetWaypoints::ColumnDistance), QStringLiteral("10.4NM"));
    // The leg rows show tenths, but the total of 20.8 is shown whole, as 21.
    QCOMPARE(rig.Cell(3, TableWidgetWaypoints::ColumnDistance), QStringLiteral("21NM"));
}

void TestWaypointTable::legsShownRoundedTotalsRoundedOnce_data()
{
    QTest::addColumn<double>("minutes");
    QTest::addColumn<double>("pounds");
    QTest::addColumn<int>("weightUnit");
    QTest::addColumn<QStringList>("cells");

    // Two legs each, the totals summed unrounded and rounded once. A column whose legs are all ten
    // units or more shows them whole, each the step between the running sums rounded, so that it
    // adds up to the total; one with a leg under ten shows tenths.
    QTest::newRow("below the half") << 2.4 << 10.4 << 1 << QStringList{"2.4min", "10lbs", "00:05", "21lbs", "2.4min", "11lbs"};
    // 10.5 lbs rounds up to 11 for the first leg. The total is 21.0, so the second leg shows 21 -
    // 11 = 10; times stay in tenths because both legs are under ten minutes.
    QTest::newRow("at the half") << 2.5 << 10.5 << 1 << QStringList{"2.5min", "11lbs", "00:05", "21lbs", "2.5min", "10lbs"};
    QTest::newRow("above the half") << 2.6 << 10.6 << 1 << QStringList{"2.6min", "11lbs", "00:05", "21lbs", "2.6min", "10lbs"};
    // 12.4 minutes each: the first leg shows 12, the total 24.8 rounds to 25 ("00:25"), and the
    // second leg shows 25 - 12 = 13.
    QTest::newRow("whole minutes") << 12.4 << 10.4 << 1 << QStringList{"12min", "10lbs", "00:25", "21lbs", "13min", "11lbs"};
    // 10.4 lbs are 4.7 kg: 9.4 kg in all, 9 kg shown.
    QTest::newRow("kilograms") << 2.4 << 10.4 << 2 << QStringList{"2.4min", "4.7kg", "00:05", "9kg", "2.4min", "4.7kg"};
    // Legs well below a minute never read 0, and add up to what they are: never a minute each.
    QTest::newRow("a leg well below a minute") << 0.2 << 0.2 << 1 << QStringList{"0.2min", "0.2lbs", "00:00", "0lbs", "0.2min", "0.2lbs"};
}

void TestWaypointTable::legsShownRoundedTotalsRoundedOnce()
{
    QFETCH(double, minutes);
    QFETCH(double, pounds);
    QFETCH(int, weightUnit);
    QFETCH(QStringList, cells);

    TableRig rig;
    // Two legs of 10 NM. Every leg gets a ground speed, so both count in the totals.
    QFlightplan plan = Row(10.0);
    plan.fuelWeightUnit = weightUnit;
    for (int i = 1; i < plan.waypoints.size(); ++i) {
        QWaypoint& leg = plan.waypoints[i];
        leg.tas = 120;
        leg.groundSpeed = 120;
        leg.legMinutes = minutes;
        leg.fuel = pounds;
    }
    rig.table.setFlightplan(plan);

    // Order: the first leg's time and fuel, the totals' time and fuel, then the second leg's time
    // and fuel.
    QCOMPARE((QStringList{rig.Cell(1, TableWidgetWaypoints::ColumnTime), rig.Cell(1, TableWidgetWaypoints::ColumnFuel),
                          rig.Cell(3, TableWidgetWaypoints::ColumnTime), rig.Cell(3, TableWidgetWaypoints::ColumnFuel),
                          rig.Cell(2, TableWidgetWaypoints::ColumnTime), rig.Cell(2, TableWidgetWaypoints::ColumnFuel)}),
             cells);
}

void TestWaypointTable::uncalculatedHeightIsUnset()
{
    // As a typed route brings them: the points between the airports at 0 ft until a calculation
    // gives them the cruise altitude; the ends at their fields.
    TableRig rig;
    QFlightplan plan = Plan({QWaypoint(MakeAirport(QStringLiteral("EDDF"), 50.033333, 8.570556, 364)),
                             MakeNavaid(QStringLiteral("TAU"), 50.273056, 8.262778),
                             MakeFix(QStringLiteral("ABGAS"), 49.753333, 6.203611),
                             MakeFix(QStringLiteral("XYZZY"), 49.0, 6.0)});
    // Only ABGAS is raised to cruise, as a calculation would; TAU keeps the elevation MakeNavaid
    // gives it.
    plan.waypoints[2].elevation = kCruise;
    rig.table.setFlightplan(plan);

    QCOMPARE(rig.Cell(0, TableWidgetWaypoints::ColumnHeight), QStringLiteral("364 ft"));
    QCOMPARE(rig.Cell(1, TableWidgetWaypoints::ColumnHeight), QStringLiteral("--"));
    QCOMPARE(rig.Cell(2, TableWidgetWaypoints::ColumnHeight), QStringLiteral("24000 ft"));
    // A last point that is no airport lies at 0 ft, as the calculation flies it.
    QCOMPARE(rig.Cell(3, TableWidgetWaypoints::ColumnHeight), QStringLiteral("0 ft"));
}

void TestWaypointTable::longPlanFillsInSteps()
{
    // A plan of hundreds of points: its totals stand at once, its rows follow from the event loop
    // and end as those of a table filled row by row; no menu or edit meanwhile, both once it is in.
    const int points = TableWidgetWaypoints::kRowsAtOnce + 150;
    QVector<QWaypoint> waypoints{QWaypoint(MakeAirport(QStringLiteral("EDDF"), 50.033333, 8.570556, 364))};
    // The loop adds points - 2 copies of the calculated TAU leg; with the two airports the plan
    // holds exactly points waypoints.
    for (int k = 1; k + 1 < points; ++k) {
        QWaypoint point = Calculated().waypoints.at(1);
        point.ident = QStringLiteral("P%1").arg(k);
        point.lat = 50.033333 - 0.01 * k;
        // Quarter minutes cycling 0 to 0.75, and half pounds cycling 0 to 1.0, make fractions
        // whose rounding along the plan differs from rounding each leg.
        point.legMinutes = 0.25 * (k % 4);
        point.fuel = 0.5 * (k % 3);
        waypoints << point;
    }
    waypoints << QWaypoint(MakeAirport(QStringLiteral("EDDM"), 48.353783, 11.786086, 1487));
    const QFlightplan plan = Plan(waypoints);

    TableRig rig;
    rig.table.setFlightplan(plan);
    QVERIFY(rig.table.Filling());
    // The row count and the totals row stand from the start, while the last waypoint row still has
    // no item.
    QCOMPARE(rig.table.rowCount(), points + 1);
    QCOMPARE(rig.Cell(points, TableWidgetWaypoints::ColumnWaypoint), QStringLiteral("Total"));
    const QStringList totals{rig.Cell(points, TableWidgetWaypoints::ColumnDistance),
                             rig.Cell(points, TableWidgetWaypoints::ColumnTime),
                             rig.Cell(points, TableWidgetWaypoints::ColumnFuel)};
    QCOMPARE(rig.Cell(points - 1, TableWidgetWaypoints::ColumnWaypoint), QStringLiteral("<none>"));
    // A runner that picks nothing; the count checks that no menu is shown while filling.
    rig.runner.onMenu = [](QMenu&) { return nullptr; };
    rig.RightClick(1, TableWidgetWaypoints::ColumnWaypoint);
    QCOMPARE(rig.runner.menus, 0);

    // Runs the event loop until the fill ends, or fails after QTRY's default timeout.
    QTRY_VERIFY(!rig.table.Filling());
    // The same rows as each leg's own: every cell of a point is that of the point ending the one
    // leg of a plan of it and the point before, but distance, time and fuel, which are rounded
    // along the whole plan so that the column adds up to the total.
    const LegFigures figures(plan);
    for (int row = 1; row < points; ++row) {
        // A two-point table holds this leg alone; its row 1 gives the cell texts the long table
        // must match.
        TableWidgetWaypoints leg;
        leg.setFlightplan(Plan({plan.waypoints.at(row - 1), plan.waypoints.at(row)}));
        for (int column = 0; column < TableWidgetWaypoints::ColumnCount; ++column) {
            if (column == TableWidgetWaypoints::ColumnDistance) {
                QCOMPARE(rig.Cell(row, column), figures.DistanceText(row) + QStringLiteral("NM"));
            } else if (column == TableWidgetWaypoints::ColumnTime || column == TableWidgetWaypoints::ColumnFuel) {
                const QString figure =
                    column == TableWidgetWaypoints::ColumnTime ? figures.MinutesText(row) : figures.FuelText(row);
                // Where LegFigures has no text for the row, the single-leg table's own cell is the
                // expected one.
                QCOMPARE(rig.Cell(row, column), figure.isEmpty() ? leg.item(1, column)->text() : figure);
            } else {
                QCOMPARE(rig.Cell(row, column), leg.item(1, column)->text());
            }
        }
    }
    // Filling the rows leaves the totals as they were shown at once.
    QCOMPARE(rig.Cell(points, TableWidgetWaypoints::ColumnDistance), totals.at(0));
    QCOMPARE(rig.Cell(points, TableWidgetWaypoints::ColumnTime), totals.at(1));
    QCOMPARE(rig.Cell(points, TableWidgetWaypoints::ColumnFuel), totals.at(2));

    rig.RightClick(1, TableWidgetWaypoints::ColumnWaypoint);
    QCOMPARE(rig.runner.menus, 1);
    // An edit is handled again: the unknown ident is refused and the plan shown again.
    QVERIFY(rig.Type(points - 1, TableWidgetWaypoints::ColumnWaypoint, QStringLiteral("abc")));
    QCOMPARE(rig.prompt.shown.size(), 1);
    QCOMPARE(Idents(rig.table.GetFlightplan().waypoints), Idents(plan.waypoints));
    // Retried, since the row shows the plan's point again only once the table is redrawn.
    QTRY_COMPARE(rig.Cell(points - 1, TableWidgetWaypoints::ColumnWaypoint), plan.waypoints.at(points - 1).ident);
}

void TestWaypointTable::editedTextIsAnIdentInCapitals_data()
{
    QTest::addColumn<bool>("withEngine");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("boxes");

    QTest::newRow("unknown ident") << true << "abc" << QStringList{"Waypoint ABC not found"};
    // The typed text is upper-cased tags and all, and the box must show it as typed text.
    QTest::newRow("markup stays text") << true << "<b>x</b>" << QStringList{"Waypoint <B>X</B> not found"};
    // With no engine nothing is looked up: no box is shown, and the row still reads TAU.
    QTest::newRow("without an engine") << false << "abgas" << QStringList();
}

void TestWaypointTable::editedTextIsAnIdentInCapitals()
{
    QFETCH(bool, withEngine);
    QFETCH(QString, typed);
    QFETCH(QStringList, boxes);

    TableRig rig(withEngine);
    const QFlightplan plan = Calculated();
    rig.table.setFlightplan(plan);
    // The spy is made after setFlightplan, so it counts only signals caused by the edit.
    QSignalSpy changed(&rig.table, &TableWidgetWaypoints::sigFlighplanChanged);

    QVERIFY(rig.Type(1, TableWidgetWaypoints::ColumnWaypoint, typed));

    // Looked up in capitals; nothing found, the row shows the plan's point again.
    QCOMPARE(rig.Cell(1, TableWidgetWaypoints::ColumnWaypoint), QStringLiteral("TAU"));
    QStringList shown;
    for (const auto& box : rig.prompt.shown) {
        QCOMPARE(box.title, kBoxTitle);
        QCOMPARE(box.icon, UserPrompt::Icon::Information);
        shown << box.text;
    }
    QCOMPARE(shown, boxes);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(Idents(rig.table.GetFlightplan().waypoints), Idents(plan.waypoints));
    // A lookup that finds nothing never opens the chooser.
    QCOMPARE(rig.runner.dialogs, 0);
}

void TestWaypointTable::typedIdentTakesThePlaceOfTheRow_data()
{
    QTest::addColumn<int>("insertAt");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("idents");
    QTest::addColumn<int>("altitude");

    // Typed over a point, the ident replaces it; typed into a row inserted empty, it goes in there.
    QTest::newRow("navaid in place of the second") << -1 << 1 << "g0304" << QStringList{"EDDF", "G0304", "EDDM"}
                                                   << kCruise;
    // An airport keeps its field elevation, 1649 ft, instead of the cruise altitude.
    QTest::newRow("airport keeps its elevation") << -1 << 1 << "edfh" << QStringList{"EDDF", "EDFH", "EDDM"} << 1649;
    QTest::newRow("into a row inserted before the second")
        << 1 << 1 << "g0304" << QStringList{"EDDF", "G0304", "TAU", "EDDM"} << kCruise;
    // Row 3 is the totals row. Inserting there adds an empty row after EDDM, and the ident lands
    // last.
    QTest::newRow("into a row inserted after the last point")
        << 3 << 3 << "G0304" << QStringList{"EDDF", "TAU", "EDDM", "G0304"} << kCruise;
}

void TestWaypointTable::typedIdentTakesThePlaceOfTheRow()
{
    QFETCH(int, insertAt);
    QFETCH(int, row);
    QFETCH(QString, typed);
    QFETCH(QStringList, idents);
    QFETCH(int, altitude);

    TableRig rig;
    rig.table.setFlightplan(Calculated());
    QSignalSpy changed(&rig.table, &TableWidgetWaypoints::sigFlighplanChanged);
    if (insertAt >= 0) {
        rig.InsertRow(insertAt);
    }

    QVERIFY(rig.Type(row, TableWidgetWaypoints::ColumnWaypoint, typed));

    QCOMPARE(changed.count(), 1);
    // The first argument of the first signal is the new plan.
    const QFlightplan sent = changed.first().first().value<QFlightplan>();
    QCOMPARE(Idents(sent.waypoints), idents);
    // The typed text is looked up in capitals, so its upper-case form finds where the point went.
    const int put = idents.indexOf(typed.toUpper());
    QCOMPARE(sent.waypoints.at(put).elevation, altitude);
    // The plan came back: the table shows it, and the next edit is handled again.
    QCOMPARE(rig.table.rowCount(), idents.size() + 1);
    QCOMPARE(rig.Cell(put, TableWidgetWaypoints::ColumnHeight), QStringLiteral("%1 ft").arg(altitude));
    // A second edit, over row 1, shows that edits are handled again after the plan is redrawn.
    QVERIFY(rig.Type(1, TableWidgetWaypoints::ColumnWaypoint, QStringLiteral("EGLL")));
    QCOMPARE(changed.count(), 2);
    QStringList replaced = idents;
    replaced[1] = QStringLiteral("EGLL");
    QCOMPARE(Idents(rig.table.GetFlightplan().waypoints), replaced);
    QVERIFY(rig.prompt.shown.isEmpty());
}

void TestWaypointTable::onlyTheIdentCellTakesTyping_data()
{
    QTest::addColumn<int>("insertAt");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");

    // A latitude typed would otherwise be looked up as an ident ("Waypoint 40.3000 not found").
    QTest::newRow("latitude") << -1 << 1 << int(TableWidgetWaypoints::ColumnLat);
    QTest::newRow("height") << -1 << 1 << int(TableWidgetWaypoints::ColumnHeight);
    QTest::newRow("remarks") << -1 << 2 << int(TableWidgetWaypoints::ColumnRemarks);
    // The totals row takes no typing, even in its ident column.
    QTest::newRow("the totals' ident cell") << -1 << 3 << int(TableWidgetWaypoints::ColumnWaypoint);
    QTest::newRow("the totals' time") << -1 << 3 << int(TableWidgetWaypoints::ColumnTime);
    QTest::newRow("the totals' last cell") << -1 << 3 << int(TableWidgetWaypoints::ColumnRemarks);
    QTest::newRow("latitude of a row inserted empty") << 2 << 2 << int(TableWidgetWaypoints::ColumnLat);
}

void TestWaypointTable::onlyTheIdentCellTakesTyping()
{
    QFETCH(int, insertAt);
    QFETCH(int, row);
    QFETCH(int, column);

    TableRig rig;
    const QFlightplan plan = Calculated();
    rig.table.setFlightplan(plan);
    if (insertAt >= 0) {
        rig.InsertRow(insertAt);
    }
    const QString before = rig.Cell(row, column);
    QSignalSpy changed(&rig.table, &TableWidgetWaypoints::sigFlighplanChanged);

    // False means no editor opened, so the typed text went nowhere.
    QVERIFY(!rig.Type(row, column, QStringLiteral("40.3")));

    QCOMPARE(rig.Cell(row, column), before);
    QCOMPARE(changed.count(), 0);
    QVERIFY(rig.prompt.shown.isEmpty());
    QCOMPARE(Idents(rig.table.GetFlightplan().waypoints), Idents(plan.waypoints));
}

void TestWaypointTable::refusedInsertLeavesNoRow_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("choice");
    QTest::addColumn<QString>("box");

    // The lookup finds nothing, so the runner's answer and choice are never used.
    QTest::newRow("not found") << "xyzzy" << -1 << -1 << "Waypoint XYZZY not found";
    QTest::newRow("chooser cancelled") << "abgas" << int(QDialog::Rejected) << 0 << QString();
    // The ABGAS 600 NM south of the route.
    QTest::newRow("too far") << "abgas" << int(QDialog::Accepted) << 1
                             << "Left out of the route: ABGAS (too far from the rest of the route)";
}

void TestWaypointTable::refusedInsertLeavesNoRow()
{
    QFETCH(QString, typed);
    QFETCH(int, answer);
    QFETCH(int, choice);
    QFETCH(QString, box);

    TableRig rig;
    const QFlightplan plan = Calculated();
    rig.table.setFlightplan(plan);
    QSignalSpy changed(&rig.table, &TableWidgetWaypoints::sigFlighplanChanged);
    rig.runner.onDialog = [&](QDialog& dialog) {
        // The runner makes the entry at "choice" current, then returns "answer" as the dialog's
        // result.
        dialog.findChild<QComboBox*>(QStringLiteral("comboBox_waypoint"))->setCurrentIndex(choice);
        return answer;
    };
    rig.InsertRow(2);
    // The empty row makes five rows, but the plan itself has not changed and no signal is sent.
    QCOMPARE(rig.table.rowCount(), 5);

    QVERIFY(rig.Type(2, TableWidgetWaypoints::ColumnWaypoint, typed));

    // No row outside the plan: the table shows the plan as it was.
    QCOMPARE(changed.count(), 0);
    // The empty row is gone again: four rows, shown from the unchanged plan.
    QCOMPARE(rig.table.rowCount(), 4);
    for (int row = 0; row < 3; ++row) {
        QCOMPARE(rig.Cell(row, TableWidgetWaypoints::ColumnWaypoint), plan.waypoints.at(row).ident);
    }
    QCOMPARE(rig.prompt.shown.size(), box.isEmpty() ? 0 : 1);
    if (!box.isEmpty()) {
        QCOMPARE(rig.prompt.shown.first().text, box);
    }

    // Asked again, the user's next insert goes in.
    rig.runner.onDialog = [](QDialog&) { return int(QDialog::Accepted); };
    rig.InsertRow(2);
    QVERIFY(rig.Type(2, TableWidgetWaypoints::ColumnWaypoint, QStringLiteral("abgas")));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(Idents(rig.table.GetFlightplan().waypoints), (QStringList{"EDDF", "TAU", "ABGAS", "EDDM"}));
}

void TestWaypointTable::severalHitsOpenTheChooser_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("choice");
    QTest::addColumn<QStringList>("idents");
    QTest::addColumn<double>("latitude");
    QTest::addColumn<QString>("box");

    // The ABGAS near Trier comes first; the other lies 600 NM south of a 163 NM route.
    QTest::newRow("first") << int(QDialog::Accepted) << 0 << QStringList{"EDDF", "ABGAS", "EDDM"} << 49.753333
                           << QString();
    // Latitude 0.0 is not checked when nothing is inserted.
    QTest::newRow("second, too far") << int(QDialog::Accepted) << 1 << QStringList{"EDDF", "TAU", "EDDM"} << 0.0
                                     << "Left out of the route: ABGAS (too far from the rest of the route)";
    QTest::newRow("rejected") << int(QDialog::Rejected) << 1 << QStringList{"EDDF", "TAU", "EDDM"} << 0.0
                              << QString();
}

void TestWaypointTable::severalHitsOpenTheChooser()
{
    QFETCH(int, answer);
    QFETCH(int, choice);
    QFETCH(QStringList, idents);
    QFETCH(double, latitude);
    QFETCH(QString, box);

    TableRig rig;
    rig.table.setFlightplan(Calculated());
    QSignalSpy changed(&rig.table, &TableWidgetWaypoints::sigFlighplanChanged);
    QStringList entries;
    rig.runner.onDialog = [&](QDialog& dialog) {
        auto* combo = dialog.findChild<QComboBox*>(QStringLiteral("comboBox_waypoint"));
        for (int index = 0; index < combo->count(); ++index) {
            // Section 0 is the text before the first tab, the entry's ident.
            entries << combo->itemText(index).section(QLatin1Char('\t'), 0, 0);
        }
        combo->setCurrentIndex(choice);
        return answer;
    };

    QVERIFY(rig.Type(1, TableWidgetWaypoints::ColumnWaypoint, QStringLiteral("abgas")));

    QCOMPARE(rig.runner.dialogs, 1);
    QCOMPARE(entries, (QStringList{"ABGAS", "ABGAS"}));
    // Only an accepted choice that raises no box puts the point into the plan.
    const bool inserted = answer == QDialog::Accepted && box.isEmpty();
    QCOMPARE(changed.count(), inserted ? 1 : 0);
    QCOMPARE(rig.prompt.shown.size(), box.isEmpty() ? 0 : 1);
    if (!box.isEmpty()) {
        QCOMPARE(rig.prompt.shown.first().text, box);
    }
    const QFlightplan shown = rig.table.GetFlightplan();
    QCOMPARE(Idents(shown.waypoints), idents);
    if (inserted) {
        QCOMPARE(shown.waypoints.at(1).lat, latitude);
        // The point taken from the data gets the cruise altitude, as other non-airport points do.
        QCOMPARE(shown.waypoints.at(1).elevation, kCruise);
        QCOMPARE(rig.table.rowCount(), 4);
    } else {
        // Nothing taken: the row shows the plan's point again.
        QCOMPARE(rig.Cell(1, TableWidgetWaypoints::ColumnWaypoint), QStringLiteral("TAU"));
    }
}

void TestWaypointTable::chooserIsGivenTheWaypointBeforeTheRow_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("inserted");
    QTest::addColumn<QString>("reference");

    // The plan names no departure: nothing lies before its first row.
    QTest::newRow("first row") << 0 << false << QString();
    QTest::newRow("second row") << 1 << false << "EDDF";
    // Row 2 holds EDDM, so the waypoint before it is TAU.
    QTest::newRow("last waypoint") << 2 << false << "TAU";
    // After the last point: the leg from it is the one the limit bounds.
    QTest::newRow("a row inserted after the last point") << 3 << true << "EDDM";
}

void TestWaypointTable::chooserIsGivenTheWaypointBeforeTheRow()
{
    QFETCH(int, row);
    QFETCH(bool, inserted);
    QFETCH(QString, reference);

    TableRig rig;
    const QFlightplan plan = Calculated();
    rig.table.setFlightplan(plan);
    if (inserted) {
        rig.InsertRow(row);
    }
    QString distance = QStringLiteral("<not shown>");
    // Records the distance label at the moment the chooser runs. Rejecting keeps the plan
    // unchanged.
    rig.runner.onDialog = [&distance](QDialog& dialog) {
        distance = dialog.findChild<QLabel*>(QStringLiteral("label_dist"))->text();
        return int(QDialog::Rejected);
    };

    QVERIFY(rig.Type(row, TableWidgetWaypoints::ColumnWaypoint, QStringLiteral("tau")));

    QCOMPARE(rig.runner.dialogs, 1);
    if (reference.isEmpty()) {
        // With no reference the label stays empty.
        QCOMPARE(distance, QString());
    } else {
        // The nearer of the fix and the navaid TAU comes first, with its distance.
        const QWaypoint before = plan.waypoints.at(row - 1);
        const double miles = qMin(before.DistanceTo(MakeFix(QStringLiteral("TAU"), 50.3, 8.3)),
                                  before.DistanceTo(MakeNavaid(QStringLiteral("TAU"), 50.273056, 8.262778)));
        // Same format as the chooser label: six significant digits, then "NM from " and the
        // reference ident.
        QCOMPARE(distance, QStringLiteral("%1NM from %2").arg(QString::number(miles, 'g', 6), reference));
    }
}

void TestWaypointTable::menuOnlyOnTheWaypointColumnBelowTheFirstRow_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QStringList>("entries");

    QTest::newRow("first row") << 0 << 0 << QStringList();
    // The delete entry names the ident shown in the row.
    QTest::newRow("second row") << 1 << 0 << QStringList{"Insert new row", "Delete Waypoint TAU"};
    QTest::newRow("height column") << 1 << 3 << QStringList();
    QTest::newRow("remarks column") << 2 << 13 << QStringList();
    // The totals row gets a menu too, with its "Total" text in the delete entry.
    QTest::newRow("totals row") << 3 << 0 << QStringList{"Insert new row", "Delete Waypoint Total"};
}

void TestWaypointTable::menuOnlyOnTheWaypointColumnBelowTheFirstRow()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QStringList, entries);

    TableRig rig;
    rig.table.setFlightplan(Calculated());
    // Choosing nothing leaves the plan alone; only the menu texts are recorded.
    rig.runner.onMenu = [](QMenu&) { return nullptr; };

    rig.RightClick(row, column);

    QCOMPARE(rig.runner.menus, entries.isEmpty() ? 0 : 1);
    QCOMPARE(rig.runner.menuTexts, entries);
}

void TestWaypointTable::menuInsertsAndDeletes_data()
{
    QTest::addColumn<QList<int>>("insertAt");
    QTest::addColumn<int>("deleteRow");
    QTest::addColumn<QStringList>("menu");
    QTest::addColumn<QStringList>("idents");
    QTest::addColumn<int>("rows");

    // An insert alone adds an empty row outside the plan: five rows, no signal.
    QTest::newRow("insert") << QList<int>{2} << -1 << QStringList() << QStringList{"EDDF", "TAU", "EDDM"} << 5;
    QTest::newRow("delete") << QList<int>() << 1 << QStringList{"Insert new row", "Delete Waypoint TAU"}
                            << QStringList{"EDDF", "EDDM"} << 3;
    QTest::newRow("delete the last") << QList<int>() << 2 << QStringList{"Insert new row", "Delete Waypoint EDDM"}
                                     << QStringList{"EDDF", "TAU"} << 3;
    // Delete is offered on the totals row but removes nothing, so the rows stay at four.
    QTest::newRow("totals row") << QList<int>() << 3 << QStringList{"Insert new row", "Delete Waypoint Total"}
                                << QStringList{"EDDF", "TAU", "EDDM"} << 4;
    // After an insert at row 1, TAU sits on row 2. Deleting it sends a plan of two points, and the
    // redraw drops the empty row: three rows.
    QTest::newRow("below an inserted row") << QList<int>{1} << 2
                                           << QStringList{"Insert new row", "Delete Waypoint TAU"}
                                           << QStringList{"EDDF", "EDDM"} << 3;
    // The inserted row's delete entry has an empty ident. Deleting it removes only that row and
    // sends no signal.
    QTest::newRow("the inserted row") << QList<int>{1} << 1 << QStringList{"Insert new row", "Delete Waypoint "}
                                      << QStringList{"EDDF", "TAU", "EDDM"} << 4;
}

void TestWaypointTable::menuInsertsAndDeletes()
{
    QFETCH(QList<int>, insertAt);
    QFETCH(int, deleteRow);
    QFETCH(QStringList, menu);
    QFETCH(QStringList, idents);
    QFETCH(int, rows);

    TableRig rig;
    const QFlightplan plan = Calculated();
    rig.table.setFlightplan(plan);
    QSignalSpy changed(&rig.table, &TableWidgetWaypoints::sigFlighplanChanged);

    rig.runner.onMenu = [](QMenu& shown) { return Entry(shown, QStringLiteral("Insert")); };
    for (int row : insertAt) {
        rig.RightClick(row, TableWidgetWaypoints::ColumnWaypoint);
        // An inserted row has no item in the waypoint cell.
        QCOMPARE(rig.table.item(row, TableWidgetWaypoints::ColumnWaypoint), nullptr);
    }
    if (deleteRow >= 0) {
        rig.runner.onMenu = [](QMenu& shown) { return Entry(shown, QStringLiteral("Delete")); };
        rig.RightClick(deleteRow, TableWidgetWaypoints::ColumnWaypoint);
        QCOMPARE(rig.runner.menuTexts, menu);
    }

    // A signal is expected only when a waypoint actually left the plan.
    const bool removed = idents.size() < plan.waypoints.size();
    QCOMPARE(changed.count(), removed ? 1 : 0);
    if (removed) {
        QCOMPARE(Idents(changed.first().first().value<QFlightplan>().waypoints), idents);
    }
    QCOMPARE(Idents(rig.table.GetFlightplan().waypoints), idents);
    QCOMPARE(rig.table.rowCount(), rows);
    // The last row is always the totals row.
    QCOMPARE(rig.Cell(rows - 1, TableWidgetWaypoints::ColumnWaypoint), QStringLiteral("Total"));
}

void TestWaypointTable::clickReportsTheWaypoint_data()
{
    QTest::addColumn<bool>("withEngine");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("reported");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("type");

    // 2 and 1 are the types the data holds for TAU and EDDM; 0 is the type of a waypoint built
    // from the cells.
    QTest::newRow("navaid of the data") << true << 1 << 0 << true << "TAU STATION" << 2;
    QTest::newRow("airport of the data") << true << 2 << 0 << true << "EDDM FIELD" << 1;
    // XYZZY, appended below, has no entry in the data: empty name, type 0.
    QTest::newRow("point the data lacks") << true << 3 << 0 << true << "" << 0;
    // With no engine even TAU is built from its cells, with no name and type 0.
    QTest::newRow("without an engine") << false << 1 << 0 << true << "" << 0;
    QTest::newRow("other column") << true << 1 << 1 << false << "" << 0;
    // Row 4 is the totals row once XYZZY makes the plan four points long.
    QTest::newRow("totals row") << true << 4 << 0 << false << "" << 0;
}

void TestWaypointTable::clickReportsTheWaypoint()
{
    QFETCH(bool, withEngine);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(bool, reported);
    QFETCH(QString, name);
    QFETCH(int, type);

    TableRig rig(withEngine);
    QFlightplan plan = Calculated();
    // Where the data holds no point of that ident.
    plan.waypoints.append(MakeFix(QStringLiteral("XYZZY"), 48.123456, -1.5));
    rig.table.setFlightplan(plan);
    QSignalSpy clicked(&rig.table, &TableWidgetWaypoints::sigWaypointClicked);

    const QRect cell = rig.table.visualRect(rig.table.model()->index(row, column));
    // A real left click on the viewport at the cell centre, unlike RightClick, which calls the
    // handler directly.
    QTest::mouseClick(rig.table.viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());

    QCOMPARE(clicked.count(), reported ? 1 : 0);
    if (!reported) {
        return;
    }
    const QWaypoint waypoint = clicked.first().first().value<QWaypoint>();
    const QWaypoint& shown = plan.waypoints.at(row);
    QCOMPARE(waypoint.ident, shown.ident);
    QCOMPARE(waypoint.name, name);
    QCOMPARE(int(waypoint.type), type);
    if (type == 0) {
        // Built from the cells: the four decimals they show.
        QCOMPARE(waypoint.lat, QString::number(shown.lat, 'f', 4).toDouble());
        QCOMPARE(waypoint.lon, QString::number(shown.lon, 'f', 4).toDouble());
    } else {
        QCOMPARE(waypoint.lat, shown.lat);
        QCOMPARE(waypoint.lon, shown.lon);
    }
}

QTEST_MAIN(TestWaypointTable)
#include "tst_waypointtable.moc"

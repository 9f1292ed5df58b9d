/*
 * Checks the two planner dialogs through their widgets: DialogRoutes, the table in which a
 * searched route is chosen, and DialogRouteFinder, the box a RouteFinder text is pasted into. Most
 * route tests take sample plans from a PlannerSearchRig, hand them to SetPlans with the provider's
 * user id, then read cells, tints, column widths and the selection back from Table(). The helpers
 * in the anonymous namespace turn a row into its texts, a tool tip into the plain text Qt renders
 * from it, and the table into the list of fully tinted rows. Each slot builds its own dialog and
 * rig, so nothing carries from one test to the next.
 */
#include <QtTest>

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTextDocument>
#include <QVBoxLayout>

#include "flightplanner/routefactorybase.h"
#include "flightplanner/routefpd.h"
#include "plannerui/dialogroutefinder.h"
#include "plannerui/dialogroutes.h"
#include "resources/nimbravaresources.h"
#include "support/plannersearchrig.h"

namespace {

// Collects each column's text of one row, left to right, so a whole row compares against one
// QStringList. It calls text() on every item, so every cell of the row must hold an item.
QStringList RowTexts(const QTableWidget& table, int row)
{
    QStringList texts;
    for (int column = 0; column < table.columnCount(); ++column) {
        texts << table.item(row, column)->text();
    }
    return texts;
}

// What a tool tip shows once Qt has rendered it.
QString Rendered(const QString& toolTip)
{
    // Parsing as HTML turns entities such as &lt; back into the characters they stand for and
    // drops real tags, so escaped text renders exactly as it was typed.
    QTextDocument document;
    document.setHtml(toolTip);
    return document.toPlainText();
}

// Lists, in table order, each row whose cells all have kOwnPlanColour as background. Example: row
// 0 tinted in every column and row 2 in only one column gives {0, -1}, so a half-tinted row fails
// a comparison instead of passing unseen.
QList<int> TintedRows(const QTableWidget& table)
{
    QList<int> rows;
    for (int row = 0; row < table.rowCount(); ++row) {
        // Number of cells in this row that carry the tint.
        int tinted = 0;
        for (int column = 0; column < table.columnCount(); ++column) {
            if (table.item(row, column)->background().color() == DialogRoutes::kOwnPlanColour) {
                ++tinted;
            }
        }
        // A row tinted in part shows as -1.
        if (tinted > 0) {
            rows << (tinted == table.columnCount() ? row : -1);
        }
    }
    return rows;
}

} // namespace

// QTest runs each slot in turn; a slot ending in _data fills the rows for the slot of the same
// name, which then runs once per row.
class TestRouteDialogs : public QObject
{
    Q_OBJECT

private slots:
    void routesForm();
    void routesRows();
    void ownPlansTinted_data();
    void ownPlansTinted();
    void escapedToolTips();
    void sortedRowGivesItsPlan();
    void noRowNoChoice();
    void refilled();
    void providerOrderKept();
    void routeFinderForm();
    void routeFinderAnswers_data();
    void routeFinderAnswers();
};

// Checks the dialog as built, before any plans are set: names, title, headers, table behaviour,
// and that OK follows the selection.
void TestRouteDialogs::routesForm()
{
    DialogRoutes dialog;
    QCOMPARE(dialog.objectName(), QStringLiteral("DialogRoutes"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Nimbrava - Routes, Please select a route"));
    QTableWidget* table = dialog.Table();
    QCOMPARE(table->objectName(), QStringLiteral("tableWidget"));
    QStringList headers;
    for (int column = 0; column < table->columnCount(); ++column) {
        headers << table->horizontalHeaderItem(column)->text();
    }
    QCOMPARE(headers, (QStringList{"FP-ID", "Dep", "Dest", "Route", "max. Alt", "User", "Notes"}));
    QCOMPARE(table->editTriggers(), QAbstractItemView::NoEditTriggers);
    QCOMPARE(table->selectionMode(), QAbstractItemView::SingleSelection);
    QCOMPARE(table->selectionBehavior(), QAbstractItemView::SelectRows);
    QVERIFY(table->isSortingEnabled());
    // 70 px is also the width kept for the FP-ID and User columns in routesRows.
    QCOMPARE(table->horizontalHeader()->defaultSectionSize(), 70);
    QVERIFY(table->horizontalHeader()->stretchLastSection());
    QVERIFY(table->verticalHeader()->isHidden());

    auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    QCOMPARE(buttons->standardButtons(), QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    // Nothing to choose yet: OK waits for a row.
    QVERIFY(!buttons->button(QDialogButtonBox::Ok)->isEnabled());
    // A single row holding only a plan id is enough to select, and selecting it enables OK.
    table->setRowCount(1);
    table->setItem(0, DialogRoutes::ColumnPlanId, new QTableWidgetItem(QStringLiteral("7")));
    table->selectRow(0);
    QVERIFY(buttons->button(QDialogButtonBox::Ok)->isEnabled());
    buttons->button(QDialogButtonBox::Ok)->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // Both buttons act on the same dialog; result() holds the answer of the later click.
    buttons->button(QDialogButtonBox::Cancel)->click();
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
}

void TestRouteDialogs::routesRows()
{
    testsupport::PlannerSearchRig search;
    // true lets the provider know the user, as after "/me" in ownPlansTinted_data.
    QVERIFY(search.FindSamplePlans(true));
    DialogRoutes dialog;
    // The desktop's font decides how wide an ident is drawn.
    QFont font = dialog.Table()->font();
    // Fixing the pixel size makes the width check below the same on every desktop.
    font.setPixelSize(16);
    dialog.Table()->setFont(font);
    dialog.SetPlans(search.plans, search.provider->GetUserId());
    const QTableWidget& table = *dialog.Table();

    // In the provider's order, whatever the sorting column says.
    QCOMPARE(table.rowCount(), 3);
    QCOMPARE(RowTexts(table, 0), (QStringList{"1001", "EDDF", "EDDM", "FFM WUR ALB BETOS 4830N01130E ING ", "24000",
                                              "testpilot", "Over the <b>Spessart</b> & the"}));
    QCOMPARE(RowTexts(table, 1), (QStringList{"1003", "EDDF", "EDDM", "", "22000", "unknown", ""}));
    QCOMPARE(RowTexts(table, 2), (QStringList{"1004", "EDDF", "EDDM", "", "0", "someoneelse", ""}));
    // The notes cell is cut: "Over the <b>Spessart</b> & the" is 30 characters, the value
    // escapedToolTips also cuts at.
    QCOMPARE(table.item(0, DialogRoutes::ColumnNotes)->text().size(), DialogRoutes::kNotesShown);

    // Expected widths of columns 0 to 5; Notes has none, as the last section stretches. For Dep
    // and Dest, 40 is only a minimum.
    const QList<int> widths{70, 40, 40, 400, 60, 70};
    for (int column : {0, 3, 4, 5}) {
        QCOMPARE(table.columnWidth(column), widths.at(column));
    }
    // Dep and Dest show their idents whole ("EDDF", not "ED..."), however wide the font draws them.
    for (int column : {int(DialogRoutes::ColumnDeparture), int(DialogRoutes::ColumnDestination)}) {
        QVERIFY(table.columnWidth(column) >= widths.at(column));
        for (int row = 0; row < table.rowCount(); ++row) {
            // Built the way the view builds it, with the table's font, so sizeHint gives the width
            // the delegate needs to draw that cell's text whole.
            QStyleOptionViewItem option;
            option.initFrom(&table);
            option.font = table.font();
            const QModelIndex index = table.model()->index(row, column);
            QVERIFY2(table.itemDelegate()->sizeHint(option, index).width() <= table.columnWidth(column),
                     qPrintable(index.data().toString()));
        }
    }
}

void TestRouteDialogs::ownPlansTinted_data()
{
    // knowUser goes to FindSamplePlans; rows lists the rows TintedRows must return.
    QTest::addColumn<bool>("knowUser");
    QTest::addColumn<QList<int>>("rows");

    // With the user known, row 0 (plan 1001 of testpilot) is the user's own.
    QTest::newRow("after /me") << true << QList<int>{0};
    // Plans without a user carry -1; the provider's id before "/me" is none of theirs.
    QTest::newRow("user unknown") << false << QList<int>();
}

void TestRouteDialogs::ownPlansTinted()
{
    QFETCH(bool, knowUser);
    QFETCH(QList<int>, rows);
    testsupport::PlannerSearchRig search;
    QVERIFY(search.FindSamplePlans(knowUser));
    DialogRoutes dialog;
    dialog.SetPlans(search.plans, search.provider->GetUserId());
    QCOMPARE(TintedRows(*dialog.Table()), rows);
    // Pins the tint to its RGB value, since TintedRows compares against the constant itself and
    // would not notice the colour changing.
    QCOMPARE(DialogRoutes::kOwnPlanColour, QColor(235, 242, 135));
}

void TestRouteDialogs::escapedToolTips()
{
    QFlightplan plan;
    plan.planId = 7;
    plan.notes = QStringLiteral("<img src=x onerror=1> <a href='http://127.0.0.1/'>click</a> & more than thirty");
    // The airport does not appear in the Route cell; that cell holds each other ident followed by
    // a blank, here "<b>X ".
    plan.waypoints << QWaypoint(WaypointKind::Airport, QStringLiteral("Airport"), QStringLiteral("EDDF"), QString(), 50, 8, 0, QString())
                   << QWaypoint(WaypointKind::Fix, QStringLiteral("Fix"), QStringLiteral("<b>X"), QString(), 50, 9, 0, QString());
    DialogRoutes dialog;
    dialog.SetPlans({plan}, RouteFactoryBase::kUserUnknown);
    const QTableWidget& table = *dialog.Table();

    const QTableWidgetItem* route = table.item(0, DialogRoutes::ColumnRoute);
    const QTableWidgetItem* notes = table.item(0, DialogRoutes::ColumnNotes);
    QCOMPARE(route->text(), QStringLiteral("<b>X "));
    QCOMPARE(notes->text(), plan.notes.left(30));
    // Shown as they stand: no tag of the texts survives as markup.
    QCOMPARE(Rendered(route->toolTip()), QStringLiteral("<b>X "));
    QCOMPARE(Rendered(notes->toolTip()), plan.notes);
    QVERIFY(!notes->toolTip().contains(QStringLiteral("<img")));
    QVERIFY(!notes->toolTip().contains(QStringLiteral("<a ")));
    // Qt still takes the tool tip for rich text, so only the escaping keeps the plan's tags from
    // acting as markup.
    QVERIFY(Qt::mightBeRichText(notes->toolTip()));
}

// After sorting, the selected row must still lead to its own plan, found by id rather than by row
// number.
void TestRouteDialogs::sortedRowGivesItsPlan()
{
    testsupport::PlannerSearchRig search;
    QVERIFY(search.FindSamplePlans(true));
    DialogRoutes dialog;
    dialog.SetPlans(search.plans, search.provider->GetUserId());
    QTableWidget* table = dialog.Table();

    // As a click on the "User" heading sorts.
    table->horizontalHeader()->setSortIndicator(DialogRoutes::ColumnUser, Qt::AscendingOrder);
    // Ascending by user gives someoneelse, testpilot, unknown, so plan 1004 moves to the top.
    QCOMPARE(table->item(0, DialogRoutes::ColumnUser)->text(), QStringLiteral("someoneelse"));
    table->selectRow(0);
    int planId = 0;
    QVERIFY(dialog.SelectedPlanId(planId));
    QCOMPARE(planId, 1004);
    // IndexOfPlan searches the provider's list, not the table: 1004 is the third plan there, index
    // 2.
    const int index = DialogRoutes::IndexOfPlan(search.plans, planId);
    QCOMPARE(index, 2);
    QCOMPARE(search.plans.at(index).userName, QStringLiteral("someoneelse"));
    // The tint moved with its row.
    QCOMPARE(TintedRows(*table), QList<int>{1});

    // Ids sort as numbers.
    table->horizontalHeader()->setSortIndicator(DialogRoutes::ColumnPlanId, Qt::DescendingOrder);
    table->selectRow(0);
    QVERIFY(dialog.SelectedPlanId(planId));
    QCOMPARE(planId, 1004);
    // An id no plan carries gives -1.
    QCOMPARE(DialogRoutes::IndexOfPlan(search.plans, 99), -1);
}

// Checks that a choice exists only while a row is selected, and that OK is enabled just then.
void TestRouteDialogs::noRowNoChoice()
{
    testsupport::PlannerSearchRig search;
    QVERIFY(search.FindSamplePlans(true));
    DialogRoutes dialog;
    dialog.SetPlans(search.plans, search.provider->GetUserId());
    QTableWidget* table = dialog.Table();
    QAbstractButton* ok = dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    int planId = 0;
    // The first plan is chosen as the list opens: OK at once takes it.
    QCOMPARE(dialog.SelectedRow(), 0);
    QVERIFY(dialog.SelectedPlanId(planId));
    QCOMPARE(planId, 1001);
    QVERIFY(ok->isEnabled());
    // Without a selection there is no choice, and OK waits for one.
    table->clearSelection();
    QCOMPARE(dialog.SelectedRow(), -1);
    QVERIFY(!dialog.SelectedPlanId(planId));
    QVERIFY(!ok->isEnabled());
    // A table that took the focus has a current cell, yet the user chose nothing.
    table->setCurrentCell(1, 0, QItemSelectionModel::NoUpdate);
    QCOMPARE(table->currentRow(), 1);
    QVERIFY(!dialog.SelectedPlanId(planId));
    QVERIFY(!ok->isEnabled());
    table->selectRow(1);
    QVERIFY(dialog.SelectedPlanId(planId));
    QCOMPARE(planId, 1003);
    QVERIFY(ok->isEnabled());
    // Refilled without plans: nothing to choose.
    dialog.SetPlans({}, search.provider->GetUserId());
    QVERIFY(!ok->isEnabled());
}

// SetPlans replaces the rows instead of adding to them: 3 plans, then the last 2 starting at 1003,
// then none gives 0 rows.
void TestRouteDialogs::refilled()
{
    testsupport::PlannerSearchRig search;
    QVERIFY(search.FindSamplePlans(true));
    DialogRoutes dialog;
    dialog.SetPlans(search.plans, search.provider->GetUserId());
    dialog.SetPlans(search.plans.mid(1), search.provider->GetUserId());
    QCOMPARE(dialog.Table()->rowCount(), 2);
    QCOMPARE(dialog.Table()->item(0, DialogRoutes::ColumnPlanId)->text(), QStringLiteral("1003"));
    dialog.SetPlans({}, search.provider->GetUserId());
    QCOMPARE(dialog.Table()->rowCount(), 0);
}

// Ids 20, 3, 100 would sort as 3, 20, 100 by number or 100, 20, 3 by text; getting 20, 3, 100 back
// shows that filling the table does not sort, although sorting stays enabled.
void TestRouteDialogs::providerOrderKept()
{
    QList<QFlightplan> plans;
    for (int id : {20, 3, 100}) {
        QFlightplan plan;
        plan.planId = id;
        plans << plan;
    }
    DialogRoutes dialog;
    dialog.SetPlans(plans, RouteFactoryBase::kUserUnknown);
    QStringList ids;
    for (int row = 0; row < dialog.Table()->rowCount(); ++row) {
        ids << dialog.Table()->item(row, DialogRoutes::ColumnPlanId)->text();
    }
    QCOMPARE(ids, (QStringList{"20", "3", "100"}));
    QVERIFY(dialog.Table()->isSortingEnabled());
}

// Checks the paste dialog as built: fixed 400x300 size, help text, layout order and link.
void TestRouteDialogs::routeFinderForm()
{
    DialogRouteFinder dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Copy and Paste route from Routefinder"));
    QCOMPARE(dialog.minimumSize(), QSize(400, 300));
    QCOMPARE(dialog.maximumSize(), QSize(400, 300));
    QCOMPARE(dialog.whatsThis(), QStringLiteral("<b>Routefinder</b><br>copy this from RouteFinder and insert "
                                                "here<br><img src=':/images/routefinderexample'/>"));
    // The help shows the built-in example picture.
    nimbrava::InitNimbravaResources();
    QVERIFY(!QImage(QStringLiteral(":/images/routefinderexample")).isNull());
    // From top to bottom: the text, the link, the buttons.
    auto* layout = qobject_cast<QVBoxLayout*>(dialog.layout());
    QVERIFY(layout != nullptr);
    QCOMPARE(layout->indexOf(dialog.TextEdit()), 0);
    QCOMPARE(layout->indexOf(dialog.LinkLabel()), 1);
    QCOMPARE(layout->indexOf(dialog.ButtonBox()), 2);
    QCOMPARE(dialog.ButtonBox()->standardButtons(), QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    // The label does not open the link by itself on a click.
    QVERIFY(!dialog.LinkLabel()->openExternalLinks());
    QTextDocument link;
    // The label text is HTML: it renders to just "RouteFinder" while its href holds
    // kFreeRoutePage.
    link.setHtml(dialog.LinkLabel()->text());
    QCOMPARE(link.toPlainText(), QStringLiteral("RouteFinder"));
    QVERIFY(dialog.LinkLabel()->text().contains(QStringLiteral("href=\"") + DialogRouteFinder::kFreeRoutePage));
    QVERIFY(DialogRouteFinder::kFreeRoutePage.endsWith(QStringLiteral("/free/")));
}

void TestRouteDialogs::routeFinderAnswers_data()
{
    // Button and result enums travel as int and are cast back in routeFinderAnswers.
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("result");

    QTest::newRow("OK") << int(QDialogButtonBox::Ok) << int(QDialog::Accepted);
    QTest::newRow("Cancel") << int(QDialogButtonBox::Cancel) << int(QDialog::Rejected);
}

// Whichever button closes it, Text() gives back exactly what SetText put in.
void TestRouteDialogs::routeFinderAnswers()
{
    QFETCH(int, button);
    QFETCH(int, result);
    DialogRouteFinder dialog;
    // Pasted text keeps its blanks and line ends.
    const QString text = QStringLiteral("BET   \nline two  \n\nTracks are magnetic");
    dialog.SetText(text);
    dialog.ButtonBox()->button(QDialogButtonBox::StandardButton(button))->click();
    QCOMPARE(dialog.result(), result);
    QCOMPARE(dialog.Text(), text);
}

QTEST_MAIN(TestRouteDialogs)
#include "tst_routedialogs.moc"

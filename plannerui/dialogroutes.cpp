#include "plannerui/dialogroutes.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTableWidgetItem>
#include <QTextDocument>

#include "navdata/qwaypoint.h"
#include "ui_dialogroutes.h"

namespace {

// Widths of the columns after the first, which keeps the default.
constexpr int kColumnWidths[DialogRoutes::ColumnCount] = {0, 40, 40, 400, 60, 70, 150};

// Rich text that shows the text as it stands.
QString EscapedToolTip(const QString& text)
{
    return Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal);
}

// The first count characters, never half a surrogate pair.
QString Cut(const QString& text, int count)
{
    QString cut = text.left(count);
    if (!cut.isEmpty() && cut.at(cut.size() - 1).isHighSurrogate()) {
        cut.chop(1);
    }
    return cut;
}

QTableWidgetItem* TextItem(const QString& text)
{
    return new QTableWidgetItem(text);
}

// Numbers sort as numbers.
QTableWidgetItem* NumberItem(int value)
{
    auto* item = new QTableWidgetItem;
    item->setData(Qt::DisplayRole, value);
    return item;
}

} // namespace

const QColor DialogRoutes::kOwnPlanColour(235, 242, 135);

DialogRoutes::DialogRoutes(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::DialogRoutes>())
{
    m_ui->setupUi(this);
    // OK takes the selected plan: without a selection there is nothing to take.
    connect(m_ui->tableWidget->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &DialogRoutes::UpdateOk);
    UpdateOk();
}

void DialogRoutes::UpdateOk()
{
    m_ui->buttonBox->button(QDialogButtonBox::Ok)->setEnabled(SelectedRow() >= 0);
}

DialogRoutes::~DialogRoutes() = default;

QTableWidget* DialogRoutes::Table() const
{
    return m_ui->tableWidget;
}

void DialogRoutes::SetPlans(const QList<QFlightplan>& plans, int ownUserId)
{
    QTableWidget* table = m_ui->tableWidget;
    for (int column = ColumnDeparture; column < ColumnCount; ++column) {
        table->setColumnWidth(column, kColumnWidths[column]);
    }

    // Rows inserted while sorting is on move as they fill.
    const bool sorting = table->isSortingEnabled();
    table->setSortingEnabled(false);
    table->setRowCount(0);
    for (const QFlightplan& plan : plans) {
        QString route;
        for (const QWaypoint& point : plan.waypoints) {
            if (point.type != WaypointKind::Airport) {
                route += point.ident + QLatin1Char(' ');
            }
        }
        QTableWidgetItem* items[ColumnCount] = {
            NumberItem(plan.planId),
            TextItem(plan.departure.ident),
            TextItem(plan.destination.ident),
            TextItem(route),
            NumberItem(plan.maxAltitude),
            TextItem(plan.userName.isEmpty() ? tr("unknown") : plan.userName),
            TextItem(Cut(plan.notes, kNotesShown)),
        };
        items[ColumnRoute]->setToolTip(EscapedToolTip(route));
        items[ColumnNotes]->setToolTip(EscapedToolTip(plan.notes));

        const int row = table->rowCount();
        table->insertRow(row);
        for (int column = 0; column < ColumnCount; ++column) {
            if (plan.userId == ownUserId) {
                items[column]->setBackground(kOwnPlanColour);
            }
            table->setItem(row, column, items[column]);
        }
    }
    // An ident is never cut: its column grows to the widest one.
    for (int column : {ColumnDeparture, ColumnDestination}) {
        table->resizeColumnToContents(column);
        table->setColumnWidth(column, qMax(kColumnWidths[column], table->columnWidth(column)));
    }
    // Turning sorting on sorts by the header's indicator, which starts on the first column: the
    // rows keep the provider's order until the user picks a column.
    table->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    table->setSortingEnabled(sorting);
    // The first plan is chosen until the user picks another: OK at once takes it.
    if (table->rowCount() > 0) {
        table->selectRow(0);
    }
    UpdateOk();
}

int DialogRoutes::SelectedRow() const
{
    const QModelIndexList rows = m_ui->tableWidget->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

bool DialogRoutes::SelectedPlanId(int& planId) const
{
    const int row = SelectedRow();
    const QTableWidgetItem* item = row < 0 ? nullptr : m_ui->tableWidget->item(row, ColumnPlanId);
    if (item == nullptr) {
        return false;
    }
    planId = item->data(Qt::DisplayRole).toInt();
    return true;
}

int DialogRoutes::IndexOfPlan(const QList<QFlightplan>& plans, int planId)
{
    for (int i = 0; i < plans.size(); ++i) {
        if (plans.at(i).planId == planId) {
            return i;
        }
    }
    return -1;
}

#include "plannerui/tablewidgetwaypoints.h"

#include <QAction>
#include <QDialog>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QMenu>
#include <QMessageBox>
#include <QStringList>

#include "aviation/wind.h"
#include "flightplanner/flightplanworker.h"
#include "flightplanner/fuelunits.h"
#include "flightplanner/leftout.h"
#include "flightplanner/plantotals.h"
#include "navdata/qwaypoint.h"
#include "plannerui/dialogwaypoint.h"
#include "services/modalrunner.h"
#include "services/passbudget.h"
#include "services/userprompt.h"

namespace {

const char* const kRowProperty = "row";
const QChar kDegree(0x00B0);
const QString kUnset = QStringLiteral("--");
// Marks the first cell of a row filled from the plan; rows inserted empty carry no mark.
const int kWaypointRole = Qt::UserRole + 1;

QString FuelText(double pounds, int weightUnit, int volumeUnit)
{
    const DisplayedFuel fuel = DisplayFuel(pounds, weightUnit, volumeUnit);
    return fuel.unit.isEmpty() ? kUnset : fuel.Text();
}

QString Degrees(double value)
{
    return QString::number(value, 'f', 2) + kDegree;
}

// A menu entry shows the cell as it stands: an ampersand is no shortcut mark.
QString EntryText(QString text)
{
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace

// Cell edits are not handled while an edit is handled; they come back when it ends, by whatever
// path, as far as the table then shows a plan.
class TableWidgetWaypoints::EditPause
{
public:
    explicit EditPause(TableWidgetWaypoints& table) : m_table(table) { m_table.SetEditHandling(false); }
    ~EditPause() { m_table.SetEditHandling(m_table.m_showsPlan); }
    EditPause(const EditPause&) = delete;
    EditPause& operator=(const EditPause&) = delete;

private:
    TableWidgetWaypoints& m_table;
};

TableWidgetWaypoints::TableWidgetWaypoints(QWidget* parent) : QTableWidget(parent)
{
    // Both signals may cross to a queued receiver.
    qRegisterMetaType<QFlightplan>();
    qRegisterMetaType<QWaypoint>();
    // The planner's form names the columns again; the table works without it too.
    setColumnCount(ColumnCount);
    const QStringList headers = {QStringLiteral("Waypoint"), QStringLiteral("Lat"),  QStringLiteral("Lon"),
                                 QStringLiteral("Height"),   QStringLiteral("Dist"), QStringLiteral("TC"),
                                 QStringLiteral("HDG"),      QStringLiteral("TAS"),  QStringLiteral("GS"),
                                 QStringLiteral("Time"),     QStringLiteral("Fuel"), QStringLiteral("Wind"),
                                 QStringLiteral("Temp/Dew"), QStringLiteral("Remarks")};
    setHorizontalHeaderLabels(headers);
    horizontalHeaderItem(ColumnDistance)->setToolTip(QStringLiteral("Distance"));
    horizontalHeaderItem(ColumnCourse)->setToolTip(QStringLiteral("true course"));
    horizontalHeaderItem(ColumnWind)->setToolTip(QStringLiteral("wind direction and speed"));
    horizontalHeaderItem(ColumnTemperature)->setToolTip(QStringLiteral("Temperature"));

    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, &TableWidgetWaypoints::OnTableContextMenu);
    connect(this, &QTableWidget::cellClicked, this, &TableWidgetWaypoints::OncellClicked);
    m_fillTimer.setSingleShot(true);
    m_fillTimer.setInterval(0);
    connect(&m_fillTimer, &QTimer::timeout, this, [this] {
        // A pass whose budget other work took has the rows follow in the next.
        if (!m_fillStep.Due()) {
            m_fillTimer.start();
            return;
        }
        FillRows(m_plan.waypoints.size(), int(qMax<qint64>(1, PassBudget::LeftMs())));
    });
}

TableWidgetWaypoints::~TableWidgetWaypoints() = default;

void TableWidgetWaypoints::SetWorker(FlightplanWorker* worker)
{
    m_worker = worker;
}

void TableWidgetWaypoints::SetPrompt(UserPrompt* prompt)
{
    m_prompt = prompt;
}

void TableWidgetWaypoints::SetModalRunner(ModalRunner* runner)
{
    m_runner = runner;
}

void TableWidgetWaypoints::SetEditHandling(bool on)
{
    disconnect(this, &QTableWidget::cellChanged, this, &TableWidgetWaypoints::OnCellEdited);
    if (on && !Filling()) {
        connect(this, &QTableWidget::cellChanged, this, &TableWidgetWaypoints::OnCellEdited, Qt::UniqueConnection);
    }
}

void TableWidgetWaypoints::setFlightplan(QFlightplan plan)
{
    m_fillTimer.stop();
    SetEditHandling(false);
    clearSpans();
    clearContents();
    setRowCount(0);

    m_plan = std::move(plan);
    m_filled = 0;
    m_showsPlan = m_plan.waypoints.size() >= 2;
    if (!m_showsPlan) {
        return;
    }

    const int count = m_plan.waypoints.size();
    setRowCount(count + 1);

    // The totals the flight log and its PDF show too; no cell of theirs takes typing.
    const PlanTotals totals = PlanTotals::Of(m_plan);
    LockCells(count, ColumnWaypoint);
    setSpan(count, ColumnWaypoint, 1, 4);
    item(count, ColumnWaypoint)->setText(QStringLiteral("Total"));
    setSpan(count, ColumnDistance, 1, 5);
    item(count, ColumnDistance)->setText(totals.DistanceText());
    item(count, ColumnTime)->setText(totals.timeKnown ? totals.TimeText() : kUnset);
    setSpan(count, ColumnFuel, 1, 3);
    item(count, ColumnFuel)
        ->setText(totals.fuelKnown ? FuelText(totals.fuel, m_plan.fuelWeightUnit, m_plan.fuelVolumeUnit) : kUnset);
    // A total that leaves legs out says so beside its "--", naming them.
    const QString note = totals.LeftOutNote();
    item(count, ColumnRemarks)->setText(note);
    for (const int column : {int(ColumnTime), int(ColumnFuel), int(ColumnRemarks)}) {
        item(count, column)->setToolTip(note);
    }

    // The items of a table of hundreds of rows cost the window's thread: the rows after the first
    // follow from the event loop, while the plan's other views go in.
    FillRows(kRowsAtOnce, 0);
}

void TableWidgetWaypoints::FillRows(int upTo, int budgetMs)
{
    QElapsedTimer spent;
    spent.start();
    const int count = m_plan.waypoints.size();
    // Rows between looks at the clock.
    constexpr int kRowsPerLook = 8;
    upTo = qMin(upTo, count);
    // Made again at each pass: the running rounding needs the whole plan, and costs little.
    const LegFigures figures(m_plan);
    while (m_filled < upTo) {
        const int index = m_filled++;
        QWaypoint waypoint = m_plan.waypoints.at(index);
        if (index > 0) {
            // Tenths rounded along the running sum, as the flight log shows them.
            waypoint.legDistance = float(figures.Distance(index));
            // A point fresh from a route source holds the course 0 of a new record: no figure yet.
            if (waypoint.legCourse == 0.0f && waypoint.tas == -1 && waypoint.groundSpeed == -1 &&
                waypoint.heading == -1) {
                waypoint.legCourse = -1.0f;
            }
        } else {
            // The first point ends no leg.
            waypoint.legDistance = -1.0f;
            waypoint.legCourse = -1.0f;
        }
        // The legs' time and fuel at the precision that adds up to the total.
        setRow(index, waypoint, figures.MinutesText(index), figures.FuelText(index));
        if (!HeightKnown(m_plan, index)) {
            item(index, ColumnHeight)->setText(kUnset);
        }
        if (budgetMs > 0 && m_filled % kRowsPerLook == 0 && spent.elapsed() >= budgetMs) {
            break;
        }
    }
    if (m_filled < count) {
        m_fillTimer.start();
        return;
    }
    SetEditHandling(true);
}

namespace {

// A row's leg was flown in a wind it knows.
bool LegWeatherKnown(const QWaypoint& point)
{
    return point.groundSpeed != -1 && point.legWindSpeed >= 0.0;
}

} // namespace

QString TableWidgetWaypoints::WindShown(const QWaypoint& point)
{
    if (LegWeatherKnown(point)) {
        return QString::fromStdWString(aviation::weather::WindText(point.legWindDirection, point.legWindSpeed, false));
    }
    // Neither wind nor temperature is known without a wind.
    return HasWind(point) ? QString::fromStdWString(
                                aviation::weather::WindText(point.windDirection, point.windSpeed, point.windVariable))
                          : QString();
}

QString TableWidgetWaypoints::TemperatureShown(const QWaypoint& point)
{
    const auto text = [](double temperature, double dewPoint) {
        return QString::asprintf("%02d", int(qRound(temperature))) + kDegree + QLatin1Char('/') +
               QString::asprintf("%02d", int(qRound(dewPoint))) + kDegree;
    };
    if (LegWeatherKnown(point)) {
        return text(point.legTemperature, point.legDewPoint);
    }
    return HasWind(point) ? text(point.temperature, point.dewPoint) : QString();
}

bool TableWidgetWaypoints::HeightKnown(const QFlightplan& plan, int index)
{
    const bool between = index > 0 && index + 1 < plan.waypoints.size();
    return !between || plan.waypoints.at(index).elevation != 0;
}

void TableWidgetWaypoints::LockCells(int row, int fromColumn)
{
    for (int column = fromColumn; column < ColumnCount; ++column) {
        QTableWidgetItem* cell = item(row, column);
        if (cell == nullptr) {
            cell = new QTableWidgetItem;
            setItem(row, column, cell);
        }
        cell->setFlags(cell->flags() & ~Qt::ItemIsEditable);
    }
}

void TableWidgetWaypoints::setRow(int row, QWaypoint w, const QString& time, const QString& fuel)
{
    const bool groundSpeedSet = w.groundSpeed != -1;
    QStringList cells;
    cells << (w.type == WaypointKind::OtherNavaid ? QStringLiteral("%1 (%2)").arg(w.ident, w.frequency) : w.ident)
          << QString::number(w.lat, 'f', 4) << QString::number(w.lon, 'f', 4)
          << QStringLiteral("%1 ft").arg(w.elevation)
          << (w.legDistance != -1.0f ? QString::number(double(w.legDistance), 'f', 1) + QStringLiteral("NM") : kUnset)
          << (w.legCourse != -1.0f ? Degrees(double(w.legCourse)) : kUnset)
          << (w.heading != -1 ? Degrees(w.heading) : kUnset)
          << (w.tas != -1 ? QStringLiteral("%1kt").arg(w.tas) : kUnset)
          << (groundSpeedSet ? QStringLiteral("%1kt").arg(qRound64(w.groundSpeed)) : kUnset)
          << (time.isEmpty() ? kUnset : time) << (fuel.isEmpty() ? kUnset : fuel) << WindShown(w)
          << TemperatureShown(w) << w.remarks;
    for (int column = 0; column < ColumnCount; ++column) {
        auto* cell = new QTableWidgetItem(cells.at(column));
        if (column == ColumnWaypoint) {
            cell->setData(kWaypointRole, true);
        } else {
            // The figures are the plan's: only an ident is typed, into the first cell.
            cell->setFlags(cell->flags() & ~Qt::ItemIsEditable);
        }
        setItem(row, column, cell);
    }
}

bool TableWidgetWaypoints::IsWaypointRow(int row) const
{
    const QTableWidgetItem* first = item(row, ColumnWaypoint);
    return first != nullptr && first->data(kWaypointRole).toBool();
}

int TableWidgetWaypoints::PlanIndex(int row) const
{
    int index = 0;
    for (int above = 0; above < row; ++above) {
        if (IsWaypointRow(above)) {
            ++index;
        }
    }
    return index;
}

void TableWidgetWaypoints::OnCellEdited(int row, int column)
{
    EditPause pause(*this);
    QTableWidgetItem* cell = item(row, column);
    if (cell == nullptr) {
        return;
    }
    // Only the first cell of a waypoint's row or of a row inserted empty names a point; any other
    // text is not the plan's and goes.
    const bool replaces = IsWaypointRow(row);
    const bool inserted = !replaces && row < rowCount() - 1;
    if (column != ColumnWaypoint || (!replaces && !inserted)) {
        ShowPlanAgain();
        return;
    }
    const QString ident = cell->text().toUpper();
    cell->setText(ident);
    if (m_worker == nullptr || ident.trimmed().isEmpty()) {
        ShowPlanAgain();
        return;
    }
    // No cell is touched from here on: the changed plan comes straight back and clears them all;
    // an edit refused shows the plan again before it says why.
    const int index = PlanIndex(row);

    // The rule of every route source: the candidates nearest to the point before first, the
    // nearest chosen unless the user picks another, and no leg beyond the route's leg limit.
    const QStation* before = FlightplanWorker::PointBefore(m_plan, index);
    const QStation reference = before ? *before : QStation();
    const QVector<QWaypoint> found = m_worker->Candidates(ident, before ? &reference : nullptr, true);
    if (found.isEmpty()) {
        ShowPlanAgain();
        ShowBox(QStringLiteral("Waypoint ") + ident + QStringLiteral(" not found"));
        return;
    }

    QWaypoint chosen;
    if (found.size() == 1) {
        chosen = found.first();
    } else {
        DialogWaypoint dialog(this);
        if (before) {
            dialog.SetReference(QWaypoint(WaypointKind::Unknown, reference.name, reference.ident, QString(),
                                          reference.lat, reference.lon, 0, QString()));
        }
        // The nearest comes first and is the current entry.
        dialog.SetWaypoints(QList<QWaypoint>(found.cbegin(), found.cend()));
        if (RunDialog(dialog) != QDialog::Accepted) {
            ShowPlanAgain();
            return;
        }
        chosen = dialog.SelectedWaypoint();
    }
    // The leg limit is that of the plan the point goes into: without the point it replaces.
    QFlightplan into = m_plan;
    if (replaces && index < into.waypoints.size()) {
        into.waypoints.remove(index);
    }
    LeftOutList leftOut;
    if (!m_worker->AcceptInsertedPoint(into, index, chosen, &leftOut)) {
        ShowPlanAgain();
        ShowBox(LeftOutText(leftOut));
        return;
    }
    if (chosen.type != WaypointKind::Airport) {
        chosen.elevation = m_plan.cruisingAltitude;
    }
    PutWaypoint(index, chosen, replaces);
}

void TableWidgetWaypoints::ShowPlanAgain()
{
    const QFlightplan plan = m_plan;
    setFlightplan(plan);
}

void TableWidgetWaypoints::ShowBox(const QString& text)
{
    const QString title = QStringLiteral("Nimbrava - Flightplanner");
    if (m_prompt != nullptr) {
        m_prompt->ShowPlainText(UserPrompt::Icon::Information, title, text);
    } else {
        QMessageBox box(QMessageBox::Information, title, text, QMessageBox::Ok, this);
        box.setTextFormat(Qt::PlainText);
        box.exec();
    }
}

void TableWidgetWaypoints::PutWaypoint(int index, const QWaypoint& waypoint, bool replaces)
{
    QVector<QWaypoint> waypoints = m_plan.waypoints;
    // A plan shown while the chooser was open may be shorter.
    if (replaces && index < waypoints.size()) {
        waypoints[index] = waypoint;
    } else {
        waypoints.insert(qBound(0, index, waypoints.size()), waypoint);
    }
    m_plan.waypoints = waypoints;
    emit sigFlighplanChanged(m_plan);
}

int TableWidgetWaypoints::RunDialog(QDialog& dialog)
{
    return m_runner != nullptr ? m_runner->Exec(dialog) : dialog.exec();
}

void TableWidgetWaypoints::OnTableContextMenu(QPoint pos)
{
    const QModelIndex cell = indexAt(pos);
    // Rows still to come would shift under a row inserted or deleted now.
    if (Filling() || !cell.isValid() || cell.column() != ColumnWaypoint || cell.row() == 0) {
        return;
    }
    const int row = cell.row();
    const QTableWidgetItem* first = item(row, ColumnWaypoint);
    const QString text = first != nullptr ? first->text() : QString();

    QMenu menu(this);
    QAction* insert = menu.addAction(QStringLiteral("Insert new row"));
    insert->setProperty(kRowProperty, row);
    connect(insert, &QAction::triggered, this, &TableWidgetWaypoints::OnInsertNewRow);
    QAction* remove = menu.addAction(EntryText(QStringLiteral("Delete Waypoint ") + text));
    remove->setProperty(kRowProperty, row);
    connect(remove, &QAction::triggered, this, &TableWidgetWaypoints::OnDeleteRow);

    const QPoint global = viewport()->mapToGlobal(pos);
    if (m_runner != nullptr) {
        m_runner->Exec(menu, global);
    } else {
        menu.exec(global);
    }
}

void TableWidgetWaypoints::OnInsertNewRow()
{
    const QObject* action = sender();
    if (action == nullptr) {
        return;
    }
    const int row = action->property(kRowProperty).toInt();
    insertRow(row);
    // The new row takes an ident in its first cell and nothing else.
    const EditPause pause(*this);
    LockCells(row, ColumnLat);
}

void TableWidgetWaypoints::OnDeleteRow()
{
    const QObject* action = sender();
    if (action == nullptr) {
        return;
    }
    const int row = action->property(kRowProperty).toInt();
    if (row < 0 || row >= rowCount()) {
        return;
    }
    if (!IsWaypointRow(row)) {
        // A row inserted empty holds no waypoint and goes alone; the totals row stays.
        if (row < rowCount() - 1) {
            removeRow(row);
        }
        return;
    }
    const int index = PlanIndex(row);
    removeRow(row);
    QVector<QWaypoint> waypoints = m_plan.waypoints;
    if (index < waypoints.size()) {
        waypoints.remove(index);
    }
    m_plan.waypoints = waypoints;
    emit sigFlighplanChanged(m_plan);
}

void TableWidgetWaypoints::OncellClicked(int row, int column)
{
    // A row of the plan's: neither the totals nor a row inserted empty.
    if (column != ColumnWaypoint || !IsWaypointRow(row)) {
        return;
    }
    for (int filled = ColumnWaypoint; filled <= ColumnHeight; ++filled) {
        if (item(row, filled) == nullptr) {
            return;
        }
    }
    const QString ident = item(row, ColumnWaypoint)->text();
    const QString latitude = item(row, ColumnLat)->text();
    const QString longitude = item(row, ColumnLon)->text();

    if (m_worker != nullptr) {
        QList<QWaypoint> found;
        m_worker->FindWaypoint(ident, found);
        for (const QWaypoint& candidate : found) {
            if (candidate.ident == ident && QString::number(candidate.lat, 'f', 4) == latitude &&
                QString::number(candidate.lon, 'f', 4) == longitude) {
                emit sigWaypointClicked(candidate);
                return;
            }
        }
    }
    QWaypoint clicked;
    clicked.ident = ident;
    clicked.lat = latitude.toDouble();
    clicked.lon = longitude.toDouble();
    emit sigWaypointClicked(clicked);
}

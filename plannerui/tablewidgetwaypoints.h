#pragma once

#include <QTableWidget>
#include <QTimer>

#include "navdata/qflightplan.h"
#include "navdata/qwaypoint.h"
#include "services/passbudget.h"

class FlightplanWorker;
class ModalRunner;
class QDialog;
class UserPrompt;

// The planner's editable waypoint table: one row per waypoint with the calculated leg values and
// a totals row. Typing an ident inserts a waypoint, the context menu deletes one; every change
// leaves as a whole new plan through sigFlighplanChanged and comes back through setFlightplan.
class TableWidgetWaypoints : public QTableWidget
{
    Q_OBJECT

public:
    enum Column {
        ColumnWaypoint = 0,
        ColumnLat,
        ColumnLon,
        ColumnHeight,
        ColumnDistance,
        ColumnCourse,
        ColumnHeading,
        ColumnTas,
        ColumnGroundSpeed,
        ColumnTime,
        ColumnFuel,
        ColumnWind,
        ColumnTemperature,
        ColumnRemarks,
        ColumnCount
    };

    explicit TableWidgetWaypoints(QWidget* parent = nullptr);
    ~TableWidgetWaypoints() override;

    // Not owned; ident lookups need it.
    void SetWorker(FlightplanWorker* worker);
    // The box, the chooser and the menu run through these when set (not owned), else on their own.
    void SetPrompt(UserPrompt* prompt);
    void SetModalRunner(ModalRunner* runner);

    QFlightplan GetFlightplan() const { return m_plan; }
    // Rows a plan fills at once, more than the table shows; those of a longer plan follow from the
    // event loop, what the pass's budget leaves at each pass (PassBudget), its totals row standing
    // from the start.
    static constexpr int kRowsAtOnce = 40;
    // True while the rows of the plan shown are still going in; it takes no edit meanwhile.
    bool Filling() const { return m_filled < m_plan.waypoints.size() && m_showsPlan; }

    // Whether a point's wind and temperature are data: a calculation attached weather to it and
    // found a wind there (-1: none). The table, the flight log and the map show no others.
    static bool HasWind(const QWaypoint& point) { return point.weatherSource != 0 && point.windSpeed != -1; }
    // The wind ("270°/20 kt") and temperature ("-05°/-12°") a row shows, empty for none: on a row
    // whose leg was flown in a known wind, the wind and temperature it was flown in, which its
    // heading and ground speed come from; else the point's own (HasWind).
    static QString WindShown(const QWaypoint& point);
    static QString TemperatureShown(const QWaypoint& point);
    // Whether the point's altitude is one the plan flies: a point between the ends at 0 ft has not
    // been given its cruise altitude yet (no calculation reached it). The table and the flight log
    // show "--" for it.
    static bool HeightKnown(const QFlightplan& plan, int index);

signals:
    void sigFlighplanChanged(QFlightplan flightplan);
    void sigWaypointClicked(QWaypoint waypoint);

public slots:
    void OnTableContextMenu(QPoint pos);
    void OnInsertNewRow();
    void OnDeleteRow();
    void OnCellEdited(int row, int column);
    void OncellClicked(int row, int column);
    void setFlightplan(QFlightplan plan);
    // A point's row; time and fuel are the leg's as LegFigures shows them, empty for none.
    void setRow(int row, QWaypoint w, const QString& time, const QString& fuel);

private:
    class EditPause;

    void SetEditHandling(bool on);
    // The plan's rows from the next one to fill up to upTo (not included), stopping early once a
    // budget (ms, 0 for none) is spent; the edits are handled again once the last row is in.
    void FillRows(int upTo, int budgetMs);
    // Where a row stands in the plan: the waypoint rows above it are counted, so rows inserted
    // empty do not shift the waypoints below them. The totals row gives the number of waypoints.
    int PlanIndex(int row) const;
    bool IsWaypointRow(int row) const;
    // A typed ident goes into a row inserted empty, or takes the place of the row's waypoint.
    void PutWaypoint(int index, const QWaypoint& waypoint, bool replaces);
    // An edit that changes nothing: the rows show the plan again, a row inserted empty and the
    // text typed in it gone.
    void ShowPlanAgain();
    // The cells of a row but its ident take no typing.
    void LockCells(int row, int fromColumn);
    // An information box over the table.
    void ShowBox(const QString& text);
    int RunDialog(QDialog& dialog);

    QFlightplan m_plan;
    FlightplanWorker* m_worker = nullptr;
    UserPrompt* m_prompt = nullptr;
    ModalRunner* m_runner = nullptr;
    // The rows show a plan, so cell edits are handled whenever no fill or edit is under way.
    bool m_showsPlan = false;
    // The plan's rows filled so far.
    int m_filled = 0;
    QTimer m_fillTimer;
    PassStep m_fillStep;
};

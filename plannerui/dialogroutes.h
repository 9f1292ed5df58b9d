#pragma once

#include <QColor>
#include <QDialog>
#include <QList>

#include <memory>

#include "navdata/qflightplan.h"

class QTableWidget;

namespace Ui {
class DialogRoutes;
}

// The plans the flight-plan database found between two airports, one row each, for the user to
// choose one. Every cell is plain text; the tool tips, which Qt renders as rich text, carry the
// texts escaped.
class DialogRoutes : public QDialog
{
    Q_OBJECT

public:
    enum Column {
        ColumnPlanId,
        ColumnDeparture,
        ColumnDestination,
        ColumnRoute,
        ColumnMaxAltitude,
        ColumnUser,
        ColumnNotes,
        ColumnCount,
    };
    // The rows of the user's own plans.
    static const QColor kOwnPlanColour;
    // The notes column shows this many characters; the tool tip shows them all.
    static constexpr int kNotesShown = 30;

    explicit DialogRoutes(QWidget* parent = nullptr);
    ~DialogRoutes() override;

    // Sets the column widths and fills one row per plan, in the list's order, the first selected.
    // The rows of plans whose user id is ownUserId are tinted; the provider's id before it knows
    // the user matches no plan.
    void SetPlans(const QList<QFlightplan>& plans, int ownUserId);

    // The selected row, -1 when none. A table given the focus has a current cell without any
    // row being selected: that is no choice.
    int SelectedRow() const;
    // The plan id shown in the selected row (the user may have sorted the rows); false when no
    // row is selected.
    bool SelectedPlanId(int& planId) const;
    // The position of the first plan with the id; -1 when none has it.
    static int IndexOfPlan(const QList<QFlightplan>& plans, int planId);

    QTableWidget* Table() const;

private:
    // OK is enabled while a row is selected.
    void UpdateOk();

    std::unique_ptr<Ui::DialogRoutes> m_ui;
};

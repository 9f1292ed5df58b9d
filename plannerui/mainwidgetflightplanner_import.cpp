// The planner window's ways to take a whole route from outside: a plan file, a pasted RouteFinder
// route and a search of the flight-plan database. The work is RouteImport's; the window holds its
// busy state meanwhile and until the engine's calculation job ends, and shows what it calculates.

#include "plannerui/mainwidgetflightplanner.h"

#include "flightplanner/routefpd.h"
#include "plannerui/routeimport.h"
#include "ui_mainwidgetflightplanner.h"

void MainWidgetFlightplanner::OnImportFP()
{
    if (!m_worker || m_busy || !m_prompt || !m_runner) {
        return;
    }
    {
        BusyScope busy(*this);
        RouteImport(m_worker, *m_settings, *m_prompt, *m_runner, this).ImportFile();
    }
    FollowCalculation(nullptr);
}

void MainWidgetFlightplanner::OnLinkRouteFinder()
{
    if (!m_worker || m_busy || !m_prompt || !m_runner) {
        return;
    }
    // The engine shows its result through SetFlightplan, which replaces the window's plan while
    // the import still holds its own.
    QFlightplan plan = m_plan;
    {
        BusyScope busy(*this);
        if (!RouteImport(m_worker, *m_settings, *m_prompt, *m_runner, this).PasteRouteFinder(plan)) {
            return;
        }
    }
    if (plan.waypoints.isEmpty()) {
        // The calculation takes no plan without points: the window shows the empty plan itself.
        SetFlightplan(plan);
        return;
    }
    FollowCalculation(nullptr);
}

void MainWidgetFlightplanner::OnRoutesFromFlightPlanDatabsae()
{
    if (!m_worker || !m_routeProvider || m_busy || !m_prompt || !m_runner) {
        return;
    }
    QFlightplan plan = m_plan;
    RouteImport::SearchEnd end = RouteImport::SearchEnd::Failed;
    {
        BusyScope busy(*this);
        end = RouteImport(m_worker, *m_settings, *m_prompt, *m_runner, this)
                  .SearchDatabase(
                      *m_routeProvider, m_ui->lineEdit_dep->text(), m_ui->lineEdit_dest->text(), plan,
                      [this](const QString& text) {
                          m_ui->label_progress->setTextFormat(Qt::PlainText);
                          m_ui->label_progress->setText(text);
                      },
                      [this](const QString& text, int level) { emit sigDebugString(text, level); });
    }
    if (end != RouteImport::SearchEnd::Calculated) {
        return;
    }
    // The chosen plan's airport names, once the calculation has shown the plan.
    FollowCalculation([this, departure = plan.departure.name, destination = plan.destination.name](bool finished) {
        if (finished) {
            m_ui->lineEdit_dep_name->setText(departure);
            m_ui->lineEdit_dest_name->setText(destination);
        }
    });
}

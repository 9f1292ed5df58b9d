#include "plannerui/routeimport.h"

#include <QDialog>
#include <QFileInfo>
#include <QList>

#include "flightplanner/flightplanworker.h"
#include "flightplanner/routefactorybase.h"
#include "flightplanner/routefindertext.h"
#include "navdata/qflightplan.h"
#include "plannerui/dialogroutefinder.h"
#include "plannerui/dialogroutes.h"
#include "platform/debugoutput.h"
#include "services/modalrunner.h"
#include "services/settings.h"
#include "services/userprompt.h"

namespace {

// Shorter paths, the empty one of a cancelled chooser among them, are no file.
constexpr int kMinPathLength = 5;
// An airport ident has four letters.
constexpr int kMinAirportLength = 4;

void WriteDebug(const QString& text)
{
    platform::OutputDebugText((text + QLatin1Char('\n')).toStdString());
}

} // namespace

const QString RouteImport::kImportFilter =
    QStringLiteral("FS2004/FSX/XPlane Flightplan files (*.pln *.fms *.PLN *.FMS)");

RouteImport::RouteImport(FlightplanWorker* worker, Settings& settings, UserPrompt& prompt, ModalRunner& runner,
                         QWidget* parent)
    : m_worker(worker), m_settings(settings), m_prompt(prompt), m_runner(runner), m_parent(parent)
{
}

bool RouteImport::ImportFile()
{
    if (!m_worker) {
        return false;
    }
    const QString path = m_prompt.OpenFile(QObject::tr("Import Flightplan"), m_settings.getPathFlightplanP3D(),
                                           kImportFilter);
    if (path.size() < kMinPathLength) {
        return false;
    }
    m_settings.setPathFlightplanP3D(QFileInfo(path).absolutePath());
    QStringList refused;
    if (m_worker->StartImport(path, &refused) == 0) {
        const QString why = m_worker->LastImportError();
        m_prompt.ShowPlainText(UserPrompt::Icon::Warning, QObject::tr("Flight plan Error"),
                               why.isEmpty() ? QObject::tr("Wrong flight plan format") : why);
        return false;
    }
    ReportRefused(m_prompt, refused);
    return true;
}

void RouteImport::ReportRefused(UserPrompt& prompt, const QStringList& refused)
{
    if (refused.isEmpty()) {
        return;
    }
    prompt.Show(UserPrompt::Icon::Warning, QObject::tr("Nimbrava - Flight planner"),
                QObject::tr("Left out of the route, too far from the rest of it: %1").arg(refused.join(QStringLiteral(", "))));
}

bool RouteImport::PasteRouteFinder(QFlightplan& plan)
{
    if (!m_worker) {
        return false;
    }
    DialogRouteFinder dialog(m_parent);
    if (m_runner.Exec(dialog) != QDialog::Accepted) {
        return false;
    }
    QFlightplan pasted;
    pasted.waypoints = routefindertext::ReadWaypoints(dialog.Text());
    if (pasted.waypoints.isEmpty()) {
        m_prompt.Show(UserPrompt::Icon::Warning, QObject::tr("Nimbrava - Flight planner"),
                      QObject::tr("No RouteFinder route in the pasted text: no line holds a waypoint with its "
                                  "latitude and longitude."));
        return false;
    }
    plan = pasted;
    const QStringList refused = m_worker->ResolvePlanPoints(plan);
    m_worker->StartCalculation(plan);
    ReportRefused(m_prompt, refused);
    return true;
}

RouteImport::SearchEnd RouteImport::SearchDatabase(RouteFactoryBase& provider, const QString& departure,
                                                   const QString& destination, QFlightplan& plan,
                                                   const std::function<void(const QString& text)>& message,
                                                   const std::function<void(const QString& text, int level)>& log)
{
    const QString from = departure.toUpper();
    const QString to = destination.toUpper();
    if (from.size() < kMinAirportLength || to.size() < kMinAirportLength) {
        message(QObject::tr("Please enter Dep/Dest Airport"));
        return SearchEnd::MissingAirport;
    }
    const QString searching = QStringLiteral("(FlightPlanDatabase) - search route %1-%2").arg(from, to);
    message(searching);
    log(searching, 1);

    QList<QFlightplan> plans;
    if (provider.getFlightplans(from, to, plans, kSearchLimit) != 0) {
        WriteDebug(QStringLiteral("get Flightplan error"));
        return SearchEnd::Failed;
    }
    if (plans.isEmpty()) {
        m_prompt.Show(UserPrompt::Icon::Information, QObject::tr("Nimbrava - Flight planner"),
                      QObject::tr("No route found"));
        return SearchEnd::NoneFound;
    }

    DialogRoutes dialog(m_parent);
    dialog.SetPlans(plans, provider.GetUserId());
    if (m_runner.Exec(dialog) != QDialog::Accepted) {
        return SearchEnd::NotChosen;
    }
    const int row = dialog.SelectedRow();
    WriteDebug(QStringLiteral("current row %1").arg(row));
    int planId = 0;
    if (!dialog.SelectedPlanId(planId)) {
        return SearchEnd::NotChosen;
    }
    // The user may have sorted the rows: the row names its plan by id.
    const int index = DialogRoutes::IndexOfPlan(plans, planId);
    QStringList refused;
    if (index >= 0) {
        plan = plans.at(index);
        if (m_worker) {
            refused = m_worker->ResolvePlanPoints(plan);
        }
    }
    if (m_worker) {
        m_worker->StartCalculation(plan);
    }
    ReportRefused(m_prompt, refused);
    return SearchEnd::Calculated;
}

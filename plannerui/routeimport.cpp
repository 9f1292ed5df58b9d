/*
 * Carries out the planner window's three route sources: importing a plan file, reading a pasted
 * RouteFinder text, and searching the flight-plan database and then taking the user's choice. Each
 * path asks the user through UserPrompt or through a dialog run by ModalRunner. The paste and the
 * search resolve the plan's points with the worker and start its calculation with the aircraft,
 * while the file import hands the path to the worker's StartImport; each then reports the points
 * left out. The search is split in two: StartSearch only sends the request, and TakeSearchResult
 * handles the provider's later answer.
 */
#include "plannerui/routeimport.h"

#include <QDialog>
#include <QFileInfo>
#include <QList>

#include "flightplanner/flightplanworker.h"
#include "flightplanner/routefactorybase.h"
#include "flightplanner/routefindertext.h"
#include "flightplanner/routefpd.h"
#include "navdata/plantextlimit.h"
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

// Each message ends with a newline so lines stay apart in the debug output.
void WriteDebug(const QString& text)
{
    platform::OutputDebugText((text + QLatin1Char('\n')).toStdString());
}

} // namespace

// Both letter cases are listed, so the chooser matches the extensions either way on file systems
// that match case.
const QString RouteImport::kImportFilter =
    QStringLiteral("FS2004/FSX/XPlane Flightplan files (*.pln *.fms *.PLN *.FMS)");

RouteImport::RouteImport(FlightplanWorker* worker, const aviation::structs::Aircraft& aircraft, Settings& settings,
                         UserPrompt& prompt, ModalRunner& runner, QWidget* parent)
    : m_worker(worker), m_aircraft(aircraft), m_settings(settings), m_prompt(prompt), m_runner(runner),
      m_parent(parent)
{
}

bool RouteImport::ImportFile()
{
    if (!m_worker) {
        return false;
    }
    // The folder of the last import; before the first one, where Prepar3D plans are exported.
    const QString lastImport = m_settings.getPathFlightplanImport();
    const QString path = m_prompt.OpenFile(QObject::tr("Import Flightplan"),
                                           lastImport.isEmpty() ? m_settings.getPathFlightplanP3D() : lastImport,
                                           kImportFilter);
    // For example, a four-character path such as C:/a counts as no file, and the import folder is
    // not changed.
    if (path.size() < kMinPathLength) {
        return false;
    }
    // Remembered apart from the export folders, which stay the user's own choice.
    m_settings.setPathFlightplanImport(QFileInfo(path).absolutePath());
    LeftOutList leftOut;
    // A return of 0 means the import failed. The worker's last error text is shown, or a generic
    // format message when that text is empty.
    if (m_worker->StartImport(path, m_aircraft, &leftOut) == 0) {
        const QString why = m_worker->LastImportError();
        m_prompt.ShowPlainText(UserPrompt::Icon::Warning, QObject::tr("Flight plan Error"),
                               why.isEmpty() ? QObject::tr("Wrong flight plan format") : why);
        return false;
    }
    // Left-out points are reported only after a successful start.
    ReportLeftOut(m_prompt, leftOut);
    return true;
}

void RouteImport::ReportLeftOut(UserPrompt& prompt, const LeftOutList& leftOut)
{
    const QString text = LeftOutText(leftOut);
    // No box appears when nothing was left out.
    if (text.isEmpty()) {
        return;
    }
    prompt.Show(UserPrompt::Icon::Warning, QObject::tr("Nimbrava - Flight planner"), text);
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
    // Only lines that ReadWaypoints turns into waypoints count. Text without any becomes an error
    // box, not an empty plan.
    pasted.waypoints = routefindertext::ReadWaypoints(dialog.Text());
    if (pasted.waypoints.isEmpty()) {
        m_prompt.Show(UserPrompt::Icon::Warning, QObject::tr("Nimbrava - Flight planner"),
                      QObject::tr("No RouteFinder route in the pasted text: no line holds a waypoint with its "
                                  "latitude and longitude."));
        return false;
    }
    // An empty string means the plan fits; otherwise the text is put into the message.
    const QString tooLong = PlanTextLimit::Check(pasted);
    if (!tooLong.isEmpty()) {
        m_prompt.Show(UserPrompt::Icon::Warning, QObject::tr("Nimbrava - Flight planner"),
                      QObject::tr("The pasted RouteFinder route is not taken: %1.").arg(tooLong));
        return false;
    }
    // The pasted route flies the level and shows the units the window's plan has.
    pasted.cruisingAltitude = plan.cruisingAltitude;
    pasted.fuelWeightUnit = plan.fuelWeightUnit;
    pasted.fuelVolumeUnit = plan.fuelVolumeUnit;
    // The caller's plan is replaced only after the paste passed both checks, so a rejected paste
    // leaves it unchanged.
    plan = pasted;
    // The left-out list is gathered before the calculation starts and shown only after it was
    // started.
    const LeftOutList leftOut = m_worker->ResolvePlanPoints(plan);
    m_worker->StartCalculation(plan, m_aircraft);
    ReportLeftOut(m_prompt, leftOut);
    return true;
}

bool RouteImport::StartSearch(RouteFPD& provider, const QString& departure, const QString& destination,
                              const std::function<void(const QString& text)>& message,
                              const std::function<void(const QString& text, int level)>& log)
{
    // Idents are uppercased and each needs at least four characters; "EDD" is refused with a
    // message before any request is sent.
    const QString from = departure.toUpper();
    const QString to = destination.toUpper();
    if (from.size() < kMinAirportLength || to.size() < kMinAirportLength) {
        message(QObject::tr("Please enter Dep/Dest Airport"));
        return false;
    }
    const QString searching = QStringLiteral("(FlightPlanDatabase) - search route %1-%2").arg(from, to);
    message(searching);
    log(searching, 1);

    // The plans come with the provider's signal, not in this list.
    QList<QFlightplan> unused;
    // A nonzero return means the request failed, and false leaves the caller with no search
    // waiting.
    if (provider.getFlightplans(from, to, unused, kSearchLimit) != 0) {
        WriteDebug(QStringLiteral("get Flightplan error"));
        return false;
    }
    return true;
}

RouteImport::SearchEnd RouteImport::TakeSearchResult(const RouteFactoryBase& provider, int result,
                                                     const QList<QFlightplan>& plans, QFlightplan& plan)
{
    // A nonzero result is only written to the debug output; the user sees no box.
    if (result != 0) {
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
    // An accepted dialog with no selected plan id still counts as not chosen.
    if (!dialog.SelectedPlanId(planId)) {
        return SearchEnd::NotChosen;
    }
    // The user may have sorted the rows: the row names its plan by id.
    const int index = DialogRoutes::IndexOfPlan(plans, planId);
    LeftOutList leftOut;
    // An id not found in the list (index -1) leaves plan as the caller passed it. That plan is
    // still calculated, with an empty left-out report.
    if (index >= 0) {
        plan = plans.at(index);
        if (m_worker) {
            leftOut = m_worker->ResolvePlanPoints(plan);
        }
    }
    // Calculated is returned whether or not a worker was there to start the calculation.
    if (m_worker) {
        m_worker->StartCalculation(plan, m_aircraft);
    }
    ReportLeftOut(m_prompt, leftOut);
    return SearchEnd::Calculated;
}

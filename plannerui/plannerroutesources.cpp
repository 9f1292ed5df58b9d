/*
 * Runs the planner window's outside route sources: a plan file, a pasted RouteFinder route and a
 * flight-plan database search, each handed to a RouteImport built for that one step. The provider
 * is made on the first CheckService call. Its check answer enables the search button and starts
 * the logo fetch, and its search answer arrives through SearchAnswered. PlannerBusy is the shared
 * state: a Scope covers each modal step, BeginWait and EndWait cover the time the service is
 * asked, and BeginJob with an after-job callback covers the engine's calculation.
 */
#include "plannerui/plannerroutesources.h"

#include <QFile>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QSaveFile>
#include <QUrl>

#include "flightplanner/flightplanworker.h"
#include "flightplanner/routefpd.h"
#include "navdata/qflightplan.h"
#include "plannerui/plannerbusy.h"
#include "plannerui/routeimport.h"
#include "services/downloadmanager.h"
#include "services/settings.h"
#include "ui_mainwidgetflightplanner.h"

// Stores references only and wires the three buttons. The provider the search needs is made later,
// by CheckService.
PlannerRouteSources::PlannerRouteSources(QWidget* window, Ui_Form_Flightplanner& form, Settings* settings,
                                         const QFlightplan& plan, const aviation::structs::Aircraft& aircraft,
                                         PlannerBusy& busy)
    : m_window(window), m_ui(form), m_settings(settings), m_plan(plan), m_aircraft(aircraft), m_busy(busy)
{
    // The search waits for the check of the service.
    m_ui.toolButton_RouteFlightPlanDatabase->setEnabled(false);
    connect(m_ui.pushButton_importFP, &QPushButton::clicked, this, &PlannerRouteSources::OnImportFP);
    connect(m_ui.toolButton_link_routefinder, &QToolButton::clicked, this, &PlannerRouteSources::OnLinkRouteFinder);
    connect(m_ui.toolButton_RouteFlightPlanDatabase, &QToolButton::clicked, this,
            &PlannerRouteSources::OnRoutesFromFlightPlanDatabsae);
}

void PlannerRouteSources::CheckService()
{
    // The provider is created once and parented to this object, so repeated checks reuse it and
    // its four connections are not made twice.
    if (!m_routeProvider) {
        m_routeProvider = new RouteFPD(m_settings, this);
        connect(m_routeProvider, &RouteFactoryBase::sigDebugString, this, &PlannerRouteSources::sigDebugString);
        connect(m_routeProvider, &RouteFactoryBase::sigProgressBar, this, &PlannerRouteSources::sigProgressBar);
        connect(m_routeProvider, &RouteFPD::sigServiceChecked, this, &PlannerRouteSources::ServiceChecked);
        connect(m_routeProvider, &RouteFPD::sigFlightplans, this, &PlannerRouteSources::SearchAnswered);
    }
    // The search waits for the service's answer, which comes by signal.
    m_ui.toolButton_RouteFlightPlanDatabase->setEnabled(false);
    // The returned bool becomes the pending flag, so a check that was not started counts as not
    // pending. ServiceChecked clears the flag when the answer arrives.
    m_serviceCheckPending = m_routeProvider->checkRouteDataBase();
}

// Enables the search only when the service answered up, and fetches the logo only for a service
// that is up.
void PlannerRouteSources::ServiceChecked(bool up)
{
    m_serviceCheckPending = false;
    m_ui.toolButton_RouteFlightPlanDatabase->setEnabled(up);
    if (up) {
        FetchLogo();
    }
}

void PlannerRouteSources::FetchLogo()
{
    emit sigDebugString(QStringLiteral("(FlightPlanner) - Get Logo FlightPlanDatabase"), 1);
    const QString logoFile = m_settings->getResFolder() + QStringLiteral("fpd_logo.png");
    // A logo already on disk is shown at once and the progress bar cleared; no download starts.
    if (QFile::exists(logoFile)) {
        ShowLogo(logoFile);
        emit sigProgressBar(0, 0, QString());
        return;
    }
    // A download already running is not started twice; its end shows the logo.
    if (m_logoDownload) {
        return;
    }
    const QString address = m_routeProvider->GetLogoUrl();
    emit sigDebugString(QStringLiteral("(FlightPlanner) - loading from ") + address, 1);
    // The window goes on while the logo comes; the download reports its end and deletes itself.
    m_logoDownload = new DownloadManager(m_settings, this);
    m_logoDownload->setTransferLimits(m_routeProvider->Limits());
    connect(m_logoDownload, &DownloadManager::sigDownloadProgress, this, &PlannerRouteSources::sigProgressBar);
    // The pointer is cleared before LogoDownloaded runs, so LogoPending reads false from then on
    // and a later FetchLogo may start a new download. The path is captured by value.
    connect(m_logoDownload, &DownloadManager::finished, this, [this, logoFile](const QString& fileOrError, int code) {
        m_logoDownload = nullptr;
        LogoDownloaded(logoFile, fileOrError, code);
    });
    m_logoDownload->append(QUrl(address));
}

void PlannerRouteSources::LogoDownloaded(const QString& logoFile, const QString& fileOrError, int code)
{
    // A nonzero code means fileOrError holds the error text; zero means it names the downloaded
    // file. ShowLogo runs in both cases and does nothing when no logo file can be loaded.
    if (code != 0) {
        emit sigDebugString(
            QStringLiteral("(FlightPlanner) - Logo FLightPlanDatabase Error %1: %2").arg(code).arg(fileOrError), 3);
    } else {
        KeepLogo(logoFile, fileOrError);
    }
    ShowLogo(logoFile);
    // The download's bar goes, unless a job of the window has taken it over meanwhile.
    if (!m_busy.IsBusy()) {
        emit sigProgressBar(0, 0, QString());
    }
}

void PlannerRouteSources::KeepLogo(const QString& logoFile, const QString& downloadedFile)
{
    // A file that cannot be opened leaves bytes empty, which fails the picture check below, so
    // nothing is written.
    QByteArray bytes;
    QFile downloaded(downloadedFile);
    if (downloaded.open(QIODevice::ReadOnly)) {
        bytes = downloaded.readAll();
        downloaded.close();
    }
    // The temp folder keeps no copy.
    downloaded.remove();
    // The bytes are tested by decoding them into a throwaway QImage before anything is written.
    if (QImage().loadFromData(bytes)) {
        emit sigDebugString(QStringLiteral("(FlightPlanner) - write logo "), 1);
        // QSaveFile replaces the logo file only on commit, so a failed or short write leaves no
        // half-written logo.
        QSaveFile file(logoFile);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
            emit sigDebugString(
                QStringLiteral("(FlightPlanner) - Logo FLightPlanDatabase not written: %1").arg(logoFile), 3);
        }
    } else {
        // Whatever the server sent instead of a picture stays out of the program's folder.
        emit sigDebugString(QStringLiteral("(FlightPlanner) - Logo FLightPlanDatabase Error: no picture"), 3);
    }
}

void PlannerRouteSources::ShowLogo(const QString& logoFile)
{
    QPixmap logo;
    if (logo.load(logoFile)) {
        emit sigDebugString(QStringLiteral("(FlightPlanner) - load from resource "), 1);
        // Scaled to 30 pixels high, keeping the aspect ratio. A 120x40 logo becomes 90x30, which
        // is wider than 50 pixels, so the button then shows the icon without its text.
        logo = logo.scaledToHeight(30, Qt::SmoothTransformation);
        if (logo.width() > 50) {
            m_ui.toolButton_RouteFlightPlanDatabase->setToolButtonStyle(Qt::ToolButtonIconOnly);
        }
        m_ui.toolButton_RouteFlightPlanDatabase->setIconSize(logo.size());
        m_ui.toolButton_RouteFlightPlanDatabase->setIcon(QIcon(logo));
    }
}

void PlannerRouteSources::OnImportFP()
{
    if (!m_worker || m_busy.IsBusy() || !m_prompt || !m_runner) {
        return;
    }
    emit sigActionStarted();
    {
        // The Scope marks the window busy only while the chooser and the start of the import run.
        // Afterwards FollowCalculation keeps it busy while the engine's job runs.
        PlannerBusy::Scope busy(m_busy);
        RouteImport(m_worker, m_aircraft, *m_settings, *m_prompt, *m_runner, m_window).ImportFile();
    }
    // No follow-up action is passed; only the busy state is carried on.
    FollowCalculation(nullptr);
}

void PlannerRouteSources::OnLinkRouteFinder()
{
    if (!m_worker || m_busy.IsBusy() || !m_prompt || !m_runner) {
        return;
    }
    // The engine shows its result through SetFlightplan, which replaces the window's plan while
    // the import still holds its own.
    emit sigActionStarted();
    // The copy gives PasteRouteFinder the level and units to take over, and receives the pasted
    // plan in return.
    QFlightplan plan = m_plan;
    // Without a cruise-level source, the plan's own cruising altitude is kept.
    if (m_cruiseLevel) {
        plan.cruisingAltitude = m_cruiseLevel();
    }
    {
        PlannerBusy::Scope busy(m_busy);
        // A false return (dialog cancelled, no waypoints, route too long) ends here. Leaving the
        // block destroys the Scope, which releases busy.
        if (!RouteImport(m_worker, m_aircraft, *m_settings, *m_prompt, *m_runner, m_window).PasteRouteFinder(plan)) {
            return;
        }
    }
    if (plan.waypoints.isEmpty()) {
        // The calculation takes no plan without points: the window shows the empty plan itself.
        emit sigShowPlan(plan);
        return;
    }
    FollowCalculation(nullptr);
}

void PlannerRouteSources::OnRoutesFromFlightPlanDatabsae()
{
    if (!m_worker || !m_routeProvider || m_busy.IsBusy() || !m_prompt || !m_runner) {
        return;
    }
    emit sigActionStarted();
    // StartSearch checks the airport fields and sends the request. Its text callback writes into
    // the progress label as plain text, so typed idents are never read as markup, and the log
    // callback goes to the log only.
    const bool started = RouteImport(m_worker, m_aircraft, *m_settings, *m_prompt, *m_runner, m_window)
                             .StartSearch(
                                 *m_routeProvider, m_ui.lineEdit_dep->text(), m_ui.lineEdit_dest->text(),
                                 [this](const QString& text) {
                                     m_ui.label_progress->setTextFormat(Qt::PlainText);
                                     m_ui.label_progress->setText(text);
                                 },
                                 [this](const QString& text, int level) { emit sigLogLine(text, level); });
    if (!started) {
        return;
    }
    // The window goes on while the service answers; it is busy until then.
    m_busy.BeginWait();
}

bool PlannerRouteSources::SearchPending() const
{
    // Reads the busy wait that the database search begins.
    return m_busy.Waiting();
}

void PlannerRouteSources::AbortSearch()
{
    // Only a search still waiting is aborted. Ending the wait makes a late SearchAnswered return
    // at its first check.
    if (m_busy.Waiting()) {
        m_routeProvider->Abort();
        m_busy.EndWait();
    }
}

void PlannerRouteSources::SearchAnswered(int result, const QList<QFlightplan>& plans)
{
    if (!m_busy.Waiting()) {
        // The window was closed meanwhile.
        return;
    }
    // The wait ends before the choice dialog opens, so the busy state passes from the wait to the
    // Scope below.
    m_busy.EndWait();
    if (!m_prompt || !m_runner) {
        return;
    }
    // TakeSearchResult overwrites this copy with the chosen plan. When the chosen id is not found,
    // this copy of the window's plan is what gets calculated.
    QFlightplan plan = m_plan;
    RouteImport::SearchEnd end = RouteImport::SearchEnd::Failed;
    {
        PlannerBusy::Scope busy(m_busy);
        end = RouteImport(m_worker, m_aircraft, *m_settings, *m_prompt, *m_runner, m_window)
                  .TakeSearchResult(*m_routeProvider, result, plans, plan);
    }
    // Failed, NoneFound and NotChosen end here; only a started calculation is followed.
    if (end != RouteImport::SearchEnd::Calculated) {
        return;
    }
    // The chosen plan's airport names, once the calculation has shown the plan.
    FollowCalculation([this, departure = plan.departure.name, destination = plan.destination.name](bool finished) {
        if (finished) {
            m_ui.lineEdit_dep_name->setText(departure);
            m_ui.lineEdit_dest_name->setText(destination);
        }
    });
}

// Hands the busy state to the engine's job: BeginJob keeps the window busy, and SetAfterJob stores
// after to run when PlannerBusy sees the job end. With no job running, after runs at once with
// true.
void PlannerRouteSources::FollowCalculation(std::function<void(bool finished)> after)
{
    if (!m_worker || !m_worker->JobRunning()) {
        // Nothing started, or it ended while a box of the route source was open.
        if (after) {
            after(true);
        }
        return;
    }
    m_busy.BeginJob();
    m_busy.SetAfterJob(std::move(after));
}

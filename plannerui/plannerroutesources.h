#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

#include "aviation/aircraft.h"

class DownloadManager;
class FlightplanWorker;
class ModalRunner;
class PlannerBusy;
class QFlightplan;
class QWidget;
class RouteFPD;
class Settings;
class Ui_Form_Flightplanner;
class UserPrompt;

// The planner window's ways to take a whole route from outside, behind its buttons: a plan file,
// a pasted RouteFinder route and a search of the flight-plan database, with the check of that
// service and its logo. The work is RouteImport's; this holds the window busy meanwhile (the
// search's answer and the logo come by signal) and until the engine's calculation job ends.
class PlannerRouteSources : public QObject
{
    Q_OBJECT

public:
    // The plan and the aircraft are the window's, read when a route source starts (the plan it
    // brings is calculated with that aircraft); nothing is owned.
    PlannerRouteSources(QWidget* window, Ui_Form_Flightplanner& form, Settings* settings, const QFlightplan& plan,
                        const aviation::structs::Aircraft& aircraft, PlannerBusy& busy);

    // None is owned; no route source runs without all three.
    void SetWorker(FlightplanWorker* worker) { m_worker = worker; }
    void SetPrompt(UserPrompt* prompt) { m_prompt = prompt; }
    void SetModalRunner(ModalRunner* runner) { m_runner = runner; }
    // The cruise level (feet) of the window's altitude field, which a pasted route flies.
    void SetCruiseLevel(std::function<int()> level) { m_cruiseLevel = std::move(level); }

    // Asks whether the flight-plan database answers (its button waits for that), then fetches the
    // logo for the button; the provider is made at the first call.
    void CheckService();
    // A search's answer would open its choice on a window the user has closed: it is dropped.
    void AbortSearch();

    // True while the logo is being downloaded.
    bool LogoPending() const { return m_logoDownload != nullptr; }
    // True while the check of the service waits for its answer.
    bool ServiceCheckPending() const { return m_serviceCheckPending; }
    // True while a search waits for its answer.
    bool SearchPending() const;

signals:
    // A line for the window's message line and log.
    void sigDebugString(const QString& text, int level);
    // A line for the log only.
    void sigLogLine(const QString& text, int level);
    void sigProgressBar(qlonglong value, qlonglong total, const QString& text);
    // A plan to show as it is (the calculation takes no plan without points).
    void sigShowPlan(const QFlightplan& plan);
    // The user takes a route from outside: the message line of the action before goes.
    void sigActionStarted();

public slots:
    void OnImportFP();
    void OnLinkRouteFinder();
    void OnRoutesFromFlightPlanDatabsae();

private:
    void ServiceChecked(bool up);
    void SearchAnswered(int result, const QList<QFlightplan>& plans);
    // After a route source handed its plan to the engine: the window stays busy until the
    // calculation ends, then runs after (at once when it already ended).
    void FollowCalculation(std::function<void(bool finished)> after);
    // The logo from its file, downloaded first when there is none; the download ends by signal.
    void FetchLogo();
    // The end of the logo's download: the logo kept when it is a picture, then shown.
    void LogoDownloaded(const QString& logoFile, const QString& fileOrError, int code);
    // The downloaded file becomes the logo file when it holds a picture; it leaves the temp folder.
    void KeepLogo(const QString& logoFile, const QString& downloadedFile);
    void ShowLogo(const QString& logoFile);

    QWidget* m_window;
    Ui_Form_Flightplanner& m_ui;
    Settings* m_settings;
    const QFlightplan& m_plan;
    const aviation::structs::Aircraft& m_aircraft;
    PlannerBusy& m_busy;
    FlightplanWorker* m_worker = nullptr;
    UserPrompt* m_prompt = nullptr;
    ModalRunner* m_runner = nullptr;
    RouteFPD* m_routeProvider = nullptr;
    // The logo's download while it runs; it deletes itself when done.
    DownloadManager* m_logoDownload = nullptr;
    bool m_serviceCheckPending = false;
    std::function<int()> m_cruiseLevel;
};

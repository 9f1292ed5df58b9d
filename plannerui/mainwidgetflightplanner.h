#pragma once

#include <QString>
#include <QVector>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

#include "aircraft/aircraftconfigstore.h"
#include "aviation/aircraft.h"
#include "aviation/metarlist.h"
#include "flightplanner/flightplanworker.h"
#include "navdata/qairport.h"
#include "navdata/qflightplan.h"
#include "plannerui/plannerbusy.h"
#include "plannerui/plannermappanel.h"

class MapBase;
class ModalRunner;
class PlannerAirportEntry;
class PlannerFlightLog;
class PlannerRouteSources;
class QCloseEvent;
class QUrl;
class Settings;
class Ui_Form_Flightplanner;
class UserPrompt;

// The flight planner's window: the aircraft profile and cruise altitude, the route text and type,
// and the plan shown as a waypoint table and the METARs along it. The airport entry, the map, the
// flight log and the route sources are panels of their own over the window's plan and busy state.
// Routes, legs and procedures are the engine's work; the window drives it on the GUI thread and
// shows every plan through SetFlightplan.
class MainWidgetFlightplanner : public QWidget
{
    Q_OBJECT

public:
    using UrlOpener = std::function<bool(const QUrl&)>;
    using MapFactory = PlannerMapPanel::MapFactory;
    using ElapsedClock = PlannerMapPanel::ElapsedClock;

    // The settings are not owned and outlive the window. Without a factory the real maps are made.
    explicit MainWidgetFlightplanner(Settings* settings, QWidget* parent = nullptr, MapFactory mapFactory = {});
    ~MainWidgetFlightplanner() override;

    // Boxes and file choices, menus and the opening of a written PDF; none is owned. Without a
    // prompt no box is shown (the text still goes to the log), without a runner no menu.
    void SetPrompt(UserPrompt* prompt);
    void SetModalRunner(ModalRunner* runner);
    void SetUrlOpener(UrlOpener opener);

    // Not owned; the controls that need the engine stay disabled until it is set.
    void SetWorker(FlightplanWorker* worker);
    FlightplanWorker* GetWorker() const { return m_worker; }
    QVector<QAirport> GetAirports() const { return m_airports; }
    void SetMetars(const aviation::weather::MetarList& metars);
    // The weather in use changed: the map's wind grid and clouds are looked up again.
    void OnWeatherChanged();
    void SetAircraftData(aviation::structs::AircraftData& data);
    void LoadAircraftList();
    QFlightplan GetFlightplan() const { return m_plan; }
    // The aircraft profile the planner's calculations fly: the one last loaded from the type combo.
    aviation::structs::Aircraft GetAircraft() const { return m_aircraft; }

    // Feet from the altitude field: a number below 1000 is a flight level.
    int ParseCruiseAltitude();
    int RouteType() const;
    // Shows feet as a flight level ("FL" and at least three digits).
    void ShowFlightLevel(int altitude);
    // True while a blocking call of the window or an engine job it started runs.
    bool IsBusy() const { return m_busy.IsBusy(); }
    // True while the table rows or the flight log of a long plan are still going in.
    bool ShowingPlan() const;
    // True while a map overlay waits to be looked up again in a changed weather.
    bool OverlaysStale() const { return m_map->OverlaysStale(); }
    // True while the flight-plan database's logo is being downloaded.
    bool LogoPending() const;
    // True while Init's check of the flight-plan database waits for its answer.
    bool ServiceCheckPending() const;
    // True while a search of the flight-plan database waits for its answer.
    bool SearchPending() const { return m_busy.Waiting(); }

    // The map of map/type 0 and that of type 1; at most one exists.
    MapBase* VectorMap() const { return m_map->VectorMap(); }
    MapBase* OnlineMap() const { return m_map->OnlineMap(); }
    // An empty clock is the steady clock; the aircraft symbol moves at most once per interval.
    void SetElapsedClock(ElapsedClock clock) { m_map->SetElapsedClock(std::move(clock)); }
    int AircraftSymbolInterval() const { return m_map->AircraftSymbolInterval(); }

    // Redraws the plan on the map, with the plan's own winds at the level "Route".
    void RedrawRoute() { m_map->RedrawRoute(); }

signals:
    void sigSendFlightplan(const QString& file);
    void sigDebugString(const QString& text, int level);

public slots:
    void Init();
    void OnChangeAircraft(int index);
    void OnEnterAirport();
    void OnChangeRunway(const QString& text);
    void OnChangeSID(const QString& text);
    void OnChangeSTAR(const QString& text);
    void OnCreateRoute();
    void OnCalculateFP();
    void OnClearFP();
    void OnExport();
    void OnImportFP();
    void OnLinkRouteFinder();
    void OnRoutesFromFlightPlanDatabsae();
    void SetFlightplan(QFlightplan plan);
    // A plan whose points the user changed in the table or on the map: calculated again, or shown
    // with its legs cleared and a line saying why.
    void OnPointsEdited(QFlightplan plan);
    void SetAirports(QVector<QAirport> vecAirport);
    void OnCenterPos(bool toggle);
    void OnShowWinds(bool toogle);
    void OnShowAirports(bool toggle);
    void OnShowClouds(bool toogle);
    void OnShowNavAids(bool toogle);
    void OnShowIntersections(bool toogle);
    void OnComboBoxWindChanged(int index);
    void OnWayPointClicked(QWaypoint waypoint);
    void OnDebugString(const QString& item, int level);
    void OnProgressBar(qlonglong value, qlonglong total, const QString& text);
    void OnProgressBar(qlonglong value, qlonglong total);

    QString getFilghtlog();
    void createPdfFlightplan();
    void customMenuRequestedFlightplan(const QPoint& pos);
    void OnChangeFuelUnit();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // The engine's airports in the entry fields' completer and on the map, once they are in.
    void ShowEngineAirports();
    // Follows the busy state: the engine's controls, the bar and the Cancel button of a job.
    void ShowBusy(bool busy, bool job);
    // The engine's controls follow the engine and the busy state; the buttons keep their own.
    void UpdateEnabled();
    // Why the plan's legs cannot be calculated now; empty when they can.
    QString CalculationBlocker() const;
    // Whether the route box holds other idents than the shown plan's points: typed by the user.
    bool RouteTextEdited() const;
    // The plan's points from the route box's text between the plan's airports; a box naming the
    // points left out for lying too far from the route.
    void RouteFromText();
    // A new departure or destination for a plan that holds a route: the route is built again
    // for it, or, for a route of the user's own when the user wants it kept, its points between
    // the new airports.
    void RouteForNewAirport(bool departure, const QString& replaced);
    // The engine's job ended; finished is false for a cancelled job.
    void EndJob(bool finished = true) { m_busy.EndJob(finished); }
    // A log line in the window's status label only.
    void ShowStatusLine(const QString& item, int level);
    // A user's action that changes the plan begins: the line of the action before, a refusal or
    // a procedure's, no longer speaks of the plan. Nothing while a plan is being shown.
    void ClearMessageLine();
    void ShowBox(int icon, const QString& title, const QString& text);
    // The profile of the type combo's entry; false when none loads.
    bool LoadChosenProfile(int index, aviation::structs::Aircraft& out);
    // The plan's fuel units from the fuel-unit choice.
    void ApplyFuelUnits();
    // OnCalculateFP, taking over from the engine's last plan what the reuse allows: the window's
    // plan and aircraft go to the engine's StartCalculation, as from every other door.
    void Calculate(FlightplanWorker::Reuse reuse);
    // The plan's route by the route menu's type; says why when VOR to VOR finds no navaids.
    void BuildRouteOfType();

    Settings* m_settings;
    Ui_Form_Flightplanner* m_ui;
    PlannerBusy m_busy;
    FlightplanWorker* m_worker = nullptr;
    QFlightplan m_plan;
    aviation::structs::Aircraft m_aircraft;
    AircraftConfigStore m_store;
    QVector<QAirport> m_airports;
    UserPrompt* m_prompt = nullptr;
    ModalRunner* m_runner = nullptr;
    // The shown route was built by the route type, not typed, imported or searched.
    bool m_routeByType = false;
    // How deep SetFlightplan runs inside itself through the airport entry.
    int m_showDepth = 0;
    // The message line holds the line of a cancelled job.
    bool m_cancelLineShown = false;
    std::unique_ptr<PlannerMapPanel> m_map;
    std::unique_ptr<PlannerAirportEntry> m_entry;
    std::unique_ptr<PlannerFlightLog> m_log;
    std::unique_ptr<PlannerRouteSources> m_sources;
};

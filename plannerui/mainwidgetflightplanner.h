#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QVector>
#include <QWidget>

#include <functional>
#include <vector>

#include "aircraft/aircraftconfigstore.h"
#include "aviation/aircraft.h"
#include "navdata/qairport.h"
#include "navdata/qflightplan.h"

class FlightplanWorker;
class MapBase;
class DownloadManager;
class ModalRunner;
class QCloseEvent;
class QUrl;
class RouteFPD;
class Settings;
class Ui_Form_Flightplanner;
class UserPrompt;

namespace aviation::weather {
class Metar;
}

// The flight planner's window: departure and destination with runway and SID, the aircraft
// profile and cruise altitude, the route text and type, and the plan shown as a waypoint table,
// the METARs along it and a flight log that can be copied or printed to PDF. Routes, legs and
// procedures are the engine's work; the window drives it on the GUI thread and shows every plan
// through SetFlightplan.
class MainWidgetFlightplanner : public QWidget
{
    Q_OBJECT

public:
    using UrlOpener = std::function<bool(const QUrl&)>;
    // Makes the map for map/type: 0 the vector map (parent the map tab), 1 the online map (parent
    // the window), any other value none. The map must be a widget; the window owns it.
    using MapFactory = std::function<MapBase*(int type, QWidget* mapTab, QWidget* window, Settings* settings)>;
    // Milliseconds of a monotonic clock; the aircraft symbol's interval runs on it.
    using ElapsedClock = std::function<qint64()>;

    // The settings are not owned and outlive the window. Without a factory the real maps are made.
    explicit MainWidgetFlightplanner(Settings* settings, QWidget* parent = nullptr, MapFactory mapFactory = {});
    ~MainWidgetFlightplanner() override;

    // Boxes and file choices, menus and the opening of a written PDF; none is owned. Without a
    // prompt no box is shown (the text still goes to the log), without a runner no menu.
    void SetPrompt(UserPrompt* prompt);
    void SetModalRunner(ModalRunner* runner);
    void SetUrlOpener(UrlOpener opener) { m_openUrl = std::move(opener); }

    // Not owned; the controls that need the engine stay disabled until it is set.
    void SetWorker(FlightplanWorker* worker);
    FlightplanWorker* GetWorker() const { return m_worker; }
    QVector<QAirport> GetAirports() const { return m_airports; }
    void SetMetars(const std::vector<aviation::weather::Metar>& metars);
    void SetAircraftData(aviation::structs::AircraftData& data);
    void LoadAircraftList();
    QFlightplan GetFlightplan() const { return m_plan; }

    // Feet from the altitude field: a number below 1000 is a flight level.
    int ParseCruiseAltitude();
    int RouteType() const;
    // Shows feet as a flight level ("FL" and at least three digits).
    void ShowFlightLevel(int altitude);
    // True while a blocking call of the window or an engine job it started runs.
    bool IsBusy() const { return m_busy; }
    // True while the flight-plan database's logo is being downloaded.
    bool LogoPending() const { return m_logoDownload != nullptr; }

    // The map of map/type 0 and that of type 1; at most one exists.
    MapBase* VectorMap() const { return m_vectorMap; }
    MapBase* OnlineMap() const { return m_onlineMap; }
    // An empty clock is the steady clock; the aircraft symbol moves at most once per interval.
    void SetElapsedClock(ElapsedClock clock);
    int AircraftSymbolInterval() const { return m_aircraftInterval; }

    // Redraws the plan on the map, with the plan's own winds at the level "Route".
    void RedrawRoute();
    // The wind overlay's points at a level: 40 x 40 every half degree from 10 degrees south and
    // west of the centre (latitude outer), each with only its position, the level's altitude and
    // no wind (-1).
    static QList<QWaypoint> WindGrid(double centreLatitude, double centreLongitude, int altitude);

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
    // A blocking call of the window: the action buttons and the engine's controls are disabled and
    // the bar shows that work goes on until the outermost scope ends.
    class BusyScope
    {
    public:
        explicit BusyScope(MainWidgetFlightplanner& window);
        ~BusyScope();
        BusyScope(const BusyScope&) = delete;
        BusyScope& operator=(const BusyScope&) = delete;

    private:
        MainWidgetFlightplanner& m_window;
        bool m_outer;
    };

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
    // An engine job runs: the window stays busy, with the bar and Cancel shown, until it ends.
    void BeginJob();
    // finished is false for a cancelled job.
    void EndJob(bool finished = true);
    // After a route source handed its plan to the engine: the window stays busy until the
    // calculation ends, then runs after (at once when it already ended).
    void FollowCalculation(std::function<void(bool finished)> after);
    // The wind grid's points once the engine looked them up.
    void ShowWindGrid(const QList<QWaypoint>& points, bool looked);
    // The cloud overlay's points once the engine looked their METARs up.
    void ShowClouds(const QList<QWaypoint>& points);
    // A log line in the window's status label only.
    void ShowStatusLine(const QString& item, int level);
    void ShowBox(int icon, const QString& title, const QString& text);
    // Replaces the engine's aircraft by the profile of the type combo's entry; false when none loads.
    bool LoadChosenProfile(int index, aviation::structs::Aircraft& out);
    // The logo from its file, downloaded first when there is none; the download ends by signal.
    void FetchLogo();
    // The end of the logo's download: the logo kept when it is a picture, then shown.
    void LogoDownloaded(const QString& logoFile, const QString& fileOrError, int code);
    // The downloaded file becomes the logo file when it holds a picture; it leaves the temp folder.
    void KeepLogo(const QString& logoFile, const QString& downloadedFile);
    void ShowLogo(const QString& logoFile);
    // The plan's fuel units from the fuel-unit choice.
    void ApplyFuelUnits();
    // Writes the shown log as an A4 PDF of as many pages as it needs; false when the file cannot
    // be written.
    bool WritePdf(const QString& fileName);
    void CreateMap(const MapFactory& factory);
    // The airports of the engine on the map, once the engine is set.
    void ShowEngineAirports();
    // Loads the navaids into the vector map on the first switch-on, then sets its flag.
    void ShowNavaidLayer(bool toggle, bool intersections);
    qint64 Elapsed() const;

    Settings* m_settings;
    Ui_Form_Flightplanner* m_ui;
    RouteFPD* m_routeProvider = nullptr;
    // The logo's download while it runs; it deletes itself when done.
    DownloadManager* m_logoDownload = nullptr;
    FlightplanWorker* m_worker = nullptr;
    QFlightplan m_plan;
    AircraftConfigStore m_store;
    QVector<QAirport> m_airports;
    aviation::structs::AircraftData m_aircraftData;
    MapBase* m_vectorMap = nullptr;
    MapBase* m_onlineMap = nullptr;
    ElapsedClock m_clock;
    QElapsedTimer m_steadyClock;
    // Invalid until Init starts it.
    qint64 m_aircraftTimerStart = -1;
    int m_aircraftInterval = 2;
    bool m_mapInitialised = false;
    UserPrompt* m_prompt = nullptr;
    ModalRunner* m_runner = nullptr;
    UrlOpener m_openUrl;
    bool m_busy = false;
    // An engine job started by the window runs (the window is busy until it ends).
    bool m_jobRunning = false;
    // The level of the wind grid being looked up.
    QString m_windGridLevel;
    // What the window does once the running job ends.
    std::function<void(bool finished)> m_afterJob;
    // The shown route was built by the route type, not typed, imported or searched.
    bool m_routeByType = false;
    // How deep SetFlightplan runs inside itself through the airport entry.
    int m_showDepth = 0;
};

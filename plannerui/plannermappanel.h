#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QVector>
#include <QString>
#include <QTimer>

#include <functional>
#include <vector>

#include "aviation/aircraft.h"
#include "aviation/metarlist.h"
#include "navdata/qflightplan.h"

class FlightplanWorker;
class MapBase;
class ModalRunner;
class PlannerBusy;
class QWidget;
class Settings;
class Ui_Form_Flightplanner;

// The planner window's "Map" tab: the map of the chosen kind with the window's plan on it, the
// overlays of its tool row (winds at a level, clouds along the route, airports, navaids,
// intersections) and the own aircraft. The overlays that need the weather are engine jobs; the
// panel keeps the window busy while they run.
class PlannerMapPanel : public QObject
{
    Q_OBJECT

public:
    // Makes the map for map/type: 0 the vector map (parent the map tab), 1 the online map (parent
    // the window), any other value none. The map must be a widget; the window owns it.
    using MapFactory = std::function<MapBase*(int type, QWidget* mapTab, QWidget* window, Settings* settings)>;
    // Milliseconds of a monotonic clock; the aircraft symbol's interval runs on it.
    using ElapsedClock = std::function<qint64()>;

    // Makes the map into the form's map tab and connects the tool row, whose stored states come
    // first. The plan is the window's, read at each use; nothing is owned.
    PlannerMapPanel(QWidget* window, Ui_Form_Flightplanner& form, Settings* settings, const QFlightplan& plan,
                    PlannerBusy& busy, const MapFactory& factory);

    // Not owned; the overlays wait for it.
    void SetWorker(FlightplanWorker* worker);
    // The engine's airports on the map, once the engine holds them (the map adds what it is
    // given, so only once).
    void ShowEngineAirports();
    void SetModalRunner(ModalRunner* runner);
    // Runs InitMap on the vector map, once.
    void InitMap();
    // The aircraft symbol's interval starts now.
    void StartAircraftInterval();

    MapBase* VectorMap() const { return m_vectorMap; }
    MapBase* OnlineMap() const { return m_onlineMap; }
    // An empty clock is the steady clock; the aircraft symbol moves at most once per interval.
    void SetElapsedClock(ElapsedClock clock);
    int AircraftSymbolInterval() const { return m_aircraftInterval; }

    // Draws the plan's route; a route of other points than the last is shown whole, and when the
    // route is gone the map shows where the plan will start (ShowStart). The wind grid and the
    // clouds chosen follow the plan's points.
    void RedrawRoute();
    // Where a plan without a route starts: the departure, else the aircraft, else the departure of
    // before (map/lastpos).
    void ShowStart();
    void SetAircraftData(const aviation::structs::AircraftData& data);
    void SetMetars(const aviation::weather::MetarList& metars);
    // The weather in use changed: the wind grid and the clouds shown are looked up again, the
    // same points in the new weather, as soon as the window is free; until then nothing older is
    // drawn over them.
    void OnWeatherChanged();
    // An overlay waits to be looked up again in the weather in use.
    bool OverlaysStale() const { return m_windsStale || m_cloudsStale; }

signals:
    // A line for the window's message line and log.
    void sigDebugString(const QString& text, int level);
    // The user deleted a point on the map.
    void sigPointsEdited(const QFlightplan& plan);

public slots:
    void OnCenterPos(bool toggle);
    void OnShowWinds(bool toggle);
    void OnShowAirports(bool toggle);
    void OnShowClouds(bool toggle);
    void OnShowNavAids(bool toggle);
    void OnShowIntersections(bool toggle);
    void OnComboBoxWindChanged(int index);
    void OnWayPointClicked(const QWaypoint& waypoint);
    // A plan without a route starts at its new departure.
    void OnDepartureEntered();

private:
    void CreateMap(QWidget* window, const MapFactory& factory);
    // The wind grid's and the cloud overlay's lookups as engine jobs over their points; a lookup
    // that is cancelled or refused takes its overlay off.
    void StartWindGrid();
    void StartClouds();
    // The wind grid's points at that level of the box, around the plan's first point.
    void PlaceWindGrid(int level);
    // The cloud overlay's points dropped and its cells, when drawn, taken off the map.
    void TakeCloudsOff();
    // The wind grid's points once the engine looked them up.
    void ShowWindGrid(const QList<QWaypoint>& points, bool looked);
    // The cloud overlay's points once the engine looked their METARs up.
    void ShowClouds(const QList<QWaypoint>& points);
    // The overlays drawn from an older weather looked up again, one job at a time.
    void RefreshOverlays();
    // The plan's points (longitude, latitude) changed: the wind grid (around its first point) and the
    // clouds (along its route) chosen are looked up for the new plan, or go with a plan that has no
    // points.
    void FollowPlanPoints(const QVector<QPointF>& points);
    // Loads the navaids into the vector map on the first switch-on, then sets its flag.
    void ShowNavaidLayer(bool toggle, bool intersections);
    qint64 Elapsed() const;
    // Shows the area around the latitudes and longitudes on each map, with a margin.
    void ShowAround(double south, double west, double north, double east);

    Ui_Form_Flightplanner& m_ui;
    Settings* m_settings;
    const QFlightplan& m_plan;
    PlannerBusy& m_busy;
    FlightplanWorker* m_worker = nullptr;
    MapBase* m_vectorMap = nullptr;
    MapBase* m_onlineMap = nullptr;
    bool m_mapInitialised = false;
    bool m_engineAirportsShown = false;
    ElapsedClock m_clock;
    QElapsedTimer m_steadyClock;
    // Invalid until the interval starts.
    qint64 m_aircraftTimerStart = -1;
    int m_aircraftInterval = 2;
    aviation::structs::AircraftData m_aircraftData;
    // The level of the wind grid being looked up.
    QString m_windGridLevel;
    // The points of the wind grid at the chosen level and of the clouds switched on, without their
    // weather; empty while neither is shown.
    QList<QWaypoint> m_windGrid;
    QList<QWaypoint> m_cloudGrid;
    bool m_cloudsDrawn = false;
    // The weather in use changed since the overlay's lookup began: its answer is not drawn, and
    // the overlay is looked up again.
    bool m_windsStale = false;
    // The last wind grid drawn was said to have no winds.
    bool m_noWindsSaid = false;
    bool m_cloudsStale = false;
    QTimer m_refresh;
    // The aircraft data came at least once.
    bool m_aircraftKnown = false;
    // The positions of the route shown whole last.
    QVector<QPointF> m_fittedRoute;
    // The plan's points the overlays were last placed for.
    QVector<QPointF> m_overlaidPoints;
    // A route just shown whole stays in view while the aircraft stands where it stood then (an
    // import or a search at the gate): "center aircraft position" follows it again once it moves.
    bool m_routeHoldsCentre = false;
    bool m_routeHoldPlaced = false;
    aviation::Position m_routeHoldAt;
};

#include "plannerui/plannermappanel.h"

#include <QGeoCoordinate>
#include <QPen>
#include <QSet>
#include <QSignalBlocker>

#include <algorithm>
#include <cmath>
#include <utility>

#include "aviation/metar.h"
#include "flightplanner/flightplanworker.h"
#include "map/graphicviewmap.h"
#include "map/quickwidgetmap.h"
#include "plannerui/plannerbusy.h"
#include "plannerui/tablewidgetwaypoints.h"
#include "services/settings.h"
#include "ui_mainwidgetflightplanner.h"

namespace {

constexpr double kRouteWidth = 2.0;
// The cloud grid's points are half a degree apart.
constexpr double kGridStep = 0.5;
// Degrees: the least the map shows around a route or a single point (about 120 NM, the airports
// and navaids labelled), and the latitudes the map can show at all.
constexpr double kMinimumSpan = 2.0;
constexpr double kMaximumLatitude = 80.0;

QPen SymbolPen()
{
    return QPen(Qt::black, 1.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}

MapBase* MakeMap(int type, QWidget* mapTab, QWidget* window, Settings* settings)
{
    switch (type) {
    case 0:
        return new GraphicViewMap(mapTab, settings);
    case 1:
        return new QuickWidgetMap(window, settings);
    default:
        return nullptr;
    }
}

QWaypoint GridPoint(double lat, double lon)
{
    QWaypoint point;
    point.lat = lat;
    point.lon = lon;
    return point;
}

// The cloud overlay's points: 16 around each waypoint's whole degrees, each place once.
QList<QWaypoint> CloudPoints(const QFlightplan& plan)
{
    QList<QWaypoint> points;
    // Every point lies on the half-degree lattice, so its doubled coordinates name it exactly.
    QSet<QPair<int, int>> taken;
    for (const QWaypoint& waypoint : plan.waypoints) {
        const double lat = std::round(waypoint.lat);
        const double lon = std::round(waypoint.lon);
        for (int row = 0; row < 4; ++row) {
            for (int column = 0; column < 4; ++column) {
                const double pointLat = lat - 1.0 + row * kGridStep;
                const double pointLon = lon - 1.0 + column * kGridStep;
                const QPair<int, int> key(int(std::lround(pointLat * 2)), int(std::lround(pointLon * 2)));
                if (taken.contains(key)) {
                    continue;
                }
                taken.insert(key);
                points.append(GridPoint(pointLat, pointLon));
            }
        }
    }
    return points;
}

// The plan's own winds: a point without weather data has no wind to draw.
QFlightplan RouteWinds(QFlightplan plan)
{
    for (QWaypoint& point : plan.waypoints) {
        if (!TableWidgetWaypoints::HasWind(point)) {
            point.windSpeed = -1;
        }
    }
    return plan;
}

} // namespace

PlannerMapPanel::PlannerMapPanel(QWidget* window, Ui_Form_Flightplanner& form, Settings* settings,
                                 const QFlightplan& plan, PlannerBusy& busy, const MapFactory& factory)
    : m_ui(form), m_settings(settings), m_plan(plan), m_busy(busy)
{
    m_steadyClock.start();
    CreateMap(window, factory);

    const struct
    {
        const char* text;
        int feet;
    } levels[] = {{"Route", 0},     {"Surface", 10},  {"2500ft", 2500}, {"FL50", 5000},
                  {"FL100", 10000}, {"FL140", 14000}, {"FL180", 18000}, {"FL240", 24000},
                  {"FL300", 30000}, {"FL380", 38000}, {"FL510", 51000}};
    for (const auto& level : levels) {
        m_ui.comboBox_filter_heights->addItem(QString::fromLatin1(level.text), level.feet);
    }
    connect(m_ui.comboBox_filter_heights, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &PlannerMapPanel::OnComboBoxWindChanged);

    // The stored states come first, so that restoring them runs no slot.
    m_ui.toolButton_centerpos->setChecked(m_settings->getMapCenter());
    m_ui.toolButton_winds->setChecked(m_settings->getMapWind());
    m_ui.toolButton_airport->setChecked(m_settings->getMapAirports());
    connect(m_ui.toolButton_centerpos, &QToolButton::toggled, this, &PlannerMapPanel::OnCenterPos);
    connect(m_ui.toolButton_winds, &QToolButton::toggled, this, &PlannerMapPanel::OnShowWinds);
    connect(m_ui.toolButton_airport, &QToolButton::toggled, this, &PlannerMapPanel::OnShowAirports);
    connect(m_ui.toolButton_clouds, &QToolButton::toggled, this, &PlannerMapPanel::OnShowClouds);
    connect(m_ui.toolButton_navaids, &QToolButton::toggled, this, &PlannerMapPanel::OnShowNavAids);
    connect(m_ui.toolButton_intersections, &QToolButton::toggled, this, &PlannerMapPanel::OnShowIntersections);

    // A burst of changes (METARs, then their upper air) is looked up once; what the window's own
    // work held back follows once it is free.
    m_refresh.setSingleShot(true);
    m_refresh.setInterval(0);
    connect(&m_refresh, &QTimer::timeout, this, &PlannerMapPanel::RefreshOverlays);
    connect(&m_busy, &PlannerBusy::sigChanged, this, [this](bool busy) {
        if (!busy && (m_windsStale || m_cloudsStale)) {
            m_refresh.start();
        }
    });
}

void PlannerMapPanel::CreateMap(QWidget* window, const MapFactory& factory)
{
    const int type = m_settings->getMapType();
    if (type != 0 && type != 1) {
        return;
    }
    MapBase* map =
        factory ? factory(type, m_ui.tab_map, window, m_settings) : MakeMap(type, m_ui.tab_map, window, m_settings);
    auto* widget = dynamic_cast<QWidget*>(map);
    if (!widget) {
        delete map;
        return;
    }
    m_ui.gridLayout_map->addWidget(widget, 1, 0);
    if (type == 0) {
        m_vectorMap = map;
    } else {
        m_onlineMap = map;
    }
    if (auto* vectorMap = qobject_cast<GraphicViewMap*>(widget)) {
        // A waypoint deleted on the map leaves the plan too, which is calculated again. Queued: the
        // map is still inside its menu when it reports, and showing the plan redraws its route.
        connect(vectorMap, &GraphicViewMap::sigFlighplanChanged, this, &PlannerMapPanel::sigPointsEdited,
                Qt::QueuedConnection);
        connect(vectorMap, &GraphicViewMap::sigDebugString, this, &PlannerMapPanel::sigDebugString);
    }
}

void PlannerMapPanel::SetWorker(FlightplanWorker* worker)
{
    if (m_worker) {
        disconnect(m_worker, nullptr, this, nullptr);
    }
    m_worker = worker;
    if (!m_worker) {
        return;
    }
    connect(m_worker, &FlightplanWorker::sigRouteWinds, this, &PlannerMapPanel::ShowWindGrid);
    connect(m_worker, &FlightplanWorker::sigRouteMetars, this, &PlannerMapPanel::ShowClouds);
}

void PlannerMapPanel::SetModalRunner(ModalRunner* runner)
{
    if (auto* vectorMap = dynamic_cast<GraphicViewMap*>(m_vectorMap)) {
        vectorMap->SetModalRunner(runner);
    }
}

void PlannerMapPanel::InitMap()
{
    if (m_vectorMap && !m_mapInitialised) {
        m_mapInitialised = true;
        m_vectorMap->InitMap();
    }
}

void PlannerMapPanel::StartAircraftInterval()
{
    m_aircraftTimerStart = Elapsed();
}

void PlannerMapPanel::SetElapsedClock(ElapsedClock clock)
{
    m_clock = std::move(clock);
}

qint64 PlannerMapPanel::Elapsed() const
{
    return m_clock ? m_clock() : m_steadyClock.elapsed();
}

void PlannerMapPanel::ShowEngineAirports()
{
    if (!m_worker || m_engineAirportsShown || m_worker->Airports().isEmpty()) {
        return;
    }
    m_engineAirportsShown = true;
    if (m_onlineMap) {
        m_onlineMap->ShowAirports(m_worker->Airports(), SymbolPen());
        const QGeoCoordinate last = m_settings->getMapLastPos();
        m_onlineMap->Recenter(last.latitude(), last.longitude());
    }
    if (m_vectorMap) {
        m_vectorMap->ShowAirports(m_worker->Airports(), SymbolPen());
    }
}

void PlannerMapPanel::RedrawRoute()
{
    // A new route is shown whole below; centring on its first point would undo that.
    if (m_vectorMap) {
        m_vectorMap->DrawRoute(m_plan, QColor(Qt::darkRed), kRouteWidth, false);
        if (m_ui.comboBox_filter_heights->currentIndex() == 0) {
            m_vectorMap->DrawWinds(RouteWinds(m_plan));
        }
    }
    if (m_onlineMap) {
        m_onlineMap->DrawRoute(m_plan, QColor(Qt::darkRed), kRouteWidth, false);
    }
    QVector<QPointF> route;
    route.reserve(m_plan.waypoints.size());
    for (const QWaypoint& point : m_plan.waypoints) {
        route.append(QPointF(point.lon, point.lat));
    }
    FollowPlanPoints(route);
    if (route.size() < 2) {
        // A route that is gone leaves the map where the plan will start; an overlay drawn again
        // moves nothing.
        if (!m_fittedRoute.isEmpty()) {
            m_fittedRoute.clear();
            m_routeHoldsCentre = false;
            ShowStart();
        }
        return;
    }
    // The same route calculated again keeps the map where the user left it.
    if (route == m_fittedRoute) {
        return;
    }
    m_fittedRoute = route;
    double south = 90.0;
    double north = -90.0;
    double west = 180.0;
    double east = -180.0;
    for (const QPointF& point : route) {
        south = std::min(south, point.y());
        north = std::max(north, point.y());
        west = std::min(west, point.x());
        east = std::max(east, point.x());
    }
    ShowAround(south, west, north, east);
    m_routeHoldsCentre = true;
    m_routeHoldPlaced = m_aircraftKnown;
    m_routeHoldAt = m_aircraftData.position;
}

void PlannerMapPanel::ShowStart()
{
    const QAirport& departure = m_plan.departure;
    double lat = 0.0;
    double lon = 0.0;
    if (!departure.ident.trimmed().isEmpty() && (departure.lat != 0.0 || departure.lon != 0.0)) {
        lat = departure.lat;
        lon = departure.lon;
        // The departure of today is where the map starts next time when nothing else is known.
        m_settings->setMapLastPos(QGeoCoordinate(lat, lon));
    } else if (m_aircraftKnown) {
        lat = m_aircraftData.position.GetLatitude();
        lon = m_aircraftData.position.GetLongitude();
    } else {
        const QGeoCoordinate last = m_settings->getMapLastPos();
        lat = last.latitude();
        lon = last.longitude();
    }
    ShowAround(lat, lon, lat, lon);
}

void PlannerMapPanel::OnDepartureEntered()
{
    if (m_plan.waypoints.size() < 2) {
        ShowStart();
    }
}

void PlannerMapPanel::ShowAround(double south, double west, double north, double east)
{
    // A margin around the points, and at least a region's worth of map each way (a single point,
    // a route along a parallel or a meridian).
    const double latMargin = std::max((north - south) * 0.1, (kMinimumSpan - (north - south)) / 2.0);
    const double lonMargin = std::max((east - west) * 0.1, (kMinimumSpan - (east - west)) / 2.0);
    south = std::max(south - latMargin, -kMaximumLatitude);
    north = std::min(north + latMargin, kMaximumLatitude);
    west = std::max(west - lonMargin, -180.0);
    east = std::min(east + lonMargin, 180.0);
    for (MapBase* map : {m_vectorMap, m_onlineMap}) {
        if (map) {
            map->ShowArea(south, west, north, east);
        }
    }
}

void PlannerMapPanel::OnCenterPos(bool toggle)
{
    m_settings->setMapCenter(toggle);
    // Asked for now: the map follows the aircraft from its next position on.
    m_routeHoldsCentre = false;
}

void PlannerMapPanel::OnShowWinds(bool toggle)
{
    m_settings->setMapWind(toggle);
    RedrawRoute();
}

void PlannerMapPanel::OnShowAirports(bool toggle)
{
    m_settings->setMapAirports(toggle);
    if (m_onlineMap) {
        m_onlineMap->onShowAirports();
    }
}

void PlannerMapPanel::OnComboBoxWindChanged(int index)
{
    if (index == 0) {
        // The plan's own winds, as its table shows them: no grid follows the weather.
        m_windGrid.clear();
        m_windsStale = false;
        if (m_vectorMap) {
            m_vectorMap->DrawWinds(RouteWinds(m_plan));
        }
        return;
    }
    // A grid needs the engine, and one that is already at work finishes first.
    if (index < 0 || m_plan.waypoints.isEmpty() || !m_worker || m_busy.IsBusy()) {
        return;
    }
    PlaceWindGrid(index);
    StartWindGrid();
}

void PlannerMapPanel::PlaceWindGrid(int level)
{
    const QWaypoint& centre = m_plan.waypoints.first();
    m_windGrid =
        FlightplanWorker::WindGrid(centre.lat, centre.lon, m_ui.comboBox_filter_heights->itemData(level).toInt());
    m_windGridLevel = m_ui.comboBox_filter_heights->itemText(level);
}

void PlannerMapPanel::StartWindGrid()
{
    // Looked up on the engine's job thread in the weather in use now, and drawn when ready.
    m_windsStale = false;
    m_busy.BeginJob();
    // Without its lookup no grid stays, of another level or an older weather: the plan's own
    // winds are shown again.
    m_busy.SetAfterJob([this](bool finished) {
        if (!finished) {
            {
                const QSignalBlocker blocker(m_ui.comboBox_filter_heights);
                m_ui.comboBox_filter_heights->setCurrentIndex(0);
            }
            OnComboBoxWindChanged(0);
        }
    });
    if (!m_worker->StartRouteWinds(m_windGrid)) {
        m_busy.EndJob(false);
    }
}

void PlannerMapPanel::ShowWindGrid(const QList<QWaypoint>& points, bool looked)
{
    // Looked up in a weather that has changed meanwhile: the lookup that follows draws the grid.
    if (m_windsStale) {
        return;
    }
    const bool anyWind =
        std::any_of(points.cbegin(), points.cend(), [](const QWaypoint& point) { return point.windSpeed >= 0; });
    if (m_vectorMap) {
        QFlightplan grid;
        grid.waypoints = QVector<QWaypoint>(points.cbegin(), points.cend());
        m_vectorMap->DrawWinds(grid);
    }
    if (!looked || !anyWind) {
        // With weather in the stores the missing upper air has a reason of its own.
        QString why = looked ? m_worker->WhyNoUpperAir() : QString();
        if (why.isEmpty()) {
            why = QStringLiteral("the weather is missing. Please first download the weather");
        }
        emit sigDebugString(QStringLiteral("(FlightPlanner) - No winds at %1: %2").arg(m_windGridLevel, why), 2);
        m_noWindsSaid = true;
    } else if (m_noWindsSaid) {
        // The warning no longer holds: the line says so rather than keep it.
        m_noWindsSaid = false;
        emit sigDebugString(QStringLiteral("(FlightPlanner) - Winds at %1 drawn").arg(m_windGridLevel), 1);
    }
}

void PlannerMapPanel::OnShowClouds(bool toggle)
{
    if (!toggle) {
        TakeCloudsOff();
        RedrawRoute();
        return;
    }
    if (m_plan.waypoints.isEmpty() || !m_worker || m_busy.IsBusy()) {
        return;
    }
    m_cloudGrid = CloudPoints(m_plan);
    StartClouds();
}

void PlannerMapPanel::StartClouds()
{
    // Looked up on the engine's job thread in the weather in use now, and drawn when ready.
    m_cloudsStale = false;
    m_busy.BeginJob();
    // Without its lookup the overlay is off again, and cells of an older weather go with it.
    m_busy.SetAfterJob([this](bool finished) {
        if (finished) {
            return;
        }
        {
            const QSignalBlocker blocker(m_ui.toolButton_clouds);
            m_ui.toolButton_clouds->setChecked(false);
        }
        TakeCloudsOff();
    });
    if (!m_worker->StartRouteMetars(m_cloudGrid)) {
        m_busy.EndJob(false);
    }
}

void PlannerMapPanel::ShowClouds(const QList<QWaypoint>& points)
{
    // Looked up in a weather that has changed meanwhile: the lookup that follows draws the cells.
    if (m_cloudsStale) {
        return;
    }
    if (m_vectorMap) {
        m_vectorMap->DrawClouds(points);
        m_cloudsDrawn = true;
    }
    RedrawRoute();
}

void PlannerMapPanel::TakeCloudsOff()
{
    m_cloudGrid.clear();
    m_cloudsStale = false;
    if (m_cloudsDrawn && m_vectorMap) {
        m_vectorMap->DrawClouds({});
    }
    m_cloudsDrawn = false;
}

void PlannerMapPanel::FollowPlanPoints(const QVector<QPointF>& points)
{
    if (points == m_overlaidPoints) {
        return;
    }
    m_overlaidPoints = points;
    const int level = m_ui.comboBox_filter_heights->currentIndex();
    if (level > 0) {
        if (m_plan.waypoints.isEmpty()) {
            m_windGrid.clear();
            m_windsStale = false;
            if (m_vectorMap) {
                m_vectorMap->DrawWinds(QFlightplan());
            }
        } else {
            PlaceWindGrid(level);
            m_windsStale = true;
        }
    }
    if (m_ui.toolButton_clouds->isChecked()) {
        if (m_plan.waypoints.isEmpty()) {
            TakeCloudsOff();
        } else {
            m_cloudGrid = CloudPoints(m_plan);
            m_cloudsStale = true;
        }
    }
    // Looked up as soon as the window is free (a new plan usually comes at the end of its job).
    if (m_windsStale || m_cloudsStale) {
        m_refresh.start();
    }
}

void PlannerMapPanel::OnWeatherChanged()
{
    m_windsStale = true;
    m_cloudsStale = true;
    m_refresh.start();
}

void PlannerMapPanel::RefreshOverlays()
{
    // The window's own work comes first; its end brings the refresh back.
    if (m_busy.IsBusy() || !m_worker) {
        return;
    }
    if (m_windsStale) {
        m_windsStale = false;
        if (m_vectorMap && !m_windGrid.isEmpty()) {
            if (m_settings->getMapWind()) {
                // The clouds follow once this job has ended.
                StartWindGrid();
                return;
            }
            // Switched off, the barbs of the weather before go; the next level picked draws anew.
            m_vectorMap->DrawWinds(QFlightplan());
        }
    }
    if (m_cloudsStale) {
        m_cloudsStale = false;
        if (m_vectorMap && !m_cloudGrid.isEmpty() && m_ui.toolButton_clouds->isChecked()) {
            StartClouds();
        }
    }
}

void PlannerMapPanel::OnShowNavAids(bool toggle)
{
    ShowNavaidLayer(toggle, false);
}

void PlannerMapPanel::OnShowIntersections(bool toggle)
{
    ShowNavaidLayer(toggle, true);
}

void PlannerMapPanel::ShowNavaidLayer(bool toggle, bool intersections)
{
    if (!m_vectorMap) {
        return;
    }
    QToolButton* button = intersections ? m_ui.toolButton_intersections : m_ui.toolButton_navaids;
    if (toggle && m_vectorMap->NavaidCount() < 10) {
        if (m_busy.IsBusy()) {
            const QSignalBlocker blocker(button);
            button->setChecked(false);
            return;
        }
        PlannerBusy::Scope busy(m_busy);
        m_ui.label_progress->setTextFormat(Qt::PlainText);
        m_ui.label_progress->setText(QStringLiteral("Please wait a moment ... the waypoints are being initialized."));
        // Painted now, before the window blocks, without running any other event meanwhile.
        m_ui.label_progress->repaint();
        if (!m_worker || !m_worker->LoadWaypointsAndNavaids()) {
            m_ui.label_progress->setTextFormat(Qt::RichText);
            m_ui.label_progress->setText(QStringLiteral("<b style='color:red'>no waypoints found</b>"));
            // The overlay stays off, and so does its button.
            const QSignalBlocker blocker(button);
            button->setChecked(false);
            return;
        }
        m_vectorMap->ShowNavaids(m_worker->Waypoints(), SymbolPen());
        m_ui.label_progress->clear();
    }
    if (intersections) {
        m_vectorMap->showIntersections = toggle;
    } else {
        m_vectorMap->showNavaids = toggle;
    }
    m_vectorMap->UpdateVisibleLabels();
}

void PlannerMapPanel::OnWayPointClicked(const QWaypoint& waypoint)
{
    if (m_vectorMap) {
        m_vectorMap->CenterOn(waypoint);
    }
}

void PlannerMapPanel::SetAircraftData(const aviation::structs::AircraftData& data)
{
    m_aircraftData = data;
    m_aircraftKnown = true;
    // The symbol waits for the start of the interval.
    if (m_aircraftTimerStart < 0) {
        return;
    }
    const qint64 now = Elapsed();
    if (now - m_aircraftTimerStart <= qint64(m_aircraftInterval) * 1000) {
        return;
    }
    m_aircraftTimerStart = now;
    if (m_routeHoldsCentre && !m_routeHoldPlaced) {
        m_routeHoldPlaced = true;
        m_routeHoldAt = m_aircraftData.position;
    }
    // A nautical mile from where the route was shown: the aircraft is on its way.
    constexpr double kMovedNm = 1.0;
    if (m_routeHoldsCentre && m_routeHoldAt.DistanceTo(m_aircraftData.position) > kMovedNm) {
        m_routeHoldsCentre = false;
    }
    const bool centre = m_ui.toolButton_centerpos->isChecked() && !m_routeHoldsCentre;
    for (MapBase* map : {m_vectorMap, m_onlineMap}) {
        if (map) {
            map->SetAircraftPosition(m_aircraftData, SymbolPen(), centre);
        }
    }
}

void PlannerMapPanel::SetMetars(const aviation::weather::MetarList& metars)
{
    if (m_vectorMap) {
        m_vectorMap->SetMetars(metars);
    }
}

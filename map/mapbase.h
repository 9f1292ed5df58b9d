#pragma once

#include <QColor>
#include <QList>
#include <QPen>
#include <QPixmap>
#include <QVector>
#include <cstdint>
#include <vector>

#include "aviation/metarlist.h"
#include "navdata/qairport.h"
#include "navdata/qflightplan.h"
#include "navdata/qstation.h"
#include "navdata/qwaypoint.h"
#include "map/maptrack.h"

class QGraphicsPathItem;
class QGraphicsPixmapItem;
class QGraphicsPolygonItem;
class QGraphicsTextItem;
class Settings;

namespace aviation::structs {
struct AircraftData;
}
// An airport with its scene coordinates on the vector map.
struct AirportXY : public QAirport
{
    AirportXY() = default;
    // Position, names, elevation and runways of the airport; procedures and METAR text stay empty.
    explicit AirportXY(const QAirport& airport);

    std::int32_t x = 0;
    std::int32_t y = 0;
};

// A navaid or fix with its scene coordinates on the vector map.
struct WaypointXY : public QWaypoint
{
    WaypointXY() = default;
    // Names, position, elevation and type of the waypoint; the rest keeps the defaults.
    explicit WaypointXY(const QWaypoint& waypoint);

    std::int32_t x = 0;
    std::int32_t y = 0;
};

// What the planner window and the flight map window ask of a map, whichever view stands behind
// it, and the drawing state the views share. Views derive from their widget class first.
class MapBase
{
public:
    MapBase();
    virtual ~MapBase();
    MapBase(const MapBase&) = delete;
    MapBase& operator=(const MapBase&) = delete;

    // Once, before anything else is drawn: the base layers lie below everything added later.
    virtual void InitMap() = 0;
    virtual void DrawRoute(QFlightplan plan, QColor colour, double width, bool centre) = 0;
    virtual void ShowFlight(MapTrack track) = 0;
    virtual void ShowAirports(QVector<QAirport> airports, QPen pen) = 0;
    virtual void ShowNavaids(QVector<QWaypoint> navaids, QPen pen) = 0;
    virtual void SetAircraftPosition(aviation::structs::AircraftData& data, QPen pen, bool centre) = 0;
    virtual void DrawWinds(QFlightplan plan) = 0;
    virtual void DrawClouds(QList<QWaypoint> points) = 0;
    virtual void CenterOn(QStation station) = 0;
    virtual void SetMetars(aviation::weather::MetarList metars) = 0;

    // What only one of the views does; the other leaves it alone. The vector map lays its labels
    // out again after a change of the two flags below; the online map moves its centre and
    // rebuilds its airport markers from map/airports.
    virtual void UpdateVisibleLabels() {}
    virtual void Recenter(double /*lat*/, double /*lon*/) {}
    virtual void onShowAirports() {}
    // Shows the area between the two latitudes and longitudes (degrees), as large as the map's
    // widget allows. The vector map keeps it so as the widget changes size, until the user or a
    // centring moves the map.
    virtual void ShowArea(double /*south*/, double /*west*/, double /*north*/, double /*east*/) {}

    // The settings belong to the application and outlive every map; null for a map without them.
    void SetSettings(Settings* settings);
    // Navaids and fixes handed over so far.
    int NavaidCount() const { return m_navaids.size(); }

    // Set by the owner, which then lays the labels out again.
    bool showNavaids = false;
    bool showIntersections = false;

protected:
    Settings* m_settings = nullptr;
    double m_routeWidth = 0.0;
    QFlightplan m_plan;
    QColor m_routeColour;
    // The route's line, or a recorded flight's track.
    QGraphicsPathItem* m_routeLine = nullptr;
    QVector<QGraphicsTextItem*> m_routeLabels;
    QVector<QGraphicsPathItem*> m_waypointMarkers;
    QVector<QGraphicsPixmapItem*> m_windSymbols;
    bool m_routeShown = false;
    QVector<AirportXY> m_airports;
    QVector<WaypointXY> m_navaids;
    // Ascending speed: index 0 is the 5 kt barb.
    QVector<QPixmap> m_windBarbs;
    QList<QGraphicsPolygonItem*> m_cloudCells;
};

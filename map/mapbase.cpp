/*
 * Converts navdata airports and waypoints into the map's copies, whose x and y stay zero until a
 * view places them, and stores the settings pointer the views read.
 */
#include "map/mapbase.h"

// Field by field; any member not listed keeps its default.
AirportXY::AirportXY(const QAirport& airport)
{
    lat = airport.lat;
    lon = airport.lon;
    name = airport.name;
    ident = airport.ident;
    region = airport.region;
    elevation = airport.elevation;
    runways = airport.runways;
    longestRunway = airport.longestRunway;
}

WaypointXY::WaypointXY(const QWaypoint& waypoint)
{
    name = waypoint.name;
    ident = waypoint.ident;
    region = waypoint.region;
    lat = waypoint.lat;
    lon = waypoint.lon;
    elevation = waypoint.elevation;
    type = waypoint.type;
}

MapBase::MapBase() = default;

MapBase::~MapBase() = default;

void MapBase::SetSettings(Settings* settings)
{
    // Only stored; nothing is read from it here.
    m_settings = settings;
}

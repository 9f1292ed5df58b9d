#pragma once

#include <cstdint>

#include "navdata/qwaypoint.h"

// The kind of a plan point, as QWaypoint::type holds it. The numbers are those of the navigation
// data, the plan files and the waypoint table: they must not change.
enum class WaypointKind : std::uint8_t {
    Unknown = 0,
    Airport = 1,
    Vor = 2,
    VorDme = 3,
    Dme = 4,
    Ndb = 5,
    Ils = 6,
    IlsDme = 7,
    Fix = 8,
    OtherNavaid = 9,
};

inline constexpr std::uint8_t KindValue(WaypointKind kind)
{
    return static_cast<std::uint8_t>(kind);
}

inline WaypointKind KindOf(const QWaypoint& point)
{
    return static_cast<WaypointKind>(point.type);
}

inline bool IsKind(const QWaypoint& point, WaypointKind kind)
{
    return point.type == KindValue(kind);
}

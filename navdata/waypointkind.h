#pragma once

#include <QObject>

#include <cstdint>

namespace waypoints {
Q_NAMESPACE

// The kind of a route point or navaid. The numbers are those of the navigation data, the plan files,
// the database's type column and the waypoint table: they must not change. A number without a name
// here passes through as it is and matches none of the names.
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
    // A point of the user's own, by position (the FSX/Prepar3D plans' "User").
    User = 10,
};
Q_ENUM_NS(WaypointKind)

// The one way from a stored number to a kind; every number is kept.
constexpr WaypointKind KindFromNumber(std::uint8_t number)
{
    return static_cast<WaypointKind>(number);
}

constexpr std::uint8_t KindValue(WaypointKind kind)
{
    return static_cast<std::uint8_t>(kind);
}

} // namespace waypoints

using waypoints::KindFromNumber;
using waypoints::KindValue;
using waypoints::WaypointKind;

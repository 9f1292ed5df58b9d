#pragma once

#include <QString>
#include <QVector>

#include "navdata/qwaypoint.h"

// The route text the RouteFinder web site prints, as the user pastes it into the planner: one
// waypoint per line, read by fixed columns. A pure function of the text.
namespace routefindertext {

// Columns of a waypoint line, counted from 0.
constexpr int kIdentColumn = 0;
constexpr int kIdentLength = 5;
constexpr int kLatitudeColumn = 28;
constexpr int kLatitudeLength = 13;
constexpr int kLongitudeColumn = 42;
constexpr int kLongitudeLength = 14;
constexpr int kNameColumn = 57;
// Shorter lines carry no waypoint.
constexpr int kMinLineLength = 58;

// The line that ends the list; it is never a waypoint itself.
extern const QString kEndMarker;

// One fix (type 8) per line of at least kMinLineLength characters whose latitude column starts
// with N or S and longitude column with E or W, in order, up to the end marker. A "\r" ending a
// line is dropped first. The ident is taken as it stands, trailing blanks included; the name is
// the rest of the line without surrounding blanks; region and altitude stay empty.
QVector<QWaypoint> ReadWaypoints(const QString& text);

} // namespace routefindertext

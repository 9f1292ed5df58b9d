#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

#include "navdata/qflightplan.h"

// Readers of the flight-plan database's JSON replies, pure functions of the reply text.
// A value of the wrong JSON type reads as absent; each such finding is named in `problems` by key
// and position only, never with text of the reply, so the line can go to the program's log.
// Whole numbers are read within +-2147483647: no reply can produce INT_MIN.
namespace fpdreplies {

struct Notes
{
    // For the developer output: "Failed to create JSON doc." and the like.
    QStringList debugLines;
    // Why the reply could not be read as it should; empty when it could.
    QStringList problems;
};

// The service check: true when the root reply's "message" is the text "OK".
bool ReadServiceMessage(const QString& body, Notes& notes);

struct User
{
    // The reply carried a usable "id".
    bool found = false;
    int id = 0;
    QString name;
    QString location;
};

// The reply of "/me".
User ReadUser(const QString& body, Notes& notes);

struct Plans
{
    // Elements of the reply's array, accepted or not.
    int arraySize = 0;
    QList<QFlightplan> plans;
};

// A search reply: one plan per element with "id", "fromICAO" and "toICAO", in order. A plan cruises
// at its stated "maxAltitude", or at the altitude of its highest node when it states none. A plan
// with an ident, a name or a title longer than PlanTextLimit allows is left out, as a problem.
Plans ReadPlans(const QString& body, Notes& notes);

// The waypoint kind of a node's "type" text; Unknown for a text outside the table.
WaypointKind NodeType(const QString& text);

} // namespace fpdreplies

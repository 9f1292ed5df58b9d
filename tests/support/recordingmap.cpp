/*
 * Implements a map that draws nothing. Each MapBase override appends a Call named after itself and
 * fills only the fields that operation takes, so the rest keep their defaults. Tests read the log
 * in call order, filtered by name with Calls or as bare names with Names, and empty it with Clear.
 */
#include "support/recordingmap.h"

#include <QStringList>

#include "aviation/aircraft.h"
#include "aviation/metar.h"

namespace testsupport {

namespace {

// Starts a Call with only its name set. Every other field keeps its in-class default: zero, false
// or empty.
RecordingMap::Call Named(const char* name)
{
    RecordingMap::Call call;
    call.name = QString::fromLatin1(name);
    return call;
}

} // namespace

RecordingMap::RecordingMap(QWidget* parent) : QWidget(parent)
{
}

void RecordingMap::InitMap()
{
    calls.append(Named("InitMap"));
}

void RecordingMap::DrawRoute(QFlightplan plan, QColor colour, double width, bool centre)
{
    Call call = Named("DrawRoute");
    call.plan = plan;
    call.colour = colour;
    call.width = width;
    call.centre = centre;
    calls.append(call);
}

// The track itself is not kept; only the fact of the call is logged.
void RecordingMap::ShowFlight(MapTrack)
{
    calls.append(Named("ShowFlight"));
}

void RecordingMap::ShowAirports(QVector<QAirport> airports, QPen pen)
{
    Call call = Named("ShowAirports");
    call.airports = airports;
    call.pen = pen;
    calls.append(call);
}

void RecordingMap::ShowNavaids(QVector<QWaypoint> navaids, QPen pen)
{
    Call call = Named("ShowNavaids");
    // The vector is copied into a QList because Call.points is a QList, which DrawClouds fills
    // too.
    call.points = QList<QWaypoint>(navaids.cbegin(), navaids.cend());
    call.pen = pen;
    calls.append(call);
    // Besides the log, each navaid is appended to m_navaids, so repeated calls accumulate. For
    // example, calls with 3 and then 2 navaids leave 5 there, and Clear does not empty it.
    for (const QWaypoint& navaid : navaids) {
        m_navaids.append(WaypointXY(navaid));
    }
}

void RecordingMap::SetAircraftPosition(aviation::structs::AircraftData& data, QPen pen, bool centre)
{
    Call call = Named("SetAircraftPosition");
    call.pen = pen;
    call.centre = centre;
    // Only the position is taken from the aircraft data.
    call.lat = data.position.GetLatitude();
    call.lon = data.position.GetLongitude();
    calls.append(call);
}

void RecordingMap::DrawWinds(QFlightplan plan)
{
    Call call = Named("DrawWinds");
    call.plan = plan;
    calls.append(call);
}

void RecordingMap::DrawClouds(QList<QWaypoint> points)
{
    Call call = Named("DrawClouds");
    call.points = points;
    calls.append(call);
}

void RecordingMap::CenterOn(QStation station)
{
    Call call = Named("CenterOn");
    call.lat = station.lat;
    call.lon = station.lon;
    calls.append(call);
}

void RecordingMap::SetMetars(aviation::weather::MetarList metars)
{
    Call call = Named("SetMetars");
    // A null list is logged as 0, the same as an empty one, so tests cannot tell them apart.
    call.metars = metars ? int(metars->size()) : 0;
    calls.append(call);
}

void RecordingMap::UpdateVisibleLabels()
{
    calls.append(Named("UpdateVisibleLabels"));
}

void RecordingMap::Recenter(double lat, double lon)
{
    Call call = Named("Recenter");
    call.lat = lat;
    call.lon = lon;
    calls.append(call);
}

void RecordingMap::ShowArea(double south, double west, double north, double east)
{
    Call call = Named("ShowArea");
    call.south = south;
    call.west = west;
    call.north = north;
    call.east = east;
    calls.append(call);
}

void RecordingMap::onShowAirports()
{
    calls.append(Named("onShowAirports"));
}

// A linear scan that keeps log order; a name never called gives an empty list.
QList<RecordingMap::Call> RecordingMap::Calls(const QString& name) const
{
    QList<Call> found;
    for (const Call& call : calls) {
        if (call.name == name) {
            found.append(call);
        }
    }
    return found;
}

// Gives one entry per call, duplicates included.
QStringList RecordingMap::Names() const
{
    QStringList names;
    for (const Call& call : calls) {
        names << call.name;
    }
    return names;
}

} // namespace testsupport

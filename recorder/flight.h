#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QTime>

// One sample of a recorded track.
struct FlightPosition
{
    double lat = 0.0;
    double lon = 0.0;
    // ft above ground
    int height = 0;
    int trueAirspeed = 0;
    int groundSpeed = 0;
    double heading = 0.0;
    double groundTrack = 0.0;
    // Flight time since take-off, as midnight plus the elapsed seconds.
    QTime time;
    // The flight phase in force when the sample was taken.
    int state = 0;
};

// One recorded flight: who flew from where to where, when, how hard it landed, and its track.
// Plain values, so the maps can take it without linking the recorder.
struct Flight
{
    // Place in the browser's list.
    int id = 0;
    QString aircraftName;
    QString aircraftReg;
    QString dep;
    QString dest;
    QDateTime takeOffTime;
    QDateTime landingTime;
    // ft/min at touchdown, signed as the aircraft data has it.
    int landingRate = 0;
    QList<FlightPosition> positions;
    // The file the record was last read from.
    QString fileName;
};

#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QTime>

#include <optional>

namespace aviation::structs {
struct AircraftData;
}

// One sample of a recorded track. A sample read from a file holds only what the file keeps
// (position, height, time, state); the others are 0.
struct FlightPosition
{
    FlightPosition() = default;
    // Position, height, speeds, heading and track of the aircraft, with the flight time and phase.
    FlightPosition(const aviation::structs::AircraftData& data, QTime time, int state);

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

// Where the recording of a flight stood when the program ended in the air: what a later start
// needs to go on with the flight when the simulator still flies it.
struct FlightResume
{
    // The aircraft's title, position and simulator time (seconds since 1970) at its last record.
    QString aircraftTitle;
    double lat = 0.0;
    double lon = 0.0;
    qint64 simulatorTime = 0;
    // Where the flight time counts from (the first climb for a flight first seen in the air).
    QDateTime flightTimeFrom;
    // The departure field's elevation (ft), and whether the airport list agreed with the simulator there.
    int fieldElevation = 0;
    bool airportListTrusted = true;
    // The highest ground speed of the flight so far (kt); 0 where an older file does not say.
    int topGroundSpeed = 0;
};

// One recorded flight: who flew from where to where, when, how hard it landed, and its track.
// Plain values, so the maps can take it without linking the recorder.
struct Flight
{
    // How much of a flight the file read holds.
    enum class FileState {
        Whole,
        // It ends before its list of positions does.
        CutShort,
        // Its list of positions is damaged otherwise.
        Damaged,
    };

    // A ".flt" file: ini with a Flight group and a Positions array. GUI thread only.
    // Reads a whole file; false for a missing, unreadable, empty, binary, cut or damaged file (no
    // Flight group, a list of positions without its end or with fewer than it names, a position
    // without a latitude or longitude), the record then unchanged and the reason in words in error
    // when given. Otherwise every field but id is replaced (fileName becomes the path); other values
    // that do not read are empty, null or 0.
    bool Load(const QString& path, QString* error = nullptr);
    // Reads only the Flight group (and fileName); the samples are dropped. False, with the reason
    // in error when given, for a path that cannot be read or a file that is no flight at all (empty,
    // binary, without a Flight group); a flight cut short still has its header, and fileState and
    // damage say what Load would refuse.
    bool LoadHeader(const QString& path, QString* error = nullptr);
    // Writes a fresh, whole file at path (id and fileName are not written). True only when it is
    // complete on disk; a failed write leaves no file there, or the old one as it was, and the
    // reason in words in error when given.
    bool Save(const QString& path, QString* error = nullptr) const;

    // No flight file is larger (a sample every ten seconds for weeks): a larger file is not read.
    static constexpr qint64 MaxFileBytes = 64 * 1024 * 1024;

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
    // What the file read holds, and why it is no whole flight (empty for a whole one).
    FileState fileState = FileState::Whole;
    QString damage;
    // Only in a flight saved when the program ended in the air (its own group in the file).
    std::optional<FlightResume> resume;
};

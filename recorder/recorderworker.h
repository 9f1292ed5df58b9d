#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTime>

#include <functional>

#include "aviation/aircraft.h"
#include "recorder/flight.h"

class RecorderHost;

namespace aviation::weather {
class Station;
}

// The flight recorder: follows the flight phase from each aircraft record, keeps a track sample
// every ten seconds during a recording and, when the aircraft stands parked after a landing or
// leaves again for a new flight, writes the flight as a ".flt" file into the flights folder (only
// with recorder/enable on). Heights for the descent and the approach are taken above the ground,
// so flights to high fields land as well. No timer and no thread of its own: all work happens in
// setAircraftData and ConnectionLost, on the GUI thread.
class RecorderWorker : public QObject
{
    Q_OBJECT

public:
    // The flight phase (AircraftStatus), 0..12.
    enum Phase {
        NoStatus = 0,
        Parking = 1,
        Boarding = 2,
        Pushback = 3,
        Taxi = 4,
        TakeOff = 5,
        Climb = 6,
        Cruise = 7,
        Descent = 8,
        Approach = 9,
        Landing = 10,
        GoAround = 11,
        // Rolled out after the landing; it has no text of its own.
        RolledOut = 12,
    };

    // Milliseconds since 1970 UTC.
    using WallClock = std::function<qint64()>;

    // The host is not owned and outlives the recorder (normally it is also the parent).
    RecorderWorker(RecorderHost* host, QObject* parent);
    ~RecorderWorker() override;

    // One update from the aircraft record of a poll.
    void setAircraftData(const aviation::structs::AircraftData& data);
    // The simulator is gone: a flight under way is saved as it stands (an unfinished flight, when
    // it has not landed) and the next record begins a new one. The path saved, else empty.
    QString ConnectionLost();

    // "no status" for every value outside 1..11.
    static QString StatusText(int status);
    QString GetStatusText() const;
    // The flight time as a time of day; invalid from 24 hours on.
    QTime GetFlightTime() const;
    int GetPhase() const { return m_status; }
    // ft/min at the last touchdown.
    int GetLandingRate() const { return m_landingRate; }
    // The flight recorded so far.
    const Flight& GetFlight() const { return m_flight; }

    // Seam for "now" (unless rec/usefstime takes the simulator's time) and the file names; an
    // empty clock puts the system clock back.
    void SetWallClock(WallClock clock);

public slots:
    // Drops the flight being recorded and starts over at 0; the sample stopwatch keeps running.
    void restart();

signals:
    // Whenever a phase rule matches, also when the phase stays the same; 0 from restart.
    void sigAircraftStatusChanged(int status);
    void sigDebugString(QString text, int level);

private:
    // Applies the first rule that holds, if any.
    void ApplyRules(const aviation::structs::AircraftData& data);
    void SetStatus(int status);
    void RecordTakeOff(const aviation::structs::AircraftData& data, int previous);
    void RecordLanding(const aviation::structs::AircraftData& data);
    void EndFlight();
    // Writes the flight into the flights folder when recording; the path written, else empty.
    QString SaveFlight(const QString& note, int level);
    // After a full-stop landing: the aircraft takes off again, or taxis again after it stood with
    // the brake set, without having been shut down at the stand.
    bool NewFlightBegins(const aviation::structs::AircraftData& data) const;
    // The ground the descent and approach heights are taken from (ft above sea level).
    int GroundElevation(const aviation::structs::AircraftData& data) const;
    bool RecordingEnabled() const;
    void StartSampleClock();
    aviation::weather::Station NearestAirport(const aviation::structs::AircraftData& data) const;
    qint64 WallNow() const;

    RecorderHost* m_host;
    WallClock m_wallClock;
    // Elapsed-clock reading at the sample stopwatch's last start; -1 = not running.
    qint64 m_sampleStart = -1;
    QDateTime m_now;
    Flight m_flight;
    aviation::structs::AircraftData m_aircraftData;
    QDateTime m_takeOffTime;
    QDateTime m_landingTime;
    int m_flightSeconds = 0;
    int m_status = NoStatus;
    int m_topAltitude = 0;
    int m_maxAltitude = 0;
    int m_landingRate = 0;
    // Elevation of the departure field (ft), the ground for records without a height above it.
    int m_fieldElevation = 0;
    // Stood still with the brake set since the full-stop landing.
    bool m_stoodAfterLanding = false;
};

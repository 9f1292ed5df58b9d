#pragma once

#include <QDateTime>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTime>

#include <functional>
#include <optional>

#include "aviation/aircraft.h"
#include "aviation/station.h"
#include "recorder/flight.h"

class BackgroundFlightWriter;
class FlightSaver;
class RecorderHost;

// The flight recorder: follows the flight phase from each aircraft record, keeps a track sample
// every ten seconds during a recording and, when the aircraft stands parked after a landing or
// leaves again for a new flight, writes the flight as a ".flt" file into the flights folder (only
// with recorder/enable on). The approach is judged against the airport ahead (its field elevation,
// within 20 NM), so that high ground before it is no approach; where the airport list and the
// simulator disagree about the departure field, the ground below stands in. Each connection starts
// the phases afresh; a flight cut by the end of a connection goes on when the aircraft is still
// flying it. No thread of its own: all work happens in setAircraftData and the connection calls,
// on the GUI thread.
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
        // Rolled out after the landing, on the way to the stand ("Landed").
        RolledOut = 12,
    };

    // Milliseconds since 1970 UTC.
    using WallClock = std::function<qint64()>;

    // The host is not owned and outlives the recorder (normally it is also the parent).
    RecorderWorker(RecorderHost* host, QObject* parent);
    ~RecorderWorker() override;

    // One update from the aircraft record of a poll.
    void setAircraftData(const aviation::structs::AircraftData& data);
    // A connection to the simulator is made: the phases start afresh from what it reports. A
    // flight cut by the end of the connection before goes on, with its departure and take-off,
    // when the first record finds the same aircraft still flying near where it was.
    void Connected();
    // The connection to the simulator ended (lost, or closed by the user): a flight under way is
    // saved as it stands (an unfinished flight, when it has not landed) and the next record begins
    // anew. The path saved, else empty.
    QString ConnectionLost(bool byUser = false);
    // The program ends: a flight under way is saved as at a disconnect, and a flight cut in the air
    // (now or by a disconnect before) keeps in its file where it stood, so that a connection of a
    // later start goes on with it while the simulator still flies it. Records that still come are
    // not taken. The path saved, else empty.
    QString ProgramEnds();
    // The program goes on after all (the user kept it open): records are taken again, and the next
    // one goes on with the flight saved at ProgramEnds.
    void ProgramGoesOn();
    // A flight left at an earlier end of the program was restored into the flight file at path
    // while this connection records: when the connection found the same aircraft flying where that
    // flight could have got to, the recording goes on as that one flight, in that file. True then.
    bool GoOnWithRestored(const QString& path);

    // The departure of a flight first seen in the air.
    static const QString UnseenDeparture;

    // "Landed" for a flight rolled out after its landing; "no status" for every value outside 1..12.
    static QString StatusText(int status);
    QString GetStatusText() const;
    // The flight time as a time of day; invalid from 24 hours on.
    QTime GetFlightTime() const;
    int GetPhase() const { return m_status; }
    // ft/min at the last touchdown.
    int GetLandingRate() const { return m_landingRate; }
    // The flight recorded so far.
    const Flight& GetFlight() const { return m_flight; }
    // What writes the flights and keeps those it could not write.
    FlightSaver* GetSaver() const { return m_saver; }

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
    // A flight whose recording was cut by the end of a connection, as it stood then.
    struct Interrupted
    {
        Flight flight;
        // Where it was saved (empty when it was not); the flight that goes on replaces that file.
        QString path;
        QDateTime takeOffTime;
        aviation::structs::AircraftData last;
        int fieldElevation = 0;
        bool listTrusted = true;
        // Its file tells a later start where it stood.
        bool resumable = false;
        // Found in the file of an earlier run of the program.
        bool fromEarlierRun = false;
        // Cut by this run's end, which did not come after all.
        bool byProgramEnd = false;
        // Its highest ground speed (kt): how far it can have got meanwhile.
        int topGroundSpeed = 0;
        // Files of older states of the same flight, removed once it goes on.
        QStringList superseded;
    };

    // Applies the first rule that holds, if any.
    void ApplyRules(const aviation::structs::AircraftData& data);
    void SetStatus(int status);
    // The first record of a flight on the ground: where it starts, and whether the airport list
    // agrees with the simulator about the field there.
    void NoteStart(const aviation::structs::AircraftData& data);
    void RecordTakeOff(const aviation::structs::AircraftData& data, int previous);
    // Airborne without a take-off record: one seen on the ground took off between two records;
    // one first seen in the air has a departure nobody saw.
    void TakeOffUnseen(const aviation::structs::AircraftData& data, int previous);
    void RecordLanding(const aviation::structs::AircraftData& data);
    void EndFlight();
    // Writes the flight into the flights folder when recording; the path written, else empty.
    QString SaveFlight(const QString& note, int level);
    // Saves a flight under way as it stands and begins anew; a flight still flying is kept to go on
    // with, and with forLaterStart its file tells a later start where it stood.
    QString CutFlight(const QString& note, bool forLaterStart);
    static FlightResume ResumeOf(const Interrupted& cut);
    // The flight under way as a cut would keep it.
    Interrupted CurrentCut() const;
    // A flight file with its [Resume] group as a cut of an earlier run.
    static Interrupted CutFromFile(const Flight& flight, const QString& path);
    // The newest flight of the aircraft of that title cut in the air when an earlier run of the
    // program ended, not yet weighed; files of other aircraft are passed over.
    std::optional<Interrupted> FlightCutAtProgramEnd(const std::wstring& title);
    // After a reconnect: the first record goes on with the flight cut before, when it is that one.
    void ResumeIfSameFlight(const aviation::structs::AircraftData& data);
    // The record can be of the cut flight still flying: the same aircraft, in the air, its clock not
    // set back, within the time a break lasts and no farther than the flight's own speed takes it.
    static bool CouldBeSameFlight(const Interrupted& cut, const aviation::structs::AircraftData& data);
    // The flight so far into its file, off the GUI thread: at once with now, else when a minute
    // has gone by on the computer's or on the simulator's clock since the last time.
    void Checkpoint(const aviation::structs::AircraftData& data, bool now);
    void OnCheckpointWritten(const QString& path, bool ok, const QString& reason);
    // Still in the air (a later connection may find it flying on).
    bool Flying() const;
    // A free path for a new flight file named after the time of writing.
    QString NewFlightPath() const;
    // After a full-stop landing: the aircraft takes off again, or taxis again after it stood with
    // the brake set, without having been shut down at the stand.
    bool NewFlightBegins(const aviation::structs::AircraftData& data) const;
    // The ground the descent heights are taken from (ft above sea level).
    int GroundElevation(const aviation::structs::AircraftData& data) const;
    // Low enough above the field ahead for the approach: a third of the flight's top above it.
    bool ApproachHeightReached(const aviation::structs::AircraftData& data);
    // The airport within 20 NM the approach is judged against; none when there is none.
    std::optional<aviation::weather::Station> AirportAhead(const aviation::structs::AircraftData& data);
    bool RecordingEnabled() const;
    void StartSampleClock();
    std::optional<aviation::weather::Station> NearestAirport(const aviation::Position& position) const;
    qint64 WallNow() const;

    RecorderHost* m_host;
    FlightSaver* m_saver;
    BackgroundFlightWriter* m_writer;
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
    // Where the flight stood first, and the airport nearest to it (the departure).
    std::optional<aviation::Position> m_startPosition;
    std::optional<aviation::weather::Station> m_startAirport;
    // The airport list's elevations match the simulator's ground (checked at the start).
    bool m_listTrusted = true;
    // The last search for the airport ahead: where it was made and what it found.
    std::optional<aviation::Position> m_searchedAt;
    std::optional<aviation::weather::Station> m_airportAhead;
    // The airport the approach was begun to, and the lowest altitude of the approach.
    std::optional<aviation::weather::Station> m_approachField;
    int m_approachLow = 0;
    // The file the flight goes to: the one its part before a reconnect was saved in.
    QString m_savePath;
    std::optional<Interrupted> m_interrupted;
    // Files of flights cut at a program's end that a connection of this run has weighed already.
    QSet<QString> m_weighedCuts;
    // The next record is the first of a connection.
    bool m_firstOfConnection = false;
    // That record looks for a flight of its aircraft in the files of earlier runs.
    bool m_searchEarlierRuns = false;
    // The highest ground speed of the flight (kt).
    int m_topGroundSpeed = 0;
    // The file the flight so far is written to while it is flown, and when it was last written
    // (monotonic ms, -1 = not yet; the simulator's seconds).
    QString m_checkpointPath;
    qint64 m_checkpointElapsed = -1;
    qint64 m_checkpointSimulatorTime = 0;
    // A failed write of the flight so far has been logged.
    bool m_checkpointFailureSaid = false;
    // The first record of this connection, and how the recording under way relates to it: begun or
    // picked up from a file with it (with the samples it had then, and where that file stood).
    std::optional<aviation::structs::AircraftData> m_connectionFirst;
    bool m_flightOfConnection = false;
    int m_positionsAtConnection = 0;
    std::optional<FlightResume> m_pickedUpFrom;
    // The program ends: records are no longer taken.
    bool m_programEnded = false;
};

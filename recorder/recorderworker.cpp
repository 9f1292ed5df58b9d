#include "recorder/recorderworker.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "aviation/station.h"
#include "recorder/backgroundflightwriter.h"
#include "recorder/flightsaver.h"
#include "recorder/recorderhost.h"
#include "services/settings.h"
#include "services/stringhelpers.h"

namespace {

constexpr qint64 kSampleIntervalMs = 10000;
constexpr int kSecondsPerDay = 24 * 60 * 60;
// The airport list and the simulator agree about a field when they differ by no more than this (ft).
constexpr int kFieldTolerance = 500;
// The airport ahead is looked for again once the aircraft has moved this far (NM).
constexpr double kSearchStepNm = 1.0;
// A go-around from the approach climbs at least this much above the approach's lowest point (ft);
// ground falling away below the aircraft is none.
constexpr int kGoAroundClimb = 100;
// A flight cut by the end of a connection goes on when the aircraft is found again within this
// distance of where it was (NM), plus what it may have flown meanwhile at its own top speed with
// this much more for the wind, and no later than this after (s).
constexpr double kResumeNm = 30.0;
constexpr double kResumeSpeedMargin = 1.25;
constexpr qint64 kResumeSeconds = 12 * 3600;
// The flight so far is written at least this often while it is flown (ms, s).
constexpr qint64 kCheckpointMs = 60000;
constexpr qint64 kCheckpointSeconds = 60;

// A record that shows the aircraft: a poll answered before the simulator had one brings none.
bool ShowsAircraft(const aviation::structs::AircraftData& data)
{
    const double lat = data.position.GetLatitude();
    const double lon = data.position.GetLongitude();
    return !data.title.empty() && std::isfinite(lat) && std::isfinite(lon) && (lat != 0.0 || lon != 0.0);
}

// The highest speed a track shows (kt): its samples' ground speeds, and the way from one sample to
// the next in the flight time between them (a track read from a file holds no speeds).
int TopSpeedOfTrack(const QList<FlightPosition>& track)
{
    double top = 0.0;
    for (int i = 0; i < track.size(); ++i) {
        top = std::max(top, double(track.at(i).groundSpeed));
        if (i == 0 || !track.at(i).time.isValid() || !track.at(i - 1).time.isValid())
            continue;
        const int seconds = track.at(i - 1).time.secsTo(track.at(i).time);
        if (seconds <= 0)
            continue;
        const double nm = aviation::Position::Distance(track.at(i - 1).lat, track.at(i - 1).lon, track.at(i).lat,
                                                       track.at(i).lon);
        top = std::max(top, nm * 3600.0 / seconds);
    }
    return static_cast<int>(std::ceil(top));
}

// The time of day that many seconds after midnight; invalid outside one day.
QTime TimeOfDay(int seconds)
{
    if (seconds < 0 || seconds >= kSecondsPerDay)
        return QTime();
    return QTime::fromMSecsSinceStartOfDay(seconds * 1000);
}

// A call sign or registration as one part of a file name: separators and every character a file
// name may not hold become "_", so the file always lands in the flights folder.
QString FileNamePart(const QString& text)
{
    static const QString kForbidden = QStringLiteral("\\/:*?\"<>|");
    QString part = text;
    for (QChar& c : part) {
        if (c.unicode() < 32 || c.unicode() == 127 || kForbidden.contains(c))
            c = QLatin1Char('_');
    }
    return part;
}

} // namespace

const QString RecorderWorker::UnseenDeparture = QStringLiteral("--");

RecorderWorker::RecorderWorker(RecorderHost* host, QObject* parent)
    : QObject(parent), m_host(host), m_saver(new FlightSaver(this)), m_writer(new BackgroundFlightWriter(this))
{
    connect(m_saver, &FlightSaver::sigDebugString, this, &RecorderWorker::sigDebugString);
    connect(m_writer, &BackgroundFlightWriter::sigWritten, this, &RecorderWorker::OnCheckpointWritten);
}

RecorderWorker::~RecorderWorker() = default;

void RecorderWorker::SetWallClock(WallClock clock)
{
    m_wallClock = std::move(clock);
}

qint64 RecorderWorker::WallNow() const
{
    return m_wallClock ? m_wallClock() : QDateTime::currentMSecsSinceEpoch();
}

QString RecorderWorker::StatusText(int status)
{
    switch (status) {
    case Parking:
        return QStringLiteral("Parking");
    case Boarding:
        return QStringLiteral("Boarding");
    case Pushback:
        return QStringLiteral("Pushback");
    case Taxi:
        return QStringLiteral("Taxi");
    case TakeOff:
        return QStringLiteral("Take-Off");
    case Climb:
        return QStringLiteral("Climb");
    case Cruise:
        return QStringLiteral("Cruise");
    case Descent:
        return QStringLiteral("Descent");
    case Approach:
        return QStringLiteral("Approach");
    case Landing:
        return QStringLiteral("Landing");
    case GoAround:
        return QStringLiteral("Go Around");
    case RolledOut:
        return QStringLiteral("Landed");
    default:
        return QStringLiteral("no status");
    }
}

QString RecorderWorker::GetStatusText() const
{
    return StatusText(m_status);
}

QTime RecorderWorker::GetFlightTime() const
{
    return TimeOfDay(m_flightSeconds);
}

void RecorderWorker::setAircraftData(const aviation::structs::AircraftData& data)
{
    // What comes between the window's close and the program's end would start a flight of its own.
    if (m_programEnded)
        return;
    // Nor is a record without the aircraft one: the first check after a connection waits for a
    // real one.
    if (!ShowsAircraft(data))
        return;
    m_aircraftData = data;
    if (m_host->GetSettings()->getRecUseFsTime())
        m_now = QDateTime::fromSecsSinceEpoch(data.simulatorTime);
    else
        m_now = QDateTime::fromMSecsSinceEpoch(WallNow(), Qt::UTC);
    // The top of this flight: before its take-off, where the aircraft stands now, so that the
    // field of a higher flight before is no top of this one.
    if (m_takeOffTime.isNull() && data.onGround)
        m_maxAltitude = data.altitude;
    else
        m_maxAltitude = std::max(m_maxAltitude, data.altitude);
    if (m_now.isNull() || !m_now.isValid())
        return;

    const bool flownBefore = !m_takeOffTime.isNull();
    const QDateTime landedBefore = m_landingTime;
    if (m_firstOfConnection) {
        m_firstOfConnection = false;
        ResumeIfSameFlight(data);
    }
    // Named by the first record: a flight first seen in the air never has a take-off record.
    if (m_flight.aircraftName.isEmpty() && m_flight.aircraftReg.isEmpty()) {
        m_flight.aircraftName = WStringToQString(data.title);
        m_flight.aircraftReg = WStringToQString(data.atcId);
    }
    // "Record flight" ticked during a flight: the samples begin now.
    if (m_sampleStart < 0 && !m_takeOffTime.isNull() && RecordingEnabled())
        StartSampleClock();
    if (m_sampleStart >= 0) {
        const qint64 elapsed = m_host->GetElapsedMilliseconds();
        if (elapsed - m_sampleStart > kSampleIntervalMs) {
            m_sampleStart = elapsed;
            m_flight.positions.append(FlightPosition(data, TimeOfDay(m_flightSeconds), m_status));
        }
    }

    ApplyRules(data);
    m_topGroundSpeed = std::max(m_topGroundSpeed, int(data.groundSpeed));
    // Written at the take-off (or the flight's pick-up) and at the landing at once.
    Checkpoint(data, (!flownBefore && !m_takeOffTime.isNull()) || m_landingTime != landedBefore);

    qint64 seconds = m_takeOffTime.isNull() ? 0 : m_takeOffTime.secsTo(m_now);
    seconds = std::clamp<qint64>(seconds, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    m_flightSeconds = static_cast<int>(seconds);

    qDebug().noquote() << QStringLiteral("setAircraftData AircraftStatus: ") + GetStatusText();
}

void RecorderWorker::ApplyRules(const aviation::structs::AircraftData& data)
{
    const int s = m_status;
    const bool ground = data.onGround != 0;
    const bool brake = data.parkingBrake != 0;
    const bool engineOff = data.engineOff != 0;
    const bool door = data.doorOpen != 0;
    const int agl = data.heightAboveGround;
    const int alt = data.altitude;
    const int gs = data.groundSpeed;
    // The descent is judged by height above the ground: the flight's top and the aircraft, both
    // above the ground the aircraft is over. Over a field at sea level this is the altitude itself.
    const int field = GroundElevation(data);
    const int height = alt - field;
    const int top = m_maxAltitude - field;
    auto from = [s](std::initializer_list<int> phases) { return std::find(phases.begin(), phases.end(), s) != phases.end(); };

    if (s == RolledOut) {
        // Flying on without a stop at the stand: the landed flight is done, this is the next.
        if (NewFlightBegins(data)) {
            EndFlight();
            ApplyRules(data);
            return;
        }
        if (ground && gs <= 1 && brake)
            m_stoodAfterLanding = true;
    }
    // The flight starts where the aircraft stands before it taxis; one moved to another airport
    // while it stood (a new flight loaded in the simulator) starts there.
    if (m_takeOffTime.isNull() && ground) {
        const bool standing = s == NoStatus || s == Parking || s == Boarding;
        if (!m_startPosition ||
            (standing && aviation::Position::Distance(*m_startPosition, data.position) >= kSearchStepNm))
            NoteStart(data);
    }
    if (s == NoStatus && ground && !door && brake && engineOff) {
        SetStatus(Parking);
        return;
    }
    // After a landing a door may open before the stop at the stand is seen: the flight waits for
    // that stop rather than ending in Boarding unsaved.
    if (s != RolledOut && ground && brake && engineOff && door) {
        SetStatus(Boarding);
        return;
    }
    if (from({NoStatus, Parking, Boarding, Taxi}) && ground && !brake && !engineOff && !door && gs <= 30) {
        SetStatus(Taxi);
        return;
    }
    if (from({NoStatus, Taxi, TakeOff}) && !ground && !brake && !engineOff && !door && gs >= 40 && agl <= 100) {
        if (m_takeOffTime.isNull())
            RecordTakeOff(data, s);
        SetStatus(TakeOff);
        return;
    }
    if (from({NoStatus, TakeOff, Climb, Cruise, GoAround}) && agl >= 100 && alt > m_topAltitude) {
        m_topAltitude = alt;
        if (m_takeOffTime.isNull())
            TakeOffUnseen(data, s);
        if (m_sampleStart < 0 && RecordingEnabled())
            StartSampleClock();
        SetStatus(Climb);
        return;
    }
    if (from({Climb, Cruise}) && agl >= 100 && alt >= m_maxAltitude - 100 && alt <= m_maxAltitude + 100) {
        m_topAltitude = alt;
        if (m_takeOffTime.isNull())
            TakeOffUnseen(data, s);
        SetStatus(Cruise);
        return;
    }
    // The reference follows the descent as soon as the aircraft is a tenth below the top, also
    // when it is already too low for Descent and a later rule applies.
    if (from({Cruise, Descent}) && agl >= 100 && height < top - top / 10) {
        m_topAltitude = alt;
        if (height >= top / 3) {
            SetStatus(Descent);
            return;
        }
    }
    if (from({Descent, Approach}) && !ground && ApproachHeightReached(data)) {
        m_approachLow = s == Approach ? std::min(m_approachLow, alt) : alt;
        SetStatus(Approach);
        return;
    }
    // A go-around that never climbed out again lands from the go-around; a descent to a field the
    // airport list does not know lands from the descent.
    if (from({Descent, Approach, GoAround}) && ground && gs >= 20) {
        RecordLanding(data);
        return;
    }
    const bool climbedOut = s != Approach || alt > m_approachLow + kGoAroundClimb;
    if (from({Approach, Landing, GoAround}) && !ground && gs >= 20 && agl > 50 && climbedOut) {
        // A go-around or touch-and-go flies a new circuit: its climb, level-off, descent and
        // approach are judged from here, not from the top of the flight.
        if (s != GoAround) {
            m_maxAltitude = alt;
            m_topAltitude = alt;
        }
        m_approachField.reset();
        SetStatus(GoAround);
        return;
    }
    if (s == Approach && !ground)
        m_approachLow = std::min(m_approachLow, alt);
    if (s == Landing && ground && gs <= 20) {
        SetStatus(RolledOut);
        return;
    }
    if (s == RolledOut && ground && gs <= 1 && brake && engineOff) {
        EndFlight();
        // Saved at the stand: the dock goes straight on to what the aircraft does there.
        ApplyRules(data);
    }
}

bool RecorderWorker::NewFlightBegins(const aviation::structs::AircraftData& data) const
{
    if (!data.onGround)
        return data.groundSpeed >= 40;
    return m_stoodAfterLanding && !data.parkingBrake && !data.engineOff && !data.doorOpen && data.groundSpeed <= 30;
}

int RecorderWorker::GroundElevation(const aviation::structs::AircraftData& data) const
{
    // A record in the air with no height above ground has none from the simulator.
    if (data.onGround || data.heightAboveGround != 0)
        return data.altitude - data.heightAboveGround;
    return m_fieldElevation;
}

bool RecorderWorker::ApproachHeightReached(const aviation::structs::AircraftData& data)
{
    const int alt = data.altitude;
    // The airport list does not describe the simulator's world here: the ground below is all
    // there is to go by.
    if (!m_listTrusted) {
        const int ground = GroundElevation(data);
        return alt - ground <= (m_maxAltitude - ground) / 3;
    }
    const std::optional<aviation::weather::Station> airport =
        m_status == Approach && m_approachField ? m_approachField : AirportAhead(data);
    if (!airport)
        return false;
    const int field = airport->GetElevation();
    if (alt - field > (m_maxAltitude - field) / 3)
        return false;
    m_approachField = airport;
    return true;
}

std::optional<aviation::weather::Station> RecorderWorker::AirportAhead(const aviation::structs::AircraftData& data)
{
    if (!m_searchedAt || aviation::Position::Distance(*m_searchedAt, data.position) >= kSearchStepNm) {
        m_searchedAt = data.position;
        m_airportAhead = NearestAirport(data.position);
    }
    return m_airportAhead;
}

void RecorderWorker::SetStatus(int status)
{
    m_status = status;
    emit sigAircraftStatusChanged(m_status);
}

bool RecorderWorker::RecordingEnabled() const
{
    return m_host->GetSettings()->getRecorderEnable();
}

void RecorderWorker::StartSampleClock()
{
    m_sampleStart = m_host->GetElapsedMilliseconds();
}

std::optional<aviation::weather::Station> RecorderWorker::NearestAirport(const aviation::Position& position) const
{
    aviation::weather::Station airport;
    m_host->GetNearestAirport(position, airport);
    if (airport.GetICAO().empty())
        return std::nullopt;
    return airport;
}

void RecorderWorker::NoteStart(const aviation::structs::AircraftData& data)
{
    m_startPosition = data.position;
    m_fieldElevation = data.altitude - data.heightAboveGround;
    m_startAirport = NearestAirport(data.position);
    m_listTrusted = !m_startAirport || std::abs(m_startAirport->GetElevation() - m_fieldElevation) <= kFieldTolerance;
    if (!m_listTrusted) {
        emit sigDebugString(QStringLiteral("(Rec) - %1 lies at %2 ft in the simulator and at %3 ft in the airport "
                                           "list; the approach is judged by the ground below")
                                .arg(WStringToQString(m_startAirport->GetICAO()))
                                .arg(m_fieldElevation)
                                .arg(m_startAirport->GetElevation()),
                            0);
    }
}

void RecorderWorker::RecordTakeOff(const aviation::structs::AircraftData& data, int previous)
{
    m_flight.aircraftName = WStringToQString(data.title);
    m_flight.aircraftReg = WStringToQString(data.atcId);
    if (RecordingEnabled())
        StartSampleClock();
    m_takeOffTime = m_now;
    m_flight.takeOffTime = m_now;
    // The airport the flight started at; the take-off's when it started far from any.
    const std::optional<aviation::weather::Station> departure =
        m_startAirport ? m_startAirport : NearestAirport(data.position);
    m_flight.dep = departure ? WStringToQString(departure->GetICAO()) : QString();
    if (departure && !m_startPosition)
        m_fieldElevation = departure->GetElevation();
    m_flight.positions.append(FlightPosition(data, TimeOfDay(m_flightSeconds), previous));
}

void RecorderWorker::TakeOffUnseen(const aviation::structs::AircraftData& data, int previous)
{
    if (m_startPosition) {
        RecordTakeOff(data, previous);
        return;
    }
    m_takeOffTime = m_now;
    m_flight.dep = UnseenDeparture;
}

void RecorderWorker::RecordLanding(const aviation::structs::AircraftData& data)
{
    m_status = Landing;
    m_landingTime = m_now;
    m_flight.landingTime = m_now;
    const std::optional<aviation::weather::Station> destination = NearestAirport(data.position);
    m_flight.dest = destination ? WStringToQString(destination->GetICAO()) : QString();
    m_landingRate = data.landingRate;
    m_flight.landingRate = data.landingRate;
    m_flight.aircraftName = WStringToQString(data.title);
    m_flight.aircraftReg = WStringToQString(data.atcId);
    emit sigAircraftStatusChanged(m_status);
}

QString RecorderWorker::NewFlightPath() const
{
    Settings* settings = m_host->GetSettings();
    const QString baseName = QStringLiteral("%1_%2_%3")
                                 .arg(QString::number(WallNow()), FileNamePart(settings->getRecCallsign()),
                                      FileNamePart(m_flight.aircraftReg));
    return FlightSaver::FreePath(settings->getFlightsFolder(), baseName);
}

QString RecorderWorker::SaveFlight(const QString& note, int level)
{
    if (!RecordingEnabled())
        return QString();
    m_sampleStart = -1;
    // No older state of the flight may land after this save.
    m_writer->Finish();
    QString path;
    // A flight that went on after a reconnect replaces the part saved before.
    if (!m_savePath.isEmpty()) {
        path = m_saver->Save(m_flight, m_savePath, true, note, level, m_checkpointPath);
    } else {
        m_savePath = NewFlightPath();
        path = m_saver->Save(m_flight, m_savePath, false, note, level, m_checkpointPath);
    }
    // The file of the flight so far goes once the flight stands whole in its own; a flight the
    // saver keeps still has it.
    if (!path.isEmpty() && !m_checkpointPath.isEmpty() && m_checkpointPath != path)
        QFile::remove(m_checkpointPath);
    m_checkpointPath.clear();
    m_checkpointElapsed = -1;
    return path;
}

bool RecorderWorker::Flying() const
{
    return (m_status >= TakeOff && m_status <= Approach) || m_status == GoAround;
}

void RecorderWorker::Checkpoint(const aviation::structs::AircraftData& data, bool now)
{
    if (m_takeOffTime.isNull() || !RecordingEnabled())
        return;
    const qint64 elapsed = m_host->GetElapsedMilliseconds();
    const qint64 simulatorTime = data.simulatorTime;
    const bool due = now || m_checkpointElapsed < 0 || elapsed - m_checkpointElapsed >= kCheckpointMs ||
                     simulatorTime - m_checkpointSimulatorTime >= kCheckpointSeconds;
    if (!due)
        return;
    m_checkpointElapsed = elapsed;
    m_checkpointSimulatorTime = simulatorTime;
    if (m_checkpointPath.isEmpty()) {
        m_checkpointPath = m_savePath.isEmpty() ? NewFlightPath() : m_savePath;
        // This run's own flight needs no look from a later connection of this run.
        m_weighedCuts.insert(m_checkpointPath);
    }
    Flight flight = m_flight;
    // Where it stood, for a start after a crash to go on with it.
    if (Flying())
        flight.resume = ResumeOf(CurrentCut());
    m_writer->Write(flight, m_checkpointPath);
}

void RecorderWorker::OnCheckpointWritten(const QString& path, bool ok, const QString& reason)
{
    if (ok) {
        emit sigDebugString(QStringLiteral("(Rec) - flight so far saved: ") + path, 0);
        return;
    }
    // Once a flight: the save at its end tells the user what came of it.
    if (m_checkpointFailureSaid)
        return;
    m_checkpointFailureSaid = true;
    emit sigDebugString(
        QStringLiteral("(Rec) - the flight so far could not be saved: %1 (%2); tried again each minute").arg(path, reason),
        2);
}

void RecorderWorker::EndFlight()
{
    SaveFlight(QString(), 1);
    restart();
}

QString RecorderWorker::ConnectionLost(bool byUser)
{
    return CutFlight(byUser ? QStringLiteral(" (unfinished: disconnected from the simulator)")
                            : QStringLiteral(" (unfinished: the connection to the simulator was lost)"),
                     false);
}

QString RecorderWorker::ProgramEnds()
{
    const QString note = QStringLiteral(" (unfinished: the program was closed)");
    const QString path = CutFlight(note, true);
    // Cut by a disconnect before: its file learns where the flight stood, for the next start.
    if (path.isEmpty() && m_interrupted && !m_interrupted->resumable && !m_interrupted->path.isEmpty() &&
        RecordingEnabled()) {
        Flight flight = m_interrupted->flight;
        flight.resume = ResumeOf(*m_interrupted);
        m_saver->Forget(m_interrupted->path);
        m_saver->Save(flight, m_interrupted->path, true, note, 2);
        m_interrupted->resumable = true;
    }
    if (m_interrupted && !m_interrupted->fromEarlierRun)
        m_interrupted->byProgramEnd = true;
    m_programEnded = true;
    return path;
}

void RecorderWorker::ProgramGoesOn()
{
    m_programEnded = false;
    m_firstOfConnection = true;
}

bool RecorderWorker::GoOnWithRestored(const QString& path)
{
    if (!m_flightOfConnection || !m_connectionFirst || !RecordingEnabled())
        return false;
    Flight restored;
    if (!restored.Load(path) || !restored.resume)
        return false;
    const Interrupted cut = CutFromFile(restored, path);
    if (!CouldBeSameFlight(cut, *m_connectionFirst))
        return false;
    // What this connection records is that flight: first seen in the air at the connection, or
    // picked up then from an older file of it (written before the one restored).
    const bool firstSeen = !m_pickedUpFrom && m_flight.dep == UnseenDeparture;
    const bool olderFile = m_pickedUpFrom && m_pickedUpFrom->flightTimeFrom == cut.takeOffTime &&
                           m_pickedUpFrom->simulatorTime <= qint64(cut.last.simulatorTime);
    if (!firstSeen && !olderFile)
        return false;

    Flight joined = cut.flight;
    // The samples since the connection, their flight time counted from the restored flight's start.
    const qint64 shift = firstSeen && !m_takeOffTime.isNull() ? cut.takeOffTime.secsTo(m_takeOffTime) : 0;
    for (int i = m_positionsAtConnection; i < m_flight.positions.size(); ++i) {
        FlightPosition sample = m_flight.positions.at(i);
        if (sample.time.isValid())
            sample.time = TimeOfDay(int(std::clamp<qint64>(sample.time.msecsSinceStartOfDay() / 1000 + shift, 0,
                                                           kSecondsPerDay)));
        joined.positions.append(sample);
    }
    if (!m_flight.landingTime.isNull()) {
        joined.landingTime = m_flight.landingTime;
        joined.dest = m_flight.dest;
        joined.landingRate = m_flight.landingRate;
    }
    const QStringList older{m_savePath, m_checkpointPath};
    m_writer->Finish();
    m_flight = joined;
    m_takeOffTime = cut.takeOffTime;
    m_fieldElevation = cut.fieldElevation;
    m_listTrusted = cut.listTrusted;
    m_topGroundSpeed = std::max(m_topGroundSpeed, cut.topGroundSpeed);
    m_positionsAtConnection = cut.flight.positions.size();
    m_pickedUpFrom = ResumeOf(cut);
    m_savePath = path;
    m_checkpointPath = path;
    m_weighedCuts.insert(path);
    m_saver->Forget(path);
    Flight flight = m_flight;
    if (Flying())
        flight.resume = ResumeOf(CurrentCut());
    QString reason;
    // The files this connection wrote of it go only once the one flight stands in the restored file.
    if (flight.Save(path, &reason)) {
        for (const QString& file : older) {
            if (!file.isEmpty() && file != path)
                QFile::remove(file);
        }
    }
    m_checkpointElapsed = m_host->GetElapsedMilliseconds();
    emit sigDebugString(QStringLiteral("(Rec) - the restored flight goes on with the connected aircraft (departure "
                                       "%1): %2")
                            .arg(m_flight.dep.isEmpty() ? QStringLiteral("unknown") : m_flight.dep, path),
                        1);
    return true;
}

QString RecorderWorker::CutFlight(const QString& note, bool forLaterStart)
{
    QString path;
    // Only a flight that left the ground has anything worth keeping.
    if (!m_takeOffTime.isNull() || !m_landingTime.isNull()) {
        if (m_status == RolledOut) {
            path = SaveFlight(QString(), 1);
        } else {
            // Still flying: a later connection may find it flying on.
            const bool flying = Flying();
            Interrupted cut = CurrentCut();
            cut.resumable = flying && forLaterStart && RecordingEnabled();
            if (cut.resumable)
                m_flight.resume = ResumeOf(cut);
            path = SaveFlight(note, 2);
            if (flying) {
                cut.path = m_savePath;
                m_interrupted = cut;
                // This run's own cut needs no second look in its file.
                if (cut.resumable)
                    m_weighedCuts.insert(cut.path);
            }
        }
    }
    // The next flight's samples start with its own take-off or climb.
    m_sampleStart = -1;
    restart();
    return path;
}

FlightResume RecorderWorker::ResumeOf(const Interrupted& cut)
{
    FlightResume resume;
    resume.aircraftTitle = WStringToQString(cut.last.title);
    resume.lat = cut.last.position.GetLatitude();
    resume.lon = cut.last.position.GetLongitude();
    resume.simulatorTime = cut.last.simulatorTime;
    resume.flightTimeFrom = cut.takeOffTime;
    resume.fieldElevation = cut.fieldElevation;
    resume.airportListTrusted = cut.listTrusted;
    resume.topGroundSpeed = cut.topGroundSpeed;
    return resume;
}

RecorderWorker::Interrupted RecorderWorker::CurrentCut() const
{
    Interrupted cut{m_flight, QString(), m_takeOffTime, m_aircraftData, m_fieldElevation, m_listTrusted};
    cut.topGroundSpeed = m_topGroundSpeed;
    return cut;
}

RecorderWorker::Interrupted RecorderWorker::CutFromFile(const Flight& file, const QString& path)
{
    Flight flight = file;
    const FlightResume resume = flight.resume.value_or(FlightResume());
    flight.resume.reset();
    Interrupted cut{flight, path, resume.flightTimeFrom, {}, resume.fieldElevation, resume.airportListTrusted};
    cut.last.title = QStringToWString(resume.aircraftTitle);
    cut.last.position = aviation::Position(resume.lat, resume.lon);
    cut.last.simulatorTime = static_cast<decltype(cut.last.simulatorTime)>(resume.simulatorTime);
    // A file of an older version does not say its speed; its track does.
    cut.topGroundSpeed = resume.topGroundSpeed > 0 ? resume.topGroundSpeed : TopSpeedOfTrack(flight.positions);
    cut.resumable = true;
    cut.fromEarlierRun = true;
    return cut;
}

void RecorderWorker::Connected()
{
    ConnectionLost(true);
    // The files of earlier runs are searched with the first record, for the aircraft it shows.
    m_searchEarlierRuns = true;
    m_firstOfConnection = true;
}

std::optional<RecorderWorker::Interrupted> RecorderWorker::FlightCutAtProgramEnd(const std::wstring& title)
{
    if (!RecordingEnabled())
        return std::nullopt;
    const QString folder = m_host->GetSettings()->getFlightsFolder();
    // The files' times are the computer's: so is the age they are weighed by.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QFileInfoList files = QDir(folder).entryInfoList({QStringLiteral("*.flt")}, QDir::Files, QDir::Time);
    for (const QFileInfo& info : files) {
        // Newest first: the rest is older than any break a flight goes on after.
        if (info.lastModified().secsTo(now) > kResumeSeconds)
            break;
        const QString path = folder + info.fileName();
        if (m_weighedCuts.contains(path))
            continue;
        Flight flight;
        if (!flight.Load(path) || !flight.resume)
            continue;
        // A newer flight of another aircraft hides none of this one's: it stays for a connection
        // that flies it.
        if (flight.resume->aircraftTitle != WStringToQString(title))
            continue;
        m_weighedCuts.insert(path);
        Interrupted cut = CutFromFile(flight, path);
        // Older states of the same flight (written each minute while it was flown, or a copy a
        // restore made) give way to the latest of them.
        for (const QFileInfo& other : files) {
            const QString otherPath = folder + other.fileName();
            Flight same;
            if (other.lastModified().secsTo(now) > kResumeSeconds)
                break;
            if (m_weighedCuts.contains(otherPath) || !same.Load(otherPath) || !same.resume ||
                same.resume->aircraftTitle != flight.resume->aircraftTitle ||
                same.resume->flightTimeFrom != flight.resume->flightTimeFrom)
                continue;
            m_weighedCuts.insert(otherPath);
            if (same.resume->simulatorTime > qint64(cut.last.simulatorTime)) {
                const QStringList before = cut.superseded + QStringList{cut.path};
                cut = CutFromFile(same, otherPath);
                cut.superseded = before;
            } else {
                cut.superseded << otherPath;
            }
        }
        return cut;
    }
    return std::nullopt;
}

bool RecorderWorker::CouldBeSameFlight(const Interrupted& cut, const aviation::structs::AircraftData& data)
{
    if (data.onGround || data.title != cut.last.title)
        return false;
    // A clock set back is another flight loaded in the simulator.
    const qint64 seconds = qint64(data.simulatorTime) - qint64(cut.last.simulatorTime);
    if (seconds < 0 || seconds > kResumeSeconds)
        return false;
    const double reach = kResumeNm + seconds * cut.topGroundSpeed * kResumeSpeedMargin / 3600.0;
    return aviation::Position::Distance(cut.last.position, data.position) <= reach;
}

void RecorderWorker::ResumeIfSameFlight(const aviation::structs::AircraftData& data)
{
    // Whatever comes of it, the recording from here on is this connection's.
    m_connectionFirst = data;
    m_flightOfConnection = true;
    m_positionsAtConnection = 0;
    m_pickedUpFrom.reset();
    const bool searchEarlierRuns = m_searchEarlierRuns;
    m_searchEarlierRuns = false;
    // A cut of this run that is another aircraft's leaves the files of earlier runs to be searched.
    if (searchEarlierRuns && (!m_interrupted || m_interrupted->last.title != data.title)) {
        if (std::optional<Interrupted> earlier = FlightCutAtProgramEnd(data.title))
            m_interrupted = std::move(earlier);
    }
    if (!m_interrupted)
        return;
    const Interrupted cut = *m_interrupted;
    m_interrupted.reset();
    if (!CouldBeSameFlight(cut, data))
        return;
    m_flight = cut.flight;
    m_positionsAtConnection = m_flight.positions.size();
    m_pickedUpFrom = ResumeOf(cut);
    m_topGroundSpeed = cut.topGroundSpeed;
    m_flight.resume.reset();
    m_takeOffTime = cut.takeOffTime;
    m_fieldElevation = cut.fieldElevation;
    m_listTrusted = cut.listTrusted;
    m_savePath = cut.path;
    // A part that could not be saved is carried on by the whole flight.
    if (!cut.path.isEmpty())
        m_saver->Forget(cut.path);
    // The file gone on with holds all of theirs.
    for (const QString& older : cut.superseded)
        QFile::remove(older);
    if (RecordingEnabled()) {
        const QString after = cut.fromEarlierRun  ? QStringLiteral(" after the program's restart")
                              : cut.byProgramEnd ? QStringLiteral(", the program was kept open")
                                                 : QStringLiteral(" after the reconnect");
        emit sigDebugString(QStringLiteral("(Rec) - the flight goes on%1 (departure %2)")
                                .arg(after, m_flight.dep.isEmpty() ? QStringLiteral("unknown") : m_flight.dep),
                            1);
    }
}

void RecorderWorker::restart()
{
    m_flight = Flight();
    m_flightSeconds = 0;
    m_status = NoStatus;
    m_topAltitude = 0;
    m_maxAltitude = 0;
    m_landingRate = 0;
    m_fieldElevation = 0;
    m_stoodAfterLanding = false;
    m_takeOffTime = QDateTime();
    m_landingTime = QDateTime();
    m_startPosition.reset();
    m_startAirport.reset();
    m_listTrusted = true;
    m_searchedAt.reset();
    m_airportAhead.reset();
    m_approachField.reset();
    m_approachLow = 0;
    m_savePath.clear();
    m_topGroundSpeed = 0;
    m_checkpointPath.clear();
    m_checkpointElapsed = -1;
    m_checkpointFailureSaid = false;
    m_flightOfConnection = false;
    m_positionsAtConnection = 0;
    m_pickedUpFrom.reset();
    emit sigAircraftStatusChanged(m_status);
}

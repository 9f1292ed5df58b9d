#include "recorder/recorderworker.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <limits>

#include "aviation/station.h"
#include "recorder/recorderhost.h"
#include "services/settings.h"
#include "services/stringhelpers.h"

namespace {

constexpr qint64 kSampleIntervalMs = 10000;
constexpr int kSecondsPerDay = 24 * 60 * 60;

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

// An existing file is never replaced: a number is added to the name instead.
QString FreePath(const QString& folder, const QString& baseName)
{
    QString path = folder + baseName + QStringLiteral(".flt");
    for (int number = 2; QFileInfo::exists(path); ++number)
        path = folder + baseName + QStringLiteral("_%1.flt").arg(number);
    return path;
}

} // namespace

RecorderWorker::RecorderWorker(RecorderHost* host, QObject* parent) : QObject(parent), m_host(host)
{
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
    m_aircraftData = data;
    if (m_host->GetSettings()->getRecUseFsTime())
        m_now = QDateTime::fromSecsSinceEpoch(data.simulatorTime);
    else
        m_now = QDateTime::fromMSecsSinceEpoch(WallNow(), Qt::UTC);
    m_maxAltitude = std::max(m_maxAltitude, data.altitude);
    if (m_now.isNull() || !m_now.isValid())
        return;

    if (m_sampleStart >= 0) {
        const qint64 elapsed = m_host->GetElapsedMilliseconds();
        if (elapsed - m_sampleStart > kSampleIntervalMs) {
            m_sampleStart = elapsed;
            m_flight.positions.append(FlightPosition(data, TimeOfDay(m_flightSeconds), m_status));
        }
    }

    ApplyRules(data);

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
    // The descent and the approach are judged by height above the ground: the flight's top and
    // the aircraft, both above the ground the aircraft is over. Over a field at sea level this is
    // the altitude itself.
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
            m_takeOffTime = m_now;
        if (m_sampleStart < 0 && RecordingEnabled())
            StartSampleClock();
        SetStatus(Climb);
        return;
    }
    if (from({Climb, Cruise}) && agl >= 100 && alt >= m_maxAltitude - 100 && alt <= m_maxAltitude + 100) {
        m_topAltitude = alt;
        if (m_takeOffTime.isNull())
            m_takeOffTime = m_now;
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
    if (from({Descent, Approach}) && !ground && height <= top / 3) {
        SetStatus(Approach);
        return;
    }
    // A go-around that never climbed out again lands from the go-around.
    if (from({Approach, GoAround}) && ground && gs >= 20) {
        RecordLanding(data);
        return;
    }
    if (from({Approach, Landing, GoAround}) && !ground && gs >= 20 && agl > 50) {
        // A go-around or touch-and-go flies a new circuit: its climb, level-off, descent and
        // approach are judged from here, not from the top of the flight.
        if (s != GoAround) {
            m_maxAltitude = alt;
            m_topAltitude = alt;
        }
        SetStatus(GoAround);
        return;
    }
    if (s == Landing && ground && gs <= 20) {
        SetStatus(RolledOut);
        return;
    }
    if (s == RolledOut && ground && gs <= 1 && brake && engineOff)
        EndFlight();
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

aviation::weather::Station RecorderWorker::NearestAirport(const aviation::structs::AircraftData& data) const
{
    aviation::weather::Station airport;
    m_host->GetNearestAirport(data.position, airport);
    return airport;
}

void RecorderWorker::RecordTakeOff(const aviation::structs::AircraftData& data, int previous)
{
    m_flight.aircraftName = WStringToQString(data.title);
    m_flight.aircraftReg = WStringToQString(data.atcId);
    if (RecordingEnabled())
        StartSampleClock();
    m_takeOffTime = m_now;
    m_flight.takeOffTime = m_now;
    const aviation::weather::Station departure = NearestAirport(data);
    m_flight.dep = WStringToQString(departure.GetICAO());
    if (!m_flight.dep.isEmpty())
        m_fieldElevation = departure.GetElevation();
    m_flight.positions.append(FlightPosition(data, TimeOfDay(m_flightSeconds), previous));
}

void RecorderWorker::RecordLanding(const aviation::structs::AircraftData& data)
{
    m_status = Landing;
    m_landingTime = m_now;
    m_flight.landingTime = m_now;
    m_flight.dest = WStringToQString(NearestAirport(data).GetICAO());
    m_landingRate = data.landingRate;
    m_flight.landingRate = data.landingRate;
    m_flight.aircraftName = WStringToQString(data.title);
    m_flight.aircraftReg = WStringToQString(data.atcId);
    emit sigAircraftStatusChanged(m_status);
}

QString RecorderWorker::SaveFlight(const QString& note, int level)
{
    if (!RecordingEnabled())
        return QString();
    m_sampleStart = -1;
    Settings* settings = m_host->GetSettings();
    const QString baseName = QStringLiteral("%1_%2_%3")
                                 .arg(QString::number(WallNow()), FileNamePart(settings->getRecCallsign()),
                                      FileNamePart(m_flight.aircraftReg));
    const QString folder = settings->getFlightsFolder();
    // A missing folder is made; if that fails the save below says so.
    QDir().mkpath(folder);
    const QString path = FreePath(folder, baseName);
    if (!m_flight.Save(path)) {
        emit sigDebugString(QStringLiteral("(Rec) - flight not saved. ") + path + note, 3);
        return QString();
    }
    emit sigDebugString(QStringLiteral("(Rec) - flight saved. ") + path + note, level);
    return path;
}

void RecorderWorker::EndFlight()
{
    SaveFlight(QString(), 1);
    restart();
}

QString RecorderWorker::ConnectionLost()
{
    QString path;
    // Only a flight that left the ground has anything worth keeping.
    if (!m_takeOffTime.isNull() || !m_landingTime.isNull()) {
        if (m_status == RolledOut)
            path = SaveFlight(QString(), 1);
        else
            path = SaveFlight(QStringLiteral(" (unfinished: the connection to the simulator was lost)"), 2);
    }
    // The next flight's samples start with its own take-off or climb.
    m_sampleStart = -1;
    restart();
    return path;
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
    emit sigAircraftStatusChanged(m_status);
}

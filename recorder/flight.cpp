/*
 * Reads and writes a recorded flight as ini values keyed "group/key". Read checks in turn that the
 * path can be read, that its contents are a flight (text, not refused by the parser, with a Flight
 * group) and whether its list of positions is whole. It then fills a fresh Flight and copies it
 * over the caller's record only on success, so a failed read leaves the record unchanged. Values
 * builds the same keys for writing. Load and LoadHeader differ only in whether positions and the
 * resume group are kept, and whether damage makes the read fail.
 */
#include "recorder/flight.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <cmath>

#include "aviation/aircraft.h"
#include "services/inifile.h"

namespace {

// Dates are read with exactly this pattern, so a value in any other form reads back as an invalid
// QDateTime.
const QString kDateTimeFormat = QStringLiteral("dd.MM.yyyy hh:mm:ss");
const QString kTimeFormat = QStringLiteral("hh:mm:ss");
const QString kFlightGroup = QStringLiteral("Flight");
const QString kPositionsArray = QStringLiteral("Positions");
const QString kResumeGroup = QStringLiteral("Resume");

QString Tr(const char* text)
{
    return QCoreApplication::translate("Flight", text);
}

// Why the path cannot be read at all; empty when it can.
QString Unreadable(const QString& path)
{
    // The tests run in order and the first that fails gives the reason, so a folder is never
    // reported as too large. The size is shown in whole megabytes because the division truncates:
    // a 70.9 MB file reads "(70 MB)".
    const QFileInfo info(path);
    if (!info.exists())
        return Tr("the file does not exist");
    if (!info.isFile())
        return Tr("it is a folder, not a file");
    if (!info.isReadable())
        return Tr("the file cannot be read (no permission)");
    if (info.size() > Flight::MaxFileBytes)
        return Tr("it is too large for a flight file (%1 MB)").arg(info.size() / (1024 * 1024));
    return QString();
}

QString Text(const IniValues& file, const QString& key)
{
    return file.value(key).toString();
}

void ReadHeader(const IniValues& file, Flight& flight)
{
    const QString group = kFlightGroup + QLatin1Char('/');
    flight.aircraftName = Text(file, group + QStringLiteral("AircraftName"));
    flight.aircraftReg = Text(file, group + QStringLiteral("AircraftReg"));
    flight.dep = Text(file, group + QStringLiteral("Dep"));
    flight.dest = Text(file, group + QStringLiteral("Dest"));
    flight.takeOffTime = QDateTime::fromString(Text(file, group + QStringLiteral("TakeOffTime")), kDateTimeFormat);
    flight.landingTime = QDateTime::fromString(Text(file, group + QStringLiteral("LandingTime")), kDateTimeFormat);
    // A missing or non-numeric rate reads as 0.
    flight.landingRate = file.value(group + QStringLiteral("LandingRate")).toInt();
}

QString SizeKey()
{
    // Damage treats a file without this key as cut short.
    return kPositionsArray + QStringLiteral("/size");
}

// Bytes no text file holds: a NUL, or control characters in more than a twentieth of the start.
bool LooksBinary(const QByteArray& bytes)
{
    if (bytes.contains('\0'))
        return true;
    // The NUL test above covers the whole buffer, but control characters are counted only in the
    // first 4096 bytes. Example: 205 control bytes in 4096 give 4100 > 4096, so the data is
    // binary; 204 give 4080, so it counts as text.
    const int checked = std::min(bytes.size(), 4096);
    int control = 0;
    for (int i = 0; i < checked; ++i) {
        const auto c = static_cast<unsigned char>(bytes.at(i));
        // Tab, line feed and carriage return are allowed; DEL counts as a control character.
        if ((c < 32 && c != '\t' && c != '\n' && c != '\r') || c == 127)
            ++control;
    }
    return control * 20 > checked;
}

// Why the file holds no flight at all; empty when it has a flight's header.
QString NotAFlight(const IniContents& file, const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return Tr("the file is empty");
    // The binary test comes before the parser's status, so binary data gets its own reason
    // whatever the parser made of it.
    if (LooksBinary(bytes))
        return Tr("it is not a flight file: it holds binary data");
    if (file.status == IniContents::Status::Refused)
        return file.reason;
    if (!IniGroups(file.values).contains(kFlightGroup))
        return Tr("it holds no [Flight] section");
    return QString();
}

// Why a file with a flight's header is no whole flight; empty when it is. A written file ends
// with the count of its positions and a line break, so a file without them was cut short.
QString Damage(const IniContents& file, Flight::FileState& state)
{
    // Cut short takes precedence over bad form: a file that has no count, or ends mid-line, is
    // CutShort even when the parser also reported BadForm.
    if (!file.values.contains(SizeKey()) || file.endsMidLine) {
        state = Flight::FileState::CutShort;
        return Tr("the file is cut short: its list of positions has no end");
    }
    if (file.status == IniContents::Status::BadForm) {
        state = Flight::FileState::Damaged;
        return Tr("it is not a flight file");
    }
    return QString();
}

bool HasKeysBelow(const IniValues& file, const QString& prefix)
{
    // The keys are sorted, so the first key not below prefix is the only one that can start with
    // it. Example: with prefix "Positions/1/" and only "Positions/10/lat" present, lowerBound
    // finds "Positions/10/lat" ('/' sorts before '0'), which does not start with the prefix, so
    // the answer is false.
    const auto first = file.lowerBound(prefix);
    return first != file.constEnd() && first.key().startsWith(prefix);
}

// A damaged file may announce any size: only elements that are there are read, so an absurd size
// neither hangs nor fills memory with empty samples. What is missing or has no position is the
// damage's reason.
QList<FlightPosition> ReadPositions(const IniValues& file, QString& damage)
{
    QList<FlightPosition> positions;
    // A count that is missing or not a number reads as 0, giving an empty track and no damage. A
    // negative count gives damage but no positions, because the loop does not run.
    const int size = file.value(SizeKey()).toInt();
    if (size < 0)
        damage = Tr("its list of positions has a count of %1").arg(size);
    for (int index = 0; index < size; ++index) {
        // Elements are numbered from 1: index 0 reads "Positions/1/lat" and the keys beside it.
        const QString entry = QStringLiteral("%1/%2/").arg(kPositionsArray).arg(index + 1);
        // Reading stops at the first missing element. Example: a file that names 1000000 positions
        // but holds 3 stops at index 3 with "names 1000000 positions but holds 3".
        if (!HasKeysBelow(file, entry)) {
            damage = Tr("the file names %1 positions but holds %2").arg(size).arg(index);
            break;
        }
        FlightPosition sample;
        bool latitude = false;
        bool longitude = false;
        sample.lat = file.value(entry + QStringLiteral("lat")).toDouble(&latitude);
        sample.lon = file.value(entry + QStringLiteral("lon")).toDouble(&longitude);
        // The ok flags are false for a missing or non-numeric value, and non-finite values are
        // refused as well; the positions read before this one are still returned.
        if (!latitude || !longitude || !std::isfinite(sample.lat) || !std::isfinite(sample.lon)) {
            damage = Tr("position %1 has no valid latitude or longitude").arg(index + 1);
            break;
        }
        // Height and state default to 0 when missing, and a time not in kTimeFormat reads as an
        // invalid QTime.
        sample.height = file.value(entry + QStringLiteral("height")).toInt();
        sample.time = QTime::fromString(Text(file, entry + QStringLiteral("time")), kTimeFormat);
        sample.state = file.value(entry + QStringLiteral("state")).toInt();
        positions.append(sample);
    }
    return positions;
}

// The group a flight saved at the program's end in the air carries for a later start.
void ReadResume(const IniValues& file, Flight& flight)
{
    const QString group = kResumeGroup + QLatin1Char('/');
    // Without any Resume key, resume stays empty.
    if (!HasKeysBelow(file, group))
        return;
    FlightResume resume;
    resume.aircraftTitle = Text(file, group + QStringLiteral("AircraftTitle"));
    bool latitude = false;
    bool longitude = false;
    bool time = false;
    resume.lat = file.value(group + QStringLiteral("Lat")).toDouble(&latitude);
    resume.lon = file.value(group + QStringLiteral("Lon")).toDouble(&longitude);
    resume.simulatorTime = file.value(group + QStringLiteral("SimulatorTime")).toLongLong(&time);
    resume.flightTimeFrom =
        QDateTime::fromString(Text(file, group + QStringLiteral("FlightTimeFrom")), kDateTimeFormat);
    resume.fieldElevation = file.value(group + QStringLiteral("FieldElevation")).toInt();
    // Any text except exactly "false" counts as trusted, so a missing key keeps true.
    resume.airportListTrusted = Text(file, group + QStringLiteral("AirportListTrusted")) != QLatin1String("false");
    // Negative values are clamped to 0.
    resume.topGroundSpeed = std::max(0, file.value(group + QStringLiteral("TopGroundSpeed")).toInt());
    // Without where and when the aircraft was, no later start can tell it is the same flight.
    if (!latitude || !longitude || !time || !std::isfinite(resume.lat) || !std::isfinite(resume.lon))
        return;
    flight.resume = resume;
}

// The file's header and, when whole, its samples into flight; id is kept, fileName set. The header
// alone is read from a file cut short or damaged, which its state and damage then name.
bool Read(Flight& flight, const QString& path, bool whole, QString* error)
{
    QString reason = Unreadable(path);
    QByteArray bytes;
    // The parser is called only for a path that passed Unreadable, and bytes receives the raw
    // contents for NotAFlight.
    const IniContents file = reason.isEmpty() ? ReadIniFile(path, &bytes) : IniContents();
    if (reason.isEmpty() && file.status == IniContents::Status::Unreadable)
        reason = file.reason;
    if (reason.isEmpty())
        reason = NotAFlight(file, bytes);
    // Fields that are not read keep their defaults; only id is carried over from the caller's
    // record.
    Flight read;
    if (reason.isEmpty()) {
        read.id = flight.id;
        read.fileName = path;
        ReadHeader(file.values, read);
        // Positions are read only when the file is neither cut short nor of bad form.
        read.damage = Damage(file, read.fileState);
        if (read.damage.isEmpty()) {
            read.positions = ReadPositions(file.values, read.damage);
            if (!read.damage.isEmpty())
                read.fileState = Flight::FileState::Damaged;
        }
        // For a whole load, any damage becomes the failure. A header-only read succeeds despite
        // damage and discards the positions and the resume group.
        if (whole) {
            reason = read.damage;
            ReadResume(file.values, read);
        } else {
            read.positions.clear();
        }
    }
    if (!reason.isEmpty()) {
        if (error)
            *error = reason;
        return false;
    }
    // The caller's record is replaced only here, after every check has passed.
    flight = read;
    return true;
}

QString DateTimeText(const QDateTime& time)
{
    // A null date is written as an empty value rather than being formatted.
    return time.isNull() ? QString() : time.toString(kDateTimeFormat);
}

IniValues Values(const Flight& flight)
{
    IniValues file;
    file.insert(QStringLiteral("#Comment"), QStringLiteral("Landingrate in ft/min"));
    const QString group = kFlightGroup + QLatin1Char('/');
    file.insert(group + QStringLiteral("AircraftName"), flight.aircraftName);
    file.insert(group + QStringLiteral("AircraftReg"), flight.aircraftReg);
    file.insert(group + QStringLiteral("Dep"), flight.dep);
    file.insert(group + QStringLiteral("Dest"), flight.dest);
    file.insert(group + QStringLiteral("TakeOffTime"), DateTimeText(flight.takeOffTime));
    file.insert(group + QStringLiteral("LandingTime"), DateTimeText(flight.landingTime));
    file.insert(group + QStringLiteral("LandingRate"), flight.landingRate);
    for (int index = 0; index < flight.positions.size(); ++index) {
        const FlightPosition& sample = flight.positions.at(index);
        const QString entry = QStringLiteral("%1/%2/").arg(kPositionsArray).arg(index + 1);
        file.insert(entry + QStringLiteral("lat"), sample.lat);
        file.insert(entry + QStringLiteral("lon"), sample.lon);
        file.insert(entry + QStringLiteral("height"), sample.height);
        file.insert(entry + QStringLiteral("time"), sample.time.isNull() ? QString() : sample.time.toString(kTimeFormat));
        file.insert(entry + QStringLiteral("state"), sample.state);
    }
    // The count is written even for an empty track (0), because a file without it reads as cut
    // short.
    file.insert(SizeKey(), flight.positions.size());
    if (flight.resume) {
        const FlightResume& resume = *flight.resume;
        const QString resumeGroup = kResumeGroup + QLatin1Char('/');
        file.insert(resumeGroup + QStringLiteral("AircraftTitle"), resume.aircraftTitle);
        file.insert(resumeGroup + QStringLiteral("Lat"), resume.lat);
        file.insert(resumeGroup + QStringLiteral("Lon"), resume.lon);
        file.insert(resumeGroup + QStringLiteral("SimulatorTime"), resume.simulatorTime);
        file.insert(resumeGroup + QStringLiteral("FlightTimeFrom"), DateTimeText(resume.flightTimeFrom));
        file.insert(resumeGroup + QStringLiteral("FieldElevation"), resume.fieldElevation);
        // Written as the exact texts that ReadResume tests for.
        file.insert(resumeGroup + QStringLiteral("AirportListTrusted"),
                    resume.airportListTrusted ? QStringLiteral("true") : QStringLiteral("false"));
        file.insert(resumeGroup + QStringLiteral("TopGroundSpeed"), resume.topGroundSpeed);
    }
    return file;
}

} // namespace

FlightPosition::FlightPosition(const aviation::structs::AircraftData& data, QTime time, int state)
    : lat(data.position.GetLatitude()),
      lon(data.position.GetLongitude()),
      height(data.heightAboveGround),
      trueAirspeed(data.trueAirspeed),
      groundSpeed(data.groundSpeed),
      heading(data.heading),
      groundTrack(data.groundTrack),
      time(time),
      state(state)
{
}

bool Flight::Load(const QString& path, QString* error)
{
    // Both loads share Read; the flag decides whether positions, resume and damage count.
    return Read(*this, path, true, error);
}

bool Flight::LoadHeader(const QString& path, QString* error)
{
    return Read(*this, path, false, error);
}

bool Flight::Save(const QString& path, QString* error) const
{
    // A folder at the path or a write-protected file is reported before any write is tried;
    // otherwise WriteIniFile supplies its own reason on failure.
    const QFileInfo target(path);
    QString reason;
    if (target.exists() && !target.isFile())
        reason = Tr("a folder stands at its place");
    else if (target.exists() && !target.isWritable())
        reason = Tr("the file is write-protected");
    else if (WriteIniFile(path, Values(*this), reason))
        return true;
    // Every failure is logged here, whether or not the caller asked for the reason.
    qWarning().noquote() << QStringLiteral("(Flight) - %1 could not be saved: %2").arg(path, reason);
    if (error)
        *error = reason;
    return false;
}

#include "recorder/flight.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>
#include <QStringList>
#include <QTemporaryFile>

#include <cmath>

#include "aviation/aircraft.h"

namespace {

const QString kDateTimeFormat = QStringLiteral("dd.MM.yyyy hh:mm:ss");
const QString kTimeFormat = QStringLiteral("hh:mm:ss");
const QString kFlightGroup = QStringLiteral("Flight");
const QString kPositionsArray = QStringLiteral("Positions");

QString Tr(const char* text)
{
    return QCoreApplication::translate("Flight", text);
}

// Why the path cannot be read at all; empty when it can.
QString Unreadable(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return Tr("the file does not exist");
    if (!info.isFile())
        return Tr("it is a folder, not a file");
    if (!info.isReadable())
        return Tr("the file cannot be read (no permission)");
    return QString();
}

void ReadHeader(QSettings& file, Flight& flight)
{
    file.beginGroup(kFlightGroup);
    flight.aircraftName = file.value(QStringLiteral("AircraftName")).toString();
    flight.aircraftReg = file.value(QStringLiteral("AircraftReg")).toString();
    flight.dep = file.value(QStringLiteral("Dep")).toString();
    flight.dest = file.value(QStringLiteral("Dest")).toString();
    flight.takeOffTime = QDateTime::fromString(file.value(QStringLiteral("TakeOffTime")).toString(), kDateTimeFormat);
    flight.landingTime = QDateTime::fromString(file.value(QStringLiteral("LandingTime")).toString(), kDateTimeFormat);
    flight.landingRate = file.value(QStringLiteral("LandingRate")).toInt();
    file.endGroup();
}

// Why the file is no whole flight; empty when it is. A written file always holds the Flight
// group and ends with the count of its positions, so a file without them was cut short.
QString Damage(QSettings& file, const QString& path)
{
    if (QFileInfo(path).size() == 0)
        return Tr("the file is empty");
    if (file.status() == QSettings::FormatError)
        return Tr("it is not a flight file");
    if (!file.childGroups().contains(kFlightGroup))
        return Tr("it holds no [Flight] section");
    file.beginGroup(kPositionsArray);
    const bool counted = file.contains(QStringLiteral("size"));
    file.endGroup();
    if (!counted)
        return Tr("the file is cut short: its list of positions has no end");
    return QString();
}

// A damaged file may announce any size: only elements that are there are read, so an absurd size
// neither hangs nor fills memory with empty samples. What is missing or has no position is the
// damage's reason.
QList<FlightPosition> ReadPositions(QSettings& file, QString& damage)
{
    QList<FlightPosition> positions;
    const int size = file.beginReadArray(kPositionsArray);
    if (size < 0)
        damage = Tr("its list of positions has a count of %1").arg(size);
    for (int index = 0; index < size; ++index) {
        file.setArrayIndex(index);
        if (file.childKeys().isEmpty()) {
            damage = Tr("the file names %1 positions but holds %2").arg(size).arg(index);
            break;
        }
        FlightPosition sample;
        bool latitude = false;
        bool longitude = false;
        sample.lat = file.value(QStringLiteral("lat")).toDouble(&latitude);
        sample.lon = file.value(QStringLiteral("lon")).toDouble(&longitude);
        if (!latitude || !longitude || !std::isfinite(sample.lat) || !std::isfinite(sample.lon)) {
            damage = Tr("position %1 has no valid latitude or longitude").arg(index + 1);
            break;
        }
        sample.height = file.value(QStringLiteral("height")).toInt();
        sample.time = QTime::fromString(file.value(QStringLiteral("time")).toString(), kTimeFormat);
        sample.state = file.value(QStringLiteral("state")).toInt();
        positions.append(sample);
    }
    file.endArray();
    return positions;
}

// The file's header and, when whole, its samples into flight; id is kept, fileName set.
bool Read(Flight& flight, const QString& path, bool whole, QString* error)
{
    QString reason = Unreadable(path);
    if (!reason.isEmpty()) {
        if (error)
            *error = reason;
        return false;
    }
    QSettings file(path, QSettings::IniFormat);
    Flight read;
    read.id = flight.id;
    read.fileName = path;
    ReadHeader(file, read);
    if (whole) {
        qDebug() << "Flight file" << path << "status" << file.status();
        reason = Damage(file, path);
        if (reason.isEmpty())
            read.positions = ReadPositions(file, reason);
        if (!reason.isEmpty()) {
            if (error)
                *error = reason;
            return false;
        }
    }
    flight = read;
    return true;
}

QString DateTimeText(const QDateTime& time)
{
    return time.isNull() ? QString() : time.toString(kDateTimeFormat);
}

// Through QSettings onto a fresh, empty file.
bool Write(const Flight& flight, const QString& path)
{
    QSettings file(path, QSettings::IniFormat);
    // Written to a temporary file and renamed over the path only when complete.
    file.setAtomicSyncRequired(true);
    if (!file.isWritable())
        return false;
    file.setValue(QStringLiteral("#Comment"), QStringLiteral("Landingrate in ft/min"));

    file.beginGroup(kFlightGroup);
    file.setValue(QStringLiteral("AircraftName"), flight.aircraftName);
    file.setValue(QStringLiteral("AircraftReg"), flight.aircraftReg);
    file.setValue(QStringLiteral("Dep"), flight.dep);
    file.setValue(QStringLiteral("Dest"), flight.dest);
    file.setValue(QStringLiteral("TakeOffTime"), DateTimeText(flight.takeOffTime));
    file.setValue(QStringLiteral("LandingTime"), DateTimeText(flight.landingTime));
    file.setValue(QStringLiteral("LandingRate"), flight.landingRate);
    file.endGroup();

    file.beginWriteArray(kPositionsArray, flight.positions.size());
    for (int index = 0; index < flight.positions.size(); ++index) {
        const FlightPosition& sample = flight.positions.at(index);
        file.setArrayIndex(index);
        file.setValue(QStringLiteral("lat"), sample.lat);
        file.setValue(QStringLiteral("lon"), sample.lon);
        file.setValue(QStringLiteral("height"), sample.height);
        file.setValue(QStringLiteral("time"), sample.time.isNull() ? QString() : sample.time.toString(kTimeFormat));
        file.setValue(QStringLiteral("state"), sample.state);
    }
    file.endArray();

    file.sync();
    return file.status() == QSettings::NoError;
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
    return Read(*this, path, true, error);
}

bool Flight::LoadHeader(const QString& path, QString* error)
{
    return Read(*this, path, false, error);
}

bool Flight::Save(const QString& path) const
{
    const QFileInfo target(path);
    if (target.exists() && (!target.isFile() || !target.isWritable()))
        return false;
    // The file is made beside the target first and moved over it only when whole. QSettings is
    // not trusted with the target itself: it keeps what it failed to write in its cache and
    // writes it with the next QSettings opened on that path, even one that only reads.
    QTemporaryFile made(path + QStringLiteral(".XXXXXX"));
    if (!made.open())
        return false;
    made.close();
    if (!Write(*this, made.fileName()))
        return false;
    QFile written(made.fileName());
    if (!written.open(QIODevice::ReadOnly))
        return false;
    const QByteArray contents = written.readAll();
    written.close();
    // A full disk cuts the file short without an error from QSettings. Its last line is the
    // sample count (the keys are sorted, the count after the numbered samples, and no value
    // holds a line break), so a whole file ends with it.
    const QByteArray last = "size=" + QByteArray::number(positions.size());
    if (!contents.endsWith("\n" + last + "\n") && !contents.endsWith("\n" + last + "\r\n"))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}


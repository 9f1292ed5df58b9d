#include "recorder/flight.h"

#include <QDebug>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>
#include <QStringList>
#include <QTemporaryFile>

#include "aviation/aircraft.h"

namespace {

const QString kDateTimeFormat = QStringLiteral("dd.MM.yyyy hh:mm:ss");
const QString kTimeFormat = QStringLiteral("hh:mm:ss");
const QString kFlightGroup = QStringLiteral("Flight");
const QString kPositionsArray = QStringLiteral("Positions");

// Only a readable file is a flight file: a folder or a missing path is not.
bool Readable(const QString& path)
{
    const QFileInfo info(path);
    return info.isFile() && info.isReadable();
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

// A damaged file may announce any size: only elements that are there are read, so an absurd size
// neither hangs nor fills memory with empty samples.
QList<FlightPosition> ReadPositions(QSettings& file)
{
    QList<FlightPosition> positions;
    const int size = file.beginReadArray(kPositionsArray);
    for (int index = 0; index < size; ++index) {
        file.setArrayIndex(index);
        if (file.childKeys().isEmpty())
            break;
        FlightPosition sample;
        sample.lat = file.value(QStringLiteral("lat")).toDouble();
        sample.lon = file.value(QStringLiteral("lon")).toDouble();
        sample.height = file.value(QStringLiteral("height")).toInt();
        sample.time = QTime::fromString(file.value(QStringLiteral("time")).toString(), kTimeFormat);
        sample.state = file.value(QStringLiteral("state")).toInt();
        positions.append(sample);
    }
    file.endArray();
    return positions;
}

// The file's header and, when whole, its samples into flight; id is kept, fileName set.
bool Read(Flight& flight, const QString& path, bool whole)
{
    if (!Readable(path))
        return false;
    QSettings file(path, QSettings::IniFormat);
    Flight read;
    read.id = flight.id;
    read.fileName = path;
    ReadHeader(file, read);
    if (whole) {
        qDebug() << "Flight file" << path << "status" << file.status();
        read.positions = ReadPositions(file);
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

bool Flight::Load(const QString& path)
{
    return Read(*this, path, true);
}

bool Flight::LoadHeader(const QString& path)
{
    return Read(*this, path, false);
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


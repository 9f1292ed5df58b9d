/*
 * Reads the comma-separated files of a file-based source into the base lists and answers single
 * lookups from the files. airports.txt may open with an "X" header giving cycle and validity, then
 * holds "A" lines, each followed by "R" runway lines up to a short line; navaids.txt and
 * waypoints.txt hold one record per line. Every read goes through NavdataTextFile: Start opens and
 * announces, ReadLine and Progress walk the lines, and Finish reports the count. Lookups use
 * memory first and scan a file when memory lacks the entry, its runways, or holds few fixes.
 */
#include "navdata/navdatacarenado.h"

#include <QDebug>
#include <QStringList>

#include "navdata/navdatatextfile.h"

namespace {

const QString kReadingAirports = QStringLiteral("Reading airports");
const QString kReadingNavaids = QStringLiteral("Reading navaids");
const QString kReadingWaypoints = QStringLiteral("Reading waypoints");
const QString kAirportStart = QStringLiteral("(NavData) - reading airports");
const QString kAirportFailure = QStringLiteral("(NavData) - can not read airport file. %1");
const QString kWaypointStart = QStringLiteral("(NavData) - reading waypoints");
const QString kWaypointFailure = QStringLiteral("(NavData) - can not read waypoint file. %1");
constexpr qint64 kStep = 1000;
// A line shorter than ten characters ends a runway block.
constexpr int kBlockEndLength = 10;
// Elevation follows latitude and longitude on runway lines as it does on airport lines.
constexpr int kRunwayElevationField = 10;
// With at most this many fixes in memory, FindWaypoint scans waypoints.txt instead of using the
// index.
constexpr int kFixScanLimit = 200;

QString FileOr(const QString& fileName, const char* fallback)
{
    // An empty name picks the default file, as the base header promises.
    return fileName.isEmpty() ? QString::fromLatin1(fallback) : fileName;
}

QStringList Fields(const QString& line)
{
    // A plain split with no quoting; empty fields stay, so positions keep their meaning: "A,,X"
    // gives three fields.
    return line.split(QLatin1Char(','));
}

} // namespace

NavdataCarenado::NavdataCarenado(QObject* parent) : NavdataBase(parent)
{
}

NavdataCarenado::~NavdataCarenado() = default;

QString NavdataCarenado::AiracValidity() const
{
    return airacValidity;
}

WaypointKind NavdataCarenado::NavaidType(int vor, int dme)
{
    // Flags 1,1 give VorDme, and 1 with any other DME value Vor; 0,1 give Dme and 0,0 Ndb; every
    // other combination, such as a VOR flag of 2, is OtherNavaid.
    if (vor == 1) {
        return dme == 1 ? WaypointKind::VorDme : WaypointKind::Vor;
    }
    if (vor == 0) {
        if (dme == 1) {
            return WaypointKind::Dme;
        }
        return dme == 0 ? WaypointKind::Ndb : WaypointKind::OtherNavaid;
    }
    return WaypointKind::OtherNavaid;
}

void NavdataCarenado::ReadHeader(NavdataTextFile& file)
{
    QString line;
    // An empty file leaves cycle and validity as they were.
    if (!file.ReadLine(line)) {
        return;
    }
    file.Progress(kStep, kReadingAirports);
    // A first line under 11 characters or not starting with "X" is no header; cycle and validity
    // then keep their previous values.
    if (line.size() < 11 || line.at(0) != QLatin1Char('X')) {
        return;
    }
    const QStringList fields = Fields(line);
    // value() gives an empty string for a missing field, so a short header leaves validity empty
    // rather than failing.
    airacCycle = fields.value(1);
    airacValidity = fields.value(2);
    emit sigDebugString(QStringLiteral("(NavData) - Airac:%1 , %2").arg(airacCycle, airacValidity), 1);
}

bool NavdataCarenado::IsAirportLine(const QString& line, const QStringList& fields)
{
    // Nine fields cover field 8, the highest one MakeAirport reads.
    return line.size() >= 10 && fields.size() >= 9 && fields.at(0) == QLatin1String("A");
}

QAirport NavdataCarenado::MakeAirport(const QStringList& fields)
{
    QAirport airport(fields.at(2), fields.at(1), QString(), fields.at(3).toDouble(), fields.at(4).toDouble(),
                     fields.at(5).toInt(), static_cast<std::int16_t>(fields.at(8).toInt()));
    // auxValue takes field 6; field 7 is not read.
    airport.auxValue = fields.at(6).toInt();
    return airport;
}

void NavdataCarenado::ReadRunways(NavdataTextFile& file, QAirport& airport)
{
    QString line;
    while (file.ReadLine(line)) {
        file.Progress(kStep, kReadingAirports);
        // The short line is consumed here, so the caller resumes after the block; end of file also
        // ends it.
        if (line.size() < kBlockEndLength) {
            return;
        }
        const QStringList fields = Fields(line);
        // Lines in the block that are not "R" lines with at least eleven fields are skipped, not
        // taken as the block's end.
        if (fields.size() <= kRunwayElevationField || fields.at(0) != QLatin1String("R")) {
            continue;
        }
        airport.AddRunway(QRunway(fields.at(1), static_cast<std::uint16_t>(fields.at(2).toUInt()),
                                  static_cast<std::uint16_t>(fields.at(3).toUInt()), fields.at(8).toDouble(),
                                  fields.at(9).toDouble(), static_cast<std::uint8_t>(fields.at(5).toUInt()),
                                  fields.at(6), fields.at(kRunwayElevationField).toUInt()));
    }
}

QWaypoint NavdataCarenado::MakeFix(const QStringList& fields)
{
    // Only a line of exactly four fields carries a region; three, or five and more, leave it
    // empty.
    const QString region = fields.size() == 4 ? fields.at(3) : QString();
    return QWaypoint(WaypointKind::Fix, fields.at(0), fields.at(0), region, fields.at(1).toDouble(), fields.at(2).toDouble(), 0,
                     QString());
}

bool NavdataCarenado::LoadAirports(QString fileName)
{
    NavdataTextFile file(*this, path, FileOr(fileName, "airports.txt"));
    if (!file.Start(kAirportStart, kAirportFailure, kReadingAirports)) {
        return false;
    }
    ReadHeader(file);
    QString line;
    while (file.ReadLine(line)) {
        file.Progress(kStep, kReadingAirports);
        const QStringList fields = Fields(line);
        // Lines between blocks that are not airport lines are skipped.
        if (!IsAirportLine(line, fields)) {
            continue;
        }
        QAirport airport = MakeAirport(fields);
        // Runways are read before the append, so each airport enters the list complete and the
        // loop resumes after its block.
        ReadRunways(file, airport);
        airports.append(airport);
    }
    file.Finish(kReadingAirports, QStringLiteral("(NavData) - Airports: %1").arg(airports.size()));
    return true;
}

bool NavdataCarenado::LoadAirportNames(QString fileName)
{
    NavdataTextFile file(*this, path, FileOr(fileName, "airports.txt"));
    if (!file.Start(kAirportStart, kAirportFailure, kReadingAirports)) {
        return false;
    }
    QString line;
    while (file.ReadLine(line)) {
        file.Progress(kStep, kReadingAirports);
        const QStringList fields = Fields(line);
        if (IsAirportLine(line, fields)) {
            airports.append(QAirport(fields.at(2)));
        }
    }
    file.Finish(kReadingAirports, QStringLiteral("(NavData) - Airports: %1").arg(airports.size()));
    return true;
}

bool NavdataCarenado::LoadNavaids(QString fileName)
{
    NavdataTextFile file(*this, path, FileOr(fileName, "navaids.txt"));
    if (!file.Start(QStringLiteral("(NavData) - reading navaids"),
                    QStringLiteral("(NavData) - can not read navaids file. %1"), kReadingNavaids)) {
        return false;
    }
    QString line;
    while (file.ReadLine(line)) {
        file.Progress(kStep, kReadingNavaids);
        const QStringList fields = Fields(line);
        // Field 9 is read, so records with fewer than ten fields are skipped.
        if (fields.size() < 10) {
            continue;
        }
        // The tenth field is the navaid's ICAO region, which the plan files carry.
        navaids.append(QWaypoint(NavaidType(fields.at(3).toInt(), fields.at(4).toInt()), fields.at(1), fields.at(0),
                                 fields.at(9), fields.at(6).toDouble(), fields.at(7).toDouble(), 0, fields.at(2)));
    }
    file.Finish(kReadingNavaids, QStringLiteral("(NavData) - Navaids: %1").arg(navaids.size()));
    return true;
}

bool NavdataCarenado::LoadWaypoints(QString fileName)
{
    NavdataTextFile file(*this, path, FileOr(fileName, "waypoints.txt"));
    if (!file.Start(kWaypointStart, kWaypointFailure, kReadingWaypoints)) {
        return false;
    }
    QString line;
    while (file.ReadLine(line)) {
        file.Progress(kStep, kReadingWaypoints);
        const QStringList fields = Fields(line);
        // Fields 0 to 2 are required; MakeFix takes a fourth as the region.
        if (fields.size() < 3) {
            continue;
        }
        // No line per record: a rebuild reads a few hundred thousand of them.
        waypoints.append(MakeFix(fields));
    }
    file.Finish(kReadingWaypoints, QStringLiteral("(NavData) - Waypoints: %1").arg(waypoints.size()));
    return true;
}

bool NavdataCarenado::FindAirport(const QString& ident, QAirport& out)
{
    // The file is matched against the normalized query, while the memory lookup gets ident and
    // normalizes it itself.
    const QString query = NormalizedIdent(ident);
    const bool inMemory = NavdataBase::FindAirport(ident, out);
    // An airport held with runways is final; one held without them, or not held, sends the lookup
    // to airports.txt.
    if (inMemory && !out.runways.isEmpty()) {
        return true;
    }

    // The default file name is used here whatever name LoadAirports was given.
    NavdataTextFile file(*this, path, QStringLiteral("airports.txt"));
    if (!file.Start(kAirportStart, kAirportFailure, kReadingAirports)) {
        // Without the file, a memory hit without runways is still the answer.
        return inMemory;
    }
    ReadHeader(file);
    QString line;
    while (file.ReadLine(line)) {
        const QStringList fields = Fields(line);
        // Field 1 is compared as read, untrimmed, with the normalized query.
        if (!IsAirportLine(line, fields) || fields.at(1) != query) {
            continue;
        }
        QAirport airport = MakeAirport(fields);
        ReadRunways(file, airport);
        // The airport read from the file goes to out only; the list in memory is not changed.
        out = airport;
        return true;
    }
    // Not in the file: out keeps what memory gave, if anything.
    return inMemory;
}

bool NavdataCarenado::FindWaypoint(const QString& ident, QWaypoint& out)
{
    // Past the limit the index answers alone: with 201 fixes loaded, no file is read.
    if (waypoints.size() > kFixScanLimit) {
        return NavdataBase::FindWaypoint(ident, out);
    }

    NavdataTextFile file(*this, path, QStringLiteral("waypoints.txt"));
    if (!file.Start(kWaypointStart, kWaypointFailure, kReadingWaypoints)) {
        return false;
    }
    QString line;
    while (file.ReadLine(line)) {
        file.Progress(kStep, kReadingWaypoints);
        // A cheap prefix test before splitting; the exact comparison of field 0 with ident as
        // passed follows.
        if (!line.startsWith(ident)) {
            continue;
        }
        const QStringList fields = Fields(line);
        if (fields.size() < 3 || fields.at(0) != ident) {
            continue;
        }
        const QWaypoint fix = MakeFix(fields);
        qDebug().noquote() << "Waypoint :" << fix.ident;
        // Each fix found grows the list, so after enough file lookups it passes the limit and the
        // index, rebuilt for the new size, takes over.
        waypoints.append(fix);
        out = fix;
        return true;
    }
    // Finish is reached only when the scan found nothing.
    file.Finish(kReadingWaypoints, QStringLiteral("(NavData) - Waypoints: %1").arg(waypoints.size()));
    return false;
}

bool NavdataCarenado::FindRunways(const QString&, QAirport&)
{
    // Runways are read together with their airport by LoadAirports and FindAirport; this lookup
    // always answers false.
    return false;
}

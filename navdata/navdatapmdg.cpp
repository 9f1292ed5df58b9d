/*
 * Reads the fixed-column text files of a navigation data folder into the base class's airport,
 * navaid and waypoint lists. Each file goes through a NavdataTextFile, which reports the start,
 * progress in byte steps and the end. Airports are joined from two files: the first pass maps each
 * identifier to its first position record, and the second pass takes names and elevations and
 * attaches that position. Navaids and waypoints come from one file each, and a four-character type
 * column chooses the navaid kind. Single waypoint and runway lookups return false.
 */
#include "navdata/navdatapmdg.h"

#include <QHash>

#include "navdata/navdatatextfile.h"

namespace {

const QString kReadingAirports = QStringLiteral("Reading airports");
const QString kReadingWaypoints = QStringLiteral("Reading waypoints");
const QString kPointStart = QStringLiteral("(NavData) - reading waypoints");
const QString kPointFailure = QStringLiteral("(NavData) - can not read waypoint file. %1");
// Byte steps between progress reports: airports every 5000 bytes read, navaids and waypoints every
// 1000.
constexpr qint64 kAirportStep = 5000;
constexpr qint64 kPointStep = 1000;

bool IsComment(const QString& line)
{
    // The empty test comes first, so at(0) is never read on an empty line.
    return line.isEmpty() || line.at(0) == QLatin1Char(';');
}

// Number columns carry padding blanks; a text that is no number reads as 0.
double Number(const QString& line, int position, int length)
{
    return line.mid(position, length).trimmed().toDouble();
}

int Integer(const QString& line, int position, int length)
{
    return line.mid(position, length).trimmed().toInt();
}

QString FileOr(const QString& fileName, const char* fallback)
{
    // An empty name falls back to the source's usual file name, which is then looked up in the
    // folder.
    return fileName.isEmpty() ? QString::fromLatin1(fallback) : fileName;
}

} // namespace

NavdataPMDG::NavdataPMDG(QObject* parent) : NavdataBase(parent)
{
}

NavdataPMDG::~NavdataPMDG() = default;

WaypointKind NavdataPMDG::NavaidType(const QString& typeText)
{
    // Codes are compared with their padding blank, so "VOR " is Vor, while "VOR" without the
    // blank, or any code not listed, is Fix.
    if (typeText == QLatin1String("VORD")) {
        return WaypointKind::VorDme;
    }
    if (typeText == QLatin1String("VOR ")) {
        return WaypointKind::Vor;
    }
    if (typeText == QLatin1String("NDB ") || typeText == QLatin1String("NDBM") || typeText == QLatin1String("NDBO")) {
        return WaypointKind::Ndb;
    }
    if (typeText == QLatin1String("ILS ")) {
        return WaypointKind::Ils;
    }
    if (typeText == QLatin1String("ILSD")) {
        return WaypointKind::IlsDme;
    }
    if (typeText == QLatin1String("DME ")) {
        return WaypointKind::Dme;
    }
    return WaypointKind::Fix;
}

bool NavdataPMDG::LoadAirports(QString fileName)
{
    const QString failure = QStringLiteral("(NavData) - can not read airport file. %1");
    // The position pass reads airports.dat when fileName is empty.
    NavdataTextFile positions(*this, path, FileOr(fileName, "airports.dat"));
    if (!positions.Start(QStringLiteral("(NavData) - reading airports"), failure, kReadingAirports)) {
        return false;
    }
    QVector<QAirport> found;
    // Index of the first airport of each identifier: the same answer as a search from the start.
    QHash<QString, int> firstIndex;
    QString line;
    while (positions.ReadLine(line)) {
        // Lines shorter than 25 characters cannot hold the longitude in columns 15 to 24, so they
        // are skipped.
        if (line.size() < 25 || IsComment(line)) {
            continue;
        }
        positions.Progress(kAirportStep, kReadingAirports);
        const QString ident = line.mid(0, 4);
        if (!firstIndex.contains(ident)) {
            firstIndex.insert(ident, found.size());
        }
        // Every record is kept in found, repeats included, while the map points at the first one.
        found.append(QAirport(QString(), ident, QString(), Number(line, 4, 10), Number(line, 15, 10), 0, 0));
    }

    // The names file is always wpNavAPT.txt. It is opened without a start message but gets its own
    // progress range.
    NavdataTextFile names(*this, path, QStringLiteral("wpNavAPT.txt"));
    // When it cannot be opened, false is returned and nothing is appended to airports, even though
    // the positions were read.
    if (!names.Open(failure)) {
        return false;
    }
    emit sigProgressBar(0, names.Size(), kReadingAirports);
    // One line per runway: only the first line of each run of the same airport counts.
    QString previous;
    while (names.ReadLine(line)) {
        // 74 characters are needed to cover the elevation in columns 69 to 73.
        if (line.size() < 74 || IsComment(line)) {
            continue;
        }
        names.Progress(kAirportStep, kReadingAirports);
        const QString ident = line.mid(24, 4);
        // Only the previous line is compared, so a repeat that is not next to its airport is added
        // again.
        if (ident == previous) {
            continue;
        }
        previous = ident;
        const auto match = firstIndex.constFind(ident);
        // A name with no position record is left out.
        if (match == firstIndex.constEnd()) {
            continue;
        }
        const QAirport& position = found.at(match.value());
        // The name is columns 0 to 23 with its padding blanks. The elevation reads as 0 when it is
        // not a number.
        airports.append(
            QAirport(line.mid(0, 24), ident, QString(), position.lat, position.lon, Integer(line, 69, 5), 0));
    }
    return true;
}

bool NavdataPMDG::LoadAirportNames(QString)
{
    return false;
}

bool NavdataPMDG::LoadNavaids(QString fileName)
{
    NavdataTextFile file(*this, path, FileOr(fileName, "wpNavAID.txt"));
    if (!file.Start(kPointStart, kPointFailure, kReadingWaypoints)) {
        return false;
    }
    QString line;
    while (file.ReadLine(line)) {
        if (line.size() < 60 || IsComment(line)) {
            continue;
        }
        file.Progress(kPointStep, kReadingWaypoints);
        // Columns: 0 to 23 and 24 to 28 as text, the type in 29 to 32, latitude in 33 to 42,
        // longitude in 44 to 53, and 54 to 59 as the last field. This is why 60 characters are
        // required.
        const QWaypoint navaid(NavaidType(line.mid(29, 4)), line.mid(0, 24), line.mid(24, 5), QString(),
                               Number(line, 33, 10), Number(line, 44, 10), 0, line.mid(54, 6));
        navaids.append(navaid);
    }
    // The progress bar is reset and the total navaid count is logged.
    file.Finish(QStringLiteral("Reading Navaids"), QStringLiteral("(NavData) - Navaids: %1").arg(navaids.size()));
    return true;
}

bool NavdataPMDG::LoadWaypoints(QString fileName)
{
    NavdataTextFile file(*this, path, FileOr(fileName, "wpNavFIX.txt"));
    if (!file.Start(kPointStart, kPointFailure, kReadingWaypoints)) {
        return false;
    }
    QString line;
    while (file.ReadLine(line)) {
        if (line.size() < 50 || IsComment(line)) {
            continue;
        }
        file.Progress(kPointStep, kReadingWaypoints);
        // Columns 0 to 4 and 24 to 28 fill the two text fields, latitude is 29 to 38 and longitude
        // is 40 to 49, so 50 characters are needed.
        const QWaypoint fix(WaypointKind::Fix, line.mid(0, 5), line.mid(24, 5), QString(), Number(line, 29, 10),
                            Number(line, 40, 10), 0, QString());
        waypoints.append(fix);
    }
    file.Finish(kReadingWaypoints, QStringLiteral("(NavData) - Waypoints: %1").arg(waypoints.size()));
    return true;
}

bool NavdataPMDG::FindWaypoint(const QString&, QWaypoint&)
{
    return false;
}

bool NavdataPMDG::FindRunways(const QString&, QAirport&)
{
    return false;
}

/*
 * Holds the three in-memory lists of a navigation source and answers identifier lookups over them.
 * Each Find normalizes the query and goes through FirstPosition, which brings the list's
 * IdentIndex up to date and checks its answer; FindAll then walks the index's chain. The load and
 * reader methods here are defaults that read nothing, while AdoptAirports and AdoptPoints take
 * what readers run on other threads produced. A subclass that rewrites a list in place calls
 * ListsChanged before the next lookup.
 */
#include "navdata/navdatabase.h"

#include "navdata/navdatatextfile.h"

#include <QFile>
#include <QStringList>
#include <QTextStream>

#include "aviation/station.h"

namespace {

// The first entry of the list with that identifier, through the list's index. A position whose
// entry no longer carries the identifier means the list was changed in place: the index is built
// again and asked once more.
template <typename T>
int FirstPosition(IdentIndex& index, const QVector<T>& list, const QString& query)
{
    // Refresh rebuilds when the list's storage or length changed, so an append needs no
    // Invalidate. Index keys are trimmed but keep their case, so only stored identifiers in upper
    // case can match the normalized query.
    index.Refresh(list);
    int position = index.First(query);
    // Same storage and length but a different entry at the position, or a position past the end,
    // means the index is stale; a single rebuild then answers from the current list.
    if (position >= 0 && (position >= list.size() || list.at(position).ident.trimmed() != query)) {
        index.Invalidate();
        index.Refresh(list);
        position = index.First(query);
    }
    return position;
}

template <typename T>
bool FindFirst(IdentIndex& index, const QVector<T>& list, const QString& query, T& out)
{
    const int position = FirstPosition(index, list, query);
    // On no match out is left as it was.
    if (position < 0) {
        return false;
    }
    out = list.at(position);
    return true;
}

template <typename T>
bool FindAll(IdentIndex& index, const QVector<T>& list, const QString& query, QList<T>& out)
{
    int position = FirstPosition(index, list, query);
    const bool found = position >= 0;
    // Chains run in ascending position, so matches come in list order; they are appended to
    // whatever out already holds.
    for (; position >= 0; position = index.Next(position)) {
        out.append(list.at(position));
    }
    return found;
}

} // namespace

NavdataBase::NavdataBase(QObject* parent) : QObject(parent)
{
}

NavdataBase::~NavdataBase() = default;

void NavdataBase::SetWorkFolder(QString folder)
{
    workFolder = folder;
}

void NavdataBase::SetPath(QString newPath)
{
    path = newPath;
}

QString NavdataBase::Path()
{
    return path;
}

bool NavdataBase::LoadWaypoints(QString)
{
    return false;
}

bool NavdataBase::LoadNavaids(QString)
{
    return false;
}

QVector<QAirport> NavdataBase::Airports()
{
    // Returned by value; Qt's implicit sharing defers the copy until either side writes.
    return airports;
}

QVector<QWaypoint> NavdataBase::Waypoints()
{
    return waypoints;
}

QVector<QWaypoint> NavdataBase::Navaids()
{
    return navaids;
}

QString NavdataBase::NormalizedIdent(const QString& ident)
{
    // " egll " becomes "EGLL".
    return ident.trimmed().toUpper();
}

bool NavdataBase::FindAirport(const QString& ident, QAirport& out)
{
    return FindFirst(m_airportIndex, airports, NormalizedIdent(ident), out);
}

bool NavdataBase::FindWaypoint(const QString& ident, QList<QWaypoint>& out)
{
    return FindAll(m_waypointIndex, waypoints, NormalizedIdent(ident), out);
}

bool NavdataBase::FindWaypoint(const QString& ident, QWaypoint& out)
{
    return FindFirst(m_waypointIndex, waypoints, NormalizedIdent(ident), out);
}

bool NavdataBase::FindNavaid(const QString& ident, QList<QWaypoint>& out)
{
    return FindAll(m_navaidIndex, navaids, NormalizedIdent(ident), out);
}

bool NavdataBase::FindNavaid(const QString& ident, QWaypoint& out)
{
    return FindFirst(m_navaidIndex, navaids, NormalizedIdent(ident), out);
}

void NavdataBase::ListsChanged()
{
    m_airportIndex.Invalidate();
    m_waypointIndex.Invalidate();
    m_navaidIndex.Invalidate();
}

bool NavdataBase::FindRunways(const QString&, QAirport&)
{
    return false;
}

NavdataBase::RunwayReader NavdataBase::Runways() const
{
    return {};
}

NavdataBase::AirportReader NavdataBase::AirportsAway()
{
    return {};
}

void NavdataBase::AdoptAirports(const QVector<QAirport>& read, bool readOk, const QString& error)
{
    if (!readOk) {
        // An empty error means the reader told the reason already, so nothing more is sent; the
        // list stays untouched either way.
        if (!error.isEmpty()) {
            emit sigDebugString(error, 3);
        }
        return;
    }
    // Appended, so airports held already, such as those of ReadAdditionalAirports, stay.
    airports += read;
}

NavdataBase::PointReader NavdataBase::Points() const
{
    return {};
}

void NavdataBase::AdoptPoints(const QVector<QWaypoint>& readFixes, const QVector<QWaypoint>& readNavaids)
{
    // A load on demand came first: the lists only grow, and twice the same points would be wrong.
    if (waypoints.isEmpty()) {
        waypoints = readFixes;
    }
    if (navaids.isEmpty()) {
        navaids = readNavaids;
    }
}

QString NavdataBase::AiracCycle() const
{
    return airacCycle;
}

bool NavdataBase::ReadAdditionalAirports(const QString& fileName)
{
    return ReadListFile(fileName, QLatin1Char(';'), 6, [this](const QStringList& fields) {
        QString lat = fields[4];
        QString lon = fields[5];
        lat.replace(QLatin1Char(','), QLatin1Char('.'));
        lon.replace(QLatin1Char(','), QLatin1Char('.'));
        const aviation::weather::Station station(fields[0].toStdWString(), fields[1].toStdWString(),
                                                 fields[2].toStdWString(), fields[3].toInt(),
                                                 aviation::Position(lat.toDouble(), lon.toDouble()));
        // The list grows, so the next airport lookup rebuilds the index on its own.
        airports.append(QAirport(station));
    });
}

void NavdataBase::onProgressBar(qint64 value, qint64 total, QString text)
{
    // Forwards progress from a helper connected to this slot, such as the database manager of
    // NavdataDB.
    emit sigProgressBar(value, total, text);
}

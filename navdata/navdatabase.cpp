#include "navdata/navdatabase.h"

#include "navdata/navdatatextfile.h"

#include <QFile>
#include <QStringList>
#include <QTextStream>

#include "aviation/station.h"

namespace {

template <typename T>
bool FindFirst(const QVector<T>& list, const QString& query, T& out, bool (*same)(const QString&, const QString&))
{
    for (const T& item : list) {
        if (same(item.ident, query)) {
            out = item;
            return true;
        }
    }
    return false;
}

template <typename T>
bool FindAll(const QVector<T>& list, const QString& query, QList<T>& out, bool (*same)(const QString&, const QString&))
{
    bool found = false;
    for (const T& item : list) {
        if (same(item.ident, query)) {
            out.append(item);
            found = true;
        }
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
    return ident.trimmed().toUpper();
}

bool NavdataBase::SameIdent(const QString& stored, const QString& normalizedQuery)
{
    return stored.trimmed() == normalizedQuery;
}

bool NavdataBase::FindAirport(const QString& ident, QAirport& out)
{
    return FindFirst(airports, NormalizedIdent(ident), out, &SameIdent);
}

bool NavdataBase::FindWaypoint(const QString& ident, QList<QWaypoint>& out)
{
    return FindAll(waypoints, NormalizedIdent(ident), out, &SameIdent);
}

bool NavdataBase::FindWaypoint(const QString& ident, QWaypoint& out)
{
    return FindFirst(waypoints, NormalizedIdent(ident), out, &SameIdent);
}

bool NavdataBase::FindNavaid(const QString& ident, QList<QWaypoint>& out)
{
    return FindAll(navaids, NormalizedIdent(ident), out, &SameIdent);
}

bool NavdataBase::FindNavaid(const QString& ident, QWaypoint& out)
{
    return FindFirst(navaids, NormalizedIdent(ident), out, &SameIdent);
}

bool NavdataBase::FindRunways(const QString&, QAirport&)
{
    return false;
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
        airports.append(QAirport(station));
    });
}

void NavdataBase::onProgressBar(qint64 value, qint64 total, QString text)
{
    emit sigProgressBar(value, total, text);
}

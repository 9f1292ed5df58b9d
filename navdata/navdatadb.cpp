/*
 * Serves navigation data from one DbManager over airac.dat, created and opened by the first load
 * or by AirportsAway. Loads read whole tables into the base lists; fix and navaid lookups use
 * those lists once they hold entries, filtered to the exact identifier, and otherwise query the
 * database. The reader functions capture only the database path and open their own DbManager where
 * they run, so they share no connection with this object.
 */
#include "navdata/navdatadb.h"

#include <QDebug>

#include "navdata/dbmanager.h"
#include "navdata/navdbbuild.h"

NavdataDB::NavdataDB(QObject* parent) : NavdataBase(parent)
{
}

NavdataDB::~NavdataDB() = default;

bool NavdataDB::EnsureDatabase()
{
    // A manager already created counts, even one whose open failed.
    if (db) {
        return true;
    }
    const QString path = workFolder + QStringLiteral("/airac.dat");
    // An update cut short never replaced the database; what it left is said and dropped.
    const QString unfinished = NavDbBuild::RemoveUnfinished(path);
    if (!unfinished.isEmpty()) {
        emit sigDebugString(QStringLiteral("(NavDB) - ") + unfinished, 3);
    }
    db = std::make_unique<DbManager>(path);
    if (!db->Open()) {
        emit sigDebugString(db->LastError(), 3);
        return false;
    }
    // Progress is forwarded only from a manager that opened.
    connect(db.get(), &DbManager::sigProgressBar, this, &NavdataBase::onProgressBar);
    return true;
}

bool NavdataDB::ReadFailed()
{
    // Called only after EnsureDatabase succeeded, so db is set; it returns false for the caller's
    // own return.
    emit sigDebugString(db->LastError(), 3);
    return false;
}

void NavdataDB::Report(const QString& text)
{
    emit sigDebugString(text, 1);
    // Sent at level 1 and also to the debug output.
    qDebug().noquote() << text;
}

bool NavdataDB::HasOpenDatabase() const
{
    return db && db->IsOpen();
}

bool NavdataDB::LoadAirports(QString)
{
    if (!EnsureDatabase()) {
        return false;
    }
    if (!db->ReadAirports(airports)) {
        return ReadFailed();
    }
    Report(QStringLiteral("(NavDB) airports: %1").arg(airports.size()));
    return true;
}

bool NavdataDB::LoadAirportNames(QString)
{
    // Reads nothing and always succeeds.
    return true;
}

bool NavdataDB::LoadNavaids(QString)
{
    if (!EnsureDatabase()) {
        return false;
    }
    if (!db->ReadNavaids(navaids)) {
        return ReadFailed();
    }
    Report(QStringLiteral("(NavDB) navaids: %1").arg(navaids.size()));
    return true;
}

bool NavdataDB::LoadWaypoints(QString fileName)
{
    if (!EnsureDatabase()) {
        return false;
    }
    if (!db->ReadWaypoints(waypoints)) {
        return ReadFailed();
    }
    Report(QStringLiteral("(NavDB) waypoints: %1").arg(waypoints.size()));
    // The name goes on to LoadNavaids, which ignores it as this method does.
    return LoadNavaids(fileName);
}

bool NavdataDB::FindAirport(const QString& ident, QAirport& out)
{
    // No open database gives false without a query; the identifier goes to the database unchanged.
    return HasOpenDatabase() && db->FindAirport(ident, out);
}

bool NavdataDB::FindInList(const QVector<QWaypoint>& list, bool fixes, const QString& ident, QList<QWaypoint>& out)
{
    // Only the emptiness of list is checked; the lookup itself runs on waypoints or navaids as
    // fixes chooses.
    if (list.isEmpty()) {
        return false;
    }
    QList<QWaypoint> found;
    if (fixes) {
        // The base lookup normalizes, so found may hold entries that differ from ident in case or
        // blanks.
        NavdataBase::FindWaypoint(ident, found);
    } else {
        NavdataBase::FindNavaid(ident, found);
    }
    // The lists' lookup ignores case and blanks; the database's compares the identifier as passed.
    bool any = false;
    // Only exact matches stay: for ident " lam" the base finds "LAM", which is dropped here, so
    // the answer follows the database's exact comparison.
    for (const QWaypoint& point : qAsConst(found)) {
        if (point.ident == ident) {
            out.append(point);
            any = true;
        }
    }
    return any;
}

bool NavdataDB::FirstInList(const QVector<QWaypoint>& list, bool fixes, const QString& ident, QWaypoint& out)
{
    QList<QWaypoint> found;
    if (!FindInList(list, fixes, ident, found)) {
        return false;
    }
    // The first in list order, since the base returns matches in ascending position.
    out = found.first();
    return true;
}

bool NavdataDB::FindWaypoint(const QString& ident, QList<QWaypoint>& out)
{
    // Read lists answer in microseconds; the table has no index on the identifier.
    if (!waypoints.isEmpty()) {
        // Once read, the list decides alone; an identifier absent from it is not looked up in the
        // database.
        return FindInList(waypoints, true, ident, out);
    }
    return HasOpenDatabase() && db->FindWaypoint(ident, out);
}

bool NavdataDB::FindWaypoint(const QString& ident, QWaypoint& out)
{
    if (!waypoints.isEmpty()) {
        return FirstInList(waypoints, true, ident, out);
    }
    return HasOpenDatabase() && db->FindWaypoint(ident, out);
}

bool NavdataDB::FindNavaid(const QString& ident, QList<QWaypoint>& out)
{
    if (!navaids.isEmpty()) {
        return FindInList(navaids, false, ident, out);
    }
    return HasOpenDatabase() && db->FindNavaid(ident, out);
}

bool NavdataDB::FindNavaid(const QString& ident, QWaypoint& out)
{
    if (!navaids.isEmpty()) {
        return FirstInList(navaids, false, ident, out);
    }
    return HasOpenDatabase() && db->FindNavaid(ident, out);
}

bool NavdataDB::FindRunways(const QString& ident, QAirport& airport)
{
    return HasOpenDatabase() && db->FindRunways(ident, airport);
}

NavdataBase::RunwayReader NavdataDB::Runways() const
{
    if (!HasOpenDatabase()) {
        return {};
    }
    const QString path = db->Path();
    // Only the path string is captured, so the function holds no pointer to this object.
    return [path](QVector<QAirport>& airports, QString& error) {
        // A connection belongs to the thread that made it: this one is made where it reads.
        DbManager reader(path);
        QHash<QString, QVector<QRunway>> runways;
        // On failure the error comes from this reader's own manager and no runway is added.
        if (!reader.Open() || !reader.ReadAllRunways(runways)) {
            error = reader.LastError();
            return false;
        }
        for (QAirport& airport : airports) {
            // Matched on the exact ident; airports without an entry keep their runways as they
            // are.
            const auto found = runways.constFind(airport.ident);
            if (found != runways.constEnd()) {
                // Appended to any runways the airport holds already.
                airport.runways += found.value();
            }
        }
        return true;
    };
}

NavdataBase::PointReader NavdataDB::Points() const
{
    if (!HasOpenDatabase()) {
        return {};
    }
    const QString path = db->Path();
    return [path](QVector<QWaypoint>& fixes, QVector<QWaypoint>& navaids, QString& error) {
        DbManager reader(path);
        // Fixes are read first; a failure at the open or either read ends the call with that
        // manager's error.
        if (!reader.Open() || !reader.ReadWaypoints(fixes) || !reader.ReadNavaids(navaids)) {
            error = reader.LastError();
            return false;
        }
        return true;
    };
}

NavdataBase::AirportReader NavdataDB::AirportsAway()
{
    // The open runs here, so its failure is reported on this thread; the returned reader then
    // fails with an empty error, which AdoptAirports passes over.
    if (!EnsureDatabase()) {
        // Told already, as a load would have told it.
        return [](QVector<QAirport>&, QString&) { return false; };
    }
    const QString path = db->Path();
    return [path](QVector<QAirport>& airports, QString& error) {
        DbManager reader(path);
        if (!reader.Open() || !reader.ReadAirports(airports)) {
            error = reader.LastError();
            return false;
        }
        return true;
    };
}

void NavdataDB::AdoptAirports(const QVector<QAirport>& read, bool readOk, const QString& error)
{
    // The base appends the airports or reports the error; the count is reported only after a
    // successful read.
    NavdataBase::AdoptAirports(read, readOk, error);
    if (readOk) {
        Report(QStringLiteral("(NavDB) airports: %1").arg(airports.size()));
    }
}

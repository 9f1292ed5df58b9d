/*
 * Keeps the navigation database in SQLite through one named Qt connection per manager. Writes go
 * through four insert statements prepared on first use and kept in Inserts for the whole rebuild.
 * Reads are plain SELECTs with fixed column lists, and the *From helpers turn each row back into
 * objects by column position. Every failing step goes through Fail, so LastError holds the
 * driver's text of the most recent failure only. Callers are expected to Open first and, for a
 * rebuild, wrap deletes and adds in Transaction and then Commit or Rollback.
 */
#include "navdata/dbmanager.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <atomic>

namespace {

// Atomic so that managers built on different threads still draw distinct numbers: the first is
// "nimbrava-navdb-0", the next "-1", and so on, and no connection replaces another of the same
// name.
std::atomic<int> connectionCounter{0};

// IF NOT EXISTS lets CreateTables run again on an existing file without error. The tables come
// before the indexes because each index needs its table to exist already.
const char* const kCreateStatements[] = {
    "CREATE TABLE IF NOT EXISTS [waypoints] ([Id] INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, [icao] text NOT NULL, "
    "[name] text NOT NULL, [lat] real NOT NULL, [lon] real NOT NULL, [region] text NOT NULL)",
    "CREATE TABLE IF NOT EXISTS [runways] ([Id] INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, [icao] text NOT NULL, "
    "[designator] text NOT NULL, [length] bigint NOT NULL, [lat] real NOT NULL, [lon] real NOT NULL, "
    "[elev] bigint NOT NULL, [radiotype] bigint NOT NULL, [frequency] text NOT NULL)",
    "CREATE TABLE IF NOT EXISTS [navaids] ([Id] INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, [icao] text NULL, "
    "[name] text NULL, [lat] real NULL, [lon] real NULL, [region] text NULL, [freq] text NULL, [TYPE] bigint NULL)",
    "CREATE TABLE IF NOT EXISTS [airports] ([Id] INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, [icao] text NOT NULL, "
    "[name] text NOT NULL, [lat] real NULL, [lon] real NOT NULL, [elev] bigint NOT NULL, [longest_runway] bigint NULL)",
    // Every airport lookup and its runways select on the identifier.
    "CREATE INDEX IF NOT EXISTS [runways_icao] ON [runways] ([icao])",
    "CREATE INDEX IF NOT EXISTS [airports_icao] ON [airports] ([icao])",
};

// Positions pass through single precision on the way out, as the records have always read them.
double Coordinate(const QSqlQuery& query, int column)
{
    // Float keeps about seven significant digits, so a stored 13.500000001 reads back as 13.5.
    return static_cast<double>(query.value(column).toFloat());
}

// The runway columns from the first one on.
QRunway RunwayFrom(const QSqlQuery& query, int first = 0)
{
    // designator, length, lat, lon, elev, radiotype, frequency
    return QRunway(query.value(first).toString(), 0, static_cast<std::uint16_t>(query.value(first + 1).toLongLong()),
                   Coordinate(query, first + 2), Coordinate(query, first + 3),
                   static_cast<std::uint8_t>(query.value(first + 5).toLongLong()), query.value(first + 6).toString(),
                   static_cast<std::uint32_t>(query.value(first + 4).toLongLong()));
}

// Column indices follow kAirportColumns; reordering that list shifts every field read here.
QAirport AirportFrom(const QSqlQuery& query)
{
    // icao, name, lat, lon, elev, longest_runway
    return QAirport(query.value(1).toString(), query.value(0).toString(), QString(), Coordinate(query, 2),
                    Coordinate(query, 3), static_cast<int>(query.value(4).toLongLong()),
                    static_cast<std::int16_t>(query.value(5).toLongLong()));
}

// icao, name, lat, lon, region and, for navaids, freq and TYPE.
QWaypoint PointFrom(const QSqlQuery& query, bool navaid)
{
    // Indices follow kNavaidColumns: 5 is [freq] and 6 is [TYPE], and the kind is turned back from
    // the number that AddNavaid stored through KindValue.
    if (navaid) {
        return QWaypoint(KindFromNumber(static_cast<std::uint8_t>(query.value(6).toLongLong())), query.value(1).toString(),
                         query.value(0).toString(), query.value(4).toString(), Coordinate(query, 2),
                         Coordinate(query, 3), 0, query.value(5).toString());
    }
    // Rows from [waypoints] have no freq or TYPE columns, so they always come back as fixes with
    // an empty frequency.
    return QWaypoint(WaypointKind::Fix, query.value(1).toString(), query.value(0).toString(), query.value(4).toString(),
                     Coordinate(query, 2), Coordinate(query, 3), 0, QString());
}

// Empty texts go in as empty, never NULL: most text columns refuse NULL.
QString Text(const QString& text)
{
    // A default-constructed QString is null and Qt binds it as SQL NULL, which a column such as
    // [region] in waypoints would refuse.
    return text.isNull() ? QStringLiteral("") : text;
}

// These lists fix the column positions that AirportFrom, RunwayFrom and PointFrom read by index,
// so each list and its reader must change together.
const QString kAirportColumns = QStringLiteral("[icao], [name], [lat], [lon], [elev], [longest_runway]");
const QString kRunwayColumns = QStringLiteral("[designator], [length], [lat], [lon], [elev], [radiotype], [frequency]");
const QString kWaypointColumns = QStringLiteral("[icao], [name], [lat], [lon], [region]");
const QString kNavaidColumns = QStringLiteral("[icao], [name], [lat], [lon], [region], [freq], [TYPE]");

} // namespace

// One query per target table, all bound to this manager's connection. Each ready flag stays false
// until its statement has been prepared successfully.
struct DbManager::Inserts
{
    explicit Inserts(const QSqlDatabase& db) : airport(db), runway(db), navaid(db), waypoint(db) {}
    QSqlQuery airport;
    QSqlQuery runway;
    QSqlQuery navaid;
    QSqlQuery waypoint;
    // A failed prepare leaves the flag false, so the next Prepare call tries again instead of
    // running an unprepared query.
    bool airportReady = false;
    bool runwayReady = false;
    bool navaidReady = false;
    bool waypointReady = false;
};

// The connection is registered under its unique name at construction, but nothing is opened until
// Open.
DbManager::DbManager(QString path, QObject* parent)
    : QObject(parent), connectionName(QStringLiteral("nimbrava-navdb-%1").arg(connectionCounter.fetch_add(1))),
      db(QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName)), path(path)
{
}

// The order matters: Qt warns when a connection is removed while any query or QSqlDatabase still
// refers to it. So the prepared inserts go first, then the handle is closed and emptied, and only
// then is the name removed.
DbManager::~DbManager()
{
    inserts.reset();
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(connectionName);
}

QString DbManager::LastError() const
{
    return lastError;
}

bool DbManager::LastErrorIsNoRoom() const
{
    // SQLite's own words for a write the disk refused (SQLITE_FULL), whatever the driver adds.
    return lastError.contains(QLatin1String("database or disk is full"), Qt::CaseInsensitive);
}

QString DbManager::Path() const
{
    return path;
}

bool DbManager::IsOpen() const
{
    return db.isOpen();
}

// With QSQLITE a path that does not exist yet is created as an empty database, which is why
// MissingTables then reports all four tables.
bool DbManager::Open()
{
    db.setDatabaseName(path);
    if (!db.open()) {
        lastError = db.lastError().text();
        qDebug().noquote() << "Error: connection with database fail\n" << lastError;
        return false;
    }
    qDebug().noquote() << "Database: connection ok";
    return true;
}

bool DbManager::Fail(const QSqlQuery& query, const char* errorPrefix)
{
    lastError = query.lastError().text();
    qDebug().noquote().nospace() << errorPrefix << lastError;
    return false;
}

// Short-circuits: on success it returns true without touching lastError; otherwise Fail records
// the error and the result is false.
bool DbManager::Exec(QSqlQuery& query, const char* errorPrefix)
{
    return query.exec() || Fail(query, errorPrefix);
}

bool DbManager::Execute(const QString& statement, const char* errorPrefix)
{
    QSqlQuery query(db);
    return query.exec(statement) || Fail(query, errorPrefix);
}

// Forward-only has to be set before exec to take effect. The identifier is always bound, never
// spliced into the statement, so any text compares literally.
bool DbManager::Select(QSqlQuery& query, const QString& statement, const QString& ident, const char* errorPrefix)
{
    query.setForwardOnly(true);
    if (!query.prepare(statement)) {
        return Fail(query, errorPrefix);
    }
    query.bindValue(QStringLiteral(":icao"), ident);
    return Exec(query, errorPrefix);
}

bool DbManager::CreateTables()
{
    for (const char* statement : kCreateStatements) {
        if (!Execute(QString::fromLatin1(statement), "create table error:  ")) {
            return false;
        }
    }
    return true;
}

// The names are lowercased before the check, so a table stored as "Airports" still counts as
// present.
QStringList DbManager::MissingTables() const
{
    QStringList present;
    for (const QString& table : db.tables())
        present << table.toLower();
    QStringList missing;
    // The result keeps this order, e.g. a file with only airports gives runways, navaids,
    // waypoints.
    for (const char* table : {"airports", "runways", "navaids", "waypoints"}) {
        if (!present.contains(QLatin1String(table)))
            missing << QLatin1String(table);
    }
    return missing;
}

bool DbManager::Transaction()
{
    if (!db.transaction()) {
        lastError = db.lastError().text();
        qDebug().noquote().nospace() << "DB transaction error:  " << lastError;
        return false;
    }
    return true;
}

bool DbManager::Commit()
{
    if (!db.commit()) {
        lastError = db.lastError().text();
        qDebug().noquote().nospace() << "DB commit error:  " << lastError;
        return false;
    }
    return true;
}

bool DbManager::Rollback()
{
    if (!db.rollback()) {
        lastError = db.lastError().text();
        qDebug().noquote().nospace() << "DB rollback error:  " << lastError;
        return false;
    }
    return true;
}

// These four run unprepared each time; inside a transaction they can be undone with Rollback.
bool DbManager::DeleteAirports()
{
    return Execute(QStringLiteral("DELETE FROM [airports]"), "DB delete Airports error:  ");
}

bool DbManager::DeleteRunways()
{
    return Execute(QStringLiteral("DELETE FROM [runways]"), "DB delete Runways error:  ");
}

bool DbManager::DeleteNavaids()
{
    return Execute(QStringLiteral("DELETE FROM [navaids]"), "DB delete Navaids error:  ");
}

bool DbManager::DeleteWaypoints()
{
    return Execute(QStringLiteral("DELETE FROM [waypoints]"), "DB delete Waypoints error:  ");
}

// Creates Inserts on the first call and points query at the member for the requested table. The
// caller's pointer stays valid while inserts lives, that is until the manager is destroyed.
bool DbManager::Prepare(QSqlQuery*& query, Statement statement, const char* errorPrefix)
{
    if (!inserts) {
        inserts = std::make_unique<Inserts>(db);
    }
    bool* ready = nullptr;
    const char* text = nullptr;
    switch (statement) {
    case Statement::Airport:
        query = &inserts->airport;
        ready = &inserts->airportReady;
        text = "INSERT INTO [airports] ([icao], [name], [lat], [lon], [elev], [longest_runway]) "
               "VALUES (:icao, :name, :lat, :lon, :elev, :lrunway)";
        break;
    case Statement::Runway:
        query = &inserts->runway;
        ready = &inserts->runwayReady;
        text = "INSERT INTO [runways] ([icao], [designator], [length], [lat], [lon], [elev], [radiotype], "
               "[frequency]) VALUES (:icao, :designator, :length, :lat, :lon, :elev, :radiotype, :frequency)";
        break;
    case Statement::Navaid:
        query = &inserts->navaid;
        ready = &inserts->navaidReady;
        text = "INSERT INTO [navaids] ([icao], [name], [lat], [lon], [region], [freq], [TYPE]) "
               "VALUES (:icao, :name, :lat, :lon, :region, :freq, :type)";
        break;
    case Statement::Waypoint:
        query = &inserts->waypoint;
        ready = &inserts->waypointReady;
        text = "INSERT INTO [waypoints] ([icao], [name], [lat], [lon], [region]) "
               "VALUES (:icao, :name, :lat, :lon, :region)";
        break;
    }
    // Prepares only once per statement; later calls reuse the prepared query and only rebind
    // values.
    if (!*ready) {
        *ready = query->prepare(QString::fromLatin1(text));
        if (!*ready) {
            return Fail(*query, errorPrefix);
        }
    }
    return true;
}

// Binding is redone on every call because the same query object serves each row.
bool DbManager::AddAirport(const QAirport& airport)
{
    const char* prefix = "addAirport error:  ";
    QSqlQuery* query = nullptr;
    if (!Prepare(query, Statement::Airport, prefix)) {
        return false;
    }
    query->bindValue(QStringLiteral(":icao"), Text(airport.ident));
    query->bindValue(QStringLiteral(":name"), Text(airport.name));
    query->bindValue(QStringLiteral(":lat"), airport.lat);
    query->bindValue(QStringLiteral(":lon"), airport.lon);
    query->bindValue(QStringLiteral(":elev"), airport.elevation);
    query->bindValue(QStringLiteral(":lrunway"), airport.longestRunway);
    if (!Exec(*query, prefix)) {
        return false;
    }
    if (airport.runways.isEmpty()) {
        return true;
    }
    // Rebinds the same pointer to the runway statement; the airport query is no longer needed at
    // this point.
    if (!Prepare(query, Statement::Runway, prefix)) {
        return false;
    }
    // Stops at the first runway that fails. The airport row and any runways already written stay
    // in place unless the caller rolls back the transaction.
    for (const QRunway& runway : airport.runways) {
        query->bindValue(QStringLiteral(":icao"), Text(airport.ident));
        query->bindValue(QStringLiteral(":designator"), Text(runway.designator));
        query->bindValue(QStringLiteral(":length"), runway.length);
        query->bindValue(QStringLiteral(":lat"), runway.position.lat);
        query->bindValue(QStringLiteral(":lon"), runway.position.lon);
        // Widened to qlonglong to match the bigint column.
        query->bindValue(QStringLiteral(":elev"), static_cast<qlonglong>(runway.elevation));
        query->bindValue(QStringLiteral(":radiotype"), runway.radioType);
        query->bindValue(QStringLiteral(":frequency"), Text(runway.frequency));
        if (!Exec(*query, prefix)) {
            return false;
        }
    }
    return true;
}

bool DbManager::AddNavaid(const QWaypoint& navaid)
{
    const char* prefix = "addNavaid error:  ";
    QSqlQuery* query = nullptr;
    if (!Prepare(query, Statement::Navaid, prefix)) {
        return false;
    }
    query->bindValue(QStringLiteral(":icao"), Text(navaid.ident));
    query->bindValue(QStringLiteral(":name"), Text(navaid.name));
    query->bindValue(QStringLiteral(":lat"), navaid.lat);
    query->bindValue(QStringLiteral(":lon"), navaid.lon);
    query->bindValue(QStringLiteral(":region"), Text(navaid.region));
    query->bindValue(QStringLiteral(":freq"), Text(navaid.frequency));
    // Stored as its number and read back through KindFromNumber in PointFrom.
    query->bindValue(QStringLiteral(":type"), int(KindValue(navaid.type)));
    return Exec(*query, prefix);
}

bool DbManager::AddWaypoint(const QWaypoint& fix)
{
    const char* prefix = "addWaypoint error:  ";
    QSqlQuery* query = nullptr;
    if (!Prepare(query, Statement::Waypoint, prefix)) {
        return false;
    }
    query->bindValue(QStringLiteral(":icao"), Text(fix.ident));
    query->bindValue(QStringLiteral(":name"), Text(fix.name));
    query->bindValue(QStringLiteral(":lat"), fix.lat);
    query->bindValue(QStringLiteral(":lon"), fix.lon);
    query->bindValue(QStringLiteral(":region"), Text(fix.region));
    return Exec(*query, prefix);
}

bool DbManager::CheckIntegrity()
{
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("PRAGMA integrity_check"))) {
        return Fail(query, "DB integrity check error:  ");
    }
    QStringList problems;
    while (query.next()) {
        const QString line = query.value(0).toString();
        if (line != QLatin1String("ok")) {
            problems << line;
        }
    }
    if (problems.isEmpty()) {
        return true;
    }
    lastError = problems.join(QStringLiteral("; "));
    qDebug().noquote().nospace() << "DB integrity check:  " << lastError;
    return false;
}

// Table names cannot be bound as parameters, so only exact names from this list reach the
// statement. "Airports" with a capital letter is refused with -1, without any query being run.
qint64 DbManager::RowCount(const QString& table)
{
    // Only the tables of the schema: the name goes into the statement.
    if (!QStringList{"airports", "runways", "navaids", "waypoints"}.contains(table)) {
        lastError = QStringLiteral("no such table: %1").arg(table);
        return -1;
    }
    return CountRows(table, "DB count error:  ");
}

// COUNT(*) yields one row, so the loop keeps its value. If no row came back the result stays 0.
qint64 DbManager::CountRows(const QString& table, const char* errorPrefix)
{
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("SELECT COUNT(*) FROM [%1]").arg(table))) {
        Fail(query, errorPrefix);
        return -1;
    }
    qint64 count = 0;
    while (query.next()) {
        count = query.value(0).toLongLong();
    }
    return count;
}

// Counting first gives the reserve size and the progress total. The rows are appended, so out is
// not cleared.
bool DbManager::ReadAirports(QVector<QAirport>& out)
{
    const char* prefix = "DB read Airport error:  ";
    const qint64 count = CountRows(QStringLiteral("airports"), prefix);
    if (count < 0) {
        return false;
    }
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT %1 FROM [airports] ORDER BY [Id]").arg(kAirportColumns))) {
        return Fail(query, prefix);
    }
    out.reserve(out.size() + static_cast<int>(count));
    const QString text = QStringLiteral("reading airports");
    for (qint64 index = 1; query.next(); ++index) {
        out.append(AirportFrom(query));
        if (index % 10 != 0) {
            emit sigProgressBar(index, count, text);
        }
    }
    // A final signal with all zeros and empty text follows a successful read.
    emit sigProgressBar(0, 0, QString());
    return true;
}

// The table name comes only from ReadNavaids and ReadWaypoints. It selects both the column list
// and how PointFrom builds each row.
bool DbManager::ReadPoints(const QString& table, QVector<QWaypoint>& out, const char* countPrefix,
                           const char* selectPrefix, const QString& text)
{
    const qint64 count = CountRows(table, countPrefix);
    if (count < 0) {
        return false;
    }
    const bool navaid = table == QLatin1String("navaids");
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT %1 FROM [%2] ORDER BY [Id]")
                        .arg(navaid ? kNavaidColumns : kWaypointColumns, table))) {
        return Fail(query, selectPrefix);
    }
    out.reserve(out.size() + static_cast<int>(count));
    for (qint64 index = 1; query.next(); ++index) {
        out.append(PointFrom(query, navaid));
        if (index % 100 != 0) {
            emit sigProgressBar(index, count, text);
        }
    }
    emit sigProgressBar(0, 0, QString());
    return true;
}

bool DbManager::ReadNavaids(QVector<QWaypoint>& out)
{
    return ReadPoints(QStringLiteral("navaids"), out,
                      "DB read Navaids error:  ", "DB read navadid error:  ", QStringLiteral("reading navaids"));
}

bool DbManager::ReadWaypoints(QVector<QWaypoint>& out)
{
    return ReadPoints(QStringLiteral("waypoints"), out,
                      "DB read waypoint error:  ", "DB read Waypoint error:  ", QStringLiteral("reading waypoints"));
}

// out is reset first, so a miss or an error leaves a default airport. With duplicate identifiers,
// the row with the lowest Id wins.
bool DbManager::FindAirport(const QString& ident, QAirport& out)
{
    out = QAirport();
    QSqlQuery query(db);
    if (!Select(
            query,
            QStringLiteral("SELECT %1 FROM [airports] WHERE [icao] = :icao ORDER BY [Id] LIMIT 1").arg(kAirportColumns),
            ident, "DB read Airport error:  ")) {
        return false;
    }
    if (!query.next()) {
        return false;
    }
    out = AirportFrom(query);
    qDebug().noquote() << "DB read Airport: " << ident << Q_FUNC_INFO;
    // The result is the runway read's, so an airport found without any runways still returns true.
    return ReadRunways(ident, out, true);
}

bool DbManager::FindRunways(const QString& ident, QAirport& airport)
{
    return ReadRunways(ident, airport, false);
}

// Column 0 is the identifier, so the runway fields start at column 1. operator[] creates an entry
// the first time an identifier is seen and appends to any vector already in out.
bool DbManager::ReadAllRunways(QHash<QString, QVector<QRunway>>& out)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT [icao], %1 FROM [runways] ORDER BY [Id]").arg(kRunwayColumns))) {
        return Fail(query, "DB read Runway error:  ");
    }
    while (query.next()) {
        // The runway columns follow the airport's identifier.
        out[query.value(0).toString()].append(RunwayFrom(query, 1));
    }
    return true;
}

// Runways are added through AddRunway on top of whatever the airport already holds; nothing is
// cleared first.
bool DbManager::ReadRunways(const QString& ident, QAirport& airport, bool trace)
{
    QSqlQuery query(db);
    if (!Select(query,
                QStringLiteral("SELECT %1 FROM [runways] WHERE [icao] = :icao ORDER BY [Id]").arg(kRunwayColumns),
                ident, "DB read Runway error:  ")) {
        return false;
    }
    while (query.next()) {
        airport.AddRunway(RunwayFrom(query));
        if (trace) {
            qDebug().noquote() << "DB read Runways from: " << ident << airport.runways.last().designator;
        }
    }
    return true;
}

// Returns false both for a failed query and for no matching rows. Only a failure updates
// lastError, so callers can tell the two apart by that text.
bool DbManager::FindPoints(const QString& table, const QString& ident, QList<QWaypoint>& out, bool firstOnly,
                           const char* errorPrefix, const char* debugText)
{
    const bool navaid = table == QLatin1String("navaids");
    QSqlQuery query(db);
    if (!Select(query,
                QStringLiteral("SELECT %1 FROM [%2] WHERE [icao] = :icao ORDER BY [Id]%3")
                    .arg(navaid ? kNavaidColumns : kWaypointColumns, table,
                         firstOnly ? QStringLiteral(" LIMIT 1") : QString()),
                ident, errorPrefix)) {
        return false;
    }
    bool found = false;
    while (query.next()) {
        // Appends, so results from several lookups can collect in one list.
        out.append(PointFrom(query, navaid));
        qDebug().noquote() << debugText << ident;
        found = true;
    }
    return found;
}

bool DbManager::FindNavaid(const QString& ident, QList<QWaypoint>& out)
{
    return FindPoints(QStringLiteral("navaids"), ident, out, false, "DB read Navaid error:  ", "DB read Navaid: ");
}

bool DbManager::FindNavaid(const QString& ident, QWaypoint& out)
{
    QList<QWaypoint> found;
    if (!FindPoints(QStringLiteral("navaids"), ident, found, true, "DB read Navaid error:  ", "DB read Navaid: ")) {
        return false;
    }
    // Safe because FindPoints returns true only after appending at least one row.
    out = found.first();
    return true;
}

bool DbManager::FindWaypoint(const QString& ident, QList<QWaypoint>& out)
{
    return FindPoints(QStringLiteral("waypoints"), ident, out, false,
                      "DB read Waypoint error:  ", "DB read Waypoint: ");
}

bool DbManager::FindWaypoint(const QString& ident, QWaypoint& out)
{
    QList<QWaypoint> found;
    if (!FindPoints(QStringLiteral("waypoints"), ident, found, true,
                    "DB read Waypoint error:  ", "DB read Waypoint: ")) {
        return false;
    }
    out = found.first();
    return true;
}

// The failure text comes from the connection, not from lastError.
bool DbManager::TestFindAirport()
{
    QAirport airport;
    const bool found = FindAirport(QStringLiteral("EDDB"), airport);
    if (!found) {
        qDebug().noquote() << "Error: airport not found\n" << db.lastError().text();
    }
    return found;
}

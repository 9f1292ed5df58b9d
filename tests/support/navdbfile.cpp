/*
 * Prepares and inspects navigation databases and data folders for the tests. The SQLite helpers
 * each open a connection under a name of their own, run their work and remove the connection
 * again, so they share no connection with the program under test; WriteOldDatabase instead writes
 * through the program's DbManager with the sample builders. WriteCarenadoFolder writes three text
 * files of generated lines.
 */
#include "support/navdbfile.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

#include <functional>

#include "navdata/dbmanager.h"
#include "support/memorynavdata.h"
#include "support/textfile.h"

namespace testsupport {

namespace {

// Runs work on a connection of its own to the file, closed again before it returns.
bool WithConnection(const QString& path, const std::function<bool(QSqlDatabase&)>& work)
{
    // Each call takes a fresh name, so repeated calls never reuse a connection name that is still
    // registered.
    static int s_count = 0;
    const QString name = QStringLiteral("navdbfile-%1").arg(++s_count);
    bool done = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        // work is not run when the file cannot be opened.
        done = db.open() && work(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return done;
}

} // namespace

bool WriteOldDatabase(const QString& path)
{
    DbManager db(path);
    // Each step runs only when all before it succeeded, so a failure can leave a partly written
    // file.
    return db.Open() && db.CreateTables() && db.AddAirport(MakeAirport(QStringLiteral("OLD1"), 1.0, 1.0, 10, {"09"})) &&
           db.AddAirport(MakeAirport(QStringLiteral("OLD2"), 2.0, 2.0, 20)) &&
           db.AddNavaid(MakeNavaid(QStringLiteral("OLDN"), 1.5, 1.5)) &&
           db.AddWaypoint(MakeFix(QStringLiteral("OLDW"), 1.7, 1.7));
}

bool RunStatements(const QString& path, const QStringList& statements)
{
    return WithConnection(path, [&statements](QSqlDatabase& db) {
        QSqlQuery query(db);
        for (const QString& statement : statements) {
            if (!query.exec(statement))
                return false;
        }
        return true;
    });
}

QStringList TableIdents(const QString& path, const QString& table)
{
    QStringList idents;
    const bool read = WithConnection(path, [&](QSqlDatabase& db) {
        QSqlQuery query(db);
        // The table name is put straight into the statement; ordering by Id gives the rows in
        // insertion order.
        if (!query.exec(QStringLiteral("SELECT [icao] FROM [%1] ORDER BY [Id]").arg(table))) {
            return false;
        }
        while (query.next()) {
            idents << query.value(0).toString();
        }
        return true;
    });
    // The marker tells an unreadable table apart from an empty one, whose list is empty.
    return read ? idents : QStringList{QStringLiteral("<unreadable>")};
}

void WriteCarenadoFolder(const QString& folder, int airports, int navaids, int waypoints)
{
    QDir().mkpath(folder);
    // One header line, then for each airport its A line, its R line and a blank line.
    QStringList lines{QStringLiteral("X,2313,14DEC2026/11JAN2027,generated cycle")};
    for (int i = 0; i < airports; ++i) {
        // The ident is padded to three digits: i = 7 gives "G007" named "FIELD 7".
        lines << QStringLiteral("A,G%1,FIELD %2,50.0,8.0,300,5000,0,10000").arg(i, 3, 10, QLatin1Char('0')).arg(i)
              << QStringLiteral("R,18,180,10000,148,1,110.10,300,50.0,8.0,300") << QString();
    }
    WriteTextFile(folder + QStringLiteral("/airports.txt"), lines);
    lines.clear();
    for (int i = 0; i < navaids; ++i) {
        lines << QStringLiteral("V%1,NAVAID %2,114.000,1,1,195,50.0,8.0,400,ED").arg(i, 3, 10, QLatin1Char('0')).arg(i);
    }
    WriteTextFile(folder + QStringLiteral("/navaids.txt"), lines);
    lines.clear();
    for (int i = 0; i < waypoints; ++i) {
        lines << QStringLiteral("F%1,50.0,8.0,ED").arg(i, 3, 10, QLatin1Char('0'));
    }
    WriteTextFile(folder + QStringLiteral("/waypoints.txt"), lines);
}

bool RefuseInsert(const QString& path, const QString& table, const QString& ident)
{
    return WithConnection(path, [&](QSqlDatabase& db) {
        QSqlQuery query(db);
        // The trigger is named after the table, e.g. refuse_navaids, so a second call on the same
        // table fails because SQLite already has a trigger of that name.
        query.prepare(QStringLiteral("CREATE TRIGGER [refuse_%1] BEFORE INSERT ON [%1] WHEN NEW.[icao] = '%2' "
                                     "BEGIN SELECT RAISE(ABORT, 'refused %2'); END")
                          .arg(table, ident));
        return query.exec();
    });
}

} // namespace testsupport

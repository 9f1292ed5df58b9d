#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QVector>
#include <memory>

#include "navdata/qairport.h"
#include "navdata/qwaypoint.h"

class QSqlQuery;

// The navigation database ("airac.dat"): schema, bulk inserts of a rebuild, whole-table reads and
// lookups by identifier. Each manager has its own connection, so two can be open at once.
class DbManager : public QObject
{
    Q_OBJECT

public:
    DbManager(QString path, QObject* parent = nullptr);
    ~DbManager() override;

    bool Open();
    bool IsOpen() const;
    // Creates what is missing of the four tables and the identifier indexes.
    bool CreateTables();
    // The four tables the database lacks (all of them in a new file).
    QStringList MissingTables() const;
    // False when no transaction could begin.
    bool Transaction();
    bool Commit();
    // Drops what the open transaction changed.
    bool Rollback();

    bool DeleteAirports();
    bool DeleteRunways();
    bool DeleteNavaids();
    bool DeleteWaypoints();

    // The airport row, then one row per runway.
    bool AddAirport(const QAirport& airport);
    bool AddNavaid(const QWaypoint& navaid);
    bool AddWaypoint(const QWaypoint& fix);

    // Whole tables, appended without runways.
    bool ReadAirports(QVector<QAirport>& out);
    bool ReadNavaids(QVector<QWaypoint>& out);
    bool ReadWaypoints(QVector<QWaypoint>& out);

    // Every runway row in one read, by the identifier of its airport, each airport's in table
    // order.
    bool ReadAllRunways(QHash<QString, QVector<QRunway>>& out);

    // Identifiers are compared as passed (bound values, never part of the statement).
    bool FindAirport(const QString& ident, QAirport& out);
    bool FindRunways(const QString& ident, QAirport& airport);
    bool FindNavaid(const QString& ident, QList<QWaypoint>& out);
    bool FindNavaid(const QString& ident, QWaypoint& out);
    bool FindWaypoint(const QString& ident, QList<QWaypoint>& out);
    bool FindWaypoint(const QString& ident, QWaypoint& out);

    // Looks up EDDB as a check of a rebuilt database.
    bool TestFindAirport();
    // SQLite's own check of every page and index; false with the problems as last error.
    bool CheckIntegrity();
    // Rows of one of the four tables; -1 (with the error) when it cannot be counted.
    qint64 RowCount(const QString& table);

    // Text of the last failed operation's SQL error; empty until one fails.
    QString LastError() const;
    // The last error says the disk (or the file's size limit) had no room for what was written.
    bool LastErrorIsNoRoom() const;
    QString Path() const;

signals:
    void sigProgressBar(qint64 value, qint64 total, QString text);

private:
    struct Inserts;
    enum class Statement { Airport, Runway, Navaid, Waypoint };

    bool Prepare(QSqlQuery*& query, Statement statement, const char* errorPrefix);
    bool ReadPoints(const QString& table, QVector<QWaypoint>& out, const char* countPrefix, const char* selectPrefix,
                    const QString& text);
    bool ReadRunways(const QString& ident, QAirport& airport, bool trace);

    bool Exec(QSqlQuery& query, const char* errorPrefix);
    bool Fail(const QSqlQuery& query, const char* errorPrefix);
    bool Execute(const QString& statement, const char* errorPrefix);
    // Prepares a lookup and runs it with the identifier bound as :icao.
    bool Select(QSqlQuery& query, const QString& statement, const QString& ident, const char* errorPrefix);
    qint64 CountRows(const QString& table, const char* errorPrefix);
    bool FindPoints(const QString& table, const QString& ident, QList<QWaypoint>& out, bool firstOnly,
                    const char* errorPrefix, const char* debugText);

    QString connectionName;
    QSqlDatabase db;
    QString lastError;
    QString path;
    // Prepared once per manager and reused across the rows of a rebuild.
    std::unique_ptr<Inserts> inserts;
};

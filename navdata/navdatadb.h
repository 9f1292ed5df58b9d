#pragma once

#include <memory>

#include "navdata/navdatabase.h"

class DbManager;

// Navigation source over the program's own database "airac.dat" in the work folder, opened on
// the first load.
class NavdataDB : public NavdataBase
{
    Q_OBJECT

public:
    explicit NavdataDB(QObject* parent = nullptr);
    ~NavdataDB() override;

    bool LoadAirports(QString fileName) override;
    bool LoadAirportNames(QString fileName) override;
    // Fixes, then the navaids; the result is that of the navaids.
    bool LoadWaypoints(QString fileName) override;
    bool LoadNavaids(QString fileName) override;
    // Lookups in the database with the identifier as passed; false while no database is open.
    // Fixes and navaids come from the lists once they are read, with the same answers.
    bool FindAirport(const QString& ident, QAirport& out) override;
    bool FindWaypoint(const QString& ident, QList<QWaypoint>& out) override;
    bool FindWaypoint(const QString& ident, QWaypoint& out) override;
    bool FindNavaid(const QString& ident, QList<QWaypoint>& out) override;
    bool FindNavaid(const QString& ident, QWaypoint& out) override;
    bool FindRunways(const QString& ident, QAirport& airport) override;
    // Every runway in one read, over a connection of the calling thread's own; empty while no
    // database is open.
    RunwayReader Runways() const override;
    // Opens the database here, on the thread of the lookups; the airports are then read over a
    // connection of the reading thread's own.
    AirportReader AirportsAway() override;
    void AdoptAirports(const QVector<QAirport>& read, bool readOk, const QString& error) override;
    // The fixes and navaids in one read each, over a connection of the calling thread's own.
    PointReader Points() const override;

private:
    // Creates and opens the manager on the first call. A manager that failed to open stays, so
    // later loads report its error at their first query.
    bool EnsureDatabase();
    bool ReadFailed();
    void Report(const QString& text);
    bool HasOpenDatabase() const;
    // The entries of a read list with exactly that identifier, as the database's own lookup
    // selects them; false when the list is not read yet.
    bool FindInList(const QVector<QWaypoint>& list, bool fixes, const QString& ident, QList<QWaypoint>& out);
    // The first of them.
    bool FirstInList(const QVector<QWaypoint>& list, bool fixes, const QString& ident, QWaypoint& out);

    std::unique_ptr<DbManager> db;
};

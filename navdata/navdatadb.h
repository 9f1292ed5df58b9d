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
    bool FindAirport(const QString& ident, QAirport& out) override;
    bool FindWaypoint(const QString& ident, QList<QWaypoint>& out) override;
    bool FindWaypoint(const QString& ident, QWaypoint& out) override;
    bool FindNavaid(const QString& ident, QList<QWaypoint>& out) override;
    bool FindNavaid(const QString& ident, QWaypoint& out) override;
    bool FindRunways(const QString& ident, QAirport& airport) override;
    // Every runway in one read, over a connection of the calling thread's own; empty while no
    // database is open.
    RunwayReader Runways() const override;

private:
    // Creates and opens the manager on the first call. A manager that failed to open stays, so
    // later loads report its error at their first query.
    bool EnsureDatabase();
    bool ReadFailed();
    void Report(const QString& text);
    bool HasOpenDatabase() const;

    std::unique_ptr<DbManager> db;
};

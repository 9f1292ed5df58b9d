#pragma once

#include "navdata/navdatabase.h"

// Navigation source over the fixed-column files of a PMDG navigation-data folder: airports.dat
// (positions), wpNavAPT.txt (names and elevations), wpNavAID.txt (navaids), wpNavFIX.txt (fixes).
// Columns are taken as they stand, so identifiers and names keep their padding blanks.
class NavdataPMDG : public NavdataBase
{
    Q_OBJECT

public:
    explicit NavdataPMDG(QObject* parent = nullptr);
    ~NavdataPMDG() override;

    // Airports found both in airports.dat (or fileName) and wpNavAPT.txt; no runways.
    bool LoadAirports(QString fileName) override;
    bool LoadAirportNames(QString fileName) override;
    // wpNavFIX.txt or fileName, type 8.
    bool LoadWaypoints(QString fileName) override;
    // wpNavAID.txt or fileName.
    bool LoadNavaids(QString fileName) override;
    using NavdataBase::FindWaypoint;
    // The single fix lookup is not offered by this source: false.
    bool FindWaypoint(const QString& ident, QWaypoint& out) override;
    bool FindRunways(const QString& ident, QAirport& airport) override;

    // Waypoint kind of a wpNavAID.txt type column; Fix for texts outside the table.
    static WaypointKind NavaidType(const QString& typeText);
};

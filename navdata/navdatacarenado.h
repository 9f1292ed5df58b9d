#pragma once

#include "navdata/navdatabase.h"

class NavdataTextFile;
class QStringList;

// Navigation source over the comma files of the Carenado and Aerosoft navigation data:
// airports.txt (airports with runway blocks and a cycle header), navaids.txt and waypoints.txt.
// Single airports and fixes can be looked up in the files when memory does not hold them.
class NavdataCarenado : public NavdataBase
{
    Q_OBJECT

public:
    explicit NavdataCarenado(QObject* parent = nullptr);
    ~NavdataCarenado() override;

    bool LoadAirports(QString fileName) override;
    // Identifiers only, from the name field; nothing calls it.
    bool LoadAirportNames(QString fileName) override;
    bool LoadWaypoints(QString fileName) override;
    bool LoadNavaids(QString fileName) override;
    // Memory first; an airport missing there or held without runways is read from airports.txt.
    // False when neither has it.
    bool FindAirport(const QString& ident, QAirport& out) override;
    using NavdataBase::FindWaypoint;
    // Memory when more than 200 fixes are loaded, else waypoints.txt (identifier field as passed).
    bool FindWaypoint(const QString& ident, QWaypoint& out) override;
    bool FindRunways(const QString& ident, QAirport& airport) override;

    QString AiracValidity() const;

    // Waypoint kind from the VOR and DME flags of a navaids.txt line.
    static WaypointKind NavaidType(int vor, int dme);

private:
    // Consumes the first line of airports.txt, taking cycle and validity from a header.
    void ReadHeader(NavdataTextFile& file);
    // Reads the runway lines that follow an airport line, up to the short line that ends the block.
    void ReadRunways(NavdataTextFile& file, QAirport& airport);
    static bool IsAirportLine(const QString& line, const QStringList& fields);
    static QAirport MakeAirport(const QStringList& fields);
    static QWaypoint MakeFix(const QStringList& fields);
};

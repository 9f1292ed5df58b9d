#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

#include <atomic>
#include <functional>
#include <memory>

#include "navdata/navdatabase.h"

namespace testsupport {

// A navigation source held in memory for the planner's tests. Airports, fixes and navaids are put
// in directly; the "files" are what LoadWaypoints and LoadNavaids read (they fail without one);
// the runways given per airport are kept apart and read for all airports at once, as the database
// source does, after an optional stall on the reading thread.
class MemoryNavdata : public NavdataBase
{
    Q_OBJECT

public:
    explicit MemoryNavdata(QObject* parent = nullptr);
    ~MemoryNavdata() override;

    void AddAirport(const QAirport& airport);
    void AddFix(const QWaypoint& fix);
    void AddNavaid(const QWaypoint& navaid);
    void SetFixFile(const QVector<QWaypoint>& fixes) { m_fixFile = fixes; }
    void SetNavaidFile(const QVector<QWaypoint>& navaids) { m_navaidFile = navaids; }
    void SetRunways(const QString& ident, const QVector<QRunway>& runways) { m_runways.insert(ident, runways); }
    // False makes the single-result fix lookup answer false, as the PMDG source's does.
    void SetSingleFixLookupOffered(bool offered) { m_singleFixLookup = offered; }

    // Runs on the thread that reads the runways, before it reads them.
    void SetRunwayStall(std::function<void()> stall) { m_runwayStall = std::move(stall); }
    // Reads of the runways so far.
    int RunwayReads() const { return m_runwayReads->load(); }
    int NavaidLoads() const { return m_navaidLoads; }

    // The airports are put in directly: nothing to read.
    bool LoadAirports(QString fileName) override;
    bool LoadAirportNames(QString fileName) override;
    // Append the file's points; false when there is no file.
    bool LoadWaypoints(QString fileName) override;
    bool LoadNavaids(QString fileName) override;
    using NavdataBase::FindWaypoint;
    bool FindWaypoint(const QString& ident, QWaypoint& out) override;
    RunwayReader Runways() const override;

private:
    QVector<QWaypoint> m_fixFile;
    QVector<QWaypoint> m_navaidFile;
    QHash<QString, QVector<QRunway>> m_runways;
    bool m_singleFixLookup = true;
    std::function<void()> m_runwayStall;
    std::shared_ptr<std::atomic_int> m_runwayReads = std::make_shared<std::atomic_int>(0);
    int m_navaidLoads = 0;
};

// An airport at the position; with designators it holds one runway of each.
QAirport MakeAirport(const QString& ident, double lat, double lon, int elevation,
                     const QStringList& runways = QStringList());
// A navaid of that type (2 VOR, 3 VOR-DME, 5 NDB, ...) and a fix (type 8).
QWaypoint MakeNavaid(const QString& ident, double lat, double lon, WaypointKind type = WaypointKind::Vor,
                     int elevation = 0);
QWaypoint MakeFix(const QString& ident, double lat, double lon);

// Navaids on a grid of whole degrees from (south, west), rows north and columns east, one degree
// apart, named "G" + row + column as two digits each ("G0304"). VOR and VOR-DME alternate; every
// fifth point is an NDB, which the VOR search must pass over. Each stands at the elevation given.
QVector<QWaypoint> VorGrid(int south, int west, int rows, int columns, int elevation = 0);

// The planner's sample: EDDF, EGLL and EDFH with runways, EDDM and LFPG without; the VOR grid over
// western Europe (rows from 46 N, columns from 4 W); fixes ABGAS twice (first near Trier, then
// far south) and TAU, which the navaid TAU (Taunus) shares.
void FillPlannerSample(MemoryNavdata& navdata);

// Idents that repeat on two continents, the American ones listed first: EDDF, EDDM and EGLL with
// TAU, WUR, DKB, AUB (VORs) and MID (Midhurst) between them in Europe; KMCI and KORD with a VOR TAU,
// an NDB WUR, a fix DKB and VORs AUB (Alabama) and MID (Merida, Mexico) in America; the fix XAMER
// only in America.
void FillTwoContinents(MemoryNavdata& navdata);

} // namespace testsupport

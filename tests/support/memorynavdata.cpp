/*
 * Holds airports, fixes and navaids in the base class's own lists and answers loads and lookups
 * from what the test put in, so no file is ever read. The held fix and navaid "files" are appended
 * on each load, and the runway reader hands captured runways to every airport it is given. Two
 * counters, one shared with the reader through an atomic, let tests see how often the planner
 * loaded navaids or read runways. The builders below make airports, navaids, fixes and a navaid
 * grid, and the two fill functions lay out the fixed samples the tests rely on.
 */
#include "support/memorynavdata.h"

#include <QStringList>

namespace testsupport {

MemoryNavdata::MemoryNavdata(QObject* parent) : NavdataBase(parent)
{
}

MemoryNavdata::~MemoryNavdata() = default;

void MemoryNavdata::AddAirport(const QAirport& airport)
{
    airports.append(airport);
}

void MemoryNavdata::AddFix(const QWaypoint& fix)
{
    waypoints.append(fix);
}

void MemoryNavdata::AddNavaid(const QWaypoint& navaid)
{
    navaids.append(navaid);
}

bool MemoryNavdata::LoadAirports(QString)
{
    return true;
}

bool MemoryNavdata::LoadAirportNames(QString)
{
    return true;
}

// An empty file counts as no file. Each successful call appends the whole file again, so two loads
// leave every fix in the list twice.
bool MemoryNavdata::LoadWaypoints(QString)
{
    if (m_fixFile.isEmpty()) {
        return false;
    }
    waypoints += m_fixFile;
    return true;
}

bool MemoryNavdata::LoadNavaids(QString)
{
    // Counted before the check, so loads that fail are counted too.
    ++m_navaidLoads;
    if (m_navaidFile.isEmpty()) {
        return false;
    }
    navaids += m_navaidFile;
    return true;
}

bool MemoryNavdata::FindWaypoint(const QString& ident, QWaypoint& out)
{
    // With the lookup offered this defers to the base class; otherwise it answers false without
    // calling it, and out is not touched here.
    return m_singleFixLookup && NavdataBase::FindWaypoint(ident, out);
}

NavdataBase::RunwayReader MemoryNavdata::Runways() const
{
    // No runways set gives a value-initialised reader instead of one that reads and adds nothing.
    if (m_runways.isEmpty()) {
        return {};
    }
    // The hash and the stall function are captured as copies, so runways set after this call do
    // not reach this reader; the counter is captured through its shared pointer, so reads on
    // another thread still show in RunwayReads.
    return [runways = m_runways, stall = m_runwayStall, reads = m_runwayReads](QVector<QAirport>& airports, QString&) {
        if (stall) {
            stall();
        }
        ++*reads;
        for (QAirport& airport : airports) {
            // value() gives an empty vector for an airport without runways set, so it gains none;
            // runways are appended to any it already has, such as those from MakeAirport.
            airport.runways += runways.value(airport.ident);
        }
        return true;
    };
}

QAirport MakeAirport(const QString& ident, double lat, double lon, int elevation, const QStringList& runways)
{
    // The name is the ident with " FIELD" added, e.g. "EDDF FIELD".
    QAirport airport(ident + QStringLiteral(" FIELD"), ident, QString(), lat, lon, elevation, 0);
    for (const QString& designator : runways) {
        // One runway per designator, each at the airport's own position and elevation.
        airport.AddRunway(QRunway(designator, 0, 10000, lat, lon, 0, QString(), static_cast<std::uint32_t>(elevation)));
    }
    return airport;
}

QWaypoint MakeNavaid(const QString& ident, double lat, double lon, WaypointKind type, int elevation)
{
    return QWaypoint(type, ident + QStringLiteral(" STATION"), ident, QString(), lat, lon, elevation,
                     QStringLiteral("113.00"));
}

QWaypoint MakeFix(const QString& ident, double lat, double lon)
{
    return QWaypoint(WaypointKind::Fix, ident, ident, QString(), lat, lon, 0, QString());
}

QVector<QWaypoint> VorGrid(int south, int west, int rows, int columns, int elevation)
{
    QVector<QWaypoint> grid;
    int count = 0;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column, ++count) {
            // Row and column are zero-padded to at least two digits: row 3, column 4 gives
            // "G0304"; at 100 or more the field just widens.
            const QString ident = QStringLiteral("G%1%2").arg(row, 2, 10, QLatin1Char('0')).arg(column, 2, 10,
                                                                                                QLatin1Char('0'));
            // count runs on across rows, so the pattern does not restart each row: counts 0 to 5
            // give VOR, VOR-DME, VOR, VOR-DME, NDB, VOR-DME, and counts 4, 9, 14 and so on are
            // NDBs.
            const WaypointKind type =
                count % 5 == 4 ? WaypointKind::Ndb : (count % 2 == 0 ? WaypointKind::Vor : WaypointKind::VorDme);
            grid.append(MakeNavaid(ident, south + row, west + column, type, elevation));
        }
    }
    return grid;
}

void FillPlannerSample(MemoryNavdata& navdata)
{
    navdata.AddAirport(MakeAirport(QStringLiteral("EDDF"), 50.033333, 8.570556, 364, {"07C", "25C"}));
    navdata.AddAirport(MakeAirport(QStringLiteral("EGLL"), 51.4775, -0.461389, 83, {"09L", "27R"}));
    navdata.AddAirport(MakeAirport(QStringLiteral("EDFH"), 49.948611, 7.263889, 1649, {"03", "21"}));
    navdata.AddAirport(MakeAirport(QStringLiteral("EDDM"), 48.353783, 11.786086, 1487));
    navdata.AddAirport(MakeAirport(QStringLiteral("LFPG"), 49.009722, 2.547778, 392));
    // 11 rows from 46 to 56 N and 19 columns from 4 W to 14 E: 209 navaids.
    for (const QWaypoint& navaid : VorGrid(46, -4, 11, 19)) {
        navdata.AddNavaid(navaid);
    }
    navdata.AddNavaid(MakeNavaid(QStringLiteral("TAU"), 50.273056, 8.262778, WaypointKind::Vor));
    navdata.AddFix(MakeFix(QStringLiteral("ABGAS"), 49.753333, 6.203611));
    navdata.AddFix(MakeFix(QStringLiteral("ABGAS"), 41.0, 2.0));
    navdata.AddFix(MakeFix(QStringLiteral("TAU"), 50.3, 8.3));
}

void FillTwoContinents(MemoryNavdata& navdata)
{
    navdata.AddAirport(MakeAirport(QStringLiteral("EDDF"), 50.0333, 8.5706, 364, {"07C", "25C"}));
    navdata.AddAirport(MakeAirport(QStringLiteral("EDDM"), 48.3538, 11.7861, 1487, {"08L", "26R"}));
    navdata.AddAirport(MakeAirport(QStringLiteral("EGLL"), 51.4775, -0.4614, 83, {"09L", "27R"}));
    navdata.AddAirport(MakeAirport(QStringLiteral("KMCI"), 39.2976, -94.7139, 1026, {"01L", "19R"}));
    navdata.AddAirport(MakeAirport(QStringLiteral("KORD"), 41.9786, -87.9048, 672, {"10L", "28R"}));
    // America first: a lookup that takes the first of an ident lands there.
    navdata.AddNavaid(MakeNavaid(QStringLiteral("TAU"), 40.5, -92.0, WaypointKind::Vor));
    navdata.AddNavaid(MakeNavaid(QStringLiteral("WUR"), 41.0, -90.5, WaypointKind::Ndb));
    navdata.AddNavaid(MakeNavaid(QStringLiteral("AUB"), 32.6, -85.4, WaypointKind::VorDme));
    navdata.AddNavaid(MakeNavaid(QStringLiteral("MID"), 20.95, -89.65, WaypointKind::VorDme));
    navdata.AddFix(MakeFix(QStringLiteral("DKB"), 40.2, -93.5));
    navdata.AddFix(MakeFix(QStringLiteral("XAMER"), 40.0, -100.0));
    navdata.AddNavaid(MakeNavaid(QStringLiteral("TAU"), 50.2731, 8.2628, WaypointKind::Vor));
    navdata.AddNavaid(MakeNavaid(QStringLiteral("WUR"), 49.7194, 9.9469, WaypointKind::VorDme));
    navdata.AddNavaid(MakeNavaid(QStringLiteral("DKB"), 49.1425, 10.2397, WaypointKind::Vor));
    navdata.AddNavaid(MakeNavaid(QStringLiteral("AUB"), 48.4258, 10.9317, WaypointKind::VorDme));
    navdata.AddNavaid(MakeNavaid(QStringLiteral("MID"), 51.0539, -0.6250, WaypointKind::VorDme));
}

} // namespace testsupport

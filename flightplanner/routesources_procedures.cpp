// SIDs and STARs: an airport's procedures from the navigation data's procedure files, and a chosen
// SID's legs in a plan.

#include "flightplanner/routesources.h"

#include "flightplanner/plannerservices.h"
#include "flightplanner/routeresolver.h"
#include "navdata/navdatabase.h"
#include "navdata/plantextlimit.h"
#include "navdata/procedurereader.h"

namespace {

constexpr int kSid = 1;
constexpr int kSeededIdentLength = 4;

} // namespace

bool RouteSources::ReadSIDs(const QString& ident, QAirport& airport)
{
    return ReadProcedures(ident, QStringLiteral("SID"), airport);
}

bool RouteSources::ReadSTARs(const QString& ident, QAirport& airport)
{
    return ReadProcedures(ident, QStringLiteral("STAR"), airport);
}

bool RouteSources::ReadProcedures(const QString& ident, const QString& keyword, QAirport& airport)
{
    NavdataBase* navdata = m_services->GetNavdata();
    if (!navdata) {
        return false;
    }
    // Into a list of its own: a file that cannot be read leaves the airport's procedures alone.
    QVector<QProcedure> procedures;
    if (!ProcedureReader::Read(navdata->Path(), ident, keyword, procedures)) {
        return false;
    }
    // A procedure with a text longer than any real one would reach the SID box and the route box.
    QVector<QProcedure> kept;
    kept.reserve(procedures.size());
    for (const QProcedure& procedure : qAsConst(procedures)) {
        const QString tooLong = PlanTextLimit::Check(procedure);
        if (tooLong.isEmpty()) {
            kept.append(procedure);
            continue;
        }
        m_output.log(QStringLiteral("(Flightplanworker) - %1 %2 of %3 left out: %4")
                         .arg(keyword, PlanTextLimit::Shown(procedure.name), ident.trimmed().toUpper(), tooLong),
                     2);
    }
    airport.procedures = kept;
    return true;
}

bool RouteSources::InsertProcedure(QFlightplan& plan, const QProcedure& procedure)
{
    QVector<QWaypoint> points = plan.waypoints;
    if (points.isEmpty()) {
        // Three-letter codes are stored with a padding blank; they are not seeded.
        for (const QAirport* airport : {&plan.departure, &plan.destination}) {
            if (airport->ident.trimmed().size() == kSeededIdentLength) {
                points.append(QWaypoint(*airport));
            }
        }
    }

    QVector<QWaypoint> kept;
    for (const QWaypoint& point : qAsConst(points)) {
        if (point.procedureKind != procedure.kind) {
            kept.append(point);
        }
    }

    if (procedure.kind == kSid) {
        for (const QString& ident : procedure.unreadable) {
            m_output.log(QStringLiteral("(Flightplanworker) - SID %1: point %2 left out, its position cannot be read")
                              .arg(procedure.name, ident.trimmed()),
                          2);
        }
        // The leg limit of every route holds for a procedure's points too: each leg from the point
        // before it, on the route between the plan's ends (a plan of fewer points has none).
        const bool onRoute = kept.size() >= 2;
        const double routeLength = onRoute ? kept.first().DistanceTo(kept.last()) : 0.0;
        // After the first point; a plan that holds none is made of the legs alone.
        int at = kept.isEmpty() ? 0 : 1;
        for (QWaypoint leg : procedure.legs) {
            if (onRoute && !m_resolver.AcceptLeg(kept.at(at - 1), leg, routeLength, nullptr)) {
                m_output.log(QStringLiteral("(Flightplanworker) - SID %1: point %2 left out, too far from the route")
                                  .arg(procedure.name, leg.ident.trimmed()),
                              2);
                continue;
            }
            leg.procedureKind = kSid;
            leg.remarks = procedure.name;
            kept.insert(at++, leg);
        }
    }
    plan.waypoints = kept;
    return true;
}

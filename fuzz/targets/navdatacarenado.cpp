// The files of a Carenado or Aerosoft navigation-data folder (airports.txt, navaids.txt,
// waypoints.txt, in this order in the input) read by their source, then looked up as the planner
// does, also in the files themselves.
#include <QList>

#include "fuzz/support/fuzzsupport.h"
#include "navdata/navdatacarenado.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString folder = fuzzsupport::WriteFolder(
        QStringLiteral("carenado"),
        {QStringLiteral("airports.txt"), QStringLiteral("navaids.txt"), QStringLiteral("waypoints.txt")},
        fuzzsupport::Bytes(data, size));
    NavdataCarenado source;
    source.SetPath(folder);
    source.LoadAirports(QString());
    source.LoadNavaids(QString());
    source.AiracCycle();
    source.AiracValidity();
    QAirport airport;
    QWaypoint point;
    QList<QWaypoint> points;
    // With no fixes in memory both lookups read the files.
    source.FindAirport(QStringLiteral("EDDT"), airport);
    source.FindWaypoint(QStringLiteral("ABGAS"), point);
    source.LoadWaypoints(QString());
    if (!source.Airports().isEmpty()) {
        source.FindAirport(source.Airports().first().ident, airport);
    }
    if (!source.Navaids().isEmpty()) {
        source.FindNavaid(source.Navaids().first().ident, points);
    }
    if (!source.Waypoints().isEmpty()) {
        source.FindWaypoint(source.Waypoints().first().ident, point);
    }
    // Identifiers only, from the name field.
    NavdataCarenado names;
    names.SetPath(folder);
    names.LoadAirportNames(QString());
    return 0;
}

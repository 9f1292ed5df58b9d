// The files of a PMDG navigation-data folder (airports.dat, wpNavAPT.txt, wpNavAID.txt, wpNavFIX.txt,
// in this order in the input) read by the PMDG source, then looked up as the planner does.
#include <QList>

#include "fuzz/support/fuzzsupport.h"
#include "navdata/navdatapmdg.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    NavdataPMDG source;
    source.SetPath(fuzzsupport::WriteFolder(QStringLiteral("pmdg"),
                                            {QStringLiteral("airports.dat"), QStringLiteral("wpNavAPT.txt"),
                                             QStringLiteral("wpNavAID.txt"), QStringLiteral("wpNavFIX.txt")},
                                            fuzzsupport::Bytes(data, size)));
    source.LoadAirports(QString());
    source.LoadNavaids(QString());
    source.LoadWaypoints(QString());
    QAirport airport;
    QList<QWaypoint> points;
    if (!source.Airports().isEmpty()) {
        source.FindAirport(source.Airports().first().ident, airport);
    }
    if (!source.Navaids().isEmpty()) {
        source.FindNavaid(source.Navaids().first().ident, points);
    }
    if (!source.Waypoints().isEmpty()) {
        source.FindWaypoint(source.Waypoints().first().ident, points);
    }
    return 0;
}

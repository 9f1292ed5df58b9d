/*
 * Serves the airport list compiled into the program's resources as a navigation source, reading it
 * with ReadListFile; waypoints, navaids and runways are not offered, so those loaders return
 * false.
 */
#include "navdata/navdataintern.h"

#include "navdata/navdatatextfile.h"

#include <QFile>
#include <QStringList>
#include <QTextStream>

#include "resources/nimbravaresources.h"

NavdataIntern::NavdataIntern(QObject* parent) : NavdataBase(parent)
{
}

NavdataIntern::~NavdataIntern() = default;

bool NavdataIntern::LoadAirports(QString)
{
    airports.clear();
    // The list is cleared and the change is signalled before the read, so a resource that cannot
    // be opened still leaves the airport list empty.
    ListsChanged();
    nimbrava::InitNimbravaResources();
    return ReadListFile(QStringLiteral(":/files/airports"), QLatin1Char(';'), 6, [this](const QStringList& fields) {
        // Three-letter codes keep the blank that pads them to four characters.
        airports.append(QAirport(fields[1], fields[0], fields[2], fields[4].toDouble(), fields[5].toDouble(),
                                 static_cast<int>(fields[3].toDouble()), 0));
    });
}

bool NavdataIntern::LoadAirportNames(QString fileName)
{
    return LoadAirports(fileName);
}

bool NavdataIntern::LoadWaypoints(QString)
{
    return false;
}

bool NavdataIntern::LoadNavaids(QString)
{
    return false;
}

bool NavdataIntern::FindRunways(const QString&, QAirport&)
{
    return false;
}

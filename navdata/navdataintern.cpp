#include "navdata/navdataintern.h"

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
    nimbrava::InitNimbravaResources();
    QFile file(QStringLiteral(":/files/airports"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return false;
    }
    QTextStream in(&file);
    in.setCodec("UTF-8");
    QString line;
    while (in.readLineInto(&line)) {
        if (line.startsWith(QLatin1Char('#'))) {
            continue;
        }
        const QStringList fields = line.split(QLatin1Char(';'));
        if (fields.size() < 6) {
            continue;
        }
        // Three-letter codes keep the blank that pads them to four characters.
        airports.append(QAirport(fields[1], fields[0], fields[2], fields[4].toDouble(), fields[5].toDouble(),
                                 static_cast<int>(fields[3].toDouble()), 0));
    }
    return true;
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

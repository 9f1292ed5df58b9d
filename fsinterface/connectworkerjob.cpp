#include "fsinterface/connectworkerjob.h"

#include <QLocale>

#include "services/job.h"

namespace {

QString Shortest(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

} // namespace

namespace connectjobs {

Job SetXPlaneVisibility(int metres)
{
    return Job(JobSetXPlaneVisibility, QString::number(metres), VisibilityPayload{metres});
}

Job CreateStation(const StationPayload& station)
{
    const QString name = QStringLiteral("%1:%2:%3:%4:%5")
                             .arg(station.icao, station.name, Shortest(station.latitude), Shortest(station.longitude),
                                  Shortest(station.altitude));
    return Job(JobCreateStations, name, station);
}

Job GetSimMetar(double latitude, double longitude)
{
    return Job(JobGetSimMetar, Shortest(latitude) + QLatin1Char(';') + Shortest(longitude),
               PositionPayload{latitude, longitude});
}

Job GetCloudsRGB(int range, int tilt)
{
    return Job(JobGetCloudsRGB, QStringLiteral("%1:%2").arg(range).arg(tilt), CloudBoxPayload{range, tilt});
}

Job SetWindAtAircraft(double direction, double speed)
{
    return Job(JobSetWindAtAircraft, Shortest(direction) + QLatin1Char(':') + Shortest(speed),
               WindPayload{direction, speed});
}

} // namespace connectjobs

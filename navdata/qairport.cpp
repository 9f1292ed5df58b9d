/*
 * Builds airports from their fields, from an ident alone or from a weather station, and collects
 * their runways.
 */
#include "navdata/qairport.h"

#include "aviation/station.h"

QAirport::QAirport(const QString& name, const QString& ident, const QString& region, double lat, double lon,
                   int elevation, std::int16_t longestRunway)
    : QStation(name, ident, region, lat, lon, elevation), longestRunway(longestRunway)
{
}

QAirport::QAirport(const QString& ident) : QStation(ident)
{
}

// The station's wide strings become QStrings; longestRunway keeps its default 0 and no runway is
// added.
QAirport::QAirport(const aviation::weather::Station& station)
    : QStation(QString::fromStdWString(station.GetName()), QString::fromStdWString(station.GetICAO()),
               QString::fromStdWString(station.GetCountry()), station.GetLatitude(), station.GetLongitude(),
               station.GetElevation())
{
}

QAirport::~QAirport() = default;

// Only appends the runway; longestRunway is left as it is.
void QAirport::AddRunway(const QRunway& runway)
{
    runways.append(runway);
}

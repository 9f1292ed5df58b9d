/*
 * Constructs stations and measures the course and distance between two of them.
 */
#include "navdata/qstation.h"

#include "aviation/position.h"

QStation::QStation(const QString& name, const QString& ident, const QString& region, double lat, double lon,
                   int elevation)
    : QLatLon(lat, lon), name(name), ident(ident), region(region), elevation(elevation)
{
}

QStation::QStation(const QString& ident) : ident(ident)
{
}

QStation::~QStation() = default;

// Both measures pass this station's coordinates first and the other station's second to
// aviation::Position.
double QStation::CourseTo(const QStation& other) const
{
    return aviation::Position::Bearing(lat, lon, other.lat, other.lon);
}

double QStation::DistanceTo(const QStation& other) const
{
    return aviation::Position::Distance(lat, lon, other.lat, other.lon);
}

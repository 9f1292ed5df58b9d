#pragma once

#include <QString>

#include "navdata/qlatlon.h"

// A named point of navigation data: airport, navaid or fix. Lookups by identifier compare `ident`.
class QStation : public QLatLon
{
public:
    QStation() = default;
    QStation(const QString& name, const QString& ident, const QString& region, double lat, double lon, int elevation);
    explicit QStation(const QString& ident);
    QStation(const QStation& other) = default;
    QStation& operator=(const QStation& other) = default;
    virtual ~QStation();

    // Initial great-circle course to the other station, degrees 0..360.
    double CourseTo(const QStation& other) const;
    // Great-circle distance in nautical miles.
    double DistanceTo(const QStation& other) const;

    QString name;
    QString ident;
    QString region;
    // Feet: an airport's elevation, or the planned altitude of a route point.
    int elevation = 0;
};

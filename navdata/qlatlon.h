#pragma once

// A geographic point in degrees (north and east positive), the base of every navigation record.
class QLatLon
{
public:
    QLatLon() = default;
    QLatLon(double latitude, double longitude) : lat(latitude), lon(longitude) {}

    double lat = 0.0;
    double lon = 0.0;
};

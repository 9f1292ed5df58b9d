#pragma once

namespace aviation {

// A point on the earth in degrees (north and east positive) with the great-circle formulas
// every nearest-report, radius and route question is answered with.
class Position
{
public:
    Position();
    Position(double latitude, double longitude);
    Position(const Position& other);
    virtual ~Position();

    Position& operator=(const Position& other);
    bool operator==(const Position& other) const;
    bool operator!=(const Position& other) const;

    double GetLatitude() const { return m_latitude; }
    double GetLongitude() const { return m_longitude; }
    void SetLatitude(double latitude) { m_latitude = latitude; }
    void SetLongitude(double longitude) { m_longitude = longitude; }

    Position GetPosition() const;

    // Nautical miles.
    double DistanceTo(const Position& other) const;
    // Kilometres when unit is 1, nautical miles otherwise; 99999 when this position is (0, 0),
    // which stands for "no position".
    double GetDistance(const Position& other, unsigned char unit) const;
    double GetDistance(double latitude, double longitude, unsigned char unit) const;
    double BearingTo(const Position& other) const;
    // Moves along the great circle; the longitude is not brought back into -180..180.
    void Move(double bearingDegrees, double distanceNm);

    static double Distance(const Position& from, const Position& to);
    static double Distance(double lat1, double lon1, double lat2, double lon2);
    static double Bearing(const Position& from, const Position& to);
    static double Bearing(double lat1, double lon1, double lat2, double lon2);
    static double AngleDifference(double a, double b);
    // The point at the fraction of the great circle from one position to the other (0 at from, 1
    // at to); from itself when the two coincide or lie opposite, where no one circle joins them.
    static Position Intermediate(const Position& from, const Position& to, double fraction);

protected:
    double m_latitude;
    double m_longitude;
};

// Visibility in hundredths of a statute mile, the simulator's unit; at most 65535.
unsigned int MetersToHundredthMiles(int metres);

// The angle brought into [0, 360).
double NormalizeDegrees(double angle);

} // namespace aviation

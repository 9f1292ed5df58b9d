/*
 * Great-circle geometry on a sphere for latitude/longitude points in degrees. Distance uses the
 * spherical law of cosines on a 6378.137 km radius and converts kilometres to nautical miles with
 * kKmPerNm. Move uses a 6378.1 km radius, so a move followed by a distance does not give back
 * exactly the same figure. Bearing and NormalizeDegrees give headings in [0, 360), and
 * Intermediate interpolates along the circle between two unit vectors.
 */
#include "aviation/position.h"

#include <cmath>

#include "aviation/units.h"

namespace aviation {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;
// The radius used by Distance.
constexpr double kEarthRadiusKm = 6378.137;
// The radius used by Move.
constexpr double kMoveEarthRadiusKm = 6378.1;
using units::kKmPerNm;

double ToRadians(double degrees)
{
    return degrees * kPi / 180.0;
}
double ToDegrees(double radians)
{
    return radians * 180.0 / kPi;
}

} // namespace

Position::Position() : m_latitude(0.0), m_longitude(0.0)
{
}

Position::Position(double latitude, double longitude) : m_latitude(latitude), m_longitude(longitude)
{
}

Position::Position(const Position& other) = default;

Position::~Position() = default;

Position& Position::operator=(const Position& other)
{
    m_latitude = other.m_latitude;
    m_longitude = other.m_longitude;
    return *this;
}

bool Position::operator==(const Position& other) const
{
    return m_latitude == other.m_latitude && m_longitude == other.m_longitude;
}

bool Position::operator!=(const Position& other) const
{
    return !(*this == other);
}

Position Position::GetPosition() const
{
    return Position(m_latitude, m_longitude);
}

double Position::DistanceTo(const Position& other) const
{
    return Distance(*this, other);
}

double Position::GetDistance(const Position& other, unsigned char unit) const
{
    // (0, 0) stands for no position, so any distance from it is 99999, even to (0, 0) itself.
    if (m_latitude == 0.0 && m_longitude == 0.0) {
        return 99999.0;
    }
    if (*this == other) {
        return 0.0;
    }
    const double nm = Distance(other, *this);
    // Unit 1 gives kilometres. Every other value gives nautical miles.
    return unit == 1 ? nm * kKmPerNm : nm;
}

double Position::GetDistance(double latitude, double longitude, unsigned char unit) const
{
    return GetDistance(Position(latitude, longitude), unit);
}

double Position::BearingTo(const Position& other) const
{
    return Bearing(*this, other);
}

void Position::Move(double bearingDegrees, double distanceNm)
{
    // delta is the angular distance in radians. For example, with bearing 0, theta's sine is 0, so
    // the longitude is unchanged and the latitude rises by delta in degrees (short of the pole).
    const double delta = distanceNm * kKmPerNm / kMoveEarthRadiusKm;
    const double theta = ToRadians(bearingDegrees);
    const double phi1 = ToRadians(m_latitude);
    const double lambda1 = ToRadians(m_longitude);
    const double phi2 =
        std::asin(std::sin(phi1) * std::cos(delta) + std::cos(phi1) * std::sin(delta) * std::cos(theta));
    const double lambda2 = lambda1 + std::atan2(std::sin(theta) * std::sin(delta) * std::cos(phi1),
                                                std::cos(delta) - std::sin(phi1) * std::sin(phi2));
    m_latitude = ToDegrees(phi2);
    m_longitude = ToDegrees(lambda2);
}

double Position::Distance(const Position& from, const Position& to)
{
    if (from == to) {
        return 0.0;
    }
    const double phi1 = ToRadians(from.m_latitude);
    const double phi2 = ToRadians(to.m_latitude);
    const double dLambda = ToRadians(to.m_longitude - from.m_longitude);
    // c is the cosine of the central angle between the points.
    double c = std::cos(dLambda) * std::cos(phi2) * std::cos(phi1) + std::sin(phi2) * std::sin(phi1);
    // Rounding can push near-identical points just above 1, where acos has no value, so they count
    // as 0 apart.
    if (c > 1.0) {
        return 0.0;
    }
    // Rounding can push antipodal points just below -1, where acos has no value.
    if (c < -1.0) {
        c = -1.0;
    }
    // For example, points 90 degrees apart on the equator give c = 0 and acos = pi/2, which is
    // about 10018.75 km before the nautical-mile conversion.
    return std::acos(c) * kEarthRadiusKm / kKmPerNm;
}

double Position::Distance(double lat1, double lon1, double lat2, double lon2)
{
    if (lat1 == lat2 && lon1 == lon2) {
        return 0.0;
    }
    return Distance(Position(lat1, lon1), Position(lat2, lon2));
}

double Position::Bearing(const Position& from, const Position& to)
{
    if (from == to) {
        return 0.0;
    }
    const double phi1 = ToRadians(from.m_latitude);
    const double phi2 = ToRadians(to.m_latitude);
    // The longitude difference is taken as from minus to, and the angle is then multiplied by
    // -180/pi. The two sign flips cancel. For example, from (0, 0) to (0, 10), y < 0 and x = 0, so
    // atan2 gives -pi/2, which becomes 90, due east.
    const double delta = ToRadians(from.m_longitude - to.m_longitude);
    const double y = std::sin(delta) * std::cos(phi2);
    const double x = std::cos(phi1) * std::sin(phi2) - std::sin(phi1) * std::cos(phi2) * std::cos(delta);
    double theta = std::fmod(std::atan2(y, x), kTwoPi) * (-180.0) / kPi;
    // Turns a negative result such as -90 into 270.
    return NormalizeDegrees(theta);
}

double Position::Bearing(double lat1, double lon1, double lat2, double lon2)
{
    return Bearing(Position(lat1, lon1), Position(lat2, lon2));
}

double Position::AngleDifference(double a, double b)
{
    // Only one 360-degree correction is applied, so the result lands in [-180, 180] only while |a
    // - b| is below 540. For example, a = 10 and b = 350 give -340, which becomes 20.
    const double d = a - b;
    if (d > 180.0) {
        return d - 360.0;
    }
    if (d < -180.0) {
        return d + 360.0;
    }
    return d;
}

Position Position::Intermediate(const Position& from, const Position& to, double fraction)
{
    const double phi1 = ToRadians(from.m_latitude);
    const double phi2 = ToRadians(to.m_latitude);
    const double lambda1 = ToRadians(from.m_longitude);
    const double lambda2 = ToRadians(to.m_longitude);
    // Unit vectors of the two points on the sphere.
    const double a[3] = {std::cos(phi1) * std::cos(lambda1), std::cos(phi1) * std::sin(lambda1), std::sin(phi1)};
    const double b[3] = {std::cos(phi2) * std::cos(lambda2), std::cos(phi2) * std::sin(lambda2), std::sin(phi2)};
    // The angle from the cross and dot products keeps its precision for near and far points alike.
    const double cross[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    const double sine = std::sqrt(cross[0] * cross[0] + cross[1] * cross[1] + cross[2] * cross[2]);
    const double cosine = a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
    // The weights below divide by sine, so near-coincident or opposite points end here.
    if (sine < 1e-12) {
        return from;
    }
    const double angle = std::atan2(sine, cosine);
    // Spherical linear interpolation. Fraction 0 gives weights 1 and 0, which yields from, and
    // fraction 1 yields to.
    const double wa = std::sin((1.0 - fraction) * angle) / sine;
    const double wb = std::sin(fraction * angle) / sine;
    const double x = wa * a[0] + wb * b[0];
    const double y = wa * a[1] + wb * b[1];
    const double z = wa * a[2] + wb * b[2];
    // Converts the vector back to degrees. atan2 keeps the longitude in [-180, 180].
    return Position(ToDegrees(std::atan2(z, std::hypot(x, y))), ToDegrees(std::atan2(y, x)));
}

unsigned int MetersToHundredthMiles(int metres)
{
    // Metres become statute miles, then hundredths, rounded up. For example, 1609 m gives 99.98,
    // which becomes 100.
    const double x = metres * 0.000621371 * 100.0;
    if (x > 65535.0) {
        return 65535;
    }
    return static_cast<unsigned int>(std::ceil(x));
}

double NormalizeDegrees(double angle)
{
    // Guards against endless loops: infinity never changes and a huge angle loses its
    // fraction to rounding before the loop could finish.
    if (!std::isfinite(angle)) {
        return 0.0;
    }
    // fmod keeps the sign, so -36500 becomes -140, and the loop below then gives 220.
    if (std::fabs(angle) > 36000.0) {
        angle = std::fmod(angle, 360.0);
    }
    while (angle < 0.0) {
        angle += 360.0;
    }
    while (angle >= 360.0) {
        angle -= 360.0;
    }
    return angle;
}

} // namespace aviation

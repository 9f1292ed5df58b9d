/*
 * Builds a runway from its source fields: lat and lon form its position, and the other values are
 * stored as given.
 */
#include "navdata/qrunway.h"

QRunway::QRunway(const QString& designator, std::uint16_t heading, std::uint16_t length, double lat, double lon,
                 std::uint8_t radioType, const QString& frequency, std::uint32_t elevation)
    : position(lat, lon), designator(designator), heading(heading), length(length), radioType(radioType),
      frequency(frequency), elevation(elevation)
{
}

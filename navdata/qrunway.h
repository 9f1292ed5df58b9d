#pragma once

#include <QString>
#include <cstdint>

#include "navdata/qlatlon.h"

// One runway of an airport as its navigation-data source gives it.
class QRunway
{
public:
    QRunway() = default;
    QRunway(const QString& designator, std::uint16_t heading, std::uint16_t length, double lat, double lon,
            std::uint8_t radioType, const QString& frequency, std::uint32_t elevation);

    QLatLon position;
    QString designator;
    // The number behind the designator on a Carenado/Aerosoft runway line; not kept in the database.
    std::uint16_t heading = 0;
    std::uint16_t length = 0;
    std::uint8_t radioType = 0;
    QString frequency;
    std::uint32_t elevation = 0;
};

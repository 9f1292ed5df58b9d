#pragma once

#include <QMetaType>
#include <QString>
#include <cstdint>

#include "navdata/qstation.h"
#include "navdata/waypointkind.h"

class QAirport;

// A route point or navaid; the planner's leg calculation fills the weather, speed, time and fuel fields.
class QWaypoint : public QStation
{
public:
    QWaypoint() = default;
    QWaypoint(WaypointKind type, const QString& name, const QString& ident, const QString& region, double lat,
              double lon, int elevation, const QString& frequency);
    // The airport's station part, of the airport kind.
    explicit QWaypoint(const QAirport& airport);
    QWaypoint(const QWaypoint& other) = default;
    QWaypoint& operator=(const QWaypoint& other) = default;
    ~QWaypoint() override;

    // "unknown" for Unknown, "Unknown" for Dme, OtherNavaid and numbers without a name.
    QString TypeText() const;
    // Wind-corrected heading and ground speed of the leg into this point; false, both unchanged,
    // when tas < 1 or the cross wind exceeds the airspeed.
    bool CalcWindCorrection(double course, double tas, double windDirection, double windSpeed);

    WaypointKind type = WaypointKind::Unknown;
    // 0 none, 1 SID, 2 STAR, 3 FINAL: the procedure this leg was taken from.
    std::uint8_t procedureKind = 0;
    QString frequency;
    float legCourse = 0.0f;
    float legDistance = 0.0f;
    std::int16_t temperature = 13;
    std::int16_t dewPoint = 5;
    // Degrees and knots as the report gave them, unrounded: the views round what they show.
    double windDirection = 0.0;
    double windSpeed = 0.0;
    // A variable wind (VRB): windDirection is then no direction.
    bool windVariable = false;
    QString metarText;
    QString reportText;
    QString upperAirText;
    // 0 none, 1 nearest METAR, 3 upper-air report.
    std::uint8_t weatherSource = 0;
    // -1 in the following five: not calculated. Knots, degrees, minutes and pounds. A leg's ground
    // speed, heading, time and fuel are kept unrounded: each view rounds them for display, totals
    // add them as they are, so that a route gives the same totals however many points describe it.
    // The ground speed of a leg flown in pieces is its mean: the distance over the time.
    int tas = -1;
    double groundSpeed = -1.0;
    double heading = -1.0;
    double legMinutes = -1.0;
    double fuel = -1.0;
    // The wind and temperature the leg ending here was flown in, the mean of its pieces at the
    // cruise level; legWindSpeed -1: no leg flown in a known wind.
    double legWindDirection = 0.0;
    double legWindSpeed = -1.0;
    double legTemperature = 0.0;
    double legDewPoint = 0.0;
    QString remarks;
};

Q_DECLARE_METATYPE(QWaypoint)

#pragma once

#include <QList>
#include <QString>
#include <QVector>

#include <atomic>
#include <functional>

#include "aviation/aircraft.h"
#include "flightplanner/planneroutput.h"
#include "flightplanner/routemeasures.h"
#include "navdata/qflightplan.h"
#include "navdata/qwaypoint.h"

class PlannerServices;

namespace aviation::weather {
class Grib;
class GribLayer;
class Metar;
} // namespace aviation::weather

// The legs of a plan: the cruise level it flies, the altitude and weather of every point, and per
// leg the course, distance, wind-corrected heading, ground speed, time and fuel of the aircraft;
// and the winds or METARs along a route. Reads the plan and the aircraft it is given, the weather
// through the services; keeps nothing between calculations.
class LegCalculator
{
public:
    // What a calculation may take over from the plan calculated before.
    enum class Reuse {
        // Everything is looked up and calculated again.
        Nothing,
        // After an edit: the weather of every point that is where and as high as it was, and the
        // legs between two such points that follow each other as they did, are kept.
        UnchangedPoints,
    };
    using Measure = RouteMeasures::Measure;
    // The field elevation of the airport of an ident; 0 for none.
    using Elevation = std::function<int(const QString& ident)>;

    // The plan calculated before, the aircraft that flew it and the version of the weather it was
    // looked up in: a calculation with Reuse takes over what is unchanged, in the same weather.
    struct Kept
    {
        QFlightplan plan;
        int cruiseSpeed = 0;
        float fuelFlow = 0.0f;
        quint64 weatherVersion = 0;
    };

    // A calculation between its preparation and its legs: the points at their altitudes, the
    // indexes of those whose weather is to be looked up, for every point the index of the same
    // point in the kept plan (-1 for none), and the weather's version when the lookups began.
    // A leg longer than a piece is flown in pieces along its great circle: the points where its
    // pieces after the first begin are looked up too, leg i's from samples[sampleStart[i]] to
    // samples[sampleStart[i + 1] - 1].
    struct Prepared
    {
        QVector<QWaypoint> points;
        QVector<int> lookUp;
        QVector<int> keptAt;
        QVector<QWaypoint> samples;
        QVector<int> sampleStart;
        quint64 weatherVersion = 0;
    };
    // The longest piece a leg is flown in, nautical miles.
    static constexpr double kPieceNm = 20.0;

    // The services and the measures are not owned and outlive the calculator.
    LegCalculator(PlannerServices* services, PlannerOutput output, Elevation elevation,
                  const RouteMeasures& measures);

    // A profile's name as the planner lists it: manufacturer and type; empty for a record of none.
    static QString ProfileName(const aviation::structs::Aircraft& aircraft);
    // An airport the cruise level must clear: the departure, the destination or one flown over.
    struct Field
    {
        enum Role { Departure, FlownOver, Destination };
        QString ident;
        int elevation = 0;
        Role role = Departure;
    };
    // The fields of the plan's points: the first and last point at the elevation of the airport of
    // their ident (0 for none) and every airport between.
    QVector<Field> FieldsOf(const QVector<QWaypoint>& points) const;
    // The cruise level the plan flies with that aircraft, above every field of the plan; false,
    // with the line logged in why, when there is none.
    bool CheckCruiseLevel(QFlightplan& plan, const aviation::structs::Aircraft& aircraft, QString& why);
    bool CheckCruiseLevel(QFlightplan& plan, const aviation::structs::Aircraft& aircraft,
                          const QVector<Field>& fields, QString& why);
    static void ClearCalculation(QVector<QWaypoint>& points);

    // The plan's cruise level checked and its points at the altitudes of the calculation, with the
    // weather the reuse keeps from kept: none when the weather has changed since (new reports make
    // every point's kept weather stale), none of a point that found no wind. False (why set) when
    // the plan has no cruise level.
    bool Prepare(QFlightplan& plan, const aviation::structs::Aircraft& aircraft, Reuse reuse, const Kept& kept,
                 Prepared& out, QString& why);
    // The weather pass over the prepared points to look up and the pieces' points, at the altitudes
    // they hold, in place, each with reports of its own; false once cancel is set. A job (cancel
    // given) reports progress.
    bool AttachWeather(Prepared& prepared, const std::atomic_bool* cancel = nullptr);
    // The legs over the prepared points with their weather; the plan takes the points. A leg
    // between two points that follow each other unchanged in the kept plan, flown by the same
    // aircraft, takes its values from there.
    void Finish(QFlightplan& plan, Prepared& prepared, const aviation::structs::Aircraft& aircraft, const Kept& kept);

    using RouteFill =
        std::function<void(QWaypoint& point, aviation::weather::Metar& metar, aviation::weather::Grib& grib)>;
    // Looks the weather up for every point and hands each answer to fill; false at the first point
    // without a METAR, or once cancel is set.
    bool LookUpRoute(QList<QWaypoint>& waypoints, const RouteFill& fill, const std::atomic_bool* cancel);
    // A point without an upper-air report has no wind (-1), never a calm one.
    static void ClearWinds(QList<QWaypoint>& waypoints);
    static void FillWind(QWaypoint& point, aviation::weather::Metar& metar, aviation::weather::Grib& grib);
    static void FillMetar(QWaypoint& point, aviation::weather::Metar& metar, aviation::weather::Grib& grib);

private:
    // The first and last point at the elevation of the airport of their ident (0 for none), every
    // other at the cruise altitude; points holds at least one.
    void SetAltitudes(QVector<QWaypoint>& points, int cruisingAltitude);
    // The leg from point i is taken over from the kept plan.
    static bool KeepsLeg(int i, const QVector<int>& keptAt, int cruisingAltitude,
                         const aviation::structs::Aircraft& aircraft, const Kept& kept);
    // The points where the pieces after the first of every leg not kept begin.
    void PlacePieces(Prepared& prepared, int cruisingAltitude, const aviation::structs::Aircraft& aircraft,
                     const Kept& kept);
    void LookUpPoint(QWaypoint& point, bool atField, bool sayNoWeather);
    void CalculateLegs(Prepared& prepared, int cruisingAltitude, const aviation::structs::Aircraft& aircraft,
                       const Kept& kept);

    PlannerServices* m_services;
    PlannerOutput m_output;
    Elevation m_elevation;
    const RouteMeasures& m_measures;
};

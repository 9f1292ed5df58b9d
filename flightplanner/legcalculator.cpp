// The flown plan: the weather at every point and per leg the wind-corrected heading, ground speed,
// time and fuel at the aircraft's cruise speed; and the weather the planner map shows on a route.

#include "flightplanner/legcalculator.h"

#include <QHash>
#include <QStringList>

#include <algorithm>
#include <cmath>

#include "aviation/grib.h"
#include "aviation/metar.h"
#include "aviation/position.h"
#include "aviation/synop.h"
#include "flightplanner/plannerservices.h"
#include "flightplanner/plantotals.h"
#include "navdata/qwaypoint.h"

namespace {

constexpr std::uint8_t kSourceMetar = 1;
constexpr std::uint8_t kSourceUpperAir = 3;
// The wind speed of a point without a report: no barb, no wind in the table and the log.
constexpr std::int16_t kNoWind = -1;

QString NoWeatherLine()
{
    return QStringLiteral("Please first download the weather");
}

QString Raw(const aviation::weather::WeatherBase& report)
{
    return QString::fromStdWString(report.GetRawText());
}

aviation::Position PositionOf(const QWaypoint& point)
{
    return aviation::Position(point.lat, point.lon);
}

// The stored wind: direction and speed truncated toward zero.
void SetWind(QWaypoint& point, const aviation::weather::Wind& wind)
{
    point.windDirection = static_cast<std::int16_t>(wind.GetDirection());
    point.windSpeed = static_cast<std::int16_t>(wind.GetSpeed());
    point.windVariable = wind.IsVariable();
}

// The wind a leg is flown in: the wind where it begins, at the altitude the leg is flown. There is
// no climb: a leg from a point at its field (the departure) up to the cruise level is flown at that
// level, in the upper air there at its start, not in the surface wind, so that a route flies the
// same however many points describe it, a direct plan's one leg too. False when that point found
// weather but no wind at the cruise level (no upper air there); without any weather the leg is
// flown in calm air.
bool LegWind(const QWaypoint& from, int cruisingAltitude, bool climbs, int& direction, int& speed)
{
    direction = from.windDirection;
    speed = from.windSpeed;
    if (climbs) {
        aviation::weather::Grib grib(from.upperAirText.toStdWString(), true);
        const aviation::weather::GribLayer layer = grib.GetLayer(cruisingAltitude);
        if (grib.GetLayerCount() > 0) {
            direction = static_cast<int>(layer.GetWind().GetDirection());
            speed = static_cast<int>(layer.GetWind().GetSpeed());
        } else {
            speed = kNoWind;
        }
    }
    return speed != kNoWind || from.metarText.isEmpty();
}

} // namespace

QString LegCalculator::ProfileName(const aviation::structs::Aircraft& aircraft)
{
    QString name = QString::fromStdWString(aircraft.manufacturer) + QLatin1Char(' ') +
                   QString::fromStdWString(aircraft.atcType);
    name.remove(QLatin1Char('"'));
    return name.trimmed();
}

namespace {

// A point's place, kind and altitude: a point of the kept plan with the same key had the same
// weather looked up for it.
struct PlacedPoint
{
    QString ident;
    WaypointKind type;
    double lat;
    double lon;
    int elevation;

    explicit PlacedPoint(const QWaypoint& point)
        : ident(point.ident), type(point.type), lat(point.lat), lon(point.lon), elevation(point.elevation)
    {
    }
    bool operator==(const PlacedPoint& other) const
    {
        return lat == other.lat && lon == other.lon && elevation == other.elevation && type == other.type &&
               ident == other.ident;
    }
};

uint qHash(const PlacedPoint& point, uint seed = 0)
{
    return ::qHash(point.lat, seed) ^ (::qHash(point.lon, seed) * 31U) ^ ::qHash(point.ident, seed) ^
           uint(point.elevation) ^ (uint(KindValue(point.type)) << 24);
}

// "FL350" for 35,000 ft.
QString Level(int feet)
{
    return QStringLiteral("FL%1").arg(std::max(feet, 0) / 100, 3, 10, QLatin1Char('0'));
}

// How the lines of a calculation name the aircraft profile, at the start of a sentence or within.
QString ProfileText(const aviation::structs::Aircraft& aircraft, bool sentenceStart)
{
    const QString name = LegCalculator::ProfileName(aircraft);
    if (name.isEmpty()) {
        return sentenceStart ? QStringLiteral("The aircraft profile") : QStringLiteral("the aircraft profile");
    }
    return (sentenceStart ? QStringLiteral("Profile \"%1\"") : QStringLiteral("profile \"%1\"")).arg(name);
}

} // namespace

LegCalculator::LegCalculator(PlannerServices* services, PlannerOutput output, Elevation elevation,
                             const RouteMeasures& measures)
    : m_services(services), m_output(std::move(output)), m_elevation(std::move(elevation)), m_measures(measures)
{
}

bool LegCalculator::CheckCruiseLevel(QFlightplan& plan, const aviation::structs::Aircraft& aircraft,
                                     int departureElevation, QString& why)
{
    // A maximum altitude of 0 is none set.
    if (aircraft.maxAltitude > 0 && plan.cruisingAltitude > aircraft.maxAltitude) {
        const int capped = aircraft.cruiseAltitude > 0 && aircraft.cruiseAltitude <= aircraft.maxAltitude
                               ? aircraft.cruiseAltitude
                               : aircraft.maxAltitude;
        m_output.log(QStringLiteral("(Flightplanworker) - %1 lies above the maximum altitude %2 of %3: the plan "
                                     "flies %4")
                          .arg(Level(plan.cruisingAltitude), Level(aircraft.maxAltitude),
                               ProfileText(aircraft, false), Level(capped)),
                      2);
        plan.cruisingAltitude = capped;
    }
    // Every leg is flown at the cruise level, a direct plan's one leg too; a single point flies none.
    if (plan.waypoints.size() < 2 || (plan.cruisingAltitude > 0 && plan.cruisingAltitude >= departureElevation)) {
        return true;
    }
    // A level typed below the field is named as it is: "no level" would contradict the altitude box.
    const QString missing = plan.cruisingAltitude > 0
                                ? QStringLiteral("Cruise level %1 lies below the departure's field elevation of %2 ft")
                                      .arg(Level(plan.cruisingAltitude))
                                      .arg(departureElevation)
                                : QStringLiteral("No cruise level set");
    if (aircraft.cruiseAltitude > 0 && aircraft.cruiseAltitude >= departureElevation) {
        m_output.log(QStringLiteral("(Flightplanworker) - %1: the plan flies the cruise level %2 of the aircraft "
                                     "profile")
                          .arg(missing, Level(aircraft.cruiseAltitude)),
                      2);
        plan.cruisingAltitude = aircraft.cruiseAltitude;
        return true;
    }
    why = plan.cruisingAltitude > 0
                            ? QStringLiteral("(Flightplanworker) - %1. Please enter a cruise level above it and "
                                             "calculate again")
                                  .arg(missing)
                            : QStringLiteral("(Flightplanworker) - %1: the legs would be flown below the "
                                             "departure's field elevation of %2 ft. Please enter the cruise level "
                                             "and calculate again")
                                  .arg(missing)
                                  .arg(departureElevation);
    m_output.log(why, 3);
    return false;
}

void LegCalculator::ClearCalculation(QVector<QWaypoint>& points)
{
    for (QWaypoint& point : points) {
        point.legCourse = -1.0f;
        point.legDistance = -1.0f;
        point.tas = -1;
        point.groundSpeed = -1;
        point.heading = -1;
        point.legMinutes = -1.0;
        point.fuel = -1.0;
        // The weather belongs to the calculation too: none is shown for a point it did not reach.
        point.weatherSource = 0;
        point.windSpeed = kNoWind;
        point.metarText.clear();
        point.reportText.clear();
        point.upperAirText.clear();
    }
}


bool LegCalculator::Prepare(QFlightplan& plan, const aviation::structs::Aircraft& aircraft, Reuse reuse,
                            const Kept& kept, Prepared& out, QString& why)
{
    QVector<QWaypoint>& points = out.points;
    points = plan.waypoints;
    // The departure's field elevation is where the points between the airports must lie above.
    SetAltitudes(points, plan.cruisingAltitude);
    if (!CheckCruiseLevel(plan, aircraft, points.first().elevation, why)) {
        return false;
    }
    // The altitudes this calculation flies come first: the winds and temperatures are read there,
    // so that the same plan calculated again gives the same result.
    for (int i = 1; i + 1 < points.size(); ++i) {
        points[i].elevation = plan.cruisingAltitude;
    }

    const QVector<QWaypoint>& keptPoints = kept.plan.waypoints;
    QHash<PlacedPoint, int> found;
    // Read before any lookup: weather that comes in while they run makes this calculation's stale.
    out.weatherVersion = m_services->WeatherVersion();
    const bool sameWeather = kept.weatherVersion == out.weatherVersion;
    if (reuse == Reuse::UnchangedPoints && !sameWeather && !keptPoints.isEmpty()) {
        m_output.log(QStringLiteral("(Flightplanworker) - New weather since the last calculation: the weather of "
                                     "every point is looked up again"),
                      1);
    }
    if (reuse == Reuse::UnchangedPoints && sameWeather) {
        found.reserve(keptPoints.size());
        for (int i = 0; i < keptPoints.size(); ++i) {
            // A point the kept calculation found no report or no wind for is looked up again.
            const QWaypoint& was = keptPoints.at(i);
            if (was.weatherSource != 0 && was.windSpeed != kNoWind) {
                found.insert(PlacedPoint(was), i);
            }
        }
    }
    out.lookUp.clear();
    out.keptAt.fill(-1, points.size());
    for (int i = 0; i < points.size(); ++i) {
        const auto at = found.isEmpty() ? found.constEnd() : found.constFind(PlacedPoint(points.at(i)));
        if (at == found.constEnd()) {
            out.lookUp.append(i);
            continue;
        }
        out.keptAt[i] = at.value();
        const QWaypoint& was = keptPoints.at(at.value());
        QWaypoint& point = points[i];
        point.upperAirText = was.upperAirText;
        point.metarText = was.metarText;
        point.reportText = was.reportText;
        point.weatherSource = was.weatherSource;
        point.temperature = was.temperature;
        point.dewPoint = was.dewPoint;
        point.windDirection = was.windDirection;
        point.windSpeed = was.windSpeed;
        point.windVariable = was.windVariable;
    }
    return true;
}

void LegCalculator::Finish(QFlightplan& plan, Prepared& prepared, const aviation::structs::Aircraft& aircraft,
                           const Kept& kept)
{
    CalculateLegs(prepared.points, prepared.keptAt, plan.cruisingAltitude, aircraft, kept);
    m_output.progress(0, 0, QString());
    plan.waypoints = prepared.points;
}

void LegCalculator::SetAltitudes(QVector<QWaypoint>& points, int cruisingAltitude)
{
    for (int i = 1; i + 1 < points.size(); ++i) {
        points[i].elevation = cruisingAltitude;
    }
    // A first or last point that is no airport lies at 0 ft.
    points.first().elevation = m_elevation(points.first().ident);
    points.last().elevation = m_elevation(points.last().ident);
}

bool LegCalculator::AttachWeather(QVector<QWaypoint>& points, const QVector<int>& indexes,
                                  const std::atomic_bool* cancel)
{
    for (int n = 0; n < indexes.size(); ++n) {
        if (cancel && cancel->load()) {
            return false;
        }
        const int index = indexes.at(n);
        QWaypoint& point = points[index];
        // A job shows how far its lookups got; Calculate's bar counts the legs alone.
        if (cancel) {
            m_output.progress(n + 1, indexes.size(), QStringLiteral("Weather at waypoint: ") + point.ident);
        }
        // Reports of the point's own: a point no report answers for shows none, never those of the
        // point before.
        aviation::weather::Metar metar;
        aviation::weather::Synop synop;
        aviation::weather::Grib grib;
        if (m_services->GetWeatherAtPosition(PositionOf(point), metar, synop, grib) == 1) {
            m_output.log(NoWeatherLine(), 2);
        }
        point.upperAirText = Raw(grib);
        point.metarText = Raw(metar);
        // The weather at the point's altitude: the surface report for an airport the plan leaves or
        // reaches at its field, the upper air at the cruise level for every point between, airports
        // flown over included.
        const bool atField = point.type == WaypointKind::Airport && (index == 0 || index == points.size() - 1);
        if (atField) {
            point.reportText = point.metarText;
            point.weatherSource = kSourceMetar;
            point.temperature = static_cast<std::int16_t>(metar.GetTemperature());
            point.dewPoint = static_cast<std::int16_t>(metar.GetDewPoint());
            SetWind(point, metar.GetWind());
            if (point.metarText.isEmpty()) {
                point.windSpeed = kNoWind;
            }
        } else {
            point.reportText = point.upperAirText;
            point.weatherSource = kSourceUpperAir;
            const aviation::weather::GribLayer layer = grib.GetLayer(point.elevation);
            point.temperature = layer.GetTemperature();
            point.dewPoint = layer.GetDewPoint();
            SetWind(point, layer.GetWind());
            if (grib.GetLayerCount() == 0) {
                point.windSpeed = kNoWind;
            }
        }
    }
    return true;
}

void LegCalculator::CalculateLegs(QVector<QWaypoint>& points, const QVector<int>& keptAt, int cruisingAltitude,
                                  const aviation::structs::Aircraft& aircraft, const Kept& kept)
{
    const int legs = points.size() - 1;
    const int tas = aircraft.cruiseSpeed;
    // A profile without fuel flow (the key missing, or 0) gives no fuel: never 0 per leg.
    const bool fuelFlowSet = aircraft.fuelFlow > 0.0f;
    const double fuelFlow = aircraft.fuelFlow;
    if (legs > 0 && !fuelFlowSet) {
        m_output.log(QStringLiteral("(Flightplanworker) - %1 has no fuel flow set (Fuel/FuelFlow): the fuel is not "
                                     "calculated")
                          .arg(ProfileText(aircraft, true)),
                      2);
    }
    // A leg between two points that follow each other unchanged in the kept plan, flown by the same
    // aircraft, has the values it had there.
    const bool sameAircraft = kept.cruiseSpeed == aircraft.cruiseSpeed && kept.fuelFlow == aircraft.fuelFlow;
    // The points whose legs are not flown for want of upper air, said in one line at the end.
    QStringList withoutUpperAir;
    for (int i = 0; i < legs; ++i) {
        // The first leg climbs to the cruise level: flown in another wind when the level changed,
        // though a direct plan's points stay where they were.
        const bool sameLevel = i > 0 || kept.plan.cruisingAltitude == cruisingAltitude;
        const int was = sameAircraft && sameLevel && i + 1 < keptAt.size() ? keptAt.at(i) : -1;
        const int wasTo = was >= 0 ? keptAt.at(i + 1) : -1;
        // Legs that could not be flown are calculated again, so that their line is logged again.
        if (was >= 0 && wasTo == was + 1 && kept.plan.waypoints.at(wasTo).groundSpeed > 0) {
            const QWaypoint& leg = kept.plan.waypoints.at(wasTo);
            QWaypoint& to = points[i + 1];
            to.legCourse = leg.legCourse;
            to.legDistance = leg.legDistance;
            to.tas = leg.tas;
            to.heading = leg.heading;
            to.groundSpeed = leg.groundSpeed;
            to.legMinutes = leg.legMinutes;
            to.fuel = leg.fuel;
            if (i == 0) {
                QWaypoint& first = points[0];
                first.legCourse = -1.0f;
                first.legDistance = -1.0f;
                first.tas = -1;
                first.groundSpeed = -1;
                first.heading = -1;
            }
            continue;
        }
        QWaypoint from = points.at(i);
        QWaypoint to = points.at(i + 1);
        m_output.progress(i + 1, legs, QStringLiteral("Calculate waypoint: ") + points.at(i).ident);
        const double course = m_measures.course(from, to);
        const double distance = m_measures.distance(from, to);

        // The wind where the leg begins, at the altitude it is flown.
        QString failure;
        // A point that found weather but no wind of its own (no upper air there) is never flown in
        // calm air: its leg is not calculated and a line names it. Without any weather (no METAR
        // downloaded, said for every point) the legs are flown in calm air.
        int windDirection = 0;
        int windSpeed = 0;
        // The first leg climbs to the cruise level, a direct plan's one leg as every other.
        const bool noUpperAir = !LegWind(from, cruisingAltitude, i == 0, windDirection, windSpeed);
        if (noUpperAir) {
            withoutUpperAir << from.ident.trimmed();
        } else if (!from.CalcWindCorrection(course, tas, windDirection, std::max(windSpeed, 0))) {
            failure = tas < 1 ? QStringLiteral("the aircraft has no cruise speed")
                              : QStringLiteral("the cross wind is stronger than the cruise speed");
        } else if (from.groundSpeed <= 0) {
            failure = QStringLiteral("no ground speed against the head wind");
        }

        if (i == 0) {
            // The first point ends no leg.
            QWaypoint first = from;
            first.legCourse = -1.0f;
            first.legDistance = -1.0f;
            first.tas = -1;
            first.groundSpeed = -1;
            first.heading = -1;
            points[0] = first;
        }

        to.legCourse = static_cast<float>(course);
        to.legDistance = static_cast<float>(distance);
        if (failure.isEmpty() && !noUpperAir) {
            const double groundSpeed = from.groundSpeed;
            to.tas = tas;
            to.heading = from.heading;
            to.groundSpeed = from.groundSpeed;
            // Unrounded: rounding each leg would make a route's totals grow with its points.
            to.legMinutes = distance / groundSpeed * 60.0;
            to.fuel = fuelFlowSet ? fuelFlow * (distance / groundSpeed) : -1.0;
        } else {
            // Never the values of the leg before: they belong to another course and wind. A leg
            // that cannot be flown shows no speed either.
            to.tas = -1;
            to.heading = -1;
            to.groundSpeed = -1;
            to.legMinutes = -1.0;
            to.fuel = -1.0;
            if (!noUpperAir) {
                m_output.log(QStringLiteral("(Flightplanworker) - Leg %1 - %2 not calculated: %3")
                                  .arg(from.ident, to.ident, failure),
                              2);
            }
        }
        points[i + 1] = to;
    }
    if (!withoutUpperAir.isEmpty()) {
        // Calculating again helps only where a fetch can bring it: the words say what is missing.
        const QString why = m_services ? m_services->WhyNoUpperAir() : QString();
        m_output.log(QStringLiteral("(Flightplanworker) - No upper-air report for %1: the legs from there are not "
                                     "calculated; %2")
                          .arg(PlanTotals::Named(withoutUpperAir),
                               why.isEmpty() ? QStringLiteral("none came for them") : why),
                      2);
    }
}

bool LegCalculator::LookUpRoute(QList<QWaypoint>& waypoints, const RouteFill& fill, const std::atomic_bool* cancel)
{
    for (QWaypoint& point : waypoints) {
        if (cancel && cancel->load()) {
            return false;
        }
        aviation::weather::Metar metar;
        aviation::weather::Synop synop;
        aviation::weather::Grib grib;
        if (m_services->GetWeatherAtPosition(PositionOf(point), metar, synop, grib) == 1) {
            m_output.log(NoWeatherLine(), 2);
            return false;
        }
        fill(point, metar, grib);
    }
    return true;
}

void LegCalculator::FillMetar(QWaypoint& point, aviation::weather::Metar& metar, aviation::weather::Grib&)
{
    point.reportText = Raw(metar);
    point.weatherSource = kSourceMetar;
}


void LegCalculator::ClearWinds(QList<QWaypoint>& waypoints)
{
    // A point without an upper-air report has no wind (-1), never a calm one.
    for (QWaypoint& point : waypoints) {
        point.windSpeed = kNoWind;
    }
}

void LegCalculator::FillWind(QWaypoint& point, aviation::weather::Metar&, aviation::weather::Grib& grib)
{
    const aviation::weather::GribLayer layer = grib.GetLayer(point.elevation);
    if (grib.GetLayerCount() > 0) {
        SetWind(point, layer.GetWind());
    }
}

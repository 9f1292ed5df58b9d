// The flown plan: the weather at every point and per leg the wind-corrected heading, ground speed,
// time and fuel at the aircraft's cruise speed; and the weather the planner map shows on a route.

#include "flightplanner/legcalculator.h"

#include <QHash>
#include <QtMath>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "aviation/grib.h"
#include "aviation/metar.h"
#include "aviation/position.h"
#include "aviation/synop.h"
#include "flightplanner/plannerservices.h"
#include "flightplanner/plantotals.h"
#include "navdata/qwaypoint.h"
#include "weather/choosereport.h"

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

// The stored wind: direction and speed as the report gave them.
void SetWind(QWaypoint& point, const aviation::weather::Wind& wind)
{
    point.windDirection = wind.GetDirection();
    point.windSpeed = wind.GetSpeed();
    point.windVariable = wind.IsVariable();
}

// The weather a piece of a leg is flown in.
struct Flown
{
    double direction = 0.0;
    double speed = 0.0;
    double temperature = 0.0;
    double dewPoint = 0.0;
};

// A place this low (10 m) is at the surface: it takes the file's own 10 m wind, which no level
// aloft stands in for.
constexpr int kSurfaceFeet = 33;

// The upper air's values at the altitude: between or on its levels, the file's own surface values
// at the surface; none below its lowest level or above its highest, where it says nothing.
std::optional<aviation::weather::GribLayer> UpperAirAt(aviation::weather::Grib& grib, int altitude)
{
    std::optional<aviation::weather::GribLayer> layer = LevelWithinFile(grib, altitude);
    if (!layer && altitude <= kSurfaceFeet && grib.GetLayerCount() > 0 && grib.IsWindKnown()) {
        layer = grib.GetSurfaceLayer();
    }
    return layer;
}

// "FL350" for 35,000 ft.
QString Level(int feet)
{
    return QStringLiteral("FL%1").arg(std::max(feet, 0) / 100, 3, 10, QLatin1Char('0'));
}

// "9,900 ft" below 18,000 ft, "FL339" from there up.
QString FileHeight(int feet)
{
    if (feet >= 18000) {
        return Level(feet);
    }
    const QString digits = QString::number(feet);
    return (feet >= 1000 ? digits.left(digits.size() - 3) + QLatin1Char(',') + digits.right(3) : digits) +
           QStringLiteral(" ft");
}

// Why the upper air of the text says nothing at the altitude: "the upper air there ends at FL339
// (250 hPa)", "... starts at 9,900 ft (700 hPa)"; empty when it has no levels at all or one at
// (or around) the altitude. The height is rounded into the file, so that it never reads as the
// altitude flown.
QString OutsideFileWhy(const QString& upperAirText, int altitude)
{
    aviation::weather::Grib grib(upperAirText.toStdWString(), true);
    const std::vector<aviation::weather::GribLayer> levels = grib.GetLayers();
    if (levels.empty() || UpperAirAt(grib, altitude)) {
        return QString();
    }
    const auto [lowest, highest] = std::minmax_element(
        levels.begin(), levels.end(), [](const aviation::weather::GribLayer& a, const aviation::weather::GribLayer& b) {
            return a.GetAltitude() < b.GetAltitude();
        });
    const bool below = altitude < lowest->GetAltitude();
    const aviation::weather::GribLayer& edge = below ? *lowest : *highest;
    const int feet = below ? (edge.GetAltitude() + 99) / 100 * 100 : edge.GetAltitude() / 100 * 100;
    const QString pressure =
        edge.GetPressure() > 0.0f ? QStringLiteral(" (%1 hPa)").arg(qRound(edge.GetPressure())) : QString();
    return (below ? QStringLiteral("the upper air there starts at %1%2")
                  : QStringLiteral("the upper air there ends at %1%2"))
        .arg(FileHeight(feet), pressure);
}

// The weather a piece is flown in: that of the point where it begins, at the altitude the leg is
// flown. There is no climb: a leg from a point at its field (the departure) up to the cruise level
// is flown at that level, in the upper air there at its start, not in the surface weather, so that
// a route flies the same however many points describe it, a direct plan's one leg too. False when
// that point found weather but no wind at the cruise level: no upper air there, or upper air with
// no level at (or around) that altitude, which never lends its lowest or highest level's; without
// any weather (speed kNoWind, no report) the piece is flown in calm air.
bool PieceWeather(const QWaypoint& from, int cruisingAltitude, bool climbs, Flown& flown)
{
    flown.direction = from.windDirection;
    flown.speed = from.windSpeed;
    flown.temperature = from.temperature;
    flown.dewPoint = from.dewPoint;
    if (climbs) {
        aviation::weather::Grib grib(from.upperAirText.toStdWString(), true);
        const std::optional<aviation::weather::GribLayer> layer = UpperAirAt(grib, cruisingAltitude);
        if (layer) {
            flown.direction = layer->GetWind().GetDirection();
            flown.speed = layer->GetWind().GetSpeed();
            flown.temperature = layer->GetTemperature();
            flown.dewPoint = layer->GetDewPoint();
        } else {
            flown.speed = kNoWind;
        }
    }
    return flown.speed != kNoWind || (from.metarText.isEmpty() && from.upperAirText.isEmpty());
}

// A point of the leg's great circle, as the measures take it.
QStation PointOfLeg(const QStation& from, const QStation& to, double fraction)
{
    const aviation::Position at =
        aviation::Position::Intermediate(aviation::Position(from.lat, from.lon), aviation::Position(to.lat, to.lon),
                                         fraction);
    QStation station;
    station.lat = at.GetLatitude();
    station.lon = at.GetLongitude();
    return station;
}

// The number of pieces a leg of that length is flown in.
int PieceCount(double distance)
{
    return distance > LegCalculator::kPieceNm ? int(std::ceil(distance / LegCalculator::kPieceNm)) : 1;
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

QVector<LegCalculator::Field> LegCalculator::FieldsOf(const QVector<QWaypoint>& points) const
{
    QVector<Field> fields;
    if (points.isEmpty()) {
        return fields;
    }
    fields.append({points.first().ident, points.first().elevation, Field::Departure});
    for (int i = 1; i + 1 < points.size(); ++i) {
        if (points.at(i).type == WaypointKind::Airport) {
            fields.append({points.at(i).ident, m_elevation(points.at(i).ident), Field::FlownOver});
        }
    }
    if (points.size() > 1) {
        fields.append({points.last().ident, points.last().elevation, Field::Destination});
    }
    return fields;
}

namespace {

// "the departure's field elevation of 1649 ft", "the field elevation of 7820 ft of KASE, an airport
// on the route".
QString FieldText(const LegCalculator::Field& field)
{
    switch (field.role) {
    case LegCalculator::Field::Departure:
        return QStringLiteral("the departure's field elevation of %1 ft").arg(field.elevation);
    case LegCalculator::Field::Destination:
        return QStringLiteral("the destination's field elevation of %1 ft").arg(field.elevation);
    case LegCalculator::Field::FlownOver:
        break;
    }
    return QStringLiteral("the field elevation of %1 ft of %2, an airport on the route")
        .arg(field.elevation)
        .arg(field.ident.trimmed());
}

} // namespace

bool LegCalculator::CheckCruiseLevel(QFlightplan& plan, const aviation::structs::Aircraft& aircraft, QString& why)
{
    QVector<QWaypoint> points = plan.waypoints;
    if (!points.isEmpty()) {
        points.first().elevation = m_elevation(points.first().ident);
        points.last().elevation = m_elevation(points.last().ident);
    }
    return CheckCruiseLevel(plan, aircraft, FieldsOf(points), why);
}

bool LegCalculator::CheckCruiseLevel(QFlightplan& plan, const aviation::structs::Aircraft& aircraft,
                                     const QVector<Field>& fields, QString& why)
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
    // The level clears the highest field the plan leaves, reaches or flies over (the first of equals).
    Field highest;
    for (const Field& field : fields) {
        if (field.elevation > highest.elevation || &field == &fields.first()) {
            highest = field;
        }
    }
    if (plan.waypoints.size() < 2 || (plan.cruisingAltitude > 0 && plan.cruisingAltitude >= highest.elevation)) {
        return true;
    }
    // A level typed below the field is named as it is: "no level" would contradict the altitude box.
    const QString missing = plan.cruisingAltitude > 0
                                ? QStringLiteral("Cruise level %1 lies below %2")
                                      .arg(Level(plan.cruisingAltitude), FieldText(highest))
                                : QStringLiteral("No cruise level set");
    if (aircraft.cruiseAltitude > 0 && aircraft.cruiseAltitude >= highest.elevation) {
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
                            : QStringLiteral("(Flightplanworker) - %1: the legs would be flown below %2. Please "
                                             "enter the cruise level and calculate again")
                                  .arg(missing, FieldText(highest));
    m_output.log(why, 3);
    return false;
}

namespace {

// A point without a leg flown to it.
void ClearLeg(QWaypoint& point)
{
    point.legCourse = -1.0f;
    point.legDistance = -1.0f;
    point.tas = -1;
    point.groundSpeed = -1.0;
    point.heading = -1.0;
    point.legWindSpeed = -1.0;
}

} // namespace

void LegCalculator::ClearCalculation(QVector<QWaypoint>& points)
{
    for (QWaypoint& point : points) {
        ClearLeg(point);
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
    // The fields of the airports the plan leaves, reaches and flies over are where the points
    // between them must lie above.
    SetAltitudes(points, plan.cruisingAltitude);
    if (!CheckCruiseLevel(plan, aircraft, FieldsOf(points), why)) {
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
    PlacePieces(out, plan.cruisingAltitude, aircraft, kept);
    return true;
}

bool LegCalculator::KeepsLeg(int i, const QVector<int>& keptAt, int cruisingAltitude,
                             const aviation::structs::Aircraft& aircraft, const Kept& kept)
{
    // A leg between two points that follow each other unchanged in the kept plan, flown by the same
    // aircraft, has the values it had there. The first leg climbs to the cruise level: flown in
    // another wind when the level changed, though a direct plan's points stay where they were.
    const bool sameAircraft = kept.cruiseSpeed == aircraft.cruiseSpeed && kept.fuelFlow == aircraft.fuelFlow;
    const bool sameLevel = i > 0 || kept.plan.cruisingAltitude == cruisingAltitude;
    const int was = sameAircraft && sameLevel && i + 1 < keptAt.size() ? keptAt.at(i) : -1;
    const int wasTo = was >= 0 ? keptAt.at(i + 1) : -1;
    // Legs that could not be flown are calculated again, so that their line is logged again.
    return was >= 0 && wasTo == was + 1 && kept.plan.waypoints.at(wasTo).groundSpeed > 0;
}

void LegCalculator::PlacePieces(Prepared& prepared, int cruisingAltitude, const aviation::structs::Aircraft& aircraft,
                                const Kept& kept)
{
    const QVector<QWaypoint>& points = prepared.points;
    prepared.samples.clear();
    prepared.sampleStart.fill(0, std::max(points.size(), 1));
    for (int i = 0; i + 1 < points.size(); ++i) {
        prepared.sampleStart[i] = prepared.samples.size();
        if (KeepsLeg(i, prepared.keptAt, cruisingAltitude, aircraft, kept)) {
            continue;
        }
        const QWaypoint& from = points.at(i);
        const QWaypoint& to = points.at(i + 1);
        const double distance = m_measures.distance(from, to);
        const int pieces = PieceCount(distance);
        for (int k = 1; k < pieces; ++k) {
            const QStation at = PointOfLeg(from, to, double(k) / pieces);
            QWaypoint sample(WaypointKind::Unknown, QString(),
                             QStringLiteral("%1 NM after %2").arg(qRound(distance * k / pieces)).arg(from.ident.trimmed()),
                             QString(), at.lat, at.lon, cruisingAltitude, QString());
            prepared.samples.append(sample);
        }
    }
    prepared.sampleStart.last() = prepared.samples.size();
}

void LegCalculator::Finish(QFlightplan& plan, Prepared& prepared, const aviation::structs::Aircraft& aircraft,
                           const Kept& kept)
{
    CalculateLegs(prepared, plan.cruisingAltitude, aircraft, kept);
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

bool LegCalculator::AttachWeather(Prepared& prepared, const std::atomic_bool* cancel)
{
    QVector<QWaypoint>& points = prepared.points;
    const int total = prepared.lookUp.size() + prepared.samples.size();
    for (int n = 0; n < total; ++n) {
        if (cancel && cancel->load()) {
            return false;
        }
        const bool sample = n >= prepared.lookUp.size();
        const int index = sample ? n - prepared.lookUp.size() : prepared.lookUp.at(n);
        QWaypoint& point = sample ? prepared.samples[index] : points[index];
        // A job shows how far its lookups got; Calculate's bar counts the legs alone.
        if (cancel) {
            m_output.progress(n + 1, total, QStringLiteral("Weather at waypoint: ") + point.ident);
        }
        // The weather at the point's altitude: the surface report for an airport the plan leaves or
        // reaches at its field, the upper air at the cruise level for every point between, airports
        // flown over and the points of a leg's pieces included.
        // Said for the plan's points, not again for every piece of a leg.
        LookUpPoint(point, !sample && point.type == WaypointKind::Airport && (index == 0 || index == points.size() - 1),
                    !sample);
    }
    return true;
}

void LegCalculator::LookUpPoint(QWaypoint& point, bool atField, bool sayNoWeather)
{
    // Reports of the point's own: a point no report answers for shows none, never those of the
    // point before.
    aviation::weather::Metar metar;
    aviation::weather::Synop synop;
    aviation::weather::Grib grib;
    if (m_services->GetWeatherAtPosition(PositionOf(point), metar, synop, grib) == 1 && sayNoWeather) {
        m_output.log(NoWeatherLine(), 2);
    }
    point.upperAirText = Raw(grib);
    point.metarText = Raw(metar);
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
        // Upper air with no level at (or around) the altitude has no wind there: its lowest or
        // highest level's is another height's.
        const std::optional<aviation::weather::GribLayer> layer = UpperAirAt(grib, point.elevation);
        const aviation::weather::GribLayer values = layer.value_or(aviation::weather::GribLayer());
        point.temperature = values.GetTemperature();
        point.dewPoint = values.GetDewPoint();
        SetWind(point, values.GetWind());
        if (!layer) {
            point.windSpeed = kNoWind;
        }
    }
}

void LegCalculator::CalculateLegs(Prepared& prepared, int cruisingAltitude,
                                  const aviation::structs::Aircraft& aircraft, const Kept& kept)
{
    QVector<QWaypoint>& points = prepared.points;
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
    // The points whose legs are not flown for want of upper air, said in one line at the end.
    QStringList withoutUpperAir;
    // The points whose upper air has no level at the cruise altitude, by why, in order.
    QHash<QString, QStringList> withoutLevel;
    QStringList outsideOrder;
    for (int i = 0; i < legs; ++i) {
        if (KeepsLeg(i, prepared.keptAt, cruisingAltitude, aircraft, kept)) {
            const QWaypoint& leg = kept.plan.waypoints.at(prepared.keptAt.at(i + 1));
            QWaypoint& to = points[i + 1];
            to.legCourse = leg.legCourse;
            to.legDistance = leg.legDistance;
            to.tas = leg.tas;
            to.heading = leg.heading;
            to.groundSpeed = leg.groundSpeed;
            to.legMinutes = leg.legMinutes;
            to.fuel = leg.fuel;
            to.legWindDirection = leg.legWindDirection;
            to.legWindSpeed = leg.legWindSpeed;
            to.legTemperature = leg.legTemperature;
            to.legDewPoint = leg.legDewPoint;
            if (i == 0) {
                ClearLeg(points[0]);
            }
            continue;
        }
        const QWaypoint from = points.at(i);
        QWaypoint to = points.at(i + 1);
        m_output.progress(i + 1, legs, QStringLiteral("Calculate waypoint: ") + points.at(i).ident);
        const double course = m_measures.course(from, to);
        const double distance = m_measures.distance(from, to);

        // The leg along its great circle in pieces, each in the course where it lies and the weather
        // where it begins, at the altitude it is flown: a long leg turns on the way and meets other
        // winds, and a route flies the same however many points describe it.
        const int firstSample = prepared.sampleStart.value(i);
        const int pieces = prepared.sampleStart.value(i + 1) - firstSample + 1;
        const double pieceDistance = distance / pieces;
        QString failure;
        bool noUpperAir = false;
        double hours = 0.0;
        double heading = -1.0;
        double groundSpeed = -1.0;
        // The weather flown, summed over the pieces that knew it (equal lengths weigh alike).
        double windEast = 0.0;
        double windNorth = 0.0;
        double temperature = 0.0;
        double dewPoint = 0.0;
        int weatherKnown = 0;
        for (int k = 0; k < pieces; ++k) {
            const QWaypoint& start = k == 0 ? from : prepared.samples.at(firstSample + k - 1);
            Flown flown;
            // A point that found weather but no wind of its own (no upper air there) is never flown
            // in calm air: its leg is not calculated and a line names it. Without any weather (no
            // METAR downloaded, said for every point) the legs are flown in calm air. The first leg
            // climbs to the cruise level, a direct plan's one leg as every other.
            if (!PieceWeather(start, cruisingAltitude, i == 0 && k == 0, flown)) {
                const QString outside = OutsideFileWhy(start.upperAirText, cruisingAltitude);
                if (outside.isEmpty()) {
                    withoutUpperAir << start.ident.trimmed();
                } else {
                    withoutLevel[outside] << start.ident.trimmed();
                    if (!outsideOrder.contains(outside)) {
                        outsideOrder << outside;
                    }
                }
                noUpperAir = true;
                break;
            }
            // The course at the middle of the piece: on a great circle it turns all along.
            const double pieceCourse =
                pieces == 1 && distance <= 0.0
                    ? course
                    : m_measures.course(PointOfLeg(from, to, (k + 0.5) / pieces), PointOfLeg(from, to, (k + 1.0) / pieces));
            QWaypoint triangle;
            if (!triangle.CalcWindCorrection(pieceCourse, tas, flown.direction, std::max(flown.speed, 0.0))) {
                failure = tas < 1 ? QStringLiteral("the aircraft has no cruise speed")
                                  : QStringLiteral("the cross wind is stronger than the cruise speed");
                break;
            }
            if (triangle.groundSpeed <= 0.0) {
                failure = QStringLiteral("no ground speed against the head wind");
                break;
            }
            if (k == 0) {
                heading = triangle.heading;
                groundSpeed = triangle.groundSpeed;
            }
            hours += pieceDistance / triangle.groundSpeed;
            if (flown.speed != kNoWind) {
                const double direction = qDegreesToRadians(flown.direction);
                windEast += flown.speed * std::sin(direction);
                windNorth += flown.speed * std::cos(direction);
                temperature += flown.temperature;
                dewPoint += flown.dewPoint;
                ++weatherKnown;
            }
        }

        if (i == 0) {
            // The first point ends no leg.
            ClearLeg(points[0]);
        }

        to.legCourse = static_cast<float>(course);
        to.legDistance = static_cast<float>(distance);
        if (failure.isEmpty() && !noUpperAir) {
            to.tas = tas;
            to.heading = heading;
            // Unrounded: rounding a speed, or each leg, would make a route's totals grow with its
            // points. A leg of pieces shows its mean speed.
            to.groundSpeed = hours > 0.0 ? distance / hours : groundSpeed;
            to.legMinutes = hours * 60.0;
            to.fuel = fuelFlowSet ? fuelFlow * hours : -1.0;
            to.legWindSpeed = -1.0;
            if (weatherKnown > 0) {
                to.legWindDirection = aviation::NormalizeDegrees(qRadiansToDegrees(std::atan2(windEast, windNorth)));
                to.legWindSpeed = std::hypot(windEast, windNorth) / weatherKnown;
                to.legTemperature = temperature / weatherKnown;
                to.legDewPoint = dewPoint / weatherKnown;
            }
        } else {
            // Never the values of the leg before: they belong to another course and wind. A leg
            // that cannot be flown shows no speed either.
            to.tas = -1;
            to.heading = -1.0;
            to.groundSpeed = -1.0;
            to.legMinutes = -1.0;
            to.fuel = -1.0;
            to.legWindSpeed = -1.0;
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
    for (const QString& why : outsideOrder) {
        m_output.log(QStringLiteral("(Flightplanworker) - No upper air at %1 for %2: the legs from there are not "
                                    "calculated; %3")
                         .arg(Level(cruisingAltitude), PlanTotals::Named(withoutLevel.value(why)), why),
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
    // No wind where the upper air has no level: never its lowest or highest level's.
    if (const std::optional<aviation::weather::GribLayer> layer = UpperAirAt(grib, point.elevation)) {
        SetWind(point, layer->GetWind());
    }
}

#include "weather/modeldirectwindcontrol.h"

#include <QDateTime>
#include <QDebug>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "aviation/aircraft.h"
#include "aviation/grib.h"
#include "aviation/griblayer.h"
#include "aviation/metar.h"
#include "aviation/position.h"
#include "aviation/synop.h"
#include "aviation/units.h"
#include "services/settings.h"
#include "weather/choosereport.h"
#include "weather/conversionmath.h"
#include "weather/weathermodellevels.h"

using aviation::weather::GribLayer;
using aviation::weather::Wind;

namespace {

// A temperature or dew point the weather in use does not hold, as upper-air levels mark it.
constexpr short kNotSet = -99;
constexpr double kStandardPressure = 1013.25;
// Within this many feet of a level the aircraft is at that level.
constexpr int kSameLevelFeet = 20;
// Where the layer aloft lies that X-Plane keeps as it is without upper air.
constexpr int kTopFeet = 50000;

double FeetToMetres(double feet)
{
    return aviation::units::FeetToMetres(feet);
}

// Into [0, 360); a non-finite angle stays as it is and fails the bounds check after the step.
double Wrap360(double angle)
{
    return std::isfinite(angle) ? conversionmath::WrapDegrees(angle) : angle;
}

double Limit(double value, double most)
{
    if (value == 0.0) {
        return 0.0;
    }
    return value > most ? most : (value < -most ? -most : value);
}

bool InBounds(double value, double low, double high)
{
    return std::isfinite(value) && value >= low && value <= high;
}

XPlaneWindLayer Layer(double altitudeFeet, const Wind& wind)
{
    XPlaneWindLayer layer;
    layer.Alt = static_cast<float>(aviation::units::FeetToMetres(altitudeFeet));
    layer.Dir = static_cast<float>(conversionmath::WrapDegrees(wind.GetDirection()));
    layer.Speed = static_cast<float>(wind.GetSpeed());
    layer.Temperature = -100.0f;
    return layer;
}

} // namespace

ModelDirectWindControl::ModelDirectWindControl(Settings* settings, Clock clock)
    : m_settings(settings), m_clock(std::move(clock)), m_metar(std::make_unique<aviation::weather::Metar>()),
      m_synop(std::make_unique<aviation::weather::Synop>()), m_grib(std::make_unique<aviation::weather::Grib>()),
      m_aircraft(std::make_unique<aviation::structs::AircraftData>())
{
    if (!m_clock) {
        m_clock = [] { return QDateTime::currentMSecsSinceEpoch(); };
    }
    m_random.seed(static_cast<quint32>(m_clock()));
}

ModelDirectWindControl::~ModelDirectWindControl() = default;

void ModelDirectWindControl::SetWeather(const aviation::weather::Metar& metar, const aviation::weather::Synop& synop,
                                        const aviation::weather::Grib& grib)
{
    *m_metar = metar;
    *m_synop = synop;
    *m_grib = grib;
    m_stepStart = m_clock();
}

void ModelDirectWindControl::SetAircraftData(aviation::structs::AircraftData aircraft)
{
    *m_aircraft = aircraft;
}

void ModelDirectWindControl::Update()
{
    CalcWeatherAtAircraft();
    if (m_hasTarget) {
        CalcWindAtAircraft();
    }
}

void ModelDirectWindControl::UpdateWindLayers()
{
    BuildWindLayers();
    m_stepStart = m_clock();
}

qint64 ModelDirectWindControl::StepMilliseconds() const
{
    if (!m_stepStart) {
        return 0;
    }
    return m_clock() - *m_stepStart;
}

bool ModelDirectWindControl::ReportInUse(aviation::weather::Metar& report) const
{
    report = *m_metar;
    // The choice the panel and the simulator's weather make for the same place.
    UseReportAt(m_aircraft->position, report, *m_synop);
    return report.GetLatitude() != 0.0 || report.GetLongitude() != 0.0;
}

std::vector<GribLayer> ModelDirectWindControl::LevelsAbove(int elevation) const
{
    std::vector<GribLayer> above;
    for (const GribLayer& level : m_grib->GetLayers()) {
        if (level.GetAltitude() > elevation) {
            above.push_back(level);
        }
    }
    return above;
}

std::optional<GribLayer> ModelDirectWindControl::SurfaceLevel(const aviation::weather::Metar& report,
                                                              const SurfaceValues& values,
                                                              const std::vector<GribLayer>& above,
                                                              double directionOffset) const
{
    // No surface wind in the weather in use: the line starts at the lowest level above the field,
    // as for every builder; no level stands in for the wind on the runway.
    const Wind wind = values.wind;
    if (wind.GetSpeed() < 0.0) {
        return std::nullopt;
    }
    double direction = wind.GetDirection() + directionOffset;
    if (wind.IsVariable() || wind.GetSpeed() == 0.0) {
        // A calm or variable wind has no direction to lean towards: the lowest level's stands for it
        // (or the one the wind has), so that the line below that level turns only its speed.
        direction = above.empty() ? m_targetWind.GetDirection() : above.front().GetWind().GetDirection();
    }
    const auto degrees = [](const SurfaceValue& value) { return value.Known() ? value.value : kNotSet; };
    // The line up to the first level runs from the values as given, rounded once.
    return GribLayer::WithTenths(report.GetElevation(),
                                 Wind(conversionmath::WrapDegrees(direction), wind.GetSpeed(), -1.0, 0.0),
                                 degrees(values.temperature), degrees(values.dewPoint),
                                 static_cast<float>(values.qnh.Known() ? values.qnh.value : kStandardPressure), -1.0f);
}

std::optional<GribLayer> ModelDirectWindControl::OnLine(const std::optional<GribLayer>& surface,
                                                        const std::vector<GribLayer>& above, int altitude,
                                                        bool lineFromSurface)
{
    if (surface && !lineFromSurface) {
        if (altitude < surface->GetAltitude() + kSameLevelFeet) {
            return surface;
        }
        return OnLine(std::nullopt, above, altitude);
    }
    // From the station up to the first level above it the line runs from the surface level.
    std::vector<GribLayer> line;
    if (surface) {
        line.push_back(*surface);
    }
    line.insert(line.end(), above.begin(), above.end());
    if (line.empty()) {
        return std::nullopt;
    }
    // Above the highest level (the surface, without upper air) nothing is made up; without a surface
    // wind nothing below the lowest level either. Within 20 ft a level still counts, as between levels.
    if (altitude >= line.back().GetAltitude() + kSameLevelFeet) {
        return std::nullopt;
    }
    if (!surface && altitude <= line.front().GetAltitude() - kSameLevelFeet) {
        return std::nullopt;
    }
    if (line.size() == 1) {
        return line.front();
    }
    const GribLayer* lower = &line[line.size() - 2];
    const GribLayer* upper = &line.back();
    for (std::size_t i = 1; i < line.size(); ++i) {
        if (line[i].GetAltitude() > altitude) {
            lower = &line[i - 1];
            upper = &line[i];
            break;
        }
    }
    GribLayer out;
    if (!InterpolateLevel(*lower, *upper, altitude, out)) {
        return std::nullopt;
    }
    return out;
}

void ModelDirectWindControl::CalcWeatherAtAircraft()
{
    aviation::weather::Metar report;
    if (!ReportInUse(report)) {
        m_hasTarget = false;
        return;
    }
    // A level at or below the field is under the ground here: the line starts at the station.
    const std::vector<GribLayer> above = LevelsAbove(report.GetElevation());
    const std::optional<GribLayer> surface =
        SurfaceLevel(report, SurfaceValuesOf(report, *m_synop, *m_grib), above, m_aircraft->magneticVariation);
    // A file that starts above the field (at 700 hPa, say) holds nothing between the field and its
    // lowest level: the report's wind there is no end of a line up to that level.
    const std::optional<GribLayer> atAircraft = OnLine(surface, above, m_aircraft->altitude,
                                                       !FileStartsAboveField(*m_grib, report.GetElevation()));
    // Where the weather in use holds no wind for the aircraft's altitude there is no target: the
    // simulator keeps its own.
    m_hasTarget = atAircraft.has_value();
    if (atAircraft) {
        m_targetWind = atAircraft->GetWind();
    }
}

void ModelDirectWindControl::CalcWindAtAircraft()
{
    m_startWind = m_currentWind;
    Wind goal = m_targetWind;

    if (m_settings->getGustySurfaceWind()) {
        const qint64 now = NowSeconds();
        if (!m_variationTakenAt) {
            m_variationTakenAt = now - 4;
        }
        if (now - *m_variationTakenAt > 3) {
            m_variationInUse = CalcRandomVariation(goal);
            m_variationTakenAt = now;
        }
    } else {
        // Switched off: nothing drawn earlier keeps moving the wind.
        m_variationInUse = Wind();
    }
    goal.SetDirection(Wrap360(goal.GetDirection() + m_variationInUse.GetDirection()));
    goal.SetSpeed(goal.GetSpeed() + m_variationInUse.GetSpeed());
    goal.SetGust(goal.GetGust() + m_variationInUse.GetGust());

    const Wind step = LimitWindChange(goal, m_startWind);
    m_currentWind = Wind(Wrap360(m_startWind.GetDirection() + step.GetDirection()),
                         m_startWind.GetSpeed() + step.GetSpeed(), m_startWind.GetGust(), 0.0);

    if (!InBounds(m_currentWind.GetDirection(), 0.0, 360.0)) {
        qDebug().noquote() << QStringLiteral("(DWC - WindAtAC) - Wind Dir Error: %1/%2kt")
                                  .arg(m_currentWind.GetDirection())
                                  .arg(m_currentWind.GetSpeed());
        m_currentWind = m_startWind;
    }
    if (!InBounds(m_currentWind.GetSpeed(), 0.0, 200.0)) {
        qDebug().noquote() << QStringLiteral("(DWC - WindAtAC) - Wind Speed Error: %1/%2kt")
                                  .arg(m_currentWind.GetDirection())
                                  .arg(m_currentWind.GetSpeed());
        m_currentWind = m_startWind;
    }
}

Wind ModelDirectWindControl::LimitWindChange(const Wind& goal, const Wind& start)
{
    qint64 t = StepMilliseconds();
    if (t > 5000) {
        t = 1000;
    }
    const double maxTurn = t * static_cast<double>(m_settings->getFsWindDegreesPerSecond()) / 1000.0;
    const double maxSpeed = t * static_cast<double>(m_settings->getFsWindKnotsPerSecond()) / 1000.0;
    const double turn = aviation::Position::AngleDifference(goal.GetDirection(), start.GetDirection());
    const double change = goal.GetSpeed() - start.GetSpeed();
    return Wind(Limit(turn, maxTurn), Limit(change, maxSpeed), 0.0, 0.0);
}

double ModelDirectWindControl::Draw(double range)
{
    const double hundredths = range * 100.0;
    if (!std::isfinite(hundredths) || std::fabs(hundredths) < 1.0 || std::fabs(hundredths) > 2147483647.0) {
        return 0.0;
    }
    const quint32 count = static_cast<quint32>(std::fabs(hundredths));
    const quint32 value = m_random.generate() & 0x7FFFFFFFu;
    return (value % count) / 100.0;
}

Wind ModelDirectWindControl::CalcRandomVariation(const Wind& base)
{
    if (m_aircraft->heightAboveGround > 3000) {
        m_lastVariation = Wind(0.0, 0.0, -1.0, 0.0);
        return m_lastVariation;
    }
    const qint64 now = NowSeconds();
    if (!m_variationDrawnAt) {
        m_variationDrawnAt = now - 20;
    }
    if (now - *m_variationDrawnAt < 3) {
        return m_lastVariation;
    }
    if (base.GetSpeed() == 0.0) {
        return Wind();
    }
    // Degrees scale with the wind's speed; the speed range is the gust increment when there is one.
    const double directionRange = base.GetSpeed();
    const double speedRange = base.GetGust() > 0.0 ? base.GetGust() - base.GetSpeed() : base.GetSpeed() * 0.25;
    const double speedDraw = Draw(speedRange);
    const double directionDraw = Draw(directionRange);
    const double speed = speedDraw < speedRange / 2.0 ? -(speedDraw / 2.0) : speedDraw / 2.0;
    const double direction = directionDraw < directionRange / 2.0 ? -(directionDraw / 2.0) : directionDraw / 2.0;
    m_lastVariation = Wind(direction, speed, base.GetGust(), 0.0);
    m_variationDrawnAt = now;
    return m_lastVariation;
}

void ModelDirectWindControl::BuildWindLayers()
{
    aviation::weather::Metar report;
    if (!ReportInUse(report)) {
        return;
    }
    const int station = report.GetElevation();
    // A METAR without wind takes the wind X-Plane's weather values take; without one from anywhere
    // the surface layer is left to X-Plane (a speed of -1).
    const SurfaceValues values = SurfaceValuesOf(report, *m_synop, *m_grib);
    const Wind wind = values.wind;
    const double stationMetres = aviation::units::FeetToMetres(station);
    XPlaneWindLayer surface =
        wind.GetSpeed() < 0.0 ? LeftAloneWindLayer(static_cast<float>(stationMetres)) : Layer(station, wind);
    // An observed calm gets no gusts of the setting's own make, a wind left to X-Plane none at all.
    if (m_settings->getGustySurfaceWind() && !conversionmath::IsReportedCalm(report) && wind.GetSpeed() >= 0.0) {
        surface.Turbulence = static_cast<float>(wind.GetSpeed() / 30.0);
        surface.ShearSpeed = wind.GetGust() > 10.0 ? static_cast<float>(wind.GetGust() - wind.GetSpeed()) : 1.0f;
        const double synopGust = m_synop->GetWind().GetGust();
        if (wind.GetGust() == 0.0 && m_synop->GetDistance(report, 0) < 30.0 && synopGust > wind.GetSpeed()) {
            surface.ShearSpeed = static_cast<float>(synopGust - wind.GetSpeed());
        }
        const int width = conversionmath::SectorWidth(report);
        surface.ShearDir = width != -1 ? static_cast<float>(width) : 0.0f;
    }
    // Reported weather, not added gusts: a variable wind varies all round whatever the setting, about
    // the direction of the air above it.
    if (wind.IsVariable() && wind.GetSpeed() >= 0.0) {
        surface.Dir = static_cast<float>(VariableWindDirection(*m_grib, station));
        surface.ShearDir = conversionmath::kVariableWindShear;
    }

    // Only levels above the field take part: the layer about the aircraft lies on the line up from
    // the report's wind, the highest level's above it. What the weather in use does not hold (no
    // upper air, above its highest level) is left to X-Plane, never kept from earlier weather.
    const std::vector<GribLayer> above = LevelsAbove(station);
    const int altitude = m_aircraft->altitude;
    const int probe = altitude - station < 1000 ? altitude + 5000 : altitude;
    const std::optional<GribLayer> line = SurfaceLevel(report, values, above, 0.0);
    const std::optional<GribLayer> around =
        OnLine(line, above, probe, !FileStartsAboveField(*m_grib, station));
    const XPlaneWindLayer aircraftLayer = around ? Layer(around->GetAltitude(), around->GetWind())
                                                 : LeftAloneWindLayer(static_cast<float>(FeetToMetres(probe)));
    if (above.empty()) {
        m_windLayers = {surface, aircraftLayer, LeftAloneWindLayer(static_cast<float>(FeetToMetres(kTopFeet)))};
        return;
    }
    // Layers ascend: where the aircraft's layer is left alone above the highest level it comes last.
    std::vector<XPlaneWindLayer> aloft{aircraftLayer, Layer(above.back().GetAltitude(), above.back().GetWind())};
    std::stable_sort(aloft.begin(), aloft.end(),
                     [](const XPlaneWindLayer& a, const XPlaneWindLayer& b) { return a.Alt < b.Alt; });
    m_windLayers = {surface, aloft[0], aloft[1]};
}

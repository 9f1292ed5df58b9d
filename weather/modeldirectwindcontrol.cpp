#include "weather/modeldirectwindcontrol.h"

#include <QDateTime>
#include <QDebug>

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

// Into [0, 360); a non-finite angle stays as it is and fails the bounds check after the step.
double Wrap360(double angle)
{
    return std::isfinite(angle) ? aviation::NormalizeDegrees(angle) : angle;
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
    layer.Dir = static_cast<float>(wind.GetDirection());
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
    CalcWindAtAircraft();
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

bool ModelDirectWindControl::SurfaceLevel(const aviation::weather::Metar& report, Wind wind,
                                          const std::vector<GribLayer>& above, double directionOffset,
                                          GribLayer& surface) const
{
    double direction = wind.GetDirection() + directionOffset;
    if (wind.GetSpeed() < 0.0) {
        // No surface wind from anywhere: the lowest level's stands for it, so that the line below
        // that level stays level.
        if (above.empty()) {
            return false;
        }
        wind = above.front().GetWind();
        direction = wind.GetDirection();
    } else if (wind.IsVariable()) {
        // A variable wind has no direction to lean towards: the lowest level's stands for it (or the
        // one the wind has), so that the line below that level turns only its speed.
        direction = above.empty() ? m_targetWind.GetDirection() : above.front().GetWind().GetDirection();
    }
    surface = GribLayer(report.GetElevation(), Wind(direction, wind.GetSpeed(), -1.0, 0.0),
                        static_cast<short>(report.GetTemperature()), static_cast<short>(report.GetDewPoint()),
                        report.GetQNH(), -1.0f);
    return true;
}

bool ModelDirectWindControl::OnLine(const GribLayer& surface, const std::vector<GribLayer>& above, int altitude,
                                    GribLayer& out)
{
    if (above.empty()) {
        out = surface;
        return true;
    }
    // From the station up to the first level above it the line runs from the surface level; above
    // the last level, through the top two.
    std::vector<GribLayer> line{surface};
    line.insert(line.end(), above.begin(), above.end());
    const GribLayer* lower = &line[line.size() - 2];
    const GribLayer* upper = &line.back();
    for (std::size_t i = 1; i < line.size(); ++i) {
        if (line[i].GetAltitude() > altitude) {
            lower = &line[i - 1];
            upper = &line[i];
            break;
        }
    }
    return InterpolateLevel(*lower, *upper, altitude, out);
}

void ModelDirectWindControl::CalcWeatherAtAircraft()
{
    aviation::weather::Metar report;
    if (!ReportInUse(report)) {
        return;
    }
    // A level at or below the field is under the ground here: the line starts at the station.
    const std::vector<GribLayer> above = LevelsAbove(report.GetElevation());
    GribLayer surface;
    GribLayer atAircraft;
    if (SurfaceLevel(report, SurfaceWindOf(report, *m_synop, *m_grib), above, m_aircraft->magneticVariation,
                     surface) &&
        OnLine(surface, above, m_aircraft->altitude, atAircraft)) {
        m_targetWind = atAircraft.GetWind();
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
    // A METAR without wind takes the wind X-Plane's weather values take (a speed of -1: X-Plane
    // keeps its own).
    const Wind wind = SurfaceWindOf(report, *m_synop, *m_grib);
    XPlaneWindLayer surface = Layer(report.GetElevation(), wind);
    // An observed calm gets no gusts of the setting's own make, a wind left to X-Plane none at all.
    if (m_settings->getGustySurfaceWind() && !conversionmath::IsReportedCalm(report) && wind.GetSpeed() >= 0.0) {
        surface.Turbulence = static_cast<float>(wind.GetSpeed() / 30.0);
        surface.ShearSpeed = wind.GetGust() > 10.0 ? static_cast<float>(wind.GetGust() - wind.GetSpeed()) : 1.0f;
        const double synopGust = m_synop->GetWind().GetGust();
        if (wind.GetGust() == 0.0 && m_synop->GetDistance(report, 0) < 30.0 && synopGust > wind.GetSpeed()) {
            surface.ShearSpeed = static_cast<float>(synopGust - wind.GetSpeed());
        }
        const int from = report.GetWindVariableFrom();
        const int to = report.GetWindVariableTo();
        // A sector across north (350V020) is 30 degrees wide, not -330; one may start at 000.
        surface.ShearDir = from != -1 && to != -1 ? static_cast<float>(((to - from) % 360 + 360) % 360) : 0.0f;
    }
    // Reported weather, not added gusts: a variable wind varies all round whatever the setting.
    if (wind.IsVariable()) {
        surface.ShearDir = conversionmath::kVariableWindShear;
    }

    // Only levels above the field take part; without one there is nothing aloft to send. The layer
    // about the aircraft lies on the line up from the report's wind, the highest level's above it.
    const int station = report.GetElevation();
    const std::vector<GribLayer> above = LevelsAbove(station);
    GribLayer line;
    if (above.empty() || !SurfaceLevel(report, wind, above, 0.0, line)) {
        return;
    }
    const int altitude = m_aircraft->altitude;
    const int probe = altitude - station < 1000 ? altitude + 5000 : altitude;
    const GribLayer& top = above.back();
    GribLayer around = top;
    if (probe < top.GetAltitude() && !OnLine(line, above, probe, around)) {
        return;
    }

    m_windLayers = {surface, Layer(around.GetAltitude(), around.GetWind()), Layer(top.GetAltitude(), top.GetWind())};
}

#include "weather/modeldirectwindcontrol.h"

#include <QDateTime>
#include <QDebug>

#include <cmath>
#include <cstdlib>
#include <ctime>

#include "aviation/aircraft.h"
#include "aviation/grib.h"
#include "aviation/griblayer.h"
#include "aviation/metar.h"
#include "aviation/position.h"
#include "aviation/synop.h"
#include "aviation/units.h"
#include "aviation/wstringhelpers.h"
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

std::tm UtcParts(qint64 seconds)
{
    const std::time_t time = static_cast<std::time_t>(seconds);
    std::tm parts{};
    gmtime_r(&time, &parts);
    return parts;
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

bool ModelDirectWindControl::IsMetarCurrent() const
{
    const std::wstring time = m_metar->GetTimeText();
    const int day = aviation::TwoDigits(time, 0);
    const int hour = aviation::TwoDigits(time, 2);
    const qint64 now = NowSeconds();
    const std::tm today = UtcParts(now);
    const std::tm earlier = UtcParts(now - 3 * 3600);
    if (day < 0 || hour < 0) {
        return false;
    }
    if (earlier.tm_mday == today.tm_mday) {
        return day == today.tm_mday && hour >= earlier.tm_hour;
    }
    // Three hours ago was yesterday: every hour of today counts, and yesterday's from that hour on.
    return day == today.tm_mday || (day == earlier.tm_mday && hour >= earlier.tm_hour);
}

void ModelDirectWindControl::CalcWeatherAtAircraft()
{
    const std::vector<GribLayer> levels = m_grib->GetLayers();
    if (levels.size() < 2) {
        return;
    }
    // The model is given weather only with a SYNOP found.
    ReportPair reports;
    reports.metarCurrent = IsMetarCurrent();
    reports.synopUsable = true;
    if (ChooseReport(reports, ReportLimits::OldMetarOnly()) == ChosenReport::Synop) {
        m_synop->ToMetar(*m_metar);
    }

    Wind metarWind = m_metar->GetWind();
    // A wind the report does not give: the lowest level's stands for it, so the line below that
    // level stays level.
    const bool noSurfaceWind = metarWind.GetSpeed() < 0.0;
    if (noSurfaceWind) {
        metarWind = levels.front().GetWind();
    }
    // A variable wind has no direction to lean towards: the lowest level's direction stands for it,
    // so that the line below that level turns only its speed.
    const double surfaceDirection = metarWind.IsVariable() || noSurfaceWind
                                        ? levels.front().GetWind().GetDirection()
                                        : metarWind.GetDirection() + m_aircraft->magneticVariation;
    const GribLayer surface(m_metar->GetElevation(), Wind(surfaceDirection, metarWind.GetSpeed(), -1.0, 0.0),
                            static_cast<short>(m_metar->GetTemperature()), static_cast<short>(m_metar->GetDewPoint()),
                            m_metar->GetQNH(), -1.0f);

    // Below the first level the line runs from the surface; above the last, through the top two.
    const int altitude = m_aircraft->altitude;
    const GribLayer* lower = &levels[levels.size() - 2];
    const GribLayer* upper = &levels.back();
    if (altitude < levels.front().GetAltitude()) {
        lower = &surface;
        upper = &levels.front();
    } else {
        for (std::size_t i = 1; i < levels.size(); ++i) {
            if (levels[i].GetAltitude() > altitude) {
                lower = &levels[i - 1];
                upper = &levels[i];
                break;
            }
        }
    }

    GribLayer atAircraft;
    if (InterpolateLevel(*lower, *upper, altitude, atAircraft)) {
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
    const Wind metarWind = m_metar->GetWind();
    // Seen from the METAR's station; a METAR without wind is no report for the wind.
    ReportPair reports;
    reports.metarDistance = metarWind.GetSpeed() == -1.0 ? ReportPair::kNoReport : 0.0;
    reports.synopDistance = m_synop->GetDistance(*m_metar, 0);
    reports.synopUsable = m_synop->IsDecoded();
    if (ChooseReport(reports, ReportLimits::WindlessMetar()) == ChosenReport::Synop) {
        m_synop->ToMetar(*m_metar);
    }

    const Wind wind = m_metar->GetWind();
    XPlaneWindLayer surface = Layer(m_metar->GetElevation(), wind);
    // An observed calm gets no gusts of the setting's own make.
    if (m_settings->getGustySurfaceWind() && !conversionmath::IsReportedCalm(*m_metar)) {
        surface.Turbulence = static_cast<float>(wind.GetSpeed() / 30.0);
        surface.ShearSpeed = wind.GetGust() > 10.0 ? static_cast<float>(wind.GetGust() - wind.GetSpeed()) : 1.0f;
        const double synopGust = m_synop->GetWind().GetGust();
        if (wind.GetGust() == 0.0 && m_synop->GetDistance(*m_metar, 0) < 30.0 && synopGust > wind.GetSpeed()) {
            surface.ShearSpeed = static_cast<float>(synopGust - wind.GetSpeed());
        }
        const int from = m_metar->GetWindVariableFrom();
        const int to = m_metar->GetWindVariableTo();
        // A sector across north (350V020) is 30 degrees wide, not -330; one may start at 000.
        surface.ShearDir = from != -1 && to != -1 ? static_cast<float>(((to - from) % 360 + 360) % 360) : 0.0f;
    }
    // Reported weather, not added gusts: a variable wind varies all round whatever the setting.
    if (wind.IsVariable()) {
        surface.ShearDir = conversionmath::kVariableWindShear;
    }

    const std::vector<GribLayer> levels = m_grib->GetLayers();
    if (levels.size() < 2) {
        return;
    }
    const int altitude = m_aircraft->altitude;
    const int probe = altitude - m_metar->GetElevation() < 1000 ? altitude + 5000 : altitude;
    const GribLayer around = m_grib->GetLayer(probe);
    const GribLayer& top = levels.back();

    m_windLayers = {surface, Layer(around.GetAltitude(), around.GetWind()), Layer(top.GetAltitude(), top.GetWind())};
}

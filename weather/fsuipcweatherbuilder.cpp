#include "weather/fsuipcweatherbuilder.h"

#include <QRandomGenerator>

#include <cmath>
#include <cstring>
#include <string>

#include "aviation/grib.h"
#include "aviation/griblayer.h"
#include "aviation/metar.h"
#include "aviation/position.h"
#include "aviation/synop.h"
#include "aviation/units.h"
#include "fsinterface/bridgemessage.h"
#include "fsinterface/newweather.h"
#include "services/settingsweather.h"
#include "services/simulatorids.h"
#include "weather/choosereport.h"
#include "weather/conversionmath.h"
#include "weather/notreported.h"
#include "weather/recordheights.h"
#include "weather/weatherwrapper.h"

using aviation::weather::Grib;
using aviation::weather::GribLayer;
using aviation::weather::Metar;
using aviation::weather::Synop;
using aviation::weather::Wind;
using namespace conversionmath;

namespace {

constexpr std::uint16_t kCommand = 2;
constexpr std::uint16_t kCommandFs2004 = 258;
constexpr std::uint16_t kStandardPressure = 1013 * 16;
constexpr double kSynopVisibilityRangeNm = 50.0;
constexpr int kUnlimitedVisibility = 100000;

bool HasSimulatorUpperVisibility(SimulatorId simulatorId)
{
    return simulatorId >= SimulatorId::Fsx && simulatorId <= SimulatorId::XPlaneUpTo11Code8;
}

std::uint16_t HundredthMiles(std::int64_t metres)
{
    const std::int64_t bounded = std::clamp<std::int64_t>(metres, 0, 1000000000);
    return static_cast<std::uint16_t>(aviation::MetersToHundredthMiles(static_cast<int>(bounded)));
}

int TurbulenceBySpeed(int speed)
{
    if (speed >= 25) {
        return 4;
    }
    if (speed >= 20) {
        return 3;
    }
    if (speed >= 15) {
        return 2;
    }
    return speed >= 10 ? 1 : 0;
}

} // namespace

FsuipcWeatherBuilder::FsuipcWeatherBuilder(const ConversionSettings& settings, QRandomGenerator& random,
                                           ConversionLog log)
    : m_settings(settings), m_random(&random), m_log(std::move(log))
{
}

void FsuipcWeatherBuilder::Log(const std::wstring& text, int level) const
{
    if (m_log) {
        m_log(text, level);
    }
}

Metar FsuipcWeatherBuilder::ReportInUse(const Metar& metar, const Synop& synop)
{
    Metar report(metar);
    ReportPair reports;
    reports.metarCurrent = WeatherWrapper::IsFresh(metar.GetTimeText());
    reports.synopUsable = synop.IsDecoded();
    if (ChooseReport(reports, ReportLimits::OldMetarOnly()) == ChosenReport::Synop) {
        synop.ToMetar(report);
    }
    return report;
}

double FsuipcWeatherBuilder::SeaLevelPressure(const Metar& metar, const Synop& synop, const Grib& grib)
{
    const SurfaceValue qnh = SurfaceValuesOf(ReportInUse(metar, synop), synop, grib).qnh;
    return qnh.Known() && qnh.value >= 900.0 ? qnh.value : kStandardPressure / 16.0;
}

int FsuipcWeatherBuilder::CreateFsuipcWeather(const Metar& metar, const Synop& synop, const Grib& grib,
                                              NewWeather* record, float directionOffset,
                                              aviation::weather::Station* /*station*/, RecordHeights* heights) const
{
    const Metar report = ReportInUse(metar, synop);

    std::memset(record->Icao, 0, sizeof record->Icao);
    const std::wstring icao = metar.GetICAO();
    for (std::size_t i = 0; i < icao.size() && i < sizeof record->Icao; ++i) {
        record->Icao[i] = icao[i] < 128 ? static_cast<char>(icao[i]) : '?';
    }
    record->Dynamic = 0;
    record->Seconds = 0;
    record->Command = m_settings.simulatorId == SimulatorId::Fs2004 ? kCommandFs2004 : kCommand;
    record->Flag = 0;
    // 64-bit before the scaling: a high station times 65536 leaves the 32-bit range.
    const std::int64_t scaledElevation = static_cast<std::int64_t>(report.GetElevation()) * 65536;
    record->Elev = static_cast<std::int32_t>(
        std::clamp<double>(std::trunc(aviation::units::FeetToMetres(scaledElevation)), INT32_MIN, INT32_MAX));
    if (report.GetICAO() == L"GLOB") {
        record->Elev = 0;
    }
    record->nCloudCtr = 0;
    record->nWindCtr = 1;
    record->nUpperVisCtr = 0;
    record->nTempCtr = 0;
    record->Lat = 0.0;
    record->Lon = 0.0;
    record->Drift = 0;

    // What the report leaves out comes from the weather in use by the one rule.
    const SurfaceValues values = SurfaceValuesOf(report, synop, grib);
    record->Press = ClampU16(std::trunc(SeaLevelPressure(metar, synop, grib) * 16.0));

    SetFsuipcWindLayers(report, synop, grib, record, directionOffset, heights);
    SetFsuipcVisibility(report, synop, grib, record);
    SetFsuipcCloudLayers(report, synop, grib, record, heights);

    NotReported note(icao, L"the simulator's weather record");
    if (!report.IsWindKnown()) {
        const NewWeatherWindLayer& surface = record->WindLayer[0];
        note.AddStandIn(L"wind", values, SurfaceValue{0.0, values.windSource},
                        std::to_wstring(conversionmath::DirectionDegrees(surface.Dir)) + L"/" +
                            std::to_wstring(surface.Speed) + L" kt",
                        L"calm sent: the record cannot leave the wind to the simulator");
    }
    if (!report.IsVisibilityKnown() && !report.IsCavok()) {
        note.AddStandIn(L"visibility", values, values.visibility,
                        std::to_wstring(static_cast<int>(values.visibility.value)) + L" m",
                        L"weather/vis9999 used");
    }
    if (!report.IsCloudsKnown()) {
        note.Add(L"clouds", L"none set");
    }
    note.AddCloudBases(report);
    note.AddTemperatures(values, report.GetElevation());
    note.AddStandIn(L"QNH", values, values.qnh, NotReported::HectopascalText(values.qnh.value), L"1013 hPa used");
    note.Log(m_log);

    const std::string text = NewWeatherToString(*record);
    Log(std::wstring(text.begin(), text.end()), 0);
    return 0;
}

void FsuipcWeatherBuilder::SetFsuipcWindLayers(const Metar& report, const Synop& synop, const Grib& grib,
                                               NewWeather* record, float directionOffset, RecordHeights* heights) const
{
    record->nTempCtr = 20;
    record->nWindCtr = 20;

    const SurfaceValues values = SurfaceValuesOf(report, synop, grib);
    const Wind reported = report.GetWind();
    // Knots from metres per second keep their nearest whole knot (05008MPS is 16 kt, not 15).
    int direction = static_cast<int>(std::trunc(reported.GetDirection()));
    int speed = static_cast<int>(std::lround(reported.GetSpeed()));
    bool variable = reported.IsVariable();
    // An observed calm is weather as much as a wind: nothing near stands in for it.
    const bool calm = IsReportedCalm(report);
    // No wind from anywhere: the record has no "not given", so it says calm, without gusts or a
    // sector of the setting's own make.
    bool windless = false;
    if (!calm && ((direction == 0 && speed == 0) || speed == -1)) {
        // The wind every builder takes where the report states none.
        const Wind standIn = values.wind;
        windless = standIn.GetSpeed() < 0.0;
        direction = windless ? 0 : static_cast<int>(std::trunc(standIn.GetDirection()));
        speed = windless ? 0 : static_cast<int>(std::lround(standIn.GetSpeed()));
        variable = !windless && standIn.IsVariable();
    }

    NewWeatherWindLayer& surface = record->WindLayer[0];
    surface.Dir = DirectionUnits(direction + static_cast<double>(directionOffset));
    surface.Turbulence = 0;
    surface.Shear = 0;
    surface.Variance = 0;
    surface.Speed = ClampU16(speed);
    surface.CapAbove = 500;

    // Gusts and a sector of the setting's own make would turn a calm into a breeze.
    const bool gusty = m_settings.gustySurfaceWind && !calm && !windless;
    if (reported.GetGust() > 0.0 && gusty) {
        // A gust below the mean wind is a broken report; it gives no gust rather than a wrapped one.
        surface.Gust = ClampU16(std::round(reported.GetGust()) - std::round(reported.GetSpeed()));
    } else {
        surface.Gust = gusty ? 5 : 0;
    }
    if (!m_settings.fsWindDwc || gusty) {
        surface.Turbulence = static_cast<std::uint8_t>(TurbulenceBySpeed(surface.Speed));
    }

    const int width = SectorWidth(report);
    if (width != -1) {
        surface.Variance = WidthUnits(width);
    } else if (gusty) {
        surface.Variance = 3640;
    }
    // A variable wind blows from one degree over a sector of 359 degrees, all round.
    if (variable) {
        surface.Dir = kVariableDir;
        surface.Variance = kVariableVariance;
    }
    surface.SpeedFract = 65000;

    // Each surface layer lies its own depth above the station, each level aloft at its own height:
    // metres above sea level, as the record holds them. At a station below sea level (LLMZ, -386 m)
    // a layer under sea level is held at 0 m, the record's limit; heights keeps where it lies.
    const int height = static_cast<int>(std::trunc(aviation::units::FeetToMetres(report.GetElevation())));
    RecordHeights built;
    const auto windTop = [record, &built](int k, int metres) {
        built.windTop[static_cast<std::size_t>(k)] = metres;
        record->WindLayer[k].UpperAlt = ClampU16(metres);
    };
    const auto temperatureAt = [record, &built](int k, int metres) {
        built.temperature[static_cast<std::size_t>(k)] = metres;
        record->TempLayer[k].Alt = ClampU16(metres);
    };
    windTop(0, height + 100);

    NewWeatherWindLayer& second = record->WindLayer[1];
    second = surface;
    // Turned 15 degrees from the wind layer 0 blows from, 2 kt stronger; a calm stays calm above it.
    // A variable wind has no direction to turn: above it the air blows from the lowest level's
    // direction above the field, as X-Plane's surface layer and the direct wind take it.
    const double turned = variable ? VariableWindDirection(grib, report.GetElevation())
                                   : WrapDegrees(static_cast<double>(direction) + 15.0);
    windTop(1, height + 300);
    if (surface.Speed > 0 || variable) {
        second.Dir = DirectionUnits(std::trunc(turned) + static_cast<double>(directionOffset));
        second.Speed = ClampU16(surface.Speed + 2);
    }

    // Whole degrees as a report gives them (a SYNOP's -0.6 C is -1, not 0).
    const double temperature = aviation::units::WholeDegrees(NotReported::Temperature(values, report.GetElevation()));
    const double dewPoint = aviation::units::WholeDegrees(NotReported::DewPoint(values, report.GetElevation()));
    NewWeatherTempLayer& ground = record->TempLayer[0];
    temperatureAt(0, height + 10);
    ground.Day = ClampI16(temperature);
    ground.DayNightVar = 0;
    ground.Dew = ClampI16(dewPoint);
    NewWeatherTempLayer& above = record->TempLayer[1];
    temperatureAt(1, height + 210);
    above.Day = ClampI16(temperature - 1);
    above.DayNightVar = 0;
    above.Dew = ClampI16(dewPoint - 1.0);

    int count = 2;
    const std::vector<GribLayer> levels = grib.GetLayers();
    const int lowest = report.GetElevation() + 1000;
    for (std::size_t i = 0; i < levels.size() && count < NewWeather::kWindLayers; ++i) {
        if (m_settings.weatherMode == WeatherMode::File && i < 10 && i % 2 == 1) {
            continue;
        }
        const GribLayer& level = levels[i];
        if (level.GetAltitude() < lowest) {
            continue;
        }
        NewWeatherWindLayer& wind = record->WindLayer[count];
        wind = NewWeatherWindLayer{};
        const int metres = static_cast<int>(std::trunc(aviation::units::FeetToMetres(level.GetAltitude())));
        windTop(count, metres);
        wind.Speed = ClampU16(std::trunc(level.GetWind().GetSpeed()));
        wind.Dir = DirectionUnits(level.GetWind().GetDirection());
        NewWeatherTempLayer& temp = record->TempLayer[count];
        temp = NewWeatherTempLayer{};
        temperatureAt(count, metres);
        temp.Day = level.GetTemperature();
        temp.Dew = level.GetDewPoint();
        ++count;
    }
    record->nTempCtr = count;
    record->nWindCtr = count;
    if (heights != nullptr) {
        heights->windTop = built.windTop;
        heights->temperature = built.temperature;
    }
}

namespace {

struct VisibilityLadderStep
{
    int from;
    int to;
    int step;
};
// The simulator's visibility steps (hundredths of a statute mile: about 6, 8, 16, 35, 48, 64, 80
// and 100 km) and the values moved up to each.
constexpr VisibilityLadderStep kVisibilityLadder[] = {{200, 371, 372},    {373, 496, 497},    {498, 993, 994},
                                                      {995, 2170, 2175},  {2176, 2982, 2983}, {2984, 3976, 3977},
                                                      {3978, 4970, 4971}, {4972, 65535, 6214}};

} // namespace

int FsuipcWeatherBuilder::VisibilityStep(int range)
{
    for (const VisibilityLadderStep& step : kVisibilityLadder) {
        if (range >= step.from && range <= step.to) {
            return step.step;
        }
    }
    return range;
}

int FsuipcWeatherBuilder::VisibilityStepAtOrBelow(int range)
{
    // Under the lowest step the value stays as it is: no step lies at or below it.
    int stepped = range;
    for (const VisibilityLadderStep& step : kVisibilityLadder) {
        if (step.step <= range) {
            stepped = step.step;
        }
    }
    return stepped;
}

void FsuipcWeatherBuilder::SetFsuipcVisibility(const Metar& report, const Synop& synop, const Grib& grib,
                                               NewWeather* record) const
{
    NewWeatherVisLayer& base = record->Vis;
    base.LowerAlt = -500;
    // A visibility the report leaves out is the SYNOP's in reach; without one the record, which must
    // carry a value, takes weather/vis9999 as for 9999.
    const SurfaceValue visibility = SurfaceValuesOf(report, synop, grib).visibility;
    const bool standIn = visibility.source == SurfaceSource::Synop;
    const bool fallback = !visibility.Known();
    base.Range = standIn ? HundredthsAtMost(visibility.value) : VisibilityHundredths(report);

    const int elevation = report.GetElevation();
    if (elevation > 30000) {
        return;
    }
    base.UpperAlt = FeetToMetres(elevation + 2000.0);
    if (base.UpperAlt > 30000) {
        return;
    }
    if (fallback) {
        base.Range = HundredthMiles(static_cast<std::int64_t>(m_settings.vis9999) * 1000);
    } else if (!standIn && report.GetVisibility() == 9999) {
        base.Range = HundredthMiles(static_cast<std::int64_t>(m_settings.vis9999) * 1000);
        const int synopVisibility = synop.GetVisibility();
        if (synopVisibility > 9999 && synopVisibility != 99999 &&
            synop.GetDistance(report, 0) < kSynopVisibilityRangeNm) {
            // The simulator's own factor of 15.92 m per hundredth, not the statute 16.09 m.
            base.Range = HundredthsAtMost(synopVisibility);
        }
    }
    const std::uint16_t lowest = HundredthMiles(m_settings.visMin);
    if (base.Range < lowest) {
        base.Range = lowest;
    }
    // Never better than reported: the step at or below the visibility. A 9999 says 10 km or more,
    // so it never goes below the first step that reaches 10 km; P6SM never below 6 SM.
    const std::uint16_t reported = base.Range;
    base.Range = static_cast<std::uint16_t>(VisibilityStepAtOrBelow(base.Range));
    if (report.IsVisibilityMoreThan()) {
        base.Range = std::max(base.Range, reported);
    }
    if (!standIn && report.GetVisibility() == 9999) {
        base.Range =
            std::max<std::uint16_t>(base.Range, static_cast<std::uint16_t>(VisibilityStep(HundredthMiles(10000))));
    }

    const std::uint16_t firstTop = base.UpperAlt;
    const std::vector<aviation::weather::CloudLayer> clouds = report.GetClouds();
    if (!clouds.empty() && clouds.front().GetBase() < 6000) {
        const int top =
            static_cast<int>(std::trunc(aviation::units::FeetToMetres(elevation + clouds.front().GetBase())));
        base.UpperAlt = static_cast<std::uint16_t>(top > 3000 || top < 500 ? 500 : top);
    }

    if (!HasSimulatorUpperVisibility(m_settings.simulatorId)) {
        return;
    }
    for (NewWeatherVisLayer& layer : record->VisLayer) {
        layer = NewWeatherVisLayer{};
    }
    const int thickness = static_cast<int>(std::ceil(firstTop / 5.0));
    int lower = base.UpperAlt + 1;
    int range = base.Range + 100;
    int made = 0;
    while (made < 5) {
        NewWeatherVisLayer& layer = record->VisLayer[made];
        layer.LowerAlt = ClampI16(lower);
        layer.UpperAlt = ClampU16(lower + thickness);
        layer.Range = static_cast<std::uint16_t>(VisibilityStep(range));
        ++made;
        if (layer.UpperAlt > 4000) {
            break;
        }
        lower = layer.UpperAlt;
        range = layer.Range + 1000;
    }
    record->nUpperVisCtr = made;

    if (m_settings.visMax != kUnlimitedVisibility) {
        Log(L"(WeatherWrapper) - set max vis: " + std::to_wstring(m_settings.visMax / 1000) + L"km", 0);
        NewWeatherVisLayer& top = record->VisLayer[made];
        top.LowerAlt = ClampI16(record->VisLayer[made - 1].UpperAlt);
        top.UpperAlt = m_settings.interfaceType == InterfaceType::Fsuipc ? 30470 : ClampU16(29000 - top.LowerAlt);
        top.Range = HundredthMiles(static_cast<std::int64_t>(m_settings.visMax) + 100000);
        record->nUpperVisCtr = made + 1;
    }
}

std::string FsuipcWeatherBuilder::NewWeatherToString(const NewWeather& record)
{
    // The log line has the bridge text's pieces, order and separators.
    return BridgeMessage::FromNewWeather(record);
}

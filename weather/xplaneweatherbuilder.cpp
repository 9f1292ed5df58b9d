// X-Plane's weather values: one set of values for the region around the aircraft, in the coding of
// X-Plane up to version 11 or of X-Plane 12.
#include "weather/xplaneweatherbuilder.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cmath>
#include <optional>

#include "aviation/aircraft.h"
#include "aviation/cloudlayer.h"
#include "aviation/grib.h"
#include "aviation/griblayer.h"
#include "aviation/metar.h"
#include "aviation/standardatmosphere.h"
#include "aviation/synop.h"
#include "aviation/units.h"
#include "services/simulatorids.h"
#include "services/xplaneweather.h"
#include "services/xplanewindlayer.h"
#include "weather/conversionmath.h"
#include "weather/fsuipcweatherbuilder.h"
#include "weather/choosereport.h"
#include "weather/notreported.h"
#include "weather/reportedclouds.h"

using aviation::units::FeetToMetres;
using aviation::weather::CloudLayer;
using aviation::weather::Grib;
using aviation::weather::GribLayer;
using aviation::weather::Metar;
using aviation::weather::Synop;
using aviation::weather::Wind;
using conversionmath::Contains;

namespace {

constexpr int kUnlimitedVisibility = 100000;
constexpr int kNotSet = -99;

// Type and coverage of one entry, by coverage, then cloud type, then height.
void Classify(const CloudLayer& layer, int elevation, bool id13, bool twelve, XPlaneCloudLayer& entry)
{
    const int oktas = layer.GetCoverage();
    if (id13) {
        entry.Type = 2;
        entry.Coverage = oktas >= 8 ? 1.0f : static_cast<float>(oktas * 0.125);
    } else if (oktas == 0) {
        entry.Type = 2;
        entry.Coverage = 0.0f;
    } else if (oktas <= 2) {
        entry.Type = 1;
        entry.Coverage = 1.0f;
    } else if (oktas <= 4) {
        entry.Type = 2;
        entry.Coverage = 3.0f;
    } else if (oktas <= 7) {
        entry.Type = 3;
        entry.Coverage = 4.0f;
    } else {
        entry.Type = 4;
        entry.Coverage = 5.0f;
    }
    if (layer.GetType() == 1) {
        if (id13) {
            entry.Type = 0;
        } else {
            entry.Type = 1;
            entry.Coverage = 1.0f;
        }
    } else if (layer.GetType() == 10 && id13) {
        entry.Type = twelve ? 3 : 2;
    }
    if (layer.GetBase() + elevation > 28000) {
        if (id13) {
            entry.Type = 0;
        } else {
            entry.Type = 1;
            entry.Coverage = 1.0f;
        }
    }
}

// A weather group only holds letters, digits, blanks and intensity signs; nothing else reaches the bridge.
std::string WeatherText(const std::wstring& text)
{
    std::string clean;
    for (wchar_t c : text) {
        if ((c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z') || (c >= L'0' && c <= L'9') || c == L' ' ||
            c == L'+' || c == L'-') {
            clean += static_cast<char>(c);
        }
    }
    return clean;
}

// The file's values for a pressure level: its own level of that pressure, or those at the level's
// standard height between two of its levels; none where the height lies above the file's highest
// level or below its lowest (nothing there is taken from another height).
std::optional<GribLayer> FileLevelAt(Grib& report, int hpa)
{
    for (const GribLayer& level : report.GetLayers()) {
        if (static_cast<int>(std::lround(level.GetPressure())) == hpa) {
            return level;
        }
    }
    return LevelWithinFile(report, aviation::standardatmosphere::LevelFeet(hpa));
}

} // namespace

XPlaneWeatherBuilder::XPlaneWeatherBuilder(const ConversionSettings& settings, QRandomGenerator& random,
                                           ConversionLog log)
    : m_settings(settings), m_random(&random), m_log(std::move(log))
{
}

void XPlaneWeatherBuilder::Log(const std::wstring& text, int level) const
{
    if (m_log) {
        m_log(text, level);
    }
}

int XPlaneWeatherBuilder::CreateXPlaneWeather(const Metar& metar, const Synop& synop, const Grib& grib,
                                              XPlaneWeather* out, float /*unused*/,
                                              const aviation::structs::AircraftData& aircraft) const
{
    Convert(metar, synop, grib, out, aircraft, false);
    return 0;
}

int XPlaneWeatherBuilder::CreateXPlane12Weather(const Metar& metar, const Synop& synop, const Grib& grib,
                                                XPlaneWeather* out, float /*unused*/,
                                                const aviation::structs::AircraftData& aircraft) const
{
    Convert(metar, synop, grib, out, aircraft, true);
    return 0;
}

void XPlaneWeatherBuilder::Convert(const Metar& metar, const Synop& synop, const Grib& grib, XPlaneWeather* out,
                                   const aviation::structs::AircraftData& aircraft, bool twelve) const
{
    *out = XPlaneWeather();
    const bool id13 = m_settings.simulatorId == SimulatorId::XPlane12;
    const double synopDistance = synop.GetDistance(metar, 0);
    const int elevation = metar.GetElevation();

    // What the report leaves out comes from the weather in use by the one rule; X-Plane's values
    // must carry a value, so without one the fallback is sent and logged.
    const SurfaceValues values = SurfaceValuesOf(metar, synop, grib);
    int visibility = metar.GetVisibility();
    if (values.visibility.source == SurfaceSource::Synop) {
        visibility = static_cast<int>(values.visibility.value);
    } else if (metar.GetVisibility() == 9999 && values.visibility.Known() && synopDistance < 50.0 &&
               synop.GetVisibility() > 9999 && synop.GetVisibility() != 99999) {
        visibility = synop.GetVisibility();
    } else if (metar.GetVisibility() == 9999) {
        visibility = m_settings.vis9999 * 1000;
    }
    if (visibility < m_settings.visMin) {
        visibility = m_settings.visMin;
    }
    if (visibility > m_settings.visMax && m_settings.visMax != kUnlimitedVisibility) {
        visibility = m_settings.visMax;
    }
    out->Vis = static_cast<float>(visibility);
    // What the report does not state is the standard atmosphere's (see NotReported), reduced to sea
    // level as the reported values are.
    NotReported note(metar.GetICAO(), twelve ? L"X-Plane 12" : L"X-Plane");
    const double seaLevelTerm = elevation / 100.0 * 0.2;
    const double temperature = NotReported::Temperature(values, elevation);
    const double dewPoint = NotReported::DewPoint(values, elevation);
    out->Temp = static_cast<float>(temperature + seaLevelTerm);
    out->Dew = static_cast<float>(dewPoint + seaLevelTerm);
    note.AddTemperatures(values, elevation);
    const double qnh = values.qnh.Known() ? values.qnh.value : 1013.25;
    out->Press = twelve ? static_cast<float>(qnh) : static_cast<float>(qnh / 1013.2 * 29.92);
    note.AddStandIn(L"QNH", values, values.qnh, NotReported::HectopascalText(qnh), L"the standard 1013 hPa sent");
    if (!metar.IsVisibilityKnown() && !metar.IsCavok()) {
        note.AddStandIn(L"visibility", values, values.visibility, std::to_wstring(visibility) + L" m",
                        L"weather/vis9999 sent");
    }

    std::vector<CloudLayer> layers = reportedclouds::LayersToSend(metar);
    note.AddCloudBases(metar);
    bool highFromSynop = false;
    const int high = synop.GetCloudTypeHigh();
    if (high > 0 && high <= 9 && synop.GetDistance(aircraft.position, 0) < 50.0) {
        for (CloudLayer layer : synop.GetClouds()) {
            if (layer.GetBase() + synop.GetElevation() > 24000) {
                layer.SetType(1);
                layers.push_back(layer);
                highFromSynop = true;
            }
        }
    }
    if (metar.IsCavok() && m_settings.cavokCover > 0) {
        int cover = std::min(m_settings.cavokCover, 8);
        const int low = synop.GetCloudTypeLow();
        // The low-cloud type digit taken as oktas, never more than a sky can hold.
        if (synopDistance < 100.0 && low > 1 && low <= 9) {
            cover = std::min(low, 8);
        }
        layers.emplace_back(m_settings.cavokHeight, static_cast<unsigned char>(cover), 9,
                            m_settings.cavokHeight + elevation);
    }

    std::vector<XPlaneCloudLayer> entries;
    for (CloudLayer& layer : layers) {
        layer.SetTop(layer.GetBase() + 500);
        FsuipcWeatherBuilder::SetCloudLayerTop(metar, grib, layer);
        XPlaneCloudLayer entry;
        entry.Base = static_cast<float>(FeetToMetres(layer.GetBase() + elevation));
        entry.Top = static_cast<float>(FeetToMetres(layer.GetTop() + elevation));
        Classify(layer, elevation, id13, twelve, entry);
        // Each layer ends below the next one's base, up to X-Plane 11 as for X-Plane 12.
        if (!entries.empty() && entries.back().Top > entry.Base) {
            entries.back().Top = entry.Base - 10.0f;
        }
        entries.push_back(entry);
    }

    const std::wstring phenomena = metar.GetWeatherText();
    if ((Contains(phenomena, L"RA") || Contains(phenomena, L"SN")) && Contains(phenomena, L"BR") &&
        m_settings.generateStratus && metar.GetVisibility() <= 5000 && entries.empty()) {
        XPlaneCloudLayer stratus;
        stratus.Type = 5;
        stratus.Base = static_cast<float>(FeetToMetres(elevation + 100));
        stratus.Top = stratus.Base + 500.0f;
        entries.push_back(stratus);
    }
    if (entries.size() < 3 && !highFromSynop && m_settings.generateCirrus) {
        const int height = 33000 + static_cast<int>(m_random->generate() % 20000);
        const int cover = static_cast<int>(m_random->generate() % 8);
        if (cover > 0) {
            XPlaneCloudLayer cirrus;
            cirrus.Base = static_cast<float>(std::trunc(FeetToMetres(height)));
            cirrus.Type = id13 ? 0 : 1;
            cirrus.Coverage = id13 ? static_cast<float>(cover * 0.125) : static_cast<float>(cover);
            cirrus.Top = cirrus.Base + 50.0f;
            entries.push_back(cirrus);
        }
    }
    for (std::size_t i = 0; i < entries.size() && i < out->Cloudlayer.size(); ++i) {
        out->Cloudlayer[i] = entries[i];
    }
    if (entries.size() > out->Cloudlayer.size()) {
        Log(L"(Weather Converter) - XPlane clouds > 3", 0);
    }

    Grib report(grib);
    if (!report.IsDecoded()) {
        report.Decode();
    }
    // The direct wind control's layers take the same wind.
    const Wind wind = values.wind;
    if (metar.GetWind().GetSpeed() < 0.0) {
        note.AddStandIn(L"wind", values, SurfaceValue{0.0, values.windSource},
                        std::to_wstring(static_cast<int>(std::lround(wind.GetDirection()))) + L"/" +
                            std::to_wstring(static_cast<int>(std::lround(wind.GetSpeed()))) + L" kt",
                        L"speed -1 sent: X-Plane keeps its own");
    }
    XPlaneWindLayer surface;
    surface.Alt = static_cast<float>(FeetToMetres(elevation));
    // A variable wind blows from where the air above it does, not from north.
    surface.Dir = static_cast<float>(wind.IsVariable() ? VariableWindDirection(report, elevation)
                                                       : conversionmath::WrapDegrees(wind.GetDirection()));
    surface.Speed = static_cast<float>(wind.GetSpeed());
    surface.Temperature = -100.0f;
    surface.Turbulence = static_cast<float>(std::max(0.0, wind.GetSpeed()) / (twelve ? 120.0 : 30.0));
    surface.ShearDir = twelve ? 0.0f : 5.0f;
    surface.ShearSpeed = twelve ? 0.0f : 5.0f;
    const Wind synopWind = synop.GetWind();
    if (wind.GetGust() > 0.0) {
        surface.ShearSpeed = static_cast<float>(wind.GetGust() - wind.GetSpeed());
    } else if (wind.GetGust() == 0.0 && synopDistance < 30.0 && synopWind.GetGust() > wind.GetSpeed()) {
        const double spread = synopWind.GetGust() - wind.GetSpeed();
        surface.ShearSpeed = static_cast<float>(twelve ? spread / 2.0 : spread);
    }
    // A reported sector gives its width (350V030: 40 degrees), as in every builder.
    if (const int width = conversionmath::SectorWidth(metar); width != -1) {
        surface.ShearDir = static_cast<float>(width);
    }
    // Gusts of the setting's own make would turn an observed calm into a breeze; a wind left to
    // X-Plane (speed -1) gets none either.
    if (!m_settings.gustySurfaceWind || conversionmath::IsReportedCalm(metar) || wind.GetSpeed() < 0.0) {
        surface.Turbulence = 0.0f;
        surface.ShearDir = 0.0f;
        surface.ShearSpeed = 0.0f;
    }
    // A variable wind turns up to half a circle either way from its nominal north, gusty or not:
    // it is reported weather, not added gusts.
    if (wind.IsVariable()) {
        surface.ShearDir = conversionmath::kVariableWindShear;
    }
    if (twelve) {
        surface.TempDeviation = static_cast<float>(temperature - 15.0);
        surface.DewPoint = static_cast<float>(dewPoint - 15.0);
    }
    out->WindLayer.clear();
    out->WindLayer.push_back(surface);

    if (id13) {
        // Each layer stands for a pressure level at its standard height: it takes that level's values
        // or those at its height between the levels around it. Where the file says nothing (no upper
        // air, above its highest level, below its lowest) the layer is left to X-Plane. A level at or
        // under a high field (900 hPa at 989 m, below Bogota's 2548 m) is under the ground there: it
        // is not sent, so that the layers ascend from the surface layer.
        for (const int hpa : aviation::standardatmosphere::kXPlane12Levels) {
            const int metres = aviation::standardatmosphere::LevelMetres(hpa);
            if (static_cast<float>(metres) <= surface.Alt) {
                continue;
            }
            const std::optional<GribLayer> level = FileLevelAt(report, hpa);
            if (!level) {
                out->WindLayer.push_back(LeftAloneWindLayer(static_cast<float>(metres)));
                continue;
            }
            XPlaneWindLayer layer;
            layer.Alt = static_cast<float>(metres);
            layer.Dir = static_cast<float>(conversionmath::WrapDegrees(level->GetWind().GetDirection()));
            layer.Speed = static_cast<float>(level->GetWind().GetSpeed());
            // X-Plane takes the tenths the file gives, as for the surface.
            const bool known = level->GetTemperature() != kNotSet;
            const double temperature = level->GetExactTemperature();
            layer.Temperature = known ? static_cast<float>(temperature) : -100.0f;
            if (twelve) {
                layer.TempDeviation =
                    known ? static_cast<float>(temperature - aviation::standardatmosphere::TemperatureAt(metres))
                          : 0.0f;
                layer.DewPoint =
                    level->GetDewPoint() != kNotSet ? static_cast<float>(level->GetExactDewPoint()) : -100.0f;
            }
            out->WindLayer.push_back(layer);
        }
    } else {
        // Two layers about 30000 and 50000 ft from the file; left to X-Plane where the file has no
        // level that high (or none that low), and both without upper air, as for X-Plane 12.
        const bool aloft = report.GetLayerCount() > 2;
        for (int altitude : {30000, 50000}) {
            const std::optional<GribLayer> level = aloft ? LevelWithinFile(report, altitude) : std::nullopt;
            if (!level) {
                out->WindLayer.push_back(LeftAloneWindLayer(static_cast<float>(FeetToMetres(altitude))));
                continue;
            }
            XPlaneWindLayer layer;
            layer.Alt = static_cast<float>(FeetToMetres(level->GetAltitude()));
            layer.Dir = static_cast<float>(conversionmath::WrapDegrees(level->GetWind().GetDirection()));
            layer.Speed = static_cast<float>(level->GetWind().GetSpeed());
            layer.Temperature = -100.0f;
            out->WindLayer.push_back(layer);
        }
        // Only a tropopause the file gives.
        if (aloft && report.GetTropopauseLayer().GetAltitude() > 0) {
            const GribLayer tropopause = report.GetTropopauseLayer();
            out->TempTropo = static_cast<float>(tropopause.GetExactTemperature());
            out->TropoAltMeter = static_cast<float>(FeetToMetres(tropopause.GetAltitude()));
        }
    }
    if (report.GetLayerCount() == 0) {
        Log(L"(Weather Converter) - " + metar.GetICAO() + (twelve ? L" for X-Plane 12" : L" for X-Plane") +
                L": no upper air here: the layers aloft sent with speed -1, X-Plane keeps its own",
            1);
    }

    const int intensity = metar.GetIntensity();
    if (Contains(phenomena, L"RA") || Contains(phenomena, L"SN") || Contains(phenomena, L"SH")) {
        out->RainPercent = intensity == 2 ? 0.25f : intensity == 3 ? 0.5f : 0.2f;
    }
    if (Contains(phenomena, L"TS")) {
        out->ThunderstromPercent = intensity == 2 ? 0.5f : intensity == 3 ? 0.8f : 0.3f;
        out->RainPercent = intensity == 2 ? 0.7f : intensity == 3 ? 1.0f : 0.4f;
    }
    out->RateChangePercent = twelve ? 0.0f : 0.6f;
    if (twelve) {
        out->WX = WeatherText(metar.GetReportedWeatherText());
    }
    note.Log(m_log);
}

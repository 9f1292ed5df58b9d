// The lines of X-Plane's own weather files: one METAR.rwx entry and one WINDS.rwx line per airport.
#include "weather/xplaneweatherbuilder.h"

#include <QDateTime>
#include <QRandomGenerator>

#include <cmath>
#include <optional>

#include "aviation/clock.h"
#include "aviation/cloudlayer.h"
#include "aviation/grib.h"
#include "aviation/griblayer.h"
#include "aviation/metar.h"
#include "aviation/synop.h"
#include "aviation/units.h"
#include "services/stringhelpers.h"
#include "weather/choosereport.h"
#include "weather/notreported.h"
#include "weather/conversionmath.h"
#include "weather/reportedclouds.h"

using aviation::weather::CloudLayer;
using aviation::weather::Grib;
using aviation::weather::GribLayer;
using aviation::weather::Metar;
using aviation::weather::Station;
using aviation::weather::Synop;

namespace {

// Whole number in at least n characters, zero-padded, never cut.
QString Digits(int value, int n)
{
    return QString::asprintf("%0*d", n, value);
}

int Truncated(double value)
{
    return static_cast<int>(std::trunc(value));
}

int Rounded(double value)
{
    return static_cast<int>(std::lround(value));
}

// A temperature group as a report writes it: whole degrees, the nearest (a half up), M for any value
// below zero (-0.6 is M01, -0.4 and a reported M00 are M00).
QString Temperature(double celsius)
{
    const int whole = static_cast<int>(aviation::units::WholeDegrees(celsius));
    return (std::signbit(celsius) ? "M" : "") + Digits(std::abs(whole), 2);
}

bool IsCloudCode(int code)
{
    return code >= 1 && code <= 9;
}

} // namespace

int XPlaneWeatherBuilder::CreateXPlaneMetarLine(const Station& airport, const Metar& metar, const Synop& synop,
                                                const Grib& grib, QString& out, float /*unused*/,
                                                const aviation::structs::AircraftData& /*aircraft*/) const
{
    const QDateTime now = QDateTime::fromSecsSinceEpoch(aviation::UtcNow(), Qt::UTC);
    out += QString("%1\n%2 %3Z ")
               .arg(now.toString("yyyy/MM/dd hh:mm"), WStringToQString(airport.GetICAO()),
                    WStringToQString(metar.GetTimeText()));

    const double metarDistance = metar.GetDistance(airport, 0);
    const double synopDistance = synop.GetDistance(airport, 0);
    const aviation::weather::Wind synopWind = synop.GetWind();
    // What the METAR leaves out comes from the weather in use by the one rule, the wind as every
    // builder takes it; what none of it holds is left out, so that X-Plane keeps its own.
    const SurfaceValues values = SurfaceValuesOf(metar, synop, grib);
    // The wind the line gives; its gust and sector go with it.
    const aviation::weather::Wind wind = values.wind;
    // Every group carries a gust; an observed calm gets none.
    double gust = wind.GetGust() <= 0.0 ? wind.GetSpeed() + (conversionmath::IsReportedCalm(metar) ? 0.0 : 2.0)
                                        : wind.GetGust();
    if (synopDistance < 20.0 && synopWind.GetGust() > 0.0) {
        gust = wind.GetSpeed() + (synopWind.GetGust() - synopWind.GetSpeed());
    }
    QString windGroup;
    bool variable = false;
    if (wind.GetSpeed() >= 0.0) {
        // A variable wind is written VRB, and a sector around its nominal north would only narrow it.
        const QString direction = wind.IsVariable() ? QStringLiteral("VRB") : Digits(Truncated(wind.GetDirection()), 3);
        // Knots from metres per second keep their nearest whole knot (05008MPS is 16 kt, not 15).
        windGroup = direction + Digits(Rounded(wind.GetSpeed()), 2) + "G" + Digits(Rounded(gust), 2) + "KT";
        variable = wind.IsVariable();
    }
    QString sector;
    if (metar.GetWindVariableFrom() != -1 && metar.GetWindVariableTo() != -1) {
        sector = Digits(metar.GetWindVariableFrom(), 3) + "V" + Digits(metar.GetWindVariableTo(), 3);
    } else if (!variable && !windGroup.isEmpty()) {
        const int direction = Truncated(wind.GetDirection());
        sector = Digits(conversionmath::WrapDegrees(direction - 10), 3) + "V" + Digits(conversionmath::WrapDegrees(direction + 10), 3);
    }

    QString visibility = "CAVOK";
    QString phenomena;
    QString clouds;
    if (!metar.IsCavok()) {
        int metres = std::min(metar.GetVisibility(), 9999);
        bool known = metar.IsVisibilityKnown();
        if (values.visibility.source == SurfaceSource::Synop) {
            metres = static_cast<int>(values.visibility.value);
        } else if (known && synop.IsVisibilityKnown() && metar.GetVisibility() == 9999 &&
                   synop.GetVisibility() > 9999 &&
                   (synopDistance < 20.0 || (synopDistance < 100.0 && synopDistance < metarDistance))) {
            // 10 km or more: how much more, the SYNOP near the airport says (never less, as for the
            // weather record and X-Plane's values).
            metres = synop.GetVisibility();
        }
        known = values.visibility.Known();
        // Not reported: no group, so that X-Plane keeps its own visibility.
        visibility = !known           ? QString()
                     : metres < 10000 ? Digits(metres, 4)
                                      : QString::number(static_cast<int>(std::floor(
                                            metres / aviation::units::kMetresPerStatuteMile))) + "SM";
        phenomena = WStringToQString(metar.GetReportedWeatherText());

        // X-Plane reads the text: cloud groups of unknown base go as reported, and X-Plane places them.
        const std::vector<std::wstring> withoutBase = reportedclouds::GroupsWithoutBase(metar);
        std::vector<CloudLayer> layers =
            withoutBase.empty() ? reportedclouds::LayersToSend(metar) : std::vector<CloudLayer>();
        for (const std::wstring& group : withoutBase) {
            clouds += WStringToQString(group) + " ";
        }
        // Stand-ins only for a report that gives no cloud group at all.
        const bool synopClouds = synopDistance < 100.0 && synop.IsCloudsKnown();
        if (layers.empty() && withoutBase.empty() && synopClouds && IsCloudCode(synop.GetCloudTypeLow())) {
            layers.emplace_back(2000, 4, 9, 2000);
        }
        if (layers.empty() && withoutBase.empty() && m_settings.cavokCover > 0) {
            layers.emplace_back(m_settings.cavokHeight, static_cast<unsigned char>(std::min(m_settings.cavokCover, 8)),
                                9, m_settings.cavokHeight);
        }
        bool highCloud = false;
        if (layers.size() + withoutBase.size() < 3) {
            if (synopClouds && IsCloudCode(synop.GetCloudTypeHigh())) {
                layers.emplace_back(32000, 4, 1, 32000);
                highCloud = true;
            } else if (grib.GetHighCloud().GetCoverage() > 0) {
                layers.emplace_back(32000, grib.GetHighCloud().GetCoverage(), 1, 32000);
                highCloud = true;
            }
        }
        if (layers.size() + withoutBase.size() < 3 && m_settings.generateCirrus && !highCloud) {
            const int height = 33000 + static_cast<int>(m_random->generate() % 20000);
            const int cover = static_cast<int>(m_random->generate() % 8);
            if (cover > 0) {
                layers.emplace_back(height, static_cast<unsigned char>(cover), 1, height);
            }
        }
        for (const CloudLayer& layer : layers) {
            clouds += WStringToQString(layer.ToMetarGroup()) + " ";
        }
    }

    QString temperatures;
    if (values.temperature.Known()) {
        temperatures = Temperature(values.temperature.value) + "/" +
                       (values.dewPoint.Known() ? Temperature(values.dewPoint.value) : QString());
    }
    const QString pressure =
        values.qnh.Known() ? " Q" + Digits(static_cast<int>(std::lround(values.qnh.value)), 4) : QString();
    NotReported note(airport.GetICAO(), L"METAR.rwx");
    const std::wstring leftOut = L"group left out: X-Plane keeps its own";
    if (!metar.IsWindKnown()) {
        note.AddStandIn(L"wind", values, SurfaceValue{0.0, values.windSource}, windGroup.toStdWString(), leftOut);
    }
    if (!metar.IsCavok() && !metar.IsVisibilityKnown()) {
        note.AddStandIn(L"visibility", values, values.visibility, visibility.toStdWString(), leftOut);
    }
    note.AddStandIn(L"temperature", values, values.temperature, NotReported::DegreesText(values.temperature.value),
                    leftOut);
    note.AddStandIn(L"dew point", values, values.dewPoint, NotReported::DegreesText(values.dewPoint.value),
                    values.temperature.Known() ? L"left out of its group" : leftOut);
    note.AddStandIn(L"QNH", values, values.qnh, pressure.trimmed().toStdWString(), leftOut);
    // Groups of unknown base written as reported need no word.
    if (!metar.IsCavok() && reportedclouds::GroupsWithoutBase(metar).empty()) {
        note.AddCloudBases(metar);
    }
    note.Log(m_log);
    out += " " + windGroup + " " + sector + " " + visibility + " " + phenomena + " " + clouds + " " + temperatures +
           pressure;
    return 0;
}

int XPlaneWeatherBuilder::CreateXPlaneWindsLine(const Station& airport, const Metar& /*metar*/, const Synop& /*synop*/,
                                                const Grib& grib, QString& out, float /*unused*/,
                                                const aviation::structs::AircraftData& /*aircraft*/)
{
    static constexpr int kAltitudes[] = {3000, 6000, 9000, 12000, 18000, 24000, 30000, 34000, 39000};
    // Finding a level may decode the report first; the caller's copy stays as it is.
    Grib report(grib);
    if (!report.IsDecoded()) {
        report.Decode();
    }
    // Without upper air there is no line: a calm at -99 degrees is nothing the report says.
    if (report.GetLayerCount() == 0) {
        out.clear();
        return 0;
    }
    out = QString::asprintf("DEG %.3f %.3f", airport.GetLatitude(), airport.GetLongitude());
    // The groups stand at fixed heights. Below the file's lowest level (a file that starts at 700 hPa,
    // 9881 ft) a height is left blank, its group's width of blanks keeping the later groups in their
    // columns, as a winds-aloft forecast leaves a height blank; the line stops at the file's highest
    // level. Either way X-Plane keeps its own winds there: no level stands in for another height.
    const int top = report.GetLayers().back().GetAltitude();
    for (int altitude : kAltitudes) {
        if (altitude > top) {
            break;
        }
        const int width = altitude == 3000 ? 4 : altitude >= 34000 ? 6 : 7;
        const std::optional<GribLayer> level = LevelWithinFile(report, altitude);
        if (!level) {
            out += QString(width + 1, QLatin1Char(' '));
            continue;
        }
        const int temperature = level->GetTemperature();
        QString text = temperature < 0 ? Digits(temperature, 3) : "+" + Digits(temperature, 2);
        if (altitude == 3000) {
            text.clear();
        } else if (altitude >= 34000) {
            text.remove('-');
        }
        out += " " + Digits(Truncated(level->GetWind().GetDirection() / 10.0), 2) +
               Digits(Truncated(level->GetWind().GetSpeed()), 2) + text;
    }
    // A file wholly above the heights leaves no group at all.
    while (out.endsWith(QLatin1Char(' '))) {
        out.chop(1);
    }
    return 0;
}

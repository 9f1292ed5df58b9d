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

QString Temperature(int value)
{
    return (value < 0 ? "M" : "") + Digits(std::abs(value), 2);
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
    // Where the METAR states no wind, the upper-air file's own surface wind, else the SYNOP's.
    Grib decoded(grib);
    if (!decoded.IsDecoded()) {
        decoded.Decode();
    }
    const aviation::weather::Wind fileWind = decoded.GetSurfaceLayer().GetWind();
    const bool fromFile = !metar.IsWindKnown() && decoded.IsDecoded() && decoded.IsWindKnown() &&
                          fileWind.GetSpeed() >= 0.0;
    // The wind the line gives; its gust and sector go with it.
    const aviation::weather::Wind wind = metar.IsWindKnown() ? metar.GetWind() : fromFile ? fileWind : synopWind;
    // Every group carries a gust; an observed calm gets none.
    double gust = wind.GetGust() <= 0.0 ? wind.GetSpeed() + (conversionmath::IsReportedCalm(metar) ? 0.0 : 2.0)
                                        : wind.GetGust();
    if (synopDistance < 20.0 && synopWind.GetGust() > 0.0) {
        gust = wind.GetSpeed() + (synopWind.GetGust() - synopWind.GetSpeed());
    }
    // A variable wind is written VRB, and a sector around its nominal north would only narrow it.
    auto windGroupOf = [gust](const aviation::weather::Wind& used) {
        const QString direction = used.IsVariable() ? QStringLiteral("VRB") : Digits(Truncated(used.GetDirection()), 3);
        // Knots from metres per second keep their nearest whole knot (05008MPS is 16 kt, not 15).
        return direction + Digits(Rounded(used.GetSpeed()), 2) + "G" + Digits(Rounded(gust), 2) + "KT";
    };
    QString windGroup;
    bool variable = false;
    if (metar.IsWindKnown() || fromFile) {
        windGroup = windGroupOf(wind);
        variable = wind.IsVariable();
    } else if (synopDistance < 80.0) {
        windGroup = windGroupOf(synopWind);
        variable = synopWind.IsVariable();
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
        if (synop.IsVisibilityKnown() && metar.GetVisibility() == 9999 &&
            (synopDistance < 20.0 || (synopDistance < 100.0 && synopDistance < metarDistance))) {
            metres = synop.GetVisibility();
            known = true;
        }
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

    // A temperature or QNH the METAR does not state is left out, as X-Plane's own METARs leave it.
    QString temperatures;
    if (metar.IsTemperatureKnown()) {
        temperatures = Temperature(Truncated(metar.GetTemperature())) + "/" +
                       (metar.IsDewPointKnown() ? Temperature(Truncated(metar.GetDewPoint())) : QString());
    }
    const QString pressure = metar.IsQnhKnown() ? " Q" + Digits(static_cast<int>(std::lround(metar.GetQNH())), 4) : QString();
    NotReported note(airport.GetICAO(), L"METAR.rwx");
    const std::wstring leftOut = L"group left out: X-Plane keeps its own";
    if (windGroup.isEmpty()) {
        note.Add(L"wind", leftOut);
    }
    if (!metar.IsCavok() && visibility.isEmpty()) {
        note.Add(L"visibility", leftOut);
    }
    if (!metar.IsTemperatureKnown()) {
        note.Add(L"temperature", leftOut);
    }
    if (!metar.IsDewPointKnown()) {
        note.Add(L"dew point", metar.IsTemperatureKnown() ? L"left out of its group" : leftOut);
    }
    if (!metar.IsQnhKnown()) {
        note.Add(L"QNH", leftOut);
    }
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

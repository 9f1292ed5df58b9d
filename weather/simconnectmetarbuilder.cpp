#include "weather/simconnectmetarbuilder.h"

#include <algorithm>
#include <cmath>

#include "aviation/metar.h"
#include "aviation/units.h"
#include "fsinterface/newweather.h"
#include "services/stringhelpers.h"
#include "weather/choosereport.h"
#include "weather/conversionmath.h"
#include "weather/fsuipcweatherbuilder.h"
#include "weather/notreported.h"
#include "weather/recordheights.h"

using aviation::weather::Grib;
using aviation::weather::Metar;
using aviation::weather::Synop;

namespace {

QString Letter(const char* const* table, int size, int value, const char* otherwise)
{
    return QString::fromLatin1(value >= 0 && value < size && table[value] != nullptr ? table[value] : otherwise);
}

QString Icing(int value)
{
    static const char* const kTable[] = {"N", "T", "L", "M", "S"};
    return Letter(kTable, 5, value, "");
}

// The record's rate is the report's intensity (1 light, 2 moderate, 3 heavy), raised for a
// thunderstorm (4 for a heavy one); 0 is none.
QString PrecipRate(int value)
{
    static const char* const kTable[] = {"V", "L", "M", "H", "D", "D"};
    return Letter(kTable, 6, value, "");
}

QString PrecipType(int value)
{
    static const char* const kTable[] = {"N", "R", "S"};
    return Letter(kTable, 3, value, "");
}

QString CloudType(int value)
{
    static const char* const kTable[] = {nullptr, "CI",    nullptr, nullptr, nullptr, nullptr,
                                         nullptr, nullptr, "ST",    "CU",    "CB"};
    return Letter(kTable, 11, value, "");
}

QString TopShape(int value)
{
    static const char* const kTable[] = {"F", "R", "A"};
    return Letter(kTable, 3, value, "F");
}

// The simulator's visibility unit back to metres uses its own 15.92 m per hundredth.
QString VisibilityGroup(const NewWeatherVisLayer& layer)
{
    const float metres = static_cast<float>(layer.Range) * 1.592f * 10.0f;
    const int thickness = layer.UpperAlt - layer.LowerAlt;
    if (metres > 9999.0f) {
        return QString::asprintf("%.0fKM&B%04i&D%04i ", static_cast<double>(metres / 1000.0f), layer.LowerAlt,
                                 thickness);
    }
    return QString::asprintf("%04.0fM&B%04i&D%04i ", static_cast<double>(metres), layer.LowerAlt, thickness);
}

int Count(std::int32_t counter, int capacity)
{
    return std::clamp<std::int32_t>(counter, 0, capacity);
}

// The weather groups as reported, intensity signs kept, each a group of its own; recent rain
// counts as rain, and patches (BC) and NSC are left out.
QString WeatherGroups(const QString& reported)
{
    QStringList groups;
    for (QString group : reported.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        group.remove(QStringLiteral("BC"))
            .remove(QStringLiteral("NSC"))
            .replace(QStringLiteral("RERA"), QStringLiteral("RA"));
        QString letters = group;
        letters.remove(QLatin1Char('+')).remove(QLatin1Char('-'));
        if (letters.size() > 1) {
            groups << group;
        }
    }
    return groups.join(QLatin1Char(' '));
}

// The surface wind group and its sector from wind layer 0 (top: its height above sea level). A
// reported sector goes as reported, in true degrees like the METAR's wind; only a sector the record
// made itself (gusty surface wind, a variable wind) is built around the wind.
QString SurfaceWindGroups(const Metar& inUse, const NewWeatherWindLayer& surface, int top)
{
    // A variable wind is written from 000, all round it.
    const bool variable =
        surface.Dir == conversionmath::kVariableDir && surface.Variance == conversionmath::kVariableVariance;
    const int direction = variable ? 0 : conversionmath::DirectionDegrees(surface.Dir);
    const QString turbulence = SimConnectMetarBuilder::GetIntensityCode(surface.Turbulence);
    QString text = surface.Gust != 0
                       ? QString::asprintf("%03i%02iG%02iKT&D%i%sG ", direction, surface.Speed,
                                           surface.Speed + surface.Gust, top, qPrintable(turbulence))
                       : QString::asprintf("%03i%02iKT&D%i%sG ", direction, surface.Speed, top, qPrintable(turbulence));
    if (inUse.GetWindVariableFrom() != -1 && inUse.GetWindVariableTo() != -1) {
        text += QString::asprintf("%03iV%03i ", inUse.GetWindVariableFrom(), inUse.GetWindVariableTo());
    } else if (surface.Variance != 0) {
        const double half = conversionmath::WidthDegrees(surface.Variance) * 0.5;
        const int from = conversionmath::WrapDegrees(static_cast<int>(std::trunc(direction - half)));
        const int to = conversionmath::WrapDegrees(static_cast<int>(std::trunc(direction + half)));
        text += QString::asprintf("%03iV%03i ", from, to);
    }
    return text;
}

} // namespace

QString SimConnectMetarBuilder::GetIntensityCode(std::uint16_t code)
{
    static const char* const kTable[] = {"N", "L", "M", "H", "S"};
    return Letter(kTable, 5, code, "N");
}

QString SimConnectMetarBuilder::CreateSimConnectMetar(const Metar& metar, const Synop& synop, const Grib& grib,
                                                      const NewWeather& record, const RecordHeights* built,
                                                      const ConversionLog& log)
{
    QString text = WStringToQString(metar.GetICAO()).trimmed() + " " + WStringToQString(metar.GetTimeText()) + "Z ";
    // The text holds heights under sea level, which the record keeps at 0 m.
    const RecordHeights heights = built != nullptr ? *built : RecordHeights::Of(record);

    const aviation::weather::Metar inUse = FsuipcWeatherBuilder::ReportInUse(metar, synop);
    // The record's surface values by the one rule; what none of the weather in use holds is left
    // out, so that the simulator keeps its own (the record must carry a value).
    const SurfaceValues values = SurfaceValuesOf(inUse, synop, grib);
    const bool windless = values.wind.GetSpeed() < 0.0;
    if (!windless) {
        text += SurfaceWindGroups(inUse, record.WindLayer[0], heights.windTop[0]);
    }

    const QString phenomena = WStringToQString(metar.GetWeatherText());
    if (metar.IsCavok()) {
        text += "CAVOK ";
    }
    const bool cavokText = phenomena.contains("CAVOK");
    if (cavokText) {
        text += phenomena + " ";
    }
    // The layers above the surface grow from the surface visibility: without it, none of them.
    if (values.visibility.Known()) {
        text += VisibilityGroup(record.Vis);
        for (int i = 0; i < Count(record.nUpperVisCtr, NewWeather::kUpperVisLayers); ++i) {
            text += VisibilityGroup(record.VisLayer[i]);
        }
    }
    if (!cavokText) {
        const QString groups = WeatherGroups(WStringToQString(metar.GetReportedWeatherText()));
        if (!groups.isEmpty()) {
            text += groups + " ";
        }
    }

    const int elevation = metar.GetElevation();
    for (int k = 0; k < Count(record.nCloudCtr, NewWeather::kCloudLayers); ++k) {
        const NewWeatherCloudLayer& cloud = record.CloudLayer[k];
        if (cloud.Cover == 0) {
            continue;
        }
        // The base above the field as reported (010 at LLMZ, -1266 ft, where it lies under sea level).
        const int base = static_cast<int>(std::trunc(
            (aviation::units::MetresToFeet(heights.cloudBase[static_cast<std::size_t>(k)]) - elevation) / 100.0));
        const QString type = CloudType(cloud.Type);
        text +=
            QString::asprintf("%i%s%03i&%s%03i%s%s%s%s%03i%s ", cloud.Cover, qPrintable(type), base, qPrintable(type),
                              0, qPrintable(TopShape(cloud.TopShape)), qPrintable(GetIntensityCode(cloud.Turbulence)),
                              qPrintable(PrecipRate(cloud.PrecipRate)), qPrintable(PrecipType(cloud.PrecipType)),
                              // A station below sea level has its base under 0, which the group cannot hold.
                              std::max(0, static_cast<int>(cloud.PrecipBase)), qPrintable(Icing(cloud.Icing)));
    }

    const int temperatures = Count(record.nTempCtr, NewWeather::kTempLayers);
    for (int k = 0; k < temperatures; ++k) {
        const NewWeatherTempLayer& layer = record.TempLayer[k];
        text += QString::asprintf(layer.Day < 0 ? "%03i/" : "%02i/", layer.Day);
        text += QString::asprintf(layer.Dew < 0 ? "%03i" : "%02i", layer.Dew);
        text += QString::asprintf("&A%05i ", heights.temperature[static_cast<std::size_t>(k)]);
    }
    if (values.qnh.Known()) {
        text += QString::asprintf("Q%04.0f ", values.qnh.value);
    }
    text += "@@@ ";

    const int winds = Count(record.nWindCtr, NewWeather::kWindLayers);
    QStringList aloft;
    // The record's second surface layer is the surface wind turned and stronger: without a surface
    // wind in the weather in use it is a calm the record had to make up, and goes nowhere.
    for (int k = windless ? 2 : 1; k < winds && k < temperatures; ++k) {
        const NewWeatherWindLayer& layer = record.WindLayer[k];
        const int top = heights.windTop[static_cast<std::size_t>(k)];
        aloft << QString("%1 %2 %3 %4")
                     .arg(static_cast<int>(std::trunc(aviation::units::MetresToFeet(top) / 100.0)))
                     .arg(record.TempLayer[k].Day)
                     .arg(conversionmath::DirectionDegrees(layer.Dir))
                     .arg(layer.Speed);
    }
    text += aloft.join(QStringLiteral(" | "));

    NotReported note(metar.GetICAO(), L"the SimConnect string");
    if (!inUse.IsWindKnown()) {
        note.AddStandIn(L"wind", values, SurfaceValue{0.0, values.windSource},
                        std::to_wstring(conversionmath::DirectionDegrees(record.WindLayer[0].Dir)) + L"/" +
                            std::to_wstring(record.WindLayer[0].Speed) + L" kt",
                        L"group and the layer above it left out: the simulator keeps its own");
    }
    if (!inUse.IsVisibilityKnown() && !inUse.IsCavok()) {
        note.AddStandIn(L"visibility", values, values.visibility,
                        std::to_wstring(static_cast<int>(values.visibility.value)) + L" m",
                        L"groups left out: the simulator keeps its own");
    }
    note.AddCloudBases(inUse);
    note.AddTemperatures(values, inUse.GetElevation());
    note.AddStandIn(L"QNH", values, values.qnh, NotReported::HectopascalText(values.qnh.value),
                    L"group left out: the simulator keeps its own");
    note.Log(log);
    return text;
}

/*
 * Fills one grid point's weather blocks from a new-weather record and the heights of that record's
 * layers. Each count is clamped to the point's capacity, every height is rebased from the record's
 * elevation, and the header counts are set to match, which lets the file writer emit exactly those
 * blocks. Layer slots beyond the counts keep whatever they held before.
 */
#include "weather/weathermodelpoint.h"

#include <algorithm>

#include "aviation/units.h"
#include "fsinterface/newweather.h"
#include "weather/conversionmath.h"
#include "weather/recordheights.h"

namespace {

// A record's count brought into what the point can hold.
int Fitting(std::int32_t count)
{
    // Negative counts become 0, and counts above kMaxLayers are cut to kMaxLayers.
    return std::clamp<std::int32_t>(count, 0, WeatherModelPoint::kMaxLayers);
}

WeatherModelPoint::VisibilityBlock Visibility(const NewWeatherVisLayer& layer)
{
    WeatherModelPoint::VisibilityBlock block;
    // Hundredths of a statute mile to metres.
    block.range = static_cast<float>(layer.Range / 100.0 * aviation::units::kMetresPerStatuteMile);
    block.lowerAltitude = layer.LowerAlt;
    block.upperAltitude = layer.UpperAlt;
    return block;
}

} // namespace

WeatherModelPoint::WeatherModelPoint() = default;

WeatherModelPoint::WeatherModelPoint(const aviation::Position& position) : aviation::Position(position)
{
}

WeatherModelPoint::~WeatherModelPoint() = default;

void WeatherModelPoint::FillFromRecord(const NewWeather& record, float pressure)
{
    // Takes the layer heights from the record itself when the caller has none.
    FillFromRecord(record, RecordHeights::Of(record), pressure);
}

void WeatherModelPoint::FillFromRecord(const NewWeather& record, const RecordHeights& heights, float pressure)
{
    // Heights above the station, from where the layers lie (also under sea level).
    const int e = record.Elev / 65536;
    const auto aboveStation = [e](int metres) { return static_cast<float>(metres - e); };

    // Comes from layer 0 even when the record counts no wind layers; with layers, layer 0 is
    // written again as the first wind block.
    const NewWeatherWindLayer& surface = record.WindLayer[0];
    m_surfaceWind.height = aboveStation(heights.windTop[0]);
    m_surfaceWind.speed = surface.Speed;
    // The surface gust is the speed plus the gust, while the layer blocks keep the raw gust.
    m_surfaceWind.gust = static_cast<float>(surface.Speed + surface.Gust);
    // Dir is a fraction of a full circle in 65536ths: 16384 gives 90 degrees. Unlike the layers,
    // this value is not rounded.
    m_surfaceWind.direction = static_cast<float>(surface.Dir * 360.0 * (1.0 / 65536.0));
    m_surfaceWind.variance = static_cast<float>(surface.Variance * 360.0 * (1.0 / 65536.0));
    m_surfaceWind.turbulence = surface.Turbulence;
    m_surfaceWind.shear = surface.Shear;

    const int winds = Fitting(record.nWindCtr);
    for (int i = 0; i < winds; ++i) {
        const NewWeatherWindLayer& layer = record.WindLayer[i];
        WindBlock& block = m_wind[i];
        block.height = aboveStation(heights.windTop[static_cast<std::size_t>(i)]);
        block.speed = layer.Speed;
        block.gust = layer.Gust;
        // Whole degrees in the layer blocks, rounded: 310 degrees stay 310.
        block.direction = static_cast<float>(conversionmath::DirectionDegrees(layer.Dir));
        block.variance = static_cast<float>(conversionmath::WidthDegrees(layer.Variance));
        block.turbulence = layer.Turbulence;
        block.shear = layer.Shear;
    }
    m_header.windCount = static_cast<std::uint16_t>(winds);

    // The base visibility first, then the upper layers.
    const int upper = std::min(Fitting(record.nUpperVisCtr), kMaxLayers - 1);
    m_visibility[0] = Visibility(record.Vis);
    for (int i = 0; i < upper; ++i) {
        m_visibility[i + 1] = Visibility(record.VisLayer[i]);
    }
    m_header.visibilityCount = static_cast<std::uint16_t>(upper + 1);

    const int clouds = Fitting(record.nCloudCtr);
    for (int i = 0; i < clouds; ++i) {
        const NewWeatherCloudLayer& layer = record.CloudLayer[i];
        CloudBlock& block = m_clouds[i];
        block.type = layer.Type;
        block.second = 0;
        block.base = aboveStation(heights.cloudBase[static_cast<std::size_t>(i)]);
        block.top = aboveStation(heights.cloudTop[static_cast<std::size_t>(i)]);
        // Stored here, but WritePoint writes zero in its place.
        block.deviation = layer.Dev;
        block.coverage = layer.Cover;
        block.topShape = layer.TopShape;
        block.turbulence = layer.Turbulence;
        block.precipitationType = layer.PrecipType;
        block.precipitationBase = layer.PrecipBase;
        block.precipitationRate = layer.PrecipRate;
        block.icing = layer.Icing;
    }
    m_header.cloudCount = static_cast<std::uint16_t>(clouds);

    const int temperatures = Fitting(record.nTempCtr);
    for (int i = 0; i < temperatures; ++i) {
        const NewWeatherTempLayer& layer = record.TempLayer[i];
        TemperatureBlock& block = m_temperatures[i];
        block.height = aboveStation(heights.temperature[static_cast<std::size_t>(i)]);
        block.temperature = layer.Day;
        block.constant = 3.0f;
        block.dewPoint = layer.Dew;
    }
    m_header.temperatureCount = static_cast<std::uint16_t>(temperatures);

    // Taken from the caller rather than the record.
    m_pressure = pressure;
}

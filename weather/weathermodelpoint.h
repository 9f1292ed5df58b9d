#pragma once

#include <array>
#include <cstdint>

#include "aviation/position.h"

struct NewWeather;
struct RecordHeights;

// One point of the weather-model grid: a position and the weather profile the theme file stores for it,
// block by block as the file lays them out (heights in metres above the station, speeds in knots).
class WeatherModelPoint : public aviation::Position
{
public:
    static constexpr int kMaxLayers = 16;

    // The 28-byte point header: the four counts, then the marker values.
    struct Header
    {
        std::uint16_t windCount = 0;
        std::uint16_t visibilityCount = 0;
        std::uint16_t cloudCount = 0;
        std::uint16_t temperatureCount = 0;
        std::array<char, 4> marker{{' ', ' ', ' ', ' '}};
        std::int32_t markerValue = 127;
    };

    struct WindBlock
    {
        float height = 0.0f;
        float speed = 0.0f;
        float gust = 0.0f;
        float direction = 0.0f;
        float variance = 0.0f;
        std::uint32_t turbulence = 0;
        std::uint32_t shear = 0;
    };

    struct VisibilityBlock
    {
        float range = 0.0f;
        float lowerAltitude = 0.0f;
        float upperAltitude = 0.0f;
    };

    struct CloudBlock
    {
        std::uint16_t type = 0;
        std::uint16_t second = 0;
        float base = 0.0f;
        float top = 0.0f;
        float deviation = 0.0f;
        std::uint32_t coverage = 0;
        std::uint32_t topShape = 0;
        std::uint32_t turbulence = 0;
        std::uint32_t precipitationType = 0;
        float precipitationBase = 0.0f;
        std::uint32_t precipitationRate = 0;
        std::uint32_t icing = 0;
    };

    struct TemperatureBlock
    {
        float height = 0.0f;
        float temperature = 0.0f;
        float constant = 3.0f;
        float dewPoint = 0.0f;
    };

    WeatherModelPoint();
    explicit WeatherModelPoint(const aviation::Position& position);
    WeatherModelPoint(const WeatherModelPoint& other) = default;
    WeatherModelPoint& operator=(const WeatherModelPoint& other) = default;
    ~WeatherModelPoint() override;

    // Copies the layers of a new-weather record; heights become metres above the record's elevation,
    // taken from heights (the builder's, which keep the layers the record holds at 0 m under sea
    // level). Layers past the room of a list (16) are left out. pressure is the QNH of the point's
    // report.
    void FillFromRecord(const NewWeather& record, const RecordHeights& heights, float pressure);
    // The same with the record's own heights (a record built elsewhere).
    void FillFromRecord(const NewWeather& record, float pressure);

    const Header& GetHeader() const { return m_header; }
    const WindBlock& GetSurfaceWind() const { return m_surfaceWind; }
    const WindBlock& GetWindLayer(int i) const { return m_wind.at(i); }
    const VisibilityBlock& GetVisibilityLayer(int i) const { return m_visibility.at(i); }
    const CloudBlock& GetCloudLayer(int i) const { return m_clouds.at(i); }
    const TemperatureBlock& GetTemperatureLayer(int i) const { return m_temperatures.at(i); }
    float GetPressure() const { return m_pressure; }

private:
    Header m_header;
    WindBlock m_surfaceWind;
    std::array<WindBlock, kMaxLayers> m_wind{};
    std::array<VisibilityBlock, kMaxLayers> m_visibility{};
    std::array<CloudBlock, kMaxLayers> m_clouds{};
    std::array<TemperatureBlock, kMaxLayers> m_temperatures{};
    float m_pressure = 0.0f;
};

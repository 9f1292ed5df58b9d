#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "aviation/cloudlayer.h"
#include "aviation/station.h"
#include "aviation/wind.h"

namespace aviation::weather {

// The common shape of a decoded report (METAR, SYNOP or upper-air), placed at its station.
// Reports are created undecoded from their raw text; the stores decode them on demand.
class WeatherBase : public Station
{
public:
    enum Kind { KindMetar = 1, KindSynop = 2, KindGrib = 3 };

    WeatherBase();
    explicit WeatherBase(std::wstring rawText);
    WeatherBase(const WeatherBase& other) = default;
    // Moved when a store's list grows, instead of copied.
    WeatherBase(WeatherBase&& other) noexcept = default;
    ~WeatherBase() override;

    WeatherBase& operator=(const WeatherBase& other);

    virtual int DecodeHeader() = 0;
    virtual int Decode() = 0;
    virtual std::wstring GetErrorText() const;
    // Replaces the error text, or appends a line feed and the text to it.
    virtual void SetError(const std::wstring& text, int code, bool append);
    // True (and the outdated flag set) when the report is older than maxAgeSeconds at now.
    virtual bool IsOutdated(std::int64_t now, int maxAgeSeconds);

    int GetKind() const { return m_kind; }
    bool GetOutdated() const { return m_outdated != 0; }
    std::wstring GetRawText() const { return m_rawText; }
    int GetVisibility() const { return m_visibility; }
    void SetVisibility(int metres) { m_visibility = metres; }
    float GetTemperature() const { return m_temperature; }
    void SetTemperature(float celsius) { m_temperature = celsius; }
    float GetDewPoint() const { return m_dewPoint; }
    void SetDewPoint(float celsius) { m_dewPoint = celsius; }
    float GetQNH() const { return m_qnh; }
    void SetQNH(float hpa) { m_qnh = hpa; }
    Wind GetWind() const { return m_wind; }
    void SetWind(const Wind& wind) { m_wind = wind; }
    void SetWindVariable(int from, int to)
    {
        m_windVariableFrom = from;
        m_windVariableTo = to;
    }
    int GetWindVariableFrom() const { return m_windVariableFrom; }
    int GetWindVariableTo() const { return m_windVariableTo; }
    std::vector<CloudLayer> GetClouds() const { return m_clouds; }
    void AddCloud(const CloudLayer& layer) { m_clouds.push_back(layer); }
    int GetStatus() const { return m_status; }
    bool IsDecoded() const { return m_decoded != 0; }
    bool IsHeaderDecoded() const { return m_headerDecoded != 0; }
    bool IsCloudsKnown() const { return m_cloudsKnown != 0; }
    bool IsVisibilityKnown() const { return m_visibilityKnown != 0; }
    bool IsWindKnown() const { return m_windKnown != 0; }
    // Whether the report stated them; a value it did not state keeps its default and is no
    // reported weather.
    bool IsTemperatureKnown() const { return m_temperatureKnown != 0; }
    bool IsDewPointKnown() const { return m_dewPointKnown != 0; }
    bool IsQnhKnown() const { return m_qnhKnown != 0; }
    int GetErrorCode() const { return m_errorCode; }

protected:
    int m_kind;
    std::uint8_t m_outdated;
    std::wstring m_rawText;
    int m_visibility;
    float m_temperature;
    float m_dewPoint;
    float m_qnh;
    Wind m_wind;
    int m_windVariableFrom;
    int m_windVariableTo;
    std::vector<CloudLayer> m_clouds;
    int m_status;
    std::uint8_t m_cloudsKnown;
    std::uint8_t m_visibilityKnown;
    std::uint8_t m_windKnown;
    std::uint8_t m_decoded;
    std::uint8_t m_headerDecoded;
    std::uint8_t m_temperatureKnown;
    std::uint8_t m_dewPointKnown;
    std::uint8_t m_qnhKnown;
    std::wstring m_errorText;
    int m_errorCode;
};

} // namespace aviation::weather

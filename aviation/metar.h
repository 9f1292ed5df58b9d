#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "aviation/weatherbase.h"

namespace aviation::weather {

// One METAR line: the header decode learns station and time, the full decode every value.
// Status after a decode: 0 done, 1 group or expression error, 2 no wind, 6 QNH out of range,
// 7 text too short, 8 out-of-range failure, 9 header decode running, 10 text ended early.
class Metar : public WeatherBase
{
public:
    Metar();
    explicit Metar(std::wstring rawText);
    Metar(const Metar& other) = default;
    // Moved when a store's list grows, instead of copied.
    Metar(Metar&& other) noexcept = default;
    ~Metar() override;

    Metar& operator=(const Metar& other);

    int DecodeHeader() override;
    int Decode() override;

    // Day, hour and minute digits of the header, without the Z.
    std::wstring GetTimeText() const { return m_timeText; }
    bool IsCavok() const { return m_cavok != 0; }
    // The visibility was reported as more than its value (P6SM): the value is a lower bound.
    bool IsVisibilityMoreThan() const { return m_visibilityMoreThan != 0; }
    // Whether the visibility the report gives may lie from min to max metres (both included). 9999
    // says 10 km or more and P6SM more than 6 SM: neither has an upper end. A report that gives none
    // may have any.
    bool VisibilityMayLieWithin(int minMetres, int maxMetres) const;
    std::wstring GetRunwayVisualRange() const { return m_runwayVisualRange; }
    std::wstring GetWeatherText() const { return m_weatherText; }
    // The same groups with their intensity signs as reported ("-TSRA BR ").
    std::wstring GetReportedWeatherText() const { return m_reportedWeatherText; }
    // 1 light, 2 moderate, 3 heavy.
    int GetIntensity() const { return m_intensity; }
    bool IsNsc() const { return m_nsc != 0; }
    std::wstring GetRunwayState() const { return m_runwayState; }
    float GetTemperatureSeaLevel() const { return m_temperatureSeaLevel; }
    float GetDewPointSeaLevel() const { return m_dewPointSeaLevel; }

    // Attached by the application before display.
    std::wstring GetTaf() const { return m_taf; }
    void SetTaf(const std::wstring& taf) { m_taf = taf; }
    // Visibility a SYNOP near the station reports, metres; -1 when none.
    int GetSynopVisibility() const { return m_synopVisibility; }
    void SetSynopVisibility(int metres) { m_synopVisibility = metres; }

    // Cloud groups whose base the report leaves out (FEW///, //////CB): cover (0 when not given) and
    // type, base 0. They are not among GetClouds(), so no base is made up for them.
    std::vector<CloudLayer> GetCloudsOfUnknownBase() const { return m_cloudsOfUnknownBase; }

    // Multi-line description; a non-zero override replaces the visibility shown.
    std::wstring GetInfoText(unsigned int visibilityOverride) const;

    // The steps of the full decode, in their order.
    enum class Section {
        Header,
        Wind,
        VariableSector,
        Visibility,
        RunwayVisualRange,
        Weather,
        Clouds,
        Temperature,
        Pressure,
        RunwayState
    };
    // What a step records when the expression engine fails in it, or a field is cut from too short a text.
    struct SectionErrors
    {
        const wchar_t* regexError;
        const wchar_t* rangeError;
    };
    static SectionErrors ErrorTexts(Section section);

private:
    int DecodeStationTime(std::wstring& text);
    int DecodeWind(std::wstring& text);
    int DecodeVariableSector(std::wstring& text);
    int DecodeVisibility(std::wstring& text);
    int DecodeRunwayVisualRange(std::wstring& text);
    int DecodeWeather(std::wstring& text);
    int DecodeClouds(std::wstring& text);
    int DecodeTemperature(std::wstring& text);
    int DecodePressure(std::wstring& text);
    int DecodeRunwayState(std::wstring& text);
    // Runs one section, turning a library failure into the status and error text.
    template <typename Step> int Guarded(Step step, std::wstring& text, Section section);
    // Whether a step from `from` on reads the group at the front.
    bool Readable(const std::wstring& text, Section from) const;
    // Leaves out the groups at the front that no step from `next` on can read (up to the trend
    // or the remarks), noting each in the error text.
    int SkipUnreadable(std::wstring& text, Section next);
    // A group of digits, M and a slash: a temperature group, never weather.
    static bool TemperatureLike(const std::wstring& group);

    std::wstring m_timeText;
    std::uint8_t m_cavok;
    std::wstring m_runwayVisualRange;
    std::wstring m_weatherText;
    std::wstring m_reportedWeatherText;
    std::uint8_t m_intensity;
    std::uint8_t m_nsc;
    float m_temperatureSeaLevel;
    float m_dewPointSeaLevel;
    std::wstring m_runwayState;
    std::wstring m_taf;
    int m_synopVisibility;
    std::uint8_t m_visibilityMoreThan = 0;
    std::vector<CloudLayer> m_cloudsOfUnknownBase;
};

} // namespace aviation::weather

#pragma once

#include <cstdint>
#include <string>

#include "aviation/cloudlayer.h"
#include "aviation/weatherbase.h"

namespace aviation::weather {

class Metar;

// One synoptic report of a land station (AAXX), ship (BBXX) or mobile station (OOXX).
// Status: 6 not yet parsed or too short, 0 parsed/decoded, 1 no header or expression
// failure, 2 ship or mobile position in an unknown quadrant, 4 out-of-range failure.
class Synop : public WeatherBase
{
public:
    enum Type { TypeLand = 0, TypeShip = 1, TypeMobile = 2 };

    Synop();
    explicit Synop(std::wstring rawText);
    Synop(const Synop& other) = default;
    // Moved when a store's list grows, instead of copied.
    Synop(Synop&& other) noexcept = default;
    ~Synop() override;

    Synop& operator=(const Synop& other) = default;

    // Resets type and wind unit, then parses the header.
    int DecodeHeader() override;
    // Station number or position and observation time; the stores call it after building a report.
    int ParseHeader();
    // The full decode; once it has succeeded, a further call changes nothing.
    int Decode() override;

    // Renders the decoded values as a METAR line into a fresh target and decodes it there. The line
    // names the SYNOP's own station (its station code, else LAND, SHIP or MOBI) and states only
    // what the SYNOP reported.
    void ToMetar(Metar& target) const;

    // The ICAO code the station list gives the SYNOP's station; empty when it gives none.
    std::wstring GetStationCode() const { return m_stationCode; }
    void SetStationCode(const std::wstring& code) { m_stationCode = code; }

    // Day and hour of a land report followed by "00Z"; "000000Z" otherwise.
    std::wstring GetTimeText() const { return m_timeText; }
    bool HasCloudGroups() const { return m_cloudGroups != 0; }
    int GetSynopType() const { return m_synopType; }
    // 0 or 1: speeds were reported in metres per second; 4: not given.
    int GetWindUnit() const { return m_windUnit; }
    int GetPrecipitationIndicator() const { return m_precipitationIndicator; }
    CloudLayer GetLowCloudLayer() const { return m_lowCloud; }
    int GetCloudTypeLow() const { return m_cloudTypeLow; }
    int GetCloudTypeMiddle() const { return m_cloudTypeMiddle; }
    int GetCloudTypeHigh() const { return m_cloudTypeHigh; }
    // Relative humidity in percent from the 29UUU group; 0 when not reported.
    double GetHumidity() const { return m_humidity; }
    double GetStationPressure() const { return m_stationPressure; }
    double GetSection5Group1() const { return m_section5Group1; }
    double GetSection5Group2() const { return m_section5Group2; }
    int GetGust910() const { return m_gust910; }
    int GetGust911() const { return m_gust911; }
    int GetGust911Second() const { return m_gust911Second; }

private:
    struct Stage;

    // Header groups at the front of the raw text; removed is how much of the front they take.
    int ReadHeader(bool strict, std::size_t& removed);
    int FullDecode(Stage& stage);
    void DecodeSection1(std::wstring& text, Stage& stage);
    void DecodeSection2(std::wstring& text, Stage& stage);
    void DecodeSection3(std::wstring& text, Stage& stage);
    void DecodeSection4(std::wstring& text, Stage& stage);
    void DecodeSection5(std::wstring& text, Stage& stage);
    double ToKnots(double speed) const;
    int ToKnotsTruncated(int speed) const;

    std::wstring m_timeText;
    std::wstring m_stationCode;
    std::uint8_t m_cloudGroups;
    int m_synopType;
    std::uint8_t m_windUnit;
    std::uint8_t m_precipitationIndicator;
    CloudLayer m_lowCloud;
    std::uint8_t m_cloudTypeLow;
    std::uint8_t m_cloudTypeMiddle;
    std::uint8_t m_cloudTypeHigh;
    double m_humidity;
    double m_stationPressure;
    double m_section5Group1;
    double m_section5Group2;
    int m_gust910;
    int m_gust911;
    int m_gust911Second;
};

} // namespace aviation::weather

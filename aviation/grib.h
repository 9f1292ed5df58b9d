#pragma once

#include <string>
#include <vector>

#include "aviation/cloudlayer.h"
#include "aviation/griblayer.h"
#include "aviation/weatherbase.h"

namespace aviation::weather {

// The upper-air report of one grid point as the weather-data server sends it, one line:
//   GRIB aaaaa bbbbb 99LLL QNNNN | 99PPP TTTDD dddff | PPhhhhh TTTDD dddff(f) ... | Lcxxx Mcxxx Hcxxx
// A surface wind group of ///// says the source has no surface wind (IsWindKnown false); likewise
// 99/// no sea-level pressure (IsQnhKnown false), ///// no temperature, TTT// no dew point.
// Loading decodes the header only (enough to place the report); the levels on first use.
// Status: 1 not decoded yet (or no data), 0 decoded, 2 a field could not be taken out.
class Grib : public WeatherBase
{
public:
    Grib();
    Grib(std::wstring rawText, bool decodeNow);
    Grib(const Grib& other) = default;
    Grib& operator=(const Grib& other) = default;
    ~Grib() override;

    // 1 when already decoded, 2 after a failure taking a field out, 0 otherwise.
    int DecodeHeader() override;
    int Decode() override;

    // Latitude digits and quadrant/longitude group, e.g. 52310134; the key of the upper-air store.
    std::wstring GetPositionCode() const { return m_positionCode; }
    std::vector<GribLayer> GetLayers() const { return m_layers; }
    std::size_t GetLayerCount() const { return m_layers.size(); }
    GribLayer GetMaxWindLayer() const { return m_maxWind; }
    GribLayer GetTropopauseLayer() const { return m_tropopause; }
    CloudLayer GetLowCloud() const { return m_lowCloud; }
    CloudLayer GetMediumCloud() const { return m_mediumCloud; }
    CloudLayer GetHighCloud() const { return m_highCloud; }

    // The surface values as a level at altitude 0; does not decode first.
    GribLayer GetSurfaceLayer() const;
    // The values at the altitude: the level it lies on, the values interpolated between the two
    // levels around it, the lowest level's below it and the highest's above it; decodes first
    // when needed.
    GribLayer GetLayer(int altitudeFeet);
    // The values of a pressure level: the report's own level of that pressure, otherwise those at
    // the level's standard height (as GetLayer gives them).
    GribLayer GetLayerAtLevel(int hpa);

private:
    // The header alone (DecodeHeader) or the whole report (Decode): 0 done (or too short to try),
    // 1 decoded before, 2 failed.
    int DecodeParts(bool whole);
    // Each part reads from text at pos and moves pos past what it matched; false after a failure
    // taking a field out (error recorded, status 2).
    bool DecodeHeaderPart(const std::wstring& text, std::size_t& pos);
    bool DecodeSurfacePart(const std::wstring& text, std::size_t& pos);
    bool DecodeLevelPart(const std::wstring& text, std::size_t& pos);
    bool DecodeCloudPart(const std::wstring& text, std::size_t& pos);
    void Fail(const wchar_t* part, const wchar_t* kind, const char* what);

    std::wstring m_positionCode;
    std::vector<GribLayer> m_layers;
    GribLayer m_maxWind;
    GribLayer m_tropopause;
    CloudLayer m_lowCloud;
    CloudLayer m_mediumCloud;
    CloudLayer m_highCloud;
};

} // namespace aviation::weather

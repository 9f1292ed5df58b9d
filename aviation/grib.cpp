#include "aviation/grib.h"

#include <cmath>
#include <cstdlib>
#include <regex>
#include <stdexcept>
#include <utility>

#include "aviation/standardatmosphere.h"
#include "aviation/units.h"
#include "aviation/wstringhelpers.h"

namespace aviation::weather {

namespace {

// A report of 40 levels is under 1000 characters; anything longer is cut before matching so a
// broken line cannot make the matching slow.
constexpr std::size_t kMaxLineLength = 4096;
constexpr std::size_t kMinTextLength = 5;
constexpr std::size_t kMinLevelCount = 11;
constexpr int kCodeError = 3;
constexpr int kLowCloudBase = 5000;
constexpr int kMediumCloudBase = 18000;
constexpr int kHighCloudBase = 18000;
const wchar_t* const kNotGiven = L"/////";

const std::wregex& HeaderPattern()
{
    static const std::wregex re(L"^GRIB ([0-9]{5}) ([0-9]{5}) (99[0-9]{3}) ([0-9]{5})");
    return re;
}
const std::wregex& SurfacePattern()
{
    // A surface value the source does not give is written in slashes: "99///" no sea-level
    // pressure, "/////" no temperature or wind, "TTT//" a temperature without its dew point.
    static const std::wregex re(L"^(99(?:[0-9]{3}|///)) ([0-9]{3}(?:[0-9]{2}|//)|/////) ([0-9]{5}|/////)");
    return re;
}
const std::wregex& LevelPattern()
{
    static const std::wregex re(L"^([0-9/]{7}) ([0-9/]{5}) ([0-9]{5,6})");
    return re;
}
const std::wregex& CloudPattern(wchar_t letter)
{
    // "[" is accepted in the coverage digits as the server sends it; it reads 0.
    static const std::wregex low(L"^L([\\[0-9]{4})");
    static const std::wregex medium(L"^M([\\[0-9]{4})");
    static const std::wregex high(L"^H([\\[0-9]{4})");
    return letter == L'L' ? low : (letter == L'M' ? medium : high);
}

// Matches at pos only; on success moves pos past the match and the spaces after it.
bool MatchFront(const std::wstring& text, std::size_t& pos, const std::wregex& re, std::wsmatch& match)
{
    if (!std::regex_search(text.cbegin() + static_cast<std::ptrdiff_t>(pos), text.cend(), match, re,
                           std::regex_constants::match_continuous)) {
        return false;
    }
    pos += static_cast<std::size_t>(match.length(0));
    while (pos < text.size() && text[pos] == L' ') {
        ++pos;
    }
    return true;
}

// Leading decimal digits of a field; stops at the first other character, no digit reads 0.
int Digits(const std::wstring& field)
{
    int value = 0;
    for (wchar_t c : field) {
        if (c < L'0' || c > L'9') {
            break;
        }
        value = value * 10 + (c - L'0');
    }
    return value;
}

// substr throws std::out_of_range when start lies beyond the group, as the decoder expects.
int Field(const std::wstring& group, std::size_t start, std::size_t count = std::wstring::npos)
{
    return Digits(group.substr(start, count));
}

// TTTDD: temperature tenths (an odd value is negative) and dew-point depression code.
void ReadTemperatureGroup(const std::wstring& group, int& tenths, double& depression)
{
    tenths = Field(group, 0, 3);
    if (tenths % 2 != 0) {
        tenths = -tenths;
    }
    const int code = Field(group, 3, 2);
    depression = code <= 50 ? code / 10.0 : code - 50.0;
}

// dddff or dddfff; a direction above 360 carries 100 kt more.
Wind ReadWindGroup(const std::wstring& group)
{
    int direction = Field(group, 0, 3);
    int speed = Field(group, 3);
    if (direction > 360) {
        direction -= 360;
        speed += 100;
    }
    return Wind(direction, speed, -1.0, 0.0);
}

} // namespace

Grib::Grib() : m_lowCloud(0, 0, 0, -1), m_mediumCloud(0, 0, 0, -1), m_highCloud(0, 0, 0, -1)
{
    m_kind = KindGrib;
    m_status = 1;
}

Grib::Grib(std::wstring rawText, bool decodeNow)
    : WeatherBase(std::move(rawText)), m_lowCloud(0, 0, 0, -1), m_mediumCloud(0, 0, 0, -1), m_highCloud(0, 0, 0, -1)
{
    m_kind = KindGrib;
    m_status = 1;
    DecodeHeader();
    if (decodeNow) {
        Decode();
    }
}

Grib::~Grib() = default;

void Grib::Fail(const wchar_t* part, const wchar_t* kind, const char* what)
{
    SetError(std::wstring(L"(GribDecoder) - ") + part + kind + StringToWString(what), kCodeError, false);
    m_status = 2;
}

bool Grib::DecodeHeaderPart(const std::wstring& text, std::size_t& pos)
{
    std::wsmatch match;
    if (!MatchFront(text, pos, HeaderPattern(), match)) {
        SetError(L"(GribDecoder) - no Grib header found", kCodeError, false);
        return true;
    }
    try {
        const std::wstring latitudeGroup = match.str(3);
        const std::wstring longitudeGroup = match.str(4);
        const std::wstring latitudeDigits = latitudeGroup.substr(2);
        double latitude = static_cast<float>(Digits(latitudeDigits) / 10.0);
        double longitude = static_cast<float>(Digits(longitudeGroup.substr(1)) / 10.0);
        const wchar_t quadrant = longitudeGroup.at(0);
        if (quadrant == L'3' || quadrant == L'5') {
            latitude = -latitude;
        }
        if (quadrant == L'5' || quadrant == L'7') {
            longitude = -longitude;
        }
        m_latitude = latitude;
        m_longitude = longitude;
        m_positionCode = latitudeDigits + longitudeGroup;
    } catch (const std::out_of_range& e) {
        Fail(L"Grib Header Error:", L"Out of Range error: ", e.what());
        return false;
    }
    return true;
}

bool Grib::DecodeSurfacePart(const std::wstring& text, std::size_t& pos)
{
    std::wsmatch match;
    if (!MatchFront(text, pos, SurfacePattern(), match)) {
        SetError(L"(GribDecoder) - no Grib surface data found", kCodeError, false);
        return true;
    }
    try {
        const std::wstring pressureGroup = match.str(1);
        if (pressureGroup.find(L'/') == std::wstring::npos) {
            int pressure = Field(pressureGroup, 2);
            if (pressure < 800) {
                pressure += 1000;
            }
            m_qnh = static_cast<float>(pressure);
            m_qnhKnown = 1;
        }
        const std::wstring temperatureGroup = match.str(2);
        if (temperatureGroup != kNotGiven) {
            int tenths = 0;
            double depression = 0.0;
            ReadTemperatureGroup(temperatureGroup, tenths, depression);
            m_temperature = static_cast<float>(tenths) / 10.0f;
            m_temperatureKnown = 1;
            // Slashes for the depression: no dew point, not a saturated one.
            if (temperatureGroup.find(L'/') == std::wstring::npos) {
                m_dewPoint = static_cast<float>(m_temperature - depression);
                m_dewPointKnown = 1;
            }
        }
        // No wind at the ground, not a calm one.
        const std::wstring windGroup = match.str(3);
        const bool windGiven = windGroup != kNotGiven;
        m_wind = windGiven ? ReadWindGroup(windGroup) : Wind(0.0, -1.0, -1.0, 0.0);
        m_windKnown = windGiven ? 1 : 0;
    } catch (const std::out_of_range& e) {
        Fail(L"Grib Surface Error:", L"Out of Range error: ", e.what());
        return false;
    }
    return true;
}

bool Grib::DecodeLevelPart(const std::wstring& text, std::size_t& pos)
{
    std::wsmatch match;
    while (MatchFront(text, pos, LevelPattern(), match)) {
        try {
            const std::wstring levelGroup = match.str(1);
            const int code = Field(levelGroup, 0, 2);
            int pressure = code * 10;
            if (code == 0) {
                pressure = 1000;
            } else if (code == 92) {
                pressure = 925;
            }
            const std::wstring heightField = levelGroup.substr(2, 5);
            // A level without its height stands at the standard atmosphere's height of its pressure,
            // where the converter and the simulators' layers put it too.
            const bool heightMissing = heightField.find(L'/') != std::wstring::npos && code != 77 && code != 88;
            const int altitude = heightMissing ? standardatmosphere::LevelFeet(pressure)
                                               : static_cast<int>(units::MetresToFeet(Field(levelGroup, 2, 5)));
            int tenths = 0;
            double depression = 0.0;
            ReadTemperatureGroup(match.str(2), tenths, depression);
            const Wind wind = ReadWindGroup(match.str(3));
            const double temperature = tenths / 10.0;

            if (code == 77 || code == 88) {
                GribLayer marked;
                marked.SetAltitude(altitude);
                marked.SetWind(wind);
                marked.SetExactTemperature(temperature);
                marked.SetPressure(-1.0f);
                (code == 88 ? m_tropopause : m_maxWind) = marked;
                continue;
            }
            // The tenths kept; whole degrees rounded from them (-0.6 C is -1, not 0).
            m_layers.push_back(GribLayer::WithTenths(altitude, wind, temperature, temperature - depression,
                                                     static_cast<float>(pressure), -1.0f));
        } catch (const std::out_of_range& e) {
            Fail(L"Grib Level Error:", L"Out of Range error: ", e.what());
            return false;
        }
    }
    return true;
}

bool Grib::DecodeCloudPart(const std::wstring& text, std::size_t& pos)
{
    const struct
    {
        wchar_t letter;
        int base;
        CloudLayer* target;
    } clouds[] = {{L'L', kLowCloudBase, &m_lowCloud},
                  {L'M', kMediumCloudBase, &m_mediumCloud},
                  {L'H', kHighCloudBase, &m_highCloud}};
    for (const auto& cloud : clouds) {
        std::wsmatch match;
        if (!MatchFront(text, pos, CloudPattern(cloud.letter), match)) {
            continue;
        }
        try {
            const int coverage = Field(match.str(1), 0, 1);
            *cloud.target = CloudLayer(cloud.base, static_cast<unsigned char>(coverage), 0, -1);
        } catch (const std::out_of_range& e) {
            Fail(L"Grib Cloud Error:", L"Out of Range error: ", e.what());
            return false;
        }
    }
    return true;
}

int Grib::DecodeHeader()
{
    return DecodeParts(false);
}

int Grib::Decode()
{
    return DecodeParts(true);
}

int Grib::DecodeParts(bool whole)
{
    if (m_decoded) {
        return 1;
    }
    if (m_rawText.size() < kMinTextLength) {
        return 0;
    }
    m_layers.clear();
    const std::wstring text = m_rawText.substr(0, kMaxLineLength);
    std::size_t pos = 0;
    try {
        if (!DecodeHeaderPart(text, pos)) {
            return 2;
        }
        // The header alone leaves the report undecoded.
        if (!whole) {
            return 0;
        }
        if (!DecodeSurfacePart(text, pos) || !DecodeLevelPart(text, pos)) {
            return 2;
        }
        if (m_layers.size() < kMinLevelCount) {
            SetError(L"(GribDecoder) - too few layers of Level\n " + m_rawText, kCodeError, false);
        }
        if (!DecodeCloudPart(text, pos)) {
            return 2;
        }
    } catch (const std::exception& e) {
        // The matcher itself failed (e.g. out of memory); the report stays undecoded.
        Fail(whole ? L"Grib Level Error:" : L"Grib Header Error:", L"Error: ", e.what());
        return 2;
    }
    m_decoded = 1;
    m_status = 0;
    return 0;
}

GribLayer Grib::GetSurfaceLayer() const
{
    return GribLayer::WithTenths(0, m_wind, m_temperature, m_dewPoint, m_qnh, -1.0f);
}

GribLayer Grib::GetLayer(int altitudeFeet)
{
    if (!m_decoded) {
        Decode();
    }
    if (m_layers.empty()) {
        return GribLayer();
    }
    // Below the lowest level its values hold, above the highest that level's; in between a place
    // takes the level it lies on, or the values on the line between the two levels around it.
    if (altitudeFeet <= m_layers.front().GetAltitude()) {
        return m_layers.front();
    }
    if (altitudeFeet >= m_layers.back().GetAltitude()) {
        return m_layers.back();
    }
    for (std::size_t i = 0; i + 1 < m_layers.size(); ++i) {
        const GribLayer& lower = m_layers[i];
        const GribLayer& upper = m_layers[i + 1];
        if (lower.GetAltitude() == altitudeFeet) {
            return lower;
        }
        if (lower.GetAltitude() < altitudeFeet && upper.GetAltitude() > altitudeFeet) {
            return GribLayer::Between(lower, upper, altitudeFeet);
        }
    }
    // Levels out of order: the nearest one.
    const GribLayer* nearest = &m_layers.front();
    for (const GribLayer& layer : m_layers) {
        if (std::abs(layer.GetAltitude() - altitudeFeet) < std::abs(nearest->GetAltitude() - altitudeFeet)) {
            nearest = &layer;
        }
    }
    return *nearest;
}

GribLayer Grib::GetLayerAtLevel(int hpa)
{
    if (!m_decoded) {
        Decode();
    }
    for (const GribLayer& layer : m_layers) {
        if (static_cast<int>(std::lround(layer.GetPressure())) == hpa) {
            return layer;
        }
    }
    return GetLayer(standardatmosphere::LevelFeet(hpa));
}

} // namespace aviation::weather

#include "aviation/metar.h"

#include <regex>
#include <stdexcept>
#include <utility>

#include "aviation/reporttext.h"
#include "aviation/wstringhelpers.h"

namespace aviation::weather {

namespace {

// A step returns this to let the decode go on, otherwise the status it stops with.
constexpr int kGoOn = -1;
constexpr double kMetresPerSecondInKnots = 0.5144444;
constexpr double kMetresPerStatuteMile = 1609.0;
constexpr double kHundredthInchToHpa = 0.33864316;

// Every expression is built once; the engine is costly to set up.
struct Patterns
{
    std::wregex header{L"^([A-Z0-9]{4}) ([0-9]{6}Z)"};
    std::wregex modifier{L"^(AUTO|COR|RTD)"};
    std::wregex windKt{L"^([0-9/]{3})([0-9/]{2})KT"};
    std::wregex windGustKt{L"^([0-9]{3})([0-9]{2})G([0-9]{2})KT"};
    std::wregex windMps{L"^([0-9]{3})([0-9]{2})MPS"};
    std::wregex windGustMps{L"^([0-9]{3})([0-9]{2})G([0-9]{2})MPS"};
    std::wregex variableKt{L"^VRB([0-9]{2})KT"};
    std::wregex variableMps{L"^VRB([0-9]{2})MPS"};
    std::wregex variableGustKt{L"^VRB([0-9]{2})G([0-9]{2}KT)"};
    std::wregex variableGustMps{L"^VRB([0-9]{2})G([0-9]{2}MPS)"};
    std::wregex sector{L"^([0-9/]{3})V([0-9/]{3})"};
    std::wregex cavok{L"^(CAVOK)"};
    std::wregex milesFraction2{L"([0-9]{1})/([0-9]{2})SM"};
    std::wregex milesWholeFraction{L"([0-9]{1}) ([0-9]{1})/([0-9]{1})SM"};
    std::wregex milesFraction1{L"([0-9]{1})/([0-9]{1})SM"};
    std::wregex miles2{L"([0-9]{2}SM)"};
    std::wregex miles1{L"([0-9]{1}SM)"};
    std::wregex kilometres{L"([0-9]{1,2}KM)"};
    std::wregex metres{L"^(([0-9]{4})|([/]{4}))((NDV)|([NESW]{0,2}))*"};
    std::wregex metresAbove{L"^([P]{1})([0-9]{4})"};
    std::wregex directional{L"^([0-9]{4}[NESW/]{0,2})"};
    std::wregex runwayRange{
        L"^((R[0-9/]{2}[LRC/]*/[VMPUDN/]*[0-9/]{3,4}[VUDNPM/]*[0-9]*[VUDNPMFT/]*)|(R[0-9/]{2}[LR/]*/"
        L"[/VMPUDN]*))"};
    std::wregex weather{L"^(([-+]*[A-Z/]{4} )|([-+]*[A-Z/]{2} )|([-+]*[A-Z/]{6})|(NSC)|(NCD))"};
    std::wregex clouds{
        L"^(([A-Z/]{3}[0-9/]{3}[/]{3})|^([A-Z/]{3}[0-9/]{3}[A-Z/]{3})|^([A-Z/]{3}[0-9/]{3}[A-Z/]{2})|^([/]"
        L"{3}[A-Z/]{3})|^([/]{3}[A-Z/]{2})|^([A-Z/]{3}[0-9/]{3}))|(^(CLR)|^(SKC)|^(NSC)|^(VV[0-9/]{3}))"};
    std::wregex bothMinus{L"^M([0-9/]{2})/M([0-9/]{2})"};
    std::wregex dewMinus{L"^([0-9/]{2})/M([0-9/]{2})"};
    std::wregex bothPlus{L"^([0-9/]{2})/([0-9/]{2})"};
    std::wregex minusNoDew{L"^M([0-9/]{2})/ "};
    std::wregex qnh{L"^Q([0-9]{3,4})"};
    std::wregex altimeter{L"^A([0-9]{4})"};
    std::wregex runwayState{L"^(R[0-9]{2}[LR]*/[VMPUDN]*[0-9]{4}[VUDNPM]*[0-9]*[VUDNPM]*)"};
};

const Patterns& Expressions()
{
    static const Patterns patterns;
    return patterns;
}

// Every expression here starts with ^ or is wanted only at the front, so the engine is told
// not to try later start positions.
bool AtFront(const std::wregex& expression, const std::wstring& text, std::wsmatch& match, std::size_t skip = 0)
{
    return std::regex_search(text.cbegin() + static_cast<std::ptrdiff_t>(skip), text.cend(), match, expression,
                             std::regex_constants::match_continuous);
}

double ReadDouble(const std::wstring& text)
{
    return static_cast<double>(ReadLeadingInt(text));
}

// A visibility form at the front, or right after a P (more than) or M (less than) prefix;
// count is then everything to remove.
bool VisibilityAtFront(const std::wregex& expression, const std::wstring& text, std::wsmatch& match, std::size_t& count)
{
    if (AtFront(expression, text, match)) {
        count = static_cast<std::size_t>(match.length(0));
        return true;
    }
    if (!text.empty() && (text[0] == L'P' || text[0] == L'M') && AtFront(expression, text, match, 1)) {
        count = 1 + static_cast<std::size_t>(match.length(0));
        return true;
    }
    return false;
}

const wchar_t* CoverWord(int coverage)
{
    switch (coverage) {
    case 0:
        return L"Sky Clear";
    case 1:
    case 2:
        return L"Few";
    case 3:
    case 4:
        return L"Scattered";
    case 5:
    case 6:
    case 7:
        return L"Broken";
    case 8:
        return L"Overcast";
    default:
        return L"";
    }
}

} // namespace

Metar::Metar() : Metar(std::wstring())
{
}

Metar::Metar(std::wstring rawText)
    : WeatherBase(std::move(rawText)), m_cavok(0), m_intensity(0), m_nsc(0), m_temperatureSeaLevel(0.0f),
      m_dewPointSeaLevel(0.0f), m_synopVisibility(-1)
{
    m_kind = KindMetar;
}

Metar::~Metar() = default;

Metar& Metar::operator=(const Metar& other)
{
    WeatherBase::operator=(other);
    m_timeText = other.m_timeText;
    m_cavok = other.m_cavok;
    m_runwayVisualRange = other.m_runwayVisualRange;
    m_weatherText = other.m_weatherText;
    m_reportedWeatherText = other.m_reportedWeatherText;
    m_intensity = other.m_intensity;
    m_nsc = other.m_nsc;
    m_temperatureSeaLevel = other.m_temperatureSeaLevel;
    m_dewPointSeaLevel = other.m_dewPointSeaLevel;
    m_runwayState = other.m_runwayState;
    m_taf = other.m_taf;
    m_synopVisibility = other.m_synopVisibility;
    return *this;
}

Metar::SectionErrors Metar::ErrorTexts(Section section)
{
    switch (section) {
    case Section::Header:
        return {L"(MetarDecoder) - Error: Metar ICAO Regex-Error",
                L"(MetarDecoder) - Error: Metar ICAO - out of range"};
    case Section::Wind:
        return {L"Error: Metar Wind Regex-Error", L"Error: Metar Wind - out of range"};
    case Section::VariableSector:
        return {L"Error: Metar Wind variableRegex-Error", L"Error: Metar Wind variable - out of range"};
    case Section::Visibility:
        return {L"(Metar) - Error: Metar Visibility Regex-Error", L"(Metar) - Error: Metar Visibility - out of range"};
    // Runway visual ranges and runway states share the runway texts.
    case Section::RunwayVisualRange:
    case Section::RunwayState:
        return {L"(Metar) - Error: Metar Runway Regex-Error", L"Error: Metar Runway - out of range"};
    case Section::Weather:
        return {L"(Metar) - Error: Metar Weather phenomena Regex-Error",
                L"(Metar) - Error: Metar Weather phenomena - out of range"};
    case Section::Clouds:
        return {L"(Metar) - Error: Metar Cloud Regex-Error", L"(Metar) - Error: Metar Cloud - out of range"};
    case Section::Temperature:
        return {L"(Metar) - Error: Metar Temp/Dew Regex-Error", L"(Metar) - Error: Metar Temp/Dew - out of range"};
    case Section::Pressure:
        return {L"(Metar) - Error: Metar Pressure Regex-Error", L"Error: Metar Pressure - out of range"};
    }
    return {L"", L""};
}

template <typename Step> int Metar::Guarded(Step step, std::wstring& text, Section section)
{
    try {
        return (this->*step)(text);
    } catch (const std::out_of_range&) {
        SetError(ErrorTexts(section).rangeError, 3, false);
        m_status = 8;
        return 8;
    } catch (const std::exception&) {
        // std::regex_error and anything else the engine may throw.
        SetError(ErrorTexts(section).regexError, 3, false);
        m_status = 1;
        return 1;
    }
}

int Metar::DecodeStationTime(std::wstring& text)
{
    std::wsmatch match;
    if (!AtFront(Expressions().header, text, match)) {
        return kGoOn;
    }
    if (m_icao.empty()) {
        m_icao = match.str(1);
    }
    m_timeText = match.str(2).substr(0, 6);
    SetObservationTime(ReadLeadingInt(m_timeText.substr(0, 2)), ReadLeadingInt(m_timeText.substr(2, 2)),
                       ReadLeadingInt(m_timeText.substr(4, 2)));
    EraseFront(text, static_cast<std::size_t>(match.length(0)));
    return kGoOn;
}

int Metar::DecodeHeader()
{
    m_status = 9;
    if (m_rawText.size() < 10) {
        m_status = 7;
        return 7;
    }
    if (m_rawText.size() > kMaxReportLength) {
        SetError(L"(MetarDecoder) - Error: Metar line too long", 3, false);
        m_status = 1;
        return 1;
    }
    std::wstring text = m_rawText;
    const int result = Guarded(&Metar::DecodeStationTime, text, Section::Header);
    if (result != kGoOn) {
        return result;
    }
    m_headerDecoded = 1;
    m_status = 0;
    return 0;
}

int Metar::Decode()
{
    if (m_decoded == 0) {
        DecodeHeader();
    }
    m_decoded = 1;
    m_clouds.clear();
    std::wstring text = m_rawText;
    if (text.size() < 10) {
        m_status = 7;
        return 7;
    }
    if (text.size() > kMaxReportLength) {
        SetError(L"(MetarDecoder) - Error: Metar line too long", 3, false);
        m_status = 1;
        return 1;
    }

    struct Step
    {
        Section section;
        int (Metar::*run)(std::wstring&);
    };
    static const Step steps[] = {
        {Section::Header, &Metar::DecodeStationTime},
        {Section::Wind, &Metar::DecodeWind},
        {Section::VariableSector, &Metar::DecodeVariableSector},
        {Section::Visibility, &Metar::DecodeVisibility},
        {Section::RunwayVisualRange, &Metar::DecodeRunwayVisualRange},
        {Section::Weather, &Metar::DecodeWeather},
        {Section::Clouds, &Metar::DecodeClouds},
        {Section::Temperature, &Metar::DecodeTemperature},
        {Section::Pressure, &Metar::DecodePressure},
        {Section::RunwayState, &Metar::DecodeRunwayState},
    };
    for (const Step& step : steps) {
        const int result = Guarded(step.run, text, step.section);
        if (result != kGoOn) {
            return result;
        }
        if (step.section == Section::Header) {
            m_headerDecoded = 1;
        }
    }
    m_status = 0;
    return 0;
}

int Metar::DecodeWind(std::wstring& text)
{
    const Patterns& p = Expressions();
    std::wsmatch match;
    if (AtFront(p.modifier, text, match)) {
        EraseFront(text, static_cast<std::size_t>(match.length(0)));
    }

    if (AtFront(p.windKt, text, match)) {
        if (match.str(1) == L"///" || match.str(2) == L"//") {
            m_windKnown = 0;
        } else {
            m_wind = Wind(ReadDouble(match.str(1)), ReadDouble(match.str(2)), 0.0, 0.0);
            m_windKnown = 1;
        }
    } else {
        if (AtFront(p.windGustKt, text, match)) {
            m_wind = Wind(ReadDouble(match.str(1)), ReadDouble(match.str(2)), ReadDouble(match.str(3)), 0.0);
        } else if (AtFront(p.windMps, text, match)) {
            m_wind = Wind(ReadDouble(match.str(1)), ReadDouble(match.str(2)) / kMetresPerSecondInKnots, 0.0, 0.0);
        } else if (AtFront(p.windGustMps, text, match)) {
            m_wind = Wind(ReadDouble(match.str(1)), ReadDouble(match.str(2)) / kMetresPerSecondInKnots,
                          ReadDouble(match.str(3)) / kMetresPerSecondInKnots, 0.0);
        } else if (AtFront(p.variableKt, text, match)) {
            m_wind = Wind::Variable(ReadDouble(match.str(1)), 0.0);
        } else if (AtFront(p.variableMps, text, match)) {
            m_wind = Wind::Variable(ReadDouble(match.str(1)) / kMetresPerSecondInKnots, 0.0);
        } else if (AtFront(p.variableGustKt, text, match)) {
            m_wind = Wind::Variable(ReadDouble(match.str(1)), ReadDouble(match.str(2)));
        } else if (AtFront(p.variableGustMps, text, match)) {
            m_wind = Wind::Variable(ReadDouble(match.str(1)) / kMetresPerSecondInKnots,
                                    ReadDouble(match.str(2)) / kMetresPerSecondInKnots);
        } else {
            m_status = 2;
            return 2;
        }
        m_windKnown = 1;
    }
    EraseFront(text, static_cast<std::size_t>(match.length(0)));
    return kGoOn;
}

int Metar::DecodeVariableSector(std::wstring& text)
{
    std::wsmatch match;
    if (AtFront(Expressions().sector, text, match)) {
        SetWindVariable(ReadLeadingInt(match.str(1)), ReadLeadingInt(match.str(2)));
        EraseFront(text, static_cast<std::size_t>(match.length(0)));
    }
    return kGoOn;
}

int Metar::DecodeVisibility(std::wstring& text)
{
    const Patterns& p = Expressions();
    std::wsmatch match;
    std::size_t count = 0;
    if (AtFront(p.cavok, text, match)) {
        m_cavok = 1;
        m_visibility = 9999;
        m_cloudsKnown = 1;
        m_visibilityKnown = 1;
        EraseFront(text, static_cast<std::size_t>(match.length(0)));
        return kGoOn;
    }

    // Statute-mile and kilometre forms count only at the front (with their P/M prefix):
    // taking one from further on would cut the groups before it.
    bool found = false;
    if (VisibilityAtFront(p.milesFraction2, text, match, count) && ReadDouble(match.str(2)) != 0.0) {
        m_visibility = static_cast<int>(ReadDouble(match.str(1)) / ReadDouble(match.str(2)) * kMetresPerStatuteMile);
        found = true;
    } else if (VisibilityAtFront(p.milesWholeFraction, text, match, count) && ReadDouble(match.str(3)) != 0.0) {
        m_visibility = static_cast<int>(ReadLeadingInt(match.str(1)) * kMetresPerStatuteMile) +
                       static_cast<int>(ReadDouble(match.str(2)) / ReadDouble(match.str(3)) * kMetresPerStatuteMile);
        found = true;
    } else if (VisibilityAtFront(p.milesFraction1, text, match, count) && ReadDouble(match.str(2)) != 0.0) {
        m_visibility = static_cast<int>(ReadDouble(match.str(1)) / ReadDouble(match.str(2)) * kMetresPerStatuteMile);
        found = true;
    } else if (VisibilityAtFront(p.miles2, text, match, count)) {
        const std::wstring group = match.str(1);
        m_visibility = group.compare(0, 2, L"10") == 0 ? 9999 : ReadLeadingInt(group) * 1609;
        found = true;
    } else if (VisibilityAtFront(p.miles1, text, match, count)) {
        m_visibility = ReadLeadingInt(match.str(1)) * 1609;
        found = true;
    } else if (VisibilityAtFront(p.kilometres, text, match, count)) {
        m_visibility = ReadLeadingInt(match.str(1)) * 1000;
        found = true;
    } else if (AtFront(p.metres, text, match)) {
        m_visibility = match.str(1).find(L"////") != std::wstring::npos ? 9999 : ReadLeadingInt(match.str(1));
        count = static_cast<std::size_t>(match.length(0));
        found = true;
    } else if (AtFront(p.metresAbove, text, match)) {
        m_visibility = ReadLeadingInt(match.str(2));
        count = static_cast<std::size_t>(match.length(0));
        found = true;
    }

    if (found) {
        m_visibilityKnown = 1;
        EraseFront(text, count);
    } else {
        m_visibility = 9999;
        m_visibilityKnown = 0;
    }

    TrimWString(text);
    while (AtFront(p.directional, text, match)) {
        EraseFront(text, static_cast<std::size_t>(match.length(0)));
    }
    return kGoOn;
}

int Metar::DecodeRunwayVisualRange(std::wstring& text)
{
    m_runwayVisualRange.clear();
    std::wsmatch match;
    while (AtFront(Expressions().runwayRange, text, match)) {
        m_runwayVisualRange += match.str(0);
        m_runwayVisualRange += L' ';
        EraseFront(text, static_cast<std::size_t>(match.length(0)));
    }
    if (text.size() < 5) {
        m_status = 10;
        return 10;
    }
    return kGoOn;
}

int Metar::DecodeWeather(std::wstring& text)
{
    m_intensity = 2;
    m_weatherText.clear();
    m_reportedWeatherText.clear();
    std::wsmatch match;
    while (AtFront(Expressions().weather, text, match)) {
        std::wstring group = match.str(0);
        const std::size_t length = group.size();
        const bool sixLetterForm = match[4].matched;
        // A cover with unknown height (BKN///) fits the six-letter form but is a cloud group.
        if (sixLetterForm && group.size() >= 3 && group.compare(group.size() - 3, 3, L"///") == 0) {
            break;
        }
        if (group.find(L"NSC") != std::wstring::npos) {
            m_nsc = 1;
            AddCloud(CloudLayer(5000, 3, 0, m_elevation + 2000));
        }
        std::wstring sign;
        if (group[0] == L'-') {
            m_intensity = 1;
            sign = L"-";
            group.erase(0, 1);
        } else if (group[0] == L'+') {
            m_intensity = 3;
            sign = L"+";
            group.erase(0, 1);
        } else if (group[0] == L'/') {
            group.erase(0, 2);
        }
        m_weatherText += group;
        m_reportedWeatherText += sign + group;
        text.erase(0, length);
        // The six-letter form leaves its blank in front; a further weather group behind it
        // would otherwise stop the loop and hide clouds, temperature and pressure.
        if (sixLetterForm && text.size() > 1 && text[0] == L' ') {
            std::wsmatch next;
            if (AtFront(Expressions().weather, text, next, 1)) {
                m_weatherText += L' ';
                m_reportedWeatherText += L' ';
                text.erase(0, 1);
            }
        }
    }
    TrimWString(text);
    return kGoOn;
}

int Metar::DecodeClouds(std::wstring& text)
{
    std::wsmatch match;
    while (AtFront(Expressions().clouds, text, match)) {
        const std::wstring group = match.str(0);
        text.erase(0, group.size());

        int coverage = 0;
        if (group.find(L"FEW") != std::wstring::npos) {
            coverage = 2;
        } else if (group.find(L"SCT") != std::wstring::npos) {
            coverage = 4;
        } else if (group.find(L"BKN") != std::wstring::npos) {
            coverage = 7;
        } else if (group.find(L"OVC") != std::wstring::npos) {
            coverage = 8;
        } else if (group.find(L"VV") != std::wstring::npos) {
            coverage = 8;
        }
        std::wstring height;
        if (group.compare(0, 2, L"VV") == 0) {
            height = group.substr(2, 3);
        } else if (group.size() >= 6) {
            height = group.substr(3, 3);
        }
        int base = ReadLeadingInt(height) * 100;
        if (base == 0 && height.find(L"///") != std::wstring::npos) {
            base = 100;
        }
        unsigned char type = 0;
        if (group.find(L"CB") != std::wstring::npos) {
            type = 10;
        } else if (group.find(L"TCU") != std::wstring::npos) {
            type = 11;
        }
        if (coverage != 0) {
            AddCloud(CloudLayer(base, static_cast<unsigned char>(coverage), type, base + m_elevation));
        }
        TrimWString(text);
        m_cloudsKnown = 1;
    }
    return kGoOn;
}

int Metar::DecodeTemperature(std::wstring& text)
{
    const Patterns& p = Expressions();
    TrimWString(text);
    std::wsmatch match;
    if (AtFront(p.bothMinus, text, match)) {
        m_temperature = -static_cast<float>(ReadLeadingInt(match.str(1)));
        m_dewPoint = -static_cast<float>(ReadLeadingInt(match.str(2)));
        EraseFront(text, static_cast<std::size_t>(match.length(0)));
    } else if (AtFront(p.dewMinus, text, match)) {
        m_temperature = static_cast<float>(ReadLeadingInt(match.str(1)));
        m_dewPoint = -static_cast<float>(ReadLeadingInt(match.str(2)));
        EraseFront(text, static_cast<std::size_t>(match.length(0)));
    } else if (AtFront(p.bothPlus, text, match)) {
        m_temperature = static_cast<float>(ReadLeadingInt(match.str(1)));
        m_dewPoint = static_cast<float>(ReadLeadingInt(match.str(2)));
        EraseFront(text, static_cast<std::size_t>(match.length(0)));
    } else if (AtFront(p.minusNoDew, text, match)) {
        m_temperature = -static_cast<float>(ReadLeadingInt(match.str(1)));
        m_dewPoint = m_temperature - 3.0f;
        EraseFront(text, static_cast<std::size_t>(match.length(0)));
    }
    // Two degrees per thousand feet.
    const float elevationTerm = static_cast<float>(m_elevation) / 100.0f * 0.2f;
    m_temperatureSeaLevel = elevationTerm + m_temperature;
    m_dewPointSeaLevel = elevationTerm + m_dewPoint;
    return kGoOn;
}

int Metar::DecodePressure(std::wstring& text)
{
    const Patterns& p = Expressions();
    TrimWString(text);
    std::wsmatch match;
    if (AtFront(p.qnh, text, match)) {
        int qnh = ReadLeadingInt(match.str(1));
        if (qnh < 100) {
            qnh += 1000;
        }
        if (qnh < 800 || qnh > 1300) {
            m_qnh = 1013.0f;
            m_status = 6;
            return 6;
        }
        m_qnh = static_cast<float>(qnh);
        EraseFront(text, static_cast<std::size_t>(match.length(0)));
    } else if (AtFront(p.altimeter, text, match)) {
        m_qnh = static_cast<float>(ReadLeadingInt(match.str(1)) * kHundredthInchToHpa);
        EraseFront(text, static_cast<std::size_t>(match.length(0)));
    }
    return kGoOn;
}

int Metar::DecodeRunwayState(std::wstring& text)
{
    TrimWString(text);
    m_runwayState.clear();
    std::wsmatch match;
    while (AtFront(Expressions().runwayState, text, match)) {
        m_runwayState += match.str(0);
        m_runwayState += L' ';
        EraseFront(text, static_cast<std::size_t>(match.length(0)));
    }
    return kGoOn;
}

std::wstring Metar::GetInfoText(unsigned int visibilityOverride) const
{
    std::wstring info = L"Info: ";
    if (!m_timeText.empty()) {
        info += m_timeText + L"Z";
    }
    info += L"\n";
    info += L"ICAO: " + m_icao + L"\n";
    info += L"Name: " + m_name + L"\n";
    info += L"Country: " + m_country + L"\n";
    info += FormatWide(L"Position: %.02f°, %.02f°\n", m_latitude, m_longitude);
    info += FormatWide(L"Elevation: %ift\n", m_elevation);
    if (m_rawText.empty()) {
        return info;
    }
    if (m_wind.GetGust() == 0.0) {
        info += FormatWide(L"Wind: %03.0f°/%.0fkt\n", m_wind.GetDirection(), m_wind.GetSpeed());
    } else {
        info += FormatWide(L"Wind: %03.0f°/%.0fkt Gust %.0fkt\n", m_wind.GetDirection(), m_wind.GetSpeed(),
                           m_wind.GetGust());
    }
    if (m_windVariableFrom != -1 && m_windVariableTo != -1) {
        info += FormatWide(L"Wind Variable: %03.0f°-%03.0f°\n", static_cast<double>(m_windVariableFrom),
                           static_cast<double>(m_windVariableTo));
    }
    info +=
        FormatWide(L"Visibility: %im\n", visibilityOverride != 0 ? static_cast<int>(visibilityOverride) : m_visibility);
    if (!m_runwayVisualRange.empty()) {
        info += L"RVR: " + m_runwayVisualRange + L"\n";
    }
    if (!m_weatherText.empty()) {
        info += L"Weather phenomena: " + m_weatherText + L"\n";
    }
    for (const CloudLayer& layer : m_clouds) {
        info += L"Clouds: ";
        info += CoverWord(layer.GetCoverage());
        info += FormatWide(L" at %ift\n", layer.GetBase());
    }
    info +=
        FormatWide(L"Temperature/Dewpoint: %i°/%i°\n", static_cast<int>(m_temperature), static_cast<int>(m_dewPoint));
    info += FormatWide(L"QNH: %i hpa/%.02f Inch\n", static_cast<int>(m_qnh),
                       static_cast<double>(m_qnh) / kHundredthInchToHpa / 100.0);
    return info;
}

} // namespace aviation::weather

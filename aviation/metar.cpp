/*
 * Decodes one METAR line into the fields of a weather report and builds a text description from
 * them. Decode copies the raw text and runs a fixed table of steps in report order: station and
 * time, wind, variable sector, visibility, runway visual range, weather, clouds, temperature,
 * pressure and runway state. Each step reads only at the front of that shared copy and erases what
 * it recognises, so each step sees only what the earlier ones left. Guarded wraps every step and
 * turns a library exception into a status and an error text. The known flags the steps set decide
 * what GetInfoText shows as "not reported" and what VisibilityMayLieWithin accepts.
 */
#include "aviation/metar.h"

#include <algorithm>
#include <cmath>
#include <regex>
#include <stdexcept>
#include <utility>

#include "aviation/metar_p.h"
#include "aviation/reporttext.h"
#include "aviation/wstringhelpers.h"

namespace aviation::weather {

namespace {

using namespace metarparts;

// A step returns this to let the decode go on, otherwise the status it stops with.
constexpr int kGoOn = -1;
// The pressure step: the QNH group lies outside 800..1300 hPa; the decode goes on without a QNH.
constexpr int kGoOnQnhOutOfRange = -2;
// Dividing a speed in metres per second by this gives knots: 10 MPS becomes about 19.4 kt.
constexpr double kMetresPerSecondInKnots = 0.5144444;
constexpr double kMetresPerStatuteMile = 1609.344;
// One hundredth of an inch of mercury in hPa: an altimeter value of 2992 gives about 1013.2 hPa.
constexpr double kHundredthInchToHpa = 0.33864316;

// Maps a cover in eighths to its word. DecodeClouds stores 2, 4, 7 or 8 and the NSC layer 3; any
// value outside 0..8 gives an empty word.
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

// Less than the limit: the whole hundredths of a statute mile below it (the finest step the
// simulators' records keep), in metres. M1/4SM gives 386 m, 24 hundredths, where 1/4SM gives 402.
int BelowLimit(int metres)
{
    constexpr double kHundredthMile = 16.09344;
    // 402 m is 24.98 hundredths, which rounds up to 25; one less gives 24, and 24 x 16.09344 is
    // 386.2, truncated to 386.
    const double hundredths = std::ceil(metres / kHundredthMile) - 1.0;
    // Zero or negative hundredths, from a limit of 16 m or less, give 0.
    return hundredths > 0.0 ? static_cast<int>(hundredths * kHundredthMile) : 0;
}

// Statute miles in whole metres, never more (3SM is 4828 m, 1/16SM 100 m).
int Miles(double miles)
{
    // The clamp keeps a negative or huge mileage out of the int cast, and the cast truncates, so
    // the result never exceeds the true distance.
    return static_cast<int>(std::clamp(miles, 0.0, 1.0e5) * kMetresPerStatuteMile);
}

// More than the limit: the limit raised to its whole hundredth of a statute mile, in whole metres,
// so that no builder sends less than the limit itself.
int AboveLimit(int metres)
{
    constexpr double kHundredthMile = 16.09344;
    // The tiny epsilon keeps a limit that is already a whole hundredth from being raised one step
    // by rounding. P6SM: Miles(6) is 9656, which is 599.996 hundredths, rounded up to 600; that is
    // 9656.064 m, rounded up to 9657.
    return static_cast<int>(std::ceil(std::ceil(metres / kHundredthMile - 1e-9) * kHundredthMile));
}

} // namespace

Metar::Metar() : Metar(std::wstring())
{
}

// Intensity stays 0 until a full decode sets it, and a SYNOP visibility of -1 means none was
// attached.
Metar::Metar(std::wstring rawText)
    : WeatherBase(std::move(rawText)), m_cavok(0), m_intensity(0), m_nsc(0), m_temperatureSeaLevel(0.0f),
      m_dewPointSeaLevel(0.0f), m_synopVisibility(-1)
{
    m_kind = KindMetar;
}

Metar::~Metar() = default;

// The copy constructor is defaulted but this operator is written out, so any member added to Metar
// must also be copied here.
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
    m_visibilityMoreThan = other.m_visibilityMoreThan;
    m_cloudsOfUnknownBase = other.m_cloudsOfUnknownBase;
    return *this;
}

// Gives the two texts Guarded records for a section; a value not listed falls through to empty
// texts.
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

// std::out_of_range derives from std::exception, so it must be caught first to get the range text
// and status 8 rather than status 1.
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

// An ICAO already set is kept, not replaced. The first six characters of the time group are read
// as day, hour and minute, so 121650 gives day 12, 16:50. When the header doesn't match, nothing
// is erased and the decode goes on.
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
    // A time group shorter than six characters makes a later substr start past its end; the
    // resulting std::out_of_range becomes status 8 in Guarded.
    SetObservationTime(ReadLeadingInt(m_timeText.substr(0, 2)), ReadLeadingInt(m_timeText.substr(2, 2)),
                       ReadLeadingInt(m_timeText.substr(4, 2)));
    EraseFront(text, static_cast<std::size_t>(match.length(0)));
    return kGoOn;
}

// Reads only station and time, from a copy, so m_rawText stays as it was. Status 9 stands while
// the decode runs; a failure in the step leaves Guarded's status instead.
int Metar::DecodeHeader()
{
    m_status = 9;
    // A text of fewer than 10 characters ends with status 7 and records no error text.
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
    // Only a successful station and time step gets here, because DecodeStationTime returns nothing
    // but kGoOn unless it throws.
    m_headerDecoded = 1;
    m_status = 0;
    return 0;
}

// The header decode runs only on the first call, and its result is not used. The flags and cloud
// lists are reset here, so a second decode never reports a value or a layer left over from the
// first.
int Metar::Decode()
{
    if (m_decoded == 0) {
        DecodeHeader();
    }
    m_decoded = 1;
    m_clouds.clear();
    m_cloudsOfUnknownBase.clear();
    // Each decode says afresh what the report states.
    m_windKnown = 0;
    m_visibilityKnown = 0;
    m_cloudsKnown = 0;
    m_temperatureKnown = 0;
    m_dewPointKnown = 0;
    m_qnhKnown = 0;
    std::wstring text = m_rawText;
    // The length checks run again because DecodeHeader's status was ignored, and on later calls it
    // doesn't run at all.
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
    // Every step matches only at the front of the text, so the table must keep the order in which
    // groups appear in a report; a step moved later would find its group stuck behind one it
    // cannot read.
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
    // Holds 6 after an out-of-range QNH, so every step still runs and the decode then ends with
    // status 6.
    int endStatus = 0;
    for (const Step& step : steps) {
        // A group no step from here on can read costs only itself: it is left out, and what follows
        // is read as usual.
        if (step.section != Section::Header && step.section != Section::RunwayState) {
            // Runs before every step except the station and time step and the runway state step;
            // any result other than kGoOn ends the decode with that status.
            const int skipped = SkipUnreadable(text, step.section);
            if (skipped != kGoOn) {
                return skipped;
            }
        }
        int result = Guarded(step.run, text, step.section);
        // An out-of-range QNH is remembered and then treated as kGoOn, so the runway state step
        // still runs.
        if (result == kGoOnQnhOutOfRange) {
            endStatus = 6;
            result = kGoOn;
        }
        if (result != kGoOn) {
            return result;
        }
        if (step.section == Section::Header) {
            m_headerDecoded = 1;
        }
    }
    m_status = endStatus;
    return endStatus;
}

// An optional modifier group is dropped first. The wind forms are then tried in turn: knots,
// gusting knots, m/s, gusting m/s, and the variable forms of each. Speeds in m/s become knots
// before they are stored, and every form that matches marks the wind known.
int Metar::DecodeWind(std::wstring& text)
{
    const Patterns& p = Expressions();
    std::wsmatch match;
    if (AtFront(p.modifier, text, match)) {
        EraseFront(text, static_cast<std::size_t>(match.length(0)));
    }

    if (AtFront(p.windKt, text, match)) {
        // A direction of /// or a speed of // still consumes the group, but the wind stays
        // unknown, with -1 in the speed place.
        if (match.str(1) == L"///" || match.str(2) == L"//") {
            m_windKnown = 0;
            m_wind = Wind(0.0, -1.0, 0.0, 0.0);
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
            // No wind group: the wind is not reported (no speed, not a calm), and the rest is read.
            m_windKnown = 0;
            m_wind = Wind(0.0, -1.0, 0.0, 0.0);
            // Returns before the erase below, because no group matched and nothing may be removed.
            return kGoOn;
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
        // Both directions of the sector are read as whole numbers; GetInfoText shows the sector
        // only when neither is -1.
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
    // Reset first, so a more-than flag from an earlier decode cannot carry over.
    m_visibilityMoreThan = 0;
    // CAVOK makes both the visibility and the clouds known. It returns at once, so no directional
    // groups are dropped after it.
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
    // VisibilityAtFront also sets count, the length to erase. A zero denominator fails its test,
    // so nothing is divided by zero and the next form is tried.
    if (VisibilityAtFront(p.milesFraction2, text, match, count) && ReadDouble(match.str(2)) != 0.0) {
        m_visibility = Miles(ReadDouble(match.str(1)) / ReadDouble(match.str(2)));
        found = true;
    } else if (VisibilityAtFront(p.milesWholeFraction, text, match, count) && ReadDouble(match.str(3)) != 0.0) {
        m_visibility = Miles(ReadLeadingInt(match.str(1)) + ReadDouble(match.str(2)) / ReadDouble(match.str(3)));
        found = true;
    } else if (VisibilityAtFront(p.milesFraction1, text, match, count) && ReadDouble(match.str(2)) != 0.0) {
        m_visibility = Miles(ReadDouble(match.str(1)) / ReadDouble(match.str(2)));
        found = true;
    } else if (VisibilityAtFront(p.miles2, text, match, count)) {
        const std::wstring group = match.str(1);
        // A two-digit mileage that starts with 10 becomes 9999, meaning 10 km or more; any other
        // is converted, so 15 gives 24140 m.
        m_visibility = group.compare(0, 2, L"10") == 0 ? 9999 : Miles(ReadLeadingInt(group));
        found = true;
    } else if (VisibilityAtFront(p.miles1, text, match, count)) {
        m_visibility = Miles(ReadLeadingInt(match.str(1)));
        found = true;
    } else if (VisibilityAtFront(p.kilometres, text, match, count)) {
        m_visibility = ReadLeadingInt(match.str(1)) * 1000;
        found = true;
    } else if (const std::size_t metres = MetresGroup(text)) {
        const bool missing = text[0] == L'/';
        m_visibility = missing ? 9999 : ReadLeadingInt(text.substr(0, 4));
        count = metres;
        if (missing) {
            // //// says the visibility was not observed: it stays "not reported".
            EraseFront(text, count);
            m_visibilityKnown = 0;
            TrimWString(text);
            while (AtFront(p.directional, text, match)) {
                EraseFront(text, static_cast<std::size_t>(match.length(0)));
            }
            return kGoOn;
        }
        found = true;
    } else if (AtFront(p.metresAbove, text, match)) {
        m_visibility = ReadLeadingInt(match.str(2));
        count = static_cast<std::size_t>(match.length(0));
        found = true;
    }

    if (found) {
        // M says less than: the value goes under the limit, so that no builder sends the limit itself.
        if (text[0] == L'M' && count > static_cast<std::size_t>(match.length(0))) {
            m_visibility = BelowLimit(m_visibility);
        }
        // P says more than: at least the limit in whole metres (P6SM is 9657 m, not 6 x 1609).
        m_visibilityMoreThan = text[0] == L'P' && count > static_cast<std::size_t>(match.length(0)) ? 1 : 0;
        if (m_visibilityMoreThan) {
            m_visibility = AboveLimit(m_visibility);
        }
        m_visibilityKnown = 1;
        EraseFront(text, count);
    } else {
        // With no visibility group, 9999 is stored but marked unknown, so GetInfoText says "not
        // reported" and VisibilityMayLieWithin accepts any range.
        m_visibility = 9999;
        m_visibilityKnown = 0;
    }

    TrimWString(text);
    // Directional visibility groups after the main value are erased and not stored.
    while (AtFront(p.directional, text, match)) {
        EraseFront(text, static_cast<std::size_t>(match.length(0)));
    }
    return kGoOn;
}

int Metar::DecodeRunwayVisualRange(std::wstring& text)
{
    // Each runway visual range group is kept verbatim, followed by a blank.
    m_runwayVisualRange.clear();
    std::wsmatch match;
    while (AtFront(Expressions().runwayRange, text, match)) {
        m_runwayVisualRange += match.str(0);
        m_runwayVisualRange += L' ';
        EraseFront(text, static_cast<std::size_t>(match.length(0)));
    }
    // Fewer than five characters left ends the decode here with status 10, so weather, clouds,
    // temperature and pressure are not read.
    if (text.size() < 5) {
        m_status = 10;
        return 10;
    }
    return kGoOn;
}

int Metar::DecodeWeather(std::wstring& text)
{
    // Moderate is the default; a leading - or + in any group overrides it, and the last sign seen
    // wins.
    m_intensity = 2;
    m_weatherText.clear();
    m_reportedWeatherText.clear();
    std::wsmatch match;
    while (AtFront(Expressions().weather, text, match)) {
        std::wstring group = match.str(0);
        // A group that looks like a temperature stops the loop, so DecodeTemperature still finds
        // it at the front.
        if (TemperatureLike(group)) {
            break;
        }
        const std::size_t length = group.size();
        const bool sixLetterForm = match[4].matched;
        // A cover with unknown height (BKN///) fits the six-letter form but is a cloud group.
        if (sixLetterForm && group.size() >= 3 && group.compare(group.size() - 3, 3, L"///") == 0) {
            break;
        }
        // NSC also adds a layer with cover 3, shown as Scattered, and marks the report NSC.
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
        // The erase uses the length taken before the sign was removed, so exactly the matched
        // group leaves the input.
        text.erase(0, length);
        // The six-letter form leaves its blank in front; a further weather group behind it
        // would otherwise stop the loop and hide clouds, temperature and pressure.
        if (sixLetterForm && text.size() > 1 && text[0] == L' ') {
            std::wsmatch next;
            // When another weather group follows the blank, the blank becomes a separator in both
            // strings and is removed, so the next pass matches at the front.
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

// Cover is read as eighths: FEW 2, SCT 4, BKN 7, OVC and VV 8. The three digits after the cover,
// or after VV, are hundreds of feet, so BKN025 gives a base of 2500.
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
        const int base = ReadLeadingInt(height) * 100;
        unsigned char type = 0;
        if (group.find(L"CB") != std::wstring::npos) {
            type = 10;
        } else if (group.find(L"TCU") != std::wstring::npos) {
            type = 11;
        }
        // A height of slashes (or none, ///CB) is not reported: such a layer has no base, and none is
        // made up; its cover and type are kept apart.
        const bool baseUnknown = height.empty() || height.find(L'/') != std::wstring::npos;
        // A group with neither a cover nor a type, such as all slashes, adds no layer. A known
        // base with cover 0 adds none either, though it can still mark the clouds known.
        if (baseUnknown && (coverage != 0 || type != 0)) {
            m_cloudsOfUnknownBase.emplace_back(0, static_cast<unsigned char>(coverage), type, m_elevation);
        } else if (!baseUnknown && coverage != 0) {
            AddCloud(CloudLayer(base, static_cast<unsigned char>(coverage), type, base + m_elevation));
        }
        TrimWString(text);
        // ////// (not observed) states nothing; a cover, a clear sky or a vertical visibility does.
        if (coverage != 0 || group.find_first_not_of(L'/') != std::wstring::npos) {
            m_cloudsKnown = 1;
        }
    }
    return kGoOn;
}

int Metar::DecodeTemperature(std::wstring& text)
{
    TrimWString(text);
    std::wsmatch match;
    if (AtFront(Expressions().temperature, text, match)) {
        // A part written // (or left out) is not reported; it keeps its default and says so.
        if (match.str(2) != L"//") {
            // An M sign makes the value negative, so M05 gives -5. A // part keeps its earlier
            // value and stays unknown.
            m_temperature = static_cast<float>(ReadLeadingInt(match.str(2))) * (match.str(1) == L"M" ? -1.0f : 1.0f);
            m_temperatureKnown = 1;
        }
        if (match[4].matched && match.str(4) != L"//") {
            m_dewPoint = static_cast<float>(ReadLeadingInt(match.str(4))) * (match.str(3) == L"M" ? -1.0f : 1.0f);
            m_dewPointKnown = 1;
        }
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
        // A value under 100 is taken to have lost its leading 10, so 13 becomes 1013.
        if (qnh < 100) {
            qnh += 1000;
        }
        // The group is erased before the range check, so a later step never sees an out-of-range
        // group.
        EraseFront(text, static_cast<std::size_t>(match.length(0)));
        if (qnh < 800 || qnh > 1300) {
            // Not a pressure that can be: no QNH is reported, and the rest is still read.
            m_qnhKnown = 0;
            return kGoOnQnhOutOfRange;
        }
        m_qnh = static_cast<float>(qnh);
        m_qnhKnown = 1;
    } else if (AtFront(p.altimeter, text, match)) {
        // The altimeter group holds hundredths of an inch of mercury, converted to hPa.
        m_qnh = static_cast<float>(ReadLeadingInt(match.str(1)) * kHundredthInchToHpa);
        m_qnhKnown = 1;
        EraseFront(text, static_cast<std::size_t>(match.length(0)));
    } else if (AtFront(p.pressureMissing, text, match)) {
        // A missing-pressure group is consumed, and the QNH stays unknown.
        EraseFront(text, static_cast<std::size_t>(match.length(0)));
    }
    return kGoOn;
}

int Metar::DecodeRunwayState(std::wstring& text)
{
    TrimWString(text);
    // Collected verbatim like the runway visual ranges, each followed by a blank.
    m_runwayState.clear();
    std::wsmatch match;
    while (AtFront(Expressions().runwayState, text, match)) {
        m_runwayState += match.str(0);
        m_runwayState += L' ';
        EraseFront(text, static_cast<std::size_t>(match.length(0)));
    }
    return kGoOn;
}

// An unknown visibility fits any range with min no greater than max. A value of 9999 fits when max
// reaches 10000. A more-than value such as 9657 fits when max reaches it, whatever min is. Any
// other value must lie between min and max.
bool Metar::VisibilityMayLieWithin(int minMetres, int maxMetres) const
{
    if (m_visibilityKnown == 0) {
        return minMetres <= maxMetres;
    }
    if (m_visibility == 9999) {
        return maxMetres >= 10000;
    }
    if (m_visibilityMoreThan != 0) {
        return maxMetres >= m_visibility;
    }
    return m_visibility >= minMetres && m_visibility <= maxMetres;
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
    // Without raw text only the station lines are returned; the weather lines would show nothing
    // but stored defaults.
    if (m_rawText.empty()) {
        return info;
    }
    const std::wstring notReported = L"not reported";
    if (m_windKnown == 0) {
        info += L"Wind: " + notReported + L"\n";
    } else {
        info += L"Wind: " + WindText(m_wind.GetDirection(), m_wind.GetSpeed(), m_wind.IsVariable());
        info += m_wind.GetGust() == 0.0 ? std::wstring(L"\n") : FormatWide(L" Gust %.0fkt\n", m_wind.GetGust());
    }
    // -1 on either end means no variable sector was set.
    if (m_windVariableFrom != -1 && m_windVariableTo != -1) {
        info += FormatWide(L"Wind Variable: %03.0f°-%03.0f°\n", static_cast<double>(m_windVariableFrom),
                           static_cast<double>(m_windVariableTo));
    }
    // A non-zero override is shown even when the report gives no visibility.
    if (visibilityOverride != 0) {
        info += FormatWide(L"Visibility: %im\n", static_cast<int>(visibilityOverride));
    } else if (m_visibilityKnown == 0) {
        info += L"Visibility: " + notReported + L"\n";
    } else {
        info += FormatWide(L"Visibility: %im\n", m_visibility);
    }
    if (!m_runwayVisualRange.empty()) {
        info += L"RVR: " + m_runwayVisualRange + L"\n";
    }
    if (!m_weatherText.empty()) {
        info += L"Weather phenomena: " + m_weatherText + L"\n";
    }
    // The NSC layer counts as a layer, so NSC alone never prints "not reported".
    if (m_cloudsKnown == 0 && m_clouds.empty()) {
        info += L"Clouds: " + notReported + L"\n";
    }
    for (const CloudLayer& layer : m_clouds) {
        info += L"Clouds: ";
        info += CoverWord(layer.GetCoverage());
        info += FormatWide(L" at %ift\n", layer.GetBase());
    }
    // Layers with an unknown base are listed after the others, with CB or TCU when a type was
    // given.
    for (const CloudLayer& layer : m_cloudsOfUnknownBase) {
        const std::wstring type = layer.GetType() == 10 ? L"CB" : layer.GetType() == 11 ? L"TCU" : L"";
        info += L"Clouds: ";
        if (layer.GetCoverage() == 0) {
            info += type + L", amount and base " + notReported + L"\n";
        } else {
            info += CoverWord(layer.GetCoverage()) + (type.empty() ? L"" : L" " + type) + L", base " + notReported +
                    L"\n";
        }
    }
    const auto degrees = [&notReported](bool known, float value) {
        return known ? FormatWide(L"%i°", static_cast<int>(value)) : notReported;
    };
    info += L"Temperature/Dewpoint: " + degrees(m_temperatureKnown != 0, m_temperature) + L"/" +
            degrees(m_dewPointKnown != 0, m_dewPoint) + L"\n";
    if (m_qnhKnown == 0) {
        info += L"QNH: " + notReported + L"\n";
    } else {
        // Converts back to inches of mercury: 1013 hPa gives about 29.91.
        info += FormatWide(L"QNH: %i hpa/%.02f Inch\n", static_cast<int>(m_qnh),
                           static_cast<double>(m_qnh) / kHundredthInchToHpa / 100.0);
    }
    return info;
}

} // namespace aviation::weather

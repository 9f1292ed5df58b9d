/*
 * Decodes synoptic reports of land stations (AAXX), ships (BBXX) and mobile stations (OOXX) into
 * the WeatherBase fields by matching one group at a time at the front of the text and erasing
 * whatever each match takes. ReadHeader reads the station number or position and the time;
 * ParseHeader runs it leniently and alone, while Decode runs it strictly and then sections 1 to 5
 * in order on a shared working copy. Each section decoder looks only at the front of that copy, so
 * a group none of them recognises stops all matching after it. Every expression lives in one
 * lazily built Patterns object, and a Stage object records which group is being read so that
 * Decode's handlers can name it.
 */
#include "aviation/synop.h"

#include <cmath>
#include <regex>
#include <stdexcept>
#include <utility>
#include <vector>

#include "aviation/reporttext.h"

namespace aviation::weather {

namespace {

// Multiplier from metres per second to knots, used only when the wind-unit digit says speeds are
// in metres per second.
constexpr double kKnotsPerMetrePerSecond = 1.943844492;

// Builds the expressions in list order, so a section's groups can be skipped in that same order.
std::vector<std::wregex> Build(std::initializer_list<const wchar_t*> sources)
{
    std::vector<std::wregex> result;
    for (const wchar_t* source : sources) {
        result.emplace_back(source);
    }
    return result;
}

// Every expression is built once; the engine is costly to set up.
struct Patterns
{
    // Lenient header: slashes are allowed in the station number, which is enough for ParseHeader
    // to place the report.
    std::wregex land{L"^AAXX[[:blank:]]{0,}([0-9/]{5})[[:blank:]]{0,}([0-9/]{5})"};
    // Strict header for the full decode: the five-digit station number must be all digits.
    std::wregex landStrict{L"^AAXX[[:blank:]]{0,}([0-9/]{5})[[:blank:]]{0,}([0-9]{5})"};
    // The call sign with its blanks is one optional part: two runs of blanks with nothing between
    // them could share a long run in every way, each tried when the groups after them do not fit.
    std::wregex ship{L"^BBXX[[:blank:]]{0,}(?:([0-9A-Za_Z]{1,7})[[:blank:]]{0,})?([0-9/]{5})[[:blank:]]{0,}(99[0-9]{3})[["
                     L":blank:]]{0,}([0-9]{5})[[:blank:]]{0,}([0-9/]{5})"};
    std::wregex mobile{L"^OOXX[[:blank:]]{0,}(?:([0-9A-Za_Z]{1,5})[[:blank:]]{0,})?([0-9/]{5})[[:blank:]]{0,}(99[0-9]{3})[["
                       L":blank:]]{0,}([0-9]{5})[[:blank:]]{0,}([0-9/]{5})"};

    // iRiXhVV: captures 1 to 4 are precipitation indicator, iX, cloud-height digit h and
    // visibility VV.
    std::wregex visibility{L"^[[:blank:]]{0,}([0-4]{1})([0-7]{1})([0-9/]{1})([0-9/]{2})"};
    std::wregex wind{L"^[[:blank:]]{0,}([0-9/]{1})([0-9/]{2})([0-9/]{2})"};
    // Follows a wind group whose speed is 99 and carries the speed as three digits.
    std::wregex windHigh{L"^[[:blank:]]{0,}00([0-9/]{3})"};
    std::wregex temperature{L"^[[:blank:]]{0,}1([0-1]{1})([0-9/]{3})"};
    std::wregex dewPoint{L"^[[:blank:]]{0,}2([019]{1})([0-9/]{3})"};
    std::wregex stationPressure{L"^[[:blank:]]{0,}3([0-9/]{4})"};
    // A 4 group whose second character is 0 or 9 is read as sea-level pressure; other second
    // digits fall to the geopotential pattern below.
    std::wregex seaLevelPressure{L"^[[:blank:]]{0,}4([09]{1}[0-9/]{3})"};
    std::wregex geopotential{L"^[[:blank:]]{0,}4([12578]{1}[0-9/]{3})"};
    std::wregex tendency{L"^[[:blank:]]{0,}5([0-8]{1})([0-9/]{3})"};
    std::wregex precipitation{L"^[[:blank:]]{0,}6([0-9/]{3})([0-9/]{1})"};
    std::wregex presentWeather{L"^[[:blank:]]{0,}7([0-9/]{2})([0-9/]{1})([0-9/]{1})"};
    std::wregex cloudTypes{L"^[[:blank:]]{0,}8([0-9/]{1})([0-9/]{1})([0-9/]{1})([0-9/]{1})"};

    std::wregex section2{L"^222([0-9/]{2})"};
    std::vector<std::wregex> section2Groups =
        Build({L"^0([0-9/]{4})", L"^1([0-9/]{4})", L"^2([0-9/]{4})", L"^3([0-9/]{4})", L"^4([0-9/]{4})",
               L"^5([0-9/]{4})", L"^6([0-9/]{4})", L"^7([0-9/]{4})", L"^4([0-9/]{4})"});

    std::wregex section3{L"^333[[:blank:]]{0,}"};
    std::vector<std::wregex> section3Groups =
        Build({L"^0([0-9/]{4})", L"^1([01]{1})([0-9/]{3})", L"^2([01]{1})([0-9/]{3})",
               L"^3([0-9/]{1})([01]{1})([0-9/]{2})", L"^4([01]{1})([0-9/]{3})", L"^55([0-9/]{3})", L"^2([0-9/]{4})",
               L"^3([0-9/]{4})", L"^4([0-9/]{4})", L"^553([0-9/]{2})", L"^2([0-9/]{4})", L"^3([0-9/]{4})",
               L"^4([0-9/]{4})", L"^6([0-9/]{3})([0-9/]{1})", L"^7([0-9/]{4})"});
    std::wregex cloudLayer3{L"^8([0-9/]{1})([0-9/]{1})([0-9/]{2})"};
    std::wregex phenomena{L"^9([0-9/]{2})([0-9/]{2})"};

    std::wregex section4{L"^444[[:blank:]]{0,}"};
    std::wregex section4Group{L"^([0-9/]{5})"};

    // Section 5 is entered only when the 555 marker is followed by both its 0 and 1 groups;
    // otherwise the whole section is left alone.
    std::wregex section5{L"^555[[:blank:]]{0,}(0[01][0-9/]{3})[[:blank:]]{0,}(1[0-9/]{4})"};
    std::wregex section5Group2{L"^(2[01]{1}[0-9/]{3})"};
    // The 23, 24 and 25 groups are taken whole: leaving their last digit in front would block
    // the cloud and gust groups behind them.
    std::vector<std::wregex> section5Groups =
        Build({L"^(22[0-9/]{3})", L"^(23[0-9/]{3})", L"^(24[0-9/]{3})", L"^(25[0-9/]{3})", L"^(26[0-9/]{3})",
               L"^(3[0-9/]{4})", L"^(4[0-9/]{4})", L"^(5[0-9/]{4})", L"^(7[0-9/]{4})"});
    std::wregex cloudLayer5{L"^(8[0-9/]{4})"};
    // The gust patterns capture the whole group, so the speed is read from its fourth and fifth
    // characters.
    std::wregex gust910{L"^(910[0-9/]{2})"};
    std::wregex gust911{L"^(911[0-9/]{2})"};
    std::wregex pic{L"^PIC[[:blank:]]{0,}([0-9/]{2})"};
    std::wregex bot{L"^BOT[[:blank:]]{0,}([0-9/]{5})"};
};

const Patterns& Expressions()
{
    // Function-local static: built on the first decode and shared by every report after it; if
    // construction throws, the exception reaches the caller's handler and the next call tries
    // again.
    static const Patterns patterns;
    return patterns;
}

bool AtFront(const std::wregex& expression, const std::wstring& text, std::wsmatch& match)
{
    // match_continuous pins the match to the first character, so a group later in the text is
    // never taken for the one expected at the front.
    return std::regex_search(text, match, expression, std::regex_constants::match_continuous);
}

// Takes a group off the front when it is there; nothing of it is kept.
void Skip(const std::wregex& expression, std::wstring& text)
{
    std::wsmatch match;
    if (AtFront(expression, text, match)) {
        EraseFront(text, static_cast<std::size_t>(match.length(0)));
    }
}

// Cloud-height digit h of section 1, feet above the station.
int LowCloudBase(int code)
{
    static const int kBases[] = {166, 333, 666, 1000, 2000, 3333, 5000, 6666, 8333, 10000};
    // The index is the single digit h, 0 to 9; the slash case is handled by the caller before this
    // is reached.
    return kBases[code];
}

// Height code hshs of a cloud-layer group, feet above the station.
int CloudBase(int code)
{
    // Worked values: 30 gives 3000, 52 gives 0, 60 gives (60-50)*1000 = 10000, 85 gives
    // (85-74)*5000 = 55000, 92 gives 3*166 = 498, and 97 gives 3*500*3.3285, truncated to 4992.
    if (code <= 50) {
        return code * 100;
    }
    if (code <= 55) {
        return 0;
    }
    if (code <= 80) {
        return (code - 50) * 1000;
    }
    if (code <= 89) {
        return (code - 74) * 5000;
    }
    if (code <= 95) {
        return (code - 89) * 166;
    }
    return static_cast<int>((code - 94) * 500 * 3.3285);
}

// Visibility code VV in metres; 51 to 55 are unused codes and keep the current value.
int VisibilityFromCode(int code, int current)
{
    // Examples: 30 gives 3000 m, 53 keeps the current value, 60 gives 10000 m, and 90 to 99 each
    // take the table entry at code minus 90.
    static const int kLastCodes[] = {40, 50, 200, 500, 1000, 2000, 4000, 10000, 20000, 60000};
    if (code <= 50) {
        return code * 100;
    }
    if (code <= 55) {
        return current;
    }
    if (code <= 80) {
        return (code - 50) * 1000;
    }
    if (code <= 89) {
        return (code - 74) * 5000;
    }
    return kLastCodes[code - 90];
}

// Groups 3 and 4: tenths of hPa, or whole hPa when the last digit is missing.
double PressureFromGroup(const std::wstring& digits)
{
    // Example: 0132 reads as 132, i.e. 13.2, which is below 300 and so becomes 1013.2; 9987 gives
    // 998.7 and stays; 013/ gives 13 and so 1013.
    double value = digits.at(3) == L'/' ? ReadLeadingInt(digits.substr(0, 3)) : ReadLeadingInt(digits) / 10.0;
    // The group drops the thousands digit, so values below 300 belong above 1000 hPa.
    if (value < 300.0) {
        value += 1000.0;
    }
    return value;
}

// Magnus formula over water (t >= 0) or ice, as for upper-air levels.
double SaturationPressure(double celsius)
{
    return celsius >= 0.0 ? 6.1078 * std::pow(10.0, 7.5 * celsius / (237.3 + celsius))
                          : 6.1078 * std::pow(10.0, 7.6 * celsius / (240.7 + celsius));
}

double DewPointFromHumidity(double celsius, double humidity)
{
    // Inverts the Magnus formula: x is the base-10 logarithm of the actual vapour pressure over
    // 6.1078, and the branch mirrors the water and ice constants of SaturationPressure.
    const double x = std::log10(humidity / 100.0 * SaturationPressure(celsius) / 6.1078);
    return x >= 0.0 ? 237.3 * x / (7.5 - x) : 240.7 * x / (7.6 - x);
}

} // namespace

// What the full decode is reading, so that one handler can name it in its error text.
struct Synop::Stage
{
    // Starts with header texts, so an exception thrown before any section has begun is reported as
    // a header failure.
    const wchar_t* regexError = L"(SynopDecoder) - Error: Header - Regex-Error";
    const wchar_t* rangeError = L"(SynopDecoder) - Error: Header - out of range";
    // Set only when a temperature or dew point with no slash in its digits has been read;
    // FullDecode uses them to decide whether to derive a dew point from the humidity.
    bool temperatureRead = false;
    bool dewPointRead = false;

    void Enter(const wchar_t* regexText, const wchar_t* rangeText)
    {
        regexError = regexText;
        rangeError = rangeText;
    }
};

Synop::Synop() : Synop(std::wstring())
{
}

// Defaults stand for nothing read yet: time 000000Z, a land report, wind unit 4 (not given) and
// zero humidity, pressures and gusts.
Synop::Synop(std::wstring rawText)
    : WeatherBase(std::move(rawText)), m_timeText(L"000000Z"), m_cloudGroups(0), m_synopType(TypeLand), m_windUnit(4),
      m_precipitationIndicator(0), m_lowCloud(0, 0, 0, -1), m_cloudTypeLow(0), m_cloudTypeMiddle(0), m_cloudTypeHigh(0),
      m_humidity(0.0), m_stationPressure(0.0), m_section5Group1(0.0), m_section5Group2(0.0), m_gust910(0), m_gust911(0),
      m_gust911Second(0)
{
    m_kind = KindSynop;
    // 6 marks the report as not yet parsed.
    m_status = 6;
}

Synop::~Synop() = default;

double Synop::ToKnots(double speed) const
{
    // Unit digits 0 and 1 mean metres per second; 10 m/s becomes 19.44 kt. Any other value passes
    // the speed through unchanged.
    return m_windUnit <= 1 ? speed * kKnotsPerMetrePerSecond : speed;
}

int Synop::ToKnotsTruncated(int speed) const
{
    // Same conversion truncated to whole knots: 10 m/s gives 19.
    return m_windUnit <= 1 ? static_cast<int>(speed * kKnotsPerMetrePerSecond) : speed;
}

int Synop::ReadHeader(bool strict, std::size_t& removed)
{
    const Patterns& p = Expressions();
    std::wsmatch match;
    // Only a slash or a digit from 0 to 3 changes the unit; any other digit leaves the value that
    // was there before.
    auto readWindUnit = [this](wchar_t indicator) {
        if (indicator == L'/') {
            m_windUnit = 4;
        } else if (indicator >= L'0' && indicator <= L'3') {
            m_windUnit = static_cast<std::uint8_t>(indicator - L'0');
        }
    };

    // The land pattern is tried first; the ship and mobile patterns are tried only when it fails.
    if (AtFront(strict ? p.landStrict : p.land, m_rawText, match)) {
        const std::wstring dayHour = match.str(1);
        // Example: day-hour group 12064 gives the time text 1206 followed by 00Z, observation day
        // 12 and hour 06, and wind-unit digit 4.
        m_timeText = dayHour.substr(0, 4) + L"00Z";
        SetObservationTime(ReadLeadingInt(dayHour.substr(0, 2)), ReadLeadingInt(dayHour.substr(2, 2)), 0);
        readWindUnit(dayHour.at(4));
        // For land reports the five-digit station number serves as the identifier.
        m_icao = match.str(2);
        m_synopType = TypeLand;
        removed = static_cast<std::size_t>(match.length(0));
        return 0;
    }

    const bool ship = AtFront(p.ship, m_rawText, match);
    if (!ship && !AtFront(p.mobile, m_rawText, match)) {
        return 1;
    }
    const std::wstring dayHour = match.str(2);
    const std::wstring latitude = match.str(3);
    const std::wstring longitude = match.str(4);
    SetObservationTime(ReadLeadingInt(dayHour.substr(0, 2)), ReadLeadingInt(dayHour.substr(2, 2)), 0);
    readWindUnit(dayHour.at(4));
    // Ships and mobile stations have no station number, so the concatenated position groups serve
    // as the identifier and the call sign, which may be empty, becomes the name.
    m_icao = latitude + longitude;
    m_name = match.str(1);
    // Example: latitude 99523 gives 52.3 and longitude 10134 gives 13.4, with quadrant digit 1.
    const double degreesNorth = ReadLeadingInt(latitude.substr(2, 3)) / 10.0;
    const double degreesEast = ReadLeadingInt(longitude.substr(1, 4)) / 10.0;
    // The quadrant digit sets the signs: 1 north and east, 3 south and east, 5 south and west, 7
    // north and west; any other digit gives status 2.
    switch (longitude.at(0)) {
    case L'1':
        m_latitude = degreesNorth;
        m_longitude = degreesEast;
        break;
    case L'3':
        m_latitude = -degreesNorth;
        m_longitude = degreesEast;
        break;
    case L'5':
        m_latitude = -degreesNorth;
        m_longitude = -degreesEast;
        break;
    case L'7':
        m_latitude = degreesNorth;
        m_longitude = -degreesEast;
        break;
    default:
        return 2;
    }
    m_synopType = ship ? TypeShip : TypeMobile;
    // The group after the position is the section-1 iRiXhVV group: it stays for section 1.
    removed = static_cast<std::size_t>(match.position(4) + match.length(4));
    return 0;
}

int Synop::DecodeHeader()
{
    // The type and wind unit are reset here, because ReadHeader changes the wind unit only for the
    // digits it recognises.
    m_synopType = TypeLand;
    m_windUnit = 4;
    return ParseHeader();
}

int Synop::ParseHeader()
{
    // Clears the decoder's state first, so a failure leaves status and error text describing this
    // attempt.
    m_cloudGroups = 0;
    m_status = 6;
    SetError(L"", 0, false);
    // A text shorter than ten characters cannot hold the header groups; it stays at status 6
    // without an error text.
    if (m_rawText.size() < 10) {
        return 6;
    }
    if (m_rawText.size() > kMaxReportLength) {
        SetError(L"(SynopDecoder) - Error: Header - report too long: " + m_rawText.substr(0, 80), 0, false);
        m_status = 1;
        return 1;
    }
    int result = 0;
    // Expression failures surface as exceptions: std::out_of_range gives status 4, and any other
    // std::exception gives status 1.
    try {
        std::size_t removed = 0;
        result = ReadHeader(false, removed);
    } catch (const std::out_of_range&) {
        SetError(L"(SynopDecoder) - Error: Header - out of range: " + m_rawText, 0, false);
        m_status = 4;
        return 4;
    } catch (const std::exception&) {
        SetError(L"(SynopDecoder) - Error: Header - Regex-Error: " + m_rawText, 0, false);
        m_status = 1;
        return 1;
    }
    // Status 1 from ReadHeader means no header pattern matched; status 2 (unknown quadrant) is
    // returned without an error text.
    if (result == 1) {
        SetError(L"(SynopDecoder) - Error: Header - No Synop Type founded: " + m_rawText, 0, false);
    }
    if (result != 0) {
        m_status = result;
        return result;
    }
    // Marks that the header alone has been read; Decode does not check this and reads the header
    // again.
    m_headerDecoded = 1;
    m_status = 0;
    return 0;
}

int Synop::Decode()
{
    // Only a decode that finished sets m_decoded, so a failed decode can be retried, and the
    // stored status is returned after success.
    if (m_decoded != 0) {
        return m_status;
    }
    if (m_rawText.size() < 10) {
        m_status = 6;
        return 6;
    }
    if (m_rawText.size() > kMaxReportLength) {
        SetError(L"(SynopDecoder) - Error: Header - report too long", 0, false);
        m_status = 1;
        return 1;
    }
    m_status = 0;
    // Local to this call; FullDecode moves it from group to group so that the handlers below
    // report the group being read when the exception was thrown.
    Stage stage;
    try {
        return FullDecode(stage);
    } catch (const std::out_of_range&) {
        SetError(stage.rangeError, 3, false);
        m_status = 4;
        return 4;
    } catch (const std::exception&) {
        SetError(stage.regexError, 0, false);
        m_status = 1;
        return 1;
    }
}

int Synop::FullDecode(Stage& stage)
{
    std::size_t removed = 0;
    const int header = ReadHeader(true, removed);
    if (header != 0) {
        m_status = header;
        return header;
    }
    // The raw text is kept whole; sections erase from this copy only.
    std::wstring text = m_rawText;
    EraseFront(text, removed);

    // The order matters: each section expects the previous one to have taken its groups off the
    // front.
    DecodeSection1(text, stage);
    DecodeSection2(text, stage);
    DecodeSection3(text, stage);
    DecodeSection4(text, stage);
    DecodeSection5(text, stage);

    // 29UUU gives the relative humidity, not a dew point; derive one when none was reported.
    if (!stage.dewPointRead && stage.temperatureRead && m_humidity > 0.0 && m_humidity <= 100.0) {
        // Used only when no dew point was read, a temperature was read, and the humidity lies in
        // (0, 100].
        m_dewPoint = static_cast<float>(DewPointFromHumidity(m_temperature, m_humidity));
        m_dewPointKnown = 1;
    }
    // A wind the report does not give has no speed, not a calm one.
    if (m_windKnown == 0) {
        m_wind = Wind(0.0, -1.0, -1.0, 0.0);
    }
    m_decoded = 1;
    return 0;
}

void Synop::DecodeSection1(std::wstring& text, Stage& stage)
{
    const Patterns& p = Expressions();
    std::wsmatch match;

    stage.Enter(L"Error: Synop Visible Regex-Error", L"Error: Synop Visible out of range");
    // Every group in section 1 is optional: when one is absent, the next pattern is tried at the
    // same position.
    if (AtFront(p.visibility, text, match)) {
        // The iX digit of capture 2 is matched but not kept.
        m_precipitationIndicator = static_cast<std::uint8_t>(ReadLeadingInt(match.str(1)));
        const std::wstring height = match.str(3);
        const std::wstring visibility = match.str(4);
        // A slash in h marks the clouds as unknown and leaves the low cloud base unchanged.
        if (height == L"/") {
            m_cloudsKnown = 0;
        } else {
            m_cloudsKnown = 1;
            m_lowCloud.SetBase(LowCloudBase(ReadLeadingInt(height)));
        }
        if (visibility == L"//") {
            m_visibilityKnown = 0;
        } else {
            // The current visibility is passed in so that codes 51 to 55 can keep it.
            m_visibility = VisibilityFromCode(ReadLeadingInt(visibility), m_visibility);
            m_visibilityKnown = 1;
        }
        EraseFront(text, static_cast<std::size_t>(match.length(0)));
    }

    stage.Enter(L"Error: Synop Wind Regex-Error", L"Error: Synop Wind - out of range");
    if (AtFront(p.wind, text, match)) {
        const std::wstring cover = match.str(1);
        const std::wstring direction = match.str(2);
        const std::wstring speed = match.str(3);
        if (cover != L"/") {
            // Cover digit 9 is stored as 8, the top of the range that digits 0 to 8 give directly.
            m_lowCloud.SetCoverage(cover == L"9" ? 8u : static_cast<unsigned int>(ReadLeadingInt(cover)));
        }
        EraseFront(text, static_cast<std::size_t>(match.length(0)));
        if (direction == L"//" || speed == L"//") {
            m_windKnown = 0;
        } else {
            const int code = ReadLeadingInt(direction);
            // dd 00 is calm, dd 99 variable: both give direction 0, the variable one flagged.
            const bool variable = code == 99;
            // Example: 81520 gives cover 8, dd 15, i.e. 150 degrees, and ff 20, i.e. 20 kt or, in
            // metres per second, 38.9 kt.
            const double degrees = (code == 0 || variable) ? 0.0 : code * 10.0;
            double knots = ToKnots(ReadLeadingInt(speed));
            // ff 99: the speed follows in a 00fff group.
            if (ReadLeadingInt(speed) == 99 && AtFront(p.windHigh, text, match)) {
                // The 00fff speed is converted with truncation, unlike the two-digit speed above.
                knots = ToKnotsTruncated(ReadLeadingInt(match.str(1)));
                EraseFront(text, static_cast<std::size_t>(match.length(0)));
            }
            m_wind = variable ? Wind::Variable(knots, -1.0) : Wind(degrees, knots, -1.0, 0.0);
            m_windKnown = 1;
        }
    }

    stage.Enter(L"Error: Synop Temperature Regex-Error", L"Error: Synop Temperature - out of range");
    if (AtFront(p.temperature, text, match)) {
        // Example: 10123 gives 12.3 and 11050 gives -5.0; a sign digit of 1 negates the value.
        const float value = static_cast<float>(ReadLeadingInt(match.str(2)) / 10.0);
        m_temperature = match.str(1) == L"1" ? -value : value;
        // "1////": the group is there, its value is not.
        stage.temperatureRead = match.str(2).find(L'/') == std::wstring::npos;
        m_temperatureKnown = stage.temperatureRead ? 1 : 0;
        EraseFront(text, static_cast<std::size_t>(match.length(0)));
    }

    stage.Enter(L"Error: Synop Dewpoint Regex-Error", L"Error: Synop Dewpoint - out of range");
    if (AtFront(p.dewPoint, text, match)) {
        const std::wstring sign = match.str(1);
        const int value = ReadLeadingInt(match.str(2));
        // Sign digit 9 turns the group into 29UUU, relative humidity in percent; no dew point is
        // set then.
        if (sign == L"9") {
            m_humidity = value;
        } else {
            const float celsius = static_cast<float>(value / 10.0);
            m_dewPoint = sign == L"1" ? -celsius : celsius;
            stage.dewPointRead = match.str(2).find(L'/') == std::wstring::npos;
            m_dewPointKnown = stage.dewPointRead ? 1 : 0;
        }
        EraseFront(text, static_cast<std::size_t>(match.length(0)));
    }

    stage.Enter(L"Error: Synop Pressure Regex-Error", L"Error: Synop Pressure - out of range");
    if (AtFront(p.stationPressure, text, match)) {
        // Station pressure uses the same thousands rule as sea-level pressure.
        m_stationPressure = PressureFromGroup(match.str(1));
        EraseFront(text, static_cast<std::size_t>(match.length(0)));
    }
    if (AtFront(p.seaLevelPressure, text, match)) {
        m_qnh = static_cast<float>(PressureFromGroup(match.str(1)));
        // Hundreds, tens and units of the pressure must be there; a missing tenth is allowed.
        m_qnhKnown = match.str(1).substr(0, 3).find(L'/') == std::wstring::npos ? 1 : 0;
        EraseFront(text, static_cast<std::size_t>(match.length(0)));
    }
    // Geopotential groups are taken off the front without keeping anything, so that the tendency
    // group behind them can still match.
    Skip(p.geopotential, text);

    stage.Enter(L"Error: Synop Trend Regex-Error", L"Error: Synop Trend - out of range");
    // Tendency, precipitation and present-weather groups are only consumed; their values are not
    // kept.
    Skip(p.tendency, text);
    stage.Enter(L"Error: Synop Preception Regex-Error", L"Error: Synop Preception - out of range");
    Skip(p.precipitation, text);
    stage.Enter(L"Error: Synop Weather Regex-Error", L"Error: Synop Weather - out of range");
    Skip(p.presentWeather, text);

    stage.Enter(L"Error: Synop Cloud type Regex-Error", L"Error: Synop Cloud Type - out of range");
    // The Nh digit of capture 1 is ignored; only the three cloud-type digits are kept.
    if (AtFront(p.cloudTypes, text, match)) {
        m_cloudTypeLow = static_cast<std::uint8_t>(ReadLeadingInt(match.str(2)));
        m_cloudTypeMiddle = static_cast<std::uint8_t>(ReadLeadingInt(match.str(3)));
        m_cloudTypeHigh = static_cast<std::uint8_t>(ReadLeadingInt(match.str(4)));
        m_cloudGroups = 1;
        EraseFront(text, static_cast<std::size_t>(match.length(0)));
    }
}

void Synop::DecodeSection2(std::wstring& text, Stage& stage)
{
    const Patterns& p = Expressions();
    stage.Enter(L"Error: Synop Surface of Sea Regex-Error", L"Error: Synop Surface of Sea- out of range");
    std::wsmatch match;
    // Without the 222 marker the section is absent and the text is left untouched.
    if (!AtFront(p.section2, text, match)) {
        return;
    }
    EraseFront(text, static_cast<std::size_t>(match.length(0)));
    // Each pattern is tried once, in list order, so a group that comes out of that order stops the
    // skipping.
    for (const std::wregex& group : p.section2Groups) {
        Skip(group, text);
    }
}

void Synop::DecodeSection3(std::wstring& text, Stage& stage)
{
    const Patterns& p = Expressions();
    stage.Enter(L"Error: Synop Cloud layer Regex-Error", L"Error: Synop Cloud layer - out of range");
    std::wsmatch match;
    if (!AtFront(p.section3, text, match)) {
        return;
    }
    EraseFront(text, static_cast<std::size_t>(match.length(0)));
    for (const std::wregex& group : p.section3Groups) {
        Skip(group, text);
    }
    // Each 8NsChshs group adds a cloud layer: capture 1 is the coverage digit, capture 2 the type
    // digit and capture 3 the height code.
    while (AtFront(p.cloudLayer3, text, match)) {
        AddCloud(CloudLayer(CloudBase(ReadLeadingInt(match.str(3))),
                            static_cast<unsigned char>(ReadLeadingInt(match.str(1))),
                            static_cast<unsigned char>(ReadLeadingInt(match.str(2))), -1));
        m_cloudsKnown = 1;
        m_cloudGroups = 1;
        EraseFront(text, static_cast<std::size_t>(match.length(0)));
    }
    // Only the 911ff group is kept: for example 91125 sets a gust of 25, converted when speeds are
    // in metres per second.
    while (AtFront(p.phenomena, text, match)) {
        if (ReadLeadingInt(match.str(1)) == 11) {
            m_wind.SetGust(ToKnots(ReadLeadingInt(match.str(2))));
        }
        EraseFront(text, static_cast<std::size_t>(match.length(0)));
    }
}

void Synop::DecodeSection4(std::wstring& text, Stage& stage)
{
    const Patterns& p = Expressions();
    stage.Enter(L"Error: Synop Section 4 Regex-Error", L"Error: Synop Section 4 - out of range");
    std::wsmatch match;
    // Only the 444 marker and one following group are consumed.
    if (AtFront(p.section4, text, match)) {
        EraseFront(text, static_cast<std::size_t>(match.length(0)));
        Skip(p.section4Group, text);
    }
}

void Synop::DecodeSection5(std::wstring& text, Stage& stage)
{
    const Patterns& p = Expressions();
    stage.Enter(L"Error: Synop Section 5 Regex-Error", L"Error: Synop Section 5 - out of range");
    std::wsmatch match;
    if (!AtFront(p.section5, text, match)) {
        return;
    }
    const std::wstring temperature = match.str(1);
    const std::wstring group1 = match.str(2);
    // Example: the 0 group 01057 has sign digit 1 and TTT 057, so -5.7; a slash in TTT leaves the
    // section-1 temperature in place.
    const float celsius = static_cast<float>(ReadLeadingInt(temperature.substr(2, 3)) / 10.0);
    if (temperature.substr(2, 3).find(L'/') == std::wstring::npos) {
        m_temperature = temperature.at(1) == L'0' ? celsius : -celsius;
        stage.temperatureRead = true;
        m_temperatureKnown = 1;
    }
    // Example: 10456 gives the digits 045, i.e. 4.5.
    m_section5Group1 = ReadLeadingInt(group1.substr(1, 3)) / 10.0;
    EraseFront(text, static_cast<std::size_t>(match.length(0)));

    // Reset before matching, so the value is 0 when the optional 2 group is absent.
    m_section5Group2 = 0.0;
    if (AtFront(p.section5Group2, text, match)) {
        const std::wstring group = match.str(1);
        const double value = ReadLeadingInt(group.substr(2, 3)) / 10.0;
        // Sign digit 0 keeps the value positive; 1 negates it.
        m_section5Group2 = group.at(1) == L'0' ? value : -value;
        EraseFront(text, static_cast<std::size_t>(match.length(0)));
    }
    // The same single pass as in section 3: each group drops only when it appears in list order.
    for (const std::wregex& group : p.section5Groups) {
        Skip(group, text);
    }
    while (AtFront(p.cloudLayer5, text, match)) {
        const std::wstring group = match.str(1);
        // 8NChh groups: the second character gives the coverage and the last two the height code;
        // the type is passed as 0.
        AddCloud(CloudLayer(CloudBase(ReadLeadingInt(group.substr(3, 2))),
                            static_cast<unsigned char>(ReadLeadingInt(group.substr(1, 1))), 0, -1));
        m_cloudGroups = 1;
        EraseFront(text, static_cast<std::size_t>(match.length(0)));
    }
    // A gust group that is absent leaves its field unchanged.
    auto readGust = [&](const std::wregex& expression, int& gust) {
        if (AtFront(expression, text, match)) {
            gust = ToKnotsTruncated(ReadLeadingInt(match.str(1).substr(3, 2)));
            EraseFront(text, static_cast<std::size_t>(match.length(0)));
        }
    };
    readGust(p.gust910, m_gust910);
    readGust(p.gust911, m_gust911);
    // A second 911 group, when present, goes to its own field instead of overwriting the first.
    readGust(p.gust911, m_gust911Second);
    // PIC and BOT groups are consumed after the gusts; nothing of them is kept.
    Skip(p.pic, text);
    Skip(p.bot, text);
}

} // namespace aviation::weather

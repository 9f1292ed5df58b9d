// The METAR decoder's reading of groups it cannot place: which step could read a group, and
// leaving out those none can.
#include <stdexcept>
#include <string>

#include "aviation/metar.h"
#include "aviation/metar_p.h"
#include "aviation/reporttext.h"

namespace aviation::weather {

using namespace metarparts;

namespace {

// A step returns this to let the decode go on.
constexpr int kGoOn = -1;

} // namespace

// Checks every pattern of the step named by from and of each step whose Section value is higher,
// and returns true at the first one that matches at the front of text. Pressure groups are checked
// whatever from is.
bool Metar::Readable(const std::wstring& text, Section from) const
{
    const Patterns& p = Expressions();
    std::wsmatch match;
    std::size_t count = 0;
    // Compares the enum values as integers, so a section counts when it is from itself or any
    // section with a higher value.
    const auto at = [&](Section section) { return static_cast<int>(from) <= static_cast<int>(section); };
    if (at(Section::Wind)) {
        for (const std::wregex* wind : {&p.modifier, &p.windKt, &p.windGustKt, &p.windMps, &p.windGustMps,
                                        &p.variableKt, &p.variableMps, &p.variableGustKt, &p.variableGustMps}) {
            if (AtFront(*wind, text, match)) {
                return true;
            }
        }
    }
    if (at(Section::VariableSector) && AtFront(p.sector, text, match)) {
        return true;
    }
    if (at(Section::Visibility)) {
        // A four-digit or "////" group with optional direction letters counts through MetresGroup,
        // which returns its length, or 0 when there is none.
        if (AtFront(p.cavok, text, match) || MetresGroup(text) > 0 || AtFront(p.metresAbove, text, match) ||
            AtFront(p.directional, text, match)) {
            return true;
        }
        // These forms may follow a P or M prefix. milesWholeFraction spans two groups, such as "1
        // 1/2SM"; AtFront's window lets it see the next group.
        for (const std::wregex* form :
             {&p.milesFraction2, &p.milesWholeFraction, &p.milesFraction1, &p.miles2, &p.miles1, &p.kilometres}) {
            if (VisibilityAtFront(*form, text, match, count)) {
                return true;
            }
        }
    }
    if (at(Section::RunwayVisualRange) && AtFront(p.runwayRange, text, match)) {
        return true;
    }
    // A match made only of M, digits and slashes is left to the temperature step. For example,
    // "M//M " fits the four-letter weather form, but TemperatureLike accepts it.
    if (at(Section::Weather) && AtFront(p.weather, text, match) && !TemperatureLike(match.str(0))) {
        return true;
    }
    if (at(Section::Clouds) && AtFront(p.clouds, text, match)) {
        return true;
    }
    if (at(Section::Temperature) && AtFront(p.temperature, text, match)) {
        return true;
    }
    // For example, Q1013, A2992 and Q//// are accepted at any from.
    return AtFront(p.qnh, text, match) || AtFront(p.altimeter, text, match) || AtFront(p.pressureMissing, text, match);
}

// Drops whole groups from the front until text is empty, the body ends at RMK, NOSIG or a trend
// word, or Readable accepts the front group for next or a later step. Returns kGoOn to go on, or a
// status it has also stored in m_status.
int Metar::SkipUnreadable(std::wstring& text, Section next)
{
    try {
        std::wsmatch match;
        // The empty test comes first so that no pattern is tried on an empty line.
        while (!text.empty() && !AtFront(Expressions().bodyEnd, text, match) && !Readable(text, next)) {
            const std::size_t blank = text.find(L' ');
            const std::wstring group = text.substr(0, blank);
            SetError(L"(MetarDecoder) - group not read: " + group, 3, !m_errorText.empty());
            // With no blank, the last group takes the rest of the line. EraseFront trims the line,
            // so the next group starts at the front. For example, "XYZ12 Q1013" loses "XYZ12" and
            // stops at Q1013, which is always readable.
            EraseFront(text, blank == std::wstring::npos ? text.size() : blank);
        }
    } catch (const std::out_of_range&) {
        // std::out_of_range derives from std::exception, so this handler must come before the
        // general one, which would otherwise catch it.
        SetError(ErrorTexts(next).rangeError, 3, false);
        m_status = 8;
        return 8;
    } catch (const std::exception&) {
        SetError(ErrorTexts(next).regexError, 3, false);
        m_status = 1;
        return 1;
    }
    return kGoOn;
}

bool Metar::TemperatureLike(const std::wstring& group)
{
    // M/M, M05/, 12/M...: digits, M and a slash, unlike weather groups (letters; // for not observed).
    const std::size_t end = group.find_last_not_of(L' ');
    // An empty or all-blank group is never temperature-like.
    if (end == std::wstring::npos) {
        return false;
    }
    bool slash = false;
    bool other = false;
    // Trailing blanks are not scanned, because weather matches end with a blank.
    for (std::size_t i = 0; i <= end; ++i) {
        const wchar_t c = group[i];
        if (c == L'/') {
            slash = true;
        } else if (c == L'M' || (c >= L'0' && c <= L'9')) {
            other = true;
        } else {
            return false;
        }
    }
    // Needs at least one slash and at least one M or digit, so "//" and "M05" both give false.
    return slash && other;
}

} // namespace aviation::weather

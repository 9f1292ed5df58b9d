#pragma once

// The METAR decoder's expressions and front-matching helpers, shared by its files.

#include <algorithm>
#include <cstddef>
#include <regex>
#include <string>

#include "aviation/reporttext.h"

namespace aviation::weather::metarparts {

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
    std::wregex metresAbove{L"^([P]{1})([0-9]{4})(?= |$)"};
    std::wregex directional{L"^([0-9]{4}[NESW/]{0,2})(?= |$)"};
    std::wregex runwayRange{
        L"^((R[0-9/]{2}[LRC/]*/[VMPUDN/]*[0-9/]{3,4}[VUDNPM/]*[0-9]*[VUDNPMFT/]*)|(R[0-9/]{2}[LR/]*/"
        L"[/VMPUDN]*))"};
    std::wregex weather{L"^(([-+]*[A-Z/]{4} )|([-+]*[A-Z/]{2} )|([-+]*[A-Z/]{6})|(NSC)|(NCD))"};
    std::wregex clouds{
        L"^(([A-Z/]{3}[0-9/]{3}[/]{3})|^([A-Z/]{3}[0-9/]{3}[A-Z/]{3})|^([A-Z/]{3}[0-9/]{3}[A-Z/]{2})|^([/]"
        L"{3}[A-Z/]{3})|^([/]{3}[A-Z/]{2})|^([A-Z/]{3}[0-9/]{3}))|(^(CLR)|^(SKC)|^(NSC)|^(VV[0-9/]{3}))"};
    // TT/DD, each part M for minus, // where not reported; the dew point may be left out whole.
    std::wregex temperature{L"^(M?)([0-9]{2}|//)/(M?)([0-9]{2}|//)?(?= |$)"};
    std::wregex qnh{L"^Q([0-9]{3,4})"};
    std::wregex altimeter{L"^A([0-9]{4})"};
    // A pressure group without its value.
    std::wregex pressureMissing{L"^[QA]////"};
    // Where the body of the report ends: trend and remarks are not read.
    std::wregex bodyEnd{L"^(RMK|NOSIG|BECMG|TEMPO|PROB[0-9]{2}|INTER)( |$)"};
    std::wregex runwayState{L"^(R[0-9]{2}[LR]*/[VMPUDN]*[0-9]{4}[VUDNPM]*[0-9]*[VUDNPM]*)"};
};

inline const Patterns& Expressions()
{
    static const Patterns patterns;
    return patterns;
}

// Where a rule may look from pos on: the group there, one blank, the next group (no rule reads
// further) and the character after it, for the rules that ask what follows a group.
inline std::size_t WindowEnd(const std::wstring& text, std::size_t pos)
{
    std::size_t end = pos;
    for (int group = 0; group < 2 && end < text.size(); ++group) {
        if (group == 1) {
            if (text[end] != L' ') {
                break;
            }
            ++end;
        }
        while (end < text.size() && text[end] != L' ') {
            ++end;
        }
    }
    return end < text.size() ? end + 1 : end;
}

// Every expression here starts with ^ or is wanted only at the front, so the engine is told not to
// try later start positions, and it sees only the groups a rule can read. None holds a repeat
// inside a repeat (a run of letters could then be cut in ever more ways), so a try costs about the
// length of those groups, and a line decodes in linear time.
inline bool AtFront(const std::wregex& expression, const std::wstring& text, std::wsmatch& match, std::size_t skip = 0)
{
    const std::size_t end = WindowEnd(text, skip);
    return std::regex_search(text.cbegin() + static_cast<std::ptrdiff_t>(skip),
                             text.cbegin() + static_cast<std::ptrdiff_t>(end), match, expression,
                             std::regex_constants::match_continuous);
}

// A visibility in metres at the front, as a group of its own (2701 of a broken wind group 2701KT is
// none): four digits or "////", then direction letters (N, E, S, W, or NDV for no directional
// variation) up to a blank or the end. Its length, or 0. Read by hand in one pass: a pattern with
// the letters as a repeat inside a repeat tried every way of cutting a run of them.
inline std::size_t MetresGroup(const std::wstring& text)
{
    if (text.size() < 4) {
        return 0;
    }
    const bool digits = std::all_of(text.begin(), text.begin() + 4, [](wchar_t c) { return c >= L'0' && c <= L'9'; });
    const bool missing = text.compare(0, 4, L"////") == 0;
    if (!digits && !missing) {
        return 0;
    }
    std::size_t end = 4;
    while (end < text.size() && text[end] != L' ') {
        if (text.compare(end, 3, L"NDV") == 0) {
            end += 3;
        } else if (text[end] == L'N' || text[end] == L'E' || text[end] == L'S' || text[end] == L'W') {
            ++end;
        } else {
            return 0;
        }
    }
    return end;
}

inline double ReadDouble(const std::wstring& text)
{
    return static_cast<double>(ReadLeadingInt(text));
}

// A visibility form at the front, or right after a P (more than) or M (less than) prefix;
// count is then everything to remove.
inline bool VisibilityAtFront(const std::wregex& expression, const std::wstring& text, std::wsmatch& match,
                              std::size_t& count)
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

} // namespace aviation::weather::metarparts

/*
 * Small wide-string aids with no shared state: numbers, narrow and multibyte text become wstrings,
 * and text is split on a delimiter, cut into lines, trimmed of spaces or read for a two-digit
 * field. StringToWString widens through the global C++ locale, while MultiByteToWString decodes
 * through the C locale.
 */
#include "aviation/wstringhelpers.h"

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <locale>
#include <sstream>

namespace aviation {

namespace {

// getline returns each piece before a delimiter and keeps empty pieces between adjacent ones, but
// finds the stream exhausted after a trailing delimiter: "a,,b," gives "a", "", "b".
template <typename Char>
void SplitAny(const std::basic_string<Char>& text, Char delimiter, std::vector<std::basic_string<Char>>& out)
{
    std::basic_istringstream<Char> stream(text);
    std::basic_string<Char> piece;
    while (std::getline(stream, piece, delimiter)) {
        out.push_back(piece);
    }
}

} // namespace

std::wstring NumberToWString(std::uint64_t value)
{
    std::wostringstream stream;
    stream << value;
    return stream.str();
}

std::wstring StringToWString(const std::string& text)
{
    const auto& facet = std::use_facet<std::ctype<wchar_t>>(std::locale());
    // widen maps each char to exactly one wchar_t, so the result can be sized up front and filled
    // in place.
    std::wstring result(text.size(), L'\0');
    facet.widen(text.data(), text.data() + text.size(), &result[0]);
    return result;
}

std::wstring MultiByteToWString(const char* text)
{
    std::wstring result;
    if (text == nullptr) {
        return result;
    }
    std::mbstate_t state{};
    const char* cursor = text;
    std::size_t remaining = std::strlen(text);
    while (remaining > 0) {
        wchar_t wc = 0;
        // mbrtowc gives -1 for an invalid sequence and -2 for one cut off at the end; the state is
        // reset after either because it is unspecified after an invalid sequence.
        const std::size_t used = std::mbrtowc(&wc, cursor, remaining, &state);
        if (used == static_cast<std::size_t>(-1) || used == static_cast<std::size_t>(-2) || used == 0) {
            // A byte the locale cannot read is kept as its own value rather than dropping the rest.
            result.push_back(static_cast<wchar_t>(static_cast<unsigned char>(*cursor)));
            state = std::mbstate_t{};
            ++cursor;
            --remaining;
            continue;
        }
        result.push_back(wc);
        cursor += used;
        remaining -= used;
    }
    return result;
}

LineSpan NextLine(const std::wstring& text, std::size_t from)
{
    // When no break follows, find_first_of gives npos, which min clamps to the size; next is then
    // size + 1, past the end, so no further line starts inside the text.
    const std::size_t end = std::min(text.find_first_of(L"\r\n", from), text.size());
    if (end == text.size()) {
        return {end, end + 1};
    }
    // "ab\r\ncd" from 0 gives end 2, next 4; from 4 it gives end 6, next 7.
    const bool crlf = text[end] == L'\r' && end + 1 < text.size() && text[end + 1] == L'\n';
    return {end, end + (crlf ? 2 : 1)};
}

void SplitWString(const std::wstring& text, wchar_t delimiter, std::vector<std::wstring>& out)
{
    SplitAny(text, delimiter, out);
}

void SplitString(const std::string& text, char delimiter, std::vector<std::string>& out)
{
    SplitAny(text, delimiter, out);
}

void TrimWString(std::wstring& text)
{
    const std::size_t first = text.find_first_not_of(L' ');
    if (first == std::wstring::npos) {
        text.clear();
        return;
    }
    const std::size_t last = text.find_last_not_of(L' ');
    text = text.substr(first, last - first + 1);
}

int TwoDigits(const std::wstring& text, std::size_t pos)
{
    // The size check comes first, so text[pos + 1] is never read past the end: "1230" at 2 gives
    // 30, "12a4" at 2 gives -1.
    if (text.size() < pos + 2 || !std::iswdigit(text[pos]) || !std::iswdigit(text[pos + 1])) {
        return -1;
    }
    return (text[pos] - L'0') * 10 + (text[pos + 1] - L'0');
}

} // namespace aviation

#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace aviation {

// The few string operations the Qt-free library shares.
std::wstring NumberToWString(std::uint64_t value);
// Each byte widened through the current global locale; same length as the input.
std::wstring StringToWString(const std::string& text);
// Multibyte text of the current C locale; nullptr gives an empty string.
std::wstring MultiByteToWString(const char* text);
// Appends the pieces to out; an empty text gives none, a trailing delimiter no empty last piece.
void SplitWString(const std::wstring& text, wchar_t delimiter, std::vector<std::wstring>& out);
void SplitString(const std::string& text, char delimiter, std::vector<std::string>& out);
// The line that begins at from ends at end; the next begins at next. A line feed, a CR LF or a
// lone CR ends a line, whatever system wrote the text; the last line ends at the text's end.
struct LineSpan
{
    std::size_t end;
    std::size_t next;
};
LineSpan NextLine(const std::wstring& text, std::size_t from);
// Removes leading and trailing U+0020 only.
void TrimWString(std::wstring& text);
// The number of the two digits at pos, or -1 when they are not two digits.
int TwoDigits(const std::wstring& text, std::size_t pos);

} // namespace aviation

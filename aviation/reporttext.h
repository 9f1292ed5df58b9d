#pragma once

#include <cstddef>
#include <string>

namespace aviation::weather {

// Small text helpers the report decoders share.

// Longest report line the decoders match against; the regex engine recurses per character,
// so a huge garbage line must never reach it.
constexpr std::size_t kMaxReportLength = 1024;

// Decimal digits from the front up to the first non-digit; none reads 0.
int ReadLeadingInt(const std::wstring& text);

// printf-style formatting into a wide string (the text is cut at 255 characters).
std::wstring FormatWide(const wchar_t* format, ...);

// Erases count characters from the front and trims blanks at both ends.
void EraseFront(std::wstring& text, std::size_t count);

} // namespace aviation::weather

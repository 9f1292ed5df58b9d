#include "aviation/reporttext.h"

#include <cstdarg>
#include <cwchar>

#include "aviation/wstringhelpers.h"

namespace aviation::weather {

int ReadLeadingInt(const std::wstring& text)
{
    int value = 0;
    // Nine digits at most, so the value never overflows.
    for (std::size_t i = 0; i < text.size() && i < 9 && text[i] >= L'0' && text[i] <= L'9'; ++i) {
        value = value * 10 + (text[i] - L'0');
    }
    return value;
}

std::wstring FormatWide(const wchar_t* format, ...)
{
    wchar_t buffer[256] = {};
    va_list args;
    va_start(args, format);
    const int written = std::vswprintf(buffer, sizeof buffer / sizeof buffer[0], format, args);
    va_end(args);
    if (written < 0) {
        // vswprintf reports a cut text as an error; what fitted is kept.
        buffer[sizeof buffer / sizeof buffer[0] - 1] = L'\0';
    }
    return std::wstring(buffer);
}

void EraseFront(std::wstring& text, std::size_t count)
{
    text.erase(0, count);
    aviation::TrimWString(text);
}

} // namespace aviation::weather

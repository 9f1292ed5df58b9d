/*
 * Turns numbers and names into bridge text and back without the process locale. Numbers are
 * written with to_chars, and names are mapped to single Latin-1 bytes. Incoming fields are read by
 * an atoi-like digit scan and an atof-like reader built on from_chars.
 */
#include "fsinterface/payloadtext.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace payloadtext {

namespace {

// These are the six characters isspace accepts in the C locale, tested directly so no locale can
// change the set.
bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// For empty or all-space text this returns text.size(), so both readers then see no number.
std::size_t SkipSpace(const std::string& text)
{
    std::size_t pos = 0;
    while (pos < text.size() && IsSpace(text[pos])) {
        ++pos;
    }
    return pos;
}

} // namespace

std::string Int(long long value)
{
    // The buffer holds the 20 characters of -9223372036854775808 and more, so the error code is
    // not checked.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string Fixed(double value, int decimals)
{
    if (std::isnan(value)) {
        return std::signbit(value) ? "-nan" : "nan";
    }
    if (std::isinf(value)) {
        return value < 0 ? "-inf" : "inf";
    }
    // Room for the 309 digits of the largest double and its decimals.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    // Any error, such as 1e308 with 100 decimals needing about 410 characters, gives "0".
    if (result.ec != std::errc()) {
        return "0";
    }
    return std::string(buffer, result.ptr);
}

std::string ToLatin1(const std::wstring& text)
{
    std::string result;
    result.reserve(text.size());
    for (const wchar_t c : text) {
        const auto code = static_cast<std::uint32_t>(c);
        // Code points 0 to 255 are Latin-1 unchanged; U+20AC, for example, becomes '?'.
        result.push_back(code <= 0xFF ? static_cast<char>(code) : '?');
    }
    return result;
}

std::wstring FromLatin1(const std::string& text)
{
    std::wstring result;
    result.reserve(text.size());
    for (const char c : text) {
        // The cast goes through unsigned char so that byte 0xE9 becomes U+00E9 rather than a
        // negative value where char is signed.
        result.push_back(static_cast<wchar_t>(static_cast<unsigned char>(c)));
    }
    return result;
}

std::string CleanText(std::string text)
{
    for (char& c : text) {
        // "a,b:c|d" becomes "a.b c d"; the length never changes.
        if (c == ',') {
            c = '.';
        } else if (c == ':' || c == '|') {
            c = ' ';
        }
    }
    return text;
}

bool ValueAfter(const std::string& field, std::size_t skipLength, std::string& value)
{
    if (field.size() < skipLength) {
        return false;
    }
    value = field.substr(skipLength);
    return true;
}

long long ReadInt(const std::string& text)
{
    std::size_t pos = SkipSpace(text);
    bool negative = false;
    // Only one sign is taken: "--5" reads as 0.
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    std::uint64_t value = 0;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
        value = value * 10u + static_cast<std::uint64_t>(text[pos] - '0');
        ++pos;
    }
    if (negative) {
        // Negating in unsigned form needs no signed overflow, even for the most negative value;
        // the cast then turns 2^64 - 5 into -5.
        value = 0u - value;
    }
    return static_cast<long long>(value);
}

double ReadReal(const std::string& text)
{
    std::size_t pos = SkipSpace(text);
    // from_chars takes no "+"; a "+-" start reads as no number, as in strtod.
    if (pos < text.size() && text[pos] == '+' && pos + 1 < text.size() && text[pos + 1] != '-') {
        ++pos;
    }
    double value = 0.0;
    const char* first = text.data() + pos;
    const auto result = std::from_chars(first, text.data() + text.size(), value);
    if (result.ec == std::errc::invalid_argument) {
        return 0.0;
    }
    if (result.ec == std::errc::result_out_of_range) {
        // What strtod gives: an infinity of the number's sign, or zero for a vanishing exponent.
        const std::string number(first, result.ptr);
        const auto exponent = number.find_first_of("eE");
        // "1e-999" has '-' after its 'e' and gives 0, while "1e999" gives HUGE_VAL and "-1e999"
        // gives -HUGE_VAL.
        const bool tiny = exponent != std::string::npos && exponent + 1 < number.size() && number[exponent + 1] == '-';
        const double magnitude = tiny ? 0.0 : HUGE_VAL;
        // The sign comes from the matched text, because from_chars leaves value untouched on this
        // error.
        return number[0] == '-' ? -magnitude : magnitude;
    }
    return value;
}

float ReadFloat(const std::string& text)
{
    const double value = ReadReal(text);
    // Out of float range is no valid conversion; the sign's infinity is what the hardware gives.
    if (value > std::numeric_limits<float>::max()) {
        return std::numeric_limits<float>::infinity();
    }
    if (value < -std::numeric_limits<float>::max()) {
        return -std::numeric_limits<float>::infinity();
    }
    return static_cast<float>(value);
}

} // namespace payloadtext

#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Building blocks of the bridge's payload texts. Numbers always use "." and never depend on the process
// locale; names travel as Latin-1, one byte per character.
namespace payloadtext {

std::string Int(long long value);
// Fixed notation with the given number of decimals, like printf("%.Nf") in the C locale.
std::string Fixed(double value, int decimals);

// Latin-1 with '?' for what it cannot map.
std::string ToLatin1(const std::wstring& text);
std::wstring FromLatin1(const std::string& text);

// ":" and "|" separate fields on the wire and "," is read as "."; a name or free text must not
// shift the fields after it.
std::string CleanText(std::string text);

// Value of a field after its key (skipLength characters). False when the field is shorter than
// its key, which makes the whole answer malformed.
bool ValueAfter(const std::string& field, std::size_t skipLength, std::string& value);

// atoi-like: leading white space, an optional sign, digits up to the first other character;
// 0 without digits. Too many digits wrap instead of overflowing.
long long ReadInt(const std::string& text);
// atof-like without the locale: leading white space, then the longest number at the start; 0 when
// there is none.
double ReadReal(const std::string& text);
// ReadReal narrowed to float; beyond its range gives an infinity of the sign.
float ReadFloat(const std::string& text);

} // namespace payloadtext

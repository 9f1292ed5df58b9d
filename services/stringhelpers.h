#pragma once

#include <QString>

#include <string>

// Conversions between Qt's strings and the standard strings of the aviation library.
std::wstring QStringToWString(const QString& text);
QString WStringToQString(const std::wstring& text);
// The standard string is UTF-8.
QString StringToQString(const std::string& text);

// A server's base address and a path below it, with exactly one "/" between them whether or not
// the base ends with one or the path starts with one. An empty base gives the path as it stands.
QString JoinAddress(const QString& base, const QString& path);

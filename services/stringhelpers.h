#pragma once

#include <QString>

#include <string>

// Conversions between Qt's strings and the standard strings of the aviation library.
std::wstring QStringToWString(const QString& text);
QString WStringToQString(const std::wstring& text);
// The standard string is UTF-8.
QString StringToQString(const std::string& text);

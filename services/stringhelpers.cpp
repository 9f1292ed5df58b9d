#include "services/stringhelpers.h"

std::wstring QStringToWString(const QString& text)
{
    return text.toStdWString();
}

QString WStringToQString(const std::wstring& text)
{
    return QString::fromStdWString(text);
}

QString StringToQString(const std::string& text)
{
    return QString::fromStdString(text);
}

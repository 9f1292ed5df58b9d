/*
 * Thin wrappers over QString's standard-string conversions, plus JoinAddress, which trims slashes
 * on both sides of the join.
 */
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

QString JoinAddress(const QString& base, const QString& path)
{
    if (base.isEmpty()) {
        return path;
    }
    int end = base.size();
    // A base "x//" with the path "/y" gives "x/y"; a base made only of slashes keeps a single "/"
    // before the path.
    while (end > 0 && base.at(end - 1) == QLatin1Char('/')) {
        --end;
    }
    int start = 0;
    while (start < path.size() && path.at(start) == QLatin1Char('/')) {
        ++start;
    }
    return base.left(end) + QLatin1Char('/') + path.mid(start);
}

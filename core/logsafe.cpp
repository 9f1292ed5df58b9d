#include "core/logsafe.h"

namespace {

const QLatin1String kSchemeEnd("://");

bool IsSchemeCharacter(QChar c)
{
    const ushort u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '+' || u == '.' ||
           u == '-';
}

bool IsLetter(QChar c)
{
    const ushort u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
}

bool IsBlank(QChar c)
{
    const ushort u = c.unicode();
    return u == ' ' || u == '\t' || u == '\n' || u == '\v' || u == '\f' || u == '\r';
}

// scheme://user:password@host -> scheme://host, where the scheme starts with a letter.
QString WithoutUserInfo(const QString& text)
{
    QString out;
    out.reserve(text.size());
    int copied = 0;
    int from = 0;
    for (int at = text.indexOf(kSchemeEnd, from); at >= 0; at = text.indexOf(kSchemeEnd, from)) {
        // The scheme: the run of scheme characters before "://" (after what was taken out last)
        // holding a letter.
        bool scheme = false;
        for (int i = at - 1; i >= copied && IsSchemeCharacter(text.at(i)); --i) {
            scheme = scheme || IsLetter(text.at(i));
        }
        const int info = at + kSchemeEnd.size();
        int end = info;
        while (end < text.size() && text.at(end) != QLatin1Char('/') && text.at(end) != QLatin1Char('@') &&
               !IsBlank(text.at(end))) {
            ++end;
        }
        if (scheme && end < text.size() && text.at(end) == QLatin1Char('@')) {
            out += text.midRef(copied, info - copied);
            copied = end + 1;
            from = copied;
        } else {
            from = at + 1;
        }
    }
    out += text.midRef(copied);
    return out;
}

// ://host/path?query or ://host/path#fragment -> ://host/path, the rest of the word dropped.
QString WithoutQuery(const QString& text)
{
    QString out;
    out.reserve(text.size());
    int copied = 0;
    int from = 0;
    for (int at = text.indexOf(kSchemeEnd, from); at >= 0; at = text.indexOf(kSchemeEnd, from)) {
        int end = at + kSchemeEnd.size();
        while (end < text.size() && !IsBlank(text.at(end)) && text.at(end) != QLatin1Char('?') &&
               text.at(end) != QLatin1Char('#')) {
            ++end;
        }
        if (end == text.size() || IsBlank(text.at(end))) {
            // Every "://" up to here ends its address at the same place, without a query.
            from = end;
            continue;
        }
        out += text.midRef(copied, end - copied);
        while (end < text.size() && !IsBlank(text.at(end))) {
            ++end;
        }
        copied = end;
        from = end;
    }
    out += text.midRef(copied);
    return out;
}

} // namespace

QString LogSafe(const QString& text)
{
    return WithoutQuery(WithoutUserInfo(text));
}

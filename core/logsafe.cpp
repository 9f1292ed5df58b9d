#include "core/logsafe.h"

#include <cstring>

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

// Where the word from `from` on ends: at a blank, at one of the stops or at the text's end.
int WordEnd(const QString& text, int from, QLatin1String stops)
{
    const auto stopsAt = [stops](QChar c) {
        return IsBlank(c) || (c.unicode() < 0x80 && std::memchr(stops.data(), c.toLatin1(), stops.size()) != nullptr);
    };
    int end = from;
    while (end < text.size() && !stopsAt(text.at(end))) {
        ++end;
    }
    return end;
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
        const int end = WordEnd(text, info, QLatin1String("/@"));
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
        const int end = WordEnd(text, at + kSchemeEnd.size(), QLatin1String("?#"));
        if (end == text.size() || IsBlank(text.at(end))) {
            // Every "://" up to here ends its address at the same place, without a query.
            from = end;
            continue;
        }
        out += text.midRef(copied, end - copied);
        copied = WordEnd(text, end, QLatin1String(""));
        from = copied;
    }
    out += text.midRef(copied);
    return out;
}

} // namespace

QString LogSafe(const QString& text)
{
    return WithoutQuery(WithoutUserInfo(text));
}

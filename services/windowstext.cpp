/*
 * Decodes bytes from Windows programs by trying a byte-order mark, then strict UTF-8, then
 * Windows-1252, with Latin-1 when that codec is missing. Encoding replaces each character the code
 * page cannot hold with "?" before converting.
 */
#include "services/windowstext.h"

#include <QTextCodec>

namespace {

QTextCodec* Windows1252()
{
    return QTextCodec::codecForName("windows-1252");
}

} // namespace

QString DecodeWindowsText(const QByteArray& bytes)
{
    if (QTextCodec* marked = QTextCodec::codecForUtfText(bytes, nullptr)) {
        QString text = marked->toUnicode(bytes);
        // A decoder that keeps the mark leaves U+FEFF first; it is dropped so the text starts with
        // its first real character.
        if (text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
        return text;
    }
    QTextCodec::ConverterState state;
    const QString utf8 = QTextCodec::codecForName("UTF-8")->toUnicode(bytes.constData(), bytes.size(), &state);
    // Leftover bytes, such as a lone 0xC3 at the end, count as not UTF-8, just as invalid ones do.
    if (state.invalidChars == 0 && state.remainingChars == 0)
        return utf8;
    if (QTextCodec* windows = Windows1252())
        return windows->toUnicode(bytes);
    return QString::fromLatin1(bytes);
}

QByteArray EncodeWindows1252(const QString& text)
{
    QTextCodec* windows = Windows1252();
    // One "?" per character the code page lacks; a surrogate pair is one character.
    QString mappable;
    mappable.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // U+1F600 is two QChars, a high and a low surrogate; the pair gives one "?", not two.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            mappable += QLatin1Char('?');
            ++i;
            continue;
        }
        // Without the codec only code points below 0x100 pass, the same set toLatin1 keeps on the
        // last line.
        const bool encodable = windows ? (!c.isSurrogate() && windows->canEncode(c)) : c.unicode() < 0x100;
        mappable += encodable ? c : QLatin1Char('?');
    }
    return windows ? windows->fromUnicode(mappable) : mappable.toLatin1();
}

/*
 * Reads and writes INI files in the form QSettings uses. ParseIni cuts the data into logical
 * lines, joins sections of one name and decodes keys and values into IniContents; it refuses the
 * whole file when it finds a typed value other than a byte array, a string, one float form or an
 * invalid value. WriteIniFile lets QSettings format a temporary file beside the target, parses it
 * back with ParseIni and replaces the target only when every value returns unchanged. The other
 * functions remove old leftover saves, list damaged lines and groups, and render bytes or text in
 * printable form.
 */
#include "services/inifile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QStringList>
#include <QTemporaryFile>
#include <QTextCodec>
#include <QtEndian>

#include <cstring>

#include "services/replacefile.h"

namespace {

QString Tr(const char* text)
{
    return QCoreApplication::translate("IniFile", text);
}

bool IsSpace(char ch)
{
    return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r';
}

// These are the bytes ReadLine has to stop at; its inner loop passes every other byte without a
// closer look.
bool IsSpecial(char ch)
{
    return ch == '\n' || ch == '\r' || ch == '"' || ch == ';' || ch == '=' || ch == '\\';
}

// One logical line as the settings layer cuts it: comments skipped, quoted line breaks and
// escaped line ends kept inside. False at the end of the data.
bool ReadLine(const QByteArray& data, int& dataPos, int& lineStart, int& lineLen, int& equalsPos)
{
    const int dataLen = data.size();
    bool inQuotes = false;
    equalsPos = -1;
    // Leading blanks and empty lines are skipped first, so lineStart points at the line's first
    // visible byte.
    lineStart = dataPos;
    while (lineStart < dataLen && IsSpace(data.at(lineStart)))
        ++lineStart;
    int i = lineStart;
    while (i < dataLen) {
        char ch = data.at(i);
        // Runs of ordinary bytes are passed in one go; reaching the end of the data ends the line
        // there.
        while (!IsSpecial(ch)) {
            if (++i == dataLen)
                goto done;
            ch = data.at(i);
        }
        ++i;
        if (ch == '=') {
            // Only the first unquoted "=" splits key from value; any later one stays in the value.
            if (!inQuotes && equalsPos == -1)
                equalsPos = i - 1;
        } else if (ch == '\n' || ch == '\r') {
            // A break right at the start is the rest of a blank line or the second byte of a \r\n
            // pair, and it moves the start on. Inside quotes a break stays in the line. Otherwise
            // i steps back so that the line ends before the break.
            if (i == lineStart + 1) {
                ++lineStart;
            } else if (!inQuotes) {
                --i;
                goto done;
            }
        } else if (ch == '\\') {
            // A backslash takes the next byte with it, and an escaped \r\n or \n\r pair counts as
            // one. The line therefore goes on past an escaped break.
            if (i < dataLen) {
                const char escaped = data.at(i++);
                if (i < dataLen) {
                    const char next = data.at(i);
                    if ((escaped == '\n' && next == '\r') || (escaped == '\r' && next == '\n'))
                        ++i;
                }
            }
        } else if (ch == '"') {
            inQuotes = !inQuotes;
        } else { // ';'
            // A ";" at the start makes the line a comment: it and the blanks after it are skipped,
            // and the next line starts there. Elsewhere an unquoted ";" ends the line before it.
            if (i == lineStart + 1) {
                while (i < dataLen && data.at(i) != '\n' && data.at(i) != '\r')
                    ++i;
                while (i < dataLen && IsSpace(data.at(i)))
                    ++i;
                lineStart = i;
            } else if (!inQuotes) {
                --i;
                goto done;
            }
        }
    }
done:
    dataPos = i;
    lineLen = i - lineStart;
    // An empty result, such as nothing but blanks or comments up to the end, reports the end of
    // the data.
    return lineLen > 0;
}

int HexValue(char ch)
{
    if (ch >= '0' && ch <= '9')
        return ch - '0';
    if (ch >= 'a' && ch <= 'f')
        return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F')
        return ch - 'A' + 10;
    return -1;
}

// A key (or section name) with its %XX and %UXXXX escapes undone and "\" as "/".
QString UnescapedKey(const QByteArray& data, int from, int to)
{
    QString result;
    int i = from;
    while (i < to) {
        const char ch = data.at(i);
        if (ch == '\\') {
            result += QLatin1Char('/');
            ++i;
            continue;
        }
        // A "%" that is the last byte stays as it is.
        if (ch != '%' || i == to - 1) {
            result += QLatin1Char(ch);
            ++i;
            continue;
        }
        int digits = 2;
        int first = i + 1;
        // "%U" takes four hex digits and a plain "%" takes two: "%41" gives "A" and "%U00E9" gives
        // U+00E9.
        if (data.at(i + 1) == 'U') {
            ++first;
            digits = 4;
        }
        bool ok = false;
        // Read as the settings layer reads it (blanks around the digits pass).
        const int value = first + digits <= to ? data.mid(first, digits).toInt(&ok, 16) : 0;
        // When the digits do not read, or would run past the end, the "%" is kept as text and
        // reading goes on with the next byte.
        if (!ok) {
            result += QLatin1Char('%');
            ++i;
            continue;
        }
        result += QChar(static_cast<ushort>(value));
        i = first + digits;
    }
    return result;
}

void ChopTrailingSpaces(QString& text, int limit)
{
    // Only blanks and tabs at index limit or later are cut. Text built before limit, such as a
    // character that came from an escape, keeps its blanks.
    int n = text.size() - 1;
    while (n >= limit && (text.at(n) == QLatin1Char(' ') || text.at(n) == QLatin1Char('\t')))
        text.truncate(n--);
}

// The value text of a line: escapes undone, quotes removed, cut at unquoted commas into a list.
// True when it is a list.
bool UnescapedValue(const QByteArray& data, int from, int to, QString& text, QStringList& list,
                    QTextCodec* codec)
{
    // Each pair is a single-character escape and the character it stands for.
    static const char kEscapes[][2] = {{'a', '\a'}, {'b', '\b'}, {'f', '\f'},  {'n', '\n'},
                                       {'r', '\r'}, {'t', '\t'}, {'v', '\v'},  {'"', '"'},
                                       {'?', '?'},  {'\'', '\''}, {'\\', '\\'}};
    bool isList = false;
    bool inQuotes = false;
    bool quoted = false;
    int i = from;
    int chopLimit = 0;
    // Each pass: skip blanks when asked, then read on until the end.
    bool skipSpaces = true;
    while (true) {
        if (skipSpaces) {
            while (i < to && (data.at(i) == ' ' || data.at(i) == '\t'))
                ++i;
            skipSpaces = false;
        }
        // chopLimit marks where text stood when the pass began, and trailing blanks are cut only
        // after that point.
        chopLimit = text.size();
        bool restart = false;
        while (i < to && !restart) {
            const char ch = data.at(i);
            if (ch == '\\') {
                ++i;
                if (i >= to)
                    goto end;
                const char code = data.at(i++);
                bool known = false;
                for (const auto& escape : kEscapes) {
                    if (code == escape[0]) {
                        text += QLatin1Char(escape[1]);
                        known = true;
                        break;
                    }
                }
                // A known escape ends the pass. The next pass does not skip blanks, and it moves
                // chopLimit past the escaped character so that this character is never chopped.
                if (known) {
                    restart = true;
                    break;
                }
                // "\x" reads hex digits and "\0" to "\7" read octal digits for as long as they
                // run, keeping the low 16 bits: "\x41" and "\101" both give "A".
                if (code == 'x' || (code >= '0' && code <= '7')) {
                    const bool hex = code == 'x';
                    // A "\x" with no hex digit after it adds nothing.
                    if (hex && (i >= to || HexValue(data.at(i)) < 0)) {
                        if (i >= to)
                            goto end;
                        chopLimit = text.size();
                        continue;
                    }
                    quint32 value = hex ? 0 : static_cast<quint32>(code - '0');
                    while (i < to) {
                        const int digit = hex ? HexValue(data.at(i)) : (data.at(i) >= '0' && data.at(i) <= '7' ? data.at(i) - '0' : -1);
                        if (digit < 0)
                            break;
                        value = (value << (hex ? 4 : 3)) + static_cast<quint32>(digit);
                        ++i;
                    }
                    text += QChar(static_cast<ushort>(value & 0xffff));
                    if (i >= to)
                        goto end;
                    restart = true;
                    break;
                }
                // An escaped line break vanishes, together with the other byte of a \r\n or \n\r
                // pair, and so joins the two lines.
                if ((code == '\n' || code == '\r') && i < to) {
                    const char next = data.at(i);
                    if ((next == '\n' || next == '\r') && next != code)
                        ++i;
                }
                chopLimit = text.size();
                continue;
            }
            // Quote marks are dropped. A closing quote starts a new pass that skips the blanks
            // after it. quoted marks the item so that its trailing blanks are kept.
            if (ch == '"') {
                ++i;
                quoted = true;
                inQuotes = !inQuotes;
                if (!inQuotes) {
                    skipSpaces = true;
                    restart = true;
                }
                continue;
            }
            // An unquoted comma ends a list item, so "a , b" gives ["a", "b"]. A value with no
            // comma comes back in text and the function returns false.
            if (ch == ',' && !inQuotes) {
                if (!quoted)
                    ChopTrailingSpaces(text, chopLimit);
                isList = true;
                list.append(text);
                text.clear();
                quoted = false;
                ++i;
                skipSpaces = true;
                restart = true;
                continue;
            }
            // Plain bytes up to the next backslash, quote or comma are taken as one piece. They go
            // through the codec when ParseIni chose one, and are otherwise read byte by byte as
            // Latin-1.
            int j = i + 1;
            while (j < to && data.at(j) != '\\' && data.at(j) != '"' && data.at(j) != ',')
                ++j;
            if (codec) {
                text += codec->toUnicode(data.constData() + i, j - i);
            } else {
                for (int k = i; k < j; ++k)
                    text += QLatin1Char(data.at(k));
            }
            i = j;
        }
        if (!restart) {
            if (!quoted)
                ChopTrailingSpaces(text, chopLimit);
            break;
        }
    }
end:
    // The last item is appended only for lists, so "a," gives ["a", ""].
    if (isList)
        list.append(text);
    return isList;
}

// The one typed form the program writes besides byte arrays: a float, as the aircraft profiles
// keep their fuel flows (type 135 in the stream's old numbering, then its four bytes).
bool FloatPayload(const QByteArray& bytes, float& value)
{
    // The payload must be exactly nine bytes: a big-endian type number, the float's four
    // big-endian bytes, then ")".
    if (bytes.size() != 9 || bytes.at(8) != ')' || qFromBigEndian<quint32>(bytes.constData()) != 135u)
        return false;
    const quint32 bits = qFromBigEndian<quint32>(bytes.constData() + 4);
    // memcpy takes the bits over unchanged, so the float read back is bit-for-bit the one that was
    // written.
    std::memcpy(&value, &bits, sizeof value);
    return true;
}

// One value as the program reads it; false for a typed form it refuses.
bool DecodeValue(const QString& text, QVariant& value)
{
    // Text that does not start with "@" stays plain text.
    value = text;
    if (!text.startsWith(QLatin1Char('@')))
        return true;
    if (text.endsWith(QLatin1Char(')'))) {
        if (text.startsWith(QLatin1String("@ByteArray("))) {
            // "@ByteArray(...)" yields its inner text as Latin-1 bytes, while "@String(...)"
            // yields the inner text itself.
            value = text.midRef(11, text.size() - 12).toLatin1();
            return true;
        }
        if (text.startsWith(QLatin1String("@String("))) {
            value = text.mid(8, text.size() - 9);
            return true;
        }
        if (text.startsWith(QLatin1String("@Variant("))) {
            float number = 0.0f;
            if (!FloatPayload(text.midRef(9).toLatin1(), number))
                return false;
            value = QVariant(number);
            return true;
        }
        // A DateTime, or any "@Variant" other than the float, is refused, and ParseIni then
        // refuses the whole file.
        if (text.startsWith(QLatin1String("@DateTime(")))
            return false;
        if (text == QLatin1String("@Invalid()")) {
            value = QVariant();
            return true;
        }
    }
    // "@@" escapes a leading "@", so "@@x" reads as "@x". An unknown "@" form that reaches this
    // point stays as written.
    if (text.startsWith(QLatin1String("@@")))
        value = text.mid(1);
    return true;
}

// Collapses repeated slashes and drops those at both ends, as the settings layer names keys.
QString NormalizedKey(const QString& key)
{
    // For example, "/a//b/" gives "a/b".
    return key.split(QLatin1Char('/'), Qt::SkipEmptyParts).join(QLatin1Char('/'));
}

// The section's lines into values; false when a typed value was refused.
bool ParseSection(const QString& prefix, const QByteArray& data, QTextCodec* codec, IniContents& contents)
{
    int dataPos = 0;
    int lineStart = 0;
    int lineLen = 0;
    int equalsPos = -1;
    while (ReadLine(data, dataPos, lineStart, lineLen, equalsPos)) {
        // A line without "=" marks the file BadForm, recording only the first such fault and at
        // most 60 of its bytes. The line is skipped, so the values around it still load.
        if (equalsPos == -1) {
            if (data.at(lineStart) != ';' && contents.status == IniContents::Status::Ok) {
                contents.status = IniContents::Status::BadForm;
                contents.reason =
                    Tr("a line holds no \"=\": %1").arg(ShownBytes(data.mid(lineStart, qMin(lineLen, 60))));
            }
            continue;
        }
        // Blanks before the "=" are not part of the key.
        int keyEnd = equalsPos;
        while (keyEnd > lineStart && (data.at(keyEnd - 1) == ' ' || data.at(keyEnd - 1) == '\t'))
            --keyEnd;
        const QString key = NormalizedKey(prefix + UnescapedKey(data, lineStart, keyEnd));
        QString text;
        QStringList list;
        QVariant value;
        // Every item of a list must decode to text; a typed item makes the function refuse the
        // file.
        if (UnescapedValue(data, equalsPos + 1, lineStart + lineLen, text, list, codec)) {
            QStringList texts;
            for (const QString& item : qAsConst(list)) {
                QVariant decoded;
                if (!DecodeValue(item, decoded) || decoded.userType() != QMetaType::QString)
                    return false;
                texts << decoded.toString();
            }
            value = texts;
        } else if (!DecodeValue(text, value)) {
            return false;
        }
        // Lines whose key is empty after normalizing are dropped.
        if (!key.isEmpty())
            contents.values.insert(key, value);
    }
    return true;
}

// What a value reads back as once written: lists of one and numbers come back as text.
QVariant AsReadBack(const QVariant& value)
{
    // A list ["x"] reads back as "x", an empty list as an invalid value, and an int 5 as "5".
    switch (value.userType()) {
    case QMetaType::UnknownType:
    case QMetaType::QString:
    case QMetaType::QByteArray:
    case QMetaType::Float:
        return value;
    case QMetaType::QStringList: {
        const QStringList list = value.toStringList();
        if (list.isEmpty())
            return QVariant();
        return list.size() == 1 ? QVariant(list.first()) : value;
    }
    default:
        return value.toString();
    }
}

// The settings layer writes every group named "general" as "[%General]", which reads back with
// that spelling.
QString ReadBackKey(const QString& key)
{
    // For example, "GENERAL/x" becomes "General/x".
    const QString normalized = NormalizedKey(key);
    if (normalized.startsWith(QLatin1String("general/"), Qt::CaseInsensitive))
        return QStringLiteral("General") + normalized.mid(7);
    return normalized;
}

bool SameReadBack(const QVariant& written, const QVariant& read)
{
    const QVariant expected = AsReadBack(written);
    // Floats are compared bit for bit, so a NaN matches itself while 0.0 and -0.0 differ.
    if (expected.userType() == QMetaType::Float && read.userType() == QMetaType::Float) {
        const float a = expected.toFloat();
        const float b = read.toFloat();
        return std::memcmp(&a, &b, sizeof a) == 0;
    }
    // Any other value must match in both type and value.
    return expected.userType() == read.userType() && expected == read;
}

} // namespace

IniContents ParseIni(const QByteArray& data)
{
    // Given data counts as an existing file. status changes only when a fault is found.
    IniContents contents;
    contents.exists = true;
    int dataPos = 0;
    QTextCodec* codec = nullptr;
    // Data that starts with these three bytes is decoded as UTF-8, and the three bytes are
    // skipped. Without them, each byte is one Latin-1 character.
    if (data.startsWith("\xef\xbb\xbf")) {
        codec = QTextCodec::codecForName("UTF-8");
        dataPos = 3;
    }
    // This flag records whether the last line lacks its line break.
    contents.endsMidLine = !data.isEmpty() && !data.endsWith('\n') && !data.endsWith('\r');

    // Sections of one name are read as one, in the order of their names, as the settings layer does.
    QMap<QString, QByteArray> sections;
    QString current;
    int currentStart = dataPos;
    int lineStart = 0;
    int lineLen = 0;
    int equalsPos = -1;
    // flush appends the bytes since the last header to the current section, with a newline between
    // pieces, so a second [a] continues the first.
    const auto flush = [&](int end) {
        QByteArray& section = sections[current];
        if (!section.isEmpty())
            section.append('\n');
        section += data.mid(currentStart, end - currentStart);
    };
    while (ReadLine(data, dataPos, lineStart, lineLen, equalsPos)) {
        // Only lines starting with "[" are handled here; the other lines stay in the section's
        // bytes for ParseSection.
        if (data.at(lineStart) != '[')
            continue;
        flush(lineStart);
        QByteArray name;
        const int close = data.indexOf(']', lineStart);
        // A header with no "]" inside the line is a BadForm fault, and its name is then the rest
        // of the line.
        if (close == -1 || close >= lineStart + lineLen) {
            if (contents.status == IniContents::Status::Ok) {
                contents.status = IniContents::Status::BadForm;
                contents.reason = Tr("a section name has no closing \"]\": %1")
                                      .arg(ShownBytes(data.mid(lineStart, qMin(lineLen, 60))));
            }
            name = data.mid(lineStart + 1, lineLen - 1);
        } else {
            name = data.mid(lineStart + 1, close - lineStart - 1);
        }
        name = name.trimmed();
        // "[General]" in any case holds keys without a group. "[%General]" drops the "%" and
        // becomes a group. Any other name is unescaped.
        if (qstricmp(name.constData(), "general") == 0) {
            current.clear();
        } else {
            current = qstricmp(name.constData(), "%general") == 0 ? QString::fromLatin1(name.mid(1))
                                                                 : UnescapedKey(name, 0, name.size());
            current += QLatin1Char('/');
        }
        currentStart = dataPos;
    }
    // The bytes after the last header, or all of the data when there is no header, close the last
    // section.
    flush(data.size());

    // A refused typed value empties values and returns at once, whatever was read before it.
    for (auto it = sections.constBegin(); it != sections.constEnd(); ++it) {
        if (!ParseSection(it.key(), it.value(), codec, contents)) {
            contents.status = IniContents::Status::Refused;
            contents.reason = Tr("it holds a typed value (\"@Variant\" or \"@DateTime\") that Nimbrava does not read");
            contents.values.clear();
            return contents;
        }
    }
    return contents;
}

IniContents ReadIniFile(const QString& path, QByteArray* bytes)
{
    const QFileInfo info(path);
    IniContents contents;
    // A missing path returns the default contents; only past this point are the contents marked as
    // existing.
    if (!info.exists())
        return contents;
    contents.exists = true;
    // Unreadable holds until ParseIni takes over. The raw bytes reach *bytes even when parsing
    // later refuses them.
    contents.status = IniContents::Status::Unreadable;
    if (!info.isFile()) {
        contents.reason = Tr("it is a folder, not a file");
        return contents;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        contents.reason = file.errorString();
        return contents;
    }
    const QByteArray data = file.readAll();
    if (bytes)
        *bytes = data;
    return ParseIni(data);
}

bool WriteIniFile(const QString& path, const IniValues& values, QString& error)
{
    const QFileInfo target(path);
    if (target.exists() && !target.isFile()) {
        error = Tr("it is a folder, not a file");
        return false;
    }
    // The result of mkpath is not checked; if it fails, the temporary file below fails to open and
    // reports the error.
    QDir().mkpath(target.absolutePath());
    // Keys as they will read back; an empty one cannot be written.
    IniValues canonical;
    // Keys are brought to their read-back spelling first so that the comparison below matches what
    // ParseIni returns. Two keys that end up spelled the same become one.
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        const QString key = ReadBackKey(it.key());
        if (!key.isEmpty())
            canonical.insert(key, it.value());
    }
    // The settings layer formats the file, on a fresh file of its own beside the path: it keeps
    // what it failed to write in its cache and would write that into the next store of the path.
    QTemporaryFile made(path + QStringLiteral(".XXXXXX"));
    if (!made.open()) {
        error = made.errorString();
        return false;
    }
    // The file is closed before QSettings opens it by name. The QTemporaryFile object still
    // removes the file when made goes out of scope.
    made.close();
    {
        // The braces end the QSettings object before its file is read back.
        QSettings file(made.fileName(), QSettings::IniFormat);
        for (auto it = canonical.constBegin(); it != canonical.constEnd(); ++it)
            file.setValue(it.key(), it.value());
        file.sync();
        if (file.status() != QSettings::NoError) {
            error = Tr("the file could not be written (is the disk full?)");
            return false;
        }
    }
    QFile written(made.fileName());
    if (!written.open(QIODevice::ReadOnly)) {
        error = written.errorString();
        return false;
    }
    const QByteArray bytes = written.readAll();
    written.close();
    // A full disk cuts the file short without an error from the settings layer: the file counts
    // only when it reads back as every value written.
    const IniContents back = ParseIni(bytes);
    // The counts must also agree, so a stray extra key fails the check too.
    bool whole = back.status == IniContents::Status::Ok && back.values.size() == canonical.size();
    for (auto it = canonical.constBegin(); whole && it != canonical.constEnd(); ++it) {
        const auto read = back.values.constFind(it.key());
        whole = read != back.values.constEnd() && SameReadBack(it.value(), read.value());
    }
    if (!whole) {
        error = Tr("the file could not be written whole (is the disk full?)");
        return false;
    }
    // Only bytes that passed the check reach the path.
    return ReplaceFile(path, bytes, error);
}

void RemoveInterruptedSaves(const QString& folder, qint64 minAgeSeconds, QStringList& removed, QStringList& failed)
{
    // The six characters a temporary file adds are letters and digits, and the settings layer
    // writes that file through one more of its own ("nimbrava.ini.XXXXXX.YYYYYY"); a name such as
    // "nimbrava.ini.backup", all small letters, may be the user's own and stays.
    static const QRegularExpression temporary(
        QStringLiteral("^.+\\.ini\\.[A-Za-z0-9]{6}(\\.[A-Za-z0-9]{6})?(\\.lock)?$"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression lowerOnly(
        QStringLiteral("\\.[iI][nN][iI]\\.[a-z]{6}(\\.[a-z]{6})?(\\.lock)?$"));
    // Only files last changed at least minAgeSeconds ago are removed: with 600, a file changed
    // five minutes ago stays.
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-minAgeSeconds);
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden);
    for (const QFileInfo& file : files) {
        const QString name = file.fileName();
        // "x.ini.aB3dE9" is removed, while "x.ini.backup" stays because all six of its letters are
        // small.
        if (!temporary.match(name).hasMatch() || lowerOnly.match(name).hasMatch())
            continue;
        if (file.lastModified().toUTC() > before)
            continue;
        RemoveLeftover(file.absoluteFilePath(), removed, failed);
    }
}

namespace {

// Printable text as the program writes it: no control byte, no broken UTF-8 sequence.
bool IsText(const QByteArray& bytes)
{
    int i = 0;
    while (i < bytes.size()) {
        const auto byte = static_cast<unsigned char>(bytes.at(i));
        if (byte < 0x80) {
            if ((byte < 0x20 && byte != '\t') || byte == 0x7f)
                return false;
            ++i;
            continue;
        }
        // The lead byte gives the sequence length. A round trip then checks the whole sequence: it
        // decodes and encodes back to the same bytes only when it is valid UTF-8.
        const int length = (byte & 0xE0) == 0xC0 ? 2 : (byte & 0xF0) == 0xE0 ? 3 : (byte & 0xF8) == 0xF0 ? 4 : 0;
        if (length == 0 || i + length > bytes.size())
            return false;
        const QByteArray sequence = bytes.mid(i, length);
        if (QString::fromUtf8(sequence).toUtf8() != sequence)
            return false;
        i += length;
    }
    return true;
}

} // namespace

QList<IniDamagedLine> IniDamagedLines(const QByteArray& data)
{
    QList<IniDamagedLine> damaged;
    QString section;
    // Lines are cut at every \r or \n, so a \r\n leaves an empty line, which is skipped.
    int pos = data.startsWith("\xef\xbb\xbf") ? 3 : 0;
    while (pos < data.size()) {
        int end = pos;
        while (end < data.size() && data.at(end) != '\n' && data.at(end) != '\r')
            ++end;
        // A last line without a line break is reported even when it is well formed.
        const bool cut = end == data.size();
        const QByteArray line = data.mid(pos, end - pos).trimmed();
        pos = end + 1;
        if (line.isEmpty() || line.startsWith(';'))
            continue;
        const bool text = IsText(line);
        if (line.startsWith('[')) {
            const int close = line.indexOf(']');
            QByteArray name = (close > 0 ? line.mid(1, close - 1) : line.mid(1)).trimmed();
            // The keys below it go where the reader puts them: under the name as it stands.
            if (qstricmp(name.constData(), "general") == 0)
                section.clear();
            else
                section = UnescapedKey(name, 0, name.size()) + QLatin1Char('/');
            if (close < 0 || !text || cut)
                damaged.append(IniDamagedLine{QString(), ShownBytes(line.left(60))});
            continue;
        }
        const int equals = line.indexOf('=');
        // A key line passes only with "=" after at least one byte, text bytes throughout, and a
        // line break after it.
        if (equals > 0 && text && !cut)
            continue;
        // The name the line begins with: before its "=", else before its first blank.
        int keyEnd = equals > 0 ? equals : line.indexOf(' ');
        if (keyEnd < 0)
            keyEnd = line.size();
        const QByteArray keyBytes = line.left(keyEnd).trimmed();
        QString key;
        // A key that is not text is reported with an empty key.
        if (!keyBytes.isEmpty() && IsText(keyBytes))
            key = NormalizedKey(section + UnescapedKey(keyBytes, 0, keyBytes.size()));
        damaged.append(IniDamagedLine{key, ShownBytes(line.left(60))});
    }
    return damaged;
}

QStringList IniGroups(const IniValues& values)
{
    QStringList groups;
    QSet<QString> seen;
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        // Keys without "/" or starting with one have no group. Each group is listed once, in the
        // order the keys are iterated.
        const int slash = it.key().indexOf(QLatin1Char('/'));
        if (slash <= 0)
            continue;
        const QString group = it.key().left(slash);
        if (!seen.contains(group)) {
            seen.insert(group);
            groups << group;
        }
    }
    return groups;
}

QString ShownBytes(const QByteArray& bytes)
{
    QString shown;
    int i = 0;
    while (i < bytes.size()) {
        const auto byte = static_cast<unsigned char>(bytes.at(i));
        int length = 1;
        if ((byte & 0xE0) == 0xC0)
            length = 2;
        else if ((byte & 0xF0) == 0xE0)
            length = 3;
        else if ((byte & 0xF8) == 0xF0)
            length = 4;
        // Printable ASCII stays, and so does a whole, printable UTF-8 character. Any other byte
        // becomes \xNN, so a tab gives "\x09".
        if (byte >= 0x20 && byte < 0x7F) {
            shown += QLatin1Char(static_cast<char>(byte));
            ++i;
            continue;
        }
        if (length > 1 && i + length <= bytes.size()) {
            const QByteArray sequence = bytes.mid(i, length);
            const QString decoded = QString::fromUtf8(sequence);
            const QVector<uint> points = decoded.toUcs4();
            if (points.size() == 1 && decoded.toUtf8() == sequence && QChar::isPrint(points.first())) {
                shown += decoded;
                i += length;
                continue;
            }
        }
        shown += QStringLiteral("\\x%1").arg(uint(byte), 2, 16, QLatin1Char('0'));
        ++i;
    }
    return shown;
}

QString ShownText(const QString& text)
{
    QString shown;
    for (const uint point : text.toUcs4()) {
        if (QChar::isPrint(point) && point != 0xFFFD)
            shown += QString::fromUcs4(&point, 1);
        else if (point < 0x100)
            shown += QStringLiteral("\\x%1").arg(point, 2, 16, QLatin1Char('0'));
        else
            shown += QStringLiteral("\\u%1").arg(point, 4, 16, QLatin1Char('0'));
    }
    return shown;
}

/*
 * Reads navigation text files line by line with a cap on line length, and sends open failures,
 * progress and completion through the owning source's signals. A reader calls Start or Open, then
 * ReadLine until it returns false, with Progress per record and Finish at the end. ReadLine adds
 * up UTF-8 bytes so that progress can be compared with the file size. ReadListFile reads
 * separator-split lists with the same line cap.
 */
#include "navdata/navdatatextfile.h"

#include <QDebug>

#include "navdata/navdatabase.h"

namespace {

// Counts bytes as UTF-8 would take them. For example, "Zürich" counts 7: five one-byte letters
// plus a two-byte ü. A surrogate pair counts 4 and a lone surrogate 3. Line breaks are not
// counted, so the total stays a little below the file size.
qint64 Utf8Length(const QString& line)
{
    qint64 bytes = 0;
    const int size = line.size();
    for (int i = 0; i < size; ++i) {
        const ushort c = line.at(i).unicode();
        if (c < 0x80) {
            bytes += 1;
        } else if (c < 0x800) {
            bytes += 2;
        } else if (QChar::isHighSurrogate(c) && i + 1 < size && line.at(i + 1).isLowSurrogate()) {
            bytes += 4;
            ++i;
        } else {
            bytes += 3;
        }
    }
    return bytes;
}

} // namespace

NavdataTextFile::NavdataTextFile(NavdataBase& source, const QString& folder, const QString& name)
    : m_source(source), m_file(FilePath(folder, name))
{
}

QString NavdataTextFile::FilePath(const QString& folder, const QString& name)
{
    return folder.length() > 2 ? folder + name : name;
}

bool NavdataTextFile::Open(const QString& failureMessage)
{
    if (!m_file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qDebug().noquote() << "Can not read File: " << m_file.errorString();
        emit m_source.sigDebugString(failureMessage.arg(m_file.errorString()), 3);
        return false;
    }
    m_stream.setDevice(&m_file);
    // UTF-8 is set explicitly so that the decoding matches the byte count.
    m_stream.setCodec("UTF-8");
    return true;
}

bool NavdataTextFile::Start(const QString& startMessage, const QString& failureMessage, const QString& progressText)
{
    emit m_source.sigDebugString(startMessage, 1);
    if (!Open(failureMessage)) {
        return false;
    }
    emit m_source.sigProgressBar(0, Size(), progressText);
    return true;
}

void NavdataTextFile::Finish(const QString& progressText, const QString& endMessage)
{
    emit m_source.sigProgressBar(0, 0, progressText);
    emit m_source.sigDebugString(endMessage, 1);
}

qint64 NavdataTextFile::Size() const
{
    return m_file.size();
}

bool ReadBoundedLine(QTextStream& in, QString& line, int maxLength)
{
    // The line break counts towards a read's limit: a piece shorter than the limit ends its line.
    const qint64 limit = qint64(maxLength) + 1;
    // For example, with maxLength 4096 each read takes up to 4097 characters. A result of 4097
    // means the line goes on, and the inner loop reads pieces until one of at most 4096, the tail
    // of that line.
    while (in.readLineInto(&line, limit)) {
        if (line.size() <= maxLength) {
            return true;
        }
        QString rest;
        while (in.readLineInto(&rest, limit) && rest.size() > maxLength) {
        }
    }
    return false;
}

bool NavdataTextFile::ReadLine(QString& line)
{
    if (!ReadBoundedLine(m_stream, line)) {
        return false;
    }
    m_bytesRead += Utf8Length(line);
    return true;
}

void NavdataTextFile::Progress(qint64 step, const QString& text)
{
    // The test is strictly greater than: with step 1000, a report needs at least 1001 bytes since
    // the last one.
    if (m_bytesRead - m_lastReported > step) {
        m_lastReported = m_bytesRead;
        emit m_source.sigProgressBar(m_bytesRead, Size(), text);
    }
}

bool ReadListFile(const QString& path, QChar separator, int minFields,
                  const std::function<void(const QStringList&)>& use)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return false;
    }
    QTextStream in(&file);
    in.setCodec("UTF-8");
    QString line;
    while (ReadBoundedLine(in, line)) {
        if (line.startsWith(QLatin1Char('#'))) {
            continue;
        }
        const QStringList fields = line.split(separator);
        // Blank lines split into a single field, so any minFields above 1 drops them.
        if (fields.size() >= minFields) {
            use(fields);
        }
    }
    return true;
}

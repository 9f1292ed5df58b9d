/*
 * Open moves the earlier log aside with MoveFileOver, to the name PreviousFileName builds, then
 * opens the path truncated. Write turns each report into a line "LevelName: text", in the local
 * 8-bit encoding, and flushes it.
 */
#include "ui/logfile.h"

#include <QFileInfo>

#include "services/replacefile.h"

bool LogFile::Open(const QString& path)
{
    if (m_file.isOpen()) {
        return true;
    }
    // The log of the start before is kept beside it: what that run said at its end (a flight it
    // could not save) can still be read.
    if (QFileInfo(path).isFile()) {
        QString error;
        // The move's error text goes unread: whether the move succeeds or not, the open below goes
        // ahead.
        MoveFileOver(path, PreviousFileName(path), error);
    }
    m_file.setFileName(path);
    return m_file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text);
}

QString LogFile::PreviousFileName(const QString& path)
{
    const QFileInfo info(path);
    const QString suffix = info.suffix();
    // Example: "logs/nimbravav3.log" has suffix "log" and base "nimbravav3", giving
    // "logs/nimbravav3.previous.log"; "logs/run" has no suffix and gives "logs/run.previous".
    const QString base = suffix.isEmpty() ? info.fileName() : info.fileName().chopped(suffix.size() + 1);
    return info.path() + QLatin1Char('/') + base + QStringLiteral(".previous") +
           (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
}

void LogFile::Write(const QString& item, int level)
{
    if (!m_file.isOpen()) {
        return;
    }
    QByteArray line = LevelName(level).toLocal8Bit();
    line += ": ";
    line += item.toLocal8Bit();
    line += '\n';
    m_file.write(line);
    // Flushed per line so that each line is in the file even when the run ends before the file is
    // closed.
    m_file.flush();
}

QString LogFile::LevelName(int level)
{
    switch (level) {
    case 0:
        return QStringLiteral("Debug");
    case 1:
        return QStringLiteral("Notification");
    case 2:
        return QStringLiteral("Warning");
    case 3:
        return QStringLiteral("Error");
    default:
        return QStringLiteral("Unknown");
    }
}

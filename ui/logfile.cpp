#include "ui/logfile.h"

bool LogFile::Open(const QString& path)
{
    if (m_file.isOpen()) {
        return true;
    }
    m_file.setFileName(path);
    return m_file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text);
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

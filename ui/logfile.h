#pragma once

#include <QFile>
#include <QString>

// The program's log file: every report at every level, one line each ("Error: text"). It is
// emptied at its first successful open and stays open from then on.
class LogFile
{
public:
    LogFile() = default;
    ~LogFile() = default;
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    // Opens and empties the file; once open, later calls change nothing. False when it cannot be
    // opened (a first start, before the work folder exists).
    bool Open(const QString& path);
    bool IsOpen() const { return m_file.isOpen(); }
    QString FileName() const { return m_file.fileName(); }

    // Written and flushed at once; dropped while the file is not open.
    void Write(const QString& item, int level);

    // "Debug", "Notification", "Warning", "Error"; "Unknown" for any other level.
    static QString LevelName(int level);

private:
    QFile m_file;
};

#pragma once

#include <QFile>
#include <QString>

// The program's log file: every report at every level, one line each ("Error: text"). At its first
// open the log of the start before moves aside ("nimbravav3.previous.log"), the file begins empty
// and stays open from then on.
class LogFile
{
public:
    LogFile() = default;
    ~LogFile() = default;
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    // Keeps the file there as the previous log and opens the path empty; once open, later calls
    // change nothing. False when it cannot be opened (a first start, before the work folder exists).
    bool Open(const QString& path);
    // Where the log of the start before is kept: "<name>.previous.<suffix>".
    static QString PreviousFileName(const QString& path);
    bool IsOpen() const { return m_file.isOpen(); }
    QString FileName() const { return m_file.fileName(); }

    // Written and flushed at once; dropped while the file is not open.
    void Write(const QString& item, int level);

    // "Debug", "Notification", "Warning", "Error"; "Unknown" for any other level.
    static QString LevelName(int level);

private:
    QFile m_file;
};

#pragma once

#include <QFile>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <functional>

class NavdataBase;

// One text file of a file-based navigation source, read line by line. Counts the UTF-8 bytes
// read so the readers can report progress in steps instead of per line.
class NavdataTextFile
{
public:
    // The file is folder + name when the folder is longer than 2 characters (it carries its
    // own trailing "/"), else the name alone.
    NavdataTextFile(NavdataBase& source, const QString& folder, const QString& name);

    // On failure writes "Can not read File: " to the debug output and reports failureMessage
    // (%1 = the file's error string) at level 3.
    bool Open(const QString& failureMessage);
    // The start of every read: startMessage at level 1, Open, then progress (0, size, progressText).
    bool Start(const QString& startMessage, const QString& failureMessage, const QString& progressText);
    // The end of a read: progress (0, 0, progressText), then endMessage at level 1.
    void Finish(const QString& progressText, const QString& endMessage);
    qint64 Size() const;
    bool ReadLine(QString& line);
    // Reports (bytes read, size, text) once the count passed the last report by more than step.
    void Progress(qint64 step, const QString& text);

    static QString FilePath(const QString& folder, const QString& name);

private:
    NavdataBase& m_source;
    QFile m_file;
    QTextStream m_stream;
    qint64 m_bytesRead = 0;
    qint64 m_lastReported = 0;
};

// The longest line the text readers take: far above any real record, so that a broken file cannot
// fill the memory with one line.
constexpr int kMaxTextLineLength = 4096;

// The next line of at most maxLength characters; longer lines are skipped whole. False at the end.
bool ReadBoundedLine(QTextStream& in, QString& line, int maxLength = kMaxTextLineLength);

// Reads a UTF-8 list file (the airport lists, the ICAO renames): lines starting with "#" and
// lines of fewer than minFields fields are skipped; use() gets the fields of every other line.
// False when the file cannot be opened.
bool ReadListFile(const QString& path, QChar separator, int minFields,
                  const std::function<void(const QStringList&)>& use);

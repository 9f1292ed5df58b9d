#pragma once

#include <QString>

// The info file the program fetches at start: which versions exist, where their installers and
// download pages are, and how busy the primary weather-data server is. A missing key reads empty.
class InfoFile
{
public:
    // The file's name on the server and in the temp folder.
    static const QString kFileName;

    // A few hundred bytes in truth; a larger file is not read.
    static constexpr qint64 kMaxSize = 64 * 1024;

    // False with the file's error text when it cannot be opened or is larger than kMaxSize.
    bool Read(const QString& path, QString& error);

    // Compares two versions number by number (a missing number counts as 0; empty or unreadable
    // text reads as version 0): negative, 0 or positive as a is older, the same or newer.
    static int CompareVersions(const QString& a, const QString& b);

    QString stable;
    QString minimum;
    QString beta;
    QString urlStableAutomatic;
    QString urlStableManually;
    QString urlBetaAutomatic;
    // The primary server's load as written; empty when the key is missing.
    QString primaryLoad;
};

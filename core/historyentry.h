#pragma once

#include <QDateTime>
#include <QString>

#include <cstdint>

// One file of the server's weather history: valid from its time up to the next entry's time.
// Types 1 to 3 are METAR files, 4 SYNOP files, 5 upper-air files.
struct HistoryEntry
{
    QDateTime time;
    std::uint8_t type = 0;
    QString type_string;
    QString folder;
    QString filename;
};

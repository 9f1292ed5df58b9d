#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QString>

// One stored weather snapshot as its describing XML file in "storedwx/" names it.
struct WXFileData
{
    // The XML file's own name.
    QString fileName;
    QDateTime time;
    QString title;
    QString desc;
    QString location;
    // Bare names of the weather file and the wind file beside the XML file.
    QString filewx;
    QString filewind;
};

Q_DECLARE_METATYPE(WXFileData)

// The upper air in use as a snapshot stores it beside its weather: the wind file's bytes (gzip),
// or the address of the server file to fetch for it, or neither and why.
struct StoredUpperAir
{
    QByteArray bytes;
    QString address;
    QString none;
};

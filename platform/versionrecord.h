#pragma once

#include <QByteArray>
#include <QString>

// Program files on this platform carry no version resource. In its place: the running program's
// record is made from the build's version numbers, and any other file may carry a record appended
// to its end (MakeVersionRecord + AppendVersionRecord), which is what the lookups below read.
namespace platform {

// The fixed part of a record: the file version as two 32-bit words (major.minor, build.revision).
struct FixedVersionInfo
{
    quint32 signature;
    quint32 fileVersionMS;
    quint32 fileVersionLS;
    quint32 productVersionMS;
    quint32 productVersionLS;
};

// Size in bytes of the file's version record; 0 when it has none. A bare name that is the running
// program's own file name ("nimbravav3.exe" or the executable's name) means the running program.
quint32 VersionRecordSize(const QString& fileName);

// Reads the whole record; false when the file has none or cannot be read.
bool ReadVersionRecord(const QString& fileName, QByteArray& record);

// Looks a value up in a record: "\\" gives the FixedVersionInfo, "\\VarFileInfo\\Translation" the
// language and code page entries (16-bit language, then 16-bit code page). False when absent.
bool QueryVersionValue(const QByteArray& record, const QString& block, QByteArray& value);

// translation: language in the upper 16 bits, code page in the lower.
QByteArray MakeVersionRecord(quint16 major, quint16 minor, quint16 build, quint16 revision,
                             quint32 translation = 0x040904B0);

bool AppendVersionRecord(const QString& fileName, const QByteArray& record);

} // namespace platform

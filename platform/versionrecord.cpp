/*
 * Builds and reads a binary version record, appended to a file and followed by a trailer that
 * holds the record's size and an end mark. RecordOf picks the source: for the running program's
 * own file name it builds a record from the compiled-in version, otherwise it reads the record
 * found at the file's end. QueryVersionValue checks a record's header and returns either its fixed
 * version part or its translation entries. All numbers are little-endian.
 */
#include "platform/versionrecord.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QFile>
#include <QFileInfo>

#include "nimbrava_version.h"

namespace platform {

namespace {

const QByteArray kStart("NVRS");
const QByteArray kEnd("NVRE");
constexpr quint32 kSignature = 0xFEEF04BDu;
// Start mark, size, fixed part, translation count.
constexpr int kHeaderSize = 4 + 4 + int(sizeof(FixedVersionInfo)) + 4;
// Record size and end mark after the record.
constexpr int kTrailerSize = 8;

// Only a bare file name can count as the running program. It matches either a fixed name, ignoring
// case, or the running executable's exact file name.
bool IsRunningProgram(const QString& fileName)
{
    if (fileName.contains(QLatin1Char('/')) || fileName.contains(QLatin1Char('\\'))) {
        return false;
    }
    if (fileName.compare(QLatin1String("nimbravav3.exe"), Qt::CaseInsensitive) == 0) {
        return true;
    }
    return QCoreApplication::instance() && fileName == QFileInfo(QCoreApplication::applicationFilePath()).fileName();
}

QByteArray ProgramRecord()
{
    return MakeVersionRecord(NIMBRAVA_VERSION_MAJOR, NIMBRAVA_VERSION_MINOR, NIMBRAVA_VERSION_PATCH, 0);
}

// A record taken from a file's end; empty when there is none or it is malformed.
QByteArray AppendedRecord(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly) || file.size() < kHeaderSize + kTrailerSize) {
        return {};
    }
    if (!file.seek(file.size() - kTrailerSize)) {
        return {};
    }
    const QByteArray trailer = file.read(kTrailerSize);
    if (trailer.size() != kTrailerSize || trailer.mid(4) != kEnd) {
        return {};
    }
    quint32 size = 0;
    QDataStream sizeStream(trailer.left(4));
    sizeStream.setByteOrder(QDataStream::LittleEndian);
    sizeStream >> size;
    // The size must cover at least a header and must fit before the trailer, so the seek below
    // stays inside the file.
    if (size < quint32(kHeaderSize) || qint64(size) > file.size() - kTrailerSize) {
        return {};
    }
    if (!file.seek(file.size() - kTrailerSize - size)) {
        return {};
    }
    const QByteArray record = file.read(size);
    if (record.size() != int(size) || !record.startsWith(kStart)) {
        return {};
    }
    return record;
}

QByteArray RecordOf(const QString& fileName)
{
    return IsRunningProgram(fileName) ? ProgramRecord() : AppendedRecord(fileName);
}

} // namespace

quint32 VersionRecordSize(const QString& fileName)
{
    return quint32(RecordOf(fileName).size());
}

bool ReadVersionRecord(const QString& fileName, QByteArray& record)
{
    record = RecordOf(fileName);
    return !record.isEmpty();
}

bool QueryVersionValue(const QByteArray& record, const QString& block, QByteArray& value)
{
    if (record.size() < kHeaderSize || !record.startsWith(kStart)) {
        return false;
    }
    QDataStream in(record);
    in.setByteOrder(QDataStream::LittleEndian);
    in.skipRawData(4);
    quint32 size = 0;
    FixedVersionInfo fixed{};
    quint32 count = 0;
    in >> size >> fixed.signature >> fixed.fileVersionMS >> fixed.fileVersionLS >> fixed.productVersionMS >>
        fixed.productVersionLS >> count;
    // The stored size must equal the whole record's length.
    if (size != quint32(record.size()) || fixed.signature != kSignature) {
        return false;
    }
    if (block == QLatin1String("\\")) {
        // Copies the struct's raw memory, so the byte layout follows how this platform lays out
        // the struct.
        value = QByteArray(reinterpret_cast<const char*>(&fixed), sizeof(fixed));
        return true;
    }
    if (block == QLatin1String("\\VarFileInfo\\Translation")) {
        // Each translation entry is 4 bytes, so all count entries must fit after the header. For
        // example, a count of 2 needs 8 bytes past the header.
        if (count == 0 || quint64(count) * 4 > quint64(record.size() - kHeaderSize)) {
            return false;
        }
        value = record.mid(kHeaderSize, int(count * 4));
        return true;
    }
    return false;
}

QByteArray MakeVersionRecord(quint16 major, quint16 minor, quint16 build, quint16 revision, quint32 translation)
{
    const quint32 ms = (quint32(major) << 16) | minor;
    const quint32 ls = (quint32(build) << 16) | revision;
    QByteArray record;
    QDataStream out(&record, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData(kStart.constData(), 4);
    // The stored size is the header plus one 4-byte translation entry. The fixed part is written
    // as both file and product version, and the translation goes out high half first.
    out << quint32(kHeaderSize + 4) << kSignature << ms << ls << ms << ls << quint32(1) << quint16(translation >> 16)
        << quint16(translation & 0xFFFF);
    return record;
}

bool AppendVersionRecord(const QString& fileName, const QByteArray& record)
{
    QFile file(fileName);
    if (!file.open(QIODevice::Append)) {
        return false;
    }
    QByteArray trailer;
    QDataStream out(&trailer, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    // Same layout that AppendedRecord reads back: the size, then the end mark.
    out << quint32(record.size());
    out.writeRawData(kEnd.constData(), 4);
    return file.write(record) == record.size() && file.write(trailer) == trailer.size();
}

} // namespace platform

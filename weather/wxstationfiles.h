#pragma once

#include <QByteArray>
#include <QString>

class QIODevice;

namespace aviation::weather {
class Station;
}

// One record of the simulator's "wxmapping.bin": where it places a weather station, and its name.
struct WxMappingRecord
{
    // The record's four identifier bytes up to the first NUL.
    QByteArray identifier;
    float latitude = 0.0f;
    // Degrees east as stored: 0 to 360.
    float longitude = 0.0f;
    // Metres.
    float elevation = 0.0f;
    // UTF-8 as stored, at most 255 bytes.
    QByteArray name;
};

// The simulator's two weather-station files, read and written in one place. "wxstationlist.bin"
// is a run of 4-byte identifiers (NUL-padded); "wxmapping.bin" a run of records of 17 + N bytes,
// numbers little-endian: identifier (4), latitude, longitude, elevation (single floats), N (one
// unsigned byte), N name bytes. Neither has a header or a count, so one entry cut short shifts
// every entry after it: readers report it, writers only append to whole files.
namespace wxstationfiles {

inline constexpr int kIdentifierBytes = 4;
inline constexpr int kRecordHeadBytes = 17;
inline constexpr int kMaxNameBytes = 255;

// The next entry of "wxstationlist.bin" with its NUL bytes; the last of a file whose size is not
// a multiple of 4 is shorter. False at the end.
bool ReadIdentifier(QIODevice& file, QByteArray& entry);

enum class RecordRead { Record, End, Cut };
// The next record of "wxmapping.bin". Cut: the file ends inside the record, which is not read.
RecordRead ReadRecord(QIODevice& file, WxMappingRecord& record);
// True when the records from the device's position on end exactly at its end.
bool EndsWithWholeRecord(QIODevice& file);

// An identifier as both files compare it: up to its first NUL. A three-letter station is stored
// "ABC\0" and is the same station as "ABC".
QByteArray Key(const QByteArray& stored);
// The 4 bytes an identifier is written as: the first 4 of its UTF-8 form, NUL-padded.
QByteArray IdentifierBytes(const QString& identifier);
// The record's 17 + N bytes.
QByteArray RecordBytes(const WxMappingRecord& record);

// A record for an airport: name ", " country, longitude 0 to 360, elevation in metres (feet /
// 3.2808, whole metres, halves up).
WxMappingRecord RecordFor(const aviation::weather::Station& airport);
// The UTF-8 form, cut where needed to at most 255 bytes at a character boundary.
QByteArray NameBytes(const QString& name);
// Degrees east as shown: a stored value above 180 minus 360.
double ShownLongitude(float stored);

} // namespace wxstationfiles

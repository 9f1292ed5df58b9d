/*
 * Reads the simulator's station-list and station-mapping files and builds their entries. Neither
 * file has a header or a count. The readers take one identifier, or one 17-byte head plus its
 * name, from the device's current position, so calls must follow the file's order.
 * EndsWithWholeRecord reads records until the end to check that the file does not stop mid-record.
 * RecordBytes and RecordFor run identifiers through IdentifierBytes and Key and names through
 * NameBytes, so written values match what a later read returns.
 */
#include "weather/wxstationfiles.h"

#include <QIODevice>
#include <QtEndian>

#include <cmath>
#include <cstring>

#include "aviation/station.h"

namespace wxstationfiles {

namespace {

// The simulator's own conversion, kept as it is (not 3.28084).
constexpr double kFeetPerMetre = 3.2808;

// Copies the four little-endian bytes into a float with memcpy rather than a pointer cast, so the
// result does not depend on the host's byte order.
float FloatAt(const char* bytes)
{
    const quint32 bits = qFromLittleEndian<quint32>(bytes);
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// The inverse of FloatAt: the float's bits are written as four little-endian bytes.
void AppendFloat(QByteArray& out, float value)
{
    quint32 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    char bytes[4];
    qToLittleEndian(bits, bytes);
    out.append(bytes, 4);
}

} // namespace

bool ReadIdentifier(QIODevice& file, QByteArray& entry)
{
    entry = file.read(kIdentifierBytes);
    return !entry.isEmpty();
}

RecordRead ReadRecord(QIODevice& file, WxMappingRecord& record)
{
    const QByteArray head = file.read(kRecordHeadBytes);
    if (head.isEmpty()) {
        return RecordRead::End;
    }
    if (head.size() < kRecordHeadBytes) {
        return RecordRead::Cut;
    }
    // Byte 16 is the name length. It is read unsigned so that lengths from 128 to 255 do not turn
    // negative.
    const int nameBytes = static_cast<unsigned char>(head.at(16));
    const QByteArray name = file.read(nameBytes);
    if (name.size() < nameBytes) {
        return RecordRead::Cut;
    }
    // The fields are assigned only after the whole record has been read, so a Cut result leaves
    // the record unchanged.
    record.identifier = Key(head.left(kIdentifierBytes));
    record.latitude = FloatAt(head.constData() + 4);
    record.longitude = FloatAt(head.constData() + 8);
    record.elevation = FloatAt(head.constData() + 12);
    record.name = name;
    return RecordRead::Record;
}

bool EndsWithWholeRecord(QIODevice& file)
{
    WxMappingRecord record;
    for (;;) {
        switch (ReadRecord(file, record)) {
        case RecordRead::Record:
            break;
        case RecordRead::End:
            return true;
        case RecordRead::Cut:
            return false;
        }
    }
}

QByteArray Key(const QByteArray& stored)
{
    // For example, "ABC\0" gives "ABC", and an entry with no NUL keeps all four bytes.
    const int nul = stored.indexOf('\0');
    return nul < 0 ? stored : stored.left(nul);
}

QByteArray IdentifierBytes(const QString& identifier)
{
    QByteArray bytes = identifier.toUtf8().left(kIdentifierBytes);
    // "AB" becomes "AB\0\0". A longer identifier is cut to its first four UTF-8 bytes.
    bytes.append(kIdentifierBytes - bytes.size(), '\0');
    return bytes;
}

QByteArray RecordBytes(const WxMappingRecord& record)
{
    const QByteArray name = record.name.left(kMaxNameBytes);
    QByteArray out = record.identifier.left(kIdentifierBytes);
    out.append(kIdentifierBytes - out.size(), '\0');
    AppendFloat(out, record.latitude);
    AppendFloat(out, record.longitude);
    AppendFloat(out, record.elevation);
    // The name was cut to 255 bytes above, so the length fits in one unsigned byte.
    out.append(static_cast<char>(static_cast<unsigned char>(name.size())));
    out.append(name);
    return out;
}

WxMappingRecord RecordFor(const aviation::weather::Station& airport)
{
    WxMappingRecord record;
    // Passing the identifier through IdentifierBytes and then Key gives the same value that
    // ReadRecord would return for it.
    record.identifier = Key(IdentifierBytes(QString::fromStdWString(airport.GetICAO())));
    record.latitude = static_cast<float>(airport.GetLatitude());
    record.longitude = static_cast<float>(airport.GetLongitude());
    if (record.longitude < 0.0f) {
        record.longitude += 360.0f;
    }
    // For example, 8360 ft / 3.2808 = 2548.16; adding 0.5 and flooring gives 2548 m.
    record.elevation = static_cast<float>(std::floor(airport.GetElevation() / kFeetPerMetre + 0.5));
    record.name = NameBytes(QString::fromStdWString(airport.GetName()) + QStringLiteral(", ") +
                            QString::fromStdWString(airport.GetCountry()));
    return record;
}

QByteArray NameBytes(const QString& name)
{
    const QByteArray bytes = name.toUtf8();
    if (bytes.size() <= kMaxNameBytes) {
        return bytes;
    }
    // Back to the first byte of the character the limit falls into (continuation bytes are 10xxxxxx).
    int end = kMaxNameBytes;
    // With 300 bytes and a two-byte character at bytes 254–255, bytes.at(255) is a continuation
    // byte, so end becomes 254 and the whole split character is dropped.
    while (end > 0 && (static_cast<unsigned char>(bytes.at(end)) & 0xC0) == 0x80) {
        --end;
    }
    return bytes.left(end);
}

double ShownLongitude(float stored)
{
    const double longitude = stored;
    // A stored 350 is shown as -10, while 180 stays 180.
    return longitude > 180.0 ? longitude - 360.0 : longitude;
}

} // namespace wxstationfiles

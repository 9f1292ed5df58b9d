/*
 * Builds one wxmapping.bin record as bytes: the identifier bytes, three coordinates as 4-byte
 * little-endian floats, one length byte, then the name's bytes.
 */
#include "support/wxstationbytes.h"

#include <QDataStream>

namespace testsupport {

QByteArray WxMappingBytes(const QByteArray& identifier, float latitude, float longitude, float elevation,
                          const QByteArray& name)
{
    QByteArray bytes = identifier;
    QDataStream out(&bytes, QIODevice::Append);
    out.setByteOrder(QDataStream::LittleEndian);
    // Without this, QDataStream writes each float as an 8-byte double, which would break the
    // record layout.
    out.setFloatingPointPrecision(QDataStream::SinglePrecision);
    out << latitude << longitude << elevation << quint8(name.size());
    bytes.append(name);
    return bytes;
}

} // namespace testsupport

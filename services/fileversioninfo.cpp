/*
 * Reads one program file's version record through the platform layer and keeps the raw record with
 * its first translation entry. Each load first clears what an earlier one kept, so a failed load
 * leaves getFileVersion empty and the translation 0.
 */
#include "services/fileversioninfo.h"

#include <cstring>

#include "platform/versionrecord.h"

bool FileVersionInfo::load(const QString& fileName)
{
    m_record.clear();
    m_translation = 0;
    if (platform::VersionRecordSize(fileName) == 0) {
        return false;
    }
    QByteArray record;
    QByteArray translation;
    if (!platform::ReadVersionRecord(fileName, record) ||
        !platform::QueryVersionValue(record, QStringLiteral("\\VarFileInfo\\Translation"), translation) ||
        translation.size() < 4) {
        return false;
    }
    // The translation value holds two little-endian 16-bit words, language first: bytes 01 02 03
    // 04 give language 0x0201 and code page 0x0403, kept as 0x02010403.
    const auto* bytes = reinterpret_cast<const uchar*>(translation.constData());
    const quint16 language = quint16(bytes[0] | (bytes[1] << 8));
    const quint16 codePage = quint16(bytes[2] | (bytes[3] << 8));
    m_translation = (quint32(language) << 16) | codePage;
    m_record = record;
    return true;
}

QString FileVersionInfo::getFileVersion() const
{
    if (m_record.isEmpty()) {
        return QString();
    }
    QByteArray value;
    if (!platform::QueryVersionValue(m_record, QStringLiteral("\\"), value) ||
        value.size() != int(sizeof(platform::FixedVersionInfo))) {
        return QString();
    }
    platform::FixedVersionInfo fixed{};
    std::memcpy(&fixed, value.constData(), sizeof(fixed));
    // Each 32-bit word carries two 16-bit parts, high half first: fileVersionMS 0x00020005 with
    // fileVersionLS 0x00010000 gives "2,5,1,0".
    return QStringLiteral("%1,%2,%3,%4")
        .arg(fixed.fileVersionMS >> 16)
        .arg(fixed.fileVersionMS & 0xFFFF)
        .arg(fixed.fileVersionLS >> 16)
        .arg(fixed.fileVersionLS & 0xFFFF);
}

#pragma once

#include <QByteArray>
#include <QString>

// The version record of one program file, as the platform hands it out.
class FileVersionInfo
{
public:
    FileVersionInfo() = default;
    ~FileVersionInfo() = default;

    bool load(const QString& fileName);
    // "major,minor,build,revision"; empty without a record.
    QString getFileVersion() const;
    // First language (upper 16 bits) and code page (lower 16 bits) of the record.
    quint32 getTranslation() const { return m_translation; }

private:
    QByteArray m_record;
    quint32 m_translation = 0;
};

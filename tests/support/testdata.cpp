/*
 * Locates fixtures below the build-time NIMBRAVA_TEST_DATA_DIR and reads or copies them for tests.
 */
#include "support/testdata.h"

#include <QDir>
#include <QFile>
#include <QtTest>

namespace testsupport {

QString DataPath(const QString& relative)
{
    return QStringLiteral(NIMBRAVA_TEST_DATA_DIR) + QLatin1Char('/') + relative;
}

QByteArray ReadData(const QString& relative)
{
    QFile file(DataPath(relative));
    if (!file.open(QIODevice::ReadOnly)) {
        // A missing fixture logs a warning with its full path and yields empty bytes.
        qWarning("missing fixture %s", qPrintable(file.fileName()));
        return {};
    }
    return file.readAll();
}

bool CopyDataFolder(const QString& relative, const QString& target)
{
    const QDir source(DataPath(relative));
    if (!source.exists() || !QDir().mkpath(target))
        return false;
    for (const QString& name : source.entryList(QDir::Files)) {
        const QString to = QDir(target).filePath(name);
        // The old file is removed first because QFile::copy does not overwrite an existing target;
        // subfolders are not copied.
        QFile::remove(to);
        if (!QFile::copy(source.filePath(name), to))
            return false;
    }
    return true;
}

} // namespace testsupport

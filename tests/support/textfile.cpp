/*
 * Writes and reads whole test files, turning failures into a failed test or a visible marker.
 */
#include "support/textfile.h"

#include <QFile>
#include <QtTest>

namespace testsupport {

void WriteTextFile(const QString& path, const QStringList& lines)
{
    QFile file(path);
    // On failure QVERIFY2 returns from this function and nothing is written.
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    for (const QString& line : lines) {
        file.write(line.toUtf8());
        file.write("\n");
    }
}

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace testsupport

#include "support/testdata.h"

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
        qWarning("missing fixture %s", qPrintable(file.fileName()));
        return {};
    }
    return file.readAll();
}

} // namespace testsupport

#include "core/replacefile.h"

#include <QSaveFile>

bool ReplaceFile(const QString& path, const QByteArray& contents, QString& error, QIODevice::OpenMode mode)
{
    // The flush is checked here: the commit does not notice bytes that a full disk refused.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | mode) || file.write(contents) != contents.size() || !file.flush() ||
        !file.commit()) {
        error = file.errorString();
        return false;
    }
    return true;
}

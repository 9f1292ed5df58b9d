#include "services/writewhole.h"

#include <QFileDevice>

// Writes until every byte is taken, giving up on a zero or negative return, then flushes.
bool WriteWhole(QFileDevice& file, const QByteArray& data)
{
    qint64 done = 0;
    while (done < data.size()) {
        const qint64 written = file.write(data.constData() + done, data.size() - done);
        if (written <= 0)
            return false;
        done += written;
    }
    return file.flush();
}

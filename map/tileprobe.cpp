#include "map/tileprobe.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>

namespace tileprobe {

bool Answered(bool transferOk, const QByteArray& body, bool tileServer)
{
    if (!transferOk || body.isEmpty()) {
        return false;
    }
    if (!tileServer) {
        return true;
    }
    QBuffer buffer;
    buffer.setData(body);
    if (!buffer.open(QIODevice::ReadOnly)) {
        return false;
    }
    QImageReader reader(&buffer);
    // The size its header claims, before a byte of the picture is decoded.
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > kLargestTileSide || size.height() > kLargestTileSide) {
        return false;
    }
    return !reader.read().isNull();
}

} // namespace tileprobe

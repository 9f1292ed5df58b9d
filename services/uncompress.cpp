#include "services/uncompress.h"

#include <QFile>
#include <QtGlobal>

#include <zlib.h>

QByteArray gUncompress(const QByteArray& data, qint64 maxSize)
{
    if (data.size() <= 4) {
        qWarning("gUncompress: Input data is truncated");
        return QByteArray();
    }

    constexpr int kChunk = 1024;
    char out[kChunk];
    z_stream stream{};
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    // 32 + 15: detect a gzip or zlib header, largest window.
    if (inflateInit2(&stream, 47) != Z_OK) {
        return QByteArray();
    }

    QByteArray result;
    int status = Z_OK;
    do {
        stream.avail_out = kChunk;
        stream.next_out = reinterpret_cast<Bytef*>(out);
        status = inflate(&stream, Z_NO_FLUSH);
        switch (status) {
        case Z_NEED_DICT:
        case Z_DATA_ERROR:
        case Z_MEM_ERROR:
        case Z_STREAM_ERROR:
            inflateEnd(&stream);
            return QByteArray();
        default:
            break;
        }
        const int produced = kChunk - static_cast<int>(stream.avail_out);
        if (result.size() + produced > maxSize) {
            // A few bytes can inflate to gigabytes: stop before the memory goes.
            qWarning("gUncompress: inflated data exceeds %lld bytes", static_cast<long long>(maxSize));
            inflateEnd(&stream);
            return QByteArray();
        }
        result.append(out, produced);
    } while (stream.avail_out == 0 && status != Z_STREAM_END);

    inflateEnd(&stream);
    return result;
}

void UncompressFile(const QString& inFile, const QString& outFile)
{
    QFile in(inFile);
    QFile out(outFile);
    // An unreadable input gives an empty output.
    const QByteArray compressed = in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    if (out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        out.write(gUncompress(compressed));
    }
}

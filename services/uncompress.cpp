/*
 * Wraps zlib three ways: it inflates gzip or zlib data in memory under a size cap, inflates one
 * file into another through a save file, and deflates data into a single gzip member. Inflate does
 * the work for gUncompress and UncompressFile. On every failure it leaves the output empty and
 * words the reason.
 */
#include "services/uncompress.h"

#include <QFile>
#include <QSaveFile>
#include <QtGlobal>

#include <zlib.h>

#include "services/writewhole.h"

bool Inflate(const QByteArray& data, QByteArray& out, QString& reason, qint64 maxSize)
{
    out.clear();
    if (data.size() <= 4) {
        qWarning("gUncompress: Input data is truncated");
        reason = QStringLiteral("the data is too short to be compressed data");
        return false;
    }

    constexpr int kChunk = 1024;
    char buffer[kChunk];
    z_stream stream{};
    stream.avail_in = static_cast<uInt>(data.size());
    // All the input is offered at once; only the output goes through the 1024-byte buffer.
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    // 32 + 15: detect a gzip or zlib header, largest window.
    if (inflateInit2(&stream, 47) != Z_OK) {
        reason = QStringLiteral("not enough memory to inflate it");
        return false;
    }

    QByteArray result;
    int status = Z_OK;
    // Each pass offers an empty buffer; Z_OK and Z_BUF_ERROR fall through to default. The loop
    // goes on only while zlib filled the whole buffer, which means more output may be waiting.
    do {
        stream.avail_out = kChunk;
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        status = inflate(&stream, Z_NO_FLUSH);
        switch (status) {
        case Z_NEED_DICT:
        case Z_DATA_ERROR:
        case Z_STREAM_ERROR:
            reason = QStringLiteral("the data is not compressed data or is damaged");
            inflateEnd(&stream);
            return false;
        case Z_MEM_ERROR:
            reason = QStringLiteral("not enough memory to inflate it");
            inflateEnd(&stream);
            return false;
        default:
            break;
        }
        const int produced = kChunk - static_cast<int>(stream.avail_out);
        // The cap is checked before appending, so the result never exceeds maxSize. With maxSize
        // 1024, exactly 1024 inflated bytes pass and 1025 fail.
        if (result.size() + produced > maxSize) {
            // A few bytes can inflate to gigabytes: stop before the memory goes.
            qWarning("gUncompress: inflated data exceeds %lld bytes", static_cast<long long>(maxSize));
            reason = QStringLiteral("it would inflate to more than %1 bytes").arg(maxSize);
            inflateEnd(&stream);
            return false;
        }
        result.append(buffer, produced);
    } while (stream.avail_out == 0 && status != Z_STREAM_END);

    inflateEnd(&stream);
    // The input ran out before the end marker: a download cut short.
    if (status != Z_STREAM_END) {
        qWarning("gUncompress: compressed data ends before its end marker");
        reason = QStringLiteral("the compressed data ends before its end (the download was cut short)");
        return false;
    }
    // out is set only here, so every failure leaves it empty from the clear at the top.
    out = result;
    return true;
}

QByteArray gUncompress(const QByteArray& data, qint64 maxSize)
{
    QByteArray out;
    QString reason;
    Inflate(data, out, reason, maxSize);
    return out;
}

bool UncompressFile(const QString& inFile, const QString& outFile, QString* error)
{
    const auto fail = [error](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    QFile in(inFile);
    if (!in.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read %1: %2").arg(inFile, in.errorString()));
    // The compressed size is held to the same cap before readAll, so an oversized file is not read
    // into memory.
    if (in.size() > kMaxInflatedSize)
        return fail(QStringLiteral("%1 is broken: it is larger than %2 bytes").arg(inFile).arg(kMaxInflatedSize));
    const QByteArray compressed = in.readAll();
    if (in.error() != QFileDevice::NoError)
        return fail(QStringLiteral("cannot read %1: %2").arg(inFile, in.errorString()));

    QByteArray plain;
    QString reason;
    // Inflate runs with its default cap, kMaxInflatedSize.
    if (!Inflate(compressed, plain, reason))
        return fail(QStringLiteral("%1 is broken: %2").arg(inFile, reason));

    // Written aside and then put in place, so a full disk never leaves a cut file behind.
    QSaveFile out(outFile);
    // The final name receives data only if open, the full write and commit all succeed; otherwise
    // QSaveFile drops its temporary file.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || !WriteWhole(out, plain) || !out.commit())
        return fail(QStringLiteral("cannot write %1: %2").arg(outFile, out.errorString()));
    return true;
}

QByteArray GzipCompress(const QByteArray& data)
{
    z_stream stream{};
    // 16 + 15: a gzip header and trailer, largest window.
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return QByteArray();
    // deflateBound gives the most the output can need, so one Z_FINISH call can end the stream;
    // total_out is the actual length, and the buffer is cut to it.
    QByteArray out(static_cast<int>(deflateBound(&stream, static_cast<uLong>(data.size()))), '\0');
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    stream.avail_out = static_cast<uInt>(out.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    const int status = deflate(&stream, Z_FINISH);
    const uLong written = stream.total_out;
    deflateEnd(&stream);
    // Any other status would leave an unfinished stream, which is dropped.
    if (status != Z_STREAM_END)
        return QByteArray();
    out.resize(static_cast<int>(written));
    return out;
}

#pragma once

#include <QByteArray>
#include <QString>

// The largest text the program inflates, and the largest weather file it reads whole: far above any
// real bundle or upper-air file, far below what would exhaust memory.
constexpr qint64 kMaxInflatedSize = 128 * 1024 * 1024;

// Inflates gzip or zlib data (the header is detected) into out. False, with out empty and the
// reason in words, for input of 4 bytes or fewer, damaged data, a stream that ends before its end
// marker (a cut download: its beginning is no weather to use) and data that would inflate beyond
// maxSize. Only the first member of concatenated gzip members is inflated.
bool Inflate(const QByteArray& data, QByteArray& out, QString& reason, qint64 maxSize = kMaxInflatedSize);

// Inflate without the reason: empty for everything Inflate refuses.
QByteArray gUncompress(const QByteArray& data, qint64 maxSize = kMaxInflatedSize);

// The data as one gzip member (what Inflate reads back); empty only when zlib fails.
QByteArray GzipCompress(const QByteArray& data);

// Inflates a gzip file into a plain file. The output is replaced only by a whole result: on a
// failure (input unreadable or broken, output not writable) it stays as it was, and error says
// "cannot read <file>: <reason>", "cannot write <file>: <reason>" or "<file> is broken: <reason>".
bool UncompressFile(const QString& inFile, const QString& outFile, QString* error = nullptr);

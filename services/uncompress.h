#pragma once

#include <QByteArray>
#include <QString>

// The largest text the program inflates, and the largest weather file it reads whole: far above any
// real bundle or upper-air file, far below what would exhaust memory.
constexpr qint64 kMaxInflatedSize = 128 * 1024 * 1024;

// Inflates gzip or zlib data (the header is detected); empty for input of 4 bytes or fewer, for
// damaged data and for data that would inflate beyond maxSize. Only the first member of
// concatenated gzip members is inflated.
QByteArray gUncompress(const QByteArray& data, qint64 maxSize = kMaxInflatedSize);

// Inflates a gzip file into a plain file (replaced, also when the result is empty).
void UncompressFile(const QString& inFile, const QString& outFile);

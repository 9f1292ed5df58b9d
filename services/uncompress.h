#pragma once

#include <QByteArray>
#include <QString>

// Inflates gzip or zlib data (the header is detected); empty for input of 4 bytes or fewer and for
// damaged data. Only the first member of concatenated gzip members is inflated.
QByteArray gUncompress(const QByteArray& data);

// Inflates a gzip file into a plain file (replaced, also when the result is empty).
void UncompressFile(const QString& inFile, const QString& outFile);

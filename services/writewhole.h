#pragma once

#include <QByteArray>

class QFileDevice;

// Writes all of data and flushes it. A short write (a disk that took only part) is tried again for
// the rest, so that a full disk ends in the file's error with its reason; false then. Open the file
// unbuffered: a buffered write takes everything and its flush loses the reason.
bool WriteWhole(QFileDevice& file, const QByteArray& data);

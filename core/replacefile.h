#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

// Replaces a file whole (written aside, then renamed), so readers never see a half-written one;
// false with the error text. The mode may add QIODevice::Text.
bool ReplaceFile(const QString& path, const QByteArray& contents, QString& error,
                 QIODevice::OpenMode mode = QIODevice::NotOpen);

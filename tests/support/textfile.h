#pragma once

#include <QByteArray>
#include <QStringList>

namespace testsupport {

// Writes the lines as UTF-8, each ended by "\n"; fails the running test when the file cannot be written.
void WriteTextFile(const QString& path, const QStringList& lines);

// The whole file, or "<missing>" when it cannot be read, so a comparison names the failure.
QByteArray ReadFile(const QString& path);

} // namespace testsupport

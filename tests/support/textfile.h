#pragma once

#include <QStringList>

namespace testsupport {

// Writes the lines as UTF-8, each ended by "\n"; fails the running test when the file cannot be written.
void WriteTextFile(const QString& path, const QStringList& lines);

} // namespace testsupport

#pragma once

#include <QString>

namespace testsupport {

// Absolute path of a fixture below tests/data.
QString DataPath(const QString& relative);

// Whole fixture as bytes; fails the running test when the file is missing.
QByteArray ReadData(const QString& relative);

// Copies every file of a fixture folder into target (created when missing), replacing files of the
// same name; false when one could not be copied.
bool CopyDataFolder(const QString& relative, const QString& target);

} // namespace testsupport

#pragma once

#include <QString>

namespace testsupport {

// Absolute path of a fixture below tests/data.
QString DataPath(const QString& relative);

// Whole fixture as bytes; fails the running test when the file is missing.
QByteArray ReadData(const QString& relative);

} // namespace testsupport

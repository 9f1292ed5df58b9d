#pragma once

#include <QMap>
#include <QString>

#include <memory>

class Settings;

namespace testsupport {

// The settings as the program reads them from "nimbrava.ini" in the working directory, with the
// credentials in memory and a fixed random source.
std::unique_ptr<Settings> ProgramSettings();

// Every key a settings file holds with its value as written ("group/key" as the program names it),
// read by the program's own reader.
QMap<QString, QString> IniTextValues(const QString& path);

} // namespace testsupport

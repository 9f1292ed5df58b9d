#pragma once

#include <memory>

class Settings;

namespace testsupport {

// The settings as the program reads them from "nimbrava.ini" in the working directory, with the
// credentials in memory and a fixed random source.
std::unique_ptr<Settings> ProgramSettings();

} // namespace testsupport

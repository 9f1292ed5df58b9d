#pragma once

#include <functional>
#include <string>

namespace platform {

// The debugger-output channel: diagnostics that never reach the program's log. Without a debugger
// to catch them they go to standard error.
void OutputDebugText(const std::string& text);

// Replaces where the text goes (tests capture it); an empty function restores standard error.
void SetDebugOutputSink(std::function<void(const std::string&)> sink);

} // namespace platform

#pragma once

#include <functional>
#include <string>

namespace simconnect {

// The platform's debug-output channel for diagnostics that never reach the program's log. Like a
// debugger channel nobody listens to, lines go nowhere until a sink is set.
void DebugOutput(const std::wstring& line);

// nullptr-like empty function removes the sink. Returns the previous one.
std::function<void(const std::wstring&)> SetDebugOutputSink(std::function<void(const std::wstring&)> sink);

} // namespace simconnect

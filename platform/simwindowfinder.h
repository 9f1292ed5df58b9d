#pragma once

#include <functional>

class QRect;
class QString;

// Finding a simulator's main window by its window class (any title) and its outer rectangle in
// screen coordinates. This platform has no such windows, so nothing is found unless a lookup has
// been put in place (tests do).
namespace platform {

// False, with rect untouched, when no top-level window of that class exists.
bool FindSimulatorWindow(const QString& windowClass, QRect& rect);

// Replaces the lookup; an empty function restores the default, which finds nothing.
void SetSimulatorWindowLookup(std::function<bool(const QString&, QRect&)> lookup);

} // namespace platform

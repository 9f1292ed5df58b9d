/*
 * Keeps one process-wide lookup behind a mutex. FindSimulatorWindow copies it under the lock and
 * calls the copy after releasing it, so a lookup may itself call SetSimulatorWindowLookup, and a
 * replacement made meanwhile does not affect a call already running.
 */
#include "platform/simwindowfinder.h"

#include <QRect>
#include <QString>

#include <mutex>
#include <utility>

namespace platform {
namespace {

std::mutex& LookupMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::function<bool(const QString&, QRect&)>& Lookup()
{
    static std::function<bool(const QString&, QRect&)> lookup;
    return lookup;
}

} // namespace

bool FindSimulatorWindow(const QString& windowClass, QRect& rect)
{
    std::function<bool(const QString&, QRect&)> lookup;
    {
        std::lock_guard<std::mutex> lock(LookupMutex());
        lookup = Lookup();
    }
    if (!lookup) {
        return false;
    }
    // Filled locally so that rect stays untouched when the lookup fails.
    QRect found;
    if (!lookup(windowClass, found)) {
        return false;
    }
    rect = found;
    return true;
}

void SetSimulatorWindowLookup(std::function<bool(const QString&, QRect&)> lookup)
{
    std::lock_guard<std::mutex> lock(LookupMutex());
    Lookup() = std::move(lookup);
}

} // namespace platform

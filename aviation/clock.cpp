/*
 * Keeps a replaceable clock behind a mutex. UtcNow asks the installed clock and otherwise falls
 * back to the system time.
 */
#include "aviation/clock.h"

#include <ctime>
#include <mutex>
#include <utility>

namespace aviation {

namespace {

std::mutex& ClockMutex()
{
    static std::mutex mutex;
    return mutex;
}

UtcClock& CurrentClock()
{
    static UtcClock clock;
    return clock;
}

} // namespace

std::int64_t UtcNow()
{
    {
        std::lock_guard<std::mutex> lock(ClockMutex());
        // The installed clock runs with the lock held, so it must not call SetUtcClock.
        if (CurrentClock()) {
            return CurrentClock()();
        }
    }
    return static_cast<std::int64_t>(std::time(nullptr));
}

void SetUtcClock(UtcClock clock)
{
    std::lock_guard<std::mutex> lock(ClockMutex());
    CurrentClock() = std::move(clock);
}

} // namespace aviation

#pragma once

#include <cstdint>
#include <functional>

namespace aviation {

// The one source of "now" (UTC seconds since 1970) for the aviation library, so that
// observation times, purges and freshness checks can be tested at a fixed instant.
using UtcClock = std::function<std::int64_t()>;

std::int64_t UtcNow();

// Replaces the clock; an empty function restores the system clock.
void SetUtcClock(UtcClock clock);

} // namespace aviation

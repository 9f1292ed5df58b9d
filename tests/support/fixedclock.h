#pragma once

#include <atomic>
#include <cstdint>

namespace testsupport {

// Holds the aviation library's "now" at a given UTC instant while in scope.
class FixedClock
{
public:
    explicit FixedClock(std::int64_t utcSeconds);
    // Year, month (1-12), day, hour, minute, second, all UTC.
    FixedClock(int year, int month, int day, int hour = 12, int minute = 0, int second = 0);
    ~FixedClock();
    FixedClock(const FixedClock&) = delete;
    FixedClock& operator=(const FixedClock&) = delete;

    void Set(std::int64_t utcSeconds);
    std::int64_t Now() const { return m_now.load(); }

    static std::int64_t Seconds(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

private:
    std::atomic<std::int64_t> m_now;
};

} // namespace testsupport

/*
 * Hands the aviation library a clock that reads an atomic value, so Set is seen by any thread. On
 * destruction the library gets an empty clock function. Seconds turns UTC calendar fields into
 * epoch seconds.
 */
#include "support/fixedclock.h"

#include <ctime>

#include "aviation/clock.h"

namespace testsupport {

FixedClock::FixedClock(std::int64_t utcSeconds) : m_now(utcSeconds)
{
    // Captures this, so the clock must not be used by the library after the object goes.
    aviation::SetUtcClock([this] { return m_now.load(); });
}

FixedClock::FixedClock(int year, int month, int day, int hour, int minute, int second)
    : FixedClock(Seconds(year, month, day, hour, minute, second))
{
}

FixedClock::~FixedClock()
{
    // An empty function is passed when the object goes.
    aviation::SetUtcClock({});
}

void FixedClock::Set(std::int64_t utcSeconds)
{
    m_now.store(utcSeconds);
}

std::int64_t FixedClock::Seconds(int year, int month, int day, int hour, int minute, int second)
{
    std::tm calendar{};
    // std::tm counts years from 1900 and months from 0, hence the offsets.
    calendar.tm_year = year - 1900;
    calendar.tm_mon = month - 1;
    calendar.tm_mday = day;
    calendar.tm_hour = hour;
    calendar.tm_min = minute;
    calendar.tm_sec = second;
    // timegm reads the fields as UTC, so the local time zone does not shift the result;
    // out-of-range fields are normalised.
    return static_cast<std::int64_t>(timegm(&calendar));
}

} // namespace testsupport

/*
 * Measures the longest stretch its thread went without serving timers: a 5 ms precise timer stamps
 * each pass, Pass keeps the biggest gap between stamps.
 */
#include "support/eventloopgap.h"

#include <algorithm>

namespace testsupport {

EventLoopGapMeter::EventLoopGapMeter() : m_last(std::chrono::steady_clock::now())
{
    m_timer.setTimerType(Qt::PreciseTimer);
    // The 5 ms tick is the floor: even an idle loop shows gaps of about 5 ms.
    m_timer.setInterval(5);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { Pass(); });
    m_timer.start();
}

qint64 EventLoopGapMeter::LongestGapMs() const
{
    const auto open = std::chrono::steady_clock::now() - m_last;
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::max(m_longest, open)).count();
}

void EventLoopGapMeter::Restart()
{
    m_last = std::chrono::steady_clock::now();
    m_longest = {};
}

void EventLoopGapMeter::Pass()
{
    const auto now = std::chrono::steady_clock::now();
    m_longest = std::max(m_longest, now - m_last);
    m_last = now;
}

} // namespace testsupport

#include "support/latetickcounter.h"

namespace testsupport {

LateTickCounter::LateTickCounter(int lateAfterMs) : m_lateAfterMs(lateAfterMs)
{
    m_timer.setInterval(10);
    m_timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { Tick(); });
}

void LateTickCounter::Start()
{
    m_ticks = 0;
    m_late = 0;
    m_longest = 0;
    m_sinceLast.start();
    m_span.start();
    m_timer.start();
}

void LateTickCounter::Stop()
{
    m_timer.stop();
    // The time since the last tick counts too: a wait that ends just before Stop is seen.
    Tick();
}

void LateTickCounter::Tick()
{
    const qint64 gap = m_sinceLast.restart();
    ++m_ticks;
    m_longest = qMax(m_longest, gap);
    if (gap > m_lateAfterMs)
        ++m_late;
}

} // namespace testsupport

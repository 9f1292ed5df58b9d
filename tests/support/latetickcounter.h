#pragma once

#include <QElapsedTimer>
#include <QTimer>

namespace testsupport {

// A 10 ms timer on the thread that creates it, counting its ticks and those that came late (more
// than lateAfterMs after the one before): a thread that blocks shows as late ticks, whatever the
// machine's speed, so a test counts them instead of timing itself.
class LateTickCounter
{
public:
    explicit LateTickCounter(int lateAfterMs = 100);

    void Start();
    void Stop();

    int Ticks() const { return m_ticks; }
    int LateTicks() const { return m_late; }
    // The longest gap seen, for the failure message.
    qint64 LongestGapMs() const { return m_longest; }

private:
    void Tick();

    QTimer m_timer;
    QElapsedTimer m_sinceLast;
    int m_lateAfterMs;
    int m_ticks = 0;
    int m_late = 0;
    qint64 m_longest = 0;
};

} // namespace testsupport

#pragma once

#include <QElapsedTimer>
#include <QTimer>

namespace testsupport {

// A 10 ms timer on the thread that creates it, counting its ticks and those that came late (more
// than lateAfterMs after the one before): a thread that blocks shows as late ticks, whatever the
// machine's speed, so a test counts them instead of timing itself. The bound is the test's own,
// sized from the stall it injects (a held answer of 2 s, late at 1 s): a wait for the stall is
// seen, a loaded machine's gaps are not.
class LateTickCounter
{
public:
    explicit LateTickCounter(int lateAfterMs);

    void Start();
    void Stop();

    int Ticks() const { return m_ticks; }
    // Milliseconds since Start.
    qint64 SpanMs() const { return m_span.elapsed(); }
    int LateTicks() const { return m_late; }
    // The longest gap seen, for the failure message.
    qint64 LongestGapMs() const { return m_longest; }

private:
    void Tick();

    QTimer m_timer;
    QElapsedTimer m_sinceLast;
    QElapsedTimer m_span;
    int m_lateAfterMs;
    int m_ticks = 0;
    int m_late = 0;
    qint64 m_longest = 0;
};

} // namespace testsupport

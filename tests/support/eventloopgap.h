#pragma once

#include <QTimer>

#include <chrono>

namespace testsupport {

// Tells how long the thread it lives on went without serving its event loop: a fine timer notes
// each pass on a steady clock, and the longest time between two passes is the longest block.
class EventLoopGapMeter
{
public:
    EventLoopGapMeter();

    // Milliseconds, the gap still open now included.
    qint64 LongestGapMs() const;
    // Forgets what was measured so far.
    void Restart();

private:
    void Pass();

    QTimer m_timer;
    std::chrono::steady_clock::time_point m_last;
    std::chrono::steady_clock::duration m_longest{};
};

} // namespace testsupport

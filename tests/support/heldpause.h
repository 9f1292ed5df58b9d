#pragma once

#include <QList>

#include <deque>
#include <functional>

class QObject;

namespace testsupport {

// A wait seam of the form (milliseconds, then) that ends only when the test says so: each wait
// asked for is noted and its continuation held, so that a test looks at the program while the
// wait runs and decides when it is over, without any clock.
class HeldPause
{
public:
    using Function = std::function<void(int milliseconds, std::function<void()> then)>;

    // The function to hand to the seam; it refers to this pause, which must outlive its use.
    Function AsFunction();
    // The waits asked for so far, in milliseconds, in order.
    const QList<int>& Requested() const { return m_requested; }
    bool Holding() const { return !m_held.empty(); }
    // Ends the oldest wait still held: its continuation runs now. False when none is held.
    bool ReleaseOne();

private:
    QList<int> m_requested;
    std::deque<std::function<void()>> m_held;
};

// Queues a call on context's thread behind whatever waits there, runs the event loop once and
// tells whether the call ran and found condition true: the thread serves its events at that point.
bool ServesEventsWhile(QObject* context, const std::function<bool()>& condition);

} // namespace testsupport

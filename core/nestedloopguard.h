#pragma once

#include <QString>
#include <QtGlobal>

// Marks work of the GUI thread that must not start again while it is under way: a dialog it opens
// spins a nested event loop in which timers and clicks still run. Entered() is false for such a
// second start, which then does nothing.
class NestedLoopGuard
{
public:
    NestedLoopGuard(quint32& running, quint32 work) : m_running(running), m_work(work), m_entered(!(running & work))
    {
        m_running |= m_work;
    }
    ~NestedLoopGuard()
    {
        if (m_entered)
            m_running &= ~m_work;
    }
    NestedLoopGuard(const NestedLoopGuard&) = delete;
    NestedLoopGuard& operator=(const NestedLoopGuard&) = delete;

    bool Entered() const { return m_entered; }

private:
    quint32& m_running;
    quint32 m_work;
    bool m_entered;
};

// The log line for a second start that such a guard dropped.
inline QString NestedStartLine(const QString& work)
{
    return QStringLiteral("(Controller) - %1 already under way, not started again").arg(work);
}

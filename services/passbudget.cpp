#include "services/passbudget.h"

#include <QAbstractEventDispatcher>
#include <QElapsedTimer>
#include <QObject>

namespace {

// When the first step of the thread's current pass of its event loop began. A pass begins where
// the loop is about to wait (or, in a pass that must not wait, where the pass begins).
class PassClock
{
public:
    PassClock()
    {
        if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance()) {
            m_connections[0] = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, dispatcher,
                                                [this] { m_stepped = false; });
            m_connections[1] = QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, dispatcher,
                                                [this] { m_stepped = false; });
        }
    }
    ~PassClock()
    {
        for (const QMetaObject::Connection& connection : m_connections) {
            QObject::disconnect(connection);
        }
    }
    qint64 ElapsedMs()
    {
        if (!m_stepped) {
            m_stepped = true;
            m_firstStep.start();
        }
        return m_firstStep.elapsed();
    }

private:
    QMetaObject::Connection m_connections[2];
    bool m_stepped = false;
    QElapsedTimer m_firstStep;
};

} // namespace

qint64 PassBudget::LeftMs()
{
    // One per thread, for the thread's lifetime.
    static thread_local PassClock clock;
    return qMax<qint64>(0, kPassMs - clock.ElapsedMs());
}

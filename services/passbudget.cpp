#include "services/passbudget.h"

#include <QAbstractEventDispatcher>
#include <QElapsedTimer>
#include <QObject>

namespace {

// When the thread's current pass of its event loop began: where the loop is about to wait, or, in a
// pass that must not wait, where the pass begins. A pass that first waited long has its budget spent
// by the wait: its steps come in the next one.
class PassClock
{
public:
    PassClock()
    {
        m_started.start();
        if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance()) {
            m_connections[0] = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, dispatcher,
                                                [this] { m_started.restart(); });
            m_connections[1] = QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, dispatcher,
                                                [this] { m_started.restart(); });
        }
    }
    ~PassClock()
    {
        for (const QMetaObject::Connection& connection : m_connections) {
            QObject::disconnect(connection);
        }
    }
    qint64 ElapsedMs() const { return m_started.elapsed(); }

private:
    QMetaObject::Connection m_connections[2];
    QElapsedTimer m_started;
};

} // namespace

qint64 PassBudget::LeftMs()
{
    // One per thread, for the thread's lifetime.
    static thread_local PassClock clock;
    return qMax<qint64>(0, kPassMs - clock.ElapsedMs());
}

bool PassStep::Due()
{
    if (PassBudget::LeftMs() > 0 || m_waited) {
        m_waited = false;
        return true;
    }
    m_waited = true;
    return false;
}

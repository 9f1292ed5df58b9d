#include "services/jobthread.h"

#include <QMutexLocker>

JobThread::JobThread(QObject* parent) : QThread(parent)
{
}

void JobThread::start(QThread::Priority priority)
{
    if (QThread::currentThread() == this) {
        return;
    }
    QMutexLocker locker(&m_startLock);
    if (m_leaving) {
        wait();
        m_leaving = false;
    }
    QThread::start(priority);
}

bool JobThread::LeaveIfIdle(const std::function<bool()>& idle)
{
    QMutexLocker locker(&m_startLock);
    m_leaving = idle();
    return m_leaving;
}

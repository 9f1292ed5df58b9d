/*
 * Implements the start/leave handshake of worker threads. start() and LeaveIfIdle() share the
 * start lock and m_leaving, so a start() after the run has decided to return waits for that run to
 * end and then starts a new one. The left-running count is shared by the whole process.
 */
#include "services/jobthread.h"

#include <QMutexLocker>

namespace {

std::atomic_int g_leftRunning{0};

} // namespace

JobThread::JobThread(QObject* parent) : QThread(parent)
{
}

void JobThread::start(QThread::Priority priority)
{
    if (QThread::currentThread() == this) {
        return;
    }
    QMutexLocker locker(&m_startLock);
    if (Stopping()) {
        return;
    }
    // The run has already decided to return and will not take the new job, so wait for it to end;
    // only then does QThread::start begin a new run.
    if (m_leaving) {
        wait();
        m_leaving = false;
    }
    QThread::start(priority);
}

void JobThread::RequestStop()
{
    m_stopping.store(true);
}

void JobThread::LeaveRunning(const QList<QObject*>& alsoDeleted)
{
    g_leftRunning.fetch_add(1);
    setParent(nullptr);
    for (QObject* object : alsoDeleted) {
        object->setParent(nullptr);
        connect(this, &QThread::finished, object, &QObject::deleteLater);
    }
    connect(this, &QThread::finished, this, &QObject::deleteLater);
    // The run may have returned since the owner last looked; deleting twice later is safe.
    if (isFinished()) {
        for (QObject* object : alsoDeleted) {
            object->deleteLater();
        }
        deleteLater();
    }
}

int JobThread::LeftRunning()
{
    return g_leftRunning.load();
}

bool JobThread::LeaveIfIdle(const std::function<bool()>& idle)
{
    QMutexLocker locker(&m_startLock);
    // An idle() call that checks the queue runs under the lock that start() takes.
    m_leaving = Stopping() || idle();
    return m_leaving;
}

#pragma once

#include <QMutex>
#include <QThread>

#include <functional>

// Base of the worker threads that run a job queue: a run returns when the queue is empty, and
// start() never loses a job appended while a run was about to return (QThread::start alone would
// do nothing then, as the thread still counts as running).
class JobThread : public QThread
{
    Q_OBJECT

public:
    explicit JobThread(QObject* parent = nullptr);

    // Starts a run for the queued jobs; when the current run has decided to return, lets it end
    // first. Does nothing when called from the worker thread itself (its loop sees the queue).
    void start(QThread::Priority priority = QThread::InheritPriority);

protected:
    // For run(): true when idle() holds, and the run must then return. Decided under the start
    // lock, so a start() after an append either sees this decision or the run sees the job.
    bool LeaveIfIdle(const std::function<bool()>& idle);
    // Called on the worker thread after the run decided to return (a seam for tests).
    virtual void RunLoopEnding() {}

private:
    QMutex m_startLock;
    bool m_leaving = false;
};

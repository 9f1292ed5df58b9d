#pragma once

#include <QList>
#include <QMutex>
#include <QThread>

#include <atomic>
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
    // first. Does nothing when called from the worker thread itself (its loop sees the queue), and
    // nothing once the thread was told to stop.
    void start(QThread::Priority priority = QThread::InheritPriority);

    // The end of the program: the run returns at its next job or step (the queued jobs are not
    // run), and no run starts again. Waits for nothing.
    void RequestStop();
    bool Stopping() const { return m_stopping.load(); }

    // For an owner that could wait no longer for a run to return: the thread is left to end on its
    // own and is then deleted, with the objects it works on (given here; they lose their parents
    // too, so their owner's end takes nothing from under it).
    void LeaveRunning(const QList<QObject*>& alsoDeleted);
    // How many threads were left so in this process: the program then ends without taking down
    // what they may still use.
    static int LeftRunning();

protected:
    // For run(): true when the thread was told to stop or idle() holds, and the run must then
    // return. Decided under the start lock, so a start() after an append either sees this
    // decision or the run sees the job.
    bool LeaveIfIdle(const std::function<bool()>& idle);
    // Called on the worker thread after the run decided to return (a seam for tests).
    virtual void RunLoopEnding() {}

private:
    QMutex m_startLock;
    bool m_leaving = false;
    std::atomic_bool m_stopping{false};
};

#pragma once

#include <QObject>

#include <atomic>
#include <functional>

class QProgressDialog;

// Work of a settings tool on a thread of its own, so that the window never waits for files or a
// database. The work reports to the window's thread: Post runs a function there in turn, Show
// runs one there and waits (on the work's thread) until it has run or the task is detached, so
// that a Cancel pressed then is seen by the work's next step. sigEnded comes on the window's thread after the work; the task
// deletes itself then. A window that goes away first detaches: nothing more runs for it.
class BackgroundTask : public QObject
{
    Q_OBJECT

public:
    using Work = std::function<void(BackgroundTask& task)>;

    // Starts work on a new thread; the task belongs to itself.
    static BackgroundTask* Start(Work work);

    // From the work.
    void Post(std::function<void()> function);
    void Show(std::function<void()> function);
    bool Canceled() const { return m_canceled; }
    // The window went away (the program ends): nobody hears of the work any more.
    bool Detached() const { return m_detached; }

    // From the window's thread.
    void Cancel() { m_canceled = true; }
    // Cancels the work and drops every report and the end still to come.
    void Detach();

    // At the program's end: every task still running is detached and waited for, so that its
    // work stops at its next step and cleans up after itself before the program ends.
    static void FinishRunning();

signals:
    void sigEnded();

private:
    BackgroundTask() = default;
    void Run(const std::function<void()>& function);

    std::atomic<bool> m_canceled{false};
    // Written on the window's thread; the work stops waiting for a report once it is set.
    std::atomic<bool> m_detached{false};
};

// Closes a task's progress window and deletes it later, then forgets it: the end may come from
// inside the window's own setValue, which must not find itself deleted.
void CloseProgressLater(QProgressDialog*& progress);

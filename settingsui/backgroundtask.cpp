#include "settingsui/backgroundtask.h"

#include <QList>
#include <QPointer>
#include <QProgressDialog>
#include <QSemaphore>
#include <QThread>

#include <algorithm>
#include <memory>

namespace {

struct Running
{
    QPointer<BackgroundTask> task;
    QPointer<QThread> thread;
};

// On the window's thread only.
QList<Running> running;

// How soon a report's wait sees that its task was detached.
constexpr int kDetachCheckMs = 20;

} // namespace

BackgroundTask* BackgroundTask::Start(Work work)
{
    auto* task = new BackgroundTask;
    QThread* thread = QThread::create([task, work = std::move(work)] { work(*task); });
    connect(thread, &QThread::finished, task, [task] {
        if (!task->m_detached) {
            emit task->sigEnded();
        }
    });
    connect(thread, &QThread::finished, task, &QObject::deleteLater);
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    running.append({task, thread});
    connect(thread, &QThread::finished, task, [thread] {
        running.erase(std::remove_if(running.begin(), running.end(),
                                     [thread](const Running& entry) { return !entry.thread || entry.thread == thread; }),
                      running.end());
    });
    thread->start();
    return task;
}

void BackgroundTask::FinishRunning()
{
    const QList<Running> left = running;
    for (const Running& entry : left) {
        if (entry.task) {
            entry.task->Detach();
        }
    }
    // Detached, the work no longer waits for this thread: it stops at its next step.
    for (const Running& entry : left) {
        if (entry.thread) {
            entry.thread->wait();
        }
    }
}

void BackgroundTask::Run(const std::function<void()>& function)
{
    if (!m_detached) {
        function();
    }
}

void BackgroundTask::Post(std::function<void()> function)
{
    QMetaObject::invokeMethod(
        this, [this, function = std::move(function)] { Run(function); }, Qt::QueuedConnection);
}

void BackgroundTask::Show(std::function<void()> function)
{
    // The task lives until the work's thread has ended, so the call always finds it. A detached
    // task is not waited for: the program's end may wait for this work from inside a report.
    auto shown = std::make_shared<QSemaphore>();
    QMetaObject::invokeMethod(
        this,
        [this, shown, function = std::move(function)] {
            Run(function);
            shown->release();
        },
        Qt::QueuedConnection);
    while (!shown->tryAcquire(1, kDetachCheckMs)) {
        if (m_detached) {
            return;
        }
    }
}

void BackgroundTask::Detach()
{
    m_detached = true;
    m_canceled = true;
}

void CloseProgressLater(QProgressDialog*& progress)
{
    if (!progress) {
        return;
    }
    progress->close();
    progress->setParent(nullptr);
    progress->deleteLater();
    progress = nullptr;
}

#include "settingsui/backgroundtask.h"

#include <QProgressDialog>
#include <QThread>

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
    thread->start();
    return task;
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
    // The task lives until the work's thread has ended, so the call always finds it.
    QMetaObject::invokeMethod(
        this, [this, function = std::move(function)] { Run(function); }, Qt::BlockingQueuedConnection);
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

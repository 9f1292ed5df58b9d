/*
 * Reads, writes and removes credentials through QtKeychain jobs that all run on one thread,
 * started on first use, and makes each call block its caller for at most the timeout. Run() posts
 * a job factory to an agent object living on that thread. The job's finished handler fills a
 * shared Answer, and the caller waits on that Answer's condition variable. Because the Answer is
 * shared, a job that finishes after its caller stopped waiting still writes into live memory.
 */
#include "services/keychaincredentialstore.h"

#include <QThread>

#include <chrono>
#include <condition_variable>
#include <qt5keychain/keychain.h>

namespace {

// One job's answer, handed from the keychain thread to the caller; it outlives a caller that
// stopped waiting.
struct Answer
{
    std::mutex mutex;
    std::condition_variable ready;
    // Set with the results under the mutex; the wait checks it, so an answer that comes before the
    // wait starts, or a spurious wakeup, is handled.
    bool done = false;
    QKeychain::Error error = QKeychain::NoError;
    QString text;
};

// Only NoError gives Ok and only EntryNotFound gives NotFound; a missing, refused or unimplemented
// backend gives Unavailable, and any other code gives Failed.
CredentialStore::Result ResultOf(QKeychain::Error error)
{
    switch (error) {
    case QKeychain::NoError:
        return CredentialStore::Result::Ok;
    case QKeychain::EntryNotFound:
        return CredentialStore::Result::NotFound;
    case QKeychain::NoBackendAvailable:
    case QKeychain::AccessDeniedByUser:
    case QKeychain::AccessDenied:
    case QKeychain::NotImplemented:
    // What a missing D-Bus session or Secret Service ends in.
    case QKeychain::OtherError:
        return CredentialStore::Result::Unavailable;
    default:
        return CredentialStore::Result::Failed;
    }
}

} // namespace

KeychainCredentialStore::KeychainCredentialStore(const QString& service, int timeoutMs)
    : m_service(service), m_timeoutMs(timeoutMs)
{
}

KeychainCredentialStore::~KeychainCredentialStore()
{
    // No call ever started the thread, so there is nothing to end.
    if (!m_thread) {
        return;
    }
    // The agent goes when the thread's loop ends; a job still out answers into its own Answer.
    m_agent->deleteLater();
    m_thread->quit();
    if (!m_thread->wait(m_timeoutMs)) {
        // A backend stuck in a call of its own: the thread is left to end with the process.
        m_thread.release();
    }
}

QObject* KeychainCredentialStore::Agent()
{
    // Under this lock, concurrent first calls create only one thread and one agent.
    const std::lock_guard<std::mutex> lock(m_startMutex);
    if (!m_thread) {
        m_thread = std::make_unique<QThread>();
        m_thread->setObjectName(QStringLiteral("keychain"));
        m_agent = new QObject;
        m_agent->moveToThread(m_thread.get());
        m_thread->start();
    }
    return m_agent;
}

CredentialStore::Result KeychainCredentialStore::Run(std::function<QKeychain::Job*()> make, QString* text)
{
    auto answer = std::make_shared<Answer>();
    // Queued to the agent, so the job is made, connected and started on the keychain thread, whose
    // event loop then delivers finished.
    QMetaObject::invokeMethod(
        Agent(),
        [make = std::move(make), answer] {
            QKeychain::Job* job = make();
            // With auto-delete the job frees itself once finished, so neither side deletes it.
            job->setAutoDelete(true);
            QObject::connect(job, &QKeychain::Job::finished, job, [job, answer] {
                const std::lock_guard<std::mutex> lock(answer->mutex);
                answer->error = job->error();
                if (auto* read = qobject_cast<QKeychain::ReadPasswordJob*>(job)) {
                    answer->text = read->textData();
                }
                answer->done = true;
                answer->ready.notify_all();
            });
            job->start();
        },
        Qt::QueuedConnection);

    std::unique_lock<std::mutex> lock(answer->mutex);
    if (!answer->ready.wait_for(lock, std::chrono::milliseconds(m_timeoutMs), [&answer] { return answer->done; })) {
        // The service may still answer later, into an answer nobody reads.
        return Result::Unavailable;
    }
    const Result result = ResultOf(answer->error);
    // text is written only on success, so a failed or missing read leaves the caller's value
    // unchanged.
    if (result == Result::Ok && text) {
        *text = answer->text;
    }
    return result;
}

CredentialStore::Result KeychainCredentialStore::Read(const QString& key, QString& value)
{
    const QString service = m_service;
    return Run(
        [service, key] {
            auto* job = new QKeychain::ReadPasswordJob(service);
            job->setKey(key);
            return job;
        },
        &value);
}

CredentialStore::Result KeychainCredentialStore::Write(const QString& key, const QString& value)
{
    const QString service = m_service;
    // Everything is captured by value: after a timeout, the lambda may still run on the keychain
    // thread once Write has returned.
    return Run(
        [service, key, value] {
            auto* job = new QKeychain::WritePasswordJob(service);
            job->setKey(key);
            job->setTextData(value);
            return job;
        },
        nullptr);
}

CredentialStore::Result KeychainCredentialStore::Remove(const QString& key)
{
    const QString service = m_service;
    return Run(
        [service, key] {
            auto* job = new QKeychain::DeletePasswordJob(service);
            job->setKey(key);
            return job;
        },
        nullptr);
}

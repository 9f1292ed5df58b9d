#include "services/keychaincredentialstore.h"

#include <QEventLoop>
#include <QTimer>
#include <memory>
#include <qt5keychain/keychain.h>

KeychainCredentialStore::KeychainCredentialStore(const QString& service, int timeoutMs)
    : m_service(service), m_timeoutMs(timeoutMs)
{
}

CredentialStore::Result KeychainCredentialStore::Run(QKeychain::Job* job)
{
    job->setAutoDelete(false);
    QEventLoop loop;
    bool done = false;
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&] {
        done = true;
        loop.quit();
    });
    QTimer::singleShot(m_timeoutMs, &loop, &QEventLoop::quit);
    job->start();
    if (!done) {
        loop.exec();
    }
    if (!done) {
        // The service may still answer later: the job then deletes itself.
        QObject::disconnect(job, &QKeychain::Job::finished, nullptr, nullptr);
        job->setAutoDelete(true);
        return Result::Unavailable;
    }
    std::unique_ptr<QKeychain::Job> owned(job);
    switch (job->error()) {
    case QKeychain::NoError:
        return Result::Ok;
    case QKeychain::EntryNotFound:
        return Result::NotFound;
    case QKeychain::NoBackendAvailable:
    case QKeychain::AccessDeniedByUser:
    case QKeychain::AccessDenied:
    case QKeychain::NotImplemented:
    // What a missing D-Bus session or Secret Service ends in.
    case QKeychain::OtherError:
        return Result::Unavailable;
    default:
        return Result::Failed;
    }
}

CredentialStore::Result KeychainCredentialStore::Read(const QString& key, QString& value)
{
    auto* job = new QKeychain::ReadPasswordJob(m_service);
    job->setKey(key);
    QString text;
    QObject::connect(job, &QKeychain::Job::finished, job, [job, &text] { text = job->textData(); });
    const Result result = Run(job);
    if (result == Result::Ok) {
        value = text;
    }
    return result;
}

CredentialStore::Result KeychainCredentialStore::Write(const QString& key, const QString& value)
{
    auto* job = new QKeychain::WritePasswordJob(m_service);
    job->setKey(key);
    job->setTextData(value);
    return Run(job);
}

CredentialStore::Result KeychainCredentialStore::Remove(const QString& key)
{
    auto* job = new QKeychain::DeletePasswordJob(m_service);
    job->setKey(key);
    return Run(job);
}

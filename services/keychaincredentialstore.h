#pragma once

#include <functional>
#include <memory>
#include <mutex>

#include "services/credentialstore.h"

class QObject;
class QThread;

namespace QKeychain {
class Job;
}

// Account tokens in the desktop's protected storage (Secret Service or KWallet) through QtKeychain.
// The keychain's jobs run on a thread of the store's own, whose event loop carries their answers;
// the caller waits for the answer, at most the given time, without running any event of its own,
// so a hanging service never freezes us and nothing is re-entered meanwhile.
class KeychainCredentialStore : public CredentialStore
{
public:
    explicit KeychainCredentialStore(const QString& service = QStringLiteral("Nimbrava"), int timeoutMs = 10000);
    ~KeychainCredentialStore() override;

    Result Read(const QString& key, QString& value) override;
    Result Write(const QString& key, const QString& value) override;
    Result Remove(const QString& key) override;

private:
    // Runs the job that make creates, on the keychain thread; text gets a read job's text.
    Result Run(std::function<QKeychain::Job*()> make, QString* text);
    // The keychain thread and the object its jobs are started from, made on first use.
    QObject* Agent();

    QString m_service;
    int m_timeoutMs;
    std::mutex m_startMutex;
    std::unique_ptr<QThread> m_thread;
    QObject* m_agent = nullptr;
};

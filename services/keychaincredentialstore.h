#pragma once

#include "services/credentialstore.h"

namespace QKeychain {
class Job;
}

// Account tokens in the desktop's protected storage (Secret Service or KWallet) through QtKeychain.
// Each call waits in a local event loop, at most the given time, so a hanging service never freezes us.
class KeychainCredentialStore : public CredentialStore
{
public:
    explicit KeychainCredentialStore(const QString& service = QStringLiteral("Nimbrava"), int timeoutMs = 10000);

    Result Read(const QString& key, QString& value) override;
    Result Write(const QString& key, const QString& value) override;
    Result Remove(const QString& key) override;

private:
    // Takes the job; on a timeout it is left to delete itself.
    Result Run(QKeychain::Job* job);

    QString m_service;
    int m_timeoutMs;
};

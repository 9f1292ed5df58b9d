#pragma once

#include <QHash>
#include <QMutex>
#include <QWaitCondition>

#include "services/credentialstore.h"

// A credential store held in memory; tests use it, and it can play an unavailable desktop store or
// a slow one.
class MemoryCredentialStore : public CredentialStore
{
public:
    Result Read(const QString& key, QString& value) override;
    Result Write(const QString& key, const QString& value) override;
    Result Remove(const QString& key) override;

    void SetAvailable(bool available);
    bool Contains(const QString& key) const;
    QString Value(const QString& key) const;

    // A slow store: while held, every call waits on its caller's thread until Release, and answers
    // Unavailable when it is still held after timeoutMs (so a caller on the wrong thread shows up
    // as a long wait, not as a hang).
    void Hold(int timeoutMs = 10000);
    void Release();
    // Calls waiting for Release now.
    int Waiting() const;

private:
    // False when the call is to answer Unavailable.
    bool WaitWhileHeld(QMutexLocker& lock);

    mutable QMutex m_mutex;
    QWaitCondition m_released;
    QHash<QString, QString> m_values;
    bool m_available = true;
    bool m_held = false;
    int m_holdTimeoutMs = 0;
    int m_waiting = 0;
};

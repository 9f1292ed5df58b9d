/*
 * Keeps credentials in a hash guarded by one mutex. Read, Write and Remove each first go through
 * WaitWhileHeld, which blocks the caller while Hold is in force and decides whether the call
 * answers Unavailable. Hold, Release and Waiting let a test play a slow store and watch how many
 * calls wait on it.
 */
#include "services/memorycredentialstore.h"

#include <QDeadlineTimer>
#include <QMutexLocker>

bool MemoryCredentialStore::WaitWhileHeld(QMutexLocker& lock)
{
    const QDeadlineTimer deadline(m_holdTimeoutMs);
    ++m_waiting;
    while (m_held && !deadline.hasExpired()) {
        // The wait releases the mutex, so Release can take it; the loop covers wakes without a
        // Release.
        m_released.wait(lock.mutex(), deadline);
    }
    --m_waiting;
    // With Hold(50) and no Release, the loop ends after 50 ms with m_held still true, so the call
    // answers Unavailable.
    return !m_held && m_available;
}

CredentialStore::Result MemoryCredentialStore::Read(const QString& key, QString& value)
{
    QMutexLocker lock(&m_mutex);
    if (!WaitWhileHeld(lock)) {
        return Result::Unavailable;
    }
    auto found = m_values.constFind(key);
    if (found == m_values.constEnd()) {
        return Result::NotFound;
    }
    value = found.value();
    return Result::Ok;
}

CredentialStore::Result MemoryCredentialStore::Write(const QString& key, const QString& value)
{
    QMutexLocker lock(&m_mutex);
    if (!WaitWhileHeld(lock)) {
        return Result::Unavailable;
    }
    m_values.insert(key, value);
    return Result::Ok;
}

CredentialStore::Result MemoryCredentialStore::Remove(const QString& key)
{
    QMutexLocker lock(&m_mutex);
    if (!WaitWhileHeld(lock)) {
        return Result::Unavailable;
    }
    return m_values.remove(key) > 0 ? Result::Ok : Result::NotFound;
}

void MemoryCredentialStore::SetAvailable(bool available)
{
    QMutexLocker lock(&m_mutex);
    m_available = available;
}

bool MemoryCredentialStore::Contains(const QString& key) const
{
    QMutexLocker lock(&m_mutex);
    return m_values.contains(key);
}

QString MemoryCredentialStore::Value(const QString& key) const
{
    QMutexLocker lock(&m_mutex);
    return m_values.value(key);
}

void MemoryCredentialStore::Hold(int timeoutMs)
{
    QMutexLocker lock(&m_mutex);
    m_held = true;
    m_holdTimeoutMs = timeoutMs;
}

void MemoryCredentialStore::Release()
{
    QMutexLocker lock(&m_mutex);
    m_held = false;
    m_released.wakeAll();
}

int MemoryCredentialStore::Waiting() const
{
    QMutexLocker lock(&m_mutex);
    return m_waiting;
}

#include "services/memorycredentialstore.h"

#include <QMutexLocker>

CredentialStore::Result MemoryCredentialStore::Read(const QString& key, QString& value)
{
    QMutexLocker lock(&m_mutex);
    if (!m_available) {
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
    if (!m_available) {
        return Result::Unavailable;
    }
    m_values.insert(key, value);
    return Result::Ok;
}

CredentialStore::Result MemoryCredentialStore::Remove(const QString& key)
{
    QMutexLocker lock(&m_mutex);
    if (!m_available) {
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

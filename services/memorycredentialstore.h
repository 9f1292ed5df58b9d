#pragma once

#include <QHash>
#include <QMutex>

#include "services/credentialstore.h"

// A credential store held in memory; tests use it, and it can play an unavailable desktop store.
class MemoryCredentialStore : public CredentialStore
{
public:
    Result Read(const QString& key, QString& value) override;
    Result Write(const QString& key, const QString& value) override;
    Result Remove(const QString& key) override;

    void SetAvailable(bool available);
    bool Contains(const QString& key) const;
    QString Value(const QString& key) const;

private:
    mutable QMutex m_mutex;
    QHash<QString, QString> m_values;
    bool m_available = true;
};

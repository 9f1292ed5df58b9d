#pragma once

#include <QString>

// Where account tokens live instead of the ini file. Calls block until the store has answered.
class CredentialStore
{
public:
    enum class Result {
        Ok,
        NotFound,
        // No protected storage on this desktop (or it did not answer in time).
        Unavailable,
        Failed
    };

    virtual ~CredentialStore();

    virtual Result Read(const QString& key, QString& value) = 0;
    virtual Result Write(const QString& key, const QString& value) = 0;
    virtual Result Remove(const QString& key) = 0;
};

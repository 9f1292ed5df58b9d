#pragma once

#include <QByteArray>

#include <openssl/types.h>

namespace testsupport {

// A signing key made for this run only: its public half in PEM form for the installer check, and
// signatures as "openssl dgst -sha256 -sign" writes them.
class TestKey
{
public:
    TestKey();
    ~TestKey();
    TestKey(const TestKey&) = delete;
    TestKey& operator=(const TestKey&) = delete;

    bool IsValid() const { return m_key != nullptr; }
    QByteArray PublicPem() const;
    QByteArray Sign(const QByteArray& bytes) const;

private:
    EVP_PKEY* m_key;
};

} // namespace testsupport

/*
 * Holds an EC P-256 key generated by OpenSSL at construction and freed at destruction, exporting
 * its public half as PEM and signing bytes with SHA-256.
 */
#include "support/testkey.h"

#include <openssl/evp.h>
#include <openssl/pem.h>

namespace testsupport {

TestKey::TestKey() : m_key(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"))
{
}

TestKey::~TestKey()
{
    EVP_PKEY_free(m_key);
}

QByteArray TestKey::PublicPem() const
{
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_PUBKEY(bio, m_key);
    char* data = nullptr;
    // The BIO owns this buffer, so it is copied into the QByteArray before BIO_free.
    const long size = BIO_get_mem_data(bio, &data);
    const QByteArray pem(data, int(size));
    BIO_free(bio);
    return pem;
}

QByteArray TestKey::Sign(const QByteArray& bytes) const
{
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    size_t size = 0;
    QByteArray signature;
    if (EVP_DigestSignInit(context, nullptr, EVP_sha256(), nullptr, m_key) == 1 &&
        EVP_DigestSignUpdate(context, bytes.constData(), size_t(bytes.size())) == 1 &&
        EVP_DigestSignFinal(context, nullptr, &size) == 1) {
        signature.resize(int(size));
        EVP_DigestSignFinal(context, reinterpret_cast<unsigned char*>(signature.data()), &size);
        signature.resize(int(size));
    }
    EVP_MD_CTX_free(context);
    return signature;
}

} // namespace testsupport

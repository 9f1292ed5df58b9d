#include "core/installerverifier.h"

#include <QFile>
#include <QHostAddress>
#include <QUrl>

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>

namespace {

// The publisher's signing key (P-256). Its private half never enters the repository.
const char kPublisherKey[] = "-----BEGIN PUBLIC KEY-----\n"
                             "MFkwEwYHKoZIzj0CAQYIKoZIzj0DAQcDQgAEX4a7NDZs9nDkAXcqfvjtYr+FWGOA\n"
                             "gySZY6ucop1Yka3Sxvnc8n1JSCZksKf02d4+NDnYHBRx88/HsKTNs6ZfmQ==\n"
                             "-----END PUBLIC KEY-----\n";

// A signature is a few hundred bytes at most; anything larger is not one.
constexpr qint64 kMaxSignatureSize = 4096;

struct BioFree
{
    void operator()(BIO* bio) const { BIO_free(bio); }
};
struct KeyFree
{
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct ContextFree
{
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
// The thread's OpenSSL error queue is shared with the network's TLS: leave nothing behind in it.
struct ErrorQueueGuard
{
    ~ErrorQueueGuard() { ERR_clear_error(); }
};

std::unique_ptr<EVP_PKEY, KeyFree> ReadPublicKey(const QByteArray& pem)
{
    std::unique_ptr<BIO, BioFree> bio(BIO_new_mem_buf(pem.constData(), int(pem.size())));
    if (!bio)
        return nullptr;
    return std::unique_ptr<EVP_PKEY, KeyFree>(PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr));
}

} // namespace

InstallerVerifier::InstallerVerifier() : InstallerVerifier(BuiltInPublicKey(), Addresses::HttpsOnly)
{
}

InstallerVerifier::InstallerVerifier(const QByteArray& publicKeyPem, Addresses addresses)
    : m_publicKeyPem(publicKeyPem), m_addresses(addresses)
{
}

QByteArray InstallerVerifier::BuiltInPublicKey()
{
    return QByteArray(kPublisherKey);
}

QString InstallerVerifier::SignatureFile(const QString& file)
{
    return file + QStringLiteral(".sig");
}

QUrl InstallerVerifier::SignatureUrl(const QUrl& installerUrl)
{
    QUrl url(installerUrl);
    url.setPath(url.path() + QStringLiteral(".sig"));
    return url;
}

bool InstallerVerifier::IsAllowedAddress(const QUrl& url) const
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    if (url.scheme() == QLatin1String("https"))
        return true;
    return m_addresses == Addresses::HttpsOrLoopbackHttp && url.scheme() == QLatin1String("http") &&
           QHostAddress(url.host()).isLoopback();
}

bool InstallerVerifier::Verify(const QString& file, const QString& signatureFile, QString& error) const
{
    QFile signatureIn(signatureFile);
    if (!signatureIn.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("no signature: ") + signatureIn.errorString();
        return false;
    }
    if (signatureIn.size() > kMaxSignatureSize) {
        error = QStringLiteral("the signature file is too large");
        return false;
    }
    const QByteArray signature = signatureIn.readAll();
    if (signature.isEmpty()) {
        error = QStringLiteral("the signature file is empty");
        return false;
    }

    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("no installer: ") + in.errorString();
        return false;
    }

    const ErrorQueueGuard guard;
    const auto key = ReadPublicKey(m_publicKeyPem);
    std::unique_ptr<EVP_MD_CTX, ContextFree> context(EVP_MD_CTX_new());
    if (!key || !context || EVP_DigestVerifyInit(context.get(), nullptr, EVP_sha256(), nullptr, key.get()) != 1) {
        error = QStringLiteral("the built-in key cannot be used");
        return false;
    }
    // In pieces: an installer is far larger than we want in memory at once.
    QByteArray chunk(1 << 16, Qt::Uninitialized);
    for (;;) {
        const qint64 count = in.read(chunk.data(), chunk.size());
        if (count < 0) {
            error = QStringLiteral("the installer cannot be read: ") + in.errorString();
            return false;
        }
        if (count == 0)
            break;
        if (EVP_DigestVerifyUpdate(context.get(), chunk.constData(), size_t(count)) != 1) {
            error = QStringLiteral("the installer cannot be hashed");
            return false;
        }
    }
    if (EVP_DigestVerifyFinal(context.get(), reinterpret_cast<const unsigned char*>(signature.constData()),
                              size_t(signature.size())) != 1) {
        error = QStringLiteral("the signature does not match the installer");
        return false;
    }
    return true;
}

#pragma once

#include <QByteArray>
#include <QString>

class QUrl;

// Decides whether a downloaded installer may run: the file must carry a detached signature (SHA-256,
// ECDSA or RSA, the raw bytes "openssl dgst -sha256 -sign" writes) made with the publisher's private
// key, checked against the public key built into the program. It also says which addresses the
// updater may fetch from: https only, unless built for tests that serve plain http on loopback.
class InstallerVerifier
{
public:
    enum class Addresses { HttpsOnly, HttpsOrLoopbackHttp };

    // The publisher's key, https only.
    InstallerVerifier();
    // Another key in PEM form (tests bring their own).
    InstallerVerifier(const QByteArray& publicKeyPem, Addresses addresses);

    // True when signatureFile holds a valid signature of exactly the bytes of file; else false with
    // the reason in error.
    bool Verify(const QString& file, const QString& signatureFile, QString& error) const;

    bool IsAllowedAddress(const QUrl& url) const;

    // Where the signature of a file lies, on disk and on the server.
    static QString SignatureFile(const QString& file);
    static QUrl SignatureUrl(const QUrl& installerUrl);

    static QByteArray BuiltInPublicKey();

private:
    QByteArray m_publicKeyPem;
    Addresses m_addresses;
};

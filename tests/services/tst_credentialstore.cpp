#include <QtTest>

#include <QUuid>

#include "services/keychaincredentialstore.h"

// Runs against the desktop's real protected storage when the session has one (the test script starts
// a private D-Bus session with an unlocked keyring); elsewhere it says so and skips.
class TestCredentialStore : public QObject
{
    Q_OBJECT

private slots:
    void keychainRoundTrip();
};

void TestCredentialStore::keychainRoundTrip()
{
    KeychainCredentialStore store(QStringLiteral("Nimbrava test"), 5000);
    const QString key = QStringLiteral("rec/userhash-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QString value;
    const CredentialStore::Result first = store.Read(key, value);
    if (first == CredentialStore::Result::Unavailable) {
        QSKIP("no protected credential storage in this session");
    }
    QCOMPARE(first, CredentialStore::Result::NotFound);
    QCOMPARE(store.Write(key, QString::fromUtf8("t\xc3\xb6ken")), CredentialStore::Result::Ok);
    QCOMPARE(store.Read(key, value), CredentialStore::Result::Ok);
    QCOMPARE(value, QString::fromUtf8("t\xc3\xb6ken"));
    QCOMPARE(store.Remove(key), CredentialStore::Result::Ok);
    QCOMPARE(store.Read(key, value), CredentialStore::Result::NotFound);
}

QTEST_GUILESS_MAIN(TestCredentialStore)
#include "tst_credentialstore.moc"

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
    void callerRunsNoEvents();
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

// The caller waits for the keychain's answer without an event loop of its own: a timer due before
// the call runs only once the caller's loop runs again, whatever the storage answered.
void TestCredentialStore::callerRunsNoEvents()
{
    KeychainCredentialStore store(QStringLiteral("Nimbrava test"), 5000);
    const QString key = QStringLiteral("rec/userhash-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    int ran = 0;
    QTimer::singleShot(0, [&ran] { ++ran; });
    QString value;
    const CredentialStore::Result read = store.Read(key, value);
    QVERIFY(read == CredentialStore::Result::NotFound || read == CredentialStore::Result::Unavailable);
    store.Remove(key);
    QCOMPARE(ran, 0);
    QTRY_COMPARE(ran, 1);
}

QTEST_GUILESS_MAIN(TestCredentialStore)
#include "tst_credentialstore.moc"

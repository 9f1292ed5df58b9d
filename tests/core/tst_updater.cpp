/*
 * Tests the Updater on its own and the InfoFile reader. Each test builds a Rig, which writes an
 * "nimbrava.ini" into a temporary home before the settings are read. The Rig then gives the
 * Updater fake status, dialogs, prompt and shell, plus an InstallerVerifier bound to a test key. A
 * QSignalSpy records every sigDebugString, so tests can assert on the lines logged at a given
 * level. Data-driven slots cover the Offer chosen from three versions, starting a signed or
 * unsigned installer, the weather server picked by load, the info file's size bound, and refusal
 * of typed values. The two keys are made once and shared by every row.
 */
#include <QtTest>

#include <QSignalSpy>

#include <memory>

#include "core/infofile.h"
#include "core/installerverifier.h"
#include "core/updater.h"
#include "services/settings.h"
#include "support/controllerrig.h"
#include "support/fakeparts.h"
#include "support/fakeprompt.h"
#include "support/fakeshell.h"
#include "support/temporaryhome.h"
#include "support/testdata.h"
#include "support/testkey.h"

using Offer = Updater::Offer;
using testsupport::TestKey;

// Lets Offer travel as a QTest column and be read back by QFETCH in offer().
Q_DECLARE_METATYPE(Updater::Offer)

namespace {

// An updater on its own: settings read from an "nimbrava.ini" of its own, the fakes of the status
// bar and the dialogs, a fake prompt, the fake desktop, and installers checked against the given key.
struct Rig
{
    // Order matters: the ini is written before ProgramSettings reads it, and the updater is built
    // last from fakes declared before it. Members are destroyed in reverse order, so the spy and
    // the updater go before the fakes they point to.
    explicit Rig(const TestKey& key, const QByteArray& ini = QByteArray())
    {
        // The caller's ini text is appended after the [server] section, so a test can add sections
        // such as [startup]; weatherurl1 and weatherurl2 are the primary and secondary addresses
        // serverByLoad compares against.
        home.writeFile(QStringLiteral("nimbrava.ini"), "[server]\nweatherurl1=https://wx1.nimbrava.example/\n"
                                                       "weatherurl2=https://wx2.nimbrava.example/\n" +
                                                           ini);
        settings = testsupport::ProgramSettings();
        updater = std::make_unique<Updater>(settings.get(), &status, &dialogs);
        updater->SetPrompt(&prompt);
        updater->SetShell(&shell);
        updater->SetVerifier(
            std::make_shared<InstallerVerifier>(key.PublicPem(), InstallerVerifier::Addresses::HttpsOnly));
        // The spy is attached only after construction and the setters, so lines emitted before
        // this point are not recorded.
        log = std::make_unique<QSignalSpy>(updater.get(), &Updater::sigDebugString);
    }

    // Each recorded signal carries the text at argument 0 and the level at argument 1; the tests
    // read level 3 for failures and level 1 for notices.
    QStringList Logged(int level) const
    {
        QStringList texts;
        // Walks every signal recorded so far, in emission order, so the result keeps the order of
        // logging.
        for (const QList<QVariant>& line : *log) {
            if (line.at(1).toInt() == level)
                texts << line.at(0).toString();
        }
        return texts;
    }

    testsupport::TemporaryHome home;
    std::unique_ptr<Settings> settings;
    testsupport::FakeStatus status;
    testsupport::FakeDialogs dialogs;
    testsupport::FakePrompt prompt;
    testsupport::FakeShell shell;
    std::unique_ptr<Updater> updater;
    std::unique_ptr<QSignalSpy> log;
};

// Sets only the three version fields; every other InfoFile member keeps its default.
InfoFile Info(const QString& stable, const QString& minimum, const QString& beta)
{
    InfoFile info;
    info.stable = stable;
    info.minimum = minimum;
    info.beta = beta;
    return info;
}

} // namespace

class TestUpdater : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void offer_data();
    void offer();
    void installerCheck_data();
    void installerCheck();
    void serverByLoad_data();
    void serverByLoad();
    void infoFileSize_data();
    void infoFileSize();
    void typedValueRefused();

private:
    // m_otherKey signs the same bytes, giving a well-formed signature that must still fail against
    // m_key's public key.
    std::unique_ptr<TestKey> m_key;
    std::unique_ptr<TestKey> m_otherKey;
};

void TestUpdater::initTestCase()
{
    m_key = std::make_unique<TestKey>();
    m_otherKey = std::make_unique<TestKey>();
    // A failed check here stops the whole run, since every installer row depends on both keys.
    QVERIFY(m_key->IsValid() && m_otherKey->IsValid());
}

// own is the program's version; stable, minimum and beta are the info file's; withBeta says
// whether beta offers were asked for; offer is the expected result of Updater::Compare.
void TestUpdater::offer_data()
{
    QTest::addColumn<QString>("own");
    QTest::addColumn<QString>("stable");
    QTest::addColumn<QString>("minimum");
    QTest::addColumn<QString>("beta");
    QTest::addColumn<bool>("withBeta");
    QTest::addColumn<Offer>("offer");

    // Own version equal to the minimum counts as supported, so nothing is offered even though
    // every field matches.
    QTest::newRow("the oldest supported") << "3.0.1.2"
                                          << "3.0.1.2"
                                          << "3.0.1.2"
                                          << "3.0.1.2" << true << Offer::UpToDate;
    QTest::newRow("older than the oldest supported") << "3.0.1.1"
                                                     << "3.0.1.3"
                                                     << "3.0.1.2"
                                                     << "3.0.1.4" << true << Offer::Unsupported;
    QTest::newRow("a newer stable") << "3.0.1.2"
                                    << "3.0.1.3"
                                    << "3.0.0.0"
                                    << "3.0.1.2" << false << Offer::Stable;
    // Parts compare as numbers, left to right: 3.1 against 3.0 decides at the second part (1 > 0),
    // so the build part 10 never counts and the stable is not newer.
    QTest::newRow("a larger build number is no newer minor") << "3.1.0.0"
                                                             << "3.0.10.0"
                                                             << "3.0.0.0"
                                                             << "3.0.0.0" << true << Offer::UpToDate;
    // With both newer and beta asked for, the stable is still the one offered.
    QTest::newRow("stable and beta newer: the stable") << "3.0.1.2"
                                                       << "3.0.1.3"
                                                       << "3.0.0.0"
                                                       << "3.0.2.0" << true << Offer::Stable;
    QTest::newRow("a newer beta, asked for") << "3.0.1.2"
                                             << "3.0.1.2"
                                             << "3.0.0.0"
                                             << "3.0.2.0" << true << Offer::Beta;
    QTest::newRow("a newer beta, not asked for") << "3.0.1.2"
                                                 << "3.0.1.2"
                                                 << "3.0.0.0"
                                                 << "3.0.2.0" << false << Offer::UpToDate;
    // Empty versions from the file give no offer rather than an error.
    QTest::newRow("a file without versions")
        << "3.0.1.2" << QString() << QString() << QString() << true << Offer::UpToDate;
}

void TestUpdater::offer()
{
    QFETCH(QString, own);
    QFETCH(QString, stable);
    QFETCH(QString, minimum);
    QFETCH(QString, beta);
    QFETCH(bool, withBeta);
    QFETCH(Offer, offer);
    // Compare is static, so no Rig is needed for these rows.
    QCOMPARE(Updater::Compare(own, Info(stable, minimum, beta), withBeta), offer);
}

void TestUpdater::installerCheck_data()
{
    QTest::addColumn<QString>("signer");
    QTest::addColumn<bool>("tampered");
    QTest::addColumn<bool>("present");
    QTest::addColumn<bool>("startWorks");
    QTest::addColumn<bool>("started");
    QTest::addColumn<QString>("error");

    // Rows match the logged line by prefix, so the reason after the colon may vary.
    const QString refused = QStringLiteral("(Controller) - installer not started, signature check failed: ");
    QTest::newRow("signed by the publisher") << "ours" << false << true << true << true << QString();
    QTest::newRow("signed by someone else") << "other" << false << true << true << false << refused;
    QTest::newRow("changed after signing") << "ours" << true << true << true << false << refused;
    // An empty signer matches neither branch below, so no signature file is written.
    QTest::newRow("no signature") << "" << false << true << true << false << refused;
    // The signature is written but the installer is not, so the check fails on the missing file.
    QTest::newRow("no installer") << "ours" << false << false << true << false << refused;
    QTest::newRow("signed, but the start fails")
        << "ours" << false << true << false << false << "(Controller) - can not start installer. ProcessError: ";
}

void TestUpdater::installerCheck()
{
    QFETCH(QString, signer);
    QFETCH(bool, tampered);
    QFETCH(bool, present);
    QFETCH(bool, startWorks);
    QFETCH(bool, started);
    QFETCH(QString, error);
    Rig rig(*m_key);
    rig.shell.startWorks = startWorks;
    // The signature always covers these untampered bytes; the tampered row writes them with "!"
    // appended, so the file on disk no longer matches.
    const QByteArray installer = QByteArray("MZ installer of the next version ") + QByteArray(5000, 'i');
    const QString path = rig.settings->getTempFolder() + QStringLiteral("nimbrava_installer.exe");
    if (present)
        QVERIFY(rig.home.writeFile(path, tampered ? installer + "!" : installer));
    if (signer == QLatin1String("ours"))
        QVERIFY(rig.home.writeFile(InstallerVerifier::SignatureFile(path), m_key->Sign(installer)));
    else if (signer == QLatin1String("other"))
        QVERIFY(rig.home.writeFile(InstallerVerifier::SignatureFile(path), m_otherKey->Sign(installer)));

    // In the failing-start row the shell still records the path, but StartInstaller returns false.
    QCOMPARE(rig.updater->StartInstaller(path), started);
    // Only a verified installer reaches the shell; every refused row must leave started empty.
    QCOMPARE(rig.shell.started,
             signer == QLatin1String("ours") && present && !tampered ? QStringList{path} : QStringList());
    // A failure is logged exactly once at level 3; a success logs nothing at that level.
    const QStringList errors = rig.Logged(3);
    QCOMPARE(errors.size(), error.isEmpty() ? 0 : 1);
    if (!error.isEmpty())
        QVERIFY2(errors.first().startsWith(error), qPrintable(errors.first()));
    // Only a start that failed opens the temp folder for the user.
    QCOMPARE(rig.shell.opened.size(), startWorks ? 0 : 1);
    // StartInstaller alone closes nothing in any row, even after a successful start.
    QCOMPARE(rig.shell.closed, 0);
}

// load is the primary server's load from the info file, empty for no [Serverload] section;
// secondary says whether the second address should be chosen.
void TestUpdater::serverByLoad_data()
{
    QTest::addColumn<QByteArray>("load");
    QTest::addColumn<bool>("secondary");
    QTest::newRow("busy") << QByteArray("2.5") << true;
    // 2.0 exactly stays on the primary, so the switch needs a load above 2.0.
    QTest::newRow("2.0 keeps the primary") << QByteArray("2.0") << false;
    QTest::newRow("no load") << QByteArray() << false;
    // A value that does not read as a number is treated like no load.
    QTest::newRow("not a number") << QByteArray("high") << false;
}

void TestUpdater::serverByLoad()
{
    QFETCH(QByteArray, load);
    QFETCH(bool, secondary);
    // Without the version check the load is still looked at.
    Rig rig(*m_key, "[startup]\nnewversion=false\n");
    // The info file is written under InfoFile::kFileName in the temp folder, where the updater is
    // then told the download finished.
    const QString info = rig.settings->getTempFolder() + InfoFile::kFileName;
    QVERIFY(rig.home.writeFile(info, "[Version]\nnimbravav3=99.0.0.0\n" +
                                         (load.isEmpty() ? QByteArray() : "[Serverload]\nserver1=" + load + "\n")));

    rig.updater->OnInfoFileFinished(info, 0);
    QCOMPARE(rig.settings->getWeatherServerUrl(), secondary ? QStringLiteral("https://wx2.nimbrava.example/")
                                                            : QStringLiteral("https://wx1.nimbrava.example/"));
    // Even with a far newer stable, newversion=false means no updater dialog is offered.
    QCOMPARE(rig.dialogs.updateOffers.size(), 0);
    // The switch is the only level-1 line; keeping the primary logs nothing at that level.
    QCOMPARE(rig.Logged(1), secondary
                                ? QStringList{QStringLiteral("(Controller) - Switch to Weather server: Secondary")}
                                : QStringList());
}

void TestUpdater::infoFileSize_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("read");
    // The two rows sit exactly at the bound and one byte past it.
    QTest::newRow("at the bound") << InfoFile::kMaxSize << true;
    QTest::newRow("one byte over") << InfoFile::kMaxSize + 1 << false;
}

// A file far larger than any info file is not taken for one.
void TestUpdater::infoFileSize()
{
    QFETCH(qint64, size);
    QFETCH(bool, read);
    Rig rig(*m_key, "[startup]\nnewversion=false\n");
    const QString path = rig.settings->getTempFolder() + InfoFile::kFileName;
    // The trailing ';' opens an ini comment line that only pads the file. The header plus ';' is
    // 31 bytes, so for a size of 65536 there are 65504 'x's and then '\n': 31 + 65504 + 1 = 65536.
    QByteArray text = "[Version]\nnimbravav3=99.0.0.0\n;";
    text += QByteArray(int(size) - text.size() - 1, 'x') + '\n';
    QVERIFY(rig.home.writeFile(path, text));
    // Confirms the padding arithmetic hit the exact byte count before the bound is tested.
    QCOMPARE(QFileInfo(path).size(), size);

    InfoFile info;
    QString error;
    // Read reports success as its result and fills error only on failure; an oversized file leaves
    // stable empty.
    QCOMPARE(info.Read(path, error), read);
    QCOMPARE(info.stable, read ? QStringLiteral("99.0.0.0") : QString());
    QCOMPARE(error, read ? QString() : QStringLiteral("The file is larger than 65536 bytes"));

    // The same file through the updater logs the reader's error at level 3 with the "(Controller)
    // - " prefix.
    rig.updater->OnInfoFileFinished(path, 0);
    QCOMPARE(rig.Logged(3), read ? QStringList() : QStringList{QStringLiteral("(Controller) - ") + error});
}

// The info file comes from a server: a typed value in it is refused, never decoded.
void TestUpdater::typedValueRefused()
{
    Rig rig(*m_key, "[startup]\nnewversion=false\n");
    const QString path = rig.settings->getTempFolder() + InfoFile::kFileName;
    // The test data's content comes first and a valid [Version] section follows it; Read must
    // still fail and keep nothing.
    QVERIFY(rig.home.writeFile(path, testsupport::ReadData(QStringLiteral("services/typedvalue.ini")) +
                                         "[Version]\nnimbravav3=99.0.0.0\n"));
    InfoFile info;
    QString error;
    QVERIFY(!info.Read(path, error));
    // stable stays empty although the file has a valid version line, so nothing from a refused
    // file is kept.
    QCOMPARE(info.stable, QString());
    QVERIFY2(error.contains(QStringLiteral("typed value")), qPrintable(error));

    // The updater logs the same error text the reader returned, at level 3.
    rig.updater->OnInfoFileFinished(path, 0);
    QCOMPARE(rig.Logged(3), QStringList{QStringLiteral("(Controller) - ") + error});
}

QTEST_MAIN(TestUpdater)
#include "tst_updater.moc"

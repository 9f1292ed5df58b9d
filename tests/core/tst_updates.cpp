/*
 * Runs the whole Controller against a local HTTP server to test how updates are found, offered and
 * installed. The Rig writes an ini whose info-file address points at the server's "/info/" path,
 * creates the controller, and gives it a fake desktop shell and an InstallerVerifier for a test
 * key. A test first waits until the start step's own info-file request has ended. It then hands an
 * info file straight to the controller through ControllerTestAccess and calls onCheckNewVersion
 * where a user check is needed. Assertions read the fake prompt's notices and boxes, the fake
 * view's log lines and update offers, the shell's started, opened, closed and quit records, and
 * the weather server chosen. Standalone slots also cover InfoFile::CompareVersions and
 * InstallerVerifier::Verify.
 */
#include <QtTest>

#include <memory>

#include "core/controller.h"
#include "core/controllertestseam.h"
#include "core/desktopshell.h"
#include "core/infofile.h"
#include "core/installerverifier.h"
#include "platform/debugoutput.h"
#include "services/settings.h"
#include "support/controllerrig.h"
#include "support/fakeshell.h"
#include "support/fakeview.h"
#include "support/localhttpserver.h"
#include "support/temporaryhome.h"
#include "support/testdata.h"
#include "support/testkey.h"

using testsupport::HttpResponse;
using testsupport::TestKey;

namespace {

// The installer's path on the local server; only plainHttpOnlyForTests serves anything here, and
// it expects no request to reach it.
const QString kInstallerPath = QStringLiteral("/files/nimbrava_installer.exe");
// The page address holds an '&', so a test can check that it is written as "&amp;" inside the
// link's href.
const QString kDownloadPage = QStringLiteral("https://downloads.nimbrava.example/get?v=3&os=win");

// One program start against the local server: the info file's base address points at "/info/",
// where nothing is served unless a test serves it; the primary weather server is selected.
struct Rig : testsupport::ProgramStart
{
    // The default address rule also accepts http to the loopback server; plainHttpOnlyForTests
    // passes HttpsOnly to see that plain http is refused.
    explicit Rig(const TestKey& key, const QByteArray& startupIni = QByteArray(),
                 InstallerVerifier::Addresses addresses = InstallerVerifier::Addresses::HttpsOrLoopbackHttp)
    {
        // The sink collects debug output into debugLines, which WaitForStart searches; the
        // destructor resets it so the lambda never runs after this Rig is gone.
        platform::SetDebugOutputSink(
            [this](const std::string& text) { debugLines.append(QString::fromStdString(text)); });
        // startupIni is appended last, so a row's [startup] section follows the base settings.
        const QByteArray ini = "[url]\nfileinfo=" + server.url(QStringLiteral("/info/")).toUtf8() +
                               "\n[server]\nweatherurl1=https://wx1.nimbrava.example/\n"
                               "weatherurl2=https://wx2.nimbrava.example/\n[weather]\nwxservertype=1\n" +
                               startupIni;
        home.writeFile(QStringLiteral("nimbrava.ini"), ini);
        settings = testsupport::ProgramSettings();
        // The controller is created only after the ini exists and the settings are read; the shell
        // and verifier are set on it afterwards.
        CreateController();
        controller->SetDesktopShell(&shell);
        ControllerTestAccess::SetInstallerVerifier(controller,
                                                   std::make_shared<InstallerVerifier>(key.PublicPem(), addresses));
        // Every version a test uses is derived from this value through VersionOf, so the tests
        // hold for any program version.
        own = settings->getProgramVersion();
    }

    ~Rig()
    {
        // End runs while the sink is still set, so lines written while ending still land in
        // debugLines.
        End();
        platform::SetDebugOutputSink(nullptr);
    }

    // Runs the event loop until the start step's info-file request has ended.
    bool WaitForStart()
    {
        // Waits at most 20000 ms and returns false on timeout.
        return QTest::qWaitFor(
            [this] {
                // Any of three outcomes ends the start step: exactly one failed-download debug
                // line, a log line saying the file was not requested, or a server switch.
                return debugLines.filter(QStringLiteral("Can not download info file")).size() == 1 ||
                       !view->LinesWith(QStringLiteral("(Controller) - info file not requested")).isEmpty() ||
                       !view->LinesWith(QStringLiteral("(Controller) - Switch to Weather server")).isEmpty();
            },
            20000);
    }

    // Writes an info file into the temp folder and hands it over as the start's finished request.
    QString WriteInfo(const QByteArray& text, const QString& name = QStringLiteral("info.php"))
    {
        // Deliver keeps the default name; manualCheck passes InfoFile::kFileName instead, so the
        // menu check finds the file.
        const QString path = settings->getTempFolder() + name;
        home.writeFile(path, text);
        return path;
    }

    void Deliver(const QByteArray& infoText)
    {
        // Bypasses the network: the file is handed over as if the start's request had just
        // finished.
        ControllerTestAccess::OnDownloadFileInfoFinished(controller, WriteInfo(infoText), 0);
        // Runs work the handler posted, so its notices and log lines exist before the test looks.
        QCoreApplication::sendPostedEvents();
    }

    // Secondary means the current weather address equals the second one from the ini.
    bool OnSecondary() const { return settings->getWeatherServerUrl() == settings->getWeatherServerUrl2(); }

    // The installer where the updater dialog saves it.
    QString InstallerPath() const { return settings->getTempFolder() + QStringLiteral("nimbrava_installer.exe"); }

    testsupport::LocalHttpServer server;
    testsupport::TemporaryHome home;
    testsupport::FakeShell shell;
    QStringList debugLines;
    QString own;
};

// "=" the program's own version, "+" one build newer, "++" one major version newer, "-" older.
QString VersionOf(const QString& own, const QString& token)
{
    QStringList parts = own.split(QLatin1Char('.'));
    // A non-numeric part reads as 0 through toInt, so "+" on it gives 1.
    if (token == QLatin1String("+"))
        parts.last() = QString::number(parts.last().toInt() + 1);
    else if (token == QLatin1String("++"))
        parts.first() = QString::number(parts.first().toInt() + 1);
    else if (token == QLatin1String("-"))
        parts.first() = QString::number(parts.first().toInt() - 1);
    return parts.join(QLatin1Char('.'));
}

// The installer address fills both the stable and the beta automatic entries; page fills only the
// manual stable entry.
QByteArray InfoText(const QString& stable, const QString& minimum, const QString& beta, const QString& load,
                    const QString& installerUrl = QStringLiteral("https://downloads.nimbrava.example/setup.exe"),
                    const QString& page = kDownloadPage)
{
    QString text = QStringLiteral("[Version]\nnimbravav3=%1\nnimbravav3min=%2\nnimbravav3beta=%3\n"
                                  "[UpdateInfo]\nUrlStableVersionAutomatic=%4\nUrlStableVersionManually=%5\n"
                                  "UrlBetaVersionAutomatic=%4\n")
                       .arg(stable, minimum, beta, installerUrl, page);
    // No load means no [Serverload] section; otherwise server2 is always 0.1.
    if (!load.isEmpty())
        text += QStringLiteral("[Serverload]\nserver1=%1\nserver2=0.1\n").arg(load);
    return text.toUtf8();
}

} // namespace

class TestUpdates : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void versionOrder_data();
    void versionOrder();
    void verifier_data();
    void verifier();
    void infoFileAtStart_data();
    void infoFileAtStart();
    void infoFileFetchedByStartStep();
    void infoFileMissingOrUnreadable();
    void installerStart_data();
    void installerStart();
    void plainHttpOnlyForTests();
    void downloadPageLink_data();
    void downloadPageLink();
    void manualCheck_data();
    void manualCheck();
    void versionTextsShownAsText();

private:
    // Made once in initTestCase and shared by every row; m_otherKey produces well-formed
    // signatures that m_key must refuse.
    std::unique_ptr<TestKey> m_key;
    std::unique_ptr<TestKey> m_otherKey;
};

void TestUpdates::initTestCase()
{
    m_key = std::make_unique<TestKey>();
    m_otherKey = std::make_unique<TestKey>();
    QVERIFY(m_key->IsValid() && m_otherKey->IsValid());
}

void TestUpdates::versionOrder_data()
{
    // order is the expected sign of CompareVersions(a, b): -1, 0 or 1.
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("order");
    QTest::newRow("equal") << "3.0.1.2"
                           << "3.0.1.2" << 0;
    // The second part decides (1 > 0) before the third, where 10 would otherwise win.
    QTest::newRow("minor beats a larger build number") << "3.1.0.0"
                                                       << "3.0.10.0" << 1;
    // Parts compare as numbers, not as text: 9 < 10.
    QTest::newRow("two-digit build") << "3.0.0.9"
                                     << "3.0.0.10" << -1;
    QTest::newRow("major") << "10.0.0.0"
                           << "9.9.9.9" << 1;
    // "3.0" counts as 3.0.0.0.
    QTest::newRow("missing numbers count as 0") << "3.0"
                                                << "3.0.0.0" << 0;
    QTest::newRow("empty is version 0") << ""
                                        << "0.0.0.0" << 0;
    QTest::newRow("empty is older than anything") << ""
                                                  << "0.0.0.1" << -1;
    // A version with a part that is not a number counts as 0 as a whole.
    QTest::newRow("unreadable is version 0") << "3.0.x.1"
                                             << "0" << 0;
    // Blanks around the text are ignored.
    QTest::newRow("surrounding blanks") << " 3.0.0.1 "
                                        << "3.0.0.0" << 1;
}

void TestUpdates::versionOrder()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, order);
    QCOMPARE(InfoFile::CompareVersions(a, b), order);
    // Swapping the arguments must flip the sign, so each row also checks the reverse order.
    QCOMPARE(InfoFile::CompareVersions(b, a), -order);
}

void TestUpdates::verifier_data()
{
    // signer picks the signature written: ours, other, none (no file), garbage or empty; reason is
    // the text the error must contain on refusal.
    QTest::addColumn<QString>("signer");
    QTest::addColumn<bool>("changeFile");
    QTest::addColumn<bool>("writeFile");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("reason");
    QTest::newRow("signed with our key") << "ours" << false << true << true << "";
    QTest::newRow("signed with another key") << "other" << false << true << false << "does not match";
    QTest::newRow("one byte changed after signing") << "ours" << true << true << false << "does not match";
    QTest::newRow("no signature file") << "none" << false << true << false << "no signature";
    // A fixed 72-byte buffer that is not a signature of the content.
    QTest::newRow("signature file is garbage") << "garbage" << false << true << false << "does not match";
    // "empty" matches no branch below, so signature stays empty, yet a signature file is still
    // written, being zero bytes long.
    QTest::newRow("empty signature file") << "empty" << false << true << false << "empty";
    // The signature file is written but the installer is not.
    QTest::newRow("no installer file") << "ours" << false << false << false << "no installer";
}

void TestUpdates::verifier()
{
    QFETCH(QString, signer);
    QFETCH(bool, changeFile);
    QFETCH(bool, writeFile);
    QFETCH(bool, accepted);
    QFETCH(QString, reason);

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("nimbrava_installer.exe"));
    // Larger than one read, so the file is checked in pieces.
    QByteArray content(200000, 'x');
    // The distinct tail makes the last piece read differ from the earlier ones.
    content.append("end of installer");
    QByteArray signature;
    // Every signature covers the unchanged content; a change made afterwards must then break the
    // match.
    if (signer == QLatin1String("ours"))
        signature = m_key->Sign(content);
    else if (signer == QLatin1String("other"))
        signature = m_otherKey->Sign(content);
    else if (signer == QLatin1String("garbage"))
        signature = QByteArray(72, '\x30');
    // One byte in the middle of the file changes after signing.
    if (changeFile)
        content[100000] = 'y';
    // When writeFile is false the installer is never created, though a signature may still be.
    if (writeFile) {
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(content);
    }
    // Every signer except "none" leaves a signature file, even an empty one.
    if (signer != QLatin1String("none")) {
        QFile out(InstallerVerifier::SignatureFile(file));
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(signature);
    }

    // Verify checks files on disk, so the address rule plays no part here.
    const InstallerVerifier verifier(m_key->PublicPem(), InstallerVerifier::Addresses::HttpsOnly);
    QString error;
    // On refusal, error must name the reason given in the row.
    QCOMPARE(verifier.Verify(file, InstallerVerifier::SignatureFile(file), error), accepted);
    if (!accepted)
        QVERIFY2(error.contains(reason), qPrintable(error));

    // The program's own key never accepts what a test key signed.
    if (accepted)
        QVERIFY(!InstallerVerifier().Verify(file, InstallerVerifier::SignatureFile(file), error));
}

void TestUpdates::infoFileAtStart_data()
{
    // stable, minimum and beta are VersionOf tokens; startup is extra ini text; offered is the
    // token of the version the notice names (empty for no notice); link says whether the offer
    // carries a download-page link; secondary is the expected server; logLine holds {min},
    // {stable} and {beta} placeholders.
    QTest::addColumn<QString>("stable");
    QTest::addColumn<QString>("minimum");
    QTest::addColumn<QString>("beta");
    QTest::addColumn<QString>("load");
    QTest::addColumn<QByteArray>("startup");
    QTest::addColumn<QString>("offered");
    QTest::addColumn<bool>("link");
    // Boxes when the user then checks by Info > Check new version.
    QTest::addColumn<int>("warnings");
    QTest::addColumn<bool>("secondary");
    QTest::addColumn<QString>("logLine");

    // Turns on beta offers for the rows that pass it.
    const QByteArray betaOn = "[startup]\nnewversionbeta=true\n";
    // Own version is below the minimum "+", so the program is unsupported; a load of 2.5 would
    // switch servers, yet secondary is false.
    QTest::newRow("unsupported, declined: the load is not looked at")
        << "++"
        << "+"
        << "="
        << "2.5" << QByteArray() << "++" << true << 1 << false << "new Version {min} available";
    QTest::newRow("own version equal to the minimum is supported")
        << "="
        << "="
        << "="
        << "" << QByteArray() << "" << false << 0 << false << "Nimbravav3 is up to date";
    // The same 2.5 load does switch servers once the program is supported.
    QTest::newRow("stable update offered, then the busy server is left")
        << "+"
        << "-"
        << "="
        << "2.5" << QByteArray() << "+" << true << 1 << true << "new Version {stable} available";
    QTest::newRow("stable and newer beta: only the stable one")
        << "+"
        << "-"
        << "++"
        << "" << betaOn << "+" << true << 1 << false << "new Version {stable} available";
    QTest::newRow("beta offered when asked for, without a page")
        << "="
        << "-"
        << "+"
        << "" << betaOn << "+" << false << 0 << false << "new BETA-Version {beta} available";
    QTest::newRow("newer beta not asked for")
        << "="
        << "-"
        << "+"
        << "" << QByteArray() << "" << false << 0 << false << "Nimbravav3 is up to date";
    // With the check off, no notice or version line appears, but the load still moves the program
    // to the secondary.
    QTest::newRow("check off: nothing shown, busy server still left")
        << "+"
        << "+"
        << "="
        << "2.5" << QByteArray("[startup]\nnewversion=false\n") << "" << false << 0 << true << "";
    QTest::newRow("load of exactly 2.0 keeps the primary server")
        << "="
        << "-"
        << "="
        << "2.0" << QByteArray() << "" << false << 0 << false << "Nimbravav3 is up to date";
    // 2.01 switches while 2.0 does not, so the switch needs a load above 2.0.
    QTest::newRow("load just above 2.0") << "="
                                         << "-"
                                         << "="
                                         << "2.01" << QByteArray() << "" << false << 0 << true
                                         << "Nimbravav3 is up to date";
    // An unreadable load keeps the primary, as if none were given.
    QTest::newRow("unreadable load keeps the primary server")
        << "="
        << "-"
        << "="
        << "high" << QByteArray() << "" << false << 0 << false << "Nimbravav3 is up to date";
}

void TestUpdates::infoFileAtStart()
{
    QFETCH(QString, stable);
    QFETCH(QString, minimum);
    QFETCH(QString, beta);
    QFETCH(QString, load);
    QFETCH(QByteArray, startup);
    QFETCH(QString, offered);
    QFETCH(bool, link);
    QFETCH(int, warnings);
    QFETCH(bool, secondary);
    QFETCH(QString, logLine);

    Rig rig(*m_key, startup);
    // Nothing is served under "/info/", so the start's own request fails and cannot race the file
    // delivered below.
    QVERIFY(rig.WaitForStart());
    // Before any delivery the primary server is selected.
    QVERIFY(!rig.OnSecondary());

    const QString stableVersion = VersionOf(rig.own, stable);
    const QString minVersion = VersionOf(rig.own, minimum);
    const QString betaVersion = VersionOf(rig.own, beta);
    rig.Deliver(InfoText(stableVersion, minVersion, betaVersion, load));

    // Nobody clicked: no box and no updater, one notice that does not wait when there is an offer.
    QVERIFY(rig.prompt.shown.isEmpty());
    QVERIFY(rig.view->updateOffers.isEmpty());
    // A notice appears only when something is offered, and at most once.
    QCOMPARE(rig.prompt.notices.size(), offered.isEmpty() ? 0 : 1);
    if (!offered.isEmpty()) {
        QCOMPARE(rig.prompt.notices.first().title, QStringLiteral("Nimbrava 3.0"));
        // For an unsupported program the notice names the minimum version; otherwise it names the
        // offered one.
        QVERIFY2(rig.prompt.notices.first().text.contains(VersionOf(rig.own, offered == QLatin1String("++") ? minimum
                                                                                                             : offered)) &&
                     rig.prompt.notices.first().text.endsWith(
                         QStringLiteral("Info > Check new version offers the update.")),
                 qPrintable(rig.prompt.notices.first().text));
        // The user's check offers the updater, asked once and declined here.
        rig.controller->onCheckNewVersion();
        // The updater dialog appears only after the user's check, exactly once.
        QCOMPARE(rig.view->updateOffers.size(), 1);
        const UpdateOffer offer = rig.view->updateOffers.first();
        // Both versions are shown with the "Nimbrava v" prefix.
        QCOMPARE(offer.currentVersion, QStringLiteral("Nimbrava v") + rig.own);
        QCOMPARE(offer.newVersion, QStringLiteral("Nimbrava v") + VersionOf(rig.own, offered));
        QCOMPARE(offer.installerUrl, QStringLiteral("https://downloads.nimbrava.example/setup.exe"));
        QCOMPARE(offer.outputLine.contains(QStringLiteral("Open download page")), link);
        if (link) {
            // The '&' of kDownloadPage is written as "&amp;" inside the href.
            QCOMPARE(offer.outputLine,
                     QStringLiteral("If you want you can also download the installer yourself.<br><a "
                                    "href=\"https://downloads.nimbrava.example/get?v=3&amp;os=win\">Open download "
                                    "page</a>"));
        }
    }

    // Boxes are counted after the user's check, since none existed before it.
    QCOMPARE(rig.prompt.shown.size(), warnings);
    if (warnings == 1) {
        QCOMPARE(rig.prompt.shown.at(0).icon, UserPrompt::Icon::Warning);
        QCOMPARE(rig.prompt.shown.at(0).title, QStringLiteral("Nimbrava 3.0"));
        // The unsupported box names the minimum and says the program is closed; the stable box
        // names the stable version and ends with ".\n".
        QCOMPARE(rig.prompt.shown.at(0).text,
                 offered == QLatin1String("++")
                     ? QStringLiteral("Please download new version %1\nThis version is no longer supported.\n"
                                      "Nimbrava 3.0 is closed.")
                           .arg(minVersion)
                     : QStringLiteral("Please download new version %1.\n").arg(stableVersion));
    }

    // The switch is logged once at level 1, and the primary's load at level 0 only when the switch
    // happened.
    QCOMPARE(rig.OnSecondary(), secondary);
    QCOMPARE(rig.view->HasLine(QStringLiteral("(Controller) - Switch to Weather server: Secondary"), 1), secondary);
    if (secondary)
        QVERIFY(rig.view->HasLine(QStringLiteral("(Controller) - Server load Primary: ") + load, 0));
    if (!logLine.isEmpty()) {
        // Fills the placeholders with the versions this run derived.
        logLine.replace(QStringLiteral("{min}"), minVersion)
            .replace(QStringLiteral("{stable}"), stableVersion)
            .replace(QStringLiteral("{beta}"), betaVersion);
        QVERIFY2(rig.view->HasLine(QStringLiteral("(Controller) - ") + logLine, 1), qPrintable(logLine));
    } else {
        // With no expected line, neither the offer line nor the up-to-date line may appear.
        QVERIFY(rig.view->LinesWith(QStringLiteral("new Version")).isEmpty());
        QVERIFY(rig.view->LinesWith(QStringLiteral("up to date")).isEmpty());
    }
    // Declining never starts or closes anything.
    QVERIFY(rig.shell.started.isEmpty());
    QCOMPARE(rig.shell.closed, 0);
}

void TestUpdates::infoFileFetchedByStartStep()
{
    Rig rig(*m_key);
    // Serves the file at the path the start step asks for; the assertions below expect from it a
    // primary load of 3.4 and no newer version.
    rig.server.serveFixture(QStringLiteral("/info/nimbrava_v3_info.php"),
                            QStringLiteral("updates/nimbrava_v3_info.php"));
    QVERIFY(rig.WaitForStart());
    QTRY_VERIFY(rig.view->HasLine(QStringLiteral("(Controller) - Switch to Weather server: Secondary"), 1));
    QVERIFY(rig.view->HasLine(QStringLiteral("(Controller) - download info file"), 1));
    QVERIFY(rig.view->HasLine(QStringLiteral("(Controller) - Server load Primary: 3.4"), 0));
    QVERIFY(rig.view->HasLine(QStringLiteral("(Controller) - Nimbravav3 is up to date"), 1));
    QVERIFY(rig.OnSecondary());
    QVERIFY(rig.view->updateOffers.isEmpty());

    const auto requests = rig.server.requests();
    // The start makes exactly one request and names the program in its User-Agent.
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.first().path, QByteArray("/info/nimbrava_v3_info.php"));
    QCOMPARE(requests.first().header("User-Agent"), QByteArray("Nimbrava 3.0"));
    // When the download ends, the progress display is reset: total 0 and no text.
    QVERIFY(!rig.view->progress.isEmpty());
    QCOMPARE(rig.view->progress.last().total, 0);
    QCOMPARE(rig.view->progress.last().text, QString());

    // The menu check reads the file the start saved; it asks the server nothing.
    rig.view->logLines.clear();
    // The log was cleared just before, so the up-to-date line found next can only come from this
    // check.
    rig.controller->onCheckNewVersion();
    QTRY_VERIFY(rig.view->HasLine(QStringLiteral("(Controller) - Nimbravav3 is up to date"), 1));
    // The count is unchanged, so the menu check read the saved file and did not fetch it again.
    QCOMPARE(rig.server.requestCount(), 1);
}

void TestUpdates::infoFileMissingOrUnreadable()
{
    Rig rig(*m_key);
    QVERIFY(rig.WaitForStart());
    // The one request finds nothing, and the debug output gets the failure first.
    QCOMPARE(rig.server.requestCount(), 1);
    QVERIFY(rig.debugLines.first().startsWith(QStringLiteral("(Controller) - Can not download info file ")));
    // In the log too, in words: which address failed and why.
    const QString address = rig.server.url(QStringLiteral("/info/nimbrava_v3_info.php"));
    // The log line names the full address and the reason, at level 2.
    const QString failedLine = QStringLiteral("(Controller) - The info file ") + address +
                               QStringLiteral(" could not be fetched: the server does not have the file");
    QTRY_COMPARE(rig.view->LinesWith(failedLine).size(), 1);
    QCOMPARE(rig.view->LinesWith(failedLine).first().level, 2);

    // A finished request pointing at a file that does not exist logs "No such file" at level 3; no
    // server switch and no offer follow.
    ControllerTestAccess::OnDownloadFileInfoFinished(rig.controller,
                                                     rig.settings->getTempFolder() + QStringLiteral("absent.php"), 0);
    QTRY_COMPARE(rig.view->LinesWith(QStringLiteral("(Controller) - No such file")).size(), 1);
    QCOMPARE(rig.view->LinesWith(QStringLiteral("(Controller) - No such file")).first().level, 3);
    QVERIFY(!rig.OnSecondary());
    QVERIFY(rig.view->updateOffers.isEmpty());
}

void TestUpdates::installerStart_data()
{
    // offer is the kind of update delivered (stable, beta or unsupported); download says whether
    // the installer files exist; starts expects the shell to record a start; closes expects the
    // windows to be closed once.
    QTest::addColumn<QString>("offer");
    QTest::addColumn<QString>("signer");
    QTest::addColumn<bool>("tampered");
    QTest::addColumn<bool>("download");
    QTest::addColumn<bool>("startWorks");
    QTest::addColumn<bool>("starts");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<QString>("logLine");

    QTest::newRow("stable, signed: started, windows closed") << "stable"
                                                             << "ours" << false << true << true << true << true << "";
    QTest::newRow("beta, signed: started and logged")
        << "beta"
        << "ours" << false << true << true << true << true << "(Controller) - started installer: ";
    QTest::newRow("unsupported, signed: started") << "unsupported"
                                                  << "ours" << false << true << true << true << true << "";
    QTest::newRow("signed with another key") << "stable"
                                             << "other" << false << true << true << false << false
                                             << "(Controller) - installer not started, signature check failed: ";
    QTest::newRow("installer changed after signing")
        << "stable"
        << "ours" << true << true << true << false << false
        << "(Controller) - installer not started, signature check failed: ";
    QTest::newRow("no signature on the server") << "unsupported"
                                                << "none" << false << true << true << false << false
                                                << "(Controller) - installer not started, signature check failed: ";
    // With neither file present, the failure names the missing signature.
    QTest::newRow("accepted without a download")
        << "stable"
        << "ours" << false << false << true << false << false << "signature check failed: no signature";
    // The shell records the start attempt, but a failed start closes nothing.
    QTest::newRow("start fails: the folder is opened, the program stays")
        << "stable"
        << "ours" << false << true << false << true << false
        << "(Controller) - can not start installer. ProcessError: Process failed to start, ";
}

void TestUpdates::installerStart()
{
    QFETCH(QString, offer);
    QFETCH(QString, signer);
    QFETCH(bool, tampered);
    QFETCH(bool, download);
    QFETCH(bool, startWorks);
    QFETCH(bool, starts);
    QFETCH(bool, closes);
    QFETCH(QString, logLine);

    // The beta row turns on beta offers, or no beta would be offered.
    Rig rig(*m_key, offer == QLatin1String("beta") ? QByteArray("[startup]\nnewversionbeta=true\n") : QByteArray());
    QVERIFY(rig.WaitForStart());
    // Set after the start step, and read only when an installer is started.
    rig.shell.startWorks = startWorks;

    const QByteArray installer = QByteArray("MZ installer of the next version ") + QByteArray(5000, 'i');
    // What the updater's download left in the temp folder; the user then accepts.
    const QString path = rig.InstallerPath();
    // The ".sig" beside the installer must be where the verifier looks, or even the signed rows
    // would fail.
    if (download) {
        QVERIFY(rig.home.writeFile(path, tampered ? installer + "!" : installer));
        // The signature always covers the unchanged bytes, so the tampered row fails the check.
        if (signer == QLatin1String("ours"))
            QVERIFY(rig.home.writeFile(path + QStringLiteral(".sig"), m_key->Sign(installer)));
        else if (signer == QLatin1String("other"))
            QVERIFY(rig.home.writeFile(path + QStringLiteral(".sig"), m_otherKey->Sign(installer)));
    }
    // The fake view answers the updater dialog once: accepted, with the installer at path.
    rig.view->updaterAnswers = {UpdaterChoice{true, path}};
    const QString newer = VersionOf(rig.own, QStringLiteral("+"));
    const QString url = rig.server.url(kInstallerPath);
    // Stable: a newer stable. Beta: only the beta is newer. Otherwise stable "++" and minimum "+",
    // which makes the program unsupported.
    if (offer == QLatin1String("stable"))
        rig.Deliver(InfoText(newer, rig.own, rig.own, QString(), url));
    else if (offer == QLatin1String("beta"))
        rig.Deliver(InfoText(rig.own, rig.own, newer, QString(), url));
    else
        rig.Deliver(InfoText(VersionOf(rig.own, QStringLiteral("++")), newer, rig.own, QString(), url));
    // The offer waits for the user's check.
    QVERIFY(rig.view->updateOffers.isEmpty());
    // The user's check opens the updater, which is answered at once with updaterAnswers.
    rig.controller->onCheckNewVersion();
    QCOMPARE(rig.view->updateOffers.size(), 1);
    QCOMPARE(rig.view->updateOffers.first().installerUrl, url);

    // The shell records the path even in the row where the start fails.
    QCOMPARE(rig.shell.started, starts ? QStringList{path} : QStringList());
    // The line may be logged after the dialog returns, so the test waits for it.
    if (!logLine.isEmpty())
        QTRY_VERIFY2(rig.view->HasLine(logLine, 3), qPrintable(logLine));
    if (closes) {
        QTRY_COMPARE(rig.shell.closed, 1);
    } else {
        // Lets any queued close happen first, so a close that is merely late still fails the
        // check.
        QCoreApplication::processEvents();
        QCOMPARE(rig.shell.closed, 0);
    }
    // A failed start asks the user to start the installer by hand, logs the folder, and opens the
    // temp folder once.
    if (!startWorks) {
        QVERIFY(rig.view->HasLine(QStringLiteral("Please start nimbrava_installer.exe manually."), 1));
        QVERIFY(
            rig.view->HasLine(QStringLiteral("(Controller) - Open file browser. ") + rig.settings->getTempFolder(), 1));
        QCOMPARE(rig.shell.opened, QList<QUrl>{QUrl::fromLocalFile(rig.settings->getTempFolder())});
    }
    // An unsupported program ends after the user's check, whatever was answered.
    QCOMPARE(rig.shell.quit, offer == QLatin1String("unsupported") ? 1 : 0);
}

void TestUpdates::plainHttpOnlyForTests()
{
    // With the program's address rule, the local server's plain http is never used.
    Rig rig(*m_key, QByteArray(), InstallerVerifier::Addresses::HttpsOnly);
    // The info file and an installer are both served, but the HttpsOnly rule must keep either from
    // being fetched.
    rig.server.serveFixture(QStringLiteral("/info/nimbrava_v3_info.php"),
                            QStringLiteral("updates/nimbrava_v3_info.php"));
    rig.server.serveData(kInstallerPath, "installer");
    QVERIFY(rig.WaitForStart());
    // The info file is not requested and the refusal is logged at level 3, so the server choice
    // stays on the primary.
    QVERIFY(rig.view->HasLine(QStringLiteral("(Controller) - info file not requested, not an https address: "), 3));
    QVERIFY(!rig.OnSecondary());

    // The updater refuses the plain address (the window's part); accepted, nothing is there to start.
    rig.view->updaterAnswers = {UpdaterChoice{true, rig.InstallerPath()}};
    // The delivered file points the installer at the plain http address.
    rig.Deliver(
        InfoText(VersionOf(rig.own, QStringLiteral("+")), rig.own, rig.own, QString(), rig.server.url(kInstallerPath)));
    rig.controller->onCheckNewVersion();
    QCOMPARE(rig.view->updateOffers.size(), 1);
    // No request at all reached the server, neither for the info file nor for the installer.
    QCOMPARE(rig.server.requestCount(), 0);
    QVERIFY(rig.shell.started.isEmpty());
    // Nothing exists at InstallerPath, so accepting ends in a failed signature check.
    QTRY_VERIFY(rig.view->HasLine(QStringLiteral("signature check failed"), 3));
}

void TestUpdates::downloadPageLink_data()
{
    // href is the expected link address, escaped; empty means no link may be offered.
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("href");
    // Single quotes pass unchanged, while '&' becomes "&amp;".
    QTest::newRow("https page") << "https://www.nimbrava.example/d?a=1&c='x'"
                                << "https://www.nimbrava.example/d?a=1&amp;c='x'";
    // A page address containing quotes or angle brackets is refused rather than escaped.
    QTest::newRow("quotes and brackets are not offered") << "https://www.nimbrava.example/d?a=\"><b>x</b>"
                                                         << "";
    QTest::newRow("plain http is not offered") << "http://www.nimbrava.example/download"
                                               << "";
    QTest::newRow("script address is not offered") << "javascript:alert(1)"
                                                   << "";
    QTest::newRow("local file is not offered") << "file:///etc/passwd"
                                               << "";
}

void TestUpdates::downloadPageLink()
{
    QFETCH(QString, page);
    QFETCH(QString, href);

    Rig rig(*m_key);
    QVERIFY(rig.WaitForStart());
    rig.Deliver(InfoText(VersionOf(rig.own, QStringLiteral("+")), rig.own, rig.own, QString(),
                         QStringLiteral("https://downloads.nimbrava.example/setup.exe"), page));
    rig.controller->onCheckNewVersion();
    QCOMPARE(rig.view->updateOffers.size(), 1);
    const QString line = rig.view->updateOffers.first().outputLine;
    // A refused page leaves outputLine empty and logs the refusal at level 2.
    if (href.isEmpty()) {
        QVERIFY(line.isEmpty());
        QTRY_VERIFY(rig.view->HasLine(QStringLiteral("(Controller) - download page not offered"), 2));
    } else {
        QVERIFY2(line.contains(QStringLiteral("href=\"") + href + QStringLiteral("\"")), qPrintable(line));
    }
    // The injected markup never reaches the line in any row.
    QVERIFY(!line.contains(QStringLiteral("<b>x")));
    // Showing the link opens nothing.
    QVERIFY(rig.shell.opened.isEmpty());
}

void TestUpdates::manualCheck_data()
{
    // saved writes an info file where the menu check reads it; box is the expected start of the
    // box text (empty for none); level is logLine's level; quits and offers count shell quits and
    // updater dialogs.
    QTest::addColumn<QString>("stable");
    QTest::addColumn<QString>("minimum");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("logLine");
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("quits");
    QTest::addColumn<int>("offers");

    // Unsupported: the box says the program is closed, the updater is offered, and then the
    // program quits.
    QTest::newRow("unsupported: box and updater, then the program quits")
        << "++"
        << "+" << true
        << "Please download new version {min}\nThis version is no longer supported.\nNimbrava 3.0 is closed."
        << "(Controller) - new Version {min} available" << 1 << 1 << 1;
    // A newer stable gets a box and the updater, but no quit.
    QTest::newRow("newer stable: box and updater") << "+"
                                                   << "-" << true << "Please download new version {stable}.\n"
                                                   << "(Controller) - new Version {stable} available" << 1 << 0 << 1;
    // Up to date: only the log line, no box and no dialog.
    QTest::newRow("up to date: nothing shown") << "="
                                               << "-" << true << ""
                                               << "(Controller) - Nimbravav3 is up to date" << 1 << 0 << 0;
    // Which address failed and why, in words: the user asked, so a box says it.
    QTest::newRow("start could not fetch the file")
        << "+"
        << "-" << false
        << "No check for a new version: the info file at {address} could not be fetched: the server does not have "
           "the file"
        << "(Controller) - No check for a new version: the info file at {address} could not be fetched: " << 3 << 0
        << 0;
}

void TestUpdates::manualCheck()
{
    QFETCH(QString, stable);
    QFETCH(QString, minimum);
    QFETCH(bool, saved);
    QFETCH(QString, box);
    QFETCH(QString, logLine);
    QFETCH(int, level);
    QFETCH(int, quits);
    QFETCH(int, offers);

    // The start's request failed (nothing is served), so no file is left from it.
    Rig rig(*m_key);
    // Nothing is served, so the start's request fails and leaves no file behind.
    QVERIFY(rig.WaitForStart());
    const QString stableVersion = VersionOf(rig.own, stable);
    const QString minVersion = VersionOf(rig.own, minimum);
    // The beta "++" is never offered because beta offers are off, and the load "9" must not change
    // the server.
    if (saved)
        rig.WriteInfo(
            InfoText(stableVersion, minVersion, VersionOf(rig.own, QStringLiteral("++")), QStringLiteral("9")),
            InfoFile::kFileName);

    rig.controller->onCheckNewVersion();
    const QString address = rig.server.url(QStringLiteral("/info/nimbrava_v3_info.php"));
    // Takes the text by value and chains the replacements, so every placeholder in a row is
    // filled.
    const auto fill = [&](QString text) {
        return text.replace(QStringLiteral("{min}"), minVersion)
            .replace(QStringLiteral("{stable}"), stableVersion)
            .replace(QStringLiteral("{address}"), address);
    };
    // Waits for the line, since the check may log it after returning.
    QTRY_VERIFY2(rig.view->HasLine(fill(logLine), level), qPrintable(fill(logLine)));
    QCOMPARE(rig.prompt.shown.size(), box.isEmpty() ? 0 : 1);
    if (!box.isEmpty()) {
        QCOMPARE(rig.prompt.shown.first().icon, UserPrompt::Icon::Warning);
        QCOMPARE(rig.prompt.shown.first().title, QStringLiteral("Nimbrava 3.0"));
        // Matched by prefix, so the box may go on after the expected text.
        QVERIFY2(rig.prompt.shown.first().text.startsWith(fill(box)), qPrintable(rig.prompt.shown.first().text));
        // The box is shown as plain text.
        QVERIFY(rig.prompt.shown.first().plain);
    }
    QCOMPARE(rig.shell.quit, quits);
    // The updater where there is one to offer; no server choice here.
    QCOMPARE(rig.view->updateOffers.size(), offers);
    // A manual check never changes the server, whatever the file's load.
    QVERIFY(!rig.OnSecondary());
}

void TestUpdates::versionTextsShownAsText()
{
    // An unsupported program is told the stable version whatever it reads as.
    Rig rig(*m_key);
    // Waits for the start to end, so the delivered file is the only one handled.
    QVERIFY(rig.WaitForStart());
    // The stable version contains markup, and the minimum is one build newer, so the program is
    // unsupported.
    const QString stable = QStringLiteral("<b>9.9</b><a href=https://elsewhere.example/>here</a>");
    const QString minimum = VersionOf(rig.own, QStringLiteral("+"));
    rig.Deliver(InfoText(stable, minimum, rig.own, QString()));

    // The notice and the user's check show them as they stand.
    QCOMPARE(rig.prompt.notices.size(), 1);
    // The notice is plain text and names the minimum, not the marked-up stable.
    QVERIFY(rig.prompt.notices.first().plain);
    QVERIFY2(rig.prompt.notices.first().text.startsWith(QStringLiteral("Please download new version ") + minimum),
             qPrintable(rig.prompt.notices.first().text));
    rig.controller->onCheckNewVersion();
    QCOMPARE(rig.prompt.shown.size(), 1);
    QVERIFY(rig.prompt.shown.first().plain);
    QVERIFY(rig.prompt.shown.first().text.startsWith(QStringLiteral("Please download new version ") + minimum));
    QCOMPARE(rig.view->updateOffers.size(), 1);
    // The updater's new version is the stable text exactly as given, markup included.
    QCOMPARE(rig.view->updateOffers.first().newVersion, QStringLiteral("Nimbrava v") + stable);
}

QTEST_MAIN(TestUpdates)
#include "tst_updates.moc"

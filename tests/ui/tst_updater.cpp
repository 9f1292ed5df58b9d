// The updater dialog as the window runs it for the controller: the offer it shows, the installer
// download into the temp folder, the links of its output, and a whole update from the info file to
// the started installer.

#include <QtTest>

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>

#include <memory>

#include "core/controller.h"
#include "core/controllertestseam.h"
#include "core/installerverifier.h"
#include "services/settings.h"
#include "support/fakeshell.h"
#include "support/latetickcounter.h"
#include "support/localhttpserver.h"
#include "support/shownlabel.h"
#include "support/testkey.h"
#include "support/textfile.h"
#include "ui/dlgupdater.h"
#include "windowstart.h"

namespace {

const QString kInstallerPath = QStringLiteral("/files/nimbrava_installer.exe");
const QByteArray kInstaller = QByteArray("MZ installer of the next version ") + QByteArray(5000, 'i');

// A window whose controller checks installers against the test's key and asks the fake shell of
// the desktop.
struct UpdaterStart : WindowStart
{
    explicit UpdaterStart(const testsupport::TestKey& key,
                          InstallerVerifier::Addresses addresses = InstallerVerifier::Addresses::HttpsOrLoopbackHttp)
    {
        Open();
        controller->SetDesktopShell(&shell);
        ControllerTestAccess::SetInstallerVerifier(controller,
                                                   std::make_shared<InstallerVerifier>(key.PublicPem(), addresses));
    }

    QString InstallerPath() const { return settings->getTempFolder() + QStringLiteral("nimbrava_installer.exe"); }

    testsupport::FakeShell shell;
};

// What the updater showed when it ran.
struct UpdaterSeen
{
    QString title;
    QString current;
    QString offered;
    QString html;
    QString text;
};

// Records the dialog (after pressing Download when asked to) and answers it.
std::function<int(QDialog&)> Watch(QList<UpdaterSeen>& seen, bool download, int answer)
{
    return [&seen, download, answer](QDialog& dialog) {
        auto* output = dialog.findChild<QTextBrowser*>(QStringLiteral("textBrowser_output"));
        if (download) {
            dialog.findChild<QPushButton*>(QStringLiteral("pushButton_startDownload"))->click();
            // The download runs beside the window; the buttons come back when it has ended.
            auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
            (void)QTest::qWaitFor([buttons] { return buttons->isEnabled(); }, 20000);
        }
        seen.append({dialog.windowTitle(), dialog.findChild<QLabel*>(QStringLiteral("label_oldVersion"))->text(),
                     dialog.findChild<QLabel*>(QStringLiteral("label_newVersion"))->text(), output->toHtml(),
                     output->toPlainText()});
        return answer;
    };
}

UpdateOffer Offer(const QString& installerUrl, const QString& outputLine = QString())
{
    return UpdateOffer{QStringLiteral("Nimbrava v3.0.0.1"), QStringLiteral("Nimbrava v3.0.0.2"), installerUrl,
                       outputLine};
}

} // namespace

class TestUpdater : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void offerShown_data();
    void offerShown();
    void installerDownload_data();
    void installerDownload();
    void links_data();
    void links();
    void versionsShownAsText();
    void acceptedUpdateStartsInstaller();
    void heldDownloadLeavesWindowFree();

private:
    std::unique_ptr<testsupport::TestKey> m_key;
};

void TestUpdater::initTestCase()
{
    m_key = std::make_unique<testsupport::TestKey>();
    QVERIFY(m_key->IsValid());
}

void TestUpdater::offerShown_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("line");
    QTest::newRow("declined, no link") << int(QDialog::Rejected) << QString();
    QTest::newRow("accepted, with a link")
        << int(QDialog::Accepted)
        << QStringLiteral("If you want you can also download the installer yourself.<br><a "
                          "href=\"https://downloads.nimbrava.example/get?v=3&amp;os=win\">Open download page</a>");
}

void TestUpdater::offerShown()
{
    QFETCH(int, answer);
    QFETCH(QString, line);
    UpdaterStart start(*m_key);
    QList<UpdaterSeen> seen;
    start.runner.onDialog = Watch(seen, false, answer);

    const UpdaterChoice choice =
        start.view->Backend().Dialogs().RunUpdater(Offer(QStringLiteral("https://downloads.nimbrava.example/setup.exe"), line));
    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen.first().title, QStringLiteral("Nimbrava -Updater"));
    QCOMPARE(seen.first().current, QStringLiteral("Current version: Nimbrava v3.0.0.1"));
    QCOMPARE(seen.first().offered, QStringLiteral("New Version: Nimbrava v3.0.0.2"));
    QCOMPARE(seen.first().text.contains(QStringLiteral("Open download page")), !line.isEmpty());
    if (!line.isEmpty()) {
        QVERIFY(seen.first().text.contains(
            QStringLiteral("If you want you can also download the installer yourself.\nOpen download page")));
        QVERIFY2(seen.first().html.contains(
                     QStringLiteral("href=\"https://downloads.nimbrava.example/get?v=3&amp;os=win\"")),
                 qPrintable(seen.first().html));
    }
    QCOMPARE(choice.accepted, answer == QDialog::Accepted);
    QCOMPARE(choice.installerPath, start.InstallerPath());
    QVERIFY(start.shell.started.isEmpty());
}

void TestUpdater::installerDownload_data()
{
    QTest::addColumn<bool>("signature");
    QTest::addColumn<bool>("httpsOnly");
    QTest::addColumn<QString>("output");
    QTest::newRow("installer and signature") << true << false << "(Updater) - Installer written in";
    QTest::newRow("no signature on the server") << false << false << "(Updater) - Download Metar Error: ";
    QTest::newRow("plain http refused") << true << true << "(Updater) - Download refused, not an https address: ";
}

void TestUpdater::installerDownload()
{
    QFETCH(bool, signature);
    QFETCH(bool, httpsOnly);
    QFETCH(QString, output);
    UpdaterStart start(*m_key, httpsOnly ? InstallerVerifier::Addresses::HttpsOnly
                                         : InstallerVerifier::Addresses::HttpsOrLoopbackHttp);
    start.server.serveData(kInstallerPath, kInstaller);
    if (signature) {
        start.server.serveData(kInstallerPath + QStringLiteral(".sig"), m_key->Sign(kInstaller));
    }
    const int before = start.server.requestCount();
    QList<UpdaterSeen> seen;
    start.runner.onDialog = Watch(seen, true, QDialog::Accepted);

    start.view->Backend().Dialogs().RunUpdater(Offer(start.server.url(kInstallerPath)));
    QCOMPARE(seen.size(), 1);
    QVERIFY2(seen.first().text.contains(output), qPrintable(seen.first().text));
    const QString path = start.InstallerPath();
    if (output.endsWith(QLatin1String("written in"))) {
        QVERIFY(seen.first().text.contains(output + path));
        QVERIFY(seen.first().text.contains(
            QStringLiteral("Do you want to start the installer then click OK?\n\nNimbrava will then exit.")));
        QCOMPARE(testsupport::ReadFile(path), kInstaller);
        QVERIFY(!testsupport::ReadFile(InstallerVerifier::SignatureFile(path)).isEmpty());
    }
    if (httpsOnly) {
        QCOMPARE(start.server.requestCount(), before);
        QVERIFY(!QFile::exists(path));
    }
}

void TestUpdater::links_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<bool>("opens");
    QTest::newRow("https page") << "https://www.nimbrava.example/d?a=1&c='x'" << true;
    QTest::newRow("https with quotes and brackets") << "https://www.nimbrava.example/d?a=\"><b>x</b>" << true;
    QTest::newRow("plain http") << "http://www.nimbrava.example/download" << false;
    QTest::newRow("script address") << "javascript:alert(1)" << false;
    QTest::newRow("local file") << "file:///etc/passwd" << false;
}

// A click on a link of the output: only https pages go to the desktop's browser.
void TestUpdater::links()
{
    QFETCH(QString, page);
    QFETCH(bool, opens);
    UpdaterStart start(*m_key);
    start.runner.onDialog = [&page](QDialog& dialog) {
        emit dialog.findChild<QTextBrowser*>(QStringLiteral("textBrowser_output"))->anchorClicked(QUrl(page));
        return int(QDialog::Rejected);
    };
    start.view->Backend().Dialogs().RunUpdater(Offer(QStringLiteral("https://downloads.nimbrava.example/setup.exe")));
    QCOMPARE(start.shell.opened, opens ? QList<QUrl>{QUrl(page)} : QList<QUrl>());
}

// From the info file to the started installer: the window's dialog downloads the signed installer,
// the user accepts, the controller checks it, starts it and closes the windows.
void TestUpdater::versionsShownAsText()
{
    UpdaterStart start(*m_key);
    const QString offered = QStringLiteral("Nimbrava v<b>9</b><a href=\"https://elsewhere.example/\">x</a>");
    QStringList shown;
    start.runner.onDialog = [&](QDialog& dialog) {
        for (const char* name : {"label_oldVersion", "label_newVersion"}) {
            auto* label = dialog.findChild<QLabel*>(QLatin1String(name));
            shown << testsupport::ShownText(*label);
        }
        return int(QDialog::Rejected);
    };
    start.view->Backend().Dialogs().RunUpdater(UpdateOffer{QStringLiteral("Nimbrava v<i>3</i>"), offered,
                                       QStringLiteral("https://downloads.nimbrava.example/setup.exe"), QString()});
    QCOMPARE(shown, (QStringList{QStringLiteral("Current version: Nimbrava v<i>3</i>"),
                                 QStringLiteral("New Version: ") + offered}));
}

void TestUpdater::acceptedUpdateStartsInstaller()
{
    UpdaterStart start(*m_key);
    start.settings->setStartupNewVersion(true);
    start.server.serveData(kInstallerPath, kInstaller);
    start.server.serveData(kInstallerPath + QStringLiteral(".sig"), m_key->Sign(kInstaller));
    QList<UpdaterSeen> seen;
    start.runner.onDialog = Watch(seen, true, QDialog::Accepted);

    const QString info = start.settings->getTempFolder() + QStringLiteral("info.php");
    QVERIFY(start.home.writeFile(info, QStringLiteral("[Version]\nnimbravav3=99.0.0.0\nnimbravav3min=0.0.0.1\n"
                                                      "[UpdateInfo]\nUrlStableVersionAutomatic=%1\n")
                                           .arg(start.server.url(kInstallerPath))
                                           .toUtf8()));
    ControllerTestAccess::OnDownloadFileInfoFinished(start.controller, info, 0);
    // The start tells the offer; the user's check runs the updater.
    QCOMPARE(seen.size(), 0);
    start.controller->onCheckNewVersion();
    QCOMPARE(seen.size(), 1);
    QCOMPARE(start.shell.started, QStringList{start.InstallerPath()});
    QTRY_COMPARE(start.shell.closed, 1);
}

// The installer and then its signature are fetched beside the window: the click returns at once,
// the window's loop runs on while the server holds each answer, and OK waits for the end.
void TestUpdater::heldDownloadLeavesWindowFree()
{
    UpdaterStart start(*m_key);
    // Started, so that only the download runs beside the counted ticks.
    QVERIFY(start.WaitForStartStep());
    start.server.setResponse(kInstallerPath, testsupport::HttpResponse::Held(kInstaller));
    start.server.setResponse(kInstallerPath + QStringLiteral(".sig"),
                             testsupport::HttpResponse::Held(m_key->Sign(kInstaller)));
    // The window's start asks the same server for other files meanwhile.
    const auto installerRequests = [&start] {
        QStringList paths;
        for (const auto& request : start.server.requests()) {
            if (request.path.startsWith(kInstallerPath.toUtf8()))
                paths << QString::fromUtf8(request.path);
        }
        return paths;
    };
    QStringList steps;
    bool ended = false;
    start.runner.onDialog = [&](QDialog& dialog) {
        auto* output = dialog.findChild<QTextBrowser*>(QStringLiteral("textBrowser_output"));
        auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        connect(qobject_cast<DlgUpdater*>(&dialog), &DlgUpdater::sigDownloadEnded, &dialog,
                [&ended](bool downloaded) { ended = downloaded; });
        dialog.findChild<QPushButton*>(QStringLiteral("pushButton_startDownload"))->click();
        (void)QTest::qWaitFor([&] { return installerRequests().size() == 1; }, 10000);
        steps << QStringLiteral("installer asked, buttons %1").arg(buttons->isEnabled());
        // While the installer's answer is held (6 s) the window's loop runs on, and only the
        // installer is asked for: a wait for it would leave a gap of the whole hold. Three seconds
        // late is that wait, not the rest of the window's start on a loaded machine.
        testsupport::LateTickCounter ticks(3000);
        ticks.Start();
        (void)QTest::qWaitFor([&] { return ticks.SpanMs() >= 6000; }, 15000);
        ticks.Stop();
        steps << QStringLiteral("requests %1").arg(installerRequests().size());
        start.server.releaseHeld();
        (void)QTest::qWaitFor([&] { return buttons->isEnabled(); }, 10000);
        steps << QStringLiteral("late ticks %1").arg(ticks.LateTicks());
        const QString written = QStringLiteral("(Updater) - Installer written in") + start.InstallerPath();
        steps << (output->toPlainText().contains(written) ? QStringLiteral("written") : output->toPlainText());
        return int(QDialog::Rejected);
    };
    start.view->Backend().Dialogs().RunUpdater(Offer(start.server.url(kInstallerPath)));
    QCOMPARE(steps, (QStringList{QStringLiteral("installer asked, buttons 0"), QStringLiteral("requests 1"),
                                 QStringLiteral("late ticks 0"), QStringLiteral("written")}));
    QVERIFY(ended);
    QCOMPARE(installerRequests(), (QStringList{kInstallerPath, kInstallerPath + QStringLiteral(".sig")}));
    QCOMPARE(testsupport::ReadFile(start.InstallerPath()), kInstaller);
}

QTEST_MAIN(TestUpdater)
#include "tst_updater.moc"

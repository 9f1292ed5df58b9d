// Test Connection, Test user data and Publish AircraftConfig as a user reaches them from the main
// window: a loopback bridge for the simulator and a local fake of the web site at "url/host".
#include <QtTest>

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>

#include "aircraft/aircraftconfigstore.h"
#include "aircraftui/mainwindowaircraftconfig.h"
#include "core/controllertestseam.h"
#include "fsinterface/connectworker.h"
#include "platform/debugoutput.h"
#include "support/bridgepeer.h"
#include "ui/windowstart.h"

using testsupport::BridgePeer;
using testsupport::HttpResponse;

namespace {

// Object name of the dialog that shows a connection test's result. The dialog hook uses it to tell
// that dialog apart from the settings dialog, which opens the test.
const QString kResultDialog = QStringLiteral("dialog_testConnection");

} // namespace

// Each slot opens the main window through WindowStart and scripts every dialog it opens through
// start.runner.onDialog. Each slot's return value is what the dialog's exec would have returned.
class TestAccountWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Swallows the program's debug output for the whole run; cleanupTestCase puts a null sink
        // back.
        platform::SetDebugOutputSink([](const std::string&) {});
    }
    void cleanupTestCase() { platform::SetDebugOutputSink(nullptr); }
    void connectionTestOfTheSavedBridge();
    void accountCheckAtTheSite();
    void publishFromTheEditor();
};

void TestAccountWindow::connectionTestOfTheSavedBridge()
{
    // Held in a unique_ptr so that the dialog hook can destroy the peer between the two test
    // clicks, which leaves the port with nobody listening.
    auto peer = std::make_unique<BridgePeer>();
    const quint16 port = peer->port();
    WindowStart start;
    NimbravaView& view = start.Open();

    // Settings: the bridge at the peer's port, OK.
    start.runner.onDialog = [port](QDialog& dialog) {
        // Index 4 is the bridge interface, as the QCOMPARE after the trigger checks with
        // InterfaceType::Bridge.
        dialog.findChild<QComboBox*>(QStringLiteral("comboBox_interface"))->setCurrentIndex(4);
        dialog.findChild<QLineEdit*>(QStringLiteral("lineEdit_ip"))->setText(QStringLiteral(" 127.0.0.1"));
        dialog.findChild<QLineEdit*>(QStringLiteral("lineEdit_port"))->setText(QString::number(port));
        dialog.accept();
        // After accept, result() is Accepted, and the runner takes that as the exec value.
        return dialog.result();
    };
    view.FindAction(QStringLiteral("actionSettings"))->trigger();
    QCOMPARE(view.GetSettings()->getInterfaceType(), InterfaceType::Bridge);

    // Opened again: Test Connection, once with the peer and once after it has stopped.
    QStringList results;
    // Gathers a note for each result box whose first line was not fully visible. It must be empty
    // at the end, and its entries become the failure message.
    QStringList unseen;
    start.runner.onDialog = [&](QDialog& dialog) {
        // The result box opens while the settings hook below is still running, so this same lambda
        // receives it and records its text.
        if (dialog.objectName() == kResultDialog) {
            auto* text = dialog.findChild<QPlainTextEdit*>();
            results << text->toPlainText();
            // Opened, the box shows its first line whole, on one line.
            dialog.show();
            if (!QTest::qWaitForWindowExposed(&dialog))
                unseen << QStringLiteral("not shown");
            const QTextBlock first = text->document()->firstBlock();
            const QRect at = text->cursorRect(QTextCursor(first));
            // The first line passes only if it lays out as one line and its cursor rectangle lies
            // vertically inside the viewport; otherwise its text goes into unseen.
            if (first.layout()->lineCount() != 1 || at.top() < 0 || at.bottom() > text->viewport()->height())
                unseen << first.text();
            // When NIMBRAVA_SHOTS names a folder, each box is saved there as testconnection-1.png
            // or testconnection-2.png, because results has already grown.
            if (!qEnvironmentVariableIsEmpty("NIMBRAVA_SHOTS"))
                dialog.grab().save(qEnvironmentVariable("NIMBRAVA_SHOTS") +
                                   QStringLiteral("/testconnection-%1.png").arg(results.size()));
            dialog.hide();
            // The box is answered without exec, so it never blocks the waits in the settings
            // branch.
            return int(QDialog::Accepted);
        }
        // Any other dialog here is the settings dialog, opened for the second time.
        auto* button = dialog.findChild<QPushButton*>(QStringLiteral("pushButton_testconnection"));
        // Each test runs beside the window; its box comes when it has ended.
        button->click();
        (void)QTest::qWaitFor([&results] { return results.size() == 1; }, 30000);
        // Stopping the peer makes the second test fail to connect, while the window stays the
        // same.
        peer.reset();
        button->click();
        (void)QTest::qWaitFor([&results] { return results.size() == 2; }, 30000);
        // Rejecting leaves the saved settings as the first dialog stored them.
        dialog.reject();
        return dialog.result();
    };
    view.FindAction(QStringLiteral("actionSettings"))->trigger();
    // The qWaitFor results above are discarded, so a test that never ended shows up here as a
    // count below 2.
    QCOMPARE(results.size(), 2);
    QVERIFY2(unseen.isEmpty(), qPrintable(unseen.join(QLatin1Char('\n'))));
    // Both runs used the same typed address and port, so both results share this header. Only
    // their last line differs: Connected versus Failed.
    const QString tested =
        QStringLiteral("Test of the interface as typed: Nimbrava-Bridge (Corvalis), server 127.0.0.1:%1\n").arg(port);
    QVERIFY2(results.at(0).startsWith(tested) && results.at(0).endsWith(QStringLiteral("\nConnected. ")),
             qPrintable(results.at(0)));
    QVERIFY2(results.at(1).startsWith(tested) && results.at(1).endsWith(QStringLiteral("\nFailed. Not Connected. ")),
             qPrintable(results.at(1)));
    // The program itself stayed as it was.
    QVERIFY(!ControllerTestAccess::GetConnectWorker(start.controller)->IsConnected());
}

namespace {

// The last request the server had for this path (an empty one when none came).
testsupport::HttpRequest LastTo(const testsupport::LocalHttpServer& server, const QByteArray& path)
{
    // Walks the requests from newest to oldest. If nothing matched, it returns a default request
    // with an empty target and body, so the comparisons below fail instead of reading a missing
    // item.
    const QList<testsupport::HttpRequest> requests = server.requests();
    for (auto it = requests.crbegin(); it != requests.crend(); ++it) {
        if (it->path == path)
            return *it;
    }
    return {};
}

} // namespace

void TestAccountWindow::accountCheckAtTheSite()
{
    WindowStart start;
    // The site answers with key=value lines. The dialog is expected to turn Login=success and
    // UserID=42 into the label text "success UserID:42".
    start.server.setResponse(QStringLiteral("/index.php"), HttpResponse::Data("Login=success\nUserID=42"));
    NimbravaView& view = start.Open();
    QString shown;
    start.runner.onDialog = [&shown](QDialog& dialog) {
        dialog.findChild<QLineEdit*>(QStringLiteral("lineEdit_recorder_userid"))->setText(QStringLiteral("42"));
        // The '&' in the hash checks form encoding: the expected body carries it as %26.
        dialog.findChild<QLineEdit*>(QStringLiteral("lineEdit_recorder_hash"))->setText(QStringLiteral("h&sh"));
        dialog.findChild<QPushButton*>(QStringLiteral("pushButton_checkRecUser"))->click();
        // The answer comes beside the window; the button is offered again with it.
        auto* button = dialog.findChild<QPushButton*>(QStringLiteral("pushButton_checkRecUser"));
        (void)QTest::qWaitFor([button] { return button->isEnabled(); }, 20000);
        // Read once the button is enabled again, or after 20 s if it never is; the QCOMPARE then
        // shows whatever the label had.
        shown = dialog.findChild<QLabel*>(QStringLiteral("label_recorder_testconnection_result"))->text();
        dialog.reject();
        return dialog.result();
    };
    view.FindAction(QStringLiteral("actionSettings"))->trigger();
    QCOMPARE(shown, QStringLiteral("success UserID:42"));
    // The planner window checks its own service on the same server at start: look at the site's.
    const testsupport::HttpRequest check = LastTo(start.server, "/index.php");
    // The path is only "/index.php". The query that selects the check is in the target.
    QCOMPARE(check.target, QByteArray("/index.php?option=com_nimbrava_user&view=checklogin"));
    // Fields are sent in the order userid, then recorderhash, each followed by '&', including the
    // last one.
    QCOMPARE(check.body, QByteArray("userid=42&recorderhash=h%26sh&"));
}

void TestAccountWindow::publishFromTheEditor()
{
    WindowStart start;
    // The JSON reply supplies the username pilot1, which the upload below uses in its file name.
    start.server.setResponse(QStringLiteral("/index.php"),
                             HttpResponse::Data(R"({"userid": 7, "username": "pilot1", "aircraftconfigfolder": "x"})"));
    start.server.setResponse(QStringLiteral("/newfile.php"), HttpResponse::Data("ok"));
    NimbravaView& view = start.Open();
    // The account is set directly in the settings, so no settings dialog is involved here.
    view.GetSettings()->setRecUsername(QStringLiteral("7"));
    view.GetSettings()->setRecUserhash(QStringLiteral("hash"));
    // The file name is appended straight onto the folder string. The same string is then created
    // with mkpath and used to save the file.
    const QString path = view.GetSettings()->getAircraftFilesFolder() + QStringLiteral("b737.cfg");
    QDir().mkpath(view.GetSettings()->getAircraftFilesFolder());
    // A fresh profile with a title, saved so that the editor's Load has a real file to open.
    aviation::structs::Aircraft record = AircraftConfigStore::NewProfileRecord();
    record.title = L"Boeing 737-800";
    QVERIFY(AircraftConfigStore().SaveAircraftConfig(path, record));

    view.FindAction(QStringLiteral("actionAircraft_Editor"))->trigger();
    auto* editor = view.findChild<MainWindowAircraftConfig*>();
    QVERIFY(editor);
    // The next file prompt answers with this path, which Load then opens, as the GetOpenFile
    // comparison checks.
    start.prompt.paths << path;
    editor->findChild<QAction*>(QStringLiteral("actionLoad"))->trigger();
    QCOMPARE(editor->GetOpenFile(), path);
    // Queues a true answer for the next yes/no prompt, before Publish is triggered.
    start.prompt.answers << true;
    // Counting the messages shown before the trigger lets the wait detect a new message, not an
    // earlier one.
    const int before = start.prompt.shown.size();
    editor->findChild<QAction*>(QStringLiteral("actionPublish_AircraftConfig"))->trigger();
    QVERIFY(QTest::qWaitFor([&start, before] { return start.prompt.shown.size() > before; }, 20000));
    QCOMPARE(start.prompt.shown.last().text,
             QStringLiteral("The AircraftConfig has been sent to the server and is being checked."));
    const testsupport::HttpRequest upload = LastTo(start.server, "/newfile.php");
    QCOMPARE(upload.path, QByteArray("/newfile.php"));
    // The name is the username, "_acconfig_", then the file name: pilot1 + _acconfig_ + b737.cfg.
    QVERIFY(upload.body.contains("filename=pilot1_acconfig_b737.cfg"));
    editor->close();
}

// QTEST_MAIN creates the application and runs the private slots in declaration order.
QTEST_MAIN(TestAccountWindow)
#include "tst_accountwindow.moc"

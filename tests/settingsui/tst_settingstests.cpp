/*
 * Drives the settings dialog through SettingsRig and checks its connection test and its account
 * check against simulated endpoints. Each connection case builds a Simulators value that installs
 * or starts one endpoint for that test's life. It writes matching interface settings into the rig,
 * opens the dialog and calls TestConnection, which clicks the button and records the result box
 * through the rig's dialog runner. initTestCase installs a NoWaitFactory with a short bridge
 * timeout as the default interface factory; two tests raise that timeout and restore it through a
 * scope guard. The account tests point the rig's host setting at a LocalHttpServer, then read the
 * result label and the request the server logged.
 */
#include "settingsrig.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QUrlQuery>

#include <memory>

#include "fsinterface/fsinterfacefactory.h"
#include "platform/debugoutput.h"
#include "platform/fsuipc/sim/simulatedfsuipc.h"
#include "platform/simconnect/simulatedsimulator.h"
#include "settingsui/connectiontestpage.h"
#include "support/bridgepeer.h"
#include "support/latetickcounter.h"
#include "support/localhttpserver.h"
#include "support/nowaitfactory.h"
#include "support/outputcapture.h"

using testsupport::BridgePeer;
using testsupport::HttpResponse;
using testsupport::LocalHttpServer;

// Lets QTest data columns hold HttpResponse values, which accountCheck_data adds and accountCheck
// reads with QFETCH.
Q_DECLARE_METATYPE(testsupport::HttpResponse)

namespace {

// Exact last line of the result view; every connectionTest row ends with this or kFailed, trailing
// space included, because QCOMPARE matches the whole line.
const QString kConnected = QStringLiteral("Connected. ");
const QString kFailed = QStringLiteral("Failed. Not Connected. ");
// Typed values holding characters that form encoding must escape: '&' becomes %26 and ' ' becomes
// %20, as the body expected in accountCheck shows.
const QString kUserId = QStringLiteral("a&b c");
// Here '+' becomes %2B, '=' %3D, '/' %2F, and the accented letter becomes its two UTF-8 bytes
// %C3%A9; the tests also check that this value never shows in captured output.
const QString kHash = QStringLiteral("x+y=z/\u00e9");

// The simulators a connection test may meet, each living for one test.
enum class Simulator { None, Fsuipc, SimConnect, Bridge, BridgeStopped, BridgeSilent };

// Sets up the one endpoint a row names, keeping it in the matching member so the test can inspect
// it afterwards; port stays 1 for rows without a peer.
struct Simulators
{
    explicit Simulators(Simulator which)
    {
        switch (which) {
        case Simulator::Fsuipc:
            // The shared pointer is kept here as well as handed to SetBackend, so connectionTest
            // can ask it afterwards whether the connection was closed.
            fsuipc = std::make_shared<platform::fsuipc::SimulatedFsuipc>();
            platform::fsuipc::SetBackend(fsuipc);
            break;
        case Simulator::SimConnect:
            simConnect = std::make_unique<simconnect::SimulatedSimulator>();
            simConnect->SetApplication("Lockheed Martin Prepar3D v4", {4, 5, 0, 0}, {4, 5, 0, 0});
            break;
        case Simulator::Bridge:
        case Simulator::BridgeSilent:
            peer = std::make_unique<BridgePeer>();
            port = peer->port();
            // Times -1 never counts down in BridgePeer::Handle, so message id 1 goes unanswered
            // for the whole test and the factory's 400 ms bridge timeout decides the failure.
            if (which == Simulator::BridgeSilent)
                peer->ScriptFault(1, BridgePeer::Fault::Silence, -1);
            break;
        case Simulator::BridgeStopped:
            // A port where a peer listened a moment ago: nothing answers there now.
            port = BridgePeer().port();
            break;
        case Simulator::None:
            break;
        }
    }
    // Clears the backend in every case, even when none was set, so the next test starts without
    // this test's simulation.
    ~Simulators() { platform::fsuipc::SetBackend(nullptr); }

    std::shared_ptr<platform::fsuipc::SimulatedFsuipc> fsuipc;
    std::unique_ptr<simconnect::SimulatedSimulator> simConnect;
    std::unique_ptr<BridgePeer> peer;
    quint16 port = 1;
};

// The lines of the result view, read when the dialog is shown; the button's state then too.
struct ConnectionResult
{
    // The view's plain text split at '\n'; stays empty when the box has no QPlainTextEdit.
    QStringList lines;
    // Read while the box is up: connectionTest expects the button disabled at that moment.
    bool buttonEnabled = true;
    // Number of boxes the runner handed over; 0 means TestConnection gave up waiting, and more
    // than 1 means a second box appeared.
    int shown = 0;
    // The box's OK button closed it.
    bool closedByOk = false;
};

// Clicks "Test Connection" and lets the window run until the result box is shown; ticks, when
// given, stop counting then.
ConnectionResult TestConnection(SettingsRig& rig, testsupport::LateTickCounter* ticks = nullptr)
{
    ConnectionResult result;
    auto* button = rig.Find<QPushButton>(QStringLiteral("pushButton_testconnection"));
    // The rig's runner calls this with each result box; the view and the button are read before OK
    // is clicked, so they show the state while the box is up.
    rig.runner.onDialog = [&result, button, ticks](QDialog& dialog) {
        // Stopping here keeps the time the box is up out of the late-tick count.
        if (ticks)
            ticks->Stop();
        ++result.shown;
        if (auto* view = dialog.findChild<QPlainTextEdit*>())
            result.lines = view->toPlainText().split(QLatin1Char('\n'));
        result.buttonEnabled = button->isEnabled();
        if (auto* buttons = dialog.findChild<QDialogButtonBox*>()) {
            if (QAbstractButton* ok = buttons->button(QDialogButtonBox::Ok)) {
                ok->click();
                // True only when clicking OK set the dialog's result to Accepted.
                result.closedByOk = dialog.result() == QDialog::Accepted;
            }
        }
        return int(QDialog::Accepted);
    };
    button->click();
    // The box is counted by the caller when it never came.
    (void)QTest::qWaitFor([&result] { return result.shown > 0; }, 30000);
    return result;
}

} // namespace

// Lets the simulator column of connectionTest_data hold the enum.
Q_DECLARE_METATYPE(Simulator)

class TestSettingsTests : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void buttonsOffered();
    void connectionTest_data();
    void connectionTest();
    void typedInterfaceIsTested_data();
    void typedInterfaceIsTested();
    void connectionTestLeavesWindowLive();
    void closedDialogDropsConnectionResult_data();
    void closedDialogDropsConnectionResult();
    void accountCheck_data();
    void accountCheck();
    void accountCheckWaitsWithButtonDisabled();
    void accountCheckTimesOut();
    void accountCheckRefusesPlainHttpElsewhere();

private:
    // Stays the default factory for the whole run; its bridgeTimeoutMs is shared by all tests, so
    // tests that change it put 400 back through a scope guard.
    testsupport::NoWaitFactory m_factory;
};

void TestSettingsTests::initTestCase()
{
    // Discards debug output for the whole run; cleanupTestCase removes the sink again.
    platform::SetDebugOutputSink([](const std::string&) {});
    // A silent bridge fails within this instead of the client's usual seconds.
    m_factory.bridgeTimeoutMs = 400;
    // From here on, interfaces the dialog creates come from m_factory, so this must happen before
    // any rig opens.
    FsInterfaceFactory::SetDefault(&m_factory);
}

void TestSettingsTests::cleanupTestCase()
{
    FsInterfaceFactory::SetDefault(nullptr);
    platform::SetDebugOutputSink(nullptr);
}

// Right after opening, before any check has run, both buttons must be usable and carry no tooltip.
void TestSettingsTests::buttonsOffered()
{
    SettingsRig rig;
    rig.Open();
    for (const QString& name : {QStringLiteral("pushButton_testconnection"), QStringLiteral("pushButton_checkRecUser")}) {
        QVERIFY2(rig.Find<QPushButton>(name)->isEnabled(), qPrintable(name));
        QVERIFY(rig.Find<QPushButton>(name)->toolTip().isEmpty());
    }
}

// Each row gives the interface number saved, the endpoint to start, the exact first line (with %1
// standing for the peer's port), a fragment expected on some line, and the exact last line.
void TestSettingsTests::connectionTest_data()
{
    QTest::addColumn<int>("interfaceType");
    QTest::addColumn<Simulator>("simulator");
    QTest::addColumn<QString>("firstLine");
    QTest::addColumn<QString>("workerLine");
    QTest::addColumn<QString>("last");
    QTest::newRow("bridge") << 4 << Simulator::Bridge
                            << "Test of the interface as typed: Nimbrava-Bridge (Corvalis), server 127.0.0.1:%1"
                            << "FS: X-Plane 12, Interface: Nimbrava Bridge" << kConnected;
    // Same settings as the row above, but the port is one where nothing listens any more.
    QTest::newRow("bridge stopped") << 4 << Simulator::BridgeStopped
                                    << "Test of the interface as typed: Nimbrava-Bridge (Corvalis), server 127.0.0.1:%1"
                                    << "(ConnectWorker) - not connected, Sim not Found" << kFailed;
    QTest::newRow("bridge silent") << 4 << Simulator::BridgeSilent
                                   << "Test of the interface as typed: Nimbrava-Bridge (Corvalis), server 127.0.0.1:%1"
                                   << "FS or Server not found" << kFailed;
    QTest::newRow("FSUIPC") << 1 << Simulator::Fsuipc << "Test of the interface as typed: FSUIPC"
                            << "(ConnectWorker) - Connected" << kConnected;
    // Without a simulator, the fragment looked for is the line naming the interface type, which
    // the view shows even though the test fails.
    QTest::newRow("FSUIPC without simulator")
        << 1 << Simulator::None << "Test of the interface as typed: FSUIPC" << "(ConnectWorker) - interface type: 1"
        << kFailed;
    QTest::newRow("SimConnect") << 2 << Simulator::SimConnect << "Test of the interface as typed: SimConnect"
                                << "(ConnectWorker) - Connected" << kConnected;
    QTest::newRow("SimConnect without simulator")
        << 2 << Simulator::None << "Test of the interface as typed: SimConnect" << "(ConnectWorker) - interface type: 2"
        << kFailed;
    // The automatic choice connects FSUIPC itself and is then told "already connected".
    QTest::newRow("automatic with FSUIPC") << 0 << Simulator::Fsuipc << "Test of the interface as typed: Auto"
                                           << "(ConnectWorker) - Connected" << kConnected;
}

void TestSettingsTests::connectionTest()
{
    QFETCH(int, interfaceType);
    QFETCH(Simulator, simulator);
    QFETCH(QString, firstLine);
    QFETCH(QString, workerLine);
    QFETCH(QString, last);
    // Built before the rig so its port can go into the settings; locals die in reverse order, so
    // the rig is destroyed first.
    Simulators simulators(simulator);
    SettingsRig rig({QStringLiteral("interface/interfacetype=%1").arg(interfaceType),
                     QStringLiteral("interface/ip=127.0.0.1"),
                     QStringLiteral("interface/port=%1").arg(simulators.port)});
    rig.Open();
    const ConnectionResult result = TestConnection(rig);
    QCOMPARE(result.shown, 1);
    // Fewer than three lines would leave no room for worker output between the first and the last
    // line; the message prints the whole view.
    QVERIFY2(result.lines.size() >= 3, qPrintable(result.lines.join('\n')));
    // Only the bridge rows carry %1; QString::arg on a string without a placeholder warns, so arg
    // is applied only when one is present.
    QCOMPARE(result.lines.first(), firstLine.contains(QStringLiteral("%1")) ? firstLine.arg(simulators.port) : firstLine);
    QCOMPARE(result.lines.last(), last);
    // filter matches substrings, so the fragment may sit anywhere on any line.
    QVERIFY2(!result.lines.filter(workerLine).isEmpty(), qPrintable(result.lines.join('\n')));
    // Read while the box was up, so the button must be off during the test and on again once the
    // box has closed, which is checked two lines down.
    QVERIFY(!result.buttonEnabled);
    QVERIFY(result.closedByOk);
    QVERIFY(rig.Find<QPushButton>(QStringLiteral("pushButton_testconnection"))->isEnabled());
    // No override cursor may be left behind after the test.
    QVERIFY(!QApplication::overrideCursor());
    // The test's connection is gone with its worker.
    if (simulators.peer)
        QVERIFY(QTest::qWaitFor([&simulators] { return simulators.peer->OpenConnections() == 0; }, 20000));
    if (simulators.fsuipc)
        QVERIFY(!simulators.fsuipc->IsConnected());
}

void TestSettingsTests::typedInterfaceIsTested_data()
{
    QTest::addColumn<int>("interfaceIndex");
    // Typed into the TCP-Port field; "{peer}" stands for the peer's port.
    QTest::addColumn<QString>("port");
    QTest::addColumn<QStringList>("first");
    QTest::addColumn<QString>("last");
    QTest::addColumn<int>("connections");

    // Second line expected whenever the values tested differ from the saved ones.
    const QString notSaved = QStringLiteral("These values are not saved yet: OK saves them.");
    // The port saved is one where nothing listens; the one typed is the peer's.
    QTest::newRow("a port typed")
        << 4 << "{peer}"
        << QStringList{"Test of the interface as typed: Nimbrava-Bridge (Corvalis), server 127.0.0.1:{peer}", notSaved}
        << kConnected << 1;
    // With index 1 chosen and no port typed, the typed interface is tested instead of the saved
    // bridge, so the peer sees no connection and the test fails.
    QTest::newRow("another interface chosen")
        << 1 << QString() << QStringList{"Test of the interface as typed: FSUIPC", notSaved} << kFailed << 0;
    // "12ab" cannot be read as a port, so the view opens with only that message and no connection
    // is tried.
    QTest::newRow("a port that is none")
        << 4 << "12ab"
        << QStringList{"The TCP-Port typed, \"12ab\", is no port: enter a whole number from 1 to 65535."} << kFailed
        << 0;
}

// Test Connection tries what the dialog shows, saved or not, and says when it is not saved yet; a
// value the connection could not use is named, and nothing is tried. No setting changes.
void TestSettingsTests::typedInterfaceIsTested()
{
    QFETCH(int, interfaceIndex);
    QFETCH(QString, port);
    QFETCH(QStringList, first);
    QFETCH(QString, last);
    QFETCH(int, connections);
    Simulators simulators(Simulator::Bridge);
    // Port of a temporary peer that is destroyed at the end of this statement, so the saved
    // settings point where nothing listens.
    const quint16 saved = BridgePeer().port();
    SettingsRig rig({QStringLiteral("interface/interfacetype=4"), QStringLiteral("interface/ip=127.0.0.1"),
                     QStringLiteral("interface/port=%1").arg(saved)});
    rig.Open();
    rig.Find<QComboBox>(QStringLiteral("comboBox_interface"))->setCurrentIndex(interfaceIndex);
    if (!port.isEmpty()) {
        auto* field = rig.Find<QLineEdit>(QStringLiteral("lineEdit_port"));
        // Focus and selectAll make the typed keys replace the field's text instead of being added
        // to it.
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, QString(port).replace(QStringLiteral("{peer}"), QString::number(simulators.port)));
    }
    const ConnectionResult result = TestConnection(rig);
    QCOMPARE(result.shown, 1);
    for (QString& line : first)
        line.replace(QStringLiteral("{peer}"), QString::number(simulators.port));
    // Compares only as many leading lines as the row expects; the lines after them vary.
    QCOMPARE(result.lines.mid(0, first.size()), first);
    QCOMPARE(result.lines.last(), last);
    // ConnectionCount counts every connection the peer ever accepted, not only the open ones.
    QCOMPARE(simulators.peer->ConnectionCount(), connections);
    // The settings still hold the saved bridge and port: typing values and testing them must not
    // save them.
    QCOMPARE(rig.settings->getInterfaceType(), InterfaceType::Bridge);
    QCOMPARE(rig.settings->getInterfacePort(), int(saved));
    QVERIFY(rig.Find<QPushButton>(QStringLiteral("pushButton_testconnection"))->isEnabled());
}

// The bridge answers the greeting only after 4 s: meanwhile the window goes on (no tick of a 10 ms
// timer on its thread comes more than 1 s late), shows that a test runs, and then the result.
void TestSettingsTests::connectionTestLeavesWindowLive()
{
    BridgePeer peer;
    // The answer to message id 1 is held back by the peer's late delay.
    peer.ScriptFault(1, BridgePeer::Fault::Late);
    // Beyond the late answer, however loaded the machine.
    m_factory.bridgeTimeoutMs = 20000;
    // Runs when the function returns, also after a failed QVERIFY, so later tests get the 400 ms
    // timeout back.
    const auto restore = qScopeGuard([this] { m_factory.bridgeTimeoutMs = 400; });
    SettingsRig rig({QStringLiteral("interface/interfacetype=4"), QStringLiteral("interface/ip=127.0.0.1"),
                     QStringLiteral("interface/port=%1").arg(peer.port())});
    rig.Open();
    auto* button = rig.Find<QPushButton>(QStringLiteral("pushButton_testconnection"));
    QTimer busy;
    bool busyShown = false;
    // Polls on each pass of the event loop until message id 1 has reached the peer; from then on a
    // test is known to be running, and the button and the cursor are sampled once.
    connect(&busy, &QTimer::timeout, &busy, [&] {
        if (peer.Received(1).isEmpty())
            return;
        busy.stop();
        // True only if the button is off and the dialog shows the busy cursor while the answer is
        // still held back.
        busyShown = !button->isEnabled() && rig.dialog->cursor().shape() == Qt::BusyCursor;
    });
    busy.start(0);
    // The greeting comes after 4 s: a wait for it would be a gap of seconds.
    testsupport::LateTickCounter ticks(1000);
    ticks.Start();
    const ConnectionResult result = TestConnection(rig, &ticks);
    QCOMPARE(result.shown, 1);
    QVERIFY2(ticks.LateTicks() == 0,
             qPrintable(QStringLiteral("%1 late ticks, the longest gap %2 ms").arg(ticks.LateTicks()).arg(ticks.LongestGapMs())));
    // The wait was spent ticking, not in one piece.
    QVERIFY2(ticks.Ticks() > 50, qPrintable(QString::number(ticks.Ticks())));
    QVERIFY(busyShown);
    // The late answer still arrives within the raised timeout, so the test ends connected.
    QCOMPARE(result.lines.last(), kConnected);
    QVERIFY(!result.lines.filter(QStringLiteral("FS: X-Plane 12, Interface: Nimbrava Bridge")).isEmpty());
    QVERIFY(button->isEnabled());
    // The busy cursor must be gone again once the result is shown.
    QCOMPARE(rig.dialog->cursor().shape(), Qt::ArrowCursor);
}

void TestSettingsTests::closedDialogDropsConnectionResult_data()
{
    QTest::addColumn<bool>("programEnds");
    QTest::addColumn<int>("lateMs");
    // A short delay, so the test ends by itself while the event loop is still running.
    QTest::newRow("the window goes on") << false << 200;
    // The event loop has returned: the end waits for the late greeting (2 s).
    QTest::newRow("the program ends") << true << 2000;
}

// A dialog closed while its test runs takes the result with it; the test still ends and closes
// its connection, also when the whole program ends meanwhile: then the end waits for the test's
// worker and deletes it while the settings it reads still stand.
void TestSettingsTests::closedDialogDropsConnectionResult()
{
    QFETCH(bool, programEnds);
    QFETCH(int, lateMs);
    BridgePeer peer;
    peer.ScriptFault(1, BridgePeer::Fault::Late);
    // Sets how long the late answer waits, per row: 200 ms or 2000 ms.
    peer.SetLateAnswerDelay(lateMs);
    m_factory.bridgeTimeoutMs = 20000;
    const auto restore = qScopeGuard([this] { m_factory.bridgeTimeoutMs = 400; });
    SettingsRig rig({QStringLiteral("interface/interfacetype=4"), QStringLiteral("interface/ip=127.0.0.1"),
                     QStringLiteral("interface/port=%1").arg(peer.port())});
    rig.Open();
    rig.Find<QPushButton>(QStringLiteral("pushButton_testconnection"))->click();
    // Waits until message id 1 has reached the peer, so the dialog is destroyed while its test is
    // still running and the late answer is still pending.
    QTRY_COMPARE_WITH_TIMEOUT(peer.Received(1).size(), 1, 20000);
    rig.dialog.reset();
    if (programEnds) {
        // Exactly one test outlives its dialog; FinishRunning has to block until it ends, because
        // the count is compared with 0 right after it without waiting.
        QCOMPARE(DlgSettings::ConnectionTestsRunning(), 1);
        ConnectionTestPage::FinishRunning();
        QCOMPARE(DlgSettings::ConnectionTestsRunning(), 0);
    } else {
        // Without the program's end, the test must finish on its own within the event loop.
        QTRY_COMPARE_WITH_TIMEOUT(DlgSettings::ConnectionTestsRunning(), 0, 20000);
    }
    // No result box was ever shown for the destroyed dialog.
    QCOMPARE(rig.runner.dialogs, 0);
    QTRY_COMPARE_WITH_TIMEOUT(peer.OpenConnections(), 0, 20000);
    // One connection in all: the test did not connect a second time.
    QCOMPARE(peer.ConnectionCount(), 1);
}

void TestSettingsTests::accountCheck_data()
{
    QTest::addColumn<HttpResponse>("response");
    QTest::addColumn<QString>("label");
    // Label expected for every reply that does not consist of Login=value lines.
    const QString notUnderstood = QStringLiteral("Wrong Format - the site's answer was not understood");
    QTest::newRow("accepted") << HttpResponse::Data("Login=success\nUserID=42") << "success UserID:42";
    // CR LF line ends and a trailing line end are read like plain '\n'.
    QTest::newRow("accepted with CR LF") << HttpResponse::Data("Login=success\r\nUserID=42\r\n")
                                         << "success UserID:42";
    QTest::newRow("rejected") << HttpResponse::Data("Login=failed") << "Login failed...";
    // A bare Login counts as a failed login, not as an unreadable reply.
    QTest::newRow("bare Login") << HttpResponse::Data("Login") << "Login failed...";
    QTest::newRow("three parts") << HttpResponse::Data("a=b=c") << notUnderstood;
    QTest::newRow("empty") << HttpResponse::Data(QByteArray()) << notUnderstood;
    QTest::newRow("HTML page") << HttpResponse::Data("<html>\n<head><meta charset=\"utf-8\"></head>\n</html>")
                               << notUnderstood;
    QTest::newRow("user id only") << HttpResponse::Data("UserID=0") << notUnderstood;
    // The label names the URL; <port> is replaced with the server's real port in accountCheck.
    QTest::newRow("server error") << HttpResponse::Error(500)
                                  << "Error transferring http://127.0.0.1:<port>/index.php - server replied: Internal "
                                     "Server Error";
}

void TestSettingsTests::accountCheck()
{
    QFETCH(HttpResponse, response);
    QFETCH(QString, label);
    LocalHttpServer server;
    server.setResponse(QStringLiteral("/index.php"), response);
    // server.url(QString()) gives the server's base, and the check appends /index.php to it, as
    // the expected request target shows.
    SettingsRig rig({QStringLiteral("url/host=") + server.url(QString())});
    rig.Open();
    // Set directly, not saved, so the check has to use what the fields show.
    rig.Find<QLineEdit>(QStringLiteral("lineEdit_recorder_userid"))->setText(kUserId);
    rig.Find<QLineEdit>(QStringLiteral("lineEdit_recorder_hash"))->setText(kHash);
    // Captures only the output produced from here on, so the checks below cover the account check
    // alone.
    testsupport::OutputCapture output;
    auto* button = rig.Find<QPushButton>(QStringLiteral("pushButton_checkRecUser"));
    button->click();
    // The button is off while the request runs, so waiting for it to come on waits for the whole
    // check.
    QTRY_VERIFY_WITH_TIMEOUT(button->isEnabled(), 20000);

    label.replace(QStringLiteral("<port>"), QString::number(server.port()));
    QCOMPARE(rig.Find<QLabel>(QStringLiteral("label_recorder_testconnection_result"))->text(), label);
    QCOMPARE(server.requestCount(), 1);
    const testsupport::HttpRequest request = server.requests().first();
    QCOMPARE(request.method, QByteArray("POST"));
    QCOMPARE(request.target, QByteArray("/index.php?option=com_nimbrava_user&view=checklogin"));
    QCOMPARE(request.header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
    // Exact bytes, including the '&' after the last pair.
    QCOMPARE(request.body, QByteArray("userid=a%26b%20c&recorderhash=x%2By%3Dz%2F%C3%A9&"));
    // The encoded body is plain ASCII, so fromLatin1 loses nothing; decoding it back must give the
    // typed values.
    const QUrlQuery decoded(QString::fromLatin1(request.body));
    QCOMPARE(decoded.queryItemValue(QStringLiteral("userid"), QUrl::FullyDecoded), kUserId);
    QCOMPARE(decoded.queryItemValue(QStringLiteral("recorderhash"), QUrl::FullyDecoded), kHash);
    // Nothing was saved: the check tries what is typed.
    QVERIFY(rig.settings->getRecUserhash().isEmpty());
    // Neither the hash nor the start of its encoded form may appear in the output.
    QVERIFY2(!output.text().contains(kHash) && !output.text().contains(QStringLiteral("x%2By")),
             qPrintable(output.text()));
    // An error reply must be logged with the full request URL.
    if (response.status != 200)
        QVERIFY(output.text().contains(QStringLiteral("request of http://127.0.0.1:%1/index.php failed: ")
                                           .arg(server.port())));
}

void TestSettingsTests::accountCheckWaitsWithButtonDisabled()
{
    LocalHttpServer server;
    // The server keeps this reply until releaseHeld, so the test can look at the window while the
    // request is still open.
    server.setResponse(QStringLiteral("/index.php"), HttpResponse::Held("Login=success\nUserID=7"));
    SettingsRig rig({QStringLiteral("url/host=") + server.url(QString())});
    rig.Open();
    auto* button = rig.Find<QPushButton>(QStringLiteral("pushButton_checkRecUser"));
    auto* label = rig.Find<QLabel>(QStringLiteral("label_recorder_testconnection_result"));
    button->click();
    // The window goes on while the site has the request.
    QTRY_COMPARE_WITH_TIMEOUT(server.requestCount(), 1, 20000);
    // The waiting text and the disabled button are checked while the reply is still held.
    QCOMPARE(label->text(), QStringLiteral("Please wait...."));
    QVERIFY(!button->isEnabled());
    server.releaseHeld();
    QTRY_COMPARE_WITH_TIMEOUT(label->text(), QStringLiteral("success UserID:7"), 20000);
    QVERIFY(button->isEnabled());
}

void TestSettingsTests::accountCheckTimesOut()
{
    LocalHttpServer server;
    // The server never answers this path.
    server.setResponse(QStringLiteral("/index.php"), HttpResponse::Stalled());
    SettingsRig rig({QStringLiteral("url/host=") + server.url(QString())});
    rig.Open();
    // Shortens the dialog's wait so it gives up well before the 20 s poll below ends.
    rig.dialog->SetAccountCheckTimeout(300);
    auto* button = rig.Find<QPushButton>(QStringLiteral("pushButton_checkRecUser"));
    button->click();
    QTRY_VERIFY_WITH_TIMEOUT(button->isEnabled(), 20000);
    QCOMPARE(rig.Find<QLabel>(QStringLiteral("label_recorder_testconnection_result"))->text(),
             QStringLiteral("The server did not answer in time."));
}

void TestSettingsTests::accountCheckRefusesPlainHttpElsewhere()
{
    SettingsRig rig({QStringLiteral("url/host=http://site.example")});
    rig.Open();
    rig.Find<QLineEdit>(QStringLiteral("lineEdit_recorder_hash"))->setText(kHash);
    testsupport::OutputCapture output;
    rig.Find<QPushButton>(QStringLiteral("pushButton_checkRecUser"))->click();
    // Read right after the click without waiting: the refusal comes before any request is made.
    QCOMPARE(rig.Find<QLabel>(QStringLiteral("label_recorder_testconnection_result"))->text(),
             QStringLiteral("The user data is only sent over an encrypted connection (https)."));
    // The button stays usable, since nothing is pending.
    QVERIFY(rig.Find<QPushButton>(QStringLiteral("pushButton_checkRecUser"))->isEnabled());
    QVERIFY(!output.text().contains(kHash));
}

// Generates the suite's main; the moc include below is needed because a Q_OBJECT class is declared
// in this .cpp file.
QTEST_MAIN(TestSettingsTests)
#include "tst_settingstests.moc"

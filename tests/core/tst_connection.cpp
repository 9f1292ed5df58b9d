#include <QtTest>

#include <QSignalSpy>
#include <QUdpSocket>

#include <memory>

#include "core/controller.h"
#include "core/controllertestseam.h"
#include "fsinterface/bridgereceiver.h"
#include "fsinterface/connectworker.h"
#include "fsinterface/fsinterfacefactory.h"
#include "services/settings.h"
#include "support/bridgepeer.h"
#include "support/controllerrig.h"
#include "support/heldpause.h"
#include "support/loopbackname.h"
#include "support/scriptedfsinterface.h"

using testsupport::BridgePeer;
using testsupport::ControllerRig;

namespace {

const QHostAddress kLoopback(QHostAddress::LocalHost);

QByteArray BridgeIni(quint16 tcpPort, const QString& myIp = QStringLiteral("127.0.0.1"),
                     const QString& bridgeHost = QStringLiteral("127.0.0.1"))
{
    return QStringLiteral("[interface]\ninterfacetype=4\nip=%3\nport=%1\nmyip=%2\n"
                          "[startup]\nclearwx=false\n")
        .arg(tcpPort)
        .arg(myIp, bridgeHost)
        .toUtf8();
}

// The live-data dock's field as the core last set it.
QString DockText(ControllerRig& rig, const char* name)
{
    return rig.view->dock.value(QLatin1String(name), QStringLiteral("<no field %1>").arg(QLatin1String(name)));
}

bool SetWxEnabled(ControllerRig& rig)
{
    return rig.view->actionEnabled.value(BackendBase::FormAction::SetWxIcao, false);
}

// A bridge peer reporting X-Plane 12 whose UDP-port answer is a free port.
struct Bridge
{
    Bridge() { peer.SetUdpPort(udpPort); }
    quint16 udpPort = BridgePeer::FreeUdpPort();
    BridgePeer peer;
};

// Connects through the bridge and waits until job 40 has bound the datagram socket.
bool ConnectBridge(ControllerRig& rig)
{
    rig.controller->OnConnectClicked();
    return rig.SettleConnection();
}

// The window serves its events while a connect click's wait runs.
bool ServesWhileWaiting(ControllerRig& rig)
{
    Controller* controller = rig.controller;
    return testsupport::ServesEventsWhile(
        controller, [controller] { return ControllerTestAccess::ConnectWaitRunning(controller); });
}

// Ends a connect click's wait as its timer would once the worker's run is over: the worker's
// results arrive during the wait and are held until it ends.
bool EndConnectWait(ControllerRig& rig, testsupport::HeldPause& pause)
{
    while (ControllerTestAccess::ConnectWaitRunning(rig.controller)) {
        if (!ControllerTestAccess::GetConnectWorker(rig.controller)->wait(20000))
            return false;
        QCoreApplication::sendPostedEvents();
        if (!pause.ReleaseOne())
            return false;
    }
    return true;
}

aviation::structs::AircraftData Climbing()
{
    aviation::structs::AircraftData data = BridgePeer::DefaultAircraft();
    data.title = L"Datagram Twin";
    data.heightAboveGround = 4321;
    data.position = aviation::Position(47.4647, 8.5492);
    return data;
}

} // namespace

class TestConnection : public QObject
{
    Q_OBJECT

private slots:
    void bridgeConnectBindsUdpAndStopsPolling();
    void datagrams_data();
    void datagrams();
    void oneDatagramPerNotification();
    void apiVersionMismatch();
    void failedConnectKeepsConnectText_data();
    void failedConnectKeepsConnectText();
    void bridgeWithoutOwnAddressKeepsPolling();
    void disconnectThenFsuipc();
    void directWindAvailability_data();
    void directWindAvailability();
    void alreadyConnectedCountsAsConnected();
    void lostConnectionDisconnects();
    void silentBridgeIsAsked_data();
    void silentBridgeIsAsked();
    void connectGreetsAndClearsWeather();
    void connectWaitLeavesTheWindowFree();
};

void TestConnection::bridgeConnectBindsUdpAndStopsPolling()
{
    Bridge bridge;
    ControllerRig rig(BridgeIni(bridge.peer.port()));
    QSignalSpy connected(rig.controller, &Controller::sigIsConnected);

    rig.controller->OnConnectClicked();
    QVERIFY(rig.SettleConnection());
    QCOMPARE(rig.view->connectText, QStringLiteral("Disconnect"));

    QCOMPARE(DockText(rig, "simInterfaceInfo"), QStringLiteral("X-Plane 12 - Nimbrava Bridge"));
    QCOMPARE(rig.settings->getSimulatorId(), SimulatorId::XPlane12);
    QCOMPARE(connected.size(), 1);
    QCOMPARE(qvariant_cast<InterfaceType>(connected.first().first()), InterfaceType::Bridge);
    // The greeting waited in the queue and ran with job 40's start.
    QVERIFY(!rig.view->LinesWith(QStringLiteral("JobID:33 JobName:Nimbrava ")).isEmpty());
    QCOMPARE(bridge.peer.UdpClientAddress(), QStringLiteral("127.0.0.1"));
    QVERIFY(
        rig.view->HasLine(QStringLiteral(" - (Controller) - UDP bind IP:127.0.0.1 Port:%1 ").arg(bridge.udpPort), 1));
    QVERIFY(rig.view->HasLine(QStringLiteral("JobID:40 JobName:%1  Finished").arg(bridge.udpPort), 0));

    // Bound: the one-second tick no longer asks the bridge for the aircraft.
    bridge.peer.ClearReceived();
    for (int i = 0; i < 3; ++i)
        ControllerTestAccess::OnTimerOneSecond(rig.controller);
    QVERIFY(rig.SettleConnection());
    QVERIFY(bridge.peer.Received(2).isEmpty());
    QCOMPARE(ControllerTestAccess::GetConnectWorker(rig.controller)->GetJobCount(), 0);

    // The aircraft comes as a datagram instead.
    bridge.peer.SetAircraft(Climbing());
    const int before = rig.view->aircraftRecords;
    QVERIFY(bridge.peer.SendAircraftDatagram(kLoopback, bridge.udpPort));
    QTRY_COMPARE(rig.view->aircraftRecords, before + 1);
    QCOMPARE(rig.controller->GetAircraftData().title, std::wstring(L"Datagram Twin"));
    QCOMPARE(rig.controller->GetAircraftData().heightAboveGround, 4321);
    QCOMPARE(rig.view->aircraftTitle, QStringLiteral("Datagram Twin"));
}

void TestConnection::datagrams_data()
{
    QTest::addColumn<QByteArray>("datagram");
    QTest::addColumn<QString>("sender");
    QTest::addColumn<bool>("accepted");

    // Which datagrams count is the receiver's (tests/fsinterface/tst_bridgereceiver.cpp); here the
    // record reaches the controller, a dropped one is logged, and the bridge's address is the setting's.
    const QByteArray aircraft = QByteArray::fromStdString(BridgePeer::AircraftText(Climbing()));
    const QByteArray good = BridgePeer::FrameText(7, 2, aircraft);
    QTest::newRow("aircraft answer") << good << "127.0.0.1" << true;
    QTest::newRow("another sender") << good << "127.0.0.2" << false;
    QTest::newRow("cut short") << good.left(good.size() - 40) << "127.0.0.1" << false;
    // The bridge named by its host name: looked up without waiting, then its datagrams count.
    QTest::newRow("bridge by name") << good << "127.0.0.1" << true;
}

void TestConnection::datagrams()
{
    QFETCH(QByteArray, datagram);
    QFETCH(QString, sender);
    QFETCH(bool, accepted);

    const bool byName = QByteArray(QTest::currentDataTag()) == "bridge by name";
    if (byName && !testsupport::LoopbackNameResolves()) {
        QSKIP(testsupport::LoopbackNameMissing());
    }

    Bridge bridge;
    ControllerRig rig(BridgeIni(bridge.peer.port(), QStringLiteral("127.0.0.1"),
                                byName ? testsupport::LoopbackName() : QStringLiteral("127.0.0.1")));
    QVERIFY(ConnectBridge(rig));
    QVERIFY(rig.view->HasLine(QStringLiteral("UDP bind IP:"), 1));
    const std::wstring before = rig.controller->GetAircraftData().title;
    const int records = rig.view->aircraftRecords;

    QVERIFY(BridgePeer::SendDatagram(datagram, kLoopback, bridge.udpPort, QHostAddress(sender)));
    if (accepted && byName) {
        // Datagrams before the name's answer are dropped; the bridge sends again, as it does.
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                if (rig.view->aircraftRecords > records)
                    return true;
                BridgePeer::SendDatagram(datagram, kLoopback, bridge.udpPort, QHostAddress(sender));
                return false;
            }(),
            10000);
        QCOMPARE(rig.controller->GetAircraftData().title, std::wstring(L"Datagram Twin"));
    } else if (accepted) {
        QTRY_COMPARE(rig.view->aircraftRecords, records + 1);
        QCOMPARE(rig.controller->GetAircraftData().title, std::wstring(L"Datagram Twin"));
        QCOMPARE(rig.controller->GetAircraftData().position, aviation::Position(47.4647, 8.5492));
        // Handled like the aircraft job's result: a title no profile lists ends without the finish
        // line, the next record with that title has it.
        QVERIFY(BridgePeer::SendDatagram(datagram, kLoopback, bridge.udpPort, QHostAddress(sender)));
        QTRY_VERIFY(
            rig.view->HasLine(QStringLiteral("(Controller) - JobID:4 JobName:Aircraft data from UDP  Finished"), 0));
        QCOMPARE(rig.view->LinesWith(QStringLiteral("JobID:4 ")).size(), 1);
    } else {
        QTRY_VERIFY(!rig.view->LinesWith(QStringLiteral("(Controller) - UDP datagram from ")).isEmpty());
        const auto line = rig.view->LinesWith(QStringLiteral("(Controller) - UDP datagram from ")).first();
        QVERIFY2(line.text.contains(QStringLiteral(" dropped: ")), qPrintable(line.text));
        QCOMPARE(line.level, 0);
        QCOMPARE(rig.view->aircraftRecords, records);
        QCOMPARE(rig.controller->GetAircraftData().title, before);
    }
}

void TestConnection::oneDatagramPerNotification()
{
    Bridge bridge;
    ControllerRig rig(BridgeIni(bridge.peer.port()));
    QVERIFY(ConnectBridge(rig));
    auto* socket = rig.controller->findChild<QUdpSocket*>();
    QVERIFY(socket);

    // Both arrive before the GUI thread looks; each notification reads one, none is lost.
    const int records = rig.view->aircraftRecords;
    QVERIFY(bridge.peer.SendAircraftDatagram(kLoopback, bridge.udpPort));
    QVERIFY(bridge.peer.SendAircraftDatagram(kLoopback, bridge.udpPort));
    QTRY_VERIFY(socket->hasPendingDatagrams());
    rig.controller->findChild<BridgeReceiver*>()->ReadPending();
    QCOMPARE(rig.view->aircraftRecords, records + 1);
    QTRY_COMPARE(rig.view->aircraftRecords, records + 2);
}

void TestConnection::apiVersionMismatch()
{
    Bridge bridge;
    bridge.peer.SetServerApi(QStringLiteral("3.1"));
    ControllerRig rig(BridgeIni(bridge.peer.port()));

    rig.controller->OnConnectClicked();
    QVERIFY(rig.SettleConnection());

    QCOMPARE(rig.view->connectText, QStringLiteral("Connect"));
    // A connect result: the user must act, but nothing holds the program for the answer.
    QVERIFY(rig.prompt.shown.isEmpty());
    QCOMPARE(rig.prompt.notices.size(), 1);
    QCOMPARE(rig.prompt.notices.first().icon, UserPrompt::Icon::Critical);
    QCOMPARE(rig.prompt.notices.first().title, QStringLiteral("Nimbrava-Connection Error"));
    QCOMPARE(rig.prompt.notices.first().text,
             QStringLiteral("Not compatible Client-Server API Version!\nCheck the debug log."));
    QCOMPARE(rig.view->statusTexts.last(), QStringLiteral("Not connected: the bridge speaks another API version"));
    QVERIFY(rig.view->HasLine(QStringLiteral("(Controller) - JobID:1 JobName:Connect  Finished, Error: 100"), 3));
    QVERIFY(!rig.controller->findChild<QUdpSocket*>());
    QCOMPARE(rig.settings->getSimulatorId(), SimulatorId::None);
}

void TestConnection::failedConnectKeepsConnectText_data()
{
    QTest::addColumn<bool>("bridge");
    QTest::addColumn<QString>("told");
    QTest::newRow("bridge not running") << true
                                        << "Not connected: the Nimbrava bridge at 127.0.0.1, port %1 did not answer. "
                                           "Start the bridge beside the simulator, check its address and port in "
                                           "Settings > Interface, then press Connect.";
    QTest::newRow("no simulator") << false
                                  << "Not connected: no simulator answered through FSUIPC. Start the simulator, "
                                     "then press Connect; the interface is chosen in Settings > Interface.";
}

// A connect that fails keeps "Connect", logs the worker's code and says in the status bar what
// failed and what to do; no message box.
void TestConnection::failedConnectKeepsConnectText()
{
    QFETCH(bool, bridge);
    QFETCH(QString, told);
    quint16 closedPort = 0;
    {
        BridgePeer gone;
        closedPort = gone.port();
    }
    testsupport::ScriptedFsInterfaceFactory factory;
    factory.Script(InterfaceType::Fsuipc, [](testsupport::ScriptedFsState& state) {
        state.SetResult(QStringLiteral("Connect"), FsInterfaceBase::NotConnected);
    });
    ControllerRig rig(bridge ? BridgeIni(closedPort) : QByteArray("[interface]\ninterfacetype=1\n"));
    if (!bridge)
        ControllerTestAccess::GetConnectWorker(rig.controller)->SetInterfaceFactory(&factory);
    rig.view->statusTexts.clear();
    rig.controller->OnConnectClicked();
    QVERIFY(rig.SettleConnection());
    QCOMPARE(rig.view->connectText, QStringLiteral("Connect"));
    QVERIFY(rig.prompt.shown.isEmpty());
    const auto lines = rig.view->LinesWith(QStringLiteral("(Controller) - JobID:1 JobName:Connect  Finished, Error: "));
    QCOMPARE(lines.size(), 1);
    QCOMPARE(lines.first().level, 3);
    QVERIFY(!ControllerTestAccess::GetConnectWorker(rig.controller)->IsConnected());
    const QString expected = bridge ? told.arg(closedPort) : told;
    QVERIFY2(rig.view->statusTexts.contains(expected), qPrintable(rig.view->statusTexts.join('\n')));
}

void TestConnection::bridgeWithoutOwnAddressKeepsPolling()
{
    Bridge bridge;
    ControllerRig rig(BridgeIni(bridge.peer.port(), QString()));
    QVERIFY(ConnectBridge(rig));
    const auto failed = rig.view->LinesWith(QStringLiteral("(Controller) - UDP bind failed: IP not selected"));
    QCOMPARE(failed.size(), 1);
    QCOMPARE(failed.first().level, 3);
    QVERIFY(rig.view->LinesWith(QStringLiteral("UDP bind IP:")).isEmpty());

    bridge.peer.ClearReceived();
    const int records = rig.view->aircraftRecords;
    ControllerTestAccess::OnTimerOneSecond(rig.controller);
    ControllerTestAccess::OnTimerOneSecond(rig.controller);
    QVERIFY(rig.SettleConnection());
    QCOMPARE(bridge.peer.Received(2).size(), 2);
    QCOMPARE(rig.view->aircraftRecords, records + 2);
    QCOMPARE(rig.controller->GetAircraftData().title, BridgePeer::DefaultAircraft().title);
}

void TestConnection::disconnectThenFsuipc()
{
    testsupport::ScriptedFsInterfaceFactory factory;
    Bridge bridge;
    ControllerRig rig(BridgeIni(bridge.peer.port()));
    // Weather in use: no download of the connect's own enables "Set WX" again.
    testsupport::GiveWeatherInUse(*rig.controller);
    QVERIFY(ConnectBridge(rig));
    QVERIFY(rig.controller->findChild<QUdpSocket*>());
    rig.view->SetActionEnabled(BackendBase::FormAction::SetWxIcao, true);

    rig.controller->OnConnectClicked();
    QVERIFY(rig.SettleConnection());
    QCOMPARE(rig.view->connectText, QStringLiteral("Connect"));
    QCOMPARE(DockText(rig, "simInterfaceInfo"), QStringLiteral("not connected"));
    QVERIFY(!SetWxEnabled(rig));
    QVERIFY(rig.view->HasLine(QStringLiteral("(Controller) - JobID:3 JobName:Disconnect  Finished"), 0));
    QTRY_VERIFY(!rig.controller->findChild<QUdpSocket*>());
    QTRY_COMPARE(bridge.peer.OpenConnections(), 0);

    // Same run, now FSUIPC: no datagram socket, so the tick polls through the worker again.
    rig.settings->setInterfaceType(InterfaceType::Fsuipc);
    ControllerTestAccess::GetConnectWorker(rig.controller)->SetInterfaceFactory(&factory);
    factory.Script(InterfaceType::Fsuipc, [](testsupport::ScriptedFsState& state) {
        state.SetFsVersion(SimulatorId::P3dV5, QStringLiteral("P3D v5"));
    });
    rig.controller->OnConnectClicked();
    QVERIFY(rig.SettleConnection());
    QCOMPARE(rig.view->connectText, QStringLiteral("Disconnect"));
    QCOMPARE(rig.settings->getSimulatorId(), SimulatorId::P3dV5);
    ControllerTestAccess::OnTimerOneSecond(rig.controller);
    QVERIFY(rig.SettleConnection());
    QVERIFY(factory.Last());
    QVERIFY(factory.Last()->CountOf(QStringLiteral("GetAircraftData")) >= 1);
    QVERIFY(!rig.controller->findChild<QUdpSocket*>());
    // The bridge heard nothing more from this run.
    QCOMPARE(bridge.peer.ConnectionCount(), 1);

    // And back to the bridge: a fresh socket is bound.
    rig.controller->OnConnectClicked();
    QVERIFY(rig.SettleConnection());
    rig.settings->setInterfaceType(InterfaceType::Bridge);
    ControllerTestAccess::GetConnectWorker(rig.controller)->SetInterfaceFactory(FsInterfaceFactory::Default());
    rig.view->logLines.clear();
    QVERIFY(ConnectBridge(rig));
    QVERIFY(rig.view->HasLine(QStringLiteral("UDP bind IP:127.0.0.1 Port:%1 ").arg(bridge.udpPort), 1));
    QCOMPARE(rig.controller->findChildren<QUdpSocket*>().size(), 1);
}

void TestConnection::directWindAvailability_data()
{
    QTest::addColumn<SimulatorId>("simulatorId");
    QTest::addColumn<QString>("text");
    QTest::newRow("P3D v4") << SimulatorId::P3dV4 << "is not available for P3Dv4";
    QTest::newRow("P3D v5") << SimulatorId::P3dV5 << "is not available for P3Dv5";
    QTest::newRow("FS2020") << SimulatorId::Fs2020 << "is not available for FS2020";
    QTest::newRow("FSX") << SimulatorId::Fsx << "";
}

void TestConnection::directWindAvailability()
{
    QFETCH(SimulatorId, simulatorId);
    QFETCH(QString, text);
    testsupport::ScriptedFsInterfaceFactory factory;
    factory.Script(InterfaceType::SimConnect, [simulatorId](testsupport::ScriptedFsState& state) {
        state.SetFsVersion(simulatorId, QStringLiteral("Sim %1").arg(ToInt(simulatorId)));
    });
    ControllerRig rig("[interface]\ninterfacetype=2\n[startup]\nclearwx=false\n");
    ControllerTestAccess::GetConnectWorker(rig.controller)->SetInterfaceFactory(&factory);
    rig.view->SetDirectWindControl(QStringLiteral("left over"), false);

    rig.controller->OnConnectClicked();
    QVERIFY(rig.SettleConnection());
    QCOMPARE(DockText(rig, "directWind"), text);
    QCOMPARE(rig.settings->getSimulatorId(), simulatorId);
    QCOMPARE(DockText(rig, "simInterfaceInfo"),
             QStringLiteral("Sim %1 - ").arg(ToInt(simulatorId)) + factory.Last()->interfaceName);
    // No bridge, no UDP port request.
    QVERIFY(rig.view->LinesWith(QStringLiteral("JobID:40")).isEmpty());
}

void TestConnection::alreadyConnectedCountsAsConnected()
{
    // The automatic choice connects FSUIPC first; the connect job's own call then answers 2.
    testsupport::ScriptedFsInterfaceFactory factory;
    factory.Script(InterfaceType::Fsuipc, [](testsupport::ScriptedFsState& state) {
        state.SetFsVersion(SimulatorId::XPlaneUpTo11Code8, QStringLiteral("FSX"));
    });
    ControllerRig rig("[interface]\ninterfacetype=0\n[startup]\nclearwx=false\n[main]\nfsmessage=false\n");
    ControllerTestAccess::GetConnectWorker(rig.controller)->SetInterfaceFactory(&factory);
    QSignalSpy connected(rig.controller, &Controller::sigIsConnected);

    rig.controller->OnConnectClicked();
    QVERIFY(rig.SettleConnection());
    QVERIFY(factory.Last());
    QCOMPARE(factory.Last()->CountOf(QStringLiteral("Connect")), 2);
    QCOMPARE(connected.size(), 1);
    QCOMPARE(rig.settings->getSimulatorId(), SimulatorId::XPlaneUpTo11Code8);
    QVERIFY(rig.view->HasLine(QStringLiteral("(Controller) - JobID:1 JobName:Connect  Finished"), 0));
    QVERIFY(rig.view->LinesWith(QStringLiteral("Finished, Error")).isEmpty());
    // Without main/fsmessage no greeting waits in the queue.
    QCOMPARE(ControllerTestAccess::GetConnectWorker(rig.controller)->GetJobCount(), 0);
}

void TestConnection::lostConnectionDisconnects()
{
    testsupport::ScriptedFsInterfaceFactory factory;
    factory.Script(InterfaceType::Fsuipc, [](testsupport::ScriptedFsState& state) {
        state.SetFsVersion(SimulatorId::XPlaneUpTo11Code8, QStringLiteral("FSX"));
        // A good poll first: its title fills the title field, so the lost one reaches the common end.
        state.QueueResults(QStringLiteral("GetAircraftData"), {0, 13});
    });
    ControllerRig rig("[interface]\ninterfacetype=1\n[startup]\nclearwx=false\n");
    ControllerTestAccess::GetConnectWorker(rig.controller)->SetInterfaceFactory(&factory);
    // Weather in use: the connects start no download among the jobs looked at here.
    testsupport::GiveWeatherInUse(*rig.controller);
    rig.controller->OnConnectClicked();
    QVERIFY(rig.SettleConnection());
    QCOMPARE(rig.view->connectText, QStringLiteral("Disconnect"));

    ControllerTestAccess::OnTimerOneSecond(rig.controller);
    QVERIFY(rig.SettleConnection());
    ControllerTestAccess::OnTimerOneSecond(rig.controller);
    QVERIFY(rig.SettleConnection());
    QTRY_VERIFY(rig.view->HasLine(QStringLiteral("JobID:4 JobName:Aircraft data  Finished, Error: 13"), 3));
    // The interface went with the loss, so the disconnect job finds none: that is what was to be,
    // said in words and not as an error. Its end still clears the window.
    QTRY_VERIFY(rig.view->HasLine(QStringLiteral("(Controller) - JobID:3 JobName:Disconnect  Finished"), 0));
    QVERIFY(rig.view->LinesWith(QStringLiteral("JobID:3 JobName:Disconnect  Finished, Error")).isEmpty());
    QVERIFY(rig.view->HasLine(QStringLiteral("(Controller) - Disconnected: the link to the simulator was already "
                                             "closed when the connection was lost. Press Connect once the simulator "
                                             "runs again."),
                              1));
    QCOMPARE(rig.view->connectText, QStringLiteral("Connect"));
    // Said in words where the user looks, not only in the log.
    QCOMPARE(DockText(rig, "simInterfaceInfo"), QStringLiteral("connection lost"));
    QCOMPARE(DockText(rig, "flightStatus"), QStringLiteral("connection lost"));
    QVERIFY(
        rig.view->statusTexts.contains(QStringLiteral("Connection to the simulator lost. Press Connect to go on.")));
    QVERIFY(!ControllerTestAccess::GetConnectWorker(rig.controller)->IsConnected());

    // Connected again, the window shows the simulator; a disconnect by the user is no loss.
    rig.controller->OnConnectClicked();
    QVERIFY(rig.SettleConnection());
    QCOMPARE(DockText(rig, "simInterfaceInfo"), QStringLiteral("FSX - FSUIPC"));
    QCOMPARE(rig.view->statusTexts.last(), QStringLiteral("Connected to the simulator again."));
    rig.controller->OnConnectClicked();
    QVERIFY(rig.SettleConnection());
    QCOMPARE(DockText(rig, "simInterfaceInfo"), QStringLiteral("not connected"));
}

void TestConnection::silentBridgeIsAsked_data()
{
    QTest::addColumn<bool>("bridgeGone");
    QTest::newRow("the bridge answers") << false;
    QTest::newRow("the bridge is gone") << true;
}

void TestConnection::silentBridgeIsAsked()
{
    QFETCH(bool, bridgeGone);
    Bridge bridge;
    ControllerRig rig(BridgeIni(bridge.peer.port()));
    QVERIFY(ConnectBridge(rig));
    QVERIFY(bridge.peer.SendAircraftDatagram(kLoopback, bridge.udpPort));
    QTRY_COMPARE(rig.controller->GetAircraftData().title, BridgePeer::DefaultAircraft().title);
    bridge.peer.ClearReceived();

    // Datagrams come by themselves: five seconds without one are not yet a silence.
    rig.Advance(5000);
    ControllerTestAccess::OnTimerOneSecond(rig.controller);
    QVERIFY(rig.SettleConnection());
    QCOMPARE(bridge.peer.Received(2).size(), 0);

    bridge.peer.SetAircraft(Climbing());
    if (bridgeGone) {
        bridge.peer.ScriptFault(2, BridgePeer::Fault::Drop, -1);
    }
    rig.Advance(1000);
    ControllerTestAccess::OnTimerOneSecond(rig.controller);
    QVERIFY(rig.SettleConnection());
    QCOMPARE(bridge.peer.Received(2).size(), 1);
    if (!bridgeGone) {
        // The bridge's own answer stands in for the datagrams.
        QCOMPARE(rig.controller->GetAircraftData().title, std::wstring(L"Datagram Twin"));
        QCOMPARE(rig.view->connectText, QStringLiteral("Disconnect"));
        return;
    }
    QTRY_COMPARE(rig.view->connectText, QStringLiteral("Connect"));
    QCOMPARE(DockText(rig, "simInterfaceInfo"), QStringLiteral("connection lost"));
    QVERIFY(
        rig.view->statusTexts.contains(QStringLiteral("Connection to the simulator lost. Press Connect to go on.")));
    QVERIFY(!rig.controller->findChild<QUdpSocket*>());
    // The failed question brought no record: the last datagram's aircraft stays.
    QCOMPARE(rig.controller->GetAircraftData().title, BridgePeer::DefaultAircraft().title);
    QCOMPARE(rig.controller->GetAircraftData().position, BridgePeer::DefaultAircraft().position);
}

void TestConnection::connectGreetsAndClearsWeather()
{
    testsupport::ScriptedFsInterfaceFactory factory;
    factory.Script(InterfaceType::Fsuipc, [](testsupport::ScriptedFsState& state) {
        state.SetFsVersion(SimulatorId::XPlaneUpTo11Code8, QStringLiteral("FSX"));
    });
    ControllerRig rig("[interface]\ninterfacetype=1\n[startup]\nclearwx=true\n[main]\nfsmessage=true\n");
    ControllerTestAccess::GetConnectWorker(rig.controller)->SetInterfaceFactory(&factory);

    rig.controller->OnConnectClicked();
    QVERIFY(rig.SettleConnection());
    // The clearing started the worker, which ran the greeting waiting before it; the clearing's own
    // message runs with the worker's next start at the latest.
    ControllerTestAccess::GetConnectWorker(rig.controller)->start();
    QVERIFY(rig.SettleConnection());
    QStringList done;
    for (const testsupport::ScriptedCall& call : factory.Last()->Calls()) {
        if (call.operation == QLatin1String("ShowText"))
            done << call.arguments.value(0).toString();
        else if (call.operation == QLatin1String("ClearWeather"))
            done << call.operation;
    }
    QCOMPARE(done, (QStringList{QStringLiteral("Nimbrava %1 connected").arg(rig.settings->getProgramVersion()),
                                QStringLiteral("ClearWeather"), QStringLiteral("Clear WX")}));
    QVERIFY(rig.view->HasLine(QStringLiteral("(Controller) - JobID:25 JobName:Clear WX  Finished"), 0));
}

void TestConnection::connectWaitLeavesTheWindowFree()
{
    Bridge bridge;
    ControllerRig rig(BridgeIni(bridge.peer.port()));
    QVERIFY(rig.WaitForStart());
    // The wait's steps end when the test lets them.
    testsupport::HeldPause pause;
    ControllerTestAccess::SetConnectPause(rig.controller, pause.AsFunction());
    QString textAtConnectResult;
    QObject::connect(rig.controller, &Controller::sigIsConnected,
                     [&rig, &textAtConnectResult] { textAtConnectResult = rig.view->connectText; });

    rig.controller->OnConnectClicked();
    // The click returns at once; a second one while the first settles queues nothing.
    QVERIFY(ControllerTestAccess::ConnectWaitRunning(rig.controller));
    rig.controller->OnConnectClicked();
    QCOMPARE(pause.Requested(), QList<int>{500});
    QVERIFY(ServesWhileWaiting(rig));
    QVERIFY(EndConnectWait(rig, pause));
    QVERIFY(rig.SettleConnection());

    // The same events as when the wait blocked the window: the action text first, then the
    // worker's results in order, then what they queued.
    QCOMPARE(textAtConnectResult, QStringLiteral("Disconnect"));
    QCOMPARE(rig.view->connectText, QStringLiteral("Disconnect"));
    QStringList ends;
    for (const QString& text : rig.view->Texts()) {
        if (text.contains(QLatin1String("  Finished")) || text.contains(QLatin1String("UDP bind")))
            ends << text;
    }
    const QString connectEnd = QStringLiteral("(Controller) - JobID:1 JobName:Connect  Finished");
    const QString bound = QStringLiteral("(Controller) - UDP bind IP:127.0.0.1 Port:%1 ").arg(bridge.udpPort);
    const QString portEnd = QStringLiteral("(Controller) - JobID:40 JobName:%1  Finished").arg(bridge.udpPort);
    const QString greetingEnd = QStringLiteral("(Controller) - JobID:33 JobName:Nimbrava %1 connected  Finished")
                                    .arg(rig.settings->getProgramVersion());
    QCOMPARE(ends.size(), 4);
    QCOMPARE(ends.first(), connectEnd);
    QVERIFY(ends.contains(greetingEnd));
    QVERIFY(ends.indexOf(bound) >= 0 && ends.indexOf(bound) < ends.indexOf(portEnd));
    // The bridge hears the greeting, the simulator query, the text and the request for its UDP port.
    QStringList heard;
    for (const BridgeMessage& message : bridge.peer.Received())
        heard << QStringLiteral("%1/%2").arg(message.GetCommand()).arg(message.GetMsgId());
    QCOMPARE(heard, (QStringList{"1/1", "2/80", "5/20", "6/25"}));
    QCOMPARE(bridge.peer.ConnectionCount(), 1);

    // Disconnecting: the dock is cleared by the wait's end before the disconnect's result names the
    // state, as before.
    rig.controller->OnConnectClicked();
    QCOMPARE(pause.Requested(), (QList<int>{500, 500}));
    QVERIFY(ServesWhileWaiting(rig));
    QVERIFY(EndConnectWait(rig, pause));
    QVERIFY(rig.SettleConnection());
    QCOMPARE(rig.view->connectText, QStringLiteral("Connect"));
    QCOMPARE(DockText(rig, "simInterfaceInfo"), QStringLiteral("not connected"));
    QTRY_COMPARE(bridge.peer.OpenConnections(), 0);
}

QTEST_MAIN(TestConnection)
#include "tst_connection.moc"

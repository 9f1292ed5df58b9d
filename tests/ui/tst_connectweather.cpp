// Connect pressed in the window after a start that downloaded nothing (the first-run wizard's
// defaults: the simulator's weather cleared on connect, no download at start): the weather
// download starts at once, the status bar says meanwhile that the simulator has no weather from
// Nimbrava, and the weather then reaches the simulator.

#include <QtTest>

#include <QAction>
#include <QLabel>
#include <QToolBar>
#include <QToolButton>

#include "core/controllertestseam.h"
#include "fsinterface/bridgemessage.h"
#include "fsinterface/connectworker.h"
#include "support/bridgepeer.h"
#include "support/testdata.h"
#include "ui/mystatusbar.h"
#include "windowstart.h"

using testsupport::BridgePeer;
using testsupport::HttpResponse;

class TestConnectWeather : public QObject
{
    Q_OBJECT

private slots:
    void connectWithoutWeather();
};

void TestConnectWeather::connectWithoutWeather()
{
    BridgePeer peer;
    QVERIFY(peer.isListening());
    const quint16 udpPort = BridgePeer::FreeUdpPort();
    peer.SetUdpPort(udpPort);
    peer.SetAircraft(BridgePeer::DefaultAircraft());
    WindowStart start;
    start.SetIni(QStringLiteral("startup/downloadwx"), false);
    start.SetIni(QStringLiteral("startup/autoconnect"), false);
    start.SetIni(QStringLiteral("startup/clearwx"), true);
    start.SetIni(QStringLiteral("main/fsmessage"), false);
    start.SetIni(QStringLiteral("weather/source"), 3);
    start.SetIni(QStringLiteral("interface/interfacetype"), 4);
    start.SetIni(QStringLiteral("interface/ip"), QStringLiteral("127.0.0.1"));
    start.SetIni(QStringLiteral("interface/port"), peer.port());
    start.SetIni(QStringLiteral("interface/myip"), QStringLiteral("127.0.0.1"));
    // The data set waits on the server until the test has seen the status bar.
    const QByteArray bundle = testsupport::ReadData(QStringLiteral("downloads/bundle_frankfurt.gz"));
    for (const QString& server : {QStringLiteral("/wx1/"), QStringLiteral("/wx2/")}) {
        HttpResponse held = HttpResponse::Held(bundle);
        held.holdLimitMs = 60000;
        start.server.setResponse(server + QStringLiteral("weather_noaa.gz"), held);
        start.server.serveFixture(server + QStringLiteral("get_gribv3.php"),
                                  QStringLiteral("weather/upperair_section.txt"));
    }
    NimbravaView& view = start.Open();
    view.show();
    QVERIFY(start.WaitForStartStep());
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QCoreApplication::processEvents();
    const auto weatherAsked = [&start] {
        for (const auto& request : start.server.requests()) {
            if (request.path.endsWith("/weather_noaa.gz"))
                return true;
        }
        return false;
    };
    QVERIFY(!weatherAsked());

    // The user clicks Connect in the toolbar.
    QAction* connect = view.FindAction(QStringLiteral("actionConnect"));
    QToolButton* button = nullptr;
    for (QToolBar* bar : view.findChildren<QToolBar*>()) {
        if (!button)
            button = qobject_cast<QToolButton*>(bar->widgetForAction(connect));
    }
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(ControllerTestAccess::GetConnectWorker(start.controller)->IsConnected() &&
                                 !ControllerTestAccess::ConnectWaitRunning(start.controller),
                             20000);
    QTRY_VERIFY_WITH_TIMEOUT(weatherAsked(), 10000);
    QLabel* status = view.GetStatusBar()->GetStatusLabel();
    QTRY_VERIFY_WITH_TIMEOUT(
        status->text().startsWith(QStringLiteral("The simulator has no weather from Nimbrava yet")), 10000);
    // The request for the bridge's datagrams goes on the connection's own thread, and the port is
    // bound once its answer is back: on a busy machine that comes after the status bar, and a
    // datagram sent before it would be lost.
    QTRY_VERIFY_WITH_TIMEOUT(start.LogText().contains(QStringLiteral("UDP bind IP:127.0.0.1 Port:%1 ").arg(udpPort)),
                             20000);
    QVERIFY(!peer.UdpClientAddress().isEmpty());

    // The weather comes; with the aircraft known the simulator gets it.
    peer.ClearReceived();
    start.server.releaseHeld();
    QVERIFY(peer.SendAircraftDatagram(QHostAddress::LocalHost, udpPort));
    QTRY_VERIFY_WITH_TIMEOUT(!peer.Received(28).isEmpty(), 30000);
    const QString frame = QString::fromStdString(peer.Received(28).first().GetDataString());
    QVERIFY2(frame.startsWith(QStringLiteral("Press=1012.00:")), qPrintable(frame));
    QVERIFY(!status->text().startsWith(QStringLiteral("The simulator has no weather from Nimbrava yet")));
}

QTEST_MAIN(TestConnectWeather)
#include "tst_connectweather.moc"

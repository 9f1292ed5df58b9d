// The window as a user sees it with aircraft profiles in the work folder: a bridge peer flies an
// aircraft, and the toolbar tells whether a profile is assigned to its title.

#include <QtTest>

#include <QLineEdit>
#include <QToolButton>

#include "core/controller.h"
#include "fsinterface/connectworker.h"
#include "support/bridgepeer.h"
#include "support/controllerrig.h"
#include "support/testdata.h"
#include "ui/nimbravaview.h"
#include "windowstart.h"

using testsupport::BridgePeer;

class TestProfileLookup : public QObject
{
    Q_OBJECT

private slots:
    void toolbarShowsTheAssignedProfile();
};

void TestProfileLookup::toolbarShowsTheAssignedProfile()
{
    BridgePeer peer;
    QVERIFY(peer.isListening());
    const quint16 udpPort = BridgePeer::FreeUdpPort();
    QVERIFY(udpPort != 0);
    peer.SetUdpPort(udpPort);
    aviation::structs::AircraftData aircraft = BridgePeer::DefaultAircraft();
    aircraft.title = L"Unlisted Jet";
    peer.SetAircraft(aircraft);

    WindowStart rig;
    rig.SetIni(QStringLiteral("interface/interfacetype"), 4);
    rig.SetIni(QStringLiteral("interface/ip"), QStringLiteral("127.0.0.1"));
    rig.SetIni(QStringLiteral("interface/port"), peer.port());
    rig.SetIni(QStringLiteral("interface/myip"), QStringLiteral("127.0.0.1"));
    NimbravaView& view = rig.Open();
    QVERIFY(rig.WaitForStartStep());
    QVERIFY(testsupport::CopyDataFolder(QStringLiteral("aircraft/profiles"), rig.settings->getAircraftFilesFolder()));
    QToolButton* button = view.GetChecklistButton();
    auto picture = [button] { return button->property("picture").toString(); };

    rig.controller->OnConnectClicked();
    QVERIFY(testsupport::SettleWorkers(*rig.controller));
    QVERIFY(rig.controller->GetConnectWorker()->IsConnected());
    // The bridge sends the aircraft to the port it named once the program has asked for it.
    QTRY_VERIFY_WITH_TIMEOUT(!peer.UdpClientAddress().isEmpty(), 20000);
    auto fly = [&](const std::wstring& title) {
        aircraft.title = title;
        peer.SetAircraft(aircraft);
        return peer.SendAircraftDatagram(QHostAddress::LocalHost, udpPort) &&
               QTest::qWaitFor(
                   [&] { return view.GetAircraftTitleEdit()->text() == QString::fromStdWString(title); }, 20000);
    };

    // No profile lists this title: the field shows it, the button keeps looking.
    QVERIFY(fly(L"Unlisted Jet"));
    QCOMPARE(picture(), QStringLiteral(":/images/search"));
    QCOMPARE(button->toolTip(), QString());

    // One of the titles the profile list assigns: the profile's checklist is offered.
    QVERIFY(fly(L"Cessna 172 Skyhawk"));
    QCOMPARE(picture(), QStringLiteral(":/images/checklist"));
    QCOMPARE(button->toolTip(), QStringLiteral("/home/pilot/checklists/c172.pdf"));
    QVERIFY(!button->icon().isNull());
}

QTEST_MAIN(TestProfileLookup)
#include "tst_profilelookup.moc"

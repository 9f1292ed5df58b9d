// The window as a user sees it with aircraft profiles in the work folder: a bridge peer flies an
// aircraft, and the toolbar tells whether a profile is assigned to its title, also one assigned just now.

#include <QtTest>

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>

#include "aircraft/dlgaircraftassign.h"
#include "core/controller.h"
#include "fsinterface/connectworker.h"
#include "support/bridgepeer.h"
#include "support/controllerrig.h"
#include "support/testdata.h"
#include "ui/nimbravaview.h"
#include "windowstart.h"

using testsupport::BridgePeer;

namespace {

// The window connected to a bridge peer, with the aircraft profiles of the fixtures in its work
// folder; Fly makes the peer report a title and waits until the window shows it.
struct FlyingRig
{
    BridgePeer peer;
    quint16 udpPort = 0;
    aviation::structs::AircraftData aircraft = BridgePeer::DefaultAircraft();
    WindowStart rig;
    NimbravaView* view = nullptr;

    bool Start()
    {
        udpPort = BridgePeer::FreeUdpPort();
        if (!peer.isListening() || udpPort == 0)
            return false;
        peer.SetUdpPort(udpPort);
        aircraft.title = L"Unlisted Jet";
        peer.SetAircraft(aircraft);
        rig.SetIni(QStringLiteral("interface/interfacetype"), 4);
        rig.SetIni(QStringLiteral("interface/ip"), QStringLiteral("127.0.0.1"));
        rig.SetIni(QStringLiteral("interface/port"), peer.port());
        rig.SetIni(QStringLiteral("interface/myip"), QStringLiteral("127.0.0.1"));
        view = &rig.Open();
        return rig.WaitForStartStep() &&
               testsupport::CopyDataFolder(QStringLiteral("aircraft/profiles"), rig.settings->getAircraftFilesFolder());
    }

    bool Connect()
    {
        rig.controller->OnConnectClicked();
        // The bridge sends the aircraft to the port it named once the program has asked for it.
        return testsupport::SettleWorkers(*rig.controller) && rig.controller->GetConnectWorker()->IsConnected() &&
               QTest::qWaitFor([this] { return !peer.UdpClientAddress().isEmpty(); }, 20000);
    }

    bool Fly(const std::wstring& title)
    {
        aircraft.title = title;
        peer.SetAircraft(aircraft);
        return peer.SendAircraftDatagram(QHostAddress::LocalHost, udpPort) &&
               QTest::qWaitFor(
                   [&] { return view->GetAircraftTitleEdit()->text() == QString::fromStdWString(title); }, 20000);
    }

    QString Picture() const { return view->GetChecklistButton()->property("picture").toString(); }
};

} // namespace

class TestProfileLookup : public QObject
{
    Q_OBJECT

private slots:
    void toolbarShowsTheAssignedProfile();
    void titleAssignedInTheDialogIsKnown();
};

void TestProfileLookup::toolbarShowsTheAssignedProfile()
{
    FlyingRig flying;
    QVERIFY(flying.Start());
    QVERIFY(flying.Connect());
    QToolButton* button = flying.view->GetChecklistButton();

    // No profile lists this title: the field shows it, the button keeps looking.
    QVERIFY(flying.Fly(L"Unlisted Jet"));
    QCOMPARE(flying.Picture(), QStringLiteral(":/images/search"));
    QCOMPARE(button->toolTip(), QString());

    // One of the titles the profile list assigns: the profile's checklist is offered.
    QVERIFY(flying.Fly(L"Cessna 172 Skyhawk"));
    QCOMPARE(flying.Picture(), QStringLiteral(":/images/checklist"));
    QCOMPARE(button->toolTip(), QStringLiteral("/home/pilot/checklists/c172.pdf"));
    QVERIFY(!button->icon().isNull());
}

// A user assigns the title the simulator reports to a profile and saves: from the next report on,
// the aircraft is known.
void TestProfileLookup::titleAssignedInTheDialogIsKnown()
{
    FlyingRig flying;
    QVERIFY(flying.Start());
    QVERIFY(flying.Connect());
    QVERIFY(flying.Fly(L"Unlisted Jet"));
    QCOMPARE(flying.Picture(), QStringLiteral(":/images/search"));

    {
        DlgAircraftAssign dialog(flying.rig.settings.get());
        auto* configs = dialog.findChild<QListWidget*>(QStringLiteral("listWidget_configs"));
        QCOMPARE(configs->count(), 1);
        configs->setCurrentRow(0);
        aviation::structs::Aircraft reported;
        reported.title = L"Unlisted Jet";
        dialog.OnUpdateAircraftData(reported);
        dialog.findChild<QPushButton*>(QStringLiteral("pushButton_aircraftassign"))->click();
        dialog.accept();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }

    QVERIFY(flying.Fly(L"Cessna 172 Skyhawk Floats"));
    QVERIFY(flying.Fly(L"Unlisted Jet"));
    QCOMPARE(flying.Picture(), QStringLiteral(":/images/checklist"));
    QCOMPARE(flying.view->GetChecklistButton()->toolTip(), QStringLiteral("/home/pilot/checklists/c172.pdf"));
}

QTEST_MAIN(TestProfileLookup)
#include "tst_profilelookup.moc"

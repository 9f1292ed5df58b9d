// The window as a user sees it with aircraft profiles in the work folder: a bridge peer flies an
// aircraft, and the toolbar tells whether a profile is assigned to its title, also one assigned just
// now or made in the aircraft editor.

#include <QtTest>

#include <QAction>
#include <QDialogButtonBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTextDocument>
#include <QToolButton>

#include "aircraft/aircraftconfigstore.h"
#include "aircraftui/dlgaircraftassign.h"
#include "aircraftui/mainwindowaircraftconfig.h"
#include "core/controller.h"
#include "core/controllertestseam.h"
#include "fsinterface/connectworker.h"
#include "support/bridgepeer.h"
#include "support/controllerrig.h"
#include "support/testdata.h"
#include "ui/nimbravaview.h"
#include "windowstart.h"

using testsupport::BridgePeer;

namespace {

// The window connected to a bridge peer, with the aircraft profiles of the fixtures in its work
// folder (or none); Fly makes the peer report a title and waits until the window shows it.
struct FlyingRig
{
    BridgePeer peer;
    quint16 udpPort = 0;
    aviation::structs::AircraftData aircraft = BridgePeer::DefaultAircraft();
    WindowStart rig;
    NimbravaView* view = nullptr;

    bool Start(bool profiles = true)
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
               (!profiles || testsupport::CopyDataFolder(QStringLiteral("aircraft/profiles"),
                                                         rig.settings->getAircraftFilesFolder()));
    }

    bool Connect()
    {
        rig.controller->OnConnectClicked();
        // The bridge sends the aircraft to the port it named once the program has asked for it.
        return testsupport::SettleWorkers(*rig.controller) &&
               ControllerTestAccess::GetConnectWorker(rig.controller)->IsConnected() &&
               QTest::qWaitFor([this] { return !peer.UdpClientAddress().isEmpty(); }, 20000);
    }

    bool Fly(const std::wstring& title)
    {
        aircraft.title = title;
        peer.SetAircraft(aircraft);
        return peer.SendAircraftDatagram(QHostAddress::LocalHost, udpPort) &&
               QTest::qWaitFor([&] { return view->GetAircraftTitleEdit()->text() == QString::fromStdWString(title); },
                               20000);
    }

    QString Picture() const { return view->GetChecklistButton()->property("picture").toString(); }
};

} // namespace

class TestProfileLookup : public QObject
{
    Q_OBJECT

private slots:
    void toolbarShowsTheAssignedProfile();
    void checklistPathShownAsPlainText();
    void titleAssignedInTheDialogIsKnown();
    void profileMadeInTheEditorIsKnown();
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

void TestProfileLookup::checklistPathShownAsPlainText()
{
    FlyingRig flying;
    QVERIFY(flying.Start());
    // A checklist whose path looks like markup.
    const QString profile = flying.rig.settings->getAircraftFilesFolder() + QStringLiteral("C172.cfg");
    const QString path = QStringLiteral("/home/pilot/<b>c172</b> & notes.pdf");
    AircraftConfigStore store;
    QVERIFY(store.LoadAircraftConfig(profile));
    aviation::structs::Aircraft record = store.GetAircraft();
    record.checklistPath = path.toStdWString();
    QVERIFY(store.SaveAircraftConfig(profile, record));
    QVERIFY(flying.Connect());
    QVERIFY(flying.Fly(L"Cessna 172 Skyhawk"));

    // The tooltip shows the path as it stands, and the button opens that very file.
    QToolButton* button = flying.view->GetChecklistButton();
    QCOMPARE(button->toolTip(), Qt::convertFromPlainText(path, Qt::WhiteSpaceNormal));
    QVERIFY(button->toolTip().contains(QStringLiteral("&lt;b&gt;c172&lt;/b&gt; &amp; notes.pdf")));
    button->click();
    QCOMPARE(flying.rig.opened, QList<QUrl>{QUrl::fromLocalFile(path)});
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

// A user with no profiles yet makes one for the aircraft the simulator flies: Tools > Aircraft
// Editor, "Load from FSUIPC", Save As, "Assign Aircafts" with the simulator's title, Save, and the
// editor closed. The toolbar then knows the aircraft, without another title coming first.
void TestProfileLookup::profileMadeInTheEditorIsKnown()
{
    FlyingRig flying;
    QVERIFY(flying.Start(false));
    QVERIFY(flying.Connect());
    QVERIFY(flying.Fly(L"Cessna 172 Skyhawk"));
    QCOMPARE(flying.Picture(), QStringLiteral(":/images/search"));

    flying.view->FindAction(QStringLiteral("actionAircraft_Editor"))->trigger();
    QPointer<MainWindowAircraftConfig> editor = flying.view->findChild<MainWindowAircraftConfig*>();
    QVERIFY(editor && editor->isVisible());
    auto field = [&editor](const char* name) { return editor->findChild<QLineEdit*>(QLatin1String(name)); };
    auto trigger = [&editor](const char* name) { editor->findChild<QAction*>(QLatin1String(name))->trigger(); };

    // The reads wait for the worker's next start, which the program makes on its own.
    trigger("actionLoad_from_FSUIPC");
    QVERIFY(QTest::qWaitFor([&] { return field("lineEdit_AircraftName")->text() == "Cessna 172 Skyhawk"; }, 20000));
    QCOMPARE(field("lineEdit_Registration")->text(), QStringLiteral("D-EABC"));
    QVERIFY(QTest::qWaitFor(
        [&] { return editor->findChild<QTableWidget*>(QStringLiteral("tableWidget_payload"))->rowCount() == 2; },
        20000));
    field("lineEdit_CruiseSpeed")->setText(QStringLiteral("122"));
    field("lineEdit_path_checklist")->setText(QStringLiteral("/home/pilot/checklists/c172.pdf"));

    const QString folder = flying.rig.settings->getAircraftFilesFolder();
    const QString profile = QDir::toNativeSeparators(folder + QStringLiteral("cessna_172_skyhawk.cfg"));
    testsupport::FakePrompt& prompt = flying.rig.prompt;
    prompt.paths << profile;
    trigger("actionSave_As");
    QCOMPARE(prompt.choosers.constLast().folder, profile);
    QCOMPARE(editor->windowTitle(), QStringLiteral("AircraftConfig Editor - ") + profile);

    // In the dialog: the new profile, chosen, gets the title the simulator reports.
    QString assigned;
    flying.rig.runner.onDialog = [&](QDialog& dialog) {
        prompt.paths << profile;
        dialog.findChild<QPushButton*>(QStringLiteral("pushButton_config_new"))->click();
        dialog.findChild<QListWidget*>(QStringLiteral("listWidget_configs"))->setCurrentRow(0);
        auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("lineEdit_aircraftname"));
        if (!QTest::qWaitFor([name] { return !name->text().isEmpty(); }, 20000))
            return int(QDialog::Rejected);
        assigned = name->text();
        dialog.findChild<QPushButton*>(QStringLiteral("pushButton_aircraftassign"))->click();
        dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Save)->click();
        return dialog.result();
    };
    trigger("actionAssign_Aircafts");
    QCOMPARE(assigned, QStringLiteral("Cessna 172 Skyhawk"));
    trigger("actionSave");
    QVERIFY(prompt.shown.isEmpty());
    editor->close();
    QTRY_VERIFY(editor.isNull());

    QVERIFY(flying.peer.SendAircraftDatagram(QHostAddress::LocalHost, flying.udpPort));
    QTRY_COMPARE_WITH_TIMEOUT(flying.Picture(), QStringLiteral(":/images/checklist"), 20000);
    QCOMPARE(flying.view->GetChecklistButton()->toolTip(), QStringLiteral("/home/pilot/checklists/c172.pdf"));
    AircraftConfigStore store;
    QVERIFY(store.LoadAircraftConfig(profile));
    const aviation::structs::Aircraft saved = store.GetAircraft();
    QCOMPARE(saved.cruiseSpeed, 122);
    QCOMPARE(QString::fromStdWString(saved.atcId), QStringLiteral("D-EABC"));
    QCOMPARE(saved.payload.GetStationCount(), 2);
}

QTEST_MAIN(TestProfileLookup)
#include "tst_profilelookup.moc"

// The aircraft editor reading the simulator through a real connection worker on a scripted
// interface: "Load from FSUIPC", failed reads, the assignment dialog fed every two seconds, and the
// folder scan run from the menu.

#include <QtTest>

#include <QCheckBox>
#include <QDialog>
#include <QTimer>

#include "editorrig.h"
#include "support/simobjects.h"
#include "support/workerrig.h"

namespace {

// The simulator's aircraft as a scripted interface reports it.
aviation::structs::AircraftData SimAircraft(const std::wstring& title = L"Cessna 172 Skyhawk")
{
    // Each identity and weight value differs from FullProfile's, so every form field shows which
    // source it came from. The fuel flow and cruise speed of 99 let simulatorFillsForm prove that
    // those two stay the profile's 5300.75 and 450.
    aviation::structs::AircraftData data;
    data.title = title;
    data.atcId = L"D-EFGH";
    data.atcType = L"172 Skyhawk";
    data.atcModel = L"C172";
    data.manufacturer = L"Cessna";
    data.emptyWeight = 1691.5f;
    data.maxTakeOffWeight = 2550.0f;
    data.maxLandingWeight = 2550.0f;
    data.maxRampWeight = 2558.25f;
    data.fuelFlow = 99.0f;
    data.cruiseSpeed = 99;
    return data;
}

// Every station comes with a maximum of 0 and type 0. The editor still shows a type per station,
// as kSimPayload lists.
aviation::structs::AircraftPayload SimPayload()
{
    aviation::structs::AircraftPayload payload;
    payload.AddStation(AircraftPayloadStation(L"Pilot", 170.0f, 0.0f, 0));
    payload.AddStation(AircraftPayloadStation(L"Rear Pax", 340.0f, 0.0f, 0));
    payload.AddStation(AircraftPayloadStation(L"Baggage Area", 50.5f, 0.0f, 0));
    return payload;
}

// Rows in Editor::Payload's "name|weight|max|type" form. A zero maximum shows as an empty cell.
const QStringList kSimPayload{QStringLiteral("Pilot|170||Pilot"), QStringLiteral("Rear Pax|340||Passenger"),
                              QStringLiteral("Baggage Area|50.5||Cargo")};

} // namespace

class TestAircraftEditorSimulator : public QObject
{
    Q_OBJECT

private slots:
    void simulatorFillsForm();
    void failedReadsKeepForm_data();
    void failedReadsKeepForm();
    void assignDialogFollowsSimulator();
    void folderScanFromMenu();
};

// The menu action only queues the worker's two read jobs. The form changes once those jobs finish,
// and the simulator's identity, weights and payload then replace the profile's.
void TestAircraftEditorSimulator::simulatorFillsForm()
{
    WorkerRig<> rig;
    QVERIFY(rig.Connect());
    rig.factory.Last()->SetAircraftData(SimAircraft());
    rig.factory.Last()->SetAircraftPayload(SimPayload());
    Editor editor(&rig.settings, &rig.worker);
    editor.window->SetAircraft(FullProfile());

    editor.Trigger(QStringLiteral("actionLoad_from_FSUIPC"));
    // Queued only: they run with the worker's next start, ahead of what is queued after them.
    QCOMPARE(rig.worker.GetJobCount(), 2);
    // The worker has not run yet, so the form still shows FullProfile's title.
    QCOMPARE(editor.Text(QStringLiteral("lineEdit_AircraftName")), QStringLiteral("Boeing 737-800"));
    // Counted first, so only the jobs ending during this run are collected below.
    const int before = rig.finished.count();
    // A fuel job queued after the editor's two. The ends list proves both editor jobs finished
    // ahead of it. Index 1 of each finished entry holds the job's text.
    QVERIFY(rig.Run({Job(JobGetFuel, QStringLiteral("Loadeditor request fuel"))}));
    QStringList ends;
    for (int i = before; i < rig.finished.count(); ++i)
        ends << rig.finished.at(i).at(1).toString();
    QCOMPARE(ends, (QStringList{"Get AcData for Aircrafteditor", "Get AcPayload for Aircrafteditor",
                                "Loadeditor request fuel"}));

    QCOMPARE(editor.Text(QStringLiteral("lineEdit_AircraftName")), QStringLiteral("Cessna 172 Skyhawk"));
    QCOMPARE(editor.Text(QStringLiteral("lineEdit_Registration")), QStringLiteral("D-EFGH"));
    QCOMPARE(editor.Text(QStringLiteral("lineEdit_Type")), QStringLiteral("172 Skyhawk"));
    QCOMPARE(editor.Text(QStringLiteral("lineEdit_IcaoCode")), QStringLiteral("C172"));
    QCOMPARE(editor.Text(QStringLiteral("lineEdit_manufacturer")), QStringLiteral("Cessna"));
    // FullProfile had a checklist path. The simulator brings none, and the field is cleared rather
    // than kept.
    QCOMPARE(editor.Text(QStringLiteral("lineEdit_path_checklist")), QString());
    QCOMPARE(editor.Text(QStringLiteral("lineEdit_emptyWeight")), QStringLiteral("1691.5"));
    QCOMPARE(editor.Text(QStringLiteral("lineEdit_maxRamp")), QStringLiteral("2558.25"));
    QCOMPARE(editor.Payload(), kSimPayload);

    // Fuel, speeds, passengers and the tables are the profile's still, and go with the next save.
    editor.window->ReadForm();
    // The record as the form reads back, after ReadForm.
    const Aircraft read = editor.window->GetAircraft();
    const Aircraft profile = FullProfile();
    for (const char* field : {"fuel", "speeds", "paxAsWeight", "paxWeight", "author", "version"})
        QCOMPARE(AircraftField(read, QLatin1String(field)), AircraftField(profile, QLatin1String(field)));
    // FullProfile lists its descents as 10000 then 3000. They come back sorted by altitude, 3000
    // first.
    QCOMPARE(AircraftField(read, QStringLiteral("descent")), QStringLiteral("3000/180/800/900;10000/250/1500/1200.5"));
    // The simulator's weights replace the profile's, so the million-pound take-off weight gives
    // way to 2550.
    QCOMPARE(AircraftField(read, QStringLiteral("weights")), QStringLiteral("1691.5/2550/2550/2558.25/0"));
    // The type codes 1, 2 and 5 go with the Pilot, Passenger and Cargo types the table shows. This
    // matches FullProfile, where 1 shows as Pilot and 5 as Cargo.
    QCOMPARE(AircraftField(read, QStringLiteral("payload")),
             QStringLiteral("Pilot:0:0:1;Rear Pax:0:0:2;Baggage Area:0:0:5"));
    // A successful read logs nothing.
    QVERIFY(editor.LogTexts().isEmpty());
}

// situation names the setup. identityRead and payloadRead say which of the two reads is expected
// to reach the form.
void TestAircraftEditorSimulator::failedReadsKeepForm_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<bool>("identityRead");
    QTest::addColumn<bool>("payloadRead");

    // The rig never connects, so both reads fail.
    QTest::newRow("never connected") << "never connected" << false << false;
    // The worker still holds the aircraft it read before the connection went.
    QTest::newRow("connection gone") << "disconnected" << false << false;
    QTest::newRow("aircraft read fails") << "aircraft fails" << false << true;
    QTest::newRow("payload read fails") << "payload fails" << true << false;
}

void TestAircraftEditorSimulator::failedReadsKeepForm()
{
    QFETCH(QString, situation);
    QFETCH(bool, identityRead);
    QFETCH(bool, payloadRead);
    WorkerRig<> rig;
    // Every case but "never connected" connects and scripts a title unlike both FullProfile's and
    // SimAircraft's default.
    if (situation != QLatin1String("never connected")) {
        QVERIFY(rig.Connect());
        rig.factory.Last()->SetAircraftData(SimAircraft(L"Another Aircraft"));
        rig.factory.Last()->SetAircraftPayload(SimPayload());
    }
    if (situation == QLatin1String("disconnected")) {
        // Both reads run once and then the connection closes. The editor's later reads find the
        // worker disconnected.
        QVERIFY(rig.Run({Job(JobAircraftData, QStringLiteral("Aircraft data")),
                         Job(JobGetPayload, QStringLiteral("Loadeditor request payload")),
                         Job(JobDisconnect, QStringLiteral("Disconnect"))}));
        QVERIFY(!rig.worker.IsConnected());
    } else if (situation == QLatin1String("aircraft fails")) {
        // A NotConnected result is queued for the next GetAircraftData call, so only the aircraft
        // read fails.
        rig.factory.Last()->QueueResults(QStringLiteral("GetAircraftData"), {FsInterfaceBase::NotConnected});
    } else if (situation == QLatin1String("payload fails")) {
        rig.factory.Last()->QueueResults(QStringLiteral("GetAircraftPayload"), {FsInterfaceBase::NotConnected});
    }
    Editor editor(&rig.settings, &rig.worker);
    editor.window->SetAircraft(FullProfile());
    editor.Trigger(QStringLiteral("actionLoad_from_FSUIPC"));
    // With no jobs given, this runs what the editor queued.
    QVERIFY(rig.Run());

    QCOMPARE(editor.Text(QStringLiteral("lineEdit_AircraftName")),
             identityRead ? QStringLiteral("Another Aircraft") : QStringLiteral("Boeing 737-800"));
    QCOMPARE(editor.Text(QStringLiteral("lineEdit_emptyWeight")),
             identityRead ? QStringLiteral("1691.5") : QStringLiteral("91300.5"));
    QCOMPARE(editor.Payload(), payloadRead ? kSimPayload : kFullProfilePayload);
    if (!identityRead)
        QCOMPARE(AircraftField(editor.window->GetAircraft(), QStringLiteral("title")),
                 QStringLiteral("Boeing 737-800"));
    // One log line per failed read. For example, "never connected" gives 2 and "aircraft fails"
    // gives 1.
    const int failures = int(!identityRead) + int(!payloadRead);
    QCOMPARE(editor.LogTexts().size(), failures);
    for (const QList<QVariant>& line : editor.log) {
        QVERIFY2(line.at(0).toString().startsWith(QStringLiteral("(AircraftEditor) - Reading the aircraft from the "
                                                                 "simulator failed")),
                 qPrintable(line.at(0).toString()));
        // Every failure line carries 2 as its second argument.
        QCOMPARE(line.at(1).toInt(), 2);
    }
}

// While the assign dialog is open, each tick of its timer queues one aircraft read. Each finished
// read copies the simulator's title into the dialog's name field. The dialog never touches the
// editor's own record.
void TestAircraftEditorSimulator::assignDialogFollowsSimulator()
{
    WorkerRig<> rig;
    // Copies the fixture profiles so the assign dialog has something to list.
    QVERIFY(testsupport::CopyDataFolder(QStringLiteral("aircraft/assign"), rig.settings.getAircraftFilesFolder()));
    QVERIFY(rig.Connect());
    // Kept so the test can change what the interface reports while the dialog is open.
    std::shared_ptr<testsupport::ScriptedFsState> simulator = rig.factory.Last();
    simulator->SetAircraftData(SimAircraft());
    Editor editor(&rig.settings, &rig.worker);
    editor.window->SetAircraft(FullProfile());
    // Counts reloads of the aircraft list. A cancelled dialog must leave it at 0.
    QSignalSpy listChanged(editor.window.data(), &MainWindowAircraftConfig::sigAircraftListChanged);
    auto* timer = editor.window->findChild<QTimer*>(QStringLiteral("timer_assignAircraft"));
    QVERIFY(!timer->isActive());

    // A snapshot of the timer, the worker's queue and the name field at one step.
    struct Seen
    {
        bool timerActive;
        int interval;
        int queued;
        QString name;
    };
    QList<Seen> seen;
    // The scripted runner calls this instead of running the dialog. The callback ticks the timer
    // and runs the worker between ticks.
    editor.runner.onDialog = [&](QDialog& dialog) {
        auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("lineEdit_aircraftname"));
        // Emits timeout at once through invokeMethod, without waiting two seconds.
        auto tick = [&] { QMetaObject::invokeMethod(timer, "timeout"); };
        auto note = [&] {
            seen.append({timer->isActive(), timer->interval(), rig.worker.GetJobCount(), name->text()});
        };
        // Ticks while the read waits for the worker add nothing to the queue.
        tick();
        tick();
        note();
        // Running the worker brings SimAircraft's title into the field (seen[1]).
        rig.Run();
        note();
        // A changed title reaches the field on the next tick and run (seen[2]).
        simulator->SetAircraftData(SimAircraft(L"Cessna 172 Skyhawk Floats"));
        tick();
        rig.Run();
        note();
        // A failed read leaves the field; the next tick reads again.
        simulator->QueueResults(QStringLiteral("GetAircraftData"), {FsInterfaceBase::NotConnected});
        // Set together with the failure. This title showing up would mean a failed read had filled
        // the field.
        simulator->SetAircraftData(SimAircraft(L"Never Shown"));
        tick();
        rig.Run();
        note();
        // The tick after the failure queues a read again (seen[4].queued is 1).
        tick();
        note();
        // Rejecting cancels the dialog.
        return int(QDialog::Rejected);
    };
    editor.Trigger(QStringLiteral("actionAssign_Aircafts"));

    // Exactly one dialog was shown, identified by its title.
    QCOMPARE(editor.runner.dialogTitles, QStringList{QStringLiteral("Aircraft Editor Assign")});
    QCOMPARE(seen.size(), 5);
    for (const Seen& step : seen) {
        // The timer ran at a 2000 ms interval at every snapshot.
        QVERIFY(step.timerActive);
        QCOMPARE(step.interval, 2000);
    }
    QCOMPARE(seen.at(0).queued, 1);
    QCOMPARE(seen.at(0).name, QString());
    QCOMPARE(seen.at(1).name, QStringLiteral("Cessna 172 Skyhawk"));
    QCOMPARE(seen.at(2).name, QStringLiteral("Cessna 172 Skyhawk Floats"));
    QCOMPARE(seen.at(3).name, QStringLiteral("Cessna 172 Skyhawk Floats"));
    QCOMPARE(seen.at(4).queued, 1);
    // Closing the dialog stops the timer.
    QVERIFY(!timer->isActive());
    // Cancelled: the list stayed, nobody reads it again.
    QCOMPARE(listChanged.count(), 0);
    // The editor's own form and record never change.
    QCOMPARE(editor.Text(QStringLiteral("lineEdit_AircraftName")), QStringLiteral("Boeing 737-800"));
    QCOMPARE(AircraftField(editor.window->GetAircraft(), QStringLiteral("title")), QStringLiteral("Boeing 737-800"));
}

// Scanning a simulator folder from the menu writes the aircraft list. Saving from the assign
// dialog makes the list change once more.
void TestAircraftEditorSimulator::folderScanFromMenu()
{
    FileRig rig;
    Editor& editor = rig.editor;
    // Builds a simulator object tree under the temporary home. The editor is then pointed at it.
    const QString airplanes = testsupport::MakeSimObjects(rig.home.home() + QStringLiteral("/Sim"));
    rig.settings->setPathSim(rig.home.home() + QStringLiteral("/Sim"));
    editor.window->SetAircraft(FullProfile());
    QSignalSpy listChanged(editor.window.data(), &MainWindowAircraftConfig::sigAircraftListChanged);
    int rows = -1;
    // Records how many aircraft the scan found and checks the select box. The entry count below
    // shows this selected every row.
    editor.runner.onDialog = [&](QDialog& dialog) {
        auto* table = dialog.findChild<QTableWidget*>(QStringLiteral("tableWidget"));
        rows = table->rowCount();
        dialog.findChild<QCheckBox*>(QStringLiteral("checkBox_select"))->setChecked(true);
        return int(QDialog::Accepted);
    };
    editor.Trigger(QStringLiteral("actionCreate_Configs_from_Aircraft_folder"));
    QCOMPARE(editor.runner.dialogTitles, QStringList{QStringLiteral("Select Aircrafts")});
    QVERIFY(rows > 0);
    AircraftConfigStore store;
    // The list file in the aircraft files folder holds one entry per selected row.
    QVERIFY(store.LoadAircraftList(AircraftConfigStore::ListPath(rig.profiles)));
    QCOMPARE(store.GetEntries().size(), rows);
    AircraftConfigEntry entry;
    // The fixture tree yields an entry with this title.
    QVERIFY(store.FindEntryByTitle(QStringLiteral("Cessna 172SP"), entry));
    QVERIFY(!airplanes.isEmpty());
    // Those who offer profiles read the list again at once.
    QCOMPARE(listChanged.count(), 1);
    // So they do after the assignments were saved.
    editor.runner.onDialog = [](QDialog& dialog) {
        // Accepting inside the callback makes the dialog save its assignments.
        dialog.accept();
        return int(QDialog::Accepted);
    };
    editor.Trigger(QStringLiteral("actionAssign_Aircafts"));
    QCOMPARE(listChanged.count(), 2);
    // The editor's own record stays.
    QCOMPARE(editor.Text(QStringLiteral("lineEdit_AircraftName")), QStringLiteral("Boeing 737-800"));
}

QTEST_MAIN(TestAircraftEditorSimulator)
#include "tst_aircrafteditorsimulator.moc"

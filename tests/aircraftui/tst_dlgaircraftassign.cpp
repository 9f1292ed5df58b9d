// The assignment dialog offscreen on a real aircraft list: profiles, their titles, the simulator's
// title, and what reaches the file on Save (and what does not on Cancel or a failed write).

#include <QtTest>

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>

#include "aircraft/aircraftconfigstore.h"
#include "aircraftui/dlgaircraftassign.h"
#include "services/settings.h"
#include "support/fakeprompt.h"
#include "support/filesizelimit.h"
#include "support/programsettings.h"
#include "support/scriptedrunner.h"
#include "support/temporaryhome.h"
#include "support/testdata.h"
#include "support/textfile.h"

using testsupport::FakePrompt;
using testsupport::ReadFile;

namespace {

// One fresh home per test: settings point at a work folder under the temporary home, the aircraft
// files folder is filled from the "aircraft/assign" test data, and listPath is the list file
// inside that folder. The prompt and runner are handed to every dialog Open makes, so tests read
// from them what the dialog asked, showed or put in a menu.
struct Rig
{
    // Declared first, so the temporary home exists before the constructor body puts the work
    // folder under it.
    testsupport::TemporaryHome home;
    std::unique_ptr<Settings> settings;
    QString profiles;
    QString listPath;
    FakePrompt prompt;
    testsupport::ScriptedRunner runner;

    Rig()
    {
        settings = testsupport::ProgramSettings();
        settings->setWorkFolder(home.home() + QStringLiteral("/work/"));
        profiles = settings->getAircraftFilesFolder();
        listPath = AircraftConfigStore::ListPath(profiles);
        // A failed copy is recorded as a test failure, but QVERIFY only returns from this
        // constructor, so the calling test still runs on.
        QVERIFY(testsupport::CopyDataFolder(QStringLiteral("aircraft/assign"), profiles));
    }

    // Each call builds a new dialog over the same settings, prompt and runner. A second Open in
    // one test therefore loads what the first dialog saved, and the prompt's records pile up
    // across both dialogs.
    std::unique_ptr<DlgAircraftAssign> Open()
    {
        auto dialog = std::make_unique<DlgAircraftAssign>(settings.get());
        dialog->SetPrompt(&prompt);
        dialog->SetModalRunner(&runner);
        return dialog;
    }
};

QListWidget* Configs(QDialog& dialog)
{
    // Looked up by object name; a missing child gives null, which the tests dereference without
    // checking.
    return dialog.findChild<QListWidget*>(QStringLiteral("listWidget_configs"));
}

QListWidget* Titles(QDialog& dialog)
{
    return dialog.findChild<QListWidget*>(QStringLiteral("listWidget_aircrafts"));
}

QStringList Texts(QListWidget* list)
{
    // Rows top to bottom; an empty list gives an empty QStringList, which comparisons with
    // QStringList() rely on.
    QStringList texts;
    for (int row = 0; row < list->count(); ++row)
        texts << list->item(row)->text();
    return texts;
}

QPushButton* Button(QDialog& dialog, const char* name)
{
    return dialog.findChild<QPushButton*>(QLatin1String(name));
}

QPushButton* Save(QDialog& dialog)
{
    // The Save button of the first button box found in the dialog.
    return dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Save);
}

void SetTitle(DlgAircraftAssign& dialog, const std::wstring& title)
{
    // Only the title is set; the other fields keep their defaults. OnUpdateAircraftData receives
    // the record as the simulator's data would arrive.
    aviation::structs::Aircraft aircraft;
    aircraft.title = title;
    dialog.OnUpdateAircraftData(aircraft);
}

// The list file's groups with their filename and titles: "group|filename|titles joined by ;".
QStringList Groups(const QString& path)
{
    QSettings file(path, QSettings::IniFormat);
    QStringList groups;
    for (const QString& group : file.childGroups()) {
        file.beginGroup(group);
        QStringList titles;
        // beginReadArray returns the stored size, or 0 when the group has no "variations" array. A
        // group without titles then ends in an empty last field, as in
        // "boeing_737|boeing_737.cfg|".
        const int size = file.beginReadArray(QStringLiteral("variations"));
        for (int i = 0; i < size; ++i) {
            file.setArrayIndex(i);
            titles << file.value(QStringLiteral("name")).toString();
        }
        file.endArray();
        groups << QStringList{group, file.value(QStringLiteral("filename")).toString(), titles.join(QLatin1Char(';'))}
                      .join(QLatin1Char('|'));
        file.endGroup();
    }
    return groups;
}

} // namespace

class TestDlgAircraftAssign : public QObject
{
    Q_OBJECT

private slots:
    void loadsListWithBareNames();
    void assignTwiceSurvivesSave();
    void erase_data();
    void erase();
    void newProfile_data();
    void newProfile();
    void simulatorTitleReplacesName();
    void cancelLeavesFile();
    void failedWriteKeepsDialog();
    void unreadableListOffersNoSave();
};

void TestDlgAircraftAssign::loadsListWithBareNames()
{
    Rig rig;
    auto dialog = rig.Open();
    // Profiles are shown by file name without ".cfg", while GetEntries keeps the full filename.
    // Nothing is selected at first, so the titles list is empty and Save is enabled.
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Aircraft Editor Assign"));
    QCOMPARE(Texts(Configs(*dialog)), (QStringList{QStringLiteral("B738"), QStringLiteral("C172")}));
    QCOMPARE(Configs(*dialog)->currentRow(), -1);
    QCOMPARE(Titles(*dialog)->count(), 0);
    QStringList names;
    for (const AircraftConfigEntry& entry : dialog->GetEntries())
        names << entry.filename;
    QCOMPARE(names, (QStringList{QStringLiteral("B738.cfg"), QStringLiteral("C172.cfg")}));
    QVERIFY(Save(*dialog)->isEnabled());
}

void TestDlgAircraftAssign::assignTwiceSurvivesSave()
{
    Rig rig;
    {
        // The first dialog assigns and saves, and is destroyed at the end of this block; the
        // second one reads the saved file back.
        auto dialog = rig.Open();
        // Without a profile chosen there is nothing to assign to.
        SetTitle(*dialog, L"Bridge Jet");
        Button(*dialog, "pushButton_aircraftassign")->click();
        // Row 1 is C172. Before the assign click its only title is the seeded one, so the click
        // with no profile chosen added nothing.
        Configs(*dialog)->setCurrentRow(1);
        QCOMPARE(Texts(Titles(*dialog)), QStringList{QStringLiteral("Cessna 172 Skyhawk")});
        Button(*dialog, "pushButton_aircraftassign")->click();
        // The same title assigned twice is kept twice; both the reloaded dialog and the file show
        // the duplicate.
        Button(*dialog, "pushButton_aircraftassign")->click();
        Save(*dialog)->click();
        // A successful save accepts the dialog.
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
    }
    auto dialog = rig.Open();
    Configs(*dialog)->setCurrentRow(1);
    const QStringList expected{QStringLiteral("Cessna 172 Skyhawk"), QStringLiteral("Bridge Jet"),
                               QStringLiteral("Bridge Jet")};
    QCOMPARE(Texts(Titles(*dialog)), expected);
    Configs(*dialog)->setCurrentRow(0);
    // B738's two titles are untouched by the edits to C172.
    QCOMPARE(Titles(*dialog)->count(), 2);
    // Written back with bare file names.
    QCOMPARE(Groups(rig.listPath),
             (QStringList{QStringLiteral("B738|B738.cfg|Boeing 737-800;Boeing 737-800 Winglets"),
                          QStringLiteral("C172|C172.cfg|Cessna 172 Skyhawk;Bridge Jet;Bridge Jet")}));
}

void TestDlgAircraftAssign::erase_data()
{
    QTest::addColumn<bool>("title");
    QTest::addColumn<QStringList>("configs");
    QTest::addColumn<int>("current");
    QTest::addColumn<QStringList>("titles");

    // With B738 and its first title selected, erasing from the titles list leaves "Boeing 737-800
    // Winglets" with B738 still current. Erasing from the profiles list removes B738, leaving only
    // C172 and no current row.
    QTest::newRow("a title: its profile stays chosen")
        << true << QStringList{"B738", "C172"} << 0 << QStringList{"Boeing 737-800 Winglets"};
    QTest::newRow("a profile: none chosen") << false << QStringList{"C172"} << -1 << QStringList();
}

void TestDlgAircraftAssign::erase()
{
    QFETCH(bool, title);
    QFETCH(QStringList, configs);
    QFETCH(int, current);
    QFETCH(QStringList, titles);
    Rig rig;
    auto dialog = rig.Open();
    Configs(*dialog)->setCurrentRow(0);
    Titles(*dialog)->setCurrentRow(0);
    QListWidget* list = title ? Titles(*dialog) : Configs(*dialog);
    // Emitting the signal runs the dialog's context-menu handler without a mouse event. The
    // scripted runner records the entries of the menu the handler builds: only "Erase".
    emit list->customContextMenuRequested(QPoint(2, 2));
    QCOMPARE(rig.runner.menuTexts, QStringList{QStringLiteral("Erase")});
    QCOMPARE(Texts(Configs(*dialog)), configs);
    QCOMPARE(Configs(*dialog)->currentRow(), current);
    QCOMPARE(Texts(Titles(*dialog)), titles);
    // GetEntries follows the list: two entries after a title erase, one after a profile erase.
    QCOMPARE(dialog->GetEntries().size(), configs.size());
}

void TestDlgAircraftAssign::newProfile_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QStringList>("configs");
    QTest::addColumn<int>("current");
    QTest::addColumn<QStringList>("groups");

    const QStringList kept{"B738|B738.cfg|Boeing 737-800;Boeing 737-800 Winglets", "C172|C172.cfg|Cessna 172 Skyhawk"};
    // A file inside the profiles folder is appended as a new entry with no titles and stays
    // unselected. A file elsewhere whose name matches a listed entry selects that entry (row 1,
    // C172) and adds nothing. An empty value queues no path, so the chooser returns nothing and
    // nothing changes.
    QTest::newRow("a profile of the folder") << "boeing_737.cfg" << QStringList{"B738", "C172", "boeing_737"} << -1
                                             << (QStringList(kept) << "boeing_737|boeing_737.cfg|");
    QTest::newRow("a listed profile chosen elsewhere: its entry is chosen")
        << "/elsewhere/C172.cfg" << QStringList{"B738", "C172"} << 1 << kept;
    QTest::newRow("cancelled") << "" << QStringList{"B738", "C172"} << -1 << kept;
}

void TestDlgAircraftAssign::newProfile()
{
    QFETCH(QString, chosen);
    QFETCH(QStringList, configs);
    QFETCH(int, current);
    QFETCH(QStringList, groups);
    Rig rig;
    auto dialog = rig.Open();
    if (!chosen.isEmpty())
        rig.prompt.paths << (chosen.startsWith(QLatin1Char('/')) ? chosen : rig.profiles + chosen);
    Button(*dialog, "pushButton_config_new")->click();
    // One click opens exactly one chooser: an open-file chooser whose title, start folder and
    // filter are checked below.
    QCOMPARE(rig.prompt.choosers.size(), 1);
    QCOMPARE(rig.prompt.choosers.at(0).chooser, FakePrompt::Chooser::OpenFile);
    QCOMPARE(rig.prompt.choosers.at(0).title, QStringLiteral("Aircraft Configuration load/import"));
    QCOMPARE(rig.prompt.choosers.at(0).folder, rig.profiles);
    QCOMPARE(rig.prompt.choosers.at(0).filter, QStringLiteral("Nimbrava aircraft config (*.cfg)"));
    QCOMPARE(Texts(Configs(*dialog)), configs);
    QCOMPARE(Configs(*dialog)->currentRow(), current);
    if (current < 0)
        QCOMPARE(Titles(*dialog)->count(), 0);
    // After the first row this is the new entry. In the other rows it is C172, and only the first
    // row's maker and type are checked.
    const AircraftConfigEntry last = dialog->GetEntries().constLast();
    if (chosen == QLatin1String("boeing_737.cfg")) {
        // Maker and type come from the profile.
        QCOMPARE(last.manufacturer, QStringLiteral("Boeing"));
        QCOMPARE(last.type, QStringLiteral("737-700"));
    }
    Save(*dialog)->click();
    // The new entry is written with an empty titles field; the cancelled and matching rows leave
    // the two seeded groups as they were.
    QCOMPARE(Groups(rig.listPath), groups);
}

void TestDlgAircraftAssign::simulatorTitleReplacesName()
{
    Rig rig;
    auto dialog = rig.Open();
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("lineEdit_aircraftname"));
    // Text typed by hand is overwritten as soon as the simulator's title arrives.
    QTest::keyClicks(name, QStringLiteral("typed by hand"));
    SetTitle(*dialog, L"Sim Title");
    QCOMPARE(name->text(), QStringLiteral("Sim Title"));
}

void TestDlgAircraftAssign::cancelLeavesFile()
{
    Rig rig;
    const QByteArray before = ReadFile(rig.listPath);
    auto dialog = rig.Open();
    // B738 is current, so the assign click adds "Other" to B738, and the erases below act on
    // B738's first title and then on B738 itself.
    Configs(*dialog)->setCurrentRow(0);
    SetTitle(*dialog, L"Other");
    Button(*dialog, "pushButton_aircraftassign")->click();
    Titles(*dialog)->setCurrentRow(0);
    emit Titles(*dialog)->customContextMenuRequested(QPoint(2, 2));
    emit Configs(*dialog)->customContextMenuRequested(QPoint(2, 2));
    // Only C172 is left in memory, yet Cancel must leave the file byte for byte as it was.
    QCOMPARE(dialog->GetEntries().size(), 1);
    dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
    QCOMPARE(dialog->result(), int(QDialog::Rejected));
    QCOMPARE(ReadFile(rig.listPath), before);
}

void TestDlgAircraftAssign::failedWriteKeepsDialog()
{
    Rig rig;
    const QByteArray before = ReadFile(rig.listPath);
    auto dialog = rig.Open();
    // Shown, so isVisible can tell whether Save closed the dialog.
    dialog->show();
    Configs(*dialog)->setCurrentRow(1);
    // A title this long makes the written file outgrow the size limit set below.
    SetTitle(*dialog, L"A title long enough to outgrow the limit");
    Button(*dialog, "pushButton_aircraftassign")->click();
    {
        // The limit lives only in this block, so the retry at the end of the test runs after limit
        // has left scope.
        testsupport::FileSizeLimit limit;
        limit.Apply(16);
        Save(*dialog)->click();
    }
    // The failed save keeps the dialog open, leaves the file unchanged and shows exactly one
    // critical message.
    QVERIFY(dialog->isVisible());
    QCOMPARE(ReadFile(rig.listPath), before);
    QCOMPARE(rig.prompt.shown.size(), 1);
    QCOMPARE(rig.prompt.shown.at(0).icon, UserPrompt::Icon::Critical);
    // The file and the reason.
    QVERIFY2(rig.prompt.shown.at(0).text.startsWith(
                 QStringLiteral("The aircraft list %1 cannot be written: ").arg(rig.listPath)) &&
                 rig.prompt.shown.at(0).text.contains(QStringLiteral("disk full")),
             qPrintable(rig.prompt.shown.at(0).text));
    // The edits stay: once the disk has room, Save writes them.
    QCOMPARE(Texts(Titles(*dialog)).constLast(), QStringLiteral("A title long enough to outgrow the limit"));
    Save(*dialog)->click();
    QVERIFY(!dialog->isVisible());
    // C172 is the last group, and its titles now end with the title added before the failed save.
    QVERIFY(Groups(rig.listPath).constLast().endsWith(QStringLiteral(";A title long enough to outgrow the limit")));
}

void TestDlgAircraftAssign::unreadableListOffersNoSave()
{
    Rig rig;
    // The group header lacks its closing bracket, so the list cannot be read.
    testsupport::WriteTextFile(rig.listPath, {QStringLiteral("[C172"), QStringLiteral("filename=C172.cfg")});
    const QByteArray before = ReadFile(rig.listPath);
    auto dialog = rig.Open();
    dialog->show();
    // With an unreadable list the dialog disables Save and shows an error label naming the file.
    QVERIFY(!Save(*dialog)->isEnabled());
    auto* error = dialog->findChild<QLabel*>(QStringLiteral("label_error"));
    QVERIFY(error->isVisible());
    QVERIFY2(error->text().contains(rig.listPath), qPrintable(error->text()));
    // Calling accept directly goes round the disabled button; the dialog still stays open and the
    // file untouched.
    dialog->accept();
    QVERIFY(dialog->isVisible());
    QCOMPARE(ReadFile(rig.listPath), before);
}

QTEST_MAIN(TestDlgAircraftAssign)
#include "tst_dlgaircraftassign.moc"

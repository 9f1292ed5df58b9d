// The folder scan as a user runs it: a simulator's aircraft folder is listed, the ticked rows become
// profiles in the aircraft files folder and entries of the aircraft list.

#include <QtTest>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>

#include "aircraft/aircraftconfigstore.h"
#include "aircraft/dlg_aircraftlist.h"
#include "services/settings.h"
#include "support/aircraftfields.h"
#include "support/controllerrig.h"
#include "support/fakeview.h"
#include "support/filesizelimit.h"
#include "support/simobjects.h"
#include "support/temporaryhome.h"
#include "support/testdata.h"
#include "support/textfile.h"

using testsupport::AircraftField;
using testsupport::FakePrompt;

namespace {

// A fresh home with the simulator's aircraft folder and an aircraft files folder holding the
// listed C172 profile.
struct Rig
{
    // Declared first, so it is built before the other members and destroyed after them, settings
    // included.
    testsupport::TemporaryHome home;
    std::unique_ptr<Settings> settings;
    QString airplanes;
    // Tests append file names to this straight away with no separator, so the folder path already
    // ends in one.
    QString profiles;

    Rig()
    {
        // The work folder is set before the simulator path and before the aircraft files folder is
        // read, so every path the dialog uses points inside the temporary home.
        settings = testsupport::ProgramSettings();
        settings->setWorkFolder(home.home() + QStringLiteral("/work/"));
        airplanes = testsupport::MakeSimObjects(home.home() + QStringLiteral("/Sim"));
        settings->setPathSim(home.home() + QStringLiteral("/Sim"));
        profiles = settings->getAircraftFilesFolder();
        // QVERIFY in a constructor records the failure and returns early from it; the test then
        // fails instead of running against an empty profile folder.
        QVERIFY(testsupport::CopyDataFolder(QStringLiteral("aircraft/profiles"), profiles));
    }
};

// Looked up by object name; findChild returns null if the dialog has no table of that name.
QTableWidget* Table(Dlg_AircraftList& dialog)
{
    return dialog.findChild<QTableWidget*>(QStringLiteral("tableWidget"));
}

// Column 0 of each row holds a check box as a cell widget; qobject_cast gives null if the cell
// holds anything else.
QCheckBox* Tick(Dlg_AircraftList& dialog, int row)
{
    return qobject_cast<QCheckBox*>(Table(dialog)->cellWidget(row, 0));
}

QCheckBox* SelectAll(Dlg_AircraftList& dialog)
{
    return dialog.findChild<QCheckBox*>(QStringLiteral("checkBox_select"));
}

// Each row as "profile name|found|title|tick".
QStringList Rows(Dlg_AircraftList& dialog)
{
    QStringList rows;
    QTableWidget* table = Table(dialog);
    for (int row = 0; row < table->rowCount(); ++row) {
        // Column 3's tooltip carries the profile file name, column 1 the found state and column 2
        // the aircraft title; an unticked Cessna row reads "cessna_172.cfg|not found|Cessna
        // 172SP|-".
        rows << QStringList{table->item(row, 3)->toolTip(), table->item(row, 1)->text(), table->item(row, 2)->text(),
                            Tick(dialog, row)->isChecked() ? QStringLiteral("x") : QStringLiteral("-")}
                    .join(QLatin1Char('|'));
    }
    return rows;
}

int RowOf(Dlg_AircraftList& dialog, const QString& profile)
{
    QTableWidget* table = Table(dialog);
    for (int row = 0; row < table->rowCount(); ++row) {
        if (table->item(row, 3)->toolTip() == profile)
            return row;
    }
    // -1 when no row's tooltip matches the profile name.
    return -1;
}

// The list's entries as "filename|manufacturer|type|titles joined by ;".
QStringList ListEntries(const QString& profiles)
{
    AircraftConfigStore store;
    QVector<AircraftConfigEntry> list;
    // On a failed read the result holds only the store's error text, so a comparison against
    // expected entries shows that text in the failure output.
    if (!store.ReadAircraftList(list, AircraftConfigStore::ListPath(profiles)))
        return {store.GetLastError()};
    QStringList entries;
    for (const AircraftConfigEntry& entry : list)
        entries << QStringList{entry.filename, entry.manufacturer, entry.type, entry.variations.join(QLatin1Char(';'))}
                       .join(QLatin1Char('|'));
    return entries;
}

// The dialog over the rig's aircraft folder with every row ticked, telling the test's prompt.
std::unique_ptr<Dlg_AircraftList> AllTicked(Rig& rig, FakePrompt& prompt)
{
    auto dialog = std::make_unique<Dlg_AircraftList>(rig.settings.get());
    // The prompt is set before the scan so that every message the dialog shows lands in the fake.
    dialog->SetPrompt(&prompt);
    dialog->ScanAircraftFolder(rig.airplanes);
    // Ticking select all after the scan ticks each scanned row, as selectAllTicksAndClears checks.
    SelectAll(*dialog)->setChecked(true);
    return dialog;
}

// The C172 entry that the copied data folder already lists; it comes first in every list these
// tests read back.
const QString kListedC172 = QStringLiteral("C172.cfg|Cessna|172 Skyhawk|Cessna 172 Skyhawk;Cessna 172 Skyhawk Floats");

} // namespace

class TestDlgAircraftList : public QObject
{
    Q_OBJECT

private slots:
    void scanListsAircraftFolders_data();
    void scanListsAircraftFolders();
    void selectAllTicksAndClears();
    void existingProfileStartsUnticked();
    void folderChooserRescans();
    void okWritesTickedProfiles();
    void secondOkMergesTitles();
    void cancelWritesNothing();
    void unreadableListIsKept();
    void failedWriteNamesProfiles();
};

void TestDlgAircraftList::scanListsAircraftFolders_data()
{
    // Each row names one spelling of the same aircraft folder; the scan must give the same rows
    // for all three.
    QTest::addColumn<QString>("form");
    QTest::newRow("as made") << "plain";
    QTest::newRow("trailing slash") << "slash";
    QTest::newRow("backslashes, as the simulator writes it") << "backslash";
}

void TestDlgAircraftList::scanListsAircraftFolders()
{
    QFETCH(QString, form);
    Rig rig;
    QString folder = rig.airplanes;
    if (form == QLatin1String("slash"))
        folder += QLatin1Char('/');
    else if (form == QLatin1String("backslash"))
        folder = folder.replace(QLatin1Char('/'), QLatin1Char('\\')) + QLatin1Char('\\');
    Dlg_AircraftList dialog(rig.settings.get());
    dialog.ScanAircraftFolder(folder);

    // "." comes first: the folder's own aircraft.cfg is named after the folder. Deep holds its
    // file one level too deep, readme.txt is no folder.
    const QStringList expected{QStringLiteral("airplanes.cfg|not found|Loose Glider|-"),
                               QStringLiteral("beech_baron_58.cfg|not found|Beech Baron 58|-"),
                               QStringLiteral("cessna_172.cfg|not found|Cessna 172SP|-")};
    // All three rows start unticked and "not found", because the copied profile folder holds only
    // C172.cfg.
    QCOMPARE(Rows(dialog), expected);
    QTableWidget* table = Table(dialog);
    // Column 3's text is the full path to the aircraft's cfg file in native separators, hence the
    // conversion before comparing.
    QCOMPARE(QDir::fromNativeSeparators(table->item(1, 3)->text()),
             rig.airplanes + QStringLiteral("/Beech Baron 58/Aircraft.cfg"));
    // Header text and the check column's width are checked exactly as the dialog sets them.
    QCOMPARE(table->horizontalHeaderItem(1)->text(), QStringLiteral("Founded"));
    QCOMPARE(table->columnWidth(0), 20);
}

void TestDlgAircraftList::selectAllTicksAndClears()
{
    Rig rig;
    Dlg_AircraftList dialog(rig.settings.get());
    dialog.ScanAircraftFolder(rig.airplanes);
    // One row is ticked by hand first, so the later clear shows that select all also unticks rows
    // the user ticked.
    Tick(dialog, 1)->setChecked(true);
    SelectAll(dialog)->setChecked(true);
    for (int row = 0; row < 3; ++row)
        QVERIFY(Tick(dialog, row)->isChecked());
    SelectAll(dialog)->setChecked(false);
    for (int row = 0; row < 3; ++row)
        QVERIFY(!Tick(dialog, row)->isChecked());
}

void TestDlgAircraftList::existingProfileStartsUnticked()
{
    Rig rig;
    // A profile named after the Cessna row in the aircraft files folder turns that row to "is
    // exists".
    QVERIFY(rig.home.writeFile(rig.profiles + QStringLiteral("cessna_172.cfg"), "[General]\nName=Mine\n"));
    // A file of that name in the working directory is no profile.
    QVERIFY(rig.home.writeFile(QStringLiteral("beech_baron_58.cfg"), "[General]\nName=Stray\n"));
    Dlg_AircraftList dialog(rig.settings.get());
    dialog.ScanAircraftFolder(rig.airplanes);
    QCOMPARE(Rows(dialog).at(1), QStringLiteral("beech_baron_58.cfg|not found|Beech Baron 58|-"));
    // Existing profiles are listed but left unticked, so OK alone cannot overwrite them.
    QCOMPARE(Rows(dialog).at(2), QStringLiteral("cessna_172.cfg|is exists|Cessna 172SP|-"));

    // Nothing ticked: OK keeps the user's profile as it is.
    const QByteArray mine = testsupport::ReadFile(rig.profiles + QStringLiteral("cessna_172.cfg"));
    // Nothing ticked: no paths are returned and the list keeps only its C172 entry.
    QCOMPARE(dialog.CreateAircraftConfigs(), QStringList());
    QCOMPARE(testsupport::ReadFile(rig.profiles + QStringLiteral("cessna_172.cfg")), mine);
    QCOMPARE(ListEntries(rig.profiles), QStringList{kListedC172});

    // "Select all" reaches it as well and overwrites it.
    SelectAll(dialog)->setChecked(true);
    // All three rows count, the overwritten Cessna profile included; its title then comes from the
    // simulator file, not from the user's profile.
    QCOMPARE(dialog.CreateAircraftConfigs().size(), 3);
    AircraftConfigStore store;
    QVERIFY(store.LoadAircraftConfig(rig.profiles + QStringLiteral("cessna_172.cfg")));
    QCOMPARE(AircraftField(store.GetAircraft(), QStringLiteral("title")), QStringLiteral("Cessna 172SP"));
}

void TestDlgAircraftList::folderChooserRescans()
{
    Rig rig;
    FakePrompt prompt;
    Dlg_AircraftList dialog(rig.settings.get());
    dialog.SetPrompt(&prompt);
    // A folder that does not exist gives an empty table, and the check expects no rows.
    dialog.ScanAircraftFolder(rig.airplanes + QStringLiteral("/Missing"));
    QCOMPARE(Table(dialog)->rowCount(), 0);

    QPushButton* open = dialog.findChild<QPushButton*>(QStringLiteral("pushButton_openFolder"));
    // Cancelled: the table stays.
    open->click();
    QCOMPARE(Table(dialog)->rowCount(), 0);
    prompt.paths << rig.airplanes;
    // With a path queued, the second click picks it and rescans it into three rows.
    open->click();
    QCOMPARE(Table(dialog)->rowCount(), 3);
    QCOMPARE(prompt.choosers.size(), 2);
    // Both clicks opened a folder chooser; the second one starts in the simulator path.
    QCOMPARE(prompt.choosers.at(1).chooser, FakePrompt::Chooser::Folder);
    QCOMPARE(prompt.choosers.at(1).title, QStringLiteral("Select folder of aircrafts"));
    QCOMPARE(prompt.choosers.at(1).folder, rig.settings->getPathSim());
}

void TestDlgAircraftList::okWritesTickedProfiles()
{
    Rig rig;
    Dlg_AircraftList dialog(rig.settings.get());
    dialog.ScanAircraftFolder(rig.airplanes);
    // Rows are found by profile name, so the test does not rely on the scan's row order.
    Tick(dialog, RowOf(dialog, QStringLiteral("beech_baron_58.cfg")))->setChecked(true);
    Tick(dialog, RowOf(dialog, QStringLiteral("cessna_172.cfg")))->setChecked(true);

    const QStringList created = dialog.CreateAircraftConfigs();
    QCOMPARE(created.size(), 2);
    // Created entries are the source cfg paths in table order, with the file name's case as on
    // disk, "Aircraft.cfg" here and "aircraft.cfg" below.
    QCOMPARE(QDir::fromNativeSeparators(created.at(0)), rig.airplanes + QStringLiteral("/Beech Baron 58/Aircraft.cfg"));
    QCOMPARE(QDir::fromNativeSeparators(created.at(1)), rig.airplanes + QStringLiteral("/Cessna 172/aircraft.cfg"));

    AircraftConfigStore store;
    QVERIFY(store.LoadAircraftConfig(rig.profiles + QStringLiteral("beech_baron_58.cfg")));
    const aviation::structs::Aircraft beech = store.GetAircraft();
    QCOMPARE(AircraftField(beech, QStringLiteral("manufacturer")), QStringLiteral("Beechcraft"));
    QCOMPARE(AircraftField(beech, QStringLiteral("type")), QStringLiteral("Baron 58"));
    // A profile keeps no gross weight.
    QCOMPARE(AircraftField(beech, QStringLiteral("weights")), QStringLiteral("3500/5500/5500/5500/0"));
    QCOMPARE(AircraftField(beech, QStringLiteral("paxAsWeight")), QStringLiteral("1"));
    QVERIFY(QFileInfo::exists(rig.profiles + QStringLiteral("cessna_172.cfg")));
    // The unticked loose glider row writes no profile.
    QVERIFY(!QFileInfo::exists(rig.profiles + QStringLiteral("airplanes.cfg")));

    // New entries follow the existing C172 entry; the Beech entry gathers the title of each of its
    // liveries.
    const QStringList expected{kListedC172, QStringLiteral("beech_baron_58.cfg|Beechcraft|Baron 58|Beech Baron 58;Beech Baron 58 Paint2"),
                               QStringLiteral("cessna_172.cfg|Cessna|172 Skyhawk|Cessna 172SP")};
    QCOMPARE(ListEntries(rig.profiles), expected);
}

void TestDlgAircraftList::secondOkMergesTitles()
{
    Rig rig;
    {
        Dlg_AircraftList dialog(rig.settings.get());
        dialog.ScanAircraftFolder(rig.airplanes);
        SelectAll(dialog)->setChecked(true);
        QCOMPARE(dialog.CreateAircraftConfigs().size(), 3);
    }
    // The aircraft gained a livery since.
    QFile cfg(rig.airplanes + QStringLiteral("/Beech Baron 58/Aircraft.cfg"));
    QVERIFY(cfg.open(QIODevice::Append));
    cfg.write("\n[fltsim.2]\ntitle=Beech Baron 58 Paint3\n");
    cfg.close();

    Dlg_AircraftList dialog(rig.settings.get());
    dialog.ScanAircraftFolder(rig.airplanes);
    // After the first pass the Beech profile exists, so its row starts unticked.
    QCOMPARE(Rows(dialog).at(1), QStringLiteral("beech_baron_58.cfg|is exists|Beech Baron 58|-"));
    SelectAll(dialog)->setChecked(true);
    QCOMPARE(dialog.CreateAircraftConfigs().size(), 3);
    // The second OK keeps earlier titles and appends only the new one; the glider's entry has an
    // empty manufacturer and the type "unknown".
    const QStringList expected{
        kListedC172, QStringLiteral("airplanes.cfg||unknown|Loose Glider"),
        QStringLiteral("beech_baron_58.cfg|Beechcraft|Baron 58|Beech Baron 58;Beech Baron 58 Paint2;Beech Baron 58 Paint3"),
        QStringLiteral("cessna_172.cfg|Cessna|172 Skyhawk|Cessna 172SP")};
    QCOMPARE(ListEntries(rig.profiles), expected);
}

void TestDlgAircraftList::cancelWritesNothing()
{
    Rig rig;
    const QString listPath = AircraftConfigStore::ListPath(rig.profiles);
    const QByteArray before = testsupport::ReadFile(listPath);
    Dlg_AircraftList dialog(rig.settings.get());
    // A zero-delay timer fires once exec's event loop is running, so the lambda ticks and cancels
    // while the dialog is shown modally.
    QTimer::singleShot(0, &dialog, [&dialog] {
        SelectAll(dialog)->setChecked(true);
        dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
    });
    // exec scans the given folder before showing the dialog, so the table holds three rows even
    // after Cancel.
    QCOMPARE(dialog.exec(rig.airplanes), int(QDialog::Rejected));
    QCOMPARE(Table(dialog)->rowCount(), 3);
    QCOMPARE(testsupport::ReadFile(listPath), before);
    // Only the list file and the copied C172 profile remain, in case-insensitive name order.
    QCOMPARE(QDir(rig.profiles).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase),
             (QStringList{QStringLiteral("aircrafts.cfg"), QStringLiteral("C172.cfg")}));
}

void TestDlgAircraftList::unreadableListIsKept()
{
    Rig rig;
    const QString listPath = AircraftConfigStore::ListPath(rig.profiles);
    // The section header lacks its closing bracket, so reading the list fails.
    testsupport::WriteTextFile(listPath, {QStringLiteral("[C172"), QStringLiteral("filename=C172.cfg")});
    const QByteArray before = testsupport::ReadFile(listPath);
    FakePrompt prompt;
    auto dialog = AllTicked(rig, prompt);
    // With the list unreadable no profile is written, the list file is left byte for byte, and a
    // single critical message names the list path.
    QCOMPARE(dialog->CreateAircraftConfigs(), QStringList());
    QCOMPARE(testsupport::ReadFile(listPath), before);
    QVERIFY(!QFileInfo::exists(rig.profiles + QStringLiteral("cessna_172.cfg")));
    QCOMPARE(prompt.shown.size(), 1);
    QCOMPARE(prompt.shown.at(0).icon, UserPrompt::Icon::Critical);
    QVERIFY2(prompt.shown.at(0).text.contains(listPath), qPrintable(prompt.shown.at(0).text));
}

void TestDlgAircraftList::failedWriteNamesProfiles()
{
    Rig rig;
    const QString listPath = AircraftConfigStore::ListPath(rig.profiles);
    const QByteArray before = testsupport::ReadFile(listPath);
    FakePrompt prompt;
    auto dialog = AllTicked(rig, prompt);
    QStringList created;
    {
        // The block confines the limit object to the write call; the checks below read files
        // outside it.
        testsupport::FileSizeLimit limit;
        limit.Apply(16);
        created = dialog->CreateAircraftConfigs();
    }
    // Every write fails, so no path is reported as created and the list file keeps its old bytes.
    QCOMPARE(created, QStringList());
    QCOMPARE(testsupport::ReadFile(listPath), before);
    QCOMPARE(prompt.shown.size(), 1);
    QCOMPARE(prompt.shown.at(0).icon, UserPrompt::Icon::Critical);
    const QString text = prompt.shown.at(0).text;
    // One message names each file that failed: the three profiles and the list itself, each
    // prefixed with the profile folder.
    for (const QString& name : {QStringLiteral("airplanes.cfg"), QStringLiteral("beech_baron_58.cfg"),
                                QStringLiteral("cessna_172.cfg"), QStringLiteral("aircrafts.cfg")})
        QVERIFY2(text.contains(QStringLiteral("Can not write file :") + rig.profiles + name), qPrintable(text));
}

// A test class with Q_OBJECT declared in this .cpp needs the generated moc file included after it.
QTEST_MAIN(TestDlgAircraftList)
#include "tst_dlgaircraftlist.moc"

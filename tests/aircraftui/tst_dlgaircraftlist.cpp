// The folder scan as a user runs it: a simulator's aircraft folder is listed, the ticked rows become
// profiles in the aircraft files folder and entries of the aircraft list.

#include <QtTest>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>

#include "aircraft/aircraftconfigstore.h"
#include "aircraftui/dlg_aircraftlist.h"
#include "services/settings.h"
#include "support/aircraftfields.h"
#include "support/fakeprompt.h"
#include "support/filesizelimit.h"
#include "support/programsettings.h"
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
    testsupport::TemporaryHome home;
    std::unique_ptr<Settings> settings;
    QString airplanes;
    QString profiles;

    Rig()
    {
        settings = testsupport::ProgramSettings();
        settings->setWorkFolder(home.home() + QStringLiteral("/work/"));
        // MakeSimObjects builds the simulator's folders under "Sim" and returns the aircraft
        // folder the scans read. The sim path set next is the folder chooser's start folder in
        // folderChooserRescans.
        airplanes = testsupport::MakeSimObjects(home.home() + QStringLiteral("/Sim"));
        settings->setPathSim(home.home() + QStringLiteral("/Sim"));
        profiles = settings->getAircraftFilesFolder();
        // The profile folder holds the list file and C172.cfg (see cancelWritesNothing). A failed
        // copy fails the test, but QVERIFY only returns from this constructor.
        QVERIFY(testsupport::CopyDataFolder(QStringLiteral("aircraft/profiles"), profiles));
    }
};

QTableWidget* Table(Dlg_AircraftList& dialog)
{
    return dialog.findChild<QTableWidget*>(QStringLiteral("tableWidget"));
}

QCheckBox* Tick(Dlg_AircraftList& dialog, int row)
{
    // Column 0 holds a QCheckBox as cell widget; qobject_cast gives null for any other widget.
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
        // Column 3's tooltip holds the profile's file name and its text the aircraft.cfg path;
        // column 1 holds the found state and column 2 the title. A row reads like
        // "cessna_172.cfg|not found|Cessna 172SP|-".
        rows << QStringList{table->item(row, 3)->toolTip(), table->item(row, 1)->text(), table->item(row, 2)->text(),
                            Tick(dialog, row)->isChecked() ? QStringLiteral("x") : QStringLiteral("-")}
                    .join(QLatin1Char('|'));
    }
    return rows;
}

// Finds a row by profile name, so tests do not depend on the table's order; -1 when no row
// matches.
int RowOf(Dlg_AircraftList& dialog, const QString& profile)
{
    QTableWidget* table = Table(dialog);
    for (int row = 0; row < table->rowCount(); ++row) {
        if (table->item(row, 3)->toolTip() == profile)
            return row;
    }
    return -1;
}

// The list's entries as "filename|manufacturer|type|titles joined by ;".
QStringList ListEntries(const QString& profiles)
{
    AircraftConfigStore store;
    QVector<AircraftConfigEntry> list;
    // On a failed read the result is a single element holding the store's error text, so a
    // comparison fails and shows the reason.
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
    dialog->SetPrompt(&prompt);
    dialog->ScanAircraftFolder(rig.airplanes);
    // Ticked after the scan, so select-all ticks every row it lets be ticked; rows whose profile
    // already exists stay unticked (see existingProfileStartsUnticked).
    SelectAll(*dialog)->setChecked(true);
    return dialog;
}

// The dialog over the rig's aircraft folder with the row of the existing Cessna profile ticked and
// the update question answered Yes.
std::unique_ptr<Dlg_AircraftList> CessnaUpdateTicked(Rig& rig, FakePrompt& prompt)
{
    // The answer is queued before the click, because ticking a row whose profile exists asks at
    // once.
    prompt.answers << true;
    auto dialog = std::make_unique<Dlg_AircraftList>(rig.settings.get());
    dialog->SetPrompt(&prompt);
    dialog->ScanAircraftFolder(rig.airplanes);
    Tick(*dialog, RowOf(*dialog, QStringLiteral("cessna_172.cfg")))->click();
    return dialog;
}

// The seeded C172 entry as ListEntries formats it: filename, manufacturer, type, then its two
// titles.
const QString kListedC172 = QStringLiteral("C172.cfg|Cessna|172 Skyhawk|Cessna 172 Skyhawk;Cessna 172 Skyhawk Floats");

// A profile for the scanned Cessna as a user finishes it by hand: own tables, stations, passengers,
// fuel figures and limits.
aviation::structs::Aircraft HandEditedCessna()
{
    // Built on NewProfileRecord, so fields not set here keep that record's defaults. The values
    // differ from the Cessna's aircraft.cfg, so an update shows which value came from where: empty
    // weight 1700 here, 1680 after an update.
    aviation::structs::Aircraft record = AircraftConfigStore::NewProfileRecord();
    record.title = L"My Cessna";
    record.manufacturer = L"Cessna Aircraft";
    record.atcType = L"172";
    record.atcModel = L"C72";
    record.atcId = L"D-EABC";
    record.author = L"pilot1";
    record.paxAsWeight = 0;
    record.paxWeight = 190;
    record.emptyWeight = 1700.0f;
    record.maxTakeOffWeight = 2450.0f;
    record.maxLandingWeight = 2400.0f;
    record.maxRampWeight = 2457.0f;
    record.fuelFlow = 54.0f;
    record.extraFuel = 30.0f;
    record.taxiFuel = 8.0f;
    record.holdingFuel = 20.0f;
    record.cruiseAltitude = 6500;
    record.cruiseSpeed = 118;
    record.maxAltitude = 14000;
    record.climbTable = {{5000, 75, 700, 58.0f}, {10000, 70, 400, 50.0f}};
    record.descentTable = {{5000, 110, 500, 30.5f}};
    record.payload.AddStation(aviation::structs::AircraftPayloadStation(L"Pilot", 0.0f, 300.0f, 1));
    record.payload.AddStation(aviation::structs::AircraftPayloadStation(L"Rear Cargo", 0.0f, 120.0f, 5));
    return record;
}

// A profile an earlier scan left: the Cessna's own values, no stations, no landing or ramp weight.
aviation::structs::Aircraft ScannedCessna()
{
    // Landing and ramp weight keep NewProfileRecord's values and the payload has no stations;
    // updateKeepsWhatAircraftCfgLacks expects the update to fill both.
    aviation::structs::Aircraft record = AircraftConfigStore::NewProfileRecord();
    record.title = L"Cessna 172";
    record.manufacturer = L"Cessna";
    record.atcType = L"172";
    record.emptyWeight = 1600.0f;
    record.maxTakeOffWeight = 2300.0f;
    return record;
}

} // namespace

class TestDlgAircraftList : public QObject
{
    Q_OBJECT

private slots:
    void scanListsAircraftFolders_data();
    void scanListsAircraftFolders();
    void selectAllTicksAndClears();
    void existingProfileStartsUnticked();
    void selectAllOverHandEditedProfiles();
    void tickingExistingAsks();
    void updateQuestionListsConflicts_data();
    void updateQuestionListsConflicts();
    void updateKeepsWhatAircraftCfgLacks_data();
    void updateKeepsWhatAircraftCfgLacks();
    void folderChooserRescans();
    void okWritesTickedProfiles();
    void scanNamesEveryAircraft();
    void secondOkMergesTitles();
    void titleAssignedElsewhereStays();
    void cancelWritesNothing();
    void unreadableListIsKept();
    void failedWriteNamesProfiles();
};

void TestDlgAircraftList::scanListsAircraftFolders_data()
{
    QTest::addColumn<QString>("form");
    // The same folder given three ways must give the same rows.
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
    QCOMPARE(Rows(dialog), expected);
    QTableWidget* table = Table(dialog);
    // The path keeps the file's own case ("Aircraft.cfg"); fromNativeSeparators lets the
    // comparison hold on any platform.
    QCOMPARE(QDir::fromNativeSeparators(table->item(1, 3)->text()),
             rig.airplanes + QStringLiteral("/Beech Baron 58/Aircraft.cfg"));
    // Header text and tick column width as the dialog sets them.
    QCOMPARE(table->horizontalHeaderItem(1)->text(), QStringLiteral("Founded"));
    QCOMPARE(table->columnWidth(0), 20);
}

void TestDlgAircraftList::selectAllTicksAndClears()
{
    Rig rig;
    Dlg_AircraftList dialog(rig.settings.get());
    dialog.ScanAircraftFolder(rig.airplanes);
    // The row ticked by hand is ticked by select-all too, and clearing select-all unticks it along
    // with the others.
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
    // An existing profile of the same name marks the Cessna row "is exists".
    QVERIFY(rig.home.writeFile(rig.profiles + QStringLiteral("cessna_172.cfg"), "[General]\nName=Mine\n"));
    // A file of that name in the working directory is no profile.
    QVERIFY(rig.home.writeFile(QStringLiteral("beech_baron_58.cfg"), "[General]\nName=Stray\n"));
    Dlg_AircraftList dialog(rig.settings.get());
    dialog.ScanAircraftFolder(rig.airplanes);
    // The stray file outside the profiles folder leaves the Beech row "not found".
    QCOMPARE(Rows(dialog).at(1), QStringLiteral("beech_baron_58.cfg|not found|Beech Baron 58|-"));
    QCOMPARE(Rows(dialog).at(2), QStringLiteral("cessna_172.cfg|is exists|Cessna 172SP|-"));

    // Nothing ticked: OK keeps the user's profile as it is.
    const QByteArray mine = testsupport::ReadFile(rig.profiles + QStringLiteral("cessna_172.cfg"));
    // CreateAircraftConfigs returns the aircraft.cfg paths it made profiles from; with nothing
    // ticked it returns none and neither the profile nor the list changes.
    QCOMPARE(dialog.CreateAircraftConfigs(), QStringList());
    QCOMPARE(testsupport::ReadFile(rig.profiles + QStringLiteral("cessna_172.cfg")), mine);
    QCOMPARE(ListEntries(rig.profiles), QStringList{kListedC172});

    // "Select all" leaves it out, and clears every tick again.
    SelectAll(dialog)->setChecked(true);
    QCOMPARE(Rows(dialog).at(2), QStringLiteral("cessna_172.cfg|is exists|Cessna 172SP|-"));
    // Two: Loose Glider and Beech are ticked, the existing Cessna is not, and its file stays as
    // the user wrote it.
    QCOMPARE(dialog.CreateAircraftConfigs().size(), 2);
    QCOMPARE(testsupport::ReadFile(rig.profiles + QStringLiteral("cessna_172.cfg")), mine);
    SelectAll(dialog)->setChecked(false);
    for (int row = 0; row < 3; ++row)
        QVERIFY(!Tick(dialog, row)->isChecked());
}

void TestDlgAircraftList::selectAllOverHandEditedProfiles()
{
    Rig rig;
    AircraftConfigStore store;
    QVERIFY(store.SaveAircraftConfig(rig.profiles + QStringLiteral("cessna_172.cfg"), HandEditedCessna()));
    // The Beech profile holds the Cessna record; only the file's name decides that its row counts
    // as existing.
    QVERIFY(store.SaveAircraftConfig(rig.profiles + QStringLiteral("beech_baron_58.cfg"), ScannedCessna()));
    const QByteArray cessna = testsupport::ReadFile(rig.profiles + QStringLiteral("cessna_172.cfg"));
    const QByteArray beech = testsupport::ReadFile(rig.profiles + QStringLiteral("beech_baron_58.cfg"));
    FakePrompt prompt;
    auto dialog = AllTicked(rig, prompt);

    // Only the new profile is made; nothing was asked, nothing of the user's changed.
    QCOMPARE(Rows(*dialog), (QStringList{QStringLiteral("airplanes.cfg|not found|Loose Glider|x"),
                                         QStringLiteral("beech_baron_58.cfg|is exists|Beech Baron 58|-"),
                                         QStringLiteral("cessna_172.cfg|is exists|Cessna 172SP|-")}));
    // Select-all ticked only Loose Glider, so one profile is made and no update question is asked.
    QCOMPARE(dialog->CreateAircraftConfigs().size(), 1);
    QVERIFY(prompt.questions.isEmpty());
    QCOMPARE(testsupport::ReadFile(rig.profiles + QStringLiteral("cessna_172.cfg")), cessna);
    QCOMPARE(testsupport::ReadFile(rig.profiles + QStringLiteral("beech_baron_58.cfg")), beech);
    // The new entry has an empty manufacturer, and its title serves as both type and only title.
    QCOMPARE(ListEntries(rig.profiles),
             (QStringList{kListedC172, QStringLiteral("airplanes.cfg||Loose Glider|Loose Glider")}));
}

void TestDlgAircraftList::tickingExistingAsks()
{
    Rig rig;
    QVERIFY(
        AircraftConfigStore().SaveAircraftConfig(rig.profiles + QStringLiteral("cessna_172.cfg"), HandEditedCessna()));
    FakePrompt prompt;
    Dlg_AircraftList dialog(rig.settings.get());
    dialog.SetPrompt(&prompt);
    dialog.ScanAircraftFolder(rig.airplanes);
    QCheckBox* cessna = Tick(dialog, RowOf(dialog, QStringLiteral("cessna_172.cfg")));
    // The row of an existing profile carries a tooltip on its checkbox.
    QVERIFY(!cessna->toolTip().isEmpty());

    // No: the row stays unticked. Yes: ticked. Unticking asks nothing; a new row asks nothing.
    prompt.answers << false << true;
    cessna->click();
    QVERIFY(!cessna->isChecked());
    cessna->click();
    QVERIFY(cessna->isChecked());
    cessna->click();
    QVERIFY(!cessna->isChecked());
    Tick(dialog, RowOf(dialog, QStringLiteral("beech_baron_58.cfg")))->click();
    QCOMPARE(prompt.questions.size(), 2);
    // The question names the profile file and mentions the climb and descent tables.
    QVERIFY2(prompt.questions.at(0).contains(QStringLiteral("cessna_172.cfg")), qPrintable(prompt.questions.at(0)));
    QVERIFY2(prompt.questions.at(0).contains(QStringLiteral("climb and descent tables")),
             qPrintable(prompt.questions.at(0)));
}

void TestDlgAircraftList::updateQuestionListsConflicts_data()
{
    QTest::addColumn<float>("landingWeight");
    QTest::addColumn<int>("unitsWeight");
    // What the question says after the update's own text; empty: nothing contradicts.
    QTest::addColumn<QString>("conflict");
    // The aircraft.cfg's 2,550 lbs take-off weight under a profile landing at 4,900 lbs.
    QTest::newRow("landing above take-off") << 4900.0f << 1
                                            << "The max. landing weight (4900 lbs) is above the max. take-off "
                                               "weight (2550 lbs).";
    // With units 2 the figures are in kilograms: 4900 lbs × 0.45359237 ≈ 2222.6, shown as 2223;
    // 2550 lbs ≈ 1156.7, shown as 1157.
    QTest::newRow("in kilograms") << 4900.0f << 2
                                  << "The max. landing weight (2223 kg) is above the max. take-off weight (1157 kg).";
    // 2400 lbs lies below the file's 2550 lbs take-off weight, so nothing is named.
    QTest::newRow("nothing contradicts") << 2400.0f << 1 << "";
}

void TestDlgAircraftList::updateQuestionListsConflicts()
{
    QFETCH(float, landingWeight);
    QFETCH(int, unitsWeight);
    QFETCH(QString, conflict);
    Rig rig;
    // The unit is set before the dialog asks its question, so the question uses it.
    rig.settings->setUnitsWeight(unitsWeight);
    aviation::structs::Aircraft profile = HandEditedCessna();
    // Take-off and ramp weight are raised, so the profile contradicts nothing as saved; the
    // conflict comes only once the file's 2550 lbs take-off weight replaces 5000.
    profile.maxTakeOffWeight = 5000.0f;
    profile.maxRampWeight = 5100.0f;
    profile.maxLandingWeight = landingWeight;
    QVERIFY(AircraftConfigStore().SaveAircraftConfig(rig.profiles + QStringLiteral("cessna_172.cfg"), profile));
    FakePrompt prompt;
    const std::unique_ptr<Dlg_AircraftList> dialog = CessnaUpdateTicked(rig, prompt);
    QCOMPARE(prompt.questions.size(), 1);
    const QString question = prompt.questions.first();
    if (conflict.isEmpty()) {
        QVERIFY2(!question.contains(QStringLiteral("contradict")), qPrintable(question));
    } else {
        QVERIFY2(question.contains(QStringLiteral("After the update these values contradict each other")),
                 qPrintable(question));
        // The conflict sentence is the last text of the question.
        QVERIFY2(question.endsWith(conflict), qPrintable(question));
    }
}

void TestDlgAircraftList::updateKeepsWhatAircraftCfgLacks_data()
{
    QTest::addColumn<QString>("profile");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    // Each row names the profile to start from, a field as AircraftField formats it, and the value
    // expected after the update.
    const auto row = [](const char* name, const char* profile, const char* field, const char* value) {
        QTest::newRow(name) << QString(profile) << QString(field) << QString(value);
    };

    // The aircraft.cfg names the aircraft and gives its empty and take-off weight and cruise speed.
    row("hand-edited: title", "hand-edited", "title", "Cessna 172SP");
    row("hand-edited: manufacturer", "hand-edited", "manufacturer", "Cessna");
    row("hand-edited: type", "hand-edited", "type", "172 Skyhawk");
    row("hand-edited: code", "hand-edited", "code", "C172");
    row("hand-edited: registration kept", "hand-edited", "registration", "D-EABC");
    row("hand-edited: author kept", "hand-edited", "author", "pilot1");
    // Landing and ramp weights would only be copies of the gross weight.
    row("hand-edited: weights", "hand-edited", "weights", "1680/2550/2400/2457/0");
    row("hand-edited: passenger weight kept", "hand-edited", "paxWeight", "190");
    row("hand-edited: passengers by count kept", "hand-edited", "paxAsWeight", "0");
    row("hand-edited: fuel kept", "hand-edited", "fuel", "54/30/8/20");
    // Cruise and maximum altitude stay at 6500 and 14000; the cruise speed of 118 becomes the
    // file's 124.
    row("hand-edited: cruise speed", "hand-edited", "speeds", "6500/124/14000");
    row("hand-edited: climb kept", "hand-edited", "climb", "5000/75/700/58;10000/70/400/50");
    row("hand-edited: descent kept", "hand-edited", "descent", "5000/110/500/30.5");
    // The file's stations have no maximum or type: they do not replace the user's.
    row("hand-edited: stations kept", "hand-edited", "payload", "Pilot:0:300:1;Rear Cargo:0:120:5");
    // What an earlier scan left empty is filled as a new profile would be, its station typed by its name.
    row("scanned: weights filled", "scanned", "weights", "1680/2550/2550/2550/0");
    // One station named Pilot, with no maximum, typed 1 by its name.
    row("scanned: stations filled", "scanned", "payload", "Pilot:0:0:1");
}

void TestDlgAircraftList::updateKeepsWhatAircraftCfgLacks()
{
    QFETCH(QString, profile);
    QFETCH(QString, field);
    QFETCH(QString, value);
    Rig rig;
    const QString path = rig.profiles + QStringLiteral("cessna_172.cfg");
    QVERIFY(AircraftConfigStore().SaveAircraftConfig(path, profile == QLatin1String("scanned") ? ScannedCessna()
                                                                                               : HandEditedCessna()));
    FakePrompt prompt;
    const std::unique_ptr<Dlg_AircraftList> dialog = CessnaUpdateTicked(rig, prompt);
    // The single ticked row is updated, since the answer was Yes.
    QCOMPARE(dialog->CreateAircraftConfigs().size(), 1);
    // The user's fuel flow stays; a profile without one is named.
    QCOMPARE(dialog->WithoutFuelFlow().isEmpty(), profile == QLatin1String("hand-edited"));

    AircraftConfigStore store;
    QVERIFY(store.LoadAircraftConfig(path));
    QCOMPARE(AircraftField(store.GetAircraft(), field), value);
    // After the update the list gains a Cessna entry with the file's maker, type and title, after
    // the seeded C172.
    QCOMPARE(ListEntries(rig.profiles),
             (QStringList{kListedC172, QStringLiteral("cessna_172.cfg|Cessna|172 Skyhawk|Cessna 172SP")}));
}

void TestDlgAircraftList::folderChooserRescans()
{
    Rig rig;
    FakePrompt prompt;
    Dlg_AircraftList dialog(rig.settings.get());
    dialog.SetPrompt(&prompt);
    // A folder that does not exist gives an empty table.
    dialog.ScanAircraftFolder(rig.airplanes + QStringLiteral("/Missing"));
    QCOMPARE(Table(dialog)->rowCount(), 0);

    QPushButton* open = dialog.findChild<QPushButton*>(QStringLiteral("pushButton_openFolder"));
    // Cancelled: the table stays.
    open->click();
    QCOMPARE(Table(dialog)->rowCount(), 0);
    prompt.paths << rig.airplanes;
    open->click();
    QCOMPARE(Table(dialog)->rowCount(), 3);
    // Both clicks opened a chooser; the second, which found the folder, is a folder chooser
    // starting at the simulator path.
    QCOMPARE(prompt.choosers.size(), 2);
    QCOMPARE(prompt.choosers.at(1).chooser, FakePrompt::Chooser::Folder);
    QCOMPARE(prompt.choosers.at(1).title, QStringLiteral("Select folder of aircrafts"));
    QCOMPARE(prompt.choosers.at(1).folder, rig.settings->getPathSim());
}

void TestDlgAircraftList::okWritesTickedProfiles()
{
    Rig rig;
    Dlg_AircraftList dialog(rig.settings.get());
    dialog.ScanAircraftFolder(rig.airplanes);
    Tick(dialog, RowOf(dialog, QStringLiteral("beech_baron_58.cfg")))->setChecked(true);
    Tick(dialog, RowOf(dialog, QStringLiteral("cessna_172.cfg")))->setChecked(true);

    // The paths come back in row order, with each file's own case ("Aircraft.cfg" and
    // "aircraft.cfg").
    const QStringList created = dialog.CreateAircraftConfigs();
    QCOMPARE(created.size(), 2);
    QCOMPARE(QDir::fromNativeSeparators(created.at(0)), rig.airplanes + QStringLiteral("/Beech Baron 58/Aircraft.cfg"));
    QCOMPARE(QDir::fromNativeSeparators(created.at(1)), rig.airplanes + QStringLiteral("/Cessna 172/aircraft.cfg"));

    AircraftConfigStore store;
    QVERIFY(store.LoadAircraftConfig(rig.profiles + QStringLiteral("beech_baron_58.cfg")));
    const aviation::structs::Aircraft beech = store.GetAircraft();
    QCOMPARE(AircraftField(beech, QStringLiteral("manufacturer")), QStringLiteral("Beechcraft"));
    QCOMPARE(AircraftField(beech, QStringLiteral("type")), QStringLiteral("Baron 58"));
    // A profile keeps no gross weight.
    QCOMPARE(AircraftField(beech, QStringLiteral("weights")), QStringLiteral("3500/5500/5500/5500/0"));
    // A new profile counts passengers as weight (1), unlike the hand-edited record's 0.
    QCOMPARE(AircraftField(beech, QStringLiteral("paxAsWeight")), QStringLiteral("1"));
    QVERIFY(QFileInfo::exists(rig.profiles + QStringLiteral("cessna_172.cfg")));
    // The Loose Glider row was not ticked, so no profile of it exists.
    QVERIFY(!QFileInfo::exists(rig.profiles + QStringLiteral("airplanes.cfg")));
    // An aircraft.cfg gives no fuel flow: left not set (0), and named for the user.
    QCOMPARE(AircraftField(beech, QStringLiteral("fuel")), QStringLiteral("0/0/0/0"));
    // Both new profiles are named as lacking a fuel flow, in row order.
    QCOMPARE(dialog.WithoutFuelFlow(), (QStringList{"beech_baron_58.cfg", "cessna_172.cfg"}));

    // The Beech entry lists the titles of both fltsim sections of its file.
    const QStringList expected{kListedC172, QStringLiteral("beech_baron_58.cfg|Beechcraft|Baron 58|Beech Baron 58;Beech Baron 58 Paint2"),
                               QStringLiteral("cessna_172.cfg|Cessna|172 Skyhawk|Cessna 172SP")};
    QCOMPARE(ListEntries(rig.profiles), expected);
}

// Three aircraft.cfg files that name their aircraft only for air traffic control, two of one
// type: each profile takes manufacturer, type and registration from its file, and each is listed
// by a name of its own.
void TestDlgAircraftList::scanNamesEveryAircraft()
{
    testsupport::TemporaryHome home;
    std::unique_ptr<Settings> settings = testsupport::ProgramSettings();
    settings->setWorkFolder(home.home() + QStringLiteral("/work/"));
    const QString profiles = settings->getAircraftFilesFolder();
    QVERIFY(QDir().mkpath(profiles));
    const QString airplanes = home.home() + QStringLiteral("/Sim/SimObjects/Airplanes");
    // Each aircraft gets a folder and an aircraft.cfg made of these lines. The second file quotes
    // its values; the results below expect them without the quotes.
    const struct {
        const char* folder;
        QStringList lines;
    } aircraft[] = {
        {"Cessna 172 Skyhawk",
         {"[fltsim.0]", "title=Cessna 172 Skyhawk", "atc_type=Cessna", "atc_model=172", "atc_id=D-EABC", "",
          "[WEIGHT_AND_BALANCE]", "max_gross_weight = 2550", "empty_weight = 1691.5",
          "station_load.0 = 170,11.0,-1.5,0.0,Pilot"}},
        {"Cessna 172 Floats",
         {"[fltsim.0]", "title=Cessna 172 on Floats", "atc_type=\"Cessna\"", "atc_model=\"172\"", "atc_id=C-FLOT",
          "", "[WEIGHT_AND_BALANCE]", "max_gross_weight = 2220", "empty_weight = 1780"}},
        {"Piper Cherokee",
         {"[fltsim.0]", "title=Piper Cherokee 180", "atc_type=Piper", "atc_model=PA28", "atc_id=N4321P", "",
          "[WEIGHT_AND_BALANCE]", "max_gross_weight = 2400", "empty_weight = 1350.4"}},
    };
    for (const auto& one : aircraft) {
        QVERIFY(QDir().mkpath(airplanes + QLatin1Char('/') + QLatin1String(one.folder)));
        testsupport::WriteTextFile(airplanes + QLatin1Char('/') + QLatin1String(one.folder) + "/aircraft.cfg",
                                   one.lines);
    }
    Dlg_AircraftList dialog(settings.get());
    dialog.ScanAircraftFolder(airplanes);
    // Profile names come from the folder names, lower case with '_' for spaces ("Cessna 172
    // Floats" gives cessna_172_floats.cfg), sorted; the title comes from the title= line.
    QCOMPARE(Rows(dialog), (QStringList{"cessna_172_floats.cfg|not found|Cessna 172 on Floats|-",
                                        "cessna_172_skyhawk.cfg|not found|Cessna 172 Skyhawk|-",
                                        "piper_cherokee.cfg|not found|Piper Cherokee 180|-"}));
    SelectAll(dialog)->setChecked(true);
    QCOMPARE(dialog.CreateAircraftConfigs().size(), 3);

    // The load's result is not checked; a failed load shows up as fields that differ from the
    // expected text.
    const auto profile = [&profiles](const char* name) {
        AircraftConfigStore store;
        store.LoadAircraftConfig(profiles + QLatin1String(name));
        const aviation::structs::Aircraft record = store.GetAircraft();
        QStringList fields;
        for (const char* field : {"manufacturer", "type", "code", "registration", "weights", "payload"})
            fields << AircraftField(record, QLatin1String(field));
        return fields.join(QLatin1Char('|'));
    };
    // Weights as the files give them, in whole pounds, rounded.
    QCOMPARE(profile("cessna_172_skyhawk.cfg"), QStringLiteral("Cessna|172|172|D-EABC|1692/2550/2550/2550/0|"
                                                               "Pilot:0:0:1"));
    QCOMPARE(profile("cessna_172_floats.cfg"), QStringLiteral("Cessna|172|172|C-FLOT|1780/2220/2220/2220/0|"));
    QCOMPARE(profile("piper_cherokee.cfg"), QStringLiteral("Piper|PA28|PA28|N4321P|1350/2400/2400/2400/0|"));

    // The names the planner and the load editor list them by.
    AircraftConfigStore list;
    QVERIFY(list.LoadAircraftList(AircraftConfigStore::ListPath(profiles)));
    // The two Cessna 172s share maker and type, so each gets its file name added; the Piper is
    // unique and is listed plainly as "Piper PA28".
    QCOMPARE(list.GetAircraftNames(), (QStringList{"Cessna 172 (cessna_172_floats.cfg)",
                                                   "Cessna 172 (cessna_172_skyhawk.cfg)", "Piper PA28"}));
}

void TestDlgAircraftList::secondOkMergesTitles()
{
    Rig rig;
    {
        Dlg_AircraftList dialog(rig.settings.get());
        dialog.ScanAircraftFolder(rig.airplanes);
        SelectAll(dialog)->setChecked(true);
        // The first dialog makes all three profiles and is destroyed at the end of this block.
        QCOMPARE(dialog.CreateAircraftConfigs().size(), 3);
    }
    // The aircraft gained a livery since.
    QFile cfg(rig.airplanes + QStringLiteral("/Beech Baron 58/Aircraft.cfg"));
    QVERIFY(cfg.open(QIODevice::Append));
    cfg.write("\n[fltsim.2]\ntitle=Beech Baron 58 Paint3\n");
    cfg.close();

    FakePrompt prompt;
    prompt.answers << true;
    Dlg_AircraftList dialog(rig.settings.get());
    dialog.SetPrompt(&prompt);
    dialog.ScanAircraftFolder(rig.airplanes);
    QCOMPARE(Rows(dialog).at(1), QStringLiteral("beech_baron_58.cfg|is exists|Beech Baron 58|-"));
    // Row 1 is the Beech. It now exists, so ticking it asks, and the queued Yes lets the update go
    // ahead.
    Tick(dialog, 1)->click();
    QCOMPARE(dialog.CreateAircraftConfigs().size(), 1);
    // The new livery's title is appended after the Beech's two existing titles; the other entries
    // stay as they were.
    const QStringList expected{
        kListedC172, QStringLiteral("airplanes.cfg||Loose Glider|Loose Glider"),
        QStringLiteral("beech_baron_58.cfg|Beechcraft|Baron 58|Beech Baron 58;Beech Baron 58 Paint2;Beech Baron 58 Paint3"),
        QStringLiteral("cessna_172.cfg|Cessna|172 Skyhawk|Cessna 172SP")};
    QCOMPARE(ListEntries(rig.profiles), expected);
}

void TestDlgAircraftList::titleAssignedElsewhereStays()
{
    Rig rig;
    // The user assigned the scanned Cessna's title to the listed C172 profile.
    AircraftConfigStore store;
    QVector<AircraftConfigEntry> list;
    QVERIFY(store.ReadAircraftList(list, AircraftConfigStore::ListPath(rig.profiles)));
    // list[0] is the seeded C172 entry; the read above must succeed with that entry in place.
    list[0].variations << QStringLiteral("Cessna 172SP");
    QVERIFY(store.SaveAircraftList(list, AircraftConfigStore::ListPath(rig.profiles)));

    Dlg_AircraftList dialog(rig.settings.get());
    dialog.ScanAircraftFolder(rig.airplanes);
    Tick(dialog, RowOf(dialog, QStringLiteral("cessna_172.cfg")))->setChecked(true);
    QCOMPARE(dialog.CreateAircraftConfigs().size(), 1);
    // The title stays with C172, and the new Cessna entry is written with no titles.
    QCOMPARE(ListEntries(rig.profiles), (QStringList{kListedC172 + QStringLiteral(";Cessna 172SP"),
                                                     QStringLiteral("cessna_172.cfg|Cessna|172 Skyhawk|")}));
}

void TestDlgAircraftList::cancelWritesNothing()
{
    Rig rig;
    const QString listPath = AircraftConfigStore::ListPath(rig.profiles);
    const QByteArray before = testsupport::ReadFile(listPath);
    Dlg_AircraftList dialog(rig.settings.get());
    // A zero-delay timer fires once exec has started its event loop. exec(rig.airplanes) scans
    // before that, so the lambda finds three rows to tick before it cancels.
    QTimer::singleShot(0, &dialog, [&dialog] {
        SelectAll(dialog)->setChecked(true);
        dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
    });
    QCOMPARE(dialog.exec(rig.airplanes), int(QDialog::Rejected));
    QCOMPARE(Table(dialog)->rowCount(), 3);
    QCOMPARE(testsupport::ReadFile(listPath), before);
    // Only the list file and C172.cfg remain in the profile folder: Cancel made no profile.
    QCOMPARE(QDir(rig.profiles).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase),
             (QStringList{QStringLiteral("aircrafts.cfg"), QStringLiteral("C172.cfg")}));
}

void TestDlgAircraftList::unreadableListIsKept()
{
    Rig rig;
    const QString listPath = AircraftConfigStore::ListPath(rig.profiles);
    // The group header lacks its closing bracket, so the list cannot be read.
    testsupport::WriteTextFile(listPath, {QStringLiteral("[C172"), QStringLiteral("filename=C172.cfg")});
    const QByteArray before = testsupport::ReadFile(listPath);
    FakePrompt prompt;
    auto dialog = AllTicked(rig, prompt);
    QCOMPARE(dialog->CreateAircraftConfigs(), QStringList());
    QCOMPARE(testsupport::ReadFile(listPath), before);
    // With the list unreadable, no profile is written either, though every row was ticked.
    QVERIFY(!QFileInfo::exists(rig.profiles + QStringLiteral("cessna_172.cfg")));
    QCOMPARE(prompt.shown.size(), 1);
    QCOMPARE(prompt.shown.at(0).icon, UserPrompt::Icon::Critical);
    // One critical message names the list file.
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
        testsupport::FileSizeLimit limit;
        limit.Apply(16);
        // With the limit in force nothing is reported as created, and the list keeps its old
        // bytes.
        created = dialog->CreateAircraftConfigs();
    }
    QCOMPARE(created, QStringList());
    QCOMPARE(testsupport::ReadFile(listPath), before);
    QCOMPARE(prompt.shown.size(), 1);
    QCOMPARE(prompt.shown.at(0).icon, UserPrompt::Icon::Critical);
    const QString text = prompt.shown.at(0).text;
    // Each file with the reason.
    for (const QString& name : {QStringLiteral("airplanes.cfg"), QStringLiteral("beech_baron_58.cfg"),
                                QStringLiteral("cessna_172.cfg")})
        QVERIFY2(text.contains(QStringLiteral("The aircraft profile %1 cannot be written: ").arg(rig.profiles + name)),
                 qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("The aircraft list %1 cannot be written: ")
                               .arg(rig.profiles + QStringLiteral("aircrafts.cfg"))),
             qPrintable(text));
    // No line ends right after "written: ", so each reason is given, and the reason is "disk
    // full".
    QVERIFY2(!text.contains(QStringLiteral("written: \n")) && text.contains(QStringLiteral("disk full")),
             qPrintable(text));
}

QTEST_MAIN(TestDlgAircraftList)
#include "tst_dlgaircraftlist.moc"

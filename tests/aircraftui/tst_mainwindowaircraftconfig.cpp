// The aircraft editor offscreen: the form shows a record and reads it back unchanged in any
// locale, and the profile files are opened, imported and saved through the prompt's choosers.

#include <QtTest>

#include <QRadioButton>
#include <QStandardPaths>
#include <QStatusBar>
#include <QToolButton>

#include "editorrig.h"
#include "support/commalocale.h"
#include "support/filesizelimit.h"
#include "support/textfile.h"

namespace {

// When wanted, the process in a German locale with Qt's default locale following, for as long as
// this lives; Missing() where the locale cannot be made (Reason() says why).
class GermanNumbers
{
public:
    // Does nothing when no comma locale is wanted, which leaves m_locale null, so Missing() is
    // false and the row runs in Qt's default locale. Otherwise a CommaLocale is made. Qt's default
    // is switched to German/Germany only if that locale became active, so a failed attempt leaves
    // Qt's default alone and lets Missing() report it.
    explicit GermanNumbers(bool wanted)
    {
        if (!wanted)
            return;
        m_locale = std::make_unique<testsupport::CommaLocale>();
        if (m_locale->IsActive())
            QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }
    // Resets Qt's default to the C locale even when it was never changed, so every test row ends
    // in C. The m_locale member is destroyed only after this body has run, as C++ destroys members
    // after the destructor body.
    ~GermanNumbers() { QLocale::setDefault(QLocale::c()); }

    // True only when a locale was asked for and could not be made. A null pointer means none was
    // asked for and counts as present, so C-locale rows never skip.
    bool Missing() const { return m_locale && !m_locale->IsActive(); }
    // Empty when no locale was asked for. Its text becomes the QSKIP message of the row that
    // cannot run.
    QString Reason() const { return m_locale ? m_locale->Reason() : QString(); }

private:
    // Owned here for as long as the GermanNumbers object lives; null when not wanted.
    std::unique_ptr<testsupport::CommaLocale> m_locale;
};

} // namespace

// QTest runs these private slots in declaration order, and each `_data` slot supplies the rows for
// the slot of the same name. Every test builds its own FileRig and drives the editor through the
// rig's fake prompt. The prompt's queued paths and choice answers stand in for the user, and its
// recorded boxes, choosers and questions are what the tests check.
class TestMainWindowAircraftConfig : public QObject
{
    Q_OBJECT

private slots:
    // Form tests: shown values, parsing typed text, units, marks and station types, mostly checked
    // through ReadForm and GetAircraft without writing a file.
    void startsEmpty();
    void formReadsBackUnchanged_data();
    void formReadsBackUnchanged();
    void typedNumbers_data();
    void typedNumbers();
    void typedRateCell();
    void unitsFollowSettings_data();
    void unitsFollowSettings();
    void marksMissingAndContradicting();
    void climbRowsWithoutRateDropped();
    void passengerWeightEnabledByClicks();
    void stationTypes_data();
    void stationTypes();
    void saveWithoutEditLeavesFile_data();
    void saveWithoutEditLeavesFile();
    void typedKilogramsRounded_data();
    void typedKilogramsRounded();
    void stationWithoutMaximum();
    void identityTextsKeptWhole_data();
    void identityTextsKeptWhole();

    // File tests: what each chooser is opened with and what Save, Save As, Open, Import and Load
    // from File write or refuse.
    void saveWithoutFileAsks();
    void saveAsSuggestsName_data();
    void saveAsSuggestsName();
    void openAndImport_data();
    void openAndImport();
    void failedSaveShowsBox_data();
    void failedSaveShowsBox();
    void saveListsProfile_data();
    void saveListsProfile();
    void saveUpdatesListedProfile();
    void unreadableAircraftCfgKeepsForm();
    void newForgetsOpenFile();
    void checklistChooser();

    // Close, unsaved-edit questions and the keeping and offering of recovery copies.
    void closeWithEditAsks_data();
    void closeWithEditAsks();
    void closeWithoutEditAsksNothing_data();
    void closeWithoutEditAsksNothing();
    void closeSavesNewProfileOnlyWhenNamed();
    void openAndNewAskForEdit();
    void loadFromFileAsksForEdit_data();
    void loadFromFileAsksForEdit();
    void loadFromFileMakesNewProfile();
    void recoveredEditOffered_data();
    void recoveredEditOffered();
    void recoveryCopyLikeProfileDropped();
    void recoveryCopyNotWritable_data();
    void recoveryCopyNotWritable();
    void newProfileEditRecovered();
    void newProfileEditsKeptApart();
};

void TestMainWindowAircraftConfig::startsEmpty()
{
    FileRig rig;
    Editor& editor = rig.editor;
    // A fresh editor has the base title only; a file's path is appended to it once one is open.
    QCOMPARE(editor.window->windowTitle(), kBaseTitle);
    QVERIFY(editor.window->isWindow());
    QVERIFY(editor.Text(QStringLiteral("lineEdit_AircraftName")).isEmpty());
    // Passengers start counted by weight, with 198 in the weight field because the default unit
    // here is pounds.
    QVERIFY(editor.window->findChild<QRadioButton*>(QStringLiteral("radioButton_PaxAsWeight"))->isChecked());
    QCOMPARE(editor.Text(QStringLiteral("lineEdit_pax_weight")), QStringLiteral("198"));
    // The starting 198 lbs in kilograms where those are chosen, and 198 lbs again when read back.
    rig.settings->setUnitsWeight(2);
    const Editor inKilograms(rig.settings.get());
    QCOMPARE(inKilograms.Text(QStringLiteral("lineEdit_pax_weight")), QStringLiteral("90"));
    inKilograms.window->ReadForm();
    QCOMPARE(inKilograms.window->GetAircraft().paxWeight, 198);
    // A fresh form offers five empty rows in each table, which is the same count
    // newForgetsOpenFile finds after New.
    QCOMPARE(editor.Table(QStringLiteral("tableWidget_climb"))->rowCount(), 5);
    QCOMPARE(editor.Table(QStringLiteral("tableWidget_descent"))->rowCount(), 5);
    // Publishing is enabled even before any profile is open.
    QVERIFY(editor.window->findChild<QAction*>(QStringLiteral("actionPublish_AircraftConfig"))->isEnabled());
    QVERIFY(editor.window->GetOpenFile().isEmpty());
}

void TestMainWindowAircraftConfig::formReadsBackUnchanged_data()
{
    QTest::addColumn<bool>("commaLocale");
    QTest::newRow("C locale") << false;
    QTest::newRow("decimal comma") << true;
}

void TestMainWindowAircraftConfig::formReadsBackUnchanged()
{
    QFETCH(bool, commaLocale);
    // Constructed before the rig, so the editor is built under the chosen locale. Locals are
    // destroyed in reverse order, so the C default returns only after the editor is gone.
    const GermanNumbers german(commaLocale);
    if (german.Missing())
        QSKIP(qPrintable(german.Reason()));
    FileRig rig;
    Editor& editor = rig.editor;
    editor.window->SetAircraft(FullProfile());

    // These texts are the same in both rows, so the form writes a decimal point and no group
    // separators even under a decimal-comma locale. The same literal strings can then be compared
    // whatever the locale.
    QCOMPARE(editor.Text(QStringLiteral("lineEdit_maxTOW")), QStringLiteral("1000000"));
    QCOMPARE(editor.Text(QStringLiteral("lineEdit_maxRamp")), QStringLiteral("174200.9"));
    QCOMPARE(editor.Text(QStringLiteral("lineEdit_emptyWeight")), QStringLiteral("91300.5"));
    QCOMPARE(editor.Text(QStringLiteral("lineEdit_CruiseAlt")), QStringLiteral("35000"));
    QCOMPARE(editor.window->findChild<QComboBox*>(QStringLiteral("comboBox_aircraftnames"))->count(), 2);
    QVERIFY(editor.window->findChild<QRadioButton*>(QStringLiteral("radioButton_PaxAsPassenger"))->isChecked());
    // The climb table keeps its five rows, and the profile fills only three of them; the rest stay
    // empty strings.
    const QStringList heights{"5000", "10000", "20000", "", ""};
    QCOMPARE(editor.Column(QStringLiteral("tableWidget_climb"), 0), heights);
    // Column 3 holds the fuel flow, shown with up to two decimals as stored (6800.25).
    QCOMPARE(editor.Column(QStringLiteral("tableWidget_climb"), 3), (QStringList{"7200", "6800.25", "6100.5", "", ""}));
    QCOMPARE(editor.Column(QStringLiteral("tableWidget_descent"), 0), (QStringList{"3000", "10000", "", "", ""}));
    QCOMPARE(editor.Payload(), kFullProfilePayload);

    // Parses every field and table back into the record. The tables are restated because the form
    // returns only the filled rows, with the fuel flow as a float.
    editor.window->ReadForm();
    Aircraft expected = FullProfile();
    expected.climbTable = {{5000, 250, 2500, 7200.0f}, {10000, 280, 2200, 6800.25f}, {20000, 290, 1800, 6100.5f}};
    expected.descentTable = {{3000, 180, 800, 900.0f}, {10000, 250, 1500, 1200.5f}};
    // Profiles keep no current weights.
    expected.payload = {};
    // Names, maximums and type numbers survive; only the second value, the current weight, comes
    // back as 0.
    expected.payload.AddStation(AircraftPayloadStation(L"Pilot", 0.0f, 250.5f, 1));
    expected.payload.AddStation(AircraftPayloadStation(L"Forward Cargo", 0.0f, 6000.0f, 5));
    const Aircraft read = editor.window->GetAircraft();
    // Compared field by field through AircraftField, so a failure names the field that differs
    // instead of one opaque record.
    for (const QString& field : kAllFields)
        QCOMPARE(AircraftField(read, field), AircraftField(expected, field));

    // A second round changes nothing.
    editor.window->FillForm();
    editor.window->ReadForm();
    for (const QString& field : kAllFields)
        QCOMPARE(AircraftField(editor.window->GetAircraft(), field), AircraftField(expected, field));
}

void TestMainWindowAircraftConfig::typedNumbers_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("commaLocale");
    // The name under which AircraftField reports the part of the record that the typed field lands
    // in.
    QTest::addColumn<QString>("recordField");
    // What the record holds once saved; empty when saving refuses the text.
    QTest::addColumn<QString>("read");
    // What the box says when it refuses.
    QTest::addColumn<QString>("refusal");

    // A row whose text is accepted; its empty refusal is what typedNumbers uses to pick the
    // accepted branch.
    const auto taken = [](const char* name, const char* field, const char* typed, bool commaLocale,
                          const char* recordField, const char* read) {
        QTest::newRow(name) << QString(field) << QString(typed) << commaLocale << QString(recordField)
                            << QString(read) << QString();
    };
    // A row whose text is refused; recordField and read stay empty because nothing is compared in
    // the record.
    const auto refused = [](const char* name, const char* field, const char* typed, bool commaLocale,
                            const char* refusal) {
        QTest::newRow(name) << QString(field) << QString(typed) << commaLocale << QString() << QString()
                            << QString(refusal);
    };
    // Every other field is cleared before typing and reads 0. So the weights list is 0 except its
    // second entry, the take-off weight, which carries 1234.5.
    taken("decimal point", "lineEdit_maxTOW", "1234.5", false, "weights", "0/1234.5/0/0/0");
    // A decimal point is still taken under a decimal-comma locale, so text typed either way is
    // accepted.
    taken("decimal point under a decimal-comma locale", "lineEdit_maxTOW", "1234.5", true, "weights",
          "0/1234.5/0/0/0");
    // The taxi fuel is the third of the four fuel figures, so the comma-typed 12,5 reads as
    // 0/0/12.5/0.
    taken("decimal comma under a decimal-comma locale", "lineEdit_TaxiFuel", "12,5", true, "fuel", "0/0/12.5/0");
    taken("empty reads 0", "lineEdit_pax_weight", "", false, "paxWeight", "0");
    // Under the C locale a comma is never read as a decimal separator. The refusal says which
    // separator is wanted instead of dropping the comma.
    refused("decimal comma where the point is the separator", "lineEdit_TaxiFuel", "12,5", false,
            "Taxi Fuel: \"12,5\" - decimals are written after a point here (such as 1.5)");
    refused("letter among digits", "lineEdit_maxLW", "1l0", false,
            "max. Landing weight: \"1l0\" - \"l\" is not a digit");
    refused("letter among digits, with a decimal comma", "lineEdit_ExtraFuel", "1l0,5", true,
            "Extra Fuel: \"1l0,5\" - \"l\" is not a digit");
    // Commas are not taken as group separators. 1,000,000 is refused with the same point hint, not
    // read as one million.
    refused("group separators", "lineEdit_maxTOW", "1,000,000", false,
            "max. Take-Off weight: \"1,000,000\" - decimals are written after a point here");
    // Under the comma locale the point in 1.000,5 counts as a second decimal separator, not as
    // grouping.
    refused("group separators under a decimal-comma locale", "lineEdit_maxTOW", "1.000,5", true,
            "max. Take-Off weight: \"1.000,5\" - a number has at most one decimal separator");
    // An exponent is refused as a non-digit, naming the first offending character, e, rather than
    // being read as 1000.
    refused("exponent", "lineEdit_FuelFlow", "1e3", false, "Fuel Flow: \"1e3\" - \"e\" is not a digit");
    refused("unit typed", "lineEdit_ExtraFuel", "12kg", false, "Extra Fuel: \"12kg\" - \"k\" is not a digit");
    // The cruise speed is a whole-number field: a decimal is refused outright, not rounded.
    refused("decimal in a whole-number field", "lineEdit_CruiseSpeed", "45.5", false,
            "Cruise Speed: \"45.5\" - a whole number is needed, without decimals");
    // The allowed range runs from 0 to 9999, so 10000 is just past the top and is refused.
    refused("out of range", "lineEdit_CruiseSpeed", "10000", false,
            "Cruise Speed: \"10000\" - enter a whole number from 0 to 9999");
    // A minus sign is refused with the field's range, whose top for this weight is 9999999.
    refused("negative weight", "lineEdit_emptyWeight", "-5", false,
            "Empty Weight: \"-5\" - enter a number from 0 to 9999999");
}

// What is typed is kept as typed: saving takes it or refuses it in words; no keystroke is dropped.
void TestMainWindowAircraftConfig::typedNumbers()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(bool, commaLocale);
    QFETCH(QString, recordField);
    QFETCH(QString, read);
    QFETCH(QString, refusal);
    const GermanNumbers german(commaLocale);
    if (german.Missing())
        QSKIP(qPrintable(german.Reason()));
    FileRig rig;
    Editor& editor = rig.editor;
    // All twelve number fields are cleared first, so the only text left is the one typed. This is
    // what makes the untouched parts of each expected record read 0.
    for (const char* name : {"lineEdit_emptyWeight", "lineEdit_maxTOW", "lineEdit_maxLW", "lineEdit_maxRamp",
                             "lineEdit_FuelFlow", "lineEdit_ExtraFuel", "lineEdit_TaxiFuel", "lineEdit_HoldingFuel",
                             "lineEdit_CruiseAlt", "lineEdit_CruiseSpeed", "lineEdit_maxAlt", "lineEdit_pax_weight"})
        editor.Edit(QLatin1String(name))->clear();
    // Typed key by key rather than set, so any per-keystroke filtering would show up as a shorter
    // text in the next check.
    QTest::keyClicks(editor.Edit(field), typed);
    QCOMPARE(editor.Text(field), typed);
    // Save checks the form before anything else. With no file open, an accepted form goes on to
    // the save chooser.
    editor.Trigger(QStringLiteral("actionSave"));

    if (refusal.isEmpty()) {
        QVERIFY(editor.prompt.shown.isEmpty());
        // Taken: the file chooser follows (cancelled here).
        QCOMPARE(editor.prompt.choosers.size(), 1);
        // GetAircraft holds the parsed values even though the chooser was cancelled and nothing
        // was written.
        QCOMPARE(AircraftField(editor.window->GetAircraft(), recordField), read);
        return;
    }
    // A refused form stops Save before the chooser opens.
    QCOMPARE(editor.prompt.choosers.size(), 0);
    QCOMPARE(editor.prompt.shown.size(), 1);
    const QString text = editor.prompt.shown.first().text;
    QVERIFY2(text.contains(refusal), qPrintable(text));
    // Every refusal box opens with the same sentence, and the field's own message follows it.
    QVERIFY(text.startsWith(QStringLiteral("The profile was not saved.")));
    // The refused text is left in the field for the user to mend.
    QCOMPARE(editor.Text(field), typed);
}

// A rate typed into the climb table is refused in words as the fields are.
void TestMainWindowAircraftConfig::typedRateCell()
{
    FileRig rig;
    Editor& editor = rig.editor;
    editor.window->SetAircraft(FullProfile());
    // Shown and waited for, so the cell is edited through the table's item editor as a user would
    // edit it.
    editor.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(editor.window));
    QTableWidget* climb = editor.Table(QStringLiteral("tableWidget_climb"));
    // With sorting on, committing the cell could move the row, and item(0, 2) would then read
    // another row.
    climb->setSortingEnabled(false);
    // Column 2 is the rate column, as the expected message names it.
    climb->setCurrentCell(0, 2);
    climb->editItem(climb->item(0, 2));
    // The delegate's editor is the QLineEdit child of the table that editItem just created.
    auto* cell = climb->findChild<QLineEdit*>();
    QVERIFY(cell);
    // Selects the old rate so the typed text replaces it instead of being added to it.
    cell->selectAll();
    QTest::keyClicks(cell, QStringLiteral("2l00"));
    QTest::keyClick(cell, Qt::Key_Return);
    // The delegate commits once the window's loop runs again.
    QTRY_COMPARE(climb->item(0, 2)->text(), QStringLiteral("2l00"));
    editor.Trigger(QStringLiteral("actionSave"));
    QCOMPARE(editor.prompt.shown.size(), 1);
    // The message counts rows from one, so row index 0 is reported as row 1.
    QVERIFY2(editor.prompt.shown.first().text.contains(
                 QStringLiteral("Climb, row 1, Rate in ft/min: \"2l00\" - \"l\" is not a digit")),
             qPrintable(editor.prompt.shown.first().text));
    // As with the line edits, no save chooser opens once a cell is refused.
    QCOMPARE(editor.prompt.choosers.size(), 0);
}

void TestMainWindowAircraftConfig::unitsFollowSettings_data()
{
    // The number given to setUnitsWeight: the rows use 1 for pounds and 2 for kilograms.
    QTest::addColumn<int>("unitsWeight");
    QTest::addColumn<QString>("weightUnit");
    // Six displayed texts in a fixed order; the comment above the rows lists which field each one
    // is.
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QString>("typed");
    // The take-off weight in the profile after typing the value above (lbs, whole).
    QTest::addColumn<QString>("stored");

    // Take-off, ramp and pax weight, fuel flow, the first climb fuel flow and a station's maximum.
    QTest::newRow("pounds") << 1 << "lbs" << QStringList{"1000000", "174200.9", "185", "5300.75", "7200", "250.5"}
                            << "2550"
                            << "2550";
    // 1157 kg are 2550.76 lbs: the nearest whole pound.
    QTest::newRow("kilograms") << 2 << "kg" << QStringList{"453592.4", "79016.2", "84", "2404.4", "3265.9", "113.6"}
                               << "1157"
                               << "2551";
}

void TestMainWindowAircraftConfig::unitsFollowSettings()
{
    QFETCH(int, unitsWeight);
    QFETCH(QString, weightUnit);
    QFETCH(QStringList, shown);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    FileRig rig;
    // Set before SetAircraft fills the form, so every value is converted as it is shown.
    rig.settings->setUnitsWeight(unitsWeight);
    // Litres change nothing here: the profile's fuel figures are weights.
    rig.settings->setUnitsVolume(2);
    Editor& editor = rig.editor;
    editor.window->SetAircraft(FullProfile());

    // All eight weight and fuel labels carry the bare unit name, the same text as the data column.
    for (const char* label :
         {"label_emptyWeight_unit", "label_maxTOW_unit", "label_maxLW_unit", "label_maxRamp_unit",
          "label_ExtraFuel_unit", "label_TaxiFuel_unit", "label_HoldingFuel_unit", "label_pax_weight_unit"})
        QCOMPARE(editor.window->findChild<QLabel*>(QLatin1String(label))->text(), weightUnit);
    // The fuel flow is a weight per hour, so its label adds "/h" to the weight unit.
    QCOMPARE(editor.window->findChild<QLabel*>(QStringLiteral("label_FuelFlow_unit"))->text(), weightUnit + "/h");
    QCOMPARE(editor.Table(QStringLiteral("tableWidget_climb"))->horizontalHeaderItem(3)->text(),
             "Fuelflow " + weightUnit + "/h");
    QCOMPARE(editor.window->findChild<QLabel*>(QStringLiteral("label_payload_units"))->text(),
             "Weights in " + weightUnit);
    // Collected in the same order as the data column, so one QStringList comparison covers all
    // six.
    const QStringList texts{editor.Text(QStringLiteral("lineEdit_maxTOW")),
                            editor.Text(QStringLiteral("lineEdit_maxRamp")),
                            editor.Text(QStringLiteral("lineEdit_pax_weight")),
                            editor.Text(QStringLiteral("lineEdit_FuelFlow")),
                            editor.Column(QStringLiteral("tableWidget_climb"), 3).first(),
                            editor.Payload().first().section(QLatin1Char('|'), 2, 2)};
    // In kilograms 1000000 lbs becomes 453592.4, because each value is converted and shown to one
    // decimal.
    QCOMPARE(texts, shown);

    // Values left as shown keep their pounds exactly.
    editor.window->ReadForm();
    Aircraft expected = FullProfile();
    const Aircraft read = editor.window->GetAircraft();
    // Fields left as shown are compared exactly, with no rounding slack: the pounds behind an
    // untouched field survive the display in kilograms.
    for (const QString& field : QStringList{"paxWeight", "weights", "fuel"})
        QCOMPARE(AircraftField(read, field), AircraftField(expected, field));
    // The climb fuel flows are read back in pounds too, although the kilogram row showed 3265.9
    // for 7200.
    QCOMPARE(AircraftField(read, QStringLiteral("climb")), QStringLiteral("5000/250/2500/7200;10000/280/2200/6800.25;"
                                                                          "20000/290/1800/6100.5"));

    // A value typed in the unit shown is stored in pounds.
    QLineEdit* takeOff = editor.Edit(QStringLiteral("lineEdit_maxTOW"));
    // Cleared first, so the typed value replaces the shown one instead of being appended.
    takeOff->clear();
    QTest::keyClicks(takeOff, typed);
    // Save As into the profiles folder, so the file's raw lines can be checked.
    const QString path = rig.profiles + QStringLiteral("b738.cfg");
    editor.prompt.paths << path;
    editor.Trigger(QStringLiteral("actionSave_As"));
    const QByteArray file = testsupport::ReadFile(path);
    // Matched with the line end, so a decimal form such as 2551.0 or a longer number would fail.
    QVERIFY2(file.contains("maxTakeOffWeight=" + stored.toLatin1() + "\n"), file.constData());
    // The file records pounds whichever unit the form showed.
    QVERIFY(file.contains("UnitWeight=lbs"));
}

void TestMainWindowAircraftConfig::marksMissingAndContradicting()
{
    FileRig rig;
    Editor& editor = rig.editor;
    // As a folder scan may leave a profile: a landing weight above the take-off weight, no fuel flow.
    Aircraft record = FullProfile();
    // The landing weight of 4900 is above the take-off weight of 2550, which makes a
    // contradiction. Only the landing field is marked; the take-off field stays clean.
    record.maxTakeOffWeight = 2550.0f;
    record.maxLandingWeight = 4900.0f;
    record.maxRampWeight = 2600.0f;
    record.emptyWeight = 1691.0f;
    // A fuel flow of 0 counts as missing, not as a value.
    record.fuelFlow = 0.0f;
    editor.window->SetAircraft(record);

    QLineEdit* landing = editor.Edit(QStringLiteral("lineEdit_maxLW"));
    QLineEdit* fuelFlow = editor.Edit(QStringLiteral("lineEdit_FuelFlow"));
    // Each problem is held as a dynamic property named "problem" on the field, and its wording
    // goes into the tooltip.
    QCOMPARE(landing->property("problem").toString(), QStringLiteral("contradiction"));
    QCOMPARE(landing->toolTip(),
             QStringLiteral("The max. landing weight (4900 lbs) is above the max. take-off weight (2550 lbs)."));
    QCOMPARE(fuelFlow->property("problem").toString(), QStringLiteral("missing"));
    QVERIFY(fuelFlow->toolTip().startsWith(QStringLiteral("The fuel flow is missing")));
    QCOMPARE(editor.Edit(QStringLiteral("lineEdit_maxTOW"))->property("problem").toString(), QString());
    // The status bar carries every marked field's tooltip at once.
    const QString status = editor.window->statusBar()->currentMessage();
    QVERIFY2(status.contains(landing->toolTip()) && status.contains(fuelFlow->toolTip()), qPrintable(status));

    // Mended as the user types, the marks go.
    QTest::keyClicks(fuelFlow, QStringLiteral("65"));
    QCOMPARE(fuelFlow->property("problem").toString(), QString());
    // Cleared first, so the field holds exactly 2500, which is no longer above 2550.
    landing->clear();
    QTest::keyClicks(landing, QStringLiteral("2500"));
    QCOMPARE(landing->property("problem").toString(), QString());
    QVERIFY(landing->toolTip().isEmpty());
    // Once no field has a problem, the status bar message is empty as well.
    QVERIFY(editor.window->statusBar()->currentMessage().isEmpty());
}

void TestMainWindowAircraftConfig::climbRowsWithoutRateDropped()
{
    FileRig rig;
    Editor& editor = rig.editor;
    Aircraft record = FullProfile();
    // One complete row; rows 1 to 3 are filled below as a user would fill them.
    record.climbTable = {{5000, 250, 2500, 7200.0f}};
    editor.window->SetAircraft(record);
    QTableWidget* climb = editor.Table(QStringLiteral("tableWidget_climb"));
    // Cell by cell, as a user types; a sorted table would move a row under the next cell.
    climb->setSortingEnabled(false);
    // setItem hands each new item to the table, which owns it and deletes any item it replaces.
    auto set = [climb](int row, int column, const QString& text) {
        climb->setItem(row, column, new QTableWidgetItem(text));
    };
    set(1, 0, QStringLiteral("8000"));
    set(1, 1, QStringLiteral("260"));
    set(1, 2, QStringLiteral("0"));
    set(1, 3, QStringLiteral("7000"));
    set(2, 0, QStringLiteral("9000"));
    set(2, 1, QStringLiteral("260"));
    set(2, 2, QString());
    set(3, 0, QStringLiteral("12000"));
    set(3, 1, QStringLiteral("270"));
    set(3, 2, QStringLiteral("1500"));
    // Only rows 0 and 3 survive. Row 3 has a rate but no fuel flow, so its fuel flow is read as -1
    // instead of the row being dropped.
    editor.window->ReadForm();
    QCOMPARE(AircraftField(editor.window->GetAircraft(), QStringLiteral("climb")),
             QStringLiteral("5000/250/2500/7200;12000/270/1500/-1"));
}

void TestMainWindowAircraftConfig::passengerWeightEnabledByClicks()
{
    FileRig rig;
    Editor& editor = rig.editor;
    auto* byWeight = editor.window->findChild<QRadioButton*>(QStringLiteral("radioButton_PaxAsWeight"));
    auto* byPassenger = editor.window->findChild<QRadioButton*>(QStringLiteral("radioButton_PaxAsPassenger"));
    QLineEdit* weight = editor.Edit(QStringLiteral("lineEdit_pax_weight"));
    // Enabled at the start even though "by weight" is already checked.
    QVERIFY(weight->isEnabled());

    // Clicking the already checked button disables the field, so clicks, not the checked state
    // alone, decide whether it is enabled.
    byWeight->click();
    QVERIFY(!weight->isEnabled());
    // Shown from a record: "Passenger" is selected, the field stays as the clicks left it.
    Aircraft record = FullProfile();
    // SetAircraft selects "Passenger" from the record but leaves the field's enabled state as the
    // last click set it.
    editor.window->SetAircraft(record);
    QVERIFY(byPassenger->isChecked());
    QVERIFY(!weight->isEnabled());
    // Clicking "Passenger" enables both the weight field and its label.
    byPassenger->click();
    QVERIFY(weight->isEnabled());
    QVERIFY(editor.window->findChild<QLabel*>(QStringLiteral("label_pax_weight"))->isEnabled());
    record.paxAsWeight = 1;
    // A record counted by weight checks the weight button, and the field stays enabled from the
    // last click.
    editor.window->SetAircraft(record);
    QVERIFY(byWeight->isChecked());
    QVERIFY(weight->isEnabled());
}

void TestMainWindowAircraftConfig::stationTypes_data()
{
    QTest::addColumn<QString>("name");
    // -1: a station new from an aircraft.cfg, which carries no type.
    QTest::addColumn<int>("stored");
    // The type's text in the payload table's last column.
    QTest::addColumn<QString>("shown");
    // The type number read back into the record.
    QTest::addColumn<int>("read");

    // A new station takes the type its name suggests.
    QTest::newRow("new: pax in the name") << "Pax Cabin" << -1 << "Passenger" << 2;
    // Baggage inside a longer name is taken as cargo (type 5), while the bare name Baggage picks
    // the Baggage type itself (type 6).
    QTest::newRow("new: baggage is cargo") << "Baggage Hold" << -1 << "Cargo" << 5;
    // The match works inside a word: Copilot contains "pilot", which gives type 1.
    QTest::newRow("new: pilot inside a word") << "Copilot Seat" << -1 << "Pilot" << 1;
    QTest::newRow("new: a type's own name") << "Baggage" << -1 << "Baggage" << 6;
    // No matching word gives type 0, shown as Unknown.
    QTest::newRow("new: nothing to guess") << "Galley" << -1 << "Unknown" << 0;
    // A stored type is kept, whatever the name says.
    QTest::newRow("stored: a pilot seat in economy") << "Pilot" << 3 << "Economy Class" << 3;
    QTest::newRow("stored: named like another type") << "Cargo" << 2 << "Passenger" << 2;
    QTest::newRow("stored: unknown stays unknown") << "Pax Cabin" << 0 << "Unknown" << 0;
    QTest::newRow("stored: business") << "Seat 1A" << 4 << "Buisness Class" << 4;
    // A stored number outside the known types is shown as Unknown and read back as 0, so the
    // unknown number does not survive a read.
    QTest::newRow("stored: a type the program does not know") << "Seat 2A" << 9 << "Unknown" << 0;
}

void TestMainWindowAircraftConfig::stationTypes()
{
    QFETCH(QString, name);
    QFETCH(int, stored);
    QFETCH(QString, shown);
    QFETCH(int, read);
    FileRig rig;
    Editor& editor = rig.editor;
    // A negative stored value means the station arrives through Load from File, from an
    // aircraft.cfg line that has no type. Otherwise it arrives from a profile that names its type.
    if (stored < 0) {
        const QString cfg = rig.home.home() + QStringLiteral("/aircraft.cfg");
        // The first value on the station_load line, 80, shows up as the station's current weight.
        QVERIFY(rig.home.writeFile(cfg, "[fltsim.0]\ntitle=Trainer\nstation_load.0=80,1,0,0," + name.toUtf8() + "\n"));
        editor.prompt.paths << cfg;
        editor.Trigger(QStringLiteral("actionLoad_from_File"));
    } else {
        const QString profile = rig.profiles + QStringLiteral("trainer.cfg");
        // Written in QSettings' array form, with numbered keys and size, so the profile reader
        // sees one station with a maximum of 200.
        QVERIFY(rig.home.writeFile(profile, "Name=Trainer\n[Payload]\n1\\Name=" + name.toUtf8() +
                                                    "\n1\\maxWeight=200\n1\\Type=" + QByteArray::number(stored) +
                                                    "\nsize=1\n"));
        editor.prompt.paths << profile;
        editor.Trigger(QStringLiteral("actionLoad"));
    }
    // An aircraft.cfg station has a current weight and no maximum. A profile station has no
    // current weight, shown as 0, and a maximum of 200.
    const QString weights = stored < 0 ? QStringLiteral("80|") : QStringLiteral("0|200");
    QCOMPARE(editor.Payload(), QStringList{QStringLiteral("%1|%2|%3").arg(name, weights, shown)});
    editor.window->ReadForm();
    // The current weight always reads back as 0, and the maximum is 0 for the aircraft.cfg
    // station.
    QCOMPARE(AircraftField(editor.window->GetAircraft(), QStringLiteral("payload")),
             QStringLiteral("%1:0:%2:%3").arg(name).arg(stored < 0 ? 0 : 200).arg(read));
}

void TestMainWindowAircraftConfig::saveWithoutEditLeavesFile_data()
{
    QTest::addColumn<int>("unitsWeight");
    // Kilograms are included, so showing the values in another unit and reading them back must not
    // touch the bytes either.
    QTest::newRow("pounds") << 1;
    QTest::newRow("kilograms") << 2;
}

// Opened and saved without an edit, a profile is left byte for byte as it was: its pilot seat
// stays in economy, its decimals and its own spelling stay.
void TestMainWindowAircraftConfig::saveWithoutEditLeavesFile()
{
    QFETCH(int, unitsWeight);
    FileRig rig;
    rig.settings->setUnitsWeight(unitsWeight);
    Editor& editor = rig.editor;
    // Hand-made on purpose: a comment line, CRLF endings, a decimal empty weight, and a Pilot
    // station stored as type 3. A save that rebuilt the file would change at least one of these.
    const QByteArray profile("; made by hand\r\nName=Trainer\r\nManufacturer=Cessna\r\nType=172 Trainer\r\n"
                             "PaxAsWeight=0\r\nPaxWeight=175\r\n"
                             "[Weights]\r\nEmptyWeight=1691.5\r\nmaxTakeOffWeight=2550\r\n"
                             "[Payload]\r\n1\\Name=Pilot\r\n1\\Type=3\r\n1\\maxWeight=400\r\n"
                             "2\\Name=Rear Cargo\r\n2\\Type=2\r\n2\\maxWeight=120.7\r\nsize=2\r\n");
    const QString path = rig.profiles + QStringLiteral("trainer.cfg");
    QVERIFY(rig.home.writeFile(path, profile));
    // Listed for the simulator's title, under names of its own.
    const QByteArray list("[trainer]\nfilename=trainer.cfg\nmanufacturer=Cessna\ntype=172 Trainer\n"
                          "variations\\1\\name=Cessna 172 Skyhawk\nvariations\\size=1\n");
    // The list file's place comes from the store, so the test writes where the editor looks.
    const QString listPath = AircraftConfigStore::ListPath(rig.profiles);
    QVERIFY(rig.home.writeFile(listPath, list));
    // Counts the list-changed signal; an unedited save must not send it.
    QSignalSpy changed(editor.window.data(), &MainWindowAircraftConfig::sigAircraftListChanged);
    editor.prompt.paths << path;
    editor.Trigger(QStringLiteral("actionLoad"));
    QCOMPARE(editor.window->GetOpenFile(), path);
    // The Pilot station keeps its stored type, Economy Class (3), instead of one guessed from its
    // name.
    QCOMPARE(editor.Payload().first().section(QLatin1Char('|'), 3), QStringLiteral("Economy Class"));
    QCOMPARE(editor.Payload().last().section(QLatin1Char('|'), 3), QStringLiteral("Passenger"));

    // With nothing edited, Save rewrites neither the profile nor the list file, sends no signal
    // and shows no box.
    editor.Trigger(QStringLiteral("actionSave"));
    QCOMPARE(testsupport::ReadFile(path), profile);
    QCOMPARE(testsupport::ReadFile(listPath), list);
    QCOMPARE(changed.count(), 0);
    QVERIFY(editor.prompt.shown.isEmpty());
}

void TestMainWindowAircraftConfig::typedKilogramsRounded_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    // The text shown after reopening is made from the stored whole pounds, not from what was
    // typed. That is why 800.4 reopens as 800.6: it was stored as 1765 lbs.
    QTest::addColumn<QString>("reopened");

    // Kept in whole pounds, the nearest one, and shown again in kilograms to one decimal, rounded.
    QTest::newRow("800.5 kg is 1764.8 lbs") << "800.5" << "1765" << "800.6";
    QTest::newRow("800.4 kg is 1764.6 lbs") << "800.4" << "1765" << "800.6";
    // 800.3 kg is 1764.3 lbs, which rounds down to 1764, and 1764 lbs shows again as 800.1 kg.
    QTest::newRow("800.3 kg is 1764.3 lbs") << "800.3" << "1764" << "800.1";
    // 233 lbs is 105.69 kg, shown to one decimal as 105.7, not 105.6.
    QTest::newRow("105.5 kg is 232.6 lbs") << "105.5" << "233" << "105.7";
}

// Kilograms typed as a user types them are stored rounded, never cut, and shown so again.
void TestMainWindowAircraftConfig::typedKilogramsRounded()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(QString, reopened);
    FileRig rig;
    rig.settings->setUnitsWeight(2);
    Editor& editor = rig.editor;
    const QString path = rig.CopyProfile();
    // Queued twice: once for this Load and once for the reload after saving. Save uses the open
    // file and takes no path.
    editor.prompt.paths << path << path;
    editor.Trigger(QStringLiteral("actionLoad"));
    QLineEdit* empty = editor.Edit(QStringLiteral("lineEdit_emptyWeight"));
    // Selects the shown weight so the typed kilograms replace it.
    empty->selectAll();
    QTest::keyClicks(empty, typed);
    editor.Trigger(QStringLiteral("actionSave"));
    // Matched up to the line end, so a cut value such as 1764 for 800.5 kg would fail here.
    QVERIFY2(testsupport::ReadFile(path).contains("EmptyWeight=" + stored.toLatin1() + "\n"),
             testsupport::ReadFile(path).constData());

    // A fresh load from the file, so the shown text comes from the stored pounds.
    editor.Trigger(QStringLiteral("actionLoad"));
    QCOMPARE(editor.Text(QStringLiteral("lineEdit_emptyWeight")), reopened);
}

void TestMainWindowAircraftConfig::stationWithoutMaximum()
{
    FileRig rig;
    Editor& editor = rig.editor;
    // A default record with only two stations, both without a maximum.
    Aircraft record;
    record.payload.AddStation(AircraftPayloadStation(L"Pilot", 170.0f, 0.0f, 1));
    record.payload.AddStation(AircraftPayloadStation(L"Cargo", 0.0f, 0.0f, 5));
    editor.window->SetAircraft(record);

    // A station a folder scan left without a maximum says so, in full, and takes one.
    QCOMPARE(editor.Payload(), (QStringList{"Pilot|170||Pilot", "Cargo|0||Cargo"}));
    // The maximum column holds a line-edit cell widget rather than a table item.
    auto* pilotMax = qobject_cast<QLineEdit*>(editor.Table(QStringLiteral("tableWidget_payload"))->cellWidget(0, 2));
    QCOMPARE(pilotMax->placeholderText(), QStringLiteral("no limit set"));
    // The cell is wide enough for the whole placeholder, so the hint is not cut off.
    QVERIFY(pilotMax->maximumWidth() >= pilotMax->fontMetrics().horizontalAdvance(pilotMax->placeholderText()));
    QTest::keyClicks(pilotMax, QStringLiteral("250"));
    editor.window->ReadForm();
    // The typed 250 becomes the maximum and the current weight reads as 0. The Cargo station, left
    // alone, keeps a maximum of 0.
    QCOMPARE(AircraftField(editor.window->GetAircraft(), QStringLiteral("payload")),
             QStringLiteral("Pilot:0:250:1;Cargo:0:0:5"));
}

void TestMainWindowAircraftConfig::identityTextsKeptWhole_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("recordField");
    QTest::addColumn<QString>("text");
    // What a new record holds, and what simulators and users write there.
    QTest::newRow("ICAO code of a new record") << "lineEdit_IcaoCode"
                                               << "code"
                                               << "unknown";
    QTest::newRow("ICAO code as a simulator writes it") << "lineEdit_IcaoCode"
                                                        << "code"
                                                        << "$$:B738";
    QTest::newRow("registration of a new record") << "lineEdit_Registration"
                                                  << "registration"
                                                  << "unknown";
    // A long id with hyphens, which must come back whole and not shortened to some length.
    QTest::newRow("long ATC id") << "lineEdit_Registration"
                                 << "registration"
                                 << "NIMBRAVA-AIR-1234";
}

void TestMainWindowAircraftConfig::identityTextsKeptWhole()
{
    QFETCH(QString, field);
    QFETCH(QString, recordField);
    QFETCH(QString, text);
    FileRig rig;
    Editor& editor = rig.editor;
    const QString path = rig.profiles + QStringLiteral("b738.cfg");
    // Queued for the Save As chooser further down.
    editor.prompt.paths << path;
    editor.window->SetAircraft(FullProfile());

    // Typed as well as shown from a record, the field holds the whole text, and so does the file.
    editor.Edit(field)->clear();
    QTest::keyClicks(editor.Edit(field), text);
    QCOMPARE(editor.Text(field), text);
    editor.Trigger(QStringLiteral("actionSave_As"));
    // A separate store reads the file, so the check covers what was written, not what the editor
    // still holds.
    AircraftConfigStore store;
    QVERIFY(store.LoadAircraftConfig(path));
    QCOMPARE(AircraftField(store.GetAircraft(), recordField), text);
    // Shown again from the loaded record, so display from a record is checked as well as typing.
    editor.window->SetAircraft(store.GetAircraft());
    QCOMPARE(editor.Text(field), text);
}

void TestMainWindowAircraftConfig::saveWithoutFileAsks()
{
    FileRig rig;
    Editor& editor = rig.editor;
    editor.window->SetAircraft(FullProfile());
    // With no file open, Save opens the save chooser. No path is queued, so it comes back
    // cancelled.
    editor.Trigger(QStringLiteral("actionSave"));
    QCOMPARE(editor.prompt.choosers.size(), 1);
    QCOMPARE(editor.prompt.choosers.at(0).chooser, FakePrompt::Chooser::SaveFile);
    // The cancelled chooser leaves the profiles folder without any file.
    QCOMPARE(QDir(rig.profiles).entryList(QDir::Files), QStringList());
    QCOMPARE(editor.window->windowTitle(), kBaseTitle);
    QVERIFY(editor.window->GetOpenFile().isEmpty());
}

void TestMainWindowAircraftConfig::saveAsSuggestsName_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("suggested");
    // The suggested name is lowercased, with each blank turned into an underscore.
    QTest::newRow("blanks") << "Boeing 737 800"
                            << "boeing_737_800.cfg";
    // Each separator or reserved character becomes one underscore. "winglets: \"NG\"?" gives
    // "winglets___ng__": colon, blank and quote give three underscores, and the quote and question
    // mark give two.
    QTest::newRow("separators and reserved characters") << "B737 w/ winglets: \"NG\"?"
                                                        << "b737_w__winglets___ng__.cfg";
}

void TestMainWindowAircraftConfig::saveAsSuggestsName()
{
    QFETCH(QString, title);
    QFETCH(QString, suggested);
    FileRig rig;
    Editor& editor = rig.editor;
    Aircraft record = FullProfile();
    editor.window->SetAircraft(record);
    editor.Edit(QStringLiteral("lineEdit_AircraftName"))->setText(title);
    // Native separators, because the suggestion offered to the chooser is compared in that form.
    const QString path = QDir::toNativeSeparators(rig.profiles + suggested);
    editor.prompt.paths << path;
    editor.Trigger(QStringLiteral("actionSave_As"));
    QCOMPARE(editor.prompt.choosers.size(), 1);
    const FakePrompt::Chosen chosen = editor.prompt.choosers.at(0);
    QCOMPARE(chosen.chooser, FakePrompt::Chooser::SaveFile);
    QCOMPARE(chosen.title, QStringLiteral("Select AircraftConfig"));
    // The chooser's start location is the full suggested file path, not just a folder.
    QCOMPARE(chosen.folder, path);
    QCOMPARE(chosen.filter, QStringLiteral("Aircraft configs (*.cfg *.txt)"));
    // After Save As, the title and GetOpenFile both follow the chosen path.
    QCOMPARE(editor.window->windowTitle(), kBaseTitle + QStringLiteral(" - ") + path);
    QCOMPARE(editor.window->GetOpenFile(), path);

    AircraftConfigStore store;
    QVERIFY(store.LoadAircraftConfig(path));
    QCOMPARE(AircraftField(store.GetAircraft(), QStringLiteral("code")), QStringLiteral("B738"));
    // The title loses its double quotes in the file, as every profile's does.
    QCOMPARE(AircraftField(store.GetAircraft(), QStringLiteral("title")), QString(title).remove(QLatin1Char('"')));

    // From now on Save writes there without asking.
    editor.Edit(QStringLiteral("lineEdit_Registration"))->setText(QStringLiteral("D-XYZ"));
    // Save now writes to the open file, so the chooser count stays at one.
    editor.Trigger(QStringLiteral("actionSave"));
    QCOMPARE(editor.prompt.choosers.size(), 1);
    QVERIFY(store.LoadAircraftConfig(path));
    QCOMPARE(AircraftField(store.GetAircraft(), QStringLiteral("registration")), QStringLiteral("D-XYZ"));
    QVERIFY(editor.prompt.shown.isEmpty());
}

void TestMainWindowAircraftConfig::openAndImport_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("opened");
    QTest::addColumn<bool>("errorBox");

    // Open reads the profile and keeps it open under its own path.
    QTest::newRow("open") << "actionLoad"
                          << "profile" << true << false;
    // Import reads a profile from outside the profiles folder and also opens it where it lies.
    QTest::newRow("import") << "actionImport_Aircraft"
                            << "profile" << true << false;
    // A missing file opens nothing and shows no box.
    QTest::newRow("open a missing file") << "actionLoad"
                                         << "missing" << false << false;
    // No path is queued for this row, so the chooser comes back cancelled.
    QTest::newRow("import cancelled") << "actionImport_Aircraft"
                                      << "" << false << false;
    // A malformed file shows a critical box naming it and opens nothing.
    QTest::newRow("open a badly formed file") << "actionLoad"
                                              << "broken" << false << true;
}

void TestMainWindowAircraftConfig::openAndImport()
{
    QFETCH(QString, action);
    QFETCH(QString, file);
    QFETCH(bool, opened);
    QFETCH(bool, errorBox);
    FileRig rig;
    Editor& editor = rig.editor;
    // Imports come from anywhere; the imported file stays where it is.
    const QString elsewhere = rig.home.home() + QStringLiteral("/Downloads/");
    // The folder has to exist before a profile can be copied into it.
    QDir().mkpath(elsewhere);
    QString path;
    if (file == QLatin1String("profile")) {
        path = elsewhere + QStringLiteral("C172.cfg");
        QVERIFY(QFile::copy(testsupport::DataPath(QStringLiteral("aircraft/profiles/C172.cfg")), path));
    } else if (file == QLatin1String("missing")) {
        path = elsewhere + QStringLiteral("missing.cfg");
    } else if (file == QLatin1String("broken")) {
        path = elsewhere + QStringLiteral("broken.cfg");
        // The section header lacks its closing bracket, which is what makes the file badly formed.
        testsupport::WriteTextFile(path, {QStringLiteral("[General"), QStringLiteral("Name=Half")});
    }
    // Nothing is queued for the cancelled row, so the chooser returns nothing.
    if (!path.isEmpty())
        editor.prompt.paths << path;
    // A different aircraft is shown first, so a failed or cancelled open can be recognised by the
    // name staying.
    editor.window->SetAircraft(FullProfile());
    editor.Trigger(action);

    const bool import = action == QLatin1String("actionImport_Aircraft");
    if (import) {
        // Import shows its information box before the chooser, even when the chooser is then
        // cancelled.
        QCOMPARE(editor.prompt.shown.size(), 1);
        QCOMPARE(editor.prompt.shown.at(0).icon, UserPrompt::Icon::Information);
        QCOMPARE(editor.prompt.shown.at(0).title, QStringLiteral("Import Aircraft (Nimbrava)"));
        QCOMPARE(editor.prompt.shown.at(0).text,
                 QStringLiteral("Please do not import from FS aircraft.cfg.\nIf you want to import the aircraft data "
                                "from the FS, you have to do this via the menu \"Load Data from FS\" -> \"Load from "
                                "File\"."));
    }
    QCOMPARE(editor.prompt.choosers.size(), 1);
    const FakePrompt::Chosen chosen = editor.prompt.choosers.at(0);
    QCOMPARE(chosen.chooser, FakePrompt::Chooser::OpenFile);
    QCOMPARE(chosen.title, QStringLiteral("Select AircraftConfig"));
    // Import starts in the user's downloads location and Open starts in the profiles folder; the
    // two filters differ as well.
    QCOMPARE(chosen.folder, import ? QStandardPaths::writableLocation(QStandardPaths::DownloadLocation) : rig.profiles);
    QCOMPARE(chosen.filter, import ? QStringLiteral("Aircraft configs (*.cfg *.txt)")
                                   : QStringLiteral("Nimbrava Aircraft configs (*.cfg *.txt)"));
    if (errorBox) {
        QCOMPARE(editor.prompt.shown.size(), 1);
        QCOMPARE(editor.prompt.shown.at(0).icon, UserPrompt::Icon::Critical);
        QVERIFY2(editor.prompt.shown.at(0).text.contains(path), qPrintable(editor.prompt.shown.at(0).text));
    } else {
        // The open rows show no box, and the import rows keep only their information box.
        QCOMPARE(editor.prompt.shown.size(), import ? 1 : 0);
    }

    // Nothing was opened: the title, the open file and the form all stay as they were.
    if (!opened) {
        QCOMPARE(editor.window->windowTitle(), kBaseTitle);
        QVERIFY(editor.window->GetOpenFile().isEmpty());
        QCOMPARE(editor.Text(QStringLiteral("lineEdit_AircraftName")), QStringLiteral("Boeing 737-800"));
        return;
    }
    QCOMPARE(editor.window->windowTitle(), kBaseTitle + QStringLiteral(" - ") + path);
    QCOMPARE(editor.Text(QStringLiteral("lineEdit_AircraftName")), QStringLiteral("Cessna 172 Skyhawk"));
    // The fuel flow shown is the one from the copied test profile.
    QCOMPARE(editor.Text(QStringLiteral("lineEdit_FuelFlow")), QStringLiteral("54"));
    QCOMPARE(editor.Payload(), (QStringList{"Pilot|0|300|Pilot", "Baggage|0|120|Baggage"}));
    // Save writes the opened file where it lies.
    editor.Edit(QStringLiteral("lineEdit_version"))->setText(QStringLiteral("7"));
    // Save writes the imported file where it was found, and the chooser count stays at one.
    editor.Trigger(QStringLiteral("actionSave"));
    QCOMPARE(editor.prompt.choosers.size(), 1);
    AircraftConfigStore store;
    QVERIFY(store.LoadAircraftConfig(path));
    QCOMPARE(AircraftField(store.GetAircraft(), QStringLiteral("version")), QStringLiteral("7"));
    // The climb table read back from the saved file shows that the whole record was written, not
    // only the edited field.
    QCOMPARE(AircraftField(store.GetAircraft(), QStringLiteral("climb")), QStringLiteral("5000/75/700/58"));
}

void TestMainWindowAircraftConfig::failedSaveShowsBox_data()
{
    QTest::addColumn<QString>("action");
    QTest::newRow("save") << "actionSave";
    QTest::newRow("save as") << "actionSave_As";
}

void TestMainWindowAircraftConfig::failedSaveShowsBox()
{
    QFETCH(QString, action);
    FileRig rig;
    Editor& editor = rig.editor;
    const QString path = rig.CopyProfile();
    editor.prompt.paths << path;
    editor.Trigger(QStringLiteral("actionLoad"));
    QCOMPARE(editor.window->GetOpenFile(), path);
    const QByteArray before = testsupport::ReadFile(path);
    // Save writes to the open file; Save As writes to a new name taken from the queued path.
    const QString target = action == QLatin1String("actionSave") ? path : rig.profiles + QStringLiteral("other.cfg");
    editor.prompt.paths << target;
    // A longer name makes the saved file bigger than the one already on disk.
    editor.Edit(QStringLiteral("lineEdit_AircraftName"))->setText(QStringLiteral("A name long enough to outgrow it"));
    {
        testsupport::FileSizeLimit limit;
        // The size limit lives only in this block, and the checks below run after it has gone.
        limit.Apply(16);
        editor.Trigger(action);
    }
    QCOMPARE(editor.prompt.shown.size(), 1);
    QCOMPARE(editor.prompt.shown.at(0).icon, UserPrompt::Icon::Critical);
    QCOMPARE(editor.prompt.shown.at(0).title, QStringLiteral("Nimbrava - Aircraft editor"));
    // The file and the reason, as the disk gave it.
    const QString text = editor.prompt.shown.at(0).text;
    // The box names the target and passes on the disk's own reason, expected here to be "disk
    // full".
    QVERIFY2(text.startsWith(QStringLiteral("The aircraft profile %1 cannot be written: ").arg(target)) &&
                 text.contains(QStringLiteral("disk full")),
             qPrintable(text));
    // The failed write leaves the open profile byte for byte as it was, in the Save As row too.
    QCOMPARE(testsupport::ReadFile(path), before);
    // The open file stays as it was.
    QCOMPARE(editor.window->GetOpenFile(), path);
    // A failed Save As does not switch the editor to the new name.
    QCOMPARE(editor.window->windowTitle(), kBaseTitle + QStringLiteral(" - ") + path);
    // The failure is also written to the log, not only shown in the box.
    QVERIFY(!editor.LogTexts().isEmpty());
}

void TestMainWindowAircraftConfig::saveListsProfile_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<int>("listChanges");
    QTest::addColumn<QString>("box");

    // A save inside the folder adds one entry holding the file name, the two identity fields and
    // both of the record's titles, and it sends one signal.
    QTest::newRow("into the aircraft files folder")
        << "b738.cfg" << QStringList{"b738.cfg|Boeing|737-800|Boeing 737-800;Boeing 737-800 Winglets"} << 1
        << QString();
    // Only a file name in that folder can be listed: the user learns why this one is not.
    QTest::newRow("outside the folder") << "../elsewhere/b738.cfg" << QStringList() << 0 << "Information";
    // Written there, the profile would take every assignment with it.
    QTest::newRow("over the aircraft list") << "aircrafts.cfg" << QStringList() << 0 << "Critical";
}

void TestMainWindowAircraftConfig::saveListsProfile()
{
    QFETCH(QString, target);
    QFETCH(QStringList, entries);
    QFETCH(int, listChanges);
    QFETCH(QString, box);
    FileRig rig;
    Editor& editor = rig.editor;
    QSignalSpy changed(editor.window.data(), &MainWindowAircraftConfig::sigAircraftListChanged);
    // cleanPath resolves the `..` in the outside row, giving the real path that the box must name.
    const QString path = QDir::cleanPath(rig.profiles + target);
    // The outside row's folder must exist before anything can be saved there.
    QDir().mkpath(QFileInfo(path).absolutePath());
    editor.prompt.paths << path;
    editor.window->SetAircraft(FullProfile());
    editor.Trigger(QStringLiteral("actionSave_As"));

    AircraftConfigStore store;
    QVector<AircraftConfigEntry> list;
    // The list is read straight from its file, independently of the editor.
    QVERIFY(store.ReadAircraftList(list, AircraftConfigStore::ListPath(rig.profiles)));
    QStringList listed;
    // Each entry is flattened into file|first field|second field|titles joined by ';', so whole
    // entries can be compared at once.
    for (const AircraftConfigEntry& entry : list)
        listed << QStringList{entry.filename, entry.manufacturer, entry.type, entry.variations.join(QLatin1Char(';'))}
                      .join(QLatin1Char('|'));
    QCOMPARE(listed, entries);
    // The list-changed signal is sent once, and only when an entry is written.
    QCOMPARE(changed.count(), listChanges);
    if (box.isEmpty()) {
        QVERIFY(editor.prompt.shown.isEmpty());
        return;
    }
    QCOMPARE(editor.prompt.shown.size(), 1);
    const FakePrompt::Shown shown = editor.prompt.shown.at(0);
    QCOMPARE(shown.icon, box == QLatin1String("Critical") ? UserPrompt::Icon::Critical : UserPrompt::Icon::Information);
    // The box names the path in native separators.
    QVERIFY2(shown.text.contains(QDir::toNativeSeparators(path)), qPrintable(shown.text));
}

void TestMainWindowAircraftConfig::saveUpdatesListedProfile()
{
    FileRig rig;
    Editor& editor = rig.editor;
    const QString listPath = AircraftConfigStore::ListPath(rig.profiles);
    // The user's list: the profile with a title assigned by hand, and another profile holding the
    // record's second title.
    AircraftConfigEntry mine{QStringLiteral("b738.cfg"),
                             QString(),
                             QStringLiteral("Boing"),
                             QStringLiteral("738"),
                             {QStringLiteral("PMDG 737-800 NGX")}};
    // A second profile already holds the record's second title.
    AircraftConfigEntry other{QStringLiteral("b738wl.cfg"),
                              QString(),
                              QStringLiteral("Boeing"),
                              QStringLiteral("737-800 WL"),
                              {QStringLiteral("Boeing 737-800 Winglets")}};
    AircraftConfigStore store;
    // Written before the editor opens, so the save must update this list instead of making a new
    // one.
    QVERIFY(store.SaveAircraftList({mine, other}, listPath));
    const QString path = rig.profiles + QStringLiteral("b738.cfg");
    QVERIFY(store.SaveAircraftConfig(path, FullProfile()));
    editor.prompt.paths << path;
    editor.Trigger(QStringLiteral("actionLoad"));
    QCOMPARE(editor.window->GetOpenFile(), path);
    // Spied after the load, so only the save's changes are counted.
    QSignalSpy changed(editor.window.data(), &MainWindowAircraftConfig::sigAircraftListChanged);
    // Showing the same record again gives the save a form to write.
    editor.window->SetAircraft(FullProfile());
    editor.Trigger(QStringLiteral("actionSave"));

    // Its names follow the profile, its titles stay and gain the record's one no other profile holds.
    QVERIFY(store.LoadAircraftList(listPath));
    QCOMPARE(store.GetEntries().size(), 2);
    AircraftConfigEntry entry;
    // The entry is now found under the record's name and still points to the same file.
    QVERIFY(store.FindEntryByName(QStringLiteral("Boeing 737-800"), entry));
    QCOMPARE(entry.filename, QStringLiteral("b738.cfg"));
    // The hand-assigned title stays first, and the record's first title is appended. The second
    // title is not added, because another entry holds it.
    QCOMPARE(entry.variations, (QStringList{"PMDG 737-800 NGX", "Boeing 737-800"}));
    QVERIFY(store.FindEntryByTitle(QStringLiteral("Boeing 737-800 Winglets"), entry));
    QCOMPARE(entry.filename, QStringLiteral("b738wl.cfg"));
    // One signal for the one list change.
    QCOMPARE(changed.count(), 1);

    // Saved again without an edit, neither file is written and nobody needs to read them again.
    const QByteArray before = testsupport::ReadFile(listPath);
    const QByteArray profileBefore = testsupport::ReadFile(path);
    // A second save with nothing edited writes neither file and sends no further signal.
    editor.Trigger(QStringLiteral("actionSave"));
    QCOMPARE(testsupport::ReadFile(listPath), before);
    QCOMPARE(testsupport::ReadFile(path), profileBefore);
    QCOMPARE(changed.count(), 1);
    QVERIFY(editor.prompt.shown.isEmpty());
}

void TestMainWindowAircraftConfig::unreadableAircraftCfgKeepsForm()
{
    FileRig rig;
    Editor& editor = rig.editor;
    editor.window->SetAircraft(FullProfile());
    // There, but no file to read.
    const QString folder = rig.home.home() + QStringLiteral("/aircraft.cfg");
    // A folder carries the aircraft.cfg name, so there is something at the path but nothing that
    // can be read as a file.
    QDir().mkpath(folder);
    // One path for each trigger: the first meets the folder, the second a file that does not
    // exist.
    editor.prompt.paths << folder << rig.home.home() + QStringLiteral("/none/aircraft.cfg");
    editor.Trigger(QStringLiteral("actionLoad_from_File"));
    editor.Trigger(QStringLiteral("actionLoad_from_File"));
    // Neither failed load touches the form.
    QCOMPARE(editor.Text(QStringLiteral("lineEdit_AircraftName")), QStringLiteral("Boeing 737-800"));
    QCOMPARE(editor.Payload(), kFullProfilePayload);
    // The folder is named; the missing file changes nothing quietly.
    QCOMPARE(editor.prompt.shown.size(), 1);
    // Only the folder gets a box with this exact text; the missing file shows nothing.
    QCOMPARE(editor.prompt.shown.at(0).text, QStringLiteral("Can not read file :") + folder);
}

void TestMainWindowAircraftConfig::newForgetsOpenFile()
{
    FileRig rig;
    Editor& editor = rig.editor;
    const QString path = rig.CopyProfile();
    editor.prompt.paths << path;
    editor.Trigger(QStringLiteral("actionLoad"));
    // New drops the open file even though the profile was not edited, so it asks nothing.
    editor.Trigger(QStringLiteral("actionNew"));
    QCOMPARE(editor.window->windowTitle(), kBaseTitle);
    QVERIFY(editor.window->GetOpenFile().isEmpty());
    // Whatever the store gives a new profile is the reference for every field.
    const Aircraft fresh = AircraftConfigStore::NewProfileRecord();
    for (const QString& field : kAllFields)
        QCOMPARE(AircraftField(editor.window->GetAircraft(), field), AircraftField(fresh, field));
    // A new profile has no stations, and its climb table keeps five empty rows.
    QCOMPARE(editor.Payload(), QStringList());
    QCOMPARE(editor.Column(QStringLiteral("tableWidget_climb"), 0), (QStringList{"", "", "", "", ""}));
    QCOMPARE(editor.Text(QStringLiteral("lineEdit_FuelFlow")), QStringLiteral("0"));
    // A save asks for a name again.
    editor.Trigger(QStringLiteral("actionSave"));
    // The second chooser is Save's, because New forgot the file name.
    QCOMPARE(editor.prompt.choosers.size(), 2);
    QCOMPARE(editor.prompt.choosers.at(1).chooser, FakePrompt::Chooser::SaveFile);
}

void TestMainWindowAircraftConfig::checklistChooser()
{
    FileRig rig;
    Editor& editor = rig.editor;
    editor.window->SetAircraft(FullProfile());
    // One path for two clicks, so the second chooser comes back cancelled.
    editor.prompt.paths << QStringLiteral("/home/pilot/checklists/new.pdf");
    editor.window->findChild<QToolButton*>(QStringLiteral("toolButton_path_checklist"))->click();
    editor.window->findChild<QToolButton*>(QStringLiteral("toolButton_path_checklist"))->click();
    // Each click opens the chooser; the cancelled second one leaves the field as the first one set
    // it.
    QCOMPARE(editor.prompt.choosers.size(), 2);
    QCOMPARE(editor.prompt.choosers.at(0).title, QStringLiteral("Aircraft Checklist"));
    QCOMPARE(editor.prompt.choosers.at(0).folder, rig.profiles);
    QCOMPARE(editor.prompt.choosers.at(0).filter, QStringLiteral("aircraft checklist (*.pdf)"));
    // The second one was cancelled.
    QCOMPARE(editor.Text(QStringLiteral("lineEdit_path_checklist")), QStringLiteral("/home/pilot/checklists/new.pdf"));
    // The chooser changes only the field. The record keeps the profile's old checklist until
    // ReadForm reads the field.
    QCOMPARE(AircraftField(editor.window->GetAircraft(), QStringLiteral("checklist")),
             QStringLiteral("/home/pilot/checklists/b738 (v2).pdf"));
    editor.window->ReadForm();
    QCOMPARE(AircraftField(editor.window->GetAircraft(), QStringLiteral("checklist")),
             QStringLiteral("/home/pilot/checklists/new.pdf"));
}

void TestMainWindowAircraftConfig::closeWithEditAsks_data()
{
    QTest::addColumn<QString>("close");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<int>("saved");
    // Answer 0 is Save, 1 is Discard and -1 is Cancel. The saved speed is 130 when the edit was
    // saved and 122, the profile's own value, otherwise.
    QTest::newRow("window close, Save") << "window" << 0 << true << 130;
    QTest::newRow("window close, Discard") << "window" << 1 << true << 122;
    QTest::newRow("window close, Cancel") << "window" << -1 << false << 122;
    QTest::newRow("menu Exit, Save") << "menu" << 0 << true << 130;
    QTest::newRow("menu Exit, Cancel") << "menu" << -1 << false << 122;
}

void TestMainWindowAircraftConfig::closeWithEditAsks()
{
    QFETCH(QString, close);
    QFETCH(int, answer);
    QFETCH(bool, closes);
    QFETCH(int, saved);
    FileRig rig;
    Editor& editor = rig.editor;
    const QString path = rig.CopyProfile();
    // Opens the copied profile and types a new cruise speed, 130 as the saved column shows.
    TypeCruiseSpeed(editor, path);
    // Counts the window's closed signal, which is sent only when the close goes through.
    QSignalSpy closed(editor.window.data(), &MainWindowAircraftConfig::closed);

    editor.prompt.choiceAnswers << answer;
    // The menu's Exit and the window's close must ask the same question.
    if (close == QLatin1String("menu"))
        editor.Trigger(QStringLiteral("actionExit"));
    else
        editor.window->close();

    QCOMPARE(editor.prompt.choiceQuestions.size(), 1);
    // The recorded question ends with its button labels after '|', and the path is given in native
    // separators.
    QCOMPARE(editor.prompt.choiceQuestions.first(),
             QStringLiteral("The changes to %1 are not saved.\n\nSave them before closing the editor? Discard drops "
                            "them.|Save|Discard")
                 .arg(QDir::toNativeSeparators(path)));
    QCOMPARE(CruiseSpeedIn(path), saved);
    QCOMPARE(closed.size(), closes ? 1 : 0);
    if (closes) {
        // The window is deleted after closing; QTRY_VERIFY lets events run until the guarded
        // pointer clears.
        QTRY_VERIFY(editor.window.isNull());
        return;
    }
    // Cancelled: the edit is still there, and asked about again at the next close.
    QVERIFY(editor.window->isVisible());
    QCOMPARE(editor.Text(QStringLiteral("lineEdit_CruiseSpeed")), QStringLiteral("130"));
    // The second close is answered with Discard and goes through, so the question was asked again.
    editor.prompt.choiceAnswers << 1;
    editor.window->close();
    QCOMPARE(editor.prompt.choiceQuestions.size(), 2);
    QCOMPARE(closed.size(), 1);
}

void TestMainWindowAircraftConfig::closeWithoutEditAsksNothing_data()
{
    QTest::addColumn<QString>("before");
    QTest::newRow("new editor") << "";
    // Opening alone is not an edit.
    QTest::newRow("profile opened") << "open";
    QTest::newRow("edit saved") << "save";
    // Ctrl+A selects the typed speed and 122 puts back the profile's own value, so a form that
    // matches its file counts as unedited.
    QTest::newRow("edit typed back") << "typed back";
}

void TestMainWindowAircraftConfig::closeWithoutEditAsksNothing()
{
    QFETCH(QString, before);
    FileRig rig;
    Editor& editor = rig.editor;
    const QString path = rig.CopyProfile();
    if (before == QLatin1String("open")) {
        editor.prompt.paths << path;
        editor.Trigger(QStringLiteral("actionLoad"));
    } else if (!before.isEmpty()) {
        TypeCruiseSpeed(editor, path);
        QLineEdit* speed = editor.Edit(QStringLiteral("lineEdit_CruiseSpeed"));
        if (before == QLatin1String("save")) {
            editor.Trigger(QStringLiteral("actionSave"));
            QCOMPARE(CruiseSpeedIn(path), 130);
        } else {
            QTest::keyClick(speed, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(speed, QStringLiteral("122"));
        }
    }
    // No unsaved change in any row, so the close below must ask nothing.
    QVERIFY(!editor.window->HasUnsavedChanges());
    QSignalSpy closed(editor.window.data(), &MainWindowAircraftConfig::closed);
    editor.window->close();
    QCOMPARE(editor.prompt.choiceQuestions, QStringList());
    QCOMPARE(closed.size(), 1);
}

void TestMainWindowAircraftConfig::closeSavesNewProfileOnlyWhenNamed()
{
    FileRig rig;
    Editor& editor = rig.editor;
    // Shown, so the mouse click can focus the name field before typing.
    editor.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(editor.window));
    QLineEdit* name = editor.Edit(QStringLiteral("lineEdit_AircraftName"));
    QTest::mouseClick(name, Qt::LeftButton);
    QTest::keyClicks(name, QStringLiteral("Cessna 172"));
    QSignalSpy closed(editor.window.data(), &MainWindowAircraftConfig::closed);

    // Save, then the file chooser cancelled: nothing written, the editor stays with the edit.
    editor.prompt.choiceAnswers << 0;
    // Answered with Save, but no path is queued, so the save chooser is cancelled and the close is
    // called off.
    editor.window->close();
    QCOMPARE(editor.prompt.choiceQuestions.size(), 1);
    // With no file, the question names the profile by its typed name.
    QVERIFY(editor.prompt.choiceQuestions.first().startsWith(QStringLiteral("The changes to Cessna 172 are not")));
    QCOMPARE(editor.prompt.choosers.size(), 1);
    QCOMPARE(closed.size(), 0);
    QCOMPARE(name->text(), QStringLiteral("Cessna 172"));

    // Save with a name: written, then closed.
    const QString path = rig.profiles + QStringLiteral("cessna_172.cfg");
    editor.prompt.choiceAnswers << 0;
    editor.prompt.paths << path;
    // With a path queued, Save writes the file and the window closes.
    editor.window->close();
    QCOMPARE(closed.size(), 1);
    AircraftConfigStore store;
    QVERIFY(store.LoadAircraftConfig(path));
    // The typed name becomes the profile's title.
    QCOMPARE(store.GetAircraft().title, std::wstring(L"Cessna 172"));
}

void TestMainWindowAircraftConfig::openAndNewAskForEdit()
{
    FileRig rig;
    Editor& editor = rig.editor;
    const QString path = rig.CopyProfile();
    TypeCruiseSpeed(editor, path);

    // Cancelled: New and Open leave the edit; no chooser is opened.
    editor.Trigger(QStringLiteral("actionNew"));
    // No answers are queued, so both questions come back as Cancel.
    editor.Trigger(QStringLiteral("actionLoad"));
    QCOMPARE(editor.prompt.choiceQuestions.size(), 2);
    QVERIFY(editor.prompt.choiceQuestions.at(0).contains(QStringLiteral("before starting a new profile?")));
    QVERIFY(editor.prompt.choiceQuestions.at(1).contains(QStringLiteral("before opening another profile?")));
    // Neither cancelled action opened a chooser of its own, so the count stays at one.
    QCOMPARE(editor.prompt.choosers.size(), 1);
    QCOMPARE(editor.Text(QStringLiteral("lineEdit_CruiseSpeed")), QStringLiteral("130"));
    QCOMPARE(editor.window->GetOpenFile(), path);

    // Saved on the way to a new profile.
    editor.prompt.choiceAnswers << 0;
    // Save first writes the edit to the open file, then New clears the form and forgets the file.
    editor.Trigger(QStringLiteral("actionNew"));
    QCOMPARE(CruiseSpeedIn(path), 130);
    QVERIFY(editor.window->GetOpenFile().isEmpty());
    QVERIFY(!editor.window->HasUnsavedChanges());
}

// Load from File over a typed edit asks as Open does: Cancel keeps all and opens no chooser,
// Discard and Save let the other aircraft in (Save writes the edit first).
void TestMainWindowAircraftConfig::loadFromFileAsksForEdit_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("saved");
    // Cancel keeps the speed at 122 in the file. Discard also leaves 122, and Save writes 130
    // before loading.
    QTest::newRow("Cancel") << -1 << 122;
    QTest::newRow("Discard") << 1 << 122;
    QTest::newRow("Save") << 0 << 130;
}

void TestMainWindowAircraftConfig::loadFromFileAsksForEdit()
{
    QFETCH(int, answer);
    QFETCH(int, saved);
    FileRig rig;
    Editor& editor = rig.editor;
    const QString path = rig.CopyProfile();
    TypeCruiseSpeed(editor, path);
    const QString cfg = testsupport::DataPath(QStringLiteral("aircraft/cfg/stations.cfg"));
    editor.prompt.paths << cfg;
    editor.prompt.choiceAnswers << answer;
    editor.Trigger(QStringLiteral("actionLoad_from_File"));

    // Exactly one question, worded for loading another aircraft and naming the open file.
    QCOMPARE(editor.prompt.choiceQuestions,
             QStringList{QStringLiteral("The changes to %1 are not saved.\n\nSave them before loading another "
                                        "aircraft? Discard drops them.|Save|Discard")
                             .arg(QDir::toNativeSeparators(path))});
    QCOMPARE(CruiseSpeedIn(path), saved);
    // Cancelled: the load stops before its chooser.
    if (answer < 0) {
        // Nothing changed, and no chooser was opened.
        QCOMPARE(editor.prompt.choosers.size(), 1);
        QCOMPARE(editor.Text(QStringLiteral("lineEdit_CruiseSpeed")), QStringLiteral("130"));
        QCOMPARE(editor.Text(QStringLiteral("lineEdit_AircraftName")), QStringLiteral("Cessna 172 Skyhawk"));
        QCOMPARE(editor.window->GetOpenFile(), path);
        QCOMPARE(editor.window->windowTitle(), kBaseTitle + QStringLiteral(" - ") + path);
        QVERIFY(editor.window->HasUnsavedChanges());
        return;
    }
    // Discard or Save lets the load go on; its chooser is the second one recorded.
    QCOMPARE(editor.prompt.choosers.size(), 2);
    // The loaded aircraft.cfg replaces the form, and no file is open any more.
    QCOMPARE(editor.Text(QStringLiteral("lineEdit_AircraftName")), QStringLiteral("Trainer"));
    QVERIFY(editor.window->GetOpenFile().isEmpty());
}

// The loaded aircraft is a new profile: no file, a title that says so, and a Save that asks for a
// name and never writes over the profile open before.
void TestMainWindowAircraftConfig::loadFromFileMakesNewProfile()
{
    FileRig rig;
    Editor& editor = rig.editor;
    // The simulator path decides where the aircraft.cfg chooser starts.
    rig.settings->setPathSim(rig.home.home() + QStringLiteral("/Sim"));
    const QString profile = rig.CopyProfile();
    const QByteArray profileBefore = testsupport::ReadFile(profile);
    const QString cfg = testsupport::DataPath(QStringLiteral("aircraft/cfg/stations.cfg"));
    // One path for each trigger: the profile for Open, then the aircraft.cfg for Load from File.
    editor.prompt.paths << profile << cfg;
    editor.Trigger(QStringLiteral("actionLoad"));
    editor.Trigger(QStringLiteral("actionLoad_from_File"));
    // Nothing was edited: nothing to ask.
    QVERIFY(editor.prompt.choiceQuestions.isEmpty());

    const FakePrompt::Chosen chosen = editor.prompt.choosers.at(1);
    QCOMPARE(chosen.chooser, FakePrompt::Chooser::OpenFile);
    QCOMPARE(chosen.title, QStringLiteral("Select AircraftConfig"));
    // The chooser starts in the aircraft folder under the simulator path set above.
    QCOMPARE(chosen.folder, rig.home.home() + QStringLiteral("/Sim/SimObjects/Airplanes"));
    QCOMPARE(chosen.filter, QStringLiteral("Aircraft configs (aircraft.cfg)"));
    QCOMPARE(editor.Text(QStringLiteral("lineEdit_AircraftName")), QStringLiteral("Trainer"));
    QCOMPARE(editor.Text(QStringLiteral("lineEdit_FuelFlow")), QStringLiteral("0"));
    // The stations keep their current weights from the aircraft.cfg and have no maximum.
    QCOMPARE(editor.Payload(), (QStringList{"Pilot|170||Pilot", "Cargo|40||Cargo"}));
    QVERIFY(editor.window->findChild<QRadioButton*>(QStringLiteral("radioButton_PaxAsWeight"))->isChecked());
    QVERIFY(editor.window->GetOpenFile().isEmpty());
    // The title names the source file and says the profile is not saved.
    QCOMPARE(editor.window->windowTitle(),
             kBaseTitle + QStringLiteral(" - new profile from %1, not saved").arg(QDir::toNativeSeparators(cfg)));
    // Not saved anywhere: closing would ask.
    QVERIFY(editor.window->HasUnsavedChanges());

    // Save asks for a name; cancelled, nothing is written and the title stays.
    editor.Trigger(QStringLiteral("actionSave"));
    QCOMPARE(editor.prompt.choosers.size(), 3);
    QCOMPARE(editor.prompt.choosers.at(2).chooser, FakePrompt::Chooser::SaveFile);
    // The name suggested for the save comes from the loaded title, made the same way as in
    // saveAsSuggestsName.
    QCOMPARE(editor.prompt.choosers.at(2).folder, QDir::toNativeSeparators(rig.profiles + QStringLiteral("trainer.cfg")));
    // The cancelled save writes nothing, not even to the profile that was open before.
    QCOMPARE(testsupport::ReadFile(profile), profileBefore);
    QVERIFY(editor.window->GetOpenFile().isEmpty());
    QVERIFY(editor.window->HasUnsavedChanges());

    // Saved under its own name; the C172 stays as it was.
    const QString trainer = rig.profiles + QStringLiteral("trainer.cfg");
    editor.prompt.paths << trainer;
    // Save now takes the queued name, and the editor switches to it.
    editor.Trigger(QStringLiteral("actionSave"));
    QCOMPARE(testsupport::ReadFile(profile), profileBefore);
    QCOMPARE(editor.window->GetOpenFile(), trainer);
    QCOMPARE(editor.window->windowTitle(), kBaseTitle + QStringLiteral(" - ") + trainer);
    QVERIFY(!editor.window->HasUnsavedChanges());
    AircraftConfigStore store;
    QVERIFY(store.LoadAircraftConfig(trainer));
    QCOMPARE(AircraftField(store.GetAircraft(), QStringLiteral("title")), QStringLiteral("Trainer"));
    QCOMPARE(AircraftField(store.GetAircraft(), QStringLiteral("paxAsWeight")), QStringLiteral("1"));
    // The saved profile counts passengers by weight, and its stations keep their types with
    // current weight 0 and maximum 0.
    QCOMPARE(AircraftField(store.GetAircraft(), QStringLiteral("payload")), QStringLiteral("Pilot:0:0:1;Cargo:0:0:5"));
}

// An edit kept at an end that could not ask (the program's end path calls KeepEditForRecovery) is
// offered at the profile's next open: used, it shows as an edit not saved until Save; discarded,
// it is gone; cancelled, the saved profile shows and the copy waits for the next open.
void TestMainWindowAircraftConfig::recoveredEditOffered_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("copyStays");
    // Answer 0 uses the copy, so the form shows 130. Discard and Cancel show the saved 122; only
    // Discard deletes the copy.
    QTest::newRow("Use them") << 0 << "130" << true;
    QTest::newRow("Discard") << 1 << "122" << false;
    QTest::newRow("Cancel") << -1 << "122" << true;
}

void TestMainWindowAircraftConfig::recoveredEditOffered()
{
    QFETCH(int, answer);
    QFETCH(QString, shown);
    QFETCH(bool, copyStays);
    FileRig rig;
    const QString path = rig.CopyProfile();
    const QByteArray profileBefore = testsupport::ReadFile(path);
    const QString copy = path + QStringLiteral(".recovery");
    {
        // A second editor in its own scope, which ends after the keep, stands for a program ended
        // from outside.
        Editor ended(rig.settings.get());
        TypeCruiseSpeed(ended, path);
        // The first copy's name is the profile path with ".recovery" appended.
        QCOMPARE(ended.window->RecoveryPath(), copy);
        QVERIFY(ended.window->KeepEditForRecovery());
        QVERIFY2(ended.LogTexts().last().contains(QStringLiteral("they are kept in ") + copy),
                 qPrintable(ended.LogTexts().last()));
    }
    // The profile as it was; the edit beside it.
    QCOMPARE(testsupport::ReadFile(path), profileBefore);
    // The kept edit is a readable profile holding the typed speed.
    QCOMPARE(CruiseSpeedIn(copy), 130);
    // Not offered by the choosers of profiles.
    QVERIFY(!QDir::match(QStringLiteral("*.cfg *.txt"), QFileInfo(copy).fileName()));

    Editor& editor = rig.editor;
    editor.prompt.paths << path;
    editor.prompt.choiceAnswers << answer;
    editor.Trigger(QStringLiteral("actionLoad"));
    QCOMPARE(editor.prompt.choiceQuestions.size(), 1);
    // Only the end of the question is fixed, and it names both the profile and the copy.
    QVERIFY2(editor.prompt.choiceQuestions.first().endsWith(
                 QStringLiteral("closed), %1 had changes that were not saved. They were kept in %2.\n\nUse them? "
                                "Discard deletes them.|Use them|Discard")
                     .arg(path, copy)),
             qPrintable(editor.prompt.choiceQuestions.first()));
    QCOMPARE(editor.Text(QStringLiteral("lineEdit_CruiseSpeed")), shown);
    QCOMPARE(editor.Text(QStringLiteral("lineEdit_AircraftName")), QStringLiteral("Cessna 172 Skyhawk"));
    // Even after using the copy, the open file is the profile, so Save writes there.
    QCOMPARE(editor.window->GetOpenFile(), path);
    QCOMPARE(editor.window->HasUnsavedChanges(), answer == 0);
    QCOMPARE(QFileInfo::exists(copy), copyStays);
    // Using the copy writes nothing to the profile before Save.
    QCOMPARE(testsupport::ReadFile(path), profileBefore);
    if (answer != 0)
        return;

    // Saved: in the profile, and the copy is gone.
    editor.Trigger(QStringLiteral("actionSave"));
    QCOMPARE(CruiseSpeedIn(path), 130);
    // Saving the used edit removes its copy.
    QVERIFY(!QFileInfo::exists(copy));
    QVERIFY(!editor.window->HasUnsavedChanges());
}

// A copy that holds what the profile holds (its edit typed back after the session's end was called
// off) asks nothing and goes.
void TestMainWindowAircraftConfig::recoveryCopyLikeProfileDropped()
{
    FileRig rig;
    const QString path = rig.CopyProfile();
    const QString copy = path + QStringLiteral(".recovery");
    // A byte-for-byte copy of the profile, as an edit typed back would leave it.
    QVERIFY(QFile::copy(path, copy));
    Editor& editor = rig.editor;
    editor.prompt.paths << path;
    editor.Trigger(QStringLiteral("actionLoad"));
    // Nothing to offer, so no question is asked and the copy is removed at the open.
    QVERIFY(editor.prompt.choiceQuestions.isEmpty());
    QVERIFY(!QFileInfo::exists(copy));
    QVERIFY(!editor.window->HasUnsavedChanges());
}

// A copy that cannot be written (the disk is full) is said in the log as an error, with no box
// (nobody may be there to answer), and leaves the profile and an earlier copy of this edit whole;
// an empty note of the loss is left for the next open, or, where not even that can be, the log
// says so too.
void TestMainWindowAircraftConfig::recoveryCopyNotWritable_data()
{
    QTest::addColumn<bool>("noteBlocked");
    QTest::newRow("disk full, an earlier copy there") << false;
    QTest::newRow("disk full, a folder where the note goes") << true;
}

void TestMainWindowAircraftConfig::recoveryCopyNotWritable()
{
    QFETCH(bool, noteBlocked);
    FileRig rig;
    const QString path = rig.CopyProfile();
    const QByteArray profileBefore = testsupport::ReadFile(path);
    const QString copy = path + QStringLiteral(".recovery");
    const QString note = path + QStringLiteral(".unkept");
    // A folder at the note's path means the note file cannot be created.
    if (noteBlocked)
        QVERIFY(QDir().mkpath(note));
    Editor& editor = rig.editor;
    TypeCruiseSpeed(editor, path);
    // The boxes shown so far, so the failing keep can be shown to add none.
    const int boxes = editor.prompt.shown.size();
    // The copy of an end before, typed further since.
    QVERIFY(editor.window->KeepEditForRecovery());
    const QByteArray earlier = testsupport::ReadFile(copy);
    QLineEdit* name = editor.Edit(QStringLiteral("lineEdit_AircraftName"));
    // A longer name makes the new copy bigger than the earlier one.
    QTest::keyClicks(name, QStringLiteral(" with a name long enough to outgrow the disk"));
    bool kept = true;
    {
        testsupport::FileSizeLimit limit;
        limit.Apply(16);
        // The limit object lives only in this block, around the keep that must fail.
        kept = editor.window->KeepEditForRecovery();
    }
    QVERIFY(!kept);
    const QString line = editor.LogTexts().last();
    // The log line names the profile whose changes were lost.
    QVERIFY2(line.startsWith(QStringLiteral("(AircraftEditor) - The changes to %1 that are not saved could not be "
                                            "kept: ")
                                 .arg(path)),
             qPrintable(line));
    // Where the note is written, the line says the next open reports the loss. Where a folder
    // blocks it, the line says not even the note could be written.
    const QString noteLine = noteBlocked
                                 ? QStringLiteral("\nNot even a note of their loss could be written (%1: ").arg(note)
                                 : QStringLiteral("\nThe next open of %1 says so (%2).").arg(path, note);
    QVERIFY2(line.contains(noteLine), qPrintable(line));
    QCOMPARE(editor.log.last().at(1).toInt(), 3);
    QCOMPARE(testsupport::ReadFile(path), profileBefore);
    QCOMPARE(editor.prompt.shown.size(), boxes);
    // The earlier copy is unchanged, so the failed keep did not overwrite it.
    QCOMPARE(testsupport::ReadFile(copy), earlier);
    QCOMPARE(CruiseSpeedIn(copy), 130);
    QCOMPARE(QFileInfo(note).isFile(), !noteBlocked);
    // No second copy name was used.
    QCOMPARE(QDir(rig.profiles).entryList({QStringLiteral("*.recovery")}), QStringList{QFileInfo(copy).fileName()});
}

// A new profile's edit (here an aircraft loaded from a file) is kept in the aircraft files folder
// and offered into the next editor opened; one with a form of its own is not asked.
void TestMainWindowAircraftConfig::newProfileEditRecovered()
{
    FileRig rig;
    const QString copy = rig.profiles + QStringLiteral("new profile.cfg.recovery");
    {
        Editor ended(rig.settings.get());
        // An untouched new form keeps nothing.
        QVERIFY(ended.window->KeepEditForRecovery());
        QVERIFY(!QFileInfo::exists(copy));
        ended.prompt.paths << testsupport::DataPath(QStringLiteral("aircraft/cfg/stations.cfg"));
        ended.Trigger(QStringLiteral("actionLoad_from_File"));
        QVERIFY(ended.window->KeepEditForRecovery());
    }
    // The keep of the loaded aircraft wrote the first new-profile copy.
    QVERIFY(QFileInfo::exists(copy));

    Editor busy(rig.settings.get());
    busy.prompt.paths << rig.CopyProfile();
    busy.Trigger(QStringLiteral("actionLoad"));
    // This editor already has a profile open, so the offer is not made.
    busy.window->OfferUnnamedRecovery();
    QVERIFY(busy.prompt.choiceQuestions.isEmpty());

    Editor& editor = rig.editor;
    editor.prompt.choiceAnswers << 0;
    editor.window->OfferUnnamedRecovery();
    // The free editor is offered the copy and uses it.
    QCOMPARE(editor.prompt.choiceQuestions.size(), 1);
    QVERIFY(editor.prompt.choiceQuestions.first().contains(QStringLiteral("closed), a new profile had changes")));
    QCOMPARE(editor.Text(QStringLiteral("lineEdit_AircraftName")), QStringLiteral("Trainer"));
    // Restored from the copy, the stations have current weight 0. The copy is a profile, and
    // profiles keep no current weights.
    QCOMPARE(editor.Payload(), (QStringList{"Pilot|0||Pilot", "Cargo|0||Cargo"}));
    QVERIFY(editor.window->GetOpenFile().isEmpty());
    // A restored new profile has no source file, so the title says only that it is not saved.
    QCOMPARE(editor.window->windowTitle(), kBaseTitle + QStringLiteral(" - new profile, not saved"));
    QVERIFY(editor.window->HasUnsavedChanges());

    // Saved under a name: the copy goes.
    const QString trainer = rig.profiles + QStringLiteral("trainer.cfg");
    editor.prompt.paths << trainer;
    editor.Trigger(QStringLiteral("actionSave"));
    QCOMPARE(editor.window->GetOpenFile(), trainer);
    // Saving under a name removes the copy.
    QVERIFY(!QFileInfo::exists(copy));
}

// Each new profile's edit kept at an end has a copy of its own: one kept while an earlier one still
// waits (its offer cancelled) does not write over it, and dropping another new profile's edit does
// not remove it. The openings that follow offer every copy, the latest first, a discarded one
// letting the next follow; one taken back and kept again replaces its own copy only, and no other
// editor is offered it meanwhile.
void TestMainWindowAircraftConfig::newProfileEditsKeptApart()
{
    FileRig rig;
    const QString first = rig.profiles + QStringLiteral("new profile.cfg.recovery");
    const QString second = rig.profiles + QStringLiteral("new profile 2.cfg.recovery");
    // Gives an empty title when the file cannot be loaded.
    const auto titleIn = [](const QString& path) {
        AircraftConfigStore store;
        return store.LoadAircraftConfig(path) ? AircraftField(store.GetAircraft(), QStringLiteral("title")) : QString();
    };
    const auto loadFromFile = [](Editor& editor, const QString& cfg) {
        editor.prompt.paths << testsupport::DataPath(QStringLiteral("aircraft/cfg/") + cfg);
        editor.Trigger(QStringLiteral("actionLoad_from_File"));
    };
    const auto offerText = [](const QString& copy) {
        return QStringLiteral("a new profile had changes that were not saved. They were kept in %1.\n\nUse them? "
                              "Discard deletes them.")
            .arg(copy);
    };
    // Said when a second copy waits; it is added before the buttons.
    const QString otherKept = QStringLiteral("\n\nThe changes of one other new profile were kept too: each is "
                                             "offered in turn once this one is discarded, or when the aircraft "
                                             "editor is opened again.");
    const QString choices = QStringLiteral("|Use them|Discard");
    {
        Editor ended(rig.settings.get());
        loadFromFile(ended, QStringLiteral("stations.cfg"));
        QVERIFY(ended.window->KeepEditForRecovery());
    }
    QCOMPARE(titleIn(first), QStringLiteral("Trainer"));
    {
        // An hour older than the copies that follow: which is the latest is known.
        QFile file(first);
        // QFile::setFileTime needs the file to be open, so the file is opened read-write without
        // changing it.
        QVERIFY(file.open(QIODevice::ReadWrite));
        // An hour older, so the copies kept after it are the latest.
        QVERIFY(file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-3600), QFileDevice::FileModificationTime));
    }
    // The bytes the first copy must keep through everything that follows.
    const QByteArray firstKept = testsupport::ReadFile(first);

    {
        Editor ended(rig.settings.get());
        // Cancelled: it waits, and the editor holds nothing that a close would ask about or an end
        // would keep.
        ended.window->OfferUnnamedRecovery();
        // No answer is queued, so the offer is cancelled.
        QCOMPARE(ended.prompt.choiceQuestions.size(), 1);
        QVERIFY(ended.prompt.choiceQuestions.first().endsWith(offerText(first) + choices));
        // After a cancelled offer the form holds no edit.
        QVERIFY(!ended.window->HasUnsavedChanges());
        loadFromFile(ended, QStringLiteral("stations.cfg"));
        // Discard for the question that New asks about the loaded aircraft.
        ended.prompt.choiceAnswers << 1;
        ended.Trigger(QStringLiteral("actionNew"));
        // The second question is the one from New.
        QCOMPARE(ended.prompt.choiceQuestions.size(), 2);
        // Discarding this editor's edit leaves the waiting copy alone.
        QCOMPARE(testsupport::ReadFile(first), firstKept);
        loadFromFile(ended, QStringLiteral("weights.cfg"));
        // The first name is taken, so this edit is kept under the second name.
        QVERIFY(ended.window->KeepEditForRecovery());
        QVERIFY2(ended.LogTexts().last().contains(QStringLiteral("they are kept in ") + second),
                 qPrintable(ended.LogTexts().last()));
    }
    QCOMPARE(testsupport::ReadFile(first), firstKept);
    // weights.cfg loads as Heavy.
    QCOMPARE(titleIn(second), QStringLiteral("Heavy"));

    {
        Editor editor(rig.settings.get());
        editor.prompt.choiceAnswers << 0;
        // The latest copy, the second, is offered first, with a note that one more waits.
        editor.window->OfferUnnamedRecovery();
        QCOMPARE(editor.prompt.choiceQuestions.size(), 1);
        QVERIFY2(editor.prompt.choiceQuestions.first().endsWith(offerText(second) + otherKept + choices),
                 qPrintable(editor.prompt.choiceQuestions.first()));
        QLineEdit* name = editor.Edit(QStringLiteral("lineEdit_AircraftName"));
        QCOMPARE(name->text(), QStringLiteral("Heavy"));
        // A further edit, which the later keep writes into the second copy.
        QTest::keyClicks(name, QStringLiteral(" II"));

        // Opened meanwhile, another editor is offered only the copy nobody holds.
        {
            Editor other(rig.settings.get());
            // The second copy is held by the open editor, so only the first is offered.
            other.window->OfferUnnamedRecovery();
            QCOMPARE(other.prompt.choiceQuestions.size(), 1);
            QVERIFY2(other.prompt.choiceQuestions.first().endsWith(offerText(first) + choices),
                     qPrintable(other.prompt.choiceQuestions.first()));
        }

        // The keep replaces the taken copy in place.
        QVERIFY(editor.window->KeepEditForRecovery());
        QCOMPARE(titleIn(second), QStringLiteral("Heavy II"));
        QCOMPARE(testsupport::ReadFile(first), firstKept);
        // Still exactly two copies, with the first untouched.
        QCOMPARE(
            QDir(rig.profiles).entryList({QStringLiteral("*.recovery")}),
            (QStringList{QStringLiteral("new profile 2.cfg.recovery"), QStringLiteral("new profile.cfg.recovery")}));
    }

    // The latest discarded, the other follows; used and saved under a name, no copy is left.
    Editor& editor = rig.editor;
    // Discard for the latest copy, then Use for the older one.
    editor.prompt.choiceAnswers << 1 << 0;
    editor.window->OfferUnnamedRecovery();
    QCOMPARE(editor.prompt.choiceQuestions.size(), 2);
    QVERIFY(editor.prompt.choiceQuestions.first().endsWith(offerText(second) + otherKept + choices));
    QVERIFY(editor.prompt.choiceQuestions.last().endsWith(offerText(first) + choices));
    // A discarded copy is deleted, and then the next one is offered.
    QVERIFY(!QFileInfo::exists(second));
    QCOMPARE(editor.Text(QStringLiteral("lineEdit_AircraftName")), QStringLiteral("Trainer"));
    editor.prompt.paths << rig.profiles + QStringLiteral("trainer.cfg");
    editor.Trigger(QStringLiteral("actionSave"));
    QCOMPARE(editor.window->GetOpenFile(), rig.profiles + QStringLiteral("trainer.cfg"));
    // Saved under a name, no recovery copy is left in the folder.
    QCOMPARE(QDir(rig.profiles).entryList({QStringLiteral("*.recovery")}), QStringList());
}

// QTEST_MAIN builds the application object and runs every test slot above.
QTEST_MAIN(TestMainWindowAircraftConfig)
#include "tst_mainwindowaircraftconfig.moc"

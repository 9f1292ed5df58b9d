/*
 * Drives the settings dialog's path fields through a fake prompt that records each file or folder
 * chooser and message box and answers choosers from a queue of paths. Checks which folder each
 * chooser starts in and what the field and stored settings hold afterwards. Checks how save-as
 * writes and lists a profile, and how picking another work folder in the combo moves the old tree
 * at once, refusing same, nested or non-absolute folders and reporting each moved file through
 * sigDebugString. The rig supplies the settings, a home folder and the dialog.
 */
#include <QtTest>

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>

#include "settingsui/settingsrig.h"
#include "support/textfile.h"

namespace {

using Chooser = testsupport::FakePrompt::Chooser;

// The lines the dialog sent at one level.
QStringList LinesAt(const QSignalSpy& lines, int level)
{
    // Each spied emission holds the text, then the level; only texts at the given level are kept,
    // in emission order.
    QStringList texts;
    for (const QList<QVariant>& line : lines) {
        if (line.at(1).toInt() == level) {
            texts << line.at(0).toString();
        }
    }
    return texts;
}

} // namespace

// The choosers of the path fields, saving the options as a new profile and the work-folder move.
class TestSettingsPaths : public QObject
{
    Q_OBJECT

private slots:
    void folderChoosers_data();
    void folderChoosers();
    void airacChoosers_data();
    void airacChoosers();
    void saveAs_data();
    void saveAs();
    void saveAsThenCancel();
    void moveWorkFolder();
    void moveRefused_data();
    void moveRefused();
    void loadingMovesNothing_data();
    void loadingMovesNothing();
};

void TestSettingsPaths::folderChoosers_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("fieldText");
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QString>("startFolder");
    QTest::addColumn<QString>("fieldAfter");

    // Folders below the working directory: "sim" is the simulator path, "metar" the METAR export
    // folder; "-" is an empty text.
    const struct {
        const char* name;
        const char* button;
        const char* field;
        const char* caption;
        const char* setting;
    } choosers[] = {
        {"simulator", "toolButton_openFolderPathSim", "lineEdit_path_sim", "Select Flight Simulator path", "-"},
        // An empty PMDG field stands for the simulator folder's "PMDG/WX".
        {"PMDG export", "toolButton_pathExportPMDG", "lineEdit_pathExportPDMG", "Select PMDG path", "sim/PMDG/WX"},
        {"METAR export", "toolButton_pathExportMetar", "lineEdit_pathExportMetar", "Select folder", "metar"},
        {"Aerosoft flight plans", "toolButton_pathExportAerosoftAirbus", "lineEdit_pathExportAerosoftAirbus",
         "Select Aerosoft Airbus Flightplan path", "sim"},
    };
    // Each chooser gets three rows: an empty field starts it in the stored setting's folder, a
    // filled field starts it in that folder, and a cancel leaves the field's text as it was.
    for (const auto& c : choosers) {
        QTest::addRow("%s, empty field", c.name)
            << c.button << c.field << c.caption << "-" << true << c.setting << "picked";
        QTest::addRow("%s, field starts on its own folder", c.name)
            << c.button << c.field << c.caption << "own" << true << "own" << "picked";
        QTest::addRow("%s, cancelled", c.name) << c.button << c.field << c.caption << "own" << false << "own"
                                               << "own";
    }
}

void TestSettingsPaths::folderChoosers()
{
    QFETCH(QString, button);
    QFETCH(QString, field);
    QFETCH(QString, caption);
    QFETCH(QString, fieldText);
    QFETCH(bool, accept);
    QFETCH(QString, startFolder);
    QFETCH(QString, fieldAfter);
    // Only the simulator and METAR paths are stored; the flight-plan export path keeps its
    // default.
    SettingsRig rig({"paths/sim={home}/sim", "paths/exportmetarfile={home}/metar"});
    const QString root = rig.home.workingDirectory() + QStringLiteral("/");
    // Maps "-" to an empty string and any other name to a folder below the working directory.
    const auto path = [&root](const QString& name) { return name == QLatin1String("-") ? QString() : root + name; };
    for (const char* folder : {"sim", "metar", "own", "picked"}) {
        QVERIFY(QDir().mkpath(root + QLatin1String(folder)));
    }
    rig.Open();
    auto* edit = rig.Find<QLineEdit>(field);
    edit->setText(path(fieldText));
    // With no queued path the fake prompt answers as a cancel.
    if (accept) {
        rig.prompt.paths << root + QStringLiteral("picked");
    }
    rig.Find<QAbstractButton>(button)->click();

    QCOMPARE(rig.prompt.choosers.size(), 1);
    const testsupport::FakePrompt::Chosen& shown = rig.prompt.choosers.first();
    QCOMPARE(int(shown.chooser), int(Chooser::Folder));
    QCOMPARE(shown.title, caption);
    // The chooser starts in the field's folder, or in the setting's when the field is empty.
    QCOMPARE(shown.folder, path(startFolder));
    QCOMPARE(edit->text(), path(fieldAfter));
    QVERIFY(rig.prompt.shown.isEmpty());
    // Nothing is stored before the dialog is saved.
    QCOMPARE(rig.settings->getPathSim(), root + QStringLiteral("sim"));
    QCOMPARE(rig.settings->getExportMetarFile(), root + QStringLiteral("metar"));
    // Compared with what a fresh Settings object returns, so the field change is shown not to
    // reach this setting.
    QCOMPARE(rig.settings->getPathExportAerosoftAirbusFp(),
             Settings(QStringLiteral("none.ini")).getPathExportAerosoftAirbusFp());
}

void TestSettingsPaths::airacChoosers_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("fieldText");
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("pick");
    QTest::addColumn<QString>("startFolder");
    QTest::addColumn<QString>("fieldAfter");
    QTest::addColumn<QString>("box");

    // Folders below the working directory: "full" holds both airport files, "bare" only
    // "cycle_info.txt"; "-" is an empty text.
    QTest::newRow("Carenado cancelled, nothing set") << "carenado" << "Select Carendado Airac path" << "-" << "-"
                                                     << "-" << "-" << "-" << "File airports.txt not found";
    // The folder of the picked cycle_info.txt goes into the field.
    QTest::newRow("Carenado picked beside airports.txt")
        << "carenado" << "Select Carendado Airac path" << "-" << "-" << "full/cycle_info.txt" << "-" << "full" << "";
    // The pick is taken even where the airport file is missing, with a critical box.
    QTest::newRow("Aerosoft picked without airports.txt")
        << "aerosoft" << "Select Aerosoft Airac path" << "full" << "-" << "bare/cycle_info.txt" << "full" << "bare"
        << "File airports.txt not found";
    QTest::newRow("Aerosoft cancelled on a complete folder")
        << "aerosoft" << "Select Aerosoft Airac path" << "full" << "-" << "-" << "full" << "full" << "";
    // The chooser starts in the stored setting when the field is empty.
    QTest::newRow("PMDG picked beside airports.dat")
        << "pmdg" << "Select PMDG Airac path" << "-" << "bare" << "full/cycle_info.txt" << "bare" << "full" << "";
    // A cancel leaves the empty field empty, and a box still reports the missing airports.dat.
    QTest::newRow("PMDG cancelled, the setting lacks airports.dat")
        << "pmdg" << "Select PMDG Airac path" << "-" << "bare" << "-" << "bare" << "-" << "File airports.dat not found";
}

void TestSettingsPaths::airacChoosers()
{
    QFETCH(QString, source);
    QFETCH(QString, caption);
    QFETCH(QString, fieldText);
    QFETCH(QString, setting);
    QFETCH(QString, pick);
    QFETCH(QString, startFolder);
    QFETCH(QString, fieldAfter);
    QFETCH(QString, box);
    QTemporaryDir nav;
    const QString root = nav.path() + QStringLiteral("/");
    const auto path = [&root](const QString& name) { return name == QLatin1String("-") ? QString() : root + name; };
    // Each file holds one byte; the checks depend only on which files exist in which folder.
    for (const char* file : {"full/cycle_info.txt", "full/airports.txt", "full/airports.dat", "bare/cycle_info.txt"}) {
        QVERIFY(QDir().mkpath(QFileInfo(root + QLatin1String(file)).absolutePath()));
        QFile out(root + QLatin1String(file));
        QVERIFY(out.open(QIODevice::WriteOnly) && out.write("x") == 1);
    }
    const QString key = QStringLiteral("airac/") + source;
    // The source is switched on with its stored path, which may be empty.
    SettingsRig rig({"airac/use=true", key + QStringLiteral("=true"), key + QStringLiteral("_path=") + path(setting)});
    rig.Open();
    auto* field = rig.Find<QLineEdit>(QStringLiteral("lineEdit_airac_path_") + source);
    field->setText(path(fieldText));
    rig.prompt.paths << path(pick);
    rig.Find<QAbstractButton>(QStringLiteral("toolButton_path_") + source)->click();

    QCOMPARE(rig.prompt.choosers.size(), 1);
    const testsupport::FakePrompt::Chosen& shown = rig.prompt.choosers.first();
    // These use an open-file chooser filtered to cycle_info.txt, not a folder chooser.
    QCOMPARE(int(shown.chooser), int(Chooser::OpenFile));
    QCOMPARE(shown.title, caption);
    QCOMPARE(shown.folder, path(startFolder));
    QCOMPARE(shown.filter, QStringLiteral("NavData (cycle_info.txt)"));
    QCOMPARE(field->text(), path(fieldAfter));
    QStringList boxes;
    // Every box shown must be critical with the navigation-data title; the row's text, if it has
    // one, must be the only box.
    for (const testsupport::FakePrompt::Shown& shownBox : rig.prompt.shown) {
        QCOMPARE(int(shownBox.icon), int(UserPrompt::Icon::Critical));
        QCOMPARE(shownBox.title, QStringLiteral("Nimbrava - NavData"));
        boxes << shownBox.text;
    }
    QCOMPARE(boxes, box.isEmpty() ? QStringList() : QStringList{box});
}

void TestSettingsPaths::saveAs_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QString>("shown");

    // Paths below the work folder's "profiles/" ("{profiles}") or the working directory ("{home}").
    QTest::newRow("a name without suffix") << "{profiles}new" << "{profiles}new.ini"
                                           << QStringList{"a.ini", "new.ini", "p.ini"} << "new.ini";
    QTest::newRow("a name with suffix") << "{profiles}Other.ini" << "{profiles}Other.ini"
                                        << QStringList{"a.ini", "Other.ini", "p.ini"} << "Other.ini";
    // Saving over the shown profile adds no entry.
    QTest::newRow("the shown profile again") << "{profiles}p.ini" << "{profiles}p.ini"
                                             << QStringList{"a.ini", "p.ini"} << "p.ini";
    // Written, but not listed; the shown profile stays the choice, not the first entry or the
    // listed file of the same name.
    QTest::newRow("outside the profiles folder") << "{home}/elsewhere/a.ini" << "{home}/elsewhere/a.ini"
                                                 << QStringList{"a.ini", "p.ini"} << "p.ini";
    QTest::newRow("another suffix") << "{profiles}notes.txt" << "{profiles}notes.txt"
                                    << QStringList{"a.ini", "p.ini"} << "p.ini";
    // An empty answer is a cancel: nothing is written and the list is unchanged.
    QTest::newRow("cancelled") << "" << "" << QStringList{"a.ini", "p.ini"} << "p.ini";
}

void TestSettingsPaths::saveAs()
{
    QFETCH(QString, answer);
    QFETCH(QString, written);
    QFETCH(QStringList, listed);
    QFETCH(QString, shown);
    SettingsRig rig({"weather/updatetime=300"});
    const auto expand = [&rig](QString path) {
        path.replace(QStringLiteral("{profiles}"), rig.Profile(QString()));
        path.replace(QStringLiteral("{home}"), rig.home.workingDirectory());
        return path;
    };
    QVERIFY(rig.home.writeFile(rig.Profile(QStringLiteral("a.ini")), "[weather]\nupdatetime=600\n"));
    QVERIFY(QDir().mkpath(rig.home.workingDirectory() + QStringLiteral("/elsewhere")));
    const QByteArray aBefore = testsupport::ReadFile(rig.Profile(QStringLiteral("a.ini")));
    rig.Open();
    // The value 25 in this box is stored as 1500, sixty times the value, as the checks below
    // expect.
    rig.Find<QSpinBox>(QStringLiteral("spinBox_weather_update_time"))->setValue(25);
    rig.prompt.paths << expand(answer);
    rig.Find<QAbstractButton>(QStringLiteral("pushButton_profileSaveAs"))->click();

    QCOMPARE(rig.prompt.choosers.size(), 1);
    QCOMPARE(int(rig.prompt.choosers.first().chooser), int(Chooser::SaveFile));
    QCOMPARE(rig.prompt.choosers.first().title, QStringLiteral("Select profile"));
    // The save chooser starts on the shown profile's file.
    QCOMPARE(rig.prompt.choosers.first().folder, rig.Profile(QStringLiteral("p.ini")));
    QCOMPARE(rig.prompt.choosers.first().filter, QStringLiteral("Nimbrava-Config (*.ini)"));
    auto* profiles = rig.Find<QComboBox>(QStringLiteral("comboBox_profile"));
    QCOMPARE(ComboItems(profiles), listed);
    QCOMPARE(profiles->currentText(), shown);
    // Only rows that did not cancel have a written file to check.
    if (!written.isEmpty()) {
        QCOMPARE(QSettings(expand(written), QSettings::IniFormat).value(QStringLiteral("weather/updatetime")).toInt(),
                 1500);
        // The saved file, loaded as a pick, shows what was saved.
        QCOMPARE(rig.Find<QSpinBox>(QStringLiteral("spinBox_weather_update_time"))->value(), 25);
        QCOMPARE(rig.settings->getWeatherUpdateTime(), 1500);
    }
    // The listed file of the same name is not touched.
    QCOMPARE(testsupport::ReadFile(rig.Profile(QStringLiteral("a.ini"))), aBefore);
    // Files in the profiles folder: the listed .ini files, plus one for the notes.txt row, which
    // is written there but not listed.
    QCOMPARE(QDir(rig.Profile(QString())).entryList(QDir::Files).size(),
             listed.size() + (answer.endsWith(QLatin1String(".txt")) ? 1 : 0));
}

void TestSettingsPaths::saveAsThenCancel()
{
    // "Save as" writes the new profile alone: "nimbrava.ini" keeps naming the profile whose values it
    // holds, and cancelling afterwards brings the opening profile's values back into use.
    SettingsRig rig({"main/profile=a.ini", "weather/updatetime=600"});
    QVERIFY(rig.home.writeFile(rig.Profile(QStringLiteral("a.ini")), "[weather]\nupdatetime=600\n"));
    QVERIFY(rig.home.writeFile(rig.Profile(QStringLiteral("b.ini")), "[weather]\nupdatetime=900\n"));
    rig.Open();
    const QByteArray mainBefore = testsupport::ReadFile(rig.MainIni());
    auto* profiles = rig.Find<QComboBox>(QStringLiteral("comboBox_profile"));
    profiles->setCurrentText(QStringLiteral("b.ini"));
    rig.Find<QSpinBox>(QStringLiteral("spinBox_weather_update_time"))->setValue(25);
    rig.prompt.paths << rig.Profile(QStringLiteral("c.ini"));
    rig.Find<QAbstractButton>(QStringLiteral("pushButton_profileSaveAs"))->click();
    // After save-as the combo shows the new profile.
    QCOMPARE(profiles->currentText(), QStringLiteral("c.ini"));
    // Cancel: a.ini's 600 is back in use and the main file is unchanged, while c.ini keeps 1500
    // and b.ini its own 900.
    rig.dialog->reject();

    QCOMPARE(rig.settings->getProfile(), QStringLiteral("a.ini"));
    QCOMPARE(rig.settings->getWeatherUpdateTime(), 600);
    QCOMPARE(testsupport::ReadFile(rig.MainIni()), mainBefore);
    QCOMPARE(QSettings(rig.Profile(QStringLiteral("c.ini")), QSettings::IniFormat)
                 .value(QStringLiteral("weather/updatetime"))
                 .toInt(),
             1500);
    QCOMPARE(QSettings(rig.Profile(QStringLiteral("b.ini")), QSettings::IniFormat)
                 .value(QStringLiteral("weather/updatetime"))
                 .toInt(),
             900);
}

void TestSettingsPaths::moveWorkFolder()
{
    // The stored work folder lies outside the Documents list; newRoot is the rig's Documents work
    // folder.
    SettingsRig rig({"paths/workfolder={home}/elsewhere/"});
    const QString oldRoot = rig.home.workingDirectory() + QStringLiteral("/elsewhere/");
    const QString newRoot = rig.home.workFolder();
    QVERIFY(rig.home.writeFile(oldRoot + QStringLiteral("aircraftfiles/a320.cfg"), "a320"));
    QVERIFY(rig.home.writeFile(oldRoot + QStringLiteral("storedwx/w1.wx"), "w1"));
    QVERIFY(rig.home.writeFile(oldRoot + QStringLiteral(".hidden"), "h"));
    // The new root exists with its "res/" and a file the old tree has too.
    QVERIFY(rig.home.writeFile(newRoot + QStringLiteral("res/clash.txt"), "target"));
    QVERIFY(rig.home.writeFile(oldRoot + QStringLiteral("res/clash.txt"), "source"));
    DlgSettings& dialog = rig.Open();
    // Spied after Open, so only the move's lines are recorded.
    QSignalSpy lines(&dialog, &DlgSettings::sigDebugString);
    auto* roots = rig.Find<QComboBox>(QStringLiteral("comboBox_document_root"));
    QCOMPARE(roots->currentText(), oldRoot);
    // Read before the move, since the report names the temp folder as created at this path.
    const QString temp = rig.settings->getTempFolder();

    // Picking the entry moves the tree and stores the new work folder at once, before OK.
    roots->setCurrentText(newRoot);

    QCOMPARE(rig.settings->getWorkFolder(), newRoot);
    QCOMPARE(rig.prompt.shown.size(), 1);
    QCOMPARE(int(rig.prompt.shown.first().icon), int(UserPrompt::Icon::Information));
    QCOMPARE(rig.prompt.shown.first().title, QStringLiteral("Nimbrava3.0 - Settings"));
    // The report lists each folder as created or, where it already existed, found; res/ exists
    // because clash.txt was written into it.
    QStringList report{QStringLiteral("Folders:")};
    report << QStringLiteral("Folder created: ") + temp << QStringLiteral("Folder founded: ") + newRoot;
    for (const char* sub : {"aircraftfiles/", "weatherfiles/", "profiles/", "flights/"}) {
        report << QStringLiteral("Folder created: ") + newRoot + QLatin1String(sub);
    }
    report << QStringLiteral("Folder founded: ") + newRoot + QStringLiteral("res/");
    for (const char* sub : {"Charts/", "Backups/"}) {
        report << QStringLiteral("Folder created: ") + newRoot + QLatin1String(sub);
    }
    QCOMPARE(rig.prompt.shown.first().text, report.join(QLatin1Char('\n')) + QStringLiteral("\n"));

    for (const char* file : {"aircraftfiles/a320.cfg", "storedwx/w1.wx", "profiles/p.ini"}) {
        QVERIFY2(QFileInfo::exists(newRoot + QLatin1String(file)), file);
        QVERIFY2(!QFileInfo::exists(oldRoot + QLatin1String(file)), file);
    }
    // The hidden file stays in the old root, and the clash keeps each side's content.
    QVERIFY(QFileInfo::exists(oldRoot + QStringLiteral(".hidden")));
    QVERIFY(!QFileInfo::exists(newRoot + QStringLiteral(".hidden")));
    QCOMPARE(testsupport::ReadFile(oldRoot + QStringLiteral("res/clash.txt")), QByteArray("source"));
    QCOMPARE(testsupport::ReadFile(newRoot + QStringLiteral("res/clash.txt")), QByteArray("target"));
    // The last good copies of the settings and of the profile in Backups/ move with the other files.
    QCOMPARE(LinesAt(lines, 1).size(), 5);
    QCOMPARE(LinesAt(lines, 3), QStringList{QStringLiteral("(Settings) - Error: can not move file %1 to %2")
                                                .arg(oldRoot + QStringLiteral("res/clash.txt"),
                                                     newRoot + QStringLiteral("res/clash.txt"))});

    // OK names the new folder, and the profile is written where its file now is.
    rig.Find<QSpinBox>(QStringLiteral("spinBox_weather_update_time"))->setValue(25);
    // OK writes the new folder into the main file and the profile below the new root, storing 25
    // as 1500.
    dialog.accept();
    QCOMPARE(rig.MainValue(QStringLiteral("paths/workfolder")), newRoot);
    QCOMPARE(QSettings(newRoot + QStringLiteral("profiles/p.ini"), QSettings::IniFormat)
                 .value(QStringLiteral("weather/updatetime"))
                 .toInt(),
             1500);
}

void TestSettingsPaths::moveRefused_data()
{
    QTest::addColumn<QString>("oldRoot");
    QTest::addColumn<QString>("box");

    // The new root is always the Documents entry "{documents}/NimbravaV3/".
    QTest::newRow("the same folder") << "{documents}/NimbravaV3" << "";
    // The old root is the Documents folder, so the new root would lie inside it.
    QTest::newRow("into a folder inside it") << "{documents}/" << "cannot move into a folder inside it";
    // Here the old root lies inside the new one.
    QTest::newRow("into a folder holding it") << "{documents}/NimbravaV3/inner/"
                                              << "cannot move into a folder inside it";
    QTest::newRow("from an empty folder") << "" << "only between two complete folder paths";
    QTest::newRow("from a relative folder") << "work/" << "only between two complete folder paths";
    // A file stands where "Charts/" would be made.
    QTest::newRow("a folder cannot be created") << "{home}/elsewhere/"
                                                << "Cannot create folder\n{documents}/NimbravaV3/Charts/";
}

void TestSettingsPaths::moveRefused()
{
    QFETCH(QString, oldRoot);
    QFETCH(QString, box);
    SettingsRig rig;
    const auto expand = [&rig](QString text) {
        text.replace(QStringLiteral("{home}"), rig.home.workingDirectory());
        text.replace(QStringLiteral("{documents}"), rig.home.documents());
        return text;
    };
    oldRoot = expand(oldRoot);
    box = expand(box);
    const QString newRoot = rig.home.workFolder();
    // A plain file named Charts is written under the new root for every row; only a move that gets
    // as far as making folders reports it.
    QVERIFY(rig.home.writeFile(newRoot + QStringLiteral("Charts"), "not a folder"));
    // Relative old roots resolve against the working directory; the marker shows the old tree is
    // left alone.
    const QString marker = QDir(rig.home.workingDirectory()).filePath(oldRoot + QStringLiteral("/aircraftfiles/a320.cfg"));
    if (!oldRoot.isEmpty()) {
        QVERIFY(rig.home.writeFile(marker, "a320"));
    }
    rig.Open();
    // Set here: such a folder is not read from a file as it stands.
    rig.settings->setWorkFolder(oldRoot);
    auto* roots = rig.Find<QComboBox>(QStringLiteral("comboBox_document_root"));
    {
        // Blocked so that clearing the choice starts no move; the next setCurrentText then always
        // counts as a change, even to the same text.
        const QSignalBlocker blocker(roots);
        roots->setCurrentIndex(-1);
    }
    QSignalSpy lines(rig.dialog.get(), &DlgSettings::sigDebugString);
    roots->setCurrentText(newRoot);

    // A refused move keeps the stored work folder.
    QCOMPARE(rig.settings->getWorkFolder(), oldRoot);
    if (box.isEmpty()) {
        QVERIFY(rig.prompt.shown.isEmpty());
    } else {
        QCOMPARE(rig.prompt.shown.size(), 1);
        QCOMPARE(int(rig.prompt.shown.first().icon), int(UserPrompt::Icon::Warning));
        QCOMPARE(rig.prompt.shown.first().title, QStringLiteral("Nimbrava"));
        QVERIFY2(rig.prompt.shown.first().text.contains(box), qPrintable(rig.prompt.shown.first().text));
        // The choice shows the folder in use again, so that OK does not store the other one.
        QCOMPARE(roots->currentText(), oldRoot);
    }
    // Nothing was moved, so there are no log lines at all.
    QVERIFY(lines.isEmpty());
    if (!oldRoot.isEmpty()) {
        QCOMPARE(testsupport::ReadFile(marker), QByteArray("a320"));
    }
    // Nothing reached the new root (which is the old one for the same folder).
    if (!box.isEmpty()) {
        QVERIFY(!QFileInfo::exists(newRoot + QStringLiteral("aircraftfiles/a320.cfg")));
    }
}

void TestSettingsPaths::loadingMovesNothing_data()
{
    QTest::addColumn<QString>("stored");

    // Each stored work folder, even a relative one, is shown again after another profile loads,
    // with no move.
    QTest::newRow("a folder of the list") << "{documents}/NimbravaV3/";
    QTest::newRow("a folder set elsewhere") << "{home}/elsewhere/";
    QTest::newRow("a relative folder") << "relative/";
}

void TestSettingsPaths::loadingMovesNothing()
{
    QFETCH(QString, stored);
    SettingsRig rig({QStringLiteral("paths/workfolder=") + stored});
    // Expand resolves the row's placeholders to the same text the rig stored.
    stored = rig.Expand({stored}).first();
    DlgSettings& dialog = rig.Open();
    QSignalSpy lines(&dialog, &DlgSettings::sigDebugString);
    // A profile loaded later shows the folder again.
    QVERIFY(rig.home.writeFile(rig.Profile(QStringLiteral("b.ini")), "[weather]\nupdatetime=900\n"));
    // Loading refills the combo; that change must not count as the user picking a folder.
    dialog.LoadSettings(rig.Profile(QStringLiteral("b.ini")));

    QVERIFY(rig.prompt.shown.isEmpty());
    QVERIFY(lines.isEmpty());
    QCOMPARE(rig.settings->getWorkFolder(), stored);
    QCOMPARE(rig.Find<QComboBox>(QStringLiteral("comboBox_document_root"))->currentText(), stored);
}

QTEST_MAIN(TestSettingsPaths)
#include "tst_settingspaths.moc"

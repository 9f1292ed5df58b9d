/*
 * Qt Test cases that drive the settings dialog through SettingsRig: each case seeds stored
 * settings and profile files, opens the dialog, and changes widgets found by object name. It then
 * checks widget states, the boxes recorded in the fake prompt's shown list, the program's settings
 * object and the ini files on disk. The cases cover which server fields the interface choice
 * enables, when FSUIPC forces the direct weather mode with a warning, and what OK writes to the
 * main file and the chosen profile. They also cover which files are listed as profiles, how
 * unreadable or cut profiles are handled, and that the local address applies before OK. Each
 * data-driven slot is paired with a _data slot whose rows it reads with QFETCH.
 */
#include <QtTest>

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>

#include "settingsui/settingsrig.h"
#include "support/testdata.h"
#include "support/textfile.h"

namespace {

// FsuipcWarnings compares against this text exactly, so any change to the dialog's wording makes
// it count zero.
const QString kFsuipcWarning =
    QStringLiteral("With FSUIPC the weather can only be written directly.\nWeather mode is changed.");

// Counts only the shown boxes whose icon, title and text all match the FSUIPC warning; the tests
// also compare the total, so any other box is caught too.
int FsuipcWarnings(const testsupport::FakePrompt& prompt)
{
    int count = 0;
    for (const testsupport::FakePrompt::Shown& box : prompt.shown) {
        if (box.icon == UserPrompt::Icon::Warning && box.title == QLatin1String("Nimbrava 3.0 - Settings") &&
            box.text == kFsuipcWarning) {
            ++count;
        }
    }
    return count;
}

} // namespace

// The dialog's profile choice, its saving and the rules of the interface choice.
class TestSettingsProfiles : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for
    // the slot of the same name without the suffix.
    void interfaceRules_data();
    void interfaceRules();
    void fsuipcProfileWarnsWhileLoading();
    void saving_data();
    void saving();
    void profilesListedByName();
    void refusedPickKeepsValues_data();
    void refusedPickKeepsValues();
    void damagedPickReadInPart();
    void localAddressTakesEffectAtOnce();
};

void TestSettingsProfiles::interfaceRules_data()
{
    // Settings lines handed to the rig as key=value before the dialog opens.
    QTest::addColumn<QStringList>("stored");
    // Interface indices set on the combo box, one after another.
    QTest::addColumn<QList<int>>("picks");
    // The expected enabled state of the four server fields.
    QTest::addColumn<bool>("serverFields");
    // The expected number of FSUIPC warnings, which is also the expected number of boxes shown.
    QTest::addColumn<int>("warnings");
    // Whether the file weather mode button is expected to be checked at the end.
    QTest::addColumn<bool>("fileMode");

    // Interface indices: 0 Auto, 1 FSUIPC, 2 SimConnect, 3 both, 4 the bridge.
    QTest::newRow("Auto stored keeps the form's fields") << QStringList{"interface/interfacetype=0"} << QList<int>{}
                                                         << true << 0 << false;
    // SimConnect disables the server fields.
    QTest::newRow("SimConnect picked") << QStringList{"interface/interfacetype=0"} << QList<int>{2} << false << 0
                                       << false;
    // The enabled state follows the last pick: the bridge turns back on the fields that SimConnect
    // turned off.
    QTest::newRow("the bridge picked after SimConnect")
        << QStringList{"interface/interfacetype=0"} << QList<int>{2, 4} << true << 0 << false;
    QTest::newRow("the bridge stored") << QStringList{"interface/interfacetype=4"} << QList<int>{} << true << 0
                                       << false;
    // Loading sets the interface before the weather mode: the form still shows the direct mode.
    QTest::newRow("FSUIPC with the file mode stored")
        << QStringList{"interface/interfacetype=1", "weather/mode=1"} << QList<int>{} << false << 0 << true;
    // FSUIPC is already the current index, so the row picks SimConnect first to get a change; the
    // second pick to FSUIPC then warns once and switches the file mode to the direct mode.
    QTest::newRow("FSUIPC picked again while the file mode shows")
        << QStringList{"interface/interfacetype=1", "weather/mode=1"} << QList<int>{2, 1} << false << 1 << false;
    // In the direct mode there is nothing to switch, so picking FSUIPC shows no box.
    QTest::newRow("FSUIPC picked in the direct mode")
        << QStringList{"interface/interfacetype=2", "weather/mode=0"} << QList<int>{1} << false << 0 << false;
}

void TestSettingsProfiles::interfaceRules()
{
    QFETCH(QStringList, stored);
    QFETCH(QList<int>, picks);
    QFETCH(bool, serverFields);
    QFETCH(int, warnings);
    QFETCH(bool, fileMode);
    SettingsRig rig(stored);
    rig.Open();
    auto* interfaces = rig.Find<QComboBox>(QStringLiteral("comboBox_interface"));
    // setCurrentIndex signals only when the index changes, so picking the index already shown does
    // nothing.
    for (const int pick : picks) {
        interfaces->setCurrentIndex(pick);
    }
    for (const char* name : {"lineEdit_ip", "lineEdit_port", "spinBox_servertimemin", "spinBox_servertimemax"}) {
        // The failure message is the widget name, so a failing row shows which field was wrong.
        QVERIFY2(rig.Find<QWidget>(QLatin1String(name))->isEnabled() == serverFields, name);
    }
    // The local address is the program's own, whatever it talks to.
    QVERIFY(rig.Find<QWidget>(QStringLiteral("comboBox_myIp"))->isEnabled());
    QCOMPARE(FsuipcWarnings(rig.prompt), warnings);
    // The total must equal the FSUIPC count, so no other box was shown.
    QCOMPARE(rig.prompt.shown.size(), warnings);
    QCOMPARE(rig.Find<QAbstractButton>(QStringLiteral("radioButton_weathermode_file"))->isChecked(), fileMode);
    QCOMPARE(rig.Find<QAbstractButton>(QStringLiteral("radioButton_weathermode_direct"))->isChecked(), !fileMode);

    // The rule watches the interface only: the file mode can be chosen after FSUIPC.
    rig.Find<QAbstractButton>(QStringLiteral("radioButton_weathermode_file"))->click();
    // Clicking the file mode adds no box.
    QCOMPARE(rig.prompt.shown.size(), warnings);
}

void TestSettingsProfiles::fsuipcProfileWarnsWhileLoading()
{
    // SimConnect with the file mode is stored, while b.ini holds FSUIPC with the file mode and an
    // update time of 900.
    SettingsRig rig({"interface/interfacetype=2", "weather/mode=1"});
    QVERIFY(rig.home.writeFile(rig.Profile(QStringLiteral("b.ini")),
                               "[interface]\ninterfacetype=1\n[weather]\nmode=1\nupdatetime=900\n"));
    rig.Open();
    // Opening with SimConnect keeps the stored file mode and shows no box.
    QVERIFY(rig.Find<QAbstractButton>(QStringLiteral("radioButton_weathermode_file"))->isChecked());
    QVERIFY(rig.prompt.shown.isEmpty());

    // Picking b.ini loads it at once, without OK.
    rig.Find<QComboBox>(QStringLiteral("comboBox_profile"))->setCurrentText(QStringLiteral("b.ini"));
    // Warned while the profile loaded; the profile's own file mode came afterwards.
    QCOMPARE(FsuipcWarnings(rig.prompt), 1);
    QVERIFY(rig.Find<QAbstractButton>(QStringLiteral("radioButton_weathermode_file"))->isChecked());
    // The combo box shows FSUIPC, index 1, from the profile.
    QCOMPARE(rig.Find<QComboBox>(QStringLiteral("comboBox_interface"))->currentIndex(), 1);
    // The pick is in the program's settings at once.
    QCOMPARE(rig.settings->getInterfaceType(), InterfaceType::Fsuipc);
    // 900 is the profile's value, not the stored one.
    QCOMPARE(rig.settings->getWeatherUpdateTime(), 900);
    QCOMPARE(rig.dialog->GetProfile(), QStringLiteral("b.ini"));
}

void TestSettingsProfiles::saving_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("pick");
    QTest::addColumn<QString>("chosen");

    // Columns: profile files created, the stored main/profile value, the name picked in the dialog
    // (empty for no pick), and the expected GetProfile and saved main/profile.
    QTest::newRow("no profiles") << QStringList{} << "" << "" << "";
    QTest::newRow("a profile chosen") << QStringList{"a.ini", "b.ini"} << "a.ini" << "" << "a.ini";
    // Nothing chosen shows nothing: OK leaves every profile file alone.
    QTest::newRow("no profile chosen") << QStringList{"a.ini", "b.ini"} << "" << "" << "";
    // A stored name without a file shows empty, so nothing is chosen and OK writes an empty
    // main/profile.
    QTest::newRow("the chosen profile's file is gone") << QStringList{"a.ini", "b.ini"} << "gone.ini" << "" << "";
    QTest::newRow("another profile picked") << QStringList{"a.ini", "b.ini"} << "a.ini" << "b.ini" << "b.ini";
    QTest::newRow("a profile picked where none was chosen") << QStringList{"a.ini", "b.ini"} << "" << "b.ini"
                                                            << "b.ini";
}

void TestSettingsProfiles::saving()
{
    QFETCH(QStringList, files);
    QFETCH(QString, stored);
    QFETCH(QString, pick);
    QFETCH(QString, chosen);
    SettingsRig rig({QStringLiteral("main/profile=") + stored});
    // Removing the rig's default profile file leaves the profiles folder with only the files of
    // this row, which the listing check after OK relies on.
    QVERIFY(QFile::remove(rig.ProfileIni()));
    QMap<QString, QByteArray> before;
    for (const QString& file : files) {
        // before.size() grows with each file, so the first file gets 300 and the second 360; this
        // keeps the files apart byte for byte.
        const QByteArray content = "[weather]\nupdatetime=" + QByteArray::number(300 + 60 * before.size()) + "\n";
        QVERIFY(rig.home.writeFile(rig.Profile(file), content));
        before.insert(file, content);
    }
    rig.Open();
    auto* profiles = rig.Find<QComboBox>(QStringLiteral("comboBox_profile"));
    // The stored name is selected only when its file exists.
    QCOMPARE(profiles->currentText(), files.contains(stored) ? stored : QString());
    if (!pick.isEmpty()) {
        profiles->setCurrentText(pick);
    }
    // The spin box counts minutes and the saved value is in seconds: 25 is written as 25 * 60 =
    // 1500.
    rig.Find<QSpinBox>(QStringLiteral("spinBox_weather_update_time"))->setValue(25);
    // Index 3 is saved as loggerlevel 3.
    rig.Find<QComboBox>(QStringLiteral("comboBox_debugLevel"))->setCurrentIndex(3);
    QCOMPARE(rig.dialog->GetProfile(), chosen);
    rig.dialog->accept();

    // "nimbrava.ini" holds both blocks and names the choice.
    QCOMPARE(rig.MainValue(QStringLiteral("weather/updatetime")), QStringLiteral("1500"));
    QCOMPARE(rig.MainValue(QStringLiteral("main/loggerlevel")), QStringLiteral("3"));
    QCOMPARE(rig.MainValue(QStringLiteral("main/profile")), chosen);
    // The chosen file receives the profile block alone; every other file stays as it was.
    QCOMPARE(QDir(rig.WorkFolder() + QStringLiteral("profiles")).entryList(QDir::Files), files);
    for (const QString& file : files) {
        // The chosen file gets the weather value but no key of the main block.
        if (file == chosen) {
            QSettings written(rig.Profile(file), QSettings::IniFormat);
            QCOMPARE(written.value(QStringLiteral("weather/updatetime")).toString(), QStringLiteral("1500"));
            QVERIFY(!written.contains(QStringLiteral("main/loggerlevel")));
            QVERIFY(!written.contains(QStringLiteral("main/profile")));
        } else {
            // Every file that was not chosen must match its earlier bytes exactly.
            QCOMPARE(testsupport::ReadFile(rig.Profile(file)), before.value(file));
        }
    }
    QCOMPARE(rig.settings->getProfile(), chosen);
}

void TestSettingsProfiles::profilesListedByName()
{
    SettingsRig rig({"main/profile=c.ini"});
    // Only a.ini, B.INI and c.ini of these names are expected in the list, together with p.ini;
    // notes.txt and d.Ini are not.
    for (const char* name : {"c.ini", "B.INI", "a.ini", "notes.txt", "d.Ini"}) {
        QVERIFY(rig.home.writeFile(rig.Profile(QLatin1String(name)), QByteArray()));
    }
    // A folder with a profile-like name, which must not be listed.
    QVERIFY(QDir().mkpath(rig.Profile(QStringLiteral("folder.ini"))));
    rig.Open();
    auto* profiles = rig.Find<QComboBox>(QStringLiteral("comboBox_profile"));
    // The expected order ignores case: a, B, c, p.
    QCOMPARE(ComboItems(profiles), (QStringList{"a.ini", "B.INI", "c.ini", "p.ini"}));
    QCOMPARE(profiles->currentText(), QStringLiteral("c.ini"));
}

void TestSettingsProfiles::refusedPickKeepsValues_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QString>("told");
    QTest::newRow("typed value") << testsupport::ReadData("services/typedvalue.ini") << "holds a typed value";
}

// A profile of which nothing can be read, picked in the dialog, is refused: what is shown and in use stays, and the user
// is told why and where the file is kept.
void TestSettingsProfiles::refusedPickKeepsValues()
{
    QFETCH(QByteArray, contents);
    QFETCH(QString, told);
    // 600 seconds are stored, so the spin box shows 10 minutes.
    SettingsRig rig({"weather/updatetime=600"});
    QVERIFY(rig.home.writeFile(rig.Profile(QStringLiteral("b.ini")), contents));
    rig.Open();
    auto* profiles = rig.Find<QComboBox>(QStringLiteral("comboBox_profile"));
    profiles->setCurrentText(QStringLiteral("b.ini"));

    // The refused pick is undone, and the combo box goes back to the profile shown before.
    QCOMPARE(profiles->currentText(), QStringLiteral("p.ini"));
    QCOMPARE(rig.settings->getWeatherUpdateTime(), 600);
    // 600 / 60 = 10: the shown value is unchanged.
    QCOMPARE(rig.Find<QSpinBox>(QStringLiteral("spinBox_weather_update_time"))->value(), 10);
    QCOMPARE(rig.prompt.shown.size(), 1);
    const QString text = rig.prompt.shown.first().text;
    // The message must give the reason from the row and mention Backups.
    QVERIFY2(text.contains(told) && text.contains(QStringLiteral("Backups")), qPrintable(text));
    rig.dialog->accept();
    // OK keeps the earlier profile as the choice and leaves b.ini's bytes as they were.
    QCOMPARE(rig.MainValue(QStringLiteral("main/profile")), QStringLiteral("p.ini"));
    QCOMPARE(testsupport::ReadFile(rig.Profile(QStringLiteral("b.ini"))), contents);
}

// A damaged profile picked in the dialog gives what stands whole in it; the box names what it could
// not give, which keeps the value shown before. OK (the user's save) writes it whole.
void TestSettingsProfiles::damagedPickReadInPart()
{
    SettingsRig rig({"weather/updatetime=600", "interface/port=4711"});
    // The file ends in the middle of the port value; updatetime=900 stands whole before it.
    const QByteArray cut = "[weather]\nupdatetime=900\n[interface]\nport=47";
    QVERIFY(rig.home.writeFile(rig.Profile(QStringLiteral("b.ini")), cut));
    rig.Open();
    auto* profiles = rig.Find<QComboBox>(QStringLiteral("comboBox_profile"));
    profiles->setCurrentText(QStringLiteral("b.ini"));

    QCOMPARE(profiles->currentText(), QStringLiteral("b.ini"));
    // The whole value is taken: 900 seconds, shown as 15 minutes.
    QCOMPARE(rig.settings->getWeatherUpdateTime(), 900);
    QCOMPARE(rig.Find<QSpinBox>(QStringLiteral("spinBox_weather_update_time"))->value(), 15);
    // The cut port is not taken, so both the settings and the field keep 4711.
    QCOMPARE(rig.settings->getInterfacePort(), 4711);
    QCOMPARE(rig.Find<QLineEdit>(QStringLiteral("lineEdit_port"))->text(), QStringLiteral("4711"));
    QCOMPARE(rig.prompt.shown.size(), 1);
    const QString text = rig.prompt.shown.first().text;
    QVERIFY2(text.contains(QStringLiteral("ends in the middle")) && text.contains(QStringLiteral("Backups")),
             qPrintable(text));
    // Until OK, nothing writes it.
    QCOMPARE(testsupport::ReadFile(rig.Profile(QStringLiteral("b.ini"))), cut);
    // OK writes the whole profile, which repairs the cut file with the values in use.
    rig.dialog->accept();
    QCOMPARE(rig.MainValue(QStringLiteral("main/profile")), QStringLiteral("b.ini"));
    QSettings written(rig.Profile(QStringLiteral("b.ini")), QSettings::IniFormat);
    QCOMPARE(written.value(QStringLiteral("weather/updatetime")).toInt(), 900);
    QCOMPARE(written.value(QStringLiteral("interface/port")).toInt(), 4711);
}

void TestSettingsProfiles::localAddressTakesEffectAtOnce()
{
    // Switching needs a second address to pick, so the case is skipped on a machine with fewer
    // than two.
    const QStringList addresses = DlgSettings::LocalAddresses();
    if (addresses.size() < 2) {
        QSKIP("This computer has a single IPv4 address: there is none to pick");
    }
    SettingsRig rig({QStringLiteral("interface/myip=") + addresses.first()});
    rig.Open();
    QCOMPARE(rig.settings->getInterfaceMyIp(), addresses.first());
    rig.Find<QComboBox>(QStringLiteral("comboBox_myIp"))->setCurrentText(addresses.at(1));
    // The pick reaches the settings object as soon as the combo box changes.
    QCOMPARE(rig.settings->getInterfaceMyIp(), addresses.at(1));
    // Cancelling keeps it; the next save of the settings writes it.
    rig.dialog->reject();
    QCOMPARE(rig.settings->getInterfaceMyIp(), addresses.at(1));
    // The main file still holds the first address, because cancelling saves nothing.
    QCOMPARE(rig.MainValue(QStringLiteral("interface/myip")), addresses.first());
}

// QTEST_MAIN supplies main(), which creates the application and runs each slot; the moc include is
// needed because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestSettingsProfiles)
#include "tst_settingsprofiles.moc"

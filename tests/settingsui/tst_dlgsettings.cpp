/*
 * Tests the settings dialog DlgSettings over a SettingsRig: how stored values are shown, what OK
 * writes to "nimbrava.ini" and to the profile, and when OK refuses. kOptions holds one value for
 * every option on the seven tabs; initTestCase opens the dialog once over all of them, and
 * roundTrip compares the saved files row by row. Other tests make a rig of their own, edit widgets
 * found by object name, call accept and then read the files, the FakePrompt's messages and
 * questions, or the in-memory credential store. When OK refuses, the dialog's result stays
 * Rejected, one message is shown and both files stay byte for byte as before.
 */
#include <QtTest>

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QSpinBox>
#include <QStandardPaths>

#include <memory>

#include "services/settings.h"
#include "settingsui/dlgsettings.h"
#include "settingsui/settingsrig.h"
#include "support/textfile.h"

namespace {

using Rig = SettingsRig;

// One option of the table: its ini key, the text written before the dialog opens, the text
// "nimbrava.ini" must hold after OK, and whether the key belongs to "nimbrava.ini" only.
struct Option
{
    const char* key;
    const char* stored;
    // May contain "{home}", which roundTrip replaces with the rig's working directory.
    const char* expected;
    // True means the profile file must not hold the key after OK; false means it must hold the
    // expected value there too.
    bool application;
};

// A value for every option of the seven tabs, each unlike its default and the form's value where
// the type allows, so that two widgets crossed over show.
const Option kOptions[] = {
    // General
    {"paths/sim", "/sim/root", "/sim/root", false},
    {"paths/workfolder", "{home}/work/", "{home}/work/", true},
    {"units/weight", "2", "2", true},
    {"units/volume", "2", "2", true},
    {"main/loggerlevel", "3", "3", true},
    {"startup/clearwx", "false", "false", false},
    {"startup/downloadwx", "true", "true", false},
    {"startup/newversion", "true", "true", true},
    {"startup/newversionbeta", "true", "true", true},
    {"startup/windowsgeometry", "false", "false", true},
    {"startup/autoconnect", "true", "true", false},
    {"main/fsmessage", "false", "false", false},
    {"main/fsmessagetime", "17", "17", false},
    {"main/showtaf", "false", "false", false},
    {"main/showsysemtraymessage", "false", "false", false},
    {"main/minimizetotray", "false", "false", false},
    {"main/profile", "p.ini", "p.ini", true},
    // Weather
    {"weather/source", "2", "2", false},
    {"weather/synopoff", "true", "true", false},
    {"weather/griboff", "true", "true", false},
    {"weather/mode", "1", "1", false},
    {"weather/range", "340", "340", false},
    {"weather/updatetime", "1500", "1500", false},
    {"weather/downloadupdatetime", "2100", "2100", false},
    {"weather/noupdateapproach", "true", "true", false},
    {"weather/gustysurfacewind", "false", "false", false},
    {"weather/turbulenceincloud", "false", "false", false},
    {"weather/cavok_cover", "6", "6", false},
    {"weather/cavok_height", "7000", "7000", false},
    {"weather/mixedclouds", "true", "true", false},
    {"weather/generatecirrus", "false", "false", false},
    {"weather/generatestratus", "true", "true", false},
    {"weather/icinginclouds", "false", "false", false},
    {"weather/vis9999", "20", "20", false},
    {"weather/vis_min", "350", "350", false},
    {"weather/vis_max", "70000", "70000", false},
    {"weather/fswinddwc", "true", "true", false},
    {"weather/fswinddegreespersecond", "42", "42", false},
    {"weather/fswindknotspersecond", "13", "13", false},
    // Interface
    {"interface/interfacetype", "4", "4", false},
    {"interface/ip", "10.1.2.3", "10.1.2.3", false},
    {"interface/port", "4711", "4711", false},
    {"interface/serverupdatetimemin", "350", "350", true},
    {"interface/serverupdatetimemax", "2750", "2750", true},
    {"interface/myip", "127.0.0.1", "127.0.0.1", false},
    // Recorder
    {"rec/username", "pilot7", "pilot7", true},
    {"rec/callsign", "NIM123", "NIM123", true},
    {"rec/usefstime", "true", "true", true},
    // NavData/Airac
    {"airac/use", "true", "true", false},
    {"airac/pmdg", "false", "false", false},
    {"airac/pmdg_path", "/nav/pmdg", "/nav/pmdg", false},
    {"airac/carenado", "true", "true", false},
    {"airac/carenado_path", "/nav/carenado", "/nav/carenado", false},
    {"airac/aerosoft", "false", "false", false},
    {"airac/aerosoft_path", "/nav/aerosoft", "/nav/aerosoft", false},
    {"airac/usedb", "true", "true", false},
    {"map/type", "1", "1", true},
    // Export/Flight Plan
    {"pathsexport/pmdg", "/own/pmdg", "/own/pmdg", false},
    {"pathsexport/aerosoftairubfp", "/fp/aerosoft", "/fp/aerosoft", false},
    {"paths/exportmetarfile", "/export/metar", "/export/metar", true},
    // Expert
    {"weather/wxservertype", "3", "3", false},
    {"waather/urlexternmetar", "http://metar.example/%Y%m%d", "http://metar.example/%Y%m%d", false},
    {"waather/urlexternsynop", "http://synop.example/%h", "http://synop.example/%h", false},
    {"waather/urlexterngrib", "http://grib.example/%i", "http://grib.example/%i", false},
};

// Types into a field as a user does: what it shows is selected and typed over; an empty text
// deletes it. A number box keeps its unit after the typed text.
void TypeInto(QWidget* field, const QString& text)
{
    // A spin box is edited through its inner QLineEdit, found with findChild; a plain QLineEdit is
    // used directly.
    auto* edit = qobject_cast<QLineEdit*>(field) ? qobject_cast<QLineEdit*>(field) : field->findChild<QLineEdit*>();
    // Selecting everything first makes the typed keys replace the old text instead of being
    // inserted into it.
    edit->selectAll();
    if (text.isEmpty())
        QTest::keyClick(field, Qt::Key_Delete);
    else
        QTest::keyClicks(field, text);
}

// Gives the "key=value" lines the rig writes before opening, one per entry of kOptions; "{home}"
// is expanded by the rig.
QStringList AllOptionLines()
{
    QStringList lines;
    for (const Option& option : kOptions) {
        lines << QStringLiteral("%1=%2").arg(QLatin1String(option.key), QLatin1String(option.stored));
    }
    return lines;
}

} // namespace

class TestDlgSettings : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void form();
    void roundTrip_data();
    void roundTrip();
    void storedValues_data();
    void storedValues();
    void fieldTexts_data();
    void fieldTexts();
    void badValues_data();
    void badValues();
    void fieldsOutOfUseKeepTheirValues();
    void typedValues_data();
    void typedValues();
    void missingSimulatorFolder_data();
    void missingSimulatorFolder();
    void placeholderHelp();
    void untouchedDialogKeepsTheFiles_data();
    void untouchedDialogKeepsTheFiles();
    void loadedFileShowsEveryChoice_data();
    void loadedFileShowsEveryChoice();
    void editedBoxOfOtherUnit();
    void pmdgExportFolder();
    void intervalCoupling_data();
    void intervalCoupling();
    void betaFollowsNewVersion();
    void airacSourceEnablesItsPath_data();
    void airacSourceEnablesItsPath();
    void externUrlEnablesUrls_data();
    void externUrlEnablesUrls();
    void serverChoiceWithoutServer_data();
    void serverChoiceWithoutServer();
    void secrets_data();
    void secrets();
    void clearTextSecretMovesToStore();
    void unreadTokenOutlivesOk();
    void documentRoots();

private:
    // The files after one dialog over every option, read once for all rows.
    QHash<QString, QString> m_main;
    // Values from the profile file, "<missing>" for keys it does not hold.
    QHash<QString, QString> m_profile;
    // The rig's working directory, kept because the rig is gone when roundTrip expands "{home}".
    QString m_home;
};

// One dialog over every option is opened and accepted, and each key is read from both files before
// the rig and its temporary home are destroyed at the end of this function.
void TestDlgSettings::initTestCase()
{
    Rig rig(AllOptionLines());
    rig.Open();
    rig.dialog->accept();
    // Fails early if any stored option made OK refuse, which would leave the files unwritten for
    // every roundTrip row.
    QCOMPARE(rig.dialog->result(), int(QDialog::Accepted));
    m_home = rig.home.workingDirectory();
    for (const Option& option : kOptions) {
        const QString key = QLatin1String(option.key);
        m_main.insert(key, rig.MainValue(key));
        m_profile.insert(key, rig.ProfileValue(key));
    }
}

// Checks the fixed parts of the form: window title and modality, the tabs in order with object
// names and titles, combo box entries, and which tools start enabled.
void TestDlgSettings::form()
{
    Rig rig;
    DlgSettings& dialog = rig.Open();
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Settings"));
    QCOMPARE(dialog.windowModality(), Qt::ApplicationModal);
    auto* tabs = rig.Find<QTabWidget>(QStringLiteral("tabWidget"));
    QStringList titles;
    for (int i = 0; i < tabs->count(); ++i) {
        titles << tabs->widget(i)->objectName() + QStringLiteral("|") + tabs->tabText(i);
    }
    QCOMPARE(titles, (QStringList{"tab_general|General", "tab_weather|Weather", "tab_interface|Interface",
                                  "tab_recorder|Recorder (BETA)", "tab_Navdata|NavData/Airac",
                                  "tab_export|Export/Flight Plan", "tab_expert|Expert"}));
    QCOMPARE(tabs->currentIndex(), 0);

    auto items = [&](const char* name) { return ComboItems(rig.Find<QComboBox>(QLatin1String(name))); };
    QCOMPARE(items("comboBox_interface"), (QStringList{"Auto", "FSUIPC", "SimConnect", "FSUIPC & SimConnect",
                                                        "Nimbrava-Bridge (Corvalis)"}));
    QCOMPARE(items("comboBox_debugLevel"), (QStringList{"Debug", "Notification", "Warning", "Error"}));
    QCOMPARE(items("comboBox_recStartAcStatus"), (QStringList{"Parking", "Boarding", "Pushback", "Taxi", "Take-Off",
                                                               "Climb", "Cruise", "Descent", "Approach", "Landing"}));
    // The local address box lists exactly DlgSettings::LocalAddresses, in its order, and that list
    // includes the loopback address.
    QCOMPARE(items("comboBox_myIp"), DlgSettings::LocalAddresses());
    QVERIFY(DlgSettings::LocalAddresses().contains(QStringLiteral("127.0.0.1")));

    // Tools of later versions are shown but cannot be used; unused recorder options neither.
    for (const char* name :
         {"toolButton_restoreFile", "checkBox_storepositionbyaircraft", "groupBox_10", "groupBox_11"}) {
        // Each of these is disabled and has a tooltip that says why.
        auto* widget = rig.Find<QWidget>(QLatin1String(name));
        QVERIFY2(!widget->isEnabled(), name);
        QVERIFY2(!widget->toolTip().isEmpty(), name);
    }
    // The work-folder choice, "Save as" and the path choosers work (the AIRAC ones follow their
    // sources, below).
    for (const char* name :
         {"lineEdit_path_sim", "toolButton_openFolderPathSim", "comboBox_document_root", "pushButton_profileSaveAs",
          "toolButton_pathExportPMDG", "toolButton_pathExportMetar", "toolButton_pathExportAerosoftAirbus"}) {
        QVERIFY2(rig.Find<QWidget>(QLatin1String(name))->isEnabled(), name);
    }
    // The database and weather-station tools work: Update DB with "Use Airac Cycle" and "Use
    // Database" on, search and extend once the files were read.
    QVERIFY(!rig.Find<QWidget>(QStringLiteral("pushButton_db_update"))->isEnabled());
    rig.Find<QGroupBox>(QStringLiteral("groupBox_UseAirac"))->setChecked(true);
    rig.Find<QGroupBox>(QStringLiteral("groupBox_useDB"))->setChecked(true);
    QVERIFY(rig.Find<QWidget>(QStringLiteral("pushButton_db_update"))->isEnabled());
    QVERIFY(rig.Find<QWidget>(QStringLiteral("pushButton_read_wxStations"))->isEnabled());
    // Search and extend stay disabled until the station files have been read, which this test does
    // not do.
    QVERIFY(!rig.Find<QWidget>(QStringLiteral("toolButton_searchICAO"))->isEnabled());
    QVERIFY(!rig.Find<QWidget>(QStringLiteral("toolButton_addWxStationFile"))->isEnabled());
}

void TestDlgSettings::roundTrip_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("application");
    // One row per option, named by its key, so a failure names the option.
    for (const Option& option : kOptions) {
        QTest::newRow(option.key) << QString::fromLatin1(option.key) << QString::fromLatin1(option.expected)
                                  << option.application;
    }
}

void TestDlgSettings::roundTrip()
{
    QFETCH(QString, key);
    QFETCH(QString, expected);
    QFETCH(bool, application);
    // The expected work folder is stored relative to the temporary home, which differs on every
    // run.
    expected.replace(QStringLiteral("{home}"), m_home);
    QCOMPARE(m_main.value(key), expected);
    // Profile keys go into the profile file too; application keys only into "nimbrava.ini".
    QCOMPARE(m_profile.value(key), application ? QStringLiteral("<missing>") : expected);
}

// Each row writes the "stored" lines, opens the dialog, presses OK and expects "nimbrava.ini" to
// hold the "expected" lines.
void TestDlgSettings::storedValues_data()
{
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QStringList>("expected");

    // What the boxes cannot show exactly stays as stored while the box is not touched.
    QTest::newRow("download interval of 10 min") << QStringList{"weather/downloadupdatetime=600"}
                                                 << QStringList{"weather/downloadupdatetime=600"};
    QTest::newRow("update time in part minutes") << QStringList{"weather/updatetime=630"}
                                                 << QStringList{"weather/updatetime=630"};
    QTest::newRow("maximum visibility in part kilometres") << QStringList{"weather/vis_max=45500"}
                                                           << QStringList{"weather/vis_max=45500"};
    // A value outside the key's range is read as the key's default before the dialog opens.
    QTest::newRow("METAR 9999 visibility in metres") << QStringList{"weather/vis9999=30000"}
                                                     << QStringList{"weather/vis9999=30"};
    // Unknown numbers fall back to the key's default, for example weight unit 5 becomes 1 and
    // interface type 9 becomes 1.
    QTest::newRow("no weather source") << QStringList{"weather/source=0"} << QStringList{"weather/source=3"};
    QTest::newRow("unknown weight unit") << QStringList{"units/weight=5"} << QStringList{"units/weight=1"};
    QTest::newRow("unknown weather mode") << QStringList{"weather/mode=2"} << QStringList{"weather/mode=0"};
    QTest::newRow("unknown weather server") << QStringList{"weather/wxservertype=7"}
                                            << QStringList{"weather/wxservertype=0"};
    // The AIRAC source shown chosen is the one stored: none when none is set, the last one set of two.
    QTest::newRow("no AIRAC source")
        << QStringList{"airac/pmdg=false", "airac/carenado=false", "airac/aerosoft=false"}
        << QStringList{"airac/pmdg=false", "airac/carenado=false", "airac/aerosoft=false"};
    // With two sources set, the one later in key order is shown chosen, so OK writes carenado as
    // true and pmdg as false.
    QTest::newRow("two AIRAC sources, untouched")
        << QStringList{"airac/pmdg=true", "airac/carenado=true", "airac/aerosoft=false"}
        << QStringList{"airac/pmdg=false", "airac/carenado=true", "airac/aerosoft=false"};
    QTest::newRow("PMDG export without simulator path")
        << QStringList{"paths/sim=", "pathsexport/pmdg=/old"} << QStringList{"pathsexport/pmdg=/old"};
    QTest::newRow("PMDG export of its own beside the simulator path")
        << QStringList{"paths/sim=/fs", "pathsexport/pmdg=/old"} << QStringList{"pathsexport/pmdg=/old"};
    // The expected value is taken literally: the loop below replaces only "{home}", "{documents}"
    // and "{first address}".
    QTest::newRow("PMDG export below the simulator path")
        << QStringList{"paths/sim=/fs"} << QStringList{"pathsexport/pmdg={ FS } /PMDG"};
    // An address not on this computer is kept as stored rather than replaced by one from the list.
    QTest::newRow("local address not listed")
        << QStringList{"interface/myip=10.99.99.99"} << QStringList{"interface/myip=10.99.99.99"};
    // Intervals above the form's maximum, or with the minimum above the maximum, are kept as
    // stored while the boxes are not edited.
    QTest::newRow("interval minimum above the form's maximum")
        << QStringList{"interface/serverupdatetimemin=1500", "interface/serverupdatetimemax=3000"}
        << QStringList{"interface/serverupdatetimemin=1500", "interface/serverupdatetimemax=3000"};
    QTest::newRow("interval minimum above the maximum")
        << QStringList{"interface/serverupdatetimemin=1500", "interface/serverupdatetimemax=1200"}
        << QStringList{"interface/serverupdatetimemin=1500", "interface/serverupdatetimemax=1200"};
    QTest::newRow("unknown interface type") << QStringList{"interface/interfacetype=9"}
                                            << QStringList{"interface/interfacetype=1"};
    // "{documents}" and "{home}" are expanded by the rig when it writes and by storedValues when
    // it compares.
    QTest::newRow("work folder of the list") << QStringList{"paths/workfolder={documents}/NimbravaV3/"}
                                             << QStringList{"paths/workfolder={documents}/NimbravaV3/"};
    QTest::newRow("work folder set elsewhere") << QStringList{"paths/workfolder={home}/elsewhere/"}
                                               << QStringList{"paths/workfolder={home}/elsewhere/"};
}

void TestDlgSettings::storedValues()
{
    QFETCH(QStringList, stored);
    QFETCH(QStringList, expected);
    Rig rig(stored);
    const QString documents = rig.home.documents();
    DlgSettings& dialog = rig.Open();
    dialog.accept();
    for (QString line : expected) {
        line.replace(QStringLiteral("{home}"), rig.home.workingDirectory());
        line.replace(QStringLiteral("{documents}"), documents);
        line.replace(QStringLiteral("{first address}"), DlgSettings::LocalAddresses().value(0));
        const QString key = line.section(QLatin1Char('='), 0, 0);
        // Comparing whole "key=value" lines makes a failure print the key next to the value.
        QCOMPARE(key + QStringLiteral("=") + rig.MainValue(key), line);
    }
    // For this row the document-root box must hold one entry more than DocumentRoots, the folder
    // stored, and show it.
    if (QTest::currentDataTag() == QLatin1String("work folder set elsewhere")) {
        auto* roots = rig.Find<QComboBox>(QStringLiteral("comboBox_document_root"));
        QCOMPARE(roots->count(), DlgSettings::DocumentRoots().size() + 1);
        QCOMPARE(roots->currentText(), rig.home.workingDirectory() + QStringLiteral("/elsewhere/"));
    }
}

// Each row types one text into an address or port field and expects the value both files must hold
// after OK.
void TestDlgSettings::fieldTexts_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");

    // The file holds 10.0.0.5 and port 4711 before, the interface is the bridge.
    QTest::newRow("address with a blank before") << "lineEdit_ip" << " 127.0.0.1" << "interface/ip" << "127.0.0.1";
    QTest::newRow("private address") << "lineEdit_ip" << "192.168.1.20" << "interface/ip" << "192.168.1.20";
    QTest::newRow("port") << "lineEdit_port" << "23500" << "interface/port" << "23500";
    QTest::newRow("port with a leading zero") << "lineEdit_port" << "0815" << "interface/port" << "815";
    QTest::newRow("highest port") << "lineEdit_port" << "65535" << "interface/port" << "65535";
}

void TestDlgSettings::fieldTexts()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    // Interface type 4 makes the address and port fields editable; with other types they are
    // disabled, as fieldsOutOfUseKeepTheirValues shows.
    Rig rig({"interface/interfacetype=4", "interface/ip=10.0.0.5", "interface/port=4711"});
    DlgSettings& dialog = rig.Open();
    rig.Find<QLineEdit>(field)->setText(text);
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(rig.MainValue(key), expected);
    // Address and port are profile keys, so the profile file must hold the same value.
    QCOMPARE(rig.ProfileValue(key), expected);
    // A valid value must pass without any message.
    QVERIFY(rig.prompt.shown.isEmpty());
}

// Each row gives a field, the text typed, the tab and label the message names, and the reason it
// gives.
void TestDlgSettings::badValues_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("named");
    QTest::addColumn<QString>("why");

    const QString address = "enter four numbers from 0 to 255 separated by dots, such as 192.168.1.20";
    const QString port = "enter a whole number from 1 to 65535";
    QTest::newRow("address: octet above 255") << "lineEdit_ip" << "999.1.1.1" << "Interface, \"Server IP\"" << address;
    QTest::newRow("address: three numbers") << "lineEdit_ip" << "10.2.3" << "Interface, \"Server IP\"" << address;
    QTest::newRow("address: letters") << "lineEdit_ip" << "10.0.0.x" << "Interface, \"Server IP\"" << address;
    QTest::newRow("address: emptied") << "lineEdit_ip" << "" << "Interface, \"Server IP\"" << address;
    QTest::newRow("address: host name") << "lineEdit_ip" << "localhost" << "Interface, \"Server IP\"" << address;
    QTest::newRow("port: letters after digits") << "lineEdit_port" << "12ab" << "Interface, \"TCP-Port\"" << port;
    QTest::newRow("port: emptied") << "lineEdit_port" << "" << "Interface, \"TCP-Port\"" << port;
    QTest::newRow("port: zero") << "lineEdit_port" << "0" << "Interface, \"TCP-Port\"" << port;
    QTest::newRow("port: above 65535") << "lineEdit_port" << "70000" << "Interface, \"TCP-Port\"" << port;
    QTest::newRow("port: negative") << "lineEdit_port" << "-1" << "Interface, \"TCP-Port\"" << port;
    // "1l0" mixes a letter among digits; a spin box left to itself might read it as a number or
    // drop the letter, and the test must see it refused.
    QTest::newRow("box: letter among digits")
        << "spinBox_DWC_knotsPerSecond" << "1l0" << "Weather, \"Knots per second\""
        << "enter a whole number from 1 to 20";
    QTest::newRow("box: above its range")
        << "spinBox_DWC_knotsPerSecond" << "25" << "Weather, \"Knots per second\"" << "enter a whole number from 1 to 20";
    QTest::newRow("box: emptied") << "spinBox_downloadupdatetime" << "" << "Weather, \"Download Weather interval\""
                                  << "enter a whole number from 5 to 120 min";
    // The CAVOK box has a unit: 300 lies below 1000 and the reason shows the range with the unit,
    // "1000 to 10000ft".
    QTest::newRow("box: below its range, before its unit")
        << "spinBox_cavok_height" << "300" << "Weather, \"CAVOK Height\"" << "enter a whole number from 1000 to 10000ft";
    QTest::newRow("box: decimal") << "spinBox_weather_range" << "100.5" << "Weather, \"Range\""
                                  << "enter a whole number from 40 to 600 NM";
    // The field is on the Interface tab, so the dialog has to switch tabs to show it.
    QTest::newRow("box on another tab")
        << "spinBox_servertimemax" << "9000" << "Interface, \"Server request interval, max\""
        << "enter a whole number from 500 to 4000 ms";
}

void TestDlgSettings::badValues()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, named);
    QFETCH(QString, why);
    Rig rig({"interface/interfacetype=4", "interface/ip=10.0.0.5", "interface/port=4711"});
    DlgSettings& dialog = rig.Open();
    // Both files are saved first so that they hold the program's own output before the bad value
    // is typed.
    rig.settings->save(rig.ProfileIni());
    rig.settings->save(QStringLiteral("nimbrava.ini"));
    const QByteArray mainBefore = testsupport::ReadFile(rig.MainIni());
    const QByteArray profileBefore = testsupport::ReadFile(rig.ProfileIni());

    QWidget* widget = rig.Find<QWidget>(field);
    auto* edit = qobject_cast<QLineEdit*>(widget) ? qobject_cast<QLineEdit*>(widget) : widget->findChild<QLineEdit*>();
    TypeInto(widget, text);
    dialog.accept();

    // A refused OK leaves the dialog open; result() stays at Rejected because accept did not
    // finish.
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(testsupport::ReadFile(rig.MainIni()), mainBefore);
    QCOMPARE(testsupport::ReadFile(rig.ProfileIni()), profileBefore);
    // Exactly one message, listing the field, the text and what the field takes.
    QCOMPARE(rig.prompt.shown.size(), 1);
    const QString shown = rig.prompt.shown.first().text;
    // A box is quoted without its unit.
    auto* box = qobject_cast<QSpinBox*>(widget);
    const QString quoted = text;
    // The message line has the form tab, "label": "text" - reason, with the text as typed.
    QVERIFY2(shown.contains(QStringLiteral("%1: \"%2\" - %3").arg(named, quoted, why)), qPrintable(shown));
    QVERIFY2(shown.startsWith(QStringLiteral("The settings were not saved.")), qPrintable(shown));
    // The field is shown with the user's text, ready to be corrected.
    auto* tabs = rig.Find<QTabWidget>(QStringLiteral("tabWidget"));
    // The tab shown is the one named before the comma in the message, for example "Interface".
    QCOMPARE(tabs->tabText(tabs->currentIndex()), named.section(QLatin1Char(','), 0, 0));
    // cleanText is the box's text without its unit, so it must equal what was typed.
    QCOMPARE(box ? box->cleanText() : edit->text(), quoted);

    // Corrected, OK saves.
    QString corrected = field.startsWith(QLatin1String("spinBox")) ? QStringLiteral("10") : QStringLiteral("127.0.0.1");
    if (field == QLatin1String("lineEdit_port")) {
        corrected = QStringLiteral("4712");
    }
    if (field == QLatin1String("spinBox_servertimemax") || field == QLatin1String("spinBox_cavok_height")) {
        corrected = QStringLiteral("2000");
    }
    if (field == QLatin1String("spinBox_weather_range")) {
        corrected = QStringLiteral("100");
    }
    TypeInto(widget, corrected);
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // Still one message: the corrected OK saves without showing another.
    QCOMPARE(rig.prompt.shown.size(), 1);
}

void TestDlgSettings::fieldsOutOfUseKeepTheirValues()
{
    // Address and port are the bridge's: with another interface they cannot be edited, and a
    // value the program cannot use stays in the file untouched.
    Rig rig({"interface/interfacetype=2", "interface/ip=not an address", "interface/port=4711"});
    DlgSettings& dialog = rig.Open();
    QVERIFY(!rig.Find<QLineEdit>(QStringLiteral("lineEdit_ip"))->isEnabled());
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(rig.prompt.shown.isEmpty());
    // The value the program cannot use stays in the file as it was.
    QCOMPARE(rig.MainValue(QStringLiteral("interface/ip")), QStringLiteral("not an address"));

    // Chosen again, the bridge needs an address before OK saves.
    Rig bridge({"interface/interfacetype=2", "interface/ip=not an address"});
    bridge.Open();
    // Index 4 is the last entry of the interface list, which makes the address field editable
    // again.
    bridge.Find<QComboBox>(QStringLiteral("comboBox_interface"))->setCurrentIndex(4);
    bridge.dialog->accept();
    QCOMPARE(bridge.dialog->result(), int(QDialog::Rejected));
    QCOMPARE(bridge.prompt.shown.size(), 1);
    // The message quotes the stored text that now has to be corrected.
    QVERIFY(bridge.prompt.shown.first().text.contains(QStringLiteral("\"Server IP\": \"not an address\"")));
}

void TestDlgSettings::typedValues_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("key");
    // What the file then holds; empty when OK refuses the value.
    QTest::addColumn<QString>("stored");
    // What the box says, when it refuses.
    QTest::addColumn<QString>("refusal");

    // Rows that must be saved fill key and stored and leave the refusal empty; refused rows leave
    // key and stored empty.
    const auto stored = [](const char* name, const char* field, const char* typed, const char* key,
                           const char* value) {
        QTest::newRow(name) << QString(field) << QString(typed) << QString(key) << QString(value) << QString();
    };
    const auto refused = [](const char* name, const char* field, const char* typed, const char* refusal) {
        QTest::newRow(name) << QString(field) << QString(typed) << QString() << QString() << QString(refusal);
    };
    // "%1" is filled with the typed text in typedValues, so the message must quote the input
    // exactly.
    const char* range = "Weather, \"Range\": \"%1\" - enter a whole number from 40 to 600 NM";
    stored("range in its bounds", "spinBox_weather_range", "150", "weather/range", "150");
    refused("range 601", "spinBox_weather_range", "601", range);
    refused("range 99999", "spinBox_weather_range", "99999", range);
    refused("range 39", "spinBox_weather_range", "39", range);
    refused("range with a letter", "spinBox_weather_range", "1l0", range);
    // The update box counts minutes: 7 is stored as 420 seconds; the visibility box counts
    // kilometres, so 45 is stored as 45000 metres.
    stored("update time in minutes", "spinBox_weather_update_time", "7", "weather/updatetime", "420");
    refused("update time above its bounds", "spinBox_weather_update_time", "121",
            "\"Update Time\": \"%1\" - enter a whole number from 5 to 120 min");
    refused("download interval below its bounds", "spinBox_downloadupdatetime", "4",
            "\"Download Weather interval\": \"%1\" - enter a whole number from 5 to 120 min");
    stored("maximum visibility in kilometres", "spinBox_vis_max", "45", "weather/vis_max", "45000");
    stored("server interval", "spinBox_servertimemin", "150", "interface/serverupdatetimemin", "150");
    // The maximum in this rig is 1000 ms, so a minimum of 1200 is refused and the message names
    // that maximum.
    refused("server interval minimum above the maximum", "spinBox_servertimemin", "1200",
            "\"Server request interval, min\": \"%1\" - the minimum must not be above the maximum, 1000 ms");
    const char* address = "\"Server IP\": \"%1\" - enter four numbers from 0 to 255";
    stored("server address", "lineEdit_ip", "10.0.0.25", "interface/ip", "10.0.0.25");
    refused("server address with a number above 255", "lineEdit_ip", "999.1.1.1", address);
    refused("server address with a fifth number", "lineEdit_ip", "10.0.0.1.5", address);
    refused("server address with a letter", "lineEdit_ip", "1x0.0.0.1", address);
    const char* port = "\"TCP-Port\": \"%1\" - enter a whole number from 1 to 65535";
    stored("port", "lineEdit_port", "18205", "interface/port", "18205");
    refused("port above 65535", "lineEdit_port", "655350", port);
    refused("port with letters", "lineEdit_port", "12ab", port);
}

// What is typed is stored as typed or refused at OK with the field, the text and what it takes,
// also after the field has lost the focus; never dropped, cut or put back to another value.
void TestDlgSettings::typedValues()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, key);
    QFETCH(QString, stored);
    QFETCH(QString, refusal);
    Rig rig({"interface/interfacetype=4", "interface/ip=10.0.0.5", "interface/port=4711"});
    DlgSettings& dialog = rig.Open();
    // The dialog is shown and exposed so that focus and keys work as in a real window.
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QByteArray mainBefore = testsupport::ReadFile(rig.MainIni());
    auto* tabs = rig.Find<QTabWidget>(QStringLiteral("tabWidget"));
    QWidget* widget = rig.Find<QWidget>(field);
    // Walks up from the field to the page the tab widget holds and makes that tab current, so the
    // field is visible when it gets the focus.
    for (QWidget* page = widget; page; page = page->parentWidget()) {
        if (tabs->indexOf(page) >= 0)
            tabs->setCurrentWidget(page);
    }
    widget->setFocus();
    TypeInto(widget, typed);
    // Away from the field and its tab, as a user goes to OK.
    tabs->setCurrentIndex(tabs->currentIndex() == 0 ? 1 : 0);
    auto* box = qobject_cast<QSpinBox*>(widget);
    // Before OK the field still shows exactly what was typed, without being cut to its range or
    // put back to an earlier value.
    QCOMPARE(box ? box->cleanText() : qobject_cast<QLineEdit*>(widget)->text(), typed);
    dialog.accept();

    if (refusal.isEmpty()) {
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(rig.prompt.shown.isEmpty());
        QCOMPARE(rig.MainValue(key), stored);
        return;
    }
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    // A refused value writes nothing: "nimbrava.ini" is byte for byte as it was when the dialog
    // opened.
    QCOMPARE(testsupport::ReadFile(rig.MainIni()), mainBefore);
    QCOMPARE(rig.prompt.shown.size(), 1);
    const QString shown = rig.prompt.shown.first().text;
    QVERIFY2(shown.contains(refusal.arg(typed)), qPrintable(shown));
    // After the refusal the field still holds the typed text, ready to be corrected.
    QCOMPARE(box ? box->cleanText() : qobject_cast<QLineEdit*>(widget)->text(), typed);
}

void TestDlgSettings::missingSimulatorFolder_data()
{
    QTest::addColumn<bool>("saveAnyway");
    QTest::newRow("saved all the same") << true;
    QTest::newRow("not saved") << false;
}

// A simulator folder that does not exist is named at OK; saving it is the user's choice.
void TestDlgSettings::missingSimulatorFolder()
{
    QFETCH(bool, saveAnyway);
    // "/sims/old" is on no disk in the temporary home.
    Rig rig({"paths/sim=/sims/old"});
    DlgSettings& dialog = rig.Open();
    auto* field = rig.Find<QLineEdit>(QStringLiteral("lineEdit_path_sim"));
    // Left as stored, it is not asked about again.
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // An unchanged folder is saved without a question, even though it does not exist.
    QCOMPARE(rig.prompt.questions.size(), 0);

    // Opening again makes a new Settings and dialog from the files just saved.
    rig.dialog.reset();
    DlgSettings& again = rig.Open();
    field = rig.Find<QLineEdit>(QStringLiteral("lineEdit_path_sim"));
    const QString missing = rig.home.workingDirectory() + QStringLiteral("/no such simulator");
    TypeInto(field, missing);
    // The fake prompt answers the next question with saveAnyway.
    rig.prompt.answers = {saveAnyway};
    again.accept();
    QCOMPARE(rig.prompt.questions.size(), 1);
    QVERIFY2(rig.prompt.questions.first().contains(QStringLiteral("\"%1\" does not exist").arg(missing)),
             qPrintable(rig.prompt.questions.first()));
    // Answering no refuses OK, so the file keeps "/sims/old"; answering yes saves the missing
    // folder.
    QCOMPARE(again.result(), int(saveAnyway ? QDialog::Accepted : QDialog::Rejected));
    QCOMPARE(rig.MainValue(QStringLiteral("paths/sim")), saveAnyway ? missing : QStringLiteral("/sims/old"));
    // In both cases the field keeps the typed folder.
    QCOMPARE(field->text(), missing);

    // A folder that is there is saved without a word.
    if (!saveAnyway) {
        // The working directory exists, so OK saves it without a new question and the count stays
        // 1.
        TypeInto(field, rig.home.workingDirectory());
        again.accept();
        QCOMPARE(again.result(), int(QDialog::Accepted));
        QCOMPARE(rig.prompt.questions.size(), 1);
        QCOMPARE(rig.MainValue(QStringLiteral("paths/sim")), rig.home.workingDirectory());
    }
}

// The Expert tab's "Help" says what the addresses of the user's own may hold.
void TestDlgSettings::placeholderHelp()
{
    Rig rig;
    rig.Open();
    // The help link is in label_28 on the Expert tab.
    auto* help = rig.Find<QLabel>(QStringLiteral("label_28"));
    QCOMPARE(help->text().contains(QStringLiteral(">Help<")), true);
    // Emitting linkActivated with the link's anchor does what a click on the link does.
    emit help->linkActivated(QStringLiteral("#placeholders"));
    QCOMPARE(rig.prompt.shown.size(), 1);
    const QString shown = rig.prompt.shown.first().text;
    for (const char* placeholder : {"%d day of the month", "%Y year, four digits", "%h hour", "%i minutes"})
        QVERIFY2(shown.contains(QLatin1String(placeholder)), qPrintable(shown));
    // The help is shown as plain text, so the "%" placeholders are not read as markup.
    QVERIFY(rig.prompt.shown.first().plain);
}

// Each row is a set of stored values that a dialog opened and accepted without edits must write
// back unchanged.
void TestDlgSettings::untouchedDialogKeepsTheFiles_data()
{
    QTest::addColumn<QStringList>("stored");

    QTest::newRow("every option") << AllOptionLines();
    QTest::newRow("defaults") << QStringList();
    // 630 seconds would become 600 or 660 if an untouched minute box rewrote its value.
    QTest::newRow("values the boxes show in other units")
        << QStringList{"weather/downloadupdatetime=600", "weather/updatetime=630", "weather/vis_max=45500"};
    QTest::newRow("intervals above the form's values")
        << QStringList{"interface/serverupdatetimemin=1500", "interface/serverupdatetimemax=3000"};
    QTest::newRow("address not on this computer") << QStringList{"interface/myip=10.99.99.99"};
    QTest::newRow("PMDG export below the simulator") << QStringList{"paths/sim=/fs"};
    QTest::newRow("bridge") << QStringList{"interface/interfacetype=4", "interface/ip=192.168.7.7",
                                           "interface/port=65535"};
}

void TestDlgSettings::untouchedDialogKeepsTheFiles()
{
    QFETCH(QStringList, stored);
    Rig rig(stored);
    // The program has written both files before the dialog opens.
    rig.Open();
    // Both files are saved once with the program's own output; a byte comparison against the ini
    // the rig wrote would fail on order and format alone.
    rig.settings->save(rig.ProfileIni());
    rig.settings->save(QStringLiteral("nimbrava.ini"));
    // The first dialog is dropped, and the Open below makes a new Settings and dialog from the
    // saved files.
    rig.dialog.reset();
    const QByteArray mainBefore = testsupport::ReadFile(rig.MainIni());
    const QByteArray profileBefore = testsupport::ReadFile(rig.ProfileIni());

    rig.Open().accept();
    QCOMPARE(rig.dialog->result(), int(QDialog::Accepted));
    QVERIFY(rig.prompt.shown.isEmpty());
    // Byte-equal files mean no key was added, removed, reordered or changed.
    QCOMPARE(testsupport::ReadFile(rig.MainIni()), mainBefore);
    QCOMPARE(testsupport::ReadFile(rig.ProfileIni()), profileBefore);
}

// shownFirst is written before opening and loaded is written while the dialog is open; often the
// two values are the two buttons of a pair of radio buttons.
void TestDlgSettings::loadedFileShowsEveryChoice_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("shownFirst");
    QTest::addColumn<QString>("loaded");
    QTest::newRow("recorder's time") << "rec/usefstime" << "true" << "false";
    QTest::newRow("map") << "map/type" << "1" << "0";
    QTest::newRow("weight unit") << "units/weight" << "1" << "2";
    QTest::newRow("volume unit") << "units/volume" << "2" << "1";
    QTest::newRow("weather source") << "weather/source" << "1" << "3";
    QTest::newRow("TAF") << "main/showtaf" << "false" << "true";
}

// A file loaded while the dialog is open shows each value as it is, also one that only the
// other button of a pair stands for; OK stores what is shown.
void TestDlgSettings::loadedFileShowsEveryChoice()
{
    QFETCH(QString, key);
    QFETCH(QString, shownFirst);
    QFETCH(QString, loaded);
    Rig rig({key + QLatin1Char('=') + shownFirst});
    DlgSettings& dialog = rig.Open();
    {
        QSettings ini(rig.MainIni(), QSettings::IniFormat);
        ini.setValue(key, loaded);
    }
    // LoadSettings reads the changed file into the open dialog.
    dialog.LoadSettings(rig.MainIni());
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // OK must store the value loaded, not the one shown when the dialog opened.
    QCOMPARE(rig.MainValue(key), loaded);
}

void TestDlgSettings::editedBoxOfOtherUnit()
{
    // Edited, a box in minutes stores whole minutes.
    Rig rig({"weather/updatetime=630", "weather/downloadupdatetime=600"});
    rig.Open();
    // 600 seconds show as 10 minutes.
    QCOMPARE(rig.Find<QSpinBox>(QStringLiteral("spinBox_downloadupdatetime"))->value(), 10);
    rig.Find<QSpinBox>(QStringLiteral("spinBox_weather_update_time"))->setValue(11);
    rig.dialog->accept();
    // 11 minutes typed are stored as 660 seconds, while the untouched download interval keeps 600.
    QCOMPARE(rig.MainValue(QStringLiteral("weather/updatetime")), QStringLiteral("660"));
    QCOMPARE(rig.MainValue(QStringLiteral("weather/downloadupdatetime")), QStringLiteral("600"));
}

void TestDlgSettings::pmdgExportFolder()
{
    // No folder of its own: the field is empty and names the simulator's folder as placeholder,
    // following the simulator path typed.
    Rig rig({"paths/sim=/fs"});
    rig.Open();
    auto* field = rig.Find<QLineEdit>(QStringLiteral("lineEdit_pathExportPDMG"));
    QCOMPARE(field->text(), QString());
    // The placeholder is the simulator folder followed by "/PMDG/WX".
    QCOMPARE(field->placeholderText(), QStringLiteral("/fs/PMDG/WX"));
    rig.Find<QLineEdit>(QStringLiteral("lineEdit_path_sim"))->setText(QStringLiteral("/other"));
    QCOMPARE(field->placeholderText(), QStringLiteral("/other/PMDG/WX"));
    // Until OK, Settings still gives the folder of the path stored, "/fs".
    QCOMPARE(rig.settings->getPmdgExportFolder(), QStringLiteral("/fs/PMDG/WX"));

    // Its own folder is shown, kept and used. (The simulator folder typed above is on no disk
    // here: saved all the same.)
    field->setText(QStringLiteral("/wind/here"));
    // "/other" does not exist, so OK asks about it; the answer yes saves all the same.
    rig.prompt.answers << true;
    rig.dialog->accept();
    // The folder is a profile key, so it is read from the profile file.
    QCOMPARE(rig.ProfileValue(QStringLiteral("pathsexport/pmdg")), QStringLiteral("/wind/here"));
    rig.dialog.reset();
    rig.Open();
    QCOMPARE(rig.Find<QLineEdit>(QStringLiteral("lineEdit_pathExportPDMG"))->text(), QStringLiteral("/wind/here"));
    QCOMPARE(rig.settings->getPmdgExportFolder(), QStringLiteral("/wind/here"));
}

// Each row types firstValue into one box, then presses the arrow of the other box steps times,
// downwards when steps is negative.
void TestDlgSettings::intervalCoupling_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<int>("firstValue");
    QTest::addColumn<QString>("stepped");
    QTest::addColumn<int>("steps");
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");

    // The arrows step by 50 ms and never take one past the other.
    QTest::newRow("maximum stepped below the minimum") << "min" << 800 << "max" << -10 << 800 << 800;
    QTest::newRow("minimum stepped above the maximum") << "max" << 1000 << "min" << 20 << 1000 << 1000;
    // Two steps down from 1000 give 900, still above the minimum of 300.
    QTest::newRow("values in order stay") << "min" << 300 << "max" << -2 << 300 << 900;
}

void TestDlgSettings::intervalCoupling()
{
    QFETCH(QString, first);
    QFETCH(int, firstValue);
    QFETCH(QString, stepped);
    QFETCH(int, steps);
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    Rig rig({"interface/interfacetype=4"});
    rig.Open();
    auto box = [&](const QString& which) {
        return rig.Find<QSpinBox>(QStringLiteral("spinBox_servertime") + which);
    };
    TypeInto(box(first), QString::number(firstValue));
    // The maximum is set to 1000 first, so the steps start from a known value.
    if (stepped == QLatin1String("max"))
        TypeInto(box(stepped), QStringLiteral("1000"));
    const Qt::Key key = steps > 0 ? Qt::Key_Up : Qt::Key_Down;
    for (int i = 0; i < qAbs(steps); ++i)
        QTest::keyClick(box(stepped), key);
    QCOMPARE(box(QStringLiteral("min"))->value(), minimum);
    QCOMPARE(box(QStringLiteral("max"))->value(), maximum);
    rig.dialog->accept();
    // The coupled values, not the steps pressed, are what OK stores.
    QCOMPARE(rig.MainValue(QStringLiteral("interface/serverupdatetimemin")), QString::number(minimum));
    QCOMPARE(rig.MainValue(QStringLiteral("interface/serverupdatetimemax")), QString::number(maximum));
}

void TestDlgSettings::betaFollowsNewVersion()
{
    // Both starting states are tried; the beta box is enabled exactly while the new-version box is
    // checked.
    for (const bool newVersion : {false, true}) {
        Rig rig({QStringLiteral("startup/newversion=%1").arg(newVersion ? "true" : "false")});
        rig.Open();
        auto* check = rig.Find<QAbstractButton>(QStringLiteral("checkBox_checkNewVersion"));
        auto* beta = rig.Find<QWidget>(QStringLiteral("checkBox_checkNewVersionBETA"));
        QCOMPARE(check->isChecked(), newVersion);
        QCOMPARE(beta->isEnabled(), newVersion);
        check->click();
        QCOMPARE(beta->isEnabled(), !newVersion);
        check->click();
        QCOMPARE(beta->isEnabled(), newVersion);
    }
}

// Each row pairs a source with another one so that switching between them is tested both ways.
void TestDlgSettings::airacSourceEnablesItsPath_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("other");

    QTest::newRow("PMDG") << "pmdg" << "carenado";
    QTest::newRow("Carenado") << "carenado" << "aerosoft";
    QTest::newRow("Aerosoft") << "aerosoft" << "pmdg";
}

void TestDlgSettings::airacSourceEnablesItsPath()
{
    QFETCH(QString, source);
    QFETCH(QString, other);
    // "airac/use=true" opens the AIRAC group, so its buttons and fields can be enabled at all.
    Rig rig({"airac/use=true"});
    rig.Open();
    auto button = [&](const QString& name) { return rig.Find<QAbstractButton>("radioButton_airac_" + name); };
    auto field = [&](const QString& name) { return rig.Find<QWidget>("lineEdit_airac_path_" + name); };
    auto chooser = [&](const QString& name) { return rig.Find<QWidget>("toolButton_path_" + name); };

    // The buttons exclude each other: checking one disables the other's path field.
    button(source)->click();
    QVERIFY(button(source)->isChecked());
    QVERIFY(field(source)->isEnabled());
    button(other)->click();
    QVERIFY(!field(source)->isEnabled());
    QVERIFY(field(other)->isEnabled());
    button(source)->click();
    QVERIFY(field(source)->isEnabled());
    QVERIFY(!field(other)->isEnabled());
    // The choosers follow their fields.
    QVERIFY(chooser(source)->isEnabled());
    QVERIFY(!chooser(other)->isEnabled());
}

void TestDlgSettings::externUrlEnablesUrls_data()
{
    QTest::addColumn<QString>("other");

    QTest::newRow("Auto") << "radioButton_wxserver_auto";
    QTest::newRow("server 1") << "radioButton_wxserver1";
    QTest::newRow("server 2") << "radioButton_wxserver2";
}

void TestDlgSettings::externUrlEnablesUrls()
{
    QFETCH(QString, other);
    // A server address is stored so that the server buttons can be used; the own-URL group opens
    // only while "externurl" is checked.
    Rig rig({"server/weatherurl1=https://wx1.example/"});
    rig.Open();
    auto* urls = rig.Find<QGroupBox>(QStringLiteral("groupBox_expert_wxurl"));
    QVERIFY(!urls->isEnabled());
    rig.Find<QAbstractButton>(QStringLiteral("radioButton_wxserver_externurl"))->click();
    QVERIFY(urls->isEnabled());
    rig.Find<QAbstractButton>(other)->click();
    QVERIFY(!urls->isEnabled());

    // Stored as the user's own URLs, the group is open from the start.
    Rig stored({"server/weatherurl1=https://wx1.example/", "weather/wxservertype=3"});
    // wxservertype 3 stored means the own URLs are chosen, so the group starts enabled.
    stored.Open();
    QVERIFY(stored.Find<QGroupBox>(QStringLiteral("groupBox_expert_wxurl"))->isEnabled());
}

void TestDlgSettings::serverChoiceWithoutServer_data()
{
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QString>("typedMetar");
    // ownOnly means no weather server is stored, so only the own addresses can be used; savedType
    // is what OK writes for wxservertype.
    QTest::addColumn<bool>("ownOnly");
    QTest::addColumn<QString>("savedType");

    const QString server = QStringLiteral("server/weatherurl2=https://wx2.example/");
    // Untouched, the stored 1 is kept although only own addresses can be used; typing an address,
    // or having own addresses stored, writes 3.
    QTest::newRow("no server, untouched") << QStringList{"weather/wxservertype=1"} << QString() << true << "1";
    QTest::newRow("no server, address typed") << QStringList{"weather/wxservertype=1"}
                                              << "https://metar.example/%Y%m%d.txt" << true << "3";
    QTest::newRow("no server, own addresses stored")
        << QStringList{"weather/wxservertype=0", "waather/urlexternsynop=https://synop.example/"} << QString() << true
        << "3";
    // With a server stored, typing an own METAR address does not change the chosen server type.
    QTest::newRow("server set") << QStringList{server, "weather/wxservertype=2"} << QString() << false << "2";
    QTest::newRow("server set, address typed") << QStringList{server, "weather/wxservertype=2"}
                                               << "https://metar.example/" << false << "2";
}

void TestDlgSettings::serverChoiceWithoutServer()
{
    QFETCH(QStringList, stored);
    QFETCH(QString, typedMetar);
    QFETCH(bool, ownOnly);
    QFETCH(QString, savedType);
    Rig rig(stored);
    rig.Open();
    auto* own = rig.Find<QAbstractButton>(QStringLiteral("radioButton_wxserver_externurl"));
    QCOMPARE(own->isChecked(), ownOnly);
    QCOMPARE(rig.Find<QGroupBox>(QStringLiteral("groupBox_expert_wxurl"))->isEnabled(), ownOnly);
    for (const char* name : {"radioButton_wxserver_auto", "radioButton_wxserver1", "radioButton_wxserver2"}) {
        auto* server = rig.Find<QAbstractButton>(QLatin1String(name));
        // The server buttons are disabled exactly when no server is stored, and then their
        // tooltips name the key to set.
        QVERIFY2(server->isEnabled() != ownOnly, name);
        QVERIFY2(server->toolTip().contains(QStringLiteral("server/weatherurl1")) == ownOnly, name);
    }
    // The Weather tab says where the weather comes from and leads to the address fields.
    auto* hint = rig.Find<QWidget>(QStringLiteral("label_ownAddresses"));
    auto* lead = rig.Find<QAbstractButton>(QStringLiteral("pushButton_ownAddresses"));
    QCOMPARE(!hint->isHidden(), ownOnly);
    QCOMPARE(!lead->isHidden(), ownOnly);
    if (ownOnly) {
        // The lead button opens the Expert tab with the address fields.
        lead->click();
        auto* tabs = rig.Find<QTabWidget>(QStringLiteral("tabWidget"));
        QCOMPARE(tabs->currentWidget()->objectName(), QStringLiteral("tab_expert"));
    }

    if (!typedMetar.isEmpty()) {
        rig.Find<QLineEdit>(QStringLiteral("lineEdit_weatherMetarExternUrl"))->setText(typedMetar);
    }
    rig.dialog->accept();
    QCOMPARE(rig.MainValue(QStringLiteral("weather/wxservertype")), savedType);
}

void TestDlgSettings::secrets_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("key");

    QTest::newRow("recorder password") << "lineEdit_recorder_hash" << "rec/userhash";
    QTest::newRow("flight plan database key") << "lineEdit_FPD_authkey" << "flightplan/flightplandatabaseauthkey";
}

void TestDlgSettings::secrets()
{
    QFETCH(QString, field);
    QFETCH(QString, key);
    // A different secret per row, from the first three letters of the data tag, so that one row
    // cannot pass on the other's value.
    const QString secret = QStringLiteral("s3cr3t-") + QString::fromLatin1(QTest::currentDataTag()).left(3);
    Rig rig;
    rig.Open();
    auto* edit = rig.Find<QLineEdit>(field);
    // The secret is shown in clear only while it is being edited.
    QCOMPARE(edit->echoMode(), QLineEdit::PasswordEchoOnEdit);
    // Every debug line the dialog sends is kept, so that none of them can be checked for the
    // secret.
    QSignalSpy lines(rig.dialog.get(), &DlgSettings::sigDebugString);
    edit->setText(secret);
    rig.dialog->accept();

    // The protected storage answers after the dialog has gone.
    QTRY_COMPARE(rig.credentials->Value(key), secret);
    QVERIFY(!testsupport::ReadFile(rig.MainIni()).contains(secret.toUtf8()));
    QVERIFY(!testsupport::ReadFile(rig.ProfileIni()).contains(secret.toUtf8()));
    // The key must be absent from "nimbrava.ini", not present with an empty value.
    QCOMPARE(rig.MainValue(key), QStringLiteral("<missing>"));
    for (const QList<QVariant>& line : lines) {
        QVERIFY(!line.at(0).toString().contains(secret));
    }

    // Shown again from the store on the next opening.
    rig.dialog.reset();
    rig.Open();
    // The new dialog reads the secret from the store.
    QCOMPARE(rig.Find<QLineEdit>(field)->text(), secret);
}

void TestDlgSettings::clearTextSecretMovesToStore()
{
    // A secret no temporary folder name in the ini can hold by chance.
    Rig rig({"rec/userhash=clear-text-hash"});
    rig.Open();
    // A secret still in the ini is read and shown like one from the store.
    QCOMPARE(rig.Find<QLineEdit>(QStringLiteral("lineEdit_recorder_hash"))->text(), QStringLiteral("clear-text-hash"));
    rig.dialog->accept();
    // After OK the ini no longer holds it; the store holds it once the write has finished.
    QCOMPARE(rig.MainValue(QStringLiteral("rec/userhash")), QStringLiteral("<missing>"));
    QVERIFY(!testsupport::ReadFile(rig.MainIni()).contains("clear-text-hash"));
    QTRY_COMPARE(rig.credentials->Value(QStringLiteral("rec/userhash")), QStringLiteral("clear-text-hash"));
}

void TestDlgSettings::unreadTokenOutlivesOk()
{
    Rig rig;
    // The store holds a hash but cannot be read while the dialog opens, so the field starts empty.
    rig.credentials->Write("rec/userhash", "stored-hash");
    rig.credentials->SetAvailable(false);
    rig.Open();
    auto* hash = rig.Find<QLineEdit>(QStringLiteral("lineEdit_recorder_hash"));
    auto* key = rig.Find<QLineEdit>(QStringLiteral("lineEdit_FPD_authkey"));
    QCOMPARE(hash->text(), QString());

    // The storage answers later: the typed key stays, the hash that could not be read is shown.
    rig.credentials->SetAvailable(true);
    // Waits until the calls queued for the store have finished before typing.
    QTRY_COMPARE(rig.settings->CredentialCallsPending(), 0);
    key->setText(QStringLiteral("typed-key"));
    // Loading again reads the hash now that the store answers; the key typed in the meantime must
    // not be lost.
    rig.settings->load(QStringLiteral("nimbrava.ini"));
    QTRY_COMPARE(hash->text(), QStringLiteral("stored-hash"));
    QCOMPARE(key->text(), QStringLiteral("typed-key"));
    rig.dialog->accept();
    QTRY_COMPARE(rig.credentials->Value(QStringLiteral("flightplan/flightplandatabaseauthkey")),
                 QStringLiteral("typed-key"));
    // OK writes the typed key and leaves the hash as it was.
    QCOMPARE(rig.credentials->Value(QStringLiteral("rec/userhash")), QStringLiteral("stored-hash"));

    // An OK while the hash still cannot be read does not delete it from the storage.
    rig.dialog.reset();
    rig.credentials->SetAvailable(false);
    rig.Open();
    // The store is unavailable again at opening, so the hash field is empty.
    QCOMPARE(rig.Find<QLineEdit>(QStringLiteral("lineEdit_recorder_hash"))->text(), QString());
    rig.credentials->SetAvailable(true);
    rig.dialog->accept();
    QTRY_COMPARE(rig.settings->CredentialCallsPending(), 0);
    // The empty field is not taken as a deleted secret: the stored hash is still there after OK.
    QCOMPARE(rig.credentials->Value(QStringLiteral("rec/userhash")), QStringLiteral("stored-hash"));
}

void TestDlgSettings::documentRoots()
{
    // A fresh temporary home so that the documents folder is known to the test.
    testsupport::TemporaryHome home;
    const QStringList roots = DlgSettings::DocumentRoots();
    QStringList expected;
    for (const QString& root :
         {QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/"),
          QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/"),
          home.documents() + QStringLiteral("/NimbravaV3/")}) {
        // Two of the locations may be the same path, as on platforms where the two app data
        // locations coincide; the expected list keeps each path once, in first-seen order.
        if (!expected.contains(root)) {
            expected << root;
        }
    }
    QCOMPARE(roots, expected);
    // The last root is the default work folder of the home.
    QCOMPARE(roots.last(), home.workFolder());
    QStringList once = roots;
    // removeDuplicates returns how many entries it removed, so 0 shows the list has no duplicates.
    QCOMPARE(once.removeDuplicates(), 0);
}

// QTEST_MAIN makes a QApplication, which the dialog's widgets need.
QTEST_MAIN(TestDlgSettings)
#include "tst_dlgsettings.moc"

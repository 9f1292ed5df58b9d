#include <QtTest>

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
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

struct Option
{
    const char* key;
    const char* stored;
    const char* expected;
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
    // Export/Flight Plan: the PMDG folder is the simulator's, whatever the file held.
    {"pathsexport/pmdg", "/old/pmdg", "/sim/root/PMDG/WX", false},
    {"pathsexport/aerosoftairubfp", "/fp/aerosoft", "/fp/aerosoft", false},
    {"paths/exportmetarfile", "/export/metar", "/export/metar", true},
    // Expert
    {"weather/wxservertype", "3", "3", false},
    {"waather/urlexternmetar", "http://metar.example/%Y%m%d", "http://metar.example/%Y%m%d", false},
    {"waather/urlexternsynop", "http://synop.example/%h", "http://synop.example/%h", false},
    {"waather/urlexterngrib", "http://grib.example/%i", "http://grib.example/%i", false},
};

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
    void intervalCoupling_data();
    void intervalCoupling();
    void betaFollowsNewVersion();
    void airacSourceEnablesItsPath_data();
    void airacSourceEnablesItsPath();
    void externUrlEnablesUrls_data();
    void externUrlEnablesUrls();
    void secrets_data();
    void secrets();
    void clearTextSecretMovesToStore();
    void documentRoots();

private:
    // The files after one dialog over every option, read once for all rows.
    QHash<QString, QString> m_main;
    QHash<QString, QString> m_profile;
    QString m_home;
};

void TestDlgSettings::initTestCase()
{
    Rig rig(AllOptionLines());
    rig.Open();
    rig.dialog->accept();
    QCOMPARE(rig.dialog->result(), int(QDialog::Accepted));
    m_home = rig.home.workingDirectory();
    for (const Option& option : kOptions) {
        const QString key = QLatin1String(option.key);
        m_main.insert(key, rig.MainValue(key));
        m_profile.insert(key, rig.ProfileValue(key));
    }
}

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
    QCOMPARE(items("comboBox_myIp"), DlgSettings::LocalAddresses());
    QVERIFY(DlgSettings::LocalAddresses().contains(QStringLiteral("127.0.0.1")));

    // Tools of later versions are shown but cannot be used; unused recorder options neither.
    for (const char* name :
         {"toolButton_restoreFile", "checkBox_storepositionbyaircraft", "groupBox_10", "groupBox_11"}) {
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
    QVERIFY(!rig.Find<QWidget>(QStringLiteral("toolButton_searchICAO"))->isEnabled());
    QVERIFY(!rig.Find<QWidget>(QStringLiteral("toolButton_addWxStationFile"))->isEnabled());
    QCOMPARE(rig.Find<QLineEdit>(QStringLiteral("lineEdit_ip"))->inputMask(), QStringLiteral(" 000.000.000.000"));
    QCOMPARE(rig.Find<QLineEdit>(QStringLiteral("lineEdit_port"))->maxLength(), 5);
}

void TestDlgSettings::roundTrip_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("application");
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
    expected.replace(QStringLiteral("{home}"), m_home);
    QCOMPARE(m_main.value(key), expected);
    // Profile keys go into the profile file too; application keys only into "nimbrava.ini".
    QCOMPARE(m_profile.value(key), application ? QStringLiteral("<missing>") : expected);
}

void TestDlgSettings::storedValues_data()
{
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("download interval below the box") << QStringList{"weather/downloadupdatetime=600"}
                                                     << QStringList{"weather/downloadupdatetime=900"};
    QTest::newRow("update time in part minutes") << QStringList{"weather/updatetime=630"}
                                                 << QStringList{"weather/updatetime=600"};
    QTest::newRow("maximum visibility in part kilometres") << QStringList{"weather/vis_max=45500"}
                                                           << QStringList{"weather/vis_max=45000"};
    // A value outside the key's range is read as the key's default before the dialog opens.
    QTest::newRow("METAR 9999 visibility in metres") << QStringList{"weather/vis9999=30000"}
                                                     << QStringList{"weather/vis9999=30"};
    QTest::newRow("no weather source") << QStringList{"weather/source=0"} << QStringList{"weather/source=3"};
    QTest::newRow("unknown weight unit") << QStringList{"units/weight=5"} << QStringList{"units/weight=1"};
    QTest::newRow("unknown weather mode") << QStringList{"weather/mode=2"} << QStringList{"weather/mode=0"};
    QTest::newRow("unknown weather server") << QStringList{"weather/wxservertype=7"}
                                            << QStringList{"weather/wxservertype=0"};
    QTest::newRow("no AIRAC source")
        << QStringList{"airac/pmdg=false", "airac/carenado=false", "airac/aerosoft=false"}
        << QStringList{"airac/pmdg=true", "airac/carenado=false", "airac/aerosoft=false"};
    QTest::newRow("two AIRAC sources, the last wins")
        << QStringList{"airac/pmdg=true", "airac/carenado=true", "airac/aerosoft=false"}
        << QStringList{"airac/pmdg=false", "airac/carenado=true", "airac/aerosoft=false"};
    QTest::newRow("PMDG export without simulator path")
        << QStringList{"paths/sim=", "pathsexport/pmdg=/old"} << QStringList{"pathsexport/pmdg="};
    QTest::newRow("PMDG export from the simulator path")
        << QStringList{"paths/sim=/fs", "pathsexport/pmdg=/old"} << QStringList{"pathsexport/pmdg=/fs/PMDG/WX"};
    QTest::newRow("local address not listed")
        << QStringList{"interface/myip=10.99.99.99"} << QStringList{"interface/myip={first address}"};
    QTest::newRow("interval minimum above the form's maximum")
        << QStringList{"interface/serverupdatetimemin=1500", "interface/serverupdatetimemax=3000"}
        << QStringList{"interface/serverupdatetimemin=1000", "interface/serverupdatetimemax=3000"};
    QTest::newRow("unknown interface type") << QStringList{"interface/interfacetype=9"}
                                            << QStringList{"interface/interfacetype=1"};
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
        QCOMPARE(key + QStringLiteral("=") + rig.MainValue(key), line);
    }
    if (QTest::currentDataTag() == QLatin1String("work folder set elsewhere")) {
        auto* roots = rig.Find<QComboBox>(QStringLiteral("comboBox_document_root"));
        QCOMPARE(roots->count(), DlgSettings::DocumentRoots().size() + 1);
        QCOMPARE(roots->currentText(), rig.home.workingDirectory() + QStringLiteral("/elsewhere/"));
    }
}

void TestDlgSettings::fieldTexts_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("logged");

    // The file holds 10.0.0.5 and port 4711 before.
    QTest::newRow("address with the mask's blank") << "lineEdit_ip" << " 127.0.0.1" << "interface/ip" << "127.0.0.1"
                                                   << false;
    QTest::newRow("private address with the blank")
        << "lineEdit_ip" << " 192.168.1.20" << "interface/ip" << "192.168.1.20" << false;
    QTest::newRow("address as typed") << "lineEdit_ip" << "172.16.0.9" << "interface/ip" << "172.16.0.9" << false;
    QTest::newRow("octet above 255") << "lineEdit_ip" << " 999.1.1.1" << "interface/ip" << "10.0.0.5" << true;
    QTest::newRow("address incomplete") << "lineEdit_ip" << " 10.2" << "interface/ip" << "10.0.0.5" << true;
    QTest::newRow("address emptied") << "lineEdit_ip" << "" << "interface/ip" << "10.0.0.5" << true;
    QTest::newRow("empty port") << "lineEdit_port" << "" << "interface/port" << "0" << false;
    QTest::newRow("port") << "lineEdit_port" << "23500" << "interface/port" << "23500" << false;
    QTest::newRow("port with a leading zero") << "lineEdit_port" << "0815" << "interface/port" << "815" << false;
}

void TestDlgSettings::fieldTexts()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    QFETCH(bool, logged);
    Rig rig({"interface/ip=10.0.0.5", "interface/port=4711"});
    DlgSettings& dialog = rig.Open();
    QSignalSpy lines(&dialog, &DlgSettings::sigDebugString);
    rig.Find<QLineEdit>(field)->setText(text);
    dialog.accept();
    QCOMPARE(rig.MainValue(key), expected);
    QCOMPARE(rig.ProfileValue(key), expected);
    QStringList warnings;
    for (const QList<QVariant>& line : lines) {
        if (line.at(1).toInt() == 2 && line.at(0).toString().contains(QStringLiteral("Server IP"))) {
            warnings << line.at(0).toString();
        }
    }
    QCOMPARE(warnings.size(), logged ? 1 : 0);
}

void TestDlgSettings::intervalCoupling_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<int>("firstValue");
    QTest::addColumn<QString>("second");
    QTest::addColumn<int>("secondValue");
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");

    QTest::newRow("maximum lowered below the minimum") << "min" << 800 << "max" << 600 << 800 << 800;
    QTest::newRow("minimum raised above the maximum") << "max" << 1000 << "min" << 1200 << 1000 << 1000;
    QTest::newRow("values in order stay") << "min" << 300 << "max" << 900 << 300 << 900;
    QTest::newRow("equal values stay") << "max" << 1500 << "min" << 1500 << 1500 << 1500;
}

void TestDlgSettings::intervalCoupling()
{
    QFETCH(QString, first);
    QFETCH(int, firstValue);
    QFETCH(QString, second);
    QFETCH(int, secondValue);
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    Rig rig;
    rig.Open();
    auto box = [&](const QString& which) {
        return rig.Find<QSpinBox>(QStringLiteral("spinBox_servertime") + which);
    };
    box(first)->setValue(firstValue);
    box(second)->setValue(secondValue);
    QCOMPARE(box(QStringLiteral("min"))->value(), minimum);
    QCOMPARE(box(QStringLiteral("max"))->value(), maximum);
    rig.dialog->accept();
    QCOMPARE(rig.MainValue(QStringLiteral("interface/serverupdatetimemin")), QString::number(minimum));
    QCOMPARE(rig.MainValue(QStringLiteral("interface/serverupdatetimemax")), QString::number(maximum));
}

void TestDlgSettings::betaFollowsNewVersion()
{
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
    Rig rig({"airac/use=true"});
    rig.Open();
    auto button = [&](const QString& name) { return rig.Find<QAbstractButton>("radioButton_airac_" + name); };
    auto field = [&](const QString& name) { return rig.Find<QWidget>("lineEdit_airac_path_" + name); };
    auto chooser = [&](const QString& name) { return rig.Find<QWidget>("toolButton_path_" + name); };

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
    Rig rig;
    rig.Open();
    auto* urls = rig.Find<QGroupBox>(QStringLiteral("groupBox_expert_wxurl"));
    QVERIFY(!urls->isEnabled());
    rig.Find<QAbstractButton>(QStringLiteral("radioButton_wxserver_externurl"))->click();
    QVERIFY(urls->isEnabled());
    rig.Find<QAbstractButton>(other)->click();
    QVERIFY(!urls->isEnabled());

    // Stored as the user's own URLs, the group is open from the start.
    Rig stored({"weather/wxservertype=3"});
    stored.Open();
    QVERIFY(stored.Find<QGroupBox>(QStringLiteral("groupBox_expert_wxurl"))->isEnabled());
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
    const QString secret = QStringLiteral("s3cr3t-") + QString::fromLatin1(QTest::currentDataTag()).left(3);
    Rig rig;
    rig.Open();
    auto* edit = rig.Find<QLineEdit>(field);
    QCOMPARE(edit->echoMode(), QLineEdit::PasswordEchoOnEdit);
    QSignalSpy lines(rig.dialog.get(), &DlgSettings::sigDebugString);
    edit->setText(secret);
    rig.dialog->accept();

    QCOMPARE(rig.credentials->Value(key), secret);
    QVERIFY(!testsupport::ReadFile(rig.MainIni()).contains(secret.toUtf8()));
    QVERIFY(!testsupport::ReadFile(rig.ProfileIni()).contains(secret.toUtf8()));
    QCOMPARE(rig.MainValue(key), QStringLiteral("<missing>"));
    for (const QList<QVariant>& line : lines) {
        QVERIFY(!line.at(0).toString().contains(secret));
    }

    // Shown again from the store on the next opening.
    rig.dialog.reset();
    rig.Open();
    QCOMPARE(rig.Find<QLineEdit>(field)->text(), secret);
}

void TestDlgSettings::clearTextSecretMovesToStore()
{
    Rig rig({"rec/userhash=abc"});
    rig.Open();
    QCOMPARE(rig.Find<QLineEdit>(QStringLiteral("lineEdit_recorder_hash"))->text(), QStringLiteral("abc"));
    rig.dialog->accept();
    QCOMPARE(rig.MainValue(QStringLiteral("rec/userhash")), QStringLiteral("<missing>"));
    QVERIFY(!testsupport::ReadFile(rig.MainIni()).contains("abc"));
    QCOMPARE(rig.credentials->Value(QStringLiteral("rec/userhash")), QStringLiteral("abc"));
}

void TestDlgSettings::documentRoots()
{
    testsupport::TemporaryHome home;
    const QStringList roots = DlgSettings::DocumentRoots();
    QStringList expected;
    for (const QString& root :
         {QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/"),
          QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/"),
          home.documents() + QStringLiteral("/NimbravaV3/")}) {
        if (!expected.contains(root)) {
            expected << root;
        }
    }
    QCOMPARE(roots, expected);
    QCOMPARE(roots.last(), home.workFolder());
    QStringList once = roots;
    QCOMPARE(once.removeDuplicates(), 0);
}

QTEST_MAIN(TestDlgSettings)
#include "tst_dlgsettings.moc"

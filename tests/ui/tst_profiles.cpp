#include <QtTest>

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QNetworkReply>
#include <QSettings>
#include <QSpinBox>
#include <QTranslator>

#include <functional>
#include <memory>

#include "core/controller.h"
#include "core/weatherdownloads.h"
#include "services/downloadmanager.h"
#include "services/inifile.h"
#include "services/memorycredentialstore.h"
#include "services/settings.h"
#include "settingsui/dlgsettings.h"
#include "support/fakeview.h"
#include "support/localhttpserver.h"
#include "support/temporaryhome.h"
#include "support/testdata.h"
#include "support/programsettings.h"
#include "support/textfile.h"
#include "ui/dockwidgetdata.h"
#include "ui/nimbravaview.h"
#include "windowstart.h"

namespace {

using Start = WindowStart;

bool Copy(const QString& from, const QString& to)
{
    QDir().mkpath(QFileInfo(to).absolutePath());
    QFile::remove(to);
    return QFile::copy(from, to);
}

QStringList ComboTexts(const QComboBox* box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts << box->itemText(i);
    return texts;
}

// a.ini (update time 300 s) chosen, b.ini (900 s) beside it.
bool WriteProfilesAAndB(Start& start)
{
    start.SetIni(QStringLiteral("main/profile"), QStringLiteral("a.ini"));
    return start.home.writeFile(start.Profile(QStringLiteral("a.ini")), "[weather]\nupdatetime=300\n") &&
           start.home.writeFile(start.Profile(QStringLiteral("b.ini")), "[weather]\nupdatetime=900\n");
}

const QString kBuilt = QStringLiteral(NIMBRAVA_LANGUAGES_DIR);
const QString kQtFixture = QStringLiteral(NIMBRAVA_QT_FIXTURE_DIR "/qt_de.qm");

} // namespace

class TestProfiles : public QObject
{
    Q_OBJECT

private slots:
    void profileSwitch();
    void optionsDialog_data();
    void optionsDialog();
    void cancelKeepsProfiles_data();
    void cancelKeepsProfiles();
    void damagedSettingsAtStart_data();
    void damagedSettingsAtStart();
    void damagedSettingsNameWhatIsOff_data();
    void damagedSettingsNameWhatIsOff();
    void handMadeProfileInUse();
    void profileLeavesWhatItLacks_data();
    void profileLeavesWhatItLacks();
    void damagedProfileRefused_data();
    void damagedProfileRefused();
    void toolbarIniAndValuesAgree();
    void languageMenu();
    void switchLanguage();
    void languageFallbacks();
    void languageKeepsConnectionState();
    void languageChoiceKeptForTheNextStart();
    void languageLeavesCoreTextsAlone();
    void failureWordsTranslated_data();
    void failureWordsTranslated();
};

void TestProfiles::profileSwitch()
{
    Start start;
    QVERIFY(WriteProfilesAAndB(start));
    NimbravaView& view = start.Open();
    Settings* settings = view.GetSettings();
    QCOMPARE(view.GetProfileBox()->currentText(), QStringLiteral("a.ini"));

    // A switch saves nothing: the value changed under a.ini is dropped, and a.ini keeps 300.
    settings->setWeatherUpdateTime(450);
    view.GetProfileBox()->setCurrentText(QStringLiteral("b.ini"));
    QCOMPARE(settings->getProfile(), QStringLiteral("b.ini"));
    QCOMPARE(settings->getWeatherUpdateTime(), 900);
    QCOMPARE(start.UpdateTimeIn(start.Profile(QStringLiteral("a.ini"))), 300);
    // "nimbrava.ini" names the profile in use, with its values, at once.
    QCOMPARE(start.MainValue(QStringLiteral("main/profile")), QStringLiteral("b.ini"));
    QCOMPARE(start.MainValue(QStringLiteral("weather/updatetime")), QStringLiteral("900"));
    QTRY_VERIFY(start.LogLines().filter(QStringLiteral("(Main) - Profile selected: b.ini")).size() == 1);

    view.GetProfileBox()->setCurrentText(QStringLiteral("a.ini"));
    QCOMPARE(settings->getWeatherUpdateTime(), 300);

    // No profile: the values in use stay, only the choice is cleared, and the toolbar shows none.
    view.OnProfileIndexChanged(QString());
    QCOMPARE(settings->getProfile(), QString());
    QCOMPARE(settings->getWeatherUpdateTime(), 300);
    QCOMPARE(view.GetProfileBox()->currentIndex(), -1);
    QCOMPARE(start.MainValue(QStringLiteral("main/profile")), QString());

    // A profile file gone since it was listed is refused: nothing changes, and the user is told.
    view.OnProfileIndexChanged(QStringLiteral("gone.ini"));
    QCOMPARE(settings->getProfile(), QString());
    QCOMPARE(settings->getWeatherUpdateTime(), 300);
    QTRY_COMPARE(start.prompt.shown.size(), 1);
    QVERIFY2(start.prompt.shown.first().text.contains(QStringLiteral("gone.ini does not exist")),
             qPrintable(start.prompt.shown.first().text));
    QVERIFY(start.LogLines().filter(QStringLiteral("Profile selected: gone.ini")).isEmpty());
}

void TestProfiles::optionsDialog_data()
{
    QTest::addColumn<QString>("startProfile");
    QTest::addColumn<bool>("withProfiles");
    QTest::addColumn<QString>("choice");
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QString>("profileAfter");
    QTest::addColumn<int>("updateTimeAfter");
    QTest::addColumn<QString>("toolbarAfter");

    // The value in use before the dialog is 480 in every row; the dialog shows whole minutes, so
    // every value here is one.
    QTest::newRow("cancelled") << "a.ini" << true << "b.ini" << false << "a.ini" << 480 << "a.ini";
    QTest::newRow("accepted, same profile") << "a.ini" << true << "a.ini" << true << "a.ini" << 480 << "a.ini";
    QTest::newRow("accepted, other profile") << "a.ini" << true << "b.ini" << true << "b.ini" << 900 << "b.ini";
    // c.ini appears after the start; the toolbar lists it as the dialog closes.
    QTest::newRow("accepted, profile new since the start")
        << "a.ini" << true << "c.ini" << true << "c.ini" << 1200 << "c.ini";
    // No profile in use: the toolbar shows none.
    QTest::newRow("no profile chosen, cancelled") << "" << true << "" << false << "" << 480 << "";
    QTest::newRow("no profile chosen, accepted") << "" << true << "" << true << "" << 480 << "";
    QTest::newRow("no profiles exist, accepted") << "" << false << "" << true << "" << 480 << "";
}

void TestProfiles::optionsDialog()
{
    QFETCH(QString, startProfile);
    QFETCH(bool, withProfiles);
    QFETCH(QString, choice);
    QFETCH(bool, accept);
    QFETCH(QString, profileAfter);
    QFETCH(int, updateTimeAfter);
    QFETCH(QString, toolbarAfter);

    Start start;
    start.SetIni(QStringLiteral("main/profile"), startProfile);
    if (withProfiles) {
        QVERIFY(start.home.writeFile(start.Profile(QStringLiteral("a.ini")), "[weather]\nupdatetime=300\n"));
        QVERIFY(start.home.writeFile(start.Profile(QStringLiteral("b.ini")), "[weather]\nupdatetime=900\n"));
    }
    NimbravaView& view = start.Open();
    Settings* settings = view.GetSettings();
    if (withProfiles) {
        QVERIFY(start.home.writeFile(start.Profile(QStringLiteral("c.ini")), "[weather]\nupdatetime=1200\n"));
    }
    settings->setWeatherUpdateTime(480);
    const QString mainIni = start.home.workingDirectory() + QStringLiteral("/nimbrava.ini");

    start.runner.onDialog = [&](QDialog& shown) {
        auto& dialog = static_cast<DlgSettings&>(shown);
        // Both files were written before the dialog opened; with no profile only nimbrava.ini.
        [&] {
            QCOMPARE(start.UpdateTimeIn(mainIni), 480);
            QCOMPARE(start.UpdateTimeIn(start.Profile(QStringLiteral("a.ini"))), !withProfiles            ? -1
                                                                                 : startProfile.isEmpty() ? 300
                                                                                                          : 480);
            QCOMPARE(QDir(settings->getProfilesFolder()).entryList(QDir::Files).size(), withProfiles ? 3 : 0);
            auto* box = dialog.findChild<QComboBox*>(QStringLiteral("comboBox_profile"));
            QCOMPARE(box->currentText(), startProfile);
            box->setCurrentText(choice);
            QCOMPARE(dialog.GetProfile(), choice);
        }();
        if (accept) {
            dialog.accept();
        } else {
            dialog.reject();
        }
        return dialog.result();
    };
    view.FindAction(QStringLiteral("actionSettings"))->trigger();
    QCOMPARE(start.runner.dialogs, 1);

    QCOMPARE(settings->getProfile(), profileAfter);
    QCOMPARE(settings->getWeatherUpdateTime(), updateTimeAfter);
    QCOMPARE(view.GetProfileBox()->currentText(), toolbarAfter);
    if (accept) {
        QTRY_VERIFY(start.LogLines().filter(QStringLiteral("(Main) - Profile selected: ") + profileAfter).size() >= 1);
        QCOMPARE(QSettings(mainIni, QSettings::IniFormat).value(QStringLiteral("main/profile")).toString(),
                 profileAfter);
    }
    // Another profile's file keeps its own values.
    if (withProfiles && choice != startProfile) {
        QCOMPARE(start.UpdateTimeIn(start.Profile(choice)), choice == QLatin1String("b.ini") ? 900 : 1200);
    }
}

void TestProfiles::cancelKeepsProfiles_data()
{
    QTest::addColumn<bool>("pick");
    QTest::addColumn<bool>("edit");
    QTest::addColumn<bool>("address");
    QTest::addColumn<bool>("move");

    QTest::newRow("another profile picked") << true << false << false << false;
    QTest::newRow("another profile picked and edited") << true << true << false << false;
    QTest::newRow("a local address picked") << false << false << true << false;
    QTest::newRow("the work folder moved") << false << false << false << true;
    QTest::newRow("a profile picked after the move") << true << true << false << true;
}

void TestProfiles::cancelKeepsProfiles()
{
    QFETCH(bool, pick);
    QFETCH(bool, edit);
    QFETCH(bool, address);
    QFETCH(bool, move);
    const QStringList addresses = DlgSettings::LocalAddresses();
    if (address && addresses.size() < 2) {
        QSKIP("This computer has a single IPv4 address: there is none to pick");
    }
    Start start;
    // A moved work folder goes to the Documents entry of the list, so it starts elsewhere.
    const QString oldWork = move ? start.home.workingDirectory() + QStringLiteral("/elsewhere/") : start.home.workFolder();
    const QString newWork = move ? start.home.workFolder() : oldWork;
    start.SetIni(QStringLiteral("paths/workfolder"), oldWork);
    start.SetIni(QStringLiteral("main/profile"), QStringLiteral("a.ini"));
    // As the program left it: "nimbrava.ini" holds the profile in use's values.
    start.SetIni(QStringLiteral("weather/updatetime"), 300);
    QVERIFY(start.home.writeFile(oldWork + QStringLiteral("profiles/a.ini"), "[weather]\nupdatetime=300\n"));
    QVERIFY(start.home.writeFile(oldWork + QStringLiteral("profiles/b.ini"), "[weather]\nupdatetime=900\n"));
    NimbravaView& view = start.Open();
    Settings* settings = view.GetSettings();

    QMap<QString, QByteArray> before;
    start.runner.onDialog = [&](QDialog& shown) {
        // As the opener has just written them.
        for (const QString& name : {QStringLiteral("a.ini"), QStringLiteral("b.ini")}) {
            before.insert(name, testsupport::ReadFile(oldWork + QStringLiteral("profiles/") + name));
        }
        if (move) {
            shown.findChild<QComboBox*>(QStringLiteral("comboBox_document_root"))->setCurrentText(newWork);
        }
        if (pick) {
            shown.findChild<QComboBox*>(QStringLiteral("comboBox_profile"))->setCurrentText(QStringLiteral("b.ini"));
        }
        if (edit) {
            shown.findChild<QSpinBox*>(QStringLiteral("spinBox_weather_update_time"))->setValue(40);
        }
        if (address) {
            shown.findChild<QComboBox*>(QStringLiteral("comboBox_myIp"))->setCurrentText(addresses.at(1));
        }
        static_cast<DlgSettings&>(shown).reject();
        return shown.result();
    };
    view.FindAction(QStringLiteral("actionSettings"))->trigger();
    QCOMPARE(start.runner.dialogs, 1);
    QVERIFY(before.value(QStringLiteral("a.ini")).contains("\nupdatetime=300\n"));

    QCOMPARE(settings->getProfile(), QStringLiteral("a.ini"));
    QCOMPARE(settings->getWeatherUpdateTime(), 300);
    QCOMPARE(settings->getWorkFolder(), newWork);
    QCOMPARE(view.GetProfileBox()->currentText(), QStringLiteral("a.ini"));
    if (address) {
        QCOMPARE(settings->getInterfaceMyIp(), addresses.at(1));
    }

    // The window's next save gives each profile file its own values, the picked address aside.
    view.close();
    if (address) {
        QSettings a(newWork + QStringLiteral("profiles/a.ini"), QSettings::IniFormat);
        QCOMPARE(a.value(QStringLiteral("interface/myip")).toString(), addresses.at(1));
        QCOMPARE(a.value(QStringLiteral("weather/updatetime")).toInt(), 300);
    } else {
        QCOMPARE(testsupport::ReadFile(newWork + QStringLiteral("profiles/a.ini")), before.value(QStringLiteral("a.ini")));
    }
    QCOMPARE(testsupport::ReadFile(newWork + QStringLiteral("profiles/b.ini")), before.value(QStringLiteral("b.ini")));
    const QString mainIni = start.home.workingDirectory() + QStringLiteral("/nimbrava.ini");
    QCOMPARE(QSettings(mainIni, QSettings::IniFormat).value(QStringLiteral("paths/workfolder")).toString(), newWork);

    // The next start works in the folder the files are in, with the profile in use before.
    NimbravaView& again = start.Open();
    QCOMPARE(again.GetSettings()->getWorkFolder(), newWork);
    QCOMPARE(again.GetSettings()->getProfile(), QStringLiteral("a.ini"));
    QCOMPARE(again.GetSettings()->getWeatherUpdateTime(), 300);
}

void TestProfiles::damagedSettingsAtStart_data()
{
    QTest::addColumn<QByteArray>("appended");
    QTest::addColumn<QString>("told");
    // Cut in the middle of a line, as a full disk or a crash leaves it.
    QTest::newRow("cut file") << QByteArray("[zzz]\nlater=va") << "ends in the middle of a line";
    QTest::newRow("profile outside its folder") << QByteArray("[main]\nprofile=../../x.ini\n")
                                                << "main/profile=../../x.ini names a folder";
}

// Told once at the start, with the last good copy; the file stays as it is until the user saves.
void TestProfiles::damagedSettingsAtStart()
{
    QFETCH(QByteArray, appended);
    QFETCH(QString, told);
    Start start;
    const QString ini = start.home.workingDirectory() + QStringLiteral("/nimbrava.ini");
    // A start with a whole file keeps its copy.
    start.Open();
    start.Close();
    const QString goodCopy = start.home.workFolder() + QStringLiteral("Backups/nimbrava.ini");
    QCOMPARE(testsupport::ReadFile(goodCopy), testsupport::ReadFile(ini));

    QFile file(ini);
    QVERIFY(file.open(QIODevice::Append));
    QCOMPARE(file.write(appended), qint64(appended.size()));
    file.close();
    const QByteArray damaged = testsupport::ReadFile(ini);
    NimbravaView& view = start.Open();
    QTRY_COMPARE(start.prompt.shown.size(), 1);
    const QString text = start.prompt.shown.first().text;
    QVERIFY2(text.contains(told) && text.contains(goodCopy), qPrintable(text));
    QCOMPARE(view.GetSettings()->getProfile(), QString());

    view.close();
    QCOMPARE(testsupport::ReadFile(ini), damaged);
    QVERIFY(!QFileInfo::exists(start.home.workingDirectory() + QStringLiteral("/../x.ini")));
    QCOMPARE(start.prompt.shown.size(), 1);
}

void TestProfiles::damagedSettingsNameWhatIsOff_data()
{
    QTest::addColumn<QByteArray>("damage");
    QTest::addColumn<QString>("off");
    // A value the program never writes: nothing of the file is used, all on defaults; the copy's
    // values are offered.
    QTest::newRow("typed value") << QByteArray("[a]\nb=@Variant(\\0\\0\\0\\x87\\0@ \\0\\0\\0)\n")
                                 << "Record flight (recorder/enable): true in the copy, false now\n"
                                    "rec/usefstime: true in the copy, false now";
    // Cut short after the switches: what was read stays in use, nothing is off.
    QTest::newRow("cut after the switches") << QByteArray("[zzz]\nlater=va") << "";
}

// The box at the start says which switches the damage turned off, the recording of flights first.
void TestProfiles::damagedSettingsNameWhatIsOff()
{
    QFETCH(QByteArray, damage);
    QFETCH(QString, off);
    Start start;
    start.SetIni(QStringLiteral("rec/usefstime"), true);
    start.SetIni(QStringLiteral("recorder/enable"), true);
    const QString ini = start.home.workingDirectory() + QStringLiteral("/nimbrava.ini");
    start.Open();
    start.Close();
    const QString goodCopy = start.home.workFolder() + QStringLiteral("Backups/nimbrava.ini");
    QVERIFY(testsupport::ReadFile(goodCopy).contains("enable=true"));

    QFile file(ini);
    QVERIFY(file.open(QIODevice::Append));
    QCOMPARE(file.write(damage), qint64(damage.size()));
    file.close();
    NimbravaView& view = start.Open();
    QCOMPARE(view.GetSettings()->getRecorderEnable(), off.isEmpty());
    if (off.isEmpty()) {
        QTRY_COMPARE(start.prompt.shown.size(), 1);
        const QString text = start.prompt.shown.first().text;
        QVERIFY2(!text.contains(QStringLiteral("are off now")) && !text.contains(QStringLiteral("in the copy")),
                 qPrintable(text));
        QCOMPARE(start.prompt.choiceQuestions.size(), 0);
    } else {
        // First in the box, so that it is read, with the values of the copy offered.
        QTRY_COMPARE(start.prompt.choiceQuestions.size(), 1);
        const QString text = start.prompt.choiceQuestions.first();
        QVERIFY2(text.contains(QStringLiteral(":\n%1").arg(off)), qPrintable(text));
        QVERIFY2(text.startsWith(QStringLiteral("nimbrava.ini lacks the values of ")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("last good copy %1 holds").arg(goodCopy)), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("No flight is recorded until \"Record flight\" on the toolbar is "
                                              "ticked again or the copy's values are used.")),
                 qPrintable(text));
    }
    view.close();
}

namespace {

// As a user writes a profile by hand: the bridge on a port of its own, a range, a simulator folder.
const QByteArray kTrialProfile = "; the bridge beside X-Plane\n[interface]\ninterfacetype=4\nport=18205\n\n"
                                 "[weather]\nrange=150\n[paths]\nsim=/sims/xp11\n";

} // namespace

// The profile nimbrava.ini chooses is in use from the start; Settings and OK, and the close, leave
// the file as the user made it.
void TestProfiles::handMadeProfileInUse()
{
    Start start;
    start.SetIni(QStringLiteral("main/profile"), QStringLiteral("trial.ini"));
    start.SetIni(QStringLiteral("weather/range"), 100);
    const QString trial = start.Profile(QStringLiteral("trial.ini"));
    QVERIFY(start.home.writeFile(trial, kTrialProfile));
    NimbravaView& view = start.Open();
    Settings* settings = view.GetSettings();
    QCOMPARE(settings->getWeatherRange(), 150);
    QCOMPARE(settings->getInterfacePort(), 18205);
    QCOMPARE(ToInt(settings->getInterfaceType()), 4);
    QCOMPARE(settings->getPathSim(), QStringLiteral("/sims/xp11"));
    QCOMPARE(view.GetProfileBox()->currentText(), QStringLiteral("trial.ini"));

    start.runner.onDialog = [&](QDialog& shown) {
        // The dialog shows the values in use.
        [&] {
            QCOMPARE(shown.findChild<QSpinBox*>(QStringLiteral("spinBox_weather_range"))->value(), 150);
            QCOMPARE(shown.findChild<QLineEdit*>(QStringLiteral("lineEdit_port"))->text(), QStringLiteral("18205"));
            QCOMPARE(shown.findChild<QComboBox*>(QStringLiteral("comboBox_profile"))->currentText(),
                     QStringLiteral("trial.ini"));
        }();
        shown.accept();
        return shown.result();
    };
    view.FindAction(QStringLiteral("actionSettings"))->trigger();
    QCOMPARE(start.runner.dialogs, 1);
    QCOMPARE(testsupport::ReadFile(trial), kTrialProfile);
    QCOMPARE(start.MainValue(QStringLiteral("main/profile")), QStringLiteral("trial.ini"));
    QCOMPARE(start.MainValue(QStringLiteral("weather/range")), QStringLiteral("150"));

    view.close();
    QCOMPARE(testsupport::ReadFile(trial), kTrialProfile);
    NimbravaView& again = start.Open();
    QCOMPARE(again.GetSettings()->getWeatherRange(), 150);
    QCOMPARE(again.GetProfileBox()->currentText(), QStringLiteral("trial.ini"));
}

namespace {

// What the user set in nimbrava.ini before any profile: the own weather addresses, the bridge on
// a port of its own, a simulator folder, and times and a range of their own.
const QList<QPair<QString, QString>> kUserValues = {
    {"interface/interfacetype", "4"},
    {"interface/port", "18735"},
    {"interface/ip", "127.0.0.1"},
    {"paths/sim", "/sims/p3d5"},
    {"weather/wxservertype", "3"},
    {"waather/urlexternmetar", "http://127.0.0.1:9/own/metar.txt"},
    {"waather/urlexternsynop", "http://127.0.0.1:9/own/synop.txt"},
    {"weather/range", "100"},
    {"weather/updatetime", "900"},
    {"weather/synopoff", "true"},
    {"main/fsmessagetime", "9"},
};

// The keys of the lines that bytes from..to (not included) fall on.
QStringList KeysAt(const QByteArray& bytes, int from, int to)
{
    QStringList keys;
    QString section;
    int start = 0;
    while (start < bytes.size()) {
        int end = bytes.indexOf('\n', start);
        if (end < 0)
            end = bytes.size();
        const QByteArray line = bytes.mid(start, end - start).trimmed();
        if (line.startsWith('['))
            section = QString::fromLatin1(line.mid(1, line.indexOf(']') - 1)) + QLatin1Char('/');
        else if (line.contains('=') && end >= from && start < to)
            keys << section + QString::fromLatin1(line.left(line.indexOf('=')).trimmed());
        start = end + 1;
    }
    return keys;
}

// The keys of a file's lines that end at or after a byte offset (the line with the offset in it
// and every later one), as a file cut there loses them.
QStringList KeysFrom(const QByteArray& bytes, int offset)
{
    return KeysAt(bytes, offset, bytes.size() + 1);
}

} // namespace

void TestProfiles::profileLeavesWhatItLacks_data()
{
    QTest::addColumn<QString>("kind");
    // A profile of one key, made by hand (the user guide allows it).
    QTest::newRow("hand-made, one key") << "hand";
    // A profile the program saved, then damaged: its last good copy is in Backups.
    QTest::newRow("saved, cut at 300 bytes") << "cut";
    QTest::newRow("saved, 40 random bytes") << "random";
    QTest::newRow("saved, three bad lines") << "bad lines";
    // From a saved profile to the hand-made one on the toolbar and back.
    QTest::newRow("switched to a hand-made one and back") << "switch";
}

// A profile overlays the settings in use: what it lacks or cannot give keeps the value it had.
// After an ordinary close and the next start, nimbrava.ini and its last good copy hold every
// value the user set; the box names each setting a damaged profile could not give; the damaged
// profile and its last good copy stay as they were.
void TestProfiles::profileLeavesWhatItLacks()
{
    QFETCH(QString, kind);
    Start start;
    for (const auto& [key, value] : kUserValues)
        start.SetIni(key, value);
    const QString mainIni = start.home.workingDirectory() + QStringLiteral("/nimbrava.ini");
    const QString hand = start.Profile(QStringLiteral("Hand.ini"));
    const QString saved = start.Profile(QStringLiteral("Saved.ini"));
    QVERIFY(start.home.writeFile(hand, "[weather]\nrange=120\n"));
    const QByteArray handBytes = testsupport::ReadFile(hand);
    // What the user set, as nimbrava.ini must hold it at the end.
    QMap<QString, QString> expected;
    for (const auto& [key, value] : kUserValues)
        expected.insert(key, value);

    QByteArray good;
    QByteArray damaged;
    QStringList unreadable;
    if (kind == QLatin1String("hand")) {
        start.SetIni(QStringLiteral("main/profile"), QStringLiteral("Hand.ini"));
        expected.insert(QStringLiteral("weather/range"), QStringLiteral("120"));
    } else {
        // Saved by the program from the values in use, then read whole at a start.
        {
            NimbravaView& view = start.Open();
            QVERIFY(view.GetSettings()->save(saved));
            view.GetSettings()->setProfile(QStringLiteral("Saved.ini"));
            view.close();
        }
        start.Open().close();
        good = testsupport::ReadFile(saved);
        QCOMPARE(testsupport::ReadFile(start.home.workFolder() + QStringLiteral("Backups/profiles/Saved.ini")), good);
        damaged = good;
        if (kind == QLatin1String("cut")) {
            damaged = good.left(300);
            unreadable = KeysFrom(good, 300);
        } else if (kind == QLatin1String("random")) {
            QRandomGenerator random(104);
            for (int i = 200; i < 240; ++i)
                damaged[i] = char(random.bounded(256));
            unreadable = KeysAt(good, 200, 240);
        } else if (kind == QLatin1String("bad lines")) {
            damaged.replace("port=18735", "port 18735");
            damaged.replace("range=100", "range=far");
            damaged.replace("sim=/sims/p3d5", "sim=/sims/\x01p3d5");
            unreadable = QStringList{"interface/port", "weather/range", "paths/sim"};
        }
        if (!damaged.isEmpty() && kind != QLatin1String("switch"))
            QVERIFY(start.home.writeFile(saved, damaged));
    }
    QVERIFY(!unreadable.isEmpty() || kind == QLatin1String("hand") || kind == QLatin1String("switch"));

    NimbravaView& view = start.Open();
    Settings* settings = view.GetSettings();
    if (kind == QLatin1String("switch")) {
        view.GetProfileBox()->setCurrentText(QStringLiteral("Hand.ini"));
        QCOMPARE(settings->getProfile(), QStringLiteral("Hand.ini"));
        QCOMPARE(settings->getWeatherRange(), 120);
        QCOMPARE(settings->getInterfacePort(), 18735);
        QCOMPARE(settings->getUrlExternMetar(), QStringLiteral("http://127.0.0.1:9/own/metar.txt"));
        view.GetProfileBox()->setCurrentText(QStringLiteral("Saved.ini"));
        QCOMPARE(settings->getProfile(), QStringLiteral("Saved.ini"));
    }
    // In use: what the profile gives, and what it lacks or could not give as it was.
    QCOMPARE(settings->getInterfacePort(), 18735);
    QCOMPARE(settings->getPathSim(), QStringLiteral("/sims/p3d5"));
    QCOMPARE(ToInt(settings->getWxServerType()), 3);
    QCOMPARE(settings->getUrlExternSynop(), QStringLiteral("http://127.0.0.1:9/own/synop.txt"));
    QCOMPARE(settings->getWeatherUpdateTime(), 900);
    QCOMPARE(settings->getWeatherRange(), kind == QLatin1String("hand") ? 120 : 100);
    QCOMPARE(settings->getProfile(), kind == QLatin1String("hand") ? QStringLiteral("Hand.ini") : QStringLiteral("Saved.ini"));
    if (unreadable.isEmpty()) {
        QTest::qWait(50);
        QCOMPARE(start.prompt.shown.size(), 0);
    } else {
        // Every setting it could not read, by name; no byte of the damage as it stands.
        QTRY_COMPARE(start.prompt.shown.size(), 1);
        const QString text = start.prompt.shown.first().text;
        for (const QString& key : unreadable)
            QVERIFY2(text.contains(key), qPrintable(key + QStringLiteral(" not in:\n") + text));
        QVERIFY2(text.contains(QStringLiteral("keep the values they had")), qPrintable(text));
        for (const QChar c : text)
            QVERIFY2(c.isPrint() || c == QLatin1Char('\n'), qPrintable(QString::number(c.unicode(), 16)));
    }

    // An ordinary close and the next start.
    view.close();
    NimbravaView& again = start.Open();
    QCOMPARE(again.GetSettings()->getInterfacePort(), 18735);
    const QMap<QString, QString> inMain = testsupport::IniTextValues(mainIni);
    const QMap<QString, QString> inCopy = testsupport::IniTextValues(start.home.workFolder() + QStringLiteral("Backups/nimbrava.ini"));
    for (auto it = expected.constBegin(); it != expected.constEnd(); ++it) {
        QCOMPARE(inMain.value(it.key()), it.value());
        QCOMPARE(inCopy.value(it.key()), it.value());
    }
    QCOMPARE(start.MainValue(QStringLiteral("main/profile")),
             kind == QLatin1String("hand") ? QStringLiteral("Hand.ini") : QStringLiteral("Saved.ini"));
    // The profiles are as they were made: the program wrote nothing into them.
    QCOMPARE(testsupport::ReadFile(hand), handBytes);
    if (!damaged.isEmpty()) {
        QCOMPARE(testsupport::ReadFile(saved), damaged);
        QCOMPARE(testsupport::ReadFile(start.home.workFolder() + QStringLiteral("Backups/profiles/Saved.ini")), good);
    }
    again.close();
}

void TestProfiles::damagedProfileRefused_data()
{
    QTest::addColumn<bool>("atStart");
    QTest::addColumn<QByteArray>("damaged");
    QTest::addColumn<QString>("told");
    // Of these nothing can be read (a damaged one is read in part: profileLeavesWhatItLacks).
    const QByteArray typed = testsupport::ReadData(QStringLiteral("services/typedvalue.ini")) + kTrialProfile;
    QTest::newRow("at the start, typed value") << true << typed << "holds a typed value";
    QTest::newRow("picked, typed value") << false << typed << "holds a typed value";
}

// A profile of which nothing can be read is refused, at the start as when it is picked: the settings in use stay, the
// file is kept in Backups, the user is told, and no default is written anywhere. Refused at the
// start, no profile is named as in use: the toolbar and the settings dialog show none, and say that
// the values of nimbrava.ini are in use.
void TestProfiles::damagedProfileRefused()
{
    QFETCH(bool, atStart);
    QFETCH(QByteArray, damaged);
    QFETCH(QString, told);
    Start start;
    start.SetIni(QStringLiteral("main/profile"), atStart ? QStringLiteral("trial.ini") : QStringLiteral("a.ini"));
    start.SetIni(QStringLiteral("weather/range"), 120);
    QVERIFY(start.home.writeFile(start.Profile(QStringLiteral("a.ini")), "[weather]\nrange=120\n"));
    const QString trial = start.Profile(QStringLiteral("trial.ini"));
    QVERIFY(start.home.writeFile(trial, damaged));
    NimbravaView& view = start.Open();
    if (!atStart) {
        view.GetProfileBox()->setCurrentText(QStringLiteral("trial.ini"));
    }
    const QString inUse = atStart ? QString() : QStringLiteral("a.ini");
    QComboBox* toolbar = view.GetProfileBox();
    QCOMPARE(view.GetSettings()->getProfile(), inUse);
    QCOMPARE(toolbar->currentText(), inUse);
    QCOMPARE(toolbar->currentIndex() < 0, atStart);
    QCOMPARE(toolbar->placeholderText(), QStringLiteral("No profile"));
    QCOMPARE(toolbar->toolTip().contains(QStringLiteral("nimbrava.ini")), atStart);
    if (atStart) {
        // Painted, which this Qt leaves to the program.
        QObject* painter = toolbar->findChild<QObject*>(QStringLiteral("placeholderPainter"));
        QVERIFY(painter);
        const QImage shown = toolbar->grab().toImage();
        toolbar->removeEventFilter(painter);
        const QImage blank = toolbar->grab().toImage();
        toolbar->installEventFilter(painter);
        QVERIFY(shown != blank);
    }
    QCOMPARE(view.GetSettings()->getWeatherRange(), 120);
    QTRY_COMPARE(start.prompt.shown.size(), 1);
    const QString text = start.prompt.shown.first().text;
    QVERIFY2(text.contains(told) && text.contains(start.home.workFolder() + QStringLiteral("Backups/trial_")),
             qPrintable(text));
    for (const QChar c : text)
        QVERIFY2(c.isPrint() || c == QLatin1Char('\n'), qPrintable(QString::number(c.unicode(), 16)));
    if (atStart)
        QVERIFY2(text.contains(QStringLiteral("no profile is used")), qPrintable(text));
    QVERIFY(start.LogLines().filter(told).size() >= 1);
    start.runner.onDialog = [&](QDialog& shown) {
        [&] {
            auto* profile = shown.findChild<QComboBox*>(QStringLiteral("comboBox_profile"));
            QCOMPARE(profile->currentText(), inUse);
            QCOMPARE(profile->currentIndex() < 0, atStart);
            const QString group = shown.findChild<QGroupBox*>(QStringLiteral("groupBox_17"))->title();
            QCOMPARE(group.contains(QStringLiteral("none, the values of nimbrava.ini are in use")), atStart);
        }();
        return int(QDialog::Rejected);
    };
    view.FindAction(QStringLiteral("actionSettings"))->trigger();
    QCOMPARE(start.runner.dialogs, 1);

    view.close();
    QCOMPARE(testsupport::ReadFile(trial), damaged);
    QCOMPARE(start.MainValue(QStringLiteral("main/profile")), inUse);
    QCOMPARE(start.MainValue(QStringLiteral("weather/range")), QStringLiteral("120"));
}

// The toolbar's list, the profile "nimbrava.ini" names and the values in use agree after every
// step, at once: Save as, a switch, a pick cancelled, a pick accepted, a restart.
void TestProfiles::toolbarIniAndValuesAgree()
{
    Start start;
    QVERIFY(WriteProfilesAAndB(start));
    NimbravaView& view = start.Open();
    QComboBox* toolbar = view.GetProfileBox();
    const auto agree = [&](const QString& profile, int updateTime) {
        QCOMPARE(toolbar->currentText(), profile);
        QCOMPARE(view.GetSettings()->getProfile(), profile);
        QCOMPARE(view.GetSettings()->getWeatherUpdateTime(), updateTime);
        QCOMPARE(start.MainValue(QStringLiteral("main/profile")), profile);
        QCOMPARE(start.UpdateTimeIn(start.home.workingDirectory() + QStringLiteral("/nimbrava.ini")), updateTime);
    };
    const auto settingsDialog = [&](std::function<void(QDialog&)> steps) {
        start.runner.onDialog = [steps](QDialog& shown) {
            steps(shown);
            return shown.result();
        };
        view.FindAction(QStringLiteral("actionSettings"))->trigger();
    };
    const auto profileChoice = [](QDialog& shown) {
        return shown.findChild<QComboBox*>(QStringLiteral("comboBox_profile"));
    };

    // Save as: listed in the toolbar while the dialog is still open; cancelled, a.ini stays in use.
    QStringList listedMeanwhile;
    settingsDialog([&](QDialog& shown) {
        auto* box = shown.findChild<QSpinBox*>(QStringLiteral("spinBox_weather_update_time"));
        box->findChild<QLineEdit*>()->selectAll();
        QTest::keyClicks(box, QStringLiteral("25"));
        start.prompt.paths << start.Profile(QStringLiteral("Second.ini"));
        shown.findChild<QAbstractButton*>(QStringLiteral("pushButton_profileSaveAs"))->click();
        listedMeanwhile = ComboTexts(toolbar);
        static_cast<DlgSettings&>(shown).reject();
    });
    QVERIFY2(listedMeanwhile.contains(QStringLiteral("Second.ini")), qPrintable(listedMeanwhile.join(',')));
    QVERIFY(ComboTexts(toolbar).contains(QStringLiteral("Second.ini")));
    agree(QStringLiteral("a.ini"), 300);
    QCOMPARE(start.UpdateTimeIn(start.Profile(QStringLiteral("Second.ini"))), 1500);

    // A switch on the toolbar.
    toolbar->setCurrentText(QStringLiteral("b.ini"));
    agree(QStringLiteral("b.ini"), 900);

    // Another profile picked in the dialog, then Cancel.
    settingsDialog([&](QDialog& shown) {
        profileChoice(shown)->setCurrentText(QStringLiteral("Second.ini"));
        static_cast<DlgSettings&>(shown).reject();
    });
    agree(QStringLiteral("b.ini"), 900);

    // Picked and accepted.
    settingsDialog([&](QDialog& shown) {
        profileChoice(shown)->setCurrentText(QStringLiteral("Second.ini"));
        static_cast<DlgSettings&>(shown).accept();
    });
    agree(QStringLiteral("Second.ini"), 1500);

    // And after a restart.
    view.close();
    NimbravaView& again = start.Open();
    QCOMPARE(again.GetProfileBox()->currentText(), QStringLiteral("Second.ini"));
    QCOMPARE(again.GetSettings()->getProfile(), QStringLiteral("Second.ini"));
    QCOMPARE(again.GetSettings()->getWeatherUpdateTime(), 1500);
    QCOMPARE(start.prompt.shown.size(), 0);
}

void TestProfiles::languageMenu()
{
    Start start;
    for (const QString& name :
         {QStringLiteral("nimbravav3_pt_BR.qm"), QStringLiteral("nimbravav3_de.qm"), QStringLiteral("NIMBRAVAV3_fr.qm"),
          QStringLiteral("nimbravav3_.qm"), QStringLiteral("qt_de.qm"), QStringLiteral("nimbravav3_es.ts"),
          QStringLiteral("nimbravav3_it.qm.bak"), QStringLiteral("de.png")}) {
        QVERIFY(start.home.writeFile(start.languages + QStringLiteral("/") + name, "x"));
    }
    QVERIFY(QDir().mkpath(start.languages + QStringLiteral("/nimbravav3_nl.qm")));
    QVERIFY(Copy(kBuilt + QStringLiteral("/de.png"), start.languages + QStringLiteral("/de.png")));
    NimbravaView& view = start.Open();

    QStringList texts;
    QStringList codes;
    QList<bool> icons;
    QList<bool> checked;
    const QList<QAction*> actions = view.findChild<QMenu*>(QStringLiteral("menuLanguage"))->actions();
    for (QAction* action : actions) {
        texts << action->text();
        codes << action->data().toString();
        icons << !action->icon().pixmap(16).isNull();
        checked << action->isChecked();
        QVERIFY(action->isCheckable());
        QVERIFY(action->actionGroup() && action->actionGroup()->isExclusive());
    }
    // English first, which needs no file; then name order ignoring case, "_" before letters. The
    // tests run in the C locale, whose system language is empty, so the entry with the empty code
    // is the checked one.
    QCOMPARE(codes, (QStringList{QStringLiteral("en"), QString(), QStringLiteral("de"), QStringLiteral("fr"),
                                 QStringLiteral("pt_BR")}));
    QCOMPARE(texts.first(), QStringLiteral("English"));
    QCOMPARE(texts.mid(2),
             (QStringList{QStringLiteral("German"), QStringLiteral("French"), QStringLiteral("Portuguese")}));
    QCOMPARE(icons, (QList<bool>{false, false, true, false, false}));
    QCOMPARE(checked, (QList<bool>{false, true, false, false, false}));
    // Building the menu loads nothing.
    QCOMPARE(view.GetCurrentLanguage(), QString());
    QVERIFY(start.LogLines().filter(QStringLiteral("Language changed")).isEmpty());
}

void TestProfiles::switchLanguage()
{
    Start start;
    for (const QString& code : {QStringLiteral("de"), QStringLiteral("pt_BR")}) {
        const QString name = QStringLiteral("/nimbravav3_%1.qm").arg(code);
        QVERIFY(Copy(kBuilt + name, start.languages + name));
    }
    QVERIFY(start.home.writeFile(start.languages + QStringLiteral("/nimbravav3_.qm"), "not a translation"));
    QVERIFY(Copy(kQtFixture, start.qtLanguages + QStringLiteral("/qt_de.qm")));
    NimbravaView& view = start.Open();
    QCOMPARE(view.windowTitle(), QStringLiteral("Nimbrava 3.0 - 64-Bit"));
    QTRY_COMPARE(start.MenuTitle("menuTools"), QStringLiteral("Tools"));

    start.LanguageAction(QStringLiteral("de"))->trigger();
    QCOMPARE(view.GetCurrentLanguage(), QStringLiteral("de"));
    QCOMPARE(QLocale().name(), QStringLiteral("de_DE"));
    QTRY_COMPARE(start.MenuTitle("menuTools"), QStringLiteral("Werkzeuge"));
    QCOMPARE(view.FindAction(QStringLiteral("actionSettings"))->text(), QStringLiteral("Einstellungen"));
    // The form is translated again, and the title keeps its ending.
    QCOMPARE(view.windowTitle(), QStringLiteral("Nimbrava 3.0 - 64-Bit"));
    QCOMPARE(QCoreApplication::translate("QtTranslationFixture", "Marker"), QStringLiteral("Qt-Markierung"));
    QStringList lines = start.LogLines().filter(QStringLiteral("Sprache"));
    QCOMPARE(lines.size(), 1);
    // Written straight to the log, so without the relay's time.
    QCOMPARE(lines.first(), QStringLiteral("Notification: Aktuelle Sprache geändert auf German"));

    // The language in use again: nothing happens, not even the line.
    start.LanguageAction(QStringLiteral("de"))->trigger();
    QCOMPARE(start.LogLines().filter(QStringLiteral("Sprache")).size(), 1);

    start.LanguageAction(QStringLiteral("pt_BR"))->trigger();
    QTRY_COMPARE(start.MenuTitle("menuTools"), QStringLiteral("Ferramentas"));
    QCOMPARE(QLocale().name(), QStringLiteral("pt_BR"));
    // No qt_pt_BR.qm: Qt's translator is out again.
    QCOMPARE(QCoreApplication::translate("QtTranslationFixture", "Marker"), QStringLiteral("Marker"));
    QCOMPARE(start.LogLines().filter(QStringLiteral("Idioma atual alterado para Portuguese")).size(), 1);

    // The empty code's file does not load: both translators are out, the texts are English.
    start.LanguageAction(QString())->trigger();
    QCOMPARE(view.GetCurrentLanguage(), QString());
    QTRY_COMPARE(start.MenuTitle("menuTools"), QStringLiteral("Tools"));
    QCOMPARE(QLocale().language(), QLocale::C);
    QCOMPARE(start.LogLines().filter(QStringLiteral("Current Language changed to C")).size(), 1);
}

void TestProfiles::languageFallbacks()
{
    Start start;
    QVERIFY(Copy(kBuilt + QStringLiteral("/nimbravav3_de.qm"), start.languages + QStringLiteral("/nimbravav3_de.qm")));
    NimbravaView& view = start.Open();
    // The menu's file went away after the start; the working directory's "languages" folder
    // still has one, and Qt's file lies only in the working directory.
    QVERIFY(QFile::remove(start.languages + QStringLiteral("/nimbravav3_de.qm")));
    QVERIFY(Copy(kBuilt + QStringLiteral("/nimbravav3_de.qm"),
                 start.home.workingDirectory() + QStringLiteral("/languages/nimbravav3_de.qm")));
    QVERIFY(Copy(kQtFixture, start.home.workingDirectory() + QStringLiteral("/qt_de.qm")));

    start.LanguageAction(QStringLiteral("de"))->trigger();
    QTRY_COMPARE(start.MenuTitle("menuTools"), QStringLiteral("Werkzeuge"));
    QCOMPARE(QCoreApplication::translate("QtTranslationFixture", "Marker"), QStringLiteral("Qt-Markierung"));

    // A locale change takes the system language, here the C locale's empty one.
    QEvent change(QEvent::LocaleChange);
    QApplication::sendEvent(&view, &change);
    QCOMPARE(view.GetCurrentLanguage(), QString());
    QTRY_COMPARE(start.MenuTitle("menuTools"), QStringLiteral("Tools"));
    // The checked entry follows only the user's choice.
    QVERIFY(start.LanguageAction(QStringLiteral("de"))->isChecked());
}

void TestProfiles::languageKeepsConnectionState()
{
    Start start;
    QVERIFY(Copy(kBuilt + QStringLiteral("/nimbravav3_de.qm"), start.languages + QStringLiteral("/nimbravav3_de.qm")));
    QVERIFY(start.home.writeFile(start.languages + QStringLiteral("/nimbravav3_.qm"), "not a translation"));
    NimbravaView& view = start.Open();
    QAction* connect = view.FindAction(QStringLiteral("actionConnect"));

    // Before any connection the form's own text is translated like every other.
    start.LanguageAction(QStringLiteral("de"))->trigger();
    QTRY_COMPARE(start.MenuTitle("menuTools"), QStringLiteral("Werkzeuge"));
    QCOMPARE(connect->text(), QStringLiteral("Verbinden"));

    // Connected, the action offers to disconnect, whatever language comes next.
    start.LanguageAction(QString())->trigger();
    QTRY_COMPARE(start.MenuTitle("menuTools"), QStringLiteral("Tools"));
    view.Backend().SetConnectActionText(QStringLiteral("Disconnect"));
    start.LanguageAction(QStringLiteral("de"))->trigger();
    QTRY_COMPARE(start.MenuTitle("menuTools"), QStringLiteral("Werkzeuge"));
    QCOMPARE(connect->text(), QStringLiteral("Disconnect"));
}

void TestProfiles::languageChoiceKeptForTheNextStart()
{
    Start start;
    QVERIFY(Copy(kBuilt + QStringLiteral("/nimbravav3_de.qm"), start.languages + QStringLiteral("/nimbravav3_de.qm")));
    NimbravaView& first = start.Open();
    start.LanguageAction(QStringLiteral("de"))->trigger();
    QTRY_COMPARE(start.MenuTitle("menuTools"), QStringLiteral("Werkzeuge"));
    // Closing the window saves the choice with the other settings.
    first.close();
    QCOMPARE(QSettings(start.home.workingDirectory() + QStringLiteral("/nimbrava.ini"), QSettings::IniFormat)
                 .value(QStringLiteral("main/language"))
                 .toString(),
             QStringLiteral("de"));

    NimbravaView& second = start.Open();
    QCOMPARE(second.GetCurrentLanguage(), QStringLiteral("de"));
    QTRY_COMPARE(start.MenuTitle("menuTools"), QStringLiteral("Werkzeuge"));
    QVERIFY(start.LanguageAction(QStringLiteral("de"))->isChecked());
    QCOMPARE(second.windowTitle(), QStringLiteral("Nimbrava 3.0 - 64-Bit"));

    // English is always there to go back to, and is kept as well.
    start.LanguageAction(QStringLiteral("en"))->trigger();
    QTRY_COMPARE(start.MenuTitle("menuTools"), QStringLiteral("Tools"));
    QCOMPARE(second.FindAction(QStringLiteral("actionSettings"))->text(), QStringLiteral("Settings"));
    second.close();
    NimbravaView& third = start.Open();
    QCOMPARE(third.GetCurrentLanguage(), QStringLiteral("en"));
    QCOMPARE(start.MenuTitle("menuTools"), QStringLiteral("Tools"));
    QVERIFY(start.LanguageAction(QStringLiteral("en"))->isChecked());
}

void TestProfiles::languageLeavesCoreTextsAlone()
{
    Start start;
    QVERIFY(Copy(kBuilt + QStringLiteral("/nimbravav3_de.qm"), start.languages + QStringLiteral("/nimbravav3_de.qm")));
    NimbravaView& view = start.Open();
    // What the core put into the data dock while connected stays after the form is translated.
    view.Backend().LiveData().SetSimInterfaceInfo(QStringLiteral("X-Plane 11 - Nimbrava Bridge"));
    view.Backend().LiveData().SetWeatherUpdateInfo(QStringLiteral("Weather update in 540s / 50NM"));
    view.Backend().LiveData().SetJobCount(2);
    start.LanguageAction(QStringLiteral("de"))->trigger();
    QTRY_COMPARE(start.MenuTitle("menuTools"), QStringLiteral("Werkzeuge"));
    const auto label = [&view](const char* name) {
        return view.GetDockWidgetData()->findChild<QLabel*>(QLatin1String(name))->text();
    };
    QCOMPARE(label("label_sim_interface_info"), QStringLiteral("X-Plane 11 - Nimbrava Bridge"));
    QCOMPARE(label("label_weatherupdateinterval"), QStringLiteral("Weather update in 540s / 50NM"));
    // The form's own texts and the dock's words follow the language.
    QCOMPARE(label("label_info_jobs"), QStringLiteral("Aufträge: 2"));
    QCOMPARE(view.GetDockWidgetData()->windowTitle(), QStringLiteral("Daten"));
}

void TestProfiles::failureWordsTranslated_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("nextTry");
    QTest::newRow("German") << "de"
                            << "der Name des Servers wurde nicht gefunden"
                            << "nächster Versuch um 12:30:00 UTC";
    QTest::newRow("Portuguese") << "pt_BR"
                                << "o nome do servidor não foi encontrado"
                                << "próxima tentativa às 12:30:00 UTC";
}

void TestProfiles::failureWordsTranslated()
{
    // What failed, in words, in the language the user chose (the built translations).
    QFETCH(QString, language);
    QTranslator translator;
    QVERIFY(translator.load(kBuilt + QStringLiteral("/nimbravav3_") + language + QStringLiteral(".qm")));
    QCoreApplication::installTranslator(&translator);
    const QString reason = DownloadManager::ReasonText(QNetworkReply::HostNotFoundError);
    const QString nextTry =
        QCoreApplication::translate("WeatherDownloads", "next try at %1 UTC").arg(QStringLiteral("12:30:00"));
    QCoreApplication::removeTranslator(&translator);
    QTEST(reason, "reason");
    QTEST(nextTry, "nextTry");
    // Without the translation the words are English.
    QCOMPARE(DownloadManager::ReasonText(QNetworkReply::HostNotFoundError), QStringLiteral("the server's name was not found"));
}

QTEST_MAIN(TestProfiles)
#include "tst_profiles.moc"

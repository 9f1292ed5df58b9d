/*
 * Tests the four-page BasicSettings wizard: which page shows, which buttons are enabled, and what
 * is written on OK or kept on Cancel. A local Wizard struct sets up a SettingsRig's home and ini
 * files and a FakePrompt. Over these it opens a BasicSettings on the Settings from
 * testsupport::ProgramSettings; rig.Open is not called, so the rig's own dialog is never made.
 * Wizard::Run drives the form from short text steps, so each data row can list a path through the
 * pages. Data rows pick entries by their index in the combo boxes, whose full lists form() checks.
 */
#include <QtTest>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QToolButton>

#include <memory>

#include "settingsrig.h"
#include "settingsui/basicsettings.h"
#include "support/controllerrig.h"
#include "support/textfile.h"

namespace {

// The wizard on the rig's files: "nimbrava.ini" naming the profile "p.ini", which exists.
struct Wizard
{
    // The rig is built first, as a member initialised before the body, so its ini files exist
    // before the Settings and the dialog are made.
    explicit Wizard(const QStringList& iniLines = {}) : rig(iniLines)
    {
        settings = testsupport::ProgramSettings();
        dialog = std::make_unique<BasicSettings>(settings.get());
        dialog->SetPrompt(&rig.prompt);
    }

    // Returns null when no child has the name; Next, Previous, Ok, Cancel and Page use the result
    // without checking it.
    template <typename T> T* Find(const char* name) const { return dialog->findChild<T*>(QLatin1String(name)); }
    QPushButton* Next() const { return Find<QPushButton>("pushButton_next"); }
    QPushButton* Previous() const { return Find<QPushButton>("pushButton_previous"); }
    // OK and Cancel are the standard buttons of the dialog's button box, not buttons of their own.
    QPushButton* Ok() const { return Find<QDialogButtonBox>("buttonBox")->button(QDialogButtonBox::Ok); }
    QPushButton* Cancel() const { return Find<QDialogButtonBox>("buttonBox")->button(QDialogButtonBox::Cancel); }
    // The page shown is the current index of the stacked widget, from 0 to 3.
    int Page() const { return Find<QStackedWidget>("stackedWidget")->currentIndex(); }

    // "sim:N" and "iface:N" pick an entry, "path:TEXT" types a path, "next" and "prev" click.
    void Run(const QStringList& steps) const
    {
        for (const QString& step : steps) {
            // section(':', 1) keeps everything after the first colon, so a path such as
            // "path:C:/sim" stays whole.
            const QString value = step.section(QLatin1Char(':'), 1);
            if (step.startsWith(QStringLiteral("sim:"))) {
                // toInt gives 0 for a value that is not a number, which picks the first "Select
                // ..." entry.
                Find<QComboBox>("comboBox_flightsimulator")->setCurrentIndex(value.toInt());
            } else if (step.startsWith(QStringLiteral("iface:"))) {
                Find<QComboBox>("comboBox_interface")->setCurrentIndex(value.toInt());
            } else if (step.startsWith(QStringLiteral("path:"))) {
                Find<QLineEdit>("lineEdit_pathFS")->setText(value);
            } else if (step == QStringLiteral("next")) {
                Next()->click();
            } else if (step == QStringLiteral("prev")) {
                Previous()->click();
            } else {
                // QFAIL leaves Run and marks the test failed; later steps in the list are not run.
                QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
            }
        }
    }

    SettingsRig rig;
    std::unique_ptr<Settings> settings;
    std::unique_ptr<BasicSettings> dialog;
};

} // namespace

class TestBasicSettings : public QObject
{
    Q_OBJECT

private slots:
    void form();
    void states_data();
    void states();
    void okStoresAnswers_data();
    void okStoresAnswers();
    void cancelWritesNothing();
    void folderChooser_data();
    void folderChooser();
    void ownAddressesNamed_data();
    void ownAddressesNamed();
};

// Checks the form as it opens: both combo boxes start with a "Select ..." entry at index 0, the
// first source and direct mode are preselected, and there are four pages.
void TestBasicSettings::form()
{
    Wizard wizard;
    QCOMPARE(wizard.dialog->windowTitle(), QStringLiteral("Basic Settings"));
    QCOMPARE(ComboItems(wizard.Find<QComboBox>("comboBox_flightsimulator")),
             (QStringList{"Select Flight Simulator", "FS2004", "FSX", "Prepar3D v2/3", "Prepar3D v4/5",
                          "XPlane 10/11"}));
    QCOMPARE(ComboItems(wizard.Find<QComboBox>("comboBox_interface")),
             (QStringList{"Select Interface", "FSUIPC", "Simconnect", "FSUIPC & Simconnect",
                          "Nimbrava-Bridge/Xplane"}));
    QVERIFY(wizard.Find<QRadioButton>("radioButton_noaa")->isChecked());
    QVERIFY(wizard.Find<QRadioButton>("radioButton_weathermode_direct")->isChecked());
    QCOMPARE(wizard.Find<QStackedWidget>("stackedWidget")->count(), 4);
}

// Each row lists steps and then the page reached and whether Next, Previous and OK are enabled
// after them.
void TestBasicSettings::states_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("next");
    QTest::addColumn<bool>("previous");
    QTest::addColumn<bool>("ok");

    QTest::newRow("fresh") << QStringList{} << 0 << false << false << false;
    QTest::newRow("FSX enables Next") << QStringList{"sim:2"} << 0 << true << false << false;
    // Once a simulator has been chosen, Next stays enabled even after going back to index 0.
    QTest::newRow("back to no simulator keeps Next") << QStringList{"sim:2", "sim:0"} << 0 << true << false << false;
    QTest::newRow("page 1") << QStringList{"sim:4", "next"} << 1 << true << true << false;
    // The path typed on page 1 must still be there after going on to page 2 and back; states()
    // checks the text for this row.
    QTest::newRow("back from page 2 to page 1")
        << QStringList{"sim:2", "next", "path:/sim/fsx", "next", "prev"} << 1 << true << true << false;
    QTest::newRow("back to page 0 disables Previous") << QStringList{"sim:2", "next", "prev"} << 0 << true << false
                                                      << false;
    // Page 2 needs an interface before Next can be used; the path on page 1 may be left empty.
    QTest::newRow("page 2 without an interface") << QStringList{"sim:2", "next", "next"} << 2 << false << true << false;
    QTest::newRow("page 2 with an interface") << QStringList{"sim:2", "next", "next", "iface:2"} << 2 << true << true
                                              << false;
    // Page 3 is the last one: Next is disabled there and only there OK is enabled.
    QTest::newRow("page 3") << QStringList{"sim:2", "next", "next", "iface:4", "next"} << 3 << false << true << true;
    QTest::newRow("back from page 3") << QStringList{"sim:2", "next", "next", "iface:4", "next", "prev"} << 2 << true
                                      << true << false;
}

void TestBasicSettings::states()
{
    QFETCH(QStringList, steps);
    Wizard wizard;
    wizard.Run(steps);
    QTEST(wizard.Page(), "page");
    QTEST(wizard.Next()->isEnabled(), "next");
    QTEST(wizard.Previous()->isEnabled(), "previous");
    QTEST(wizard.Ok()->isEnabled(), "ok");
    // On page 1 the label repeats the simulator chosen on page 0.
    if (wizard.Page() == 1) {
        QCOMPARE(wizard.Find<QLabel>("label_fsname")->text(),
                 wizard.Find<QComboBox>("comboBox_flightsimulator")->currentText());
    }
    if (steps.contains(QStringLiteral("path:/sim/fsx"))) {
        QCOMPARE(wizard.Find<QLineEdit>("lineEdit_pathFS")->text(), QStringLiteral("/sim/fsx"));
    }
    // For this one row the label is also compared with a fixed text, so a label and a combo box
    // that both show a wrong entry cannot pass.
    if (steps == QStringList{"sim:4", "next"}) {
        QCOMPARE(wizard.Find<QLabel>("label_fsname")->text(), QStringLiteral("Prepar3D v4/5"));
    }
}

// sourceValue and modeValue are the numbers the ini files must hold after OK, for example "3" and
// "1" for the first row.
void TestBasicSettings::okStoresAnswers_data()
{
    QTest::addColumn<int>("simulator");
    QTest::addColumn<int>("interface");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("fileAllowed");
    QTest::addColumn<QString>("sourceValue");
    QTest::addColumn<QString>("modeValue");

    QTest::newRow("X-Plane over the bridge, NOAA, file") << 5 << 4 << "noaa" << "file" << true << "3" << "1";
    QTest::newRow("FSX over SimConnect, VATSIM, direct") << 2 << 2 << "vatsim" << "direct" << true << "1" << "0";
    QTest::newRow("Prepar3D over both, IVAO, file") << 4 << 3 << "ivao" << "file" << true << "2" << "1";
    // Here the file mode is disabled; clicking a disabled radio button does nothing, so direct
    // mode stays checked and "0" is stored although the row asks for file mode.
    QTest::newRow("FSUIPC writes directly only") << 2 << 1 << "noaa" << "file" << false << "3" << "0";
    QTest::newRow("FS2004 writes directly only") << 1 << 2 << "noaa" << "file" << false << "3" << "0";
}

void TestBasicSettings::okStoresAnswers()
{
    QFETCH(int, simulator);
    QFETCH(int, interface);
    QFETCH(QString, source);
    QFETCH(QString, mode);
    QFETCH(bool, fileAllowed);

    Wizard wizard;
    // Walks through all four pages, typing a path on page 1 and choosing the interface on page 2.
    wizard.Run({QStringLiteral("sim:%1").arg(simulator), "next", "path:/sim/folder", "next",
                QStringLiteral("iface:%1").arg(interface), "next"});
    // The radio button name is built from the row, for example "radioButton_" + "ivao".
    wizard.Find<QRadioButton>(qPrintable(QStringLiteral("radioButton_") + source))->click();
    auto* file = wizard.Find<QRadioButton>("radioButton_weathermode_file");
    QCOMPARE(file->isEnabled(), fileAllowed);
    // A tooltip is set exactly when the file mode is disabled, so the user is told why it cannot
    // be chosen.
    QCOMPARE(file->toolTip().isEmpty(), fileAllowed);
    wizard.Find<QRadioButton>(qPrintable(QStringLiteral("radioButton_weathermode_") + mode))->click();

    // The spy shows that OK ended the dialog through accept rather than only writing the files.
    QSignalSpy accepted(wizard.dialog.get(), &QDialog::accepted);
    wizard.Ok()->click();
    QCOMPARE(accepted.size(), 1);
    const QString interfaceValue = QString::number(interface);
    for (const QString& ini : {wizard.rig.MainIni(), wizard.rig.ProfileIni()}) {
        // The profile holds what differs from what it held; a key it lacks reads as its default.
        const QSettings written(ini, QSettings::IniFormat);
        QCOMPARE(written.value(QStringLiteral("paths/sim")).toString(), QStringLiteral("/sim/folder"));
        // The defaults given to value() make a missing key read as its default, as the comment
        // above says, for example interface type 1.
        QCOMPARE(written.value(QStringLiteral("interface/interfacetype"), 1).toString(), interfaceValue);
        QTEST(written.value(QStringLiteral("weather/source"), 3).toString(), "sourceValue");
        QTEST(written.value(QStringLiteral("weather/mode"), 0).toString(), "modeValue");
    }
    // The in-memory Settings must match the file, not only the ini on disk.
    QCOMPARE(wizard.settings->getInterfaceType(), InterfaceTypeFromInt(interface));
}

void TestBasicSettings::cancelWritesNothing()
{
    Wizard wizard;
    // Saves first so that both files hold the program's full output, which makes the byte
    // comparison after Cancel meaningful.
    wizard.settings->save(QStringLiteral("nimbrava.ini"));
    const QByteArray before = testsupport::ReadFile(wizard.rig.MainIni());
    const QByteArray profileBefore = testsupport::ReadFile(wizard.rig.ProfileIni());
    const InterfaceType interfaceBefore = wizard.settings->getInterfaceType();

    // Changes every page, so that a write of any answer on Cancel would show in one of the
    // comparisons below.
    wizard.Run({"sim:5", "next", "path:/sim/xplane", "next", "iface:4", "next"});
    wizard.Find<QRadioButton>("radioButton_vatsim")->click();
    QSignalSpy rejected(wizard.dialog.get(), &QDialog::rejected);
    wizard.Cancel()->click();
    QCOMPARE(rejected.size(), 1);
    QCOMPARE(testsupport::ReadFile(wizard.rig.MainIni()), before);
    QCOMPARE(testsupport::ReadFile(wizard.rig.ProfileIni()), profileBefore);
    // Cancel must also leave the in-memory Settings as they were, not only the files.
    QCOMPARE(wizard.settings->getInterfaceType(), interfaceBefore);
}

void TestBasicSettings::folderChooser_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("shown");

    // "shown" is what the path field holds after the chooser: the chosen folder, or the typed text
    // when the chooser returns an empty string because it was cancelled.
    QTest::newRow("chosen") << "/sim/X-Plane 11" << "/sim/X-Plane 11";
    QTest::newRow("cancelled") << QString() << "/typed";
}

void TestBasicSettings::folderChooser()
{
    QFETCH(QString, answer);
    Wizard wizard;
    wizard.Run({"sim:5", "next", "path:/typed"});
    // The fake prompt answers the next folder chooser with this path.
    wizard.rig.prompt.paths = QStringList{answer};
    wizard.Find<QToolButton>("toolButton_pathFsOpenFileDlg")->click();
    QCOMPARE(wizard.rig.prompt.choosers.size(), 1);
    QCOMPARE(wizard.rig.prompt.choosers.first().title, QStringLiteral("Select Flight Simulator path"));
    // The chooser opens at the folder already typed in the field.
    QCOMPARE(wizard.rig.prompt.choosers.first().folder, QStringLiteral("/typed"));
    QTEST(wizard.Find<QLineEdit>("lineEdit_pathFS")->text(), "shown");
}

void TestBasicSettings::ownAddressesNamed_data()
{
    QTest::addColumn<QStringList>("ini");
    QTest::addColumn<bool>("named");

    // With no weather server in the ini the hint on the last page is shown; with
    // server/weatherurl1 set it is hidden.
    QTest::newRow("no weather server") << QStringList() << true;
    QTest::newRow("a weather server") << QStringList{"server/weatherurl1=https://wx.example/"} << false;
}

void TestBasicSettings::ownAddressesNamed()
{
    QFETCH(QStringList, ini);
    QFETCH(bool, named);
    Wizard wizard(ini);
    // The path on page 1 is left empty; page 3 is still reachable.
    wizard.Run({"sim:2", "next", "next", "iface:2", "next"});
    QCOMPARE(wizard.Page(), 3);
    auto* hint = wizard.Find<QLabel>("label_ownAddresses");
    QCOMPARE(!hint->isHidden(), named);
    // Where the addresses go, in the names the settings dialog shows.
    for (const char* name : {"Nimbrava > Settings", "tab \"Expert\"", "\"Extern Url\"", "\"Weather Server\"",
                             "\"Url Metar:\"", "\"Url Synop:\""}) {
        // The hint text must name each place even when the hint is hidden, since the loop runs for
        // both rows.
        QVERIFY2(hint->text().contains(QLatin1String(name)), name);
    }
}

// QTEST_MAIN makes a QApplication, which the widgets under test need.
QTEST_MAIN(TestBasicSettings)
#include "tst_basicsettings.moc"

/*
 * Runs the settings dialog from the main window's Settings action through a dialog runner that
 * acts in the dialog in place of a user. The checks are what an accepted dialog writes to the ini
 * file and to the running program, what a refused value logs, and how a database rebuilt from the
 * dialog serves the next start. Each case replaces runner.onDialog before triggering the action,
 * and the callback's return value is taken as the dialog's result.
 */
#include <QtTest>

#include <QComboBox>

#include <QAbstractButton>
#include <QGroupBox>
#include <QLineEdit>
#include <QSpinBox>

#include "aviation/position.h"
#include "core/controllertestseam.h"
#include "core/weathercycle.h"
#include "settingsui/dlgsettings.h"
#include "support/navdbfile.h"
#include "ui/windowstart.h"

// The settings dialog as the user reaches it: Nimbrava -> Settings in the main window.
class TestSettingsWindow : public QObject
{
    Q_OBJECT

private slots:
    void changedOptionsReachFileAndProgram();
    void logLinesReachTheWindowLog();
    void rebuiltDatabaseServesTheNextStart();
};

void TestSettingsWindow::changedOptionsReachFileAndProgram()
{
    WindowStart start;
    NimbravaView& view = start.Open();
    const QString mainIni = start.home.workingDirectory() + QStringLiteral("/nimbrava.ini");

    // The callback stands in for the dialog's own event loop. It changes the fields, accepts, and
    // returns the result the dialog ended with.
    start.runner.onDialog = [](QDialog& dialog) {
        // The update time is entered in minutes.
        dialog.findChild<QSpinBox*>(QStringLiteral("spinBox_weather_update_time"))->setValue(25);
        dialog.findChild<QAbstractButton*>(QStringLiteral("radioButton_ivao"))->click();
        dialog.accept();
        return dialog.result();
    };
    view.FindAction(QStringLiteral("actionSettings"))->trigger();
    QCOMPARE(start.runner.dialogs, 1);
    QCOMPARE(start.runner.dialogTitles, QStringList{QStringLiteral("Settings")});

    QSettings ini(mainIni, QSettings::IniFormat);
    // The minutes are stored multiplied by 60: 25 gives 1500.
    QCOMPARE(ini.value(QStringLiteral("weather/updatetime")).toInt(), 1500);
    QCOMPARE(ini.value(QStringLiteral("weather/source")).toInt(), 2);
    // The program works with the new values at once: the weather cycle counts to the new interval.
    QCOMPARE(view.GetSettings()->getWeatherUpdateTime(), 1500);
    // The weather cycle already uses the new interval, with no restart needed.
    QCOMPARE(ControllerTestAccess::GetWeatherCycle(start.controller)->Count(aviation::Position(50.0, 8.5)).updateTime,
             1500);

    // Opened again, the dialog shows them.
    int shownMinutes = 0;
    bool ivaoShown = false;
    // Captured by reference, so the values read inside the dialog are available after trigger
    // returns.
    start.runner.onDialog = [&](QDialog& dialog) {
        shownMinutes = dialog.findChild<QSpinBox*>(QStringLiteral("spinBox_weather_update_time"))->value();
        ivaoShown = dialog.findChild<QAbstractButton*>(QStringLiteral("radioButton_ivao"))->isChecked();
        dialog.reject();
        return dialog.result();
    };
    view.FindAction(QStringLiteral("actionSettings"))->trigger();
    QCOMPARE(start.runner.dialogs, 2);
    QCOMPARE(shownMinutes, 25);
    QVERIFY(ivaoShown);
}

void TestSettingsWindow::logLinesReachTheWindowLog()
{
    WindowStart start;
    NimbravaView& view = start.Open();
    bool stayedOpen = false;
    start.runner.onDialog = [&stayedOpen](QDialog& dialog) {
        dialog.findChild<QComboBox*>(QStringLiteral("comboBox_interface"))->setCurrentIndex(4);
        // The leading space and the first part above 255 make the address invalid.
        dialog.findChild<QLineEdit*>(QStringLiteral("lineEdit_ip"))->setText(QStringLiteral(" 300.1.1.1"));
        // OK refuses the address and leaves the dialog open.
        dialog.accept();
        // accept() on an invalid value leaves the result other than Accepted, which shows that the
        // dialog stayed open.
        stayedOpen = dialog.result() != QDialog::Accepted;
        // reject() ends the dialog so that trigger can return.
        dialog.reject();
        return dialog.result();
    };
    view.FindAction(QStringLiteral("actionSettings"))->trigger();
    QVERIFY(stayedOpen);
    // QTRY is used because the warning can reach the window log later than the dialog's end.
    QTRY_VERIFY(!start.LogLines()
                     .filter(QStringLiteral("Warning: "))
                     .filter(QStringLiteral("(Settings) - Not saved: Interface, \"Server IP\": \" 300.1.1.1\""))
                     .isEmpty());
    // The refused address is not applied, so the setting keeps its earlier value.
    QCOMPARE(view.GetSettings()->getInterfaceIp(), QStringLiteral("127.0.0.1"));
}

void TestSettingsWindow::rebuiltDatabaseServesTheNextStart()
{
    WindowStart start;
    const QString addon = start.home.workingDirectory() + QStringLiteral("/addon");
    // The addon folder is written with 12 airports, which the second start's log reports.
    testsupport::WriteCarenadoFolder(addon, 12, 3, 3);
    start.SetIni(QStringLiteral("airac/use"), true);
    start.SetIni(QStringLiteral("airac/pmdg"), false);
    start.SetIni(QStringLiteral("airac/carenado"), true);
    start.SetIni(QStringLiteral("airac/carenado_path"), addon);
    NimbravaView& view = start.Open();
    // Waits for the first start to finish its start step before the dialog opens.
    QVERIFY(start.WaitForStartStep());

    // A single yes answer for the one question the rebuild asks.
    start.prompt.answers << true;
    start.runner.onDialog = [](QDialog& dialog) {
        dialog.findChild<QGroupBox*>(QStringLiteral("groupBox_useDB"))->setChecked(true);
        dialog.findChild<QAbstractButton*>(QStringLiteral("pushButton_db_update"))->click();
        // The rebuild runs beside the dialog; OK waits for its end.
        auto* settings = qobject_cast<DlgSettings*>(&dialog);
        // The rebuild runs beside the dialog. If it is still busy after 30 seconds the dialog is
        // rejected, and the checks below then fail.
        if (!QTest::qWaitFor([settings] { return !settings->IsBusy(); }, 30000))
            return int(QDialog::Rejected);
        dialog.accept();
        return dialog.result();
    };
    view.FindAction(QStringLiteral("actionSettings"))->trigger();
    QCOMPARE(start.prompt.questions.size(), 1);
    QCOMPARE(start.prompt.shown.size(), 1);
    QCOMPARE(start.prompt.shown.at(0).text, QStringLiteral("Database update finished. Please restart Nimbrava!"));
    QTRY_VERIFY(!start.LogLines().filter(QStringLiteral("(SQL-DB) - Tables created")).isEmpty());
    // The first build fails nowhere, and the log says no failure.
    QVERIFY2(start.LogLines().filter(QStringLiteral("(SQL-DB) - no such table")).isEmpty(),
             qPrintable(start.LogLines().join('\n')));

    // The next start reads its airports from the database.
    start.Open();
    QVERIFY(start.WaitForStartStep());
    QTRY_VERIFY(!start.LogLines().filter(QStringLiteral("(NavData) - DB selected")).isEmpty());
    QVERIFY(!start.LogLines().filter(QStringLiteral("(NavDB) airports: 12")).isEmpty());
    aviation::weather::Station airport;
    // G011 is one of the airports written to the addon folder, and it is now found through the
    // database.
    QVERIFY(start.controller->GetAirport(QStringLiteral("G011"), airport));
}

QTEST_MAIN(TestSettingsWindow)
#include "tst_settingswindow.moc"

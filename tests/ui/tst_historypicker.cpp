/*
 * Tests the history weather picker, first as a bare DlgHistoryWX (defaults, calendar bounds,
 * chosen date and time, half-hour time steps, buttons, refusal of times without weather), then as
 * the window runs it. The window tests start the program through WindowStart, with a fixed clock
 * and a local server answering the history list and files under both the /wx1/ and /wx2/ roots.
 * The runner's onDialog hook stands in for each modal dialog: it drives the picker like a user and
 * returns its result. Each of these tests triggers action_downloadHistoryWX, waits for the runner
 * to count one dialog, then reads the history controller through ControllerTestAccess.
 */
#include <QtTest>

#include <QCalendarWidget>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>

#include "core/controllerhistorywx.h"
#include "core/controllertestseam.h"
#include "core/weatherdownloads.h"
#include "support/fixedclock.h"
#include "support/testdata.h"
#include "ui/dlghistorywx.h"
#include "ui/mystatusbar.h"
#include "ui/timeeditstep.h"
#include "weather/weatherwrapper.h"
#include "windowstart.h"

// QTest runs each private slot as one test; a slot named X_data fills a table, and X then runs
// once per row, reading that row's columns with QFETCH.
class TestHistoryPicker : public QObject
{
    Q_OBJECT

private slots:
    void form();
    void dateRange_data();
    void dateRange();
    void chosenDateTime_data();
    void chosenDateTime();
    void halfHourSteps_data();
    void halfHourSteps();
    void buttons();
    void windowRunsPicker_data();
    void windowRunsPicker();
    void timeWithoutWeatherRefused();
    void presetTimeHasWeather();
    void everyListedTimeComes_data();
    void everyListedTimeComes();
};

// The dialog's defaults as built: a noon time edit with a calendar popup, and both download boxes
// ticked.
void TestHistoryPicker::form()
{
    DlgHistoryWX dialog;
    QCOMPARE(dialog.objectName(), QStringLiteral("DlgHistoryWX"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Select History Weather"));
    QCOMPARE(dialog.size(), QSize(539, 397));
    QVERIFY(!dialog.windowIcon().isNull());
    auto* time = dialog.findChild<TimeEditStep*>(QStringLiteral("timeEdit"));
    QVERIFY(time);
    QCOMPARE(time->time(), QTime(12, 0));
    QVERIFY(time->calendarPopup());
    QVERIFY(time->styleSheet().contains(QStringLiteral("QToolBar")));
    QVERIFY(!time->styleSheet().contains(QStringLiteral("QTabBar")));
    QVERIFY(dialog.IsDownloadSynop());
    QVERIFY(dialog.IsDownloadGrib());
    // Each getter follows only its own box: unticking the SYNOP box leaves IsDownloadGrib true
    // until the GRIB box is unticked too.
    dialog.findChild<QCheckBox*>(QStringLiteral("checkBox_downloadSynop"))->setChecked(false);
    QVERIFY(!dialog.IsDownloadSynop());
    QVERIFY(dialog.IsDownloadGrib());
    dialog.findChild<QCheckBox*>(QStringLiteral("checkBox_downloadGrib"))->setChecked(false);
    QVERIFY(!dialog.IsDownloadGrib());
}

void TestHistoryPicker::dateRange_data()
{
    QTest::addColumn<QVector<QDate>>("dates");
    QTest::addColumn<QDate>("minimum");
    QTest::addColumn<QDate>("maximum");

    // A calendar left at its defaults gives the bounds that mean no limit, so the rows that expect
    // no bound compare with these instead of fixed dates.
    const QCalendarWidget open;
    QTest::newRow("no dates") << QVector<QDate>{} << open.minimumDate() << open.maximumDate();
    // Fewer than two dates set no range, so a single date leaves the calendar at its default
    // bounds.
    QTest::newRow("one date leaves every date")
        << QVector<QDate>{QDate(2026, 3, 4)} << open.minimumDate() << open.maximumDate();
    QTest::newRow("two dates") << QVector<QDate>{QDate(2026, 3, 4), QDate(2026, 3, 9)} << QDate(2026, 3, 4)
                               << QDate(2026, 3, 9);
    // Only the ends count, as the list is in time order; one date per history file repeats.
    QTest::newRow("first and last of many")
        << QVector<QDate>{QDate(2025, 12, 30), QDate(2025, 12, 30), QDate(2026, 2, 1), QDate(2026, 1, 15)}
        << QDate(2025, 12, 30) << QDate(2026, 1, 15);
}

void TestHistoryPicker::dateRange()
{
    QFETCH(QVector<QDate>, dates);
    QFETCH(QDate, minimum);
    QFETCH(QDate, maximum);

    DlgHistoryWX dialog;
    // SetDateRange turns the vector into the calendar's minimum and maximum; the test reads them
    // back from the widget itself.
    dialog.SetDateRange(dates);
    auto* calendar = dialog.findChild<QCalendarWidget*>(QStringLiteral("calendarWidget"));
    QCOMPARE(calendar->minimumDate(), minimum);
    QCOMPARE(calendar->maximumDate(), maximum);
}

void TestHistoryPicker::chosenDateTime_data()
{
    QTest::addColumn<QDate>("pick");
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QDate>("expectedDate");

    QTest::newRow("inside the range") << QDate(2026, 3, 6) << QTime(7, 30) << QDate(2026, 3, 6);
    QTest::newRow("midnight on the last day") << QDate(2026, 3, 9) << QTime(0, 0) << QDate(2026, 3, 9);
    // The calendar keeps its selection inside the history's dates.
    QTest::newRow("after the range") << QDate(2026, 4, 1) << QTime(23, 30) << QDate(2026, 3, 9);
    QTest::newRow("before the range") << QDate(2026, 1, 1) << QTime(12, 0) << QDate(2026, 3, 4);
}

void TestHistoryPicker::chosenDateTime()
{
    QFETCH(QDate, pick);
    QFETCH(QTime, time);
    QFETCH(QDate, expectedDate);

    DlgHistoryWX dialog;
    // The range is set before the selection, so a pick outside it is pulled to the nearest end:
    // 2026-04-01 comes back as 2026-03-09 and 2026-01-01 as 2026-03-04.
    dialog.SetDateRange({QDate(2026, 3, 4), QDate(2026, 3, 9)});
    dialog.findChild<QCalendarWidget*>(QStringLiteral("calendarWidget"))->setSelectedDate(pick);
    dialog.findChild<TimeEditStep*>(QStringLiteral("timeEdit"))->setTime(time);

    // GetDateTime joins the calendar's selected date with the time edit's time.
    const QDateTime chosen = dialog.GetDateTime();
    QCOMPARE(chosen.date(), expectedDate);
    QCOMPARE(chosen.time(), time);
    // Not converted: the numbers the user sees are the numbers the history code gets.
    QCOMPARE(chosen.timeSpec(), Qt::LocalTime);
}

// In the minute section each step is 30 minutes and wraps at midnight; in the hour section it is
// one hour. Worked rows: 12:10 up gives 12:40; page up is ten steps, 12:00 plus 5 hours gives
// 17:00; page down from 02:00 less 5 hours wraps to 21:00.
void TestHistoryPicker::halfHourSteps_data()
{
    QTest::addColumn<QTime>("start");
    QTest::addColumn<int>("section");
    QTest::addColumn<int>("key");
    QTest::addColumn<QTime>("expected");

    // Sections are kept as int because the column is int, and cast back to QDateTimeEdit::Section
    // in the test.
    const int minutes = QDateTimeEdit::MinuteSection;
    const int hours = QDateTimeEdit::HourSection;
    QTest::newRow("up from 23:30 wraps") << QTime(23, 30) << minutes << int(Qt::Key_Up) << QTime(0, 0);
    QTest::newRow("up from 12:10") << QTime(12, 10) << minutes << int(Qt::Key_Up) << QTime(12, 40);
    QTest::newRow("down from 12:10") << QTime(12, 10) << minutes << int(Qt::Key_Down) << QTime(11, 40);
    QTest::newRow("down from midnight wraps") << QTime(0, 0) << minutes << int(Qt::Key_Down) << QTime(23, 30);
    QTest::newRow("page up is ten half hours") << QTime(12, 0) << minutes << int(Qt::Key_PageUp) << QTime(17, 0);
    QTest::newRow("page down wraps") << QTime(2, 0) << minutes << int(Qt::Key_PageDown) << QTime(21, 0);
    QTest::newRow("hours step as usual") << QTime(12, 10) << hours << int(Qt::Key_Up) << QTime(13, 10);
}

void TestHistoryPicker::halfHourSteps()
{
    QFETCH(QTime, start);
    QFETCH(int, section);
    QFETCH(int, key);
    QFETCH(QTime, expected);

    DlgHistoryWX dialog;
    dialog.show();
    auto* edit = dialog.findChild<TimeEditStep*>(QStringLiteral("timeEdit"));
    // The date is noted first, so a wrap such as 23:30 up to 00:00 can be checked to leave the
    // date unchanged.
    const QDate date = edit->date();
    edit->setTime(start);
    // Focus and the current section make the key press act on the chosen section.
    edit->setFocus();
    edit->setCurrentSection(static_cast<QDateTimeEdit::Section>(section));
    QTest::keyClick(edit, static_cast<Qt::Key>(key));
    QCOMPARE(edit->time(), expected);
    QCOMPARE(edit->date(), date);
}

// OK must accept and hide the dialog; Cancel must reject it.
void TestHistoryPicker::buttons()
{
    DlgHistoryWX accepted;
    accepted.show();
    auto* box = accepted.findChild<QDialogButtonBox*>();
    QTest::mouseClick(box->button(QDialogButtonBox::Ok), Qt::LeftButton);
    QCOMPARE(accepted.result(), int(QDialog::Accepted));
    QVERIFY(accepted.isHidden());

    DlgHistoryWX cancelled;
    cancelled.show();
    QTest::mouseClick(cancelled.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel), Qt::LeftButton);
    QCOMPARE(cancelled.result(), int(QDialog::Rejected));
}

void TestHistoryPicker::windowRunsPicker_data()
{
    QTest::addColumn<bool>("accept");
    QTest::addColumn<bool>("synop");
    // picked is whether the history controller ends up with history weather: true for both
    // accepted rows, false for the cancel.
    QTest::addColumn<bool>("picked");

    // The list holds no SYNOP for the chosen time: the pick comes without SYNOPs.
    QTest::newRow("accepted with SYNOPs, none listed") << true << true << true;
    QTest::newRow("accepted without SYNOPs") << true << false << true;
    QTest::newRow("cancelled") << false << true << false;
}

// The window answers the history code's picker with this dialog: the history list's METAR dates
// bound the calendar, and the choice comes back as the history time.
void TestHistoryPicker::windowRunsPicker()
{
    QFETCH(bool, accept);
    QFETCH(bool, synop);
    QFETCH(bool, picked);

    // The clock is held fixed, so every run sees the same present time against the list's dates.
    testsupport::FixedClock clock(2026, 12, 14, 12, 0, 0);
    WindowStart start;
    const QByteArray list = testsupport::ReadData(QStringLiteral("ui/history_list.xml"));
    // Both roots serve the same bytes, so the outcome does not depend on which root the program
    // asks.
    start.server.serveData(QStringLiteral("/wx1/nimbrava_v3_history.php"), list);
    start.server.serveData(QStringLiteral("/wx2/nimbrava_v3_history.php"), list);
    // The chosen time's METAR file is there, so that an accepted pick stays picked (a missing one
    // gives the pick up).
    const QByteArray metar = testsupport::ReadData(QStringLiteral("history/metar_1000.gz"));
    start.server.serveData(QStringLiteral("/wx1/history/2026-12-12/metar_1212.gz"), metar);
    start.server.serveData(QStringLiteral("/wx2/history/2026-12-12/metar_1212.gz"), metar);
    NimbravaView& view = start.Open();
    ControllerHistoryWX* history = ControllerTestAccess::GetHistory(view.GetController());

    QDate minimum;
    QDate maximum;
    // It starts non-null, so the later check for nullptr only passes once a picker was shown with
    // no parent widget.
    QWidget* parent = &view;
    // Dialogs other than the picker are rejected; the picker's bounds are read, then 2026-12-12
    // 13:30 is chosen and OK or Cancel clicked, and its result is returned as its exec would
    // return it.
    start.runner.onDialog = [&](QDialog& shown) {
        auto* picker = qobject_cast<DlgHistoryWX*>(&shown);
        if (!picker) {
            return int(QDialog::Rejected);
        }
        parent = picker->parentWidget();
        auto* calendar = picker->findChild<QCalendarWidget*>(QStringLiteral("calendarWidget"));
        minimum = calendar->minimumDate();
        maximum = calendar->maximumDate();
        calendar->setSelectedDate(QDate(2026, 12, 12));
        picker->findChild<TimeEditStep*>(QStringLiteral("timeEdit"))->setTime(QTime(13, 30));
        picker->findChild<QCheckBox*>(QStringLiteral("checkBox_downloadSynop"))->setChecked(synop);
        QTest::mouseClick(
            picker->findChild<QDialogButtonBox*>()->button(accept ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel),
            Qt::LeftButton);
        return picker->result();
    };
    view.FindAction(QStringLiteral("action_downloadHistoryWX"))->trigger();
    // Waits up to 20 s for exactly one dialog to have been run.
    QTRY_COMPARE_WITH_TIMEOUT(start.runner.dialogs, 1, 20000);

    QCOMPARE(parent, nullptr);
    // Only METAR entries (types 1 to 3) bound the calendar, in list order.
    QCOMPARE(minimum, QDate(2026, 12, 11));
    QCOMPARE(maximum, QDate(2026, 12, 13));
    QCOMPARE(history->IsHistoryWeather(), picked);
    if (picked) {
        QCOMPARE(history->IsSynopWanted(), synop);
        // Automatic work opens no box.
        QVERIFY(start.prompt.shown.isEmpty());
        // The history time keeps the numbers typed: 13:30 on the picker becomes 13:30 UTC, since
        // GetDateTime hands them over unconverted.
        QCOMPARE(history->GetHistoryTime(), QDateTime(QDate(2026, 12, 12), QTime(13, 30), Qt::UTC));
    } else if (!accept) {
        QVERIFY(history->GetHistoryTime().isNull());
    }
}

// OK at a time without weather keeps the picker open and says which times have weather.
void TestHistoryPicker::timeWithoutWeatherRefused()
{
    const auto utc = [](int hour, int minute) { return QDateTime(QDate(2026, 12, 13), QTime(hour, minute), Qt::UTC); };
    DlgHistoryWX dialog;
    // A one-day range: only 2026-12-13 can be selected.
    dialog.SetDateRange({QDate(2026, 12, 13), QDate(2026, 12, 13)});
    // Weather exists from 09:30 to 11:00 UTC, and 10:30 is the preset that the time edit starts
    // at.
    dialog.SetAvailable({HistorySpan{utc(9, 30), utc(11, 0)}}, utc(10, 30));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* label = dialog.findChild<QLabel*>(QStringLiteral("label_available"));
    auto* edit = dialog.findChild<TimeEditStep*>(QStringLiteral("timeEdit"));
    QCOMPARE(edit->time(), QTime(10, 30));
    QCOMPARE(label->text(), QStringLiteral("Weather exists for 2026-12-13 09:30 to 11:00 UTC."));

    // Two half hours on: 11:30, past the last file.
    edit->setFocus();
    edit->setCurrentSection(QDateTimeEdit::MinuteSection);
    // Each Up adds 30 minutes: 10:30 to 11:00, then to 11:30.
    QTest::keyClick(edit, Qt::Key_Up);
    QTest::keyClick(edit, Qt::Key_Up);
    QCOMPARE(edit->time(), QTime(11, 30));
    QPushButton* ok = dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    QTest::mouseClick(ok, Qt::LeftButton);
    QVERIFY(dialog.isVisible());
    // A refused OK leaves the result at 0, the value a dialog holds before it is accepted.
    QCOMPARE(dialog.result(), 0);
    QCOMPARE(label->text(), QStringLiteral("No weather for 2026-12-13 11:30 UTC. Weather exists for 2026-12-13 "
                                           "09:30 to 11:00 UTC."));

    // Back into the span, it is taken.
    QTest::keyClick(edit, Qt::Key_Down);
    QTest::keyClick(edit, Qt::Key_Down);
    QTest::keyClick(edit, Qt::Key_Down);
    QCOMPARE(edit->time(), QTime(10, 0));
    QTest::mouseClick(ok, Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.GetDateTime().time(), QTime(10, 0));

    // A list without weather offers nothing to take.
    DlgHistoryWX empty;
    // No spans and a null preset: OK is refused, and the label only has its fixed start and end
    // checked, since the time in between is the edit's own default.
    empty.SetAvailable({}, QDateTime());
    empty.show();
    QTest::mouseClick(empty.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    QVERIFY(empty.isVisible());
    const QString refused = empty.findChild<QLabel*>(QStringLiteral("label_available"))->text();
    QVERIFY2(refused.startsWith(QStringLiteral("No weather for ")) &&
                 refused.endsWith(QStringLiteral(" UTC. The history list holds no weather.")),
             qPrintable(refused));
}

// The user's journey against the server's history list: OK at the picker's own time finds weather,
// the window's time label shows it, and the upper air of that time is fetched.
void TestHistoryPicker::presetTimeHasWeather()
{
    // Held at 2026-12-13 12:00, after the newest listed file at 11:00.
    testsupport::FixedClock clock(2026, 12, 13, 12, 0, 0);
    WindowStart start;
    const QByteArray list = testsupport::ReadData(QStringLiteral("history/history_list.xml"));
    const QByteArray metar = testsupport::ReadData(QStringLiteral("history/metar_1000.gz"));
    const QByteArray synop = testsupport::ReadData(QStringLiteral("history/synop_1000.gz"));
    const QByteArray grib = testsupport::ReadData(QStringLiteral("history/grib_0600.gz"));
    // Each root serves the list, the 11:00 METAR and SYNOP files and the 06:00 GRIB file; the file
    // bodies are reused fixtures.
    for (const QString server : {"/wx1/", "/wx2/"}) {
        start.server.serveData(server + "nimbrava_v3_history.php", list);
        start.server.serveData(server + "history/metar_1100.gz", metar);
        start.server.serveData(server + "history/synop/synop_1100.gz", synop);
        start.server.serveData(server + "history/grib/grib_0600.gz", grib);
    }
    NimbravaView& view = start.Open();
    Controller* controller = view.GetController();
    // The user's click comes once the start step has shown the window, its airports loaded.
    QVERIFY(start.WaitForStartStep());

    QString offered;
    start.runner.onDialog = [&](QDialog& shown) {
        auto* picker = qobject_cast<DlgHistoryWX*>(&shown);
        if (!picker) {
            return int(QDialog::Rejected);
        }
        // The preset time and the label are joined with '|' so one compare checks both.
        offered = picker->GetDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm")) + QLatin1Char('|') +
                  picker->findChild<QLabel*>(QStringLiteral("label_available"))->text();
        QTest::mouseClick(picker->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
        return picker->result();
    };
    view.FindAction(QStringLiteral("action_downloadHistoryWX"))->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(start.runner.dialogs, 1, 20000);
    // The newest listed file is the latest weather; it holds for the list's step, half an hour.
    QCOMPARE(offered, QStringLiteral("2026-12-13 11:00|Weather exists for 2026-12-13 09:30 to 11:30 UTC."));
    // The start's own decode and fetch may end first: wait for what the history brings.
    QTRY_VERIFY_WITH_TIMEOUT(ControllerTestAccess::GetWeatherWrapper(controller)->GetMetarCount() >= 2, 30000);
    // The GRIB lookup at this position is retried until the upper air has been decoded.
    aviation::weather::Grib upperAir;
    QTRY_VERIFY_WITH_TIMEOUT(
        ControllerTestAccess::GetWeatherWrapper(controller)->GetGrib(aviation::Position(50.03, 8.57), upperAir), 30000);

    ControllerHistoryWX* history = ControllerTestAccess::GetHistory(controller);
    QVERIFY(history->IsHistoryWeather());
    QCOMPARE(history->GetHistoryTime(), QDateTime(QDate(2026, 12, 13), QTime(11, 0), Qt::UTC));
    QVERIFY(start.prompt.shown.isEmpty());
    // The chosen 11:00 takes its upper air from the grib_0600.gz file; any request path ending
    // with that name shows it was fetched.
    QString gribRequests;
    for (const auto& request : start.server.requests()) {
        if (request.path.endsWith("grib_0600.gz")) {
            gribRequests += QString::fromUtf8(request.path);
        }
    }
    QVERIFY2(!gribRequests.isEmpty(), "the upper air of 10:30 was not requested");
    // The window's time label shows the history time in UTC.
    QCOMPARE(view.findChild<QLabel*>(QStringLiteral("label_weatherTime"))->text(),
             QStringLiteral("2026-12-13 11:00 UTC"));
}

void TestHistoryPicker::everyListedTimeComes_data()
{
    QTest::addColumn<QTime>("time");
    // Below the server's "history/", as the list names them; no SYNOP file: none for the time.
    QTest::addColumn<QString>("metarFile");
    QTest::addColumn<QString>("synopFile");
    // What the status bar says beside the weather; empty: nothing of the SYNOPs.
    QTest::addColumn<QString>("status");

    // The SYNOP files begin at 10:00.
    QTest::newRow("no SYNOP file for its time")
        << QTime(9, 45) << "other/special_0930.gz" << QString()
        << "Historical weather without SYNOPs: no historical SYNOP file for 2026-12-13 09:45 UTC; the history list "
           "has SYNOP files for 2026-12-13 10:00 to 12:00 UTC";
    // At 11:00 the list has a SYNOP file, so nothing about SYNOPs is expected in the status bar.
    QTest::newRow("newest listed time") << QTime(11, 0) << "metar_1100.gz" << "synop/synop_1100.gz" << QString();
}

// "Download additional weather information" ticked: every time the list offers is taken by the
// picker and comes as the weather in use, with the SYNOPs where the list has them and without
// where it has none, said so, in no box.
void TestHistoryPicker::everyListedTimeComes()
{
    QFETCH(QTime, time);
    QFETCH(QString, metarFile);
    QFETCH(QString, synopFile);
    QFETCH(QString, status);

    testsupport::FixedClock clock(2026, 12, 13, 12, 0, 0);
    WindowStart start;
    const QByteArray list = testsupport::ReadData(QStringLiteral("history/history_list.xml"));
    const QByteArray metar = testsupport::ReadData(QStringLiteral("history/metar_1000.gz"));
    const QByteArray synop = testsupport::ReadData(QStringLiteral("history/synop_1000.gz"));
    for (const QString server : {"/wx1/", "/wx2/"}) {
        start.server.serveData(server + "nimbrava_v3_history.php", list);
        start.server.serveData(server + "history/" + metarFile, metar);
        // The SYNOP file is served only where the row names one; the 09:45 row gets no SYNOP file
        // at all.
        if (!synopFile.isEmpty())
            start.server.serveData(server + "history/" + synopFile, synop);
    }
    NimbravaView& view = start.Open();
    Controller* controller = view.GetController();
    QVERIFY(start.WaitForStartStep());

    // Starts at -1, so a picker that was never shown fails the Accepted compare.
    int result = -1;
    bool synopTicked = false;
    start.runner.onDialog = [&](QDialog& shown) {
        auto* picker = qobject_cast<DlgHistoryWX*>(&shown);
        if (!picker) {
            return int(QDialog::Rejected);
        }
        picker->findChild<QCalendarWidget*>(QStringLiteral("calendarWidget"))->setSelectedDate(QDate(2026, 12, 13));
        picker->findChild<TimeEditStep*>(QStringLiteral("timeEdit"))->setTime(time);
        // Read before OK: the rows depend on the SYNOP box being ticked by default, checked once
        // the dialog has run.
        synopTicked = picker->findChild<QCheckBox*>(QStringLiteral("checkBox_downloadSynop"))->isChecked();
        QTest::mouseClick(picker->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
        result = picker->result();
        return result;
    };
    view.FindAction(QStringLiteral("action_downloadHistoryWX"))->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(start.runner.dialogs, 1, 20000);
    QVERIFY(synopTicked);
    QCOMPARE(result, int(QDialog::Accepted));
    ControllerHistoryWX* history = ControllerTestAccess::GetHistory(controller);
    WeatherWrapper* stores = ControllerTestAccess::GetWeatherWrapper(controller);
    // The start's own decode may end first: wait for what the history brings, until its end is
    // handled.
    WeatherDownloads* downloads = ControllerTestAccess::GetWeatherDownloads(controller);
    // Waits until the history METARs have arrived, past weather is in use and no download is still
    // coming.
    QTRY_VERIFY_WITH_TIMEOUT(
        stores->GetMetarCount() >= 2 && downloads->PastWeatherInUse() && !downloads->WeatherComing(), 30000);
    QVERIFY(history->IsHistoryWeather());
    QCOMPARE(history->GetHistoryTime(), QDateTime(QDate(2026, 12, 13), time, Qt::UTC));
    // SYNOPs are stored only when the row serves a SYNOP file.
    QCOMPARE(stores->GetSynopCount() > 0, !synopFile.isEmpty());
    QVERIFY(start.prompt.shown.isEmpty());
    QVERIFY(start.prompt.notices.isEmpty());
    const QString said = view.findChild<MyStatusBar*>()->GetStatusLabel()->text();
    if (status.isEmpty()) {
        QVERIFY2(!said.contains(QStringLiteral("SYNOP")), qPrintable(said));
    } else {
        QCOMPARE(said, status);
        // mid(35) drops the 35 characters of "Historical weather without SYNOPs: ", so the log
        // must hold the same reason the status bar gives, with its own prefix and ending.
        QVERIFY(start.LogText().contains(QStringLiteral("(WeatherDownloads) - History Weather: ") + status.mid(35) +
                                         QStringLiteral("; the past weather comes without SYNOPs")));
    }
}

// QTEST_MAIN supplies main, which builds the application object and runs the class's test slots;
// the moc include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestHistoryPicker)
#include "tst_historypicker.moc"

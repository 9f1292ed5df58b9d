// The stored-weather dialogs as the window runs them for the history controller: the save dialog
// filled with the controller's preset, the list of stored snapshots with its selection and its
// "Delete" menu.

#include <QtTest>

#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>

#include "aviation/grib.h"
#include "core/controller.h"
#include "core/controllerhistorywx.h"
#include "core/controllertestseam.h"
#include "core/upperairfetcher.h"
#include "core/weatherdownloads.h"
#include "services/settings.h"
#include "support/fixedclock.h"
#include "support/shownlabel.h"
#include "support/testdata.h"
#include "ui/dlgwxfiledlg.h"
#include "ui/dlgwxfileselect.h"
#include "weather/weatherwrapper.h"
#include "windowstart.h"

namespace {

const QString kXml = QStringLiteral("202612131150.xml");

// A window whose stored-weather folder holds one snapshot (its weather file, and its wind file
// when asked for).
struct StoredStart : WindowStart
{
    // Opens the window first, because the stored-weather folder is read from settings that only
    // exist once it is open.
    explicit StoredStart(bool windFile = true)
    {
        Open();
        folder = settings->getStoredWxFolder();
        home.writeFile(folder + kXml, testsupport::ReadData(QStringLiteral("history/stored_202612131150.xml")));
        // A weather file with an empty METAR section, enough for the snapshot to be listed and
        // deleted.
        home.writeFile(folder + QStringLiteral("202612131150.wx"), "[METAR]\n[/METAR]\n");
        if (windFile) {
            // The wind file's contents are never parsed here, so any bytes do; tests that load the
            // wind write a real file.
            home.writeFile(folder + QStringLiteral("202612131150.gz"), "wind");
        }
    }

    ControllerHistoryWX* History() const { return ControllerTestAccess::GetHistory(controller); }

    QString folder;
};

} // namespace

class TestStoredWeather : public QObject
{
    Q_OBJECT

private slots:
    void saveDialog();
    void listShowsSnapshots();
    void listSelectionIsTheChoice_data();
    void listSelectionIsTheChoice();
    void deleteFromTheList_data();
    void deleteFromTheList();
    void outsideTextShownAsText();
    void openWithoutChoice_data();
    void openWithoutChoice();
    void loadFollowsTheWeather();
};

void TestStoredWeather::saveDialog()
{
    testsupport::FixedClock clock(2026, 12, 13, 12, 0);
    WindowStart start;
    NimbravaView& view = start.Open();
    QString title;
    QString location;
    QString button;
    QDateTime offered;
    QWidget* parent = nullptr;
    // Any dialog other than the save dialog is rejected, so only the save dialog is filled in.
    start.runner.onDialog = [&](QDialog& dialog) {
        auto* save = qobject_cast<DlgWxFileDlg*>(&dialog);
        if (!save) {
            return int(QDialog::Rejected);
        }
        parent = save->parentWidget();
        title = save->findChild<QLineEdit*>(QStringLiteral("lineEdit_Title"))->text();
        location = save->findChild<QLineEdit*>(QStringLiteral("lineEdit_airport"))->text();
        button = save->findChild<QPushButton*>(QStringLiteral("pushButton_OpenFileDlg"))->text();
        offered = save->findChild<QDateTimeEdit*>(QStringLiteral("dateTimeEdit"))->dateTime();
        save->findChild<QLineEdit*>(QStringLiteral("lineEdit_Title"))->setText(QStringLiteral("Gusty Frankfurt"));
        save->findChild<QTextEdit*>(QStringLiteral("textEdit_description"))->setPlainText(QStringLiteral("a & b"));
        save->findChild<QDateTimeEdit*>(QStringLiteral("dateTimeEdit"))
            ->setDateTime(QDateTime(QDate(2026, 12, 13), QTime(11, 50), Qt::UTC));
        // Returning Accepted without calling accept(): the runner takes the returned code as the
        // result.
        return int(QDialog::Accepted);
    };

    view.FindAction(QStringLiteral("action_savewx"))->trigger();
    QCOMPARE(start.runner.dialogs, 1);
    // The save dialog has the main window as its parent.
    QCOMPARE(parent, &view);
    // No aircraft position: no airport within 20 NM.
    QCOMPARE(title, QStringLiteral("Weather for "));
    QCOMPARE(location, QString());
    QCOMPARE(button, QStringLiteral("Save WX"));
    // The time offered is the fixed clock's time, in UTC.
    QCOMPARE(offered, QDateTime(QDate(2026, 12, 13), QTime(12, 0), Qt::UTC));

    // What the user typed is what the controller wrote.
    WXFileData data;
    // It is read back from kXml: the file name follows the time typed, 11:50, not the 12:00
    // offered.
    QVERIFY(ControllerTestAccess::GetHistory(start.controller)
                ->ReadWxFile(start.settings->getStoredWxFolder() + kXml, data));
    QCOMPARE(data.title, QStringLiteral("Gusty Frankfurt"));
    // The ampersand comes back unchanged, so the written file keeps special characters intact.
    QCOMPARE(data.desc, QStringLiteral("a & b"));
    QCOMPARE(data.time, QDateTime(QDate(2026, 12, 13), QTime(11, 50)));
}

void TestStoredWeather::listShowsSnapshots()
{
    StoredStart start;
    QStringList listed;
    QString shownDescription;
    QString shownTime;
    start.runner.onDialog = [&](QDialog& dialog) {
        auto* list = dialog.findChild<QListWidget*>(QStringLiteral("listWidget_files"));
        for (int i = 0; i < list->count(); ++i) {
            // Each entry is recorded as its text and tooltip joined by a bar, so a single
            // comparison checks both.
            listed.append(list->item(i)->text() + QLatin1Char('|') + list->item(i)->toolTip());
        }
        // Selecting reads the file: its fields show beside the list.
        list->setCurrentRow(0);
        shownDescription =
            dialog.findChild<QPlainTextEdit*>(QStringLiteral("plainTextEdit_description"))->toPlainText();
        shownTime = dialog.findChild<QLineEdit*>(QStringLiteral("lineEdit_datetime"))->text();
        return int(QDialog::Rejected);
    };
    start.view->FindAction(QStringLiteral("action_loadwx"))->trigger();
    QCOMPARE(listed,
             QStringList(kXml + QStringLiteral("|Weather for EDDF\ngusty\nLocation: EDDF\nDate: 2026-12-13 11:50")));
    QCOMPARE(shownDescription, QStringLiteral("gusty"));
    QCOMPARE(shownTime, QStringLiteral("2026-12-13 11:50"));
    // A rejected dialog leaves no stored weather chosen.
    QVERIFY(!start.History()->IsStoredWeather());
}

void TestStoredWeather::listSelectionIsTheChoice_data()
{
    QTest::addColumn<bool>("select");
    QTest::addColumn<int>("result");
    QTest::addColumn<bool>("stored");
    QTest::newRow("selected and opened") << true << int(QDialog::Accepted) << true;
    // Said so in the dialog, which a click on the button does not close (openWithoutChoice).
    QTest::newRow("accepted without a selection") << false << int(QDialog::Accepted) << false;
    QTest::newRow("selected, cancelled") << true << int(QDialog::Rejected) << false;
}

void TestStoredWeather::listSelectionIsTheChoice()
{
    QFETCH(bool, select);
    QFETCH(int, result);
    QFETCH(bool, stored);
    StoredStart start;
    // Captured by value, since the callback runs later, inside LoadWX.
    start.runner.onDialog = [select, result](QDialog& dialog) {
        if (select) {
            dialog.findChild<QListWidget*>(QStringLiteral("listWidget_files"))->setCurrentRow(0);
        }
        return result;
    };
    // True only when a stored weather was chosen: nothing else is loaded or downloaded.
    QCOMPARE(start.History()->LoadWX(), stored);
    QCOMPARE(start.History()->IsStoredWeather(), stored);
    if (stored) {
        QCOMPARE(start.History()->GetSelectedStoredWeather().fileName, kXml);
    }
}

void TestStoredWeather::deleteFromTheList_data()
{
    QTest::addColumn<bool>("menuChosen");
    QTest::addColumn<bool>("confirmed");
    QTest::addColumn<bool>("onItem");
    QTest::newRow("deleted") << true << true << true;
    QTest::newRow("not confirmed") << true << false << true;
    QTest::newRow("menu dismissed") << false << true << true;
    QTest::newRow("beside every item") << true << true << false;
}

void TestStoredWeather::deleteFromTheList()
{
    QFETCH(bool, menuChosen);
    QFETCH(bool, confirmed);
    QFETCH(bool, onItem);
    StoredStart start;
    // pickFirst makes the runner choose the first menu entry, and false dismisses the menu.
    start.runner.pickFirst = menuChosen;
    // The single answer given to the delete question.
    start.prompt.answers = {confirmed};
    int left = -1;
    start.runner.onDialog = [&](QDialog& dialog) {
        auto* list = dialog.findChild<QListWidget*>(QStringLiteral("listWidget_files"));
        // Shown before the menu is asked for; a dialog that is not shown fails on the menu below.
        (void)QTest::qWaitForWindowExposed(&dialog);
        const QPoint at =
            onItem ? list->visualItemRect(list->item(0)).center() : QPoint(5, list->viewport()->height() - 2);
        // Emitting the signal directly stands in for a right click at that point.
        emit list->customContextMenuRequested(at);
        // The count is read while the dialog is still open, after any deletion.
        left = list->count();
        return int(QDialog::Rejected);
    };
    start.History()->LoadWX();

    QCOMPARE(start.runner.menuTexts, QStringList(QStringLiteral("Delete")));
    // The delete question is asked only when the entry is chosen over an item, and the files go
    // only when it is confirmed.
    const bool asked = menuChosen && onItem;
    const bool deleted = asked && confirmed;
    QCOMPARE(start.prompt.questions.size(), asked ? 1 : 0);
    QCOMPARE(left, deleted ? 0 : 1);
    // A deletion removes all three files of the snapshot, not just the listed .xml.
    QCOMPARE(QFile::exists(start.folder + kXml), !deleted);
    QCOMPARE(QFile::exists(start.folder + QStringLiteral("202612131150.wx")), !deleted);
    QCOMPARE(QFile::exists(start.folder + QStringLiteral("202612131150.gz")), !deleted);
    // No message box follows the deletion or its refusal.
    QVERIFY(start.prompt.shown.isEmpty());
}

void TestStoredWeather::outsideTextShownAsText()
{
    // A stored file may come from someone else: its texts must not turn into markup or links.
    WXFileData data;
    data.fileName = kXml;
    data.title = QStringLiteral("<b>Storm</b>");
    data.desc = QStringLiteral("see <a href=\"https://elsewhere.example/\">here</a> & <i>there</i>");
    data.location = QStringLiteral("<font color=red>EDDF</font>");
    data.time = QDateTime(QDate(2026, 12, 13), QTime(11, 50));
    DlgWxFileSelect dialog(nullptr);
    // The list is filled directly with one entry whose texts carry tags and an entity.
    dialog.OnSetFileOnListwidget({data});
    dialog.show();
    QListWidget* list = dialog.GetFileList();
    // ShownToolTip gives the text the tooltip shows. Equality with the raw strings means the tags
    // show literally rather than as formatting or links.
    QCOMPARE(testsupport::ShownToolTip(list->item(0)->toolTip(), *list),
             data.title + QLatin1Char('\n') + data.desc + QStringLiteral("\nLocation: ") + data.location +
                 QStringLiteral("\nDate: 2026-12-13 11:50"));
}

void TestStoredWeather::openWithoutChoice_data()
{
    QTest::addColumn<bool>("snapshots");
    QTest::addColumn<QString>("said");
    QTest::newRow("none selected") << true << "No stored weather was chosen: select one in the list.";
    QTest::newRow("none stored") << false
                                 << "No stored weather was chosen: there is none to choose. Save WX stores the weather "
                                    "in use.";
}

// Nimbrava > Load WX, "Open WX-File" clicked with nothing selected: the dialog stays and says
// that no stored weather was chosen; closed, it leaves the weather in use and downloads nothing.
void TestStoredWeather::openWithoutChoice()
{
    QFETCH(bool, snapshots);
    QFETCH(QString, said);
    StoredStart start;
    if (!snapshots) {
        // Without the .xml file the list is empty, although the .wx and .gz files are still there.
        QVERIFY(QFile::remove(start.folder + kXml));
    }
    QVERIFY(start.WaitForStartStep());
    // Records the data set in use, so the end can show that the closed dialog left it alone.
    const WeatherSource dataSet = ControllerTestAccess::GetWeatherDownloads(start.controller)->DataSet();
    // Clears the server log, so only requests made after this point are checked.
    start.server.clearRequests();
    bool open = false;
    QString shown;
    start.runner.onDialog = [&](QDialog& dialog) {
        dialog.show();
        if (!QTest::qWaitForWindowExposed(&dialog)) {
            return int(QDialog::Rejected);
        }
        auto* button = dialog.findChild<QPushButton*>(QStringLiteral("pushButton_openFile"));
        // A real mouse click, so the button's own handler decides whether the dialog closes.
        QTest::mouseClick(button, Qt::LeftButton);
        // Still visible and not accepted means that the click left the dialog open.
        open = dialog.isVisible() && dialog.result() != QDialog::Accepted;
        auto* label = dialog.findChild<QLabel*>(QStringLiteral("label_notChosen"));
        // The text is taken only while the label is visible, so an empty string means that nothing
        // was said.
        shown = label->isVisible() ? label->text() : QString();
        // Choosing one afterwards takes the words away.
        if (snapshots) {
            dialog.findChild<QListWidget*>(QStringLiteral("listWidget_files"))->setCurrentRow(0);
            if (label->isVisible()) {
                // The marker makes the comparison fail if selecting does not hide the words.
                shown += QStringLiteral(" (still shown)");
            }
        }
        dialog.reject();
        return dialog.result();
    };
    start.view->FindAction(QStringLiteral("action_loadwx"))->trigger();
    QCOMPARE(start.runner.dialogs, 1);
    QVERIFY(open);
    QCOMPARE(shown, said);
    QVERIFY(!start.History()->IsStoredWeather());
    QCOMPARE(ControllerTestAccess::GetWeatherDownloads(start.controller)->DataSet(), dataSet);
    QVERIFY(!ControllerTestAccess::GetWeatherDownloads(start.controller)->DownloadRunning());
    // Lets pending network work reach the server before its requests are checked.
    QCoreApplication::processEvents();
    for (const auto& request : start.server.requests()) {
        // No weather download was asked for while the dialog ran.
        QVERIFY2(!request.path.contains("weather_"), request.path.constData());
    }
}

// Load WX while historical weather is shown: the window's time label follows the stored weather,
// and its upper air is that of the stored wind file, not the one in use before.
void TestStoredWeather::loadFollowsTheWeather()
{
    testsupport::FixedClock clock(2026, 12, 13, 12, 0);
    // Created without the placeholder wind file, so a real wind file can be written in its place.
    StoredStart start(false);
    start.home.writeFile(start.folder + QStringLiteral("202612131150.gz"),
                         testsupport::ReadData(QStringLiteral("history/grib_0600.gz")));
    start.home.writeFile(start.folder + QStringLiteral("202612131150.wx"),
                         "[METAR]\n" + testsupport::ReadData(QStringLiteral("weather/metar_section.txt")) +
                             "[/METAR]\n");
    ControllerHistoryWX* history = start.History();
    // Puts the window into historical weather at 10:15, before the stored snapshot's time.
    history->SetHistoryTime(QDateTime(QDate(2026, 12, 13), QTime(10, 15), Qt::UTC));
    history->SetHistoryWeather(true);
    auto* label = start.view->findChild<QLabel*>(QStringLiteral("label_weatherTime"));
    // The label starts at 10:15, so any change to it comes from the loaded snapshot.
    start.view->Backend().WeatherPanel().SetWeatherTime(QStringLiteral("2026-12-13 10:15 UTC"));
    // The spy is made before the load, so it catches the fetch of the stored wind file.
    QSignalSpy fetched(ControllerTestAccess::GetUpperAirFetcher(start.controller), &UpperAirFetcher::sigGribFetched);

    start.runner.onDialog = [](QDialog& dialog) {
        dialog.findChild<QListWidget*>(QStringLiteral("listWidget_files"))->setCurrentRow(0);
        return int(QDialog::Accepted);
    };
    start.view->FindAction(QStringLiteral("action_loadwx"))->trigger();
    QVERIFY(history->IsStoredWeather());
    // Once its bundle took over; in the form of the panel's other times, not Qt's default one.
    QTRY_COMPARE_WITH_TIMEOUT(label->text(), QStringLiteral("2026-12-13 11:50 UTC"), 30000);
    // The signal may already have come while the label was awaited, so the spy's count is checked
    // before waiting.
    QVERIFY(fetched.count() == 1 || fetched.wait(30000));
    QCOMPARE(fetched.first().first().toInt(), 1);
    aviation::weather::Grib grib;
    // A wind value is found at a point near the snapshot's position, which shows that the stored
    // wind file is the one in use.
    QVERIFY(ControllerTestAccess::GetWeatherWrapper(start.controller)->GetGrib(aviation::Position(50.03, 8.57), grib));
}

QTEST_MAIN(TestStoredWeather)
#include "tst_storedweather.moc"

/*
 * Drives the weather panel on its own, with no program around it. Each test builds a
 * MainWidgetWeather, feeds it decoded Metar objects through DisplayMetar, and reads back the raw
 * list, its item colours and tool tips, the request field and the floating window the panel opens.
 * Context menus block in their own event loop, so AnswerNextMenu queues a zero-delay timer before
 * OnContextMenu is called; the timer finds the open popup, records it and picks an entry by
 * keyboard. WindowLookup swaps the simulator window finder for a lambda, so placement can be
 * checked without a simulator. init clears that hook before every test, so no lookup carries over
 * from one test to the next.
 */
#include <QtTest>

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QCompleter>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRect>
#include <QSignalSpy>
#include <QTextDocument>

#include <functional>

#include "aviation/metar.h"
#include "platform/simwindowfinder.h"
#include "ui/mainwidgetweather.h"
#include "ui/widgetmetarundock.h"

using aviation::weather::Metar;

namespace {

// Two reports for the same station with different text, so a test can tell a repeat from a new
// line.
const QString kEddf = QStringLiteral("EDDF 141250Z 27010KT 9999 FEW030 12/05 Q1015");
const QString kEddfLater = QStringLiteral("EDDF 141320Z 28012KT 9999 SCT035 13/05 Q1014");

// The position is set away from 0/0 because the panel treats a report at exactly 0/0 as none; see
// noPositionShowsNotFound.
Metar MakeMetar(const QString& raw, const QString& icao = QStringLiteral("EDDF"), const QString& taf = QString())
{
    Metar metar(raw.toStdWString());
    metar.Decode();
    metar.SetICAO(icao.toStdWString());
    metar.SetName(L"Frankfurt Main");
    metar.SetLatitude(50.03);
    metar.SetLongitude(8.57);
    metar.SetTaf(taf.toStdWString());
    return metar;
}

// What the next popup menu offered and whether the chosen action could be picked.
struct MenuRecord
{
    // The menu's title, which the panel's list menu gives as "Context menu".
    QString title;
    QStringList actions;
    // One entry per action, in the same order as actions, so tests compare the enabled pattern
    // position by position.
    QList<bool> enabled;
    // Stays false when no popup appeared within the retries; OpenFloating treats that as failure.
    bool shown = false;
};

// Answers the next popup menu from inside its event loop: records it, then picks `choice` by
// keyboard when it is enabled, or closes the menu.
void AnswerNextMenu(const QString& choice, MenuRecord* record, int attempts = 100)
{
    // The timer fires inside the menu's exec loop, which begins only after the caller enters
    // OnContextMenu. Queuing it before that call is what lets it run while the menu is open.
    QTimer::singleShot(0, qApp, [=]() {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) {
            // Each retry queues a fresh timer, so up to 100 event-loop turns pass before giving
            // up. In that case the record is left untouched and shown stays false.
            if (attempts > 0) {
                AnswerNextMenu(choice, record, attempts - 1);
            }
            return;
        }
        record->shown = true;
        record->title = menu->title();
        // Every action is recorded even after a match, so actions and enabled always list the
        // whole menu. A matching action that is disabled is never picked.
        QAction* picked = nullptr;
        for (QAction* action : menu->actions()) {
            record->actions << action->text();
            record->enabled << action->isEnabled();
            if (action->text() == choice && action->isEnabled()) {
                picked = action;
            }
        }
        if (picked) {
            // Making the action active and pressing Return triggers it as a user would; the menu
            // then closes and exec returns.
            menu->setActiveAction(picked);
            QTest::keyClick(menu, Qt::Key_Return);
        } else {
            // Closing without a pick still ends the menu's loop, so an empty or disabled choice
            // never leaves the test hanging. RunListMenu with an empty string uses this to read
            // the menu only.
            menu->close();
        }
    });
}

// Records the window classes asked for and answers with a rectangle for one of them.
class WindowLookup
{
public:
    // Answers only for answeringClass; every other class gets false, so the finder goes on to its
    // next class. The lambda captures this, so the object must outlive any lookup, and the
    // destructor clears the hook.
    WindowLookup(const QString& answeringClass, const QRect& rect)
    {
        platform::SetSimulatorWindowLookup([this, answeringClass, rect](const QString& windowClass, QRect& out) {
            asked << windowClass;
            if (windowClass != answeringClass) {
                return false;
            }
            out = rect;
            return true;
        });
    }
    ~WindowLookup() { platform::SetSimulatorWindowLookup({}); }

    // Every class asked, in order, including those answered false, so a test sees which classes
    // were tried before the answering one.
    QStringList asked;
};

} // namespace

class TestMainWidgetWeather : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void formAtStart();
    void sameTextAddsOneLine();
    void clearContentKeepsLastText();
    void taf_data();
    void taf();
    void noPositionShowsNotFound();
    void landReportsTakeStationName();
    void linesAlternateNewestFirst();
    void toolTipDescribesReport();
    void copyMetar();
    void doubleClickOnUnknownLine();
    void request_data();
    void request();
    void backgroundIcao();
    void enableButtonAndWeatherTime();
    void oneClickWithCompleterOpen();

    void floatingWindowOpensOnce();
    void floatingWindowFollowsNewReports();
    void floatingWindowPlacedOverSimulator_data();
    void floatingWindowPlacedOverSimulator();
    void floatingWindowDrags();
    void floatingWindowShowsTagsAsText();

private:
    QListWidget* List(MainWidgetWeather& panel)
    {
        return panel.findChild<QListWidget*>(QStringLiteral("listWidget_metarRaw"));
    }
    QStringList Lines(MainWidgetWeather& panel)
    {
        QStringList lines;
        QListWidget* list = List(panel);
        for (int row = 0; row < list->count(); ++row) {
            lines << list->item(row)->text();
        }
        return lines;
    }
    // The answer is queued before the menu opens, because OnContextMenu blocks until the menu
    // closes.
    MenuRecord RunListMenu(MainWidgetWeather& panel, const QString& choice)
    {
        MenuRecord record;
        AnswerNextMenu(choice, &record);
        panel.OnContextMenu(QPoint(5, 5));
        return record;
    }
    // Returns null if no menu appeared. Otherwise it returns whatever floating child the panel
    // holds, which is also null if the entry was disabled.
    WidgetMetarUndock* OpenFloating(MainWidgetWeather& panel)
    {
        const MenuRecord record = RunListMenu(panel, QStringLiteral("New metar window on top"));
        if (!record.shown) {
            return nullptr;
        }
        return panel.findChild<WidgetMetarUndock*>();
    }
};

void TestMainWidgetWeather::init()
{
    // Resets the lookup before every test, so each placement starts with no simulator window
    // found.
    platform::SetSimulatorWindowLookup({});
}

void TestMainWidgetWeather::formAtStart()
{
    MainWidgetWeather panel;
    QCOMPARE(panel.windowTitle(), QStringLiteral("Weather"));
    QCOMPARE(List(panel)->count(), 0);
    QVERIFY(List(panel)->wordWrap());
    QCOMPARE(List(panel)->contextMenuPolicy(), Qt::CustomContextMenu);
    auto* edit = panel.findChild<QLineEdit*>(QStringLiteral("lineEdit_GetMetar"));
    QVERIFY(edit);
    // The field itself cuts typing at four characters.
    QCOMPARE(edit->maxLength(), 4);
    QCOMPARE(panel.GetMetarLineEdit(), edit);
    QCOMPARE(panel.findChild<QPushButton*>(QStringLiteral("pushButton_searchMetar"))->text(),
             QStringLiteral("Get Metar"));
    QVERIFY(panel.findChild<QLabel*>(QStringLiteral("label_weatherTime"))->text().isEmpty());
    QVERIFY(!panel.findChild<WidgetMetarUndock*>());
    QVERIFY(!panel.windowIcon().isNull());
}

void TestMainWidgetWeather::sameTextAddsOneLine()
{
    MainWidgetWeather panel;
    panel.DisplayMetar(MakeMetar(kEddf));
    // A repeat of the newest line's text adds nothing.
    panel.DisplayMetar(MakeMetar(kEddf));
    QCOMPARE(Lines(panel), QStringList({kEddf}));
    panel.DisplayMetar(MakeMetar(kEddfLater));
    // Only the newest line is compared: the same text after a different one is added again, giving
    // three lines, newest first.
    panel.DisplayMetar(MakeMetar(kEddf));
    QCOMPARE(Lines(panel), QStringList({kEddf, kEddfLater, kEddf}));
}

void TestMainWidgetWeather::clearContentKeepsLastText()
{
    MainWidgetWeather panel;
    panel.DisplayMetar(MakeMetar(kEddf));
    panel.DisplayMetar(MakeMetar(kEddfLater));

    const MenuRecord record = RunListMenu(panel, QStringLiteral("Clear Content"));
    QVERIFY(record.shown);
    QCOMPARE(record.title, QStringLiteral("Context menu"));
    // Exactly these three entries, in this order; the positional checks on enabled further down
    // rely on it.
    QCOMPARE(record.actions, QStringList({"Clear Content", "Copy Metar", "New metar window on top"}));
    QCOMPARE(List(panel)->count(), 0);

    // The list is empty, yet the later report, the last one shown before clearing, still counts as
    // a repeat and adds no line; the other report then does.
    panel.DisplayMetar(MakeMetar(kEddfLater));
    QCOMPARE(List(panel)->count(), 0);
    panel.DisplayMetar(MakeMetar(kEddf));
    QCOMPARE(Lines(panel), QStringList({kEddf}));
}

void TestMainWidgetWeather::taf_data()
{
    QTest::addColumn<QString>("taf");
    QTest::addColumn<QString>("expected");
    // A TAF of ten characters or fewer is dropped. From eleven on, it is appended after a blank
    // and a line break with a "TAF " prefix, even when it already starts with TAF.
    QTest::newRow("ten characters left out") << "TAF EDDF 1" << kEddf;
    QTest::newRow("eleven characters shown") << "TAF EDDF 14" << kEddf + " \nTAF TAF EDDF 14";
    // "\r\n" and two blanks make four blanks, halved once to two.
    QTest::newRow("line ends, tabs and blanks cleaned")
        << "EDDF 1412/1518\r\n  27010KT\tCAVOK   BECMG" << kEddf + " \nTAF EDDF 1412/1518  27010KT CAVOK  BECMG";
}

void TestMainWidgetWeather::taf()
{
    QFETCH(QString, taf);
    QFETCH(QString, expected);
    MainWidgetWeather panel;
    panel.DisplayMetar(MakeMetar(kEddf, QStringLiteral("EDDF"), taf));
    QCOMPARE(Lines(panel), QStringList({expected}));
}

void TestMainWidgetWeather::noPositionShowsNotFound()
{
    MainWidgetWeather panel;
    Metar nothing;
    // An empty Metar has no position and shows "No metar found"; the second one repeats that text
    // and adds nothing.
    panel.DisplayMetar(nothing);
    panel.DisplayMetar(nothing);
    QCOMPARE(Lines(panel), QStringList({"No metar found"}));

    // A report at exactly 0/0 counts as none, TAF and all.
    Metar atZero = MakeMetar(kEddf, QStringLiteral("EDDF"), QStringLiteral("TAF EDDF 1412/1518 27010KT"));
    atZero.SetLatitude(0.0);
    atZero.SetLongitude(0.0);
    // Even with a TAF, the 0/0 report gives "No metar found" again, the same text as the newest
    // line, so the count stays at one.
    panel.DisplayMetar(atZero);
    QCOMPARE(List(panel)->count(), 1);

    // Only one coordinate at zero is a real place.
    Metar onEquator = MakeMetar(kEddf);
    onEquator.SetLatitude(0.0);
    // With only the latitude at zero, the report itself is shown, above the older notice.
    panel.DisplayMetar(onEquator);
    QCOMPARE(Lines(panel), QStringList({kEddf, "No metar found"}));
}

void TestMainWidgetWeather::landReportsTakeStationName()
{
    MainWidgetWeather panel;
    const QString land = QStringLiteral("LAND 141200Z 27010KT 9999 LAND");
    // A text starting with LAND has every LAND replaced by the station name, here at both ends.
    panel.DisplayMetar(MakeMetar(land, QStringLiteral("10637")));
    QCOMPARE(Lines(panel), QStringList({"Frankfurt Main 141200Z 27010KT 9999 Frankfurt Main"}));
    // The text before the replacement is what a repeat is compared with.
    panel.DisplayMetar(MakeMetar(land, QStringLiteral("10637")));
    QCOMPARE(List(panel)->count(), 1);

    const QString notFirst = QStringLiteral("SHIP 141200Z 27010KT LAND");
    // Only a text that starts with LAND is rewritten; a LAND further in stays, and the new line
    // sits on top at row 0.
    panel.DisplayMetar(MakeMetar(notFirst, QStringLiteral("SHIP")));
    QCOMPARE(List(panel)->item(0)->text(), notFirst);
}

void TestMainWidgetWeather::linesAlternateNewestFirst()
{
    MainWidgetWeather panel;
    const QStringList texts{kEddf, kEddfLater, QStringLiteral("EDDM 141250Z 09005KT CAVOK 10/02 Q1020"),
                            QStringLiteral("EDDH 141250Z 20008KT 9999 BKN012 09/07 Q1011")};
    for (const QString& text : texts) {
        // The station code is taken from the text's first four characters, and every text differs
        // from the one before, so all four are listed.
        panel.DisplayMetar(MakeMetar(text, text.left(4)));
    }
    QListWidget* list = List(panel);
    QCOMPARE(list->count(), 4);
    QCOMPARE(list->item(0)->text(), texts.last());
    QCOMPARE(list->item(3)->text(), texts.first());
    const QColor white(255, 255, 255);
    const QColor grey(240, 240, 240);
    // Each row is white or light grey and differs from the row above, so the colours alternate
    // down the list.
    for (int row = 0; row < 4; ++row) {
        const QColor colour = list->item(row)->background().color();
        QVERIFY2(colour == white || colour == grey, qPrintable(colour.name()));
        if (row > 0) {
            QVERIFY(colour != list->item(row - 1)->background().color());
        }
    }

    // The counter belongs to the program, not the panel: a second panel goes on alternating.
    const QColor lastColour = list->item(0)->background().color();
    // With only two colours, a first line that differs from the first panel's newest one shows
    // that the counter moved on rather than starting over.
    MainWidgetWeather second;
    second.DisplayMetar(MakeMetar(kEddf));
    QVERIFY(List(second)->item(0)->background().color() != lastColour);
}

void TestMainWidgetWeather::toolTipDescribesReport()
{
    MainWidgetWeather panel;
    Metar metar = MakeMetar(kEddf);
    metar.SetName(L"<b>Rhein</b> & Main");
    // The name carries markup and an ampersand; the tool tip must still equal the report's info
    // text for index 0, character for character.
    panel.DisplayMetar(metar);
    const QString info = QString::fromStdWString(metar.GetInfoText(0));
    QCOMPARE(List(panel)->item(0)->toolTip(), info);
    QVERIFY(info.contains(QStringLiteral("Name: <b>Rhein</b> & Main")));
    // Shown as plain text: the outside name stays literal.
    QVERIFY(!Qt::mightBeRichText(List(panel)->item(0)->toolTip()));

    metar = MakeMetar(kEddfLater);
    // A Synop visibility adds one line after the info text, in metres.
    metar.SetSynopVisibility(800);
    panel.DisplayMetar(metar);
    QCOMPARE(List(panel)->item(0)->toolTip(),
             QString::fromStdWString(metar.GetInfoText(0)) + QStringLiteral("\nVis from Synop: 800m"));
}

void TestMainWidgetWeather::copyMetar()
{
    MainWidgetWeather panel;
    panel.DisplayMetar(MakeMetar(kEddf));
    panel.DisplayMetar(MakeMetar(kEddfLater));

    QApplication::clipboard()->setText(QStringLiteral("before"));
    // With nothing selected, Copy Metar leaves the clipboard as it was.
    List(panel)->clearSelection();
    RunListMenu(panel, QStringLiteral("Copy Metar"));
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("before"));

    // The newest report sits at row 0, so row 1 is the older one and the copied text is kEddf.
    List(panel)->setCurrentRow(1);
    const MenuRecord record = RunListMenu(panel, QStringLiteral("Copy Metar"));
    QVERIFY(record.shown);
    QCOMPARE(QApplication::clipboard()->text(), kEddf);
}

void TestMainWidgetWeather::doubleClickOnUnknownLine()
{
    MainWidgetWeather panel;
    // Row 0 is the report and row 1 the "No metar found" line; double-clicking either one adds no
    // line and removes none.
    panel.DisplayMetar(Metar());
    panel.DisplayMetar(MakeMetar(kEddf));
    QListWidget* list = List(panel);
    emit list->itemDoubleClicked(list->item(0));
    emit list->itemDoubleClicked(list->item(1));
    QCOMPARE(list->count(), 2);
}

void TestMainWidgetWeather::request_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("byReturn");
    QTest::addColumn<QString>("requested");
    // The field is upper-cased in place before the request, and the request carries that text. An
    // empty field sends nothing, by button or by Return.
    QTest::newRow("lower case by button") << "eddf" << false << "EDDF";
    QTest::newRow("mixed case by return") << "kJfK" << true << "KJFK";
    // Length is not checked: a two-letter code is still requested.
    QTest::newRow("short code still asked") << "ed" << false << "ED";
    QTest::newRow("empty asks nothing") << "" << false << "";
    QTest::newRow("empty by return") << "" << true << "";
}

void TestMainWidgetWeather::request()
{
    QFETCH(QString, typed);
    QFETCH(bool, byReturn);
    QFETCH(QString, requested);
    MainWidgetWeather panel;
    QSignalSpy spy(&panel, &MainWidgetWeather::OnMetarRequest);
    auto* edit = panel.findChild<QLineEdit*>(QStringLiteral("lineEdit_GetMetar"));
    edit->setText(typed);
    if (byReturn) {
        QTest::keyClick(edit, Qt::Key_Return);
    } else {
        panel.findChild<QPushButton*>(QStringLiteral("pushButton_searchMetar"))->click();
    }
    QCOMPARE(edit->text(), requested);
    if (requested.isEmpty()) {
        QCOMPARE(spy.count(), 0);
    } else {
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toString(), requested);
    }
}

void TestMainWidgetWeather::backgroundIcao()
{
    MainWidgetWeather panel;
    auto* edit = panel.findChild<QLineEdit*>(QStringLiteral("lineEdit_GetMetar"));
    const QColor normal = edit->palette().color(QPalette::Active, QPalette::Text);
    QVERIFY(normal != QColor(Qt::red));

    // An unknown code turns the text red in every palette group and switches auto-fill on.
    panel.OnBackgroundIcao(QStringLiteral("XXXX"));
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        QCOMPARE(edit->palette().color(group, QPalette::Text), QColor(Qt::red));
    }
    QVERIFY(edit->autoFillBackground());

    // A true second argument restores the normal colour; false gives red again, as the
    // one-argument call did.
    panel.OnBackgroundIcao(QStringLiteral("EDDF"), true);
    QCOMPARE(edit->palette().color(QPalette::Active, QPalette::Text), normal);

    panel.OnBackgroundIcao(QStringLiteral("XX"), false);
    QCOMPARE(edit->palette().color(QPalette::Active, QPalette::Text), QColor(Qt::red));
}

void TestMainWidgetWeather::enableButtonAndWeatherTime()
{
    MainWidgetWeather panel;
    auto* button = panel.findChild<QPushButton*>(QStringLiteral("pushButton_searchMetar"));
    panel.OnEnableGetMetarButton(false);
    QVERIFY(!button->isEnabled());
    // With no argument, the call enables the button.
    panel.OnEnableGetMetarButton();
    QVERIFY(button->isEnabled());

    panel.SetWeatherTime(QStringLiteral("2026.12.13 12:00"));
    QCOMPARE(panel.findChild<QLabel*>(QStringLiteral("label_weatherTime"))->text(), QStringLiteral("2026.12.13 12:00"));
    // An empty time clears the label.
    panel.SetWeatherTime(QString());
    QVERIFY(panel.findChild<QLabel*>(QStringLiteral("label_weatherTime"))->text().isEmpty());

    // The age of outdated weather shows beside it, in warning colours, only while there is one.
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    auto* age = panel.findChild<QLabel*>(QStringLiteral("label_weatherAge"));
    QVERIFY(age && !age->isVisible());
    const QString outdated = QStringLiteral("Outdated weather: EDDF of 13 Dec 12:20 UTC, 4 days 0 h old");
    panel.SetWeatherAge(outdated);
    QVERIFY(age->isVisible());
    QCOMPARE(age->text(), outdated);
    QVERIFY(age->styleSheet().contains(QStringLiteral("font-weight: bold")));
    QVERIFY(!age->toolTip().isEmpty());
    panel.SetWeatherAge(QString());
    QVERIFY(!age->isVisible());

    // The upper air in use on a line of its own, wrapped, never widening the panel.
    auto* upperAir = panel.findChild<QLabel*>(QStringLiteral("label_upperAir"));
    const QString none =
        QStringLiteral("No upper air stored with this weather: the winds aloft are left to the simulator");
    // Measured before the text is set, so an equal width afterwards shows that the long line wraps
    // instead of widening the panel.
    const int widthBefore = panel.minimumSizeHint().width();
    panel.SetUpperAirInfo(none);
    QCOMPARE(upperAir->text(), none);
    QCOMPARE(upperAir->textFormat(), Qt::PlainText);
    QVERIFY(upperAir->isVisible());
    QCOMPARE(panel.minimumSizeHint().width(), widthBefore);
}

void TestMainWidgetWeather::oneClickWithCompleterOpen()
{
    MainWidgetWeather panel;
    panel.SetAirportIdents({QStringLiteral("EDDF"), QStringLiteral("EDDM"), QStringLiteral("LFPG")});
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    panel.activateWindow();
    QLineEdit* edit = panel.GetMetarLineEdit();
    edit->setFocus();
    QTRY_VERIFY(edit->hasFocus());
    // Typing opens the completer's popup, which the click below has to get past.
    QTest::keyClicks(edit, QStringLiteral("edd"));
    QWidget* popup = edit->completer()->popup();
    QTRY_VERIFY(popup->isVisible());

    // The click goes where a user's goes: to the window, which hands it to the open list first.
    QSignalSpy requested(&panel, &MainWidgetWeather::OnMetarRequest);
    auto* button = panel.findChild<QPushButton*>(QStringLiteral("pushButton_searchMetar"));
    const QPoint onButton = button->mapTo(&panel, button->rect().center());
    // Sent to the window handle at panel coordinates, so the open popup sees the click first; one
    // click must both close the popup and send one request.
    QTest::mouseClick(panel.windowHandle(), Qt::LeftButton, Qt::NoModifier, onButton);
    QTRY_COMPARE(requested.count(), 1);
    // The text is upper-cased but not completed: the request carries what was typed.
    QCOMPARE(requested.first().first().toString(), QStringLiteral("EDD"));
    QVERIFY(!popup->isVisible());

    // Without the list open a click asks once as well.
    QTest::mouseClick(panel.windowHandle(), Qt::LeftButton, Qt::NoModifier, onButton);
    QTRY_COMPARE(requested.count(), 2);
}

void TestMainWidgetWeather::floatingWindowOpensOnce()
{
    MainWidgetWeather panel;
    WidgetMetarUndock* floating = OpenFloating(panel);
    QVERIFY(floating);
    QVERIFY(floating->isVisible());
    QCOMPARE(floating->objectName(), QStringLiteral("WidgetMetarUndock"));
    const Qt::WindowFlags flags = floating->windowFlags();
    // A frameless tool window that stays on top and is deleted on close; the Close check below
    // therefore holds it through a QPointer.
    QVERIFY(flags.testFlag(Qt::Tool));
    QVERIFY(flags.testFlag(Qt::FramelessWindowHint));
    QVERIFY(flags.testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(floating->testAttribute(Qt::WA_DeleteOnClose));

    // Greyed out while open; opening directly does not make a second one.
    MenuRecord record = RunListMenu(panel, QStringLiteral("New metar window on top"));
    // The third entry, "New metar window on top", is disabled while a floating window exists.
    QCOMPARE(record.enabled, QList<bool>({true, true, false}));
    // Calling the slot directly while one is open still leaves a single window.
    panel.OnDlgMetarUndock();
    QCOMPARE(panel.findChildren<WidgetMetarUndock*>().size(), 1);

    // "Close" deletes it and the panel forgets it.
    QPointer<WidgetMetarUndock> guard(floating);
    MenuRecord closeRecord;
    AnswerNextMenu(QStringLiteral("Close"), &closeRecord);
    floating->OnContextMenu(QPoint(3, 3));
    QCOMPARE(closeRecord.title, QStringLiteral("Context menu"));
    QCOMPARE(closeRecord.actions, QStringList({"Close"}));
    // WA_DeleteOnClose defers the delete; delivering the posted DeferredDelete events makes it
    // happen before the guard is read.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(guard.isNull());

    // An empty choice only reads the menu: with the window gone, the entry is enabled again.
    record = RunListMenu(panel, QString());
    QCOMPARE(record.enabled, QList<bool>({true, true, true}));
    panel.DisplayMetar(MakeMetar(kEddf));
    // A second floating window can then be opened.
    QVERIFY(OpenFloating(panel));
}

void TestMainWidgetWeather::floatingWindowFollowsNewReports()
{
    MainWidgetWeather panel;
    panel.DisplayMetar(MakeMetar(kEddf));
    WidgetMetarUndock* floating = OpenFloating(panel);
    QVERIFY(floating);
    auto* label = floating->findChild<QLabel*>(QStringLiteral("label_metar"));
    // Opened after a report, the label still holds the placeholder "Metar"; only a new line
    // reaches it.
    QCOMPARE(label->text(), QStringLiteral("Metar"));

    panel.DisplayMetar(MakeMetar(kEddf));
    // A repeat adds no line, so the label keeps its text.
    QCOMPARE(label->text(), QStringLiteral("Metar"));
    panel.DisplayMetar(MakeMetar(kEddfLater));
    QCOMPARE(label->text(), kEddfLater);
    panel.DisplayMetar(MakeMetar(QStringLiteral("LAND 141200Z 27010KT"), QStringLiteral("10637")));
    // The label gets the same LAND replacement as the list.
    QCOMPARE(label->text(), QStringLiteral("Frankfurt Main 141200Z 27010KT"));

    floating->SetText(QStringLiteral("direct"));
    QCOMPARE(label->text(), QStringLiteral("direct"));
}

void TestMainWidgetWeather::floatingWindowPlacedOverSimulator_data()
{
    QTest::addColumn<QString>("answering");
    QTest::addColumn<QStringList>("asked");
    // Classes are tried in the order AceApp, FS98MAIN, X-System until one answers, so each row's
    // asked list ends at its answering class.
    QTest::newRow("Prepar3D or FSX") << "AceApp" << QStringList({"AceApp"});
    QTest::newRow("FS2004") << "FS98MAIN" << QStringList({"AceApp", "FS98MAIN"});
    QTest::newRow("X-Plane") << "X-System" << QStringList({"AceApp", "FS98MAIN", "X-System"});
}

void TestMainWidgetWeather::floatingWindowPlacedOverSimulator()
{
    QFETCH(QString, answering);
    QFETCH(QStringList, asked);
    WindowLookup lookup(answering, QRect(100, 50, 1024, 768));
    MainWidgetWeather panel;
    panel.OnDlgMetarUndock();
    auto* floating = panel.findChild<WidgetMetarUndock*>();
    QVERIFY(floating);
    QCOMPARE(lookup.asked, asked);
    // Placed 20 pixels right of and below the answering window's corner: 100+20 and 50+20.
    QCOMPARE(floating->pos(), QPoint(120, 70));
}

void TestMainWidgetWeather::floatingWindowDrags()
{
    // Without a simulator window (this platform) it opens wherever it was put.
    MainWidgetWeather panel;
    panel.OnDlgMetarUndock();
    auto* floating = panel.findChild<WidgetMetarUndock*>();
    QVERIFY(floating);
    floating->move(200, 100);

    // A press at (10,10) and then a move to (40,25) with the left button held shift the window by
    // the difference, 30 and 15, taking it from 200,100 to 230,115.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 10), floating->mapToGlobal(QPoint(10, 10)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(floating, &press);
    QMouseEvent drag(QEvent::MouseMove, QPointF(40, 25), floating->mapToGlobal(QPoint(40, 25)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(floating, &drag);
    QCOMPARE(floating->pos(), QPoint(230, 115));

    // A move with no button held is a hover and leaves the window where it is.
    QMouseEvent hover(QEvent::MouseMove, QPointF(70, 40), floating->mapToGlobal(QPoint(70, 40)), Qt::NoButton,
                      Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(floating, &hover);
    QCOMPARE(floating->pos(), QPoint(230, 115));
}

void TestMainWidgetWeather::floatingWindowShowsTagsAsText()
{
    MainWidgetWeather panel;
    panel.OnDlgMetarUndock();
    // Found through the panel, so the floating window's label is among the panel's children.
    auto* label = panel.findChild<QLabel*>(QStringLiteral("label_metar"));
    QVERIFY(label);
    const QString tagged = QStringLiteral("<img src=x>EDDF 141250Z 27010KT");
    panel.DisplayMetar(MakeMetar(tagged));
    QCOMPARE(label->text(), tagged);
    // Plain-text format keeps the tag as literal characters instead of rendering an image.
    QCOMPARE(label->textFormat(), Qt::PlainText);
}

QTEST_MAIN(TestMainWidgetWeather)
#include "tst_mainwidgetweather.moc"

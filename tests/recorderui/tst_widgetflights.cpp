/*
 * Tests the recorded-flights browser: paging through the table, the text of each cell, how damaged
 * files are listed, deleting with a confirmation, refusing to delete outside the flights folder,
 * sorting, the map window it owns and the warning shown when a file cannot be read. The Browser
 * fixture creates program settings in a temporary home and writes numbered flights into the
 * flights folder. Open then builds the window, which fills its table during construction, so any
 * damage to the files must be done before Open. A FakePrompt stands in for every question and
 * message box, recording what is asked and answering from a queue.
 */
#include <QtTest>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>

#include <memory>

#include "map/graphicviewmap.h"
#include "recorderui/widgetflightmap.h"
#include "recorderui/widgetflights.h"
#include "services/settings.h"
#include "support/fakeprompt.h"
#include "support/flightfiles.h"
#include "support/programsettings.h"
#include "support/temporaryhome.h"

using testsupport::NumberedFlight;
using testsupport::NumberedFlightName;

namespace {

// A browser on a fresh work folder holding count numbered flights.
struct Browser
{
    // With createFolder false nothing is written, and written is true only if the flights folder
    // really does not exist. missingFolder therefore starts from a folder that is absent.
    explicit Browser(int count, bool createFolder = true)
    {
        // The members are built before this body runs, so the temporary home is already in place
        // when the settings are created inside it.
        settings = testsupport::ProgramSettings();
        folder = settings->getFlightsFolder();
        if (createFolder) {
            written = testsupport::WriteNumberedFlights(folder, count);
        } else {
            written = !QDir(folder).exists();
        }
    }

    // Each call builds a fresh window on the same settings and folder, dropping any earlier one.
    // The fake prompt is attached right after construction.
    WidgetFlights& Open()
    {
        window = std::make_unique<WidgetFlights>(settings.get());
        window->SetPrompt(&prompt);
        return *window;
    }

    // The child widgets are looked up by their object names. Label dereferences its result
    // directly, so it needs a window that has been opened.
    QTableWidget* Table() const { return window->findChild<QTableWidget*>(QStringLiteral("tableWidget_flights")); }
    QString Label() const { return window->findChild<QLabel*>(QStringLiteral("label_pagecurrent"))->text(); }
    QToolButton* Button(const char* name) const { return window->findChild<QToolButton*>(QLatin1String(name)); }

    // The ids of the shown rows, top to bottom.
    QList<int> Ids() const
    {
        QList<int> ids;
        for (int row = 0; row < Table()->rowCount(); ++row) {
            // The id is read from column 0's display data as a number, so the order matches what
            // the table shows after sorting.
            ids << Table()->item(row, 0)->data(Qt::DisplayRole).toInt();
        }
        return ids;
    }

    QPushButton* RowButton(int row, const char* name) const
    {
        // Column 8 is the "Action" column. Its cell holds a widget that carries the show and
        // delete buttons.
        return Table()->cellWidget(row, 8)->findChild<QPushButton*>(QLatin1String(name));
    }

    // Gives the absolute path of numbered flight n in the flights folder. This is the path the
    // window stores in its rows and buttons.
    QString Path(int n) const { return QDir(folder).absoluteFilePath(NumberedFlightName(n)); }

    testsupport::TemporaryHome home;
    std::unique_ptr<Settings> settings;
    QString folder;
    bool written = false;
    testsupport::FakePrompt prompt;
    std::unique_ptr<WidgetFlights> window;
};

// Builds a half-open range: Range(20, 25) gives 20, 21, 22, 23, 24.
QList<int> Range(int first, int end)
{
    QList<int> ids;
    for (int id = first; id < end; ++id) {
        ids << id;
    }
    return ids;
}

// Reads the labels of the map window's scene, sorted, so which flight is shown can be checked by
// its two airport names.
QStringList LabelsOn(GraphicViewMap* map)
{
    QStringList labels;
    for (QGraphicsItem* item : map->scene()->items()) {
        if (auto* text = dynamic_cast<QGraphicsTextItem*>(item)) {
            labels << text->toPlainText();
        }
    }
    labels.sort();
    return labels;
}

} // namespace

class TestWidgetFlights : public QObject
{
    Q_OBJECT

private slots:
    void paging_data();
    void paging();
    void missingFolder();
    void cells();
    void notAFlightListedUnreadable_data();
    void notAFlightListedUnreadable();
    void deletion_data();
    void deletion();
    void unlistedFileKept_data();
    void unlistedFileKept();
    void sortingKeepsRowsWhole();
    void mapWindowOwned();
    void unreadableFileSaysWhy_data();
    void unreadableFileSaysWhy();
};

void TestWidgetFlights::paging_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("last");
    QTest::addColumn<QList<int>>("ids");

    // With 25 flights and the default 10 per page there are 3 pages. The last page holds ids 20 to
    // 24, and the "last" button shows the page count.
    QTest::newRow("first page") << 25 << QStringList{} << "1 of 3" << "3" << Range(0, 10);
    QTest::newRow("last page") << 25 << QStringList{"last"} << "3 of 3" << "3" << Range(20, 25);
    QTest::newRow("all on one page") << 25 << QStringList{"per:all"} << "1 of 1" << "1" << Range(0, 25);
    QTest::newRow("next on the last page stays") << 25 << QStringList{"last", "next"} << "3 of 3" << "3"
                                                 << Range(20, 25);
    QTest::newRow("back after next on the last page") << 25 << QStringList{"last", "next", "back"} << "2 of 3"
                                                      << "3" << Range(10, 20);
    QTest::newRow("back on page 1 stays") << 25 << QStringList{"back"} << "1 of 3" << "3" << Range(0, 10);
    QTest::newRow("next after back on page 1") << 25 << QStringList{"back", "next"} << "2 of 3" << "3"
                                               << Range(10, 20);
    QTest::newRow("first after last") << 25 << QStringList{"last", "first"} << "1 of 3" << "3" << Range(0, 10);
    // Changing the page size goes back to page 1. With 5 per page, 25 flights make 5 pages.
    QTest::newRow("a new page size shows page 1") << 25 << QStringList{"last", "per:5"} << "1 of 5" << "5"
                                                  << Range(0, 5);
    // With 20 flights, exactly two full pages, the count stays 2 and does not become 3.
    QTest::newRow("a page exactly full") << 20 << QStringList{"last"} << "2 of 2" << "2" << Range(10, 20);
    // An empty folder reads "1 of 0". Next and last do nothing, and no row is shown.
    QTest::newRow("empty folder") << 0 << QStringList{"next", "last"} << "1 of 0" << "0" << QList<int>{};
}

void TestWidgetFlights::paging()
{
    QFETCH(int, count);
    QFETCH(QStringList, steps);

    Browser browser(count);
    QVERIFY(browser.written);
    WidgetFlights& window = browser.Open();
    QCOMPARE(window.windowTitle(), QStringLiteral("Recorded Flights"));
    for (const QString& step : steps) {
        if (step.startsWith(QStringLiteral("per:"))) {
            auto* perPage = window.findChild<QComboBox*>(QStringLiteral("comboBox_itemsPerPage"));
            // Drops the "per:" prefix and picks the remaining text, such as "5" or "all", in the
            // page-size box.
            perPage->setCurrentText(step.mid(4));
        } else {
            // Each step names a button by suffix, so "next" clicks toolButton_pagenext.
            browser.Button(("toolButton_page" + step.toLatin1()).constData())->click();
        }
    }
    QTEST(browser.Label(), "label");
    QTEST(browser.Button("toolButton_pagelast")->text(), "last");
    QTEST(browser.Ids(), "ids");
    // The flights kept for the page must match the table's row count, so there are no hidden or
    // extra entries.
    QCOMPARE(window.GetPageFlights().size(), browser.Table()->rowCount());
}

void TestWidgetFlights::missingFolder()
{
    Browser browser(0, false);
    QVERIFY(browser.written);
    WidgetFlights& window = browser.Open();
    // ReadFlights reports false for a folder that does not exist and leaves the pager at "1 of 0".
    QVERIFY(!window.ReadFlights(browser.folder));
    QCOMPARE(browser.Label(), QStringLiteral("1 of 0"));
    QCOMPARE(browser.Button("toolButton_pagelast")->text(), QStringLiteral("0"));
    QCOMPARE(browser.Table()->rowCount(), 0);
}

void TestWidgetFlights::cells()
{
    Browser browser(5);
    QVERIFY(browser.written);
    // Flight 2 was saved when the connection ended in the cruise: no landing.
    Flight unfinished = NumberedFlight(2);
    // A null landing time and a zero rate stand for a flight that never landed. The table shows
    // "unfinished" and "--" for it.
    unfinished.landingTime = QDateTime();
    unfinished.landingRate = 0;
    QVERIFY(unfinished.Save(browser.Path(2)));
    // Flight 1 never took off; its texts look like markup.
    Flight grounded = NumberedFlight(1);
    // A null take-off time leaves the Take-Off cell empty. The markup name must appear as literal
    // text.
    grounded.takeOffTime = QDateTime();
    grounded.aircraftName = QStringLiteral("<b>Bold</b>");
    QVERIFY(grounded.Save(browser.Path(1)));
    // Flight 3 was first seen in the air and its departure never seen.
    Flight inTheAir = NumberedFlight(3);
    inTheAir.takeOffTime = QDateTime();
    inTheAir.dep = QStringLiteral("--");
    QVERIFY(inTheAir.Save(browser.Path(3)));
    // Flight 4 is the first 300 bytes of its file: a whole header, whose landing is no flight's.
    {
        QFile file(browser.Path(4));
        QVERIFY(file.open(QIODevice::ReadWrite));
        // The size check makes sure the resize really removes the end of the file.
        QVERIFY(file.size() > 300);
        QVERIFY(file.resize(300));
    }

    browser.Open();
    QTableWidget* table = browser.Table();
    QStringList headers;
    for (int column = 0; column < table->columnCount(); ++column) {
        headers << table->horizontalHeaderItem(column)->text();
    }
    QCOMPARE(headers, (QStringList{"id", "A/C name", "Reg", "Dep", "Dest", "Take-Off", "Landing", "LandingRate",
                                   "Action"}));
    // Only the first eight columns hold text. Column 8 holds the buttons.
    const auto row = [table](int r) {
        QStringList texts;
        for (int column = 0; column < 8; ++column) {
            texts << table->item(r, column)->text();
        }
        return texts;
    };
    // Numbered flight n has registration D-E0n, departure D0n, destination A0n and a landing rate
    // of -(100 + n) ft/min. Row 0 shows all of them filled.
    QCOMPARE(row(0), (QStringList{"0", "Aircraft 0", "D-E00", "D00", "A00", "01.12.2026 10:00", "01.12.2026 10:50",
                                  "-100 ft/min"}));
    QCOMPARE(row(1), (QStringList{"1", "<b>Bold</b>", "D-E01", "D01", "A01", "", "01.12.2026 11:50", "-101 ft/min"}));
    QCOMPARE(row(2), (QStringList{"2", "Aircraft 2", "D-E02", "D02", "A02", "01.12.2026 12:00", "unfinished", "--"}));
    QCOMPARE(row(3), (QStringList{"3", "Aircraft 3", "D-E03", "--", "A03", "", "01.12.2026 13:50", "-103 ft/min"}));
    QCOMPARE(row(4), (QStringList{"4", "Aircraft 4", "D-E04", "D04", "A04", "01.12.2026 14:00", "cut short", "--"}));
    // A cut-short file still gives its header fields. Only the landing cell says "cut short", and
    // its tooltip gives the reason.
    QCOMPARE(table->item(4, 6)->toolTip(), QStringLiteral("the file is cut short: its list of positions has no end"));
    // The row keeps its file path in the first cell's UserRole data and tooltip, and in both
    // buttons' "filename" property.
    QCOMPARE(table->item(0, 0)->data(Qt::UserRole).toString(), browser.Path(0));
    QCOMPARE(table->item(0, 0)->toolTip(), browser.Path(0));
    QCOMPARE(browser.RowButton(0, "pushButton_show")->property("filename").toString(), browser.Path(0));
    QCOMPARE(browser.RowButton(0, "pushButton_delete")->property("filename").toString(), browser.Path(0));
    QVERIFY(table->isSortingEnabled());
    // The table cannot be edited, selects whole rows and hides its row numbers.
    QCOMPARE(table->editTriggers(), QAbstractItemView::NoEditTriggers);
    QCOMPARE(table->selectionBehavior(), QAbstractItemView::SelectRows);
    QVERIFY(table->verticalHeader()->isHidden());
}

void TestWidgetFlights::notAFlightListedUnreadable_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("binary garbage") << "garbage"
                                    << "it is not a flight file: it holds binary data";
    QTest::newRow("empty") << "empty"
                           << "the file is empty";
    QTest::newRow("no permission") << "locked"
                                   << "the file cannot be read (no permission)";
}

void TestWidgetFlights::notAFlightListedUnreadable()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    Browser browser(3);
    QVERIFY(browser.written);
    const QString path = browser.Path(1);
    QFile file(path);
    if (kind == QLatin1String("locked")) {
        // All permission bits are cleared. If the file can still be read, as it can for a user who
        // reads everything, the test restores the bits and skips.
        QVERIFY(file.setPermissions(QFileDevice::Permissions()));
        if (QFileInfo(path).isReadable()) {
            file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            QSKIP("Every file is readable for this user");
        }
    } else {
        // Opening write-only truncates the file, so the "empty" row leaves it at zero bytes.
        QVERIFY(file.open(QIODevice::WriteOnly));
        if (kind == QLatin1String("garbage")) {
            QByteArray bytes;
            // The multiplier 131 is odd, so every 256 consecutive values of i hit every byte value
            // once. The 2048 bytes therefore hold all 256 values eight times over.
            for (int i = 0; i < 2048; ++i)
                bytes.append(char((i * 131 + 7) % 256));
            file.write(bytes);
        }
        file.close();
    }
    browser.Open();
    // The permissions are restored only after Open has read the folder, so the listing saw the
    // locked file and the temporary home can still remove it.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    // Listed, so the user can delete it, and said to hold no flight, with the reason; no empty
    // fields passed off as a flight with a landing rate of 0.
    QCOMPARE(browser.Ids(), (QList<int>{0, 1, 2}));
    QTableWidget* table = browser.Table();
    // The name column carries "unreadable: " and the reason, departure stays blank and the rate
    // shows "--". Row 2 shows that the next file is still read normally.
    QCOMPARE(table->item(1, 1)->text(), QStringLiteral("unreadable: ") + reason);
    QCOMPARE(table->item(1, 7)->text(), QStringLiteral("--"));
    QCOMPARE(table->item(1, 3)->text(), QString());
    QCOMPARE(table->item(2, 3)->text(), QStringLiteral("D02"));
    // Showing a file that holds no flight is refused, with the reason in the tooltip, while
    // deleting it stays possible.
    QVERIFY(!browser.RowButton(1, "pushButton_show")->isEnabled());
    QVERIFY(browser.RowButton(1, "pushButton_show")->toolTip().contains(reason));
    QVERIFY(browser.RowButton(1, "pushButton_delete")->isEnabled());
}

void TestWidgetFlights::deletion_data()
{
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("goneBefore");
    QTest::addColumn<QString>("logged");
    QTest::addColumn<int>("level");
    QTest::addColumn<QStringList>("deps");

    // In "yes" the file is removed and a level-1 line is logged. In "no" nothing is logged and the
    // file stays. In "removed behind its back" the answer is yes but the remove fails, giving a
    // level-3 line, and the row is still dropped.
    QTest::newRow("yes") << true << false << "(Rec) - File removed: " << 1 << QStringList{"D00", "D02"};
    QTest::newRow("no") << false << false << QString() << -1 << QStringList{"D00", "D01", "D02"};
    QTest::newRow("removed behind its back") << true << true << "(Rec) - Can not remove file: " << 3
                                             << QStringList{"D00", "D02"};
}

void TestWidgetFlights::deletion()
{
    QFETCH(bool, answer);
    QFETCH(bool, goneBefore);
    QFETCH(QString, logged);
    QFETCH(int, level);
    QFETCH(QStringList, deps);

    Browser browser(3);
    QVERIFY(browser.written);
    WidgetFlights& window = browser.Open();
    QSignalSpy log(&window, &WidgetFlights::sigDebugString);
    const QString path = browser.Path(1);
    if (goneBefore) {
        QVERIFY(QFile::remove(path));
    }
    // The prompt answers from this queue and records each question's text, which must name the
    // file.
    browser.prompt.answers = {answer};
    browser.RowButton(1, "pushButton_delete")->click();

    QCOMPARE(browser.prompt.questions,
             QStringList{QStringLiteral("Do you really want to delete the recorded flight?\n\n") + path});
    // The file must exist exactly when the answer was no. In the third row it was already gone
    // before the click.
    QCOMPARE(QFileInfo::exists(path), !answer);
    QCOMPARE(log.size(), level < 0 ? 0 : 1);
    if (level >= 0) {
        QCOMPARE(log.first().at(0).toString(), logged + path);
        QCOMPARE(log.first().at(1).toInt(), level);
    }
    // Numbered again from 0 without gaps.
    QCOMPARE(browser.Ids(), Range(0, deps.size()));
    QStringList shown;
    for (int row = 0; row < browser.Table()->rowCount(); ++row) {
        shown << browser.Table()->item(row, 3)->text();
    }
    QCOMPARE(shown, deps);
    // Two of the three files remain when the answer was yes, and three remain when it was no.
    QCOMPARE(QDir(browser.folder).entryList({"*.flt"}, QDir::Files).size(), 2 + (answer ? 0 : 1));
}

void TestWidgetFlights::unlistedFileKept_data()
{
    QTest::addColumn<QString>("path");

    // Both paths end up in the parent of the flights folder. The second reaches it through "..",
    // which must not count as inside the folder.
    QTest::newRow("outside the flights folder") << "{work}/elsewhere.flt";
    QTest::newRow("out of the folder by ..") << "{flights}/../elsewhere.flt";
}

void TestWidgetFlights::unlistedFileKept()
{
    QFETCH(QString, path);
    Browser browser(2);
    QVERIFY(browser.written);
    // The {work} placeholder becomes the folder above the flights folder.
    path.replace(QStringLiteral("{work}"), QFileInfo(QDir(browser.folder).absolutePath()).absolutePath());
    path.replace(QStringLiteral("{flights}"), QDir(browser.folder).absolutePath());
    QVERIFY(NumberedFlight(5).Save(path));
    WidgetFlights& window = browser.Open();
    QSignalSpy log(&window, &WidgetFlights::sigDebugString);

    Flight unlisted = NumberedFlight(5);
    unlisted.fileName = path;
    browser.prompt.answers = {true};
    // DeleteFlight is called directly with a path that is not listed. With a yes queued, the file
    // must survive, a level-3 "Can not remove" line is logged and the listed rows stay as they
    // were.
    window.DeleteFlight(unlisted);
    QVERIFY(QFileInfo::exists(path));
    QCOMPARE(log.size(), 1);
    QCOMPARE(log.first().at(0).toString(), QStringLiteral("(Rec) - Can not remove file: ") + path);
    QCOMPARE(log.first().at(1).toInt(), 3);
    QCOMPARE(browser.Ids(), (QList<int>{0, 1}));
}

void TestWidgetFlights::sortingKeepsRowsWhole()
{
    Browser browser(12);
    QVERIFY(browser.written);
    WidgetFlights& window = browser.Open();
    // Setting "all" puts all 12 flights on one page. The window is shown and exposed so the mouse
    // click reaches a real header.
    window.findChild<QComboBox*>(QStringLiteral("comboBox_itemsPerPage"))->setCurrentText(QStringLiteral("all"));
    window.Init();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // The rows come sorted by id; a click on its header turns the order round, as numbers.
    QHeaderView* header = browser.Table()->horizontalHeader();
    // The click lands 5 pixels into the id column's header section.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionViewportPosition(0) + 5, 5));
    // The numeric order runs 11 down to 0. A text sort in descending order would have given 9, 8,
    // …, 2, 11, 10, 1, 0.
    QCOMPARE(browser.Ids(), (QList<int>{11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}));
    // The departure and the button's file name moved with the id, so sorting keeps every cell of a
    // row together.
    QCOMPARE(browser.Table()->item(0, 3)->text(), QStringLiteral("D11"));
    QCOMPARE(browser.RowButton(0, "pushButton_show")->property("filename").toString(), browser.Path(11));

    browser.RowButton(0, "pushButton_show")->click();
    WidgetFlightMap* map = window.GetMapWindow();
    QVERIFY(map->isVisible());
    // The map window has no parent widget, so it opens as a window of its own.
    QCOMPARE(map->parentWidget(), nullptr);
    QCOMPARE(LabelsOn(map->GetMap()), (QStringList{"A11", "D11"}));
}

void TestWidgetFlights::mapWindowOwned()
{
    Browser browser(1);
    QVERIFY(browser.written);
    WidgetFlights& window = browser.Open();
    // The QPointer turns null when the map window is destroyed, which the end of the test relies
    // on.
    QPointer<WidgetFlightMap> map = window.GetMapWindow();
    QVERIFY(map->isHidden());
    QSignalSpy closed(&window, &WidgetFlights::sigClosed);
    window.show();
    window.close();
    // Closing the browser emits sigClosed once.
    QCOMPARE(closed.size(), 1);

    // A file gone since the list was read opens no map.
    QVERIFY(QFile::remove(browser.Path(0)));
    browser.RowButton(0, "pushButton_show")->click();
    QVERIFY(map->isHidden());
    QCOMPARE(browser.prompt.shown.size(), 1);

    // Destroying the browser also destroys its map window, although the map has no parent widget.
    browser.window.reset();
    QVERIFY(map.isNull());
}

void TestWidgetFlights::unreadableFileSaysWhy_data()
{
    QTest::addColumn<QString>("damage");
    // What the box says after the path; empty: no box.
    QTest::addColumn<QString>("reason");
    // An empty reason means no warning box is expected and the second flight is shown.
    QTest::newRow("whole") << "none" << "";
    QTest::newRow("cut short") << "cut" << "The file is cut short: its list of positions has no end.";
    QTest::newRow("not a flight") << "garbage"
                                  << "It is not a flight file: it holds binary data.";
    QTest::newRow("vanished") << "removed" << "The file does not exist.";
}

void TestWidgetFlights::unreadableFileSaysWhy()
{
    QFETCH(QString, damage);
    QFETCH(QString, reason);
    Browser browser(2);
    QVERIFY(browser.written);
    WidgetFlights& window = browser.Open();
    QSignalSpy log(&window, &WidgetFlights::sigDebugString);
    // The first flight's track is on the map when the second is asked for.
    browser.RowButton(0, "pushButton_show")->click();
    QCOMPARE(LabelsOn(window.GetMapWindow()->GetMap()), (QStringList{"A00", "D00"}));
    const QString path = browser.Path(1);
    if (damage == QLatin1String("cut")) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        // Halving the file cuts its list of positions short.
        QVERIFY(file.resize(file.size() / 2));
    } else if (damage == QLatin1String("removed")) {
        QVERIFY(QFile::remove(path));
    } else if (damage == QLatin1String("garbage")) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Opening write-only truncates the file, so it ends up holding only these 300 bytes of
        // 0x01.
        file.write(QByteArray(300, '\x01'));
    }

    browser.RowButton(1, "pushButton_show")->click();
    if (reason.isEmpty()) {
        QVERIFY(browser.prompt.shown.isEmpty());
        QCOMPARE(LabelsOn(window.GetMapWindow()->GetMap()), (QStringList{"A01", "D01"}));
        return;
    }
    // The map keeps the flight it showed; the box says which file and why.
    QCOMPARE(LabelsOn(window.GetMapWindow()->GetMap()), (QStringList{"A00", "D00"}));
    QCOMPARE(browser.prompt.shown.size(), 1);
    QCOMPARE(browser.prompt.shown.first().icon, UserPrompt::Icon::Warning);
    QCOMPARE(browser.prompt.shown.first().title, QStringLiteral("Recorded Flights"));
    // The warning text gives the path, a blank line, and then the reason.
    QCOMPARE(browser.prompt.shown.first().text, QStringLiteral("The flight file could not be read:\n%1\n\n%2").arg(path, reason));
    QCOMPARE(log.size(), 1);
    // A level-3 line is logged that begins with the prefix and the path.
    QCOMPARE(log.first().at(1).toInt(), 3);
    QVERIFY(log.first().at(0).toString().startsWith(QStringLiteral("(Rec) - Can not read flight file: ") + path));
}

QTEST_MAIN(TestWidgetFlights)
#include "tst_widgetflights.moc"

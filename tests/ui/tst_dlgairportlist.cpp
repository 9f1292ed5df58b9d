/*
 * Tests DlgAirportList, which edits two local files: extra airports (kAirportsFile, ';'-separated
 * icao;name;country;elev;lat;lon) and ICAO renames (kOldIcaosFile, old,new). init gives each test
 * a fresh TemporaryHome and a WeatherWrapper holding EDDB and EDDH, and cleanup deletes both.
 * ScriptedDialog answers the dialog's new-airport prompt, overwrite question and context menus
 * from fields the test sets, so adding, erasing and exiting run without user input. Results are
 * read back through the tables, the stores and the written files via ReadLines.
 */
#include <QtTest>

#include <QAbstractButton>
#include <QAction>
#include <QDialogButtonBox>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include "aviation/position.h"
#include "aviation/station.h"
#include "navdata/navdataintern.h"
#include "support/filesizelimit.h"
#include "support/temporaryhome.h"
#include "support/testdata.h"
#include "support/textfile.h"
#include "ui/dlgairportlist.h"
#include "weather/weatherwrapper.h"

using aviation::weather::Station;

namespace {

// Every station made here has the country "Germany". Strings are converted to wide strings and the
// coordinates are wrapped in a Position.
Station MakeStation(const QString& icao, const QString& name, double lat, double lon, int elevation)
{
    return Station(icao.toStdWString(), name.toStdWString(), L"Germany", elevation, aviation::Position(lat, lon));
}

QStringList ReadLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // A file that cannot be opened reads as the single line "<missing>", so comparisons fail
        // with a readable value.
        return {QStringLiteral("<missing>")};
    }
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    // A final newline splits off an empty last piece, which is dropped so that line lists compare
    // as written.
    if (!lines.isEmpty() && lines.last().isEmpty()) {
        lines.removeLast();
    }
    return lines;
}

// The dialog with its prompts answered by the test; it knows the stores' airports and adds new
// ones to them, as the window's controller does.
class ScriptedDialog : public DlgAirportList
{
public:
    // The dialog gets the stores' current airports for searching and a callback that adds an
    // airport to those same stores.
    explicit ScriptedDialog(WeatherWrapper* weather)
        : DlgAirportList(weather->GetAirports(), [weather](const Station& airport) { weather->AddAirport(airport); })
    {
    }

    // The answer AskNewAirport returns. When it is false, the form counts as cancelled.
    bool enterAirport = true;
    // The station AskNewAirport hands out, even when enterAirport is false.
    Station entered;
    bool overwrite = false;
    // Counts AskOverwrite calls, so a test can check whether a known code was questioned.
    int overwriteAsked = 0;
    // Text of the action ExecMenu picks. No match returns null, as if the menu were dismissed.
    QString menuChoice;
    // Texts of all actions in the last menu, in order, cleared at each menu.
    QStringList menuOffered;

    QTableWidget* airportTable() { return findChild<QTableWidget*>(QStringLiteral("tableWidget_airport_add")); }
    QTableWidget* icaoTable() { return findChild<QTableWidget*>(QStringLiteral("tableWidget_icao_old_new")); }
    QLineEdit* edit(const char* name) { return findChild<QLineEdit*>(QLatin1String(name)); }

protected:
    bool AskNewAirport(Station& out) override
    {
        out = entered;
        return enterAirport;
    }
    bool AskOverwrite() override
    {
        ++overwriteAsked;
        return overwrite;
    }
    QAction* ExecMenu(QMenu& menu, QTableWidget*, const QPoint&) override
    {
        menuOffered.clear();
        QAction* chosen = nullptr;
        for (QAction* action : menu.actions()) {
            menuOffered << action->text();
            if (action->text() == menuChoice) {
                chosen = action;
            }
        }
        return chosen;
    }
};

// Centre of the row's first cell in viewport coordinates, the point passed to the context-menu
// handlers.
QPoint RowPoint(QTableWidget* table, int row)
{
    return table->visualItemRect(table->item(row, 0)).center();
}

QPoint BelowRows(QTableWidget* table)
{
    const int last = table->rowCount() - 1;
    // 4 px below the last row, or y = 2 for an empty table, so the point hits no row.
    const int y = last < 0 ? 2 : table->rowViewportPosition(last) + table->rowHeight(last) + 4;
    return QPoint(4, y);
}

} // namespace

class TestDlgAirportList : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void readsAndWritesAirports();
    void readsAndWritesRenames();
    void missingFiles();
    void fullDiskKeepsFiles();
    void separatorsInCells_data();
    void separatorsInCells();
    void searchAirport_data();
    void searchAirport();
    void addAirport_data();
    void addAirport();
    void exitButtons_data();
    void exitButtons();
    void contextMenus();
    void handOverAtStart();

private:
    // Created in init and deleted in cleanup, so every test starts with no dialog files.
    testsupport::TemporaryHome* m_home = nullptr;
    WeatherWrapper* m_weather = nullptr;
};

void TestDlgAirportList::init()
{
    m_home = new testsupport::TemporaryHome;
    QVERIFY(m_home->isValid());
    m_weather = new WeatherWrapper();
    m_weather->AddAirport(
        MakeStation(QStringLiteral("EDDB"), QStringLiteral("Berlin Brandenburg"), 52.3667, 13.5, 157));
    m_weather->AddAirport(MakeStation(QStringLiteral("EDDH"), QStringLiteral("Hamburg"), 53.6304, 9.98823, 53));
}

void TestDlgAirportList::cleanup()
{
    delete m_weather;
    m_weather = nullptr;
    delete m_home;
    m_home = nullptr;
}

void TestDlgAirportList::readsAndWritesAirports()
{
    QVERIFY(
        m_home->writeFile(DlgAirportList::kAirportsFile, testsupport::ReadData(QStringLiteral("ui/airportsadd.dat"))));
    ScriptedDialog dlg(m_weather);
    QTableWidget* table = dlg.airportTable();
    // The comment, the blank and the short line are skipped; the code-less line is read as it stands.
    QCOMPARE(table->rowCount(), 5);
    QCOMPARE(table->columnCount(), 6);
    const QStringList firstRow{table->item(0, 0)->text(), table->item(0, 1)->text(), table->item(0, 2)->text(),
                               table->item(0, 3)->text(), table->item(0, 4)->text(), table->item(0, 5)->text()};
    // The table order is icao, name, country, lat, lon, elev, while the file written below puts
    // elev before lat.
    QCOMPARE(firstRow, (QStringList{"EDXX", "Test Field", "Germany", "52.5", "13.25", "1200"}));
    // A lower-case code is shown as read but written in upper case, as EDXV below.
    QCOMPARE(table->item(2, 0)->text(), QStringLiteral("edxv"));
    QCOMPARE(table->item(3, 3)->text(), QStringLiteral("52.3667"));

    // The written file starts with the header comment, then one line per row, with a trailing ';'.
    QVERIFY(dlg.OnWriteAirports());
    QCOMPARE(ReadLines(DlgAirportList::kAirportsFile),
             (QStringList{"# icao;name;country;elev;lat;lon;", "EDXX;Test Field;Germany;1200;52.5;13.25;",
                          "EDXY;Point Strip;Germany;300;-40.12;12.56;", "EDXV;Lower Case;Germany;0;0;0;",
                          "EDXU;Long Digits;Germany;45;52.3667;13.1235;"}));
}

void TestDlgAirportList::readsAndWritesRenames()
{
    QVERIFY(
        m_home->writeFile(DlgAirportList::kOldIcaosFile, testsupport::ReadData(QStringLiteral("ui/icaosoldnew.dat"))));
    ScriptedDialog dlg(m_weather);
    QTableWidget* table = dlg.icaoTable();
    // Three rename rows; lower-case codes are kept in the table and upper-cased on write.
    QCOMPARE(table->rowCount(), 3);
    QCOMPARE(table->item(0, 0)->text(), QStringLiteral("EDDT"));
    QCOMPARE(table->item(0, 1)->text(), QStringLiteral("EDDB"));
    QCOMPARE(table->item(1, 0)->text(), QStringLiteral("edxa"));

    QVERIFY(dlg.OnWriteOldIcaos());
    QCOMPARE(ReadLines(DlgAirportList::kOldIcaosFile), (QStringList{"#old icao,new icao", "EDDT,EDDB", "EDXA,EDXB"}));
}

void TestDlgAirportList::missingFiles()
{
    ScriptedDialog dlg(m_weather);
    // With no files present, both tables are empty, both reads report false, and reading does not
    // create the airports file.
    QCOMPARE(dlg.airportTable()->rowCount(), 0);
    QCOMPARE(dlg.icaoTable()->rowCount(), 0);
    QVERIFY(!dlg.OnReadAirports());
    QVERIFY(!dlg.OnReadOldIcaos());
    QVERIFY(!QFile::exists(DlgAirportList::kAirportsFile));

    // A folder in the file's place cannot be replaced: false, and the folder stays.
    QVERIFY(QDir().mkdir(DlgAirportList::kAirportsFile));
    QVERIFY(!dlg.OnWriteAirports());
    QVERIFY(QFileInfo(DlgAirportList::kAirportsFile).isDir());
    // The rename file is still written even when the airports write fails; with no rows it holds
    // only the header.
    QVERIFY(dlg.OnWriteOldIcaos());
    QCOMPARE(ReadLines(DlgAirportList::kOldIcaosFile), QStringList{"#old icao,new icao"});
}

void TestDlgAirportList::fullDiskKeepsFiles()
{
    QVERIFY(
        m_home->writeFile(DlgAirportList::kAirportsFile, testsupport::ReadData(QStringLiteral("ui/airportsadd.dat"))));
    QVERIFY(
        m_home->writeFile(DlgAirportList::kOldIcaosFile, testsupport::ReadData(QStringLiteral("ui/icaosoldnew.dat"))));
    const QStringList airports = ReadLines(DlgAirportList::kAirportsFile);
    const QStringList renames = ReadLines(DlgAirportList::kOldIcaosFile);
    ScriptedDialog dlg(m_weather);
    {
        // No file may grow past 4 bytes: both writes fail and the last whole files stay.
        testsupport::FileSizeLimit limit;
        // Even the header is longer than 4 bytes, so both writes fail, and the checks below read
        // what they left behind.
        limit.Apply(4);
        QVERIFY(!dlg.OnWriteAirports());
        QVERIFY(!dlg.OnWriteOldIcaos());
    }
    // The earlier content survives line for line.
    QCOMPARE(ReadLines(DlgAirportList::kAirportsFile), airports);
    QCOMPARE(ReadLines(DlgAirportList::kOldIcaosFile), renames);
}

void TestDlgAirportList::separatorsInCells_data()
{
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QString>("airportLine");
    QTest::addColumn<QString>("renameLine");

    // The comma in "52,25" is written as a decimal point, codes are upper-cased, and the elevation
    // moves before lat.
    QTest::newRow("plain") << QStringList{"eddx", "Field", "Germany", "52,25", "13.5", "120", "eddq", "eddx"}
                           << "EDDX;Field;Germany;120;52.25;13.5;"
                           << "EDDQ,EDDX";
    // Semicolons are removed from codes and become commas in the name and country, so a line keeps
    // its six fields.
    QTest::newRow("semicolons") << QStringList{"ED;X", "A;B", "Ger;many", "1", "2", "3", "ED;Q", "ED;X"}
                                << "EDX;A,B;Ger,many;3;1;2;"
                                << "EDQ,EDX";
    // '#' and ',' are removed from codes. A comma in a name stays, since only ';' separates
    // airport fields.
    QTest::newRow("commas and hashes") << QStringList{"#EDX", "A, B", "C", "1", "2", "3", "#ED,Q", "E,DX"}
                                       << "EDX;A, B;C;3;1;2;"
                                       << "EDQ,EDX";
    // In names, "\n" becomes a space and "\r\n" becomes two spaces; in codes, line breaks are
    // removed. Each row therefore stays on one line.
    QTest::newRow("line breaks") << QStringList{"ED\nX", "A\nB", "C\r\nD", "1", "2", "3", "ED\nQ", "EDX\n"}
                                 << "EDX;A B;C  D;3;1;2;"
                                 << "EDQ,EDX";
}

void TestDlgAirportList::separatorsInCells()
{
    QFETCH(QStringList, cells);
    QFETCH(QString, airportLine);
    QFETCH(QString, renameLine);

    ScriptedDialog dlg(m_weather);
    dlg.airportTable()->setRowCount(1);
    // cells[0..5] fill the airport row; cells[6] and cells[7] are the rename pair.
    for (int column = 0; column < 6; ++column) {
        dlg.airportTable()->setItem(0, column, new QTableWidgetItem(cells[column]));
    }
    dlg.icaoTable()->setRowCount(1);
    dlg.icaoTable()->setItem(0, 0, new QTableWidgetItem(cells[6]));
    dlg.icaoTable()->setItem(0, 1, new QTableWidgetItem(cells[7]));
    QVERIFY(dlg.OnWriteAirports());
    QVERIFY(dlg.OnWriteOldIcaos());
    QCOMPARE(ReadLines(DlgAirportList::kAirportsFile).value(1), airportLine);
    QCOMPARE(ReadLines(DlgAirportList::kAirportsFile).size(), 2);
    QCOMPARE(ReadLines(DlgAirportList::kOldIcaosFile).value(1), renameLine);
    QCOMPARE(ReadLines(DlgAirportList::kOldIcaosFile).size(), 2);

    // Read back by the dialog: one row each, as written.
    ScriptedDialog again(m_weather);
    QCOMPARE(again.airportTable()->rowCount(), 1);
    // The code a fresh dialog reads back equals the code field of the written line.
    QCOMPARE(again.airportTable()->item(0, 0)->text(), airportLine.section(QLatin1Char(';'), 0, 0));
    QCOMPARE(again.icaoTable()->rowCount(), 1);
}

void TestDlgAirportList::searchAirport_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("fields");

    // "ED" has only two characters: the search changes none of the fields.
    QTest::newRow("two characters") << "ED" << QStringList{"ED", "old name", "old country", "1", "2", "3"};
    // A lower-case code is found and shown in upper case, with lat, lon and elev from the stores.
    QTest::newRow("lower case") << "eddb"
                                << QStringList{"EDDB", "Berlin Brandenburg", "Germany", "52.3667", "13.5", "157"};
    QTest::newRow("second airport") << "EDDH" << QStringList{"EDDH", "Hamburg", "Germany", "53.6304", "9.98823", "53"};
    // An unknown code keeps what was typed and clears the other five fields.
    QTest::newRow("unknown") << "EDZZ" << QStringList{"EDZZ", "", "", "", "", ""};
}

void TestDlgAirportList::searchAirport()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, fields);

    ScriptedDialog dlg(m_weather);
    const char* names[] = {"lineEdit_icao", "lineEdit_name", "lineEdit_country",
                           "lineEdit_lat",  "lineEdit_lon",  "lineEdit_elev"};
    // The other fields start with old values, so the test can see which ones the search overwrote.
    const QStringList before{typed, "old name", "old country", "1", "2", "3"};
    for (int i = 0; i < 6; ++i) {
        dlg.edit(names[i])->setText(before[i]);
    }
    QTest::mouseClick(dlg.findChild<QAbstractButton*>(QStringLiteral("toolButton_search_airport")), Qt::LeftButton);
    QStringList shown;
    for (const char* name : names) {
        shown << dlg.edit(name)->text();
    }
    QCOMPARE(shown, fields);
}

void TestDlgAirportList::addAirport_data()
{
    QTest::addColumn<bool>("entered");
    QTest::addColumn<QString>("icao");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("overwrite");
    QTest::addColumn<int>("asked");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("storeName"); // the stores' airport under that code afterwards

    // The code is typed in lower case. The table row and the stores get it in upper case, and it
    // is not asked about, since it is not known yet.
    QTest::newRow("new airport") << true << "edxn"
                                 << "New Strip" << false << 0 << 1 << "New Strip";
    // A cancelled form adds nothing, to the table or to the stores.
    QTest::newRow("cancelled form") << false << "EDXN"
                                    << "New Strip" << false << 0 << 0 << "";
    // A known code is questioned once; on no, nothing is added and the stores keep their airport.
    QTest::newRow("known, no") << true << "EDDB"
                               << "Other" << false << 1 << 0 << "Berlin Brandenburg";
    // On yes, the row is added to the table, but the stores still hold the old name: the dialog
    // does not pass the overwriting airport to them.
    QTest::newRow("known, yes") << true << "EDDB"
                                << "Other" << true << 1 << 1 << "Berlin Brandenburg";
    // An empty code adds nothing and is not questioned.
    QTest::newRow("no code") << true << ""
                             << "Nameless" << false << 0 << 0 << "";
    // A ';' in the name reaches the stores as a comma.
    QTest::newRow("separator in name") << true << "EDXS"
                                       << "A;B" << false << 0 << 1 << "A,B";
}

void TestDlgAirportList::addAirport()
{
    QFETCH(bool, entered);
    QFETCH(QString, icao);
    QFETCH(QString, name);
    QFETCH(bool, overwrite);
    QFETCH(int, asked);
    QFETCH(int, rows);
    QFETCH(QString, storeName);

    ScriptedDialog dlg(m_weather);
    dlg.enterAirport = entered;
    dlg.entered = MakeStation(icao, name, 50.5, 8.25, 700);
    dlg.overwrite = overwrite;
    QTest::mouseClick(dlg.findChild<QAbstractButton*>(QStringLiteral("toolButton_add_airport")), Qt::LeftButton);

    QCOMPARE(dlg.overwriteAsked, asked);
    QCOMPARE(dlg.airportTable()->rowCount(), rows);
    if (rows > 0) {
        // Column 0 holds the upper-cased code, column 3 the latitude and column 5 the elevation.
        QCOMPARE(dlg.airportTable()->item(0, 0)->text(), icao.toUpper());
        QCOMPARE(dlg.airportTable()->item(0, 3)->text(), QStringLiteral("50.5"));
        QCOMPARE(dlg.airportTable()->item(0, 5)->text(), QStringLiteral("700"));
    }
    Station found;
    // The stores are searched by the upper-cased code, which is how the dialog stores it.
    const bool inStores = m_weather->GetAirport(icao.toUpper(), found);
    QCOMPARE(inStores, !storeName.isEmpty());
    if (inStores) {
        QCOMPARE(QString::fromStdWString(found.GetName()), storeName);
    }
    // Adding the same new code twice while open does not ask.
    if (rows == 1 && asked == 0) {
        QTest::mouseClick(dlg.findChild<QAbstractButton*>(QStringLiteral("toolButton_add_airport")), Qt::LeftButton);
        QCOMPARE(dlg.overwriteAsked, 0);
        QCOMPARE(dlg.airportTable()->rowCount(), 2);
    }
}

void TestDlgAirportList::exitButtons_data()
{
    QTest::addColumn<bool>("accept");
    QTest::newRow("ok") << true;
    QTest::newRow("cancel") << false;
}

void TestDlgAirportList::exitButtons()
{
    QFETCH(bool, accept);

    ScriptedDialog dlg(m_weather);
    dlg.entered = MakeStation(QStringLiteral("EDXN"), QStringLiteral("New Strip"), 50.5, 8.25, 700);
    // Called directly instead of through the button, with enterAirport left at true.
    dlg.OnAddAirport();
    dlg.icaoTable()->setRowCount(1);
    dlg.icaoTable()->setItem(0, 0, new QTableWidgetItem(QStringLiteral("EDDT")));
    dlg.icaoTable()->setItem(0, 1, new QTableWidgetItem(QStringLiteral("EDDB")));
    // The zero-delay click runs inside exec's event loop, so exec returns instead of waiting for a
    // user.
    QTimer::singleShot(0, &dlg, [&dlg, accept] {
        const auto button = accept ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel;
        dlg.findChild<QDialogButtonBox*>()->button(button)->click();
    });
    QCOMPARE(dlg.exec(), accept ? int(QDialog::Accepted) : int(QDialog::Rejected));

    Station found;
    // The airport reached the stores at add time, so Cancel does not take it back.
    QVERIFY(m_weather->GetAirport(QStringLiteral("EDXN"), found));
    // Both files are written on OK only.
    QCOMPARE(QFile::exists(DlgAirportList::kAirportsFile), accept);
    QCOMPARE(QFile::exists(DlgAirportList::kOldIcaosFile), accept);
    if (accept) {
        QCOMPARE(ReadLines(DlgAirportList::kAirportsFile).value(1),
                 QStringLiteral("EDXN;New Strip;Germany;700;50.5;8.25;"));
        QCOMPARE(ReadLines(DlgAirportList::kOldIcaosFile).value(1), QStringLiteral("EDDT,EDDB"));
    }
}

void TestDlgAirportList::contextMenus()
{
    // Files without the header line still read as three and two rows.
    testsupport::WriteTextFile(DlgAirportList::kAirportsFile,
                               {"EDXA;A;Germany;1;1;1;", "EDXB;B;Germany;2;2;2;", "EDXC;C;Germany;3;3;3;"});
    testsupport::WriteTextFile(DlgAirportList::kOldIcaosFile, {"EDDT,EDDB", "EDXX,EDXY"});
    ScriptedDialog dlg(m_weather);
    dlg.resize(640, 720);
    dlg.show();
    QTableWidget* airports = dlg.airportTable();
    QTableWidget* icaos = dlg.icaoTable();

    // Below the rows, the only offer is "Add new line".
    dlg.customMenuTableAirportRequested(BelowRows(airports));
    QCOMPARE(dlg.menuOffered, QStringList{"Add new line"});

    dlg.menuChoice = QStringLiteral("Erase this Row");
    // Erases row 2 (EDXC) and leaves EDXA and EDXB.
    dlg.customMenuTableAirportRequested(RowPoint(airports, 2));
    QCOMPARE(dlg.menuOffered, (QStringList{"Erase this Row", "Add new line"}));
    QCOMPARE(airports->rowCount(), 2);
    QCOMPARE(airports->item(1, 0)->text(), QStringLiteral("EDXB"));

    // A fresh blank line is not in the list yet, so it cannot be erased.
    dlg.menuChoice = QStringLiteral("Add new line");
    dlg.customMenuTableAirportRequested(BelowRows(airports));
    QCOMPARE(airports->rowCount(), 3);
    // A new line shows "0" in the latitude column.
    QCOMPARE(airports->item(2, 3)->text(), QStringLiteral("0"));
    dlg.menuChoice = QStringLiteral("Erase this Row");
    dlg.customMenuTableAirportRequested(RowPoint(airports, 2));
    // Row 2 is still there: the erase did not remove it.
    QCOMPARE(airports->rowCount(), 3);

    // Erasing redraws from the list: an edit since the read is dropped.
    airports->item(0, 1)->setText(QStringLiteral("Edited"));
    // Erasing EDXB also drops the unsaved blank line, so a single row with its read name remains.
    dlg.customMenuTableAirportRequested(RowPoint(airports, 1));
    QCOMPARE(airports->rowCount(), 1);
    QCOMPARE(airports->item(0, 1)->text(), QStringLiteral("A"));

    dlg.menuChoice = QStringLiteral("Add new line");
    dlg.customMenuTableICAORequested(BelowRows(icaos));
    QCOMPARE(icaos->rowCount(), 3);
    dlg.menuChoice = QStringLiteral("Erase this Row");
    dlg.customMenuTableICAORequested(RowPoint(icaos, 0));
    // As with airports, erasing row 0 leaves only EDXX, and the added blank line is gone.
    QCOMPARE(icaos->rowCount(), 1);
    QCOMPARE(icaos->item(0, 0)->text(), QStringLiteral("EDXX"));

    // Blank rows are not written.
    dlg.menuChoice = QStringLiteral("Add new line");
    dlg.customMenuTableAirportRequested(BelowRows(airports));
    dlg.customMenuTableICAORequested(BelowRows(icaos));
    QVERIFY(dlg.OnWriteAirports());
    QVERIFY(dlg.OnWriteOldIcaos());
    // The blank rows added just before are absent from both files.
    QCOMPARE(ReadLines(DlgAirportList::kAirportsFile),
             (QStringList{"# icao;name;country;elev;lat;lon;", "EDXA;A;Germany;1;1;1;"}));
    QCOMPARE(ReadLines(DlgAirportList::kOldIcaosFile), (QStringList{"#old icao,new icao", "EDXX,EDXY"}));
}

void TestDlgAirportList::handOverAtStart()
{
    ScriptedDialog dlg(m_weather);
    // Overwrite is true, so the known code EDDB gets a row in the file with the new name and
    // position.
    dlg.overwrite = true;
    dlg.entered = MakeStation(QStringLiteral("EDDB"), QStringLiteral("Moved Berlin"), 52.5, 13.25, 160);
    dlg.OnAddAirport();
    dlg.entered = MakeStation(QStringLiteral("EDXN"), QStringLiteral("New Strip"), 50.5, 8.25, 700);
    dlg.OnAddAirport();
    QVERIFY(dlg.OnWriteAirports());

    // Next start: the navigation data appends the file to its airports, which all go to fresh stores.
    NavdataIntern navdata;
    // An empty path loads the built-in airport set, which is counted before the file is appended.
    QVERIFY(navdata.LoadAirports(QString()));
    const int builtIn = navdata.Airports().size();
    QVERIFY(navdata.ReadAdditionalAirports(DlgAirportList::kAirportsFile));
    // Both file lines are appended, including EDDB, even though the built-in set may already have
    // it.
    QCOMPARE(navdata.Airports().size(), builtIn + 2);
    WeatherWrapper stores;
    // The stores first hold the old EDDB. Adding every navdata airport after it must leave the
    // file's later entry in place.
    stores.AddAirport(MakeStation(QStringLiteral("EDDB"), QStringLiteral("Berlin Brandenburg"), 52.3667, 13.5, 157));
    for (const QAirport& airport : navdata.Airports()) {
        stores.AddAirport(airport);
    }
    Station found;
    QVERIFY(stores.GetAirport(QStringLiteral("EDDB"), found));
    // The name and latitude prove that the file's EDDB replaced the earlier one in the stores.
    QCOMPARE(QString::fromStdWString(found.GetName()), QStringLiteral("Moved Berlin"));
    QCOMPARE(found.GetLatitude(), 52.5);
    QVERIFY(stores.GetAirport(QStringLiteral("EDXN"), found));
    QCOMPARE(found.GetElevation(), 700);
    QCOMPARE(found.GetLongitude(), 8.25);
}

// QTEST_MAIN runs init and cleanup around each private slot, and around each data row.
QTEST_MAIN(TestDlgAirportList)
#include "tst_dlgairportlist.moc"

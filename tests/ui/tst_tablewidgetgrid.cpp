/*
 * Qt Test cases for TableWidgetGrid, the upper-air table. Each test builds Grib reports in one of
 * two ways: from a fixed header plus level groups, or from the second non-empty line of a shared
 * fixture file. The reports go into the table through SetGrib, and the tests read back cell text,
 * column widths, header setup and row backgrounds through the Cell and Row helpers. The last test
 * checks that MainWidgetWeather holds the table under a fixed object name and fills it through
 * SetUpperAirTable.
 */
#include <QtTest>

#include <QHeaderView>
#include <QTableWidget>

#include <algorithm>

#include "aviation/grib.h"
#include "support/testdata.h"
#include "ui/mainwidgetweather.h"
#include "ui/tablewidgetgrid.h"

using aviation::weather::Grib;

namespace {

// MakeGrib puts this prefix before every level list, so cases differ only in their level groups.
const QString kHeader = QStringLiteral("GRIB 13120 12000 99523 10134 99013 15234 27015");

// A decoded report of the given level groups (each "PPhhhhh TTTDD dddff").
Grib MakeGrib(const QStringList& levels)
{
    QStringList parts{kHeader};
    parts += levels;
    // Header and groups are joined with single spaces into one wide string, the form the Grib
    // constructor takes here.
    Grib grib(parts.join(QLatin1Char(' ')).toStdWString(), true);
    return grib;
}

// The first report of the shared upper-air fixture: 12 levels, maximum wind and tropopause.
Grib FixtureGrib()
{
    const QStringList lines = QString::fromUtf8(testsupport::ReadData(QStringLiteral("weather/upperair_section.txt")))
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Index 1 skips the first non-empty line of the fixture; value() returns an empty string
    // instead of asserting when the file has fewer lines.
    Grib grib(lines.value(1).trimmed().toStdWString(), true);
    return grib;
}

QString Cell(const QTableWidget& table, int row, int column)
{
    const QTableWidgetItem* item = table.item(row, column);
    return item ? item->text() : QStringLiteral("<none>");
}

QStringList Row(const QTableWidget& table, int row)
{
    QStringList cells;
    // Every column is read, including the stretched last one.
    for (int column = 0; column < table.columnCount(); ++column) {
        cells << Cell(table, row, column);
    }
    return cells;
}

} // namespace

class TestTableWidgetGrid : public QObject
{
    Q_OBJECT

private slots:
    void columns();
    void columnsFitTheirContents();
    void reportWithoutLevels();
    void fullReportRowsAndColours();
    void levelCells_data();
    void levelCells();
    void smallerReportLeavesNothingBehind();
    void panelFormHostsTable();
};

void TestTableWidgetGrid::columns()
{
    TableWidgetGrid table;
    QCOMPARE(table.columnCount(), 6);
    QCOMPARE(table.rowCount(), 0);
    const QStringList labels{"Height", "Pressure", "Wind", "Temp", "Dew", "Humidity"};
    for (int column = 0; column < 6; ++column) {
        QCOMPARE(table.horizontalHeaderItem(column)->text(), labels[column]);
    }
    QVERIFY(table.horizontalHeader()->stretchLastSection());
    QVERIFY(table.horizontalHeader()->defaultAlignment() & Qt::AlignLeft);
}

// Each column is as wide as the widest text it shows, whatever the font.
void TestTableWidgetGrid::columnsFitTheirContents()
{
    TableWidgetGrid table;
    // The table gets a fixed size and is shown before widths are read, so they come from a
    // laid-out table.
    table.resize(800, 400);
    table.SetGrib(FixtureGrib());
    table.show();
    QVERIFY(QTest::qWaitForWindowExposed(&table));
    const QFontMetrics metrics(table.font());
    // Only the first five columns are checked; the last one stretches to the table's width, so its
    // width does not follow its text.
    for (int column = 0; column < 5; ++column) {
        int widest = 0;
        for (int row = 0; row < table.rowCount(); ++row) {
            if (table.item(row, column))
                widest = std::max(widest, metrics.horizontalAdvance(table.item(row, column)->text()));
        }
        QVERIFY2(table.columnWidth(column) >= widest,
                 qPrintable(QStringLiteral("column %1: %2 < %3").arg(column).arg(table.columnWidth(column)).arg(widest)));
    }
}

// A report without a level of maximum wind or a tropopause gets no rows of made-up values for them
// (no "0 ft ... -99 °C").
void TestTableWidgetGrid::reportWithoutLevels()
{
    TableWidgetGrid table;
    // An empty Grib gives no rows at all.
    table.SetGrib(Grib());
    QCOMPARE(table.rowCount(), 0);

    // Two ordinary levels with no max wind or tropopause group give exactly two rows.
    table.SetGrib(MakeGrib({"0000111 15038 00512", "9200762 11034 26515"}));
    QCOMPARE(table.rowCount(), 2);
    QCOMPARE(Cell(table, 1, 0), QStringLiteral("2500 ft"));
    // A report with only the tropopause marked shows that row alone.
    table.SetGrib(MakeGrib({"0000111 15038 00512", "8811500 57100 27052"}));
    QCOMPARE(table.rowCount(), 2);
    QCOMPARE(Cell(table, 1, 1), QStringLiteral("Tropopause"));
}

void TestTableWidgetGrid::fullReportRowsAndColours()
{
    const Grib grib = FixtureGrib();
    QCOMPARE(grib.GetLayerCount(), std::size_t(12));

    TableWidgetGrid table;
    table.SetGrib(grib);
    // The 12 level rows plus one max wind row and one tropopause row make 14.
    QCOMPARE(table.rowCount(), 14);
    for (int row = 0; row < 12; ++row) {
        // Level rows alternate white and light grey, starting with white at row 0.
        const QColor expected = row % 2 == 0 ? QColor(255, 255, 255) : QColor(220, 220, 220);
        for (int column = 0; column < 6; ++column) {
            QVERIFY2(table.item(row, column), qPrintable(QStringLiteral("row %1 column %2").arg(row).arg(column)));
            QCOMPARE(table.item(row, column)->background().color(), expected);
        }
    }
    // The two extra rows have no brush in their first four columns; columns 4 and 5 hold no items,
    // so only four are queried.
    for (int row = 12; row < 14; ++row) {
        for (int column = 0; column < 4; ++column) {
            QCOMPARE(table.item(row, column)->background().style(), Qt::NoBrush);
        }
    }
    // The "7711200 55300 27092" and "8811500 57100 27052" groups of the fixture.
    const QString degree = QString(QChar(0x00B0));
    QCOMPARE(Row(table, 12), QStringList({"36745 ft", "max Wind Level", "270" + degree + "/92.0 kt",
                                          "-55 " + degree + "C", "<none>", "<none>"}));
    QCOMPARE(Row(table, 13), QStringList({"37729 ft", "Tropopause", "270" + degree + "/52.0 kt", "-57 " + degree + "C",
                                          "<none>", "<none>"}));
}

void TestTableWidgetGrid::levelCells_data()
{
    const QString degree = QString(QChar(0x00B0));
    QTest::addColumn<QString>("level");
    QTest::addColumn<QStringList>("cells");
    // "00512" is split into direction 005 and 12 kt; the direction keeps its leading zeros so it
    // always shows three digits.
    QTest::newRow("low level, padded direction") << "0000111 15038 00512"
                                                 << QStringList({"364 ft", "1000 mb", "005" + degree + "/12.0 kt",
                                                                 "15 " + degree + "C", "11 " + degree + "C", "78.0"});
    // The dew point 7.6 C is 8 in whole degrees, not cut to 7; the humidity is that of 11.0 C and
    // 7.6 C (79.5 %), not of the whole degrees.
    QTest::newRow("925 hPa") << "9200762 11034 26515"
                             << QStringList({"2500 ft", "925 mb", "265" + degree + "/15.0 kt", "11 " + degree + "C",
                                             "8 " + degree + "C", "79.5"});
    // -44.5 C goes a half up to -44; -55.5 C to -55; over ice 27.9 %.
    QTest::newRow("below zero") << "3009164 44561 29550"
                                << QStringList({"30065 ft", "300 mb", "295" + degree + "/50.0 kt",
                                                "-44 " + degree + "C", "-55 " + degree + "C", "27.9"});
}

void TestTableWidgetGrid::levelCells()
{
    QFETCH(QString, level);
    QFETCH(QStringList, cells);
    TableWidgetGrid table;
    // Each case holds one level group, so it must give exactly one row.
    table.SetGrib(MakeGrib({level}));
    QCOMPARE(table.rowCount(), 1);
    QCOMPARE(Row(table, 0), cells);
}

void TestTableWidgetGrid::smallerReportLeavesNothingBehind()
{
    TableWidgetGrid table;
    table.SetGrib(FixtureGrib());
    // The second, smaller report must remove all 14 fixture rows, not just overwrite the first
    // one.
    table.SetGrib(MakeGrib({"0000111 15038 00512"}));
    QCOMPARE(table.rowCount(), 1);
    QCOMPARE(Cell(table, 0, 0), QStringLiteral("364 ft"));
}

void TestTableWidgetGrid::panelFormHostsTable()
{
    MainWidgetWeather panel;
    // The table is found by its object name in the panel's form.
    auto* table = panel.findChild<TableWidgetGrid*>(QStringLiteral("tableWidget_upperair"));
    QVERIFY(table);
    // The form makes the table read-only with no selection and a hidden row header.
    QCOMPARE(table->editTriggers(), QAbstractItemView::NoEditTriggers);
    QCOMPARE(table->selectionMode(), QAbstractItemView::NoSelection);
    QVERIFY(table->verticalHeader()->isHidden());
    QCOMPARE(table->columnCount(), 6);

    // Filling through the panel gives the same 14 rows as calling SetGrib directly.
    panel.SetUpperAirTable(FixtureGrib());
    QCOMPARE(table->rowCount(), 14);
}

QTEST_MAIN(TestTableWidgetGrid)
#include "tst_tablewidgetgrid.moc"

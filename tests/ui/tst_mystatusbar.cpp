/*
 * Checks MyStatusBar in three ways: the left-to-right order and sizes of its version label, status
 * label and progress bar inside a real window; that a long status wraps onto more lines instead of
 * widening the window; and the rules SetProgress follows. The progress test feeds each data row's
 * list of reports, in order, into one bar and compares the bar's visibility, range, value and
 * format with the row. wideValues checks that 64-bit totals are held to the int range of
 * QProgressBar.
 */
#include <QtTest>

#include <QLabel>
#include <QMainWindow>
#include <QProgressBar>

#include "ui/mystatusbar.h"

namespace {

// One SetProgress call: current value, total and the bar's format text.
struct Report
{
    qint64 value;
    qint64 total;
    QString text;
};

} // namespace
// Lets QList<Report> be used as a QTest data column.
Q_DECLARE_METATYPE(QList<Report>)

class TestMyStatusBar : public QObject
{
    Q_OBJECT

private slots:
    void layout();
    void longStatusKeepsTheWindow();
    void progress_data();
    void progress();
    void wideValues();
};

void TestMyStatusBar::layout()
{
    QMainWindow window;
    auto* bar = new MyStatusBar(&window);
    window.setStatusBar(bar);
    bar->SetVersionText(QStringLiteral("v3.0.0.0"));
    bar->SetStatusText(QStringLiteral("Weather not loaded"));
    window.resize(600, 200);
    window.show();
    // Widget positions and sizes are only final once the window has been exposed.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Left to right: version, status, progress taking the rest.
    QVERIFY(bar->GetVersionLabel()->x() < bar->GetStatusLabel()->x());
    QVERIFY(bar->GetStatusLabel()->x() < bar->GetProgressBar()->x());
    // The progress bar takes the width left over, so it ends up wider than the status label.
    QVERIFY(bar->GetProgressBar()->width() > bar->GetStatusLabel()->width());
    QCOMPARE(bar->GetStatusLabel()->text(), QStringLiteral("Weather not loaded"));
    QCOMPARE(bar->GetVersionLabel()->text(), QStringLiteral("v3.0.0.0"));
    QCOMPARE(bar->GetVersionLabel()->alignment(), Qt::AlignRight | Qt::AlignVCenter);
    // Visible and empty when the window first shows.
    QVERIFY(bar->GetProgressBar()->isVisible());
}

// What failed and what to do is read whole on lines of its own; the window keeps its width.
void TestMyStatusBar::longStatusKeepsTheWindow()
{
    QMainWindow window;
    auto* bar = new MyStatusBar(&window);
    window.setStatusBar(bar);
    window.resize(600, 200);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    bar->SetStatusText(QStringLiteral("Weather not loaded"));
    // QTRY because the new text is laid out in later events; once the short text fits, the label's
    // height is the one-line height used below.
    QTRY_VERIFY(bar->GetStatusLabel()->width() >=
                bar->GetStatusLabel()->fontMetrics().horizontalAdvance(QStringLiteral("Weather not loaded")));
    const int oneLine = bar->GetStatusLabel()->height();

    const QString text = QStringLiteral("Not connected: the Nimbrava bridge at 127.0.0.1, port 18205 did not answer. "
                                        "Start the bridge beside the simulator, check its address and port in "
                                        "Settings > Interface, then press Connect.");
    bar->SetStatusText(text);
    // The long text must wrap, making the label taller rather than wider.
    QTRY_VERIFY(bar->GetStatusLabel()->height() > oneLine);
    QCOMPARE(window.width(), 600);
    // The label is held to at most two thirds of the bar's width, leaving room for the others.
    QVERIFY(bar->GetStatusLabel()->width() <= bar->width() * 2 / 3);
    QCOMPARE(bar->GetStatusLabel()->text(), text);
}

void TestMyStatusBar::progress_data()
{
    // Columns: whether the bar starts hidden, the reports fed in, then the expected visibility,
    // minimum, maximum, value and format.
    QTest::addColumn<bool>("startHidden");
    QTest::addColumn<QList<Report>>("reports");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("format");

    // A null QString: a report of 0, 0 with no text is the end report.
    const QString none;
    // From the visible 0..100 start, the end report hides the bar and leaves value -1,
    // QProgressBar's reset value.
    QTest::newRow("end hides a visible bar")
        << false << QList<Report>{{0, 0, none}} << false << 0 << 100 << -1 << "%p%";
    QTest::newRow("end on a hidden bar shows nothing")
        << true << QList<Report>{{0, 0, none}} << false << 0 << 0 << 0 << "";
    // Value and total of 0 with a text give a busy bar, range 0..0, showing that text.
    QTest::newRow("busy on a hidden bar")
        << true << QList<Report>{{0, 0, "Decoding"}} << true << 0 << 0 << -1 << "Decoding";
    QTest::newRow("busy on a visible bar")
        << false << QList<Report>{{0, 0, "Decoding"}} << true << 0 << 0 << -1 << "Decoding";
    // On a hidden bar the first report only shows it as busy; the second sets the range to the
    // total, the third sets the value.
    QTest::newRow("first report only shows")
        << true << QList<Report>{{10, 100, "%p% loaded"}} << true << 0 << 0 << -1 << "%p% loaded";
    QTest::newRow("second sets the range")
        << true << QList<Report>{{10, 100, "%p%"}, {10, 100, "%p%"}} << true << 0 << 100 << -1 << "%p%";
    // Traced: first report shows 0..0, second sets 0..500, third finds the maximum already equal
    // to 500 and takes value 10.
    QTest::newRow("third sets the value")
        << true << QList<Report>{{10, 500, "%v"}, {10, 500, "%v"}, {10, 500, "%v"}} << true << 0 << 500 << 10 << "%v";
    // From 0..100 visible: the first report's total 100 equals the maximum, so value 40 is taken;
    // the second's total 200 differs, so only the range moves to 0..200 and 40 stays.
    QTest::newRow("new total keeps the old value")
        << false << QList<Report>{{40, 100, "a"}, {50, 200, "b"}} << true << 0 << 200 << 40 << "b";
    // The range survives while hidden; an end report on a hidden bar sets a range of 0.
    QTest::newRow("end while hidden sets range")
        << false << QList<Report>{{0, 0, none}, {0, 0, none}, {5, 10, "x"}} << true << 0 << 0 << -1 << "x";
}

void TestMyStatusBar::progress()
{
    QFETCH(bool, startHidden);
    QFETCH(QList<Report>, reports);

    MyStatusBar bar;
    QProgressBar* progress = bar.GetProgressBar();
    // The range the visible rows start from.
    progress->setRange(0, 100);
    if (startHidden) {
        // A hidden bar keeps its range: start from an ended display (range 0..0 after rule 5).
        bar.SetProgress(0, 0, QString());
        bar.SetProgress(0, 0, QString());
    }
    QCOMPARE(progress->isHidden(), startHidden);
    for (const Report& report : reports) {
        bar.SetProgress(report.value, report.total, report.text);
    }
    // QTEST compares each value with the named column of the current row.
    QTEST(!progress->isHidden(), "shown");
    QTEST(progress->minimum(), "minimum");
    QTEST(progress->maximum(), "maximum");
    QTEST(progress->value(), "value");
    QTEST(progress->format(), "format");
}

void TestMyStatusBar::wideValues()
{
    MyStatusBar bar;
    QProgressBar* progress = bar.GetProgressBar();
    // Five thousand million, more than the int limit of about 2147 million.
    const qint64 total = qint64(5) * 1000 * 1000 * 1000;
    bar.SetProgress(1, total, QStringLiteral("%p"));
    // The first report only shows the bar; the clamped maximum shows the range was set from the
    // wide total all the same.
    QCOMPARE(progress->maximum(), std::numeric_limits<int>::max());
    // The maximum is held at the int limit, so it never equals the wide total: the value is not
    // taken from such a report, and nothing wraps into a negative range.
    bar.SetProgress(total / 2, total, QStringLiteral("%p"));
    // A maximum cut to int bits from 5000000000 would differ from this; it must stay positive with
    // minimum 0.
    QVERIFY(progress->maximum() > 0);
    QCOMPARE(progress->minimum(), 0);
}

QTEST_MAIN(TestMyStatusBar)
#include "tst_mystatusbar.moc"

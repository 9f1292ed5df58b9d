/*
 * Qt Test cases for ProgressBar: its built-in style sheet, the value a mouse press or drag at a
 * given x selects, and the sigClickedValue signals such input emits. Mouse input goes through
 * SendBarMouse. Each clickValue row builds a fresh bar with its own range and width and starts it
 * at 37. It then checks the value after a press and again after a move to the same x.
 */
#include <QtTest>

#include "aircraftui/progressbar.h"
#include "support/barmouse.h"

using testsupport::SendBarMouse;

class TestProgressBar : public QObject
{
    Q_OBJECT

private slots:
    void styleSheet();
    void clickValue_data();
    void clickValue();
    void everyStepSignals();
};

void TestProgressBar::styleSheet()
{
    // A default-built bar already carries a style sheet; only these fragments are checked, so
    // other rules in it don't break the test.
    ProgressBar bar;
    QVERIFY(bar.styleSheet().contains(QStringLiteral("QProgressBar::chunk {background-color: #2E64FE; width: 1px;}")));
    QVERIFY(bar.styleSheet().contains(QStringLiteral("border: 2px solid grey; border-radius: 4px;")));
}

void TestProgressBar::clickValue_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("expected");

    // The bar starts at 37 in every row, so "unchanged" shows as 37.
    QTest::newRow("middle") << 202 << 0 << 100 << 100 << 50;
    // At width 202 the rows map x over 200 pixels: x=1 gives 1*100/200 = 0.5, cut to 0; x=200
    // gives 100; x=201 is past the span, so the value stays 37.
    QTest::newRow("half a step is cut") << 202 << 0 << 100 << 1 << 0;
    QTest::newRow("99.5 is cut") << 202 << 0 << 100 << 199 << 99;
    QTest::newRow("right end") << 202 << 0 << 100 << 200 << 100;
    QTest::newRow("left edge") << 202 << 0 << 100 << 0 << 0;
    QTest::newRow("just past the right end") << 202 << 0 << 100 << 201 << 37;
    QTest::newRow("far past the right end") << 202 << 0 << 100 << 5000 << 37;
    QTest::newRow("left of the bar") << 202 << 0 << 100 << -1 << 37;
    QTest::newRow("far left of the bar") << 202 << 0 << 100 << -300 << 37;
    // x=-20 gives -10, which lies inside -50..100, so the press is taken.
    QTest::newRow("left of the bar, negative minimum") << 202 << -50 << 100 << -20 << -10;
    // The minimum adds no offset, so x=100 still gives 50; in the next row x=20 gives 10, below
    // the minimum 20, so the bar keeps 37.
    QTest::newRow("minimum does not enter") << 202 << 20 << 100 << 100 << 50;
    QTest::newRow("below a raised minimum") << 202 << 20 << 100 << 20 << 37;
    // 500 times 2000000000 is beyond the int range, so this row expects the value computed without
    // wrapping.
    QTest::newRow("large maximum") << 1002 << 0 << 2000000000 << 500 << 1000000000;
    QTest::newRow("int maximum at the end") << 1002 << 0 << INT_MAX << 1000 << INT_MAX;
    QTest::newRow("past int maximum") << 1002 << 0 << INT_MAX << 1001 << 37;
    // A 3-pixel bar spans one pixel, so x=1 is the full 100; at two pixels or fewer the span is
    // zero and nothing changes.
    QTest::newRow("three pixels wide") << 3 << 0 << 100 << 1 << 100;
    QTest::newRow("two pixels wide") << 2 << 0 << 100 << 1 << 37;
    QTest::newRow("two pixels wide, left edge") << 2 << 0 << 100 << 0 << 37;
    QTest::newRow("one pixel wide") << 1 << 0 << 100 << 0 << 37;
    QTest::newRow("zero maximum") << 202 << 0 << 0 << 100 << 0;
}

void TestProgressBar::clickValue()
{
    QFETCH(int, width);
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    QFETCH(int, x);
    QFETCH(int, expected);

    ProgressBar bar;
    bar.setRange(minimum, maximum);
    // 37 is outside a 0..0 range, so that row starts at 0.
    bar.setValue(maximum == 0 ? 0 : 37);
    bar.setFixedSize(width, 20);
    bar.show();
    QCOMPARE(bar.width(), width);

    QSignalSpy spy(&bar, &ProgressBar::sigClickedValue);
    SendBarMouse(&bar, QEvent::MouseButtonPress, x);
    QCOMPARE(bar.value(), expected);
    // Every press emits once, even a rejected one, which then carries the unchanged 37.
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toInt(), expected);

    // A drag to the same place gives the same value.
    bar.setValue(maximum == 0 ? 0 : 37);
    SendBarMouse(&bar, QEvent::MouseMove, x);
    QCOMPARE(bar.value(), expected);
}

void TestProgressBar::everyStepSignals()
{
    ProgressBar bar;
    bar.setRange(0, 100);
    bar.setFixedSize(202, 20);
    bar.show();

    QSignalSpy spy(&bar, &ProgressBar::sigClickedValue);
    SendBarMouse(&bar, QEvent::MouseButtonPress, 100);
    SendBarMouse(&bar, QEvent::MouseMove, 100);
    SendBarMouse(&bar, QEvent::MouseMove, 150);
    // x=300 is past the 200-pixel span, so the value stays 75.
    SendBarMouse(&bar, QEvent::MouseMove, 300);
    SendBarMouse(&bar, QEvent::MouseButtonRelease, 300);
    QList<int> values;
    for (const QList<QVariant>& args : spy) {
        values << args.at(0).toInt();
    }
    // The unchanged drag step and the drag past the end still announce the value.
    QCOMPARE(values, (QList<int>{50, 50, 75, 75, 75}));
    QCOMPARE(bar.value(), 75);
}

QTEST_MAIN(TestProgressBar)
#include "tst_progressbar.moc"

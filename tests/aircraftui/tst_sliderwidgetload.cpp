/*
 * Qt Test cases for SliderWidgetLoad, a widget that holds a double maximum and value and shows
 * them on a ProgressBar with labels for minimum, name and maximum. The tests check the bar's
 * range, value and format text after construction and setter calls. They also cover rounding and
 * capping of the shown value and the signal emitted for set or pressed values. Finally they cover
 * the state with no usable maximum.
 */
#include <QtTest>

#include <QLabel>

#include "aircraftui/progressbar.h"
#include "aircraftui/sliderwidgetload.h"
#include "support/barmouse.h"

namespace {

// The labels below the bar, left to right: minimum, name, maximum.
QStringList LabelTexts(const SliderWidgetLoad& slider)
{
    // The order comes from x, so it only holds once the layout has placed the labels; every test
    // that calls this shows the widget and waits for it first.
    QList<QLabel*> labels = slider.findChildren<QLabel*>();
    std::sort(labels.begin(), labels.end(), [](QLabel* a, QLabel* b) { return a->x() < b->x(); });
    QStringList texts;
    for (QLabel* label : labels) {
        texts << label->text();
    }
    return texts;
}

} // namespace

class TestSliderWidgetLoad : public QObject
{
    Q_OBJECT

private slots:
    void construction();
    void barFormat_data();
    void barFormat();
    void setMaxAndRefresh();
    void setValue_data();
    void setValue();
    void pressOnTheBar();
    void withoutLimit_data();
    void withoutLimit();
};

void TestSliderWidgetLoad::construction()
{
    // The third argument becomes the bar's maximum and the fourth its value, as the checks below
    // show.
    SliderWidgetLoad slider(nullptr, QStringLiteral("Left Main"), 40, 12, 0);
    slider.resize(300, 60);
    slider.show();
    QVERIFY(QTest::qWaitForWindowExposed(&slider));

    ProgressBar* bar = slider.GetBar();
    // The format starts as the bare value, with no name or unit.
    QCOMPARE(bar->format(), QStringLiteral("%v"));
    QCOMPARE(bar->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
    QCOMPARE(bar->minimum(), 0);
    QCOMPARE(bar->maximum(), 40);
    QCOMPARE(bar->value(), 12);
    QCOMPARE(LabelTexts(slider), (QStringList{"0", "Left Main", "40"}));
}

void TestSliderWidgetLoad::barFormat_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<bool>("unitFirst");
    QTest::addColumn<QString>("format");
    QTest::newRow("name, then unit") << "Left Main"
                                     << "gal" << false << "Left Main %v gal";
    // Both orders give the same format, so the order of the two setters doesn't matter.
    QTest::newRow("unit, then name") << "Left Main"
                                     << "gal" << true << "Left Main %v gal";
    // An empty part still leaves its separating space, here a trailing one after %v.
    QTest::newRow("name only") << "Left Main" << QString() << false << "Left Main %v ";
    // The name given to the constructor doesn't enter the format; only setText puts a name there.
    QTest::newRow("unit only") << QString() << "kg" << false << " %v kg";
}

void TestSliderWidgetLoad::barFormat()
{
    QFETCH(QString, text);
    QFETCH(QString, unit);
    QFETCH(bool, unitFirst);
    QFETCH(QString, format);
    SliderWidgetLoad slider(nullptr, QStringLiteral("Left Main"), 40, 0, 0);
    const auto setText = [&] {
        if (!text.isNull()) {
            slider.setText(text);
        }
    };
    const auto setUnit = [&] {
        if (!unit.isNull()) {
            slider.setUnit(unit);
        }
    };
    if (unitFirst) {
        setUnit();
        setText();
    } else {
        setText();
        setUnit();
    }
    QCOMPARE(slider.GetBar()->format(), format);
    QCOMPARE(slider.GetUnit(), unit);
}

void TestSliderWidgetLoad::setMaxAndRefresh()
{
    SliderWidgetLoad slider(nullptr, QStringLiteral("Center"), 100, 0, 0);
    slider.resize(300, 60);
    slider.show();
    QVERIFY(QTest::qWaitForWindowExposed(&slider));

    // The held maximum keeps its fraction; bar and label show it cut to a whole number.
    slider.setMax(3039.0664);
    QCOMPARE(slider.GetMax(), 3039.0664);
    QCOMPARE(slider.GetBar()->maximum(), 3039);
    QCOMPARE(LabelTexts(slider).last(), QStringLiteral("3039"));

    // A value past the bar's range fills it and is written out, until the range takes it.
    slider.setMax(100.0);
    slider.setValue(150.7);
    QCOMPARE(slider.GetValue(), 150.7);
    QCOMPARE(slider.GetBar()->value(), 100);
    // The text shows the held value rounded, 150.7 to 151, not the bar's capped 100.
    QCOMPARE(slider.GetBar()->text(), QStringLiteral("151"));
    slider.setMax(200.0);
    slider.setUnit(QStringLiteral("lbs"));
    slider.refresh();
    QCOMPARE(slider.GetBar()->maximum(), 200);
    // Once the range reaches 200 the bar takes the rounded 151, and the format returns to the
    // value form with the unit and the empty name.
    QCOMPARE(slider.GetBar()->value(), 151);
    QCOMPARE(slider.GetBar()->format(), QStringLiteral(" %v lbs"));
    QCOMPARE(LabelTexts(slider).last(), QStringLiteral("200"));
}

void TestSliderWidgetLoad::setValue_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("emitevent");
    QTest::addColumn<int>("barValue");
    QTest::addColumn<QVariantList>("emitted");
    // Shown rounded to the unit, never cut.
    QTest::newRow("quiet") << 1519.53 << false << 1520 << QVariantList();
    // The signal carries the rounded whole value and fires only when emitevent is true.
    QTest::newRow("emitting") << 1519.53 << true << 1520 << QVariantList{1520};
    QTest::newRow("below a half") << 1519.49 << false << 1519 << QVariantList();
    QTest::newRow("quiet whole") << 875.0 << false << 875 << QVariantList();
    // A value within the maximum shows no more than the bar's end.
    QTest::newRow("at the maximum's fraction") << 3039.4 << false << 3039 << QVariantList();
    // 3039.6 rounds to 3040, past the bar's end at 3039, so the bar shows 3039.
    QTest::newRow("within the maximum, above its whole part") << 3039.6 << false << 3039 << QVariantList();
}

void TestSliderWidgetLoad::setValue()
{
    QFETCH(double, value);
    QFETCH(bool, emitevent);
    QFETCH(int, barValue);
    QFETCH(QVariantList, emitted);
    SliderWidgetLoad slider(nullptr, QStringLiteral("Center"), 3039, 0, 0);
    // A tank's maximum in kg: the bar ends at its whole part.
    slider.setMax(3039.7);
    QSignalSpy changed(&slider, &SliderWidgetLoad::sigValueChanged);

    slider.setValue(value, emitevent);
    // GetValue returns the value exactly as set, without rounding.
    QCOMPARE(slider.GetValue(), value);
    QCOMPARE(slider.GetBar()->value(), barValue);
    QVariantList values;
    for (const QList<QVariant>& signal : changed) {
        values << signal.at(0);
    }
    QCOMPARE(values, emitted);
}

void TestSliderWidgetLoad::pressOnTheBar()
{
    SliderWidgetLoad slider(nullptr, QStringLiteral("Pilot"), 100, 0, 0);
    slider.setValue(12.5);
    slider.show();
    ProgressBar* bar = slider.GetBar();
    // At width 202 a press maps as in the ProgressBar tests: x=100 of a 200-pixel span gives 50 of
    // 100.
    bar->setFixedWidth(202);
    QVERIFY(QTest::qWaitForWindowExposed(&slider));
    QSignalSpy changed(&slider, &SliderWidgetLoad::sigValueChanged);

    // Half way along the bar's inner width: half the maximum, as a whole number.
    testsupport::SendBarMouse(bar, QEvent::MouseButtonPress, 100);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().at(0).toInt(), 50);
    // The press replaces the held 12.5 with a whole 50.0 and emits that value once.
    QCOMPARE(slider.GetValue(), 50.0);
    QCOMPARE(bar->value(), 50);
}

void TestSliderWidgetLoad::withoutLimit_data()
{
    QTest::addColumn<int>("maximum");
    QTest::newRow("maximum 0") << 0;
    // A maximum below the minimum counts as no limit, just like 0.
    QTest::newRow("maximum below the minimum") << -40;
}

void TestSliderWidgetLoad::withoutLimit()
{
    QFETCH(int, maximum);
    SliderWidgetLoad slider(nullptr, QStringLiteral("Pilot"), maximum, 0, 0);
    slider.setUnit(QStringLiteral("lbs"));
    slider.setValue(170.0);
    slider.resize(300, 60);
    slider.show();
    QVERIFY(QTest::qWaitForWindowExposed(&slider));
    ProgressBar* bar = slider.GetBar();

    // Never the busy animation of a bar without range; empty, with the value written out.
    QVERIFY(!slider.HasLimit());
    QVERIFY(bar->maximum() > bar->minimum());
    QCOMPARE(bar->value(), bar->minimum());
    // The text still writes out the held 170 with the unit, although the bar sits at its minimum.
    QCOMPARE(bar->text(), QStringLiteral(" 170 lbs"));
    // The right-hand label shows a fixed phrase instead of a number.
    QCOMPARE(LabelTexts(slider), (QStringList{"0", "Pilot", "no limit set"}));
    // Nothing to set it against.
    QSignalSpy changed(&slider, &SliderWidgetLoad::sigValueChanged);
    testsupport::SendBarMouse(bar, QEvent::MouseButtonPress, 50);
    // The press is ignored: no signal, and the held 170 stays.
    QCOMPARE(changed.count(), 0);
    QCOMPARE(slider.GetValue(), 170.0);

    // A maximum given later makes it a bar like the others.
    slider.setMax(300.0);
    QVERIFY(slider.HasLimit());
    QCOMPARE(bar->format(), QStringLiteral(" %v lbs"));
    // The value set while there was no limit now shows on the bar.
    QCOMPARE(bar->value(), 170);
    QCOMPARE(LabelTexts(slider).last(), QStringLiteral("300"));
    QVERIFY(bar->isEnabled());
}

QTEST_MAIN(TestSliderWidgetLoad)
#include "tst_sliderwidgetload.moc"

// A language change reaches every panel: each retranslates its own form.

#include <QEvent>
#include <QLabel>
#include <QtTest>

#include <functional>
#include <memory>

#include "ui/dlgweathersearch.h"
#include "ui/dockwidgetdata.h"
#include "ui/dockwidgetdebug.h"
#include "ui/mainwidgetweather.h"
#include "ui/widgetmetarundock.h"

namespace {

using PanelFactory = std::function<QWidget*()>;

// The texts of the form's labels; those named in core are the core's (the weather's time and
// age), which a language change leaves as they are.
QStringList LabelTexts(const QWidget& panel, const QStringList& core = {})
{
    QStringList texts;
    // findChildren searches recursively and both calls walk the same widget tree, so the two lists
    // line up label by label.
    for (const QLabel* label : panel.findChildren<QLabel*>()) {
        if (!core.contains(label->objectName()))
            texts << label->text();
    }
    return texts;
}

} // namespace

// Registering the std::function type lets addColumn and QFETCH carry a factory as a data column,
// so each row builds a fresh panel.
Q_DECLARE_METATYPE(PanelFactory)

class TestPanelTranslation : public QObject
{
    Q_OBJECT

private slots:
    void languageChangeRetranslatesTheForm_data();
    void languageChangeRetranslatesTheForm();
};

void TestPanelTranslation::languageChangeRetranslatesTheForm_data()
{
    QTest::addColumn<PanelFactory>("factory");
    // Labels whose text the core sets.
    QTest::addColumn<QStringList>("core");
    QTest::newRow("weather panel") << PanelFactory([] {
        return new MainWidgetWeather(nullptr);
    }) << QStringList{QStringLiteral("label_weatherTime"), QStringLiteral("label_weatherAge")};
    QTest::newRow("data dock") << PanelFactory([] { return new DockWidgetData(nullptr); }) << QStringList();
    QTest::newRow("debug dock") << PanelFactory([] { return new DockWidgetDebug(nullptr); }) << QStringList();
    QTest::newRow("weather search") << PanelFactory([] { return new DlgWeatherSearch(nullptr); }) << QStringList();
    QTest::newRow("floating metar") << PanelFactory([] { return new WidgetMetarUndock(nullptr); }) << QStringList();
}

void TestPanelTranslation::languageChangeRetranslatesTheForm()
{
    QFETCH(PanelFactory, factory);
    QFETCH(QStringList, core);
    // The panel has no parent, so the unique_ptr deletes it at the end of the row, even when a
    // QCOMPARE fails and returns early.
    std::unique_ptr<QWidget> panel(factory());
    QEvent change(QEvent::LanguageChange);
    // The first retranslation sets the baseline that the second must reproduce.
    QCoreApplication::sendEvent(panel.get(), &change);
    const QStringList formTexts = LabelTexts(*panel, core);
    const QString title = panel->windowTitle();

    for (QLabel* label : panel->findChildren<QLabel*>()) {
        // Core labels are overwritten too, so the checks below can tell the form's texts, which
        // must come back, apart from the core's, which must keep "stale".
        label->setText(QStringLiteral("stale"));
    }
    panel->setWindowTitle(QStringLiteral("stale"));
    QCoreApplication::sendEvent(panel.get(), &change);

    // This holds only if every non-core label was rewritten by the second event, in the same
    // order.
    QCOMPARE(LabelTexts(*panel, core), formTexts);
    // What the core said stays.
    for (const QString& name : core)
        QCOMPARE(panel->findChild<QLabel*>(name)->text(), QStringLiteral("stale"));
    QCOMPARE(panel->windowTitle(), title);
    // This rules out a baseline that already contained "stale", which would let the comparisons
    // above pass without any retranslation.
    QVERIFY(!formTexts.filter(QStringLiteral("stale")).size());
}

QTEST_MAIN(TestPanelTranslation)
#include "tst_paneltranslation.moc"

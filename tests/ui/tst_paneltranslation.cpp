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

QStringList LabelTexts(const QWidget& panel)
{
    QStringList texts;
    for (const QLabel* label : panel.findChildren<QLabel*>()) {
        texts << label->text();
    }
    return texts;
}

} // namespace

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
    QTest::newRow("weather panel") << PanelFactory([] { return new MainWidgetWeather(nullptr); });
    QTest::newRow("data dock") << PanelFactory([] { return new DockWidgetData(nullptr); });
    QTest::newRow("debug dock") << PanelFactory([] { return new DockWidgetDebug(nullptr); });
    QTest::newRow("weather search") << PanelFactory([] { return new DlgWeatherSearch(nullptr); });
    QTest::newRow("floating metar") << PanelFactory([] { return new WidgetMetarUndock(nullptr); });
}

void TestPanelTranslation::languageChangeRetranslatesTheForm()
{
    QFETCH(PanelFactory, factory);
    std::unique_ptr<QWidget> panel(factory());
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(panel.get(), &change);
    const QStringList formTexts = LabelTexts(*panel);
    const QString title = panel->windowTitle();

    for (QLabel* label : panel->findChildren<QLabel*>()) {
        label->setText(QStringLiteral("stale"));
    }
    panel->setWindowTitle(QStringLiteral("stale"));
    QCoreApplication::sendEvent(panel.get(), &change);

    QCOMPARE(LabelTexts(*panel), formTexts);
    QCOMPARE(panel->windowTitle(), title);
    QVERIFY(!formTexts.filter(QStringLiteral("stale")).size());
}

QTEST_MAIN(TestPanelTranslation)
#include "tst_paneltranslation.moc"

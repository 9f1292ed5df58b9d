/*
 * Drives NimbravaView, the program's main window, through the WindowStart rig: each test opens the
 * view with its controller, then acts on it through its actions and menus, the Backend() interface
 * the controller calls, or the controller itself. Results are read from the widgets, the log file,
 * the ini and profile files, and from what the rig records instead of doing: tray balloons, opened
 * URLs, prompt questions and dialogs it runs. The helpers at the top turn menus into comparable
 * lists, strip log timestamps, and measure text contrast in toolbar screenshots.
 */
#include <QtTest>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDateEdit>
#include <QDockWidget>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QSettings>
#include <QSplashScreen>
#include <QStyle>
#include <QStyleFactory>
#include <QSystemTrayIcon>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <memory>

#include "aircraft/aircraftconfigstore.h"
#include "aircraftui/dockwidgetloadeditor.h"
#include "aircraftui/mainwindowaircraftconfig.h"
#include "core/controller.h"
#include "core/controllereventwx.h"
#include "core/controllertestseam.h"
#include "core/desktopshell.h"
#include "flightplanner/flightplanworker.h"
#include "plannerui/mainwidgetflightplanner.h"
#include "recorderui/widgetflights.h"
#include "services/settings.h"
#include "settingsui/basicsettings.h"
#include "support/flightfiles.h"
#include "support/shownlabel.h"
#include "support/testdata.h"
#include "ui/dlgaboutme.h"
#include "ui/dlgweathersearch.h"
#include "ui/dockwidgetdata.h"
#include "ui/dockwidgetdebug.h"
#include "ui/mainwidgetweather.h"
#include "ui/mystatusbar.h"
#include "ui/nimbravaview.h"
#include "windowstart.h"

namespace {

// Each separator becomes "|", so a whole menu layout compares as one string list.
QStringList TitlesOf(const QList<QAction*>& actions)
{
    QStringList titles;
    for (QAction* action : actions) {
        titles << (action->isSeparator() ? QStringLiteral("|") : action->text());
    }
    return titles;
}

// Drops the relay's "hh:mm:ss:zzz - " from a log-file line.
QString WithoutTime(const QString& line)
{
    // Keeps the level prefix and drops the time, e.g. "Notification: 12:34:56:789 - Nimbrava 3.0"
    // becomes "Notification: Nimbrava 3.0"; a line without a time is left as it is.
    static const QRegularExpression time(QStringLiteral("^(\\w+: )\\d\\d:\\d\\d:\\d\\d:\\d\\d\\d - "));
    QString copy = line;
    return copy.replace(time, QStringLiteral("\\1"));
}

// WCAG's relative luminance and the contrast ratio of two colours (1 to 21).
double Luminance(QColor colour)
{
    // Undoes the sRGB curve: values up to 0.03928 scale linearly, larger ones follow the 2.4
    // power, e.g. 0.5 gives about 0.214.
    const auto channel = [](double value) {
        return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    // Green weighs most and blue least in how light a colour looks.
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}

double Contrast(QColor one, QColor other)
{
    const double a = Luminance(one);
    const double b = Luminance(other);
    // The lighter colour goes on top, so argument order does not matter: black on white gives 1.05
    // / 0.05 = 21, two equal colours give 1.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// The colour most of the picture has (the background) and the one that stands out most from it
// (the darkest or brightest stroke of the text).
std::pair<QColor, QColor> BackgroundAndText(const QImage& image)
{
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Every exact pixel colour is counted, so antialiased edges of the text add many rare
            // colours.
            ++counts[image.pixel(x, y)];
        }
    }
    QRgb background = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        // On equal counts the colour the hash yields first wins, an order QHash does not fix.
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    }
    // Text starts as the background with contrast 1, so a picture of one colour returns the same
    // colour twice and fails any ratio above 1.
    QColor text = QColor(background);
    double best = 1.0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        const double contrast = Contrast(QColor(background), QColor(it.key()));
        // The single most contrasting colour is taken even if only one pixel has it, giving the
        // darkest or brightest stroke.
        if (contrast > best) {
            best = contrast;
            text = QColor(it.key());
        }
    }
    return {QColor(background), text};
}

// A dark palette as desktops set it: light text on dark windows and buttons.
QPalette DarkPalette()
{
    // Only these six roles are set; every other role keeps the default palette's colour.
    QPalette palette;
    const QColor window(45, 45, 48);
    const QColor text(230, 230, 230);
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, QColor(30, 30, 30));
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, window);
    palette.setColor(QPalette::ButtonText, text);
    return palette;
}

} // namespace

class TestNimbravaView : public QObject
{
    Q_OBJECT

private slots:
    void construction();
    void menusAndToolbar();
    void toolbarReadable_data();
    void toolbarReadable();
    void actionsReachController();
    void firstStartLog();
    void logBegunAfreshPreviousKept();
    void logLevels_data();
    void logLevels();
    void plannerLinesOnce();
    void statusAndProgress();
    void trayWithoutTray();
    void trayMessages();
    void aircraftTitle();
    void windowsMenuAndPlanner();
    void plannerBoxesOverPlanner();
    void desktopHandlers();
    void closeSavesSettings();
    void geometryRestore();
    void storedProfile();
    void aboutBox();
    void flightsWindow();
    void basicSettings();
    void firstStartWizard();
    void aircraftEditor();
    void closeAsksEditorWithChanges();
    void boxesStandOverTheirWindows();
    void weatherEventsDialog();
    void desktopShellClosesTheWindows();
    void viewCallsReachThePanels();
    void progressDialogs();
};

void TestNimbravaView::construction()
{
    // Each test builds its own rig and opens a fresh window from it.
    WindowStart rig;
    NimbravaView& view = rig.Open();

    QCOMPARE(view.windowTitle(), QStringLiteral("Nimbrava 3.0 - 64-Bit"));
    // The object names matter: the saved window state finds the docks by them.
    QCOMPARE(view.objectName(), QStringLiteral("Nimbravav3Class"));
    QCOMPARE(view.centralWidget(), view.GetMainWidgetWeather());
    QCOMPARE(view.GetMainWidgetWeather()->objectName(), QStringLiteral("DockWeather"));
    QCOMPARE(view.GetDockWidgetDebug()->objectName(), QStringLiteral("DockDebug"));
    QCOMPARE(view.dockWidgetArea(view.GetDockWidgetDebug()), Qt::BottomDockWidgetArea);
    QCOMPARE(view.GetDockWidgetData()->objectName(), QStringLiteral("DockData"));
    QCOMPARE(view.dockWidgetArea(view.GetDockWidgetData()), Qt::RightDockWidgetArea);
    QVERIFY(view.GetDockWidgetData()->isHidden());
    MainWidgetFlightplanner* planner = view.GetMainWidgetFlightplanner();
    QCOMPARE(planner->objectName(), QStringLiteral("DockFlightplanner"));
    // The planner is a top-level window of its own, hidden until asked for.
    QCOMPARE(planner->parentWidget(), nullptr);
    QVERIFY(planner->isHidden());
    DockWidgetLoadeditor* loadEditor = view.GetDockWidgetLoadeditor();
    QCOMPARE(loadEditor->objectName(), QStringLiteral("DockLoadeditor"));
    QCOMPARE(loadEditor->windowTitle(), QStringLiteral("Loadeditor"));
    QCOMPARE(view.dockWidgetArea(loadEditor), Qt::BottomDockWidgetArea);
    QVERIFY(loadEditor->isHidden());
    QCOMPARE(loadEditor->parentWidget(), &view);
    QVERIFY(view.GetSplashScreen());
    QCOMPARE(view.GetStatusBar()->objectName(), QStringLiteral("statusbar"));
    QCOMPARE(view.GetStatusBar()->GetStatusLabel()->text(), QStringLiteral("Weather not loaded"));
    QCOMPARE(view.GetStatusBar()->GetVersionLabel()->text(),
             QStringLiteral("v") + view.GetSettings()->getProgramVersion());
    QVERIFY(!view.GetTrayIcon()->isVisible());
    QVERIFY(view.GetAircraftTitleEdit()->isReadOnly());
    // The controller talks to the window only through the view's backend object.
    QCOMPARE(ControllerTestAccess::GetView(view.GetController()), &view.Backend());

    // The controller connects these to its own slots; each is the form's action of that name.
    const QList<QPair<BackendBase::FormAction, QString>> formActions{
        {BackendBase::FormAction::LoadWx, "action_loadwx"},
        {BackendBase::FormAction::SaveWx, "action_savewx"},
        {BackendBase::FormAction::WeatherEvents, "action_weatherEvents"},
        {BackendBase::FormAction::SetWxIcao, "action_setWxIcao"},
        {BackendBase::FormAction::TestFunction, "action_test_func"},
        {BackendBase::FormAction::Flights, "action_flights"},
        {BackendBase::FormAction::ClearWx, "actionClear_WX"}};
    // QVERIFY2 puts the expected object name in the failure message, so a missing or wrong action
    // is named.
    for (const auto& entry : formActions) {
        QAction* action = view.GetFormAction(entry.first);
        QVERIFY2(action && action->objectName() == entry.second, qPrintable(entry.second));
    }
    QAction* setWx = view.GetFormAction(BackendBase::FormAction::SetWxIcao);
    // Set WX starts disabled until the controller enables it.
    QVERIFY(!setWx->isEnabled());
    QCOMPARE(setWx->toolTip(), QStringLiteral("Set weather for Airport"));
    QVERIFY(view.GetFormAction(BackendBase::FormAction::Flights)->isCheckable());
    // The download getter returns the same object as the named action, so changes through either
    // reach one action.
    QCOMPARE(view.GetActionDownloadWX(), view.FindAction(QStringLiteral("actionDownload_WX")));

    // A backend call must land on the named action.
    view.Backend().SetConnectActionText(QStringLiteral("Disconnect"));
    QCOMPARE(view.FindAction(QStringLiteral("actionConnect"))->text(), QStringLiteral("Disconnect"));
}

void TestNimbravaView::menusAndToolbar()
{
    WindowStart rig;
    NimbravaView& view = rig.Open();

    QStringList menus;
    for (QAction* action : view.menuBar()->actions()) {
        menus << action->text();
    }
    // The menu bar's top-level menus, in order.
    QCOMPARE(menus, (QStringList{"Nimbrava", "View", "Tools", "Language", "Info"}));
    auto menu = [&view](const char* name) { return view.findChild<QMenu*>(QLatin1String(name)); };
    QCOMPARE(TitlesOf(menu("menuNimbrava")->actions()),
             (QStringList{"Download WX", "|", "Load WX", "Save WX", "Download History WX", "Weather Events", "|",
                          "Basic Settings", "Settings", "|", "Exit"}));
    QCOMPARE(TitlesOf(menu("menuTools")->actions()),
             (QStringList{"Flightplanner", "Airport List", "Aircraft Editor", "Flights", "Weather search", "Clear WX",
                          "|", "Open Configfile", "Developer Tools"}));
    QCOMPARE(TitlesOf(menu("menuDeveloper_Tools")->actions()),
             (QStringList{"Show metar stations failed", "Show synops stations failed", "Test func"}));
    QCOMPARE(TitlesOf(menu("menuInfo")->actions()), (QStringList{"About", "Check new version"}));
    QCOMPARE(TitlesOf(menu("menuWindows")->actions()), (QStringList{"Debug", "Loadeditor", "Data"}));
    // The Loadeditor entry is the dock's own toggle action, so its check follows the dock's
    // visibility.
    QCOMPARE(menu("menuWindows")->actions().at(1), view.GetDockWidgetLoadeditor()->toggleViewAction());
    QVERIFY(view.FindAction(QStringLiteral("actionBasic_Settings"))->isEnabled());
    QVERIFY(view.FindAction(QStringLiteral("actionCheck_new_version"))->isEnabled());
    QVERIFY(view.FindAction(QStringLiteral("actionAirport_List"))->isEnabled());
    QAction* weatherSearch = view.FindAction(QStringLiteral("action_weatheSearch"));
    QVERIFY(weatherSearch->isEnabled());
    // Triggering Weather search must leave one DlgWeatherSearch as a child of the view.
    weatherSearch->trigger();
    QCOMPARE(view.findChildren<DlgWeatherSearch*>().size(), 1);
    QVERIFY(!view.FindAction(QStringLiteral("actionFlightplanner"))->isCheckable());

    auto* toolbar = view.findChild<QToolBar*>(QStringLiteral("mainToolBar"));
    QStringList items;
    // Toolbar widgets are named by role, the record box by its own text, everything else by its
    // action's text, with "|" for separators.
    for (QAction* action : toolbar->actions()) {
        QWidget* widget = toolbar->widgetForAction(action);
        if (action->isSeparator()) {
            items << QStringLiteral("|");
        } else if (widget == view.GetProfileBox()) {
            items << QStringLiteral("profiles");
        } else if (widget == view.GetAircraftTitleEdit()) {
            items << QStringLiteral("title");
        } else if (widget == view.GetChecklistButton()) {
            items << QStringLiteral("checklist");
        } else if (widget == view.GetRecordBox()) {
            items << view.GetRecordBox()->text();
        } else {
            items << action->text();
        }
    }
    QCOMPARE(items, (QStringList{"Connect", "|", "Download WX", "|", "Set WX", "|", "Flightplanner", "|", "Flights",
                                 "|", "Loadeditor", "|", "profiles", "|", "title", "checklist", "|", "Record flight"}));

    QMenu* trayMenu = view.GetTrayIcon()->contextMenu();
    QCOMPARE(TitlesOf(trayMenu->actions()),
             (QStringList{"Show Nimbrava", "|", "Connect", "Settings", "Download WX", "|", "Exit"}));
    // The same action objects as in the menus.
    QVERIFY(trayMenu->actions().contains(view.FindAction(QStringLiteral("actionConnect"))));
    QVERIFY(trayMenu->actions().contains(view.GetActionDownloadWX()));
}

void TestNimbravaView::toolbarReadable_data()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<bool>("dark");
    // Two rows per installed style: its own standard palette and the dark one.
    for (const QString& style : QStyleFactory::keys()) {
        QTest::newRow(qPrintable(style)) << style << false;
        QTest::newRow(qPrintable(style + QStringLiteral(", dark palette"))) << style << true;
    }
}

void TestNimbravaView::toolbarReadable()
{
    QFETCH(QString, style);
    QFETCH(bool, dark);
    // The old style name and palette are kept so the scope guard puts them back when the row ends,
    // passed or failed.
    const QString before = QApplication::style()->objectName();
    const QPalette palette = QApplication::palette();
    QApplication::setStyle(QStyleFactory::create(style));
    QApplication::setPalette(dark ? DarkPalette() : QApplication::style()->standardPalette());
    const auto restore = qScopeGuard([&] {
        QApplication::setStyle(QStyleFactory::create(before));
        QApplication::setPalette(palette);
    });

    WindowStart rig;
    NimbravaView& view = rig.Open();
    view.resize(1000, 700);
    // A long title, to check below that the box shows its start.
    view.Backend().Frame().SetAircraftTitle(QStringLiteral("Carenado C208B Grand Caravan EX G1000 - Livery 7 (a long repaint name)"),
                          QString(), false);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    auto* toolbar = view.findChild<QToolBar*>(QStringLiteral("mainToolBar"));
    const QImage bar = toolbar->grab().toImage();
    // When NIMBRAVA_SHOTS names a folder, the grab is saved there as toolbar-<style>.png or
    // toolbar-<style>-dark.png to look at by eye.
    if (!qEnvironmentVariableIsEmpty("NIMBRAVA_SHOTS")) {
        bar.save(qEnvironmentVariable("NIMBRAVA_SHOTS") +
                 QStringLiteral("/toolbar-%1%2.png").arg(style, dark ? QStringLiteral("-dark") : QString()));
    }

    for (const char* name : {"actionConnect", "actionDownload_WX", "action_flights"}) {
        QWidget* button = toolbar->widgetForAction(view.FindAction(QLatin1String(name)));
        QVERIFY(button);
        // Cut from the bar's picture: the bar draws the background the button stands on.
        const QImage image = bar.copy(button->geometry());
        // The background is the most frequent colour, the text the colour that stands out most
        // from it.
        const auto [background, text] = BackgroundAndText(image);
        // The text stands out from the button as body text must (WCAG's 4.5:1).
        QVERIFY2(Contrast(background, text) >= 4.5,
                 qPrintable(QStringLiteral("%1: %2 on %3").arg(QLatin1String(name), text.name(), background.name())));
    }
    // The title box shows the start of a long title.
    QLineEdit* title = view.GetAircraftTitleEdit();
    // Cursor at 0 keeps the title's start in view; the tooltip carries the whole title.
    QCOMPARE(title->cursorPosition(), 0);
    QCOMPARE(title->toolTip(), title->text());
    // The title box must be as readable as the buttons.
    const auto [titleBackground, titleText] = BackgroundAndText(bar.copy(title->geometry()));
    QVERIFY2(Contrast(titleBackground, titleText) >= 4.5,
             qPrintable(QStringLiteral("title: %1 on %2").arg(titleText.name(), titleBackground.name())));
}

void TestNimbravaView::actionsReachController()
{
    WindowStart rig;
    NimbravaView& view = rig.Open();
    Controller* controller = view.GetController();

    // disconnect() is true only for a connection that stood.
    auto wired = [&](const char* name, void (Controller::*slot)()) {
        return QObject::disconnect(view.FindAction(QLatin1String(name)), &QAction::triggered, controller, slot);
    };
    QVERIFY(wired("actionDownload_WX", &Controller::OnDownloadWeather));
    QVERIFY(wired("action_downloadHistoryWX", &Controller::OnDownloadHistoryXML));
    QVERIFY(wired("actionAircraft_Editor", &Controller::OnOpenAircraftEditor));
    QVERIFY(wired("actionAirport_List", &Controller::OnDialogAirportList));
    QVERIFY(wired("action_weatheSearch", &Controller::OnDlgWeatherSearch));
    QVERIFY(wired("action_ShowMetarStationsFailed", &Controller::OnShowMetarStationsFailed));
    QVERIFY(wired("action_ShowSynopsStationFailed", &Controller::OnShowSynopStationsFailed));
    QVERIFY(wired("actionCheck_new_version", &Controller::onCheckNewVersion));
    QVERIFY(wired("actionConnect", &Controller::OnConnectClicked));
    // The seven the controller once connected itself.
    QVERIFY(wired("action_loadwx", &Controller::OnLoadWX));
    QVERIFY(wired("action_savewx", &Controller::OnSaveWX));
    QVERIFY(wired("action_weatherEvents", &Controller::OnWeatherEventsClicked));
    QVERIFY(wired("action_setWxIcao", &Controller::OnClickedSetWX));
    QVERIFY(wired("action_test_func", &Controller::OnTestFunction));
    QVERIFY(wired("action_flights", &Controller::OnOpenFlights));
    QVERIFY(wired("actionClear_WX", &Controller::OnClearWX));
    // The weather panel's METAR request reaches the controller.
    QVERIFY(QObject::disconnect(view.GetMainWidgetWeather(), &MainWidgetWeather::OnMetarRequest, controller,
                                &Controller::OnGetMetarClicked));
    // The planner window's flight plans and log lines, and the recorder's restart button.
    QVERIFY(QObject::disconnect(view.GetMainWidgetFlightplanner(), &MainWidgetFlightplanner::sigSendFlightplan,
                                controller, &Controller::OnSendFlightplan));
    QVERIFY(QObject::disconnect(view.GetMainWidgetFlightplanner(), &MainWidgetFlightplanner::sigDebugString, controller,
                                qOverload<QString, int>(&Controller::OnDebugString)));
    QVERIFY(QObject::disconnect(view.GetDockWidgetData()->GetRecorderRestartButton(), &QToolButton::clicked, controller,
                                &Controller::OnRestartRecorder));
}

void TestNimbravaView::firstStartLog()
{
    // No work folder yet: the log opens once the controller has created it, and the whole run is in it.
    WindowStart rig;
    // The work folder must not exist yet, so the run has to create it.
    QVERIFY(!QDir(rig.home.workFolder()).exists());
    NimbravaView& view = rig.Open();
    QVERIFY(!view.GetLogFileName().isEmpty());
    // QTRY because the controller creates the folder and writes the line after the window opens.
    QTRY_VERIFY(rig.LogText().contains(QStringLiteral("(Main) - Folder created: ")));
    // The log file is plain text: no markup from the program's own lines.
    QVERIFY2(!QRegularExpression(QStringLiteral("</?(b|a|br)\\b")).match(rig.LogText()).hasMatch(),
             qPrintable(rig.LogText()));

    // Times are stripped so the startup lines compare by text; first is the index of the title
    // line.
    const QStringList lines = rig.LogText().split(QLatin1Char('\n'));
    QStringList startup;
    for (const QString& line : lines) {
        startup << WithoutTime(line);
    }
    const int first = startup.indexOf(QStringLiteral("Notification: Nimbrava 3.0 - 64-Bit"));
    QVERIFY(first >= 0);
    // The startup lines must follow in this order; the line at first + 5 is not checked.
    QVERIFY(startup.at(first + 1).startsWith(QStringLiteral("Notification: FSUIPC lib found")));
    QVERIFY(startup.at(first + 2).startsWith(QStringLiteral("Notification: SimConnect lib found")));
    QVERIFY(startup.at(first + 3).startsWith(QStringLiteral("Notification: FSClient lib found")));
    QVERIFY(startup.at(first + 4).startsWith(QStringLiteral("Notification: OpenSSL Lib:")));
    QVERIFY(startup.at(first + 6).startsWith(QStringLiteral("Notification: zlib 1.")));
    QCOMPARE(startup.at(first + 7),
             QStringLiteral("Notification: Nimbrava-Version: v") + view.GetSettings()->getProgramVersion());
    QVERIFY(startup.at(first + 8).startsWith(QStringLiteral("Notification: OS: ")));
    // Relayed lines carry the UTC time.
    QVERIFY(QRegularExpression(QStringLiteral("^Notification: \\d\\d:\\d\\d:\\d\\d:\\d\\d\\d - Nimbrava 3.0"))
                .match(lines.at(first))
                .hasMatch());
}

void TestNimbravaView::logBegunAfreshPreviousKept()
{
    WindowStart rig;
    // A log left by a run before, written before the window opens.
    QVERIFY(rig.home.writeFile(rig.home.workFolder() + QStringLiteral("nimbravav3.log"), "Error: the last run\n"));
    NimbravaView& view = rig.Open();
    // Canonical paths so two spellings of the same file compare equal.
    QCOMPARE(QFileInfo(view.GetLogFileName()).canonicalFilePath(),
             QFileInfo(rig.home.workFolder() + QStringLiteral("nimbravav3.log")).canonicalFilePath());
    const QString text = rig.LogText();
    // The new run's log replaces the old text instead of appending to it.
    QVERIFY(!text.contains(QStringLiteral("the last run")));
    QVERIFY(text.contains(QStringLiteral("FSUIPC lib found")));
    // What the run before said at its end can still be read.
    QFile previous(rig.home.workFolder() + QStringLiteral("nimbravav3.previous.log"));
    QVERIFY(previous.open(QIODevice::ReadOnly));
    QCOMPARE(previous.readAll(), QByteArray("Error: the last run\n"));
}

void TestNimbravaView::logLevels_data()
{
    QTest::addColumn<int>("loggerLevel");
    QTest::addColumn<QStringList>("shown");

    // The five lines carry levels 0, 1, 2, 3 and 5; a line reaches the dock when its level is at
    // least loggerlevel, so 1 drops only d, 3 keeps e and u, 6 hides all.
    QTest::newRow("all") << 0 << QStringList{"d", "n", "w", "e", "u"};
    QTest::newRow("default") << 1 << QStringList{"n", "w", "e", "u"};
    QTest::newRow("errors only") << 3 << QStringList{"e", "u"};
    QTest::newRow("none") << 6 << QStringList{};
}

void TestNimbravaView::logLevels()
{
    QFETCH(int, loggerLevel);
    QFETCH(QStringList, shown);

    WindowStart rig;
    // The logger level is read from the ini when the window opens, so it is set first.
    rig.SetIni(QStringLiteral("main/loggerlevel"), loggerLevel);
    NimbravaView& view = rig.Open();
    // Clearing drops the startup lines, leaving only the five written here.
    view.GetDockWidgetDebug()->OnClear();

    const QStringList items{"d", "n", "w", "e", "u"};
    const QList<int> levels{0, 1, 2, 3, 5};
    for (int i = 0; i < items.size(); ++i) {
        view.Backend().OnOutputDebugstring(QStringLiteral("x-") + items.at(i), levels.at(i));
    }
    QStringList inDock;
    for (const QString& line : view.GetDockWidgetDebug()->GetText().split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // Each shown line is cut to its letter by trimming it and dropping "x-".
        inDock << line.trimmed().mid(2);
    }
    QCOMPARE(inDock, shown);
    // The file has every level, without highlighting.
    QVERIFY(rig.LogText().endsWith(
        QStringLiteral("Debug: x-d\nNotification: x-n\nWarning: x-w\nError: x-e\nUnknown: x-u\n")));
    // Only for levels that show e and u: the error line is in red bold markup in the dock, and u
    // is the last line.
    if (loggerLevel <= 3) {
        QVERIFY(view.GetDockWidgetDebug()->GetLines().last().contains(QStringLiteral("x-u")));
        QVERIFY(view.GetDockWidgetDebug()->GetLines().contains(QStringLiteral("<b style=\"color:red\"> x-e </b> ")));
    }
}

void TestNimbravaView::plannerLinesOnce()
{
    // The planner window shows the engine's lines and relays its own; each reaches the dock once.
    WindowStart rig;
    NimbravaView& view = rig.Open();
    MainWidgetFlightplanner* planner = view.GetMainWidgetFlightplanner();
    // Waits until the worker exists and the planner holds that same worker, so its lines reach the
    // planner.
    QTRY_VERIFY(ControllerTestAccess::GetFlightplanWorker(rig.controller) &&
                planner->GetWorker() == ControllerTestAccess::GetFlightplanWorker(rig.controller));
    view.GetDockWidgetDebug()->OnClear();
    const QString engineLine = QStringLiteral("(Flightplanworker) - a line of the engine");
    const QString windowLine = QStringLiteral("(FlightPlanner) - a line of the window");
    // Emitted straight from the worker; the planner's progress label must show it.
    emit ControllerTestAccess::GetFlightplanWorker(rig.controller)->sigDebugString(engineLine, 3);
    QVERIFY(planner->findChild<QLabel*>(QStringLiteral("label_progress"))
                ->text()
                .contains(QStringLiteral("a line of the engine")));
    // The planner's own line; processEvents delivers queued signals before the dock is counted.
    planner->OnDebugString(windowLine, 3);
    QCoreApplication::processEvents();
    // Counts dock lines that contain the text; 1 for each means neither path relays a line twice.
    auto count = [&view](const QString& text) {
        const QStringList lines = view.GetDockWidgetDebug()->GetLines();
        return std::count_if(lines.cbegin(), lines.cend(),
                             [&text](const QString& line) { return line.contains(text); });
    };
    QCOMPARE(count(engineLine), 1);
    QCOMPARE(count(windowLine), 1);
}

void TestNimbravaView::statusAndProgress()
{
    WindowStart rig;
    NimbravaView& view = rig.Open();
    view.Backend().OnStatusbarStatus(QStringLiteral("Weather loaded"));
    QCOMPARE(view.GetStatusBar()->GetStatusLabel()->text(), QStringLiteral("Weather loaded"));
    QProgressBar* bar = view.GetStatusBar()->GetProgressBar();
    // A total of 0 shows a busy bar with range 0..0.
    view.Backend().OnProgressBar(0, 0, QStringLiteral("Decoding"));
    QVERIFY(!bar->isHidden());
    QCOMPARE(bar->maximum(), 0);
    QCOMPARE(bar->format(), QStringLiteral("Decoding"));
    // The view's own two-argument call with 0, 0 ends and hides the bar.
    view.OnProgressBar(0, 0);
    QVERIFY(bar->isHidden());
    // Through the controller's relay too.
    view.GetController()->OnProgressBar(0, 0, QStringLiteral("Busy"));
    QVERIFY(!bar->isHidden());
    QCOMPARE(bar->format(), QStringLiteral("Busy"));
}

void TestNimbravaView::trayWithoutTray()
{
    WindowStart rig;
    // With tray false the rig reports no system tray.
    rig.tray = false;
    NimbravaView& view = rig.Open();
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // The start step runs after the window shows; minimising before it would mix the two.
    QVERIFY(rig.WaitForStartStep());
    view.setWindowState(Qt::WindowMinimized);
    // Lets the window-state change be handled before the checks.
    QCoreApplication::processEvents();
    // No tray to come back from: the window is not hidden and no balloon shows.
    QVERIFY(!view.isHidden());
    QVERIFY(!view.GetTrayIcon()->isVisible());
    QVERIFY(rig.balloons.isEmpty());
    view.Backend().Frame().setSystrayMessage(QStringLiteral("update weather in FS"));
    QVERIFY(rig.balloons.isEmpty());
}

void TestNimbravaView::trayMessages()
{
    WindowStart rig;
    // With tray true the rig reports a system tray.
    rig.tray = true;
    NimbravaView& view = rig.Open();
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QVERIFY(rig.WaitForStartStep());

    // Not in the tray: not shown, not remembered.
    view.Backend().Frame().setSystrayMessage(QStringLiteral("update weather in FS"));
    QVERIFY(rig.balloons.isEmpty());

    view.setWindowState(Qt::WindowMinimized);
    QCoreApplication::processEvents();
    // Minimised with a tray, the window hides and the tray icon appears with one balloon, recorded
    // as title|message.
    QVERIFY(view.isHidden());
    QVERIFY(view.GetTrayIcon()->isVisible());
    QCOMPARE(rig.balloons,
             QStringList{"Nimbrava|The program will keep running in the system tray.\nClick icon to show Nimbrava"});

    view.Backend().Frame().setSystrayMessage(QStringLiteral("update weather in FS"));
    view.Backend().Frame().setSystrayMessage(QStringLiteral("update weather in FS"));
    // Only two balloons after two equal messages: the same message again is not shown a second
    // time.
    QCOMPARE(rig.balloons.size(), 2);
    QCOMPARE(rig.balloons.last(), QStringLiteral("Nimbrava|update weather in FS"));
    view.Backend().Frame().setSystrayMessage(QStringLiteral("other"));
    // A different message is shown again.
    QCOMPARE(rig.balloons.size(), 3);

    // "Show Nimbrava" brings the window back and hides the tray icon.
    view.GetTrayIcon()->contextMenu()->actions().first()->trigger();
    QVERIFY(!view.isHidden());
    QVERIFY(!view.GetTrayIcon()->isVisible());

    // With minimise-to-tray off the window only minimises.
    view.GetSettings()->setMinimizeToTray(false);
    view.setWindowState(Qt::WindowMinimized);
    QCoreApplication::processEvents();
    QVERIFY(!view.isHidden());
    QVERIFY(!view.GetTrayIcon()->isVisible());
    // No balloon either: the count stays at 3.
    QCOMPARE(rig.balloons.size(), 3);
}

void TestNimbravaView::aircraftTitle()
{
    WindowStart rig;
    NimbravaView& view = rig.Open();
    QToolButton* button = view.GetChecklistButton();
    // The button's picture property names the image resource its icon was made from.
    auto picture = [button] { return button->property("picture").toString(); };

    view.Backend().Frame().SetAircraftTitle(QStringLiteral("Cessna"), QString(), false);
    QCOMPARE(view.GetAircraftTitleEdit()->text(), QStringLiteral("Cessna"));
    QCOMPARE(picture(), QStringLiteral(":/images/search"));
    QVERIFY(!button->icon().isNull());
    // The icon is made 20 pixels high.
    QCOMPARE(button->icon().availableSizes().value(0).height(), 20);

    // The same title with a new checklist changes nothing.
    view.Backend().Frame().SetAircraftTitle(QStringLiteral("Cessna"), QStringLiteral("/c.pdf"), true);
    QCOMPARE(picture(), QStringLiteral(":/images/search"));
    QCOMPARE(button->toolTip(), QString());

    // A new title with a checklist path gives the checklist picture and the path as tooltip.
    view.Backend().Frame().SetAircraftTitle(QStringLiteral("Baron"), QStringLiteral("/c.pdf"), true);
    QCOMPARE(picture(), QStringLiteral(":/images/checklist"));
    QCOMPARE(button->toolTip(), QStringLiteral("/c.pdf"));
    view.Backend().Frame().SetAircraftTitle(QStringLiteral("Dash"), QString(), true);
    // With an empty path and true, the ok picture is shown.
    QCOMPARE(picture(), QStringLiteral(":/images/ok"));

    // The simulator's title is outside text: box and tooltip show it as it stands.
    const QString title = QStringLiteral("<b>Dash</b> 8 <a href=\"https://elsewhere.example/\">Q400</a> & co");
    view.Backend().Frame().SetAircraftTitle(title, QString(), false);
    QLineEdit* edit = view.GetAircraftTitleEdit();
    QCOMPARE(edit->text(), title);
    // ShownToolTip gives the tooltip as displayed, so rendered markup would not match the title.
    QCOMPARE(testsupport::ShownToolTip(edit->toolTip(), *edit), title);
}

void TestNimbravaView::windowsMenuAndPlanner()
{
    WindowStart rig;
    NimbravaView& view = rig.Open();
    view.show();
    QMenu* windows = view.findChild<QMenu*>(QStringLiteral("menuWindows"));
    // Index 2 is Data and 1 Loadeditor, in the order menusAndToolbar checks.
    windows->actions().at(2)->trigger();
    QVERIFY(view.GetDockWidgetData()->isVisible());
    // Showing the Data dock does not count as the load editor being shown.
    QVERIFY(!view.Backend().LoadEditor().IsLoadEditorShown());
    windows->actions().at(1)->trigger();
    QVERIFY(view.GetDockWidgetLoadeditor()->isVisible());
    QVERIFY(view.Backend().LoadEditor().IsLoadEditorShown());
    view.Backend().LiveData().SetTargetWind(QStringLiteral("270/12"));

    QVERIFY(!view.GetMainWidgetFlightplanner()->isVisible());
    view.FindAction(QStringLiteral("actionFlightplanner"))->trigger();
    QVERIFY(view.GetMainWidgetFlightplanner()->isVisible());
    // The planner is a top-level window, so it is closed apart from the view.
    view.GetMainWidgetFlightplanner()->close();
}

void TestNimbravaView::plannerBoxesOverPlanner()
{
    // The planner asks over its own window: over the main window the box would bring that in front.
    WindowStart rig;
    NimbravaView& view = rig.Open();
    // Waits for the start step, so the planner is opened after startup has finished.
    QVERIFY(rig.WaitForStartStep());
    MainWidgetFlightplanner* planner = view.GetMainWidgetFlightplanner();
    view.FindAction(QStringLiteral("actionFlightplanner"))->trigger();
    QVERIFY(planner->isVisible());
    QTRY_VERIFY(planner->GetWorker() != nullptr);
    auto* import = planner->findChild<QPushButton*>(QStringLiteral("pushButton_importFP"));
    // QTRY because import is enabled only once the worker is ready.
    QTRY_VERIFY(import->isEnabled());

    QWidget* parent = nullptr;
    QString title;
    // The timer runs inside the file dialog's modal loop, records its parent and title, and
    // rejects it to end that loop.
    QTimer::singleShot(0, [&parent, &title] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        parent = dialog->parentWidget();
        title = dialog->windowTitle();
        dialog->reject();
    });
    import->click();
    QCOMPARE(title, QStringLiteral("Import Flightplan"));
    QCOMPARE(parent, static_cast<QWidget*>(planner));
    planner->close();
}

void TestNimbravaView::desktopHandlers()
{
    WindowStart rig;
    NimbravaView& view = rig.Open();
    // The rig records the URL instead of opening it; it must point at the work folder.
    view.FindAction(QStringLiteral("actionOpen_Configfile"))->trigger();
    QCOMPARE(rig.opened.size(), 1);
    QCOMPARE(rig.opened.at(0), QUrl::fromLocalFile(view.GetSettings()->getWorkFolder()));

    // Without a checklist path the button opens nothing.
    view.GetChecklistButton()->click();
    // Still one: the click without a checklist path added nothing.
    QCOMPARE(rig.opened.size(), 1);
    view.Backend().Frame().SetAircraftTitle(QStringLiteral("Baron"), QStringLiteral("/tmp/list.pdf"), true);
    view.GetChecklistButton()->click();
    QCOMPARE(rig.opened.size(), 2);
    QCOMPARE(rig.opened.at(1), QUrl::fromLocalFile(QStringLiteral("/tmp/list.pdf")));
}

void TestNimbravaView::closeSavesSettings()
{
    WindowStart rig;
    NimbravaView& view = rig.Open();
    view.show();
    // Flipping the box makes the saved value differ from its start state, whatever that was.
    view.GetRecordBox()->setChecked(!view.GetRecordBox()->isChecked());
    const bool recorder = view.GetRecordBox()->isChecked();
    // close() returns true when the window accepted the close.
    QVERIFY(view.close());
    // nimbrava.ini lies in the working directory, not in the work folder.
    QSettings ini(rig.home.workingDirectory() + QStringLiteral("/nimbrava.ini"), QSettings::IniFormat);
    QVERIFY(!ini.value(QStringLiteral("main/windowstate")).toByteArray().isEmpty());
    QVERIFY(!ini.value(QStringLiteral("main/windowgeometry")).toByteArray().isEmpty());
    QCOMPARE(ini.value(QStringLiteral("recorder/enable")).toBool(), recorder);
    // No profile chosen: only nimbrava.ini is written.
    QCOMPARE(QDir(view.GetSettings()->getProfilesFolder()).entryList(QDir::Files), QStringList());
}

void TestNimbravaView::geometryRestore()
{
    WindowStart rig;
    QSize saved;
    {
        NimbravaView& view = rig.Open();
        // The first run shows the load editor and sets a size; rig.Close ends the run before the
        // second open.
        view.GetDockWidgetLoadeditor()->show();
        view.resize(700, 400);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        saved = view.size();
        view.close();
        rig.Close();
    }
    {
        NimbravaView& view = rig.Open();
        // The second open restores the saved size.
        QCOMPARE(view.size(), saved);
        // The saved window state finds the docks by name.
        QVERIFY(!view.GetDockWidgetLoadeditor()->isHidden());
        // Turned off and saved at close, so only the third open starts without the stored
        // geometry.
        view.GetSettings()->setStartupWindowsGeometry(false);
        view.close();
        rig.Close();
    }
    // Switched off: the form's size, whatever was stored.
    NimbravaView& view = rig.Open();
    // The form's own size.
    QCOMPARE(view.size(), QSize(844, 526));
    QVERIFY(view.GetDockWidgetLoadeditor()->isHidden());
}

void TestNimbravaView::storedProfile()
{
    WindowStart rig;
    // The ini names a profile file that does not exist.
    rig.SetIni(QStringLiteral("main/profile"), QStringLiteral("gone.ini"));
    QVERIFY(
        rig.home.writeFile(rig.home.workFolder() + QStringLiteral("profiles/a.ini"), "[weather]\nupdatetime=300\n"));
    QVERIFY(
        rig.home.writeFile(rig.home.workFolder() + QStringLiteral("profiles/b.ini"), "[weather]\nupdatetime=900\n"));
    NimbravaView& view = rig.Open();
    // The chosen profile is gone: none is in use, and the toolbar shows none.
    QCOMPARE(view.GetProfileBox()->count(), 2);
    QCOMPARE(view.GetProfileBox()->currentIndex(), -1);
    QCOMPARE(view.GetSettings()->getProfile(), QString());
    // QTRY because the message comes after the window opens; it names the missing file.
    QTRY_COMPARE(rig.prompt.shown.size(), 1);
    QVERIFY(rig.prompt.shown.first().text.contains(QStringLiteral("gone.ini")));

    // Choosing b.ini in the box loads it, so its updatetime of 900 is in use.
    view.GetProfileBox()->setCurrentText(QStringLiteral("b.ini"));
    QCOMPARE(view.GetSettings()->getProfile(), QStringLiteral("b.ini"));
    QCOMPARE(view.GetSettings()->getWeatherUpdateTime(), 900);
    QTRY_VERIFY(rig.LogText().contains(QStringLiteral("(Main) - Profile selected: b.ini")));

    // With a profile chosen, closing writes the profile file as well.
    QVERIFY(rig.home.writeFile(rig.home.workFolder() + QStringLiteral("profiles/b.ini"), ""));
    view.close();
    QSettings profile(rig.home.workFolder() + QStringLiteral("profiles/b.ini"), QSettings::IniFormat);
    QCOMPARE(profile.value(QStringLiteral("weather/updatetime")).toInt(), 900);
}

void TestNimbravaView::aboutBox()
{
    WindowStart rig;
    NimbravaView& view = rig.Open();
    QString version;
    // The timer runs inside the About dialog's modal loop, reads its version label and accepts it.
    QTimer::singleShot(0, [&version] {
        auto* dialog = qobject_cast<DlgAboutMe*>(QApplication::activeModalWidget());
        if (dialog) {
            version = dialog->findChild<QLabel*>(QStringLiteral("label_version"))->text();
            dialog->accept();
        }
    });
    view.FindAction(QStringLiteral("actionAbout"))->trigger();
    QCOMPARE(version, QStringLiteral("v") + view.GetSettings()->getProgramVersion());
}

void TestNimbravaView::flightsWindow()
{
    WindowStart rig;
    NimbravaView& view = rig.Open();
    QAction* action = view.GetFormAction(BackendBase::FormAction::Flights);
    // Lists the visible top-level flights windows.
    const auto windows = [] {
        QList<WidgetFlights*> open;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* flights = qobject_cast<WidgetFlights*>(widget); flights && flights->isVisible()) {
                open << flights;
            }
        }
        return open;
    };

    action->trigger();
    QCOMPARE(windows().size(), 1);
    QCOMPARE(view.GetFlights(), windows().first());
    QVERIFY(action->isChecked());
    // The second trigger closes the window; once deferred deletes have run, the view no longer
    // returns it.
    action->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(windows().size(), 0);
    QVERIFY(!view.GetFlights());
    QVERIFY(!action->isChecked());

    // Closed by the user: forgotten, so the next choice opens a new one.
    action->trigger();
    QCOMPARE(windows().size(), 1);
    // Closed by the user, the window unchecks the action as well.
    windows().first()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!action->isChecked());
    action->trigger();
    QCOMPARE(windows().size(), 1);
    QVERIFY(action->isChecked());

    // An open flights window does not keep the program running once the main window closes.
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QVERIFY(ClosingEndsProgram(view));
}

void TestNimbravaView::basicSettings()
{
    WindowStart rig;
    NimbravaView& view = rig.Open();
    QPointer<QDialog> shown;
    bool wizardOfWindow = false;
    // The rig runs each dialog through this callback instead of showing it, and its return value
    // is taken as the dialog's result.
    rig.runner.onDialog = [&](QDialog& dialog) {
        shown = &dialog;
        wizardOfWindow = qobject_cast<BasicSettings*>(&dialog) && dialog.parentWidget() == &view;
        return int(QDialog::Rejected);
    };
    view.FindAction(QStringLiteral("actionBasic_Settings"))->trigger();
    // One dialog was run, recorded by its title.
    QCOMPARE(rig.runner.dialogTitles, QStringList{QStringLiteral("Basic Settings")});
    QVERIFY(wizardOfWindow);
    // Run through the window's dialog seam and destroyed again.
    QVERIFY(shown.isNull());
}

void TestNimbravaView::firstStartWizard()
{
    WindowStart rig;
    NimbravaView& view = rig.Open();
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QVERIFY(!NimbravaView::IsFirstStart());
    // With nimbrava.ini removed the program counts as on its first start.
    QVERIFY(QFile::remove(rig.home.workingDirectory() + QStringLiteral("/nimbrava.ini")));
    QVERIFY(NimbravaView::IsFirstStart());

    view.OpenFirstStartWizard();
    // Opened without a loop of its own: this line runs while it is shown.
    const QList<BasicSettings*> wizards = view.findChildren<BasicSettings*>();
    QCOMPARE(wizards.size(), 1);
    QVERIFY(wizards.first()->isVisible());
    QCOMPARE(wizards.first()->windowModality(), Qt::WindowModal);
    // The wizard does not go through the rig's runner: no dialog was run there.
    QCOMPARE(rig.runner.dialogs, 0);
    QPointer<BasicSettings> wizard = wizards.first();
    // Rejected and, once deferred deletes run, destroyed.
    wizard->reject();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(wizard.isNull());

    // The window's close writes "nimbrava.ini": the next start is no first start.
    view.close();
    QVERIFY(!NimbravaView::IsFirstStart());
}

void TestNimbravaView::aircraftEditor()
{
    WindowStart rig;
    NimbravaView& view = rig.Open();
    // Each trigger opens a new editor, so two are open.
    view.FindAction(QStringLiteral("actionAircraft_Editor"))->trigger();
    view.FindAction(QStringLiteral("actionAircraft_Editor"))->trigger();
    const QList<MainWindowAircraftConfig*> editors = view.findChildren<MainWindowAircraftConfig*>();
    QCOMPARE(editors.size(), 2);
    QVERIFY(editors.first()->isVisible());
    // The editors hear of every connection job's end.
    QVERIFY(QObject::disconnect(rig.controller.get(), &Controller::sigFinishJobForAircraftEditor, editors.last(),
                                &MainWindowAircraftConfig::JobFinished));
    // The store holds nothing before profile files exist.
    QVERIFY(ControllerTestAccess::GetAircraftConfigs(rig.controller)->GetEntries().isEmpty());

    // Closing one has the controller read the profile list again.
    QVERIFY(testsupport::CopyDataFolder(QStringLiteral("aircraft/profiles"), rig.settings->getAircraftFilesFolder()));
    editors.first()->close();
    QCOMPARE(ControllerTestAccess::GetAircraftConfigs(rig.controller)->GetAircraftNames(),
             QStringList{QStringLiteral("Cessna 172 Skyhawk")});
}

// The program's close reaches an aircraft editor with a typed change: it asks, and Cancel keeps
// the program and the change.
void TestNimbravaView::closeAsksEditorWithChanges()
{
    WindowStart rig;
    NimbravaView& view = rig.Open();
    view.FindAction(QStringLiteral("actionAircraft_Editor"))->trigger();
    QPointer<MainWindowAircraftConfig> editor = view.findChild<MainWindowAircraftConfig*>();
    QVERIFY(editor);
    QVERIFY(QTest::qWaitForWindowExposed(editor));
    QLineEdit* speed = editor->findChild<QLineEdit*>(QStringLiteral("lineEdit_CruiseSpeed"));
    QTest::mouseClick(speed, Qt::LeftButton);
    // Select all, then type 130, so the field holds a typed change.
    QTest::keyClick(speed, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(speed, QStringLiteral("130"));

    QVERIFY(!view.close());
    // One choice question, recorded with its text and buttons joined by "|".
    QCOMPARE(rig.prompt.choiceQuestions.size(), 1);
    QVERIFY(rig.prompt.choiceQuestions.first().endsWith(QStringLiteral("before closing the editor? Discard drops them.|Save|Discard")));
    QVERIFY(editor && editor->isVisible());
    QCOMPARE(speed->text(), QStringLiteral("130"));

    // The answer is queued before the second close asks.
    rig.prompt.choiceAnswers << 1;
    QVERIFY(view.close());
    QCOMPARE(rig.prompt.choiceQuestions.size(), 2);
    // QTRY because the editor is destroyed after the close returns.
    QTRY_VERIFY(!editor);
}

// The aircraft editor's and the flights window's boxes stand over their own windows: over the main
// window they would bring it in front of the window that asked.
void TestNimbravaView::boxesStandOverTheirWindows()
{
    WindowStart rig;
    NimbravaView& view = rig.Open();
    // The program's own boxes, not the test's prompt.
    rig.controller->SetPrompt(view.GetPrompt());
    QList<QWidget*> parents;
    // Like AnswerNextBox in the prompt test, but records each box's parent.
    const auto answerNextBox = [&parents](QMessageBox::StandardButton press) {
        QTimer::singleShot(0, [&parents, press] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            parents << box->parentWidget();
            box->button(press)->click();
        });
    };

    view.FindAction(QStringLiteral("actionAircraft_Editor"))->trigger();
    MainWindowAircraftConfig* editor = view.findChildren<MainWindowAircraftConfig*>().last();
    // Publishing without a profile open says so in a box.
    answerNextBox(QMessageBox::Ok);
    editor->findChild<QAction*>(QStringLiteral("actionPublish_AircraftConfig"))->trigger();
    QCOMPARE(parents, QList<QWidget*>{editor});

    // One flight file, so Delete has something to ask about.
    QVERIFY(testsupport::WriteNumberedFlights(rig.settings->getFlightsFolder(), 1));
    view.FindAction(QStringLiteral("action_flights"))->trigger();
    WidgetFlights* flights = view.GetFlights();
    QVERIFY(flights);
    // Delete asks first; No keeps the flight.
    answerNextBox(QMessageBox::No);
    flights->findChildren<QPushButton*>(QStringLiteral("pushButton_delete")).first()->click();
    QCOMPARE(parents, (QList<QWidget*>{editor, flights}));
    // The flight file is still there after No.
    QCOMPARE(QDir(rig.settings->getFlightsFolder()).entryList({QStringLiteral("*.flt")}).size(), 1);
    editor->close();
}

// The action fetches the list (here refused: the site's address is plain http) and the window
// shows the dialog, whose fields stay empty whatever the list holds.
void TestNimbravaView::weatherEventsDialog()
{
    WindowStart rig;
    NimbravaView& view = rig.Open();
    // The dialog is destroyed after it runs, so what it showed is copied out inside the callback.
    struct Seen
    {
        QString title;
        QSize size;
        int dateFields = 0;
        QStringList groups;
        QDate from;
        QDate to;
        int rows = -1;
        QStringList buttons;
    };
    QList<Seen> seen;
    rig.runner.onDialog = [&seen](QDialog& dialog) {
        Seen one;
        one.title = dialog.windowTitle();
        one.size = dialog.size();
        one.dateFields = dialog.findChildren<QDateEdit*>().size();
        for (const char* name : {"groupBox", "groupBox_2"}) {
            one.groups << dialog.findChild<QGroupBox*>(QLatin1String(name))->title();
        }
        one.from = dialog.findChild<QDateEdit*>(QStringLiteral("dateEdit"))->date();
        one.to = dialog.findChild<QDateEdit*>(QStringLiteral("dateEdit_2"))->date();
        // rows stays -1 when the dialog has no table, so the check below fails.
        if (auto* table = dialog.findChild<QTableWidget*>(QStringLiteral("tableWidget"))) {
            one.rows = table->rowCount();
        }
        for (auto* button : dialog.findChildren<QPushButton*>()) {
            one.buttons.append(button->text());
        }
        seen.append(one);
        return int(QDialog::Accepted);
    };

    view.FindAction(QStringLiteral("action_weatherEvents"))->trigger();
    // Triggered twice: each run must show the same fresh state.
    view.FindAction(QStringLiteral("action_weatherEvents"))->trigger();
    QCOMPARE(seen.size(), 2);
    for (const Seen& one : qAsConst(seen)) {
        QCOMPARE(one.title, QStringLiteral("Nimbrava - Weather Events"));
        QCOMPARE(one.groups, (QStringList{QStringLiteral("Period"), QStringLiteral("Events")}));
        // The period starts today, not at a placeholder date.
        QCOMPARE(one.from, QDate::currentDate());
        QCOMPARE(one.to, QDate::currentDate().addDays(7));
        QCOMPARE(one.size, QSize(497, 383));
        QCOMPARE(one.dateFields, 2);
        QCOMPARE(one.rows, 0);
        QCOMPARE(one.buttons, (QStringList{QStringLiteral("OK"), QStringLiteral("Cancel")}));
    }
    // The weather-events object is a child of the controller.
    QCOMPARE(ControllerTestAccess::GetEventWX(rig.controller)->parent(), rig.controller.get());
}

// What the updater does after starting an installer: every shown window is closed as the user
// would close it, so the main window saves the settings and the program ends.
void TestNimbravaView::desktopShellClosesTheWindows()
{
    WindowStart rig;
    NimbravaView& view = rig.Open();
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // The start step shows the window again: it has run before the windows close.
    QVERIFY(rig.WaitForStartStep());
    view.FindAction(QStringLiteral("action_flights"))->trigger();
    QVERIFY(view.GetFlights());

    // The spy counts lastWindowClosed signals.
    QSignalSpy lastWindowClosed(qApp, &QGuiApplication::lastWindowClosed);
    DesktopShell shell;
    // The timer fires inside exec; once the windows are closed, quit ends that loop and the test
    // goes on.
    QTimer::singleShot(0, &view, [&shell] {
        shell.CloseAllWindows();
        QCoreApplication::quit();
    });
    QCoreApplication::exec();
    QVERIFY(!view.isVisible());
    QVERIFY(!view.GetFlights());
    // Exactly one lastWindowClosed: the flights window did not keep the program running.
    QCOMPARE(lastWindowClosed.count(), 1);
    QSettings ini(rig.home.workingDirectory() + QStringLiteral("/nimbrava.ini"), QSettings::IniFormat);
    // A stored geometry shows the main window went through its own close and saved the settings.
    QVERIFY(!ini.value(QStringLiteral("main/windowgeometry")).toByteArray().isEmpty());
}

// What the controller sends through the window interface ends in the panels, the dock, the
// toolbar and the actions.
void TestNimbravaView::viewCallsReachThePanels()
{
    WindowStart rig;
    NimbravaView& view = rig.Open();
    QWidget* panel = view.GetMainWidgetWeather();
    QWidget* dock = view.GetDockWidgetData();
    auto* field = panel->findChild<QLineEdit*>(QStringLiteral("lineEdit_GetMetar"));
    // Reads a label of that name, or a line edit when there is no such label.
    const auto text = [](QWidget* parent, const char* name) {
        if (auto* label = parent->findChild<QLabel*>(QLatin1String(name))) {
            return label->text();
        }
        return parent->findChild<QLineEdit*>(QLatin1String(name))->text();
    };

    // A three-letter ident is marked red; a valid four-letter one turns the field back to normal.
    view.Backend().WeatherPanel().MarkMetarRequest(QStringLiteral("EDD"), false);
    QCOMPARE(field->palette().color(QPalette::Text), QColor(Qt::red));
    view.Backend().WeatherPanel().MarkMetarRequest(QStringLiteral("EDDF"), true);
    QVERIFY(field->palette().color(QPalette::Text) != QColor(Qt::red));

    view.Backend().WeatherPanel().SetAirportIdents({QStringLiteral("EDDF"), QStringLiteral("EDDM"), QStringLiteral("LFPG")});
    QVERIFY(field->completer());
    QCOMPARE(field->completer()->caseSensitivity(), Qt::CaseInsensitive);
    field->completer()->setCompletionPrefix(QStringLiteral("edd"));
    // Case-insensitive, "edd" matches EDDF and EDDM but not LFPG: 2.
    QCOMPARE(field->completer()->completionCount(), 2);

    auto* request = panel->findChild<QPushButton*>(QStringLiteral("pushButton_searchMetar"));
    view.Backend().WeatherPanel().EnableGetMetarButton(false);
    QVERIFY(!request->isEnabled());
    view.Backend().WeatherPanel().EnableGetMetarButton(true);
    QVERIFY(request->isEnabled());
    view.Backend().WeatherPanel().SetWeatherTime(QStringLiteral("2026-12-13 10:15 UTC"));
    QCOMPARE(text(panel, "label_weatherTime"), QStringLiteral("2026-12-13 10:15 UTC"));

    view.Backend().LiveData().SetSimInterfaceInfo(QStringLiteral("X-Plane 12 - Nimbrava Bridge"));
    view.Backend().LiveData().SetJobCount(2);
    view.Backend().LiveData().SetInfo(QStringLiteral("No weather update in FS2020"));
    view.Backend().LiveData().SetWeatherUpdateInfo(QStringLiteral("Weather update in 600s / 50NM"));
    view.Backend().LiveData().SetDirectWindControl(QStringLiteral("is not available for P3Dv4"), true);
    QCOMPARE(text(dock, "label_sim_interface_info"), QStringLiteral("X-Plane 12 - Nimbrava Bridge"));
    // The count is shown with a "Jobs: " prefix.
    QCOMPARE(text(dock, "label_info_jobs"), QStringLiteral("Jobs: 2"));
    QCOMPARE(text(dock, "label_info1"), QStringLiteral("No weather update in FS2020"));
    QCOMPARE(text(dock, "label_weatherupdateinterval"), QStringLiteral("Weather update in 600s / 50NM"));
    // The direct wind text goes into the line edit.
    QCOMPARE(text(dock, "lineEdit_dwc_wind"), QStringLiteral("is not available for P3Dv4"));
    view.Backend().LiveData().ClearData();
    // ClearData empties the fields.
    QCOMPARE(text(dock, "label_sim_interface_info"), QString());

    QAction* setWx = view.GetFormAction(BackendBase::FormAction::SetWxIcao);
    view.Backend().Frame().SetActionEnabled(BackendBase::FormAction::SetWxIcao, true);
    view.Backend().Frame().SetActionText(BackendBase::FormAction::SetWxIcao, QStringLiteral("Set WX EDDF"));
    QVERIFY(setWx->isEnabled());
    QCOMPARE(setWx->text(), QStringLiteral("Set WX EDDF"));
    view.Backend().Frame().SetActionChecked(BackendBase::FormAction::Flights, true);
    QVERIFY(view.GetFormAction(BackendBase::FormAction::Flights)->isChecked());

    view.Backend().Frame().ShowAircraftTitle(QStringLiteral("Cessna Skyhawk"));
    QCOMPARE(view.GetAircraftTitleEdit()->text(), QStringLiteral("Cessna Skyhawk"));
    // The load editor holds nothing yet.
    QVERIFY(!view.Backend().LoadEditor().IsLoadEditorShown());
    QVERIFY(view.GetDockWidgetLoadeditor()->GetFuel().GetTanks().empty());
    QCOMPARE(view.GetDockWidgetLoadeditor()->GetPayload().GetStationCount(), 0);
}

void TestNimbravaView::progressDialogs()
{
    WindowStart rig;
    NimbravaView& view = rig.Open();
    const auto dialogs = [&view] { return view.findChildren<QProgressDialog*>(); };

    // The history list's parse shows at once, without a cancel button.
    view.Backend().Dialogs().ShowProgressDialog(BackendBase::ProgressDialog::HistoryParse, QString(), QStringLiteral("Parse history file"),
                            6);
    QCOMPARE(dialogs().size(), 1);
    QProgressDialog* parse = dialogs().first();
    QVERIFY(parse->isVisible());
    QCOMPARE(parse->maximum(), 6);
    QCOMPARE(parse->labelText(), QStringLiteral("Parse history file"));
    QVERIFY(!parse->findChild<QPushButton*>());
    // Arguments are the value, the maximum and the new label text.
    view.Backend().Dialogs().SetProgressDialog(BackendBase::ProgressDialog::HistoryParse, 2, 6,
                           QStringLiteral("Parse history file 2 of 6"));
    QCOMPARE(parse->value(), 2);
    QCOMPARE(parse->labelText(), QStringLiteral("Parse history file 2 of 6"));
    QPointer<QProgressDialog> gone = parse;
    // Closing hides the dialog at once; it is destroyed when deferred deletes run.
    view.Backend().Dialogs().CloseProgressDialog(BackendBase::ProgressDialog::HistoryParse);
    QVERIFY(!parse->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(gone.isNull());

    // The wind file's download follows the bytes once their total is known.
    view.Backend().Dialogs().ShowProgressDialog(BackendBase::ProgressDialog::WindDownload, QStringLiteral("Nimbrava - Download Wind file"),
                            QString(), 0);
    // A single dialog again: the parse dialog is gone.
    QCOMPARE(dialogs().size(), 1);
    QProgressDialog* wind = dialogs().first();
    QCOMPARE(wind->windowTitle(), QStringLiteral("Nimbrava - Download Wind file"));
    // With a total of 0 only the label changes; the range waits until the total is known.
    view.Backend().Dialogs().SetProgressDialog(BackendBase::ProgressDialog::WindDownload, 10, 0, QStringLiteral("Downloading..."));
    QCOMPARE(wind->labelText(), QStringLiteral("Downloading..."));
    // Once the total is 1000, the range and the value follow the bytes.
    view.Backend().Dialogs().SetProgressDialog(BackendBase::ProgressDialog::WindDownload, 300, 1000, QStringLiteral("Downloading..."));
    QCOMPARE(wind->maximum(), 1000);
    QCOMPARE(wind->value(), 300);
    view.Backend().Dialogs().CloseProgressDialog(BackendBase::ProgressDialog::WindDownload);
    // Closed, it takes no more progress.
    view.Backend().Dialogs().SetProgressDialog(BackendBase::ProgressDialog::WindDownload, 400, 1000, QStringLiteral("late"));
    // Still the old label: the late update after the close did not reach the dialog.
    QCOMPARE(wind->labelText(), QStringLiteral("Downloading..."));
}

QTEST_MAIN(TestNimbravaView)
#include "tst_nimbravaview.moc"

/*
 * Builds the main window from the form and creates its docks, the separate flight planner window
 * and the helper parts held in m_parts. It wires the form's actions first to those parts and then,
 * once AttachController is called, to the controller. AttachController must follow the
 * constructor: it reopens the log, connects the controller's slots and writes the startup lines. A
 * close goes through closeEvent, where aircraft editors and an unsaved flight may refuse it before
 * window state and settings are saved. changeEvent handles retranslation, locale changes and
 * minimising into the tray. Through Environment, tests can replace URL opening, the modal runner
 * and the tray.
 */
#include "ui/nimbravaview.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QMenu>
#include <QSplashScreen>
#include <QSslSocket>
#include <QSysInfo>
#include <QSystemTrayIcon>
#include <QToolButton>
#include <QUrl>

#include <zlib.h>

#include "aircraftui/dockwidgetloadeditor.h"
#include "aircraftui/mainwindowaircraftconfig.h"
#include "core/controller.h"
#include "core/desktopshell.h"
#include "plannerui/mainwidgetflightplanner.h"
#include "recorder/flightsaver.h"
#include "recorder/recorderworker.h"
#include "recorderui/flightnotices.h"
#include "resources/nimbravaresources.h"
#include "services/settings.h"
#include "ui/dockwidgetdata.h"
#include "ui/dockwidgetdebug.h"
#include "ui/languagemenu.h"
#include "ui/maintoolbar.h"
#include "ui/mainwidgetweather.h"
#include "ui/mainwindowdialogs.h"
#include "ui/mainwindowtray.h"
#include "ui/messageboxprompt.h"
#include "ui/mystatusbar.h"
#include "ui/widgetmodalrunner.h"
#include "ui_nimbravaview.h"

namespace {

// A bare file name, given to Settings::save at each accepted close after the profile's own file.
const QString kSettingsFile = QStringLiteral("nimbrava.ini");

} // namespace

NimbravaView::NimbravaView(Settings* settings) : NimbravaView(settings, Environment())
{
}

NimbravaView::NimbravaView(Settings* settings, Environment environment)
    : QMainWindow(nullptr), m_environment(std::move(environment)),
      m_defaultRunner(std::make_unique<WidgetModalRunner>()), m_prompt(std::make_unique<MessageBoxPrompt>(this)),
      m_settings(settings)
{
    // Loaded before the splash and the tray icon, which read their images from ':/images' resource
    // paths.
    nimbrava::InitNimbravaResources();

    // On a first start the work folder does not exist yet; the log then opens after the controller
    // has created it.
    m_logFile.Open(m_settings->getWorkFolder() + QStringLiteral("/nimbravav3.log"));

    m_ui = new Ui_Nimbravav3Class;
    m_ui->setupUi(this);
    m_parts.window = this;
    m_parts.settings = m_settings;
    m_parts.logFile = &m_logFile;
    m_parts.connectAction = m_ui->actionConnect;
    // An unchecked cast: the form must create its status bar as a MyStatusBar for the calls made
    // on it to be valid.
    m_parts.statusBar = static_cast<MyStatusBar*>(m_ui->statusbar);
    m_parts.formActions = {{BackendBase::FormAction::LoadWx, m_ui->action_loadwx},
                           {BackendBase::FormAction::SaveWx, m_ui->action_savewx},
                           {BackendBase::FormAction::WeatherEvents, m_ui->action_weatherEvents},
                           {BackendBase::FormAction::SetWxIcao, m_ui->action_setWxIcao},
                           {BackendBase::FormAction::TestFunction, m_ui->action_test_func},
                           {BackendBase::FormAction::Flights, m_ui->action_flights},
                           {BackendBase::FormAction::ClearWx, m_ui->actionClear_WX}};

    // The docks must exist before the toolbar, which takes the load editor's toggle action. They
    // must also exist before ConnectController, which connects to the planner, the data dock and
    // the load editor.
    CreateDocks();

    // The helper parts log through the backend's debug output. The lambda captures this, which
    // holds because the parts live in m_parts and go with the window.
    const auto log = [this](const QString& text, int level) { m_backend.OnOutputDebugstring(text, level); };
    m_parts.profiles = std::make_unique<ProfileSwitch>(m_settings, this, Runner(), log);
    m_parts.languages = std::make_unique<LanguageMenu>(m_ui->menuLanguage, m_settings, m_environment.languagesFolder,
                                                       m_environment.qtTranslationsFolder, log);
    m_parts.toolbar =
        std::make_unique<MainToolbar>(m_ui->mainToolBar, m_settings, m_parts.loadEditor->toggleViewAction(),
                                      *m_parts.profiles, [this](const QUrl& url) { return OpenUrl(url); });
    m_parts.dialogs = std::make_unique<MainWindowDialogs>(this, m_settings, Runner(), m_ui->action_flights);

    // An entry of the Windows menu reloads the planner's resource in OnSetMenuView, but only while
    // the planner is visible and a controller is attached.
    connect(m_ui->menuWindows, &QMenu::triggered, this, &NimbravaView::OnSetMenuView);
    connect(m_ui->actionSettings, &QAction::triggered, this, [this] { m_parts.profiles->OnOpenOptionDlg(); });
    connect(m_ui->actionBasic_Settings, &QAction::triggered, this, &NimbravaView::OnOpenBasicSettings);
    connect(m_ui->actionOpen_Configfile, &QAction::triggered, this, &NimbravaView::OnOpenNimbravaFolder);
    connect(m_ui->actionFlightplanner, &QAction::triggered, this, &NimbravaView::OnOpenFlightplanner);
    connect(m_ui->actionAbout, &QAction::triggered, this, &NimbravaView::OnDlgAbout);

    // The splash is made after the menus are wired. It is kept in m_parts.splash and owned by this
    // window.
    CreateSplash();

    // A hook that is empty in the view's environment stays empty here, so the tray falls back to
    // the desktop's own tray test and balloons.
    MainWindowTray::Environment tray;
    tray.available = m_environment.trayAvailable;
    tray.balloon = m_environment.trayBalloon;
    m_parts.tray =
        std::make_unique<MainWindowTray>(this, m_settings,
                                         MainWindowTray::MenuActions{m_ui->actionConnect, m_ui->actionSettings,
                                                                     m_ui->actionDownload_WX, m_ui->actionExit},
                                         std::move(tray));
    m_parts.ready = true;

    // restoreState finds the docks by the object names set in CreateDocks. The planner is a window
    // of its own and keeps a separate saved geometry.
    if (m_settings->getStartupWindowsGeometry()) {
        restoreState(m_settings->getWindowState());
        restoreGeometry(m_settings->getWindowGeometry());
        update();
        m_parts.planner->restoreGeometry(m_settings->getFlightplannerWindowGeometry());
    }

    setAttribute(Qt::WA_AcceptTouchEvents);
    grabGesture(Qt::SwipeGesture);

    setWindowTitle(FullWindowTitle());
    GetStatusBar()->SetVersionText(QStringLiteral("v") + m_settings->getProgramVersion());
    GetStatusBar()->SetStatusText(tr("Weather not loaded"));
}

NimbravaView::~NimbravaView()
{
    // The windows of their own go first, while this one still stands.
    m_parts.dialogs.reset();
    // The planner has no parent, so only this line deletes it; the pointer is nulled right after.
    delete m_parts.planner;
    m_parts.planner = nullptr;
    // The form's widgets are children of this window and go with QMainWindow's destructor; only
    // the form object itself is freed here.
    delete m_ui;
}

void NimbravaView::CreateDocks()
{
    m_parts.weatherPanel = new MainWidgetWeather(this);
    m_parts.weatherPanel->setObjectName(QStringLiteral("DockWeather"));
    setCentralWidget(m_parts.weatherPanel);

    m_parts.dockDebug = new DockWidgetDebug(this);
    m_parts.dockDebug->setObjectName(QStringLiteral("DockDebug"));
    m_parts.dockDebug->setAllowedAreas(Qt::AllDockWidgetAreas);
    addDockWidget(Qt::BottomDockWidgetArea, m_parts.dockDebug);

    // Created without a parent, so it stands as its own top-level window and must be deleted by
    // hand, which the destructor does.
    m_parts.planner = new MainWidgetFlightplanner(m_settings, nullptr);
    m_parts.planner->setObjectName(QStringLiteral("DockFlightplanner"));
    m_parts.planner->hide();

    m_parts.dockData = new DockWidgetData(this);
    m_parts.dockData->SetSettings(m_settings);
    m_parts.dockData->setObjectName(QStringLiteral("DockData"));
    m_parts.dockData->hide();
    addDockWidget(Qt::RightDockWidgetArea, m_parts.dockData);

    m_parts.loadEditor = new DockWidgetLoadeditor(m_settings, this);
    m_parts.loadEditor->setObjectName(QStringLiteral("DockLoadeditor"));
    m_parts.loadEditor->hide();
    addDockWidget(Qt::BottomDockWidgetArea, m_parts.loadEditor);

    // Only these three docks get an entry in the Windows menu; the planner opens through its own
    // action.
    m_ui->menuWindows->addAction(m_parts.dockDebug->toggleViewAction());
    m_ui->menuWindows->addAction(m_parts.loadEditor->toggleViewAction());
    m_ui->menuWindows->addAction(m_parts.dockData->toggleViewAction());
}

void NimbravaView::CreateSplash()
{
    auto* splash = new QSplashScreen(QPixmap(QStringLiteral(":/images/logo_mini")));
    // A window of its own that still goes with this one.
    splash->setParent(this, splash->windowFlags());
    splash->setStyleSheet(QStringLiteral("background-color:white"));
    splash->setWindowOpacity(0.9);
    splash->setFont(QFont(QStringLiteral("Times"), 10, QFont::Bold));
    splash->show();
    splash->showMessage(tr("Loading GUI"), Qt::AlignBottom | Qt::AlignHCenter, Qt::black);
    m_parts.splash = splash;
}

void NimbravaView::AttachController(Controller* controller)
{
    m_controller = controller;
    // The controller gets the main window's prompt; the planner gets a prompt of its own in
    // ConnectController.
    m_controller->SetPrompt(m_prompt.get());
    m_parts.profiles->SetController(controller);
    m_parts.dialogs->SetController(controller);
    // The controller's folder step has run: on a first start the work folder exists only now.
    m_logFile.Open(m_settings->getWorkFolder() + QStringLiteral("/nimbravav3.log"));
    ConnectController();
    // A failed save is logged at level 3, and a warning box follows unless the program is
    // terminating. Without a controller, the message is dropped.
    connect(m_settings, &Settings::saveFailed, this, [this](const QString& message) {
        if (!m_controller) {
            return;
        }
        if (m_terminating) {
            // Nobody may be there to answer: the end goes on, the reason stays in the log.
            m_controller->OnDebugString(message + QStringLiteral(" - the program ends without them"), 3);
            return;
        }
        m_controller->OnDebugString(message, 3);
        m_controller->GetPrompt()->Show(UserPrompt::Icon::Warning, QStringLiteral("Nimbrava - Settings"), message);
    });

    // The startup lines go out only now, because WriteStartupLines writes through the controller.
    // After them, the settings problems are reported and the backend's start check runs.
    WriteStartupLines();
    m_parts.profiles->ReportSettingsProblems();
    m_backend.checkStart();
}

void NimbravaView::SetOptionsDialog(OptionsDialog dialog)
{
    m_parts.profiles->SetOptionsDialog(std::move(dialog));
}

void NimbravaView::SetBasicSettingsDialog(BasicSettingsDialog dialog)
{
    m_parts.profiles->SetBasicSettingsDialog(std::move(dialog));
}

bool NimbravaView::IsFirstStart()
{
    return ProfileSwitch::IsFirstStart();
}

void NimbravaView::OpenFirstStartWizard()
{
    m_parts.profiles->OpenFirstStartWizard();
}

void NimbravaView::ConnectController()
{
    // Each action is tied to a controller slot with a default connection; these connections are
    // made in AttachController.
    Controller* c = m_controller;
    connect(m_ui->action_loadwx, &QAction::triggered, c, &Controller::OnLoadWX);
    connect(m_ui->action_savewx, &QAction::triggered, c, &Controller::OnSaveWX);
    connect(m_ui->action_weatherEvents, &QAction::triggered, c, &Controller::OnWeatherEventsClicked);
    connect(m_ui->action_setWxIcao, &QAction::triggered, c, &Controller::OnClickedSetWX);
    connect(m_ui->action_test_func, &QAction::triggered, c, &Controller::OnTestFunction);
    connect(m_ui->action_flights, &QAction::triggered, c, &Controller::OnOpenFlights);
    connect(m_ui->actionClear_WX, &QAction::triggered, c, &Controller::OnClearWX);
    connect(m_ui->actionDownload_WX, &QAction::triggered, c, &Controller::OnDownloadWeather);
    connect(m_ui->action_downloadHistoryWX, &QAction::triggered, c, &Controller::OnDownloadHistoryXML);
    connect(m_ui->actionAirport_List, &QAction::triggered, c, &Controller::OnDialogAirportList);
    connect(m_ui->action_weatheSearch, &QAction::triggered, c, &Controller::OnDlgWeatherSearch);
    connect(m_ui->actionAircraft_Editor, &QAction::triggered, c, &Controller::OnOpenAircraftEditor);
    connect(m_ui->action_ShowMetarStationsFailed, &QAction::triggered, c, &Controller::OnShowMetarStationsFailed);
    connect(m_ui->action_ShowSynopsStationFailed, &QAction::triggered, c, &Controller::OnShowSynopStationsFailed);
    connect(m_ui->actionCheck_new_version, &QAction::triggered, c, &Controller::onCheckNewVersion);
    connect(m_parts.weatherPanel, &MainWidgetWeather::OnMetarRequest, c, &Controller::OnGetMetarClicked);
    connect(m_ui->actionConnect, &QAction::triggered, c, &Controller::OnConnectClicked);
    MainWidgetFlightplanner* planner = m_parts.planner;
    connect(planner, &MainWidgetFlightplanner::sigSendFlightplan, c, &Controller::OnSendFlightplan);
    // qOverload picks the (QString, int) form of OnDebugString, which is the one the planner's
    // signal matches.
    connect(planner, &MainWidgetFlightplanner::sigDebugString, c, qOverload<QString, int>(&Controller::OnDebugString));
    connect(m_parts.dockData->GetRecorderRestartButton(), &QToolButton::clicked, c, &Controller::OnRestartRecorder);
    DockWidgetLoadeditor* loadEditor = m_parts.loadEditor;
    connect(loadEditor, &DockWidgetLoadeditor::sigDebugstring, c, qOverload<QString, int>(&Controller::OnDebugString));
    // Direct: the jobs reach the connection worker in the order the dock emits them.
    connect(loadEditor, &DockWidgetLoadeditor::sigConnectWorkerNewJob, c, &Controller::OnNewJobConnectworker,
            Qt::DirectConnection);
    // The lambda holds a QPointer, so once the controller is deleted the source gives a null
    // prompt instead of calling through a dangling pointer.
    loadEditor->SetPromptSource([c = QPointer<Controller>(c)] { return c ? c->GetPrompt() : nullptr; });
    // Read at its construction, before anything heard it: a list refused then reaches the log now.
    loadEditor->LoadAircraftList();
    // FlightNotices asks and logs through the controller by the same guarded pointer; its log
    // handler does nothing once the controller is gone.
    m_flightNotices = std::make_unique<FlightNotices>(
        this, [c = QPointer<Controller>(c)] { return c ? c->GetPrompt() : nullptr; },
        [c = QPointer<Controller>(c)](const QString& text, int level) {
            if (c)
                c->OnDebugString(text, level);
        });
    m_flightNotices->SetRestoredHandler([c = QPointer<Controller>(c)](const QString& path) {
        if (c)
            c->FlightRestored(path);
    });
    // The controller's flight signals are shown through the FlightNotices made just above, so
    // these connections must come after it.
    connect(c, &Controller::sigFlightsUnsaved, this, [this](const QString& text, int kept, FlightSaver* saver) {
        m_flightNotices->ShowUnsaved(text, kept, saver);
    });
    connect(c, &Controller::sigInterruptedFlightSaves, this,
            [this](const QStringList& paths, const QString& flightsFolder) {
                m_flightNotices->ShowInterrupted(paths, flightsFolder);
            });
    // The planner's boxes stand over the planner's own window: over the main window they would
    // bring that in front of the planner.
    m_plannerPrompt = std::make_unique<MessageBoxPrompt>(planner);
    planner->SetPrompt(m_plannerPrompt.get());
    planner->SetModalRunner(&Runner());
    // The planner opens URLs through the controller's shell, not through OpenUrl, and gets false
    // once the controller is gone.
    planner->SetUrlOpener([c = QPointer<Controller>(c)](const QUrl& url) { return c && c->Shell().OpenUrl(url); });
}

// The translated base title plus a fixed ending, e.g. 'Nimbrava 3.0 - 64-Bit' untranslated.
// changeEvent sets it again after each retranslation.
QString NimbravaView::FullWindowTitle() const
{
    return QCoreApplication::translate("Nimbravav3Class", "Nimbrava 3.0") + QStringLiteral(" - ") +
           QStringLiteral("64-Bit");
}

// ShowWindow restores a window hidden in the tray and hides the icon; raise and activateWindow
// then put the window above the others.
void NimbravaView::BringToFront()
{
    m_parts.tray->ShowWindow();
    raise();
    activateWindow();
}

void NimbravaView::WriteStartupLines()
{
    // What is really there: the simulator client libraries are the program's own stand-ins.
    const QStringList lines{
        windowTitle(),
        QStringLiteral("FSUIPC lib found (Nimbrava stand-in, no FSUIPC module on this platform)"),
        QStringLiteral("SimConnect lib found (Nimbrava stand-in, no SimConnect on this platform)"),
        QStringLiteral("FSClient lib found (built-in bridge client)"),
        QStringLiteral("OpenSSL Lib:") + QSslSocket::sslLibraryBuildVersionString(),
        QSslSocket::sslLibraryVersionString(),
        QStringLiteral("zlib %1").arg(QString::fromLatin1(zlibVersion())),
        QStringLiteral("Nimbrava-Version: %1").arg(QStringLiteral("v") + m_settings->getProgramVersion()),
        QStringLiteral("OS: %1 %2 %3 %4")
            .arg(QSysInfo::productType(), QSysInfo::productVersion(), QSysInfo::currentCpuArchitecture(),
                 QSysInfo::prettyProductName())};
    // Each line goes to the controller's debug output at level 1; m_controller is set by
    // AttachController before this runs.
    for (const QString& line : lines) {
        m_controller->OnDebugString(line, 1);
    }
}

QLineEdit* NimbravaView::GetAircraftTitleEdit() const
{
    return m_parts.toolbar->TitleEdit();
}

QAction* NimbravaView::GetActionDownloadWX()
{
    return m_ui->actionDownload_WX;
}

WidgetRadar* NimbravaView::GetRadar() const
{
    return m_parts.dialogs->Radar();
}

WidgetFlights* NimbravaView::GetFlights() const
{
    return m_parts.dialogs->Flights();
}

QSystemTrayIcon* NimbravaView::GetTrayIcon() const
{
    return m_parts.tray->Icon();
}

QComboBox* NimbravaView::GetProfileBox() const
{
    return m_parts.profiles->Box();
}

QString NimbravaView::GetCurrentLanguage() const
{
    return m_parts.languages->CurrentLanguage();
}

QToolButton* NimbravaView::GetChecklistButton() const
{
    return m_parts.toolbar->ChecklistButton();
}

QCheckBox* NimbravaView::GetRecordBox() const
{
    return m_parts.toolbar->RecordBox();
}

// Empty while the log is not open, e.g. on a first start until AttachController opens it in the
// newly made work folder.
QString NimbravaView::GetLogFileName() const
{
    return m_logFile.IsOpen() ? m_logFile.FileName() : QString();
}

QAction* NimbravaView::FindAction(const QString& name) const
{
    // Searches all descendants recursively by object name and returns the first match, or null
    // when there is none.
    return findChild<QAction*>(name);
}

void NimbravaView::OnProgressBar(qint64 value, qint64 total)
{
    m_backend.OnProgressBar(value, total, QString());
}

void NimbravaView::OnOpenBasicSettings()
{
    m_parts.profiles->OnOpenBasicSettings();
}

void NimbravaView::OnOpenFlightplanner()
{
    // A missing planner is made again with the same object name the saved window state uses; an
    // existing one is simply shown.
    if (!m_parts.planner) {
        m_parts.planner = new MainWidgetFlightplanner(m_settings, nullptr);
        m_parts.planner->setObjectName(QStringLiteral("DockFlightplanner"));
        m_parts.planner->hide();
    }
    m_parts.planner->show();
}

void NimbravaView::OnSetMenuView(QAction*)
{
    if (m_parts.planner && m_parts.planner->isVisible() && m_controller) {
        m_controller->LoadFlightplannerResource();
    }
}

void NimbravaView::OnOpenNimbravaFolder()
{
    // From the local path: "file:///" put before an absolute path of this platform would give four slashes.
    OpenUrl(QUrl::fromLocalFile(m_settings->getWorkFolder()));
}

void NimbravaView::OnClickedChecklistButton()
{
    m_parts.toolbar->OnClickedChecklistButton();
}

void NimbravaView::OnDlgAbout()
{
    m_parts.dialogs->ShowAbout();
}

void NimbravaView::on_actionExit_triggered()
{
    // The form closes the window on Exit too: a close the user just refused, or one done, is not
    // asked for again.
    if (isVisible() && !m_closeRefused)
        close();
    m_closeRefused = false;
}

void NimbravaView::OnButtonSetPage()
{
}

void NimbravaView::OnProfileIndexChanged(QString name)
{
    m_parts.profiles->OnProfileIndexChanged(name);
}

void NimbravaView::OnLanguageChanged(QAction* action)
{
    m_parts.languages->OnLanguageChanged(action);
}

// When the test hook is set, it replaces the desktop's URL handler; the result tells whether the
// URL was opened.
bool NimbravaView::OpenUrl(const QUrl& url) const
{
    return m_environment.openUrl ? m_environment.openUrl(url) : QDesktopServices::openUrl(url);
}

// A runner given in the environment wins over the default WidgetModalRunner. ProfileSwitch and the
// dialogs received this reference in the constructor, so the choice is fixed there.
ModalRunner& NimbravaView::Runner()
{
    return m_environment.runner ? *m_environment.runner : *m_defaultRunner;
}

// Returns true when the program may end: when there is no controller, no flight to save, or when
// the kept flights went to RescueKeptFlights. It returns false only when the user chose to stay,
// and the recording then goes on through FlightGoesOn.
bool NimbravaView::EndFlight(bool mayAsk)
{
    if (!m_controller)
        return true;
    FlightSaver* saver = m_controller->SaveFlightAtProgramEnd();
    if (!saver)
        return true;
    // The user's own close asks; an end nobody may be there for writes them where there is room.
    if (mayAsk && m_flightNotices && !m_flightNotices->AskBeforeQuit(saver)) {
        m_controller->FlightGoesOn();
        return false;
    }
    m_controller->RescueKeptFlights();
    return true;
}

void NimbravaView::KeepEditorEdits()
{
    // Every aircraft editor among this window's descendants keeps its edit for recovery, whether
    // it is visible or not.
    for (MainWindowAircraftConfig* editor : findChildren<MainWindowAircraftConfig*>())
        editor->KeepEditForRecovery();
}

void NimbravaView::OnSessionEnding()
{
    // No one may be there to answer at session end, so edits are kept and the flight is saved
    // without asking.
    KeepEditorEdits();
    EndFlight(false);
    // The session's end may still be called off: the recording goes on until the program ends,
    // which saves the flight again.
    if (m_controller)
        m_controller->FlightGoesOn();
}

void NimbravaView::closeEvent(QCloseEvent* event)
{
    // Reset first, so that on_actionExit_triggered sees only the outcome of this close.
    m_closeRefused = false;
    // An aircraft editor with unsaved changes asks Save, Discard or Cancel; Cancel keeps the
    // program, with everything as it was.
    // An end nobody may be there for cannot ask: the edit is kept to be offered back.
    if (m_terminating) {
        KeepEditorEdits();
    } else {
        for (MainWindowAircraftConfig* editor : findChildren<MainWindowAircraftConfig*>()) {
            // Only visible editors are asked. The first refusal stops the loop, and editors that
            // already closed stay closed.
            if (editor->isVisible() && !editor->close()) {
                m_closeRefused = true;
                event->ignore();
                return;
            }
        }
    }
    // First, so that a user who stays finds all as it was.
    if (!EndFlight(!m_terminating)) {
        m_closeRefused = true;
        event->ignore();
        return;
    }
    // From here on the close goes ahead: the planner closes, and its geometry is saved together
    // with the window's state and geometry before the settings are written.
    m_parts.planner->close();
    m_settings->setWindowState(saveState());
    m_settings->setWindowGeometry(saveGeometry());
    m_settings->setFlightplannerWindowGeometry(m_parts.planner->saveGeometry());
    const QString profile = m_settings->getProfile();
    // With no profile selected, only the main settings file is written. Otherwise the profile's
    // file is written first, e.g. '<profiles folder>/Default' for a profile named Default.
    if (!profile.isEmpty()) {
        m_settings->save(m_settings->getProfilesFolder() + QStringLiteral("/") + profile,
                         Settings::SaveKind::Automatic);
    }
    m_settings->save(kSettingsFile, Settings::SaveKind::Automatic);
    event->accept();
}

void NimbravaView::changeEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::LanguageChange:
        // retranslateUi resets the texts and the title from the form, so the steps below put back
        // what the window set itself.
        m_ui->retranslateUi(this);
        // The form's title lacks the ending the window adds.
        setWindowTitle(FullWindowTitle());
        // The form's text would say "Connect" while connected.
        if (!m_backend.ConnectText().isEmpty()) {
            m_ui->actionConnect->setText(m_backend.ConnectText());
        }
        // The method returns here, so a language change never reaches the tray step below.
        QMainWindow::changeEvent(event);
        return;
    case QEvent::LocaleChange:
        // A locale change loads the system's language and then, like a window state change, goes
        // on to the tray step.
        m_parts.languages->LoadLanguage(LanguageMenu::SystemLanguage());
        break;
    case QEvent::WindowStateChange:
        break;
    default:
        QMainWindow::changeEvent(event);
        return;
    }
    // When the window went into the tray, the event is left as it is and the base handler is
    // skipped. Otherwise the event is marked ignored and still passed to QMainWindow.
    if (m_parts.tray->TakeMinimisedWindow()) {
        return;
    }
    event->ignore();
    QMainWindow::changeEvent(event);
}

#include "ui/nimbravaview.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QIcon>
#include <QLineEdit>
#include <QMenu>
#include <QSplashScreen>
#include <QSslSocket>
#include <QSysInfo>
#include <QSystemTrayIcon>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QWindowStateChangeEvent>

#include <zlib.h>

#include "aircraftui/dockwidgetloadeditor.h"
#include "core/controller.h"
#include "core/desktopshell.h"
#include "plannerui/mainwidgetflightplanner.h"
#include "recorderui/widgetflights.h"
#include "resources/nimbravaresources.h"
#include "services/settings.h"
#include "ui/dockwidgetdata.h"
#include "ui/dockwidgetdebug.h"
#include "ui/mainwidgetweather.h"
#include "ui/messageboxprompt.h"
#include "ui/mystatusbar.h"
#include "ui/widgetmodalrunner.h"
#include "ui/widgetradar.h"
#include "ui_nimbravaview.h"

namespace {

const QString kSettingsFile = QStringLiteral("nimbrava.ini");

QIcon ButtonIcon(const QString& resource)
{
    const QPixmap picture(resource);
    return picture.isNull() ? QIcon() : QIcon(picture.scaledToHeight(20, Qt::SmoothTransformation));
}

} // namespace

NimbravaView::NimbravaView(Settings* settings) : NimbravaView(settings, Environment())
{
}

NimbravaView::NimbravaView(Settings* settings, Environment environment)
    : QMainWindow(nullptr), m_environment(std::move(environment)),
      m_defaultRunner(std::make_unique<WidgetModalRunner>()), m_prompt(std::make_unique<MessageBoxPrompt>(this)),
      m_settings(settings)
{
    nimbrava::InitNimbravaResources();

    // On a first start the work folder does not exist yet; the log then opens after the controller
    // has created it.
    m_logFile.Open(m_settings->getWorkFolder() + QStringLiteral("/nimbravav3.log"));

    m_ui = new Ui_Nimbravav3Class;
    m_ui->setupUi(this);

    m_weatherPanel = new MainWidgetWeather(this);
    m_weatherPanel->setObjectName(QStringLiteral("DockWeather"));
    setCentralWidget(m_weatherPanel);

    m_dockDebug = new DockWidgetDebug(this);
    m_dockDebug->setObjectName(QStringLiteral("DockDebug"));
    m_dockDebug->setAllowedAreas(Qt::AllDockWidgetAreas);
    addDockWidget(Qt::BottomDockWidgetArea, m_dockDebug);

    m_flightplanner = new MainWidgetFlightplanner(m_settings, nullptr);
    m_flightplanner->setObjectName(QStringLiteral("DockFlightplanner"));
    m_flightplanner->hide();

    m_dockData = new DockWidgetData(this);
    m_dockData->setObjectName(QStringLiteral("DockData"));
    m_dockData->hide();
    addDockWidget(Qt::RightDockWidgetArea, m_dockData);

    m_dockLoadeditor = new DockWidgetLoadeditor(m_settings, this);
    m_dockLoadeditor->setObjectName(QStringLiteral("DockLoadeditor"));
    m_dockLoadeditor->hide();
    addDockWidget(Qt::BottomDockWidgetArea, m_dockLoadeditor);

    m_ui->menuWindows->addAction(m_dockDebug->toggleViewAction());
    m_ui->menuWindows->addAction(m_dockLoadeditor->toggleViewAction());
    m_ui->menuWindows->addAction(m_dockData->toggleViewAction());

    BuildToolbar();

    connect(m_ui->menuWindows, &QMenu::triggered, this, &NimbravaView::OnSetMenuView);
    connect(m_ui->actionSettings, &QAction::triggered, this, &NimbravaView::OnOpenOptionDlg);
    connect(m_ui->actionBasic_Settings, &QAction::triggered, this, &NimbravaView::OnOpenBasicSettings);
    connect(m_ui->actionOpen_Configfile, &QAction::triggered, this, &NimbravaView::OnOpenNimbravaFolder);
    connect(m_ui->actionFlightplanner, &QAction::triggered, this, &NimbravaView::OnOpenFlightplanner);
    connect(m_ui->actionAbout, &QAction::triggered, this, &NimbravaView::OnDlgAbout);

    m_formActions = {{FormAction::LoadWx, m_ui->action_loadwx},
                     {FormAction::SaveWx, m_ui->action_savewx},
                     {FormAction::WeatherEvents, m_ui->action_weatherEvents},
                     {FormAction::SetWxIcao, m_ui->action_setWxIcao},
                     {FormAction::TestFunction, m_ui->action_test_func},
                     {FormAction::Flights, m_ui->action_flights},
                     {FormAction::ClearWx, m_ui->actionClear_WX}};

    m_splash = new QSplashScreen(QPixmap(QStringLiteral(":/images/logo_mini")));
    // A window of its own that still goes with this one.
    m_splash->setParent(this, m_splash->windowFlags());
    m_splash->setStyleSheet(QStringLiteral("background-color:white"));
    m_splash->setWindowOpacity(0.9);
    m_splash->setFont(QFont(QStringLiteral("Times"), 10, QFont::Bold));
    m_splash->show();
    m_splash->showMessage(tr("Loading GUI"), Qt::AlignBottom | Qt::AlignHCenter, Qt::black);

    CreateTrayIcon();
    m_ready = true;

    if (m_settings->getStartupWindowsGeometry()) {
        restoreState(m_settings->getWindowState());
        restoreGeometry(m_settings->getWindowGeometry());
        update();
        m_flightplanner->restoreGeometry(m_settings->getFlightplannerWindowGeometry());
    }

    setAttribute(Qt::WA_AcceptTouchEvents);
    grabGesture(Qt::SwipeGesture);

    setWindowTitle(FullWindowTitle());
    GetStatusBar()->SetVersionText(QStringLiteral("v") + m_settings->getProgramVersion());
    GetStatusBar()->SetStatusText(tr("Weather not loaded"));
}

NimbravaView::~NimbravaView()
{
    // The windows of their own go first, each hidden before it is deleted: deleting one that is
    // still shown here leaves Qt's window activation pointing at it while this window comes down.
    for (QWidget* window : {static_cast<QWidget*>(m_radar), static_cast<QWidget*>(m_flights)}) {
        if (window) {
            window->hide();
            delete window;
        }
    }
    m_radar = nullptr;
    m_flights = nullptr;
    delete m_flightplanner;
    m_flightplanner = nullptr;
    delete m_ui;
}

void NimbravaView::AttachController(Controller* controller)
{
    m_controller = controller;
    m_controller->SetPrompt(m_prompt.get());
    // The controller's folder step has run: on a first start the work folder exists only now.
    m_logFile.Open(m_settings->getWorkFolder() + QStringLiteral("/nimbravav3.log"));
    ConnectController();
    connect(m_settings, &Settings::saveFailed, this, [this](const QString& message) {
        if (m_controller) {
            m_controller->OnDebugString(message, 3);
            m_controller->GetPrompt()->Show(UserPrompt::Icon::Warning, QStringLiteral("Nimbrava - Settings"), message);
        }
    });

    WriteStartupLines();
    ReportSettingsProblems();
    checkStart();
}

void NimbravaView::BuildToolbar()
{
    QToolBar* toolbar = m_ui->mainToolBar;
    toolbar->addAction(m_dockLoadeditor->toggleViewAction());
    toolbar->addSeparator();

    m_profileBox = new QComboBox(toolbar);
    m_profileBox->addItems(m_settings->getProfileList());
    connect(m_profileBox, &QComboBox::currentTextChanged, this, &NimbravaView::OnProfileIndexChanged);
    m_profileBox->setCurrentText(m_settings->getProfile());
    toolbar->addWidget(m_profileBox);
    toolbar->addSeparator();

    m_titleEdit = new QLineEdit(toolbar);
    m_titleEdit->setReadOnly(true);
    toolbar->addWidget(m_titleEdit);

    m_checklistButton = new QToolButton(toolbar);
    m_checklistButton->setIcon(ButtonIcon(QStringLiteral(":/images/search")));
    m_checklistButton->setProperty("picture", QStringLiteral(":/images/search"));
    toolbar->addWidget(m_checklistButton);
    connect(m_checklistButton, &QToolButton::clicked, this, &NimbravaView::OnClickedChecklistButton);
    toolbar->addSeparator();

    m_recordBox = new QCheckBox(tr("Record flight"), toolbar);
    m_recordBox->setChecked(m_settings->getRecorderEnable());
    toolbar->addWidget(m_recordBox);
    connect(m_recordBox, &QCheckBox::toggled, this, [this](bool on) { m_settings->setRecorderEnable(on); });
}

void NimbravaView::ConnectController()
{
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
    connect(m_weatherPanel, &MainWidgetWeather::OnMetarRequest, c, &Controller::OnGetMetarClicked);
    connect(m_ui->actionConnect, &QAction::triggered, c, &Controller::OnConnectClicked);
    connect(m_flightplanner, &MainWidgetFlightplanner::sigSendFlightplan, c, &Controller::OnSendFlightplan);
    connect(m_flightplanner, &MainWidgetFlightplanner::sigDebugString, c,
            qOverload<QString, int>(&Controller::OnDebugString));
    connect(m_dockData->GetRecorderRestartButton(), &QToolButton::clicked, c, &Controller::OnRestartRecorder);
    connect(m_dockLoadeditor, &DockWidgetLoadeditor::sigDebugstring, c,
            qOverload<QString, int>(&Controller::OnDebugString));
    // Direct: the controller takes the edited fuel and payload while the job is being emitted.
    connect(m_dockLoadeditor, &DockWidgetLoadeditor::sigConnectWorkerNewJob, c, &Controller::OnNewJobConnectworker,
            Qt::DirectConnection);
    m_dockLoadeditor->SetPromptSource([c = QPointer<Controller>(c)] { return c ? c->GetPrompt() : nullptr; });
    m_flightplanner->SetPrompt(c->GetPrompt());
    m_flightplanner->SetModalRunner(&Runner());
    m_flightplanner->SetUrlOpener([c = QPointer<Controller>(c)](const QUrl& url) { return c && c->Shell().OpenUrl(url); });
}

void NimbravaView::CreateTrayIcon()
{
    m_trayIcon = new QSystemTrayIcon(QIcon(QStringLiteral(":/images/icon")), this);
    auto* menu = new QMenu(this);
    QAction* show = menu->addAction(tr("Show Nimbrava"));
    show->setObjectName(QStringLiteral("actionShowNimbrava"));
    connect(show, &QAction::triggered, this, &NimbravaView::ShowFromTray);
    menu->addSeparator();
    menu->addAction(m_ui->actionConnect);
    menu->addAction(m_ui->actionSettings);
    menu->addAction(m_ui->actionDownload_WX);
    menu->addSeparator();
    menu->addAction(m_ui->actionExit);
    m_trayIcon->setContextMenu(menu);
    connect(m_trayIcon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::DoubleClick) {
            ShowFromTray();
        }
    });
}

QString NimbravaView::FullWindowTitle() const
{
    return QCoreApplication::translate("Nimbravav3Class", "Nimbrava 3.0") + QStringLiteral(" - ") +
           QStringLiteral("64-Bit");
}

void NimbravaView::BringToFront()
{
    ShowFromTray();
    raise();
    activateWindow();
}

void NimbravaView::ShowFromTray()
{
    showNormal();
    m_trayIcon->hide();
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
    for (const QString& line : lines) {
        m_controller->OnDebugString(line, 1);
    }
}

void NimbravaView::closeEvent(QCloseEvent* event)
{
    m_flightplanner->close();
    m_settings->setWindowState(saveState());
    m_settings->setWindowGeometry(saveGeometry());
    m_settings->setFlightplannerWindowGeometry(m_flightplanner->saveGeometry());
    const QString profile = m_settings->getProfile();
    if (!profile.isEmpty()) {
        m_settings->save(m_settings->getProfilesFolder() + QStringLiteral("/") + profile, Settings::SaveKind::Automatic);
    }
    m_settings->save(kSettingsFile, Settings::SaveKind::Automatic);
    event->accept();
}

void NimbravaView::changeEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::LanguageChange:
        m_ui->retranslateUi(this);
        // The form's title lacks the ending the window adds.
        setWindowTitle(FullWindowTitle());
        // The form's text would say "Connect" while connected.
        if (!m_connectText.isEmpty()) {
            m_ui->actionConnect->setText(m_connectText);
        }
        QMainWindow::changeEvent(event);
        return;
    case QEvent::LocaleChange:
        LoadLanguage(SystemLanguage());
        break;
    case QEvent::WindowStateChange:
        break;
    default:
        QMainWindow::changeEvent(event);
        return;
    }
    // Only where a tray exists: otherwise a hidden window could not be brought back.
    if (isMinimized() && m_settings->getMinimizeToTray() && TrayAvailable()) {
        hide();
        m_trayIcon->show();
        ShowTrayBalloon(QStringLiteral("Nimbrava"),
                        tr("The program will keep running in the system tray.\nClick icon to show Nimbrava"));
        return;
    }
    event->ignore();
    QMainWindow::changeEvent(event);
}

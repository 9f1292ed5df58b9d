// The planner window: construction, the engine and its start, the aircraft choice, the create,
// calculate, clear and export flows, the shown plan and the progress line.

#include "plannerui/mainwidgetflightplanner.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QCompleter>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QPixmap>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSignalBlocker>
#include <QUrl>

#include <algorithm>
#include <utility>

#include "flightplanner/flightplanworker.h"
#include "flightplanner/routefpd.h"
#include "navdata/qwaypoint.h"
#include "map/graphicviewmap.h"
#include "plannerui/flightplanexport.h"
#include "services/downloadmanager.h"
#include "services/settings.h"
#include "services/userprompt.h"
#include "ui_mainwidgetflightplanner.h"

namespace {

const QString kBoxTitle = QStringLiteral("Nimbrava - Flightplanner");
const char* const kRouteTypeProperty = "Type";

} // namespace

MainWidgetFlightplanner::BusyScope::BusyScope(MainWidgetFlightplanner& window)
    : m_window(window), m_outer(!window.m_busy)
{
    if (!m_outer) {
        return;
    }
    m_window.m_busy = true;
    m_window.UpdateEnabled();
    m_window.m_ui->progressBar->setRange(0, 0);
    m_window.m_ui->progressBar->show();
}

MainWidgetFlightplanner::BusyScope::~BusyScope()
{
    if (!m_outer) {
        return;
    }
    m_window.m_busy = false;
    m_window.UpdateEnabled();
    m_window.m_ui->progressBar->hide();
}

MainWidgetFlightplanner::MainWidgetFlightplanner(Settings* settings, QWidget* parent, MapFactory mapFactory)
    : QWidget(parent), m_settings(settings), m_ui(new Ui_Form_Flightplanner)
{
    qRegisterMetaType<QFlightplan>();
    m_ui->setupUi(this);
    m_steadyClock.start();
    CreateMap(mapFactory);

    m_ui->progressBar->setAlignment(Qt::AlignCenter);
    m_ui->progressBar->hide();
    m_ui->pushButton_cancel->hide();
    connect(m_ui->pushButton_cancel, &QPushButton::clicked, this, [this] {
        if (m_worker) {
            m_worker->CancelJob();
        }
    });

    const struct
    {
        const char* text;
        int feet;
    } levels[] = {{"Route", 0},     {"Surface", 10},  {"2500ft", 2500}, {"FL50", 5000},
                  {"FL100", 10000}, {"FL140", 14000}, {"FL180", 18000}, {"FL240", 24000},
                  {"FL300", 30000}, {"FL380", 38000}, {"FL510", 51000}};
    for (const auto& level : levels) {
        m_ui->comboBox_filter_heights->addItem(QString::fromLatin1(level.text), level.feet);
    }
    m_ui->tabWidget->setCurrentWidget(m_ui->tab_map);
    // The search waits for Init's check of the service.
    m_ui->toolButton_RouteFlightPlanDatabase->setEnabled(false);

    connect(m_ui->pushButton_clear, &QPushButton::clicked, this, &MainWidgetFlightplanner::OnClearFP);
    connect(m_ui->lineEdit_dep, &QLineEdit::textEdited, this, &MainWidgetFlightplanner::OnEnterAirport);
    connect(m_ui->lineEdit_dest, &QLineEdit::textEdited, this, &MainWidgetFlightplanner::OnEnterAirport);
    connect(m_ui->comboBox_DepRunway, &QComboBox::currentTextChanged, this, &MainWidgetFlightplanner::OnChangeRunway);
    connect(m_ui->comboBox_DestRunway, &QComboBox::currentTextChanged, this, &MainWidgetFlightplanner::OnChangeRunway);
    connect(m_ui->comboBox_DepSid, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this] { OnChangeSID(m_ui->comboBox_DepSid->currentText()); });
    connect(m_ui->comboBox_DestStar, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this] { OnChangeSTAR(m_ui->comboBox_DestStar->currentText()); });
    connect(m_ui->pushButton_exportFP, &QPushButton::clicked, this, &MainWidgetFlightplanner::OnExport);
    connect(m_ui->pushButton_importFP, &QPushButton::clicked, this, &MainWidgetFlightplanner::OnImportFP);
    connect(m_ui->toolButton_link_routefinder, &QToolButton::clicked, this,
            &MainWidgetFlightplanner::OnLinkRouteFinder);
    connect(m_ui->toolButton_RouteFlightPlanDatabase, &QToolButton::clicked, this,
            &MainWidgetFlightplanner::OnRoutesFromFlightPlanDatabsae);
    connect(m_ui->pushButton_calculate, &QPushButton::clicked, this, &MainWidgetFlightplanner::OnCalculateFP);
    connect(m_ui->tableWidget_waypoints, &TableWidgetWaypoints::sigFlighplanChanged, this,
            &MainWidgetFlightplanner::OnPointsEdited);
    connect(m_ui->tableWidget_waypoints, &TableWidgetWaypoints::sigWaypointClicked, this,
            &MainWidgetFlightplanner::OnWayPointClicked);
    connect(m_ui->comboBox_filter_heights, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &MainWidgetFlightplanner::OnComboBoxWindChanged);
    connect(m_ui->comboBox_aircraft_type, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &MainWidgetFlightplanner::OnChangeAircraft);
    connect(m_ui->radioButton_fuelAsWeight, &QRadioButton::clicked, this, &MainWidgetFlightplanner::OnChangeFuelUnit);
    connect(m_ui->radioButton_fuelAsVolume, &QRadioButton::clicked, this, &MainWidgetFlightplanner::OnChangeFuelUnit);
    connect(m_ui->toolButton_createRoute, &QToolButton::clicked, this, &MainWidgetFlightplanner::OnCreateRoute);
    connect(m_ui->toolButton_createPDF, &QToolButton::clicked, this, &MainWidgetFlightplanner::createPdfFlightplan);

    // The stored states come first, so that restoring them runs no slot.
    m_ui->toolButton_centerpos->setChecked(m_settings->getMapCenter());
    m_ui->toolButton_winds->setChecked(m_settings->getMapWind());
    m_ui->toolButton_airport->setChecked(m_settings->getMapAirports());
    connect(m_ui->toolButton_centerpos, &QToolButton::toggled, this, &MainWidgetFlightplanner::OnCenterPos);
    connect(m_ui->toolButton_winds, &QToolButton::toggled, this, &MainWidgetFlightplanner::OnShowWinds);
    connect(m_ui->toolButton_airport, &QToolButton::toggled, this, &MainWidgetFlightplanner::OnShowAirports);
    connect(m_ui->toolButton_clouds, &QToolButton::toggled, this, &MainWidgetFlightplanner::OnShowClouds);
    connect(m_ui->toolButton_navaids, &QToolButton::toggled, this, &MainWidgetFlightplanner::OnShowNavAids);
    connect(m_ui->toolButton_intersections, &QToolButton::toggled, this, &MainWidgetFlightplanner::OnShowIntersections);

    m_ui->textBrowser_flightplan->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_ui->textBrowser_flightplan, &QWidget::customContextMenuRequested, this,
            &MainWidgetFlightplanner::customMenuRequestedFlightplan);

    LoadAircraftList();

    m_plan.fuelVolumeUnit = 0;
    m_plan.fuelWeightUnit = m_settings->getUnitsWeight();

    auto* menu = new QMenu(QStringLiteral("Route Options"), m_ui->toolButton_createRoute);
    menu->setToolTipsVisible(true);
    auto* group = new QActionGroup(menu);
    group->setExclusive(true);
    const struct
    {
        const char* text;
        int type;
    } options[] = {{"Direct GPS", FlightplanWorker::RouteDirectGps},
                   {"VOR to VOR", FlightplanWorker::RouteVorToVor},
                   {"Airways", FlightplanWorker::RouteAirways}};
    for (const auto& option : options) {
        QAction* action = menu->addAction(QString::fromLatin1(option.text));
        action->setCheckable(true);
        action->setProperty(kRouteTypeProperty, option.type);
        group->addAction(action);
        if (option.type == FlightplanWorker::RouteDirectGps) {
            action->setChecked(true);
        }
        if (option.type == FlightplanWorker::RouteAirways) {
            // The engine builds no airway route.
            action->setEnabled(false);
            action->setToolTip(QStringLiteral("Routes along airways are not available"));
        }
    }
    m_ui->toolButton_createRoute->setMenu(menu);

    UpdateEnabled();
}

MainWidgetFlightplanner::~MainWidgetFlightplanner()
{
    delete m_ui;
}

void MainWidgetFlightplanner::SetPrompt(UserPrompt* prompt)
{
    m_prompt = prompt;
    m_ui->tableWidget_waypoints->SetPrompt(prompt);
}

void MainWidgetFlightplanner::SetModalRunner(ModalRunner* runner)
{
    m_runner = runner;
    m_ui->tableWidget_waypoints->SetModalRunner(runner);
    if (auto* vectorMap = dynamic_cast<GraphicViewMap*>(m_vectorMap)) {
        vectorMap->SetModalRunner(runner);
    }
}

void MainWidgetFlightplanner::SetWorker(FlightplanWorker* worker)
{
    if (m_worker) {
        disconnect(m_worker, nullptr, this, nullptr);
    }
    m_worker = worker;
    m_ui->tableWidget_waypoints->SetWorker(worker);
    if (!m_worker) {
        UpdateEnabled();
        return;
    }
    connect(m_worker, &FlightplanWorker::sigProgressBar, this,
            qOverload<qlonglong, qlonglong, const QString&>(&MainWidgetFlightplanner::OnProgressBar));
    // The engine's lines reach the log through the controller already: here they are only shown.
    connect(m_worker, &FlightplanWorker::sigDebugString, this, &MainWidgetFlightplanner::ShowStatusLine);
    // The engine hands every plan it calculated back here, before its job ends.
    connect(m_worker, &FlightplanWorker::sigFlightplanCalculated, this, &MainWidgetFlightplanner::SetFlightplan);
    connect(m_worker, &FlightplanWorker::sigJobEnded, this, &MainWidgetFlightplanner::EndJob);
    connect(m_worker, &FlightplanWorker::sigRouteWinds, this, &MainWidgetFlightplanner::ShowWindGrid);
    connect(m_worker, &FlightplanWorker::sigRouteMetars, this, &MainWidgetFlightplanner::ShowClouds);
    UpdateEnabled();
    Init();
    ShowEngineAirports();
}

void MainWidgetFlightplanner::UpdateEnabled()
{
    const bool engineReady = m_worker && !m_busy;
    for (QWidget* widget :
         {static_cast<QWidget*>(m_ui->groupBox_departure), static_cast<QWidget*>(m_ui->groupBox_destination),
          static_cast<QWidget*>(m_ui->groupBox_aircraft), static_cast<QWidget*>(m_ui->groupBox_route),
          static_cast<QWidget*>(m_ui->tableWidget_waypoints)}) {
        widget->setEnabled(engineReady);
    }
    m_ui->groupBox_tools->setEnabled(!m_busy);
    // The overlays run on the engine too: one at a time.
    for (QWidget* widget :
         {static_cast<QWidget*>(m_ui->toolButton_winds), static_cast<QWidget*>(m_ui->comboBox_filter_heights),
          static_cast<QWidget*>(m_ui->toolButton_clouds), static_cast<QWidget*>(m_ui->toolButton_navaids),
          static_cast<QWidget*>(m_ui->toolButton_intersections)}) {
        widget->setEnabled(!m_busy);
    }
    m_ui->pushButton_importFP->setEnabled(m_worker != nullptr);
}

void MainWidgetFlightplanner::ShowBox(int icon, const QString& title, const QString& text)
{
    if (m_prompt) {
        m_prompt->Show(static_cast<UserPrompt::Icon>(icon), title, text);
        return;
    }
    emit sigDebugString(QStringLiteral("(FlightPlanner) - ") + text,
                        icon == int(UserPrompt::Icon::Information) ? 1 : 2);
}

void MainWidgetFlightplanner::Init()
{
    if (!m_worker || m_busy) {
        return;
    }
    BusyScope busy(*this);
    if (m_vectorMap && !m_mapInitialised) {
        m_mapInitialised = true;
        m_vectorMap->InitMap();
    }
    if (!m_routeProvider) {
        m_routeProvider = new RouteFPD(m_settings, this);
        connect(m_routeProvider, &RouteFactoryBase::sigDebugString, this, &MainWidgetFlightplanner::OnDebugString);
        connect(m_routeProvider, &RouteFactoryBase::sigProgressBar, this,
                qOverload<qlonglong, qlonglong, const QString&>(&MainWidgetFlightplanner::OnProgressBar));
        connect(m_routeProvider, &RouteFPD::sigServiceChecked, this, &MainWidgetFlightplanner::ServiceChecked);
        connect(m_routeProvider, &RouteFPD::sigFlightplans, this, &MainWidgetFlightplanner::SearchAnswered);
    }
    // The search waits for the service's answer, which comes by signal.
    m_ui->toolButton_RouteFlightPlanDatabase->setEnabled(false);
    m_serviceCheckPending = m_routeProvider->checkRouteDataBase();
    m_ui->label_progress->clear();
    m_ui->progressBar->hide();

    QStringList idents;
    idents.reserve(m_worker->airports.size());
    for (const QAirport& airport : qAsConst(m_worker->airports)) {
        idents << airport.ident;
    }
    auto* completer = new QCompleter(idents, this);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    m_ui->lineEdit_dep->setCompleter(completer);
    m_ui->lineEdit_dest->setCompleter(completer);
    m_aircraftTimerStart = Elapsed();
}

void MainWidgetFlightplanner::ServiceChecked(bool up)
{
    m_serviceCheckPending = false;
    m_ui->toolButton_RouteFlightPlanDatabase->setEnabled(up);
    if (up) {
        FetchLogo();
    }
}

void MainWidgetFlightplanner::FetchLogo()
{
    OnDebugString(QStringLiteral("(FlightPlanner) - Get Logo FlightPlanDatabase"), 1);
    const QString logoFile = m_settings->getResFolder() + QStringLiteral("fpd_logo.png");
    if (QFile::exists(logoFile)) {
        ShowLogo(logoFile);
        OnProgressBar(0, 0, QString());
        return;
    }
    if (m_logoDownload) {
        return;
    }
    const QString address = m_routeProvider->GetLogoUrl();
    OnDebugString(QStringLiteral("(FlightPlanner) - loading from ") + address, 1);
    // The window goes on while the logo comes; the download reports its end and deletes itself.
    m_logoDownload = new DownloadManager(m_settings, this);
    m_logoDownload->setTransferTimeout(m_routeProvider->TransferTimeout());
    connect(m_logoDownload, &DownloadManager::sigDownloadProgress, this,
            qOverload<qlonglong, qlonglong, const QString&>(&MainWidgetFlightplanner::OnProgressBar));
    connect(m_logoDownload, &DownloadManager::finished, this,
            [this, logoFile](const QString& fileOrError, int code) {
                m_logoDownload = nullptr;
                LogoDownloaded(logoFile, fileOrError, code);
            });
    m_logoDownload->append(QUrl(address));
}

void MainWidgetFlightplanner::LogoDownloaded(const QString& logoFile, const QString& fileOrError, int code)
{
    if (code != 0) {
        OnDebugString(QStringLiteral("(FlightPlanner) - Logo FLightPlanDatabase Error %1: %2").arg(code).arg(fileOrError),
                      3);
    } else {
        KeepLogo(logoFile, fileOrError);
    }
    ShowLogo(logoFile);
    // The download's bar goes, unless a job of the window has taken it over meanwhile.
    if (!m_busy) {
        OnProgressBar(0, 0, QString());
    }
}

void MainWidgetFlightplanner::KeepLogo(const QString& logoFile, const QString& downloadedFile)
{
    QByteArray bytes;
    QFile downloaded(downloadedFile);
    if (downloaded.open(QIODevice::ReadOnly)) {
        bytes = downloaded.readAll();
        downloaded.close();
    }
    // The temp folder keeps no copy.
    downloaded.remove();
    if (QImage().loadFromData(bytes)) {
        OnDebugString(QStringLiteral("(FlightPlanner) - write logo "), 1);
        QSaveFile file(logoFile);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
            OnDebugString(QStringLiteral("(FlightPlanner) - Logo FLightPlanDatabase not written: %1").arg(logoFile), 3);
        }
    } else {
        // Whatever the server sent instead of a picture stays out of the program's folder.
        OnDebugString(QStringLiteral("(FlightPlanner) - Logo FLightPlanDatabase Error: no picture"), 3);
    }
}

void MainWidgetFlightplanner::ShowLogo(const QString& logoFile)
{
    QPixmap logo;
    if (logo.load(logoFile)) {
        OnDebugString(QStringLiteral("(FlightPlanner) - load from resource "), 1);
        logo = logo.scaledToHeight(30, Qt::SmoothTransformation);
        if (logo.width() > 50) {
            m_ui->toolButton_RouteFlightPlanDatabase->setToolButtonStyle(Qt::ToolButtonIconOnly);
        }
        m_ui->toolButton_RouteFlightPlanDatabase->setIconSize(logo.size());
        m_ui->toolButton_RouteFlightPlanDatabase->setIcon(QIcon(logo));
    }
}

void MainWidgetFlightplanner::LoadAircraftList()
{
    // The list is read again when the aircraft editor closes: the chosen profile stays chosen.
    const QString chosen =
        m_ui->comboBox_aircraft_type->currentIndex() >= 1 ? m_ui->comboBox_aircraft_type->currentText() : QString();
    const QSignalBlocker blocker(m_ui->comboBox_aircraft_type);
    m_ui->comboBox_aircraft_type->clear();
    m_ui->comboBox_aircraft_type->addItem(QStringLiteral("Select Aircraft"));
    if (m_store.LoadAircraftList(AircraftConfigStore::ListPath(m_settings->getAircraftFilesFolder()))) {
        m_ui->comboBox_aircraft_type->addItems(m_store.GetAircraftNames());
    }
    const int index = chosen.isEmpty() ? 0 : m_ui->comboBox_aircraft_type->findText(chosen);
    m_ui->comboBox_aircraft_type->setCurrentIndex(qMax(index, 0));
}

bool MainWidgetFlightplanner::LoadChosenProfile(int index, aviation::structs::Aircraft& out)
{
    const QVector<AircraftConfigEntry> entries = m_store.GetEntries();
    if (index < 1 || index > entries.size()) {
        return false;
    }
    const QString path =
        AircraftConfigStore::ProfilePath(m_settings->getAircraftFilesFolder(), entries.at(index - 1).filename);
    if (path.isEmpty() || !m_store.LoadAircraftConfig(path)) {
        return false;
    }
    out = m_store.GetAircraft();
    return true;
}

void MainWidgetFlightplanner::OnChangeAircraft(int index)
{
    if (m_busy) {
        return;
    }
    const QVector<AircraftConfigEntry> entries = m_store.GetEntries();
    if (index >= 1 && index <= entries.size()) {
        m_ui->comboBox_aircraft_variant->clear();
        m_ui->comboBox_aircraft_variant->addItems(entries.at(index - 1).variations);
        aviation::structs::Aircraft aircraft;
        if (m_worker && LoadChosenProfile(index, aircraft)) {
            m_worker->aircraft = aircraft;
            ShowFlightLevel(aircraft.cruiseAltitude);
        }
    }
    if (m_plan.waypoints.size() >= 2) {
        m_ui->pushButton_calculate->setEnabled(index >= 1);
        OnCalculateFP();
    }
}

int MainWidgetFlightplanner::ParseCruiseAltitude()
{
    QString text = m_ui->lineEdit_altitude->text();
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("(\\d+)")).match(text);
    if (match.hasMatch()) {
        text = match.captured(1);
    }
    bool ok = false;
    int value = text.toInt(&ok);
    if (!ok) {
        value = 0;
    }
    if (value < 1000) {
        value *= 100;
        ShowFlightLevel(value);
    }
    return value;
}

int MainWidgetFlightplanner::RouteType() const
{
    const QMenu* menu = m_ui->toolButton_createRoute->menu();
    if (!menu) {
        return FlightplanWorker::RouteDirectGps;
    }
    for (const QAction* action : menu->actions()) {
        if (action->isChecked()) {
            return action->property(kRouteTypeProperty).toInt();
        }
    }
    return FlightplanWorker::RouteDirectGps;
}

void MainWidgetFlightplanner::OnCreateRoute()
{
    if (!m_worker || m_busy) {
        return;
    }
    BusyScope busy(*this);
    m_plan.cruisingAltitude = ParseCruiseAltitude();
    const QString route = m_ui->plainTextEdit_route->toPlainText();
    if (m_plan.waypoints.isEmpty() || RouteTextEdited()) {
        // A route the user typed is the route: no route type replaces it.
        if (FlightplanWorker::IsOwnRoute(route, m_plan)) {
            RouteFromText();
            m_routeByType = false;
            SetFlightplan(m_plan);
            return;
        }
        m_plan.waypoints = {QWaypoint(m_plan.departure), QWaypoint(m_plan.destination)};
    }
    const int type = RouteType();
    const bool built = m_worker->BuildRoute(type, m_plan);
    m_routeByType = true;
    SetFlightplan(m_plan);
    if (!built && type == FlightplanWorker::RouteVorToVor) {
        // The plan keeps its direct legs; the user learns why and where to mend it.
        OnDebugString(QStringLiteral("(FlightPlanner) - VOR to VOR: no navaids loaded, the route stays direct. "
                                     "Please set up the navigation data in Settings"),
                      2);
    }
}

bool MainWidgetFlightplanner::RouteTextEdited() const
{
    const QStringList typed =
        m_ui->plainTextEdit_route->toPlainText().simplified().toUpper().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QStringList shown;
    for (const QWaypoint& point : m_plan.waypoints) {
        // A point without an ident leaves no word in the box either.
        if (!point.ident.trimmed().isEmpty()) {
            shown << point.ident.trimmed().toUpper();
        }
    }
    return !typed.isEmpty() && typed != shown;
}

void MainWidgetFlightplanner::RouteFromText()
{
    QStringList refused;
    m_worker->RouteBetweenAirports(m_ui->plainTextEdit_route->toPlainText(), m_plan, &refused);
    if (!refused.isEmpty()) {
        ShowBox(int(UserPrompt::Icon::Warning), QStringLiteral("Nimbrava - Flight planner"),
                QStringLiteral("Left out of the route, too far from the rest of it: %1")
                    .arg(refused.join(QStringLiteral(", "))));
    }
}

void MainWidgetFlightplanner::RouteForNewAirport(bool departure, const QString& replaced)
{
    // The user's route without the airport replaced: the text just typed into the box, or else the
    // points of the plan between its airports, and without the procedure legs of the one replaced.
    const bool typed = RouteTextEdited();
    QStringList idents;
    QVector<QWaypoint> between;
    if (typed) {
        idents = m_ui->plainTextEdit_route->toPlainText().simplified().toUpper().split(QLatin1Char(' '),
                                                                                      Qt::SkipEmptyParts);
        if (!idents.isEmpty() && (departure ? idents.first() : idents.last()) == replaced) {
            departure ? idents.removeFirst() : idents.removeLast();
        }
    } else {
        between = m_plan.waypoints;
        if (!between.isEmpty() && between.first().type == WaypointKind::Airport) {
            between.removeFirst();
        }
        if (!between.isEmpty() && between.last().type == WaypointKind::Airport) {
            between.removeLast();
        }
        const std::uint8_t procedure = departure ? 1 : 2;
        between.erase(std::remove_if(between.begin(), between.end(),
                                     [procedure](const QWaypoint& point) { return point.procedureKind == procedure; }),
                      between.end());
        for (const QWaypoint& point : qAsConst(between)) {
            idents << point.ident.trimmed();
        }
    }
    const QString route = idents.join(QLatin1Char(' '));
    const bool own = typed ? FlightplanWorker::IsOwnRoute(route, m_plan) : !m_routeByType && !between.isEmpty();
    const bool keep = own && (!m_prompt || m_prompt->Ask(QStringLiteral("Nimbrava - Flight planner"),
                                                         QStringLiteral("Keep your route %1 between the new airports "
                                                                        "%2 and %3?\nNo builds a new route.")
                                                             .arg(route, m_plan.departure.ident,
                                                                  m_plan.destination.ident)));
    if (keep && typed) {
        m_ui->plainTextEdit_route->setPlainText(route);
        RouteFromText();
        m_routeByType = false;
    } else if (keep) {
        m_plan.waypoints = QVector<QWaypoint>{QWaypoint(m_plan.departure)} + between +
                           QVector<QWaypoint>{QWaypoint(m_plan.destination)};
    } else {
        m_plan.waypoints = {QWaypoint(m_plan.departure), QWaypoint(m_plan.destination)};
        m_worker->BuildRoute(RouteType(), m_plan);
        m_routeByType = true;
    }
    SetFlightplan(m_plan);
    if (m_ui->comboBox_aircraft_type->currentIndex() >= 1) {
        OnCalculateFP();
    }
}

void MainWidgetFlightplanner::OnCalculateFP()
{
    if (!m_worker || m_busy) {
        return;
    }
    const int index = m_ui->comboBox_aircraft_type->currentIndex();
    aviation::structs::Aircraft aircraft;
    if (LoadChosenProfile(index, aircraft)) {
        m_worker->aircraft = aircraft;
    }
    m_plan.cruisingAltitude = ParseCruiseAltitude();
    // What the user typed into the route box is the route to calculate.
    if (RouteTextEdited()) {
        RouteFromText();
        m_routeByType = false;
    }
    if (m_plan.waypoints.isEmpty()) {
        m_ui->pushButton_calculate->setEnabled(false);
        ShowBox(int(UserPrompt::Icon::Information), kBoxTitle, QStringLiteral("No Airports or Waypoints!"));
        return;
    }
    if (index < 1) {
        m_ui->pushButton_calculate->setEnabled(false);
        ShowBox(int(UserPrompt::Icon::Warning), kBoxTitle,
                QStringLiteral("Please select aircraft for calculation the route"));
        return;
    }
    m_ui->pushButton_calculate->setEnabled(true);
    // The engine shows its result through SetFlightplan; until then the window takes no action
    // that would change the plan.
    BeginJob();
    if (!m_worker->StartCalculation(m_plan)) {
        EndJob();
    }
}

void MainWidgetFlightplanner::BeginJob()
{
    m_jobRunning = true;
    m_busy = true;
    UpdateEnabled();
    m_ui->progressBar->setRange(0, 0);
    m_ui->progressBar->show();
    m_ui->pushButton_cancel->show();
}

void MainWidgetFlightplanner::EndJob(bool finished)
{
    if (!m_jobRunning) {
        return;
    }
    m_jobRunning = false;
    m_busy = false;
    UpdateEnabled();
    m_ui->progressBar->hide();
    m_ui->pushButton_cancel->hide();
    if (const std::function<void(bool)> after = std::exchange(m_afterJob, nullptr)) {
        after(finished);
    }
}

void MainWidgetFlightplanner::FollowCalculation(std::function<void(bool finished)> after)
{
    if (!m_worker || !m_worker->JobRunning()) {
        // Nothing started, or it ended while a box of the route source was open.
        if (after) {
            after(true);
        }
        return;
    }
    BeginJob();
    m_afterJob = std::move(after);
}

void MainWidgetFlightplanner::OnClearFP()
{
    if (m_busy) {
        return;
    }
    m_plan = QFlightplan();
    m_routeByType = false;
    for (QLineEdit* edit : {m_ui->lineEdit_dep, m_ui->lineEdit_dep_name, m_ui->lineEdit_dest, m_ui->lineEdit_dest_name,
                            m_ui->lineEdit_altitude}) {
        edit->clear();
    }
    // The cleared combos would run the runway and procedure steps on a plan that is gone.
    for (QComboBox* combo :
         {m_ui->comboBox_DepRunway, m_ui->comboBox_DepSid, m_ui->comboBox_DestRunway, m_ui->comboBox_DestStar}) {
        const QSignalBlocker blocker(combo);
        combo->clear();
    }
    m_ui->plainTextEdit_route->clear();
    m_ui->tableWidget_waypoints->clearContents();
    m_ui->pushButton_calculate->setEnabled(false);
    m_ui->toolButton_createRoute->setEnabled(false);
    m_ui->pushButton_exportFP->setEnabled(false);
}

void MainWidgetFlightplanner::OnExport()
{
    if (!m_worker || m_busy || !m_prompt || !m_runner) {
        return;
    }
    FlightplanExport exporter(m_worker, *m_settings, *m_prompt, *m_runner, this);
    for (const QString& file : exporter.Run(m_plan)) {
        emit sigSendFlightplan(file);
    }
}

void MainWidgetFlightplanner::ApplyFuelUnits()
{
    if (m_ui->radioButton_fuelAsVolume->isChecked()) {
        m_plan.fuelWeightUnit = 0;
        m_plan.fuelVolumeUnit = m_settings->getUnitsVolume();
    } else {
        m_plan.fuelWeightUnit = m_settings->getUnitsWeight();
        m_plan.fuelVolumeUnit = 0;
    }
}

void MainWidgetFlightplanner::SetFlightplan(QFlightplan plan)
{
    // Showing a plan may look its airports up again, which shows the plan again (and so on while
    // the lookup changes it); a few rounds are all a plan can need.
    constexpr int kMaxShowDepth = 3;
    struct Depth
    {
        int& depth;
        explicit Depth(int& d) : depth(d) { ++depth; }
        ~Depth() { --depth; }
    } depth(m_showDepth);

    m_plan = std::move(plan);
    ApplyFuelUnits();
    for (QWaypoint& waypoint : m_plan.waypoints) {
        if (waypoint.type == WaypointKind::Airport || waypoint.type == WaypointKind::Fix) {
            waypoint.remarks = waypoint.name.left(1).toUpper() + waypoint.name.mid(1).toLower();
        } else {
            waypoint.remarks = waypoint.frequency;
        }
    }
    m_ui->tableWidget_waypoints->setFlightplan(m_plan);
    if (m_plan.waypoints.isEmpty()) {
        return;
    }

    QPalette palette = m_ui->lineEdit_altitude->palette();
    palette.setColor(QPalette::Text, m_plan.cruisingAltitude < 500 ? Qt::red : Qt::black);
    m_ui->lineEdit_altitude->setPalette(palette);
    ShowFlightLevel(m_plan.cruisingAltitude);
    m_ui->plainTextEdit_route->setPlainText(m_plan.RouteString());

    // Each step below reads the window's plan again: the airport entry may have replaced it.
    const struct
    {
        QLineEdit* ident;
        QLineEdit* name;
        bool departure;
    } sides[] = {{m_ui->lineEdit_dep, m_ui->lineEdit_dep_name, true},
                 {m_ui->lineEdit_dest, m_ui->lineEdit_dest_name, false}};
    for (const auto& side : sides) {
        const QString ident = side.departure ? m_plan.departure.ident : m_plan.destination.ident;
        if (side.ident->text() != ident && m_showDepth <= kMaxShowDepth) {
            side.ident->clear();
            side.name->clear();
            side.ident->setText(ident);
            emit side.ident->textEdited(ident);
        }
        side.name->setText(side.departure ? m_plan.departure.name : m_plan.destination.name);
    }

    m_ui->pushButton_exportFP->setEnabled(true);
    m_ui->pushButton_calculate->setEnabled(m_ui->comboBox_aircraft_type->currentIndex() >= 1);

    m_ui->plainTextEdit_weather->clear();
    QString last;
    for (const QWaypoint& waypoint : qAsConst(m_plan.waypoints)) {
        if (waypoint.metarText != last) {
            m_ui->plainTextEdit_weather->appendPlainText(waypoint.metarText);
            last = waypoint.metarText;
        }
    }
    RedrawRoute();
    m_ui->textBrowser_flightplan->setHtml(getFilghtlog());
}

QString MainWidgetFlightplanner::CalculationBlocker() const
{
    if (!m_worker) {
        return QStringLiteral("the planner is not ready yet");
    }
    if (m_busy) {
        return QStringLiteral("another calculation is under way, please calculate again");
    }
    if (m_ui->comboBox_aircraft_type->currentIndex() < 1) {
        return QStringLiteral("no aircraft selected, please select aircraft for calculation the route");
    }
    return QString();
}

void MainWidgetFlightplanner::OnPointsEdited(QFlightplan plan)
{
    // Only the points are the edit's; airports, altitude and units stay the window's.
    m_plan.waypoints = std::move(plan.waypoints);
    // The route box follows the edit: the calculation takes the edited points, not the text of before.
    m_ui->plainTextEdit_route->setPlainText(m_plan.RouteString());
    const QString blocker = CalculationBlocker();
    if (m_plan.waypoints.size() >= 2 && blocker.isEmpty()) {
        OnCalculateFP();
        return;
    }
    // The legs held belong to the points before the edit: none of them is shown or summed.
    for (QWaypoint& point : m_plan.waypoints) {
        point.legCourse = -1.0f;
        point.legDistance = -1.0f;
        point.tas = -1;
        point.groundSpeed = -1;
        point.heading = -1;
        point.legMinutes = -1;
        point.fuel = -1;
    }
    SetFlightplan(m_plan);
    if (m_plan.waypoints.size() >= 2) {
        OnDebugString(QStringLiteral("(FlightPlanner) - Legs not calculated: ") + blocker, 2);
    }
}

void MainWidgetFlightplanner::SetAirports(QVector<QAirport> vecAirport)
{
    m_airports = std::move(vecAirport);
}

void MainWidgetFlightplanner::OnDebugString(const QString& item, int level)
{
    ShowStatusLine(item, level);
    emit sigDebugString(item, level);
}

void MainWidgetFlightplanner::ShowStatusLine(const QString& item, int level)
{
    if (level == 3 || level == 2) {
        m_ui->label_progress->setTextFormat(Qt::RichText);
        m_ui->label_progress->setText(
            QStringLiteral("<b style='color:%1'>").arg(level == 3 ? QStringLiteral("red") : QStringLiteral("orange")) +
            item.toHtmlEscaped() + QStringLiteral("</b>"));
    } else {
        m_ui->label_progress->setTextFormat(Qt::PlainText);
        m_ui->label_progress->setText(item);
    }
}

void MainWidgetFlightplanner::OnProgressBar(qlonglong value, qlonglong total, const QString& text)
{
    QProgressBar* bar = m_ui->progressBar;
    if (value == 0 && total == 0 && text.isEmpty()) {
        bar->hide();
        return;
    }
    if (bar->isHidden() && (value != 0 || total != 0)) {
        bar->show();
    }
    if (bar->maximum() != total) {
        bar->setRange(0, int(total));
    }
    bar->setValue(int(value));
    bar->setFormat(text);
}

void MainWidgetFlightplanner::OnProgressBar(qlonglong value, qlonglong total)
{
    OnProgressBar(value, total, QString());
}

void MainWidgetFlightplanner::closeEvent(QCloseEvent* event)
{
    // A search's answer would open its choice on a window the user has closed.
    if (m_searchPending) {
        m_routeProvider->Abort();
        EndSearch();
    }
    hide();
    event->ignore();
}

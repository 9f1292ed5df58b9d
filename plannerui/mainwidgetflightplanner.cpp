// The planner window: construction, the engine and its start, the aircraft choice, the create,
// calculate, clear and export flows, the shown plan, the fuel unit and the progress line.

#include "plannerui/mainwidgetflightplanner.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QCompleter>
#include <QMenu>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QUrl>

#include <algorithm>
#include <utility>

#include "flightplanner/flightplanworker.h"
#include "navdata/qwaypoint.h"
#include "plannerui/flightplanexport.h"
#include "plannerui/plannerairportentry.h"
#include "plannerui/plannerflightlog.h"
#include "plannerui/plannerroutesources.h"
#include "services/settings.h"
#include "services/userprompt.h"
#include "ui_mainwidgetflightplanner.h"

namespace {

const QString kBoxTitle = QStringLiteral("Nimbrava - Flightplanner");
const char* const kRouteTypeProperty = "Type";

} // namespace

MainWidgetFlightplanner::MainWidgetFlightplanner(Settings* settings, QWidget* parent, MapFactory mapFactory)
    : QWidget(parent), m_settings(settings), m_ui(new Ui_Form_Flightplanner)
{
    qRegisterMetaType<QFlightplan>();
    m_ui->setupUi(this);
    m_map = std::make_unique<PlannerMapPanel>(this, *m_ui, m_settings, m_plan, m_busy, mapFactory);
    m_entry = std::make_unique<PlannerAirportEntry>(*m_ui, m_plan, m_busy);
    m_log = std::make_unique<PlannerFlightLog>(this, *m_ui, m_plan, m_aircraft, m_busy);
    m_sources = std::make_unique<PlannerRouteSources>(this, *m_ui, m_settings, m_plan, m_aircraft, m_busy);

    m_ui->progressBar->setAlignment(Qt::AlignCenter);
    m_ui->progressBar->hide();
    m_ui->pushButton_cancel->hide();
    connect(m_ui->pushButton_cancel, &QPushButton::clicked, this, [this] {
        if (m_worker) {
            m_worker->CancelJob();
            // Its line says what happened to this job only: the next one takes it away.
            m_cancelLineShown = true;
        }
    });
    m_ui->tabWidget->setCurrentWidget(m_ui->tab_map);

    connect(&m_busy, &PlannerBusy::sigChanged, this, &MainWidgetFlightplanner::ShowBusy);
    connect(m_map.get(), &PlannerMapPanel::sigDebugString, this, &MainWidgetFlightplanner::OnDebugString);
    connect(m_map.get(), &PlannerMapPanel::sigPointsEdited, this, &MainWidgetFlightplanner::OnPointsEdited);
    connect(m_entry.get(), &PlannerAirportEntry::sigAirportReplaced, this,
            &MainWidgetFlightplanner::RouteForNewAirport);
    // A plan the entries changed flies the level typed, whenever it was typed: showing it must not
    // put a level of the plan's over the altitude box.
    connect(m_entry.get(), &PlannerAirportEntry::sigPlanChanged, this, [this] {
        m_plan.cruisingAltitude = ParseCruiseAltitude();
        SetFlightplan(m_plan);
    });
    connect(m_entry.get(), &PlannerAirportEntry::sigDepartureEntered, m_map.get(), &PlannerMapPanel::OnDepartureEntered);
    connect(m_entry.get(), &PlannerAirportEntry::sigActionStarted, this, &MainWidgetFlightplanner::ClearMessageLine);
    connect(m_entry.get(), &PlannerAirportEntry::sigDebugString, this, &MainWidgetFlightplanner::OnDebugString);
    connect(m_sources.get(), &PlannerRouteSources::sigActionStarted, this, &MainWidgetFlightplanner::ClearMessageLine);
    connect(m_sources.get(), &PlannerRouteSources::sigDebugString, this, &MainWidgetFlightplanner::OnDebugString);
    connect(m_sources.get(), &PlannerRouteSources::sigLogLine, this, &MainWidgetFlightplanner::sigDebugString);
    connect(m_sources.get(), &PlannerRouteSources::sigProgressBar, this,
            qOverload<qlonglong, qlonglong, const QString&>(&MainWidgetFlightplanner::OnProgressBar));
    connect(m_sources.get(), &PlannerRouteSources::sigShowPlan, this, &MainWidgetFlightplanner::SetFlightplan);
    // A pasted route flies the level of the altitude field, as a typed one does.
    m_sources->SetCruiseLevel([this] { return ParseCruiseAltitude(); });

    connect(m_ui->pushButton_clear, &QPushButton::clicked, this, &MainWidgetFlightplanner::OnClearFP);
    connect(m_ui->pushButton_exportFP, &QPushButton::clicked, this, &MainWidgetFlightplanner::OnExport);
    connect(m_ui->pushButton_calculate, &QPushButton::clicked, this, &MainWidgetFlightplanner::OnCalculateFP);
    connect(m_ui->tableWidget_waypoints, &TableWidgetWaypoints::sigFlighplanChanged, this,
            &MainWidgetFlightplanner::OnPointsEdited);
    connect(m_ui->tableWidget_waypoints, &TableWidgetWaypoints::sigWaypointClicked, m_map.get(),
            &PlannerMapPanel::OnWayPointClicked);
    connect(m_ui->comboBox_aircraft_type, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &MainWidgetFlightplanner::OnChangeAircraft);
    connect(m_ui->radioButton_fuelAsWeight, &QRadioButton::clicked, this, &MainWidgetFlightplanner::OnChangeFuelUnit);
    connect(m_ui->radioButton_fuelAsVolume, &QRadioButton::clicked, this, &MainWidgetFlightplanner::OnChangeFuelUnit);
    connect(m_ui->toolButton_createRoute, &QToolButton::clicked, this, &MainWidgetFlightplanner::OnCreateRoute);
    connect(m_ui->toolButton_createPDF, &QToolButton::clicked, m_log.get(), &PlannerFlightLog::CreatePdf);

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
    // The panels hold the form: they go first.
    m_sources.reset();
    m_log.reset();
    m_entry.reset();
    m_map.reset();
    delete m_ui;
}

void MainWidgetFlightplanner::SetPrompt(UserPrompt* prompt)
{
    m_prompt = prompt;
    m_ui->tableWidget_waypoints->SetPrompt(prompt);
    m_log->SetPrompt(prompt);
    m_sources->SetPrompt(prompt);
}

void MainWidgetFlightplanner::SetModalRunner(ModalRunner* runner)
{
    m_runner = runner;
    m_ui->tableWidget_waypoints->SetModalRunner(runner);
    m_map->SetModalRunner(runner);
    m_log->SetModalRunner(runner);
    m_sources->SetModalRunner(runner);
}

void MainWidgetFlightplanner::SetUrlOpener(UrlOpener opener)
{
    m_log->SetUrlOpener(std::move(opener));
}

void MainWidgetFlightplanner::SetWorker(FlightplanWorker* worker)
{
    if (m_worker) {
        disconnect(m_worker, nullptr, this, nullptr);
    }
    if (worker != m_worker) {
        // A profile is chosen for the engine it flies with.
        m_aircraft = aviation::structs::Aircraft();
    }
    m_worker = worker;
    m_ui->tableWidget_waypoints->SetWorker(worker);
    m_entry->SetWorker(worker);
    m_sources->SetWorker(worker);
    m_map->SetWorker(worker);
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
    // A plan the engine would not calculate is shown with its points and no legs; its line says why.
    connect(m_worker, &FlightplanWorker::sigFlightplanNotCalculated, this,
            [this](const QFlightplan& plan) { SetFlightplan(plan); });
    connect(m_worker, &FlightplanWorker::sigJobEnded, this, &MainWidgetFlightplanner::EndJob);
    // Airports read in the background reach the entry fields and the map when they are in.
    connect(m_worker, &FlightplanWorker::sigAirportsLoaded, this, &MainWidgetFlightplanner::ShowEngineAirports);
    UpdateEnabled();
    Init();
    m_map->ShowStart();
}

void MainWidgetFlightplanner::ShowBusy(bool busy, bool job)
{
    UpdateEnabled();
    if (job && m_cancelLineShown) {
        m_cancelLineShown = false;
        m_ui->label_progress->clear();
    }
    if (busy) {
        m_ui->progressBar->setRange(0, 0);
        m_ui->progressBar->show();
    } else {
        m_ui->progressBar->hide();
    }
    m_ui->pushButton_cancel->setVisible(job);
}

void MainWidgetFlightplanner::UpdateEnabled()
{
    const bool busy = m_busy.IsBusy();
    const bool engineReady = m_worker && !busy;
    for (QWidget* widget :
         {static_cast<QWidget*>(m_ui->groupBox_aircraft), static_cast<QWidget*>(m_ui->groupBox_route),
          static_cast<QWidget*>(m_ui->tableWidget_waypoints)}) {
        widget->setEnabled(engineReady);
    }
    // An airport is looked up in the engine's list: typed before the list is in, it would be lost.
    const bool airportsIn = engineReady && !m_worker->AirportsLoading();
    m_ui->groupBox_departure->setEnabled(airportsIn);
    m_ui->groupBox_destination->setEnabled(airportsIn);
    m_ui->groupBox_tools->setEnabled(!busy);
    // The overlays run on the engine too: one at a time.
    for (QWidget* widget :
         {static_cast<QWidget*>(m_ui->toolButton_winds), static_cast<QWidget*>(m_ui->comboBox_filter_heights),
          static_cast<QWidget*>(m_ui->toolButton_clouds), static_cast<QWidget*>(m_ui->toolButton_navaids),
          static_cast<QWidget*>(m_ui->toolButton_intersections)}) {
        widget->setEnabled(!busy);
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
    if (!m_worker || m_busy.IsBusy()) {
        return;
    }
    PlannerBusy::Scope busy(m_busy);
    m_map->InitMap();
    m_sources->CheckService();
    m_ui->label_progress->clear();
    m_ui->progressBar->hide();
    ShowEngineAirports();
    m_map->StartAircraftInterval();
}

void MainWidgetFlightplanner::ShowEngineAirports()
{
    UpdateEnabled();
    if (!m_worker || m_worker->AirportsLoading()) {
        return;
    }
    QStringList idents;
    idents.reserve(m_worker->Airports().size());
    for (const QAirport& airport : qAsConst(m_worker->Airports())) {
        idents << airport.ident;
    }
    auto* completer = new QCompleter(idents, this);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    m_ui->lineEdit_dep->setCompleter(completer);
    m_ui->lineEdit_dest->setCompleter(completer);
    m_map->ShowEngineAirports();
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
    if (m_busy.IsBusy()) {
        return;
    }
    const QVector<AircraftConfigEntry> entries = m_store.GetEntries();
    if (index >= 1 && index <= entries.size()) {
        m_ui->comboBox_aircraft_variant->clear();
        m_ui->comboBox_aircraft_variant->addItems(entries.at(index - 1).variations);
        aviation::structs::Aircraft aircraft;
        if (m_worker && LoadChosenProfile(index, aircraft)) {
            m_aircraft = aircraft;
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
    if (!m_worker || m_busy.IsBusy()) {
        return;
    }
    ClearMessageLine();
    PlannerBusy::Scope busy(m_busy);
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
    BuildRouteOfType();
    SetFlightplan(m_plan);
}

void MainWidgetFlightplanner::BuildRouteOfType()
{
    const int type = RouteType();
    const bool built = m_worker->BuildRoute(type, m_plan);
    m_routeByType = true;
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
    LeftOutList leftOut;
    m_worker->RouteBetweenAirports(m_ui->plainTextEdit_route->toPlainText(), m_plan, &leftOut);
    const QString text = LeftOutText(leftOut);
    if (!text.isEmpty()) {
        ShowBox(int(UserPrompt::Icon::Warning), QStringLiteral("Nimbrava - Flight planner"), text);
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
        idents =
            m_ui->plainTextEdit_route->toPlainText().simplified().toUpper().split(QLatin1Char(' '), Qt::SkipEmptyParts);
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
    const bool keep =
        own && (!m_prompt || m_prompt->Ask(QStringLiteral("Nimbrava - Flight planner"),
                                           QStringLiteral("Keep your route %1 between the new airports "
                                                          "%2 and %3?\nNo builds a new route.")
                                               .arg(route, m_plan.departure.ident, m_plan.destination.ident)));
    if (keep && typed) {
        m_ui->plainTextEdit_route->setPlainText(route);
        RouteFromText();
        m_routeByType = false;
    } else if (keep) {
        m_plan.waypoints = QVector<QWaypoint>{QWaypoint(m_plan.departure)} + between +
                           QVector<QWaypoint>{QWaypoint(m_plan.destination)};
    } else {
        m_plan.waypoints = {QWaypoint(m_plan.departure), QWaypoint(m_plan.destination)};
        BuildRouteOfType();
    }
    SetFlightplan(m_plan);
    if (m_ui->comboBox_aircraft_type->currentIndex() >= 1) {
        Calculate(FlightplanWorker::Reuse::Nothing);
    }
}

void MainWidgetFlightplanner::OnCalculateFP()
{
    ClearMessageLine();
    Calculate(FlightplanWorker::Reuse::Nothing);
}

void MainWidgetFlightplanner::ClearMessageLine()
{
    if (m_showDepth > 0) {
        return;
    }
    m_cancelLineShown = false;
    m_ui->label_progress->clear();
}

void MainWidgetFlightplanner::Calculate(FlightplanWorker::Reuse reuse)
{
    if (!m_worker || m_busy.IsBusy()) {
        return;
    }
    const int index = m_ui->comboBox_aircraft_type->currentIndex();
    aviation::structs::Aircraft aircraft;
    if (LoadChosenProfile(index, aircraft)) {
        m_aircraft = aircraft;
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
    m_busy.BeginJob();
    if (!m_worker->StartCalculation(m_plan, m_aircraft, reuse)) {
        m_busy.EndJob();
    }
}

void MainWidgetFlightplanner::OnClearFP()
{
    if (m_busy.IsBusy()) {
        return;
    }
    m_plan = QFlightplan();
    ApplyFuelUnits();
    m_routeByType = false;
    for (QLineEdit* edit : {m_ui->lineEdit_dep, m_ui->lineEdit_dep_name, m_ui->lineEdit_dest, m_ui->lineEdit_dest_name}) {
        edit->clear();
    }
    // The chosen aircraft stays chosen, and so does its cruise level: the next route flies it.
    aviation::structs::Aircraft aircraft;
    const int index = m_ui->comboBox_aircraft_type->currentIndex();
    if (index < 1) {
        m_ui->lineEdit_altitude->clear();
    } else if (LoadChosenProfile(index, aircraft) && aircraft.cruiseAltitude > 0) {
        ShowFlightLevel(aircraft.cruiseAltitude);
    }
    // The cleared combos would run the runway and procedure steps on a plan that is gone.
    for (QComboBox* combo :
         {m_ui->comboBox_DepRunway, m_ui->comboBox_DepSid, m_ui->comboBox_DestRunway, m_ui->comboBox_DestStar}) {
        const QSignalBlocker blocker(combo);
        combo->clear();
    }
    m_ui->plainTextEdit_route->clear();
    // Nothing of the old plan stays in any view: table, weather, map, flight log (and its PDF).
    m_ui->tableWidget_waypoints->setFlightplan(m_plan);
    m_ui->plainTextEdit_weather->clear();
    m_log->Clear();
    m_ui->label_progress->clear();
    m_map->RedrawRoute();
    m_ui->pushButton_calculate->setEnabled(false);
    m_ui->toolButton_createRoute->setEnabled(false);
    m_ui->pushButton_exportFP->setEnabled(false);
}

void MainWidgetFlightplanner::OnExport()
{
    if (!m_worker || m_busy.IsBusy() || !m_prompt || !m_runner) {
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
    // The same route calculated again leaves the box as it is: laying out a long route's text anew
    // costs the window's thread.
    const QString route = m_plan.RouteString();
    if (m_ui->plainTextEdit_route->toPlainText() != route) {
        m_ui->plainTextEdit_route->setPlainText(route);
    }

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
    // The runway and SID chosen before stay chosen only while the plan holds them.
    m_entry->FollowPlan();

    m_ui->pushButton_exportFP->setEnabled(true);
    m_ui->pushButton_calculate->setEnabled(m_ui->comboBox_aircraft_type->currentIndex() >= 1);

    // The whole text in one go: a line at a time lays the tab out again for each of 800 points.
    QStringList metars;
    QString last;
    for (const QWaypoint& waypoint : qAsConst(m_plan.waypoints)) {
        if (waypoint.metarText != last) {
            metars << waypoint.metarText;
            last = waypoint.metarText;
        }
    }
    m_ui->plainTextEdit_weather->setPlainText(metars.join(QLatin1Char('\n')));
    m_map->RedrawRoute();
    m_log->Show();
}

QString MainWidgetFlightplanner::CalculationBlocker() const
{
    if (!m_worker) {
        return QStringLiteral("the planner is not ready yet");
    }
    if (m_busy.IsBusy()) {
        return QStringLiteral("another calculation is under way, please calculate again");
    }
    if (m_ui->comboBox_aircraft_type->currentIndex() < 1) {
        return QStringLiteral("no aircraft selected, please select aircraft for calculation the route");
    }
    return QString();
}

void MainWidgetFlightplanner::OnPointsEdited(QFlightplan plan)
{
    ClearMessageLine();
    // Only the points are the edit's; airports, altitude and units stay the window's.
    m_plan.waypoints = std::move(plan.waypoints);
    // The route box follows the edit: the calculation takes the edited points, not the text of before.
    m_ui->plainTextEdit_route->setPlainText(m_plan.RouteString());
    const QString blocker = CalculationBlocker();
    if (m_plan.waypoints.size() >= 2 && blocker.isEmpty()) {
        // Only what the edit changed is looked up and calculated again.
        Calculate(FlightplanWorker::Reuse::UnchangedPoints);
        return;
    }
    // The legs and weather held belong to the points before the edit: none of them is shown or summed.
    FlightplanWorker::ClearCalculation(m_plan.waypoints);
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
    m_cancelLineShown = false;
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
    // Painted with the window's next paint, not now: the legs of a long route report a step each
    // on this thread, and a paint of the bar at every one held the window.
    bar->setUpdatesEnabled(false);
    bar->setValue(int(value));
    bar->setUpdatesEnabled(true);
    bar->setFormat(text);
}

void MainWidgetFlightplanner::OnProgressBar(qlonglong value, qlonglong total)
{
    OnProgressBar(value, total, QString());
}

void MainWidgetFlightplanner::closeEvent(QCloseEvent* event)
{
    m_sources->AbortSearch();
    hide();
    event->ignore();
}

void MainWidgetFlightplanner::OnChangeFuelUnit()
{
    ApplyFuelUnits();
    SetFlightplan(m_plan);
}

void MainWidgetFlightplanner::ShowFlightLevel(int altitude)
{
    m_ui->lineEdit_altitude->setText(QStringLiteral("FL%1").arg(qMax(altitude, 0) / 100, 3, 10, QLatin1Char('0')));
}

bool MainWidgetFlightplanner::ShowingPlan() const
{
    return m_ui->tableWidget_waypoints->Filling() || m_log->Filling();
}

bool MainWidgetFlightplanner::LogoPending() const
{
    return m_sources->LogoPending();
}

bool MainWidgetFlightplanner::ServiceCheckPending() const
{
    return m_sources->ServiceCheckPending();
}

void MainWidgetFlightplanner::SetMetars(const aviation::weather::MetarList& metars)
{
    m_map->SetMetars(metars);
}

void MainWidgetFlightplanner::OnWeatherChanged()
{
    m_map->OnWeatherChanged();
}

void MainWidgetFlightplanner::SetAircraftData(aviation::structs::AircraftData& data)
{
    m_map->SetAircraftData(data);
}

// The operations of the panels, under the window's names.

void MainWidgetFlightplanner::OnEnterAirport()
{
    m_entry->EnterAirport(qobject_cast<QLineEdit*>(sender()));
}

void MainWidgetFlightplanner::OnChangeRunway(const QString& text)
{
    m_entry->ChangeRunway(qobject_cast<QComboBox*>(sender()), text);
}

void MainWidgetFlightplanner::OnChangeSID(const QString& text)
{
    m_entry->OnChangeSID(text);
}

void MainWidgetFlightplanner::OnChangeSTAR(const QString& text)
{
    m_entry->OnChangeSTAR(text);
}

void MainWidgetFlightplanner::OnImportFP()
{
    m_sources->OnImportFP();
}

void MainWidgetFlightplanner::OnLinkRouteFinder()
{
    m_sources->OnLinkRouteFinder();
}

void MainWidgetFlightplanner::OnRoutesFromFlightPlanDatabsae()
{
    m_sources->OnRoutesFromFlightPlanDatabsae();
}

void MainWidgetFlightplanner::OnCenterPos(bool toggle)
{
    m_map->OnCenterPos(toggle);
}

void MainWidgetFlightplanner::OnShowWinds(bool toogle)
{
    m_map->OnShowWinds(toogle);
}

void MainWidgetFlightplanner::OnShowAirports(bool toggle)
{
    m_map->OnShowAirports(toggle);
}

void MainWidgetFlightplanner::OnShowClouds(bool toogle)
{
    m_map->OnShowClouds(toogle);
}

void MainWidgetFlightplanner::OnShowNavAids(bool toogle)
{
    m_map->OnShowNavAids(toogle);
}

void MainWidgetFlightplanner::OnShowIntersections(bool toogle)
{
    m_map->OnShowIntersections(toogle);
}

void MainWidgetFlightplanner::OnComboBoxWindChanged(int index)
{
    m_map->OnComboBoxWindChanged(index);
}

void MainWidgetFlightplanner::OnWayPointClicked(QWaypoint waypoint)
{
    m_map->OnWayPointClicked(waypoint);
}

QString MainWidgetFlightplanner::getFilghtlog()
{
    return m_log->Html();
}

void MainWidgetFlightplanner::createPdfFlightplan()
{
    m_log->CreatePdf();
}

void MainWidgetFlightplanner::customMenuRequestedFlightplan(const QPoint& pos)
{
    m_log->OnContextMenu(pos);
}

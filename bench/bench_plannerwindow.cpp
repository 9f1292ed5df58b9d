#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimer>

#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>

#include "core/controller.h"
#include "map/graphicviewmap.h"
#include "navdata/dbmanager.h"
#include "navdata/navdatacarenado.h"
#include "navdata/navdatapmdg.h"
#include "navdatasets.h"
#include "plannerui/mainwidgetflightplanner.h"
#include "plannerui/tablewidgetwaypoints.h"
#include "services/settings.h"
#include "support/controllerrig.h"
#include "support/fakeplannerservices.h"
#include "support/fakeprompt.h"
#include "support/localhttpserver.h"
#include "support/mapprobe.h"
#include "support/memorynavdata.h"
#include "support/plannerwindowrig.h"
#include "support/sampleplans.h"
#include "support/temporaryhome.h"
#include "support/testdata.h"
#include "ui/dockwidgetdebug.h"
#include "ui/nimbravaview.h"

// What the window's thread does when a dense plan is shown, when the program starts with an
// add-on-sized database and when a large weather bundle arrives, measured as the window feels it: each benchmark's time per iteration is
// the longest stretch the thread spent without coming back to its event loop (one call or one pass
// of the loop), so it reads directly against the budget; the window benchmarks measure from the
// click to the last paint of the window shown. Budget: 100 ms in Release for every one; the whole
// time until all is in (and painted) is given as total_ms and is not budgeted.
namespace {

// The time the calling thread itself has run, in milliseconds.
double ThreadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// The paints of every widget while it lives, and when the last one was.
class PaintWatch : public QObject
{
public:
    PaintWatch()
    {
        m_clock.start();
        qApp->installEventFilter(this);
    }
    ~PaintWatch() override { qApp->removeEventFilter(this); }
    // Milliseconds since the watch began at the last paint; -1 before any.
    double LastPaintMs() const { return m_lastPaintMs; }
    double NowMs() const { return m_clock.nsecsElapsed() / 1e6; }
    // A paint came since the watch began, and none for that many milliseconds since.
    bool QuietFor(double milliseconds) const { return m_lastPaintMs >= 0.0 && NowMs() - m_lastPaintMs >= milliseconds; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType()) {
            m_lastPaintMs = NowMs();
        }
        return false;
    }

private:
    QElapsedTimer m_clock;
    double m_lastPaintMs = -1.0;
};

// The longest stretch of the window's thread while a piece of work runs: the call that starts it,
// then each pass of the event loop until it says it is done (or the time-out passes). Measured to
// the last paint, the passes go on after that until the window has painted what came: until no
// widget has painted for a while (the stretch that paints the last of it counts, and so does the
// layout a paint of a text waits for).
class Stretches
{
public:
    template <typename Start, typename Done>
    bool Run(Start start, Done done, int timeoutMs = 60000, bool toLastPaint = false)
    {
        // Long enough for the text layout's own timer and a few passes in between.
        constexpr double kQuietMs = 100.0;
        PaintWatch paints;
        QElapsedTimer stretch;
        stretch.start();
        double cpu = ThreadCpuMs();
        start();
        m_longestMs = stretch.nsecsElapsed() / 1e6;
        m_longestCpuMs = ThreadCpuMs() - cpu;
        m_passes = 0;
        double doneMs = -1.0;
        const auto finished = [&] {
            if (doneMs < 0.0) {
                if (!done()) {
                    return false;
                }
                doneMs = paints.NowMs();
            }
            return !toLastPaint || paints.NowMs() - qMax(doneMs, paints.LastPaintMs()) > kQuietMs;
        };
        while (!finished()) {
            if (paints.NowMs() > timeoutMs) {
                return false;
            }
            stretch.restart();
            cpu = ThreadCpuMs();
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            m_longestMs = qMax(m_longestMs, stretch.nsecsElapsed() / 1e6);
            m_longestCpuMs = qMax(m_longestCpuMs, ThreadCpuMs() - cpu);
            ++m_passes;
        }
        m_totalMs = toLastPaint ? qMax(doneMs, paints.LastPaintMs()) : doneMs;
        return true;
    }

    double LongestMs() const { return m_longestMs; }

    void Report(benchmark::State& state) const
    {
        state.SetIterationTime(m_longestMs / 1000.0);
        state.counters["total_ms"] = m_totalMs;
        state.counters["passes"] = m_passes;
        state.counters["longest_cpu_ms"] = m_longestCpuMs;
    }

private:
    double m_longestMs = 0.0;
    // The most the window's thread itself ran in one stretch: on a machine busy with other work a
    // stretch also waits for the processor.
    double m_longestCpuMs = 0.0;
    double m_totalMs = 0.0;
    int m_passes = 0;
};

// A calculated plan of that many points a nautical mile apart, northwards from Frankfurt, with its
// METARs, winds and legs.
QFlightplan DensePlan(int points)
{
    QFlightplan plan;
    plan.departure = QAirport(QStringLiteral("Frankfurt"), QStringLiteral("EDDF"), QString(), 50.0, 8.5, 364, 0);
    plan.destination = QAirport(QStringLiteral("North"), QStringLiteral("ENDN"), QString(), 50.0 + (points - 1) / 60.0,
                                8.5, 100, 0);
    plan.cruisingAltitude = 8000;
    plan.fuelWeightUnit = 1;
    for (int i = 0; i < points; ++i) {
        QWaypoint point(i == 0 || i == points - 1 ? WaypointKind::Airport : WaypointKind::Fix, QStringLiteral("Point %1").arg(i),
                        QStringLiteral("W%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("ED"), 50.0 + i / 60.0, 8.5,
                        8000, QString());
        point.weatherSource = 1;
        point.metarText = QStringLiteral("EDDF 121250Z 27015KT 9999 FEW030 %1/05 Q1015").arg(10 + i % 7);
        point.windDirection = 270;
        point.windSpeed = 15;
        point.temperature = 10;
        point.dewPoint = 5;
        if (i > 0) {
            point.legCourse = 0.0f;
            point.tas = 110;
            point.groundSpeed = 100;
            point.heading = 355;
            point.legMinutes = 1;
            point.fuel = 1;
        }
        plan.waypoints << point;
    }
    return plan;
}

// Table and flight log of an 800-point plan: the waypoint table alone, until its last row is in.
void BM_WaypointTable800(benchmark::State& state)
{
    const QFlightplan plan = DensePlan(800);
    TableWidgetWaypoints table;
    table.resize(1200, 600);
    table.show();
    for (auto _ : state) {
        Stretches stretches;
        stretches.Run([&] { table.setFlightplan(plan); }, [&] { return !table.Filling(); }, 60000, true);
        stretches.Report(state);
    }
}
BENCHMARK(BM_WaypointTable800)->UseManualTime()->Unit(benchmark::kMillisecond);

// The planner window shows a calculated 800-point plan, as after Calculate or Import FP: table,
// map and flight log, the log and the route's labels coming in passes of the event loop, with the
// "Flight plan" tab open.
void BM_PlannerWindowShows800(benchmark::State& state)
{
    QTemporaryDir folder;
    Settings settings(folder.filePath(QStringLiteral("nimbrava.ini")));
    MainWidgetFlightplanner window(&settings);
    window.resize(1400, 900);
    window.show();
    auto* tabs = window.findChild<QTabWidget*>(QStringLiteral("tabWidget"));
    tabs->setCurrentWidget(window.findChild<QWidget*>(QStringLiteral("tab_flightplan")));
    auto* browser = window.findChild<QTextBrowser*>(QStringLiteral("textBrowser_flightplan"));
    const QFlightplan plan = DensePlan(800);
    for (auto _ : state) {
        window.SetFlightplan(QFlightplan());
        Stretches stretches;
        if (!stretches.Run([&] { window.SetFlightplan(plan); },
                           [&] {
                               return !window.ShowingPlan() &&
                                      browser->toPlainText().contains(QStringLiteral("Fuel Total:"));
                           },
                           60000, true)) {
            state.SkipWithError("the flight log did not come in");
            break;
        }
        stretches.Report(state);
    }
}
BENCHMARK(BM_PlannerWindowShows800)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The planner window as the user drives it, over the tests' sample engine with weather at every
// point: an 800-point plan from EDDF to EGLL (0.45 NM apart) imported with "Import FP", then
// calculated again with "Calculate", with the "Flight plan" tab open and the vector map. Each runs
// from the click until the table, the map's route with its labels and the whole flight log are in:
// every step the window takes, the engine's lookups on its job thread included.
class DriveWindow
{
public:
    DriveWindow()
        : m_rig(true, [this](int, QWidget* tab, QWidget*, Settings* settings) {
              m_map = new testsupport::MapProbe(tab, settings);
              return m_map;
          })
    {
        m_rig.services.weather = testsupport::FakePlannerServices::SameWeatherEverywhere(QStringLiteral("27020"));
        m_rig.window->resize(1400, 900);
        m_rig.window->show();
        m_rig.Child<QTabWidget>("tabWidget")->setCurrentWidget(m_rig.Child<QWidget>("tab_flightplan"));
        m_rig.Combo("comboBox_aircraft_type")->setCurrentIndex(1);
        QObject::connect(&m_rig.worker, &FlightplanWorker::sigFlightplanCalculated, [this] { m_delivered = true; });

        m_file = m_folder.filePath(QStringLiteral("EDDFEGLL.pln"));
        m_ready = m_rig.ready && WritePlanFile(m_rig.worker, m_file);
    }

    // The plan file: 800 points from EDDF to EGLL, 0.45 NM apart.
    static bool WritePlanFile(FlightplanWorker& worker, const QString& file)
    {
        QFlightplan plan;
        plan.departure = worker.FindAirport(QStringLiteral("EDDF"));
        plan.destination = worker.FindAirport(QStringLiteral("EGLL"));
        plan.cruisingAltitude = 6500;
        plan.waypoints << QWaypoint(plan.departure);
        for (int k = 1; k + 1 < kPoints; ++k) {
            const double part = double(k) / (kPoints - 1);
            plan.waypoints << testsupport::MakeFix(
                QStringLiteral("P%1").arg(k, 3, 10, QLatin1Char('0')),
                plan.departure.lat + (plan.destination.lat - plan.departure.lat) * part,
                plan.departure.lon + (plan.destination.lon - plan.departure.lon) * part);
        }
        plan.waypoints << QWaypoint(plan.destination);
        return worker.WriteFsxPln(plan, file);
    }

    bool Ready() const { return m_ready; }
    testsupport::PlannerWindowRig& Rig() { return m_rig; }
    const QString& File() const { return m_file; }

    // Clicks the button and runs the event loop until the calculated plan is in every view.
    bool Click(const char* button, Stretches& stretches)
    {
        m_delivered = false;
        QAbstractButton* clicked = m_rig.Button(button);
        return stretches.Run([clicked] { clicked->click(); }, [this] { return Shown(); }, 60000, true);
    }

private:
    static constexpr int kPoints = 800;

    bool Shown() const
    {
        if (!m_delivered || m_rig.worker.JobRunning() || m_rig.window->IsBusy() || m_rig.window->ShowingPlan()) {
            return false;
        }
        const auto* table = m_rig.Child<TableWidgetWaypoints>("tableWidget_waypoints");
        const QTableWidgetItem* total = table->item(kPoints, 0);
        return table->rowCount() == kPoints + 1 && total && total->text() == QLatin1String("Total") &&
               m_map->routeLabels().size() == kPoints &&
               m_rig.Child<QTextBrowser>("textBrowser_flightplan")->toPlainText().contains(QStringLiteral("Fuel Total:"));
    }

    testsupport::MapProbe* m_map = nullptr;
    testsupport::PlannerWindowRig m_rig;
    QTemporaryDir m_folder;
    QString m_file;
    bool m_ready = false;
    bool m_delivered = false;
};

// The program's log as it grows: whether it said a text since the last look.
class ProgramLog
{
public:
    explicit ProgramLog(const QString& path) : m_file(path) {}

    bool Said(const QString& text)
    {
        if (!m_file.isOpen() && !m_file.open(QIODevice::ReadOnly)) {
            return false;
        }
        m_said += QString::fromLocal8Bit(m_file.readAll());
        const int at = m_said.lastIndexOf(text);
        if (at < 0) {
            m_said = m_said.right(text.size());
            return false;
        }
        m_said = m_said.mid(at + text.size());
        return true;
    }

private:
    QFile m_file;
    QString m_said;
};

QWidget* TopLevel(const QString& name)
{
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->objectName() == name) {
            return top;
        }
    }
    return nullptr;
}

// The windows have painted what came when none painted for this long.
constexpr qint64 kPaintedMs = 250;

// The program as the user starts it, its main window shown, over the local server; `ini` is the
// part of its settings that names the server's addresses. Its log is read as it grows.
class RunningProgram
{
public:
    // `prepare` puts what the user has into the home before the program starts; `map` is the
    // settings' map group (the vector map, with its airports unless said otherwise).
    RunningProgram(testsupport::LocalHttpServer& server, const QByteArray& ini,
                   const std::function<void(const testsupport::TemporaryHome&)>& prepare = {},
                   const QByteArray& map = "[map]\nmaptype=0\nairports=true\n")
    {
        testsupport::WriteLoopbackIni(m_home, server, testsupport::QuietStart() + "newversion=false\n" + ini + map);
        if (prepare) {
            prepare(m_home);
        }
        m_settings = testsupport::ProgramSettings();
        NimbravaView::Environment environment;
        environment.trayAvailable = [] { return false; };
        environment.trayBalloon = [](const QString&, const QString&) {};
        environment.openUrl = [](const QUrl&) { return true; };
        m_view = std::make_unique<NimbravaView>(m_settings.get(), environment);
        m_controller = std::make_unique<Controller>(&m_view->Backend(), m_settings.get());
        m_view->AttachController(m_controller.get());
    }

    ~RunningProgram()
    {
        m_controller.reset();
        m_view.reset();
    }

    // Until the start step has run.
    bool Started()
    {
        Stretches start;
        return start.Run([] {}, [this] { return Logged(QStringLiteral("(Controller) - Weather server: ")); });
    }

    // The log said the text since the last look that found it.
    bool Logged(const QString& text) { return m_log.Said(text); }

    template <typename T> T* Find(const char* name) const { return m_view->findChild<T*>(QLatin1String(name)); }
    NimbravaView& View() const { return *m_view; }

private:
    testsupport::TemporaryHome m_home;
    std::unique_ptr<Settings> m_settings;
    std::unique_ptr<NimbravaView> m_view;
    std::unique_ptr<Controller> m_controller;
    ProgramLog m_log{m_home.workFolder() + QStringLiteral("nimbravav3.log")};
};

// The program as the user starts it: the main window shown, its weather from the loopback server
// (the Frankfurt bundle and the server's upper air), the planner window opened from the main
// window at the size the user has, on its "Flight plan" tab, a Cessna 172 chosen. Import FP takes
// the plan file of the drive above; its lines and progress reach the main window as in the
// program.
class ProgramPlanner
{
public:
    explicit ProgramPlanner(const QString& planFile)
    {
        const QByteArray bundle = testsupport::ReadData(QStringLiteral("downloads/bundle_frankfurt.gz"));
        const QByteArray upperAir = testsupport::ReadData(QStringLiteral("weather/upperair_section.txt"));
        m_server.setHandler([bundle, upperAir](const testsupport::HttpRequest& request) {
            if (request.path.endsWith("/weather_noaa.gz")) {
                return testsupport::HttpResponse::Data(bundle);
            }
            if (request.path.endsWith("/get_gribv3.php")) {
                return testsupport::HttpResponse::Data(upperAir, "text/plain");
            }
            return testsupport::HttpResponse::Error(404);
        });
        m_program = std::make_unique<RunningProgram>(
            m_server, "[weather]\nsource=3\n", [](const testsupport::TemporaryHome& home) {
                const QString profiles = home.workFolder() + QStringLiteral("aircraftfiles/");
                QDir().mkpath(profiles);
                for (const QString& name : {QStringLiteral("C172.cfg"), QStringLiteral("aircrafts.cfg")}) {
                    QFile::copy(testsupport::DataPath(QStringLiteral("aircraft/profiles/") + name), profiles + name);
                }
            },
            "[map]\nmaptype=0\n");
        NimbravaView& view = m_program->View();
        view.resize(1200, 800);
        view.show();
        if (!m_program->Started()) {
            return;
        }
        m_program->Find<QAction>("actionDownload_WX")->trigger();
        if (!Await([this] { return m_program->Logged(QStringLiteral("finished initialization of weather data")); })) {
            return;
        }
        m_program->Find<QAction>("actionFlightplanner")->trigger();
        m_planner = view.GetMainWidgetFlightplanner();
        m_planner->resize(1400, 900);
        m_planner->SetPrompt(&m_prompt);
        m_prompt.paths << planFile;
        auto* aircraft = m_planner->findChild<QComboBox*>(QStringLiteral("comboBox_aircraft_type"));
        aircraft->setCurrentIndex(aircraft->findText(QStringLiteral("Cessna 172 Skyhawk")));
        auto* tabs = m_planner->findChild<QTabWidget*>(QStringLiteral("tabWidget"));
        tabs->setCurrentWidget(m_planner->findChild<QWidget*>(QStringLiteral("tab_flightplan")));
        m_map = m_planner->findChild<GraphicViewMap*>();
        // Started, shown and painted, the user clicks.
        Stretches settle;
        m_ready = aircraft->currentIndex() > 0 && m_map &&
                  settle.Run([] {}, [this] { return m_planner->GetWorker() && !m_planner->IsBusy(); }, 30000, true);
    }

    bool Ready() const { return m_ready; }

    // Clicks Import FP and runs the event loop until the plan is in the table, on the map with its
    // labels and in the whole log, and the window has painted it.
    bool Import(Stretches& stretches)
    {
        auto* button = m_planner->findChild<QPushButton*>(QStringLiteral("pushButton_importFP"));
        return stretches.Run([button] { button->click(); }, [this] { return Shown(); }, 60000, true);
    }

private:
    template <typename Condition> bool Await(Condition condition)
    {
        Stretches wait;
        return wait.Run([] {}, condition, 30000);
    }

    bool Shown() const
    {
        if (m_planner->GetWorker()->JobRunning() || m_planner->IsBusy() || m_planner->ShowingPlan()) {
            return false;
        }
        const auto* table = m_planner->findChild<TableWidgetWaypoints*>(QStringLiteral("tableWidget_waypoints"));
        const QTableWidgetItem* total = table->item(kPoints, 0);
        if (table->rowCount() != kPoints + 1 || !total || total->text() != QLatin1String("Total")) {
            return false;
        }
        int labels = 0;
        for (QGraphicsItem* item : m_map->scene()->items()) {
            labels += dynamic_cast<QGraphicsTextItem*>(item) != nullptr;
        }
        return labels == kPoints && m_planner->findChild<QTextBrowser*>(QStringLiteral("textBrowser_flightplan"))
                                        ->toPlainText()
                                        .contains(QStringLiteral("Fuel Total:"));
    }

    static constexpr int kPoints = 800;
    testsupport::LocalHttpServer m_server;
    testsupport::FakePrompt m_prompt;
    std::unique_ptr<RunningProgram> m_program;
    MainWidgetFlightplanner* m_planner = nullptr;
    GraphicViewMap* m_map = nullptr;
    bool m_ready = false;
};

// Import FP of the 800-point plan in the program, the first into a planner window of its own each
// time, from the click to the last paint: the stall the user meets. The very first of the process,
// which also loads what every later window shares, is first_ms; the longest of all is max_ms.
void BM_PlannerWindowImport800(benchmark::State& state)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("EDDFEGLL.pln"));
    {
        testsupport::PlannerSampleRig sample;
        if (!DriveWindow::WritePlanFile(sample.worker, file)) {
            state.SkipWithError("the plan file is not written");
            return;
        }
    }
    bool first = true;
    double longest = 0.0;
    for (auto _ : state) {
        auto program = std::make_unique<ProgramPlanner>(file);
        if (!program->Ready()) {
            state.SkipWithError("the program or its planner window is not ready");
            return;
        }
        Stretches stretches;
        if (!program->Import(stretches)) {
            state.SkipWithError("the imported plan did not come in");
            break;
        }
        stretches.Report(state);
        longest = qMax(longest, stretches.LongestMs());
        if (first) {
            state.counters["first_ms"] = stretches.LongestMs();
            first = false;
        }
    }
    state.counters["max_ms"] = longest;
}
BENCHMARK(BM_PlannerWindowImport800)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// Import FP of a plan whose waypoint ident is 1 MB long, into a window showing a plan, until the
// refusal is said: the route box once laid that word out for minutes.
void BM_PlannerWindowImportLongIdent(benchmark::State& state)
{
    testsupport::PlannerWindowRig rig;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("long.pln"));
    QFile file(path);
    if (!rig.ready || !rig.worker.WriteFsxPln(testsupport::PacificPlan(), path) || !file.open(QIODevice::ReadWrite)) {
        state.SkipWithError("the window or its plan file is not ready");
        return;
    }
    QByteArray bytes = file.readAll();
    bytes.replace("<ICAOIdent>RIC</ICAOIdent>", "<ICAOIdent>" + QByteArray(1 << 20, 'R') + "</ICAOIdent>");
    file.resize(0);
    file.write(bytes);
    file.close();
    rig.window->resize(1400, 900);
    rig.window->show();
    rig.window->SetFlightplan(testsupport::PacificPlan());
    for (auto _ : state) {
        rig.prompt.shown.clear();
        rig.prompt.paths << path;
        Stretches stretches;
        if (!stretches.Run([&rig] { rig.Button("pushButton_importFP")->click(); },
                           [&rig] { return !rig.prompt.shown.isEmpty(); })) {
            state.SkipWithError("the refusal was not said");
            break;
        }
        stretches.Report(state);
    }
}
BENCHMARK(BM_PlannerWindowImportLongIdent)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// Calculate of the imported 800-point plan.
void BM_PlannerWindowCalculate800(benchmark::State& state)
{
    DriveWindow drive;
    Stretches imported;
    drive.Rig().prompt.paths << drive.File();
    if (!drive.Ready() || !drive.Click("pushButton_importFP", imported)) {
        state.SkipWithError("the plan was not imported");
        return;
    }
    for (auto _ : state) {
        Stretches stretches;
        if (!drive.Click("pushButton_calculate", stretches)) {
            state.SkipWithError("the calculated plan did not come in");
            break;
        }
        stretches.Report(state);
    }
}
BENCHMARK(BM_PlannerWindowCalculate800)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The debug dock takes the 1,600 lines a calculation of an 800-point plan without weather logs
// at once.
void BM_DebugLogBurst1600(benchmark::State& state)
{
    DockWidgetDebug dock(nullptr);
    dock.resize(1200, 300);
    dock.show();
    int run = 0;
    for (auto _ : state) {
        const QString last = QStringLiteral("run %1 line 1599").arg(++run);
        Stretches stretches;
        stretches.Run(
            [&] {
                for (int i = 0; i < 1600; ++i) {
                    dock.AppendLine(DockWidgetDebug::FormatLine(
                        QStringLiteral("run %1 line %2").arg(run).arg(i), i % 2 == 0 ? 2 : 1));
                }
            },
            [&] { return dock.findChild<QTextEdit*>()->document()->lastBlock().text().contains(last); });
        stretches.Report(state);
    }
}
BENCHMARK(BM_DebugLogBurst1600)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The program's start with a database of 15,000 airports, 10,000 navaids and 100,000 fixes: the
// controller's start step until its airports are in the weather stores and the planner, and its
// fixes and navaids read ahead, over a fake window.
void BM_StartWithDatabase(benchmark::State& state)
{
    NavdataPMDG pmdg;
    pmdg.SetPath(navdatasets::Folder("pmdg"));
    NavdataCarenado carenado;
    carenado.SetPath(navdatasets::Folder("carenado"));
    if (!pmdg.LoadNavaids(QString()) || !pmdg.LoadWaypoints(QString()) || !carenado.LoadAirports(QString())) {
        state.SkipWithError("no navigation data generated");
        return;
    }
    testsupport::TemporaryHome home;
    QDir().mkpath(home.workFolder());
    {
        DbManager db(home.workFolder() + QStringLiteral("airac.dat"));
        if (!navdatasets::Rebuild(db, carenado, pmdg)) {
            state.SkipWithError("database not built");
            return;
        }
    }
    home.writeFile(QStringLiteral("nimbrava.ini"), testsupport::QuietStart() + "\n[airac]\nusedb=true\n[url]\nfileinfo=" +
                                                       testsupport::OfflineInfoFileAddress().toUtf8() + "\n");
    for (auto _ : state) {
        testsupport::ProgramStart program;
        program.settings = testsupport::ProgramSettings();
        Stretches stretches;
        const bool started = stretches.Run([&] { program.CreateController(); },
                                           [&] {
                                               return program.view->HasLine(
                                                   QStringLiteral("(Flightplanner) - fixes and navaids read ahead: "
                                                                  "100000 fixes, 10000 navaids"),
                                                   1);
                                           });
        program.End();
        if (!started) {
            state.SkipWithError("the start did not end");
            break;
        }
        stretches.Report(state);
    }
}
BENCHMARK(BM_StartWithDatabase)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// Reports every ten minutes at each airport of the built-in list, the newest now, up to that many
// METARs, one a line.
QByteArray LargeMetarLines(int metars)
{
    QFile list(QStringLiteral(":/files/airports"));
    if (!list.open(QIODevice::ReadOnly)) {
        return QByteArray();
    }
    QList<QByteArray> idents;
    for (const QByteArray& line : list.readAll().split('\n')) {
        const QByteArray ident = line.left(line.indexOf(';')).trimmed();
        if (ident.size() == 4 && !ident.startsWith('#')) {
            idents << ident;
        }
    }
    if (idents.isEmpty()) {
        return QByteArray();
    }
    const char* bodies[] = {"24012KT 9999 FEW030 BKN045 08/04 Q1012 NOSIG", "31012KT 10SM FEW250 M02/M13 A3012 RMK AO2",
                            "24005MPS 6000 -SN OVC010 M03/M05 Q1018 NOSIG", "VRB02KT CAVOK 23/12 Q1016"};
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QByteArray lines;
    for (int i = 0; i < metars; ++i) {
        const QDateTime observed = now.addSecs(-600 * (i / idents.size()));
        lines += idents.at(i % idents.size()) + ' ' + observed.toString(QStringLiteral("ddhhmm")).toLatin1() + "Z " +
                 bodies[i % 4] + '\n';
    }
    return lines;
}

// Those METARs as the server sends them: a bundle, zlib-compressed (the program inflates it like gzip).
QByteArray LargeBundle(int metars)
{
    const QByteArray lines = LargeMetarLines(metars);
    if (lines.isEmpty()) {
        return QByteArray();
    }
    return qCompress("[METAR]\n" + lines + "[/METAR]\n[SYNOP]\n[/SYNOP]\n").mid(4);
}

// 80,000 METARs arrive while the program runs with its main window and the planner window open,
// its vector map showing the airports: from Download WX until the decode's end is in every part of
// the window (the METARs at the planner map's airports) and the windows have painted it. Each is
// the first arrival of a program of its own, as the user meets it; first_ms is the first of the
// process. The server answers `path` with `body`; `weather` is the ini's weather part, given the
// server to name its addresses.
void MeasureWeatherArrival(benchmark::State& state, int metars, const QByteArray& body, const QByteArray& path,
                           const QByteArray& contentType,
                           const std::function<QByteArray(const testsupport::LocalHttpServer&)>& weather)
{
    if (body.isEmpty()) {
        state.SkipWithError("no airport list");
        return;
    }
    testsupport::LocalHttpServer server;
    server.setHandler([&](const testsupport::HttpRequest& request) {
        return request.path.endsWith(path) ? testsupport::HttpResponse::Data(body, contentType)
                                           : testsupport::HttpResponse::Error(404);
    });
    const QString finished = QStringLiteral("finished initialization of weather data: %1 Metars").arg(metars);
    bool first = true;
    for (auto _ : state) {
        RunningProgram program(server, weather(server));
        if (!program.Started()) {
            state.SkipWithError("the program did not start");
            break;
        }
        program.Find<QAction>("actionFlightplanner")->trigger();
        QWidget* planner = TopLevel(QStringLiteral("DockFlightplanner"));
        GraphicViewMap* map = planner ? planner->findChild<GraphicViewMap*>() : nullptr;
        if (!map) {
            state.SkipWithError("no vector map in the planner window");
            break;
        }
        QAction* download = program.Find<QAction>("actionDownload_WX");
        // The windows as the user meets them: shown and painted before the click.
        Stretches shown;
        PaintWatch opened;
        shown.Run([] {}, [&] { return opened.QuietFor(kPaintedMs); });

        bool decoded = false;
        PaintWatch paints;
        Stretches stretches;
        const bool arrived = stretches.Run([&] { download->trigger(); },
                                           [&] {
                                               // The decode's line, the map done with its METARs,
                                               // then the last paint of what they changed.
                                               decoded = decoded || program.Logged(finished);
                                               return decoded && !map->MetarsPending() && paints.QuietFor(kPaintedMs);
                                           });
        if (!arrived) {
            state.SkipWithError("the weather did not arrive");
            break;
        }
        stretches.Report(state);
        if (first) {
            state.counters["first_ms"] = stretches.LongestMs();
            first = false;
        }
    }
}

// The weather server's bundle. The decode itself runs on the weather worker; the window's thread
// only waits where it waits for that.
void BM_WeatherArrives80000(benchmark::State& state)
{
    constexpr int kMetars = 80000;
    MeasureWeatherArrival(state, kMetars, LargeBundle(kMetars), QByteArrayLiteral("/weather_noaa.gz"),
                          QByteArrayLiteral("application/octet-stream"), [](const testsupport::LocalHttpServer&) {
                              return QByteArray("[weather]\nsource=3\n");
                          });
}
BENCHMARK(BM_WeatherArrives80000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The same METARs from the user's own METAR address, as plain text: the body comes as the address
// serves it, the bundle is built from it and decoded.
void BM_OwnAddressesArrive80000(benchmark::State& state)
{
    constexpr int kMetars = 80000;
    MeasureWeatherArrival(state, kMetars, LargeMetarLines(kMetars), QByteArrayLiteral("/own/metar"),
                          QByteArray("text/plain"), [](const testsupport::LocalHttpServer& server) {
                              return "[weather]\nsource=3\nwxservertype=3\n[waather]\nurlexternmetar=" +
                                     server.url(QStringLiteral("/own/metar")).toUtf8() + "\n";
                          });
}
BENCHMARK(BM_OwnAddressesArrive80000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

#ifdef NIMBRAVA_UPPERAIR_BENCH_DIR
// A changed upper-air file of the user's own address, of a regional size (0.25 degrees over
// Europe: 6,305 grid points, 12 levels, 29 MB of CSV), lands with Download WX: from the click until
// the new file's upper air is in use, the METAR panel says so and the window has painted it, through
// the real converter. The files of two reference times take turns, so that each is a change.
void BM_UpperAirLands(benchmark::State& state)
{
    const auto read = [](const char* name) {
        QFile file(QStringLiteral(NIMBRAVA_UPPERAIR_BENCH_DIR "/") + QLatin1String(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray files[] = {read("europe_1200.grib2"), read("europe_1800.grib2")};
    if (files[0].isEmpty() || files[1].isEmpty()) {
        state.SkipWithError("no regional upper-air files generated");
        return;
    }
    testsupport::LocalHttpServer server;
    server.serveFixture(QStringLiteral("/own/metar"), QStringLiteral("downloads/bundle_frankfurt.txt"),
                        QByteArrayLiteral("text/plain"));
    server.serveData(QStringLiteral("/own/upper.grib2"), files[0]);
    RunningProgram program(server, "[weather]\nwxservertype=3\n[waather]\nurlexternmetar=" +
                                       server.url(QStringLiteral("/own/metar")).toUtf8() +
                                       "\nurlexterngrib=" + server.url(QStringLiteral("/own/upper.grib2")).toUtf8() +
                                       "\n[paths]\ngribconverter=" NIMBRAVA_GRIB_CONVERTER "\n");
    if (!program.Started()) {
        state.SkipWithError("the program did not start");
        return;
    }
    // The weather first, then the first file with a station's weather the user asks for.
    QAction* download = program.Find<QAction>("actionDownload_WX");
    Stretches weather;
    if (!weather.Run([&] { download->trigger(); },
                     [&] { return program.Logged(QStringLiteral("finished initialization of weather data")); })) {
        state.SkipWithError("no weather came");
        return;
    }
    program.Find<QLineEdit>("lineEdit_GetMetar")->setText(QStringLiteral("EDDF"));
    program.Find<QPushButton>("pushButton_searchMetar")->click();
    auto* inUse = program.Find<QLabel>("label_upperAir");
    Stretches firstFile;
    if (!inUse || !firstFile.Run([] {}, [&] { return inUse->text().contains(QStringLiteral("12:00 UTC")); })) {
        state.SkipWithError("the first upper-air file did not come");
        return;
    }
    int turn = 0;
    for (auto _ : state) {
        turn = 1 - turn;
        server.serveData(QStringLiteral("/own/upper.grib2"), files[turn]);
        const QString valid = turn == 1 ? QStringLiteral("18:00 UTC") : QStringLiteral("12:00 UTC");
        bool replaced = false;
        PaintWatch paints;
        Stretches stretches;
        const bool landed = stretches.Run(
            [&] { download->trigger(); },
            [&] {
                replaced =
                    replaced || program.Logged(QStringLiteral("Upper air replaced by the own address's newer file"));
                return replaced && inUse->text().contains(valid) && paints.QuietFor(kPaintedMs);
            });
        if (!landed) {
            state.SkipWithError("the changed upper-air file did not land");
            break;
        }
        stretches.Report(state);
    }
}
BENCHMARK(BM_UpperAirLands)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(4);
#endif

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return navdatasets::RunBenchmarks<QApplication>(argc, argv);
}

#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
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
#include "support/localhttpserver.h"
#include "support/mapprobe.h"
#include "support/memorynavdata.h"
#include "support/plannerwindowrig.h"
#include "support/sampleplans.h"
#include "support/temporaryhome.h"
#include "ui/dockwidgetdebug.h"
#include "ui/nimbravaview.h"

// What the window's thread does when a dense plan is shown, when the program starts with an
// add-on-sized database and when a large weather bundle arrives, measured as the window feels it: each benchmark's time per iteration is
// the longest stretch the thread spent without coming back to its event loop (one call or one pass
// of the loop), so it reads directly against the budget. Budget: 100 ms in Release for every one;
// the whole time until all is in is given as total_ms and is not budgeted.
namespace {

// The time the calling thread itself has run, in milliseconds.
double ThreadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// The longest stretch of the window's thread while a piece of work runs: the call that starts it,
// then each pass of the event loop until it says it is done (or the time-out passes).
class Stretches
{
public:
    template <typename Start, typename Done> bool Run(Start start, Done done, int timeoutMs = 60000)
    {
        QElapsedTimer total;
        total.start();
        QElapsedTimer stretch;
        stretch.start();
        double cpu = ThreadCpuMs();
        start();
        m_longestMs = stretch.nsecsElapsed() / 1e6;
        m_longestCpuMs = ThreadCpuMs() - cpu;
        m_passes = 0;
        while (!done()) {
            if (total.elapsed() > timeoutMs) {
                return false;
            }
            stretch.restart();
            cpu = ThreadCpuMs();
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            m_longestMs = qMax(m_longestMs, stretch.nsecsElapsed() / 1e6);
            m_longestCpuMs = qMax(m_longestCpuMs, ThreadCpuMs() - cpu);
            ++m_passes;
        }
        m_totalMs = total.nsecsElapsed() / 1e6;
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
        stretches.Run([&] { table.setFlightplan(plan); }, [&] { return !table.Filling(); });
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
                           })) {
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

        QFlightplan plan;
        plan.departure = m_rig.worker.FindAirport(QStringLiteral("EDDF"));
        plan.destination = m_rig.worker.FindAirport(QStringLiteral("EGLL"));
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
        m_file = m_folder.filePath(QStringLiteral("EDDFEGLL.pln"));
        m_ready = m_rig.ready && m_rig.worker.WriteFsxPln(plan, m_file);
    }

    bool Ready() const { return m_ready; }
    testsupport::PlannerWindowRig& Rig() { return m_rig; }
    const QString& File() const { return m_file; }

    // Clicks the button and runs the event loop until the calculated plan is in every view.
    bool Click(const char* button, Stretches& stretches)
    {
        m_delivered = false;
        QAbstractButton* clicked = m_rig.Button(button);
        return stretches.Run([clicked] { clicked->click(); }, [this] { return Shown(); });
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

// Import FP of the 800-point plan, the first into a window of its own each time: the stall the
// user meets. (Again into the same window an import finds its fonts, glyphs and layouts made.) The
// very first of the process, which also loads what every later window shares, is first_ms.
void BM_PlannerWindowImport800(benchmark::State& state)
{
    bool first = true;
    for (auto _ : state) {
        DriveWindow drive;
        if (!drive.Ready()) {
            state.SkipWithError("the window or its plan file is not ready");
            return;
        }
        QCoreApplication::processEvents();
        drive.Rig().prompt.paths << drive.File();
        Stretches stretches;
        if (!drive.Click("pushButton_importFP", stretches)) {
            state.SkipWithError("the imported plan did not come in");
            break;
        }
        stretches.Report(state);
        if (first) {
            state.counters["first_ms"] = stretches.LongestMs();
            first = false;
        }
    }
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

QWidget* TopLevel(const QString& name)
{
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->objectName() == name) {
            return top;
        }
    }
    return nullptr;
}

// 80,000 METARs arrive while the program runs with its main window and the planner window open,
// its vector map showing the airports: from Download WX until the decode's end is in every part of
// the window (the METARs at the planner map's airports). The server answers `path` with `body`;
// `weather` is the ini's weather part, given the server to name its addresses.
void MeasureWeatherArrival(benchmark::State& state, int metars, const QByteArray& body, const QByteArray& path,
                           const QByteArray& contentType,
                           const std::function<QByteArray(const testsupport::LocalHttpServer&)>& weather)
{
    if (body.isEmpty()) {
        state.SkipWithError("no airport list");
        return;
    }
    testsupport::TemporaryHome home;
    testsupport::LocalHttpServer server;
    server.setHandler([&](const testsupport::HttpRequest& request) {
        return request.path.endsWith(path) ? testsupport::HttpResponse::Data(body, contentType)
                                           : testsupport::HttpResponse::Error(404);
    });
    testsupport::WriteLoopbackIni(home, server,
                                  testsupport::QuietStart() + "newversion=false\n" + weather(server) +
                                      "[map]\nmaptype=0\nairports=true\n");
    std::unique_ptr<Settings> settings = testsupport::ProgramSettings();
    NimbravaView::Environment environment;
    environment.trayAvailable = [] { return false; };
    environment.trayBalloon = [](const QString&, const QString&) {};
    environment.openUrl = [](const QUrl&) { return true; };
    auto view = std::make_unique<NimbravaView>(settings.get(), environment);
    auto controller = std::make_unique<Controller>(&view->Backend(), settings.get());
    view->AttachController(controller.get());
    // The program's log as it grows: what it said since the last look.
    QFile log(home.workFolder() + QStringLiteral("nimbravav3.log"));
    QString said;
    const auto logged = [&](const QString& text) {
        if (!log.isOpen() && !log.open(QIODevice::ReadOnly)) {
            return false;
        }
        said += QString::fromLocal8Bit(log.readAll());
        const int at = said.lastIndexOf(text);
        if (at < 0) {
            said = said.right(text.size());
            return false;
        }
        said = said.mid(at + text.size());
        return true;
    };
    Stretches start;
    if (!start.Run([] {}, [&] { return logged(QStringLiteral("(Controller) - Weather server: ")); })) {
        state.SkipWithError("the program did not start");
        return;
    }
    view->findChild<QAction*>(QStringLiteral("actionFlightplanner"))->trigger();
    QWidget* planner = TopLevel(QStringLiteral("DockFlightplanner"));
    GraphicViewMap* map = planner ? planner->findChild<GraphicViewMap*>() : nullptr;
    if (!map) {
        state.SkipWithError("no vector map in the planner window");
        return;
    }
    QAction* download = view->findChild<QAction*>(QStringLiteral("actionDownload_WX"));
    const QString finished = QStringLiteral("finished initialization of weather data: %1 Metars").arg(metars);
    for (auto _ : state) {
        bool decoded = false;
        Stretches stretches;
        const bool arrived = stretches.Run([&] { download->trigger(); },
                                           [&] {
                                               // The decode's line, then the map done with its METARs.
                                               decoded = decoded || logged(finished);
                                               return decoded && !map->MetarsPending();
                                           });
        if (!arrived) {
            state.SkipWithError("the weather did not arrive");
            break;
        }
        stretches.Report(state);
    }
    controller.reset();
    view.reset();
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

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return navdatasets::RunBenchmarks<QApplication>(argc, argv);
}

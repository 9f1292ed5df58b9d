/*
 * Drives the flight planner window end to end through testsupport::PlannerWindowRig. The rig joins
 * the window to a worker, a fake prompt, a scripted dialog runner, navigation data, a weather
 * answer and a local plan database. Most slots build their own rig, act on the window through
 * widgets found by object name or through its public slots, then check four things: the plan the
 * window holds, what its fields, combos, log tab and message line show, which prompts it raised,
 * and which plans the worker calculated. The helpers in the first anonymous namespace build small
 * plans along one meridian, so that distances, times and fuel come out as known figures. Jobs run
 * on the engine's thread, so a step that may start one is followed by WaitForJob before its result
 * is read. Where timing matters, a held HTTP reply and a late-tick counter show that the GUI
 * thread kept serving events while the engine waited.
 */
#include <QtTest>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>

#include <QAbstractTextDocumentLayout>
#include <QCompleter>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QSemaphore>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextLayout>
#include <QTimer>
#include <QToolButton>
#include <cmath>

#include <algorithm>
#include <memory>
#include <optional>

#include "flightplanner/flightplanworker.h"
#include "flightplanner/routefpd.h"
#include "navdata/navdatapmdg.h"
#include "plannerui/mainwidgetflightplanner.h"
#include "plannerui/tablewidgetwaypoints.h"
#include "services/downloadmanager.h"
#include "services/settings.h"
#include "support/fakeflightplandatabase.h"
#include "support/fakeplannerservices.h"
#include "support/fakeprompt.h"
#include "support/filesizelimit.h"
#include "support/latetickcounter.h"
#include "support/localhttpserver.h"
#include "support/memorynavdata.h"
#include "support/pdftext.h"
#include "support/plannerwindowrig.h"
#include "support/programsettings.h"
#include "support/sampleplans.h"
#include "support/scriptedrunner.h"
#include "support/temporaryhome.h"
#include "support/testdata.h"

using testsupport::Idents;
using testsupport::PdfPages;
using testsupport::PdfText;

namespace {

using WindowRig = testsupport::PlannerWindowRig;

// A waypoint named after its ident with " NAME" appended. The number given is passed through
// KindFromNumber as it stands, and the other trailing fields are zero or empty. Callers overwrite
// fields such as name, remarks or frequency afterwards where a test needs them.
QWaypoint Point(const QString& ident, double lat, double lon, std::uint8_t type = 8)
{
    return QWaypoint(KindFromNumber(type), ident + QStringLiteral(" NAME"), ident, QString(), lat, lon, 0, QString());
}

// A plan from EDDF along the meridian of 8.5 E, one leg of each length (nautical miles, a minute of
// latitude apiece), the legs calculated at 100 kt with the fuel given.
QFlightplan MeridianPlan(const QList<double>& legs, int legFuel = 10)
{
    // Each leg adds leg/60 degrees of latitude, so legs {10.0, 20.0} put P1 at about 50.1667 and
    // P2 at 50.5. The destination's 51.0 is fixed whatever the legs add up to, so the last point
    // reaches it only when the legs sum to 60 NM.
    QFlightplan plan;
    plan.departure = QAirport(QStringLiteral("Frankfurt"), QStringLiteral("EDDF"), QString(), 50.0, 8.5, 364, 0);
    plan.destination = QAirport(QStringLiteral("Ende"), QStringLiteral("EDDE"), QString(), 51.0, 8.5, 0, 0);
    plan.cruisingAltitude = 5000;
    double lat = 50.0;
    plan.waypoints << Point(QStringLiteral("START"), lat, 8.5);
    int n = 0;
    for (double leg : legs) {
        lat += leg / 60.0;
        QWaypoint point = Point(QStringLiteral("P%1").arg(++n), lat, 8.5);
        // Every point after START carries 6 leg minutes and legFuel, so n legs total 6n minutes;
        // 39 legs give 234 minutes, shown as 03:54. START carries none of these values.
        point.groundSpeed = 100;
        point.tas = 100;
        point.heading = 0;
        point.legMinutes = 6;
        point.fuel = legFuel;
        plan.waypoints << point;
    }
    return plan;
}

// The weather lookups of a plan calculated afresh: every point, and where each piece of a leg
// after its first begins (pieces of at most 20 NM).
int Lookups(const QFlightplan& plan)
{
    // Worked example: two points with a 45 NM leg between them give 2 + (ceil(45 / 20) - 1) = 2 +
    // 2 = 4 lookups. A leg of 20 NM or less adds nothing, because its ceiling is 1.
    int lookups = plan.waypoints.size();
    for (int i = 1; i < plan.waypoints.size(); ++i) {
        lookups += int(std::ceil(plan.waypoints.at(i - 1).DistanceTo(plan.waypoints.at(i)) / 20.0)) - 1;
    }
    return lookups;
}

QFlightplan WithMetars(QFlightplan plan, const QStringList& metars)
{
    // Pairs METARs with points by index up to the shorter list. Surplus METARs are dropped, and
    // surplus points keep whatever weather they had. Each point given a text also gets
    // weatherSource 1.
    for (int i = 0; i < plan.waypoints.size() && i < metars.size(); ++i) {
        plan.waypoints[i].metarText = metars.at(i);
        plan.waypoints[i].weatherSource = 1;
    }
    return plan;
}

// Runway 25C and its SID ABC1A of the window's EDDF procedures.
void ChooseDeparture25CAbc1A(const WindowRig& rig)
{
    // The runway goes in first because the SID combo lists only the SIDs of the chosen runway:
    // ABC1A is offered with 25C but not with 07C, as runwayChoiceOffersItsSids checks.
    rig.Combo("comboBox_DepRunway")->setCurrentText(QStringLiteral("25C"));
    rig.Combo("comboBox_DepSid")->setCurrentText(QStringLiteral("ABC1A"));
}

} // namespace

// QtTest runs each private slot in the order declared. A slot with a _data companion runs once per
// row the companion adds, and reads its columns by name with QFETCH.
class TestPlannerWindow : public QObject
{
    Q_OBJECT

private slots:
    void engineControlsWaitForTheEngine();
    void airportsReadAwayFromTheWindow();
    void logoKeptOnlyWhenAPicture_data();
    void logoKeptOnlyWhenAPicture();
    void cruiseAltitude_data();
    void cruiseAltitude();
    void altitudeRedBelow500_data();
    void altitudeRedBelow500();
    void routeText_data();
    void routeText();
    void typedRouteIsTheRoute_data();
    void typedRouteIsTheRoute();
    void reenteredDepartureKeepsTheTypedText();
    void newAirportRebuildsTheRoute_data();
    void newAirportRebuildsTheRoute();
    void buttonStates();
    void calculationRefused_data();
    void calculationRefused();
    void calculationShowsTheEnginesPlan();
    void vorToVorWithoutNavaids_data();
    void vorToVorWithoutNavaids();
    void busyWhileCalculating();
    void cancelKeepsThePlan();
    void routeSourcesCalculateOnTheJobThread_data();
    void routeSourcesCalculateOnTheJobThread();
    void progressBar();
    void emptyPlanUpdatesOnlyTheTable();
    void remarks();
    void weatherTabListsEachReportOnce();
    void closeHidesAndKeepsThePlan();
    void messageLine_data();
    void messageLine();

    // Airport entry, runway, SID and STAR handling, and the order in which they can be entered.
    void shortIdentDoesNothing();
    void mistypedAirportIsSaid_data();
    void mistypedAirportIsSaid();
    void lineOfTheActionBeforeGoes_data();
    void lineOfTheActionBeforeGoes();
    void lowerCaseIdentFound();
    void fifthCharacterIgnored();
    void runwayChoiceOffersItsSids_data();
    void runwayChoiceOffersItsSids();
    void importedPlanKeepsNoEarlierRunwayOrSid_data();
    void importedPlanKeepsNoEarlierRunwayOrSid();
    void noSidFounded();
    void sidLegsInsertedReplacedAndRemoved();
    void entriesInAnyOrderGiveOnePlan_data();
    void entriesInAnyOrderGiveOnePlan();
    void exportKeepsTheChosenRunways();
    void typedRouteTakesAnAirportBetween();
    void shownPlanLooksItsAirportsUp_data();
    void shownPlanLooksItsAirportsUp();

    // The HTML log the window builds from a plan: distances, fuel units, METARs, alternate,
    // escaping and times.
    void logDistances_data();
    void logDistances();
    void logFuelUnits_data();
    void logFuelUnits();
    void logMetars_data();
    void logMetars();
    void logAlternateNeedsIdent();
    void logEscapesOutsideText();
    void logTimesPastADay();

    // The PDF export of that log and the stepwise filling of the "Flight plan" tab.
    void pdfHoldsTheWholeLog_data();
    void pdfHoldsTheWholeLog();
    void longLogFillsTheTabInSteps();
    void pdfRefusedWriteGivesError_data();
    void pdfRefusedWriteGivesError();
    void pdfOpenedOnYes();

    // Plans brought in from outside: plan files, pasted routes and the plan database, and the
    // export back out.
    void searchWaitsForTheService();
    void importPlanFile_data();
    void importPlanFile();
    void pasteRouteFinder_data();
    void pasteRouteFinder();
    void searchDatabase_data();
    void searchDatabase();
    void searchAnswerComesBySignal_data();
    void searchAnswerComesBySignal();
    void exportedPlanImportedBack();
    void databasePlanExported();
};

void TestPlannerWindow::engineControlsWaitForTheEngine()
{
    testsupport::TemporaryHome home;
    auto settings = testsupport::ProgramSettings();
    // Built on settings alone, with no rig attached, the window keeps its entry groups and import
    // button disabled.
    MainWidgetFlightplanner window(settings.get());
    for (const char* name : {"groupBox_departure", "groupBox_destination", "groupBox_aircraft", "groupBox_route"}) {
        QVERIFY2(!window.findChild<QWidget*>(QLatin1String(name))->isEnabled(), name);
    }
    QVERIFY(!window.findChild<QWidget*>(QStringLiteral("pushButton_importFP"))->isEnabled());
    // The airway route the engine cannot build stays disabled. The search follows the service's
    // check.
    WindowRig rig;
    // A ready rig has attached an engine, and the same controls are now enabled.
    QVERIFY(rig.ready);
    QVERIFY(rig.Edit("lineEdit_dep")->isEnabled());
    QVERIFY(rig.Button("pushButton_importFP")->isEnabled());
    QVERIFY(rig.Button("toolButton_link_routefinder")->isEnabled());
    QVERIFY(rig.Button("toolButton_RouteFlightPlanDatabase")->isEnabled());
    const QList<QAction*> routeOptions = rig.Child<QToolButton>("toolButton_createRoute")->menu()->actions();
    // Index 0 is the option checked in a fresh window; typedRouteIsTheRoute checks index 1 for VOR
    // to VOR.
    QCOMPARE(routeOptions.size(), 3);
    QVERIFY(routeOptions.at(0)->isChecked());
    QVERIFY(!routeOptions.at(2)->isEnabled());
    QVERIFY(!routeOptions.at(2)->toolTip().isEmpty());
}

void TestPlannerWindow::airportsReadAwayFromTheWindow()
{
    // A database's runways take long to read: the read is held here, and the window answers at once.
    constexpr int kStallMs = 6000;
    // The event loop must turn within 2000 ms, a third of the stall, so a runway read made on the
    // GUI thread would fail this test.
    constexpr int kAnswerMs = kStallMs / 3;
    QSemaphore held;
    WindowRig rig(false);
    // However the test ends, the read goes on before the engine stops.
    const std::unique_ptr<QSemaphore, void (*)(QSemaphore*)> release(&held, [](QSemaphore* s) { s->release(); });
    QVERIFY(rig.ready);
    rig.navdata.SetRunways(QStringLiteral("EDDM"), {QRunway(QStringLiteral("08L"), 83, 13123, 48.34, 11.75, 1,
                                                            QStringLiteral("109.50"), 1460)});
    // Every runway read now blocks until the semaphore is released. Because tryAcquire has a
    // timeout, an unreleased read still ends after kStallMs.
    rig.navdata.SetRunwayStall([&held] { held.tryAcquire(1, kStallMs); });

    QElapsedTimer clock;
    clock.start();
    // Starts the airport load, which stalls inside the runway read.
    rig.worker.StartLoadAirports();
    bool answered = false;
    // A zero-delay single shot fires only when the GUI thread's event loop runs. When answered
    // turns true, StartLoadAirports has already returned and let events through.
    QTimer::singleShot(0, [&answered] { answered = true; });
    QTRY_VERIFY_WITH_TIMEOUT(answered, kStallMs);
    QVERIFY2(clock.elapsed() < kAnswerMs, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(rig.worker.AirportsLoading());

    // An airport typed before the list is in would be lost: the entry waits for it.
    rig.Attach();
    QVERIFY(!rig.Edit("lineEdit_dep")->isEnabled());
    QVERIFY(rig.Edit("lineEdit_altitude")->isEnabled());
    // Releasing the semaphore lets the stalled read finish; once the load ends, the departure
    // entry is enabled and its completer lists one row per airport.
    held.release();
    QTRY_VERIFY(!rig.worker.AirportsLoading());
    QVERIFY(rig.Edit("lineEdit_dep")->isEnabled());
    QVERIFY(rig.Edit("lineEdit_dep")->completer());
    QCOMPARE(rig.Edit("lineEdit_dep")->completer()->model()->rowCount(), rig.worker.Airports().size());
    rig.EnterAirports(QStringLiteral("EDDF"), QStringLiteral("EDDM"));
    QCOMPARE(rig.window->GetFlightplan().destination.ident, QStringLiteral("EDDM"));
    // The destination's runways come from SetRunways, which gave EDDM the single runway 08L.
    QCOMPARE(rig.Items("comboBox_DestRunway"), QStringList{"08L"});
}

void TestPlannerWindow::logoKeptOnlyWhenAPicture_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<bool>("kept");
    QTest::newRow("picture") << "logo.png" << true;
    QTest::newRow("no picture") << "root.json" << false;
}

void TestPlannerWindow::logoKeptOnlyWhenAPicture()
{
    QFETCH(QString, reply);
    QFETCH(bool, kept);
    WindowRig rig(false);
    QVERIFY(rig.ready);
    // The fake database answers the logo's URL path with the fixture the row names: a picture in
    // one row, a JSON document in the other.
    const QString logoPath = QUrl(RouteFPD(rig.services.settings.get()).GetLogoUrl()).path();
    QVERIFY(rig.fpd.SetReply(logoPath, reply));
    // The resource folder must exist before Attach, because the test looks for fpd_logo.png in it.
    QVERIFY(QDir().mkpath(rig.services.settings->getResFolder()));
    rig.Attach();
    // The window does not wait for the logo: it comes by signal.
    QVERIFY(rig.window->LogoPending());
    QVERIFY(!rig.window->IsBusy());
    QTRY_VERIFY(!rig.window->LogoPending());
    const QString logo = rig.services.settings->getResFolder() + QStringLiteral("fpd_logo.png");
    QCOMPARE(QFile::exists(logo), kept);
    // The button's icon is set only when the logo was kept as a picture.
    QCOMPARE(!rig.Button("toolButton_RouteFlightPlanDatabase")->icon().isNull(), kept);
    // In both rows the logo was requested, even when the reply was not kept.
    QVERIFY(rig.fpd.Paths().contains(logoPath));
    QVERIFY(!rig.window->IsBusy());
}

void TestPlannerWindow::cruiseAltitude_data()
{
    // The rows put the boundary between flight levels and feet between 999 and 1000. Three-digit
    // numbers, with or without "FL", are levels times 100; 1000 and above are feet. The field is
    // rewritten as FL plus three digits, and text without digits gives 0.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("feet");
    QTest::addColumn<QString>("shown");

    QTest::newRow("flight level") << "FL350" << 35000 << "FL350";
    QTest::newRow("level as number") << "350" << 35000 << "FL350";
    QTest::newRow("feet") << "35000" << 35000 << "FL350";
    QTest::newRow("two digits") << "FL50" << 5000 << "FL050";
    QTest::newRow("highest level") << "999" << 99900 << "FL999";
    QTest::newRow("thousand feet") << "1000" << 1000 << "FL010";
    QTest::newRow("no digits") << "high" << 0 << "FL000";
}

void TestPlannerWindow::cruiseAltitude()
{
    QFETCH(QString, typed);
    QFETCH(int, feet);
    QFETCH(QString, shown);
    WindowRig rig;
    QVERIFY(rig.ready);
    rig.EnterAirports(QStringLiteral("EDDF"), QStringLiteral("EGLL"));
    rig.Edit("lineEdit_altitude")->setText(typed);
    // Create Route reads the altitude field into the plan and writes it back in its FL form.
    rig.window->OnCreateRoute();
    QCOMPARE(rig.window->GetFlightplan().cruisingAltitude, feet);
    QCOMPARE(rig.Edit("lineEdit_altitude")->text(), shown);
    // The field reads back as it is shown.
    QCOMPARE(rig.window->ParseCruiseAltitude(), feet);
}

void TestPlannerWindow::altitudeRedBelow500_data()
{
    QTest::addColumn<int>("feet");
    QTest::addColumn<bool>("red");
    QTest::newRow("0") << 0 << true;
    QTest::newRow("499") << 499 << true;
    QTest::newRow("500") << 500 << false;
}

void TestPlannerWindow::altitudeRedBelow500()
{
    QFETCH(int, feet);
    QFETCH(bool, red);
    WindowRig rig;
    QVERIFY(rig.ready);
    QFlightplan plan = MeridianPlan({10.0});
    // SetFlightplan writes the altitude field and colours it: red text below 500 ft, black from
    // 500 ft.
    plan.cruisingAltitude = feet;
    rig.window->SetFlightplan(plan);
    const QColor colour = rig.Edit("lineEdit_altitude")->palette().color(QPalette::Text);
    QCOMPARE(colour, red ? QColor(Qt::red) : QColor(Qt::black));
}

void TestPlannerWindow::routeText_data()
{
    QTest::addColumn<QString>("route");
    QTest::addColumn<QStringList>("idents");
    // Without a blank, the 8-character text is not parsed as a route, and the plan keeps the
    // airports of the entry fields. The 9-character text with a blank is read into EDDF and EDFH.
    QTest::newRow("8 characters: the airports") << "EDDFEDFH" << QStringList{"EDDF", "EGLL"};
    QTest::newRow("9 characters: parsed") << "EDDF EDFH" << QStringList{"EDDF", "EDFH"};
}

void TestPlannerWindow::routeText()
{
    QFETCH(QString, route);
    QFETCH(QStringList, idents);
    WindowRig rig;
    QVERIFY(rig.ready);
    rig.EnterAirports(QStringLiteral("EDDF"), QStringLiteral("EGLL"));
    rig.Child<QPlainTextEdit>("plainTextEdit_route")->setPlainText(route);
    rig.window->OnCreateRoute();
    QCOMPARE(Idents(rig.window->GetFlightplan().waypoints), idents);

    // Pressed again with the route the box shows, the plan stays as it is.
    rig.window->OnCreateRoute();
    QCOMPARE(Idents(rig.window->GetFlightplan().waypoints), idents);
}

void TestPlannerWindow::typedRouteIsTheRoute_data()
{
    // vorToVor checks route option 1 instead of option 0. calculate clicks Calculate instead of
    // Create Route, so the typed route must survive a calculation too.
    QTest::addColumn<bool>("vorToVor");
    QTest::addColumn<bool>("calculate");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("idents");

    // A direct route EDDF EGLL is shown before the user types.
    QTest::newRow("Create Route reads the box")
        << false << false << "EDDF G0512 EGLL" << QStringList{"EDDF", "G0512", "EGLL"};
    QTest::newRow("Calculate reads the box")
        << false << true << "EDDF G0512 EGLL" << QStringList{"EDDF", "G0512", "EGLL"};
    // Typed points without airports come back upper case, with the entry fields' airports put at
    // both ends.
    QTest::newRow("points alone go between the airports")
        << false << true << "g0512 ABGAS" << QStringList{"EDDF", "G0512", "ABGAS", "EGLL"};
    QTest::newRow("VOR to VOR does not replace a typed route")
        << true << false << "G0512" << QStringList{"EDDF", "G0512", "EGLL"};
}

void TestPlannerWindow::typedRouteIsTheRoute()
{
    QFETCH(bool, vorToVor);
    QFETCH(bool, calculate);
    QFETCH(QString, typed);
    QFETCH(QStringList, idents);
    WindowRig rig;
    QVERIFY(rig.ready);
    // An aircraft is chosen before any route exists, so the Calculate rows have a profile to fly.
    rig.Combo("comboBox_aircraft_type")->setCurrentIndex(1);
    rig.EnterAirports(QStringLiteral("EDDF"), QStringLiteral("EGLL"));
    rig.window->OnCreateRoute();
    QCOMPARE(Idents(rig.window->GetFlightplan().waypoints), (QStringList{"EDDF", "EGLL"}));
    // The route option is chosen only after the direct route has been built, so it applies to the
    // typed text that follows.
    rig.Child<QToolButton>("toolButton_createRoute")->menu()->actions().at(vorToVor ? 1 : 0)->setChecked(true);

    rig.Child<QPlainTextEdit>("plainTextEdit_route")->setPlainText(typed);
    rig.Button(calculate ? "pushButton_calculate" : "toolButton_createRoute")->click();
    // Waited for in every row; a Create Route that starts no job is expected to pass at once.
    QVERIFY(rig.WaitForJob());
    const QFlightplan shown = rig.window->GetFlightplan();
    QCOMPARE(Idents(shown.waypoints), idents);
    QCOMPARE(rig.RouteText(), idents.join(QLatin1Char(' ')));
    if (calculate) {
        // A positive leg time on the last point shows the plan came back calculated, not just
        // parsed.
        QVERIFY(shown.waypoints.last().legMinutes > 0);
    }
}

void TestPlannerWindow::reenteredDepartureKeepsTheTypedText()
{
    WindowRig rig;
    QVERIFY(rig.ready);
    rig.EnterAirports(QStringLiteral("EDDF"), QStringLiteral("EGLL"));
    rig.window->OnCreateRoute();
    rig.Child<QPlainTextEdit>("plainTextEdit_route")->setPlainText(QStringLiteral("EDDF G0512 EGLL"));
    // Retyping the departure the plan already has asks nothing and leaves the typed route text
    // alone.
    rig.Type("lineEdit_dep", QStringLiteral("EDDF"));
    QCOMPARE(rig.RouteText(), QStringLiteral("EDDF G0512 EGLL"));
    QVERIFY(rig.prompt.questions.isEmpty());
}

void TestPlannerWindow::newAirportRebuildsTheRoute_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("applied");
    QTest::addColumn<bool>("keep");
    QTest::addColumn<int>("questions");
    QTest::addColumn<QStringList>("idents");

    // Columns: typed is what goes into the route box; applied says whether Create Route read it;
    // keep is the answer queued for the question; questions is how many questions were asked. Only
    // a typed route raises a question. Answering yes keeps G0512 behind the new departure, and
    // answering no rebuilds the direct route.
    QTest::newRow("a route of the route type is built again")
        << QString() << true << false << 0 << QStringList{"EDFH", "EGLL"};
    QTest::newRow("a typed route, kept") << "EDDF G0512 EGLL" << true << true << 1
                                         << QStringList{"EDFH", "G0512", "EGLL"};
    QTest::newRow("a typed route, not kept") << "EDDF G0512 EGLL" << true << false << 1 << QStringList{"EDFH", "EGLL"};
    QTest::newRow("a route typed into the box, kept")
        << "EDDF G0512 EGLL" << false << true << 1 << QStringList{"EDFH", "G0512", "EGLL"};
}

void TestPlannerWindow::newAirportRebuildsTheRoute()
{
    QFETCH(QString, typed);
    QFETCH(bool, applied);
    QFETCH(bool, keep);
    QFETCH(int, questions);
    QFETCH(QStringList, idents);
    WindowRig rig;
    QVERIFY(rig.ready);
    rig.EnterAirports(QStringLiteral("EDDF"), QStringLiteral("EGLL"));
    rig.window->OnCreateRoute();
    if (!typed.isEmpty()) {
        rig.Child<QPlainTextEdit>("plainTextEdit_route")->setPlainText(typed);
        if (applied) {
            rig.window->OnCreateRoute();
        }
    }
    // One answer is queued for the one question expected; it stays unused in the row that asks
    // none.
    rig.prompt.answers = QList<bool>{keep};

    // Typing a new departure is what triggers the rebuild or the question.
    rig.Type("lineEdit_dep", QStringLiteral("EDFH"));
    QCOMPARE(rig.prompt.questions.size(), questions);
    const QFlightplan shown = rig.window->GetFlightplan();
    QCOMPARE(Idents(shown.waypoints), idents);
    QCOMPARE(shown.departure.ident, QStringLiteral("EDFH"));
    // The first waypoint moves to the new departure's position along with the ident.
    QCOMPARE(shown.waypoints.first().lat, shown.departure.lat);
    QCOMPARE(rig.RouteText(), idents.join(QLatin1Char(' ')));
}

void TestPlannerWindow::buttonStates()
{
    WindowRig rig;
    QVERIFY(rig.ready);
    QAbstractButton* create = rig.Button("toolButton_createRoute");
    QAbstractButton* calculate = rig.Button("pushButton_calculate");
    QAbstractButton* exportPlan = rig.Button("pushButton_exportFP");
    // Before any airport is entered, all three buttons are disabled.
    QVERIFY(!create->isEnabled() && !calculate->isEnabled() && !exportPlan->isEnabled());

    rig.Type("lineEdit_dep", QStringLiteral("EDDF"));
    // One airport is not enough to create a route; both are needed.
    QVERIFY(!create->isEnabled());
    rig.Type("lineEdit_dest", QStringLiteral("EGLL"));
    QVERIFY(create->isEnabled());

    // Once a route exists it can be exported, but not calculated until an aircraft is chosen.
    rig.window->OnCreateRoute();
    QVERIFY(exportPlan->isEnabled());
    QVERIFY(!calculate->isEnabled());

    // Before a choice the planner flies the record of no profile.
    QCOMPARE(QString::fromStdWString(rig.window->GetAircraft().atcType), QStringLiteral("unknown"));
    // Choosing the aircraft with a route shown calculates it.
    rig.Combo("comboBox_aircraft_type")->setCurrentIndex(1);
    QVERIFY(rig.WaitForJob());
    QVERIFY(calculate->isEnabled());
    // The variant combo is filled from the chosen type; the cruise speed read here comes from its
    // profile.
    QCOMPARE(rig.Items("comboBox_aircraft_variant"), (QStringList{"Cessna 172 Skyhawk", "Cessna 172 Skyhawk Floats"}));
    QCOMPARE(rig.window->GetAircraft().cruiseSpeed, 122);
    QCOMPARE(rig.calculatedPlans.size(), 1);

    // Clear resets the plan, the entry fields and the runway and SID combos, and disables the
    // buttons again.
    rig.window->OnClearFP();
    QVERIFY(!create->isEnabled() && !calculate->isEnabled() && !exportPlan->isEnabled());
    QVERIFY(rig.window->GetFlightplan().waypoints.isEmpty());
    QVERIFY(rig.Edit("lineEdit_dep")->text().isEmpty());
    QCOMPARE(rig.Combo("comboBox_DepRunway")->count(), 0);
    QCOMPARE(rig.Combo("comboBox_DepSid")->count(), 0);
}

void TestPlannerWindow::calculationRefused_data()
{
    QTest::addColumn<bool>("withRoute");
    QTest::addColumn<int>("icon");
    QTest::addColumn<QString>("text");
    // Two refusals: with no route, an information box; with a route but no aircraft, a warning.
    QTest::newRow("no waypoints") << false << int(UserPrompt::Icon::Information) << "No Airports or Waypoints!";
    QTest::newRow("no aircraft") << true << int(UserPrompt::Icon::Warning)
                                 << "Please select aircraft for calculation the route";
}

void TestPlannerWindow::calculationRefused()
{
    QFETCH(bool, withRoute);
    QFETCH(int, icon);
    QFETCH(QString, text);
    WindowRig rig;
    QVERIFY(rig.ready);
    if (withRoute) {
        rig.EnterAirports(QStringLiteral("EDDF"), QStringLiteral("EGLL"));
        rig.window->OnCreateRoute();
    }
    const QFlightplan before = rig.window->GetFlightplan();
    // The button is enabled by hand so that the slot's own checks are reached. After the refusal
    // the slot disables it again.
    rig.Button("pushButton_calculate")->setEnabled(true);
    rig.window->OnCalculateFP();
    QCOMPARE(rig.prompt.shown.size(), 1);
    QCOMPARE(int(rig.prompt.shown.first().icon), icon);
    QCOMPARE(rig.prompt.shown.first().title, QStringLiteral("Nimbrava - Flightplanner"));
    QCOMPARE(rig.prompt.shown.first().text, text);
    QVERIFY(!rig.Button("pushButton_calculate")->isEnabled());
    // A refused calculation leaves the plan's points as they were and hands nothing to the worker.
    QCOMPARE(Idents(rig.window->GetFlightplan().waypoints), Idents(before.waypoints));
    QVERIFY(rig.calculatedPlans.isEmpty());
}

void TestPlannerWindow::calculationShowsTheEnginesPlan()
{
    // Without weather the legs are flown in calm air; the engine shows the result in the window.
    WindowRig rig;
    QVERIFY(rig.ready);
    rig.EnterAirports(QStringLiteral("EDDF"), QStringLiteral("EGLL"));
    // Set before Create Route, so the route takes this level.
    rig.Edit("lineEdit_altitude")->setText(QStringLiteral("FL050"));
    rig.window->OnCreateRoute();
    rig.Combo("comboBox_aircraft_type")->setCurrentIndex(1);
    QVERIFY(rig.WaitForJob());
    QCOMPARE(rig.calculatedPlans.size(), 1);
    const QFlightplan shown = rig.window->GetFlightplan();
    // The direct route stays at two points, and the calculation fills in speed without adding
    // points.
    QCOMPARE(shown.waypoints.size(), 2);
    QVERIFY(shown.waypoints.last().groundSpeed > 0);
    // The log names the aircraft chosen.
    QVERIFY(rig.Log().contains(QStringLiteral("Aircraft: <b>Cessna 172 Skyhawk, Cessna 172 Skyhawk</b>")));
    QVERIFY(!rig.window->IsBusy());
    // After the job the progress bar is hidden again.
    QVERIFY(rig.Child<QProgressBar>("progressBar")->isHidden());
}

void TestPlannerWindow::vorToVorWithoutNavaids_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("direct");
    // direct means the VOR to VOR route stays at the two airports. Every row except the one with
    // the loaded sample navaids says so on the message line and in the log.
    QTest::newRow("no navigation data") << "none" << true;
    QTest::newRow("navigation data without navaids") << "bare" << true;
    // Read without fault, and holding none: the same words.
    QTest::newRow("an empty navaid file") << "empty file" << true;
    QTest::newRow("navaids loaded") << "sample" << false;
}

void TestPlannerWindow::vorToVorWithoutNavaids()
{
    QFETCH(QString, source);
    QFETCH(bool, direct);
    // bare holds only the two airports; empty reads a folder whose navaid file exists but holds
    // nothing. Both are declared before the rig, so they outlive its use of them through
    // services.navdata.
    testsupport::MemoryNavdata bare;
    bare.AddAirport(testsupport::MakeAirport(QStringLiteral("EDDF"), 50.033333, 8.570556, 364));
    bare.AddAirport(testsupport::MakeAirport(QStringLiteral("EDDM"), 48.353783, 11.786086, 1487));
    QTemporaryDir emptyFolder;
    QFile emptyFile(emptyFolder.filePath(QStringLiteral("wpNavAID.txt")));
    QVERIFY(emptyFile.open(QIODevice::WriteOnly));
    emptyFile.close();
    NavdataPMDG empty;
    empty.SetPath(emptyFolder.path() + QLatin1Char('/'));
    WindowRig rig;
    QVERIFY(rig.ready);
    rig.EnterAirports(QStringLiteral("EDDF"), QStringLiteral("EDDM"));
    // The navigation data is swapped only after EnterAirports, so both airports were found in the
    // rig's own data first.
    if (source == QLatin1String("bare")) {
        rig.services.navdata = &bare;
    } else if (source == QLatin1String("empty file")) {
        rig.services.navdata = &empty;
    } else if (source != QLatin1String("sample")) {
        rig.services.navdata = nullptr;
    }
    // The option is chosen by its text, not its index, and every other option is unchecked.
    for (QAction* action : rig.Child<QToolButton>("toolButton_createRoute")->menu()->actions()) {
        action->setChecked(action->text() == QStringLiteral("VOR to VOR"));
    }
    QSignalSpy log(rig.window.get(), &MainWidgetFlightplanner::sigDebugString);
    rig.window->OnCreateRoute();

    const QStringList idents = Idents(rig.window->GetFlightplan().waypoints);
    // With the sample navaids loaded, the route gains points between the airports.
    QCOMPARE(idents.size() == 2, direct);
    QCOMPARE(idents.first(), QStringLiteral("EDDF"));
    QCOMPARE(idents.last(), QStringLiteral("EDDM"));
    const QString said = QStringLiteral("(FlightPlanner) - VOR to VOR: no navaids loaded, the route stays direct. "
                                        "Please set up the navigation data in Settings");
    QCOMPARE(rig.Child<QLabel>("label_progress")->text().contains(QStringLiteral("no navaids loaded")), direct);
    // LogLines prefixes each line with its level; 2 is the level used here for this notice.
    QCOMPARE(testsupport::LogLines(log).contains(QStringLiteral("2 ") + said), direct);
}

namespace {

// The weather of a slow upper-air source: every lookup downloads from the server on the thread
// that asks, and finds no METAR.
testsupport::FakePlannerServices::WeatherAnswer SlowWeather(Settings* settings, const QString& address)
{
    // Each call makes its own DownloadManager and spins a local event loop on the calling thread
    // until the fetch callback quits it. The call therefore blocks for as long as the server holds
    // its reply. It always returns 1 and fills none of the weather out-parameters. The captured
    // settings pointer must outlive every call; the rig's settings do here.
    return [settings, address](const aviation::Position&, aviation::weather::Metar&, aviation::weather::Synop&,
                               aviation::weather::Grib&) {
        DownloadManager manager(settings);
        QEventLoop ended;
        manager.fetch(address, [&ended](int, const QByteArray&) { ended.quit(); });
        ended.exec();
        return 1;
    };
}

// Counts the ticks of a GUI-thread timer that came late: the window could not serve its events.

} // namespace

void TestPlannerWindow::busyWhileCalculating()
{
    // The weather lookups run on the engine's thread while the upper-air server keeps its answer:
    // the window goes on serving its events, refuses every action that would change the plan, shows
    // the bar and Cancel, and takes the plan once the lookups are done.
    testsupport::LocalHttpServer server;
    // The server keeps its reply to /upperair until releaseHeld, so the first weather lookup
    // blocks the engine's job.
    server.setResponse(QStringLiteral("/upperair"), testsupport::HttpResponse::Held("no report"));
    WindowRig rig;
    QVERIFY(rig.ready);
    rig.EnterAirports(QStringLiteral("EDDF"), QStringLiteral("EGLL"));
    rig.window->OnCreateRoute();
    // The weather is swapped after the direct route exists and before the aircraft choice starts
    // the calculation.
    rig.services.weather = SlowWeather(rig.services.settings.get(), server.url(QStringLiteral("/upperair")));
    // The reply is held for seconds, which the old window waited out; a second late is that wait,
    // not a loaded machine.
    testsupport::LateTickCounter watch(1000);
    // Started before the calculation, so every GUI tick during the whole job is counted.
    watch.Start();
    // Choosing an aircraft while a route is shown starts the calculation, and the window turns
    // busy at once.
    rig.Combo("comboBox_aircraft_type")->setCurrentIndex(1);
    QVERIFY(rig.window->IsBusy());
    QVERIFY(!rig.Button("pushButton_calculate")->isEnabled());
    QVERIFY(!rig.Button("toolButton_createRoute")->isEnabled());
    QVERIFY(!rig.Button("pushButton_clear")->isEnabled());
    QVERIFY(rig.Child<QProgressBar>("progressBar")->isVisibleTo(rig.window.get()));
    QVERIFY(rig.Button("pushButton_cancel")->isVisibleTo(rig.window.get()));
    QVERIFY(rig.Button("pushButton_cancel")->isEnabled());
    // Called straight on the slots while busy, bypassing the disabled buttons; each is refused, so
    // the plan stays EDDF to EGLL.
    rig.window->OnClearFP();
    rig.window->OnCreateRoute();
    rig.window->OnCalculateFP();
    QCOMPARE(Idents(rig.window->GetFlightplan().waypoints), (QStringList{"EDDF", "EGLL"}));

    // The first lookup has reached the server and is now held.
    QTRY_COMPARE(server.requestCount(), 1);
    const int ticksBefore = watch.Ticks();
    // Twenty more timer ticks arriving while the reply is held show the GUI event loop kept
    // turning.
    QTRY_VERIFY(watch.Ticks() >= ticksBefore + 20);
    // Still busy and nothing taken: the job is waiting on the held lookup.
    QVERIFY(rig.window->IsBusy());
    QVERIFY(rig.calculatedPlans.isEmpty());
    server.releaseHeld();
    QVERIFY(rig.WaitForJob());
    // No tick came later than the counter's limit at any point in the job.
    QCOMPARE(watch.LateTicks(), 0);
    // EDDF, EGLL and where each piece of the 354 NM leg after the first begins.
    QCOMPARE(server.requestCount(), Lookups(rig.calculatedPlans.first()));
    QCOMPARE(rig.calculatedPlans.size(), 1);
    QVERIFY(rig.window->GetFlightplan().waypoints.last().groundSpeed > 0);
    QVERIFY(!rig.window->IsBusy());
    QVERIFY(rig.Button("pushButton_clear")->isEnabled());
    QVERIFY(rig.Button("pushButton_calculate")->isEnabled());
    QVERIFY(rig.Child<QProgressBar>("progressBar")->isHidden());
    QVERIFY(rig.Button("pushButton_cancel")->isHidden());
}

void TestPlannerWindow::cancelKeepsThePlan()
{
    testsupport::LocalHttpServer server;
    server.setResponse(QStringLiteral("/upperair"), testsupport::HttpResponse::Held("no report"));
    WindowRig rig;
    QVERIFY(rig.ready);
    rig.EnterAirports(QStringLiteral("EDDF"), QStringLiteral("EGLL"));
    rig.window->OnCreateRoute();
    rig.Combo("comboBox_aircraft_type")->setCurrentIndex(1);
    // The first calculation uses the rig's own weather and finishes normally; its log and the
    // worker's last plan become the reference.
    QVERIFY(rig.WaitForJob());
    QCOMPARE(rig.calculatedPlans.size(), 1);
    const QString log = rig.Log();
    const QFlightplan kept = rig.worker.LastPlan();

    rig.services.weather = SlowWeather(rig.services.settings.get(), server.url(QStringLiteral("/upperair")));
    // Spies are attached before the click so that the end signal of the cancelled job is caught.
    QSignalSpy engineLog(&rig.worker, &FlightplanWorker::sigDebugString);
    QSignalSpy ended(&rig.worker, &FlightplanWorker::sigJobEnded);
    rig.Button("pushButton_calculate")->click();
    QTRY_COMPARE(server.requestCount(), 1);
    // Cancel is clicked while the lookup is still held.
    rig.Button("pushButton_cancel")->click();
    // At once, while the lookup still waits for its answer.
    QCOMPARE(ended.size(), 1);
    // The job-ended signal's first argument is false for a cancelled job.
    QCOMPARE(ended.first().first().toBool(), false);
    QVERIFY(!rig.window->IsBusy());
    QVERIFY(rig.Button("pushButton_cancel")->isHidden());
    QVERIFY(testsupport::LogLines(engineLog).contains(
        QStringLiteral("1 (Flightplanworker) - Cancelled: the plan and its totals stay as they were")));
    // The log tab and the worker's last plan are those of the earlier calculation.
    QCOMPARE(rig.Log(), log);
    QCOMPARE(rig.worker.LastPlan().waypoints.last().legMinutes, kept.waypoints.last().legMinutes);
    QCOMPARE(rig.calculatedPlans.size(), 1);

    // The cancelled lookup ends first and shows nothing; the next calculation gives the first plan.
    rig.services.weather = [](const aviation::Position&, aviation::weather::Metar&, aviation::weather::Synop&,
                              aviation::weather::Grib&) { return 1; };
    // Released only after the instant weather is in place, so the next job never waits on the
    // server.
    server.releaseHeld();
    rig.Button("pushButton_calculate")->click();
    QVERIFY(rig.WaitForJob());
    // The second calculation adds one plan; the cancelled job added none.
    QCOMPARE(rig.calculatedPlans.size(), 2);
    QCOMPARE(rig.Log(), log);
    // The cancelled job's line went with the next job.
    QVERIFY2(!rig.Child<QLabel>("label_progress")->text().contains(QStringLiteral("Cancelled")),
             qPrintable(rig.Child<QLabel>("label_progress")->text()));
}

void TestPlannerWindow::routeSourcesCalculateOnTheJobThread_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("departureName");

    // departureName is checked only in the database row, whose plan brings its own airport name.
    QTest::newRow("plan file") << "pushButton_importFP"
                               << "";
    QTest::newRow("database search") << "toolButton_RouteFlightPlanDatabase"
                                     << "Frankfurt Main";
    QTest::newRow("pasted route") << "toolButton_link_routefinder"
                                  << "";
}

void TestPlannerWindow::routeSourcesCalculateOnTheJobThread()
{
    // A plan from outside is calculated as the Calculate button's is: the window serves its events
    // while the upper-air server keeps its answer, stays busy with the bar and Cancel, and takes the
    // plan once the lookups are done.
    QFETCH(QString, button);
    QFETCH(QString, departureName);
    testsupport::LocalHttpServer server;
    server.setResponse(QStringLiteral("/upperair"), testsupport::HttpResponse::Held("no report"));
    WindowRig rig;
    QVERIFY(rig.ready);
    rig.EnterAirports(QStringLiteral("EDDF"), QStringLiteral("EDDM"));
    // The level a pasted route flies.
    rig.Type("lineEdit_altitude", QStringLiteral("FL100"));
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("pacific.pln"));
    QVERIFY(QFile::copy(testsupport::DataPath(QStringLiteral("flightplanner/planfiles/pacific_fsx.pln")), path));
    // The plan-file row takes this path from the file chooser.
    rig.prompt.paths = QStringList{path};
    const QString pasted = QString::fromUtf8(testsupport::ReadData(QStringLiteral("flightplanner/routefinder.txt")));
    // One handler serves both dialogs: the database's choice, by selecting the first table row,
    // and the paste dialog, by filling its text edit. Both are accepted.
    rig.runner.onDialog = [&](QDialog& dialog) {
        if (auto* table = dialog.findChild<QTableWidget*>()) {
            table->selectRow(0);
        }
        if (auto* text = dialog.findChild<QPlainTextEdit*>()) {
            text->setPlainText(pasted);
        }
        return int(QDialog::Accepted);
    };
    // Plans calculated while the rig was set up are dropped, so exactly one new plan is expected.
    rig.calculatedPlans.clear();
    rig.services.weather = SlowWeather(rig.services.settings.get(), server.url(QStringLiteral("/upperair")));
    // The reply is held for seconds, which the old window waited out; a second late is that wait,
    // not a loaded machine.
    testsupport::LateTickCounter watch(1000);
    watch.Start();

    rig.Button(qPrintable(button))->click();
    // The database's plans come by signal; their calculation follows.
    QTRY_VERIFY(!rig.window->SearchPending());
    // Whatever the source, the window is busy with the same controls disabled and the bar and
    // Cancel shown.
    QVERIFY(rig.window->IsBusy());
    QVERIFY(!rig.Button("pushButton_calculate")->isEnabled());
    QVERIFY(!rig.Button("pushButton_clear")->isEnabled());
    QVERIFY(rig.Child<QProgressBar>("progressBar")->isVisibleTo(rig.window.get()));
    QVERIFY(rig.Button("pushButton_cancel")->isVisibleTo(rig.window.get()));
    QTRY_COMPARE(server.requestCount(), 1);
    const int ticksBefore = watch.Ticks();
    // Twenty more ticks while the lookup is held show the GUI kept running.
    QTRY_VERIFY(watch.Ticks() >= ticksBefore + 20);
    QVERIFY(rig.window->IsBusy());
    QVERIFY(rig.calculatedPlans.isEmpty());

    server.releaseHeld();
    QVERIFY(rig.WaitForJob());
    QCOMPARE(watch.LateTicks(), 0);
    QCOMPARE(rig.calculatedPlans.size(), 1);
    // Every point and piece of the plan took exactly one weather request.
    QCOMPARE(server.requestCount(), Lookups(rig.calculatedPlans.first()));
    // The window shows the plan the worker calculated.
    QCOMPARE(Idents(rig.window->GetFlightplan().waypoints), Idents(rig.calculatedPlans.first().waypoints));
    QVERIFY(!rig.window->IsBusy());
    QVERIFY(rig.Button("pushButton_clear")->isEnabled());
    QVERIFY(rig.Button("pushButton_cancel")->isHidden());
    if (!departureName.isEmpty()) {
        QCOMPARE(rig.Edit("lineEdit_dep_name")->text(), departureName);
    }
}

void TestPlannerWindow::progressBar()
{
    WindowRig rig;
    QVERIFY(rig.ready);
    rig.window->show();
    auto* bar = rig.Child<QProgressBar>("progressBar");
    // Value 5 of maximum 10, with the bar's format replaced by the given text.
    rig.window->OnProgressBar(5, 10, QStringLiteral("Downloading"));
    QVERIFY(bar->isVisible());
    QCOMPARE(bar->maximum(), 10);
    QCOMPARE(bar->value(), 5);
    QCOMPARE(bar->format(), QStringLiteral("Downloading"));
    // A maximum of 0 hides the bar; omitting the text argument hides it as well.
    rig.window->OnProgressBar(0, 0, QString());
    QVERIFY(bar->isHidden());
    rig.window->OnProgressBar(0, 0);
    QVERIFY(bar->isHidden());
}

void TestPlannerWindow::emptyPlanUpdatesOnlyTheTable()
{
    WindowRig rig;
    QVERIFY(rig.ready);
    // A one-leg plan with a single METAR, so the route box, weather tab and log all hold something
    // to compare.
    rig.window->SetFlightplan(WithMetars(MeridianPlan({10.0}), {"EDDF 121250Z"}));
    const QString route = rig.RouteText();
    const QString weather = rig.WeatherTab();
    const QString log = rig.Child<QTextBrowser>("textBrowser_flightplan")->toHtml();
    // An empty plan leaves the route box, weather tab and log as they were; only the waypoint
    // table follows it.
    rig.window->SetFlightplan(QFlightplan());
    QCOMPARE(rig.RouteText(), route);
    QCOMPARE(rig.WeatherTab(), weather);
    QCOMPARE(rig.Child<QTextBrowser>("textBrowser_flightplan")->toHtml(), log);
    QVERIFY(rig.Child<TableWidgetWaypoints>("tableWidget_waypoints")->GetFlightplan().waypoints.isEmpty());
}

void TestPlannerWindow::remarks()
{
    WindowRig rig;
    QVERIFY(rig.ready);
    QFlightplan plan;
    // The expected list shows where each remark comes from. The airport and the named point take
    // their remarks from their names, capitalised on the first letter only, and the point's own
    // "ABC1A" is replaced. The third point's remark is its frequency.
    QWaypoint airport = Point(QStringLiteral("EDDF"), 50.0, 8.5, 1);
    airport.name = QStringLiteral("FRANKFURT MAIN");
    QWaypoint fix = Point(QStringLiteral("NAMEX"), 50.1, 8.5, 8);
    fix.name = QStringLiteral("nAMEX");
    fix.remarks = QStringLiteral("ABC1A");
    QWaypoint vor = Point(QStringLiteral("TAU"), 50.2, 8.5, 2);
    vor.frequency = QStringLiteral("116.70");
    plan.waypoints = {airport, fix, vor};
    rig.window->SetFlightplan(plan);
    QStringList remarks;
    for (const QWaypoint& point : rig.window->GetFlightplan().waypoints) {
        remarks << point.remarks;
    }
    QCOMPARE(remarks, (QStringList{"Frankfurt main", "Namex", "116.70"}));
}

void TestPlannerWindow::weatherTabListsEachReportOnce()
{
    WindowRig rig;
    QVERIFY(rig.ready);
    // Four points with reports A, A, B, A. Adjacent repeats are listed once, but A after B is
    // listed again.
    const QFlightplan plan = WithMetars(MeridianPlan({10.0, 10.0, 10.0}), {"A", "A", "B", "A"});
    rig.window->SetFlightplan(plan);
    // Showing the same plan twice must not double the list.
    rig.window->SetFlightplan(plan);
    QCOMPARE(rig.WeatherTab(), QStringLiteral("A\nB\nA"));
}

void TestPlannerWindow::closeHidesAndKeepsThePlan()
{
    WindowRig rig;
    QVERIFY(rig.ready);
    rig.EnterAirports(QStringLiteral("EDDF"), QStringLiteral("EGLL"));
    rig.window->OnCreateRoute();
    rig.window->show();
    // close() returns false because the window refuses the close and only hides itself; shown
    // again, it still holds the plan and the fields.
    QVERIFY(rig.window->close() == false);
    QVERIFY(rig.window->isHidden());
    rig.window->show();
    QCOMPARE(Idents(rig.window->GetFlightplan().waypoints), (QStringList{"EDDF", "EGLL"}));
    QCOMPARE(rig.Edit("lineEdit_dep")->text(), QStringLiteral("EDDF"));
}

void TestPlannerWindow::messageLine_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("format");
    // Errors (level 3) and warnings (level 2) are shown as coloured bold rich text with the
    // message escaped. A notification (level 1) is shown as plain text, unescaped.
    QTest::newRow("error") << 3 << "<b style='color:red'>a &lt;i&gt;b&lt;/i&gt;</b>" << int(Qt::RichText);
    QTest::newRow("warning") << 2 << "<b style='color:orange'>a &lt;i&gt;b&lt;/i&gt;</b>" << int(Qt::RichText);
    QTest::newRow("notification") << 1 << "a <i>b</i>" << int(Qt::PlainText);
}

void TestPlannerWindow::messageLine()
{
    QFETCH(int, level);
    QFETCH(QString, shown);
    QFETCH(int, format);
    WindowRig rig;
    QVERIFY(rig.ready);
    QSignalSpy log(rig.window.get(), &MainWidgetFlightplanner::sigDebugString);
    // Whatever the line shows, the signal passes the raw text and its level on unchanged.
    rig.window->OnDebugString(QStringLiteral("a <i>b</i>"), level);
    auto* label = rig.Child<QLabel>("label_progress");
    QCOMPARE(label->text(), shown);
    QCOMPARE(int(label->textFormat()), format);
    QCOMPARE(log.size(), 1);
    QCOMPARE(log.first().at(0).toString(), QStringLiteral("a <i>b</i>"));
    QCOMPARE(log.first().at(1).toInt(), level);
}

void TestPlannerWindow::shortIdentDoesNothing()
{
    WindowRig rig;
    QVERIFY(rig.ready);
    // Three characters look nothing up and are not turned upper case.
    rig.Type("lineEdit_dep", QStringLiteral("edd"));
    QCOMPARE(rig.Edit("lineEdit_dep")->text(), QStringLiteral("edd"));
    QVERIFY(rig.Edit("lineEdit_dep_name")->text().isEmpty());
    QCOMPARE(rig.Combo("comboBox_DepRunway")->count(), 0);
    QVERIFY(rig.window->GetFlightplan().departure.ident.isEmpty());
}

void TestPlannerWindow::mistypedAirportIsSaid_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("said");

    // The message names the typed text upper case and what the plan keeps: the earlier airport, or
    // no departure at all.
    QTest::newRow("departure after EDDF") << "lineEdit_dep"
                                          << "EDDF"
                                          << "(FlightPlanner) - Airport /TMP not found: the departure stays EDDF";
    QTest::newRow("departure, none before")
        << "lineEdit_dep" << QString() << "(FlightPlanner) - Airport /TMP not found: no departure set";
    QTest::newRow("destination after EGLL") << "lineEdit_dest"
                                            << "EGLL"
                                            << "(FlightPlanner) - Airport /TMP not found: the destination stays EGLL";
}

void TestPlannerWindow::mistypedAirportIsSaid()
{
    QFETCH(QString, field);
    QFETCH(QString, before);
    QFETCH(QString, said);
    WindowRig rig;
    QVERIFY(rig.ready);
    // Latin-1 bytes because the rig's lookup helpers take object names as const char*.
    const QByteArray name = field.toLatin1();
    if (!before.isEmpty()) {
        rig.Type(name.constData(), before);
    }
    QSignalSpy log(rig.window.get(), &MainWidgetFlightplanner::sigDebugString);

    // "/tmp" is read as "/TMP", which is not a known airport.
    rig.Type(name.constData(), QStringLiteral("/tmp"));

    // Said on the message line and in the log; the plan keeps the airport it had.
    QCOMPARE(testsupport::LogLines(log), QStringList{QStringLiteral("2 ") + said});
    // mid(18) cuts "(FlightPlanner) - ", 15 characters plus 3, since the line shows only the
    // message after it.
    QVERIFY2(rig.Child<QLabel>("label_progress")->text().contains(said.mid(18)),
             qPrintable(rig.Child<QLabel>("label_progress")->text()));
    const QFlightplan plan = rig.window->GetFlightplan();
    QCOMPARE((field == QLatin1String("lineEdit_dep") ? plan.departure : plan.destination).ident, before);
    // What the fields show of the airport kept stays: its name and runways.
    const bool dep = field == QLatin1String("lineEdit_dep");
    const QString shownName = rig.Edit(dep ? "lineEdit_dep_name" : "lineEdit_dest_name")->text();
    // The kept airport's name and runways stay shown; the rig's data names an airport by its ident
    // plus " FIELD".
    QCOMPARE(shownName, before.isEmpty() ? QString() : before + QStringLiteral(" FIELD"));
    QCOMPARE(rig.Combo(dep ? "comboBox_DepRunway" : "comboBox_DestRunway")->count() > 0, !before.isEmpty());
}

void TestPlannerWindow::lineOfTheActionBeforeGoes_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("action");

    // A refusal, a procedure's point left out, a mistyped airport: each speaks of the plan as it
    // was, and goes with the next change of the plan.
    QTest::newRow("no aircraft, then one chosen") << "no aircraft"
                                                  << "aircraft";
    QTest::newRow("a SID's point left out, then Calculate") << "sid"
                                                            << "calculate";
    QTest::newRow("a SID's point left out, then the SID taken away") << "sid"
                                                                     << "no sid";
    QTest::newRow("a mistyped airport, then Create Route") << "airport"
                                                           << "route";
    QTest::newRow("no aircraft, then a point deleted") << "no aircraft"
                                                       << "delete";
}

void TestPlannerWindow::lineOfTheActionBeforeGoes()
{
    QFETCH(QString, line);
    QFETCH(QString, action);
    WindowRig rig;
    QVERIFY(rig.ready);
    // The logo's download says its end on the line too: it comes first.
    QTRY_VERIFY(!rig.window->LogoPending());
    // Weather everywhere: a calculation has nothing to say of its own.
    rig.services.weather = testsupport::FakePlannerServices::SameWeatherEverywhere(QStringLiteral("27010"));
    // A SID whose second point's latitude cannot be read.
    QFile sids(rig.navFolder.filePath(QStringLiteral("PROC/EDDF.txt")));
    QVERIFY(sids.open(QIODevice::Append));
    sids.write("\nSID,BAD1A,ALL,1\nIF,BADAA,50.0,8.4\nTF,BADBB,5O.1,8.2\nTF,BADCC,50.2,8.0\n\n");
    sids.close();
    rig.EnterAirports(QStringLiteral("EDDF"), QStringLiteral("EGLL"));
    rig.window->OnCreateRoute();
    QList<QWaypoint> grid;
    // A grid point is looked up through the worker and inserted after the departure, so the plan
    // is more than the two airports.
    rig.worker.FindWaypoint(QStringLiteral("G0312"), grid);
    QFlightplan plan = rig.window->GetFlightplan();
    plan.waypoints.insert(1, grid.value(0));
    rig.window->SetFlightplan(plan);
    auto* label = rig.Child<QLabel>("label_progress");

    QString said;
    if (line == QLatin1String("no aircraft")) {
        said = QStringLiteral("no aircraft selected");
        // Reporting an edit with no aircraft chosen puts the "no aircraft selected" refusal on the
        // line.
        rig.window->OnPointsEdited(rig.window->GetFlightplan());
    } else if (line == QLatin1String("sid")) {
        said = QStringLiteral("SID BAD1A: point BADBB left out");
        // The aircraft is chosen and its job waited for first, so choosing the SID acts on a
        // calculated plan.
        rig.Combo("comboBox_aircraft_type")->setCurrentIndex(1);
        QVERIFY(rig.WaitForJob());
        rig.Combo("comboBox_DepSid")->setCurrentText(QStringLiteral("BAD1A"));
    } else {
        said = QStringLiteral("Airport /TMP not found");
        rig.Type("lineEdit_dep", QStringLiteral("/tmp"));
    }
    QVERIFY2(label->text().contains(said), qPrintable(label->text()));

    if (action == QLatin1String("aircraft")) {
        rig.Combo("comboBox_aircraft_type")->setCurrentIndex(1);
    } else if (action == QLatin1String("calculate")) {
        rig.Button("pushButton_calculate")->click();
    } else if (action == QLatin1String("no sid")) {
        // Index 0 is the "Select SID" entry, which takes the SID away.
        rig.Combo("comboBox_DepSid")->setCurrentIndex(0);
    } else if (action == QLatin1String("route")) {
        rig.Button("toolButton_createRoute")->click();
    } else {
        // The "delete" row: calculate first, then remove a point through the edit slot.
        rig.Combo("comboBox_aircraft_type")->setCurrentIndex(1);
        QVERIFY(rig.WaitForJob());
        // The plan is calculated: the refusal before it is gone; then an edit.
        QVERIFY2(!label->text().contains(said), qPrintable(label->text()));
        QFlightplan edited = rig.window->GetFlightplan();
        // Index 1 is the grid point inserted above.
        edited.waypoints.remove(1);
        rig.window->OnPointsEdited(edited);
    }
    // Waited for in every row, including actions that may start no job.
    QVERIFY(rig.WaitForJob());
    // The action taken had nothing to say: the line is empty.
    QVERIFY2(label->text().isEmpty(), qPrintable(label->text()));
}

void TestPlannerWindow::lowerCaseIdentFound()
{
    WindowRig rig;
    QVERIFY(rig.ready);
    // Spy on the departure field's textEdited signal, so the test can count how many user edits
    // fire while typing.
    QSignalSpy edited(rig.Edit("lineEdit_dep"), &QLineEdit::textEdited);
    rig.Type("lineEdit_dep", QStringLiteral("eddf"));
    // One edit per key: turning the text to upper case edits nothing again.
    QCOMPARE(edited.size(), 4);
    QCOMPARE(rig.Edit("lineEdit_dep")->text(), QStringLiteral("EDDF"));
    QCOMPARE(rig.Edit("lineEdit_dep_name")->text(), QStringLiteral("EDDF FIELD"));
    QCOMPARE(rig.window->GetFlightplan().departure.ident, QStringLiteral("EDDF"));
    // The rig's EDDF has runways 07C and 25C; the first of them is the one selected.
    QCOMPARE(rig.Items("comboBox_DepRunway"), (QStringList{"07C", "25C"}));
}

void TestPlannerWindow::fifthCharacterIgnored()
{
    WindowRig rig;
    QVERIFY(rig.ready);
    // Five characters typed: the field keeps all five, while the lookup uses the first four.
    rig.Type("lineEdit_dest", QStringLiteral("EGLLX"));
    QCOMPARE(rig.Edit("lineEdit_dest")->text(), QStringLiteral("EGLLX"));
    QCOMPARE(rig.Edit("lineEdit_dest_name")->text(), QStringLiteral("EGLL FIELD"));
    QCOMPARE(rig.window->GetFlightplan().destination.ident, QStringLiteral("EGLL"));
    QCOMPARE(rig.Items("comboBox_DestRunway"), (QStringList{"09L", "27R"}));
    // An ident that is not known leaves the plan's airport, and the fields show it still.
    rig.Type("lineEdit_dest", QStringLiteral("ZZZZ"));
    QCOMPARE(rig.Edit("lineEdit_dest_name")->text(), QStringLiteral("EGLL FIELD"));
    QCOMPARE(rig.Items("comboBox_DestRunway"), (QStringList{"09L", "27R"}));
    QCOMPARE(rig.window->GetFlightplan().destination.ident, QStringLiteral("EGLL"));
}

void TestPlannerWindow::runwayChoiceOffersItsSids_data()
{
    QTest::addColumn<QString>("runway");
    QTest::addColumn<QStringList>("sids");
    // Each runway's SIDs are listed after the "Select SID" entry; ALL1A belongs to every runway
    // and appears in both.
    QTest::newRow("07C") << "07C" << QStringList{"Select SID", "ALL1A", "DEF1B"};
    QTest::newRow("25C") << "25C" << QStringList{"Select SID", "ABC1A", "ALL1A"};
}

void TestPlannerWindow::runwayChoiceOffersItsSids()
{
    QFETCH(QString, runway);
    QFETCH(QStringList, sids);
    WindowRig rig;
    QVERIFY(rig.ready);
    rig.EnterAirports(QStringLiteral("EDDF"), QStringLiteral("EDFH"));
    rig.Combo("comboBox_DepRunway")->setCurrentText(runway);
    QCOMPARE(rig.Items("comboBox_DepSid"), sids);
    // A new runway never preselects a SID.
    QCOMPARE(rig.Combo("comboBox_DepSid")->currentIndex(), 0);
}

void TestPlannerWindow::importedPlanKeepsNoEarlierRunwayOrSid_data()
{
    QTest::addColumn<QString>("departure");
    QTest::addColumn<QString>("destination");
    // The departure runway box shows afterwards; empty for none chosen.
    QTest::addColumn<QString>("runway");
    QTest::addColumn<QStringList>("sids");

    // The same airports: the boxes held 25C and ABC1A, the file names neither.
    QTest::newRow("same departure") << "EDDF"
                                    << "EGLL"
                                    << "" << QStringList{"Select SID", "ALL1A"};
    // Another departure is looked up again, its first runway chosen as when typed.
    QTest::newRow("another departure") << "EGLL"
                                       << "EDDF"
                                       << "09L" << QStringList{"no SID founded"};
}

void TestPlannerWindow::importedPlanKeepsNoEarlierRunwayOrSid()
{
    QFETCH(QString, departure);
    QFETCH(QString, destination);
    QFETCH(QString, runway);
    QFETCH(QStringList, sids);
    WindowRig rig;
    QVERIFY(rig.ready);
    rig.EnterAirports(QStringLiteral("EDDF"), QStringLiteral("EGLL"));
    ChooseDeparture25CAbc1A(rig);
    // Before the import, the plan holds the SID ABC1A's legs.
    QCOMPARE(rig.SidLegs(), (QStringList{"ABC", "NAMEX"}));
    // The SID choice starts a job, which ends before the import.
    QVERIFY(rig.WaitForJob());

    // A plan file of the two airports and a point between, without runways or SID.
    QFlightplan file;
    // The plan file is built from the worker's own airports, with one point halfway between them
    // in latitude and longitude.
    file.departure = rig.worker.FindAirport(departure);
    file.destination = rig.worker.FindAirport(destination);
    file.cruisingAltitude = 6500;
    file.waypoints << QWaypoint(file.departure)
                   << testsupport::MakeFix(QStringLiteral("MIDPT"), (file.departure.lat + file.destination.lat) / 2,
                                           (file.departure.lon + file.destination.lon) / 2)
                   << QWaypoint(file.destination);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("plan.pln"));
    // Written by the worker's own writer, then read back through the import button.
    QVERIFY(rig.worker.WriteFsxPln(file, path));
    rig.prompt.paths = QStringList{path};
    rig.Button("pushButton_importFP")->click();
    QVERIFY(rig.WaitForJob());
    QVERIFY(rig.prompt.shown.isEmpty());

    const QFlightplan shown = rig.window->GetFlightplan();
    // The imported plan is exactly the file's three points: no SID legs carried over.
    QCOMPARE(Idents(shown.waypoints), (QStringList{departure, QStringLiteral("MIDPT"), destination}));
    QVERIFY(rig.SidLegs().isEmpty());
    // The boxes say what the plan holds: no SID, and the runway the plan names (none, or the one
    // the new departure's entry chose).
    QCOMPARE(rig.Combo("comboBox_DepRunway")->currentText(), runway);
    QCOMPARE(shown.departureRunway, runway);
    QCOMPARE(rig.Items("comboBox_DepSid"), sids);
    QCOMPARE(rig.Combo("comboBox_DepSid")->currentIndex(), 0);

    // The next runway chosen offers its SIDs again, and a SID chosen goes into the imported plan.
    if (departure == QLatin1String("EDDF")) {
        rig.Combo("comboBox_DepRunway")->setCurrentText(QStringLiteral("25C"));
        QCOMPARE(rig.Items("comboBox_DepSid"), (QStringList{"Select SID", "ABC1A", "ALL1A"}));
        rig.Combo("comboBox_DepSid")->setCurrentText(QStringLiteral("ABC1A"));
        // A SID chosen after the import starts a job and inserts its legs into the imported plan.
        QVERIFY(rig.WaitForJob());
        QCOMPARE(rig.SidLegs(), (QStringList{"ABC", "NAMEX"}));
        QCOMPARE(rig.window->GetFlightplan().departureRunway, QStringLiteral("25C"));
    }
}

void TestPlannerWindow::noSidFounded()
{
    WindowRig rig;
    QVERIFY(rig.ready);
    rig.EnterAirports(QStringLiteral("EGLL"), QStringLiteral("EDDF"));
    // EGLL has no SIDs, so the combo holds only the "no SID founded" entry.
    QCOMPARE(rig.Items("comboBox_DepSid"), QStringList{"no SID founded"});
    // The STAR combo lists every STAR of the destination whatever the runway; choosing one changes
    // nothing.
    rig.Combo("comboBox_DestRunway")->setCurrentText(QStringLiteral("25C"));
    QCOMPARE(rig.Items("comboBox_DestStar"), (QStringList{"Select STAR", "XYZ1B"}));
    const QFlightplan before = rig.window->GetFlightplan();
    // Choosing a STAR leaves the plan's points unchanged.
    rig.Combo("comboBox_DestStar")->setCurrentIndex(1);
    QCOMPARE(Idents(rig.window->GetFlightplan().waypoints), Idents(before.waypoints));
    // The STAR combo carries a tooltip.
    QVERIFY(!rig.Combo("comboBox_DestStar")->toolTip().isEmpty());
}

void TestPlannerWindow::sidLegsInsertedReplacedAndRemoved()
{
    WindowRig rig;
    QVERIFY(rig.ready);
    rig.EnterAirports(QStringLiteral("EDDF"), QStringLiteral("EGLL"));
    ChooseDeparture25CAbc1A(rig);
    QCOMPARE(rig.SidLegs(), (QStringList{"ABC", "NAMEX"}));
    // The SID's legs go in right after the departure.
    QCOMPARE(Idents(rig.window->GetFlightplan().waypoints), (QStringList{"EDDF", "ABC", "NAMEX", "EGLL"}));

    rig.Combo("comboBox_DepSid")->setCurrentText(QStringLiteral("ALL1A"));
    // Choosing another SID replaces the legs rather than adding to them.
    QCOMPARE(rig.SidLegs(), (QStringList{"ALLAA", "ALLBB"}));

    // A SID of every runway stays chosen whichever runway comes after it.
    rig.Combo("comboBox_DepRunway")->setCurrentText(QStringLiteral("07C"));
    QCOMPARE(rig.Combo("comboBox_DepSid")->currentText(), QStringLiteral("ALL1A"));
    QCOMPARE(rig.SidLegs(), (QStringList{"ALLAA", "ALLBB"}));

    // One the new runway does not offer goes, with its legs.
    ChooseDeparture25CAbc1A(rig);
    rig.Combo("comboBox_DepRunway")->setCurrentText(QStringLiteral("07C"));
    // ABC1A is not offered for 07C, so the combo goes back to "Select SID" and the plan back to
    // the two airports.
    QCOMPARE(rig.Combo("comboBox_DepSid")->currentText(), QStringLiteral("Select SID"));
    QVERIFY(rig.SidLegs().isEmpty());
    QCOMPARE(Idents(rig.window->GetFlightplan().waypoints), (QStringList{"EDDF", "EGLL"}));
}

namespace {

// What a plan made by the entries in an order shows: its points, its totals and the lines said
// of its SID and cruise level.
struct EnteredPlan
{
    // The plan's idents in order.
    QStringList points;
    // The cell texts of the table's last row, the totals, each followed by '|'. Cells without an
    // item add nothing.
    QString totals;
    // Lines from the worker that mention FAR or FL200, with their level prefix.
    QStringList lines;
};

// Returns an empty result when the rig is not ready or a procedure file cannot be opened. The
// caller's comparisons then fail on the empty fields.
EnteredPlan PlanEnteredInOrder(const QStringList& order)
{
    // From EDDF to EDFH (1,649 ft) in the C172 at FL200, above its ceiling: the SID FAR1A of every
    // runway has a last point 300 NM north, too far from the route; EDFH has a STAR.
    WindowRig rig;
    EnteredPlan entered;
    if (!rig.ready) {
        return entered;
    }
    // The SID is appended to EDDF's procedure file; EDFH's file is opened write-only and so holds
    // only this STAR.
    QFile sids(rig.navFolder.filePath(QStringLiteral("PROC/EDDF.txt")));
    QFile stars(rig.navFolder.filePath(QStringLiteral("PROC/EDFH.txt")));
    if (!sids.open(QIODevice::Append) || !stars.open(QIODevice::WriteOnly)) {
        return entered;
    }
    sids.write("\nSID,FAR1A,ALL,1\nIF,FARAA,50.1,8.4\nTF,FARBB,55.1,8.0\n\n");
    stars.write("STAR,HAH1S,ALL,2\nIF,HAHAA,49.9,7.5\n\n");
    sids.close();
    stars.close();
    // The engine's lines, as the message line shows them.
    QSignalSpy log(&rig.worker, &FlightplanWorker::sigDebugString);
    // The aircraft and the level come first in every order; only the five airport-side entries are
    // permuted.
    rig.Combo("comboBox_aircraft_type")->setCurrentIndex(1);
    rig.Type("lineEdit_altitude", QStringLiteral("FL200"));
    for (const QString& entry : order) {
        if (entry == QLatin1String("departure")) {
            rig.Type("lineEdit_dep", QStringLiteral("EDDF"));
        } else if (entry == QLatin1String("destination")) {
            rig.Type("lineEdit_dest", QStringLiteral("EDFH"));
        } else if (entry == QLatin1String("runway")) {
            rig.Combo("comboBox_DepRunway")->setCurrentText(QStringLiteral("25C"));
        } else if (entry == QLatin1String("SID")) {
            rig.Combo("comboBox_DepSid")->setCurrentText(QStringLiteral("FAR1A"));
        } else if (entry == QLatin1String("STAR")) {
            rig.Combo("comboBox_DestStar")->setCurrentText(QStringLiteral("HAH1S"));
        }
    }
    // Create Route, then Calculate, then wait. The wait's result is not checked here; a failed job
    // shows up in the compared fields.
    rig.Button("toolButton_createRoute")->click();
    rig.Button("pushButton_calculate")->click();
    rig.WaitForJob();
    entered.points = Idents(rig.window->GetFlightplan().waypoints);
    auto* table = rig.Child<TableWidgetWaypoints>("tableWidget_waypoints");
    // The last row of the table is the totals row.
    const int last = table->rowCount() - 1;
    for (int column = 0; column < table->columnCount(); ++column) {
        entered.totals += table->item(last, column) ? table->item(last, column)->text() + QLatin1Char('|') : QString();
    }
    for (const QString& line : testsupport::LogLines(log)) {
        if (line.contains(QStringLiteral("FAR")) || line.contains(QStringLiteral("FL200"))) {
            entered.lines << line;
        }
    }
    return entered;
}

} // namespace

void TestPlannerWindow::entriesInAnyOrderGiveOnePlan_data()
{
    QTest::addColumn<QStringList>("order");
    // The list starts in sorted order, so next_permutation visits all 120 orders. The filter keeps
    // those where the departure comes before both the runway and the SID (1 in 3) and the
    // destination before the STAR (1 in 2): 120 / 3 / 2 = 20 rows.
    QStringList entries{"SID", "STAR", "departure", "destination", "runway"};
    do {
        // The runways and SIDs are listed once the departure is in, the STARs with the destination.
        const int departure = entries.indexOf(QStringLiteral("departure"));
        if (departure < entries.indexOf(QStringLiteral("runway")) &&
            departure < entries.indexOf(QStringLiteral("SID")) &&
            entries.indexOf(QStringLiteral("destination")) < entries.indexOf(QStringLiteral("STAR"))) {
            QTest::newRow(qPrintable(entries.join(QStringLiteral(", ")))) << entries;
        }
    } while (std::next_permutation(entries.begin(), entries.end()));
}

void TestPlannerWindow::entriesInAnyOrderGiveOnePlan()
{
    QFETCH(QStringList, order);
    // Built once, on the first row, and reused for every later row; its own checks still run in
    // each row.
    static const EnteredPlan reference = PlanEnteredInOrder({"departure", "destination", "runway", "SID", "STAR"});
    QCOMPARE(reference.points, (QStringList{"EDDF", "FARAA", "EDFH"}));
    // The SID's last point is dropped as too far from the route, leaving only FARAA in the plan.
    QVERIFY2(reference.lines.contains(QStringLiteral("2 (Flightplanworker) - SID FAR1A: point FARBB left out, too "
                                                     "far from the route")),
             qPrintable(reference.lines.join('\n')));
    QVERIFY2(reference.lines.contains(QStringLiteral("2 (Flightplanworker) - FL200 lies above the maximum altitude "
                                                     "FL140 of profile \"Cessna 172 Skyhawk\": the plan flies FL065")),
             qPrintable(reference.lines.join('\n')));
    // A complete totals row holds no "--" cell.
    QVERIFY2(!reference.totals.contains(QStringLiteral("--")), qPrintable(reference.totals));

    // Each order must give the same points, totals and lines as the reference order.
    const EnteredPlan entered = PlanEnteredInOrder(order);
    QCOMPARE(entered.points, reference.points);
    QCOMPARE(entered.totals, reference.totals);
    QCOMPARE(entered.lines, reference.lines);
}

void TestPlannerWindow::shownPlanLooksItsAirportsUp_data()
{
    QTest::addColumn<QString>("departure");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("runways");
    QTest::addColumn<QStringList>("sidLegs");
    // A known departure brings its runways and drops the SID legs. An unknown four-character ident
    // keeps the legs and shows no runways. A three-character ident is not looked up, so the
    // runways stay EDDF's.
    QTest::newRow("known") << "EDFH"
                           << "EDFH FIELD" << QStringList{"03", "21"} << QStringList();
    QTest::newRow("unknown") << "ZZZZ"
                             << "ZZZZ NAME" << QStringList() << QStringList{"ABC", "NAMEX"};
    // Not four characters: the entry takes no step, the runways stay those of EDDF.
    QTest::newRow("short") << "ZZZ"
                           << "ZZZ NAME" << QStringList{"07C", "25C"} << QStringList{"ABC", "NAMEX"};
}

void TestPlannerWindow::shownPlanLooksItsAirportsUp()
{
    QFETCH(QString, departure);
    QFETCH(QString, name);
    QFETCH(QStringList, runways);
    QFETCH(QStringList, sidLegs);
    WindowRig rig;
    QVERIFY(rig.ready);
    rig.EnterAirports(QStringLiteral("EDDF"), QStringLiteral("EGLL"));
    ChooseDeparture25CAbc1A(rig);

    // A plan from elsewhere: its departure is taken through the airport entry, which removes the
    // SID legs and shows the plan again; the window ends on that plan.
    QFlightplan plan = rig.window->GetFlightplan();
    // The new departure's name is its ident plus " NAME"; the window shows that name when the
    // ident is not looked up.
    plan.departure = QAirport(departure + QStringLiteral(" NAME"), departure, QString(), 49.9, 7.3, 0, 0);
    rig.window->SetFlightplan(plan);
    QCOMPARE(rig.Edit("lineEdit_dep")->text(), departure);
    QCOMPARE(rig.Edit("lineEdit_dep_name")->text(), name);
    QCOMPARE(rig.Items("comboBox_DepRunway"), runways);
    const QFlightplan shown = rig.window->GetFlightplan();
    QCOMPARE(shown.departure.ident, departure);
    // The table and the plan agree on the number of points after the airport entry has reshown it.
    QCOMPARE(rig.Child<TableWidgetWaypoints>("tableWidget_waypoints")->GetFlightplan().waypoints.size(),
             shown.waypoints.size());
    // The log is rebuilt for the new departure.
    QVERIFY(rig.Log().contains(QStringLiteral("Departure: <b>") + departure));
    QCOMPARE(rig.SidLegs(), sidLegs);
}

void TestPlannerWindow::logDistances_data()
{
    QTest::addColumn<QList<double>>("legs");
    QTest::addColumn<QStringList>("legTexts");
    QTest::addColumn<QString>("totalText");
    // Legs of a tenth of a degree of latitude (6.01 NM on the program's sphere) and so on: tenths
    // rounded along the running sum, so that the column adds up to the total, which is summed
    // from the unrounded legs and rounded once, as in the waypoint table.
    QTest::newRow("10.4") << QList<double>{10.4, 10.4} << QStringList{"10.4", "10.4"} << "<td>21NM</td>";
    QTest::newRow("10.6") << QList<double>{10.6, 10.6} << QStringList{"10.6", "10.6"} << "<td>21NM</td>";
    QTest::newRow("10.2") << QList<double>{10.2, 10.2} << QStringList{"10.2", "10.2"} << "<td>20NM</td>";
    // 0.33 NM each: 0.33, 0.66, 0.99 along the way show 0.3, 0.7 and 1.0, never 0 NM a leg.
    QTest::newRow("three of a third") << QList<double>{0.33, 0.33, 0.33} << QStringList{"0.3", "0.4", "0.3"}
                                      << "<td>1NM</td>";
}

void TestPlannerWindow::logDistances()
{
    QFETCH(QList<double>, legs);
    QFETCH(QStringList, legTexts);
    QFETCH(QString, totalText);
    WindowRig rig;
    QVERIFY(rig.ready);
    rig.window->SetFlightplan(MeridianPlan(legs));
    const QString log = rig.Log();
    QStringList shown;
    // Matches only leg cells, written with a blank before NM; the total cell "21NM" has none and
    // is checked separately.
    const QRegularExpression cell(QStringLiteral("<td>([0-9.]+) NM</td>"));
    for (auto match = cell.globalMatch(log); match.hasNext();) {
        shown << match.next().captured(1);
    }
    QCOMPARE(shown, legTexts);
    QVERIFY2(log.contains(totalText), qPrintable(log));
}

void TestPlannerWindow::logFuelUnits_data()
{
    QTest::addColumn<bool>("asVolume");
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("route");
    // The same unit code is set for weight and volume, and the radio button decides which one is
    // used. The kilogram figure is 500 lb × 0.4536 = 226.8, rounded to 227.
    QTest::newRow("pounds") << false << 1 << "500lbs";
    QTest::newRow("kilograms") << false << 2 << "227kg";
    QTest::newRow("gallons") << true << 1 << "77gal";
    QTest::newRow("litres") << true << 2 << "291l";
}

void TestPlannerWindow::logFuelUnits()
{
    QFETCH(bool, asVolume);
    QFETCH(int, unit);
    QFETCH(QString, route);
    WindowRig rig;
    QVERIFY(rig.ready);
    rig.services.settings->setUnitsWeight(unit);
    rig.services.settings->setUnitsVolume(unit);
    // One leg with 500 fuel, so the route total equals the leg figure.
    rig.window->SetFlightplan(MeridianPlan({10.0}, 500));
    rig.Button(asVolume ? "radioButton_fuelAsVolume" : "radioButton_fuelAsWeight")->click();
    const QString log = rig.Log();
    QVERIFY2(log.contains(QStringLiteral("<tr><td>Fuel Route:</td><td>") + route + QStringLiteral("</td></tr>")),
             qPrintable(log));
    // The leg row and the totals row carry the same figure.
    QCOMPARE(log.count(QStringLiteral("<td>") + route + QStringLiteral("</td>")), 3);
    // Fuel shown as volume leaves the plan's weight unit at 0; as weight, the unit set is stored.
    QCOMPARE(rig.window->GetFlightplan().fuelWeightUnit, asVolume ? 0 : unit);
}

void TestPlannerWindow::logMetars_data()
{
    QTest::addColumn<QStringList>("metars");
    QTest::addColumn<QString>("listed");
    // Three points. A, A, A is listed once; A, B, A is listed three times, since only adjacent
    // repeats merge.
    QTest::newRow("A A A") << QStringList{"A", "A", "A"} << "<h3>Metar</h3>A<br><h3>Fuel</h3>";
    QTest::newRow("A B A") << QStringList{"A", "B", "A"} << "<h3>Metar</h3>A<br>B<br>A<br><h3>Fuel</h3>";
}

void TestPlannerWindow::logMetars()
{
    QFETCH(QStringList, metars);
    QFETCH(QString, listed);
    WindowRig rig;
    QVERIFY(rig.ready);
    rig.window->SetFlightplan(WithMetars(MeridianPlan({10.0, 10.0}), metars));
    QVERIFY2(rig.Log().contains(listed), qPrintable(rig.Log()));
}

void TestPlannerWindow::logAlternateNeedsIdent()
{
    WindowRig rig;
    QVERIFY(rig.ready);
    QFlightplan plan = MeridianPlan({10.0});
    // A name alone does not make an alternate; it appears only once it has an ident.
    plan.alternate.name = QStringLiteral("Nowhere");
    rig.window->SetFlightplan(plan);
    QVERIFY(!rig.Log().contains(QStringLiteral("Alternate")));
    plan.alternate.ident = QStringLiteral("EDDN");
    rig.window->SetFlightplan(plan);
    QVERIFY(rig.Log().contains(QStringLiteral("Alternate: <b>EDDN</b>, Nowhere<br>")));
}

void TestPlannerWindow::logEscapesOutsideText()
{
    WindowRig rig;
    QVERIFY(rig.ready);
    QFlightplan plan = WithMetars(MeridianPlan({10.0}), {"<script>x</script>"});
    // The destination is no airport of the engine's list: its name stays as the plan brings it.
    plan.destination.name = QStringLiteral("<b>Main</b> & Co");
    // P1's ident holds markup, which its table cell must show as text.
    plan.waypoints[1].ident = QStringLiteral("<i>");
    rig.window->SetFlightplan(plan);
    const QString log = rig.Log();
    QVERIFY(log.contains(QStringLiteral("&lt;b&gt;Main&lt;/b&gt; &amp; Co")));
    QVERIFY(log.contains(QStringLiteral("<td>&lt;i&gt;</td>")));
    QVERIFY(log.contains(QStringLiteral("&lt;script&gt;x&lt;/script&gt;<br>")));
    QVERIFY(!log.contains(QStringLiteral("<script>")));
    QVERIFY(!log.contains(QStringLiteral("<b>Main")));
}

void TestPlannerWindow::logTimesPastADay()
{
    WindowRig rig;
    QVERIFY(rig.ready);
    QFlightplan plan = MeridianPlan({10.0, 10.0});
    // Worked times: 1500 minutes is shown as 25:00, not wrapped at a day; 75 minutes as 01:15;
    // their sum of 1575 minutes as 26:15.
    plan.waypoints[1].legMinutes = 1500;
    plan.waypoints[2].legMinutes = 75;
    rig.window->SetFlightplan(plan);
    const QString log = rig.Log();
    QVERIFY(log.contains(QStringLiteral("<td>25:00</td>")));
    QVERIFY(log.contains(QStringLiteral("<td>01:15</td>")));
    QVERIFY(log.contains(QStringLiteral("<td>26:15</td>")));
}

void TestPlannerWindow::pdfHoldsTheWholeLog_data()
{
    QTest::addColumn<int>("legs");
    QTest::addColumn<bool>("severalPages");
    // legs + 1 points: 3, 40 and 200. Only the first fits on one page.
    QTest::newRow("three waypoints") << 2 << false;
    QTest::newRow("forty waypoints") << 39 << true;
    QTest::newRow("two hundred waypoints") << 199 << true;
}

void TestPlannerWindow::pdfHoldsTheWholeLog()
{
    QFETCH(int, legs);
    QFETCH(bool, severalPages);
    WindowRig rig;
    QVERIFY(rig.ready);
    // legs legs of 10 NM each, all of the same length.
    const QFlightplan plan = MeridianPlan(QVector<double>(legs, 10.0).toList());
    rig.window->SetFlightplan(plan);
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("plan.pdf"));
    // The path the save chooser returns.
    rig.prompt.paths << file;
    rig.window->createPdfFlightplan();
    QCOMPARE(rig.prompt.choosers.size(), 1);
    QCOMPARE(rig.prompt.choosers.first().title, QStringLiteral("Save PDF-Nimbrava Flightplan"));
    // The chooser is offered a file named departure_destination.pdf in the documents folder.
    QCOMPARE(rig.prompt.choosers.first().folder, rig.services.home.documents() + QStringLiteral("/EDDF_EDDE.pdf"));
    QCOMPARE(rig.prompt.choosers.first().filter, QStringLiteral(" pdf (*.pdf)"));
    // After writing, the user is asked whether to open the file. Nothing is opened here, unlike in
    // pdfOpenedOnYes, where a yes is queued.
    QCOMPARE(rig.prompt.questions,
             QStringList{QStringLiteral("Open Flightplan as Pdf ") + file + QStringLiteral(" ?")});
    QVERIFY(rig.opened.isEmpty());
    QVERIFY(rig.prompt.shown.isEmpty());

    const int pages = PdfPages(file);
    // PdfPages and PdfText read the written file back, so every check below is on its content.
    QCOMPARE(pages > 1, severalPages);
    const QString text = PdfText(file);
    // Every row, the totals and the fuel summary, with the column header on top of each page.
    for (const QString& ident : Idents(plan.waypoints)) {
        QVERIFY2(text.contains(QRegularExpression(QStringLiteral("\\b%1\\b").arg(ident))), qPrintable(ident));
    }
    // Each leg is 6 minutes: 39 legs give 234 minutes, shown as 03:54, and 199 give 1194, shown as
    // 19:54.
    const int minutes = legs * 6;
    QVERIFY(text.contains(QString::asprintf("%02d:%02d", minutes / 60, minutes % 60)));
    QVERIFY(text.contains(QStringLiteral("Fuel Route:")));
    QVERIFY(text.contains(QStringLiteral("Fuel Total:")));
    // Each page the table runs onto begins with its column header.
    const QRegularExpression row(QStringLiteral("^\\s*(START|P\\d+)\\s"), QRegularExpression::MultilineOption);
    for (int page = 1; page <= pages; ++page) {
        const QString onPage = PdfText(file, page);
        const int header = onPage.indexOf(QStringLiteral("Wayp"));
        // A page with no rows passes; otherwise its "Wayp" header must come before its first row.
        QVERIFY2(!onPage.contains(row) || (header >= 0 && header < onPage.indexOf(row)),
                 qPrintable(QStringLiteral("page %1").arg(page)));
    }
}

void TestPlannerWindow::longLogFillsTheTabInSteps()
{
    // The log of a dense plan goes into the "Flight plan" tab from the event loop, a few lines at
    // a time, its waypoint table as lines of cells at tab stops that line up as columns; a plan
    // shown meanwhile takes its place.
    WindowRig rig;
    QVERIFY(rig.ready);
    rig.window->show();
    rig.Child<QTabWidget>("tabWidget")->setCurrentWidget(rig.Child<QWidget>("tab_flightplan"));
    auto* browser = rig.Child<QTextBrowser>("textBrowser_flightplan");
    QStringList metars;
    // i / 100 makes eight groups of 100 identical reports, so the METAR list should hold eight
    // lines.
    for (int i = 0; i < 800; ++i) {
        metars << QStringLiteral("EDDF 1212%10Z 27015KT").arg(i / 100);
    }
    // 799 legs of 1 NM each: 800 points.
    QFlightplan dense = WithMetars(MeridianPlan(QVector<double>(799, 1.0).toList()), metars);
    // A wide ident among narrow ones, and a name whose tab and blanks must not move a cell.
    dense.waypoints[400].ident = QStringLiteral("WMWMWM");
    dense.waypoints[401].name = QStringLiteral("Far\t  away ");
    rig.window->SetFlightplan(dense);
    // Right after SetFlightplan the last point is not yet in the tab; the rest arrives from the
    // event loop.
    QVERIFY(!browser->toPlainText().contains(QStringLiteral("P799")));
    // The log of 800 points fills for seconds in a sanitizer build on a busy machine.
    QTRY_VERIFY_WITH_TIMEOUT(!rig.window->ShowingPlan(), 60000);
    const QString text = browser->toPlainText();
    // 799 legs × 6 minutes = 4794 minutes, shown as 79:54.
    QVERIFY(text.contains(QStringLiteral("79:54")));
    QVERIFY(text.contains(QStringLiteral("Fuel Total:")));

    // The lines of the table, laid out to the end, with where each of their cells begins.
    QTextDocument* document = browser->document();
    // Asking for the last block's rectangle forces layout of the whole document, so every block
    // below has a line to measure.
    document->documentLayout()->blockBoundingRect(document->lastBlock());
    QVector<QStringList> lines;
    QVector<QVector<qreal>> starts;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const QStringList cells = block.text().split(QLatin1Char('\t'));
        // Only blocks of exactly 14 tab-separated cells are table lines. A tab inside a name would
        // add a cell and drop the line from this count.
        if (cells.size() != 14) {
            continue;
        }
        const QTextLayout* layout = block.layout();
        QCOMPARE(layout->lineCount(), 1);
        QVector<qreal> x;
        int at = 0;
        for (const QString& cell : cells) {
            // The x position where each cell begins, stepping past each cell's text and its tab.
            x << layout->position().x() + layout->lineAt(0).cursorToX(at);
            at += cell.size() + 1;
        }
        lines << cells;
        starts << x;
    }
    // The head, a line per point in the plan's order, each once, and the totals.
    QCOMPARE(lines.size(), dense.waypoints.size() + 2);
    QCOMPARE(lines.first(), (QStringList{"Wayp", "Coords", "Type", "Alt", "Dir", "Dist", "Wind", "Temp", "Hdg", "TAS",
                                         "GS", "Time", "Fuel", "Remarks"}));
    for (int i = 0; i < dense.waypoints.size(); ++i) {
        QCOMPARE(lines.at(i + 1).first(), dense.waypoints.at(i).ident);
    }
    QCOMPARE(lines.at(402).last(), QStringLiteral("Far away"));
    QVERIFY(lines.last().contains(QStringLiteral("79:54")));
    // Every cell of a column begins where the column does, the wide ident's row too.
    for (int i = 2; i < lines.size(); ++i) {
        // Rows from 2 on, the totals line included, are compared with row 1, the first point's
        // row; the header is not compared.
        QVERIFY2(starts.at(i) == starts.at(1), qPrintable(lines.at(i).join(QLatin1Char('|'))));
    }
    // The METARs, a line each, a repeat once.
    const QStringList shown = text.split(QLatin1Char('\n'));
    const int metarHead = shown.indexOf(QStringLiteral("Metar"));
    QVERIFY(metarHead >= 0);
    // The eight groups follow the "Metar" heading in order, one line each.
    for (int group = 0; group < 8; ++group) {
        QCOMPARE(shown.value(metarHead + 1 + group), QStringLiteral("EDDF 1212%10Z 27015KT").arg(group));
    }
    // No ninth report line follows.
    QVERIFY(!shown.value(metarHead + 9).startsWith(QStringLiteral("EDDF")));
    // The page keeps its width when the window's changes: nothing is laid out again. The log is
    // shown from its top.
    QCOMPARE(browser->lineWrapMode(), QTextEdit::FixedPixelWidth);
    QCOMPARE(browser->verticalScrollBar()->value(), 0);
    QVERIFY(!browser->textCursor().hasSelection());

    // The same dense plan is filled again, and replaced part way through (once P40 is in) by a
    // 30-leg plan.
    rig.window->SetFlightplan(dense);
    QTRY_VERIFY(browser->toPlainText().contains(QStringLiteral("P40")));
    const QFlightplan shorter = MeridianPlan(QVector<double>(30, 1.0).toList());
    rig.window->SetFlightplan(shorter);
    QTRY_VERIFY(browser->toPlainText().contains(QStringLiteral("Fuel Total:")));
    QVERIFY(browser->toPlainText().contains(QStringLiteral("P30")));
    // The shorter plan's content replaces that of the dense plan; no point past P30 is left
    // behind.
    QVERIFY(!browser->toPlainText().contains(QStringLiteral("P31")));

    // Cleared while it fills, the tab stays empty.
    rig.window->SetFlightplan(dense);
    QTRY_VERIFY(browser->toPlainText().contains(QStringLiteral("P40")));
    rig.Button("pushButton_clear")->click();
    // Clear stops the filling at once and leaves the tab empty.
    QVERIFY(!rig.window->ShowingPlan());
    QVERIFY(browser->toPlainText().isEmpty());
}

void TestPlannerWindow::pdfRefusedWriteGivesError_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("fullDisk");
    // One write fails because the folder does not exist; the other because the file size limit
    // stops it.
    QTest::newRow("folder missing") << QStringLiteral("missing/plan.pdf") << false;
    // The last PDF of that name is there and must stay whole.
    QTest::newRow("full disk") << QStringLiteral("plan.pdf") << true;
}

void TestPlannerWindow::pdfRefusedWriteGivesError()
{
    QFETCH(QString, name);
    QFETCH(bool, fullDisk);
    WindowRig rig;
    QVERIFY(rig.ready);
    rig.window->SetFlightplan(MeridianPlan({10.0}));
    QTemporaryDir folder;
    const QString file = folder.filePath(name);
    // Old content that must survive the failed write untouched.
    const QByteArray before("the PDF of the last plan");
    if (fullDisk) {
        QFile old(file);
        QVERIFY(old.open(QIODevice::WriteOnly));
        QCOMPARE(old.write(before), qint64(before.size()));
    }
    rig.prompt.paths << file;
    // A yes is queued so that a successful write would open the file; the error path must leave it
    // unused.
    rig.prompt.answers << true;
    {
        // No file may grow past 64 bytes: far less than any PDF.
        std::optional<testsupport::FileSizeLimit> limit;
        // Held in an optional so that only the full-disk row creates a limit; its lifetime ends
        // with the braces around the export.
        if (fullDisk) {
            limit.emplace();
            limit->Apply(64);
        }
        rig.window->createPdfFlightplan();
    }
    // Told, with the file and the reason; nothing offered to open.
    QCOMPARE(rig.prompt.shown.size(), 1);
    // The failure is reported in a critical box that names the file and the reason after it.
    QCOMPARE(rig.prompt.shown.first().icon, UserPrompt::Icon::Critical);
    QVERIFY2(rig.prompt.shown.first().text.startsWith(QStringLiteral("The PDF could not be written: ") + file +
                                                      QStringLiteral(": ")),
             qPrintable(rig.prompt.shown.first().text));
    QVERIFY(rig.prompt.questions.isEmpty());
    QVERIFY(rig.opened.isEmpty());
    if (!fullDisk)
        return;
    // The last PDF whole, no leftover.
    QFile kept(file);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), before);
    // Hidden files are listed too, so a leftover temporary file beside the PDF would make the list
    // longer.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("plan.pdf")});
}

void TestPlannerWindow::pdfOpenedOnYes()
{
    WindowRig rig;
    QVERIFY(rig.ready);
    rig.window->SetFlightplan(MeridianPlan({10.0}));
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("plan.pdf"));
    rig.prompt.paths << file;
    rig.prompt.answers << true;
    rig.window->createPdfFlightplan();
    // The written file is opened through its local file URL.
    QCOMPARE(rig.opened, QList<QUrl>{QUrl::fromLocalFile(file)});
}

void TestPlannerWindow::searchWaitsForTheService()
{
    WindowRig rig(false);
    QVERIFY(rig.ready);
    // The service's root check fails before Attach, so the search button stays disabled while the
    // pasted-route button, which needs no service, is enabled.
    rig.fpd.SetFault(testsupport::FakeFlightPlanDatabase::kRoot,
                     testsupport::FakeFlightPlanDatabase::Fault::ServerError);
    rig.Attach();
    QVERIFY(!rig.Button("toolButton_RouteFlightPlanDatabase")->isEnabled());
    QVERIFY(rig.Button("toolButton_link_routefinder")->isEnabled());
}

void TestPlannerWindow::importPlanFile_data()
{
    QTest::addColumn<QString>("fixture");
    // The fixture with this replacement made (its text, then what replaces it), when there is one.
    QTest::addColumn<QStringList>("replace");
    QTest::addColumn<bool>("imported");
    // The box of a file not imported; %1 the file.
    QTest::addColumn<QString>("box");

    // %1 is replaced by the file's path in native separators when the rows are checked.
    const QString wrongFormat = QStringLiteral("Wrong flight plan format: %1");
    QTest::newRow("FSX plan") << "flightplanner/planfiles/pacific_fsx.pln" << QStringList() << true << QString();
    QTest::newRow("X-Plane plan") << "flightplanner/planfiles/pacific.fms" << QStringList() << false << wrongFormat;
    QTest::newRow("junk") << "flightplanner/routefinder.txt" << QStringList() << false << wrongFormat;
    // No fixture and so no path queued: the chooser returns nothing and nothing is imported or
    // reported.
    QTest::newRow("cancelled") << "" << QStringList() << false << QString();
    // A word of 1 MB took the route box minutes to lay out.
    QTest::newRow("FSX plan with an ident of 1 MB")
        << "flightplanner/planfiles/pacific_fsx.pln"
        << QStringList{"<ICAOIdent>RIC</ICAOIdent>",
                       "<ICAOIdent>" + QString(1 << 20, QLatin1Char('R')) + "</ICAOIdent>"}
        << false
        << "Can not read flight plan %1: the ident of point 3 is 1048576 characters long, longer than any real one (at "
           "most 256)";
}

void TestPlannerWindow::importPlanFile()
{
    QFETCH(QString, fixture);
    QFETCH(QStringList, replace);
    QFETCH(bool, imported);
    QFETCH(QString, box);
    WindowRig rig;
    QVERIFY(rig.ready);
    // The plan in use before the import, which the failing rows must leave in place.
    const QFlightplan before = MeridianPlan({10.0, 20.0});
    rig.window->SetFlightplan(before);
    const QString routeBefore = rig.RouteText();
    rig.calculatedPlans.clear();
    QTemporaryDir folder;
    QString path;
    if (!fixture.isEmpty()) {
        // Written under the fixture's own file name, so the format is judged by name and content
        // as a user's file would be.
        path = folder.filePath(QFileInfo(fixture).fileName());
        QByteArray bytes = testsupport::ReadData(fixture);
        if (!replace.isEmpty()) {
            bytes.replace(replace.at(0).toUtf8(), replace.at(1).toUtf8());
        }
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), qint64(bytes.size()));
        file.close();
        rig.prompt.paths = QStringList{path};
    }

    rig.Button("pushButton_importFP")->click();
    QVERIFY(rig.WaitForJob());

    // The chooser is offered exactly once, even in the cancelled row.
    QCOMPARE(rig.prompt.choosers.size(), 1);
    QCOMPARE(rig.prompt.choosers.first().title, QStringLiteral("Import Flightplan"));
    QVERIFY(!rig.window->IsBusy());
    const QFlightplan shown = rig.window->GetFlightplan();
    if (imported) {
        QVERIFY(rig.prompt.shown.isEmpty());
        QCOMPARE(rig.calculatedPlans.size(), 1);
        QCOMPARE(Idents(shown.waypoints), Idents(testsupport::PacificPlan().waypoints));
        QCOMPARE(Idents(rig.calculatedPlans.first().waypoints), Idents(shown.waypoints));
        QCOMPARE(rig.TablePoints(), shown.waypoints.size());
        QCOMPARE(rig.Child<TableWidgetWaypoints>("tableWidget_waypoints")
                     ->item(1, TableWidgetWaypoints::ColumnWaypoint)
                     ->text()
                     .trimmed(),
                 QStringLiteral("SY"));
        // The imported plan's departure is written into the entry field.
        QCOMPARE(rig.Edit("lineEdit_dep")->text(), QStringLiteral("YSSY"));
        return;
    }
    QStringList boxes;
    for (const testsupport::FakePrompt::Shown& box : rig.prompt.shown) {
        boxes << box.title + QStringLiteral(": ") + box.text;
    }
    QCOMPARE(boxes, box.isEmpty()
                        ? QStringList()
                        : QStringList{QStringLiteral("Flight plan Error: ") + box.arg(QDir::toNativeSeparators(path))});
    QVERIFY(rig.calculatedPlans.isEmpty());
    // The plan in use stays, in every view.
    QCOMPARE(Idents(shown.waypoints), Idents(before.waypoints));
    QCOMPARE(rig.TablePoints(), before.waypoints.size());
    QCOMPARE(rig.RouteText(), routeBefore);
}

void TestPlannerWindow::pasteRouteFinder_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("idents");
    QTest::addColumn<QString>("airports");
    QTest::addColumn<QString>("message");

    const QString sample = QString::fromUtf8(testsupport::ReadData(QStringLiteral("flightplanner/routefinder.txt")));
    // The idents of the plan shown before the paste, START and P1, which the failing rows keep.
    const QStringList before = Idents(MeridianPlan({10.0}).waypoints);
    // The first and last points are airports: the plan's departure and destination.
    QTest::newRow("sample") << sample << int(QDialog::Accepted)
                            << QStringList{"EDDF", "TAU", "NVO", "DENUT", "KOK", "EGLL"} << "EDDF EGLL" << QString();
    QTest::newRow("no point: said, and the plan kept")
        << QStringLiteral("nothing to read\n") << int(QDialog::Accepted) << before << "EDDF EDDE"
        << "No RouteFinder route in the pasted text";
    QTest::newRow("cancelled") << sample << int(QDialog::Rejected) << before << "EDDF EDDE" << QString();
}

void TestPlannerWindow::pasteRouteFinder()
{
    QFETCH(QString, text);
    QFETCH(int, answer);
    QFETCH(QStringList, idents);
    QFETCH(QString, airports);
    QFETCH(QString, message);
    WindowRig rig;
    QVERIFY(rig.ready);
    rig.window->SetFlightplan(MeridianPlan({10.0}));
    bool busy = false;
    // Records whether the window was busy while the dialog was open, then fills the dialog's text
    // edit with the row's text and returns the row's answer.
    rig.runner.onDialog = [&](QDialog& dialog) {
        busy = rig.window->IsBusy();
        qobject_cast<QPlainTextEdit*>(dialog.findChild<QPlainTextEdit*>())->setPlainText(text);
        return answer;
    };

    rig.Button("toolButton_link_routefinder")->click();
    // Every row is waited for before checks; rows that start no job pass at once.
    QVERIFY(rig.WaitForJob());

    QCOMPARE(rig.runner.dialogTitles, QStringList{QStringLiteral("Copy and Paste route from Routefinder")});
    QVERIFY(busy);
    QVERIFY(!rig.window->IsBusy());
    const QFlightplan shown = rig.window->GetFlightplan();
    QCOMPARE(Idents(shown.waypoints), idents);
    QCOMPARE(rig.TablePoints(), idents.size());
    QCOMPARE(shown.departure.ident + QLatin1Char(' ') + shown.destination.ident, airports);
    QCOMPARE(rig.prompt.shown.size(), message.isEmpty() ? 0 : 1);
    if (!message.isEmpty()) {
        QVERIFY2(rig.prompt.shown.first().text.startsWith(message), qPrintable(rig.prompt.shown.first().text));
        return;
    }
    if (answer == QDialog::Accepted) {
        // The pasted route flies the level of the altitude field (the plan before it cruised at
        // 5,000 ft), never 0 ft; the window shows its airports.
        QCOMPARE(shown.cruisingAltitude, 5000);
        QCOMPARE(rig.Edit("lineEdit_altitude")->text(), QStringLiteral("FL050"));
        for (int i = 1; i + 1 < shown.waypoints.size(); ++i) {
            QCOMPARE(shown.waypoints.at(i).elevation, 5000);
        }
        QCOMPARE(rig.Edit("lineEdit_dep")->text(), QStringLiteral("EDDF"));
        QCOMPARE(rig.Edit("lineEdit_dest")->text(), QStringLiteral("EGLL"));
        // The first point is typed as an airport, since it is the departure.
        QCOMPARE(shown.waypoints.first().type, WaypointKind::Airport);
    }
}

void TestPlannerWindow::searchDatabase_data()
{
    using Fault = testsupport::FakeFlightPlanDatabase::Fault;
    QTest::addColumn<QString>("departure");
    QTest::addColumn<int>("fault");
    QTest::addColumn<int>("dialogs");
    QTest::addColumn<int>("planId");
    QTest::addColumn<QString>("message");

    // A three-character departure sends no request and asks for airports. A lower-case departure
    // of four characters searches and opens the choice. A server error is reported only by the red
    // line, with no box.
    QTest::newRow("short departure") << "EDD" << int(Fault::None) << 0 << -1 << "Please enter Dep/Dest Airport";
    QTest::newRow("chosen") << "eddf" << int(Fault::None) << 1 << 1001 << "";
    // The provider's own error line is the only report.
    QTest::newRow("server error") << "EDDF" << int(Fault::ServerError) << 0 << -1 << "color:red";
}

void TestPlannerWindow::searchDatabase()
{
    QFETCH(QString, departure);
    QFETCH(int, fault);
    QFETCH(int, dialogs);
    QFETCH(int, planId);
    QFETCH(QString, message);
    WindowRig rig;
    QVERIFY(rig.ready);
    rig.window->SetFlightplan(MeridianPlan({10.0}));
    rig.Type("lineEdit_dep", departure);
    // The destination is set with setText, not typed, so the search takes the field's text as it
    // stands.
    rig.Edit("lineEdit_dest")->setText(QStringLiteral("EDDM"));
    const QFlightplan before = rig.window->GetFlightplan();
    // Plans calculated during setup are dropped, so a count of one means the search's plan.
    rig.calculatedPlans.clear();
    rig.fpd.SetFault(testsupport::FakeFlightPlanDatabase::kSearch,
                     static_cast<testsupport::FakeFlightPlanDatabase::Fault>(fault));
    rig.fpd.ClearRequests();
    bool busy = false;
    rig.runner.onDialog = [&](QDialog& dialog) {
        busy = rig.window->IsBusy();
        dialog.findChild<QTableWidget*>()->selectRow(0);
        return int(QDialog::Accepted);
    };

    rig.Button("toolButton_RouteFlightPlanDatabase")->click();
    QVERIFY(rig.WaitForJob());

    QCOMPARE(rig.runner.dialogs, dialogs);
    QVERIFY(rig.prompt.shown.isEmpty());
    QVERIFY(!rig.window->IsBusy());
    QVERIFY(rig.Child<QLabel>("label_progress")->text().contains(message));
    // A request is sent only when the departure has at least four characters.
    QCOMPARE(rig.fpd.Paths().contains(testsupport::FakeFlightPlanDatabase::kSearch), departure.size() >= 4);
    const QFlightplan shown = rig.window->GetFlightplan();
    if (planId < 0) {
        QVERIFY(rig.calculatedPlans.isEmpty());
        QCOMPARE(Idents(shown.waypoints), Idents(before.waypoints));
        return;
    }
    QVERIFY(busy);
    QCOMPARE(rig.calculatedPlans.size(), 1);
    QCOMPARE(shown.planId, planId);
    QCOMPARE(rig.TablePoints(), shown.waypoints.size());
    // The airport names come from the database's plan, not from the entry fields.
    QCOMPARE(rig.Edit("lineEdit_dep_name")->text(), QStringLiteral("Frankfurt Main"));
    QCOMPARE(rig.Edit("lineEdit_dest_name")->text(), QStringLiteral("Munich"));
}

void TestPlannerWindow::searchAnswerComesBySignal_data()
{
    QTest::addColumn<bool>("closed");
    // answered lets the held reply arrive to an open window; window closed closes the window while
    // the reply is still held.
    QTest::newRow("answered") << false;
    // The answer to a closed window opens no choice.
    QTest::newRow("window closed") << true;
}

void TestPlannerWindow::searchAnswerComesBySignal()
{
    QFETCH(bool, closed);
    WindowRig rig;
    QVERIFY(rig.ready);
    rig.EnterAirports(QStringLiteral("EDDF"), QStringLiteral("EDDM"));
    rig.calculatedPlans.clear();
    // The search reply is held until release, so the window must stay responsive while waiting.
    rig.fpd.SetFault(testsupport::FakeFlightPlanDatabase::kSearch, testsupport::FakeFlightPlanDatabase::Fault::Hold);
    rig.runner.onDialog = [](QDialog& dialog) {
        dialog.findChild<QTableWidget*>()->selectRow(0);
        return int(QDialog::Accepted);
    };
    // The reply is held for seconds, which the old window waited out; a second late is that wait,
    // not a loaded machine.
    testsupport::LateTickCounter watch(1000);
    watch.Start();
    rig.Button("toolButton_RouteFlightPlanDatabase")->click();
    QVERIFY(rig.window->SearchPending());
    QVERIFY(rig.window->IsBusy());
    QVERIFY(!rig.Button("toolButton_RouteFlightPlanDatabase")->isEnabled());
    QVERIFY(rig.Child<QProgressBar>("progressBar")->isVisibleTo(rig.window.get()));
    // The message line names the search and its two airports.
    QVERIFY(rig.Child<QLabel>("label_progress")->text().contains("search route EDDF-EDDM"));

    QTRY_VERIFY(rig.fpd.Paths().contains(testsupport::FakeFlightPlanDatabase::kSearch));
    const int ticksBefore = watch.Ticks();
    QTRY_VERIFY(watch.Ticks() >= ticksBefore + 20);
    // Still pending after twenty ticks, and no dialog opened yet.
    QVERIFY(rig.window->SearchPending());
    QCOMPARE(rig.runner.dialogs, 0);
    if (closed) {
        // Closing the window drops the pending search and the busy state at once.
        rig.window->close();
        QVERIFY(!rig.window->SearchPending());
        QVERIFY(!rig.window->IsBusy());
    }
    // Releases the held reply; for the closed window it arrives to nothing.
    rig.fpd.release();
    QVERIFY(rig.WaitForJob());
    QCOMPARE(watch.LateTicks(), 0);
    QVERIFY(!rig.window->IsBusy());
    if (closed) {
        // Whatever comes back, nothing is shown for it.
        QCOMPARE(rig.runner.dialogs, 0);
        QVERIFY(rig.calculatedPlans.isEmpty());
        return;
    }
    QCOMPARE(rig.runner.dialogs, 1);
    QCOMPARE(rig.calculatedPlans.size(), 1);
    QCOMPARE(rig.window->GetFlightplan().planId, 1001);
}

void TestPlannerWindow::exportKeepsTheChosenRunways()
{
    WindowRig rig;
    QVERIFY(rig.ready);
    rig.EnterAirports(QStringLiteral("EDDF"), QStringLiteral("EDFH"));
    // Departure runway 25C and destination runway 21 are chosen before the route is created.
    rig.Combo("comboBox_DepRunway")->setCurrentText(QStringLiteral("25C"));
    rig.Combo("comboBox_DestRunway")->setCurrentText(QStringLiteral("21"));
    rig.Button("toolButton_createRoute")->click();
    QTemporaryDir folder;
    // The export folder is taken from the settings; the dialog handler checks the box for this
    // format and accepts.
    rig.services.settings->setPathExportAerosoftAirbusFp(folder.path());
    rig.runner.onDialog = [](QDialog& dialog) {
        dialog.findChild<QCheckBox*>(QStringLiteral("checkBox_aerosoftAirbusFP"))->setChecked(true);
        return int(QDialog::Accepted);
    };
    rig.Button("pushButton_exportFP")->click();
    QFile flp(folder.filePath(QStringLiteral("EDDFEDFH.flp")));
    QVERIFY(flp.open(QIODevice::ReadOnly));
    const QByteArray written = flp.readAll();
    // The file is named from the two idents, and its runway lines are CRLF-terminated and join
    // each ident to its chosen runway.
    QVERIFY2(written.contains("\r\nRwyDep=EDDF25C\r\nRwyArr=EDFH21\r\n"), written.constData());

    // Another destination: its runway is the one shown for it, never the old airport's.
    rig.Type("lineEdit_dest", QStringLiteral("EGLL"));
    QCOMPARE(rig.window->GetFlightplan().destinationRunway, rig.Combo("comboBox_DestRunway")->currentText());
    // 09L is EGLL's first runway in the rig's data, selected when the airport is entered.
    QCOMPARE(rig.window->GetFlightplan().destinationRunway, QStringLiteral("09L"));
}

void TestPlannerWindow::typedRouteTakesAnAirportBetween()
{
    // Paris Charles de Gaulle flown over on the way from EDDF to EGLL, typed into the route box.
    WindowRig rig;
    QVERIFY(rig.ready);
    rig.EnterAirports(QStringLiteral("EDDF"), QStringLiteral("EGLL"));
    auto* route = rig.Child<QPlainTextEdit>("plainTextEdit_route");
    // Focused and typed with key events, so the route box sees real input rather than
    // setPlainText.
    route->setFocus();
    QTest::keyClicks(route, QStringLiteral("EDDF LFPG EGLL"));
    rig.Button("toolButton_createRoute")->click();
    QVERIFY2(rig.prompt.shown.isEmpty(), qPrintable(rig.prompt.shown.value(0).text));
    const QFlightplan plan = rig.window->GetFlightplan();
    QCOMPARE(Idents(plan.waypoints), (QStringList{"EDDF", "LFPG", "EGLL"}));
    // An airport typed between the two ends stays an airport waypoint.
    QCOMPARE(plan.waypoints.at(1).type, WaypointKind::Airport);
    QCOMPARE(plan.destination.ident, QStringLiteral("EGLL"));
}

void TestPlannerWindow::exportedPlanImportedBack()
{
    WindowRig rig;
    QVERIFY(rig.ready);
    rig.Combo("comboBox_aircraft_type")->setCurrentIndex(1);
    rig.window->SetFlightplan(testsupport::PacificPlan());
    // The plan is calculated first, so the exported file carries a calculated plan.
    rig.window->OnCalculateFP();
    QVERIFY(rig.WaitForJob());
    const QFlightplan calculated = rig.window->GetFlightplan();
    QVERIFY(calculated.waypoints.last().groundSpeed > 0);

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("roundtrip.pln"));
    // The export dialog checks only the checkBox_FSX option; its single save path is queued below.
    rig.runner.onDialog = [](QDialog& dialog) {
        dialog.findChild<QCheckBox*>(QStringLiteral("checkBox_FSX"))->setChecked(true);
        return int(QDialog::Accepted);
    };
    rig.prompt.paths = QStringList{path};
    rig.Button("pushButton_exportFP")->click();
    QVERIFY(QFileInfo::exists(path));

    // Cleared and the calculated plans dropped, so what follows comes only from the file.
    rig.window->OnClearFP();
    rig.calculatedPlans.clear();
    rig.prompt.paths = QStringList{path};
    rig.Button("pushButton_importFP")->click();
    QVERIFY(rig.WaitForJob());
    QVERIFY(rig.prompt.shown.isEmpty());
    QCOMPARE(rig.calculatedPlans.size(), 1);
    const QFlightplan back = rig.window->GetFlightplan();

    // Positions go out truncated to the second.
    const auto samePlace = [](const QStation& a, const QStation& b) {
        // 1.0 / 3600 of a degree is one arc second, the precision the file keeps.
        return qAbs(a.lat - b.lat) <= 1.0 / 3600 && qAbs(a.lon - b.lon) <= 1.0 / 3600;
    };
    QCOMPARE(back.departure.ident, calculated.departure.ident);
    QCOMPARE(back.destination.ident, calculated.destination.ident);
    QCOMPARE(Idents(back.waypoints), Idents(calculated.waypoints));
    for (int i = 0; i < back.waypoints.size(); ++i) {
        const QWaypoint& point = back.waypoints.at(i);
        QCOMPARE(point.type, calculated.waypoints.at(i).type);
        QVERIFY2(samePlace(point, calculated.waypoints.at(i)), qPrintable(point.ident));
    }
}

void TestPlannerWindow::databasePlanExported()
{
    WindowRig rig;
    QVERIFY(rig.ready);
    rig.EnterAirports(QStringLiteral("EDDF"), QStringLiteral("EDDM"));
    rig.runner.onDialog = [](QDialog& dialog) {
        dialog.findChild<QTableWidget*>()->selectRow(0);
        return int(QDialog::Accepted);
    };
    rig.Button("toolButton_RouteFlightPlanDatabase")->click();
    QVERIFY(rig.WaitForJob());
    const QFlightplan shown = rig.window->GetFlightplan();
    // The database's fake serves plan 1001 as its first result.
    QCOMPARE(shown.planId, 1001);
    // The plan states FL240; its first and last nodes are the airports.
    QCOMPARE(shown.cruisingAltitude, 24000);
    QCOMPARE(rig.Edit("lineEdit_altitude")->text(), QStringLiteral("FL240"));
    QCOMPARE(rig.Edit("lineEdit_dep")->text(), QStringLiteral("EDDF"));
    QCOMPARE(rig.Edit("lineEdit_dest")->text(), QStringLiteral("EDDM"));
    // QCOMPARE on doubles uses fuzzy comparison, so these four-decimal positions compare as given.
    QCOMPARE(shown.departure.lat, 50.0333);
    QCOMPARE(shown.departure.lon, 8.5706);
    QCOMPARE(shown.destination.lat, 48.3538);
    QCOMPARE(shown.destination.lon, 11.7861);

    QTemporaryDir folder;
    rig.runner.onDialog = [](QDialog& dialog) {
        dialog.findChild<QCheckBox*>(QStringLiteral("checkBox_FSX"))->setChecked(true);
        dialog.findChild<QCheckBox*>(QStringLiteral("checkBox_FS2004"))->setChecked(true);
        return int(QDialog::Accepted);
    };
    const QString fsx = folder.filePath(QStringLiteral("fsx.pln"));
    const QString fs9 = folder.filePath(QStringLiteral("fs9.pln"));
    // Two formats are checked, so two paths are queued, taken in order.
    rig.prompt.paths = QStringList{fsx, fs9};
    rig.Button("pushButton_exportFP")->click();
    QVERIFY(rig.prompt.shown.isEmpty());

    const auto read = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QString fsxText = QString::fromUtf8(read(fsx));
    // Worked positions: 0.0333° is 119.88 arc seconds, written 2' 0". 0.5706° is 2054.16, written
    // 34' 14". 0.3538° is 1273.68, written 21' 14". 0.7861° is 2829.96, written 47' 10".
    QVERIFY(fsxText.contains(QStringLiteral("<CruisingAlt>24000</CruisingAlt>")));
    // The database's 50.0333 8.5706 and 48.3538 11.7861, to the nearest second.
    QVERIFY(fsxText.contains(QStringLiteral("<DepartureLLA>N50\u00b0 2' 0\",E8\u00b0 34' 14\",")));
    QVERIFY(fsxText.contains(QStringLiteral("<DestinationLLA>N48\u00b0 21' 14\",E11\u00b0 47' 10\",")));
    // The second file is read as Latin-1 and writes '*' where the first writes the degree sign.
    const QString fs9Text = QString::fromLatin1(read(fs9));
    QVERIFY(fs9Text.contains(QStringLiteral("cruising_altitude=24000\r\n")));
    QVERIFY(fs9Text.contains(QStringLiteral("departure_id=EDDF, N50* 2' 0\", E8* 34' 14\", ")));
    QVERIFY(fs9Text.contains(QStringLiteral("destination_id=EDDM, N48* 21' 14\", E11* 47' 10\", ")));
    // No point of the route at the plan's 0 ft.
    QVERIFY(!fsxText.contains(QStringLiteral("+0.00<")));
}

// Creates the application object and runs every slot. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestPlannerWindow)
#include "tst_plannerwindow.moc"

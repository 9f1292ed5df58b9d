/*
 * Drives RouteImport, which brings a plan into the window from a plan file, from a pasted
 * RouteFinder text or from a FlightPlanDatabase route search, with fakes in place of the user and
 * the network. FakePrompt answers file choosers and records message boxes, ScriptedRunner plays
 * each dialog through onDialog instead of showing it, and a PlannerSearchRig holds the worker,
 * settings, route provider, fake server and the plans calculated. init rebuilds all of them before
 * each test, so a test sees only its own prompts, requests and calculations. Search runs a route
 * search in its two steps, StartSearch and then TakeSearchResult on m_plan once the provider has
 * sent sigFlightplans.
 */
#include <QtTest>

#include <QHeaderView>
#include <QTableWidget>

#include <functional>
#include <memory>

#include "plannerui/dialogroutefinder.h"
#include "plannerui/dialogroutes.h"
#include "plannerui/routeimport.h"
#include "services/settings.h"
#include "support/fakeprompt.h"
#include "support/fpdrequests.h"
#include "support/plannersearchrig.h"
#include "support/sampleplans.h"
#include "support/scriptedrunner.h"
#include "support/testdata.h"

using testsupport::FakeFlightPlanDatabase;
using testsupport::FakePrompt;
using SearchEnd = RouteImport::SearchEnd;

// Lets these enum types be columns of QTest data tables and be read with QFETCH.
Q_DECLARE_METATYPE(RouteImport::SearchEnd)
Q_DECLARE_METATYPE(testsupport::FakeFlightPlanDatabase::Fault)

namespace {

// The titles of DialogRoutes and DialogRouteFinder; the runner's dialogTitles shows which of them
// an import opened.
const QString kRoutesTitle = QStringLiteral("Nimbrava - Routes, Please select a route");
const QString kPasteTitle = QStringLiteral("Copy and Paste route from Routefinder");

// A plan the window holds before an import.
QFlightplan WindowPlan()
{
    // The two-airport sample with a title of its own, so m_plan.title tells whether an import
    // replaced the plan.
    QFlightplan plan = testsupport::TwoAirportsPlan();
    plan.title = QStringLiteral("held by the window");
    return plan;
}

} // namespace

// Each slot runs after init, and a _data slot supplies the rows for the slot of the same name.
class TestRouteImport : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void importFile_data();
    void importFile();
    void pasted_data();
    void pasted();
    void searchNeedsBothAirports_data();
    void searchNeedsBothAirports();
    void searchInCapitals();
    void searchChoice_data();
    void searchChoice();
    void searchWithoutResult_data();
    void searchWithoutResult();

private:
    SearchEnd Search(const QString& departure, const QString& destination);
    // Builds a new RouteImport on each call over the test's own worker, settings, prompt and
    // runner, so whatever one import leaves for the next, such as the import folder in importFile,
    // is read back through them.
    RouteImport Import()
    {
        return RouteImport(&m_rig->worker, m_aircraft, *m_rig->services.settings, m_prompt, m_runner, nullptr);
    }

    std::unique_ptr<testsupport::PlannerSearchRig> m_rig;
    FakePrompt m_prompt;
    testsupport::ScriptedRunner m_runner;
    QFlightplan m_plan;
    // The profile the imported plans are calculated with: none chosen.
    FlightplanWorker::Aircraft m_aircraft;
    QStringList m_messages;
    QStringList m_log;
};

void TestRouteImport::init()
{
    // The old rig is destroyed before the new one is built, so two rigs never exist at once.
    m_rig.reset();
    m_rig = std::make_unique<testsupport::PlannerSearchRig>();
    m_prompt = FakePrompt();
    m_runner = testsupport::ScriptedRunner();
    m_plan = WindowPlan();
    m_messages.clear();
    m_log.clear();
}

// Returns MissingAirport when StartSearch refuses to start, Failed when no result arrives within
// 10 s, and otherwise what TakeSearchResult decides. Messages for the user go to m_messages, log
// lines to m_log as "level text".
SearchEnd TestRouteImport::Search(const QString& departure, const QString& destination)
{
    // Connected before StartSearch so that the provider's answer is recorded.
    QSignalSpy found(m_rig->provider.get(), &RouteFPD::sigFlightplans);
    const bool started = Import().StartSearch(
        *m_rig->provider, departure, destination, [this](const QString& text) { m_messages << text; },
        [this](const QString& text, int level) { m_log << QStringLiteral("%1 %2").arg(level).arg(text); });
    if (!started) {
        return SearchEnd::MissingAirport;
    }
    if (!found.wait(10000)) {
        return SearchEnd::Failed;
    }
    // The first emission carries an int and then the plan list; TakeSearchResult may replace
    // m_plan with the chosen plan.
    return Import().TakeSearchResult(*m_rig->provider, found.first().at(0).toInt(),
                                     found.first().at(1).value<QList<QFlightplan>>(), m_plan);
}

void TestRouteImport::importFile_data()
{
    // bytes are written to a file called name; imported is what ImportFile must return; message is
    // the box text, with %1 for the file's native path.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("imported");
    QTest::addColumn<QString>("message");

    const QString wrongFormat = QStringLiteral("Wrong flight plan format: %1");
    const QString noWaypoints = QStringLiteral("No waypoints in flight plan %1");
    const QByteArray fsx = testsupport::ReadData(QStringLiteral("flightplanner/planfiles/pacific_fsx.pln"));
    QTest::newRow("FSX plan") << fsx << "pacific.PLN" << true << "";
    QTest::newRow("FS2004 plan") << testsupport::ReadData(QStringLiteral("flightplanner/planfiles/pacific_fs9.pln"))
                                 << "pacific.pln" << true << "";
    QTest::newRow("X-Plane plan") << testsupport::ReadData(QStringLiteral("flightplanner/planfiles/pacific.fms"))
                                  << "pacific.fms" << false << wrongFormat;
    // Text plus two control bytes, readable as no known plan format.
    QTest::newRow("junk") << QByteArray("not a flight plan\n\x01\x02") << "junk.pln" << false << wrongFormat;
    QTest::newRow("FSX plan without waypoints")
        << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<SimBase.Document Type=\"AceXML\" version=\"1,0\">"
                      "<Descr>AceXML Document</Descr><FlightPlan.FlightPlan><Title>EDDF to EDDM</Title>"
                      "<DepartureID>EDDF</DepartureID><DestinationID>EDDM</DestinationID>"
                      "</FlightPlan.FlightPlan></SimBase.Document>")
        << "empty.pln" << false << noWaypoints;
    // Read, then refused before the route box, the log or a calculation sees it.
    QByteArray longIdent = fsx;
    longIdent.replace("<ICAOIdent>RIC</ICAOIdent>", "<ICAOIdent>" + QByteArray(1 << 20, 'R') + "</ICAOIdent>");
    QTest::newRow("FSX plan with an ident of 1 MB")
        << longIdent << "long.pln" << false
        << "Can not read flight plan %1: the ident of point 3 is 1048576 characters long, longer than any real one "
           "(at most 256)";
    // An FS2004 header with departure and destination but no waypoint lines.
    QTest::newRow("FS2004 plan without waypoints")
        << QByteArray("[flightplan]\r\ntitle=EDDF to EDDM\r\n"
                      "departure_id=EDDF, N50* 1.98', E8* 34.22', +000364.00\r\n"
                      "destination_id=EDDM, N48* 21.23', E11* 47.17', +001487.00\r\n")
        << "empty9.pln" << false << noWaypoints;
}

// Writes the bytes to a temporary file, lets the prompt answer with its path, and imports it
// twice: the first time to see the result, the second to see which folder the chooser then opens
// in.
void TestRouteImport::importFile()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, name);
    QFETCH(bool, imported);
    QFETCH(QString, message);
    QTemporaryDir folder;
    const QString path = folder.filePath(name);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    Settings& settings = *m_rig->services.settings;
    // The user's Prepar3D export folder: the first import starts there.
    const QString exportFolder = QStringLiteral("/p3d/plans");
    settings.setPathFlightplanP3D(exportFolder);
    m_prompt.paths = QStringList{path};

    // WaitForJob lets the worker finish any calculation the import started before the results are
    // read.
    QCOMPARE(Import().ImportFile(), imported);
    QVERIFY(testsupport::WaitForJob(m_rig->worker));

    QCOMPARE(m_prompt.choosers.size(), 1);
    QCOMPARE(m_prompt.choosers.first().chooser, FakePrompt::Chooser::OpenFile);
    QCOMPARE(m_prompt.choosers.first().title, QStringLiteral("Import Flightplan"));
    QCOMPARE(m_prompt.choosers.first().folder, exportFolder);
    QCOMPARE(m_prompt.choosers.first().filter,
             QStringLiteral("FS2004/FSX/XPlane Flightplan files (*.pln *.fms *.PLN *.FMS)"));
    // The next import starts where this one chose, whether or not the file could be read; the
    // export folder stays the user's.
    QCOMPARE(settings.getPathFlightplanP3D(), exportFolder);
    // Canonical paths, so a link in the temporary folder's path does not fail the comparison.
    QCOMPARE(QDir(settings.getPathFlightplanImport()).canonicalPath(), QDir(folder.path()).canonicalPath());
    // The second import only shows where its chooser opens; it returns false.
    QVERIFY(!Import().ImportFile());
    QCOMPARE(m_prompt.choosers.size(), 2);
    QCOMPARE(QDir(m_prompt.choosers.last().folder).canonicalPath(), QDir(folder.path()).canonicalPath());
    QCOMPARE(settings.getPathFlightplanP3D(), exportFolder);

    const QList<QFlightplan>& shown = m_rig->calculatedPlans;
    // A taken file brings no box and one calculation, with the Pacific sample's points and YSSY as
    // departure.
    if (imported) {
        QVERIFY(m_prompt.shown.isEmpty());
        QCOMPARE(shown.size(), 1);
        QCOMPARE(testsupport::Idents(shown.first().waypoints),
                 testsupport::Idents(testsupport::PacificPlan().waypoints));
        QCOMPARE(m_rig->worker.LastPlan().departure.ident, QStringLiteral("YSSY"));
    } else {
        QVERIFY(shown.isEmpty());
        QCOMPARE(m_prompt.shown.size(), 1);
        QCOMPARE(m_prompt.shown.first().icon, UserPrompt::Icon::Warning);
        QCOMPARE(m_prompt.shown.first().title, QStringLiteral("Flight plan Error"));
        // The file and why it was not taken.
        QCOMPARE(m_prompt.shown.first().text, message.arg(QDir::toNativeSeparators(path)));
    }
}

void TestRouteImport::pasted_data()
{
    // answer is what the paste dialog returns; replaced is what PasteRouteFinder must return;
    // idents are the route's points afterwards; leftOut is a point named in the box that reports
    // it.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("replaced");
    QTest::addColumn<QStringList>("idents");
    QTest::addColumn<QString>("leftOut");
    // The box of a pasted text that is not taken.
    QTest::addColumn<QString>("refused");

    const QString sample = QString::fromUtf8(testsupport::ReadData(QStringLiteral("flightplanner/routefinder.txt")));
    QTest::newRow("sample") << sample << int(QDialog::Accepted) << true
                            << QStringList{"EDDF", "TAU", "NVO", "DENUT", "KOK", "EGLL"} << QString() << QString();
    // A point printed on the other side of the world is no point of this route.
    QString farAway = sample;
    // Moves one point's printed position from N50° E007° to S33° E151°; NVO is the ident the
    // expected list loses.
    farAway.replace(QStringLiteral("N50\u00b045'01.00\" E007\u00b009'43.00\""),
                    QStringLiteral("S33\u00b045'01.00\" E151\u00b009'43.00\""));
    QTest::newRow("a point far off the route")
        << farAway << int(QDialog::Accepted) << true << QStringList{"EDDF", "TAU", "DENUT", "KOK", "EGLL"} << "NVO"
        << QString();
    // Said in a box; the plan stays.
    QTest::newRow("no point") << QStringLiteral("nothing to read\n") << int(QDialog::Accepted) << false << QStringList()
                              << QString() << "No RouteFinder route in the pasted text";
    QString longName = sample;
    // The name NOERVENICH becomes 1048576 'N's, the count the refusal quotes.
    longName.replace(QStringLiteral("NOERVENICH"), QString(1 << 20, QLatin1Char('N')));
    QTest::newRow("a name of 1 MB") << longName << int(QDialog::Accepted) << false << QStringList() << QString()
                                    << "The pasted RouteFinder route is not taken: the name of point 3 is 1048576 "
                                       "characters long, longer than any real one (at most 256).";
    // Cancelled: no box and no change, even though the text is valid.
    QTest::newRow("cancelled") << sample << int(QDialog::Rejected) << false << QStringList() << QString() << QString();
}

void TestRouteImport::pasted()
{
    QFETCH(QString, text);
    QFETCH(int, answer);
    QFETCH(bool, replaced);
    QFETCH(QStringList, idents);
    QFETCH(QString, leftOut);
    QFETCH(QString, refused);
    // Instead of showing the paste dialog, the runner fills it with the row's text and returns the
    // row's answer as its result.
    m_runner.onDialog = [&](QDialog& dialog) {
        qobject_cast<DialogRouteFinder*>(&dialog)->SetText(text);
        return answer;
    };

    QCOMPARE(Import().PasteRouteFinder(m_plan), replaced);
    QVERIFY(testsupport::WaitForJob(m_rig->worker));
    QCOMPARE(m_runner.dialogTitles, QStringList{kPasteTitle});
    if (!replaced) {
        QCOMPARE(m_plan.title, WindowPlan().title);
        QVERIFY(m_rig->calculatedPlans.isEmpty());
        // A refusal shows one Warning box, and a cancel shows none. The text is matched by its
        // start only, and at most 300 characters are printed on failure, as the long-name text can
        // be huge.
        QCOMPARE(m_prompt.shown.size(), refused.isEmpty() ? 0 : 1);
        if (!refused.isEmpty()) {
            QCOMPARE(int(m_prompt.shown.first().icon), int(UserPrompt::Icon::Warning));
            QVERIFY2(m_prompt.shown.first().text.startsWith(refused),
                     qPrintable(m_prompt.shown.first().text.left(300)));
        }
        return;
    }
    QCOMPARE(m_prompt.shown.size(), leftOut.isEmpty() ? 0 : 1);
    if (!leftOut.isEmpty()) {
        QCOMPARE(m_prompt.shown.first().text,
                 QStringLiteral("Left out of the route: %1 (too far from the rest of the route)").arg(leftOut));
    }
    // Without navigation data no point is known as an airport.
    QVERIFY(m_plan.departure.ident.isEmpty());
    QVERIFY(m_plan.destination.ident.isEmpty());
    // The pasted route flies the window's cruise level, never 0 ft.
    QCOMPARE(m_plan.cruisingAltitude, WindowPlan().cruisingAltitude);
    // The pasted route replaces the whole plan, so the window's title goes.
    QVERIFY(m_plan.title.isEmpty());
    QCOMPARE(testsupport::Idents(m_plan.waypoints), idents);
    // The taken route is sent for calculation once, with the same points.
    QCOMPARE(m_rig->calculatedPlans.size(), idents.isEmpty() ? 0 : 1);
    if (!idents.isEmpty()) {
        QCOMPARE(testsupport::Idents(m_rig->calculatedPlans.first().waypoints), idents);
    }
}

void TestRouteImport::searchNeedsBothAirports_data()
{
    QTest::addColumn<QString>("departure");
    QTest::addColumn<QString>("destination");

    // A three-letter ident and empty fields both count as missing.
    QTest::newRow("short departure") << "EDF" << "EGLL";
    QTest::newRow("short destination") << "EDDF" << "EGL";
    QTest::newRow("both empty") << "" << "";
}

void TestRouteImport::searchNeedsBothAirports()
{
    QFETCH(QString, departure);
    QFETCH(QString, destination);
    // Refused before anything is sent: no request reaches the server and no dialog runs.
    QCOMPARE(Search(departure, destination), SearchEnd::MissingAirport);
    QCOMPARE(m_messages, QStringList{QStringLiteral("Please enter Dep/Dest Airport")});
    QVERIFY(m_rig->fpd.Requests().isEmpty());
    QCOMPARE(m_runner.dialogs, 0);
}

void TestRouteImport::searchInCapitals()
{
    // The route list is cancelled, so the search ends as NotChosen once the request has gone out.
    m_runner.onDialog = [](QDialog&) { return int(QDialog::Rejected); };
    QCOMPARE(Search(QStringLiteral("eddf"), QStringLiteral("Egll")), SearchEnd::NotChosen);

    const QString line = QStringLiteral("(FlightPlanDatabase) - search route EDDF-EGLL");
    QCOMPARE(m_messages, QStringList{line});
    // The same line is shown to the user and logged at level 1.
    QCOMPARE(m_log, QStringList{QStringLiteral("1 ") + line});
    const QList<FakeFlightPlanDatabase::Request> requests = m_rig->fpd.Requests();
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.first().path, FakeFlightPlanDatabase::kSearch);
    // Idents are sent in capitals whatever case they were typed in; at most 10 plans are asked
    // for.
    QCOMPARE(requests.first().query.queryItemValue(QStringLiteral("fromICAO")), QStringLiteral("EDDF"));
    QCOMPARE(requests.first().query.queryItemValue(QStringLiteral("toICAO")), QStringLiteral("EGLL"));
    QCOMPARE(requests.first().query.queryItemValue(QStringLiteral("limit")), QStringLiteral("10"));
}

void TestRouteImport::searchChoice_data()
{
    // sortColumn -1 keeps the provider's order; row -1 leaves the selection the list opens with
    // and -2 clears it; planId is checked only when the search ends as Calculated.
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("sortColumn");
    QTest::addColumn<int>("row");
    QTest::addColumn<SearchEnd>("end");
    QTest::addColumn<int>("planId");

    // By "User": someoneelse (1004), testpilot (1001), unknown (1003).
    QTest::newRow("sorted by user") << int(QDialog::Accepted) << int(DialogRoutes::ColumnUser) << 1
                                    << SearchEnd::Calculated << 1001;
    // As listed, row 0 is plan 1001.
    QTest::newRow("as listed") << int(QDialog::Accepted) << -1 << 0 << SearchEnd::Calculated << 1001;
    // The first plan is chosen as the list opens: OK at once takes it.
    QTest::newRow("OK at once") << int(QDialog::Accepted) << -1 << -1 << SearchEnd::Calculated << 1001;
    // OK with nothing selected chooses nothing, so the plan stays.
    QTest::newRow("OK with the selection cleared") << int(QDialog::Accepted) << -1 << -2 << SearchEnd::NotChosen << -1;
    QTest::newRow("cancelled") << int(QDialog::Rejected) << -1 << 0 << SearchEnd::NotChosen << -1;
}

void TestRouteImport::searchChoice()
{
    QFETCH(int, answer);
    QFETCH(int, sortColumn);
    QFETCH(int, row);
    QFETCH(SearchEnd, end);
    QFETCH(int, planId);
    // The provider learns the user first, with FetchUser returning 0 here, so the list can tint
    // that user's plan.
    QVERIFY(testsupport::FetchUser(*m_rig->provider) == 0);
    QList<int> tinted;
    // Records the ids of tinted rows from column 0 before any sorting, then sorts and selects as
    // the row asks and returns its answer as the dialog's result.
    m_runner.onDialog = [&](QDialog& dialog) {
        QTableWidget* table = qobject_cast<DialogRoutes*>(&dialog)->Table();
        for (int r = 0; r < table->rowCount(); ++r) {
            if (table->item(r, 0)->background().color() == DialogRoutes::kOwnPlanColour) {
                tinted << table->item(r, 0)->text().toInt();
            }
        }
        if (sortColumn >= 0) {
            table->horizontalHeader()->setSortIndicator(sortColumn, Qt::AscendingOrder);
        }
        if (row >= 0) {
            table->selectRow(row);
        } else if (row == -2) {
            table->clearSelection();
        }
        return answer;
    };

    QCOMPARE(Search(QStringLiteral("EDDF"), QStringLiteral("EDDM")), end);
    QVERIFY(testsupport::WaitForJob(m_rig->worker));
    QCOMPARE(m_runner.dialogTitles, QStringList{kRoutesTitle});
    // The provider knew the user: that user's plan is tinted.
    QCOMPARE(tinted, QList<int>{1001});
    QVERIFY(m_prompt.shown.isEmpty());
    if (end != SearchEnd::Calculated) {
        QCOMPARE(m_plan.title, WindowPlan().title);
        QVERIFY(m_rig->calculatedPlans.isEmpty());
        return;
    }
    // The chosen plan replaces the window's plan, with airport names filled in, and is sent for
    // calculation once.
    QCOMPARE(m_plan.planId, planId);
    QCOMPARE(m_plan.departure.name, QStringLiteral("Frankfurt Main"));
    QCOMPARE(m_plan.destination.name, QStringLiteral("Munich"));
    QCOMPARE(m_rig->calculatedPlans.size(), 1);
    QCOMPARE(m_rig->calculatedPlans.first().planId, planId);
}

void TestRouteImport::searchWithoutResult_data()
{
    // reply is the file the fake server answers with; fault makes it fail; shown lists each box as
    // "title: text".
    QTest::addColumn<QString>("reply");
    QTest::addColumn<FakeFlightPlanDatabase::Fault>("fault");
    QTest::addColumn<SearchEnd>("end");
    QTest::addColumn<QStringList>("shown");

    // An empty plan list ends as NoneFound with one box.
    QTest::newRow("empty array") << "plans_empty.json" << FakeFlightPlanDatabase::Fault::None << SearchEnd::NoneFound
                                 << QStringList{QStringLiteral("Nimbrava - Flight planner: No route found")};
    // The provider's own log line is the only report.
    QTest::newRow("server error") << "plans.json" << FakeFlightPlanDatabase::Fault::ServerError << SearchEnd::Failed
                                  << QStringList();
}

void TestRouteImport::searchWithoutResult()
{
    QFETCH(QString, reply);
    QFETCH(FakeFlightPlanDatabase::Fault, fault);
    QFETCH(SearchEnd, end);
    QFETCH(QStringList, shown);
    // SetReply must succeed, or the search would not run against the intended reply.
    QVERIFY(m_rig->fpd.SetReply(FakeFlightPlanDatabase::kSearch, reply));
    m_rig->fpd.SetFault(FakeFlightPlanDatabase::kSearch, fault);
    QStringList providerLog;
    // Collects the provider's own log lines as "level text".
    QObject::connect(m_rig->provider.get(), &RouteFactoryBase::sigDebugString,
                     [&](const QString& text, int level) { providerLog << QStringLiteral("%1 %2").arg(level).arg(text); });

    QCOMPARE(Search(QStringLiteral("EDDF"), QStringLiteral("EDDM")), end);
    // With no plans there is nothing to choose, so no dialog runs.
    QCOMPARE(m_runner.dialogs, 0);
    QStringList boxes;
    for (const FakePrompt::Shown& box : m_prompt.shown) {
        boxes << box.title + QStringLiteral(": ") + box.text;
    }
    QCOMPARE(boxes, shown);
    QCOMPARE(m_plan.title, WindowPlan().title);
    QVERIFY(m_rig->calculatedPlans.isEmpty());
    // A level-3 line from the provider appears just when the search Failed.
    QCOMPARE(providerLog.filter(QRegularExpression(QStringLiteral("^3 "))).isEmpty(), end != SearchEnd::Failed);
}

QTEST_MAIN(TestRouteImport)
#include "tst_routeimport.moc"

#include "support/plannerwindowrig.h"

#include <QTest>

#include "plannerui/tablewidgetwaypoints.h"
#include "services/settings.h"
#include "support/testdata.h"

namespace testsupport {

PlannerWindowRig::PlannerWindowRig(bool attach, MainWidgetFlightplanner::MapFactory mapFactory, int mapType)
{
    worker.LoadAirports();
    Settings& settings = *services.settings;
    const QString ini = services.home.workingDirectory() + QStringLiteral("/nimbrava.ini");
    const bool written = services.home.writeFile(ini, fpd.IniLines());
    settings.load(ini);
    settings.setMapType(mapType);
    ready = written && fpd.isListening() &&
            CopyDataFolder(QStringLiteral("aircraft/profiles"), settings.getAircraftFilesFolder()) &&
            CopyDataFolder(QStringLiteral("flightplanner/window/PROC"), navFolder.filePath(QStringLiteral("PROC")));
    navdata.SetPath(navFolder.path() + QLatin1Char('/'));

    window = std::make_unique<MainWidgetFlightplanner>(&settings, nullptr, std::move(mapFactory));
    window->SetPrompt(&prompt);
    window->SetModalRunner(&runner);
    window->SetUrlOpener([this](const QUrl& url) {
        opened << url;
        return true;
    });
    if (attach) {
        Attach();
        // The logo's answer (the rig's server has none) writes the progress line: it comes before
        // the test's own steps, not in the middle of them.
        (void)QTest::qWaitFor([this] { return !window->LogoPending(); }, 10000);
    }
}

void PlannerWindowRig::Attach()
{
    window->SetWorker(&worker);
    (void)QTest::qWaitFor([this] { return !window->ServiceCheckPending(); }, 10000);
}

bool PlannerWindowRig::WaitForJob() const
{
    // A search of the database answers by signal before its plan goes to the engine; a long plan's
    // rows and log go in after the job, which takes long in a sanitizer build on a busy machine.
    return QTest::qWaitFor([this] { return !window->SearchPending(); }, 10000) && testsupport::WaitForJob(worker) &&
           QTest::qWaitFor([this] { return !window->ShowingPlan(); }, 60000);
}

void PlannerWindowRig::Type(const char* field, const QString& text) const
{
    QLineEdit* edit = Edit(field);
    edit->clear();
    QTest::keyClicks(edit, text);
    // A complete airport may start a calculation.
    WaitForJob();
}

void PlannerWindowRig::EnterAirports(const QString& departure, const QString& destination) const
{
    Type("lineEdit_dep", departure);
    Type("lineEdit_dest", destination);
}

int PlannerWindowRig::TablePoints() const
{
    return qMax(Child<TableWidgetWaypoints>("tableWidget_waypoints")->rowCount() - 1, 0);
}

QStringList PlannerWindowRig::Items(const char* combo) const
{
    QStringList items;
    for (int i = 0; i < Combo(combo)->count(); ++i) {
        items << Combo(combo)->itemText(i);
    }
    return items;
}

QStringList PlannerWindowRig::SidLegs() const
{
    QStringList legs;
    for (const QWaypoint& point : window->GetFlightplan().waypoints) {
        if (point.procedureKind == 1) {
            legs << point.ident;
        }
    }
    return legs;
}

} // namespace testsupport

// The navigation database tools of the NavData/Airac tab: the check when "Use Database" is
// switched on, and the rebuild of "airac.dat" from the chosen add-on's files behind a progress
// window with Cancel.
#include "settingsui/dlgsettings.h"

#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QScopeGuard>

#include "core/nestedloopguard.h"
#include "navdata/dbmanager.h"
#include "navdata/navdatacarenado.h"
#include "navdata/navdatapmdg.h"
#include "navdata/navdbrebuild.h"
#include "services/settings.h"
#include "services/userprompt.h"
#include "ui_dlgsettings.h"

namespace {

// Bit 0 of m_nestedWork, the flag the guard in OnUpdateDB holds while a rebuild runs.
constexpr quint32 kDatabaseRebuild = 1u << 0;

QString DatabaseFile(const Settings& settings)
{
    // The database sits in the work folder: a work folder "C:/Nim" gives "C:/Nim/airac.dat".
    return settings.getWorkFolder() + QStringLiteral("/airac.dat");
}

// The reader of the add-on chosen for the rebuild with its folder and file names (empty: the
// reader's own); no reader when none is chosen.
struct Source
{
    std::unique_ptr<NavdataBase> reader;
    QString folder;
    QString airports;
    QString waypoints;
    QString navaids;
};

// The first add-on switched on wins, checked as PMDG, then Carenado, then Aerosoft. Carenado and
// Aerosoft are both read by NavdataCarenado with the three ".txt" names. PMDG gets empty names, so
// its reader's own are used. With none switched on, the reader stays null.
Source ChosenSource(const Settings& settings)
{
    Source source;
    const QString airports = QStringLiteral("airports.txt");
    const QString waypoints = QStringLiteral("waypoints.txt");
    const QString navaids = QStringLiteral("navaids.txt");
    if (settings.getAiracPmdg()) {
        source = {std::make_unique<NavdataPMDG>(), settings.getAiracPmdgPath() + QStringLiteral("/"), QString(),
                  QString(), QString()};
    } else if (settings.getAiracCarenado()) {
        source = {std::make_unique<NavdataCarenado>(), settings.getAiracCarenadoPath() + QStringLiteral("/"),
                  airports, waypoints, navaids};
    } else if (settings.getAiracAerosoft()) {
        source = {std::make_unique<NavdataCarenado>(), settings.getAiracAerosoftPath() + QStringLiteral("/"),
                  airports, waypoints, navaids};
    }
    return source;
}

} // namespace

void DlgSettings::OnUseDB(bool isuse)
{
    // Switching "Use Database" off does nothing, and the status label keeps its last text.
    if (!isuse) {
        return;
    }
    // Opening the file is the whole check: the label shows the manager's last error, or "DB
    // connected" when there is none.
    DbManager db(DatabaseFile(*m_settings));
    db.Open();
    m_ui->label_db_error->setText(db.LastError().isEmpty() ? QStringLiteral("DB connected") : db.LastError());
}

void DlgSettings::OnUpdateDB()
{
    // The progress window lets events run; a second rebuild would pull the first one's tables away.
    const NestedLoopGuard guard(m_nestedWork, kDatabaseRebuild);
    if (!guard.Entered()) {
        emit sigDebugString(QStringLiteral("(SQL-DB) - Database update already under way, not started again"), 2);
        return;
    }
    // The store is written before the question because ChosenSource reads the add-on and its
    // folder from the store. The save stays even when the user then says no.
    if (!TypedFieldsAcceptable()) {
        return;
    }
    Save();
    if (!Prompt().Ask(QStringLiteral("NavDB update"),
                      QStringLiteral("Do you really want to update the database?\nAll entries will be "
                                     "deleted.\nRestart of Nimbrava required.\n\nThis process takes a while."))) {
        return;
    }
    m_ui->pushButton_db_update->setEnabled(false);
    // The button comes back on at every return below, including a failed Connect or a cancelled
    // fill.
    const auto enable = qScopeGuard([this] { m_ui->pushButton_db_update->setEnabled(true); });

    DbManager db(DatabaseFile(*m_settings));
    NavDbRebuild rebuild(db);
    connect(&rebuild, &NavDbRebuild::sigStatus, m_ui->label_db_error, &QLabel::setText);
    connect(&rebuild, &NavDbRebuild::sigDebugString, this, &DlgSettings::OnDebugString);
    if (!rebuild.Connect()) {
        return;
    }

    // A fill that does not finish shows no message; the label keeps the last status the rebuild
    // sent.
    if (!FillDatabase(rebuild)) {
        return;
    }
    const QString finished = QStringLiteral("Database update finished. Please restart Nimbrava!");
    m_ui->label_db_error->setText(finished);
    Prompt().Show(UserPrompt::Icon::Information, QStringLiteral("Nimbrava - Settings"), finished);
}

bool DlgSettings::FillDatabase(NavDbRebuild& rebuild)
{
    QProgressDialog progress(this);
    progress.setWindowTitle(QStringLiteral("Update NavDatabase"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setAutoReset(false);
    progress.setAutoClose(false);
    progress.setMinimumDuration(0);
    progress.show();
    m_progress = &progress;
    // m_progress points at the window only while it lives: the guard clears it and closes the
    // window at every return.
    const auto closeProgress = qScopeGuard([this, &progress] {
        m_progress = nullptr;
        progress.close();
    });

    Source source = ChosenSource(*m_settings);
    // Without a chosen add-on there is nothing to read: the tables stay as they are.
    if (!m_settings->getAiracUse() || !source.reader) {
        return true;
    }
    NavdataBase& reader = *source.reader;
    connect(&reader, &NavdataBase::sigProgressBar, this, &DlgSettings::OnProgressBar);
    connect(&reader, &NavdataBase::sigDebugString, this, &DlgSettings::OnDebugString);
    reader.SetPath(source.folder);
    reader.LoadAirports(source.airports);
    reader.LoadWaypoints(source.waypoints);
    reader.LoadNavaids(source.navaids);

    NavDbRebuild::Hooks hooks;
    // QProgressDialog takes int ranges, so the qint64 total is narrowed here.
    hooks.range = [&progress](qint64 total) { progress.setRange(0, static_cast<int>(total)); };
    hooks.canceled = [&progress] { return progress.wasCanceled(); };
    // Each step goes through OnProgressBar, so the controller and the progress display get the
    // same numbers.
    hooks.step = [this](qint64 value, qint64 total, const QString& label) { OnProgressBar(value, total, label); };
    rebuild.SetHooks(hooks);
    // Only Result::Finished counts as success; any other result, a cancel among them, gives false.
    return rebuild.Fill({reader.Airports(), reader.Navaids(), reader.Waypoints(), source.folder}) ==
           NavDbRebuild::Result::Finished;
}

// The navigation database tools of the NavData/Airac tab: the check when "Use Database" is
// switched on, and the rebuild of "airac.dat" from the chosen add-on's files behind a progress
// window with Cancel.
#include "settingsui/navdbpage.h"

#include <QAbstractButton>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QProgressDialog>

#include <functional>
#include <memory>
#include <type_traits>

#include "navdata/dbmanager.h"
#include "navdata/navdatacarenado.h"
#include "navdata/navdatapmdg.h"
#include "navdata/navdbbuild.h"
#include "navdata/navdbrebuild.h"
#include "services/settings.h"
#include "services/userprompt.h"
#include "settingsui/backgroundtask.h"

namespace {

QString DatabaseFile(const Settings& settings)
{
    return settings.getWorkFolder() + QStringLiteral("/airac.dat");
}

// The add-on chosen for the rebuild as the settings were saved when it started.
struct Choice
{
    bool use = false;
    bool pmdg = false;
    bool carenado = false;
    bool aerosoft = false;
    QString pmdgPath;
    QString carenadoPath;
    QString aerosoftPath;
};

Choice ChoiceOf(const Settings& settings)
{
    return {settings.getAiracUse(),          settings.getAiracPmdg(),          settings.getAiracCarenado(),
            settings.getAiracAerosoft(),     settings.getAiracPmdgPath(),      settings.getAiracCarenadoPath(),
            settings.getAiracAerosoftPath()};
}

// The reader of the add-on chosen for the rebuild with its folder and file names (empty: the
// reader's own) and the add-on's name; no reader when none is chosen.
struct Source
{
    std::unique_ptr<NavdataBase> reader;
    QString folder;
    QString airports;
    QString waypoints;
    QString navaids;
    QString name;
};

Source ChosenSource(const Choice& choice)
{
    Source source;
    const QString airports = QStringLiteral("airports.txt");
    const QString waypoints = QStringLiteral("waypoints.txt");
    const QString navaids = QStringLiteral("navaids.txt");
    if (choice.pmdg) {
        source = {std::make_unique<NavdataPMDG>(), choice.pmdgPath + QStringLiteral("/"), QString(), QString(),
                  QString(), QStringLiteral("PMDG")};
    } else if (choice.carenado) {
        source = {std::make_unique<NavdataCarenado>(), choice.carenadoPath + QStringLiteral("/"), airports, waypoints,
                  navaids, QStringLiteral("Carenado")};
    } else if (choice.aerosoft) {
        source = {std::make_unique<NavdataCarenado>(), choice.aerosoftPath + QStringLiteral("/"), airports, waypoints,
                  navaids, QStringLiteral("Aerosoft Airbus")};
    }
    return source;
}

// How a rebuild ended; words is what the user is told when nothing was read.
struct Outcome
{
    enum class Kind { Finished, NothingRead, Stopped };
    Kind kind = Kind::Stopped;
    QString words;
};

// What the user is told when the rebuild read no airport: the database in use stays.
QString KeptWords(const QString& file)
{
    const QString shown = QDir::toNativeSeparators(QDir::cleanPath(file));
    return QFileInfo(file).size() > 0
               ? QObject::tr("The navigation database in use, %1, stays as it was.").arg(shown)
               : QObject::tr("No navigation database was made (%1); Nimbrava goes on with its built-in airports.")
                     .arg(shown);
}

// What the rebuild tells the dialog; each runs on the window's thread.
struct RebuildReport
{
    std::function<void(const QString& text)> status;
    std::function<void(const QString& text, int level)> log;
    std::function<void(qint64 value, qint64 total, const QString& text)> progress;
    std::function<void(qint64 total)> range;
    std::function<void(BackgroundTask& task)> showProgress;
};

// The whole rebuild, on the task's thread: read the chosen add-on's files and build the new
// database beside the old one, which it replaces only when whole and holding airports.
Outcome RebuildDatabase(BackgroundTask& task, const QString& file, const Choice& choice, const RebuildReport& report)
{
    const auto log = [&task, &report](const QString& text, int level) {
        task.Post([&report, text, level] { report.log(text, level); });
    };
    // The statuses and log lines of a rebuild step, to the dialog.
    const auto relay = [&task, &report, &log](auto& step) {
        using Step = std::remove_reference_t<decltype(step)>;
        QObject::connect(&step, &Step::sigStatus, [&task, &report](const QString& text) {
            task.Post([&report, text] { report.status(text); });
        });
        QObject::connect(&step, &Step::sigDebugString, log);
    };
    Source source = ChosenSource(choice);
    // Without a chosen add-on there is nothing to read: the database is not touched (not even
    // made), and the user learns why.
    if (!choice.use || !source.reader) {
        const QString why =
            !choice.use ? QObject::tr("\"Use Airac Cycle\" is off, so no navigation data was read.")
                        : QObject::tr("No add-on is chosen under \"Use Airac Cycle\" (PMDG, Carenado or Aerosoft "
                                      "Airbus), so no navigation data was read.");
        const QString words = why + QLatin1Char(' ') + KeptWords(file);
        task.Post([&report, words] { report.status(words); });
        log(QStringLiteral("(SQL-DB) - ") + words, 2);
        return {Outcome::Kind::NothingRead, words};
    }

    NavDbBuild build(file);
    build.SetLeftForNextStart([&task] { return task.Detached(); });
    relay(build);
    if (!build.Begin()) {
        return {};
    }
    task.Show([&task, &report] { report.showProgress(task); });

    NavdataBase& reader = *source.reader;
    QObject::connect(&reader, &NavdataBase::sigProgressBar,
                     [&task, &report](qlonglong value, qlonglong total, const QString& text) {
                         task.Post([&report, value, total, text] { report.progress(value, total, text); });
                     });
    QObject::connect(&reader, &NavdataBase::sigDebugString, log);
    reader.SetPath(source.folder);
    reader.LoadAirports(source.airports);
    reader.LoadWaypoints(source.waypoints);
    reader.LoadNavaids(source.navaids);

    NavDbRebuild::Hooks hooks;
    hooks.range = [&task, &report](qint64 total) { task.Post([&report, total] { report.range(total); }); };
    hooks.canceled = [&task] { return task.Canceled(); };
    // Shown before the next records go in, so that a Cancel pressed now stops the next step.
    hooks.step = [&task, &report](qint64 value, qint64 total, const QString& label) {
        task.Show([&report, value, total, label] { report.progress(value, total, label); });
    };
    build.SetHooks(hooks);
    switch (build.Finish({reader.Airports(), reader.Navaids(), reader.Waypoints(), source.folder})) {
    case NavDbRebuild::Result::Finished:
        return {Outcome::Kind::Finished, QString()};
    case NavDbRebuild::Result::NoAirports:
        return {Outcome::Kind::NothingRead,
                QObject::tr("No airport was read from the %1 navigation data in %2, so the navigation database was "
                            "not updated. %3\n\nCheck the folder under \"Use Airac Cycle\" and run Update DB again.")
                    .arg(source.name, QDir::toNativeSeparators(QDir::cleanPath(source.folder)), KeptWords(file))};
    case NavDbRebuild::Result::Canceled:
    case NavDbRebuild::Result::Failed:
        break;
    }
    return {};
}

} // namespace

NavDbPage::NavDbPage(QWidget* dialog, Settings* settings, const Widgets& widgets, std::function<UserPrompt&()> prompt,
                     std::function<bool()> saveFirst)
    : QObject(dialog), m_dialog(dialog), m_settings(settings), m_widgets(widgets), m_prompt(std::move(prompt)),
      m_saveFirst(std::move(saveFirst))
{
}

NavDbPage::~NavDbPage()
{
    // A rebuild still running for this dialog stops at its next step and reports to nobody: the
    // program ends. Said now, in the log, and at the next start, which finds its unfinished file.
    if (m_rebuild) {
        emit sigDebugString(QStringLiteral("(SQL-DB) - ") +
                                tr("The navigation database update was stopped by the end of the program: its new "
                                   "data are not used, the previous database %1 is kept as it was. Run Update DB "
                                   "again for the new data.")
                                    .arg(QDir::toNativeSeparators(QDir::cleanPath(DatabaseFile(*m_settings)))),
                            3);
        m_rebuild->Detach();
    }
}

bool NavDbPage::Busy() const
{
    return m_rebuild;
}

void NavDbPage::CheckDatabase(bool use)
{
    if (!use) {
        return;
    }
    DbManager db(DatabaseFile(*m_settings));
    db.Open();
    m_widgets.status->setText(db.LastError().isEmpty() ? QStringLiteral("DB connected") : db.LastError());
}

void NavDbPage::ShowProgress(qlonglong value, qlonglong total, const QString& text)
{
    // A modal progress window lets events run in setValue, where the rebuild may end.
    const QPointer<QProgressDialog> progress(m_progress);
    if (progress) {
        progress->setRange(0, static_cast<int>(total));
        progress->setValue(static_cast<int>(value));
    }
    if (progress) {
        progress->setLabelText(text);
    }
}

void NavDbPage::Rebuild()
{
    // A second rebuild would pull the first one's tables away.
    if (m_rebuild) {
        emit sigDebugString(QStringLiteral("(SQL-DB) - Database update already under way, not started again"), 2);
        return;
    }
    if (!m_saveFirst()) {
        return;
    }
    if (!m_prompt().Ask(QStringLiteral("NavDB update"),
                        QStringLiteral("Do you really want to update the database?\nAll entries will be "
                                       "deleted.\nRestart of Nimbrava required.\n\nThis process takes a while."))) {
        return;
    }
    m_widgets.update->setEnabled(false);

    // The report lives until the task's end: the task's reports are run before it.
    auto report = std::make_shared<RebuildReport>();
    report->status = [this](const QString& text) { m_widgets.status->setText(text); };
    report->log = [this](const QString& text, int level) { emit sigDebugString(text, level); };
    report->progress = [this](qint64 value, qint64 total, const QString& text) {
        emit sigProgressBar(value, total, text);
    };
    report->range = [this](qint64 total) {
        if (m_progress) {
            m_progress->setRange(0, static_cast<int>(total));
        }
    };
    report->showProgress = [this](BackgroundTask& task) {
        m_progress = new QProgressDialog(m_dialog);
        m_progress->setWindowTitle(QStringLiteral("Update NavDatabase"));
        // Window-modal: the dialog's controls wait for the rebuild's end.
        m_progress->setWindowModality(Qt::WindowModal);
        m_progress->setAutoReset(false);
        m_progress->setAutoClose(false);
        m_progress->setMinimumDuration(0);
        connect(m_progress, &QProgressDialog::canceled, &task, &BackgroundTask::Cancel);
        m_progress->show();
    };
    auto outcome = std::make_shared<Outcome>();
    // The rebuild reads the files and fills the database on a thread of its own, with the
    // settings as just saved.
    m_rebuild = BackgroundTask::Start(
        [file = DatabaseFile(*m_settings), choice = ChoiceOf(*m_settings), report, outcome](BackgroundTask& task) {
            *outcome = RebuildDatabase(task, file, choice, *report);
        });
    connect(m_rebuild, &BackgroundTask::sigEnded, this, [this, report, outcome] {
        m_rebuild = nullptr;
        CloseProgressLater(m_progress);
        m_widgets.update->setEnabled(true);
        switch (outcome->kind) {
        case Outcome::Kind::Finished: {
            const QString text = QStringLiteral("Database update finished. Please restart Nimbrava!");
            m_widgets.status->setText(text);
            m_prompt().Show(UserPrompt::Icon::Information, QStringLiteral("Nimbrava - Settings"), text);
            break;
        }
        case Outcome::Kind::NothingRead:
            // The user pressed Update DB and waits for its end: read nothing is said as plainly.
            m_prompt().ShowPlainText(UserPrompt::Icon::Warning, QStringLiteral("Nimbrava - Settings"),
                                     outcome->words);
            break;
        case Outcome::Kind::Stopped:
            // Cancel and failures have said so in the status line and the log.
            break;
        }
    });
}

// The editor's window: its menus, the profile files and the simulator reads. The form itself is
// filled and read in mainwindowaircraftconfig_form.cpp, edits kept at the program's end in
// mainwindowaircraftconfig_recovery.cpp.
#include "aircraftui/mainwindowaircraftconfig.h"

#include <QCloseEvent>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTimer>

#include <algorithm>

#include "aircraft/aircraftconfigstore.h"
#include "aircraftui/dlg_aircraftlist.h"
#include "aircraftui/dlgaircraftassign.h"
#include "aircraftui/promptfallback.h"
#include "fsinterface/connectjobresult.h"
#include "fsinterface/connectworkerjob.h"
#include "fsinterface/fsinterfacebase.h"
#include "services/job.h"
#include "services/settings.h"
#include "services/stringhelpers.h"
#include "ui_mainwindowaircraftconfig.h"

namespace {

const QString kEditorTitle = QStringLiteral("Nimbrava - Aircraft editor");
const QString kProfileChooserTitle = QStringLiteral("Select AircraftConfig");
const QString kAircraftJobName = QStringLiteral("Get AcData for Aircrafteditor");
constexpr int kTimerIntervalMs = 2000;
// Characters no file system takes in a name; a title like "B737 w/ winglets" still names a file
// in the folder it is suggested in.
QString FileNameOf(const QString& title)
{
    QString name = title + QStringLiteral(".cfg");
    for (QChar& c : name) {
        if (c == QLatin1Char(' ') || c < QLatin1Char(' ') || QStringLiteral("/\\:*?\"<>|").contains(c))
            c = QLatin1Char('_');
    }
    return name.toLower();
}

} // namespace

MainWindowAircraftConfig::MainWindowAircraftConfig(Settings* settings, QWidget* parent)
    : QMainWindow(parent), m_ui(std::make_unique<Ui::MainWindowACConfig>()), m_settings(settings),
      m_aircraft(AircraftConfigStore::NewProfileRecord()), m_timer(new QTimer(this))
{
    m_ui->setupUi(this);
    // No editor stays behind hidden: every opening makes a new one.
    setAttribute(Qt::WA_DeleteOnClose);

    connect(m_ui->actionNew, &QAction::triggered, this, &MainWindowAircraftConfig::OnNew);
    connect(m_ui->actionLoad, &QAction::triggered, this, &MainWindowAircraftConfig::OnLoad);
    connect(m_ui->actionSave, &QAction::triggered, this, &MainWindowAircraftConfig::OnSave);
    connect(m_ui->actionSave_As, &QAction::triggered, this, &MainWindowAircraftConfig::OnSaveAs);
    connect(m_ui->actionImport_Aircraft, &QAction::triggered, this, &MainWindowAircraftConfig::OnImport);
    connect(m_ui->actionAssign_Aircafts, &QAction::triggered, this, &MainWindowAircraftConfig::OnDlgAircraftAssign);
    connect(m_ui->actionExit, &QAction::triggered, this, &QWidget::close);
    connect(m_ui->actionLoad_from_FSUIPC, &QAction::triggered, this, &MainWindowAircraftConfig::OnLoadFromFSUIPC);
    connect(m_ui->actionLoad_from_File, &QAction::triggered, this, &MainWindowAircraftConfig::OnLoadFromFile);
    connect(m_ui->actionCreate_Configs_from_Aircraft_folder, &QAction::triggered, this,
            &MainWindowAircraftConfig::OnCreateAircraftconfigs);
    connect(m_ui->toolButton_path_checklist, &QToolButton::clicked, this,
            &MainWindowAircraftConfig::OnOpenDlgPathChecklist);
    m_timer->setObjectName(QStringLiteral("timer_assignAircraft"));
    m_timer->setInterval(kTimerIntervalMs);
    connect(m_timer, &QTimer::timeout, this, &MainWindowAircraftConfig::OnTimer);
    connect(m_ui->actionPublish_AircraftConfig, &QAction::triggered, this,
            &MainWindowAircraftConfig::OnPublishAircraftCfg);

    // Only the user's click changes the enabling; selecting a button from code leaves it.
    connect(m_ui->radioButton_PaxAsPassenger, &QRadioButton::clicked, this, [this] {
        m_ui->lineEdit_pax_weight->setEnabled(true);
        m_ui->label_pax_weight->setEnabled(true);
    });
    connect(m_ui->radioButton_PaxAsWeight, &QRadioButton::clicked, this, [this] {
        m_ui->lineEdit_pax_weight->setEnabled(false);
        m_ui->label_pax_weight->setEnabled(false);
    });
    SetupForm();

    m_baseTitle = windowTitle();
    KeepFormAsSaved();
}

MainWindowAircraftConfig::~MainWindowAircraftConfig()
{
    EndPublishing();
    // Still there (the program ends, or its edit was typed back): offered at a later opening.
    SetOwnCopy(QString());
}

void MainWindowAircraftConfig::SetAircraft(const aviation::structs::Aircraft& aircraft)
{
    m_aircraft = aircraft;
    FillForm();
    KeepFormAsSaved();
}

bool MainWindowAircraftConfig::HasUnsavedChanges() const
{
    return FormState() != m_savedForm;
}

void MainWindowAircraftConfig::KeepFormAsSaved()
{
    m_savedForm = FormState();
}

QString MainWindowAircraftConfig::ShownName() const
{
    return !m_file.isEmpty() ? QDir::toNativeSeparators(m_file)
           : !m_ui->lineEdit_AircraftName->text().trimmed().isEmpty()
               ? m_ui->lineEdit_AircraftName->text().trimmed()
               : tr("the new profile");
}

bool MainWindowAircraftConfig::MayDropForm(const QString& action)
{
    if (!HasUnsavedChanges())
        return true;
    const QString name = ShownName();
    const QString text =
        tr("The changes to %1 are not saved.\n\nSave them before %2? Discard drops them.").arg(name, action);
    switch (promptfallback::AskChoice(m_prompt, this, kEditorTitle, text, {tr("Save"), tr("Discard")})) {
    case 0:
        return Save();
    case 1:
        Log(tr("Changes to %1 discarded").arg(name), 1);
        RemoveOwnCopy();
        return true;
    default:
        return false;
    }
}

void MainWindowAircraftConfig::closeEvent(QCloseEvent* event)
{
    if (!MayDropForm(tr("closing the editor"))) {
        event->ignore();
        return;
    }
    event->accept();
    // A reply arriving after the close would show its box over no window.
    EndPublishing();
    emit closed();
}

void MainWindowAircraftConfig::Log(const QString& text, int level)
{
    emit sigDebugString(QStringLiteral("(AircraftEditor) - ") + text, level);
}

int MainWindowAircraftConfig::RunDialog(QDialog& dialog)
{
    return promptfallback::RunDialog(m_runner, dialog);
}

void MainWindowAircraftConfig::ShowOpenFile()
{
    setWindowTitle(m_baseTitle + QStringLiteral(" - ") + m_file);
}

QString MainWindowAircraftConfig::SuggestedFileName() const
{
    const QString name = FileNameOf(WStringToQString(m_aircraft.title));
    return QDir::toNativeSeparators(QDir::cleanPath(m_settings->getAircraftFilesFolder() + QLatin1Char('/') + name));
}

void MainWindowAircraftConfig::OnNew()
{
    if (!MayDropForm(tr("starting a new profile")))
        return;
    m_aircraft = AircraftConfigStore::NewProfileRecord();
    m_file.clear();
    // The next edit is another new profile's, kept in a copy of its own.
    SetOwnCopy(QString());
    FillForm();
    setWindowTitle(m_baseTitle);
    KeepFormAsSaved();
}

void MainWindowAircraftConfig::OpenProfile(const QString& title, const QString& folder, const QString& filter)
{
    if (!MayDropForm(tr("opening another profile")))
        return;
    const QString path = promptfallback::OpenFile(m_prompt, this, title, folder, filter);
    if (path.isEmpty())
        return;
    AircraftConfigStore store;
    if (!store.LoadAircraftConfig(path)) {
        // A missing file changes nothing; one that is there and cannot be read is named.
        if (!store.GetLastError().isEmpty())
            promptfallback::ShowCritical(m_prompt, this, kEditorTitle, store.GetLastError());
        return;
    }
    m_file = path;
    SetOwnCopy(QString());
    m_aircraft = store.GetAircraft();
    FillForm();
    ShowOpenFile();
    KeepFormAsSaved();
    OfferKeptEdits();
}

void MainWindowAircraftConfig::OnLoad()
{
    OpenProfile(kProfileChooserTitle, m_settings->getAircraftFilesFolder(),
                QStringLiteral("Nimbrava Aircraft configs (*.cfg *.txt)"));
}

void MainWindowAircraftConfig::OnImport()
{
    promptfallback::ShowInformation(
        m_prompt, this, QStringLiteral("Import Aircraft (Nimbrava)"),
        tr("Please do not import from FS aircraft.cfg.") + QLatin1Char('\n') +
            tr("If you want to import the aircraft data from the FS, you have to do this via the menu") +
            QStringLiteral(" \"%1\" -> \"%2\".").arg(tr("Load Data from FS"), tr("Load from File")));
    OpenProfile(kProfileChooserTitle, QStandardPaths::writableLocation(QStandardPaths::DownloadLocation),
                QStringLiteral("Aircraft configs (*.cfg *.txt)"));
}

bool MainWindowAircraftConfig::WriteProfile(const QString& path)
{
    const QString folder = m_settings->getAircraftFilesFolder();
    AircraftConfigStore store;
    // A profile written over the aircraft list would take every assignment with it.
    const bool overList =
        QFileInfo(path).absoluteFilePath() == QFileInfo(AircraftConfigStore::ListPath(folder)).absoluteFilePath();
    if (overList || !store.SaveAircraftConfig(path, m_aircraft)) {
        if (overList)
            Log(tr("%1 is the aircraft list, not a profile.").arg(path), 3);
        else if (!store.GetLastError().isEmpty())
            Log(store.GetLastError(), 3);
        promptfallback::ShowCritical(m_prompt, this, kEditorTitle,
                                     overList ? tr("Can not write file :") + path : store.WriteFailureText(path));
        return false;
    }
    m_profileLeftAsItWas = store.SaveLeftFileAsItWas();
    return true;
}

bool MainWindowAircraftConfig::InAircraftFilesFolder(const QString& path) const
{
    const QString folder = QDir(m_settings->getAircraftFilesFolder()).canonicalPath();
    return !folder.isEmpty() && QFileInfo(path).absoluteDir().canonicalPath() == folder;
}

void MainWindowAircraftConfig::ListProfile(const QString& path, bool tellWhenNotListed)
{
    const QString folder = m_settings->getAircraftFilesFolder();
    if (!InAircraftFilesFolder(path)) {
        const QString text = tr("%1 lies outside the aircraft files folder %2: only profiles in that folder are "
                                "listed where aircraft are chosen.")
                                 .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(folder));
        if (tellWhenNotListed)
            promptfallback::ShowInformation(m_prompt, this, kEditorTitle, text);
        Log(text, 1);
        return;
    }
    const QString listPath = AircraftConfigStore::ListPath(folder);
    AircraftConfigStore store;
    QVector<AircraftConfigEntry> list;
    // The profile is saved; a list that cannot be read is not written over, and the user is told.
    if (!store.ReadAircraftList(list, listPath)) {
        promptfallback::ShowCritical(m_prompt, this, kEditorTitle, store.GetLastError());
        return;
    }
    const QVector<AircraftConfigEntry> before = list;
    const QString name = QFileInfo(path).fileName();
    const bool listed = std::any_of(list.cbegin(), list.cend(), [&name](const AircraftConfigEntry& entry) {
        return AircraftConfigStore::FileNamePart(entry.filename) == name;
    });
    // A listed profile saved without an edit assigns it no title: nothing of it changed. Its names
    // still follow the profile, where the list says otherwise.
    const bool unchanged = m_profileLeftAsItWas && listed;
    AircraftConfigStore::ListProfile(list, name, m_aircraft,
                                     unchanged ? QStringList() : AircraftConfigStore::SimulatorTitles(m_aircraft));
    if (list != before && !store.SaveAircraftList(list, listPath)) {
        promptfallback::ShowCritical(m_prompt, this, kEditorTitle, store.WriteFailureText(listPath));
        return;
    }
    // Also when the list stayed: the profile itself changed for those who show it.
    if (!unchanged || list != before)
        emit sigAircraftListChanged();
}

bool MainWindowAircraftConfig::FormSavable()
{
    QWidget* first = nullptr;
    const QStringList problems = FormProblems(&first);
    if (problems.isEmpty())
        return true;
    Log(QStringLiteral("Not saved: ") + problems.join(QStringLiteral("; ")), 2);
    promptfallback::ShowCritical(m_prompt, this, kEditorTitle,
                                 tr("The profile was not saved. These fields hold values that cannot be used:\n\n%1"
                                    "\n\nPlease correct them and save again.")
                                     .arg(problems.join(QLatin1Char('\n'))));
    if (first)
        first->setFocus();
    return false;
}

void MainWindowAircraftConfig::OnSave()
{
    Save();
}

void MainWindowAircraftConfig::OnSaveAs()
{
    SaveAs();
}

bool MainWindowAircraftConfig::Save()
{
    if (!FormSavable())
        return false;
    if (m_file.isEmpty())
        return SaveAs();
    ReadForm();
    if (!WriteProfile(m_file))
        return false;
    KeepFormAsSaved();
    RemoveOwnCopy();
    ListProfile(m_file, false);
    return true;
}

bool MainWindowAircraftConfig::SaveAs()
{
    if (!FormSavable())
        return false;
    ReadForm();
    const QString path = promptfallback::SaveFile(m_prompt, this, kProfileChooserTitle, SuggestedFileName(),
                                                  QStringLiteral("Aircraft configs (*.cfg *.txt)"));
    if (path.isEmpty() || !WriteProfile(path))
        return false;
    // The edit is saved, under this name: its copy is not offered. Copies of other editors' edits
    // of either file wait for their next open.
    RemoveOwnCopy();
    m_file = path;
    ShowOpenFile();
    KeepFormAsSaved();
    ListProfile(path, true);
    return true;
}

void MainWindowAircraftConfig::OnLoadFromFile()
{
    if (!MayDropForm(tr("loading another aircraft")))
        return;
    const QString path = promptfallback::OpenFile(m_prompt, this, kProfileChooserTitle,
                                                  m_settings->getPathSim() + QStringLiteral("/SimObjects/Airplanes"),
                                                  QStringLiteral("Aircraft configs (aircraft.cfg)"));
    if (path.isEmpty() || !QFileInfo::exists(path))
        return;
    // A new profile's record: the file says nothing about how passengers are loaded.
    aviation::structs::Aircraft record = AircraftConfigStore::NewProfileRecord();
    if (!AircraftConfigStore().ReadSimAircraftCfg(path, record)) {
        // An empty record in the form would be saved over the open profile.
        promptfallback::ShowCritical(m_prompt, this, kEditorTitle, tr("Can not read file :") + path);
        return;
    }
    // Another aircraft: a new profile, which a save must not write over the one open before.
    m_aircraft = record;
    m_file.clear();
    SetOwnCopy(QString());
    FillForm();
    setWindowTitle(m_baseTitle + QStringLiteral(" - ") +
                   tr("new profile from %1, not saved").arg(QDir::toNativeSeparators(path)));
    // Nothing of it is saved until the user names it.
    m_savedForm.clear();
}

void MainWindowAircraftConfig::OnLoadFromFSUIPC()
{
    // They run with the worker's next start, which the program makes while connected.
    emit sigConnectWorkerNewJob(Job(JobAircraftDataEditor, kAircraftJobName));
    emit sigConnectWorkerNewJob(Job(JobGetPayloadEditor, QStringLiteral("Get AcPayload for Aircrafteditor")));
}

void MainWindowAircraftConfig::OnTimer()
{
    // Without a simulator the read waits in the queue; more of them would all run at the connect.
    if (m_timerReadQueued)
        return;
    m_timerReadQueued = true;
    emit sigConnectWorkerNewJob(Job(JobAircraftDataEditorTimer, kAircraftJobName));
}

void MainWindowAircraftConfig::JobFinished(const ConnectJobResult& result)
{
    const int job = result.id;
    const int error = result.code;
    if (job != JobAircraftDataEditor && job != JobAircraftDataEditorTimer && job != JobGetPayloadEditor)
        return;
    if (job == JobAircraftDataEditorTimer)
        m_timerReadQueued = false;
    // What a failed read brings is an older aircraft or none: it would be saved.
    if (error != FsInterfaceBase::NoError) {
        Log(QStringLiteral("Reading the aircraft from the simulator failed (%1), nothing changed")
                .arg(FsInterfaceBase::ReasonText(error)),
            job == JobAircraftDataEditorTimer ? 0 : 2);
        return;
    }
    if (job == JobAircraftDataEditorTimer) {
        if (!result.aircraft)
            return;
        aviation::structs::Aircraft reported;
        static_cast<aviation::structs::AircraftData&>(reported) = *result.aircraft;
        emit sigAircraft(reported);
        return;
    }
    if (job == JobAircraftDataEditor) {
        if (!result.aircraft)
            return;
        static_cast<aviation::structs::AircraftData&>(m_aircraft) = *result.aircraft;
        SetAircraftDataFromSim();
        // The stations come with their own read, which follows.
        return;
    }
    if (!result.payload)
        return;
    m_aircraft.payload = *result.payload;
    AircraftConfigStore::SuggestStationTypes(m_aircraft.payload);
    FillPayloadTable();
}

void MainWindowAircraftConfig::OnDlgAircraftAssign()
{
    m_timer->start();
    DlgAircraftAssign dialog(m_settings, this);
    dialog.SetPrompt(m_prompt);
    dialog.SetModalRunner(m_runner);
    connect(this, &MainWindowAircraftConfig::sigAircraft, &dialog, &DlgAircraftAssign::OnUpdateAircraftData);
    const int result = RunDialog(dialog);
    m_timer->stop();
    if (result != 0)
        emit sigAircraftListChanged();
}

void MainWindowAircraftConfig::OnCreateAircraftconfigs()
{
    Dlg_AircraftList dialog(m_settings, this);
    dialog.SetPrompt(m_prompt);
    dialog.ScanAircraftFolder(m_settings->getPathSim() + QStringLiteral("/SimObjects/Airplanes/"));
    if (RunDialog(dialog) == 0)
        return;
    const QStringList created = dialog.CreateAircraftConfigs();
    qDebug() << created;
    const QStringList withoutFuelFlow = dialog.WithoutFuelFlow();
    if (!withoutFuelFlow.isEmpty()) {
        const QString text = tr("Without fuel flow (aircraft.cfg files give none): %1. Open each profile, enter its "
                                "fuel flow and save it; until then the flight planner shows no fuel figures.")
                                 .arg(withoutFuelFlow.join(QStringLiteral(", ")));
        Log(text, 2);
        statusBar()->showMessage(text);
    }
    emit sigAircraftListChanged();
}

void MainWindowAircraftConfig::OnOpenDlgPathChecklist()
{
    const QString path =
        promptfallback::OpenFile(m_prompt, this, QStringLiteral("Aircraft Checklist"),
                                 m_settings->getAircraftFilesFolder(), QStringLiteral("aircraft checklist (*.pdf)"));
    if (!path.isEmpty())
        m_ui->lineEdit_path_checklist->setText(path);
}

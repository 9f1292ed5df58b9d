// The work-folder move, the choosers of the path fields, and saving the options as a new profile.
#include "settingsui/dlgsettings.h"

#include <QComboBox>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QProgressDialog>
#include <QSignalBlocker>

#include "services/settings.h"
#include "services/userprompt.h"
#include "settingsui/foldermove.h"
#include "ui_dlgsettings.h"

namespace {

// The file that must be readable in a chosen navigation-data folder; the PMDG chooser checks
// kAirportsDat and the other two AIRAC choosers check kAirportsTxt.
const QString kAirportsTxt = QStringLiteral("airports.txt");
const QString kAirportsDat = QStringLiteral("airports.dat");

// The folders a work folder needs, in the order they are checked: the temp folder (the same for
// every work folder), the work folder, then its subfolders.
QStringList RequiredFolders(const Settings& settings, const QString& root)
{
    // Each subfolder path from the settings starts with the current work folder, so cutting that
    // length leaves its tail: with current "C:/W" (4 characters), "C:/W/Charts" gives "/Charts",
    // and root "D:/X" yields "D:/X/Charts".
    const int current = settings.getWorkFolder().size();
    // The temp folder and root come before the subfolders because PrepareWorkFolder makes one
    // level per folder, so root must exist before anything below it is made.
    QStringList folders{settings.getTempFolder(), root};
    // Each subfolder is the work folder followed by its own name.
    for (const QString& sub : {settings.getAircraftFilesFolder(), settings.getWeatherFilesFolder(),
                               settings.getProfilesFolder(), settings.getFlightsFolder(), settings.getResFolder(),
                               settings.getChartsFolder(), settings.getBackupsFolder()}) {
        folders << root + sub.mid(current);
    }
    return folders;
}

} // namespace

// One table pairs each button with its slot, so adding a chooser is one row; the profile save-as
// button shares the table although it saves a file rather than picking a folder.
void DlgSettings::ConnectChoosers()
{
    const struct {
        QAbstractButton* button;
        void (DlgSettings::*slot)();
    } choosers[] = {
        {m_ui->toolButton_openFolderPathSim, &DlgSettings::OpenFolderDlgPathP3D},
        {m_ui->toolButton_pathExportPMDG, &DlgSettings::OpenFolderDlgPathExportPMDG},
        {m_ui->toolButton_pathExportMetar, &DlgSettings::OpenFolderDlgExportMetarFile},
        {m_ui->toolButton_pathExportAerosoftAirbus, &DlgSettings::OpenFolderDlgPathExportAerosoftAirbus},
        {m_ui->toolButton_path_pmdg, &DlgSettings::OpenFolderDlgPathAiracPMDG},
        {m_ui->pushButton_profileSaveAs, &DlgSettings::OpenFolderProfiled},
        {m_ui->toolButton_path_carenado, &DlgSettings::OpenFolderDlgPathAiracCarenado},
        {m_ui->toolButton_path_aerosoft, &DlgSettings::OpenFolderDlgPathAiracAerosoft},
    };
    for (const auto& chooser : choosers) {
        connect(chooser.button, &QAbstractButton::clicked, this, chooser.slot);
    }
}

// Qt passes -1 when the combo box is cleared or has no current item, and there is no folder to
// move to then.
void DlgSettings::OnComboBoxPathsChanged(int index)
{
    if (index < 0) {
        return;
    }
    const QString oldFolder = m_settings->getWorkFolder();
    const QString newFolder = m_ui->comboBox_document_root->itemText(index);
    // Loading shows the folder in use, whatever its form.
    if (newFolder == oldFolder) {
        return;
    }
    // The old folder is selected again with the combo box's signals blocked, so the reselection
    // does not re-enter this slot and start a second move.
    const auto keepOld = [this, &oldFolder] {
        const QSignalBlocker blocker(m_ui->comboBox_document_root);
        SelectWorkFolder(oldFolder);
    };
    QString refusal;
    // Relate compares canonical forms: old "C:/W" and new "C:/W/sub" are Nested and refused,
    // because the tree walk would reach its own target.
    switch (FolderMove::Relate(oldFolder, newFolder)) {
    case FolderMove::Relation::Same:
        return;
    case FolderMove::Relation::NotAbsolute:
        refusal = tr("The work folder moves only between two complete folder paths:\n%1\n%2\n"
                     "The work folder stays as it is.");
        break;
    case FolderMove::Relation::Nested:
        refusal = tr("The work folder cannot move into a folder inside it, nor into a folder that holds it:\n"
                     "%1\n%2\nThe work folder stays as it is.");
        break;
    case FolderMove::Relation::Apart:
        break;
    }
    // Only NotAbsolute and Nested set a refusal text, where %1 is the old folder and %2 the new
    // one.
    if (!refusal.isEmpty()) {
        Prompt().Show(UserPrompt::Icon::Warning, QStringLiteral("Nimbrava"), refusal.arg(oldFolder, newFolder));
        keepOld();
        return;
    }

    QString report;
    // On the first folder that cannot be made, the setting is not changed and the old folder is
    // shown again; folders created earlier in the loop stay on disk.
    if (!PrepareWorkFolder(newFolder, report)) {
        keepOld();
        return;
    }
    // Only now: every folder the program writes to exists below it.
    m_settings->setWorkFolder(newFolder);
    m_movedTo = newFolder;
    // The setting already names the new folder when the files move; a file that fails to move is
    // reported only through sigDebugString, while the closing prompt lists the folders.
    MoveFolder(oldFolder, newFolder);
    Prompt().Show(UserPrompt::Icon::Information, QStringLiteral("Nimbrava3.0 - Settings"),
                  QStringLiteral("Folders:\n") + report);
}

// Checks the required folders in order and adds one report line per folder; on the first failure
// it warns the user and returns false, so report holds only the folders before it.
bool DlgSettings::PrepareWorkFolder(const QString& root, QString& report)
{
    for (const QString& folder : RequiredFolders(*m_settings, root)) {
        if (QDir(folder).exists()) {
            report += QStringLiteral("Folder founded: ") + folder + QStringLiteral("\n");
        } else if (QDir().mkdir(folder)) {
            report += QStringLiteral("Folder created: ") + folder + QStringLiteral("\n");
        } else {
            Prompt().Show(UserPrompt::Icon::Warning, QStringLiteral("Nimbrava"),
                          QStringLiteral("Cannot create folder\n") + folder);
            qDebug() << QStringLiteral("can not create folder: ") + folder;
            return false;
        }
    }
    return true;
}

// The files are counted before the progress window is built so that its maximum is known; the
// progress callback then advances it once per file handled.
void DlgSettings::MoveFolder(const QString& source, const QString& target)
{
    FolderMove move;
    // Downloads use the temp folder whatever the work folder is.
    move.Skip(m_settings->getTempFolder());
    move.SetLog([this](const QString& text, int level) { emit sigDebugString(text, level); });
    const int total = move.Count(source);
    // A null cancel text gives the window no Cancel button, since Move has no way to stop partway.
    QProgressDialog progress(tr("Moving the files of the work folder ..."), QString(), 0, total, this);
    progress.setWindowTitle(QStringLiteral("Nimbrava"));
    progress.setWindowModality(Qt::WindowModal);
    // The window appears only if the move lasts over half a second, and it blocks the settings
    // dialog while setValue processes events.
    progress.setMinimumDuration(500);
    move.SetProgress([&progress](int done, int) { progress.setValue(done); });
    move.Move(source, target);
    // Reaching the maximum ends the window under QProgressDialog's default auto-reset and
    // auto-close, even when the move handled no file.
    progress.setValue(total);
}

void DlgSettings::OpenFolderDlgPathP3D()
{
    ChooseFolderFor(m_ui->lineEdit_path_sim, tr("Select Flight Simulator path"), QString());
}

void DlgSettings::OpenFolderDlgPathExportPMDG()
{
    // The placeholder text is preferred, and without one the start is the simulator path as
    // currently typed in its field, not the saved setting.
    const QString below = m_ui->lineEdit_pathExportPDMG->placeholderText();
    ChooseFolderFor(m_ui->lineEdit_pathExportPDMG, tr("Select PMDG path"),
                    below.isEmpty() ? m_ui->lineEdit_path_sim->text() : below);
}

void DlgSettings::OpenFolderDlgExportMetarFile()
{
    ChooseFolderFor(m_ui->lineEdit_pathExportMetar, tr("Select folder"), m_settings->getExportMetarFile());
}

void DlgSettings::OpenFolderDlgPathExportAerosoftAirbus()
{
    ChooseFolderFor(m_ui->lineEdit_pathExportAerosoftAirbus, tr("Select Aerosoft Airbus Flightplan path"),
                    m_settings->getPathSim());
}

void DlgSettings::OpenFolderDlgPathAiracPMDG()
{
    ChooseAiracFolder(m_ui->lineEdit_airac_path_pmdg, tr("Select PMDG Airac path"), m_settings->getAiracPmdgPath(),
                      kAirportsDat, tr("File airports.dat not found"));
}

void DlgSettings::OpenFolderDlgPathAiracCarenado()
{
    ChooseAiracFolder(m_ui->lineEdit_airac_path_carenado, tr("Select Carendado Airac path"),
                      m_settings->getAiracCarenadoPath(), kAirportsTxt, tr("File airports.txt not found"));
}

void DlgSettings::OpenFolderDlgPathAiracAerosoft()
{
    ChooseAiracFolder(m_ui->lineEdit_airac_path_aerosoft, tr("Select Aerosoft Airac path"),
                      m_settings->getAiracAerosoftPath(), kAirportsTxt, tr("File airports.txt not found"));
}

// The dialog opens at the field's text, or at the fallback when the field is empty; the field
// changes only on Accept, so a cancel keeps what was typed.
void DlgSettings::ChooseFolderFor(QLineEdit* field, const QString& caption, const QString& fallback)
{
    QString path = field->text();
    if (path.isEmpty()) {
        path = fallback;
    }
    if (OpenFolderDlg(caption, path, QString()) == QDialog::Accepted) {
        field->setText(path);
    }
}

// The user picks a file and the field gets its folder; required is then looked for there, e.g.
// path "D:/Nav" and "airports.txt" check "D:/Nav/airports.txt".
void DlgSettings::ChooseAiracFolder(QLineEdit* field, const QString& caption, const QString& fallback,
                                    const QString& required, const QString& missingText)
{
    QString path = field->text();
    if (path.isEmpty()) {
        path = fallback;
    }
    if (OpenFileFolderDlg(caption, path, tr("NavData (cycle_info.txt)")) == QDialog::Accepted) {
        field->setText(path);
    }
    // Also after a cancel: the folder in use is checked all the same.
    const QFileInfo file(path + QStringLiteral("/") + required);
    // An empty path means neither the field nor the fallback had a value; it counts as missing
    // instead of testing a name at the file-system root.
    if (path.isEmpty() || !file.isFile() || !file.isReadable()) {
        Prompt().Show(UserPrompt::Icon::Critical, QStringLiteral("Nimbrava - NavData"), missingText);
    }
}

// path is in and out: on Accept it becomes the chosen folder made absolute, on cancel it is left
// as it was.
int DlgSettings::OpenFolderDlg(const QString& caption, QString& path, const QString& filter)
{
    // A folder chooser lists folders only; it has no use for a filter.
    Q_UNUSED(filter)
    const QString chosen = Prompt().ChooseFolder(caption, path);
    if (chosen.isEmpty()) {
        return QDialog::Rejected;
    }
    path = QFileInfo(chosen).absoluteFilePath();
    return QDialog::Accepted;
}

int DlgSettings::OpenFileFolderDlg(const QString& caption, QString& path, const QString& filter)
{
    const QString chosen = Prompt().OpenFile(caption, path, filter);
    if (chosen.isEmpty()) {
        return QDialog::Rejected;
    }
    // The folder holding the chosen file: "D:/Nav/cycle_info.txt" gives "D:/Nav".
    path = QFileInfo(chosen).absolutePath();
    return QDialog::Accepted;
}

void DlgSettings::OpenFolderProfiled()
{
    // Values that fail the check are never written to a profile or to the main settings.
    if (!TypedFieldsAcceptable()) {
        return;
    }
    QComboBox* profiles = m_ui->comboBox_profile;
    // The proposed name is the profiles folder and the shown profile name joined directly, with no
    // separator added.
    QString file = Prompt().SaveFile(tr("Select profile"), m_settings->getProfilesFolder() + profiles->currentText(),
                                     tr("Nimbrava-Config (*.ini)"));
    if (file.isEmpty()) {
        return;
    }
    // A name typed without suffix still ends up in the list.
    if (QFileInfo(file).suffix().isEmpty()) {
        file += QStringLiteral(".ini");
    }
    SaveSettings(file);
    // "nimbrava.ini" was written with the shown values too.
    m_profilePicked = true;

    const QString shown = profiles->currentText();
    {
        // The entry shown stays shown unless the saved file is listed: the first entry of the new
        // list would otherwise be taken for the user's choice.
        const QSignalBlocker blocker(profiles);
        profiles->clear();
        profiles->addItems(ProfileNames());
        // If the shown name is no longer listed, findText gives -1 and the combo box is left with
        // no current entry.
        profiles->setCurrentIndex(profiles->findText(shown));
    }
    const QFileInfo saved(file);
    const int listed = profiles->findText(saved.fileName());
    // Both tests must pass: a file of a listed name saved in another folder is not selected, so
    // the listed profile of that name is not loaded in its place; canonical forms let two
    // spellings of the profiles folder match.
    if (listed >= 0 &&
        FolderMove::Canonical(saved.absolutePath()) == FolderMove::Canonical(m_settings->getProfilesFolder())) {
        // A change of selection loads the saved file, as a pick does.
        profiles->setCurrentIndex(listed);
    }
}

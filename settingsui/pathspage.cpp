// The work-folder move and the choosers of the path fields.
#include "settingsui/pathspage.h"

#include <QComboBox>
#include <QDialog>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QProgressDialog>
#include <QSignalBlocker>
#include <QStandardPaths>

#include "services/settings.h"
#include "services/userprompt.h"
#include "settingsui/foldermove.h"

namespace {

// The file an AIRAC folder must hold: the PMDG chooser needs airports.dat, while the Carenado and
// Aerosoft choosers need airports.txt.
const QString kAirportsTxt = QStringLiteral("airports.txt");
const QString kAirportsDat = QStringLiteral("airports.dat");

// The folders a work folder needs, in the order they are checked: the temp folder (the same for
// every work folder), the work folder, then its subfolders.
QStringList RequiredFolders(const Settings& settings, const QString& root)
{
    // Length of the work folder in use; each subfolder setting is cut by it down to its own name.
    // With a work folder of "C:/W/" (5 characters) and an aircraft folder of "C:/W/Aircraft/",
    // root "D:/N/" gives "D:/N/Aircraft/".
    const int current = settings.getWorkFolder().size();
    // The root comes before its subfolders because PrepareWorkFolder creates each one with a
    // single-level mkdir, which fails when the parent is missing.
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

PathsPage::PathsPage(QWidget* dialog, Settings* settings, const Widgets& widgets, std::function<UserPrompt&()> prompt)
    : QObject(dialog), m_dialog(dialog), m_settings(settings), m_widgets(widgets), m_prompt(std::move(prompt))
{
}

QStringList PathsPage::WorkFolderRoots()
{
    QStringList roots;
    // On some systems the application-data folders are one; each is offered once.
    for (const QString& root :
         {QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/"),
          QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/"),
          QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/NimbravaV3/")}) {
        // Each candidate gets a trailing slash before the comparison, so equal locations also
        // compare equal as text.
        if (!roots.contains(root)) {
            roots.append(root);
        }
    }
    return roots;
}

void PathsPage::SelectWorkFolder(const QString& folder)
{
    // findText matches the exact text, so the same folder written with another separator or case
    // counts as a new entry.
    int index = m_widgets.workFolder->findText(folder);
    // A folder set elsewhere is kept as it is, so that saving does not replace it.
    if (index < 0) {
        m_widgets.workFolder->addItem(folder);
        index = m_widgets.workFolder->count() - 1;
    }
    m_widgets.workFolder->setCurrentIndex(index);
}

void PathsPage::WorkFolderChosen(int index)
{
    // A cleared combo box reports index -1, and then there is nothing to move to.
    if (index < 0) {
        return;
    }
    const QString oldFolder = m_settings->getWorkFolder();
    const QString newFolder = m_widgets.workFolder->itemText(index);
    // Loading shows the folder in use, whatever its form.
    if (newFolder == oldFolder) {
        return;
    }
    // Puts the combo box back on the folder in use; the blocker keeps this from signalling a new
    // choice and re-entering this method.
    const auto keepOld = [this, &oldFolder] {
        const QSignalBlocker blocker(m_widgets.workFolder);
        SelectWorkFolder(oldFolder);
    };
    QString refusal;
    // Same returns quietly, NotAbsolute and Nested refuse with a warning, and only Apart goes on
    // to create the folders and move.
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
    if (!refusal.isEmpty()) {
        // The refusal's %1 and %2 are filled with the old and the new folder, in that order.
        m_prompt().Show(UserPrompt::Icon::Warning, QStringLiteral("Nimbrava"), refusal.arg(oldFolder, newFolder));
        keepOld();
        return;
    }

    QString report;
    // Stops at the first folder that cannot be created, after its own warning; the setting and the
    // tree stay untouched, though folders created before it remain.
    if (!PrepareWorkFolder(newFolder, report)) {
        keepOld();
        return;
    }
    // Only now: every folder the program writes to exists below it.
    m_settings->setWorkFolder(newFolder);
    // Recorded before the move, so MovedTo reports the new folder however the move went.
    m_movedTo = newFolder;
    MoveFolder(oldFolder, newFolder);
    // The report lists the folders found or created under the new root, not the files moved.
    m_prompt().Show(UserPrompt::Icon::Information, QStringLiteral("Nimbrava3.0 - Settings"),
                  QStringLiteral("Folders:\n") + report);
}

bool PathsPage::PrepareWorkFolder(const QString& root, QString& report)
{
    // A folder that already exists is only reported; it is never emptied or checked for content.
    for (const QString& folder : RequiredFolders(*m_settings, root)) {
        if (QDir(folder).exists()) {
            report += QStringLiteral("Folder founded: ") + folder + QStringLiteral("\n");
        } else if (QDir().mkdir(folder)) {
            report += QStringLiteral("Folder created: ") + folder + QStringLiteral("\n");
        } else {
            m_prompt().Show(UserPrompt::Icon::Warning, QStringLiteral("Nimbrava"),
                          QStringLiteral("Cannot create folder\n") + folder);
            qDebug() << QStringLiteral("can not create folder: ") + folder;
            return false;
        }
    }
    return true;
}

void PathsPage::MoveFolder(const QString& source, const QString& target)
{
    FolderMove move;
    // Downloads use the temp folder whatever the work folder is.
    move.Skip(m_settings->getTempFolder());
    // Each log line of the move is re-emitted as sigDebugString with its level.
    move.SetLog([this](const QString& text, int level) { emit sigDebugString(text, level); });
    // Counted before the window opens, so the bar's maximum is known up front.
    const int total = move.Count(source);
    // A null cancel text gives no cancel button, so the move cannot be stopped halfway. The window
    // appears only when the move lasts over 500 ms, and it blocks only the dialog.
    QProgressDialog progress(tr("Moving the files of the work folder ..."), QString(), 0, total, m_dialog);
    progress.setWindowTitle(QStringLiteral("Nimbrava"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    // Only the done count is used; the second argument is ignored because the maximum is already
    // set.
    move.SetProgress([&progress](int done, int) { progress.setValue(done); });
    move.Move(source, target);
    // Setting the maximum at the end closes the window, whether or not the move reported every
    // item.
    progress.setValue(total);
}

void PathsPage::ChooseSimulatorFolder()
{
    ChooseFolderFor(m_widgets.simulator, tr("Select Flight Simulator path"), QString());
}

void PathsPage::ChoosePmdgExportFolder()
{
    // Starts on the field's placeholder when it has one, else on the simulator field's text.
    const QString below = m_widgets.pmdgExport->placeholderText();
    ChooseFolderFor(m_widgets.pmdgExport, tr("Select PMDG path"),
                    below.isEmpty() ? m_widgets.simulator->text() : below);
}

void PathsPage::ChooseMetarExportFolder()
{
    ChooseFolderFor(m_widgets.metarExport, tr("Select folder"), m_settings->getExportMetarFile());
}

void PathsPage::ChooseAerosoftAirbusExportFolder()
{
    ChooseFolderFor(m_widgets.aerosoftAirbusExport, tr("Select Aerosoft Airbus Flightplan path"),
                    m_settings->getPathSim());
}

void PathsPage::ChooseAiracPmdgFolder()
{
    ChooseAiracFolder(m_widgets.airacPmdg, tr("Select PMDG Airac path"), m_settings->getAiracPmdgPath(),
                      kAirportsDat, tr("File airports.dat not found"));
}

void PathsPage::ChooseAiracCarenadoFolder()
{
    ChooseAiracFolder(m_widgets.airacCarenado, tr("Select Carendado Airac path"),
                      m_settings->getAiracCarenadoPath(), kAirportsTxt, tr("File airports.txt not found"));
}

void PathsPage::ChooseAiracAerosoftFolder()
{
    ChooseAiracFolder(m_widgets.airacAerosoft, tr("Select Aerosoft Airac path"),
                      m_settings->getAiracAerosoftPath(), kAirportsTxt, tr("File airports.txt not found"));
}

void PathsPage::ChooseFolderFor(QLineEdit* field, const QString& caption, const QString& fallback)
{
    QString path = field->text();
    if (path.isEmpty()) {
        path = fallback;
    }
    // path is updated in place only on acceptance; a cancel leaves the field unchanged.
    if (OpenFolderDlg(caption, path, QString()) == QDialog::Accepted) {
        field->setText(path);
    }
}

void PathsPage::ChooseAiracFolder(QLineEdit* field, const QString& caption, const QString& fallback,
                                  const QString& required, const QString& missingText)
{
    QString path = field->text();
    if (path.isEmpty()) {
        path = fallback;
    }
    // The filter offers cycle_info.txt files; the chosen file's folder, not the file itself,
    // becomes the field's text.
    if (OpenFileFolderDlg(caption, path, tr("NavData (cycle_info.txt)")) == QDialog::Accepted) {
        field->setText(path);
    }
    // Also after a cancel: the folder in use is checked all the same.
    const QFileInfo file(path + QStringLiteral("/") + required);
    // An empty field with an empty fallback warns as well, without looking at the disk.
    if (path.isEmpty() || !file.isFile() || !file.isReadable()) {
        m_prompt().Show(UserPrompt::Icon::Critical, QStringLiteral("Nimbrava - NavData"), missingText);
    }
}

int PathsPage::OpenFolderDlg(const QString& caption, QString& path, const QString& filter)
{
    // A folder chooser lists folders only; it has no use for a filter.
    Q_UNUSED(filter)
    const QString chosen = m_prompt().ChooseFolder(caption, path);
    if (chosen.isEmpty()) {
        return QDialog::Rejected;
    }
    // absoluteFilePath makes a relative answer absolute against the current directory.
    path = QFileInfo(chosen).absoluteFilePath();
    return QDialog::Accepted;
}

int PathsPage::OpenFileFolderDlg(const QString& caption, QString& path, const QString& filter)
{
    const QString chosen = m_prompt().OpenFile(caption, path, filter);
    if (chosen.isEmpty()) {
        return QDialog::Rejected;
    }
    // absolutePath drops the file name: "D:/Nav/cycle_info.txt" gives "D:/Nav".
    path = QFileInfo(chosen).absolutePath();
    return QDialog::Accepted;
}

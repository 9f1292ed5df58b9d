#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QComboBox;
class QLineEdit;
class QWidget;
class Settings;
class UserPrompt;

// The work folder and the folder fields of the settings dialog: moving the whole work-folder
// tree when another root is chosen, and the choosers that fill the path fields.
class PathsPage : public QObject
{
    Q_OBJECT

public:
    // The dialog's widgets the page uses; they live as long as the dialog.
    struct Widgets
    {
        QComboBox* workFolder = nullptr;
        QLineEdit* simulator = nullptr;
        QLineEdit* pmdgExport = nullptr;
        QLineEdit* metarExport = nullptr;
        QLineEdit* aerosoftAirbusExport = nullptr;
        QLineEdit* airacPmdg = nullptr;
        QLineEdit* airacCarenado = nullptr;
        QLineEdit* airacAerosoft = nullptr;
    };

    // A child of dialog, which parents the move's progress window; prompt shows the boxes and
    // choosers. settings is not owned.
    PathsPage(QWidget* dialog, Settings* settings, const Widgets& widgets, std::function<UserPrompt&()> prompt);

    // The locations offered as work folder, each once, in the order they are listed.
    static QStringList WorkFolderRoots();
    // Shows folder in the work-folder choice; one set elsewhere is added, so that saving keeps it.
    void SelectWorkFolder(const QString& folder);
    // Another entry of the work-folder choice: creates the folders below it and moves the tree
    // there, or shows why not and keeps the folder in use.
    void WorkFolderChosen(int index);
    // Where the work folder was moved since the dialog opened; it stays there on Cancel too.
    std::optional<QString> MovedTo() const { return m_movedTo; }

    // The choosers of the path fields; each starts on its field's text.
    void ChooseSimulatorFolder();
    void ChoosePmdgExportFolder();
    void ChooseMetarExportFolder();
    void ChooseAerosoftAirbusExportFolder();
    void ChooseAiracPmdgFolder();
    void ChooseAiracCarenadoFolder();
    void ChooseAiracAerosoftFolder();

signals:
    void sigDebugString(QString text, int level);

private:
    // Creates the folders a work folder needs below root and reports each; false after a warning.
    bool PrepareWorkFolder(const QString& root, QString& report);
    void MoveFolder(const QString& source, const QString& target);
    // A chooser of one folder for a field: starts on the field's text, else on fallback.
    void ChooseFolderFor(QLineEdit* field, const QString& caption, const QString& fallback);
    // An AIRAC chooser: the folder of the picked "cycle_info.txt"; warns when it lacks required.
    void ChooseAiracFolder(QLineEdit* field, const QString& caption, const QString& fallback,
                           const QString& required, const QString& missingText);
    // A folder chooser on path; on acceptance path becomes the chosen folder. The dialog's result.
    int OpenFolderDlg(const QString& caption, QString& path, const QString& filter);
    // A file chooser on path; on acceptance path becomes the folder of the chosen file.
    int OpenFileFolderDlg(const QString& caption, QString& path, const QString& filter);

    QWidget* m_dialog;
    Settings* m_settings;
    Widgets m_widgets;
    std::function<UserPrompt&()> m_prompt;
    std::optional<QString> m_movedTo;
};

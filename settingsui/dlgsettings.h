#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class Controller;
class ModalRunner;
class QAbstractButton;
class QWidget;
class Settings;
class Ui_DialogSettings;

// The modal settings dialog: every option of the program, loaded from the settings store and
// written back to "nimbrava.ini" and the chosen profile on OK. Created for each opening.
class DlgSettings : public QDialog
{
    Q_OBJECT

public:
    DlgSettings(Settings* settings, Controller* controller, QWidget* parent = nullptr,
                Qt::WindowFlags flags = Qt::WindowFlags());
    ~DlgSettings() override;

    // Reads the file into the settings store and shows its values.
    void LoadSettings(const QString& file);
    // Copies the shown values into the settings store and writes the file and "nimbrava.ini".
    void SaveSettings(const QString& file);
    // Writes "nimbrava.ini" and the chosen profile's file.
    void Save();
    // The profile file name shown in the profile choice; empty when none is shown.
    QString GetProfile() const;

    // One opening as the main window does it: the log lines and progress go to the controller
    // (when there is one) and the runner runs the dialog. The chosen profile when accepted.
    static std::optional<QString> Run(Settings* settings, Controller* controller, QWidget* parent,
                                      ModalRunner& runner);

    // Runs the dialog's own file choosers; without one they run as plain modal dialogs.
    void SetRunner(ModalRunner* runner);

    // The locations offered as work folder, each once, in the order they are listed.
    static QStringList DocumentRoots();
    // The IPv4 addresses of this computer's running interfaces.
    static QStringList LocalAddresses();

    void accept() override;
    void reject() override;

signals:
    void sigDebugString(QString text, int level);
    void sigProgressBar(qlonglong value, qlonglong total, QString text);

public slots:
    void OnComboBoxProfileChanged(const QString& file);
    void OnDebugString(QString item, int level = 0);

private slots:
    void OpenFolderDlgPathExportAerosoftAirbus();

private:
    void FillFixedLists();
    void ConnectCouplings();
    void SelectWorkFolder(const QString& folder);
    // A folder chooser on path; on acceptance path becomes the chosen folder. The dialog's result.
    int OpenFolderDlg(const QString& caption, QString& path, const QString& filter);
    int RunModal(QDialog& dialog);

    std::unique_ptr<Ui_DialogSettings> m_ui;
    Settings* m_settings;
    Controller* m_controller;
    ModalRunner* m_runner = nullptr;
    // A profile picked here was loaded into the store; cancelling puts the values back.
    bool m_profilePicked = false;
    // The last server address text refused on saving.
    std::optional<QString> m_rejectedIp;
};

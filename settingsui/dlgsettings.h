#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "services/settings.h"

class ConnectionTestPage;
class Controller;
class ModalRunner;
class NavDbPage;
class OptionsBinding;
class PathsPage;
class QWidget;
class TypedFields;
class Ui_DialogSettings;
class UserPrompt;
class WxStationsPage;

namespace aviation::weather {
class Station;
}

// The modal settings dialog: every option of the program, loaded from the settings store and
// written back to "nimbrava.ini" and the chosen profile on OK. Created for each opening. The
// dialog keeps the opening, saving, profiles and OK/Cancel; the tabs' concerns are page classes.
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

    // Runs the dialog's own modal windows; without one they run as plain modal dialogs.
    void SetRunner(ModalRunner* runner);
    // Shows the boxes and file choosers; the controller's prompt unless set here.
    void SetPrompt(UserPrompt* prompt);
    // Where the weather-station tool takes its airports from; without one the controller's
    // weather facade.
    void SetAirportSource(std::function<std::vector<aviation::weather::Station>()> source);

    // The database rebuild or the weather-station tool is running beside the dialog; OK and Cancel
    // wait for its end.
    bool IsBusy() const;

    // Connection tests whose worker still lives: one may outlast the dialog that started it.
    static int ConnectionTestsRunning();

    // How long "Test user data" waits for the web site (15 s).
    void SetAccountCheckTimeout(int milliseconds);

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
    void OnComboBoxInterfaceChanged(int index);
    void OnComboBoxPathsChanged(int index);
    void OnComboBoxMyIpChanged(const QString& myIp);
    void OpenFolderProfiled();
    void OpenFolderDlgPathP3D();
    void OpenFolderDlgPathExportPMDG();
    void OpenFolderDlgPathAiracPMDG();
    void OpenFolderDlgPathAiracCarenado();
    void OpenFolderDlgPathAiracAerosoft();
    void OpenFolderDlgExportMetarFile();
    void OnDebugString(QString item, int level = 0);
    // Relays the progress and shows it in the database rebuild's progress window while one runs.
    void OnProgressBar(qlonglong value, qlonglong total, QString text = QString());

    // Navigation database: the check when "Use Database" is switched on, and the rebuild.
    void OnUseDB(bool isuse);
    void OnUpdateDB();

    // The simulator's weather-station files: read, look an identifier up, add the airports.
    void OnReadWXStations();
    void OnSearchICAOStation();
    void OnCreateWXStationinFS();
    // "Test Connection": one connect with the interface the settings object holds, its log shown.
    void OnTestConnection();
    // "Test user data": the recorder account's id and hash as typed, checked by the web site.
    void OnPushButtonRecorderTestLogin();

private slots:
    void OpenFolderDlgPathExportAerosoftAirbus();

private:
    // The pages are made before anything is filled or loaded: loading runs their handlers.
    void CreatePages();
    void ConnectChoosers();
    void ConnectTests();
    void ConnectTools();
    // The profile files, sorted by name.
    QStringList ProfileNames() const;
    // Puts back what a pick, a "Save as" or a move changed in the settings store since opening.
    void RestoreOpeningState();
    // Shows the values in use.
    void ShowSettings();
    // Checks the typed fields and writes the options; false, with the user told why, when a field
    // holds what cannot be saved.
    bool SaveChecked();
    // The typed fields can be saved, and a simulator folder that does not exist is the user's
    // choice; false, with the field shown, otherwise.
    bool ReadyToSave();
    bool SimulatorFolderConfirmed();
    int RunModal(QDialog& dialog);
    UserPrompt& Prompt() const;

    std::unique_ptr<Ui_DialogSettings> m_ui;
    Settings* m_settings;
    Controller* m_controller;
    ModalRunner* m_runner = nullptr;
    UserPrompt* m_prompt = nullptr;
    // The concerns of the tabs, children of the dialog: the work folder and path fields, the
    // typed fields, every option's binding to its setting, the navigation database, Test
    // Connection with the account check, and the weather-station tool.
    PathsPage* m_paths = nullptr;
    TypedFields* m_fields = nullptr;
    OptionsBinding* m_options = nullptr;
    NavDbPage* m_navDb = nullptr;
    ConnectionTestPage* m_connectionPage = nullptr;
    WxStationsPage* m_wxStationsPage = nullptr;
    // The values and the profile in use when the dialog opened; the opener had just written them.
    Settings::Values m_opening;
    QString m_openingProfile;
    // The profile whose values the dialog shows, and the simulator folder shown when they were.
    QString m_shownProfile;
    QString m_shownSimulatorPath;
    // "Save as" wrote the opening profile's file.
    bool m_savedOverOpening = false;
    // A profile picked or saved here changed the store or "nimbrava.ini"; cancelling puts the
    // opening profile back.
    bool m_profilePicked = false;
    // The local address picked here took effect at once and stays when the dialog is cancelled.
    std::optional<QString> m_pickedAddress;
    // Loading sets the local address too; only the user's pick is kept.
    bool m_loading = false;
};

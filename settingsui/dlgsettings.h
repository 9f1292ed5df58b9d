#pragma once

#include <QHash>
#include <QPointer>
#include <QDialog>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class BackgroundTask;
class ConnectionTestPage;
class Controller;
class ModalRunner;
class QAbstractButton;
class QLineEdit;
class QProgressDialog;
class QSpinBox;
class QWidget;
class Settings;
class Ui_DialogSettings;
class UserPrompt;
class WxStationsPage;

namespace aviation::weather {
class Station;
}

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

    // Four decimal numbers of 0 to 255 separated by dots, nothing else: the bridge connects to
    // this text as it stands.
    static bool IsIpv4Address(const QString& text);
    // The port a text names; none when it is no whole number the setting takes.
    static std::optional<int> PortValue(const QString& text);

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
    struct SpinField;
    // The number boxes with the settings they edit, in the order the dialog loads them.
    QVector<SpinField> SpinFields() const;
    // The boxes' ranges from the settings table; what the address and port fields take.
    void SetUpTypedFields();
    void ShowSpinField(QSpinBox* box);
    // What the fields showed after loading; a field left so keeps its setting as it is.
    void RememberShownFields();
    void SaveSpinFields();
    // One line per typed field whose text its setting does not take: tab, field, text, why.
    // first receives the first such field.
    QStringList CheckTypedFields(QWidget** first) const;
    // Tells the user which fields cannot be saved and why and shows the first; false then.
    bool TypedFieldsAcceptable();
    QString TabOf(const QWidget* widget) const;
    // A weather-data server address is set in the ini.
    bool HasWeatherServer() const;
    // The server choice leads to the user's own addresses when no server is set.
    void ShowServerChoice();
    const QAbstractButton* CheckedAiracSource() const;
    void FillFixedLists();
    void ConnectCouplings();
    void ConnectChoosers();
    void ConnectTools();
    void ConnectTests();
    void SelectWorkFolder(const QString& folder);
    // The profile files, sorted by name.
    QStringList ProfileNames() const;
    // Puts back what a pick, a "Save as" or a move changed in the settings store since opening.
    void RestoreOpeningState();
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
    int RunModal(QDialog& dialog);
    UserPrompt& Prompt() const;

    std::unique_ptr<Ui_DialogSettings> m_ui;
    Settings* m_settings;
    Controller* m_controller;
    ModalRunner* m_runner = nullptr;
    UserPrompt* m_prompt = nullptr;
    // The navigation-database rebuild's progress window; null unless a rebuild runs.
    QProgressDialog* m_progress = nullptr;
    // The running database rebuild.
    QPointer<BackgroundTask> m_rebuild;
    // The Test Connection and account check, and the weather-station tool; children of the dialog.
    ConnectionTestPage* m_connectionPage = nullptr;
    WxStationsPage* m_wxStationsPage = nullptr;
    // The profile in use when the dialog opened; the opener had just written its file.
    QString m_openingProfile;
    // A profile picked or saved here changed the store or "nimbrava.ini"; cancelling puts the
    // opening profile back.
    bool m_profilePicked = false;
    // What took effect at once and stays when the dialog is cancelled.
    std::optional<QString> m_pickedAddress;
    std::optional<QString> m_movedTo;
    // Loading sets the local address too; only the user's pick is kept.
    bool m_loading = false;
    // What the number boxes and the PMDG export field showed after the last loading.
    QHash<const QSpinBox*, int> m_shownSpins;
    QString m_shownPmdgExport;
    const QAbstractButton* m_shownAiracSource = nullptr;
};

#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class Controller;
class ModalRunner;
class QComboBox;
class QDialog;
class QWidget;
class Settings;
class UserPrompt;

// The main window's settings profiles: the toolbar's profile choice and the switch it makes, the
// options dialog with the saves around it, the first-run wizard, and the report of settings that
// could not be read.
class ProfileSwitch : public QObject
{
    Q_OBJECT

public:
    // Runs the settings dialog through the runner and gives the chosen profile when it was
    // accepted. The dialog lives in a library beside this one, so the program's entry hands it in.
    using OptionsDialog =
        std::function<std::optional<QString>(Settings*, Controller*, QWidget* parent, ModalRunner& runner)>;
    // Makes the first-run wizard on the settings, with its folder chooser on the prompt.
    using BasicSettingsDialog = std::function<QDialog*(Settings*, UserPrompt*, QWidget* parent)>;
    // A line for the window's log (text, level).
    using LogLine = std::function<void(const QString&, int)>;

    // Nothing is owned; the window is the dialogs' parent.
    ProfileSwitch(Settings* settings, QWidget* window, ModalRunner& runner, LogLine log);

    // The profile choice, filled with the profiles and showing the one in use (none when none is).
    QComboBox* CreateBox(QWidget* parent);
    QComboBox* Box() const { return m_box; }
    // Not owned; it must go before this. Profile switches are logged through it from now on.
    void SetController(Controller* controller) { m_controller = controller; }
    void SetOptionsDialog(OptionsDialog dialog) { m_optionsDialog = std::move(dialog); }
    void SetBasicSettingsDialog(BasicSettingsDialog dialog) { m_basicSettingsDialog = std::move(dialog); }

    // A first start: no "nimbrava.ini" in the working directory yet. Asked before the settings
    // are created.
    static bool IsFirstStart();
    // Opens the wizard without waiting for it: the start goes on meanwhile.
    void OpenFirstStartWizard();
    // The settings values that fell back to their defaults and the profiles that were refused go
    // to the log and into a box; kept until the controller is there to report them. Values
    // nimbrava.ini lost that its last good copy holds are offered back in that box.
    void ReportSettingsProblems();

public slots:
    // Switches to the profile; one that is refused leaves the one in use, and the user is told.
    void OnProfileIndexChanged(QString name);
    // The box lists the profile files and shows the profile in use.
    void ShowProfileInUse();
    void OnOpenOptionDlg();
    void OnOpenBasicSettings();

private:
    void TakeLostValues();

    Settings* m_settings;
    QWidget* m_window;
    ModalRunner& m_runner;
    LogLine m_log;
    QComboBox* m_box = nullptr;
    Controller* m_controller = nullptr;
    OptionsDialog m_optionsDialog;
    BasicSettingsDialog m_basicSettingsDialog;
};

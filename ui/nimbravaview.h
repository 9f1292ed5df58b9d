#pragma once

#include <QMainWindow>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

#include "ui/logfile.h"
#include "ui/mainwindowbackend.h"
#include "ui/mainwindowparts.h"
#include "ui/profileswitch.h"

class Controller;
class DockWidgetData;
class DockWidgetDebug;
class DockWidgetLoadeditor;
class FlightNotices;
class MainWidgetFlightplanner;
class MainWidgetWeather;
class ModalRunner;
class MyStatusBar;
class QAction;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QSplashScreen;
class QSystemTrayIcon;
class QToolButton;
class QUrl;
class Settings;
class Ui_Nimbravav3Class;
class UserPrompt;
class WidgetFlights;
class WidgetRadar;

// The program's one main window: menus, toolbar, the central METAR/TAF panel, the docks, the
// separate planner window, splash, tray icon and status bar. It builds its parts and wires them;
// the calls of the controller go through the backend it owns, the profiles, languages, tray and
// dialogs are helpers of their own. Once the controller exists, AttachController wires the two
// together.
class NimbravaView : public QMainWindow
{
    Q_OBJECT

public:
    // What tests replace; every empty member takes the desktop's own behaviour.
    struct Environment
    {
        // Whether a system tray exists.
        std::function<bool()> trayAvailable;
        // A tray balloon (title, text).
        std::function<void(const QString&, const QString&)> trayBalloon;
        // Opening a file or folder with the desktop's default handler.
        std::function<bool(const QUrl&)> openUrl;
        // Where the Language menu looks for "nimbravav3_*.qm"; empty: the program's folder + "/languages".
        QString languagesFolder;
        // Where Qt's own "qt_*.qm" lie; empty: Qt's translation path.
        QString qtTranslationsFolder;
        // Runs the window's modal dialogs and context menus (not owned); null: for real.
        ModalRunner* runner = nullptr;
    };

    // Builds the window and shows the splash; the settings are not owned and outlive the window.
    explicit NimbravaView(Settings* settings);
    NimbravaView(Settings* settings, Environment environment);
    ~NimbravaView() override;

    // The rest of the start: connects the window's actions and panels to the controller (not
    // owned; it must go before the window), gives it the window's prompt, writes the start-up
    // lines and builds the language menu.
    void AttachController(Controller* controller);

    using OptionsDialog = ProfileSwitch::OptionsDialog;
    void SetOptionsDialog(OptionsDialog dialog);
    using BasicSettingsDialog = ProfileSwitch::BasicSettingsDialog;
    void SetBasicSettingsDialog(BasicSettingsDialog dialog);
    // A first start: no "nimbrava.ini" in the working directory yet. Asked before the settings
    // are created.
    static bool IsFirstStart();
    // Opens the wizard without waiting for it, once the window shows: the start goes on meanwhile.
    void OpenFirstStartWizard();

    // The window as the controller sees it: what the controller is handed at its construction.
    BackendBase& Backend() { return m_backend; }

    // The panels and windows, for tests.
    MainWidgetWeather* GetMainWidgetWeather() const { return m_parts.weatherPanel; }
    DockWidgetData* GetDockWidgetData() const { return m_parts.dockData; }
    MainWidgetFlightplanner* GetMainWidgetFlightplanner() const { return m_parts.planner; }
    DockWidgetLoadeditor* GetDockWidgetLoadeditor() const { return m_parts.loadEditor; }
    // The splash shown while the program starts.
    QSplashScreen* GetSplashScreen() const { return m_parts.splash; }
    QLineEdit* GetAircraftTitleEdit() const;
    QAction* GetFormAction(BackendBase::FormAction action) const { return m_parts.formActions.value(action); }
    QAction* GetActionDownloadWX();
    // Null until first opened.
    WidgetRadar* GetRadar() const;
    // Null while closed.
    WidgetFlights* GetFlights() const;
    // The message boxes the window shows for the controller.
    UserPrompt* GetPrompt() const { return m_prompt.get(); }
    // The recorder's notices (a flight kept unsaved, flights of interrupted saves); null until the
    // controller is attached.
    FlightNotices* GetFlightNotices() const { return m_flightNotices.get(); }

    Controller* GetController() const { return m_controller; }
    Settings* GetSettings() const { return m_settings; }
    DockWidgetDebug* GetDockWidgetDebug() const { return m_parts.dockDebug; }
    MyStatusBar* GetStatusBar() const { return m_parts.statusBar; }
    QSystemTrayIcon* GetTrayIcon() const;
    QComboBox* GetProfileBox() const;
    QString GetCurrentLanguage() const;
    QToolButton* GetChecklistButton() const;
    QCheckBox* GetRecordBox() const;
    // Empty while the log file is not open.
    QString GetLogFileName() const;
    // An action of the form by its object name (menus, toolbar and tray share them).
    QAction* FindAction(const QString& name) const;

    // The program is being ended (a termination signal, the session's end): from here on a save
    // that fails is logged, and no box holds the end.
    void BeginTermination() { m_terminating = true; }
    // The program ends: the flight under way is saved for a later start to go on with. Flights a
    // full disk keeps are saved elsewhere or left where there is room as the user chooses when
    // mayAsk (the user's own close), else left where there is room. False when the user chose to
    // keep the program open.
    bool EndFlight(bool mayAsk);
    // The desktop session is ending: the flight so far, and an aircraft editor's edit that is not
    // saved, are kept at once, with no box.
    void OnSessionEnding();

public slots:
    // Shows the window over the others, also from the tray: a later start asked for it.
    void BringToFront();
    void OnProgressBar(qint64 value, qint64 total);
    void OnOpenBasicSettings();
    void OnOpenFlightplanner();
    void OnSetMenuView(QAction* action);
    void OnOpenNimbravaFolder();
    void OnClickedChecklistButton();
    void OnDlgAbout();
    void on_actionExit_triggered();
    void OnButtonSetPage();
    void OnProfileIndexChanged(QString name);
    void OnLanguageChanged(QAction* action);

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void CreateDocks();
    void CreateSplash();
    void ConnectController();
    // An end that cannot ask: each aircraft editor keeps its edit that is not saved as a recovery
    // copy, offered back when its profile is opened again.
    void KeepEditorEdits();
    void WriteStartupLines();
    bool OpenUrl(const QUrl& url) const;
    ModalRunner& Runner();
    // The form's title (in the language in use) with " - 64-Bit".
    QString FullWindowTitle() const;

    Environment m_environment;
    std::unique_ptr<ModalRunner> m_defaultRunner;
    std::unique_ptr<UserPrompt> m_prompt;
    std::unique_ptr<UserPrompt> m_plannerPrompt;
    std::unique_ptr<FlightNotices> m_flightNotices;
    Controller* m_controller = nullptr;
    Settings* m_settings = nullptr;
    LogFile m_logFile;
    Ui_Nimbravav3Class* m_ui = nullptr;
    MainWindowParts m_parts;
    MainWindowBackend m_backend{m_parts};
    bool m_terminating = false;
    // The last close was refused by the user.
    bool m_closeRefused = false;
};
